// Direct3D 9 values turned into OpenGL ones: one function per family; false for a value OpenGL cannot show.
#pragma once

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9
{
/// How a texture format is stored in OpenGL.
struct SGlFormat
{
    uint32_t internalFormat;
    uint32_t format; ///< 0 for block-compressed formats
    uint32_t type;   ///< 0 for block-compressed formats
    bool bCompressed;
};

/// A texture stage's operation through the combiner of texture_env_combine: the mode, its scale, and for
/// each of the combiner's three sources which stage argument feeds it (0..2 for ARG0..ARG2), or kGlFixedAlpha
/// when the source is the alpha named by uFixedSource (the blend-by-alpha operations).
struct SGlCombine
{
    uint32_t mode;
    float scale;
    uint8_t aArg[3];
    uint32_t uArgCount;
    uint32_t uFixedSource; ///< GL source whose alpha blends, for kGlFixedAlpha; CURRENT stays "previous"
};
inline constexpr uint8_t kGlFixedAlpha = 0xFF;

/// A combiner source and operand for a stage argument (selector plus COMPLEMENT/ALPHAREPLICATE).
struct SGlCombineArg
{
    uint32_t source;
    uint32_t operand;
};

bool GlCompareFunc(DWORD cmp, uint32_t* pGl);
bool GlBlendFactor(DWORD blend, uint32_t* pGl);
bool GlBlendEquation(DWORD op, uint32_t* pGl);
bool GlStencilOp(DWORD op, uint32_t* pGl);
bool GlTextureAddress(DWORD address, uint32_t* pGl);
/// The minification filter of a min filter and a mip filter (mip NONE: no mip levels are used).
bool GlMinFilter(DWORD minFilter, DWORD mipFilter, uint32_t* pGl);
bool GlMagFilter(DWORD magFilter, uint32_t* pGl);
bool GlFogMode(DWORD fog, uint32_t* pGl);
bool GlFillMode(DWORD fill, uint32_t* pGl);
bool GlShadeModel(DWORD shade, uint32_t* pGl);
/// The GL primitive and the vertices or indices a count of primitives uses.
bool GlPrimitive(D3DPRIMITIVETYPE type, UINT primitiveCount, uint32_t* pGl, uint32_t* pVertices);
bool GlTextureFormat(D3DFORMAT format, SGlFormat* pGl);
/// For the colour (bAlpha false) or alpha combiner; DISABLE is handled by the caller.
bool GlCombineOp(DWORD op, bool bAlpha, SGlCombine* pGl);
/// bFirstStage: "current" is the diffuse colour there.
bool GlCombineArgument(DWORD arg, bool bAlpha, bool bFirstStage, SGlCombineArg* pGl);
/// True when an operation of a stage that has no texture reads that texture: Direct3D's fixed stages then
/// pass the current colour (or alpha) on unchanged, so an untextured lit model shows its material colour.
bool GlStageReadsMissingTexture(DWORD op, DWORD arg0, DWORD arg1, DWORD arg2);
} // namespace platform::d3d9

namespace platform::d3d9
{
/// One vertex attribute as OpenGL reads it from a stream.
struct SGlAttribute
{
    bool bOn = false;
    uint32_t stream = 0;
    uint32_t offset = 0;
    int32_t size = 0; ///< components, or GL_BGRA for Direct3D colours
    uint32_t type = 0;
};

/// What the fixed pipeline reads of each vertex; texture coordinate sets by index.
struct SGlVertexInput
{
    SGlAttribute position;
    SGlAttribute position1;       ///< the second position of a declaration (shaders blend key frames with it)
    bool bPretransformed = false; ///< screen coordinates (x, y, z, 1/w)
    SGlAttribute normal;
    SGlAttribute diffuse;
    SGlAttribute specular;
    SGlAttribute aTexCoord[8];
    /// Read by vertex shaders only: blend weight and indices (an instance number, say), point size.
    SGlAttribute blendWeight;
    SGlAttribute blendIndices;
    SGlAttribute pointSize;
    uint32_t uStride = 0; ///< of stream 0 for a vertex format; 0 for a declaration (streams give theirs)
};

/// The attributes of a flexible vertex format in stream 0; false for a format without a position.
bool GlFvfInput(DWORD fvf, SGlVertexInput* pInput);
/// The attributes of a declaration (closed by its end element); false for an element type GL cannot read
/// or a stream past the last one.
/// Elements neither the fixed pipeline nor the shaders' attributes take (tangents, binormals) are skipped.
bool GlDeclarationInput(const D3DVERTEXELEMENT9* pElements, uint32_t count, SGlVertexInput* pInput);
} // namespace platform::d3d9
