// CLogicaBatallaStartupProc: resets the battle statistics, names the two sides in them and creates its
// start procs beside itself.
#pragma once

#include "core/procs/Proc.h"

class svcEstadoJuego;
class svcGestorEstadisticas;

class CLogicaBatallaStartupProc final : public CProc
{
public:
    explicit CLogicaBatallaStartupProc(CProc* pParent);

    /// False without "START_PROCS".
    bool Start(const CSBNode& params) override;
    void Update() override {}

private:
    svcEstadoJuego* m_pEstadoJuego = nullptr;
    svcGestorEstadisticas* m_pEstadisticas = nullptr;
};
