// The campaign's calls on the engine, sound and interface.
#include "campaign_screens/engine/CampaignEngine.h"

#include "app/SoundHooks.h"
#include "app/builtins/DefaultEnvironment.h"
#include "app/options/TooltipSwitch.h"
#include "app/plugins/Plugins.h"
#include "app/services/TreeAttachment.h"
#include "battle/troops/manager/PickRegistry.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/Camera.h"
#include "graphics/environment/Environment.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIStyles.h"

#include <string>

namespace
{
void Log(const std::string& text)
{
    platform::LogLine("campaign engine: " + text);
}
} // namespace

CCampaignEngine::~CCampaignEngine() = default;

bool CCampaignEngine::LoadSoundBanks(const CSBNode& list)
{
    const StrHandle hFile = list.GetValueHandle();
    if (!hFile)
    {
        Log("\"AUDIODEF\" names no bank list");
        return false;
    }
    // The game always has its sound manager (a silent one without a device); a run of the campaign's
    // screens without one has no sounds to name.
    if (ISoundManagerHooks* pSound = GetSoundManagerHooks())
        pSound->LoadBankList(hFile);
    return true;
}

// The leading :: picks the free function; without it the method would call itself without end. The
// same holds for the other methods here that share a name with the function they call.
void CCampaignEngine::ClearUIStyles()
{
    ::ClearUIStyles();
}

bool CCampaignEngine::LoadUIStyles(const StrHandle& hFile)
{
    const bool bOk = ::LoadUIStyles(hFile, false);
    // An empty handle is logged as an empty name, without asking it for its text.
    if (!bOk)
        Log(std::string("the interface styles \"") + (hFile ? hFile.Text() : "") + "\" could not be loaded");
    return bOk;
}

bool CCampaignEngine::UIStyleExists(const StrHandle& hNombre) const
{
    return ::UIStyleExists(UI_STYLE_BITMAP, hNombre);
}

bool CCampaignEngine::GetUIStyle(const StrHandle& hNombre, SPictureParams& out) const
{
    // The cast gives null for a style of another kind as well as for none, and out is then left
    // untouched.
    const auto* pEstilo =
        dynamic_cast<const CUIC_Bitmap::sUICBitmapInitParams*>(::GetUIStyle(UI_STYLE_BITMAP, hNombre));
    if (pEstilo == nullptr)
        return false;
    // Copies only the SPictureParams part; the rest of the bitmap's parameters stays behind.
    out = static_cast<const SPictureParams&>(*pEstilo);
    return true;
}

void CCampaignEngine::UnloadInterfaceDefs()
{
    ::UnloadInterfaceDefs();
}

bool CCampaignEngine::LoadInterfaceDefs(const StrHandle& hFile)
{
    return ::LoadInterfaceDefs(hFile);
}

void CCampaignEngine::ApplyEnvironmentSettings()
{
    // Before the environment is initialised there is nothing to apply the settings to, and the
    // call does nothing.
    if (game::IsEnvironmentInitialised())
        game::ApplyEnvironmentSettings(GetDefaultEnvironment());
}

void CCampaignEngine::RendererResetBindings()
{
    ::RendererResetBindings();
}

// Asks the current tree on each call, so a change of tree is followed at once. The camera
// remembered by ReadCameraDefinition serves only when the tree offers none, and the result can be
// null.
game::ICamera* CCampaignEngine::Camera()
{
    CTreeAttachment tree;
    if (tree.GetTree() != nullptr)
        if (game::ICamera* pCamara = tree.GetTree()->FindService<game::ICamera>())
            return pCamara;
    return m_pCamara;
}

bool CCampaignEngine::ReadCameraDefinition(const CSBNode& definition)
{
    // Cleared first because Camera() falls back on this pointer: otherwise a camera from an
    // earlier definition would pass the null test below although the tree has none.
    m_pCamara = nullptr;
    m_pCamara = Camera();
    // Every mode has the camera service while the plug-ins are registered.
    if (m_pCamara == nullptr)
    {
        Log("the campaign mode has no camera service: the camera settings cannot be applied");
        return false;
    }
    m_pCamara->ReadDefinition(definition);
    return true;
}

void CCampaignEngine::SetCameraSpeed(float fSpeed)
{
    // Unlike ReadCameraDefinition, this accepts the remembered camera. With neither, the speed is
    // dropped and only logged.
    if (game::ICamera* pCamara = Camera())
        pCamara->SetMoveSpeed(fSpeed);
    else
        Log("the camera speed has no camera controller");
}

bool CCampaignEngine::InitObjectRegistries(uint32_t uEntries)
{
    // The step that can fail comes first, so on failure the registry is untouched and no service
    // has been added.
    if (!m_RayPicker.Init(uEntries))
    {
        Log("the ray picker could not be made for " + std::to_string(uEntries) + " entries");
        return false;
    }
    m_Registro.Init(uEntries);
    CTreeAttachment tree;
    if (CProcTree* pTree = tree.GetTree())
    {
        // The tree is given the addresses of this object's own members, so the engine has to
        // outlive their use as services. Without a tree both are still made ready and the call
        // succeeds.
        pTree->AddService<CRayPicker>(&m_RayPicker);
        pTree->AddService<CPickRegistry>(&m_Registro);
    }
    return true;
}

void CCampaignEngine::ReleaseObjectRegistries()
{
    // Both objects are members, so they are emptied and can be initialised again. With the camera
    // forgotten, Camera() answers from the tree alone.
    m_RayPicker.Reset();
    m_Registro.Clear();
    m_pCamara = nullptr;
}

void CCampaignEngine::SetTooltipsEnabled(bool bEnabled)
{
    ::SetTooltipsEnabled(bEnabled);
}

bool CCampaignEngine::InitModeloCombateAutomatico(const StrHandle& hAutomatico, const StrHandle& hModelo)
{
    // The old model goes before the new file is checked, so a failed call leaves no model instead
    // of the previous one.
    ReleaseModeloCombateAutomatico();
    if (!hModelo)
    {
        Log("no combat model file for the automatic combat model");
        return false;
    }
    // The first file is optional and is passed as an empty text when absent. The pointer takes
    // ownership of the new model, and a null one makes the call return false.
    m_pModelo.reset(CreateModeloCombateAutomatico(hAutomatico ? hAutomatico.Text() : "", hModelo.Text()));
    return m_pModelo != nullptr;
}

void CCampaignEngine::ReleaseModeloCombateAutomatico()
{
    m_pModelo.reset();
}

void RegisterCampaignEngine(SPlugins& plugins)
{
    // Made on the first call and kept until the program ends, so the pointer handed to the
    // plug-ins stays valid; later calls hand out the same engine.
    static CCampaignEngine s_Engine;
    plugins.pCampaignEngine = &s_Engine;
}

#include "platform/Safeguards.h"
