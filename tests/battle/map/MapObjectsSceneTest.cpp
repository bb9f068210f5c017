// Map objects with the scene manager and the model cache: graphic objects and names, an object whose model
// is missing keeping its index, and vertex colours written into the matching mesh ranges.
#include "battle/map/ObjetosMapa.h"

#include "../../graphics/objects/BattlefieldFixture.h"
#include "ScenarioWriter.h"
#include "battle/map/MapObject.h"
#include "core/files/ByteCursor.h"
#include "core/messaging/ReceptorMsg.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxMesh.h"

#include <gtest/gtest.h>

namespace game
{
namespace
{
class MapObjectsSceneTest : public BattlefieldTest
{
protected:
    // The objects register under their names.
    void SetUp() override
    {
        // The battlefield of the base class comes first and the registry second; TearDown takes
        // them down in the opposite order.
        BattlefieldTest::SetUp();
        ASSERT_TRUE(CreateMsgRegistry());
    }
    void TearDown() override
    {
        DestroyMsgRegistry();
        BattlefieldTest::TearDown();
    }

    /// A quad whose 36-byte vertices carry a diffuse colour at byte 24, as the map objects recolour them.
    static SV3dGeometry ColouredQuad(const std::string& name)
    {
        SV3dGeometry node = QuadNode(name);
        // Four vertices of 36 bytes make 144. They start at zero, so a colour read back later can
        // only come from the loader.
        node.mesh.vertices = SV3dVertexBlock{0x152, 36, 4, std::vector<uint8_t>(144, 0)};
        return node;
    }

    uint32_t DiffuseOf(CGrxObject* pObject, uint32_t vertex)
    {
        CGrxGeometry* pFound = nullptr;
        // A depth-first search that stops at the first geometry node. It is a std::function
        // because a lambda cannot name itself to recurse.
        std::function<void(CGrxNode*)> find = [&](CGrxNode* pNode)
        {
            if (pFound == nullptr)
                pFound = dynamic_cast<CGrxGeometry*>(pNode);
            for (uint32_t i = 0; pFound == nullptr && i < pNode->GetChildCount(); ++i)
                find(pNode->GetChild(i));
        };
        find(pObject->GetNode());
        // No geometry gives 0, which differs from the colour the test expects.
        if (pFound == nullptr)
            return 0;
        CGrxVertexBuffer* pBuffer = pFound->GetMesh()->GetData()->pVertexBuffer;
        const auto* pBytes = static_cast<const uint8_t*>(pBuffer->Lock(0, 0, 4));
        uint32_t colour = 0;
        // The colour of vertex 1 starts at byte 36 + 24 = 60. It is copied out before Unlock,
        // after which the pointer must not be used.
        std::memcpy(&colour, pBytes + vertex * 36 + 24, 4);
        pBuffer->Unlock();
        return colour;
    }
};

TEST_F(MapObjectsSceneTest, AMissingModelKeepsItsIndexAndColoursReachTheirRange)
{
    WriteParts("Models/Arbol.V3D", {"Copa"});
    SV3dFile water;
    water.vChunks.emplace_back(ColouredQuad("Agua"));
    WriteBytes("Models/Agua.V3D", WriteV3dFile(water));

    SMapObjectsDesc desc;
    // The third model is named but no file is written for it; object 1 uses it.
    desc.models = {{0, "Arbol.V3D", {}}, {0, "Agua.V3D", {}}, {0, "NoExiste.V3D", {}}};
    desc.objects.resize(4);
    desc.objects[1].model = 2;
    desc.objects[2].kind = 3;
    desc.objects[2].model = 1;
    desc.objects[2].hasColours = true;
    // Part 0 has one colour for each of the quad's four vertices. The second entry names part 2 in
    // a model of a single quad, and the load still has to succeed.
    desc.objects[2].colourParts = {{{0, {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC}}, {2, {1}}}};
    desc.objects[3].flags = 9;
    const std::vector<uint8_t> bytes = WriteMapObjectsContents(desc, 105);

    svcObjetosMapa objects(&GetModelCache(), nullptr, nullptr);
    // The graphic objects are made during the load, so the scene has to be set by then.
    objects.SetScene(&m_scene);
    CByteCursor cursor(bytes.data(), bytes.size());
    ASSERT_TRUE(objects.LoadChunk(cursor, "Models/", 105));
    ASSERT_EQ(objects.GetObjectCount(), 4u);
    EXPECT_TRUE(objects.GetObject(1)->m_bInactivo);
    EXPECT_EQ(objects.GetObject(1)->m_pGrx, nullptr) << "its graphic object was given back";
    EXPECT_EQ(objects.GetObject(3)->m_Index, 3u) << "the next object keeps its own index";
    EXPECT_EQ(objects.GetObject(3)->m_Flags, 9u);
    EXPECT_TRUE(objects.GetObject(3)->IsRegistered());
    EXPECT_STREQ(objects.GetObject(3)->m_Name.Text(), "Obj0003");
    ASSERT_NE(objects.GetObject(2)->m_pGrx, nullptr);
    EXPECT_EQ(objects.GetObject(2)->m_pGrx->GetType(), kGrxMapObject);
    EXPECT_EQ(objects.GetObject(0)->m_pGrx->GetType(), kGrxInstancedModel);
    EXPECT_EQ(DiffuseOf(objects.GetObject(2)->m_pGrx, 1), 0xFF445566u);
    // Unloading by hand lets the test check, while the scene still exists, that nothing the
    // objects put into it stays behind.
    objects.Unload();
    EXPECT_EQ(m_scene.GetDrawables().size() + m_scene.GetInstancedModels().size(), 0u);
}
} // namespace
} // namespace game
