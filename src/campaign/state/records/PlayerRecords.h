// The saved record of a campaign player, with the records only a player holds: its notices, its economic
// report, its prisoners, its production counters and its battle statistics.
#pragma once

#include "app/services/PictureParams.h"
#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/MapRecords.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>
#include <vector>

/// Battles won, fled and lost.
struct TInfoBatallas final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uNumGanadas = 0;
    uint32_t uNumHuidas = 0;
    uint32_t uNumPerdidas = 0;
};

/// One entry of a player's production counters: the units made so far of a definition.
struct sContadorEfectivosProducidos final : ISaveRecord
{
    sContadorEfectivosProducidos() = default;
    sContadorEfectivosProducidos(uint32_t uIdx, uint32_t uNum) : uIdxEfectivo(uIdx), uNumEfectivos(uNum) {}
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIdxEfectivo = 0;
    uint32_t uNumEfectivos = 0;
};

/// The prisoners a player holds of another player.
struct TInfoCarcel final : ISaveRecord
{
    TInfoCarcel() = default;
    TInfoCarcel(uint32_t uJugador, uint32_t uNum) : uIDJugador(uJugador), uNumPrisioneros(uNum) {}
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDJugador = 0; ///< the player whose soldiers are held
    uint32_t uNumPrisioneros = 0;
};

/// One notice waiting for a player.
struct sNotificacion final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    int32_t prioridad = -1; ///< higher first
    uint32_t uIDJugadorSrc = 0;
    uint32_t uIDJugadorDest = 0;
    StrHandle hText;
    int32_t tipo = 0;
    int32_t tipoMsgBox = 0;
    std::vector<StrHandle> hStrParams;
    std::vector<uint32_t> params;
    SPictureParams iconParams;
};

/// A player's economic report: the turn's figures and those summed over the game.
struct TInfoReporteEconomico final : ISaveRecord
{
    struct TInfoProduccionProvincias final : ISaveRecord
    {
        struct TInfoProvincia final : ISaveRecord
        {
            bool Write(CStream* pStream) const override;
            bool Read(CStream* pStream) override;
            uint32_t uIDProvincia = 0;
            sRiquezas produccion;
        };
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        std::list<TInfoProvincia> provincias;
        sRiquezas produccionTurno;
        sRiquezas produccionPartida;
    };
    struct TInfoOtrosIngresos final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        sRiquezas licencia, diplomacia, comercioInterior, rutasTerrestres, rutasMaritimas, intercambioCiencia,
            total, totalPartida;
    };
    struct TInfoGastos final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        sRiquezas construcciones, barcosProduccion, batallonesProduccion, reparacionBarcos, curaBatallones,
            diplomacia, mantenimientoBarcos, mantenimientoTropas, quests, total, totalPartida;
    };
    struct TInfoTotales final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        sRiquezas ingresosTurno, gastosTurno, netoTurno, ingresosPartida, gastosPartida, netoPartida;
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    /// Adds each per-turn figure to its per-game figure; netoPartida is not one of them.
    void AccumulateTurn();
    /// Empties the provinces and zeroes the per-turn figures; per-game figures stay.
    void ResetTurn();

    TInfoProduccionProvincias produccion;
    TInfoOtrosIngresos otrosIngresos;
    TInfoGastos gastos;
    TInfoTotales totales;
};

/// A player's saved record.
struct SJugador final : ISaveRecord
{
    /// The state of four balances; inside the player it follows a reserved word.
    struct TEstadoRiquezas final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t dinero = 1;
        uint32_t comida = 1;
        uint32_t matPrimas = 1;
        uint32_t poblacion = 1;
    };
    struct sElementosHabilitados
    {
        CIdSet construcciones; ///< building definitions the player may raise
        CIdSet tecnologias;    ///< technologies the player may research
    };
    struct TInfoHerederos
    {
        std::vector<uint32_t> vecHerederosDisp; ///< heirs on offer
        uint32_t uIDHerederoElegido = 0;
    };
    struct TInfoSaldoNegativo
    {
        uint32_t uEnfadoCiudadanos = 0;
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDJugador = 0;
    uint32_t uIdxIDDef = 0; ///< index of the player's definition
    uint32_t uIDBando = 0;
    StrHandle hNombre;
    StrHandle hTipo; ///< controller kind: "JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR", "JUGADOR_RED"
    StrHandle hNivelTecnologias;
    std::vector<StrHandle> vHistorialNiveles; ///< technology levels reached, oldest first
    std::vector<StrHandle> vNivelesDescartados;
    sRiquezas riquezas;
    sRiquezas saldoInicioTurnoActual;
    sRiquezas produccionEnTurnoActual;
    sRiquezas ingresoEnTurnoActual;
    sRiquezas consumoEnTurnoActual;
    TInfoReporteEconomico infoReporteEconomico;
    sPorcentajeRiquezas invCienciaRiquezas;
    TEstadoRiquezas estadoRiquezas;
    uint32_t uIDPaisInicial = 0;
    CIdSet setPaises;
    CIdSet setImperiosInvadidos;
    CIdSet setEjercitos;
    CIdSet setFlotas;
    CIdSet sublevacionesNoPosibles;
    std::list<TInfoCarcel> carceles;
    CIdSet setArtilleriasCapturadas;
    sElementosHabilitados habilitados;
    std::list<sProduccion> tecnologiasInvestigandose;
    std::vector<sProduccion> tecnologiasCanceladas;
    std::vector<sContadorEfectivosProducidos> contadorTropasProducidas;
    std::vector<sContadorEfectivosProducidos> contadorBarcosProducidos;
    CIdSet tecnologiasInvestigadas;
    std::list<sNotificacion> notificaciones; ///< by falling priority, equal ones in arrival order
    uint32_t banderasCapturadas = 0;
    TInfoBatallas infoBatallas;
    TInfoHerederos infoHerederos;
    TInfoSaldoNegativo infoSaldoNegativo;
};
