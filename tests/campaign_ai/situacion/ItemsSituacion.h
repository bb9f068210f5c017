// Situation items for tests: a province item of the empire player 7 whose empire is the player's enemy, and
// a force that fights at range and in melee.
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

/// A force whose life and damage the duels read, at range and in melee.
inline TPresenciaMilitar NuevaFuerza(float fVida, float fDano)
{
    TPresenciaMilitar p;
    p.fValorBando = fVida;
    p.uNumUnidades = 1;
    p.uNumUnidadesDistancia = 1;
    p.fVidaDistancia = fVida;
    p.fDanoDistancia = fDano;
    p.fMediaRangoMaximo = 100.0f;
    p.fMediaVelocidadNormal = 10.0f;
    p.fVidaMelee = fVida;
    p.fDanoMelee = fDano;
    p.fVidaCarga = fVida;
    return p;
}
