// Subtree helpers over geometry nodes and their materials (presets, textures, retexturing from another
// folder), moving and counting children, collecting nodes, the ray transform, and filling object sets.
#include "render/scene/GrxSceneHelpers.h"

#include "RenderFixture.h"
#include "render/scene/GrxGeometry.h"
#include "support/ImageWriter.h"

#include <filesystem>
#include <fstream>

namespace
{
// Stubs both virtuals, so the last part of the moving test exercises just Fill and the element
// count. A set made from this class has no bounds to offer.
class CFillOnlySet final : public CGrxObjectSet
{
public:
    const COBB* GetBounds() override { return nullptr; }
    void Prepare() override {}
};

class SceneHelpersTest : public RenderTest
{
protected:
    // Releases the tree before the base teardown, while the fixture that its textures and buffers
    // came from still stands. A test that releases the root itself must also null the pointer, or
    // this would release it a second time.
    void TearDown() override
    {
        if (m_pRoot != nullptr)
            m_pRoot->Release();
        RenderTest::TearDown();
    }

    /// A geometry node whose mesh holds one material per preset given (no texture slots).
    static CGrxGeometry* Geometry(std::initializer_list<uint32_t> presets)
    {
        // Each new object starts with one reference held here. Once mesh, set and material have
        // been handed to their holder, the local reference is dropped, so the node alone keeps the
        // chain alive. The node's own reference goes to the caller, who passes it on through
        // AddChild or keeps it as the root.
        auto* node = new CGrxGeometry;
        auto* mesh = new CGrxMesh;
        auto* set = new CGrxMaterialSet;
        for (uint32_t preset : presets)
        {
            auto* material = new CGrxMaterial;
            material->SetPreset(preset);
            set->Add(material);
            material->Release();
        }
        mesh->SetMaterialSet(set);
        set->Release();
        node->SetMesh(mesh);
        mesh->Release();
        return node;
    }

    // The cast is unchecked: the node must be a geometry node that has a mesh and a material set.
    // The pointer returned is borrowed, so callers don't release it.
    static CGrxMaterial* Material(CGrxNode* node, int32_t index)
    {
        return static_cast<CGrxGeometry*>(node)->GetMesh()->GetMaterialSet()->GetMaterial(index);
    }

    void WriteImage(const std::filesystem::path& path)
    {
        // Needed for paths such as ALT/GRASS.PNG, since opening an output stream doesn't create
        // folders. Binary mode keeps Windows from changing newline bytes inside the PNG.
        std::filesystem::create_directories((m_dir.Path() / path).parent_path());
        std::ofstream file(m_dir.Path() / path, std::ios::binary);
        file << EncodePng(TestImage::Filled(2, 2, 0xFF102030u), false);
    }

    // Owned by the fixture; children attached to it go with it.
    CGrxNode* m_pRoot = nullptr;
};

TEST_F(SceneHelpersTest, PresetVariantsSwitchBackAndForthAndLeaveOtherPresetsAlone)
{
    m_pRoot = new CGrxNode;
    // Presets 0 and 1 have variants, 5 and 6, while 3 has none and has to come through both
    // switches unchanged.
    CGrxGeometry* child = Geometry({0, 1, 3});
    m_pRoot->AddChild(child, false, false);
    SetSubtreePresetVariant(m_pRoot, true, false);
    EXPECT_EQ(Material(child, 0)->GetPreset(), 0u) << "not recursive: the child is not visited";
    SetSubtreePresetVariant(m_pRoot, true, true);
    EXPECT_EQ(Material(child, 0)->GetPreset(), 5u);
    EXPECT_EQ(Material(child, 1)->GetPreset(), 6u);
    EXPECT_EQ(Material(child, 2)->GetPreset(), 3u);
    SetSubtreePresetVariant(m_pRoot, false, true);
    EXPECT_EQ(Material(child, 0)->GetPreset(), 0u);
    EXPECT_EQ(Material(child, 1)->GetPreset(), 1u);
    // Unlike the variant switch, this overwrites whatever preset is there, so all three materials
    // end up with 9.
    SetSubtreePreset(m_pRoot, 9, true);
    std::vector<CGrxMaterial*> materials;
    CollectMaterials(m_pRoot, materials, true);
    ASSERT_EQ(materials.size(), 3u);
    for (const CGrxMaterial* material : materials)
        EXPECT_EQ(material->GetPreset(), 9u);
}

TEST_F(SceneHelpersTest, TexturesAreSetOnSlotlessMaterialsAndReloadedFromAnotherFolder)
{
    ASSERT_TRUE(MakeDevice());
    WriteImage("GRASS.PNG");
    WriteImage("ALT/GRASS.PNG");
    WriteImage("KEEP.PNG");
    m_pRoot = Geometry({4, 2});
    CGrxMaterial* first = Material(m_pRoot, 0);
    // AddSlots(1) leaves the material with two slots, as the count below shows; the second
    // material gets none, so it is the one that takes the texture.
    first->AddSlots(1);
    CGrxMaterial* second = Material(m_pRoot, 1);
    const uint32_t given = GetTextureCache().Create(2, 2, 1, D3DFMT_A8R8G8B8, 1);
    SetSubtreeTexture(m_pRoot, given, false);
    // The test gives up its own reference here; from now on the second material's reference keeps
    // the texture.
    GetTextureCache().Release(given);
    EXPECT_EQ(first->GetSlotCount(), 2u);
    EXPECT_EQ(first->GetPreset(), 4u) << "a material with slots keeps its preset";
    EXPECT_EQ(second->GetTexture(0), given);
    first->LoadTextureDefault("GRASS.PNG", 0);
    second->LoadTextureDefault("KEEP.PNG", 0);
    const uint32_t kept = second->GetTexture(0);

    // The folder is joined to the bare file name, with a backslash added when it doesn't end in a
    // separator: "ALT" gives ALT\GRASS.PNG.
    RetextureSubtree(m_pRoot, "ALT", false);
    const std::string name = GetTextureCache().GetTexture(first->GetTexture(0))->GetName();
    EXPECT_NE(name.find("ALT\\GRASS.PNG"), std::string::npos) << name;
    EXPECT_EQ(second->GetTexture(0), kept) << "the folder has no KEEP.PNG";
    // The texture's name already contains ALT by now, so the old folder has to be dropped before
    // the new one is joined. The given slash serves as the separator.
    RetextureSubtree(m_pRoot, "ALT/", false);
    EXPECT_NE(GetTextureCache().GetTexture(first->GetTexture(0))->GetName().find("ALT/GRASS.PNG"),
              std::string::npos);
    m_pRoot->Release();
    m_pRoot = nullptr;
}

TEST_F(SceneHelpersTest, MovingEveryChildLeavesTheSourceEmptyInOrder)
{
    m_pRoot = new CGrxNode;
    auto* source = new CGrxNode;
    auto* target = new CGrxNode;
    m_pRoot->AddChild(source, false, false);
    m_pRoot->AddChild(target, false, false);
    // Remembers creation order for the comparison after the move; the tree owns the nodes.
    std::vector<CGrxNode*> moved;
    for (int i = 0; i < 3; ++i)
    {
        moved.push_back(new CGrxDummyNode);
        source->AddChild(moved.back(), false, false);
    }
    source->AddChild(Geometry({0}), false, false);
    // Source, target, three dummies and one geometry node make six; the root itself isn't counted.
    EXPECT_EQ(CountDescendants(m_pRoot), 6u);
    EXPECT_EQ(CountDescendants(moved[0]), 0u);
    EXPECT_EQ(MoveChildren(source, target, kGrxNodeDummy, false), 3u);
    ASSERT_EQ(target->GetChildCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(target->GetChild(i), moved[i]);
    EXPECT_EQ(source->GetChildCount(), 1u);
    // The base kind also matches the geometry node that the dummy filter left behind, and it lands
    // in the target as the fourth child.
    EXPECT_EQ(MoveChildren(source, target, kGrxNodeBase, false), 1u);
    EXPECT_EQ(source->GetChildCount(), 0u);
    EXPECT_EQ(MoveChildren(source, target, kGrxNodeBase, false), 0u);

    std::vector<CGrxNode*> geometry;
    CollectNodes({m_pRoot, &geometry, kGrxNodeGeometry});
    EXPECT_EQ(geometry, std::vector<CGrxNode*>{target->GetChild(3)});
    CFillOnlySet set;
    // The source is empty by now, so the one element found is the geometry node under its sibling,
    // the target.
    set.Fill(source);
    EXPECT_EQ(set.GetElementCount(), 1u) << "the walk goes on past the root's own subtree";
    // Filling from null empties the set instead of keeping the earlier element.
    set.Fill(nullptr);
    EXPECT_EQ(set.GetElementCount(), 0u);
}

TEST_F(SceneHelpersTest, VertexColoursAddTheDiffuseColourAndSwitchOneAndTwoSlotMaterials)
{
    ASSERT_TRUE(MakeDevice());
    m_pRoot = Geometry({0, 3, 3});
    Material(m_pRoot, 1)->AddSlots(1);
    Material(m_pRoot, 2)->AddSlots(2);
    CGrxMesh* mesh = static_cast<CGrxGeometry*>(m_pRoot)->GetMesh();
    // Four vertices of 20 bytes whose format has no diffuse colour. The expected 0x142 is 0x102
    // plus 0x40, Direct3D's diffuse flag.
    CGrxVertexBuffer* plain = Device().CreateVertexBuffer(4, 20, 0, 0x102, D3DPOOL_MANAGED);
    mesh->GetData()->SetVertexBuffer(plain);
    plain->Release();
    UseVertexColours(m_pRoot, false);
    // Read through the mesh data, not through the local pointer, whose reference is already given
    // up.
    EXPECT_EQ(mesh->GetData()->pVertexBuffer->GetFVF(), 0x142u);
    EXPECT_EQ(mesh->GetData()->pVertexBuffer->GetVertexCount(), 4u);
    // The slot count picks the result: the material without added slots gets 7, the one with two
    // slots gets 8, whatever preset they had.
    EXPECT_EQ(Material(m_pRoot, 0)->GetPreset(), 7u);
    EXPECT_EQ(Material(m_pRoot, 1)->GetPreset(), 8u);
    EXPECT_EQ(Material(m_pRoot, 2)->GetPreset(), 3u) << "three slots keep their preset";
    m_pRoot->Release();
    m_pRoot = nullptr;
}

TEST_F(SceneHelpersTest, ARayMovesByATranslationWithoutTurning)
{
    TMatrix4 move;
    MatrixTranslation(move, 1.0f, 2.0f, 3.0f);
    // The origin becomes (1+1, 1+2, 1+3) = (2, 3, 4). The direction keeps its z of 2, which shows
    // that it is neither shifted (that would give 5) nor normalised.
    const SGrxRay ray = TransformRay({{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 2.0f}}, move);
    EXPECT_EQ(ray.vOrigin.x, 2.0f);
    EXPECT_EQ(ray.vOrigin.z, 4.0f);
    EXPECT_EQ(ray.vDirection.z, 2.0f);
    EXPECT_EQ(ray.vDirection.x, 0.0f);
}
} // namespace
