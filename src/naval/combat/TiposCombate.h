// The ship types by class and the crew types by experience that the naval combat rules read; every ship
// fights with its own copies, whose first members damage counts down.
#pragma once

#include <array>
#include <cstdint>

/// Upper bound of each distance band, world units: point-blank, medium, long.
struct TDistancias
{
    std::array<float, 3> m_fDistancia{};
};

struct TTipoBarco
{
    float m_fCasco = 0.0f;
    float m_fVelamen = 0.0f;
    float m_fTripulacion = 0.0f;
    float m_fMinTripulacion = 0.0f;
    int32_t m_iNumCanyones = 0;
    float m_fMaxAngulo = 0.0f;
    float m_fMinAngulo = 0.0f;
    float m_fDistAbordaje = 0.0f;
    TDistancias m_tRangos;
    float m_fModificadorRango = 1.0f;
};

struct TTipoTripulacion
{
    float m_fEfectividadDistancia = 0.0f;
    float m_fCadenciaDistancia = 0.0f;
    float m_fCambioMunicion = 0.0f;
    float m_fCadenciaAbordaje = 0.0f;
    float m_fEfectividadAbordaje = 0.0f;
    float m_fTiempoParar = 0.0f;
    float m_fTiempoArrancar = 0.0f;
};
