// The notification converter over the sample campaign: every key's kind and box type, the definitions file,
// the composition of each group of kinds with fallbacks and short lists, the list joining, the override text,
// the levels' welcome and reward, exchanges named for one posting, cut texts, icons copied per notice,
// and the sample's own texts of rebellions, sieges, disbanding and resistance in both languages.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/turn/notices/ConvNotificacionesGest.h"
#include "campaign/turn/notices/ConvNotificacionesTipos.h"
#include "core/files/FileSystem.h"
#include "core/text/TextTables.h"
#include "support/FakeCampaignEngine.h"
#include "support/SampleCampaignState.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
// The tests pass a notice key and its raw parameters through the converter and compare the
// resulting text, kind, box type or icon. The list here binds keys to text keys, kTextosSb
// supplies the texts, and names come from the campaign state and definitions, with a fake engine
// providing icon styles. The converter must be loaded after the text table is ready, and a test
// may load another list into it. Most expectations use this small list, while the last test
// switches to the sample's own list and texts.
constexpr const char* kAvisosSb = R"(
[ .ID "NG_TEC_INVESTIGADA" .TEXT "T_TEC" ]
[ .ID "NG_CONST_COMPLETADA" .TEXT "T_CONST" ]
[ .ID "NG_DECLARACIONGUERRA" .TEXT "T_GUERRA" ]
[ .ID "NG_OCUPMILITARPAIS" .TEXT "T_OCUP" ]
[ .ID "NG_PPASOLIBERACIONPROV" .TEXT "T_PASO" ]
[ .ID "NG_CAPTURA_BARCOS" .TEXT "T_BARCOS" ]
[ .ID "NG_CAPTURA_ARTILLERIA" .TEXT "T_BARCOS" ]
[ .ID "NG_OFERTADIPLOMATICA" .TEXT "T_OFERTA" ]
[ .ID "NG_MEJORA_OFERTA_AJENA" .TEXT "T_MEJORA" ]
[ .ID "NG_BIENVENIDA_NIVEL" .TEXT "T_NIVEL" ]
[ .ID "NG_RECOMPENSA_NIVEL" .TEXT "T_NIVEL" ]
[ .ID "NG_PROPIO" .TEXT "T_PROPIO" ]
[ .ID "NG_ANEXION_MILITAR_STOP" .TEXT "T_LARGO" ]
)";

// T_OTRO belongs to no notice and is reached only as an override. The level texts are found by
// adding _WELCOME or _REWARD to the level's key; LTEXT_RAMA_III has neither, which exercises the
// fallback. The conjunction carries its own leading space.
constexpr const char* kTextosSb = R"(
.ENTRADAS [
    [ .T_TEC "Researched %s." ]
    [ .T_CONST "%s built in %s." ]
    [ .T_GUERRA "%s declares war on %s." ]
    [ .T_OCUP "%s and %s" ]
    [ .T_PASO "%s of %s for %d turns" ]
    [ .T_BARCOS "%d taken: %s" ]
    [ .T_OFERTA "Offer: %s" ]
    [ .T_MEJORA "%s offers %s" ]
    [ .T_NIVEL "Level." ]
    [ .T_PROPIO "As it stands %s" ]
    [ .T_OTRO "Other %s!" ]
    [ .LTEXT_MD_CONJUNCION " and" ]
    [ .LTEXT_RAMA_I_WELCOME "Welcome to the first era" ]
    [ .LTEXT_RAMA_I_REWARD "Reward: %s" ]
    [ .EDIF_PALACIO_GOBIERNO "Palace" ]
    [ .TEC_COMERCIO "Commerce" ]
]
)";

class NotificationConverterTest : public SampleCampaignStateTest
{
protected:
    // The map, the files and the text table come first because the converter's load and the later
    // lookups depend on them. The services are pointers to objects the fixture or its base owns,
    // so the converter must not be used beyond the fixture's life.
    void SetUp() override
    {
        CreaMapa();
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_Dir.Write("avisos.sb", kAvisosSb);
        // The first entry is complete and the second lacks its text, so the file shows whether one
        // bad entry spoils the good one before it.
        m_Dir.Write("malo.sb", "[ .ID \"NG_TEC_INVESTIGADA\" .TEXT \"T\" ] [ .ID \"NG_X\" ]");
        m_Dir.Write("vacio.sb", "");
        AddSearchPath(m_Dir.Path().string());
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
        ASSERT_TRUE(TextTableLoadEntries(ParseSbText(kTextosSb), false));
        const CCampaignDefs& d = m_Sample.m_Defs;
        CConvNotificacionesGest::SServicios s;
        s.pEstado = &m_Estado;
        s.pDefTropas = &d.GetDefTropas();
        s.pDefTecnologias = &d.GetDefTecnologias();
        s.pDefConstrucciones = &d.GetDefConstrucciones();
        s.pDefPaises = &d.GetDefPaises();
        s.pDefProvincias = &d.GetDefProvincias();
        s.pDefCapitales = &d.GetDefCapitales();
        s.pDefJugadores = &d.GetDefJugadores();
        s.pDefNivelesTecnologias = &d.GetDefNivelesTecnologias();
        s.pDefBarcos = &d.GetDefBarcos();
        s.pDefPuertos = &d.GetDefPuertos();
        s.pConverter = &d.GetIdxDefsConverter();
        s.pEngine = &m_Engine;
        m_pConv = std::make_unique<CConvNotificacionesGest>(s);
        ASSERT_TRUE(m_pConv->Init(StrHandle("avisos.sb")));
    }
    void TearDown() override { TextTableShutdown(); }
    // A null handle from the converter becomes an empty result here, so a failed composition shows
    // up as a text mismatch. pszFormato names a text key to use in place of the notice's own.
    std::string Texto(const char* pszClave, const std::vector<uint32_t>& params, const char* pszFormato = "")
    {
        const StrHandle h = m_pConv->ComponerTexto(StrHandle(pszClave), params, StrHandle(pszFormato));
        return h ? h.Text() : "";
    }
    std::string Def(const char* pszID)
    {
        const auto* pDef = m_Sample.m_Defs.GetDefProvincias().GetDef(Idx(pszID, DEFCTX_PROVINCIAS));
        return pDef != nullptr ? pDef->hName.Text() : "?";
    }
    // Takes a definition index. Declaring it hides the base's Pais, which takes a name, so tests
    // that want the base version have to qualify it with SampleCampaignStateTest.
    std::string Pais(uint32_t uIdx)
    {
        const auto* pDef = m_Sample.m_Defs.GetDefPaises().GetDef(uIdx);
        return pDef != nullptr ? pDef->hName.Text() : "?";
    }

    TempDir m_Dir;
    CFakeCampaignEngine m_Engine;
    std::unique_ptr<CConvNotificacionesGest> m_pConv;
    uint32_t m_uFrancia = 0;
};

TEST_F(NotificationConverterTest, EveryKeyHasItsKindAndBoxTypeComparedExactly)
{
    struct SCaso
    {
        const char* pszClave;
        int32_t tipo;
        int32_t tipoMsgBox;
    };
    // The box type belongs to the key and does not follow from neighbouring kinds: 107 has box
    // type 1 and 108 has 0. Changing the case or adding a trailing space makes a key unknown,
    // which gives kind 161 and box type 0.
    const SCaso casos[] = {
        {"NG_TEC_INVESTIGADA", 0, 0},         {"NG_CONST_COMPLETADA", 2, 1},
        {"NG_TENIENTE2CAPITAN", 3, 0},        {"NG_GENERAL2MARISCAL", 3, 0},
        {"NG_CAMBIO_NIVEL", 4, 0},            {"NG_ANEXIONPACIFICA", 26, 0},
        {"NG_CUARTELLENOALPRODUCIR", 27, 0},  {"NG_EDIFICIO_GOBIERNO", 74, 2},
        {"NG_BARCO_CONSTRUCCION", 75, 1},     {"NG_MANDO_CONSTRUCCION", 76, 1},
        {"NG_OCUPACION_TERRITORIO_PROPIO", 83, 0}, {"NG_PENALIZACION_ORO", 107, 1},
        {"NG_PENALIZACION_COMIDA", 108, 0},   {"NG_ASEDIOEXITO_ALIADOINVADIDO", 145, 0},
        {"NG_ENTRADA_PERIODO_RECLUTAMIENTO_FORZOSO", 147, 0}, {"NG_EDIFICIO_GOBIERNO_REPUBLICA", 150, 2},
        {"NG_EDIFICIO_GOBIERNO_MONARQUIA_ABSOLUTA", 154, 2}, {"NG_AYUDAMILITAR_ESTUDIO", 157, 0},
        {"ng_tec_investigada", 161, 0},       {"NG_TEC_INVESTIGADA ", 161, 0},
        {"NG_PROPIO", 161, 0},
    };
    for (const SCaso& caso : casos)
    {
        EXPECT_EQ(m_pConv->GetTipo(StrHandle(caso.pszClave)), caso.tipo) << caso.pszClave;
        EXPECT_EQ(m_pConv->GetTipoMsgBox(StrHandle(caso.pszClave)), caso.tipoMsgBox) << caso.pszClave;
    }
    EXPECT_EQ(m_pConv->GetTipo(StrHandle()), 161);
    // The table: every kind of 0..157 but 1, 82 and 146 has a key; only kind 3 has three.
    std::multiset<int32_t> tipos;
    int32_t tipo = -1;
    // The table has no separate count; a null key marks its end, and the kind comes back through
    // the second argument.
    for (size_t i = 0; GetClaveNotificacion(i, tipo) != nullptr; ++i)
        tipos.insert(tipo);
    // The range 0..157 holds 158 kinds; leaving out three gives 155, and the two extra keys of
    // kind 3 bring the total to 157.
    EXPECT_EQ(tipos.size(), 157u);
    EXPECT_EQ(tipos.count(3), 3u);
    for (int32_t t : {1, 82, 146, 158, 159, 160})
        EXPECT_EQ(tipos.count(t), 0u) << t;
}

TEST_F(NotificationConverterTest, TheDefinitionsFileKeepsItsOrderAndEveryEntryNeedsIDAndText)
{
    const auto& info = m_pConv->GetInfoNotificaciones();
    ASSERT_EQ(info.size(), 13u);
    EXPECT_STREQ(info[1].hIDNotificacion.Text(), "NG_CONST_COMPLETADA");
    EXPECT_EQ(info[1].tipo, 2);
    EXPECT_EQ(info[1].tipoMsgBox, 1);
    // Position 11 is NG_PROPIO: an unknown key is kept in its place with kind 161.
    EXPECT_EQ(info[11].tipo, 161);
    // Unlike the pop-up converter, which skips a broken entry, this one rejects the whole file and
    // also drops the list loaded earlier.
    EXPECT_FALSE(m_pConv->Init(StrHandle("malo.sb")));
    EXPECT_TRUE(m_pConv->GetInfoNotificaciones().empty()) << "a bad entry leaves nothing";
    EXPECT_FALSE(m_pConv->IsCargado());
    EXPECT_FALSE(m_pConv->Init(StrHandle("ninguno.sb")));
    // A failed load does not spoil the converter: a later load with a good file works, and Limpiar
    // then has something to empty.
    ASSERT_TRUE(m_pConv->Init(StrHandle("avisos.sb")));
    m_pConv->Limpiar();
    EXPECT_TRUE(m_pConv->GetInfoNotificaciones().empty());
}

TEST_F(NotificationConverterTest, KindsComposeTheirNamesWithFallbacksAndZeroesForMissingParameters)
{
    // Technologies and buildings are passed as definition indices, while provinces, countries and
    // players in these notices are passed as identifiers of the campaign state.
    const uint32_t uPalacio = Idx("PALACIO", DEFCTX_CONSTRUCCIONES);
    const uint32_t uFrancia = Idx("FRANCIA", DEFCTX_PAISES);
    EXPECT_EQ(Texto("NG_TEC_INVESTIGADA", {Idx("TEC_COMERCIO", DEFCTX_TECNOLOGIAS)}), "Researched Commerce.");
    EXPECT_EQ(Texto("NG_CONST_COMPLETADA", {uPalacio, Provincia("ILE_DE_FRANCE")}),
              "Palace built in " + Def("ILE_DE_FRANCE") + ".");
    // Only one parameter is given. The first finds no player, and the missing second is read as
    // zero, which finds none either, so both names fall back.
    EXPECT_EQ(Texto("NG_DECLARACIONGUERRA", {4242}), "UNNAMED SOLDIER declares war on UNNAMED SOLIDER.");
    const std::string sFrancia = m_Estado.GetJugador(m_uFrancia)->hNombre.Text();
    EXPECT_EQ(Texto("NG_DECLARACIONGUERRA", {m_uFrancia, m_uFrancia}),
              sFrancia + " declares war on " + sFrancia + ".");
    // The parameter is the country's state identifier, while the expected name is read from its
    // definition. T_OCUP has two directives, and both receive that country.
    EXPECT_EQ(Texto("NG_OCUPMILITARPAIS", {SampleCampaignStateTest::Pais("FRANCIA")}),
              Pais(uFrancia) + " and " + Pais(uFrancia)) << "the same country twice";
    // All three parameters are missing and read as zero: the two names come out blank and the
    // number prints as 0, leaving two spaces after "of".
    EXPECT_EQ(Texto("NG_PPASOLIBERACIONPROV", {}), " of  for 0 turns") << "a short list";
    EXPECT_EQ(Texto("NG_OFERTADIPLOMATICA", {m_uFrancia, 3}), "Offer: ") << "no such message";
    // An unknown kind has no argument layout, so its text is returned without formatting and the
    // directive stays visible.
    EXPECT_EQ(Texto("NG_PROPIO", {1, 2}), "As it stands %s") << "a key outside the list";
    EXPECT_EQ(Texto("NG_SIN_ENTRADA", {}), "NG_SIN_ENTRADA") << "no entry: the key shows";
    EXPECT_EQ(Texto("NG_TEC_INVESTIGADA", {Idx("TEC_COMERCIO", DEFCTX_TECNOLOGIAS)}, "T_OTRO"), "Other Commerce!")
        << "the override takes the kind's arguments";
}

TEST_F(NotificationConverterTest, ListsJoinWithCommasAndTheConjunction)
{
    const uint32_t a = Idx("ILE_DE_FRANCE", DEFCTX_PROVINCIAS);
    const uint32_t b = Idx("BRETANYA", DEFCTX_PROVINCIAS);
    const uint32_t c = Idx("PROVENZA", DEFCTX_PROVINCIAS);
    const std::string sA = Def("ILE_DE_FRANCE"), sB = Def("BRETANYA"), sC = Def("PROVENZA");
    // The first parameter is the count for %d and the list starts at the second. Three provinces
    // give a comma between the first two and the conjunction before the last. The doubled
    // backslash in the source means the text holds a backslash and an s after each separator, not
    // a space.
    EXPECT_EQ(Texto("NG_CAPTURA_BARCOS", {3, a, b, c}), "3 taken: " + sA + ",\\s" + sB + " and\\s" + sC);
    EXPECT_EQ(Texto("NG_CAPTURA_ARTILLERIA", {2, a, b}), "2 taken: " + sA + " and\\s" + sB);
    EXPECT_STREQ(m_pConv->ComponerListaProvincias({a}, 0).Text(), sA.c_str());
    // The second argument is the position where the list starts. Here it equals the list's size,
    // so nothing is left to join and the result is blank.
    EXPECT_STREQ(m_pConv->ComponerListaProvincias({a, b}, 2).Text(), "");
    const uint32_t uFrancia = Idx("FRANCIA", DEFCTX_PAISES);
    // Repeated countries are not merged; each occurrence is named.
    EXPECT_EQ(std::string(m_pConv->ComponerListaPaises({uFrancia, uFrancia}).Text()),
              Pais(uFrancia) + " and\\s" + Pais(uFrancia));
}

TEST_F(NotificationConverterTest, LevelsGiveTheirWelcomeAndRewardTexts)
{
    // A level travels as the identifier of its text key, because parameters are plain numbers. The
    // converter gets back to the key from it and looks up the text with the suffix, such as
    // LTEXT_RAMA_I_WELCOME.
    const uint32_t uNivelI = StrHandle("LTEXT_RAMA_I").Id();
    const uint32_t uNivelIII = StrHandle("LTEXT_RAMA_III").Id();
    EXPECT_EQ(Texto("NG_BIENVENIDA_NIVEL", {uNivelI}), "Welcome to the first era");
    EXPECT_EQ(Texto("NG_RECOMPENSA_NIVEL", {uNivelI}), "Reward: Palace");
    // Without a reward text for the level, the notice's own text is used. A missing level
    // parameter ends the same way below.
    EXPECT_EQ(Texto("NG_RECOMPENSA_NIVEL", {uNivelIII}), "Level.") << "no reward text";
    EXPECT_EQ(Texto("NG_BIENVENIDA_NIVEL", {}), "Level.");
}

TEST_F(NotificationConverterTest, ExchangesNameTheirTextOnlyWhileTheyAreNoted)
{
    // The exchange's text cannot be worked out from a number, so it is noted first and the
    // returned number is passed as the parameter. It can be resolved until OlvidarIntercambio is
    // called.
    const uint32_t uID = m_pConv->AnotarIntercambio(u"100 gold", 100);
    EXPECT_EQ(Texto("NG_MEJORA_OFERTA_AJENA", {m_uFrancia, uID}),
              std::string(m_Estado.GetJugador(m_uFrancia)->hNombre.Text()) + " offers 100 gold");
    m_pConv->OlvidarIntercambio(uID);
    EXPECT_EQ(Texto("NG_MEJORA_OFERTA_AJENA", {4242, uID}), "UNNAMED SOLDIER offers INCORRECT RESOURCES");
    // A number that stayed behind in an older notice therefore cannot pick up the text of a later
    // exchange.
    EXPECT_NE(m_pConv->AnotarIntercambio(u"x", 0), uID) << "numbers are not reused";
}

TEST_F(NotificationConverterTest, LongTextsAreCutAtACharacterBoundary)
{
    // The emoji takes two UTF-16 units, at positions 1022 and 1023, and the tail brings the total
    // to 1028. A plain cut after 1023 units would keep the first half of the pair and lose the
    // second.
    std::u16string sLargo(1022, u'a');
    sLargo += u"\U0001F600";
    sLargo += u"tail";
    // T_LARGO is missing from kTextosSb and is added only here, converted to narrow text through a
    // handle because the parser takes that form.
    ASSERT_TRUE(TextTableLoadEntries(ParseSbText(".ENTRADAS [ [ .T_LARGO \"" +
                                                 std::string(StrHandle(std::u16string_view(sLargo)).Text()) +
                                                 "\" ] ]"),
                                     false));
    const StrHandle h = m_pConv->ComponerTexto(StrHandle("NG_ANEXION_MILITAR_STOP"), {}, StrHandle());
    const std::u16string& s = StrHandleGetWString(h.Id());
    EXPECT_LE(s.size(), CConvNotificacionesGest::kMaxTexto);
    ASSERT_FALSE(s.empty());
    // The range 0xD800 to 0xDBFF holds the first halves of surrogate pairs, so a text ending in
    // one has been cut inside a character.
    EXPECT_FALSE(s.back() >= 0xD800 && s.back() <= 0xDBFF) << "no half of a pair";
}

TEST_F(NotificationConverterTest, IconsAreCopiesOfTheirStyles)
{
    // The width of 64 is a marker: finding it in the icon shows that the icon started from the
    // registered style.
    SPictureParams edificio;
    edificio.iAncho = 64;
    m_Engine.m_Estilos["ICON_EDIFICIO"] = edificio;
    m_Engine.m_Estilos["ICON_TECNOLOGIA_DEFAULT"] = SPictureParams();
    m_Engine.m_Estilos["IMG_DECLARACION_GUERRA"] = SPictureParams();
    const uint32_t uPalacio = Idx("PALACIO", DEFCTX_CONSTRUCCIONES);
    const uint32_t uCuartel = Idx("CUARTEL", DEFCTX_CONSTRUCCIONES);
    const SPictureParams* pPrimero = m_pConv->GetIcono(StrHandle("NG_CONST_COMPLETADA"), {uPalacio, 0});
    ASSERT_NE(pPrimero, nullptr);
    // Copied by value before the second request, so the checks below look at the first icon
    // whatever the pointer refers to afterwards.
    const SPictureParams primero = *pPrimero;
    const SPictureParams* pSegundo = m_pConv->GetIcono(StrHandle("NG_CONST_COMPLETADA"), {uCuartel, 0});
    ASSERT_NE(pSegundo, nullptr);
    EXPECT_EQ(primero.iAncho, 64);
    EXPECT_STREQ(primero.hFileName.Text(), "Game/UI/ModeloGestion/Iconos/Construcciones/default.tga")
        << "no picture of its own";
    // The file name is set for each notice. If it were written into the shared style, one
    // building's picture would carry over to later notices.
    EXPECT_EQ(m_Engine.m_Estilos["ICON_EDIFICIO"].hFileName, StrHandle()) << "the style itself is untouched";
    EXPECT_NE(m_pConv->GetIcono(StrHandle("NG_TEC_INVESTIGADA"), {1}), nullptr) << "the default technology icon";
    EXPECT_NE(m_pConv->GetIcono(StrHandle("NG_DECLARACIONGUERRA"), {}), nullptr);
    EXPECT_EQ(m_pConv->GetIcono(StrHandle("NG_ARMISTICIO"), {}), nullptr) << "kind 12 has none";
    // This kind needs its diplomatic message to choose an icon, and the identifier 0 finds none,
    // so the result is null.
    EXPECT_EQ(m_pConv->GetIcono(StrHandle("NG_OFERTADIPLOMATICA"), {m_uFrancia, 0}), nullptr) << "no message";
    EXPECT_EQ(m_pConv->GetIcono(StrHandle("NG_PROPIO"), {}), nullptr);
}
} // namespace

TEST_F(NotificationConverterTest, TheSamplesRebellionSiegeDisbandingAndResistanceNoticesComposeInBothLanguages)
{
    // Every directive of a template must find an argument of its type, so none is left in the text.
    const uint32_t uFrancia = Idx("FRANCIA", DEFCTX_PAISES);
    const uint32_t uAustria = Idx("AUSTRIA", DEFCTX_PAISES);
    const uint32_t uParis = Idx("ILE_DE_FRANCE", DEFCTX_PROVINCIAS);
    // This is the index of the player's definition, whereas m_uFrancia is the player's identifier
    // in the state. NG_RESISTENCIA_DETECCION takes both, so their order in its list matters.
    const uint32_t uJugador = Idx("JUG_FRANCIA", DEFCTX_JUGADORES);
    struct SCaso
    {
        const char* pszClave;
        std::vector<uint32_t> params;
    };
    const SCaso casos[] = {
        {"NG_REBELION", {uJugador, uAustria}},
        {"NG_ASEDIOREBELION_PROPIA", {}},
        {"NG_ASEDIOREBELION_AJENA", {0, uAustria}},
        {"NG_INICIOASEDIO_INVADIDO", {4}},
        {"NG_INICIOASEDIO_ALIADOINVADIDO", {uFrancia, uAustria, 4}},
        {"NG_INICIOASEDIO_INVASOR", {0, uAustria, 4}},
        {"NG_ASEDIOCANCELADO_INVADIDO", {}},
        {"NG_ASEDIOCANCELADO_ALIADOINVADIDO", {0, uAustria}},
        {"NG_ASEDIOCANCELADO_DERROTA", {0, uAustria}},
        {"NG_ASEDIOEXITO_INVASOR_IMPERIO", {uAustria}},
        {"NG_ASEDIOEXITO_INVASOR_PAISNEUTRAL", {uAustria}},
        {"NG_ASEDIOEXITO_ALIADOINVADIDO", {0, uAustria}},
        {"NG_LICENCIA_BARCO", {0}},
        {"NG_LICENCIA_MANDO", {0}},
        {"NG_LICENCIA_MANDO_UNIDAD", {0}},
        {"NG_LICENCIA_UNIDAD", {0}},
        {"NG_LICENCIA_UNIDAD_CUARTEL", {0}},
        {"NG_RESISTENCIA_ADELANTADO", {uParis, uJugador}},
        {"NG_RESISTENCIA_DETECCION", {uJugador, uParis, m_uFrancia}},
        {"NG_RESISTENCIA_FINALIZACION", {uParis}},
        {"NG_RESISTENCIA_LIBERADO", {uParis}},
        {"NG_RESISTENCIA_LIBERACION", {uParis}},
        {"NG_DESTRUCCION_EDIFICIOS", {uJugador, uAustria}},
        {"NG_DESERCION_PROPIA", {uAustria}},
        {"NG_DESERCION_AJENA", {uAustria, uFrancia}},
    };
    for (const int32_t iIdioma : {1, 2})
    {
        // SetUp has already initialised the text table with the small texts, so it is shut down
        // before each language is loaded. TearDown closes the last one.
        TextTableShutdown();
        ASSERT_TRUE(TextTableInit(iIdioma, "texto/DefText.sb"));
        // Loading again replaces the small list with the sample's, so every key below is looked up
        // in the real definitions.
        ASSERT_TRUE(m_pConv->Init(StrHandle("Game/GameModes/Gestion/Notificaciones.sb")));
        for (const SCaso& c : casos)
        {
            const std::string sTexto = Texto(c.pszClave, c.params);
            SCOPED_TRACE(std::string(c.pszClave) + " in language " + std::to_string(iIdioma) + ": " + sTexto);
            // A directive without a matching argument would stay in the text as a percent sign, as
            // the unknown kind shows in the earlier test.
            EXPECT_EQ(sTexto.find('%'), std::string::npos);
            EXPECT_EQ(sTexto.find("NG_"), std::string::npos) << "an entry and a text";
            // Blank or nearly blank results would pass both searches above, so a minimum length is
            // required as well.
            EXPECT_GT(sTexto.size(), 20u);
        }
    }
    // This relies on language 2 being the last one loaded by the loop, as the expected words are
    // Spanish. Changing the order of the languages would break it.
    EXPECT_NE(Texto("NG_REBELION", {uJugador, uAustria}).find("de Austria se ha alzado"), std::string::npos)
        << "the rebel country, the second parameter, is named";
}
