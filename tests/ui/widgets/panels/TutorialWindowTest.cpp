// The tutorial window: its parts, how they follow the window, and the service that opens it.
#include "../WidgetFixture.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_BotonTexto.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/panels/UIC_VentanaTutorial.h"

#include <fstream>
#include <string>
#include <vector>

namespace
{
// The position is an offset from the window: with the window at (100, 50) the background stands at
// (110, 70). The priority of 7 is what the button's 8 is measured from.
const char* const kFondo = ".FONDO [ .FILE \"pic.png\" .X 10 .Y 20 .SX 400 .SY 200 .PRIORITY 7 ] ";
const char* const kTexts = ".TITULO [ .X 20 .Y 30 .SX 360 .SY 30 ] .TEXTO [ .X 20 .Y 70 .SX 360 .SY 80 ] "
                           ".TEXTO_CORTO [ .X 20 .Y 160 .SX 200 .SY 20 ] ";
// The three looks are cut from one texture of 40 by 21 cells: released at the corner, pressed one
// cell to the right, selected one cell down.
const char* const kBoton =
    ".BOTON [ .TEXT \"Ok\" .FONDO [ .X 300 .Y 170 .SX 40 .SY 21 .SOLTADO [ .FILE \"btn.png\" ] "
    ".PULSADO [ .FILE \"btn.png\" .U 40 ] .SELECCIONADO [ .FILE \"btn.png\" .V 21 ] ] ] ";

/// A parent control that keeps the messages its children send.
class CTutorialRecorder final : public CUIC
{
public:
    explicit CTutorialRecorder(CProc* pParent) : CUIC(pParent) {}
    // Stores a copy and passes nothing on, so a test sees the messages exactly as they reached the
    // owner.
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

/// A proc that offers the tutorial service to the procs below it.
class CTutorialHolder final : public CProc
{
public:
    // Registers one service under two types, the concrete class and svcGestorVentanaTutorial, so
    // procs below can look it up by either. This happens in the constructor, before any child can
    // exist to ask for it.
    CTutorialHolder(CProc* pParent, CVentanaTutorialService* pService) : CProc(pParent)
    {
        GetTree()->AddService<CVentanaTutorialService>(pService);
        GetTree()->AddService<svcGestorVentanaTutorial>(pService);
    }
    bool Start(const CSBNode&) override { return true; }
};

// Builds windows from text blocks through the object factory. The window's members are read
// directly, so a part that was left out can be told from one that is merely hidden.
class TutorialWindowTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_Textures.m_Sizes["btn.png"] = {120, 42};
    }
    CUIC_VentanaTutorial* MakeWindow(const std::string& block, CProc* pParent = nullptr)
    {
        auto* pWindow =
            dynamic_cast<CUIC_VentanaTutorial*>(CObjectFactory::Create("UIC_VENTANA_TUTORIAL", pParent));
        // An ASSERT can't be used here, since it returns without a value and this function returns
        // a pointer.
        EXPECT_NE(pWindow, nullptr);
        // The result is kept aside so that the window is returned even when its start fails, and
        // the test decides what to expect.
        m_bStarted = pWindow->Start(ParseSbText(block));
        return pWindow;
    }
    static std::vector<CUIC*> Parts(const CUIC_VentanaTutorial& window)
    {
        // The order here must match the list of IDs in BuildsItsPartsHidden. Parts that were not
        // built stay in the list as null.
        return {static_cast<CUIC*>(window.m_pFondo), static_cast<CUIC*>(window.m_pTitulo),
                static_cast<CUIC*>(window.m_pTexto), static_cast<CUIC*>(window.m_pTextoCorto),
                static_cast<CUIC*>(window.m_pBoton)};
    }
    bool m_bStarted = false;
};

TEST_F(TutorialWindowTest, BuildsItsPartsHidden)
{
    CUIC_VentanaTutorial* pWindow = MakeWindow(std::string(kFondo) + kTexts + kBoton);
    ASSERT_TRUE(m_bStarted);
    const std::vector<uint32_t> ids = {FourCC("BMPF"), FourCC("TXTT"), FourCC("TXTI"), FourCC("TXTC"),
                                       FourCC("BTNO")};
    const std::vector<CUIC*> parts = Parts(*pWindow);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        // Stops the test at a missing part, because the next lines read through the pointer.
        ASSERT_NE(parts[i], nullptr) << i;
        EXPECT_EQ(parts[i]->m_uFliID, ids[i]);
        EXPECT_FALSE(parts[i]->IsActive()) << i;
        // The parts report to the window and not straight to its owner; the window passes their
        // messages on.
        EXPECT_EQ(parts[i]->GetReceiver().pUIC, pWindow);
    }
    // The button is drawn one step above the background.
    EXPECT_EQ(pWindow->m_pBoton->GetPriority(), 8);
}

TEST_F(TutorialWindowTest, WithoutAButtonShowingOneChangesNothing)
{
    CUIC_VentanaTutorial* pWindow = MakeWindow(std::string(kFondo) + kTexts);
    ASSERT_TRUE(m_bStarted);
    EXPECT_EQ(pWindow->m_pBoton, nullptr);
    // Asks for a button that the block never described: the call still succeeds and the other
    // parts are shown.
    EXPECT_TRUE(pWindow->Show(100, 50, StrHandle("Title"), StrHandle("Text"), StrHandle("Short"), true));
    EXPECT_TRUE(pWindow->IsActive());
    EXPECT_TRUE(pWindow->m_pFondo->IsActive());
    EXPECT_STREQ(pWindow->m_pTitulo->GetRawText().Text(), "Title");
    EXPECT_STREQ(pWindow->m_pTextoCorto->GetRawText().Text(), "Short");
}

TEST_F(TutorialWindowTest, ShowHidesTheButtonUnlessAsked)
{
    CUIC_VentanaTutorial* pWindow = MakeWindow(std::string(kFondo) + kBoton);
    // This block has no title or text parts, so Show must also cope with words that have nowhere
    // to go.
    ASSERT_TRUE(pWindow->Show(0, 0, StrHandle("T"), StrHandle("B"), StrHandle("S"), false));
    EXPECT_TRUE(pWindow->m_pFondo->IsActive());
    EXPECT_FALSE(pWindow->m_pBoton->IsActive());
    // A second Show on an open window takes the new choice about the button; nothing has to be
    // closed in between.
    ASSERT_TRUE(pWindow->Show(0, 0, StrHandle("T"), StrHandle("B"), StrHandle("S"), true));
    EXPECT_TRUE(pWindow->m_pBoton->IsActive());
}

TEST_F(TutorialWindowTest, MovesItsPartsByTheChange)
{
    CUIC_VentanaTutorial* pWindow = MakeWindow(std::string(kFondo) + kTexts);
    // The window starts at (0, 0), so the change equals the new position and the background goes
    // from (10, 20) to (110, 70).
    pWindow->SetPosition(100, 50);
    EXPECT_EQ(pWindow->m_pFondo->GetX(), 110);
    EXPECT_EQ(pWindow->m_pFondo->GetY(), 70);
    // Read after the first move, so the second is checked as a change alone: from (100, 50) to
    // (120, 40) is (20, -10).
    const int32_t iTitleX = pWindow->m_pTitulo->GetX();
    const int32_t iTitleY = pWindow->m_pTitulo->GetY();
    pWindow->SetPosition(120, 40);
    EXPECT_EQ(pWindow->m_pFondo->GetX(), 130);
    EXPECT_EQ(pWindow->m_pFondo->GetY(), 60);
    EXPECT_EQ(pWindow->m_pTitulo->GetX(), iTitleX + 20);
    EXPECT_EQ(pWindow->m_pTitulo->GetY(), iTitleY - 10);
    // The window keeps its own position apart from its parts, and the next change is measured from
    // it. If it weren't updated, each later move would add the earlier ones again.
    EXPECT_EQ(pWindow->m_posVentana[0], 120);
    EXPECT_EQ(pWindow->m_posVentana[1], 40);
}

TEST_F(TutorialWindowTest, APartThatFailsIsLeftOutAndSkipped)
{
    // The background names no file: it cannot start.
    CUIC_VentanaTutorial* pWindow = MakeWindow(std::string(".FONDO [ .SX 10 ] ") + kBoton);
    // One part that can't start doesn't fail the window; its pointer stays null.
    ASSERT_TRUE(m_bStarted);
    EXPECT_EQ(pWindow->m_pFondo, nullptr);
    ASSERT_NE(pWindow->m_pBoton, nullptr);
    // From here each call goes over all the parts and has to step past the missing background to
    // reach the button.
    pWindow->SetLayer(5);
    pWindow->Suspend();
    EXPECT_TRUE(pWindow->m_pBoton->IsSuspended());
    pWindow->Resume();
    EXPECT_FALSE(pWindow->m_pBoton->IsSuspended());
    pWindow->SetActive(true);
    pWindow->SetPosition(3, 4);
    EXPECT_TRUE(pWindow->m_pBoton->IsActive());
}

TEST_F(TutorialWindowTest, AnUnreadableBlockFailsWithNoPart)
{
    const uint32_t uProcs = m_pTree->GetProcCount();
    // Made without MakeWindow, because the start must be given an empty node and not a parsed
    // block.
    auto* pWindow =
        dynamic_cast<CUIC_VentanaTutorial*>(CObjectFactory::Create("UIC_VENTANA_TUTORIAL", nullptr));
    ASSERT_NE(pWindow, nullptr);
    EXPECT_FALSE(pWindow->Start(CSBNode()));
    // The one extra proc is the window itself, so no part was created before the start gave up.
    EXPECT_EQ(m_pTree->GetProcCount(), uProcs + 1);
    EXPECT_EQ(pWindow->m_pFondo, nullptr);
}

TEST_F(TutorialWindowTest, PartsMessagesGoOnToTheOwner)
{
    auto* pOwner = new CTutorialRecorder(nullptr);
    CUIC_VentanaTutorial* pWindow = MakeWindow(kBoton, pOwner);
    // The owner is the window's parent, but it is named as receiver here as well, which is where
    // the parts' messages are sent.
    pWindow->SetReceiverControl(pOwner);
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    msg.uSender = FourCC("BTNO");
    // A recognisable value in the last parameter shows that the whole message goes on, not just
    // its number. The sender must stay 'BTNO', so the owner can tell which part spoke.
    msg.Param(3) = 77;
    pWindow->OnChildMessage(msg);
    ASSERT_EQ(pOwner->m_Msgs.size(), 1u);
    EXPECT_EQ(pOwner->m_Msgs[0].uSender, FourCC("BTNO"));
    EXPECT_EQ(pOwner->m_Msgs[0].Param(3), 77u);
}

TEST_F(TutorialWindowTest, TheServiceOpensTheShapeOnItsLayerAndHearsTheWindowEnd)
{
    // Describes two shapes and leaves VT_ALARGADA out, which the last opening relies on. The
    // temporary stream closes the file at the end of the statement, before the service reads it.
    std::ofstream(m_Dir.Path() / "tutorial.sb")
        << ".VT_NORMAL [ " << kFondo << kTexts << kBoton
        << "]\n"
           ".VT_GRANDE [ .FONDO [ .FILE \"pic.png\" .SX 600 .SY 300 ] ]\n";
    // The service is a local, so the procs that know it must be gone before this test returns.
    CVentanaTutorialService service;
    ASSERT_TRUE(service.Init(StrHandle("tutorial.sb")));
    auto* pHolder = new CTutorialHolder(nullptr, &service);
    auto* pOwner = new CTutorialRecorder(pHolder);
    ASSERT_TRUE(service.OpenWindow(pOwner, 7, CVentanaTutorialService::VT_NORMAL, 200, 100, StrHandle("T"),
                                   StrHandle("Text"), StrHandle("S"), false));
    auto* pWindow = dynamic_cast<CUIC_VentanaTutorial*>(service.GetOpenWindow());
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->GetService(), &service);
    EXPECT_EQ(pWindow->GetReceiver().pUIC, pOwner);
    // The window's parts lie one layer above the 7 that was asked for.
    EXPECT_EQ(pWindow->m_pFondo->GetLayer(), 8);
    // The opening position plus the background's own offset: 200 + 10.
    EXPECT_EQ(pWindow->m_pFondo->GetX(), 210);
    EXPECT_TRUE(pWindow->m_pFondo->IsActive());
    EXPECT_FALSE(pWindow->m_pBoton->IsActive());
    // The window that ends is forgotten by the service.
    pWindow->Kill();
    // The kill is carried out on this step, and the window's end must reach the service, or it
    // would keep a pointer to a window that is gone.
    Step();
    EXPECT_EQ(service.GetOpenWindow(), nullptr);
    ASSERT_TRUE(service.OpenWindow(pOwner, 7, CVentanaTutorialService::VT_GRANDE, 0, 0, StrHandle("T"),
                                   StrHandle("Text"), StrHandle("S"), true));
    // The file has no block for this shape, so nothing can be opened and the call answers false.
    EXPECT_FALSE(service.OpenWindow(pOwner, 7, CVentanaTutorialService::VT_ALARGADA, 0, 0, StrHandle("T"),
                                    StrHandle("Text"), StrHandle("S"), true));
    // Killing the holder takes the owner and the open window below it along, and the step finishes
    // this while the service still exists.
    pHolder->Kill();
    Step();
}
} // namespace
