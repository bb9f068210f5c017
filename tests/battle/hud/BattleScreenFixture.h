// The battle screen's test fixture: the screen over the fake world, a game camera that looks down on the
// ground 45 degrees from (0, 1000, -1000), a scene ray picker and a human player that hands every forwarded
// message back.
#pragma once

#include "CursorWindowBlock.h"
#include "HudWorld.h"
#include "app/plugins/Plugins.h"
#include "app/services/DatosArranque.h"
#include "battle/hud/screen/TroopSelector.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaTropa.h"
#include "core/script/ScriptHost.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/camera/RayPicker.h"
#include "support/CaseNames.h"
#include "support/GameCameraStage.h"
#include "support/RecordingReceiver.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/widgets/UIWidgets.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using S = CUIGameBattleMain;
// Stands the battle screen up over a fake world so that tests can drive it with mouse and game
// messages. SetUp hangs the world, camera, ray picker and start data on a holder, and Open creates
// the screen under that holder. From then on Hover feeds interface messages straight to the
// screen, and what it forwards to its owner is logged and handed back to it. Send goes by the
// screen's receiver name instead. Tests must call Open before Hover or State, since both use the
// screen pointer unchecked.
constexpr uint32_t kCentroX = 512;
constexpr uint32_t kCentroY = 384;
/// The camera at (0, 1000, -1000) looks down 45 degrees: the screen's centre is the ground's origin, 1414.2
/// units away along the unit direction (0, -0.7071, 0.7071).
const TVector3 kCamara{0.0f, 1000.0f, -1000.0f};
// Times kDistSuelo this adds (0, -1000, 1000) to the camera's position, which gives exactly the
// origin.
const TVector3 kDir{0.0f, -0.70710678f, 0.70710678f};
constexpr float kDistSuelo = 1414.2136f;

/// Hands every forwarded message back to the screen, as the human battle player does.
class CFakeHumanPlayer final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg& msg) override
    {
        // The copy is taken before the screen sees the message again, so the log keeps it as it
        // arrived even if the handler changes its parameters.
        m_Msgs.push_back(msg);
        if (m_pScreen != nullptr)
            m_pScreen->HandleUIEvent(msg);
    }
    CUIGameBattleMain* m_pScreen = nullptr;
    std::vector<sUIMsg> m_Msgs;
};

// The sender is taken as an array of five characters, four plus the terminator, so a code of
// another length does not compile.
sUIMsg UIMsg(const char (&sender)[5], uint32_t uMsg, uint32_t p1 = 0, uint32_t p2 = 0)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = FourCC(sender);
    msg.Param(1) = p1;
    msg.Param(2) = p2;
    return msg;
}

// The offset counts bytes from the start of the whole message, not parameters, and offset plus 4
// must stay within sizeof(sUIMsg). The copy reads the bits as a float without breaking the
// aliasing rules.
[[maybe_unused]] float FloatAt(const sUIMsg& msg, size_t uByte)
{
    float fValue = 0.0f;
    std::memcpy(&fValue, reinterpret_cast<const uint8_t*>(&msg) + uByte, sizeof(float));
    return fValue;
}

[[maybe_unused]] std::string WindowControl()
{
    return "[ .TIPO \"UIC_VENTANAINFOCURSORBATALLATROPA\" .ID 'VICT' .PARAMS [ .ACTIVO FALSE " +
           WindowBlock() + " ] ]";
}
} // namespace

class BattleScreenTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        RegisterUIWidgetCreators();
        RegisterBattleHudCreators();
        ASSERT_TRUE(m_Scene.LoadDefs());
        m_pScene = new CFakeBattleWorldHolder(nullptr, &m_Scene.world);
        m_Scene.Offer(*m_pScene);
        m_pStage = std::make_unique<CGameCameraStage>();
        ASSERT_TRUE(m_Camera.Init());
        PlaceCamera(kCamara);
        ASSERT_TRUE(m_Picker.Init(16));
        m_pScene->Offer<game::ICamera>(&m_Camera);
        m_pScene->Offer<CRayPicker>(&m_Picker);
        m_pScene->Offer<svcDatosArranque>(&m_Datos);
        // SHudWorld's constructor selects troops 7 and 8, so the selection is emptied here and
        // each test begins with none.
        World().Select({});
        World().m_uJugadores[0] = 1; // the local player attacks: side 1
    }
    // The receivers go first, then the screen, then the camera and its stage, the reverse of how
    // they were built. The screen pointer is null in a test that never called Open.
    void TearDown() override
    {
        m_Player.reset();
        m_Tutorial.reset();
        if (m_pScreen != nullptr)
            m_pScreen->Kill();
        // The tree gets one pass after the kill while the camera, picker and stage still stand, so
        // whatever the screen does on its way out can still reach them.
        m_pTree->UpdateAll();
        m_Camera.Shutdown();
        m_pStage.reset();
        // The script host is shared by the whole process, so one created during the test is
        // destroyed here and does not reach the next.
        if (CScriptHost::Get() != nullptr)
            CScriptHost::Destroy();
        HudFixture::TearDown();
    }

    CFakeBattleWorld& World() { return m_Scene.world; }
    // Changes only the position and angle and writes the rest of the camera's state back as read.
    // The pitch stays at pi/4 wherever the camera goes, so from (0, 500, 0) the screen's centre
    // would be the ground point (0, 0, 500).
    void PlaceCamera(const TVector3& pos)
    {
        auto data = m_Camera.GetGrxCamera()->GetData();
        data.pos = pos;
        data.angle = {0.78539816f, 0.0f, 0.0f};
        m_Camera.GetGrxCamera()->SetState(data);
    }
    /// The screen opened with the controls and UI data given, the local player 1 set.
    S& Open(const std::string& controls = "", const std::string& uiData = "")
    {
        m_pScreen = dynamic_cast<S*>(CObjectFactory::Create("UI_GAME_BATTLE_MAIN", m_pScene));
        EXPECT_NE(m_pScreen, nullptr);
        // The owner must know the screen before it opens, or messages forwarded during the opening
        // would be logged but not handed back.
        m_Owner.m_pScreen = m_pScreen;
        EXPECT_TRUE(
            m_pScreen->Open(StrHandle("UI_MODELO_BATALLA"), &m_Owner, 1,
                            ParseSbText(".CONTROLES [ " + controls + " ] .UI_DATA [ " + uiData + " ]")));
        m_pScreen->SetLocalPlayer(1);
        m_Player = std::make_unique<CRecordingReceiver>(S::kNombreJugadorHumano, &m_Log);
        return *m_pScreen;
    }
    /// The mouse moved over the battlefield, then one step.
    void Hover(uint32_t x = kCentroX, uint32_t y = kCentroY)
    {
        // The move only delivers the position. The step after it lets the screen work on it before
        // a test reads State or Cursor.
        sUIMsg move = UIMsg("BXGA", 1, x, y);
        m_pScreen->HandleUIEvent(move);
        m_pScreen->Update();
    }
    // SHudWorld already holds troops 7 and 8, so new ones need other identifiers. The height,
    // pos[1], is left as the world made it.
    SFakeTroop& Troop(uint32_t uID, uint32_t uJugador, uint32_t uBando, float fX = 0.0f, float fZ = 0.0f)
    {
        SFakeTroop& troop = m_Scene.Troop(uID, 20, 2000, 1);
        troop.uIDJugador = uJugador;
        troop.view.uBando = uBando;
        troop.view.pos[0] = fX;
        troop.view.pos[2] = fZ;
        return troop;
    }
    /// A selected troop of the local player far from the ray.
    SFakeTroop& Selected(uint32_t uFlags, uint32_t uClase = 0, uint32_t uTipo = 1)
    {
        // At (5000, 5000) it stands about 7071 units from where the central ray meets the ground,
        // so hovering at the centre does not point at it.
        SFakeTroop& troop = Troop(20, 1, 1, 5000.0f, 5000.0f);
        troop.uFlags = uFlags;
        troop.view.uClase = uClase;
        troop.view.uTipo = uTipo;
        World().Select({20});
        return troop;
    }
    /// A pick square facing the camera on the screen's central ray, at that distance from the camera.
    void BuildingAt(float fDist, uint32_t uEdificio, uint32_t uModulo)
    {
        const TVector3 c = kCamara + kDir * fDist;
        const TVector3 u{100.0f, 0.0f, 0.0f};
        // Perpendicular to kDir and 100 long, like u, so the square is 200 by 200. Its corners lie
        // 141.4 from the centre, inside the sphere of 200, and the box's 150 covers the 100 in x
        // and 70.7 in y and z. At fDist 1000 the centre is (0, 292.9, -292.9), nearer than the
        // ground at 1414.2.
        const TVector3 v{0.0f, 70.710678f, 70.710678f};
        SPickShape shape;
        shape.vertices = {c - u - v, c + u - v, c + u + v, c - u + v};
        shape.indices = {0, 1, 2, 0, 2, 3};
        shape.sphere = {c.x, c.y, c.z, 200.0f};
        shape.box = {c.x - 150.0f, c.y - 150.0f, c.z - 150.0f, c.x + 150.0f, c.y + 150.0f, c.z + 150.0f};
        CPickShapeManager shapes(&m_Picker);
        ASSERT_NE(shapes.Register(shape, nullptr, {1, uEdificio, uModulo}), nullptr);
    }
    int32_t State() const { return m_pScreen->GetInteractState().state; }
    // The last cursor asked for. An empty string means that none has been recorded yet.
    std::string Cursor() const
    {
        return m_CursorMusic.m_Calls.empty() ? std::string() : m_CursorMusic.m_Calls.back();
    }
    void Send(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0, MsgParam p4 = 0,
              MsgParam p5 = 0)
    {
        sMsg msg = sMsg::Make(uMsg, p1, p2, p3, p4, p5);
        SendMsg(StrHandle("UIGameBattleMain"), &msg);
    }

    SHudWorld m_Scene;
    CFakeBattleWorldHolder* m_pScene = nullptr;
    std::unique_ptr<CGameCameraStage> m_pStage;
    game::ICamera m_Camera;
    CRayPicker m_Picker;
    svcDatosArranque m_Datos;
    CFakeHumanPlayer m_Owner;
    S* m_pScreen = nullptr;
    // Declared before the receivers because m_Player writes into it and members are destroyed in
    // reverse order.
    std::vector<std::string> m_Log;
    std::unique_ptr<CRecordingReceiver> m_Player;
    std::unique_ptr<CRecordingReceiver> m_Tutorial;
};
