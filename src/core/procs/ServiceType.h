// Type keys under which services hang on the nodes of the process tree.
#pragma once

/// One distinct address per service type; keys need no registration and compare as plain addresses.
using ServiceTypeKey = const void*;

/// The key of a service type. A service attached under an interface is found under that interface's key,
/// so attach and find with the same type.
template <class T> ServiceTypeKey ServiceType()
{
    static const char s_cKey = 0;
    return &s_cKey;
}
