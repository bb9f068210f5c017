// The state of one quest in the campaign, and what a quest requires and grants: the quest object fills the
// requirement and the reward from its definition when it starts; neither goes into a save.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/SaveRecord.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

struct TInfoQuest final : ISaveRecord
{
    /// Every field only from files of 2.3 on; older files leave the defaults.
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    uint32_t uIDThis = 0;
    uint32_t uIdxThis = 0; ///< its quest definition
    uint32_t uIDJugGanador = 0;
    bool bActivo = false;
    CIdSet setJugHabilitados;
};

// The requirement, the reward and their parts read every field only from files of 2.3 on.

/// What a quest requires.
struct TRequerimientoQuest final : ISaveRecord
{
    /// How many units of a type.
    struct TReqEfectivos final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        StrHandle hIdxEfectivo; ///< text key of the unit or ship type
        uint32_t uCantidad = 0;
    };
    /// Trade routes to hold, and the capitals (land) or ports (sea) they must reach.
    struct TRutasComerciales final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        uint32_t uCantidad = 0;
        CIdSet setEnlaces; ///< capital or port definition identifiers
    };
    /// A battle to fight.
    struct TInfoBatalla final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        uint32_t uIdxProvincia = 0;
        std::vector<TReqEfectivos> tipoEfectivosDefensor;
        CIdSet efectivosAtacante;
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    sRiquezas riquezas;
    CIdSet setIdxEdificios; ///< building definition identifiers
    std::vector<TReqEfectivos> setBatallones;
    std::vector<TReqEfectivos> setBarcos;
    TRutasComerciales rutasTerrestres;
    TRutasComerciales rutasMaritimas;
    TInfoBatalla batalla;
};

/// What winning a quest grants.
struct TRecompensaQuest final : ISaveRecord
{
    /// A rise of production for some turns.
    struct TIncrementoProduccion final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        uint32_t uNumTurnos = 0;
        uint32_t uMultiplicadorDinero = 0;
        uint32_t uMultiplicadorMatPrimas = 0;
        uint32_t uMultiplicadorPoblacion = 0;
        uint32_t uMultiplicadorCiencia = 0;
        uint32_t uMultiplicadorComida = 0;
        uint32_t uMultiplicadorAtaque = 0;
        int32_t iSumaSimpatia = 0; ///< friendship given to every other player each turn
    };
    /// The share of the troops' food consumption kept while the reward lasts.
    struct TConsumoComidaTropas final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        uint32_t uNumTurnos = 0;
        uint32_t uPorcentaje = 100; ///< of the normal consumption
    };
    /// Special effects.
    struct TFlagsAcciones final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        bool bInfluenciaMaritimaGlobal = false;
        bool bInfluenciaGlobal = false;
        bool bPazObligatoria = false;
        bool bAnexionPais = false;
        bool bLiberacionPaisesAnexionado = false;
        StrHandle hBarcoAConstruirEnCadaPuerto{""}; ///< text key of a ship type; the empty text for none
        bool bBloquearImperioMasHostil = false;
        bool bDescubrirCienciaInmediato = false;
        uint32_t uTurnos = 0;
    };
    /// An army or fleet granted.
    struct TAgrupacion final : ISaveRecord
    {
        enum ETipo : uint32_t
        {
            EJERCITO = 0,
            FLOTA = 1,
            SIN_TIPO = 2,
        };
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        ETipo tipo = SIN_TIPO;
        StrHandle hIdxMando; ///< armies only
        std::vector<StrHandle> vecIdxEfectivos; ///< one per member
    };
    /// Units of one type become units of another.
    struct TConvEfectivos final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;

        StrHandle hIdxEfectivoOrigen;
        StrHandle hIdxEfectivoDestino;
    };

    /// The granted armies and fleets are not in the stored form: reading leaves them as they are.
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;

    sRiquezas riquezas;
    CIdSet setIdxEdificios; ///< building definition identifiers
    TIncrementoProduccion incrementoProduccion;
    TConsumoComidaTropas consumoComidaTropas;
    TFlagsAcciones flagsAcciones;
    std::vector<TAgrupacion> agrupaciones;
    std::vector<TConvEfectivos> conversionesEfectivos;
    uint32_t uIDContra = 0; ///< the player the reward is directed against; 0 none
};
