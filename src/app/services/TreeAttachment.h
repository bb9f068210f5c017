// CTreeAttachment: a service's link to the process tree, holding one system-registry reference while it
// lives.
#pragma once

#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

class CTreeAttachment final
{
public:
    CTreeAttachment() : m_pTree(static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode))) {}
    ~CTreeAttachment()
    {
        if (m_pTree != nullptr)
            SystemRegistryRelease(kSystemRegistryCode);
    }
    CTreeAttachment(const CTreeAttachment&) = delete;
    CTreeAttachment& operator=(const CTreeAttachment&) = delete;

    /// Attaches the service to the tree's current node (the proc being built) under its type's key.
    template <class T> void Attach(T* pService)
    {
        if (m_pTree != nullptr)
            m_pTree->AddService<T>(pService);
    }

    /// Null when no process tree existed when the service was built.
    CProcTree* GetTree() const { return m_pTree; }

private:
    CProcTree* m_pTree;
};
