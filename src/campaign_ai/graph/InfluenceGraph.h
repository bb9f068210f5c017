// CAIGestion_InfluenceGraph: the military minister's picture of the campaign map for one computer player:
// the province graph with hop distances per player and over the sea, records of the forces, buildings,
// capitals and ports on the map, and the classification of the nodes for the player.
#pragma once

#include "app/services/TreeAttachment.h"
#include "campaign_ai/graph/InfluenceRecords.h"
#include "campaign_ai/graph/PrecomputedGraph.h"
#include "campaign_ai/graph/TablaDistancias.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CAIGestion_MilitarRelaciones;
class CIdSet;
class CProvincia;
class CEvaluadorConflictos;
class CEvaluadorReglas;
class IAIGestionControl;
class svcAIGestion_DatosConfiguracion;
class svcDefConstrucciones;
class svcDefTecnologias;
class svcDefTropas;
class svcMapaGestion;
class svcGeneradorTropas;
class svcEstadoJuego;
class svcGestorMilitar;
class svcGestorRelaciones;
struct TInfoResultadoBatalla;

class CAIGestion_InfluenceGraph final : public CAIGestion_PrecomputedGraph
{
public:
    /// The relations and the campaign's players that the searches ask, beside the graph's own services.
    struct SServiciosInfluencia
    {
        CAIGestion_PrecomputedGraph::SServicios grafo;
        const CAIGestion_MilitarRelaciones* pRelaciones = nullptr;
        svcEstadoJuego* pEstado = nullptr;     ///< where the player's naval memory lives
        IAIGestionControl* pControl = nullptr; ///< readiness, and the presidents' economic reports
        const CEvaluadorReglas* pReglas = nullptr; ///< effective production
        const svcAIGestion_DatosConfiguracion* pConfiguracion = nullptr; ///< port importance by relation
        const svcGestorRelaciones* pGestorRelaciones = nullptr;
        const svcGestorMilitar* pMilitar = nullptr; ///< armies, fleets, garrisons and troop types
        const svcGeneradorTropas* pGeneradorTropas = nullptr; ///< what each barracks is producing
        const svcDefTropas* pDefTropas = nullptr;
        /// Where a rebuild assumes the player's constructions under way and research finished.
        svcMapaGestion* pMapaSupuestos = nullptr;
        const svcDefConstrucciones* pDefConstrucciones = nullptr;
        const svcDefTecnologias* pDefTecnologias = nullptr;
    };
    /// One embark entry of a port: the army and how it would go.
    using TEntradaEmbarque = std::pair<uint32_t, TInfoEmbarque>;

    /// Attaches the distance tables to the proc being built, when there is one, under their own key.
    explicit CAIGestion_InfluenceGraph(const SServiciosInfluencia& servicios);
    ~CAIGestion_InfluenceGraph() { Reset(); }

    uint32_t GetIDJugador() const override { return m_id_jugador; }
    std::vector<TGraphNode>& GetNodes() override { return m_vNodos; }
    const std::vector<TGraphNode>& GetNodes() const { return m_vNodos; }
    void SetIDJugador(uint32_t uIDJugador) { m_id_jugador = uIDJugador; }
    /// Node count, taken once the nodes exist.
    void SetNumNodes(uint32_t uNumNodes) { m_uNumNodes = uNumNodes; }
    uint32_t GetNumNodes() const { return m_uNumNodes; }
    /// The conflict evaluator given at initialisation; the graph asks it only for combat values.
    void SetEvaluadorConflictos(CEvaluadorConflictos* pEvaluador) { m_pEvaluadorConflictos = pEvaluador; }
    CEvaluadorConflictos* GetEvaluadorConflictos() const { return m_pEvaluadorConflictos; }

    // Accessors to the records.

    std::vector<uint32_t>& GetTerrestre() { return m_vTerrestre; }
    std::vector<uint32_t>& GetMaritimo() { return m_vMaritimo; }
    std::vector<uint32_t>& GetMaritimoPropios() { return m_vMaritimoPropios; }
    std::vector<uint32_t>& GetTerrestrePropios() { return m_vTerrestrePropios; }
    std::vector<uint32_t>& GetMaritimoAlcance() { return m_vMaritimoAlcance; }
    TMapaConDefecto<TInfoEjercito>& GetTablaEjercitos() { return m_mapEjercitos; }
    TMapaConDefecto<TInfoFlota>& GetTablaFlotas() { return m_mapFlotas; }
    TMapaConDefecto<TInfoEdificio>& GetTablaEdificios() { return m_mapEdificios; }
    TMapaConDefecto<TInfoGuarnicion>& GetTablaGuarniciones() { return m_mapGuarniciones; }
    TMapaConDefecto<TInfoPuertosJugador>& GetTablaPuertos() { return m_mapPuertos; }
    TMapaConDefecto<TInfoCapitales>& GetTablaCapitales() { return m_mapCapitales; }
    CAIGestion_TablaDistancias& GetTablaDistancias() { return m_TablaDistancias; }
    const TMapaConDefecto<TInfoEjercito>& GetTablaEjercitos() const { return m_mapEjercitos; }
    const TMapaConDefecto<TInfoFlota>& GetTablaFlotas() const { return m_mapFlotas; }
    const TMapaConDefecto<TInfoEdificio>& GetTablaEdificios() const { return m_mapEdificios; }
    const TMapaConDefecto<TInfoPuertosJugador>& GetTablaPuertos() const { return m_mapPuertos; }

    // Classification of the nodes for the player.

    /// Sea nodes: scope, naval reach and the player's naval memory of each sea.
    void ActualizarNodosMar();
    /// Land nodes in index order, with their capitals and ports, then the capitals' totals.
    void ActualizarNodosTierra();
    void ActualizarNodoTierra(uint32_t uNodo, TGraphNodeData& data, bool bEnAmbito);
    /// The province's production valued with the player's weights, and with its empire player's; left as
    /// it is while the campaign control is not ready.
    void CalcularValoresProduccion(TGraphNodeData& data);
    void AcumularValoresCapitales();
    /// The node of that country's capital in the player's empire; N when none.
    uint32_t GetNodoCapitalPais(uint32_t uIDJugador, uint32_t uIDPais) const;
    /// The node of the capital still in its initial country of the player's empire; N when none.
    uint32_t GetNodoCapital(uint32_t uIDJugador) const;
    const TInfoCapitales& GetCapitales(uint32_t uIDJugador) const { return m_mapCapitales.Find(uIDJugador); }

    // Military buildings and garrisons in the buckets.

    /// Adds or removes the unit under the player at that hop count; 6 or more, or -1, is never stored.
    static void AnadirACubeta(TCubetas& cubetas, int32_t iHops, uint32_t uIDJugador, uint32_t uID);
    static void QuitarDeCubeta(TCubetas& cubetas, int32_t iHops, uint32_t uIDJugador, uint32_t uID);
    void ResetBucketsEdificios(uint32_t uNodo);
    /// Lists the building in every node of the player's reach at its hops plus its production turns.
    void PropagarEdificio(uint32_t uIDEdificio, uint32_t uIDJugador, uint32_t uNodo, bool bAnadir);
    /// Lists the battalion in every node of the player's reach at its hops; the player is kept with its
    /// record so that taking it out and back uses the same one.
    void PropagarGuarnicion(uint32_t uIDBatallon, uint32_t uIDJugador, uint32_t uNodo, bool bAnadir);
    void RetirarGuarnicion(uint32_t uIDBatallon);
    void ReponerGuarnicion(uint32_t uIDBatallon);
    void MarcarGuarnicionOcupada(uint32_t uIDBatallon) { m_mapGuarniciones.Get(uIDBatallon).bEnGuarnicion = false; }

    // Armies and fleets in the buckets.

    void ResetBucketsEjercitos(uint32_t uNodo);
    void ResetBucketsFlotas(uint32_t uNodo);
    /// The combat value of the army's counted battalions; nothing without a record.
    void CalcularPresenciaEjercito(uint32_t uIDEjercito);
    void SetBatallonesEjercito(uint32_t uIDEjercito, const std::set<uint32_t>& batallones);
    /// Kind 0: the battalion joins the army's count; kind 1: one more battalion assigned to the garrison.
    void AnadirAUnidad(uint32_t uIDUnidad, uint32_t uIDBatallon, uint32_t uTipo);
    uint32_t GetCapacidadLibre(uint32_t uIDUnidad, uint32_t uTipo);
    /// Takes the battalion out of its army's count and upkeep, or puts it back; the buckets stay.
    void SacarBatallon(uint32_t uIDBatallon) { CambiarCuentaBatallon(uIDBatallon, true); }
    void DevolverBatallon(uint32_t uIDBatallon) { CambiarCuentaBatallon(uIDBatallon, false); }
    void SacarBatallones(const std::vector<uint32_t>& batallones);
    void DevolverBatallones(const std::vector<uint32_t>& batallones);
    /// The first army, by ID, counting (or, taken out, holding out) the battalion; 0 when none.
    uint32_t BuscarEjercitoDeBatallon(uint32_t uIDBatallon, bool bFuera) const;
    void GetBatallonesEjercito(uint32_t uIDEjercito, std::set<uint32_t>& out) const;
    bool ExisteEjercito(uint32_t uID) const { return m_mapEjercitos.Contains(uID); }
    bool ExisteFlota(uint32_t uID) const { return m_mapFlotas.Contains(uID); }
    bool ExisteGuarnicion(uint32_t uID) const { return m_mapGuarniciones.Contains(uID); }
    /// Lists the army over land and by sea route in every node in reach, with its embark entries.
    void PropagarEjercito(uint32_t uIDEjercito, uint32_t uIDJugador, uint32_t uNodo, bool bAnadir);
    /// Lists the fleet in the naval memory, in every sea in reach, where it could land troops and in the
    /// owner's port tables.
    void PropagarFlota(uint32_t uIDFlota, uint32_t uIDJugador, uint32_t uNodo, bool bAnadir);

    // Life cycle and unit events.

    /// Sets the player, folder and evaluator, then builds or loads the nodes, classifies them and measures
    /// the sea; with player 0 or no evaluator nothing changes. Whether the graph is ready.
    bool InitGrafo(uint32_t uIDJugador, const std::string& sCarpeta, CEvaluadorConflictos* pEvaluador);
    void Reset() override;
    void MoverEjercito(uint32_t uIDEjercito, uint32_t uNodo, uint32_t uIDJugador);
    void Embarcar(uint32_t uIDFlota, uint32_t uIDEjercito, uint32_t uIDJugador);
    void Desembarcar(uint32_t uIDFlota, uint32_t uIDEjercito, uint32_t uNodo, uint32_t uIDJugador);
    void MoverFlota(uint32_t uIDFlota, uint32_t uNodo, uint32_t uIDJugador);
    /// Taking out and putting back use the owner and node of the record.
    void RetirarEjercito(uint32_t uIDEjercito);
    void RetirarEjercitos(const CIdSet& ejercitos);
    void ReponerEjercitos(const CIdSet& ejercitos);
    void RetirarFlota(uint32_t uIDFlota);
    void ReponerFlota(uint32_t uIDFlota);
    void AplicarResultadoBatalla(const TInfoResultadoBatalla& resultado);
    void DeshacerResultadoBatalla(const TInfoResultadoBatalla& resultado);

    // The rebuild.

    /// The whole picture again from the campaign state: classification, distances, buildings, units.
    void Reconstruir();
    /// A copy of what the player remembers of the seas (empty without a campaign state), and that memory put
    /// back as the copy holds it, in place: the sea nodes point at its entries, and a sea the copy lacks
    /// keeps an empty entry.
    TDatosIANaval GetMemoriaNaval() const;
    void ReponerMemoriaNaval(const TDatosIANaval& memoria);
    /// Armies and fleets again; the classification, distances and buildings stay.
    void RefrescarUnidades();
    /// The derived distances and the buildings again, after the player distances.
    void RecalcularEdificios();
    /// The president's constructions under way, as its economic report lists them, become hypothetical
    /// buildings of their provinces, and the research under way a hypothetical technology of the player,
    /// for the buildings' pass of a rebuild; taken back afterwards.
    void AplicarConstruccionesPrevistas();
    void DeshacerConstruccionesPrevistas();
    void AplicarInvestigacionPrevista();
    void DeshacerInvestigacionPrevista();
    void ActualizarEdificios();
    void RegistrarEdificioNodo(uint32_t uNodo);
    void RegistrarEdificio(uint32_t uIDEdificio, uint32_t uNodo);
    void RegistrarGuarnicion(uint32_t uIDBatallon, uint32_t uNodo);
    void ActualizarInfoEdificio(uint32_t uIDEdificio, uint32_t uNodo);
    void ActualizarInfoGuarnicion(uint32_t uIDBatallon, uint32_t uNodo);
    void CalcularPresenciaEdificio(uint32_t uIDEdificio);
    void CalcularPresenciaGuarnicion(uint32_t uIDBatallon);
    /// A barracks that was idle starts producing that troop: it is listed again at its new turns.
    void CambiarProduccionEdificio(uint32_t uNodo, uint32_t uIdxDefTropa);
    void ActualizarEdificioNodo(uint32_t uNodo);
    void RegistrarEjercitos();
    void RegistrarFlotas();
    void RegistrarEjercito(uint32_t uIDEjercito, uint32_t uNodo);
    /// A fleet from the campaign when the fleet presence is zero, else as remembered with these values.
    void RegistrarFlota(uint32_t uIDFlota, uint32_t uNodo, const TPresenciaMilitar& flota,
                        const TPresenciaMilitar& transporte, uint32_t uIDJugador);
    void CalcularPresenciaTransporte(uint32_t uIDFlota);
    /// Keeps, moves or forgets the remembered fleets of one sea.
    void ActualizarMemoriaNaval(uint32_t uMar);
    void EvaluarPuertosJugadores();

    // Queries: combat values.

    /// Kinds: 0 and 5 army, 1 garrisoned battalion, 2 military building, 3 troops a fleet carries, 4 a
    /// fleet's ships.
    void GetPresenciaMilitar(TPresenciaMilitar& out, uint32_t uID, uint32_t uTipo, bool bAjustar,
                             bool bGuarnicionConEjercitos) const;
    void SumarPresencias(TPresenciaMilitar& out, const std::set<uint32_t>& ids, uint32_t uTipo, bool bAjustar,
                         bool bGuarnicionConEjercitos) const;
    void GetPresenciaConTransporte(TPresenciaMilitar& out, const TEntradaEmbarque& entrada, uint32_t uTipo,
                                   bool bAjustar, bool bGuarnicionConEjercitos, uint32_t uTurnos) const;
    void SumarPresenciasConTransporte(TPresenciaMilitar& out, const std::vector<TEntradaEmbarque>& entradas,
                                      uint32_t uTipo, bool bAjustar, bool bGuarnicionConEjercitos,
                                      uint32_t uTurnos) const;
    /// Plain battalions count only in the proportion that the leaders present, or soon produced, can take.
    void AjustarPorMandos(uint32_t uNodo, TPresenciaMilitar& presencia, bool bGuarnicion) const;
    /// An army loses value for every turn it would wait behind stronger armies for an empty fleet.
    void AjustarPorTransporte(const TEntradaEmbarque& entrada, TPresenciaMilitar& presencia, uint32_t uPuerto,
                              uint32_t uIDJugador, uint32_t uTurnos) const;
    uint32_t GetPosicionFuerza(const TEntradaEmbarque& entrada, const TPresenciaMilitar& presencia,
                               const std::map<uint32_t, TInfoEmbarque>& embarques) const;

    // Queries: the sea and the ports.

    float GetImportanciaPuerto(uint32_t uIDJugador) const;
    float GetValorPuertos(uint32_t uMar) const;
    int32_t GetTurnosSinVer(uint32_t uMar, uint32_t uIDJugador) const;
    float GetValorMar(uint32_t uMar) const;
    /// The most valuable sea within the hop limit; the sea itself wins ties.
    uint32_t MejorNodoMar(uint32_t uMar, int32_t iLimite) const;
    float GetValorMarMedio() const;
    void EvaluarPuertos(uint32_t uIDJugador);
    void MarcarPuerto(uint32_t uNodo, uint32_t uMarca);
    void DesmarcarPuerto(uint32_t uNodo);

    // Queries: units, counts and capacities.

    uint32_t CuentaUnidadesEnNodo(uint32_t uNodo, uint32_t uIDJugador) const;
    /// The rules' armies per province, read when the graph is initialised.
    bool CabeEjercito(uint32_t uNodo) const;
    bool GuarnicionLlena(uint32_t uIDEdificio) const;
    uint32_t GetFlotaTransporte(uint32_t uIDEjercito) const;
    uint32_t GetNumBatallones(uint32_t uIDEjercito) const;
    bool TienePlazas(uint32_t uIDEjercito) const;
    bool EjercitoMovido(uint32_t uIDEjercito) const;
    bool FlotaMovida(uint32_t uIDFlota) const;
    bool PuedeMandarEjercito(uint32_t uIDBatallon) const;
    uint32_t GetCapacidadGuarniciones(const std::set<uint32_t>& batallones) const;
    uint32_t GetPlazasLibres(const std::set<uint32_t>& ejercitos) const;
    uint32_t GetNumBatallonesTotal(const std::set<uint32_t>& ejercitos) const;
    uint32_t GetCapacidadTotal(const std::set<uint32_t>& ejercitos) const;
    void GetEdificiosJugador(uint32_t uIDJugador, std::set<uint32_t>& out) const;
    int32_t GetComidaTotal() const;
    void MarcarEjercitoConAccion(uint32_t uID) { m_setEjercitosConAccion.insert(uID); }
    void MarcarFlotaConAccion(uint32_t uID) { m_setFlotasConAccion.insert(uID); }
    bool EjercitoConAccion(uint32_t uID) const { return m_setEjercitosConAccion.count(uID) != 0; }
    bool FlotaConAccion(uint32_t uID) const { return m_setFlotasConAccion.count(uID) != 0; }
    void LimpiarUnidadesConAccion()
    {
        m_setEjercitosConAccion.clear();
        m_setFlotasConAccion.clear();
    }

    // Distances.

    /// The first node of the province; N when none.
    uint32_t BuscarNodoProvincia(uint32_t uIDProvincia) const;
    /// Appends the neighbours of that kind, in edge order, only those in the player's scope when asked.
    void GetVecinos(uint32_t uNodo, int32_t iTipo, bool bSoloPropios, std::vector<uint32_t>& out) const;
    /// The player owns the node, or may pass through its owner's land, or is at war with its owner.
    bool PuedeEntrar(uint32_t uNodo, uint32_t uIDJugador) const;
    void CalcularDistanciasJugadorDesde(uint32_t uNodo, uint32_t uIDJugador);
    void CalcularDistanciasMarDesde(uint32_t uNodo);
    void CalcularDistanciasDesde(uint32_t uNodo);
    void CalcularDistanciasJugadores();
    void CalcularDistanciasMar();
    /// Shortest landing from the sea node at the land node: hops (-1 none) and the landing port's node.
    void CalcularDesembarque(uint32_t uMar, uint32_t uTierra, int32_t& iHops, uint32_t& uPuerto) const;
    void CalcularRutaMaritima(uint32_t uDesde, uint32_t uHasta, uint32_t uIDJugador, int32_t& iHops,
                              uint32_t& uEmbarque, uint32_t& uDesembarque) const;
    void EvaluarPar(uint32_t uA, uint32_t uB);
    void CalcularTablasDerivadas();
    /// How many times the derived tables were computed since the graph was built.
    uint64_t GetRecalculosDerivadas() const { return m_uRecalculosDerivadas; }

private:
    uint32_t m_id_jugador = 0;
    const CAIGestion_MilitarRelaciones* m_pRelaciones;
    svcEstadoJuego* m_pEstado;
    IAIGestionControl* m_pControl;
    const CEvaluadorReglas* m_pReglas;
    const svcAIGestion_DatosConfiguracion* m_pConfiguracion;
    const svcGestorRelaciones* m_pGestorRelaciones;
    const svcGestorMilitar* m_pMilitar;
    const svcGeneradorTropas* m_pGeneradorTropas;
    const svcDefTropas* m_pDefTropas;
    svcMapaGestion* m_pMapaSupuestos;
    const svcDefConstrucciones* m_pDefConstrucciones;
    const svcDefTecnologias* m_pDefTecnologias;
    std::vector<CProvincia*> m_vSupuestas; ///< provinces given a hypothetical building, in push order
    bool m_bInvestigacionSupuesta = false;
    uint32_t m_uMaxEjercitos = 0; ///< armies a province holds, from the rules at initialisation
    CAIGestion_TablaDistancias m_TablaDistancias;
    CTreeAttachment m_Arbol;
    CEvaluadorConflictos* m_pEvaluadorConflictos = nullptr;
    TMapaConDefecto<TInfoEjercito> m_mapEjercitos;
    TMapaConDefecto<TInfoFlota> m_mapFlotas;
    TMapaConDefecto<TInfoGuarnicion> m_mapGuarniciones;
    TMapaConDefecto<TInfoEdificio> m_mapEdificios;
    TMapaConDefecto<TInfoCapitales> m_mapCapitales;
    TMapaConDefecto<TInfoPuertosJugador> m_mapPuertos;
    uint64_t m_uRecalculosDerivadas = 0;
    std::vector<uint32_t> m_vTerrestre;
    std::vector<uint32_t> m_vTerrestrePropios;
    std::vector<uint32_t> m_vMaritimo;
    std::vector<uint32_t> m_vMaritimoPropios;
    std::vector<uint32_t> m_vMaritimoAlcance;
    uint32_t m_uNumNodes = 0;
    std::vector<TGraphNode> m_vNodos;
    std::string m_GraphPath;
    std::set<uint32_t> m_setEjercitosConAccion;
    std::set<uint32_t> m_setFlotasConAccion;

    /// Per node, whether the player may enter it; taken once for all searches of a player.
    void CalcularEntradas(uint32_t uIDJugador, std::vector<uint8_t>& out) const;
    void BuscarJugador(uint32_t uNodo, uint32_t uIDJugador, bool bPotencia, const std::vector<uint8_t>& entra);
    /// The five resource weights of the player's economic report; false without one.
    bool PesosProduccion(uint32_t uIDJugador, float (&pesos)[5]) const;
    void CambiarCuentaBatallon(uint32_t uIDBatallon, bool bSacar);
    uint32_t ImperioDe(uint32_t uNodo) const
    {
        return uNodo < m_vNodos.size() ? m_vNodos[uNodo].data.uIDJugadorImperio : 0;
    }
    /// The units of that owner at the node, in a zero-hop bucket.
    static const std::set<uint32_t>& EnNodo(const TCubetas& cubetas, uint32_t uIDJugador);
    /// Food upkeep of one battalion for its owner; 0 without the rules.
    int32_t ComidaBatallon(uint32_t uIDJugador, uint32_t uIDBatallon) const;
    /// The capital totals of one province added to the capital node.
    void AcumularEnCapital(uint32_t uCapital, const TGraphNodeData& q, bool bSoloImperio);

    std::vector<uint32_t> m_vCola; ///< the searches' queue, kept between searches
};
