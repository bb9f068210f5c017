// CLogicaBatallaBaseProc: the battlefield services of a land battle, its loading and its per-step ticks.
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/battlefield/Narrador.h"

#include "app/Startup.h"
#include "app/StartupConfig.h"
#include "app/options/OpcionesJuego.h"
#include "app/options/TooltipSwitch.h"
#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "app/services/GestorEstadisticas.h"
#include "audio/SoundManager.h"
#include "battle/mode/scenario/Criatura.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/Camera.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/Log.h"
#include "platform/system/MessageBox.h"
#include "render/TextureCache.h"

#include <chrono>
#include <string>

namespace
{
// Loads the battlefield of a land battle and ticks its services. Start reads the camera, the
// scenario, the battle constants and the troops, then creates the child procs; it gathers failures
// in one result instead of leaving early. Update ticks the funeral, enemy detection and decal
// services, and turns a change of the pause into one suspend or resume of the troops and
// creatures. The scenario has to be loaded before the constants and troops, because the navigation
// map and the path given to the constants come from it.
constexpr const char* kCameraFile = "Game/GameModes/Batalla/Camara.sb";
constexpr const char* kDatosBatallaFile = "Game\\GameModes\\Batalla\\DatosBatalla.sb";
constexpr uint32_t kPickEntries = 128;
/// The effect table's group of the land battle.
constexpr uint32_t kGrupoEfectosBatalla = 3;

// Seconds since the Unix epoch, shared by the whole process; 0 until the first Start, and Stop
// leaves it as it is.
int64_t g_iBattleStartTime = 0;

game::ICamera* FindCamera(const CProc& proc)
{
    const CProcTree* pTree = proc.GetTree();
    return pTree != nullptr ? pTree->FindService<game::ICamera>() : nullptr;
}

// A configured rate of 0 is read as 10 steps a second, so the decals never get a zero rate.
uint32_t LogicFpsLogica()
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps != 0 ? uFps : 10;
}

void LogLogica(const std::string& text)
{
    platform::LogLine("battle logic: " + text);
}

/// A battle the menu launched whose field or troops do not load cannot be fought, nor left from a black
/// screen: a box says so and the menu comes back. A campaign's battle is left to the campaign.
void LeaveUnfoughtLandBattle(svcDatosArranque* pArranque, svcGestorModos* pModos, const IGameMode* pModo)
{
    if (pArranque == nullptr || pModos == nullptr || pModo == nullptr ||
        !pArranque->m_SPartidaRapida.bSeleccionLocal)
        return;
    LogLogica("the battle cannot be fought; back to the menu");
    platform::MessageBox("The battle could not be started: its battlefield or its troops do not load.",
                         kMainWindowTitle, platform::MB_OK | platform::MB_ICONWARNING);
    // Cleared before the change is asked for, so a second call finds nothing to do.
    pArranque->m_SPartidaRapida.bSeleccionLocal = false;
    pModos->RequestModeChange(pModo->GetModeCode(), FourCC("MENU"));
}

/// The side of the local human player: 1 the attackers, 0 the defenders, -1 none.
int32_t LocalHumanSide(const svcEstadoJuego& estado)
{
    const uint32_t uJugador = estado.GetJugadorLocalHumano();
    if (uJugador == 0)
        return -1;
    if (estado.EsJugadorAtacante(uJugador))
        return 1;
    // A local human who takes no part in this battle also gives -1, the same answer as no human at
    // all.
    return estado.EsJugadorDefensor(uJugador) ? 0 : -1;
}
} // namespace

CLogicaBatallaBaseProc::CLogicaBatallaBaseProc(CProc* pParent)
    : CProc(pParent), m_Stage(FindCamera(*this), game::GetScene(), nullptr, &GetSoundManager()),
      m_svcEscenario(GetTree(), &m_Stage, &GetModelCache(), nullptr, &m_GarrisonServices, nullptr,
                     &m_svcGestorCriaturas),
      m_svcDecalsTerreno(&m_svcEscenario, &GetTextureCache(), LogicFpsLogica()),
      m_Entorno(game::GetScene(), &m_svcGestorTropas)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pCamera = pTree->FindService<game::ICamera>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        // The garrison services hold their own pointer to the game state, filled in once the tree
        // has been searched.
        m_GarrisonServices.m_pEstadoJuego = m_pEstadoJuego;
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
        m_pGameMode = pTree->FindService<IGameMode>();
        m_pOpciones = pTree->FindService<svcOpcionesJuego>();
        m_pEstadisticas = pTree->FindService<svcGestorEstadisticas>();
    }
    // There is no navigation map yet; Start calls SetWorld again with the scenario's own after
    // loading it.
    m_svcGestorCriaturas.SetWorld(&m_Entorno, &m_svcEscenario, nullptr);
}

CLogicaBatallaBaseProc::~CLogicaBatallaBaseProc()
{
    Stop();
}

int64_t CLogicaBatallaBaseProc::GetBattleStartTime()
{
    return g_iBattleStartTime;
}

bool CLogicaBatallaBaseProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return true;
    CSBNode camera;
    // A camera file that does not load is no failure: the camera keeps the definition it had.
    if (camera.LoadFile(StrHandle(kCameraFile)) && m_pCamera != nullptr)
        m_pCamera->ReadDefinition(camera);
    m_PickRegistry.Init(kPickEntries);
    m_RayPicker.Init(kPickEntries);

    bool bResult = true;
    if (params.HasKey("ESCENARIOS"))
        bResult = m_svcEscenario.SetScenarioDefsFile(params.GetChild("ESCENARIOS").GetValueHandle());
    m_svcFuneraria.Init(kMaxMuertos);
    m_hCriaturas = params.GetChild("CRIATURAS").GetValueHandle();
    m_svcGestorCriaturas.Init(m_hCriaturas);

    // The scenario gives the camera the preset of the local human's side (the attackers' when nobody plays).
    if (const svcEstadoJuego::sEscenarioBatalla* pBatalla =
            m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr)
        m_Stage.SetGameState(pBatalla->infoEscenarioBatalla.bHistorica, LocalHumanSide(*m_pEstadoJuego));
    const StrHandle hEscenario =
        m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioProvinciaBatalla() : StrHandle();
    if (bResult && hEscenario)
    {
        bResult = m_svcEscenario.LoadScenario(hEscenario, false);
        if (!bResult)
            LogLogica(std::string("the scenario \"") + hEscenario.Text() + "\" could not be loaded");
        // A file without the battle's ground would start a battle that no one can fight.
        else if (const std::string missing = m_svcEscenario.MissingForBattle(); !missing.empty())
        {
            LogLogica("scenario " + missing + "; the battle cannot start");
            bResult = false;
        }
        // This runs after a failed load as well, so the map may be null; the creatures are then
        // given null, and no map is published as a service.
        game::CNavMap* pNavMap = m_svcEscenario.GetBattleMapData().GetNavMap();
        m_svcGestorCriaturas.SetWorld(&m_Entorno, &m_svcEscenario, pNavMap);
        // The battalions look the navigation map up when they are built, after it has been read.
        if (CProcTree* pTree = GetTree(); pTree != nullptr && pNavMap != nullptr)
            pTree->AddServiceTo<game::CNavMap>(this, pNavMap);
    }
    if (bResult)
    {
        const StrHandle& hPath = m_svcEscenario.GetPath();
        if (!m_svcDatosBatalla.Load(kDatosBatallaFile, hPath ? hPath.Text() : ""))
            LogLogica("the battle constants could not be loaded");
        if (params.HasKey("DEF_TROPAS"))
        {
            if (!m_svcGestorTropas.Init(params.GetChild("DEF_TROPAS").GetValueHandle()))
                LogLogica("the troop definitions could not be loaded");
            // bResult is true on entering this block, so overwriting it hides no earlier failure.
            bResult = m_svcGestorUnidades.Init();
        }
    }
    // The child procs come after the scenario, the navigation map and the troop definitions, since
    // a proc that creates battalions as it starts needs all three; moved earlier, it would find
    // nothing loaded. They are created even when the loading failed.
    if (params.HasKey("START_PROCS"))
        CObjectFactory::CreateStartProcs(params, this);
    // The land battle's effects are made once now, so that the first volley loads nothing.
    game::CEffectTable& efectos = game::GetEffectTable();
    // The table is shared and may be loaded already, by an earlier battle for instance, so it is
    // not read again.
    if (!efectos.IsLoaded())
        game::LoadEffectTable();
    game::PreloadEffects(efectos, kGrupoEfectosBatalla);
    if (bResult)
    {
        if (m_pDatosArranque != nullptr)
            SetTooltipsEnabled(m_pDatosArranque->m_SConfigCampana.bAyudaTooltip);
        SetCameraSpeed();
    }
    m_svcDecalsTerreno.Init();
    CNarrador::Get().Reset();
    g_iBattleStartTime =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // Set after a failure too, because Stop returns at once without it and the loaded parts would
    // stay.
    m_bStarted = true;
    if (!bResult)
        LeaveUnfoughtLandBattle(m_pDatosArranque, m_pGestorModos, m_pGameMode);
    return bResult;
}

void CLogicaBatallaBaseProc::SetCameraSpeed()
{
    if (m_pOpciones == nullptr)
        return;
    // Held by reference, so the correction below is written back into the options themselves; 0 to
    // 9 are accepted, and 12, for instance, becomes kDefaultScrollSpeed.
    uint32_t& uScroll = m_pOpciones->GetOpcionesJuego().m_uVelocidadScroll;
    // A broken stored option must not stop the battle: it is read as its default.
    if (uScroll > 9)
    {
        LogLogica("the scroll speed " + std::to_string(uScroll) + " is out of range; read as " +
                  std::to_string(kDefaultScrollSpeed));
        uScroll = kDefaultScrollSpeed;
    }
    if (m_pCamera != nullptr)
        m_pCamera->SetSpeedOption(static_cast<int32_t>(uScroll));
}

void CLogicaBatallaBaseProc::SuspendField(bool bSuspend)
{
    // Identifier 0 ends both walks, and an identifier that finds no object is skipped. Update
    // calls this once for each change of the pause, not on every step.
    for (uint32_t id = m_svcGestorTropas.GetFirstTropaId(); id != 0;
         id = m_svcGestorTropas.GetNextTropaId(id))
        if (CTropaBase* pTropa = m_svcGestorTropas.FindTropa(id))
            bSuspend ? pTropa->Suspend() : pTropa->Resume();
    for (uint32_t id = m_svcGestorCriaturas.GetFirstCreatureId(); id != 0;
         id = m_svcGestorCriaturas.GetNextCreatureId(id))
        if (game::CCriatura* pCriatura = m_svcGestorCriaturas.FindCreature(id))
            bSuspend ? pCriatura->Suspend() : pCriatura->Resume();
}

void CLogicaBatallaBaseProc::Update()
{
    if (m_Pause.IsPaused())
    {
        // m_bPaused remembers whether the field is already suspended: over three paused steps the
        // first suspends it and the other two only return; the next running step resumes it and
        // goes on to tick the services.
        if (!m_bPaused)
        {
            SuspendField(true);
            m_bPaused = true;
        }
        return;
    }
    if (m_bPaused)
    {
        SuspendField(false);
        m_bPaused = false;
    }
    m_svcFuneraria.Update();
    m_svcDetectorEnemigos.DetectStep();
    m_svcDecalsTerreno.Update();
}

void CLogicaBatallaBaseProc::Stop()
{
    // The destructor calls Stop as well, so a second call must find nothing to do.
    if (!m_bStarted)
        return;
    // The decals go first, while the scenario they were built over is still loaded.
    m_svcDecalsTerreno.Clear();
    m_svcEscenario.UnloadIfLoaded();
    m_svcGestorUnidades.Shutdown();
    m_svcGestorTropas.Shutdown();
    m_RayPicker.Reset();
    m_PickRegistry.Clear();
    m_svcGestorCriaturas.Release();
    m_svcFuneraria.Stop();
    m_bStarted = false;
}

#include "platform/Safeguards.h"
