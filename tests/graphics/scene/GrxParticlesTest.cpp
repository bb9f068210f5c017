// Effect instances: parts from a record (all, or one at random), their lifetime against the frame times,
// endless and restarted instances, creation by index, random lists, the preloading counts and placing parts
// at a locator model's markers.
#include "graphics/scene/GrxParticles.h"

#include "RendererFixture.h"
#include "V3dWriter.h"
#include "app/builtins/BattleEffects.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/fs/PathResolver.h"
#include "render/particles/ParticleSystem.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxModel.h"

#include <fstream>

#include "platform/Safeguards.h"

// Inside the graphics namespace: a using-directive would leak into the other files of a unity batch.
namespace game
{
namespace
{

/// The x of the emitter matrix of the systems the effect submits in one frame.
float GetParticleListFront(CGrxParticles& effect)
{
    // Emptying the list first means the front entry can only come from the Update below. An effect
    // that submits nothing gives -1.
    ClearParticleList();
    effect.Update();
    const std::vector<CGrxParticleSystem*>& list = GetParticleList();
    return list.empty() ? -1.0f : list.front()->m_world.m[12];
}

// Each test gets a started renderer, the sample data on the search path and an initialised scene.
// The kind creators, the effect table, the file cache, the particle list and the camera stack are
// global, so TearDown puts them back for the next test.
class GrxParticlesTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // A failed ASSERT in SetUp makes gtest skip the test body but still run TearDown, so
        // TearDown must cope with a partly built fixture.
        ASSERT_TRUE(StartRenderer());
        AddSearchPath(std::string(kSampleDataFolder) + "/");
        // Kinds left by an earlier test are dropped before the base kinds and the effect kind are
        // registered. The kinds must be in place before a test calls CreateObject.
        ResetKindCreators();
        RegisterBaseKinds();
        RegisterEffectKind();
        ASSERT_TRUE(m_scene.Init());
    }
    void TearDown() override
    {
        // The scene goes first, while the tables and the renderer its objects may still need are
        // up. The base fixture is torn down last for the same reason.
        m_scene.Shutdown();
        GetEffectTable().Clear();
        SBFileCacheClear();
        ResetKindCreators();
        ClearParticleList();
        ClearCameraStack();
        RendererTest::TearDown();
    }

    // Runs one scene update of ms milliseconds. The integer and the float time are set to the same
    // value, and the fraction keeps its default.
    void Frame(int32_t ms)
    {
        SGrxFrameTiming timing;
        timing.iFrameMs = ms;
        timing.fFrameMs = static_cast<float>(ms);
        m_scene.Update(timing);
    }

    // Compares addresses only and does not follow pObject, so it can be asked about an object that
    // has already been deleted. It looks only in the drawables.
    static bool IsAlive(const CGrxScene& scene, const CGrxObject* pObject)
    {
        for (const CGrxObject* p : scene.GetDrawables())
            if (p == pObject)
                return true;
        return false;
    }

    // Builds a record whose parts all name the same sample file, so a random pick gives the same
    // kind of part whichever entry it takes. fTime keeps its default, and tests that need another
    // duration set it themselves.
    static SEffectRecord Smokes(size_t count, bool bRandom)
    {
        SEffectRecord record;
        record.hName = StrHandle("Humo");
        record.bRandom = bRandom;
        for (size_t i = 0; i < count; ++i)
            record.vParticles.push_back({StrHandle("FX/SMOKE.PTC"), false, 0.0f});
        return record;
    }

    CGrxScene m_scene;
};

// Follows one effect through its whole life. At 60 ms a frame the elapsed time goes 60, 120: the
// second frame ends past the 100 ms and still counts as drawn, and the end takes effect in the
// third.
TEST_F(GrxParticlesTest, AHundredMillisecondEffectSeenByFramesOfSixtyIsDrawnTwiceThenGivesItselfBack)
{
    auto* pEffect = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    ASSERT_NE(pEffect, nullptr);
    ASSERT_TRUE(pEffect->InitFromRecord(Smokes(1, false), kCacheFreeWhenUnused));
    EXPECT_STREQ(pEffect->GetName().Text(), "Humo");
    // SetDuration takes seconds and GetDuration returns milliseconds, so 0.1 becomes 100. It comes
    // after InitFromRecord, which sets a duration of its own.
    pEffect->SetDuration(0.1f);
    ASSERT_EQ(pEffect->GetDuration(), 100u);

    Frame(60);
    EXPECT_EQ(pEffect->GetElapsed(), 60u);
    Frame(60);
    EXPECT_EQ(pEffect->GetElapsed(), 120u);
    EXPECT_EQ(pEffect->GetDrawnFrames(), 2u);
    Frame(60);
    EXPECT_EQ(pEffect->GetDrawnFrames(), 2u) << "the third frame draws nothing";
    // The third frame only queues the effect. It stays among the drawables until the next Update
    // empties the queue, so pEffect may still be used here but not after the fourth frame.
    ASSERT_EQ(m_scene.GetDeferred().size(), 1u);
    EXPECT_TRUE(IsAlive(m_scene, pEffect));
    Frame(60);
    EXPECT_FALSE(IsAlive(m_scene, pEffect)) << "released at the start of the fourth frame";
}

// Uses the same 100 ms and 60 ms frames as the drawn case, so the two lifetimes can be compared
// frame by frame.
TEST_F(GrxParticlesTest, WithEffectsStillAnEffectKeepsItsTimeAndEndsButSubmitsNothing)
{
    auto* pEffect = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    ASSERT_TRUE(pEffect->InitFromRecord(Smokes(1, false), kCacheFreeWhenUnused));
    pEffect->SetDuration(0.1f);
    m_scene.SetEffectsAnimated(false);
    // The particle list is global, so it is emptied here to make the later check cover these
    // frames alone.
    ClearParticleList();
    Frame(60);
    Frame(60);
    EXPECT_EQ(pEffect->GetElapsed(), 120u);
    EXPECT_EQ(pEffect->GetDrawnFrames(), 0u);
    EXPECT_TRUE(GetParticleList().empty());
    // As in the drawn case, the third frame queues the release and the fourth carries it out.
    Frame(60);
    Frame(60);
    EXPECT_FALSE(IsAlive(m_scene, pEffect)) << "given back on time, as a drawn one";
    // The switch belongs to the scene, and Init sets it back to on. The scene is left initialised
    // because TearDown shuts it down again.
    m_scene.Shutdown();
    ASSERT_TRUE(m_scene.Init());
    EXPECT_TRUE(m_scene.AreEffectsAnimated()) << "a new scene animates them again";
}

TEST_F(GrxParticlesTest, EndlessAndRestartedEffectsNeverGiveThemselvesBack)
{
    auto* pEndless = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    SEffectRecord record = Smokes(1, false);
    // A time given in the record replaces the one worked out from the parts, so this must be set
    // before InitFromRecord.
    record.fTime = kEffectEndless;
    ASSERT_TRUE(pEndless->InitFromRecord(record, kCacheFreeWhenUnused));
    EXPECT_EQ(pEndless->GetDuration(), kEffectDurationEndless);
    auto* pRestarted = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    // Restart succeeds on an effect that was given no record and no parts, and gives it a duration
    // value of its own.
    ASSERT_TRUE(pRestarted->Restart());
    EXPECT_EQ(pRestarted->GetDuration(), kEffectDurationRestarted);
    // Fifty seconds pass in steps of one. The endless effect is drawn in each of the 50 frames,
    // and neither effect ends up in the deferred list.
    for (int i = 0; i < 50; ++i)
        Frame(1000);
    EXPECT_TRUE(m_scene.GetDeferred().empty());
    EXPECT_EQ(pEndless->GetDrawnFrames(), 50u);
    EXPECT_TRUE(IsAlive(m_scene, pRestarted));
}

TEST_F(GrxParticlesTest, RecordPartsAllInOrderOrOneAtRandomAndMissingFilesSkipped)
{
    auto* pAll = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    SEffectRecord all = Smokes(2, false);
    // A part whose file cannot be found does not fail the effect: InitFromRecord still returns
    // true and 2 of the 3 parts are there.
    all.vParticles.push_back({StrHandle("FX/NONE.PTC"), false, 0.0f});
    ASSERT_TRUE(pAll->InitFromRecord(all, kCacheFreeWhenUnused));
    EXPECT_EQ(pAll->GetParticleSystemCount(), 2u);
    EXPECT_GT(pAll->GetDuration(), 0u) << "as long as its longest part";
    // ComputeLength gives seconds. The product is cut, not rounded, to whole milliseconds, and the
    // test repeats the same arithmetic so that both sides agree exactly.
    EXPECT_EQ(pAll->GetDuration(), static_cast<uint32_t>(pAll->ComputeLength() * 1000.0f));
    TMatrix4 moved;
    MatrixTranslation(moved, 5.0f, 0.0f, 0.0f);
    // The first call places the effect at x = 5 and the second moves it another 5 from there, so
    // its systems are submitted at 10. Two translations give the same result in either order, so
    // the order of multiplication is not covered here.
    pAll->SetTransform(moved);
    pAll->SetTransformRelative(moved);
    EXPECT_FLOAT_EQ(GetParticleListFront(*pAll), 10.0f) << "the relative move adds to the placed one";

    auto* pRandom = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    // One of the three parts is picked. Since they are all alike, the test holds for any pick.
    ASSERT_TRUE(pRandom->InitFromRecord(Smokes(3, true), kCacheFreeWhenUnused));
    EXPECT_EQ(pRandom->GetParticleSystemCount(), 1u);
    EXPECT_EQ(pRandom->GetModelCount(), 0u);

    auto* pEmpty = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    // A record with no parts is accepted and gives a duration of 0.
    ASSERT_TRUE(pEmpty->InitFromRecord(SEffectRecord(), kCacheFreeWhenUnused));
    EXPECT_EQ(pEmpty->GetDuration(), 0u);
    Frame(16);
    Frame(16);
    // The count of 1 also shows that the two smoke effects above are still running after these
    // frames.
    EXPECT_EQ(m_scene.GetDeferred().size(), 1u) << "an empty effect gives itself back in its second frame";
}

TEST_F(GrxParticlesTest, CreationByIndexRandomListsAndPreloadCounts)
{
    ASSERT_TRUE(LoadEffectTable());
    const CEffectTable& table = GetEffectTable();
    // The table index comes from the effect's name, so the test does not depend on the order of
    // the entries.
    CGrxParticles* pFlash = CreateObjectFromDefinition(
        table, static_cast<uint32_t>(FindBattleEffect("DisparoInfDePie1")), kCacheFreeAtShutdown);
    ASSERT_NE(pFlash, nullptr);
    EXPECT_EQ(pFlash->GetParticleSystemCount(), 1u) << "the sample's flash is RANDOM";
    // The count is one past the last valid index, so this checks the upper bound.
    EXPECT_EQ(CreateObjectFromDefinition(table, kBattleEffectCount, 1), nullptr);
    EXPECT_EQ(CreateRandomEffect(table, nullptr, 0), nullptr);
    const uint32_t list[] = {static_cast<uint32_t>(FindBattleEffect("HumoEdificio"))};
    CGrxParticles* pSmoke = CreateRandomEffect(table, list, 0);
    EXPECT_EQ(pSmoke, nullptr) << "an empty list has no entry 0";
    // With a single entry the random choice is fixed, so the duration checked below is known to be
    // that of HumoEdificio.
    pSmoke = CreateRandomEffect(table, list, 1);
    ASSERT_NE(pSmoke, nullptr);
    EXPECT_EQ(pSmoke->GetDuration(), kEffectDurationEndless);

    // The flash and the smoke made above are still in the scene, so the count is compared with
    // this value and not with zero.
    const size_t before = m_scene.GetDrawables().size();
    // The two totals depend on the effect table in the sample data and must follow any change to
    // its land or naval entries.
    EXPECT_EQ(PreloadEffects(table, kEffectKindLand), 43u);
    EXPECT_EQ(PreloadEffects(table, kEffectKindNaval), 15u);
    EXPECT_EQ(PreloadEffects(table, kEffectKindNone), 0u) << "entry 0 is never made";
    EXPECT_EQ(m_scene.GetDrawables().size(), before) << "preloaded effects are released at once";

    // The kind is stored in the table and must survive the reload to be preloaded. The result is
    // the same 15 as in the direct call above, and the pending kind is cleared afterwards so that
    // it is not preloaded twice.
    GetEffectTable().SetPendingPreload(kEffectKindNaval);
    EXPECT_EQ(ReloadAndPreload(GetEffectTable()), 15u);
    EXPECT_EQ(GetEffectTable().GetPendingPreload(), 0u);
}
TEST_F(GrxParticlesTest, LocatorMarkersPlaceTheNumberedPartsAndNothingElse)
{
    auto* pEffect = static_cast<CGrxParticles*>(m_scene.CreateObject(kGrxParticles));
    // Two systems and one model give the list sizes the marker numbers are checked against: 1 and
    // 2 are valid for systems, and only 1 for models.
    ASSERT_TRUE(pEffect->AddParticleSystem(StrHandle("FX/SMOKE.PTC"), false, 0.0f, kCacheFreeWhenUnused));
    ASSERT_TRUE(pEffect->AddParticleSystem(StrHandle("FX/SMOKE.PTC"), false, 0.0f, kCacheFreeWhenUnused));
    ASSERT_TRUE(pEffect->AddModel(StrHandle("Models/Arbol.V3D"), false, kCacheFreeWhenUnused));
    // The start is x = 1 and not 0, so a part that was left alone can be told from one moved to
    // the origin.
    TMatrix4 start;
    MatrixTranslation(start, 1.0f, 0.0f, 0.0f);
    pEffect->SetTransform(start);

    SV3dFile file;
    // Adds a named marker at x to the file. An empty parent puts it on the top level, and each
    // marker has a different x so that a wrong match shows which one was used.
    const auto marker = [&file](const char* name, float x, const char* parent = "")
    {
        SV3dDummy dummy;
        dummy.header.name = name;
        dummy.header.parent = parent;
        MatrixTranslation(dummy.local, x, 0.0f, 0.0f);
        file.vChunks.emplace_back(dummy);
    };
    // The number less one is the index in the list: Particula2 places system 1 and MODELO1 places
    // model 0. The capitals show that the letter case of the prefix does not matter.
    marker("Particula2", 10.0f);
    marker("MODELO1", 20.0f);
    marker("Particula3", 30.0f); // past the list
    marker("Particula", 40.0f);  // no number
    marker("Particula0", 50.0f); // numbers count from 1
    marker("Humo1", 60.0f);
    marker("Particula1", 70.0f, "Humo1"); // not on the top level
    const std::vector<uint8_t> bytes = WriteV3dFile(file);
    m_dir.Write("FX/LOCATORS.V3D", std::string(bytes.begin(), bytes.end()));
    // The file was written after the fixture had set up the search path, so cached path lookups
    // are dropped to let the new file be found.
    platform::InvalidatePathCache();

    pEffect->PlaceAtLocators(StrHandle("FX/LOCATORS.V3D"));
    // System 0 keeps its start: Particula1 has a parent and Particula0 is below the range, so
    // neither moves it.
    EXPECT_FLOAT_EQ(pEffect->GetParticleSystem(0)->m_world.m[12], 1.0f);
    // The marker's 10 replaces the start and is not added to it, which would give 11.
    EXPECT_FLOAT_EQ(pEffect->GetParticleSystem(1)->m_world.m[12], 10.0f);
    EXPECT_FLOAT_EQ(pEffect->GetModel(0)->GetLocalMatrix()->m[12], 20.0f);

    // A locator file that cannot be read leaves the parts where the last call put them.
    pEffect->PlaceAtLocators(StrHandle("FX/MISSING.V3D"));
    EXPECT_FLOAT_EQ(pEffect->GetParticleSystem(1)->m_world.m[12], 10.0f);
}
} // namespace
} // namespace game
