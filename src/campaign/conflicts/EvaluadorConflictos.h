// CEvaluadorConflictos: the campaign service that settles the conflicts a turn leaves queued. Each is
// either resolved at once by the strength model's duels and a random spread of losses, or written into the
// battle scenario for a land or naval battle; every result, fought or simulated, is then applied to the
// campaign. It also answers the strength questions of the rules, the military service and the AI.
#pragma once

#include "campaign/conflicts/ReglasCombateAutomatico.h"
#include "campaign/state/PresenciaMilitar.h"
#include "campaign/state/records/ConflictRecords.h"
#include "core/sb/SBNode.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>

class CEstadoJuego;
class CEvaluadorReglas;
class CKeyedPoolList;
class CProcTree;
class IAIGestionControl;
class ICombatModelTables;
class IMundoConflictos;
class CMundoConflictos;
class svcGestorDiplomacia;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorRelaciones;
class svcMapaGestion;
struct THistBatalla;
struct TInfoBajasHistBatalla;
struct TInfoCapturasHistBatalla;

class CEvaluadorConflictos
{
public:
    using TDatosTripulacion = ::TDatosTripulacion;
    using TDatosBarco = ::TDatosBarco;
    using TReglasCombateAutomaticoNaval = ::TReglasCombateAutomaticoNaval;
    using TReglasCombateAutomatico = ::TReglasCombateAutomatico;
    using TValoresReglaManiobraNavalEvasion = ::TValoresReglaManiobraNavalEvasion;

    /// Answers of ProcesarConflictos.
    static constexpr uint32_t kSinConflictos = 1;
    static constexpr uint32_t kConflictoResuelto = 2;
    static constexpr uint32_t kBatallaNaval = 3;
    static constexpr uint32_t kBatallaTerrestre = 4;
    static constexpr uint32_t kUbicacionDesconocida = 5;

    /// The services it works through; any may be null, and what needs it then does nothing.
    struct SServicios
    {
        const CEvaluadorReglas* pReglas = nullptr;
        CEstadoJuego* pEstado = nullptr;
        svcMapaGestion* pMapa = nullptr;
        svcGestorMilitar* pMilitar = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        svcGestorDiplomacia* pDiplomacia = nullptr;
        const svcGestorRelaciones* pRelaciones = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
        const ICombatModelTables* pModelo = nullptr;
        /// The province, player and controller operations; null gives one over the services above.
        IMundoConflictos* pMundo = nullptr;
    };

    CEvaluadorConflictos();
    explicit CEvaluadorConflictos(const SServicios& servicios);
    CEvaluadorConflictos(const CEvaluadorConflictos&) = delete;
    CEvaluadorConflictos& operator=(const CEvaluadorConflictos&) = delete;
    virtual ~CEvaluadorConflictos();
    /// The services found from the tree's current node.
    static SServicios BuscarServicios(const CProcTree& tree);

    // Set-up and state.

    /// Reads the rule file named by "REGLAS_COMBATE_AUTOMATICO_FILE"; false, with a log line, when the key
    /// is missing or the file does not load.
    bool Init(const CSBNode& params);
    /// The rules from a parsed root (the file's reading without the file).
    void LeerReglas(const CSBNode& raiz);
    void Reset();
    bool IsInit() const { return m_bInitOk; }
    void SetControladores(IAIGestionControl* pControl);
    uint32_t HayConflictosPendientes() const;
    /// The first queued conflict; only while the queue is not empty.
    TInfoConflicto& GetConflictoPendiente();
    const TInfoResultadoBatalla& GetConflictoActual() const { return m_ConflictoPendienteEvaluar; }
    void LimpiarConflictoActual();
    void DescartarPrimerConflicto();
    /// Hands every conflict whose sides both have units to a battle, as one of the local human's would be (a
    /// tool's fought battles, whoever plays them).
    void SetBatallasLibradas(bool bActivo) { m_bBatallasLibradas = bActivo; }
    /// Where a settled conflict is told (a tool's report); null for none.
    using FnAviso = void (*)(void* pContexto, const THistBatalla& batalla, bool bLibrada);
    void SetAvisoBatalla(FnAviso pfnAviso, void* pContexto)
    {
        m_pfnAviso = pfnAviso;
        m_pAvisoContexto = pContexto;
    }

    // Turn flow.

    uint32_t ProcesarConflictos();
    /// Mode 0 or 2 after a fought battle (the scenario is closed), 1 to resolve the pending conflict now.
    /// 0 when the local human must answer whether to pursue.
    virtual uint32_t TrasBatalla(uint32_t uModo);
    /// 2 when the province has no stored result; 0 waiting for the human's pursuit answer; else 1.
    uint32_t FinalizarConflicto(uint32_t uIDProvincia);
    /// Applies the pending result with the human's pursuit answer and clears it.
    virtual void ConcluirConflicto(bool bPerseguir);
    /// 2 for a result of 0; else applies it, writes the battle into the history and answers 1.
    uint32_t AplicarResultado(TInfoResultadoBatalla& resultado, bool bPerseguir);
    bool EvaluarManiobraEvasiva(const TInfoConflicto& conflicto) const;
    /// The human winner's choice from the battle statistics, through the winner's player object.
    void AjusticiarPrisioneros(uint32_t uIDGanador, uint32_t uIDPerdedor, uint32_t uPrisioneros);
    uint32_t DesterrarPrisioneros(uint32_t uIDGanador, uint32_t uIDPerdedor, uint32_t uPrisioneros);

    // Strength.

    /// Fills the presence of one full battalion of the troop type at the experience level.
    virtual void GetValorCombateTipoTropa(TPresenciaMilitar& presencia, uint32_t uTipoTropa,
                                          uint32_t uRango) const;
    void GetValorCombateBatallon(TPresenciaMilitar& presencia, uint32_t uIDBatallon) const;
    /// The presence of a set of battalions together.
    virtual void GetValorCombateBatallones(const CKeyedPoolList& batallones,
                                           TPresenciaMilitar& presencia) const;
    void GetValorCombateBatallones(const CIdSet& batallones, TPresenciaMilitar& presencia) const;
    void GetValorCombateAgrupacion(TPresenciaMilitar& presencia, uint32_t uIDEjercito) const;
    /// Sums the combat values of every battalion of the armies.
    virtual void GetValorCombateEjercito(TPresenciaMilitar& estadisticas,
                                         const CKeyedPoolList& ejercitos) const;
    void GetValorCombateEjercito(TPresenciaMilitar& estadisticas, const CIdSet& ejercitos) const;
    /// A ship or crew type outside the rules contributes nothing, logged once per pair of types (fleets may
    /// carry merchant ships, whose types have no combat rules, and are valued often).
    void CalcularPresenciaBarco(TPresenciaMilitar& presencia, int32_t tipoBarco, int32_t tipoTripulacion,
                                float fCasco) const;
    /// The presence of a set of ships together.
    virtual void GetValorCombateBarcos(const CKeyedPoolList& barcos, TPresenciaMilitar& presencia) const;
    void GetValorCombateFlota(TPresenciaMilitar& presencia, uint32_t uIDFlota) const;
    void GetValorCombateFlotas(TPresenciaMilitar& presencia, const CIdSet& flotas) const;
    /// The presence of one unit (kind 0 battalion, 1 ship).
    virtual void GetValorCombateUnidad(uint32_t uIDEfectivo, uint32_t uTipo,
                                       TPresenciaMilitar& presencia) const;
    /// Writes both sides' difficulty indicators into the conflict.
    virtual void CalcularProbabilidades(TInfoConflicto& conflicto) const;
    void SimularDuelo(const TPresenciaMilitar& a, const TPresenciaMilitar& b, float& rA, float& rB) const;
    void DueloTerrestre(const TPresenciaMilitar& a, const TPresenciaMilitar& b,
                        const TPresenciaMilitar& extraA, const TPresenciaMilitar& extraB, float& rA,
                        float& rB, float fFactorA, float fFactorB) const;
    void DueloNaval(const TPresenciaMilitar& a, const TPresenciaMilitar& b, float& rA, float& rB) const;
    /// The odds of an attack on land, as the land duel gives them; draws no random numbers.
    virtual void CalcularOddsTerrestre(const TPresenciaMilitar& a, const TPresenciaMilitar& b,
                                       const TPresenciaMilitar& extraA, const TPresenciaMilitar& extraB,
                                       float& rA, float& rB, float fFactorA, float fFactorB) const;
    /// A land conflict's foreseen outcome, the campaign untouched (for planning): the side with the better
    /// odds wins, the defender on equal odds, and the loser's armies are gone.
    virtual void ResolverConflicto(const TInfoConflicto& conflicto, float rAtacante, float rDefensor,
                                   TInfoResultadoBatalla& out) const;

    const TReglasCombateAutomatico& GetReglasCombateAutomatico() const { return m_ReglasCombateAutomatico; }
    const TValoresReglaManiobraNavalEvasion& GetReglasManiobrasNavalesEvasion() const
    {
        return m_ReglasManiobrasNavalesEvasion;
    }

private:
    IMundoConflictos* Mundo() const;
    /// Resolves the conflict held in the battle scenario and closes it.
    void ResolverAutomaticoTerrestre();
    void ResolverAutomaticoNaval();
    /// The province falls without a battle; false when its own forces hold it back.
    bool CaerSinBatalla(const TInfoConflicto& conflicto);
    void PrepararConflicto(TInfoConflicto& conflicto) const;
    bool DefensoresSinFuerzas(const TInfoConflicto& conflicto) const;
    bool HumanoEn(const TInfoConflicto& conflicto) const;
    /// Whether the result lets a winner pursue, and which player chooses.
    bool EligePersecucion(const TInfoResultadoBatalla& resultado, uint32_t& uIDElige) const;
    void Avisar(const THistBatalla& batalla, bool bLibrada) const;
    /// The result, place, players, winner, loser, allies and the liberation flag of a battle record.
    void CabeceraHistorial(const TInfoConflicto& info, uint32_t uResultado, THistBatalla& hist) const;
    void AplicarEfectosTerrestres(TInfoConflicto& info, THistBatalla& hist, bool bGanaAtacante,
                                  bool bPerseguir, CIdSet& mandos);
    void AplicarEfectosNavales(TInfoConflicto& info, THistBatalla& hist, bool bGanaAtacante);
    /// The loser's groups withdraw, chased by the pursuers while the winner pursues; what no province
    /// takes in, or what is caught, is taken by the winner and listed among the loser's destroyed groups.
    void Retirada(TInfoConflicto& info, uint32_t uPerdedor, uint32_t uGanador, const CIdSet& grupos,
                  const CIdSet& perseguidores, bool bPerseguir, TInfoCapturasHistBatalla& capturas,
                  TInfoBajasHistBatalla& bajas, CIdSet& destruidasPerdedor);
    /// Every battalion of the ambushed pursuer keeps that percentage of its soldiers, at least one.
    void Emboscar(uint32_t uPerseguidor, float fPorcentajeQueda, TInfoBajasHistBatalla& bajasPerdedor);
    void DevolverRefuerzo(uint32_t uIDEjercito, uint32_t uIDProvincia);
    /// The army and ship lines and the garrison line of the record.
    void LineasHistorial(const TInfoConflicto& info, THistBatalla& hist) const;

    SServicios m_Servicios;
    std::unique_ptr<CMundoConflictos> m_pMundoPropio;
    IAIGestionControl* m_pControladores = nullptr;
    bool m_bReglasLeidas = false;
    TInfoResultadoBatalla m_ConflictoPendienteEvaluar;
    CSBNode m_sbCombateAutomatico;
    TReglasCombateAutomatico m_ReglasCombateAutomatico;
    TValoresReglaManiobraNavalEvasion m_ReglasManiobrasNavalesEvasion;
    bool m_bInitOk = false;
    bool m_bBatallasLibradas = false;
    bool m_bLibrada = false; ///< the pending result came from a fought battle
    FnAviso m_pfnAviso = nullptr;
    void* m_pAvisoContexto = nullptr;
    mutable std::set<std::pair<int32_t, int32_t>> m_BarcosSinReglas; ///< ship and crew types already logged
};
