// The memory each computer player keeps between turns and across saves: its economic, diplomatic, naval
// and military reasoning.
#pragma once

#include "campaign/state/PresenciaMilitar.h"
#include "campaign/state/Riquezas.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/records/SaveRecord.h"

#include <cstdint>
#include <list>
#include <map>
#include <vector>

// Lays out one computer player's memory as a tree: TDatosIA at the root holds the economic,
// diplomatic, naval and military parts, and these hold their own vectors, lists and maps by value,
// so that no record here has a raw pointer to look after. Types with a Write and Read pair
// override ISaveRecord and can be streamed by whichever record contains them. TInfoFlotasIANaval
// and TInfoJugador have no such pair, so their fields can reach a stream only through the record
// that owns the map.
struct TDatosIAEconomicaPais final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    uint32_t uIDPais = 0;
    uint32_t dwFlagsAccionesHabilitadas = 0; ///< the economic actions enabled for the country
};

struct TConsumoMejoraProduccion final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    uint32_t uTurno = 0;
    uint32_t dwFlagsMejoras = 0;
    sRiquezas consumo;
};

// Three separate resource sets with no stored total: code that needs the whole savings has to add
// them up.
struct TDatosAhorroIAEconomica final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    sRiquezas ahorroIncidencias;
    sRiquezas ahorroIniciativas;
    sRiquezas ahorroQuests;
};

struct TDatosIAEconomica final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    std::vector<TDatosIAEconomicaPais> vecDatosPaises;
    std::vector<TConsumoMejoraProduccion> vecDatosConsumoMejoraProduccion;
    TDatosAhorroIAEconomica datosAhorro;
    float fMaximoEstimadoPreferencia = 0.0f;
};

struct TDatosAIDiplomatica final : ISaveRecord
{
    struct TInfoMemoriaDiplomaticaTratado final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        float fTurnoFinBloqueo = 0.0f;
        float fNumeroRechazos = 0.0f;
        float fNumeroBloqueos = 0.0f;
    };
    /// A request for military help received, at most one per requesting player.
    struct TPeticionAyuda final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t uIDJugadorEmisor = 0;
        uint32_t uTurno = 0;
        bool bRechazada = false;
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    std::vector<TMensajeDiplomatico> vMensajes;
    // The position in the vector is the message kind, as the elements carry no kind themselves, so
    // their order must not change. A new message has tipo -1, which is no valid index.
    std::vector<TInfoMemoriaDiplomaticaTratado> infoMemoria; ///< one per message kind
    // The list enforces neither the order nor the one entry per player; code that adds a request
    // has to keep both.
    std::list<TPeticionAyuda> lPeticionesAyuda;               ///< in time order
    float fMaximoEstimadoPreferencia = 0.0f;
};

// Two levels of maps: a province leads to its TInfoFlotasIANaval, and mapFlotas in there leads to
// the fleet entries. Indexing either map with an absent key adds an empty entry, so a mere lookup
// should use find.
struct TDatosIANaval final : ISaveRecord
{
    struct TFlotaIANaval final : ISaveRecord
    {
        bool Write(CStream* pStream) const override;
        bool Read(CStream* pStream) override;
        uint32_t m_uIDJugador = 0;
        TPresenciaMilitar m_PresenciaFlota;
        TPresenciaMilitar m_PresenciaEjercito;
    };
    struct TInfoFlotasIANaval
    {
        std::map<uint32_t, TFlotaIANaval> mapFlotas;
        // A float, unlike the whole-number uTurno of other records, so mixed comparisons convert.
        float fLastTurno = 0.0f;
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    std::map<uint32_t, TInfoFlotasIANaval> mapInfoProvincias; ///< by province
};

struct TDatosIAMilitar final : ISaveRecord
{
    struct TInfoJugador
    {
        uint32_t uNumTurnosSinAtacar = 0;
    };

    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    std::map<uint32_t, TInfoJugador> m_mapInfoJugadores; ///< by player
    float fMaximoEstimadoPreferencia = 0.0f;
};

/// One computer player's memory. Its stored form leaves the military memory out.
struct TDatosIA final : ISaveRecord
{
    bool Write(CStream* pStream) const override;
    bool Read(CStream* pStream) override;
    uint32_t uIDJugador = 0;
    TDatosIAEconomica IAEconomica;
    TDatosAIDiplomatica IADiplomatica;
    TDatosIANaval IANaval;
    TDatosIAMilitar IAMilitar;
};
