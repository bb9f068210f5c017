// The model loader on the null device: a written model read back draws what its file holds, nodes hang where
// their headers say, materials take presets, lightening and textures by the load flags, vertex animations are
// thinned and laid out by the device, camera paths are handed out, and refused files leave nothing behind.
#include "render/files/ModelLoader.h"

#include "../RendererFixture.h"
#include "ModelSource.h"
#include "V3dFixtures.h"
#include "render/RenderQueue.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxModel.h"
#include "support/CaseNames.h"
#include "support/ImageWriter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;

// Tests drive the loader in memory: Start sets the device's caps and brings up the renderer, Load
// turns a described file into bytes and hands them to the loader, and the test checks the returned
// tree. DrawnItems renders such a tree on the null device and reads the recorded calls back, to be
// compared with what ExpectedItems derives from the description. Start has to run before any of
// these, because the loader comes up with the renderer. A loaded model or animation belongs to the
// test, which releases it before TearDown takes the device away.
class ModelLoaderTest : public RendererTest
{
protected:
    void TearDown() override
    {
        // The camera stack is emptied first, then the fixture's own reference is dropped, and both
        // happen while the renderer is still up. The pointer is still null when Start was not
        // called or stopped before making the camera.
        ClearCameraStack();
        if (m_pCamera != nullptr)
            m_pCamera->Release();
        RendererTest::TearDown();
    }

    /// Starts the renderer on an adapter with the given texture stages and stream-offset support, and puts a
    /// free camera at the origin looking along +z.
    void Start(uint32_t uTextures = 8, bool bStreamOffsets = true, bool bVertexShaders = true)
    {
        // The caps are those of the null device's first adapter and have to be changed before
        // StartRenderer, which starts on them.
        D3DCAPS9& caps = NullControl().config.vAdapters[0].caps;
        caps.MaxSimultaneousTextures = uTextures;
        if (!bVertexShaders)
            caps.VertexShaderVersion = 0;
        // The whole field is replaced, so stream offsets are the one DevCaps2 bit the device can
        // report.
        caps.DevCaps2 = bStreamOffsets ? uint32_t{D3DDEVCAPS2_STREAMOFFSET} : 0u;
        // gtest's fatal assertions return from the function they stand in and need it to return
        // void, which is why Start has no result.
        ASSERT_TRUE(StartRenderer());
        ASSERT_NE(GetModelLoader(), nullptr);
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->Push();
    }

    // Writes the description to bytes and loads those, so writer and loader are checked against
    // each other. The path opens no model file here, but its folder matters to
    // kV3dTextureFolderNameB. The result is null for a refused file, otherwise a reference the
    // test must release.
    static CGrxModel* Load(const SV3dFile& file, uint32_t uFlags = 0, const char* pszPath = "Models\\m.v3d")
    {
        const std::vector<uint8_t> bytes = WriteV3dFile(file);
        return GetModelLoader()->LoadModelFromBytes(pszPath, uFlags, bytes.data(), bytes.size());
    }

    void WriteFile(const std::string& relative, const std::string& contents)
    {
        // Files go below the fixture's temporary folder, with missing parent folders made first,
        // so a name such as Models/b.bmp works. Binary mode keeps the bytes of a bitmap unchanged,
        // and the temporary stream closes the file at the end of its statement, before a loader
        // can look for it.
        const std::filesystem::path path = m_dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << contents;
    }

    /// (type, first index, triangles) of every indexed draw of the tree, sorted.
    static std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> DrawnItems(CGrxNode* pRoot)
    {
        // Items left by an earlier tree would be drawn along with this one's, so the queue starts
        // empty.
        GetRenderQueue().ClearItems();
        pRoot->Render(true, true);
        // Render has filled the queue by now. Recording starts after it with an empty list, so the
        // calls read below come from Draw alone.
        NullControl().vCalls.clear();
        NullControl().bRecord = true;
        EXPECT_TRUE(Device().BeginScene());
        GetRenderQueue().Draw(3);
        EXPECT_TRUE(Device().EndScene());
        NullControl().bRecord = false;
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> items;
        for (const auto& call : NullControl().vCalls)
            if (call.kind == ENullCall::DrawIndexedPrimitive)
                items.emplace_back(call.a, call.b, call.c);
        // The queue may draw in another order than the file holds its subsets. Both lists are
        // sorted, so they compare by content, and a subset drawn twice or left out still shows.
        std::sort(items.begin(), items.end());
        return items;
    }

    /// What the file's geometry should draw: a triangle list per subset.
    static std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> ExpectedItems(const SV3dFile& file)
    {
        // Built from the description alone, without the loader, so that it can serve as the
        // reference for DrawnItems.
        std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> items;
        for (const SV3dChunk& chunk : file.vChunks)
            if (const auto* pGeometry = std::get_if<SV3dGeometry>(&chunk))
                for (const SV3dSubset& s : pGeometry->mesh.vSubsets)
                    items.emplace_back(D3DPT_TRIANGLELIST, s.uFirstIndex, s.uTriangleCount);
        std::sort(items.begin(), items.end());
        return items;
    }

    // First and count are in vertices, not bytes: five vertices of 12 bytes give 60 bytes. The
    // data is copied out before Unlock because the locked pointer is not valid after it.
    static std::vector<uint8_t> BufferBytes(CGrxVertexBuffer* pBuffer, uint32_t uFirst, uint32_t uCount)
    {
        const auto* pData = static_cast<const uint8_t*>(pBuffer->Lock(D3DLOCK_READONLY, uFirst, uCount));
        std::vector<uint8_t> bytes(pData, pData + static_cast<size_t>(uCount) * pBuffer->GetVertexSize());
        pBuffer->Unlock();
        return bytes;
    }

    // Holds the reference from new until TearDown releases it; tests may move the camera through
    // it.
    CGrxFreeCamera* m_pCamera = nullptr;
};

// Covers the whole way from OBJ text to draw calls. Front has one red and one blue triangle, and
// Tip a red quad of two triangles, so three subsets are expected.
TEST_F(ModelLoaderTest, AWrittenModelReadBackDrawsWhatItsFileHolds)
{
    Start();
    // A model from an OBJ of two objects with two materials, through the writer and the loader.
    WriteFile("src/m.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\nd 0.5\n");
    WriteFile("src/m.obj",
              "mtllib m.mtl\nv -1 -1 -5\nv 1 -1 -5\nv 1 1 -5\nv -1 1 -5\nv 0 0 -6\n"
              "o Front\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 3 4\no Tip\nusemtl red\nf 1 2 5 4\n");
    SV3dFile file;
    ASSERT_TRUE(ReadObjModel((m_dir.Path() / "src/m.obj").string(), file));
    CGrxModel* pRoot = Load(file);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(DrawnItems(pRoot), ExpectedItems(file));
    // Comparing two empty lists would pass as well; the count makes sure that there was something
    // to draw.
    EXPECT_EQ(ExpectedItems(file).size(), 3u);

    for (const SV3dChunk& chunk : file.vChunks)
        if (const auto* pSource = std::get_if<SV3dGeometry>(&chunk))
        {
            // Looks each node up by the name in its source header and then compares the buffers
            // byte for byte, so a change of layout or vertex order in the writer or loader shows
            // here.
            auto* pNode = dynamic_cast<CGrxGeometry*>(pRoot->FindByName(pSource->header.name.c_str(), true));
            ASSERT_NE(pNode, nullptr) << pSource->header.name;
            const SGrxMeshData* pData = pNode->GetMesh()->GetData();
            EXPECT_EQ(BufferBytes(pData->pVertexBuffer, 0, pSource->mesh.vertices.uCount),
                      pSource->mesh.vertices.vBytes);
            EXPECT_EQ(pData->pVertexBuffer->GetFVF(), pSource->mesh.vertices.uFvf);
            EXPECT_EQ(pData->pIndexBuffer->GetIndexCount(), pSource->mesh.indices.uCount);
            ASSERT_NE(pNode->GetMesh()->GetMaterialSet(), nullptr);
            // Both nodes see the whole set of two materials, even Tip, which uses only the red
            // one.
            EXPECT_EQ(pNode->GetMesh()->GetMaterialSet()->GetCount(), 2u);
        }
    // The second material is see-through, so its subset is blended.
    auto* pFront = dynamic_cast<CGrxGeometry*>(pRoot->FindByName("Front", true));
    // The blue material comes second in the library and has d 0.5, which is what sets the blended
    // flag. The red one keeps its full Kd of 1.
    EXPECT_EQ(pFront->GetMesh()->GetMaterialSet()->GetMaterial(1)->GetFlags(), uint32_t{kMaterialBlended});
    EXPECT_FLOAT_EQ(pFront->GetMesh()->GetMaterialSet()->GetMaterial(0)->GetMaterialRecord().Diffuse.r, 1.0f);

    // Deferred states leave the subsets without buckets, so nothing is queued.
    CGrxModel* pDeferred = Load(file, kV3dDeferStates);
    ASSERT_NE(pDeferred, nullptr);
    EXPECT_TRUE(DrawnItems(pDeferred).empty());
    pDeferred->Release();
    pRoot->Release();
}

// Each lookup starts at the node that should be the parent, so a node hung in the wrong place is
// not found where the test expects it.
TEST_F(ModelLoaderTest, NodesHangUnderTheirParentsAndTakeTheirHeaders)
{
    Start();
    SV3dFile file = V3dEveryChunk(133);
    // Names a parent that the file does not hold. Such a node is not dropped: it is looked up
    // directly under the root below.
    SV3dGeometry orphan = V3dQuad("Orphan", "Nobody", 3.0f);
    orphan.uRenderFlags = kRenderBillboard;
    file.vChunks.push_back(orphan);
    CGrxModel* pRoot = Load(file);
    ASSERT_NE(pRoot, nullptr);

    CGrxNode* pBase = pRoot->FindByName("Base", false);
    ASSERT_NE(pBase, nullptr);
    auto* pAnim = dynamic_cast<CGrxTweenGeometry*>(pBase->FindByName("Anim", false));
    ASSERT_NE(pAnim, nullptr);
    EXPECT_NE(pAnim->FindByName("Sel", false), nullptr);
    CGrxNode* pOrphan = pRoot->FindByName("Orphan", false);
    ASSERT_NE(pOrphan, nullptr);
    EXPECT_TRUE(pAnim->FindByName("Sel", false)->HasFlags(kGrxNodeDummy));
    // Elements 12 to 14 of a Direct3D matrix hold the translation, so this is the node's z in the
    // world, with its parents' transforms applied.
    EXPECT_FLOAT_EQ(pAnim->GetWorldMatrix()->m[14], 11.0f);

    // The billboard's box is squared across x and z: z widens to the x extent of 2.
    EXPECT_FLOAT_EQ(pOrphan->GetLocalBox()->vMin.z, -1.0f);
    EXPECT_FLOAT_EQ(pOrphan->GetLocalBox()->vMax.z, 1.0f);
    // Base still ends at z 0, so the widening is not applied to every geometry.
    EXPECT_FLOAT_EQ(pBase->GetLocalBox()->vMax.z, 0.0f);
    EXPECT_FLOAT_EQ(pBase->GetLocalSphere()->radius, 1.5f);

    auto* pCamera = dynamic_cast<CGrxTargetCamera*>(pRoot->FindByName("Cam", false));
    ASSERT_NE(pCamera, nullptr);
    EXPECT_FLOAT_EQ(pCamera->GetNear(), 1.0f); // 0 in the file
    EXPECT_FLOAT_EQ(pCamera->GetFar(), 800.0f);
    EXPECT_FLOAT_EQ(pCamera->GetFov(), 1.0f);
    EXPECT_FLOAT_EQ(pCamera->GetRoll(), 0.25f);
    EXPECT_FLOAT_EQ(pCamera->GetWorldMatrix()->m[13], 5.0f);
    // The target is a node with a matrix of its own, apart from the camera's.
    EXPECT_FLOAT_EQ(pCamera->GetTarget()->GetLocalMatrix()->m[14], 0.0f);

    // The root's box comes from the header and its sphere from that box.
    EXPECT_FLOAT_EQ(pRoot->GetLocalBox()->vMax.y, 4.0f);
    // The box reaches up to y = 4 and the sphere's centre is at 2, so the box starts at 0 and its
    // half height is 2. The radius is half the diagonal: 2 squared gives 4, the other two half
    // extents add another 4, and the root of 8 is about 2.83.
    EXPECT_FLOAT_EQ(pRoot->GetLocalSphere()->centre.y, 2.0f);
    EXPECT_FLOAT_EQ(pRoot->GetLocalSphere()->radius, std::sqrt(4.0f + 4.0f));

    // Taking the animation hands it over with its reference: the first call returns it, the second
    // finds nothing, and the test has to release it.
    CGrxVertexAnimation* pAnimation = GetModelLoader()->TakeVertexAnimation();
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_TRUE(pAnimation->IsCompatible(pAnim));
    EXPECT_EQ(GetModelLoader()->TakeVertexAnimation(), nullptr);
    pAnimation->Release();
    pRoot->Release();
}

// Direct3D 9 wants buffers used with software vertex processing to be created with that usage.
// With the shader version at 0, the animated node's buffer and the frame buffers must carry the
// flag, while the plain geometry's buffer must not.
TEST_F(ModelLoaderTest, WithoutVertexShadersShadedBuffersAreProcessedInSoftware)
{
    Start(8, true, false);
    CGrxModel* pRoot = Load(V3dEveryChunk(133));
    ASSERT_NE(pRoot, nullptr);
    // Masks the usage down to the one flag, so other usage bits of the buffer do not affect the
    // comparison.
    const auto usage = [pRoot](const char* pszName)
    {
        auto* pNode = dynamic_cast<CGrxGeometry*>(pRoot->FindByName(pszName, true));
        return pNode->GetMesh()->GetData()->pVertexBuffer->GetUsage() & D3DUSAGE_SOFTWAREPROCESSING;
    };
    EXPECT_EQ(usage("Base"), 0u);
    EXPECT_EQ(usage("Anim"), uint32_t{D3DUSAGE_SOFTWAREPROCESSING});
    CGrxVertexAnimation* pAnimation = GetModelLoader()->TakeVertexAnimation();
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_EQ(pAnimation->GetList(0)->GetEntry(0)->pBuffer->GetUsage() & D3DUSAGE_SOFTWAREPROCESSING,
              uint32_t{D3DUSAGE_SOFTWAREPROCESSING});
    pAnimation->Release();
    pRoot->Release();
}

// Each skip flag leaves out its own kind without refusing the file: Base is still built, but has
// no material set, and there is no animation to take.
TEST_F(ModelLoaderTest, SkippedKindsBuildNothingAndMaterialsCanBeLeftOut)
{
    Start();
    CGrxModel* pRoot =
        Load(V3dEveryChunk(133), kV3dSkipMaterials | kV3dSkipCameras | kV3dSkipDummies | kV3dSkipAnimations);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->FindByName("Cam", true), nullptr);
    EXPECT_EQ(pRoot->FindByName("Sel", true), nullptr);
    auto* pBase = dynamic_cast<CGrxGeometry*>(pRoot->FindByName("Base", true));
    ASSERT_NE(pBase, nullptr);
    EXPECT_EQ(pBase->GetMesh()->GetMaterialSet(), nullptr);
    EXPECT_EQ(GetModelLoader()->TakeVertexAnimation(), nullptr);
    pRoot->Release();
}

TEST_F(ModelLoaderTest, RefusedFilesAndRootsThatCannotMakeTheGeometryLeaveNothing)
{
    Start();
    // A fog root makes no static geometry, a water root no animated geometry: the caller's root goes too.
    const auto failsWith = [](CGrxModel* pRoot, uint32_t uKind)
    {
        SV3dFile file = V3dEveryChunk(133);
        // Drops the three chunks at indices 1 to 3; the end of the range, index 4, stays. The quad
        // added below is then the geometry the root has to make.
        file.vChunks.erase(file.vChunks.begin() + 1, file.vChunks.begin() + 4);
        SV3dGeometry quad = V3dQuad("q", "", 1.0f);
        quad.uKind = uKind;
        // Animated geometry holds no positions of its own. 0x100 is D3DFVF_TEX1, a pair of texture
        // coordinates in 8 bytes, here for the quad's four corners.
        if (uKind == 1)
            quad.mesh.vertices = V3dBlock(0x100, 8, 4);
        file.vChunks.push_back(quad);
        // The extra reference keeps the root alive so that its count can be read. New gives 1,
        // AddRef makes 2, the failed load drops one, and the last Release must return 0. Any other
        // result means the loader kept a reference.
        pRoot->AddRef();
        GetModelLoader()->SetRoot(pRoot);
        EXPECT_EQ(Load(file), nullptr);
        EXPECT_EQ(GetModelLoader()->TakeVertexAnimation(), nullptr);
        EXPECT_EQ(pRoot->Release(), 0);
    };
    failsWith(new CGrxFogAnimatedModel, 0);
    failsWith(new CGrxWaterModel, 1);

    // The same root class takes the chunk it can make.
    auto* pWater = new CGrxWaterModel;
    GetModelLoader()->SetRoot(pWater);
    SV3dFile water;
    water.vChunks.push_back(V3dQuad("w", "", 1.0f));
    // The load builds into the root it was given and returns that same pointer, so a single
    // Release at the end is enough.
    EXPECT_EQ(Load(water), pWater);
    EXPECT_NE(dynamic_cast<CGrxWaterGeometry*>(pWater->FindByName("w", false)), nullptr);
    pWater->Release();

    // A chain of dummies as deep as the tree may go loads; one more level is refused.
    SV3dFile chain;
    // The loop includes the limit itself and so makes kMaxNodeDepth + 1 dummies, each the child of
    // the one before. Taking the last one off leaves exactly kMaxNodeDepth levels, the deepest
    // chain that loads.
    for (uint32_t k = 0; k <= CGrxModelLoader::kMaxNodeDepth; ++k)
    {
        SV3dDummy dummy;
        dummy.header.name = "d" + std::to_string(k);
        dummy.header.parent = k == 0 ? "" : "d" + std::to_string(k - 1);
        chain.vChunks.emplace_back(dummy);
    }
    EXPECT_EQ(Load(chain), nullptr);
    chain.vChunks.pop_back();
    CGrxModel* pChain = Load(chain);
    ASSERT_NE(pChain, nullptr);
    pChain->Release();

    std::vector<uint8_t> bytes = WriteV3dFile(V3dEveryChunk(133));
    // Cut to half its length, the file ends before the data it announces and has to be refused as
    // a whole. A missing file and an empty path give null too.
    bytes.resize(bytes.size() / 2);
    EXPECT_EQ(GetModelLoader()->LoadModelFromBytes("m.v3d", 0, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(GetModelLoader()->LoadModel("Models\\Missing.V3D", 0), nullptr);
    EXPECT_EQ(GetModelLoader()->LoadModel("", 0), nullptr);
}

// A material's layers and the device's texture stages, with the preset and slot count expected
// from them. The name only labels the case.
struct SPresetCase
{
    const char* pszName;
    // Kinds of the layers in file order; the order matters, as the two cases on two stages show.
    std::vector<uint32_t> vKinds;
    uint32_t uTextures; ///< the device's simultaneous textures
    // The layers all ask for preset 7, so 7 means that the layer's own choice was taken, while 0
    // and 12 are picked by the loader.
    uint32_t uPreset;
    // Two slots for each layer that is kept, because every layer here has two texture entries.
    uint32_t uSlots;
};

// gtest finds this overload by argument-dependent lookup, so it must stay in the namespace of the
// struct.
void PrintTo(const SPresetCase& c, std::ostream* os)
{
    *os << c.pszName;
}

// The renderer is started in the test body and not in a SetUp, because the number of texture
// stages is part of the case.
class ModelLoaderPresetTest : public ModelLoaderTest, public ::testing::WithParamInterface<SPresetCase>
{
};

// Builds one material from the kinds of the case, loads it on a quad, and reads preset, slots and
// colours back from the material set.
TEST_P(ModelLoaderPresetTest, LayersChooseThePresetSlotsAndLightening)
{
    const SPresetCase& c = GetParam();
    Start(c.uTextures);
    SV3dMaterial material;
    material.record.Diffuse = {0.2f, 0.4f, 1.0f, 0.5f};
    material.record.Ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    for (const uint32_t uKind : c.vKinds)
    {
        SV3dLayer layer;
        layer.uKind = uKind;
        layer.uPreset = 7;
        layer.fLighten = 0.5f;
        // The first entry names a texture that does not exist, the second names none. Both still
        // take a slot, but only the named one causes lightening.
        layer.vTextures = {{0, "", "missing.bmp"}, {1, "", ""}};
        material.vLayers.push_back(layer);
    }
    SV3dFile file;
    file.vChunks.emplace_back(SV3dMaterialSets{{{material}}});
    file.vChunks.emplace_back(V3dQuad("q", "", 2.0f, 0));
    CGrxModel* pRoot = Load(file);
    ASSERT_NE(pRoot, nullptr);
    const CGrxMaterial* pMaterial = dynamic_cast<CGrxGeometry*>(pRoot->FindByName("q", false))
                                        ->GetMesh()
                                        ->GetMaterialSet()
                                        ->GetMaterial(0);
    EXPECT_EQ(pMaterial->GetPreset(), c.uPreset);
    EXPECT_EQ(pMaterial->GetSlotCount(), c.uSlots);
    // A kind-2 layer with a named texture lightens diffuse and ambient by half, once per such entry.
    const float fRed = std::count(c.vKinds.begin(), c.vKinds.end(), 2u) > 0 ? 0.6f : 0.2f;
    EXPECT_FLOAT_EQ(pMaterial->GetMaterialRecord().Diffuse.r, fRed);
    EXPECT_FLOAT_EQ(pMaterial->GetMaterialRecord().Diffuse.a, 0.5f);
    EXPECT_FLOAT_EQ(pMaterial->GetMaterialRecord().Ambient.b, fRed == 0.6f ? 0.5f : 0.0f);
    pRoot->Release();
}

// A single layer takes its own preset when its kind is 2, and preset 0 when it is 0. With three
// layers the last kind decides: 2 gives preset 12, 3 gives 0. On two stages {11, 10} loses its
// second layer and ends with preset 0 and two slots, while {10, 11} keeps both, with preset 12 and
// four slots.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelLoaderPresetTest,
    ::testing::Values(SPresetCase{"OneLightenedLayerTakesItsPreset", {2}, 8, 7, 2},
                      SPresetCase{"OnePlainLayerKeepsPreset0", {0}, 8, 0, 2},
                      SPresetCase{"TwoLayers", {0, 0}, 8, 12, 4},
                      SPresetCase{"LightMapDetailAndLightened", {11, 10, 2}, 8, 12, 6},
                      SPresetCase{"ThreeOtherLayers", {11, 10, 3}, 8, 0, 6},
                      SPresetCase{"DetailAfterLightMapDroppedOnTwoStages", {11, 10}, 2, 0, 2},
                      SPresetCase{"DetailBeforeLightMapKeptOnTwoStages", {10, 11}, 2, 12, 4}),
    SCaseNameFromPrint());

// One texture file on disk and a set of load flags; whether the texture is found tells which name
// the loader asked for.
struct STextureCase
{
    const char* pszName;
    uint32_t uFlags;
    const char* pszModel;
    const char* pszFile; ///< the only texture file present
    // False means an empty slot, not a refused model: the load itself has to succeed in every
    // case.
    bool bLoaded;
};

void PrintTo(const STextureCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class ModelLoaderTextureTest : public ModelLoaderTest, public ::testing::WithParamInterface<STextureCase>
{
};

// The layer's entry stores both a.bmp and b.bmp, but just one file is written, so slot 0 is filled
// only if the flags lead to that file's name and folder.
TEST_P(ModelLoaderTextureTest, TheLoadFlagsChooseTheTextureName)
{
    const STextureCase& c = GetParam();
    Start();
    WriteFile(c.pszFile, EncodeBmp(TestImage::Filled(4, 4, 0xFF00FF00u)));
    SV3dMaterial material;
    material.vLayers.resize(1);
    material.vLayers[0].vTextures = {{0, "a.bmp", "b.bmp"}};
    SV3dFile file;
    file.vChunks.emplace_back(SV3dMaterialSets{{{material}}});
    file.vChunks.emplace_back(V3dQuad("q", "", 2.0f, 0));
    CGrxModel* pRoot = Load(file, c.uFlags, c.pszModel);
    ASSERT_NE(pRoot, nullptr);
    const CGrxMaterial* pMaterial = dynamic_cast<CGrxGeometry*>(pRoot->FindByName("q", false))
                                        ->GetMesh()
                                        ->GetMaterialSet()
                                        ->GetMaterial(0);
    EXPECT_EQ(pMaterial->GetTexture(0) != 0, c.bLoaded);
    pRoot->Release();
}

// The folder is taken from the model's path with either kind of slash: Models\m.v3d and b.bmp give
// Models/b.bmp. FolderIsUsed shows that there is no falling back to the bare name, and a path
// without a folder leaves the name as stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelLoaderTextureTest,
    ::testing::Values(
        STextureCase{"NameA", kV3dTextureNameA, "Models\\m.v3d", "a.bmp", true},
        STextureCase{"NameBAsStored", 0, "Models\\m.v3d", "b.bmp", true},
        STextureCase{"FolderAndNameB", kV3dTextureFolderNameB, "Models\\m.v3d", "Models/b.bmp", true},
        STextureCase{"FolderWithForwardSlash", kV3dTextureFolderNameB, "Models/m.v3d", "Models/b.bmp", true},
        STextureCase{"FolderIsUsed", kV3dTextureFolderNameB, "Models\\m.v3d", "b.bmp", false},
        STextureCase{"NoFolderInThePath", kV3dTextureFolderNameB, "m.v3d", "b.bmp", true}),
    SCaseNameFromPrint());

// A source animation, the load level and the device's stream-offset support, with the frames and
// the rate that should come out.
struct SDecimationCase
{
    const char* pszName;
    uint32_t uFrames;
    uint32_t uLevel;
    // One vertex block serves all frames, so every entry must show the data of frame 0.
    bool bSingleBlock;
    bool bStreamOffsets;
    // Source frame numbers expected in the list, in order; their count is also the expected length
    // of the list.
    std::vector<uint32_t> vKept;
    float fFps;
};

void PrintTo(const SDecimationCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class ModelLoaderAnimationTest : public ModelLoaderTest, public ::testing::WithParamInterface<SDecimationCase>
{
};

// Loads one animation of five vertices a frame and compares each kept entry with the source frame
// it should come from, then the rate and the box.
TEST_P(ModelLoaderAnimationTest, FramesAreThinnedByTheLevelAndLaidOutByTheDevice)
{
    const SDecimationCase& c = GetParam();
    Start(8, c.bStreamOffsets);
    // The level becomes part of the loader's settings and is applied while loading, so it has to
    // be set before the load.
    SetModelLoadLevel(c.uLevel);
    EXPECT_EQ(GetModelLoader()->GetSettings().uDecimation, c.uLevel);
    SV3dFile file;
    file.header.uHasVertexAnimation = 1;
    file.header.uFps = 15;
    const SV3dAnimation source = V3dAnimation(c.uFrames, 5, c.bSingleBlock);
    file.vChunks.emplace_back(source);
    const std::vector<uint8_t> bytes = WriteV3dFile(file);
    CGrxVertexAnimation* pAnimation =
        GetModelLoader()->LoadVertexAnimationFromBytes("a.v3d", 0, bytes.data(), bytes.size());
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_FLOAT_EQ(pAnimation->GetFps(), c.fFps);
    ASSERT_EQ(pAnimation->GetListCount(), 1u);
    const CGrxFrameList* pList = pAnimation->GetList(0);
    ASSERT_EQ(pList->GetCount(), c.vKept.size());
    for (uint32_t k = 0; k < pList->GetCount(); ++k)
    {
        const CGrxFrameList::SEntry* pEntry = pList->GetEntry(k);
        // Entries share one buffer when the device can start a stream at an offset, or when there
        // is a single block anyway. Otherwise each entry has its own, and just entry 0 equals
        // itself.
        const bool bShared = c.bStreamOffsets || c.bSingleBlock;
        EXPECT_EQ(pEntry->pBuffer == pList->GetEntry(0)->pBuffer, bShared || k == 0) << k;
        // A position is three floats, 12 bytes, and BufferBytes counts in vertices: a byte offset
        // of 60 is vertex 5.
        const uint32_t uFirst = pEntry->uByteOffset / 12;
        EXPECT_EQ(pEntry->uVertexCount, 5u);
        EXPECT_EQ(BufferBytes(pEntry->pBuffer, uFirst, 5),
                  source.vFrames[c.bSingleBlock ? 0 : c.vKept[k]].block.vBytes)
            << "entry " << k;
    }
    // The box holds every kept frame (frame f spans x from f to f + 1).
    const float fLast = c.bSingleBlock ? 0.0f : static_cast<float>(c.vKept.back());
    EXPECT_FLOAT_EQ(pAnimation->GetBox().m_vMin.x, 0.0f);
    EXPECT_FLOAT_EQ(pAnimation->GetBox().m_vMax.x, fLast + 1.0f);
    pAnimation->Release();
}

// Level n keeps every (n + 1)th frame and the last one as well, so ten frames at level 1 leave 0,
// 2, 4, 6, 8 and 9. The rate shrinks with the count to keep the length in time: 15 * 6 / 10 = 9,
// and at level 2 15 * 4 / 10 = 6. Three frames at level 1 stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelLoaderAnimationTest,
    ::testing::Values(
        SDecimationCase{"TenFramesLevel0", 10, 0, false, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 15.0f},
        SDecimationCase{"TenFramesLevel1", 10, 1, false, true, {0, 2, 4, 6, 8, 9}, 9.0f},
        SDecimationCase{"TenFramesLevel2", 10, 2, false, true, {0, 3, 6, 9}, 6.0f},
        SDecimationCase{"ThreeFramesLevel1NotThinned", 3, 1, false, true, {0, 1, 2}, 15.0f},
        SDecimationCase{"TenFramesLevel1OwnBuffers", 10, 1, false, false, {0, 2, 4, 6, 8, 9}, 9.0f},
        SDecimationCase{"SingleBlockLevel1", 10, 1, true, true, {0, 2, 4, 6, 8, 9}, 9.0f},
        SDecimationCase{"SingleBlockOwnBuffer", 4, 0, true, false, {0, 1, 2, 3}, 15.0f}),
    SCaseNameFromPrint());

// An animation chunk alone is not enough: without the header's flag the load returns null. With
// the flag set it still does when the caller skips animations.
TEST_F(ModelLoaderTest, VertexAnimationsNeedTheHeaderFlag)
{
    Start();
    SV3dFile file;
    file.vChunks.emplace_back(V3dAnimation(2, 3));
    std::vector<uint8_t> bytes = WriteV3dFile(file);
    EXPECT_EQ(GetModelLoader()->LoadVertexAnimationFromBytes("a.v3d", 0, bytes.data(), bytes.size()),
              nullptr);
    file.header.uHasVertexAnimation = 1;
    // The flag is stored in the file's header, so the bytes have to be written again after
    // changing it.
    bytes = WriteV3dFile(file);
    EXPECT_EQ(GetModelLoader()->LoadVertexAnimationFromBytes("a.v3d", kV3dSkipAnimations, bytes.data(),
                                                             bytes.size()),
              nullptr);
    CGrxVertexAnimation* pAnimation =
        GetModelLoader()->LoadVertexAnimationFromBytes("a.v3d", 0, bytes.data(), bytes.size());
    ASSERT_NE(pAnimation, nullptr);
    EXPECT_FLOAT_EQ(pAnimation->GetFps(), 30.0f); // no rate in the file
    pAnimation->Release();
}

TEST(ModelLoaderWithoutDeviceTest, BuildsAnimationsWithoutBuffers)
{
    // Found by fuzzing: a single-block animation whose one buffer cannot be made read past its frames.
    SV3dFile file;
    file.header.uHasVertexAnimation = 1;
    // One animation of each layout, a single block and a block for each frame. Both must come back
    // as lists without entries, not as a refused file.
    file.vChunks.emplace_back(V3dAnimation(3, 2, true));
    file.vChunks.emplace_back(V3dAnimation(2, 2, false));
    const std::vector<uint8_t> bytes = WriteV3dFile(file);
    // No renderer is started here, so there is no GetModelLoader to ask and the test makes and
    // releases a loader of its own.
    auto* pLoader = new CGrxModelLoader;
    CGrxVertexAnimation* pAnimation =
        pLoader->LoadVertexAnimationFromBytes("a.v3d", 0, bytes.data(), bytes.size());
    ASSERT_NE(pAnimation, nullptr);
    ASSERT_EQ(pAnimation->GetListCount(), 2u);
    EXPECT_EQ(pAnimation->GetList(0)->GetCount(), 0u);
    EXPECT_EQ(pAnimation->GetList(1)->GetCount(), 0u);
    pAnimation->Release();
    pLoader->Release();
}

// The first path in the file goes to the caller, who releases it. Further paths stay with the
// loader and are read through GetKeptCameraPaths.
TEST_F(ModelLoaderTest, CameraPathsAreHandedOutFirstAndTheOthersKept)
{
    Start();
    SV3dFile file = V3dEveryChunk(133);
    // A second path with one key, whose field of view of 0.7 tells it apart from the path of two
    // keys already in the file.
    file.vChunks.emplace_back(SV3dCameraPath{{V3dKey(0.7f, 5.0f)}});
    const std::vector<uint8_t> bytes = WriteV3dFile(file);
    CGrxCameraPath* pPath = GetModelLoader()->LoadCameraPathFromBytes("p.v3d", 0, bytes.data(), bytes.size());
    ASSERT_NE(pPath, nullptr);
    ASSERT_EQ(pPath->GetFrameCount(), 2u);
    EXPECT_FLOAT_EQ(pPath->GetFps(), 15.0f);
    EXPECT_FLOAT_EQ(pPath->GetKey(1).fFov, 1.0f);
    EXPECT_FLOAT_EQ(pPath->GetKey(1).vSecond.z, 4.0f);
    EXPECT_FLOAT_EQ(pPath->GetKey(1).aTarget[2].m[12], 2.0f);
    ASSERT_EQ(GetModelLoader()->GetKeptCameraPaths().size(), 1u);
    EXPECT_FLOAT_EQ(GetModelLoader()->GetKeptCameraPaths()[0]->GetKey(0).fFov, 0.7f);
    pPath->Release();

    EXPECT_EQ(
        GetModelLoader()->LoadCameraPathFromBytes("p.v3d", kV3dSkipAnimations, bytes.data(), bytes.size()),
        nullptr);
    // The second load returned nothing, but it also dropped the path kept by the first, so the
    // kept list belongs to the latest load only.
    EXPECT_TRUE(GetModelLoader()->GetKeptCameraPaths().empty());
}

// Loads real files through the search path, with both kinds of slashes in their names, and looks
// for one known node in each.
TEST_F(ModelLoaderTest, TheSampleModelsLoadAndDraw)
{
    Start();
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    const std::pair<const char*, const char*> models[] = {{"Models\\Soldado.V3D", "Sel"},
                                                          {"Models/Arbol.V3D", "Copa"},
                                                          {"Models/SkyBox.V3D", "Cielo"},
                                                          {"Models\\Banderas\\BanderaA.V3D", "Tela"}};
    // Moves the camera back along z, so that the origin lies ahead of it.
    m_pCamera->SetPosition({0.0f, 2.0f, -10.0f});
    for (const auto& [pszModel, pszNode] : models)
    {
        CGrxModel* pRoot = GetModelLoader()->LoadModel(pszModel, kV3dTextureFolderNameB);
        ASSERT_NE(pRoot, nullptr) << pszModel;
        EXPECT_NE(pRoot->FindByName(pszNode, true), nullptr) << pszModel;
        EXPECT_FALSE(DrawnItems(pRoot).empty()) << pszModel;
        // Taken after each model, so that an animation is not left in the loader for the next
        // turn. Only the model with the node Tela has one.
        CGrxVertexAnimation* pAnimation = GetModelLoader()->TakeVertexAnimation();
        EXPECT_EQ(pAnimation != nullptr, std::string(pszNode) == "Tela") << pszModel;
        if (pAnimation != nullptr)
        {
            EXPECT_TRUE(pAnimation->IsCompatible(pRoot));
            EXPECT_EQ(pAnimation->GetFrameCount(), 4u);
            pAnimation->Release();
        }
        pRoot->Release();
    }
    CGrxCameraPath* pPath = GetModelLoader()->LoadCameraPath("Models/Camaras/Presentacion.V3D", 0);
    ASSERT_NE(pPath, nullptr);
    EXPECT_EQ(pPath->GetFrameCount(), 5u);
    EXPECT_FLOAT_EQ(pPath->GetFps(), 1.0f);
    EXPECT_FLOAT_EQ(pPath->GetKey(1).vFirst.x, 60.0f);
    pPath->Release();
}

/// The highest point of a key frame's positions (three floats a vertex).
float HighestOf(const CGrxFrameList::SEntry& entry)
{
    // The entry gives its start in bytes but Lock counts in vertices, so the offset is divided by
    // the vertex size.
    const uint32_t uSize = entry.pBuffer->GetVertexSize();
    const auto* pData = static_cast<const uint8_t*>(
        entry.pBuffer->Lock(D3DLOCK_READONLY, entry.uByteOffset / uSize, entry.uVertexCount));
    // Lower than any height expected here, and returned as it is when there are no vertices to
    // read.
    float fHighest = -1.0e9f;
    for (uint32_t i = 0; pData != nullptr && i < entry.uVertexCount; ++i)
    {
        float aPosition[3];
        // Copies just the three position floats out of the raw bytes, whatever else the vertex
        // holds.
        std::memcpy(aPosition, pData + static_cast<size_t>(i) * uSize, sizeof(aPosition));
        fHighest = std::max(fHighest, aPosition[1]);
    }
    entry.pBuffer->Unlock();
    return fHighest;
}

TEST_F(ModelLoaderTest, EveryAnimationOfTheSampleSoldierMovesHisMusketWithHim)
{
    // An animation without the musket's frames would not fit the soldier at all, and one whose musket
    // stood still would leave it upright beside the fallen man.
    Start();
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    CGrxModel* pSoldier = GetModelLoader()->LoadModel("Models/Unidades/Fusilero.V3D", kV3dTextureFolderNameB);
    ASSERT_NE(pSoldier, nullptr);
    // Loading the soldier may leave an animation in the loader; it is taken out and released, as
    // this test looks only at those loaded by name below.
    if (CGrxVertexAnimation* pOwn = GetModelLoader()->TakeVertexAnimation())
        pOwn->Release();
    const auto* pMusket = dynamic_cast<const CGrxTweenGeometry*>(pSoldier->FindByName("Mosquete", true));
    ASSERT_NE(pMusket, nullptr) << "the musket is vertex-animated";

    std::ifstream set(std::filesystem::path(kSampleDataFolder) / "Models" / "Unidades" / "Fusilero.sb");
    const std::string text{std::istreambuf_iterator<char>(set), std::istreambuf_iterator<char>()};
    std::vector<std::string> files;
    // Collects each animation path from the text, from its folder up to the closing quote. The
    // search goes on one character after the last hit, and a path named several times is loaded
    // once.
    for (size_t uAt = text.find("Models/Animaciones/"); uAt != std::string::npos;
         uAt = text.find("Models/Animaciones/", uAt + 1))
    {
        const std::string file = text.substr(uAt, text.find('"', uAt) - uAt);
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    // If the file could not be opened the text would be empty and the loop below would check
    // nothing; the minimum count catches that.
    ASSERT_GE(files.size(), 10u);
    for (const std::string& file : files)
    {
        CGrxVertexAnimation* pAnimation = GetModelLoader()->LoadVertexAnimation(file.c_str(), 0);
        ASSERT_NE(pAnimation, nullptr) << file;
        EXPECT_TRUE(pAnimation->IsCompatible(pSoldier)) << file;
        // The node's frame list index picks its list in each animation, so every file must hold
        // its lists in the order the model expects.
        const CGrxFrameList* pFrames = pAnimation->GetList(pMusket->GetFrameListIndex());
        ASSERT_NE(pFrames, nullptr) << file;
        // Heights are checked for this one animation, where the first and last frames differ the
        // most.
        if (file.ends_with("/Morir.V3D"))
        {
            // Standing, the musket reaches past his shoulders; fallen, it lies on the ground with him.
            ASSERT_GE(pFrames->GetCount(), 2u);
            EXPECT_GT(HighestOf(*pFrames->GetEntry(0)), 150.0f);
            EXPECT_LT(HighestOf(*pFrames->GetEntry(pFrames->GetCount() - 1)), 20.0f);
        }
        pAnimation->Release();
    }
    pSoldier->Release();
}
} // namespace
