// The saved records that organise the players and the events of a turn: sides, the blocks of the turn
// order and the place reached in them, timed notices, the moves ordered in a turn and unit transfers.
#pragma once

#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

/// A side's saved record.
struct SBando final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t Tipo = 0; ///< 0 defender, 1 attacker
    uint32_t uIDBando = 0;
    StrHandle hNombre;
    CIdSet setJugadores;
};

/// One block of the turn order: the players who act in it.
struct TInfoBloqueTurno final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    CIdSet setJugadores;
};

/// The place reached in the turn order.
struct TInfoActBloqueTurno final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    int32_t iIdxActBloque = -1;  ///< the block now acting; -1 none
    int32_t iIdxActJugador = -1; ///< the player now acting within it; -1 none
    std::vector<uint32_t> listOrdenActuacion; ///< indexed by iIdxActJugador
};

/// A timed notice kept over turns for an observer service.
struct TNoticiaTurnos final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    StrHandle hObservador{""}; ///< the service that receives it
    int32_t iTurnos = 0;
    int32_t iTurnosActuales = 0;
    int32_t iVeces = 0;
    int32_t iVecesActuales = 0;
    uint32_t uIDJugador = 0;
    uint32_t uParam1 = 0;
    uint32_t uParam2 = 0;
    uint32_t uParam3 = 0;
    bool bActivo = false;
};

/// A move of an army or fleet ordered during the turn.
struct TMovAgrupacionTurnInfo final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDAgrupacion = 0;
    int32_t tipo = 0;               ///< 0 army, 1 fleet
    uint32_t uIDAgrupacionDest = 0; ///< the group it moves to join; 0 none
    int32_t tipoAgrupDest = 0;
    uint32_t uIDProvDeseada = 0;
    uint32_t uIDProvOrigen = 0;
    TVector3 vecPosDeseada{0.0f, 0.0f, 0.0f};
    TVector3 vecPosOrigen{0.0f, 0.0f, 0.0f};
    bool bMovPrimeraInvasion = false;
};

/// One unit moved from one group to another.
struct TInfoTrasladoEfectivo final : ISaveRecord
{
    TInfoTrasladoEfectivo() = default;
    TInfoTrasladoEfectivo(uint32_t uEfectivo, uint32_t uPrevAgrupacion, uint32_t uProvincia)
        : uIDEfectivo(uEfectivo), uIDPrevAgrupacion(uPrevAgrupacion), uIDProvincia(uProvincia)
    {
    }
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDEfectivo = 0;
    uint32_t uIDPrevAgrupacion = 0; ///< the group it left
    uint32_t uIDProvincia = 0;
};

/// The transfers of a turn, on land and at sea.
struct TInfoTrasladoEfectivos final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    std::vector<TInfoTrasladoEfectivo> trasladosTerrestres;
    std::vector<TInfoTrasladoEfectivo> trasladosMaritimos;
};

/// A sea-trade route's destination for a player; at most one per player and destination port.
struct TInfoDestinoRutaMaritima
{
    uint32_t uIdxPuertoDestino = 0; ///< port definition index
    uint32_t uIDJugador = 0;
    uint32_t tipoFlotaComercial = 0;
    uint32_t uTurnosRestantesActivacion = 0;
};

/// Two fleets that are to meet in a province.
struct TInfoEncuentroFlotas
{
    uint32_t uIDFlota1 = 0;
    uint32_t uIDFlota2 = 0;
    uint32_t uIDProvincia = 0; ///< where the first fleet stood when the entry was made
};
