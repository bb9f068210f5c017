// Reading and writing PTC particle files, and building particle-system chains from them.
#include "render/particles/PtcFile.h"

#include "core/files/ByteCursor.h"
#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/Stream.h"
#include "platform/Log.h"
#include "render/TextureCache.h"

#include <algorithm>
#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// Turns chunked PTC bytes into plain records, builds a chain of particle systems from those
// records, and writes records back in the same layout. LoadParticles reads a file into a memory
// block and hands its bytes to LoadParticlesFromBytes, which parses the whole file with
// ReadPtcFile before BuildSystem makes the first system, so a refused file creates no systems. The
// readers share one cursor, so their order of reads is the file's layout and WritePtcFile must
// match it field by field. A reader that fails stores its reason and returns false at once.
constexpr uint32_t kPtcFrameMinBytes = 24 + 16 + 4 + 4;

// Returns false so that a reader can record its reason and fail in one return statement; a null
// pWhy drops the reason.
bool FailParticles(std::string* pWhy, const std::string& why)
{
    if (pWhy != nullptr)
        *pWhy = why;
    return false;
}

bool ReadParticle(CByteCursor& in, SGrxParticle& p)
{
    return in.Float(p.fX) && in.Float(p.fY) && in.Float(p.fZ) && in.Float(p.fSize) && in.Float(p.fAngle) &&
           in.U32(p.uColour);
}

// Layout: box, sphere, particle count n, slot count m, then one presence byte per slot, each
// non-zero byte followed at once by its particle record.
bool ReadFrame(CByteCursor& in, SPtcFrame& frame, std::string* pWhy)
{
    uint32_t n = 0;
    uint32_t m = 0;
    if (!in.Floats(frame.aBox, 6) || !in.Floats(frame.aSphere, 4) || !in.U32(n) || !in.U32(m))
        return FailParticles(pWhy, "frame header cut short");
    // Every slot takes at least one byte, and a frame holds no more particles than slots.
    if (m > in.Left())
        return FailParticles(pWhy, "slot count " + std::to_string(m) + " past the chunk");
    if (n > m)
        return FailParticles(pWhy, "particle count " + std::to_string(n) + " above the slot count " +
                                       std::to_string(m));
    // All n records start with size 0 and white. With n = 3 and only two present slots, the third
    // record keeps these defaults and the frame is still accepted.
    frame.vParticles.assign(n, SGrxParticle{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu});
    frame.vPresent.assign(m, 0);
    uint32_t uUsed = 0;
    for (uint32_t i = 0; i < m; ++i)
    {
        uint8_t uPresent = 0;
        if (!in.Bytes(&uPresent, 1))
            return FailParticles(pWhy, "slots cut short");
        if (uPresent == 0)
            continue;
        // Tested before the read because uUsed indexes vParticles: with n = 2, a third present
        // slot would write to element 2, past the end.
        if (uUsed == n)
            return FailParticles(pWhy, "more present slots than the particle count " + std::to_string(n));
        if (!ReadParticle(in, frame.vParticles[uUsed]))
            return FailParticles(pWhy, "particle record cut short");
        // Any non-zero byte counts as present but is stored as 1.
        frame.vPresent[i] = 1;
        ++uUsed;
    }
    return true;
}

bool ReadSystem(CByteCursor& in, SPtcSystem& system, std::string* pWhy)
{
    // Only words 0, 2 and 3 are kept. The other three are read to move the cursor past them, and
    // WritePtcFile writes them as 0.
    uint32_t aValues[6] = {};
    if (!in.String(system.nameA) || !in.String(system.nameB))
        return FailParticles(pWhy, "bad texture name");
    for (uint32_t& u : aValues)
        if (!in.U32(u))
            return FailParticles(pWhy, "system header cut short");
    system.uBlendMode = aValues[0];
    const uint32_t uFrames = aValues[2];
    system.uPlayValue = aValues[3];
    // Dividing the bytes left, rather than multiplying the count, cannot overflow. A frame takes
    // at least 48 bytes, so 480 bytes left allow at most 10 frames, which also bounds the resize
    // below.
    if (uFrames > in.Left() / kPtcFrameMinBytes)
        return FailParticles(pWhy, "frame count " + std::to_string(uFrames) + " past the chunk");
    system.vFrames.resize(uFrames);
    for (SPtcFrame& frame : system.vFrames)
        if (!ReadFrame(in, frame, pWhy))
            return false;
    if (!in.Floats(system.aBox, 6) || !in.Floats(system.aSphere, 4))
        return FailParticles(pWhy, "effect bounds cut short");
    return true;
}

// Name A wins when both flags are set. An empty name B gets no folder in front, since the folder
// alone would otherwise be passed to the cache as a texture name. Returns 0 when there is no name
// to load.
uint32_t LoadSystemTexture(const std::string& folder, uint32_t uLoadFlags, const SPtcSystem& system)
{
    std::string name;
    if ((uLoadFlags & kPtcLoadNameA) != 0)
        name = system.nameA;
    else if ((uLoadFlags & kPtcLoadFolderNameB) != 0)
        name = system.nameB.empty() ? std::string() : folder + system.nameB;
    else
        name = system.nameB;
    return name.empty() ? 0 : GetTextureCache().Load(name.c_str());
}

// Returns a system whose one reference belongs to the caller, or null with nothing left allocated.
// The record is only read; its particles are copied.
CGrxParticleSystem* BuildSystem(const std::string& folder, uint32_t uLoadFlags, const SPtcSystem& source)
{
    CGrxParticleSystem* pSystem = CGrxParticleSystem::Create();
    CGrxParticleFrames* pFrames = CGrxParticleFrames::Create(static_cast<uint32_t>(source.vFrames.size()));
    // Either creation may have succeeded alone, so whichever object exists is released before
    // giving up.
    if (pSystem == nullptr || pFrames == nullptr)
    {
        if (pSystem != nullptr)
            pSystem->Release();
        if (pFrames != nullptr)
            pFrames->Release();
        return nullptr;
    }
    const uint32_t uTexture = LoadSystemTexture(folder, uLoadFlags, source);
    if (uTexture != 0)
    {
        pSystem->SetTexture(uTexture);
        // The system holds a reference of its own, so the one gained by loading is given back
        // here.
        GetTextureCache().Release(uTexture);
    }
    pSystem->m_uPlayValue = source.uPlayValue;
    // A mode the pass does not know leaves the default: the effect still shows.
    if (source.uBlendMode != 0 && !pSystem->SetBlendMode(source.uBlendMode))
        platform::LogLine("particles: blend mode " + std::to_string(source.uBlendMode) + " unknown; adding");
    for (const SPtcFrame& record : source.vFrames)
    {
        auto* pFrame = new CGrxParticleFrame;
        std::memcpy(pFrame->m_aBox, record.aBox, sizeof(record.aBox));
        std::memcpy(pFrame->m_aSphere, record.aSphere, sizeof(record.aSphere));
        // The slots below point into this vector, so it must have its final size before they are
        // set and must not grow afterwards.
        pFrame->m_vParticles = record.vParticles;
        pFrame->m_uCount = static_cast<uint32_t>(record.vParticles.size());
        pFrame->m_vSlots.assign(record.vPresent.size(), nullptr);
        // Present slots take the records in order: presence 1, 0, 1 gives slots to record 0, null,
        // record 1.
        size_t uNext = 0;
        for (size_t i = 0; i < record.vPresent.size(); ++i)
            if (record.vPresent[i] != 0 && uNext < pFrame->m_vParticles.size())
                pFrame->m_vSlots[i] = &pFrame->m_vParticles[uNext++];
        pFrames->AddFrame(pFrame);
    }
    // Copied after the frames are added, so the file's own bounds are what the set ends up with.
    std::memcpy(pFrames->m_aBox, source.aBox, sizeof(source.aBox));
    std::memcpy(pFrames->m_aSphere, source.aSphere, sizeof(source.aSphere));
    pSystem->SetFrames(pFrames);
    pFrames->Release();
    return pSystem;
}
} // namespace

// Expects the header chunk first, then walks chunks until the end chunk; bytes after that one are
// not looked at. The output is reset on entry and filled as chunks are read, so after a failure it
// may hold the systems read so far.
bool ReadPtcFile(const uint8_t* pData, size_t uSize, SPtcFile& file, std::string* pWhy)
{
    file = SPtcFile{};
    CByteCursor in(pData, pData != nullptr ? uSize : 0);
    uint32_t uId = 0;
    size_t uOuter = 0;
    if (!in.BeginChunk(uId, uOuter) || uId != kPtcHeaderChunk)
        return FailParticles(pWhy, "no header chunk");
    std::string kind;
    std::string maker;
    uint8_t aRecord[kPtcHeaderRecordSize];
    if (!in.String(kind) || kind != "PTC File" || !in.String(maker) || maker != "Quom" ||
        !in.Bytes(aRecord, sizeof(aRecord)))
        return FailParticles(pWhy, "bad header");
    // Little-endian, put together byte by byte: 64 00 00 00 in hex is 100, the lowest version
    // accepted. The rest of the record is ignored.
    file.uVersion = static_cast<uint32_t>(aRecord[0]) | static_cast<uint32_t>(aRecord[1]) << 8 |
                    static_cast<uint32_t>(aRecord[2]) << 16 | static_cast<uint32_t>(aRecord[3]) << 24;
    if (file.uVersion < kPtcMinVersion)
        return FailParticles(pWhy, "version " + std::to_string(file.uVersion) + " below " +
                                       std::to_string(kPtcMinVersion));
    in.EndChunk(uOuter);
    for (;;)
    {
        // Taken before the chunk is opened, so the message can say where the bad header began.
        const size_t uAt = in.Position();
        if (!in.BeginChunk(uId, uOuter))
            return FailParticles(pWhy, in.Left() == 0 ? std::string("no end chunk")
                                                      : "bad chunk header at byte " + std::to_string(uAt));
        if (uId == kPtcEndChunk)
            return true;
        if (uId == kPtcSystemChunk)
        {
            SPtcSystem system;
            if (!ReadSystem(in, system, pWhy))
                return false;
            file.vSystems.push_back(std::move(system));
        }
        // Chunks with other ids also come here and are passed over without being parsed.
        in.EndChunk(uOuter);
    }
}

std::vector<uint8_t> WritePtcFile(const SPtcFile& file)
{
    CByteWriter out;
    size_t uChunk = out.BeginChunk(kPtcHeaderChunk);
    out.String("PTC File");
    out.String("Quom");
    out.U32(file.uVersion);
    // The version takes 4 of the 104 bytes, and 25 zero words fill the rest.
    for (uint32_t i = 4; i < kPtcHeaderRecordSize; i += 4)
        out.U32(0);
    out.EndChunk(uChunk);
    for (const SPtcSystem& system : file.vSystems)
    {
        uChunk = out.BeginChunk(kPtcSystemChunk);
        out.String(system.nameA);
        out.String(system.nameB);
        out.U32(system.uBlendMode);
        out.U32(0);
        out.U32(static_cast<uint32_t>(system.vFrames.size()));
        out.U32(system.uPlayValue);
        out.U32(0);
        out.U32(0);
        for (const SPtcFrame& frame : system.vFrames)
        {
            out.Floats(frame.aBox, 6);
            out.Floats(frame.aSphere, 4);
            // The full record count is written even when fewer slots are present. Keep vParticles
            // no longer than vPresent, because ReadFrame refuses a particle count above the slot
            // count.
            out.U32(static_cast<uint32_t>(frame.vParticles.size()));
            out.U32(static_cast<uint32_t>(frame.vPresent.size()));
            size_t uNext = 0;
            for (const uint8_t uPresent : frame.vPresent)
            {
                const bool bWrite = uPresent != 0 && uNext < frame.vParticles.size();
                out.U8(bWrite ? 1 : 0);
                if (!bWrite)
                    continue;
                const SGrxParticle& p = frame.vParticles[uNext++];
                out.Floats(&p.fX, 1);
                out.Floats(&p.fY, 1);
                out.Floats(&p.fZ, 1);
                out.Floats(&p.fSize, 1);
                out.Floats(&p.fAngle, 1);
                out.U32(p.uColour);
            }
        }
        out.Floats(system.aBox, 6);
        out.Floats(system.aSphere, 4);
        out.EndChunk(uChunk);
    }
    out.EndChunk(out.BeginChunk(kPtcEndChunk));
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // buffer would be copied.
    return std::move(out.m_v);
}

// A valid file without system chunks also gives null, but with no log line.
CGrxParticleSystem* LoadParticlesFromBytes(const char* pszPath, uint32_t uLoadFlags, const uint8_t* pData,
                                           size_t uSize)
{
    const std::string path = pszPath != nullptr ? pszPath : "";
    SPtcFile file;
    std::string why;
    if (!ReadPtcFile(pData, uSize, file, &why))
    {
        platform::LogLine("particles: \"" + path + "\" refused: " + why);
        return nullptr;
    }
    // Accepts both kinds of slash and keeps the last one: "fx/smoke.ptc" gives "fx/", and a bare
    // file name gives an empty folder.
    const size_t uSlash = path.find_last_of("\\/");
    const std::string folder = uSlash == std::string::npos ? std::string() : path.substr(0, uSlash + 1);
    CGrxParticleSystem* pFirst = nullptr;
    for (const SPtcSystem& source : file.vSystems)
    {
        CGrxParticleSystem* pSystem = BuildSystem(folder, uLoadFlags, source);
        if (pSystem == nullptr)
        {
            if (pFirst != nullptr)
                pFirst->Release();
            platform::LogLine("particles: \"" + path + "\": a system could not be created");
            return nullptr;
        }
        // Each later system goes directly behind the first, so systems A, B, C in the file become
        // the chain A, C, B.
        if (pFirst == nullptr)
            pFirst = pSystem;
        else
            pFirst->InsertAfter(pSystem);
    }
    return pFirst;
}

CGrxParticleSystem* LoadParticles(const char* pszPath, uint32_t uLoadFlags)
{
    CStream* pStream = pszPath != nullptr ? FileOpen(pszPath, FILE_MODE_READ) : nullptr;
    if (pStream == nullptr)
        return nullptr;
    CMemoryBlock* pBlock = pStream->GetBlock();
    pStream->Release();
    if (pBlock == nullptr)
    {
        platform::LogLine(std::string("particles: \"") + pszPath + "\" could not be read");
        return nullptr;
    }
    CGrxParticleSystem* pFirst =
        LoadParticlesFromBytes(pszPath, uLoadFlags, pBlock->GetData(), pBlock->GetSize());
    // The parsed records hold copies of the names and particles, so the block is needed only until
    // the loader returns.
    pBlock->Release();
    return pFirst;
}
