// Model sources of the V3D writer: OBJ geometry turned into the engine's handedness, recipes that animate
// nodes and add cameras, dummies and paths, and the recipe lines refused with their file and line.
#include "ModelSource.h"

#include "support/CaseNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/Safeguards.h"

namespace
{
// Each test writes small OBJ, material and recipe texts to a temporary folder, reads them with
// ReadObjModel or ReadModelRecipe, and checks the chunks of the resulting SV3dFile. Files name
// each other by bare name and are found because they lie in the same folder. Vertex data is held
// as raw bytes, so expected values are read at byte offsets worked out from the vertex layout.
class ModelSourceTest : public ::testing::Test
{
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = m_dir.Path() / name;
        std::ofstream(path) << text;
        return path.string();
    }

    // The offset is in bytes from the start of the block. Copying avoids reading a float through a
    // byte pointer.
    static float FloatAt(const std::vector<uint8_t>& bytes, size_t uOffset)
    {
        float f = 0.0f;
        std::memcpy(&f, bytes.data() + uOffset, 4);
        return f;
    }

    TempDir m_dir;
};

// A vertex is 32 bytes: position at 0, normal at 12, texture coordinates at 24. So offset 8 is z,
// 20 the normal's z and 28 v, which becomes 1 - 0.25 = 0.75. The 16-bit indices stay 0, 1, 2,
// because mirroring z already turns a counter-clockwise face clockwise.
TEST_F(ModelSourceTest, ObjGeometryIsMirroredIntoTheEnginesHandedness)
{
    const std::string path = Write("t.obj", "v 0 0 1\nv 1 0 1\nv 0 1 1\nvt 0 0.25\no T\nf 1/1 2/1 3/1\n");
    SV3dFile file;
    ASSERT_TRUE(ReadObjModel(path, file));
    ASSERT_EQ(file.vChunks.size(), 1u);
    const auto& node = std::get<SV3dGeometry>(file.vChunks[0]);
    EXPECT_EQ(node.header.name, "T");
    const SV3dVertexBlock& v = node.mesh.vertices;
    ASSERT_EQ(v.uCount, 3u);
    EXPECT_EQ(v.uFvf, uint32_t{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1});
    EXPECT_FLOAT_EQ(FloatAt(v.vBytes, 8), -1.0f);  // z mirrored
    EXPECT_FLOAT_EQ(FloatAt(v.vBytes, 20), -1.0f); // the face's normal (0, 0, 1) mirrored
    EXPECT_FLOAT_EQ(FloatAt(v.vBytes, 28), 0.75f); // v counted from the top
    // The winding turns with the mirror.
    EXPECT_EQ(node.mesh.indices.vBytes, (std::vector<uint8_t>{0, 0, 1, 0, 2, 0}));
    ASSERT_EQ(node.mesh.vSubsets.size(), 1u);
    // The OBJ names no material, so the subset points to none and the file has no material chunk,
    // only the geometry.
    EXPECT_EQ(node.mesh.vSubsets[0].uMaterial, kV3dNoIndex);
    EXPECT_EQ(node.mesh.vSubsets[0].uTriangleCount, 1u);
    // The box is taken after mirroring: z = 1 in the text is -1 here.
    EXPECT_FLOAT_EQ(file.header.aBoxMin[2], -1.0f);
}

TEST_F(ModelSourceTest, MaterialsWithoutTheirOwnAmbientColourTakeTheDiffuseOne)
{
    // azul has no Ka line and gets its Kd as ambient colour; gris brings its own Ka, which must
    // not be overwritten.
    Write("t.mtl", "newmtl azul\nKd 0.2 0.3 0.6\nnewmtl gris\nKd 0.5 0.5 0.5\nKa 0.1 0.1 0.1\n");
    const std::string path = Write("t.obj", "mtllib t.mtl\nv 0 0 1\nv 1 0 1\nv 0 1 1\no T\nusemtl azul\n"
                                            "f 1 2 3\nusemtl gris\nf 1 3 2\n");
    SV3dFile file;
    ASSERT_TRUE(ReadObjModel(path, file));
    const auto* pSets = std::get_if<SV3dMaterialSets>(&file.vChunks.front());
    ASSERT_NE(pSets, nullptr);
    ASSERT_EQ(pSets->vSets.size(), 1u);
    ASSERT_EQ(pSets->vSets[0].size(), 2u);
    const D3DMATERIAL9& blue = pSets->vSets[0][0].record;
    const D3DMATERIAL9& grey = pSets->vSets[0][1].record;
    EXPECT_FLOAT_EQ(blue.Ambient.b, 0.6f);
    EXPECT_FLOAT_EQ(blue.Ambient.g, 0.3f);
    EXPECT_FLOAT_EQ(grey.Ambient.r, 0.1f) << "a material's own ambient colour stays";
}

TEST_F(ModelSourceTest, ARecipeAnimatesNodesAndAddsCamerasDummiesAndPaths)
{
    // Two frames of a quad whose first corner moves from x = 0 to x = 1.
    for (int k = 0; k < 2; ++k)
        Write("q" + std::to_string(k) + ".obj",
              "o Q\nv " + std::to_string(k) + " 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    // A dash stands for no parent. The camera line gives position, target, field of view and the
    // two clip distances, the last being the far one. A key line gives position, target and field
    // of view and belongs to the path opened before it.
    const std::string recipe = Write("r.txt", "version 132\nfps 12\nobj q0.obj\ndummy D Q 1 2 3\n"
                                              "camera C - 0 0 -5 0 0 0 1 2 300\nanimate Q q0.obj q1.obj\n"
                                              "path\nkey 0 0 -5 0 0 0 1\nkey 5 0 0 0 0 0 1\n");
    SV3dFile file;
    ASSERT_TRUE(ReadModelRecipe(recipe, file));
    EXPECT_EQ(file.header.uVersion, 132u);
    EXPECT_EQ(file.header.uFps, 12u);
    EXPECT_EQ(file.header.uHasVertexAnimation, 1u);
    // In order: the geometry, its static frame, the dummy, the camera, the animation and the path.
    ASSERT_EQ(file.vChunks.size(), 6u);
    const auto& node = std::get<SV3dGeometry>(file.vChunks[0]);
    // Animating a node changes its chunk: the kind becomes 1, the geometry keeps only its texture
    // coordinates, 8 bytes a vertex, and the four positions move to the static frame that follows.
    EXPECT_EQ(node.uKind, 1u);
    EXPECT_EQ(node.mesh.vertices.uFvf, uint32_t{D3DFVF_TEX1});
    EXPECT_EQ(node.mesh.vertices.uStride, 8u);
    EXPECT_EQ(std::get<SV3dStaticFrame>(file.vChunks[1]).block.uCount, 4u);
    EXPECT_EQ(std::get<SV3dDummy>(file.vChunks[2]).header.parent, "Q");
    EXPECT_FLOAT_EQ(std::get<SV3dCamera>(file.vChunks[3]).fFar, 300.0f);
    const auto& animation = std::get<SV3dAnimation>(file.vChunks[4]);
    ASSERT_EQ(animation.uFrameCount, 2u);
    // The first float of the second frame is the x of the moving corner, which is 1 in q1.obj.
    EXPECT_FLOAT_EQ(FloatAt(animation.vFrames[1].block.vBytes, 0), 1.0f);
    const auto& path = std::get<SV3dCameraPath>(file.vChunks[5]);
    ASSERT_EQ(path.vKeys.size(), 2u);
    EXPECT_FLOAT_EQ(path.vKeys[1].vFirst.x, 5.0f);
    EXPECT_FLOAT_EQ(path.vKeys[1].aCamera[2].m[12], 5.0f);
    // Looking from +x at the origin: the camera's forward axis is -x.
    EXPECT_NEAR(path.vKeys[1].aCamera[2].m[8], -1.0f, 1e-6f);
}

// With a scale of 100 the quad's corner at x = 1 comes out at 100, in the static frame and in the
// animation's second frame alike, and the dummy's y of 2 becomes 200. The header's box grows with
// them.
TEST_F(ModelSourceTest, AScaleLineMultipliesThePositionsReadAfterIt)
{
    for (int k = 0; k < 2; ++k)
        Write("q" + std::to_string(k) + ".obj",
              "o Q\nv " + std::to_string(k) + " 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    const std::string recipe =
        Write("r.txt", "scale 100\nobj q0.obj\ndummy D Q 1 2 3\nanimate Q q0.obj q1.obj\n");
    SV3dFile file;
    ASSERT_TRUE(ReadModelRecipe(recipe, file));
    const auto& frame = std::get<SV3dStaticFrame>(file.vChunks[1]).block;
    // Positions are packed in 12 bytes each, so offset 12 is where the second vertex starts.
    EXPECT_FLOAT_EQ(FloatAt(frame.vBytes, 12), 100.0f) << "the second corner's x";
    EXPECT_FLOAT_EQ(std::get<SV3dDummy>(file.vChunks[2]).local.m[13], 200.0f);
    const auto& animation = std::get<SV3dAnimation>(file.vChunks[3]);
    EXPECT_FLOAT_EQ(FloatAt(animation.vFrames[1].block.vBytes, 0), 100.0f);
    EXPECT_FLOAT_EQ(file.header.aBoxMax[1], 100.0f);
}

// A recipe that must be refused and a part of the message it must give.
struct SRecipeError
{
    const char* pszName;
    const char* pszRecipe;
    const char* pszMessage;
};

void PrintTo(const SRecipeError& c, std::ostream* os)
{
    *os << c.pszName;
}

class ModelRecipeErrorTest : public ModelSourceTest, public ::testing::WithParamInterface<SRecipeError>
{
};

// The message goes to stderr, so that is captured around the read. It is searched for a fragment,
// so the temporary folder's path in front of the file name does not matter.
TEST_P(ModelRecipeErrorTest, IsRefusedAtItsLine)
{
    Write("q.obj", "o Q\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n");
    // Has four corners against the three of q.obj but the same object name, so the vertex count is
    // the only thing that does not fit.
    Write("tri2.obj", "o Q\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    const std::string recipe = Write("r.txt", GetParam().pszRecipe);
    ::testing::internal::CaptureStderr();
    SV3dFile file;
    EXPECT_FALSE(ReadModelRecipe(recipe, file));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(GetParam().pszMessage), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModelRecipeErrorTest,
    ::testing::Values(
        SRecipeError{"UnknownKeyword", "obj q.obj\nspin Q\n", "r.txt:2: unknown keyword 'spin'"},
        SRecipeError{"FramesOfAnotherVertexCount", "obj q.obj\nanimate Q tri2.obj\n",
                     "r.txt:2: tri2.obj holds no object 'Q' with its 3 vertices"},
        SRecipeError{"AnimateUnknownNode", "obj q.obj\nanimate P q.obj\n", "r.txt:2: no geometry"},
        SRecipeError{"KeyOutsideAPath", "key 0 0 0 0 0 1 1\n", "r.txt:1: key outside a path"},
        SRecipeError{"ParentReadLater", "dummy D E 0 0 0\ndummy E - 0 0 0\n", "parent 'E' of 'D'"},
        SRecipeError{"NodeNamedTwice", "obj q.obj\nobj q.obj\n", "r.txt:2: node 'Q' named twice"},
        SRecipeError{"ScaleOfZero", "scale 0\n", "r.txt:1: scale needs a positive number"},
        SRecipeError{"ScaleNotANumber", "scale big\n", "r.txt:1: scale needs a positive number"},
        SRecipeError{"VersionTooOld", "version 129\n", "r.txt:1: version must be 130 to 133"},
        SRecipeError{"MissingObj", "obj none.obj\n", "none.obj:0: cannot be opened"}),
    SCaseNameFromPrint());
} // namespace
