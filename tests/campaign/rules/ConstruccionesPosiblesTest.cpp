// The buildings a player may start in a province of the sample campaign, the filter by application flags
// and whether a building stays with a new owner.
#include "EconomiaRulesTest.h"

#include "campaign/world/provinces/Edificio.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
using Lista = std::vector<std::string>;

class ConstruccionesPosiblesTest : public EconomiaRulesTest
{
protected:
    ConstruccionesPosiblesTest()
    {
        EXPECT_TRUE(Crear());
        m_uSajonia = m_World.Jugador("JUG_SAJONIA");
        for (const char* pszProvincia :
             {"ILE_DE_FRANCE", "BRETANYA", "PROVENZA", "BAJA_AUSTRIA", "BOHEMIA", "MISNIA"})
            m_World.m_Alcanzables[m_uFrancia].insert(Prov(pszProvincia));
        m_World.m_CapitalesAlcanzables[m_uFrancia] = {Idx("VIENA", DEFCTX_CAPITALES),
                                                      Idx("DRESDE", DEFCTX_CAPITALES)};
        Habilitar(m_uFrancia,
                  {"OFICINA_RECAUDACION", "DPTO_TESORO", "ASERRADERO", "REGADIOS", "ESCUELA_BASICA", "LICEO",
                   "UNIVERSIDAD", "HOSPITAL_LOCAL", "OFICINA_COMERCIAL", "RED_COMERCIAL",
                   "DELEGACION_COMERCIAL", "DPTO_COMERCIAL", "EMBAJADA_COMERCIAL", "ADUANAS",
                   "ALMACEN_VIVERES"},
                  {"CATASTRO", "REVOLUCION_INDUSTRIAL", "DIEZMO", "MECENAZGO", "TEC_COMERCIO",
                   "PROTECCIONISMO", "CONSERVACION_ALIMENTOS"});
    }
    Lista Posibles(const char* pszProvincia, uint32_t uFlags = 0)
    {
        CKeyedPoolList out;
        m_pEvaluador->GetConstruccionesPosibles(m_uFrancia, Prov(pszProvincia), out, uFlags);
        return Claves(out);
    }

    uint32_t m_uSajonia = 0;
};

TEST_F(ConstruccionesPosiblesTest, EachKindOfProvinceOffersTheBuildingsOfItsApplicationBits)
{
    // Home capital (a great power's, held): bit 0, the unlocking technology researched, no requirement
    // missing. Without a capital: bit 2. Austria's capital: bit 3 and the trade posts the trade reaches, France's
    // trade post there offering its next level. Saxony's capital (a minor country's): bits 3 and 4, likewise.
    // Bohemia is neither held nor has a capital.
    EXPECT_EQ(Posibles("ILE_DE_FRANCE"), (Lista{"OFICINA_RECAUDACION", "ESCUELA_BASICA", "HOSPITAL_LOCAL",
                                                "OFICINA_COMERCIAL", "ADUANAS", "ALMACEN_VIVERES"}));
    EXPECT_EQ(Posibles("BRETANYA"), (Lista{"OFICINA_RECAUDACION", "ASERRADERO", "REGADIOS", "ESCUELA_BASICA",
                                           "HOSPITAL_LOCAL", "ALMACEN_VIVERES"}));
    EXPECT_EQ(Posibles("BAJA_AUSTRIA"), (Lista{"DPTO_COMERCIAL"}));
    EXPECT_EQ(Posibles("MISNIA"), (Lista{"DPTO_COMERCIAL", "ALMACEN_VIVERES"}));
    EXPECT_EQ(Posibles("BOHEMIA"), Lista{});
    // Trade the player's trade does not reach, or a province of an enemy, offers nothing of the kind.
    m_World.m_CapitalesAlcanzables.clear();
    EXPECT_EQ(Posibles("BAJA_AUSTRIA"), Lista{});
    m_World.m_Guerras.insert({m_uFrancia, m_uSajonia});
    EXPECT_EQ(Posibles("MISNIA"), Lista{});
    // A great power builds only within its reach.
    m_World.m_Alcanzables[m_uFrancia].erase(Prov("BRETANYA"));
    EXPECT_EQ(Posibles("BRETANYA"), Lista{});
}

TEST_F(ConstruccionesPosiblesTest, StandingLowerAndUnderwayBuildingsGoWhileTheNextLevelComes)
{
    m_World.Construir("ESCUELA_BASICA", m_uFrancia, Prov("ILE_DE_FRANCE"));
    m_World.Construir("LICEO", m_uFrancia, Prov("ILE_DE_FRANCE"));
    m_World.EmpezarConstruccion("OFICINA_COMERCIAL", m_uFrancia, Prov("ILE_DE_FRANCE"));
    // The school and lyceum stand: the university (their next level) is offered, neither of them; the
    // commercial office under way only with flags bit 0.
    EXPECT_EQ(Posibles("ILE_DE_FRANCE"),
              (Lista{"OFICINA_RECAUDACION", "UNIVERSIDAD", "HOSPITAL_LOCAL", "ADUANAS", "ALMACEN_VIVERES"}));
    EXPECT_EQ(Posibles("ILE_DE_FRANCE", 1), (Lista{"OFICINA_RECAUDACION", "UNIVERSIDAD", "HOSPITAL_LOCAL",
                                                   "OFICINA_COMERCIAL", "ADUANAS", "ALMACEN_VIVERES"}));
    // Another player's buildings take nothing away and open nothing; nor does an unfinished one.
    m_World.Construir("OFICINA_RECAUDACION", m_uAustria, Prov("PROVENZA"));
    m_World.Construir("ESCUELA_BASICA", m_uAustria, Prov("PROVENZA"));
    m_World.Construir("ESCUELA_BASICA", m_uFrancia, Prov("PROVENZA"), false);
    EXPECT_EQ(Posibles("PROVENZA"), (Lista{"OFICINA_RECAUDACION", "ASERRADERO", "REGADIOS", "ESCUELA_BASICA",
                                           "HOSPITAL_LOCAL", "ALMACEN_VIVERES"}));
    // Without its technology researched a building is not offered.
    Record(m_uFrancia).tecnologiasInvestigadas.Remove(Idx("CATASTRO", DEFCTX_TECNOLOGIAS));
    EXPECT_FALSE(
        m_pEvaluador->CanConstruirEdificio(m_uFrancia, Prov("BRETANYA"), Edificio("OFICINA_RECAUDACION")));
    EXPECT_TRUE(m_pEvaluador->CanConstruirEdificio(m_uFrancia, Prov("BRETANYA"), Edificio("ASERRADERO")));
}

TEST_F(ConstruccionesPosiblesTest, SpecialConditionsOfTradePostsAndWarehouses)
{
    const uint32_t uDelegacion = Edificio("DELEGACION_COMERCIAL");
    // A trade post never goes into the player's own country.
    EXPECT_FALSE(m_pEvaluador->CumpleCondicionesEspeciales(m_uFrancia, Prov("ILE_DE_FRANCE"), uDelegacion));
    EXPECT_TRUE(m_pEvaluador->CumpleCondicionesEspeciales(m_uFrancia, Prov("BAJA_AUSTRIA"), uDelegacion));
    // A food warehouse stays out of every empire.
    const uint32_t uAlmacen = Edificio("ALMACEN_VIVERES");
    EXPECT_TRUE(m_pEvaluador->CumpleCondicionesEspeciales(m_uFrancia, Prov("MISNIA"), uAlmacen));
    m_World.GetEstado().GetDatosMapa().GetProvincia(Prov("MISNIA"))->uIDPaisImperial =
        Record(m_uAustria).uIDPaisInicial;
    EXPECT_FALSE(m_pEvaluador->CumpleCondicionesEspeciales(m_uFrancia, Prov("MISNIA"), uAlmacen));
    // The foreign ministry and intelligence office wait while a quest grants global influence.
    const uint32_t uMinisterio = Edificio("MINISTERIO_ASUNTOS_EXTERIORES");
    EXPECT_TRUE(m_pEvaluador->CumpleCondicionesEspeciales(m_uFrancia, Prov("ILE_DE_FRANCE"), uMinisterio));
    m_World.m_InfluenciaGlobal.insert(m_uFrancia);
    EXPECT_FALSE(m_pEvaluador->CumpleCondicionesEspeciales(m_uFrancia, Prov("ILE_DE_FRANCE"), uMinisterio));
    EXPECT_TRUE(
        m_pEvaluador->CumpleCondicionesEspeciales(m_uFrancia, Prov("ILE_DE_FRANCE"), Edificio("ADUANAS")));
}

TEST_F(ConstruccionesPosiblesTest, AGreatPowerBuildsNoTrainingCampInAnAnnexedCountry)
{
    // France holds Saxony, a country of its empire, with barracks in its capital.
    const uint32_t uPaisSajonia = Record(m_uSajonia).uIDPaisInicial;
    Record(m_uFrancia).setPaises.Insert(uPaisSajonia);
    m_World.Construir("CUARTEL_BASICO", m_uFrancia, Prov("MISNIA"));
    Habilitar(m_uFrancia, {"CAMPO_ENTRENAMIENTO"}, {"MANIOBRAS_MILITARES"});
    // France's own training ground in Paris enabled the camp from the start: it comes first.
    EXPECT_EQ(Posibles("MISNIA"), (Lista{"CAMPO_ENTRENAMIENTO", "OFICINA_RECAUDACION", "ESCUELA_BASICA",
                                         "HOSPITAL_LOCAL", "OFICINA_COMERCIAL", "ALMACEN_VIVERES"}));
    m_World.GetEstado().GetDatosMapa().GetPais(uPaisSajonia)->state.state = 4;
    EXPECT_EQ(Posibles("MISNIA"), (Lista{"OFICINA_RECAUDACION", "ESCUELA_BASICA", "HOSPITAL_LOCAL",
                                         "OFICINA_COMERCIAL", "ALMACEN_VIVERES"}));
}

TEST_F(ConstruccionesPosiblesTest, AResistanceCellNeedsAnUprisingMarkedImpossible)
{
    // A great power raises a cell in a foreign capital only where it may not stir an uprising.
    Habilitar(m_uFrancia, {"CELULA_RESISTENCIA"}, {});
    EXPECT_EQ(Posibles("BAJA_AUSTRIA"), (Lista{"DPTO_COMERCIAL"}));
    Record(m_uFrancia).sublevacionesNoPosibles.Insert(Record(m_uAustria).uIDPaisInicial);
    EXPECT_EQ(Posibles("BAJA_AUSTRIA"), (Lista{"DPTO_COMERCIAL", "CELULA_RESISTENCIA"}));
}

TEST_F(ConstruccionesPosiblesTest, FlagFilterFollowsRequirementsAndWantsALandingStageForPorts)
{
    CKeyedPoolList in(true);
    for (const char* pszEdificio : {"PUERTO_COMERCIAL", "DPTO_TESORO", "LICEO", "ASERRADERO", "DPTO_TESORO"})
        in.Insert(Edificio(pszEdificio));
    const auto Filtrar = [&](uint32_t uMascara, const char* pszProvincia)
    {
        CKeyedPoolList out;
        m_pEvaluador->FiltrarConstruccionesPorAplicacion(in, out, uMascara,
                                                         pszProvincia ? Prov(pszProvincia) : 0);
        return Claves(out);
    };
    // A commercial port stands where its landing stage is: in a power's capital or a province without one.
    EXPECT_EQ(Filtrar(1, nullptr), (Lista{"PUERTO_COMERCIAL", "DPTO_TESORO", "LICEO"}));
    EXPECT_EQ(Filtrar(4, nullptr), (Lista{"PUERTO_COMERCIAL", "ASERRADERO"}));
    // France's landing stage stands in Brittany from the start, none in Provence. The treasury's
    // requirement (bits 0..2) passes mask 2; the lyceum's school too.
    EXPECT_EQ(Filtrar(2, "BRETANYA"), (Lista{"PUERTO_COMERCIAL", "DPTO_TESORO", "LICEO"}));
    EXPECT_EQ(Filtrar(2, "PROVENZA"), (Lista{"DPTO_TESORO", "LICEO"}));
    // In a province the whole requirement chain is filtered: university, lyceum and school all pass mask 1.
    CKeyedPoolList universidad(true);
    universidad.Insert(Edificio("UNIVERSIDAD"));
    CKeyedPoolList out;
    m_pEvaluador->FiltrarConstruccionesPorAplicacion(universidad, out, 1, Prov("PROVENZA"));
    EXPECT_EQ(Claves(out), (Lista{"UNIVERSIDAD"}));
}

TEST_F(ConstruccionesPosiblesTest, ACyclicRequirementChainFailsTheFilterInsteadOfLoopingForever)
{
    // A damaged definitions file: the school requires the university, which requires the lyceum, which
    // requires the school.
    auto& escuela = const_cast<sDefConstruccion&>(
        *m_Sample.m_Defs.GetDefConstrucciones().GetDef(Edificio("ESCUELA_BASICA")));
    escuela.uIdxRequerida = Edificio("UNIVERSIDAD");
    CKeyedPoolList in(true);
    in.Insert(Edificio("LICEO"));
    in.Insert(Edificio("OFICINA_RECAUDACION"));
    CKeyedPoolList out;
    m_pEvaluador->FiltrarConstruccionesPorAplicacion(in, out, 1, Prov("PROVENZA"));
    EXPECT_EQ(Claves(out), (Lista{"OFICINA_RECAUDACION"}));
    escuela.uIdxRequerida = 0;
}

TEST_F(ConstruccionesPosiblesTest, ARequirementNamingNoBuildingIsNeverMet)
{
    auto& hospital = const_cast<sDefConstruccion&>(
        *m_Sample.m_Defs.GetDefConstrucciones().GetDef(Edificio("HOSPITAL_LOCAL")));
    hospital.uIdxRequerida = 9999;
    EXPECT_FALSE(
        m_pEvaluador->CanConstruirEdificio(m_uFrancia, Prov("BRETANYA"), Edificio("HOSPITAL_LOCAL")));
    EXPECT_EQ(Posibles("BRETANYA"),
              (Lista{"OFICINA_RECAUDACION", "ASERRADERO", "REGADIOS", "ESCUELA_BASICA", "ALMACEN_VIVERES"}));
    hospital.uIdxRequerida = 0;
}

TEST_F(ConstruccionesPosiblesTest, ABuildingStaysWithItsConquerorByTheLineOfTechnologies)
{
    const uint32_t uProvincia = Prov("ILE_DE_FRANCE");
    const uint32_t uElite = m_World.Construir("CUARTEL_ELITE", m_uFrancia, uProvincia);
    const uint32_t uEmbarcadero = m_World.Construir("EMBARCADERO", m_uFrancia, uProvincia);
    const uint32_t uPalacio = m_World.Construir("PALACIO", m_uFrancia, uProvincia);
    // Landing stages and government buildings always stay.
    EXPECT_TRUE(m_pEvaluador->PuedeConservarEdificio(m_uAustria, uProvincia, uEmbarcadero));
    EXPECT_TRUE(m_pEvaluador->PuedeConservarEdificio(m_uAustria, uProvincia, uPalacio));
    // The elite barracks' line: artillery, then recruitment (the advanced barracks); the basic barracks has
    // no technology and ends it.
    EXPECT_FALSE(m_pEvaluador->PuedeConservarEdificio(m_uAustria, uProvincia, uElite));
    Habilitar(m_uAustria, {}, {"TEC_RECLUTAMIENTO"});
    EXPECT_TRUE(m_pEvaluador->PuedeConservarEdificio(m_uAustria, uProvincia, uElite));
    EXPECT_FALSE(m_pEvaluador->PuedeConservarEdificio(m_uAustria, uProvincia, 999999));
}
} // namespace

#include "platform/Safeguards.h"
