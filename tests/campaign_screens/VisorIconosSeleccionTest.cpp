// The selection icons viewer and the army cell built on it: hover, choose and unchoose, disabled icons,
// the clicks a viewer that does not select hands to its owner, and the chosen battalions read back.
#include "../ui/PointerFixture.h"
#include "ConflictoFakes.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/cells/InfoBarcoVisorMatrizObj.h"
#include "campaign_screens/cells/InfoEjercitoVisorMatrizObj.h"
#include "campaign_screens/cells/UIC_VisorIconosSeleccion.h"
#include "campaign_screens/cells/WrapTextIconVisorMatrizObj.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// A chosen icon reports the pressed state and a disabled one the empty state, so the tests use
// names that say what the viewer means by each.
constexpr uint32_t kNormal = CIconVisorMatrizObj::STATE_NORMAL;
constexpr uint32_t kHover = CIconVisorMatrizObj::STATE_SELECT;
constexpr uint32_t kElegido = CIconVisorMatrizObj::STATE_PULSADA;
constexpr uint32_t kDisable = CIconVisorMatrizObj::STATE_VACIO;

// One row of four 20 by 20 cells. The viewer tests use it directly and the army cell test nests it
// in its own definition; no test ends up with more than three icons in it.
const std::string kMatriz = ".MATRIZ_ICONOS [ .MATRIZ [ .FILAS 1 .COLUMNAS 4 ] .DRAW_PARAMS [ .X 10 .Y 10 "
                            ".OBJ_WIDTH 20 .OBJ_HEIGHT 20 ] ]";

// Gives each test the picture styles, the factory creators and a fresh receiver whose m_Mensajes
// shows what a viewer passes on. Icon events are injected as messages, so no test depends on
// pointer coordinates.
class VisorIconosTest : public PointerFixture
{
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        // Visor() makes its viewer by factory key, so the creators have to be registered before a
        // test body runs.
        RegisterCampaignScreenCreators();
        // The styles below cut 16 by 16 tiles at V 0, 16, 32 and 48, so the last one ends exactly
        // at the sheet's height of 64. CAB gets a normal style only, which the army cell test
        // relies on.
        m_Textures.m_Sizes["i.png"] = {64, 64};
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "INF_BTN_NORMAL_SMALL" .PARAMS [ .FILE "i.png" .SX 16 .SY 16 ] ]
            [ .KEY "INF_BTN_SELECCIONADO_SMALL" .PARAMS [ .FILE "i.png" .SX 16 .SY 16 .V 16 ] ]
            [ .KEY "INF_BTN_PULSADO_SMALL" .PARAMS [ .FILE "i.png" .SX 16 .SY 16 .V 32 ] ]
            [ .KEY "INF_BTN_DISABLE_SMALL" .PARAMS [ .FILE "i.png" .SX 16 .SY 16 .V 48 ] ]
            [ .KEY "CAB_BTN_NORMAL_SMALL" .PARAMS [ .FILE "i.png" .SX 16 .SY 16 ] ])"),
                                   UI_STYLE_BITMAP));
        m_pReceptor = new CReceptorConflicto(nullptr);
    }
    void TearDown() override
    {
        // The style table is shared state outside the fixture. It is cleared last, so it still
        // exists while the base tears down, and SetUp fills it again for the next test.
        PointerFixture::TearDown();
        ClearUIStyles();
    }
    // Returns null if the factory gives no object of this type or if Start refuses the definition,
    // so callers assert on the result before using it.
    CUIC_VisorIconosSeleccion* Visor(bool bSeleccionable)
    {
        auto* p = dynamic_cast<CUIC_VisorIconosSeleccion*>(
            CObjectFactory::Create(CUIC_VisorIconosSeleccion::kFactoryKey, m_pReceptor));
        if (p == nullptr)
            return nullptr;
        // This identifier is not the one a forwarded click carries: the owner's grid test expects
        // the sender given to SetClaves instead.
        p->m_uFliID = FourCC("MTIT");
        p->SetReceiverControl(m_pReceptor);
        const std::string def =
            std::string(".AUTO_SELECCION ") + (bSeleccionable ? "TRUE" : "FALSE") + " " + kMatriz;
        return p->Start(ParseSbText(def)) ? p : nullptr;
    }
    // Pictures go in the order normal, hovered, chosen, disabled, then the tip. The result is the
    // icon's identifier, and 0 means that no icon was added.
    uint32_t Icono(CUIC_VisorIconosSeleccion* p)
    {
        return p->AddIcon(StrHandle("INF_BTN_NORMAL_SMALL"), StrHandle("INF_BTN_SELECCIONADO_SMALL"),
                          StrHandle("INF_BTN_PULSADO_SMALL"), StrHandle("INF_BTN_DISABLE_SMALL"),
                          StrHandle("tip"));
    }
    // Plays the part of the inner grid: the message goes straight to OnChildMessage with the
    // icon's identifier in parameter 1, as if that grid had reported the event.
    static void Enviar(CUIC_VisorIconosSeleccion* p, uint32_t uMsg, uint32_t uID)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = FourCC("VISM");
        msg.Param(1) = uID;
        p->OnChildMessage(msg);
    }

    CReceptorConflicto* m_pReceptor = nullptr;
};

TEST_F(VisorIconosTest, HoverChooseUnchooseAndDisabledIcons)
{
    CUIC_VisorIconosSeleccion* p = Visor(true);
    ASSERT_NE(p, nullptr);
    // With nothing to choose, "all chosen" holds trivially, so a caller can't read true as proof
    // that some icon is chosen.
    EXPECT_TRUE(p->IsTodoSeleccionado()) << "no icons";
    const uint32_t a = Icono(p);
    const uint32_t b = Icono(p);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(p->AddIcon(StrHandle("NONE"), {}, {}, {}, {}), 0u) << "no normal picture, no icon";
    // Each row is an event on icon a and the state it must leave. Once clicked, a stays chosen
    // while the pointer leaves and returns. The second click unchooses it but gives hover, not
    // normal, because the pointer is still over it. The last click arrives without a hover and
    // leaves a chosen for the checks further down.
    struct
    {
        uint32_t uMsg, uID, uEstado;
    } const pasos[] = {
        {MSG_GAME_VISOR_MATRIZ_SELECT, a, kHover},     {MSG_GAME_VISOR_MATRIZ_LCLICK, a, kElegido},
        {MSG_GAME_VISOR_MATRIZ_UNSELECT, a, kElegido}, {MSG_GAME_VISOR_MATRIZ_SELECT, a, kElegido},
        {MSG_GAME_VISOR_MATRIZ_LCLICK, a, kHover},     {MSG_GAME_VISOR_MATRIZ_UNSELECT, a, kNormal},
        {MSG_GAME_VISOR_MATRIZ_LCLICK, a, kElegido},
    };
    for (const auto& paso : pasos)
    {
        Enviar(p, paso.uMsg, paso.uID);
        EXPECT_EQ(p->GetEstadoIcono(a), paso.uEstado) << paso.uMsg;
    }
    EXPECT_TRUE(m_pReceptor->m_Mensajes.empty()) << "hover and clicks are the viewer's own";
    // Icon a is chosen but b is still normal, and one such icon is enough to make this false.
    EXPECT_FALSE(p->IsTodoSeleccionado());

    EXPECT_TRUE(p->SetIconoHabilitado(b, false));
    for (const uint32_t uMsg : {MSG_GAME_VISOR_MATRIZ_SELECT, MSG_GAME_VISOR_MATRIZ_LCLICK})
        Enviar(p, uMsg, b);
    EXPECT_EQ(p->GetEstadoIcono(b), kDisable) << "a disabled icon ignores the pointer";
    // Choosing all skips the disabled b, yet b still counts in IsTodoSeleccionado, so the answer
    // stays false although every icon that can be chosen is chosen.
    p->SeleccionarTodos(true);
    EXPECT_EQ(p->GetEstadoIcono(b), kDisable);
    EXPECT_FALSE(p->IsTodoSeleccionado());
    std::vector<uint32_t> elegidos;
    p->GetIconosSeleccionados(elegidos);
    EXPECT_EQ(elegidos, std::vector<uint32_t>{a});
    p->SetTodosHabilitados(true);
    // Only the disabled icon changes, and it comes back as normal rather than chosen, even though
    // SeleccionarTodos ran while it was disabled.
    EXPECT_EQ(p->GetEstadoIcono(b), kNormal);
    EXPECT_EQ(p->GetEstadoIcono(a), kElegido) << "enabling leaves other states";
    // Identifiers that belong to no icon are refused with false; kTodos is the special value that
    // addresses all of them in one call.
    EXPECT_FALSE(p->SetIconoHabilitado(0, false));
    EXPECT_FALSE(p->SetIconoHabilitado(999, false));
    EXPECT_TRUE(p->SetIconoHabilitado(CUIC_VisorIconosSeleccion::kTodos, false));
}

TEST_F(VisorIconosTest, AViewerThatDoesNotSelectHandsClicksToItsOwnersGridAsItsCell)
{
    CUIC_VisorIconosSeleccion* p = Visor(false);
    ASSERT_NE(p, nullptr);
    const uint32_t a = Icono(p);
    // These two values replace the icon's own identity in what the owner receives: 7 arrives as
    // uParam and MVAT as uSender, so the click looks like one on cell 7 of the owner's grid.
    p->SetClaves(7, FourCC("MVAT"));
    Enviar(p, MSG_GAME_VISOR_MATRIZ_LCLICK, a);
    Enviar(p, MSG_GAME_VISOR_MATRIZ_RCLICK, a); // dropped
    // Fatal on purpose: the lines below index element 0, which must exist.
    ASSERT_EQ(m_pReceptor->m_Mensajes.size(), 1u);
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uMsg, static_cast<uint32_t>(MSG_GAME_VISOR_MATRIZ_LCLICK));
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uSender, FourCC("MVAT"));
    EXPECT_EQ(m_pReceptor->m_Mensajes[0].uParam, 7u);
    // Handing the click on doesn't also choose the icon.
    EXPECT_EQ(p->GetEstadoIcono(a), kNormal);
}

TEST_F(VisorIconosTest, AnArmyCellChoosesItsBattalionsAndStopsAtTheFirstWithoutIcon)
{
    CInfoEjercitoVisorMatrizObj::TInitInfoEjercito info;
    info.hNombreMando = StrHandle("Armee");
    // The third value is the battalion's identifier, the second names its icon. Entry d has no
    // icon name, so reading stops there and e is dropped too, although its INF icon is valid: a, b
    // and c remain.
    info.vInfoTropas = {{StrHandle("a"), StrHandle("INF"), 11, 0, 0},
                        {StrHandle("b"), StrHandle("CAB"), 12, 0, 0}, // only its normal picture
                        {StrHandle("c"), StrHandle("INF"), 13, 0, 0},
                        {StrHandle("d"), StrHandle(), 14, 0, 0},
                        {StrHandle("e"), StrHandle("INF"), 15, 0, 0}};
    CInfoEjercitoVisorMatrizObj celda;
    ASSERT_TRUE(celda.Init(m_pReceptor,
                           ParseSbText(".MATRIZ_TROPAS [ .AUTO_SELECCION TRUE " + kMatriz + " ]"), info));
    ASSERT_EQ(celda.GetInfoTropas().size(), 3u) << "the empty icon name ends the list";
    // Battalion 12 is disabled before everything is chosen, so only 11 and 13 come back, in list
    // order, and the cell doesn't count as fully chosen.
    celda.HabilitarTropa(12, false);
    celda.SeleccionarTodo(true);
    EXPECT_FALSE(celda.IsTodoSeleccionado());
    std::vector<CInfoEjercitoVisorMatrizObj::TInitInfoTropa> elegidas;
    celda.GetTropasSeleccionadas(elegidas);
    ASSERT_EQ(elegidas.size(), 2u);
    EXPECT_EQ(elegidas[0].idTropa, 11u);
    EXPECT_EQ(elegidas[1].idTropa, 13u);
    // Disabling the cell disables every icon; enabling it again leaves them all unchosen.
    celda.SetEnabled(false);
    // Has no effect while the cell is disabled, as the empty read-back below shows.
    celda.SeleccionarTropa(11);
    // Drops the two entries read earlier, so that the check sees only what this call delivers.
    elegidas.clear();
    celda.GetTropasSeleccionadas(elegidas);
    EXPECT_TRUE(elegidas.empty());
    // Enabling the cell also lifts the separate disabling of 12, which can now be chosen. The
    // unknown 99 is ignored and doesn't spoil the result.
    celda.SetEnabled(true);
    for (const uint32_t idTropa : {11u, 12u, 13u, 99u})
        celda.SeleccionarTropa(idTropa);
    EXPECT_TRUE(celda.IsTodoSeleccionado());
    celda.Release(true);
}

TEST_F(VisorIconosTest, AWrappedTextCellShowsTheTextOfItsStateOnly)
{
    CWrapTextIconVisorMatrizObj::sTextParams normal;
    CWrapTextIconVisorMatrizObj::sTextParams vacio;
    ASSERT_TRUE(ReadWrapTextParams(ParseSbText(".SX 40 .SY 30"), normal));
    ASSERT_TRUE(ReadWrapTextParams(ParseSbText(".SX 40 .SY 30"), vacio));
    CWrapTextIconVisorMatrizObj celda;
    const StrHandle hNormal("INF_BTN_NORMAL_SMALL");
    const StrHandle hSelect("INF_BTN_SELECCIONADO_SMALL");
    // Only the normal and selected pictures are given, so the empty state has no picture and must
    // rely on its text.
    ASSERT_TRUE(celda.InitWithState(m_pReceptor, &hNormal, &hSelect, nullptr, nullptr, nullptr, kNormal));
    EXPECT_FALSE(celda.InitTextos(m_pReceptor, nullptr, nullptr, nullptr, &vacio))
        << "the normal text is required";
    // The cell is set up from its pictures again after the refused call, before the texts are
    // given a second time.
    ASSERT_TRUE(celda.InitWithState(m_pReceptor, &hNormal, &hSelect, nullptr, nullptr, nullptr, kNormal));
    ASSERT_TRUE(celda.InitTextos(m_pReceptor, &normal, nullptr, nullptr, &vacio));
    // InitTextos leaves the cell in no state, despite the normal state passed to InitWithState.
    // Nothing of a state shows until SetState is called.
    EXPECT_EQ(celda.GetState(), CIconVisorMatrizObj::STATE_NONE);
    celda.SetVisible(true);
    // Accepts null, so a state without a text or picture simply counts as not showing.
    const auto Activo = [](const CUIC* p) { return p != nullptr && p->IsActive(); };
    celda.SetState(kNormal);
    EXPECT_TRUE(Activo(celda.GetTexto(kNormal)));
    EXPECT_FALSE(Activo(celda.GetTexto(kDisable)));
    celda.SetState(kHover);
    EXPECT_FALSE(Activo(celda.GetTexto(kNormal))) << "no selected text: only the selected picture";
    EXPECT_TRUE(Activo(celda.GetImage(kHover)));
    celda.SetVisible(false);
    EXPECT_FALSE(Activo(celda.GetImage(kHover)));
    celda.SetVisible(true);
    // The state changes while the cell is visible, so the text of the new state must appear
    // without another SetVisible call.
    celda.SetState(kDisable);
    EXPECT_TRUE(Activo(celda.GetTexto(kDisable)));
    celda.SetVisible(false);
    EXPECT_FALSE(Activo(celda.GetTexto(kDisable)));
    // Both at the cell's corner: the extent is the wider of the picture (16) and the normal text.
    ASSERT_GT(celda.GetTexto(kNormal)->GetWidth(), 16);
    EXPECT_EQ(celda.GetWidth(), static_cast<uint32_t>(celda.GetTexto(kNormal)->GetWidth()));
    celda.Release(true);
}

TEST(FraccionBarraTest, ShipBarsKeepTheirShareWithinZeroAndOne)
{
    // Values outside the range go to the nearer end, and infinity gives 1. NaN compares false with
    // everything, so a plain pair of limit checks could let it through; it must give 0. The
    // expected values are exact floats, so equality needs no tolerance.
    const std::pair<float, float> casos[] = {{0.5f, 0.5f},
                                             {-0.2f, 0.0f},
                                             {1.7f, 1.0f},
                                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                                             {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& [fEntrada, fSalida] : casos)
        EXPECT_EQ(FraccionBarra(fEntrada), fSalida) << fEntrada;
}
} // namespace
