// CAIGestion_Diplomatic: the diplomatic minister of an AI president. It prices treaties, answers the
// proposals that reach its player, trades raw materials and food for money each turn, judges the script's
// diplomatic orders and remembers how the local human answered its proposals.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign_ai/Minister.h"
#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/ministers/diplomatic/GestorMemoriaDiplomatica.h"
#include "campaign_ai/reports/DiplomaticReport.h"
#include "core/sb/ScriptBlockManager.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

class CEvaluadorReglas;
class CIdSet;
class CSBNode;
class IAIGestionControl;
class svcCompositorMsgDiplomaticos;
class svcGestorAdyacencias;
class svcGestorDiplomacia;
class svcGestorHistorial;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;
class CAIGestion_Economic;
struct TAIGestionEconomicReport;
struct TDatosAIDiplomatica;
struct TMensajeDiplomatico;
struct TRecursosIntercambio;

class CAIGestion_Diplomatic final : public CAIGestion_Minister
{
public:
    /// Answer codes of AnswerMessage.
    enum ERespuesta : uint32_t
    {
        RD_ACEPTADO = 0,
        RD_RECHAZADO = 1,
        RD_SIN_COMIDA = 2,
        RD_PROVINCIA_NO_CEDIBLE = 3,
        RD_NO_PUEDE_DAR = 4,
        RD_CONTRAOFERTA = 5,
        RD_PENDIENTE = 6,
    };
    static constexpr uint32_t kRespuestaRechazo = RD_RECHAZADO;
    /// Kinds 0 to 10 have a price slot.
    static constexpr uint32_t kNumTipos = CAIGestion_GestorMemoriaDiplomatica::kNumTipos;
    static constexpr uint32_t kNivelesExperiencia = 5;

    struct TDefs
    {
        int32_t iNumTurnosEvaluacionRecursos = 0;
        int32_t iCantidadMinimaIntercambiable = 0;
        float fProbRenegociacionPropia = 0.0f;
        float fProbRenegociacionAjena = 0.0f;
        int32_t iMaxRenegociacionesPropia = 3;
        int32_t iMaxRenegociacionesAjena = 3;
        int32_t iMaxTurnosRespuestaAyuda = 5;
        std::array<float, kNumTipos> precioBase{};   ///< fraction of the receiver's money production
        std::array<float, kNumTipos> precioMinimo{}; ///< money
        float fModificadorRelacion = 0.0f;
        float fModificadorAfinidad = 0.0f;
        // PRECIOS_ESPECIFICOS
        float fPasoAmistadPoder = 0.0f;
        float fPasoProvinciasAdyacentes = 0.0f;
        float fPasoUltimatum = 0.0f;
        float fMejoraAmistad = 0.0f;
        float fPazPoderMilitar = 0.0f;
        float fPazNumeroConflictos = 0.0f;
        float fPazProvincias = 0.0f;
        float fAlianzaMejoraMilitar = 0.0f;
        float fMatrimonioSimilitud = 0.0f;
        float fCoalicionAmistadTercero = 0.0f;
        float fCoalicionPoderMilitar = 0.0f;
        float fCoalicionUltimatum = 0.0f;
        // PROBABILIDADES_RECHAZO
        float fRechazoMonarquiaParlamentaria = 0.0f;
        float fRechazoMonarquiaAbsoluta = 0.0f;
        // PRECIOS_RECURSOS
        float fValorProvinciaProduccion = 0.0f;
        int32_t iValorProvinciaFronteriza = 0;
        int32_t iValorProvinciaPuerto = 0;
        std::array<float, kNivelesExperiencia> experienciaBatallones{};
        float fBatallonAcuartelado = 0.0f;
        std::array<float, kNivelesExperiencia> experienciaBarcos{};
    };

    /// The military minister's what-ifs: the score of player a after a tentative war on (or mutual protection
    /// with) every player of S, as player x's military minister judges it.
    using TEvaluacionMilitar = std::function<float(uint32_t uX, uint32_t uA, const std::vector<uint32_t>& S)>;

    CAIGestion_Diplomatic();
    ~CAIGestion_Diplomatic() override;

    int32_t GetTipoMinistro() const override { return MINISTER_DIPLOMATIC; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_DiplomaticReport& GetReportData() { return m_Report; }
    void UpdateReport(bool bCompleto) override;
    bool CheckNewTurn() override;
    float EvaluatePreference(const TAIGestionOrder& orden) override;
    void EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden) override;
    void GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden) override;
    float GetQuestPreference(uint32_t uIDQuest) override;
    bool LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero) override;
    void Shutdown() override;
    /// The orders the president handed over stay.
    void ClearOrders() override {}

    const TDefs& GetDefs() const { return m_Defs; }
    CAIGestion_GestorMemoriaDiplomatica& GetMemoria() { return m_GestorMemoria; }

    // Definitions and rules.

    /// The rule evaluator's test for the message's kind; truce never, kinds without a rule always.
    bool CheckRule(const TMensajeDiplomatico& m) const;
    /// The player has researched the technology the kind needs (kinds needing none: always).
    bool CanActivateKind(uint32_t uIDJugador, int32_t iTipo) const;
    /// Gives the own player's memory its 11 entries in a new game, completes a short one from a save.
    bool InitMemoryRecords();

    // Prices and values.

    float GetBaseAmount(const TMensajeDiplomatico& m) const;
    float GetMinimumPrice(const TMensajeDiplomatico& m) const;
    int32_t GetBasePrice(const TMensajeDiplomatico& m) const;
    int32_t GetFairPrice(const TMensajeDiplomatico& m, int32_t iPrecioBase, bool bFlag) const;
    int32_t GetTreatyPrice(const TMensajeDiplomatico& m, bool bFlag) const;
    int32_t GetSideValue(const TMensajeDiplomatico& m, bool bIntercambio) const;
    int32_t GetTreatyValue(const TMensajeDiplomatico& m) const;
    /// R(e, r): the political-affinity term plus the relation term of the squared hostility.
    float GetRelationFactor(uint32_t uEmisor, uint32_t uReceptor) const;
    int32_t GetProvinceValue(uint32_t uIDProvincia, const TMensajeDiplomatico& m, bool bFlag) const;
    int32_t GetBattalionValue(uint32_t uIDBatallon, const TMensajeDiplomatico& m, bool bFlag) const;
    int32_t GetShipValue(uint32_t uIDBarco, const TMensajeDiplomatico& m, bool bFlag) const;
    /// The province's share of the best land province's production, times 0.2.
    float GetProvinceImportance(uint32_t uIDProvincia) const;

    void SetEvaluacionesMilitares(TEvaluacionMilitar fnGuerra, TEvaluacionMilitar fnProteccion)
    {
        m_fnEvaluarGuerra = std::move(fnGuerra);
        m_fnEvaluarProteccionMutua = std::move(fnProteccion);
    }

    // Answers.

    uint32_t AnswerMessage(TMensajeDiplomatico& m);
    uint32_t AnswerProposal(TMensajeDiplomatico& m);
    /// The refusal probability and the code it refuses with.
    std::pair<float, uint32_t> CheckRefusal(const TMensajeDiplomatico& m) const;
    float GetAcceptance(const TMensajeDiplomatico& m) const;
    uint32_t AnswerMutualProtection(TMensajeDiplomatico& m);
    uint32_t AnswerHelpRequest(TMensajeDiplomatico& m);
    void PruneHelpRequests();
    /// Each member of the player's protection group with its share by the sender's friendship.
    std::map<uint32_t, float> ProtectionShares(uint32_t uEmisor, uint32_t uReceptor) const;

    // Trading and own proposals.

    void TradeResources();
    void BuyResource(uint32_t uRecurso, int32_t iNecesarias, int32_t iPresupuesto,
                     std::set<uint32_t>& candidatos);
    void SellResource(uint32_t uRecurso, int32_t iUnidades, int32_t iDinero, std::set<uint32_t>& candidatos);
    int32_t UnitsForMoney(uint32_t uPropio, uint32_t uOtro, uint32_t uRecurso, int32_t iDinero, bool bTope);
    int32_t UnitsForSale(uint32_t uPropio, uint32_t uOtro, uint32_t uRecurso, int32_t iDinero, bool bTope);
    void SendProposal(const TMensajeDiplomatico& m);
    bool RenegotiateOwnProposal(TMensajeDiplomatico& m);
    void RecordAnswerToOwnProposal(const TMensajeDiplomatico& m, int32_t iRespuesta, bool bFlag);

    // Order checks and preferences.

    bool CanSendMessage(const TMensajeDiplomatico& m) const;
    static bool IsSameMessage(const TMensajeDiplomatico& a, const TMensajeDiplomatico& b);
    bool IsConflicting(const TMensajeDiplomatico& a, const TMensajeDiplomatico& b) const;
    bool CanProvide(uint32_t uIDJugador, const sRiquezas& recursos, const CIdSet& provincias,
                    const CIdSet& batallones, const CIdSet& barcos, int32_t iTipoHucha, bool bDeuda) const;
    bool CanProvide(uint32_t uIDJugador, const TRecursosIntercambio& lado, int32_t iTipoHucha,
                    bool bDeuda) const;
    float GetRelationDelta(const TAIGestionOrder& orden);
    /// How much building a of the influence buildings in the country suits the own player: a consulate when
    /// hostility towards the country's holder is already within its reach, otherwise the building's reach
    /// over that hostility, scaled by how the own player's assimilation time ranks among the others'.
    float GetInfluencePreference(uint32_t uIdxEdificio, uint32_t uIDPais);
    /// How much a resistance cell in the country suits the own player: the friendship its holder's war
    /// would cost, when its counter-intelligence would find the cell; 0 when it would not, or when the
    /// holder's capital is out of reach.
    float GetResistanceCellPreference(uint32_t uIDPais);
    /// Turns until the player's influence buildings in the country win its holder over; -1 when they win
    /// nothing per turn.
    float GetTurnsToAssimilate(uint32_t uIDJugador, uint32_t uIDPais) const;

private:
    bool ReadDefs();
    bool ReadGeneral(const CSBNode& raiz);
    bool ReadPrices(const CSBNode& raiz);
    bool ReadSpecific(const CSBNode& raiz);
    bool ReadRefusals(const CSBNode& raiz);
    bool ReadResources(const CSBNode& raiz);

    /// The AI president of any player, and its economic data; null when none.
    IAIGestion_President* President(uint32_t uIDJugador) const;
    CAIGestion_Diplomatic* MinistroDe(uint32_t uIDJugador) const;
    const TAIGestionEconomicReport* Economia(uint32_t uIDJugador) const;
    float VR(uint32_t uIDJugador, uint32_t uRecurso) const;
    float ProduccionDinero(uint32_t uIDJugador) const;
    /// X's money, raw materials and food in money for that player.
    int32_t EquivalenteDinero(const sRiquezas& x, uint32_t uIDJugador) const;
    float Hostilidad(uint32_t uA, uint32_t uB) const;
    /// The claim's hostility changes in the what-if state: its sympathy towards every candidate, and the
    /// owner of the country it would annex made a friend.
    void AplicarQuestVirtual(uint32_t uIDQuest, const std::vector<uint32_t>& candidatos);
    float HostilidadModificada(uint32_t uA, uint32_t uB) const;
    float Riesgo(uint32_t uX, uint32_t uA, const std::vector<uint32_t>& S) const;
    float Poder(uint32_t uX, uint32_t uA, const std::vector<uint32_t>& S) const;
    float UltimatumFactor(const TMensajeDiplomatico& m, float fImportancia) const;
    uint32_t NumEnemigos(uint32_t uIDJugador) const;
    /// The players in mutual protection with the player, the player left out.
    std::vector<uint32_t> ProtectoresMutuos(uint32_t uIDJugador) const;
    float PrecioPermisoPaso(const TMensajeDiplomatico& m) const;
    float DiferenciaProvincias(uint32_t uE, uint32_t uR) const;
    int32_t PrecioProteccion(const TMensajeDiplomatico& m, int32_t p) const;
    int32_t PrecioComercial(const TMensajeDiplomatico& m, int32_t p, bool bFlag) const;
    void Vecinos(uint32_t uIDJugador, std::set<uint32_t>& provincias, std::set<uint32_t>& jugadores) const;
    bool SistemasDistintos(uint32_t uA, uint32_t uB) const;
    /// The player's government, as the regime affinities name it.
    StrHandle SistemaPolitico(uint32_t uIDJugador) const;
    uint32_t TurnoActual() const;
    bool Trampa() const;
    bool IsHumanoSinTrampa(uint32_t uIDJugador) const;
    TDatosAIDiplomatica* Datos(uint32_t uIDJugador) const { return m_GestorMemoria.Datos(uIDJugador); }
    CAIGestion_Economic* MinistroEconomico() const;
    /// Applies the message to the diplomacy service's what-if state.
    void AplicarVirtual(const TMensajeDiplomatico& m) const;
    bool EnConflictoConTurno(const TMensajeDiplomatico& m) const;

    TServiceHandle<IAIGestionControl> m_IAIGestionControl;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcCompositorMsgDiplomaticos> m_svcCompositorMsgDiplomaticos;
    TServiceHandle<svcGestorHistorial> m_svcGestorHistorial;
    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<svcGestorAdyacencias> m_svcGestorAdyacencias;
    TServiceHandle<svcIdxDefsConverter> m_svcIdxDefsConverter;
    TServiceHandle<svcGestorQuests> m_svcGestorQuests;
    TServiceHandle<svcGestorDiplomacia> m_svcGestorDiplomacia;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    CAIGestion_DiplomaticReport m_Report;
    CAIGestion_GestorMemoriaDiplomatica m_GestorMemoria;
    TDefs m_Defs;
    CScriptBlockManager m_sbDefs;
    // Until the military minister's what-ifs are built: no risk, full power.
    TEvaluacionMilitar m_fnEvaluarGuerra;
    TEvaluacionMilitar m_fnEvaluarProteccionMutua;
};
