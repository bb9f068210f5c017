// The economy graphs over thirty turns of balances written through the history service (the year axis,
// its arrows and scrolling, the powers the local player knows, the annual charts), the economy dialog's
// tables from a report with negative amounts, and the news window's pages.
#include "../ui/SampleArtSizes.h"
#include "NoticiasFixture.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign_screens/news/UIC_DlgEconomia.h"
#include "campaign_screens/cells/DiplomaciaIconVisorMatrizObj.h"
#include "campaign_screens/news/UIC_DlgNoticias.h"
#include "campaign_screens/news/UIC_DlgNoticiasDiplomacia.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomia.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaAnual.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaGlobal.h"
#include "campaign_screens/news/UIC_DlgNoticiasJuego.h"
#include "core/runtime/FourCC.h"
#include "core/text/KeyBindings.h"
#include "support/SbText.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Spin.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/panels/Celda.h"
#include "ui/widgets/panels/UIC_FuncionGrafica.h"
#include "ui/widgets/panels/UIC_Tabla.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Builds each dialog from a definition string put together by small text helpers, then drives it
// with SetActive, Refresh and hand-made child messages and checks what its charts, tables and
// pages hold. Balances fills the history behind the charts after a dialog has been created, so the
// dialog has to pick the data up when it is activated or refreshed. Players, map and message
// receiver come from the fixture and are shared by the steps of a test, so those steps depend on
// their order. Two further groups load the sample's own interface definitions and run windows that
// were given no pages.
const char* const kBoton =
    R"([ .TEXT "x" .FONDO [ .SX 40 .SY 20 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ])";

std::string Graficas()
{
    // The tests read the charts by index, money at 1 and food at 3, which are the places of GOLD
    // and FOOD in this list. Keep the order here and those indices in step.
    std::string texto;
    for (const char* pszId : {"MAPR", "GOLD", "POBL", "FOOD", "CIEN"})
        texto += std::string(" [ .TIPO \"UIC_FUNCIONGRAFICA\" .ID '") + pszId + "' .PARAMS [ ] ]";
    return texto;
}

std::string Casillas(const char* pszGrupo, const std::vector<const char*>& ids)
{
    // Opens three nested blocks, the control, its .PARAMS and .CHECKBOXES, which the closing text
    // of the return statement ends after the boxes have been added.
    std::string texto = std::string(" [ .TIPO \"UIC_GESTORCHECKBOX\" .ID '") + pszGrupo +
                        "' .PARAMS [ .X 0 .Y 0 .CHECKBOXES [";
    for (const char* pszId : ids)
        texto += std::string(" [ .ID '") + pszId +
                 "' .PARAMS [ .TEXT \"x\" .COMPORTAMIENTO \"FIJO\" .FONDO [ .X 0 .Y 0 .SX 24 .SY 24 .SOLTADO [ .FILE \"pic.png\" ] "
                 ".PULSADO [ .FILE \"pic.png\" ] ] ] ]";
    return texto + " ] ] ]";
}

class EconomiaNoticiasTest : public NoticiasFixture
{
protected:
    /// Thirty turns in which every player starts turn t with t × (10 + its place) money; the balances are
    /// those the history service takes at each turn's end.
    void Balances(uint32_t uTurnos)
    {
        // Turns are numbered from 1, and turn 1 is January 1805, so turn 12 closes 1805, turn 24
        // closes 1806 and turn 31 falls in July 1807. The year checks in the tests rest on this
        // count.
        for (uint32_t t = 1; t <= uTurnos; ++t)
        {
            Turno(t);
            for (size_t i = 0; i < m_Ids.size(); ++i)
            {
                SJugador* pJugador = m_pEstado->GetJugador(m_Ids[i]);
                // The place in m_Ids makes each player's series different, so a chart showing the
                // wrong player is noticed. At turn 30 place 0 has 30 × 10 = 300 and place 1 has 30
                // × 11 = 330. Food is negative and the same for both, -30 at turn 30.
                pJugador->saldoInicioTurnoActual.iDinero = static_cast<int32_t>(t * (10 + i));
                pJugador->saldoInicioTurnoActual.iComida = -static_cast<int32_t>(t);
            }
            // Has to come after the loop over the players, since the history records the amounts
            // they hold at this moment. Called earlier, it would record the previous turn's
            // amounts under this turn.
            m_pHistorial->OnFinTurno();
        }
        // Moves the current turn past the last one recorded. After Balances(30) the current turn
        // is 31, so turns 1 to 30 count as finished and the charts can show them.
        m_pEstado->GetDatosMapa().m_uActTurn = uTurnos + 1;
    }
    std::string Global(int32_t iNumTextos, int32_t iInicio)
    {
        // The first year label is drawn at .X 100 plus .REL_PINTADO 30 from the dialog's corner,
        // which the scrolling test checks. .NUM_TEXTOS is the number of years visible at once and
        // .INIT_VALUE the first year. The INTT dialog is the note that shows while the local
        // player knows no other power.
        return Fondo() + ".EJE_ANYOS [ .TEXT_PARAMS [ .X 0 .Y 0 .SX 40 .SY 20 ] .BOTON_UP " + kBoton +
               " .BOTON_DOWN " + kBoton + " .X 100 .Y 200 .REL_PINTADO 30.0 .INIT_VALUE " +
               std::to_string(iInicio) + " .NUM_TEXTOS " + std::to_string(iNumTextos) + " ] .CONTROLES [" +
               Graficas() + Casillas("GCE1", {"CBFR", "CBIN", "CBRU", "CBHU", "CBPR"}) +
               " [ .TIPO \"UIC_DIALOGO\" .ID 'INTT' .PARAMS [ " + Fondo() + " ] ] ]";
    }
    /// The global graphs from the first year with that many year slots; null when they did not start.
    CUIC_DlgNoticiasEconomiaGlobal* CrearGlobal(int32_t iNumTextos)
    {
        // The dialog pointer may be set even when its start failed, so the flag decides what is
        // returned and one null check in the test covers both cases.
        bool bStarted = false;
        auto* pDlg = Crear<CUIC_DlgNoticiasEconomiaGlobal>(CUIC_DlgNoticiasEconomiaGlobal::kFactoryKey, "ECO1",
                                                            Global(iNumTextos, 1805), bStarted);
        return bStarted ? pDlg : nullptr;
    }
    static std::vector<int32_t> Xs(const CUIC_FuncionGrafica& grafica)
    {
        std::vector<int32_t> xs;
        for (const TValorXY& v : grafica.GetValues())
            xs.push_back(v.x);
        return xs;
    }
    static std::vector<int32_t> Ys(const CUIC_FuncionGrafica& grafica)
    {
        std::vector<int32_t> ys;
        for (const TValorXY& v : grafica.GetValues())
            ys.push_back(v.y);
        return ys;
    }
    // The axis keeps a label for each year reached, including those scrolled out of view, and
    // marks the ones in a slot as active. With bSoloActivos false the result is the whole range,
    // with true just the visible part of it.
    static std::vector<int32_t> Anyos(const CUIC_DlgNoticiasEconomiaGlobal& dlg, bool bSoloActivos)
    {
        std::vector<int32_t> anyos;
        for (const auto& anyo : dlg.GetEje().vTextos)
            if (!bSoloActivos || anyo.pText->IsActive())
                anyos.push_back(anyo.iValorLogico);
        return anyos;
    }
    /// A suspended button still draws, disabled: shown means running and active.
    static bool Visible(const CUIC* pControl)
    {
        // A null control counts as not shown, so a check that expects an arrow to be visible also
        // proves that the button exists.
        return pControl != nullptr && !pControl->IsSuspended() && pControl->IsActive();
    }
};

// With one slot and three years the axis has to scroll, which takes it through both ends and the
// middle. The second half changes what the local player knows and then the power that is drawn, on
// the same dialog and the same thirty turns.
TEST_F(EconomiaNoticiasTest, GlobalChartsFollowThePowerAndTheAxisScrollsByYears)
{
    auto* pDlg = CrearGlobal(1);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->GetJugadorRepresentado(), m_Ids[0]) << "the local player";

    pDlg->Refresh();
    EXPECT_TRUE(pDlg->GetGraficas().Get(1)->GetValues().empty()) << "turn 1: nothing finished yet";
    EXPECT_EQ(Anyos(*pDlg, false), (std::vector<int32_t>{1805})) << "the axis still holds the first year";

    Balances(30); // turn 31 is July 1807
    pDlg->SetActive(true);
    pDlg->Refresh();
    EXPECT_EQ(Anyos(*pDlg, false), (std::vector<int32_t>{1805, 1806, 1807}));
    EXPECT_EQ(Anyos(*pDlg, true), (std::vector<int32_t>{1805})) << "one slot";
    EXPECT_EQ(pDlg->GetEje().vTextos[0].pText->GetX(), pDlg->GetX() + 100 + 30) << "from the dialog's corner";
    EXPECT_EQ(pDlg->GetEje().vTextos[0].pText->GetY(), pDlg->GetY() + 200);
    EXPECT_FALSE(Visible(pDlg->GetEje().pBotonDown));
    EXPECT_TRUE(Visible(pDlg->GetEje().pBotonUp));
    // Refers to the chart itself and not to a copy of its values, so the checks after each scroll
    // message read its new position through the same name.
    const CUIC_FuncionGrafica& oro = *pDlg->GetGraficas().Get(1);
    ASSERT_EQ(oro.GetValues().size(), 30u) << "turns 1 to 30, not the current one";
    // In the global charts x is the turn number counted from the start of the campaign, so the
    // thirty points run from 1 to 30. The annual charts count months within a year instead.
    EXPECT_EQ(oro.GetValues().front().x, 1);
    EXPECT_EQ(oro.GetValues().back().x, 30);
    EXPECT_EQ(oro.GetValues().back().y, 300);
    EXPECT_EQ(Ys(*pDlg->GetGraficas().Get(3)).back(), -30) << "food";

    // One year further the charts move by the twelve turns of a year, the axis by one year.
    const int32_t iAntes = oro.GetInitPosX();
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    // EJUP steps towards later years and EJDN back. From 1805 one step up reaches 1806, where both
    // arrows show because 1805 lies before it and 1807 after it. Stepping down returns to the
    // first year and the down arrow goes away again.
    msg.uSender = FourCC("EJUP");
    pDlg->OnChildMessage(msg);
    EXPECT_EQ(oro.GetInitPosX(), iAntes - 12);
    EXPECT_EQ(pDlg->GetGraficas().Get(4)->GetInitPosX(), iAntes - 12);
    EXPECT_EQ(Anyos(*pDlg, true), (std::vector<int32_t>{1806}));
    // The label of 1806 has index 1 in the list but now stands where 1805 stood: scrolling moves
    // the labels through the slot and leaves the slot in place.
    EXPECT_EQ(pDlg->GetEje().vTextos[1].pText->GetX(), pDlg->GetX() + 100 + 30);
    EXPECT_TRUE(Visible(pDlg->GetEje().pBotonDown));
    EXPECT_TRUE(Visible(pDlg->GetEje().pBotonUp));
    msg.uSender = FourCC("EJDN");
    pDlg->OnChildMessage(msg);
    EXPECT_EQ(oro.GetInitPosX(), iAntes);
    EXPECT_FALSE(Visible(pDlg->GetEje().pBotonDown));

    // Britain is known: its check box is enabled, its note hidden, and choosing it draws its balances.
    auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(pDlg->GetControl(FourCC("GCE1")));
    ASSERT_NE(pGrupo, nullptr);
    // Taken before anything is known, so that the same two checks after the insertion show a
    // change and not a starting state.
    EXPECT_TRUE(pGrupo->GetBox(FourCC("CBIN"))->IsSuspended());
    EXPECT_TRUE(pDlg->GetControl(FourCC("INTT"))->IsActive());
    // The pair joins a player's ID with the other side's country, not with a second player ID,
    // hence the call to Pais. The dialog applies the new knowledge on the next SetActive(true),
    // with no Refresh in between.
    m_Mundo.m_Conoce.insert({m_Ids[0], Pais(m_Ids[1])});
    pDlg->SetActive(true);
    EXPECT_FALSE(pGrupo->GetBox(FourCC("CBIN"))->IsSuspended());
    EXPECT_FALSE(pDlg->GetControl(FourCC("INTT"))->IsActive());
    EXPECT_FALSE(pGrupo->GetBox(FourCC("CBFR"))->IsSuspended()) << "the local player itself";
    EXPECT_TRUE(pGrupo->GetBox(FourCC("CBRU"))->IsSuspended());
    msg.uMsg = MSG_GAME_CHECKBOX_PUSHED;
    // The sender is the group and Param(1) carries the box that was pressed. The dialog turns that
    // box into a player, and the charts then end at 30 × 11 = 330 in place of 300.
    msg.uSender = FourCC("GCE1");
    msg.Param(1) = FourCC("CBIN");
    pDlg->OnChildMessage(msg);
    EXPECT_EQ(pDlg->GetJugadorRepresentado(), m_Ids[1]);
    EXPECT_EQ(pDlg->GetGraficas().Get(1)->GetValues().back().y, 330);
    EXPECT_EQ(pDlg->GetCheckBoxDeJugador(m_Ids[1]), FourCC("CBIN"));
    // A box that stands for no power gives 0, which serves as "no player".
    EXPECT_EQ(pDlg->GetJugadorDeCheckBox(FourCC("XXXX")), 0u);
}

// Five slots hold the three years 1805 to 1807 with room to spare, so there is nowhere to scroll.
// The arrows must stay hidden after the dialog is switched off and on as well.
TEST_F(EconomiaNoticiasTest, WithEveryYearInASlotNeitherArrowShows)
{
    auto* pDlg = CrearGlobal(5);
    ASSERT_NE(pDlg, nullptr);
    Balances(30);
    pDlg->SetActive(true);
    pDlg->Refresh();
    EXPECT_EQ(Anyos(*pDlg, true), (std::vector<int32_t>{1805, 1806, 1807}));
    EXPECT_FALSE(Visible(pDlg->GetEje().pBotonDown));
    EXPECT_FALSE(Visible(pDlg->GetEje().pBotonUp));
    pDlg->SetActive(false);
    pDlg->SetActive(true);
    EXPECT_FALSE(Visible(pDlg->GetEje().pBotonDown)) << "activating the dialog activates its window's controls";
    EXPECT_FALSE(Visible(pDlg->GetEje().pBotonUp));
}

TEST_F(EconomiaNoticiasTest, GlobalStartNeedsTheAxisAndTheFiveCharts)
{
    // The first definition has the charts but no .EJE_ANYOS block. The second is complete except
    // that the ID 'CIEN' is replaced, quotes included and hence six characters, which leaves four
    // recognised charts. Each lack on its own must stop the start.
    for (const std::string& bloque :
         {Fondo() + ".CONTROLES [" + Graficas() + " ]",
          std::string(Global(1, 1805)).replace(Global(1, 1805).find("'CIEN'"), 6, "'XXXX'")})
    {
        // Set to true beforehand so that the check passes just when the creation reports the
        // failure itself.
        bool bStarted = true;
        Crear<CUIC_DlgNoticiasEconomiaGlobal>(CUIC_DlgNoticiasEconomiaGlobal::kFactoryKey, "ECO1", bloque,
                                              bStarted);
        EXPECT_FALSE(bStarted);
    }
}

// Here x is the month within the year and 0 is the opening balance, so a full year has 13 points.
// The first year opens at 0, a later one with the closing balance of the December before it.
TEST_F(EconomiaNoticiasTest, AnnualChartsOfAYearStartFromTheBalanceBeforeIt)
{
    bool bStarted = false;
    auto* pDlg = Crear<CUIC_DlgNoticiasEconomiaAnual>(
        CUIC_DlgNoticiasEconomiaAnual::kFactoryKey, "ECO2",
        Fondo() + ".CONTROLES [" + Graficas() +
            " [ .TIPO \"UIC_SPIN\" .ID 'SPNY' .PARAMS [ .X 100 .Y 100 .MIN 1805 .MAX 1900 .ACTUAL 1805 .EDIT [ .X 0 "
            ".Y 0 .SX 60 .SY 20 .SIMPLE TRUE ] .BTN_UP [ .TEXT \"+\" .X 70 .Y 0 ] .BTN_DOWN [ .TEXT \"-\" .X 80 "
            ".Y 0 ] ] ] ]",
        bStarted);
    ASSERT_NE(pDlg, nullptr);
    ASSERT_TRUE(bStarted);
    ASSERT_NE(pDlg->GetSpin(), nullptr);
    EXPECT_EQ(pDlg->GetAnyoRepresentado(), 1805u);
    Balances(30);
    pDlg->SetActive(true);
    EXPECT_EQ(pDlg->GetSpin()->GetMax(), 1807) << "the year of the current turn";
    // The definition allows 1900, but activation lowered the maximum to the current year, so the
    // spin clamps the value to 1807.
    pDlg->GetSpin()->SetValue(1900);
    EXPECT_EQ(pDlg->GetSpin()->GetValue(), 1807);

    // Setting the value does not redraw the charts in this test. The message that follows, sent by
    // hand as the spin would send it, makes the dialog read the year. For 1805 the last point is
    // turn 12 × 10 = 120.
    pDlg->GetSpin()->SetValue(1805);
    sUIMsg msg;
    msg.uMsg = MSG_GAME_SPIN_VALUE_CHANGED;
    msg.uSender = FourCC("SPNY");
    pDlg->OnChildMessage(msg);
    const CUIC_FuncionGrafica& oro = *pDlg->GetGraficas().Get(1);
    EXPECT_EQ(Xs(oro), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(oro.GetValues().front().y, 0) << "the campaign's first year starts from nothing";
    EXPECT_EQ(oro.GetValues().back().y, 120);

    // The same message object serves again, as the dialog takes the year from the spin and not
    // from the message. Turn t now stands at x = t - 24, so turn 30 is drawn at 6 with 300.
    pDlg->GetSpin()->SetValue(1807);
    pDlg->OnChildMessage(msg);
    EXPECT_EQ(pDlg->GetAnyoRepresentado(), 1807u);
    // Turns 25 to 30 are January to June of 1807; the year starts where December 1806 (turn 24) ended.
    EXPECT_EQ(Xs(oro), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Ys(oro), (std::vector<int32_t>{240, 250, 260, 270, 280, 290, 300}));
    // The receiver must have got exactly the two messages handed to the dialog above, one for
    // each, though SetValue ran three times.
    size_t uCambios = 0;
    for (const sUIMsg& m : m_pReceptor->m_Msgs)
        uCambios += m.uMsg == MSG_GAME_SPIN_VALUE_CHANGED ? 1 : 0;
    EXPECT_EQ(uCambios, 2u) << "passed on";
}

// The spin is optional, unlike the axis of the global graphs. Thirteen points mean a complete
// year, where the current year 1807 would give seven, x from 0 to 6.
TEST_F(EconomiaNoticiasTest, AnnualChartsWithoutTheirSpinShowTheFirstYear)
{
    bool bStarted = false;
    auto* pDlg = Crear<CUIC_DlgNoticiasEconomiaAnual>(CUIC_DlgNoticiasEconomiaAnual::kFactoryKey, "ECO2",
                                                       Fondo() + ".CONTROLES [" + Graficas() + " ]", bStarted);
    ASSERT_NE(pDlg, nullptr);
    ASSERT_TRUE(bStarted);
    Balances(30);
    pDlg->SetActive(true);
    pDlg->Refresh();
    EXPECT_EQ(Xs(*pDlg->GetGraficas().Get(1)).size(), 13u);
}

TEST_F(EconomiaNoticiasTest, EconomyTablesShowTheReportWithSignsAndSkipProvincesThatAreGone)
{
    std::string tablas;
    // Each table gets five columns: a wide one for the name and four for the amounts, which the
    // dialog fills in the order money, raw materials, population, food.
    for (const char* pszId : {"TBPP", "TBTP", "TBOI", "TBGS", "TBTS"})
        tablas += std::string(" [ .TIPO \"UIC_TABLA\" .ID '") + pszId +
                  "' .PARAMS [ .X 0 .Y 0 .ROW_HEIGHT 10 .HEIGHT 20 .CELDAS [ [ .SX 100 .FONT \"Fonts/Default.fnt\" ] "
                  "[ .SX 40 .FONT \"Fonts/Default.fnt\" ] [ .SX 40 .FONT \"Fonts/Default.fnt\" ] [ .SX 40 .FONT "
                  "\"Fonts/Default.fnt\" ] [ .SX 40 .FONT \"Fonts/Default.fnt\" ] ] ] ]";
    bool bStarted = false;
    auto* pDlg = Crear<CUIC_DlgEconomia>(CUIC_DlgEconomia::kFactoryKey, "V_EC",
                                         Fondo() + ".CONTROLES [" + tablas + " ]", bStarted);
    ASSERT_NE(pDlg, nullptr);
    ASSERT_TRUE(bStarted);
    TInfoReporteEconomico& reporte = m_pEstado->GetJugador(m_Ids[0])->infoReporteEconomico;
    // The lines use IDs of provinces that exist on the fake map, with money 0, 10, 20 and 30 in
    // that order, so a row can be recognised by its amount.
    auto provincia = m_Mapa.m_Provincias.begin();
    for (int32_t i = 0; i < 4; ++i, ++provincia)
    {
        TInfoReporteEconomico::TInfoProduccionProvincias::TInfoProvincia linea;
        linea.uIDProvincia = provincia->first;
        linea.produccion.iDinero = 10 * i;
        reporte.produccion.provincias.push_back(linea);
    }
    // Removed after the report was written, so the report still names a province the map no longer
    // has. Its line, the one with 0, is dropped, and the first row shown is the one with 10.
    m_Mapa.m_Provincias.erase(reporte.produccion.provincias.front().uIDProvincia);
    reporte.produccion.produccionTurno.iDinero = 60;
    // Four different amounts, one of them in hundreds and two negative, so that swapped columns or
    // a lost sign show up. They are assigned in another order than the columns: food stands last
    // in the table, after population.
    reporte.totales.netoTurno.iDinero = -250;
    reporte.totales.netoTurno.iMatPrimas = 3;
    reporte.totales.netoTurno.iComida = -4;
    reporte.totales.netoTurno.iPoblacion = 5;
    reporte.gastos.quests.iComida = -7;

    pDlg->Fill(m_Ids[0]);
    const CUIC_Tabla& pp = *pDlg->GetTabla(CUIC_DlgEconomia::TABLA_PRODUCCION_PROVINCIAS);
    ASSERT_EQ(pp.GetRows().size(), 3u) << "the province that is gone has no line";
    EXPECT_EQ(pp.GetRows()[0].listaCeldas[1]->GetInfo().hText, StrHandle(std::u16string_view(u"10")));
    EXPECT_EQ(pDlg->GetTabla(CUIC_DlgEconomia::TABLA_TOTAL_PROVINCIAS)->GetRows()[0].listaCeldas[1]->GetInfo().hText,
              StrHandle(std::u16string_view(u"60")));
    EXPECT_EQ(pDlg->GetTabla(CUIC_DlgEconomia::TABLA_OTROS_INGRESOS)->GetRows().size(), 8u);
    const CUIC_Tabla& gastos = *pDlg->GetTabla(CUIC_DlgEconomia::TABLA_GASTOS);
    ASSERT_EQ(gastos.GetRows().size(), 11u);
    // The label compared is the text key itself. Row 8 belongs to the quests, and its food amount
    // is in column 4 because column 0 holds the name.
    EXPECT_EQ(gastos.GetRows()[8].listaCeldas[0]->GetInfo().hText,
              StrHandle(std::u16string_view(u"LTEXT_UI_ECONOMIA_QUESTS")));
    EXPECT_EQ(gastos.GetRows()[8].listaCeldas[4]->GetInfo().hText, StrHandle(std::u16string_view(u"-7")));
    const CUIC_Tabla& totales = *pDlg->GetTabla(CUIC_DlgEconomia::TABLA_TOTALES);
    ASSERT_EQ(totales.GetRows().size(), 6u);
    const std::vector<std::u16string> neto = {u"LTEXT_UI_ECONOMIA_NETO_TURNO", u"-250", u"3", u"5", u"-4"};
    for (size_t c = 0; c < neto.size(); ++c)
        EXPECT_EQ(totales.GetRows()[2].listaCeldas[c]->GetInfo().hText, StrHandle(std::u16string_view(neto[c])))
            << "money, raw materials, population, food";
    EXPECT_EQ(pp.GetFirstRow(), 0u);

    // An ID with no player must empty the tables and not leave the previous player's lines in
    // them. The references taken above stay usable because Fill changes the rows and keeps the
    // table objects.
    pDlg->Fill(4242);
    EXPECT_TRUE(pp.GetRows().empty()) << "no such player";
    EXPECT_TRUE(totales.GetRows().empty());
}

// The window holds three pages and a group of boxes that picks one. At most one page is active at
// a time, and the news page is the one shown when the window is first activated.
TEST_F(EconomiaNoticiasTest, TheNewsWindowShowsThePressedPageAndClosesThroughItsButton)
{
    bool bStarted = false;
    // Closes both the .PARAMS block and the control opened before it, so it can be appended
    // straight after a page's ID.
    const std::string pagina = " .PARAMS [ " + Fondo() + " ] ]";
    auto* pDlg = Crear<CUIC_DlgNoticias>(
        CUIC_DlgNoticias::kFactoryKey, "BONO",
        Fondo() + ".CONTROLES [ [ .TIPO \"UIC_DLGNOTICIASJUEGO\" .ID 'NEWS' .PARAMS [ " + Fondo() +
            " .CONTROLES [ " + Lista("LNEW") + " ] ] ] [ .TIPO \"UIC_DLGNOTICIASECONOMIA\" .ID 'ECON'" + pagina +
            " [ .TIPO \"UIC_DLGNOTICIASDIPLOMACIA\" .ID 'DIPL'" + pagina + Casillas("G_CB", {"CBNW", "CBEC", "CBDI"}) +
            " ]",
        bStarted);
    ASSERT_NE(pDlg, nullptr);
    ASSERT_TRUE(bStarted);
    ASSERT_NE(pDlg->GetPaginaNoticias(), nullptr);
    ASSERT_NE(pDlg->GetPaginaEconomia(), nullptr);
    ASSERT_NE(pDlg->GetPaginaDiplomacia(), nullptr);
    EXPECT_EQ(pDlg->GetControl(FourCC("NEWS")), nullptr) << "the pages are the container's alone";
    pDlg->SetActive(true);
    EXPECT_TRUE(pDlg->GetPaginaNoticias()->IsActive());
    EXPECT_FALSE(pDlg->GetPaginaEconomia()->IsActive());

    sUIMsg msg;
    msg.uMsg = MSG_GAME_CHECKBOX_PUSHED;
    msg.uSender = FourCC("G_CB");
    msg.Param(1) = FourCC("CBEC");
    pDlg->OnChildMessage(msg);
    EXPECT_EQ(pDlg->GetCheckBoxPulsado(), FourCC("CBEC"));
    EXPECT_FALSE(pDlg->GetPaginaNoticias()->IsActive());
    // The page that was left is suspended as well as inactive, so it neither runs nor reacts while
    // another one is shown.
    EXPECT_TRUE(pDlg->GetPaginaNoticias()->IsSuspended());
    EXPECT_TRUE(pDlg->GetPaginaEconomia()->IsActive());
    EXPECT_TRUE(m_pReceptor->m_Msgs.empty()) << "a page change stays inside";
    msg.Param(1) = FourCC("XXXX");
    pDlg->OnChildMessage(msg);
    EXPECT_TRUE(pDlg->GetPaginaEconomia()->IsActive()) << "an unknown box changes no page";

    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    // The release of the OPVO button does not leave the window as it came in. The parent gets a
    // close message whose sender is the window's own ID, so it knows which dialog to close.
    msg.uSender = FourCC("OPVO");
    pDlg->OnChildMessage(msg);
    ASSERT_EQ(m_pReceptor->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_GAME_CLOSE_DIALOGO));
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uSender, FourCC("BONO"));
    // Switching the window off must reach the page being shown, here the economy page chosen
    // above.
    pDlg->SetActive(false);
    EXPECT_FALSE(pDlg->GetPaginaEconomia()->IsActive());
}
} // namespace

namespace
{
// The sample's news and economy interfaces build whole with the campaign screens' controls.
class NoticiasSampleTest : public EconomiaNoticiasTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first and the key table second, and TearDown undoes them in
        // reverse. When the assertion on the table fails, GoogleTest skips the test body but still
        // runs TearDown.
        EconomiaNoticiasTest::SetUp();
        ASSERT_TRUE(KeyBindingTableInit()); // the windows' close keys
    }
    void TearDown() override
    {
        KeyBindingTableShutdown();
        EconomiaNoticiasTest::TearDown();
    }
};

TEST_F(NoticiasSampleTest, TheSampleNewsAndEconomyWindowsBuildWhole)
{
    // The order of preparation counts: art sizes, then styles, then the service and its
    // definitions, and the interfaces last, since a window is built from what was loaded before
    // it.
    AddSampleArtSizes(m_Textures, "art.txt", "ui/art/");
    ASSERT_TRUE(LoadUIStyles(StrHandle("ui/estilos.sb"), true));
    CControlInterfaces* pServicio = CreateControlInterfaces(m_pReceptor);
    ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/pantalla_gestion.sb")));
    const struct
    {
        const char* pszInterfaz;
        const char* pszVentana;
    } ventanas[] = {{"UI_MODELO_GESTION_VENTANA_NOTICIAS", "BONO"}, {"UI_MODELO_GESTION_VENTANA_ECONOMIA", "V_EC"}};
    for (const auto& v : ventanas)
    {
        const uint32_t uId = pServicio->CreateInterface(StrHandle(v.pszInterfaz), nullptr, nullptr);
        CUI* pUI = pServicio->FindInterface(uId);
        ASSERT_NE(pUI, nullptr) << v.pszInterfaz;
        ASSERT_NE(pUI->GetControl(FourCC4(v.pszVentana)), nullptr) << v.pszVentana;
    }
    // Creates the news window a second time, as the loop keeps none of its IDs, and looks inside
    // this new instance.
    const uint32_t uNoticias = pServicio->CreateInterface(StrHandle("UI_MODELO_GESTION_VENTANA_NOTICIAS"), nullptr, nullptr);
    auto* pBono = dynamic_cast<CUIC_DlgNoticias*>(pServicio->FindInterface(uNoticias)->GetControl(FourCC("BONO")));
    ASSERT_NE(pBono, nullptr);
    ASSERT_NE(pBono->GetPaginaNoticias(), nullptr);
    ASSERT_NE(pBono->GetPaginaEconomia(), nullptr);
    ASSERT_NE(pBono->GetPaginaEconomia()->GetGlobal(), nullptr) << "the axis, its arrows and the five charts";
    ASSERT_NE(pBono->GetPaginaEconomia()->GetAnual(), nullptr);
    ASSERT_NE(pBono->GetPaginaDiplomacia(), nullptr);
    EXPECT_EQ(pBono->GetPaginaDiplomacia()->GetJugadores().size(), 5u) << "a cell with its flag for every power";
    EXPECT_NE(pBono->GetPaginaEconomia()->GetAnual()->GetSpin(), nullptr);
}
} // namespace

namespace
{
// A definition with just a background is valid for both containers. Activating, resuming, sending
// a box message and deactivating must each cope with page pointers that are null.
TEST_F(EconomiaNoticiasTest, WindowsWithoutTheirPagesStartAndDoNothing)
{
    bool bStarted = false;
    auto* pNoticias = Crear<CUIC_DlgNoticias>(CUIC_DlgNoticias::kFactoryKey, "BONO", Fondo(), bStarted);
    ASSERT_NE(pNoticias, nullptr);
    EXPECT_TRUE(bStarted);
    auto* pEconomia = Crear<CUIC_DlgNoticiasEconomia>(CUIC_DlgNoticiasEconomia::kFactoryKey, "ECON", Fondo(), bStarted);
    ASSERT_NE(pEconomia, nullptr);
    EXPECT_TRUE(bStarted);
    sUIMsg msg;
    msg.uMsg = MSG_GAME_CHECKBOX_PUSHED;
    msg.uSender = FourCC("GCBE");
    msg.Param(1) = FourCC("CBEG");
    // The casts give the list one element type, so both dialogs go through the same calls in the
    // same order.
    for (CUIC_Dialogo* pDlg : {static_cast<CUIC_Dialogo*>(pNoticias), static_cast<CUIC_Dialogo*>(pEconomia)})
    {
        pDlg->SetActive(true);
        pDlg->Resume();
        pDlg->OnChildMessage(msg);
        pDlg->SetActive(false);
    }
    // The pressed box is remembered even though there is no page to show for it.
    EXPECT_EQ(pEconomia->GetCheckBoxPulsado(), FourCC("CBEG"));
    EXPECT_EQ(pNoticias->GetPaginaNoticias(), nullptr);
    EXPECT_EQ(pEconomia->GetGlobal(), nullptr);
}
} // namespace
