// CProcMapa<T>: a live object of the campaign map in the process tree. The object's own class holds its
// state and answers every question; this joins it to the tree under its parent, lets it find its services
// there and stops it when the tree does. The object classes stay plain so that tests can stand in for them.
#pragma once

#include "core/procs/Proc.h"

template <class T> class CProcMapa final : public CProc, public T
{
public:
    explicit CProcMapa(CProc* pParent) : CProc(pParent) { T::Enlazar(this); }
    ~CProcMapa() override { T::Stop(); }
    CProcMapa(const CProcMapa&) = delete;
    CProcMapa& operator=(const CProcMapa&) = delete;

    void Stop() override
    {
        T::Stop();
        CProc::Stop();
    }
};

/// Kills the proc of a live map object; nothing for an object outside the tree.
template <class T> void MatarObjetoMapa(T* pObjeto)
{
    if (auto* pProc = dynamic_cast<CProc*>(pObjeto))
        pProc->Kill();
}
