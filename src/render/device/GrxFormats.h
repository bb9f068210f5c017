// Pixel-format facts, flexible vertex formats and their conversion, buffer records of binary files, and the
// ARGB colour helpers.
#pragma once

#include "core/math/Matrix4.h"
#include "platform/d3d9/D3D9Types.h"

#include <cstdint>
#include <memory>

class CStream;
class CGrxVertexBuffer;
class CGrxIndexBuffer;
class CGrxSurface;
class IGrxDevice;

uint32_t FormatBitsPerPixel(uint32_t uFormat);
bool FormatHasAlpha(uint32_t uFormat);
uint32_t FormatColourBits(uint32_t uFormat);
uint32_t FormatAlphaBits(uint32_t uFormat);
uint32_t FormatDepthBits(uint32_t uFormat);
uint32_t FormatStencilBits(uint32_t uFormat);

struct SFvfInfo
{
    bool bPosition = false;
    bool bW = false;
    uint32_t uBlendWeights = 0;
    uint32_t uTexSets = 0;
};

SFvfInfo FvfDecode(uint32_t uFvf);
uint32_t FvfGetVertexSize(uint32_t uFvf);

/// Byte offsets of a format's components in one vertex; -1 for a component it lacks. The word that bit 0x8000
/// adds (the blend indices of the instancing format) follows the position and its weights.
struct SFvfLayout
{
    int32_t iPosition = -1;
    int32_t iWeights = -1;
    int32_t iBlendIndices = -1;
    int32_t iNormal = -1;
    int32_t iPointSize = -1;
    int32_t iDiffuse = -1;
    int32_t iSpecular = -1;
    int32_t aiTexCoords[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
SFvfLayout FvfGetLayout(uint32_t uFvf);
/// Copies vertices between formats, writing zeros for what the source lacks; fails only on null pointers.
bool ConvertVertices(const void* pSource, uint32_t uSourceFvf, void* pDest, uint32_t uDestFvf,
                     uint32_t uCount);

/// A vertex buffer from its record in a binary file (format code, vertex size, count, data); null when it
/// cannot be made or the stream holds fewer bytes than the record claims.
CGrxVertexBuffer* ReadVertexBuffer(IGrxDevice* pDevice, CStream* pStream, uint32_t uUsage, uint32_t uPool);
/// An index buffer from its record (index size 2 or 4, count, data); null as ReadVertexBuffer.
CGrxIndexBuffer* ReadIndexBuffer(IGrxDevice* pDevice, CStream* pStream, uint32_t uUsage, uint32_t uPool);
/// The indices as 16-bit values, or null.
std::unique_ptr<uint16_t[]> CopyIndices(CGrxIndexBuffer* pBuffer);
/// One transformed (x, y, z) per vertex, or null.
std::unique_ptr<float[]> TransformPositions(CGrxVertexBuffer* pBuffer, const TMatrix4& matrix);
/// One transformed (x, z) per vertex, or null.
std::unique_ptr<float[]> TransformPositionsXZ(CGrxVertexBuffer* pBuffer, const TMatrix4& matrix);
/// The A8R8G8B8 pixel at (x, y), or 0 for another format or a point outside.
uint32_t ReadSurfacePixel(CGrxSurface* pSurface, uint32_t x, uint32_t y);
bool IsDynamicSurface(CGrxSurface* pSurface);

// Packed colours: 32-bit ARGB, alpha in the top byte, blue in the lowest.
uint32_t ColorSetARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
uint32_t ColorSetRGB(uint8_t r, uint8_t g, uint8_t b);
inline uint8_t ColorGetA(uint32_t argb)
{
    return static_cast<uint8_t>(argb >> 24);
}
inline uint8_t ColorGetR(uint32_t argb)
{
    return static_cast<uint8_t>(argb >> 16);
}
inline uint8_t ColorGetG(uint32_t argb)
{
    return static_cast<uint8_t>(argb >> 8);
}
inline uint8_t ColorGetB(uint32_t argb)
{
    return static_cast<uint8_t>(argb);
}
/// Each channel, alpha included, times the factor, truncated toward zero and cut to its low 8 bits.
uint32_t ColorScaleARGB(uint32_t argb, float factor);
/// Channel by channel from a (t = 0) to b (t = 1), t clamped to that range, rounded to nearest.
uint32_t ColorLerpARGB(uint32_t a, uint32_t b, float t);

struct SColorValue
{
    float r, g, b, a;
};

SColorValue ColorValueSet(float r, float g, float b, float a = 1.0f);
SColorValue ColorValueSubtract(const SColorValue& x, const SColorValue& y);
SColorValue ColorValueScale(const SColorValue& x, float factor);
SColorValue ColorValueClampMax(const SColorValue& x, float limit);
/// Channels 0 ... 1 map to 0 ... 255 (clamped, rounded to nearest).
uint32_t ColorValueToARGB(const SColorValue& x);
SColorValue ColorValueFromARGB(uint32_t argb);

struct SColorRamp
{
    float fStart;
    SColorValue start;
    float fEnd;
    SColorValue end;
};

SColorValue ColorRampAt(const SColorRamp& ramp, float t);

/// Every colour white; with full, specular and emissive black and power 0.
void SetMaterialDefaults(D3DMATERIAL9* pMaterial, bool bFull);
