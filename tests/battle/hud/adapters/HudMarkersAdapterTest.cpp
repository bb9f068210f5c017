// The battle screen's markers over the real scene: the formation preview as slot markers (kind 15) with its
// fade states, an arrow whose model is missing refused and given back, and decals refused without a terrain.
#include "battle/hud/adapters/HudMarkersAdapter.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "graphics/scene/GrxScene.h"

#include <gtest/gtest.h>

// Drives the markers adapter against an initialised scene and reads the outcome back from the
// scene's drawable list. Each test notes the size of that list first, so a released preview or a
// refused marker shows as a return to it. The base kinds are registered before the scene starts,
// and the creators are cleared again after it shuts down, so registrations do not carry over
// between tests.
class HudMarkersAdapterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetKindCreators();
        game::RegisterBaseKinds();
        ASSERT_TRUE(m_Scene.Init());
    }
    void TearDown() override
    {
        m_Scene.Shutdown();
        game::ResetKindCreators();
    }

    game::CGrxScene m_Scene;
};

TEST_F(HudMarkersAdapterTest, APreviewIsASetOfSlotMarkersFollowingItsFade)
{
    CHudMarkersAdapter markers(&m_Scene, nullptr, nullptr);
    const size_t uAntes = m_Scene.GetDrawables().size();
    IHudPreviewMarker* pPreview = markers.CreatePreview();
    ASSERT_NE(pPreview, nullptr);
    // The adapter hands out only the preview interface, so the scene object behind it is taken
    // from the end of the drawable list, where the new one was just added.
    auto* pObjeto = dynamic_cast<game::CGrxPlacementMarkers*>(m_Scene.GetDrawables().back());
    ASSERT_NE(pObjeto, nullptr);
    EXPECT_EQ(pPreview->GetState(), IHudPreviewMarker::kNueva);
    EXPECT_FALSE(pPreview->HasSlots());
    // Two slots of kind 0 and one of kind 1, matching the last field of the three slots added
    // below.
    pPreview->SetSlotCounts(2, 1, 0);
    EXPECT_TRUE(pPreview->HasSlots());
    const SPreviewSlot slots[3] = {{{1.0f, 0.0f, 2.0f}, 0.0f, 0}, {{3.0f, 0.0f, 4.0f}, 0.0f, 0},
                                   {{5.0f, 0.0f, 6.0f}, 0.0f, 1}};
    pPreview->AddSlots(slots, 3);
    ASSERT_EQ(pObjeto->GetPlaced().size(), 3u);
    const SPreviewSlot moved{{9.0f, 0.0f, 8.0f}, 0.0f, 0};
    // Index 1 is the second slot, so its x goes from 3 to 9.
    pPreview->SetSlots(1, &moved, 1);
    pPreview->SetSlots(7, &moved, 1); // past the slots: nothing
    EXPECT_FLOAT_EQ(pObjeto->GetPlaced()[1].position.x, 9.0f);
    pPreview->Activate();
    EXPECT_EQ(pPreview->GetState(), IHudPreviewMarker::kActiva);
    pPreview->FadeOut();
    EXPECT_EQ(pPreview->GetState(), IHudPreviewMarker::kDesvaneciendo);
    markers.ReleasePreview(pPreview);
    EXPECT_EQ(m_Scene.GetDrawables().size(), uAntes);
}

TEST_F(HudMarkersAdapterTest, WhatCannotBeMadeIsRefused)
{
    CHudMarkersAdapter markers(&m_Scene, nullptr, nullptr);
    const size_t uAntes = m_Scene.GetDrawables().size();
    EXPECT_EQ(markers.CreateArrow("Game/UI/NoSuchArrow.v3d"), nullptr);
    EXPECT_EQ(m_Scene.GetDrawables().size(), uAntes) << "the icon went back";
    EXPECT_EQ(markers.LoadDecalTexture("Effects\\Decals\\DecalProhibido.tga"), 0u) << "no texture cache";
    EXPECT_EQ(markers.CreateDecal(0, SHudDecal{}), 0u) << "no terrain";
    // No decal was made, so the number matches nothing; the call only has to return.
    markers.RemoveDecal(5);
    CHudMarkersAdapter sinEscena(nullptr, nullptr, nullptr);
    EXPECT_EQ(sinEscena.CreatePreview(), nullptr);
}
