// CModeloBatallaStartupProc: the land battle mode's resources and path cache.
#include "battle/mode/procs/ModeloBatallaStartupProc.h"

#include "app/SoundHooks.h"
#include "app/frontend/InterfaceDefs.h"
#include "app/input/MouseCursorManager.h"
#include "app/procs/GestorModos.h"
#include "app/procs/LoadingScreenProgress.h"
#include "battle/mode/scenario/BalaCanon.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/mode/units/TroopKinds.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/movement/navigation/TerrainCostTables.h"
#include "battle/movement/path/CPathCacheManager.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "core/text/KeyBindings.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIStyles.h"

#include <new>
#include <string>

namespace
{
// Prepares the land battle mode in one pass: Start makes the script host, registers the factory's
// creators, has LoadResources read the shared resources and create the next procs, and finally
// starts the path cache. The first failure is logged and ends the start with false. Stop gives
// back the path cache and the renderer bindings, and the script host too unless another mode still
// needs it.
constexpr const char* kOwner = "battle start-up";

void LogArranque(const std::string& text)
{
    platform::LogLine(std::string(kOwner) + ": " + text);
}
} // namespace

CModeloBatallaStartupProc::CModeloBatallaStartupProc(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pGestorModos = pTree->FindService<svcGestorModos>();
    }
}

CModeloBatallaStartupProc::~CModeloBatallaStartupProc()
{
    // The header only forward-declares the cache type, so this destructor has to be defined here,
    // where the type is complete and can be deleted.
    m_pathCacheManager.reset();
}

bool CModeloBatallaStartupProc::Start(const CSBNode& params)
{
    if (!CScriptHost::Create())
    {
        LogArranque("the script host could not be made anew");
        return false;
    }
    // The battlefield built by the next procs makes its battalions, soldiers, troop AIs, cannonballs and
    // animals through the factory, each battalion with its formation generator and each soldier with his
    // movement engine; without those no battalion could be initialised.
    RegisterTroopKindCreators();
    RegisterFormationCreators();
    game::RegisterMotorCreators();
    RegisterCannonballKind();
    game::RegisterCreatureKinds();
    if (!LoadResources(params))
        return false;
    // A failed allocation gives null instead of throwing, so it shares one path with a failed
    // Init. The reset there keeps GetPathCacheManager from handing out a cache that did not start.
    m_pathCacheManager = std::unique_ptr<CPathCacheManager>(new (std::nothrow) CPathCacheManager);
    if (m_pathCacheManager == nullptr || !m_pathCacheManager->Init(params))
    {
        LogArranque("the path cache could not start");
        m_pathCacheManager.reset();
        return false;
    }
    return true;
}

// bResult carries the outcome from stage to stage: once it is false the later stages are skipped,
// while the progress bar still advances to its end.
bool CModeloBatallaStartupProc::LoadResources(const CSBNode& params)
{
    CLoadingProgress& bar = CLoadingProgress::Get();
    game::LoadTerrainCostTables();
    bar.SetProgress(1);
    bool bResult = params.HasKey("CURSORES");
    if (!bResult)
        LogArranque("no \"CURSORES\"");
    else
    {
        m_cursors = params.GetChild("CURSORES").GetValueHandle();
        bResult = GetMouseCursorManager().LoadDefinitions(m_cursors, StrHandle(kDefaultCursorName));
        if (!bResult)
            LogArranque(std::string("the cursors \"") + m_cursors.Text() + "\" could not be loaded");
    }
    bar.SetProgress(3);
    if (bResult)
    {
        // Sound banks are optional: neither a missing key nor missing sound hooks fail the start.
        if (params.HasKey("AUDIODEF"))
            if (ISoundManagerHooks* pSonido = GetSoundManagerHooks())
                pSonido->LoadBankList(params.GetChild("AUDIODEF").GetValueHandle());
        // Old styles go even when no style file is named, so none carry over from an earlier mode.
        ClearUIStyles();
        if (params.HasKey("UICPARAMS_FILE"))
        {
            bResult = LoadUIStyles(params.GetChild("UICPARAMS_FILE").GetValueHandle(), true);
            if (!bResult)
                LogArranque("the interface styles could not be loaded");
        }
    }
    bar.SetProgress(5);
    if (bResult)
    {
        bResult = params.HasKey("UI_DEFS");
        if (!bResult)
            LogArranque("no \"UI_DEFS\"");
        else
        {
            // The old definitions are dropped before the new name is stored. An empty name fails
            // here without reaching the reload.
            UnloadInterfaceDefs();
            m_UIDefs = params.GetChild("UI_DEFS").GetValueHandle();
            bResult = m_UIDefs && ReloadInterfaceDefs(m_UIDefs);
            if (!bResult)
                LogArranque("the interface definitions could not be loaded");
        }
    }
    bar.SetProgress(7);
    if (bResult)
    {
        // Local texts and keys are optional, and the results of loading them do not affect
        // bResult.
        TextTableClearSecondary();
        if (params.HasKey("TEXTOS_LOCALES"))
            TextTableLoadFileList(params.GetChild("TEXTOS_LOCALES"), true);
        if (params.HasKey("TECLAS_LOCALES"))
            KeyBindingLoadFileList(params.GetChild("TECLAS_LOCALES"), true);
    }
    bar.SetProgress(9);
    // Opened even after a failure, because EndStage below runs unconditionally and the two must
    // stay paired.
    bar.BeginStage(99);
    if (bResult)
    {
        bResult = params.HasKey("START_PROCS");
        if (!bResult)
            LogArranque("no \"START_PROCS\"");
        else
        {
            // A failed start proc is the next proc's business, not the mode's.
            CProcTree* pTree = GetTree();
            CObjectFactory::CreateStartProcs(params, pTree != nullptr ? pTree->GetParentProc(this) : nullptr);
        }
    }
    bar.EndStage();
    return bResult;
}

void CModeloBatallaStartupProc::Stop()
{
    m_pathCacheManager.reset();
    RendererResetBindings();
    // Without a mode manager neither mode can be seen running, so the host is destroyed.
    const bool bKeepHost = m_pGestorModos != nullptr && (m_pGestorModos->IsModeRunning(FourCC("GEST")) ||
                                                         m_pGestorModos->IsModeRunning(FourCC("NBAT")));
    if (!bKeepHost)
        CScriptHost::Destroy();
}

#include "platform/Safeguards.h"
