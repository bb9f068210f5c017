// Format tables, vertex sizes and conversion, buffer records from streams, pixel reads and colour arithmetic.
#include "render/device/GrxFormats.h"
#include "RenderFixture.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"
#include "render/device/GrxResources.h"

#include <cstring>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Checks vertex and pixel format helpers, vertex conversion, colour arithmetic, and the reading of
// buffers and pixels. Size and layout tests run from tables of format codes, and the conversion
// tests rely on the same component order and sizes. The helpers that take plain values run without
// a device. Buffer records are built as byte strings, wrapped in a memory stream and read into
// real buffers through the device, whose contents are then compared with the source numbers.
struct SizeCase
{
    // Becomes part of the test's name, so it has to be unique in its table and made of letters and
    // digits.
    const char* name;
    uint32_t fvf;
    uint32_t size;
};

class FvfSizes : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P(FvfSizes, CountEveryComponent)
{
    EXPECT_EQ(FvfGetVertexSize(GetParam().fvf), GetParam().size);
}

// Sizes are sums of components. XYZ, a normal and one texture set give 12 + 12 + 8 = 32; XYZRHW
// with a colour and a texture set gives 16 + 4 + 8 = 28. The last-beta flag adds 4 bytes even
// without a weighted position: 12 + 4 + 8 = 24. A format with no position counts the rest: 4 + 2 *
// 8 = 20.
INSTANTIATE_TEST_SUITE_P(
    Formats, FvfSizes,
    ::testing::Values(SizeCase{"XyzNormalTex1", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, 32},
                      SizeCase{"RhwDiffuseTex1", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28},
                      SizeCase{"XyzTex1LastBetaColour", D3DFVF_XYZ | D3DFVF_TEX1 | D3DFVF_LASTBETA_D3DCOLOR,
                               24},
                      SizeCase{"ThreeWeightsSpecular", D3DFVF_XYZB3 | D3DFVF_SPECULAR, 28},
                      SizeCase{"XyzwPsize", D3DFVF_XYZW | D3DFVF_PSIZE, 20},
                      SizeCase{"InstancingShaderFormat", 0x8102, 24},
                      SizeCase{"NoPosition", D3DFVF_DIFFUSE | D3DFVF_TEX2, 20}),
    [](const ::testing::TestParamInfo<SizeCase>& param) { return std::string(param.param.name); });

TEST(GrxFormats, TablesKeepTheirSeparateAlphaAnswers)
{
    // The two questions have separate tables that disagree on purpose here: A8 has alpha but 0
    // alpha bits, and A2R10G10B10 has 2 alpha bits but counts as having none. Neither answer may
    // be derived from the other.
    EXPECT_TRUE(FormatHasAlpha(D3DFMT_A8));
    EXPECT_EQ(FormatAlphaBits(D3DFMT_A8), 0u);
    EXPECT_FALSE(FormatHasAlpha(D3DFMT_A2R10G10B10));
    EXPECT_EQ(FormatAlphaBits(D3DFMT_A2R10G10B10), 2u);
    EXPECT_EQ(FormatColourBits(D3DFMT_R5G6B5), 5u);
    EXPECT_EQ(FormatBitsPerPixel(D3DFMT_R8G8B8), 24u);
    // DXT1 stores blocks and not single pixels, so it gets 0. Code that works out a row size from
    // this number must handle that case itself.
    EXPECT_EQ(FormatBitsPerPixel(D3DFMT_DXT1), 0u);
    EXPECT_EQ(FormatDepthBits(D3DFMT_D24X4S4), 24u);
    EXPECT_EQ(FormatStencilBits(D3DFMT_D24X4S4), 4u);
    const SFvfInfo info = FvfDecode(D3DFVF_XYZB2 | D3DFVF_TEX2);
    EXPECT_TRUE(info.bPosition && !info.bW);
    EXPECT_EQ(info.uBlendWeights, 2u);
    EXPECT_EQ(info.uTexSets, 2u);
}

TEST(GrxFormats, ConversionCopiesSharedComponentsAndZeroesTheRest)
{
    const float source[2][5] = {{1, 2, 3, 0.25f, 0.75f}, {4, 5, 6, 0.5f, 1.0f}};
    float dest[2][9];
    // Fills the target with a pattern first, so the zeros expected for the normal and colour must
    // have been written by the conversion.
    std::memset(dest, 0x7F, sizeof(dest));
    ASSERT_TRUE(ConvertVertices(source, D3DFVF_XYZ | D3DFVF_TEX1, dest,
                                D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, 2));
    // Nine 4-byte slots per vertex: three for position, three for the normal, one for the packed
    // colour and two for the texture set. A zero colour has the same bits as 0.0f, which is why a
    // plain memory compare works.
    const float expected[2][9] = {{1, 2, 3, 0, 0, 0, 0, 0.25f, 0.75f}, {4, 5, 6, 0, 0, 0, 0, 0.5f, 1.0f}};
    EXPECT_EQ(std::memcmp(dest, expected, sizeof(dest)), 0);

    // Back again: the normal and the colour are stepped over.
    float back[2][5];
    ASSERT_TRUE(ConvertVertices(dest, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1, back,
                                D3DFVF_XYZ | D3DFVF_TEX1, 2));
    EXPECT_EQ(std::memcmp(back, source, sizeof(back)), 0);
    // A null source is refused when there is a vertex to read, while a count of 0 below succeeds
    // with nothing to do.
    EXPECT_FALSE(ConvertVertices(nullptr, D3DFVF_XYZ, dest, D3DFVF_XYZ, 1));
    EXPECT_TRUE(ConvertVertices(source, D3DFVF_XYZ, dest, D3DFVF_XYZ, 0));
}

TEST(GrxFormats, ColourPackingScalingAndRamps)
{
    const uint32_t colour = ColorSetARGB(128, 255, 64, 32);
    EXPECT_EQ(colour, 0x80FF4020u);
    EXPECT_EQ(ColorSetRGB(1, 2, 3), 0xFF010203u);
    EXPECT_EQ(ColorGetA(colour), 128);
    EXPECT_EQ(ColorGetB(colour), 32);
    // Each channel is cut down, not rounded: 255 * 0.5 = 127.5 gives 127. Alpha is scaled like the
    // colours, 128 to 64.
    EXPECT_EQ(ColorScaleARGB(colour, 0.5f), ColorSetARGB(64, 127, 32, 16));
    EXPECT_EQ(ColorScaleARGB(0xFF000000u, 2.0f), 0xFE000000u) << "510 keeps its low 8 bits";
    // Blending rounds where scaling cuts: halfway from 0 to 255 is 127.5 and gives 0x80, not 0x7F.
    EXPECT_EQ(ColorLerpARGB(0x00000000u, 0xFF80FF40u, 0.5f), 0x80408020u);
    // A factor below 0 is held at 0 and gives the first colour unchanged, with no extrapolation.
    EXPECT_EQ(ColorLerpARGB(0x10203040u, 0xFFFFFFFFu, -3.0f), 0x10203040u);
    EXPECT_EQ(ColorValueToARGB(ColorValueFromARGB(colour)), colour);

    // The ramp runs from time 1 to time 3, so time 2 is halfway and gives red 0.5. Time 0 lies
    // before the start and gives the first colour.
    const SColorRamp ramp{1.0f, ColorValueSet(0, 0, 0, 0), 3.0f, ColorValueSet(1, 0.5f, 0, 1)};
    const SColorValue atEnd = ColorRampAt(ramp, 3.0f);
    EXPECT_FLOAT_EQ(atEnd.g, 0.5f);
    const SColorValue middle = ColorRampAt(ramp, 2.0f);
    EXPECT_FLOAT_EQ(middle.r, 0.5f);
    EXPECT_FLOAT_EQ(middle.a, 0.5f);
    EXPECT_FLOAT_EQ(ColorRampAt(ramp, 0.0f).r, 0.0f);
    // Doubled first and then limited: red 0.5 becomes 1.0 and stays, green 2 becomes 4 and is cut
    // to 1.5.
    const SColorValue clamped = ColorValueClampMax(ColorValueScale(ColorValueSet(0.5f, 2, 1), 2.0f), 1.5f);
    EXPECT_FLOAT_EQ(clamped.r, 1.0f);
    EXPECT_FLOAT_EQ(clamped.g, 1.5f);

    D3DMATERIAL9 material{};
    SetMaterialDefaults(&material, true);
    EXPECT_FLOAT_EQ(material.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(material.Specular.r, 0.0f);
}

class GrxBufferRecords : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_TRUE(MakeDevice());
    }
    /// A stream over the bytes (the caller releases it).
    static CStream* Stream(const std::string& bytes)
    {
        auto* block = new CMemoryBlock();
        block->Alloc(static_cast<uint32_t>(bytes.size()));
        std::memcpy(block->GetData(), bytes.data(), bytes.size());
        CStream* stream = new CMemoryStream(block);
        // Drops this function's reference. The stream is read after this point, so it has to keep
        // the block alive with a reference of its own.
        block->Release();
        return stream;
    }
    // Copies the number as it lies in memory, so the bytes are little-endian where the host is.
    // The explicit length of 4 keeps the zero bytes that would otherwise end the string.
    static std::string Le32(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
};

TEST_F(GrxBufferRecords, VertexRecordsFillABufferWhosePositionsTransform)
{
    const float positions[2][3] = {{1, 2, 3}, {-1, 0, 5}};
    // A vertex record is the format code, the vertex size, the count and then the raw vertices,
    // here 2 * 12 bytes.
    CStream* stream = Stream(Le32(D3DFVF_XYZ) + Le32(12) + Le32(2) +
                             std::string(reinterpret_cast<const char*>(positions), sizeof(positions)));
    CGrxVertexBuffer* buffer = ReadVertexBuffer(&Device(), stream, 0, D3DPOOL_MANAGED);
    stream->Release();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetVertexCount(), 2u);
    TMatrix4 move;
    MatrixTranslation(move, 10, 20, 30);
    std::unique_ptr<float[]> moved = TransformPositions(buffer, move);
    EXPECT_FLOAT_EQ(moved[0], 11.0f);
    // Element 5 is the z of the second vertex: 5 + 30 = 35.
    EXPECT_FLOAT_EQ(moved[5], 35.0f);
    std::unique_ptr<float[]> flat = TransformPositionsXZ(buffer, move);
    // The flat form keeps two floats per vertex, x and z, so the second vertex starts at element
    // 2: -1 + 10 = 9.
    EXPECT_FLOAT_EQ(flat[2], 9.0f);
    EXPECT_FLOAT_EQ(flat[3], 35.0f);
    buffer->Release();
}

TEST_F(GrxBufferRecords, RecordsThatLieOrUseOtherSizesGiveNothing)
{
    // The record claims 1000 vertices of 12 bytes, 12,000 in all, but only 24 bytes follow.
    CStream* shortData = Stream(Le32(D3DFVF_XYZ) + Le32(12) + Le32(1000) + std::string(24, '\0'));
    EXPECT_EQ(ReadVertexBuffer(&Device(), shortData, 0, D3DPOOL_MANAGED), nullptr);
    shortData->Release();
    // 0x10000 * 0x10001 is 0x100010000, which 32 bits would shrink to 0x10000. The size has to be
    // refused, not wrapped.
    CStream* overflow = Stream(Le32(D3DFVF_XYZ) + Le32(0x10000) + Le32(0x10001));
    EXPECT_EQ(ReadVertexBuffer(&Device(), overflow, 0, D3DPOOL_MANAGED), nullptr);
    overflow->Release();

    // An index size of 3 bytes is neither 2 nor 4. The six data bytes are present, so the size is
    // the reason for the refusal, and the stream is left just before them.
    CStream* odd = Stream(Le32(3) + Le32(2) + std::string(6, '\0'));
    EXPECT_EQ(ReadIndexBuffer(&Device(), odd, 0, D3DPOOL_MANAGED), nullptr);
    EXPECT_EQ(odd->Tell(), 8u) << "both numbers read";
    odd->Release();

    // 70000 does not fit in 16 bits. It sits in the middle so that the index after it shows the
    // step: reading the buffer as 16-bit values would put 4464, its low half, into copy[2].
    const uint32_t indices[3] = {7, 70000, 2};
    CStream* wide =
        Stream(Le32(4) + Le32(3) + std::string(reinterpret_cast<const char*>(indices), sizeof(indices)));
    CGrxIndexBuffer* buffer = ReadIndexBuffer(&Device(), wide, 0, D3DPOOL_MANAGED);
    wide->Release();
    ASSERT_NE(buffer, nullptr);
    std::unique_ptr<uint16_t[]> copy = CopyIndices(buffer);
    EXPECT_EQ(copy[0], 7);
    EXPECT_EQ(copy[2], 2) << "each 32-bit index narrowed on its own";
    buffer->Release();
}

TEST_F(GrxBufferRecords, SurfacePixelsAreReadOnlyFromA8R8G8B8)
{
    CGrxSurface* argb = Device().CreateOffscreenSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    CGrxSurface* rgb565 = Device().CreateOffscreenSurface(4, 4, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM);
    ASSERT_NE(argb, nullptr);
    ASSERT_NE(rgb565, nullptr);
    D3DLOCKED_RECT locked;
    ASSERT_TRUE(argb->LockRect(nullptr, &locked, 0));
    // The pitch is in bytes and may exceed the visible width, so it is divided by 4 to step in
    // pixels. This writes column 3 of row 2.
    static_cast<uint32_t*>(locked.pBits)[2 * (locked.Pitch / 4) + 3] = 0x11223344u;
    argb->UnlockRect();
    EXPECT_EQ(ReadSurfacePixel(argb, 3, 2), 0x11223344u);
    // Column 4 is one past the last. Refused reads give 0, which is also the value of a
    // transparent black pixel, so a caller cannot tell the two apart.
    EXPECT_EQ(ReadSurfacePixel(argb, 4, 2), 0u);
    EXPECT_EQ(ReadSurfacePixel(rgb565, 0, 0), 0u);
    EXPECT_FALSE(IsDynamicSurface(argb));
    EXPECT_EQ(Device().CreateOffscreenSurface(0, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM), nullptr);
    argb->Release();
    rgb565->Release();
}
} // namespace

namespace
{
struct LayoutCase
{
    const char* name;
    uint32_t fvf;
    // Byte offsets within a vertex, with -1 for a component the format does not have.
    int32_t position, blendIndices, normal, diffuse, tex0, tex1;
};

class FvfLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

// The codes of the shader table and their declarations' offsets.
TEST_P(FvfLayouts, MatchTheDeclarationsOfTheShaderTable)
{
    const LayoutCase& c = GetParam();
    const SFvfLayout layout = FvfGetLayout(c.fvf);
    EXPECT_EQ(layout.iPosition, c.position);
    EXPECT_EQ(layout.iBlendIndices, c.blendIndices);
    EXPECT_EQ(layout.iNormal, c.normal);
    EXPECT_EQ(layout.iDiffuse, c.diffuse);
    EXPECT_EQ(layout.aiTexCoords[0], c.tex0);
    EXPECT_EQ(layout.aiTexCoords[1], c.tex1);
}

// Each offset is the sum of the components before it. 0x152 has position, normal, colour and one
// texture set, at 0, 12, 24 and 28; 0x112 lacks the colour, so its texture set moves up to 24.
// 0x200 has two texture sets and nothing else, so they start at 0 and 8.
INSTANTIATE_TEST_SUITE_P(ShaderTable, FvfLayouts,
                         ::testing::Values(LayoutCase{"Tween", 0x100, -1, -1, -1, -1, 0, -1},
                                           LayoutCase{"TweenLightmap", 0x200, -1, -1, -1, -1, 0, 8},
                                           LayoutCase{"WaterSurface", 0x152, 0, -1, 12, 24, 28, -1},
                                           LayoutCase{"OceanSurface", 0x112, 0, -1, 12, -1, 24, -1},
                                           LayoutCase{"Instancing", 0x8102, 0, 12, -1, -1, 16, -1}),
                         [](const ::testing::TestParamInfo<LayoutCase>& param)
                         { return std::string(param.param.name); });

TEST(GrxFormats, ConversionFromTheInstancingFormatSkipsItsBlendIndex)
{
    // The 9 fills the 4-byte blend index slot at offset 12. The target has no place for it, so the
    // conversion has to step over it and take the texture pair from offset 16.
    const float source[6] = {1, 2, 3, 9, 0.5f, 0.25f};
    float dest[5] = {};
    ASSERT_TRUE(ConvertVertices(source, 0x8102, dest, D3DFVF_XYZ | D3DFVF_TEX1, 1));
    const float expected[5] = {1, 2, 3, 0.5f, 0.25f};
    EXPECT_EQ(std::memcmp(dest, expected, sizeof(dest)), 0);
}
} // namespace
