// The sample data's banks, scripts and audio set load, and every file they name exists and decodes.
#include "SampleDataFolder.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioDescriptions.h"
#include "core/files/FileSystem.h"
#include "support/FakeSoundOutput.h"

#include <gtest/gtest.h>

namespace
{
class SampleSoundsTest : public SoundManagerTest
{
protected:
    SampleSoundsTest()
    {
        UnmountAll();
        AddSearchPath(kSampleDataFolder);
    }
};

TEST_F(SampleSoundsTest, EveryDefinitionPlaysFilesThatDecodeInEveryLanguageWithFolders)
{
    for (const int32_t iLanguage : {1, 2})
    {
        ASSERT_TRUE(m_manager.Init(iLanguage, true, true, 1.0f, false));
        CSoundBankSet& banks = *m_manager.GetBanks();
        banks.LoadFileList(StrHandle("audio/bancos.sb"));
        const struct
        {
            const char* pszId;
            uint32_t uFlags;
        } expected[] = {
            {"S_MUSICA_MENU", SOUND_DEF_LOOP | SOUND_DEF_STREAMING},
            {"S_MUSICA_BATALLA_1", SOUND_DEF_LOOP | SOUND_DEF_STREAMING | SOUND_DEF_PAUSE},
            {"S_MUSICA_BATALLA_4", SOUND_DEF_LOOP | SOUND_DEF_STREAMING | SOUND_DEF_PAUSE},
            {"S_LLUVIA", SOUND_DEF_LOOP | SOUND_DEF_STREAMING | SOUND_DEF_PAUSE},
            {"S_TRUENO", SOUND_DEF_3D | SOUND_DEF_PAUSE},
            {"S_DISPARO", SOUND_DEF_3D | SOUND_DEF_PREVENT_FLANGER | SOUND_DEF_PAUSE},
            {"S_CLICK", SOUND_DEF_GENERIC},
            {"S_VOZ_ORDENES", SOUND_DEF_IGNORE_IF_MAX_POLYPHONY | SOUND_DEF_PAUSE},
        };
        for (const auto& e : expected)
        {
            const SSoundDef* pDef = banks.Find(StrHandle(e.pszId));
            ASSERT_NE(pDef, nullptr) << e.pszId;
            EXPECT_EQ(pDef->uFlags, e.uFlags) << e.pszId;
            for (const StrHandle& hFile : pDef->vFiles)
                EXPECT_GT(SoundDurationMs(hFile.Text()), 0u) << hFile.Text();
        }
        EXPECT_EQ(banks.Find(StrHandle("S_DISPARO"))->vFiles.size(), 3u);
        EXPECT_GT(banks.Find(StrHandle("S_DISPARO"))->fTranspose, 0.0f);
        EXPECT_EQ(m_output.m_vPreloaded.back(), "audio/interfaz/click.wav");
    }
    EXPECT_STREQ(m_manager.GetBanks()->Find(StrHandle("S_VOZ_ORDENES"))->vFiles.front().Text(),
                 "audio\\Spanish\\voz_ordenes.wav");
}

TEST_F(SampleSoundsTest, TheBattleScriptsAndTheAudioSetLoad)
{
    CBattleAudioScripts scripts;
    EXPECT_FALSE(scripts.Load(nullptr)) << "no map section";
    EXPECT_EQ(scripts.Entries().size(), 5u);
    CAudioSet set;
    ASSERT_TRUE(set.Load(StrHandle("audio/sets/infanteria.sb")));
    EXPECT_EQ(set.m_AudioDesc[7].m_IdSounds.size(), 2u);
}
} // namespace
