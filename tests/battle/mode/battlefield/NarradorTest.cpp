// The narrator: the repeat delay and the pause, the land rules with their 180-second gate and late window,
// and the naval evaluation with its opening silence.
#include "battle/mode/battlefield/NarratorFleet.h"
#include "battle/mode/battlefield/Narrador.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// The narrator is one shared instance, so it is reset both before and after each test to keep
// lines and clocks from leaking into the next one. The rate of 10 steps per second is the base for
// the step counts in these tests: 30 seconds are 300 steps, 120 seconds are 1200 and 180 seconds
// are 1800.
class NarradorTest : public ::testing::Test
{
protected:
    NarradorTest()
    {
        CNarrador::ResetForTests(10);
        // Records the sound names instead of playing them. The callback captures this fixture, so
        // it may be called only while the test object is alive.
        Narrador().SetReproductor([this](const char* pszSonido) { m_Dichos.emplace_back(pszSonido); });
    }
    ~NarradorTest() override { CNarrador::ResetForTests(10); }

    static CNarrador& Narrador() { return CNarrador::Get(); }
    void Ticks(uint32_t n, bool bPausado = false)
    {
        for (uint32_t i = 0; i < n; ++i)
            Narrador().Tick(bPausado);
    }

    std::vector<std::string> m_Dichos;
};

// Follows one line through its delay. Said at step 0, it is refused at steps 1 and 300, and the
// 1000 paused steps leave the clock at 300. One more running step makes 301, the first value past
// the delay, and the line is spoken a second time.
TEST_F(NarradorTest, ALineRepeatsOnlyAfterItsDelayAndThePauseStopsTheClock)
{
    EXPECT_TRUE(Narrador().Say(CNarrador::kBattleWinning));
    Ticks(1);
    EXPECT_FALSE(Narrador().Say(CNarrador::kBattleWinning)) << "due on the next step: said once";
    Ticks(299);
    EXPECT_FALSE(Narrador().Say(CNarrador::kBattleWinning)) << "300 steps are not past 300";
    Ticks(1000, true);
    EXPECT_FALSE(Narrador().Say(CNarrador::kBattleWinning)) << "paused steps do not count";
    Ticks(1);
    EXPECT_TRUE(Narrador().Say(CNarrador::kBattleWinning));
    EXPECT_EQ(m_Dichos, (std::vector<std::string>{"S_NAR_BATTLE_WINNING", "S_NAR_BATTLE_WINNING"}));
    EXPECT_EQ(Narrador().GetTicks(), 301u);
}

// The zone lines have consecutive ids, so the loop covers them all. Each is said twice in a row
// without any step between, and eight recorded sounds mean that none of the four was held back.
TEST_F(NarradorTest, ZoneLinesHaveNoDelayAndUnknownLinesSayNothing)
{
    for (uint32_t uLinea = CNarrador::kBattleObjTaken; uLinea <= CNarrador::kBattleEnemyObjLost; ++uLinea)
    {
        EXPECT_TRUE(Narrador().Say(uLinea));
        EXPECT_TRUE(Narrador().Say(uLinea));
    }
    EXPECT_EQ(m_Dichos.size(), 8u);
    EXPECT_EQ(m_Dichos[0], "S_NAR_BATTLE_OBJ_TAKEN");
    EXPECT_EQ(m_Dichos[7], "S_NAR_BATTLE_ENEMY_OBJ_LOST");
    // Ids without a line return false, and the count below stays at eight, so nothing reached the
    // callback either.
    EXPECT_FALSE(Narrador().Say(0));
    EXPECT_FALSE(Narrador().Say(13));
    EXPECT_FALSE(Narrador().Say(22));
    EXPECT_EQ(m_Dichos.size(), 8u);
}

// Reset puts the clock back to 0 but still remembers that the line was said, so it stays refused.
// Only Clear lets it be spoken again without waiting.
TEST_F(NarradorTest, ResetKeepsTheMemoryAndClearForgetsIt)
{
    Narrador().Say(CNarrador::kBattleEven);
    Ticks(5);
    Narrador().Reset();
    EXPECT_EQ(Narrador().GetTicks(), 0u);
    EXPECT_FALSE(Narrador().Say(CNarrador::kBattleEven));
    Narrador().Clear();
    EXPECT_TRUE(Narrador().Say(CNarrador::kBattleEven));
}

// The durations are seconds turned into steps when the narrator is created. At 20 steps per
// second, 30 seconds give 600 and 120 seconds give 2400, twice the values the other tests rely on.
TEST_F(NarradorTest, DurationsFollowTheLogicRateFixedAtTheStart)
{
    CNarrador::ResetForTests(20);
    EXPECT_EQ(Narrador().GetDuraciones().uRepeticion, 600u);
    EXPECT_EQ(Narrador().GetDuraciones().uFinalBatalla, 2400u);
    EXPECT_EQ(Narrador().GetDuraciones().uSilencioNaval, 2400u);
}

// ---------------------------------------------------------------------------------------------------------
// Land rules

/// Both sides 1000 soldiers of 1000, weighted 100 each, five enemy troops, no objective, countdown past
/// 180 seconds and far from its end: nothing but EVEN holds.
CNarrador::SSituacionTierra Pareja()
{
    CNarrador::SSituacionTierra s;
    s.iSoldadosPropios = s.iSoldadosEnemigos = 1000;
    s.iCompletaPropia = s.iCompletaEnemiga = 1000;
    s.iPonderadaPropia = s.iPonderadaEnemiga = 100;
    s.iTropasVivasEnemigas = 5;
    s.uTicsTotal = 10000;
    // One step past the gate: 180 seconds at 10 steps per second are 1800, and 1800 itself still
    // counts as too early. The remaining 10000 - 1801 = 8199 steps are far outside the late window
    // of 1200.
    s.uTicsElapsed = 1801;
    return s;
}

// One situation, described by how it departs from the even battle of Pareja, and the side that
// hears the narrator. An expected value of 0 means that no line is chosen.
struct LandCase
{
    const char* name;
    uint32_t uBando;
    void (*setup)(CNarrador::SSituacionTierra&);
    uint32_t expected;
};

class LandRules : public ::testing::TestWithParam<LandCase>
{
};

// ChooseLandLine is static and gets the late window (1200 steps) and the rate (10) as arguments,
// so these cases need neither the shared narrator nor its clock. Several rules may hold at once,
// so the cases also pin down their order.
TEST_P(LandRules, FirstRuleThatHoldsSpeaks)
{
    CNarrador::SSituacionTierra s = Pareja();
    GetParam().setup(s);
    EXPECT_EQ(CNarrador::ChooseLandLine(s, GetParam().uBando, 1200, 10), GetParam().expected);
}

using S = CNarrador::SSituacionTierra;
INSTANTIATE_TEST_SUITE_P(
    Cases, LandRules,
    ::testing::Values(
        LandCase{"EvenFight", 0, [](S&) {}, CNarrador::kBattleEven},
        LandCase{"NoEvenBefore180Seconds", 1, [](S& s) { s.uTicsElapsed = 1800; }, 0},
        LandCase{"OnlyAlmostLinesBefore180Seconds",
                 1,
                 [](S& s)
                 {
                     s.uTicsElapsed = 100;
                     s.iSoldadosEnemigos = 100; // a slaughter that must wait
                     s.iPonderadaEnemiga = 30;
                     s.iTropasVivasEnemigas = 3;
                 },
                 CNarrador::kBattleAlmostWin},
        LandCase{"SlaughterWaitsForTheGate",
                 1,
                 [](S& s)
                 {
                     // The same soldier counts as the case before, but with the weighted strengths
                     // still equal no "almost" rule holds. The slaughter rule is not allowed to
                     // speak yet, so the result is silence.
                     s.uTicsElapsed = 100;
                     s.iSoldadosEnemigos = 100;
                 },
                 0},
        LandCase{"Side1AlmostOverwhelmingWithManyEnemyTroops",
                 1,
                 [](S& s)
                 {
                     s.iPonderadaEnemiga = 38;
                     s.iTropasVivasEnemigas = 6;
                     s.bCasiAplastantePropio = true;
                 },
                 CNarrador::kBattleAlmostWin},
        LandCase{"Side0AnnihilationAlmostLostInTheLateWindow",
                 0,
                 [](S& s)
                 {
                     // Own strength is 38 against 100, and 2000 - 1801 = 199 steps remain, which
                     // is inside the window of 1200.
                     s.bSoloAniquilacion = true;
                     s.iPonderadaPropia = 38;
                     s.bCasiAplastanteEnemigo = true;
                     s.uTicsTotal = 2000;
                     s.uTicsElapsed = 1801;
                 },
                 CNarrador::kBattleAlmostLost},
        LandCase{"Side0AnnihilationAlmostLostNeedsTheLateWindow",
                 0,
                 [](S& s)
                 {
                     // The same strengths with 8199 steps remaining: the "almost lost" rule no
                     // longer applies, and the choice falls through to the plain losing line.
                     s.bSoloAniquilacion = true;
                     s.iPonderadaPropia = 38;
                     s.bCasiAplastanteEnemigo = true;
                 },
                 CNarrador::kBattleLosing},
        LandCase{"RIsZeroBeforeAnyCountdown",
                 0,
                 [](S& s)
                 {
                     // With no countdown the remaining time is 0, which counts as late. A lead of
                     // 101 to 100 is then enough, even though no step has been played, because the
                     // "almost" lines do not wait for the 180 seconds.
                     s.bSoloAniquilacion = true;
                     s.iPonderadaPropia = 101;
                     s.uTicsTotal = 0;
                     s.uTicsElapsed = 0;
                 },
                 CNarrador::kBattleAlmostWin},
        LandCase{"VictoryTimeUnderTwoMinutesIsAlwaysLate",
                 1,
                 [](S& s)
                 {
                     // 1199 steps remain at the very start, one fewer than the window, so the late
                     // rules hold from step 0.
                     s.bSoloAniquilacion = true;
                     s.iPonderadaEnemiga = 101;
                     s.uTicsTotal = 1199;
                     s.uTicsElapsed = 0;
                 },
                 CNarrador::kBattleAlmostLost},
        LandCase{"OtherObjectivesAlmostWinNeedsOwnObjective",
                 0,
                 [](S& s)
                 {
                     // 199 steps remain and the lead is 120 to 100, but without an objective of
                     // its own the side is not told that it is close to winning. The strengths are
                     // also too far apart for the even line. The next case adds only the
                     // objective.
                     s.iPonderadaPropia = 120;
                     s.uTicsTotal = 2000;
                 },
                 0},
        LandCase{"OtherObjectivesAlmostWinWithObjective",
                 0,
                 [](S& s)
                 {
                     s.iPonderadaPropia = 120;
                     s.uTicsTotal = 2000;
                     s.bObjetivoPropio = true;
                 },
                 CNarrador::kBattleAlmostWin},
        LandCase{"WinningSlaughter", 0, [](S& s) { s.iSoldadosEnemigos = 590; }, CNarrador::kBattleWinningSlaughter},
        LandCase{"LosingSlaughter", 1, [](S& s) { s.iSoldadosPropios = 590; }, CNarrador::kBattleLosingSlaughter},
        LandCase{"DefenderWinsBelow09WithObjective",
                 0,
                 [](S& s)
                 {
                     // 89 / 100 = 0.89 is below the 0.9 that side 0 needs.
                     s.iPonderadaEnemiga = 89;
                     s.bObjetivoPropio = true;
                 },
                 CNarrador::kBattleWinning},
        LandCase{"AttackerNeedsBelow085",
                 1,
                 [](S& s)
                 {
                     // 86 / 100 = 0.86 would be enough for side 0, but side 1 needs less than
                     // 0.85. It is also too uneven for the even line, so nothing is said.
                     s.iPonderadaEnemiga = 86;
                     s.bObjetivoPropio = true;
                 },
                 0},
        LandCase{"LosingNeedsTheEnemyObjective",
                 1,
                 [](S& s)
                 {
                     s.iPonderadaPropia = 80;
                     s.bObjetivoEnemigo = true;
                 },
                 CNarrador::kBattleLosing},
        LandCase{"AnnihilationLosingWithoutObjectives",
                 1,
                 [](S& s)
                 {
                     // In an annihilation battle 79 against 100 is enough on its own. The case
                     // before, which is not one, sets the enemy objective as well.
                     s.bSoloAniquilacion = true;
                     s.iPonderadaPropia = 79;
                 },
                 CNarrador::kBattleLosing},
        LandCase{"NoStrengthAtAllSaysNothing",
                 0,
                 [](S& s)
                 {
                     // Drops the values of Pareja and then sets the clock past the gate again, so
                     // the silence comes from the missing strengths and not from the 180 seconds.
                     s = S{};
                     s.uTicsTotal = 5000;
                     s.uTicsElapsed = 1801;
                 },
                 0},
        LandCase{"NobodysSideOnlyHearsEven", 3, [](S&) {}, CNarrador::kBattleEven}),
    CaseName<LandCase>);

// ---------------------------------------------------------------------------------------------------------
// Naval

class CBarcoPrueba final : public INarratorShip
{
public:
    CBarcoPrueba(uint32_t uBando, uint32_t uClase, float fValor) : m_uBando(uBando), m_uClase(uClase), m_fValor(fValor)
    {
    }
    uint32_t GetBando() const override { return m_uBando; }
    uint32_t GetClaseBarco() const override { return m_uClase; }
    float GetValoracion() const override { return m_fValor; }
    uint32_t GetEstado() const override { return m_uEstado; }
    bool IsExcluidoNarrador() const override { return m_bExcluido; }

    uint32_t m_uBando;
    uint32_t m_uClase;
    float m_fValor;
    // The ship counts as afloat until a test sets this to kHundido.
    uint32_t m_uEstado = 0;
    bool m_bExcluido = false;
};

class CBarcosPrueba final : public INarratorFleet
{
public:
    // Ids are positions plus one, because 0 means "no ship" and ends the walk. Four ships give 1,
    // 2, 3, 4 and then 0, and an empty fleet gives 0 at once.
    uint32_t GetFirstBarcoID() const override { return m_Barcos.empty() ? 0 : 1; }
    uint32_t GetNextBarcoID(uint32_t id) const override { return id < m_Barcos.size() ? id + 1 : 0; }
    const INarratorShip* GetBarco(uint32_t id) const override
    {
        // The pointer goes into the vector, so it is valid only until a test replaces the ships.
        return id >= 1 && id <= m_Barcos.size() ? &m_Barcos[id - 1] : nullptr;
    }
    std::vector<CBarcoPrueba> m_Barcos;
};

// The first evaluation only stores the starting strengths, 30 on each side. Later ones compare
// against them, but stay silent until 1200 steps have passed. Evaluating after every step shows
// that the silence depends on the clock and not on the number of calls.
TEST_F(NarradorTest, NavalSilentForItsFirstStepsThenJudgesAgainstTheStart)
{
    CBarcosPrueba barcos;
    // Own: class 0 rated 9 -> 30. Enemy: class 1 rated 4 -> 10, class 2 rated 19 -> 20, class 7 counts 0.
    barcos.m_Barcos = {{0, 0, 9.0f}, {1, 1, 4.0f}, {1, 2, 19.0f}, {1, 7, 50.0f}};
    Narrador().Reset();
    Narrador().EvaluateNaval(barcos, 0);
    EXPECT_TRUE(Narrador().HasStartingStrengths());
    barcos.m_Barcos[2].m_uEstado = INarratorShip::kHundido; // enemy now 10 of 30
    for (uint32_t i = 0; i < 1199; ++i)
    {
        Narrador().Tick(false);
        Narrador().EvaluateNaval(barcos, 0);
    }
    EXPECT_TRUE(m_Dichos.empty()) << "1199 steps: still silent";
    Narrador().Tick(false);
    Narrador().EvaluateNaval(barcos, 0);
    // f = 10 / 30 < 0.8 and 10 / 30 of the start < 0.6.
    EXPECT_EQ(m_Dichos, (std::vector<std::string>{"S_NAR_NAVAL_WINNING_SLAUGHTER"}));
}

// Each case first stores equal starting strengths of 100, then swaps in the ships to be judged.
// Side 1 is the listener, so its ship is the own one.
TEST_F(NarradorTest, NavalRules)
{
    struct Case
    {
        float fPropio, fEnemigo; ///< class-2 ratings (value = rating + 1)
        bool bExcluirEnemigo;
        const char* expected;
    };
    // The ratio of the weaker to the stronger side decides. 70 / 100 is below 0.8, which is
    // winning, but 70 percent of the start is not below 0.6, so it is no slaughter. 83 / 100 is
    // neither low enough for winning nor close enough for even, so nothing is said. An excluded
    // enemy counts as 0.
    const Case cases[] = {
        {99.0f, 9.0f, false, "S_NAR_NAVAL_ALMOST_WIN"}, {9.0f, 99.0f, false, "S_NAR_NAVAL_ALMOST_LOST"},
        {99.0f, 69.0f, false, "S_NAR_NAVAL_WINNING"},   {69.0f, 99.0f, false, "S_NAR_NAVAL_LOSING"},
        {99.0f, 99.0f, false, "S_NAR_NAVAL_EVEN"},      {99.0f, 99.0f, true, "S_NAR_NAVAL_ALMOST_WIN"},
        {99.0f, 82.0f, false, ""},
    };
    for (const Case& c : cases)
    {
        // The narrator would otherwise carry the starting strengths and the lines already said
        // into the next case. The callback is set again after the reset.
        CNarrador::ResetForTests(10);
        m_Dichos.clear();
        Narrador().SetReproductor([this](const char* pszSonido) { m_Dichos.emplace_back(pszSonido); });
        CBarcosPrueba barcos;
        barcos.m_Barcos = {{1, 2, 99.0f}, {0, 2, 99.0f}};
        // Must come before the steps and before the ships change, because the first evaluation
        // fixes what "the start" means.
        Narrador().EvaluateNaval(barcos, 1); // starting strengths 100 and 100
        Ticks(1200);
        barcos.m_Barcos = {{1, 2, c.fPropio}, {0, 2, c.fEnemigo}};
        barcos.m_Barcos[1].m_bExcluido = c.bExcluirEnemigo;
        Narrador().EvaluateNaval(barcos, 1);
        EXPECT_EQ(m_Dichos.empty() ? std::string() : m_Dichos.front(), c.expected)
            << c.fPropio << " against " << c.fEnemigo;
    }
}
} // namespace
