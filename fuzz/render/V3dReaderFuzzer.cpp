// Feeds arbitrary bytes to the V3D reader: what reads must write back to the same bytes once rewritten, and
// the model loader must build or refuse it whole (no device: meshes stay without buffers).
#include "V3dWriter.h"
#include "render/files/ModelLoader.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SV3dFile file;
    if (ReadV3dFile(data, size, 0, file, nullptr))
    {
        const std::vector<uint8_t> bytes = WriteV3dFile(file);
        SV3dFile again;
        if (!ReadV3dFile(bytes.data(), bytes.size(), 0, again, nullptr) || WriteV3dFile(again) != bytes)
            std::abort();
    }
    auto* loader = new CGrxModelLoader;
    loader->SetDecimationLevel(static_cast<uint32_t>(size % 3));
    // States are built only by a started renderer.
    if (CGrxModel* root = loader->LoadModelFromBytes("FUZZ\\FUZZ.V3D", kV3dDeferStates, data, size))
        root->Release();
    if (CGrxVertexAnimation* animation = loader->TakeVertexAnimation())
        animation->Release();
    if (CGrxVertexAnimation* animation = loader->LoadVertexAnimationFromBytes("FUZZ.V3D", 0, data, size))
        animation->Release();
    if (CGrxCameraPath* path = loader->LoadCameraPathFromBytes("FUZZ.V3D", 0, data, size))
        path->Release();
    loader->Release();
    return 0;
}
