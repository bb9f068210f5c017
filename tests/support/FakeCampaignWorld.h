// The campaign world as the rules see it, over the records of a real campaign state built from a
// campaign's definitions: players that answer from their countries and provinces, the players service
// with rankings a test sets, the quest service with won quests a test sets, a conflict evaluator that
// gives each troop type a value, and the map, military and relations services with their provinces and
// armies answering from the state's records.
#pragma once

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Runs campaign rules against real state records while a test steers the rest through public maps
// and sets. CFakeCampaignWorld owns the state and implements the services; players, provinces,
// buildings, armies and fleets keep an id and look their record up at each call, so a change in
// the state shows at once. Players are made in the world's constructor, the others on first
// request, and the world caches and owns them, so none may outlive it. What the records do not
// hold comes from the test's containers, with a default for missing entries.
class CFakeCampaignWorld;

/// A player answering from the state's records: its provinces are those of its countries in state 0 or 4,
/// initial and enlarged, without the lost ones.
class CFakeJugador final : public CJugador
{
public:
    CFakeJugador(const CFakeCampaignWorld& world, uint32_t uIDJugador)
        : m_World(world), m_uIDJugador(uIDJugador)
    {
    }

    bool CheckPaisInicial() const override;
    bool HasCapitalPaisInicial() const override;
    bool HasProvinciasPaisInicial() const override;
    // The four counts share CuentaOtros: the first flag selects players by their CheckPaisInicial
    // answer, the second asks for the capital alone instead of the whole set of initial provinces.
    uint32_t CuentaCapitalesPotencias() const override { return CuentaOtros(true, true); }
    uint32_t CuentaCapitalesMenores() const override { return CuentaOtros(false, true); }
    uint32_t CuentaPaisesPotencias() const override { return CuentaOtros(true, false); }
    uint32_t CuentaPaisesMenores() const override { return CuentaOtros(false, false); }

    bool HasProvincia(uint32_t uIDProvincia) const override;
    bool TieneTecnologia(const StrHandle& hClave) const override;
    bool HasConstruccionEnProvincia(const StrHandle& hClave, uint32_t uIDProvincia) const override;
    bool IsEliminado() const override;
    uint32_t GetID() const override { return m_uIDJugador; }

    // Economy and construction, from the player's record and the buildings of the map data.
    void GetConstruccionesHabilitadas(CKeyedPoolList& set) const override;
    bool HasProvinciaEnAmbito(uint32_t uIDProvincia, uint32_t uTipo) const override;
    bool IsPaisControlado(uint32_t uIDPais) const override;
    bool IsSublevacionPosible(uint32_t uIDPais) const override;
    bool HaInvestigadoTecnologia(uint32_t uIdxTecnologia) const override;
    bool HasEdificioEnProvincia(uint32_t uIdxConstruccion, uint32_t uIDProvincia) const override;
    bool TieneEdificioEnPais(const StrHandle& hID, uint32_t uIDPais) const override;
    bool TieneEdificioEnCapital(const StrHandle& hID) const override;
    const sRiquezas* GetRiquezas() const override;
    StrHandle GetNivelHistorial(uint32_t uIndice) const override;
    uint32_t GetRamaNivel() const override;
    uint32_t GetIDPais() const override;

    uint32_t GetIDPaisInicial() const override;
    void GetPaisesControlados(CKeyedPoolList& paises) const override;
    bool IsPaisEnAmbito(uint32_t uIDPais, uint32_t uTipo) const override;
    uint32_t GetIDAsediadorCapital() const override;

private:
    uint32_t CuentaOtros(bool bPotencias, bool bCapital) const;
    const SJugador* Record() const;

    const CFakeCampaignWorld& m_World;
    uint32_t m_uIDJugador;
};

/// A quest offered to one player, its reward holding or not as the test sets.
class CFakeQuest final : public CQuest
{
public:
    bool IsGanadoActivo() const override { return m_bGanadoActivo; }

    // Links the quest to its player in GetQuestsDeJugador and HasInfluenciaGlobal. The quest's own
    // id and its rewards are inherited fields that the test sets as well; ids should differ, since
    // GetQuest stops at the first match.
    uint32_t m_uIDJugador = 0;
    bool m_bGanadoActivo = false;
};

/// A province answering from its state record.
class CFakeProvincia final : public CProvincia
{
public:
    CFakeProvincia(const CFakeCampaignWorld& world, const CEstadoJuego& estado, uint32_t uIDProvincia)
        : m_World(world), m_Estado(estado), m_uID(uIDProvincia)
    {
    }

    uint32_t GetIdxIDDef() const override { return Record().uIdxIDDefThis; }
    uint32_t GetTipoProvincia() const override;
    uint32_t GetIDPaisInicial() const override { return Record().uIDInitPais; }
    bool IsAsediada() const override { return Record().infoAsedio.uIDJugador != 0; }
    uint32_t GetIDJugadorImperio() const override
    {
        // The imperial country takes precedence over the current one. With imperial country 5 and
        // current country 3 the answer is the player of 5; with imperial country 0 it is the
        // player of 3.
        return JugadorDePais(Record().uIDPaisImperial != 0 ? Record().uIDPaisImperial : Record().uIDActPais);
    }
    uint32_t GetIDEdificioPuerto() const override { return Record().uIDPuerto; }
    bool HasCapital() const override;
    // Adds to the list without clearing it, so a caller that reuses a list keeps what it already
    // held.
    void GetEjercitosDeJugador(uint32_t uIDJugador, CKeyedPoolList& ejercitos) const override
    {
        for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
            if (p->uIDJugador == uIDJugador && p->actProv.uIDProvincia == m_uID)
                ejercitos.Insert(p->uIDEjercito);
    }
    uint32_t GetNumEjercitosDeJugador(uint32_t uIDJugador) const override
    {
        // Counts by filling a temporary list through GetEjercitosDeJugador, so the count and the
        // list follow the same rule.
        CKeyedPoolList ejercitos(true);
        GetEjercitosDeJugador(uIDJugador, ejercitos);
        return ejercitos.GetCount();
    }
    float GetResistencia() const override;
    void GetProvinciasAdyacentes(CKeyedPoolList& provincias) const override;
    uint32_t GetPlazasLibres(uint32_t uIDJugador) const override;
    uint32_t GetNumAgrupaciones(uint32_t uTipo, bool bFlag) const override;
    uint32_t GetIDProvinciaCostera() const override;

    uint32_t GetIDPaisPertenencia() const override
    {
        // Two passes, because a conquest must outweigh the original ownership. If province 12
        // started in country 1 and passed to country 2, it is still among the initial provinces of
        // 1 but stands among the enlarged ones of 2, and this first pass answers 2 whatever the
        // order of the countries.
        const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
            if (pPais->setProvAmpliadas.Contains(m_uID))
                return pPais->uIDThis;
        // Without a conqueror the initial owner answers, unless it has the province marked as
        // lost; a province lost by its owner and gained by nobody gives 0.
        for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
            if (pPais->setProvIniciales.Contains(m_uID) && !pPais->setProvPerdidas.Contains(m_uID))
                return pPais->uIDThis;
        return 0;
    }

    // Buildings are the map data's building records of the province; one is finished unless the test
    // says otherwise.
    uint32_t GetIDJugador() const override { return JugadorDePais(Record().uIDActPais); }
    uint32_t GetIDPaisActual() const override { return Record().uIDActPais; }
    uint32_t GetIDJugadorPaisActual() const override { return JugadorDePais(Record().uIDActPais); }
    // Unlike GetIDJugadorImperio, this does not fall back on the current country when the record
    // names no imperial one.
    uint32_t GetIDJugadorPaisDeImperio() const override { return JugadorDePais(Record().uIDPaisImperial); }
    const CCapital* GetCapital() const override;
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override;
    void GetEdificiosTerminadosJugador(uint32_t uIDJugador, CKeyedPoolList& set, uint32_t uTipo,
                                       uint32_t uRama, bool bFlag) const override;
    void GetConstruccionesEnCurso(uint32_t uIDJugador, CKeyedPoolList& set) const override;
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override;
    bool TieneEdificio(uint32_t uIDJugador, const StrHandle& hID, bool bTerminado) const override;
    // A siege cuts off the yield: the caller gets default riches, while the record keeps its
    // production for when the siege ends.
    sRiquezas GetProduccion() const override { return IsAsediada() ? sRiquezas() : Record().produccion; }

private:
    // Dereferences the lookup directly, so the state must still hold the province. The world's
    // GetProvincia checks for the record before it hands out the object.
    const sProvincia& Record() const { return *m_Estado.GetDatosMapa().GetProvincia(m_uID); }
    // Resolves a country to a player in two steps: the player noted in the country record first,
    // then the state's own search. Country 0 skips the second step, and the result is 0 when no
    // player is found.
    uint32_t JugadorDePais(uint32_t uIDPais) const
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
        if (pPais != nullptr && pPais->uIDJugador != 0)
            return pPais->uIDJugador;
        // A country held through an invaded empire records no player of its own.
        const SJugador* pJugador = uIDPais != 0 ? m_Estado.GetJugadorDePais(uIDPais) : nullptr;
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }

    const CFakeCampaignWorld& m_World;
    const CEstadoJuego& m_Estado;
    uint32_t m_uID;
};

/// A capital answering its definition index.
class CFakeCapital final : public CCapital
{
public:
    // The index is copied, so unlike the other objects a capital does not follow later changes of
    // its record.
    explicit CFakeCapital(uint32_t uIdxDef) : m_uIdxDef(uIdxDef) {}
    uint32_t GetIdxIDDef() const override { return m_uIdxDef; }

private:
    uint32_t m_uIdxDef;
};

/// A building answering from its record in the map data.
class CFakeEdificio final : public CEdificio
{
public:
    CFakeEdificio(const CFakeCampaignWorld& world, uint32_t uIDEdificio) : m_World(world), m_uID(uIDEdificio)
    {
    }

    uint32_t GetIdxIDDef() const override;
    bool IsUsable() const override;
    uint32_t GetIDProvincia() const override;
    uint32_t GetTipo() const override;
    void GetTecnologiasLinea(CKeyedPoolList& set) const override;

private:
    const CFakeCampaignWorld& m_World;
    uint32_t m_uID;
};

/// An army answering from its state record; the fleet that carries it is the first whose embarked list
/// holds it.
class CFakeEjercito final : public CEjercito
{
public:
    CFakeEjercito(const CEstadoJuego& estado, uint32_t uIDEjercito) : m_Estado(estado), m_uID(uIDEjercito) {}

    // The world caches army objects by id and they can outlast the record, which is why the
    // methods here test Record() and answer 0 or add nothing once the army is gone.
    uint32_t GetIDProvincia() const override { return Record() ? Record()->actProv.uIDProvincia : 0; }
    uint32_t GetIDMando() const override { return Record() ? Record()->uIDMando : 0; }
    uint32_t GetIDFlotaTransporte() const override
    {
        // The army record is not consulted for its carrier; the embarked lists of the fleets are
        // searched instead, so a test embarks an army by adding its id to a fleet's list. An army
        // on no list gives 0.
        for (const TFlota* pFlota = m_Estado.FirstFlota(); pFlota != nullptr;
             pFlota = m_Estado.NextFlota(pFlota))
            for (const uint32_t uEmbarcado : pFlota->listEmbarcos)
                if (uEmbarcado == m_uID)
                    return pFlota->uIDFlota;
        return 0;
    }
    void GetBatallones(CKeyedPoolList& batallones) const override
    {
        if (Record() != nullptr)
            for (const uint32_t uIDBatallon : Record()->setBatallones)
                batallones.Insert(uIDBatallon);
    }

private:
    // Looked up at each call instead of being stored, so a removed army yields null here and not a
    // dangling pointer.
    const SEjercito* Record() const { return m_Estado.GetEjercito(m_uID); }

    const CEstadoJuego& m_Estado;
    uint32_t m_uID;
};

/// A fleet answering from its state record.
class CFakeFlota final : public CAgrupacionMilitar
{
public:
    CFakeFlota(const CEstadoJuego& estado, uint32_t uIDFlota) : m_Estado(estado), m_uID(uIDFlota) {}

    uint32_t GetIDProvincia() const override
    {
        // Fleet objects are cached too, so the record may have gone since this one was created;
        // the province is then 0.
        const TFlota* pFlota = m_Estado.GetFlota(m_uID);
        return pFlota != nullptr ? pFlota->actProv.uIDProvincia : 0;
    }

private:
    const CEstadoJuego& m_Estado;
    uint32_t m_uID;
};

/// A building answering from its state record.
class CFakeCampaignWorld final : public svcGestorJugadores,
                                 public svcGestorQuests,
                                 public CEvaluadorConflictos,
                                 public svcMapaGestion,
                                 public svcGestorMilitar,
                                 public svcGestorRelaciones,
                                 public svcGestorComercial
{
public:
    /// Every province and country of the definitions, then one computer player per player definition.
    explicit CFakeCampaignWorld(const CCampaignDefs& defs) : m_Defs(defs), m_Estado(Servicios(defs))
    {
        // Country records hold province ids and player records hold country ids, so provinces are
        // created first, then countries, then players.
        for (const auto& pDef : defs.GetDefProvincias().GetDefs())
            m_Estado.GetDatosMapa().CreateProvincia(pDef->uIdxIDThis);
        for (const auto& pDef : defs.GetDefPaises().GetDefs())
            m_Estado.GetDatosMapa().CreatePais(pDef->uIdxIDThis);
        for (const auto& pDef : defs.GetDefJugadores().GetDefs())
        {
            // All players are added with the same computer type. A definition for which the state
            // returns 0 gets no player object, so GetJugador will not find one for it.
            const uint32_t uID = m_Estado.AddJugador(pDef->uIdxIDThis, StrHandle("JUGADOR_LOCAL_ORDENADOR"));
            if (uID != 0)
                m_Jugadores.push_back(std::make_unique<CFakeJugador>(*this, uID));
        }
        // Runs after the loop, when all the players that relations can link have been added.
        m_Estado.InitRelaciones();
    }

    // svcGestorJugadores
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        // Linear search by id. Eliminated players are still found: elimination is a mark in
        // m_Eliminados and does not remove the object.
        for (const auto& pJugador : m_Jugadores)
            if (pJugador->GetID() == uIDJugador)
                return pJugador.get();
        return nullptr;
    }
    // The places in the rankings are read from what the test set and are not computed from the
    // state; a player without an entry gets 0.
    uint32_t GetPosicionBanderas(uint32_t uID) const override { return Posicion(m_Banderas, uID); }
    uint32_t GetPosicionValorMilitar(uint32_t uID) const override { return Posicion(m_ValorMilitar, uID); }
    uint32_t GetPosicionRiqueza(uint32_t uID) const override { return Posicion(m_Riqueza, uID); }
    // svcGestorQuests
    uint32_t GetNumQuestsGanados(uint32_t uID) const override { return Posicion(m_QuestsGanados, uID); }
    void GetQuestsDeJugador(uint32_t uID, CKeyedPoolList& quests) const override
    {
        for (const CFakeQuest& quest : m_Quests)
            if (quest.m_uIDJugador == uID)
                quests.Insert(quest.m_uIDQuest);
    }
    const CQuest* GetQuest(uint32_t uIDQuest) const override
    {
        // The pointer leads into the vector itself, so adding or removing quests can invalidate a
        // result obtained earlier. Fill m_Quests before handing quests to the rules.
        for (const CFakeQuest& quest : m_Quests)
            if (quest.m_uIDQuest == uIDQuest)
                return &quest;
        return nullptr;
    }
    uint32_t GetMultiplicadorAtaque(uint32_t uID) const override
    {
        // A player without an entry gets 0, not a neutral 1; set a value when the rule under test
        // multiplies by it.
        return Posicion(m_MultiplicadorAtaque, uID);
    }
    // CEvaluadorConflictos: a battalion of a type is worth what the test set for it.
    void GetValorCombateTipoTropa(TPresenciaMilitar& presencia, uint32_t uTipoTropa,
                                  uint32_t uRango) const override
    {
        // Resets the whole result first, so nothing from an earlier use of the same object
        // remains; fValorBando is then the one field filled in here.
        presencia = TPresenciaMilitar();
        const auto found = m_ValorTipo.find(uTipoTropa);
        presencia.fValorBando = found != m_ValorTipo.end() ? found->second : 0.0f;
        // The rank does not affect the value. It is noted so that a test can check which ranks
        // were asked for, and in what order.
        m_RangosPedidos.push_back(uRango);
    }

    // svcMapaGestion
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        // Checking the record first keeps unknown ids out of the cache and upholds what
        // CFakeProvincia::Record relies on.
        if (m_Estado.GetDatosMapa().GetProvincia(uIDProvincia) == nullptr)
            return nullptr;
        // The index operator creates an empty slot for a new id, which is filled once. Later calls
        // give the same pointer, and PuedeMoverAgrupacion depends on that when it compares
        // provinces by address.
        auto& pProvincia = m_Provincias[uIDProvincia];
        if (pProvincia == nullptr)
            pProvincia = std::make_unique<CFakeProvincia>(*this, m_Estado, uIDProvincia);
        return pProvincia.get();
    }
    /// The armies and fleets whose records stand in the province.
    void GetAgrupacionesProvincia(uint32_t uIDProvincia, CKeyedPoolList& agrupaciones) const override
    {
        // Armies go in before fleets, both as bare ids, so the list does not tell the caller which
        // kind an id belongs to.
        for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
            if (p->actProv.uIDProvincia == uIDProvincia)
                agrupaciones.Insert(p->uIDEjercito);
        for (const TFlota* p = m_Estado.FirstFlota(); p != nullptr; p = m_Estado.NextFlota(p))
            if (p->actProv.uIDProvincia == uIDProvincia)
                agrupaciones.Insert(p->uIDFlota);
    }
    /// Every province of the state whose definition is of that kind (0 land, 1 sea), in identifier order.
    void GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const override
    {
        const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
            if (GetUbicacionProvincia(p->uIDThis) == uTipo)
                provincias.Insert(p->uIDThis);
    }
    uint32_t GetUbicacionProvincia(uint32_t uIDProvincia) const override
    {
        const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvincia(uIDProvincia);
        const sDefProvincia* pDef =
            pProvincia != nullptr ? m_Defs.GetDefProvincias().GetDef(pProvincia->uIdxIDDefThis) : nullptr;
        // A province without a record or definition reads as 0, the same as land, so this cannot
        // serve to test whether a province exists.
        return pDef != nullptr ? pDef->ubicacion : 0;
    }
    bool IsProvinciaInvadida(uint32_t uIDProvincia) const override
    {
        // The province's current country must itself list the province as invaded; an entry in the
        // list of a different country has no effect. Provinces that are not land are refused
        // before the list is read.
        const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvincia(uIDProvincia);
        const sPais* pPais =
            pProvincia != nullptr ? m_Estado.GetDatosMapa().GetPais(pProvincia->uIDActPais) : nullptr;
        if (pPais == nullptr || GetUbicacionProvincia(uIDProvincia) != 0)
            return false;
        for (const TInfoProvInvadida& invadida : pPais->listProvInvadidas)
            if (invadida.uIDProvincia == uIDProvincia)
                return true;
        return false;
    }
    uint32_t GetEstadoPais(uint32_t uIDPais) const override
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
        // An unknown country gives 0, which is also one of the two states that count as
        // controlled. IsPaisControlado therefore tests for the record itself and does not rely on
        // this method.
        return pPais != nullptr ? pPais->state.state : 0;
    }
    uint32_t GetProvinciaCapitalDePais(uint32_t uIDPais) const override
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
        if (pPais == nullptr)
            return 0;
        // Takes the first initial province that has a capital at all, whoever holds it now. A
        // country whose capital province was conquered still gets it as the answer, which is what
        // lets GetIDAsediadorCapital and similar callers find the place.
        for (const uint32_t uIDProvincia : pPais->setProvIniciales)
        {
            const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvincia(uIDProvincia);
            if (pProvincia != nullptr && pProvincia->uIDCapital != 0)
                return uIDProvincia;
        }
        return 0;
    }
    uint32_t GetIDProvinciaCapitalJugador(uint32_t uIDJugador) const override
    {
        // Goes through the player's initial country, so countries gained later do not move the
        // player's capital.
        const SJugador* pJugador = m_Estado.GetJugador(uIDJugador);
        return pJugador != nullptr ? GetProvinciaCapitalDePais(pJugador->uIDPaisInicial) : 0;
    }
    /// An army's pending destination is the one a test set, else where it stands.
    /// With m_bMovimientosLibres, any group may go from one province to another; else the map's checks
    /// (which this world's provinces, having no rules, refuse).
    bool PuedeMoverAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo, const CProvincia* pOrigen,
                              const CProvincia* pDestino, bool bDesembarco, bool bEmbarque) const override
    {
        if (!m_bMovimientosLibres)
            return svcMapaGestion::PuedeMoverAgrupacion(uIDAgrupacion, uTipo, pOrigen, pDestino, bDesembarco,
                                                        bEmbarque);
        // Compares addresses, which works because GetProvincia returns one object per id. The
        // group's id, its type and the two flags play no part in free movement.
        return pOrigen != nullptr && pDestino != nullptr && pOrigen != pDestino;
    }
    uint32_t GetIDProvinciaAgrupacion(uint32_t uTipo, uint32_t uIDAgrupacion) const override
    {
        // Answers for type 0 groups; any other type gives 0 even if the id is that of a fleet.
        if (uTipo != 0)
            return 0;
        // A pending destination wins and is not checked against the army records. Army 40 standing
        // in province 12 with an entry for 15 answers 15, and 12 again once the entry is erased.
        const auto found = m_DestinosPendientes.find(uIDAgrupacion);
        if (found != m_DestinosPendientes.end())
            return found->second;
        const SEjercito* pEjercito = m_Estado.GetEjercito(uIDAgrupacion);
        return pEjercito != nullptr ? pEjercito->actProv.uIDProvincia : 0;
    }
    // svcGestorMilitar
    bool IsEfectivoDanyado(uint32_t uTipo, uint32_t uIDEfectivo) const override
    {
        // Type 0 is a battalion and type 1 a ship. Other types, and units without a record, count
        // as undamaged.
        if (uTipo == 0)
        {
            const SBatallon* pBatallon = m_Estado.GetBatallon(uIDEfectivo);
            return pBatallon != nullptr &&
                   pBatallon->Atributos.m_VidaActual < pBatallon->Atributos.m_VidaTotal;
        }
        const TBarco* pBarco = uTipo == 1 ? m_Estado.GetBarco(uIDEfectivo) : nullptr;
        // One incomplete part is enough: a ship with hull 1.0, sails 0.9 and crew 1.0 is damaged.
        return pBarco != nullptr &&
               (pBarco->fCasco < 1.0f || pBarco->fVelamen < 1.0f || pBarco->fTripulacion < 1.0f);
    }
    bool IsEfectivoSinAgrupacion(uint32_t uTipo, uint32_t uIDEfectivo) const override
    {
        if (uTipo == 0)
        {
            const SBatallon* pBatallon = m_Estado.GetBatallon(uIDEfectivo);
            // A battalion without a record counts as outside any army, so a true answer does not
            // prove that the unit exists. Ships are treated the same way below.
            return pBatallon == nullptr || pBatallon->uIDEjercito == 0;
        }
        const TBarco* pBarco = uTipo == 1 ? m_Estado.GetBarco(uIDEfectivo) : nullptr;
        return pBarco == nullptr || pBarco->uIDFlota == 0;
    }
    /// A battalion's province: its army's, or that of the land province that holds it outside any army; a
    /// ship's: its fleet's, or the sea province where it is moored.
    uint32_t GetIDProvinciaEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const override
    {
        if (uTipo == 1)
        {
            const TBarco* pBarco = m_Estado.GetBarco(uIDEfectivo);
            // A ship whose fleet is not found, because it has none or the record is missing, falls
            // through to the search of the sea provinces.
            if (const TFlota* pFlota = pBarco != nullptr ? m_Estado.GetFlota(pBarco->uIDFlota) : nullptr)
                return pFlota->actProv.uIDProvincia;
            const sProvincia* pMar = m_Estado.GetDatosMapa().GetProvinciaDeElemento(
                uIDEfectivo, CDatosMapaGestion::PROVINCIA_MAR);
            return pMar != nullptr ? pMar->uIDThis : 0;
        }
        const SBatallon* pBatallon = uTipo == 0 ? m_Estado.GetBatallon(uIDEfectivo) : nullptr;
        if (pBatallon == nullptr)
            return 0;
        // The army's position takes precedence; the search of the land provinces serves battalions
        // for which no army is found.
        if (const SEjercito* pEjercito = m_Estado.GetEjercito(pBatallon->uIDEjercito))
            return pEjercito->actProv.uIDProvincia;
        const sProvincia* pDonde =
            m_Estado.GetDatosMapa().GetProvinciaDeElemento(uIDEfectivo, CDatosMapaGestion::PROVINCIA_TIERRA);
        return pDonde != nullptr ? pDonde->uIDThis : 0;
    }
    const CEjercito* GetEjercito(uint32_t uIDEjercito) const override
    {
        // The record is tested at each call, so an army removed from the state gives null even
        // though its object is still in the cache.
        if (m_Estado.GetEjercito(uIDEjercito) == nullptr)
            return nullptr;
        auto& pEjercito = m_Ejercitos[uIDEjercito];
        if (pEjercito == nullptr)
            pEjercito = std::make_unique<CFakeEjercito>(m_Estado, uIDEjercito);
        return pEjercito.get();
    }
    // svcGestorRelaciones
    uint32_t GetTurnosProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const override
    {
        // Reads the cell from the first player toward the second. The opposite direction is a cell
        // of its own, so the two can hold different numbers of turns.
        const TCeldaRelacion* pCelda = m_Estado.GetCeldaRelacion(uIDJugador, uIDOtro);
        return pCelda != nullptr ? pCelda->turnos.uProteccionMutua : 0;
    }

    // The players between each other: reach lists by kind as the test sets them.
    bool IsJugadorEliminado(uint32_t uIDJugador) const override
    {
        const CJugador* pJugador = GetJugador(uIDJugador);
        // An id without a player counts as eliminated, which spares callers a separate test for
        // unknown players.
        return pJugador == nullptr || pJugador->IsEliminado();
    }
    bool IsLocalHumano(uint32_t uIDJugador) const override
    {
        // m_uLocalHumano is 0 when the test names no human. Without the test for 0, player id 0
        // would then pass as the local human.
        return uIDJugador != 0 && uIDJugador == m_uLocalHumano;
    }
    bool IsPaisEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDPais) const override
    {
        // Reach is kept per player and kind, so an entry for kind 1 says nothing about kind 3. A
        // pair without an entry reaches no country.
        const auto found = m_AlcancePaises.find({uIDJugador, uTipo});
        return found != m_AlcancePaises.end() && found->second.count(uIDPais) != 0;
    }
    bool IsProvinciaEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDProvincia) const override
    {
        const auto found = m_AlcanceProvincias.find({uIDJugador, uTipo});
        return found != m_AlcanceProvincias.end() && found->second.count(uIDProvincia) != 0;
    }
    uint32_t CountCheckPaisInicial(const CKeyedPoolList& jugadores) const override
    {
        uint32_t uCuenta = 0;
        for (const CKeyedPoolList::SNode* pNodo = jugadores.GetFirst(); pNodo != nullptr;
             pNodo = pNodo->m_pNext)
            if (const CJugador* pJugador = GetJugador(pNodo->m_data))
                uCuenta += pJugador->CheckPaisInicial() ? 1u : 0u;
        return uCuenta;
    }
    void GetIDsJugadores(std::vector<uint32_t>& jugadores) const override
    {
        // The vector is replaced, unlike the CKeyedPoolList results of the other queries here,
        // which are added to.
        jugadores.clear();
        for (const auto& pJugador : m_Jugadores)
            jugadores.push_back(pJugador->GetID());
    }
    /// Every country and reach kind of the players' reach; each player reaches every country but its own
    /// for kinds 1 and 3, and every province for kinds 0 and 1.
    void AlcanceTotal()
    {
        // Records the reach as things stand at the time of the call and adds to what is already
        // there. A country that a player comes to control later stays within its reach, so call
        // this after setting up conquests.
        for (const auto& pJugador : m_Jugadores)
        {
            const uint32_t uID = pJugador->GetID();
            for (const sPais* pPais = m_Estado.GetDatosMapa().FirstPais(); pPais != nullptr;
                 pPais = m_Estado.GetDatosMapa().NextPais(pPais))
                if (!pJugador->IsPaisControlado(pPais->uIDThis))
                    for (const uint32_t uTipo : {1u, 3u})
                        m_AlcancePaises[{uID, uTipo}].insert(pPais->uIDThis);
            for (const sProvincia* pProvincia = m_Estado.GetDatosMapa().FirstProvincia();
                 pProvincia != nullptr; pProvincia = m_Estado.GetDatosMapa().NextProvincia(pProvincia))
                for (const uint32_t uTipo : {0u, 1u})
                    m_AlcanceProvincias[{uID, uTipo}].insert(pProvincia->uIDThis);
        }
    }

    // Countries, their provinces and buildings, from the state's records.
    void GetProvinciasDePais(uint32_t uIDPais, CKeyedPoolList& provincias, bool bInvadidas) const override
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
        if (pPais == nullptr)
            return;
        // The country's land is its initial and its enlarged provinces, each less the lost ones.
        // With initial 4 and 5, enlarged 9 and lost 5, the list receives 4 and 9.
        for (const uint32_t uID : pPais->setProvIniciales)
            if (!pPais->setProvPerdidas.Contains(uID))
                provincias.Insert(uID);
        for (const uint32_t uID : pPais->setProvAmpliadas)
            if (!pPais->setProvPerdidas.Contains(uID))
                provincias.Insert(uID);
        // Invaded provinces are added as recorded, with no comparison against the lost ones, and
        // come after the country's own.
        if (bInvadidas)
            for (const TInfoProvInvadida& invadida : pPais->listProvInvadidas)
                provincias.Insert(invadida.uIDProvincia);
    }
    void GetProvinciasPerdidas(uint32_t uIDPais, CKeyedPoolList& provincias) const override
    {
        if (const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais))
            for (const uint32_t uID : pPais->setProvPerdidas)
                provincias.Insert(uID);
    }
    uint32_t GetPaisQueGanoProvincia(uint32_t uIDProvincia) const override
    {
        const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        // Answers for conquered provinces alone: one still held by its initial country is in no
        // enlarged set and gives 0. GetIDPaisPertenencia in the province goes on to the initial
        // owner.
        for (const sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
            if (pPais->setProvAmpliadas.Contains(uIDProvincia))
                return pPais->uIDThis;
        return 0;
    }
    void GetProvinciasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const override
    {
        // The state decides which provinces count as the player's; this only copies its set into
        // the list type that the rules use.
        CIdSet set;
        m_Estado.GetProvinciasDeJugador(uIDJugador, set);
        for (const uint32_t uID : set)
            provincias.Insert(uID);
    }
    void GetEdificiosJugadorEnPais(uint32_t uIDJugador, uint32_t uIDPais, CKeyedPoolList& edificios,
                                   uint32_t /*uRama*/) const override
    {
        CKeyedPoolList provincias(true);
        // Invaded provinces are left out. The branch argument is ignored, so buildings of all
        // branches are returned.
        GetProvinciasDePais(uIDPais, provincias, false);
        // Ownership is checked per building, since a province of the country can hold buildings of
        // several players. The province record is used without a test, so the country's sets must
        // name existing provinces.
        for (const CKeyedPoolList::SNode* pNodo = provincias.GetFirst(); pNodo != nullptr;
             pNodo = pNodo->m_pNext)
            for (const uint32_t uIDEdificio :
                 m_Estado.GetDatosMapa().GetProvincia(pNodo->m_data)->setConstrucciones)
            {
                const sConstruccion* pEdificio = m_Estado.GetDatosMapa().GetConstruccion(uIDEdificio);
                if (pEdificio != nullptr && pEdificio->uIDJugador == uIDJugador)
                    edificios.Insert(uIDEdificio);
            }
    }
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        if (m_Estado.GetDatosMapa().GetConstruccion(uIDEdificio) == nullptr)
            return nullptr;
        // The cache is shared with CFakeProvincia::GetEdificio, so both ways of asking for a
        // building yield the same object.
        auto& pEdificio = m_Edificios[uIDEdificio];
        if (pEdificio == nullptr)
            pEdificio = std::make_unique<CFakeEdificio>(*this, uIDEdificio);
        return pEdificio.get();
    }
    uint32_t GetIdxIDDefPais(uint32_t uIDPais) const override
    {
        const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
        return pPais != nullptr ? pPais->uIdxIDDefThis : 0;
    }
    uint32_t GetIDJugadorDePais(uint32_t uIDPais) const override
    {
        // Asks the state directly, whereas a province's JugadorDePais reads the player noted in
        // the country record first.
        const SJugador* pJugador = m_Estado.GetJugadorDePais(uIDPais);
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }

    // Owners, lodging and presence of units and groups.
    uint32_t GetIDJugadorDeAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        // For type 0 the id is tried as an army and then as a battalion, so groups and single
        // units can both be asked about. If an army and a battalion had the same id, the army's
        // player would be the answer.
        if (uTipo == 0)
        {
            if (const SEjercito* pEjercito = m_Estado.GetEjercito(uID))
                return pEjercito->uIDJugador;
            const SJugador* pJugador = m_Estado.GetPropietarioBatallon(uID);
            return pJugador != nullptr ? pJugador->uIDJugador : 0;
        }
        // The fleet comes first here too; the second attempt, as a ship, is limited to type 1.
        if (const TFlota* pFlota = m_Estado.GetFlota(uID))
            return pFlota->uIDJugador;
        const SJugador* pJugador = uTipo == 1 ? m_Estado.GetJugadorDeBarco(uID) : nullptr;
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }
    /// The first building of the land province whose garrison holds the battalion.
    uint32_t GetIDEdificioDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const override
    {
        // A unit in an army or fleet is not lodged in a building, so the search is limited to
        // units without a group.
        if (!IsEfectivoSinAgrupacion(uTipo, uIDEfectivo))
            return 0;
        const sProvincia* pDonde = m_Estado.GetDatosMapa().GetProvinciaDeElemento(
            uIDEfectivo, uTipo == 0 ? CDatosMapaGestion::PROVINCIA_TIERRA : CDatosMapaGestion::PROVINCIA_MAR);
        if (pDonde == nullptr)
            return 0;
        // Ships are found in a sea province, while the building that houses them stands on land.
        // An entry in m_Costas redirects the search: with sea province 30 mapped to 12, the
        // buildings of 12 are examined. Without an entry the province where the unit was found is
        // used.
        const auto costa = m_Costas.find(pDonde->uIDThis);
        const sProvincia* pEdificios =
            costa != m_Costas.end() ? m_Estado.GetDatosMapa().GetProvincia(costa->second) : pDonde;
        if (pEdificios == nullptr)
            return 0;
        for (const uint32_t uIDEdificio : pEdificios->setConstrucciones)
        {
            const sConstruccion* pEdificio = m_Estado.GetDatosMapa().GetConstruccion(uIDEdificio);
            const sDefConstruccion* pDef =
                pEdificio != nullptr ? m_Defs.GetDefConstrucciones().GetDef(pEdificio->uIdxIDDefThis) : nullptr;
            // The choice depends on the building's defined type: 0 for a battalion, 1 for a ship.
            // A building without a definition is passed over.
            if (pDef != nullptr && pDef->tipo == (uTipo == 0 ? 0u : 1u))
                return uIDEdificio;
        }
        return 0;
    }
    const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        // Armies are shared with GetEjercito and its cache, so both calls return the same object;
        // fleets have a cache of their own below.
        if (uTipo == 0)
            return GetEjercito(uID);
        if (uTipo != 1 || m_Estado.GetFlota(uID) == nullptr)
            return nullptr;
        auto& pFlota = m_Flotas[uID];
        if (pFlota == nullptr)
            pFlota = std::make_unique<CFakeFlota>(m_Estado, uID);
        return pFlota.get();
    }
    uint32_t GetAgrupacionVirtual(uint32_t uTipo, uint32_t uID) const override
    {
        return GetIDJugadorDeAgrupacion(uTipo, uID);
    }
    uint32_t GetTipoTropaBatallon(uint32_t uIDBatallon) const override
    {
        const SBatallon* pBatallon = m_Estado.GetBatallon(uIDBatallon);
        return pBatallon != nullptr ? pBatallon->TipoTropa : 0;
    }
    void GetProvinciasOcupadas(uint32_t uIDJugador, uint32_t uIDOtro,
                               CKeyedPoolList& provincias) const override
    {
        // The other player's provinces are collected once, before the armies are scanned.
        CIdSet delOtro;
        m_Estado.GetProvinciasDeJugador(uIDOtro, delOtro);
        for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
            if (p->uIDJugador == uIDJugador && delOtro.Contains(p->actProv.uIDProvincia))
                provincias.Insert(p->actProv.uIDProvincia);
    }
    uint32_t GetIDAgrupacionDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const override
    {
        if (uTipo == 0)
        {
            const SBatallon* pBatallon = m_Estado.GetBatallon(uIDEfectivo);
            // Gives the group id stored in the unit's record without checking that the group
            // exists; 0 means either no group or no such unit.
            return pBatallon != nullptr ? pBatallon->uIDEjercito : 0;
        }
        const TBarco* pBarco = uTipo == 1 ? m_Estado.GetBarco(uIDEfectivo) : nullptr;
        return pBarco != nullptr ? pBarco->uIDFlota : 0;
    }

    // Relations from the state's cells.
    /// At war in the relation records, or as a pair the test set.
    bool IsEnGuerra(uint32_t uA, uint32_t uB) const override
    {
        // The record is read in one direction, but a pair set by the test is looked up both ways
        // round, so inserting (2, 5) also makes IsEnGuerra(5, 2) true.
        return Estado(uA, uB) == ED_GUERRA || m_Guerras.count({uA, uB}) != 0 || m_Guerras.count({uB, uA}) != 0;
    }
    bool IsProteccionMutua(uint32_t uA, uint32_t uB) const override { return Estado(uA, uB) == ED_ALIANZA; }
    bool TienePermisoPaso(uint32_t uA, uint32_t uB) const override
    {
        // A permission lasts as long as turns remain: 1 still allows passage, 0 no longer does.
        return GetTurnosPermisoPaso(uA, uB) > 0;
    }
    uint32_t GetTurnosPermisoPaso(uint32_t uA, uint32_t uB) const override
    {
        const TCeldaRelacion* pCelda = m_Estado.GetCeldaRelacion(uA, uB);
        return pCelda != nullptr ? pCelda->turnos.uPermisoPaso : 0;
    }
    float GetHostilidad(uint32_t uA, uint32_t uB) const override
    {
        const TCeldaRelacion* pCelda = m_Estado.GetCeldaRelacion(uA, uB);
        // Two players without a relation cell have hostility 0.
        return pCelda != nullptr ? pCelda->fGradoHostilidad : 0.0f;
    }
    void GetEnemigos(uint32_t uIDJugador, CKeyedPoolList& jugadores) const override
    {
        // Reads the relation records alone. A war that exists just as a pair in m_Guerras makes
        // IsEnGuerra true but adds nobody here; use Relacion when a rule needs the list of
        // enemies.
        JugadoresEnEstado(uIDJugador, ED_GUERRA, jugadores);
    }
    void GetProtectoresMutuos(uint32_t uIDJugador, CKeyedPoolList& jugadores) const override
    {
        JugadoresEnEstado(uIDJugador, ED_ALIANZA, jugadores);
    }
    /// Sets both cells of the pair to the state.
    void Relacion(uint32_t uA, uint32_t uB, uint32_t uEstado)
    {
        // The state sets one direction per call, so the second call is what keeps the relation the
        // same from both sides.
        m_Estado.SetEstadoDiplomatico(uA, uB, uEstado);
        m_Estado.SetEstadoDiplomatico(uB, uA, uEstado);
    }

    // The conflict evaluator: an army is worth the sum of its battalions' types.
    void GetValorCombateEjercito(TPresenciaMilitar& estadisticas,
                                 const CKeyedPoolList& ejercitos) const override
    {
        // Starts from a cleared result because the values below are added up.
        estadisticas = TPresenciaMilitar();
        for (const CKeyedPoolList::SNode* pNodo = ejercitos.GetFirst(); pNodo != nullptr;
             pNodo = pNodo->m_pNext)
            if (const SEjercito* pEjercito = m_Estado.GetEjercito(pNodo->m_data))
                for (const uint32_t uIDBatallon : pEjercito->setBatallones)
                {
                    // A type the test has not valued adds 0. An army with two battalions of a type
                    // worth 1.5 and one of an unset type comes to 3.0. No rank is recorded here,
                    // unlike in GetValorCombateTipoTropa.
                    const auto found = m_ValorTipo.find(GetTipoTropaBatallon(uIDBatallon));
                    estadisticas.fValorBando += found != m_ValorTipo.end() ? found->second : 0.0f;
                }
    }
    // Quests: the first won and active quest's reward.
    /// A won quest of the player grants it, or the test set it.
    bool HasInfluenciaGlobal(uint32_t uIDJugador) const override
    {
        // An entry by the test decides at once, whatever the player's quests say.
        if (m_InfluenciaGlobal.count(uIDJugador) != 0)
            return true;
        // The first active quest of the player settles the answer, even when its flag is false;
        // later quests are then not examined, so their order in m_Quests matters.
        for (const CFakeQuest& quest : m_Quests)
            if (quest.m_uIDJugador == uIDJugador && quest.IsGanadoActivo())
                return quest.m_Recompensas.flagsAcciones.bInfluenciaGlobal;
        return false;
    }

    /// The player of a definition key ("JUG_FRANCIA"); 0 when none.
    uint32_t Jugador(const char* pszDef) const
    {
        // Goes from key to definition index to player record. The context argument matters because
        // the converter keeps separate indices for players, provinces, buildings and so on.
        const SJugador* pJugador = m_Estado.GetJugadorPorIdxDef(
            m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszDef), DEFCTX_JUGADORES));
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }
    uint32_t Provincia(const char* pszDef) const
    {
        // The result is the state's province id, the form the other methods take, and not the
        // definition index found on the way.
        const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvinciaPorIdxDef(
            m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszDef), DEFCTX_PROVINCIAS));
        return pProvincia != nullptr ? pProvincia->uIDThis : 0;
    }
    /// The province passes to the winner's initial country: lost by every country that had it.
    void Conquista(uint32_t uIDJugador, uint32_t uIDProvincia)
    {
        CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        // The initial set is left untouched: a former owner keeps the province there and has it
        // marked as lost as well, which is how the queries tell original land from land still
        // held.
        for (sPais* pPais = mapa.FirstPais(); pPais != nullptr; pPais = mapa.NextPais(pPais))
            if (pPais->setProvIniciales.Contains(uIDProvincia) ||
                pPais->setProvAmpliadas.Contains(uIDProvincia))
            {
                pPais->setProvAmpliadas.Remove(uIDProvincia);
                pPais->setProvPerdidas.Insert(uIDProvincia);
            }
        // Must follow the loop, which marks the province as lost for the winner too if it had it
        // before. If country 1 retakes its initial province 12, the loop puts 12 among its lost
        // ones and this step takes it out again and adds it to the enlarged ones. With an unknown
        // winner the province stays lost and its current country does not change.
        if (const SJugador* pJugador = m_Estado.GetJugador(uIDJugador))
            if (sPais* pPais = mapa.GetPais(pJugador->uIDPaisInicial))
            {
                pPais->setProvPerdidas.Remove(uIDProvincia);
                pPais->setProvAmpliadas.Insert(uIDProvincia);
                // Changes the current country alone. The imperial country of the record remains,
                // so GetIDJugadorImperio goes on answering with that one if it is set.
                if (sProvincia* pProvincia = mapa.GetProvincia(uIDProvincia))
                    pProvincia->uIDActPais = pPais->uIDThis;
            }
    }
    /// Every initial province of the other player's initial country passes to the player.
    void ConquistaPais(uint32_t uIDJugador, uint32_t uIDOtro)
    {
        const SJugador* pOtro = m_Estado.GetJugador(uIDOtro);
        const sPais* pPais =
            pOtro != nullptr ? m_Estado.GetDatosMapa().GetPais(pOtro->uIDPaisInicial) : nullptr;
        if (pPais == nullptr)
            return;
        // Iterates over a copy, so the loop does not depend on a country record that Conquista
        // edits on the way.
        const CIdSet provincias = pPais->setProvIniciales;
        for (const uint32_t uIDProvincia : provincias)
            Conquista(uIDJugador, uIDProvincia);
    }

    // Lets a test edit the records directly. The objects already handed out show the change at
    // their next call, because they read the state anew.
    CEstadoJuego& GetEstado() { return m_Estado; }
    const CEstadoJuego& GetEstado() const { return m_Estado; }
    const CCampaignDefs& GetDefs() const { return m_Defs; }

    std::map<uint32_t, uint32_t> m_Banderas;            ///< player to place
    std::map<uint32_t, uint32_t> m_ValorMilitar;        ///< player to place
    std::map<uint32_t, uint32_t> m_Riqueza;             ///< player to place
    std::map<uint32_t, uint32_t> m_QuestsGanados;       ///< player to quests won
    std::vector<CFakeQuest> m_Quests;                   ///< quests offered, each to its player
    std::map<uint32_t, uint32_t> m_MultiplicadorAtaque; ///< player to its quest reward's attack multiplier
    std::map<uint32_t, float> m_ValorTipo;              ///< troop type to a battalion's combat value
    // Read by TieneTecnologia. HaInvestigadoTecnologia looks in m_Investigadas instead, so a key
    // set here does not count as researched there.
    std::map<uint32_t, std::set<std::string>> m_Tecnologias; ///< player to the technology keys it has
    /// Player to its buildings, as building key and province ID.
    std::map<uint32_t, std::set<std::pair<std::string, uint32_t>>> m_Construcciones;
    // Mutable because the evaluator's query that appends to it is const; it grows by one entry per
    // call and is not cleared here.
    mutable std::vector<uint32_t> m_RangosPedidos;
    std::set<uint32_t> m_Eliminados;                   ///< players no longer in play
    std::map<uint32_t, uint32_t> m_DestinosPendientes; ///< army to the province of its pending movement
    // 0 means that no player is the local human.
    uint32_t m_uLocalHumano = 0;
    // When false, PuedeMoverAgrupacion hands the question to the base service.
    bool m_bMovimientosLibres = false;
    std::map<std::pair<uint32_t, uint32_t>, std::set<uint32_t>>
        m_AlcancePaises; ///< (player, kind) to countries
    std::map<std::pair<uint32_t, uint32_t>, std::set<uint32_t>>
        m_AlcanceProvincias;                                  ///< (player, kind) to provinces
    std::map<uint32_t, std::set<std::string>> m_Investigadas; ///< player to the technologies it researched
    std::map<uint32_t, uint32_t> m_Eras;                      ///< player to its current era
    std::map<uint32_t, float> m_Resistencias;                 ///< province to its siege resistance
    std::map<uint32_t, uint32_t> m_PlazasLibres;              ///< province to its free places (1 when unset)
    std::map<uint32_t, uint32_t> m_Costas;                    ///< sea province to its coastal land province

    // Economy and construction.
    bool CumpleRequisitoEdificio(uint32_t uIDJugador, uint32_t uIDProvincia,
                                 uint32_t uIdxConstruccion) const override;
    bool IsPaisGranPotencia(uint32_t uIDPais) const override;
    const CEdificio* GetEdificioPuertoPorIdx(uint32_t uIdxPuerto) const override;
    uint32_t GetZonaInfluencia(uint32_t uIDPaisA, uint32_t uIDPaisB) const override;
    const CProvincia* GetProvinciaPorIdxDef(uint32_t uIdxProvincia) const override;
    const CProvincia* GetProvinciaDeCapital(uint32_t uIDCapital) const override;
    bool IsCapitalAlcanzable(uint32_t uIDJugador, uint32_t uIdxCapital) const override
    {
        // Looks the capital up by definition index, so the test must store indices and not the
        // capital ids of the state.
        const auto found = m_CapitalesAlcanzables.find(uIDJugador);
        return found != m_CapitalesAlcanzables.end() && found->second.count(uIdxCapital) != 0;
    }
    /// The building of the key, raised for the player in the province; its ID, 0 when it cannot be.
    uint32_t Construir(const char* pszClave, uint32_t uIDJugador, uint32_t uIDProvincia,
                       bool bTerminado = true)
    {
        const uint32_t uID =
            m_Estado.GetDatosMapa().CreateConstruccion(Edificio(pszClave), uIDJugador, uIDProvincia);
        // Finished is the unmarked case. Erasing the id from m_SinTerminar later is all it takes
        // to complete the building.
        if (!bTerminado)
            m_SinTerminar.insert(uID);
        return uID;
    }
    /// The player's construction of the key under way in the province.
    void EmpezarConstruccion(const char* pszClave, uint32_t uIDJugador, uint32_t uIDProvincia)
    {
        // Puts an entry in the province's production queue and creates no building, so
        // GetConstruccionesEnCurso sees it while TieneEdificio and ForEdificios do not.
        sProduccion produccion;
        produccion.uIDJugador = uIDJugador;
        produccion.uIDUbicacion = uIDProvincia;
        produccion.uIdxConstruible = Edificio(pszClave);
        // The province must exist, as its record is used without a test.
        m_Estado.GetDatosMapa()
            .GetProvincia(uIDProvincia)
            ->construccionesConstruyendose.push_back(produccion);
    }
    uint32_t Edificio(const char* pszClave) const
    {
        // Gives the definition index of a key, not the id of a building standing somewhere.
        return m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle(pszClave), DEFCTX_CONSTRUCCIONES);
    }
    /// The building's definition is that building or requires it, directly or not.
    bool EnCadena(uint32_t uIdxDef, uint32_t uIdxBuscado) const
    {
        // Lets an improved building stand for those it builds on. If A requires B and B requires
        // C, then EnCadena(A, C) is true and EnCadena(C, A) is false. The building itself is
        // compared separately, so the result does not depend on whether the chain includes it.
        CKeyedPoolList cadena(true);
        m_Defs.GetDefConstrucciones().GetCadenaRequeridas(uIdxDef, cadena);
        return uIdxDef == uIdxBuscado || cadena.Contains(uIdxBuscado);
    }
    /// Calls f for each building record of the province.
    template <class F> void ForEdificios(uint32_t uIDProvincia, F f) const
    {
        // An unknown province leads to no calls, and ids without a building record are skipped.
        // The walk cannot be stopped from inside f, so callers that want the first match must
        // remember it and ignore the rest.
        const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvincia(uIDProvincia);
        if (pProvincia != nullptr)
            for (const uint32_t uID : pProvincia->setConstrucciones)
                if (const sConstruccion* pConstruccion = m_Estado.GetDatosMapa().GetConstruccion(uID))
                    f(*pConstruccion);
    }

    // Finished buildings have no entry, so one created directly in the state counts as finished.
    // GetIDEdificioDeTipo and IsUsable do not look at this set.
    std::set<uint32_t> m_SinTerminar; ///< buildings still unfinished
    // Holds for any player and regardless of completion: TieneEdificio returns true on a match
    // before it looks at building records.
    std::map<uint32_t, std::set<std::string>>
        m_EdificiosSupuestos;                             ///< province to building keys assumed there
    // Answers HasProvinciaEnAmbito, whatever the kind. It is separate from m_AlcanceProvincias,
    // which AlcanceTotal fills, so a test may need to set both.
    std::map<uint32_t, std::set<uint32_t>> m_Alcanzables; ///< player to the provinces it reaches
    std::map<uint32_t, std::set<uint32_t>>
        m_CapitalesAlcanzables;                        ///< player to the capitals its trade reaches
    // One order per pair is enough, since IsEnGuerra tries both. GetEnemigos does not read this
    // set.
    std::set<std::pair<uint32_t, uint32_t>> m_Guerras; ///< pairs of players at war
    std::set<uint32_t> m_InfluenciaGlobal;             ///< players whose quest grants it

private:
    // Static because it runs in the constructor's initializer list, before the state exists. It
    // passes on addresses of parts of the definitions, so these must outlive the world.
    static CEstadoJuego::SServicios Servicios(const CCampaignDefs& defs)
    {
        CEstadoJuego::SServicios servicios;
        servicios.mapa = {&defs.GetIdxDefsConverter(), &defs.GetDefPaises(), &defs.GetDefProvincias(),
                          &defs.GetDefCapitales(), &defs.GetDefPuertos()};
        servicios.pDefJugadores = &defs.GetDefJugadores();
        servicios.pDefTropas = &defs.GetDefTropas();
        servicios.pDefBarcos = &defs.GetDefBarcos();
        servicios.pDefInstTropas = &defs.GetDefInstTropas();
        return servicios;
    }
    static uint32_t Posicion(const std::map<uint32_t, uint32_t>& mapa, uint32_t uID)
    {
        const auto found = mapa.find(uID);
        // Unset players get 0, which a caller can tell from a place counted from 1.
        return found != mapa.end() ? found->second : 0;
    }

    const CCampaignDefs& m_Defs;
    // Declared before the caches below, so it is destroyed after them and the objects that refer
    // to it go first. Keep this order.
    CEstadoJuego m_Estado;
    // Held by pointer so that the addresses given out by GetJugador stay valid while the vector
    // grows in the constructor.
    std::vector<std::unique_ptr<CFakeJugador>> m_Jugadores;
    // This cache and those like it are mutable because the service queries that fill them are
    // const.
    mutable std::map<uint32_t, std::unique_ptr<CFakeProvincia>> m_Provincias;
    mutable std::map<uint32_t, std::unique_ptr<CFakeEjercito>> m_Ejercitos;
    mutable std::map<uint32_t, std::unique_ptr<CFakeFlota>> m_Flotas;
    mutable std::map<uint32_t, std::unique_ptr<CFakeEdificio>> m_Edificios;

    uint32_t Estado(uint32_t uA, uint32_t uB) const
    {
        const TCeldaRelacion* pCelda = m_Estado.GetCeldaRelacion(uA, uB);
        // Players without a relation cell count as being at peace, so neither war nor alliance is
        // reported for them.
        return pCelda != nullptr ? pCelda->estadoDiplomatico : ED_PAZ;
    }
    void JugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado, CKeyedPoolList& jugadores) const
    {
        CIdSet set;
        m_Estado.GetJugadoresEnEstado(uIDJugador, uEstado, set);
        for (const uint32_t uID : set)
            jugadores.Insert(uID);
    }
    // Keyed by capital id and filled by CFakeProvincia::GetCapital, which reaches it through the
    // friend declaration below.
    mutable std::map<uint32_t, std::unique_ptr<CFakeCapital>> m_Capitales;

    friend class CFakeJugador;
    friend class CFakeProvincia;
    friend class CFakeEdificio;
};

inline bool CFakeJugador::TieneTecnologia(const StrHandle& hClave) const
{
    const auto found = m_World.m_Tecnologias.find(m_uIDJugador);
    // The handle is tested before its text is used, so an empty handle gives false.
    return hClave && found != m_World.m_Tecnologias.end() && found->second.count(hClave.Text()) != 0;
}

// Consults just what the test declared in m_Construcciones. Building records are not examined
// here, which is why TieneEdificioEnPais and TieneEdificioEnCapital ask both sources.
inline bool CFakeJugador::HasConstruccionEnProvincia(const StrHandle& hClave, uint32_t uIDProvincia) const
{
    const auto found = m_World.m_Construcciones.find(m_uIDJugador);
    return hClave && found != m_World.m_Construcciones.end() &&
           found->second.count({hClave.Text(), uIDProvincia}) != 0;
}

inline bool CFakeJugador::IsEliminado() const
{
    return m_World.m_Eliminados.count(m_uIDJugador) != 0;
}

inline bool CFakeJugador::HasProvincia(uint32_t uIDProvincia) const
{
    const CEstadoJuego& estado = m_World.GetEstado();
    const SJugador* pJugador = estado.GetJugador(m_uIDJugador);
    if (pJugador == nullptr)
        return false;
    for (const uint32_t uIDPais : pJugador->setPaises)
    {
        const sPais* pPais = estado.GetDatosMapa().GetPais(uIDPais);
        // A country in another state, or one that has lost the province, is skipped without ending
        // the search, because another of the player's countries may hold it. A province conquered
        // from one of them by a second one is found this way.
        if (pPais == nullptr || (pPais->state.state != 0 && pPais->state.state != 4) ||
            pPais->setProvPerdidas.Contains(uIDProvincia))
            continue;
        if (pPais->setProvIniciales.Contains(uIDProvincia) || pPais->setProvAmpliadas.Contains(uIDProvincia))
            return true;
    }
    return false;
}

inline bool CFakeJugador::CheckPaisInicial() const
{
    const SJugador* pJugador = m_World.GetEstado().GetJugador(m_uIDJugador);
    if (pJugador == nullptr)
        return false;
    // Compares the definition key of the initial country with a fixed list of five.
    // IsPaisGranPotencia takes another route, the category in the country's definition, so the two
    // need not agree for changed definitions.
    const std::string clave =
        m_World.GetEstado().GetDatosMapa().GetIDDefPais(pJugador->uIDPaisInicial).Text();
    for (const char* pszPotencia : {"FRANCIA", "AUSTRIA", "GRAN_BRETANYA", "RUSIA", "PRUSIA"})
        if (clave == pszPotencia)
            return true;
    return false;
}

inline bool CFakeJugador::HasCapitalPaisInicial() const
{
    const CEstadoJuego& estado = m_World.GetEstado();
    const SJugador* pJugador = estado.GetJugador(m_uIDJugador);
    const sPais* pPais =
        pJugador != nullptr ? estado.GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    // Without this test for 0, a country that has no capital would match the first province that
    // has none either.
    if (pPais == nullptr || pPais->uIDCapital == 0)
        return false;
    for (const uint32_t uIDProvincia : pPais->setProvIniciales)
    {
        const sProvincia* pProvincia = estado.GetDatosMapa().GetProvincia(uIDProvincia);
        // Finds where the capital stands from the initial provinces and then asks whether the
        // player still holds that province; having the capital id in the country record is not
        // enough.
        if (pProvincia != nullptr && pProvincia->uIDCapital == pPais->uIDCapital)
            return HasProvincia(uIDProvincia);
    }
    return false;
}

inline bool CFakeJugador::HasProvinciasPaisInicial() const
{
    const CEstadoJuego& estado = m_World.GetEstado();
    const SJugador* pJugador = estado.GetJugador(m_uIDJugador);
    const sPais* pPais =
        pJugador != nullptr ? estado.GetDatosMapa().GetPais(pJugador->uIDPaisInicial) : nullptr;
    if (pPais == nullptr)
        return false;
    for (const uint32_t uIDProvincia : pPais->setProvIniciales)
        if (!HasProvincia(uIDProvincia))
            return false;
    return true;
}

inline uint32_t CFakeJugador::CuentaOtros(bool bPotencias, bool bCapital) const
{
    uint32_t uCuenta = 0;
    for (const auto& pOtro : m_World.m_Jugadores)
    {
        // Passes over the player itself and the players on the wrong side of the distinction
        // between powers and others.
        if (pOtro->GetID() == m_uIDJugador || pOtro->CheckPaisInicial() != bPotencias)
            continue;
        const SJugador* pJugador = m_World.GetEstado().GetJugador(pOtro->GetID());
        const sPais* pPais = m_World.GetEstado().GetDatosMapa().GetPais(pJugador->uIDPaisInicial);
        if (pPais == nullptr)
            continue;
        // The two questions start from opposite answers: holding the whole country is assumed
        // until one province is missing, holding the capital is denied until it is found. If the
        // other country has provinces 4, 5 and 6 with its capital in 5 and this player holds just
        // 5, the capital count rises by 1 and the country count by 0.
        bool bTiene = !bCapital;
        for (const uint32_t uIDProvincia : pPais->setProvIniciales)
        {
            const sProvincia* pProvincia = m_World.GetEstado().GetDatosMapa().GetProvincia(uIDProvincia);
            // HasProvincia is called on this player, not on pOtro: what is counted is what this
            // player holds of the others' original land.
            if (bCapital && pProvincia != nullptr && pProvincia->uIDCapital == pPais->uIDCapital &&
                pPais->uIDCapital != 0)
                bTiene = HasProvincia(uIDProvincia);
            if (!bCapital && !HasProvincia(uIDProvincia))
                bTiene = false;
        }
        uCuenta += bTiene ? 1u : 0u;
    }
    return uCuenta;
}

inline uint32_t CFakeJugador::GetIDPaisInicial() const
{
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? pJugador->uIDPaisInicial : 0;
}

// Economy and construction.

inline const SJugador* CFakeJugador::Record() const
{
    // Null when the state has no player with this id, so callers test the result before using it.
    return m_World.GetEstado().GetJugador(m_uIDJugador);
}

inline void CFakeJugador::GetConstruccionesHabilitadas(CKeyedPoolList& set) const
{
    if (const SJugador* pJugador = Record())
        for (const uint32_t uIdx : pJugador->habilitados.construcciones)
            set.Insert(uIdx);
}

// The kind is ignored: one set of provinces per player answers for all kinds. A player without an
// entry reaches none.
inline bool CFakeJugador::HasProvinciaEnAmbito(uint32_t uIDProvincia, uint32_t /*uTipo*/) const
{
    const auto found = m_World.m_Alcanzables.find(m_uIDJugador);
    return found != m_World.m_Alcanzables.end() && found->second.count(uIDProvincia) != 0;
}

inline bool CFakeJugador::IsPaisControlado(uint32_t uIDPais) const
{
    const SJugador* pJugador = Record();
    const sPais* pPais = m_World.GetEstado().GetDatosMapa().GetPais(uIDPais);
    // Belonging to the player's set of countries is not enough; the country must also be in state
    // 0 or 4. This is the same condition that HasProvincia applies to each country.
    return pJugador != nullptr && pPais != nullptr && pJugador->setPaises.Contains(uIDPais) &&
           (pPais->state.state == 0 || pPais->state.state == 4);
}

inline void CFakeJugador::GetPaisesControlados(CKeyedPoolList& paises) const
{
    if (const SJugador* pJugador = Record())
        for (const uint32_t uIDPais : pJugador->setPaises)
            if (IsPaisControlado(uIDPais))
                paises.Insert(uIDPais);
}

inline bool CFakeJugador::IsPaisEnAmbito(uint32_t uIDPais, uint32_t uTipo) const
{
    // Here the kind does count, because the question goes to the world's reach lists, keyed by
    // player and kind.
    return m_World.IsPaisEnAlcance(m_uIDJugador, uTipo, uIDPais);
}

inline bool CFakeJugador::IsSublevacionPosible(uint32_t uIDPais) const
{
    const SJugador* pJugador = Record();
    // The record lists the exceptions, so an uprising is possible unless the country is named
    // there, and also when the player has no record.
    return pJugador == nullptr || !pJugador->sublevacionesNoPosibles.Contains(uIDPais);
}

inline bool CFakeJugador::HaInvestigadoTecnologia(uint32_t uIdxTecnologia) const
{
    // Researched in the record, or among the keys the test gave the player.
    const SJugador* pJugador = Record();
    if (pJugador != nullptr && pJugador->tecnologiasInvestigadas.Contains(uIdxTecnologia))
        return true;
    // The second source holds keys, so the index has to be turned into its key before it can be
    // looked up. Index 0 stands for no technology and is refused before the conversion.
    const auto found = m_World.m_Investigadas.find(m_uIDJugador);
    if (found == m_World.m_Investigadas.end() || uIdxTecnologia == 0)
        return false;
    const StrHandle& hClave =
        m_World.GetDefs().GetIdxDefsConverter().GetIDFromIdx(uIdxTecnologia, DEFCTX_TECNOLOGIAS);
    return hClave && found->second.count(hClave.Text()) != 0;
}

inline bool CFakeJugador::HasEdificioEnProvincia(uint32_t uIdxConstruccion, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia = m_World.GetProvincia(uIDProvincia);
    const StrHandle& hID =
        m_World.GetDefs().GetIdxDefsConverter().GetIDFromIdx(uIdxConstruccion, DEFCTX_CONSTRUCCIONES);
    // The index is turned into a key because TieneEdificio works with keys. Through it a finished
    // building that requires the one asked for also counts, as do the buildings that a test
    // assumes to be there.
    return pProvincia != nullptr && hID && pProvincia->TieneEdificio(m_uIDJugador, hID, true);
}

/// A building record of the map data, or one the test gave the player by key.
inline bool CFakeJugador::TieneEdificioEnPais(const StrHandle& hID, uint32_t uIDPais) const
{
    // First source: the keys the test declared, looked up in the provinces that belong to the
    // country by its own sets, without the invaded ones.
    CKeyedPoolList provincias(true);
    m_World.GetProvinciasDePais(uIDPais, provincias, false);
    for (const CKeyedPoolList::SNode* pNodo = provincias.GetFirst(); pNodo != nullptr; pNodo = pNodo->m_pNext)
        if (HasConstruccionEnProvincia(hID, pNodo->m_data))
            return true;
    // Second source: building records, this time in the provinces whose current country is this
    // one. The two selections can differ, for instance when a record's current country was changed
    // without touching the country's sets.
    const CDatosMapaGestion& mapa = m_World.GetEstado().GetDatosMapa();
    for (const sProvincia* pProvincia = mapa.FirstProvincia(); pProvincia != nullptr;
         pProvincia = mapa.NextProvincia(pProvincia))
        if (pProvincia->uIDActPais == uIDPais &&
            m_World.GetProvincia(pProvincia->uIDThis)->TieneEdificio(m_uIDJugador, hID, true))
            return true;
    return false;
}

inline uint32_t CFakeJugador::GetIDAsediadorCapital() const
{
    // Finds the capital province through the player's initial country. Both a missing province and
    // a capital that is not under siege give 0.
    const sProvincia* pCapital =
        m_World.GetEstado().GetDatosMapa().GetProvincia(m_World.GetIDProvinciaCapitalJugador(m_uIDJugador));
    return pCapital != nullptr ? pCapital->infoAsedio.uIDJugador : 0;
}

inline bool CFakeJugador::TieneEdificioEnCapital(const StrHandle& hID) const
{
    const uint32_t uIDCapital = m_World.GetIDProvinciaCapitalJugador(m_uIDJugador);
    const CProvincia* pCapital = m_World.GetProvincia(uIDCapital);
    // Either source is enough: the test's declared constructions, or a finished building found
    // through the province.
    return uIDCapital != 0 && (HasConstruccionEnProvincia(hID, uIDCapital) ||
                               (pCapital != nullptr && pCapital->TieneEdificio(m_uIDJugador, hID, true)));
}

inline const sRiquezas* CFakeJugador::GetRiquezas() const
{
    const SJugador* pJugador = Record();
    // Points at the riches inside the record, not at a copy, so the values read through it follow
    // later changes while the record exists.
    return pJugador != nullptr ? &pJugador->riquezas : nullptr;
}

inline StrHandle CFakeJugador::GetNivelHistorial(uint32_t uIndice) const
{
    const SJugador* pJugador = Record();
    // An index past the end gives an empty handle, so callers can step through the history until
    // they meet one.
    return pJugador != nullptr && uIndice < pJugador->vHistorialNiveles.size()
               ? pJugador->vHistorialNiveles[uIndice]
               : StrHandle();
}

inline bool CFakeProvincia::HasCapital() const
{
    const sCapital* pCapital = m_Estado.GetDatosMapa().GetCapital(Record().uIDCapital);
    if (pCapital == nullptr)
        return false;
    const StrHandle& hClave =
        m_World.GetDefs().GetIdxDefsConverter().GetIDFromIdx(pCapital->uIdxIDDefThis, DEFCTX_CAPITALES);
    // True for five named capitals alone. A province with a different capital gives false here,
    // although GetCapital does return an object for it.
    for (const char* pszCapital : {"LONDRES", "PARIS", "VIENA", "BERLIN", "SANPETESBURGO"})
        if (hClave && std::string(hClave.Text()) == pszCapital)
            return true;
    return false;
}

inline float CFakeProvincia::GetResistencia() const
{
    const auto found = m_World.m_Resistencias.find(m_uID);
    // An unset province has resistance 0.
    return found != m_World.m_Resistencias.end() ? found->second : 0.0f;
}

inline uint32_t CFakeProvincia::GetTipoProvincia() const
{
    return m_World.GetUbicacionProvincia(m_uID);
}

inline void CFakeProvincia::GetProvinciasAdyacentes(CKeyedPoolList& provincias) const
{
    const sDefProvincia* pDef =
        m_World.GetDefs().GetDefProvincias().GetDef(Record().uIdxIDDefThis);
    if (pDef == nullptr)
        return;
    // Neighbours are defined by definition index, while the rules work with state ids, hence the
    // translation. A neighbour that has no province in the state is left out.
    for (const CKeyedPoolList::SNode* pNodo = pDef->setProvAdyacentes.GetFirst(); pNodo != nullptr;
         pNodo = pNodo->m_pNext)
        if (const sProvincia* pVecina = m_Estado.GetDatosMapa().GetProvinciaPorIdxDef(pNodo->m_data))
            provincias.Insert(pVecina->uIDThis);
}

inline uint32_t CFakeProvincia::GetPlazasLibres(uint32_t /*uIDJugador*/) const
{
    const auto found = m_World.m_PlazasLibres.find(m_uID);
    // The default is 1, not 0, so a test can build in a province without preparing it first; set 0
    // to make it full. The answer is the same for all players.
    return found != m_World.m_PlazasLibres.end() ? found->second : 1;
}

/// Enemy groups: armies of players at war with the province's owner.
inline uint32_t CFakeProvincia::GetNumAgrupaciones(uint32_t uTipo, bool /*bFlag*/) const
{
    // Group type 3 is the one this world counts; all other types give 0.
    if (uTipo != 3)
        return 0;
    uint32_t uCuenta = 0;
    for (const SEjercito* p = m_Estado.FirstEjercito(); p != nullptr; p = m_Estado.NextEjercito(p))
        if (p->actProv.uIDProvincia == m_uID && m_World.IsEnGuerra(p->uIDJugador, GetIDJugadorImperio()))
            ++uCuenta;
    return uCuenta;
}

inline uint32_t CFakeProvincia::GetIDProvinciaCostera() const
{
    const auto found = m_World.m_Costas.find(m_uID);
    // Without an entry in m_Costas the answer is 0; the adjacency in the definitions is not used
    // to guess a coast.
    return found != m_World.m_Costas.end() ? found->second : 0;
}

/// The era the test set for the player, else the tier of its current level.
inline uint32_t CFakeJugador::GetRamaNivel() const
{
    const auto found = m_World.m_Eras.find(m_uIDJugador);
    // An era set by the test applies even if the player has no record, and a set value of 0 also
    // hides the level in the record.
    if (found != m_World.m_Eras.end())
        return found->second;
    const SJugador* pJugador = Record();
    return pJugador != nullptr ? svcDefArbolTecnologias::GetEra(pJugador->hNivelTecnologias) : 0;
}

inline uint32_t CFakeJugador::GetIDPais() const
{
    const SJugador* pJugador = Record();
    // The same answer as GetIDPaisInicial: countries gained later do not change it.
    return pJugador != nullptr ? pJugador->uIDPaisInicial : 0;
}

inline const CCapital* CFakeProvincia::GetCapital() const
{
    const sCapital* pCapital = m_Estado.GetDatosMapa().GetCapital(Record().uIDCapital);
    if (pCapital == nullptr)
        return nullptr;
    // One object per capital id, so repeated calls return the same pointer. Its definition index
    // is the one the record had at the first call.
    auto& pFake = m_World.m_Capitales[pCapital->uIDThis];
    if (pFake == nullptr)
        pFake = std::make_unique<CFakeCapital>(pCapital->uIdxIDDefThis);
    return pFake.get();
}

inline const CEdificio* CFakeProvincia::GetEdificio(uint32_t uIDEdificio) const
{
    // Refuses buildings that stand elsewhere. The world's GetEdificio answers for a building
    // anywhere, but shares this cache.
    if (!Record().setConstrucciones.Contains(uIDEdificio))
        return nullptr;
    auto& pFake = m_World.m_Edificios[uIDEdificio];
    if (pFake == nullptr)
        pFake = std::make_unique<CFakeEdificio>(m_World, uIDEdificio);
    return pFake.get();
}

inline void CFakeProvincia::GetEdificiosTerminadosJugador(uint32_t uIDJugador, CKeyedPoolList& set,
                                                          uint32_t uTipo, uint32_t uRama,
                                                          bool /*bFlag*/) const
{
    const CJugador* pJugador = m_World.GetJugador(uIDJugador);
    m_World.ForEdificios(
        m_uID,
        [&](const sConstruccion& edificio)
        {
            const sDefConstruccion* pDef =
                m_World.GetDefs().GetDefConstrucciones().GetDef(edificio.uIdxIDDefThis);
            // 0 means that no technology unlocks this building, and the check below then lets it
            // through.
            const uint32_t uTecnologia =
                m_World.GetDefs().GetDefTecnologias().FindTecnologiaPorConstruccion(edificio.uIdxIDDefThis);
            // All conditions must hold together. Type 3 and branch 4 act as wildcards: a call with
            // 3 and 4 filters by owner, completion and technology alone, while 1 and 4 keeps
            // buildings of type 1 from all branches. An unknown player passes for a building just
            // when it needs no technology.
            if (pDef != nullptr && edificio.uIDJugador == uIDJugador &&
                m_World.m_SinTerminar.count(edificio.uIDThis) == 0 && (uTipo == 3 || pDef->tipo == uTipo) &&
                (uRama == 4 || pDef->rama == uRama) &&
                (uTecnologia == 0 || (pJugador != nullptr && pJugador->HaInvestigadoTecnologia(uTecnologia))))
                set.Insert(edificio.uIdxIDDefThis);
        });
}

inline void CFakeProvincia::GetConstruccionesEnCurso(uint32_t uIDJugador, CKeyedPoolList& set) const
{
    // Gives definition indices from the production queue, which EmpezarConstruccion can fill;
    // buildings already created do not appear.
    for (const sProduccion& produccion : Record().construccionesConstruyendose)
        if (produccion.uIDJugador == uIDJugador)
            set.Insert(produccion.uIdxConstruible);
}

inline uint32_t CFakeProvincia::GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const
{
    uint32_t uEncontrado = 0;
    m_World.ForEdificios(m_uID,
                         [&](const sConstruccion& edificio)
                         {
                             const sDefConstruccion* pDef =
                                 m_World.GetDefs().GetDefConstrucciones().GetDef(edificio.uIdxIDDefThis);
                             // ForEdificios cannot be stopped, so testing uEncontrado for 0 keeps
                             // the first match. Player 0 accepts any owner. Completion is not
                             // examined, so an unfinished building can be the answer.
                             if (uEncontrado == 0 && pDef != nullptr && pDef->tipo == uTipo &&
                                 (uIDJugador == 0 || edificio.uIDJugador == uIDJugador))
                                 uEncontrado = edificio.uIDThis;
                         });
    return uEncontrado;
}

inline bool CFakeProvincia::TieneEdificio(uint32_t uIDJugador, const StrHandle& hID, bool bTerminado) const
{
    const auto supuestos = m_World.m_EdificiosSupuestos.find(m_uID);
    // An assumed key outweighs the rest: neither the player nor bTerminado is looked at. It must
    // match exactly, since assumed keys are not followed through the chain of required buildings.
    if (hID && supuestos != m_World.m_EdificiosSupuestos.end() && supuestos->second.count(hID.Text()) != 0)
        return true;
    const uint32_t uIdx = m_World.GetDefs().GetIdxDefsConverter().GetIdxFromID(hID, DEFCTX_CONSTRUCCIONES);
    bool bTiene = false;
    m_World.ForEdificios(m_uID,
                         [&](const sConstruccion& edificio)
                         {
                             bTiene = bTiene ||
                                      (uIdx != 0 && edificio.uIDJugador == uIDJugador &&
                                       (!bTerminado || m_World.m_SinTerminar.count(edificio.uIDThis) == 0) &&
                                       m_World.EnCadena(edificio.uIdxIDDefThis, uIdx));
                         });
    return bTiene;
}

inline uint32_t CFakeEdificio::GetIdxIDDef() const
{
    const sConstruccion* pConstruccion = m_World.GetEstado().GetDatosMapa().GetConstruccion(m_uID);
    // Building objects stay cached after a record has gone, so a missing record is an expected
    // case and gives 0.
    return pConstruccion != nullptr ? pConstruccion->uIdxIDDefThis : 0;
}

inline bool CFakeEdificio::IsUsable() const
{
    const sConstruccion* pConstruccion = m_World.GetEstado().GetDatosMapa().GetConstruccion(m_uID);
    return pConstruccion != nullptr && pConstruccion->bUsable;
}

inline uint32_t CFakeEdificio::GetIDProvincia() const
{
    const sProvincia* pProvincia = m_World.GetEstado().GetDatosMapa().GetProvinciaDeConstruccion(m_uID);
    return pProvincia != nullptr ? pProvincia->uIDThis : 0;
}

inline uint32_t CFakeEdificio::GetTipo() const
{
    return m_World.GetDefs().GetDefConstrucciones().GetTipo(GetIdxIDDef());
}

inline void CFakeEdificio::GetTecnologiasLinea(CKeyedPoolList& set) const
{
    const svcDefConstrucciones& construcciones = m_World.GetDefs().GetDefConstrucciones();
    uint32_t uIdx = GetIdxIDDef();
    // Follows the requirements down from this building. The step limit ends the walk even if
    // definitions require each other in a circle: with 10 definitions it makes at most 11 steps.
    for (uint32_t uPaso = 0; uIdx != 0 && uPaso <= construcciones.GetCount(); ++uPaso)
    {
        const uint32_t uTecnologia =
            m_World.GetDefs().GetDefTecnologias().FindTecnologiaPorConstruccion(uIdx);
        // The line ends at the first building that no technology unlocks, even if that one
        // requires further buildings that have technologies.
        if (uTecnologia == 0)
            return;
        set.Insert(uTecnologia);
        // An index of 0, for a building that requires nothing, ends the loop.
        uIdx = construcciones.GetIdxRequerida(uIdx);
    }
}

inline bool CFakeCampaignWorld::CumpleRequisitoEdificio(uint32_t uIDJugador, uint32_t uIDProvincia,
                                                        uint32_t uIdxConstruccion) const
{
    bool bCumple = false;
    ForEdificios(uIDProvincia,
                 [&](const sConstruccion& edificio)
                 {
                     // The same test as for records in TieneEdificio, but by index, with
                     // completion always required and without the keys assumed in
                     // m_EdificiosSupuestos. A single finished building of the player is enough.
                     bCumple = bCumple || (edificio.uIDJugador == uIDJugador &&
                                           m_SinTerminar.count(edificio.uIDThis) == 0 &&
                                           EnCadena(edificio.uIdxIDDefThis, uIdxConstruccion));
                 });
    return bCumple;
}

inline bool CFakeCampaignWorld::IsPaisGranPotencia(uint32_t uIDPais) const
{
    const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uIDPais);
    // Category 0 marks the great powers. The record is checked first, so an unknown country is not
    // taken for one.
    return pPais != nullptr && m_Defs.GetDefPaises().GetCategoriaPais(pPais->uIdxIDDefThis) == 0;
}

inline const CEdificio* CFakeCampaignWorld::GetEdificioPuertoPorIdx(uint32_t uIdxPuerto) const
{
    const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    for (const sProvincia* pProvincia = mapa.FirstProvincia(); pProvincia != nullptr;
         pProvincia = mapa.NextProvincia(pProvincia))
    {
        // A port is found by way of the province that records it, because the index passed in is
        // that of the port's definition and not a building id.
        const sPuerto* pPuerto = mapa.GetPuerto(pProvincia->uIDPuerto);
        if (pPuerto != nullptr && pPuerto->uIdxIDDefThis == uIdxPuerto)
        {
            const CProvincia* pVivo = GetProvincia(pProvincia->uIDThis);
            // The port's building is the first one of type 1 in that province, whoever owns it,
            // since player 0 accepts all owners. When there is none the id is 0, which the
            // province's GetEdificio looks for among its own buildings.
            return pVivo->GetEdificio(pVivo->GetIDEdificioDeTipo(1, 0));
        }
    }
    return nullptr;
}

inline uint32_t CFakeCampaignWorld::GetZonaInfluencia(uint32_t uIDPaisA, uint32_t uIDPaisB) const
{
    const sPais* pA = m_Estado.GetDatosMapa().GetPais(uIDPaisA);
    const sPais* pB = m_Estado.GetDatosMapa().GetPais(uIDPaisB);
    const sDefPais* pDef = pA != nullptr ? m_Defs.GetDefPaises().GetDef(pA->uIdxIDDefThis) : nullptr;
    // An unknown country falls into the outermost zone, 2, the same as one that is in neither set.
    if (pDef == nullptr || pB == nullptr)
        return 2;
    // The zone is read from the definition of the first country, so swapping the arguments can
    // change the result: if A has B in its second set the answer for (A, B) is 1, while (B, A)
    // depends on what B's definition says. The first set wins if a country is in both.
    if (pDef->setInfluencia1.Contains(pB->uIdxIDDefThis))
        return 0;
    return pDef->setInfluencia2.Contains(pB->uIdxIDDefThis) ? 1 : 2;
}

inline const CProvincia* CFakeCampaignWorld::GetProvinciaPorIdxDef(uint32_t uIdxProvincia) const
{
    const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvinciaPorIdxDef(uIdxProvincia);
    // Translates the index into the state's id and goes through GetProvincia, so the object is the
    // same one a lookup by id returns.
    return pProvincia != nullptr ? GetProvincia(pProvincia->uIDThis) : nullptr;
}

inline const CProvincia* CFakeCampaignWorld::GetProvinciaDeCapital(uint32_t uIDCapital) const
{
    // Expects the id of a capital in the state, unlike IsCapitalAlcanzable, which takes a
    // definition index.
    const sProvincia* pProvincia = m_Estado.GetDatosMapa().GetProvinciaDeCapital(uIDCapital);
    return pProvincia != nullptr ? GetProvincia(pProvincia->uIDThis) : nullptr;
}
