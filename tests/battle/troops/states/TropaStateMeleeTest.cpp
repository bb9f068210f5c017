// The melee states over the scripted engines and fixed melee figures: a record given on entry, the impact
// worked out once, a charge bouncing off a square, casualties from the front rank, bouts, enemies leaving,
// and the gun crews' melee inside the guns' state.
#include "battle/troops/states/TropaStateMelee.h"

#include "../TroopFixture.h"
#include "battle/mode/procs/BattleWorlds.h"
#include "battle/movement/combat/GestorCombate.h"
#include "battle/troops/soldier/UnidadStateMelee.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

namespace
{
// This bit lies outside the 0x1F of the other actions, so a test that expects 0x11F back after a
// melee also sees that the run was restored.
constexpr uint32_t kAccionCorrerMelee = 0x100;
/// Where the tests' origin lies on the 20000 x 20000 battlefield.
constexpr float kTropaOX = 10000.0f;
constexpr float kTropaOZ = 5000.0f;

// Battalions are put into the melee state by Attack and advanced by Step. Between steps the tests
// set soldiers' positions, engine states and nested states by hand, so each phase of the melee is
// reached without playing out real movement.
class TropaMeleeTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        // Goes first, so that nothing the base does to the static s_Campo can undo the values set
        // below.
        TroopFixture::SetUp();
        CTestTropaAI::s_Campo.m_bMeleeFijo = true;
        CTestTropaAI::s_Campo.m_bRecordTakeFire = true;
        // Longer than the diagonal of the battlefield, about 28284, so no gap between two
        // battalions can exceed it.
        CTestTropaAI::s_Campo.m_DistanciaCarrera = 100000.0f;
    }

    /// A battalion in a line at the point facing +z.
    uint32_t Line(float x, float z, uint32_t jugador, int32_t vida = 400)
    {
        const uint32_t id = MakeTropa(
            1, kInfanteria, vida,
            [](TDescTropa& d) { d.m_uFlagsAccionesDisponibles = 0x1F | kAccionCorrerMelee; }, jugador);
        game::svcDatosTropa& datos = Datos(id);
        datos.m_FormacionAct.m_Tipo = kFormacionLinea1;
        // The current and the original flags start as the same word. A bit missing during a melee
        // is then a restriction, and the full word afterwards shows that it was lifted.
        datos.m_uFlagsAccionesDisponibles = datos.m_uFlagsAccionesDisponiblesOrig = 0x1F | kAccionCorrerMelee;
        // Without automatisms the standing state does not go looking for a free spot to step aside
        // to.
        datos.m_uFlagsAutomatismos = 0;
        Place(id, kTropaOX + x, kTropaOZ + z);
        datos.m_Center = datos.m_Pos.pos;
        // Set before standing is entered, because that state reads it on entry and marks the
        // formation untidy when it finds a busy value such as 512.
        datos.m_EstadoFormacion = kFormacionLinea1;
        AI(id)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
        return id;
    }

    // With a null combat the state starts short of the fight and needs steps to reach contact.
    // With a record it is in combat as soon as it is entered, and charge then brings no impact.
    void Attack(uint32_t id, uint32_t enemy, SMeleeCombat* combat, bool charge)
    {
        sDatosMelee datos;
        datos.m_EnemigoID = enemy;
        datos.m_pCombate = combat;
        datos.m_bCarga = charge;
        AI(id)->ChangeState(kTropaMelee, &datos, StrHandle(), true);
    }

    // The reference cast throws std::bad_cast when the battalion is in another state, so a test
    // cannot read the fields of the wrong one. Call it again after a ChangeState instead of
    // keeping the old reference.
    TropaState_Melee& Melee(uint32_t id) const
    {
        return dynamic_cast<TropaState_Melee&>(*AI(id)->GetState());
    }
    // Updates the state itself and not the battalion, so one step is one pass of the melee logic.
    // The state is fetched again on each pass in case the last one replaced it.
    void Step(uint32_t id, int n = 1)
    {
        for (int i = 0; i < n; ++i)
            AI(id)->GetState()->Update();
    }
    /// Every soldier of a against the soldier of b at the same place in the lists, already fighting.
    void PairSoldiers(uint32_t a, uint32_t b, size_t pairs)
    {
        // Both lists are taken once, before any soldier changes state, so index i means the same
        // pair throughout. The shorter list ends the loop.
        const std::vector<CUnidadBase*> propios = AI(a)->Soldiers();
        const std::vector<CUnidadBase*> suyos = AI(b)->Soldiers();
        for (size_t i = 0; i < pairs && i < propios.size() && i < suyos.size(); ++i)
        {
            SMeleeOrden orden;
            orden.m_SubCase = UnidadState_Melee::kGolpear;
            orden.m_EnemigaID = suyos[i]->m_svcDatosUnidad.m_uIDUnidad;
            propios[i]->ChangeState(kAccionMelee, &orden, StrHandle(), true);
            // The same order is turned round: only the enemy's id changes, and both soldiers of
            // the pair end up striking each other.
            orden.m_EnemigaID = propios[i]->m_svcDatosUnidad.m_uIDUnidad;
            suyos[i]->ChangeState(kAccionMelee, &orden, StrHandle(), true);
        }
    }
    /// a fighting b in a melee record, c on b's side.
    std::tuple<uint32_t, uint32_t, uint32_t> FightingTwoOnOneSide()
    {
        // Only a is put into the melee state. b and c stay standing and belong to the same player,
        // which makes c a possible replacement when b leaves.
        const uint32_t a = Line(0.0f, 0.0f, 1);
        const uint32_t b = Line(0.0f, 1000.0f, 2);
        const uint32_t c = Line(1000.0f, 1000.0f, 2);
        Attack(a, b, &m_Combate, false);
        return {a, b, c};
    }

    // A member, so that the pointer given to Attack by FightingTwoOnOneSide still points at a live
    // record after that helper has returned.
    SMeleeCombat m_Combate;

    // Goes by the action of the soldier's state and not by his life; a soldier without a state
    // counts as not dead.
    static bool Dead(const CUnidadBase* s)
    {
        return s->GetState() != nullptr && s->GetState()->GetAction() == kAccionMuerta;
    }
};

struct SChoqueCase
{
    const char* name;
    float gap; ///< between the soldiers of the two sides
    size_t expectedA;
    size_t expectedB;
};

class MeetingSoldiersTest : public testing::TestWithParam<SChoqueCase>
{
};

TEST_P(MeetingSoldiersTest, EverySoldierWithinThreeHundredOfTheOtherSideOnce)
{
    // Two soldiers of a a hundred apart on x, three of b in a row beyond them on z.
    const float g = GetParam().gap;
    // The third soldier of a stands at 5000, out of reach at every gap tested, so outA can hold
    // two at most.
    const std::vector<TVector2> a{{0.0f, 0.0f}, {100.0f, 0.0f}, {5000.0f, 0.0f}};
    // The soldier at x = 50 is in reach of both of a's near soldiers. At a gap of 295 he is
    // sqrt(50 * 50 + 295 * 295), about 299.2, from each, and must still be listed once.
    const std::vector<TVector2> b{{0.0f, g}, {100.0f, g}, {50.0f, g}};
    std::vector<uint32_t> outA;
    // Starts with a stale entry: the cases that expect 0 pass only if the function empties its
    // output lists first.
    std::vector<uint32_t> outB{7};
    FindMeetingSoldiers(a, b, outA, outB);
    EXPECT_EQ(outA.size(), GetParam().expectedA);
    EXPECT_EQ(outB.size(), GetParam().expectedB);
    EXPECT_TRUE(std::is_sorted(outA.begin(), outA.end()));
    EXPECT_EQ(std::set<uint32_t>(outB.begin(), outB.end()).size(), outB.size()) << "each soldier once";
}

// The limit itself is excluded: 295 still meets, while exactly 300 gives two empty lists.
INSTANTIATE_TEST_SUITE_P(Gaps, MeetingSoldiersTest,
                         testing::Values(SChoqueCase{"Touching", 10.0f, 2, 3},
                                         SChoqueCase{"JustInside", 295.0f, 2, 3},
                                         SChoqueCase{"Exactly300", 300.0f, 0, 0},
                                         SChoqueCase{"FarApart", 2000.0f, 0, 0}),
                         CaseName<SChoqueCase>);

TEST_F(TropaMeleeTest, ARecordGivenOnEntryStartsInCombatWithoutACharge)
{
    const uint32_t a = Line(0.0f, 0.0f, 1);
    const uint32_t b = Line(0.0f, 1000.0f, 2);
    SMeleeCombat combate;
    // Halfway between the two battalions, at z 5500. Entering the state moves a from 5000 to this
    // point.
    combate.m_Pos.pos = {kTropaOX, kTropaOZ + 500.0f};
    Attack(a, b, &combate, true);
    TropaState_Melee& melee = Melee(a);
    EXPECT_EQ(melee.m_SubCase, TropaState_Melee::kCombate);
    EXPECT_TRUE(melee.m_HuboMelee);
    EXPECT_TRUE(AI(a)->IsInMeleeCombat());
    EXPECT_EQ(Datos(a).m_EnemigoID, b);
    EXPECT_NEAR(Datos(a).m_Pos.pos.y, kTropaOZ + 500.0f, 1.0f);
    // While the melee lasts, no restricted action may remain among the available ones.
    EXPECT_EQ(Datos(a).m_uFlagsAccionesDisponibles & kMeleeAccionesRestringidas, 0u);
    // A charge was asked for, but the record puts the battalion past the approach, so no impact
    // damage is ever worked out.
    EXPECT_EQ(CTestTropaAI::s_Campo.m_LlamadasDanoCarga, 0u);

    UseFakeState<kTropaParada>(); // standing would re-form at once
    AI(a)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
    EXPECT_EQ(Datos(a).m_uFlagsAccionesDisponibles, 0x1Fu | kAccionCorrerMelee);
    EXPECT_TRUE(Datos(a).m_FormacionAct.m_NecesitaReformar) << "after hand-to-hand the formation re-forms";
    EXPECT_EQ(Datos(a).m_EnemigoID, kNingunId);
}

TEST_F(TropaMeleeTest, WithoutHandToHandTheFormationKindBecomesTheFormationState)
{
    const uint32_t a = Line(0.0f, 0.0f, 1);
    const uint32_t b = Line(0.0f, 1000.0f, 2);
    Attack(a, b, nullptr, false);
    // Line() leaves the formation state equal to the formation kind. Another value is put in so
    // that the equality at the end can only come from leaving the melee.
    Datos(a).m_EstadoFormacion = 64;
    // The enemy loses his life after the state was entered, so it is the next step that meets a
    // target with none left, before any hand-to-hand.
    Datos(b).m_VidaActual = 0;
    Step(a);
    EXPECT_EQ(Melee(a).GetFinished(), kTropaFinEnCurso);
    EXPECT_FALSE(Melee(a).m_HuboMelee);
    AI(a)->ChangeState(kTropaParada, nullptr, StrHandle(), true);
    EXPECT_EQ(Datos(a).m_EstadoFormacion, Datos(a).m_FormacionAct.m_Tipo);
}

TEST_F(TropaMeleeTest, TheImpactIsWorkedOutOnceOnTheFirstStepTheSoldiersMeet)
{
    UseFakeState<kTropaIrADestino>(); // the run never ends by itself
    const uint32_t a = Line(0.0f, 0.0f, 1);
    const uint32_t b = Line(0.0f, 3000.0f, 2);
    Attack(a, b, nullptr, true);
    Step(a);
    ASSERT_EQ(Melee(a).m_SubCase, TropaState_Melee::kAcercandose);
    // The fake run moves nobody, so the test itself sets the engines of the battalion and of its
    // soldiers to running.
    Motor(a).SetState(game::MOTOR_EJECUTANDO);
    for (CUnidadBase* s : AI(a)->Soldiers())
        s->m_motor->SetState(game::MOTOR_EJECUTANDO);
    Step(a, 3);
    EXPECT_FALSE(Melee(a).m_CollisionDetected);
    EXPECT_EQ(CTestTropaAI::s_Campo.m_LlamadasDanoCarga, 0u);

    // The line steps up to 100 of the enemy's.
    for (CUnidadBase* s : AI(a)->Soldiers())
        s->m_svcDatosUnidad.m_Pos.pos.y = kTropaOZ + 2900.0f;
    Step(a);
    EXPECT_TRUE(Melee(a).m_CollisionDetected);
    EXPECT_EQ(CTestTropaAI::s_Campo.m_LlamadasDanoCarga, 2u) << "against the enemy and against itself";
    EXPECT_EQ(Datos(a).m_EstadoFormacion, 64u) << "charging";
    // The soldiers are still within reach of each other. The count staying at 2 shows that a
    // detected collision is not worked out again on later steps.
    Step(a, 5);
    EXPECT_EQ(CTestTropaAI::s_Campo.m_LlamadasDanoCarga, 2u);
}

TEST_F(TropaMeleeTest, TheImpactKillsOnlyAmongTheSoldiersThatMetAndLeavesTheRestForContact)
{
    UseFakeState<kTropaIrADestino>();
    // Ten casualties are far more than the single soldier who will be in reach, which leaves a
    // remainder to check.
    CTestTropaAI::s_Campo.m_DanoCarga = 10;
    const uint32_t a = Line(0.0f, 0.0f, 1);
    const uint32_t b = Line(0.0f, 3000.0f, 2, 800);
    Attack(a, b, nullptr, true);
    Step(a);
    Motor(a).SetState(game::MOTOR_EJECUTANDO);
    for (CUnidadBase* s : AI(a)->Soldiers())
        s->m_motor->SetState(game::MOTOR_EJECUTANDO);
    // Only one of the enemy's soldiers stands within reach of a's.
    const std::vector<CUnidadBase*> suyos = AI(b)->Soldiers();
    // Index 1 is the soldier singled out below, and at least one other is needed to show that the
    // rest are spared.
    ASSERT_GE(suyos.size(), 2u);
    for (CUnidadBase* s : suyos)
        s->m_svcDatosUnidad.m_Pos.pos.y = kTropaOZ + 9000.0f;
    // Put on the very spot of a's first soldier while the others are 9000 from a's line, so the
    // list of soldiers met holds just him.
    suyos[1]->m_svcDatosUnidad.m_Pos.pos = AI(a)->Soldiers()[0]->m_svcDatosUnidad.m_Pos.pos;
    Step(a, 3);
    EXPECT_TRUE(Dead(suyos[1]));
    for (size_t i = 0; i < suyos.size(); ++i)
        EXPECT_EQ(Dead(suyos[i]), i == 1) << i;
    // Ten casualties less the one who fell leave 9 in m_ChargeDamage, the field that the step in
    // contact takes its kills from.
    EXPECT_EQ(Melee(a).m_ChargeDamage, 9) << "the picking stops once the list is empty";
}

struct SReboteCase
{
    const char* name;
    // Both values are offsets from kTropaOZ along z; negative ones lie behind the battalion, away
    // from the enemy at 2000.
    float startZ;
    float retreatZ;
};

class TropaReboteTest : public TropaMeleeTest, public testing::WithParamInterface<SReboteCase>
{
};

TEST_P(TropaReboteTest, AChargeOnASquareThatHoldsBouncesBack)
{
    UseFakeState<kTropaIrADestino>();
    const uint32_t a = Line(0.0f, 0.0f, 1);
    const uint32_t b = Line(0.0f, 2000.0f, 2);
    // The value that makes b a square. Nothing else about b differs from an ordinary line.
    Datos(b).m_EstadoFormacion = 16;
    Attack(a, b, nullptr, true);
    Step(a);
    TropaState_Melee& melee = Melee(a);
    ASSERT_EQ(melee.m_SubCase, TropaState_Melee::kAcercandose);
    // The start of the charge is overwritten to place it at will. The battalion itself has not
    // moved, since the run is a fake.
    melee.m_PosInicial = {kTropaOX, kTropaOZ + GetParam().startZ};
    melee.m_CargaValida = true;
    // With the nested run gone and the charge marked valid, the next step takes the approach as
    // finished and decides between contact and bouncing back.
    melee.ClearSubState(true); // the run is over
    Step(a);
    ASSERT_EQ(melee.m_SubCase, TropaState_Melee::kRetirada);
    // The retreat is a nested run, and the fake in its place keeps the order it was given, so the
    // destination can be read back.
    const auto* vuelta = dynamic_cast<const CFakeTropaState*>(melee.m_SubState);
    ASSERT_NE(vuelta, nullptr);
    ASSERT_TRUE(vuelta->m_bIr);
    EXPECT_NEAR(vuelta->m_Ir.m_Destino.x, kTropaOX, 1.0f);
    EXPECT_NEAR(vuelta->m_Ir.m_Destino.y, kTropaOZ + GetParam().retreatZ, 1.0f);
    EXPECT_TRUE(vuelta->m_Ir.m_ComienzoRapido);

    // Falling back only losses get through.
    sMsg mover;
    mover.m_uMsg = kMsgMover;
    // True means the message is held and goes no further; false lets it through.
    EXPECT_TRUE(melee.HandleMessage(mover));
    sMsg bajas;
    bajas.m_uMsg = kMsgBajas;
    EXPECT_FALSE(melee.HandleMessage(bajas));

    // The fake never arrives by itself, so its result is set by hand. The melee picks it up on the
    // next step and finishes.
    const_cast<CFakeTropaState*>(vuelta)->m_Finished = kTropaFinHecho;
    Step(a);
    EXPECT_EQ(melee.GetFinished(), kTropaFinHecho);
    // The full set of actions is back as soon as the retreat is over, before the melee state is
    // left.
    EXPECT_EQ(Datos(a).m_uFlagsAccionesDisponibles, 0x1Fu | kAccionCorrerMelee);
}

// A start 4000 back is used as it is. When the start is where the battalion stands, at 0, it still
// falls back 3000.
INSTANTIATE_TEST_SUITE_P(Starts, TropaReboteTest,
                         testing::Values(SReboteCase{"NearStart", 0.0f, -3000.0f},
                                         SReboteCase{"FarStart", -4000.0f, -4000.0f}),
                         CaseName<SReboteCase>);

struct SContactoCase
{
    const char* name;
    uint32_t formationState; ///< the enemy's m_EstadoFormacion
    size_t killed;
    int32_t takeFire; ///< the life sent as losses, 0 none
};

class TropaContactoTest : public TropaMeleeTest, public testing::WithParamInterface<SContactoCase>
{
};

TEST_P(TropaContactoTest, ImpactCasualtiesFallFromTheMiddleOfTheFrontRankAndTheEnemyIsDrawnIn)
{
    const uint32_t a = Line(0.0f, 0.0f, 1);
    const uint32_t b = Line(0.0f, 200.0f, 2, 1200);
    Datos(b).m_EstadoFormacion = GetParam().formationState;
    const CFormacion& formacion = Datos(b).m_FormacionAct;
    // With three columns or more, the centre slot and its two neighbours all exist in the front
    // rank.
    ASSERT_GT(formacion.m_Columnas, 2u);
    // The soldiers on the middle slots of the front rank, centre first.
    const int32_t centro = static_cast<int32_t>(formacion.m_Columnas - 1) / 2;
    // The ids are noted before the impact, while the slots still hold the soldiers who are about
    // to fall.
    std::set<uint32_t> esperados;
    for (const int32_t slot : {centro, centro - 1, centro + 1})
        esperados.insert(AI(b)->SoldierAtSlot(slot)->m_uIDUnidad);

    Attack(a, b, nullptr, false);
    // Without a charge no damage is worked out, so three casualties are put in by hand as if left
    // over from an impact.
    Melee(a).m_ChargeDamage = 3;
    Step(a); // no charge: straight to contact
    ASSERT_EQ(Melee(a).m_SubCase, TropaState_Melee::kContacto);
    // Taken after contact is reached but before the casualties fall, because a dead soldier leaves
    // his battalion's list.
    const std::vector<CUnidadBase*> suyos = AI(b)->Soldiers();
    // This one step applies the casualties, opens the combat and puts b into its own melee.
    Step(a);
    std::set<uint32_t> muertos;
    for (const CUnidadBase* s : suyos)
        if (Dead(s))
            muertos.insert(s->m_svcDatosUnidad.m_uIDUnidad);
    EXPECT_EQ(muertos.size(), GetParam().killed);
    // When nobody falls, esperados still holds three ids, so the two sets can be compared only in
    // the other case.
    if (GetParam().killed != 0)
    {
        EXPECT_EQ(muertos, esperados);
    }
    const auto& fuego = CTestTropaAI::s_Campo.m_TakeFire;
    if (GetParam().takeFire == 0)
        EXPECT_TRUE(fuego.empty());
    else
    {
        ASSERT_EQ(fuego.size(), 1u);
        EXPECT_EQ(fuego[0].first, GetParam().takeFire);
        EXPECT_EQ(fuego[0].second, a);
    }
    EXPECT_EQ(Melee(a).m_SubCase, TropaState_Melee::kCombate);
    EXPECT_TRUE(Melee(a).m_HuboMelee);
    // Must hold before Melee(b) is called, which would throw if b were still standing.
    ASSERT_EQ(AI(b)->GetCurrentAction(), static_cast<uint32_t>(kTropaMelee));
    EXPECT_EQ(Melee(b).m_TargetID, static_cast<int32_t>(a));
}

// A formation in line loses three soldiers by slot. Without a formation state there are no slots
// to pick from, so the same three casualties go out as 3 * 100 = 300 of life, with a as the
// source.
INSTANTIATE_TEST_SUITE_P(Formations, TropaContactoTest,
                         testing::Values(SContactoCase{"InLine", kFormacionLinea1, 3, 0},
                                         SContactoCase{"NoFormationState", 0, 0, 300}),
                         CaseName<SContactoCase>);

struct SAsaltoCase
{
    const char* name;
    int32_t kills;
    size_t marked;   ///< pairs given a killing blow
    size_t outright; ///< enemy soldiers not fighting, killed at once
};

class TropaAsaltoTest : public TropaMeleeTest, public testing::WithParamInterface<SAsaltoCase>
{
};

TEST_P(TropaAsaltoTest, ABoutMarksFightingPairsThenKillsTheIdleInListOrder)
{
    CTestTropaAI::s_Campo.m_BajasPorAsalto = GetParam().kills;
    // Life 200 makes two soldiers and 400 makes four. With two pairs all of a's soldiers are
    // fighting, and b has two left idle, at places 2 and 3.
    const uint32_t a = Line(0.0f, 0.0f, 1, 200);
    const uint32_t b = Line(0.0f, 200.0f, 2, 400);
    SMeleeCombat combate;
    Attack(a, b, &combate, false);
    PairSoldiers(a, b, 2);
    Step(a, 2);
    // Kept from before the bout, so that places 0 and 1 stay the paired soldiers even after others
    // have fallen.
    const std::vector<CUnidadBase*> suyos = AI(b)->Soldiers();
    for (const CUnidadBase* s : suyos)
        EXPECT_FALSE(Dead(s));
    Step(a); // the third step is the bout
    size_t marcados = 0;
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& suyo = dynamic_cast<const UnidadState_Melee&>(*suyos[i]->GetState());
        if (suyo.m_MarcadaParaMorir)
        {
            ++marcados;
            // Victim and killer are marked together: the killer must be the opponent from the same
            // pair, and he must know that he has to strike.
            EXPECT_EQ(suyo.m_Asesina, AI(a)->Soldiers()[i]);
            EXPECT_TRUE(
                dynamic_cast<const UnidadState_Melee&>(*AI(a)->Soldiers()[i]->GetState()).m_HayQueAsesinar);
        }
    }
    EXPECT_EQ(marcados, GetParam().marked);
    size_t muertos = 0;
    // Starts at 2 because the paired soldiers are only marked; they do not fall in the bout
    // itself.
    for (size_t i = 2; i < suyos.size(); ++i)
        muertos += Dead(suyos[i]) ? 1 : 0;
    EXPECT_EQ(muertos, GetParam().outright);
    if (GetParam().outright == 1)
    {
        EXPECT_TRUE(Dead(suyos[2])) << "in list order";
    }
}

// Pairs use up the kills first: 1 marks one pair, 3 marks two and kills one idle soldier, and 10
// marks two and kills both idle ones, with the other 6 finding nobody.
INSTANTIATE_TEST_SUITE_P(Kills, TropaAsaltoTest,
                         testing::Values(SAsaltoCase{"One", 1, 1, 0}, SAsaltoCase{"Three", 3, 2, 1},
                                         SAsaltoCase{"MoreThanTheEnemyHas", 10, 2, 2}),
                         CaseName<SAsaltoCase>);

TEST_F(TropaMeleeTest, NoBoutWhileASoldierIsStillOnHisWay)
{
    CTestTropaAI::s_Campo.m_BajasPorAsalto = 1;
    const uint32_t a = Line(0.0f, 0.0f, 1, 200);
    const uint32_t b = Line(0.0f, 200.0f, 2, 200);
    SMeleeCombat combate;
    Attack(a, b, &combate, false);
    // One pair only, so a's second soldier has no opponent yet. In the bout test every soldier of
    // a was already striking.
    PairSoldiers(a, b, 1);
    // Twice the three steps after which a bout comes when all of a's soldiers are fighting.
    Step(a, 6);
    for (const CUnidadBase* s : AI(b)->Soldiers())
    {
        // The unpaired soldier may be in some other state, so the cast may give null, which counts
        // as not marked.
        const auto* suyo = dynamic_cast<const UnidadState_Melee*>(s->GetState());
        EXPECT_TRUE(suyo == nullptr || !suyo->m_MarcadaParaMorir);
        EXPECT_FALSE(Dead(s));
    }
}

TEST_F(TropaMeleeTest, ASoldierDoomedByAKillerWhoFellIsKilledByTheBattlesMeleeWorld)
{
    // The melee hands his battalion the doomed soldier when his killer falls first; a battalion that dropped
    // him would leave him standing in the melee for good, and the battle with him.
    const uint32_t a = Line(0.0f, 0.0f, 1, 200);
    const uint32_t b = Line(0.0f, 200.0f, 2, 300);
    PairSoldiers(a, b, 2);
    CUnidadBase* asesino = AI(a)->Soldiers()[0];
    CUnidadBase* condenado = AI(b)->Soldiers()[0];
    auto* melee = dynamic_cast<UnidadState_Melee*>(condenado->GetState());
    ASSERT_NE(melee, nullptr);
    melee->MarkToDie(asesino);
    const size_t antes = Datos(b).m_Unidades.size();

    game::CBattleMeleeWorld mundo(m_pTropas.get(), &m_Unidades);
    // Called directly, in place of the melee that would call it once the killer had fallen.
    mundo.KillSoldier(Datos(b), condenado->m_svcDatosUnidad);
    EXPECT_TRUE(Dead(condenado));
    EXPECT_EQ(Datos(b).m_Unidades.size(), antes - 1);
    // The dead soldier has left the list, so its first place now belongs to the next one.
    EXPECT_FALSE(Dead(AI(b)->Soldiers()[0])) << "only he falls";

    // A soldier of another battalion is not this one's to kill.
    CUnidadBase* otro = AI(b)->Soldiers()[0];
    // Battalion and soldier do not match here, so nobody may die and b must keep its numbers.
    mundo.KillSoldier(Datos(a), otro->m_svcDatosUnidad);
    EXPECT_FALSE(Dead(otro));
    EXPECT_EQ(Datos(b).m_Unidades.size(), antes - 1);
}

TEST_F(TropaMeleeTest, AnEnemyLeavingIsReplacedOrEndsTheMelee)
{
    const auto [a, b, c] = FightingTwoOnOneSide();
    TropaState_Melee& melee = Melee(a);
    melee.OnEnemyLeft(Tropa(c), nullptr);
    EXPECT_EQ(melee.m_TargetID, static_cast<int32_t>(b)) << "another battalion leaving changes nothing";
    // The second argument is the replacement. Target id and target pointer have to change
    // together, and the combat goes on without a new approach.
    melee.OnEnemyLeft(Tropa(b), Tropa(c));
    EXPECT_EQ(melee.m_TargetID, static_cast<int32_t>(c));
    EXPECT_EQ(melee.m_Target, Tropa(c));
    EXPECT_EQ(melee.m_SubCase, TropaState_Melee::kCombate);
    EXPECT_EQ(melee.GetFinished(), kTropaFinEnCurso);
    // With c now the target and no replacement offered, the melee ends as done.
    melee.OnEnemyLeft(Tropa(c), nullptr);
    EXPECT_EQ(melee.GetFinished(), kTropaFinHecho);
}

TEST_F(TropaMeleeTest, DuringCombatOrdersAreHeldAndANewMeleeOrderIsPassedOn)
{
    const auto [a, b, c] = FightingTwoOnOneSide();
    TropaState_Melee& melee = Melee(a);
    sMsg m;
    for (const uint32_t n : {kMsgFormarLinea1, kMsgParar, kMsgMover, kMsgAtacarPunto})
    {
        m.m_uMsg = n;
        EXPECT_TRUE(melee.HandleMessage(m)) << n;
    }
    m.m_uMsg = kMsgCansancio;
    EXPECT_FALSE(melee.HandleMessage(m));
    // Set back to the approach by hand, the phase in which a new attack order is compared with the
    // current target.
    melee.m_SubCase = TropaState_Melee::kAcercandose;
    m.m_uMsg = kMsgAtacarTropa;
    m.m_P2 = 1;
    // b is already the target, so the order is held as a repeat. The same message naming c is let
    // through, and the flag records that another melee comes next.
    m.m_P1 = b;
    EXPECT_TRUE(melee.HandleMessage(m));
    m.m_P1 = c;
    EXPECT_FALSE(melee.HandleMessage(m));
    EXPECT_TRUE(melee.m_SiguienteEsNuevaOrdenCaC);
}

TEST_F(TropaMeleeTest, TheGunCrewsMeleeRunsInsideTheGunsStateUntilGivenAnEnemy)
{
    const uint32_t a = Line(0.0f, 0.0f, 1);
    const uint32_t canon = MakeTropa(10, kArtilleria, 200, {}, 2);
    Place(canon, kTropaOX, kTropaOZ + 1000.0f);
    sDatosAtaqueArtilleria desplegar;
    AI(canon)->ChangeState(kTropaAtacandoADistancia, &desplegar, StrHandle(), true);
    auto* canones = dynamic_cast<TropaState_Art_AtacandoADistancia*>(AI(canon)->GetState());
    ASSERT_NE(canones, nullptr);
    SMeleeCombat combate;
    sDatosMelee datos;
    datos.m_EnemigoID = a;
    datos.m_pCombate = &combate;
    // The melee becomes a nested state of the guns' state, so the battalion's own state stays the
    // ranged attack.
    canones->EnterMelee(datos);
    auto* melee = dynamic_cast<TropaState_Art_Melee*>(canones->m_SubState);
    ASSERT_NE(melee, nullptr);
    EXPECT_EQ(melee->GetKind(), kTropaStateArtMelee);
    EXPECT_EQ(melee->GetAction(), kTropaMelee);
    // Unlike a battalion's melee, this one is not in combat on entry, although it was given a
    // record and an enemy.
    EXPECT_FALSE(melee->IsInCombat());
    sMsg mover;
    mover.m_uMsg = kMsgMover;
    EXPECT_TRUE(melee->HandleMessage(mover));
    // The same battalion is passed as leaving and as replacement: being handed an enemy is what
    // starts the combat here.
    melee->OnEnemyLeft(Tropa(a), Tropa(a));
    EXPECT_TRUE(melee->IsInCombat());
    // Ends only the nested melee; the guns' state stays in place.
    canones->LeaveMelee();
    EXPECT_EQ(canones->m_SubState, nullptr);
}
} // namespace
