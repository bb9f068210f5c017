// The ship types by class and the crew types by experience that the naval combat rules read; every ship
// fights with its own copies, whose first members damage counts down.
#pragma once

#include "naval/physics/ParamsFisicosBarco.h"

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
    /// Kept with the type; the ship files do not set it.
    SParamsFisicosBarco m_Fisica;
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

/// Ammunition kinds, which index the damage tables.
enum EMunicion : int32_t
{
    MUNICION_NINGUNA = -1,
    MUNICION_BOMBA = 0,
    MUNICION_METRALLA = 1,
    MUNICION_FUEGO = 2,
};

/// Distance bands; beyond long range there is none.
enum EBandaDistancia : int32_t
{
    BANDA_NINGUNA = -1,
    BANDA_QUEMARROPA = 0,
    BANDA_MEDIO = 1,
    BANDA_LARGO = 2,
};

struct TReglasCombateNaval
{
    static constexpr uint32_t kBlanco = 0xFFFFFFFFu;

    float m_fEfectividadPorVelocidad = 0.0f;
    float m_fEfectividadAnclado = 0.0f;
    float m_fPrecisionMinima = 0.0f;
    float m_fPrecisionMaxima = 0.0f;
    float m_fVelCanyones = 0.0f;
    float m_fKDispersion = 0.0f;
    TDistancias m_tPrecisionPorDistancia;
    int32_t m_uAgruparCanyones = 1;
    float m_fIncDanyoBalistica = 0.0f;
    float m_fMinDanyoPorEstadoCasco = 0.0f;
    std::array<TDistancias, 3> m_tDanyos{};
    float m_fFactAleatorioDistancia = 0.0f;
    float m_fReduccionDanyoVelas = 0.5f;
    int32_t m_uMaximaVelAbordaje = 0;
    float m_fFactAleatorioAbordaje = 0.0f;
    float m_fKAbordaje = 0.0f;
    float m_fBarcoFueraMapa = 0.0f;
    uint32_t m_cConosAmigo = kBlanco;
    uint32_t m_cConosAmigoSel = kBlanco;
    uint32_t m_cConosAmigoResaltado = kBlanco;
    uint32_t m_cConosEnemigo = kBlanco;
    uint32_t m_uDuracionSalva = 0;
    float m_fFuerzaImpactoMaxima = 0.0f;
};
