// The naval battle mode's resources.
#include "naval/mode/ModeloNavalStartupProc.h"

#include "app/SoundHooks.h"
#include "app/frontend/InterfaceDefs.h"
#include "app/input/MouseCursorManager.h"
#include "app/plugins/Plugins.h"
#include "app/procs/LoadingScreenProgress.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIStyles.h"

#include <string>

namespace
{
// Loads what the battle needs in a fixed order, from the cursors and sound banks through the
// interface styles and definitions to the local texts, and then creates the procs listed in the
// same node. One result flag runs through the steps: the first failure clears it, the later loads
// and the start procs are skipped, and the progress bar still advances to its end. Each failure
// that clears the flag leaves a line in the log.
void LogArranque(const std::string& sTexto)
{
    platform::LogLine("naval start-up: " + sTexto);
}
} // namespace

// Only "UI_DEFS" is compulsory. Any other key may be missing, and its step is then passed over
// without counting as a failure.
bool CModeloNavalStartupProc::Start(const CSBNode& params)
{
    CLoadingProgress& barra = CLoadingProgress::Get();
    barra.SetProgress(1);
    bool bResultado = true;
    if (params.HasKey("CURSORS"))
    {
        m_cursors = params.GetChild("CURSORS").GetValueHandle();
        CMouseCursorManager& cursores = GetMouseCursorManager();
        bResultado = cursores.LoadDefinitions(m_cursors, StrHandle(kDefaultCursorName));
        if (!bResultado)
            LogArranque(std::string("the cursors \"") + m_cursors.Text() + "\" could not be loaded");
        cursores.SetVisible(true);
    }
    barra.SetProgress(2);
    if (bResultado && params.HasKey("AUDIODEF"))
        if (ISoundManagerHooks* pSonido = Plugins().pSoundManager)
            pSonido->LoadBankList(params.GetChild("AUDIODEF").GetValueHandle());
    barra.SetProgress(4);
    if (bResultado)
    {
        // The styles are cleared even when no style file is named, so none from an earlier screen
        // stay in force.
        ClearUIStyles();
        if (params.HasKey("UICPARAMS_FILE"))
        {
            bResultado = LoadUIStyles(params.GetChild("UICPARAMS_FILE").GetValueHandle(), true);
            if (!bResultado)
                LogArranque("the interface styles could not be loaded");
        }
    }
    barra.SetProgress(5);
    if (bResultado)
    {
        bResultado = params.HasKey("UI_DEFS");
        if (!bResultado)
            LogArranque("no \"UI_DEFS\"");
        else
        {
            UnloadInterfaceDefs();
            m_UIDefs = params.GetChild("UI_DEFS").GetValueHandle();
            // An empty handle fails here without a reload being tried, after the former
            // definitions have already been unloaded.
            bResultado = m_UIDefs && ReloadInterfaceDefs(m_UIDefs);
            if (!bResultado)
                LogArranque("the interface definitions could not be loaded");
        }
    }
    barra.SetProgress(7);
    if (bResultado)
    {
        TextTableClearSecondary();
        if (params.HasKey("TEXTOS_LOCALES"))
            TextTableLoadFileList(params.GetChild("TEXTOS_LOCALES"), true);
    }
    barra.SetProgress(9);
    barra.BeginStage(99);
    if (bResultado && params.HasKey("START_PROCS"))
        CObjectFactory::CreateStartProcs(params, this);
    barra.EndStage();
    return bResultado;
}

void CModeloNavalStartupProc::Stop()
{
    RendererResetBindings();
}
