// TServiceLink: a widget's link to one service of the procs above it, found while the widget is built.
#pragma once

#include "app/services/TreeAttachment.h"

/// Holds one system-registry reference for as long as it lives and never owns the service. Built as a
/// member, it searches from the widget's own node (the tree's current node during construction) up to the
/// root; null when no proc above provides the service.
template <class T> class TServiceLink final
{
public:
    TServiceLink() : m_pService(m_Tree.GetTree() != nullptr ? m_Tree.GetTree()->FindService<T>() : nullptr) {}
    TServiceLink(const TServiceLink&) = delete;
    TServiceLink& operator=(const TServiceLink&) = delete;

    T* Get() const { return m_pService; }
    CProcTree* GetTree() const { return m_Tree.GetTree(); }

private:
    CTreeAttachment m_Tree;
    T* m_pService;
};
