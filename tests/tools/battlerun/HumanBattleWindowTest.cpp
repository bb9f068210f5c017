// The sample duel with side 1 commanded through the battle screen in a window: the game run on a fake clock
// (100 ms a frame) and driven by window events pushed through SDL, as a player's mouse and keyboard would.
// The intro is skipped with Escape; the deployment is played with the mouse (a troop picked up, dragged and
// placed, the frame compared with a reference picture); then the fight: boxes, a move with its facing, a
// ranged attack, a formation, the minimap key and the troop bar's buttons, with their frames. It needs a
// display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='HumanBattleWindow*'
//   and again with 'HumanBattleFight*'
//   (one command line).
#include "BattleWindowHarness.h"

#include "app/FrameLoop.h"
#include "app/procs/GameModeBaseProc.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"
#include "battle/mode/players/HumanInputFeed.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign_screens/battle/UIC_SelectorTropas.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "render/debug/DebugDraw.h"
#include "support/WindowEvents.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kLado = 1; ///< the attackers, commanded through the screen
/// The accepting button of the deployment box, below its text in the middle of the screen.
constexpr int kAceptarDespliegue[2] = {512, 450};

class HumanBattleWindow : public BattleWindowTest
{
protected:
    void SetUp() override
    {
        if (!StartGame("Game/GameModes/Batalla/Pruebas/duelo.sb"))
            return;
        auto* pEstado = static_cast<CEstadoJuego*>(m_pModos->GetModeService(EModeService::GameState));
        ASSERT_TRUE(MakeSideLocalHuman(pEstado->GetEscenarioBatalla()->infoEscenarioBatalla, kLado,
                                       [pEstado](uint32_t uID) { return pEstado->GetJugador(uID); }));
        WaitForBattle([this] { return Screen() != nullptr; });
    }
    CUIGameBattleMain* Screen() const
    {
        CUIGameBattleMain* pFound = nullptr;
        if (CProcTree* pTree = GetGameRoot())
            ForEachProc(&pTree->GetRoot(),
                        [&](CProc* pProc)
                        {
                            if (auto* p = dynamic_cast<CUIGameBattleMain*>(pProc);
                                p != nullptr && !p->IsDead())
                                pFound = p;
                        });
        return pFound;
    }
    CAIJugadorBatallaLocalHumano* Human() const
    {
        return dynamic_cast<CAIJugadorBatallaLocalHumano*>(m_pArbitro->GetAtacante());
    }
    svcGestorTropas& Tropas() const { return m_pLogica->GetGestorTropas(); }
    /// The troops of a side in the manager's order.
    std::vector<uint32_t> Side(uint32_t uBando) const
    {
        std::vector<uint32_t> ids;
        for (uint32_t uID = Tropas().GetFirstTropaId(); uID != 0; uID = Tropas().GetNextTropaId(uID))
            if (const CTropaBase* p = Tropas().FindTropa(uID);
                p != nullptr && p->m_svcDatosTropa.m_TipoBando == uBando)
                ids.push_back(uID);
        return ids;
    }
    const game::svcDatosTropa& Datos(uint32_t uID) const { return Tropas().FindTropa(uID)->m_svcDatosTropa; }
    /// Where the troop's banner point shows on the screen.
    TVector2 OnScreen(uint32_t uID) const
    {
        const game::svcDatosTropa& d = Datos(uID);
        return m_pCamara->ProjectToScreen({d.m_Pos.pos.x, d.m_Height, d.m_Pos.pos.y});
    }
    /// Where a ground point shows on the screen.
    TVector2 GroundOnScreen(float fX, float fZ) const { return m_pCamara->ProjectToScreen({fX, 0.0f, fZ}); }
    std::vector<uint32_t> Selection() const
    {
        std::vector<uint32_t> ids;
        CGestorGruposBatalla& grupos = Human()->GetGestorGrupos();
        for (uint32_t uID : grupos.GetGroup(CGestorGruposBase::kGrupoSeleccion))
            ids.push_back(uID);
        return ids;
    }
    /// A press at one point, a few moves towards the other and the release there.
    void Drag(int button, int x0, int y0, int x1, int y1, const std::function<void()>& whileHeld = {})
    {
        Move(x0, y0);
        window_events::PushButton(true, button, x0, y0);
        Frames(1);
        for (int i = 1; i <= 4; ++i)
            Move(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        if (whileHeld)
            whileHeld();
        window_events::PushButton(false, button, x1, y1);
        Frames(1);
    }
};

TEST_F(HumanBattleWindow, TheDeploymentIsPlayedWithTheMouse)
{
    CAIJugadorBatallaLocalHumano* pHumano = Human();
    ASSERT_NE(pHumano, nullptr) << "side 1 is the local human";
    const std::vector<uint32_t> propias = Side(kLado);
    const std::vector<uint32_t> enemigas = Side(1 - kLado);
    ASSERT_EQ(propias.size(), 2u);
    ASSERT_EQ(enemigas.size(), 2u);

    // Escape skips the intro: the deployment runs, every troop in its deployment display.
    ASSERT_TRUE(Screen()->IsIntroRunning());
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Frames(2);
    EXPECT_FALSE(Screen()->IsIntroRunning());
    ASSERT_TRUE(Screen()->IsDeploying()) << "frame " << m_uFrame;
    for (uint32_t uID : propias)
        EXPECT_TRUE(Datos(uID).m_bModoDespliegue);

    // A troop picked up and dragged within its zone (its zone's border drawn on the ground) is placed where
    // it is dropped.
    m_pCamara->CenterOn({Datos(propias[0]).m_Pos.pos.x, Datos(propias[0]).m_Pos.pos.y});
    Frames(2);
    const TVector2 antes{Datos(propias[0]).m_Pos.pos.x, Datos(propias[0]).m_Pos.pos.y};
    const TVector2 p0 = OnScreen(propias[0]);
    Drag(1, static_cast<int>(p0.x), static_cast<int>(p0.y), static_cast<int>(p0.x) + 20,
         static_cast<int>(p0.y) + 300, [this] { ExpectPicture("Deployment.png"); });
    Frames(30);
    EXPECT_GT(std::hypot(Datos(propias[0]).m_Pos.pos.x - antes.x, Datos(propias[0]).m_Pos.pos.y - antes.y),
              300.0f);

    // The battle starts from the deployment box's button; the display comes back.
    Click(1, kAceptarDespliegue[0], kAceptarDespliegue[1]);
    Frames(5);
    ASSERT_FALSE(Screen()->IsDeploying());
    for (uint32_t uID : propias)
        EXPECT_FALSE(Datos(uID).m_bModoDespliegue);

    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}

// A suite of its own, run in a process of its own: the game's window is made once a process.
class HumanBattleFight : public HumanBattleWindow
{
};

TEST_F(HumanBattleFight, TheSampleDuelIsFoughtWithTheMouse)
{
    CAIJugadorBatallaLocalHumano* pHumano = Human();
    ASSERT_NE(pHumano, nullptr);
    const std::vector<uint32_t> propias = Side(kLado);
    const std::vector<uint32_t> enemigas = Side(1 - kLado);
    ASSERT_EQ(propias.size(), 2u);
    ASSERT_EQ(enemigas.size(), 2u);
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Frames(2);
    Click(1, kAceptarDespliegue[0], kAceptarDespliegue[1]);
    Frames(5);
    ASSERT_FALSE(Screen()->IsDeploying());

    // A box round each own troop in turn selects exactly that troop; the enemies below the view are never
    // taken. The box is drawn while the button is held, and neither it nor the boxes of the drag stay
    // after the release.
    for (uint32_t uID : {propias[1], propias[0]})
    {
        m_pCamara->CenterOn({Datos(uID).m_Pos.pos.x, Datos(uID).m_Pos.pos.y});
        Frames(2);
        const TVector2 a = OnScreen(uID);
        Drag(1, static_cast<int>(a.x) - 60, static_cast<int>(a.y) - 60, static_cast<int>(a.x) + 60,
             static_cast<int>(a.y) + 60,
             [] { EXPECT_GT(GetDebugCounts().uScreenTriangles, 0u) << "the box shows while dragging"; });
        Frames(2);
        EXPECT_EQ(GetDebugCounts().uScreenTriangles, 0u) << "the box is gone after the drag";
        EXPECT_EQ(GetDebugCounts().uScreenLines, 0u) << "its outline is gone after the drag";
        EXPECT_EQ(Selection(), std::vector<uint32_t>{uID});
    }
    ExpectPicture("Selection.png");
    const std::vector<uint32_t> mueven{propias[0]};

    // A right drag on the ground orders a move with its facing; the troops walk there.
    // The destination is open ground beside the troops on the screen, taken at the troop's height.
    const float fAltura = Datos(propias[0]).m_Height;
    const game::ICamera::SScreenRay rayo = m_pCamara->UnprojectScreen(820.0f, 470.0f);
    ASSERT_LT(rayo.direction.y, 0.0f);
    const float fT = (fAltura - rayo.origin.y) / rayo.direction.y;
    const float fDestX = rayo.origin.x + rayo.direction.x * fT;
    const float fDestZ = rayo.origin.z + rayo.direction.z * fT;
    const TVector2 d0{820.0f, 470.0f};
    const TVector2 d1 = m_pCamara->ProjectToScreen({fDestX + 300.0f, fAltura, fDestZ});
    // The screen decides what lies under a mouse that has rested for 300 ms: ground a move may go to.
    Move(static_cast<int>(d0.x), static_cast<int>(d0.y));
    Frames(4);
    Drag(3, static_cast<int>(d0.x), static_cast<int>(d0.y), static_cast<int>(d1.x), static_cast<int>(d1.y),
         [this] { ExpectPicture("MovePreview.png"); });
    // The line wheels round on its way and turns to its facing once there: twenty seconds.
    Frames(200);
    for (uint32_t uID : mueven)
    {
        const game::svcDatosTropa& d = Datos(uID);
        EXPECT_LT(std::hypot(d.m_Pos.pos.x - fDestX, d.m_Pos.pos.y - fDestZ), 600.0f) << "troop " << uID;
        // Dragged towards +x: they face east.
        EXPECT_NEAR(std::remainder(d.m_Ang - 1.5707963f, 6.2831853f), 0.0f, 0.35f) << "troop " << uID;
    }

    // The ranged button, then a click on an enemy: the infantry attacks it.
    Drag(1, static_cast<int>(OnScreen(propias[0]).x) - 40, static_cast<int>(OnScreen(propias[0]).y) - 40,
         static_cast<int>(OnScreen(propias[0]).x) + 40, static_cast<int>(OnScreen(propias[0]).y) + 40);
    Frames(2);
    ASSERT_EQ(Selection(), std::vector<uint32_t>{propias[0]});
    Click(1, 300, 694);
    m_pCamara->CenterOn({Datos(enemigas[0]).m_Pos.pos.x, Datos(enemigas[0]).m_Pos.pos.y});
    Frames(2);
    const TVector2 e = OnScreen(enemigas[0]);
    Click(1, static_cast<int>(e.x), static_cast<int>(e.y));
    Frames(10);
    EXPECT_EQ(Datos(propias[0]).m_EnemigoID, enemigas[0]);

    // A formation button changes the selection's formation.
    // Line (4) unless the troop stands in line already, then column.
    const uint32_t uAntes = Datos(propias[0]).m_EstadoFormacion;
    Click(1, uAntes == 4 ? 344 : 432, 742);
    Frames(20);
    EXPECT_NE(Datos(propias[0]).m_EstadoFormacion, uAntes);

    // 'KMAP' hides the minimap and shows it again.
    ExpectPicture("Battle.png");
    CUIC* pMapa = static_cast<CUI*>(Screen())->GetControl(FourCC("MMAP"));
    ASSERT_NE(pMapa, nullptr);
    const bool bVisible = pMapa->IsActive();
    Key(SDL_SCANCODE_M, SDLK_m);
    EXPECT_NE(pMapa->IsActive(), bVisible);
    ExpectPicture(bVisible ? "MinimapHidden.png" : "MinimapShown.png");
    Key(SDL_SCANCODE_M, SDLK_m);
    EXPECT_EQ(pMapa->IsActive(), bVisible);

    // The troop bar holds a button per own troop; a click on one selects that troop on the field.
    auto* pBarra =
        dynamic_cast<CUIC_SelectorTropas*>(static_cast<CUI*>(Screen())->GetControl(FourCC("STRO")));
    ASSERT_NE(pBarra, nullptr);
    ASSERT_EQ(pBarra->GetInfoTropas().tropas.size(), 2u);
    for (const uint32_t uID : propias)
        EXPECT_TRUE(pBarra->HasTropa(uID)) << uID;
    for (const CUIC_BotonInfoTropa* pBoton : pBarra->GetInfoTropas().tropas)
    {
        Click(1, pBoton->GetX() + 20, pBoton->GetY() + 20);
        Frames(2);
        EXPECT_EQ(Selection(), std::vector<uint32_t>{pBoton->m_uFliID});
        EXPECT_TRUE(pBarra->IsSeleccionada(pBoton->m_uFliID));
    }

    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}

TEST_F(HumanBattleFight, TheScreenTellsTheTruthOfABattleStartedByTheCountdown)
{
    ASSERT_NE(Human(), nullptr);
    const std::vector<uint32_t> propias = Side(kLado);
    ASSERT_EQ(propias.size(), 2u);
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    // The deployment box is left alone: its countdown of 90 seconds ends the deployment and starts the
    // battle.
    Frames(930);
    ASSERT_FALSE(Screen()->IsDeploying());
    game::svcCondicionesVictoria& condiciones = m_pArbitro->GetCondicionesVictoria();
    ASSERT_TRUE(condiciones.m_bBattleStarted) << "the battle's clock runs";

    // Shift held, a click on each troop button adds it to the selection.
    auto* pBarra =
        dynamic_cast<CUIC_SelectorTropas*>(static_cast<CUI*>(Screen())->GetControl(FourCC("STRO")));
    ASSERT_NE(pBarra, nullptr);
    const std::vector<CUIC_BotonInfoTropa*> botones = pBarra->GetInfoTropas().tropas;
    ASSERT_EQ(botones.size(), 2u);
    Click(1, botones[0]->GetX() + 20, botones[0]->GetY() + 20);
    window_events::PushKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, false);
    Frames(1);
    Click(1, botones[1]->GetX() + 20, botones[1]->GetY() + 20);
    window_events::PushKey(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, false);
    Frames(1);
    std::vector<uint32_t> seleccion = Selection();
    std::sort(seleccion.begin(), seleccion.end());
    EXPECT_EQ(seleccion,
              (std::vector<uint32_t>{std::min(propias[0], propias[1]), std::max(propias[0], propias[1])}));

    // Tab held shows the objectives over the field, the troop bar making room; released, the bar is back.
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    ASSERT_NE(pInterfaces, nullptr);
    CUI* pObjetivos = pInterfaces->FindInterface(Human()->GetIdUIVentObj());
    ASSERT_NE(pObjetivos, nullptr);
    CUIC* pVentana = pObjetivos->GetControl(FourCC("MBVO"));
    ASSERT_NE(pVentana, nullptr);
    EXPECT_FALSE(pVentana->IsActive());
    window_events::PushKey(true, SDL_SCANCODE_TAB, SDLK_TAB, 0, false);
    Frames(2);
    CUIC* pFondoBarra = static_cast<CUI*>(Screen())->GetControl(FourCC("BAFO"));
    ASSERT_NE(pFondoBarra, nullptr);
    EXPECT_TRUE(pVentana->IsActive());
    EXPECT_FALSE(pBarra->IsActive());
    EXPECT_FALSE(pFondoBarra->IsActive()) << "the order bar's backdrop goes with the bar";
    ExpectPicturePart("Objectives.png", {156, 142, 200, 100});
    window_events::PushKey(false, SDL_SCANCODE_TAB, SDLK_TAB, 0, false);
    Frames(1);
    auto* pOrdenes =
        dynamic_cast<CUIC_BarraControlTropa*>(static_cast<CUI*>(Screen())->GetControl(FourCC("BARC")));
    ASSERT_NE(pOrdenes, nullptr);
    ASSERT_NE(pOrdenes->GetPanel(), nullptr);
    for (const auto& [uUno, uOtro] :
         {std::pair{FourCC("BMDF"), FourCC("BMAG")}, std::pair{FourCC("BTGW"), FourCC("BTGR")}})
    {
        const CUIC_Boton* pUno = pOrdenes->GetPanel()->FindButton(uUno);
        const CUIC_Boton* pOtro = pOrdenes->GetPanel()->FindButton(uOtro);
        ASSERT_TRUE(pUno != nullptr && pOtro != nullptr);
        EXPECT_NE(pUno->IsActive(), pOtro->IsActive()) << "one button of each pair shows";
    }
    Frames(1);
    EXPECT_FALSE(pVentana->IsActive());
    EXPECT_TRUE(pBarra->IsActive());
    EXPECT_TRUE(pFondoBarra->IsActive());
    // Of each two-state pair of the order bar only one button shows.
    ExpectPicturePart("OrdersAfterTab.png", {138, 332, 240, 52});

    // Page Up raises the camera, Page Down lowers it.
    for (const auto& [scancode, keycode, sube] : {std::tuple{SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, true},
                                                  std::tuple{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, false}})
    {
        const float fAntes = m_pCamara->GetPosition().y;
        window_events::PushKey(true, scancode, keycode, 0, false);
        Frames(5);
        window_events::PushKey(false, scancode, keycode, 0, false);
        Frames(1);
        const float fDespues = m_pCamara->GetPosition().y;
        EXPECT_TRUE(sube ? fDespues > fAntes + 1.0f : fDespues < fAntes - 1.0f)
            << fAntes << " to " << fDespues;
    }

    // While the sides fight, each button counts its troop's soldiers, each casualty bar its side's, and the
    // battle's clock counts the steps played.
    auto* pContador =
        dynamic_cast<CUIC_ContadorBajasCombate*>(static_cast<CUI*>(Screen())->GetControl(FourCC("CBAJ")));
    ASSERT_NE(pContador, nullptr);
    bool bBajas = false;
    for (int i = 0; i < 12; ++i)
    {
        const uint32_t uTics = condiciones.m_uBattleTicsElapsed;
        const uint32_t uPasos = Frames(100);
        if (Screen() == nullptr)
            break;
        EXPECT_EQ(condiciones.m_uBattleTicsElapsed - uTics, uPasos);
        uint32_t auSoldados[2] = {0, 0};
        for (uint32_t uBando : {0u, 1u})
            for (uint32_t uID : Side(uBando))
                auSoldados[uBando] += static_cast<uint32_t>(Datos(uID).m_Unidades.size());
        for (const CUIC_BotonInfoTropa* pBoton : pBarra->GetInfoTropas().tropas)
        {
            const uint32_t uVivos = static_cast<uint32_t>(Datos(pBoton->m_uFliID).m_Unidades.size());
            EXPECT_EQ(pBoton->GetBarra()->GetValue(), uVivos) << "troop " << pBoton->m_uFliID;
            EXPECT_STREQ(pBoton->GetTextBarra()->GetTextInfo().hText.Text(), std::to_string(uVivos).c_str());
            bBajas = bBajas || uVivos < TroopStrengthFromVida(Datos(pBoton->m_uFliID).m_VidaTotal);
        }
        for (uint32_t uBando : {0u, 1u})
            EXPECT_EQ(pContador->GetBarra(uBando)->GetValue(), auSoldados[uBando]) << "side " << uBando;
    }
    EXPECT_TRUE(bBajas) << "the fight cost soldiers";

    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}

TEST_F(HumanBattleWindow, TheNetworkWaitingDialogHoldsTheScreen)
{
    ASSERT_NE(Screen(), nullptr);
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    Frames(2);
    // What a network battle's player sees until the host's first grant: here no grant ever comes.
    Screen()->ActivateDeployButton();
    window_events::PushMove(1000, 10);
    Frames(10);
    const CUIC* pEspera = Screen()->GetControl(FourCC("EJRE"));
    ASSERT_NE(pEspera, nullptr);
    EXPECT_TRUE(pEspera->IsActive());
    ExpectPicture("WaitingPlayers.png");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
