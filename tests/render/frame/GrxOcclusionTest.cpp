// Occlusion queries on the null device with scripted answers: the proxy box, the hysteresis of the hidden
// flag, queries that never become ready, forgotten results, culling near and far, and device loss.
#include "render/frame/GrxOcclusion.h"

#include "RendererFixture.h"
#include "render/scene/GrxCamera.h"
#include "support/CaseNames.h"

#include <cstring>
#include <ostream>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;
using platform::d3d9::SNullCall;

// Runs occlusion queries frame by frame on a null device with scripted answers, so that each
// decision to hide or show can be foretold. A frame reads what earlier frames asked and issues a
// new query for each active item, so a pixel count takes effect one frame late. When nothing could
// be read, the item is visible and its count is -1. Answers and waits must be scripted before the
// frames that use them. The manager belongs to the started renderer, so the base fixture is set up
// first and torn down last.
class GrxOcclusionTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        m_pManager = GetOcclusionManager();
        ASSERT_NE(m_pManager, nullptr);
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->Push();
    }

    void TearDown() override
    {
        // The camera leaves the stack before the test gives up its own reference, so the stack is
        // not left holding a camera that may be gone.
        ClearCameraStack();
        m_pCamera->Release();
        RendererTest::TearDown();
    }

    /// An active item at x with half extents (2, 3, 2) and a near threshold of 100 (10 units).
    CGrxOcclusionItem* AddActiveItem(float x = 0.0f)
    {
        CGrxOcclusionItem* item = m_pManager->AddItem();
        // The threshold is a squared distance, to be compared without a square root.
        item->SetPlacement({x, 0.0f, 50.0f}, {2.0f, 3.0f, 2.0f}, 100.0f);
        item->SetActive(true);
        return item;
    }

    /// One frame's occlusion pass inside a scene.
    void Frame()
    {
        // The null device refuses draws outside a scene, so the pass has to run between these two
        // calls.
        ASSERT_TRUE(Device().BeginScene());
        m_pManager->Draw();
        Device().EndScene();
    }

    CGrxOcclusionManager* m_pManager = nullptr;
    CGrxFreeCamera* m_pCamera = nullptr;
};

TEST_F(GrxOcclusionTest, TheProxyBoxStandsOnItsOriginAndIsOneStripOfSixteenTriangles)
{
    CGrxVertexBuffer* vertices = m_pManager->GetProxyVertices();
    ASSERT_EQ(vertices->GetVertexCount(), 128u);
    EXPECT_EQ(vertices->GetVertexSize(), 16u);
    // 0x42 is D3DFVF_XYZ with D3DFVF_DIFFUSE: 12 bytes of position and 4 of colour fill the
    // 16-byte vertex.
    EXPECT_EQ(vertices->GetFVF(), 0x42u);
    // The lock covers eight vertices. The last one starts at byte 7 * 16 = 112 and its colour at
    // byte 124.
    const auto* v = static_cast<const uint8_t*>(vertices->Lock(D3DLOCK_READONLY, 0, 8));
    ASSERT_NE(v, nullptr);
    float first[3];
    float last[3];
    uint32_t colour = 0;
    std::memcpy(first, v, sizeof(first));
    std::memcpy(last, v + 7 * 16, sizeof(last));
    std::memcpy(&colour, v + 7 * 16 + 12, sizeof(colour));
    vertices->Unlock();
    // In height the box runs from -0.3 to 0.7, so a half extent of 3 takes it from 0.9 below the
    // item's position to 2.1 above.
    EXPECT_EQ(std::vector<float>(first, first + 3), (std::vector<float>{-1.0f, -0.3f, 1.0f}));
    EXPECT_EQ(std::vector<float>(last, last + 3), (std::vector<float>{1.0f, 0.7f, 1.0f}));
    EXPECT_EQ(colour, 0xFF10D088u);

    const auto* idx =
        static_cast<const uint16_t*>(m_pManager->GetProxyIndices()->Lock(D3DLOCK_READONLY, 0, 0));
    ASSERT_NE(idx, nullptr);
    // A strip of 18 indices makes 16 triangles. The doubled 7 and 5 turn four of them into lines
    // without area, which join the two parts of the strip and leave the twelve that a box needs.
    EXPECT_EQ(std::vector<uint16_t>(idx, idx + 18),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 5, 6, 7, 7, 5, 5, 3, 7, 1, 6, 0, 4, 2}));
    m_pManager->GetProxyIndices()->Unlock();

    CGrxOcclusionItem* item = AddActiveItem(4.0f);
    const TMatrix4& placement = item->GetPlacement();
    // The half extents scale along the diagonal, and the position sits in elements 12 to 14.
    EXPECT_EQ(placement.m[0], 2.0f);
    EXPECT_EQ(placement.m[5], 3.0f);
    EXPECT_EQ(placement.m[10], 2.0f);
    EXPECT_EQ(placement.m[12], 4.0f);
    EXPECT_EQ(placement.m[14], 50.0f);
    EXPECT_EQ(placement.m[15], 1.0f);
}

struct SHysteresisCase
{
    const char* name;
    std::vector<DWORD> vAnswers; ///< the pixel counts of frames 0, 1, ... read one frame later
    std::vector<bool> vHidden;   ///< hidden after frames 1, 2, ...
};

void PrintTo(const SHysteresisCase& c, std::ostream* out)
{
    *out << c.name;
}

class GrxOcclusionHysteresis : public GrxOcclusionTest, public ::testing::WithParamInterface<SHysteresisCase>
{
};

TEST_P(GrxOcclusionHysteresis, CountsOfFiveOrLessHideAndTenOrMoreShow)
{
    NullControl().vQueryAnswers = GetParam().vAnswers;
    CGrxOcclusionItem* item = AddActiveItem();
    Frame();
    EXPECT_FALSE(item->IsHidden()) << "nothing to read on the first frame";
    EXPECT_EQ(item->GetPixelCount(), -1);
    std::vector<bool> hidden;
    // Each further frame reads the query of the frame before, so the query issued by the last
    // frame stays unread and needs no answer.
    for (size_t i = 0; i < GetParam().vHidden.size(); ++i)
    {
        Frame();
        hidden.push_back(item->IsHidden());
    }
    EXPECT_EQ(hidden, GetParam().vHidden);
}

// Counts from 6 to 9 change nothing, which stops flicker around a single limit. After 0 hides the
// item, 9 and 6 keep it hidden; after 10 shows it, 9 keeps it visible.
INSTANTIATE_TEST_SUITE_P(
    Answers, GrxOcclusionHysteresis,
    ::testing::Values(SHysteresisCase{"five hides", {5}, {true}}, SHysteresisCase{"zero hides", {0}, {true}},
                      SHysteresisCase{"six keeps it visible", {6}, {false}},
                      SHysteresisCase{"nine keeps it hidden", {0, 9, 6}, {true, true, true}},
                      SHysteresisCase{"ten shows it", {0, 10, 9}, {true, false, false}},
                      SHysteresisCase{
                          "hidden and shown and hidden", {3, 200, 5, 12}, {true, false, true, false}}),
    SCaseNameFromPrint());

TEST_F(GrxOcclusionTest, QueriesThatNeverBecomeReadyLeaveTheItemVisibleWithNinePending)
{
    CGrxOcclusionItem* item = AddActiveItem();
    NullControl().vQueryAnswers = {0};
    Frame();
    // The wait applies to queries as they end, so the one from the first frame is still ready, and
    // the second frame reads its 0 and hides the item.
    NullControl().uQueryWaits = 1000; // every query ended from now on
    Frame();
    ASSERT_TRUE(item->IsHidden());

    // The first answer has been used up. This one stays in the script for as long as no query is
    // read, which the last check relies on.
    NullControl().vQueryAnswers = {0};
    // With ten slots in the ring, 25 frames take it round more than twice while it is full.
    for (int frame = 0; frame < 25; ++frame)
    {
        Frame();
        EXPECT_FALSE(item->IsHidden()) << "nothing read shows a hidden item";
        EXPECT_EQ(item->GetPixelCount(), -1);
        EXPECT_LE(item->GetRing().GetPendingCount(), 9u);
    }
    EXPECT_EQ(item->GetRing().GetPendingCount(), 9u);
    EXPECT_EQ(NullControl().vQueryAnswers.size(), 1u) << "the dropped queries were never read";
}

TEST_F(GrxOcclusionTest, TheRingDropsItsOldestPendingQueryWhenFull)
{
    CGrxQueryRing ring;
    ASSERT_TRUE(ring.Create(10));
    std::vector<IDirect3DQuery9*> issued;
    for (int i = 0; i < 9; ++i)
        issued.push_back(ring.NextQuery());
    EXPECT_EQ(ring.GetPendingCount(), 9u);
    EXPECT_EQ(ring.Oldest(), issued[0]);
    // Ten slots hold at most nine pending queries, so the tenth request gives up the oldest one
    // and the second becomes the oldest.
    ring.NextQuery();
    EXPECT_EQ(ring.GetPendingCount(), 9u);
    EXPECT_EQ(ring.Oldest(), issued[1]);
    for (int i = 0; i < 9; ++i)
        ring.DropOldest();
    EXPECT_EQ(ring.Oldest(), nullptr);
    // Dropping from a ring that is already empty must change nothing.
    ring.DropOldest();
    EXPECT_EQ(ring.GetPendingCount(), 0u);
}

TEST_F(GrxOcclusionTest, AnItemMadeInactiveForgetsItsPendingResults)
{
    CGrxOcclusionItem* item = AddActiveItem();
    CGrxOcclusionItem* idle = AddActiveItem(10.0f);
    idle->SetActive(false);
    NullControl().vQueryAnswers = {0};
    Frame();
    // Going inactive gives up the pending query, so its 0 cannot hide the item in the next frame.
    // The one query pending afterwards is that frame's own.
    item->SetActive(false);
    item->SetActive(true);
    Frame();
    EXPECT_FALSE(item->IsHidden());
    EXPECT_EQ(item->GetPixelCount(), -1);
    EXPECT_EQ(item->GetRing().GetPendingCount(), 1u);
    EXPECT_EQ(idle->GetRing().GetPendingCount(), 0u) << "inactive items are not queried";
}

TEST_F(GrxOcclusionTest, TheBoxIsDrawnWithoutCullingOnlyWhenTheCameraIsNear)
{
    // The items stand at z 50, so the squared distances are 25 and 400 + 25 = 425, on either side
    // of the threshold of 100. Near the box, culling could remove the faces the camera sees from
    // inside.
    m_pCamera->SetPosition({0.0f, 0.0f, 45.0f});
    AddActiveItem(0.0f);  // 5 units away
    AddActiveItem(20.0f); // about 20.6 units away
    // The pass picks neither box's mode as CW, so seeing CW again at the end proves a real
    // restore.
    Device().SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    NullControl().vCalls.clear();
    NullControl().bRecord = true;
    Frame();
    std::vector<uint32_t> culls;
    uint32_t draws = 0;
    for (const SNullCall& call : NullControl().vCalls)
    {
        if (call.kind == ENullCall::SetRenderState && call.a == D3DRS_CULLMODE)
            culls.push_back(call.b);
        if (call.kind == ENullCall::DrawIndexedPrimitive)
        {
            EXPECT_EQ(call, (SNullCall{ENullCall::DrawIndexedPrimitive, D3DPT_TRIANGLESTRIP, 0, 16}));
            ++draws;
        }
    }
    EXPECT_EQ(draws, 2u);
    EXPECT_EQ(culls, (std::vector<uint32_t>{D3DCULL_NONE, D3DCULL_CCW, D3DCULL_CW})) << "then restored";
    EXPECT_EQ(Device().GetRenderState(D3DRS_COLORWRITEENABLE), 0xFu) << "the query states were popped";
}

TEST_F(GrxOcclusionTest, ADeviceLossDropsTheQueriesAndTheResetStartsEveryItemAfresh)
{
    CGrxOcclusionItem* item = AddActiveItem(3.0f);
    NullControl().vQueryAnswers = {0};
    Frame();
    Frame();
    ASSERT_TRUE(item->IsHidden());

    // Direct3D 9 wants queries released before the device is reset, so the ring has to be empty at
    // this point.
    m_pManager->OnLostDevice();
    EXPECT_EQ(item->GetRing().GetSize(), 0u);
    Frame(); // no queries: nothing issued, nothing read
    EXPECT_FALSE(item->IsHidden());

    m_pManager->OnResetDevice();
    EXPECT_EQ(item->GetRing().GetSize(), 10u);
    // After a reset the item must be placed and activated again: its x of 3 is back at 0, while
    // its threshold survives.
    EXPECT_FALSE(item->IsActive());
    EXPECT_EQ(item->GetPlacement().m[12], 0.0f);
    EXPECT_EQ(item->GetNearThreshold(), 100.0f) << "kept";
    EXPECT_EQ(item->GetPixelCount(), -1);
}

TEST_F(GrxOcclusionTest, ItemsAreRemovedOnlyFromTheirOwnManager)
{
    CGrxOcclusionItem* item = AddActiveItem();
    CGrxOcclusionItem stranger;
    // This item lives on the stack and was never added, so the manager must neither count it nor
    // delete it.
    m_pManager->RemoveItem(&stranger);
    EXPECT_EQ(m_pManager->GetItemCount(), 1u);
    m_pManager->RemoveItem(item);
    EXPECT_EQ(m_pManager->GetItemCount(), 0u);
    EXPECT_TRUE(CreateOcclusionManager()) << "already made";
}

TEST_F(RendererTest, ADeviceWithoutOcclusionQueriesHasNoOcclusionManager)
{
    // Must be set before the start, when the manager would be made. The test uses RendererTest
    // directly because the other fixture's SetUp insists on a manager.
    platform::d3d9::NullControl().bOcclusionQueries = false;
    ASSERT_TRUE(StartRenderer()) << "start-up goes on without it";
    EXPECT_EQ(GetOcclusionManager(), nullptr);
    EXPECT_FALSE(CreateOcclusionManager());
}
} // namespace
