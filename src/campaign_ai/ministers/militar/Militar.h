// CAIGestion_Militar: the military minister of an AI president. Once per turn it rebuilds its picture of the
// map (influence graph, relations, situation), plans its units' actions and hands them to the president;
// between turns it answers what-ifs (a war, a protection, a building) and values orders.
#pragma once

#include "app/services/TreeAttachment.h"
#include "campaign/rules/ReglasRecords.h"
#include "campaign/state/PresenciaMilitar.h"
#include "campaign_ai/Action.h"
#include "campaign_ai/Minister.h"
#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/graph/InfluenceGraph.h"
#include "campaign_ai/graph/MilitarRelaciones.h"
#include "campaign_ai/reports/MilitarReport.h"
#include "campaign_ai/situacion/EvaluadorSituacionMilitar.h"
#include "campaign_ai/situacion/ListaSituacionMilitar.h"
#include "core/sb/ScriptBlockManager.h"

#include <deque>
#include <set>
#include <string>
#include <vector>

class CEvaluadorConflictos;
class CEvaluadorReglas;
class IAIGestionControl;
class svcDefBarcos;
class svcDefConstrucciones;
class svcDefTecnologias;
class svcDefTropas;
class svcGeneradorTropas;
class svcGestorDiplomacia;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
class svcPosicionesMapa;
struct TInfoConflicto;
struct TInfoResultadoBatalla;
struct TMensajeDiplomatico;

class CAIGestion_Militar final : public CAIGestion_Minister
{
public:
    /// Finds the campaign services of the proc being built and attaches its components beside them.
    CAIGestion_Militar();
    ~CAIGestion_Militar() override;

    int32_t GetTipoMinistro() const override { return MINISTER_MILITAR; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_MilitarReport& GetReportData() { return m_Report; }

    /// The definitions (GRAPH_PATH and the configuration block), the graph, the first situation and the
    /// report; false, leaving the minister unusable, when any is missing or refuses.
    bool Init(IAIGestion_President* pPresident, const StrHandle& hFichero, uint32_t uIDJugador);
    void Shutdown() override;
    /// The turn sequence; true when a new turn was planned.
    bool CheckNewTurn() override;
    float EvaluatePreference(const TAIGestionOrder& orden) override;
    /// Every order may be carried out as far as this minister is concerned.
    void EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden) override;
    void GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden) override;
    /// Refreshes the picture the report is computed from, then the report.
    void UpdateReport(bool bCompleto) override;
    /// The orders go; relations, graph and situation are read again from the campaign.
    void ClearOrders() override;

    /// Rebuilds the relations snapshot from every ordered pair of the campaign's players; empty without the
    /// players or relations service.
    void ActualizarRelaciones();
    /// The relations rebuild and the graph's unit records, without the buckets.
    void RefrescarGrafo();
    /// Of the land nodes at one hop from the player in its scope and those outside it, the share of the
    /// former; 1.0 when there is neither.
    float GetProporcionFrontera();

    // What-ifs: the diplomatic state and the graph are as before when they return.

    bool EsObjetivoValido(uint32_t uIDJugador) const;
    float EvaluarGuerra(uint32_t uA, const std::set<uint32_t>& S);
    float EvaluarProteccionMutua(uint32_t uA, const std::set<uint32_t>& S);
    float EvaluarGuerraConAliados(uint32_t uA, const std::set<uint32_t>& S);
    /// S with every mutual-protection partner added: partners above the member visited are visited in
    /// turn, those below only added.
    std::set<uint32_t> CierreAliados(const std::set<uint32_t>& S) const;
    /// The relative gain of the own situation from a building (index, 0 for none) in the province and/or a
    /// technology (index, 0 for none).
    float EvaluarConstruccion(uint32_t uIdxEdificio, uint32_t uIdxTecnologia, uint32_t uIDProvincia);

    /// The military value of a building in the province (the country's capital province when 0), by the
    /// improvement flags of the technology that enables it.
    float ValorarEdificio(uint32_t uIdxEdificio, uint32_t uIDPais, uint32_t uIDProvincia);

    /// The gain of the own situation once the messages are applied; -1.0 for a war that weakens no foreign
    /// province of the situation.
    float ValorarMensajes(const std::vector<TMensajeDiplomatico>& mensajes);
    /// -1.0 vetoes claiming the quest: an attack bonus with no enemy, less food for troops whose food is
    /// no worry, or conversions of troops the player does not have; otherwise 0.0.
    float ValorarCobroQuest(uint32_t uIDQuest);
    /// The mean of the quest reward's military gains: its buildings' improvements, half weighted, and the
    /// sympathy it brings.
    float GetQuestPreference(uint32_t uIDQuest) override;

    /// The military minister of player x's AI president (this one for its own player); null for a player
    /// without one.
    CAIGestion_Militar* MinistroDe(uint32_t uX);

    const CAIGestion_MilitarRelaciones& GetRelaciones() const { return m_svcMilitarRelaciones; }
    svcAIGestion_DatosConfiguracion& GetDatosConfiguracion() { return m_svcAIGestion_DatosConfiguracion; }
    CAIGestion_InfluenceGraph& GetGrafo() { return m_InfluenceGraph; }
    CAIGestion_EvaluadorSituacionMilitar& GetEvaluador() { return m_Evaluador; }
    CAIGestion_ListaSituacionMilitar& GetSituacionActual() { return m_SituacionActual; }
    const std::string& GetGraphPath() const { return m_GraphPath; }
    bool IsImperial() const { return m_imperial; }
    /// Queues a planned action; the turn hands them to the president oldest first.
    void AddAccionPendiente(const TAIGestionAction& accion) { m_AccionesPendientes.push_back(accion); }
    size_t GetNumAccionesPendientes() const { return m_AccionesPendientes.size(); }
    const std::deque<TAIGestionAction>& GetAccionesPendientes() const { return m_AccionesPendientes; }

    // The turn's planning of attacks and moves: a hill climb over single actions on the graph.

    /// What the planning did since it was built: passes, candidates tested and accepted, situation
    /// evaluations, and the attacks tried with the odds they asked.
    struct SContadores
    {
        uint64_t uPases = 0;
        uint64_t uPruebas = 0;
        uint64_t uAceptados = 0;
        uint64_t uEvaluaciones = 0;
        uint64_t uAtaques = 0;    ///< attacks tried
        uint64_t uOddsAtaque = 0; ///< odds asked while gathering the attacking armies
    };
    const SContadores& GetContadores() const { return m_Contadores; }

    /// The accepted situation evaluated in every aspect and copied into the working one, as the turn does
    /// before it plans.
    void EvaluarSituaciones();
    /// Passes until one finds nothing that improves the accepted situation.
    void PlanificarAcciones();
    /// One pass: every candidate tried and undone, the best one written into the single action of out.
    bool BuscarMejorAccion(std::vector<TAIGestionAction>& out);
    /// Queues the action and carries it out on the graph, so that later decisions see it.
    void AplicarAccion(const TAIGestionAction& accion);
    bool EsNodoAtacable(uint32_t uNodo) const;
    /// The battalions the player could send to player x, least valuable first: those whose absence leaves
    /// its situation no worse while x can pay for them, up to the free places of x's capital barracks.
    void GetBatallonesParaEnvio(uint32_t uX, std::vector<uint32_t>& out);

    // The reorganisation before the attacks.

    void FusionarBatallones();
    /// The armies of every own province emptied and refilled, the strongest battalions into the largest.
    void PlanificarDefensa();
    /// Commanders garrisoned in the capitals go out as armies while the province holds more armies.
    void PlanificarDesacuartelar();
    /// Garrisoned battalions join the capitals' armies, then the commanders ordered out; a full barracks
    /// that placed none disbands its weakest.
    void PlanificarGuarniciones();
    bool PuedeEntrarEjercito(uint32_t uNodo, uint32_t uIDEjercito, bool bPorMar) const;
    /// In every port of the player, moored ships put to sea as fleets while the sea takes more of its fleets.
    void CrearFlotas();

private:
    /// One army that could join an attack: where it stands, or the fleet carrying it.
    struct TCandidatoAtaque
    {
        uint32_t uIDEjercito = 0;
        TPresenciaMilitar presencia;
        uint32_t uNodo = 0;
        uint32_t uIDFlota = 0;
    };

    bool PuedeMoverEjercito(uint32_t uIDEjercito, uint32_t uNodo, bool bPorMar) const;
    float ValorBatallon(uint32_t uIDBatallon) const;
    bool EsMando(uint32_t uIDBatallon) const;
    /// Largest commander capacity first, stable.
    void OrdenarPorTamano(std::vector<uint32_t>& ejercitos) const;
    /// Strongest first, stable.
    std::deque<uint32_t> OrdenarPorFuerza(const std::vector<uint32_t>& batallones) const;
    void Rellenar(uint32_t uIDEjercito, uint32_t uIDBatallon);
    /// The capital's node, then the other capitals' nodes, each once.
    std::vector<uint32_t> NodosCapitales() const;
    /// The player's garrisoned battalions at the node.
    std::vector<uint32_t> GuarnicionesEnNodo(uint32_t uNodo) const;
    /// Battalions from the front of G into the units' free places (mode 0 armies, 1 commanders); the
    /// number placed.
    uint32_t InsertarEnUnidades(const std::vector<uint32_t>& U, std::deque<uint32_t>& G, uint32_t uModo);
    bool EvaluarMovimientosEjercito(uint32_t uNodo, TAIGestionAction& accion);
    bool EvaluarMovimientoEjercito(uint32_t uIDEjercito, uint32_t uDesde, uint32_t uHasta,
                                   TAIGestionAction& accion);
    bool EvaluarAtaque(uint32_t uNodo, TAIGestionAction& accion);
    void GetCandidatosAtaque(uint32_t uNodo, std::vector<TCandidatoAtaque>& out) const;
    bool EvaluarEmbarque(uint32_t uNodo, TAIGestionAction& accion);
    bool EvaluarMovimientosFlota(uint32_t uNodo, TAIGestionAction& accion);
    bool EvaluarDesembarco(uint32_t uNodo, TAIGestionAction& accion);
    bool EvaluarLicenciamiento(TAIGestionAction& accion);
    /// The working situation replaces the accepted one when it is better; the deciding item is handed out.
    bool Aceptar(CRefValoracion* pItem = nullptr);
    /// The land battle's outcome as the planning foresees it.
    void ResolverConflicto(const TInfoConflicto& conflicto, TInfoResultadoBatalla& out) const;
    /// The units of the player at the node (kind: its armies' or fleets' buckets), ascending.
    std::vector<uint32_t> UnidadesEnNodo(uint32_t uNodo, uint32_t uIDJugador, bool bFlotas) const;
    /// The player's army that stays in the node while the player besieges it, or while the province, held
    /// by the player, would be freed without the player's troops: the first with battalions of its armies
    /// there (the first of all when none has any); 0 when nothing holds an army there.
    uint32_t EjercitoRetenido(uint32_t uNodo) const;
    TReglasCapacidadProvincia Capacidad() const;
    /// This turn's production as the own economic report has it; all zero without the report.
    sRiquezas ProduccionEconomica();

    bool LoadDefsFile();
    /// The relations, the unit records and every player's land distances read again.
    void RefrescarTrasDiplomacia();
    /// The graph rebuilt from the campaign, the relations first.
    void ReconstruirGrafo();
    void EvaluarSituacion(CAIGestion_ListaSituacionMilitar& lista, uint32_t uMascara);
    CAIGestion_InfluenceGraph::SServiciosInfluencia ServiciosGrafo();
    CAIGestion_EvaluadorSituacionMilitar::SServicios ServiciosEvaluador();
    bool JugadorEliminado() const;

    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    TServiceHandle<IAIGestionControl> m_IAIGestionControl;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcGestorDiplomacia> m_svcGestorDiplomacia;
    TServiceHandle<svcDefTropas> m_svcDefTropas;
    TServiceHandle<svcDefBarcos> m_svcDefBarcos;
    TServiceHandle<svcDefTecnologias> m_svcDefTecnologias;
    TServiceHandle<svcDefConstrucciones> m_svcDefConstrucciones;
    TServiceHandle<svcGeneradorTropas> m_svcGeneradorTropas;
    TServiceHandle<svcPosicionesMapa> m_svcPosicionesMapa;
    TServiceHandle<svcGestorQuests> m_svcGestorQuests;
    TServiceHandle<svcIdxDefsConverter> m_svcIdxDefsConverter;
    CTreeAttachment m_Arbol;
    svcAIGestion_DatosConfiguracion m_svcAIGestion_DatosConfiguracion;
    CAIGestion_MilitarRelaciones m_svcMilitarRelaciones;
    CAIGestion_InfluenceGraph m_InfluenceGraph;
    CAIGestion_EvaluadorSituacionMilitar m_Evaluador;
    CAIGestion_MilitarReport m_Report;
    std::string m_GraphPath;
    CScriptBlockManager m_sbDefs;
    CAIGestion_ListaSituacionMilitar m_SituacionActual{0, 500};
    CAIGestion_ListaSituacionMilitar m_SituacionTrabajo{0, 500};
    std::deque<TAIGestionAction> m_AccionesPendientes;
    bool m_imperial = false;
    bool m_bGrafoListo = false;
    SContadores m_Contadores;
};
