// Campaign map figures: the flag found by its place, the parts a figure loads, the glide over a set time,
// the ring that turns only at scale 1 or less, the icon stack, the highlighted look and the pedestal colour.
#include "graphics/campaign/GrxMapFigure.h"

#include "MapKindsFixture.h"
#include "graphics/campaign/MapNodes.h"
#include "platform/CrtRand.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxModel.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Loads map figures from model files written by the fixture, moves time on with Step, in
// milliseconds, and reads positions, angles, tints and animations back from the nodes. SetUp
// creates an empty CGrxMapFigure, and each test loads what it needs before making requests. Moves,
// icon stacks and tints are compared after a Step has run. The last test uses a
// CGrxAnimatedMapFigure of its own, whose result animations come from a separate set file.
constexpr const char* kFigureModel = "Figuras/Ejercito.V3D";
// The position in this list is the icon number that ShowIcon and GetIcon take.
constexpr const char* kFigureIconFiles[CGrxMapFigure::kIconCount] = {
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoSinTropas\\IconoSinTropas.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoRefuerzo\\IconoRefuerzo.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\CruzRoja\\IconoCruzRoja.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoReparacionDeBarco\\ReparacionDeBarco.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\CruzAzul\\IconoCruzAzul.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoReparacionDeBarcoRojo\\IconoReparacionDeBarcoRojo.V3D",
};

class MapFigureTest : public MapKindsTest
{
protected:
    void SetUp() override
    {
        MapKindsTest::SetUp();
        // Only the second flag place exists; both flag models do.
        WriteMapModel(kFigureModel, {MapMesh("Cuerpo"), MapMesh("IdPeana"), MapMesh("Sombra01"),
                                     MapMarker("PosBandera2", 0.0f, 3.0f, 0.0f)});
        WriteModel("Figuras/Bandera1.V3D", 4);
        WriteModel("Figuras/Bandera2.V3D", 4);
        // Load receives only the figure's path, so this volume and the hot spot below have to be
        // found by the endings Vol and HotSpot.
        WriteMapModel("Figuras/EjercitoVol.V3D", {MapMesh("Volumen")});
        WriteMapModel("Figuras/EjercitoHotSpot.V3D", {MapMesh("Punto")});
        WriteMapModel(kFigureSelectorModel, {MapMesh("Anillo")});
        // Icon i is 2 + i tall. Unequal heights make it visible in a stack which icon lies below
        // another.
        for (uint32_t i = 0; i < CGrxMapFigure::kIconCount; ++i)
            WriteMapModel(kFigureIconFiles[i], {MapMesh("Icono")}, 2.0f + static_cast<float>(i));
        LookDownAt(0.0f, 0.0f, 100.0f);
        m_pFigure = Create<CGrxMapFigure>(kGrxMapFigure);
        ASSERT_NE(m_pFigure, nullptr);
    }

    CGrxMapFigure* m_pFigure = nullptr;
};

TEST_F(MapFigureTest, LoadTakesTheFlagOfTheFirstPlaceFoundAndEveryPart)
{
    // The flag's start frame must not move the game's shared sequence: a reloaded game replays its turns.
    platform::CrtSrand(7);
    // The same seed gives the same first number, so getting this value again after Load shows that
    // Load left the shared sequence where it was.
    const int expected = platform::CrtRand();
    platform::CrtSrand(7);
    ASSERT_TRUE(m_pFigure->Load(kFigureModel, nullptr));
    EXPECT_EQ(platform::CrtRand(), expected);

    EXPECT_EQ(m_pFigure->GetType(), kGrxMapFigure);
    // PosBandera2 is the only flag marker in the model, so its number decides, although
    // Bandera1.V3D exists as well.
    EXPECT_EQ(m_pFigure->GetFlagFile(), "Figuras/Bandera2.V3D");
    ASSERT_NE(m_pFigure->GetFlag(), nullptr);
    // The flag's mesh now hangs from the figure, placed where the flag's place is.
    EXPECT_EQ(m_pFigure->GetFlag()->GetChildCount(), 0u);
    CGrxNode* pFlagMesh = m_pFigure->GetModel()->FindByName("Cuerpo", true);
    ASSERT_NE(pFlagMesh, nullptr);
    EXPECT_NE(m_pFigure->GetModel()->GetChild(0), nullptr);
    // The flag object must be kept even after giving up its mesh, because its controller still
    // holds the animation.
    EXPECT_NE(m_pFigure->GetFlag()->GetController()->GetAnimation(), nullptr);
    EXPECT_EQ(m_pFigure->GetFlag()->GetController()->GetLoop(), kAnimLoopForever);

    ASSERT_NE(m_pFigure->GetPedestal(), nullptr);
    EXPECT_EQ(m_pFigure->GetPedestal()->GetName(), "IdPeana");
    EXPECT_NE(m_pFigure->GetPickVolume(), nullptr);
    EXPECT_NE(m_pFigure->GetHotSpot(), nullptr);
    EXPECT_NE(m_pFigure->GetRing(), nullptr);
    EXPECT_TRUE(m_pFigure->GetModel()->FindByName("Sombra01", true)->HasFlags(kGrxNodeShadow));
    for (uint32_t i = 0; i < CGrxMapFigure::kIconCount; ++i)
    {
        EXPECT_NE(m_pFigure->GetIcon(i), nullptr) << i;
        EXPECT_FALSE(m_pFigure->IsIconShown(i)) << i;
    }
    EXPECT_TRUE(m_pFigure->IsVisible());
    // Opaque black is the value before SetOwnerColour is called.
    EXPECT_EQ(m_pFigure->GetOwnerColour(), 0xFF000000u);
}

TEST_F(MapFigureTest, AMissingModelLoadsNothingElseAndDrawsNothing)
{
    // Load returns true even though the file is missing. A caller can't rely on the result alone
    // and has to check GetNode for null.
    ASSERT_TRUE(m_pFigure->Load("Figuras/NoHay.V3D", nullptr));
    EXPECT_EQ(m_pFigure->GetNode(), nullptr);
    EXPECT_EQ(m_pFigure->GetRing(), nullptr);
    EXPECT_EQ(m_pFigure->GetIcon(0), nullptr);
    // There is neither an icon nor a ring to show, so both calls must pass without effect.
    m_pFigure->ShowIcon(0, true);
    m_pFigure->ShowSelector();
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(MapFigureTest, ATimedMoveGlidesOverItsDurationWhateverTheLogicStep)
{
    ASSERT_TRUE(m_pFigure->Load(kFigureModel, nullptr));
    m_pFigure->SetPosition({0.0f, 0.0f, 0.0f});
    m_pFigure->SetMoveDuration(2.0f);
    m_pFigure->MoveTo({100.0f, 0.0f, 0.0f});
    Step(500.0f);
    // 500 ms of 2 s is a quarter of the way: 0.25 * 100 = 25. The next step, equally long, brings
    // it to 50.
    EXPECT_FLOAT_EQ(m_pFigure->GetDrawnPosition().x, 25.0f);
    Step(500.0f);
    EXPECT_FLOAT_EQ(m_pFigure->GetDrawnPosition().x, 50.0f);
    // Drawn 5 units above the ground.
    EXPECT_FLOAT_EQ(m_pFigure->GetModel()->GetLocalMatrix()->m[13], 5.0f);
    // This completes the 2000 ms. The glide ends exactly on the target, and the further step below
    // must not carry the figure past it.
    Step(1000.0f);
    EXPECT_FLOAT_EQ(m_pFigure->GetDrawnPosition().x, 100.0f);
    EXPECT_FALSE(m_pFigure->IsGliding());
    Step(500.0f);
    EXPECT_FLOAT_EQ(m_pFigure->GetDrawnPosition().x, 100.0f);

    // Without a duration the move follows the scene's fraction; a duration of 0 settles at once.
    m_pFigure->SetMoveDuration(2.0f);
    m_pFigure->MoveTo({200.0f, 0.0f, 0.0f});
    // Set after MoveTo, the 0 has to act on the glide already begun. With 2 s still in force, the
    // step would only reach 100 + 0.25 * 100 = 125.
    m_pFigure->SetMoveDuration(0.0f);
    Step(500.0f);
    EXPECT_FLOAT_EQ(m_pFigure->GetDrawnPosition().x, 200.0f);
}

TEST_F(MapFigureTest, TheRingTurnsAQuarterASecondOnlyWhileTheFigureIsNotEnlarged)
{
    ASSERT_TRUE(m_pFigure->Load(kFigureModel, nullptr));
    Step(1000.0f);
    EXPECT_FLOAT_EQ(m_pFigure->GetRingAngle(), 0.0f) << "a hidden ring stands still";
    m_pFigure->ShowSelector();
    Step(1000.0f);
    EXPECT_NEAR(m_pFigure->GetRingAngle(), std::numbers::pi_v<float> / 2.0f, 1e-4f);
    // Three more quarter turns make a full 2 pi, which wraps round to 0.
    Step(3000.0f);
    EXPECT_NEAR(m_pFigure->GetRingAngle(), 0.0f, 1e-4f) << "kept within one turn";
    // Only the y scale is above 1: one enlarged axis is enough to hold the ring, which would
    // otherwise reach a quarter turn again.
    m_pFigure->SetScale({1.0f, 1.5f, 1.0f});
    Step(1000.0f);
    EXPECT_NEAR(m_pFigure->GetRingAngle(), 0.0f, 1e-4f);
}

TEST_F(MapFigureTest, ShownIconsStackUpwardWithoutGapsAndOthersAreIgnored)
{
    ASSERT_TRUE(m_pFigure->Load(kFigureModel, nullptr));
    m_pFigure->SetPosition({10.0f, 0.0f, 0.0f});
    m_pFigure->ShowIcon(0, true);
    m_pFigure->ShowIcon(2, true);
    // Six icon files are listed, so 6 is one past the last and -1 is before the first. Neither may
    // join the stack.
    m_pFigure->ShowIcon(6, true);
    m_pFigure->ShowIcon(-1, true);
    Step(33.0f);
    // Icon 0 stands on the figure (raised 5), icon 2 on icon 0, whose box is 2 tall.
    EXPECT_FLOAT_EQ(m_pFigure->GetIcon(0)->GetLocalMatrix()->m[13], 5.0f);
    // 5 + 2 = 7. Icon 1 is hidden and takes no room; with its height of 3 counted, icon 2 would
    // stand at 10.
    EXPECT_FLOAT_EQ(m_pFigure->GetIcon(2)->GetLocalMatrix()->m[13], 7.0f);
    EXPECT_FLOAT_EQ(m_pFigure->GetIcon(2)->GetLocalMatrix()->m[12], 10.0f);
    // Comparing two frames leaves out the figure's own draws: hiding icon 2 takes away just its
    // single mesh.
    const uint32_t uTwo = Frame();
    m_pFigure->ShowIcon(2, false);
    EXPECT_EQ(Frame(), uTwo - 1);
}

TEST_F(MapFigureTest, TheOwnerColourGoesOnThePedestalAndTheHighlightDimsItOnce)
{
    ASSERT_TRUE(m_pFigure->Load(kFigureModel, nullptr));
    // The bytes are alpha, red, green and blue, so the tint is 255 / 255, 128 / 255 and 0.
    m_pFigure->SetOwnerColour(0xFFFF8000u);
    Step(33.0f);
    // static_cast checks nothing: IdPeana and Cuerpo have to be geometry nodes, as the meshes
    // written in SetUp are.
    auto* pPedestal = static_cast<CGrxGeometry*>(m_pFigure->GetPedestal());
    auto* pBody = static_cast<CGrxGeometry*>(m_pFigure->GetModel()->FindByName("Cuerpo", true));
    EXPECT_FLOAT_EQ(pPedestal->GetTint().r, 1.0f);
    EXPECT_NEAR(pPedestal->GetTint().g, 128.0f / 255.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pPedestal->GetTint().b, 0.0f);
    EXPECT_FLOAT_EQ(pBody->GetTint().b, 1.0f) << "only the pedestal takes the owner's colour";

    // Asking twice must not dim twice: red goes from 1 to kMapHighlightGrey, not to its square.
    for (int i = 0; i < 2; ++i)
        m_pFigure->SetHighlightLook(true);
    EXPECT_TRUE(m_pFigure->IsHighlighted());
    Step(33.0f);
    EXPECT_NEAR(pPedestal->GetTint().r, kMapHighlightGrey, 1e-5f);
    EXPECT_NEAR(pBody->GetTint().b, kMapHighlightGrey, 1e-5f);
    m_pFigure->SetHighlightLook(false);
    Step(33.0f);
    EXPECT_FLOAT_EQ(pPedestal->GetTint().r, 1.0f);
    EXPECT_FLOAT_EQ(pBody->GetTint().b, 1.0f);

    // Once highlighting is disallowed, a request for it is dropped and the state stays off.
    m_pFigure->SetHighlightAllowed(false);
    m_pFigure->SetHighlightLook(true);
    EXPECT_FALSE(m_pFigure->IsHighlighted());
}

TEST_F(MapFigureTest, AnArmyPlaysItsResultAnimationsFromItsOwnSet)
{
    WriteModel("Figuras/Tropa.V3D", 4);
    WriteAnimation("Figuras/Victoria.V3D", 6, 10);
    // Named after the model with Ani added, the set is found by Load without being passed. It
    // lists a victory and no defeat, which gives the test one result with an entry and one
    // without.
    WriteText("Figuras/TropaAni.sb", ".ANIMATIONS [ [ .ID \"VICTORIA\" .FILE \"Figuras/Victoria.V3D\" ] ]\n");
    auto* pArmy = Create<CGrxAnimatedMapFigure>(kGrxAnimatedMapFigure);
    ASSERT_NE(pArmy, nullptr);
    ASSERT_TRUE(pArmy->Load("Figuras/Tropa.V3D", nullptr));
    EXPECT_EQ(pArmy->GetType(), kGrxAnimatedMapFigure);
    CAnimController* pController = pArmy->GetModel()->GetController();
    ASSERT_NE(pController, nullptr);
    IGrxAnimation* pBefore = pController->GetAnimation();
    // A result without an entry must leave the current animation running instead of clearing it.
    pArmy->PlayResultAnimation(kFigureDefeat);
    EXPECT_EQ(pController->GetAnimation(), pBefore) << "the set has no defeat";
    pArmy->PlayResultAnimation(kFigureVictory);
    const SAnimationEntry* pVictory = pArmy->GetResultSet().GetEntry(kFigureVictory);
    ASSERT_NE(pVictory, nullptr);
    ASSERT_NE(pVictory->pAnimation, nullptr);
    // It fades in over the entry's transition, once.
    EXPECT_EQ(pController->GetPendingAnimation(), pVictory->pAnimation);
    // The victory is only pending while it fades in. After these steps it is the current
    // animation, with a loop count of 1.
    Step(100.0f, 4);
    EXPECT_EQ(pController->GetAnimation(), pVictory->pAnimation);
    EXPECT_EQ(pController->GetLoop(), 1u);
    // Repeating the request must not queue the animation again, or it would fade into itself.
    pArmy->PlayResultAnimation(kFigureVictory);
    EXPECT_EQ(pController->GetPendingAnimation(), nullptr) << "already playing";
    // Played once, it stops by itself.
    Step(2000.0f);
    // The controller is left without an animation after a single play, so code that reads it later
    // must expect null.
    EXPECT_EQ(pController->GetAnimation(), nullptr);
}
} // namespace
} // namespace game
