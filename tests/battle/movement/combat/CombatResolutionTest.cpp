// The combat rule over a small battle of fake troops: range bands and precision draws, flanks and squares,
// building cover, fire into a melee, friends in the line of fire, charges and melee casualties.
#include "support/CaseNames.h"
#include "support/FakeTroops.h"

#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "core/runtime/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace
{
// Builds a two-troop battle from fakes and checks the figures the combat model returns for it:
// points of damage, the range band, the side struck and the friends in the way. Each test makes
// its own CombatWorldFixture, changes a few facts of the world or of a troop and then calls the
// model, so the only state shared between tests is the random generator, seeded where a draw could
// show. The table-driven suites vary one fact per case, while the single tests follow a sequence
// of calls, such as the remainder carried from one melee blow to the next.
constexpr float kPi = std::numbers::pi_v<float>;

/// A seed whose first draw of 0..100 is the value.
uint32_t SeedDrawing(int value)
{
    // The search has no upper end, so a value outside 0..100 would never match. A hit leaves the
    // generator one draw past the seed, which is why the caller sets the returned seed again.
    for (uint32_t seed = 1;; ++seed)
    {
        RandomSetSeed(seed);
        if (RandomRange(0, 100) == value)
            return seed;
    }
}

class CombatWorldFixture
{
public:
    CombatWorldFixture()
    {
        TDescDanTropa row;
        row.m_Soldados = 1;
        // Both ends of each range are equal, so a random draw can't change the damage; a test that
        // wants the draw to show widens a range first.
        row.m_DisRng[0] = {400, 400};
        row.m_DisRng[1] = {200, 200};
        row.m_DisRng[2] = {100, 100};
        row.m_Cue = {150, 150};
        row.m_Car = {250, 250};
        model.m_DescDanTropaInf[0] = {row};
        // The factor falls as the striking side outnumbers the other: at 2 to 1 a blow of 150
        // keeps 0.8 of its points, 120.
        model.m_CurvaMeleeNumeros.Add(1.0f, 1.0f);
        model.m_CurvaMeleeNumeros.Add(2.0f, 0.8f);
        model.m_CurvaMeleeNumeros.Add(30.0f, 0.15f);
        model.m_CurvaDisparoEnMelee.Add(1.0f, 0.4f);
        model.m_CurvaDisparoEnMelee.Add(8.0f, 1.0f);
        model.SetWorld(&troops);
        // The shooter at the origin facing +z, a frontage of 1000; the target 3000 ahead facing it.
        Troop(1, 1, {0.0f, 0.0f}, 0.0f);
        // attacker() dereferences the lookup of id 1, so the troop has to be added before these
        // lines.
        attacker().m_uPrecDis1 = attacker().m_uPrecDis2 = attacker().m_uPrecDis3 = 100;
        attacker().m_uPrecCar = attacker().m_uPrecCue = 100;
        attacker().m_fRngDis1 = 3000.0f;
        attacker().m_fRngDis2 = 6000.0f;
        attacker().m_fRngDis3 = 9000.0f;
        attacker().m_UnidadesVivas = 10;
        attacker().m_Unidades.assign(10, 0);
        Troop(2, 0, {0.0f, 3000.0f}, kPi);
    }

    game::svcDatosTropa& Troop(uint32_t id, uint32_t side, const TVector2& at, float heading)
    {
        game::svcDatosTropa& troop = troops.AddTropa(id, 0);
        troop.m_TipoBando = side;
        troop.m_Pos.pos = at;
        troop.m_Center = at;
        troop.m_Ang = heading;
        // A file takes its separation less 1, so ten files at 101 are 1000 wide and two ranks 200
        // deep.
        troop.m_FormacionAct.m_Columnas = 10;
        troop.m_FormacionAct.m_Filas = 2;
        troop.m_FormacionAct.m_SeparacionX = 101.0f;
        troop.m_FormacionAct.m_SeparacionZ = 101.0f;
        troop.m_UnidadesVivas = 20;
        return troop;
    }
    game::svcDatosTropa& attacker() { return *troops.FindTropa(1); }
    game::svcDatosTropa& target() { return *troops.FindTropa(2); }
    void MoveTarget(float z)
    {
        // Range is measured from m_Pos and coverage from m_Center, so both move together to keep
        // distance and geometry in agreement.
        target().m_Pos.pos = {0.0f, z};
        target().m_Center = {0.0f, z};
    }
    /// Friends of the shooter standing between it and the target.
    void Friends(uint32_t count)
    {
        // Twelve friends still stand short of the target at 3000, the last at 500 + 11 * 150 =
        // 2150.
        for (uint32_t i = 0; i < count; ++i)
            Troop(10 + i, 1, {0.0f, 500.0f + 150.0f * static_cast<float>(i)}, 0.0f);
    }

    CFakeTroops troops;
    svcModeloCombate model;
    game::TModulo modulo;
    SMeleeCombat melee;
};

struct SAttackCase
{
    const char* name;
    // May be empty, which leaves the battle as the fixture built it.
    std::function<void(CombatWorldFixture&)> setup;
    // 0 is fire, 1 a charge and 2 a melee blow; the case with 3 expects no damage.
    int32_t kind;
    int32_t damage;
    // -1 when no band applies: beyond the last range, or for anything other than fire.
    int32_t band;
    // 2 is the front, 0 a flank and 3 the rear.
    int32_t side;
    int32_t inTheWay;
};

class AttackRuleTest : public ::testing::TestWithParam<SAttackCase>
{
};

TEST_P(AttackRuleTest, Resolves)
{
    CombatWorldFixture f;
    const SAttackCase& c = GetParam();
    if (c.setup)
        c.setup(f);
    RandomSetSeed(77);
    const TResultadoAtaque result = f.model.ResolveAttack(f.attacker(), f.target(), c.kind, 10);
    EXPECT_EQ(result.m_Tipo, c.kind);
    EXPECT_EQ(result.m_Dano, c.damage);
    EXPECT_EQ(result.m_Banda, c.band);
    EXPECT_EQ(result.m_Lado, c.side);
    EXPECT_EQ(result.m_TropasEnMedio, c.inTheWay);
    EXPECT_FALSE(result.m_Flag);
}

// Puts the target into a building at its own position. With open at 0 the cover halves a shot, 400
// to 200; with 0x200 the shot lands whole.
void Garrison(CombatWorldFixture& f, uint32_t open)
{
    f.modulo.m_CenterX = 0.0f;
    f.modulo.m_CenterZ = 3000.0f;
    f.modulo.m_RangoExtra = 0.0f;
    f.modulo.m_Angulo = 180.0f; // facing the shooter
    f.modulo.m_InfoFlancos[1] = open;
    f.troops.Garrison(f.target(), 4, 0, f.modulo, 1);
}

// Only the lengths of the two lists differ between cases, as the units stay default-made. An
// opponent of 1 is the shooter itself, whose fire is not reduced; another id makes it a shot into
// someone else's fight.
void FightingMelee(CombatWorldFixture& f, uint32_t opponent, size_t attackers, size_t defenders)
{
    for (size_t i = 0; i < attackers; ++i)
        f.melee.m_UnidadesAtacantes.push_back(std::make_unique<SMeleeUnidad>());
    for (size_t i = 0; i < defenders; ++i)
        f.melee.m_UnidadesDefensores.push_back(std::make_unique<SMeleeUnidad>());
    f.troops.m_Acciones[2] = game::kAccionMelee;
    f.troops.m_Melee[2] = {3, opponent, &f.melee};
}

// In bands one and two the expected damage runs linearly from the band's own value to that of the
// band before: at 3030, 30 of 3000 into band one, it is 200 + 0.01 * 200 = 202, and half way
// through band two 100 + 0.5 * 100 = 150. One, two, three and twelve friends leave 50, 25, 22 and
// 1 percent of 400. The rear adds 90 percent, so fire goes from 400 to 760 and a charge from 250
// to 475.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttackRuleTest,
    ::testing::Values(
        SAttackCase{"AtR1BandZero", nullptr, 0, 400, 0, 2, 0},
        SAttackCase{"JustBeyondR1BandOne", [](auto& f) { f.MoveTarget(3030.0f); }, 0, 202, 1, 2, 0},
        SAttackCase{"AtR2BandZerosRangeAgain", [](auto& f) { f.MoveTarget(6000.0f); }, 0, 400, 1, 2, 0},
        SAttackCase{"MidBandTwo", [](auto& f) { f.MoveTarget(7500.0f); }, 0, 150, 2, 2, 0},
        SAttackCase{"BeyondR3", [](auto& f) { f.MoveTarget(9001.0f); }, 0, 0, -1, 2, 0},
        SAttackCase{"ZeroWidthFirstBand",
                    [](auto& f)
                    {
                        // A limit of 0 leaves the first band no width to interpolate over, and
                        // only coinciding troops are inside it; the full 400 is still expected.
                        f.attacker().m_fRngDis1 = 0.0f;
                        f.MoveTarget(0.0f);
                        // Two troops on one point give no direction to tell a side from, so the
                        // side is set outright.
                        f.troops.m_Lados[2] = 2;
                    },
                    0, 400, 0, 2, 0},
        SAttackCase{"FlankHalvesDefence",
                    [](auto& f)
                    {
                        f.troops.m_Lados[2] = 0;
                        // On a flank half the defence counts: 40 becomes 20, and 400 less 20
                        // percent is 320.
                        f.target().m_uResDis = 40;
                    },
                    0, 320, 0, 0, 0},
        SAttackCase{"RearDefenceMinus90", [](auto& f) { f.troops.m_Lados[2] = 3; }, 0, 760, 0, 3, 0},
        SAttackCase{"SquareNeverFlanked",
                    [](auto& f)
                    {
                        f.troops.m_Lados[2] = 3;
                        f.target().m_uResDis = 40;
                        // The square turns the rear hit into a frontal one, so the whole 40 counts
                        // and 400 less 40 percent is 240.
                        f.target().m_EstadoFormacion = 16;
                    },
                    0, 240, 0, 2, 0},
        SAttackCase{"ModifiersClamped",
                    [](auto& f)
                    {
                        f.attacker().m_uModDanDis = 5000;
                        // Taken raw, a defence of 500 percent would push the damage below zero, so
                        // the positive 440 shows that the limit holds.
                        f.target().m_uResDis = 500;
                    },
                    0, 440, 0, 2, 0},
        SAttackCase{"OneFriendInTheWay", [](auto& f) { f.Friends(1); }, 0, 200, 0, 2, 1},
        SAttackCase{"TwoFriendsInTheWay", [](auto& f) { f.Friends(2); }, 0, 100, 0, 2, 2},
        SAttackCase{"ThreeFriendsInTheWay", [](auto& f) { f.Friends(3); }, 0, 88, 0, 2, 3},
        SAttackCase{"TwelveFriendsInTheWay", [](auto& f) { f.Friends(12); }, 0, 4, 0, 2, 12},
        SAttackCase{"SteepShotOverFriends",
                    [](auto& f)
                    {
                        f.Friends(2);
                        // Only the shooter, at y = 0, stands on the height. Falling 2000 over a
                        // distance of 3000, the shot passes above both friends and neither is
                        // counted.
                        f.troops.m_Ground = [](const TVector2& at) { return at.y < 1.0f ? 2000.0f : 0.0f; };
                    },
                    0, 400, 0, 2, 0},
        SAttackCase{"EnemiesAreNotInTheWay",
                    [](auto& f) {
                        f.Troop(10, 0, {0.0f, 1500.0f}, 0.0f);
                    },
                    0, 400, 0, 2, 0},
        SAttackCase{"IntoAnEvenMelee", [](auto& f) { FightingMelee(f, 3, 10, 10); }, 0, 160, 0, 2, 0},
        SAttackCase{"IntoAMeleeWithoneSide", [](auto& f) { FightingMelee(f, 3, 0, 10); }, 0, 400, 0, 2, 0},
        SAttackCase{"AtOwnMeleeOpponent", [](auto& f) { FightingMelee(f, 1, 10, 10); }, 0, 400, 0, 2, 0},
        SAttackCase{"IntoAGarrisonMelee",
                    [](auto& f)
                    {
                        // The open side takes away the cover's halving, so the 160 shows the melee
                        // factor of 0.4 alone.
                        Garrison(f, 0x200);
                        f.troops.m_Apostadas[2].m_bInnerMelee = true;
                    },
                    0, 160, 0, 2, 0},
        SAttackCase{"GarrisonCover", [](auto& f) { Garrison(f, 0); }, 0, 200, 0, 2, 0},
        SAttackCase{"GarrisonOpenSide", [](auto& f) { Garrison(f, 0x200); }, 0, 400, 0, 2, 0},
        SAttackCase{"Charge", nullptr, 1, 250, -1, 2, 0},
        SAttackCase{"ChargeInTheRear", [](auto& f) { f.troops.m_Lados[2] = 3; }, 1, 475, -1, 3, 0},
        SAttackCase{"MeleeHasNoSides", [](auto& f) { f.troops.m_Lados[2] = 3; }, 2, 150, -1, 2, 0},
        SAttackCase{"UnknownKind", nullptr, 3, 0, -1, 2, 0}),
    CaseName<SAttackCase>);

TEST(AttackRule, PrecisionDrawsOnce)
{
    CombatWorldFixture f;
    TDescDanTropa& row = f.model.m_DescDanTropaInf[0][0];
    // Unequal ends make the draw visible. Precision 0 runs from 400 at draw 0 down to 100 at draw
    // 100, so 50 gives 250; precision 100 keeps 400 for all three draws.
    row.m_DisRng[0] = {100, 400};
    for (uint32_t precision : {100u, 0u})
    {
        f.attacker().m_uPrecDis1 = precision;
        for (const auto& [draw, damage] :
             {std::pair{0, 400}, {50, precision == 100 ? 400 : 250}, {100, precision == 100 ? 400 : 100}})
        {
            const uint32_t seed = SeedDrawing(draw);
            // Plays one draw by hand and keeps the state it leaves, to compare with the state
            // after the rule has run from the same seed.
            RandomSetSeed(seed);
            RandomRange(0, 100);
            const uint32_t after = RandomGetSeed();
            RandomSetSeed(seed);
            EXPECT_EQ(f.model.ResolveAttack(f.attacker(), f.target(), 0, 10).m_Dano, damage)
                << "precision " << precision << ", draw " << draw;
            EXPECT_EQ(RandomGetSeed(), after) << "one draw";
        }
    }
    f.MoveTarget(9500.0f);
    RandomSetSeed(5);
    f.model.ResolveAttack(f.attacker(), f.target(), 0, 10);
    EXPECT_EQ(RandomGetSeed(), 5u) << "out of range draws nothing";
}

TEST(AttackRule, DamageIsCappedBySoldiersAndScaledByPercent)
{
    CombatWorldFixture f;
    // The rear raises 400 to 760. That exceeds the cap of 5 soldiers, 500, but not the 1000 of 10,
    // so the last check sees the percentage alone: half of 760 is 380.
    f.troops.m_Lados[2] = 3;
    EXPECT_EQ(f.model.ResolveAttack(f.attacker(), f.target(), 0, 5).m_Dano, 500) << "at most 100 a soldier";
    EXPECT_EQ(f.model.ResolveAttack(f.attacker(), f.target(), 0, 0).m_Dano, 0);
    const int32_t half = 50;
    EXPECT_EQ(f.model.ResolveAttack(f.attacker(), f.target(), 0, 10, nullptr, &half).m_Dano, 380);
}

TEST(AttackRule, CoverageHidesTheTargetBehindOthers)
{
    CombatWorldFixture f;
    // An enemy troop as wide as the target halfway: the target is hidden.
    f.Troop(20, 0, {0.0f, 1500.0f}, kPi);
    game::TListaCobertura coverage;
    EXPECT_EQ(f.model.ResolveAttack(f.attacker(), f.target(), 0, 10, &coverage).m_Dano, 0);
    ASSERT_EQ(coverage.size(), 1u);
    EXPECT_EQ(coverage[0].m_pTropa, f.troops.FindTropa(20));
    EXPECT_EQ(coverage[0].m_Porcentaje, 100);
    // Moved half a frontage aside it hides half the target, whose pair leaves the list.
    f.troops.FindTropa(20)->m_Center = {500.0f, 1500.0f};
    // The hider now spans 0 to 1000 across the line and the target -500 to 500, so half of 400
    // gets through. One entry in the reused list shows that a call refills it rather than adding
    // to it.
    EXPECT_EQ(f.model.ResolveAttack(f.attacker(), f.target(), 0, 10, &coverage).m_Dano, 200);
    ASSERT_EQ(coverage.size(), 1u);
    EXPECT_EQ(coverage[0].m_Porcentaje, 50);
}

TEST(AttackRule, ChargeDamageInSoldiers)
{
    CombatWorldFixture f;
    RandomSetSeed(3);
    // A soldier is worth 100 points, so 250 gives 2 and the odd 50 does not show in the count.
    EXPECT_EQ(f.model.ChargeDamage(f.target(), f.attacker()), 2) << "250 points";
}

TEST(MeleeCasualties, CarryTheRemainder)
{
    CombatWorldFixture f;
    // Holds the points short of a whole soldier: 60 + 150 = 210 kills 2 and leaves 10. The tired
    // blow is 150 * 0.8 = 120, and with the 10 carried over it kills 1 and leaves 30.
    int32_t accumulator = 60;
    EXPECT_EQ(f.model.MeleeCasualties(f.attacker(), f.target(), accumulator, nullptr), 2) << "150 and 60";
    EXPECT_EQ(accumulator, 10);
    f.troops.m_Fatigadas.insert(1);
    f.attacker().m_fPenalizacionMelee = -20.0f;
    EXPECT_EQ(f.model.MeleeCasualties(f.attacker(), f.target(), accumulator, nullptr), 1) << "a fifth less";
    EXPECT_EQ(accumulator, 30);
}

struct SMeleeNumbersCase
{
    const char* name;
    std::vector<uint32_t> attackers;
    std::vector<uint32_t> defenders;
    // Decides which list is the striking troop's own: side 1 weighs attackers against defenders,
    // side 0 the other way round.
    uint32_t attackerSide;
    int32_t damage;
};

class MeleeNumbersTest : public ::testing::TestWithParam<SMeleeNumbersCase>
{
};

TEST_P(MeleeNumbersTest, WeighTheDamage)
{
    CombatWorldFixture f;
    f.Troop(3, 1, {0.0f, 0.0f}, 0.0f);
    f.Troop(4, 0, {0.0f, 0.0f}, 0.0f).m_UnidadesVivas = 10; // counts half
    // Raised from the fixture's 10 to the target's 20, so that one against one is parity.
    f.attacker().m_UnidadesVivas = 20;
    f.melee.m_TropaIDAtacantes = GetParam().attackers;
    f.melee.m_TropaIDDefensores = GetParam().defenders;
    f.attacker().m_TipoBando = GetParam().attackerSide;
    int32_t accumulator = 0;
    const int32_t killed = f.model.MeleeCasualties(f.attacker(), f.target(), accumulator, &f.melee);
    // Starting from an empty accumulator, the killed and the remainder together give back the
    // points of the blow, so results under 100 show too.
    EXPECT_EQ(killed * 100 + accumulator, GetParam().damage);
}

// TwiceAsStrong sets 20 + 20 against 20, a ratio of 2 and a factor of 0.8, so 150 becomes 120.
// With nobody to weigh against, the curve's last factor is expected: 150 * 0.15 = 22.5, cut to 22.
// An id without a troop adds no strength, so {1, 99} weighs the same as {1}.
INSTANTIATE_TEST_SUITE_P(Strengths, MeleeNumbersTest,
                         ::testing::Values(SMeleeNumbersCase{"Parity", {1}, {2}, 1, 150},
                                           SMeleeNumbersCase{"TwiceAsStrong", {1, 3}, {2}, 1, 120},
                                           SMeleeNumbersCase{
                                               "TwiceAsStrongSeenByTheDefender", {2}, {1, 3}, 0, 120},
                                           SMeleeNumbersCase{"HalfAWeakTroop", {1}, {4}, 1, 120},
                                           SMeleeNumbersCase{"GoneTroopsAreSkipped", {1, 99}, {2}, 1, 150},
                                           SMeleeNumbersCase{"NoDefenderLeft", {1}, {99}, 1, 22},
                                           SMeleeNumbersCase{"NobodyLeft", {}, {}, 1, 22}),
                         CaseName<SMeleeNumbersCase>);
} // namespace
