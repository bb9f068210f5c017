// Animation sets: lengths rounded to whole logic steps with the playback rate fitted to them, movement per
// step, transition weights, exact identifiers, empty slots for what cannot be loaded, and binding to models.
#include "graphics/scene/AnimationSet.h"

#include "CacheFixture.h"
#include "core/files/FileSystem.h"
#include "render/scene/GrxAnimation.h"
#include "render/scene/GrxModel.h"
#include "support/CaseNames.h"
#include "support/SbText.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Gives each test one set and a cache to load from. The set holds references to cached animations,
// which the entry counts in the tests make visible.
class AnimationSetTest : public CacheTest
{
protected:
    /// Reads a soldier set whose ANIMATIONS list holds the given entries.
    bool ReadSoldier(const std::string& entries)
    {
        return m_set.ReadSoldierSet(ParseSbText(".ANIMATIONS [ " + entries + " ]"), StrHandle("Set.sb"));
    }

    CAnimationSet m_set;

    void TearDown() override
    {
        // The set must give its animations back while the cache fixture is still up; the member
        // itself is destroyed only after TearDown has run.
        m_set.Clear();
        CacheTest::TearDown();
    }
};

// One entry as written in a set file, with the values expected from it. A step is a tenth of a
// second, so lengths in seconds times ten give uSteps.
struct SEntryCase
{
    const char* pszName;
    const char* pszKeys; ///< keys after ID and FILE
    uint32_t uFrames;
    uint32_t uFileFps; ///< 0: the reader's default rate
    // Set on the cached object after loading, because a file rate of 0 makes the reader use its
    // default rate instead.
    bool bZeroRate;    ///< the cached animation's rate is 0 before the set is read
    uint32_t uSteps;
    float fRate; ///< the entry's frames per second
    float fMove;
    float fInverse;
    uint32_t uWeight;
    bool bLoop;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SEntryCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SEntryCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class AnimationEntryTest : public AnimationSetTest, public ::testing::WithParamInterface<SEntryCase>
{
};

TEST_P(AnimationEntryTest, AnEntryTakesWholeStepsAndTheRateThatFillsThem)
{
    const SEntryCase& c = GetParam();
    WriteAnimation("Anims/A.V3D", c.uFrames, c.uFileFps);
    // Taking a reference before the set is read gives the test the very object the set will share.
    // It can then change the rate first and afterwards check that the set left it alone.
    IGrxAnimation* pHeld = GetAnimationCache().GetAnimation("Anims/A.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pHeld, nullptr);
    if (c.bZeroRate)
        pHeld->SetFps(0.0f);
    ASSERT_TRUE(ReadSoldier(std::string("[ .ID \"ANDAR1\" .FILE \"Anims/A.V3D\" ") + c.pszKeys + " ]"));
    // ANDAR1 is slot 5 of a soldier set: the identifier decides the slot, not the entry's place in
    // the list.
    const SAnimationEntry* pEntry = m_set.GetEntry(5);
    ASSERT_NE(pEntry, nullptr);
    ASSERT_EQ(pEntry->pAnimation, pHeld);
    EXPECT_EQ(StrHandleGetString(pEntry->name.Id()), "ANDAR1");
    // Reading the set also writes the identifier into the shared animation, unlike the fitted
    // rate, which stays in the entry.
    EXPECT_EQ(StrHandleGetString(pHeld->GetNameWord().Id()), "ANDAR1");
    EXPECT_EQ(pEntry->uSteps, c.uSteps);
    EXPECT_FLOAT_EQ(pEntry->fFps, c.fRate);
    // A rate of 0 or a length of no steps would end in a division by zero, so the result is
    // checked to be a finite number.
    EXPECT_TRUE(std::isfinite(pEntry->fFps));
    // The shared animation keeps its own rate.
    EXPECT_FLOAT_EQ(pHeld->GetFps(), c.bZeroRate ? 0.0f : static_cast<float>(c.uFileFps));
    EXPECT_FLOAT_EQ(pEntry->fMovePerStep, c.fMove);
    EXPECT_FLOAT_EQ(pEntry->fInverseMove, c.fInverse);
    EXPECT_EQ(pEntry->uWeight, c.uWeight);
    EXPECT_EQ(pEntry->bLoop, c.bLoop);
    GetAnimationCache().Release(pHeld);
}

// The rate is frames divided by the rounded length: 10 frames over 13 steps give 10 / 1.3. Without
// a total time the length is frames over file rate: 12 at 8 are 1.5 s, so 15 steps and a rate of 8
// again. A length is at least one step, so 3 frames in 0.1 s give 30. A movement of 20 a second is
// 2 a step, with 0.5 as its inverse. The weight is 225 times the transition factor, cut to a whole
// number: half gives 112.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationEntryTest,
    ::testing::Values(
        // 1.25 s at 10 steps a second is 12.5 steps, rounded away from zero.
        SEntryCase{"ThirteenSteps", ".TOTALTIME 1.25", 10, 30, false, 13, 10.0f / 1.3f, 0.0f, 0.0f, 225,
                   false},
        SEntryCase{"OwnLengthWithoutTotalTime", "", 12, 8, false, 15, 8.0f, 0.0f, 0.0f, 225, false},
        SEntryCase{"MoveBySecond", ".MOVBYSEC 20.0 .LOOP TRUE", 10, 10, false, 10, 10.0f, 2.0f, 0.5f, 225,
                   true},
        SEntryCase{"HalfTransitionFactor", ".FACTORTRANSITION 0.5 .LOOP 1", 10, 10, false, 10, 10.0f, 0.0f,
                   0.0f, 112, true},
        // Under half a step would round to no step at all and a rate divided by zero.
        SEntryCase{"UnderHalfAStep", ".TOTALTIME 0.04", 3, 30, false, 1, 30.0f, 0.0f, 0.0f, 225, false},
        SEntryCase{"NegativeTotalTime", ".TOTALTIME -2.0", 3, 30, false, 1, 30.0f, 0.0f, 0.0f, 225, false},
        // Without a rate the animation has no length of its own: it keeps its rate.
        SEntryCase{"NoFrameRateKeepsItsRate", "", 4, 0, true, 1, 0.0f, 0.0f, 0.0f, 225, false},
        SEntryCase{"NoFrameRateWithTotalTime", ".TOTALTIME 2.0", 4, 0, true, 20, 2.0f, 0.0f, 0.0f, 225,
                   false}),
    SCaseNameFromPrint());

TEST_F(AnimationSetTest, IdentifiersMatchExactlyAndWhatCannotBeLoadedLeavesAnEmptySlot)
{
    WriteAnimation("Anims/A.V3D", 4, 10);
    WriteAnimation("Anims/B.V3D", 8, 10);
    // The list mixes two good identifiers with a wrong case, an unknown name, a missing file and a
    // missing identifier. The read as a whole still succeeds, because one bad entry costs no more
    // than its own slot.
    ASSERT_TRUE(ReadSoldier(R"(
        [ .ID "andar1" .FILE "Anims/A.V3D" ]
        [ .ID "BAILAR" .FILE "Anims/A.V3D" ]
        [ .ID "CORRER1" .FILE "Anims/Falta.V3D" .LOOP TRUE ]
        [ .FILE "Anims/A.V3D" ]
        [ .ID "CRI_COMER" .FILE "Anims/A.V3D" .VAR 3 ]
        [ .ID "DEFAULT" .FILE "Anims/A.V3D" ]
        [ .ID "DEFAULT" .FILE "Anims/B.V3D" .TOTALTIME 0.4 ]
    )"));
    EXPECT_TRUE(m_set.IsLoaded());
    EXPECT_EQ(StrHandleGetString(m_set.GetFileName().Id()), "Set.sb");
    // A soldier set has 88 slots however few entries its file has, so an index from 0 to 87 can be
    // looked up without a null entry; whether its animation is there must be tested separately.
    ASSERT_EQ(m_set.GetCount(), 88u);
    for (uint32_t uId = 0; uId < 88; ++uId)
        EXPECT_EQ(m_set.GetEntry(uId)->pAnimation != nullptr, uId == 0 || uId == 87) << uId;
    EXPECT_EQ(m_set.GetEntry(88), nullptr);
    // The later DEFAULT replaced the earlier one, whose animation went back to the cache.
    EXPECT_EQ(m_set.GetEntry(0)->uSteps, 4u);
    EXPECT_EQ(StrHandleGetString(m_set.GetEntry(0)->pAnimation->GetSourceName().Id()), "Anims/B.V3D");
    // One entry for each file: A is still held by another slot even though DEFAULT has let go of
    // it.
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 2u);
    // CORRER1 asked for a loop, but its file is missing, so the slot keeps its defaults and takes
    // nothing from the entry.
    EXPECT_FALSE(m_set.GetEntry(8)->bLoop);

    m_set.Clear();
    EXPECT_FALSE(m_set.IsLoaded());
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 0u);
}

// The three sets share one cached animation. If fitting a length changed the animation's own rate,
// the next entry without a total time would compute its length from the changed rate, and the
// result would depend on the order of reading.
TEST_F(AnimationSetTest, AnEntrysLengthAndRateDoNotDependOnTheReadsBefore)
{
    // 12 frames at 8 a second: 15 steps of its own, 8 with a length of 0.8 s.
    WriteAnimation("Anims/A.V3D", 12, 8);
    const std::string own = R"([ .ID "DEFAULT" .FILE "Anims/A.V3D" ])";
    const std::string timed = R"([ .ID "DESCANSAR1" .FILE "Anims/A.V3D" .TOTALTIME 0.8 ])";
    ASSERT_TRUE(ReadSoldier(own + timed));
    CAnimationSet later;
    CAnimationSet reversed;
    ASSERT_TRUE(later.ReadSoldierSet(ParseSbText(".ANIMATIONS [ " + own + timed + " ]"), StrHandle("B.sb")));
    ASSERT_TRUE(
        reversed.ReadSoldierSet(ParseSbText(".ANIMATIONS [ " + timed + own + " ]"), StrHandle("C.sb")));
    // The timed entry plays 12 frames in 0.8 s, so at 15 a second, while the untimed one stays at
    // the file's 8. All three sets must agree on both.
    for (const CAnimationSet* pSet : {&m_set, &later, &reversed})
    {
        EXPECT_EQ(pSet->GetEntry(0)->uSteps, 15u);
        EXPECT_FLOAT_EQ(pSet->GetEntry(0)->fFps, 8.0f);
        EXPECT_EQ(pSet->GetEntry(1)->uSteps, 8u);
        EXPECT_FLOAT_EQ(pSet->GetEntry(1)->fFps, 15.0f);
    }
    // Given back by hand here, as the fixture clears m_set and knows nothing of these two.
    later.Clear();
    reversed.Clear();
}

TEST_F(AnimationSetTest, ASoldierSetIsReadOnceForAllItsUsersAndGoesWithTheLast)
{
    WriteAnimation("Anims/A.V3D", 4, 10);
    WriteText("Sets/S.sb", ".ANIMATIONS [ [ .ID \"DEFAULT\" .FILE \"Anims/A.V3D\" ] ]\n");
    std::shared_ptr<const CAnimationSet> first = CAnimationSet::ShareSoldierSet(StrHandle("Sets/S.sb"));
    std::shared_ptr<const CAnimationSet> second = CAnimationSet::ShareSoldierSet(StrHandle("Sets/S.sb"));
    ASSERT_TRUE(first->IsLoaded());
    // Both users get the same object, not two equal sets.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetEntry(0)->uSteps, 4u);
    first.reset();
    // The second holder still keeps the set alive, and with it the animation in the cache.
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 1u);
    second.reset();
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 0u);
    // Read again once nobody holds it.
    second = CAnimationSet::ShareSoldierSet(StrHandle("Sets/S.sb"));
    ASSERT_TRUE(second->IsLoaded());
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 1u);
    second.reset();

    // What cannot be read comes back not loaded, never null.
    for (const StrHandle& file : {StrHandle("Sets/Falta.sb"), StrHandle()})
    {
        const std::shared_ptr<const CAnimationSet> missing = CAnimationSet::ShareSoldierSet(file);
        ASSERT_NE(missing, nullptr);
        EXPECT_FALSE(missing->IsLoaded());
    }
}

TEST_F(AnimationSetTest, ASetWithoutAnimationsOrFileIsNotLoaded)
{
    WriteAnimation("Anims/A.V3D", 4, 10);
    WriteText("Sets/Vacio.sb", ".OTRO [ [ .ID \"DEFAULT\" .FILE \"Anims/A.V3D\" ] ]\n");
    WriteText("Sets/Bueno.sb", ".ANIMATIONS [ [ .ID \"DEFAULT\" .FILE \"Anims/A.V3D\" ] ]\n");
    // A good set is loaded first, so that the failed reads below have something to leave behind if
    // they did not clear.
    ASSERT_TRUE(m_set.ReadSoldierSet("Sets/Bueno.sb"));
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 1u);
    // Reading again clears first, so a failed read leaves nothing of the earlier set.
    EXPECT_FALSE(m_set.ReadSoldierSet("Sets/Vacio.sb"));
    EXPECT_FALSE(m_set.IsLoaded());
    EXPECT_EQ(GetAnimationCache().GetEntryCount(), 0u);
    EXPECT_FALSE(m_set.ReadSoldierSet("Sets/Falta.sb"));
    EXPECT_FALSE(m_set.ReadSoldierSet(""));
    EXPECT_FALSE(m_set.IsLoaded());
    // Without a load there are no slots at all, so even slot 0 gives null here, unlike an empty
    // slot in a loaded set.
    EXPECT_EQ(m_set.GetEntry(0), nullptr);
}

TEST_F(AnimationSetTest, ShipAndResultSetsTakeTheirMovementPerStep)
{
    WriteAnimation("Anims/A.V3D", 4, 10);
    const CSBNode ship = ParseSbText(R"(.ANIMATIONS [
        [ .ID "TRIP_MORIR" .FILE "Anims/A.V3D" .MOVBYTICK 3.0 .MOVBYSEC 50.0 ]
        [ .ID "DEFAULT" .FILE "Anims/A.V3D" ] ])");
    ASSERT_TRUE(m_set.ReadShipSet(ship, StrHandle("Barco.sb")));
    ASSERT_EQ(m_set.GetCount(), 15u);
    // The movement per tick wins over the movement per second, which would have given 50 / 10 = 5.
    EXPECT_FLOAT_EQ(m_set.GetEntry(14)->fMovePerStep, 3.0f);
    EXPECT_FLOAT_EQ(m_set.GetEntry(14)->fInverseMove, 1.0f / 3.0f);
    // DEFAULT belongs to the soldier identifiers. A ship set has its own list of 15, so the same
    // word is unknown here and slot 0 stays empty.
    EXPECT_EQ(m_set.GetEntry(0)->pAnimation, nullptr);

    const CSBNode result =
        ParseSbText(R"(.ANIMATIONS [ [ .ID "DERROTA" .FILE "Anims/A.V3D" .MOVBYSEC 50.0 ] ])");
    // Reads into the same set again: the ship's 15 slots are replaced by the 3 of a result set.
    ASSERT_TRUE(m_set.ReadResultSet(result, StrHandle("Final.sb")));
    ASSERT_EQ(m_set.GetCount(), 3u);
    ASSERT_NE(m_set.GetEntry(2)->pAnimation, nullptr);
    // The entry gives 50 a second, yet a result set leaves the movement at 0.
    EXPECT_FLOAT_EQ(m_set.GetEntry(2)->fMovePerStep, 0.0f);
}

TEST_F(AnimationSetTest, BindingNeedsAControllerAndAnimationsThatFitTheModel)
{
    WriteModel("Models/Figura.V3D", 2);
    // The two animations are written alike except for the last argument, and that difference
    // decides whether they fit the model.
    WriteAnimation("Anims/Cuatro.V3D", 4, 10, 4);
    WriteAnimation("Anims/Cinco.V3D", 4, 10, 5);
    CGrxModel* pAnimated = GetModelCache().LoadAnimatedModel("Models/Figura.V3D", kCacheFreeWhenUnused);
    WriteModel("Models/Caja.V3D");
    CGrxModel* pPlain = GetModelCache().LoadModel("Models/Caja.V3D", kCacheFreeWhenUnused);
    ASSERT_NE(pAnimated, nullptr);
    ASSERT_NE(pPlain, nullptr);

    ASSERT_TRUE(ReadSoldier(R"([ .ID "DEFAULT" .FILE "Anims/Cuatro.V3D" ])"));
    EXPECT_TRUE(m_set.Bind(pAnimated));
    EXPECT_FALSE(m_set.Bind(nullptr));
    // Loaded with LoadModel and not LoadAnimatedModel, so it has no controller to bind to.
    EXPECT_FALSE(m_set.Bind(pPlain));
    ASSERT_TRUE(ReadSoldier(
        R"([ .ID "DEFAULT" .FILE "Anims/Cuatro.V3D" ] [ .ID "MORIR1" .FILE "Anims/Cinco.V3D" ])"));
    // One animation that does not fit fails the whole binding, even though DEFAULT still fits.
    EXPECT_FALSE(m_set.Bind(pAnimated));
    GetModelCache().Release(pAnimated);
    GetModelCache().Release(pPlain);
}
} // namespace

// Checks the sample data and not files written by the test, so the slots and numbers below must be
// kept in step with that unit's definition and set.
TEST_F(AnimationSetTest, TheSampleUnitBlockNamesAModelItsSetFitsAndItsShadow)
{
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    CSBNode root;
    ASSERT_TRUE(root.LoadFile(StrHandle("Models/Unidades/Unidad.sb")));
    const CSBNode unit = root.GetChild("UNIDAD");
    for (const char* pszKey : {"GRX", "ANM", "RANDOMTEX", "SHADOW"})
        EXPECT_TRUE(unit.HasKey(pszKey)) << pszKey;
    for (const char* pszTexture :
         {"Models/Unidades/Fusilero1.tga", "Models/Unidades/Fusilero2.tga", "Models/Unidades/Fusilero3.tga"})
        EXPECT_TRUE(FileExists(pszTexture)) << pszTexture;

    CModelCache& cache = GetModelCache();
    CGrxModel* pModel = cache.LoadAnimatedModel(unit.GetChild("GRX").GetText(""), kCacheFreeWhenUnused);
    ASSERT_NE(pModel, nullptr);
    EXPECT_NE(cache.TakeAnimationSet(), nullptr);
    CGrxModel* pShadow = cache.LoadSkinnedModel(unit.GetChild("SHADOW").GetText(""), kCacheFreeAtShutdown);
    ASSERT_NE(pShadow, nullptr);
    EXPECT_NE(pShadow->FindByName("Sombra", true), nullptr);

    ASSERT_TRUE(m_set.ReadSoldierSet(unit.GetChild("ANM").GetText("")));
    EXPECT_TRUE(m_set.Bind(pModel));
    const SAnimationEntry* pRun = m_set.GetEntry(8);
    const SAnimationEntry* pDie = m_set.GetEntry(31);
    ASSERT_NE(pRun->pAnimation, nullptr);
    ASSERT_NE(pDie->pAnimation, nullptr);
    // The run has a weight of 112, which is a transition factor of one half (225 / 2, cut), and
    // moves 40 units in each of its 4 steps.
    EXPECT_EQ(pRun->uSteps, 4u);
    EXPECT_EQ(pRun->uWeight, 112u);
    EXPECT_FLOAT_EQ(pRun->fMovePerStep, 40.0f);
    EXPECT_EQ(pDie->uSteps, 13u);
    // Every death entry names the same file; each plays its 4 frames over its own length.
    EXPECT_FLOAT_EQ(pDie->fFps, 4.0f / 1.3f);
    // 4 frames at 4 / 3 a second last 3 s, so 30 steps against the 13 of the other death.
    EXPECT_FLOAT_EQ(m_set.GetEntry(37)->fFps, 4.0f / 3.0f);
    // Twice the normal 225, so a transition factor of 2.
    EXPECT_EQ(pDie->uWeight, 450u);
    EXPECT_FALSE(pDie->bLoop);
    EXPECT_NE(m_set.GetEntry(13)->pAnimation, nullptr); // walking while re-forming
    // The charge (18-20), its deaths (23, 24), the blows, guards, killing blow and bracing (70-78) have their
    // own key frames: a charge death is not the plain death.
    for (const uint32_t id : {18u, 19u, 20u, 23u, 24u, 70u, 71u, 72u, 73u, 74u, 75u, 76u, 77u, 78u})
        EXPECT_NE(m_set.GetEntry(id)->pAnimation, nullptr) << id;
    // Compares the cached objects: two slots that name the same file would share one pointer, so
    // different pointers mean different key frames.
    EXPECT_NE(m_set.GetEntry(23)->pAnimation, pDie->pAnimation);
    EXPECT_NE(m_set.GetEntry(77)->pAnimation, m_set.GetEntry(70)->pAnimation);
    cache.Release(pModel);
    cache.Release(pShadow);
}
