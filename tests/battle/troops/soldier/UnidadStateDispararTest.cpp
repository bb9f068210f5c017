// Soldiers firing their muskets with the sample rifleman's animations: the first shots of a battalion spread
// over the firing spread, every later cycle alike for every soldier and lengthened by a long reload.
#include "battle/troops/soldier/UnidadStateDisparar.h"

#include "../SampleModels.h"
#include "../TroopFixture.h"
#include "core/runtime/GameTimer.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{
// Numbers of the standing position's animations: the aim, 38, is played once on entering, then the
// shot, 40, and the aim cycle, 39, take turns.
constexpr int32_t kApuntarDePie = 38;
constexpr int32_t kCicloDePie = 39;
constexpr int32_t kDispararDePie = 40;

TEST(FiringSpreadTest, IsAThirdOfTheRateAndNeverZero)
{
    // The third is rounded to the nearest step: 10 gives 3.33 and so 3, 20 gives 6.67 and so 7. A
    // rate of 0 would give 0, which is raised to 1.
    EXPECT_EQ(FiringSpreadSteps(10), 3u);
    EXPECT_EQ(FiringSpreadSteps(20), 7u);
    EXPECT_EQ(FiringSpreadSteps(2), 1u);
    EXPECT_EQ(FiringSpreadSteps(0), 1u);
}

struct SCicloCase
{
    const char* name;
    uint32_t reloadBeyondAim; ///< the battalion's reload time past the aim cycle's length, 0 none
};

// The body runs once for each reload time, on soldiers with real animation lengths.
class UnidadDispararTest : public WithSampleModels<TroopFixture>,
                           public testing::WithParamInterface<SCicloCase>
{
};

TEST_P(UnidadDispararTest, FirstShotsSpreadOverFAndEveryLaterCycleIsAlike)
{
    // The step counts below assume ten steps a second, which makes the spread 3 and the possible
    // offsets 0, 1 and 2.
    ASSERT_EQ(GetGameTimer().GetRate(), 10u);
    const uint32_t f = FiringSpreadSteps(10);
    const uint32_t id = Create(AddBatallon(12, kInfanteria, 3000));
    ASSERT_NE(id, 0u);
    const std::vector<CUnidadBase*> soldados = AI(id)->Soldiers();
    ASSERT_EQ(soldados.size(), 30u);
    const uint32_t apuntar = soldados[0]->GetAnimationLength(kApuntarDePie);
    const uint32_t ciclo = soldados[0]->GetAnimationLength(kCicloDePie);
    const uint32_t disparo = soldados[0]->GetAnimationLength(kDispararDePie);
    ASSERT_GT(apuntar, 0u);
    ASSERT_GT(ciclo, 0u);
    ASSERT_GT(disparo, 0u);
    // A reload longer than the aim cycle takes its place in the period. With a cycle of 12 and 7
    // beyond it, the reload is 19 and every period grows by 7.
    const uint32_t recarga = GetParam().reloadBeyondAim == 0 ? 0 : ciclo + GetParam().reloadBeyondAim;
    // Set before the order, so that the first cycle already uses it.
    Datos(id).m_uTieRec = recarga;

    SDispararParams disparar;
    disparar.m_Modo = UnidadState_Disparar::kModoDePie;
    // Every soldier gets the order before anyone takes a step. Differences between their first
    // shots can then come from their own offsets alone.
    for (CUnidadBase* s : soldados)
        s->ChangeState(kAccionDisparar, &disparar, StrHandle(), true);
    // The step of each soldier's shots (sub-phase 4 taken), from step 1.
    std::vector<std::vector<uint32_t>> disparos(soldados.size());
    for (uint32_t paso = 1; paso <= 200; ++paso)
        for (size_t i = 0; i < soldados.size(); ++i)
        {
            // Casting to a reference throws if a soldier has left the firing state, so the test
            // fails at once and does not read some other state.
            auto& estado = dynamic_cast<UnidadState_Disparar&>(*soldados[i]->GetState());
            // Read before the update, because sub-phase 4 is carried out by the update that finds
            // it. Reading afterwards would already show the next one.
            const int32_t antes = estado.m_SubCase;
            soldados[i]->Update();
            if (antes == 4)
                disparos[i].push_back(paso);
        }

    std::set<uint32_t> primeros;
    // Firing, its wait, the rest of the spread, the aim cycle and its wait: the same for every offset.
    const uint32_t periodo = disparo + f + std::max(ciclo, recarga) + 4;
    // Frames of 10 for the shot and 12 for the cycle, no reload time and a spread of 3 make the
    // period 10 + 3 + 12 + 4 = 29. The offset does not appear in it, so the order in which
    // soldiers fire stays the same from cycle to cycle.
    for (size_t i = 0; i < soldados.size(); ++i)
    {
        ASSERT_GE(disparos[i].size(), 3u);
        const auto& estado = dynamic_cast<const UnidadState_Disparar&>(*soldados[i]->GetState());
        // Aiming (one step to start, its length to wait), the soldier's own offset, then the shot.
        EXPECT_EQ(disparos[i][0], 1 + apuntar + estado.m_FramesTransition + 1);
        // Collects the distinct first steps. With an aim of 8 frames, offsets of 0 to 2 would put
        // them at steps 10, 11 and 12.
        primeros.insert(disparos[i][0]);
        for (size_t k = 1; k < disparos[i].size(); ++k)
            EXPECT_EQ(disparos[i][k] - disparos[i][k - 1], periodo) << "soldier " << i << " shot " << k;
    }
    EXPECT_GT(primeros.size(), 1u) << "the first shots are not one volley";
    // The largest offset is one less than the spread, so at this rate the first and last soldier
    // are at most 2 steps apart.
    EXPECT_LE(*primeros.rbegin() - *primeros.begin(), f - 1);
}

INSTANTIATE_TEST_SUITE_P(Reload, UnidadDispararTest,
                         testing::Values(SCicloCase{"within the aim cycle", 0},
                                         SCicloCase{"longer than the aim cycle", 7}),
                         [](const testing::TestParamInfo<SCicloCase>& c)
                         { return CaseNameOf(c.param.name); });

class UnidadDispararRecargaTest : public WithSampleModels<TroopFixture>
{
};

// A battalion still reloading may not shoot straight after raising its muskets. The soldier goes
// from the aim to the aim cycle and first sits out the reload there.
TEST_F(UnidadDispararRecargaTest, AReloadingBattalionsFirstShotWaitsForTheAimCycle)
{
    const uint32_t id = Create(AddBatallon(12, kInfanteria, 100));
    ASSERT_NE(id, 0u);
    CUnidadBase& s = *AI(id)->Soldiers().at(0);
    // Any value other than 0 stands for a reload under way. It is set before the order, so the
    // state finds it from its first step.
    Datos(id).m_uTicksUltimaRecarga = 50;
    SDispararParams disparar;
    disparar.m_Modo = UnidadState_Disparar::kModoRodilla;
    s.ChangeState(kAccionDisparar, &disparar, StrHandle(), true);
    auto& estado = dynamic_cast<UnidadState_Disparar&>(*s.GetState());
    // Runs one update more than the animation's length, since one starts the kneeling aim and the
    // rest wait for it: 9 updates for 8 frames.
    for (uint32_t paso = 0; paso <= s.GetAnimationLength(42); ++paso)
        s.Update();
    EXPECT_EQ(estado.m_SubCase, 2) << "through the aim cycle";
    s.Update();
    // The wait is the longer of cycle and reload, plus the soldier's offset. A cycle of 12, a
    // reload of 20 and an offset of 2 make 22.
    EXPECT_EQ(estado.m_WaitFrames,
              std::max(s.GetAnimationLength(43), Datos(id).m_uTieRec) + estado.m_FramesTransition);
    EXPECT_TRUE(s.IsAnimationPlaying(43));
    // Still set, as no shot has been fired yet.
    EXPECT_TRUE(estado.m_bFirstTime);
}

/// The sample battery's gun with its own animation set.
class UnidadArtDispararGiroTest : public WithSampleModels<TroopFixture>
{
protected:
    // The base sets up first, since it provides the troop manager that is then shut down and
    // initialised again with the sample game's definitions. Battalions must be created after this,
    // or they would use the earlier ones.
    void SetUp() override
    {
        WithSampleModels<TroopFixture>::SetUp();
        m_pTropas->Shutdown();
        ASSERT_TRUE(m_pTropas->Init(StrHandle("Game/GameModes/Batalla/DefTropas.sb")));
    }
};

TEST_F(UnidadArtDispararGiroTest, AGunOffItsTargetAnchorsTurnsWithStartCycleAndEndThenFires)
{
    const uint32_t id = Create(AddBatallon(3, kArtilleria, 100));
    ASSERT_NE(id, 0u);
    CUnidadBase& canon = *Soldado(Datos(id).m_Unidades.at(0));
    ASSERT_TRUE(canon.HasAnimation(51));
    // Position and heading are fixed before the order, so the turn is known. The target lies 2000
    // units along x and none along z, which from heading 0 is a quarter turn, 1.5707964 radians.
    canon.m_svcDatosUnidad.m_Pos = m_Map.Locate({1000.0f, 1000.0f}, 0xFFFFF);
    canon.m_svcDatosUnidad.m_Ang = 0.0f;
    SArtDispararParams orden;
    orden.m_TargetPos = {3000.0f, 0.0f, 1000.0f}; // a quarter turn to the right
    canon.ChangeState(kAccionDisparar, &orden, StrHandle(), true);
    auto& servicio = dynamic_cast<UnidadState_Art_Disparar&>(*canon.GetState());
    std::vector<int32_t> animaciones;
    // Stops at the first shot. The limit of 200 steps keeps a gun that never fires from hanging
    // the test.
    for (int paso = 0; paso < 200 && servicio.m_NumDisparos == 0; ++paso)
    {
        canon.Update();
        // Records an animation only when it changes, so the list gives the order and does not
        // depend on how long each one lasts.
        if (animaciones.empty() || animaciones.back() != canon.m_animLanzada)
            animaciones.push_back(canon.m_animLanzada);
    }
    // Putting the tool down first depends on what the gun was playing.
    if (!animaciones.empty() && animaciones.front() == kAnimDejar)
        animaciones.erase(animaciones.begin());
    // The turn itself is 51, 52 and 53, its start, cycle and end. 60 shows on both sides of it,
    // which means the gun passes through the same animation before turning and again before
    // firing.
    EXPECT_EQ(animaciones, (std::vector<int32_t>{49, 60, 51, 52, 53, 60, 47}));
    EXPECT_TRUE(servicio.IsGunAnchored());
    EXPECT_EQ(servicio.m_NumDisparos, 1u);
    EXPECT_NEAR(canon.m_svcDatosUnidad.m_Ang, 1.5707964f, 0.01f);
}
} // namespace
