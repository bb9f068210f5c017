// A started renderer on the null device with the three resource caches, and writers of the small V3D, PTC
// and ".sb" files the cache tests read.
#pragma once

#include "../../render/RendererFixture.h"
#include "V3dWriter.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/ModelCache.h"
#include "render/particles/PtcFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class CacheTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        ASSERT_TRUE(GetModelCache().Init());
        ASSERT_TRUE(GetParticleSystemCache().Init());
        ASSERT_TRUE(GetAnimationCache().Init());
    }

    void TearDown() override
    {
        GetModelCache().Shutdown();
        GetParticleSystemCache().Shutdown();
        GetAnimationCache().Shutdown();
        EXPECT_EQ(GetModelCache().GetEntryCount(), 0u) << "a test kept a model";
        EXPECT_EQ(GetAnimationCache().GetEntryCount(), 0u) << "a test kept an animation";
        EXPECT_EQ(GetParticleSystemCache().GetEntryCount(), 0u) << "a test kept a particle system";
        // The last ".sb" file read is remembered by name, and names are numbered afresh in the next test.
        SBFileCacheClear();
        RendererTest::TearDown();
    }

    void WriteBytes(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = m_dir.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    void WriteText(const std::string& relative, const std::string& text)
    {
        WriteBytes(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

    void Remove(const std::string& relative) { std::filesystem::remove(m_dir.Path() / relative); }

    /// Frames of position-only vertices (count each); frame f is offset by f.
    static SV3dAnimation Frames(uint32_t uFrames, uint32_t uVertices)
    {
        SV3dAnimation animation;
        animation.uFrameCount = uFrames;
        for (uint32_t f = 0; f < uFrames; ++f)
        {
            SV3dAnimationFrame frame;
            const float aBox[6] = {static_cast<float>(f), 0, 0, static_cast<float>(f) + 1, 1, 1};
            std::memcpy(frame.aBox, aBox, sizeof(aBox));
            frame.aSphere[3] = 1.0f;
            frame.block = SV3dVertexBlock{0x2, 12, uVertices, std::vector<uint8_t>(12u * uVertices, 0)};
            animation.vFrames.push_back(frame);
        }
        return animation;
    }

    /// A static four-vertex quad of that name, without material.
    static SV3dGeometry QuadNode(const std::string& name)
    {
        SV3dGeometry node;
        node.header.name = name;
        const float aBox[6] = {-1, -1, 0, 1, 1, 0};
        std::memcpy(node.aBox, aBox, sizeof(aBox));
        node.aSphere[3] = 1.5f;
        node.mesh.vertices = SV3dVertexBlock{0x102, 20, 4, std::vector<uint8_t>(80, 0)};
        node.mesh.indices.uIndexSize = 2;
        node.mesh.indices.uCount = 6;
        const uint16_t aIndices[6] = {0, 1, 2, 2, 1, 3};
        node.mesh.indices.vBytes.resize(sizeof(aIndices));
        std::memcpy(node.mesh.indices.vBytes.data(), aIndices, sizeof(aIndices));
        node.mesh.vSubsets = {{0, 4, 0, 2, kV3dNoIndex}};
        return node;
    }

    /// A model of one four-vertex quad named "Cuerpo"; with frames the quad is vertex-animated and the file
    /// carries an animation of them.
    void WriteModel(const std::string& relative, uint32_t uFrames = 0, uint32_t uFps = 15)
    {
        SV3dFile file;
        SV3dGeometry node = QuadNode("Cuerpo");
        if (uFrames != 0)
        {
            node.uKind = 1;
            node.header.uFrameList = 0;
            node.mesh.vertices = SV3dVertexBlock{0x100, 8, 4, std::vector<uint8_t>(32, 0)};
        }
        file.vChunks.emplace_back(node);
        if (uFrames != 0)
        {
            file.vChunks.emplace_back(
                SV3dStaticFrame{SV3dVertexBlock{0x2, 12, 4, std::vector<uint8_t>(48, 0)}});
            file.header.uHasVertexAnimation = 1;
            file.header.uFps = uFps;
            file.vChunks.emplace_back(Frames(uFrames, 4));
        }
        WriteBytes(relative, WriteV3dFile(file));
    }

    /// An animation file of F frames at a rate (0 leaves the reader's default).
    void WriteAnimation(const std::string& relative, uint32_t uFrames, uint32_t uFps, uint32_t uVertices = 4)
    {
        SV3dFile file;
        file.header.uHasVertexAnimation = 1;
        file.header.uFps = uFps;
        file.vChunks.emplace_back(Frames(uFrames, uVertices));
        WriteBytes(relative, WriteV3dFile(file));
    }

    void WriteParticles(const std::string& relative)
    {
        SPtcFile file;
        SPtcSystem system;
        SPtcFrame frame;
        frame.vParticles.resize(2);
        frame.vPresent = {0, 0};
        system.vFrames = {frame};
        file.vSystems = {system, system};
        WriteBytes(relative, WritePtcFile(file));
    }
};
