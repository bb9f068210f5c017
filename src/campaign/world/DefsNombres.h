// svcDefsNombres: the names service, as far as the campaign's start uses it so far: it reads the names file
// and takes part in a new campaign's set-up.
#pragma once

#include "core/strings/StrHandle.h"

class svcDefsNombres
{
public:
    /// Attaches itself under its type on the proc being built.
    svcDefsNombres();
    virtual ~svcDefsNombres() = default;
    svcDefsNombres(const svcDefsNombres&) = delete;
    svcDefsNombres& operator=(const svcDefsNombres&) = delete;

    /// True when the names file reads.
    virtual bool CargarNombres(const StrHandle& hFile);
    /// A new campaign hands out names from the first again.
    virtual void ReiniciarContadores() {}
    virtual void CompletarInicio() {}

    bool IsInitd() const { return m_bInitd; }

protected:
    bool m_bInitd = false;
};
