// CLogicaNavalBaseProc: the naval battle's services, its loading and its per-step logic.
#include "naval/mode/LogicaNavalBaseProc.h"

#include "app/StartupConfig.h"
#include "app/options/OpcionesJuego.h"
#include "app/options/TooltipSwitch.h"
#include "app/services/DatosArranque.h"
#include "audio/AmbienceManager.h"
#include "audio/SoundManager.h"
#include "battle/mode/battlefield/Narrador.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "graphics/camera/Camera.h"
#include "graphics/scene/EffectTable.h"
#include "platform/Log.h"

#include <string>

namespace
{
/// The effects the naval battle preloads.
constexpr uint32_t kGrupoEfectos = 4;
/// The sound group whose switch the battle's end turns back on.
constexpr uint32_t kGrupoSonido = 3;

void LogLogica(const std::string& sTexto)
{
    platform::LogLine("naval logic: " + sTexto);
}

// A configured rate of 0 becomes ten steps a second, which also keeps Update from dividing by
// zero.
uint32_t LogicStepsPerSecond()
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps != 0 ? uFps : 10;
}

/// Loads the file the key names; false (with a log line) when it does not parse.
bool CargarFichero(const CSBNode& params, const char* pszClave, CSBNode& raiz)
{
    const StrHandle hFichero = params.GetChild(pszClave).GetValueHandle();
    if (hFichero && raiz.LoadFile(hFichero))
        return true;
    LogLogica(std::string("the file of \"") + pszClave + "\" could not be read");
    return false;
}
} // namespace

// Each service found here may be missing; the methods below test the pointer and leave out the
// part that needs it.
CLogicaNavalBaseProc::CLogicaNavalBaseProc(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pCamera = pTree->FindService<game::ICamera>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pOpciones = pTree->FindService<svcOpcionesJuego>();
    }
}

CLogicaNavalBaseProc::~CLogicaNavalBaseProc()
{
    // Covers a battle destroyed without an explicit Stop; after one, the cleared flag makes this
    // call do nothing.
    Stop();
}

// Loads the scenery, the time limit and the combat rules, then makes the start procs, and last
// readies effects and narrator. A failed scenery or rules file does not cut this short: only the
// start procs and the launch settings are left out, and false is returned with the battle marked
// as started, so that Stop still does its work. A second call returns true at once, whatever the
// first one gave.
bool CLogicaNavalBaseProc::Start(const CSBNode& params)
{
    if (m_bStarted)
        return true;
    if (CScriptHost::Get() == nullptr && !CScriptHost::Create())
        LogLogica("the script host could not be made");
    CSBNode camara;
    if (m_pCamera != nullptr && camara.LoadFile(StrHandle(kCameraFile)))
        m_pCamera->ReadDefinition(camara);
    if (m_pCamera != nullptr)
        m_pCamera->SetUseLimits(false);
    m_RayPicker.Init(kPickEntries);

    bool bResultado = true;
    if (params.HasKey("DEF_SCENERIES"))
    {
        const StrHandle hEscenario =
            m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioProvinciaBatalla() : StrHandle();
        bResultado = m_svcMapaNaval.Cargar(params.GetChild("DEF_SCENERIES").GetValueHandle(), hEscenario);
    }
    // The limit is kept in logic steps: 20 minutes at ten steps a second make 20 * 10 * 60 =
    // 12000. Zero means no limit as well.
    const int32_t iMinutos = params.GetChild("GAME_TIME").GetInt(0);
    // A negative limit is no limit.
    m_uMaxTime = iMinutos > 0 ? static_cast<uint32_t>(iMinutos) * LogicStepsPerSecond() * 60u : 0u;
    // Init stands to the left of the && so that it runs even when the scenery has failed.
    bResultado = m_svcCombateNaval.Init() && bResultado;
    // Entered only while all has gone well, so this plain assignment cannot hide an earlier
    // failure.
    if (bResultado && params.HasKey("DEF_COMBAT"))
        bResultado = LeerCombate(params);
    if (bResultado)
    {
        if (params.HasKey("START_PROCS"))
            CObjectFactory::CreateStartProcs(params, this);
        AplicarArranque();
    }
    game::CEffectTable& efectos = game::GetEffectTable();
    // The effect table is shared, so it is loaded only when nothing has done so yet; the battle's
    // group is asked for either way.
    if (!efectos.IsLoaded())
        game::LoadEffectTable();
    efectos.SetPendingPreload(kGrupoEfectos);
    CNarrador::Get().Reset();
    m_uTickInicio = 0;
    m_bStarted = true;
    return bResultado;
}

// Reads the rules, the ships and the crews in that order. After the first failure each && skips
// its right side, so no later file is opened. One root node serves all three, so each file must be
// read out before the next is loaded.
bool CLogicaNavalBaseProc::LeerCombate(const CSBNode& params)
{
    CSBNode raiz;
    bool bResultado = CargarFichero(params, "DEF_COMBAT", raiz);
    bResultado = bResultado && m_svcCombateNaval.LeerReglas(raiz);
    bResultado = bResultado && CargarFichero(params, "DEF_SHIPS", raiz);
    bResultado = bResultado && m_svcCombateNaval.LeerBarcos(raiz);
    bResultado = bResultado && CargarFichero(params, "DEF_CREWS", raiz);
    bResultado = bResultado && m_svcCombateNaval.LeerTripulaciones(raiz);
    return bResultado;
}

void CLogicaNavalBaseProc::AplicarArranque()
{
    if (m_pDatosArranque != nullptr)
    {
        SetTooltipsEnabled(m_pDatosArranque->m_SConfigCampana.bAyudaTooltip);
        const uint32_t uDificultad = m_pDatosArranque->m_SConfigCampana.Dif;
        // Only 0 to 3 pick a factor from the table; a larger number leaves the combat service's
        // difficulty as it was.
        if (uDificultad < 4)
            m_svcCombateNaval.m_fDificultad = kDificultades[uDificultad];
    }
    // At sea the option sets the turning speeds too, not only the movement; options past 9 change nothing.
    float fVelocidad = 0.0f;
    if (m_pOpciones != nullptr && m_pCamera != nullptr &&
        game::ICamera::SpeedFromOption(static_cast<int32_t>(m_pOpciones->GetOpcionesJuego().m_uVelocidadScroll),
                                       fVelocidad))
    {
        m_pCamera->SetMoveSpeed(fVelocidad);
        m_pCamera->SetRotateSpeed(fVelocidad);
    }
}

float CLogicaNavalBaseProc::GetFraccionTiempo() const
{
    // Without a limit the share is whole at once, not a division by zero.
    if (m_uMaxTime == 0)
        return 1.0f;
    // With a limit of 12000 steps, step 6000 gives 0.5; past the limit the share stays at 1.
    const float fFraccion = static_cast<float>(m_uTickInicio) / static_cast<float>(m_uMaxTime);
    return fFraccion < 1.0f ? fFraccion : 1.0f;
}

void CLogicaNavalBaseProc::SuspenderBarcos(bool bSuspender)
{
    for (uint32_t uID = m_svcGestorBarcos.GetFirstBarcoID(); uID != 0;
         uID = m_svcGestorBarcos.GetNextBarcoID(uID))
        if (CProc* pBarco = m_svcGestorBarcos.GetBarco(uID))
            bSuspender ? pBarco->Suspend() : pBarco->Resume();
}

// One logic step. m_Pause says whether the battle should stand still and m_bPaused whether the
// ships have been suspended; where the two differ a pause begins or ends, and only then are the
// ships suspended or resumed. While paused, combat, sea and clock all stop. On the step that ends
// a pause, sea and clock already advance, but the combat service waits for the next one.
void CLogicaNavalBaseProc::Update()
{
    const bool bPausaGlobal = m_Pause.IsPaused();
    if (!m_bPaused && bPausaGlobal)
    {
        m_bPaused = true;
        SuspenderBarcos(true);
    }
    else if (!m_bPaused)
        m_svcCombateNaval.Update();
    else if (!bPausaGlobal)
    {
        m_bPaused = false;
        SuspenderBarcos(false);
    }
    if (!m_bPaused)
    {
        // The sea takes the length of a step in milliseconds, 100 at ten steps a second.
        m_svcMapaNaval.AvanzarMar(1000.0f / static_cast<float>(LogicStepsPerSecond()));
        // Counted before the message, so the first step already reports 1 of 12000 rather than 0.
        // Without a limit the player is told 1 every time.
        ++m_uTickInicio;
        const sMsg msg = sMsg::Make(kMsgTiempo, MsgParamFromFloat(GetFraccionTiempo()));
        SendMsg(StrHandle(kJugadorHumano), &msg);
    }
    // Outside the pause test, so the ambience is updated during a pause too.
    if (CAmbienceManager* pAmbiente = GetSoundManager().GetAmbience())
        pAmbiente->Update();
}

// Leaves the shared narrator and sound manager ready for what follows the battle. It acts once for
// each Start, and clearing the flag lets a later Start run in full.
void CLogicaNavalBaseProc::Stop()
{
    if (!m_bStarted)
        return;
    m_bStarted = false;
    CNarrador::Get().Clear();
    GetSoundManager().SetGroupEnabled(kGrupoSonido, true);
}

#include "platform/Safeguards.h"
