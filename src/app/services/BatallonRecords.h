// The campaign records the land battle reads: a battalion with its combat figures, the player that owns it
// with its notices and economic report, that player's side and a country.
// The wealth amounts come from the campaign state's header until these records move there.
#pragma once

#include "app/services/IdSet.h"
#include "app/services/PictureParams.h"
#include "campaign/state/Riquezas.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>
#include <vector>

/// A troop descriptor: the combat figures of a battalion, in the 176-byte layout a battalion's stream
/// carries raw.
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
    float m_fVelCor = 0.0f;
    float m_fVelCar = 0.0f;
    TVector2 m_SepNormal{};
    TVector2 m_SepExpandida{};
    uint32_t m_uReservado = 0; ///< written as 0, ignored on reading
    uint32_t m_uFlagsAccionesDisponiblesIniciales = 0;
    uint32_t m_uFlagsAccionesDisponibles = 0;
    uint32_t m_uModDanDis = 0;
    uint32_t m_uModDanCar = 0;
    uint32_t m_uModDanCue = 0;
    float m_fVelForLinea = 0.0f;
    float m_fVelForCuadro = 0.0f;
    float m_fGastoResistPorSegundo = 0.0f;
    float m_fGananciaResistPorSegundo = 0.0f;
    float m_fDuracionFatiga = 0.0f;
    float m_fPenalizacionMelee = 0.0f;
    uint32_t m_Placeholder[7] = {};
};
static_assert(sizeof(TDescTropa) == 176, "a battalion's stream carries the descriptor raw");

/// Battles won, fled and lost.
struct TInfoBatallas
{
    uint32_t uNumGanadas = 0;
    uint32_t uNumHuidas = 0;
    uint32_t uNumPerdidas = 0;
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
    TInfoBatallas infoBatallas;
};

/// One entry of a player's production counters: the units made so far of a definition.
struct sContadorEfectivosProducidos
{
    uint32_t uIdxEfectivo = 0;
    uint32_t uNumEfectivos = 0;
};

/// The prisoners a player holds of another player.
struct TInfoCarcel
{
    uint32_t uIDJugador = 0; ///< the player whose soldiers are held
    uint32_t uNumPrisioneros = 0;
};

/// One production order: research, a battalion, a ship or a building.
struct sProduccion
{
    uint32_t uIDJugador = 0;
    uint32_t uIDUbicacion = 0; ///< where it is produced
    uint32_t uIdxConstruible = 0;
    uint32_t uTurnos = 0;
    uint32_t uExtraParam = 0;
    bool bEnEspera = true;
    bool bProdPausada = false;
};

/// One notice waiting for a player.
struct sNotificacion
{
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
struct TInfoReporteEconomico
{
    struct TInfoProduccionProvincias
    {
        struct TInfoProvincia
        {
            uint32_t uIDProvincia = 0;
            sRiquezas produccion;
        };
        std::list<TInfoProvincia> provincias;
        sRiquezas produccionTurno;
        sRiquezas produccionPartida;
    };
    struct TInfoOtrosIngresos
    {
        sRiquezas licencia, diplomacia, comercioInterior, rutasTerrestres, rutasMaritimas, intercambioCiencia,
            total, totalPartida;
    };
    struct TInfoGastos
    {
        sRiquezas construcciones, barcosProduccion, batallonesProduccion, reparacionBarcos, curaBatallones,
            diplomacia, mantenimientoBarcos, mantenimientoTropas, quests, total, totalPartida;
    };
    struct TInfoTotales
    {
        sRiquezas ingresosTurno, gastosTurno, netoTurno, ingresosPartida, gastosPartida, netoPartida;
    };

    TInfoProduccionProvincias produccion;
    TInfoOtrosIngresos otrosIngresos;
    TInfoGastos gastos;
    TInfoTotales totales;
};

/// A player's saved record.
struct SJugador
{
    /// The state of four balances.
    struct TEstadoRiquezas
    {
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

/// A side's saved record.
struct SBando
{
    uint32_t uIDBando = 0;
    uint32_t Tipo = 0; ///< 0 defender, 1 attacker
    StrHandle hNombre;
    CIdSet setJugadores;
};

/// One province of a country under invasion.
struct TInfoProvInvadida
{
    uint32_t uIDProvincia = 0;
    uint32_t uTurnos = 0; ///< turns it has been invaded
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
    std::vector<TInfoProvInvadida> listProvInvadidas;
    CIdSet setPuertos;
};
