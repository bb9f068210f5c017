// A province's weight in a military annexation and its defensive factors: on the sample campaign, and on a
// map whose provinces produce nothing.
#include "SampleRulesTest.h"
#include "campaign/defs/MapDefs.h"
#include "defs/DefsTestSupport.h"

namespace
{
// Checks how much a province weighs in a military annexation and which factors it gives attacker
// and defender. The weight is the province's production divided by the largest one, times 3, plus
// 1 for a port and 2 for a capital. Two tests use the sample campaign through a fixture that loads
// these weights. The last one builds its own evaluator over a single province without production,
// where that division has no meaning.
constexpr const char* kPesosAnexion =
    ".VALORES_ANEXION_BELICA [ .PESOS_FORMULA_RESISTENCIA [ .CAPITAL 2.0 .PUERTO 1.0 .PRODUCCION 3.0 ] ]\n";

class ValoresProvinciaTest : public SampleRulesTest
{
protected:
    ValoresProvinciaTest()
    {
        // Set before Crear, which loads the texts.
        m_Textos[CEvaluadorReglas::FICHERO_GENERALES] = std::string(kGeneralesMinimo) + kPesosAnexion;
        // An ASSERT cannot be used in a constructor, so a failed load is reported here and the
        // test body still runs.
        EXPECT_TRUE(Crear());
    }
};

TEST_F(ValoresProvinciaTest, AnnexationWeighsProductionAgainstTheLargestThenPortAndCapital)
{
    // The largest production of the sample is Ile-de-France's 540 (money to science).
    struct SCase
    {
        const char* pszProvincia;
        float fEsperado;
    };
    // Brittany has a port: 255 / 540 * 3 + 1 is about 2.42. England has a port and a capital: 527
    // / 540 * 3 + 3 is about 5.93. The sea province has none of the three and weighs 0.
    for (const SCase& c : {SCase{"ILE_DE_FRANCE", 540.0f / 540.0f * 3.0f + 2.0f},
                           SCase{"BRETANYA", 255.0f / 540.0f * 3.0f + 1.0f},
                           SCase{"INGLATERRA", 527.0f / 540.0f * 3.0f + 1.0f + 2.0f},
                           SCase{"PROVENZA", 295.0f / 540.0f * 3.0f}, SCase{"CANAL_DE_LA_MANCHA", 0.0f}})
        EXPECT_FLOAT_EQ(m_pEvaluador->GetPesoAnexionProvincia(m_World.Provincia(c.pszProvincia)), c.fEsperado)
            << c.pszProvincia;
    EXPECT_EQ(m_pEvaluador->GetPesoAnexionProvincia(99999), 0.0f);
}

TEST_F(ValoresProvinciaTest, DefensiveFactorsAreOneForTheAttackerAndTheProvincesForTheDefender)
{
    struct SCase
    {
        uint32_t uIDProvincia;
        float fDefensor;
    };
    // A province that does not exist leaves both sides at 1.
    for (const SCase& c : {SCase{m_World.Provincia("ILE_DE_FRANCE"), 1.5f},
                           SCase{m_World.Provincia("SUIZA"), 2.5f}, SCase{99999, 1.0f}})
    {
        // Both start at 0, a value no case expects, so an output left unwritten fails the checks.
        float fAtacante = 0.0f;
        float fDefensor = 0.0f;
        m_pEvaluador->GetFactoresDefensivos(c.uIDProvincia, fAtacante, fDefensor);
        EXPECT_EQ(fAtacante, 1.0f);
        EXPECT_EQ(fDefensor, c.fDefensor) << c.uIDProvincia;
        // Cleared again so that the second form cannot pass on the first one's results.
        fAtacante = fDefensor = 0.0f;
        m_pEvaluador->GetFactoresDefensivos(m_uFrancia, m_uAustria, c.uIDProvincia, fAtacante, fDefensor);
        EXPECT_EQ(fAtacante, 1.0f);
        EXPECT_EQ(fDefensor, c.fDefensor) << c.uIDProvincia << ", the form with two players";
    }
}

/// A map of one province, definition 1, that produces nothing and has a port and a capital.
class MapaSinProduccion final : public svcMapaGestion
{
public:
    // Points to definition 1, the one definition the test below loads.
    class CProvinciaUna final : public CProvincia
    {
    public:
        uint32_t GetIdxIDDef() const override { return 1; }
    };
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        // The province's ID, 7, differs from its definition's index, 1, so a mix-up of the two
        // would find nothing.
        return uIDProvincia == 7 ? &m_Provincia : nullptr;
    }
    CProvinciaUna m_Provincia;
};

TEST_F(RulesTest, ProvincesThatProduceNothingWeighOnlyTheirPortAndCapital)
{
    svcDefProvincias provincias(nullptr);
    ASSERT_TRUE(LoadPayload(provincias,
                            [](CDefWriter& writer)
                            {
                                writer.WriteU32(1);
                                sDefProvincia prov;
                                prov.uIdxIDThis = 1;
                                prov.hName = prov.hDesc = prov.hGrxObj = StrHandle("P");
                                prov.hGrxFile = prov.hVolFile = prov.hEscenario = StrHandle("P");
                                // Any index other than 0 counts as having a port or a capital;
                                // neither 2 nor 3 is defined here.
                                prov.uIdxPuerto = 2;
                                prov.uIdxCapital = 3;
                                prov.Write(writer);
                            }));
    CEvaluadorReglas::SServicios servicios;
    servicios.pDefProvincias = &provincias;
    CEvaluadorReglas evaluador(servicios);
    MapaSinProduccion mapa;
    m_Textos[CEvaluadorReglas::FICHERO_GENERALES] = std::string(kGeneralesMinimo) + kPesosAnexion;
    ASSERT_TRUE(Init(evaluador, nullptr, nullptr, nullptr, &mapa));
    // Makes sure the case is the intended one: 0 / 0 would give NaN in place of the expected 1 + 2
    // = 3.
    ASSERT_EQ(evaluador.GetReglasGenerales().reglasAnexMilitar.fProdMaxima, 0.0f);
    EXPECT_EQ(evaluador.GetPesoAnexionProvincia(7), 3.0f) << "no division by the largest production of 0";
}
} // namespace
