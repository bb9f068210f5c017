// Battle buildings swapping parts for damage models, swaying plants, map objects and creatures: filing by
// kind, the replacement queue, failed loads, freezing and the sway's pace.
#include "graphics/objects/GrxBattlefieldObjects.h"

#include "BattlefieldFixture.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxModel.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Runs the battlefield kinds through the scene with models written to the temporary folder. One
// table checks which scene list a kind is filed in and what type it reports. The building tests
// queue replacement models for named parts and step whole seconds, following a part from its own
// node to a playing replacement and then to a frozen one, at which point the next queued model may
// start. The plant and map object tests check the sway's pace and how nodes are loaded. The model
// at the last of these paths is not written, so loading it must fail.
constexpr const char* kBuilding = "Models/Edificio.V3D";
constexpr const char* kRuinA = "Models/RuinaA.V3D";
constexpr const char* kRuinB = "Models/RuinaB.V3D";
constexpr const char* kMissing = "Models/NoExiste.V3D";

struct SKindCase
{
    const char* name;
    int32_t kind;
    // The type the object reports, which differs from the kind asked for in one case: 18 answers
    // 17.
    int32_t answers;
    bool bInstanced;
};

std::ostream& operator<<(std::ostream& out, const SKindCase& c)
{
    return out << c.name;
}

// The base is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class BattlefieldKindTest : public BattlefieldTest, public ::testing::WithParamInterface<SKindCase>
{
};

TEST_P(BattlefieldKindTest, IsCreatedFiledAndAnswersItsKind)
{
    CGrxObject* pObject = m_scene.CreateObject(GetParam().kind);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetType(), GetParam().answers);
    const auto& instanced = m_scene.GetInstancedModels();
    const bool bInstanced = std::find(instanced.begin(), instanced.end(), pObject) != instanced.end();
    EXPECT_EQ(bInstanced, GetParam().bInstanced);
    // An object is filed in one list or the other, so an instanced kind must leave the drawables
    // empty.
    EXPECT_EQ(m_scene.GetDrawables().size(), GetParam().bInstanced ? 0u : 1u);
    m_scene.ReleaseObject(pObject);
    EXPECT_TRUE(m_scene.GetDrawables().empty());
    EXPECT_TRUE(m_scene.GetInstancedModels().empty());
}

// The kinds are written as plain numbers, so a renumbered constant shows up here as a failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, BattlefieldKindTest,
    ::testing::Values(SKindCase{"BattleBuilding", 7, 7, false}, SKindCase{"Creature", 11, 11, false},
                      SKindCase{"HudIcon", 13, 13, false}, SKindCase{"TroopFlag", 14, 14, false},
                      SKindCase{"PlacementMarkers", 15, 15, false}, SKindCase{"SwayingModel", 16, 16, true},
                      SKindCase{"MapObject", 17, 17, false}, SKindCase{"MapObjectAlt", 18, 17, false}),
    CaseName<SKindCase>);

class GrxBattleBuildingTest : public BattlefieldTest
{
protected:
    void SetUp() override
    {
        BattlefieldTest::SetUp();
        WriteParts(kBuilding, {"Torre", "Muro"});
        WriteModel(Slashed(kOccupiableArrowModel));
        WriteModel(kRuinA, 3, 15);
        WriteModel(kRuinB, 4, 15);
        m_pBuilding = Create<CGrxBattleBuilding>(kGrxBattleBuilding);
        ASSERT_NE(m_pBuilding, nullptr);
        ASSERT_TRUE(m_pBuilding->Load(StrHandle(kBuilding), kCacheFreeWhenUnused));
        // Parts are numbered in the order they are added: "Torre" is 0 and "Muro" is 1 in the
        // tests below.
        ASSERT_TRUE(m_pBuilding->AddPart("Torre"));
        ASSERT_TRUE(m_pBuilding->AddPart("Muro"));
        m_pRoot = m_pBuilding->GetNode();
    }

    // The pointer is followed unchecked, so the index must be that of an added part.
    const CGrxBattleBuilding::SPart& Part(uint32_t index) const { return *m_pBuilding->GetPart(index); }

    /// The part's present animation name: the file its replacement came from, or none.
    std::string Source(uint32_t index) const
    {
        // The cast gives null both for a part without a node and for the building's own quad,
        // which is not a model; both read as an empty name.
        const auto* pModel = dynamic_cast<const CGrxModel*>(Part(index).pNode);
        return pModel != nullptr ? pModel->GetSourceName().Text() : std::string();
    }

    CGrxBattleBuilding* m_pBuilding = nullptr;
    CGrxNode* m_pRoot = nullptr;
};

TEST_F(GrxBattleBuildingTest, QueuedReplacementsPlayOneAfterTheOtherEachFrozenAtItsEnd)
{
    m_pBuilding->QueuePartModel(0, kRuinA, kCacheFreeWhenUnused, 1.0f);
    m_pBuilding->QueuePartModel(0, kRuinB, kCacheFreeWhenUnused, 2.0f);
    // The first update swaps the model in, the second waits and the third plays past its end and
    // freezes it. A step of a whole second is longer than these short animations.
    Step(1000.0f);
    EXPECT_EQ(Part(0).state, CGrxBattleBuilding::kPartPlaying);
    EXPECT_EQ(Source(0), kRuinA);
    EXPECT_EQ(Part(0).pNode->GetName(), "Torre");
    EXPECT_EQ(Part(0).pNode->GetParent(), m_pRoot);
    EXPECT_EQ(m_pRoot->FindByName("Torre", false), Part(0).pNode) << "the replacement took the part's place";
    Step(1000.0f);
    EXPECT_EQ(Part(0).state, CGrxBattleBuilding::kPartPlaying) << "the frame after the swap waits";
    Step(1000.0f);
    EXPECT_EQ(Part(0).state, CGrxBattleBuilding::kPartFrozen);
    const CAnimController* pHeld = Part(0).pNode->GetController();
    ASSERT_NE(pHeld, nullptr);
    // Frames count from 0, so the last of three is 2.
    EXPECT_EQ(pHeld->GetStartFrame(), 2u) << "held at the last of three frames";
    EXPECT_EQ(Part(0).pNode->GetParent(), m_pRoot);
    EXPECT_EQ(Part(1).state, CGrxBattleBuilding::kPartOwn) << "other parts are untouched";

    // The second model has to wait for the first to freeze, so it comes in on the fourth update,
    // with the speed it was queued with.
    Step(1000.0f);
    EXPECT_EQ(Part(0).state, CGrxBattleBuilding::kPartPlaying);
    EXPECT_EQ(Source(0), kRuinB);
    EXPECT_FLOAT_EQ(Part(0).speed, 2.0f);
    Step(1000.0f, 2);
    EXPECT_EQ(Part(0).state, CGrxBattleBuilding::kPartFrozen);
    EXPECT_EQ(Part(0).pNode->GetController()->GetStartFrame(), 3u);
    EXPECT_EQ(m_pRoot->GetChildCount(), 2u) << "each old node went: no copy left behind";
}

TEST_F(GrxBattleBuildingTest, AFailedReplacementLeavesNoNodeAndTheNextOneAttachesWhereThePartWas)
{
    TMatrix4 placed;
    MatrixTranslation(placed, 3.0f, 0.0f, 4.0f);
    // Moves the part away from the origin, so that a replacement attached without the old place
    // would be noticed.
    m_pRoot->FindByName("Muro", false)->SetLocalMatrix(placed);
    m_pBuilding->QueuePartModel(1, kRuinA, kCacheFreeWhenUnused, 1.0f);
    m_pBuilding->QueuePartModel(1, kMissing, kCacheFreeWhenUnused, 1.0f);
    m_pBuilding->QueuePartModel(1, kRuinB, kCacheFreeWhenUnused, 1.0f);
    m_pBuilding->SetPartHighlightLook(1, true);
    // Three updates swap in, hold and freeze the first ruin. The fourth takes the missing file:
    // the old node goes and nothing replaces it.
    Step(1000.0f, 4);
    EXPECT_EQ(Part(1).pNode, nullptr);
    EXPECT_FALSE(Part(1).bHasNode);
    EXPECT_EQ(m_pRoot->GetChildCount(), 1u);
    // The part has no node at this moment, so the call must change nothing; the last check still
    // finds the highlight set earlier.
    m_pBuilding->SetPartHighlightLook(1, false);
    Step(1000.0f, 2);
    ASSERT_NE(Part(1).pNode, nullptr);
    EXPECT_EQ(Source(1), kRuinB);
    EXPECT_EQ(Part(1).pNode->GetParent(), m_pRoot);
    // Elements 12 and 14 hold the x and z translation. The place outlived the node it was set on.
    EXPECT_FLOAT_EQ((*Part(1).pNode->GetLocalMatrix()).m[12], 3.0f);
    EXPECT_FLOAT_EQ((*Part(1).pNode->GetLocalMatrix()).m[14], 4.0f);
    EXPECT_TRUE(Part(1).bHighlighted) << "the look stays with the part";
}

TEST_F(GrxBattleBuildingTest, PartsNamedNowhereAndMissingFilesLoadNothing)
{
    EXPECT_FALSE(m_pBuilding->AddPart("Chimenea"));
    // The name was not found, yet the part still takes a slot: two good parts and this one make
    // three.
    EXPECT_EQ(m_pBuilding->GetPartCount(), 3u);
    m_pBuilding->QueuePartModel(9, kRuinA, kCacheFreeWhenUnused, 1.0f);
    m_pBuilding->SetPartHighlightLook(2, true);
    // Part 2 has no node, so it cannot take the highlight.
    EXPECT_FALSE(Part(2).bHighlighted);

    auto* pNoArrow = Create<CGrxBattleBuilding>(kGrxBattleBuilding);
    Remove(Slashed(kOccupiableArrowModel));
    GetModelCache().Shutdown();
    ASSERT_TRUE(GetModelCache().Init());
    auto* pMissing = Create<CGrxBattleBuilding>(kGrxBattleBuilding);
    EXPECT_FALSE(pMissing->Load(StrHandle(kMissing), kCacheFreeWhenUnused));
    (void)pNoArrow;
}

TEST_F(GrxBattleBuildingTest, TheArrowIsDrawnOnlyWhileShown)
{
    m_pBuilding->ShowArrow({10.0f, 20.0f, 30.0f}, 0.0f);
    EXPECT_TRUE(m_pBuilding->IsArrowShown());
    const TMatrix4& placed = *m_pBuilding->GetArrow()->GetLocalMatrix();
    EXPECT_FLOAT_EQ(placed.m[13], 20.0f);
    // 30 degrees is 0.5235988 radians, so the element should be about 0.866.
    EXPECT_NEAR(placed.m[5], std::cos(0.5235988f), 1e-6f) << "tilted 30 degrees about x";
    m_pBuilding->HideArrow();
    EXPECT_FALSE(m_pBuilding->IsArrowShown());
}

class GrxSwayingModelTest : public BattlefieldTest
{
};

TEST_F(GrxSwayingModelTest, SwaysThirtyEntriesASecondAtMostTenAFrame)
{
    WriteParts("Models/Planta.V3D", {"Hoja1", "Hoja2", "Hoja3"});
    auto* pPlant = Create<CGrxSwayingModel>(kGrxSwayingModel);
    ASSERT_TRUE(pPlant->Load(StrHandle("Models/Planta.V3D"), kCacheFreeWhenUnused));
    ASSERT_EQ(pPlant->GetSways().size(), 3u);
    TMatrix4 first;
    // The table starts at one end of the swing, about -1.8 degrees, and entry 120 is the opposite
    // end.
    MatrixRotationZ(first, -0.0314159f);
    EXPECT_FLOAT_EQ(pPlant->GetTableEntry(0).m[1], first.m[1]);
    MatrixRotationZ(first, 0.0314159f);
    EXPECT_FLOAT_EQ(pPlant->GetTableEntry(120).m[1], first.m[1]);

    struct SPace
    {
        float ms;
        float entries;
    };
    // At 30 entries a second, 100 ms gives 3 and 33 ms gives 0.99. A full second would give 30 but
    // is cut to 10, so a long frame cannot make the leaves jump.
    for (const SPace pace : {SPace{100.0f, 3.0f}, SPace{1000.0f, 10.0f}, SPace{33.0f, 0.99f}})
    {
        // Phases are noted before the step because the test checks the advance and assumes no
        // starting value.
        std::vector<float> before;
        for (const CGrxSwayingModel::SSway& sway : pPlant->GetSways())
            before.push_back(sway.phase);
        pPlant->ClearFrameInstances();
        m_scene.Update({0.0f, pace.ms, static_cast<int32_t>(pace.ms)});
        // The plant is updated by hand after the scene has received the frame time. The phase must
        // advance by one frame's worth in total, so moving it in both updates would fail.
        pPlant->Update();
        for (size_t i = 0; i < before.size(); ++i)
        {
            float expected = before[i] + pace.entries;
            // The phase wraps at 239: 235 plus 10 is 245, which becomes 6.
            if (expected > 239.0f)
                expected -= 239.0f;
            EXPECT_NEAR(pPlant->GetSways()[i].phase, expected, 1e-3f) << pace.ms << " ms";
        }
    }
    const CGrxSwayingModel::SSway& sway = pPlant->GetSways()[0];
    TMatrix4 expected;
    // The node shows the entry for the phase before the last advance of 0.99. A phase now at 51.49
    // was 50.5 when the matrix was set, which truncates to entry 50.
    const int entry = static_cast<int>(sway.phase - 0.99f);
    // The sway comes first in the product, so the leaf turns about its own origin before its
    // initial matrix places it.
    MatrixMultiply(expected, pPlant->GetTableEntry(entry), sway.initial);
    EXPECT_FLOAT_EQ((*sway.pNode->GetLocalMatrix()).m[1], expected.m[1]);
}

TEST_F(BattlefieldTest, MapObjectsReadTheirOwnNodeAndTheAlternativeTakesItsPreset)
{
    WriteParts("Models/Roca.V3D", {"Roca"});
    auto* pRock = Create<CGrxMapObject>(kGrxMapObject);
    ASSERT_TRUE(pRock->Load(StrHandle("Models/Roca.V3D"), 0));
    ASSERT_NE(pRock->GetNode(), nullptr);
    EXPECT_EQ(GetModelCache().GetEntryCount(), 0u) << "not shared through the cache";
    EXPECT_TRUE(pRock->GetNode()->GetChild(0)->HasFlags(kGrxNodeStaticGeometry));
    auto* pAlt = Create<CGrxMapObjectAlt>(kGrxMapObjectAlt);
    ASSERT_TRUE(pAlt->Load(StrHandle("Models/Roca.V3D"), 0));
    auto* pMesh = dynamic_cast<CGrxGeometry*>(pAlt->GetNode()->GetChild(0));
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pAlt->GetType(), kGrxMapObject);
    auto* pMissing = Create<CGrxMapObject>(kGrxMapObject);
    EXPECT_FALSE(pMissing->Load(StrHandle(kMissing), 0));
    EXPECT_EQ(pMissing->GetNode(), nullptr);
    // Updates the scene with the object that failed to load still in it, so an update has to cope
    // with a missing node.
    Step(33.0f);
}
} // namespace
} // namespace game
