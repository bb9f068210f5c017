// The casualty counter's bars and country pictures, and the lag meter following the lockstep's reports.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "support/FakeEstadoJuego.h"
#include "support/NetGameFixture.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/panels/UIC_ContadorBajas.h"
#include "ui/widgets/panels/UIC_VisorLag.h"

#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace
{
/// Strengths the test sets, with a maximum of 100.
class CTestContador final : public CUIC_ContadorBajas
{
public:
    explicit CTestContador(CProc* pParent) : CUIC_ContadorBajas(pParent) {}
    // Side 1 reads slot 1 and every other number slot 0, so side 2 counts as the defender here
    // too.
    uint32_t GetValor(uint32_t uBando) override { return s_Valores[uBando == 1 ? 1 : 0]; }
    uint32_t GetMaximo(uint32_t) override { return 100; }
    // Static, so the fixture can set the strengths before a counter exists. They outlive a test,
    // which is why SetUp() writes both again.
    static inline uint32_t s_Valores[2] = {0, 0};
};

// Keeps whole messages, not just their ids, so a test can check the sender and the parameters that
// were passed on.
class CCounterOwner final : public CUIC
{
public:
    explicit CCounterOwner(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

/// Offers the campaign state to the controls built under it.
class CEstadoHolder final : public CProc
{
public:
    CEstadoHolder(CProc* pParent, svcEstadoJuego* pEstado) : CProc(pParent)
    {
        // Must be in place before the counter is built, so MakeCounter() creates this holder first
        // and hangs the others below it.
        GetTree()->AddService<svcEstadoJuego>(pEstado);
    }
    bool Start(const CSBNode&) override { return true; }
};

// Used for both sides. The picture's place (5, 6) differs from the 900 in the style file, so a
// test can tell which of the two was applied.
const char* const kSide =
    ".IMG [ .X 5 .Y 6 ] .BARRA [ .X 40 .Y 6 .SX 100 .SY 8 .SUPERIOR [ .FILE \"pic.png\" ] ]";

std::string CounterBlock()
{
    return std::string(".ATACANTE [ ") + kSide + " ] .DEFENSOR [ " + kSide +
           " ] .ZONASENSIBLE [ .PARAMS [ .RECT [ .X1 0 .Y1 0 .X2 150 .Y2 40 ] ] ]";
}

class CounterFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        CTestContador::s_Valores[0] = 60;
        CTestContador::s_Valores[1] = 30;
        // The stream is a temporary: it closes at the end of this statement, so the file is fully
        // written before LoadUIStyles() reads it. The widths 24 and 20 tell the two styles apart.
        std::ofstream(m_Dir.Path() / "estilos.sb")
            << ".BITMAP_PARAMS [ [ .KEY \"JUG_FRANCIA\" .PARAMS [ .FILE \"pic.png\" .X 900 .Y 900 .SX 24 .SY "
               "16 ] ]"
               " [ .KEY \"JUG_DEFAULT\" .PARAMS [ .FILE \"pic.png\" .SX 20 .SY 16 ] ] ]";
        ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
        // Player 30 belongs to country 3, which has a style of its own. Player 40 belongs to
        // country 4, whose key is not in the style file, so it has to fall back to JUG_DEFAULT.
        m_Estado.m_ClavesDef[3] = "JUG_FRANCIA";
        m_Estado.m_ClavesDef[4] = "JUG_SAJONIA";
        m_Estado.m_Jugadores[30] = MakeJugador(30, StrHandle(), 3, 0);
        m_Estado.m_Jugadores[40] = MakeJugador(40, StrHandle(), 4, 0);
    }
    void TearDown() override
    {
        // The styles are reached through free functions, not through the fixture, so they would
        // otherwise stay loaded for the next test.
        ClearUIStyles();
        WidgetFixture::TearDown();
    }
    // Returns the counter even when its start failed. Callers that care about the result pass
    // pStarted.
    CTestContador* MakeCounter(const std::string& block, bool* pStarted = nullptr)
    {
        auto* pHolder = new CEstadoHolder(nullptr, &m_Estado);
        m_pOwner = new CCounterOwner(pHolder);
        auto* pCounter = new CTestContador(m_pOwner);
        // Set by hand, since the counter is built directly. Messages it passes on carry this id as
        // their sender.
        pCounter->m_uFliID = FourCC("CBAJ");
        pCounter->SetReceiverControl(m_pOwner);
        const bool bStarted = pCounter->Start(ParseSbText(block));
        if (pStarted != nullptr)
            *pStarted = bStarted;
        return pCounter;
    }

    CFakeEstadoJuego m_Estado;
    CCounterOwner* m_pOwner = nullptr;
};

// One change to one side. The bar that is not changed must keep the value from SetUp(): 30 for the
// attacker, 60 for the defender.
struct SAddCase
{
    const char* pszCase;
    uint32_t uBando;
    uint32_t uInicial;
    int32_t iDelta;
    uint32_t uAtacante; ///< the bars afterwards
    uint32_t uDefensor;
};

class CounterAddTest : public CounterFixture, public ::testing::WithParamInterface<SAddCase>
{
};

TEST_P(CounterAddTest, AddToSideStaysWithinZeroAndTheMaximum)
{
    const SAddCase& c = GetParam();
    CTestContador* pCounter = MakeCounter(CounterBlock());
    // The bar is set directly, so the amount added works from uInicial and not from the fixture's
    // strength. Both bars are read afterwards, so a change that lands on the wrong side shows up.
    pCounter->GetBarra(c.uBando)->SetValue(c.uInicial);
    pCounter->AddToSide(c.uBando, c.iDelta);
    EXPECT_EQ(pCounter->GetBarra(1)->GetValue(), c.uAtacante);
    EXPECT_EQ(pCounter->GetBarra(0)->GetValue(), c.uDefensor);
}

// The sums are 3 - 5 = -2, held at 0, and 95 + 7 = 102, held at 100. Side 2 is set and changed
// through its own number but read back from bar 0: 10 + 5 = 15. INT_MIN has no positive
// counterpart in 32 bits, so code that negates the amount to subtract it would overflow.
INSTANTIATE_TEST_SUITE_P(Sides, CounterAddTest,
                         ::testing::Values(SAddCase{"AttackerBelowZero", 1, 3, -5, 0, 60},
                                           SAddCase{"DefenderAtMaximum", 0, 95, 7, 30, 100},
                                           SAddCase{"SideTwoIsTheDefender", 2, 10, 5, 30, 15},
                                           SAddCase{"MostNegativeAmount", 1, 50, INT_MIN, 0, 60}),
                         SCaseNameFromPsz());

TEST_F(CounterFixture, BarsShareTheScaleAndRefreshTreatsOtherSidesAsTheDefender)
{
    CTestContador* pCounter = MakeCounter(CounterBlock());
    EXPECT_EQ(pCounter->GetBarra(1)->GetMaxValue(), 100u);
    // Start() has already read the strengths, with no call to Refresh().
    EXPECT_EQ(pCounter->GetBarra(1)->GetValue(), 30u);
    CTestContador::s_Valores[0] = 12;
    // The new strength reaches the bar through Refresh(), and side 2 must lead to the defender's
    // bar.
    pCounter->Refresh(2);
    EXPECT_EQ(pCounter->GetBarra(0)->GetValue(), 12u);
}

TEST_F(CounterFixture, CountryPicturesFromStylesReplacedOnEachCall)
{
    CTestContador* pCounter = MakeCounter(CounterBlock());
    ASSERT_TRUE(pCounter->SetBandos(30, 40));
    // The first player given to SetBandos() gets picture 1, the attacker's, and the second gets
    // picture 0.
    CUIC_Bitmap* pFirst = pCounter->GetImgBando(1);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetWidth(), 24) << "the country's own style";
    // The position comes from the counter's block, while the size comes from the style.
    EXPECT_EQ(pFirst->GetX(), 5);
    ASSERT_NE(pCounter->GetImgBando(0), nullptr);
    EXPECT_EQ(pCounter->GetImgBando(0)->GetWidth(), 20) << "a country without a style gets JUG_DEFAULT";
    ASSERT_TRUE(pCounter->SetBandos(40, 30));
    // The old picture is killed rather than left under the new one. It is read here before any
    // step of the tree runs.
    EXPECT_TRUE(pFirst->IsDead());
    EXPECT_EQ(pCounter->GetImgBando(1)->GetWidth(), 20);
    CUIC_Bitmap::sUICBitmapInitParams style;
    // The counter has placed two pictures at x = 5 by now. Finding 900 still in the style shows
    // that it moved a copy and not the shared entry, which other controls may use.
    ASSERT_TRUE(CopyUIStyle(UI_STYLE_BITMAP, StrHandle("JUG_FRANCIA"), style));
    EXPECT_EQ(style.iXPos, 900) << "the shared style keeps its own position";
}

TEST_F(CounterFixture, ZonePassesOnlyEnterAndLeaveUnderTheCountersId)
{
    CTestContador* pCounter = MakeCounter(CounterBlock());
    // The messages are handed to the counter directly, as its zone would do. Of the three, the
    // move must be dropped.
    for (const uint32_t uMsg :
         {uint32_t{MSG_MOUSE_MOVE}, uint32_t{MSG_MOUSE_ENTER}, uint32_t{MSG_MOUSE_LEAVE}})
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.Param(1) = 17;
        msg.Param(2) = 23;
        pCounter->OnChildMessage(msg);
    }
    ASSERT_EQ(m_pOwner->m_Msgs.size(), 2u);
    EXPECT_EQ(m_pOwner->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_MOUSE_ENTER));
    // The test leaves uSender unset, so this id can only come from the counter.
    EXPECT_EQ(m_pOwner->m_Msgs[0].uSender, FourCC("CBAJ"));
    EXPECT_EQ(m_pOwner->m_Msgs[0].Param(2), 23u);
    EXPECT_EQ(m_pOwner->m_Msgs[1].uMsg, static_cast<uint32_t>(MSG_MOUSE_LEAVE));
}

struct SBadCounterCase
{
    const char* pszCase;
    std::string block;
};

class CounterBadBlockTest : public CounterFixture, public ::testing::WithParamInterface<SBadCounterCase>
{
};

TEST_P(CounterBadBlockTest, FailsToStart)
{
    // Starts as true, so the test cannot pass by MakeCounter() leaving it untouched.
    bool bStarted = true;
    MakeCounter(GetParam().block, &bStarted);
    EXPECT_FALSE(bStarted);
}

// Each case lacks one needed part: the defender's whole block, its picture, its bar, or the file
// of a frame that is otherwise complete. The attacker's side stays valid throughout, so the
// failure must come from the missing part.
INSTANTIATE_TEST_SUITE_P(
    MissingKeys, CounterBadBlockTest,
    ::testing::Values(SBadCounterCase{"NoDefender", std::string(".ATACANTE [ ") + kSide + " ]"},
                      SBadCounterCase{"NoPicture", std::string(".ATACANTE [ ") + kSide +
                                                       " ] .DEFENSOR [ .BARRA [ .SX 10 .SY 10 ] ]"},
                      SBadCounterCase{"NoBar",
                                      std::string(".ATACANTE [ ") + kSide + " ] .DEFENSOR [ .IMG [ ] ]"},
                      SBadCounterCase{"FrameWithoutFile", CounterBlock() + " .IMG_FONDO [ .SX 10 ]"}),
    SCaseNameFromPsz());

// ---------------------------------------------------------------------------------------------------------
// Lag meter

class LagMeterFixture : public WidgetFixture
{
protected:
    void TearDown() override
    {
        // The game's clock goes first: it restores the fixture's own, which the base then removes.
        m_pGame.reset();
        // The lockstep is destroyed after the base has finished, because a meter that is deleted
        // still asks the lockstep whether it is the registered observer.
        WidgetFixture::TearDown();
        DestroyNetLockstep();
    }
    /// A game of one machine whose lockstep runs.
    void StartGame()
    {
        m_pGame = std::make_unique<CNetGameFixture>(1);
        ASSERT_TRUE(m_pGame->IsRunning());
        m_pGame->MakeCurrent(0);
    }
    /// The machine leaves its game: the lockstep stops.
    void StopGame()
    {
        m_pGame->Close();
        m_pGame->BeginFrame();
    }
    // `extra` goes at the end of the block. The bar's parameters are written even when bBarra is
    // false, so .USE_BARRA alone decides whether a bar is made.
    CUIC_VisorLag* MakeMeter(const std::string& extra = "", bool* pStarted = nullptr, bool bBarra = true)
    {
        return Make<CUIC_VisorLag>(
            "UIC_VISORLAG",
            std::string(".X 500 .Y 10 .USE_BARRA ") + (bBarra ? "TRUE" : "FALSE") +
                " .PARAMS_BARRA [ .X 4 .Y 4 .SX 100 .SY 8 .SUPERIOR [ "
                ".FILE \"pic.png\" ] ] .USE_FONDO TRUE .PARAMS_FONDO [ .FILE \"pic.png\" .SX 108 .SY "
                "16 ] .ZONA_TOOL_TIP [ .RECT [ .X1 0 .Y1 0 .X2 108 .Y2 16 ] ] " +
                extra,
            pStarted);
    }
    /// A measurement of `uLag` ms reported to the registered observer, or a time-out when `uLag` is 0.
    static void Ping(uint32_t uLag)
    {
        const uint32_t uTotal = uLag != 0 ? uLag : CNetLockstep::kSinRespuesta;
        // With no observer registered this does nothing, so a test must first let a meter
        // register, by SetActive(true) or by a step while the lockstep runs.
        if (CNetLagObserver* pObserver = GetNetLockstep().GetLagObserver())
            pObserver->OnLagInfo(SNetLagInfo{0, uTotal, 0, uTotal});
    }
    // Empty until StartGame(). Resetting an empty pointer does nothing, so tests without a game
    // tear down the same way.
    std::unique_ptr<CNetGameFixture> m_pGame;
};

struct SLagCase
{
    const char* pszCase;
    uint32_t uLag; ///< 0 for a time-out
    uint32_t uShown;
};

class LagMeterTest : public LagMeterFixture, public ::testing::WithParamInterface<SLagCase>
{
};

TEST_P(LagMeterTest, ShowsTheLagAsAPercentageOfTheLongestWithAFloor)
{
    CUIC_VisorLag* pMeter = MakeMeter();
    ASSERT_NE(pMeter, nullptr);
    EXPECT_FALSE(pMeter->GetBarra()->IsActive()) << "hidden until a report";
    StartGame();
    // The meter was not activated by hand: it notices the running lockstep in its own update and
    // registers there.
    Step();
    ASSERT_EQ(GetNetLockstep().GetLagObserver(), pMeter);
    Ping(GetParam().uLag);
    EXPECT_EQ(pMeter->GetBarra()->GetValue(), GetParam().uShown);
    EXPECT_TRUE(pMeter->GetBarra()->IsActive());
    EXPECT_TRUE(pMeter->GetFondo()->IsActive());
    EXPECT_TRUE(pMeter->GetZona()->IsActive());
    StopGame();
    // Hiding and unregistering also happen in the meter's update, so one step is needed after the
    // stop.
    Step();
    EXPECT_FALSE(pMeter->GetBarra()->IsActive()) << "hidden again once the lockstep stops";
    EXPECT_EQ(GetNetLockstep().GetLagObserver(), nullptr);
}

// 2500 ms showing 50 means the longest lag is 5000 ms by default. 250 ms would be 5 percent and is
// raised to the floor of 10. 7000 ms would be 140 and is held at 100, and a time-out counts as the
// longest lag.
INSTANTIATE_TEST_SUITE_P(Reports, LagMeterTest,
                         ::testing::Values(SLagCase{"Lag250", 250, 10}, SLagCase{"Lag2500", 2500, 50},
                                           SLagCase{"Lag7000", 7000, 100}, SLagCase{"TimeOut", 0, 100}),
                         SCaseNameFromPsz());

TEST_F(LagMeterFixture, WithoutBarOrWhenInactiveShowsWhatItMay)
{
    CUIC_VisorLag* pSinBarra = MakeMeter("", nullptr, false);
    EXPECT_EQ(pSinBarra->GetBarra(), nullptr);
    StartGame();
    // Activating registers the meter at once, so the report can follow without a step.
    pSinBarra->SetActive(true);
    Ping(300);
    EXPECT_TRUE(pSinBarra->GetFondo()->IsActive());
    EXPECT_TRUE(pSinBarra->GetZona()->IsActive());

    CUIC_VisorLag* pInactivo = MakeMeter(".ACTIVO FALSE");
    pInactivo->SetActive(true);
    // This meter has taken the place of pSinBarra, which is still alive: the lockstep holds one
    // observer, the latest to register.
    ASSERT_EQ(GetNetLockstep().GetLagObserver(), pInactivo) << "it registers all the same";
    Ping(300);
    EXPECT_FALSE(pInactivo->GetBarra()->IsActive());
    EXPECT_FALSE(pInactivo->IsActive());
}

TEST_F(LagMeterFixture, ClearsTheObserverOnlyWhileItIsTheRegisteredOne)
{
    CUIC_VisorLag* pPrimero = MakeMeter();
    CUIC_VisorLag* pSegundo = MakeMeter();
    pPrimero->SetActive(true);
    pSegundo->SetActive(true);
    // The first meter has already been replaced. If it cleared the observer without comparing, the
    // second would get no more reports.
    pPrimero->SetActive(false);
    EXPECT_EQ(GetNetLockstep().GetLagObserver(), pSegundo);
    // Deletion follows the same rule as deactivation.
    delete pPrimero;
    EXPECT_EQ(GetNetLockstep().GetLagObserver(), pSegundo);
    delete pSegundo;
    // The registered meter has to remove itself when deleted, or the lockstep would report to a
    // freed object.
    EXPECT_EQ(GetNetLockstep().GetLagObserver(), nullptr);
}

TEST_F(LagMeterFixture, LongestLagMustBeAPositiveTime)
{
    // The lag is shown as a share of this time, so 0 cannot serve as the divisor and a negative
    // time would turn the share negative. Start() has to refuse both.
    for (const char* pszTime : {"0.0", "-250.0"})
    {
        bool bStarted = true;
        MakeMeter(std::string(".MAX_LAG_TIME ") + pszTime, &bStarted);
        EXPECT_FALSE(bStarted) << pszTime;
    }
}
} // namespace
