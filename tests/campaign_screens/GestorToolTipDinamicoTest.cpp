// The dynamic tooltip manager: styles that time out into style 0, placing every style with the manager,
// what activation shows, the focus kept inside the style shown, and the definitions it refuses.
#include "../ui/UIFixture.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Tooltip managers are built from definition text under a receiver that records the messages
// reaching it, then driven by hand through MostrarEstilo, Update, SetPosition, SetActive and
// OnChildMessage. Results are read from control positions, active and focus flags, and the
// recorded messages. Make goes through the object factory, so SetUp registers the campaign screen
// creators before any test runs. The plain tests share the three-style layout of MakeTres, while
// the parameterised ones feed Make small blocks that should or should not start.
class CToolTipReceptor final : public CUIC
{
public:
    explicit CToolTipReceptor(CProc* pParent) : CUIC(pParent) {}
    bool Start(const CSBNode&) override { return true; }
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

// Writes one entry for a .CONTROLES list: an 8 by 8 bitmap whose position is relative to the
// manager, before any style offset.
std::string ToolTipBitmap(uint32_t uId, int32_t iX, int32_t iY)
{
    return "[ .TIPO \"UIC_BITMAP\" .ID " + std::to_string(uId) + " .PARAMS [ .FILE \"pic.png\" .X " +
           std::to_string(iX) + " .Y " + std::to_string(iY) + " .SX 8 .SY 8 ] ]";
}

class GestorToolTipTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        m_pReceptor = new CToolTipReceptor(nullptr);
    }
    // The manager is returned even when Start refuses the block, so that a test can inspect what
    // is left. bStarted is written only once the factory has delivered a manager; on a null result
    // it keeps the caller's value.
    CUIC_GestorToolTipDinamico* Make(const std::string& block, bool& bStarted)
    {
        auto* pGestor = dynamic_cast<CUIC_GestorToolTipDinamico*>(
            CObjectFactory::Create(CUIC_GestorToolTipDinamico::kFactoryKey, m_pReceptor));
        if (pGestor == nullptr)
            return nullptr;
        pGestor->m_uFliID = FourCC("GTDI");
        pGestor->SetReceiverControl(m_pReceptor);
        bStarted = pGestor->Start(ParseSbText(block));
        return pGestor;
    }
    /// Background at the manager's place; style 1 (offset 10, 5; time-out 2) with control 11 at (3, 4);
    /// style 2 (offset 20, 0; never times out) with control 21; style 0 with control 1.
    CUIC_GestorToolTipDinamico* MakeTres()
    {
        bool bStarted = false;
        auto* pGestor = Make(".X 100 .Y 50 .FONDO [ .FILE \"pic.png\" .SX 40 .SY 20 ] .ESTILOS [ "
                             "[ .ID 0 .CONTROLES [ " +
                                 ToolTipBitmap(1, 0, 0) +
                                 " ] ] "
                                 "[ .ID 1 .TIMEOUT 2 .X 10 .Y 5 .CONTROLES [ " +
                                 ToolTipBitmap(11, 3, 4) +
                                 " ] ] "
                                 "[ .ID 2 .TIMEOUT -1 .X 20 .Y 0 .CONTROLES [ " +
                                 ToolTipBitmap(21, 0, 0) + " ] ] ]",
                             bStarted);
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(bStarted);
        return pGestor;
    }
    static std::pair<int32_t, int32_t> Pos(const CUIC* pControl)
    {
        return {pControl->GetX(), pControl->GetY()};
    }

    CToolTipReceptor* m_pReceptor = nullptr;
};

TEST_F(GestorToolTipTest, StylesTimeOutIntoStyleZero)
{
    CUIC_GestorToolTipDinamico* pGestor = MakeTres();
    ASSERT_NE(pGestor, nullptr);
    EXPECT_FALSE(pGestor->IsShown()) << "hidden after Start";
    // With a time-out of 2, the first two updates leave style 1 in place and the third one
    // switches to style 0.
    pGestor->MostrarEstilo(1);
    pGestor->Update();
    pGestor->Update();
    EXPECT_EQ(pGestor->GetEstiloActual(), 1u);
    pGestor->Update();
    EXPECT_EQ(pGestor->GetEstiloActual(), 0u) << "on the third step after a time-out of 2";
    EXPECT_EQ(pGestor->GetTimeoutActual(), 0) << "style 0 has no TIMEOUT: it reverts to itself next step";

    pGestor->MostrarEstilo(2);
    for (int i = 0; i < 10; ++i)
        pGestor->Update();
    EXPECT_EQ(pGestor->GetEstiloActual(), 2u) << "a negative time-out never reverts";
    pGestor->MostrarEstilo(7);
    EXPECT_EQ(pGestor->GetTimeoutActual(), -1) << "an unknown style stops any time-out";
    pGestor->Reset();
    EXPECT_FALSE(pGestor->IsShown());
    EXPECT_EQ(pGestor->GetEstiloActual(), 0u);
}

TEST_F(GestorToolTipTest, EveryStyleMovesWithTheManagerAndTheShownOffset)
{
    CUIC_GestorToolTipDinamico* pGestor = MakeTres();
    ASSERT_NE(pGestor, nullptr);
    CUIC* p11 = pGestor->GetControlEstilo(1, 11);
    CUIC* p21 = pGestor->GetControlEstilo(2, 21);
    ASSERT_NE(p11, nullptr);
    ASSERT_NE(p21, nullptr);
    EXPECT_EQ(pGestor->GetControlEstilo(1, 21), nullptr) << "another style's control";
    EXPECT_EQ(pGestor->GetControlEstilo(9, 11), nullptr) << "no such style";
    // 100 + 3 and 50 + 4. No style has been shown yet, so the offset (10, 5) of style 1 is not in
    // the sum.
    EXPECT_EQ(Pos(p11), std::make_pair(103, 54)) << "moved by the manager's position";

    pGestor->MostrarEstilo(1);
    // The background gets the offset of the style shown: 100 + 10 and 50 + 5. Control 11 moves
    // along, from (103, 54) to (113, 59).
    EXPECT_EQ(Pos(pGestor->GetFondo()), std::make_pair(110, 55));
    EXPECT_EQ(Pos(p11), std::make_pair(113, 59));
    // The manager moves by (100, 50) and everything follows. Control 21 belongs to the hidden
    // style 2, yet it also carries the offset of style 1: 200 + 10 and 100 + 5.
    pGestor->SetPosition(200, 100);
    EXPECT_EQ(Pos(p11), std::make_pair(213, 109));
    EXPECT_EQ(Pos(p21), std::make_pair(210, 105));
    // Going from offset (10, 5) to (20, 0) shifts everything by (10, -5), so control 11 goes from
    // (213, 109) to (223, 104).
    pGestor->MostrarEstilo(2);
    EXPECT_EQ(Pos(pGestor->GetFondo()), std::make_pair(220, 100)) << "the difference of the offsets";
    EXPECT_EQ(Pos(p11), std::make_pair(223, 104));
    EXPECT_EQ(Pos(p21), std::make_pair(220, 100));
    // The style offset moves the parts but is not added to the manager's own position.
    EXPECT_EQ(pGestor->GetX(), 200);
}

TEST_F(GestorToolTipTest, ActivationShowsOnlyTheStyleShown)
{
    CUIC_GestorToolTipDinamico* pGestor = MakeTres();
    ASSERT_NE(pGestor, nullptr);
    CUIC* p11 = pGestor->GetControlEstilo(1, 11);
    CUIC* p21 = pGestor->GetControlEstilo(2, 21);
    EXPECT_FALSE(pGestor->GetFondo()->IsActive());
    pGestor->MostrarEstilo(1);
    EXPECT_TRUE(pGestor->GetFondo()->IsActive());
    EXPECT_TRUE(p11->IsActive());
    EXPECT_FALSE(p21->IsActive());
    // Switching off keeps the current style, which is why SetActive(true) below can bring back
    // style 1 without another MostrarEstilo.
    pGestor->SetActive(false);
    EXPECT_FALSE(pGestor->GetFondo()->IsActive());
    EXPECT_FALSE(p11->IsActive());
    pGestor->SetActive(true);
    EXPECT_TRUE(p11->IsActive()) << "the style shown comes back";
    EXPECT_FALSE(p21->IsActive());
}

TEST_F(GestorToolTipTest, FocusMovesOnlyToControlsOfTheStyleShown)
{
    CUIC_GestorToolTipDinamico* pGestor = MakeTres();
    ASSERT_NE(pGestor, nullptr);
    // Set while no style is shown: the flag must reach the controls of hidden styles too, as the
    // check on control 11 proves.
    pGestor->GetFocusKeys().SetInGestorFocus(true);
    pGestor->GetFocusKeys().SetHaveFocus(true);
    CUIC* p11 = pGestor->GetControlEstilo(1, 11);
    EXPECT_TRUE(p11->GetFocusKeys().m_bInGestorFocus) << "passed on to the style controls";
    pGestor->MostrarEstilo(1);

    sUIMsg pedir;
    pedir.uMsg = MSG_GAME_CONTROL_FOCUS_ACQUIRE;
    // The sender's ID names the control asking for the focus. Control 21 exists but its style is
    // hidden, so the request is ignored.
    pedir.uSender = 21;
    pGestor->OnChildMessage(pedir);
    EXPECT_EQ(pGestor->GetControlFoco(), nullptr) << "style 2 is not shown";
    pedir.uSender = 11;
    pGestor->OnChildMessage(pedir);
    EXPECT_EQ(pGestor->GetControlFoco(), p11);
    EXPECT_TRUE(p11->GetFocusKeys().m_bHaveFocus);
    EXPECT_TRUE(m_pReceptor->m_Msgs.empty()) << "focus requests are not passed on";

    // Drops the focus on both sides: the manager forgets the control and the control loses its
    // flag.
    pGestor->ReanudarEstilo(false);
    EXPECT_EQ(pGestor->GetControlFoco(), nullptr);
    EXPECT_FALSE(p11->GetFocusKeys().m_bHaveFocus);

    // A message other than a focus request does reach the receiver, with its sender unchanged. It
    // is the first one recorded.
    sUIMsg otro;
    otro.uMsg = MSG_GAME_BUTTON_RELEASE;
    otro.uSender = 11;
    pGestor->OnChildMessage(otro);
    ASSERT_EQ(m_pReceptor->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pReceptor->m_Msgs[0].uSender, 11u);
}

// One definition block, a name for the case and whether Start should accept it.
struct SToolTipMalo
{
    const char* pszCase;
    const char* pszBlock;
    bool bStarts;
};

// A class of its own carries the parameter, so the plain tests of the base fixture run without
// one.
class GestorToolTipStart : public GestorToolTipTest, public ::testing::WithParamInterface<SToolTipMalo>
{
};

TEST_P(GestorToolTipStart, FailsCleanly)
{
    const SToolTipMalo& c = GetParam();
    // Starts as the opposite of the expected result, so a flag that Make never wrote can't pass
    // the check.
    bool bStarted = !c.bStarts;
    CUIC_GestorToolTipDinamico* pGestor = Make(c.pszBlock, bStarted);
    ASSERT_NE(pGestor, nullptr);
    EXPECT_EQ(bStarted, c.bStarts);
    if (!c.bStarts)
    {
        EXPECT_TRUE(pGestor->GetEstilos().empty());
        EXPECT_EQ(pGestor->GetFondo(), nullptr);
        const SProcNode* pNode = m_pTree->FindNode(pGestor);
        ASSERT_NE(pNode, nullptr);
        // The children stay linked under the manager's node and are marked dead, so the flag is
        // checked and not their absence. A block that built nothing passes with no children.
        for (const SProcNode* pHijo = pNode->FirstChild(); pHijo != nullptr; pHijo = pHijo->NextSibling())
            EXPECT_TRUE(pHijo->bDead) << "what was built is killed";
    }
}

// A background or a list of styles is enough by itself; having neither is refused. One bad part
// refuses the whole block, even when an earlier style or a later control is good.
INSTANTIATE_TEST_SUITE_P(
    Casos, GestorToolTipStart,
    ::testing::Values(
        SToolTipMalo{"background_alone", ".FONDO [ .FILE \"pic.png\" .SX 4 .SY 4 ]", true},
        SToolTipMalo{"styles_without_background",
                     ".ESTILOS [ [ .ID 1 .CONTROLES [ [ .TIPO \"UIC_BITMAP\" .ID 5 .PARAMS [ .FILE "
                     "\"pic.png\" ] ] ] ] ]",
                     true},
        SToolTipMalo{"nothing_to_show", ".X 4", false},
        SToolTipMalo{
            "style_without_controls",
            ".FONDO [ .FILE \"pic.png\" ] .ESTILOS [ [ .ID 1 .CONTROLES [ [ .TIPO \"UIC_BITMAP\" .ID 5 "
            ".PARAMS [ .FILE \"pic.png\" ] ] ] ] [ .ID 2 ] ]",
            false},
        SToolTipMalo{
            "unknown_control_key",
            ".FONDO [ .FILE \"pic.png\" ] .ESTILOS [ [ .ID 1 .CONTROLES [ [ .TIPO \"UIC_NO_EXISTE\" .ID 5 "
            ".PARAMS [ ] ] [ .TIPO \"UIC_BITMAP\" .ID 6 .PARAMS [ .FILE \"pic.png\" ] ] ] ] ]",
            false}),
    SCaseNameFromPsz());
} // namespace
