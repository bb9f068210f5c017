// The sample's naval effects: every particle file they name exists and reads, and the ones a player watches
// from across the water (muzzle smoke, splashes, hits, fires) are drawn at the sea's scale, where a hull is
// some 6,000 units long, not at the land battle's, where they would be specks.
#include "app/builtins/BattleEffects.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/EffectTable.h"
#include "platform/fs/PathResolver.h"
#include "render/particles/PtcFile.h"
#include "support/BuildFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
class EfectosNavalesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StrHandleTableInit();
        platform::InvalidatePathCache();
        AddSearchPath(std::string(kSampleDataFolder) + "/");
    }
    void TearDown() override
    {
        game::GetEffectTable().Clear();
        SBFileCacheClear();
        UnmountAll();
        StrHandleTableShutdown();
    }
};

/// The widest the file's particles reach in any frame, in world units; -1 when it is missing or unreadable.
float Alcance(const std::string& sNombre)
{
    std::string sRuta = sNombre;
    std::replace(sRuta.begin(), sRuta.end(), '\\', '/');
    std::ifstream in(std::filesystem::path(kSampleDataFolder) / sRuta, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SPtcFile file;
    if (bytes.empty() || !ReadPtcFile(bytes.data(), bytes.size(), file, nullptr))
        return -1.0f;
    float fAlcance = 0.0f;
    for (const SPtcSystem& system : file.vSystems)
        for (const SPtcFrame& frame : system.vFrames)
            for (const SGrxParticle& p : frame.vParticles)
                fAlcance = std::max({fAlcance, 2.0f * p.fSize, std::abs(p.fX), std::abs(p.fY), std::abs(p.fZ)});
    return fAlcance;
}

TEST_F(EfectosNavalesTest, EveryNavalEffectReadsAndThoseSeenFromAfarAreAtTheSeasScale)
{
    ASSERT_TRUE(game::LoadEffectTable());
    // Seen from a broadside's distance: the guns' smoke, the splashes, the hits and the fires.
    const std::set<std::string> lejanos = {"Disparo",      "DisparoMetralla", "DisparoFuego", "ImpactoAgua",
                                           "ImpactoBomba", "ImpactoFuego",    "Hundimiento",  "FuegoCubierta"};
    uint32_t uNavales = 0;
    for (uint32_t i = 0; i < kBattleEffectCount; ++i)
    {
        const SBattleEffectName* pNombre = GetBattleEffect(i);
        if (pNombre == nullptr || pNombre->m_uKind != kEffectKindNaval)
            continue;
        ++uNavales;
        const game::SEffectRecord* pRecord = game::GetEffectTable().GetRecord(i);
        ASSERT_NE(pRecord, nullptr) << pNombre->m_pName;
        ASSERT_FALSE(pRecord->vParticles.empty()) << pNombre->m_pName << " shows nothing";
        float fMayor = 0.0f;
        for (const game::SEffectParticles& particulas : pRecord->vParticles)
        {
            const float fAlcance = Alcance(particulas.hFile.Text());
            EXPECT_GT(fAlcance, 0.0f) << pNombre->m_pName << ": " << particulas.hFile.Text() << " does not read";
            fMayor = std::max(fMayor, fAlcance);
        }
        if (lejanos.count(pNombre->m_pName) != 0)
            EXPECT_GE(fMayor, 600.0f) << pNombre->m_pName << " is too small to see at sea";
    }
    EXPECT_EQ(uNavales, 15u);
}
} // namespace
