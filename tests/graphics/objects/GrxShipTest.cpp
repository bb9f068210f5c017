// The ship model (kind 19): its reference points read from marker names, its per-frame matrices, wake strip,
// reflection, firing lines and deck effects; the crew figures (kind 20) with their colour and alpha, and the
// crew's losses and boarding fights. On the null device with small models written here.
#include "graphics/objects/GrxCrewModel.h"
#include "graphics/objects/GrxShip.h"

#include "BattlefieldFixture.h"
#include "graphics/environment/OceanStrip.h"
#include "graphics/scene/GrxParticles.h"
#include "platform/Clock.h"
#include "render/scene/GrxModel.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// One row of the name table. The last three fields are compared when bTaken is true; refused rows
// carry zeros there that the loop skips.
struct SMarkerCase
{
    const char* pszName;
    bool bTaken;
    int32_t iSide, iDeck, iNumber; ///< for cannons
};

TEST(ShipMarkersTest, CannonNamesGiveSideDeckAndNumberAndBadNamesAreIgnored)
{
    // The name splits into a side word, one deck digit and the remaining digits as the number:
    // "CanonIzq112" gives side 0, deck 1, number 12, not deck 11. Case does not matter
    // ("canonder25"), and a missing number reads as 0 ("CanonIzq3"). A missing deck digit, deck 4
    // and deck 0 are refused, so a taken gun here has a deck from 1 to 3.
    for (const SMarkerCase& c : {SMarkerCase{"CanonIzq112", true, 0, 1, 12}, SMarkerCase{"CanonDer112", true, 1, 1, 12},
                                 SMarkerCase{"canonder25", true, 1, 2, 5}, SMarkerCase{"CanonIzq3", true, 0, 3, 0},
                                 SMarkerCase{"CanonIzq", false, 0, 0, 0}, SMarkerCase{"CanonIzq4", false, 0, 0, 0},
                                 SMarkerCase{"CanonIzq07", false, 0, 0, 0}})
    {
        // Fresh markers for each name, so the highest deck checked below comes from this one gun
        // and not from an earlier row.
        SShipMarkers markers;
        EXPECT_EQ(ReadShipMarker(c.pszName, {1.0f, 2.0f, 3.0f}, markers), c.bTaken) << c.pszName;
        // This has to be an ASSERT: the lines below index element 0, which does not exist if the
        // name was refused by mistake.
        ASSERT_EQ(markers.vCannons.size(), c.bTaken ? 1u : 0u) << c.pszName;
        if (!c.bTaken)
            continue;
        EXPECT_EQ(markers.vCannons[0].iSide, c.iSide) << c.pszName;
        EXPECT_EQ(markers.vCannons[0].iDeck, c.iDeck) << c.pszName;
        EXPECT_EQ(markers.vCannons[0].iNumber, c.iNumber) << c.pszName;
        EXPECT_EQ(markers.iHighestDeck, c.iDeck) << c.pszName;
    }
}

TEST(ShipMarkersTest, OtherPointsAreFiledByNameAndOnlyTheirValidNumbersCount)
{
    // One set of markers collects the whole series here, so the counts at the end also prove that
    // the refused names added nothing.
    SShipMarkers markers;
    EXPECT_TRUE(ReadShipMarker("Efecto3", {1, 0, 0}, markers));
    EXPECT_TRUE(ReadShipMarker("Cubierta02", {0, 5, 0}, markers));
    EXPECT_FALSE(ReadShipMarker("Cubierta05", {0, 9, 0}, markers));
    EXPECT_FALSE(ReadShipMarker("Cubierta0", {0, 9, 0}, markers));
    EXPECT_TRUE(ReadShipMarker("Rompiente01", {2, 0, 0}, markers));
    EXPECT_FALSE(ReadShipMarker("Rompiente02", {3, 0, 0}, markers));
    EXPECT_TRUE(ReadShipMarker("Estela01", {4, 0, 0}, markers));
    EXPECT_TRUE(ReadShipMarker("Hundimiento", {5, 0, 0}, markers));
    EXPECT_FALSE(ReadShipMarker("Mastil", {6, 0, 0}, markers));
    ASSERT_EQ(markers.vEffectPoints.size(), 1u);
    EXPECT_EQ(markers.vEffectPoints[0].iNumber, 3);
    // Deck points are stored by number minus one: "Cubierta02" lands in slot 1 with its height of
    // 5.
    EXPECT_FLOAT_EQ(markers.aDeckPoints[1].y, 5.0f);
    // The two refused deck names carried a height of 9. Slot 3 still at 0 shows that neither was
    // clamped into the last valid slot.
    EXPECT_FLOAT_EQ(markers.aDeckPoints[3].y, 0.0f);
    EXPECT_EQ(markers.vBreakers.size(), 1u);
    EXPECT_EQ(markers.vWakePoints.size(), 1u);
    EXPECT_EQ(markers.vSinkingPoints.size(), 1u);
}

// The deck numbers run from 1 to 3 and a tie goes to the higher one: 10, 10, 0 gives deck 2, and
// 2, 5, 5 gives deck 3. With no guns the three decks tie at zero, so the answer is 3 and not an
// error value.
TEST(ShipMarkersTest, TheMainDeckHasTheMostPortCannonsATieGoingUp)
{
    struct SCase
    {
        uint32_t c1, c2, c3;
        int32_t iDeck;
    };
    for (const SCase& c : {SCase{10, 10, 0, 2}, SCase{12, 10, 0, 1}, SCase{0, 0, 0, 3}, SCase{4, 4, 4, 3},
                           SCase{2, 5, 5, 3}, SCase{1, 0, 0, 1}})
    {
        std::vector<SShipCannon> cannons;
        // Builds the port battery deck by deck, with a starboard gun on deck 1 beside each port
        // gun. If those counted, the row 2, 5, 5 would have 2 + 12 = 14 guns on deck 1 and give 1
        // instead of 3.
        for (const auto& [uCount, iDeck] : {std::pair{c.c1, 1}, std::pair{c.c2, 2}, std::pair{c.c3, 3}})
            for (uint32_t i = 0; i < uCount; ++i)
            {
                cannons.push_back({{}, 0, iDeck, static_cast<int32_t>(i + 1)});
                cannons.push_back({{}, 1, 1, static_cast<int32_t>(i + 1)}); // starboard guns do not count
            }
        EXPECT_EQ(ComputeMainDeck(cannons), c.iDeck) << c.c1 << " " << c.c2 << " " << c.c3;
    }
}

// Writes a small ship to disk once per test: five plain models, a flag model and a marker model.
// The figures checked in the tests below, such as gun positions and deck height, come from the
// markers set up here.
class GrxShipTest : public BattlefieldTest
{
protected:
    void SetUp() override
    {
        BattlefieldTest::SetUp();
        RegisterEffectKind();
        // The firing lines fade by this clock, so a test moves them by advancing m_clock and not
        // by waiting.
        platform::SetClock(&m_clock);
        for (int i = 0; i < 5; ++i)
            WriteModel("barco/m" + std::to_string(i) + ".v3d");
        SV3dFile flags;
        SV3dGeometry flag = QuadNode("Bandera");
        MatrixTranslation(flag.local, 0.0f, 2000.0f, 300.0f); // up the mainmast
        flags.vChunks.emplace_back(flag);
        WriteBytes("barco/banderas.v3d", WriteV3dFile(flags));
        SV3dFile markers;
        // A marker is a dummy node without geometry: its name says what it is, and its place is
        // the translation of its local matrix.
        const auto dummy = [&markers](const char* pszName, const TVector3& at) {
            SV3dDummy d;
            d.header.name = pszName;
            MatrixTranslation(d.local, at.x, at.y, at.z);
            markers.vChunks.emplace_back(d);
        };
        // Two guns a side on deck 1, one port gun on deck 2; a deck at height 100; a 3000-unit hull.
        dummy("CanonIzq11", {-100, 50, 1000});
        dummy("CanonIzq12", {-100, 50, -500});
        dummy("CanonDer11", {100, 50, 900});
        dummy("CanonDer12", {100, 50, -400});
        dummy("CanonIzq21", {-100, 80, 0});
        dummy("Efecto1", {0, 100, 200});
        // Three points that do not lie on one line, since they have to span the deck plane. All
        // have y = 100, so the plane is level at that height.
        dummy("Cubierta01", {0, 100, 0});
        dummy("Cubierta02", {0, 100, 100});
        dummy("Cubierta03", {100, 100, 0});
        dummy("Rompiente01", {0, 0, 1500});
        dummy("Estela01", {-50, 0, -1500});
        dummy("Estela02", {50, 0, -1500});
        dummy("Hundimiento1", {0, 0, 0});
        WriteBytes("barco/marcas.v3d", WriteV3dFile(markers));
    }

    void TearDown() override
    {
        // The platform holds a pointer to a member of this fixture, so it has to let go before the
        // fixture is destroyed.
        platform::SetClock(nullptr);
        BattlefieldTest::TearDown();
    }

    // Creates a ship in the scene and loads it from a definition with five models, the flags being
    // the fifth, and the marker file. The caller releases it through the scene.
    CGrxShip* LoadShip(const char* pszFlags = "barco/banderas.v3d")
    {
        auto* pShip = Create<CGrxShip>(kGrxShip);
        const std::string text = std::string(R"(.GRX [ "barco/m0.v3d" "barco/m1.v3d" "barco/m2.v3d" "barco/m3.v3d" ")") +
                                 pszFlags + R"(" ] .VOL "barco/marcas.v3d")";
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(pShip->LoadFromDefinition(ParseSbText(text)));
        return pShip;
    }

    // A crew figure without a loaded model. It starts hidden, so that a boarder seen later must
    // have been shown by the ship.
    CGrxCrewModel* Figure()
    {
        auto* pFigure = Create<CGrxCrewModel>(kGrxCrewModel);
        pFigure->SetVisible(false);
        return pFigure;
    }

    // Counts in milliseconds: two advances of 250 cover the half-second fade of the firing lines.
    platform::FakeClock m_clock{1000};
};

TEST_F(GrxShipTest, ReferencePointsComeFromTheMarkerModel)
{
    CGrxShip* pShip = LoadShip();
    ASSERT_NE(pShip->GetMainNode(), nullptr);
    EXPECT_TRUE(pShip->IsVisible());
    // Two port guns on deck 1 against one on deck 2.
    EXPECT_EQ(pShip->GetMainDeck(), 1);
    EXPECT_EQ(pShip->CountMainDeckCannons(), 2u);
    EXPECT_EQ(pShip->CountCannons(2), 1u);
    TVector3 front{}, rear{};
    // The extent is taken per side: starboard's foremost gun is at z 900 and its rearmost at -400,
    // while port would give 1000 and -500.
    pShip->GetBatteryExtent(1, front, rear);
    EXPECT_FLOAT_EQ(front.z, 900.0f);
    EXPECT_FLOAT_EQ(rear.z, -400.0f);
    // No gun has side 5, so the search leaves its starting values: front below rear is the sign of
    // an empty battery, and a caller must test for it before using the points.
    pShip->GetBatteryExtent(5, front, rear);
    EXPECT_EQ(front.z, -FLT_MAX);
    EXPECT_EQ(rear.z, FLT_MAX);
    TVector3 at{};
    // Arguments are side, deck and gun number, and the last three are an offset added to the
    // marker: port gun 2 on deck 1 stands at z -500, plus 3 gives -497.
    EXPECT_TRUE(pShip->GetCannonPosition(0, 1, 2, at, false, 1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(at.z, -497.0f);
    EXPECT_FALSE(pShip->GetCannonPosition(0, 1, 7, at, false, 0, 0, 0));
    EXPECT_FALSE(pShip->GetEffectPoint(2, at, false));
    // Starts true so that the false checked below must have been written by GetBreakerPoint, for a
    // breaker that was not started.
    bool bActive = true;
    EXPECT_TRUE(pShip->GetSinkingPoint(0, at, false));
    EXPECT_FALSE(pShip->GetSinkingPoint(1, at, false));
    EXPECT_TRUE(pShip->GetBreakerPoint(0, at, bActive, false));
    EXPECT_FALSE(bActive);
    EXPECT_FALSE(pShip->GetBreakerPoint(1, at, bActive, false));
    pShip->StartBreaker(3); // past the breakers: nothing
    pShip->StopBreaker(3);
    const std::array<float, 4> plane = pShip->GetDeckPlane();
    // The normal may point up or down depending on the order of the three points, hence the
    // absolute value. Dividing the last term by the y term removes that sign: for a level plane at
    // y = 100 the quotient is -100 either way.
    EXPECT_NEAR(std::fabs(plane[1]), 1.0f, 1e-5f);
    EXPECT_NEAR(plane[3] / plane[1], -100.0f, 1e-3f);
    m_scene.ReleaseObject(pShip);
}

TEST_F(GrxShipTest, FewerThanFiveModelsFailTheLoadAndLeaveNoNode)
{
    auto* pShip = Create<CGrxShip>(kGrxShip);
    EXPECT_FALSE(pShip->LoadFromDefinition(ParseSbText(R"(.GRX [ "barco/m0.v3d" "barco/m1.v3d" ])")));
    EXPECT_EQ(pShip->GetMainNode(), nullptr);
    m_scene.ReleaseObject(pShip);
}

TEST_F(GrxShipTest, TheHullIsLiftedAndRollsWhileItsFlagKeepsTheWindsHeading)
{
    CGrxShip* pShip = LoadShip();
    pShip->SetPosition({500.0f, 0.0f, 700.0f});
    pShip->SetYawNow(1.0f);
    TMatrix4 wind;
    MatrixRotationY(wind, 0.3f);
    pShip->SetWindRotation(wind);
    Step(30.0f);
    const TMatrix4& base = pShip->GetBaseMatrix();
    // The ship was placed at y = 0, so the 10 in the matrix is a lift that the ship adds itself.
    EXPECT_FLOAT_EQ(base.m[13], 10.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(pShip->GetWorldMatrix().m[i], base.m[i], 1e-4f) << i; // no sea motion yet
    // Both calls give the same motion, so the result does not depend on how the ship weighs one
    // against the other.
    pShip->ShiftSeaMotion(5.0f, 0.1f, 0.2f);
    pShip->ShiftSeaMotion(5.0f, 0.1f, 0.2f);
    Step(30.0f);
    // Element 1 is the height part of the hull's x axis. A pure turn about y leaves it at zero, so
    // a change here can only come from the sea motion.
    EXPECT_GT(std::fabs(pShip->GetWorldMatrix().m[1] - base.m[1]), 1e-3f); // rolled
    CGrxNode* pFlag = pShip->GetModel(4)->FindByName("Bandera", true);
    ASSERT_NE(pFlag, nullptr);
    // The flag's rotation in the world is the wind's, rolling with the hull: without motion it would be
    // exactly the wind's.
    pShip->ShiftSeaMotion(0.0f, 0.0f, 0.0f);
    pShip->ShiftSeaMotion(0.0f, 0.0f, 0.0f);
    Step(30.0f);
    const TMatrix4* pWorld = pFlag->GetWorldMatrix();
    // These four elements hold the sine and cosine of a turn about y. The hull is turned by 1.0
    // and the wind by 0.3, so they match only if the flag's local rotation cancels the hull's.
    for (int i : {0, 2, 8, 10})
        EXPECT_NEAR(pWorld->m[i], wind.m[i], 1e-4f) << i;
    m_scene.ReleaseObject(pShip);
}

TEST_F(GrxShipTest, TheWakeStripTakesAtMostFortySegmentsBehindItsTwoLeadPairs)
{
    CGrxShip* pShip = LoadShip();
    // The test owns the strip and the ship gets a raw pointer. The strip therefore has to outlive
    // its use by the ship, and it is detached before the ship is released.
    std::unique_ptr<COceanStrip> strip(COceanStrip::Create(2, CGrxShip::kWakePairs, 0, false));
    ASSERT_NE(strip, nullptr);
    pShip->SetWakeStrip(strip.get());
    std::vector<TVector3> pairs(90);
    std::vector<float> u(45), b(45), alpha(45, 0.5f);
    // Each point's x is its own index, so a vertex read back later tells which wake point it came
    // from.
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = {static_cast<float>(i), 0.0f, 0.0f};
    pShip->SetWakeSegments(pairs.data(), u.data(), b.data(), alpha.data(), 45);
    EXPECT_EQ(pShip->GetWakeSegments().size(), 40u);
    pShip->m_bWakeShown = true;
    Step(30.0f);
    EXPECT_TRUE(strip->m_bVisible);
    // The first two columns are the lead pairs, the first fully transparent and the second at
    // alpha 0xAA. The segments start at column 2.
    EXPECT_EQ(strip->Vertex(0, 0).uColour >> 24, 0u);
    EXPECT_EQ(strip->Vertex(0, 1).uColour >> 24, 0xAAu);
    // Wake point 0's side takes the strip's second row.
    EXPECT_FLOAT_EQ(strip->Vertex(1, 2).x, 0.0f);
    EXPECT_FLOAT_EQ(strip->Vertex(0, 2).x, 1.0f);
    // An alpha of 0.5 becomes 127.5 in bytes and is cut to 127, not rounded to 128.
    EXPECT_EQ(strip->Vertex(0, 2).uColour >> 24, 127u);
    // The last segment kept is number 39, in column 39 + 2 = 41, and its first point is 78. Points
    // 80 to 89 are dropped.
    EXPECT_FLOAT_EQ(strip->Vertex(1, 41).x, 78.0f);
    // A wake laid astern of a ship heading along z faces up: seen from above (x to the right, z up the
    // picture) its triangles turn counter-clockwise, which the sea's decal culling keeps.
    const std::vector<TVector3> astern = {{-50.0f, 0.0f, -1500.0f}, {50.0f, 0.0f, -1500.0f},
                                          {-60.0f, 0.0f, -1700.0f}, {60.0f, 0.0f, -1700.0f}};
    pShip->SetWakeSegments(astern.data(), u.data(), b.data(), alpha.data(), 2);
    Step(30.0f);
    const SOceanStripVertex& a = strip->Vertex(0, 2);
    const SOceanStripVertex& c = strip->Vertex(1, 2);
    const SOceanStripVertex& d = strip->Vertex(0, 3);
    // Twice the signed area of the triangle a, c, d in x and z. Here a is (50, -1500), c is (-50,
    // -1500) and d is (60, -1700), which gives (-100)(-200) - 0 = 20000. Swapping the two rows of
    // the strip would turn the sign.
    EXPECT_GT((c.x - a.x) * (d.z - a.z) - (c.z - a.z) * (d.x - a.x), 0.0f) << "the wake faces down";
    pShip->m_bWakeShown = false;
    Step(30.0f);
    EXPECT_FALSE(strip->m_bVisible);
    pShip->SetWakeStrip(nullptr);
    m_scene.ReleaseObject(pShip);
}

TEST_F(GrxShipTest, FiringLinesFadeInOverHalfASecondAndLinesWithoutTargetsAreNotDrawn)
{
    CGrxShip* pShip = LoadShip();
    // Room for the two main-deck guns' lines and one more.
    std::unique_ptr<COceanStrip> lines(COceanStrip::Create(2, 3, 0, false));
    ASSERT_NE(lines, nullptr);
    pShip->SetFiringLineStrips(lines.get(), nullptr);
    pShip->SetFiringTargets({{-5000.0f, 0.0f, 1000.0f}}, {}, 0xFF112233u, 0, 0x80445566u, 0);
    pShip->ShowFiringLines(0, true);
    m_clock.Advance(250);
    Step(30.0f);
    EXPECT_NEAR(pShip->GetFiringLineFade(0), 0.5f, 1e-4f);
    // A restart here would put the fade back to 0, and the next 250 ms would end at 0.5 instead of
    // 1.
    pShip->ShowFiringLines(0, true); // already shown: no restart
    m_clock.Advance(250);
    Step(30.0f);
    EXPECT_FLOAT_EQ(pShip->GetFiringLineFade(0), 1.0f);
    // Line i owns vertices 2i, at the gun, and 2i + 1, at the target. This is a reference, so it
    // also shows what later steps write.
    const std::vector<SOceanStripVertex>& v = lines->Vertices();
    EXPECT_EQ(v[0].uColour, 0xFF112233u);
    EXPECT_EQ(v[1].uColour, 0x80445566u);
    EXPECT_NEAR(v[0].x, -1100.0f, 0.1f); // 1000 units out from the gun at x -100 toward the target
    EXPECT_FLOAT_EQ(v[1].x, -5000.0f);
    // The strip has a fixed number of vertices, so an unused line stays in it and is made
    // invisible by a colour of 0.
    EXPECT_EQ(v[2].uColour, 0u); // the second gun has no target
    EXPECT_EQ(v[3].uColour, 0u);
    EXPECT_EQ(v[4].uColour, 0u);
    // A target past the last gun draws the closing line from where that gun's line started.
    pShip->SetFiringTargets({{-5000.0f, 0.0f, 1000.0f}, {-5000.0f, 0.0f, -500.0f}, {-4000.0f, 0.0f, 3000.0f}}, {},
                            0xFF112233u, 0, 0x80445566u, 0);
    Step(30.0f);
    EXPECT_NEAR(v[2].x, -1100.0f, 0.1f); // the second gun, at x -100 and z -500, fires straight out
    // The third line aims from the second gun at (-100, 50, -500) to (-4000, 0, 3000). The
    // distance is about 5240, so 1000 units along it cover about 744 in x, and the line starts
    // near x = -844.
    EXPECT_NEAR(v[4].x, -100.0f - 1000.0f * 3900.0f / std::sqrt(3900.0f * 3900.0f + 50.0f * 50.0f + 3500.0f * 3500.0f),
                0.1f);
    EXPECT_FLOAT_EQ(v[5].x, -4000.0f);
    EXPECT_EQ(v[5].uColour, 0x80445566u);
    pShip->ShowFiringLines(0, false);
    // Longer than the half-second fade, so the lines are fully gone and the strip itself is
    // hidden.
    m_clock.Advance(600);
    Step(30.0f);
    EXPECT_FALSE(lines->m_bVisible);
    pShip->SetFiringLineStrips(nullptr, nullptr);
    m_scene.ReleaseObject(pShip);
}

TEST_F(GrxShipTest, TheReflectionFadesWhenAskedAndHidesItselfAndAHiddenShipStaysAsItIs)
{
    CGrxShip* pShip = LoadShip();
    std::unique_ptr<COceanStrip> reflection(COceanStrip::Create(15, 15, 0, true));
    std::unique_ptr<COceanStrip> wake(COceanStrip::Create(2, CGrxShip::kWakePairs, 0, false));
    pShip->SetReflection(reflection.get());
    pShip->SetWakeStrip(wake.get());
    // The parts are applied when the visibility changes. A loaded ship is already visible, so it
    // must be hidden first for the next call to take effect.
    pShip->SetVisibleParts(false, true, true, true);
    pShip->SetVisibleParts(true, true, true, true);
    EXPECT_TRUE(pShip->IsReflectionShown());
    pShip->m_bReflectionFading = true;
    // Ten steps take the alpha from 1 to 0.5; ten more end the fade, and the reflection then
    // switches itself off without another call.
    Step(30.0f, 10);
    EXPECT_NEAR(pShip->GetReflectionAlpha(), 0.5f, 1e-4f);
    EXPECT_TRUE(reflection->m_bVisible);
    Step(30.0f, 10);
    EXPECT_FALSE(pShip->IsReflectionShown());
    EXPECT_FALSE(reflection->m_bVisible);
    pShip->SetVisibleParts(false, false, false, true);
    EXPECT_FALSE(pShip->IsVisible());
    EXPECT_TRUE(pShip->m_bWakeShown);
    pShip->SetVisibleParts(false, true, true, true); // no change of visibility: the wake stays
    EXPECT_TRUE(pShip->m_bWakeShown);
    pShip->SetReflection(nullptr);
    pShip->SetWakeStrip(nullptr);
    m_scene.ReleaseObject(pShip);
}

TEST_F(GrxShipTest, ADeckEffectTheSceneReleasedIsDroppedAndALiveOneIsHiddenWithTheShip)
{
    CGrxShip* pShip = LoadShip();
    auto* pGone = Create<CGrxParticles>(kGrxParticles);
    auto* pFire = Create<CGrxParticles>(kGrxParticles);
    pShip->AddDeckEffect(pFire);
    pShip->AddDeckEffect(pGone);
    // The scene releases the effect while the ship still has it in its list, with no call on the
    // ship. The next step has to notice this and drop the entry.
    m_scene.ReleaseObject(pGone);
    Step(30.0f);
    EXPECT_EQ(pShip->GetDeckEffectCount(), 1u);
    // Shown first, so that the hidden state checked below can be traced to the ship being hidden.
    pFire->SetVisible(true);
    pShip->SetVisibleParts(false, false, false, true);
    EXPECT_FALSE(pFire->IsVisible());
    m_scene.ReleaseObject(pShip);
    // Released with the ship, the fire burns out by itself.
    EXPECT_EQ(pFire->GetDuration(), 0u);
    // Releasing the ship does not release its effects: the fire remains an object of the scene and
    // needs its own release.
    m_scene.ReleaseObject(pFire);
}

TEST_F(GrxShipTest, CrewColourAndAlphaAreTheProductsOfTheFiguresAndTheParents)
{
    CGrxCrewModel* pFigure = Figure();
    pFigure->SetParentAlpha(0.5f);
    pFigure->ApplyAlpha(0.5f, true, true);
    EXPECT_FLOAT_EQ(pFigure->GetDrawnAlpha(), 0.25f);
    EXPECT_TRUE(pFigure->IsTranslucent());
    pFigure->SetParentAlpha(1.0f);
    // Near the ends the alpha snaps to exactly 1 or 0. The float comparison allows a few units in
    // the last place, and 0.999999 is further than that from 1, so it would fail without the snap.
    pFigure->ApplyAlpha(0.999999f, true, true);
    EXPECT_FLOAT_EQ(pFigure->GetDrawnAlpha(), 1.0f);
    pFigure->ApplyAlpha(0.000001f, true, true);
    EXPECT_FLOAT_EQ(pFigure->GetDrawnAlpha(), 0.0f);
    // An alpha of 0 does not count as translucent.
    EXPECT_FALSE(pFigure->IsTranslucent());
    pFigure->SetParentColour({0.5f, 1.0f, 1.0f, 1.0f});
    pFigure->ApplyColour({0.5f, 0.25f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(pFigure->GetOwnColour().r * pFigure->GetParentColour().r, 0.25f);
    // A missing animation set fails the load and keeps no parent.
    WriteModel("figura.v3d");
    EXPECT_FALSE(pFigure->Load("figura.v3d", "no_existe.sb", pFigure));
    EXPECT_EQ(pFigure->GetParent(), nullptr);
    m_scene.ReleaseObject(pFigure);
}

class GrxShipCrewTest : public GrxShipTest
{
protected:
    CGrxShip* CrewedShip(uint32_t uRecords)
    {
        CGrxShip* pShip = LoadShip();
        // A record pairs one of the ship's own figures with the boarder it may fight. The record
        // without a boarder makes the tests pass through the null case.
        for (uint32_t i = 0; i < uRecords; ++i)
            pShip->AddCrewRecord(Figure(), i == 4 ? nullptr : Figure()); // record 4 lacks its boarder
        return pShip;
    }

    static uint32_t Count(const CGrxShip& ship, int32_t iState)
    {
        uint32_t n = 0;
        for (const CGrxShip::SCrewRecord& record : ship.GetCrew())
            n += record.iState == iState ? 1u : 0u;
        return n;
    }
};

TEST_F(GrxShipCrewTest, LossesOutsideBoardingKillOneFigureACall)
{
    CGrxShip* pShip = CrewedShip(10);
    pShip->SetCrewStrength(0.45f);
    EXPECT_EQ(pShip->GetCrew()[5].iState, CGrxShip::kCrewDead);
    EXPECT_EQ(pShip->GetOwnLossesShown(), 5u);
    pShip->SetCrewStrength(0.1f); // 9 lost, but only record 9 dies now
    EXPECT_EQ(Count(*pShip, CGrxShip::kCrewDead), 2u);
    EXPECT_EQ(pShip->GetCrew()[9].iState, CGrxShip::kCrewDead);
    pShip->SetCrewStrength(0.0f); // k = 10 is past the records
    EXPECT_EQ(Count(*pShip, CGrxShip::kCrewDead), 2u);
    m_scene.ReleaseObject(pShip);
}

TEST_F(GrxShipCrewTest, BoardingPairsTheLivingAndKeepsAReserveThatCoversOwnLosses)
{
    CGrxShip* pShip = CrewedShip(10);
    pShip->SetCrewStrength(0.85f); // record 1 dies before the fight
    ASSERT_EQ(pShip->GetCrew()[1].iState, CGrxShip::kCrewDead);
    // Of ten records, 0.3 gives three fights and 0.5 gives five figures; the difference of two
    // matches the reserve.
    pShip->StartBoarding(0.3f, 0.5f, nullptr);
    EXPECT_TRUE(pShip->IsBoarding());
    EXPECT_EQ(pShip->GetReserve(), 2u);
    // The dead record stays dead; the first three living ones fight.
    EXPECT_EQ(pShip->GetCrew()[1].iState, CGrxShip::kCrewDead);
    for (size_t i : {0u, 2u, 3u})
        EXPECT_EQ(pShip->GetCrew()[i].iState, CGrxShip::kCrewFighting) << i;
    EXPECT_EQ(Count(*pShip, CGrxShip::kCrewIdle), 6u);
    EXPECT_TRUE(pShip->GetCrew()[2].pEnemy->IsVisible());

    // One more own loss is covered by the reserve; the enemy's first loss still shows.
    pShip->UpdateBoarding(0.75f, 0.85f);
    EXPECT_EQ(pShip->GetReserve(), 1u);
    EXPECT_EQ(pShip->GetCrew()[0].iState, CGrxShip::kCrewIdle);
    EXPECT_TRUE(pShip->GetCrew()[0].pOwn->IsAfterKill()); // the own figure killed its boarder
    EXPECT_EQ(Count(*pShip, CGrxShip::kCrewFighting), 2u);

    // Beyond the reserve: one fight where both die, one where only the own figure dies.
    pShip->UpdateBoarding(0.45f, 0.75f);
    EXPECT_EQ(pShip->GetReserve(), 0u);
    EXPECT_EQ(Count(*pShip, CGrxShip::kCrewFighting), 0u);
    EXPECT_EQ(Count(*pShip, CGrxShip::kCrewDead), 3u);
    EXPECT_FALSE(pShip->GetCrew()[2].pEnemy->IsAfterKill());
    EXPECT_TRUE(pShip->GetCrew()[3].pEnemy->IsAfterKill());
    pShip->EndBoarding();
    EXPECT_FALSE(pShip->IsBoarding());
    pShip->StartBoarding(1.0f, 1.0f, nullptr); // a second fight starts anew, without the dead
    EXPECT_EQ(pShip->GetCrew()[1].iState, CGrxShip::kCrewDead);
    // Ten records less the three dead. Record 4 is among the seven, so a figure without a boarder
    // is counted as fighting too.
    EXPECT_EQ(Count(*pShip, CGrxShip::kCrewFighting), 7u);
    m_scene.ReleaseObject(pShip);
}
} // namespace
} // namespace game
