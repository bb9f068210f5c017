// The turn driver: start, the per-step states, the end and start of a player's turn with their hooks, the
// end of a campaign turn and the music.
#include "campaign/turn/driver/AIGestionControlBaseProc.h"

#include "app/SoundHooks.h"
#include "app/plugins/CampaignAIHooks.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/state/ObservadorTurnos.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "platform/Log.h"

#include <string>
#include <string_view>

// Looks up the campaign's services once and keeps the pointers for the driver's whole life.
// Without a tree they all stay null, and a lookup may find nothing, so later code tests a pointer
// before use. A missing campaign state is the one absence that Start itself refuses.
CAIGestionControlBaseProc::CAIGestionControlBaseProc(CProc* pParent) : CProc(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        pTree->AddService<IAIGestionControl>(this);
        pTree->AddService<CEvaluadorVictoriaDerrota>(&m_svcEvaluadorVictoriaDerrota);
        m_svcEvaluadorVictoriaDerrota.Enlazar(*pTree);
        m_pEstado = pTree->FindService<CEstadoJuego>();
        m_pJugadores = pTree->FindService<svcGestorJugadores>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pMapa = pTree->FindService<svcMapaGestion>();
        m_pEngine = Plugins().pCampaignEngine;
        m_pModo = pTree->FindService<IGameMode>();
        m_pEvaluadorConflictos = pTree->FindService<CEvaluadorConflictos>();
        // Answers to the conflict dialogs arrive from the interface, outside this proc's steps, where the
        // tree no longer finds the campaign's services.
        m_pHistorial = pTree->FindService<svcGestorHistorial>();
        m_pHerederos = pTree->FindService<svcGestorHerederos>();
        m_pDiplomacia = pTree->FindService<svcGestorDiplomacia>();
        m_pAplicador = pTree->FindService<CAplicadorReglas>();
        m_pDefTropas = pTree->FindService<svcDefTropas>();
        m_pDefTecnologias = pTree->FindService<svcDefTecnologias>();
        m_pDefConstrucciones = pTree->FindService<svcDefConstrucciones>();
        m_pGeneradorTecnologias = pTree->FindService<svcGeneradorTecnologias>();
        m_pGeneradorTropas = pTree->FindService<svcGeneradorTropas>();
        m_pGeneradorBarcos = pTree->FindService<svcGeneradorBarcos>();
        m_pGeneradorConstrucciones = pTree->FindService<svcGeneradorConstrucciones>();
        // Slot i holds the observer whose enum value is i. A slot left null is skipped by Llamar,
        // so an absent service costs its hooks and nothing else.
        for (uint32_t i = 0; i < kNumObservadoresTurno; ++i)
            m_apObservadores[i] = BuscarObservadorTurno(*pTree, static_cast<EObservadorTurno>(i));
        // Built here, before the controllers, so that their presidents find it.
        if (const auto pfnCrear = Plugins().campaignAI.pfnCreateScriptService)
            m_pScriptService.reset(pfnCrear(this));
        // The creator may hand back null, so the service is published under its own type just when
        // there is one.
        if (m_pScriptService != nullptr)
            pTree->AddService<svcCallbacksAIBase>(m_pScriptService->GetService());
    }
}

CAIGestionControlBaseProc::~CAIGestionControlBaseProc()
{
    // Stop returns at once when the driver is not initialised, so destroying it after an explicit
    // Stop does no work twice.
    CAIGestionControlBaseProc::Stop();
}

void CAIGestionControlBaseProc::Log(const std::string& text) const
{
    platform::LogLine("turn driver: " + text);
}

// Llamar reads the slots at the moment of the call, so the change counts from the next hook. A
// null pointer empties the slot.
void CAIGestionControlBaseProc::SetObservador(EObservadorTurno eSlot, IObservadorTurnos* pObservador)
{
    m_apObservadores[static_cast<uint32_t>(eSlot)] = pObservador;
}

// Does its work on the first call; a later one returns the current m_bInit. That is false after a
// failed start and also after Stop, so a stopped driver cannot be started again.
bool CAIGestionControlBaseProc::Start(const CSBNode& params)
{
    if (m_bStartDone)
        return m_bInit;
    // Set before anything can fail, so a failed start is not tried a second time.
    m_bStartDone = true;
    if (m_pEstado == nullptr)
    {
        Log("no campaign state");
        return false;
    }
    if (!Inicia(params))
    {
        m_bInit = false;
        return false;
    }
    m_bInit = true;
    if (m_pEvaluadorConflictos != nullptr)
        m_pEvaluadorConflictos->SetControladores(this);
    CrearInterfaz();
    // The map shows, in the owners' colours, from the turn's start.
    if (m_pMapa != nullptr)
    {
        m_pMapa->SetVisibleMapa(true);
        m_pMapa->SetMapMode(0);
    }
    CDatosMapaGestion& datos = m_pEstado->GetDatosMapa();
    const sEscenarioBatalla* pEscenario = m_pEstado->GetEscenarioBatalla();
    // Three ways in, tested in this order: a battle scenario still set means the campaign comes
    // back from a battle and goes to the outcome step; m_bFirstInitDone means a campaign already
    // under way, which resumes the acting player's turn; otherwise the start-up with its opening
    // camera runs. The battle test comes first because a campaign under way can satisfy both.
    if (pEscenario != nullptr && pEscenario->bEscenarioSet)
    {
        if (m_pMapa != nullptr)
            m_pMapa->CentrarCamaraEnProvincia(pEscenario->infoEscenarioBatalla.uIDProvincia, false);
        ResultadoBatalla(kTrasBatallaLibrada);
    }
    else if (datos.m_bFirstInitDone)
    {
        m_ActCtrlStateInfo.actState = kTurnos;
        // Player 0 stands for nobody acting, so the order is advanced to obtain a player before
        // the controller is looked up.
        if (m_OrganizadorTurnos.GetJugadorActual() == 0)
            m_OrganizadorTurnos.Avanzar();
        CAIGestionJugadorBase* pControlador = GetControlador(m_OrganizadorTurnos.GetJugadorActual());
        // With no controller to end the acting player's turn (or nobody in the order) the next step moves on
        // instead of waiting for ever.
        m_ActCtrlStateInfo.actSubState = pControlador != nullptr ? kSubInicio : kSubSiguiente;
        // The acting player's turn goes on once the campaign stands whole: not in the step that starts it,
        // whose later procs have not started yet (and whose draws a replay of the saved game has not made).
        m_uReanudarTurno = pControlador != nullptr ? 2 : 0;
    }
    else
    {
        m_ActCtrlStateInfo.actState = kArranque;
        m_ActCtrlStateInfo.actSubState = kSubCamara;
    }
    // The control is switched on for the start-up alone; Arranque switches it off when the camera
    // has come to rest.
    SetControlGESC(m_ActCtrlStateInfo.actState == kArranque);
    return true;
}

// The order matters: CargarIADefs fills m_AIDefs and m_bConIA, which CrearControladores passes to
// the controllers' Init, and the script service starts last, when the controllers exist. The first
// failure ends the sequence, and Start then leaves the driver uninitialised.
bool CAIGestionControlBaseProc::Inicia(const CSBNode& params)
{
    m_AIJugadoresGest.reserve(m_pEstado->GetNumJugadores());
    if (!CargarIADefs(params) || !CrearControladores() || !CargarMusica(params))
        return false;
    if (!m_svcEvaluadorVictoriaDerrota.Init())
    {
        Log("the victory and defeat evaluator did not start");
        return false;
    }
    const CSBNode orden = params.GetChild("ORDEN_TURNOS");
    if (orden.IsEmpty() || !m_OrganizadorTurnos.Init(orden.GetValueHandle()))
    {
        Log("the turn order \"ORDEN_TURNOS\" did not load");
        return false;
    }
    const CSBNode autoSave = params.GetChild("DEFS_AUTOSAVE");
    if (autoSave.IsEmpty() || !m_GestorAutoSave.Init(autoSave))
    {
        Log("no \"DEFS_AUTOSAVE\"");
        return false;
    }
    m_PurgadorNotificaciones.Init();
    // A missing script service is tolerated with a log line, while one that exists and does not
    // start fails the whole start.
    if (m_pScriptService == nullptr)
        Log("no campaign AI is registered: no script service starts and computer players end their turns");
    else if (!m_pScriptService->Start())
    {
        Log("the campaign AI script service did not start");
        return false;
    }
    return true;
}

bool CAIGestionControlBaseProc::CargarIADefs(const CSBNode& params)
{
    // The handle is kept as well as the loaded node, because CambiarPaisJugador loads the same
    // file again.
    m_hAIDefs = params.GetChild("IADEFS").GetValueHandle();
    if (!m_hAIDefs || !m_AIDefs.LoadFile(m_hAIDefs))
    {
        Log("the AI definitions \"IADEFS\" did not load");
        return false;
    }
    // The campaign tutorial is bit 4 of the flags: a value of 6 has it set (6 & 4 = 4), a value of
    // 3 does not.
    const bool bTutorial =
        m_pDatosArranque != nullptr && (m_pDatosArranque->m_uFlagTutoriales & kBitTutorialCampana) != 0;
    if (bTutorial)
    {
        // Combined by OR, so cheats that are already on stay on. The tutorial adds 0x403.
        m_pEstado->m_dwCheats |= kCheatsTutorial;
        // The tutorial's queues take one order at a time.
        for (svcGeneradorEfectivos* pCola : {static_cast<svcGeneradorEfectivos*>(m_pGeneradorTropas),
                                             static_cast<svcGeneradorEfectivos*>(m_pGeneradorBarcos)})
            if (pCola != nullptr)
                pCola->LimitarCola(1);
        if (m_pGeneradorConstrucciones != nullptr)
            m_pGeneradorConstrucciones->LimitarCola(1);
    }
    // Computer play needs both the definitions' consent, which is true when the entry is absent,
    // and a campaign that is not the tutorial.
    m_bConIA = m_AIDefs.GetChild("CON_IA").GetBool(true) && !bTutorial;
    m_bCamaraInicial = m_AIDefs.GetChild("CAMARA_INICIAL").GetBool(true);
    const StrHandle hConstantes = m_AIDefs.GetChild("IACONSTANTS").GetValueHandle();
    CSBNode constantes;
    // This local load proves that the file can be read even when no AI library is registered. The
    // library receives the handle, not this node.
    if (!hConstantes || !constantes.LoadFile(hConstantes))
    {
        Log("the AI constants \"IACONSTANTS\" did not load");
        return false;
    }
    if (const auto pfnCargar = Plugins().campaignAI.pfnLoadIAConstants)
    {
        if (!pfnCargar(hConstantes))
        {
            Log("the AI constants \"IACONSTANTS\" did not load");
            return false;
        }
        // Remembered so that Stop clears the library's constants only after they were really
        // handed over.
        m_bConstantesIA = true;
    }
    return true;
}

// Builds the factory key from the player's type plus a suffix: type "ABC" asks for "ABC_GESTION".
// When the factory yields no controller for the key, the player is passed over without an error,
// and GetControlador later returns null for it. A controller that exists but fails its Init aborts
// the start.
bool CAIGestionControlBaseProc::CrearControladores()
{
    for (const SJugador* pJugador = m_pEstado->FirstJugador(); pJugador != nullptr;
         pJugador = m_pEstado->NextJugador(pJugador))
    {
        const std::string sClave = std::string(pJugador->hTipo ? pJugador->hTipo.Text() : "") + "_GESTION";
        auto* pControlador = dynamic_cast<CAIGestionJugadorBase*>(CObjectFactory::Create(sClave.c_str(), this));
        if (pControlador == nullptr)
            continue;
        if (!pControlador->Init(pJugador->uIDJugador, m_AIDefs, m_bConIA))
        {
            Log("the controller of player " + std::to_string(pJugador->uIDJugador) + " did not start");
            return false;
        }
        m_AIJugadoresGest.push_back(pControlador);
    }
    return true;
}

bool CAIGestionControlBaseProc::CargarMusica(const CSBNode& params)
{
    const StrHandle hMusica = params.GetChild("INFO_MUSIC").GetValueHandle();
    CSBNode musica;
    if (!hMusica || !musica.LoadFile(hMusica))
    {
        Log("the music \"INFO_MUSIC\" did not load");
        return false;
    }
    // Starts from an empty structure, so the tracks appended below are the whole list.
    m_PlayMusicInfo = sPlayMusicInfo();
    const CSBNode lista = musica.GetChild("MUSICAS");
    for (uint32_t i = 0; i < lista.GetCount(); ++i)
        m_PlayMusicInfo.vecMusicas.push_back(lista.GetChildAt(i).GetValueHandle());
    const uint32_t uFps = Plugins().pfnLogicFps != nullptr ? Plugins().pfnLogicFps() : 10;
    const int32_t iSegundos = musica.GetChild("MUSIC_MAX_TIME").GetInt(0);
    // Track time is counted in logic steps, since Update adds one per step: 180 seconds at 10
    // steps a second give 1800. A negative setting becomes 0 before the cast, which would
    // otherwise turn it into a huge count.
    m_PlayMusicInfo.uMusicMaxTime = static_cast<uint32_t>(iSegundos < 0 ? 0 : iSegundos) * uFps;
    // The seed depends on the stored track index, so the same stored index gives the same sequence
    // of draws.
    m_RandomMusica.SetSeed(kRandomStartupSeed ^ m_pEstado->m_uIdxActMusic);
    // A stored index beyond the list, as when the list has become shorter, cannot be played
    // directly, so a track is drawn instead.
    const bool bFuera = m_pEstado->m_uIdxActMusic >= m_PlayMusicInfo.vecMusicas.size();
    PlayMusic(m_pEstado->m_uIdxActMusic, bFuera);
    return true;
}

// Without bRandom, uIdx is used as it stands and must lie inside the list; CargarMusica ensures
// this by asking for a draw when it does not. An empty list plays nothing and leaves the timer
// alone.
void CAIGestionControlBaseProc::PlayMusic(uint32_t uIdx, bool bRandom)
{
    const auto& musicas = m_PlayMusicInfo.vecMusicas;
    if (musicas.empty())
        return;
    const uint32_t uNum = static_cast<uint32_t>(musicas.size());
    uint32_t uNuevo = uIdx;
    // Draws again until the track differs from uIdx, which needs at least two tracks to end. With
    // 5 tracks and uIdx 2, a draw of 7 gives 2 and is rejected, then 8 gives 3 and is taken. The
    // unsigned cast keeps the remainder within the list.
    if (bRandom && uNum >= 2)
        do
            uNuevo = static_cast<uint32_t>(m_RandomMusica.Next()) % uNum;
        while (uNuevo == uIdx);
    // One track: it plays again, since no other can be drawn.
    else if (bRandom)
        uNuevo = 0;
    // Index and timer are updated even without a sound manager, so the rotation keeps its place.
    m_PlayMusicInfo.uIdxMainMusic = uNuevo;
    if (ISoundManagerHooks* pSonido = GetSoundManagerHooks())
        pSonido->PlayMusic(musicas[uNuevo], uIdx < uNum);
    m_PlayMusicInfo.uActMusicTime = 0;
}

void CAIGestionControlBaseProc::Stop()
{
    // Guards against a second Stop and against stopping a driver whose start failed.
    if (!m_bInit)
        return;
    LiberarBanderas();
    // This drops the pointers and deletes no controller.
    m_AIJugadoresGest.clear();
    if (m_pScriptService != nullptr)
        m_pScriptService->Shutdown();
    if (m_bConstantesIA && Plugins().campaignAI.pfnClearIAConstants != nullptr)
        Plugins().campaignAI.pfnClearIAConstants();
    m_bConstantesIA = false;
    m_GestorAutoSave.Release();
    m_PurgadorNotificaciones.Fin();
    m_OrganizadorTurnos.Limpiar();
    m_bInit = false;
}

// Searches the list by the ID each controller reports now, which can change through
// CambiarPaisJugador. Null means that the player has no controller, and callers must allow for it.
CAIGestionJugadorBase* CAIGestionControlBaseProc::GetControlador(uint32_t uIDJugador)
{
    for (CAIGestionJugadorBase* pControlador : m_AIJugadoresGest)
        if (pControlador->GetIDJugador() == uIDJugador)
            return pControlador;
    return nullptr;
}

const CAIGestionJugadorBase* CAIGestionControlBaseProc::GetControlador(uint32_t uIDJugador) const
{
    // Casting const away lets both overloads share one search, which changes nothing in the
    // driver.
    return const_cast<CAIGestionControlBaseProc*>(this)->GetControlador(uIDJugador);
}

ICampaignAIPresident* CAIGestionControlBaseProc::GetPresidente(uint32_t uIDJugador)
{
    CAIGestionJugadorBase* pControlador = GetControlador(uIDJugador);
    return pControlador != nullptr ? pControlador->GetPresidente() : nullptr;
}

uint32_t CAIGestionControlBaseProc::NotificarMensajeEmergente(uint32_t uIDJugador, uint32_t uTipo, uint32_t uParam)
{
    CAIGestionJugadorBase* pControlador = GetControlador(uIDJugador);
    return pControlador != nullptr ? pControlador->NotificarMensajeEmergente(uTipo, uParam) : 0;
}

// Takes the controllers and the interface down at once but leaves the mode change to Update, which
// asks for it on its next step because of the state set at the end.
void CAIGestionControlBaseProc::SalirAlMenu()
{
    for (CAIGestionJugadorBase* pControlador : m_AIJugadoresGest)
    {
        pControlador->FinalizarTurno();
        pControlador->Kill();
    }
    // Emptied straight after the kills, so that GetControlador cannot return a killed controller.
    m_AIJugadoresGest.clear();
    if (m_pEngine != nullptr)
    {
        m_pEngine->SuspenderInterfaz(m_UIInfo.uIdUIEscGameMenu);
        m_pEngine->SuspenderInterfaz(m_UIInfo.uIdUICtrl);
    }
    m_UIInfo.uIdUIEscGameMenu = 0;
    m_UIInfo.uIdUICtrl = 0;
    m_ActCtrlStateInfo.actState = kMenuPrincipal;
}

// Lets the acting player carry on: the next Update turns kSubInicio into kSubJugando without
// advancing the order or running the turn-start hooks again.
void CAIGestionControlBaseProc::ReanudarTurnos()
{
    if (m_pEstado != nullptr)
        m_pEstado->m_ModoJuego = CEstadoJuego::kModoVictoriaTotal;
    m_ActCtrlStateInfo.actState = kTurnos;
    m_ActCtrlStateInfo.actSubState = kSubInicio;
}

// Asks the players' service first and falls back on the campaign state when that gives 0. A result
// of 0 means no local human, so compare it with a player ID only where 0 cannot match by accident.
uint32_t CAIGestionControlBaseProc::IDHumano() const
{
    const uint32_t uID = m_pJugadores != nullptr ? m_pJugadores->GetIDJugadorLocalHumano() : 0;
    if (uID != 0 || m_pEstado == nullptr)
        return uID;
    const SJugador* pHumano = m_pEstado->FindJugadorLocalHumano();
    return pHumano != nullptr ? pHumano->uIDJugador : 0;
}

// An unknown player, or a missing players' service, counts as not eliminated.
bool CAIGestionControlBaseProc::IsEliminado(uint32_t uIDJugador) const
{
    const CJugador* pJugador = m_pJugadores != nullptr ? m_pJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && pJugador->IsEliminado();
}

void CAIGestionControlBaseProc::Llamar(const EObservadorTurno (&orden)[kNumObservadoresTurno],
                                       void (IObservadorTurnos::*pfn)())
{
    for (const EObservadorTurno eSlot : orden)
        if (IObservadorTurnos* pObservador = m_apObservadores[static_cast<uint32_t>(eSlot)])
            (pObservador->*pfn)();
}

void CAIGestionControlBaseProc::Llamar(const EObservadorTurno (&orden)[kNumObservadoresTurno],
                                       void (IObservadorTurnos::*pfn)(uint32_t), uint32_t uIDJugador,
                                       uint32_t uCuantos)
{
    // uCuantos cuts the order short from its end. InicioTurnoJugadorHooks uses this to hold back
    // the last observer; the loop bound also keeps a larger count inside the array.
    for (uint32_t i = 0; i < uCuantos && i < kNumObservadoresTurno; ++i)
        if (IObservadorTurnos* pObservador = m_apObservadores[static_cast<uint32_t>(orden[i])])
            (pObservador->*pfn)(uIDJugador);
}

void CAIGestionControlBaseProc::Update()
{
    if (!m_bInit)
        return;
    // The battle and menu states ask for their mode and drop to kInactivo, so the request is made
    // once. In kInactivo nothing is dispatched, but the charts and the music below still run.
    switch (m_ActCtrlStateInfo.actState)
    {
    case kArranque:
        Arranque();
        break;
    case kConflictos:
        ConflictoPendiente();
        break;
    case kTurnos:
        // Counts down the delay that Start sets for a resumed game. From 2, the first step leaves
        // 1 and the second reaches 0 and starts the controller's turn; 0 means nothing is pending.
        // The controller is looked up again because the steps between may have changed it.
        if (m_uReanudarTurno != 0 && --m_uReanudarTurno == 0)
            if (CAIGestionJugadorBase* pControlador = GetControlador(m_OrganizadorTurnos.GetJugadorActual()))
                pControlador->IniciarTurno();
        // kSubInicio lasts one step. In kSubJugando the driver just waits until FinTurnoJugador
        // sets kSubSiguiente.
        if (m_ActCtrlStateInfo.actSubState == kSubInicio)
            m_ActCtrlStateInfo.actSubState = kSubJugando;
        else if (m_ActCtrlStateInfo.actSubState == kSubSiguiente)
            SiguienteJugador();
        break;
    case kBatallaTerrestre:
        CambiarModo("BATL", kInactivo);
        break;
    case kBatallaNaval:
        CambiarModo("NBAT", kInactivo);
        break;
    case kMenuPrincipal:
        CambiarModo("MENU", kInactivo);
        break;
    default:
        break;
    }
    // Tested again so that nothing below runs if the state's own step has cleared it.
    if (!m_bInit)
        return;
    // The map's comparison charts write their labels every step, whoever acts and whatever screen is open.
    if (m_pEngine != nullptr)
        m_pEngine->RefrescarBarras();
    ++m_PlayMusicInfo.uActMusicTime;
    if (m_PlayMusicInfo.uActMusicTime >= m_PlayMusicInfo.uMusicMaxTime)
        PlayMusic(m_PlayMusicInfo.uIdxMainMusic, true);
}

void CAIGestionControlBaseProc::CambiarModo(const char (&codigo)[5], EEstado eSiguiente)
{
    // The current track goes into the campaign state, where CargarMusica reads it to resume after
    // a battle. Leaving for the main menu skips this.
    if (m_ActCtrlStateInfo.actState != kMenuPrincipal && m_pEstado != nullptr)
        m_pEstado->m_uIdxActMusic = m_PlayMusicInfo.uIdxMainMusic;
    if (m_pGestorModos != nullptr && m_pModo != nullptr)
        m_pGestorModos->RequestModeChange(m_pModo->GetModeCode(), FourCC(codigo));
    else
        Log(std::string("no mode manager to switch to ") + codigo);
    // The state changes even when no request could be made, so Update does not repeat the attempt
    // and its log line at every step.
    m_ActCtrlStateInfo.actState = eSiguiente;
}

const char* CAIGestionControlBaseProc::GetCaminoCamaraInicial(const char* pszClaveJugador)
{
    static const char* const kCaminos[][2] = {
        {"JUG_GRAN_BRETANYA", "Game/GameModes/Gestion/Camaras/CamaraInglaterra.V3D"},
        {"JUG_FRANCIA", "Game/GameModes/Gestion/Camaras/CamaraFrancia.V3D"},
        {"JUG_AUSTRIA", "Game/GameModes/Gestion/Camaras/CamaraAustria.V3D"},
        {"JUG_PRUSIA", "Game/GameModes/Gestion/Camaras/CamaraPrusia.V3D"},
        {"JUG_RUSIA", "Game/GameModes/Gestion/Camaras/CamaraRusia.V3D"},
    };
    if (pszClaveJugador == nullptr)
        return nullptr;
    // The key must match exactly, since string_view compares the characters and not the pointers.
    for (const auto& camino : kCaminos)
        if (std::string_view(pszClaveJugador) == camino[0])
            return camino[1];
    return nullptr;
}

// Runs over several steps: the first sets the camera going, later ones wait until it rests, and
// then the turns begin. Without a map there is nothing to wait for, and the second step moves on.
void CAIGestionControlBaseProc::Arranque()
{
    if (m_ActCtrlStateInfo.actSubState == kSubCamara)
    {
        const uint32_t uHumano = IDHumano();
        const bool bTutorial =
            m_pDatosArranque != nullptr && (m_pDatosArranque->m_uFlagTutoriales & kBitTutorialCampana) != 0;
        const StrHandle hClave = m_pEstado->GetIDDefJugador(uHumano);
        // A country without an opening path of its own (the minor ones) starts over its capital, as a
        // tutorial does.
        const char* pszCamino =
            m_bCamaraInicial && !bTutorial ? GetCaminoCamaraInicial(hClave ? hClave.Text() : nullptr) : nullptr;
        if (m_pMapa != nullptr && pszCamino != nullptr)
            m_pMapa->ReproducirCaminoCamara(StrHandle(pszCamino));
        else if (m_pMapa != nullptr)
        {
            const CDatosMapaGestion& mapa = m_pEstado->GetDatosMapa();
            const SJugador* pHumano = m_pEstado->GetJugador(uHumano);
            // Follows the human's initial country to its capital and from there to the province. A
            // missing link leaves the camera where it is.
            const sPais* pPais = pHumano != nullptr ? mapa.GetPais(pHumano->uIDPaisInicial) : nullptr;
            const sProvincia* pCapital =
                pPais != nullptr && pPais->uIDCapital != 0 ? mapa.GetProvinciaDeCapital(pPais->uIDCapital) : nullptr;
            if (pCapital != nullptr)
                m_pMapa->CentrarCamaraEnProvincia(pCapital->uIDThis, false);
        }
        m_ActCtrlStateInfo.actSubState = kSubEsperaCamara;
        return;
    }
    if (m_ActCtrlStateInfo.actSubState == kSubEsperaCamara)
    {
        if (m_pMapa != nullptr && m_pMapa->IsCamaraEnMovimiento())
            return;
        m_ActCtrlStateInfo.actState = kTurnos;
        // The next Update then enters SiguienteJugador, which picks the player and runs the start
        // hooks.
        m_ActCtrlStateInfo.actSubState = kSubSiguiente;
        SetControlGESC(false);
    }
}

// Just marks the turn as ended. The controller's end and the hooks follow in SiguienteJugador on a
// later Update, so a controller may call this from inside its own turn.
void CAIGestionControlBaseProc::FinTurnoJugador()
{
    // The second test matters when there is neither an acting player nor a human: both IDs are
    // then 0 and would compare equal.
    if (m_OrganizadorTurnos.GetJugadorActual() == IDHumano() && IDHumano() != 0)
    {
        RellenarVisor();
        ActivarControlesTurno(true);
    }
    m_ActCtrlStateInfo.actSubState = kSubSiguiente;
}

void CAIGestionControlBaseProc::FinTurnoJugadorHooks(uint32_t uIDJugador)
{
    if (IsEliminado(uIDJugador))
        return;
    // The autosave manager is told before the observers' end-of-turn hooks run.
    if (uIDJugador == IDHumano())
        m_GestorAutoSave.OnFinTurnoJugadorLocal();
    Llamar(kOrdenFinJugador, &IObservadorTurnos::OnFinTurnoJugador, uIDJugador);
}

// Returns whether the player gets to play. The local human passes even when eliminated; a computer
// player is tested twice, because the hooks of the first pass may eliminate it, and then the rules
// applier is not called and the turn is refused.
bool CAIGestionControlBaseProc::InicioTurnoJugadorHooks(uint32_t uIDJugador)
{
    m_bIsStartTurnOfJugPending = true;
    const bool bHumano = uIDJugador == IDHumano();
    bool bJuega = false;
    if (bHumano || !IsEliminado(uIDJugador))
    {
        // Leaves out the last entry of the order, since the rules applier is called separately
        // below. That entry must therefore be the rules applier: otherwise it would run twice and
        // another observer would be missed.
        Llamar(kOrdenInicioJugador, &IObservadorTurnos::OnInicioTurnoJugador, uIDJugador,
               kNumObservadoresTurno - 1);
        if (bHumano || !IsEliminado(uIDJugador))
        {
            if (IObservadorTurnos* pReglas = m_apObservadores[static_cast<uint32_t>(EObservadorTurno::AplicadorReglas)])
                pReglas->OnInicioTurnoJugador(uIDJugador);
            bJuega = true;
        }
    }
    // Lowered on both outcomes, so IsStartTurnOfJugPending is true just while these hooks run.
    m_bIsStartTurnOfJugPending = false;
    return bJuega;
}

// One call closes the acting player's turn, then does one of three things: hands over to pending
// conflicts, closes the campaign turn, or opens the next player's turn. Where no turn is opened it
// leaves kSubSiguiente set, so a later Update comes back here and a run of eliminated players is
// passed one step at a time.
void CAIGestionControlBaseProc::SiguienteJugador()
{
    const uint32_t uActual = m_OrganizadorTurnos.GetJugadorActual();
    if (uActual != 0)
    {
        CAIGestionJugadorBase* pControlador = GetControlador(uActual);
        // A suspended controller has already ended its turn, so a second pass after the conflicts
        // does not run the end hooks again.
        if (pControlador != nullptr && !pControlador->IsSuspended())
        {
            pControlador->FinalizarTurno();
            FinTurnoJugadorHooks(uActual);
        }
    }
    // Conflicts are settled before the order advances, so the player whose turn has just ended is
    // still the acting one meanwhile.
    if (m_pEstado->GetNumConflictos() > 0)
    {
        // The conflict state comes back here; the controller, suspended by its end, is not ended again.
        m_ActCtrlStateInfo.actState = kConflictos;
        m_ActCtrlStateInfo.actSubState = 0;
        return;
    }
    const uint32_t uSiguiente = m_OrganizadorTurnos.Avanzar();
    // An ID of 0 means that the order is exhausted: the end-of-turn hooks run while m_uActTurn
    // still has the old number, and the counter rises after them.
    if (uSiguiente == 0)
    {
        Llamar(kOrdenFinTurno, &IObservadorTurnos::OnFinTurno);
        m_pEstado->AvanzarTurnosRestantes();
        VaciarVisor();
        ActivarControlesTurno(false);
        ++m_pEstado->GetDatosMapa().m_uActTurn;
        // Called for the substate it sets: the next Update asks the order for the first player of
        // the new campaign turn.
        FinTurnoJugador();
        return;
    }
    // Runs with the first player of a campaign turn, before that player's own hooks.
    if (m_OrganizadorTurnos.IsInicioTurno())
        Llamar(kOrdenInicioTurno, &IObservadorTurnos::OnInicioTurno);
    // Runs before the elimination test, so eliminated players are prepared too.
    Llamar(kOrdenInicioJugador, &IObservadorTurnos::OnPreparaTurnoJugador, uSiguiente);
    const uint32_t uHumano = IDHumano();
    if (IsEliminado(uSiguiente) && uSiguiente != uHumano)
    {
        FinTurnoJugador();
        return;
    }
    // The text names the computer player who acts; for the local human it is a blank.
    if (m_bTextTurnos && m_pEngine != nullptr)
        if (const SJugador* pJugador = m_pEstado->GetJugador(uSiguiente))
            m_pEngine->SetTextoControl(m_UIInfo.uIdUICtrl, FourCC("WTVT"),
                                       uSiguiente == uHumano ? " " : pJugador->hNombre ? pJugador->hNombre.Text() : "");
    if (InicioTurnoJugadorHooks(uSiguiente))
    {
        // Expired notifications go before the controller starts, so its turn begins without them.
        m_PurgadorNotificaciones.PurgarNotificacionesCaducadas(uSiguiente);
        if (CAIGestionJugadorBase* pControlador = GetControlador(uSiguiente))
            pControlador->IniciarTurno();
        m_ActCtrlStateInfo.actState = kTurnos;
        m_ActCtrlStateInfo.actSubState = kSubInicio;
    }
    else
        FinTurnoJugador();
    // The rest marks a computer player's flag in the viewer. Elimination is tested again because
    // the start hooks may have changed it.
    if (uSiguiente == uHumano || IsEliminado(uSiguiente) || m_pEngine == nullptr)
        return;
    RellenarVisor();
    for (const TInfoBanderas& bandera : m_InfoBanderas)
        if (bandera.uIDJugador == uSiguiente)
        {
            // A key of 0 means that this flag does not stand in the viewer.
            if (bandera.uKey == 0)
                m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, FourCC("VTUR"), true);
            m_pEngine->ResaltarIconoVisor(bandera.uIcono, true);
        }
}

// Exchanges two players' controllers and types, so that uIDJugador's former controller runs the
// player who began with the chosen country, and the reverse. Nothing happens when the country or a
// player is not found, when both are the same player, or when the other is eliminated.
void CAIGestionControlBaseProc::CambiarPaisJugador(uint32_t uIdxDefPais, uint32_t uIDJugador)
{
    const sPais* pPais = m_pEstado->GetDatosMapa().GetPaisPorIdxDef(uIdxDefPais);
    SJugador* pOtro = pPais != nullptr ? m_pEstado->GetJugadorPorPaisInicial(pPais->uIDThis) : nullptr;
    SJugador* pJugador = m_pEstado->GetJugador(uIDJugador);
    if (pOtro == nullptr || pJugador == nullptr || pOtro == pJugador || IsEliminado(pOtro->uIDJugador))
        return;
    // Both controllers are fetched before either changes player; a search by ID made between the
    // two changes could return the wrong one.
    CAIGestionJugadorBase* pCtrlOtro = GetControlador(pOtro->uIDJugador);
    CAIGestionJugadorBase* pCtrlJugador = GetControlador(uIDJugador);
    // While this is down, IsInicializado answers false and Update and Stop do nothing, so the
    // driver does not act on a half-made exchange.
    m_bInit = false;
    CSBNode defs;
    if (!defs.LoadFile(m_hAIDefs))
        Log("the AI definitions did not reload");
    if (pCtrlOtro != nullptr)
        pCtrlOtro->CambiarJugador(uIDJugador, defs);
    if (pCtrlJugador != nullptr)
        pCtrlJugador->CambiarJugador(pOtro->uIDJugador, defs);
    m_bInit = true;
    // The type is what CrearControladores builds its key from, so it must move with the
    // controllers for a later start from this state to create the same pairing.
    std::swap(pOtro->hTipo, pJugador->hTipo);
    if (m_pMapa != nullptr)
        m_pMapa->RefrescarModoMapa();
    // The order is rebuilt after the exchange and advanced, and the turn is then marked as ended,
    // so play goes on through SiguienteJugador.
    m_OrganizadorTurnos.ConstruirBloques();
    m_OrganizadorTurnos.Avanzar();
    FinTurnoJugador();
}

void RegisterCampaignTurnDriverCreator()
{
    // Must run before the factory is asked for this key.
    CObjectFactory::RegisterCreator("AI_GESTION_CONTROL_BASE_PROC", &CreateProcOf<CAIGestionControlBaseProc>);
}

#include "platform/Safeguards.h"
