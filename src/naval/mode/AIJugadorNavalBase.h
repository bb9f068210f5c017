// CAIJugadorNavalBase: the base of the naval players, human and computer: the campaign player it plays for.
// What kind of player it is comes from the derived class, not from the stored kind.
#pragma once

#include "core/procs/Proc.h"

#include <cstdint>

class svcEstadoJuego;

class CAIJugadorNavalBase : public CProc
{
public:
    explicit CAIJugadorNavalBase(CProc* pParent);

    uint32_t GetIDJugador() const { return m_uIDJugador; }
    void SetIDJugador(uint32_t uID) { m_uIDJugador = uID; }
    svcEstadoJuego* GetEstadoJuego() const { return m_pEstadoJuego; }

protected:
    uint32_t m_uIDJugador = 0;
    int32_t m_eTipoAINaval = 0;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
};
