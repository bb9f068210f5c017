// The campaign mode's start-up: screen resources, a new campaign's initial state and the start procs.
#include "campaign/turn/logic/ModeloGestionStartupProc.h"

#include "app/input/MouseCursorManager.h"
#include "app/plugins/Plugins.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/state/CampanaNueva.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/logic/CampaignEngine.h"
#include "campaign/turn/logic/RelacionesIniciales.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"

#include <string>

namespace
{
// Brings the campaign mode up in a fixed order: cursors, combat model and sound, interface styles,
// interface definitions and texts, campaign data, scene environment, then the start procs. Start
// drives the sequence and carries the outcome of earlier stages forward in local flags;
// CampaignSetUp and Relaciones do the campaign part and report failure by returning false. The
// services come from the proc tree and the engine from the plugins, and each is tested for null
// where it is needed. The campaign state's m_bFirstInitDone decides whether a new campaign is
// built or the existing one is kept.
constexpr const char* kLocales[] = {"DEFS_INICIALES_LOCAL_EASY", "DEFS_INICIALES_LOCAL_MEDIUM",
                                    "DEFS_INICIALES_LOCAL_HARD"};
} // namespace

CModeloGestionStartupProc::CModeloGestionStartupProc(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pEstado = pTree->FindService<CEstadoJuego>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
        m_pDefJugadores = pTree->FindService<svcDefJugadores>();
        m_pDefArbol = pTree->FindService<svcDefArbolTecnologias>();
    }
    m_pEngine = Plugins().pCampaignEngine;
}

// The combat model is released here and not in Stop, so it outlives a stop and is held until the
// proc is destroyed or another Start replaces it. The flag pairs the release with an
// InitModeloCombateAutomatico that succeeded.
CModeloGestionStartupProc::~CModeloGestionStartupProc()
{
    CModeloGestionStartupProc::Stop();
    if (m_bModeloAutomatico && m_pEngine != nullptr)
        m_pEngine->ReleaseModeloCombateAutomatico();
}

void CModeloGestionStartupProc::Log(const std::string& text) const
{
    platform::LogLine("campaign start-up: " + text);
}

bool CModeloGestionStartupProc::Start(const CSBNode& params)
{
    if (m_pEngine == nullptr)
    {
        Log("no campaign engine is registered: the combat model, the styles and the interface cannot load");
        return false;
    }
    // 1. Cursors.
    bool bCursores = false;
    if (params.HasKey("CURSORES"))
    {
        m_cursores = params.GetChild("CURSORES").GetValueHandle();
        bCursores =
            m_cursores && GetMouseCursorManager().LoadDefinitions(m_cursores, StrHandle(kDefaultCursorName));
    }
    if (!bCursores)
        Log("no cursors; the combat model, sound banks and interface styles are skipped");
    // 2. The automatic combat model and the sound banks.
    bool bModelo = true;
    // bModelo begins as true so that a skipped model does not count as a failure: without cursors
    // or "MODELO_COMBATE" the start can still succeed, and only a failed initialisation turns it
    // false.
    const CSBNode combate = params.GetChild("COMBATE_AUTOMATICO");
    if (bCursores && combate.HasKey("MODELO_COMBATE"))
    {
        // A repeated Start gives back the model of the previous one before it asks for another.
        if (m_bModeloAutomatico)
            m_pEngine->ReleaseModeloCombateAutomatico();
        bModelo = m_pEngine->InitModeloCombateAutomatico(
            combate.GetChild("MODELO_COMBATE_AUTOMATICO").GetValueHandle(),
            combate.GetChild("MODELO_COMBATE").GetValueHandle());
        m_bModeloAutomatico = bModelo;
        if (!bModelo)
            Log("the automatic combat model could not be made");
    }
    if (bCursores && bModelo && params.HasKey("AUDIODEF"))
        m_pEngine->LoadSoundBanks(params.GetChild("AUDIODEF"));
    // 3. Interface styles.
    m_pEngine->ClearUIStyles();
    // The previous styles have been cleared by now even if none are loaded in their place.
    if (bCursores && bModelo && params.HasKey("UICPARAMS_FILE"))
        m_pEngine->LoadUIStyles(params.GetChild("UICPARAMS_FILE").GetValueHandle());
    // 4. Interface definitions, texts and the campaign set-up.
    bool bSetUp = false;
    const StrHandle hUIDefs = params.GetChild("UI_DEFS").GetValueHandle();
    if (!hUIDefs)
        Log("no \"UI_DEFS\"");
    else
    {
        m_pEngine->UnloadInterfaceDefs();
        m_uiDefs = hUIDefs;
        if (!m_pEngine->LoadInterfaceDefs(m_uiDefs))
            Log(std::string("the interface definitions \"") + hUIDefs.Text() + "\" could not be loaded");
        else
        {
            // Clearing comes first and does not depend on "TEXTOS_LOCALES", so the secondary texts
            // of an earlier start do not linger when this one brings none.
            TextTableClearSecondary();
            if (params.HasKey("TEXTOS_LOCALES"))
                TextTableLoadFileList(params.GetChild("TEXTOS_LOCALES"), true);
            bSetUp = CampaignSetUp(params);
        }
    }
    // 5. The scene's fog and sky.
    m_pEngine->ApplyEnvironmentSettings();
    // 6. The start procs, only over a whole campaign: a half-built one must not be marked as initialised.
    bool bResult = bSetUp && bModelo;
    // Params without "START_PROCS" leave the result as it is. The procs are created before this
    // method raises m_bFirstInitDone, so a failure here leaves the flag alone.
    if (bResult && params.HasKey("START_PROCS"))
    {
        bResult = CObjectFactory::CreateStartProcs(params, this) != nullptr;
        if (!bResult)
            Log("the start procs could not be created");
    }
    // 7.
    if (bResult && m_pEstado != nullptr)
        m_pEstado->GetDatosMapa().m_bFirstInitDone = true;
    if (!bResult)
        Stop();
    m_bStarted = bResult;
    return bResult;
}

bool CModeloGestionStartupProc::CampaignSetUp(const CSBNode& params)
{
    // These two are required; the technology tree and the start-up data are optional and are
    // tested where they are used.
    if (m_pEstado == nullptr || m_pDefJugadores == nullptr)
    {
        Log("no campaign state or player definitions");
        return false;
    }
    const StrHandle hBalanceo = params.GetChild("DEFS_BALANCEO").GetValueHandle();
    if (!hBalanceo || !m_pDefJugadores->LoadCoeficientes(hBalanceo))
    {
        Log(hBalanceo ? std::string("the balance file \"") + hBalanceo.Text() + "\" could not be read"
                      : std::string("no \"DEFS_BALANCEO\""));
        return false;
    }
    if (m_pDefArbol != nullptr)
        m_pDefArbol->BuildTablas();
    // Taken once and used for three steps: building the campaign, its relations and its initial
    // names. A campaign already initialised skips them, but still reads the balance and names
    // files.
    const bool bPrimera = !m_pEstado->GetDatosMapa().m_bFirstInitDone;
    if (bPrimera && !BuildNewCampaign(*m_pEstado))
    {
        Log("the new campaign could not be built");
        return false;
    }
    const StrHandle hNombres = params.GetChild("DEFS_NOMBRES").GetValueHandle();
    if (!hNombres || !m_svcDefsNombres.CargarNombres(hNombres))
    {
        Log(hNombres ? std::string("the names file \"") + hNombres.Text() + "\" could not be read"
                     : std::string("no \"DEFS_NOMBRES\""));
        return false;
    }
    bool bResult = true;
    // Relations are applied only if the general file and the files of all three difficulties are
    // named, although just one of the three is read. If a key is missing the step is skipped and
    // the set-up still succeeds.
    if (bPrimera && params.HasKey("DEFS_INICIALES_JUGADORES") && params.HasKey(kLocales[0]) &&
        params.HasKey(kLocales[1]) && params.HasKey(kLocales[2]))
        bResult = Relaciones(params);
    // The counters are reset before the initial names are given out. Both calls need the names
    // file loaded above, and they run even if the relations failed.
    if (bPrimera)
    {
        m_svcDefsNombres.ReiniciarContadores();
        m_svcDefsNombres.NombrarIniciales();
    }
    return bResult;
}

bool CModeloGestionStartupProc::Relaciones(const CSBNode& params)
{
    // The difficulty indexes kLocales, so it must be 0, 1 or 2: a value of 1 picks
    // "DEFS_INICIALES_LOCAL_MEDIUM". Without start-up data it is 0, the easy file.
    const uint32_t uDif = m_pDatosArranque != nullptr ? m_pDatosArranque->m_SConfigCampana.Dif : 0;
    if (uDif >= 3)
    {
        Log("difficulty " + std::to_string(uDif) + " has no relations file");
        return false;
    }
    CSBNode general;
    CSBNode local;
    const StrHandle hGeneral = params.GetChild("DEFS_INICIALES_JUGADORES").GetValueHandle();
    const StrHandle hLocal = params.GetChild(kLocales[uDif]).GetValueHandle();
    // Both files must load before anything is applied, so a failed read leaves the relations
    // untouched.
    if (!general.LoadFile(hGeneral) || !local.LoadFile(hLocal))
    {
        Log(std::string("the relations files \"") + hGeneral.Text() + "\" and \"" + hLocal.Text() +
            "\" could not both be read");
        return false;
    }
    AplicarRelacionesIniciales(*m_pEstado, general, local);
    return true;
}

// Acts only after a successful Start and lowers the flag first, so a second call, such as the
// destructor's after an explicit stop, does nothing.
void CModeloGestionStartupProc::Stop()
{
    if (!m_bStarted)
        return;
    m_bStarted = false;
    if (m_pEngine != nullptr)
        m_pEngine->RendererResetBindings();
}

#include "platform/Safeguards.h"
