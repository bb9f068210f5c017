// CAIGestion_President: the campaign AI of one player. Its controller holds it, initialises it from the AI
// definitions and runs it through the player's turns; it owns the four ministers, the action manager, the
// order queue, the three savings boxes and the profile, and is how the script and the ministers reach each
// other.
#pragma once

#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign_ai/Action.h"
#include "campaign_ai/ActionManager.h"
#include "campaign_ai/OrderQueue.h"
#include "campaign_ai/Perfil.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "campaign_ai/ministers/economic/Economic.h"
#include "campaign_ai/ministers/militar/Militar.h"
#include "campaign_ai/ministers/technologic/Technologic.h"
#include "core/sb/ScriptBlockManager.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CEvaluadorReglas;
class CSBNode;
class IAIGestion_Hucha;
class svcCallbacksAIBase;
class svcDefArbolTecnologias;
class svcDefNivelesTecnologias;
class svcEstadoJuego;
class svcGestorHerederos;
class svcGestorJugadores;
class svcGestorQuests;
class svcGestorRelaciones;
class svcGestorTecnologias;
class svcIdxDefsConverter;
class svcMapaGestion;
struct sNotificacion;

class CAIGestion_President final : public IAIGestion_President, public ICampaignAIPresident
{
public:
    /// Pending message kinds the president answers.
    static constexpr int32_t kMsgEleccionGobierno = 4;
    static constexpr int32_t kMsgGuerraNotada = 9;
    static constexpr int32_t kMsgHeredero = 131;
    /// The cheat bit with which the AI also plays the local human.
    static constexpr uint32_t kCheatIAJuegaHumano = 0x100;

    /// Finds its services among those of the proc being built.
    CAIGestion_President();
    ~CAIGestion_President() override;
    CAIGestion_President(const CAIGestion_President&) = delete;
    CAIGestion_President& operator=(const CAIGestion_President&) = delete;

    // ICampaignAIPresident: what the controller asks.
    bool Init(uint32_t uIDJugador, const CSBNode& defs) override;
    void Release() override;
    void BeginTurn() override;
    bool StartTurnDecisions() override;
    bool HasTurnPending() const override;
    uint32_t EvaluarMensajeDiplomatico(const TMensajeDiplomatico& mensaje) override;
    int32_t ValorarMensaje(const TMensajeDiplomatico& mensaje, bool bFlag) const override;
    int32_t ValorDineroMensaje(const TMensajeDiplomatico& mensaje) const override;
    void SetAvisoPendiente(uint32_t uValor) override;
    bool UpdateMinisterReport(uint32_t uMinistro) override;

    // IAIGestion_President.
    bool IsInitialised() const override { return m_bInit; }
    void AddAction(const TAIGestionAction& action) override;
    uint32_t GetIDJugador() const override { return m_uIDPlayer; }
    IAIGestion_Report* GetReport(int32_t iMinistro) override;
    IAIGestion_DiplomaticReport* GetDiplomaticReport() override;
    IAIGestion_EconomicReport* GetEconomicReport() override;
    IAIGestion_TechnologicReport* GetTechnologicReport() override;
    IAIGestion_MilitarReport* GetMilitarReport() override;
    const TAIGestPerfil& GetPerfil() const override { return m_Perfil; }
    bool IsLocalHuman() const override;
    void SetMinisterPause(uint32_t uMinistro, bool bPausa) override;
    bool IsMinisterPaused(uint32_t uMinistro) const override;
    bool UpdateTurn() override;
    CAIGestion_Minister* GetMinister(int32_t iMinistro) override;
    const CAIGestion_Minister* GetMinister(int32_t iMinistro) const override;
    const TAIGestionIAConstants& GetIAConstants() const override;
    void ReloadIAConstants() override;
    int32_t GetPresupuestoRiqueza(int32_t iRecurso, int32_t iTipoHucha, bool bFlag) const override;
    sRiquezas GetPresupuesto(int32_t iTipoHucha, bool bFlag) const override;
    sRiquezas GetCosteMantenimiento() const override;
    int32_t GetGastoTurno(int32_t iRecurso) const override;
    int32_t GetCienciaGastoTurno() const override { return m_GastoTurno.iCiencia; }
    void AddGastoTurno(const sRiquezas& gasto) override { m_GastoTurno += gasto; }
    void AddMantenimientoTurno(const sRiquezas& mantenimiento) override
    {
        m_MantenimientoTurno += mantenimiento;
    }
    void ReceiveOrder(const TAIGestionOrder& orden) override { m_ColaOrdenes.Add(orden); }
    void Lock(int32_t iTipoAccion, uint32_t uID) override;
    bool IsLocked(int32_t iTipoAccion, uint32_t uID) const override;
    void SetInvestigacionOrdenada() override { m_bInvestigacionOrdenada = true; }
    bool IsInvestigacionOrdenada() const override { return m_bInvestigacionOrdenada; }
    void AddMensajesDiplomaticosTurno(const TAIGestionMensajesTurno& mensajes) override;
    void GetMensajesDiplomaticosTurnoBegin(TAIGestionMensajesTurno::const_iterator& out) const override;
    void GetMensajesDiplomaticosTurnoEnd(TAIGestionMensajesTurno::const_iterator& out) const override;
    void AddSoldProvincias(const CIdSet& ids) override;
    void AddSoldBatallones(const CIdSet& ids) override;
    void AddSoldBarcos(const CIdSet& ids) override;
    bool IsSoldProvincia(uint32_t uID) const override { return m_SoldProvincias.count(uID) != 0; }
    bool IsSoldBatallon(uint32_t uID) const override { return m_SoldBatallones.count(uID) != 0; }
    bool IsSoldBarco(uint32_t uID) const override { return m_SoldBarcos.count(uID) != 0; }
    void SetRespuestaMensajeDiplomatico(uint32_t uRespuesta) override;
    void ReanudarAcciones() override { m_ActionManager.SetPausedExecuteAction(false); }
    void NotifyIncidencia(uint32_t uTipo, bool bActiva, float fPeso) override;
    TAIGestionIncidencias& GetIncidencias() override { return m_Incidencias; }
    const TAIGestionIncidencias& GetIncidencias() const override { return m_Incidencias; }
    sRiquezas GetRecursosFaltantes() const override { return m_RecursosFaltantes; }
    float GetPrioridadQuest(uint32_t uIDQuest) const override;
    void NotifyMinister(int32_t iMinistro, uint32_t uValor) override;

    // Called by the controller and the turn.
    void Shutdown();
    bool CheckMinisterNewTurn(int32_t iMinistro);
    void NotifyEndTurn();
    /// The AI plays this player: a computer player, or the local human with the cheat bit set.
    bool IsAIPlaying() const;
    void ProcessPendingMessages();

    // The profile.
    /// Reads the profile from the loaded definitions tree; false without its primary or secondary part.
    bool LoadProfile();
    /// Answers a government-choice message: the position of the chosen candidate among them.
    uint32_t ChooseGovernment(const std::vector<StrHandle>& candidatos);
    /// The best-scoring candidate above the threshold; null when none qualifies.
    const StrHandle* ChooseBestGovernment(const std::vector<StrHandle>& candidatos);
    float ScoreGovernment(const StrHandle& hGobierno);

    // The global AI constants, one copy for all presidents.
    /// Sets the constants file and reads it; an empty name clears the values.
    static bool LoadIAConstants(const StrHandle& hFichero);
    static void ClearIAConstants();

    bool HasAvisoPendiente() const { return m_bAvisoPendiente; }
    uint32_t GetAvisoPendiente() const { return m_uAvisoPendiente; }
    IAIGestion_Hucha* GetHucha(int32_t iTipoHucha) const;
    const CAIGestion_OrderQueue& GetColaOrdenes() const { return m_ColaOrdenes; }
    CAIGestion_OrderQueue& GetColaOrdenes() { return m_ColaOrdenes; }
    const CAIGestion_ActionManager& GetActionManager() const { return m_ActionManager; }
    svcCallbacksAIBase* GetScriptService() const { return m_svcCallbacksAIBase.Get(); }
    CAIGestion_ActionManager& GetActionManager() { return m_ActionManager; }

    // The turn machine.
    /// The action of an accepted order, by the order's kind.
    TAIGestionAction ConvertOrderToAction(const TAIGestionOrder& orden);
    int32_t GetEstadoTurno() const { return m_EstadoTurno; }
    uint32_t GetOrdenesEjecutadas() const { return m_uOrdenesEjecutadas; }
    uint32_t GetOrdenesRechazadas() const { return m_uOrdenesRechazadas; }
    const TAIGestionAction& GetAccionActual() const { return m_AccionActual; }
    /// From this many executed orders on, a phase takes no more.
    static constexpr uint32_t kMaxOrdenesTurno = 50;

private:
    CSBNode SelectPlayerNode(const CSBNode& root) const;
    bool AddMemoria();
    bool CreateHuchas();
    bool InitMinisters(const CSBNode& nodo);
    bool LoadPresidentDefs(const CSBNode& nodo);
    /// Empties the turn tables that Init and Shutdown both clear.
    void ClearTurnTables();
    /// The set of identifiers taken by an action kind; null for kinds that lock nothing.
    std::set<uint32_t>* LockedSet(int32_t iTipoAccion);
    /// Performs the state; false when the machine waits for the next call.
    bool StepTurn(bool bIA, bool& bRespuesta);
    /// The order loop of a phase: takes orders until one is accepted or none is left.
    void TomarOrdenes(bool bIniciativas, bool bIA);
    /// One step of the accepted order's action; then the order counts and the phase goes on.
    void EjecutarAccionActual(bool bIniciativas, bool bIA);
    void UpdateReports(bool bCompleto);
    void CallScript(const char* szFuncion, const bool* pArg);
    void PublicarConstantes();
    void LogFinTurno() const;

    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcIdxDefsConverter> m_svcIdxDefsConverter;
    TServiceHandle<svcGestorTecnologias> m_svcGestorTecnologias;
    TServiceHandle<svcCallbacksAIBase> m_svcCallbacksAIBase;
    TServiceHandle<svcDefNivelesTecnologias> m_svcDefNivelesTecnologias;
    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcGestorHerederos> m_svcGestorHerederos;
    TServiceHandle<svcGestorQuests> m_svcGestorQuests;
    TServiceHandle<svcDefArbolTecnologias> m_svcDefArbolTecnologias;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;

    CAIGestion_Economic m_Economic;
    CAIGestion_Diplomatic m_Diplomatic;
    CAIGestion_Technologic m_Technologic;
    CAIGestion_Militar m_Militar;
    std::array<CAIGestion_Minister*, MINISTER_COUNT> m_Ministros;
    CAIGestion_ActionManager m_ActionManager;
    CAIGestion_OrderQueue m_ColaOrdenes;
    CScriptBlockManager m_sbDefs;
    TAIGestPerfil m_Perfil;
    bool m_bInit = false;
    uint32_t m_uIDPlayer = 0;
    uint32_t m_uLastTurn = 0;
    uint32_t m_uOrdenesEjecutadas = 0;
    uint32_t m_uOrdenesRechazadas = 0; ///< for the decision log
    std::array<std::unique_ptr<IAIGestion_Hucha>, kNumHuchas> m_Huchas;
    sRiquezas m_RecursosFaltantes;
    TAIGestionIncidencias m_Incidencias{};
    int32_t m_EstadoTurno = 0;
    TAIGestionAction m_AccionActual;
    std::set<uint32_t> m_LockedEdificios;
    std::set<uint32_t> m_LockedBatallones;
    std::set<uint32_t> m_LockedBarcos;
    bool m_bInvestigacionOrdenada = false;
    sRiquezas m_GastoTurno;
    sRiquezas m_MantenimientoTurno;
    TAIGestionMensajesTurno m_MensajesDiplomaticosTurno;
    std::set<uint32_t> m_SoldProvincias;
    std::set<uint32_t> m_SoldBatallones;
    std::set<uint32_t> m_SoldBarcos;
    bool m_bAvisoPendiente = false;
    uint32_t m_uAvisoPendiente = 0;
};

/// The government score from its parts: r the draw from 1 to 100, the counts of nearby players that have
/// the government (n_g) and that reached its era (n_e), and the share of friends that have it.
float PuntuarGobierno(const TAIGestPerfil& perfil, int32_t r, uint32_t n_g, uint32_t n_e, float fAfinidad);
