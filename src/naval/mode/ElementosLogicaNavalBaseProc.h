// CElementosLogicaNavalBaseProc: makes one ship proc below itself for every ship of the battle scenario, the
// attackers' first, from the battle's ship definitions file.
#pragma once

#include "core/procs/Proc.h"

class svcEstadoJuego;
class svcGestorBarcos;
class svcMapaNaval;

class CElementosLogicaNavalBaseProc final : public CProc
{
public:
    explicit CElementosLogicaNavalBaseProc(CProc* pParent);

    /// False without "DEF_ELEMENTS" or when that file cannot be loaded; a ship that cannot be made is left
    /// out of the battle.
    bool Start(const CSBNode& params) override;

private:
    svcGestorBarcos* m_pGestorBarcos = nullptr;
    svcMapaNaval* m_pMapaNaval = nullptr;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
};
