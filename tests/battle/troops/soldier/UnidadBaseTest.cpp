// The soldier: initialisation from his battalion, turning speeds, the side counts, his step and messages.
#include "battle/troops/soldier/UnidadBase.h"

#include "../TroopFixture.h"
#include "battle/movement/engines/CMotorUnidad.h"
#include "battle/troops/soldier/UnidadState.h"
#include "battle/troops/soldier/UnidadStateParada.h"
#include "core/messaging/Msg.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
// Soldiers come from battalions created by the fixture, with the scripted engine unless a test
// registers other creators.
class UnidadBaseTest : public TroopFixture
{
protected:
    // Writes both speeds into the battalion's record before creating the battalion, because its
    // soldiers copy them during their own Init. Set later, they would not reach soldiers already
    // made.
    CTropaBase& MakeTropa(uint32_t def, uint32_t tipo, int32_t vida, uint32_t jugador = 1)
    {
        const uint32_t b = AddBatallon(def, tipo, vida, jugador);
        m_Estado.m_Batallones[b].Atributos.m_fVelNor = 4.0f;
        m_Estado.m_Batallones[b].Atributos.m_fVelCar = 9.0f;
        return *Tropa(Create(b));
    }
};

TEST_F(UnidadBaseTest, InitNamesTheSoldierAndCopiesHisBattalionsSpeeds)
{
    CTropaBase& tropa = MakeTropa(1, kInfanteria, 100);
    CUnidadBase* soldado = Soldado(tropa.m_svcDatosTropa.m_Unidades.at(0));
    const game::svcDatosUnidad& datos = soldado->m_svcDatosUnidad;
    // The identifier is printed as a signed decimal number, so 0x55000001 gives "Unit1426063361".
    EXPECT_STREQ(datos.m_Name.Text(),
                 ("Unit" + std::to_string(static_cast<int32_t>(datos.m_uIDUnidad))).c_str());
    EXPECT_STREQ(soldado->GetName().Text(), datos.m_Name.Text()) << "registered as a receiver";
    EXPECT_EQ(datos.m_pTropa, &tropa);
    EXPECT_FLOAT_EQ(datos.m_fVelNor, 4.0f);
    EXPECT_FLOAT_EQ(datos.m_fVelCar, 9.0f);
    EXPECT_EQ(datos.m_RefUbicIndex, -1);
    ASSERT_NE(datos.m_State, nullptr);
    EXPECT_EQ(datos.m_State->GetKind(), kStateParada);
    EXPECT_STREQ(soldado->m_def.Text(), "FUSILERO");

    // A second Init changes nothing.
    IUnidadState* state = datos.m_State;
    // The turning speed is drawn at random during Init, so an unchanged value shows that a
    // repeated call did not draw again.
    const float giro = datos.m_VelOrientar;
    // A repeated Init reports success yet ignores its arguments: the definition name stays
    // FUSILERO and not OTRO, and the state object is the same one.
    EXPECT_TRUE(soldado->Init(CSBNode(), StrHandle("OTRO"), true));
    EXPECT_EQ(datos.m_State, state);
    EXPECT_FLOAT_EQ(datos.m_VelOrientar, giro);
    EXPECT_STREQ(soldado->m_def.Text(), "FUSILERO");
}

// One class of soldier with the range of turning speeds he may draw.
struct STurnCase
{
    const char* name;
    uint32_t def;
    uint32_t tipo;
    // Both bounds are inclusive and count whole degrees.
    int lo;
    int hi;
};

// Joins the battalion helper to the parameter, so every class runs through the same body.
class UnidadBaseTurnTest : public UnidadBaseTest, public ::testing::WithParamInterface<STurnCase>
{
};

TEST_P(UnidadBaseTurnTest, EachSoldierTurnsAWholeNumberOfDegreesInHisClassRange)
{
    const STurnCase& c = GetParam();
    // The large strength gives enough soldiers for their separate draws to show.
    CTropaBase& tropa = MakeTropa(c.def, c.tipo, 6000);
    std::set<int> grados;
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
    {
        const float giro = Soldado(id)->m_svcDatosUnidad.m_VelOrientar;
        if (c.tipo == kArtilleria)
        {
            // Guns share one fixed speed, so there is no draw to take apart and the set of degrees
            // stays empty for them.
            EXPECT_FLOAT_EQ(giro, CUnidadBase::kVelOrientarArtilleria);
            continue;
        }
        const float base =
            c.tipo == kInfanteria ? CUnidadBase::kVelOrientarInfanteria : CUnidadBase::kVelOrientarCaballeria;
        // Undoes the draw. A speed is the class's base plus a whole number of degrees, so
        // subtracting the base and dividing by kGrado must land on an integer, give or take
        // rounding error.
        const float pasos = (giro - base) / CUnidadBase::kGrado;
        EXPECT_NEAR(pasos, std::round(pasos), 1e-3f);
        // Adds the base back, in degrees, before comparing. A soldier whose speed is 30 times
        // kGrado gives 30 whatever his base, which lies inside the infantry range of 24 to 40.
        const int total = static_cast<int>(std::lround(base / CUnidadBase::kGrado + pasos));
        EXPECT_GE(total, c.lo);
        EXPECT_LE(total, c.hi);
        grados.insert(total);
    }
    if (c.tipo != kArtilleria)
    {
        // A single draw for the whole battalion would leave just one value here.
        EXPECT_GT(grados.size(), 3u) << "drawn per soldier";
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, UnidadBaseTurnTest,
                         ::testing::Values(STurnCase{"infantry", 1, kInfanteria, 24, 40},
                                           STurnCase{"cavalry", 2, kCaballeria, 26, 34},
                                           STurnCase{"artillery", 3, kArtilleria, 5, 5}),
                         CaseName<STurnCase>);

// Player 1 counts in slot 0 and player 2 in slot 1, one for each soldier: strengths of 300 and 200
// give 3 and 2. The five soldiers of player 9 are created but must not touch either slot.
TEST_F(UnidadBaseTest, SoldiersCountUnderTheirSideAndWithoutASideNowhere)
{
    MakeTropa(1, kInfanteria, 300, 1);
    MakeTropa(1, kInfanteria, 200, 2);
    MakeTropa(1, kInfanteria, 500, 9); // no such player: no side record
    EXPECT_EQ(m_Estadisticas.m_aiTotalUnidades[0], 3);
    EXPECT_EQ(m_Estadisticas.m_aiTotalUnidades[1], 2);
}

TEST_F(UnidadBaseTest, AFinishedStateGivesWayToStandingInTheSameStepBeforeTheGroundIsRead)
{
    CTropaBase& tropa = MakeTropa(1, kInfanteria, 100);
    CUnidadBase* soldado = Soldado(tropa.m_svcDatosTropa.m_Unidades.at(0));
    game::svcDatosUnidad& datos = soldado->m_svcDatosUnidad;
    IUnidadState* viejo = datos.m_State;
    // Gives the old state a sub-state, so that the empty one found after the update shows that the
    // standing state was started afresh.
    viejo->ChangeSubState(::kAccionParada, nullptr, StrHandle());
    ASSERT_NE(viejo->m_SubState, nullptr);
    // Marks the state finished by hand; the next Update has to notice it. From then on the old
    // pointer serves for comparison alone and must not be dereferenced.
    viejo->m_Finished = kFinHecho;
    m_Ground.m_Height = 12.0f;
    soldado->Update();
    ASSERT_NE(datos.m_State, nullptr);
    EXPECT_NE(datos.m_State, viejo);
    EXPECT_EQ(datos.m_State->GetKind(), kStateParada);
    EXPECT_EQ(datos.m_State->m_SubState, nullptr);
    // The change of state, the engine's step and the reading of the ground all happen in a single
    // Update, so nobody spends a step without a state or at an outdated height.
    EXPECT_FLOAT_EQ(datos.m_Height, 12.0f);
    EXPECT_EQ(static_cast<CFakeMotorUnidad*>(soldado->m_motor)->m_Steps, 1u);

    // With the adjustment off, the ground's rise from 12 to 20 must leave the stored height at 12.
    datos.m_bAjustarAlSuelo = false;
    m_Ground.m_Height = 20.0f;
    soldado->Update();
    EXPECT_FLOAT_EQ(datos.m_Height, 12.0f);
}

// Such a soldier is created and registered, but has no state at all. ChangeState must leave it
// null and Update must cope with that, so code that uses GetState has to allow for null.
TEST_F(UnidadBaseTest, AClassOutsideTheTableKeepsItsStateAndSaysSo)
{
    LogCapture log;
    const svcGestorTropas::TDescPais* pais = m_pTropas->GetCountry(StrHandle("FRANCIA"));
    const uint32_t id =
        m_Unidades.CreateUnitFromDef(pais->m_DocUnidades, StrHandle("SIN_CLASE"), 0, m_pLogic, false);
    ASSERT_NE(id, 0u);
    CUnidadBase* oficial = Soldado(id);
    EXPECT_EQ(oficial->GetState(), nullptr);
    oficial->ChangeState(kAccionApostar, nullptr, StrHandle(), true);
    EXPECT_EQ(oficial->GetState(), nullptr);
    oficial->Update();
    EXPECT_TRUE(log.Contains("class 4 has no states"));
}

TEST_F(UnidadBaseTest, RandomPickersStayInTheirRanges)
{
    CUnidadBase* s = Soldado(MakeTropa(1, kInfanteria, 100).m_svcDatosTropa.m_Unidades.at(0));
    std::set<int32_t> ataques;
    // Random choices need many draws: 400 make it practically certain that every one of the four
    // attacks turns up, which the exact set below requires.
    for (int i = 0; i < 400; ++i)
    {
        // The argument restricts the choice to four attacks, 70 to 73.
        ataques.insert(s->GetMeleeAttackAnim(true));
        const int32_t idle = s->GetIdleAnim();
        EXPECT_TRUE(idle >= 2 && idle <= 4);
        EXPECT_TRUE(CUnidadBase::IsWalkAnim(s->GetWalkAnim()));
        EXPECT_TRUE(CUnidadBase::IsRunAnim(s->GetRunAnim()));
        EXPECT_TRUE(CUnidadBase::IsChargeAnim(s->GetChargeAnim()));
        const int32_t muerte = s->GetDeathAnim();
        EXPECT_TRUE(muerte >= 31 && muerte <= 35);
    }
    EXPECT_EQ(ataques, (std::set<int32_t>{70, 71, 72, 73})) << "never 74 with four only";
}

TEST_F(UnidadBaseTest, MessagesGoToTheStateThenToTheSoldier)
{
    CUnidadBase* s = Soldado(MakeTropa(1, kInfanteria, 100).m_svcDatosTropa.m_Unidades.at(0));
    sMsg msg;
    msg.m_uMsg = 5;
    // The message is addressed by name, so it reaches the soldier through the receiver he
    // registered under that name in Init.
    SendMsg(s->m_svcDatosUnidad.m_Name, &msg); // the standing state takes nothing; the soldier drops it
    EXPECT_EQ(s->GetState()->GetKind(), kStateParada);
}

// Models are absent in this fixture, so m_pGrx is null and every animation call has to handle
// that.
TEST_F(UnidadBaseTest, WithoutAModelTheAnimationOperationsDoNothing)
{
    CUnidadBase* s = Soldado(MakeTropa(1, kInfanteria, 100).m_svcDatosTropa.m_Unidades.at(0));
    EXPECT_EQ(s->m_svcDatosUnidad.m_pGrx, nullptr);
    s->PlayAnimationDefault(kAnimAlegria1, 0.0f, false);
    // -1 means that nothing has been started, and a request without a model must not record its
    // number.
    EXPECT_EQ(s->m_animLanzada, -1);
    EXPECT_EQ(s->GetAnimationLength(kAnimDescansar1), 0u);
    EXPECT_FALSE(s->IsAnimationPlaying(kAnimDescansar1));
    auto* parada = static_cast<UnidadState_Parada*>(s->GetState());
    // Length 0 times 10 loops answers 0 seconds, but the order is still taken: the stop that
    // follows returns true and clears the loops left.
    EXPECT_FLOAT_EQ(parada->PlayExternal(kAnimAlegria1, 10), 0.0f);
    EXPECT_TRUE(parada->StopExternalLoop());
    EXPECT_EQ(parada->m_nLoopsLeft, 0);
    EXPECT_FLOAT_EQ(parada->PlayExternal(kAnimAlegria1, 0), 0.0f);
    for (int i = 0; i < 5; ++i)
        s->Update();
    // Stopping returns false once no ordered animation is in force. The five updates must
    // therefore have ended the order for zero loops.
    EXPECT_FALSE(parada->StopExternalLoop()) << "a zero-length animation ends at its first step";
}
TEST_F(UnidadBaseTest, TheMovementLibrarysSoldierEngineTakesTheSoldiersOfABattalion)
{
    // Replaces the fixture's scripted engine with the library's own. It has to come before
    // MakeTropa, since each soldier receives his engine when he is created.
    game::RegisterMotorCreators();
    CTropaBase& tropa = MakeTropa(1, kInfanteria, 300);
    ASSERT_EQ(tropa.m_svcDatosTropa.m_Unidades.size(), 3u);
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
    {
        // Held as the base type, because the cast to the scripted engine used elsewhere would be
        // wrong for these soldiers.
        const game::CMotor* motor = Soldado(id)->m_motor;
        ASSERT_NE(motor, nullptr);
        EXPECT_EQ(motor->GetKind(), game::MOTOR_UNIDAD);
        EXPECT_TRUE(motor->IsInit());
    }
    // The battalion steps before its soldiers. There is no expectation on the result: the two
    // kinds of engine simply have to run a step together.
    tropa.Update();
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
        Soldado(id)->Update();
}
} // namespace
