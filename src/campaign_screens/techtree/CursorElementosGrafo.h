// The element cursor with which the technology tree control walks the elements of one graph of the tree:
// it walks its own copy of the graph's element list, so changes to the graph during a walk do not reach it.
#pragma once

#include <cstddef>
#include <vector>

/// TGrafo gives its element pointers with GetElementos(), in order.
template <class TGrafo, class TElemento> class CCursorElementosGrafo final
{
public:
    /// Starts a walk over the graph's elements as they are now; true.
    bool Begin(const TGrafo* pGrafo)
    {
        m_pGrafo = pGrafo;
        m_Elementos.clear();
        if (pGrafo != nullptr)
            m_Elementos.assign(pGrafo->GetElementos().begin(), pGrafo->GetElementos().end());
        m_uPos = 0;
        return true;
    }
    /// Past the last element; at once for an empty graph.
    bool AtEnd() const { return m_uPos >= m_Elementos.size(); }
    /// The element at the position; null at the end.
    TElemento* Get() const { return AtEnd() ? nullptr : m_Elementos[m_uPos]; }
    void Next()
    {
        if (!AtEnd())
            ++m_uPos;
    }
    const TGrafo* GetGrafo() const { return m_pGrafo; }

private:
    const TGrafo* m_pGrafo = nullptr;
    std::vector<TElemento*> m_Elementos;
    size_t m_uPos = 0;
};
