// TPresenciaMilitar: the military presence summary of a troop, an army or a fleet.
#pragma once

#include <cstdint>

struct TPresenciaMilitar
{
    float fValorBando = 0.0f; ///< the combat value of the side
    uint32_t uNumUnidades = 0;
    uint32_t uNumUnidadesDistancia = 0;
    uint32_t uNumUnidadesCarga = 0;
    uint32_t uNumUnidadesMelee = 0;
    float fMediaRangoMaximo = 0.0f;
    float fMediaVelocidadNormal = 0.0f;
    float fDanoDistancia = 0.0f;
    float fVidaDistancia = 0.0f;
    float fMediaDistanciaCarga = 0.0f;
    float fMediaVelocidadCarga = 0.0f;
    float fDanoCarga = 0.0f;
    float fVidaCarga = 0.0f;
    float fDanoMelee = 0.0f;
    float fVidaMelee = 0.0f;
};
