// The campaign records the land battle reads: a battalion with its combat figures, the player that owns it,
// that player's side and a country.
#pragma once

#include "app/services/IdSet.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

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
    StrHandle hNombre;
    uint32_t uIDEjercito = 0; ///< the army it serves in; 0 outside any
    uint32_t uMaxTropas = 0;  ///< a commander: the battalions its army may hold
    uint32_t uExperiencia = 0;
    uint32_t uIdxIDDefPaisDonde = 0; ///< index of the country where it was raised
    uint32_t uIDJugadorCede = 0;
    uint32_t uBonusMoral = 0;
    uint32_t uTurnoCreacion = 0;
};

/// One entry of a player's production counters: the units made so far of a definition.
struct SContadorEfectivos
{
    uint32_t uIdxEfectivo = 0;
    uint32_t uNumEfectivos = 0;
};

/// A player's saved record.
struct SJugador
{
    uint32_t uIDJugador = 0;
    StrHandle hTipo; ///< controller kind: "JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR", "JUGADOR_RED"
    uint32_t uIdxIDDef = 0; ///< index of the player's definition
    uint32_t uIDBando = 0;
    StrHandle hNombre;
    uint32_t uIDPaisInicial = 0;
    CIdSet setPaises;
    CIdSet setImperiosInvadidos;
    CIdSet setEjercitos;
    CIdSet setFlotas;
    CIdSet habilitadosConstrucciones; ///< building definitions the player may raise
    std::vector<SContadorEfectivos> contadorTropasProducidas;
    std::vector<SContadorEfectivos> contadorBarcosProducidos;
    std::vector<StrHandle> vHistorialNiveles; ///< technology levels reached, oldest first
};

/// A side's saved record.
struct SBando
{
    uint32_t uIDBando = 0;
    uint32_t Tipo = 0; ///< 0 defender, 1 attacker
    StrHandle hNombre;
    CIdSet setJugadores;
};

/// A country's saved record.
struct sPais
{
    uint32_t uIDPais = 0; ///< the value of its definition's name handle
    uint32_t uIdxIDDefThis = 0;
    uint32_t uIDJugador = 0; ///< the player governing it; 0 none
    uint32_t uIDCapital = 0;
    uint32_t state = 0;
    CIdSet setProvIniciales;
    CIdSet setProvPerdidas;
    CIdSet setProvAmpliadas;
    CIdSet setPuertos;
};
