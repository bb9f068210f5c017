// Soldiers in close combat: waiting for the later of two fighters, the killing blow and its report, a death
// without a named killer, the gun crew's rest pose after a fight, and bracing.
#include "battle/troops/soldier/UnidadStateMelee.h"

#include "../TroopFixture.h"
#include "battle/movement/combat/GestorCombate.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"
#include "battle/troops/soldier/UnidadStateMuerta.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/// A soldier that keeps every animation he is told to play.
class CAnimSoldadoBase : public CUnidadBase
{
public:
    using CUnidadBase::CUnidadBase;
    // The request is stored before the base class can ignore it. With onlyIfNotPlaying set, the
    // list still grows, so it holds what was asked for, not what is playing.
    void PlayAnimationDefault(int32_t anim, float startFraction, bool onlyIfNotPlaying) override
    {
        m_Anims.push_back(anim);
        CUnidadBase::PlayAnimationDefault(anim, startFraction, onlyIfNotPlaying);
    }
    std::vector<int32_t> m_Anims;
};

// The troop class is a template argument because the object factory takes a plain creator
// function. Each kind of soldier therefore needs a type of its own that can be built from its
// parent process alone.
template <int32_t kClase> class CAnimSoldado final : public CAnimSoldadoBase
{
public:
    explicit CAnimSoldado(CProc* pParent) : CAnimSoldadoBase(pParent)
    {
        m_svcDatosUnidad.m_ClaseTropa = kClase;
    }
};

// Gives the live list, so a test may clear it. The cast throws std::bad_cast if the soldier was
// not made by one of the creators registered in SetUp.
std::vector<int32_t>& Anims(CUnidadBase* s)
{
    return dynamic_cast<CAnimSoldadoBase&>(*s).m_Anims;
}

// With nothing requested yet the answer is -1, which lies outside both ranges tested below, so a
// silent soldier counts neither as waiting nor as striking.
int32_t LastAnim(CUnidadBase* s)
{
    const std::vector<int32_t>& anims = Anims(s);
    return anims.empty() ? -1 : anims.back();
}

/// Where the tests' origin lies on the 20000 x 20000 battlefield.
constexpr float kOX = 10000.0f;
constexpr float kOZ = 10000.0f;

bool IsMeleeWait(int32_t anim)
{
    return anim == 75 || anim == 76;
}

// The range ends at 74, just below the two waiting animations 75 and 76, so no number satisfies
// both checks. The tests accept any member of a group and do not depend on which one is picked.
bool IsMeleeAttack(int32_t anim)
{
    return anim >= 70 && anim <= 74;
}

class UnidadMeleeTest : public TroopFixture
{
protected:
    void SetUp() override
    {
        TroopFixture::SetUp();
        m_pTree->AddService(&m_Gestor);
        // These creators must be in place before a test calls MakeTropa, so that the soldiers it
        // makes are the recording kind that Anims() casts to.
        CObjectFactory::RegisterCreator("UNIDAD_INFANTERIA", &CreateProcOf<CAnimSoldado<kClaseInfanteria>>);
        CObjectFactory::RegisterCreator("UNIDAD_CABALLERIA", &CreateProcOf<CAnimSoldado<kClaseCaballeria>>);
        CObjectFactory::RegisterCreator("SUB_UNIDAD_ARTILLERIA",
                                        &CreateProcOf<CAnimSoldado<kClaseArtilleria>>);
    }

    /// The first soldier of a new battalion of that kind, owned by the player, at the point.
    CUnidadBase* Fighter(uint32_t def, uint32_t tipo, float x, float z, uint32_t jugador)
    {
        const uint32_t id = MakeTropa(def, tipo, 200, {}, jugador);
        Place(id, kOX + x, kOZ + z);
        std::vector<CUnidadBase*> soldados = AI(id)->Soldiers();
        EXPECT_FALSE(soldados.empty());
        // A function that returns a value cannot use ASSERT, so an empty battalion is reported by
        // the EXPECT above and handed on as null. Callers check for null before they use the
        // soldier.
        return soldados.empty() ? nullptr : soldados[0];
    }

    // Puts a soldier straight into the melee state. The place is relative to the tests' origin,
    // with place.y carrying z: {100, 0} becomes (10100, 10000). Sub-case 0 starts with the walk to
    // the place, while kGolpear starts with the soldier already arrived. The order is a local, so
    // its address must not be used once ChangeState has returned.
    static void Fight(CUnidadBase* s, const CUnidadBase* enemy, TVector2 place, int32_t subCase,
                      SMeleeCombat* combat)
    {
        SMeleeOrden orden;
        orden.m_PosDestino = {kOX + place.x, kOZ + place.y};
        orden.m_EnemigaID = enemy->m_svcDatosUnidad.m_uIDUnidad;
        orden.m_SubCase = subCase;
        orden.m_Combat = combat;
        s->ChangeState(kAccionMelee, &orden, StrHandle(), true);
    }

    /// A gun crew member of a new battery, serving his gun.
    CUnidadBase* Gunner()
    {
        const uint32_t canon = MakeTropa(10, kArtilleria, 200);
        // Searches the sub-units of the battery's soldiers and takes the first id that resolves to
        // a soldier. Ids that give null are skipped.
        for (CUnidadBase* s : AI(canon)->Soldiers())
            for (const uint32_t sub : s->m_svcDatosUnidad.m_SubUnidades)
                if (CUnidadBase* servidor = Soldado(sub))
                {
                    SArtDispararParams servir;
                    // The crew member must be in the firing state, because the tests cast his
                    // state to UnidadState_Art_Disparar and start the melee inside it.
                    servidor->ChangeState(kAccionDisparar, &servir, StrHandle(), true);
                    return servidor;
                }
        return nullptr;
    }

    svcGestorCombate m_Gestor{nullptr};

    // Valid only while the soldier is in the melee state. Once he has changed to the dying state
    // this cast throws, so the tests look at GetAction() for him instead.
    static UnidadState_Melee& Melee(const CUnidadBase* s)
    {
        return dynamic_cast<UnidadState_Melee&>(*s->GetState());
    }
};

TEST_F(UnidadMeleeTest, TheFirstToArriveWaitsFacingTheOtherThenBothStrike)
{
    CUnidadBase* a = Fighter(1, kInfanteria, 0.0f, 0.0f, 1);
    CUnidadBase* b = Fighter(1, kInfanteria, 2000.0f, 0.0f, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Both start in sub-case 0 and walk. Their destinations are 200 apart, so each ends at his own
    // spot facing the other. No shared combat record is given.
    Fight(a, b, {100.0f, 0.0f}, 0, nullptr);
    Fight(b, a, {300.0f, 0.0f}, 0, nullptr);
    EXPECT_FALSE(Melee(a).m_HaLlegadoALuchar);
    EXPECT_TRUE(Melee(a).IsApproaching());

    // a has 100 to walk, b 1700: a arrives long before.
    for (int i = 0; i < 10 && Melee(a).m_SubCase != UnidadState_Melee::kEsperandoEnemiga; ++i)
    {
        a->Update();
        b->Update();
    }
    // The loop also ends after ten steps without success, so the phase is asserted here before
    // anything is built on it.
    ASSERT_EQ(Melee(a).m_SubCase, UnidadState_Melee::kEsperandoEnemiga);
    EXPECT_TRUE(Melee(a).m_HaLlegadoALuchar);
    EXPECT_TRUE(IsMeleeWait(LastAnim(a)));
    EXPECT_TRUE(Melee(b).IsApproaching());

    for (int i = 0; i < 60 && Melee(b).IsApproaching(); ++i)
    {
        a->Update();
        b->Update();
        // b may arrive during this very step. The checks below hold only while he is still on his
        // way, so the question is asked again after the update.
        if (Melee(b).IsApproaching())
        {
            EXPECT_EQ(Melee(a).m_SubCase, UnidadState_Melee::kEsperandoEnemiga);
            // Facing b wherever he is: his bearing from a.
            const auto& motor = static_cast<const CFakeMotorUnidad&>(*a->m_motor);
            const TVector2 d{b->m_svcDatosUnidad.m_Pos.pos.x - a->m_svcDatosUnidad.m_Pos.pos.x,
                             b->m_svcDatosUnidad.m_Pos.pos.y - a->m_svcDatosUnidad.m_Pos.pos.y};
            // The x difference comes first in atan2, so angle 0 points along +z and pi/2 along +x.
            // An enemy straight along +x, d = (1900, 0), gives pi/2. The check reads the turn
            // asked of the motor, not the soldier's own angle.
            EXPECT_NEAR(motor.m_FinalAngle, std::atan2(d.x, d.y), 1e-4f);
        }
    }
    ASSERT_FALSE(Melee(b).IsApproaching());
    for (int i = 0; i < 2; ++i) // a sees b has arrived, then strikes
    {
        a->Update();
        b->Update();
    }
    EXPECT_TRUE(IsMeleeAttack(LastAnim(a)));
    EXPECT_TRUE(IsMeleeAttack(LastAnim(b)));
    EXPECT_TRUE(Melee(a).IsFighting());
}

struct SGolpeCase
{
    const char* name;
    uint32_t killerType;
    uint32_t expectedCause; ///< the death cause the victim's battalion is told
};

class UnidadMeleeKillTest : public UnidadMeleeTest, public testing::WithParamInterface<SGolpeCase>
{
};

TEST_P(UnidadMeleeKillTest, TheKillingBlowKillsTheEnemyAndEndsTheFightFortyStepsLater)
{
    // The definition has to suit the kind of troop: 9 for the cavalry killer, 1 for the infantry
    // one. The victim is an infantryman in both cases.
    const uint32_t defAsesino = GetParam().killerType == kCaballeria ? 9 : 1;
    CUnidadBase* a = Fighter(defAsesino, GetParam().killerType, 0.0f, 0.0f, 1);
    CUnidadBase* b = Fighter(1, kInfanteria, 150.0f, 0.0f, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SMeleeCombat combate;
    // Both fighters start at the striking phase on the spot where they stand, so no walk comes
    // between. They share one combat record, in which the victim's removal is looked up later.
    Fight(a, b, {0.0f, 0.0f}, UnidadState_Melee::kGolpear, &combate);
    Fight(b, a, {150.0f, 0.0f}, UnidadState_Melee::kGolpear, &combate);
    EXPECT_TRUE(Melee(a).m_HaLlegadoALuchar);
    EXPECT_FALSE(Melee(b).HandleMessage(sMsg{})) << "only the killing blow is taken";

    // The killer is marked as well as the victim. Naming him in MarkToDie is what holds the death
    // back: b stays in the melee state until a delivers the blow.
    Melee(a).MarkToKill();
    Melee(b).MarkToDie(a);
    ASSERT_EQ(b->GetState()->GetAction(), kAccionMelee) << "with a killer the death waits for his blow";
    const uint32_t vivos = static_cast<uint32_t>(Datos(b->m_svcDatosUnidad.m_uIDTropa).m_Unidades.size());

    // Only a is updated from here on. b's change to the dying state therefore comes out of a's
    // step, the same one that requests the killing animation.
    a->Update();
    EXPECT_EQ(LastAnim(a), kAnimMatarCaC);
    EXPECT_EQ(Melee(a).m_SubCase, UnidadState_Melee::kGolpeFinal);
    EXPECT_FALSE(Melee(a).m_MuerteNotificada);
    ASSERT_EQ(b->GetState()->GetAction(), kAccionMuerta);
    EXPECT_EQ(dynamic_cast<const UnidadState_Muerta&>(*b->GetState()).m_Datos.m_Motivo,
              static_cast<int32_t>(GetParam().expectedCause));
    // The count was taken after the marking and before the blow, so the difference of one shows
    // that the battalion loses the man at the blow and not when he is marked.
    EXPECT_EQ(Datos(b->m_svcDatosUnidad.m_uIDTropa).m_Unidades.size() + 1, vivos);
    // Leaving for the dying state queues his removal from the melee.
    ASSERT_EQ(combate.m_UnidadesMuertas.size(), 1u);
    EXPECT_EQ(combate.m_UnidadesMuertas[0], b->m_svcDatosUnidad.m_uIDUnidad);

    // Counting from 1 makes this one update fewer than kPasosTrasGolpeFinal. The phase must still
    // hold after them and end on the single update that follows, which pins the exact length of
    // the wait.
    for (uint32_t paso = 1; paso < kPasosTrasGolpeFinal; ++paso)
        a->Update();
    EXPECT_EQ(Melee(a).m_SubCase, UnidadState_Melee::kGolpeFinal);
    a->Update();
    EXPECT_EQ(Melee(a).m_SubCase, UnidadState_Melee::kLuchaTerminada);
    // An enemy id of 0 means he has no opponent any more. The mark to kill is cleared with it, and
    // the death now counts as reported.
    EXPECT_EQ(Melee(a).m_EnemigaID, 0u);
    EXPECT_FALSE(Melee(a).m_MarcadaParaAsesinar);
    EXPECT_TRUE(Melee(a).m_MuerteNotificada);
    EXPECT_TRUE(IsMeleeWait(LastAnim(a)));
}

INSTANTIATE_TEST_SUITE_P(Killers, UnidadMeleeKillTest,
                         testing::Values(SGolpeCase{"Infantryman", kInfanteria, 1},
                                         SGolpeCase{"Horseman", kCaballeria, 2}),
                         CaseName<SGolpeCase>);

TEST_F(UnidadMeleeTest, MarkedToDieWithoutAKillerReportsAtOnce)
{
    CUnidadBase* a = Fighter(1, kInfanteria, 0.0f, 0.0f, 1);
    CUnidadBase* b = Fighter(1, kInfanteria, 150.0f, 0.0f, 2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Only b enters the melee, and without a combat record, so leaving the state has to work with
    // a null record too.
    Fight(b, a, {150.0f, 0.0f}, UnidadState_Melee::kGolpear, nullptr);
    // With no killer there is no blow to wait for. The change to the dying state happens inside
    // this call, without an update, and the cause is 1, the same as for an infantryman's blow.
    Melee(b).MarkToDie(nullptr);
    ASSERT_EQ(b->GetState()->GetAction(), kAccionMuerta);
    EXPECT_EQ(dynamic_cast<const UnidadState_Muerta&>(*b->GetState()).m_Datos.m_Motivo, 1);
}

struct SReposoCase
{
    const char* name;
    bool anchored;
    int32_t restAnim;
};

class UnidadArtMeleeTest : public UnidadMeleeTest, public testing::WithParamInterface<SReposoCase>
{
};

TEST_P(UnidadArtMeleeTest, AGunnerLeavingTheFightTakesHisRestPoseAndLeavesTheMelee)
{
    CUnidadBase* servidor = Gunner();
    ASSERT_NE(servidor, nullptr);
    auto& arma = dynamic_cast<UnidadState_Art_Disparar&>(*servidor->GetState());
    // Set directly on the firing state. IsGunAnchored() on the soldier must give the same answer,
    // and the rest pose after the fight depends on it.
    arma.m_Anclada = GetParam().anchored;
    EXPECT_EQ(servidor->IsGunAnchored(), GetParam().anchored);

    SMeleeCombat combate;
    SArtMeleeOrden orden;
    orden.m_Combat = &combate;
    // The melee runs as a sub-state of the firing state, so the soldier's main state is not
    // replaced and the reference arma stays valid throughout the test.
    arma.StartMelee(&orden);
    ASSERT_NE(dynamic_cast<UnidadState_Art_Melee*>(arma.m_SubState), nullptr);
    EXPECT_TRUE(IsMeleeAttack(LastAnim(servidor)));
    // The gun crew's melee accepts an empty message, whereas the ordinary melee state refuses the
    // same one.
    EXPECT_TRUE(arma.m_SubState->HandleMessage(sMsg{}));
    servidor->Update();
    EXPECT_EQ(dynamic_cast<UnidadState_Art_Melee&>(*arma.m_SubState).m_SubCase, 0);

    // Ending the sub-state requests the rest pose and queues the gunner's id in m_UnidadesMuertas,
    // although he is alive. The list thus holds those who leave the melee, not just the dead.
    arma.ClearSubState(true);
    EXPECT_EQ(LastAnim(servidor), GetParam().restAnim);
    ASSERT_EQ(combate.m_UnidadesMuertas.size(), 1u);
    EXPECT_EQ(combate.m_UnidadesMuertas[0], servidor->m_svcDatosUnidad.m_uIDUnidad);
}

INSTANTIATE_TEST_SUITE_P(Guns, UnidadArtMeleeTest,
                         testing::Values(SReposoCase{"Anchored", true, kAnimDescansarAncladaMelee},
                                         SReposoCase{"Limbered", false, kAnimDescansar1}),
                         CaseName<SReposoCase>);

TEST_F(UnidadMeleeTest, AGunnerKilledInTheFightKeepsHisFall)
{
    CUnidadBase* servidor = Gunner();
    ASSERT_NE(servidor, nullptr);
    SArtMeleeOrden orden;
    dynamic_cast<UnidadState_Art_Disparar&>(*servidor->GetState()).StartMelee(&orden);
    std::vector<int32_t>& anims = Anims(servidor);
    // Drops what was requested while he served and fought, so the loop below sees only what the
    // change to the dying state asks for.
    anims.clear();
    servidor->ChangeState(kAccionMuerta, nullptr, StrHandle(), true);
    // Leaving the fight normally requests a rest pose, which would cut off the fall when he leaves
    // by dying. Both poses are ruled out, and no particular fall is demanded.
    for (const int32_t anim : anims)
        EXPECT_TRUE(anim != kAnimDescansarAncladaMelee && anim != kAnimDescansar1) << anim;
}

TEST_F(UnidadMeleeTest, ABracedSoldierHoldsTheBracingPose)
{
    CUnidadBase* a = Fighter(1, kInfanteria, 0.0f, 0.0f, 1);
    ASSERT_NE(a, nullptr);
    a->ChangeState(kAccionSoportarCarga, nullptr, StrHandle(), true);
    ASSERT_EQ(a->GetState()->GetKind(), kStateSoportarCarga);
    EXPECT_EQ(LastAnim(a), kAnimSoportarCarga);
    // Bracing does not run out by itself: after twenty updates the state is the same and its
    // finish value is still 0, meaning not finished.
    for (int i = 0; i < 20; ++i)
        a->Update();
    EXPECT_EQ(a->GetState()->GetKind(), kStateSoportarCarga);
    EXPECT_EQ(a->GetState()->GetFinished(), 0);
}
} // namespace
