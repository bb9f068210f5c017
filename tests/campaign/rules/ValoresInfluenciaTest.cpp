// Influence, annexation and siege values over the sample campaign: friendship of influence buildings,
// military power and resistance of a country, the police and repression reductions, a province's anger,
// peaceful annexation, occupation and the visibility of a capital.
#include "DiplomaciaRulesTest.h"

#include "campaign/defs/IdxDefsConverter.h"

namespace
{
// Checks the rule evaluator's influence, annexation and siege answers against small rule texts
// written here, so that each expected number can be worked out by hand. The fixture puts those
// texts and the fake world's unit values in place, then prepares the evaluator, which reads them
// once. The tests mostly leave the rules alone and change the fake world instead: relations,
// technologies, buildings, armies, eras and reach. The evaluator holds pointers to that world, so
// a change shows in the next query. Within a test the changes pile up, so the order of the steps
// matters.
constexpr const char* kEdificios = ".CONSULADO [ .BONUS_AMISTAD_INICIAL 5.0 .BONUS_AMISTAD_TURNO 1.0 ]\n"
                                   ".PERIODICO [ .BONUS_AMISTAD_INICIAL 3.0 .BONUS_AMISTAD_TURNO 2.0 ]\n"
                                   ".COMISARIA [ .PORCENTAJE_REDUCCION_ANEX_MILITAR 25.0 ] .BANCO [ ]\n";
// A province's resistance weight is built from these three weights. MONARQUIA and REPUBLICA are
// the governments that have an anger factor; any other name gets none, which the anger test relies
// on for IMPERIO.
constexpr const char* kAnexionYAsedios =
    ".VALORES_ANEXION_BELICA [ .PESOS_FORMULA_RESISTENCIA [ .CAPITAL 2.0 .PUERTO 1.0 .PRODUCCION 3.0 ] ]\n"
    ".ASEDIOS [ .REBELIONES [ .FACTOR_MODIFICADOR_ENFADO_POR_GOBIERNO [\n"
    "    [ .GOBIERNO \"MONARQUIA\" .FACTOR 0.5 ] [ .GOBIERNO \"REPUBLICA\" .FACTOR 0.25 ] ] ] ]\n"
    ".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 2 ]\n";

// The constructor must finish all its settings before it prepares the evaluator, because texts
// changed afterwards have no effect until the rules are loaded again.
class ValoresInfluenciaTest : public DiplomaciaRulesTest
{
protected:
    ValoresInfluenciaTest()
    {
        // Appended, unlike the texts below, so that the general rules the base fixture has already
        // set stay in place.
        m_Textos[CEvaluadorReglas::FICHERO_GENERALES] += kAnexionYAsedios;
        m_Textos[CEvaluadorReglas::FICHERO_EDIFICIOS] = kEdificios;
        // The 50 here is added to the 25 of COMISARIA in kEdificios when both reductions apply.
        m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] =
            ".REPRESION [ .PORCENTAJE_REDUCCION_ANEX_MILITAR 50.0 ] .ALTO_MANDO [ ]";
        // The opening bonus of 7 is what a DELEGACION_COMERCIAL wins when built, and the
        // improvement bonus of 4 what a DPTO_COMERCIAL wins.
        m_Textos[CEvaluadorReglas::FICHERO_COMERCIO] =
            ".VALOR_PUNTOS_COMERCIALES 1.0 .COMERCIO_INTERIOR [ ]\n"
            ".COMERCIO_INTERNACIONAL [ .BONUS_AMISTAD_APERTURA_RUTA 7.0 .BONUS_AMISTAD_MEJORA_RUTA 4.0 ]";
        // The reference types (0x20, 0x800000) give the largest power of a province at load.
        m_World.m_ValorTipo = {{0x1, 10.0f}, {0x1000, 30.0f}, {0x20, 1.0f}, {0x800000, 3.0f}};
        // Comes last: the rule texts and the unit values above are read during this call.
        Preparar();
    }
    uint32_t Edificio(const char* pszClave) const { return m_Sample.Idx(pszClave, DEFCTX_CONSTRUCCIONES); }
    /// A finished building of the player in the province; its ID.
    uint32_t Construir(uint32_t uIDJugador, const char* pszClave, const char* pszProvincia)
    {
        // The definition comes first, then the owner, then the province. The owner need not hold
        // the province, which is how the tests place French buildings in Saxony.
        return m_World.GetEstado().GetDatosMapa().CreateConstruccion(Edificio(pszClave), uIDJugador,
                                                                     m_World.Provincia(pszProvincia));
    }
    /// A battalion of the kind added to the army.
    void Batallon(uint32_t uEjercito, const char* pszKind, uint32_t uIDJugador, const char* pszProvincia)
    {
        CEstadoJuego& estado = m_World.GetEstado();
        // The battalion is first stood in the province and then joined to the army. Its definition
        // is the French one whichever player owns it.
        const uint32_t uID = estado.AddBatallonEnProvincia(m_Sample.Tropa(pszKind, "FRANCIA"),
                                                           m_World.Provincia(pszProvincia), uIDJugador);
        // A failed ASSERT leaves this helper alone; the calling test goes on without the
        // battalion.
        ASSERT_TRUE(estado.AddBatallonAEjercito(uEjercito, uID, false));
    }
    float Peso(const char* pszProvincia) const
    {
        // What one province adds to a country's resistance: its weight times the largest power of
        // a province. It asks the evaluator itself, so the tests that use it check which provinces
        // are added up and not the weight of each.
        return m_pEvaluador->GetPesoAnexionProvincia(m_World.Provincia(pszProvincia)) *
               m_pEvaluador->GetReglasGenerales().reglasAnexMilitar.fPotenciaMaxEnProv;
    }
};

TEST_F(ValoresInfluenciaTest, EachBuildingsFriendshipWhenBuiltAndPerTurn)
{
    const uint32_t uSajonia = Pais(m_uSajonia);
    struct SCase
    {
        const char* pszClave;
        float fInicial;
        float fTurno;
    };
    // CTO_CULTURAL and MERCADO have no entry in kEdificios, and COMISARIA has one without
    // friendship bonuses; all three give 0.
    for (const SCase& c :
         {SCase{"CONSULADO", 5.0f, 1.0f}, SCase{"PERIODICO", 3.0f, 2.0f}, SCase{"CTO_CULTURAL", 0.0f, 0.0f},
          SCase{"COMISARIA", 0.0f, 0.0f}, SCase{"MERCADO", 0.0f, 0.0f},
          // Trade posts win friendship once, from the trade rules, and nothing per turn.
          SCase{"DELEGACION_COMERCIAL", 7.0f, 0.0f}, SCase{"DPTO_COMERCIAL", 4.0f, 0.0f}})
    {
        EXPECT_EQ(m_pEvaluador->GetBonusAmistadInicial(m_uFrancia, uSajonia, Edificio(c.pszClave)),
                  c.fInicial)
            << c.pszClave;
        EXPECT_EQ(m_pEvaluador->GetBonusAmistadTurno(m_uFrancia, uSajonia, Edificio(c.pszClave)), c.fTurno)
            << c.pszClave;
        EXPECT_EQ(m_pEvaluador->GetBonusAmistadInicial(m_uFrancia, Pais(m_uAustria), Edificio(c.pszClave)),
                  0.0f)
            << c.pszClave << " in a great power's country";
        EXPECT_EQ(m_pEvaluador->GetBonusAmistadTurno(m_uFrancia, Pais(m_uAustria), Edificio(c.pszClave)),
                  0.0f);
    }
    // Building 0 names no definition and gives 0.
    EXPECT_EQ(m_pEvaluador->GetBonusAmistadInicial(m_uFrancia, uSajonia, 0), 0.0f);
    // Placed after the loop because the war would turn the expected bonuses in Saxony to 0.
    m_World.Relacion(m_uFrancia, m_uSajonia, ED_GUERRA);
    EXPECT_EQ(m_pEvaluador->GetBonusAmistadInicial(m_uFrancia, uSajonia, Edificio("CONSULADO")), 0.0f)
        << "at war";
}

TEST_F(ValoresInfluenciaTest, TheFriendshipOfACountryAddsThePlayersBuildingsThere)
{
    const uint32_t uSajonia = Pais(m_uSajonia);
    EXPECT_EQ(m_pEvaluador->GetBonusAmistadTurnoPais(m_uFrancia, uSajonia), 0.0f);
    // France gets 1 from the consulate and 2 from the newspaper, 3 in all, and nothing from the
    // market. Austria's newspaper counts for Austria alone, and the consulate in Bohemia stands in
    // another country.
    Construir(m_uFrancia, "CONSULADO", "MISNIA");
    Construir(m_uFrancia, "PERIODICO", "MISNIA");
    Construir(m_uFrancia, "MERCADO", "MISNIA");
    Construir(m_uAustria, "PERIODICO", "MISNIA");
    Construir(m_uFrancia, "CONSULADO", "BOHEMIA");
    EXPECT_EQ(m_pEvaluador->GetBonusAmistadTurnoPais(m_uFrancia, uSajonia), 3.0f);
    EXPECT_EQ(m_pEvaluador->GetBonusAmistadTurnoPais(m_uAustria, uSajonia), 2.0f);
    // The French consulate in Bohemia would give 1 per turn, but a great power's country takes no
    // friendship.
    EXPECT_EQ(m_pEvaluador->GetBonusAmistadTurnoPais(m_uFrancia, Pais(m_uAustria)), 0.0f);
}

TEST_F(ValoresInfluenciaTest, MilitaryPowerCountsArmiesInTheCountryAndItsLostProvinces)
{
    const uint32_t uAustria = Pais(m_uAustria);
    const uint32_t uEnBohemia = Ejercito(m_uFrancia, "BOHEMIA");
    Batallon(uEnBohemia, "INFANTERIA", m_uFrancia, "BOHEMIA");
    Batallon(uEnBohemia, "ARTILLERIA", m_uFrancia, "BOHEMIA");
    const uint32_t uEnMisnia = Ejercito(m_uFrancia, "MISNIA");
    Batallon(uEnMisnia, "INFANTERIA", m_uFrancia, "MISNIA");
    // Infantry is worth 10 and artillery 30, so the army in Bohemia makes 40. The army in MISNIA
    // stands in Saxony and is left out.
    EXPECT_EQ(m_pEvaluador->GetPoderMilitarEnPais(m_uFrancia, uAustria, false), 40.0f);
    EXPECT_EQ(m_pEvaluador->GetPoderMilitarEnPais(m_uAustria, uAustria, false), 0.0f);

    // Bohemia leaves Austria's held provinces for its lost ones, and the army there must still
    // count against Austria.
    m_World.Conquista(m_uFrancia, m_World.Provincia("BOHEMIA"));
    EXPECT_EQ(m_pEvaluador->GetPoderMilitarEnPais(m_uFrancia, uAustria, false), 40.0f) << "a lost province";
    EXPECT_EQ(m_pEvaluador->GetPoderMilitarEnPais(m_uFrancia, Pais(m_uSajonia), false), 10.0f);
}

TEST_F(ValoresInfluenciaTest, ResistanceCountsLostProvincesThatNobodyGained)
{
    const uint32_t uAustria = Pais(m_uAustria);
    // Austria's two provinces, both still held.
    const float fEntera = Peso("BAJA_AUSTRIA") + Peso("BOHEMIA");
    // A total of 0 would let the comparisons below pass without showing anything.
    ASSERT_GT(fEntera, 0.0f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaPais(uAustria, 0), fEntera);

    // The conquest records Bohemia as lost by Austria and as gained by France.
    m_World.Conquista(m_uFrancia, m_World.Provincia("BOHEMIA"));
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaPais(uAustria, 0), Peso("BAJA_AUSTRIA"))
        << "France gained it";

    // Lost, and gained by no country: it still counts, for a player only when it is among the player's.
    sPais* pFrancia = m_World.GetEstado().GetDatosMapa().GetPais(Pais(m_uFrancia));
    // Takes away France's gain and leaves Austria's loss as it is, the one difference between this
    // case and the one before.
    pFrancia->setProvAmpliadas.Remove(m_World.Provincia("BOHEMIA"));
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaPais(uAustria, 0), fEntera);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaPais(uAustria, m_uFrancia), Peso("BAJA_AUSTRIA"));
}

TEST_F(ValoresInfluenciaTest, SecretPoliceNeedsItsStationAndRepressionAddsItsShare)
{
    const uint32_t uSajonia = Pais(m_uSajonia);
    // The resistance before any reduction, which the later expectations scale.
    const float fResistencia = m_pEvaluador->GetResistenciaPais(uSajonia, m_uFrancia);
    ASSERT_GT(fResistencia, 0.0f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaAnexionMilitar(m_uFrancia, uSajonia), fResistencia);
    m_World.m_Tecnologias[m_uFrancia].insert("POLICIA_SECRETA");
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaAnexionMilitar(m_uFrancia, uSajonia), fResistencia)
        << "no police station in the home capital";
    // The station has to be in the player's own capital province. With it the secret police takes
    // off 25 percent, leaving 0.75.
    m_World.m_Construcciones[m_uFrancia].insert(
        {"COMISARIA", m_World.GetIDProvinciaCapitalJugador(m_uFrancia)});
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaAnexionMilitar(m_uFrancia, uSajonia), fResistencia * 0.75f);
    m_World.m_Tecnologias[m_uFrancia].insert("REPRESION");
    // The two percentages are added and then applied once: 25 + 50 = 75 off leaves 0.25. Applied
    // one after the other they would leave 0.75 * 0.5 = 0.375.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaAnexionMilitar(m_uFrancia, uSajonia), fResistencia * 0.25f);
}

TEST_F(ValoresInfluenciaTest, RepressionAtAHundredPercentLeavesNoResistance)
{
    m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] = ".REPRESION [ .PORCENTAJE_REDUCCION_ANEX_MILITAR 100.0 ] .ALTO_MANDO [ ]";
    // The fixture has already loaded the rules with 50 percent, so they must be loaded again for
    // the new text to count.
    ASSERT_TRUE(Crear());
    // Repression works by itself here, with neither the secret police nor a station.
    m_World.m_Tecnologias[m_uFrancia].insert("REPRESION");
    EXPECT_FLOAT_EQ(m_pEvaluador->GetResistenciaAnexionMilitar(m_uFrancia, Pais(m_uSajonia)), 0.0f);
}

TEST_F(ValoresInfluenciaTest, AProvincesAngerIsItsResistanceAboveThePowerThereByGovernment)
{
    const uint32_t uMisnia = m_World.Provincia("MISNIA");
    m_World.m_Resistencias[uMisnia] = 100.0f;
    const uint32_t uEjercito = Ejercito(m_uFrancia, "MISNIA");
    Batallon(uEjercito, "ARTILLERIA", m_uFrancia, "MISNIA");
    SJugador* pFrancia = m_World.GetEstado().GetJugador(m_uFrancia);
    // The era is the index into this list, so era 0 is a monarchy, era 1 a republic and era 2 an
    // empire; era 3 falls past its end.
    pFrancia->vHistorialNiveles = {StrHandle("MONARQUIA"), StrHandle("REPUBLICA"), StrHandle("IMPERIO")};
    struct SCase
    {
        uint32_t uEra;
        float fEnfado;
    };
    // The resistance of 100 less the artillery's 30 leaves 70, times 0.5 for the monarchy is 35,
    // and times 0.25 for the republic is 17.5. The empire has no factor and era 3 no government,
    // so both give 0.
    for (const SCase& c : {SCase{0, 35.0f}, SCase{1, 17.5f}, SCase{2, 0.0f}, SCase{3, 0.0f}})
    {
        m_World.m_Eras[m_uFrancia] = c.uEra;
        EXPECT_FLOAT_EQ(m_pEvaluador->GetEnfadoProvincia(m_uFrancia, uMisnia), c.fEnfado) << "era " << c.uEra;
    }
    // Back to the monarchy, so that the 0 below comes from 20 being less than 30 and not from a
    // missing factor.
    m_World.m_Eras[m_uFrancia] = 0;
    m_World.m_Resistencias[uMisnia] = 20.0f;
    EXPECT_EQ(m_pEvaluador->GetEnfadoProvincia(m_uFrancia, uMisnia), 0.0f)
        << "the occupier's power is larger";
    // An unknown province has no anger.
    EXPECT_EQ(m_pEvaluador->GetEnfadoProvincia(m_uFrancia, 99999), 0.0f);
}

TEST_F(ValoresInfluenciaTest, PeacefulAnnexationOccupationAndTheCapitalInView)
{
    EXPECT_FALSE(m_pEvaluador->CanAnexionarPacificamente(m_uFrancia, m_uSajonia));
    Investigar(m_uFrancia, "ANEXION_PACIFICA");
    EXPECT_TRUE(m_pEvaluador->CanAnexionarPacificamente(m_uFrancia, m_uSajonia));
    m_World.m_Eliminados.insert(m_uSajonia);
    EXPECT_FALSE(m_pEvaluador->CanAnexionarPacificamente(m_uFrancia, m_uSajonia));
    // Saxony must be back in play before the occupation checks.
    m_World.m_Eliminados.clear();

    const uint32_t uSajonia = Pais(m_uSajonia);
    // With state 2 the country can be occupied, and with state 0 it counts as free.
    m_World.GetEstado().GetDatosMapa().GetPais(uSajonia)->state.state = 2;
    EXPECT_FALSE(m_pEvaluador->CanOcuparPais(m_uFrancia, uSajonia)) << "no army in the capital";
    Ejercito(m_uFrancia, "MISNIA");
    EXPECT_TRUE(m_pEvaluador->CanOcuparPais(m_uFrancia, uSajonia));
    m_World.m_AlcancePaises[{m_uFrancia, 3}].erase(uSajonia);
    EXPECT_FALSE(m_pEvaluador->CanOcuparPais(m_uFrancia, uSajonia)) << "out of reach";
    // Reach is given back so that the next refusal can come from the country's state alone.
    m_World.m_AlcancePaises[{m_uFrancia, 3}].insert(uSajonia);
    m_World.GetEstado().GetDatosMapa().GetPais(uSajonia)->state.state = 0;
    EXPECT_FALSE(m_pEvaluador->CanOcuparPais(m_uFrancia, uSajonia)) << "a free country";

    // With no province in reach, a player still sees its own capital. Player 0 sees none, even
    // when it asks about itself.
    m_World.m_AlcanceProvincias.clear();
    EXPECT_FALSE(m_pEvaluador->IsCapitalVisible(0, 0));
    EXPECT_TRUE(m_pEvaluador->IsCapitalVisible(m_uFrancia, m_uFrancia));
    EXPECT_FALSE(m_pEvaluador->IsCapitalVisible(m_uFrancia, m_uAustria));
    m_World.m_AlcanceProvincias[{m_uFrancia, 1}].insert(m_World.GetIDProvinciaCapitalJugador(m_uAustria));
    m_World.m_Tecnologias[m_uFrancia].insert("POLITICA_EXTERIOR");
    EXPECT_TRUE(m_pEvaluador->IsCapitalVisible(m_uFrancia, m_uAustria));

    // The routes follow the capital's view, for a player still in play; none are seen by player 0.
    EXPECT_TRUE(m_pEvaluador->PuedeVerRutas(m_uFrancia, m_uAustria));
    EXPECT_FALSE(m_pEvaluador->PuedeVerRutas(0, 0));
    // Austria's capital is still in view, so the refusal that follows comes from the elimination.
    m_World.m_Eliminados.insert(m_uFrancia);
    EXPECT_FALSE(m_pEvaluador->PuedeVerRutas(m_uFrancia, m_uAustria)) << "an eliminated observer";
    EXPECT_TRUE(m_pEvaluador->PuedeVerRutas(m_uFrancia, m_uFrancia)) << "its own, always";
    m_World.m_Eliminados.clear();
}
} // namespace
