// The scene manager: the kind table, filing and release rules, the camera, troop-group membership, deferred
// releases, the paused frame times and the shutdown order, with probe objects in the kinds' slots; and the
// service the shell and the video options call.
#include "graphics/scene/GrxScene.h"

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Safeguards.h"

// Inside the graphics namespace: a using-directive would leak into the other files of a unity batch.
namespace game
{
namespace
{

// The probes write here in the order they are called, so comparing the whole vector checks both
// what happened and in which order. It lies outside the objects because deletions must still be
// readable after a probe is gone.
std::vector<std::string> g_events;
// Raised before use, so the first probe of each test has id 1 and 0 is free to mean no probe.
int g_iNextProbe = 0;

// Gives entries such as "update 3". The tests build the same strings by hand, so the format must
// change in both places.
void Note(const std::string& what, int id)
{
    g_events.push_back(what + " " + std::to_string(id));
}

/// A positioned object of any kind that notes its update, release and deletion.
template <int32_t Kind> class CProbe final : public CGrxModelObject
{
public:
    // Each Kind makes a separate class, which lets IdOf tell a camera probe from a sprite probe by
    // dynamic_cast.
    int32_t GetType() const override { return Kind; }
    void Update() override
    {
        Note("update", m_id);
        // Copies the timing that is current during the update, so a test can read afterwards what
        // the object was shown, paused frames included.
        m_seen = GetFrameTiming();
    }
    // Noted apart from the deletion, so tests can see that the release comes first and that it can
    // happen without a deletion.
    void ReleaseResources() override { Note("release", m_id); }
    ~CProbe() override { Note("delete", m_id); }

    // Taken at construction, so ids follow the order of creation. Only probes draw from the
    // counter; real unit models and troop groups do not shift the numbers.
    const int m_id = ++g_iNextProbe;
    SGrxFrameTiming m_seen;
};

// Stands in for both instanced kinds. Its Update is noted so that a call from the scene would show
// up in the event list, and the clears are counted apart so that they do not disturb the
// comparisons of that list.
class CInstancedProbe final : public CGrxInstancedModel
{
public:
    void Update() override { Note("update", m_id); }
    ~CInstancedProbe() override { Note("delete", m_id); }
    void ClearFrameInstances() override { ++m_iClears; }
    const int m_id = ++g_iNextProbe;
    int m_iClears = 0;
};

// Returns the base pointer so that one function signature fits every kind's slot. The object
// belongs to the scene that asked for it, which deletes it on release or shutdown.
template <typename T> CGrxObject* MakeProbe()
{
    return new T;
}

// Tries the probe classes in turn and returns 0 for a null pointer or an object that is no probe.
// It must be called while the object is alive.
int IdOf(CGrxObject* pObject)
{
    if (auto* p = dynamic_cast<CProbe<kGrxCamera>*>(pObject))
        return p->m_id;
    if (auto* p = dynamic_cast<CProbe<kGrxSprite>*>(pObject))
        return p->m_id;
    if (auto* p = dynamic_cast<CInstancedProbe*>(pObject))
        return p->m_id;
    return 0;
}

// Uses the real scene with probes in four kinds' slots. Unit models and troop groups stay real,
// because the membership tests need their own behaviour.
class GrxSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_events.clear();
        g_iNextProbe = 0;
        ResetKindCreators();
        RegisterBaseKinds();
        // The probes go in after RegisterBaseKinds, so that its entries do not replace them.
        SetKindCreator(kGrxCamera, &MakeProbe<CProbe<kGrxCamera>>);
        SetKindCreator(kGrxSprite, &MakeProbe<CProbe<kGrxSprite>>);
        SetKindCreator(kGrxInstancedModel, &MakeProbe<CInstancedProbe>);
        SetKindCreator(kGrxSwayingModel, &MakeProbe<CInstancedProbe>);
        ASSERT_TRUE(m_scene.Init());
    }

    void TearDown() override
    {
        // The shutdown test has already shut the scene down by the time this runs.
        if (m_scene.IsInitialised())
            m_scene.Shutdown();
        ResetKindCreators();
    }

    CProbe<kGrxSprite>* Sprite()
    {
        // The cast holds because SetUp put this probe class into the sprite slot.
        return static_cast<CProbe<kGrxSprite>*>(m_scene.CreateObject(kGrxSprite));
    }
    CGrxUnitModel* Unit() { return static_cast<CGrxUnitModel*>(m_scene.CreateObject(kGrxUnitModel)); }
    CGrxTroopGroup* Group() { return static_cast<CGrxTroopGroup*>(m_scene.CreateObject(kGrxTroopGroup)); }

    CGrxScene m_scene;
};

TEST_F(GrxSceneTest, KindsOutsideTheTableAndKindsNotBuiltGiveNullAndChangeNothing)
{
    // One object is already filed, so the checks at the end also show that failed creations leave
    // existing entries alone.
    Sprite();
    LogCapture log;
    // Numbers outside the table on either side give null without a log line, while a valid kind
    // with an empty slot gives null and logs one line.
    EXPECT_EQ(m_scene.CreateObject(30), nullptr);
    EXPECT_EQ(m_scene.CreateObject(-1), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    SetKindCreator(kGrxShip, nullptr); // a kind this run has not built
    EXPECT_EQ(m_scene.CreateObject(kGrxShip), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(m_scene.GetDrawables().size(), 1u);
    EXPECT_TRUE(m_scene.GetTroopGroups().empty());
    EXPECT_TRUE(m_scene.GetInstancedModels().empty());
    EXPECT_EQ(m_scene.GetCamera(), nullptr);
}

TEST_F(GrxSceneTest, ObjectsAreFiledByTheKindTheyWereCreatedAs)
{
    CGrxObject* pCamera = m_scene.CreateObject(kGrxCamera);
    CGrxObject* pGroup = m_scene.CreateObject(kGrxTroopGroup);
    CGrxObject* pInstanced = m_scene.CreateObject(kGrxInstancedModel);
    CGrxObject* pSwaying = m_scene.CreateObject(kGrxSwayingModel);
    CGrxObject* pSprite = m_scene.CreateObject(kGrxSprite);
    EXPECT_EQ(m_scene.GetCamera(), pCamera);
    EXPECT_EQ(m_scene.GetTroopGroups(), std::vector<CGrxTroopGroup*>{static_cast<CGrxTroopGroup*>(pGroup)});
    ASSERT_EQ(m_scene.GetInstancedModels().size(), 2u);
    EXPECT_EQ(m_scene.GetInstancedModels()[0], pInstanced);
    EXPECT_EQ(m_scene.GetInstancedModels()[1], pSwaying);
    // The sprite alone is here: the camera, the group and the instanced models are each filed in
    // their own place and not among the drawables as well.
    EXPECT_EQ(m_scene.GetDrawables(), std::vector<CGrxObject*>{pSprite});

    // Instanced models are cleared every frame but updated by the renderer, not the scene.
    g_events.clear();
    m_scene.Update(SGrxFrameTiming{});
    // The sprite was created last and is still updated before the camera, so the order comes from
    // the filing and not from creation.
    EXPECT_EQ(g_events, (std::vector<std::string>{"update " + std::to_string(IdOf(pSprite)),
                                                  "update " + std::to_string(IdOf(pCamera))}));
    EXPECT_EQ(static_cast<CInstancedProbe*>(pInstanced)->m_iClears, 1);
    // A swaying model is taken out of the same list as the other instanced kind, and its neighbour
    // stays.
    m_scene.ReleaseObject(pSwaying);
    EXPECT_EQ(m_scene.GetInstancedModels().size(), 1u);
}

TEST_F(GrxSceneTest, ReleasingACameraDeletesThatCameraAndTheNewestAliveIsCurrent)
{
    CGrxObject* pFirst = m_scene.CreateObject(kGrxCamera);
    CGrxObject* pSecond = m_scene.CreateObject(kGrxCamera);
    // The ids are copied now because the pointers can no longer be read once the cameras are
    // deleted.
    const int first = IdOf(pFirst);
    const int second = IdOf(pSecond);
    EXPECT_EQ(m_scene.GetCamera(), pSecond);
    EXPECT_TRUE(g_events.empty());

    // The older camera goes while the newer one is current, so the current camera must not change.
    m_scene.ReleaseObject(pFirst);
    EXPECT_EQ(g_events, (std::vector<std::string>{"release " + std::to_string(first),
                                                  "delete " + std::to_string(first)}));
    EXPECT_EQ(m_scene.GetCamera(), pSecond);
    m_scene.ReleaseObject(pSecond);
    EXPECT_EQ(g_events.back(), "delete " + std::to_string(second));
    EXPECT_EQ(m_scene.GetCamera(), nullptr);

    CGrxObject* pThird = m_scene.CreateObject(kGrxCamera);
    CGrxObject* pFourth = m_scene.CreateObject(kGrxCamera);
    // This time the newest goes, and the current camera falls back to the one made before it.
    m_scene.ReleaseObject(pFourth);
    EXPECT_EQ(m_scene.GetCamera(), pThird);
}

TEST_F(GrxSceneTest, ReleasingATroopGroupHandsItsUnitsBackInOrderBeforeItGoes)
{
    CGrxTroopGroup* pGroup = Group();
    // The sprite is filed before the units, so the final list shows that returned units are added
    // behind what is already there.
    CProbe<kGrxSprite>* pBefore = Sprite();
    std::vector<CGrxUnitModel*> units = {Unit(), Unit(), Unit()};
    // Attaching moves a unit from the drawables to the group's children, in the order of the
    // calls.
    for (CGrxUnitModel* pUnit : units)
        m_scene.AttachToGroup(pUnit, pGroup);
    EXPECT_EQ(m_scene.GetDrawables(), std::vector<CGrxObject*>{pBefore});
    EXPECT_EQ(pGroup->GetChildren(), units);

    // The units outlive their group: they return to the drawables in the children's order, and
    // their group pointers are cleared so that none points at the deleted group.
    m_scene.ReleaseObject(pGroup);
    EXPECT_TRUE(m_scene.GetTroopGroups().empty());
    const std::vector<CGrxObject*> expected = {pBefore, units[0], units[1], units[2]};
    EXPECT_EQ(m_scene.GetDrawables(), expected);
    for (CGrxUnitModel* pUnit : units)
        EXPECT_EQ(pUnit->GetGroup(), nullptr);
}

TEST_F(GrxSceneTest, GroupMembershipRules)
{
    CGrxTroopGroup* pA = Group();
    CGrxTroopGroup* pB = Group();
    CGrxUnitModel* pUnit = Unit();

    m_scene.AttachToGroup(pUnit, pA);
    // Attaching to the group it is already in changes nothing, so the unit is not listed twice.
    m_scene.AttachToGroup(pUnit, pA);
    EXPECT_EQ(pA->GetChildren().size(), 1u);
    EXPECT_TRUE(m_scene.GetDrawables().empty());

    // A second group leaves the model in none, back among the drawables.
    m_scene.AttachToGroup(pUnit, pB);
    EXPECT_EQ(pUnit->GetGroup(), nullptr);
    EXPECT_TRUE(pA->GetChildren().empty());
    EXPECT_TRUE(pB->GetChildren().empty());
    EXPECT_EQ(m_scene.GetDrawables(), std::vector<CGrxObject*>{pUnit});

    // Releasing a grouped unit takes it out of its group first.
    m_scene.AttachToGroup(pUnit, pB);
    // The unit was in no group after the step above, so the second attach to pB worked. Without
    // leaving the group first, the release would keep a dead pointer in its children.
    m_scene.ReleaseObject(pUnit);
    EXPECT_TRUE(pB->GetChildren().empty());
    EXPECT_TRUE(m_scene.GetDrawables().empty());
}

TEST_F(GrxSceneTest, UnitModelsJoinThroughTheGlobalScene)
{
    CGrxTroopGroup* pGroup = Group();
    CGrxUnitModel* pUnit = Unit();
    // JoinGroup is given no scene and finds it through the global pointer. That works here because
    // Init made m_scene the current scene.
    pUnit->JoinGroup(pGroup);
    EXPECT_EQ(pUnit->GetGroup(), pGroup);
    pUnit->LeaveGroup();
    EXPECT_EQ(pUnit->GetGroup(), nullptr);
    EXPECT_EQ(m_scene.GetDrawables(), std::vector<CGrxObject*>{pUnit});
}

TEST_F(GrxSceneTest, ADeferredReleaseHappensAtTheNextUpdateBeforeAnyObjectIsUpdated)
{
    CProbe<kGrxSprite>* pKept = Sprite();
    CProbe<kGrxSprite>* pGone = Sprite();
    const int kept = pKept->m_id;
    const int gone = pGone->m_id;
    // Deferring only queues the object. It stays in the drawables and nothing is released yet, so
    // an object can ask for its own release during its update.
    m_scene.DeferRelease(pGone);
    EXPECT_EQ(m_scene.GetDrawables().size(), 2u);
    EXPECT_TRUE(g_events.empty());

    m_scene.Update(SGrxFrameTiming{});
    // The list holds no update of the released object, and its deletion comes before the kept one
    // is updated.
    const std::vector<std::string> expected = {"release " + std::to_string(gone),
                                               "delete " + std::to_string(gone),
                                               "update " + std::to_string(kept)};
    EXPECT_EQ(g_events, expected);
    EXPECT_TRUE(m_scene.GetDeferred().empty());
}

TEST_F(GrxSceneTest, WhilePausedObjectsSeeNoFrameTimeAndTheLastFraction)
{
    CProbe<kGrxSprite>* pProbe = Sprite();
    // The fields are the fraction, the float milliseconds and the integer milliseconds.
    m_scene.Update({0.25f, 33.5f, 33});
    EXPECT_FLOAT_EQ(pProbe->m_seen.fFrameMs, 33.5f);
    EXPECT_EQ(pProbe->m_seen.iFrameMs, 33);

    m_scene.SetPaused(true);
    // The object is still updated while paused, but it sees a frame time of zero and the fraction
    // 0.25 of the last running frame in place of the 0.75 passed in.
    m_scene.Update({0.75f, 20.0f, 20});
    EXPECT_FLOAT_EQ(pProbe->m_seen.fFraction, 0.25f);
    EXPECT_FLOAT_EQ(pProbe->m_seen.fFrameMs, 0.0f);
    EXPECT_EQ(pProbe->m_seen.iFrameMs, 0);

    m_scene.SetPaused(false);
    // Once running again, the values passed in reach the objects unchanged.
    m_scene.Update({0.5f, 10.0f, 10});
    EXPECT_FLOAT_EQ(pProbe->m_seen.fFraction, 0.5f);
}

TEST_F(GrxSceneTest, ShutdownDeletesTheCameraFirstThenTheDrawablesInOrderAndTheRest)
{
    CProbe<kGrxSprite>* pA = Sprite();
    CGrxObject* pCamera = m_scene.CreateObject(kGrxCamera);
    CProbe<kGrxSprite>* pB = Sprite();
    CGrxTroopGroup* pGroup = Group();
    m_scene.AttachToGroup(Unit(), pGroup);
    CGrxObject* pInstanced = m_scene.CreateObject(kGrxInstancedModel);
    // Taken before the shutdown, which deletes the objects. The sprites have ids 1 and 3, the
    // camera 2 and the instanced model 4, so the deletions are expected as 2, 1, 3, 4.
    const std::vector<int> ids = {IdOf(pCamera), pA->m_id, pB->m_id, IdOf(pInstanced)};

    m_scene.Shutdown();
    std::vector<std::string> deletes;
    // rfind with position 0 can match only at the start, so this keeps the deletions and drops the
    // release notes. The group and its unit are no probes and leave no entry.
    for (const std::string& event : g_events)
        if (event.rfind("delete", 0) == 0)
            deletes.push_back(event);
    const std::vector<std::string> expected = {
        "delete " + std::to_string(ids[0]), "delete " + std::to_string(ids[1]),
        "delete " + std::to_string(ids[2]), "delete " + std::to_string(ids[3])};
    EXPECT_EQ(deletes, expected);
    EXPECT_TRUE(m_scene.GetDrawables().empty());
    EXPECT_TRUE(m_scene.GetTroopGroups().empty());
    EXPECT_TRUE(m_scene.GetInstancedModels().empty());
    EXPECT_EQ(m_scene.GetCamera(), nullptr);
    // Shutdown also clears the global pointer, so code that asks for the scene gets null and not a
    // scene that is shut down.
    EXPECT_EQ(GetScene(), nullptr);
}

TEST_F(GrxSceneTest, ShadowOptionReachesUnitModelsInTheDrawableList)
{
    CGrxUnitModel* pUnit = Unit();
    EXPECT_TRUE(pUnit->GetShadowOption());
    // The option is passed at once to unit models that are already filed.
    m_scene.SetShadowOption(false);
    EXPECT_FALSE(pUnit->GetShadowOption());
    CGrxUnitModel* pLater = Unit();
    // RefreshSceneObjects applies the stored option again, which covers a unit made after it was
    // set.
    m_scene.RefreshSceneObjects();
    EXPECT_FALSE(pLater->GetShadowOption());
}

TEST_F(GrxSceneTest, AnObjectInNoListIsReleasedButNotDeleted)
{
    // The object is on the stack, so a delete by the scene would be an error. Its own destructor
    // runs at the end of the test, after the events are compared.
    CProbe<kGrxSprite> outside;
    m_scene.ReleaseObject(&outside);
    EXPECT_EQ(g_events, std::vector<std::string>{"release " + std::to_string(outside.m_id)});
    m_scene.ReleaseObject(nullptr);
}
} // namespace

namespace
{
// Has no fixture, because it works on the one global instance and not on a scene of its own. It
// must therefore shut that instance down itself.
TEST(GrxSceneServiceTest, TheServiceAndTheVideoHandlersDriveTheOneSceneManager)
{
    SPlugins plugins;
    // Fills both links the test uses: the scene service for the shell and the graphics handler for
    // the video options.
    RegisterSceneManager(plugins);
    ASSERT_NE(plugins.pSceneManager, nullptr);
    ASSERT_NE(plugins.inputLinks.pVideoGraphics, nullptr);
    ASSERT_TRUE(plugins.pSceneManager->Init());
    EXPECT_EQ(GetScene(), &GetSceneInstance());

    plugins.inputLinks.pVideoGraphics->SetShadows(true);
    EXPECT_TRUE(GetSceneInstance().GetShadowOption());
    // Set both ways, so that the check does not depend on the value the option starts with.
    plugins.inputLinks.pVideoGraphics->SetAnimationInterpolation(true);
    EXPECT_TRUE(GetSceneInstance().GetAnimationInterpolation());
    plugins.inputLinks.pVideoGraphics->SetAnimationInterpolation(false);
    EXPECT_FALSE(GetSceneInstance().GetAnimationInterpolation());

    plugins.pSceneManager->UpdateFrame();
    // The instance and the kind table outlast this test, so both are put back here for the tests
    // that follow.
    plugins.pSceneManager->Shutdown();
    EXPECT_EQ(GetScene(), nullptr);
    ResetKindCreators();
}
} // namespace
} // namespace game
