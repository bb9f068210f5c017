// The seven rule loaders: required sections and keys, defaults, the three ways a percentage is kept, the
// general file's computed values and siege lengths, per-government lists, the rule lists' order and
// last-key rule, victory types, affinity labels, and bad values read as defaults.
#include "RulesTestSupport.h"

#include "campaign/defs/ReglasTecnologias.h"
#include "campaign/rules/ReglasSecciones.h"
#include "support/FakeCampaignWorld.h"
#include "support/SampleCampaign.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace
{
/// The text with the first occurrence of one part replaced.
std::string Cambia(std::string texto, const std::string& viejo, const std::string& nuevo)
{
    const size_t pos = texto.find(viejo);
    // A part that is not found fails the test but does not stop it, since ASSERT macros need a
    // function that returns void. Without this check, a test that removes a section could run on
    // the unchanged text and blame the loader.
    EXPECT_NE(pos, std::string::npos) << viejo;
    return pos == std::string::npos ? texto : texto.replace(pos, viejo.size(), nuevo);
}

std::string SinTexto(const std::string& texto, const std::string& quitar)
{
    // The part has to match to the last space: ".MISC [ ]" is found, ".MISC []" is not.
    return Cambia(texto, quitar, "");
}

TEST_F(RulesTest, TheLeastGeneralFileGivesTheTableDefaults)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // Calls one loader directly, without Init, so neither the other six files nor a world is
    // needed.
    ASSERT_TRUE(evaluador.LoadReglasGenerales(Fichero("g.sb", kGeneralesMinimo)));
    const auto& reglas = evaluador.GetReglasGenerales();
    // An upkeep percentage that is not given means full upkeep, so it defaults to 100 and not to 0
    // like the plain counts below.
    EXPECT_EQ(reglas.reglasMantenimientoBatallonUbic.fAcuartelado, 100.0f);
    EXPECT_EQ(reglas.reglasMantenimientoBatallonUbic.fProvPropia, 100.0f);
    EXPECT_EQ(reglas.reglasMantenimientoBatallonUbic.fPropAjena, 100.0f);
    EXPECT_EQ(reglas.reglasMantenimientoBatallonUbic.fEmbarcado, 100.0f);
    EXPECT_EQ(reglas.reglasMantenimientoBarcoUbic.fAcuartelado, 100.0f);
    // A default that is neither 0 nor 100. It has to come from the rule table, because clearing
    // the structure would give 0.
    EXPECT_EQ(reglas.reglasSaldoNegativo.uMaxEfecLicenciadosAlarmaComida, 2u);
    EXPECT_EQ(reglas.reglasSaldoNegativo.rebelion.uEntre, 0u);
    EXPECT_EQ(reglas.valoresGenerales.uMaxBarcosEnFlota, 0u);
    EXPECT_EQ(reglas.reglasAnexMilitar.fProdMaxima, 0.0f) << "no province definitions";
    EXPECT_TRUE(reglas.reglasEquivalenciaCiencia.equivalenciaOro.empty());
    EXPECT_TRUE(reglas.reglasDiplomacia.factorHostilidadPorDistancia.factorHostilidadZonaInfluencia1.empty());
}

/// Every section the general file requires, its own and the diplomacy blocks: without it the file fails.
class GeneralRequiredTest : public RulesTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(GeneralRequiredTest, AMissingRequiredSectionFailsTheFile)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // Builds the exact text of the empty block, so a section tested here must stand in
    // kGeneralesMinimo as a dot, its name and " [ ]".
    const std::string texto = SinTexto(kGeneralesMinimo, std::string(".") + GetParam() + " [ ]");
    EXPECT_FALSE(evaluador.LoadReglasGenerales(Fichero("g.sb", texto)));
    // Searches for the name instead of comparing the whole text, so a reported path that contains
    // the section passes as well.
    EXPECT_NE(evaluador.GetFallo().sSeccion.find(GetParam()), std::string::npos);
}

// A section that becomes required in the general file needs its name here and an empty block in
// kGeneralesMinimo.
INSTANTIATE_TEST_SUITE_P(Sections, GeneralRequiredTest,
                         ::testing::Values("VALORES_GENERALES", "LICENCIA_BATALLONES", "LICENCIA_ARTILLERIA",
                                           "LICENCIA_BARCOS", "BONUS_HOSTILIDAD_ACCIONES",
                                           "BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS", "CAMBIO_RELACION_GLOBAL",
                                           "TURNOS_TRATADOS_DIPLOMATICOS", "CFG_PROTECCION_MUTUA", "MISC",
                                           "MODIFICADOR_HOSTILIDAD_NIVEL_DIFICULTAD",
                                           "MODIFICADOR_HOSTILIDAD_POR_PUNTUACION"));

/// The general file over the sample campaign's definitions, with a conflict evaluator or without one.
class GeneralFileTest : public RulesTest
{
protected:
    // The services point into the fixture's own sample, which outlives an evaluator local to a
    // test body. No conflict evaluator is set here; a test that wants one hands it over through
    // Init.
    CEvaluadorReglas::SServicios Servicios() const
    {
        CEvaluadorReglas::SServicios servicios;
        servicios.pDefProvincias = &m_Sample.m_Defs.GetDefProvincias();
        servicios.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
        servicios.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
        servicios.pIdxDefsConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        return servicios;
    }
    std::string Texto(const std::string& extra) const
    {
        // The 22 characters replaced are exactly ".VALORES_GENERALES [ ]", so kGeneralesMinimo has
        // to begin with that block. Any other beginning would be overwritten without a warning.
        // The negative fleet size is thus part of each text built here.
        return std::string(kGeneralesMinimo)
                   .replace(0, 22, ".VALORES_GENERALES [ .MAX_BARCOS_EN_FLOTA -3 ]") +
               extra;
    }

    CSampleCampaign m_Sample;
};

TEST_F(GeneralFileTest, ReadsValuesFractionsListsAndSiegeLengths)
{
    CEvaluadorReglas evaluador(Servicios());
    // Mixes good values with bad ones: a negative siege length, a block or a text in place of a
    // number, a repeated government and one without a name. The load must still succeed, as only
    // missing sections make this file fail.
    const std::string extra =
        ".ASEDIOS [ .DURACION [ .DEFAULT 3 .JUG_RUSIA 5 .JUG_SAJONIA -2 .JUG_PRUSIA [ ] ]\n"
        "  .REBELIONES [ .FACTOR_MODIFICADOR_ENFADO_POR_GOBIERNO [\n"
        "      [ .GOBIERNO \"A\" .FACTOR 0.5 ] [ .GOBIERNO \"A\" .FACTOR 0.9 ] [ .FACTOR 0.25 ] ]\n"
        "    .MAX_EJERCITOS_REBELDES \"dos\" .PODER_MILITAR_PROPORCIONAL 25.0 ] ]\n"
        ".SALDO_NEGATIVO [ .MODIFICADOR_INCREMENTO_ENFADO_PRODUCCION_POSITIVA -5 .PROBABILIDAD_REBELION [ "
        ".DE 1 .ENTRE 20 ] ]\n"
        ".PORCENTAJE_REBAJA_REGENERACION [ .BATALLONES 20.0 ]\n"
        ".MANTENIMIENTO_BATALLON_POR_UBICACION [ .ACUARTELADO [ 5.0 ] ]\n"
        ".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 3 ]\n";
    std::string texto = Texto(extra);
    // The required blocks are already in the minimal text, so they are filled in place instead of
    // being added a second time at the end.
    texto =
        Cambia(texto, ".CAMBIO_RELACION_GLOBAL [ ]", ".CAMBIO_RELACION_GLOBAL [ .PORCENTAJE_MAXIMO 25.0 ]");
    texto = Cambia(texto, ".MISC [ ]", ".MISC [ .PORCENTAJE_HOSTILIDAD_SITUACION_GUERRA 10.0 ]");
    texto = Cambia(texto, ".CFG_PROTECCION_MUTUA [ ]", ".CFG_PROTECCION_MUTUA [ .MAX_ALIANZAS 3 ]");
    texto = Cambia(texto, ".BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS [ ]",
                   ".BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS [ .ULTIMATUM 10.0 ]");
    ASSERT_TRUE(evaluador.LoadReglasGenerales(Fichero("g.sb", texto)));
    const auto& reglas = evaluador.GetReglasGenerales();

    // The field is unsigned: a plain conversion of -3 would give a huge fleet limit.
    EXPECT_EQ(reglas.valoresGenerales.uMaxBarcosEnFlota, 0u) << "a negative count reads 0";
    EXPECT_EQ(reglas.reglasAsedio.uNumMaxEjercitosRebeldes, 0u) << "a text where a number belongs";
    EXPECT_EQ(reglas.reglasMantenimientoBatallonUbic.fAcuartelado, 100.0f)
        << "a block where a number belongs";
    // Percentages are not all kept alike. This one is stored divided by 100, while the
    // regeneration ones below keep the 20.0 of the file, so code that uses a field has to know its
    // form.
    EXPECT_FLOAT_EQ(reglas.reglasAsedio.fPoderMilitarProporcional, 0.25f);
    // A signed field, so the negative value is kept where the fleet count above became 0.
    EXPECT_EQ(reglas.reglasSaldoNegativo.iModIncEnfadoProduccionPostiva, -5);
    EXPECT_EQ(reglas.reglasSaldoNegativo.rebelion.uDe, 1u);
    EXPECT_EQ(reglas.reglasSaldoNegativo.rebelion.uEntre, 20u);
    // The file gives BATALLONES alone, and both fields are expected to hold its 20.
    EXPECT_EQ(reglas.reglasPorcentajeRebajaRegeneracion.fCuracion, 20.0f);
    EXPECT_EQ(reglas.reglasPorcentajeRebajaRegeneracion.fReparacion, 20.0f);
    EXPECT_EQ(reglas.reglasAsedio.factorReduccionEnfado, (TFactoresPorGobierno{{"A", 0.5f}, {"", 0.25f}}))
        << "the first item of a name wins; an item without GOBIERNO names the empty government";
    // Diplomacy: fractions, plain values and the alliance limit.
    const TReglasDiplomacia& diplomacia = reglas.reglasDiplomacia;
    EXPECT_FLOAT_EQ(diplomacia.cambioRelacionGlobal.fPorcentajeMaxCambioRelGlobal, 0.25f);
    EXPECT_FLOAT_EQ(diplomacia.misc.fPorcentajeHostilidadSituacionGuerra, 0.1f);
    EXPECT_EQ(diplomacia.bonusHostilidadMsj.fUltimatum, 10.0f);
    // The limit on protections is read from the key MAX_ALIANZAS.
    EXPECT_EQ(diplomacia.cfgProteccionMutua.uMaxProtecciones, 3u);

    // Siege turns by player definition: its own key, else DEFAULT; a bad value is the default.
    const auto& asedio = reglas.reglasAsedio.tiempoAsedio;
    // There is an entry for each player definition, not only for those named in DURACION, so a
    // lookup by definition index finds a value.
    ASSERT_EQ(asedio.size(), m_Sample.m_Defs.GetDefJugadores().GetCount());
    EXPECT_EQ(asedio.at(m_Sample.Idx("JUG_RUSIA", DEFCTX_JUGADORES)), 5u);
    EXPECT_EQ(asedio.at(m_Sample.Idx("JUG_FRANCIA", DEFCTX_JUGADORES)), 3u);
    // -2 is still a number and is raised to 0. The empty block given for JUG_PRUSIA is not a
    // number, so that player gets the DEFAULT of 3.
    EXPECT_EQ(asedio.at(m_Sample.Idx("JUG_SAJONIA", DEFCTX_JUGADORES)), 0u);
    EXPECT_EQ(asedio.at(m_Sample.Idx("JUG_PRUSIA", DEFCTX_JUGADORES)), 3u);

    // The largest production: money, raw materials, food, population and science of the richest
    // province (ILE_DE_FRANCE: 120 + 40 + 60 + 300 + 20), its trade value left out.
    EXPECT_EQ(reglas.reglasAnexMilitar.fProdMaxima, 540.0f);
    // The file does set MAX_EJERCITOS to 3, but the power per unit type comes from the conflict
    // evaluator, so without one the product stays 0.
    EXPECT_EQ(reglas.reglasAnexMilitar.fPotenciaMaxEnProv, 0.0f)
        << "no conflict evaluator: no power, no crash";
}

TEST_F(GeneralFileTest, TheLargestPowerWeighsTheTwoReferenceTypesAtEliteLevel)
{
    CFakeCampaignWorld world(m_Sample.m_Defs);
    // The third type is a decoy: with its 5000 in the mean, the result would be 1800 instead of
    // (100 + 300) / 2 = 200.
    world.m_ValorTipo = {{0x20u, 100.0f}, {0x800000u, 300.0f}, {0x1u, 5000.0f}};
    CEvaluadorReglas evaluador(Servicios());
    m_Textos[CEvaluadorReglas::FICHERO_GENERALES] = Texto(".CAPACIDAD_PROVINCIAS [ .MAX_EJERCITOS 3 ]");
    m_Escribir.fill(true);
    // Goes through Init and not through the loader alone, because Init hands the world over, and
    // the world supplies the unit values.
    ASSERT_TRUE(Init(evaluador, &world, &world, &world));
    // The mean of the two (200) times the marshal's 30 men times 3 armies.
    EXPECT_EQ(evaluador.GetReglasGenerales().reglasAnexMilitar.fPotenciaMaxEnProv, 200.0f * 30.0f * 3.0f);
    // The world notes the rank of each request. Exactly two requests at rank 4 show that only the
    // two reference types were asked for, both at the highest rank.
    EXPECT_EQ(world.m_RangosPedidos, (std::vector<uint32_t>{4, 4}));
}

TEST_F(RulesTest, BattleFileReadsAmbushLossesCrosswiseAndNeedsNoSection)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // Unlike the general file, this one loads with nothing in it and leaves the values at their
    // defaults.
    ASSERT_TRUE(evaluador.LoadReglasResBatalla(Fichero("vacio.sb", "# no section\n")));
    EXPECT_EQ(evaluador.GetReglasResBatalla().capturasPorHuida.emboscada.fPorcentajeBajasUnidadesMinimas,
              0.0f);
    // Loads into the same evaluator again, so the values given here have to replace those left by
    // the empty file.
    ASSERT_TRUE(evaluador.LoadReglasResBatalla(Fichero(
        "b.sb",
        ".INC_MORAL_MANDOS 5 .EXP_RANGOS_BATALLON [ .MEDIO 20 .ELITE 250 ]\n"
        ".CAPTURAS_POR_HUIDA [ .EMBOSCADA [ .BAJAS_MINIMAS_UNIDADES 10.0 .BAJAS_MAXIMAS_UNIDADES 30.0 ] ]")));
    const auto& reglas = evaluador.GetReglasResBatalla();
    // The key with MAXIMAS (30.0) fills the field with Minimas, and the key with MINIMAS (10.0)
    // fills the other. Code that uses these fields depends on this crossing.
    EXPECT_EQ(reglas.capturasPorHuida.emboscada.fPorcentajeBajasUnidadesMinimas, 30.0f);
    EXPECT_EQ(reglas.capturasPorHuida.emboscada.fPorcentajeBajasUnidadesMaximas, 10.0f);
    EXPECT_EQ(reglas.incMoralMandos.uIncMoral, 5u);
    EXPECT_EQ(reglas.expOfRangosBatallonesTerrestres.uExpReqOfMedio, 20u);
    EXPECT_EQ(reglas.expOfRangosBatallonesTerrestres.uExpReqOfElite, 250u);
    // A section that is not in the text leaves its increments at 0 and does not fail the load.
    EXPECT_EQ(reglas.incExpCombatesMandos.uIncExpHuida, 0u);
}

/// Section keys of a file in the reverse of the table's order, each with its values.
std::string SeccionesAlReves(const SSeccionRegla* pSecciones, uint32_t uSecciones, const char* pszSin)
{
    std::string texto;
    // Tests before it subtracts, so the unsigned index ends after 0 instead of wrapping round.
    for (uint32_t i = uSecciones; i-- > 0;)
    {
        // Compares the contents, because two literals with equal text need not share an address.
        if (std::string(pSecciones[i].pszSeccion) == pszSin)
            continue;
        // Whole-number fields get 7 and the others 1.5, and the tests below look for these two
        // values. A section without fields still gets an empty block.
        texto += "." + std::string(pSecciones[i].pszSeccion) + " [ ";
        for (uint32_t j = 0; j < pSecciones[i].uCampos; ++j)
            texto += "." + std::string(pSecciones[i].aCampos[j].pszClave) +
                     (pSecciones[i].aCampos[j].bEntero ? " 7 " : " 1.5 ");
        texto += "]\n";
    }
    return texto;
}

TEST_F(RulesTest, TechnologyListKeepsTheTablesOrderAndSkipsAMissingSection)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // The file is in reverse order, so records can only come out in the table's order if the
    // loader walks the table and looks each section up in the file.
    ASSERT_TRUE(evaluador.LoadReglasTecnologias(
        Fichero("t.sb", SeccionesAlReves(kSeccionesTecnologias, kNumSeccionesTecnologias, "MECENAZGO"))));
    std::vector<std::string> claves;
    for (const auto& pRegla : evaluador.GetReglasTecnologias())
        claves.emplace_back(pRegla->hIdxDefRegla.Text());
    std::vector<std::string> esperadas;
    // A section of the table without fields produces no record, so it is left out of the expected
    // list too.
    for (const SSeccionRegla& seccion : kSeccionesTecnologias)
        if (seccion.uCampos != 0 && std::string(seccion.pszSeccion) != "MECENAZGO")
            esperadas.emplace_back(seccion.pszSeccion);
    EXPECT_EQ(claves, esperadas) << "no record for the three sections without a rule";
    // A missing technology section does not fail the load. Its lookup gives null, which callers
    // have to check for.
    EXPECT_EQ(evaluador.GetReglaTecnologia(StrHandle("MECENAZGO")), nullptr);
    const TReglaTecnologia* pForzoso = evaluador.GetReglaTecnologia(StrHandle("RECLUTAMIENTO_FORZOSO"));
    ASSERT_NE(pForzoso, nullptr);
    EXPECT_EQ(pForzoso->reclutamientoForzoso.uTurnosEspera, 7u);
    EXPECT_EQ(pForzoso->reclutamientoForzoso.fPorcentajeAhorro, 1.5f);
    // A record fills only the variant that belongs to its key; the others keep their zeros.
    // Reading a different variant gives 0, not an error.
    EXPECT_EQ(pForzoso->represion.fPorcentajeReduccionAnexMilitar, 0.0f) << "only its own variant";
    const TReglaTecnologia* pAltoMando = evaluador.GetReglaTecnologia(StrHandle("ALTO_MANDO"));
    ASSERT_NE(pAltoMando, nullptr);
    EXPECT_EQ(pAltoMando->altoMando.fPorcentajeMejoraDanyoCarga, 1.5f);
    // This variant has a field of the same name as the one checked above, so the 1.5 must not have
    // gone into both.
    EXPECT_EQ(pAltoMando->instruccionOficiales.fPorcentajeMejoraDanyoCarga, 0.0f);
    // A second file's records come after: a key's lookup keeps finding the first.
    ASSERT_TRUE(evaluador.LoadReglasTecnologias(
        Fichero("t2.sb", ".RECLUTAMIENTO_FORZOSO [ .TURNOS_ESPERA 9 ] .ALTO_MANDO [ ]")));
    // Loading adds to the list and does not clear it. The two new records include ALTO_MANDO,
    // whose block is empty: a section that is present makes a record even without values.
    EXPECT_EQ(evaluador.GetReglasTecnologias().size(), esperadas.size() + 2);
    // The same address is expected, not just an equal record, so a pointer obtained before a
    // second load still refers to the record found afterwards. It therefore keeps its 7 turns and
    // does not take the 9.
    EXPECT_EQ(evaluador.GetReglaTecnologia(StrHandle("RECLUTAMIENTO_FORZOSO")), pForzoso);
}

TEST_F(RulesTest, BuildingListWithoutItsLastSectionFailsKeepingTheOthers)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // Leaves out BANCO and adds a second CUARTEL_ELITE with a negative value, so one load shows
    // both the missing section and the repeated one.
    const std::string texto =
        SeccionesAlReves(kSeccionesConstrucciones, kNumSeccionesConstrucciones, "BANCO") +
        ".CUARTEL_ELITE [ .ESPACIO_CUARTEL -4 ]";
    // Buildings are stricter than technologies: one missing section fails the whole file.
    EXPECT_FALSE(evaluador.LoadReglasConstrucciones(Fichero("e.sb", texto)));
    EXPECT_EQ(evaluador.GetFallo().sSeccion, "BANCO");
    // The failure does not discard what was read, so all sections but BANCO have a record. The
    // repeated CUARTEL_ELITE adds none.
    EXPECT_EQ(evaluador.GetReglasConstrucciones().size(), kNumSeccionesConstrucciones - 1);
    const TReglaConstruccion* pCuartel = evaluador.GetReglaConstruccion(StrHandle("CUARTEL_ELITE"));
    ASSERT_NE(pCuartel, nullptr);
    // 7 comes from the first block. Had the second one won, its -4 would not have given 7.
    EXPECT_EQ(pCuartel->cuartelElite.uMaxEspacioCuartel, 7u) << "the first section of a key";
    // A key without a rule of its own gives null, just like a missing section.
    EXPECT_EQ(evaluador.GetReglaConstruccion(StrHandle("CUARTEL_1")), nullptr);
    // A file that cannot be found is reported through the result as well.
    EXPECT_FALSE(evaluador.LoadReglasConstrucciones(StrHandle("falta.sb")));
}

TEST(QuickBattleTechnologyRulesTest, EveryKeyOfTheBattleSetUpIsAKeyOfTheCampaignTable)
{
    // The quick battle's table names its rules by block and key. A name changed in only one of the
    // two tables is caught here, and the message says which pair no longer matches.
    for (const SReglaTecnologia& regla : kReglaTecnologia)
    {
        const SSeccionRegla* pSeccion = FindSeccionTecnologia(regla.pszBloque);
        // Has to stop the test, because the next check dereferences the section.
        ASSERT_NE(pSeccion, nullptr) << regla.pszBloque;
        EXPECT_NE(FindCampo(*pSeccion, regla.pszClave), nullptr) << regla.pszBloque << " " << regla.pszClave;
    }
}

TEST_F(RulesTest, ScoringFileNeedsEveryKeyAndKeepsOneVictoryTypePerScore)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // Scoring keys have no defaults: without a single key, or without the victory block, the load
    // fails and GetFallo names what was missing.
    EXPECT_FALSE(
        evaluador.LoadReglasPuntuacion(Fichero("p.sb", SinTexto(kPuntuacionMinimo, ".TIPOS_VICTORIA [ ]"))));
    EXPECT_EQ(evaluador.GetFallo().sSeccion, "TIPOS_VICTORIA");
    EXPECT_FALSE(evaluador.LoadReglasPuntuacion(
        Fichero("p.sb", SinTexto(kPuntuacionMinimo, ".PUNTOS_QUEST_REALIZADO 0"))));
    EXPECT_EQ(evaluador.GetFallo().sSeccion, "PUNTOS_QUEST_REALIZADO");

    // The three lists are matched by position: 5000 with C1 and D1, the first 2000 with C2, the
    // second with C3, and -1 with no text. The shorter lists leave the remaining texts empty.
    const std::string texto = SinTexto(kPuntuacionMinimo, ".TIPOS_VICTORIA [ ]") +
                              ".TIPOS_VICTORIA [ .PUNTUACIONES [ 5000 2000 2000 -1 ]\n"
                              "  .TEXTOS_CABECERA [ \"C1\" \"C2\" \"C3\" ] .TEXTOS_DESCRIPCION [ \"D1\" ] ]";
    ASSERT_TRUE(evaluador.LoadReglasPuntuacion(Fichero("p.sb", texto)));
    std::vector<std::string> tipos;
    for (const auto& tipo : evaluador.GetReglasPuntuacion().tiposVictoria)
        tipos.push_back(std::to_string(tipo.uPuntuacionMinima) + " " + tipo.sTextoCabecera + " " +
                        tipo.sTextoDescripcion);
    // The types come out by rising score, not in file order. Of the two with 2000 the first stays,
    // so C3 is gone, and -1 has become 0. The spaces after 0 and 2000 C2 stand beside empty texts.
    EXPECT_EQ(tipos, (std::vector<std::string>{"0  ", "2000 C2 ", "5000 C1 D1"}));
}

TEST_F(RulesTest, TradeFileKeepsValuesAsReadAsFractionsAndAsMultipliers)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // The international section is missing, but the value before it is already read when the load
    // fails.
    EXPECT_FALSE(evaluador.LoadReglasComercio(
        Fichero("c.sb", ".VALOR_PUNTOS_COMERCIALES 2.0 .COMERCIO_INTERIOR [ ]")));
    EXPECT_EQ(evaluador.GetFallo().sSeccion, "COMERCIO_INTERNACIONAL");
    // A failed load is not rolled back, so after one the rules can hold part of the new file.
    EXPECT_EQ(evaluador.GetReglasComercio().fValorPuntosComerciales, 2.0f) << "values read before stay";
    ASSERT_TRUE(evaluador.LoadReglasComercio(
        Fichero("c.sb", ".VALOR_PUNTOS_COMERCIALES 2.5\n"
                        ".COMERCIO_INTERIOR [ .PORCENTAJE_EXPLOTACION_NIVEL1 40.0 ]\n"
                        ".COMERCIO_INTERNACIONAL [ .PORCENTAJE_EXPLOTACION_NIVEL1 60.0\n"
                        "  .PORCENTAJE_CAPITAL_CATEGORIA2 25.0 .BONUS_AMISTAD_APERTURA_RUTA 5.0 "
                        ".BONUS_RUTA_MARITIMA 15.0 ]")));
    const TReglasComercio& comercio = evaluador.GetReglasComercio();
    // The interior table is indexed by the level itself, so level 1 is at [1]. The route table on
    // the next line starts at level 1, which is at [0].
    EXPECT_FLOAT_EQ(comercio.fModificadorComercioInterior[1], 0.4f);
    EXPECT_FLOAT_EQ(comercio.fModificadorNivelRuta[0], 0.6f);
    // A multiplier is stored as 1 plus the percentage: 25.0 becomes 1.25, and category 2 is at
    // [1].
    EXPECT_FLOAT_EQ(comercio.fModificadorCategoriaCapital[1], 1.25f);
    // No percentage given counts as 0, so the multiplier is 1 and changes nothing. A missing
    // fraction, as on the next line, is 0.
    EXPECT_EQ(comercio.fModificadorCategoriaPuerto[2], 1.0f) << "a missing multiplier is 1";
    EXPECT_EQ(comercio.fModificadorExplotacionRutaAjena[0], 0.0f);
    EXPECT_EQ(comercio.fBonusAmistadAperturaRuta, 5.0f);
    // Kept as a fraction, 15.0 / 100, and not as the multiplier 1.15, although its name resembles
    // those above.
    EXPECT_FLOAT_EQ(comercio.fModificadorRutasMaritimas, 0.15f);
}

TEST_F(RulesTest, AffinitiesAreKeyedByTheLabelsRegimeNames)
{
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // A and M both stand for MONARQUIA, so their blocks fill one row. REPUBLICA gets 0.5, then
    // 0.25, then 0.75 from M's block, and 0.75 stays. N's label is a number and not a text, so its
    // 2.0 goes under the empty name.
    ASSERT_TRUE(evaluador.LoadAfinidadRegimenes(
        Fichero("a.sb", ".ETIQUETAS [ .A \"MONARQUIA\" .B \"REPUBLICA\" .M \"MONARQUIA\" .N 4 ]\n"
                        ".AFINIDADES [ .A [ .B 0.5 .A 1.0 .B 0.25 ] .M [ .N 2.0 .B 0.75 ] ]")));
    EXPECT_EQ(evaluador.GetAfinidadRegimenes(),
              (TAfinidadRegimenes{{"MONARQUIA", {{"MONARQUIA", 1.0f}, {"REPUBLICA", 0.75f}, {"", 2.0f}}}}))
        << "two labels of one name share a row; the last value of a column stays; a label without text is "
           "the "
           "empty name; an affinity not given is absent";

    // The column C has no label. The load stops there, after A's row is complete and B's has been
    // started.
    EXPECT_FALSE(evaluador.LoadAfinidadRegimenes(
        Fichero("a.sb", ".ETIQUETAS [ .A \"X\" .B \"Y\" ] .AFINIDADES [ .A [ .B 0.5 ] .B [ .C 1.0 ] ]")));
    EXPECT_EQ(evaluador.GetFallo().sSeccion, "ETIQUETAS/C");
    EXPECT_EQ(evaluador.GetAfinidadRegimenes().at("X").at("Y"), 0.5f) << "rows before the failure stay";
    // The row is created before its columns are read, so it exists but is empty. A row that is
    // present may therefore lack columns.
    EXPECT_TRUE(evaluador.GetAfinidadRegimenes().at("Y").empty());
    // AFINIDADES is missing here, and an empty ETIQUETAS does not make up for it.
    EXPECT_FALSE(evaluador.LoadAfinidadRegimenes(Fichero("a.sb", ".ETIQUETAS [ ]")));
}

TEST(SampleRulesTest, TheSamplesSevenFilesInitialise)
{
    // A plain TEST has no fixture, so it sets up the string table and the message registry itself,
    // before the sample that is built over them. The inner block destroys the sample, the node and
    // the evaluator before the registry goes.
    SStringTableScope strings;
    CreateMsgRegistry();
    {
        CSampleCampaign sample;
        CSBNode nodo;
        ASSERT_TRUE(nodo.LoadFile(StrHandle("Game/GameModes/Gestion/Reglas/Reglas.sb")));
        CEvaluadorReglas::SServicios servicios;
        servicios.pDefProvincias = &sample.m_Defs.GetDefProvincias();
        servicios.pDefJugadores = &sample.m_Defs.GetDefJugadores();
        servicios.pDefTropas = &sample.m_Defs.GetDefTropas();
        servicios.pIdxDefsConverter = &sample.m_Defs.GetIdxDefsConverter();
        CEvaluadorReglas evaluador(servicios);
        StrHandle nombres[CEvaluadorReglas::NUM_FICHEROS];
        // Init takes the seven names in the order of kClavesFicheros, and the index ties the two
        // together. A change to that order has to be made in the call below as well.
        for (uint32_t i = 0; i < CEvaluadorReglas::NUM_FICHEROS; ++i)
            nombres[i] = nodo.GetChild(CEvaluadorReglas::kClavesFicheros[i]).GetValueHandle();
        // The remaining arguments are null, so loading the rules must not depend on a world or any
        // other collaborator.
        EXPECT_TRUE(evaluador.Init(nombres[0], nombres[1], nombres[2], nombres[3], nombres[4], nombres[5],
                                   nombres[6], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr))
            << evaluador.GetFallo().sFichero << " " << evaluador.GetFallo().sSeccion;
        // A technology section missing from the sample would not fail Init, so only this count
        // would show it. For buildings, a missing section already fails the load above.
        EXPECT_EQ(evaluador.GetReglasTecnologias().size(), 24u);
        EXPECT_EQ(evaluador.GetReglasConstrucciones().size(), 24u);
    }
    DestroyMsgRegistry();
}
} // namespace

// The sample's end window: every score heads it, a lost campaign's too, and the powers' bars (a score in
// tenths) fill at the highest rank's bound rather than short of it.
TEST_F(RulesTest, TheSampleHeadsEveryScoreAndItsEndBarsReachItsHighestRank)
{
    CSampleCampaign sample;
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    ASSERT_TRUE(evaluador.LoadReglasPuntuacion(StrHandle("Game/GameModes/Gestion/Reglas/ReglasPuntuaciones.sb")));
    // Runs from 0 past the 299 and 300 pair to a high score, so a gap below the lowest victory
    // type would show as an empty text.
    for (const uint32_t uPuntos : {0u, 150u, 299u, 300u, 5000u})
    {
        EXPECT_FALSE(evaluador.GetTextoCabeceraVictoria(uPuntos).empty()) << uPuntos;
        EXPECT_FALSE(evaluador.GetTextoDescripcionVictoria(uPuntos).empty()) << uPuntos;
    }
    // 299 still counts as a defeat, and that type too needs a header for the end window.
    EXPECT_EQ(evaluador.GetTextoCabeceraVictoria(299), "DERROTA");

    // The window's file is read as plain text and searched with patterns, without the sb parser. A
    // change in its spacing or line breaks alone can therefore stop the patterns from matching.
    std::ifstream fichero(std::string(kSampleDataFolder) + "/ui/gestion_fin_juego.sb");
    ASSERT_TRUE(fichero.is_open());
    const std::string texto{std::istreambuf_iterator<char>(fichero), std::istreambuf_iterator<char>()};
    uint32_t uMaxRango = 0;
    // Matches a rank's block of points written with single spaces, and captures its upper bound.
    const std::regex rango(R"(\.PUNTOS \[ \.MIN \d+ \.MAX (\d+) \])");
    for (auto it = std::sregex_iterator(texto.begin(), texto.end(), rango); it != std::sregex_iterator(); ++it)
        uMaxRango = std::max(uMaxRango, static_cast<uint32_t>(std::stoul((*it)[1])));
    // If the pattern finds no rank the maximum stays 0, and the bars below would be compared with
    // 0, which says nothing about the ranks.
    ASSERT_GT(uMaxRango, 0u);
    std::vector<uint32_t> barras;
    // Matches bars whose ID is BP and two more characters. The part that skips ahead cannot cross
    // a line break, so the maximum comes from the same line as the ID and not from a later
    // control.
    const std::regex barra(R"(UIC_BARRAPORCENTAJE" \.ID 'BP..' [^\n]*\.MAX_VALUE (\d+))");
    for (auto it = std::sregex_iterator(texto.begin(), texto.end(), barra); it != std::sregex_iterator(); ++it)
        barras.push_back(static_cast<uint32_t>(std::stoul((*it)[1])));
    // Checks the number of bars and their maximum together: five equal values of a tenth of the
    // highest bound. A bound of 3000, say, would need 300 on each bar. The division drops a
    // remainder, so a bound that is not a multiple of ten would be rounded down.
    EXPECT_EQ(barras, std::vector<uint32_t>(5, uMaxRango / 10)) << "one bar for each of the five powers";
}
