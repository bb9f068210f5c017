// The naval battle's course and outcome.
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"

#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/players/NetCommandStore.h"
#include "battle/mode/players/PlayerFactoryKey.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/combat/CombateNaval.h"
#include "naval/mode/AIJugadorNavalBase.h"
#include "naval/mode/CamaraVigiaNaval.h"
#include "naval/mode/NavalOrderCheck.h"
#include "naval/mode/ResultadoNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/Log.h"
#include "platform/system/Headless.h"

#include <string>

using namespace resultado_naval;

// Runs a naval battle as a state machine stepped by Update. Start makes both players and
// BeginBattle enters kRunning; once ComprobarFin finds a loser, kDecided leads to Terminar, which
// settles captures and calls EnviarFin. Withdraw takes the shorter way through kWithdrawal to
// EnviarFin. The state then rests in kWaiting, from where CloseBattle starts the countdown to
// Cerrar, which writes the results back and leaves the mode. The outcome is kept in the campaign's
// battle scenario and read through Codigo, so these steps share one stored code.
CAIJugadoresLogicaNavalBaseProc::CAIJugadoresLogicaNavalBaseProc(CProc* pParent) : CProc(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        pTree->AddService<IBatallaNaval>(this);
        m_pModo = pTree->FindService<IGameMode>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pCombate = pTree->FindService<svcCombateNaval>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pBarcos = pTree->FindService<svcGestorBarcos>();
        m_pEstadisticas = pTree->FindService<svcGestorEstadisticasNaval>();
        m_pMapa = pTree->FindService<svcMapaNaval>();
        m_pStore = pTree->FindService<CNetCommandStore>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pPause = pTree->FindService<CBattlePause>();
    }
    // Made even when there is no tree, because Start, Stop and the destructor use it without a
    // null check. The ship manager it receives may be null.
    m_pOrderCheck = std::make_unique<CNavalOrderCheck>(m_pBarcos);
}

CAIJugadoresLogicaNavalBaseProc::~CAIJugadoresLogicaNavalBaseProc()
{
    // Reached after Stop, but also when Start failed or never ran, so Quitar has to cope with a
    // check that is not in place.
    m_pOrderCheck->Quitar();
}

// Needs m_pEstadoJuego, which Start has checked by then. The player's campaign type picks the
// factory key, and the new proc gets this one as its parent.
CAIJugadorNavalBase* CAIJugadoresLogicaNavalBaseProc::CrearJugador(uint32_t uIDJugador, const CSBNode& params)
{
    const SJugador* pJugador = m_pEstadoJuego->GetJugador(uIDJugador);
    if (pJugador == nullptr)
    {
        platform::LogLine("naval players: no campaign player " + std::to_string(uIDJugador));
        return nullptr;
    }
    const std::string clave = PlayerFactoryKey(pJugador->hTipo.Text(), true);
    // The cast gives null both when the factory makes nothing and when the key belongs to a proc
    // that is not a naval player, so the one test below covers both.
    auto* pNaval = dynamic_cast<CAIJugadorNavalBase*>(CObjectFactory::Create(clave.c_str(), this));
    if (pNaval == nullptr || !pNaval->Init(uIDJugador, params))
    {
        platform::LogLine("naval players: the player \"" + clave + "\" could not be made");
        return nullptr;
    }
    return pNaval;
}

bool CAIJugadoresLogicaNavalBaseProc::Start(const CSBNode& params)
{
    const sEscenarioBatalla* pEscenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    // Covers a missing campaign state as well as a missing scenario; everything below,
    // CrearJugador included, relies on both being there.
    if (pEscenario == nullptr)
        return false;
    m_hNombreEscenario = m_pEstadoJuego->GetEscenarioProvinciaBatalla();
    m_JugadorAIAtaque = CrearJugador(pEscenario->infoEscenarioBatalla.uIDJugAtacante, params);
    m_JugadorAIDefensa = CrearJugador(pEscenario->infoEscenarioBatalla.uIDJugDefensor, params);
    if (m_JugadorAIAtaque == nullptr || m_JugadorAIDefensa == nullptr)
        return false;
    m_bSinHumano = m_JugadorAIAtaque->GetKind() != CAIJugadorNavalBase::kHumano &&
                   m_JugadorAIDefensa->GetKind() != CAIJugadorNavalBase::kHumano;
    // Only a window has a watcher. The camera's travel runs on the real clock, and what it sees must not
    // reach a headless run, which plays the same battle the same way every time.
    if (m_bSinHumano && !platform::IsHeadless())
        if (CProcTree* pTree = GetTree())
            m_pVigia = std::make_unique<CCamaraVigiaNaval>(pTree->FindService<game::ICamera>(), m_pBarcos);
    // The channel and the order check come last, so a Start that fails on a player leaves neither
    // in place. Stop undoes both.
    if (m_pStore != nullptr)
        m_pStore->SubscribeChannel();
    m_pOrderCheck->Poner();
    return true;
}

void CAIJugadoresLogicaNavalBaseProc::Stop()
{
    m_pVigia.reset();
    // Only the pointers are dropped here; the players are not deleted. BeginBattle, SwapPlayers
    // and the ID getters accept null players for this reason.
    m_JugadorAIAtaque = nullptr;
    m_JugadorAIDefensa = nullptr;
    m_State = {};
    if (m_pStore != nullptr)
        m_pStore->UnsubscribeChannel();
    m_pOrderCheck->Quitar();
}

bool CAIJugadoresLogicaNavalBaseProc::EnRed() const
{
    const sEscenarioBatalla* pEscenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    return pEscenario != nullptr && pEscenario->infoEscenarioBatalla.bEnRed;
}

int32_t CAIJugadoresLogicaNavalBaseProc::Codigo() const
{
    const sEscenarioBatalla* pEscenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    // Without a scenario the battle counts as undecided.
    return pEscenario != nullptr ? static_cast<int32_t>(pEscenario->resultadoBatalla) : kSinDecidir;
}

bool CAIJugadoresLogicaNavalBaseProc::ComprobarFin(bool& bPlayerWin)
{
    bPlayerWin = false;
    // The fleets are judged only while the code is undecided. Once a result is stored, ships lost
    // during the kDecided wait cannot turn it round, and a withdrawal stored by Withdraw is kept
    // too.
    if (m_pBarcos != nullptr && Codigo() == kSinDecidir)
        m_pEstadoJuego->SetResultadoBatalla(static_cast<uint32_t>(ComprobarFlotas(*m_pBarcos, kSinDecidir)));
    const int32_t iCodigo = Codigo();
    // The player-won flag says the loser is not the human.
    if (HaPerdido(kBandoAtacante, iCodigo))
        bPlayerWin = m_JugadorAIAtaque->GetKind() != CAIJugadorNavalBase::kHumano;
    else if (HaPerdido(kBandoDefensor, iCodigo))
        bPlayerWin = m_JugadorAIDefensa->GetKind() != CAIJugadorNavalBase::kHumano;
    else
        return false;
    return true;
}

void CAIJugadoresLogicaNavalBaseProc::EnviarFin()
{
    const bool bGanaAtacante = BandoGanador(Codigo()) == kBandoAtacante;
    const uint32_t uGanador = (bGanaAtacante ? m_JugadorAIAtaque : m_JugadorAIDefensa)->GetIDJugador();
    // Set before the players are told: if EndBattle leads straight to CloseBattle, its kClosing
    // must not be overwritten by kWaiting afterwards.
    m_State = {kWaiting, 0};
    m_JugadorAIAtaque->EndBattle(uGanador);
    m_JugadorAIDefensa->EndBattle(uGanador);
}

void CAIJugadoresLogicaNavalBaseProc::Terminar()
{
    bool bPlayerWin = false;
    // The code is already stored by now, so this call does not judge the fleets again; it only
    // works out bPlayerWin for SetPlayerWin below.
    ComprobarFin(bPlayerWin);
    if (m_pBarcos != nullptr)
        ResolverCapturas(*m_pBarcos, Codigo());
    m_pEstadoJuego->SetPlayerWin(bPlayerWin);
    EnviarFin();
}

void CAIJugadoresLogicaNavalBaseProc::Cerrar()
{
    // Done before the mode is left further down, while the ships can still be read.
    if (m_pBarcos != nullptr)
        EscribirResultado(*m_pBarcos, *m_pEstadoJuego);
    if (m_pEstadisticas != nullptr)
    {
        const uint32_t uHumano = m_pEstadoJuego->GetJugadorLocalHumano();
        // Without a local human the ID is 0 and the statistics take SIDE_0, the same as for a
        // human defender.
        m_pEstadisticas->m_BandoJugador = uHumano != 0 && m_pEstadoJuego->EsJugadorAtacante(uHumano)
                                              ? svcGestorEstadisticasNaval::SIDE_1
                                              : svcGestorEstadisticasNaval::SIDE_0;
        m_pEstadisticas->m_BandoGanador =
            svcGestorEstadisticasNaval::WinnerFromFinalState(static_cast<uint32_t>(Codigo()));
        m_pEstadisticas->m_hAtacante = m_pEstadoJuego->GetNombreAtacante();
        m_pEstadisticas->m_hDefensor = m_pEstadoJuego->GetNombreDefensor();
        if (m_pBarcos != nullptr)
            ContarBarcos(*m_pBarcos, *m_pEstadisticas);
        if (m_pCombate != nullptr)
        {
            uint32_t uHoras = 0;
            uint32_t uMinutos = 0;
            uint32_t uSegundos = 0;
            m_pCombate->GetTiempo(uHoras, uMinutos, uSegundos);
            m_pEstadisticas->SetElapsedTime(static_cast<int32_t>(uHoras), static_cast<int32_t>(uMinutos),
                                            static_cast<int32_t>(uSegundos));
        }
    }
    if (m_pGestorModos != nullptr && m_pModo != nullptr)
    {
        const bool bRapida = m_pDatosArranque != nullptr && m_pDatosArranque->m_SPartidaRapida.bSeleccionLocal;
        // Network battles and quick games stop this mode and start the next one directly; other
        // battles hand the change to the mode manager as a request.
        if (EnRed() || bRapida)
        {
            m_pGestorModos->StopMode(m_pModo->GetModeCode());
            m_pGestorModos->StartMode(FourCC("ENAV"), false);
        }
        else
            m_pGestorModos->RequestModeChange(m_pModo->GetModeCode(), FourCC("GEST"));
    }
    m_State = {kIdle, 0};
}

void CAIJugadoresLogicaNavalBaseProc::Update()
{
    // A pause freezes the whole machine: no countdown moves, no verdict goes out and the watcher's
    // camera stands still.
    if (m_pPause != nullptr && m_pPause->IsPaused())
        return;
    // The flag is cleared before BeginBattle because Cerrar puts the state back to kIdle; were it
    // still set then, the next step would begin the finished battle again.
    if (m_bSinHumano && m_State.state == kIdle && m_JugadorAIAtaque != nullptr)
    {
        // Two computer players: nobody presses a start button, so the battle begins now, once.
        m_bSinHumano = false;
        BeginBattle();
        return;
    }
    bool bPlayerWin = false;
    if (m_pVigia != nullptr && m_bSeguirCombate && m_State.state == kRunning)
        m_pVigia->Paso();
    switch (m_State.state)
    {
    // With kPasosComprobacion at 50, fifty steps count down to 0 and the next one looks at the
    // fleets, so one step in 51 pays for the check. The other countdowns work alike: Terminar
    // comes on the 161st step after the decision and Cerrar on the fifth after closing.
    case kRunning:
        if (m_State.uRunCount > 0)
            --m_State.uRunCount;
        else if (ComprobarFin(bPlayerWin))
            m_State = {kDecided, kPasosDecidida};
        else
            m_State.uRunCount = kPasosComprobacion;
        break;
    case kDecided:
        if (m_State.uRunCount > 0)
            --m_State.uRunCount;
        else
            Terminar();
        break;
    // EnviarFin moves on to kWaiting itself, so the players are told once.
    case kWithdrawal: EnviarFin(); break;
    case kClosing:
        if (m_State.uRunCount > 0)
            --m_State.uRunCount;
        else
            Cerrar();
        break;
    // kIdle and kWaiting do nothing here; an outside call such as BeginBattle or CloseBattle has
    // to move them on.
    default: break;
    }
}

void CAIJugadoresLogicaNavalBaseProc::BeginBattle()
{
    // A repeated call while running keeps the current countdown, but the assignments below are
    // made again.
    if (m_State.state != kRunning)
        m_State = {kRunning, kPasosComprobacion};
    if (!EnRed())
    {
        CDirectorFlota* pDirector = m_pMapa != nullptr ? m_pMapa->GetDirector() : nullptr;
        // The state is kRunning already, so the end checks go on even without a director.
        if (pDirector == nullptr)
            return;
        if (m_JugadorAIAtaque != nullptr && m_JugadorAIDefensa != nullptr &&
            m_JugadorAIAtaque->GetKind() != CAIJugadorNavalBase::kHumano &&
            m_JugadorAIDefensa->GetKind() != CAIJugadorNavalBase::kHumano)
        {
            // No human holds either fleet: the director takes both.
            pDirector->SetActive(kBandoAtacante, true);
            pDirector->SetActive(kBandoDefensor, true);
            return;
        }
        const uint32_t uHumano = m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetJugadorLocalHumano() : 0;
        const bool bAtacante = uHumano != 0 && m_pEstadoJuego->EsJugadorAtacante(uHumano);
        pDirector->SetActive(bAtacante ? kBandoAtacante : kBandoDefensor, true);
        return;
    }
    if (m_pBarcos == nullptr || m_pEstadoJuego == nullptr)
        return;
    const SJugador* pDefensor = m_JugadorAIDefensa != nullptr
                                    ? m_pEstadoJuego->GetJugador(m_JugadorAIDefensa->GetIDJugador())
                                    : nullptr;
    const bool bDefensorHumano =
        pDefensor != nullptr && std::string(pDefensor->hTipo.Text()) == "JUGADOR_LOCAL_HUMANO";
    // Only a defender of the local human type makes the defence this machine's side; a defender of
    // another type, or none, makes it the attack.
    const int32_t iBandoJugador = bDefensorHumano ? kBandoDefensor : kBandoAtacante;
    for (uint32_t uID = m_pBarcos->GetFirstBarcoID(); uID != 0; uID = m_pBarcos->GetNextBarcoID(uID))
        if (CBarcoBase* pBarco = m_pBarcos->GetBarco(uID))
        {
            // In a network battle both fleets are taken from the computer, and m_bIsPlayer marks
            // just the ships of the side chosen above.
            pBarco->GetDatos().m_bIsIAControled = false;
            pBarco->GetDatos().m_bIsPlayer = BandoDeBarco(*pBarco) == iBandoJugador;
        }
}

void CAIJugadoresLogicaNavalBaseProc::Withdraw(uint32_t uIDJugador)
{
    if (m_pEstadoJuego == nullptr)
        return;
    // An ID that is not the attacker's counts as the defender's withdrawal. The players are told
    // on the next unpaused step, not inside this call, so a player that withdraws is not called
    // back through EndBattle while still in its own request.
    m_pEstadoJuego->SetResultadoBatalla(uIDJugador == GetAttackerID() ? kAtacanteRetirado : kDefensorRetirado);
    m_State = {kWithdrawal, 0};
    m_bRetirada = true;
}

void CAIJugadoresLogicaNavalBaseProc::CloseBattle()
{
    if (m_pMapa != nullptr)
        m_pMapa->DetenerAudio();
    // A second call while closing must not start the countdown over, or repeated calls would keep
    // putting off Cerrar.
    if (m_State.state != kClosing)
        m_State = {kClosing, kPasosCierre};
}

void CAIJugadoresLogicaNavalBaseProc::SwapPlayers()
{
    // Only one machine would swap: its players would command fleets the others do not know they command.
    if (m_JugadorAIAtaque == nullptr || m_JugadorAIDefensa == nullptr || EnRed())
        return;
    // Only the IDs change places; each object keeps its kind and its slot. With attacker 3 and
    // defender 7, GetAttackerID returns 7 afterwards, while m_JugadorAIAtaque still points to the
    // same player.
    const uint32_t uAtacante = m_JugadorAIAtaque->GetIDJugador();
    m_JugadorAIAtaque->SetIDJugador(m_JugadorAIDefensa->GetIDJugador());
    m_JugadorAIDefensa->SetIDJugador(uAtacante);
}

uint32_t CAIJugadoresLogicaNavalBaseProc::GetAttackerID() const
{
    return m_JugadorAIAtaque != nullptr ? m_JugadorAIAtaque->GetIDJugador() : 0;
}

uint32_t CAIJugadoresLogicaNavalBaseProc::GetDefenderID() const
{
    return m_JugadorAIDefensa != nullptr ? m_JugadorAIDefensa->GetIDJugador() : 0;
}

int32_t CAIJugadoresLogicaNavalBaseProc::GetAttackerSide() const
{
    // Asks for the side by ID, so the answer follows the ID the player holds now. A result of 0 is
    // a valid side, which is why only negative values fall back to kBandoAtacante.
    const int32_t iTipo = m_JugadorAIAtaque != nullptr ? m_JugadorAIAtaque->TipoBando(GetAttackerID()) : -1;
    return iTipo >= 0 ? iTipo : kBandoAtacante;
}

void RegisterJugadoresNavalCreator()
{
    CObjectFactory::RegisterCreator(CAIJugadoresLogicaNavalBaseProc::kFactoryKey,
                                    &CreateProcOf<CAIJugadoresLogicaNavalBaseProc>);
}

#include "platform/Safeguards.h"
