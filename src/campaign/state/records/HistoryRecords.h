// The turn history kept for the news and statistics screens: one THistorialTurn per turn with the turn's
// events, battles and players' balances, each record in its saved form.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <list>
#include <string_view>
#include <vector>

// The payloads of an event, one per kind; an event holds the one its kind names.
struct THistEntidadCreada
{
    uint32_t uIDProvincia;
    uint32_t uIdxEntidad; ///< definition of the battalion, ship or building
};
struct THistEntidadUpgradeada
{
    uint32_t uIDProvincia;
    uint32_t uIdxEntidadUp;  ///< the building type reached
    uint32_t uIdxEntidadReq; ///< the type it replaced
};
struct THistAgrupMilitarMovida
{
    uint32_t uIDProvSrc;
    uint32_t uIDProvDest;
};
struct THistMandoAscendido
{
    static constexpr uint32_t kChars = 64;
    char16_t wszMando[kChars];
    uint32_t uIdxMandoAscendido; ///< the commander's new rank
};
struct THistCambioGobierno
{
    static constexpr uint32_t kChars = 256;
    char16_t szName[kChars];
};
struct THistEstadoDiplomatico
{
    uint32_t uIDJugDest;
    int32_t estado;
};
struct THistAccionMilitarEnProvincia
{
    uint32_t uIDProvincia;
};
struct THistAsimilacionPais
{
    uint32_t uIDPais;
};
struct THistTecnologiaDescubierta
{
    uint32_t uIdxTecnologia;
};
struct THistQuest
{
    uint32_t uIdxQuest;
};
struct THistRutaComercial
{
    uint32_t uIdxCapitalSrc;
    uint32_t uIdxCapitalDest;
};

/// One event of a turn.
struct THistEventos final : ISaveRecord
{
    /// Kinds of event, one bit each.
    enum ETipo : int32_t
    {
        BATALLON_CREADO = 0x1,
        BARCO_CREADO = 0x2,
        EDIFICIO_CREADO = 0x4,
        EDIFICIO_UPGRADEADO = 0x8,
        EJERCITO_MOVIDO = 0x10,
        FLOTA_MOVIDA = 0x20,
        MANDO_ASCENDIDO = 0x40,
        CAMBIO_GOBIERNO = 0x80,
        ESTADO_DIPLOMATICO = 0x100,
        INVASION_PROVINCIA = 0x200,
        LIBERACION_PROVINCIA = 0x400,
        ASIMILACION_MILITAR = 0x800,
        ASIMILACION_PACIFICA = 0x1000,
        TECNOLOGIA_DESCUBIERTA = 0x2000,
        QUEST_HABILITADO = 0x4000,
        QUEST_COBRADO = 0x8000,
        RUTA_ABIERTA = 0x10000,
        RUTA_CERRADA = 0x20000,
        RUTA_BLOQUEADA = 0x40000,
        RUTA_DESBLOQUEADA = 0x80000,
        BIENVENIDA = 0x200000,
    };

    THistEventos();
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    /// The commander's or government's name, cut to what its buffer holds.
    void SetNombreMando(std::u16string_view nombre);
    void SetNombreGobierno(std::u16string_view nombre);

    uint32_t uIDJugador = 0;
    int32_t tipo = 0;
    union
    {
        THistEntidadCreada entidadCreada;
        THistEntidadUpgradeada entidadUpgradeada;
        THistAgrupMilitarMovida ejercitoMovido;
        THistAgrupMilitarMovida flotaMovida;
        THistMandoAscendido mandoAscendido;
        THistCambioGobierno cambioGobierno;
        THistEstadoDiplomatico estadoDiplomatico;
        THistAccionMilitarEnProvincia accionMilitarEnProv;
        THistAsimilacionPais asimilacionPais;
        THistTecnologiaDescubierta tecnologiaDescubierta;
        THistQuest quest;
        THistRutaComercial rutaComercial;
    };
};

/// A player's economic balance for one turn.
struct THistBalance final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDJugador = 0;
    uint32_t uTurno = 0;
    sRiquezas saldoInicial;
    sRiquezas produccionTurno;
    sRiquezas ingresoTurno;
    sRiquezas consumoTurno;
    sPorcentajeRiquezas porcentajeIngreso;
    sPorcentajeRiquezas porcentajeConsumo;
};

/// What one side captured in a battle.
struct TInfoCapturasHistBatalla final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uNumPrisioneros = 0;
    std::vector<uint32_t> vecIdxArtilleriaCapturada;
    uint32_t uNumBarcos = 0;
    uint32_t uNumUnidades = 0;
    uint32_t uNumArtillerias = 0;
    CIdSet setEfecCapturados;
};

/// What one side lost in a battle.
struct TInfoBajasHistBatalla final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uNumBatallones = 0;
    uint32_t uNumUnidades = 0;
    uint32_t uNumBarcos = 0;
    CIdSet setEjercitosEmboscada;
};

/// One commander of a land battle.
struct TInfoMandosHistBatalla final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDMando = 0;
    int32_t tipoMando = 0;
    StrHandle hName;
    uint32_t uNumBatallonesInicial = 0;
    uint32_t uNumBatallonesFinal = 0;
    uint32_t uNumUnidadesInicial = 0;
    uint32_t uNumUnidadesFinal = 0;
    uint32_t uExperienciaInicial = 0;
    uint32_t uExperienciaFinal = 0;
    int32_t nivelInicial = 0;
    int32_t nivelFinal = 0;
};

/// One ship of a naval battle.
struct TInfoBarcosHistBatalla final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    int32_t tipoBarco = -1;
    StrHandle hName;
    uint32_t uExperienciaInicial = 0;
    uint32_t uExperienciaFinal = 0;
    int32_t nivelInicial = -1;
    int32_t nivelFinal = -1;
    float fPorcentajeDanos = 0.0f;
    bool bPerdido = false;
};

/// The battalions in garrison during a land battle.
struct TInfoBatallonesAcuartelados final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uNumBatallonesIniciales = 0;
    uint32_t uNumBatallonesFinales = 0;
    uint32_t uNumUnidadesIniciales = 0;
    uint32_t uNumUnidadesFinales = 0;
};

/// One battle of a turn.
struct THistBatalla final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    int32_t resultado = 0; ///< 1 attackers won, 2 defenders won, 3 attacker withdrew, 4 defender withdrew
    int32_t tipoUbic = -1; ///< 0 land, 1 sea
    uint32_t uIDProv = 0;
    bool bLiberacionPais = false;
    uint32_t uIDJugAtacante = 0;
    uint32_t uIDJugDefensor = 0;
    uint32_t uIDJugGanador = 0;
    uint32_t uIDJugPerdedor = 0;
    CIdSet setMandosAscendidos;
    CIdSet setAliadosAtacante; ///< the attacker included
    CIdSet setAliadosDefensor; ///< the defender included
    TInfoCapturasHistBatalla capturasJugAtacante;
    TInfoCapturasHistBatalla capturasJugDefensor;
    TInfoBajasHistBatalla bajasJugAtacante;
    TInfoBajasHistBatalla bajasJugDefensor;
    uint32_t uNumUnidadesRetornoDestierro = 0;
    std::vector<TInfoMandosHistBatalla> datosMandosAtacante;
    std::vector<TInfoMandosHistBatalla> datosMandosDefensor;
    std::vector<TInfoBarcosHistBatalla> datosBarcosAtacante;
    std::vector<TInfoBarcosHistBatalla> datosBarcosDefensor;
    TInfoBatallonesAcuartelados datosBatallonesAcuartelados;
};

/// The history of one turn.
struct THistorialTurn final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uTurno = 0;
    std::list<THistEventos> histEventos;
    std::list<THistBatalla> histBatalla;
    std::list<THistBalance> histBalance;
};
