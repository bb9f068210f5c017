// The diplomacy window over a table of players, provinces, rules and answers: its start and definition, the
// options by their rules, receivers on the map by kind with blocs and third players, the panels' spins and
// the trade treaty's modes, provinces picked, sending with and without computer players and every answer's
// box, the war confirmation, the return from the troop selector, the comparison panel; and its figures.
#include "../ui/PointerFixture.h"
#include "FuenteDiplomaciaTabla.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/diplomacy/ComparativaDiplomacia.h"
#include "campaign_screens/diplomacy/UIC_VentanaDiplomacia.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Spin.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_Ventana.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/Safeguards.h"

// Named, so that its helpers stay apart from other files built in one unit with it.
namespace pruebas_ventana_diplomacia
{
// Packs the first four characters of the text into the code the controls use as their id. The text
// must hold at least four; further ones are ignored.
uint32_t Id(const char* psz)
{
    const char codigo[5] = {psz[0], psz[1], psz[2], psz[3], '\0'};
    return FourCC(codigo);
}

// Stands in for the screen that hosts the window. It keeps two message kinds as message, sender
// and first parameter, in order of arrival, and drops the others, so a test can compare the whole
// list at once.
class COyenteDiplomacia final : public CUIC
{
public:
    explicit COyenteDiplomacia(CProc* pParent) : CUIC(pParent) {}
    // Accepts an empty definition, because the listener is created directly and has nothing to
    // read.
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override
    {
        if (msg.uMsg == CUIC_VentanaDiplomacia::MSG_UPDATE_PANEL_RIQUEZAS ||
            msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
            m_Msgs.push_back({msg.uMsg, msg.uSender, msg.Param(1)});
    }
    std::vector<std::array<uint32_t, 3>> m_Msgs;
};

// Builds the definition text of one button. The same parameters serve a plain button, a checkbox
// and an option of the proposal list; only the type entry differs, as an option names its type
// under .TIPO_OPCION instead of .TIPO.
std::string Boton(const char* pszId, int32_t iX, bool bFijo = false, const char* pszTipo = "UIC_BOTONTEXTO")
{
    // The type is turned into a string before it is compared, since comparing two char pointers
    // would compare addresses and not the text.
    return std::string("[ .") +
           (std::string(pszTipo) == "OPCION" ? "TIPO_OPCION \"UIC_BOTONTEXTO\""
                                             : "TIPO \"" + std::string(pszTipo) + "\"") +
           " .ID '" + pszId + "' .PARAMS [ .TEXT \"-\" " + (bFijo ? ".COMPORTAMIENTO \"FIJO\" " : "") +
           ".FONDO [ .X " + std::to_string(iX) +
           " .Y 10 .SX 20 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] "
           ".PULSADO [ .FILE \"pic.png\" ] ] ] ]";
}

// The maximum of 10 is deliberately small against the amounts the tests use: a spin that later
// reports 500 or 1000 can only have had its limit set by the window.
std::string Spin(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_SPIN\" .ID '") + pszId +
           "' .PARAMS [ .X 0 .Y 0 .MAX 10 .EDIT [ .X 0 .Y 0 .SX 60 .SY 20 .SIMPLE TRUE ] "
           ".BTN_UP [ .TEXT \"+\" .X 70 .Y 0 ] .BTN_DOWN [ .TEXT \"-\" .X 80 .Y 0 ] ] ]";
}

// A checkbox is a button of fixed behaviour with another type, so it shares the button's text and
// images.
std::string Check(const char* pszId)
{
    return Boton(pszId, 300, true, "UIC_CHECKBOX");
}

std::string Texto(const char* pszTipo, const char* pszId)
{
    return std::string("[ .TIPO \"") + pszTipo + "\" .ID '" + pszId +
           "' .PARAMS [ .X 0 .Y 0 .SX 200 .SY 20 ] ]";
}

std::string Panel(const char* pszId, const std::string& controles)
{
    return std::string("[ .ID '") + pszId + "' .CONTROLES [ " + controles + " ] ]";
}

// Lays out the panels that go with the kinds of proposal. Control ids repeat between panels: SPOR
// is in each of them, CBPT in two and CBUL in two. A control is therefore found only by the pair
// of its panel and its own id, as GetSpin and GetCheck do.
std::string Paneles()
{
    const std::string lbnt = "[ .TIPO \"UIC_TEXT\" .ID 'LBNT' .PARAMS [ .TEXT \" \" .X 0 .Y 0 ] ]";
    return ".ESTILOS [ " + Panel("EORO", Spin("SPOR")) + Panel("EORT", Spin("SPOR") + lbnt) +
           Panel("EOTU", Spin("SPOR") + lbnt + Check("CBUL")) + Panel("ESOU", Spin("SPOR") + Check("CBUL")) +
           Panel("EOBT", Spin("SPOR") + Boton("BTET", 200)) + Panel("EOBE", Spin("SPOR") + Check("CBPT")) +
           Panel("ECOM", Spin("SPOR") + Spin("SPOD") + Spin("SPMP") + Spin("SPMD") + Spin("SPCO") +
                             Spin("SPCD") + Check("CBPT") + Check("CBCT")) +
           " ]";
}

// Defines eight provinces with indices 1 to 8, each ten wide and placed at ten times its index, so
// province 3 starts at 30. The expectations below place 1 and 2 with France, 3 and 4 with Prussia,
// 5 with Austria, 6 with Russia, and 7 and 8 with Saxony.
std::string Mapa()
{
    std::string provincias;
    for (int i = 1; i <= 8; ++i)
    {
        const std::string bmp = "[ .FILE \"pic.png\" .X " + std::to_string(i * 10) + " .Y 0 .SX 10 .SY 10 ]";
        provincias += "[ .PROVINCIA [ .IDX " + std::to_string(i) + " .BMP_SOLTADO " + bmp + " .BMP_PULSADO " +
                      bmp + " .BMP_SELECT " + bmp + " ] ] ";
    }
    return "[ .TIPO \"UIC_MAPAPAISES\" .ID 'MAPP' .PARAMS [ .X 400 .Y 300 .ZONA_SENSIBLE [ .RECT [ 0 0 100 "
           "20 ] ] "
           ".PROVINCIAS [ " +
           provincias + " ] ] ]";
}

// The order counts: the options test joins their states in this order into one string and compares
// it with a literal, so moving or adding an entry changes the expected strings.
const char* const kOpciones[] = {"CBPP", "CBMR", "CBDG", "CBTR", "CBAR", "CBPR",
                                 "CBTC", "CBMT", "CBAL", "CBPE", "CBAM"};

/// The window's definition; one of its required controls left out by its id.
std::string Definicion(const std::string& sin = "", const std::string& extra = "")
{
    std::string opciones;
    for (const char* psz : kOpciones)
        opciones += Boton(psz, 10, true, "OPCION");
    // The options, the send and troop buttons and the dynamic panels all sit inside the focus
    // manager's entry. Leaving out GF_P therefore removes them with it, while leaving out BMHO
    // removes that bitmap alone.
    std::string foco =
        "[ .TIPO \"UIC_GESTOROPCIONES\" .ID 'GCPR' .PARAMS [ .CHECK TRUE .OPCIONES [ " + opciones +
        " ] .TECLAS [ .TECLA_SUBIR \"KEY_UP\" .TECLA_BAJAR \"KEY_DOWN\" .TECLA_CLICK \"KEY_RETURN\" ] ] ]" +
        Check("CBCN") + Boton("BTEN", 100) + Boton("BTBO", 130) +
        "[ .TIPO \"UIC_BITMAP\" .ID 'BMHO' .PARAMS [ .FILE \"pic.png\" .X 0 .Y 200 .SX 8 .SY 8 ] ]"
        "[ .TIPO \"UIC_GESTORTOOLTIPDINAMICO\" .ID 'GPAN' .PARAMS [ .X 0 .Y 0 " +
        Paneles() + " ] ]";
    std::string controles =
        "[ .TIPO \"UIC_GESTORFOCUS\" .ID 'GF_P' .PARAMS [ .CONTROLES [ " + foco + " ] ] ]" +
        "[ .TIPO \"UIC_BITMAP\" .ID 'BFCO' .PARAMS [ .FILE \"pic.png\" .X 600 .Y 0 .SX 100 .SY 100 ] ]" +
        Texto("UIC_WRAPTEXT", "TXCM") + Texto("UIC_WRAPTEXT", "WTOF") +
        "[ .TIPO \"UIC_TEXT\" .ID 'LBID' .PARAMS [ .TEXT \" \" .X 0 .Y 0 ] ]"
        "[ .TIPO \"UIC_TEXT\" .ID 'LBDS' .PARAMS [ .TEXT \" \" .X 0 .Y 0 ] ]"
        "[ .TIPO \"UIC_TEXT\" .ID 'GTTP' .PARAMS [ .TEXT \" \" .X 0 .Y 0 ] ]" +
        Mapa();
    // The id must occur in the text. The search goes back from it to the nearest type entry, so
    // for a container the whole nested content is cut too.
    if (!sin.empty())
    {
        // The control's whole entry goes: from its type's bracket to the one that closes it.
        const size_t uId = controles.find("'" + sin + "'");
        const size_t uInicio = controles.rfind("[ .TIPO", uId);
        int iNivel = 0;
        size_t uFin = uInicio;
        for (; uFin < controles.size(); ++uFin)
        {
            // An opening bracket adds a level and a closing one takes it away. For GTTP the count
            // goes to 1 at its type, to 2 at .PARAMS, and is back to 0 at the entry's last
            // bracket. This holds because no quoted text in the definition contains a bracket.
            iNivel += controles[uFin] == '[' ? 1 : controles[uFin] == ']' ? -1 : 0;
            if (iNivel == 0)
                break;
        }
        // The end index stands on the closing bracket itself, so one more character is taken;
        // otherwise a stray bracket would unbalance the rest of the definition.
        controles.erase(uInicio, uFin - uInicio + 1);
    }
    // The extra entries go after the control list, at the window's own level, which is where the
    // comparison's colours, limits and a fade setting are read.
    return ".FONDO [ .FILE \"pic.png\" .X 0 .Y 0 .SX 800 .SY 600 ] .CONTROLES [ " + controles + " ] " + extra;
}

// Incomplete on purpose. Only the first and last friendship colours are given, the last with its
// red channel alone, just two pile limits stand beside five pile images, and the verdict for 70
// has no text. The tests check what the window makes of each gap.
const std::string kComparativa =
    ".COLOR_AMISTAD_MUY_ALTA [ .R 0 .G 200 .B 0 ] .COLOR_AMISTAD_MUY_BAJA [ .R 200 ] "
    ".POS_BANDERA_LOCAL [ .X 610 .Y 10 ] .POS_BANDERA_DESTINO [ .X 680 .Y 10 ] "
    ".POS_MONEDAS_LOCAL [ .X 610 .Y 60 ] .POS_MONEDAS_DESTINO [ .X 680 .Y 60 ] "
    ".PARAMS_MONTON_MONEDAS_MUY_BAJO [ .FILE \"m0.png\" .SX 8 .SY 8 ] .PARAMS_MONTON_MONEDAS_BAJO [ .FILE "
    "\"m1.png\" .SX 8 .SY 8 ] "
    ".PARAMS_MONTON_MONEDAS_NORMAL [ .FILE \"m2.png\" .SX 8 .SY 8 ] .PARAMS_MONTON_MONEDAS_ALTO [ .FILE "
    "\"m3.png\" .SX 8 .SY 8 ] "
    ".PARAMS_MONTON_MONEDAS_MUY_ALTO [ .FILE \"m4.png\" .SX 8 .SY 8 ] "
    ".LIMITE_SUPERIOR_MONTON_MUY_BAJO 50 .LIMITE_SUPERIOR_MONTON_BAJO 120 "
    ".TEXTOS_COMPARATIVA [ [ .RANGO 40 .TEXTO \"POCO\" ] [ .RANGO 70 ] [ .RANGO 100 .TEXTO \"BIEN\" ] ]";

// Holds what a window needs around it: textures, styles, message boxes, texts, a listener and a
// table of game data. A test changes the table, opens the window, drives it with the helpers below
// and reads the result from the window, the open box, the sounds and the listener.
class VentanaDiplomaciaTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        RegisterCampaignScreenCreators();
        // Each image named by the definitions is given a size, so that controls can be built
        // without real files.
        for (const char* psz : {"pic.png", "m0.png", "m1.png", "m2.png", "m3.png", "m4.png"})
            m_Textures.m_Sizes[psz] = {16, 16};
        // The two flag styles differ by one pixel in width, 30 against 31. That is how the
        // comparison test tells the default flag from Prussia's own.
        ASSERT_TRUE(
            LoadStyleTable(ParseSbText(R"([ .KEY "JUG_DEFAULT" .PARAMS [ .FILE "pic.png" .SX 30 .SY 20 ] ]
            [ .KEY "JUG_PRUSIA" .PARAMS [ .FILE "pic.png" .SX 31 .SY 20 ] ])"),
                           UI_STYLE_BITMAP));
        // The box definition is written to the test's directory before Init, which loads it by
        // name.
        std::ofstream(m_Dir.Path() / "mb.sb")
            << R"(.MB_NORMAL [ .FONDO [ .FILE "pic.png" .SX 400 .SY 200 ] .CAPTION [ .HEIGHT 20 .TITLE [ .TEXT "" ] ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ] )"
               R"(.MB_BUTTONS [ .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ])";
        ASSERT_TRUE(m_Cajas.Init(StrHandle("mb.sb")));
        ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
        // Only texts that are filled in or checked by their wording get an entry. For the others
        // the tests expect the key itself, which shows which text was chosen without tying the
        // test to a translation.
        ASSERT_TRUE(TextTableLoadEntries(
            ParseSbText(
                ".ENTRADAS [ [ .LTEXT_NG_LTEXT_NG_ACEPTAR_OFERTADIPLOMATICA \"%s accepts\" ] "
                "[ .LTEXT_DIPLOMACIA_DECLARACION_GUERRA_CONFIRMACION_TEMPRANA \"War on %s after %d turns?\" "
                "] "
                "[ .LTEXT_NG_GUERRA_DECLARACION_PROPIA \"War on %s\" ] [ .BLOQUE_NORTE \"The North\" ] ]"),
            false));
        // The listener is both the parent of each window and the holder of the message box
        // service, so boxes opened by the window land in m_Cajas, where the helpers look for them.
        m_pOyente = new COyenteDiplomacia(nullptr);
        m_pTree->AddServiceTo<svcCommonMB>(m_pOyente, &m_Cajas);
        auto pFuente = std::make_unique<CFuenteTabla>();
        // The plain pointer is taken before ownership moves on, so that a test can go on changing
        // the table after the window has received it.
        m_pFuente = pFuente.get();
        m_pFuenteDueno = std::move(pFuente);
        // Two hostilities towards France, one high and one low, put the bar at clearly different
        // places: 85 gives position 55 and 10 gives 325.
        m_pFuente->m_Hostilidad = {{{kFrancia, kPrusia}, 85.0f}, {{kFrancia, kAustria}, 10.0f}};
    }
    // The base goes first, so the controls are finished before the style and text tables they were
    // built from are emptied. Those tables are shared, and entries left in them would reach the
    // next test.
    void TearDown() override
    {
        PointerFixture::TearDown();
        ClearUIStyles();
        TextTableShutdown();
    }
    // Creates the window under the listener and starts it from the given definition. The table is
    // handed over for good, so a second call in the same test needs a new one in m_pFuenteDueno.
    // Returns null when the start is refused, and m_pV is then left as it was.
    CUIC_VentanaDiplomacia* Ventana(const std::string& def = Definicion("", kComparativa))
    {
        auto* p = dynamic_cast<CUIC_VentanaDiplomacia*>(
            CObjectFactory::Create(CUIC_VentanaDiplomacia::kFactoryKey, m_pOyente));
        if (p == nullptr)
            return nullptr;
        // The id, the receiver and the table are set before Start. The id is also what the
        // listener records as the sender.
        p->m_uFliID = Id("V_DP");
        p->SetReceiverControl(m_pOyente);
        p->SetFuente(std::move(m_pFuenteDueno));
        if (!p->Start(ParseSbText(def)))
            return nullptr;
        m_pV = p;
        return p;
    }
    /// Started and opened for France.
    CUIC_VentanaDiplomacia* Abierta()
    {
        auto* p = Ventana();
        if (p != nullptr)
        {
            // The proposer comes before the opening, since the options offered depend on who
            // proposes. When a test changes the player of an open window, it calls
            // ReconstruirOpciones itself.
            p->SetJugador(kFrancia);
            p->SetActive(true);
        }
        return p;
    }
    // Hands a message straight to the window's handler, as if the named control had sent it. The
    // control itself is not touched, so a helper that imitates a click must first set the
    // control's state.
    void Enviar(uint32_t uMsg, const char* pszSender, uint32_t uParam1 = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = Id(pszSender);
        msg.Param(1) = uParam1;
        m_pV->OnChildMessage(msg);
    }
    // Picks a kind of proposal as a click would: the option is selected first, then the window is
    // told, with the option's id as the parameter.
    void Propuesta(const char* pszKind)
    {
        m_pV->GetOpciones()->SelectOption(Id(pszKind), false);
        Enviar(MSG_GAME_CHECKBOX_PUSHED, "GCPR", Id(pszKind));
    }
    // Presses through the map, so the window is told by the map itself. A group's index is the
    // player's id or, for a bloc, the id of its first member.
    void Grupo(uint32_t uGrupo) { m_pV->GetMapa()->PressGroupByIdx(uGrupo); }
    // The value is set before the message because the window reads it from the spin. The message
    // names only the spin, whose id several panels share, so the proposal using that panel must be
    // the current one.
    void SpinA(const char* pszPanel, const char* pszSpin, int32_t iValor)
    {
        m_pV->GetSpin(Id(pszPanel), Id(pszSpin))->SetValue(iValor);
        Enviar(MSG_GAME_SPIN_VALUE_CHANGED, pszSpin);
    }
    // Works like SpinA for a checkbox: state first, then the message, with the panel's proposal
    // already chosen.
    void Marcar(const char* pszPanel, const char* pszCheck, bool bMarcado)
    {
        m_pV->GetCheck(Id(pszPanel), Id(pszCheck))->SetChecked(bMarcado);
        Enviar(MSG_GAME_CHECKBOX_PUSHED, pszCheck);
    }
    // Removes the open box without giving the window an answer. The service forgets it before it
    // is closed and killed, so GetOpenBox does not return a box that is going away. With no box
    // open nothing happens.
    void QuitarCaja()
    {
        if (CUIC_MessageBox* pCaja = m_Cajas.GetOpenBox())
        {
            m_Cajas.Forget(pCaja);
            pCaja->SetActive(false);
            pCaja->Kill();
        }
    }
    // Answers a box by its id and the button pressed. The message is sent even when no box is
    // open, which lets a test give a second answer to a box it has already removed.
    void CerrarCaja(const char* pszCaja, uint32_t uBoton)
    {
        QuitarCaja();
        Enviar(MSG_GAME_CLOSE_DIALOGO, pszCaja, uBoton);
    }
    /// The groups of the map with their provinces' definition indices, in order.
    std::map<uint32_t, std::vector<uint32_t>> Grupos() const
    {
        // The outer map sorts by group index, while the provinces keep the order in which the map
        // lists them. An empty result means that no one can be picked.
        std::map<uint32_t, std::vector<uint32_t>> out;
        for (const auto& pGrupo : m_pV->GetMapa()->GetGroups())
            for (const CUIC_MapaPaises::SProvincia* p : pGrupo->Provincias)
                out[pGrupo->uIdx].push_back(p->uIdx);
        return out;
    }
    // Takes the index from the map's definition, not the game's province id. An index the map does
    // not know counts as disabled.
    bool Habilitada(uint32_t uIdx) const
    {
        const CUIC_MapaPaises::SProvincia* p = m_pV->GetMapa()->FindProvince(uIdx);
        return p != nullptr && p->state != CUIC_MapaPaises::STATE_DISABLED;
    }
    // Gives an empty string both without a box and for a box without text, so an empty result
    // alone does not prove which of the two it was.
    std::string TextoCaja() const
    {
        const CUIC_MessageBox* pCaja = m_Cajas.GetOpenBox();
        return pCaja != nullptr && pCaja->GetInfoText().pWrapText != nullptr
                   ? pCaja->GetInfoText().pWrapText->GetRawText().Text()
                   : "";
    }
    std::string TituloCaja() const
    {
        const CUIC_MessageBox* pCaja = m_Cajas.GetOpenBox();
        const CUIC_Text* pTitulo =
            pCaja != nullptr && pCaja->GetVentana() != nullptr ? pCaja->GetVentana()->GetCaption().pTitle : nullptr;
        return pTitulo != nullptr ? pTitulo->GetTextInfo().hText.Text() : "";
    }
    uint32_t IdCaja() const { return m_Cajas.GetOpenBox() != nullptr ? m_Cajas.GetOpenBox()->m_uFliID : 0; }
    // The send button's state is the window's verdict on whether the proposal is complete, so the
    // tests read it here.
    bool Enviable() const { return !m_pV->GetBotonEnviar()->IsSuspended(); }
    // Returns the sounds since the last call and empties the record. Called just before an action
    // with its result unused, it discards earlier sounds.
    std::vector<std::string> Sonidos()
    {
        std::vector<std::string> out = m_Sound.m_Calls;
        m_Sound.m_Calls.clear();
        return out;
    }
    static std::string Raw(const CUIC_WrapText* p) { return p->GetRawText().Text(); }

    svcCommonMB m_Cajas;
    COyenteDiplomacia* m_pOyente = nullptr;
    // Not owned. It points at the table made in SetUp, which belongs first to m_pFuenteDueno and
    // then to the window that received it.
    CFuenteTabla* m_pFuente = nullptr;
    std::unique_ptr<CFuenteTabla> m_pFuenteDueno;
    // Set only by a successful start. The helpers use it unchecked, which is why the tests first
    // assert that the window was opened.
    CUIC_VentanaDiplomacia* m_pV = nullptr;
};

TEST(ComparativaDiplomacia, FiguresOfTheMapTheBarAndTheComparison)
{
    // Five colours share 100 points, so each covers 20: 39.9 falls in the second, index 1, and 80
    // starts the last, index 4. At 100 the division would give 5, one past the end, hence the
    // limit.
    EXPECT_EQ(IndiceColorAmistad(0.0f, 5), 0u);
    EXPECT_EQ(IndiceColorAmistad(39.9f, 5), 1u);
    EXPECT_EQ(IndiceColorAmistad(80.0f, 5), 4u);
    EXPECT_EQ(IndiceColorAmistad(100.0f, 5), 4u) << "limited to the last colour";
    // A step is nine pixels wide after an offset of 1. No hostility is step 40, full hostility
    // still step 1, and step 0 is kept for having no receiver.
    EXPECT_EQ(PasoBarraHostilidad(true, 0.0f) * 9 + 1, 361);
    EXPECT_EQ(PasoBarraHostilidad(true, 100.0f) * 9 + 1, 10);
    EXPECT_EQ(PasoBarraHostilidad(false, 0.0f) * 9 + 1, 1);
    struct SCaso
    {
        int32_t v, m, p, c;
    };
    // The amounts fit 1.6 times the first value: 100 becomes 160 and -100 becomes -160. The small
    // values 0 and 2 end as 5. For 2000000000 the product, 3200000000, would not fit 32 bits, and
    // the result is held at 2100000000.
    for (const SCaso& k : {SCaso{0, 0, 100, 5}, SCaso{100, 150, 50, 160}, SCaso{-100, -50, 100, -160},
                           SCaso{2, 0, 0, 5}, SCaso{1000, 500, 0, 1600}, SCaso{2000000000, 0, 0, 2100000000}})
    {
        EXPECT_EQ(PorcentajeComparativa(k.v, k.m), k.p) << k.v << " " << k.m;
        EXPECT_EQ(CantidadComparativa(k.v), k.c) << k.v;
    }
    // Missing limits are unbounded; signed values compare by size.
    EXPECT_EQ(TamanyoMonton(999999, {}), 0u);
    // A pile's size is the number of limits the amount has reached: 60 has passed 50 but not 120,
    // giving 1. An amount equal to a limit belongs above it, as 300 shows with size 4.
    EXPECT_EQ(TamanyoMonton(60, {50, 120}), 1u);
    EXPECT_EQ(TamanyoMonton(-130, {50, 120}), 2u);
    EXPECT_EQ(TamanyoMonton(130, {50, 120, 200, 300}), 2u);
    EXPECT_EQ(TamanyoMonton(300, {50, 120, 200, 300}), 4u);
}

TEST_F(VentanaDiplomaciaTest, StartNeedsItsControlsAndReadsItsDefinition)
{
    // One control is left out in each pass, and each pass needs a fresh table because the previous
    // window took its own.
    for (const char* pszSin : {"GF_P", "MAPP", "LBID", "GTTP", "BMHO"})
    {
        m_pFuenteDueno = std::make_unique<CFuenteTabla>();
        EXPECT_EQ(Ventana(Definicion(pszSin)), nullptr) << "without " << pszSin;
    }
    m_pFuenteDueno = std::make_unique<CFuenteTabla>();
    CUIC_VentanaDiplomacia* p = Ventana();
    ASSERT_NE(p, nullptr);
    // Index 0 is the friendliest colour and index 4 the most hostile, in alpha, red, green, blue
    // order; 200 is C8 in hexadecimal. Channels missing from a colour count as zero.
    EXPECT_EQ(p->GetColoresAmistad()[0], 0xFF00C800u);
    EXPECT_EQ(p->GetColoresAmistad()[2], 0xFF000000u) << "a missing colour is black";
    EXPECT_EQ(p->GetColoresAmistad()[4], 0xFFC80000u);
    EXPECT_EQ(p->GetRangosMontones(), (std::vector<int32_t>{50, 120}));
    ASSERT_EQ(p->GetRangosComparativa().size(), 2u) << "a verdict without its text is skipped";
    EXPECT_EQ(p->GetRangosComparativa()[1].uRango, 100u);
    EXPECT_EQ(p->GetBarraHostilidad()->GetX(), 1) << "no receiver";
}

TEST_F(VentanaDiplomaciaTest, OptionsFollowTheirRulesAndAPlayerOutOfPlayKeepsOnlyTheTruce)
{
    // Set before the opening, when the options are first built. The truce is not among these three
    // kinds, yet it stays available beside them.
    m_pFuente->m_Ofertas = {2, 4, 8};
    ASSERT_NE(Abierta(), nullptr);
    const auto Suspendidas = [this]
    {
        // Each option adds a dash when suspended and its id when not, in the order of kOpciones,
        // so a single comparison covers all eleven.
        std::string s;
        for (const char* psz : kOpciones)
            s += m_pV->GetOpciones()->GetControl(Id(psz))->IsSuspended() ? "-" : psz;
        return s;
    };
    EXPECT_EQ(Suspendidas(), "--CBDGCBTRCBAR---CBAL--");
    EXPECT_EQ(m_pV->GetPropuesta(), 0u);
    m_pV->SetJugador(kNadie);
    m_pV->ReconstruirOpciones();
    EXPECT_EQ(Suspendidas(), "---CBTR-------") << "war, armistice and alliance go together";
    // The truce lists nobody and cannot be sent.
    m_pV->SetJugador(kFrancia);
    Propuesta("CBTR");
    EXPECT_TRUE(Grupos().empty());
    EXPECT_FALSE(Enviable());
}

TEST_F(VentanaDiplomaciaTest, ReceiversAreListedByTheirRuleInTheirFriendshipsColour)
{
    // A veto is a pair of proposal kind and receiver. Kind 1 is the one sent by CBMR, so Russia's
    // province 6 must be missing from the groups.
    m_pFuente->m_Vetos = {{1, kRusia}};
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBMR");
    EXPECT_EQ(m_pV->GetEstadoMapa(), CUIC_VentanaDiplomacia::MAPA_RECEPTOR);
    EXPECT_EQ(Grupos(), (std::map<uint32_t, std::vector<uint32_t>>{
                            {kPrusia, {3, 4}}, {kAustria, {5}}, {kSajonia, {7, 8}}}));
    EXPECT_FALSE(Habilitada(1)) << "the proposer's own";
    EXPECT_FALSE(Habilitada(6)) << "refused by the rule";
    EXPECT_TRUE(m_pV->GetSpin(Id("EORO"), Id("SPOR"))->IsSuspended()) << "until a receiver is picked";
    EXPECT_EQ(m_pV->GetSpin(Id("EORO"), Id("SPOR"))->GetMax(), 500) << "the proposer's money";
    EXPECT_FALSE(m_pV->IsComparativaVisible());

    Grupo(kPrusia);
    EXPECT_EQ(m_pV->GetDestinatario(), kPrusia);
    EXPECT_EQ(m_pV->GetMensaje().uIDJugadorReceptor, kPrusia);
    EXPECT_FALSE(m_pV->GetSpin(Id("EORO"), Id("SPOR"))->IsSuspended());
    EXPECT_FALSE(Enviable()) << "improving relations needs money";
    // With hostility 85, 15 points of friendship are left. Spread over 39 steps that is 5.85, cut
    // to 5, plus the first step: 6 steps of nine and the offset give 55.
    EXPECT_EQ(m_pV->GetBarraHostilidad()->GetX(), 9 * (1 + 5) + 1) << "hostility 85";
    SpinA("EORO", "SPOR", 120);
    EXPECT_TRUE(Enviable());
    EXPECT_EQ(m_pV->GetMensaje().oferta.recursos.iDinero, 120);
    EXPECT_EQ(Raw(m_pV->GetComposicion()), "tipo 1 a 2 dinero 120");

    // The passage permit shows its turns; Austria, friendly, is shown in the friendliest colour.
    Propuesta("CBPP");
    EXPECT_EQ(m_pV->GetMapa()->FindProvince(5)->pBmpSoltado != nullptr, true);
    Grupo(kAustria);
    EXPECT_TRUE(Enviable());
    EXPECT_EQ(m_pV->GetMensaje().uTurnos, 6u);
    EXPECT_STREQ(
        dynamic_cast<CUIC_Text*>(m_pV->GetControlPanel(Id("EOTU"), Id("LBNT")))->GetTextInfo().hText.Text(),
        "6");
    // Here 90 points are left, 35.1 of the 39 steps, cut to 35, plus the first one: step 36,
    // position 325.
    EXPECT_EQ(m_pV->GetBarraHostilidad()->GetX(), 9 * 36 + 1) << "hostility 10";
    EXPECT_TRUE(m_pV->IsComparativaVisible());
}

TEST_F(VentanaDiplomaciaTest, AWarOnABlocIsPickedThroughItsFirstMemberAndGoesToTheLastThatMayTakeIt)
{
    m_pFuente->m_bConIA = true;
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBDG");
    EXPECT_EQ(m_pV->GetEstadoMapa(), CUIC_VentanaDiplomacia::MAPA_RECEPTOR_O_BLOQUE);
    // Prussia, Austria and Russia form one group under Prussia's id, while Saxony stands alone.
    EXPECT_EQ(Grupos(),
              (std::map<uint32_t, std::vector<uint32_t>>{{kPrusia, {3, 4, 5, 6}}, {kSajonia, {7, 8}}}));
    Grupo(kPrusia);
    EXPECT_EQ(m_pV->GetDestinatario(), kPrusia);
    EXPECT_TRUE(Enviable());
    // Neither Prussia nor Russia may be declared war on now: Austria, the last member that may, receives it.
    m_pFuente->m_Vetos = {{2, kRusia}, {2, kPrusia}};
    // The vetoes are set after the pick, so the window still shows Prussia as the receiver. The
    // member who really gets the declaration is chosen among those the rule allows at that moment.
    EXPECT_EQ(m_pV->ElegirReceptorBloque(kPrusia, Id("CBDG")), kAustria);
    Enviar(MSG_GAME_BUTTON_RELEASE, "BTEN");
    EXPECT_EQ(IdCaja(), Id("CONF")) << "a war is confirmed first";
    EXPECT_EQ(TextoCaja(), "LTEXT_DIPLOMACIA_DECLARACION_GUERRA_CONFIRMACION") << "not early";
    // Nothing may be evaluated while the confirmation is open, nor after the answer no; only the
    // yes below sends the proposal.
    EXPECT_TRUE(m_pFuente->m_Evaluados.empty());
    CerrarCaja("CONF", CUIC_Dialogo::BUTTON_NO);
    EXPECT_TRUE(m_pFuente->m_Evaluados.empty());

    m_pFuente->m_bTemprana = true;
    Enviar(MSG_GAME_BUTTON_RELEASE, "BTEN");
    // The early text is filled with the bloc's name, not that of the member who receives the
    // message, and with the number of turns.
    EXPECT_EQ(TextoCaja(), "War on The North after 3 turns?");
    CerrarCaja("CONF", CUIC_Dialogo::BUTTON_YES);
    ASSERT_EQ(m_pFuente->m_Evaluados.size(), 1u);
    EXPECT_EQ(m_pFuente->m_Evaluados[0].uIDJugadorReceptor, kAustria);
    EXPECT_EQ(m_pFuente->m_Evaluados[0].uTurnoRecepcion, 13u);
    EXPECT_EQ(m_pFuente->m_Evaluados[0].uNumOfertas, 1u);
    EXPECT_EQ(IdCaja(), Id("DRMD"));
    EXPECT_EQ(TextoCaja(), "LTEXT_NG_ACEPTAR_DECLARACIONGUERRA_TEMPRANA");
    EXPECT_EQ(TituloCaja(), "LTEXT_DIPLOMACIA_DECLARACION_GUERRA") << "a war is no accepted proposal";
}

TEST_F(VentanaDiplomaciaTest, AnAllianceNeedsAThirdPlayerAndUncheckingKeepsTheReceiver)
{
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBAL");
    EXPECT_TRUE(m_pV->GetContra()->IsSuspended());
    Grupo(kAustria);
    EXPECT_FALSE(Enviable());
    // The checkbox for a third player opens only once there is a receiver, because the possible
    // third players depend on both sides.
    EXPECT_FALSE(m_pV->GetContra()->IsSuspended());
    m_pV->GetContra()->SetChecked(true);
    Enviar(MSG_GAME_CHECKBOX_PUSHED, "CBCN");
    EXPECT_EQ(m_pV->GetEstadoMapa(), CUIC_VentanaDiplomacia::MAPA_TERCERO);
    EXPECT_EQ(Grupos(), (std::map<uint32_t, std::vector<uint32_t>>{{kRusia, {6}}}));
    Grupo(kRusia);
    EXPECT_EQ(m_pV->GetContraDestinatario(), kRusia);
    EXPECT_EQ(m_pV->GetMensaje().uIDJugadorTercero, kRusia);
    EXPECT_TRUE(Enviable());
    EXPECT_STREQ(m_pV->GetVeredicto()->GetRawText().Text(), "BIEN") << "valued once the third is known";

    // Unchecking starts the same proposal again and picks the same receiver. The third player is
    // cleared, so the alliance is incomplete and can no longer be sent.
    m_pV->GetContra()->SetChecked(false);
    Enviar(MSG_GAME_CHECKBOX_PUSHED, "CBCN");
    EXPECT_EQ(m_pV->GetPropuesta(), Id("CBAL"));
    EXPECT_EQ(m_pV->GetDestinatario(), kAustria) << "picked again";
    EXPECT_EQ(m_pV->GetContraDestinatario(), 0u);
    EXPECT_FALSE(Enviable());
}

TEST_F(VentanaDiplomaciaTest, TheTradeTreatySwitchesBetweenSellingAndBuying)
{
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBTC");
    Grupo(kPrusia);
    EXPECT_FALSE(Enviable());
    EXPECT_EQ(m_pV->GetSpin(Id("ECOM"), Id("SPMD"))->GetMax(), 1000) << "the rule's maximum";
    // SPMP and SPOD are goods offered against money asked, SPOR and SPMD money offered against
    // goods asked. A value on one side sets the treaty's direction and suspends the spins that do
    // not fit it.
    SpinA("ECOM", "SPMP", 40);
    EXPECT_FALSE(m_pV->IsComercioOfreciendo());
    EXPECT_TRUE(m_pV->GetSpin(Id("ECOM"), Id("SPMD"))->IsSuspended());
    EXPECT_FALSE(Enviable()) << "nothing asked yet";
    SpinA("ECOM", "SPOD", 70);
    EXPECT_TRUE(Enviable());
    EXPECT_EQ(m_pV->GetMensaje().oferta.recursos.iMatPrimas, 40);
    EXPECT_EQ(m_pV->GetMensaje().intercambio.recursos.iDinero, 70);
    // A province of France offered while selling.
    Marcar("ECOM", "CBPT", true);
    EXPECT_EQ(m_pV->GetEstadoMapa(), CUIC_VentanaDiplomacia::MAPA_PROVINCIA);
    EXPECT_TRUE(Habilitada(1));
    EXPECT_FALSE(Habilitada(3));
    // The map works with definition indices and the message with the game's ids. In this table the
    // id is 100 more than the index, so province 2 becomes 102.
    m_pV->GetMapa()->PressProvinceByIdx(2);
    EXPECT_EQ(m_pV->GetProvincia(), 102u);
    EXPECT_EQ(m_pV->GetMensaje().oferta.setProvincias.GetAt(0), 102u);

    // Money offered: buying, the asked money reset, the goods offered suspended, the offered province gone.
    SpinA("ECOM", "SPOR", 90);
    // Changing direction must empty what belonged to the old one. Otherwise the message would
    // still carry goods or a province whose controls are now suspended and which the player could
    // not take back.
    EXPECT_TRUE(m_pV->IsComercioOfreciendo());
    EXPECT_EQ(m_pV->GetSpin(Id("ECOM"), Id("SPOD"))->GetValue(), 0);
    EXPECT_TRUE(m_pV->GetSpin(Id("ECOM"), Id("SPMP"))->IsSuspended());
    EXPECT_TRUE(m_pV->GetSpin(Id("ECOM"), Id("SPCO"))->IsSuspended());
    EXPECT_EQ(m_pV->GetSpin(Id("ECOM"), Id("SPMP"))->GetValue(), 0);
    EXPECT_TRUE(m_pV->GetMensaje().oferta.setProvincias.IsEmpty());
    EXPECT_EQ(m_pV->GetProvincia(), 0u);
    EXPECT_TRUE(m_pV->GetCheck(Id("ECOM"), Id("CBPT"))->IsSuspended());
    EXPECT_FALSE(Enviable());
    SpinA("ECOM", "SPMD", 30);
    EXPECT_TRUE(Enviable());
    EXPECT_EQ(m_pV->GetMensaje().oferta.recursos.iDinero, 90);
    EXPECT_EQ(m_pV->GetMensaje().intercambio.recursos.iMatPrimas, 30);
}

TEST_F(VentanaDiplomaciaTest, ProvincesPickedOnTheMapByTheirCapitals)
{
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBAR");
    Grupo(kSajonia);
    Marcar("EOBE", "CBPT", true);
    EXPECT_TRUE(Habilitada(1) && Habilitada(2));
    // The veto is added after the provinces were listed, so province 1 can still be chosen. The
    // rule is asked again at the pick; the refusal leaves no province chosen, and the new list
    // shows 1 as disabled.
    m_pFuente->m_ProvinciasVetadas = {101};
    m_pV->ElegirProvincia(1);
    EXPECT_EQ(m_pV->GetProvincia(), 0u) << "refused: listed again";
    EXPECT_FALSE(Habilitada(1));
    m_pV->ElegirProvincia(2);
    EXPECT_EQ(m_pV->GetProvincia(), 102u);
    EXPECT_TRUE(Enviable());
    ASSERT_NE(m_pV->GetMapa()->GetPressedProvince(), nullptr);
    EXPECT_EQ(m_pV->GetMapa()->GetPressedProvince()->uIdx, 2u);
    // A click beside the provinces keeps the pick.
    sUIMsg vacio;
    // The message carries no province index, as when the map is clicked beside its provinces.
    vacio.uMsg = CUIC_MapaPaises::MSG_MAPA_PAISES_PULSACION;
    vacio.uSender = Id("MAPP");
    m_pV->OnChildMessage(vacio);
    EXPECT_EQ(m_pV->GetProvincia(), 102u);
    EXPECT_EQ(m_pV->GetMapa()->GetPressedProvince()->uIdx, 2u);

    // Provinces asked of the receiver: a great power's capital shows no selection, a minor capital its
    // whole country.
    m_pV->SeleccionarPropuesta(Id("CBTC"));
    Grupo(kPrusia);
    Marcar("ECOM", "CBCT", true);
    // A province asked of the receiver goes into the exchange side of the message, whereas one
    // offered goes into the offer side.
    m_pV->ElegirProvincia(3);
    EXPECT_EQ(m_pV->GetMensaje().intercambio.setProvincias.GetAt(0), 103u);
    EXPECT_EQ(m_pV->GetMapa()->GetPressedProvince(), nullptr);
    EXPECT_EQ(m_pV->GetMapa()->GetPressedGroup(), nullptr);
    // Choosing the same kind again starts the treaty afresh, so receiver and checkbox have to be
    // set once more.
    m_pV->SeleccionarPropuesta(Id("CBTC"));
    Grupo(kSajonia);
    Marcar("ECOM", "CBCT", true);
    m_pV->ElegirProvincia(7);
    EXPECT_EQ(m_pV->GetProvincia(), 107u);
    EXPECT_EQ(Grupos(), (std::map<uint32_t, std::vector<uint32_t>>{{kSajonia, {7, 8}}}));
    EXPECT_NE(m_pV->GetMapa()->GetPressedGroup(), nullptr);
}

TEST_F(VentanaDiplomaciaTest, WithoutComputerPlayersAProposalIsAcceptedAndAppliedOnce)
{
    m_pFuente->m_bConIA = false;
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBMR");
    Grupo(kPrusia);
    SpinA("EORO", "SPOR", 100);
    Sonidos();
    Enviar(MSG_GAME_BUTTON_RELEASE, "BTEN");
    // With no computer player to evaluate the proposal, it counts as accepted at once. The exact
    // count guards against applying the effects twice, which would move the 100 twice.
    ASSERT_EQ(m_pFuente->m_Aplicados.size(), 1u) << "the money passes once";
    EXPECT_EQ(m_pFuente->m_Aplicados[0].contexto, 1u);
    EXPECT_EQ(m_pFuente->m_Aplicados[0].iDinero, 100);
    EXPECT_TRUE(m_pFuente->m_Evaluados.empty());
    EXPECT_EQ(IdCaja(), Id("DRMD"));
    EXPECT_EQ(TextoCaja(), "Prusia accepts");
    EXPECT_EQ(TituloCaja(), "LTEXT_MENSAJE_ACEPTADO");
    EXPECT_EQ(Sonidos(), (std::vector<std::string>{"play S_FXUI_DIPLOMATICO_OK"}));
    EXPECT_EQ(m_pV->GetPropuesta(), 0u) << "the options are rebuilt";
    EXPECT_EQ(m_pOyente->m_Msgs, (std::vector<std::array<uint32_t, 3>>{{125, Id("V_DP"), 0}}));
    CerrarCaja("DRMD", CUIC_Dialogo::BUTTON_ACEPTAR);
    EXPECT_EQ(Sonidos(), (std::vector<std::string>{"play S_FXSELECCION_CERRAR_INFORMACION"}));
}

TEST_F(VentanaDiplomaciaTest, EveryAnswerOfAComputerReceiverHasItsBoxSoundAndEffect)
{
    struct SCaso
    {
        uint32_t uRespuesta;
        const char* pszTexto;
        const char* pszSonido; ///< empty for none
        int32_t iContexto;     ///< the context applied, -1 none
        bool bSeQueda;         ///< the proposal is kept
    };
    // Only answers 0 and 1 apply something and clear the proposal. The others keep it so that the
    // player can change it, and the unknown answer 9 opens no box and plays nothing.
    const SCaso casos[] = {
        {0, "Prusia accepts", "S_FXUI_DIPLOMATICO_OK", 1, false},
        {1, "LTEXT_NG_LTEXT_NG_RECHAZAR_OFERTADIPLOMATICA", "S_FXUI_DIPLOMATICO_NO", 2, false},
        {2, "LTEXT_NG_OFERTA_IMPOSIBLE_EJERCITOS", "S_FXUI_DIPLOMATICO_NO", -1, true},
        {3, "LTEXT_NG_OFERTA_IMPOSIBLE_PROVINCIA", "S_FXUI_DIPLOMATICO_NO", -1, true},
        {4, "LTEXT_NG_OFERTA_IMPOSIBLE_SINRECURSO", "S_FXUI_DIPLOMATICO_NO", -1, true},
        {5, "LTEXT_NG_LTEXT_NG_RECHAZAR_OFERTADIPLOMATICA", "S_FXUI_DIPLOMATICO_NO", -1, true},
        {6, "LTEXT_NG_AYUDAMILITAR_ESTUDIO", "", -1, true},
        {9, "", "", -1, true},
    };
    ASSERT_NE(Abierta(), nullptr);
    for (const SCaso& c : casos)
    {
        SCOPED_TRACE(c.uRespuesta);
        m_pFuente->m_uRespuesta = c.uRespuesta;
        m_pFuente->m_Aplicados.clear();
        // The previous answer's box and messages are removed first, because the checks below
        // expect exactly what this answer produced.
        QuitarCaja();
        m_pOyente->m_Msgs.clear();
        // The proposal is built anew in each pass, since an acceptance or a refusal in the
        // previous one has cleared it.
        Propuesta("CBMT");
        Grupo(kPrusia);
        SpinA("EORO", "SPOR", 80);
        Sonidos();
        Enviar(MSG_GAME_BUTTON_RELEASE, "BTEN");
        EXPECT_EQ(TextoCaja(), c.pszTexto);
        EXPECT_EQ(Sonidos(), *c.pszSonido != '\0'
                                 ? std::vector<std::string>{std::string("play ") + c.pszSonido}
                                 : std::vector<std::string>());
        // Asserted rather than expected, because the next check reads the first element.
        ASSERT_EQ(m_pFuente->m_Aplicados.size(), c.iContexto >= 0 ? 1u : 0u);
        if (c.iContexto >= 0)
            EXPECT_EQ(m_pFuente->m_Aplicados[0].contexto, static_cast<uint32_t>(c.iContexto));
        EXPECT_EQ(m_pV->GetPropuesta(), c.bSeQueda ? Id("CBMT") : 0u);
        EXPECT_EQ(m_pOyente->m_Msgs.size(), 1u) << "the treasury is refreshed after every answer";
    }
    // The counter-offer keeps everything; the reject button clears it.
    m_pFuente->m_uRespuesta = 5;
    // The proposal kept after the last case is sent again, this time with the counter-offer as the
    // answer.
    Enviar(MSG_GAME_BUTTON_RELEASE, "BTEN");
    ASSERT_NE(m_Cajas.GetOpenBox(), nullptr);
    EXPECT_EQ(m_Cajas.GetOpenBox()->GetInfoBtns().buttons.size(), 2u);
    // The second added button keeps the proposal with its receiver and money. The first one, used
    // below after the box is gone, clears it.
    CerrarCaja("DRMD", CUIC_Dialogo::BUTTON_ADDED_FIRST + 1);
    EXPECT_EQ(m_pV->GetPropuesta(), Id("CBMT"));
    EXPECT_EQ(m_pV->GetDestinatario(), kPrusia);
    EXPECT_EQ(m_pV->GetMensaje().oferta.recursos.iDinero, 80);
    CerrarCaja("DRMD", CUIC_Dialogo::BUTTON_ADDED_FIRST);
    EXPECT_EQ(m_pV->GetPropuesta(), 0u);
}

TEST_F(VentanaDiplomaciaTest, TheComparisonShowsTheVerdictTheAmountFlagsAndPiles)
{
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBPR");
    EXPECT_TRUE(m_pV->IsComparativaVisible());
    ASSERT_NE(m_pV->GetBanderaJugador(), nullptr) << "the proposer's flag at once";
    EXPECT_EQ(m_pV->GetBanderaJugador()->GetWidth(), 30) << "France has no style of its own";
    EXPECT_EQ(m_pV->GetBanderaDestinatario(), nullptr);
    EXPECT_STREQ(dynamic_cast<CUIC_Text*>(m_pV->GetValoracion())->GetTextInfo().hText.Text(), "");
    Grupo(kPrusia);
    EXPECT_EQ(m_pV->GetMensaje().uTurnos, 8u) << "the pact's turns";
    // The verdicts left are those up to 40 and up to 100. 50 is past the first, so the second
    // applies; the skipped one for 70 would otherwise have taken it.
    EXPECT_STREQ(m_pV->GetVeredicto()->GetRawText().Text(), "BIEN")
        << "50 percent falls in the second verdict";
    // The receiver's value of 100 is shown as the amount 160, the same 1.6 as in the figures test.
    EXPECT_STREQ(dynamic_cast<CUIC_Text*>(m_pV->GetValoracion())->GetTextInfo().hText.Text(), "160");
    ASSERT_NE(m_pV->GetBanderaDestinatario(), nullptr);
    EXPECT_EQ(m_pV->GetBanderaDestinatario()->GetWidth(), 31) << "Prussia's own flag";
    ASSERT_NE(m_pV->GetMontonLocal(), nullptr);
    ASSERT_NE(m_pV->GetMontonDestino(), nullptr);
    EXPECT_STREQ(m_pV->GetMontonLocal()->GetParams().hFileName.Text(), "m2.png") << "150: past both limits";
    EXPECT_STREQ(m_pV->GetMontonDestino()->GetParams().hFileName.Text(), "m1.png") << "100";
    m_pFuente->m_Valoracion = {100, 10};
    m_pV->RecomponerMensaje();
    EXPECT_STREQ(m_pV->GetVeredicto()->GetRawText().Text(), "POCO");
    // Without computer players nobody values it.
    m_pFuente->m_bConIA = false;
    m_pV->RecomponerMensaje();
    // Without a valuation the value is 0, which shows the smallest amount, 5, and the smallest
    // pile.
    EXPECT_STREQ(dynamic_cast<CUIC_Text*>(m_pV->GetValoracion())->GetTextInfo().hText.Text(), "5");
    EXPECT_STREQ(m_pV->GetMontonDestino()->GetParams().hFileName.Text(), "m0.png");
    // Another kind hides the panel and its bitmaps.
    Propuesta("CBMR");
    EXPECT_FALSE(m_pV->IsComparativaVisible());
    EXPECT_EQ(m_pV->GetBanderaJugador(), nullptr);
    EXPECT_EQ(m_pV->GetMontonLocal(), nullptr);
}

TEST_F(VentanaDiplomaciaTest, TheTroopSelectorRoundTripRestoresTheProposal)
{
    ASSERT_NE(Abierta(), nullptr);
    Propuesta("CBPE");
    EXPECT_TRUE(m_pV->GetMensaje().bExigencia);
    Grupo(kAustria);
    SpinA("EOBT", "SPOR", 7);
    // In this demand the money of SPOR is asked for and so lands in the exchange, while in the
    // other panels it is part of the offer.
    EXPECT_EQ(m_pV->GetMensaje().intercambio.recursos.iDinero, 7);
    m_pV->AnyadirBatallonesOferta({11, 12});
    EXPECT_TRUE(Enviable());
    Enviar(MSG_GAME_BUTTON_RELEASE, "BTET");
    // The window closes to make way for the selector. The waiting flag is what makes the next
    // opening restore the proposal instead of starting afresh.
    EXPECT_TRUE(m_pV->IsEsperaTropas());
    EXPECT_EQ(m_pOyente->m_Msgs, (std::vector<std::array<uint32_t, 3>>{{48, Id("V_DP"), Id("BTET")}}));
    EXPECT_FALSE(m_pV->IsActive());

    // Cancelled in the selector: the units stay as they were.
    m_pV->SetActive(true);
    // The flag is lowered only after the window is open again. Lowered before, the opening would
    // count as a plain one and the proposal would be lost.
    m_pV->SetEsperaTropas(false);
    EXPECT_EQ(m_pV->GetPropuesta(), Id("CBPE"));
    EXPECT_EQ(m_pV->GetDestinatario(), kAustria);
    EXPECT_EQ(m_pV->GetSpin(Id("EOBT"), Id("SPOR"))->GetValue(), 7);
    EXPECT_EQ(m_pV->GetMensaje().intercambio.recursos.iDinero, 7);
    EXPECT_EQ(m_pV->GetMensaje().oferta.setBatallones.GetCount(), 2u);
    EXPECT_TRUE(Enviable());
    // Accepted: the chosen units replace them, those that may not be offered left out.
    m_pFuente->m_EfectivosVetados = {21};
    // Unit 21 is vetoed and 20 appears twice but is kept once, so one unit remains. The new list
    // replaces the earlier 11 and 12 instead of adding to them.
    m_pV->AnyadirBatallonesOferta({20, 21, 20});
    m_pV->AnyadirBarcosOferta({});
    EXPECT_EQ(m_pV->GetMensaje().oferta.setBatallones.GetCount(), 1u);
    EXPECT_EQ(m_pV->GetMensaje().oferta.setBatallones.GetAt(0), 20u);
    // The only unit given is vetoed, which leaves nothing offered, and the proposal cannot be
    // sent.
    m_pV->AnyadirBatallonesOferta({21});
    EXPECT_FALSE(Enviable());
    // A plain opening starts afresh.
    m_pV->SetActive(false);
    // The waiting flag is down now, so this opening drops the proposal.
    m_pV->SetActive(true);
    EXPECT_EQ(m_pV->GetPropuesta(), 0u);
}

TEST_F(VentanaDiplomaciaTest, InformationBoxesHoverTextsAndTheDeferredClose)
{
    ASSERT_NE(Ventana(Definicion("", kComparativa + " .FADE TRUE")), nullptr);
    m_pV->SetJugador(kFrancia);
    m_pV->SetActive(true);
    Sonidos();
    Enviar(MSG_MOUSE_R_RELEASE, "GCPR", Id("CBAM"));
    EXPECT_EQ(IdCaja(), Id("INFO"));
    EXPECT_EQ(TextoCaja(), "LTEXT_DIPLOMACIA_DESC_AYUDA_MILITAR");
    EXPECT_EQ(Sonidos(), (std::vector<std::string>{"play S_FXSELECCION_DESPLEGAR_INFORMACION"}));

    Propuesta("CBPR");
    const auto* pTooltip = dynamic_cast<CUIC_Text*>(m_pV->GetControl(Id("GTTP")));
    sUIMsg hover;
    hover.uMsg = CUIC_MapaPaises::MSG_MAPA_PAISES_SELECCION;
    hover.uSender = Id("MAPP");
    // The first parameter is the province under the pointer, the second its group. Province 5 is
    // Austria's, but the group is the bloc led by Prussia, and its name is what the text shows.
    hover.Param(1) = 5;
    hover.Param(2) = kPrusia;
    m_pV->OnChildMessage(hover);
    EXPECT_STREQ(pTooltip->GetTextInfo().hText.Text(), "The North") << "a bloc by its name";
    EXPECT_TRUE(pTooltip->IsActive());
    // Zero in both means that the pointer has left the provinces, and the text must disappear.
    hover.Param(1) = hover.Param(2) = 0;
    m_pV->OnChildMessage(hover);
    EXPECT_FALSE(pTooltip->IsActive());

    // The window's own step runs the dialog's: a fading close ends with the controls hidden.
    ASSERT_TRUE(m_pV->GetComposicion()->IsActive());
    m_pV->Close();
    Step(60);
    EXPECT_FALSE(m_pV->GetComposicion()->IsActive());
}
} // namespace pruebas_ventana_diplomacia
