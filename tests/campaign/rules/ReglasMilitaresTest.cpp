// Refunds of disbanded battalions, artillery and ships, ship repair and upkeep afloat and moored, build
// times, the places of barracks and ports, upgrades and a troop's upkeep by quest rewards and location, on
// the sample campaign's definitions.
#include "SampleRulesTest.h"

#include <string>

namespace
{
// Fills the least general rules with figures. The three refund sections already exist empty in
// kGeneralesMinimo, so they are replaced in place, while the sections it lacks are appended.
// Artillery is given no population percentage, unlike battalions and ships.
std::string Generales()
{
    std::string texto = kGeneralesMinimo;
    // The searched text must match kGeneralesMinimo character by character, spaces included. When
    // it is absent, find returns npos and replace throws std::out_of_range, so a change of layout
    // there stops the tests of this fixture instead of leaving a section empty.
    const auto Reemplaza = [&texto](const std::string& de, const std::string& a)
    { texto.replace(texto.find(de), de.size(), a); };
    Reemplaza(".LICENCIA_BATALLONES [ ]",
              ".LICENCIA_BATALLONES [ .PORCENTAJE_DEVOLUCION_ORO 50.0 .PORCENTAJE_DEVOLUCION_RECURSOS 20.0\n"
              "  .PORCENTAJE_DEVOLUCION_POBLACION 10.0 ]");
    Reemplaza(
        ".LICENCIA_ARTILLERIA [ ]",
        ".LICENCIA_ARTILLERIA [ .PORCENTAJE_DEVOLUCION_ORO 80.0 .PORCENTAJE_DEVOLUCION_RECURSOS 40.0 ]");
    Reemplaza(".LICENCIA_BARCOS [ ]",
              ".LICENCIA_BARCOS [ .PORCENTAJE_DEVOLUCION_ORO 30.0 .PORCENTAJE_DEVOLUCION_RECURSOS 30.0\n"
              "  .PORCENTAJE_DEVOLUCION_POBLACION 30.0 ]");
    // The shares of each resource add up to 100 over the parts of a ship: 10 + 50 + 40 for money,
    // 60 + 40 for materials, and the crew alone for population. Changing one share means adjusting
    // the others and the expected repair costs.
    return texto + ".MANTENIMIENTO_BARCO_POR_UBICACION [ .ACUARTELADO 50.0 ]\n"
                   ".PORCENTAJES_INVERSION_BARCO [ .DINERO [ .TRIPULACION 10.0 .CASCO 50.0 .VELAMEN 40.0 ]\n"
                   "  .MAT_PRIMAS [ .CASCO 60.0 .VELAMEN 40.0 ] .POBLACION [ .TRIPULACION 100.0 ] ]\n"
                   ".PORCENTAJE_REBAJA_REGENERACION [ .BATALLONES 50.0 ]\n";
}

// Fixture for refunds, ships, build times, places and upgrades. It puts its rule texts in m_Textos
// and then calls Crear, so a test that needs another text has to change m_Textos and call Crear
// again before it uses m_pEvaluador.
class ReglasMilitaresTest : public SampleRulesTest
{
protected:
    ReglasMilitaresTest()
    {
        m_Textos[CEvaluadorReglas::FICHERO_GENERALES] = Generales();
        m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] =
            ".INFRAESTRUCTURA_NAVAL [ .ESPACIO_PUERTO 6 ] .ALTO_MANDO [ ]";
        // The three barracks have different places, so an evaluator that mixed up their sections
        // would fail the test of places.
        m_Textos[CEvaluadorReglas::FICHERO_EDIFICIOS] =
            ".CUARTEL_BASICO [ .ESPACIO_CUARTEL 4 ] .CUARTEL_AVANZADO [ .ESPACIO_CUARTEL 8 ]\n"
            ".CUARTEL_ELITE [ .ESPACIO_CUARTEL 12 ] .BANCO [ ]";
        // EXPECT is used because the ASSERT macros return from the function they stand in, which a
        // constructor does not allow.
        EXPECT_TRUE(Crear());
    }
    // Adds a French frigate whose hull, sails and crew are fractions, 1.0 being a whole part. It
    // belongs to no fleet until a test sets uIDFlota, so it counts as moored. A ship that could
    // not be added comes back as null, and the callers assert on that because a function returning
    // a value cannot use ASSERT.
    TBarco* Fragata(float fCasco, float fVelamen, float fTripulacion)
    {
        TBarco* pBarco = m_World.GetEstado().GetBarco(
            m_World.GetEstado().AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"), 0));
        if (pBarco != nullptr)
        {
            pBarco->fCasco = fCasco;
            pBarco->fVelamen = fVelamen;
            pBarco->fTripulacion = fTripulacion;
        }
        return pBarco;
    }
};

// The refund is the cost times the percentage of the kind times current life over total life.
// Infantry at 500 of 1000 gets half of its 50 % of the money and half of its 10 % of the
// population, while artillery with its whole life gets the full 80 % and 40 %.
TEST_F(ReglasMilitaresTest, DisbandedBattalionsRefundByTheirKindAndTheLifeTheyKeep)
{
    struct SCase
    {
        const char* pszKind;
        int32_t iVidaActual;
        int32_t iVidaTotal;
        sRiquezas devolucion;
    };
    // The last two cases have a total life of 0, which must give an empty refund and never reach
    // the division.
    for (const SCase& c :
         {SCase{"INFANTERIA", 500, 1000, sRiquezas(10, 0, 0, 5, 0, 0)},
          SCase{"ARTILLERIA", 200, 200, sRiquezas(96, 24, 0, 0, 0, 0)},
          SCase{"INFANTERIA", 500, 0, sRiquezas()}, SCase{"ARTILLERIA", 200, 0, sRiquezas()}})
    {
        const SBatallon* pBatallon = Batallon(c.pszKind, c.iVidaActual, c.iVidaTotal);
        ASSERT_NE(pBatallon, nullptr) << c.pszKind;
        EXPECT_EQ(m_pEvaluador->GetDevolucionLicenciaBatallon(pBatallon->uIDBatallon), c.devolucion)
            << c.pszKind << " " << c.iVidaActual << "/" << c.iVidaTotal;
    }
    EXPECT_EQ(m_pEvaluador->GetDevolucionLicenciaBatallon(99999), sRiquezas());
}

// One mean of the three parts scales every resource. The damaged frigate has (0.5 + 0.25 + 0.75) /
// 3 = 0.5, so the 60, 45 and 15 of the whole ship become 30, 22.5 and 7.5, and the fractions are
// cut to 22 and 7.
TEST_F(ReglasMilitaresTest, ShipsRefundByTheMeanOfHullSailsAndCrew)
{
    const TBarco* pIntacto = Fragata(1.0f, 1.0f, 1.0f);
    const TBarco* pDanyado = Fragata(0.5f, 0.25f, 0.75f);
    ASSERT_NE(pIntacto, nullptr);
    ASSERT_NE(pDanyado, nullptr);
    EXPECT_EQ(m_pEvaluador->GetDevolucionLicenciaBarco(pIntacto->uIDBarco), sRiquezas(60, 45, 0, 15, 0, 0));
    EXPECT_EQ(m_pEvaluador->GetDevolucionLicenciaBarco(pDanyado->uIDBarco), sRiquezas(30, 22, 0, 7, 0, 0));
    EXPECT_EQ(m_pEvaluador->GetDevolucionLicenciaBarco(99999), sRiquezas());
}

// Each resource is charged only for the parts that have a share in it. Materials take the hull
// alone, 0.25 x 60 % of 150 = 22.5, and half of that is cut to 11. Population takes the crew
// alone, 0.5 x 100 % of 50 = 25, and half is cut to 12. The sails are whole and add nothing.
TEST_F(ReglasMilitaresTest, RepairPaysTheMissingPartsByTheirSharesThenTheRepairPercentage)
{
    const TBarco* pDanyado = Fragata(0.75f, 1.0f, 0.5f);
    const TBarco* pIntacto = Fragata(1.0f, 1.0f, 1.0f);
    ASSERT_NE(pDanyado, nullptr);
    ASSERT_NE(pIntacto, nullptr);
    // Money: crew 0.5 x 10 % and hull 0.25 x 50 % of 200 make 35, half of it 17.
    EXPECT_EQ(m_pEvaluador->GetCosteReparacionBarco(pDanyado->uIDBarco), sRiquezas(17, 11, 0, 12, 0, 0));
    EXPECT_EQ(m_pEvaluador->GetCosteReparacionBarco(pIntacto->uIDBarco), sRiquezas());
    EXPECT_EQ(m_pEvaluador->GetCosteReparacionBarco(99999), sRiquezas());
}

// Hull and sails have no part in upkeep, only the crew does. From a base of 15 money and 10 food,
// half a crew leaves 7 and 5, and the 50 % for a moored ship then leaves 3 and 2.
TEST_F(ReglasMilitaresTest, ShipUpkeepFollowsTheCrewAndTheMooredPercentage)
{
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "FRANCIA");
    EXPECT_EQ(m_pEvaluador->GetMantenimientoBaseBarco(m_uFrancia, uFragata), sRiquezas(15, 0, 10, 0, 0, 0));
    TBarco* pBarco = Fragata(1.0f, 1.0f, 0.5f);
    ASSERT_NE(pBarco, nullptr);
    EXPECT_EQ(m_pEvaluador->GetMantenimientoBarco(m_uFrancia, pBarco->uIDBarco), sRiquezas(3, 0, 2, 0, 0, 0))
        << "moored: half the crew, then half of that, each truncated";
    // Only the fleet id changes, which is enough to drop the moored percentage. The crew still
    // counts, so 7 and 5 remain.
    pBarco->uIDFlota = 1;
    EXPECT_EQ(m_pEvaluador->GetMantenimientoBarco(m_uFrancia, pBarco->uIDBarco), sRiquezas(7, 0, 5, 0, 0, 0));
    EXPECT_EQ(m_pEvaluador->GetMantenimientoBarco(m_uFrancia, 99999), sRiquezas());
}

TEST_F(ReglasMilitaresTest, BuildTimesComeFromTheDefinitions)
{
    EXPECT_EQ(m_pEvaluador->GetTurnosTropa(m_uFrancia, m_Sample.Tropa("CABALLERIA", "FRANCIA")), 3u);
    EXPECT_EQ(m_pEvaluador->GetTurnosBarco(m_uFrancia, m_Sample.Barco("NAVIO", "FRANCIA")), 4u);
    EXPECT_EQ(
        m_pEvaluador->GetTurnosConstruccion(m_uFrancia, m_Sample.Idx("CUARTEL_ELITE", DEFCTX_CONSTRUCCIONES)),
        4u);
    // Index 0 stands for no definition and must give 0 turns rather than fail.
    EXPECT_EQ(m_pEvaluador->GetTurnosTropa(m_uFrancia, 0), 0u);
    EXPECT_EQ(m_pEvaluador->GetTurnosConstruccion(m_uFrancia, 0), 0u);
}

// The expected cost is read from the player definitions by the player's own definition index, so
// this test follows the sample data and holds no figures of its own.
TEST_F(ReglasMilitaresTest, BuildingCostsFollowThePlayersBalancing)
{
    const uint32_t uMercado = m_Sample.Idx("OFICINA_COMERCIAL", DEFCTX_CONSTRUCCIONES);
    const SJugador* pFrancia = m_World.GetEstado().GetJugador(m_uFrancia);
    ASSERT_NE(pFrancia, nullptr);
    sRiquezas balanceado;
    m_Sample.m_Defs.GetDefJugadores().GetCosteConstruccion(balanceado, pFrancia->uIdxIDDef, uMercado);
    // Without this check the comparison below would also pass if both sides were empty.
    EXPECT_NE(balanceado, sRiquezas());
    EXPECT_EQ(m_pEvaluador->GetCosteConstruccionJugador(m_uFrancia, uMercado), balanceado);
    EXPECT_EQ(m_pEvaluador->GetCosteConstruccionJugador(m_uFrancia, 0), sRiquezas());
    EXPECT_EQ(m_pEvaluador->GetCosteConstruccionJugador(9999, uMercado), sRiquezas());
}

// Barracks take their places from the section of the building itself, while a port takes them from
// the technology that permits it. A building of the other kind gives 0 in both queries.
TEST_F(ReglasMilitaresTest, OnlyBarracksAndNavalPortsHavePlaces)
{
    const auto Edificio = [this](const char* pszKey) { return m_Sample.Idx(pszKey, DEFCTX_CONSTRUCCIONES); };
    EXPECT_EQ(m_pEvaluador->GetCapacidadCuartel(Edificio("CUARTEL_BASICO")), 4u);
    EXPECT_EQ(m_pEvaluador->GetCapacidadCuartel(Edificio("CUARTEL_AVANZADO")), 8u);
    EXPECT_EQ(m_pEvaluador->GetCapacidadCuartel(Edificio("CUARTEL_ELITE")), 12u);
    EXPECT_EQ(m_pEvaluador->GetCapacidadCuartel(Edificio("OFICINA_COMERCIAL")), 0u);
    EXPECT_EQ(m_pEvaluador->GetCapacidadCuartel(0), 0u);
    EXPECT_EQ(m_pEvaluador->GetCapacidadPuerto(Edificio("EMBARCADERO")), 6u);
    EXPECT_EQ(m_pEvaluador->GetCapacidadPuerto(Edificio("ASTILLERO")), 0u)
        << "permitted by a technology that is not a naval one";
    EXPECT_EQ(m_pEvaluador->GetCapacidadPuerto(Edificio("CUARTEL_BASICO")), 0u);
}

// Two conditions are kept apart: whether the troop type has an upgrade at all, and, only when the
// second argument is true, whether the battalion has the experience for it.
TEST_F(ReglasMilitaresTest, OnlyTroopsWithAnUpgradeUpgradeAndTheCheckAsksForTheNextCommanderRank)
{
    // The general's next rank asks for 50, so 49 and 50 below test both sides of the limit and
    // show that reaching it exactly is enough.
    m_Textos[CEvaluadorReglas::FICHERO_RES_BATALLA] = ".EXP_RANGOS_MANDOS [ .CAPITAN 50 .GENERAL 150 ]";
    ASSERT_TRUE(Crear());
    SBatallon* pGeneral = Batallon("GENERAL", 20, 20);
    SBatallon* pInfanteria = Batallon("INFANTERIA", 20, 20);
    ASSERT_NE(pGeneral, nullptr);
    ASSERT_NE(pInfanteria, nullptr);
    pGeneral->uExperiencia = 49;
    // Far more experience than any rank asks, so the refusal below can only come from infantry
    // having no upgrade.
    pInfanteria->uExperiencia = 100000;
    EXPECT_TRUE(m_pEvaluador->CanMejorarBatallon(pGeneral->uIDBatallon, false));
    EXPECT_FALSE(m_pEvaluador->CanMejorarBatallon(pGeneral->uIDBatallon, true));
    pGeneral->uExperiencia = 50;
    EXPECT_TRUE(m_pEvaluador->CanMejorarBatallon(pGeneral->uIDBatallon, true));
    EXPECT_FALSE(m_pEvaluador->CanMejorarBatallon(pInfanteria->uIDBatallon, false));
    EXPECT_FALSE(m_pEvaluador->CanMejorarBatallon(99999, false));
}
} // namespace

namespace
{
// Fixture for the upkeep of troops, battalions and armies. The four location percentages differ,
// so each result shows which one was applied.
class MantenimientoTropaTest : public SampleRulesTest
{
protected:
    MantenimientoTropaTest()
    {
        m_Textos[CEvaluadorReglas::FICHERO_GENERALES] =
            std::string(kGeneralesMinimo) + ".MANTENIMIENTO_BATALLON_POR_UBICACION [ .ACUARTELADO 50.0 "
                                            ".PROVINCIA_PROPIA 100.0 .PROVINCIA_AJENA 150.0\n"
                                            "  .EMBARCADO 20.0 ]\n";
        EXPECT_TRUE(Crear());
        m_uInfanteria = m_Sample.Tropa("INFANTERIA", "FRANCIA");
    }
    // Adds a quest whose reward is the percentage of food that troops still eat, not the part
    // saved: 50 leaves half. The evaluator reads the quests at each query, so they can be added
    // after Crear.
    void Quest(uint32_t uID, uint32_t uIDJugador, bool bGanadoActivo, uint32_t uPorcentaje)
    {
        CFakeQuest quest;
        quest.m_uIDQuest = uID;
        quest.m_uIDJugador = uIDJugador;
        quest.m_bGanadoActivo = bGanadoActivo;
        quest.m_Recompensas.consumoComidaTropas.uPorcentaje = uPorcentaje;
        m_World.m_Quests.push_back(quest);
    }
    /// A French army led by a general in the province, with an infantry battalion of that life of 1000.
    uint32_t Ejercito(const char* pszProvincia, int32_t iVida, uint32_t& uIDBatallon)
    {
        // The general is the commander given to AddEjercito and the infantry joins afterwards as
        // an ordinary battalion. Its id goes back through uIDBatallon so that a test can query it
        // apart from the army.
        CEstadoJuego& estado = m_World.GetEstado();
        const uint32_t uEjercito =
            estado.AddEjercito(m_uFrancia, StrHandle("E"), Batallon("GENERAL", 100, 100)->uIDBatallon,
                               m_World.Provincia(pszProvincia));
        uIDBatallon = Batallon("INFANTERIA", iVida, 1000)->uIDBatallon;
        EXPECT_TRUE(estado.AddBatallonAEjercito(uEjercito, uIDBatallon, false));
        return uEjercito;
    }
    uint32_t m_uInfanteria = 0;
};

// The location is a number: 0 garrisoned, 1 own province, 2 another's, 3 carried. Number 4 has no
// percentage and pays the whole. Each resource is truncated on its own, so 5 money at 50 % gives 2
// and at 150 % gives 7.
TEST_F(MantenimientoTropaTest, EachLocationKindPaysItsPercentageAndOtherKindsTheWhole)
{
    EXPECT_EQ(m_pEvaluador->GetMantenimientoTropa(m_uFrancia, m_uInfanteria), sRiquezas(5, 0, 10, 0, 0, 0));
    const sRiquezas esperado[] = {sRiquezas(2, 0, 5, 0, 0, 0), sRiquezas(5, 0, 10, 0, 0, 0),
                                  sRiquezas(7, 0, 15, 0, 0, 0), sRiquezas(1, 0, 2, 0, 0, 0),
                                  sRiquezas(5, 0, 10, 0, 0, 0)};
    for (uint32_t uUbicacion = 0; uUbicacion < 5; ++uUbicacion)
        EXPECT_EQ(m_pEvaluador->GetMantenimientoTropaUbicacion(m_uFrancia, m_uInfanteria, uUbicacion),
                  esperado[uUbicacion])
            << uUbicacion;
    EXPECT_EQ(m_pEvaluador->GetMantenimientoTropa(m_uFrancia, 0), sRiquezas());
}

// Rewards multiply instead of adding up or replacing each other. Only the first of the first three
// quests counts, 10 food x 50 % = 5, since the second does not hold and the third is Austria's.
// Either of those at 10 % would cut the food to 0.
TEST_F(MantenimientoTropaTest, QuestRewardsThatHoldLowerOnlyTheFood)
{
    Quest(1, m_uFrancia, true, 50);
    Quest(2, m_uFrancia, false, 10);
    Quest(3, m_uAustria, true, 10);
    EXPECT_EQ(m_pEvaluador->GetMantenimientoTropa(m_uFrancia, m_uInfanteria), sRiquezas(5, 0, 5, 0, 0, 0));
    Quest(4, m_uFrancia, true, 50);
    EXPECT_EQ(m_pEvaluador->GetMantenimientoTropa(m_uFrancia, m_uInfanteria), sRiquezas(5, 0, 2, 0, 0, 0))
        << "a quarter of the food, the money unchanged";
    // Carried troops pay 20 % on top of the rewards: 5 money gives 1, and the food left is less
    // than one unit and is cut to 0.
    EXPECT_EQ(m_pEvaluador->GetMantenimientoTropaUbicacion(m_uFrancia, m_uInfanteria, 3),
              sRiquezas(1, 0, 0, 0, 0, 0));
}

// The location is worked out from the state. A battalion without an army is garrisoned, whoever
// owns the province. One in an army pays by the owner of the province, unless a fleet carries the
// army, which comes first.
TEST_F(MantenimientoTropaTest, ABattalionPaysByWhereItStandsThenByTheLifeItKeeps)
{
    CEstadoJuego& estado = m_World.GetEstado();
    struct SCase
    {
        const char* pszNombre;
        const char* pszProvincia;
        bool bEjercito;
        bool bEmbarcado;
        int32_t iVida;
        sRiquezas esperado;
    };
    for (const SCase& c : {
             SCase{"garrisoned", "ILE_DE_FRANCE", false, false, 1000, sRiquezas(2, 0, 5, 0, 0, 0)},
             SCase{"garrisoned abroad", "BOHEMIA", false, false, 1000, sRiquezas(2, 0, 5, 0, 0, 0)},
             SCase{"own province", "ILE_DE_FRANCE", true, false, 1000, sRiquezas(5, 0, 10, 0, 0, 0)},
             SCase{"another's province", "BOHEMIA", true, false, 1000, sRiquezas(7, 0, 15, 0, 0, 0)},
             SCase{"carried in its own province", "ILE_DE_FRANCE", true, true, 1000,
                   sRiquezas(1, 0, 2, 0, 0, 0)},
             // 7 x 0.7 is cut to 4 after the location, where 5 x 1.5 x 0.7 at once would give 5.
             SCase{"another's province at 70 %", "BOHEMIA", true, false, 700, sRiquezas(4, 0, 10, 0, 0, 0)},
             SCase{"without life", "BOHEMIA", true, false, 0, sRiquezas()},
         })
    {
        uint32_t uIDBatallon = 0;
        if (c.bEjercito)
        {
            const uint32_t uEjercito = Ejercito(c.pszProvincia, c.iVida, uIDBatallon);
            if (c.bEmbarcado)
            {
                // The fleet lies at sea while the army keeps its land province, so the 20 % can
                // only come from the fleet's list of carried armies.
                const uint32_t uFlota = estado.AddFlota(
                    m_uFrancia, estado.AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"), 0),
                    StrHandle("F"), m_World.Provincia("CANAL_DE_LA_MANCHA"));
                // GetFlota is dereferenced on the next line, so a fleet that was not created has
                // to end the test here.
                ASSERT_NE(uFlota, 0u);
                estado.GetFlota(uFlota)->listEmbarcos.push_back(uEjercito);
            }
        }
        else
        {
            uIDBatallon =
                estado.AddBatallonEnProvincia(m_uInfanteria, m_World.Provincia(c.pszProvincia), m_uFrancia);
            // Life is set by hand so that the share kept is exactly iVida out of 1000, whatever
            // the definition of infantry gives.
            estado.GetBatallon(uIDBatallon)->Atributos.m_VidaActual = c.iVida;
            estado.GetBatallon(uIDBatallon)->Atributos.m_VidaTotal = 1000;
        }
        EXPECT_EQ(m_pEvaluador->GetMantenimientoBatallonUbicacion(m_uFrancia, uIDBatallon), c.esperado)
            << c.pszNombre;
    }
    const SBatallon* pSinVida = Batallon("INFANTERIA", 500, 0);
    EXPECT_EQ(m_pEvaluador->GetMantenimientoBatallon(m_uFrancia, pSinVida->uIDBatallon, 0), sRiquezas())
        << "a battalion without a whole life";
    EXPECT_EQ(m_pEvaluador->GetMantenimientoBatallonUbicacion(m_uFrancia, 99999), sRiquezas());
}

// The army's upkeep is the sum over its commander and its battalions, each paying for the location
// of the army.
TEST_F(MantenimientoTropaTest, AnArmyPaysWhereItIsBoundAndCountsItsCommanderOnce)
{
    uint32_t uIDBatallon = 0;
    const uint32_t uEjercito = Ejercito("ILE_DE_FRANCE", 1000, uIDBatallon);
    SEjercito* pEjercito = m_World.GetEstado().GetEjercito(uEjercito);
    // The general (30 money, 5 food) and the infantry (5 and 10), each at 100 % in a French province.
    EXPECT_EQ(m_pEvaluador->GetMantenimientoEjercito(m_uFrancia, uEjercito), sRiquezas(35, 0, 15, 0, 0, 0));
    // The commander is held in uIDMando, and here also in the set. Counted twice, he would raise
    // the total to 65 money and 20 food.
    pEjercito->setBatallones.Insert(pEjercito->uIDMando);
    EXPECT_EQ(m_pEvaluador->GetMantenimientoEjercito(m_uFrancia, uEjercito), sRiquezas(35, 0, 15, 0, 0, 0))
        << "the commander listed among the battalions too";
    // The army still stands in its French province, but a pending destination decides the
    // location. At 150 % the general pays 45 and 7, the infantry 7 and 15, which makes 52 and 22.
    m_World.m_DestinosPendientes[uEjercito] = m_World.Provincia("BOHEMIA");
    EXPECT_EQ(m_pEvaluador->GetMantenimientoEjercito(m_uFrancia, uEjercito), sRiquezas(52, 0, 22, 0, 0, 0))
        << "bound for a province of Austria, at 150 %";
    EXPECT_EQ(m_pEvaluador->GetMantenimientoEjercito(m_uFrancia, 99999), sRiquezas());
}
} // namespace
