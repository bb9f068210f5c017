// The battalion, commander and ship information dialogs over a table of the campaign: pictures with the
// neutral fallback, experience and its bars, upkeep, ratings, the dismissal after a Yes and the healing
// requests, the buttons by the rules, and a fleet shown through its first ship.
#include "../ui/PointerFixture.h"
#include "UnidadesTablas.h"
#include "campaign_screens/dialogs/info/UIC_DlgInfoEfectivo.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace dlg_info_efectivo
{
// Opens each dialog with a player and a unit ID, then reads back its texts, picture, bars and
// buttons. The data comes from a CFuenteUnidades that Dialogo() hands to the dialog and that
// m_pFuente keeps within reach, so a test can alter the tables; a change shows after the next Open
// or matching refresh. User actions are fed in as child messages through Mensaje. What the dialog
// sends on ends up in this receiver's list, where tests check number, order and parameters.
class CReceptorInfo final : public CUIC
{
public:
    explicit CReceptorInfo(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    // Stores a copy of each message in order of arrival, so a test can check that nothing was sent
    // as well as what was sent.
    void OnChildMessage(sUIMsg& msg) override { m_Mensajes.push_back(msg); }
    std::vector<sUIMsg> m_Mensajes;
};

// Makes one entry for a .CONTROLES list; the trailing space keeps entries apart when they are
// joined. The parameters are inserted as they stand and must have balanced brackets.
std::string Hijo(const char* pszTipo, const char* pszId, const std::string& params)
{
    return std::string("[ .TIPO \"") + pszTipo + "\" .ID '" + pszId + "' .PARAMS [ " + params + " ] ] ";
}

const char* const kBoton =
    ".TEXT \"x\" .FONDO [ .SX 60 .SY 20 .SOLTADO [ .FILE \"pic.png\" ] .PULSADO [ .FILE "
    "\"pic.png\" ] ]";

class DlgInfoEfectivoTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        // France has an infantry picture of its own but none for a general, so a French general
        // has to fall back to GENERICO. The ships' pictures lie directly under Info, without a
        // country.
        for (const char* pszFile :
             {"Info/FRANCIA/INFANTERIA.tga", "Info/GENERICO/INFANTERIA.tga", "Info/GENERICO/GENERAL.tga",
              "Info/NAVIO.tga", "Info/MERCANTE.tga", "Info/default.tga"})
        {
            m_Dir.Write(pszFile, "-");
            m_Textures.m_Sizes[pszFile] = {64, 64};
        }
        m_pReceptor = new CReceptorInfo(nullptr);
    }
    // The array parameter accepts exactly four characters and the terminator, so an ID of another
    // length does not compile. Returns null if Start fails, which callers assert on.
    template <class T> T* Dialogo(const char (&pszId)[5])
    {
        auto* pDlg = new T(m_pReceptor);
        pDlg->m_uFliID = FourCC(pszId);
        pDlg->SetReceiverControl(m_pReceptor);
        // The dialog takes ownership of the source. m_pFuente is a plain pointer into it, replaced
        // by each call and usable as long as the dialog keeps that source.
        auto pFuente = std::make_unique<CFuenteUnidades>();
        m_pFuente = pFuente.get();
        pDlg->SetFuente(std::move(pFuente));
        // The bar limits explain the expected numbers in the tests: BPXP runs from 0 to 50 and
        // BDXP has 5 steps.
        std::string hijos = Hijo("UIC_BOTONTEXTO", "EXIT", kBoton) + Hijo("UIC_BOTONTEXTO", "BLIN", kBoton) +
                            Hijo("UIC_BOTONTEXTO", "BCUR", kBoton) +
                            Hijo("UIC_BARRAPORCENTAJE", "BPXP",
                                 ".X 0 .Y 0 .SX 100 .SY 8 .MAX_VALUE 50 .SUPERIOR [ .FILE \"pic.png\" ]") +
                            Hijo("UIC_BARRAPROGRESODISCRETA", "BDXP",
                                 ".X 0 .Y 0 .MAX_VALUE 5 .FRAME [ .FILE \"pic.png\" .SX 4 .SY 4 ]");
        for (const char* pszTexto : {"WTNA", "WTIN", "WTNB", "WTXP", "WTCO", "WTDE", "WTCA", "WTPU", "WTRA"})
            hijos += Hijo("UIC_WRAPTEXT", pszTexto, ".X 0 .Y 0 .SX 200 .SY 20");
        const std::string def = ".FONDO [ .FILE \"pic.png\" .X 0 .Y 0 .SX 300 .SY 200 ] .CONTROLES [ " +
                                hijos + " ] .IMG [ .FILE \"x\" .X 10 .Y 20 .SX 64 .SY 64 ] .RUTA \"Info/\"";
        if (!pDlg->Start(ParseSbText(def)))
            return nullptr;
        return pDlg;
    }
    static std::string Texto(const CUIC_Dialogo& d, const char* pszId)
    {
        // IDs arrive here as plain pointers from loops, so the four characters are copied into an
        // array that FourCC can take. A missing control gives an empty string, which differs from
        // the single space of a text that was cleared.
        const char codigo[5] = {pszId[0], pszId[1], pszId[2], pszId[3], '\0'};
        auto* pTexto = dynamic_cast<CUIC_WrapText*>(d.GetControl(FourCC(codigo)));
        return pTexto != nullptr && pTexto->GetRawText() ? pTexto->GetRawText().Text() : "";
    }
    static std::string Imagen(const CUIC_DlgInfoObjGestion& d)
    {
        return d.GetImagen() != nullptr ? d.GetImagen()->GetParams().hFileName.Text() : "";
    }
    static uint32_t Pasos(const CUIC_Dialogo& d)
    {
        auto* pNivel = dynamic_cast<CUIC_BarraProgresoDiscreta*>(d.GetControl(FourCC("BDXP")));
        // A missing bar gives 99, beyond its 5 steps, so it cannot pass for a real count. Barra
        // uses 999 in the same way.
        return pNivel != nullptr ? pNivel->GetCount() : 99;
    }
    static uint32_t Barra(const CUIC_Dialogo& d)
    {
        auto* pBarra = dynamic_cast<CUIC_BarraPorcentaje*>(d.GetControl(FourCC("BPXP")));
        return pBarra != nullptr ? pBarra->GetValue() : 999;
    }
    static bool Habilitado(const CUIC_Dialogo& d, const char (&pszId)[5])
    {
        // Looks among the buttons first and then among the other controls. A button that does not
        // exist counts as disabled.
        const CUIC* pBoton =
            d.GetButton(FourCC(pszId)) != nullptr ? d.GetButton(FourCC(pszId)) : d.GetControl(FourCC(pszId));
        return pBoton != nullptr && !pBoton->IsSuspended();
    }
    static void Mensaje(CUIC_Dialogo& d, uint32_t uMsg, const char (&pszEmisor)[5], uint32_t uParam = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC(pszEmisor);
        // Carries the one parameter these messages need, such as the answer given in the question
        // box.
        msg.Param(1) = uParam;
        d.OnChildMessage(msg);
    }

    CReceptorInfo* m_pReceptor = nullptr;
    CFuenteUnidades* m_pFuente = nullptr;
};

TEST_F(DlgInfoEfectivoTest, ABattalionShowsItsPictureExperienceUpkeepAndRatings)
{
    CUIC_DlgInfoTropa* pDlg = Dialogo<CUIC_DlgInfoTropa>("DLIT");
    ASSERT_NE(pDlg, nullptr);
    pDlg->Open(kHumano, kBatallon);
    EXPECT_TRUE(pDlg->IsActive());
    EXPECT_EQ(pDlg->GetIDObj(), kBatallon);
    EXPECT_EQ(Imagen(*pDlg), "Info/FRANCIA/INFANTERIA.tga");
    EXPECT_EQ(Texto(*pDlg, "WTNA"), "Primero de linea");
    EXPECT_EQ(Texto(*pDlg, "WTIN"), "TROPA_INFANTERIA_DESC");
    // 120 of rank 1's 200: 80 missing, the bar at 120 / 200 of its 50, two steps lit.
    EXPECT_EQ(Texto(*pDlg, "WTNB"), "120");
    EXPECT_EQ(Texto(*pDlg, "WTXP"), "80");
    EXPECT_EQ(Barra(*pDlg), 30u);
    EXPECT_EQ(Pasos(*pDlg), 2u);
    EXPECT_EQ(Texto(*pDlg, "WTCO"), "8") << "the upkeep for the dialog's player";
    EXPECT_EQ(Texto(*pDlg, "WTDE"), "30");
    EXPECT_EQ(Texto(*pDlg, "WTCA"), "40");
    EXPECT_EQ(Texto(*pDlg, "WTPU"), "50");
    EXPECT_EQ(Texto(*pDlg, "WTRA"), "250m");

    // At the top rank: nothing missing, the bar full, five steps; a country without its own picture shows
    // the neutral one.
    pDlg->Open(kHumano, kVeterano);
    EXPECT_EQ(Imagen(*pDlg), "Info/GENERICO/INFANTERIA.tga");
    EXPECT_EQ(Texto(*pDlg, "WTXP"), "0");
    EXPECT_EQ(Barra(*pDlg), 50u);
    EXPECT_EQ(Pasos(*pDlg), 5u);

    // A battalion the state no longer holds leaves no text of the last one behind.
    pDlg->Open(kHumano, 12345);
    EXPECT_EQ(pDlg->GetIDObj(), 12345u);
    for (const char* pszId : {"WTNA", "WTIN", "WTDE", "WTRA", "WTCO"})
        EXPECT_EQ(Texto(*pDlg, pszId), " ") << pszId;
    EXPECT_EQ(Texto(*pDlg, "WTNB"), "0");
}

TEST_F(DlgInfoEfectivoTest, DismissalAsksFirstAndTheButtonsFollowTheRules)
{
    CUIC_DlgInfoTropa* pDlg = Dialogo<CUIC_DlgInfoTropa>("DLIT");
    ASSERT_NE(pDlg, nullptr);
    pDlg->Open(kHumano, kBatallon);
    // The source's tables of permitted units are empty at this point, so both buttons start
    // disabled.
    EXPECT_FALSE(Habilitado(*pDlg, "BLIN")) << "the rules refuse";
    EXPECT_FALSE(Habilitado(*pDlg, "BCUR"));
    // The first number of the pair is the kind of unit: 0 for a battalion here, 1 for a ship in
    // the fleet test. The change reaches the buttons when the dialog next refreshes.
    m_pFuente->m_Licenciables = {{0, kBatallon}};
    m_pFuente->m_Curables = {kBatallon};
    // The ID decides whether the refresh concerns this dialog. One that differs by 1 must leave
    // the old button states, even though the tables have already changed.
    pDlg->RefreshIfShowing(kBatallon + 1);
    EXPECT_FALSE(Habilitado(*pDlg, "BLIN")) << "another battalion's refresh";
    pDlg->RefreshIfShowing(kBatallon);
    EXPECT_TRUE(Habilitado(*pDlg, "BLIN"));
    EXPECT_TRUE(Habilitado(*pDlg, "BCUR"));

    // The release is passed on and the question asked; No sends nothing, Yes sends the dismissal.
    Mensaje(*pDlg, MSG_GAME_BUTTON_RELEASE, "BLIN");
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uSender, FourCC("BLIN"));
    // Pressing the button asks the question and sends nothing. The answer comes back as a close
    // message from MBCO with the chosen button in the first parameter.
    Mensaje(*pDlg, MSG_GAME_BUTTON_DOWN, "BLIN");
    Mensaje(*pDlg, MSG_GAME_CLOSE_DIALOGO, "MBCO", CUIC_DlgInfoEfectivo::kBotonNo);
    EXPECT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    Mensaje(*pDlg, MSG_GAME_CLOSE_DIALOGO, "MBCO", CUIC_DlgInfoEfectivo::kBotonSi);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 2u);
    // The request goes out under the dialog's own ID, not the button's, with the battalion first
    // and the dialog's player second.
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].uMsg, 86u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].uSender, FourCC("DLIT"));
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].Param(1), kBatallon);
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].Param(2), kHumano);
    Mensaje(*pDlg, MSG_GAME_BUTTON_RELEASE, "BCUR");
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 3u);
    // The healing button's release is turned into request 88 at once, without a question, and is
    // not itself passed on: there is one new message, not two.
    EXPECT_EQ(m_pReceptor->m_Mensajes[2].uMsg, 88u);

    // Shown for another player, healing is refused whatever the rules say; another player's battalion may
    // not be dismissed.
    pDlg->Open(kOtro, kBatallon);
    EXPECT_TRUE(Habilitado(*pDlg, "BLIN"));
    EXPECT_FALSE(Habilitado(*pDlg, "BCUR"));
    // The battalion is still listed as dismissible, so the changed owner alone turns the button
    // off. The dialog is opened again because the table change does not reach it by itself.
    m_pFuente->m_Tropas[kBatallon].uIDPropietario = kOtro;
    pDlg->Open(kHumano, kBatallon);
    EXPECT_FALSE(Habilitado(*pDlg, "BLIN"));

    // Closing on the battalion's dismissal only.
    pDlg->CloseIfShowing(kVeterano);
    EXPECT_TRUE(pDlg->IsActive());
    pDlg->CloseIfShowing(kBatallon);
    EXPECT_FALSE(pDlg->IsActive());
}

TEST_F(DlgInfoEfectivoTest, ACommanderShowsHisOwnUpkeepAndTheRestOfHisArmy)
{
    CUIC_DlgInfoMando* pDlg = Dialogo<CUIC_DlgInfoMando>("DLIM");
    ASSERT_NE(pDlg, nullptr);
    pDlg->Open(kHumano, kMando);
    EXPECT_EQ(Imagen(*pDlg), "Info/GENERICO/GENERAL.tga");
    EXPECT_EQ(Texto(*pDlg, "WTNB"), "300");
    // The commander has 300 and the next rank needs 500, so 200 are missing and the bar stands at
    // 300 / 500 of 50, which is 30.
    EXPECT_EQ(Texto(*pDlg, "WTXP"), "200") << "the general's next rank at 500";
    EXPECT_EQ(Barra(*pDlg), 30u);
    // His own upkeep of 9 is followed by that of the rest of his army, 31. With nobody else in the
    // army the second part is left out, as the next one opened shows.
    EXPECT_EQ(Texto(*pDlg, "WTCO"), "9 + 31");
    EXPECT_TRUE(Habilitado(*pDlg, "BLIN")) << "his own commander, whatever the rules";
    // The source notes the questions put to its rules. An empty list proves that the button was
    // enabled without asking them.
    EXPECT_TRUE(m_pFuente->m_Consultas.empty());
    pDlg->Open(kHumano, kMandoSolo);
    EXPECT_EQ(Texto(*pDlg, "WTCO"), "9");
    pDlg->Open(kHumano, kMandoPerdido);
    EXPECT_EQ(Texto(*pDlg, "WTCO"), "9") << "an army the state lost leaves the text as it was";

    // No question was asked before this Yes: the answer alone sets off the request, with the same
    // number 86 as for a battalion.
    Mensaje(*pDlg, MSG_GAME_CLOSE_DIALOGO, "MBCO", CUIC_DlgInfoEfectivo::kBotonSi);
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uMsg, 86u);
    Mensaje(*pDlg, MSG_GAME_BUTTON_RELEASE, "BCUR");
    // Searches the whole list instead of checking its length, which leaves open whether the
    // button's release itself is passed on.
    for (const sUIMsg& msg : m_pReceptor->m_Mensajes)
        EXPECT_NE(msg.uMsg, 88u) << "a commander has no healing";
}

TEST_F(DlgInfoEfectivoTest, AFleetIsShownThroughItsFirstShipAndTheRestAsMerchantShips)
{
    CUIC_DlgInfoBarco* pDlg = Dialogo<CUIC_DlgInfoBarco>("DLIB");
    ASSERT_NE(pDlg, nullptr);
    m_pFuente->m_Licenciables = {{1, kNavio}};
    m_pFuente->m_Curables = {kNavio};
    // The dialog keeps two IDs for a fleet: GetIDObj stays the fleet's, while GetIDBarco names the
    // first ship. Picture, ratings and buttons follow the ship, the name shown is the fleet's.
    pDlg->Open(kHumano, kFlota);
    EXPECT_TRUE(pDlg->IsIDFlota());
    EXPECT_EQ(pDlg->GetIDObj(), kFlota);
    EXPECT_EQ(pDlg->GetIDBarco(), kNavio);
    EXPECT_EQ(Imagen(*pDlg), "Info/NAVIO.tga");
    EXPECT_EQ(Texto(*pDlg, "WTNA"), "Flota del Canal");
    EXPECT_EQ(Texto(*pDlg, "WTXP"), "200");
    EXPECT_EQ(Pasos(*pDlg), 2u);
    EXPECT_EQ(Texto(*pDlg, "WTDE"), "60");
    EXPECT_EQ(Texto(*pDlg, "WTRA"), "90");
    EXPECT_EQ(Texto(*pDlg, "WTCO"), "-19");
    EXPECT_TRUE(Habilitado(*pDlg, "BLIN"));
    EXPECT_TRUE(Habilitado(*pDlg, "BCUR"));
    // The requests name the ship shown: a fleet is no ship to dismiss or repair.
    Mensaje(*pDlg, MSG_GAME_CLOSE_DIALOGO, "MBCO", CUIC_DlgInfoEfectivo::kBotonSi);
    Mensaje(*pDlg, MSG_GAME_BUTTON_RELEASE, "BCUR");
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 2u);
    // Ships have request numbers of their own, 87 for dismissal and 89 for repair, where
    // battalions use 86 and 88.
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uMsg, 87u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].Param(1), kNavio);
    EXPECT_EQ(m_pReceptor->m_Mensajes[1].uMsg, 89u);
    // The dialog was opened with the fleet's ID but also answers to that of the ship shown.
    // Comparing with GetIDObj alone would leave it open after the ship is gone.
    pDlg->CloseIfShowing(kNavio);
    EXPECT_FALSE(pDlg->IsActive()) << "the ship's dismissal closes it";

    // A warship by itself; anything else is a merchant ship, without ratings.
    pDlg->Open(kHumano, kNavio);
    // Opened by its own ID, the same ship counts as no fleet and shows its own name instead of the
    // fleet's.
    EXPECT_FALSE(pDlg->IsIDFlota());
    EXPECT_EQ(Texto(*pDlg, "WTNA"), "Navio Orient");
    pDlg->Open(kHumano, kMercante);
    EXPECT_TRUE(pDlg->IsComercial());
    EXPECT_EQ(Imagen(*pDlg), "Info/MERCANTE.tga");
    EXPECT_EQ(Texto(*pDlg, "WTNA"), "La Belle Poule");
    EXPECT_EQ(Texto(*pDlg, "WTDE"), " ");
    EXPECT_FALSE(Habilitado(*pDlg, "BLIN"));
}

TEST_F(DlgInfoEfectivoTest, AUnitWithoutAPictureIsNotShown)
{
    CUIC_DlgInfoTropa* pDlg = Dialogo<CUIC_DlgInfoTropa>("DLIT");
    ASSERT_NE(pDlg, nullptr);
    // The country's own picture and the default one are removed from the known textures; the files
    // themselves and the neutral picture stay.
    m_Textures.m_Sizes.erase("Info/FRANCIA/INFANTERIA.tga");
    m_Textures.m_Sizes.erase("Info/default.tga");
    pDlg->Open(kHumano, kBatallon);
    EXPECT_FALSE(pDlg->IsActive());
    // The ID stays 0 when the dialog refuses to open, unlike a battalion missing from the state,
    // whose ID is kept.
    EXPECT_EQ(pDlg->GetIDObj(), 0u);
}
} // namespace dlg_info_efectivo
