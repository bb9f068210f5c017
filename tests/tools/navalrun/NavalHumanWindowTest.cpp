// The sample's three-against-three naval battle with the attackers commanded through the naval battle screen
// in a window: the game run on a fake clock (100 ms a frame) and driven by window events pushed through SDL,
// as a player's mouse and keyboard would. The start window's button begins the battle; a click selects the
// ship of the line, a right drag over the sea steers it, the order panel's port button fires its broadside,
// and the menu button opens the escape menu that its button closes again. Frames are compared with this
// folder's pictures. It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/navalrun/corvessa_navalrun_tests --gtest_filter='NavalHumanEndToEnd*'
#include "BattleLaunch.h"
#include "BattleSetup.h"
#include "BattleWindowHarness.h"
#include "ProcSearch.h"

#include "app/FrameLoop.h"
#include "app/procs/GameModeBaseProc.h"
#include "battle/mode/players/HumanInputFeed.h"
#include "campaign/state/EstadoJuego.h"
#include "core/messaging/Msg.h"
#include "core/procs/ProcTree.h"
#include "graphics/camera/Camera.h"
#include "graphics/scene/GrxModelObjects.h"
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/mode/NavalModelMainUI.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "support/WindowEvents.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kLado = 1; ///< the French attackers, commanded through the screen
constexpr uint32_t kNavioLinea = 0x42000001u;
/// The order panel's port fire button and the screen's menu button, at their places in the sample.
constexpr int kBabor[2] = {620, 680};
constexpr int kMenu[2] = {996, 28};
/// The escape menu's button that goes on with the battle.
constexpr int kSeguir[2] = {512, 386};

class NavalHumanEndToEnd : public BattleWindowTest
{
protected:
    void SetUp() override
    {
        if (!StartWindow())
            return;
        std::string sError;
        SBatallaPrueba batalla;
        ASSERT_TRUE(
            LeerBatallaPrueba("Game/GameModes/NavalBattleMode/Pruebas/flotas.sb", batalla, sError, true))
            << sError;
        ASSERT_TRUE(LanzarBatalla(*m_pModos, batalla, m_Lanzada, sError)) << sError;
        auto* pEstado = static_cast<CEstadoJuego*>(m_pModos->GetModeService(EModeService::GameState));
        ASSERT_TRUE(MakeSideLocalHuman(pEstado->GetEscenarioBatalla()->infoEscenarioBatalla, kLado,
                                       [pEstado](uint32_t uID) { return pEstado->GetJugador(uID); }));
        for (int i = 0; i < 300 && (Humano() == nullptr || Humano()->GetHud() == nullptr); ++i)
            Frames(1);
        ASSERT_NE(Humano(), nullptr) << "side 1 is the local human";
        ASSERT_NE(Humano()->GetHud(), nullptr);
        m_pCamara = static_cast<game::ICamera*>(m_pModos->GetModeService(EModeService::Camera));
        ASSERT_NE(m_pCamara, nullptr);
        Humano()->GetGestorGrupos().SetEscucha([this](const sMsg& orden) { m_Ordenes.push_back(orden); });
    }

    CAIJugadoresLogicaNavalBaseProc* Jugadores() const
    {
        return GetGameRoot() != nullptr
                   ? FindLiveProc<CAIJugadoresLogicaNavalBaseProc>(&GetGameRoot()->GetRoot())
                   : nullptr;
    }
    CAIJugadorNavalHumano* Humano() const
    {
        const CAIJugadoresLogicaNavalBaseProc* pJugadores = Jugadores();
        return pJugadores != nullptr ? dynamic_cast<CAIJugadorNavalHumano*>(pJugadores->GetAtacante())
                                     : nullptr;
    }
    const CBarcoBase& Barco(uint32_t uID) const
    {
        return *FindLiveProc<CLogicaNavalBaseProc>(&GetGameRoot()->GetRoot())
                    ->GetGestorBarcos()
                    .GetBarco(uID);
    }
    /// Where a point of the sea shows on the screen.
    TVector2 EnPantalla(const TVector2& mar) const
    {
        return m_pCamara->ProjectToScreen({mar.x, 0.0f, mar.y});
    }
    std::vector<uint32_t> Seleccion() const
    {
        return Humano()->GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion);
    }
    /// The orders of that number the human's group manager sent.
    std::vector<sMsg> Ordenes(uint32_t uOrden) const
    {
        std::vector<sMsg> encontradas;
        for (const sMsg& orden : m_Ordenes)
            if (orden.m_uMsg == uOrden)
                encontradas.push_back(orden);
        return encontradas;
    }

    std::vector<sMsg> m_Ordenes;
};

TEST_F(NavalHumanEndToEnd, ABattleIsPlayedWithTheMouseAndTheKeys)
{
    // The start window holds the battle until its button is pressed.
    Frames(2);
    ASSERT_NE(Humano()->GetIdUIStartDlg(), 0u);
    EXPECT_EQ(Jugadores()->GetState().state, CAIJugadoresLogicaNavalBaseProc::kIdle);
    ExpectPicture("NavalStart.png");
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN);
    Frames(2);
    EXPECT_EQ(Humano()->GetIdUIStartDlg(), 0u);
    EXPECT_NE(Jugadores()->GetState().state, CAIJugadoresLogicaNavalBaseProc::kIdle);

    // A click on the ship of the line selects it.
    m_pCamara->CenterOn(Barco(kNavioLinea).GetAI()->GetPosicion());
    Frames(2);
    const TVector2 barco = EnPantalla(Barco(kNavioLinea).GetAI()->GetPosicion());
    Click(1, static_cast<int>(barco.x), static_cast<int>(barco.y));
    Frames(1);
    ASSERT_EQ(Seleccion(), std::vector<uint32_t>{kNavioLinea});
    ExpectPicture("NavalSelected.png");

    // A right drag from the ship out over the sea steers it that way when the button is let go.
    const int x0 = static_cast<int>(barco.x);
    const int y0 = static_cast<int>(barco.y);
    const int x1 = x0 + 240;
    const int y1 = y0 + 40;
    Move(x0, y0);
    window_events::PushButton(true, 3, x0, y0);
    Frames(1);
    for (int i = 1; i <= 4; ++i)
        Move(x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
    const TVector2 flecha = Humano()->GetArrowDir();
    EXPECT_GT(std::hypot(flecha.x, flecha.y), 1000.0f) << "the drag points out over the sea";
    // The course and wind arrows stand in the scene over the sea, the course arrow's end at the dragged
    // point.
    ASSERT_NE(Humano()->GetHud(), nullptr);
    const CFlechaNaval& rumbo = Humano()->GetHud()->GetFlechaRumbo();
    ASSERT_NE(rumbo.GetGrafico(), nullptr);
    EXPECT_TRUE(rumbo.GetGrafico()->IsVisible());
    EXPECT_NEAR(rumbo.GetLargo(), std::hypot(flecha.x, flecha.y), 1.0f);
    EXPECT_TRUE(Humano()->GetHud()->GetFlechaViento().IsVisible());
    ExpectPicture("NavalCourse.png");
    window_events::PushButton(false, 3, x1, y1);
    Frames(1);
    const std::vector<sMsg> rumbos = Ordenes(CBarcoAI::kOrdenRumbo);
    ASSERT_EQ(rumbos.size(), 1u);
    EXPECT_NEAR(std::bit_cast<float>(static_cast<uint32_t>(rumbos[0].m_P1)), std::atan2(flecha.x, flecha.y),
                1e-4f);

    // The port fire button fires the selection's port battery.
    Click(1, kBabor[0], kBabor[1]);
    Frames(1);
    const std::vector<sMsg> disparos = Ordenes(CBarcoAI::kOrdenDisparar);
    ASSERT_EQ(disparos.size(), 1u);
    EXPECT_EQ(disparos[0].m_P1, 0u) << "the port battery";

    // The menu button opens the escape menu and pauses; its button closes it and the battle goes on.
    Click(1, kMenu[0], kMenu[1]);
    Frames(1);
    ASSERT_NE(Humano()->GetIdUIGameMenu(), 0u);
    ExpectPicture("NavalMenu.png");
    Click(1, kSeguir[0], kSeguir[1]);
    Frames(1);
    EXPECT_EQ(Humano()->GetIdUIGameMenu(), 0u);
    EXPECT_EQ(Seleccion(), std::vector<uint32_t>{kNavioLinea});

    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
