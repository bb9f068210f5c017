// The OpenGL backend's value tables: every Direct3D value the engine uses, and values they refuse.
#include "platform/d3d9/gl/GlTables.h"

#include "support/CaseNames.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <ostream>

#include "platform/Safeguards.h"

using namespace platform::d3d9;

namespace
{
using GlTableMap = bool (*)(DWORD value, uint32_t* pGl);

// GlMinFilter takes the minification filter and the mip filter together, while a table row carries
// one value. This adapter pins the mip filter to D3DTEXF_NONE, so the row's value is the
// minification filter and a refusal can be put down to it.
bool MinNoMip(DWORD v, uint32_t* p)
{
    return GlMinFilter(v, D3DTEXF_NONE, p);
}
// Here the row's value is the mip filter and minification stays linear. GL folds both filters into
// one enum, so with D3DTEXF_POINT the answer is GL_LINEAR_MIPMAP_NEAREST, where the first word
// comes from the fixed half and the last from the row.
bool LinearMinWithMip(DWORD v, uint32_t* p)
{
    return GlMinFilter(D3DTEXF_LINEAR, v, p);
}
// The same split with point minification. Together with the linear adapter it covers the four
// mipmapped GL filters, which would expose a table that swapped the two halves.
bool PointMinWithMip(DWORD v, uint32_t* p)
{
    return GlMinFilter(D3DTEXF_POINT, v, p);
}
/// The primitive and, above bit 16, the vertices five primitives use.
bool PrimitiveOfFive(DWORD v, uint32_t* p)
{
    // Starts at zero so that no stray bits are ORed into the result if a refused primitive leaves
    // the count unwritten.
    uint32_t vertices = 0;
    // The cast lets a row pass a number that names no primitive, such as 7. GlPrimitive has to
    // assign *p rather than leave it, because the next statement just ORs the count in and the
    // test hands over a pre-filled value. Five triangles in a list give 15 vertices, so the packed
    // result is GL_TRIANGLES | (15 << 16), or 0xF0004.
    const bool bOk = GlPrimitive(static_cast<D3DPRIMITIVETYPE>(v), 5, p, &vertices);
    *p |= vertices << 16;
    return bOk;
}
// Reduces the format description to its internal format, the one field these rows compare. A wrong
// value in another field of SGlFormat would pass unnoticed here.
bool InternalFormat(DWORD v, uint32_t* p)
{
    // Zeroed because internalFormat is copied out even when the format is refused; without it that
    // copy could read an indeterminate value.
    SGlFormat format{};
    const bool bOk = GlTextureFormat(static_cast<D3DFORMAT>(v), &format);
    *p = format.internalFormat;
    return bOk;
}
// Keeps just the combiner mode. That is why MODULATE, MODULATE2X and MODULATE4X expect the same
// GL_MODULATE, and both select operations the same GL_REPLACE: what separates them lies in the
// scale and the argument numbers, which the mode doesn't show.
bool ColourOpMode(DWORD v, uint32_t* p)
{
    SGlCombine combine{};
    const bool bOk = GlCombineOp(v, false, &combine);
    *p = combine.mode;
    return bOk;
}
// The flag passed as true asks for the alpha half of the stage. The two halves don't accept the
// same operations: DOTPRODUCT3 maps for colour and is refused for alpha.
bool AlphaOpMode(DWORD v, uint32_t* p)
{
    SGlCombine combine{};
    const bool bOk = GlCombineOp(v, true, &combine);
    *p = combine.mode;
    return bOk;
}
/// A colour argument of a later stage: the source, and its operand above bit 16 (as an offset from
/// GL_SRC_COLOR).
bool ColourArgument(DWORD v, uint32_t* p)
{
    // GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA are
    // consecutive values, so the packed offset runs from 0 to 3 and a plain argument adds nothing
    // to its source. The sources fit in the low 16 bits, so the two parts can't overlap.
    SGlCombineArg arg{};
    const bool bOk = GlCombineArgument(v, false, false, &arg);
    *p = arg.source | ((arg.operand - GL_SRC_COLOR) << 16);
    return bOk;
}
// The last flag says that the argument belongs to the first stage. No earlier stage has produced a
// result there, so D3DTA_CURRENT has to become the diffuse colour, GL_PRIMARY_COLOR, where a later
// stage gets GL_PREVIOUS.
bool FirstStageCurrent(DWORD v, uint32_t* p)
{
    SGlCombineArg arg{};
    const bool bOk = GlCombineArgument(v, false, true, &arg);
    *p = arg.source;
    return bOk;
}

// One row: the function to call, its input, and the answer. Rows are aggregates, so the field
// order below is the order in which the table further down has to list its values.
struct GlTableCase
{
    // Becomes part of the test's name through CaseName, so it has to be unique in the table and
    // use characters that gtest accepts in names.
    const char* name;
    // A plain function pointer, which holds both the backend's own tables and the adapters above.
    // A table whose signature differs needs an adapter before it can appear in a row.
    GlTableMap map;
    DWORD value;
    // False means the function must return false. The row's expected value is then ignored, and
    // the table writes 0 there.
    bool bMapped;
    // The bare GL enum for most tables; for primitives and colour arguments it also carries the
    // second part above bit 16.
    uint32_t expected;
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the same namespace
// as GlTableCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const GlTableCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

class GlTables : public ::testing::TestWithParam<GlTableCase>
{
};

// The return value is checked first and the mapped value second. What a function leaves in its
// output after a refusal is not part of the contract tested here.
TEST_P(GlTables, MapEachDirect3DValueOrRefuseIt)
{
    const GlTableCase& c = GetParam();
    // Filled with a value that no row expects. GL_ZERO is 0, so a zero start would let the
    // BlendZero and StencilZero rows pass even if the function returned true without writing its
    // result.
    uint32_t gl = 0xDEADBEEF;
    // An assertion rather than an expectation: after a wrong return value, comparing the output
    // would just add a second, misleading failure.
    ASSERT_EQ(c.map(c.value, &gl), c.bMapped);
    if (c.bMapped)
    {
        // Hexadecimal makes the value easy to look up in the GL headers and separates the packed
        // halves at a glance.
        EXPECT_EQ(gl, c.expected) << std::hex << gl;
    }
}

// Offset 1 from GL_SRC_COLOR. The three offsets have to be computed from the same base that
// ColourArgument subtracts.
constexpr uint32_t kOperandComplement = GL_ONE_MINUS_SRC_COLOR - GL_SRC_COLOR;
// Offset 2: the operand reads the source's alpha in place of its colour.
constexpr uint32_t kOperandAlpha = GL_SRC_ALPHA - GL_SRC_COLOR;
// Offset 3, for both modifiers at once. GL_CONSTANT is 0x8576, so the ArgComplementAlpha row
// expects 0x38576.
constexpr uint32_t kOperandComplementAlpha = GL_ONE_MINUS_SRC_ALPHA - GL_SRC_COLOR;

// Refused rows are of two kinds: numbers outside the known values, such as 0 for a comparison or 9
// for a stencil operation, and named Direct3D values the tables don't support, such as D3DFMT_P8
// or D3DTOP_BUMPENVMAP. A newly supported value needs its refusing row turned into a mapped one.
// The stencil rows deserve care: INCRSAT maps to GL_INCR, which clamps, while Direct3D's plain
// INCR maps to GL_INCR_WRAP.
INSTANTIATE_TEST_SUITE_P(
    Values, GlTables,
    ::testing::Values(
        GlTableCase{"CmpNever", GlCompareFunc, D3DCMP_NEVER, true, GL_NEVER},
        GlTableCase{"CmpLess", GlCompareFunc, D3DCMP_LESS, true, GL_LESS},
        GlTableCase{"CmpEqual", GlCompareFunc, D3DCMP_EQUAL, true, GL_EQUAL},
        GlTableCase{"CmpLessEqual", GlCompareFunc, D3DCMP_LESSEQUAL, true, GL_LEQUAL},
        GlTableCase{"CmpGreater", GlCompareFunc, D3DCMP_GREATER, true, GL_GREATER},
        GlTableCase{"CmpNotEqual", GlCompareFunc, D3DCMP_NOTEQUAL, true, GL_NOTEQUAL},
        GlTableCase{"CmpGreaterEqual", GlCompareFunc, D3DCMP_GREATEREQUAL, true, GL_GEQUAL},
        GlTableCase{"CmpAlways", GlCompareFunc, D3DCMP_ALWAYS, true, GL_ALWAYS},
        GlTableCase{"CmpZeroRefused", GlCompareFunc, 0, false, 0},
        GlTableCase{"BlendZero", GlBlendFactor, D3DBLEND_ZERO, true, GL_ZERO},
        GlTableCase{"BlendOne", GlBlendFactor, D3DBLEND_ONE, true, GL_ONE},
        GlTableCase{"BlendSrcColor", GlBlendFactor, D3DBLEND_SRCCOLOR, true, GL_SRC_COLOR},
        GlTableCase{"BlendInvSrcColor", GlBlendFactor, D3DBLEND_INVSRCCOLOR, true, GL_ONE_MINUS_SRC_COLOR},
        GlTableCase{"BlendSrcAlpha", GlBlendFactor, D3DBLEND_SRCALPHA, true, GL_SRC_ALPHA},
        GlTableCase{"BlendInvSrcAlpha", GlBlendFactor, D3DBLEND_INVSRCALPHA, true, GL_ONE_MINUS_SRC_ALPHA},
        GlTableCase{"BlendDestAlpha", GlBlendFactor, D3DBLEND_DESTALPHA, true, GL_DST_ALPHA},
        GlTableCase{"BlendInvDestAlpha", GlBlendFactor, D3DBLEND_INVDESTALPHA, true, GL_ONE_MINUS_DST_ALPHA},
        GlTableCase{"BlendDestColor", GlBlendFactor, D3DBLEND_DESTCOLOR, true, GL_DST_COLOR},
        GlTableCase{"BlendInvDestColor", GlBlendFactor, D3DBLEND_INVDESTCOLOR, true, GL_ONE_MINUS_DST_COLOR},
        GlTableCase{"BlendSrcAlphaSat", GlBlendFactor, D3DBLEND_SRCALPHASAT, true, GL_SRC_ALPHA_SATURATE},
        GlTableCase{"BlendFactor", GlBlendFactor, D3DBLEND_BLENDFACTOR, true, GL_CONSTANT_COLOR},
        GlTableCase{"BlendInvFactor", GlBlendFactor, D3DBLEND_INVBLENDFACTOR, true,
                    GL_ONE_MINUS_CONSTANT_COLOR},
        GlTableCase{"BlendBothSrcAlphaRefused", GlBlendFactor, D3DBLEND_BOTHSRCALPHA, false, 0},
        GlTableCase{"BlendOpAdd", GlBlendEquation, D3DBLENDOP_ADD, true, GL_FUNC_ADD},
        GlTableCase{"BlendOpSubtract", GlBlendEquation, D3DBLENDOP_SUBTRACT, true, GL_FUNC_SUBTRACT},
        GlTableCase{"BlendOpRevSubtract", GlBlendEquation, D3DBLENDOP_REVSUBTRACT, true,
                    GL_FUNC_REVERSE_SUBTRACT},
        GlTableCase{"BlendOpMin", GlBlendEquation, D3DBLENDOP_MIN, true, GL_MIN},
        GlTableCase{"BlendOpMax", GlBlendEquation, D3DBLENDOP_MAX, true, GL_MAX},
        GlTableCase{"BlendOpSixRefused", GlBlendEquation, 6, false, 0},
        GlTableCase{"StencilKeep", GlStencilOp, D3DSTENCILOP_KEEP, true, GL_KEEP},
        GlTableCase{"StencilZero", GlStencilOp, D3DSTENCILOP_ZERO, true, GL_ZERO},
        GlTableCase{"StencilReplace", GlStencilOp, D3DSTENCILOP_REPLACE, true, GL_REPLACE},
        GlTableCase{"StencilIncrSat", GlStencilOp, D3DSTENCILOP_INCRSAT, true, GL_INCR},
        GlTableCase{"StencilDecrSat", GlStencilOp, D3DSTENCILOP_DECRSAT, true, GL_DECR},
        GlTableCase{"StencilInvert", GlStencilOp, D3DSTENCILOP_INVERT, true, GL_INVERT},
        GlTableCase{"StencilIncrWraps", GlStencilOp, D3DSTENCILOP_INCR, true, GL_INCR_WRAP},
        GlTableCase{"StencilDecrWraps", GlStencilOp, D3DSTENCILOP_DECR, true, GL_DECR_WRAP},
        GlTableCase{"StencilNineRefused", GlStencilOp, 9, false, 0},
        GlTableCase{"AddressWrap", GlTextureAddress, D3DTADDRESS_WRAP, true, GL_REPEAT},
        GlTableCase{"AddressMirror", GlTextureAddress, D3DTADDRESS_MIRROR, true, GL_MIRRORED_REPEAT},
        GlTableCase{"AddressClamp", GlTextureAddress, D3DTADDRESS_CLAMP, true, GL_CLAMP_TO_EDGE},
        GlTableCase{"AddressBorder", GlTextureAddress, D3DTADDRESS_BORDER, true, GL_CLAMP_TO_BORDER},
        GlTableCase{"AddressMirrorOnceRefused", GlTextureAddress, 5, false, 0},
        GlTableCase{"MinPointNoMip", MinNoMip, D3DTEXF_POINT, true, GL_NEAREST},
        GlTableCase{"MinLinearNoMip", MinNoMip, D3DTEXF_LINEAR, true, GL_LINEAR},
        GlTableCase{"MinAnisotropicNoMip", MinNoMip, D3DTEXF_ANISOTROPIC, true, GL_LINEAR},
        GlTableCase{"MinFourRefused", MinNoMip, 4, false, 0},
        GlTableCase{"LinearMipPoint", LinearMinWithMip, D3DTEXF_POINT, true, GL_LINEAR_MIPMAP_NEAREST},
        GlTableCase{"LinearMipLinear", LinearMinWithMip, D3DTEXF_LINEAR, true, GL_LINEAR_MIPMAP_LINEAR},
        GlTableCase{"PointMipPoint", PointMinWithMip, D3DTEXF_POINT, true, GL_NEAREST_MIPMAP_NEAREST},
        GlTableCase{"PointMipLinear", PointMinWithMip, D3DTEXF_LINEAR, true, GL_NEAREST_MIPMAP_LINEAR},
        GlTableCase{"MipFourRefused", PointMinWithMip, 4, false, 0},
        GlTableCase{"MagPoint", GlMagFilter, D3DTEXF_POINT, true, GL_NEAREST},
        GlTableCase{"MagLinear", GlMagFilter, D3DTEXF_LINEAR, true, GL_LINEAR},
        GlTableCase{"MagAnisotropic", GlMagFilter, D3DTEXF_ANISOTROPIC, true, GL_LINEAR},
        GlTableCase{"MagFourRefused", GlMagFilter, 4, false, 0},
        GlTableCase{"FogExp", GlFogMode, D3DFOG_EXP, true, GL_EXP},
        GlTableCase{"FogExp2", GlFogMode, D3DFOG_EXP2, true, GL_EXP2},
        GlTableCase{"FogLinear", GlFogMode, D3DFOG_LINEAR, true, GL_LINEAR},
        GlTableCase{"FogNoneIsNoMode", GlFogMode, D3DFOG_NONE, false, 0},
        GlTableCase{"FillPoint", GlFillMode, D3DFILL_POINT, true, GL_POINT},
        GlTableCase{"FillWireframe", GlFillMode, D3DFILL_WIREFRAME, true, GL_LINE},
        GlTableCase{"FillSolid", GlFillMode, D3DFILL_SOLID, true, GL_FILL},
        GlTableCase{"FillZeroRefused", GlFillMode, 0, false, 0},
        GlTableCase{"ShadeFlat", GlShadeModel, D3DSHADE_FLAT, true, GL_FLAT},
        GlTableCase{"ShadeGouraud", GlShadeModel, D3DSHADE_GOURAUD, true, GL_SMOOTH},
        GlTableCase{"ShadePhongRefused", GlShadeModel, 3, false, 0},
        GlTableCase{"PointList", PrimitiveOfFive, D3DPT_POINTLIST, true, GL_POINTS | (5u << 16)},
        GlTableCase{"LineList", PrimitiveOfFive, D3DPT_LINELIST, true, GL_LINES | (10u << 16)},
        GlTableCase{"LineStrip", PrimitiveOfFive, D3DPT_LINESTRIP, true, GL_LINE_STRIP | (6u << 16)},
        GlTableCase{"TriangleList", PrimitiveOfFive, D3DPT_TRIANGLELIST, true, GL_TRIANGLES | (15u << 16)},
        GlTableCase{"TriangleStrip", PrimitiveOfFive, D3DPT_TRIANGLESTRIP, true,
                    GL_TRIANGLE_STRIP | (7u << 16)},
        GlTableCase{"TriangleFan", PrimitiveOfFive, D3DPT_TRIANGLEFAN, true, GL_TRIANGLE_FAN | (7u << 16)},
        GlTableCase{"PrimitiveSevenRefused", PrimitiveOfFive, 7, false, 0},
        GlTableCase{"FormatA8R8G8B8", InternalFormat, D3DFMT_A8R8G8B8, true, GL_RGBA8},
        GlTableCase{"FormatX8R8G8B8", InternalFormat, D3DFMT_X8R8G8B8, true, GL_RGB8},
        GlTableCase{"FormatA8B8G8R8", InternalFormat, D3DFMT_A8B8G8R8, true, GL_RGBA8},
        GlTableCase{"FormatX8B8G8R8", InternalFormat, D3DFMT_X8B8G8R8, true, GL_RGB8},
        GlTableCase{"FormatR8G8B8", InternalFormat, D3DFMT_R8G8B8, true, GL_RGB8},
        GlTableCase{"FormatR5G6B5", InternalFormat, D3DFMT_R5G6B5, true, GL_RGB5},
        GlTableCase{"FormatX1R5G5B5", InternalFormat, D3DFMT_X1R5G5B5, true, GL_RGB5},
        GlTableCase{"FormatA1R5G5B5", InternalFormat, D3DFMT_A1R5G5B5, true, GL_RGB5_A1},
        GlTableCase{"FormatX4R4G4B4", InternalFormat, D3DFMT_X4R4G4B4, true, GL_RGB4},
        GlTableCase{"FormatA4R4G4B4", InternalFormat, D3DFMT_A4R4G4B4, true, GL_RGBA4},
        GlTableCase{"FormatL8", InternalFormat, D3DFMT_L8, true, GL_LUMINANCE8},
        GlTableCase{"FormatA8L8", InternalFormat, D3DFMT_A8L8, true, GL_LUMINANCE8_ALPHA8},
        GlTableCase{"FormatA8", InternalFormat, D3DFMT_A8, true, GL_ALPHA8},
        GlTableCase{"FormatDxt1", InternalFormat, D3DFMT_DXT1, true, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
        GlTableCase{"FormatDxt3", InternalFormat, D3DFMT_DXT3, true, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
        GlTableCase{"FormatDxt5", InternalFormat, D3DFMT_DXT5, true, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        GlTableCase{"FormatP8Refused", InternalFormat, D3DFMT_P8, false, 0},
        GlTableCase{"FormatDxt2Refused", InternalFormat, D3DFMT_DXT2, false, 0},
        GlTableCase{"OpSelectArg1", ColourOpMode, D3DTOP_SELECTARG1, true, GL_REPLACE},
        GlTableCase{"OpSelectArg2", ColourOpMode, D3DTOP_SELECTARG2, true, GL_REPLACE},
        GlTableCase{"OpModulate", ColourOpMode, D3DTOP_MODULATE, true, GL_MODULATE},
        GlTableCase{"OpModulate2x", ColourOpMode, D3DTOP_MODULATE2X, true, GL_MODULATE},
        GlTableCase{"OpModulate4x", ColourOpMode, D3DTOP_MODULATE4X, true, GL_MODULATE},
        GlTableCase{"OpAdd", ColourOpMode, D3DTOP_ADD, true, GL_ADD},
        GlTableCase{"OpAddSigned", ColourOpMode, D3DTOP_ADDSIGNED, true, GL_ADD_SIGNED},
        GlTableCase{"OpAddSigned2x", ColourOpMode, D3DTOP_ADDSIGNED2X, true, GL_ADD_SIGNED},
        GlTableCase{"OpSubtract", ColourOpMode, D3DTOP_SUBTRACT, true, GL_SUBTRACT},
        GlTableCase{"OpBlendDiffuseAlpha", ColourOpMode, D3DTOP_BLENDDIFFUSEALPHA, true, GL_INTERPOLATE},
        GlTableCase{"OpBlendTextureAlpha", ColourOpMode, D3DTOP_BLENDTEXTUREALPHA, true, GL_INTERPOLATE},
        GlTableCase{"OpBlendFactorAlpha", ColourOpMode, D3DTOP_BLENDFACTORALPHA, true, GL_INTERPOLATE},
        GlTableCase{"OpBlendCurrentAlpha", ColourOpMode, D3DTOP_BLENDCURRENTALPHA, true, GL_INTERPOLATE},
        GlTableCase{"OpDotProduct3", ColourOpMode, D3DTOP_DOTPRODUCT3, true, GL_DOT3_RGBA},
        GlTableCase{"OpLerp", ColourOpMode, D3DTOP_LERP, true, GL_INTERPOLATE},
        GlTableCase{"OpAddSmoothRefused", ColourOpMode, D3DTOP_ADDSMOOTH, false, 0},
        GlTableCase{"OpMultiplyAddRefused", ColourOpMode, D3DTOP_MULTIPLYADD, false, 0},
        GlTableCase{"OpBumpEnvMapRefused", ColourOpMode, D3DTOP_BUMPENVMAP, false, 0},
        GlTableCase{"AlphaOpModulate", AlphaOpMode, D3DTOP_MODULATE, true, GL_MODULATE},
        GlTableCase{"AlphaOpDotProductRefused", AlphaOpMode, D3DTOP_DOTPRODUCT3, false, 0},
        GlTableCase{"ArgDiffuse", ColourArgument, D3DTA_DIFFUSE, true, GL_PRIMARY_COLOR},
        GlTableCase{"ArgCurrent", ColourArgument, D3DTA_CURRENT, true, GL_PREVIOUS},
        GlTableCase{"ArgTexture", ColourArgument, D3DTA_TEXTURE, true, GL_TEXTURE},
        GlTableCase{"ArgTextureFactor", ColourArgument, D3DTA_TFACTOR, true, GL_CONSTANT},
        GlTableCase{"ArgComplement", ColourArgument, D3DTA_TEXTURE | D3DTA_COMPLEMENT, true,
                    GL_TEXTURE | (kOperandComplement << 16)},
        GlTableCase{"ArgAlphaReplicate", ColourArgument, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE, true,
                    GL_PRIMARY_COLOR | (kOperandAlpha << 16)},
        GlTableCase{"ArgComplementAlpha", ColourArgument,
                    D3DTA_TFACTOR | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE, true,
                    GL_CONSTANT | (kOperandComplementAlpha << 16)},
        GlTableCase{"ArgSpecularRefused", ColourArgument, D3DTA_SPECULAR, false, 0},
        GlTableCase{"ArgTempRefused", ColourArgument, D3DTA_TEMP, false, 0},
        GlTableCase{"FirstStageCurrentIsDiffuse", FirstStageCurrent, D3DTA_CURRENT, true, GL_PRIMARY_COLOR}),
    CaseName<GlTableCase>);

// Covers what ColourOpMode discards: which arguments feed the combiner, where a fixed alpha comes
// from, and the scale.
TEST(GlCombiner, BlendOperationsTakeTheirAlphaFromTheNamedSource)
{
    // One struct serves all three calls, so GlCombineOp has to overwrite the fields read below and
    // not rely on a fresh one.
    SGlCombine combine{};
    ASSERT_TRUE(GlCombineOp(D3DTOP_BLENDTEXTUREALPHA, false, &combine));
    // Entries of aArg are Direct3D argument numbers in GL order. GL_INTERPOLATE computes a0*a2 +
    // a1*(1-a2), and the Direct3D blend is ARG1*alpha + ARG2*(1-alpha), so the first two slots
    // take arguments 1 and 2.
    EXPECT_EQ(combine.aArg[0], 1);
    EXPECT_EQ(combine.aArg[1], 2);
    // A marker instead of an argument number: the weight comes from uFixedSource, here the
    // texture, and no argument of the stage supplies it.
    EXPECT_EQ(combine.aArg[2], kGlFixedAlpha);
    EXPECT_EQ(combine.uFixedSource, static_cast<uint32_t>(GL_TEXTURE));
    ASSERT_TRUE(GlCombineOp(D3DTOP_LERP, false, &combine));
    // Direct3D's LERP weights ARG1 by ARG0, while GL takes the weight from its last slot. Argument
    // 0 therefore moves to index 2; keeping the Direct3D order would blend with the wrong weight.
    EXPECT_EQ(combine.aArg[2], 0) << "LERP's selector is ARG0";
    ASSERT_TRUE(GlCombineOp(D3DTOP_MODULATE4X, false, &combine));
    // The factor of four travels beside the mode, which stays GL_MODULATE. It is exact in a float,
    // so a plain comparison will do.
    EXPECT_EQ(combine.scale, 4.0f);
}

// One vertex format with the layout expected from it. Offsets and stride are in bytes.
struct GlFvfCase
{
    const char* name;
    DWORD fvf;
    uint32_t stride;
    int32_t normal;   ///< offset, -1 when absent
    int32_t diffuse;  ///< offset, -1 when absent
    int32_t texture1; ///< offset of the second coordinate set, -1 when absent
    // Number of components in the second set. It is compared when texture1 is not -1; rows without
    // a second set write 0.
    int32_t texture1Size;
};

void PrintTo(const GlFvfCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

class GlFvfLayouts : public ::testing::TestWithParam<GlFvfCase>
{
};

// Folds the on flag and the offset into one number, so a single comparison catches both a missing
// attribute and a misplaced one. An attribute present at offset 0 stays distinct from an absent
// one, which gives -1.
int32_t OffsetOrAbsent(const SGlAttribute& attribute)
{
    return attribute.bOn ? static_cast<int32_t>(attribute.offset) : -1;
}

// An FVF code has a fixed component order: position with blend weights, normal, point size,
// diffuse, specular, then texture coordinates. Each offset is the sum of the sizes before it, so
// one wrong size shifts everything after it and the stride too.
TEST_P(GlFvfLayouts, PlaceEachComponentAfterThePreviousOne)
{
    const GlFvfCase& c = GetParam();
    SGlVertexInput input;
    // Attributes the format lacks have to come back with bOn false, because the checks below read
    // normal, diffuse and the second set for every row.
    ASSERT_TRUE(GlFvfInput(c.fvf, &input));
    EXPECT_EQ(input.uStride, c.stride);
    EXPECT_EQ(OffsetOrAbsent(input.normal), c.normal);
    EXPECT_EQ(OffsetOrAbsent(input.diffuse), c.diffuse);
    EXPECT_EQ(OffsetOrAbsent(input.aTexCoord[1]), c.texture1);
    // An absent set has no meaningful size, so the comparison is left out for it.
    if (c.texture1 >= 0)
    {
        EXPECT_EQ(input.aTexCoord[1].size, c.texture1Size);
    }
}

// ScreenColourTexture adds up as 16 bytes of position, 4 of colour and 8 of coordinates: colour at
// 16, stride 28. In ThreeComponentSecondSet, bits 18 and 19 hold the size code of set 1, and code
// 1 means three floats: 12 + 4 + 4 + 8 puts that set at 28, and its 12 bytes make 40.
// BlendWeightsAndPointSize has 12 bytes of position, 8 of weights and 4 of point size before the
// colour at 24.
INSTANTIATE_TEST_SUITE_P(
    Formats, GlFvfLayouts,
    ::testing::Values(GlFvfCase{"ScreenColourTexture", D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, 28, -1,
                                16, -1, 0},
                      GlFvfCase{"ModelTwoSets", D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2, 40, 12, -1, 32, 2},
                      GlFvfCase{"ThreeComponentSecondSet",
                                D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2 | (1u << 18), 40,
                                -1, 12, 28, 3},
                      GlFvfCase{"BlendWeightsAndPointSize", D3DFVF_XYZB2 | D3DFVF_PSIZE | D3DFVF_DIFFUSE, 28,
                                -1, 24, -1, 0},
                      GlFvfCase{"InstancingWord", D3DFVF_XYZB1 | D3DFVF_LASTBETA_D3DCOLOR | D3DFVF_TEX1, 28,
                                -1, -1, -1, 0}),
    CaseName<GlFvfCase>);

// Each input breaks one rule and is otherwise acceptable, so a refusal can be traced to that rule.
TEST(GlVertexInput, RefusesFormatsWithoutPositionAndUnreadableDeclarations)
{
    SGlVertexInput input;
    EXPECT_FALSE(GlFvfInput(D3DFVF_DIFFUSE, &input));
    // The usage is a plain position, so the element type alone causes the refusal.
    const D3DVERTEXELEMENT9 aBad[] = {{0, 0, 16, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    // The count passed in includes the D3DDECL_END marker: one real element makes 2.
    EXPECT_FALSE(GlDeclarationInput(aBad, 2, &input));
    // The type is readable and the stream valid; what is lacking is an element with the position
    // usage.
    const D3DVERTEXELEMENT9 aNoPosition[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                             D3DDECL_END()};
    EXPECT_FALSE(GlDeclarationInput(aNoPosition, 2, &input));
    // Streams are numbered from 0, so kD3DMaxStreams is the first number out of range. The valid
    // position in front shows that one bad element is enough to refuse the whole declaration.
    const D3DVERTEXELEMENT9 aFarStream[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {kD3DMaxStreams, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END()};
    EXPECT_FALSE(GlDeclarationInput(aFarStream, 3, &input));
}

// An element with an ignored usage must be passed over without failing the declaration and without
// disturbing the elements after it.
TEST(GlVertexInput, DeclarationsReadStreamsAndSkipWhatTheFixedPipelineIgnores)
{
    const D3DVERTEXELEMENT9 aElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                           {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                           {1, 4, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 3},
                                           D3DDECL_END()};
    SGlVertexInput input;
    ASSERT_TRUE(GlDeclarationInput(aElements, 5, &input));
    // The skipped tangent has the same type as a normal and sits where one often does; it must not
    // be taken for one.
    EXPECT_FALSE(input.normal.bOn);
    EXPECT_EQ(input.diffuse.stream, 1u);
    // GL accepts GL_BGRA in place of a component count for four normalised bytes. A D3DCOLOR lies
    // in memory as blue, green, red, alpha, so a count of 4 would swap red and blue.
    EXPECT_EQ(input.diffuse.size, GL_BGRA);
    // The usage index picks the array slot, so index 3 fills aTexCoord[3] although sets 0 to 2 are
    // absent. The offset comes from the element, here just past the 4-byte colour.
    EXPECT_EQ(input.aTexCoord[3].offset, 4u);
    EXPECT_EQ(input.aTexCoord[3].stream, 1u);
    // A declaration holds no stride; in Direct3D it is given when the stream is bound. GlFvfInput,
    // by contrast, works it out from the format.
    EXPECT_EQ(input.uStride, 0u);
}

TEST(GlVertexInput, DeclarationsKeepWhatOnlyShadersRead)
{
    // The tween shaders' second key frame and the instancing shader's instance number.
    const D3DVERTEXELEMENT9 aElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {2, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 1},
                                           {1, 8, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                                           {1, 12, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_PSIZE, 0},
                                           D3DDECL_END()};
    SGlVertexInput input;
    // The streams appear in the order 0, 2, 1, so the elements need not be sorted by stream to be
    // accepted.
    ASSERT_TRUE(GlDeclarationInput(aElements, 5, &input));
    EXPECT_EQ(input.position.stream, 0u);
    // Usage index 1 goes to its own field. If the index were ignored, the second position would
    // overwrite the first and the stream above would read 2.
    EXPECT_EQ(input.position1.stream, 2u);
    EXPECT_EQ(input.position1.size, 3);
    EXPECT_EQ(input.blendIndices.offset, 8u);
    EXPECT_EQ(input.blendIndices.size, 4) << "UBYTE4 stays four unnormalised bytes";
    EXPECT_EQ(input.pointSize.size, 1);
    // Indices can stand without weights; reading one must not switch the other on.
    EXPECT_FALSE(input.blendWeight.bOn);
}
} // namespace

// A stage without a texture: which operations read it (and so pass the current value on instead).
TEST(GlStageWithoutTexture, OnlyOperationsThatReadTheTextureAreReplaced)
{
    // The arguments are listed as 0, 1, 2, the order in which GlStageReadsMissingTexture takes
    // them.
    struct SCase
    {
        DWORD op, arg0, arg1, arg2;
        bool bReads;
    };
    const DWORD kTex = D3DTA_TEXTURE, kDif = D3DTA_DIFFUSE, kCur = D3DTA_CURRENT, kFac = D3DTA_TFACTOR;
    // The rows pair the same texture argument with different operations. MODULATE doesn't use
    // argument 0, so a texture there doesn't count, while LERP does read it. In the ADD row the
    // argument is 0x12, D3DTA_TEXTURE with the complement bit, so modifier bits have to be masked
    // off before comparing. A disabled stage reads nothing, whatever its arguments say.
    const SCase cases[] = {
        {D3DTOP_SELECTARG1, kCur, kTex, kFac, true},
        {D3DTOP_SELECTARG1, kTex, kDif, kTex, false}, // argument 2 and 0 are not read by a select
        {D3DTOP_SELECTARG2, kCur, kTex, kDif, false},
        {D3DTOP_SELECTARG2, kCur, kDif, kTex, true},
        {D3DTOP_MODULATE, kCur, kTex, kDif, true},
        {D3DTOP_MODULATE, kCur, kCur, kFac, false},
        {D3DTOP_MODULATE, kTex, kCur, kFac, false},
        {D3DTOP_LERP, kTex, kCur, kFac, true},
        {D3DTOP_ADD, kCur, kFac, kTex | D3DTA_COMPLEMENT, true},
        {D3DTOP_DISABLE, kCur, kTex, kTex, false},
    };
    // An expectation keeps the loop going after a failure, and the printed numbers identify the
    // row, since these cases have no names.
    for (const SCase& c : cases)
        EXPECT_EQ(GlStageReadsMissingTexture(c.op, c.arg0, c.arg1, c.arg2), c.bReads)
            << "op " << c.op << " args " << c.arg0 << ", " << c.arg1 << ", " << c.arg2;
}
