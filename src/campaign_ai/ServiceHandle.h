// TServiceHandle: a campaign AI object's link to one campaign service, found while the object is built.
#pragma once

#include "app/services/TreeAttachment.h"

/// Holds one system-registry reference for as long as it lives and never owns the service. Built as a
/// member, it searches from the tree's current node (the proc being built) up to the root; null when no proc
/// above provides the service or no tree exists.
template <class T> class TServiceHandle final
{
public:
    TServiceHandle() : m_pService(m_Tree.GetTree() != nullptr ? m_Tree.GetTree()->FindService<T>() : nullptr)
    {
    }
    TServiceHandle(const TServiceHandle&) = delete;
    TServiceHandle& operator=(const TServiceHandle&) = delete;

    T* Get() const { return m_pService; }
    T* operator->() const { return m_pService; }

private:
    CTreeAttachment m_Tree;
    T* m_pService;
};
