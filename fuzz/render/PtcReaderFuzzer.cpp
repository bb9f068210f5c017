// Feeds arbitrary bytes to the PTC reader: what reads must write back to the same systems and frames, and a
// loaded chain must advance and write the quads of every frame (no device: systems stay without texture).
#include "render/particles/PtcFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SPtcFile file;
    if (ReadPtcFile(data, size, file, nullptr))
    {
        const std::vector<uint8_t> bytes = WritePtcFile(file);
        SPtcFile again;
        if (!ReadPtcFile(bytes.data(), bytes.size(), again, nullptr) ||
            again.vSystems.size() != file.vSystems.size())
            std::abort();
        for (size_t s = 0; s < file.vSystems.size(); ++s)
            if (again.vSystems[s].vFrames.size() != file.vSystems[s].vFrames.size())
                std::abort();
    }
    CGrxParticleSystem* first = LoadParticlesFromBytes("FUZZ\\FUZZ.PTC", 0x200, data, size);
    if (first == nullptr)
        return 0;
    const TVector3 r{1.0f, 0.0f, 0.0f};
    const TVector3 u{0.0f, 1.0f, 0.0f};
    std::vector<SGrxParticleVertex> quads;
    for (CGrxParticleSystem* p = first; p != nullptr; p = p->GetNext())
    {
        p->SetOverlapStart(0.5f);
        p->Advance(1000.0f);
        const CGrxParticleFrames* frames = p->GetFrames();
        for (size_t i = 0; i < frames->m_vFrames.size(); ++i)
        {
            const CGrxParticleFrame& a = *frames->m_vFrames[i];
            quads.resize(a.m_vSlots.size() * 4);
            const CGrxParticleFrame* b =
                i + 1 < frames->m_vFrames.size() ? frames->m_vFrames[i + 1].get() : nullptr;
            if (WriteParticleQuads(a, b, 0.5f, r, u, quads.data()) > quads.size())
                std::abort();
        }
    }
    first->Release();
    return 0;
}
