// Small V3D records for tests: blocks with known bytes, a quad node, and a file holding every chunk kind.
#pragma once

#include "V3dWriter.h"
#include "core/math/Matrix4.h"
#include "render/files/V3dFile.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

/// Count vertices of the stride, byte k of the block being (seed + k) mod 251.
inline SV3dVertexBlock V3dBlock(uint32_t uFvf, uint32_t uStride, uint32_t uCount, uint32_t uSeed = 0)
{
    SV3dVertexBlock block{uFvf, uStride, uCount, {}};
    for (uint32_t k = 0; k < uStride * uCount; ++k)
        block.vBytes.push_back(static_cast<uint8_t>((uSeed + k) % 251));
    return block;
}

inline SV3dIndexBlock V3dIndices16(const std::vector<uint16_t>& indices)
{
    SV3dIndexBlock block;
    block.uIndexSize = 2;
    block.uCount = static_cast<uint32_t>(indices.size());
    block.vBytes.resize(indices.size() * 2);
    std::memcpy(block.vBytes.data(), indices.data(), block.vBytes.size());
    return block;
}

inline TMatrix4 V3dTranslation(float x, float y, float z)
{
    TMatrix4 m;
    MatrixTranslation(m, x, y, z);
    return m;
}

/// A quad of four position-and-texture vertices in two subsets (material 0 of the set, and none), at z.
inline SV3dGeometry V3dQuad(const std::string& name, const std::string& parent, float z,
                            uint32_t uMaterialSet = kV3dNoIndex)
{
    SV3dGeometry node;
    node.header.name = name;
    node.header.parent = parent;
    node.local = V3dTranslation(0.0f, 0.0f, z);
    const float aBox[6] = {-1, -1, 0, 1, 1, 0};
    std::memcpy(node.aBox, aBox, sizeof(aBox));
    node.aSphere[3] = 1.5f;
    node.mesh.uMaterialSet = uMaterialSet;
    node.mesh.vertices = V3dBlock(0x102, 20, 4, 7);
    node.mesh.indices = V3dIndices16({0, 1, 2, 2, 1, 3});
    node.mesh.vSubsets = {{0, 3, 0, 1, 0}, {1, 3, 3, 1, kV3dNoIndex}};
    return node;
}

/// An animation of F frames of position-only vertices (count each), every frame's box shifted by its number.
inline SV3dAnimation V3dAnimation(uint32_t uFrames, uint32_t uCount, bool bSingleBlock = false)
{
    SV3dAnimation animation;
    animation.uFrameCount = uFrames;
    animation.bSingleBlock = bSingleBlock;
    for (uint32_t f = 0; f < (bSingleBlock ? 1 : uFrames); ++f)
    {
        SV3dAnimationFrame frame;
        const float aBox[6] = {static_cast<float>(f), 0, 0, static_cast<float>(f) + 1, 1, 1};
        std::memcpy(frame.aBox, aBox, sizeof(aBox));
        frame.aSphere[0] = static_cast<float>(f);
        frame.aSphere[3] = 1.0f;
        frame.block = V3dBlock(0x2, 12, uCount, f);
        animation.vFrames.push_back(frame);
    }
    return animation;
}

inline SGrxCameraKey V3dKey(float fFov, float x)
{
    SGrxCameraKey k{};
    k.fNear = 2.0f;
    k.fFar = 500.0f;
    k.fFov = fFov;
    for (TMatrix4& m : k.aCamera)
        m = V3dTranslation(x, 0, 0);
    for (TMatrix4& m : k.aTarget)
        m = V3dTranslation(x, 0, 10);
    k.qFirst = {0, 0, 0, 1};
    k.qSecond = {0, 0, 0, 1};
    k.vFirst = {x, 1, 2};
    k.vSecond = {x, 3, 4};
    return k;
}

/// Every chunk kind of the version: two material sets (the second's material with two layers and a texture),
/// a static quad, a vertex-animated quad under it with its static frame, a dummy, a camera, an animation of
/// three frames, a camera path of two keys, a 0x4000 chunk and an unknown one.
inline SV3dFile V3dEveryChunk(uint32_t uVersion)
{
    SV3dFile file;
    file.header.uVersion = uVersion;
    file.header.uHasVertexAnimation = 1;
    file.header.uFps = 15;
    file.header.aBoxMin[0] = -2.0f;
    file.header.aBoxMax[0] = 2.0f;
    file.header.aBoxMax[1] = 4.0f;

    SV3dMaterialSets sets;
    SV3dMaterial plain;
    plain.name = "plain";
    plain.bTwoSided = true;
    plain.vLayers.emplace_back();
    SV3dMaterial layered;
    layered.name = "layered";
    layered.bAlphaTested = true;
    layered.vLayers.resize(uVersion >= 132 ? 2 : 1);
    layered.vLayers[0].uKind = 2;
    layered.vLayers[0].fLighten = 0.5f;
    layered.vLayers[0].vTextures = {{0, "a.tga", "b.tga"}};
    SV3dMaterial absent;
    absent.bPresent = false;
    sets.vSets = {{plain, absent}, {layered}};
    file.vChunks.emplace_back(sets);

    file.vChunks.emplace_back(V3dQuad("Base", "", 10.0f, 1));
    SV3dGeometry animated = V3dQuad("Anim", "Base", 1.0f, 0);
    animated.uKind = 1;
    animated.header.uFrameList = 0;
    animated.mesh.vertices = V3dBlock(0x100, 8, 4, 3);
    file.vChunks.emplace_back(animated);
    file.vChunks.emplace_back(SV3dStaticFrame{V3dBlock(0x2, 12, 4, 9)});

    SV3dDummy dummy;
    dummy.header.name = "Sel";
    dummy.header.parent = "Anim";
    dummy.local = V3dTranslation(0, 2, 0);
    dummy.aBox[3] = 1.0f;
    file.vChunks.emplace_back(dummy);

    SV3dCamera camera;
    camera.header.name = "Cam";
    camera.local = V3dTranslation(0, 5, -20);
    camera.targetLocal = V3dTranslation(0, 0, 0);
    camera.fNear = 0.0f;
    camera.fFar = 800.0f;
    camera.fFov = 1.0f;
    camera.fRoll = 0.25f;
    file.vChunks.emplace_back(camera);

    file.vChunks.emplace_back(V3dAnimation(3, 4, false));
    file.vChunks.emplace_back(SV3dCameraPath{{V3dKey(0.5f, 1.0f), V3dKey(1.0f, 2.0f)}});
    file.vChunks.emplace_back(SV3dRawChunk{kV3dUnusedChunk, {1, 2, 3}});
    file.vChunks.emplace_back(SV3dRawChunk{0x8123, {4, 5}});
    return file;
}
