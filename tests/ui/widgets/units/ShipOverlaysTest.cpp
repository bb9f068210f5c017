// The ship controls manager (reload bars and status icons over every ship, the off-map icon blinking ever
// faster) and the selected-ship viewer, over the fake ships with a projection that divides by ten.
#include "../ShipBlocks.h"
#include "../ShipServices.h"
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeShips.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/units/UIC_GestorControlesBarcos.h"

#include <string>
#include <vector>

namespace
{
using EIcono = CUIC_GestorControlesBarcos::EIcono;

using CTestManager = CProjectingShipManager;

class ShipOverlaysTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        // The state lists ships by 100 plus their number: 101 to 104 attack and 105 to 108 defend,
        // matching ships 1 to 8 of the fake source.
        for (uint32_t i = 1; i <= 8; ++i)
            (i <= 4 ? m_Estado.m_BarcosAtacantes : m_Estado.m_BarcosDefensores).push_back(100 + i);
        m_pServices = new CShipServices(&m_Ships, &m_Estado);
    }

    CTestManager* MakeManager(const std::string& block, bool* pStarted = nullptr)
    {
        // Created directly and not through the object factory, since the tests need this subclass
        // with its own projection; the ID therefore has to be set by hand before Start.
        auto* pManager = new CTestManager(m_pServices);
        pManager->m_uFliID = FourCC("GRBA");
        const bool bStarted = pManager->Start(ParseSbText(block));
        // Without pStarted a refused block is a test failure; with it the result goes to the
        // caller, for tests that expect the refusal.
        if (pStarted != nullptr)
            *pStarted = bStarted;
        else
            EXPECT_TRUE(bStarted);
        return pManager;
    }
    // Comes from the factory by its registered key, which also checks that the key yields this
    // class. The viewer is then activated by hand.
    CUIC_VisorInfoBarcoSelected* MakeViewer()
    {
        auto* pViewer = dynamic_cast<CUIC_VisorInfoBarcoSelected*>(
            CObjectFactory::Create("UIC_VISORINFOBARCOSELECTED", m_pServices));
        EXPECT_NE(pViewer, nullptr);
        pViewer->m_uFliID = FourCC("VIBS");
        EXPECT_TRUE(pViewer->Start(ParseSbText(ship_blocks::Viewer())));
        pViewer->SetActive(true);
        return pViewer;
    }

    // The services receive pointers to this object and to the state below, so a test can change a
    // ship after the manager exists and the next update sees it.
    CFakeShipSource m_Ships{8};
    CFakeEstadoJuego m_Estado;
    CShipServices* m_pServices = nullptr;
};

TEST_F(ShipOverlaysTest, EveryShipAfloatGetsItsControlsOnceHoweverOftenPopulated)
{
    // Of the eight ships one is sunk, and the extra entry 199 matches no ship. Both must be
    // skipped without a gap or a null entry, which leaves seven sets of controls.
    m_Ships.Find(3)->bHundido = true;
    m_Estado.m_BarcosDefensores.push_back(199); // no battle ship
    CTestManager* pManager = MakeManager(ship_blocks::Manager());
    pManager->Populate(1);
    m_pTree->UpdateAll();
    // Counted after an update, as a baseline. A second Populate, even for another player, may
    // change the player's ID but must not add controls.
    const uint32_t uProcs = m_pTree->GetProcCount();
    pManager->Populate(2);
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pTree->GetProcCount(), uProcs);
    EXPECT_EQ(pManager->GetIDJugador(), 2u);

    std::vector<uint32_t> ids;
    for (const CUIC_BarrasRecargaBarco* pBars : pManager->GetRecargas())
        ids.push_back(pBars->m_uFliID);
    // Each bar carries its ship's number as ID; the list follows the order of the ships, with 3
    // missing.
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 4, 5, 6, 7, 8}));
    EXPECT_EQ(pManager->GetBlinks().size(), 7u);
    for (uint32_t i = 0; i < CUIC_GestorControlesBarcos::ICONO_COUNT; ++i)
    {
        ASSERT_EQ(pManager->GetIconos(static_cast<EIcono>(i)).size(), 7u);
        EXPECT_FALSE(pManager->GetIconos(static_cast<EIcono>(i)).front()->IsActive()) << "as its block says";
    }
    EXPECT_FALSE(pManager->GetRecargas().front()->IsActive());
}

struct SIconRow
{
    std::vector<EIcono> shown;
    // Each icon is centred on a point that starts at the ship's x and moves right by the width of
    // the icon just placed. For the three-icon row: width 20 at 100 - 10 = 90, then the point is
    // 120 and width 32 gives 104, then 152 and width 40 gives 132. Hidden icons take no room.
    std::vector<int32_t> xs; ///< each shown icon's left edge, in order
    const char* pszCase;
};

class ShipIconRowTest : public ShipOverlaysTest, public ::testing::WithParamInterface<SIconRow>
{
};

TEST_P(ShipIconRowTest, ShownIconsStandSideBySideTheFirstCentred)
{
    CTestManager* pManager = MakeManager(ship_blocks::Manager());
    pManager->Populate(1);
    // Checked below through m_fLastHeight, which must read 5012: 5000 above the ship's own height.
    m_Ships.Find(1)->fAltura = 12.0f;
    for (EIcono eIcono : GetParam().shown)
        pManager->SetIconActive(eIcono, 1, true);
    // Reload bars start hidden, so this one is shown before its position is checked.
    pManager->GetRecargas().front()->SetActive(true);
    pManager->UpdateAllPositions();
    // Places ship 1 a second time. The row must come out the same, so the layout has to start
    // afresh from the ship and not from where the icons stand.
    pManager->UpdateShipPosition(1);
    EXPECT_FLOAT_EQ(pManager->m_fLastHeight, 5012.0f);
    // Ship 1 stands at (1000, 1000): on screen at (100, 100).
    for (size_t i = 0; i < GetParam().shown.size(); ++i)
    {
        const CUIC_Bitmap* pIcon = pManager->FindIcono(GetParam().shown[i], 1);
        EXPECT_EQ(pIcon->GetX(), GetParam().xs[i]) << i;
        EXPECT_EQ(pIcon->GetY(), 100) << i;
    }
    // The bars are centred by their full width of 48: 100 - 24 = 76.
    EXPECT_EQ(pManager->FindRecarga(1)->GetX(), 100 - 48 / 2);
}

// Icons are 16, 20, 24, 28, 32, 36 and 40 pixels wide, in the order of the row.
INSTANTIATE_TEST_SUITE_P(
    Icons, ShipIconRowTest,
    ::testing::Values(
        SIconRow{{CUIC_GestorControlesBarcos::ICONO_CAPTURADO, CUIC_GestorControlesBarcos::ICONO_FUERA_MAPA},
                 {92, 116 - 18},
                 "CapturedThenOffMap"},
        SIconRow{{CUIC_GestorControlesBarcos::ICONO_FUERA_MAPA}, {100 - 18}, "OffMapAlone"},
        SIconRow{{CUIC_GestorControlesBarcos::ICONO_DERIVA, CUIC_GestorControlesBarcos::ICONO_SIN_VELAS,
                  CUIC_GestorControlesBarcos::ICONO_SEGUIMIENTO},
                 {90, 120 - 16, 152 - 20},
                 "DriftingNoSailsFollowed"}),
    SCaseNameFromPsz());

// One call of UpdateBlink: how long the blinking has lasted, how long the frame took, and what
// must result. The maximum interval is 1000 and the blinking lasts 10000 in these cases.
struct SBlink
{
    int iMinBlink;
    uint32_t uElapsed; ///< since the blinking began
    uint32_t uFrame;
    bool bFlip;
    // Time carried over to the next call, after whole intervals have been taken out if the icon
    // flipped.
    uint32_t uAccumulated;
    const char* pszCase;
};

class ShipBlinkTest : public ShipOverlaysTest, public ::testing::WithParamInterface<SBlink>
{
};

// The interval falls in a straight line from the maximum to the minimum over the duration and then
// stays there. The icon flips when the accumulated time exceeds the interval; being equal is not
// enough.
TEST_P(ShipBlinkTest, FlipsOnceWhenTheFrameOutlastsAnIntervalShrinkingToTheMinimum)
{
    const SBlink& c = GetParam();
    CTestManager* pManager = MakeManager(ship_blocks::Manager(c.iMinBlink, 1000));
    pManager->Populate(1);
    pManager->SetFueraMapa(2, 10000);
    const CUIC_Bitmap* pIcon = pManager->FindIcono(CUIC_GestorControlesBarcos::ICONO_FUERA_MAPA, 2);
    ASSERT_TRUE(pIcon->IsActive());
    // Ships 1 to 8 are all afloat here, so entry 1 belongs to ship 2. Times are given relative to
    // its recorded start, which keeps the test independent of the real clock.
    const uint32_t uStart = pManager->GetBlinks()[1].uInicio;
    pManager->UpdateBlink(uStart + c.uElapsed, c.uFrame);
    EXPECT_EQ(pIcon->IsActive(), !c.bFlip);
    EXPECT_EQ(pManager->GetBlinks()[1].uAcumulado, c.uAccumulated);
}

// Halfway, the interval is 1000 - 900 / 2 = 550, so a frame of 551 flips and leaves 1. At the end
// it is 100: a frame of 5050 spans fifty intervals but flips once and keeps 50, as flipping per
// interval could cancel itself out. A minimum of 0 is raised to 1, which also avoids dividing by
// zero.
INSTANTIATE_TEST_SUITE_P(Intervals, ShipBlinkTest,
                         ::testing::Values(SBlink{100, 0, 1000, false, 1000, "StartWaitsTheMaximum"},
                                           SBlink{100, 0, 1001, true, 1, "StartFlipsPastTheMaximum"},
                                           SBlink{100, 5000, 551, true, 1, "HalfwayHalfTheSpan"},
                                           SBlink{100, 10000, 101, true, 1, "EndAtTheMinimum"},
                                           SBlink{100, 30000, 101, true, 1, "LaterStaysAtTheMinimum"},
                                           SBlink{100, 10000, 5000, true, 0, "LongFrameFlipsOnce"},
                                           SBlink{100, 10000, 5050, true, 50, "LongFrameKeepsTheRemainder"},
                                           SBlink{0, 10000, 5, true, 0, "ZeroMinimumIsOneMillisecond"}),
                         SCaseNameFromPsz());

TEST_F(ShipOverlaysTest, BlinkingShowsTheIconAgainAndStopsWithAZeroDuration)
{
    CTestManager* pManager = MakeManager(ship_blocks::Manager());
    pManager->Populate(1);
    pManager->SetFueraMapa(2, 10000);
    const CUIC_Bitmap* pIcon = pManager->FindIcono(CUIC_GestorControlesBarcos::ICONO_FUERA_MAPA, 2);
    const uint32_t uStart = pManager->GetBlinks()[1].uInicio;
    // The first frame hides the icon and carries over 1; the second brings the total to 1002,
    // again above 1000, and shows it.
    pManager->UpdateBlink(uStart, 1001);
    pManager->UpdateBlink(uStart, 1001);
    EXPECT_TRUE(pIcon->IsActive());
    EXPECT_EQ(pIcon->GetX(), 250 - 18) << "placed over ship 2 when shown";

    pManager->SetFueraMapa(2, 0);
    EXPECT_FALSE(pIcon->IsActive());
    // Long after the start and with a long frame, a blink still running would flip the icon back
    // on; a duration of 0 must have ended it.
    pManager->UpdateBlink(uStart + 20000, 5000);
    EXPECT_FALSE(pIcon->IsActive());
}

TEST_F(ShipOverlaysTest, ARemovedShipLosesEveryControlAndLaterCallsDoNothing)
{
    CTestManager* pManager = MakeManager(ship_blocks::Manager());
    pManager->Populate(1);
    // Removing ship 4 has to take its entry out of the bars, the seven icon lists and the blink
    // list alike, leaving seven in each.
    pManager->RemoveShip(4);
    EXPECT_EQ(pManager->FindRecarga(4), nullptr);
    for (uint32_t i = 0; i < CUIC_GestorControlesBarcos::ICONO_COUNT; ++i)
        EXPECT_EQ(pManager->GetIconos(static_cast<EIcono>(i)).size(), 7u);
    EXPECT_EQ(pManager->GetBlinks().size(), 7u);
    // Calls for a ship may still arrive after its removal. They find no control for 4 and must
    // neither fail nor create one.
    pManager->SetFueraMapa(4, 1000);
    pManager->SetIconActive(CUIC_GestorControlesBarcos::ICONO_CAPTURADO, 4, true);
    pManager->UpdateShipPosition(4);
    m_pTree->UpdateAll();
    EXPECT_EQ(pManager->FindIcono(CUIC_GestorControlesBarcos::ICONO_CAPTURADO, 4), nullptr);
}

TEST_F(ShipOverlaysTest, TheManagerNeedsEveryBlock)
{
    // Three ways to be incomplete: one icon left out, everything from ".MAX_BLINK" on cut away,
    // and everything before the first icon cut away.
    for (const std::string& block :
         {ship_blocks::Manager(100, 1000, "ICONO_SEGUIMIENTO"),
          ship_blocks::Manager().substr(0, ship_blocks::Manager().find(".MAX_BLINK")),
          ship_blocks::Manager().substr(ship_blocks::Manager().find(".ICONO_CAPTURADO"))})
    {
        // Starts as true so that the false checked below has to come from Start.
        bool bStarted = true;
        MakeManager(block, &bStarted);
        EXPECT_FALSE(bStarted) << block.substr(0, 40);
    }
}

TEST_F(ShipOverlaysTest, TheViewerShowsTheSelectedShipAndHidesFullyReloadedSides)
{
    // Side 0 is fully reloaded and side 1 half, so after SetBarco only the second bar may be
    // visible.
    m_Ships.Find(3)->fRecarga[0] = 1.0f;
    m_Ships.Find(3)->fRecarga[1] = 0.5f;
    CUIC_VisorInfoBarcoSelected* pViewer = MakeViewer();
    pViewer->SetBarco(3);
    EXPECT_EQ(pViewer->GetBarraCasco()->GetValue(), 80u);
    EXPECT_EQ(pViewer->GetBarraVelamen()->GetValue(), 25u);
    EXPECT_EQ(pViewer->GetBarraTripulacion()->GetValue(), 50u);
    std::vector<bool> pressed;
    for (const CUIC_BotonTexto* pStar : pViewer->GetEstrellas())
        pressed.push_back(pStar->IsPressed());
    // The number of pressed stars is the crew type plus one, so even the lowest type, 0, has a
    // star.
    EXPECT_EQ(pressed, (std::vector<bool>{true, true, true, false, false})) << "crew type 2: three stars";
    ASSERT_EQ(pViewer->GetNombre()->GetLineCount(), 1);
    EXPECT_STREQ(static_cast<const iListBoxText*>(pViewer->GetNombre()->GetItem(0))->hText.Text(), "BARCO_3");
    EXPECT_TRUE(pViewer->GetBarrasRecarga()->IsActive());
    EXPECT_FALSE(pViewer->GetBarrasRecarga()->GetBarra(0)->IsActive());
    EXPECT_TRUE(pViewer->GetBarrasRecarga()->GetBarra(1)->IsActive());

    // A value just below full must bring the hidden bar back, and reaching 1.0 must hide it again.
    // An update for another ship is dropped, or ship 2 would make side 1 reappear with its own
    // value.
    pViewer->SetRecargaIfShown(3, 0, 0.99f);
    EXPECT_TRUE(pViewer->GetBarrasRecarga()->GetBarra(0)->IsActive());
    EXPECT_EQ(pViewer->GetBarrasRecarga()->GetBarra(0)->GetValue(), 99u);
    pViewer->SetRecargaIfShown(3, 1, 1.0f);
    EXPECT_FALSE(pViewer->GetBarrasRecarga()->GetBarra(1)->IsActive());
    pViewer->SetRecargaIfShown(2, 1, 0.2f);
    EXPECT_FALSE(pViewer->GetBarrasRecarga()->GetBarra(1)->IsActive()) << "not the shown ship";

    // Clear takes a ship's ID and acts only if that ship is the one shown, so clearing ship 2
    // can't wipe the data of ship 3. Afterwards the ID is 0, meaning no ship.
    pViewer->Clear(2);
    EXPECT_EQ(pViewer->GetIDBarco(), 3u);
    EXPECT_EQ(pViewer->GetBarraCasco()->GetValue(), 80u);
    pViewer->Clear(3);
    EXPECT_EQ(pViewer->GetIDBarco(), 0u);
    EXPECT_EQ(pViewer->GetBarraCasco()->GetValue(), 0u);
    EXPECT_FALSE(pViewer->GetBarrasRecarga()->IsActive());
    for (const CUIC_BotonTexto* pStar : pViewer->GetEstrellas())
        EXPECT_FALSE(pStar->IsPressed());
}

TEST_F(ShipOverlaysTest, TheViewerStaysSuspendedDuringAPause)
{
    CUIC_VisorInfoBarcoSelected* pViewer = MakeViewer();
    pViewer->Suspend();
    m_Ships.m_bPausa = true;
    // Resume is refused while the game is paused, for the viewer and its parts alike. The end of
    // the pause alone doesn't wake them: Resume has to be called again.
    pViewer->Resume();
    EXPECT_TRUE(pViewer->IsSuspended());
    EXPECT_TRUE(pViewer->GetBarraCasco()->IsSuspended());
    m_Ships.m_bPausa = false;
    pViewer->Resume();
    EXPECT_FALSE(pViewer->IsSuspended());
    EXPECT_FALSE(pViewer->GetEstrellas().back()->IsSuspended());
}
} // namespace
