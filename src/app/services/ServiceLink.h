// TServiceLink: an object's link to one service of the procs above it, found while the object is built.
#pragma once

#include "app/services/TreeAttachment.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

#include <vector>

/// The service, then the process tree: the tree's system-registry reference is taken just before the lookup
/// and held for as long as the link lives; the service is never owned. Built as a member of a proc, or of a
/// widget, it searches from the node being built (the tree's current node during construction) up to the
/// root; null when no proc on that path provides the service. Told not to search (an object built outside
/// any tree), it takes no reference and stays empty.
template <class T> class TServiceLink final
{
public:
    explicit TServiceLink(bool bBuscar = true)
        : m_pTree(bBuscar ? static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode)) : nullptr)
    {
        if (m_pTree != nullptr)
            m_pService = m_pTree->FindService<T>();
    }
    ~TServiceLink()
    {
        if (m_pTree != nullptr)
            SystemRegistryRelease(kSystemRegistryCode);
    }
    TServiceLink(const TServiceLink&) = delete;
    TServiceLink& operator=(const TServiceLink&) = delete;

    T* Get() const { return m_pService; }
    CProcTree* GetTree() const { return m_pTree; }

private:
    T* m_pService = nullptr;
    CProcTree* m_pTree;
};

/// Appends the services the links found, in the order given; for checks of an object's links.
template <class... T>
void AppendLinkedServices(std::vector<const void*>& services, const TServiceLink<T>&... links)
{
    (services.push_back(links.Get()), ...);
}
