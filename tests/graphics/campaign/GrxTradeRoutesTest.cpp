// Trade routes and route segments: one route per pair of ends in either order and any case, the pick nodes,
// state textures only from a list of nine, routes hidden from the draw; segments laid out along their points.
#include "graphics/campaign/GrxRouteSegments.h"
#include "graphics/campaign/GrxTradeRoutes.h"

#include "MapKindsFixture.h"
#include "render/TextureCache.h"
#include "render/scene/GrxModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// The routes are read from two models: this one holds the meshes that are drawn, the next one the
// meshes used for picking. Ends are paired by mesh name in both.
constexpr const char* kRoutes = "Rutas/Rutas.V3D";
constexpr const char* kRoutesPick = "Rutas/RutasVol.V3D";

// The meshes are chosen for their names. "Viena-Paris" repeats the first route with its ends
// swapped and in another case, "LONDRES-BREST" has no pick mesh, and "SOLA" has no dash. The
// routes object is created but not loaded, so each test picks its own texture list.
class TradeRoutesTest : public MapKindsTest
{
protected:
    void SetUp() override
    {
        MapKindsTest::SetUp();
        WriteMapModel(kRoutes, {MapMesh("PARIS-VIENA"), MapMesh("Viena-Paris"), MapMesh("LONDRES-BREST"),
                                MapMesh("SOLA")});
        WriteMapModel(kRoutesPick, {MapMesh("PARIS-VIENA"), MapMesh("SOLA")});
        // One texture is written for each state, 0 to 8, each of a slightly different colour, and
        // the list order is the state order.
        for (uint32_t i = 0; i < CGrxTradeRoutes::kStateCount; ++i)
        {
            m_textures.push_back("Rutas/Estado" + std::to_string(i) + ".tga");
            WriteTexture(m_textures.back(), 0xFF000000u + i);
        }
        LookDownAt(0.0f, 0.0f, 100.0f);
        m_pRoutes = Create<CGrxTradeRoutes>(kGrxTradeRoutes);
        ASSERT_NE(m_pRoutes, nullptr);
    }

    // Returns 0 both for a route or material that is not there and for a material without a
    // texture, so an expected 0 needs a separate check that the route exists.
    uint32_t TextureOf(const char* pszA, const char* pszB)
    {
        const CGrxTradeRoutes::SRoute* pRoute = m_pRoutes->FindRoute(pszA, pszB);
        CGrxMaterial* pMaterial = pRoute != nullptr ? MaterialOf(pRoute->pNode) : nullptr;
        return pMaterial != nullptr ? pMaterial->GetTexture(0) : 0;
    }

    CGrxTradeRoutes* m_pRoutes = nullptr;
    std::vector<std::string> m_textures;
};

TEST_F(TradeRoutesTest, EachPairOfEndsMakesOneRouteFoundInEitherOrderAndAnyCase)
{
    ASSERT_TRUE(m_pRoutes->Load(kRoutes, kRoutesPick, m_textures));
    EXPECT_EQ(m_pRoutes->GetType(), kGrxTradeRoutes);
    EXPECT_EQ(m_pRoutes->GetNode(), nullptr);
    EXPECT_TRUE(m_pRoutes->IsVisible());
    const std::vector<CGrxTradeRoutes::SRoute>& routes = m_pRoutes->GetRoutes();
    // Four meshes give three routes: the first mesh of a pair makes the route, and the reversed
    // name found later adds none. That is why the route's node is "PARIS-VIENA" and "SOLA" sits at
    // index 2.
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_STREQ(routes[0].first.Text(), "PARIS");
    EXPECT_STREQ(routes[0].second.Text(), "VIENA");
    EXPECT_EQ(routes[0].pNode->GetName(), "PARIS-VIENA");
    // A name without a dash names both ends.
    EXPECT_STREQ(routes[2].first.Text(), "SOLA");
    EXPECT_STREQ(routes[2].second.Text(), "SOLA");

    // The ends are given in the opposite order and another case, yet lead to the same pick node.
    CGrxNode* pPick = m_pRoutes->GetRoutePickNode(StrHandle("viena"), StrHandle("Paris"));
    ASSERT_NE(pPick, nullptr);
    EXPECT_EQ(pPick->GetName(), "PARIS-VIENA");
    // The pick node must come from the pick model, not be the drawn node, which has the same name.
    EXPECT_NE(pPick, routes[0].pNode);
    EXPECT_EQ(m_pRoutes->GetRoutePickNode(StrHandle("BREST"), StrHandle("LONDRES")), nullptr) << "no pick mesh";
    // Both names are ends of some route, but no route joins them, so matching one end is not
    // enough.
    EXPECT_EQ(m_pRoutes->GetRoutePickNode(StrHandle("PARIS"), StrHandle("BREST")), nullptr);

    // The reverse node is never drawn: three routes, three draws, two once one is hidden.
    EXPECT_EQ(Frame(), 3u);
    // This hides LONDRES-BREST although the ends are swapped and in lower case. The next call
    // names a pair without a route and must change nothing, so the count falls from three to two
    // and not to one.
    m_pRoutes->SetRouteShown(StrHandle("brest"), StrHandle("londres"), false);
    m_pRoutes->SetRouteShown(StrHandle("PARIS"), StrHandle("LONDRES"), false);
    EXPECT_EQ(Frame(), 2u);
    // Hiding the whole object overrides the routes that are still shown one by one.
    m_pRoutes->SetVisible(false);
    EXPECT_EQ(Frame(), 0u);
}

// A route remembers its state number and, when the object holds a full set of state textures, its
// material takes the texture of that number. The two are checked apart, because the number is kept
// even when there is no texture to show.
TEST_F(TradeRoutesTest, StatesPaintTheRouteWithTheirTextureOnlyFromAListOfNine)
{
    ASSERT_TRUE(m_pRoutes->Load(kRoutes, kRoutesPick, m_textures));
    for (uint32_t i = 0; i < CGrxTradeRoutes::kStateCount; ++i)
        EXPECT_NE(m_pRoutes->GetStateTexture(i), 0u) << i;
    // Loading alone puts a route in state 0, before any state has been set.
    EXPECT_EQ(TextureOf("PARIS", "VIENA"), m_pRoutes->GetStateTexture(0));
    m_pRoutes->SetRouteState(StrHandle("Viena"), StrHandle("PARIS"), 4);
    EXPECT_EQ(m_pRoutes->FindRoute("PARIS", "VIENA")->uState, 4u);
    EXPECT_EQ(TextureOf("PARIS", "VIENA"), m_pRoutes->GetStateTexture(4));
    EXPECT_EQ(TextureOf("LONDRES", "BREST"), m_pRoutes->GetStateTexture(0)) << "the others keep theirs";
    // Valid states run from 0 to 8, so 9 has no texture and the material keeps that of state 4.
    m_pRoutes->SetRouteState(StrHandle("PARIS"), StrHandle("VIENA"), 9);
    EXPECT_EQ(TextureOf("PARIS", "VIENA"), m_pRoutes->GetStateTexture(4)) << "no tenth texture";

    auto* pOther = Create<CGrxTradeRoutes>(kGrxTradeRoutes);
    std::vector<std::string> eight = m_textures;
    // With eight names the list is turned down as a whole: even state 0, whose file exists, gets
    // no texture.
    eight.pop_back();
    ASSERT_TRUE(pOther->Load(kRoutes, kRoutesPick, eight));
    EXPECT_EQ(pOther->GetStateTexture(0), 0u);
    pOther->SetAllRoutesState(3);
    // State 3 is recorded all the same, while the material stays untextured as it was written in
    // the model.
    EXPECT_EQ(pOther->FindRoute("SOLA", "SOLA")->uState, 3u);
    EXPECT_EQ(MaterialOf(pOther->FindRoute("SOLA", "SOLA")->pNode)->GetTexture(0), 0u);
}

TEST_F(TradeRoutesTest, AMissingRoutesModelFailsToLoad)
{
    EXPECT_FALSE(m_pRoutes->Load("Rutas/NoHay.V3D", kRoutesPick, m_textures));
    EXPECT_TRUE(m_pRoutes->GetRoutes().empty());
    // Setting a state after a failed load finds no route and must be harmless, as must the frame
    // that follows.
    m_pRoutes->SetRouteState(StrHandle("A"), StrHandle("B"), 1);
    EXPECT_EQ(Frame(), 0u);
}

// Writes a segment model of known length, 2 units along z, so a scale in the tests is simply the
// length to cover divided by 2. The same box goes into the mesh and into the file header.
class RouteSegmentsTest : public MapKindsTest
{
protected:
    void SetUp() override
    {
        MapKindsTest::SetUp();
        // The segment model runs 2 units along z.
        SV3dGeometry piece = MapMesh("Tramo");
        // The six numbers are the lower corner followed by the upper one; the last of them, 2.0,
        // is the length along z.
        const float box[6] = {-0.5f, 0.0f, 0.0f, 0.5f, 0.1f, 2.0f};
        std::memcpy(piece.aBox, box, sizeof(box));
        SV3dFile file;
        const float aMin[3] = {-0.5f, 0.0f, 0.0f};
        const float aMax[3] = {0.5f, 0.1f, 2.0f};
        std::memcpy(file.header.aBoxMin, aMin, sizeof(aMin));
        std::memcpy(file.header.aBoxMax, aMax, sizeof(aMax));
        file.vChunks.emplace_back(piece);
        WriteBytes("Rutas/Tramo.V3D", WriteV3dFile(file));
        LookDownAt(0.0f, 0.0f, 100.0f);
        m_pSegments = Create<CGrxRouteSegments>(kGrxRouteSegments);
        ASSERT_NE(m_pSegments, nullptr);
    }

    CGrxRouteSegments* m_pSegments = nullptr;
};

TEST_F(RouteSegmentsTest, EverySegmentIsStretchedLevelAlongItsPointsOnce)
{
    // Three points make two segments. Each segment belongs to the point where it starts, so the
    // last point has no instance.
    ASSERT_TRUE(m_pSegments->Load({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {6.0f, 4.0f, 10.0f}}, "Rutas/Tramo.V3D"));
    EXPECT_EQ(m_pSegments->GetType(), kGrxRouteSegments);
    const std::vector<CGrxRouteSegments::SPoint>& points = m_pSegments->GetPoints();
    ASSERT_EQ(points.size(), 3u);
    ASSERT_NE(points[0].pInstance, nullptr);
    ASSERT_NE(points[1].pInstance, nullptr);
    EXPECT_EQ(points[2].pInstance, nullptr);
    // Load creates the instances but leaves placing them to the next frame, so the matrices may be
    // read only after Frame.
    EXPECT_FALSE(m_pSegments->IsLaidOut());
    EXPECT_EQ(Frame(), 2u);
    EXPECT_TRUE(m_pSegments->IsLaidOut());

    // 10 units north: scaled 5, unturned; 6 east and 4 up: scaled 3, turned a quarter, level.
    const TMatrix4& north = *points[0].pInstance->GetLocalMatrix();
    EXPECT_NEAR(north.m[10], 5.0f, 1e-4f);
    EXPECT_NEAR(north.m[0], 5.0f, 1e-4f);
    const TMatrix4& east = *points[1].pInstance->GetLocalMatrix();
    // Only the level distance counts: 6 / 2 = 3. With the rise of 4 included the length would be
    // about 7.21 and the scale about 3.6.
    EXPECT_NEAR(east.m[5], 3.0f, 1e-4f);
    EXPECT_NEAR(east.m[8], 3.0f, 1e-4f) << "the model's z runs east";
    // The translation is the segment's starting point, here x = 0 and z = 10.
    EXPECT_NEAR(east.m[12], 0.0f, 1e-4f);
    EXPECT_NEAR(east.m[14], 10.0f, 1e-4f);

    // The gaps shorten the segment at its start and end: 10 - 1 - 2 = 7 units are left, so the
    // scale is 7 / 2 = 3.5 and the piece starts at z = 1.
    m_pSegments->SetGaps(1.0f, 2.0f);
    Frame();
    EXPECT_NEAR(north.m[10], 3.5f, 1e-4f);
    EXPECT_NEAR(north.m[14], 1.0f, 1e-4f);
    // A gap longer than the segment leaves nothing of it; equal points make nothing either.
    m_pSegments->SetGaps(20.0f, 0.0f);
    // The first segment is now 10 - 20 = -10 units long and must stop at zero rather than turn
    // backwards. The second has equal ends, so it has no direction, and dividing by its length
    // would put NaN in the matrix.
    m_pSegments->SetPoints({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 10.0f}});
    Frame();
    EXPECT_NEAR(north.m[10], 0.0f, 1e-4f);
    EXPECT_FALSE(std::isnan(points[1].pInstance->GetLocalMatrix()->m[0]));

    // A single point has no next point to reach, so no instance remains and nothing is drawn.
    m_pSegments->SetPoints({{1.0f, 0.0f, 1.0f}});
    ASSERT_EQ(m_pSegments->GetPoints().size(), 1u);
    EXPECT_EQ(m_pSegments->GetPoints()[0].pInstance, nullptr);
    EXPECT_EQ(Frame(), 0u);
}
} // namespace
} // namespace game
