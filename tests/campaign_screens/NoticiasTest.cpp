// The news printer's sentences for every record kind and for bad records, the news list's lines, and the
// game news page over a history written through the history service: turn blocks, filters, knowledge.
#include "NoticiasFixture.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/QuestDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign_screens/news/ImprentaNoticias.h"
#include "campaign_screens/news/UIC_DlgNoticiasJuego.h"
#include "core/runtime/FourCC.h"
#include "support/SbText.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Every template shows its arguments between bars; months have texts of their own.
const char* const kTextos = R"(.ENTRADAS [
    [ .LTEXT_NEWS_BATALLON_CREADO "batallon %s|%s|%s" ] [ .LTEXT_NEWS_BARCO_CREADO "barco %s|%s|%s" ]
    [ .LTEXT_NEWS_EDIFICIO_CREADO "edificio %s|%s|%s" ]
    [ .LTEXT_NEWS_EDIFICIO_UPGRADEADO "mejora %s|%s|%s|%s" ]
    [ .LTEXT_NEWS_EJERCITO_MOVIDO "ejercito %s|%s|%s" ] [ .LTEXT_NEWS_FLOTA_MOVIDA "flota %s|%s|%s" ]
    [ .LTEXT_NEWS_MANDO_ASCENDIDO "mando %s|%s|%s" ] [ .LTEXT_NEWS_CAMBIO_GOBIERNO "gobierno %s|%s" ]
    [ .LTEXT_NEWS_ESTADO_DIPLOMATICO "estado %s|%s|%s" ] [ .LTEXT_NEWS_ED_GUERRA "guerra" ]
    [ .LTEXT_NEWS_INVASION_PROVINCIA "invasion %s|%s" ] [ .LTEXT_NEWS_LIBERACION_PROVINCIA "liberacion %s|%s" ]
    [ .LTEXT_NEWS_ASIMILACION_MILITAR "asimilacion %s|%s" ] [ .LTEXT_NEWS_ASIMILACION_PACIFICA "pacifica %s|%s" ]
    [ .LTEXT_NEWS_TECNOLOGIA_DESCUBIERTA "tecnologia %s|%s" ] [ .LTEXT_NEWS_QUEST_HABILITADO "quest %s|%s" ]
    [ .LTEXT_NEWS_QUEST_COBRADO "cobrado %s|%s" ] [ .LTEXT_NEWS_RUTA_COMERCIA_ABIERTA "ruta %s|%s|%s" ]
    [ .LTEXT_NEWS_RUTA_COMERCIAL_BLOQUEADA "bloqueada %s|%s|%s %s" ]
    [ .LTEXT_NEWS_BIENVENIDA "bienvenida %s\\N%s" ]
    [ .LTEXT_NEWS_BATALLA "batalla %s|%s|%s|%s" ] [ .LTEXT_NEWS_WINS "gana" ] [ .LTEXT_NEWS_LOSES "pierde" ]
    [ .LTEXT_MES_ABRIL "Abril" ] [ .CABECERA_NEWS "== %s %u ==" ] [ .PIE_NEWS "-- %u --" ]
])";

// Compares printed sentences with text put together from the same definitions and state. The
// templates in kTextos put bars between the arguments, so a blank, missing or swapped one shows up
// in the comparison. The helpers rebuild the names the printer is expected to use, and Lineas
// reads a list back as plain strings.
class NoticiasTest : public NoticiasFixture
{
protected:
    void SetUp() override
    {
        NoticiasFixture::SetUp();
        // Has to follow the base SetUp, which starts the table these entries go into.
        ASSERT_TRUE(TextTableLoadEntries(ParseSbText(kTextos), false));
    }
    // A null handle becomes an empty string, so a record that prints nothing can be compared with
    // "".
    std::string Texto(const StrHandle& h) const { return h ? std::string(h.Text()) : std::string(); }
    std::string Evento(const THistEventos& e) const { return Texto(CImprentaNoticias().ImprimirEvento(e)); }
    // The index must belong to a definition of svc, since the result is used unchecked.
    template <class TSvc> std::string NombreDef(const TSvc& svc, uint32_t uIdx) const
    {
        return svc.GetDef(uIdx)->hName.Text();
    }
    // Builds the text key of a province from its definition ID. kTextos has no entry for such
    // keys, and the expected sentences contain the key itself.
    std::string ProvinciaP(uint32_t uID) const
    {
        return std::string("LTEXT_PROVINCIA_") + m_pEstado->GetDatosMapa().GetIDDefProvincia(uID).Text();
    }
    /// The state's first province and the second.
    uint32_t Provincia(size_t i) const
    {
        // The map is ordered by province ID, so 0 is the lowest ID. The index must be below the
        // number of provinces.
        auto it = m_Mapa.m_Provincias.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(i));
        return it->first;
    }
    // Reads the lines from top to bottom; each item has to be an iListBoxText, as the cast is not
    // checked.
    static std::vector<std::string> Lineas(const CUIC_ListBoxText& lista)
    {
        std::vector<std::string> lineas;
        for (int32_t i = 0; i < lista.GetLineCount(); ++i)
            lineas.push_back(dynamic_cast<const iListBoxText*>(lista.GetItem(i))->hText.Text());
        return lineas;
    }
};

// Collects one record of each kind in eventos, first through the history service and then by hand,
// and compares them one by one with esperadas. The two lists match by position, so a new kind
// needs its entry at the same place in both.
TEST_F(NoticiasTest, EveryKindIsASentenceOfItsLocalisedNames)
{
    const CCampaignDefs& defs = m_pSample->m_Defs;
    const uint32_t uFr = m_Ids[0];
    const uint32_t uGb = m_Ids[1];
    const uint32_t uP1 = Provincia(0);
    const uint32_t uP2 = Provincia(1);
    const uint32_t uTropa = m_pSample->Tropa("INFANTERIA", "FRANCIA");
    const uint32_t uBarco = m_pSample->Barco("FRAGATA", "FRANCIA");
    const uint32_t uEdificio = m_pSample->Idx("PALACIO", DEFCTX_CONSTRUCCIONES);
    const uint32_t uCuartel = m_pSample->Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES);
    const uint32_t uGeneral = m_pSample->Tropa("GENERAL", "FRANCIA");
    const uint32_t uTecnologia = m_pSample->Idx("RED_ESPIONAJE", DEFCTX_TECNOLOGIAS);
    const sPais* pPais = m_pEstado->GetDatosMapa().GetPais(Pais(uGb));
    ASSERT_NE(pPais, nullptr);
    const std::string fr = Nombre(uFr);
    const std::string gb = Nombre(uGb);

    // What the history service records, written through it.
    Turno(1);
    m_pHistorial->RegistrarBatallonCreado(uFr, uP1, uTropa);
    m_pHistorial->RegistrarBarcoCreado(uFr, uP1, uBarco);
    m_pHistorial->RegistrarEdificioCreado(uFr, uP2, uEdificio);
    // The old building comes before the new one, and the sentence keeps that order: CUARTEL_BASICO
    // first, then PALACIO.
    m_pHistorial->RegistrarEdificioMejorado(uFr, uP2, uCuartel, uEdificio);
    m_pHistorial->RegistrarCambioGobierno(uFr, StrHandle("LTEXT_NEWS_ED_GUERRA"));
    // State 0 is the one that prints as LTEXT_NEWS_ED_GUERRA, "guerra" in the test table.
    m_pHistorial->RegistrarEstadoDiplomatico(uFr, uGb, 0);
    m_pHistorial->RegistrarInvasionProvincia(uGb, uP1);
    m_pHistorial->RegistrarLiberacionProvincia(uGb, uP2);
    // The assimilated side is given as a country ID, while the one who assimilates is a player ID.
    // The sentence therefore shows a country key first and a player's name second.
    m_pHistorial->RegistrarAsimilacionMilitar(uFr, Pais(uGb));
    m_pHistorial->RegistrarAsimilacionPacifica(uFr, Pais(uGb));
    m_pHistorial->RegistrarTecnologiaDescubierta(uGb, uTecnologia);
    std::vector<THistEventos> eventos;
    // Brings back the eleven records written above in the order they were written, which the
    // comparison by position depends on.
    m_pHistorial->GetEventos(1, 0, 0xFFFFFFFF, eventos);
    // Kinds the service does not record: made as a save game holds them.
    THistEventos movido;
    movido.uIDJugador = uFr;
    movido.tipo = THistEventos::EJERCITO_MOVIDO;
    movido.ejercitoMovido = {uP1, uP2};
    eventos.push_back(movido);
    // An army's move and a fleet's move carry the same pair of provinces, so the record is reused
    // and only its kind changes.
    movido.tipo = THistEventos::FLOTA_MOVIDA;
    eventos.push_back(movido);
    THistEventos mando;
    mando.uIDJugador = uFr;
    mando.tipo = THistEventos::MANDO_ASCENDIDO;
    mando.SetNombreMando(u"Davout");
    mando.mandoAscendido.uIdxMandoAscendido = uGeneral;
    eventos.push_back(mando);
    THistEventos quest;
    quest.uIDJugador = uGb;
    quest.tipo = THistEventos::QUEST_COBRADO;
    quest.quest.uIdxQuest = defs.GetDefQuests().GetDefs().front()->uIdxIDThis;
    eventos.push_back(quest);
    THistEventos ruta;
    ruta.uIDJugador = uGb;
    ruta.tipo = THistEventos::RUTA_ABIERTA;
    ruta.rutaComercial = {defs.GetDefCapitales().GetDefs()[0]->uIdxIDThis,
                          defs.GetDefCapitales().GetDefs()[1]->uIdxIDThis};
    eventos.push_back(ruta);

    const std::string p1 = ProvinciaP(uP1);
    const std::string p2 = ProvinciaP(uP2);
    const std::string edificio = NombreDef(defs.GetDefConstrucciones(), uEdificio);
    // The record held the country's ID in the state; its name comes from the definition behind it,
    // so the ID is first turned into a definition index through pPais.
    const std::string pais = std::string("LTEXT_PAIS_") + defs.GetDefPaises().GetIDFromIdx(pPais->uIdxIDDefThis).Text();
    // Moves name a province by its definition's hName, while the creation, invasion and liberation
    // sentences use the LTEXT_PROVINCIA_ key. That is why each province has two expected names, p1
    // and n1.
    const std::string n1 = NombreDef(defs.GetDefProvincias(), m_Mapa.m_Provincias[uP1]->GetIdxIDDef());
    const std::string n2 = NombreDef(defs.GetDefProvincias(), m_Mapa.m_Provincias[uP2]->GetIdxIDDef());
    const std::vector<std::string> esperadas = {
        "batallon " + fr + "|" + NombreDef(defs.GetDefTropas(), uTropa) + "|" + p1,
        "barco " + fr + "|" + defs.GetDefBarcos().GetIDFromIdx(uBarco).Text() + "|" + p1,
        "edificio " + fr + "|" + edificio + "|" + p2,
        "mejora " + fr + "|" + NombreDef(defs.GetDefConstrucciones(), uCuartel) + "|" + edificio + "|" + p2,
        "gobierno " + fr + "|guerra",
        "estado " + fr + "|guerra|" + gb,
        "invasion " + p1 + "|" + gb,
        "liberacion " + p2 + "|" + gb,
        "asimilacion " + pais + "|" + fr,
        "pacifica " + pais + "|" + fr,
        "tecnologia " + gb + "|" + NombreDef(defs.GetDefTecnologias(), uTecnologia),
        "ejercito " + fr + "|" + n1 + "|" + n2,
        "flota " + fr + "|" + n1 + "|" + n2,
        "mando " + fr + "|Davout|LTEXT_" + defs.GetDefTropas().GetIDFromIdx(uGeneral).Text(),
        "cobrado " + gb + "|" + defs.GetDefQuests().GetDefs().front()->hName.Text(),
        "ruta " + gb + "|" + defs.GetDefCapitales().GetDefs()[0]->hName.Text() + "|" +
            defs.GetDefCapitales().GetDefs()[1]->hName.Text(),
    };
    // Stops the test here on a difference in size, because the loop below would otherwise index
    // past the end of esperadas.
    ASSERT_EQ(eventos.size(), esperadas.size());
    for (size_t i = 0; i < eventos.size(); ++i)
        EXPECT_EQ(Evento(eventos[i]), esperadas[i]) << "kind " << eventos[i].tipo;

    THistBatalla batalla;
    batalla.uIDJugAtacante = uFr;
    batalla.uIDJugDefensor = uGb;
    batalla.uIDProv = uP1;
    // Covers results 0 to 4 and also 9, so that a value outside that run has a defined sentence as
    // well.
    for (const int32_t resultado : {0, 1, 2, 3, 4, 9})
    {
        batalla.resultado = resultado;
        // The verdict is the attacker's: with 1 or 4 France "gana" against Britain, and with the
        // other values tried it "pierde".
        const char* pszVeredicto = resultado == 1 || resultado == 4 ? "gana" : "pierde";
        EXPECT_EQ(Texto(CImprentaNoticias().ImprimirBatalla(batalla)),
                  "batalla " + fr + "|" + pszVeredicto + "|" + gb + "|" + p1)
            << resultado;
    }
}

// Feeds the printer records such as a damaged save could hold. An unknown kind gives no sentence
// at all, whereas a known kind with bad contents keeps its sentence and leaves blanks between the
// bars. One record is reused throughout, so each step sets the kind and the fields it needs.
TEST_F(NoticiasTest, BadRecordsPrintNothingBlanksOrWhatTheyHold)
{
    const uint32_t uFr = m_Ids[0];
    const std::string fr = Nombre(uFr);
    THistEventos e;
    e.uIDJugador = uFr;
    // 0 has no bit set, 3 has two and -1 has all of them; 0x100000 and 0x400000 are single bits
    // that print nothing either.
    for (const int32_t tipo : {0, 3, 0x100000, 0x400000, -1})
    {
        e.tipo = tipo;
        EXPECT_EQ(Evento(e), "") << "no single known kind " << tipo;
    }
    e.tipo = THistEventos::ESTADO_DIPLOMATICO;
    // State 7 has no name, so a fixed marker takes its place while both players are still named.
    e.estadoDiplomatico = {m_Ids[1], 7};
    EXPECT_EQ(Evento(e), "estado " + fr + "|ESTADO_NO_ENCONTRADO|" + Nombre(m_Ids[1]));
    e.estadoDiplomatico = {4242, 0};
    EXPECT_EQ(Evento(e), "estado " + fr + "|guerra|") << "a player that is none is a blank";
    e.tipo = THistEventos::EDIFICIO_CREADO;
    // Both IDs are unknown, so the two bars of the template end up side by side with nothing
    // between or after them.
    e.entidadCreada = {999999, 999999};
    EXPECT_EQ(Evento(e), "edificio " + fr + "||") << "a province and a building that are none";
    // A commander's name read from a save without its terminator: only what the buffer holds before it.
    e.tipo = THistEventos::MANDO_ASCENDIDO;
    // Fills the whole array, its last place included, so no terminator is left. The expected name
    // has 63 characters, which shows that the printer stops by itself at the end of the buffer.
    for (char16_t& c : e.mandoAscendido.wszMando)
        c = u'x';
    e.mandoAscendido.uIdxMandoAscendido = 999999;
    EXPECT_EQ(Evento(e), "mando " + fr + "|" + std::string(63, 'x') + "|");
    // Names are arguments, never formats; directives without arguments stay as they are.
    e.tipo = THistEventos::RUTA_BLOQUEADA;
    // The template has four directives but this kind supplies three arguments. The name and two
    // unknown capitals fill the first three, as a text and two blanks, and the fourth %s is left
    // standing.
    e.rutaComercial = {999999, 999999};
    // A name made of directives has to come out unchanged; if it were read as a format, %s and %n
    // would go looking for arguments that do not exist.
    m_pEstado->GetJugador(uFr)->hNombre = StrHandle("%s%n");
    EXPECT_EQ(Evento(e), "bloqueada %s%n|| %s");
    // A sentence past its buffer is cut at its end.
    m_pEstado->GetJugador(uFr)->hNombre = StrHandle(std::string(3000, 'a').c_str());
    e.tipo = THistEventos::BIENVENIDA;
    // The size equals the limit exactly, so a sentence that is too long keeps as much text as fits
    // and is not dropped.
    EXPECT_EQ(Evento(e).size(), CImprentaNoticias::kMaxTexto);
}

// Checks AnyadirTextoNoticia on a real list inside a dialog, as both the line texts and their
// colour are read back from the control.
TEST_F(NoticiasTest, ASentenceIsSplitIntoLinesAtBackslashN)
{
    bool bStarted = false;
    auto* pDialogo = Crear<CUIC_Dialogo>("UIC_DIALOGO", "DLGL", Fondo() + ".CONTROLES [ " + Lista("LNEW") + " ]",
                                         bStarted);
    ASSERT_TRUE(bStarted);
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(pDialogo->GetControl(FourCC("LNEW")));
    ASSERT_NE(pLista, nullptr);
    // Both \N and \n end a line. An empty piece is stored as one space, so "\N" alone gives two
    // lines of a space and an empty text gives one. A backslash before another letter is kept and
    // ends the splitting: "A\xB\NC" stays a single line despite its \N. A backslash at the very
    // end is kept too.
    const struct
    {
        const char* pszTexto;
        std::vector<std::string> lineas;
    } casos[] = {
        {"A\\NB", {"A", "B"}},
        {"A\\n\\NB", {"A", " ", "B"}},
        {"\\N", {" ", " "}},
        {"A\\xB\\NC", {"A\\xB\\NC"}},
        {"", {" "}},
        {"A\\", {"A\\"}},
    };
    for (const auto& caso : casos)
    {
        // Empties the list, so that item 0 below is the first line of this case and not of the one
        // before.
        pLista->RemoveAll();
        AnyadirTextoNoticia(pLista, StrHandle(caso.pszTexto), true, 0xFF112233u);
        EXPECT_EQ(Lineas(*pLista), caso.lineas) << caso.pszTexto;
        EXPECT_EQ(dynamic_cast<const iListBoxText*>(pLista->GetItem(0))->NormalColor, 0xFF112233u);
    }
    AnyadirTextoNoticia(nullptr, StrHandle("A"), true, std::nullopt); // no list, nothing done
}

// Adds the game news page, with its list and filter buttons, to the same campaign. The page is
// driven through Refresh, SetActive and button messages, and checked through the lines of its
// list.
class NoticiasJuegoTest : public NoticiasTest
{
protected:
    // Builds a page with a header, a footer, a player colour, the LNEW list and six buttons. It
    // sets no maximum number of blocks and no header colour, so the page's defaults apply to both
    // unless extra says otherwise.
    CUIC_DlgNoticiasJuego* Pagina(const std::string& extra = "")
    {
        bool bStarted = false;
        std::string botones;
        for (const char* pszId : {"CBFR", "CBIN", "CBRU", "CBHU", "CBPR", "CBTO"})
            botones += std::string(" [ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId +
                       "' .PARAMS [ .TEXT \"x\" .FONDO [ .SX 40 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO "
                       "[ .FILE \"pic.png\" ] ] ] ]";
        auto* pPagina = Crear<CUIC_DlgNoticiasJuego>(
            CUIC_DlgNoticiasJuego::kFactoryKey, "NEWS",
            Fondo() + extra + " .CABECERA \"CABECERA_NEWS\" .PIE \"PIE_NEWS\" .PLAYER_COLOR [ .R 1 .G 2 .B 3 ]" +
                " .CONTROLES [ " + Lista("LNEW") + botones + " ]",
            bStarted);
        // Does not stop the test, so callers still check the pointer. If the page could not be
        // made, bStarted is still false and this line fails as well.
        EXPECT_TRUE(bStarted);
        return pPagina;
    }
    // Hides the base version that takes a list, hence the qualified call inside. The page must
    // have an LNEW list, as the result of the lookup is not checked.
    std::vector<std::string> Lineas(CUIC_DlgNoticiasJuego* pPagina)
    {
        return NoticiasTest::Lineas(*dynamic_cast<CUIC_ListBoxText*>(pPagina->GetControl(FourCC("LNEW"))));
    }
    // Acts out a click by handing the page the release message that a button with this ID would
    // send; no mouse input is involved.
    void Soltar(CUIC* pControl, const char* pszId)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = FourCC4(pszId);
        pControl->OnChildMessage(msg);
    }
    /// A line per turn: the local player (France) creates a building, Britain too, armies move.
    void Historia(uint32_t uTurnos)
    {
        for (uint32_t t = 1; t <= uTurnos; ++t)
        {
            // Each turn gets two records of France, a technology and a move. The page does not
            // list moves, so a finished turn takes three lines: header, technology and footer.
            Turno(t);
            // The turn number doubles as the technology's index. The tests look only at the
            // beginning of the sentence, so they do not depend on which technology that is.
            m_pHistorial->RegistrarTecnologiaDescubierta(m_Ids[0], t);
            m_pHistorial->RegistrarAgrupacionMovida(0, m_Ids[0], Provincia(0), Provincia(1));
        }
    }
};

// Plays more turns than the page shows, then checks which ones remain, their order, their colours
// and the scroll position.
TEST_F(NoticiasJuegoTest, TheNewestTurnBlocksOldestFirstWithoutTheCurrentTurnsFooter)
{
    CUIC_DlgNoticiasJuego* pPagina = Pagina();
    ASSERT_NE(pPagina, nullptr);
    // The block has no .MAX_BLOQUES, so this is the default.
    EXPECT_EQ(pPagina->GetMaxBloques(), 10u);
    // .PLAYER_COLOR with 1, 2 and 3 becomes 0xFF010203: alpha is full and red is the highest of
    // the three colour bytes.
    EXPECT_EQ(pPagina->GetColorPlayer(), 0xFF010203u);
    EXPECT_EQ(pPagina->GetColorCabecera(), 0xFFFF8000u);
    // Turn 0 has no news yet, so a refresh has to leave the list empty, without even a header.
    m_pEstado->GetDatosMapa().m_uActTurn = 0;
    pPagina->Refresh();
    EXPECT_TRUE(Lineas(pPagina).empty()) << "turn 0";

    Historia(25);
    pPagina->Refresh();
    const std::vector<std::string> lineas = Lineas(pPagina);
    const std::string fr = Nombre(m_Ids[0]);
    // With 25 turns and 10 blocks the first one shown is 25 - 10 + 1 = 16. Ten blocks of three
    // lines make 30, less the footer that the current turn lacks: 29.
    ASSERT_EQ(lineas.size(), 10u * 3 - 1) << "turns 16 to 25; no moves listed";
    // Turn 16 is April of 1806 in the sample calendar.
    EXPECT_EQ(lineas[0], "== Abril 1806 ==");
    EXPECT_EQ(lineas[1].rfind("tecnologia " + fr + "|", 0), 0u) << lineas[1];
    EXPECT_EQ(lineas[2], "-- 16 --");
    EXPECT_EQ(lineas.back().rfind("tecnologia ", 0), 0u) << "turn 25 ends with its news";
    auto* pLista = dynamic_cast<CUIC_ListBoxText*>(pPagina->GetControl(FourCC("LNEW")));
    EXPECT_EQ(dynamic_cast<const iListBoxText*>(pLista->GetItem(0))->NormalColor, 0xFFFF8000u);
    EXPECT_EQ(dynamic_cast<const iListBoxText*>(pLista->GetItem(1))->NormalColor, 0xFF010203u)
        << "the local player's news";
    EXPECT_EQ(pLista->GetFirstLine(), pLista->GetLastLine()) << "scrolled to the end";
}

// Starts with a local player who knows nobody and widens its knowledge step by step, then narrows
// the view again with the empire buttons. The page is the same one throughout; each change shows
// up at the next Refresh.
TEST_F(NoticiasJuegoTest, OthersNewsNeedKnowledgeTheirEmpireAndForBuildingsSpies)
{
    CUIC_DlgNoticiasJuego* pPagina = Pagina();
    ASSERT_NE(pPagina, nullptr);
    // Activating the page brings the buttons in line with its filters, so Russia's is pressed
    // before anything is clicked.
    pPagina->SetActive(true);
    EXPECT_TRUE(dynamic_cast<CUIC_Boton*>(pPagina->GetControl(FourCC("CBRU")))->IsPressed());
    const uint32_t uFr = m_Ids[0];
    const uint32_t uGb = m_Ids[1];
    const uint32_t uRu = m_Ids[2];
    Turno(1);
    m_pHistorial->RegistrarEdificioCreado(uGb, Provincia(0), m_pSample->Idx("PALACIO", DEFCTX_CONSTRUCCIONES));
    m_pHistorial->RegistrarTecnologiaDescubierta(uGb, 1);
    // France is on neither side, so the battle can only be listed because of what France knows
    // about Britain or Russia.
    THistBatalla batalla;
    batalla.uIDJugAtacante = uGb;
    batalla.uIDJugDefensor = uRu;
    batalla.resultado = 1;
    m_pHistorial->RegistrarBatalla(batalla);
    // Turn 2 is opened and left empty, so all the news below comes from turn 1.
    Turno(2);
    // Refreshes the page, drops headers and footers by their first two characters and keeps the
    // first word of each remaining line. "tecnologia X|Y" becomes "tecnologia", so the comparison
    // shows kinds and order without names.
    auto Noticias = [&] {
        pPagina->Refresh();
        std::vector<std::string> lineas = Lineas(pPagina);
        std::vector<std::string> noticias;
        for (const std::string& linea : lineas)
            if (linea.rfind("==", 0) != 0 && linea.rfind("--", 0) != 0)
                noticias.push_back(linea.substr(0, linea.find(' ')));
        return noticias;
    };
    EXPECT_TRUE(Noticias().empty()) << "France knows nobody";
    m_Mundo.m_Conoce.insert({uFr, Pais(uRu)});
    EXPECT_EQ(Noticias(), (std::vector<std::string>{"batalla"})) << "a battle of a known defender";
    m_Mundo.m_Conoce.insert({uFr, Pais(uGb)});
    EXPECT_EQ(Noticias(), (std::vector<std::string>{"tecnologia", "batalla"})) << "buildings need spies";
    m_Mundo.m_Espias.insert(uGb);
    EXPECT_EQ(Noticias(), (std::vector<std::string>{"edificio", "tecnologia", "batalla"}));

    Soltar(pPagina, "CBIN"); // Britain off
    // The five empires together make 31. Releasing Britain's button clears the bit of value 2,
    // which leaves 29.
    EXPECT_EQ(pPagina->GetFlagsImperios(), 31u & ~2u);
    EXPECT_EQ(Noticias(), (std::vector<std::string>{"batalla"})) << "Russia still defends";
    // With Russia off as well, neither side of the battle passes the filter, so the last line goes
    // too.
    Soltar(pPagina, "CBRU");
    EXPECT_TRUE(Noticias().empty());
    EXPECT_FALSE(dynamic_cast<CUIC_Boton*>(pPagina->GetControl(FourCC("CBRU")))->IsPressed());
    // CBTO turns all five empires back on at once, and the buttons released one by one must show
    // as pressed again.
    Soltar(pPagina, "CBTO");
    EXPECT_EQ(pPagina->GetFlagsImperios(), 31u);
    EXPECT_EQ(Noticias().size(), 3u);
    EXPECT_TRUE(dynamic_cast<CUIC_Boton*>(pPagina->GetControl(FourCC("CBRU")))->IsPressed());
    // Three buttons were released above. Other messages may have reached the receiver too, so only
    // releases are counted.
    size_t uSoltados = 0;
    for (const sUIMsg& msg : m_pReceptor->m_Msgs)
        uSoltados += msg.uMsg == MSG_GAME_BUTTON_RELEASE ? 1 : 0;
    EXPECT_EQ(uSoltados, 3u) << "every message is passed on";

    // Britain leaves the world, but its records stay in the history. Its building and technology
    // lose their player and disappear, while the battle is still listed because of Russia.
    m_Mundo.m_Jugadores.erase(uGb);
    EXPECT_EQ(Noticias(), (std::vector<std::string>{"batalla"})) << "a player that is gone";
}

// The page gets no .CONTROLES, so it has neither a list to fill nor buttons to press. After the
// refresh and the activation nothing is compared; the test passes if both calls return.
TEST_F(NoticiasJuegoTest, AMissingListDoesNothing)
{
    bool bStarted = false;
    auto* pPagina = Crear<CUIC_DlgNoticiasJuego>(CUIC_DlgNoticiasJuego::kFactoryKey, "NEWS",
                                                 Fondo() + ".MAX_BLOQUES 3", bStarted);
    ASSERT_NE(pPagina, nullptr);
    EXPECT_TRUE(bStarted);
    // The value in the block replaces the default of 10.
    EXPECT_EQ(pPagina->GetMaxBloques(), 3u);
    // Two turns of news make sure that Refresh has something to write when it finds no list.
    Historia(2);
    pPagina->Refresh();
    pPagina->SetActive(true);
}
} // namespace
