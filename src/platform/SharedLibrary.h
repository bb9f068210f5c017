// Shared libraries opened when first needed, so that a start does not map and relocate them.
#pragma once

#include <string>

namespace platform
{
/// Opens the library with every symbol bound now and none shared with later libraries; null when it cannot,
/// with `failure` set to "cannot load FILE (why)". What is opened stays open.
void* OpenSharedLibrary(const char* pszFile, std::string& failure);
/// The symbol's address in an opened library; null when it has none, with `failure` set to "FILE has no
/// NAME".
void* FindSharedSymbol(void* handle, const char* pszFile, const char* pszName, std::string& failure);
} // namespace platform
