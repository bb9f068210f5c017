// The resource caches: one read per name, a copy per caller, entries freed on last use or at shutdown by
// their flags, the animation a model file brings playing in every copy, and failed reads leaving nothing.
#include "graphics/scene/ModelCache.h"

#include "CacheFixture.h"
#include "render/particles/ParticleSystem.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxAnimation.h"
#include "render/scene/GrxModel.h"
#include "support/CaseNames.h"

#include "platform/Safeguards.h"

namespace
{
// One row of the flag test: which flags the first and a later lookup pass, and whether the entry
// should remain after both copies are released.
struct SCacheFlagCase
{
    const char* pszName;
    uint32_t uFirstFlags; ///< the flags of the lookup that makes the entry
    uint32_t uLaterFlags; ///< a later lookup's flags, which change nothing
    bool bKeptWhenUnused; ///< the entry outlives its last user
};

// gtest finds this overload by the argument's type and prints the row by its name, not as raw
// bytes.
void PrintTo(const SCacheFlagCase& c, std::ostream* os)
{
    *os << c.pszName;
}

// Adds the parameter to the plain cache fixture, which the other tests here use without one.
class ModelCacheFlagTest : public CacheTest, public ::testing::WithParamInterface<SCacheFlagCase>
{
};

TEST_P(ModelCacheFlagTest, OneReadPerNameAndTheFlagsDecideWhenTheEntryGoes)
{
    const SCacheFlagCase& c = GetParam();
    WriteModel("Models/Caja.V3D");
    CModelCache& cache = GetModelCache();
    CGrxModel* pFirst = cache.LoadModel("Models/Caja.V3D", c.uFirstFlags);
    ASSERT_NE(pFirst, nullptr);
    Remove("Models/Caja.V3D"); // a second read would fail now
    CGrxModel* pSecond = cache.LoadModel("Models/Caja.V3D", c.uLaterFlags);
    ASSERT_NE(pSecond, nullptr);
    // Each lookup hands out a model of its own, so every one of them needs its own Release.
    EXPECT_NE(pFirst, pSecond);
    // The named part is found in the second copy too, so the copy made from the cached entry has
    // its contents.
    EXPECT_NE(pSecond->FindByName("Cuerpo", true), nullptr);
    EXPECT_EQ(StrHandleGetString(pSecond->GetSourceName().Id()), "Models/Caja.V3D");
    EXPECT_EQ(cache.GetEntryCount(), 1u);

    // The second copy still uses the entry, so it stays whatever the flags say. They matter only
    // at the next release.
    cache.Release(pFirst);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    cache.Release(pSecond);
    EXPECT_EQ(cache.GetEntryCount(), c.bKeptWhenUnused ? 1u : 0u);
    // Shutdown removes the entries that were kept while unused. In the other rows the entry is
    // already gone and the count stays 0.
    cache.Shutdown();
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

// The first two rows pass the same flags twice. The last two mix them: 2 then 1 keeps the entry
// and 1 then 2 frees it, so the flags of the first lookup decide.
INSTANTIATE_TEST_SUITE_P(Flags, ModelCacheFlagTest,
                         ::testing::Values(SCacheFlagCase{"FreedWhenUnused", 1, 1, false},
                                           SCacheFlagCase{"KeptUntilShutdown", 2, 2, true},
                                           SCacheFlagCase{"LaterFlagsDoNotFree", 2, 1, true},
                                           SCacheFlagCase{"LaterFlagsDoNotKeep", 1, 2, false}),
                         SCaseNameFromPrint());

TEST_F(CacheTest, TheAnimationAModelBringsPlaysInEveryCopyAndIsHandedOutOnce)
{
    // The 4 comes back below as the animation's frame count. Caja is written without these
    // arguments and brings no animation.
    WriteModel("Models/Bandera.V3D", 4, 2);
    WriteModel("Models/Caja.V3D");
    CModelCache& cache = GetModelCache();
    CGrxModel* pFirst = cache.LoadAnimatedModel("Models/Bandera.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pFirst, nullptr);
    // Taking the animation also clears the remembered pointer, so a second call gives null until
    // another lookup sets it.
    IGrxAnimation* pSet = cache.TakeAnimationSet();
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(cache.TakeAnimationSet(), nullptr);
    EXPECT_EQ(pSet->GetFrameCount(), 4u);

    // A different load function with the same name finds the same entry. The lookup remembers the
    // animation again although the file was read earlier, and it is the same object as before.
    CGrxModel* pSecond = cache.LoadSkinnedModel("Models/Bandera.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(cache.TakeAnimationSet(), pSet);
    // Both copies have a controller on the one shared animation, set to loop from frame 0.
    for (CGrxModel* pCopy : {pFirst, pSecond})
    {
        const CAnimController* pController = pCopy->GetController();
        ASSERT_NE(pController, nullptr);
        EXPECT_EQ(pController->GetAnimation(), pSet);
        EXPECT_EQ(pController->GetStartFrame(), 0u);
        EXPECT_EQ(pController->GetLoop(), kAnimLoopForever);
        EXPECT_FLOAT_EQ(pController->GetRate(), 2.0f);
    }

    // A model without an animation clears what the last lookup remembered.
    CGrxModel* pPlain = cache.LoadModel("Models/Caja.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pPlain->GetController(), nullptr);
    EXPECT_EQ(cache.TakeAnimationSet(), nullptr);
    cache.Release(pPlain);
    cache.Release(pFirst);
    cache.Release(pSecond);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}

TEST_F(CacheTest, FailedReadsReturnNullAndAddNothing)
{
    // This file exists but cannot be parsed, whereas Falta has no file at all. Both must end the
    // same way.
    WriteText("Models/Roto.V3D", "not a model");
    CModelCache& cache = GetModelCache();
    EXPECT_EQ(cache.LoadModel("Models/Falta.V3D", kCacheFreeWhenUnused), nullptr);
    // The flag that keeps entries until shutdown does not make a failed read leave one behind
    // either.
    EXPECT_EQ(cache.LoadAnimatedModel("Models/Roto.V3D", kCacheFreeAtShutdown), nullptr);
    // An empty name and a null name are handled like a missing file.
    EXPECT_EQ(cache.LoadModel("", kCacheFreeWhenUnused), nullptr);
    EXPECT_EQ(cache.LoadModel(nullptr, kCacheFreeWhenUnused), nullptr);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // The animation and particle caches keep entries of their own and follow the same rule, so
    // each is checked with its own count.
    EXPECT_EQ(GetAnimationCache().GetAnimation("Anims/Falta.V3D", kCacheFreeWhenUnused), nullptr);
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 0u);
    EXPECT_EQ(GetParticleSystemCache().GetParticleSystem("FX/Falta.PTC", kCacheFreeWhenUnused), nullptr);
    EXPECT_EQ(GetParticleSystemCache().GetEntryCount(), 0u);
    cache.Release(nullptr);

    // Once the file is there, the name loads: the failure left nothing behind.
    WriteModel("Models/Falta.V3D");
    CGrxModel* pModel = cache.LoadModel("Models/Falta.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pModel, nullptr);
    cache.Release(pModel);
}

// Covers a shutdown while one model is still out: the entry waits for its last user, lookups are
// refused in between, and Init opens the cache again.
TEST_F(CacheTest, ShutdownKeepsEntriesStillInUseUntilTheirLastUserGivesThemBack)
{
    WriteModel("Models/Caja.V3D", 3);
    WriteModel("Models/Sombra.V3D");
    CModelCache& cache = GetModelCache();
    CGrxModel* pInUse = cache.LoadAnimatedModel("Models/Caja.V3D", kCacheFreeWhenUnused);
    CGrxModel* pShadow = cache.LoadModel("Models/Sombra.V3D", kCacheFreeAtShutdown);
    ASSERT_NE(pInUse, nullptr);
    ASSERT_NE(pShadow, nullptr);
    // The shadow model has no user left now, but its flag keeps the entry until the Shutdown on
    // the next line.
    cache.Release(pShadow);
    cache.Shutdown();
    // The copy still plays the cached animation, so its entry stays; nothing new is cached meanwhile.
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    // The file is still on disk, so the null comes from the cache being shut down and not from a
    // failed read.
    EXPECT_EQ(cache.LoadModel("Models/Sombra.V3D", kCacheFreeWhenUnused), nullptr);
    // Moves the animation on after the shutdown, which works only if the cached animation was
    // kept.
    pInUse->GetController()->Update(100);
    // The last user gives the model back, and this removes the entry that Shutdown had to leave.
    cache.Release(pInUse);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    // Lookups work again only after Init. The same name that was refused above now loads.
    ASSERT_TRUE(cache.Init());
    pShadow = cache.LoadModel("Models/Sombra.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pShadow, nullptr);
    cache.Release(pShadow);
}

TEST_F(CacheTest, AnimationsAreSharedAndCountedByUser)
{
    WriteAnimation("Anims/Andar.V3D", 6, 12);
    CAnimationCache& cache = GetAnimationCache();
    IGrxAnimation* pFirst = cache.GetAnimation("Anims/Andar.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pFirst, nullptr);
    // With the file gone, the second lookup can only be answered from the entry.
    Remove("Anims/Andar.V3D");
    IGrxAnimation* pSecond = cache.GetAnimation("Anims/Andar.V3D", kCacheFreeWhenUnused);
    // Unlike models, animations are not copied: both callers hold the same pointer, and the entry
    // goes only when each has released it.
    EXPECT_EQ(pFirst, pSecond);
    EXPECT_EQ(pFirst->GetFrameCount(), 6u);
    EXPECT_EQ(StrHandleGetString(pFirst->GetSourceName().Id()), "Anims/Andar.V3D");
    cache.Release(pFirst);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    cache.Release(pSecond);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
    cache.Release(nullptr);
}

// Systems are copied for each caller, since an effect places its own, while the frames they show
// are shared between the copies.
TEST_F(CacheTest, ParticleSystemsAreReadOnceAndCopiedPerCaller)
{
    WriteParticles("FX/Humo.PTC");
    CParticleSystemCache& cache = GetParticleSystemCache();
    CGrxParticleSystem* pFirst = cache.GetParticleSystem("FX/Humo.PTC", kCacheFreeWhenUnused);
    ASSERT_NE(pFirst, nullptr);
    Remove("FX/Humo.PTC");
    CGrxParticleSystem* pSecond = cache.GetParticleSystem("FX/Humo.PTC", kCacheFreeWhenUnused);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pSecond->GetNext(), nullptr); // the whole chain is copied
    // The same frames in both copies show that they come from the cached entry and are not
    // duplicated.
    EXPECT_EQ(pFirst->GetFrames(), pSecond->GetFrames());
    cache.Release(pFirst);
    EXPECT_EQ(cache.GetEntryCount(), 1u);
    cache.Release(pSecond);
    EXPECT_EQ(cache.GetEntryCount(), 0u);
}
} // namespace
