// The conflict dialogs and the automatic battle's statistics: what each shows of the conflict or battle
// record built here, what they send their receiver, and that every activation or fill starts afresh.
#include "../ui/PointerFixture.h"
#include "ConflictoFakes.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/cells/InfoBarcoVisorMatrizObj.h"
#include "campaign_screens/cells/InfoEjercitoVisorMatrizObj.h"
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"
#include "campaign_screens/conflicts/UIC_DlgResolucionConflictos.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <map>
#include <string>

#include "platform/Safeguards.h"

namespace
{

// Ids reach the helpers as plain pointers, so the four characters are copied into a terminated
// array of the same size as a literal like "BTDC", the form passed to FourCC elsewhere. All four
// are read without a length check: the text must hold at least four characters.
uint32_t Codigo(const char* psz)
{
    char codigo[5] = {psz[0], psz[1], psz[2], psz[3], '\0'};
    return FourCC(codigo);
}

// Writes a one-column matrix block at the given position. Only the place and the number of rows
// vary; the cell size matches the 100 by 40 of celda.png registered in SetUp.
std::string Rejilla(int iX, int iY, int iFilas)
{
    return "[ .MATRIZ [ .FILAS " + std::to_string(iFilas) + " .COLUMNAS 1 ] .DRAW_PARAMS [ .X " +
           std::to_string(iX) + " .Y " + std::to_string(iY) +
           " .OBJ_WIDTH 100 .OBJ_HEIGHT 40 .CELL_YSPACE 4 ] ]";
}

// One cell definition serves both the commanders' and the garrison's cells. The troop icons form a
// nested matrix of one row that starts at y 20.
const std::string kCelda = "[ .FONDO [ .FILE \"celda.png\" .SX 100 .SY 40 ] .TEXTO_NOMBRE [ .SX 100 .SY 20 ] "
                           ".TEXTO_PROVINCIA [ .SX 100 .SY 20 ] .MATRIZ_TROPAS [ .MATRIZ_ICONOS " +
                           Rejilla(0, 20, 1) + " ] ]";
// Has no enclosing brackets, because it is spliced both into the .PARAMS of a control in Boton()
// and straight into the entries of the .BOTONES list in Dialogo().
const std::string kBoton =
    ".FONDO [ .SX 60 .SY 20 .SOLTADO [ .FILE \"btn.png\" ] .PULSADO [ .FILE \"btn.png\" ] ]";

std::string Texto(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_TEXT\" .ID '") + pszId + "' .PARAMS [ .TEXT \"-\" .X 10 .Y 10 ] ] ";
}
std::string Envuelto(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_WRAPTEXT\" .ID '") + pszId +
           "' .PARAMS [ .MSG \"-\" .X 10 .Y 10 .SX 80 .SY 20 ] ] ";
}
std::string Boton(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId + "' .PARAMS [ .TEXT \"-\" " + kBoton +
           " ] ] ";
}

// Fixture for the conflict dialogs. The fakes hold the game records, the receiver carries them as
// services, and a test changes the scenario record and then activates a dialog to make it read
// that record.
class DlgConflictoTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_Textures.m_Sizes["pic.png"] = {600, 400};
        m_Textures.m_Sizes["celda.png"] = {100, 40};
        m_Textures.m_Sizes["flags.png"] = {64, 40};
        m_Textures.m_Sizes["btn.png"] = {60, 40};
        // The two flags differ in width, 32 against 30, so a test can tell from the width of a
        // flag control which style was used. There is deliberately no entry for Austria.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "JUG_FRANCIA" .PARAMS [ .FILE "flags.png" .SX 32 .SY 20 ] ]
            [ .KEY "JUG_DEFAULT" .PARAMS [ .FILE "flags.png" .SX 30 .SY 18 .V 20 ] ])"),
                                   UI_STYLE_BITMAP));
        // The receiver has to exist before the services are attached to it, and both steps come
        // before any dialog, since Dialogo() hands this same receiver to the factory.
        m_pReceptor = new CReceptorConflicto(nullptr);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pReceptor, &m_Estado);
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pReceptor, &m_Militar);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
        m_pTree->AddServiceTo<svcGestorJugadores>(m_pReceptor, &m_Jugadores);
        CFakeEstadoJuego& e = m_Estado.m_Base;
        // The 10 and 11 given to the players are the keys under which m_ClavesDef holds their
        // definition names, which in turn name the flag styles.
        e.m_Jugadores[kFrancia] = MakeJugador(kFrancia, StrHandle(), 10, 1);
        e.m_Jugadores[kAustria] = MakeJugador(kAustria, StrHandle(), 11, 2);
        e.m_ClavesDef[10] = "JUG_FRANCIA";
        e.m_ClavesDef[11] = "JUG_AUSTRIA"; // no style of its own
        e.m_uJugadorLocalHumano = kFrancia;
        // Armies 40 (two battalions) and 41 (one) attack with 42 (one) as reinforcement; 50 defends.
        Batallon(100, 300);
        Batallon(101, 200);
        Batallon(102, 150);
        Batallon(103, 25);
        Batallon(110, 400);
        Ejercito(40, {100, 101});
        Ejercito(41, {102});
        Ejercito(42, {103});
        Ejercito(50, {110});
        // Battalions 200 to 213, ten soldiers each, belong to no army. They add nothing to a total
        // until a test puts them in the garrison set.
        for (uint32_t i = 0; i < 14; ++i)
            Batallon(200 + i, 10);
    }
    // The style table is filled through free functions and is not a member of the fixture, so it
    // is emptied here to keep one test's flags from reaching the next.
    void TearDown() override
    {
        PointerFixture::TearDown();
        ClearUIStyles();
    }
    void Batallon(uint32_t uID, uint32_t uValor)
    {
        SBatallon& b = m_Estado.m_Base.m_Batallones[uID];
        b.uIDBatallon = uID;
        b.hNombre = StrHandle(("Bat" + std::to_string(uID)).c_str());
        b.Atributos.m_uValTropa = uValor;
    }
    // An army is split over two fakes under one id: its battalions go into the game state and its
    // name into the military manager. Both halves are needed, the first for the soldier totals and
    // the second for the names in the cells.
    void Ejercito(uint32_t uID, std::initializer_list<uint32_t> batallones)
    {
        SEjercito& e = m_Estado.m_Base.m_Ejercitos[uID];
        e.setBatallones = CIdSet(batallones);
        m_Militar.m_Ejercitos[uID].m_hNombre = StrHandle(("Army" + std::to_string(uID)).c_str());
    }
    /// France attacks Austria on land with 40 and 41 (and 42 as reinforcement) against army 50.
    TInfoConflicto Conflicto()
    {
        TInfoConflicto c(TInfoConflicto::kTierra, 1, kFrancia, kAustria);
        c.setAgrupAtacantes = {40, 41, 99}; // 99 names no army
        c.setRefuerzosAtacantes = {42};
        c.setAgrupDefensoras = {50};
        // The two difficulties differ so that the text shown reveals whose was read: the
        // attacker's 2 gives the "DIFICIL" text that the land test expects while France is the
        // local human.
        c.dificultadJugAtacante = 2;
        c.dificultadJugDefensor = 0;
        return c;
    }
    // Assigns the whole record to the scenario. Changing the local record afterwards has no effect
    // on the scenario, so a test calls this again before the next activation.
    void Escenario(const TInfoConflicto& c) { m_Estado.m_Base.m_Escenario.infoEscenarioBatalla = c; }

    // Creates a dialog through its factory key, starts it from a definition built here and returns
    // it not yet activated, so the caller can still set the scenario. Returns null if the factory
    // yields no object of type T or if Start() fails; callers assert on that before using it.
    template <class T> T* Dialogo(const char* pszId, bool bNaval)
    {
        auto* p = dynamic_cast<T*>(CObjectFactory::Create(T::kFactoryKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        // The id must be the dialog's own, because the close message that reaches the receiver is
        // checked for it as sender.
        p->m_uFliID = Codigo(pszId);
        p->SetReceiverControl(m_pReceptor);
        std::string def = ".FONDO [ .FILE \"pic.png\" .X 100 .Y 50 .SX 600 .SY 400 ] "
                          ".ATTACKER_FLAG [ .X 10 .Y 20 ] .DEFENDER_FLAG [ .X 500 .Y 20 ] "
                          ".MATRIZ_ICONOS_MANDOS " +
                          Rejilla(10, 80, 3) + " .MATRIZ_ICONOS_DEFENSORES " + Rejilla(300, 80, 4);
        // The naval dialog gets one ship cell definition with a hull bar 100 wide. The land dialog
        // instead gets a third matrix, for reinforcements, and separate cells for commanders and
        // garrison.
        if (bNaval)
            def += " .ICONOS_BARCOS [ .TAM_TOTAL [ .W 90 .H 30 ] .BARRA_CASCO [ .FILE \"celda.png\" .SX 100 "
                   ".SY 4 ] ]";
        else
            def += " .MATRIZ_ICONOS_REFUERZOS " + Rejilla(10, 300, 2) + " .ICONOS_MANDOS " + kCelda +
                   " .ICONOS_ACUARTELADAS " + kCelda;
        def += " .CONTROLES [ " + Texto("UATX") + Texto("UDTX") + Texto("EQTX") + Boton("BTDC") +
               Boton("BTOB") + " ]";
        // Order matters here: the accepting button comes first and the cancelling one second, and
        // the retreat test relies on closing as the second.
        def += " .BOTONES [ .LIST [ [ .TIPO \"UIC_BOTONTEXTO\" .ACEPTAR TRUE " + kBoton +
               " ] [ .TIPO \"UIC_BOTONTEXTO\" .CANCELAR TRUE " + kBoton + " ] ] ]";
        if (!p->Start(ParseSbText(def)))
            return nullptr;
        return p;
    }
    // A missing control, or one that is not a plain text, yields "(none)", so the comparison fails
    // with a readable value where a null pointer would have crashed the test.
    static std::string TextoDe(CUIC_Dialogo* p, const char* pszId)
    {
        const auto* pTexto = dynamic_cast<const CUIC_Text*>(p->GetControl(Codigo(pszId)));
        return pTexto != nullptr ? pTexto->GetTextInfo().hText.Text() : "(none)";
    }
    // Collects the tooltips of the army cells in order of object id, starting from 1, and passes
    // over ids that give no such cell. It finishes once it has as many names as the matrix counts.
    // A null matrix gives an empty list, and a cell with an empty tooltip still contributes an
    // empty string.
    static std::vector<std::string> Nombres(const CUIC_VisorMatrizCtrls* pMatriz)
    {
        std::vector<std::string> out;
        for (uint32_t i = 1; pMatriz != nullptr && out.size() < pMatriz->GetCount(); ++i)
            if (auto* pCelda = dynamic_cast<CInfoEjercitoVisorMatrizObj*>(pMatriz->FindObj(i)))
                out.push_back(pCelda->GetToolTip()->Text());
        return out;
    }

    // The services registered in SetUp are the addresses of these members. Googletest runs
    // TearDown before it destroys the fixture's members, so they stay valid through the base
    // class's cleanup.
    CEstadoConflicto m_Estado;
    CMilitarConflicto m_Militar;
    CMapaConflicto m_Mapa;
    CJugadoresConflicto m_Jugadores;
    CReceptorConflicto* m_pReceptor = nullptr;
};

// Activates one dialog three times with different scenarios. Every figure therefore also checks
// that nothing of the previous activation is left over.
TEST_F(DlgConflictoTest, TheLandDialogSumsSoldiersWithReinforcementsAndShowsEachSidesArmies)
{
    Escenario(Conflicto());
    auto* pDlg = Dialogo<CUIC_DlgResolucionConflictos>("DG_1", false);
    ASSERT_NE(pDlg, nullptr);
    pDlg->SetActive(true);
    EXPECT_EQ(TextoDe(pDlg, "UATX"), "675") << "300 + 200 + 150, and the reinforcement's 25";
    EXPECT_EQ(TextoDe(pDlg, "UDTX"), "400");
    EXPECT_EQ(TextoDe(pDlg, "EQTX"), "LTEXT_UI_GESTIONMAPA_DLG_CONFLICTO_DIFICIL")
        << "the attacker's, France's";
    // Army 99 is in the attackers' set but has no record, so it gives neither a cell nor soldiers.
    // The reinforcement counts in the attackers' total but is listed in a matrix of its own.
    EXPECT_EQ(Nombres(pDlg->GetMatrizAtacantes()), (std::vector<std::string>{"Army40", "Army41"}));
    EXPECT_EQ(Nombres(pDlg->GetMatrizRefuerzos()), (std::vector<std::string>{"Army42"}));
    EXPECT_EQ(Nombres(pDlg->GetMatrizDefensores()), (std::vector<std::string>{"Army50"}));
    ASSERT_NE(pDlg->GetBanderaAtacante(), nullptr);
    ASSERT_NE(pDlg->GetBanderaDefensor(), nullptr);
    EXPECT_EQ(pDlg->GetBanderaAtacante()->GetWidth(), 32) << "France's own flag";
    EXPECT_EQ(pDlg->GetBanderaDefensor()->GetWidth(), 30) << "no style for Austria: the default flag";
    EXPECT_FALSE(pDlg->GetControl(FourCC("BTDC"))->IsSuspended());

    // Each activation starts from the scenario as it is then: Austria now plays, with a garrison of 14.
    pDlg->SetActive(false);
    // Deactivation already drops the flags and cells; they do not wait for the next activation to
    // be replaced.
    EXPECT_EQ(pDlg->GetBanderaAtacante(), nullptr);
    EXPECT_TRUE(pDlg->GetCeldas().empty());
    TInfoConflicto c = Conflicto();
    for (uint32_t i = 0; i < 14; ++i)
        c.setEfectivosAcuartelados.Insert(200 + i);
    c.setEfectivosAcuartelados.Insert(999); // no such battalion
    c.bRetiradaDefensorPosible = false;
    c.dificultadJugDefensor = 7;
    Escenario(c);
    // The local human and the scenario must both be in place before SetActive(true), which is when
    // the dialog reads them. With Austria as the human, the difficulty and the right to retreat
    // are the defender's.
    m_Estado.m_Base.m_uJugadorLocalHumano = kAustria;
    pDlg->SetActive(true);
    EXPECT_EQ(TextoDe(pDlg, "UDTX"), "540") << "the army's 400 and fourteen garrisoned 10s";
    EXPECT_EQ(TextoDe(pDlg, "EQTX"), "LTEXT_UI_GESTIONMAPA_DLG_CONFLICTO_DIFICIL") << "7 leaves the text";
    EXPECT_EQ(Nombres(pDlg->GetMatrizDefensores()), (std::vector<std::string>{"PROV_BOHEMIA", "", ""}))
        << "the garrison in cells of six, six and two, not the defending army; only the first named";
    EXPECT_TRUE(pDlg->GetControl(FourCC("BTDC"))->IsSuspended()) << "the defender may not retreat";
    // Two attacking armies, one reinforcement and three garrison cells make six. Cells kept from
    // the first activation would raise the count.
    EXPECT_EQ(pDlg->GetCeldas().size(), 6u);

    // Exactly six garrisoned battalions make exactly one cell.
    pDlg->SetActive(false);
    // The boundary of the grouping by six: a division that always added one more cell would show
    // an empty second one here.
    c.setEfectivosAcuartelados = {200, 201, 202, 203, 204, 205};
    Escenario(c);
    pDlg->SetActive(true);
    EXPECT_EQ(Nombres(pDlg->GetMatrizDefensores()), (std::vector<std::string>{"PROV_BOHEMIA"}));
}

// Runs once for each side as the local human. The attacker's retreat stores 3 and the defender's
// 4, and both close the dialog with the same parameter.
TEST_F(DlgConflictoTest, RetreatStoresTheSidesResultAndClosesAsTheSecondButton)
{
    for (const auto& [uHumano, uResultado] : {std::pair{kFrancia, 3u}, std::pair{kAustria, 4u}})
    {
        Escenario(Conflicto());
        m_Estado.m_Base.m_uJugadorLocalHumano = uHumano;
        // Cleared in each pass so that the value checked below can only come from this pass's
        // retreat.
        m_Estado.m_Base.m_Escenario.resultadoBatalla = 0;
        auto* pDlg = Dialogo<CUIC_DlgResolucionConflictos>("DG_1", false);
        ASSERT_NE(pDlg, nullptr);
        pDlg->SetActive(true);
        // Messages sent during activation are discarded, so those examined below come from the
        // button alone.
        m_pReceptor->m_Mensajes.clear();
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = FourCC("BTDC");
        pDlg->OnChildMessage(msg);
        EXPECT_EQ(m_Estado.m_Base.m_Escenario.resultadoBatalla, uResultado);
        // Asserted rather than expected, because back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(m_pReceptor->m_Mensajes.empty());
        EXPECT_EQ(m_pReceptor->m_Mensajes.back().uMsg, static_cast<uint32_t>(MSG_GAME_CLOSE_DIALOGO));
        EXPECT_EQ(m_pReceptor->m_Mensajes.back().uSender, FourCC("DG_1"));
        EXPECT_EQ(m_pReceptor->m_Mensajes.back().uParam, 129u);

        // The objectives box closing is not the dialog closing.
        m_pReceptor->m_Mensajes.clear();
        msg.uMsg = MSG_GAME_CLOSE_DIALOGO;
        msg.uSender = FourCC("DLOB");
        pDlg->OnChildMessage(msg);
        EXPECT_TRUE(m_pReceptor->m_Mensajes.empty());
        // The next pass creates another dialog with the same id on the same receiver, so this one
        // is ended first.
        pDlg->Kill();
    }
}

// The totals of the naval dialog are numbers of fleets, not of ships or men, while the matrices
// hold one cell for each fleet that has a record.
TEST_F(DlgConflictoTest, TheNavalDialogCountsFleetsAndShowsTheirLeadingShips)
{
    TBarco& barco = m_Estado.m_Base.m_Ships[70];
    barco.hNombre = StrHandle("Invincible");
    // Half of the hull on a bar defined 100 wide gives the width of 50 expected at the end.
    barco.fCasco = 0.5f;
    // Both fleets contain just ship 70, so whichever cell is looked at must carry its name.
    m_Estado.m_Flotas[60].setBarcos = {70};
    m_Estado.m_Flotas[61].setBarcos = {70};
    TInfoConflicto c(TInfoConflicto::kMar, 1, kFrancia, kAustria);
    c.setAgrupAtacantes = {60, 61, 62}; // 62 has no record: counted, but no cell
    c.setAgrupDefensoras = {61};
    Escenario(c);
    auto* pDlg = Dialogo<CUIC_DlgResolucionConflictosBarcos>("DG_2", true);
    ASSERT_NE(pDlg, nullptr);
    pDlg->SetActive(true);
    EXPECT_EQ(TextoDe(pDlg, "UATX"), "3");
    EXPECT_EQ(TextoDe(pDlg, "UDTX"), "1");
    // Three attacking fleets are counted but only 60 and 61 have records, hence two cells. Fleet
    // 61 stands on both sides, and each side counts it separately.
    EXPECT_EQ(pDlg->GetMatrizAtacantes()->GetCount(), 2u);
    EXPECT_EQ(pDlg->GetMatrizDefensores()->GetCount(), 1u);
    auto* pCelda = dynamic_cast<CInfoBarcoVisorMatrizObj*>(pDlg->GetMatrizAtacantes()->FindObj(1));
    ASSERT_NE(pCelda, nullptr);
    EXPECT_STREQ(pCelda->GetToolTip()->Text(), "Invincible");
    ASSERT_NE(pCelda->GetBarraCasco(), nullptr);
    EXPECT_EQ(pCelda->GetBarraCasco()->GetWidth(), 50) << "half the hull left";
}

/// The statistics dialog with its summary texts, flags, prisoners' notice and buttons.
class DlgEstadisticasTest : public DlgConflictoTest
{
protected:
    // Unlike Dialogo(), this returns the dialog already activated, so a test only has to call
    // Fill(). Null means that creation or Start() failed.
    CUIC_DlgEstadisticasBatallaAtuomatica* Estadisticas()
    {
        auto* p = dynamic_cast<CUIC_DlgEstadisticasBatallaAtuomatica*>(
            CObjectFactory::Create(CUIC_DlgEstadisticasBatallaAtuomatica::kFactoryKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        p->m_uFliID = FourCC("DEBT");
        p->SetReceiverControl(m_pReceptor);
        // Rows of one side are 20 apart and the second column's rows start 100 lower. The icons
        // and texts of a row share the same y of 200, so any control of a row can stand for the
        // row's position.
        std::string def =
            ".FONDO [ .FILE \"pic.png\" .X 100 .Y 50 .SX 600 .SY 400 ] .INC_Y_ROW 20 .INC_Y_PLAYER 100 "
            ".ICONO_GENERAL [ .FILE \"celda.png\" .X 5 .Y 200 .SX 10 .SY 10 ] "
            ".ICONO_EXPERIENCIA [ .FILE \"celda.png\" .X 300 .Y 200 .SX 10 .SY 10 ] "
            ".ICONO_REPARAR [ .FILE \"celda.png\" .X 250 .Y 200 .SX 10 .SY 10 ] "
            ".ICONO_PERDIDO [ .FILE \"celda.png\" .X 250 .Y 200 .SX 10 .SY 10 ] "
            ".NOMBRE [ .X 20 .Y 200 .SX 100 .SY 20 ] .DANOS [ .X 130 .Y 200 .SX 50 .SY 20 ] "
            ".CASUALITIES [ .X 130 .Y 200 .SX 50 .SY 20 ] .CONTROLES [ ";
        for (const char* pszId :
             {"WRES", "WCA1", "WCA2", "WEC1", "WEC2", "WTO1", "WTO2", "WBC1", "WBC2", "WAC1", "WAC2"})
            def += Envuelto(pszId);
        // Both flag bitmaps start 8 wide. A width of 32 or 30 after Fill() thus proves that the
        // picture was exchanged for a flag.
        def += "[ .TIPO \"UIC_BITMAP\" .ID 'IMG0' .PARAMS [ .FILE \"celda.png\" .X 40 .Y 30 .SX 8 .SY 8 ] ] ";
        def +=
            "[ .TIPO \"UIC_BITMAP\" .ID 'IMG1' .PARAMS [ .FILE \"celda.png\" .X 400 .Y 30 .SX 8 .SY 8 ] ] ";
        def += Texto("PRIS") + Boton("BTOK") + Boton("BTAJ") + Boton("BTDE") + " ]";
        if (!p->Start(ParseSbText(def)))
            return nullptr;
        p->SetActive(true);
        return p;
    }
    static std::string Envoltura(CUIC_Dialogo* p, const char* pszId)
    {
        const auto* pTexto = dynamic_cast<const CUIC_WrapText*>(p->GetControl(Codigo(pszId)));
        return pTexto != nullptr ? pTexto->GetRawText().Text() : "(none)";
    }
    // A control counts as visible only if it exists, is active and is not suspended, since a
    // dialog may hide a button by either state.
    static bool Visible(CUIC_Dialogo* p, const char* pszId)
    {
        const CUIC* pControl = p->GetControl(Codigo(pszId));
        return pControl != nullptr && pControl->IsActive() && !pControl->IsSuspended();
    }
    // The level before the battle is not a parameter and keeps the record's default; only the
    // final level is set.
    static TInfoMandosHistBatalla Mando(const char* pszNombre, int32_t tipo, uint32_t uIni, uint32_t uFin,
                                        uint32_t uExpIni, uint32_t uExpFin, int32_t nivelFin)
    {
        TInfoMandosHistBatalla m;
        m.hName = StrHandle(pszNombre);
        m.tipoMando = tipo;
        m.uNumUnidadesInicial = uIni;
        m.uNumUnidadesFinal = uFin;
        m.uExperienciaInicial = uExpIni;
        m.uExperienciaFinal = uExpFin;
        m.nivelFinal = nivelFin;
        return m;
    }
};

// Column one belongs to the human player, not to the attacker. With Austria defending, the
// defender's figures must land in the controls ending in 1 and the French ones in those ending in
// 2.
TEST_F(DlgEstadisticasTest, AHumanDefenderWhoHoldsSeesVictoryInColumnOneAndNothingBelowZero)
{
    m_Jugadores.m_uHumano = kAustria;
    THistBatalla h;
    h.resultado = 2;
    h.tipoUbic = 0;
    h.uIDProv = 1;
    h.uIDJugAtacante = kFrancia;
    h.uIDJugDefensor = kAustria;
    h.uIDJugGanador = kAustria;
    // The French commander was reinforced during the battle: no casualties, not four thousand million.
    h.datosMandosAtacante = {Mando("Ney", 0x100000, 100, 120, 10, 5, 0)};
    h.datosMandosDefensor = {Mando("Karl", 0x100000, 300, 250, 5, 9, 1), Mando("Otto", 0x4, 50, 10, 0, 0, 0)};
    // The garrison counts with the commanders. Austria's losses are 50 for Karl, 40 for Otto and
    // 10 here, 100 in all, and its initial strength is 300 + 50 + 40 = 390.
    h.datosBatallonesAcuartelados.uNumUnidadesIniciales = 40;
    h.datosBatallonesAcuartelados.uNumUnidadesFinales = 30;
    h.capturasJugDefensor.uNumUnidades = 7;
    h.capturasJugDefensor.setEfecCapturados = {1, 2};
    h.capturasJugDefensor.uNumArtillerias = 1;
    h.capturasJugDefensor.uNumPrisioneros = 7;
    auto* pDlg = Estadisticas();
    ASSERT_NE(pDlg, nullptr);
    // Takes out whatever was played while the dialog was created and activated, so the next check
    // sees only the sound of Fill().
    m_Sound.Take();
    pDlg->Fill(h);
    EXPECT_EQ(m_Sound.Take(), (std::vector<std::string>{"play S_FXUI_VICTORIA"}));
    EXPECT_EQ(Envoltura(pDlg, "WRES"), "LTEXT_UI_VICTORIA_EN PROV_BOHEMIA");
    const std::pair<const char*, const char*> numeros[] = {
        {"WCA1", "100"}, {"WCA2", "0"}, {"WTO1", "390"}, {"WTO2", "100"}, {"WEC1", "7"},
        {"WEC2", "0"},   {"WBC1", "2"}, {"WBC2", "0"},   {"WAC1", "1"},   {"WAC2", "0"}};
    for (const auto& [pszId, pszValor] : numeros)
        EXPECT_EQ(Envoltura(pDlg, pszId), pszValor) << pszId;
    EXPECT_EQ(pDlg->GetControl(FourCC("IMG1"))->GetWidth(), 32) << "France's flag in column 2";
    EXPECT_EQ(pDlg->GetControl(FourCC("IMG0"))->GetWidth(), 30) << "Austria has no style: the default one";
    // The human side holds prisoners, so the two buttons BTAJ and BTDE replace the plain OK
    // button.
    EXPECT_TRUE(Visible(pDlg, "BTAJ"));
    EXPECT_TRUE(Visible(pDlg, "BTDE"));
    EXPECT_FALSE(Visible(pDlg, "BTOK"));
    EXPECT_TRUE(pDlg->GetControl(FourCC("PRIS"))->IsActive());

    // Rows: Ney (rank, name, casualties), Karl (rank, name, casualties, level), Otto (name, casualties).
    EXPECT_EQ(pDlg->GetFilas().size(), 3u + 4u + 2u);
    // Index 3 is Karl's first control, after Ney's three, and index 7 is Otto's first, after
    // Karl's four. A change in the number of controls per row shifts these indices.
    const int32_t iFila0 = pDlg->GetFilas()[3]->GetY();
    EXPECT_EQ(pDlg->GetFilas()[7]->GetY() - iFila0, 20) << "Otto is the defender's second row";
    EXPECT_EQ(pDlg->GetFilas()[0]->GetY() - iFila0, 100) << "the attacker's rows, column 2, lie lower";

    // A second fill replaces the rows; a lost French naval battle with prisoners shows only OK. At sea the
    // figures are ships: those each side lost (sunk or taken) and those it took and kept; a ship's line
    // keeps its condition, shown as the damage it took.
    THistBatalla n;
    n.resultado = 1;
    n.tipoUbic = 1;
    n.uIDJugAtacante = kFrancia;
    n.uIDJugDefensor = kAustria;
    n.uIDJugGanador = kFrancia;
    n.capturasJugAtacante.uNumPrisioneros = 3;
    // The 40 men captured must not appear: at sea the captures column takes the 1 from uNumBarcos.
    n.capturasJugAtacante.uNumUnidades = 40;
    n.capturasJugAtacante.uNumBarcos = 1;
    n.bajasJugAtacante.uNumBarcos = 2;
    n.bajasJugDefensor.uNumBarcos = 3;
    TInfoBarcosHistBatalla sano, tocado, hundido;
    sano.hName = StrHandle("Sano");
    // Despite its name the field holds the condition that is left: 1.0 is shown as 0% damage and
    // 0.9 as 10%. The lost ship shows 100% because of bPerdido, with its condition left unset.
    sano.fPorcentajeDanos = 1.0f;
    tocado.hName = StrHandle("Tocado");
    tocado.fPorcentajeDanos = 0.9f;
    hundido.hName = StrHandle("Hundido");
    hundido.bPerdido = true;
    n.datosBarcosDefensor = {sano, tocado, hundido};
    pDlg->Fill(n);
    EXPECT_EQ(m_Sound.Take(), (std::vector<std::string>{"play S_FXUI_DERROTA"})) << "Austria lost";
    EXPECT_TRUE(Visible(pDlg, "BTOK"));
    EXPECT_FALSE(Visible(pDlg, "BTAJ"));
    // Austria is still column one, so its three lost ships are in WCA1, while France's two lost
    // ships and one captured are in the second column.
    const std::pair<const char*, const char*> barcos[] = {
        {"WCA1", "3"}, {"WCA2", "2"}, {"WEC1", "0"}, {"WEC2", "1"}};
    for (const auto& [pszId, pszValor] : barcos)
        EXPECT_EQ(Envoltura(pDlg, pszId), pszValor) << pszId;
    // The rows mix icons and texts. Only the wrapped texts are gathered, so the expected list does
    // not depend on where the icons stand.
    std::vector<std::string> textos;
    for (CUIC* pFila : pDlg->GetFilas())
        if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(pFila))
            textos.push_back(pTexto->GetRawText().Text());
    EXPECT_EQ(textos, (std::vector<std::string>{"Sano", "0%", "Tocado", "10%", "Hundido", "100%"}));
    EXPECT_EQ(pDlg->GetFilas().size(), 8u) << "a repair icon for the damaged ship, a lost one for the sunk";
    pDlg->SetActive(false);
    EXPECT_TRUE(pDlg->GetFilas().empty());
}

TEST(RestaSinNegativoTest, ASideThatGrewLosesNothing)
{
    // Only the first pair is an ordinary subtraction. In unsigned arithmetic 3 - 10 would wrap to
    // 4294967289, and 0 - UINT32_MAX to 1, a wrong result small enough to look plausible.
    EXPECT_EQ(RestaSinNegativo(10, 3), 7u);
    EXPECT_EQ(RestaSinNegativo(3, 10), 0u);
    EXPECT_EQ(RestaSinNegativo(0, UINT32_MAX), 0u);
}
} // namespace
