// The watcher of a battle nobody here plays: its screen, its camera input and the camera that follows the
// fighting between them.
#include "battle/mode/players/BattleWatcher.h"

#include "app/input/InputEvents.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "battle/hud/screen/HudJugadorLocal.h"
#include "battle/mode/players/CameraKeys.h"
#include "battle/troops/manager/GestorTropas.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/widgets/maps/UIC_MinMap.h"

#include <bit>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Shares one camera between the fighting and a spectator. Open creates the battle screen and then
// the key interface, naming this object in both, and input reaches OnUIMessage. Accepted camera
// input passes through TookCamera, which fills a step counter; Update counts it down and lets the
// follower move the camera only once it is zero. Stop closes both interfaces and halts the camera.
game::ICamera* FindCamera(CProcTree* pTree)
{
    return pTree != nullptr ? pTree->FindService<game::ICamera>() : nullptr;
}

// The tree's manager has precedence; the current one serves when there is no tree or the tree has
// none.
svcGestorTropas* FindTroops(CProcTree* pTree)
{
    svcGestorTropas* pTropas = pTree != nullptr ? pTree->FindService<svcGestorTropas>() : nullptr;
    return pTropas != nullptr ? pTropas : svcGestorTropas::GetCurrent();
}
} // namespace

// The camera pointer is declared before the follower, so it is already set when the follower's
// initializer reads it.
CBattleWatcher::CBattleWatcher(CProc* pParent)
    : CProc(pParent), m_pCamara(FindCamera(GetTree())), m_Seguimiento(m_pCamara, FindTroops(GetTree()))
{
}

bool CBattleWatcher::Open()
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr)
        return false;
    m_uIdUIGame = pInterfaces->CreateInterface(StrHandle(kUIGame), this, this);
    IHudJugadorLocal* pHud = Hud();
    // Null covers two failures: no interface was made, or the one made is not a battle screen.
    // CloseAll destroys it in the second case.
    if (pHud == nullptr)
    {
        CloseAll();
        return false;
    }
    StrHandle hNombre;
    pInterfaces->ActivateInterface(hNombre, m_uIdUIGame, false);
    pHud->WatchAsSpectator();
    pHud->ShowPauseIndicator(false);
    // The camera's keys take input while their interface runs below the screen.
    m_uIdUICtrlMov = pInterfaces->CreateInterface(StrHandle(kUICtrlMov), this, this);
    // The key interface is optional: without it Open still succeeds.
    if (m_uIdUICtrlMov != 0)
        pInterfaces->ResumeInterface(m_uIdUICtrlMov);
    return true;
}

IHudJugadorLocal* CBattleWatcher::Hud() const
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    CUI* pUI = pInterfaces != nullptr && m_uIdUIGame != 0 ? pInterfaces->FindInterface(m_uIdUIGame) : nullptr;
    return dynamic_cast<IHudJugadorLocal*>(pUI);
}

void CBattleWatcher::Update()
{
    // After camera input 200 updates only count down; the next one follows the fighting again.
    if (m_uPasosDelEspectador > 0)
        --m_uPasosDelEspectador;
    else
        m_Seguimiento.Step();
}

void CBattleWatcher::Stop()
{
    CloseAll();
    if (m_pCamara != nullptr)
        m_pCamara->StopMovement();
}

void CBattleWatcher::CloseAll()
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    for (uint32_t* pId : {&m_uIdUIGame, &m_uIdUICtrlMov})
    {
        if (pInterfaces != nullptr && *pId != 0)
            pInterfaces->DestroyInterface(*pId);
        *pId = 0;
    }
}

void CBattleWatcher::TookCamera()
{
    // New input restarts the full count; it does not add to what is left.
    m_uPasosDelEspectador = kStepsLeftToWatcher;
    // A travel to the fighting still under way would carry the camera off.
    if (m_pCamara != nullptr && m_pCamara->IsGoTo())
        m_pCamara->StopMovement();
}

void CBattleWatcher::OnUIMessage(sUIMsg& msg)
{
    IHudJugadorLocal* pHud = Hud();
    switch (msg.uMsg)
    {
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
        // Asked of no camera first: whether the key is the camera's at all.
        if (ApplyCameraKey(nullptr, msg.uSender, false, false))
        {
            TookCamera();
            // A key release restarts the count too, so a long press is followed by the full wait.
            ApplyCameraKey(m_pCamara, msg.uSender, msg.uMsg == MSG_KEY_DOWN, false);
        }
        else if (msg.uSender == kKMAP && pHud != nullptr)
            pHud->HandleUIEvent(msg);
        return;
    case MSG_MOUSE_WHEEL:
        if (const auto iDelta = static_cast<int32_t>(msg.Param(3)); msg.uSender == kBXGA && iDelta != 0)
        {
            TookCamera();
            ZoomCamera(m_pCamara, static_cast<float>(iDelta));
        }
        return;
    case MSG_MINI_MAPA_CLICK:
    {
        const float fX = std::bit_cast<float>(msg.Param(1));
        const float fZ = std::bit_cast<float>(msg.Param(2));
        // The parameters carry the raw bits of floats. Values that are not finite are dropped
        // before the watcher takes the camera.
        if (!std::isfinite(fX) || !std::isfinite(fZ) || m_pCamara == nullptr)
            return;
        // Comes before CenterOn, because afterwards it could stop a travel that the click had just
        // begun.
        TookCamera();
        m_pCamara->CenterOn({fX, fZ});
        if (pHud != nullptr)
            pHud->HandleUIEvent(msg);
        return;
    }
    case MSG_GAME_BUTTON_RELEASE:
        if (msg.uSender == kBACM && pHud != nullptr)
            pHud->HandleUIEvent(msg);
        return;
    default:
        return;
    }
}
