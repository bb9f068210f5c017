// The pop-up texts over the sample campaign: the definitions file (a broken entry anywhere skipped and
// logged, an unreadable file failing), the kinds by identifier, every kind's names with their fallbacks,
// texts left unchanged, the first entry of a kind winning, and a kind without an entry.
#include "campaign/turn/notices/ConvMensajesEmergentes.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "core/files/FileSystem.h"
#include "core/text/TextTables.h"
#include "support/LogCapture.h"
#include "support/SampleCampaignState.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The tests turn a kind number and a list of raw parameters into the text a pop-up shows. The
// definitions here tie identifiers to text keys, the text table resolves the keys, and the
// converter fills the directives with names looked up in the campaign state and definitions. SetUp
// has to prepare map, files and text table before the converter loads its list. Two entries share
// ME_DECLARACION_GUERRA to show which one wins, ME_PROPIO is an identifier without a kind of its
// own, and several kinds are left out so that a missing entry can be tested.
constexpr const char* kPopUpDefsSb = R"(
[ .ID "ME_AVISO_INVASION" .TEXT "T_INVASION" ]
[ .ID "ME_DECLARACION_GUERRA" .TEXT "T_GUERRA" ]
[ .ID "ME_INVASION_MAXIMA" .TEXT "T_MAXIMA" ]
[ .ID "ME_INVASION_REFUERZOS_OCUPADOS" .TEXT "T_PORCIENTO" ]
[ .ID "ME_CONFIRMACION_RUTAMAR" .TEXT "T_RUTA" ]
[ .ID "ME_MOV_TO_JUGALIADO_SIN_PPASO" .TEXT "T_ALIADO" ]
[ .ID "ME_AVISO_ENCUENTRO_NAVAL_SORPRESA" .TEXT "T_NAVAL" ]
[ .ID "ME_AVISO_MOVNOPOSIBLE_ENCUENTRO_NAVAL" .TEXT "T_PORCIENTO" ]
[ .ID "ME_AVISO_DESEMBARCO_BLOQUEADO" .TEXT "T_DESEMBARCO" ]
[ .ID "ME_AVISO_MOVNOPOSIBLE_FLOTA_EMBARQUE" .TEXT "T_PORCIENTO" ]
[ .ID "ME_AVISO_INVASION_TEMPRANA" .TEXT "T_TEMPRANA" ]
[ .ID "ME_DECLARACION_GUERRA" .TEXT "T_OTRA" ]
[ .ID "ME_PROPIO" .TEXT "T_PORCIENTO" ]
)";

// T_PORCIENTO tells formatted kinds from unformatted ones: formatting turns %% into a single %,
// while a text passed through unchanged keeps both signs. T_OTRA belongs to the second war entry
// and must not appear.
constexpr const char* kPopUpTextsSb = R"(
.ENTRADAS [
    [ .T_INVASION "Invade %s of %s?" ]
    [ .T_GUERRA "%s at war with %s." ]
    [ .T_MAXIMA "At most %d." ]
    [ .T_PORCIENTO "Only 50%% %s." ]
    [ .T_RUTA "Route %s - %s" ]
    [ .T_ALIADO "No passage from %s." ]
    [ .T_NAVAL "Ships of %s!" ]
    [ .T_DESEMBARCO "No landing in %s." ]
    [ .T_TEMPRANA "Invade %s of %s after %d turns?" ]
    [ .T_OTRA "Never shown" ]
]
)";

class PopUpTextsTest : public SampleCampaignStateTest
{
protected:
    // The converter gets pointers to the inherited state and definitions, which outlive it because
    // derived members are destroyed before the base. The text table is shared by the whole
    // process, so TearDown has to shut it down before the next test initialises it again.
    void SetUp() override
    {
        CreaMapa();
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uAustria = Jugador("JUG_AUSTRIA");
        m_Dir.Write("emergentes.sb", kPopUpDefsSb);
        AddSearchPath(m_Dir.Path().string());
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
        // The texts come from the literal above, so the expected strings do not depend on the
        // sample campaign's own wording.
        ASSERT_TRUE(TextTableLoadEntries(ParseSbText(kPopUpTextsSb), false));
        const CCampaignDefs& d = m_Sample.m_Defs;
        CConvMensajesEmergentes::SServicios s;
        s.pEstado = &m_Estado;
        s.pDefProvincias = &d.GetDefProvincias();
        s.pDefPaises = &d.GetDefPaises();
        s.pDefJugadores = &d.GetDefJugadores();
        m_pConv = std::make_unique<CConvMensajesEmergentes>(s);
        ASSERT_TRUE(m_pConv->Init(StrHandle("emergentes.sb")));
    }
    void TearDown() override { TextTableShutdown(); }
    std::string Texto(int32_t tipo, const std::vector<uint32_t>& params)
    {
        return m_pConv->GetMensaje(tipo, params).Text();
    }
    // The definition is dereferenced without a null check, so pszID must exist in the sample. The
    // same holds for the player passed to NombreJugador.
    std::string DefProvincia(const char* pszID)
    {
        return m_Sample.m_Defs.GetDefProvincias().GetDef(Idx(pszID, DEFCTX_PROVINCIAS))->hName.Text();
    }
    std::string NombreJugador(uint32_t uID) { return m_Estado.GetJugador(uID)->hNombre.Text(); }

    TempDir m_Dir;
    std::unique_ptr<CConvMensajesEmergentes> m_pConv;
    uint32_t m_uFrancia = 0;
    uint32_t m_uAustria = 0;
};

TEST_F(PopUpTextsTest, EveryIdentifierHasItsKindAndAnyOtherIs177)
{
    // Identifiers are compared exactly: ME_AVISO_INVASION gives 160, but the same name with a
    // trailing space falls to 177, the kind for anything unrecognised.
    const std::vector<std::pair<const char*, int32_t>> casos = {
        {"ME_AVISO_INVASION", 160},
        {"ME_DECLARACION_GUERRA", 161},
        {"ME_INVASION_MAXIMA", 162},
        {"ME_INVASION_REFUERZOS_OCUPADOS", 163},
        {"ME_INVASION_REFUERZOS_POSIBLES", 164},
        {"ME_INVASION_SELECCION_REFUERZO", 165},
        {"ME_CONFIRMACION_RUTAMAR", 166},
        {"ME_MOV_TO_JUGALIADO_SIN_PPASO", 167},
        {"ME_AVISO_ENCUENTRO_NAVAL_SORPRESA", 168},
        {"ME_AVISO_MOVNOPOSIBLE_ENCUENTRO_NAVAL", 169},
        {"ME_AVISO_DESEMBARCO_BLOQUEADO", 170},
        {"ME_AVISO_MOVNOPOSIBLE_INVASION_SORPRESA_PAIS", 171},
        {"ME_AVISO_MOVNOPOSIBLE_EJERCITO_MANDO_DESACUARTELADO", 172},
        {"ME_AVISO_MOVNOPOSIBLE_EJERCITO_BATALLON_TRASLADO", 173},
        {"ME_AVISO_MOVNOPOSIBLE_EJERCITO_BARCO_DESACUARTELADO", 174},
        {"ME_AVISO_MOVNOPOSIBLE_FLOTA_EMBARQUE", 175},
        {"ME_AVISO_INVASION_TEMPRANA", 176},
        {"ME_AVISO_INVASION ", 177},
        {"NG_TEC_INVESTIGADA", 177},
    };
    for (const auto& [pszID, tipo] : casos)
        EXPECT_EQ(CConvMensajesEmergentes::GetTipoMsjEmergente(StrHandle(pszID)), tipo) << pszID;
    EXPECT_EQ(CConvMensajesEmergentes::GetTipoMsjEmergente(StrHandle()), 177);
    // Loading neither merges nor drops entries: the repeated war identifier counts twice, and
    // ME_PROPIO stays in last place with kind 177.
    ASSERT_EQ(m_pConv->GetMsjEmergentes().size(), 13u);
    EXPECT_EQ(m_pConv->GetMsjEmergentes().back().tipo, 177);
}

TEST_F(PopUpTextsTest, ABrokenEntryAnywhereIsSkippedAndLoggedAndOnlyAnUnreadableFileFails)
{
    m_Dir.Write("rotas.sb",
                "[ .ID \"ME_INVASION_MAXIMA\" ]\n[ .ID \"ME_AVISO_INVASION\" .TEXT \"T_INVASION\" ]\n"
                "[ .TEXT \"T_GUERRA\" ]\n");
    LogCapture log;
    // No services are given, as loading a list needs none of them; only composing a text does.
    CConvMensajesEmergentes conv;
    ASSERT_TRUE(conv.Init(StrHandle("rotas.sb")));
    ASSERT_EQ(conv.GetMsjEmergentes().size(), 1u);
    EXPECT_EQ(conv.GetMsjEmergentes()[0].tipo, 160);
    EXPECT_TRUE(log.Contains("rotas.sb:1:"));
    EXPECT_TRUE(log.Contains("rotas.sb:3:"));

    // A failed load also discards the list that SetUp had loaded, so kind 160, which had an entry
    // before, now gives NULL_MESSAGE.
    EXPECT_FALSE(m_pConv->Init(StrHandle("no_existe.sb")));
    EXPECT_FALSE(m_pConv->IsCargado());
    EXPECT_TRUE(m_pConv->GetMsjEmergentes().empty());
    EXPECT_EQ(Texto(160, {}), "NULL_MESSAGE");
}

TEST_F(PopUpTextsTest, KindsFillTheirNamesWithFallbacks)
{
    // This is the province's identifier in the campaign state. Kinds 160, 176 and 170 take that,
    // whereas 166 takes definition indices from Idx, so the two must not be swapped.
    const uint32_t uIleDeFrance = Provincia("ILE_DE_FRANCE");
    const std::string sProv = DefProvincia("ILE_DE_FRANCE");
    const std::string sFrancia = NombreJugador(m_uFrancia);
    const std::string sAustria = NombreJugador(m_uAustria);
    // The ship has to be created first because the fleet is built around its identifier, and both
    // are placed in the same sea province.
    const uint32_t uBarco =
        m_Estado.AddBarco(m_uAustria, m_Sample.Barco("FRAGATA", "AUSTRIA"), Provincia("CANAL_DE_LA_MANCHA"));
    const uint32_t uFlota =
        m_Estado.AddFlota(m_uAustria, uBarco, StrHandle("FLOTA"), Provincia("CANAL_DE_LA_MANCHA"));
    ASSERT_NE(uFlota, 0u);
    const std::string sPaisAustria =
        m_Sample.m_Defs.GetDefPaises().GetDef(Idx("AUSTRIA", DEFCTX_PAISES))->hName.Text();

    // The number 4242 stands for an identifier that finds nothing. Kind 160 then blanks both names
    // even if the other one is valid, while 161 replaces each name separately. Kinds 163, 175 and
    // 177 return their text untouched, but 169 reduces %% to % and keeps %s. Kind 164 has no entry
    // in the list.
    const struct
    {
        int32_t tipo;
        std::vector<uint32_t> params;
        std::string sEsperado;
    } casos[] = {
        {160, {uIleDeFrance, m_uAustria}, "Invade " + sProv + " of " + sAustria + "?"},
        {160, {uIleDeFrance, 4242}, "Invade  of ?"},
        {160, {4242, m_uAustria}, "Invade  of ?"},
        {160, {}, "Invade  of ?"},
        {176, {uIleDeFrance, m_uAustria, 3}, "Invade " + sProv + " of " + sAustria + " after 3 turns?"},
        {161, {m_uFrancia, m_uAustria}, sFrancia + " at war with " + sAustria + "."},
        {161, {m_uFrancia, 4242}, sFrancia + " at war with UNNAMED PLAYER."},
        {161, {}, "UNNAMED PLAYER at war with UNNAMED PLAYER."},
        {162, {7}, "At most 7."},
        {163, {1}, "Only 50%% %s."},
        {175, {1}, "Only 50%% %s."},
        {169, {1}, "Only 50% %s."},
        {166,
         {Idx("BRETANYA", DEFCTX_PROVINCIAS), 4242},
         "Route " + DefProvincia("BRETANYA") + " - UNIDENTIFIED_WHARF"},
        {167,
         {Idx("JUG_AUSTRIA", DEFCTX_JUGADORES)},
         "No passage from " +
             std::string(m_Sample.m_Defs.GetDefJugadores()
                             .GetDef(Idx("JUG_AUSTRIA", DEFCTX_JUGADORES))
                             ->hName.Text()) +
             "."},
        {168, {0, uFlota}, "Ships of " + sPaisAustria + "!"},
        {168, {0, 4242}, "Ships of !"},
        {170, {uIleDeFrance}, "No landing in " + sProv + "."},
        {170, {4242}, "No landing in ."},
        {177, {1, 2}, "Only 50%% %s."},
        {164, {}, "NULL_MESSAGE"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Texto(c.tipo, c.params), c.sEsperado) << "kind " << c.tipo;
}

TEST_F(PopUpTextsTest, TheFirstEntryOfAKindGivesItsTextAndForgettingEmptiesTheList)
{
    // Both war entries have kind 161, so a search that took the later one would return T_OTRA's
    // text.
    EXPECT_EQ(Texto(161, {m_uFrancia, m_uFrancia}).find("Never"), std::string::npos);
    m_pConv->Limpiar();
    EXPECT_EQ(Texto(161, {m_uFrancia, m_uFrancia}), "NULL_MESSAGE");
}
} // namespace
