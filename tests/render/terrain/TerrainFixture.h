// A started renderer with helpers that write terrain blocks and height grids and read them back.
#pragma once

#include "RendererFixture.h"
#include "core/files/ByteStream.h"
#include "render/terrain/GrxTerrain.h"
#include "support/ImageWriter.h"
#include "TerrainWriter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

// Gives a test a terrain built from bytes. MakeTerrain writes a terrain block and a height grid in
// memory and reads both back through ReadBytes and LoadGrid, so a test exercises the readers as
// well as the terrain. m_pTerrain holds the result, and TearDown releases it before the base
// class's own teardown.
class TerrainTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
    }

    void TearDown() override
    {
        if (m_pTerrain != nullptr)
            m_pTerrain->Release();
        RendererTest::TearDown();
    }

    /// Heights i + 10 j + 0.5 i j over the grid: no cell is planar.
    static std::vector<float> SlopedHeights(uint32_t width, uint32_t depth)
    {
        // Rows follow one another, so sample (2, 3) is at 3 * width + 2 and its height is 2 + 30 +
        // 3 = 35.
        std::vector<float> heights(static_cast<size_t>(width) * depth);
        for (uint32_t j = 0; j < depth; ++j)
            for (uint32_t i = 0; i < width; ++i)
                heights[j * width + i] = static_cast<float>(i) + 10.0f * static_cast<float>(j) +
                                         0.5f * static_cast<float>(i) * static_cast<float>(j);
        return heights;
    }

    static bool ReadBytes(CGrxTerrain* terrain, const std::vector<uint8_t>& bytes, const char* folder = "")
    {
        auto* stream = new CByteStream(bytes.data(), bytes.size());
        const bool ok = terrain->Read(stream, folder);
        // Reached after a failed read too, so the stream's reference is given back either way.
        stream->Release();
        return ok;
    }

    static CGrxHeightGrid* LoadGrid(const std::vector<uint8_t>& bytes)
    {
        auto* stream = new CByteStream(bytes.data(), bytes.size());
        auto* grid = new CGrxHeightGrid;
        const bool ok = grid->Load(stream);
        stream->Release();
        if (!ok)
        {
            // A grid that failed to load is given up here, so null leaves the caller nothing to
            // release.
            grid->Release();
            return nullptr;
        }
        return grid;
    }

    /// Makes m_pTerrain from a grid terrain and gives it its heights.
    bool MakeTerrain(uint32_t width, uint32_t depth, float cell, const std::vector<float>& heights,
                     uint32_t leafCells, float originX = 0.0f, float originZ = 0.0f)
    {
        // Stored before the steps that can fail, so TearDown releases the terrain even when this
        // returns false.
        m_pTerrain = CGrxTerrain::Create();
        if (!ReadBytes(m_pTerrain, WriteTerrainBlock(BuildGridTerrain(width, depth, cell, heights, leafCells,
                                                                      originX, originZ))))
            return false;
        CGrxHeightGrid* grid = LoadGrid(WriteHeightGrid(width, depth, heights));
        if (grid == nullptr)
            return false;
        const bool ok = m_pTerrain->SetHeightGrid(grid);
        grid->Release();
        return ok;
    }

    CGrxTerrain* m_pTerrain = nullptr;
};
