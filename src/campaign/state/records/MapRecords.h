// The saved records of the campaign map: countries, provinces with their parts, buildings, capitals and
// ports, with the small records others share: a production order and a place on the map.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <list>
#include <vector>

/// A place on the campaign map: a province and a position in it.
struct sProvPosInfo final : ISaveRecord
{
    sProvPosInfo() = default;
    sProvPosInfo(uint32_t uProvincia, const TVector3& pos) : uIDProvincia(uProvincia), vecPos(pos) {}
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDProvincia = 0;
    TVector3 vecPos{0.0f, 0.0f, 0.0f};
};

/// One production order: research, a battalion, a ship or a building.
struct sProduccion final : ISaveRecord
{
    static constexpr uint32_t kStreamSize = 22;
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDJugador = 0;
    uint32_t uIDUbicacion = 0; ///< where it is produced
    uint32_t uIdxConstruible = 0;
    uint32_t uTurnos = 0;
    uint32_t uExtraParam = 0;
    bool bEnEspera = true;
    bool bProdPausada = false;
};

/// A country's state and its parameter.
struct TPaisState final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t state = 0; ///< 0 own, 2 being annexed, 4 in an empire, 5 a great power whose capital fell
    uint32_t uParam1 = 0;
};

/// One province of a country under invasion.
struct TInfoProvInvadida final : ISaveRecord
{
    TInfoProvInvadida() = default;
    TInfoProvInvadida(uint32_t uProvincia, uint32_t uTurnosInvadida)
        : uIDProvincia(uProvincia), uTurnos(uTurnosInvadida)
    {
    }
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDProvincia = 0;
    uint32_t uTurnos = 0; ///< turns it has been invaded
};

/// A country's saved record.
struct sPais final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0; ///< the value of its definition's name handle
    uint32_t uIdxIDDefThis = 0;
    uint32_t uIDJugador = 0; ///< the player governing it; 0 none
    uint32_t uIDCapital = 0;
    TPaisState state;
    CIdSet setProvIniciales;
    CIdSet setProvPerdidas;
    CIdSet setProvAmpliadas;
    std::vector<TInfoProvInvadida> listProvInvadidas;
    CIdSet setPuertos;
};

/// One building's stay in a province.
struct THistorial final : ISaveRecord
{
    THistorial() = default;
    THistorial(uint32_t uObj, uint32_t uIdx, uint32_t uJugador, uint32_t uInicio, uint32_t uFin)
        : uIDObj(uObj), uIdxObj(uIdx), uIDJugador(uJugador), uTurnoInicio(uInicio), uTurnoFin(uFin)
    {
    }
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDObj = 0;
    uint32_t uIdxObj = 0;
    uint32_t uIDJugador = 0;
    uint32_t uTurnoInicio = 0;
    uint32_t uTurnoFin = 0;
};

/// A province's saved record, land or sea.
struct sProvincia final : ISaveRecord
{
    /// The history of its buildings, in insertion order.
    struct sHistorial final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        std::list<THistorial> construcciones;
    };
    /// The armies and fleets standing in it, in arrival order, and the units there outside any group.
    struct sEfectivoMilitar final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        CIdSet setAgrupaciones;
        CIdSet setElementos;
        std::vector<uint32_t> listOrdenAgrupaciones;
    };
    /// The merchant ships in it.
    struct sEfectivoComercial final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        CIdSet setElementos;
    };
    struct sSaqueo final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t uTurno = 0;
        uint32_t uIDJugador = 0; ///< who sacked it
    };
    struct sInfoAsedio final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t uIDJugador = 0; ///< the besieger
        uint32_t uTurnos = 0;
        float fEnfado = 0.0f; ///< the inhabitants' anger
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0; ///< the value of its definition's name handle
    uint32_t uIdxIDDefThis = 0;
    uint32_t uIDInitPais = 0; ///< the country that held it at the start
    uint32_t uIDActPais = 0;  ///< the country that holds it now
    uint32_t uIDPaisImperial = 0;
    uint32_t uIDCapital = 0;
    uint32_t uIDPuerto = 0;
    sRiquezas produccion;
    CIdSet setConstrucciones;
    std::list<sProduccion> construccionesConstruyendose;
    sHistorial historial;
    sEfectivoMilitar efectivoMilitar;
    sEfectivoComercial efectivoComecial;
    sSaqueo infoUltimoSaqueo;
    sInfoAsedio infoAsedio;
};

/// A capital's record.
struct sCapital final : ISaveRecord
{
    sCapital() = default;
    sCapital(uint32_t uThis, uint32_t uIdxDef) : uIDThis(uThis), uIdxIDDefThis(uIdxDef) {}
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0;
    uint32_t uIdxIDDefThis = 0;
};

/// A port's record.
struct sPuerto final : ISaveRecord
{
    sPuerto() = default;
    sPuerto(uint32_t uThis, uint32_t uIdxDef) : uIDThis(uThis), uIdxIDDefThis(uIdxDef) {}
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0;
    uint32_t uIdxIDDefThis = 0;
};

/// A building's saved record.
struct sConstruccion final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0;
    uint32_t uIdxIDDefThis = 0;
    uint32_t uIDJugador = 0;
    uint32_t uIDJugInicial = 0; ///< the player that owned it first
    bool bUsable = true;
    std::list<sProduccion> tropasFormandose;
    std::list<sProduccion> barcosFormandose;
};
