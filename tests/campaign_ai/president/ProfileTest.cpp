// The president's profile from its file (defaults, battalion shares, raw ship maximum, percentage weights)
// and the government choice (listed candidates only, diversity, seeded draws, ties and the threshold).
#include "campaign_ai/AIPresident.h"

#include "core/sb/SBNode.h"
#include "platform/CrtRand.h"
#include "support/AICampaignFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The president is built in SetUp but initialised only by Perfil, so a test must call Perfil
// before it reads S() or asks for a government. Each test passes just the secondary profile body
// it needs; the rest of the definitions stays the same.
class ProfileTest : public CAICampaignFixture
{
protected:
    void SetUp() override
    {
        CAICampaignFixture::SetUp();
        m_Dir.Write("min.sb",
                    std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias +
                        ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
                        ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]");
        m_pPresidente = Construir<CAIGestion_President>();
    }
    /// Initialises France with the PERFIL_SECUNDARIO body given.
    bool Perfil(const std::string& sSecundario)
    {
        // The primary profile names only the economic share, so every other primary value a test
        // reads back comes from the defaults.
        m_Dir.Write("perfil.sb",
                    ".PERFIL [ .PERFIL_PRIMARIO [ .PORCENTAJE_ECONOMICO 0.4 ] .PERFIL_SECUNDARIO [ " +
                        sSecundario + " ] ]");
        // All four ministers load the same min.sb, which holds the keys of each of them with
        // mostly empty bodies; only the president's own file varies between tests.
        m_Dir.Write("defs.sb",
                    ".DEFAULT [ .DEFS_PRESIDENTE \"perfil.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                    ".DEFS_MINISTRO_DIPLOMATICO \"min.sb\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                    ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
        CSBNode defs;
        EXPECT_TRUE(defs.LoadFile(StrHandle("defs.sb")));
        return m_pPresidente->Init(m_uFrancia, defs);
    }
    // Returns a reference into the current president, so it must be fetched again after
    // m_pPresidente is replaced.
    const TAIGestPerfilSecundario& S() const { return m_pPresidente->GetPerfil().perfilSecundario; }

    std::unique_ptr<CAIGestion_President> m_pPresidente;
};

// Diversity is the only weight given, so neither the random draw nor affinity can disturb the
// scores and the choice can be checked without a seed.
constexpr const char* kGobiernos =
    ".PREFERENCIA_GOBIERNOS [ .PESOS_FORMULA_ELECCION_GOBIERNO [ .DIVERSIDAD 100.0 ] "
    ".GOBIERNOS_ERA_2 [ \"LTEXT_RAMA_IIA\" \"LTEXT_RAMA_IIB\" ] "
    ".GOBIERNOS_ERA_3 [ \"LTEXT_RAMA_IIIA\" ] ]";
} // namespace

TEST_F(ProfileTest, DefaultsSharesAndMaximaFollowTheFile)
{
    // LINEA is given twice on purpose, with 2.0 and then 5.0, to separate what the map keeps from
    // what the sum and the maximum see.
    ASSERT_TRUE(Perfil(
        ".PREFERENCIA_BATALLONES [ .LINEA 2.0 .LIGERA 1.0 .LINEA 5.0 .GUARDIA 1.0 ] "
        ".PREFERENCIA_BARCOS [ .FRAGATA 2.0 .CORBETA 1.0 ] .PREFERENCIA_INVESTIGACION [ "
        ".PORCENTAJE_RAMA_MILITAR 0.3 .PORCENTAJE_RAMA_RECURSOS 0.6 ] "
        ".PREFERENCIA_GOBIERNOS [ .PESOS_FORMULA_ELECCION_GOBIERNO [ .DIVERSIDAD 50.0 .AFINIDAD 20.0 ] "
        ".GOBIERNOS_ERA_2 [ \"LTEXT_RAMA_IIB\" \"LTEXT_RAMA_IIA\" ] ]"));
    const TAIGestPerfil& perfil = m_pPresidente->GetPerfil();
    // The file has no military share, so 0.25 is the default, while the 0.4 below was read.
    EXPECT_FLOAT_EQ(perfil.perfilPrimario.fPorcentajeFacetaMilitar, 0.25f);
    EXPECT_FLOAT_EQ(perfil.perfilPrimario.fPorcentajeFacetaEconomica, 0.4f);
    EXPECT_EQ(S().fTemeridad, 0.0f);
    EXPECT_FLOAT_EQ(S().nivelVRProblematico, 1.0f);
    EXPECT_FLOAT_EQ(S().preferenciaInvestigacion.fPorcentajeMaximo, 0.6f);
    // The first value of a key is kept, every child is summed: 2 + 1 + 5 + 1 = 9.
    const auto& batallones = S().preferenciaBatallones;
    // Four children but three keys, since the repeated LINEA adds no entry.
    ASSERT_EQ(batallones.mapBatallones.size(), 3u);
    EXPECT_FLOAT_EQ(batallones.mapBatallones.at("LINEA"), 2.0f / 9.0f);
    EXPECT_FLOAT_EQ(batallones.mapBatallones.at("GUARDIA"), 1.0f / 9.0f);
    // The maximum runs over every child, so it comes from the second LINEA, whose share of 5/9 is
    // not in the map.
    EXPECT_FLOAT_EQ(batallones.fPorcentajeMaximo, 5.0f / 9.0f);
    // Ship preferences are not divided by their sum: with 2 and 1 the map holds 2.0, not 2/3, and
    // the maximum is raw too.
    EXPECT_FLOAT_EQ(S().preferenciaBarcos.mapBarcos.at("FRAGATA"), 2.0f);
    EXPECT_FLOAT_EQ(S().preferenciaBarcos.fPorcentajeMaximo, 2.0f);
    const auto& gobiernos = S().preferenciaGobiernos;
    // Percentages are scaled by multiplying with this exact float, not by dividing by 100. The
    // comparison is exact, so the test has to repeat the same product.
    EXPECT_EQ(gobiernos.pesosFormulaPreferencia.fDiversidad, 50.0f * 0.0099999998f);
    EXPECT_EQ(gobiernos.pesosFormulaPreferencia.fAfinidad, 20.0f * 0.0099999998f);
    EXPECT_EQ(gobiernos.gobPreferentesEra2, (std::vector<std::string>{"LTEXT_RAMA_IIB", "LTEXT_RAMA_IIA"}));
    EXPECT_TRUE(gobiernos.gobPreferentesEra3.empty());
}

TEST_F(ProfileTest, EmptyOrZeroSumBattalionsGiveZeroNotInfinities)
{
    // Four ways to reach a zero sum: no key, no children, all zeros, and 1 - 1 cancelling out.
    // Dividing by that sum would give infinities or NaN.
    for (const char* szLista :
         {"", ".PREFERENCIA_BATALLONES [ ]", ".PREFERENCIA_BATALLONES [ .A 0.0 .B 0.0 ]",
          ".PREFERENCIA_BATALLONES [ .A 1.0 .B -1.0 ]"})
    {
        // A fresh president for each case, so no shares or maxima from the previous body can hide
        // a wrong result.
        m_pPresidente = Construir<CAIGestion_President>();
        ASSERT_TRUE(Perfil(szLista)) << szLista;
        const auto& batallones = S().preferenciaBatallones;
        EXPECT_EQ(batallones.fPorcentajeMaximo, 0.0f) << szLista;
        for (const auto& [clave, fValor] : batallones.mapBatallones)
            EXPECT_EQ(fValor, 0.0f) << szLista << " " << clave;
        EXPECT_EQ(S().preferenciaBarcos.fPorcentajeMaximo, -1.0f) << "no ships: the raw -1";
    }
}

TEST(GovernmentScoreTest, TheScoreWeighsDrawAffinityAndDiversity)
{
    TAIGestPerfil perfil;
    auto& pesos = perfil.perfilSecundario.preferenciaGobiernos.pesosFormulaPreferencia;
    // The score is randomness x r / 100 + affinity weight x affinity + diversity x (1 - n_g /
    // n_e). The second case gives 0.2 x 0.01 = 0.002, 0.3 x 0.5 = 0.15 and 0.5 x 3/4 = 0.375. With
    // n_e at 0 there is nothing to divide by, so diversity counts in full and the affinity of 0.9
    // is ignored.
    pesos = {0.5f, 0.2f, 0.3f}; // diversity, randomness, affinity
    struct SCaso
    {
        int32_t r;
        uint32_t n_g;
        uint32_t n_e;
        float fAfinidad;
        float fEsperado;
    } const casos[] = {
        {100, 0, 0, 0.9f, 0.2f + 0.5f}, // nobody reached the era: full diversity, no affinity
        {1, 1, 4, 0.5f, 0.002f + 0.15f + 0.375f},
        {50, 4, 4, 1.0f, 0.1f + 0.3f}, // everybody nearby has it
    };
    for (const SCaso& c : casos)
        EXPECT_NEAR(PuntuarGobierno(perfil, c.r, c.n_g, c.n_e, c.fAfinidad), c.fEsperado, 1e-6f) << c.r;
}

TEST_F(ProfileTest, OnlyListedGovernmentsAboveTheThresholdWinAndTiesGoFirst)
{
    ASSERT_TRUE(Perfil(kGobiernos));
    // The profile lists IIA before IIB and the candidates come the other way round, so a win for
    // IIB shows that ties follow the order of the candidates, not that of the profile.
    const std::vector<StrHandle> candidatos = {StrHandle("LTEXT_RAMA_I"), StrHandle("LTEXT_RAMA_IIB"),
                                               StrHandle("LTEXT_RAMA_IIA")};
    // Nobody nearby reached any era: every listed candidate scores 1.0, the first listed one wins.
    const StrHandle* pMejor = m_pPresidente->ChooseBestGovernment(candidatos);
    ASSERT_NE(pMejor, nullptr);
    // The answer points into the vector passed in, so it is valid only while that vector lives and
    // is unchanged.
    EXPECT_EQ(pMejor, &candidatos[1]);
    EXPECT_EQ(m_pPresidente->ChooseGovernment(candidatos), 1u);
    // None listed: none qualifies and the answer is one past the last.
    const std::vector<StrHandle> ajenos = {StrHandle("LTEXT_RAMA_I"), StrHandle("OTRO")};
    EXPECT_EQ(m_pPresidente->ChooseBestGovernment(ajenos), nullptr);
    EXPECT_EQ(m_pPresidente->ChooseGovernment(ajenos), 2u);
    // With no candidates "one past the last" is 0, which is also a valid index elsewhere, so a
    // caller has to compare the answer with the size.
    EXPECT_EQ(m_pPresidente->ChooseGovernment({}), 0u);
}

TEST_F(ProfileTest, RandomChoicesFollowTheSeededRuntimeGenerator)
{
    // Only the random weight is set, so each score is the draw divided by 100.
    ASSERT_TRUE(Perfil(".PREFERENCIA_GOBIERNOS [ .PESOS_FORMULA_ELECCION_GOBIERNO [ .ALEATORIEDAD 100.0 ] "
                       ".GOBIERNOS_ERA_2 [ \"LTEXT_RAMA_IIA\" \"LTEXT_RAMA_IIB\" ] ]"));
    const std::vector<StrHandle> candidatos = {StrHandle("LTEXT_RAMA_IIA"), StrHandle("LTEXT_RAMA_IIB")};
    for (uint32_t uSemilla : {1u, 7u, 12345u})
    {
        // The expected draws are taken first and the generator is then seeded again, so the choice
        // sees the same sequence. This holds only while it makes one draw per listed candidate, in
        // order, and nothing else draws in between.
        platform::CrtSrand(uSemilla);
        // Maps 0..32767 onto 1..100 in integers: 0 gives 1, 16384 gives 51 and 32767 gives 99 + 1
        // = 100.
        const int r1 = platform::CrtRand() * 100 / 32768 + 1;
        const int r2 = platform::CrtRand() * 100 / 32768 + 1;
        platform::CrtSrand(uSemilla);
        // The second wins only with a strictly higher draw.
        EXPECT_EQ(m_pPresidente->ChooseGovernment(candidatos), r2 > r1 ? 1u : 0u) << uSemilla;
    }
}
