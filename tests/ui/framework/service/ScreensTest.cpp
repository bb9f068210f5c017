// The interface service, screens and the child-control factory.
#include "../../UIFixture.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/service/LoadingScreenControls.h"
#include "ui/framework/service/UICFactory.h"

#include <string>
#include <vector>

namespace
{
// Stands in for a screen's owner and keeps the number of each message that reaches it, in order of
// arrival, so a test can tell a delivered message from a dropped one.
class CScreenOwner final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg& msg) override { m_Received.push_back(msg.uMsg); }
    std::vector<uint32_t> m_Received;
};

/// Three plain screens and one with controls of every kind of entry, good and bad.
const char* const kDefs = R"(
[ .NAME "A" .PROC "UI_GENERICO" ]
[ .NAME "B" .PROC "UI_GENERICO" ]
[ .NAME "C" .PROC "UI_GENERICO" ]
[ .NAME "SIN_PROC" ]
[ .NAME "NO_ES_PANTALLA" .PROC "UIC_BITMAP" ]
[ .NAME "MENU" .PROC "UI_GENERICO" .PARAMS [
    .CONTROLES [
        [ .TIPO "UIC_BITMAP" .ID 'FOND' .PARAMS [ .FILE "pic.png" .SX 100 .SY 50 ] ]
        [ .TIPO "UIC_BITMAP" .ID 'OCUL' .PARAMS [ .FILE "pic.png" .ACTIVO FALSE ] ]
        [ .TIPO "UIC_TEXT" .ID 'TEXT' .PARAMS [ .TEXT "hola" ] ]
        [ .TIPO "UIC_BITMAP" .ID 'FOND' .PARAMS [ .FILE "pic.png" .SX 7 ] ]
        [ .ID 'NOTI' .PARAMS [ .FILE "pic.png" ] ]
        [ .TIPO "UIC_BITMAP" .ID 0 .PARAMS [ .FILE "pic.png" ] ]
        [ .TIPO "UIC_NO_EXISTE" .ID 'NOEX' ]
        [ .TIPO "UI_GENERICO" .ID 'PANT' ]
        [ .TIPO "UIC_BITMAP" .ID 'ENOR' .PARAMS [ .FILE "pic.png" .SX 900000 ] ]
        [ .TIPO "UIC_BITMAP" .ID 'FALT' .PARAMS [ .FILE "falta.png" ] ]
    ]
    .UI_DATA [ .CURSOR "NO_CURSOR" .STOP_MUSIC TRUE ]
] ]
)";
} // namespace

class ScreensTest : public UIFixture
{
protected:
    // The service has to exist before the definitions are loaded, because LoadInterfaceDefs fails
    // without one.
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Dir.Write("defs.sb", kDefs);
        m_pService = CreateControlInterfaces(nullptr);
        ASSERT_NE(m_pService, nullptr);
        ASSERT_TRUE(LoadInterfaceDefs(StrHandle("defs.sb")));
    }
    // Answers the new screen's id, or 0 when it can't be created. The screen is not activated yet.
    uint32_t Create(const char* name, IUIOwner* pOwner = nullptr)
    {
        return m_pService->CreateInterface(StrHandle(name), pOwner, nullptr);
    }
    // Answers false when the screen is already active. The name that ActivateInterface hands back
    // is dropped, as no test here needs it.
    bool Activate(uint32_t uId, bool bExclusive)
    {
        StrHandle hName;
        return static_cast<bool>(m_pService->ActivateInterface(hName, uId, bExclusive));
    }
    // The id must belong to a screen that still exists: FindInterface answers null for 0 and for
    // destroyed screens, and the result is used unchecked.
    bool Suspended(uint32_t uId) const { return m_pService->FindInterface(uId)->IsSuspended(); }
    // Walks the list itself rather than asking by id, so controls that share an id each appear, in
    // list order, and inactive ones appear too.
    std::vector<std::string> ControlIds(const CUI* pUI) const
    {
        std::vector<std::string> ids;
        for (const auto* pNode = pUI->GetControls().GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
            ids.push_back(FourCCToString(pNode->m_data.pUIC->m_uFliID));
        return ids;
    }

    CControlInterfaces* m_pService = nullptr;
};

TEST_F(ScreensTest, ExclusiveScreensSuspendDownToThePreviousExclusiveOne)
{
    const uint32_t a = Create("A"), b = Create("B"), c = Create("C");
    // The stack grows to A (exclusive), B, C (exclusive). Activating C suspends B and then A, the
    // previous exclusive screen, which is itself included.
    ASSERT_TRUE(Activate(a, true));
    ASSERT_TRUE(Activate(b, false));
    EXPECT_FALSE(Suspended(a)); // a non-exclusive screen leaves the ones beneath running
    ASSERT_TRUE(Activate(c, true));
    EXPECT_TRUE(Suspended(a));
    EXPECT_TRUE(Suspended(b));
    EXPECT_FALSE(Suspended(c));
    // Deactivating B while C covers it resumes nothing.
    m_pService->DeactivateInterface(b, false);
    EXPECT_TRUE(Suspended(a));
    // With C gone nothing exclusive covers A, so it resumes. B stays suspended because its own
    // deactivation, not C, now holds it there.
    m_pService->DeactivateInterface(c, false);
    EXPECT_FALSE(Suspended(a));
    EXPECT_TRUE(Suspended(b)); // deactivated itself
    EXPECT_TRUE(Suspended(c));
    // Three activations and two deactivations, one hover update for each.
    EXPECT_EQ(m_Input.m_uHoverUpdates, 5u);
}

TEST_F(ScreensTest, AScreenAlreadySuspendedStaysSoWhenUncovered)
{
    const uint32_t a = Create("A"), b = Create("B");
    ASSERT_TRUE(Activate(a, false));
    // A is suspended by hand before B covers it, so removing B must not resume it: uncovering
    // undoes only the suspensions that the covering screen caused.
    m_pService->SuspendInterface(a);
    ASSERT_TRUE(Activate(b, true));
    // Passing true takes the screen off the active ones but leaves it running; false, as in the
    // test above, suspends it as well.
    m_pService->DeactivateInterface(b, true);
    EXPECT_TRUE(Suspended(a));
    EXPECT_FALSE(Suspended(b)); // kept running
}

TEST_F(ScreensTest, IdsAreNeverReusedAndStaleIdsFindNothing)
{
    const uint32_t a = Create("A");
    // Ids start at 1, which leaves 0 free to mean that no screen was created.
    EXPECT_EQ(a, 1u);
    ASSERT_TRUE(Activate(a, false));
    EXPECT_FALSE(Activate(a, false)); // already active
    // Three ways to fail: a name with no definition, a definition with no .PROC, and a .PROC that
    // names a control instead of a screen. None of them uses up an id, so the counter is still 1
    // afterwards.
    EXPECT_EQ(Create("NO_DEFINIDA"), 0u);
    EXPECT_EQ(Create("SIN_PROC"), 0u);
    EXPECT_EQ(Create("NO_ES_PANTALLA"), 0u);
    EXPECT_EQ(GetInterfaceIdCounter(), 1u);
    m_pService->DestroyInterface(a);
    EXPECT_EQ(m_pService->FindInterface(a), nullptr);
    EXPECT_EQ(m_pService->FindInterface(0), nullptr);
    // The id of the destroyed screen is not handed out again, so an old id can't come to mean a
    // new screen.
    EXPECT_EQ(Create("A"), 2u);
    m_pTree->UpdateAll(); // frees the destroyed screen
    // The second A was created but never activated, so it counts as created and not as active.
    EXPECT_EQ(m_pService->GetService().GetActiveCount(), 0u);
    EXPECT_EQ(m_pService->GetService().GetCreatedCount(), 1u);
    // A second creation, with any parent, answers the same service and keeps the counter.
    auto* pOther = new CUIC(nullptr);
    EXPECT_EQ(CreateControlInterfaces(pOther), m_pService);
    EXPECT_EQ(Create("B"), 3u);
}

TEST_F(ScreensTest, AfterDestructionTheFreeFunctionsFindNoService)
{
    DestroyControlInterfaces();
    EXPECT_EQ(GetControlInterfaces(), nullptr);
    EXPECT_EQ(CreateControlInterfaces(nullptr), nullptr); // once per process
    EXPECT_FALSE(LoadInterfaceDefs(StrHandle("defs.sb")));
    // Nothing is asserted here: the call only has to return without a service to work on.
    UnloadInterfaceDefs();
    m_pTree->UpdateAll();
    // After the update no process may remain in the tree, so the service has left nothing behind.
    EXPECT_EQ(m_pTree->GetProcCount(), 0u);
}

TEST_F(ScreensTest, ControlsOfTheDefinitionAndTheEntriesLeftOut)
{
    const uint32_t uId = Create("MENU");
    CUI* pUI = m_pService->FindInterface(uId);
    ASSERT_NE(pUI, nullptr);
    // Four of the ten entries survive. The others have no .TIPO, an id of 0, an unknown type, a
    // screen's type, a width of 900000 or a picture file that doesn't exist.
    EXPECT_EQ(ControlIds(pUI), std::vector<std::string>({"FOND", "OCUL", "TEXT", "FOND"}));
    auto* pFirst = dynamic_cast<CUIC_Bitmap*>(pUI->GetControl(FourCC("FOND")));
    ASSERT_NE(pFirst, nullptr);
    // The two 'FOND' entries have widths 100 and 7, so the width tells which of them GetControl
    // answered.
    EXPECT_EQ(pFirst->GetWidth(), 100); // the first of two alike
    EXPECT_EQ(pUI->GetControl(FourCC("NOEX")), nullptr);
    // Creating the screen is enough to apply its .UI_DATA; it has not been activated here.
    EXPECT_EQ(m_CursorMusic.m_Calls, std::vector<std::string>({"cursor hidden", "music stop"}));
    m_pTree->UpdateAll(); // frees the controls whose start failed
    // One scene object for each of the four controls kept. The count holds only after the update,
    // since controls that failed to start are freed there.
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 4u);
    // Every control, including the second 'FOND', takes part in suspend and resume.
    m_pService->SuspendInterface(uId);
    for (const auto* pNode = pUI->GetControls().GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        EXPECT_TRUE(pNode->m_data.pUIC->IsSuspended());
}

TEST_F(ScreensTest, HidingAndShowingRestoresExactlyTheActiveControls)
{
    const uint32_t uId = Create("MENU");
    CUI* pUI = m_pService->FindInterface(uId);
    // 'OCUL' is defined with .ACTIVO FALSE. Showing the screen again must bring back the state
    // each control had before, not switch them all on.
    CUIC* pHidden = pUI->GetControl(FourCC("OCUL"));
    CUIC* pText = pUI->GetControl(FourCC("TEXT"));
    ASSERT_TRUE(m_pService->ShowInterface(uId, false));
    EXPECT_FALSE(pText->IsActive());
    for (const SNullObjectState* pState : m_pScene->GetLiveObjects())
        EXPECT_FALSE(pState->bActive);
    // Drops the calls logged by creating and hiding the screen, so that what follows shows the
    // effect of showing it alone.
    m_CursorMusic.m_Calls.clear();
    m_pService->ShowInterface(uId, true);
    EXPECT_TRUE(pText->IsActive());
    EXPECT_FALSE(pHidden->IsActive());
    EXPECT_EQ(m_CursorMusic.m_Calls, std::vector<std::string>({"cursor shown"}));
    m_pService->ShowInterface(uId, true); // shown already: nothing
    EXPECT_EQ(m_CursorMusic.m_Calls.size(), 1u);
    // No screen has id 99, and ShowInterface reports that by answering false.
    EXPECT_FALSE(m_pService->ShowInterface(99, true));
}

TEST_F(ScreensTest, NothingReachesTheOwnerAfterAKill)
{
    CScreenOwner owner;
    const uint32_t uId = Create("MENU", &owner);
    CUI* pUI = m_pService->FindInterface(uId);
    CUIC* pControl = pUI->GetControl(FourCC("TEXT"));
    sUIMsg msg;
    msg.uMsg = 25;
    pControl->SendMessage(msg);
    EXPECT_EQ(owner.m_Received, std::vector<uint32_t>({25}));
    m_pService->DestroyInterface(uId);
    // The control is still in memory, as DestroyInterface leaves the freeing to the next tree
    // update, but its message must no longer reach the owner. After that update pControl must not
    // be used.
    pControl->SendMessage(msg);
    EXPECT_EQ(owner.m_Received.size(), 1u);
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
}

TEST_F(ScreensTest, AScreenNotOpenedIgnoresResumeSuspendAndShow)
{
    // Built straight from the object factory, not through the service, so Open has not run and
    // Suspend and Show must change nothing.
    auto* pUI = dynamic_cast<CUI*>(CObjectFactory::Create("UI_GENERICO", nullptr));
    pUI->Suspend();
    EXPECT_FALSE(pUI->IsSuspended());
    pUI->Show(false);
    EXPECT_TRUE(pUI->IsShown());
    ASSERT_TRUE(pUI->Open(StrHandle("X"), nullptr, 50, CSBNode()));
    // Stopping puts the screen back to ignoring Suspend, even though it was opened.
    pUI->Stop();
    pUI->Suspend();
    EXPECT_FALSE(pUI->IsSuspended());
}

TEST_F(ScreensTest, UIDataMusicWinsOverStopMusic)
{
    auto* pUI = dynamic_cast<CUI*>(CObjectFactory::Create("UI_GENERICO", nullptr));
    pUI->ReadUIData(ParseSbText(R"(.MUSIC "tema" .STOP_MUSIC TRUE .CURSOR "MANO")"));
    // The cursor calls come first although .CURSOR is written last, so the order is set by
    // ReadUIData and not by the text. No "music stop" appears, because .MUSIC takes precedence.
    EXPECT_EQ(m_CursorMusic.m_Calls, std::vector<std::string>({"cursor MANO", "cursor shown", "music tema"}));
}

using ChildFactoryTest = UIFixture;

TEST_F(ChildFactoryTest, KeepsTheControlsThatStartedInOrder)
{
    auto* pOwner = new CUIC(nullptr);
    game::UICFactory factory;
    // A null owner is refused, and the refusal leaves the factory fit for a proper Init.
    EXPECT_FALSE(factory.Init(nullptr));
    ASSERT_TRUE(factory.Init(pOwner));
    factory.CreateControls(ParseSbText(R"(
        [ .TIPO "UIC_BITMAP" .ID 'UNO_' .PARAMS [ .FILE "pic.png" ] ]
        [ .TIPO "UIC_BITMAP" .ID 'DOS_' .PARAMS [ .FILE "falta.png" ] ]
        [ .TIPO "UIC_TEXT" .ID 'TRES' .PARAMS [ .TEXT "t" ] ])"));
    // 'DOS_' names a missing picture and doesn't start, so it takes no place in the group: 'TRES'
    // moves up to index 1, and index 2 is past the end and answers null.
    ASSERT_EQ(factory.GetCount(), 2u);
    EXPECT_EQ(factory.GetControlAt(1)->m_uFliID, FourCC("TRES"));
    EXPECT_EQ(factory.GetControlAt(2), nullptr);
    EXPECT_EQ(factory.GetControl(FourCC("DOS_")), nullptr);
    EXPECT_TRUE(factory.GetControlAt(0)->GetReceiver().bParentCtrl);
    factory.SetLayer(6);
    factory.SetControlActive(FourCC("TRES"), false);
    EXPECT_FALSE(factory.GetControl(FourCC("TRES"))->IsActive());
    // Passing true kills the controls as well as emptying the factory. Their scene objects go at
    // the next tree update, hence the check after it.
    factory.Reset(true);
    EXPECT_FALSE(factory.IsInit());
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_pScene->GetLiveObjects().empty());
    factory.Reset(true); // not initialised: nothing
}

TEST_F(ChildFactoryTest, ForgettingKeepsTheControlsAndFreedControlsAreNeverTouched)
{
    auto* pOwner = new CUIC(nullptr);
    game::UICFactory factory;
    ASSERT_TRUE(factory.Init(pOwner, pOwner));
    factory.CreateControls(ParseSbText(R"([ .TIPO "UIC_BITMAP" .ID 'UNO_' .PARAMS [ .FILE "pic.png" ] ])"));
    // The control is killed directly, not through the factory, which must notice by itself.
    // Otherwise the SetActive below would reach freed memory.
    factory.GetControlAt(0)->Kill();
    m_pTree->UpdateAll();
    factory.SetActive(false); // the freed control is gone from the group
    EXPECT_EQ(factory.GetCount(), 0u);
    factory.CreateControls(ParseSbText(R"([ .TIPO "UIC_BITMAP" .ID 'DOS_' .PARAMS [ .FILE "pic.png" ] ])"));
    // Passing false only makes the factory forget its controls. 'DOS_' lives on after the update,
    // as the one scene object left.
    factory.Reset(false);
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 1u);
}

TEST_F(ChildFactoryTest, LoadingScreenControlsComeFromTheirFile)
{
    m_Dir.Write("carga.sb", R"([ .TIPO "UIC_BITMAP" .ID 'FOND' .PARAMS [ .FILE "pic.png" ] ]
                              [ .TIPO "UIC_TEXT" .ID 'TXLO' .PARAMS [ .TEXT "..." ] ])");
    auto* pOwner = new CUIC(nullptr);
    CLoadingScreenControls controls;
    EXPECT_FALSE(controls.Init(nullptr));
    ASSERT_TRUE(controls.Init(pOwner));
    // A missing file makes the call fail but doesn't spoil the set: the next load succeeds without
    // another Init.
    EXPECT_FALSE(controls.CreateFromFile(StrHandle("no-existe.sb")));
    ASSERT_TRUE(controls.CreateFromFile(StrHandle("carga.sb")));
    controls.SetLayer(9);
    controls.SetActive(true);
    for (const SNullObjectState* pState : m_pScene->GetLiveObjects())
        EXPECT_EQ(pState->iLayer, 9);
    StrHandle hName;
    // The file gives only 'FOND' and 'TXLO', so there is no random picture to show and no progress
    // bar to find.
    EXPECT_FALSE(controls.ShowRandomPicture(hName));
    EXPECT_EQ(controls.FindProgressBar(), nullptr);
    // The owner's subtree goes first at shutdown; the set must not touch the freed controls afterwards.
    pOwner->Kill();
    m_pTree->UpdateAll();
    // Both calls come after the update that freed the controls, so they pass only if the set no
    // longer holds pointers to them.
    controls.SetActive(false);
    controls.Reset();
}
