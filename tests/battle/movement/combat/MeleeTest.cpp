// The combat manager's melees: pairing both sides, the fighting spots of soldiers, guns and cavalry, waiting,
// bout intervals, the fallen and their flags, troops leaving, effects and sound.
#include "support/CaseNames.h"
#include "support/FakeMeleeWorld.h"
#include "support/FakeTroops.h"

#include "battle/movement/combat/GestorCombate.h"
#include "core/runtime/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
float Length(const TVector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

/// The turn from heading a to heading b in degrees, in (-180, 180]; headings as atan2(x, z).
float TurnDegrees(const TVector2& from, const TVector2& to)
{
    // TVector2's y holds the world's z, so heading 0 points along +y and a positive turn goes
    // towards +x. The difference of two atan2 results stays within 360 degrees either way, so one
    // step of either loop brings it into range: from 170 to -170 gives -340, which becomes 20.
    float turn = (std::atan2(to.x, to.y) - std::atan2(from.x, from.y)) * 180.0f / std::numbers::pi_v<float>;
    while (turn > 180.0f)
        turn -= 360.0f;
    while (turn <= -180.0f)
        turn += 360.0f;
    return turn;
}

// Runs the real manager against two fakes. Tests lay out troops in m_Troops, drive m_Gestor
// through StartMelee, its reports and Update, then read the result in the melee itself and in what
// m_Melee recorded: journal lines, orders, sounds and effects.
class MeleeTest : public ::testing::Test
{
protected:
    // Reseeding before each test gives it the same random sequence whatever ran earlier, so a
    // failure repeats when the test runs alone.
    void SetUp() override { RandomSetSeed(12345); }

    /// Soldiers id x 100 + i, 50 units apart along x from the troop's position.
    game::svcDatosTropa& Troop(uint32_t id, uint32_t side, uint32_t clase, uint32_t count, const TVector2& at,
                               float heading = 0.0f)
    {
        game::svcDatosTropa& troop = m_Troops.AddTropa(id, clase);
        troop.m_TipoBando = side;
        troop.m_Pos.pos = at;
        troop.m_Center = at;
        troop.m_Ang = heading;
        for (uint32_t i = 0; i < count; ++i)
        {
            // A troop must stay under 100 soldiers, or its ids run into the next troop's. Dividing
            // an id by 100 gives the troop back, which the test of leaving troops relies on.
            const uint32_t soldier = id * 100 + i;
            m_Troops.AddUnidad(soldier, id, {{at.x + 50.0f * static_cast<float>(i), at.y}, nullptr}, heading);
            troop.m_Unidades.push_back(soldier);
        }
        return troop;
    }
    // Looks through both sides and answers -1 for a soldier who is in neither, so a test can tell
    // one taken out of the melee from one still in it with no fight, who answers 0.
    static int32_t Fights(const SMeleeCombat& melee, uint32_t soldier)
    {
        for (const auto* side : {&melee.m_UnidadesAtacantes, &melee.m_UnidadesDefensores})
            for (const auto& unit : *side)
                if (unit->m_UnidadID == soldier)
                    return unit->m_NumLuchas;
        return -1;
    }
    // Keeps the order of the waiting list, so comparing the result with a vector checks who is
    // first in the queue as well as who is in it.
    std::vector<uint32_t> Waiting(const SMeleeCombat& melee) const
    {
        std::vector<uint32_t> ids;
        for (const SMeleeUnidad* unit : melee.m_UnidadesEsperando)
            ids.push_back(unit->m_UnidadID);
        return ids;
    }
    // Matches a whole line anywhere in the journal. A line stays found until the journal is
    // cleared, so a test that expects it from a later step must clear first.
    bool Logged(const std::string& line) const
    {
        return std::find(m_Melee.m_Journal.begin(), m_Melee.m_Journal.end(), line) != m_Melee.m_Journal.end();
    }
    TVector2 Destination(uint32_t soldier) const { return m_Melee.m_Orders.at(soldier).m_Destino; }

    // These three must stay in this order: m_Melee is built on m_Troops, and m_Gestor takes the
    // addresses of both. Destruction runs backwards, so the manager goes before the worlds it
    // points to.
    CFakeTroops m_Troops;
    CFakeMeleeWorld m_Melee{m_Troops};
    svcGestorCombate m_Gestor{&m_Troops, &m_Melee};
};

// One row of side sizes with the outcome expected. The field opponentsOfFew is the number of
// fights each soldier of the smaller side ends up in; fights counts the pairs over the whole
// melee.
struct SPairingCase
{
    const char* name;
    uint32_t attackers;
    uint32_t defenders;
    size_t fights;
    size_t waiting;
    int32_t opponentsOfFew;
};

class MeleePairingTest : public MeleeTest, public ::testing::WithParamInterface<SPairingCase>
{
};

TEST_P(MeleePairingTest, TheFewTakeUpToFiveOpponentsAndTheRestWait)
{
    const SPairingCase& c = GetParam();
    Troop(1, 1, 0, c.attackers, {0.0f, 0.0f});
    Troop(2, 0, 0, c.defenders, {0.0f, 1000.0f});
    const SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->m_MeleeLuchas.size(), c.fights);
    // The comparison is strict, so even sides count the defenders as the many. With 4 against 4,
    // manyTroop is 2 and the first fight must be led by soldier 200.
    const bool manyAttack = c.attackers > c.defenders;
    const uint32_t many = manyAttack ? c.attackers : c.defenders;
    const uint32_t few = manyAttack ? c.defenders : c.attackers;
    const uint32_t manyTroop = manyAttack ? 1 : 2;
    const uint32_t fewTroop = manyAttack ? 2 : 1;
    for (uint32_t i = 0; i < few; ++i)
        EXPECT_EQ(Fights(*melee, fewTroop * 100 + i), c.opponentsOfFew) << i;
    std::vector<uint32_t> expectedWaiting;
    // Those left waiting are the last of the larger troop. With 20 attackers and 5 waiting, i runs
    // from 15 to 19, so soldiers 115 to 119 are expected, in that order.
    for (uint32_t i = many - static_cast<uint32_t>(c.waiting); i < many; ++i)
    {
        expectedWaiting.push_back(manyTroop * 100 + i);
        EXPECT_TRUE(Logged("wait " + std::to_string(manyTroop * 100 + i)));
    }
    EXPECT_EQ(Waiting(*melee), expectedWaiting);
    // The many's soldier leads each fight, so the defenders lead when the sides are even.
    EXPECT_EQ(melee->m_MeleeLuchas.front()->m_UnidadA->m_UnidadID, manyTroop * 100);
}

// Five opponents is the limit for each of the few. Three soldiers take at most 15 of 20, leaving 5
// to wait, while 12 fall below the limit and are shared out 4 to each.
INSTANTIATE_TEST_SUITE_P(Sides, MeleePairingTest,
                         ::testing::Values(SPairingCase{"TwelveAgainstThree", 12, 3, 12, 0, 4},
                                           SPairingCase{"TwentyAgainstThree", 20, 3, 15, 5, 5},
                                           SPairingCase{"ThreeAgainstTwenty", 3, 20, 15, 5, 5},
                                           SPairingCase{"EvenSides", 4, 4, 4, 0, 1}),
                         CaseName<SPairingCase>);

// The spacing is measured from the middle of the fight to one soldier, so two infantrymen with
// 87.5 stand 175 apart. The radius is what the fight itself must store.
struct SSpotCase
{
    const char* name;
    uint32_t attackerClass;
    uint32_t defenderClass;
    float spacing;
    float radius;
};

class MeleeSpotTest : public MeleeTest, public ::testing::WithParamInterface<SSpotCase>
{
};

TEST_P(MeleeSpotTest, TwoSoldiersMeetingStandEitherSideOfANewSpot)
{
    const SSpotCase& c = GetParam();
    Troop(1, 1, c.attackerClass, 1, {0.0f, 0.0f});
    Troop(2, 0, c.defenderClass, 1, {0.0f, 1000.0f});
    const SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    ASSERT_NE(melee, nullptr);
    ASSERT_EQ(melee->m_MeleeLuchas.size(), 1u);
    const SMeleeLuchaUnidades& fight = *melee->m_MeleeLuchas.front();
    EXPECT_TRUE(fight.m_bPos);
    EXPECT_FLOAT_EQ(fight.m_Radius, c.radius);
    // The soldiers start at (0, 0) and (0, 1000), so the new spot must lie halfway, at (0, 500).
    EXPECT_NEAR(fight.m_Pos.x, 0.0f, 1e-3f);
    EXPECT_NEAR(fight.m_Pos.y, 500.0f, 1e-3f);
    const TVector2 a = Destination(100);
    const TVector2 b = Destination(200);
    EXPECT_NEAR(Length({a.x - fight.m_Pos.x, a.y - fight.m_Pos.y}), c.spacing, 1e-3f);
    // Only a's distance is measured. Since the mean of both destinations must be the spot, b has
    // to stand opposite a at the same distance, so these two checks cover it as well.
    EXPECT_NEAR((a.x + b.x) * 0.5f, fight.m_Pos.x, 1e-3f);
    EXPECT_NEAR((a.y + b.y) * 0.5f, fight.m_Pos.y, 1e-3f);
    EXPECT_TRUE(Logged("change 100 200"));
    EXPECT_TRUE(Logged("change 200 100"));
}

// The mixed pair has a spacing of its own: 100 is neither the infantry's 87.5 nor the cavalry's
// 75, nor a value between them. Its radius is the same 150 as for two cavalrymen.
INSTANTIATE_TEST_SUITE_P(Classes, MeleeSpotTest,
                         ::testing::Values(SSpotCase{"Infantry", 0, 0, 87.5f, 70.0f},
                                           SSpotCase{"Cavalry", 1, 1, 75.0f, 150.0f},
                                           SSpotCase{"CavalryAgainstInfantry", 1, 0, 100.0f, 150.0f}),
                         CaseName<SSpotCase>);

struct SBesideCase
{
    const char* name;
    uint32_t newcomerClass;
    uint32_t heldClass;
    float distance;
};

class MeleeBesideTest : public MeleeTest, public ::testing::WithParamInterface<SBesideCase>
{
};

TEST_P(MeleeBesideTest, ASecondOpponentStandsTurnedFromTheFirstFight)
{
    const SBesideCase& c = GetParam();
    Troop(1, 1, 0, 1, {0.0f, 0.0f});
    Troop(2, 0, c.heldClass, 1, {0.0f, 1000.0f});
    Troop(3, 1, c.newcomerClass, 1, {600.0f, 0.0f});
    SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    // Troop 2 is already fighting, so the second call must join that melee and return the same
    // pointer. Soldier 300 then finds 200 as the only enemy and becomes its second opponent.
    ASSERT_EQ(m_Gestor.StartMelee(3, 2), melee);
    ASSERT_EQ(melee->m_MeleeLuchas.size(), 2u);
    EXPECT_EQ(Fights(*melee, 200), 2);
    const TVector2 held = Destination(200);
    const TVector2 first = melee->m_MeleeLuchas.front()->m_Pos;
    const TVector2 placed = Destination(300);
    const TVector2 offset{placed.x - held.x, placed.y - held.y};
    EXPECT_NEAR(Length(offset), c.distance, 1e-2f);
    // Both directions are taken from the held soldier's own destination: one to the middle of its
    // first fight, the other to the newcomer. The sign matters, as a turn of -30 would put the
    // newcomer on the wrong side.
    EXPECT_NEAR(TurnDegrees({first.x - held.x, first.y - held.y}, offset), 30.0f, 1e-2f);
    // The newest fight is at the back. It has no spot of its own, because the newcomer is placed
    // relative to the soldier already standing at the first one.
    EXPECT_FALSE(melee->m_MeleeLuchas.back()->m_bPos);
    EXPECT_EQ(m_Melee.m_Orders.at(300).m_EnemigoID, 200u);
}

// Each distance is one and a half times the spacing of the same pair of classes in the spot cases:
// 1.5 x 87.5 = 131.25 for infantry and 1.5 x 100 = 150 for a mixed pair, whichever of the two is
// held.
INSTANTIATE_TEST_SUITE_P(Classes, MeleeBesideTest,
                         ::testing::Values(SBesideCase{"Infantry", 0, 0, 131.25f},
                                           SBesideCase{"CavalryComing", 1, 0, 150.0f},
                                           SBesideCase{"CavalryHeld", 0, 1, 150.0f}),
                         CaseName<SBesideCase>);

class MeleeGunTest : public MeleeTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MeleeGunTest, FightersRingTheGunAgainstTheAttackDirection)
{
    const bool gunsAttack = GetParam();
    const float heading = 0.3f;
    // Troop 1 is the infantry in both rows and only its side changes. The gun keeps heading 0, so
    // the 0.3 expected in the attack vector can come from the infantry alone.
    Troop(1, gunsAttack ? 0 : 1, 0, 12, {-300.0f, -1500.0f}, heading);
    Troop(2, gunsAttack ? 1 : 0, 2, 1, {40.0f, 60.0f});
    const SMeleeCombat* melee = gunsAttack ? m_Gestor.StartMelee(2, 1) : m_Gestor.StartMelee(1, 2);
    ASSERT_NE(melee, nullptr);
    ASSERT_EQ(melee->m_MeleeLuchas.size(), 12u);
    // The vector is the infantry's heading reversed, about (-0.296, -0.955), so it points from the
    // gun back towards where the infantry comes from. This holds even when the guns are the
    // attackers.
    EXPECT_NEAR(melee->m_VectorAtaque.x, -std::sin(heading), 1e-5f);
    EXPECT_NEAR(melee->m_VectorAtaque.y, -std::cos(heading), 1e-5f);
    // The first ten fighters fill a ring in steps of 18 degrees, alternating sides from the attack
    // vector out to 90. The eleventh opens a wider ring at 0 again, and the twelfth stands at 27.
    const float turns[12] = {0, 18, -18, 36, -36, 54, -54, 72, -72, 90, 0, 27};
    for (uint32_t i = 0; i < 12; ++i)
    {
        const TVector2 spot = Destination(100 + i);
        const TVector2 offset{spot.x - 40.0f, spot.y - 60.0f};
        EXPECT_NEAR(TurnDegrees(melee->m_VectorAtaque, offset), turns[i], 1e-2f) << i;
        const float middle = i < 10 ? 300.0f : 360.0f;
        // The distance may vary by up to 30 about the ring's middle, with 0.01 for rounding. The
        // first ring therefore lies within 270 to 330 and the second within 330 to 390, so they
        // meet without overlapping.
        EXPECT_NEAR(Length(offset), middle, 30.01f) << i;
        EXPECT_EQ(m_Melee.m_Orders.at(100 + i).m_EnemigoID, 200u);
    }
    const SMeleeLuchaUnidades& fight = *melee->m_MeleeLuchas.front();
    EXPECT_EQ(fight.m_UnidadB->m_UnidadID, 200u);
    EXPECT_FALSE(fight.m_bPos);
    EXPECT_EQ(fight.m_Radius, 0.0f);
    // The limit of five opponents does not hold for a gun: all twelve fight it. The odds of twelve
    // to one do not shorten the interval either, though infantry at three to one gets 10.
    EXPECT_EQ(Fights(*melee, 200), 12);
    EXPECT_EQ(m_Gestor.GetMeleeInterval(melee), 60u);
}

INSTANTIATE_TEST_SUITE_P(Sides, MeleeGunTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& row)
                         { return row.param ? "GunsAttack" : "GunsDefend"; });

TEST_F(MeleeTest, WaitingSoldiersArePairedOnlyWhileOneSideWaits)
{
    Troop(1, 1, 0, 1, {0.0f, 0.0f});
    Troop(2, 0, 0, 1, {0.0f, 1000.0f});
    SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    m_Melee.m_States[200].m_MarcadaParaMorir = true;
    Troop(3, 1, 0, 2, {500.0f, 0.0f});
    m_Gestor.StartMelee(3, 2);
    // The only defender is marked to die and takes no new opponent, so both newcomers wait. The
    // Update that follows changes nothing, because 200 is still marked.
    EXPECT_EQ(Waiting(*melee), (std::vector<uint32_t>{300, 301}));
    m_Gestor.Update();
    EXPECT_EQ(Waiting(*melee).size(), 2u);

    // A defender comes while every attacker is marked: both sides wait and nobody is paired.
    m_Melee.m_States[100].m_MarcadaParaAsesinar = true;
    m_Melee.m_States[300].m_MarcadaParaAsesinar = true;
    m_Melee.m_States[301].m_MarcadaParaAsesinar = true;
    Troop(4, 0, 0, 1, {0.0f, 1500.0f});
    m_Gestor.StartMelee(4, 1);
    EXPECT_EQ(Waiting(*melee), (std::vector<uint32_t>{300, 301, 400}));
    // Clearing every mark leaves one reason not to pair: soldiers of both sides are in the waiting
    // list. The count of 3 after the next Update shows that this alone is enough.
    for (uint32_t id : {100u, 200u, 300u, 301u})
        m_Melee.m_States[id] = {};
    m_Gestor.Update();
    EXPECT_EQ(Waiting(*melee).size(), 3u);

    // Once only the attackers wait, each finds the first defender with room.
    melee->m_UnidadesEsperando.pop_back();
    // Soldier 400 joined last, so it was the end of the waiting list and is the last defender. Its
    // own flag has to be cleared along with its entry, or the two would disagree.
    melee->m_UnidadesDefensores.back()->m_Esperando = false;
    m_Gestor.Update();
    EXPECT_TRUE(Waiting(*melee).empty());
    // Soldier 200 still fights 100 and now takes 300 and 301 as well, which makes three. Soldier
    // 400 is free too but comes later among the defenders.
    EXPECT_EQ(Fights(*melee, 200), 3);
    EXPECT_TRUE(Logged("order 300 200"));
}

struct SIntervalCase
{
    const char* name;
    uint32_t attackers;
    uint32_t defenders;
    uint32_t interval;
};

class MeleeIntervalTest : public MeleeTest, public ::testing::WithParamInterface<SIntervalCase>
{
};

TEST_P(MeleeIntervalTest, BoutsComeFasterWhenOneSideIsOverwhelmed)
{
    Troop(1, 1, 0, GetParam().attackers, {0.0f, 0.0f});
    Troop(2, 0, 0, GetParam().defenders, {0.0f, 1000.0f});
    EXPECT_EQ(m_Gestor.GetMeleeInterval(m_Gestor.StartMelee(1, 2)), GetParam().interval);
}

// The limit is three to one and counts for either side: 30 against 10 reaches it and gives 10,
// while 30 against 11 is about 2.7 to one and keeps 60.
INSTANTIATE_TEST_SUITE_P(Sides, MeleeIntervalTest,
                         ::testing::Values(SIntervalCase{"ThirtyAgainstTen", 30, 10, 10},
                                           SIntervalCase{"ThirtyAgainstEleven", 30, 11, 60},
                                           SIntervalCase{"TenAgainstThirty", 10, 30, 10},
                                           SIntervalCase{"Even", 5, 5, 60}),
                         CaseName<SIntervalCase>);

TEST_F(MeleeTest, PartnersOfTheFallenGoOnAreReportedOrFindANewOpponent)
{
    Troop(1, 1, 0, 6, {0.0f, 0.0f});
    Troop(2, 0, 0, 3, {0.0f, 1000.0f});
    SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    // Each defender holds two attackers, dealt out in turn: 200 has 100 and 103, and 202 has 102
    // and 105. The deaths below are picked by this layout.
    ASSERT_EQ(melee->m_MeleeLuchas.size(), 6u);

    m_Gestor.ReportDeadSoldier(melee, 100);
    m_Gestor.ReportDeadSoldier(melee, 999); // unknown: nothing
    m_Gestor.ReportDeadSoldier(nullptr, 101);
    // Reports are only collected until Update works them off. Soldier 200 loses 100 but still has
    // 103, so it goes on with that one and its count drops from 2 to 1.
    m_Gestor.Update();
    EXPECT_TRUE(Logged("continue 200 103"));
    EXPECT_EQ(Fights(*melee, 100), -1);
    EXPECT_EQ(Fights(*melee, 200), 1);

    m_Melee.m_States[202].m_MarcadaParaMorir = true;
    m_Gestor.ReportDeadSoldier(melee, 102);
    m_Gestor.ReportDeadSoldier(melee, 103);
    m_Gestor.Update();
    EXPECT_TRUE(Logged("kill 2 202"));
    // 200 lost its last opponent and takes the first attacker with room.
    EXPECT_TRUE(Logged("order 200 101"));
    EXPECT_EQ(Fights(*melee, 200), 1);
    EXPECT_EQ(Fights(*melee, 101), 2);
    EXPECT_TRUE(melee->m_UnidadesMuertas.empty());
    // Six attackers less 100, 102 and 103 leave three. The unknown id 999 and the report without a
    // melee took nobody away.
    EXPECT_EQ(melee->m_UnidadesAtacantes.size(), 3u);
}

TEST_F(MeleeTest, AFallenBearerPassesTheFlagWithinItsTroopOrTheFlagGoes)
{
    Troop(1, 1, 0, 3, {0.0f, 0.0f});
    Troop(2, 0, 0, 3, {0.0f, 1000.0f});
    SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    const game::svcDatosUnidad* bearer = melee->FindFlagBearer(1);
    ASSERT_NE(bearer, nullptr);
    EXPECT_EQ(bearer->m_uIDTropa, 1u);
    ASSERT_NE(melee->FindFlagBearer(2), nullptr);
    EXPECT_EQ(melee->FindFlagBearer(2)->m_uIDTropa, 2u);

    // Which soldier carries the flag is not fixed here, so the id is read from the melee and kept
    // by value before the bearer is taken out.
    const uint32_t fallen = bearer->m_uIDUnidad;
    m_Gestor.ReportDeadSoldier(melee, fallen);
    m_Gestor.Update();
    const game::svcDatosUnidad* next = melee->FindFlagBearer(1);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->m_uIDUnidad, fallen);
    EXPECT_EQ(next->m_uIDTropa, 1u);

    // Taken out at once, outside the step: the flag passes without waiting for it.
    const uint32_t defenderBearer = melee->FindFlagBearer(2)->m_uIDUnidad;
    m_Gestor.RemoveSoldierNow(melee, defenderBearer);
    EXPECT_EQ(Fights(*melee, defenderBearer), -1);
    ASSERT_NE(melee->FindFlagBearer(2), nullptr);
    EXPECT_NE(melee->FindFlagBearer(2)->m_uIDUnidad, defenderBearer);
    m_Gestor.RemoveSoldierNow(nullptr, 201);

    // A troop joining gets a flag-bearer of its own.
    Troop(3, 1, 0, 2, {800.0f, 0.0f});
    m_Gestor.StartMelee(3, 2);
    ASSERT_NE(melee->FindFlagBearer(3), nullptr);
    EXPECT_EQ(melee->FindFlagBearer(3)->m_uIDTropa, 3u);

    // One of these three has already fallen, so the loop also repeats a report for a soldier no
    // longer in the melee. With nobody left in troop 1 its flag goes, leaving those of troops 2
    // and 3.
    for (uint32_t id : {100u, 101u, 102u})
        m_Gestor.ReportDeadSoldier(melee, id);
    m_Gestor.Update();
    EXPECT_EQ(melee->FindFlagBearer(1), nullptr);
    EXPECT_EQ(melee->m_PosBanderas.size(), 2u);
}

TEST_F(MeleeTest, TheLastTroopOfASideLeavingLeavesItsEnemiesWithoutTarget)
{
    Troop(1, 1, 0, 2, {0.0f, 0.0f});
    Troop(2, 0, 0, 2, {0.0f, 1000.0f});
    Troop(3, 1, 0, 1, {600.0f, 0.0f});
    Troop(4, 0, 2, 1, {900.0f, 1000.0f});
    SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    ASSERT_EQ(m_Gestor.StartMelee(3, 2), melee);
    ASSERT_EQ(m_Gestor.StartMelee(4, 1), melee);
    // Troops 1 and 3 attack, 2 and 4 defend. Troop 4 is the one firing from a distance instead of
    // fighting hand to hand, and it gets a stop when troop 1 leaves, while troop 2 is told who
    // left.
    m_Troops.m_Acciones = {{1, game::kAccionMelee},
                           {2, game::kAccionMelee},
                           {3, game::kAccionMelee},
                           {4, game::kAccionAtaqueDistancia}};
    m_Troops.m_Melee[1].m_Combat = melee;

    m_Gestor.RequestExtraction(melee, 1);
    m_Gestor.Update();
    EXPECT_TRUE(Logged("clear troop 1"));
    EXPECT_TRUE(Logged("clear 100"));
    // The line names troop 2, then troop 1 that left it, then troop 3 as the enemy still there.
    // After troop 3 goes as well, the same line ends without a third number.
    EXPECT_TRUE(Logged("left 2 1 3"));
    EXPECT_TRUE(Logged("stop 4"));
    EXPECT_EQ(Fights(*melee, 100), -1);
    EXPECT_EQ(melee->FindFlagBearer(1), nullptr);
    for (const auto& fight : melee->m_MeleeLuchas)
        EXPECT_EQ(fight->m_UnidadA->m_UnidadID / 100 == 1 || fight->m_UnidadB->m_UnidadID / 100 == 1, false);

    m_Melee.m_Journal.clear();
    m_Gestor.RequestExtraction(melee, 3);
    m_Gestor.Update();
    EXPECT_TRUE(Logged("left 2 3"));
    // A melee with one side empty stays in the list, without fights, and nothing is stopped yet.
    // It goes only when the last troops of the other side have left, so the pointer is not used
    // after that.
    ASSERT_EQ(m_Gestor.m_MeleeCombats.size(), 1u);
    EXPECT_TRUE(melee->m_TropaIDAtacantes.empty());
    EXPECT_TRUE(melee->m_MeleeLuchas.empty());
    EXPECT_TRUE(m_Melee.m_Stopped.empty());

    m_Gestor.RequestExtraction(melee, 2);
    m_Gestor.RequestExtraction(melee, 4);
    m_Gestor.Update();
    EXPECT_TRUE(m_Gestor.m_MeleeCombats.empty());
    EXPECT_EQ(m_Melee.m_Stopped, (std::vector<uint32_t>{1}));
}

TEST_F(MeleeTest, StartingJoinsTheMeleeOfEitherTroopAndPlaysItsSound)
{
    Troop(1, 1, 0, 2, {0.0f, 0.0f});
    Troop(2, 0, 0, 2, {400.0f, 1000.0f});
    Troop(3, 0, 0, 1, {0.0f, 2000.0f});
    Troop(4, 1, 0, 1, {5000.0f, 0.0f});
    Troop(5, 0, 0, 1, {5000.0f, 1000.0f});
    // The arguments come in reverse: troop 2 is named first but is on side 0. The lists below show
    // that the troops' sides decide who attacks, not the order of the call.
    SMeleeCombat* first = m_Gestor.StartMelee(2, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_id, 0u);
    EXPECT_EQ(first->m_TropaIDAtacantes, (std::vector<uint32_t>{1}));
    EXPECT_EQ(first->m_TropaIDDefensores, (std::vector<uint32_t>{2}));
    EXPECT_NEAR(first->m_Pos.pos.x, 200.0f, 1e-3f);
    EXPECT_NEAR(first->m_Pos.pos.y, 500.0f, 1e-3f);
    ASSERT_EQ(m_Melee.m_Sounds.size(), 1u);
    EXPECT_EQ(m_Melee.m_Sounds[0].name, "S_MELEE");
    EXPECT_NEAR(m_Melee.m_Sounds[0].position.x, 200.0f, 1e-3f);
    // The melee's plane position (200, 500), halfway between the troops, becomes x and z of the
    // sound. Its height is 0.
    EXPECT_EQ(m_Melee.m_Sounds[0].position.y, 0.0f);
    EXPECT_NEAR(m_Melee.m_Sounds[0].position.z, 500.0f, 1e-3f);

    EXPECT_EQ(m_Gestor.StartMelee(1, 3), first);
    EXPECT_EQ(first->m_TropaIDDefensores, (std::vector<uint32_t>{2, 3}));
    // Both troops are already in this melee, so the call returns it and adds neither a second
    // time. An unknown troop such as 77 is passed over when the other one is fighting; two unknown
    // troops give null.
    EXPECT_EQ(m_Gestor.StartMelee(3, 2), first);
    EXPECT_EQ(first->m_TropaIDDefensores.size(), 2u);
    EXPECT_EQ(m_Gestor.StartMelee(1, 77), first);
    EXPECT_EQ(m_Gestor.FindMeleeOfTroop(3), first);

    SMeleeCombat* second = m_Gestor.StartMelee(4, 5);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_id, 1u);
    EXPECT_EQ(m_Gestor.StartMelee(76, 77), nullptr);
    EXPECT_EQ(m_Gestor.m_MeleeCombats.size(), 2u);
}

struct SEffectsCase
{
    const char* name;
    uint32_t perSide;
    uint32_t gunClass; ///< the defenders' class
    int stepsToFirst;  ///< 0: never
};

class MeleeEffectsTest : public MeleeTest, public ::testing::WithParamInterface<SEffectsCase>
{
};

TEST_P(MeleeEffectsTest, TwoEffectsRiseAtFightersEveryFewSteps)
{
    const SEffectsCase& c = GetParam();
    // A slope along x gives each soldier's place its own height, so the check below notices an
    // effect set at a fixed height or at the height of another place.
    m_Troops.m_Ground = [](const TVector2& p) { return p.x * 0.01f + 5.0f; };
    Troop(1, 1, 0, c.perSide, {0.0f, 0.0f});
    Troop(2, 0, c.gunClass, c.perSide, {0.0f, 1000.0f});
    m_Gestor.StartMelee(1, 2);
    // A row that expects no effect runs 24 steps, twice the longest wait of the other rows. For
    // the rest, one step fewer than the wait must show nothing and the next must show two: the
    // crowded row is empty after 2 and filled at 3.
    const int steps = c.stepsToFirst > 0 ? c.stepsToFirst : 24;
    for (int i = 1; i < steps; ++i)
        m_Gestor.Update();
    EXPECT_TRUE(m_Melee.m_Effects.empty());
    m_Gestor.Update();
    ASSERT_EQ(m_Melee.m_Effects.size(), c.stepsToFirst > 0 ? 2u : 0u);
    for (const auto& effect : m_Melee.m_Effects)
    {
        EXPECT_FLOAT_EQ(effect.position.y, effect.position.x * 0.01f + 5.0f);
        // The troops were set up at z 0 and z 1000, while the fighting spots lie between them. The
        // effects must therefore rise where the soldiers stand, not where they have been ordered
        // to go.
        EXPECT_TRUE(effect.position.z == 0.0f || effect.position.z == 1000.0f);
        EXPECT_GE(effect.degrees, 0.0f);
        EXPECT_LE(effect.degrees, 360.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MeleeEffectsTest,
                         ::testing::Values(SEffectsCase{"Crowded", 9, 0, 3}, SEffectsCase{"Few", 3, 0, 12},
                                           SEffectsCase{"WithGuns", 9, 2, 0}),
                         CaseName<SEffectsCase>);

TEST_F(MeleeTest, CollisionsSplitIntoOwnTroopAndOthers)
{
    Troop(1, 1, 0, 2, {0.0f, 0.0f});
    Troop(2, 0, 0, 2, {0.0f, 100.0f});
    SMeleeCombat* melee = m_Gestor.StartMelee(1, 2);
    game::svcDatosUnidad* a0 = m_Troops.FindUnidad(100);
    game::svcDatosUnidad* a1 = m_Troops.FindUnidad(101);
    game::svcDatosUnidad* d0 = m_Troops.FindUnidad(200);
    // Soldier 100 is first in one pair and second in another, so both places must be searched. The
    // third pair does not include it and must add nothing, which leaves d0 in the result once.
    melee->m_Collisions = {{{a0, a1}}, {{d0, a0}}, {{d0, a1}}};
    std::vector<game::svcDatosUnidad*> same;
    std::vector<game::svcDatosUnidad*> others;
    m_Gestor.SplitCollisions(melee, 100, same, others);
    EXPECT_EQ(same, (std::vector<game::svcDatosUnidad*>{a1}));
    EXPECT_EQ(others, (std::vector<game::svcDatosUnidad*>{d0}));
}
} // namespace
