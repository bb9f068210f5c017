// The campaign records the land battle reads: a battalion with its combat figures, the player that owns it,
// that player's side and a country.
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

/// A troop descriptor: the combat figures of a battalion.
struct TDescTropa
{
    uint32_t m_uValTropa = 0;
    uint32_t m_uUnidades = 0;
    int32_t m_VidaTotal = 0;  ///< hundredths of a soldier
    int32_t m_VidaActual = 0; ///< hundredths of a soldier
    uint32_t m_uResDis = 0;
    uint32_t m_uResCar = 0;
    uint32_t m_uResCue = 0;
    uint32_t m_uTieRec = 0; ///< index into the reload-time table
    float m_fRngDet = 0.0f;
    float m_fRngDis[3] = {};
    uint32_t m_uPrecDis[3] = {};
    uint32_t m_uPrecCue = 0;
    uint32_t m_uPrecCar = 0;
    float m_fVelNor = 0.0f;
    float m_fVelForColumna = 0.0f;
    float m_fVelForLinea = 0.0f;
    float m_fVelForCuadro = 0.0f;
    float m_fVelCor = 0.0f;
    float m_fVelCar = 0.0f;
    TVector2 m_SepNormal{};
    TVector2 m_SepExpandida{};
    uint32_t m_uFlagsAccionesDisponiblesIniciales = 0;
    uint32_t m_uFlagsAccionesDisponibles = 0;
    uint32_t m_uModDanDis = 0;
    uint32_t m_uModDanCar = 0;
    uint32_t m_uModDanCue = 0;
    float m_fGastoResistPorSegundo = 0.0f;
    float m_fGananciaResistPorSegundo = 0.0f;
    float m_fDuracionFatiga = 0.0f;
    float m_fPenalizacionMelee = 0.0f;
};

/// A battalion's saved record.
struct SBatallon
{
    uint32_t uIDBatallon = 0;
    StrHandle hNombreMsj; ///< the name under which the battalion receives messages
    uint32_t rango = 0;   ///< row of the combat model's modifier table
    TDescTropa Atributos;
    uint32_t TipoTropa = 0;     ///< the troop type bit
    uint32_t uIdxIDDef = 0;     ///< index of its troop definition
    uint32_t uIdxIDDefPais = 0; ///< index of its country's definition
    uint32_t uIDJugador = 0;    ///< the owning player
};

/// A player's saved record.
struct SJugador
{
    uint32_t uIDJugador = 0;
    StrHandle hTipo; ///< controller kind: "JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR", "JUGADOR_RED"
    uint32_t uIdxIDDef = 0; ///< index of the player's definition
    uint32_t uIDBando = 0;
};

/// A side's saved record.
struct SBando
{
    uint32_t uIDBando = 0;
    uint32_t Tipo = 0; ///< 0 defender, 1 attacker
};

/// A country's saved record.
struct sPais
{
    uint32_t uIDPais = 0;
};
