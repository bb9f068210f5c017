// Standing soldiers with the sample rifleman's model: rest and idle variants drawn per soldier, ordered
// animations with their repeats, and what "playing" means for an animation.
#include "battle/troops/soldier/UnidadStateParada.h"

#include "../SampleModels.h"
#include "../TroopFixture.h"
#include "SampleDataFolder.h"
#include "core/runtime/GameTimer.h"
#include "graphics/scene/AnimationSet.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/scene/AnimController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace
{
// Adds the sample models to the troop fixture, so animation lengths are real and the waits derived
// from them can be checked.
class UnidadAnimTest : public WithSampleModels<TroopFixture>
{
protected:
    // Strength decides the headcount at one soldier per 100: 2000 gives the twenty of the first
    // test and 100 gives a lone soldier.
    CTropaBase& MakeTropa(int32_t vida)
    {
        const uint32_t id = Create(AddBatallon(8, kInfanteria, vida));
        EXPECT_NE(id, 0u);
        return *Tropa(id);
    }

    // The kind check does not stop the test, and the cast below it is unchecked, so call this only
    // while the soldier is standing.
    static UnidadState_Parada& Standing(CUnidadBase& s)
    {
        EXPECT_EQ(s.GetState()->GetKind(), kStateParada);
        return static_cast<UnidadState_Parada&>(*s.GetState());
    }
};

TEST_F(UnidadAnimTest, SoldiersRestAndShowTheirIdleVariantsOutOfStep)
{
    CTropaBase& tropa = MakeTropa(2000);
    ASSERT_EQ(tropa.m_svcDatosTropa.m_Unidades.size(), 20u);
    CUnidadBase& primero = *Soldado(tropa.m_svcDatosTropa.m_Unidades[0]);
    ASSERT_NE(primero.m_svcDatosUnidad.m_pGrx, nullptr);
    EXPECT_EQ(primero.m_svcDatosUnidad.m_pGrx->GetGroup(),
              static_cast<game::CGrxTroopGroup*>(
                  static_cast<game::CGrxObject*>(tropa.m_svcDatosTropa.m_pGrupoTropaGrx)));
    const uint32_t descanso = primero.GetAnimationLength(kAnimDescansar1);
    // With a length of 1 the upper bound on the waits, 20 * (1 - 1), would be 0 and there would be
    // no spread to look for.
    ASSERT_GT(descanso, 1u);

    std::set<uint32_t> esperas;
    for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
    {
        CUnidadBase& s = *Soldado(id);
        EXPECT_EQ(s.m_animLanzada, kAnimDescansar1);
        EXPECT_LE(Standing(s).m_WaitFrames, 20u * (descanso - 1));
        esperas.insert(Standing(s).m_WaitFrames);
    }
    // One wait shared by the battalion would leave a single value in the set.
    EXPECT_GT(esperas.size(), 5u) << "every rest wait is drawn separately";

    std::set<int32_t> variantes;
    std::set<uint32_t> vueltas;
    // Sub-case 0 is rest and 1 is an idle variant. The sub-case is read before Update and again
    // after it, so the very step that returns from variant to rest is caught, and the rest
    // animation must already have been started in that step.
    for (int paso = 0; paso < 400; ++paso)
        for (const uint32_t id : tropa.m_svcDatosTropa.m_Unidades)
        {
            CUnidadBase& s = *Soldado(id);
            const int32_t antes = Standing(s).m_SubCase;
            s.Update();
            if (Standing(s).m_SubCase == 1)
                variantes.insert(s.m_animLanzada);
            if (antes == 1 && Standing(s).m_SubCase == 0)
            {
                EXPECT_EQ(s.m_animLanzada, kAnimDescansar1);
                vueltas.insert(id);
            }
        }
    // The set gathers the variants of all twenty soldiers over 400 steps, so it must hold 2, 3 and
    // 4 and nothing else.
    EXPECT_EQ(variantes, (std::set<int32_t>{2, 3, 4}));
    EXPECT_GT(vueltas.size(), 10u) << "after the variant, back to rest";
}

TEST_F(UnidadAnimTest, AnOrderedAnimationRepeatsItsLoopsAndAnswersItsDuration)
{
    CUnidadBase& s = *Soldado(MakeTropa(100).m_svcDatosTropa.m_Unidades.at(0));
    UnidadState_Parada& parada = Standing(s);
    const uint32_t largo = s.GetAnimationLength(kAnimAlegria1);
    ASSERT_GT(largo, 0u);
    const float fps = static_cast<float>(GetGameTimer().GetRate());
    // The answer is in seconds: frames times loops over the step rate. An animation of 20 frames
    // played 3 times at 10 steps a second answers 6.
    EXPECT_FLOAT_EQ(parada.PlayExternal(kAnimAlegria1, 3), static_cast<float>(largo) * 3.0f / fps);
    EXPECT_EQ(s.m_animLanzada, kAnimAlegria1);
    EXPECT_TRUE(s.IsAnimationPlaying(kAnimAlegria1));
    // The order lasts exactly loops times length steps. With 20 frames and 3 loops it is still in
    // force after 59 updates, and the 60th ends it.
    for (uint32_t i = 0; i < 3 * largo - 1; ++i)
    {
        s.Update();
        ASSERT_TRUE(parada.m_bExternalAni) << i;
        EXPECT_EQ(s.m_animLanzada, kAnimAlegria1);
    }
    s.Update();
    EXPECT_FALSE(parada.m_bExternalAni);

    parada.PlayExternal(kAnimAlegria2, 10);
    s.Update();
    // Stopping drops the loops still to come but lets the current pass finish. One step of that
    // pass is already done, so a further full length of updates is enough to see the end, far
    // short of the ten loops ordered.
    EXPECT_TRUE(parada.StopExternalLoop());
    for (uint32_t i = 0; i < s.GetAnimationLength(kAnimAlegria2); ++i)
        s.Update();
    EXPECT_FALSE(parada.m_bExternalAni) << "the pass under way was the last";
}

TEST_F(UnidadAnimTest, PlayingOnlyIfNotPlayingLeavesTheCurrentAnimation)
{
    CUnidadBase& s = *Soldado(MakeTropa(100).m_svcDatosTropa.m_Unidades.at(0));
    CAnimController* controller = s.m_svcDatosUnidad.m_pGrx->GetAnimationController();
    ASSERT_NE(controller, nullptr);
    s.PlayAnimation(kAnimAlegria1, 0.0f, 0, false);
    const IGrxAnimation* actual = controller->GetAnimation();
    // 99 is a marker. Starting an animation records its number here, so finding 99 afterwards
    // proves that the call returned without starting anything.
    s.m_animLanzada = 99;
    s.PlayAnimationDefault(kAnimAlegria1, 0.5f, true);
    EXPECT_EQ(s.m_animLanzada, 99) << "already current: nothing restarts";
    EXPECT_EQ(controller->GetAnimation(), actual);
    EXPECT_FALSE(s.IsAnimationPlaying(kAnimDescansar1));
    // The answer depends on the model's own animation set, so a number valid for one class can be
    // missing from another.
    EXPECT_TRUE(s.HasAnimation(3));
    EXPECT_FALSE(s.HasAnimation(kAnimDisparar)) << "the gun's, not the rifleman's";
}
} // namespace
