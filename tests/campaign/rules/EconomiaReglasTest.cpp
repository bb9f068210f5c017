// Trade values, production multipliers, loans, government factors, victory types and the technology-tree
// queries, on the sample campaign with rule files of the test's own.
#include "EconomiaRulesTest.h"

#include "campaign/state/DatosMapaGestion.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>

namespace
{
// Checks the evaluator's economic answers against small rule texts whose percentages are easy to
// trace into the expected values. The fixture puts the texts in place and builds the evaluator
// once per test; the tests then erect buildings, grant technologies, change owners or governments
// in the fake world and query again. Since no evaluator is rebuilt in between, the answers must
// come from the world's present state combined with the parsed rules. A changed percentage in
// these texts changes the expected numbers of the tests below.
constexpr const char* kReglasEdificiosEconomia =
    ".UNIVERSIDAD [ .CIENCIA 35.0 ] .LICEO [ .CIENCIA 20.0 ] .ESCUELA_BASICA [ .CIENCIA 10.0 ]\n"
    ".REGADIOS [ .COMIDA 20.0 ] .ALMACEN_VIVERES [ .COMIDA 10.0 ]\n"
    ".DPTO_TESORO [ .DINERO 20.0 ] .OFICINA_RECAUDACION [ .DINERO 10.0 ]\n"
    ".MINAS_PROFUNDIDAD [ .MATERIAS_PRIMAS 25.0 ] .ASERRADERO [ .MATERIAS_PRIMAS 15.0 ]\n"
    ".ALTOS_HORNOS [ .MATERIAS_PRIMAS 40.0 ]\n"
    ".HOSPITAL_LOCAL [ .POBLACION 10.0 ] .BANCO [ .MAX_DINERO_PRESTAMO 500 ]\n";
// SINDICALISMO and REVOLUCION_INDUSTRIAL share the key PORCENTAJE_AUMENTO_PROD_RECURSOS, yet the
// first must raise population and the second raw materials, so the evaluator has to tell them
// apart by technology and not by key.
constexpr const char* kReglasTecnologiasEconomia =
    ".MECENAZGO [ .PORCENTAJE_AUMENTO_PROD_CIENCIA 10.0 ] .CATASTRO [ .PORCENTAJE_AUMENTO_PROD_ORO 30.0 ]\n"
    ".SINDICALISMO [ .PORCENTAJE_AUMENTO_PROD_RECURSOS 50.0 ]\n"
    ".REVOLUCION_INDUSTRIAL [ .PORCENTAJE_AUMENTO_PROD_RECURSOS 25.0 ]\n"
    ".DIEZMO [ .PORCENTAJE_AUMENTO_PROD_COMIDA 5.0 ]\n"
    ".PROTECCIONISMO [ .PORCENTAJE_AUMENTO 10.0 ] .LIBERALISMO [ .PORCENTAJE_AUMENTO 20.0 ] .ALTO_MANDO [ ]\n"
    ".CONTRABANDO [ .PORCENTAJE_EXPLOTACION_RUTAS_BLOQUEADAS 25.0 ]\n"
    ".PIRATERIA [ .PORCENTAJE_EXPLOTACION_RUTAS_BLOQUEADAS 40.0 ]\n";
// The category keys count from 1 while the definitions count from 0: a capital of category 2 reads
// PORCENTAJE_CAPITAL_CATEGORIA3, here 40 %. Only the categories that the tests look up are given.
constexpr const char* kReglasComercioEconomia =
    ".VALOR_PUNTOS_COMERCIALES 2.5\n"
    ".COMERCIO_INTERIOR [ .PORCENTAJE_EXPLOTACION_BASE 20.0 .PORCENTAJE_EXPLOTACION_NIVEL1 40.0\n"
    "  .PORCENTAJE_EXPLOTACION_NIVEL2 60.0 .PORCENTAJE_EXPLOTACION_NIVEL3 80.0 ]\n"
    ".COMERCIO_INTERNACIONAL [ .PORCENTAJE_EXPLOTACION_NIVEL1 30.0 .PORCENTAJE_EXPLOTACION_NIVEL2 50.0\n"
    "  .PORCENTAJE_EXPLOTACION_NIVEL3 70.0 .PORCENTAJE_CAPITAL_CATEGORIA1 10.0\n"
    "  .PORCENTAJE_CAPITAL_CATEGORIA3 40.0 .PORCENTAJE_PUERTO_CATEGORIA2 15.0\n"
    "  .PORCENTAJE_EXPLOTACION_RUTA_AJENA_BASE 10.0 .PORCENTAJE_EXPLOTACION_RUTA_AJENA_NIVEL1 20.0\n"
    "  .PORCENTAJE_EXPLOTACION_RUTA_AJENA_NIVEL2 30.0 .BONUS_AMISTAD_APERTURA_RUTA 5.0 ]\n";
// The third influence zone names LTEXT_RAMA_I alone, so that a lookup under the second government
// finds no factor there.
constexpr const char* kGobiernos =
    ".EQUIVALENCIA_CIENCIA [ .DINERO [ [ .GOBIERNO \"LTEXT_RAMA_I\" .EQUIVALENCIA 10.0 ]\n"
    "  [ .GOBIERNO \"LTEXT_RAMA_II\" .EQUIVALENCIA 8.0 ] ] ]\n"
    ".VALORES_DIPLOMACIA [ .BONUS_HOSTILIDAD_ACCIONES [ ] .BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS [ ]\n"
    "  .CAMBIO_RELACION_GLOBAL [ ] .TURNOS_TRATADOS_DIPLOMATICOS [ ] .CFG_PROTECCION_MUTUA [ ]\n"
    "  .MISC [ .VALOR_MAXIMO_TRATADOS_COMERCIALES 4 ]\n"
    "  .MODIFICADOR_HOSTILIDAD_NIVEL_DIFICULTAD [ ] .MODIFICADOR_HOSTILIDAD_POR_PUNTUACION [ ]\n"
    "  .FACTOR_HOSTILIDAD_POR_DISTANCIA [\n"
    "    .ZONA_INFLUENCIA_1 [ [ .GOBIERNO \"LTEXT_RAMA_I\" .FACTOR 1.5 ] [ .GOBIERNO \"LTEXT_RAMA_II\" "
    ".FACTOR 1.2 ] ]\n"
    "    .ZONA_INFLUENCIA_2 [ [ .GOBIERNO \"LTEXT_RAMA_I\" .FACTOR 1.0 ] [ .GOBIERNO \"LTEXT_RAMA_II\" "
    ".FACTOR 0.9 ] ]\n"
    "    .ZONA_INFLUENCIA_3 [ [ .GOBIERNO \"LTEXT_RAMA_I\" .FACTOR 0.5 ] ] ] ]\n";

// GoogleTest constructs a new fixture for each test, so buildings, technologies and conquests of
// one test do not reach the next.
class EconomiaReglasTest : public EconomiaRulesTest
{
protected:
    EconomiaReglasTest()
    {
        // The first piece is made a std::string because two const char pointers cannot be joined
        // with +.
        m_Textos[CEvaluadorReglas::FICHERO_GENERALES] =
            std::string(".VALORES_GENERALES [ ]\n.LICENCIA_BATALLONES [ ] .LICENCIA_ARTILLERIA [ ] "
                        ".LICENCIA_BARCOS [ ]\n") +
            kGobiernos;
        m_Textos[CEvaluadorReglas::FICHERO_EDIFICIOS] = kReglasEdificiosEconomia;
        m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] = kReglasTecnologiasEconomia;
        m_Textos[CEvaluadorReglas::FICHERO_COMERCIO] = kReglasComercioEconomia;
        // Swaps the empty block of the minimal score text for a filled one. The 19 is the length
        // of ".TIPOS_VICTORIA [ ]" and must change with it; were the block not found, replace
        // would throw std::out_of_range. The minimums are deliberately usable out of order, 600
        // before 300, and pair with the texts by position.
        m_Textos[CEvaluadorReglas::FICHERO_PUNTUACIONES] =
            std::string(kPuntuacionMinimo)
                .replace(std::string(kPuntuacionMinimo).find(".TIPOS_VICTORIA [ ]"), 19,
                         ".TIPOS_VICTORIA [ .PUNTUACIONES [ 600 300 1000 ]\n"
                         "  .TEXTOS_CABECERA [ \"MAYOR\" \"MENOR\" \"TOTAL\" ]\n"
                         "  .TEXTOS_DESCRIPCION [ \"MAYOR_D\" \"MENOR_D\" \"TOTAL_D\" ] ]");
        m_Textos[CEvaluadorReglas::FICHERO_AFINIDADES] =
            ".ETIQUETAS [ .I \"LTEXT_RAMA_I\" .II \"LTEXT_RAMA_II\" ]\n"
            ".AFINIDADES [ .I [ .I 1.0 .II 0.25 ] .II [ .II 1.0 ] ]\n";
        // The texts above are all in place before the evaluator is created from them.
        EXPECT_TRUE(Crear());
        m_uSajonia = m_World.Jugador("JUG_SAJONIA");
        m_uGranBretanya = m_World.Jugador("JUG_GRAN_BRETANYA");
    }
    // Picks the multiplier query by kind of wealth, for France in its home country. Kinds without
    // a case of their own fall through to population, so a wrong kind would be answered and not
    // reported.
    float Multiplicadores(uint32_t uIDProvincia, uint32_t uTipo) const
    {
        const uint32_t uPais = Record(m_uFrancia).uIDPaisInicial;
        switch (uTipo)
        {
        case sRiquezas::KIND_CIENCIA:
            return m_pEvaluador->GetMultiplicadorCiencia(m_uFrancia, uPais, uIDProvincia);
        case sRiquezas::KIND_COMIDA:
            return m_pEvaluador->GetMultiplicadorComida(m_uFrancia, uPais, uIDProvincia);
        case sRiquezas::KIND_MATPRIMAS:
            return m_pEvaluador->GetMultiplicadorMatPrimas(m_uFrancia, uPais, uIDProvincia);
        case sRiquezas::KIND_DINERO:
            return m_pEvaluador->GetMultiplicadorDinero(m_uFrancia, uPais, uIDProvincia);
        default:
            return m_pEvaluador->GetMultiplicadorPoblacion(m_uFrancia, uPais, uIDProvincia);
        }
    }
    // This const overload serves const members such as Multiplicadores. It would hide the base
    // class's Record, which the tests need for writing to a player, so the using-declaration after
    // it brings that one back.
    const SJugador& Record(uint32_t uIDJugador) const { return *m_World.GetEstado().GetJugador(uIDJugador); }
    using EconomiaRulesTest::Record;

    uint32_t m_uSajonia = 0;
    uint32_t m_uGranBretanya = 0;
};

TEST_F(EconomiaReglasTest, EachMultiplierTakesTheFirstBuildingOfItsLineAndAddsTechnologies)
{
    const uint32_t uProvenza = Prov("PROVENZA");
    struct SCase
    {
        const char* pszNombre;
        uint32_t uTipo;
        // Built in the order listed. Cases that put the losing building first show that the order
        // of construction does not decide which one counts.
        std::vector<std::pair<const char*, const char*>> edificios; ///< building, province
        std::set<std::string> tecnologias;
        float fEsperado;
    };
    // The percentages are summed before they are applied: the university's 35 and MECENAZGO's 10
    // give 1.45, not 1.35 x 1.1 = 1.485. Deep mines (25) with REVOLUCION_INDUSTRIAL (25) give 1.5,
    // the sawmill's 15 being ignored. Place matters too: a granary in Ile-de-France helps
    // Provence, while irrigation in Brittany does not.
    for (const SCase& c : std::vector<SCase>{
             {"nothing", sRiquezas::KIND_CIENCIA, {}, {}, 1.0f},
             // A university anywhere in the country hides the school of the province.
             {"university",
              sRiquezas::KIND_CIENCIA,
              {{"ESCUELA_BASICA", "PROVENZA"}, {"UNIVERSIDAD", "BRETANYA"}},
              {"MECENAZGO"},
              1.35f + 0.1f},
             {"school", sRiquezas::KIND_CIENCIA, {{"ESCUELA_BASICA", "ILE_DE_FRANCE"}}, {}, 1.1f},
             // The granary adds on top of irrigation.
             {"irrigation and granary",
              sRiquezas::KIND_COMIDA,
              {{"REGADIOS", "PROVENZA"}, {"ALMACEN_VIVERES", "ILE_DE_FRANCE"}},
              {"DIEZMO"},
              1.2f + 0.1f + 0.05f},
             {"irrigation elsewhere", sRiquezas::KIND_COMIDA, {{"REGADIOS", "BRETANYA"}}, {}, 1.0f},
             {"deep mines before the sawmill",
              sRiquezas::KIND_MATPRIMAS,
              {{"ASERRADERO", "PROVENZA"}, {"MINAS_PROFUNDIDAD", "PROVENZA"}},
              {"REVOLUCION_INDUSTRIAL"},
              1.5f},
             // Blast furnaces anywhere in the country come before the province's own mines.
             {"blast furnaces",
              sRiquezas::KIND_MATPRIMAS,
              {{"MINAS_PROFUNDIDAD", "PROVENZA"}, {"ALTOS_HORNOS", "BRETANYA"}},
              {},
              1.4f},
             {"treasury", sRiquezas::KIND_DINERO, {{"DPTO_TESORO", "PROVENZA"}}, {"CATASTRO"}, 1.2f + 0.3f},
             {"tax office", sRiquezas::KIND_DINERO, {{"OFICINA_RECAUDACION", "PROVENZA"}}, {}, 1.1f},
             // Trade unionism raises population, not raw materials.
             {"unionism",
              sRiquezas::KIND_POBLACION,
              {{"HOSPITAL_LOCAL", "PROVENZA"}},
              {"SINDICALISMO"},
              1.6f},
             {"unionism not raw", sRiquezas::KIND_MATPRIMAS, {}, {"SINDICALISMO"}, 1.0f},
             // An unfinished building counts for nothing.
             {"unfinished", sRiquezas::KIND_DINERO, {{"-OFICINA_RECAUDACION", "PROVENZA"}}, {}, 1.0f},
         })
    {
        std::vector<uint32_t> construidos;
        for (const auto& edificio : c.edificios)
        {
            // A key written "-KEY" stands unfinished.
            const bool bTerminado = edificio.first[0] != '-';
            // Adding 1 to the pointer skips the dash, so the world receives the plain building
            // key. The ID is kept for the removal below.
            construidos.push_back(m_World.Construir(edificio.first + (bTerminado ? 0 : 1), m_uFrancia,
                                                    Prov(edificio.second), bTerminado));
        }
        // Assigning the whole set also drops the technologies of the previous case.
        m_World.m_Tecnologias[m_uFrancia] = c.tecnologias;
        EXPECT_FLOAT_EQ(Multiplicadores(uProvenza, c.uTipo), c.fEsperado) << c.pszNombre;
        // Without this the university of one case would still hide the school in the next, which
        // would read 1.35 where 1.1 is expected.
        for (const uint32_t uID : construidos)
            m_World.GetEstado().GetDatosMapa().RemoveConstruccion(uID);
    }
    // An unknown player gets the neutral multiplier 1, not 0, so a product with it is left
    // unchanged.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetMultiplicadorDinero(99999, 0, uProvenza), 1.0f);
}

TEST_F(EconomiaReglasTest, ProvinceProductionIsTruncatedPerAmountAndNothingWhileBesieged)
{
    const uint32_t uProvenza = Prov("PROVENZA");
    sProvincia& provincia = *m_World.GetEstado().GetDatosMapa().GetProvincia(uProvenza);
    // The amounts are money, raw materials, food, population, science and trade value, in that
    // order. They are chosen so that several products have a fraction to cut.
    provincia.produccion = sRiquezas(60, 21, 70, 141, 5, 15);
    m_World.Construir("DPTO_TESORO", m_uFrancia, uProvenza);
    m_World.Construir("UNIVERSIDAD", m_uFrancia, uProvenza);
    m_World.Construir("HOSPITAL_LOCAL", m_uFrancia, uProvenza);
    // With no mine or sawmill standing, the technology's 25 % alone raises the raw materials.
    m_World.m_Tecnologias[m_uFrancia] = {"REVOLUCION_INDUSTRIAL"};
    // Money 60 x 1.2, raw 21 x 1.25 = 26.25, food unchanged, population 141 x 1.1 = 155.1, science
    // 5 x 1.35 = 6.75; the trade value stays.
    EXPECT_EQ(m_pEvaluador->GetProduccionProvincia(m_uFrancia, uProvenza), sRiquezas(72, 26, 70, 155, 6, 15));
    // A besieging player's ID in the province is enough to stop production; even food and the
    // trade value, which no multiplier touches here, drop to 0.
    provincia.infoAsedio.uIDJugador = m_uAustria;
    EXPECT_EQ(m_pEvaluador->GetProduccionProvincia(m_uFrancia, uProvenza), sRiquezas());
    EXPECT_EQ(m_pEvaluador->GetProduccionProvincia(m_uFrancia, 99999), sRiquezas());
}

TEST_F(EconomiaReglasTest, TradeValueSmugglingAndPiracy)
{
    EXPECT_FLOAT_EQ(m_pEvaluador->GetMultiplicadorValorComercial(m_uFrancia), 1.0f);
    m_World.m_Tecnologias[m_uFrancia] = {"PROTECCIONISMO", "LIBERALISMO", "CONTRABANDO", "PIRATERIA"};
    // The two technologies add up: 1 + 0.10 + 0.20 = 1.3.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetMultiplicadorValorComercial(m_uFrancia), 1.3f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetMultiplicadorValorComercial(99999), 1.0f);
    // Smuggling needs hidden stores in the home capital.
    m_World.Construir("ALMACENES_OCULTOS", m_uFrancia, Prov("BRETANYA"));
    // The technology is known, but stores in Brittany are outside the home capital's province and
    // leave the share at 0.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetExplotacionContrabando(m_uFrancia), 0.0f);
    m_World.Construir("ALMACENES_OCULTOS", m_uFrancia, Prov("ILE_DE_FRANCE"));
    EXPECT_FLOAT_EQ(m_pEvaluador->GetExplotacionContrabando(m_uFrancia), 0.25f);
    // Knowing PIRATERIA does not by itself bring its 40 %, and the hidden stores that serve
    // smuggling do not help.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetExplotacionPirateria(m_uFrancia), 0.0f);
    m_World.m_Tecnologias[m_uFrancia] = {};
    // The stores still stand, so this shows that the building without the technology gives nothing
    // either.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetExplotacionContrabando(m_uFrancia), 0.0f);
}

TEST_F(EconomiaReglasTest, ABankLendsOnlyTheMissingMoneyWithinItsCredit)
{
    // Chosen so that a player holding 500 money needs exactly the bank's credit of 500.
    const sRiquezas coste(1000, 100, 100, 100, 10, 0);
    struct SCase
    {
        sRiquezas riquezas;
        bool bBanco;
        bool bEsperado;
    };
    // The loan covers money only, and its limit is inclusive: 1000 - 500 = 500 passes, 1000 - 499
    // = 501 does not. A debt counts towards the shortage, so -400 leaves 1400 to borrow. One unit
    // missing of raw materials or science refuses the payment even when the money could be lent.
    for (const SCase& c : {
             // Holding exactly the cost is enough; no surplus is required.
             SCase{sRiquezas(1000, 100, 100, 100, 10, 0), false, true}, // covered without a bank
             SCase{sRiquezas(500, 100, 100, 100, 10, 0), false, false},
             SCase{sRiquezas(500, 100, 100, 100, 10, 0), true, true},   // 500 short, credit 500
             SCase{sRiquezas(499, 100, 100, 100, 10, 0), true, false},  // 501 short
             SCase{sRiquezas(900, 99, 100, 100, 10, 0), true, false},   // raw materials short too
             SCase{sRiquezas(900, 100, 100, 100, 9, 0), true, false},   // science short too
             SCase{sRiquezas(-400, 100, 100, 100, 10, 0), true, false}, // too deep in debt
         })
    {
        Record(m_uFrancia).riquezas = c.riquezas;
        // Held in each case, with or without the bank, so that only the wealth and the bank make
        // the difference.
        m_World.m_Tecnologias[m_uFrancia] = {"INGENIERIA_FISCAL"};
        // The bank is written straight into the fake's building set, so the set is emptied first;
        // otherwise the bank of an earlier case would remain.
        m_World.m_Construcciones[m_uFrancia].clear();
        if (c.bBanco)
            m_World.m_Construcciones[m_uFrancia].insert({"BANCO", Prov("ILE_DE_FRANCE")});
        EXPECT_EQ(m_pEvaluador->CanPagarConPrestamo(m_uFrancia, coste), c.bEsperado)
            << c.riquezas.iDinero << " money, " << c.riquezas.iMatPrimas << " raw, bank " << c.bBanco;
    }
}

TEST_F(EconomiaReglasTest, ProductionRulesAreThoseOfTheFourteenProductionBuildings)
{
    const TReglaConsAumentoProduccion* pRegla =
        m_pEvaluador->GetReglaProduccionEdificio(Edificio("UNIVERSIDAD"));
    // Stops the test here on a null rule, before the next line reads through the pointer.
    ASSERT_NE(pRegla, nullptr);
    // The rule holds the percentage as written in the file, 35, and not the fraction 0.35 that the
    // multipliers use.
    EXPECT_FLOAT_EQ(pRegla->fCiencia, 35.0f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetReglaProduccionEdificio(Edificio("DPTO_TESORO"))->fDinero, 20.0f);
    EXPECT_EQ(m_pEvaluador->GetReglaProduccionEdificio(Edificio("HOSPITAL_CAMPANA")), nullptr) << "no rule";
    EXPECT_EQ(m_pEvaluador->GetReglaProduccionEdificio(Edificio("RED_COMERCIAL")), nullptr) << "no rule";
    // ID 0 names no building and gives null like a building without a rule, so callers need a null
    // check in both cases.
    EXPECT_EQ(m_pEvaluador->GetReglaProduccionEdificio(0), nullptr);
}

TEST_F(EconomiaReglasTest, TradeModifiersAndLevels)
{
    // France's trade buildings in Austria's capital: the highest present sets the level.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorComercioInterior(m_uFrancia, m_uAustria), 0.2f);
    m_World.Construir("OFICINA_COMERCIAL", m_uFrancia, Prov("BAJA_AUSTRIA"));
    // The level replaces the base instead of adding to it: 20 % without a building, 40 % with the
    // trade office, then 60 % with the trade network although the office still stands.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorComercioInterior(m_uFrancia, m_uAustria), 0.4f);
    m_World.Construir("RED_COMERCIAL", m_uFrancia, Prov("BAJA_AUSTRIA"));
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorComercioInterior(m_uFrancia, m_uAustria), 0.6f);
    // The modifier has a direction. France's buildings in Austria do nothing for Austria's trade
    // in France, which stays at the base 20 %.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorComercioInterior(m_uAustria, m_uFrancia), 0.2f);
    // Route levels: 0 and beyond 3 give 0.
    const float afNiveles[] = {0.0f, 0.3f, 0.5f, 0.7f, 0.0f};
    // Runs one step past the last level on purpose, so both ends of the range 1 to 3 are covered.
    for (uint32_t uNivel = 0; uNivel < 5; ++uNivel)
        EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorNivelRuta(uNivel), afNiveles[uNivel]) << uNivel;
    // The level is the route type plus one for types 0 to 2; type 3 is out of range and gives 0,
    // not 4.
    EXPECT_EQ(CEvaluadorReglas::GetNivelPorTipoRuta(m_uFrancia, 2), 3u);
    EXPECT_EQ(CEvaluadorReglas::GetNivelPorTipoRuta(m_uFrancia, 3), 0u);
    // Categories: Paris 2, Dresden 0, Brest 1; an unknown capital 1.0.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorCategoriaCapital(Idx("PARIS", DEFCTX_CAPITALES)), 1.4f);
    // Category 0 reads the first key: 1 + 0.10 = 1.1. Likewise Brest's category 1 reads the second
    // port key, 15 %.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorCategoriaCapital(Idx("DRESDE", DEFCTX_CAPITALES)), 1.1f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorCategoriaCapital(9999), 1.0f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorCategoriaPuerto(Idx("PUERTO_BREST", DEFCTX_PUERTOS)), 1.15f);
    // A category the three-value table lacks, from a damaged definitions file, counts 1.0.
    auto& dresde =
        const_cast<sDefCapital&>(*m_Sample.m_Defs.GetDefCapitales().GetDef(Idx("DRESDE", DEFCTX_CAPITALES)));
    // With three values the valid categories are 0 to 2, so 3 is the first one past the table.
    dresde.uCategoria = 3;
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorCategoriaCapital(Idx("DRESDE", DEFCTX_CAPITALES)), 1.0f);
    // Puts the definition back, since it was changed in place through a const_cast and belongs to
    // the sample's own data.
    dresde.uCategoria = 0;
    // Customs in the home capital.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorExplotacionRutaAjena(m_uFrancia), 0.1f);
    m_World.Construir("ADUANAS", m_uFrancia, Prov("ILE_DE_FRANCE"));
    // Customs count as the second level for another player's route, hence 30 % and not the 20 % of
    // the first.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetModificadorExplotacionRutaAjena(m_uFrancia), 0.3f);
    EXPECT_EQ(CEvaluadorReglas::GetNivelPuestoComercial(m_uAustria, StrHandle("DPTO_COMERCIAL")), 2u);
    // Player 0 means nobody, so the level is 0 whatever the building.
    EXPECT_EQ(CEvaluadorReglas::GetNivelPuestoComercial(0, StrHandle("ADUANAS")), 0u);
    EXPECT_EQ(m_pEvaluador->GetMaxTratadosComerciales(), 4);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetValorPuntosComerciales(), 2.5f);
    // Returned as the plain 5.0 of the file, unlike the percentages above, which are divided by
    // 100.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetBonusAmistadAperturaRuta(), 5.0f);
}

TEST_F(EconomiaReglasTest, ARouteOwnedAtOneEndIsWorthTheOtherEndOtherwiseTheWeaker)
{
    // Sea route Brest (France's Brittany) - London (Britain's England), with its port buildings.
    m_World.Construir("PUERTO_COMERCIAL", m_uFrancia, Prov("BRETANYA"));
    m_World.Construir("PUERTO_COMERCIAL", m_uGranBretanya, Prov("INGLATERRA"));
    const uint32_t uBrest = Idx("PUERTO_BREST", DEFCTX_PUERTOS);
    const uint32_t uLondres = Idx("PUERTO_LONDRES", DEFCTX_PUERTOS);
    CDatosMapaGestion& mapa = m_World.GetEstado().GetDatosMapa();
    // The third value is the route type, one less than the level. France thus has level 1 at Brest
    // and 3 at London; Austria has 2 and 3.
    mapa.SetDestinoRutaMaritima({uBrest, m_uFrancia, 0, 0});
    mapa.SetDestinoRutaMaritima({uLondres, m_uFrancia, 2, 0});
    mapa.SetDestinoRutaMaritima({uBrest, m_uAustria, 1, 0});
    mapa.SetDestinoRutaMaritima({uLondres, m_uAustria, 2, 0});
    // France owns Brest, so its level 1 there is ignored and London's 3 counts. The swapped call
    // must agree, as the order of the ends carries no meaning.
    EXPECT_EQ(m_pEvaluador->GetNivelRutaMaritima(m_uFrancia, uBrest, uLondres), 3u);
    EXPECT_EQ(m_pEvaluador->GetNivelRutaMaritima(m_uFrancia, uLondres, uBrest), 3u);
    // Owning neither port, Austria gets the weaker of 2 and 3.
    EXPECT_EQ(m_pEvaluador->GetNivelRutaMaritima(m_uAustria, uBrest, uLondres), 2u)
        << "neither end Austria's";
    m_World.Conquista(m_uFrancia, Prov("INGLATERRA"));
    // With London conquered no end is foreign any more, and the weaker of 1 and 3 decides.
    EXPECT_EQ(m_pEvaluador->GetNivelRutaMaritima(m_uFrancia, uBrest, uLondres), 1u) << "both ends France's";

    // Trade posts between Paris and Vienna: a delegation in Paris, an embassy in Vienna.
    const uint32_t uParis = Idx("PARIS", DEFCTX_CAPITALES);
    const uint32_t uViena = Idx("VIENA", DEFCTX_CAPITALES);
    m_World.Construir("DELEGACION_COMERCIAL", m_uFrancia, Prov("ILE_DE_FRANCE"));
    m_World.Construir("EMBAJADA_COMERCIAL", m_uFrancia, Prov("BAJA_AUSTRIA"));
    // The same rule with buildings in place of route types: Paris is France's own, so the
    // embassy's level 3 in Vienna counts and the delegation's 1 does not.
    EXPECT_EQ(m_pEvaluador->GetNivelPuestoComercialRuta(m_uFrancia, uParis, uViena), 3u);
    EXPECT_EQ(m_pEvaluador->GetNivelPuestoComercialRuta(m_uFrancia, uViena, uParis), 3u);
    m_World.Conquista(m_uFrancia, Prov("BAJA_AUSTRIA"));
    // Once Vienna is France's too, the weaker end, the delegation's 1, sets the level.
    EXPECT_EQ(m_pEvaluador->GetNivelPuestoComercialRuta(m_uFrancia, uParis, uViena), 1u);
}

TEST_F(EconomiaReglasTest, GovernmentFactorsFollowTheCurrentGovernment)
{
    SJugador& francia = Record(m_uFrancia);
    francia.vHistorialNiveles = {StrHandle("LTEXT_RAMA_I"), StrHandle("LTEXT_RAMA_II")};
    // The history holds both governments, but the factors must follow this field alone.
    francia.hNivelTecnologias = StrHandle("LTEXT_RAMA_I");
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorGobierno(m_uFrancia, sRiquezas::KIND_DINERO), 10.0f);
    // Science is the unit of the equivalence, so its own factor is 1 although the file gives none.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorGobierno(m_uFrancia, sRiquezas::KIND_CIENCIA), 1.0f);
    // These are the remaining kinds of wealth; having no equivalence, they read 0.
    for (uint32_t uTipo : {1u, 2u, 3u, 5u})
        EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorGobierno(m_uFrancia, uTipo), 0.0f) << uTipo;
    // Saxony is in France's first influence set, Austria in its second, Britain in neither.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorHostilidadPorDistancia(m_uFrancia, m_uSajonia), 1.5f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorHostilidadPorDistancia(m_uFrancia, m_uAustria), 1.0f);
    // A player in neither influence set falls into the third zone instead of going without a
    // factor.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorHostilidadPorDistancia(m_uFrancia, m_uGranBretanya), 0.5f);
    // A new government takes its own factors at once; one the third zone's map lacks reads 0.
    francia.hNivelTecnologias = StrHandle("LTEXT_RAMA_IIA");
    // The rule text does not name LTEXT_RAMA_IIA, yet it takes the values given for LTEXT_RAMA_II:
    // 8.0 here and 1.2 for the first zone.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorGobierno(m_uFrancia, sRiquezas::KIND_DINERO), 8.0f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorHostilidadPorDistancia(m_uFrancia, m_uSajonia), 1.2f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorHostilidadPorDistancia(m_uFrancia, m_uGranBretanya), 0.0f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetFactorHostilidadPorDistancia(m_uFrancia, 99999), 0.0f);
    // Affinity: a pair the file does not give, or an unknown government, is 0.
    EXPECT_FLOAT_EQ(m_pEvaluador->GetAfinidadRegimenes(StrHandle("LTEXT_RAMA_I"), StrHandle("LTEXT_RAMA_II")),
                    0.25f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetAfinidadRegimenes(StrHandle("LTEXT_RAMA_II"), StrHandle("LTEXT_RAMA_I")),
                    0.0f);
    EXPECT_FLOAT_EQ(m_pEvaluador->GetAfinidadRegimenes(StrHandle("OTRO"), StrHandle("LTEXT_RAMA_I")), 0.0f);
}

TEST_F(EconomiaReglasTest, VictoryTypeIsTheLargestMinimumNotAboveTheScore)
{
    struct SCase
    {
        uint32_t uPuntos;
        const char* pszCabecera;
        const char* pszDescripcion;
    };
    // Each minimum is tried at its value and just below it: 299 gives empty texts, 300 the lowest
    // type. 4000000000 does not fit a signed 32-bit integer, so a signed comparison would see a
    // negative score and find no type.
    for (const SCase& c : {SCase{0, "", ""}, SCase{299, "", ""}, SCase{300, "MENOR", "MENOR_D"},
                           SCase{599, "MENOR", "MENOR_D"}, SCase{600, "MAYOR", "MAYOR_D"},
                           SCase{999, "MAYOR", "MAYOR_D"}, SCase{4000000000u, "TOTAL", "TOTAL_D"}})
    {
        EXPECT_EQ(m_pEvaluador->GetTextoCabeceraVictoria(c.uPuntos), c.pszCabecera) << c.uPuntos;
        EXPECT_EQ(m_pEvaluador->GetTextoDescripcionVictoria(c.uPuntos), c.pszDescripcion) << c.uPuntos;
    }
}

TEST_F(EconomiaReglasTest, ErasAndBuildingsOfTheReachedLevels)
{
    // Tax office by land registry (first group), sawmill by the industrial revolution and elite barracks by
    // artillery (second groups); the government palace has no technology.
    EXPECT_EQ(m_pEvaluador->GetEraConstruccion(Edificio("OFICINA_RECAUDACION")), 0u);
    EXPECT_EQ(m_pEvaluador->GetEraConstruccion(Edificio("ASERRADERO")), 1u);
    EXPECT_EQ(m_pEvaluador->GetEraConstruccion(Edificio("CUARTEL_ELITE")), 1u);
    // A building that no technology unlocks gets 3, a value apart from the 0 and 1 of the two
    // groups above.
    EXPECT_EQ(m_pEvaluador->GetEraConstruccion(Edificio("PALACIO")), 3u);

    // The reached levels come from this history, so a single entry limits the result to the first
    // group.
    Record(m_uFrancia).vHistorialNiveles = {StrHandle("LTEXT_RAMA_I")};
    CKeyedPoolList out(true);
    m_pEvaluador->GetConstruccionesNivelesAlcanzados(m_uFrancia, out);
    const std::vector<std::string> primeras = Claves(out);
    for (const char* pszEdificio :
         {"OFICINA_COMERCIAL", "PUERTO_COMERCIAL", "OFICINA_RECAUDACION", "ADUANAS", "UNIVERSIDAD"})
        EXPECT_NE(std::find(primeras.begin(), primeras.end(), pszEdificio), primeras.end()) << pszEdificio;
    // The sawmill belongs to the second group, so its absence shows that the list stops at the
    // levels reached.
    EXPECT_EQ(std::find(primeras.begin(), primeras.end(), "ASERRADERO"), primeras.end());
    // One branch of the second group is enough to open the sawmill and the deep mines.
    Record(m_uFrancia).vHistorialNiveles.push_back(StrHandle("LTEXT_RAMA_IIB"));
    // A new list keeps the first query's entries from counting towards the second.
    CKeyedPoolList todas(true);
    m_pEvaluador->GetConstruccionesNivelesAlcanzados(m_uFrancia, todas);
    EXPECT_TRUE(todas.Contains(Edificio("ASERRADERO")));
    EXPECT_TRUE(todas.Contains(Edificio("MINAS_PROFUNDIDAD")));
}
} // namespace

#include "platform/Safeguards.h"
