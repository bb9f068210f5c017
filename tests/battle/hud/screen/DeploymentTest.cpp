// The battle screen's deployment phase over the fake world: its start and end (the countdown, the troops'
// flags, the other side hidden, the decal texture), a group picked up by a drag and placed against the
// zones, the navigation map and the other troops, the red decals under the troops that may not stand there,
// the drops that put the group back or commit it (go-to orders, or the host's move commands in a network
// battle), and the zone borders drawn each step.
#include "../BattleScreenFixture.h"
#include "battle/hud/adapters/HudGroups.h"
#include "net/NetLockstep.h"
#include "render/debug/DebugDraw.h"
#include "support/FakeHudMarkers.h"
#include "support/NetGameFixture.h"
#include "ui/widgets/panels/UIC_ControlTiempo.h"

#include <filesystem>
#include <fstream>

namespace
{
// The moves across the map stay on this pixel row. It is also the row of the press point, so a
// drag shifts the group in x and leaves its z unchanged.
constexpr uint32_t kFila = kCentroY;

std::string PlayersBar()
{
    // GetControl finds these by FourCC, so each id has exactly four characters. Only tests that
    // check the buttons need to open the screen with this bar.
    std::string controls;
    for (const char* pszId : {"BESC", "RETI", "TIVI"})
        controls += std::string("[ .TIPO \"UIC_WRAPTEXT\" .ID '") + pszId +
                    "' .PARAMS [ .X 0 .Y 0 .SX 40 .SY 20 ] ] ";
    return controls;
}
} // namespace

// Shared set-up for the deployment tests. Input goes in as UI messages, and results are read back
// from the screen, the fake world's order log and the fake markers. A usual run is Open, Row,
// StartDeployment, PickUpAndMove, then Drop. The world's zones and sectors must be in place before
// the group is previewed.
class DeploymentTest : public BattleScreenTest
{
protected:
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        m_pScene->Offer<IHudMarkers>(&m_Marcadores);
        // The default is a timed phase. A test that needs another length writes the file again
        // before StartDeployment, and 0 seconds makes the phase unlimited.
        WriteCountdown(90);
        // Recorded debug lines are reached through free functions, not through the fixture, so
        // they are cleared at both ends to keep one test's lines out of the next.
        SetDebugRecording(true);
        ClearDebug();
    }
    void TearDown() override
    {
        ClearDebug();
        BattleScreenTest::TearDown();
    }
    void WriteCountdown(int32_t iSegundos)
    {
        const std::filesystem::path dir = m_Dir.Path() / "Game" / "GameModes" / "Batalla";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "DespliegueTropas.sb")
            << ".TIEMPO " << iSegundos << "\n.CONTROL [ .TEXT \"\" .X 0 .Y 0 ]\n";
    }
    /// The ground under a pixel.
    TVector3 GroundAt(uint32_t x, uint32_t y)
    {
        // The pixel becomes a ray from the camera, and the point is where that ray meets the
        // terrain. A miss fails the test but still returns the zero point.
        const auto screen = m_Camera.UnprojectScreen(static_cast<float>(x), static_cast<float>(y));
        TVector3 point{};
        EXPECT_TRUE(World().CastTerrainRay(CRay(screen.origin, screen.direction), point));
        return point;
    }
    /// The local player's troops 10, 11 and 12 in a row across the centre of the screen, facing +z, 40
    /// wide and 10 deep, all selected; troop 11 stands under the centre.
    void Row()
    {
        for (uint32_t i = 0; i < 3; ++i)
        {
            // The ids 10, 11 and 12 get x = -100, 0 and 100, all at z = 0. Troop 11 starts at x =
            // 0, so its later x is also the distance the group has moved.
            SFakeTroop& troop = Troop(10 + i, 1, 1, -100.0f + 100.0f * static_cast<float>(i), 0.0f);
            troop.fRadioPick = 30.0f;
            troop.view.uClase = 0;
        }
        World().Select({10, 11, 12});
    }
    void Drag(uint32_t x0, uint32_t y0, uint32_t x, uint32_t y)
    {
        // The message carries the press point (x0, y0), and parameters 3 and 4 carry the pixel the
        // mouse has reached. The press point stays the same through one gesture.
        sUIMsg drag = UIMsg("BXGA", 7, x0, y0);
        drag.Param(3) = x;
        drag.Param(4) = y;
        m_pScreen->HandleUIEvent(drag);
    }
    /// A drag from troop 11 to the pixel, the group previewed there.
    void PickUpAndMove(uint32_t x, uint32_t y)
    {
        // The same drag goes in twice before the pick-up is checked. The group is then dragged to
        // its target, and the Hover produces the preview there. A failed ASSERT leaves only this
        // helper, so the calling test carries on.
        Drag(kCentroX, kCentroY, kCentroX + 30, kCentroY + 30);
        Drag(kCentroX, kCentroY, kCentroX + 30, kCentroY + 30);
        ASSERT_TRUE(m_pScreen->IsGroupPickedUp());
        Drag(kCentroX, kCentroY, x, y);
        Hover(x, y);
    }
    void Drop()
    {
        // No pixel is passed, so whether the drop commits the group or puts it back rests on the
        // last preview.
        sUIMsg fin = UIMsg("BXGA", 121);
        m_pScreen->HandleUIEvent(fin);
    }
    std::vector<std::string> Orders(const char* pszPrefix) const
    {
        std::vector<std::string> out;
        // A prefix match that keeps the order of the log, so tests can compare whole sequences.
        // The log grows until a test clears it.
        for (const std::string& order : m_Scene.world.m_Orders)
            if (order.rfind(pszPrefix, 0) == 0)
                out.push_back(order);
        return out;
    }
    // The troop must exist in the fake world: the result of Find is used without a null check.
    float X(uint32_t uID) { return World().Find(uID)->view.pos[0]; }

    CFakeHudMarkers m_Marcadores;
};

TEST_F(DeploymentTest, StartAndEndRunOnceEachAndHideTheOtherSide)
{
    Open(PlayersBar());
    Troop(30, 1, 1, 0.0f, 0.0f);
    Troop(31, 2, 0, 0.0f, 0.0f);
    // The lists below are compared whole, so anything logged while the screen opened has to go
    // first.
    World().m_Orders.clear();
    m_pScreen->StartDeployment();
    ASSERT_TRUE(m_pScreen->IsDeploying());
    EXPECT_FALSE(m_pScreen->IsDeploymentUnlimited());
    // Use this pointer only while the phase runs; after EndDeployment the getter returns null.
    CUIC_ControlTiempo* pCuenta = m_pScreen->GetDeploymentCountdown();
    ASSERT_NE(pCuenta, nullptr);
    EXPECT_EQ(pCuenta->m_uTiempo, 90u);
    EXPECT_EQ(m_Marcadores.textureFile, S::kTexturaProhibido);
    EXPECT_EQ(Orders("active"), std::vector<std::string>{"active 0"});
    EXPECT_EQ(Orders("deploying"), std::vector<std::string>{"deploying 1"});
    EXPECT_TRUE(World().Find(30)->bVisible);
    EXPECT_FALSE(World().Find(31)->bVisible) << "the other side stays out of sight";
    for (const uint32_t uId : {FourCC("BESC"), FourCC("RETI"), FourCC("TIVI")})
        EXPECT_FALSE(m_pScreen->GetControl(uId)->IsActive()) << uId;

    m_pScreen->StartDeployment();
    EXPECT_EQ(m_Marcadores.uTextureLoads, 1u) << "starting again while deploying does nothing";

    m_pScreen->EndDeployment();
    EXPECT_FALSE(m_pScreen->IsDeploying());
    EXPECT_EQ(m_Marcadores.uTextureReleases, 1u);
    EXPECT_EQ(m_pScreen->GetDeploymentCountdown(), nullptr) << "the countdown dies with the phase";
    EXPECT_EQ(Orders("active"), (std::vector<std::string>{"active 0", "active 1"}));
    EXPECT_EQ(Orders("deploying"), (std::vector<std::string>{"deploying 1", "deploying 0"}));
    EXPECT_TRUE(World().Find(31)->bVisible);
    EXPECT_TRUE(m_pScreen->GetControl(FourCC("BESC"))->IsActive());
    EXPECT_TRUE(m_pScreen->GetControl(FourCC("RETI"))->IsActive());

    // The countdown's end after the player ended the phase, or message 21 twice: nothing is released twice.
    m_pScreen->EndDeployment();
    Send(21);
    EXPECT_EQ(m_Marcadores.uTextureReleases, 1u);
    EXPECT_EQ(Orders("active").size(), 2u);
}

TEST_F(DeploymentTest, MessageTwentyOneEndsOnlyATimedPhase)
{
    Open();
    for (const int32_t iSegundos : {0, 90})
    {
        // The file is rewritten between two phases of the same screen, so each StartDeployment has
        // to take up the new value. With 0, message 21 leaves the phase running; with 90, it ends
        // it.
        WriteCountdown(iSegundos);
        m_pScreen->StartDeployment();
        EXPECT_EQ(m_pScreen->IsDeploymentUnlimited(), iSegundos == 0);
        Send(21);
        EXPECT_EQ(m_pScreen->IsDeploying(), iSegundos == 0) << iSegundos;
        // Closes the unlimited phase that message 21 left open, since a start while deploying does
        // nothing. For the timed case the phase is already over and this call has no effect.
        m_pScreen->EndDeployment();
    }
}

TEST_F(DeploymentTest, AGroupPartlyOutsideTheZonesShowsDecalsUnderThoseTroopsAndADropPutsItBack)
{
    // The player's zone ends at x = 150. Moved by about 100, troop 12 is centred near 200 and
    // falls outside, while troop 11, 40 wide and centred near 100, reaches only about 120 and
    // stays inside.
    World().m_Zonas.push_back(
        {1, {{-500.0f, -200.0f}, {150.0f, -200.0f}, {150.0f, 200.0f}, {-500.0f, 200.0f}}});
    World().m_Zonas.push_back({1, {{150.0f, -200.0f}, {900.0f, -200.0f}}}); // two points: no zone
    World().m_Zonas.push_back({0, {{150.0f, -200.0f}, {900.0f, -200.0f}, {900.0f, 200.0f}}}); // the enemy's
    Open();
    Row();
    m_pScreen->StartDeployment();
    World().m_Orders.clear();
    uint32_t x = kCentroX;
    // Walks right one pixel at a time until the ground is at least 100 from the origin. Pixels
    // rarely land on exactly 100, so the real shift is measured below and used in the expected
    // positions.
    while (GroundAt(x, kFila).x < 100.0f)
        ++x;
    const float fDx = GroundAt(x, kFila).x - GroundAt(kCentroX, kFila).x;
    PickUpAndMove(x, kFila);

    EXPECT_EQ(State(), S::kDespliegueNoValido);
    EXPECT_EQ(m_pScreen->GetDecalTroops(), std::vector<uint32_t>{12}) << "only troop 12 leaves the zone";
    ASSERT_EQ(m_Marcadores.decals.size(), 1u);
    const SHudDecal& decal = m_Marcadores.decals[0].decal;
    EXPECT_EQ(m_Marcadores.decals[0].uTextura, 7u);
    EXPECT_EQ(decal.uColor, 0x40FF0000u) << "alpha 64, red";
    EXPECT_NEAR(decal.pos.x, 100.0f + fDx, 0.01f);
    // The troops face +z and are 10 deep, so half a depth behind z = 0 is -5.
    EXPECT_NEAR(decal.pos.z, -5.0f, 0.01f) << "half a depth behind the troop";
    EXPECT_FLOAT_EQ(decal.extent.x, 40.0f);
    EXPECT_FLOAT_EQ(decal.extent.y, 1000000.0f);
    EXPECT_FLOAT_EQ(decal.extent.z, 10.0f);
    // A refused troop is hidden while its decal shows, and the valid ones stay visible. During the
    // carry even a valid troop counts as not placed.
    EXPECT_FALSE(World().Find(12)->bVisible);
    EXPECT_TRUE(World().Find(11)->bVisible);
    EXPECT_NEAR(X(11), fDx, 0.01f) << "the troops follow the mouse";
    EXPECT_FALSE(World().Find(10)->bColocada);

    // One refused troop is enough to refuse the whole group: troops 10 and 11 go back too, and no
    // go-to order is sent.
    Drop();
    EXPECT_FALSE(m_pScreen->IsGroupPickedUp());
    EXPECT_TRUE(m_Marcadores.decals.empty());
    EXPECT_TRUE(Orders("goto").empty());
    for (uint32_t i = 0; i < 3; ++i)
    {
        const SFakeTroop& troop = *World().Find(10 + i);
        EXPECT_NEAR(troop.view.pos[0], -100.0f + 100.0f * static_cast<float>(i), 0.01f) << "put back";
        EXPECT_TRUE(troop.bVisible);
        EXPECT_TRUE(troop.bColocada);
    }
}

TEST_F(DeploymentTest, ASelectionEntryNamingNoTroopAfterThePickUpMovesNothing)
{
    Open();
    Row();
    m_pScreen->StartDeployment();
    PickUpAndMove(kCentroX + 20, kFila);
    const float fX10 = X(10);
    const float fX12 = X(12);
    // Same size as at the pick-up, one entry empty: no record may go without its troop.
    World().Select({10, 0, 12});
    Drag(kCentroX, kCentroY, kCentroX + 60, kFila);
    Hover(kCentroX + 60, kFila);
    EXPECT_EQ(State(), S::kDespliegueValido);
    // The mouse went from 20 to 60 pixels right of the centre, yet the troops keep the positions
    // of the earlier preview.
    EXPECT_FLOAT_EQ(X(10), fX10);
    EXPECT_FLOAT_EQ(X(12), fX12);
}

TEST_F(DeploymentTest, AValidDropSendsOneGoToPerTroopAndMovesTheGroupMover)
{
    World().m_Zonas.push_back(
        {1, {{-500.0f, -200.0f}, {500.0f, -200.0f}, {500.0f, 200.0f}, {-500.0f, 200.0f}}});
    Open();
    Row();
    CFakeGroupMover& mover = World().AddGroupMove({10, 11, 12});
    // The mover starts away from the troops, so the test can tell a shift by the group's
    // displacement from a jump to the mouse. It should end at x = 5 + fDx with z still 7.
    mover.m_Pos = {5.0f, 7.0f};
    m_pScreen->StartDeployment();
    World().m_Orders.clear();
    PickUpAndMove(kCentroX + 40, kFila);
    ASSERT_EQ(State(), S::kDespliegueValido);
    EXPECT_TRUE(m_Marcadores.decals.empty());
    // Read before the drop, while troop 11 stands at its previewed place.
    const float fDx = X(11);
    Drop();
    const std::vector<std::string> gotos = Orders("goto");
    ASSERT_EQ(gotos.size(), 3u);
    EXPECT_EQ(gotos[0].rfind("goto 10 ", 0), 0u);
    EXPECT_NE(gotos[0].find("MOTORGRUPO no-heading"), std::string::npos);
    EXPECT_TRUE(mover.m_bPosicionFijada);
    EXPECT_NEAR(mover.m_Pos.x, 5.0f + fDx, 0.01f);
    EXPECT_NEAR(mover.m_Pos.z, 7.0f, 0.01f);
    EXPECT_TRUE(World().Find(12)->bColocada);
}

// The carried troops are placed with what the preview located: hover after hover, across the zone's edge,
// ground an artillery troop may not stand on, the map's clamped margin and a troop of no class, they must
// stand where the orders' own way would place them.
TEST_F(DeploymentTest, TheCarriedGroupStandsWhereTheOrdersWouldPlaceIt)
{
    World().m_Zonas.push_back(
        {1, {{-500.0f, -200.0f}, {150.0f, -200.0f}, {150.0f, 200.0f}, {-500.0f, 200.0f}}});
    World().m_Sectors = {{-1000.0f, -1000.0f, 250.0f, 1000.0f, {true, 0xFFFFF}},
                         {250.0f, -1000.0f, 2000.0f, 1000.0f, {true, 0x400}}};
    World().m_Limites[2] = 420.0f;
    Open();
    Row();
    World().Find(12)->view.uClase = 2;
    SFakeTroop& ninguna = Troop(13, 1, 1, 200.0f, 0.0f);
    ninguna.view.uClase = 3;
    // Row selected only its three troops, so the selection is made again to carry troop 13 as
    // well.
    World().Select({10, 11, 12, 13});
    m_pScreen->StartDeployment();
    PickUpAndMove(kCentroX, kFila);
    uint32_t uHovers = 0;
    for (uint32_t x = kCentroX - 200; x < kCentroX + 400; x += 7)
    {
        // Each pass compares two logs for one pixel: the placements made by the preview, then
        // those made by IssueMoveOrders with the same distribution. Clearing before each half
        // keeps them apart.
        World().m_Orders.clear();
        Drag(kCentroX, kCentroY, x, kFila);
        Hover(x, kFila);
        const std::vector<std::string> placed = Orders("place");
        World().m_Orders.clear();
        m_pScreen->IssueMoveOrders(m_pScreen->GetDeploymentDistribution(), false);
        ASSERT_EQ(placed, Orders("place")) << "at pixel " << x;
        uHovers += placed.empty() ? 0 : 1;
    }
    // Two empty logs would also compare equal. This makes sure that more than 50 of the 86 pixels
    // tried really placed troops.
    EXPECT_GT(uHovers, 50u);
}

TEST_F(DeploymentTest, WithoutZonesOnlyTheMapAndTheOtherTroopsLimitThePlacement)
{
    Open();
    Row();
    Troop(40, 2, 0, 5000.0f, 0.0f);
    // The overlap comes from this list, not from geometry: troop 40 stands at x = 5000, far from
    // the group.
    World().Find(10)->solapa = {11, 40}; // 11 moves with it; 40 does not
    // The ground ends at x = 110. Troop 12 is centred at 100 and 40 wide, so it reaches 120 and is
    // refused even though the group is previewed where it started.
    World().m_Sectors = {{-1000.0f, -1000.0f, 110.0f, 1000.0f, {true, 0xFFFFF}}};
    m_pScreen->StartDeployment();
    PickUpAndMove(kCentroX, kFila);
    EXPECT_EQ(m_pScreen->GetDecalTroops(), (std::vector<uint32_t>{10, 12}))
        << "10 overlaps a troop left behind; 12 reaches past the map";
    World().Find(10)->solapa.clear();
    // A hover one pixel away makes a new preview, which takes up the emptied overlap list. Troop
    // 10 is accepted again, and troop 12 still keeps the group invalid.
    Hover(kCentroX + 1, kFila);
    EXPECT_EQ(m_pScreen->GetDecalTroops(), std::vector<uint32_t>{12});
    EXPECT_EQ(State(), S::kDespliegueNoValido);
}

TEST_F(DeploymentTest, ADecalTextureThatFailsMakesNoDecalsButStillRefusesTheTroop)
{
    m_Marcadores.bTextureFails = true;
    Open();
    Row();
    World().m_Sectors = {{-1000.0f, -1000.0f, 110.0f, 1000.0f, {true, 0xFFFFF}}};
    m_pScreen->StartDeployment();
    PickUpAndMove(kCentroX, kFila);
    EXPECT_EQ(State(), S::kDespliegueNoValido);
    EXPECT_TRUE(m_Marcadores.decals.empty());
    // Hiding the refused troop does not depend on its decal, so here it disappears with nothing
    // drawn in its place.
    EXPECT_FALSE(World().Find(12)->bVisible);
    m_pScreen->EndDeployment();
    EXPECT_EQ(m_Marcadores.uTextureReleases, 0u) << "nothing loaded, nothing released";
    EXPECT_TRUE(World().Find(12)->bVisible) << "the end of the phase drops the group";
}

TEST_F(DeploymentTest, ZoneBordersAreDrawnEachStepWhileDeploying)
{
    // The player's triangle lies at x >= 0 and the other side's at x <= 0, so the sign of x shows
    // whose border a line belongs to.
    World().m_Zonas.push_back({1, {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}}});
    World().m_Zonas.push_back({0, {{0.0f, 0.0f}, {-100.0f, 0.0f}, {-100.0f, -100.0f}}});
    Open();
    m_pScreen->Update();
    EXPECT_TRUE(GetDebugWorldLines().empty());
    m_pScreen->StartDeployment();
    // Leaves only the lines of the one Update that follows.
    ClearDebug();
    m_pScreen->Update();
    const std::vector<SDebugWorldLine>& lines = GetDebugWorldLines();
    ASSERT_FALSE(lines.empty());
    for (const SDebugWorldLine& line : lines)
    {
        EXPECT_EQ(line.uColour, 0xFAFF1010u);
        EXPECT_GE(line.a.x, -0.01f) << "only the player's own zone";
    }
    // The last line has to end at the first corner, (0, 0).
    EXPECT_NEAR(lines.back().b.x, 0.0f, 0.01f) << "the outline closes";
    EXPECT_NEAR(lines.back().b.z, 0.0f, 0.01f);
}

class DeploymentNetTest : public DeploymentTest
{
protected:
    void TearDown() override
    {
        // The screen is killed and the tree updated while peer 1 is still current, and only then
        // is the host released. The base teardown comes last. When no host was created, only the
        // base part runs.
        if (m_pHost != nullptr)
        {
            m_pHost->MakeCurrent(1);
            if (m_pScreen != nullptr)
                m_pScreen->Kill();
            m_pScreen = nullptr;
            m_pTree->UpdateAll();
            m_pHost->ClearCurrent();
            m_pHost.reset();
        }
        DeploymentTest::TearDown();
    }
    // Empty until the test creates it. TearDown releases it after the screen is gone.
    std::unique_ptr<CNetGameFixture> m_pHost;
};

TEST_F(DeploymentNetTest, AValidDropSendsOneMoveCommandPerTroopToTheHost)
{
    m_pHost = std::make_unique<CNetGameFixture>(2);
    ASSERT_TRUE(m_pHost->IsReady());
    m_pHost->MakeCurrent(1);
    Open();
    Row();
    m_pScreen->StartDeployment();
    PickUpAndMove(kCentroX + 40, kFila);
    // Drops what the preview logged, so that only orders caused by the drop and the later frames
    // are counted.
    World().m_Orders.clear();
    Drop();
    EXPECT_TRUE(Orders("goto").empty()) << "the moves wait for the host";
    EXPECT_FALSE(World().Find(10)->bColocada) << "placed only when the moves run";
    // The commands need some frames to come back from the host. The loop stops at three go-to
    // orders and gives up after 20 frames, so a lost command fails the count below instead of
    // hanging the test.
    for (int i = 0; i < 20 && Orders("goto").size() < 3; ++i)
    {
        m_pHost->BeginFrame();
        m_pHost->RunLogic(
            [&](uint32_t uPeer)
            {
                // The screen belongs to peer 1, so it is updated only on that peer's turn.
                if (uPeer == 1)
                    m_pScreen->Update();
            });
        // Makes peer 1 current again after each frame, whichever peer ran last.
        m_pHost->MakeCurrent(1);
    }
    EXPECT_EQ(Orders("goto").size(), 3u) << "one command per troop came back";
}
