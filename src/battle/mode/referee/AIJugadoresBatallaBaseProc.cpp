// CAIJugadoresBatallaBaseProc: players, battle AI, victory check and the end of a land battle.
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/mode/players/PlayerFactoryKey.h"
#include "battle/mode/referee/BattleStateHash.h"

#include "app/StartupConfig.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "campaign/state/EstadoJuegoService.h"
#include "app/services/GestorEstadisticas.h"
#include "audio/SoundManager.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/mode/players/AIJugadorBase.h"
#include "battle/mode/players/AIJugadoresBatalla.h"
#include "battle/mode/players/BattleWatcher.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/players/NetCommandStore.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"
#include "platform/system/Headless.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace
{
/// The logic rate built into the program, on which the start of the victory check waits.
constexpr uint32_t kRitmoLogicoBase = 10;
// Evaluated left to right in integers: 10 * 5 / 4 is 50 / 4, so 12 steps. Writing 5 / 4 first
// would give only 10.
constexpr uint32_t kEsperaInicioVictoria = kRitmoLogicoBase * 5 / 4;
/// Steps between EndBattle and the write-back.
constexpr uint32_t kEsperaSalida = 2;
/// Steps between two fingerprints of the battle in the log.
constexpr uint32_t kPasosEntreHuellas = 100;

uint32_t LogicFpsReferee()
{
    // A rate of zero must not get through: CheckVictory multiplies it into its hold time, where
    // zero means that no hold has begun, and a candidate would then not be confirmed by waiting.
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps != 0 ? uFps : kRitmoLogicoBase;
}

void LogReferee(const std::string& text)
{
    platform::LogLine("battle players: " + text);
}
} // namespace

// The proc's own services are added to the tree before any player or AI is created below it, so
// those can find them. The services looked up may be null, so their users test them first. The
// hooks get working defaults here, which SetHooks can replace one by one.
CAIJugadoresBatallaBaseProc::CAIJugadoresBatallaBaseProc(CProc* pParent) : CProc(pParent)
{
    CProcTree* pTree = GetTree();
    if (pTree != nullptr)
    {
        pTree->AddService<IBattleFlow>(this);
        pTree->AddService<svcDatosComunesJugadoresBatalla>(&m_svcDatosComunesJugadoresBatalla);
        pTree->AddService<game::svcCondicionesVictoria>(&m_svcCondicionesVictoria);
        m_pModo = pTree->FindService<IGameMode>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pEstadisticas = pTree->FindService<svcGestorEstadisticas>();
        m_pNetCommandStore = pTree->FindService<CNetCommandStore>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pModeloCombate = pTree->FindService<svcModeloCombate>();
        m_pEscenario = pTree->FindService<game::svcEscenario>();
        m_pPausa = pTree->FindService<CBattlePause>();
    }
    m_Hooks.celebrate = [](uint32_t side) { CelebrateSide(side); };
    m_Hooks.stopArtilleryFire = [] { StopArtilleryFire(); };
    m_Hooks.playSound = [](const StrHandle& hSound) { GetSoundManager().Play(hSound, nullptr, 1.0f); };
    // The lambda captures this and reads the scenario pointer when called, so it must not outlive
    // the proc.
    m_Hooks.stopSounds = [this]
    {
        if (m_pEscenario != nullptr)
            m_pEscenario->StopBattleAudio();
        GetSoundManager().StopAll();
    };
    // There are two ways to change mode: a request left to the mode manager, or, with bAtOnce,
    // stopping one mode and starting the other within this call.
    m_Hooks.switchMode = [this](uint32_t uLeave, uint32_t uEnter, bool bAtOnce)
    {
        if (m_pGestorModos == nullptr)
            return;
        if (!bAtOnce)
        {
            m_pGestorModos->RequestModeChange(uLeave, uEnter);
            return;
        }
        m_pGestorModos->StopMode(uLeave);
        m_pGestorModos->StartMode(uEnter, false);
    };
}

CAIJugadoresBatallaBaseProc::~CAIJugadoresBatallaBaseProc()
{
    // Inside a destructor this runs this class's own Stop. After an earlier Stop it does nothing,
    // because m_bStarted is already false.
    Stop();
}

// Only filled entries replace the current ones. The hooks are called without a test elsewhere, so
// an empty function must never be stored in m_Hooks.
void CAIJugadoresBatallaBaseProc::SetHooks(const SHooks& hooks)
{
    if (hooks.celebrate)
        m_Hooks.celebrate = hooks.celebrate;
    if (hooks.stopArtilleryFire)
        m_Hooks.stopArtilleryFire = hooks.stopArtilleryFire;
    if (hooks.playSound)
        m_Hooks.playSound = hooks.playSound;
    if (hooks.stopSounds)
        m_Hooks.stopSounds = hooks.stopSounds;
    if (hooks.switchMode)
        m_Hooks.switchMode = hooks.switchMode;
}

const game::ICombatWorld& CAIJugadoresBatallaBaseProc::Troops() const
{
    if (m_pTropas != nullptr)
        return *m_pTropas;
    if (m_pModeloCombate != nullptr && m_pModeloCombate->GetWorld() != nullptr)
        return *m_pModeloCombate->GetWorld();
    return game::NoCombatWorld();
}

// Asked afresh from the campaign state on each call. Without a state or a scenario the battle
// counts as local.
bool CAIJugadoresBatallaBaseProc::IsNetworkBattle() const
{
    const sEscenarioBatalla* escenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    return escenario != nullptr && escenario->infoEscenarioBatalla.bEnRed;
}

bool CAIJugadoresBatallaBaseProc::IsQuickBattle() const
{
    return m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal;
}

bool CAIJugadoresBatallaBaseProc::HasLocalHuman() const
{
    for (const CAIJugadorBase* pJugador : {m_pAIJugAtacante, m_pAIJugDefensor})
        if (pJugador != nullptr && pJugador->GetKind() == CAIJugadorBase::kHumano)
            return true;
    return false;
}

uint32_t CAIJugadoresBatallaBaseProc::CurrentMode() const
{
    return m_pModo != nullptr ? m_pModo->GetModeCode() : 0u;
}

// Order matters: the players must exist before ActivateAI looks at their kinds and before
// HasLocalHuman decides whether the battle has to start by itself. m_bStarted holds the outcome
// throughout, and it is also what lets Stop do its work later.
bool CAIJugadoresBatallaBaseProc::Start(const CSBNode& params)
{
    m_svcCondicionesVictoria.Start();
    m_bStarted = params.HasKey("NOMBRE_UI_BATALLA");
    if (!m_bStarted)
        LogReferee("NOMBRE_UI_BATALLA is missing");
    else
    {
        m_svcDatosComunesJugadoresBatalla.hNombreUIBatalla =
            params.GetChild("NOMBRE_UI_BATALLA").GetValueHandle();
        m_bStarted = CreatePlayers(params.GetChild("JUGADORES"));
    }
    // The computer AI needs the flag, which is false when absent, and is not activated here in a
    // network battle.
    if (m_bStarted && params.GetChild("ACTIVAR_IA").GetBool(false) && !IsNetworkBattle())
        ActivateAI();
    if (m_bStarted)
    {
        m_CheckState = kInactivo;
        m_uRunCount = 0;
        m_bSinHumano = !HasLocalHuman();
        m_bArrancadaSinHumano = false;
        m_EsperaRed.Reset();
        // Someone may watch a battle nobody plays: in a window it is shown as a battle, without orders.
        if (m_bSinHumano && !platform::IsHeadless())
            OpenSpectator();
    }
    if (m_pNetCommandStore != nullptr)
        m_pNetCommandStore->SubscribeChannel();
    // Zero means that no victory hold is under way; CheckVictory relies on starting from it.
    m_uTicksToVictoryCheck = 0;
    if (m_pModeloCombate != nullptr)
        m_pModeloCombate->m_bInvulnerability = false;
    return m_bStarted;
}

// Collects the player ids from the scenario, then creates and initialises one battle player for
// each. The first failure ends the method with false. The scenario test also covers the campaign
// state pointer, which the loop below uses without testing again.
bool CAIJugadoresBatallaBaseProc::CreatePlayers(const CSBNode& jugadores)
{
    const sEscenarioBatalla* escenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    if (escenario == nullptr)
    {
        LogReferee("no battle scenario in the campaign state");
        return false;
    }
    const TInfoConflicto& info = escenario->infoEscenarioBatalla;
    std::vector<uint32_t> ids;
    // Keeps the order of arrival and drops repeats, so no player is created twice: attackers 3 and
    // 5 with defenders 5 and 7 give 3, 5, 7.
    const auto add = [&ids](uint32_t id)
    {
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    if (info.bEnRed)
    {
        for (uint32_t id : info.setJugAtacantes)
            add(id);
        for (uint32_t id : info.setJugDefensores)
            add(id);
    }
    else
    {
        add(info.uIDJugAtacante);
        add(info.uIDJugDefensor);
    }
    for (uint32_t id : ids)
    {
        const SJugador* jugador = m_pEstadoJuego->GetJugador(id);
        if (jugador == nullptr || !jugador->hTipo)
        {
            LogReferee("player " + std::to_string(id) + " is not in the campaign");
            return false;
        }
        const std::string key = PlayerFactoryKey(jugador->hTipo.Text(), false);
        CProc* pProc = CObjectFactory::Create(key.c_str(), this);
        // The factory returns a plain proc. If it is not a battle player the cast gives null, and
        // the proc has to be removed through the tree because it already exists.
        auto* pJugador = dynamic_cast<CAIJugadorBase*>(pProc);
        if (pJugador == nullptr)
        {
            if (pProc != nullptr)
                GetTree()->KillProc(pProc);
            LogReferee("no battle player of the kind " + key);
            return false;
        }
        // Init has to succeed before the player's side is read below. Side 1 fills the attacker
        // pointer and any other side the defender pointer; where several players share a side, the
        // pointer keeps the last one.
        if (!pJugador->Init(id, jugadores))
        {
            LogReferee("player " + std::to_string(id) + " did not initialise");
            return false;
        }
        (pJugador->GetBando() == 1 ? m_pAIJugAtacante : m_pAIJugDefensor) = pJugador;
    }
    return true;
}

// Failing to open the watcher is only logged; the battle goes on without a screen for it.
void CAIJugadoresBatallaBaseProc::OpenSpectator()
{
    auto* pEspectador = new (std::nothrow) CBattleWatcher(this);
    if (pEspectador != nullptr && pEspectador->GetNode() != nullptr && pEspectador->Open())
    {
        m_pEspectador = pEspectador;
        return;
    }
    LogReferee("the battle screen for watching the battle could not be opened");
    // A watcher with a node belongs to the tree and must leave through KillProc. One without a
    // node is held by nobody else, so it is deleted directly, which is also harmless for null.
    if (pEspectador != nullptr && pEspectador->GetNode() != nullptr)
        GetTree()->KillProc(pEspectador);
    else
        delete pEspectador;
}

// Only players of the computer kind get an AI. For the others the lambda gives null, CreateAI
// passes it on, and SetSidePlayer receives null for that side.
void CAIJugadoresBatallaBaseProc::ActivateAI()
{
    const auto computer = [](CAIJugadorBase* pJugador)
    { return pJugador != nullptr && pJugador->GetKind() == CAIJugadorBase::kOrdenador ? pJugador : nullptr; };
    m_svcDatosComunesJugadoresBatalla.pAtacanteOrdenador = computer(m_pAIJugAtacante);
    m_svcDatosComunesJugadoresBatalla.pDefensorOrdenador = computer(m_pAIJugDefensor);
    m_AIAtacante = CreateAI(1, m_svcDatosComunesJugadoresBatalla.pAtacanteOrdenador);
    m_AIDefensor = CreateAI(0, m_svcDatosComunesJugadoresBatalla.pDefensorOrdenador);
    game::SetSidePlayer(m_AIAtacante, true);
    game::SetSidePlayer(m_AIDefensor, false);
}

// The AI comes back stopped, so it gives no orders until StartBattle or CreateMissingAI resumes
// it. A null player, or an AI that fails to initialise, gives null, and the failed proc is killed.
game::CAI_Player* CAIJugadoresBatallaBaseProc::CreateAI(uint32_t side, const CAIJugadorBase* pJugador)
{
    if (pJugador == nullptr)
        return nullptr;
    CProc* pProc = CObjectFactory::Create(game::CAI_Player::kFactoryKey, this);
    auto* pAI = dynamic_cast<game::CAI_Player*>(pProc);
    if (pAI != nullptr && pAI->Init(static_cast<int32_t>(side), pJugador->GetIDJugador(), -1))
    {
        pAI->SetStopped(true);
        return pAI;
    }
    if (pProc != nullptr)
        GetTree()->KillProc(pProc);
    return nullptr;
}

// Works once per successful start. The pointers are only dropped, not deleted, since the players,
// the AIs and the watcher were created as procs below this one. The shared data and the side
// players are cleared as well, so nothing there still points at them.
void CAIJugadoresBatallaBaseProc::Stop()
{
    if (!m_bStarted)
        return;
    m_EsperaRed.Reset();
    if (m_pNetCommandStore != nullptr)
        m_pNetCommandStore->UnsubscribeChannel();
    m_pAIJugAtacante = nullptr;
    m_pAIJugDefensor = nullptr;
    m_pEspectador = nullptr;
    m_svcDatosComunesJugadoresBatalla.pAtacanteOrdenador = nullptr;
    m_svcDatosComunesJugadoresBatalla.pDefensorOrdenador = nullptr;
    m_AIAtacante = nullptr;
    m_AIDefensor = nullptr;
    game::ClearSidePlayers();
    m_bStarted = false;
}

// One logic step: start the battle if nobody here can press the button, log the fingerprint, act
// on the current state, and finally update the victory conditions. A pause returns before all of
// this, so the waits counted here stand still too.
void CAIJugadoresBatallaBaseProc::Update()
{
    if (m_pPausa != nullptr && m_pPausa->IsPaused())
        return;
    // In a network battle without a local human, Begin is tried again each step until it has
    // begun. Once IsDue holds, this condition fails and the branch below starts the battle, a
    // single time thanks to m_bArrancadaSinHumano.
    if (m_bSinHumano && !m_bArrancadaSinHumano && IsNetworkBattle() && !m_EsperaRed.IsDue())
    {
        // The other machines start only when the host says every side is placed.
        if (!m_EsperaRed.HasBegun() && !m_EsperaRed.Begin())
            LogReferee("no session to tell the host that this machine's side is placed");
    }
    else if (m_bSinHumano && !m_bArrancadaSinHumano)
    {
        // What the human's start button does: the countdown counts from the first step.
        m_bArrancadaSinHumano = true;
        // Set before StartBattle marks the battle as started, so the update at the end of this
        // same step already finds the timer on and no winner recorded.
        m_svcCondicionesVictoria.m_bTimerEnabled = true;
        m_svcCondicionesVictoria.m_GanadorActual = game::svcCondicionesVictoria::kNadie;
        StartBattle();
    }
    if (const uint32_t uPaso = GetLogicStepCounter();
        m_svcCondicionesVictoria.m_bBattleStarted && uPaso % kPasosEntreHuellas == 0)
    {
        // Eight hexadecimal digits and the terminating zero.
        char szHuella[9];
        std::snprintf(szHuella, sizeof szHuella, "%08x", game::BattleStateHash(Troops()));
        platform::LogLine("state hash: step " + std::to_string(uPaso) + " " + szHuella);
    }
    switch (m_CheckState)
    {
    case kComprobandoVictoria:
        CheckVictory();
        break;
    case kFinPorRetirada:
    {
        const sEscenarioBatalla* escenario =
            m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
        // The side that did not retreat wins. Without a scenario the defender is taken.
        // EndForWinner changes m_CheckState, so this case does not repeat on the next step.
        const bool bGanaAtacante = escenario != nullptr && escenario->resultadoBatalla ==
                                                               sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR;
        EndForWinner(bGanaAtacante ? m_pAIJugAtacante : m_pAIJugDefensor);
        break;
    }
    case kSaliendo:
        LeaveBattle();
        break;
    case kVolviendoAlMenu:
        m_Hooks.switchMode(CurrentMode(), FourCC("MENU"), false);
        m_CheckState = kInactivo;
        m_uRunCount = 0;
        break;
    default:
        break;
    }
    // Runs in every state and after the checks, which therefore work on what the previous step's
    // update left.
    m_svcCondicionesVictoria.Update();
}

// Looks for a winner, lets an overwhelmed computer side retreat, and otherwise closes the battle.
// A victory has to be seen again after a hold of three seconds unless time has run out, so a
// momentary success does not end the battle by itself.
void CAIJugadoresBatallaBaseProc::CheckVictory()
{
    // StartBattle sets this to 12, so twelve calls only count down and the thirteenth is the first
    // to check anything.
    if (m_uRunCount != 0)
    {
        --m_uRunCount;
        return;
    }
    game::svcCondicionesVictoria& victoria = m_svcCondicionesVictoria;
    CAIJugadorBase* pGanador = nullptr;
    bool bTiempo = false;
    // Zero means no hold has begun, above 1 it is still counting, and 1 means it is over. At ten
    // steps a second a candidate sets it to 30, the next 29 calls bring it to 1, and the call
    // after that looks again and confirms the winner.
    if (m_uTicksToVictoryCheck > 1)
        --m_uTicksToVictoryCheck;
    else
    {
        // The defender is asked first, so he prevails if both sides meet their conditions in the
        // same step.
        CAIJugadorBase* pCandidato = nullptr;
        if (m_pAIJugDefensor != nullptr && victoria.HasWon(m_pAIJugDefensor->GetBando()))
            pCandidato = m_pAIJugDefensor;
        else if (m_pAIJugAtacante != nullptr && victoria.HasWon(m_pAIJugAtacante->GetBando()))
            pCandidato = m_pAIJugAtacante;
        // Running out of time confirms a candidate without any hold. With no candidate, the
        // defender wins.
        bTiempo = victoria.IsTimeUp();
        if (pCandidato != nullptr)
            if (m_uTicksToVictoryCheck != 0 || bTiempo)
                pGanador = pCandidato;
            else
                m_uTicksToVictoryCheck = 3 * LogicFpsReferee();
        else if (bTiempo)
            pGanador = m_pAIJugDefensor;
        if (pGanador != nullptr)
        {
            // A side with no living troops is given as the reason even when time ran out in the
            // same step.
            const uint32_t uOtro = pGanador->GetBando() == 1 ? 0u : 1u;
            if (victoria.CountLivingTroops(uOtro) == 0)
                m_sMotivoFin = "side " + std::to_string(uOtro) + " destroyed";
            else
                m_sMotivoFin = bTiempo ? "time limit" : "objective held";
        }
    }

    if (victoria.IsCountdownPastFirstPart())
    {
        // Only a side the computer plays gives up by itself.
        const bool bAtacanteOrdenador =
            m_pAIJugAtacante != nullptr && m_pAIJugAtacante->GetKind() == CAIJugadorBase::kOrdenador;
        // If the attacker is played by the computer, he is the one examined, even against another
        // computer. Otherwise the defender is picked, and his kind is tested in the condition
        // below.
        CAIJugadorBase* pOrdenador = bAtacanteOrdenador ? m_pAIJugAtacante : m_pAIJugDefensor;
        CAIJugadorBase* pOtro = bAtacanteOrdenador ? m_pAIJugDefensor : m_pAIJugAtacante;
        if (pOrdenador != nullptr && pOtro != nullptr &&
            pOrdenador->GetKind() == CAIJugadorBase::kOrdenador && !IsQuickBattle() &&
            m_pEstadoJuego != nullptr && m_pEstadoJuego->EsRetiradaPosible(pOrdenador->GetIDJugador()) &&
            victoria.IsOverwhelming(pOtro->GetBando()))
        {
            // Set before the call, because Retreat fills in a reason of its own only when none is
            // there.
            m_sMotivoFin = "retreat of side " + std::to_string(pOrdenador->GetBando()) + ", overwhelmed";
            Retreat(pOrdenador->GetIDJugador());
            return;
        }
    }
    if (pGanador == nullptr)
        return;
    // A win on time is recorded as the loser's retreat. The battle then ends on the next step
    // through the retreat state, without the cheering. If the losing side has no player, the
    // ordinary victory below applies.
    if (bTiempo)
    {
        CAIJugadorBase* pPerdedor = pGanador->GetBando() == 1 ? m_pAIJugDefensor : m_pAIJugAtacante;
        if (pPerdedor != nullptr)
        {
            Retreat(pPerdedor->GetIDJugador());
            return;
        }
    }
    // The result has to be stored before EndForWinner, which reads it back from the scenario for
    // the log.
    if (m_pEstadoJuego != nullptr)
        m_pEstadoJuego->SetResultadoBatalla(pGanador->GetBando() == 1
                                                ? sEscenarioBatalla::RESULTADO_GANA_ATACANTE
                                                : sEscenarioBatalla::RESULTADO_GANA_DEFENSOR);
    Celebrate(*pGanador);
    EndForWinner(pGanador);
}

// Builds the sound's name from a size step and a nation. The limits are inclusive: 250 soldiers of
// JUG_RUSIA give S_CROWD_VICTORY_400_JUG_RUSIA, and anything above 600 uses the 800 step. A nation
// outside the table falls back to its first entry.
StrHandle CAIJugadoresBatallaBaseProc::CheerSound(int32_t iSoldados, const StrHandle& hNacion)
{
    const char* cheer = "S_CROWD_VICTORY_800";
    if (iSoldados <= 10)
        cheer = "S_CROWD_VICTORY_10";
    else if (iSoldados <= 30)
        cheer = "S_CROWD_VICTORY_30";
    else if (iSoldados <= 100)
        cheer = "S_CROWD_VICTORY_100";
    else if (iSoldados <= 200)
        cheer = "S_CROWD_VICTORY_200";
    else if (iSoldados <= 400)
        cheer = "S_CROWD_VICTORY_400";
    else if (iSoldados <= 600)
        cheer = "S_CROWD_VICTORY_600";
    static constexpr const char* kNaciones[] = {"JUG_GRAN_BRETANYA", "JUG_FRANCIA", "JUG_RUSIA", "JUG_PRUSIA",
                                                "JUG_AUSTRIA"};
    const char* nacion = kNaciones[0];
    for (const char* candidata : kNaciones)
        if (hNacion == StrHandle(candidata))
            nacion = candidata;
    return StrHandle((std::string(cheer) + "_" + nacion).c_str());
}

// The size of the cheer follows the soldiers still alive on the winning side, summed over its
// troops, not the strength it began with.
void CAIJugadoresBatallaBaseProc::Celebrate(const CAIJugadorBase& ganador)
{
    const uint32_t side = ganador.GetBando();
    m_Hooks.celebrate(side);
    int32_t iSoldados = 0;
    ForEachTroop(Troops(), [&](const game::svcDatosTropa& troop)
                 { iSoldados += troop.m_TipoBando == side ? troop.m_UnidadesVivas : 0; });
    const StrHandle hNacion =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetIDDefJugador(ganador.GetIDJugador()) : StrHandle();
    m_Hooks.playSound(CheerSound(iSoldados, hNacion));
}

// Records the outcome, tells both players who won and halts the fighting. A null winner skips the
// recording, but the AI and the artillery are stopped all the same.
void CAIJugadoresBatallaBaseProc::EndForWinner(CAIJugadorBase* pGanador)
{
    if (pGanador != nullptr)
    {
        const uint32_t side = pGanador->GetBando();
        const sEscenarioBatalla* escenario =
            m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
        LogLosses();
        platform::LogLine("battle: side " + std::to_string(side) + " wins at step " +
                          std::to_string(GetLogicStepCounter()) + " (result " +
                          std::to_string(escenario != nullptr ? escenario->resultadoBatalla : 0u) + ", " +
                          (m_sMotivoFin.empty() ? std::string("retreat") : m_sMotivoFin) + ")");
        if (m_pEstadoJuego != nullptr)
            m_pEstadoJuego->SetPlayerWin(pGanador->GetKind() == CAIJugadorBase::kHumano);
        if (m_pEstadisticas != nullptr)
        {
            // Guards the array against a side number beyond its size.
            if (side < svcGestorEstadisticas::kNumBandos)
                m_pEstadisticas->m_abVictoria[side] = true;
            m_pEstadisticas->SetElapsedTicks(
                static_cast<int32_t>(m_svcCondicionesVictoria.m_uBattleTicsElapsed));
        }
        // Stays raised until the next Start lowers it.
        if (m_pModeloCombate != nullptr)
            m_pModeloCombate->m_bInvulnerability = true;
        for (CAIJugadorBase* pJugador : {m_pAIJugAtacante, m_pAIJugDefensor})
            if (pJugador != nullptr)
                pJugador->OnBattleEnd(pGanador->GetIDJugador());
    }
    StopAI();
    m_Hooks.stopArtilleryFire();
    // Must come before EndBattle below, which moves the state on to kSaliendo. Reset afterwards,
    // the state would be lost and LeaveBattle would never run.
    m_CheckState = kInactivo;
    m_uRunCount = 0;
    // Nobody here closes a result window.
    if (m_bSinHumano)
        EndBattle();
}

void CAIJugadoresBatallaBaseProc::LogLosses() const
{
    for (uint32_t side = 0; side < 2; ++side)
    {
        // Losses are full strength less the living, so 1200 against 950 reports 250. The clamp
        // below keeps the figure at zero if more are alive than full strength counts.
        const int32_t iTotal = m_svcCondicionesVictoria.GetFullStrength(side);
        const int32_t iVivos =
            m_svcCondicionesVictoria.CountSoldiers(side, game::svcCondicionesVictoria::kTodasClases);
        uint32_t uDestruidos = 0;
        ForEachTroop(Troops(), [&](const game::svcDatosTropa& troop)
                     { uDestruidos += troop.m_TipoBando == side && troop.m_Unidades.empty() ? 1 : 0; });
        platform::LogLine("battle: side " + std::to_string(side) + " lost " +
                          std::to_string(std::max(iTotal - iVivos, 0)) + " of " + std::to_string(iTotal) +
                          " soldiers, " + std::to_string(uDestruidos) + " battalions destroyed");
    }
}

// EndBattle sets the wait to 2, so two calls count down and the third leaves. The outcome is
// written before the mode changes, while the battle's troops can still be read.
void CAIJugadoresBatallaBaseProc::LeaveBattle()
{
    if (m_uRunCount != 0)
    {
        --m_uRunCount;
        return;
    }
    WriteBack();
    // Network and quick battles switch to EBAT immediately; the others ask for a change to GEST.
    const bool bAlMomento = IsNetworkBattle() || IsQuickBattle();
    m_Hooks.switchMode(CurrentMode(), bAlMomento ? FourCC("EBAT") : FourCC("GEST"), bAlMomento);
    m_CheckState = kInactivo;
    m_uRunCount = 0;
}

// Carries each troop's fate into the campaign state, as either destroyed or damaged. The returns
// inside the lambda end the work for one troop only, and the walk goes on with the next.
void CAIJugadoresBatallaBaseProc::WriteBack()
{
    if (m_pEstadoJuego == nullptr)
        return;
    svcEstadoJuego& estado = *m_pEstadoJuego;
    uint32_t uDestruidos = 0;
    uint32_t uDanados = 0;
    ForEachTroop(Troops(),
                 [&estado, &uDestruidos, &uDanados](const game::svcDatosTropa& troop)
                 {
                     const uint32_t uBatallon = troop.m_uIDBatallon;
                     const SBatallon* batallon = estado.GetBatallon(uBatallon);
                     // A troop without soldiers is gone, whatever life its record still shows.
                     if (troop.m_UnidadesVivas <= 0)
                     {
                         ++uDestruidos;
                         // The battalion is marked before its army is examined, since the loop
                         // below includes it. The army counts as destroyed only when every one of
                         // its battalions is, so the last one marked decides it.
                         estado.MarkEfectivoDestruido(uBatallon);
                         const SEjercito* ejercito =
                             batallon != nullptr ? estado.GetEjercito(batallon->uIDEjercito) : nullptr;
                         if (ejercito == nullptr)
                             return;
                         for (uint32_t id : ejercito->setBatallones)
                             if (!estado.EsEfectivoDestruido(id))
                                 return;
                         estado.MarkAgrupacionDestruida(ejercito->uIDEjercito);
                         return;
                     }
                     // A troop with no life left on record, or one the campaign does not know, is
                     // left unwritten.
                     if (troop.m_VidaActual <= 0 || batallon == nullptr)
                         return;
                     const SBando* bando = estado.GetBandoDeBatallon(uBatallon);
                     if (bando == nullptr)
                         return;
                     const auto uVivos = static_cast<uint32_t>(troop.m_UnidadesVivas);
                     const uint32_t uTotal = batallon->Atributos.m_uUnidades;
                     if (uTotal > uVivos)
                         ++uDanados;
                     // Stores the missing soldiers: 120 on record and 90 alive give 30. When none
                     // are missing, zero is written and the battalion is not counted as damaged.
                     // The comparison also keeps the unsigned subtraction from wrapping.
                     estado.SetEfectivoDanado(uBatallon, uTotal > uVivos ? uTotal - uVivos : 0u,
                                              bando->Tipo == 1);
                 });
    platform::LogLine("battle: outcome written: " + std::to_string(uDestruidos) + " destroyed, " +
                      std::to_string(uDanados) + " damaged");
}

// Calling this again during the battle neither restarts the initial wait nor clears the reason for
// the end, but it does resume both AIs.
void CAIJugadoresBatallaBaseProc::StartBattle()
{
    if (m_CheckState != kComprobandoVictoria)
    {
        m_CheckState = kComprobandoVictoria;
        m_uRunCount = kEsperaInicioVictoria;
        m_sMotivoFin.clear();
        platform::LogLine("battle: started at step " + std::to_string(GetLogicStepCounter()));
    }
    for (game::CAI_Player* pAI : {m_AIAtacante, m_AIDefensor})
        if (pAI != nullptr)
            pAI->ResumeAI();
    m_svcCondicionesVictoria.m_bBattleStarted = true;
}

// Records which side gave up and sets the retreat state; Update then names the winner and closes
// the battle. A player counts as the attacker if either the campaign state or the scenario's
// attacker id says so.
void CAIJugadoresBatallaBaseProc::Retreat(uint32_t uIDJugador)
{
    if (m_pEstadoJuego != nullptr)
    {
        const sEscenarioBatalla* escenario = m_pEstadoJuego->GetEscenarioBatalla();
        const bool bAtacante =
            m_pEstadoJuego->EsJugadorAtacante(uIDJugador) ||
            (escenario != nullptr && escenario->infoEscenarioBatalla.uIDJugAtacante == uIDJugador);
        m_pEstadoJuego->SetResultadoBatalla(bAtacante ? sEscenarioBatalla::RESULTADO_RETIRADA_ATACANTE
                                                      : sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR);
        if (m_sMotivoFin.empty())
            m_sMotivoFin = std::string("retreat of side ") + (bAtacante ? "1" : "0");
        platform::LogLine(std::string("battle: side ") + (bAtacante ? "1" : "0") + " retreats at step " +
                          std::to_string(GetLogicStepCounter()) + " (" + m_sMotivoFin + ")");
    }
    if (m_CheckState != kFinPorRetirada)
    {
        m_CheckState = kFinPorRetirada;
        m_uRunCount = 0;
    }
}

// Halts both players and all sounds, then starts the short wait before LeaveBattle. A repeated
// call does not restart that wait.
void CAIJugadoresBatallaBaseProc::EndBattle()
{
    for (CAIJugadorBase* pJugador : {m_pAIJugAtacante, m_pAIJugDefensor})
        if (pJugador != nullptr)
        {
            pJugador->Suspend();
            pJugador->Stop();
        }
    m_Hooks.stopSounds();
    if (m_CheckState != kSaliendo)
    {
        m_CheckState = kSaliendo;
        m_uRunCount = kEsperaSalida;
    }
}

// Exchanges only the player ids. The player objects keep their places as attacker and defender,
// and nothing happens unless both exist.
void CAIJugadoresBatallaBaseProc::SwapSides()
{
    if (m_pAIJugAtacante == nullptr || m_pAIJugDefensor == nullptr)
        return;
    const uint32_t uAtacante = m_pAIJugAtacante->GetIDJugador();
    m_pAIJugAtacante->SetIDJugador(m_pAIJugDefensor->GetIDJugador());
    m_pAIJugDefensor->SetIDJugador(uAtacante);
}

// Adds at most one AI per call, the attacker's first. Unlike ActivateAI it does not ask whether
// the player is a computer. CreateAI delivers the AI stopped, so it is resumed here at once.
void CAIJugadoresBatallaBaseProc::CreateMissingAI()
{
    if (m_AIAtacante == nullptr)
    {
        m_AIAtacante = CreateAI(1, m_pAIJugAtacante);
        game::SetSidePlayer(m_AIAtacante, true);
        if (m_AIAtacante != nullptr)
            m_AIAtacante->ResumeAI();
    }
    else if (m_AIDefensor == nullptr)
    {
        m_AIDefensor = CreateAI(0, m_pAIJugDefensor);
        game::SetSidePlayer(m_AIDefensor, false);
        if (m_AIDefensor != nullptr)
            m_AIDefensor->ResumeAI();
    }
}

// The AIs stay in place and can be resumed by StartBattle.
void CAIJugadoresBatallaBaseProc::StopAI()
{
    for (game::CAI_Player* pAI : {m_AIAtacante, m_AIDefensor})
        if (pAI != nullptr)
            pAI->SetStopped(true);
}

// Has to run before the factory is asked for this proc, and before CreatePlayers asks it for the
// battle players.
void RegisterBattleRefereeCreators()
{
    CObjectFactory::RegisterCreator(CAIJugadoresBatallaBaseProc::kFactoryKey,
                                    &CreateProcOf<CAIJugadoresBatallaBaseProc>);
    RegisterBattlePlayerCreators();
}

#include "platform/Safeguards.h"
