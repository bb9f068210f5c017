// The infantry agent: its choice of state, rifle and militia targets and their scores (with the guards for
// zero coefficients and unreachable targets), repositioning, escorting, holding a building, the square
// reaction and the debug drawing.
#include "AgentFixture.h"

#include "battle/ai/agents/AgentShared.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/formations/Formacion.h"
#include "core/runtime/GameTimer.h"
#include "render/debug/DebugDraw.h"

#include <cmath>

namespace agent_infantry_test
{
using namespace game;
using V = SAgentTermValues;

// Drives one infantry agent inside the fixture's combat group and checks its decisions against
// hand-set tuning, stubbed score terms and the messages recorded for its battalion. A test places
// its troops first, then calls Join, which starts the group and attaches the agent, and after that
// looks up resources and changes coefficients. The agent works from a copy of the tuning, so a
// changed coefficient counts only after Reinit. V holds the term values that scoring reads, which
// lets the expected scores be worked out by hand.
class AgentInfantryTest : public AgentFixture
{
protected:
    /// An own rifle battalion at (1000, 1000) that may fire and close in, in the combat group.
    void Rifles()
    {
        m_own = Own(0, 1000, 1000);
        Datos(m_own).m_uFlagsAccionesDisponibles = 0xC0;
    }
    void Join()
    {
        Start();
        // The call is qualified because this member hides the fixture's template of the same name.
        m_pRifles = &AgentFixture::Join<CAI_Infantry>(m_own);
    }
    // A reference into the source tuning, not into the agent's copy: follow a write with Reinit or
    // the agent keeps the old value.
    svcDatosAIBatalla::SInfantrySelection& Coefs() { return Tuning().COMBAT_ENEMY_SELECTION_INFANTRY; }
    /// The tuning copied again.
    void Reinit()
    {
        // Target and state belong after this call, not before it: the tests that need m_pEnemy or
        // m_state set them again once the agent has been initialised anew.
        m_pRifles->Release();
        m_pRifles->Init(&Res(m_own), &m_Combat);
    }

    // The battalion's id, the key for Datos, Res, To and NumbersTo. The agent pointer below stays
    // null until Join has run.
    uint32_t m_own = 0;
    CAI_Infantry* m_pRifles = nullptr;
};

TEST_F(AgentInfantryTest, ChooseStateByBuildingEscortAndEngagement)
{
    Rifles();
    const uint32_t enemy = Enemy(0, 3000, 1000);
    const uint32_t friendTroop = Own(2, 2000, 2000);
    Join();
    CAI_Infantry& agent = *m_pRifles;
    SAI_Resource& own = Res(m_own);
    // A non-zero reaction time, so that a drawn delay moves m_uEndDummyTimeTick off zero and can
    // be told from no draw.
    m_Combat.m_uDummyTime = 1000;
    struct SCase
    {
        bool inBuilding;
        bool escorting;
        bool engaged;
        bool inFireRange;
        bool enemyInRange;
        int32_t state;
    };
    // Rows run in order of precedence: a building beats escorting, and escorting beats fighting.
    // The last four rows set inFireRange and enemyInRange to opposite values, because the group's
    // engagement decides which one counts: m_anyEnemyInFireRange when it is not engaged, the
    // in-range list when it is. Reading the wrong one flips the result.
    const SCase cases[] = {
        {true, true, true, true, true, CAI_Infantry::IST_POST_ON_BUILDING},
        {false, true, true, true, true, CAI_Infantry::IST_DEFENDING},
        {false, false, false, true, false, CAI_Infantry::IST_FIGHTING},
        {false, false, false, false, true, CAI_Infantry::IST_IDLE_FIGHTING},
        {false, false, true, true, false, CAI_Infantry::IST_IDLE_FIGHTING},
        {false, false, true, false, true, CAI_Infantry::IST_FIGHTING},
    };
    for (const SCase& c : cases)
    {
        // Id 0 is a real building; only kNingunId stands for being outside.
        Datos(m_own).m_idEdificio = c.inBuilding ? 0 : kNingunId;
        agent.m_defendedTroops.clear();
        if (c.escorting)
            agent.m_defendedTroops.push_back(&Res(friendTroop));
        m_Combat.m_objLookForTroopsOutOfRange = c.engaged;
        agent.m_anyEnemyInFireRange = c.inFireRange;
        own.m_enemiesInRange.clear();
        if (c.enemyInRange)
            own.m_enemiesInRange.push_back(&Res(enemy));
        // Cleared for each row, since a tick drawn by one call would otherwise still be there for
        // the next. Only the last row expects a draw.
        agent.m_uEndDummyTimeTick = 0;
        EXPECT_EQ(agent.ChooseState(), c.state);
        EXPECT_EQ(agent.m_uEndDummyTimeTick != 0,
                  c.engaged && c.enemyInRange && !c.escorting && !c.inBuilding)
            << "only the engaged choice to fight draws a reaction delay";
    }
}

TEST_F(AgentInfantryTest, RiflesChooseFromTheirAttackersWhenNothingIsInRange)
{
    Rifles();
    const uint32_t weak = Enemy(0, 2000, 1000);
    const uint32_t strong = Enemy(0, 2500, 1000);
    const uint32_t guns = Enemy(2, 3000, 1000);
    Join();
    Coefs().DAMAGE_COEF = 1.0f;
    Reinit();
    CAI_Infantry& agent = *m_pRifles;
    SAI_Resource& own = Res(m_own);
    // Gives each enemy its own damage term. With a coefficient of 1, strong leads weak by 0.7 -
    // 0.2 = 0.5.
    V::damageOf = {{weak, 0.2f}, {strong, 0.7f}, {guns, 0.9f}};

    // The in-range list is still empty, so ChooseTarget falls back on the attackers. The guns
    // would score highest with 0.9 but are not among them, so strong wins: only listed enemies are
    // considered.
    own.m_attackers = {&Res(weak), &Res(strong)};
    SAI_TargetChoice choice = agent.ChooseTarget();
    EXPECT_EQ(choice.m_pTarget, &Res(strong));
    EXPECT_EQ(choice.m_type, CAI_Troop::kFireAttack);
    EXPECT_EQ(own.m_enemiesInRange, own.m_attackers) << "the list chosen from stays on the resource";

    // A battery is charged, not shot at.
    own.m_enemiesInRange = {&Res(guns)};
    choice = agent.ChooseTarget();
    EXPECT_EQ(choice.m_type, CAI_Troop::kCloseAttack);
    agent.m_state = CAI_Infantry::IST_FIGHTING;
    Datos(m_own).m_FormacionAct.m_Tipo = 8;
    // Fighting makes the choice itself from the guns put in range above, then sends its orders.
    // Message 19 has to come first and carries the target's id in its first parameter.
    EXPECT_TRUE(agent.Fighting());
    const std::vector<sMsg> sent = To(m_own);
    // Fatal on purpose: sent[0] below must not be read when nothing was sent.
    ASSERT_EQ(NumbersTo(m_own), (std::vector<uint32_t>{19, 24}));
    EXPECT_EQ(sent[0].m_P1, guns);
    EXPECT_EQ(sent[0].m_P2, 1u);

    // Nothing scoring above -999: no target, back to idle fighting.
    agent.m_pEnemy = nullptr;
    // The coefficient of 1 passes -1000 on unscaled, just under the -999 floor, and the guns were
    // the only enemy put in range.
    V::damageOf = {{guns, -1000.0f}};
    EXPECT_TRUE(agent.Fighting());
    EXPECT_EQ(agent.m_pEnemy, nullptr);
    EXPECT_EQ(agent.m_state, CAI_Infantry::IST_IDLE_FIGHTING);
}

TEST_F(AgentInfantryTest, FireScoreWeighsTheTermsAndRefusesTargetsWithoutRoute)
{
    Rifles();
    const uint32_t near = Enemy(0, 3000, 1000);
    const uint32_t far = Enemy(0, 9000, 1000); // 8000 away, beyond the third range of 3000
    const uint32_t guns = Enemy(2, 2000, 1000);
    Join();
    // Each term gets a different coefficient, so that a swapped pair would change the sum.
    Coefs().DAMAGE_COEF = 2.0f;
    Coefs().POTENTIAL_ENEMY_DAMAGE_COEF = 3.0f;
    Coefs().RECEIVING_ENEMY_DAMAGE_COEF = 5.0f;
    Coefs().REMAINING_ENEMY_LIFE = 7.0f;
    Coefs().ARTILLERY_DANGER_BONUS_COEF = 10.0f;
    Coefs().MOVE_PUNISHMENT_COEF = 0.001f;
    Coefs().ENEMY_CHANGE_PUNISHMENT_COEF = 0.5f;
    Reinit();
    CAI_Infantry& agent = *m_pRifles;
    V::damage = 0.1f;
    V::potential = 0.1f;
    V::receiving = 0.1f;
    V::life = 0.1f;
    // All four terms are 0.1, giving 2 x 0.1 + 3 x 0.1 + 5 x 0.1 + 7 x 0.1 = 1.7. The target is
    // 2000 away, inside the range of 3000, so nothing is taken off for moving.
    EXPECT_NEAR(agent.FireScore(Res(near)), 0.2f + 0.3f + 0.5f + 0.7f, 1e-5f);
    // Only the potential damage term gets the artillery bonus: 3 x 0.1 x 10 = 3.0 in place of 0.3,
    // for a total of 4.4.
    EXPECT_NEAR(agent.FireScore(Res(guns)), 0.2f + 3.0f + 0.5f + 0.7f, 1e-5f)
        << "artillery's danger counts more";
    // Scoring any enemy other than the current one counts as switching. The 1.7 from before is
    // above 1 and is multiplied by 0.5, giving 0.85.
    agent.m_pEnemy = &Res(guns);
    EXPECT_NEAR(agent.FireScore(Res(near)), 1.7f * 0.5f, 1e-5f) << "switching: above 1 scaled";
    // Without the life term the sum is 0.2 + 0.3 + 0.5 = 1.0. There, halving and subtracting 0.5
    // both give 0.5, so a rounding error to either side of 1 does not upset the check.
    V::life = 0.0f;
    EXPECT_NEAR(agent.FireScore(Res(near)), 1.0f - 0.5f, 1e-5f) << "switching: otherwise lowered";
    // Without a current target the scores below carry no switching penalty.
    agent.m_pEnemy = nullptr;

    EXPECT_FLOAT_EQ(agent.FireScore(Res(far)), -100.0f) << "out of range while the group is not engaged";
    m_Combat.m_objLookForTroopsOutOfRange = true;
    // Once the group is engaged, distance is charged instead of refused: 5000 beyond the range at
    // 0.001 each costs 5, so the score is 1 - 5 = -4.
    EXPECT_NEAR(agent.FireScore(Res(far)), 1.0f - (8000.0f - 3000.0f) * 0.001f, 0.01f);
    Datos(m_own).m_uFlagsTipoTerreno = 0; // no route anywhere
    // -1000 lies under the -999 floor that ChooseTarget applies, whereas the -100 for being out of
    // range lies above it. That difference is what makes a target without a route impossible to
    // choose.
    EXPECT_FLOAT_EQ(agent.FireScore(Res(far)), -1000.0f);
    Res(m_own).m_enemiesInRange = {&Res(far)};
    EXPECT_EQ(agent.ChooseTarget().m_pTarget, nullptr) << "an unreachable target is never chosen";
}

TEST_F(AgentInfantryTest, MilitiaScoresWithoutDividingByAZeroCoefficient)
{
    Rifles();
    Datos(m_own).m_TipoTropa = agent::kMilitia;
    const uint32_t line = Enemy(0, 2000, 1000);
    const uint32_t guns = Enemy(2, 2500, 1000);
    Join();
    Coefs().DAMAGE_COEF = 1.0f;
    Coefs().ENEMY_CHANGE_PUNISHMENT_COEF = 0.0f;
    Coefs().ARTILLERY_DANGER_BONUS_COEF = 0.0f;
    Reinit();
    CAI_Infantry& agent = *m_pRifles;
    // With DAMAGE_COEF at 1 the total is -2. Dividing it by a zero coefficient would give an
    // infinity, so both checks ask for the plain -2 back.
    V::damage = -2.0f;
    EXPECT_FLOAT_EQ(agent.MilitiaScore(Res(line)), -2.0f) << "a zero switching coefficient leaves it";
    EXPECT_FLOAT_EQ(agent.MilitiaScore(Res(guns)), -2.0f) << "a zero artillery coefficient too";

    V::damage = 0.5f;
    Res(m_own).m_enemiesInRange = {&Res(line), &Res(guns)};
    // On the damage term alone the guns fall to 0.5 - 1000 = -999.5, behind the line's 0.5 and
    // below the -999 floor as well.
    SetAction(guns, 6); // fights from a building: 1000 less
    const SAI_TargetChoice choice = agent.ChooseTarget();
    EXPECT_EQ(choice.m_pTarget, &Res(line));
    EXPECT_EQ(choice.m_type, CAI_Troop::kCloseAttack) << "militia never fires";
}

TEST_F(AgentInfantryTest, RepositioningWaitsMoreThanTheIntervalAndNeedsStrength)
{
    Rifles();
    Join();
    Coefs().TIME_BETWEEN_MOVEMENTS = 2;
    Coefs().MIN_UNITS_ALIVE_TO_MOVE = 6;
    Reinit();
    CAI_Infantry& agent = *m_pRifles;
    // The tuning value times the timer's rate gives ticks, the unit of m_uLastMovementTick.
    const uint32_t interval = 2 * GetGameTimer().GetRate();
    EXPECT_FALSE(agent.CanReposition()) << "not firing";
    FiringNow(m_own);
    EXPECT_TRUE(agent.CanReposition()) << "never moved";
    // The current tick is 1000, so exactly the interval has passed here. The comparison is strict:
    // one more tick, as set below, is needed.
    agent.m_uLastMovementTick = 1000 - interval;
    EXPECT_FALSE(agent.CanReposition()) << "exactly the interval is refused";
    agent.m_uLastMovementTick = 1000 - interval - 1;
    EXPECT_TRUE(agent.CanReposition());
    // 100 life make one soldier and remainders are dropped: 599 counts as 5, below the minimum of
    // 6.
    Datos(m_own).m_VidaActual = 599;
    EXPECT_FALSE(agent.CanReposition()) << "five whole soldiers";
}

TEST_F(AgentInfantryTest, AFriendInTheLineOfFireSendsTheBattalionToTheSide)
{
    m_own = Own(0, 5000, 5000);
    const uint32_t friendTroop = Own(0, 5000, 6500);
    const uint32_t target = Enemy(0, 5000, 9000);
    // Own battalion, friend and target stand on one line along z, and both own formations get the
    // same small size, so the friend at 6500 blocks the shot at 9000.
    for (const uint32_t id : {m_own, friendTroop})
    {
        CFormacion& f = Datos(id).m_FormacionAct;
        f.m_SeparacionX = 101.0f;
        f.m_Columnas = 4;
        f.m_SeparacionZ = 101.0f;
        f.m_Filas = 2;
    }
    Join();
    // The expected spot (7750, 6500) is about 3130 from the battalion at (5000, 5000): within 5000
    // here, but beyond the 1000 set further down.
    Coefs().MAX_DISTANCE_TO_MOVE = 5000.0f;
    Reinit();
    CAI_Infantry& agent = *m_pRifles;
    agent.m_pEnemy = &Res(target);
    EXPECT_FALSE(agent.FindFiringPosition()) << "only while fighting";
    agent.m_state = CAI_Infantry::IST_FIGHTING;
    // Checks the premise first: the friend really is reported in the line of fire, so the move
    // that follows is caused by it.
    EXPECT_EQ(m_Combat.ListFriendsInLineOfFire(agent.m_currentPos.m_pos, 0.0f, Res(m_own), Res(target)),
              std::vector<SAI_Resource*>{&Res(friendTroop)});
    ASSERT_TRUE(agent.FindFiringPosition());
    EXPECT_NEAR(agent.m_posToGo.x, 7750.0f, 1.0f) << "2750 to the side of the friend, the first side first";
    EXPECT_NEAR(agent.m_posToGo.y, 6500.0f, 1.0f);

    // Nowhere it may go (the first side too far, the second blocked by the friend's width): it stays.
    Coefs().MAX_DISTANCE_TO_MOVE = 1000.0f;
    Reinit();
    agent.m_pEnemy = &Res(target);
    agent.m_state = CAI_Infantry::IST_FIGHTING;
    // At 101 apart, 60 columns make the friend about 6000 wide.
    Datos(friendTroop).m_FormacionAct.m_Columnas = 60;
    EXPECT_FALSE(agent.FindFiringPosition());
    // A refusal leaves no destination behind; the 7750 found before Reinit is not carried over.
    EXPECT_FLOAT_EQ(agent.m_posToGo.x, 0.0f);
}

TEST_F(AgentInfantryTest, SearchingPositionOrdersByActionAndEndsWithin99)
{
    Rifles();
    Join();
    CAI_Infantry& agent = *m_pRifles;
    struct SCase
    {
        int32_t action;
        float offset;
        std::vector<uint32_t> messages;
        int32_t state;
    };
    // The battalion stands at (1000, 1000), so the offset is its distance to the goal. Which
    // messages go out depends on the current action: none for 2, only 12 for 0 and 1, and 9 before
    // 12 for 3. Arrival depends on distance alone: 100 keeps searching and 99 ends it, although
    // the order is still sent on that call.
    const SCase cases[] = {
        {2, 500.0f, {}, CAI_Infantry::IST_SEARCHING_POSITION},
        {0, 500.0f, {12}, CAI_Infantry::IST_SEARCHING_POSITION},
        {3, 100.0f, {9, 12}, CAI_Infantry::IST_SEARCHING_POSITION},
        {1, 99.0f, {12}, CAI_Infantry::IST_IDLE_FIGHTING},
    };
    for (const SCase& c : cases)
    {
        m_pRec->Clear();
        SetAction(m_own, c.action);
        agent.m_state = CAI_Infantry::IST_SEARCHING_POSITION;
        agent.m_posToGo = {1000.0f + c.offset, 1000.0f};
        EXPECT_TRUE(agent.SearchingPosition());
        EXPECT_EQ(NumbersTo(m_own), c.messages) << c.action;
        EXPECT_EQ(agent.m_state, c.state) << c.offset;
        // The tick is stamped on each call, even when no order goes out or the search ends, so the
        // wait checked by CanReposition counts from the last searching update.
        EXPECT_EQ(agent.m_uLastMovementTick, 1000u);
    }
}

TEST_F(AgentInfantryTest, AnEscortChargesTheNearAttackerOrKeepsBehindItsTroops)
{
    Rifles();
    const uint32_t guns = Own(2, 5000, 5000);
    const uint32_t raider = Enemy(1, 5000, 9000); // 4000 from the guns
    Join();
    CAI_Infantry& agent = *m_pRifles;
    agent.m_defendedTroops = {&Res(guns)};
    Datos(m_own).m_FormacionAct.m_Tipo = 8;

    // The threat is read from the escorted troop's attackers; the escort itself has none.
    Res(guns).m_attackers = {&Res(raider)};
    agent.m_state = CAI_Infantry::IST_DEFENDING;
    EXPECT_TRUE(agent.Defending());
    EXPECT_EQ(agent.m_state, CAI_Infantry::IST_FIGHTING);
    EXPECT_EQ(agent.m_pEnemy, &Res(raider));
    EXPECT_EQ(NumbersTo(m_own), (std::vector<uint32_t>{19, 24}));

    // No threat: back to 1500 behind the guns, facing their way.
    m_pRec->Clear();
    Res(guns).m_attackers.clear();
    // The charge left a target, an attack type and the fighting state behind. All three are put
    // back so that the next call starts as a plain escort.
    agent.m_pEnemy = nullptr;
    agent.m_attackType = CAI_Troop::kNoAttack;
    agent.m_state = CAI_Infantry::IST_DEFENDING;
    // Heading 0 points along +z, so behind the guns means a smaller z: 5000 - 1500 = 3500.
    Datos(guns).m_FormacionAct.m_AngDir = 0.0f;
    EXPECT_TRUE(agent.Defending());
    const std::vector<sMsg> sent = To(m_own);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uMsg, 13u);
    // Message parameters are integers that carry the coordinates as packed floats, hence the
    // conversion before comparing.
    EXPECT_NEAR(MsgParamToFloat(sent[0].m_P1), 5000.0f, 1.0f);
    EXPECT_NEAR(MsgParamToFloat(sent[0].m_P2), 3500.0f, 1.0f);

    // Nobody left to escort: the target goes and the agent idles.
    agent.m_defendedTroops.clear();
    agent.m_pEnemy = &Res(raider);
    EXPECT_TRUE(agent.Defending());
    EXPECT_EQ(agent.m_pEnemy, nullptr);
    EXPECT_EQ(agent.m_state, CAI_Infantry::IST_IDLE_FIGHTING);
}

TEST_F(AgentInfantryTest, AHeldBuildingIsLeftWhenNewAttackersOutweighTheModulesLife)
{
    Rifles();
    const uint32_t battery = Enemy(2, 6000, 1000);
    Join();
    CAI_Infantry& agent = *m_pRifles;
    Datos(m_own).m_idEdificio = 0;
    Datos(m_own).m_idModulo = 1;
    SetAction(m_own, 7);
    agent.m_state = CAI_Infantry::IST_POST_ON_BUILDING;
    V::moduleLife = 0.2f;
    // Nobody fires at the module yet. The comparison is strict, so a value equal to the limit
    // keeps the battalion inside without an order, while the held building's id is noted in
    // m_uBuildingId.
    EXPECT_TRUE(agent.PostOnBuilding());
    EXPECT_EQ(agent.m_state, CAI_Infantry::IST_POST_ON_BUILDING) << "0.2 is not above 0.2";
    EXPECT_EQ(agent.m_uBuildingId, 0u);
    EXPECT_TRUE(To(m_own).empty());

    auto& firing = Put(battery, new TropaState_Art_AtacandoADistancia(AI(battery)));
    // The battery's target names the same building and module as the battalion's own m_idEdificio
    // and m_idModulo, which makes it count as an attacker of the held module.
    firing.m_TipoDeObjetivo = TropaState_Art_AtacandoADistancia::kObjetivoModulo;
    firing.m_idTargetEdificio = 0;
    firing.m_idTargetModulo = 1;
    EXPECT_TRUE(agent.PostOnBuilding());
    EXPECT_EQ(NumbersTo(m_own), std::vector<uint32_t>{23}) << "one battery on the module: 0.275";
    EXPECT_EQ(agent.m_state, CAI_Infantry::IST_IDLE_FIGHTING);
    EXPECT_EQ(agent.m_uBuildingId, kNingunId);

    // Without a graph the module's life cannot be read: it counts as none.
    EXPECT_FLOAT_EQ(DefaultAgentTerms().heldModuleLifeShare(0, 1), 0.0f);
}

TEST_F(AgentInfantryTest, TheSquareIsLeftWhenNoMeleeThreatAndNoCavalryRemain)
{
    Rifles();
    const uint32_t horse = Enemy(1, 3000, 1000);
    Join();
    // A probability of 1 takes chance out of the reaction.
    Coefs().REACTIVE_BEHAVIOUR_PROB = 1.0f;
    Reinit();
    CAI_Infantry& agent = *m_pRifles;
    Datos(m_own).m_FormacionAct.m_Tipo = kFormacionCuadro;
    Res(m_own).m_enemiesInRange = {&Res(horse)};
    agent.SquareReaction();
    EXPECT_TRUE(To(m_own).empty()) << "cavalry about: the square stays";

    SetAction(horse, 5);
    Datos(horse).m_EnemigoID = m_own; // charging the own battalion, 2000 away and within fire range
    agent.SquareReaction();
    EXPECT_TRUE(To(m_own).empty());

    // The horse keeps its charge order against the battalion; only the in-range list is emptied.
    // That is enough for message 3, so threats count only while they are on that list.
    Res(m_own).m_enemiesInRange.clear();
    agent.SquareReaction();
    EXPECT_EQ(NumbersTo(m_own), std::vector<uint32_t>{3});
}

TEST_F(AgentInfantryTest, DebugDrawingShowsTheStatesAimsOnlyWhileRecording)
{
    Rifles();
    const uint32_t target = Enemy(0, 3000, 1000);
    Join();
    CAI_Infantry& agent = *m_pRifles;
    agent.m_state = CAI_Infantry::IST_FIGHTING;
    agent.m_pEnemy = &Res(target);
    // Recording and the line buffer are global. They are cleared here and again at the end so that
    // lines from one test do not reach another.
    ClearDebug();
    SetDebugRecording(false);
    agent.DrawDebug();
    EXPECT_TRUE(GetDebugWorldLines().empty());

    SetDebugRecording(true);
    agent.DrawDebug();
    ASSERT_FALSE(GetDebugWorldLines().empty());
    for (const SDebugWorldLine& line : GetDebugWorldLines())
        EXPECT_EQ(line.uColour, 0xFFFF1040u);
    EXPECT_FLOAT_EQ(GetDebugWorldLines()[0].a.y, 50.0f) << "50 above the flat ground";

    ClearDebug();
    agent.m_state = CAI_Infantry::IST_SEARCHING_POSITION;
    agent.m_posToGo = {2000.0f, 2000.0f};
    agent.DrawDebug();
    // One line to the goal plus 16 circle segments makes 17.
    EXPECT_EQ(GetDebugWorldLines().size(), 17u) << "a line and a circle of 16 segments";
    for (const SDebugWorldLine& line : GetDebugWorldLines())
        EXPECT_EQ(line.uColour, 0xFFA88044u);
    ClearDebug();
    SetDebugRecording(false);
}
} // namespace agent_infantry_test
