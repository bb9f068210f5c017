// Feeds arbitrary bytes to the terrain block reader on the null device, then what follows to the height-grid
// reader; an accepted pair must answer heights, cull and lay a decal without reading out of bounds.
#include "NullRenderDevice.h"
#include "core/files/ByteStream.h"
#include "render/terrain/GrxTerrain.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool device = MakeNullRenderDevice();
    if (!device)
        std::abort();
    auto* stream = new CByteStream(data, size);
    CGrxTerrain* terrain = CGrxTerrain::Create();
    if (terrain->Read(stream, "FUZZ\\"))
    {
        auto* grid = new CGrxHeightGrid;
        if (grid->Load(stream) && terrain->SetHeightGrid(grid))
        {
            const TVector3& o = terrain->GetOrigin();
            const float xs[] = {o.x, o.x - 1.0e6f, o.x + 1.0e6f, NAN, o.x + terrain->GetCellSizeX() * 0.5f};
            for (float x : xs)
                for (float z : xs)
                    (void)terrain->GetHeight(x, z + (o.z - o.x));
            terrain->Prepare();
            // One cell across on each axis, half a cell in from the origin, whatever the cell sizes: the work
            // of a decal grows with the cells it covers, so one size for both axes covers billions of the
            // smaller cells when the two differ, and a size or window past the largest float spans a billion
            // cells.
            const float cellX = terrain->GetCellSizeX(), cellZ = terrain->GetCellSizeZ();
            SGrxDecalRequest decal{{o.x + 0.5f * cellX, 0.0f, o.z + 0.5f * cellZ},
                                   {cellX, std::fmax(cellX, cellZ), cellZ},
                                   {0.0f, 0.0f, 1.0f},
                                   {0.0f, 0.0f},
                                   {1.0f, 1.0f},
                                   0,
                                   0xFFFFFFFFu,
                                   0,
                                   false};
            if (CGrxDecal* laid = terrain->CreateDecal(decal))
                if (laid->uVertexCount > kDecalMaxVertices || laid->uTriangleCount > kDecalMaxTriangles)
                    std::abort();
        }
        grid->Release();
    }
    terrain->Release();
    stream->Release();
    return 0;
}
