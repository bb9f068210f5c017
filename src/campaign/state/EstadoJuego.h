// CEstadoJuego: the campaign state service: every campaign record keyed by identifier (sides, players,
// armies, battalions, fleets, warships, merchant ships, heirs, quests), the relation matrix, the news, the
// message queue, the campaign map data and the battle scenario handed to a battle, with the operations that
// create the records and keep their cross-references consistent.
#pragma once

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/state/RecordList.h"
#include "campaign/state/records/NameRecords.h"
#include "campaign/state/records/QuestRecords.h"
#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class CKeyedPoolList;
class IDescTropaSource;
class svcDatosArranque;
class svcDefArbolTecnologias;
class svcDefBarcos;
class svcDefInstTropas;
class svcDefJugadores;
class svcDefQuests;
class svcDefTropas;
struct sDefJugador;
struct SPlugins;

class CEstadoJuego final : public svcEstadoJuego
{
public:
    /// The services the state reads; any may be null, and what needs it then does nothing.
    struct SServicios
    {
        CDatosMapaGestion::SServicios mapa;
        const svcDefJugadores* pDefJugadores = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefArbolTecnologias* pDefArbolTecnologias = nullptr;
        const svcDefInstTropas* pDefInstTropas = nullptr;
        const svcDefQuests* pDefQuests = nullptr;
        const IDescTropaSource* pDescTropas = nullptr;
        const svcDatosArranque* pDatosArranque = nullptr;
    };

    /// Values of m_ModoJuego.
    static constexpr uint32_t kModoVictoriaTotal = 1;
    static constexpr uint32_t kModoVictoriaPuntos = 2;
    static constexpr uint32_t kTurnosRestantesIniciales = 486;

    /// Whether the campaign map shows its control panels; not saved.
    struct TInfoStateUIGestion
    {
        bool bShowCtrls = true;
    };
    /// What the end of a turn leaves to settle.
    struct TEndTurnsReport
    {
        std::list<TInfoConflicto> provConflictoStack;
    };

    /// The services found from the proc being built; attaches itself under its own type and the abstract
    /// one.
    CEstadoJuego();
    explicit CEstadoJuego(const SServicios& servicios);
    CEstadoJuego(const CEstadoJuego&) = delete;
    CEstadoJuego& operator=(const CEstadoJuego&) = delete;
    ~CEstadoJuego() override;

    /// Empties every record list, the map data, the scenario, the conflict and result queues and the
    /// diplomatic snapshots, resets the relation cells in place; the game mode and the turns left stay.
    void Reset();

    const SServicios& GetServicios() const { return m_Servicios; }
    CDatosMapaGestion& GetDatosMapa() { return m_DatosMapaGestion; }
    const CDatosMapaGestion& GetDatosMapa() const { return m_DatosMapaGestion; }
    const CDatosMapaGestion* GetDatosMapaGestion() const override { return &m_DatosMapaGestion; }
    CDatosIAGestion* GetDatosIAGestion() override { return &m_DatosIAGestion; }

    // Lookups by identifier: null for an identifier the list does not hold.

    const SBando* GetBando(uint32_t uIDBando) const override { return m_ListaBandos.Get(uIDBando); }
    SBando* GetBando(uint32_t uIDBando) { return m_ListaBandos.Get(uIDBando); }
    const SJugador* GetJugador(uint32_t uIDJugador) const override
    {
        return m_ListaJugadores.Get(uIDJugador);
    }
    SJugador* GetJugador(uint32_t uIDJugador) { return m_ListaJugadores.Get(uIDJugador); }
    const SEjercito* GetEjercito(uint32_t uIDEjercito) const override { return m_Ejercitos.Get(uIDEjercito); }
    SEjercito* GetEjercito(uint32_t uIDEjercito) { return m_Ejercitos.Get(uIDEjercito); }
    const SBatallon* GetBatallon(uint32_t uIDBatallon) const override
    {
        return m_Batallones.Get(uIDBatallon);
    }
    SBatallon* GetBatallon(uint32_t uIDBatallon) { return m_Batallones.Get(uIDBatallon); }
    const TFlota* GetFlota(uint32_t uIDFlota) const override { return m_Flotas.Get(uIDFlota); }
    TFlota* GetFlota(uint32_t uIDFlota) { return m_Flotas.Get(uIDFlota); }
    const TBarco* GetBarco(uint32_t uIDBarco) const override { return m_Barcos.Get(uIDBarco); }
    TBarco* GetBarco(uint32_t uIDBarco) override { return m_Barcos.Get(uIDBarco); }
    TBarcoComercial* GetBarcoComercial(uint32_t uIDBarco) const
    {
        return const_cast<TBarcoComercial*>(m_BarcosComerciales.Get(uIDBarco));
    }
    THeredero* GetHeredero(uint32_t uIDHeredero) const
    {
        return const_cast<THeredero*>(m_Herederos.Get(uIDHeredero));
    }
    TInfoQuest* GetQuest(uint32_t uIDQuest) const { return const_cast<TInfoQuest*>(m_Quest.Get(uIDQuest)); }
    /// The first player's relation towards the second; null when either player is unknown or its
    /// definition index lies outside the matrix.
    TCeldaRelacion* GetCeldaRelacion(uint32_t uIDJugador, uint32_t uIDOtro) const;
    /// The queued message at that position; null past the end.
    const TMensajeDiplomatico* GetMensajeCola(uint32_t uIndex) const
    {
        return uIndex < m_vColaMensajes.size() ? &m_vColaMensajes[uIndex] : nullptr;
    }

    // Iteration in insertion order.

    SJugador* FirstJugador() const { return m_ListaJugadores.First(); }
    SJugador* NextJugador(const SJugador* p) const { return m_ListaJugadores.Next(p); }
    SEjercito* FirstEjercito() const { return m_Ejercitos.First(); }
    SEjercito* NextEjercito(const SEjercito* p) const { return m_Ejercitos.Next(p); }
    SBatallon* FirstBatallon() const { return m_Batallones.First(); }
    SBatallon* NextBatallon(const SBatallon* p) const { return m_Batallones.Next(p); }
    TFlota* FirstFlota() const { return m_Flotas.First(); }
    TFlota* NextFlota(const TFlota* p) const { return m_Flotas.Next(p); }
    TBarco* FirstBarco() const { return m_Barcos.First(); }
    TBarco* NextBarco(const TBarco* p) const { return m_Barcos.Next(p); }
    TBarcoComercial* FirstBarcoComercial() const { return m_BarcosComerciales.First(); }
    TBarcoComercial* NextBarcoComercial(const TBarcoComercial* p) const { return m_BarcosComerciales.Next(p); }
    TInfoQuest* FirstQuest() const { return m_Quest.First(); }
    TInfoQuest* NextQuest(const TInfoQuest* p) const { return m_Quest.Next(p); }
    THeredero* FirstHeredero() const { return m_Herederos.First(); }
    THeredero* NextHeredero(const THeredero* p) const { return m_Herederos.Next(p); }
    SBando* FirstBando() const { return m_ListaBandos.First(); }
    SBando* NextBando(const SBando* p) const { return m_ListaBandos.Next(p); }
    uint32_t GetNumJugadores() const { return m_ListaJugadores.GetCount(); }
    uint32_t GetNumBandos() const { return m_ListaBandos.GetCount(); }

    // Players and ownership.

    SJugador* GetJugadorPorIdxDef(uint32_t uIdxDef) const;
    /// The first player of the definition with that identifier ("JUG_FRANCIA").
    SJugador* GetJugadorPorDef(const StrHandle& hIDDef) const;
    SJugador* GetJugadorPorPaisInicial(uint32_t uIDPais) const;
    /// The first player whose countries or invaded empires hold the country.
    SJugador* GetJugadorDePais(uint32_t uIDPais) const;
    SJugador* FindJugadorDePais(uint32_t uIDPais) const override { return GetJugadorDePais(uIDPais); }
    /// The player of the province's current country.
    SJugador* GetJugadorDeProvincia(uint32_t uIDProvincia) const;
    /// The first player of kind "JUGADOR_LOCAL_HUMANO", whatever the scenario.
    SJugador* FindJugadorLocalHumano() const;
    uint32_t GetJugadorLocalHumano() const override;
    /// 1 "JUGADOR_LOCAL_HUMANO", 2 "JUGADOR_LOCAL_ORDENADOR", 3 "JUGADOR_RED", 0 any other kind.
    static uint8_t GetTipoJugador(const StrHandle& hTipo) { return GetTipoControlJugador(hTipo); }
    StrHandle GetIDDefJugador(uint32_t uIDJugador) const override;
    const SJugador* GetJugadorDeBatallon(uint32_t uIDBatallon) const override;
    const SBando* GetBandoDeBatallon(uint32_t uIDBatallon) const override;
    /// The keys of the battalion's troop and country definitions ("INFANTERIA", "AUSTRIA"), by which the
    /// battle finds its definitions; empty for an unknown battalion.
    std::string GetClaveDefBatallon(uint32_t uIDBatallon) const override;
    std::string GetClavePaisBatallon(uint32_t uIDBatallon) const override;
    const SBando* GetBandoDeBarco(uint32_t uIDBarco) const override;
    /// The player one of whose armies holds the battalion, else the owner of the country of the land
    /// province whose garrison holds it.
    SJugador* GetPropietarioBatallon(uint32_t uIDBatallon) const;
    /// In an army, its owner's starting country; else the current country of the province garrisoned.
    sPais* GetPaisDeBatallon(uint32_t uIDBatallon) const;
    uint32_t GetBatallonIdxDef(uint32_t uIDBatallon) const;
    uint32_t GetBatallonIdxDefPais(uint32_t uIDBatallon) const;
    StrHandle GetIDDefBatallon(uint32_t uIDBatallon) const;
    StrHandle GetIDDefPaisBatallon(uint32_t uIDBatallon) const;
    SJugador* GetJugadorDeFlota(uint32_t uIDFlota) const;
    SJugador* GetJugadorDeBarco(uint32_t uIDBarco) const;
    /// The ship owner's starting country.
    sPais* GetPaisDeBarco(uint32_t uIDBarco) const;
    /// The definition index of the warship, else of the merchant ship, with that identifier; 0 when none.
    uint32_t GetBarcoIdxDef(uint32_t uIDBarco) const override;
    /// The first warship carrying the army; 0 when none.
    uint32_t GetBarcoDeEjercito(uint32_t uIDEjercito) const;
    /// The army holds fewer battalions than its commander's uMaxTropas.
    bool EjercitoTieneHueco(uint32_t uIDEjercito) const;
    /// Adds one to uBatallones and the battalion's soldiers to uUnidades for each battalion of the set.
    void ContarEfectivos(const CIdSet& setBatallones, uint32_t& uBatallones, uint32_t& uUnidades) const;
    /// "LTEXT_" and the commander's troop identifier, localised, a blank and the army's name; none for an
    /// unknown army.
    StrHandle GetNombreEjercito(uint32_t uIDEjercito) const;

    // The battle scenario.

    const sEscenarioBatalla* GetEscenarioBatalla() const override { return &m_EscenarioBatalla; }
    /// Clears the scenario and sets it from the conflict: sides marked, groups expanded into units, the
    /// garrison joined to the defenders, the start records of armies and ships.
    void SetEscenarioBatalla(const TInfoConflicto& conflicto) override;
    void LimpiarEscenarioBatalla();
    bool EsJugadorAtacante(uint32_t uIDJugador) const override;
    StrHandle GetEscenarioProvinciaBatalla() const override;
    StrHandle GetIDDefProvinciaBatalla() const override;
    /// The result when the province is 0 or the conflict's; else 0.
    uint32_t GetResultadoBatalla(uint32_t uIDProvincia) const;
    void SetResultadoBatalla(uint32_t uResultado) override
    {
        m_EscenarioBatalla.resultadoBatalla = uResultado;
    }
    void SetPlayerWin(bool bPlayerWin) override { m_EscenarioBatalla.bPlayerWin = bPlayerWin; }
    /// The local human participant plays at difficulty 0; then the result is set.
    void SetResultadoBatallaJugador(uint32_t uResultado);
    /// The starting country of the first attacker or defender; 0 when none.
    uint32_t GetPaisJugAtacante() const;
    uint32_t GetPaisJugDefensor() const;
    /// The name of that country's definition; none when unknown.
    StrHandle GetDefPaisJugAtacante() const;
    StrHandle GetDefPaisJugDefensor() const;
    /// The members of the army (kind 0) or fleet (kind 1) that neither side's destroyed set holds.
    uint32_t ContarEfectivosVivos(uint32_t uIDAgrupacion, uint32_t uTipo) const;
    /// The first conflict waiting to be settled; null when none.
    TInfoConflicto* GetPrimerConflictoPendiente()
    {
        auto& pila = m_EndTurnsReport.provConflictoStack;
        return pila.empty() ? nullptr : &pila.front();
    }
    TEndTurnsReport m_EndTurnsReport;
    /// Every player's side gets the kind.
    void SetTipoBandoJugadores(uint32_t uTipo, const CIdSet& setJugadores);
    bool IsEfecAtacante(uint32_t uIDEfectivo) const override;
    void MarkEfectivoDestruido(uint32_t uIDEfectivo) override;
    void MarkAgrupacionDestruida(uint32_t uIDAgrupacion) override;
    void SetEfectivoDanado(uint32_t uIDEfectivo, uint32_t uPerdidas, bool bAtacante) override;
    void GetBarcosAtacantes(CKeyedPoolList& setBarcos) const override;
    void GetBarcosDefensores(CKeyedPoolList& setBarcos) const override;

    // The conflict queue, the battle states of units and the result queue.

    /// Conflicts in provinces without a capital go first, the latest first; those in capital provinces
    /// after them, the latest first too.
    void PushConflicto(const TInfoConflicto& conflicto);
    /// The front conflict copied out and dequeued; with none queued the argument is left as it was.
    TInfoConflicto& PopConflicto(TInfoConflicto& out);
    uint32_t GetNumConflictos() const
    {
        return static_cast<uint32_t>(m_EndTurnsReport.provConflictoStack.size());
    }
    /// Non-zero flags replace the unit's entry or append one; 0 erases it.
    void SetEfectivoBatallaState(uint32_t uIDEfectivo, uint32_t uStateFlags) override;
    /// The units of the player's side of the conflict whose battle state shares a bit with the mask, in
    /// the order of the conflict's battle states.
    void GetEfectivosConEstado(CIdSet& out, const TInfoConflicto& conflicto, uint32_t uIDJugador,
                               uint32_t uMask) const;
    /// The scenario's conflict and outcome join the back of the result queue.
    void PushResultadoBatalla();
    /// The front result (province 0) or the first of the province, copied out, dequeued and purged of
    /// groups that are gone; its outcome, or 0 when none matches and out is left as it was.
    uint32_t PopResultadoBatalla(TInfoResultadoBatalla& out, uint32_t uIDProvincia);
    uint32_t GetNumResultadosBatalla() const { return static_cast<uint32_t>(m_ResultBatallaStack.size()); }

    // Military units.

    /// A battalion of the troop definition for the player, in no army and no province; null when the
    /// definition is unknown or no identifier is free.
    SBatallon* AddBatallon(uint32_t uIdxDef, uint32_t uIDJugador, uint32_t uIdxPaisOrigen);
    /// The same, standing in the province; its identifier, or 0.
    uint32_t AddBatallonEnProvincia(uint32_t uIdxDef, uint32_t uIDProvincia, uint32_t uIDJugador);
    /// False for an unknown army or battalion, a commander, or with the check a full army or one without
    /// a commander.
    bool AddBatallonAEjercito(uint32_t uIDEjercito, uint32_t uIDBatallon, bool bCheckLimite);
    /// The battalion leaves the army for the land units of the army's province; false when the army does
    /// not hold it.
    bool QuitarBatallonDeEjercito(uint32_t uIDEjercito, uint32_t uIDBatallon);
    /// The battalion's soldiers become the capturer's prisoners of its owner and the battalion is gone;
    /// the number of soldiers, 0 for an unknown battalion.
    uint32_t CapturarBatallon(uint32_t uIDJugador, uint32_t uIDBatallon);
    /// The battalion leaves its army or its province; unless kept, its record goes too.
    void RetirarBatallon(uint32_t uIDBatallon, bool bMantener);
    /// An army led by the commander in the province; its identifier, or 0.
    uint32_t AddEjercito(uint32_t uIDJugador, const StrHandle& hName, uint32_t uIDMando,
                         uint32_t uIDProvincia);
    void AddEjercitoAJugador(uint32_t uIDJugador, uint32_t uIDEjercito);
    /// The army goes; its commander and battalions stay in its province when kept, else go with it.
    void RemoveEjercito(uint32_t uIDEjercito, bool bMantenerBatallones);
    /// A warship of the definition for the player among the sea province's units; its identifier, or 0.
    uint32_t AddBarco(uint32_t uIDJugador, uint32_t uIdxDef, uint32_t uIDProvincia);
    /// A fleet holding the warship in the province; its identifier, or 0.
    uint32_t AddFlota(uint32_t uIDJugador, uint32_t uIDBarco, const StrHandle& hNombre,
                      uint32_t uIDProvincia);
    /// False when the fleet is unknown or full.
    bool AddBarcoAFlota(uint32_t uIDFlota, uint32_t uIDBarco);
    /// A new warship of the definition in the fleet; 0 when the fleet is unknown or full.
    uint32_t AddBarcoEnFlota(uint32_t uIDFlota, uint32_t uIdxDef);
    /// The warship leaves the fleet for the sea units of the fleet's province; an emptied fleet goes when
    /// asked. False when the fleet does not hold it.
    bool QuitarBarcoDeFlota(uint32_t uIDFlota, uint32_t uIDBarco, bool bBorrarVacia);
    /// The fleet goes; its warships stay in its province when kept, else go with it.
    void RemoveFlota(uint32_t uIDFlota, bool bMantenerBarcos);
    void RemoveBarco(uint32_t uIDBarco);
    /// A merchant ship of the definition for the player in the sea province; its identifier, or 0.
    uint32_t AddBarcoComercial(uint32_t uIDJugador, uint32_t uIdxDef, uint32_t uIDProvincia);
    /// The merchant ship leaves the province holding it, if any, and its record goes.
    void BorrarBarcoComercial(uint32_t uIDBarco);
    /// The armies and fleets of the player's definition; an entry naming a province, troop, ship or
    /// instance that does not exist is skipped with one log line.
    bool CrearEjercitosIniciales(uint32_t uIDJugador);
    bool CrearFlotasIniciales(uint32_t uIDJugador);
    /// The battalion leaves its army: a commander leaves the army without one.
    void SacarBatallonDeEjercito(uint32_t uIDBatallon);
    /// Names the battalion after its definition and the player's count of them.
    void NombrarBatallon(uint32_t uIdxDef, uint32_t uIDJugador, SBatallon& batallon);
    void NombrarBarco(uint32_t uIdxDef, uint32_t uIDJugador, TBarco& barco);

    // Players and sides.

    /// A player of the definition and kind with its starting country, provinces and buildings; its
    /// identifier, or 0 when the definition is unknown or its identifier is taken.
    uint32_t AddJugador(uint32_t uIdxDef, const StrHandle& hTipo);
    /// A side named so; its identifier, or 0 when the name is none or taken.
    uint32_t AddBando(const StrHandle& hNombre);
    void AddJugadorABando(uint32_t uIDBando, uint32_t uIDJugador);
    /// The provinces of the player's country definition start as the player's starting country's.
    bool AsignarProvinciasIniciales(const SJugador& jugador, const sDefJugador& def);
    /// An heir of the player's house, offered to it; its identifier, or 0.
    uint32_t AddHeredero(const StrHandle& hNombre, uint32_t uIDJugador, int32_t sexo);
    /// One quest state per quest definition, in definition order.
    bool InitQuests();
    /// The notice joins the player's list after every notice of its priority or higher.
    void AddNotificacion(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t prioridad,
                         const StrHandle& hText, int32_t tipo, int32_t tipoMsgBox,
                         const std::vector<StrHandle>& hStrParams, const std::vector<uint32_t>& params,
                         const SPictureParams* pIconParams);
    /// Every notice of the kind whose numbers equal the given ones goes.
    void RemoveNotificaciones(uint32_t uIDJugador, int32_t tipo, const std::vector<uint32_t>& params);
    /// The player's first notice taken out; false when none.
    bool PopNotificacion(uint32_t uIDJugador, sNotificacion& out);
    /// The provinces of the player's countries and invaded empires, less those lost.
    void GetProvinciasDeJugador(uint32_t uIDJugador, CIdSet& out) const;
    /// For kind 1, the countries of the definition indexes join the set.
    void GetPaisesPorIdxDef(uint32_t uTipo, const CIdSet& setIdx, CIdSet& out) const;

    // Relations, news, declarations and turns.

    /// Rows of cells owned by the rows, addressed by definition index - 1.
    using TMatrizRelaciones = std::vector<std::vector<std::unique_ptr<TCeldaRelacion>>>;
    /// A square matrix of new cells, one row and column per definition index up to the largest a player
    /// holds: the number of players when they are definitions 1..n.
    void InitRelaciones();
    uint32_t GetNumFilasRelaciones() const { return static_cast<uint32_t>(m_Relaciones.size()); }
    void SetGradoHostilidad(uint32_t uIDJugador, uint32_t uIDOtro, float fGrado);
    void SetEstadoDiplomatico(uint32_t uIDJugador, uint32_t uIDOtro, uint32_t uEstado);
    std::vector<std::unique_ptr<TNoticiaTurnos>>& GetNoticiasTurnos() { return m_NoticiasTurnos; }
    /// The notice leaves the news and is deleted; nothing when the news do not hold it.
    void BorrarNoticia(const TNoticiaTurnos* pNoticia);
    const TNoticiaTurnos* GetNoticiaTurnos(uint32_t uIDJugador, uint32_t uParam1,
                                           uint32_t uParam2) const override;
    std::vector<TMensajeDiplomatico>& GetColaMensajes() { return m_vColaMensajes; }
    std::vector<TInfoProteccionMutua>& GetProteccionesMutuas() { return m_InfoProteccionMutua; }
    TInfoDeclaracionesGuerra& GetDeclaracionesGuerra() { return m_InfoDeclaracionesGuerra; }
    /// The player is no longer declared upon; with nobody left, neither is there a first declarer.
    void QuitarMarcaDiplomatica(uint32_t uIDJugador);

    // Diplomatic operations: copies and snapshots of the matrix, pacts, held-back declarations, messages.

    /// The destination becomes a matrix of the live size copying the source's states, hostilities, turn
    /// counters and common enemies; attacked enemies stay empty. Cells the source lacks come new.
    void CopiarRelaciones(TMatrizRelaciones& destino, const TMatrizRelaciones& origen) const;
    /// A snapshot of the matrix and the pacts; true when it is the first on the stack.
    bool PushEstadoDiplomatico();
    /// The last snapshot restored, its cells new ones, and dropped; true when the stack is then empty.
    bool PopEstadoDiplomatico();
    uint32_t GetNumEstadosDiplomaticos() const
    {
        return static_cast<uint32_t>(m_PilaEstadosDiplomaticos.size());
    }
    /// The other players, in list order, towards whom the player's cell holds the state.
    void GetJugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado, CIdSet& out) const;
    void GetListaJugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado, std::vector<uint32_t>& out) const;
    void AddProteccionMutua(const TInfoProteccionMutua& pacto) { m_InfoProteccionMutua.push_back(pacto); }
    /// The first pact the player founded or joined goes; later ones stay.
    void RemoveProteccionMutua(uint32_t uIDJugador);
    /// The first declarer stays; the target joins the pending set once.
    void AddDeclaracionGuerraPendiente(uint32_t uIDDeclarante, uint32_t uIDObjetivo);
    /// The first queued message belonging to the player (its sender's for contexts 1 and 2, else its
    /// receiver's) taken out; false, with tipo -1, when none.
    bool PopMensajeDiplomatico(uint32_t uIDJugador, TMensajeDiplomatico& out);
    /// While playing for points, one turn fewer; once none is left, total victory.
    void AvanzarTurnosRestantes();
    /// Every twelfth turn of the count, its start and end excepted.
    bool EsAvisoTurnosRestantes() const;

    uint32_t m_ModoJuego = kModoVictoriaTotal;
    uint32_t m_uTurnoRestantes = kTurnosRestantesIniciales;
    uint32_t m_dwCheats = 0;
    uint32_t m_dwInfoLog = 0;
    TInfoStateUIGestion m_InfoStateUIGestion;
    TInfoGestorAutoSave m_InfoGestorAutoSave;
    /// The players' rankings as the world last computed them, each list's (key, player) pairs in its order:
    /// the rest of a turn reads those of its start, and a loaded game goes on with the saved ones.
    struct TRankingTurno
    {
        bool bValido = false;
        std::vector<std::pair<uint32_t, uint32_t>> banderas;
        std::vector<std::pair<uint32_t, uint32_t>> valorMilitar;
        std::vector<std::pair<uint32_t, uint32_t>> riqueza;
        std::vector<std::pair<uint32_t, uint32_t>> puntuaciones;
    };
    TRankingTurno m_RankingTurno;
    uint32_t GetCheats() const override { return m_dwCheats; }
    uint32_t GetActTurn() const override { return m_DatosMapaGestion.m_uActTurn; }
    void SetCheats(uint32_t dwCheats) override { m_dwCheats = dwCheats; }
    bool GetShowCtrls() const override { return m_InfoStateUIGestion.bShowCtrls; }
    void SetShowCtrls(bool bShow) override { m_InfoStateUIGestion.bShowCtrls = bShow; }

private:
    /// The key text of a definition index of the context; empty when unknown.
    std::string ClaveDeIndice(uint32_t uIdx, int32_t iContexto) const;
    const sDefJugador* DefDeJugador(uint32_t uIDJugador) const;
    /// The battalion leaves its army, else the land province whose units hold it.
    void SacarBatallonDeSuSitio(uint32_t uIDBatallon);
    /// The province whose merchant ships hold the ship; null when none.
    sProvincia* GetProvinciaDeBarcoComercial(uint32_t uIDBarco) const;
    /// The starting country of a participant of the conflict; 0 when none.
    uint32_t PaisDeJugador(uint32_t uIDJugador) const;
    StrHandle NombreDefPais(uint32_t uIDPais) const;
    /// The province holding the capital of that definition index; null for 0 or an unknown one.
    const sProvincia* ProvinciaDeCapital(uint32_t uIdxCapital) const;
    /// A warship of the definition for the player, in no fleet and no province.
    TBarco* NewBarco(uint32_t uIDJugador, uint32_t uIdxDef);
    void AddInfoEjercito(uint32_t uIDEjercito, std::vector<TInfoInicialEjercitoConflicto>& out) const;
    void AddInfoBarcos(const CIdSet& setFlotas, std::vector<TInfoInicialBarcoConflicto>& out) const;
    /// Rows and columns of the matrix: the largest definition index of a player.
    uint32_t GetDimensionRelaciones() const;

    /// A diplomatic snapshot; not saved.
    struct TEstadoDiplomatico
    {
        TMatrizRelaciones relaciones;
        std::vector<TInfoProteccionMutua> protecciones;
    };

    SServicios m_Servicios;
    StrHandle m_hJugadorLocal{"Jugador Local"}; ///< held: its value is the local player's identifier
    CDatosMapaGestion m_DatosMapaGestion;
    CRecordList<SBando> m_ListaBandos{&SBando::uIDBando};
    CRecordList<SJugador> m_ListaJugadores{&SJugador::uIDJugador};
    CRecordList<SEjercito> m_Ejercitos{&SEjercito::uIDEjercito};
    CRecordList<SBatallon> m_Batallones{&SBatallon::uIDBatallon};
    CRecordList<TFlota> m_Flotas{&TFlota::uIDFlota};
    CRecordList<TBarco> m_Barcos{&TBarco::uIDBarco};
    CRecordList<TBarcoComercial> m_BarcosComerciales{&TBarcoComercial::uIDBarco};
    CRecordList<THeredero> m_Herederos{&THeredero::uIDThis};
    TMatrizRelaciones m_Relaciones;
    std::vector<TInfoProteccionMutua> m_InfoProteccionMutua;
    std::vector<std::unique_ptr<TNoticiaTurnos>> m_NoticiasTurnos;
    CRecordList<TInfoQuest> m_Quest{&TInfoQuest::uIDThis};
    sEscenarioBatalla m_EscenarioBatalla;
    std::vector<TMensajeDiplomatico> m_vColaMensajes;
    TInfoDeclaracionesGuerra m_InfoDeclaracionesGuerra;
    std::list<TInfoResultadoBatalla> m_ResultBatallaStack;
    std::vector<TEstadoDiplomatico> m_PilaEstadosDiplomaticos;

public:
    uint32_t m_uIdxActMusic = 0; ///< the campaign track playing, kept over battles and saves
    /// The computer players' memory.
    CDatosIAGestion m_DatosIAGestion;

    /// Exchanges every saved record with the other state's, the map data's too: a load read into a fresh
    /// state takes effect in one step once it is checked. The services, the scenario, the queues and the
    /// diplomatic snapshots stay.
    void IntercambiarRegistros(CEstadoJuego& otro);
    /// The state's parts the save writer and reader reach directly.
    CRecordList<SJugador>& GetListaJugadores() { return m_ListaJugadores; }
    CRecordList<SBando>& GetListaBandos() { return m_ListaBandos; }
    CRecordList<SEjercito>& GetListaEjercitos() { return m_Ejercitos; }
    CRecordList<SBatallon>& GetListaBatallones() { return m_Batallones; }
    CRecordList<TFlota>& GetListaFlotas() { return m_Flotas; }
    CRecordList<TBarco>& GetListaBarcos() { return m_Barcos; }
    CRecordList<TBarcoComercial>& GetListaBarcosComerciales() { return m_BarcosComerciales; }
    CRecordList<THeredero>& GetListaHerederos() { return m_Herederos; }
    CRecordList<TInfoQuest>& GetListaQuests() { return m_Quest; }
    TMatrizRelaciones& GetRelaciones() { return m_Relaciones; }
    const TMatrizRelaciones& GetRelaciones() const { return m_Relaciones; }
    const std::vector<TInfoProteccionMutua>& GetProteccionesMutuas() const { return m_InfoProteccionMutua; }
    const std::vector<std::unique_ptr<TNoticiaTurnos>>& GetNoticiasTurnos() const { return m_NoticiasTurnos; }
    const std::vector<TMensajeDiplomatico>& GetColaMensajes() const { return m_vColaMensajes; }
    const TInfoDeclaracionesGuerra& GetDeclaracionesGuerra() const { return m_InfoDeclaracionesGuerra; }
};

/// Makes the game-mode base proc hold the campaign state, built with it and emptied when it stops.
void RegisterEstadoJuego(SPlugins& plugins);
