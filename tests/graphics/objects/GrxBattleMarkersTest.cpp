// The HUD icon's grow and shrink, the troop flag (its creation, icon row, visibility and pulse) and the
// pooled slot markers, on the null device with small models written here.
#include "graphics/objects/GrxBattleMarkers.h"

#include "BattlefieldFixture.h"
#include "app/builtins/BuiltinNames.h"
#include "platform/CrtRand.h"
#include "render/TextureCache.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxModel.h"
#include "support/ImageWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Checks the HUD icon, the troop flag and the slot markers by making them through the scene,
// stepping it by fixed times and reading back scale, position, visibility and mode. Most of the
// changes happen in the scene update, so a test sets a state, calls Step and then looks. The
// fixture writes the icon, marker, flag and arrow models before a test makes its objects. It also
// resets the flag pulse, which flags share and which would otherwise carry over from one test to
// the next.
class GrxBattleMarkersTest : public BattlefieldTest
{
protected:
    void SetUp() override
    {
        BattlefieldTest::SetUp();
        ResetSharedFlagPulse();
        for (const char* pszIcon : kFlagIconModels)
            WriteModel(Slashed(pszIcon));
        for (const char* pszMarker : kPlacementMarkerModels)
            WriteModel(Slashed(pszMarker));
        // Both flag models are needed because CreateFlagObject may pick either one. They have four
        // frames, so a valid start frame lies between 0 and 3.
        WriteModel("Models/Banderas/BanderaA.V3D", 4);
        WriteModel("Models/Banderas/BanderaB.V3D", 4);
        WriteModel("Game/UI/ModeloBatalla/Flechas/FlechaTropa.v3d");
    }

    // A failed load is reported but still returns the flag; null comes back just when the object
    // could not be made.
    CGrxTroopFlag* MakeFlag()
    {
        auto* pFlag = Create<CGrxTroopFlag>(kGrxTroopFlag);
        if (pFlag != nullptr)
        {
            EXPECT_TRUE(pFlag->Load(StrHandle(kFlagModelA), kCacheFreeWhenUnused));
        }
        return pFlag;
    }
};

TEST_F(GrxBattleMarkersTest, HudIconGrowsInFourFramesThenShrinksAndHides)
{
    auto* pIcon = Create<CGrxHudIcon>(kGrxHudIcon);
    ASSERT_NE(pIcon, nullptr);
    ASSERT_TRUE(
        pIcon->Load(StrHandle("Game/UI/ModeloBatalla/Flechas/FlechaTropa.v3d"), kCacheFreeAtShutdown));
    // Hidden first, so that the next check proves ShowIcon itself made the icon visible.
    pIcon->SetVisible(false);
    pIcon->ShowIcon(true);
    EXPECT_TRUE(pIcon->IsVisible());
    EXPECT_FLOAT_EQ(pIcon->GetCurrentScale(), 0.2f);
    // The scale gains 0.25 a frame from 0.2: 0.45, 0.7, 0.95, and then 1.2, which is capped at
    // 1.0.
    for (const float expected : {0.45f, 0.7f, 0.95f, 1.0f})
    {
        Step(33.0f);
        EXPECT_FLOAT_EQ(pIcon->GetCurrentScale(), expected);
        EXPECT_FLOAT_EQ(pIcon->GetScale().x, expected);
    }
    EXPECT_EQ(pIcon->GetScaleMode(), CGrxHudIcon::kStill);
    pIcon->HideIcon(true);
    // At 0.25 a frame the scale falls to 0.75, 0.5 and 0.25, still above the 0.2 floor. The fourth
    // frame reaches the floor, and that is what hides the icon.
    Step(33.0f, 3);
    EXPECT_TRUE(pIcon->IsVisible()) << "still shrinking";
    Step(33.0f);
    EXPECT_FALSE(pIcon->IsVisible());
    EXPECT_FLOAT_EQ(pIcon->GetCurrentScale(), 0.2f);
    pIcon->HideIcon(false);
    EXPECT_FALSE(pIcon->IsVisible()) << "at the minimum already: stays hidden";

    auto* pMissing = Create<CGrxHudIcon>(kGrxHudIcon);
    EXPECT_FALSE(pMissing->Load(StrHandle("Game/UI/ModeloBatalla/Flechas/Ninguna.v3d"), kCacheFreeAtShutdown));
}

TEST_F(GrxBattleMarkersTest, FlagIconsStandInARowAcrossTheLineOfSightFacingTheCamera)
{
    PlaceCamera({0.0f, 0.0f, -1000.0f});
    CGrxTroopFlag* pFlag = MakeFlag();
    ASSERT_NE(pFlag, nullptr);
    EXPECT_EQ(m_scene.GetDrawables().size(), 8u) << "the flag and its seven icons";
    Step(33.0f);
    for (int i = 0; i < CGrxTroopFlag::kIconCount; ++i)
        EXPECT_FALSE(pFlag->GetIcon(i)->IsVisible());

    for (const int index : {0, 3, 5})
        pFlag->ShowStatusIcon(index, true);
    // Icons are placed during the update, so their positions mean nothing until a frame has run.
    Step(33.0f);
    // Looking from -z, the row runs along x: the first icon on the camera's left.
    const float xs[3] = {300.0f, 0.0f, -300.0f};
    // Slots without a shown icon leave no gap: icons 0, 3 and 5 stand 300 apart, centred on the
    // flag at 300, 0 and -300.
    const int shown[3] = {0, 3, 5};
    for (int k = 0; k < 3; ++k)
    {
        const TVector3& at = pFlag->GetIcon(shown[k])->GetPosition();
        EXPECT_NEAR(at.x, xs[k], 1e-3f);
        EXPECT_NEAR(at.y, 750.0f, 1e-3f);
        EXPECT_NEAR(at.z, 0.0f, 1e-3f);
        EXPECT_NEAR(pFlag->GetIcon(shown[k])->GetYaw(), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(pFlag->GetYaw(), 0.0f, 1e-5f);

    // From +x the row runs along z and everything turns a quarter.
    PlaceCamera({1000.0f, 0.0f, 0.0f});
    // Highlighting lifts the row by 200, from 750 to 950.
    pFlag->SetHighlighted(true);
    Step(33.0f);
    EXPECT_NEAR(pFlag->GetIcon(0)->GetPosition().z, 300.0f, 1e-3f);
    EXPECT_NEAR(pFlag->GetIcon(0)->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(pFlag->GetIcon(0)->GetPosition().y, 950.0f, 1e-3f) << "raised while highlighted";
    EXPECT_NEAR(pFlag->GetYaw(), 1.5f * 3.14159265f, 1e-4f);

    // From a diagonal the row still runs square to the line of sight.
    PlaceCamera({700.0f, 0.0f, 300.0f});
    Step(33.0f);
    const TVector3 row = pFlag->GetIcon(5)->GetPosition() - pFlag->GetIcon(0)->GetPosition();
    // A dot product of zero means a right angle. A row of length 600 square to (700, 300) is about
    // (-236, 551) or its opposite, and its two products of some 165000 cancel, hence the loose
    // float tolerance.
    EXPECT_NEAR(row.x * 700.0f + row.z * 300.0f, 0.0f, 1e-1f);
    EXPECT_NEAR(row.x * row.x + row.z * row.z, 600.0f * 600.0f, 1.0f);
}

TEST_F(GrxBattleMarkersTest, WithoutACameraIconsAndYawStay)
{
    PlaceCamera({0.0f, 0.0f, -1000.0f});
    CGrxTroopFlag* pFlag = MakeFlag();
    pFlag->ShowStatusIcon(1, true);
    Step(33.0f);
    const TVector3 before = pFlag->GetIcon(1)->GetPosition();
    ClearCameraStack();
    m_pCamera->Release();
    // TearDown releases a camera that is not null, so the pointer is cleared to avoid a second
    // release.
    m_pCamera = nullptr;
    // The flag moves by 500, yet the icon must keep its old x: without a camera there is no line
    // of sight to lay the row across.
    pFlag->SetPosition({500.0f, 0.0f, 500.0f});
    Step(33.0f);
    EXPECT_FLOAT_EQ(pFlag->GetIcon(1)->GetPosition().x, before.x);
    EXPECT_FLOAT_EQ(pFlag->GetYaw(), 0.0f);
}

TEST_F(GrxBattleMarkersTest, HidingAFlagHidesItsIconsAndShowingShowsNone)
{
    CGrxTroopFlag* pFlag = MakeFlag();
    pFlag->ShowFireIcons(true);
    pFlag->ShowStatusIcon(2, true);
    // Hiding switches the icons off for good. Showing the flag again does not bring back those
    // that were on.
    pFlag->SetVisible(false);
    pFlag->SetVisible(true);
    for (int i = 0; i < CGrxTroopFlag::kIconCount; ++i)
        EXPECT_FALSE(pFlag->GetIcon(i)->IsVisible()) << "icon " << i;
    // The flag has seven icons, 0 to 6, so both of these indices are out of range and must be
    // ignored.
    pFlag->ShowStatusIcon(7, true);
    pFlag->ShowStatusIcon(-1, true);

    struct SFire
    {
        int kind;
        bool shown[3];
    };
    pFlag->ShowFireIcons(true);
    // Kinds 3 and 5 share the middle fire icon, kind 4 takes the first and kind 6 the last.
    // Choosing one must also hide the one before it.
    for (const SFire& fire : {SFire{5, {false, true, false}}, SFire{3, {false, true, false}},
                              SFire{6, {false, false, true}}, SFire{4, {true, false, false}}})
    {
        pFlag->SetFireIcon(fire.kind);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(pFlag->GetIcon(4 + k)->IsVisible(), fire.shown[k]) << "kind " << fire.kind;
    }
}

TEST_F(GrxBattleMarkersTest, HighlightedFlagsPulseInStepAndReturnToNormal)
{
    CGrxTroopFlag* pFirst = MakeFlag();
    CGrxTroopFlag* pSecond = MakeFlag();
    pFirst->SetHighlighted(true);
    Step(100.0f, 3);
    // Three frames of 100 ms add 0.04 each to 1.0.
    EXPECT_NEAR(pFirst->GetPulseScale(), 1.12f, 1e-4f);
    pSecond->SetHighlighted(true);
    // A flag highlighted later joins the pulse at its present scale instead of starting at 1.0,
    // which keeps the flags in step.
    EXPECT_FLOAT_EQ(pSecond->GetPulseScale(), pFirst->GetPulseScale());
    // At 0.04 a frame the climb from 1.12 to 1.4 takes seven frames, so thirty frames go well past
    // the upper turn.
    for (int frame = 0; frame < 30; ++frame)
    {
        Step(100.0f);
        EXPECT_FLOAT_EQ(pSecond->GetPulseScale(), pFirst->GetPulseScale()) << "frame " << frame;
        EXPECT_LE(pFirst->GetPulseScale(), 1.4f);
        EXPECT_GE(pFirst->GetPulseScale(), 1.0f);
    }
    pFirst->SetHighlighted(false);
    EXPECT_EQ(pFirst->GetPulseMode(), CGrxTroopFlag::kPulseReturning);
    // The scale is at most 0.4 above normal. Eleven frames at 0.04 cover 0.44, enough to get back
    // from wherever the pulse stood.
    Step(100.0f, 11);
    EXPECT_EQ(pFirst->GetPulseMode(), CGrxTroopFlag::kPulseNone);
    EXPECT_FLOAT_EQ(pFirst->GetPulseScale(), 1.0f);
    // Returning to normal belongs to one flag; the other keeps pulsing.
    EXPECT_NE(pSecond->GetPulseMode(), CGrxTroopFlag::kPulseNone);
}

TEST_F(GrxBattleMarkersTest, CreateFlagObjectDressesAFlagAndRefusesTexturePaths)
{
    const std::string tga = EncodeTga(TestImage::Filled(4, 4, 0xFF2040C0u), false);
    WriteBytes("Models/Banderas/Francia.tga", std::vector<uint8_t>(tga.begin(), tga.end()));
    // This file exists outside the flag folder, so a name that leads to it is refused for its form
    // and not because nothing is there.
    WriteBytes("Secreto.tga", std::vector<uint8_t>(tga.begin(), tga.end()));
    // A fixed seed makes draws from CrtRand repeat between runs, while the checks below accept
    // either model and any of its start frames.
    platform::CrtSrand(7);

    const uint32_t entries = GetTextureCache().GetEntryCount();
    CGrxTroopFlag* pFlag = m_scene.CreateFlagObject("Francia");
    ASSERT_NE(pFlag, nullptr);
    ASSERT_NE(pFlag->GetModel(), nullptr);
    EXPECT_EQ(m_scene.GetDrawables().front(), pFlag);
    EXPECT_TRUE(pFlag->GetName() == StrHandle(kFlagModelA) || pFlag->GetName() == StrHandle(kFlagModelB));
    EXPECT_EQ(GetTextureCache().GetEntryCount(), entries + 1) << "the flag's texture was read";
    CAnimController* pController = pFlag->GetModel()->GetController();
    ASSERT_NE(pController, nullptr);
    EXPECT_EQ(pController->GetLoop(), kAnimLoopForever);
    EXPECT_LE(pController->GetStartFrame(), 3u);

    for (const char* pszBad : {"../../Secreto", "..\\Secreto", "sub/Francia", "", "C:Francia"})
    {
        CGrxTroopFlag* pOther = m_scene.CreateFlagObject(pszBad);
        // A refused name still yields a flag; it just goes without its texture.
        ASSERT_NE(pOther, nullptr) << pszBad;
        EXPECT_EQ(GetTextureCache().GetEntryCount(), entries + 1) << pszBad << ": no texture read";
    }

    m_scene.ReleaseObject(pFlag);
    auto* pMissing = Create<CGrxTroopFlag>(kGrxTroopFlag);
    EXPECT_FALSE(pMissing->Load(StrHandle("Models/Banderas/Ninguna.V3D"), kCacheFreeWhenUnused));
    EXPECT_EQ(pMissing->GetNode(), nullptr);
}

TEST_F(GrxBattleMarkersTest, MarkersComeFromPoolsOnceAndFadeToTheEnd)
{
    auto* pMarkers = Create<CGrxPlacementMarkers>(kGrxPlacementMarkers);
    ASSERT_NE(pMarkers, nullptr);
    EXPECT_FALSE(pMarkers->IsVisible());
    pMarkers->CreatePools(2, 2, 1, 1, 0, 0);
    const size_t drawables = m_scene.GetDrawables().size();
    // The owner is a drawable too: itself, two markers of kind 0 and one of kind 1 make four.
    EXPECT_EQ(drawables, 4u);
    pMarkers->CreatePools(5, 5, 5, 5, 5, 5);
    EXPECT_EQ(m_scene.GetDrawables().size(), drawables) << "a second call makes no pools";

    // The pool for kind 0 holds two, so the third request places nothing.
    for (int i = 0; i < 3; ++i)
        pMarkers->AddMarker({10.0f * static_cast<float>(i), 0.0f, 0.0f}, 0);
    pMarkers->AddMarker({0.0f, 0.0f, 50.0f}, 2);
    pMarkers->AddMarker({0.0f, 0.0f, 60.0f}, 1);
    // There is no kind 7, and the request is dropped.
    pMarkers->AddMarker({0.0f, 0.0f, 70.0f}, 7);
    ASSERT_EQ(pMarkers->GetPlaced().size(), 3u) << "two infantry, no artillery, one cavalry";
    // Placed markers keep the order of the calls that succeeded. The kind 2 request found an empty
    // pool, so the kind 1 marker follows at index 2.
    EXPECT_EQ(pMarkers->GetPlaced()[2].pObject, pMarkers->GetPool(1)[0]);

    pMarkers->MoveMarker(1, {5.0f, 1.0f, 5.0f});
    // Indices count placed markers, here 0 to 2, so 3 is one past the end and must change nothing.
    pMarkers->MoveMarker(3, {9.0f, 9.0f, 9.0f});
    EXPECT_FLOAT_EQ(pMarkers->GetPool(0)[1]->GetPosition().x, 5.0f);

    pMarkers->ShowMarkers();
    Step(33.0f);
    EXPECT_EQ(pMarkers->GetFadeMode(), CGrxPlacementMarkers::kFadeShown);
    pMarkers->FadeOutMarkers();
    int frames = 0;
    // The frame limit ends the loop if the fade never finishes, and the count check below then
    // fails.
    while (pMarkers->GetFadeMode() != CGrxPlacementMarkers::kFadeDone && frames < 2000)
    {
        Step(33.0f);
        ++frames;
    }
    // 900 steps of 0.001 bring 1.0 down to about 0.1, so the fade ends there and not at zero. The
    // tolerance of one frame allows for float rounding.
    EXPECT_NEAR(frames, 900, 1) << "the countdown from 1.0 by 0.001 a frame";
    for (const CGrxPlacementMarkers::SPlaced& placed : pMarkers->GetPlaced())
        EXPECT_FALSE(placed.pObject->IsVisible());

    m_scene.ReleaseObject(pMarkers);
    EXPECT_TRUE(m_scene.GetDrawables().empty()) << "the pooled markers went with their owner";
}
} // namespace
} // namespace game
