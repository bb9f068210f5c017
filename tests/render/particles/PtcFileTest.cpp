// PTC particle files: what the loader builds (chain order, slots, texture names) and the refusals of broken
// files.
#include "render/particles/PtcFile.h"

#include "../RenderFixture.h"
#include "SampleDataFolder.h"
#include "render/TextureCache.h"
#include "support/ImageWriter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/Safeguards.h"

namespace
{
// Only x and the colour vary, so a test can tell by x alone which record a slot was given.
SGrxParticle PtcParticle(float fX, uint32_t uColour = 0xFF808080u)
{
    return SGrxParticle{fX, 2.0f, 3.0f, 0.5f, 0.25f, uColour};
}

/// One system of two frames: slots {present, absent, present} then {present, present, absent}.
SPtcSystem PtcTwoFrameSystem(uint32_t uPlayValue)
{
    SPtcSystem system;
    // The play value doubles as a label: tests read it back to see which file entry a loaded
    // system came from.
    system.uPlayValue = uPlayValue;
    SPtcFrame first;
    first.vParticles = {PtcParticle(1.0f), PtcParticle(2.0f)};
    // Records are handed out to present slots in order, so slot 0 gets x = 1 and slot 2 gets x =
    // 2. The absent slot uses up no record.
    first.vPresent = {1, 0, 1};
    // The box here and the sphere below carry arbitrary marks, 4 and 9, that are looked for after
    // loading.
    first.aBox[3] = 4.0f;
    SPtcFrame second;
    // Three records for two present slots: the count may exceed the slots in use, though not the
    // slots in total.
    second.vParticles = {PtcParticle(5.0f), PtcParticle(6.0f), PtcParticle(7.0f)};
    second.vPresent = {1, 1, 0};
    system.vFrames = {first, second};
    system.aSphere[3] = 9.0f;
    return system;
}

class PtcLoadTest : public RenderTest
{
protected:
    // Writes the description to bytes and loads them at once. The bytes die on return, so the
    // loaded system cannot refer to them. The path matters even though no file is opened: its
    // folder is used when a load flag asks for it.
    CGrxParticleSystem* Load(const SPtcFile& file, uint32_t uFlags = 0, const char* pszPath = "FX\\SMOKE.PTC")
    {
        const std::vector<uint8_t> bytes = WritePtcFile(file);
        return LoadParticlesFromBytes(pszPath, uFlags, bytes.data(), bytes.size());
    }
};

TEST_F(PtcLoadTest, ThreeSystemsChainFirstThenTheOthersInReverseFileOrder)
{
    SPtcFile file;
    file.vSystems = {PtcTwoFrameSystem(1), PtcTwoFrameSystem(2), PtcTwoFrameSystem(3)};
    CGrxParticleSystem* pFirst = Load(file);
    ASSERT_NE(pFirst, nullptr);
    std::vector<uint32_t> order;
    for (CGrxParticleSystem* p = pFirst; p != nullptr; p = p->GetNext())
        order.push_back(p->m_uPlayValue);
    // The head is the file's first system and each later one goes directly behind it, so 2 gives
    // 1, 2 and then 3 gives 1, 3, 2.
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 2}));

    const CGrxParticleFrames* pFrames = pFirst->GetFrames();
    ASSERT_NE(pFrames, nullptr);
    ASSERT_EQ(pFrames->m_vFrames.size(), 2u);
    EXPECT_EQ(pFrames->m_uSlotCount, 3u);
    // The largest count over the frames: 2 in the first and 3 in the second.
    EXPECT_EQ(pFrames->m_uMaxParticles, 3u);
    EXPECT_EQ(pFrames->m_aSphere[3], 9.0f);
    // The index of the last frame, one less than the two frames loaded.
    EXPECT_EQ(pFirst->m_clock.uLastFrame, 1u);
    const CGrxParticleFrame& frame = *pFrames->m_vFrames[0];
    EXPECT_EQ(frame.m_aBox[3], 4.0f);
    ASSERT_EQ(frame.m_vSlots.size(), 3u);
    ASSERT_NE(frame.m_vSlots[0], nullptr);
    EXPECT_EQ(frame.m_vSlots[1], nullptr);
    ASSERT_NE(frame.m_vSlots[2], nullptr);
    EXPECT_EQ(frame.m_vSlots[0]->fX, 1.0f);
    // The second record, though it sits in the third slot. Indexing records by slot number would
    // read past the two that exist.
    EXPECT_EQ(frame.m_vSlots[2]->fX, 2.0f);
    EXPECT_EQ(frame.m_vSlots[2]->uColour, 0xFF808080u);
    pFirst->Release(); // the whole chain goes: the sanitizer reports any system left over
}

TEST_F(PtcLoadTest, AllAbsentSlotsUseNoRecordsAndRecordsStartWhite)
{
    SPtcFile file;
    SPtcSystem system;
    SPtcFrame frame;
    // Two records against four slots keeps the count within the slot total, which the reader
    // insists on.
    frame.vParticles.resize(2);
    frame.vPresent = {0, 0, 0, 0};
    system.vFrames = {frame};
    file.vSystems = {system};
    // The writer stores the records it is given only for present slots, so the file's two records are never
    // read and keep their initial colour.
    CGrxParticleSystem* p = Load(file);
    ASSERT_NE(p, nullptr);
    const CGrxParticleFrame& loaded = *p->GetFrames()->m_vFrames[0];
    // The count comes from the file as written, even with no slot pointing at a record.
    EXPECT_EQ(loaded.m_uCount, 2u);
    EXPECT_EQ(loaded.m_vSlots, std::vector<SGrxParticle*>(4, nullptr));
    EXPECT_EQ(loaded.m_vParticles[1].uColour, 0xFFFFFFFFu);
    p->Release();
}

// Modes 0 and 9 are not accepted and leave the default of 1. Read in chain order, the written
// modes are 0, 9, 3, 2, so the systems play with 1, 1, 3, 2.
TEST_F(PtcLoadTest, EachSystemTakesItsBlendModeAndAnUnknownOneKeepsTheDefault)
{
    // Written modes in file order, and what the chain (first, then the others reversed) plays with.
    const uint32_t aWritten[] = {0, 2, 3, 9};
    SPtcFile file;
    for (const uint32_t uMode : aWritten)
    {
        file.vSystems.push_back(PtcTwoFrameSystem(uMode));
        file.vSystems.back().uBlendMode = uMode;
    }
    CGrxParticleSystem* pFirst = Load(file);
    ASSERT_NE(pFirst, nullptr);
    std::vector<uint32_t> modes;
    for (CGrxParticleSystem* p = pFirst; p != nullptr; p = p->GetNext())
        modes.push_back(p->m_uBlendMode);
    EXPECT_EQ(modes, (std::vector<uint32_t>{1, 1, 3, 2}));
    // The third system in the chain is the file's third entry, with mode 3. That differs from the
    // default, so a clone that forgot the mode would show.
    CGrxParticleSystem* pClone = pFirst->GetNext()->GetNext()->Clone(false);
    ASSERT_NE(pClone, nullptr);
    EXPECT_EQ(pClone->m_uBlendMode, 3u) << "copies play with the same blend";
    pClone->Release();
    pFirst->Release();
}

TEST_F(PtcLoadTest, LoadsThroughTheFileSystem)
{
    SPtcFile file;
    file.vSystems = {PtcTwoFrameSystem(4)};
    const std::vector<uint8_t> bytes = WritePtcFile(file);
    std::filesystem::create_directories(m_dir.Path() / "FX");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(m_dir.Path() / "FX/SMOKE.PTC", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The name differs from the file on disk in case and in separator, so the lookup has to bridge
    // both.
    CGrxParticleSystem* p = LoadParticles("fx\\smoke.ptc", 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_uPlayValue, 4u);
    p->Release();
}

// One choice of load flags and second name. The first name is FX\A.TGA in every case and that file
// exists, so a result without a texture means the second name was used.
struct SPtcTextureCase
{
    const char* pszName;
    uint32_t uFlags;
    const char* pszNameB;
    bool bTextured;
};

// The parameter comes in through WithParamInterface because PtcLoadTest is already a fixture.
// TestWithParam would add a second testing::Test base.
class PtcTextureTest : public PtcLoadTest, public ::testing::WithParamInterface<SPtcTextureCase>
{
};

// The name-A flag ignores the missing second name. The folder flag puts the effect's folder, FX,
// before the second name, and an empty one gives no texture. With no flag the second name is used
// as it stands, so a bare PUFF.TGA is not found.
const SPtcTextureCase kPtcTextureCases[] = {
    {"NameA", kPtcLoadNameA, "MISSING.TGA", true},
    {"FolderAndNameB", kPtcLoadFolderNameB, "PUFF.TGA", true},
    {"FolderAndEmptyNameB", kPtcLoadFolderNameB, "", false},
    {"NameBAlone", 0, "FX\\PUFF.TGA", true},
    {"NameBMissing", 0, "PUFF.TGA", false},
};

TEST_P(PtcTextureTest, ChoosesTheTextureNameByTheLoadFlags)
{
    // Creating a texture needs a device, so without one every case would come out untextured.
    ASSERT_TRUE(MakeDevice());
    std::filesystem::create_directories(m_dir.Path() / "FX");
    const std::string tga = EncodeTga(TestImage::Filled(2, 2, 0xFFFFFFFFu), true);
    for (const char* pszFile : {"FX/PUFF.TGA", "FX/A.TGA"})
        std::ofstream(m_dir.Path() / pszFile, std::ios::binary)
            .write(tga.data(), static_cast<std::streamsize>(tga.size()));
    SPtcFile file;
    file.vSystems = {PtcTwoFrameSystem(0)};
    file.vSystems[0].nameA = "FX\\A.TGA";
    file.vSystems[0].nameB = GetParam().pszNameB;
    CGrxParticleSystem* p = Load(file, GetParam().uFlags);
    ASSERT_NE(p, nullptr) << "a texture that cannot load leaves the system without one";
    EXPECT_EQ(p->GetTexture() != 0, GetParam().bTextured);
    p->Release();
}

INSTANTIATE_TEST_SUITE_P(Ptc, PtcTextureTest, ::testing::ValuesIn(kPtcTextureCases),
                         [](const auto& param) { return std::string(param.param.pszName); });

// Overwrites four bytes, lowest first: 1000000 is 0x000F4240 and is stored as 40 42 0F 00. The
// caller keeps uAt + 4 within the buffer, since nothing is checked here.
void PtcPutU32(std::vector<uint8_t>& bytes, size_t uAt, uint32_t u)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[uAt + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Offsets in the one-system file PtcTwoFrameSystem makes: header chunk 8 + 11 + 7 + 104 = 130 bytes; the
// system chunk's header at 130, its names (1 byte each, empty) at 138, its six values at 144.
constexpr size_t kPtcSystemAt = 130;
// 130 + 8 + 3 + 3 + 8 = 152: past the chunk header, the two names and the first two of the six
// values. These offsets hold only while both names are empty.
constexpr size_t kPtcFrameCountAt = kPtcSystemAt + 8 + 3 + 3 + 8;
// 152 + 16 = 168, just after the six values. Within a frame the cases below use offset 40 for the
// particle count and 44 for the slot count.
constexpr size_t kPtcFirstFrameAt = kPtcFrameCountAt + 16;

// One way to damage a valid file. The lambdas in the table capture nothing, so they convert to
// this plain function pointer.
struct SPtcBrokenCase
{
    const char* pszName;
    void (*pfnBreak)(std::vector<uint8_t>&);
};

// Each case changes one thing. Offset 26 is where the 104-byte part of the header begins, 8 + 11 +
// 7. A chunk's size sits 4 bytes into it and includes its 8-byte header, so 7 is impossible. The
// first frame has 3 slots, 2 of them present, so a count of 4 is too many and 1 too few. The last
// 8 bytes are the end chunk.
const SPtcBrokenCase kPtcBrokenCases[] = {
    {"Empty", [](std::vector<uint8_t>& b) { b.clear(); }},
    {"WrongKind", [](std::vector<uint8_t>& b) { b[10] = 'X'; }},
    {"VersionBelow100", [](std::vector<uint8_t>& b) { PtcPutU32(b, 26, 99); }},
    {"ChunkSizeUnder8", [](std::vector<uint8_t>& b) { PtcPutU32(b, kPtcSystemAt + 4, 7); }},
    {"ChunkPastTheFile", [](std::vector<uint8_t>& b) { PtcPutU32(b, kPtcSystemAt + 4, 0x7FFFFFFF); }},
    {"FrameCountPastTheChunk", [](std::vector<uint8_t>& b) { PtcPutU32(b, kPtcFrameCountAt, 1000000); }},
    {"ParticleCountAboveSlots", [](std::vector<uint8_t>& b) { PtcPutU32(b, kPtcFirstFrameAt + 40, 4); }},
    {"SlotCountPastTheChunk",
     [](std::vector<uint8_t>& b) { PtcPutU32(b, kPtcFirstFrameAt + 44, 0xFFFFFFF0u); }},
    {"MorePresentSlotsThanParticles",
     [](std::vector<uint8_t>& b) { PtcPutU32(b, kPtcFirstFrameAt + 40, 1); }},
    {"NoEndChunk", [](std::vector<uint8_t>& b) { b.erase(b.end() - 8, b.end()); }},
    {"CutInsideASystem",
     [](std::vector<uint8_t>& b) { b.erase(b.begin() + kPtcFirstFrameAt + 20, b.end()); }},
};

class PtcBrokenTest : public ::testing::TestWithParam<SPtcBrokenCase>
{
};

TEST_P(PtcBrokenTest, IsRefusedWithAReason)
{
    SPtcFile file;
    file.vSystems = {PtcTwoFrameSystem(0)};
    std::vector<uint8_t> bytes = WritePtcFile(file);
    SPtcFile check;
    // Reading the undamaged bytes first ties the later refusal to the damage and not to a bad
    // starting file.
    ASSERT_TRUE(ReadPtcFile(bytes.data(), bytes.size(), check, nullptr)) << "the unbroken file reads";
    ASSERT_EQ(check.vSystems.size(), 1u);
    GetParam().pfnBreak(bytes);
    std::string why;
    // The result object is reused and still holds the earlier system, so only the return value and
    // the reason say anything here.
    EXPECT_FALSE(ReadPtcFile(bytes.data(), bytes.size(), check, &why));
    EXPECT_FALSE(why.empty());
    // The loader turns the same refusal into null, so a caller never receives half a chain.
    EXPECT_EQ(LoadParticlesFromBytes("BROKEN.PTC", 0, bytes.data(), bytes.size()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ptc, PtcBrokenTest, ::testing::ValuesIn(kPtcBrokenCases),
                         [](const auto& param) { return std::string(param.param.pszName); });

TEST(PtcFile, UnknownChunksAreSkippedAndAMissingFileGivesNull)
{
    SPtcFile file;
    file.vSystems = {PtcTwoFrameSystem(7)};
    std::vector<uint8_t> bytes = WritePtcFile(file);
    // An unknown chunk in the file's own layout: four bytes of kind, then size 10, which is the
    // 8-byte header plus two bytes of content.
    const uint8_t aExtra[] = {0x34, 0x12, 0, 0, 10, 0, 0, 0, 0xAA, 0xBB};
    // Placed directly before the system chunk, so the reader must step exactly 10 bytes to find
    // the system again.
    bytes.insert(bytes.begin() + kPtcSystemAt, std::begin(aExtra), std::end(aExtra));
    SPtcFile read;
    ASSERT_TRUE(ReadPtcFile(bytes.data(), bytes.size(), read, nullptr));
    ASSERT_EQ(read.vSystems.size(), 1u);
    EXPECT_EQ(read.vSystems[0].uPlayValue, 7u);
    EXPECT_EQ(LoadParticles("NO\\SUCH.PTC", 0), nullptr);
}
// What a sample effect is expected to contain. The frame count also gives the frame on which a
// single play must stop.
struct SPtcSampleCase
{
    const char* pszName;
    const char* pszFile;
    size_t uFrames;
    uint32_t uSlots;
    /// Drawn additively, where alpha counts for nothing: the colours must carry the fade themselves.
    bool bAdditive;
};

class PtcSampleTest : public ::testing::TestWithParam<SPtcSampleCase>
{
};

const SPtcSampleCase kPtcSampleCases[] = {
    {"Smoke", "FX/SMOKE.PTC", 24, 8, false},
    {"MusketFlash", "FX/MUSKETFLASH.PTC", 5, 5, true},
    {"ClickBurst", "Game/UI/ModeloBatalla/FXClick/ParticulaCursorA.PTC", 15, 9, true},
};

TEST_P(PtcSampleTest, SampleEffectLoadsAndPlaysOnceToItsLastFrame)
{
    std::ifstream in(std::filesystem::path(kSampleDataFolder) / GetParam().pszFile, std::ios::binary);
    // A file that cannot be opened yields no bytes. The loader refuses those, so the null check
    // below fails the test.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CGrxParticleSystem* p = LoadParticlesFromBytes(GetParam().pszFile, 0, bytes.data(), bytes.size());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetNext(), nullptr);
    const CGrxParticleFrames& frames = *p->GetFrames();
    ASSERT_EQ(frames.m_vFrames.size(), GetParam().uFrames);
    EXPECT_EQ(frames.m_uSlotCount, GetParam().uSlots);
    EXPECT_GT(frames.m_uMaxParticles, 0u);
    EXPECT_GT(frames.m_aSphere[3], 0.0f) << "the tool computes the effect's bounds";
    if (GetParam().bAdditive)
        for (size_t f = 0; f < frames.m_vFrames.size(); ++f)
            for (const SGrxParticle* particle : frames.m_vFrames[f]->m_vSlots)
            {
                // An absent slot is null in that frame and has no colour to check.
                if (particle == nullptr)
                    continue;
                const uint32_t c = particle->uColour;
                const uint32_t alpha = c >> 24;
                // Additive blending adds the colour whatever its alpha, so a fade shows only if
                // the channels shrink too. 0x40404040 passes, while 0x80FFFFFF fails with 0xFF
                // above 0x80.
                EXPECT_LE(std::max({(c >> 16) & 0xFFu, (c >> 8) & 0xFFu, c & 0xFFu}), alpha)
                    << "frame " << f << ": a colour brighter than its alpha shows no fade";
            }
    p->m_clock.uLoopMode = kParticleOnce;
    // 100 steps of 33 ms at 0.03 frames per millisecond make 99 frames, well past the longest
    // sample's 24.
    for (int i = 0; i < 100; ++i)
        p->Advance(33.0f);
    EXPECT_NE(p->m_clock.uFinished, 0u);
    // The clock stops just short of the last index: 24 frames end a little below 23, which
    // truncates to 22.
    EXPECT_EQ(static_cast<size_t>(p->m_clock.fFrame), GetParam().uFrames - 2);
    p->Release();
}

INSTANTIATE_TEST_SUITE_P(Ptc, PtcSampleTest, ::testing::ValuesIn(kPtcSampleCases),
                         [](const auto& param) { return std::string(param.param.pszName); });
} // namespace
