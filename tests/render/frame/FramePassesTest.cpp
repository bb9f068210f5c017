// The frame containers: layers by their flags, Prepare's current lists, base states of empty passes, and the
// dynamic cursor's DISCARD and NOOVERWRITE locks.
#include "RendererFixture.h"
#include "render/frame/DrawLists.h"
#include "render/frame/GrxWorld.h"
#include "render/frame/QuadBuffers.h"
#include "support/CaseNames.h"

#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Drives the frame's draw lists, layers and dynamic vertex cursor, mostly on a null device, and
// checks what they store, draw or lock. The items are addresses of local ints cast to the item
// types, which works as long as the containers just keep the pointers and test hooks take the
// place of code that would read them. Prepare has to come before drawing, since it fills each
// layer's lists from the items added so far. Hooks and current lists are global, so a test that
// sets them restores or clears them before it ends.
TEST(GrxWorldTest, LayersTakeOnlyTheListsTheirFlagsName)
{
    CGrxWorld* world = CGrxWorld::Create();
    CGrxDrawLists main;
    main.MakeCurrent();
    world->Prepare();
    EXPECT_EQ(GetCurrentDrawLists(), &main) << "no layers: the main lists stay current";

    const int32_t index = world->AddLayer(kStandardLayerFlags);
    CGrxRenderLayer* layer = world->GetLayer(index);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(world->GetLayer(1), nullptr);
    int sprite = 0, billboard = 0, text = 0;
    auto* pSprite = reinterpret_cast<CGrxScreenSprite*>(&sprite);
    layer->AddBillboard(reinterpret_cast<CGrxBillboard*>(&billboard));
    const auto spriteHandle = layer->AddSprite(pSprite);
    layer->AddTextMesh(reinterpret_cast<CGrxTextMesh*>(&text));
    // A null sprite is not stored and yields the end handle, and removing the end handle does
    // nothing, so one entry remains.
    EXPECT_EQ(layer->AddSprite(nullptr), layer->EndSprite());
    layer->RemoveSprite(layer->EndSprite());
    EXPECT_EQ(layer->m_lSprites.size(), 1u);

    world->Prepare();
    // Each layer fills lists of its own during Prepare, after which the main lists are current
    // again.
    EXPECT_EQ(GetCurrentDrawLists(), &main);
    EXPECT_TRUE(layer->m_drawLists.billboards.vFirst.empty()) << "billboards are not in use in this layer";
    EXPECT_EQ(layer->m_drawLists.sprites.vFirst.size(), 1u);
    EXPECT_EQ(layer->m_drawLists.texts.vSecond.size(), 1u);
    layer->RemoveSprite(spriteHandle);
    world->Prepare();
    EXPECT_TRUE(layer->m_drawLists.sprites.vFirst.empty()) << "refilled every frame";
    delete world;
    // main is about to leave scope, and the global pointer to it must not outlive it.
    ClearCurrentDrawLists();
}

TEST_F(RendererTest, ALayerRendersItsNodesAndWrapsItsPassesInItsStateBlock)
{
    ASSERT_TRUE(StartRenderer());
    // The hook is a plain function pointer, so its lambda cannot capture and the counter has to be
    // static. The next line zeroes it in case the test is repeated in one process.
    static int s_iRendered = 0;
    s_iRendered = 0;
    FrameHooks().pfnRenderNode = [](CGrxNode*) { ++s_iRendered; };
    CGrxWorld* world = CGrxWorld::Create();
    CGrxRenderLayer* nodes = world->GetLayer(world->AddLayer(kLayerNodes));
    CGrxRenderLayer* sprites = world->GetLayer(world->AddLayer(kLayerSprites));
    int node = 0;
    nodes->AddNode(reinterpret_cast<CGrxNode*>(&node));
    sprites->AddNode(reinterpret_cast<CGrxNode*>(&node));
    world->Prepare();
    EXPECT_EQ(s_iRendered, 1) << "only the layer whose flags name its nodes renders them";

    auto* block = new CGrxStateBlock;
    block->SetRender(D3DRS_FOGENABLE, 1);
    nodes->SetStateBlock(block);
    auto& control = platform::d3d9::NullControl();
    control.bRecord = true;
    world->DrawBlended();
    control.bRecord = false;
    std::vector<uint32_t> fog;
    for (const platform::d3d9::SNullCall& call : control.vCalls)
        if (call.kind == platform::d3d9::ENullCall::SetRenderState && call.a == D3DRS_FOGENABLE)
            fog.push_back(call.b);
    EXPECT_EQ(fog, (std::vector<uint32_t>{1, 0})) << "pushed around the layer's pass, then restored";
    delete world;
    FrameHooks().pfnRenderNode = nullptr;
}

TEST_F(RendererTest, EmptyDrawListsStillLeaveTheirBaseStates)
{
    ASSERT_TRUE(StartRenderer());
    // Both states start at the opposite of what the passes must leave, so the checks cannot
    // succeed on old values.
    Device().SetRenderState(D3DRS_LIGHTING, 0);
    Device().SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    GetMainDrawLists()->DrawOpaque();
    EXPECT_EQ(Device().GetRenderState(D3DRS_LIGHTING), 1u);
    EXPECT_EQ(Device().GetTextureStageState(1, D3DTSS_TEXCOORDINDEX), 1u);
    GetMainDrawLists()->DrawBlended();
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHATESTENABLE), 0u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHAREF), 80u);
}

// What the blended pass asked of the sprite and text hooks, in order: 's' first-kind sprites, 'S' second
// kind, 't' texts, each with its priority range.
struct SPassCall
{
    char kind;
    uint32_t uLowest;
    uint32_t uHighest;
    bool operator==(const SPassCall&) const = default;
};
std::vector<SPassCall> s_PassCalls;
std::vector<uint8_t> s_TextPriorities; ///< a text mesh here is a pointer to its index in this list

TEST_F(RendererTest, EachTextIsDrawnOverTheSpritesOfItsPriorityAndUnderTheHigherOnes)
{
    ASSERT_TRUE(StartRenderer());
    // A copy of the whole table lets one assignment at the end put back every hook replaced here.
    SGrxFrameHooks saved = FrameHooks();
    FrameHooks().pfnDrawSprites = [](const CGrxSpriteBins&, bool bSecond, uint8_t uLow, uint8_t uHigh)
    { s_PassCalls.push_back({bSecond ? 'S' : 's', uLow, uHigh}); };
    FrameHooks().pfnDrawTextMeshes = [](const CGrxTextMeshList&, uint8_t uLow, uint8_t uHigh)
    { s_PassCalls.push_back({'t', uLow, uHigh}); };
    FrameHooks().pfnTextPriority = [](const CGrxTextMesh* pMesh)
    { return s_TextPriorities[static_cast<size_t>(*reinterpret_cast<const int*>(pMesh))]; };
    struct SCase
    {
        const char* name;
        std::vector<uint8_t> texts;
        std::vector<SPassCall> calls;
    };
    // Ranges include both ends, and equal priorities share one text call. The priorities 151, 40,
    // 151 split the sprites into 0 to 40, 41 to 151 and a rest of 152 to 255, with the texts of 40
    // and of 151 after the first two. A text at 255 leaves no rest, so the pass ends with it.
    const SCase cases[] = {
        {"texts given no priority stay over every sprite", {255, 255},
         {{'s', 0, 255}, {'S', 0, 255}, {'t', 255, 255}}},
        {"a window under another draws its texts before the upper window's sprites", {151, 40, 151},
         {{'s', 0, 40}, {'S', 0, 40}, {'t', 40, 40}, {'s', 41, 151}, {'S', 41, 151}, {'t', 151, 151},
          {'s', 152, 255}, {'S', 152, 255}}},
        {"a text of priority 0 comes right after the sprites of priority 0", {0},
         {{'s', 0, 0}, {'S', 0, 0}, {'t', 0, 0}, {'s', 1, 255}, {'S', 1, 255}}},
    };
    CGrxDrawLists lists;
    int sprite = 0;
    lists.sprites.vFirst.push_back(reinterpret_cast<CGrxScreenSprite*>(&sprite));
    lists.sprites.vSecond.push_back(reinterpret_cast<CGrxScreenSprite*>(&sprite));
    for (const SCase& c : cases)
    {
        s_PassCalls.clear();
        s_TextPriorities = c.texts;
        // Sized once, before any address is taken: growing it later could move the ints that the
        // list points to.
        std::vector<int> indexes(c.texts.size());
        lists.texts.vSecond.clear();
        for (size_t i = 0; i < indexes.size(); ++i)
        {
            indexes[i] = static_cast<int>(i);
            lists.texts.vSecond.push_back(reinterpret_cast<CGrxTextMesh*>(&indexes[i]));
        }
        lists.DrawBlended();
        EXPECT_EQ(s_PassCalls, c.calls) << c.name;
    }
    // The last case's texts point at ints that ended with the loop body, so the lists must not be
    // drawn again before they are emptied.
    lists.sprites.vFirst.clear();
    lists.sprites.vSecond.clear();
    lists.texts.vSecond.clear();
    FrameHooks() = saved;
}

struct SCursorCase
{
    const char* name;
    uint32_t uBufferCursor; ///< where the last lock of the frame ended
    uint32_t uFirstWrite;   ///< vertices written after a first Reserve(4)
    uint32_t uReserve;
    bool bOk;
    uint32_t uFlags; ///< of the second lock
    uint32_t uStart; ///< of the second lock
};

// RendererTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second ::testing::Test base.
class DynamicCursorTest : public RendererTest, public ::testing::WithParamInterface<SCursorCase>
{
};

TEST_P(DynamicCursorTest, LocksAppendOrDiscard)
{
    const SCursorCase& c = GetParam();
    ASSERT_TRUE(StartRenderer());
    CGrxVertexBuffer* buffer = GetScreenQuadVertices();
    // Must come before Init, which takes the buffer's position over as the cursor's own.
    buffer->SetCursor(c.uBufferCursor);
    CGrxDynamicCursor cursor;
    cursor.Init(buffer);
    ASSERT_NE(cursor.Reserve(4), nullptr);
    cursor.Unlock();
    cursor.Written(c.uFirstWrite);
    // The refused draw still uses up its vertices: four written ones put the next lock at 4.
    EXPECT_EQ(cursor.DrawQuads(), false) << "outside a scene the null device refuses draws";
    // Three written vertices move on to 4 here, so that the next batch begins on a whole quad.
    cursor.Align4();
    auto& control = platform::d3d9::NullControl();
    // Recording starts after the first lock, so the front call belongs to the second one.
    control.bRecord = true;
    control.vCalls.clear();
    void* pData = cursor.Reserve(c.uReserve);
    EXPECT_EQ(pData != nullptr, c.bOk);
    // A refused Reserve leaves no lock to look at, so that case's flags and start are not
    // compared.
    if (pData == nullptr)
        return;
    cursor.Unlock();
    ASSERT_FALSE(control.vCalls.empty());
    EXPECT_EQ(control.vCalls.front().kind, platform::d3d9::ENullCall::Lock);
    EXPECT_EQ(cursor.Start(), c.uStart);
    EXPECT_EQ(control.vCalls.front().c, c.uFlags);
}

// Start 0 goes with DISCARD, a later start with NOOVERWRITE, which promises Direct3D that vertices
// already handed over stay untouched. After 4 vertices, kQuadVertexCount - 2 more would pass the
// end, so the cursor restarts at 0; kQuadVertexCount + 1 would not fit even there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DynamicCursorTest,
    ::testing::Values(SCursorCase{"AppendsAfterTheLastBatch", 0, 4, 8, true, D3DLOCK_NOOVERWRITE, 4},
                      SCursorCase{"AFreshBufferDiscards", 0, 0, 8, true, D3DLOCK_DISCARD, 0},
                      SCursorCase{"APartQuadRoundsUp", 0, 3, 4, true, D3DLOCK_NOOVERWRITE, 4},
                      SCursorCase{"NoRoomLeftDiscards", 0, 4, kQuadVertexCount - 2, true, D3DLOCK_DISCARD, 0},
                      SCursorCase{"MoreThanTheBufferFails", 0, 4, kQuadVertexCount + 1, false, 0, 0},
                      SCursorCase{"ACursorAtTheEndWrapsToZero", kQuadVertexCount - 4, 4, 4, true,
                                  D3DLOCK_DISCARD, 0}),
    &CaseName<SCursorCase>);
} // namespace
