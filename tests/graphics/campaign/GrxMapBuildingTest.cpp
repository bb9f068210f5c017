// Campaign map buildings: the parts loaded with or without icons, the bars held within their range and
// scaled from their first placement, the militia figures drawn up to the count, the ring and the icons.
#include "graphics/campaign/GrxMapBuilding.h"

#include "MapKindsFixture.h"
#include "render/scene/GrxModel.h"

#include <gtest/gtest.h>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Loads a CGrxMapBuilding from model files written by the fixture and reads the outcome from node
// matrices, the ring angle and the draw count that Frame returns. SetUp only creates the building;
// each test calls Load itself, because the flag for icons decides whether there are bars and
// militia figures to work on. Requests such as ShowIcon come first, then a frame or step runs, and
// only then is the drawn result compared.
constexpr const char* kBuildingModel = "Edificios/Capital.V3D";
// The position in this list is the icon number. SetUp replaces the entries at kAnnexationIcon and
// kSiegeIcon with bar models, and the tests show icons 1 and 8 by number, so the order has to
// match the class.
constexpr const char* kBuildingIconFiles[CGrxMapBuilding::kIconCount] = {
    "Game\\GameModes\\Gestion\\Iconos3D\\MarcadorGuerraAlianza\\MarcadorAlianza.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\MarcadorGuerraAlianza\\MarcadorGuerra.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoPermisoDePaso\\PermisoDePaso.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoConTropas\\IconoConTropas.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoPuertoCerrado\\IconoPuertoCerrado.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexion\\BarraAnexion.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexionEspera\\BarraAnexionEspera.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoAlianzaPermisoDePaso\\AlianzaPermisoDePaso.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoConBarco\\IconoBarcoListo.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\BarraAnexion\\BarraAsedio.V3D",
};

class MapBuildingTest : public MapKindsTest
{
protected:
    void SetUp() override
    {
        MapKindsTest::SetUp();
        WriteMapModel(kBuildingModel, {MapMesh("Torre"), MapMesh("SombraTorre")});
        // Load is never given this path: the pick volume has to be found from the model's name
        // with Vol added.
        WriteMapModel("Edificios/CapitalVol.V3D", {MapMesh("Volumen")});
        WriteMapModel(kBuildingSelectorModel, {MapMesh("Anillo")});
        for (uint32_t i = 0; i < CGrxMapBuilding::kIconCount; ++i)
            WriteMapModel(kBuildingIconFiles[i], {MapMesh("Icono")});
        // The bar icons: two bars standing 2 units apart; the siege's with its four militia figures.
        const std::vector<SV3dChunk> bars = {MapMesh("Marco"), MapMesh("barra1", "", -1.0f, 0.5f, 0.0f),
                                             MapMesh("Barra2", "", 1.0f, 0.5f, 0.0f)};
        // Must come after the loop, which has already written a plain icon to this path. The
        // height of 3 matters to the stacking test.
        WriteMapModel(kBuildingIconFiles[CGrxMapBuilding::kAnnexationIcon], bars, 3.0f);
        std::vector<SV3dChunk> siege = bars;
        for (const char* pszName : {"Miliciano1", "Miliciano2", "Miliciano3", "Miliciano4"})
            siege.emplace_back(MapMesh(pszName));
        WriteMapModel(kBuildingIconFiles[CGrxMapBuilding::kSiegeIcon], siege, 3.0f);
        LookDownAt(0.0f, 0.0f, 100.0f);
        m_pBuilding = Create<CGrxMapBuilding>(kGrxMapBuilding);
        ASSERT_NE(m_pBuilding, nullptr);
    }

    CGrxMapBuilding* m_pBuilding = nullptr;
};

TEST_F(MapBuildingTest, LoadTakesItsPartsAndTheIconsOnlyWhenAsked)
{
    ASSERT_TRUE(m_pBuilding->Load(kBuildingModel, false, kCacheFreeWhenUnused));
    EXPECT_EQ(m_pBuilding->GetType(), kGrxMapBuilding);
    EXPECT_NE(m_pBuilding->GetModel(), nullptr);
    EXPECT_NE(m_pBuilding->GetPickVolume(), nullptr);
    EXPECT_NE(m_pBuilding->GetRing(), nullptr);
    EXPECT_TRUE(m_pBuilding->GetModel()->FindByName("SombraTorre", true)->HasFlags(kGrxNodeShadow));
    EXPECT_EQ(m_pBuilding->GetIcon(0), nullptr);
    // Without the icons the bars have nothing to scale.
    m_pBuilding->SetSiegeBars(50.0f, 50.0f);
    // The 50 is not kept for later either: the value remains at its initial 100.
    EXPECT_FLOAT_EQ(m_pBuilding->GetSiegeBar(0), 100.0f);

    // A second Load on the same object has to bring in the icons that the first one left out.
    ASSERT_TRUE(m_pBuilding->Load(kBuildingModel, true, kCacheFreeWhenUnused));
    for (uint32_t i = 0; i < CGrxMapBuilding::kIconCount; ++i)
        EXPECT_NE(m_pBuilding->GetIcon(i), nullptr) << i;
    for (uint32_t k = 0; k < CGrxMapBuilding::kMilitiaNodes; ++k)
        EXPECT_NE(m_pBuilding->GetMilitiaNode(k), nullptr) << k;
}

TEST_F(MapBuildingTest, BarsAreHeldWithinOneAndAHundredAndScaledFromTheirFirstPlace)
{
    ASSERT_TRUE(m_pBuilding->Load(kBuildingModel, true, kCacheFreeWhenUnused));
    // 150 is held at 100 and 0 at 1, which gives scales of 1 and 0.01. The lower limit keeps a bar
    // from collapsing to zero height.
    m_pBuilding->SetAnnexationBars(150.0f, 0.0f);
    EXPECT_FLOAT_EQ(m_pBuilding->GetAnnexationBar(0), 100.0f);
    EXPECT_FLOAT_EQ(m_pBuilding->GetAnnexationBar(1), 1.0f);
    CGrxModel* pIcon = m_pBuilding->GetIcon(CGrxMapBuilding::kAnnexationIcon);
    CGrxNode* pFirst = pIcon->FindByName("barra1", true);
    CGrxNode* pSecond = pIcon->FindByName("Barra2", true);
    EXPECT_FLOAT_EQ(ScaleY(pFirst), 1.0f);
    EXPECT_FLOAT_EQ(ScaleY(pSecond), 0.01f);
    // Scaled from the first placement, not from the last scale, and kept in place.
    m_pBuilding->SetAnnexationBars(50.0f, 50.0f);
    // 50 / 100 gives 0.5. Applied on top of the last scale it would be 0.01 * 0.5 = 0.005.
    EXPECT_FLOAT_EQ(ScaleY(pSecond), 0.5f);
    EXPECT_FLOAT_EQ(pSecond->GetLocalMatrix()->m[12], 1.0f);
    // Only the size may change: if the scale also reached the translation, the bar's height of 0.5
    // would drop to 0.25.
    EXPECT_FLOAT_EQ(pSecond->GetLocalMatrix()->m[13], 0.5f);

    // Both icons have nodes named barra1 and Barra2, so each pair must be looked up within its own
    // icon's model.
    m_pBuilding->SetSiegeBars(25.0f, 75.0f);
    CGrxModel* pSiege = m_pBuilding->GetIcon(CGrxMapBuilding::kSiegeIcon);
    EXPECT_FLOAT_EQ(ScaleY(pSiege->FindByName("barra1", true)), 0.25f);
    EXPECT_FLOAT_EQ(ScaleY(pSiege->FindByName("Barra2", true)), 0.75f);
    EXPECT_FLOAT_EQ(ScaleY(pFirst), 0.5f) << "the annexation bars keep theirs";
}

TEST_F(MapBuildingTest, TheSiegeIconShowsAsManyMilitiaFiguresAsAreSet)
{
    ASSERT_TRUE(m_pBuilding->Load(kBuildingModel, true, kCacheFreeWhenUnused));
    // Taken before an icon is shown, so the counts below do not depend on how many draws the
    // building itself needs.
    const uint32_t uBuilding = Frame();
    m_pBuilding->ShowIcon(CGrxMapBuilding::kSiegeIcon, true);
    // Frame, two bars and four militia figures.
    EXPECT_EQ(Frame(), uBuilding + 7);
    // Two of the four figures disappear, 7 - 2 = 5. At 0 the frame and both bars remain, which
    // makes 3.
    m_pBuilding->SetMilitiaCount(2);
    EXPECT_EQ(Frame(), uBuilding + 5);
    m_pBuilding->SetMilitiaCount(0);
    EXPECT_EQ(Frame(), uBuilding + 3);
    // kIconCount is one past the last icon and -1 is before the first; both must be ignored.
    m_pBuilding->ShowIcon(CGrxMapBuilding::kIconCount, true);
    m_pBuilding->ShowIcon(-1, true);
    EXPECT_EQ(Frame(), uBuilding + 3);
}

TEST_F(MapBuildingTest, TheRingTurnsWhateverTheScaleAndIconsStack)
{
    ASSERT_TRUE(m_pBuilding->Load(kBuildingModel, true, kCacheFreeWhenUnused));
    // A scale above 1 stops the ring of a CGrxMapFigure, but must not stop this one.
    m_pBuilding->SetScale({2.0f, 2.0f, 2.0f});
    m_pBuilding->ShowSelector();
    Step(1000.0f);
    // One second is a quarter turn, pi / 2.
    EXPECT_NEAR(m_pBuilding->GetRingAngle(), 1.5707963f, 1e-4f);
    m_pBuilding->ShowIcon(1, true);
    m_pBuilding->ShowIcon(CGrxMapBuilding::kAnnexationIcon, true);
    m_pBuilding->ShowIcon(8, true);
    Step(33.0f);
    // Icon 1 stands at 5 and is 1 tall, so the next is at 6; that one is 3 tall, which puts icon 8
    // at 9. The building's scale of 2 does not stretch these distances.
    EXPECT_FLOAT_EQ(m_pBuilding->GetIcon(1)->GetLocalMatrix()->m[13], 5.0f);
    EXPECT_FLOAT_EQ(m_pBuilding->GetIcon(CGrxMapBuilding::kAnnexationIcon)->GetLocalMatrix()->m[13], 6.0f);
    EXPECT_FLOAT_EQ(m_pBuilding->GetIcon(8)->GetLocalMatrix()->m[13], 9.0f);
}
} // namespace
} // namespace game
