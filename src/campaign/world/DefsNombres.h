// svcDefsNombres: the names service, as far as the campaign's start uses it so far: it reads the names file
// and takes part in a new campaign's set-up. Its counters are the campaign state's, so that they are saved
// with it and a resumed campaign goes on naming where it stopped.
#pragma once

#include "core/strings/StrHandle.h"

class CEstadoJuego;

class svcDefsNombres
{
public:
    /// Looks up the campaign state and attaches itself under its type on the proc being built.
    svcDefsNombres();
    virtual ~svcDefsNombres() = default;
    svcDefsNombres(const svcDefsNombres&) = delete;
    svcDefsNombres& operator=(const svcDefsNombres&) = delete;

    /// True when the names file reads.
    virtual bool CargarNombres(const StrHandle& hFile);
    /// A new campaign hands out names from the first again: the round and the next name of both lists of
    /// every set of names go back to 0; the list sizes stay. Nothing without a campaign state.
    virtual void ReiniciarContadores();
    virtual void CompletarInicio() {}

    bool IsInitd() const { return m_bInitd; }

protected:
    CEstadoJuego* m_pEstado = nullptr;
    bool m_bInitd = false;
};
