// Situation items for tests: a province item of the empire player 7 whose empire is the player's enemy.
#pragma once

#include "campaign_ai/situacion/ValoracionMilitar.h"

#include <cstdint>

inline TValoracionProvincia* NuevaProvincia(uint32_t uTipo, float fBalance, uint32_t uNodo = 1,
                                            uint32_t uTurno = 5, uint32_t uImperio = 7)
{
    auto* p = new TValoracionProvincia(uTipo);
    p->fBalance = fBalance;
    p->uNodo = uNodo;
    p->uTurno = uTurno;
    p->uDistanciaImperio = 1;
    p->uIDJugadorImperio = uImperio;
    p->bEnemigos = true; // foreign kinds of the first group count only against enemies
    return p;
}
