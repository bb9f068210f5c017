// V3D model files as plain records in file order, and the checked reader that fills them from bytes.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "render/scene/GrxMesh.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

inline constexpr uint32_t kV3dHeaderChunk = 0xCABE;
inline constexpr uint32_t kV3dMaterialsChunk = 0x1000;
inline constexpr uint32_t kV3dGeometryChunk = 0x2000;
inline constexpr uint32_t kV3dCameraChunk = 0x3000;
inline constexpr uint32_t kV3dUnusedChunk = 0x4000;
inline constexpr uint32_t kV3dDummyChunk = 0x5000;
inline constexpr uint32_t kV3dAnimationChunk = 0x6000;
inline constexpr uint32_t kV3dStaticFrameChunk = 0x7000;
inline constexpr uint32_t kV3dCameraPathChunk = 0x9000;
inline constexpr uint32_t kV3dEndChunk = 0xFF;
inline constexpr uint32_t kV3dMinVersion = 130;
inline constexpr uint32_t kV3dLatestVersion = 133;
inline constexpr uint32_t kV3dHeaderRecordSize = 208;
inline constexpr uint32_t kV3dCameraKeySize = 460;
/// Frames one animation chunk may declare: a single-block animation repeats its one stored frame that often,
/// so the count is not bounded by the file's size.
inline constexpr uint32_t kV3dMaxAnimationFrames = 65536;
inline constexpr uint32_t kV3dNoIndex = 0xFFFFFFFFu;

/// Load flags: the chunk kinds a load skips, the texture name choice, and deferred render states.
enum EV3dLoadFlags : uint32_t
{
    kV3dSkipMaterials = 0x1,
    kV3dSkipGeometry = 0x2, ///< also the static frame buffers
    kV3dSkipCameras = 0x4,
    kV3dSkipDummies = 0x10,
    kV3dSkipAnimations = 0x20, ///< in LoadCameraPath: the camera paths
    kV3dTextureNameA = 0x100,
    kV3dTextureFolderNameB = 0x200,
    kV3dSkipCameraPaths = 0x400,
    kV3dDeferStates = 0x800,
};

struct SV3dHeader
{
    uint32_t uVersion = kV3dLatestVersion;
    uint32_t uHasVertexAnimation = 0; ///< record offset 84
    uint32_t uFps = 0;                ///< record offset 112; 0 keeps the animation's default
    float aBoxMin[3] = {};
    float aBoxMax[3] = {};
};

struct SV3dVertexBlock
{
    uint32_t uFvf = 0;
    uint32_t uStride = 0; ///< 0: no buffer
    uint32_t uCount = 0;
    std::vector<uint8_t> vBytes; ///< count x stride
};

struct SV3dIndexBlock
{
    uint32_t uIndexSize = 2; ///< 2 or 4; anything else gives no buffer
    uint32_t uCount = 0;
    std::vector<uint8_t> vBytes; ///< count x size
};

struct SV3dSubset
{
    uint32_t uFirstVertex = 0;
    uint32_t uVertexCount = 0;
    uint32_t uFirstIndex = 0;
    uint32_t uTriangleCount = 0;
    uint32_t uMaterial = kV3dNoIndex; ///< within the mesh's material set
};

struct SV3dMesh
{
    uint32_t uMaterialSet = kV3dNoIndex;
    SV3dVertexBlock vertices;
    SV3dIndexBlock indices;
    std::vector<SV3dSubset> vSubsets;
};

struct SV3dTexture
{
    uint32_t uSlot = 0; ///< within the layer
    std::string nameA;
    std::string nameB;
};

struct SV3dLayer
{
    uint32_t uKind = 0;
    float fLighten = 0.0f;
    uint32_t uPreset = 0;
    std::vector<SV3dTexture> vTextures;
};

struct SV3dMaterial
{
    bool bPresent = true; ///< false: an empty material with the defaults
    std::string name;
    D3DMATERIAL9 record{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    bool bTwoSided = false;
    bool bBlended = false;
    bool bAlphaTested = false;
    /// Files below version 132 hold exactly one layer.
    std::vector<SV3dLayer> vLayers;
};

struct SV3dMaterialSets
{
    std::vector<std::vector<SV3dMaterial>> vSets;
};

struct SV3dNodeHeader
{
    uint32_t uFrameList = 0; ///< kept only by vertex-animated geometry
    std::string name;
    std::string parent; ///< empty: under the model root
};

struct SV3dGeometry
{
    uint32_t uKind = 0; ///< 0 static, 1 vertex-animated
    uint32_t uRenderFlags = 0;
    SV3dNodeHeader header;
    TMatrix4 local{};
    float aColour[4] = {1, 1, 1, 1};
    float aBox[6] = {};
    float aSphere[4] = {};
    SV3dMesh mesh;
};

struct SV3dCamera
{
    SV3dNodeHeader header;
    TMatrix4 local{};
    TMatrix4 targetLocal{};
    float fNear = 1.0f; ///< 0 reads as 1
    float fFar = 1000.0f;
    float fFov = 0.785398f;
    float fRoll = 0.0f;
};

struct SV3dDummy
{
    SV3dNodeHeader header;
    TMatrix4 local{};
    float aBox[6] = {};
};

struct SV3dAnimationFrame
{
    float aBox[6] = {};
    float aSphere[4] = {};
    SV3dVertexBlock block;
};

struct SV3dAnimation
{
    uint32_t uFrameCount = 0;
    bool bSingleBlock = false; ///< every frame shares the one stored frame (version 133 and later)
    /// The stored frames: all of them, or only the first with a single block. They share one layout.
    std::vector<SV3dAnimationFrame> vFrames;
};

struct SV3dStaticFrame
{
    SV3dVertexBlock block;
};

struct SV3dCameraPath
{
    std::vector<SGrxCameraKey> vKeys;
};

/// A chunk the reader does not build (0x4000, or an identifier it does not know), kept for writing back.
struct SV3dRawChunk
{
    uint32_t uId = 0;
    std::vector<uint8_t> vBytes;
};

using SV3dChunk = std::variant<SV3dMaterialSets, SV3dGeometry, SV3dCamera, SV3dDummy, SV3dAnimation,
                               SV3dStaticFrame, SV3dCameraPath, SV3dRawChunk>;

struct SV3dFile
{
    SV3dHeader header;
    std::vector<SV3dChunk> vChunks; ///< in file order, the end chunk left out
};

/// Fills the records from the bytes, passing over (unchecked) the chunk kinds whose skip flag is set. False
/// with the reason in *pWhy for anything that does not hold together: a bad header or version, a chunk size
/// under 8 or past its parent, counts the remaining bytes cannot hold, an unknown geometry kind, subsets or
/// indices past their buffers, animation frames of different layouts, or no end chunk. Nothing is read
/// outside [pData, pData + uSize).
bool ReadV3dFile(const uint8_t* pData, size_t uSize, uint32_t uSkipFlags, SV3dFile& file, std::string* pWhy);
