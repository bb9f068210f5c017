// The cavalry agent (charge scores, which targets it accepts, attacking and escorting) and the artillery
// agent (reach, friendly fire, scores, firing, relocating and the search for a firing position).
#include "AgentFixture.h"

#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/formations/Formacion.h"
#include "core/runtime/Random.h"

#include <cmath>

namespace agent_cavalry_artillery_test
{
using namespace game;
using V = SAgentTermValues;

// Checks the decisions of cavalry and artillery agents with scores that can be worked out by hand.
// The static answers in V stand in for the judgements, the coefficients in the player's tuning
// weight them, and the tests compare the score, the chosen target, the agent's state and the
// messages sent. Battalions must exist before Start makes their resources, and coefficients are
// set before the agent is joined or initialised again. Enemies in range are written straight into
// the resources, so no sensing pass is involved. Battalion states are swapped in directly and put
// back at tear-down.
class AgentCavalryTest : public AgentFixture
{
protected:
    // Call it after Start, since Join looks up the resource made there. The actions and a
    // formation that isn't a square are in place before the agent is created.
    CAI_Cavalry& Horse(uint32_t id, uint32_t actions)
    {
        Datos(id).m_uFlagsAccionesDisponibles = actions;
        Datos(id).m_FormacionAct.m_Tipo = 8;
        return Join<CAI_Cavalry>(id);
    }
    svcDatosAIBatalla::SCavalrySelection& Coefs() { return Tuning().COMBAT_ENEMY_SELECTION_CAVALRY; }
};

// All five answers are 0.1 and the weights run from 1 to 5, so the sum is 0.1 * 15 = 1.5 and a
// missing term would show by its size. A change punishment of 1 leaves the score as it is.
TEST_F(AgentCavalryTest, ChargeScoresPunishBuildingsAndStrongSquares)
{
    const uint32_t own = Own(1, 1000, 1000);
    const uint32_t target = Enemy(0, 3000, 1000);
    Start();
    Coefs().DAMAGE_COEF = 1.0f;
    Coefs().DISTANCE_COEF = 2.0f;
    Coefs().REMAINING_ENEMY_LIFE_COEF = 3.0f;
    Coefs().TROOP_ALREADY_BEING_ATTACKED_COEF = 4.0f;
    Coefs().CONGLOMERATION_COEF = 5.0f;
    Coefs().ENEMY_CHANGE_PUNISHMENT_COEF = 1.0f;
    CAI_Cavalry& agent = Horse(own, 0x80);
    V::damage = V::distance = V::life = V::attacked = V::crowding = 0.1f;
    EXPECT_NEAR(agent.ChargeScore(Res(target)), 1.5f, 1e-5f);

    Datos(target).m_FormacionAct.m_Tipo = kFormacionCuadro;
    Datos(target).m_UnidadesVivas = 12;
    EXPECT_NEAR(agent.ChargeScore(Res(target)), 1.5f, 1e-5f) << "a square of 12 is no wall";
    // One living soldier more than 12 makes the square count: 1.5 - 500 = -498.5.
    Datos(target).m_UnidadesVivas = 13;
    EXPECT_NEAR(agent.ChargeScore(Res(target)), 1.5f - 500.0f, 1e-3f);

    Datos(target).m_idEdificio = 4; // a building the map does not know: no category 2 or 3
    // The result is exactly -3000, so the building replaces the score. Neither the 1.5 nor the 500
    // for the square, which is still set, enters into it.
    EXPECT_FLOAT_EQ(agent.ChargeScore(Res(target)), -3000.0f);
}

// The base case fails on every ground: score 0.5 under a threshold of 1, distance 2000 beyond a
// charge range of 1000, and melee power 2.5 against 1. Each round then changes a single condition,
// which must be enough to accept the target.
TEST_F(AgentCavalryTest, AWeakScoreFarOffIsAcceptedOnlyForAReason)
{
    const uint32_t own = Own(1, 1000, 1000);
    const uint32_t target = Enemy(0, 3000, 1000);
    Start();
    Coefs().DAMAGE_COEF = 1.0f;
    Coefs().ENEMY_CHANGE_PUNISHMENT_COEF = 1.0f;
    Coefs().MIN_THRESHOLD = 1.0f;
    CAI_Cavalry& agent = Horse(own, 0x80);
    Datos(own).m_fRngCar = 1000.0f;
    Res(own).m_fightPower.m_melee = 1.0f;
    Res(target).m_fightPower.m_melee = 2.5f;
    Res(own).m_enemiesInRange = {&Res(target)};
    V::damage = 0.5f;
    EXPECT_EQ(agent.ChooseTarget().m_pTarget, nullptr) << "below the threshold, far, strong, not engaged";

    const char* const reasons[] = {
        "not only above the threshold", "within charge range", "weaker in melee",
        "attacking the group",          "the group engaged",   "above the threshold"};
    for (int i = 0; i < 6; ++i)
    {
        switch (i)
        {
        case 0:
            agent.m_bTryOnlyTroopsAboveThreshold = false;
            break;
        case 1:
            // The target stands 2000 away, so 2001 just brings it within charge range.
            Datos(own).m_fRngCar = 2001.0f;
            break;
        case 2:
            // With an own melee power of 1, the limit lies between 2.4, which is accepted, and
            // 2.5, which the base case refuses.
            Res(target).m_fightPower.m_melee = 2.4f;
            break;
        case 3:
            m_Combat.m_AttackingEnemies = {&Res(target)};
            break;
        case 4:
            m_Combat.m_objLookForTroopsOutOfRange = true;
            break;
        default:
            V::damage = 1.5f;
            break;
        }
        EXPECT_EQ(agent.ChooseTarget().m_pTarget, &Res(target)) << reasons[i];
        // Everything is put back after each round, whichever case ran. Without this, a later round
        // could pass because of an earlier reason.
        agent.m_bTryOnlyTroopsAboveThreshold = true;
        Datos(own).m_fRngCar = 1000.0f;
        Res(target).m_fightPower.m_melee = 2.5f;
        m_Combat.m_AttackingEnemies.clear();
        m_Combat.m_objLookForTroopsOutOfRange = false;
        V::damage = 0.5f;
    }
}

// Orders depend on what the battalion is doing now: while it already fires at its target no
// message goes out, and once it has stopped the same decision sends the attack again.
TEST_F(AgentCavalryTest, AFiringBattalionKeepsItsTargetWithoutANewOrder)
{
    const uint32_t own = Own(1, 1000, 1000);
    const uint32_t target = Enemy(0, 3000, 1000);
    Start();
    Coefs().DAMAGE_COEF = 1.0f;
    CAI_Cavalry& agent = Horse(own, 0xC0);
    // Both powers are cleared so that only ranged strength counts. At 1 against 0 the battalion
    // outshoots its target and prefers fire.
    Res(own).m_fightPower = {};
    Res(own).m_fightPower.m_distance = 1.0f;
    Res(target).m_fightPower = {};
    Res(own).m_enemiesInRange = {&Res(target)};
    V::damage = 0.5f;
    agent.m_state = CAI_Cavalry::CST_ATTACKING;
    agent.m_pEnemy = &Res(target);
    agent.m_attackType = CAI_Troop::kFireAttack;
    FiringNow(own);
    EXPECT_TRUE(agent.Attacking());
    EXPECT_TRUE(To(own).empty());
    EXPECT_EQ(agent.m_attackType, CAI_Troop::kFireAttack);

    // A fake state with action 0 replaces the firing one, so the battalion no longer carries out
    // the attack and needs the order anew.
    SetAction(own, 0);
    EXPECT_TRUE(agent.Attacking());
    const std::vector<sMsg> sent = To(own);
    ASSERT_EQ(NumbersTo(own), (std::vector<uint32_t>{19, 24}));
    EXPECT_EQ(sent[0].m_P2, 0u) << "fire";
    int32_t type = 0;
    agent.ShooterScore(Res(target), type);
    EXPECT_EQ(type, CAI_Troop::kFireAttack);
    Res(target).m_fightPower.m_distance = 2.0f; // it outshoots the own battalion: charge it
    agent.ShooterScore(Res(target), type);
    EXPECT_EQ(type, CAI_Troop::kCloseAttack);
    // Back to the weaker target, so that the next step tests only the loss of life.
    Res(target).m_fightPower.m_distance = 0.0f;

    // A lifeless target is dropped.
    m_pRec->Clear();
    Datos(target).m_VidaActual = 0;
    EXPECT_TRUE(agent.Attacking());
    EXPECT_EQ(agent.m_pEnemy, nullptr);
    EXPECT_EQ(agent.m_state, CAI_Cavalry::CST_IDLE_FIGHTING);
    EXPECT_TRUE(To(own).empty());
}

// Cavalry and infantry get the same far target and defend the same guns, so the difference in
// outcome comes from their own Defending. The infantry also sends message 9 when it drops the
// target.
TEST_F(AgentCavalryTest, EscortingCavalryReturnsEarlyWhileItsTroopsAreAttacked)
{
    const uint32_t own = Own(1, 1000, 1000);
    const uint32_t rifles = Own(0, 1000, 2000);
    const uint32_t guns = Own(2, 5000, 5000);
    const uint32_t raider = Enemy(1, 5000, 12000); // 7000 from the guns: no threat yet
    const uint32_t distant = Enemy(0, 15000, 1000);
    Start();
    CAI_Cavalry& horse = Horse(own, 0xC0);
    Datos(rifles).m_uFlagsAccionesDisponibles = 0xC0;
    auto& infantry = Join<CAI_Infantry>(rifles);
    // The attacker is entered by hand, so the guns count as attacked although the raider is still
    // 7000 away.
    Res(guns).m_attackers = {&Res(raider)};
    for (CAI_Troop* agent : {static_cast<CAI_Troop*>(&horse), static_cast<CAI_Troop*>(&infantry)})
    {
        agent->m_pEnemy = &Res(distant);
        agent->m_attackType = CAI_Troop::kFireAttack;
    }
    horse.m_defendedTroops = {&Res(guns)};
    infantry.m_defendedTroops = {&Res(guns)};
    EXPECT_TRUE(horse.Defending());
    EXPECT_EQ(horse.m_pEnemy, &Res(distant)) << "the far fire target stays";
    EXPECT_TRUE(To(own).empty());
    EXPECT_TRUE(infantry.Defending());
    EXPECT_EQ(infantry.m_pEnemy, nullptr) << "infantry drops it";
    EXPECT_EQ(NumbersTo(rifles), std::vector<uint32_t>{9});

    // A raider within 4500 of the guns: the cavalry charges it.
    Datos(raider).m_Pos.pos = {5000.0f, 9000.0f};
    // The raider is now 4000 from the guns, and its resource has to move along with the
    // battalion's data.
    Res(raider).m_pos = {5000.0f, 9000.0f};
    EXPECT_TRUE(horse.Defending());
    EXPECT_EQ(horse.m_pEnemy, &Res(raider));
    EXPECT_EQ(horse.m_state, CAI_Cavalry::CST_ATTACKING);
    EXPECT_EQ(NumbersTo(own), (std::vector<uint32_t>{19, 24}));
}

// Holds the battery's identifier for Join and Reinit, so m_own must be set before either is
// called.
class AgentArtilleryTest : public AgentFixture
{
protected:
    // Hides the fixture's template and calls Start itself, so every battalion of the test has to
    // be made before this. One made later would have no resource.
    CAI_Artillery& Join()
    {
        Start();
        return AgentFixture::Join<CAI_Artillery>(m_own);
    }
    svcDatosAIBatalla::SArtillerySelection& Coefs() { return Tuning().COMBAT_ENEMY_SELECTION_ARTILLERY; }
    // Release detaches the agent from its resource and Init binds it again. The tests do this
    // after changing coefficients so that the agent starts from the new values.
    void Reinit(CAI_Artillery& agent)
    {
        agent.Release();
        agent.Init(&Res(m_own), &m_Combat);
    }

    uint32_t m_own = 0;
};

TEST_F(AgentArtilleryTest, ReachStartsAt1750AndCannonsReachAQuarterFurther)
{
    m_own = Own(2, 1000, 1000);
    Datos(m_own).m_TipoTropa = 0x1000; // a mortar
    Datos(m_own).m_fRngDis3 = 3000.0f;
    const uint32_t enemy = Enemy(0, 2749, 1000);
    CAI_Artillery& agent = Join();
    struct SCase
    {
        uint32_t tipo;
        float distance;
        bool fromHere;
        bool canHit;
        bool inRange;
    };
    // Both ends of the reach are included. For a cannon the upper end is 3000 * 1.25 = 3750, and
    // V::canHit = false refuses even a distance in the middle.
    const SCase cases[] = {
        {0x1000, 1749.0f, true, true, false},  {0x1000, 1750.0f, true, true, true},
        {0x1000, 3000.0f, true, true, true},   {0x1000, 3001.0f, true, true, false},
        {0x1000, 2000.0f, true, false, false}, {0x2000, 3750.0f, true, true, true},
        {0x2000, 3751.0f, true, true, false},  {0x2000, 3750.0f, false, true, true},
        {0x2000, 3751.0f, false, true, false}, {0x8000, 1749.0f, false, true, false},
    };
    for (const SCase& c : cases)
    {
        Datos(m_own).m_TipoTropa = c.tipo;
        V::canHit = c.canHit;
        // The second point lies 4000 from the battery, so those rows show that the distance is
        // measured from the point passed in and not from where the battery stands.
        const TVector2 from = c.fromHere ? Res(m_own).m_pos : TVector2{1000.0f, 5000.0f};
        Res(enemy).m_pos = {from.x + c.distance, from.y};
        EXPECT_EQ(agent.InRange(from, Res(enemy)), c.inRange)
            << c.tipo << " " << c.distance << " " << c.fromHere;
    }
}

// The score is the number of enemies hit over 15, at most 1, or -1 when too many friends would be
// hit. Gather puts the counted soldiers on the point and the rest 5000 away, out of the impact.
TEST_F(AgentArtilleryTest, FriendlyFireAllowsAShareOfFriendsPerEnemyHit)
{
    m_own = Own(2, 1000, 1000);
    Datos(m_own).m_TipoTropa = 0x1000;
    const uint32_t target = Enemy(0, 8000, 1000);
    const uint32_t second = Enemy(0, 8000, 1000);
    const uint32_t friends = Own(0, 8000, 1000);
    CAI_Artillery& agent = Join();
    Gather(target, 8000, 1000);     // 6 soldiers
    Gather(second, 8000, 1000, 4);  // 4 more enemies
    Gather(friends, 8000, 1000, 3); // and 3 friends
    Coefs().MAX_FRIEND_UNITS_DIED = 5;
    struct SCase
    {
        float share;
        int32_t maxFriends;
        float score;
    };
    // Ten enemies and three friends are hit. A share of 0.3 allows exactly 3 friends and gives
    // 10/15, a share of 0.29 allows only 2.9, and in the last row the fixed limit of 2 refuses.
    const SCase cases[] = {{0.3f, 5, 10.0f / 15.0f}, {0.29f, 5, -1.0f}, {0.3f, 2, -1.0f}};
    for (const SCase& c : cases)
    {
        Coefs().MAX_FRIENDLY_FIRE_PERCENTAGE = c.share;
        Coefs().MAX_FRIEND_UNITS_DIED = c.maxFriends;
        Reinit(agent);
        EXPECT_FLOAT_EQ(agent.FriendlyFire(Res(target), Res(m_own).m_pos), c.score) << c.share;
    }

    // A cannon: the line, the impact and the bounce count; a target on the firing point is hit there.
    Datos(m_own).m_TipoTropa = 0x2000;
    Datos(m_own).m_fRngDis3 = 20000.0f;
    // A full share can't refuse here, so the -1 below comes from the fixed limit of 5 alone.
    Coefs().MAX_FRIENDLY_FIRE_PERCENTAGE = 1.0f;
    Reinit(agent);
    EXPECT_FLOAT_EQ(agent.FriendlyFire(Res(target), Res(m_own).m_pos), -1.0f)
        << "the 3 friends count on the line and at the impact: 6, above 5";
    // All the friends leave the line of fire. The ten enemies then count twice, and 20/15 is
    // capped at 1.
    Gather(friends, 1000, 9000);
    EXPECT_FLOAT_EQ(agent.FriendlyFire(Res(target), Res(m_own).m_pos), 1.0f) << "20 enemies hit, at most 1";
    EXPECT_FLOAT_EQ(agent.FriendlyFire(Res(target), Res(target).m_pos), 1.0f) << "fired on the spot: no NaN";
}

TEST_F(AgentArtilleryTest, FiringSendsOneOrderAndTheBatteryRelocatesWhenNothingIsInReach)
{
    m_own = Own(2, 1000, 1000);
    Datos(m_own).m_TipoTropa = 0x1000;
    const uint32_t target = Enemy(0, 3500, 1000);
    CAI_Artillery& agent = Join();
    Gather(target, 3500, 1000);
    Coefs().MAX_FRIEND_UNITS_DIED = 5;
    Coefs().MAX_FRIENDLY_FIRE_PERCENTAGE = 1.0f;
    Coefs().DAMAGE_COEF = 1.0f;
    Coefs().ENEMY_CHANGE_PUNISHMENT_COEF = 1.0f;
    Reinit(agent);
    // The damage answer is zero after the reset, so only the hit share remains: 6 soldiers over
    // 15, or 0.4.
    EXPECT_NEAR(agent.ArtScore(Res(target)), 6.0f / 15.0f, 1e-5f);
    V::canHit = false;
    EXPECT_FLOAT_EQ(agent.ArtScore(Res(target)), -1000.0f);
    V::canHit = true;

    agent.m_state = CAI_Artillery::AST_FIRING;
    // At 2500 the target lies between the least reach of 1750 and the third range of 3000, so the
    // battery can fire from where it stands.
    Res(m_own).m_enemiesInRange = {&Res(target)};
    FiringNow(m_own); // the order is taken at once: no second one
    EXPECT_TRUE(agent.Firing());
    const std::vector<sMsg> sent = To(m_own);
    ASSERT_EQ(NumbersTo(m_own), std::vector<uint32_t>{19}) << "no order to run";
    EXPECT_EQ(sent[0].m_P1, target);
    EXPECT_EQ(sent[0].m_P2, 0u);
    EXPECT_EQ(agent.m_attackType, CAI_Troop::kFireAttack);

    // Out of reach while the group is engaged: halt and look for a firing position.
    m_pRec->Clear();
    // Moving the resource alone is enough, because the reach is measured to the resource's
    // position. At 8000 the target is far outside it.
    Res(target).m_pos = {9000.0f, 1000.0f};
    m_Combat.m_objLookForTroopsOutOfRange = true;
    EXPECT_TRUE(agent.Firing());
    EXPECT_EQ(agent.m_state, CAI_Artillery::AST_MOVING);
    EXPECT_EQ(agent.m_pEnemy, nullptr);
    EXPECT_EQ(NumbersTo(m_own), std::vector<uint32_t>{9});

    // In melee contact it stops.
    agent.m_state = CAI_Artillery::AST_FIRING;
    // The agent is set back to firing first, so the change to idle fighting can only come from the
    // melee state put in place here.
    MeleeContact(m_own);
    EXPECT_TRUE(agent.Firing());
    EXPECT_EQ(agent.m_state, CAI_Artillery::AST_IDLE_FIGHTING);
}

// Follows relocation from the choice of a point to the arrival. The target is only 1000 away,
// under the least reach, so the battery has to back off.
TEST_F(AgentArtilleryTest, MovingStopsNear50AndWaitsOutTheReactionDelay)
{
    m_own = Own(2, 1000, 1000);
    Datos(m_own).m_TipoTropa = 0x1000;
    const uint32_t target = Enemy(0, 1000, 2000);
    CAI_Artillery& agent = Join();
    Gather(target, 1000, 2000);
    Coefs().MAX_FRIEND_UNITS_DIED = 5;
    Coefs().MAX_FRIENDLY_FIRE_PERCENTAGE = 1.0f;
    Reinit(agent);

    // Too close: the base point is 2500 from the target, away from it, and good enough.
    TVector2 point;
    EXPECT_TRUE(agent.FindFiringPosition(Res(target), {&Res(target)}, 5, point));
    EXPECT_NEAR(point.x, 1000.0f, 0.01f);
    // The target's z of 2000 less 2500 gives -500, on the battery's side of the target.
    EXPECT_NEAR(point.y, -500.0f, 0.01f);
    // Too far: the point at the third range from it; with nothing hittable the search gives up there.
    Res(target).m_pos = {1000.0f, 11000.0f};
    V::canHit = false;
    EXPECT_FALSE(agent.FindFiringPosition(Res(target), {&Res(target)}, 5, point));
    // The point is written even when the search fails. It lies 3000 short of the target: 11000 -
    // 3000 = 8000.
    EXPECT_NEAR(point.y, 8000.0f, 0.01f);
    V::canHit = true;
    Res(target).m_pos = {1000.0f, 2000.0f};

    // A base point that hits nobody: the random search, within 2000 of it and within reach.
    Gather(target, 1000, 2000, 0);
    // A fixed seed makes the random search repeatable, and the old one is saved so that other
    // tests aren't affected.
    const uint32_t seed = RandomGetSeed();
    RandomSetSeed(12345);
    const bool found = agent.FindFiringPosition(Res(target), {&Res(target)}, 5, point);
    // Restored before the assertion, because a failed ASSERT leaves the test at once and would
    // keep the fixed seed in force.
    RandomSetSeed(seed);
    ASSERT_TRUE(found);
    // The base point is (1000, -500), so adding 500 gives the offset in z. A distance above zero
    // shows that the base point itself was turned down.
    EXPECT_GT(std::hypot(point.x - 1000.0f, point.y + 500.0f), 0.0f);
    EXPECT_LE(std::hypot(point.x - 1000.0f, point.y + 500.0f), 2000.0f);
    EXPECT_TRUE(agent.InRange(point, Res(target)));
    // The soldiers return to the target's position, so that the base point hits someone again and
    // the next search succeeds.
    Gather(target, 1000, 2000);

    // Found, but the reaction delay still runs: no move, back to deciding.
    m_Combat.m_detectedEnemy = {&Res(target)};
    agent.m_state = CAI_Artillery::AST_MOVING;
    // The step counter stands at 1000, so a delay ending at 2000 is still running.
    agent.m_uEndDummyTimeTick = 2000;
    EXPECT_TRUE(agent.Moving());
    EXPECT_EQ(agent.m_state, CAI_Artillery::AST_IDLE_FIGHTING);
    EXPECT_TRUE(To(m_own).empty());

    // Relocating and 49 from the point: arrived.
    agent.m_uEndDummyTimeTick = 0;
    agent.m_state = CAI_Artillery::AST_MOVING;
    agent.m_bValidPos = true;
    // The battery stands at x = 1000, so 49 remain, just under the arrival distance of 50.
    // Arriving clears the stored point and hands the agent back to deciding.
    agent.m_posToGo = {1049.0f, 1000.0f};
    SetAction(m_own, 2);
    EXPECT_TRUE(agent.Moving());
    EXPECT_FALSE(agent.m_bValidPos);
    EXPECT_EQ(agent.m_state, CAI_Artillery::AST_IDLE_FIGHTING);
}
} // namespace agent_cavalry_artillery_test
