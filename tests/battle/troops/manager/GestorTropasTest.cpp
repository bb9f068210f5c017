// The troop manager: countries from the definition file, battalion numbering and iteration, the failures
// that leave no record, and the player queries.
#include "battle/troops/manager/GestorTropas.h"

#include "../TroopFixture.h"
#include "SampleDataFolder.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
// Reads a whole sample file as raw bytes, so that pictures can be compared exactly. Definition
// paths use backslashes, which are turned into forward slashes before opening. A file that cannot
// be opened gives an empty string, so callers must check for that before comparing.
std::string SampleFileBytes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    std::ifstream file(std::string(kSampleDataFolder) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Works on the manager that TroopFixture has already initialised from DefTropas.sb. AddBatallon
// writes the campaign record and returns its id, and Create turns that id into a troop id, or 0 on
// failure. The two kinds of id are separate, and the player queries translate between them.
class GestorTropasTest : public TroopFixture
{
};

TEST_F(GestorTropasTest, CountriesComeFromTheFileAndLoadOnFirstUse)
{
    EXPECT_EQ(m_pTropas->GetCountryCount(), 2u);
    EXPECT_EQ(m_pTropas->GetCountry(StrHandle("SUIZA")), nullptr);
    // The first request loads the country's documents; the second one below must answer the same
    // object, so the pointer stays usable between calls.
    svcGestorTropas::TDescPais* francia = m_pTropas->GetCountry(StrHandle("FRANCIA"));
    ASSERT_NE(francia, nullptr);
    EXPECT_TRUE(francia->m_bLoaded);
    EXPECT_TRUE(francia->m_DocTropas.HasKey("INFANTERIA"));
    EXPECT_STREQ(francia->PathTex.Text(), "Texturas\\");
    EXPECT_EQ(m_pTropas->GetCountry(StrHandle("FRANCIA")), francia);
}

TEST_F(GestorTropasTest, ACountryNeverAskedForIsNeverLoadedAndItsTexturesStayInTheDataTree)
{
    LogCapture log;
    EXPECT_NE(Create(AddBatallon(1, kInfanteria, 300)), 0u);
    EXPECT_FALSE(log.Contains("AUSTRIA"))
        << "Austria's missing troop file is not read for a French battalion";
    // Asking for the country is what triggers its loading, so this must come after the check that
    // the log is still silent. The missing troop file is logged, yet the country is returned all
    // the same.
    svcGestorTropas::TDescPais* austria = m_pTropas->GetCountry(StrHandle("AUSTRIA"));
    ASSERT_NE(austria, nullptr);
    EXPECT_TRUE(log.Contains("troop definitions of AUSTRIA"));
    EXPECT_EQ(austria->PathTex.Id(), 0u) << "a folder that leaves the data tree is dropped";
}

TEST_F(GestorTropasTest, IdentifiersStartAtTheLetterTAndAgainAfterShutdown)
{
    const uint32_t b = AddBatallon(1, kInfanteria, 300);
    // The top byte 0x54 is the ASCII letter T and the rest is a counter starting at 1, so the
    // second battalion of the same record gets 0x54000002.
    EXPECT_EQ(Create(b), 0x54000001u);
    EXPECT_EQ(Create(b), 0x54000002u);
    // The battalions run as children of m_pLogic and are ended before the manager shuts down. The
    // campaign record b outlives the shutdown, which lets it be created again below with the
    // counter back at 1.
    m_pTree->KillChildren(m_pLogic);
    m_pTropas->Shutdown();
    EXPECT_EQ(m_pTropas->FindTropa(0x54000001u), nullptr);
    ASSERT_TRUE(m_pTropas->Init(StrHandle("DefTropas.sb")));
    EXPECT_EQ(Create(b), 0x54000001u);
}

TEST_F(GestorTropasTest, IterationFollowsCreationOrderAndSkipsRemovedBattalions)
{
    const uint32_t a = Create(AddBatallon(1, kInfanteria, 300));
    const uint32_t b = Create(AddBatallon(2, kCaballeria, 300));
    const uint32_t c = Create(AddBatallon(1, kInfanteria, 300));
    ASSERT_NE(c, 0u);
    std::vector<uint32_t> seen;
    // An id of 0 ends the walk, which is why no battalion may be numbered 0.
    for (uint32_t id = m_pTropas->GetFirstTropaId(); id != 0; id = m_pTropas->GetNextTropaId(id))
        seen.push_back(id);
    EXPECT_EQ(seen, (std::vector<uint32_t>{a, b, c}));

    // Ending the process already takes the battalion out of the manager, so the later RemoveTropa
    // finds nothing and answers false. The walk then steps from a straight to c.
    m_pTree->KillProc(Tropa(b));
    EXPECT_EQ(m_pTropas->FindTropa(b), nullptr);
    EXPECT_EQ(m_pTropas->GetNextTropaId(a), c);
    EXPECT_EQ(m_pTropas->GetNextTropaId(c), 0u);
    EXPECT_FALSE(m_pTropas->RemoveTropa(b));
}

// One way for CreateTropa to fail. The name becomes part of the test's name through CaseName; def
// and pais are used only when record is true.
struct SFailCase
{
    const char* name;
    uint32_t def;
    uint32_t pais;
    bool record;   ///< a campaign record exists
    bool numbered; ///< the battalion was built and numbered before its initialisation failed
};

class GestorTropasFailTest : public GestorTropasTest, public ::testing::WithParamInterface<SFailCase>
{
};

TEST_P(GestorTropasFailTest, AnswersZeroAndKeepsNoRecord)
{
    const SFailCase& c = GetParam();
    // Without a record the id 999 is passed, which no AddBatallon call has returned here.
    const uint32_t batallon = c.record ? AddBatallon(c.def, kInfanteria, 300, 1, c.pais) : 999;
    LogCapture log;
    EXPECT_EQ(Create(batallon), 0u);
    EXPECT_EQ(m_pTropas->GetFirstTropaId(), 0u);
    EXPECT_EQ(m_Unidades.GetUnidadCount(), 0u) << "the soldiers of a failed battalion go with it";
    EXPECT_EQ(m_pLogic->GetNode()->FirstChild(), nullptr);
    // Only a battalion that was built took a number.
    EXPECT_EQ(Create(AddBatallon(1, kInfanteria, 300)), c.numbered ? 0x54000002u : 0x54000001u);
}

// The first four cases fail before a number is taken, so the next battalion is 0x54000001. The two
// generator cases fail during initialisation, after taking 0x54000001; that number is not given
// back and the next battalion is 0x54000002.
INSTANTIATE_TEST_SUITE_P(Cases, GestorTropasFailTest,
                         ::testing::Values(SFailCase{"no_record", 1, 50, false, false},
                                           SFailCase{"unknown_country", 1, 52, true, false},
                                           SFailCase{"unknown_definition", 7, 50, true, false},
                                           SFailCase{"no_proc", 4, 50, true, false},
                                           SFailCase{"no_generator", 5, 50, true, true},
                                           SFailCase{"unknown_generator", 6, 50, true, true}),
                         CaseName<SFailCase>);

TEST_F(GestorTropasTest, AMissingFileLeavesAManagerWithoutCountries)
{
    svcGestorTropas vacio;
    LogCapture log;
    EXPECT_FALSE(vacio.Init(StrHandle("NoExiste.sb")));
    // A failed Init still leaves the manager initialised, only empty. It therefore refuses another
    // Init, even with a good file, until Shutdown is called.
    EXPECT_TRUE(vacio.IsInitialised());
    EXPECT_EQ(vacio.GetCountryCount(), 0u);
    EXPECT_FALSE(vacio.Init(StrHandle("DefTropas.sb"))) << "already initialised";
    vacio.Shutdown();
    // The fixture's manager stays the current one only while it is initialised; give it back.
    m_pTropas->Shutdown();
    ASSERT_TRUE(m_pTropas->Init(StrHandle("DefTropas.sb")));
    EXPECT_EQ(svcGestorTropas::GetCurrent(), m_pTropas.get());
}

TEST_F(GestorTropasTest, PlayerQueriesCountTheirBattalionsInOrder)
{
    const uint32_t b1 = AddBatallon(1, kInfanteria, 300, 1);
    const uint32_t b2 = AddBatallon(2, kCaballeria, 300, 2);
    const uint32_t b3 = AddBatallon(1, kInfanteria, 300, 1);
    const uint32_t t1 = Create(b1);
    Create(b2);
    const uint32_t t3 = Create(b3);
    // Looks up by campaign id and answers the troop id; an unknown campaign id answers 0.
    EXPECT_EQ(m_pTropas->FindTropaOfBatallon(b3), t3);
    EXPECT_EQ(m_pTropas->FindTropaOfBatallon(12345), 0u);
    EXPECT_EQ(m_pTropas->CountLivingTropasOf(1), 2u);
    EXPECT_EQ(m_pTropas->CountLivingTropasOf(3), 0u);
    // The leftover 77 shows that GetTropasOf replaces the contents of the vector and does not
    // append to them.
    std::vector<uint32_t> tropas{77};
    m_pTropas->GetTropasOf(1, tropas);
    EXPECT_EQ(tropas, (std::vector<uint32_t>{t1, t3}));
}

TEST_F(GestorTropasTest, TheBattalionRecordTakesItsIdentityAndSide)
{
    const uint32_t b = AddBatallon(2, kCaballeria, 300, 2);
    game::SGameLoc loc;
    loc.pos = {1.0f, 2.0f, 3.0f};
    loc.ang = 1 << 30;
    // The position index 4 and the location are passed in by the caller, while kind, side and name
    // have to come from the campaign record. The record belongs to player 2, and side 1 is
    // expected for it.
    const uint32_t id = m_pTropas->CreateTropa(b, loc, 4, m_pLogic, false);
    const game::svcDatosTropa& datos = Tropa(id)->m_svcDatosTropa;
    EXPECT_EQ(datos.m_uIDTropa, id);
    EXPECT_EQ(datos.m_uIDBatallon, b);
    EXPECT_EQ(datos.m_IdPosTropa, 4u);
    EXPECT_EQ(datos.m_LocInicial.ang, 1 << 30);
    EXPECT_FLOAT_EQ(datos.m_LocInicial.pos.z, 3.0f);
    EXPECT_EQ(datos.m_TipoTropa, kCaballeria);
    EXPECT_EQ(datos.m_TipoBando, 1u);
    EXPECT_STREQ(datos.m_Nombre.Text(), ("Batallon" + std::to_string(b)).c_str());
}
TEST_F(GestorTropasTest, TheSampleDefinitionsNameEveryCountryKindAndSoldier)
{
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    svcGestorTropas muestra;
    ASSERT_TRUE(muestra.Init(StrHandle("Game/GameModes/Batalla/DefTropas.sb")));
    EXPECT_EQ(muestra.GetCountryCount(), 6u);
    // Holds picture bytes, not names, so two countries with identical files under different
    // folders are still caught.
    std::set<std::string> uniformes;
    for (const char* nombre : {"FRANCIA", "AUSTRIA", "PRUSIA", "RUSIA", "GRAN_BRETANYA", "SAJONIA"})
    {
        const svcGestorTropas::TDescPais* pais = muestra.GetCountry(StrHandle(nombre));
        ASSERT_NE(pais, nullptr) << nombre;
        for (const char* clase : {"INFANTERIA", "CABALLERIA", "ARTILLERIA", "GENERAL", "MARISCAL"})
        {
            const CSBNode def = pais->m_DocTropas.GetChild(clase);
            EXPECT_TRUE(def.HasKey("PROC") && def.HasKey("GENERADOR_FORMACIONES")) << nombre << " " << clase;
            // TIPO_UNIDADES is a reference by name into the country's other document, so renaming
            // a soldier kind there breaks the troop class that points to it.
            EXPECT_TRUE(pais->m_DocUnidades.HasKey(def.GetChild("TIPO_UNIDADES").GetText(""))) << clase;
        }
        const CSBNode canon = pais->m_DocUnidades.GetChild("CANON");
        // The declared number of a gun's units must match the entries actually listed: adding or
        // removing one under UNIDADES means changing NUM_UNIDADES too.
        EXPECT_EQ(static_cast<uint32_t>(canon.GetChild("NUM_UNIDADES").GetInt(0)),
                  canon.GetChild("UNIDADES").GetCount());
        // The soldiers draw one of three pictures from the country's folder: all three are its uniform, and
        // no other country wears it, so that a battalion is one colour and the sides differ.
        ASSERT_NE(pais->PathTex.Text(), nullptr) << nombre;
        std::string uniforme;
        for (const char* digito : {"1", "2", "3"})
        {
            // The file name is appended directly, so PathTex has to end with its separator, as in
            // "Texturas\".
            const std::string ruta = std::string(pais->PathTex.Text()) + "Fusilero" + digito + ".tga";
            const std::string bytes = SampleFileBytes(ruta);
            ASSERT_FALSE(bytes.empty()) << ruta;
            // The first picture becomes the reference for the other two, so its own comparison
            // passes trivially.
            if (uniforme.empty())
                uniforme = bytes;
            EXPECT_EQ(bytes, uniforme) << ruta;
        }
        // insert answers false in second when the same bytes are already in the set, which means
        // an earlier country has this uniform.
        EXPECT_TRUE(uniformes.insert(uniforme).second) << nombre << " wears another country's uniform";
    }
    muestra.Shutdown();
    // The fixture's manager is the current one again once it is initialised anew.
    m_pTropas->Shutdown();
    ASSERT_TRUE(m_pTropas->Init(StrHandle("DefTropas.sb")));
}
} // namespace
