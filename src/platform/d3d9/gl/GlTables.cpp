// Direct3D 9 values turned into OpenGL ones; each switch's default refuses the value.
#include "platform/d3d9/gl/GlTables.h"
#include "platform/d3d9/PixelFormat.h"

#include <epoxy/gl.h>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// Stores the value and returns true, so a case can be a single return statement. The refusing
// defaults do not call it, which leaves the caller's output as it was.
bool Set(uint32_t* pOut, uint32_t value)
{
    *pOut = value;
    return true;
}
} // namespace

bool GlCompareFunc(DWORD cmp, uint32_t* pGl)
{
    switch (cmp)
    {
    case D3DCMP_NEVER:
        return Set(pGl, GL_NEVER);
    case D3DCMP_LESS:
        return Set(pGl, GL_LESS);
    case D3DCMP_EQUAL:
        return Set(pGl, GL_EQUAL);
    case D3DCMP_LESSEQUAL:
        return Set(pGl, GL_LEQUAL);
    case D3DCMP_GREATER:
        return Set(pGl, GL_GREATER);
    case D3DCMP_NOTEQUAL:
        return Set(pGl, GL_NOTEQUAL);
    case D3DCMP_GREATEREQUAL:
        return Set(pGl, GL_GEQUAL);
    case D3DCMP_ALWAYS:
        return Set(pGl, GL_ALWAYS);
    default:
        return false;
    }
}

bool GlBlendFactor(DWORD blend, uint32_t* pGl)
{
    switch (blend)
    {
    case D3DBLEND_ZERO:
        return Set(pGl, GL_ZERO);
    case D3DBLEND_ONE:
        return Set(pGl, GL_ONE);
    case D3DBLEND_SRCCOLOR:
        return Set(pGl, GL_SRC_COLOR);
    case D3DBLEND_INVSRCCOLOR:
        return Set(pGl, GL_ONE_MINUS_SRC_COLOR);
    case D3DBLEND_SRCALPHA:
        return Set(pGl, GL_SRC_ALPHA);
    case D3DBLEND_INVSRCALPHA:
        return Set(pGl, GL_ONE_MINUS_SRC_ALPHA);
    case D3DBLEND_DESTALPHA:
        return Set(pGl, GL_DST_ALPHA);
    case D3DBLEND_INVDESTALPHA:
        return Set(pGl, GL_ONE_MINUS_DST_ALPHA);
    case D3DBLEND_DESTCOLOR:
        return Set(pGl, GL_DST_COLOR);
    case D3DBLEND_INVDESTCOLOR:
        return Set(pGl, GL_ONE_MINUS_DST_COLOR);
    case D3DBLEND_SRCALPHASAT:
        return Set(pGl, GL_SRC_ALPHA_SATURATE);
    // These two factors read OpenGL's constant blend colour, so the Direct3D blend factor takes
    // effect only once it is loaded with glBlendColor.
    case D3DBLEND_BLENDFACTOR:
        return Set(pGl, GL_CONSTANT_COLOR);
    case D3DBLEND_INVBLENDFACTOR:
        return Set(pGl, GL_ONE_MINUS_CONSTANT_COLOR);
    default:
        return false; // BOTHSRCALPHA and BOTHINVSRCALPHA set both factors; not used by the engine
    }
}

// Operand order agrees in both APIs: SUBTRACT is source minus destination and REVSUBTRACT is
// destination minus source, so no factors need swapping.
bool GlBlendEquation(DWORD op, uint32_t* pGl)
{
    switch (op)
    {
    case D3DBLENDOP_ADD:
        return Set(pGl, GL_FUNC_ADD);
    case D3DBLENDOP_SUBTRACT:
        return Set(pGl, GL_FUNC_SUBTRACT);
    case D3DBLENDOP_REVSUBTRACT:
        return Set(pGl, GL_FUNC_REVERSE_SUBTRACT);
    case D3DBLENDOP_MIN:
        return Set(pGl, GL_MIN);
    case D3DBLENDOP_MAX:
        return Set(pGl, GL_MAX);
    default:
        return false;
    }
}

bool GlStencilOp(DWORD op, uint32_t* pGl)
{
    switch (op)
    {
    case D3DSTENCILOP_KEEP:
        return Set(pGl, GL_KEEP);
    case D3DSTENCILOP_ZERO:
        return Set(pGl, GL_ZERO);
    case D3DSTENCILOP_REPLACE:
        return Set(pGl, GL_REPLACE);
    // The names cross over here. Direct3D's INCRSAT and DECRSAT stop at the limits, which is plain
    // GL_INCR and GL_DECR, while its plain INCR and DECR wrap around and need the _WRAP forms.
    // With 8 stencil bits, 255 incremented stays 255 under INCRSAT and becomes 0 under INCR.
    case D3DSTENCILOP_INCRSAT:
        return Set(pGl, GL_INCR);
    case D3DSTENCILOP_DECRSAT:
        return Set(pGl, GL_DECR);
    case D3DSTENCILOP_INVERT:
        return Set(pGl, GL_INVERT);
    case D3DSTENCILOP_INCR:
        return Set(pGl, GL_INCR_WRAP);
    case D3DSTENCILOP_DECR:
        return Set(pGl, GL_DECR_WRAP);
    default:
        return false;
    }
}

bool GlTextureAddress(DWORD address, uint32_t* pGl)
{
    switch (address)
    {
    case D3DTADDRESS_WRAP:
        return Set(pGl, GL_REPEAT);
    case D3DTADDRESS_MIRROR:
        return Set(pGl, GL_MIRRORED_REPEAT);
    case D3DTADDRESS_CLAMP:
        // GL_CLAMP would let linear filtering blend in the border colour at the edges; Direct3D's
        // clamp repeats the edge texel, as GL_CLAMP_TO_EDGE does.
        return Set(pGl, GL_CLAMP_TO_EDGE);
    case D3DTADDRESS_BORDER:
        return Set(pGl, GL_CLAMP_TO_BORDER);
    default:
        return false;
    }
}

// OpenGL keeps the minification and mip filters in one value, so the two Direct3D states are
// merged here and a change to either means calling this again. LINEAR with mip POINT, for example,
// gives GL_LINEAR_MIPMAP_NEAREST: linear within a level, nearest between levels.
bool GlMinFilter(DWORD minFilter, DWORD mipFilter, uint32_t* pGl)
{
    // Anisotropic filtering counts as linear; the degree of anisotropy is not part of this value
    // and has to be set separately.
    const bool bLinear = minFilter == D3DTEXF_LINEAR || minFilter == D3DTEXF_ANISOTROPIC;
    if (!bLinear && minFilter != D3DTEXF_POINT && minFilter != D3DTEXF_NONE)
        return false;
    switch (mipFilter)
    {
    // Without a mip filter the result is a non-mipmap mode, which samples only the base level and
    // does not require a complete mip chain.
    case D3DTEXF_NONE:
        return Set(pGl, bLinear ? GL_LINEAR : GL_NEAREST);
    case D3DTEXF_POINT:
        return Set(pGl, bLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        return Set(pGl, bLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR);
    default:
        return false;
    }
}

// Magnification never chooses between mip levels, so unlike GlMinFilter this needs no mip filter.
bool GlMagFilter(DWORD magFilter, uint32_t* pGl)
{
    switch (magFilter)
    {
    case D3DTEXF_NONE:
    case D3DTEXF_POINT:
        return Set(pGl, GL_NEAREST);
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        return Set(pGl, GL_LINEAR);
    default:
        return false;
    }
}

bool GlFogMode(DWORD fog, uint32_t* pGl)
{
    switch (fog)
    {
    case D3DFOG_EXP:
        return Set(pGl, GL_EXP);
    case D3DFOG_EXP2:
        return Set(pGl, GL_EXP2);
    case D3DFOG_LINEAR:
        return Set(pGl, GL_LINEAR);
    default:
        return false; // NONE is the caller's "fog off"
    }
}

bool GlFillMode(DWORD fill, uint32_t* pGl)
{
    switch (fill)
    {
    case D3DFILL_POINT:
        return Set(pGl, GL_POINT);
    case D3DFILL_WIREFRAME:
        return Set(pGl, GL_LINE);
    case D3DFILL_SOLID:
        return Set(pGl, GL_FILL);
    default:
        return false;
    }
}

bool GlShadeModel(DWORD shade, uint32_t* pGl)
{
    switch (shade)
    {
    case D3DSHADE_FLAT:
        return Set(pGl, GL_FLAT);
    case D3DSHADE_GOURAUD:
        return Set(pGl, GL_SMOOTH);
    default:
        return false;
    }
}

// Direct3D counts primitives where OpenGL's draw calls count vertices. Lists multiply, while
// strips and fans share vertices and add a fixed start: 10 triangles need 30 vertices as a list
// but 12 as a strip or fan. On an unknown type neither output is written.
bool GlPrimitive(D3DPRIMITIVETYPE type, UINT primitiveCount, uint32_t* pGl, uint32_t* pVertices)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        *pVertices = primitiveCount;
        return Set(pGl, GL_POINTS);
    case D3DPT_LINELIST:
        *pVertices = primitiveCount * 2;
        return Set(pGl, GL_LINES);
    case D3DPT_LINESTRIP:
        *pVertices = primitiveCount + 1;
        return Set(pGl, GL_LINE_STRIP);
    case D3DPT_TRIANGLELIST:
        *pVertices = primitiveCount * 3;
        return Set(pGl, GL_TRIANGLES);
    case D3DPT_TRIANGLESTRIP:
        *pVertices = primitiveCount + 2;
        return Set(pGl, GL_TRIANGLE_STRIP);
    case D3DPT_TRIANGLEFAN:
        *pVertices = primitiveCount + 2;
        return Set(pGl, GL_TRIANGLE_FAN);
    default:
        return false;
    }
}

// Fills in the internal format, the transfer format and type, and a flag that is true for the
// block-compressed formats. The transfer pair must match the bytes in memory exactly, since it
// decides how OpenGL reads the texels on upload.
bool GlTextureFormat(D3DFORMAT format, SGlFormat* pGl)
{
    // Signed components that sample as -1 to 1, u in the first byte.
    if (format == D3DFMT_Q8W8V8U8)
    {
        *pGl = {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, false};
        return true;
    }
    // Direct3D's ARGB words are stored little-endian, so BGRA with reversed packed types reads them as they
    // are.
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        *pGl = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
        return true;
    // The X formats use an internal format without alpha, so the unused bits are dropped and
    // sampling returns an alpha of 1.
    case D3DFMT_X8R8G8B8:
        *pGl = {GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false};
        return true;
    // Red is in the lowest byte of this word, so the bytes in memory already run R, G, B, A and
    // need no packed type.
    case D3DFMT_A8B8G8R8:
        *pGl = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        return true;
    case D3DFMT_X8B8G8R8:
        *pGl = {GL_RGB8, GL_RGBA, GL_UNSIGNED_BYTE, false};
        return true;
    case D3DFMT_R8G8B8:
        *pGl = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false};
        return true;
    // Red sits in the top five bits, which is the order the unreversed 5_6_5 type expects with
    // GL_RGB. The 1555 and 4444 formats below have blue lowest and alpha or padding on top, hence
    // GL_BGRA with the _REV types.
    case D3DFMT_R5G6B5:
        *pGl = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false};
        return true;
    case D3DFMT_X1R5G5B5:
        *pGl = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
        return true;
    case D3DFMT_A1R5G5B5:
        *pGl = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false};
        return true;
    case D3DFMT_X4R4G4B4:
        *pGl = {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
        return true;
    case D3DFMT_A4R4G4B4:
        *pGl = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false};
        return true;
    case D3DFMT_L8:
        *pGl = {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, false};
        return true;
    case D3DFMT_A8L8:
        *pGl = {GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, false};
        return true;
    case D3DFMT_A8:
        *pGl = {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, false};
        return true;
    // Compressed blocks are uploaded as they are, so there is no transfer format or type to give
    // and both stay 0. The RGBA variant of DXT1 keeps its one-bit transparency, which the RGB
    // variant would lose.
    case D3DFMT_DXT1:
        *pGl = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true};
        return true;
    case D3DFMT_DXT3:
        *pGl = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true};
        return true;
    case D3DFMT_DXT5:
        *pGl = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
        return true;
    default:
        return false;
    }
}

// Describes an operation as a combiner mode, an output scale, the Direct3D argument number for
// each combiner slot, the number of slots used, and the source of a fixed blend alpha, or 0. The
// arguments themselves are translated by GlCombineArgument.
bool GlCombineOp(DWORD op, bool bAlpha, SGlCombine* pGl)
{
    // Two-argument modes take ARG1 and ARG2 in order, which matters for SUBTRACT. The scale acts
    // on the mode's result, so ADDSIGNED2X is 2 (a1 + a2 - 0.5): 0.5 and 0.5 give 1.
    const auto Two = [pGl](uint32_t mode, float scale)
    {
        *pGl = {mode, scale, {1, 2, 0}, 2, 0};
        return true;
    };
    // GL_INTERPOLATE computes slot0 * slot2 + slot1 * (1 - slot2). The third slot holds
    // kGlFixedAlpha in place of an argument number, because the factor is the alpha of the given
    // source and not one of the stage's arguments.
    const auto Blend = [pGl](uint32_t source)
    {
        *pGl = {GL_INTERPOLATE, 1.0f, {1, 2, kGlFixedAlpha}, 3, source};
        return true;
    };
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        *pGl = {GL_REPLACE, 1.0f, {1, 0, 0}, 1, 0};
        return true;
    case D3DTOP_SELECTARG2:
        *pGl = {GL_REPLACE, 1.0f, {2, 0, 0}, 1, 0};
        return true;
    case D3DTOP_MODULATE:
        return Two(GL_MODULATE, 1.0f);
    case D3DTOP_MODULATE2X:
        return Two(GL_MODULATE, 2.0f);
    case D3DTOP_MODULATE4X:
        return Two(GL_MODULATE, 4.0f);
    case D3DTOP_ADD:
        return Two(GL_ADD, 1.0f);
    case D3DTOP_ADDSIGNED:
        return Two(GL_ADD_SIGNED, 1.0f);
    case D3DTOP_ADDSIGNED2X:
        return Two(GL_ADD_SIGNED, 2.0f);
    case D3DTOP_SUBTRACT:
        return Two(GL_SUBTRACT, 1.0f);
    case D3DTOP_BLENDDIFFUSEALPHA:
        return Blend(GL_PRIMARY_COLOR);
    case D3DTOP_BLENDTEXTUREALPHA:
        return Blend(GL_TEXTURE);
    case D3DTOP_BLENDFACTORALPHA:
        return Blend(GL_CONSTANT);
    case D3DTOP_BLENDCURRENTALPHA:
        return Blend(GL_PREVIOUS);
    case D3DTOP_DOTPRODUCT3:
        // GL_DOT3_RGBA writes alpha as well and makes OpenGL ignore the alpha combiner, so the
        // operation exists only on the colour side.
        if (bAlpha)
            return false;
        return Two(GL_DOT3_RGBA, 1.0f);
    // ARG0 is the blend factor in Direct3D but the factor is the last slot in OpenGL, hence the
    // order 1, 2, 0. With ARG0 at 0.25 the result is a quarter of ARG1 and three quarters of ARG2.
    case D3DTOP_LERP:
        *pGl = {GL_INTERPOLATE, 1.0f, {1, 2, 0}, 3, 0};
        return true;
    default:
        return false; // ADDSMOOTH, premultiplied and bump operations, MULTIPLYADD: no combiner form
    }
}

// Judges by the operation and its arguments alone; whether a texture is bound is for the caller to
// know.
bool GlStageReadsMissingTexture(DWORD op, DWORD arg0, DWORD arg1, DWORD arg2)
{
    const auto IsTexture = [](DWORD arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    // Tested first because a disabled stage may still have texture arguments set, and the
    // expression below would count them.
    if (op == D3DTOP_DISABLE)
        return false;
    // A select reads only its own argument; only the three-argument operations read argument 0.
    return (IsTexture(arg1) && op != D3DTOP_SELECTARG2) || (IsTexture(arg2) && op != D3DTOP_SELECTARG1) ||
           (IsTexture(arg0) && (op == D3DTOP_MULTIPLYADD || op == D3DTOP_LERP));
}

// Splits a Direct3D argument into a combiner source and an operand. The low bits select the source
// and the modifier flags choose the operand: a complemented texture gives GL_TEXTURE with
// GL_ONE_MINUS_SRC_COLOR for colour, or GL_ONE_MINUS_SRC_ALPHA for alpha.
bool GlCombineArgument(DWORD arg, bool bAlpha, bool bFirstStage, SGlCombineArg* pGl)
{
    uint32_t source = 0;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        source = GL_PRIMARY_COLOR;
        break;
    case D3DTA_CURRENT:
        // Before the first stage the current colour is the diffuse colour, so it is named directly
        // there.
        source = bFirstStage ? GL_PRIMARY_COLOR : GL_PREVIOUS;
        break;
    case D3DTA_TEXTURE:
        source = GL_TEXTURE;
        break;
    case D3DTA_TFACTOR:
        source = GL_CONSTANT;
        break;
    default:
        return false; // specular, temporary and per-stage constants have no combiner source
    }
    // Any other bit would be a modifier the operand cannot carry, so the argument is refused
    // instead of drawn without it.
    if ((arg & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) != 0)
        return false;
    const bool bComplement = (arg & D3DTA_COMPLEMENT) != 0;
    uint32_t operand = 0;
    // The alpha combiner accepts only alpha operands, so the replicate flag changes nothing there.
    // On the colour side it spreads the source's alpha over all three channels.
    if (bAlpha || (arg & D3DTA_ALPHAREPLICATE) != 0)
        operand = bComplement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
        operand = bComplement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    *pGl = {source, operand};
    return true;
}
} // namespace platform::d3d9

namespace platform::d3d9
{
namespace
{
// Gives the component count and component type for an attribute pointer. The size may be written
// only on the way to success, so callers should use the outputs only after a true result.
bool DeclType(uint32_t type, int32_t* pSize, uint32_t* pGl)
{
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1:
        *pSize = 1;
        return Set(pGl, GL_FLOAT);
    case D3DDECLTYPE_FLOAT2:
        *pSize = 2;
        return Set(pGl, GL_FLOAT);
    case D3DDECLTYPE_FLOAT3:
        *pSize = 3;
        return Set(pGl, GL_FLOAT);
    case D3DDECLTYPE_FLOAT4:
        *pSize = 4;
        return Set(pGl, GL_FLOAT);
    // GL_BGRA in place of a count tells OpenGL to read four bytes and swap blue and red, matching
    // the byte order of a D3DCOLOR. UBYTE4 has the same component type, so the size is what tells
    // the two apart.
    case D3DDECLTYPE_D3DCOLOR:
        *pSize = GL_BGRA;
        return Set(pGl, GL_UNSIGNED_BYTE);
    case D3DDECLTYPE_UBYTE4:
        *pSize = 4;
        return Set(pGl, GL_UNSIGNED_BYTE);
    case D3DDECLTYPE_SHORT2:
        *pSize = 2;
        return Set(pGl, GL_SHORT);
    case D3DDECLTYPE_SHORT4:
        *pSize = 4;
        return Set(pGl, GL_SHORT);
    default:
        return false;
    }
}

// The leading true marks the attribute as present, which GlDeclarationInput relies on when it
// checks for a position.
SGlAttribute Attribute(uint32_t stream, uint32_t offset, int32_t size, uint32_t type)
{
    return {true, stream, offset, size, type};
}
} // namespace

// Walks the FVF components in their fixed memory order with a running offset, so the order of the
// steps below must not change. XYZ with normal, diffuse and one two-float texture set puts them at
// 0, 12, 24 and 28, with a stride of 36. A format this cannot describe leaves *pInput untouched.
bool GlFvfInput(DWORD fvf, SGlVertexInput* pInput)
{
    SGlVertexInput input;
    uint32_t offset = 0;
    // The offset is where the position block ends. The blend formats start from 12 bytes of xyz
    // and add 4 for each weight, so XYZB3 gives 24; the weights are stepped over and get no
    // attribute.
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        offset = 12;
        break;
    case D3DFVF_XYZRHW:
        input.bPretransformed = true;
        offset = 16;
        break;
    case D3DFVF_XYZW:
        offset = 16;
        break;
    case D3DFVF_XYZB1:
        offset = 16;
        break;
    case D3DFVF_XYZB2:
        offset = 20;
        break;
    case D3DFVF_XYZB3:
        offset = 24;
        break;
    case D3DFVF_XYZB4:
        offset = 28;
        break;
    case D3DFVF_XYZB5:
        offset = 32;
        break;
    default:
        return false;
    }
    // Only XYZW passes its fourth float on. For XYZRHW the offset already steps over the
    // reciprocal w, and three components are read.
    input.position = Attribute(0, 0, (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZW ? 4 : 3, GL_FLOAT);
    if (fvf & D3DFVF_LASTBETA_D3DCOLOR)
        offset += 4; // the word the engine's instancing format adds after the blend weights
    if (fvf & D3DFVF_NORMAL)
    {
        input.normal = Attribute(0, offset, 3, GL_FLOAT);
        offset += 12;
    }
    // Point size gets no attribute here, but its four bytes must be counted or the colours and
    // texture coordinates after it would be read from the wrong place.
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE)
    {
        input.diffuse = Attribute(0, offset, GL_BGRA, GL_UNSIGNED_BYTE);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
    {
        input.specular = Attribute(0, offset, GL_BGRA, GL_UNSIGNED_BYTE);
        offset += 4;
    }
    const uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field is four bits wide and can hold more than the eight sets handled here, so
    // this also bounds the writes to aTexCoord.
    if (sets > 8)
        return false;
    for (uint32_t i = 0; i < sets; ++i)
    {
        // Two bits per set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static constexpr int32_t kSizes[4] = {2, 3, 4, 1};
        // Set 0 uses bits 16 and 17, and set 7 uses bits 30 and 31. Code 1 in a set's bits means
        // three floats, so the next set starts 12 bytes later.
        const int32_t size = kSizes[(fvf >> (16 + 2 * i)) & 3];
        input.aTexCoord[i] = Attribute(0, offset, size, GL_FLOAT);
        offset += 4 * static_cast<uint32_t>(size);
    }
    // All components share stream 0, so the final offset is also the size of one vertex.
    input.uStride = offset;
    *pInput = input;
    return true;
}

// Unlike an FVF, a declaration carries its own streams and offsets, so elements may come in any
// order and no stride is worked out here. If two elements name the same usage and index, the later
// one replaces the earlier. *pInput is written only on success.
bool GlDeclarationInput(const D3DVERTEXELEMENT9* pElements, uint32_t count, SGlVertexInput* pInput)
{
    SGlVertexInput input;
    // Stream 0xFF is Direct3D's end marker; count bounds the walk if the marker is absent.
    for (uint32_t i = 0; i < count && pElements[i].Stream != 0xFF; ++i)
    {
        const D3DVERTEXELEMENT9& element = pElements[i];
        SGlAttribute* pTarget = nullptr;
        switch (element.Usage)
        {
        case D3DDECLUSAGE_POSITIONT:
            input.bPretransformed = true;
            [[fallthrough]];
        case D3DDECLUSAGE_POSITION:
            // A second position is accepted only for untransformed vertices; POSITIONT with index
            // 1 has no target.
            pTarget = element.UsageIndex == 0                                             ? &input.position
                      : element.UsageIndex == 1 && element.Usage == D3DDECLUSAGE_POSITION ? &input.position1
                                                                                          : nullptr;
            break;
        case D3DDECLUSAGE_NORMAL:
            pTarget = element.UsageIndex == 0 ? &input.normal : nullptr;
            break;
        case D3DDECLUSAGE_COLOR:
            pTarget = element.UsageIndex == 0   ? &input.diffuse
                      : element.UsageIndex == 1 ? &input.specular
                                                : nullptr;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            pTarget = element.UsageIndex < 8 ? &input.aTexCoord[element.UsageIndex] : nullptr;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            pTarget = element.UsageIndex == 0 ? &input.blendWeight : nullptr;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            pTarget = element.UsageIndex == 0 ? &input.blendIndices : nullptr;
            break;
        case D3DDECLUSAGE_PSIZE:
            pTarget = element.UsageIndex == 0 ? &input.pointSize : nullptr;
            break;
        default:
            break;
        }
        // Unused elements are skipped before their stream and type are checked, so a tangent in an
        // unsupported type does not reject the whole declaration.
        if (pTarget == nullptr)
            continue;
        if (element.Stream >= kD3DMaxStreams)
            return false;
        int32_t size = 0;
        uint32_t type = 0;
        if (!DeclType(element.Type, &size, &type))
            return false;
        // The flag was set by the switch above for this same element, so a POSITIONT is already
        // covered here. An untransformed four-component position keeps its w.
        if (pTarget == &input.position && input.bPretransformed && size == 4)
            size = 3; // the reciprocal w is not a coordinate here
        *pTarget = Attribute(element.Stream, element.Offset, size, type);
    }
    // Position is the one element that must be present; the others may be missing.
    if (!input.position.bOn)
        return false;
    *pInput = input;
    return true;
}
} // namespace platform::d3d9
