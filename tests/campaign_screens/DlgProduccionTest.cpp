// The production dialogs' shared part: an order per press and release on one icon, cancellations with the
// queue position, the hovered icon's texts, stepping over the provinces with wrap-around, the tab bitmaps.
#include "../ui/PointerFixture.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"
#include "core/containers/KeyedPoolList.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <set>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
/// Keeps every message its children send it.
class CReceptorProduccion final : public CUIC
{
public:
    // Passing a null parent makes it the top of its own branch; the dialogs are created beneath
    // it.
    explicit CReceptorProduccion(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Recibidos.push_back(msg); }
    std::vector<sUIMsg> m_Recibidos;
};

/// Land provinces 10, 20, 30 and 40 in that order.
class CMapaProduccion final : public svcMapaGestion
{
public:
    void GetProvinciasDeTipo(uint32_t uTipo, CKeyedPoolList& provincias) const override
    {
        if (uTipo == 0)
            for (const uint32_t u : {10u, 20u, 30u, 40u})
                provincias.Insert(u);
    }
};

/// Produces in the provinces it is told; objects 1 to 3 can be produced, the queue holds 5, 6 and 5.
class CDlgPrueba final : public CUIC_DlgProduccion
{
public:
    explicit CDlgPrueba(CProc* pParent) : CUIC_DlgProduccion(pParent) {}
    bool PuedeProducir(uint32_t uIDProvincia, uint32_t uIDJugador) const override
    {
        // Counts every question, including those answered with no, so that a test can prove how
        // many provinces a search visited. The counter is mutable because this method is const.
        ++m_iPreguntas;
        // Only player 3 produces, and only in the provinces of m_Productoras.
        return uIDJugador == 3 && m_Productoras.count(uIDProvincia) != 0;
    }
    void RellenarProducibles() override
    {
        // Emptying first makes a refill repeatable; without it the icons of the previous filling
        // would remain beside the new ones.
        RemoveIconos(VISOR_PRODUCIBLES);
        // Object 9 asks for a style that the table does not hold, so it gets no pictures and must
        // be left out.
        for (uint32_t u : m_Producibles)
            AddIcono(u, VISOR_PRODUCIBLES, u == 9 ? "NO_EXISTE" : "ICONO");
    }
    void RellenarCola() override
    {
        RemoveIconos(VISOR_COLA);
        // Object 5 appears twice, so its id alone cannot tell which entry is being cancelled.
        for (uint32_t u : {5u, 6u, 5u})
            AddIcono(u, VISOR_COLA, "ICONO");
    }
    uint32_t GetMsgProducir() const override { return 79; }
    uint32_t GetMsgCancelar() const override { return 82; }
    bool EsSeleccionable(int32_t visor, uint32_t uIDObj, uint32_t, uint32_t) const override
    {
        // The restriction covers the producible grid alone; an object 3 in the queue would be
        // selectable.
        return !(visor == VISOR_PRODUCIBLES && uIDObj == 3);
    }
    std::string GetTextoNombre(int32_t, uint32_t u) const override { return "nombre" + std::to_string(u); }
    std::string GetTextoDescripcion(int32_t, uint32_t, uint32_t) const override { return "desc"; }
    // Returns the icon's index in place of a price, which lets a test read on screen the index
    // that the dialog passed.
    std::string GetTextoDinero(int32_t, uint32_t, uint32_t e) const override { return std::to_string(e); }
    // Deliberately empty, to show what a control displays when there is nothing to say.
    std::string GetTextoComida(int32_t, uint32_t, uint32_t) const override { return ""; }
    std::string GetTextoMatPrimas(int32_t, uint32_t, uint32_t) const override { return "7"; }
    std::string GetTextoPoblacion(int32_t, uint32_t, uint32_t) const override { return "1"; }
    std::string GetTextoTurnos(int32_t, uint32_t, uint32_t) const override { return "2"; }

    using CUIC_DlgProduccion::ActualizarProducibles;
    using CUIC_DlgProduccion::MostrarEnlace;
    using CUIC_DlgProduccion::SetEnlaceActual;
    // With 20 and 40 missing, stepping from one producer to the next always has a province to
    // skip.
    std::set<uint32_t> m_Productoras{10, 30};
    std::vector<uint32_t> m_Producibles{1, 2, 3};
    mutable int m_iPreguntas = 0;
};

// Writes one entry of the .CONTROLES list, with a trailing space so that entries can be joined
// directly.
std::string Hijo(const char* pszTipo, const char* pszId, const std::string& params)
{
    return std::string("[ .TIPO \"") + pszTipo + "\" .ID '" + pszId + "' .PARAMS [ " + params + " ] ] ";
}

const std::string kFondo = ".FONDO [ .FILE \"pic.png\" .SX 400 .SY 300 ]";
// Components left out count as 0 and the alpha is full, so .R 4 alone becomes 0xFF040000.
const std::string kColores =
    ".INFO_COLOR [ .DESC [ .R 1 .G 2 .B 3 ] .RIQUEZAS [ .R 4 ] .RIQUEZAS_NEC [ .B 255 ] ]";
const std::string kRejilla = ".MATRIZ [ .FILAS 2 .COLUMNAS 3 ] .DRAW_PARAMS [ .X 10 .Y 10 .OBJ_WIDTH 20 "
                             ".OBJ_HEIGHT 20 .CELL_XSPACE 2 .CELL_YSPACE 2 ]";
const std::string kTexto = ".X 0 .Y 0 .SX 200 .SY 20";

// Builds the test dialog under the recording receiver and drives it with forged child messages.
// What it sends is read from the receiver, what it shows from its lists, grids and texts.
class DlgProduccionTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        m_Textures.m_Sizes["icons.png"] = {64, 64};
        // One base name with the three button states is all the icons need. Failing to load it
        // ends SetUp before the receiver exists, and the test body is then skipped.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "ICONO_BTN_NORMAL" .PARAMS [ .FILE "icons.png" .SX 20 .SY 20 ] ]
            [ .KEY "ICONO_BTN_SELECCIONADO" .PARAMS [ .FILE "icons.png" .SX 20 .SY 20 .V 20 ] ]
            [ .KEY "ICONO_BTN_PULSADO" .PARAMS [ .FILE "icons.png" .SX 20 .SY 20 .V 40 ] ])"),
                                   UI_STYLE_BITMAP));
        m_pReceptor = new CReceptorProduccion(nullptr);
        // Registered on the receiver because the dialogs are created as its children.
        m_pTree->AddServiceTo<svcMapaGestion>(m_pReceptor, &m_Mapa);
    }
    /// The dialog with both grids, the three buttons, every text and two tab bitmaps.
    CDlgPrueba* Dialogo(const std::string& extra = "")
    {
        // Code and receiver are set before Start. The code is what the receiver later sees as the
        // sender of an order.
        auto* pDlg = new CDlgPrueba(m_pReceptor);
        pDlg->m_uFliID = FourCC("DPTR");
        pDlg->SetReceiverControl(m_pReceptor);
        std::string hijos = Hijo("UIC_VISORMATRIZCTRLS", "VPRO", kRejilla) +
                            Hijo("UIC_VISORMATRIZCTRLS", "VCPR", kRejilla) + Hijo("UIC_DIALOGO", "EXIT", kFondo) +
                            Hijo("UIC_DIALOGO", "NEXT", kFondo) + Hijo("UIC_DIALOGO", "PREV", kFondo);
        for (const char* pszId : {"WTNS", "WPIN", "WTCD", "WTCC", "WTCR", "WTCP", "WTIT", "WTIN"})
            hijos += Hijo("UIC_WRAPTEXT", pszId, kTexto);
        // The tab codes are written as decimal numbers, computed from the same four letters that
        // the tests use to look the bitmaps up.
        const std::string enlaces = ".ENLACES [ [ .ID " + std::to_string(FourCC("INFA")) +
                                    " .BMAP [ .FILE \"icons.png\" .SX 8 .SY 8 ] ] [ .ID " +
                                    std::to_string(FourCC("CABA")) +
                                    " .BMAP [ .FILE \"icons.png\" .SX 8 .SY 8 ] ] ]";
        // A refused start is returned as null, which the tests check before using the dialog.
        if (!pDlg->Start(ParseSbText(kFondo + " " + kColores + " " + enlaces + " " + extra + " .CONTROLES [ " +
                                     hijos + " ]")))
            return nullptr;
        return pDlg;
    }
    static sUIMsg Aviso(uint32_t uMsg, const char (&pszSender)[5], uint32_t uKey = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC(pszSender);
        msg.Param(1) = uKey;
        return msg;
    }
    // A missing control and one without text both read as an empty string.
    static std::string Texto(CDlgPrueba* pDlg, const char (&pszId)[5])
    {
        auto* pTexto = dynamic_cast<CUIC_WrapText*>(pDlg->GetControl(FourCC(pszId)));
        return pTexto != nullptr && pTexto->GetRawText() ? pTexto->GetRawText().Text() : "";
    }
    // Messages name an icon by its key, not by object or index, so two icons of one object can be
    // told apart. An index past the end throws.
    static uint32_t Clave(const std::vector<CUIC_DlgProduccion::sInfoIcon>& lista, size_t i)
    {
        return lista.at(i).uKey;
    }

    CMapaProduccion m_Mapa;
    CReceptorProduccion* m_pReceptor = nullptr;
};

TEST_F(DlgProduccionTest, StartNeedsTheColoursAndTheTabBitmapsFollowTheCurrentTab)
{
    CDlgPrueba* pDlg = Dialogo();
    ASSERT_NE(pDlg, nullptr);
    // Red 1, green 2 and blue 3 fill the low three bytes in that order, below an alpha of 255.
    EXPECT_EQ(pDlg->GetColorDesc(), 0xFF010203u);
    EXPECT_EQ(pDlg->GetColorRiquezas(), 0xFF040000u);
    EXPECT_EQ(pDlg->GetColorRiquezasNec(), 0xFF0000FFu);

    // Showing a tab hides the current one's bitmap; hiding the dialog hides the current tab's.
    CUIC_Bitmap* pInfa = pDlg->GetBitmapEnlace(FourCC("INFA"));
    CUIC_Bitmap* pCaba = pDlg->GetBitmapEnlace(FourCC("CABA"));
    ASSERT_NE(pInfa, nullptr);
    ASSERT_NE(pCaba, nullptr);
    // A tab without a configured bitmap gives null and is not an error.
    EXPECT_EQ(pDlg->GetBitmapEnlace(FourCC("ARTI")), nullptr);
    pDlg->Abrir(10, 3);
    // Shown before being made current, and the order matters: MostrarEnlace hides the bitmap of
    // the tab that is still current. Were CABA made current first, the bitmap of INFA would no
    // longer be the one to hide.
    pDlg->MostrarEnlace(FourCC("INFA"), true);
    pDlg->SetEnlaceActual(FourCC("INFA"));
    EXPECT_TRUE(pInfa->IsActive());
    EXPECT_FALSE(pCaba->IsActive());
    pDlg->MostrarEnlace(FourCC("CABA"), true);
    pDlg->SetEnlaceActual(FourCC("CABA"));
    EXPECT_FALSE(pInfa->IsActive());
    EXPECT_TRUE(pCaba->IsActive());
    pDlg->Cerrar();
    EXPECT_FALSE(pCaba->IsActive());
    pDlg->Abrir(10, 3);
    EXPECT_TRUE(pCaba->IsActive()) << "reopening shows the current tab's bitmap again";

    // The text leaves out .RIQUEZAS_NEC; the other two colours are present, so one missing block
    // is enough to refuse the start.
    auto* pSin = new CDlgPrueba(m_pReceptor);
    EXPECT_FALSE(pSin->Start(ParseSbText(kFondo + " .INFO_COLOR [ .DESC [ .R 1 ] .RIQUEZAS [ .R 1 ] ]")))
        << "a colour block missing";
    // The colours are complete here, so the refusal comes from the tab code of 0.
    auto* pEnlaceMalo = new CDlgPrueba(m_pReceptor);
    EXPECT_FALSE(pEnlaceMalo->Start(ParseSbText(
        kFondo + " " + kColores + " .ENLACES [ [ .ID 0 .BMAP [ .FILE \"icons.png\" .SX 8 .SY 8 ] ] ]")))
        << "a tab without a code";
}

TEST_F(DlgProduccionTest, APressAndReleaseOnOneIconIsOneOrderAndTheQueueCancelsByPosition)
{
    CDlgPrueba* pDlg = Dialogo();
    ASSERT_NE(pDlg, nullptr);
    pDlg->Abrir(10, 3);
    // Filling explicitly is harmless after opening, since both methods empty their grid first. The
    // counts of three would otherwise double.
    pDlg->RellenarCola();
    pDlg->RellenarProducibles();
    ASSERT_EQ(pDlg->GetInfoProducibles().size(), 3u);
    ASSERT_EQ(pDlg->GetInfoCola().size(), 3u);
    // References to the live lists, so the checks on icon state below see changes made by the
    // messages.
    const auto& prod = pDlg->GetInfoProducibles();
    const auto& cola = pDlg->GetInfoCola();

    // Press on one icon, release on another: nothing.
    sUIMsg pulsa0 = Aviso(60, "VPRO", Clave(prod, 0));
    pDlg->OnChildMessage(pulsa0);
    sUIMsg suelta = Aviso(61, "VPRO", Clave(prod, 1));
    pDlg->OnChildMessage(suelta);
    EXPECT_TRUE(m_pReceptor->m_Recibidos.empty());

    // Pressed again on the second icon, because the earlier mismatched release must not count
    // towards an order. The release is then sent twice to show that the first one uses the press
    // up.
    sUIMsg pulsa = Aviso(60, "VPRO", Clave(prod, 1));
    pDlg->OnChildMessage(pulsa);
    pDlg->OnChildMessage(suelta);
    pDlg->OnChildMessage(suelta);
    ASSERT_EQ(m_pReceptor->m_Recibidos.size(), 1u) << "a second release without a press orders nothing";
    // A reference into the receiver's vector, which may move when another message arrives; it is
    // used only before that happens.
    const sUIMsg& orden = m_pReceptor->m_Recibidos[0];
    EXPECT_EQ(orden.uMsg, 79u);
    EXPECT_EQ(orden.uSender, FourCC("DPTR"));
    EXPECT_EQ(orden.Param(1), 3u);
    EXPECT_EQ(orden.Param(2), 10u);
    // The object's id, 2, and not its index 1. The last parameter is 0 because an order has no
    // queue position.
    EXPECT_EQ(orden.Param(3), 2u);
    EXPECT_EQ(orden.Param(4), 0u);
    // The icon goes back to the selected picture after the release, not to the normal one.
    EXPECT_EQ(prod[1].pIcon->GetState(), CIconVisorMatrizObj::STATE_SELECT);

    // Object 3 is not selectable: it neither changes nor orders.
    sUIMsg pulsa3 = Aviso(60, "VPRO", Clave(prod, 2));
    sUIMsg suelta3 = Aviso(61, "VPRO", Clave(prod, 2));
    pDlg->OnChildMessage(pulsa3);
    pDlg->OnChildMessage(suelta3);
    EXPECT_EQ(prod[2].pIcon->GetState(), CIconVisorMatrizObj::STATE_NORMAL);
    EXPECT_EQ(m_pReceptor->m_Recibidos.size(), 1u);

    // The third icon of the queue (the same object as the first) cancels at position 3.
    sUIMsg pulsaCola = Aviso(60, "VCPR", Clave(cola, 2));
    sUIMsg sueltaCola = Aviso(61, "VCPR", Clave(cola, 2));
    pDlg->OnChildMessage(pulsaCola);
    pDlg->OnChildMessage(sueltaCola);
    ASSERT_EQ(m_pReceptor->m_Recibidos.size(), 2u);
    EXPECT_EQ(m_pReceptor->m_Recibidos[1].uMsg, 82u);
    EXPECT_EQ(m_pReceptor->m_Recibidos[1].Param(3), 5u);
    // Positions count from 1 for the waiting icons, so index 2 gives 3. The object id 5 would fit
    // the first icon just as well.
    EXPECT_EQ(m_pReceptor->m_Recibidos[1].Param(4), 3u);
}

TEST_F(DlgProduccionTest, HoveringShowsTheTextsThatAreNotEmptyAndTheyStayUntilCleared)
{
    CDlgPrueba* pDlg = Dialogo();
    ASSERT_NE(pDlg, nullptr);
    pDlg->Abrir(10, 3);
    pDlg->RellenarCola();
    // Message 58 is the mouse entering an icon; the key picks object 6 at index 1.
    sUIMsg entra = Aviso(58, "VCPR", Clave(pDlg->GetInfoCola(), 1));
    pDlg->OnChildMessage(entra);
    EXPECT_EQ(Texto(pDlg, "WTNS"), "nombre6");
    EXPECT_EQ(Texto(pDlg, "WPIN"), "desc");
    EXPECT_EQ(Texto(pDlg, "WTCD"), "1") << "the icon's index in its list";
    EXPECT_EQ(Texto(pDlg, "WTCC"), "");
    EXPECT_EQ(Texto(pDlg, "WTIT"), "2");
    EXPECT_EQ(pDlg->GetLastObjSelect().uIDObj, 6u);
    // The queue is grid number 1.
    EXPECT_EQ(pDlg->GetLastObjSelect().visor, 1);

    sUIMsg sale = Aviso(59, "VCPR", Clave(pDlg->GetInfoCola(), 1));
    pDlg->OnChildMessage(sale);
    EXPECT_EQ(Texto(pDlg, "WTNS"), "nombre6") << "leaving the icon keeps its texts";
    // Clearing also resets the remembered selection, so its object returns to 0.
    pDlg->LimpiarInfo();
    EXPECT_EQ(Texto(pDlg, "WTNS"), "");
    EXPECT_EQ(pDlg->GetLastObjSelect().uIDObj, 0u);
}

TEST_F(DlgProduccionTest, NextAndPreviousWrapRoundTheEligibleProvincesAndStopAfterOnePass)
{
    CDlgPrueba* pDlg = Dialogo();
    ASSERT_NE(pDlg, nullptr);
    CUIC* pNext = pDlg->GetControl(FourCC("NEXT"));
    CUIC* pPrev = pDlg->GetControl(FourCC("PREV"));
    ASSERT_NE(pNext, nullptr);
    pDlg->Abrir(10, 3);
    // The list holds all land provinces in the map's order, not just those that can produce;
    // eligibility is asked while stepping.
    EXPECT_EQ(pDlg->GetProvincias(), (std::vector<uint32_t>{10, 20, 30, 40}));
    EXPECT_FALSE(pNext->IsSuspended());
    EXPECT_FALSE(pPrev->IsSuspended());

    struct SPaso
    {
        bool bSiguiente;
        uint32_t uEsperada;
    };
    // From 10, next skips 20 and stops at 30; next again skips 40 and wraps to 10. Previous
    // mirrors this: 10 wraps past 40 to 30, then passes 20 to reach 10.
    for (const SPaso paso : {SPaso{true, 30}, SPaso{true, 10}, SPaso{false, 30}, SPaso{false, 10}})
    {
        // Both literals have five characters with the terminator, so the conditional keeps the
        // array type that Aviso requires.
        sUIMsg msg = Aviso(25, paso.bSiguiente ? "NEXT" : "PREV");
        pDlg->OnChildMessage(msg);
        EXPECT_EQ(pDlg->GetIDProductorAbierto(), paso.uEsperada);
    }
    EXPECT_EQ(pDlg->GetInfoCola().size(), 3u) << "the lists are refilled for the new province";

    // The only eligible province: both buttons suspended; stepping comes back to it.
    pDlg->m_Productoras = {30};
    // The buttons are checked after another opening because their state is worked out then, not
    // when the set of producers changes.
    pDlg->Abrir(30, 3);
    EXPECT_TRUE(pNext->IsSuspended());
    EXPECT_TRUE(pPrev->IsSuspended());
    pDlg->Siguiente();
    EXPECT_EQ(pDlg->GetIDProductorAbierto(), 30u);

    // A province outside the list and none eligible: one pass, then nothing.
    pDlg->m_Productoras.clear();
    pDlg->Abrir(99, 3);
    // Reset after opening, which may ask about provinces itself, so that the counter covers the
    // two searches alone.
    pDlg->m_iPreguntas = 0;
    pDlg->Anterior();
    pDlg->Siguiente();
    // Two searches over four provinces make eight questions. Starting from 99, which is not in the
    // list, must neither prevent the search nor keep it running.
    EXPECT_EQ(pDlg->m_iPreguntas, 8);
    EXPECT_EQ(pDlg->GetIDProductorAbierto(), 99u);
}

TEST_F(DlgProduccionTest, EmptyingAndIncrementalUpdateGiveTheIconsBackAndKeepThoseThatStay)
{
    CDlgPrueba* pDlg = Dialogo();
    ASSERT_NE(pDlg, nullptr);
    auto* pVPRO = dynamic_cast<CUIC_VisorMatrizCtrls*>(pDlg->GetControl(FourCC("VPRO")));
    ASSERT_NE(pVPRO, nullptr);
    pDlg->Abrir(10, 3);
    // Three objects are requested, but 9 has no style.
    pDlg->m_Producibles = {1, 9, 2};
    pDlg->RellenarProducibles();
    EXPECT_EQ(pDlg->GetInfoProducibles().size(), 2u) << "an icon without pictures is left out";
    EXPECT_EQ(pVPRO->GetCount(), 2u);

    // Object 2 sits at index 1 because 9 was dropped. The pointer is kept to recognise the same
    // icon after the update.
    const CIconVisorMatrizObj* pDos = pDlg->GetInfoProducibles()[1].pIcon;
    // Object 1 is no longer wanted and leaves, 2 stays with its icon and moves up to index 0, and
    // 4 is added behind it.
    pDlg->ActualizarProducibles({{2, "ICONO"}, {4, "ICONO"}});
    ASSERT_EQ(pDlg->GetInfoProducibles().size(), 2u);
    EXPECT_EQ(pDlg->GetInfoProducibles()[0].pIcon, pDos) << "object 2 stays where it was";
    EXPECT_EQ(pDlg->GetInfoProducibles()[1].uIDObjIcon, 4u);

    pDlg->Cerrar();
    EXPECT_TRUE(pDlg->GetInfoProducibles().empty());
    // The grid has to be emptied along with the list, or it would go on holding icons that the
    // dialog has forgotten.
    EXPECT_EQ(pVPRO->GetCount(), 0u);
    EXPECT_EQ(pDlg->GetIDJugador(), 0u);
    EXPECT_FALSE(pDlg->IsActive());
    sUIMsg pulsa = Aviso(25, "NEXT");
    // Stop comes before the message, so the click on next is ignored. The province remains 10,
    // which also shows that closing does not reset it.
    pDlg->Stop();
    pDlg->OnChildMessage(pulsa);
    EXPECT_EQ(pDlg->GetIDProductorAbierto(), 10u) << "a stopped dialog takes no messages";
}
} // namespace
