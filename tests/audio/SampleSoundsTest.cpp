// The sample data's banks, scripts and audio set load, and every file they name exists and decodes.
#include "SampleDataFolder.h"
#include "audio/AudioDecoder.h"
#include "audio/AudioDescriptions.h"
#include "core/files/FileSystem.h"
#include "core/sb/SoundNames.h"
#include "support/FakeSoundOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Loads the sample data's bank list through the sound manager and checks that the definitions it
// yields name files which decode. The fixture makes the sample folder the search path. Four of the
// tests then start the manager, load the list into its bank set, look definitions up by identifier
// and ask for the length of their files, where a length of 0 counts as a failure. The last test
// loads the battle scripts and an audio set directly, without starting the manager.
class SampleSoundsTest : public SoundManagerTest
{
protected:
    SampleSoundsTest()
    {
        // The order matters: unmounting after the search path is added would take the sample
        // folder away again.
        UnmountAll();
        AddSearchPath(kSampleDataFolder);
    }
};

TEST_F(SampleSoundsTest, EveryDefinitionPlaysFilesThatDecodeInEveryLanguageWithFolders)
{
    // Language 2 comes last on purpose of the final check: the manager is still in that language
    // after the loop, so the path read there is the Spanish one.
    for (const int32_t iLanguage : {1, 2})
    {
        // The last argument has to be false. With true the manager starts without banks, and the
        // dereference of GetBanks() below would be of a null pointer.
        ASSERT_TRUE(m_manager.Init(iLanguage, true, true, 1.0f, false));
        CSoundBankSet& banks = *m_manager.GetBanks();
        banks.LoadFileList(StrHandle("audio/bancos.sb"));
        // The flags are compared as a whole, so an extra flag fails as surely as a missing one.
        // SOUND_DEF_PAUSE is on unless a bank turns it off, so its absence from S_MUSICA_MENU and
        // S_CLICK means that their entries must say .PAUSE FALSE.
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
            // A definition can hold several files that play in turn, so checking the first alone
            // would let a bad later one through.
            for (const StrHandle& hFile : pDef->vFiles)
                EXPECT_GT(SoundDurationMs(hFile.Text()), 0u) << hFile.Text();
        }
        // Find can be dereferenced unchecked here, because the loop above has already asserted
        // that S_DISPARO exists.
        EXPECT_EQ(banks.Find(StrHandle("S_DISPARO"))->vFiles.size(), 3u);
        EXPECT_GT(banks.Find(StrHandle("S_DISPARO"))->fTranspose, 0.0f);
        // A GENERIC definition has its first file preloaded while the bank loads. The list of
        // preloads grows over both languages, so the last entry belongs to the current pass.
        EXPECT_EQ(m_output.m_vPreloaded.back(), "audio/interfaz/click.wav");
    }
    EXPECT_STREQ(m_manager.GetBanks()->Find(StrHandle("S_VOZ_ORDENES"))->vFiles.front().Text(),
                 "audio\\Spanish\\voz_ordenes.wav");
}

TEST_F(SampleSoundsTest, EveryOrderAcknowledgementSpeaksInBothNationsOfTheSampleBattles)
{
    // These are identifiers without their nation. 39 voices in two nations make 78 definitions to
    // find.
    static const char* const kVoices[] = {
        "S_FORM_LINEA_INF",
        "S_FORM_LINEA_CAB",
        "S_FORM_COLUMNA_INF",
        "S_FORM_COLUMNA_CAB",
        "S_FORM_CUADRO",
        "S_STOP_INF",
        "S_STOP_CAB",
        "S_STOP_ART",
        "S_FORM_REALIGN_RIGHT_INF",
        "S_FORM_REALIGN_LEFT_INF",
        "S_FORM_REALIGN_RIGHT_CAB",
        "S_FORM_REALIGN_LEFT_CAB",
        "S_FORM_REALIGN_RIGHT_ART",
        "S_FORM_REALIGN_LEFT_ART",
        "S_MOVER_INF",
        "S_MOVER_CAB",
        "S_MOVER_ART",
        "S_ATACAR_CAC_INF",
        "S_ATACAR_CAC_CAB",
        "S_ATACAR_DISTANCIA_INF",
        "S_ATACAR_DISTANCIA_CAB",
        "S_ATACAR_DISTANCIA_ART",
        "S_ATACAR_DISTANCIA_INF_ON_INF",
        "S_ATACAR_DISTANCIA_INF_ON_CAB",
        "S_ATACAR_DISTANCIA_INF_ON_ART",
        "S_ATACAR_DISTANCIA_CAB_ON_INF",
        "S_ATACAR_DISTANCIA_CAB_ON_CAB",
        "S_ATACAR_DISTANCIA_CAB_ON_ART",
        "S_OCUPAR_EDIFICIO",
        "S_DESOCUPAR_EDIFICIO",
        "S_MODO_CORRER_INF",
        "S_MODO_CORRER_CAB",
        "S_HOLD_POSITION_INF",
        "S_HOLD_POSITION_CAB",
        "S_HOLD_POSITION_ART",
        "S_MODO_DEFENSIVO_INF",
        "S_MODO_DEFENSIVO_CAB",
        "S_MODO_DEFENSIVO_ART",
        "S_FORM_GROUP",
    };
    ASSERT_TRUE(m_manager.Init(1, true, true, 1.0f, false));
    CSoundBankSet& banks = *m_manager.GetBanks();
    banks.LoadFileList(StrHandle("audio/bancos.sb"));
    for (const char* voice : kVoices)
        for (const char* nation : {"_FRANCIA", "_AUSTRIA"})
        {
            // The nation is simply appended: "S_STOP_INF" and "_FRANCIA" give
            // "S_STOP_INF_FRANCIA".
            const std::string name = std::string(voice) + nation;
            const SSoundDef* pDef = banks.Find(StrHandle(name.c_str()));
            ASSERT_NE(pDef, nullptr) << name;
            // Exactly one file is required, which also makes the call to front() below valid.
            ASSERT_EQ(pDef->vFiles.size(), 1u) << name;
            EXPECT_GT(SoundDurationMs(pDef->vFiles.front().Text()), 0u) << name;
        }
}

TEST_F(SampleSoundsTest, TheNavalGunnerySoundsArePlacedInTheWorldAndDecode)
{
    ASSERT_TRUE(m_manager.Init(1, true, true, 1.0f, false));
    CSoundBankSet& banks = *m_manager.GetBanks();
    banks.LoadFileList(StrHandle("audio/bancos.sb"));
    for (const char* pszId : {"S_DISPARAR_CANYONES", "S_DISPARAR_METRALLA", "S_DISPARAR_FUEGO", "S_SURCAR_AIRE",
                              "S_IMPACTO_CASCO", "S_IMPACTO_CUBIERTA", "S_IMPACTO_VELAS", "S_IMPACTO_AGUA"})
    {
        const SSoundDef* pDef = banks.Find(StrHandle(pszId));
        ASSERT_NE(pDef, nullptr) << pszId;
        // Just the 3D flag is tested here, so the bank may change the other flags of these sounds
        // without breaking the test.
        EXPECT_TRUE(pDef->Has(SOUND_DEF_3D)) << pszId;
        ASSERT_EQ(pDef->vFiles.size(), 1u) << pszId;
        EXPECT_GT(SoundDurationMs(pDef->vFiles.front().Text()), 0u) << pszId;
    }
}

TEST_F(SampleSoundsTest, TheShipSoundsLoopWhereTheControllerStopsThemAndTheCrewsSpeakPerNation)
{
    ASSERT_TRUE(m_manager.Init(1, true, true, 1.0f, false));
    CSoundBankSet& banks = *m_manager.GetBanks();
    banks.LoadFileList(StrHandle("audio/bancos.sb"));
    // The controller keeps a handle to stop a sound only for those that run until a manoeuvre or fire ends.
    const struct
    {
        const char* pszId;
        // The expected flag is compared in both directions: S_ANCLA_LOOP fails if it does not
        // loop, and S_ANCLA_FIN fails if it does.
        bool bLoop;
    } efectos[] = {
        {"S_MOVER", true},          {"S_ANCLA_LOOP", true},        {"S_ANCLA_RECOGER", true},
        {"S_FUEGO_CUBIERTA_1", true}, {"S_FUEGO_CUBIERTA_3", true},  {"S_ABORDAJE", true},
        {"S_CAMPANA_1", false},     {"S_CAMPANA_2", false},        {"S_CAMPANA_3", false},
        {"S_ANCLA_FIN", false},     {"S_ANCLA_RECOGER_FIN", false}, {"S_ANCLA_AGUA", false},
        {"S_ANCLA_AGUA_SALIR", false}, {"S_SOLTAR_VELAS", false},  {"S_RECOGER_VELAS", false},
        {"S_DESARBOLAMIENTO", false}, {"S_COLISION", false},       {"S_DESTRUCCION_CASCO", false},
        {"S_HUNDIMIENTO", false},   {"S_ABORDAR", false},
    };
    for (const auto& e : efectos)
    {
        const SSoundDef* pDef = banks.Find(StrHandle(e.pszId));
        ASSERT_NE(pDef, nullptr) << e.pszId;
        EXPECT_TRUE(pDef->Has(SOUND_DEF_3D)) << e.pszId;
        EXPECT_EQ(pDef->Has(SOUND_DEF_LOOP), e.bLoop) << e.pszId;
        ASSERT_EQ(pDef->vFiles.size(), 1u) << e.pszId;
        EXPECT_GT(SoundDurationMs(pDef->vFiles.front().Text()), 0u) << e.pszId;
    }
    // Two rings of the bell last longer than one, three longer than two.
    uint32_t uAnterior = 0;
    // The comparison is strict and starts from 0, so lengths of 400, 800 and 800 ms would fail at
    // the third bell.
    for (const char* pszCampana : {"S_CAMPANA_1", "S_CAMPANA_2", "S_CAMPANA_3"})
    {
        // The three bells were asserted above to exist with one file each, so neither Find nor
        // front() needs a check here.
        const uint32_t uMs = SoundDurationMs(banks.Find(StrHandle(pszCampana))->vFiles.front().Text());
        EXPECT_GT(uMs, uAnterior) << pszCampana;
        uAnterior = uMs;
    }
    static const char* const kAcks[] = {
        "S_ACK_MOVER", "S_ACK_MOVER_FAST", "S_ACK_MOVER_SHARP_TURN_R", "S_ACK_MOVER_SHARP_TURN_L",
        "S_ACK_TIRAR_ANCLA", "S_ACK_RECOGER_ANCLA", "S_ACK_CAMBIO_MUNICION_BOMBA", "S_ACK_CAMBIO_MUNICION_METRALLA",
        "S_ACK_CAMBIO_MUNICION_FUEGO", "S_ACK_DISPARAR", "S_ACK_AUTOFIRE", "S_ACK_ABORDAR", "S_ACK_FOLLOW",
        "S_ACK_SINK",
    };
    for (const char* pszAck : kAcks)
    {
        // Holds the file of the first player in the list for this acknowledgement and is empty
        // until that one has been read. JUG_GRAN_BRETANYA must therefore stay first in the list
        // below, or the others would be compared with the wrong recording.
        std::string ingles;
        for (const char* pszJugador : {"JUG_GRAN_BRETANYA", "JUG_RUSIA", "JUG_SUECIA"})
        {
            // The name comes from NationSoundName rather than from joining texts, so the test
            // covers the step from player to sound as well as the bank's contents.
            const StrHandle hNombre = NationSoundName(StrHandle(pszAck), StrHandle(pszJugador));
            const SSoundDef* pDef = banks.Find(hNombre);
            ASSERT_NE(pDef, nullptr) << hNombre.Text();
            EXPECT_EQ(pDef->uFlags & SOUND_DEF_3D, SOUND_DEF_3D) << hNombre.Text();
            ASSERT_EQ(pDef->vFiles.size(), 1u) << hNombre.Text();
            const std::string fichero = pDef->vFiles.front().Text();
            EXPECT_GT(SoundDurationMs(fichero.c_str()), 0u) << fichero;
            // The first player sets the reference, JUG_SUECIA must share it, and JUG_RUSIA must
            // differ from it.
            if (ingles.empty())
                ingles = fichero;
            else if (std::string(pszJugador) == "JUG_SUECIA")
                EXPECT_EQ(fichero, ingles) << "a nation without voices speaks English";
            else
                EXPECT_NE(fichero, ingles) << "each sample nation has its own recording";
        }
    }
}

TEST_F(SampleSoundsTest, TheBattleScriptsAndTheAudioSetLoad)
{
    CBattleAudioScripts scripts;
    // The result is false without a map section, yet the entries are filled all the same, so false
    // does not mean that nothing was loaded.
    EXPECT_FALSE(scripts.Load(nullptr)) << "no map section";
    EXPECT_EQ(scripts.Entries().size(), 5u);
    CAudioSet set;
    // This has to be an assertion, since the lines below index into descriptions that a failed
    // load may not have filled.
    ASSERT_TRUE(set.Load(StrHandle("audio/sets/infanteria.sb")));
    EXPECT_EQ(set.m_AudioDesc[7].m_IdSounds.size(), 2u);
    EXPECT_EQ(set.m_AudioDesc[8].m_IdSounds.size(), 2u) << "a cannonball's impact, on land and in water";
}
} // namespace
