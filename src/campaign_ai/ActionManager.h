// CAIGestion_ActionManager: carries out a computer player's actions against the campaign services, one step
// per call. Most kinds finish in one step; shown moves, attacks and messages waiting for a human answer run
// over several frames, and the manager keeps the little state they need between calls. Every finished step
// writes one line of the decision log.
#pragma once

#include "campaign_ai/Action.h"
#include "campaign_ai/ServiceHandle.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <deque>
#include <string>

class IAIGestionControl;
class IAIGestion_President;
class svcEstadoJuego;
class svcGeneradorBarcos;
class svcGeneradorConstrucciones;
class svcGeneradorTecnologias;
class svcGeneradorTropas;
class svcGestorComercial;
class svcGestorDiplomacia;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorQuests;
class svcGestorRelaciones;
class svcIdxDefsConverter;
class svcMapaGestion;

class CAIGestion_ActionManager final
{
public:
    /// Finds its services among those of the proc being built; not started.
    CAIGestion_ActionManager() = default;
    CAIGestion_ActionManager(const CAIGestion_ActionManager&) = delete;
    CAIGestion_ActionManager& operator=(const CAIGestion_ActionManager&) = delete;

    /// The president whose ministers the actions reach (science bar, own proposals).
    void SetPresident(IAIGestion_President* pPresident) { m_pPresident = pPresident; }
    /// Ready, nothing paused, no answer waiting; true.
    bool Init();
    /// Drops every queued action.
    void Shutdown();
    /// A copy goes to the back of the queue.
    void AddAction(const TAIGestionAction& action);
    /// The human's answer to the message waiting; the pause is the human controller's to clear.
    void SetRespuestaMensajeDiplomatico(uint32_t uRespuesta);
    /// One step of the action, changed in place; true while it still runs.
    bool ExecuteAction(TAIGestionAction& action);
    /// One step of the front action, dropped once finished; whether actions remain.
    bool Update();

    void SetPausedExecuteAction(bool bPausa) { m_bPausedExecuteAction = bPausa; }
    bool IsPausedExecuteAction() const { return m_bPausedExecuteAction; }
    bool IsIniciado() const { return m_bIniciado; }
    const std::deque<TAIGestionAction>& GetActionStack() const { return m_ActionStack; }
    bool HayRespuestaMensajeDiplomatico() const { return m_bHayRespuestaMensajeDiplomatico; }
    int32_t GetRespuestaMensajeDiplomatico() const { return m_iRespuestaMensajeDiplomatico; }
    int32_t GetCurrentState() const { return m_CurrentState; }
    uint32_t GetCurrentAttackEjercito() const { return m_CurrentAttackEjercito; }

private:
    /// One step by kind; true while the action runs.
    bool Step(TAIGestionAction& action);
    bool StepSimple(TAIGestionAction& action);
    /// Declares war and records the attack when entering the province is a hostile act; whether war was
    /// declared now. The landing records before it declares.
    bool GuerraAntesDeEntrar(uint32_t uIDJugador, uint32_t uIDDestino, bool bRegistrarPrimero);
    void RegistrarAtaque(uint32_t uIDJugador, uint32_t uIDOtro);
    void DeclararGuerraForzada(uint32_t uIDJugador, uint32_t uIDOtro);
    bool MoverEjercito(const TAIGestionAction& action);
    bool MoverFlota(const TAIGestionAction& action);
    /// The shown or immediate move of a group of either kind.
    bool MoverAgrupacion(const TAIGestActionMoverAgrupacion& mover, uint32_t uTipo, bool bGuerra);
    bool Atacar(const TAIGestionAction& action);
    void Desembarcar(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t uIDFlota, uint32_t uIDDestino);
    void Desacuartelar(const TAIGestActionDesacuartelar& desacuartelar);
    void CambiarMinimoConversion(float fValor);

    // Messages.
    bool EnviarMensajes(TAIGestionAction& action);
    /// Garrisons the offered battalions and moors the offered ships; false at the first that cannot.
    bool PrepararEnvioEfectivos(const TMensajeDiplomatico& mensaje);
    /// Settles the message on the human path, or answers false while it waits for the answer.
    bool EntregarAHumano(TMensajeDiplomatico& mensaje);
    void EntregarAOrdenador(const TMensajeDiplomatico& mensaje);
    /// Records the answer with the sender's minister, sets the context and applies the message.
    void CerrarMensaje(TMensajeDiplomatico& mensaje, int32_t iRespuesta);
    bool Renegociar(TMensajeDiplomatico& mensaje);
    void RecordarRespuesta(const TMensajeDiplomatico& mensaje, int32_t iRespuesta);
    uint32_t RecibirMensaje(const TMensajeDiplomatico& mensaje);

    /// The decision log's line of a finished step.
    void LogAction(const TAIGestionAction& action) const;
    std::string CamposAccion(const TAIGestionAction& action) const;
    std::string Clave(uint32_t uIdx, int32_t iContexto) const;

    TServiceHandle<svcGeneradorTecnologias> m_svcGeneradorTecnologias;
    TServiceHandle<svcGeneradorConstrucciones> m_svcGeneradorConstrucciones;
    TServiceHandle<svcGeneradorTropas> m_svcGeneradorTropas;
    TServiceHandle<svcGeneradorBarcos> m_svcGeneradorBarcos;
    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    TServiceHandle<svcGestorDiplomacia> m_svcGestorDiplomacia;
    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    TServiceHandle<svcGestorComercial> m_svcGestorComercial;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<IAIGestionControl> m_IAIGestionControl;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    TServiceHandle<svcGestorQuests> m_svcGestorQuests;
    TServiceHandle<svcIdxDefsConverter> m_svcIdxDefsConverter;

    IAIGestion_President* m_pPresident = nullptr;
    bool m_bIniciado = false;
    std::deque<TAIGestionAction> m_ActionStack;
    int32_t m_CurrentState = -1;
    uint32_t m_CurrentAttackEjercito = 0;
    TVector3 m_NextPos{};
    bool m_bPausedExecuteAction = false;
    bool m_bHayRespuestaMensajeDiplomatico = false;
    int32_t m_iRespuestaMensajeDiplomatico = 0;
    /// Adds a settled message to the step's log line: its kind, its receiver and how it ended.
    void AnotarMensaje(const TMensajeDiplomatico& mensaje, const std::string& sFinal);
    /// The messages the current step settled, for its log line.
    std::string m_MensajesLog;
};
