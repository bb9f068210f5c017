// The game's plug-ins: every library above the shell registers its services and hooks.
#include "GamePlugins.h"

#include "app/input/InputManager.h"
#include "app/input/InputRegistration.h"
#include "app/plugins/Plugins.h"
#include "app/services/ArchiveContextService.h"
#include "audio/AudioService.h"
#include "battle/ai/player/AIPlayerCreator.h"
#include "battle/hud/BattleHud.h"
#include "battle/mode/players/BattleOrderCheck.h"
#include "battle/mode/players/NetCommandStore.h"
#include "battle/mode/procs/BattleModeProcs.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/GestorAdyacencias.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/GestorCalendario.h"
#include "campaign/turn/logic/LogicaGestionStartupProc.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/map/ObjetosMapa.h"
#include "campaign_ai/RegisterCampaignAI.h"
#include "campaign_screens/CampaignScreens.h"
#include "frontend/FrontEndMainProcs.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "graphics/camera/Camera.h"
#include "graphics/environment/Environment.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "naval/mode/NavalModeProcs.h"
#include "net/NetPeer.h"
#include "net/NetworkService.h"
#include "platform/Log.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/system/Headless.h"
#include "render/Renderer.h"
#include "render/RendererService.h"
#include "render/device/GrxCursorDevice.h"
#include "render/device/GrxVideoModes.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/GrxScene2D.h"
#include "ui/framework/ports/NullSound.h"
#include "ui/framework/ports/UIInputAdapter.h"
#include "ui/framework/service/GameServices.h"

// Fills the plug-in table that the frame loop later reads through Plugins(), and sets up state
// that lives outside it. The drawing backend is chosen first, then the renderer, input links and
// game services go in, then the user interface receives its scene, input and sound. Most calls get
// the table as their argument; the creator registrations near the end take none, so what they set
// up is not passed through it here. Nothing is returned, and no call's outcome is tested.
void RegisterGamePlugins(SPlugins& plugins)
{
    // OpenGL draws when there is a display to show it on; headless runs keep the null device, whose Presents
    // come 10 ms apart so the frame loop does not spin.
    platform::d3d9::SelectBackend(platform::IsHeadless() ? "null" : "opengl");
    // A pause of 10 ms caps a loop that presents each frame at 1000 / 10 = 100 frames a second.
    platform::d3d9::NullControl().uPresentPauseMs = platform::IsHeadless() ? 10 : 0;
    // While this pointer is null, RenderFrame returns at once and the loop counts its frames as
    // unseen, so no wait for a display's refresh applies.
    plugins.pRenderer = GetRendererService();
    game::RegisterFonts(plugins);
    game::RegisterEffects(plugins);
    game::RegisterEnvironment(plugins);
    // Only addresses are stored here and on the next line, so both devices must outlive every use
    // of the table.
    plugins.inputLinks.pCursorDevice = &GetGrxCursorDevice();
    plugins.inputLinks.pVideoRenderer = &GetGrxVideoModes();
    GetGrxVideoModes().SetTargets({&SetTextureFilter, &SetModelLoadLevel});
    RegisterArchiveContext(plugins);
    RegisterCampaignAI(plugins);
    RegisterAudioServices(plugins);
    game::RegisterSceneManager(plugins);
    game::RegisterCameraService(plugins);
    RegisterInputAndOptions(plugins);
    RegisterCombatModel(plugins);
    RegisterNetCommandStore(plugins);
    RegisterBattleOrderCheck(plugins);
    RegisterNetworkService(plugins);
    RegisterCampaignDefs(plugins);
    RegisterArbolTecnologias(plugins);
    RegisterGestorAdyacencias(plugins);
    RegisterGestorCalendario(plugins);
    RegisterEstadoJuego(plugins);
    RegisterLanzadorPartidaRapida(plugins);
    plugins.pfnIsLobbyLaunched = []
    {
        // The peer is looked up at each call instead of being kept, so one that appears or goes
        // after registration is noticed; with no peer the answer is false.
        const CNetPeer* pPeer = GetNetPeer();
        return pPeer != nullptr && pPeer->IsLobbyLaunched();
    };

    // Sprites, videos and texts are graphic objects.
    static CGrxScene2D s_Scene;
    SUIPorts uiPorts;
    uiPorts.pScene = &s_Scene;
    // Built once, when control first gets here: a second registration would keep this adapter and
    // the input manager it was given.
    static CUIInputAdapter s_UIInput(GetInputManager());
    static CNullUISound s_Sound;
    uiPorts.pInput = &s_UIInput;
    uiPorts.pSound = &s_Sound;
    // The three ports must be set by now. The struct ends with this function, but the scene,
    // adapter and sound it points to are static and stay.
    RegisterUIFramework(plugins, uiPorts);
    RegisterUIStyleTables(plugins);
    RegisterGameServices(plugins);
    RegisterFrontEndMainProcs();
    RegisterBattleModeProcCreators();
    RegisterNavalModeProcCreators();
    RegisterCampaignTurnProcCreators();
    RegisterCampaignWorldCreators();
    RegisterCampaignMapCreators();
    RegisterBattleRefereeCreators();
    game::RegisterAIPlayerCreator();
    RegisterBattleHudCreators();
    RegisterCampaignScreens(plugins);
    // Written unconditionally, in headless runs too, once every registration above has returned.
    platform::LogLine("2-D scene: graphic objects");
}

#include "platform/Safeguards.h"
