// CDatosMapaGestion: the mutable state of the campaign map: countries, provinces, capitals, ports and
// buildings created from the campaign definitions, the units and groups standing in each province, and the
// bookkeeping of the turns: moves, transfers, sea-trade routes, fleet encounters and the turn order.
#pragma once

#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/state/records/NameRecords.h"
#include "campaign/state/RecordList.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class StrHandle;
class ChunkStream;
class CStream;
class CLectorChunksPartida;
class svcDefConstrucciones;
class svcIdxDefsConverter;
class svcDefPaises;
class svcDefProvincias;
class svcDefCapitales;
class svcDefPuertos;

class CDatosMapaGestion final
{
public:
    /// Province kinds: the location of the province's definition.
    enum ETipoProvincia : uint32_t
    {
        PROVINCIA_TIERRA = 0,
        PROVINCIA_MAR = 1,
    };

    struct SServicios
    {
        const svcIdxDefsConverter* pConverter = nullptr;
        const svcDefPaises* pDefPaises = nullptr;
        const svcDefProvincias* pDefProvincias = nullptr;
        const svcDefCapitales* pDefCapitales = nullptr;
        const svcDefPuertos* pDefPuertos = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
    };

    explicit CDatosMapaGestion(const SServicios& servicios);
    CDatosMapaGestion(const CDatosMapaGestion&) = delete;
    CDatosMapaGestion& operator=(const CDatosMapaGestion&) = delete;
    ~CDatosMapaGestion();

    /// Empties countries, provinces, capitals, ports, buildings and every turn record; the turn back to 1.
    void Reset();

    /// The map data's chunks, 15 to 24, 27, 28 and 31 in that order; false when a write fell short.
    bool Write(ChunkStream& chunks, CStream* pStream) const;
    /// Reads the map data's chunks in the same order, those the loaded version has; false, with the error in
    /// the reader, at the first chunk missing, out of order or not fitting its contents.
    bool Read(CLectorChunksPartida& lector);
    /// Exchanges every saved member with the other map data's; the services stay.
    void Swap(CDatosMapaGestion& other);

    // Creation from the definitions; 0 when the index names no definition. Provinces (with their capitals
    // and ports) come before the countries that hold them.

    uint32_t CreateProvincia(uint32_t uIdxDef);
    uint32_t CreatePais(uint32_t uIdxDef);
    uint32_t CreateCapital(uint32_t uIdxDef);
    uint32_t CreatePuerto(uint32_t uIdxDef);
    /// The launcher's names for the creations above: the province's identifier, or 0; non-zero when the
    /// country was created.
    uint32_t AddProvincia(uint32_t uIdxDef) { return CreateProvincia(uIdxDef); }
    uint32_t AddPais(uint32_t uIdxDef) { return CreatePais(uIdxDef); }

    // Lookups: null or 0 when nothing matches.

    sPais* GetPais(uint32_t uIDPais) const;
    sPais* GetPaisPorIdxDef(uint32_t uIdxDef) const;
    sPais* FirstPais() const;
    sPais* NextPais(const sPais* pPais) const;
    sProvincia* GetProvincia(uint32_t uIDProvincia) const;
    sProvincia* GetProvinciaPorIdxDef(uint32_t uIdxDef) const;
    sProvincia* FirstProvincia() const;
    sProvincia* NextProvincia(const sProvincia* pProvincia) const;
    sCapital* GetCapital(uint32_t uIDCapital) const;
    sCapital* GetCapitalPorIdxDef(uint32_t uIdxDef) const;
    sPuerto* GetPuerto(uint32_t uIDPuerto) const;
    sPuerto* GetPuertoPorIdxDef(uint32_t uIdxDef) const;
    sConstruccion* GetConstruccion(uint32_t uIDConstruccion) const;
    /// The first province of the kind whose groups hold the army or fleet.
    sProvincia* GetProvinciaDeAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo) const;
    /// The first province of the kind whose units outside groups hold the unit.
    sProvincia* GetProvinciaDeElemento(uint32_t uIDElemento, uint32_t uTipo) const;
    sProvincia* GetProvinciaDeAgrupacionTerrestre(uint32_t uIDAgrupacion) const
    {
        return GetProvinciaDeAgrupacion(uIDAgrupacion, PROVINCIA_TIERRA);
    }
    sProvincia* GetProvinciaDeAgrupacionMaritima(uint32_t uIDAgrupacion) const
    {
        return GetProvinciaDeAgrupacion(uIDAgrupacion, PROVINCIA_MAR);
    }
    sProvincia* GetProvinciaDeElementoTerrestre(uint32_t uIDElemento) const
    {
        return GetProvinciaDeElemento(uIDElemento, PROVINCIA_TIERRA);
    }
    sProvincia* GetProvinciaDeElementoMaritimo(uint32_t uIDElemento) const
    {
        return GetProvinciaDeElemento(uIDElemento, PROVINCIA_MAR);
    }
    /// The first province of the kind whose merchant ships hold the ship.
    sProvincia* GetProvinciaDeElementoComercial(uint32_t uIDBarco, uint32_t uTipo) const;
    sProvincia* GetProvinciaDeElementoComercialMaritimo(uint32_t uIDBarco) const
    {
        return GetProvinciaDeElementoComercial(uIDBarco, PROVINCIA_MAR);
    }
    sProvincia* GetProvinciaDeCapital(uint32_t uIDCapital) const;
    sProvincia* GetProvinciaDePuerto(uint32_t uIDPuerto) const;
    sProvincia* GetProvinciaDeConstruccion(uint32_t uIDConstruccion) const;
    /// The country of the definition with that identifier ("FRANCIA").
    sPais* GetPaisPorIDDef(const StrHandle& hIDDef) const;
    /// The country that held at the start the province of the capital or port.
    sPais* GetPaisDeCapital(uint32_t uIDCapital) const;
    sPais* GetPaisDePuerto(uint32_t uIDPuerto) const;
    uint32_t GetCapitalIDPorIdxDef(uint32_t uIdxDef) const;
    /// The capital named by the province.
    sCapital* GetCapitalDeProvincia(uint32_t uIDProvincia) const;
    /// The first existing capital that the definitions of the country's initial provinces name.
    sCapital* GetCapitalDePais(uint32_t uIDPais) const;
    sPuerto* FirstPuerto() const;
    sPuerto* NextPuerto(const sPuerto* pPuerto) const;
    uint32_t GetIdxDefPuerto(uint32_t uIDPuerto) const;
    uint32_t GetPuertoIDPorIdxDef(uint32_t uIdxDef) const;
    /// The building after this one in creation order.
    sConstruccion* NextConstruccion(const sConstruccion* pConstruccion) const;
    /// The country's entry for the invaded province.
    TInfoProvInvadida* GetProvInvadida(uint32_t uIDPais, uint32_t uIDProvincia) const;
    /// The entry of the list holding the identifier; null when none.
    static const uint32_t* FindIDEnLista(uint32_t uID, const std::vector<uint32_t>& lista);

    // Sets computed on request: the members join what the caller's set holds.

    /// Initial, then invaded, then widened provinces, less the lost ones.
    void GetProvinciasDePais(uint32_t uIDPais, CIdSet& out) const;
    /// The provinces the country held at the start, in province order.
    void GetProvinciasIniciales(uint32_t uIDPais, CIdSet& out) const;
    void GetProvinciasAdyacentes(uint32_t uIDProvincia, CIdSet& out) const;
    void GetElementosDeProvincia(uint32_t uIDProvincia, CIdSet& out) const;
    /// The kind of the province: its definition's location, any other value land.
    uint32_t GetTipoProvincia(const sProvincia& provincia) const;
    /// The definition identifiers (converter contexts 1 and 2); none for an unknown record.
    StrHandle GetIDDefPais(uint32_t uIDPais) const;
    StrHandle GetIDDefProvincia(uint32_t uIDProvincia) const;

    // Buildings, groups and units in provinces.

    /// A building of the definition for the player in the province, with its history entry; 0 when the
    /// province is unknown or no identifier is free.
    uint32_t CreateConstruccion(uint32_t uIdxDef, uint32_t uIDJugador, uint32_t uIDProvincia);
    /// An empty building under the wanted identifier, else under a fresh one; the identifier used, 0 when
    /// none is free. Loading fills the record given back.
    uint32_t AddConstruccionConID(uint32_t uIDWanted, sConstruccion** ppConstruccion);
    /// Only a building that upgrades, or one of type 5, changes its definition, with a history entry.
    bool CambiarDefConstruccion(uint32_t uIDConstruccion, uint32_t uIdxNueva);
    /// The building leaves its province, whose history entries of it close with this turn, and goes.
    void RemoveConstruccion(uint32_t uIDConstruccion);
    /// The group joins the destination's groups and order list and leaves the province of that kind that
    /// held it, order list included.
    void MoveAgrupacion(uint32_t uIDAgrupacion, uint32_t uIDDestino, uint32_t uTipo);
    void MoveAgrupacionTerrestre(uint32_t uIDAgrupacion, uint32_t uIDDestino)
    {
        MoveAgrupacion(uIDAgrupacion, uIDDestino, PROVINCIA_TIERRA);
    }
    void MoveAgrupacionMaritima(uint32_t uIDAgrupacion, uint32_t uIDDestino)
    {
        MoveAgrupacion(uIDAgrupacion, uIDDestino, PROVINCIA_MAR);
    }
    /// The same for a unit outside groups.
    void MoveElemento(uint32_t uIDElemento, uint32_t uIDDestino, uint32_t uTipo);
    void MoveElementoTerrestre(uint32_t uIDElemento, uint32_t uIDDestino)
    {
        MoveElemento(uIDElemento, uIDDestino, PROVINCIA_TIERRA);
    }
    /// The same for a merchant ship.
    void MoveElementoComercial(uint32_t uIDBarco, uint32_t uIDDestino, uint32_t uTipo);
    /// A warship or a merchant ship to a sea province.
    void MoveElementoMaritimo(uint32_t uID, uint32_t uIDDestino, bool bMilitar);
    /// The group leaves the province's groups and its first place in the order list; the flag changes
    /// nothing.
    void RemoveAgrupacionDeProvincia(uint32_t uIDAgrupacion, uint32_t uIDProvincia, bool bFlag = false);
    void RemoveElementoDeProvincia(uint32_t uIDElemento, uint32_t uIDProvincia);
    /// From the province's units when military, else from its merchant ships.
    void RemoveElemento(uint32_t uID, uint32_t uIDProvincia, bool bMilitar);

    // Moves of this turn.

    /// The group's entry, new ones first; only a new entry takes the origin province, so it keeps the
    /// origin of the group's first move this turn.
    TMovAgrupacionTurnInfo* SetMovAgrupacion(uint32_t uIDAgrupacion, int32_t tipo, uint32_t uIDAgrupacionDest,
                                             int32_t tipoAgrupDest, uint32_t uIDProvOrigen,
                                             uint32_t uIDProvDeseada, const TVector3& vecPosDeseada,
                                             const TVector3& vecPosOrigen, bool bMovPrimeraInvasion);
    TMovAgrupacionTurnInfo* GetMovAgrupacion(uint32_t uIDAgrupacion) const;
    TMovAgrupacionTurnInfo* FirstMovAgrupacion() const;
    TMovAgrupacionTurnInfo* NextMovAgrupacion(const TMovAgrupacionTurnInfo* pMov) const;
    /// True when the group had an entry.
    bool RemoveMovAgrupacion(uint32_t uIDAgrupacion);
    void ClearMovAgrupaciones() { m_InfoAgrupMovs.clear(); }

    // Units in transfer between groups: at sea or on land.

    void AddTrasladoEfectivo(uint32_t uIDEfectivo, uint32_t uIDPrevAgrupacion, bool bMaritimo,
                             uint32_t uIDProvincia);
    bool IsEfectivoEnTraslado(uint32_t uIDEfectivo, bool bMaritimo) const
    {
        return GetTrasladoEfectivo(uIDEfectivo, bMaritimo) != nullptr;
    }
    /// The unit's first entry; null when none.
    const TInfoTrasladoEfectivo* GetTrasladoEfectivo(uint32_t uIDEfectivo, bool bMaritimo) const;
    void RemoveTrasladoEfectivo(uint32_t uIDEfectivo, bool bMaritimo);
    /// 0 land, 1 sea; any other kind empties nothing.
    void ClearTraslados(uint32_t uTipo);
    const TInfoTrasladoEfectivos& GetTrasladosEfectivos() const { return m_InfoTrasladoEfectivos; }

    // Sea-trade route destinations, one per player and destination port.

    /// An existing entry only takes the fleet kind.
    void SetDestinoRutaMaritima(const TInfoDestinoRutaMaritima& destino);
    bool HasDestinoRutaMaritima(uint32_t uIDJugador, uint32_t uIdxPuerto) const
    {
        return GetDestinoRutaMaritima(uIDJugador, uIdxPuerto) != nullptr;
    }
    /// Null when none.
    TInfoDestinoRutaMaritima* GetDestinoRutaMaritima(uint32_t uIDJugador, uint32_t uIdxPuerto) const;
    void RemoveDestinoRutaMaritima(uint32_t uIDJugador, uint32_t uIdxPuerto);
    const std::vector<TInfoDestinoRutaMaritima>& GetDestinosRutasMaritimas() const
    {
        return m_DestinosRutasMaritimas;
    }

    // Fleet encounters waiting to be fought.

    void AddEncuentroFlotas(uint32_t uIDFlota1, uint32_t uIDFlota2, uint32_t uIDProvincia);
    const TInfoEncuentroFlotas* GetEncuentroPorFlota1(uint32_t uIDFlota) const;
    const TInfoEncuentroFlotas* GetEncuentroPorFlota2(uint32_t uIDFlota) const;
    const TInfoEncuentroFlotas* GetEncuentroEnProvincia(uint32_t uIDProvincia) const;
    /// The province's first entry goes.
    void RemoveEncuentroEnProvincia(uint32_t uIDProvincia);
    const std::list<TInfoEncuentroFlotas>& GetEncuentrosFlotas() const { return m_InfoEncuentrosFlotas; }

    // Blocks of the turn order.

    TInfoActBloqueTurno& GetInfoActBloqueTurno() { return m_InfoActBloqueTurno; }
    uint32_t GetNumBloquesTurno() const { return static_cast<uint32_t>(m_InfoBloquesTurno.size()); }
    /// Null past the last block.
    const TInfoBloqueTurno* GetBloqueTurno(uint32_t uIndex) const
    {
        return uIndex < m_InfoBloquesTurno.size() ? &m_InfoBloquesTurno[uIndex] : nullptr;
    }
    /// No blocks, no acting position.
    void ClearBloquesTurno()
    {
        m_InfoBloquesTurno.clear();
        m_InfoActBloqueTurno = TInfoActBloqueTurno();
    }
    void AddBloqueTurno(const TInfoBloqueTurno& bloque) { m_InfoBloquesTurno.push_back(bloque); }

    // The history, one entry per turn, oldest first; additions go to the last entry and do nothing while
    // there is none.

    /// A new entry for the current turn.
    void AddHistorialTurn();
    /// The stored copy; null while the history is empty.
    THistEventos* AddEventoHistorialTurnoActual(const THistEventos& evento);
    THistBalance* AddBalanceHistorialTurnoActual(const THistBalance& balance);
    THistBatalla* AddBatallaHistorialTurnoActual(const THistBatalla& batalla);
    /// The n-th entry counted from 1; n one past the last gives the last; null for 0 and beyond that.
    THistorialTurn* GetHistorialTurn(uint32_t n);
    uint32_t GetNumHistorialTurn() const { return static_cast<uint32_t>(m_HistorialGest.size()); }
    std::list<THistorialTurn>::iterator HistorialBegin() { return m_HistorialGest.begin(); }
    std::list<THistorialTurn>::iterator HistorialEnd() { return m_HistorialGest.end(); }
    std::list<THistorialTurn>::const_iterator HistorialBegin() const { return m_HistorialGest.begin(); }
    std::list<THistorialTurn>::const_iterator HistorialEnd() const { return m_HistorialGest.end(); }

    /// The text key of a side's objectives in the province's battle: its prefix and the province's
    /// graphic object, upper-cased; none for an unknown province.
    StrHandle GetClaveObjetivosBatalla(uint32_t uIDProvincia, bool bAtacante, bool bHistorica) const;

    // The rest of the members, in their saved order.

    CIdSet m_setProvConquistadas;
    std::list<THistorialTurn> m_HistorialGest;
    std::vector<TInfoBloqueTurno> m_InfoBloquesTurno;
    TInfoActBloqueTurno m_InfoActBloqueTurno;
    uint32_t m_uActTurn = 1;
    bool m_bSaveInActTurn = true; ///< never saved, never reset
    bool m_bFirstInitDone = true;
    bool m_bMsgBienvenidaOk = false;

    // The name counters, one record per set of names; a reset empties them.
    static constexpr size_t kNumInfoNombres = 16;
    std::array<TInfo_Nombres_Jugador, kNumInfoNombres> m_infoNombres{};

private:
    SServicios m_Servicios;
    std::vector<std::unique_ptr<sPais>> m_Paises;
    std::vector<std::unique_ptr<sProvincia>> m_Provincias;
    std::vector<std::unique_ptr<sCapital>> m_Capitales;
    std::vector<std::unique_ptr<sPuerto>> m_Puertos;
    std::vector<TInfoDestinoRutaMaritima> m_DestinosRutasMaritimas;
    CRecordList<sConstruccion> m_Construcciones{&sConstruccion::uIDThis};
    std::list<TMovAgrupacionTurnInfo> m_InfoAgrupMovs;
    TInfoTrasladoEfectivos m_InfoTrasladoEfectivos;
    std::list<TInfoEncuentroFlotas> m_InfoEncuentrosFlotas;
};
