// The minimap and its objects: placement kept inside the map, the turned camera marker, unit icon states,
// selection and blinking, screen-to-world mapping, the zone's clicks and drags, and icon removal.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/maps/UIC_MinBattleMapObjetivo.h"
#include "ui/widgets/maps/UIC_MinMap.h"

#include <bit>
#include <cmath>
#include <fstream>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace
{
/// World points of the test units by id.
std::map<uint32_t, std::pair<float, float>>& TestUnitPoints()
{
    // The map is static and outlives each test, so SetUp clears it; otherwise one test's points
    // would place the units of the next.
    static std::map<uint32_t, std::pair<float, float>> s_Points;
    return s_Points;
}

/// A unit icon placed at the test's point for its id.
class CTestMinMapUnit final : public CUIC_MinMapEfectivo
{
public:
    explicit CTestMinMapUnit(CProc* pParent) : CUIC_MinMapEfectivo(pParent) {}
    void UpdatePosition(const SUIRect& rMap, float fXScale, float fYScale) override
    {
        // The lookup adds a missing id with the point (0, 0), so units that a test gives no point
        // sit at the world's origin.
        const auto& point = TestUnitPoints()[m_uIDEfectivo];
        // The object's position is worked out first and the pictures are placed after it; the
        // other way round they would be placed from the old position.
        SetWorldPos(point.first, point.second, 0.0f, rMap, fXScale, fYScale);
        PlacePictures();
    }
};

/// A battlefield of 1000 by 500 with an icon of the "T" styles per unit id given.
class CTestMinMap final : public CUIC_MinMap
{
public:
    explicit CTestMinMap(CProc* pParent) : CUIC_MinMap(pParent) {}
    bool Build(uint32_t uAtacante, uint32_t uDefensor, uint32_t uMiBando,
               const StrHandle* phEscenario) override
    {
        // Each step can end the build with false, and FinishBuild comes last, so a build that
        // breaks off is never marked as finished.
        CSBNode root;
        if (!LoadInfo(root) || !BuildImage(root, phEscenario, 1000.0f, 500.0f))
            return false;
        // Icons of an earlier build are cleared first, since the same map can be built more than
        // once and the loop below only appends.
        ClearEfectivos();
        for (const uint32_t uID : m_Units)
        {
            CUIC_MinMapEfectivo::sUICMinMapEfectivoInitParams params;
            // "T" is the common start of the style keys that SetUp writes, such as "T_DEFECTO" and
            // "T_COMBATE".
            if (!ReadEfectivoStyles(StrHandle("T"), params))
                return false;
            FillObjParams(params);
            params.uIDEfectivo = uID;
            auto* pIcon = new CTestMinMapUnit(this);
            pIcon->m_uFliID = m_uFliID;
            pIcon->SetReceiverControl(this);
            if (!pIcon->Init(params))
                return false;
            // An icon enters the list only after its Init has succeeded, so the list holds no
            // half-made icons.
            m_BattleMapCtrls.vecEfectivos.push_back(pIcon);
        }
        if (!BuildCamera(root) || !BuildZone())
            return false;
        FinishBuild(uAtacante, uDefensor, uMiBando);
        return true;
    }
    // Read anew on each build, so the ids must be set before BuildForSides is called.
    std::vector<uint32_t> m_Units;
};

/// A parent control that keeps the messages it hears.
class CMinimapOwner final : public CUIC
{
public:
    explicit CMinimapOwner(CProc* pParent) : CUIC(pParent) {}
    // Messages are kept as copies, so a test can still read them after its own message has gone.
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

class MinimapFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        TestUnitPoints().clear();
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read. The DEFAULT picture of 256 by 128, less a frame of 8 and 4 on each side,
        // leaves 240 by 120; for a battlefield of 1000 by 500 that is 0.24 pixels a unit. OTRO
        // stands first so that taking the first entry would not pass for finding DEFAULT.
        std::ofstream(m_Dir.Path() / "minimapa.sb")
            << ".ESCENARIOS [ [ .NAME \"OTRO\" .IMG [ .FILE \"pic.png\" .SX 64 .SY 64 ] .MARCO [ .SX 0 .SY 0 "
               "] ]"
               " [ .NAME \"DEFAULT\" .IMG [ .FILE \"pic.png\" .SX 256 .SY 128 ] .MARCO [ .SX 8 .SY 4 ] ] ]"
               " .CAMARA [ .FILE \"pic.png\" .SX 16 .SY 32 .ALPHA TRUE ]";
        std::ofstream styles(m_Dir.Path() / "estilos.sb");
        styles << ".BITMAP_PARAMS [";
        for (const char* pszSuffix : {"_DEFECTO", "_MOVIENDOSE", "_COMBATE", "_SELECCIONADO"})
            styles << " [ .KEY \"T" << pszSuffix
                   << "\" .PARAMS [ .FILE \"pic.png\" .SX 16 .SY 16 .PRIORITY 3 ] ]";
        styles << " ]";
        // The styles are read back at once, so the stream must be closed first to have its text in
        // the file.
        styles.close();
        ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    }
    void TearDown() override
    {
        ClearUIStyles();
        WidgetFixture::TearDown();
    }

    /// The minimap at (100, 50) under a recording owner: drawing area (108, 54) to (348, 174), 0.24 pixels a
    /// world unit both ways.
    CTestMinMap* MakeMinimap(std::vector<uint32_t> units = {})
    {
        // Each call makes a new owner and m_pOwner follows it, so messages of an earlier minimap
        // can no longer be reached through the member.
        m_pOwner = new CMinimapOwner(nullptr);
        auto* pMap = new CTestMinMap(m_pOwner);
        pMap->m_uFliID = FourCC("MMAP");
        pMap->SetReceiverControl(m_pOwner);
        // EXPECT is used because an ASSERT returns without a value and cannot stand in a function
        // that returns a pointer.
        EXPECT_TRUE(pMap->Start(ParseSbText(".INFOMINMAP_FILE \"minimapa.sb\" .X 100 .Y 50")));
        // The units can be set after the start because they are read only when the map is built.
        pMap->m_Units = std::move(units);
        return pMap;
    }
    CTestMinMapUnit* Unit(CTestMinMap* pMap, uint32_t uID)
    {
        // Gives null both for an id without an icon and for an icon of another class.
        return dynamic_cast<CTestMinMapUnit*>(pMap->FindEfectivo(uID));
    }
    bool Shown(const CUIC* pControl) const
    {
        const auto* pBitmap = dynamic_cast<const CUIC_Bitmap*>(pControl);
        // A null control, one that is not a bitmap and one whose sprite has no state all count as
        // not shown, so a false result alone does not prove that the picture exists.
        const SNullObjectState* pState = pBitmap != nullptr ? State(pBitmap->GetSprite()) : nullptr;
        return pState != nullptr && pState->bActive;
    }
    static sUIMsg Input(uint32_t uMsg, int32_t iX, int32_t iY)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        // The point fills both parameter pairs, 1 and 2 as well as 3 and 4. A negative coordinate
        // is stored as its unsigned bit pattern.
        msg.Param(1) = static_cast<uint32_t>(iX);
        msg.Param(2) = static_cast<uint32_t>(iY);
        msg.Param(3) = static_cast<uint32_t>(iX);
        msg.Param(4) = static_cast<uint32_t>(iY);
        return msg;
    }

    CMinimapOwner* m_pOwner = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Objects

/// A camera marker of 16 by 16 (centre (8, 8), radius 12) placed at a world point of a map at scale 1.
struct SPlacementCase
{
    const char* pszCase;
    SUIRect map;
    float worldX;
    float worldY;
    int32_t iX;
    int32_t iY;
};

// The expected values are the position that the marker itself reports, after it has been held
// inside the map.
class MinimapPlacementTest : public MinimapFixture, public ::testing::WithParamInterface<SPlacementCase>
{
};

TEST_P(MinimapPlacementTest, KeepsTheObjectsCircleInsideTheMap)
{
    const SPlacementCase& c = GetParam();
    auto* pMarker = Make<CUIC_MinMapCamera>("UIC_MINMAPCAMERA", ".ACTIVO TRUE");
    ASSERT_NE(pMarker, nullptr);
    CUIC_MinMapCamera::sUICMinMapCameraInitParams params;
    params.iSXObj = 16;
    params.iSYObj = 16;
    params.hFile = StrHandle("pic.png");
    ASSERT_TRUE(pMarker->Init(params));
    // From the centre (8, 8) to a corner is about 11.3, so a radius of 12 covers the whole picture
    // at any angle.
    ASSERT_EQ(pMarker->GetRadio(), 12);
    // The third argument is the angle, read back below; the two scales of 1 make a world unit one
    // pixel.
    pMarker->SetWorldPos(c.worldX, c.worldY, 0.5f, c.map, 1.0f, 1.0f);
    EXPECT_EQ(pMarker->GetX(), c.iX);
    EXPECT_EQ(pMarker->GetY(), c.iY);
    EXPECT_EQ(pMarker->GetBitmap()->GetX(), c.iX) << "the picture follows";
    EXPECT_FLOAT_EQ(pMarker->GetAngle(), 0.5f);
}

// The four numbers are left, top, right and bottom, not a width and height: the right edge case
// counts back from 300.
const SUIRect kPlacementMap{100, 100, 300, 200};
// World y grows upwards, so (100, 50) lands at 100 + 100 = 200 and 200 - 50 = 150. At the edges
// radius 12 and centre 8 come in: left 100 + 12 - 8 = 104, right 300 - 12 - 8 = 280, top 100 + 12
// + 8 = 120, bottom 200 - 12 + 8 = 196. On the map 10 wide both side limits are broken and the
// left one decides. A value of 1e30 fits no int, so it has to be limited before it is converted.
INSTANTIATE_TEST_SUITE_P(
    Edges, MinimapPlacementTest,
    ::testing::Values(
        SPlacementCase{"Inside", kPlacementMap, 100.0f, 50.0f, 200, 150},
        SPlacementCase{"LeftEdgeRadiusFromIt", kPlacementMap, 0.0f, 50.0f, 104, 150},
        SPlacementCase{"RightEdge", kPlacementMap, 200.0f, 50.0f, 280, 150},
        SPlacementCase{"TopEndsAtTopPlusRadiusPlusCentre", kPlacementMap, 100.0f, 100.0f, 200, 120},
        SPlacementCase{"Bottom", kPlacementMap, 100.0f, 0.0f, 200, 196},
        SPlacementCase{"NarrowMapLeftTestWins", SUIRect{100, 100, 110, 200}, 0.0f, 50.0f, 104, 150},
        SPlacementCase{"FarOutsideStaysAnInt", kPlacementMap, 1e30f, -1e30f, 280, 196}),
    SCaseNameFromPsz());

TEST_F(MinimapFixture, CameraMarkerQuarterTurnMovesItsCentre)
{
    auto* pMarker = Make<CUIC_MinMapCamera>("UIC_MINMAPCAMERA", ".ACTIVO TRUE");
    CUIC_MinMapCamera::sUICMinMapCameraInitParams params;
    params.iSXObj = 16;
    params.iSYObj = 32;
    params.hFile = StrHandle("pic.png");
    ASSERT_TRUE(pMarker->Init(params));
    pMarker->SetAngle(std::numbers::pi_v<float> / 2.0f);
    // Half the size is (8, 16), and a quarter turn takes (x, y) to (y, -x), which gives (16, -8).
    // The tolerance is there because a float cannot hold half of pi exactly.
    EXPECT_NEAR(pMarker->GetCenter()[0], 16.0f, 1e-5f);
    EXPECT_NEAR(pMarker->GetCenter()[1], -8.0f, 1e-5f);
    const SNullObjectState* pSprite = State(pMarker->GetBitmap()->GetSprite());
    EXPECT_NEAR(pSprite->fRotation, std::numbers::pi_v<float> / 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(pSprite->afRotationCentre[0], 0.5f);
    EXPECT_FLOAT_EQ(pSprite->afRotationCentre[1], 1.0f) << "it turns about the middle of its bottom edge";
}

TEST_F(MinimapFixture, UnitChangingStateWhileSelectedKeepsTheMarkerAboveTheNewPicture)
{
    CTestMinMap* pMap = MakeMinimap({7});
    // The point is the middle of the battlefield and is set before the build, so the icon finds it
    // whenever it is placed.
    TestUnitPoints()[7] = {500.0f, 250.0f};
    ASSERT_TRUE(pMap->BuildForSides(1, 2, nullptr));
    pMap->SetActive(true);
    CTestMinMapUnit* pUnit = Unit(pMap, 7);
    ASSERT_NE(pUnit, nullptr);
    // Selecting comes before the state change on purpose: the new picture appears while the marker
    // is already shown and must not cover it.
    pMap->SelectEfectivo(7);
    pUnit->SetState(2);
    EXPECT_FALSE(Shown(pUnit->GetStateGraphic(0)));
    EXPECT_TRUE(Shown(pUnit->GetStateGraphic(2)));
    EXPECT_TRUE(Shown(pUnit->GetSelectionGraphic()));
    EXPECT_GT(State(pUnit->GetSelectionGraphic()->GetSprite())->uPriority,
              State(pUnit->GetStateGraphic(2)->GetSprite())->uPriority);
    // The pictures of all states share one place, so changing the state does not make the icon
    // jump.
    EXPECT_EQ(pUnit->GetStateGraphic(2)->GetX(), pUnit->GetStateGraphic(0)->GetX());
    pUnit->SetState(3);
    // A state without a picture is refused and the old one stays, so the icon does not vanish.
    EXPECT_EQ(pUnit->GetState(), 2u) << "no picture for state 3";
    pMap->HideEfectivo(7);
    EXPECT_FALSE(Shown(pUnit->GetSelectionGraphic()));
    pUnit->Blink(true);
    EXPECT_FALSE(Shown(pUnit->GetStateGraphic(2))) << "blinking a hidden icon shows nothing";
}

TEST_F(MinimapFixture, ObjectiveIconOutsideTheNineChangesNothing)
{
    std::ofstream icons(m_Dir.Path() / "iconos.sb");
    for (const char* pszKey :
         {"FRANCIA", "INGLATERRA", "AUSTRIA", "PRUSIA", "RUSIA", "NEUTRO", "LIBRE", "LOGRADO", "PERDIDO"})
        icons << "." << pszKey << " [ .FILE \"pic.png\" .SX 12 .SY 12 ] ";
    // Closed before the load below, so that the whole text is in the file.
    icons.close();
    CSBNode root;
    ASSERT_TRUE(root.LoadFile(StrHandle("iconos.sb")));
    auto* pObjetivo = Make<CUIC_MinBattleMapObjetivo>("UIC_MINBATTLEMAPOBJETIVO", ".ACTIVO TRUE");
    CUIC_MinMapObj::sUICMinMapObjInitParams params;
    ASSERT_TRUE(pObjetivo->Init(root, params));
    // A valid icon and position come first, as the state that the refused calls must leave alone.
    pObjetivo->SetObjective(10.0f, 20.0f, 6);
    // The nine icons have the indices 0 to 8, so 9 and -1 are the nearest values outside at either
    // end.
    for (const int32_t iIcono : {9, -1})
    {
        pObjetivo->SetObjective(99.0f, 99.0f, iIcono);
        // The call is refused as a whole: the position stays at 10 as well, though 99 would have
        // been a usable one.
        EXPECT_EQ(pObjetivo->GetPos()[0], 10.0f);
        EXPECT_EQ(pObjetivo->GetIconoActual(), pObjetivo->GetIcono(6));
    }
    EXPECT_TRUE(Shown(pObjetivo->GetIcono(6)));
    EXPECT_FALSE(Shown(pObjetivo->GetIcono(0)));

    auto* pIncompleto = Make<CUIC_MinBattleMapObjetivo>("UIC_MINBATTLEMAPOBJETIVO", ".ACTIVO TRUE");
    // Only the first of the nine icons is described, so Init makes one and then fails on the next.
    EXPECT_FALSE(pIncompleto->Init(ParseSbText(".FRANCIA [ .FILE \"pic.png\" .SX 12 .SY 12 ]"), params));
    EXPECT_EQ(pIncompleto->GetIcono(0), nullptr) << "the icons made before the missing one are killed";
}

// ---------------------------------------------------------------------------------------------------------
// The minimap

struct SCornerCase
{
    const char* pszCase;
    int32_t iX;
    int32_t iY;
    float worldX;
    float worldY;
};

class MinimapCornerTest : public MinimapFixture, public ::testing::WithParamInterface<SCornerCase>
{
};

TEST_P(MinimapCornerTest, ScreenToWorldAtTheDrawingAreasCorners)
{
    const SCornerCase& c = GetParam();
    CTestMinMap* pMap = MakeMinimap();
    ASSERT_TRUE(pMap->BuildForSides(1, 2, nullptr));
    // No case expects -1, so an output that was never written would be noticed.
    float fX = -1.0f;
    float fY = -1.0f;
    pMap->ScreenToWorld(c.iX, c.iY, fX, fY);
    EXPECT_NEAR(fX, c.worldX, 0.01f);
    EXPECT_NEAR(fY, c.worldY, 0.01f);
}

// The vertical axis is turned over: the screen's top, 54, is world 500 and its bottom, 174, is
// world 0. The far corner follows from the scale: 240 / 0.24 = 1000 and 120 / 0.24 = 500.
INSTANTIATE_TEST_SUITE_P(Corners, MinimapCornerTest,
                         ::testing::Values(SCornerCase{"TopLeft", 108, 54, 0.0f, 500.0f},
                                           SCornerCase{"BottomLeft", 108, 174, 0.0f, 0.0f},
                                           SCornerCase{"TopRight", 348, 54, 1000.0f, 500.0f},
                                           SCornerCase{"BottomRight", 348, 174, 1000.0f, 0.0f}),
                         SCaseNameFromPsz());

TEST_F(MinimapFixture, ClicksCountOnlyAfterAnEnterAndDragsAlways)
{
    CTestMinMap* pMap = MakeMinimap();
    ASSERT_TRUE(pMap->BuildForSides(1, 2, nullptr));
    sUIMsg click = Input(MSG_MOUSE_L_CLICK, 108, 174);
    pMap->OnChildMessage(click);
    sUIMsg drag = Input(MSG_MOUSE_L_DRAG, 348, 54);
    pMap->OnChildMessage(drag);
    // One message for two inputs: the click is dropped because no enter came before it, and the
    // drag goes on as a click message.
    ASSERT_EQ(m_pOwner->m_Msgs.size(), 1u);
    EXPECT_EQ(m_pOwner->m_Msgs[0].uMsg, static_cast<uint32_t>(MSG_MINI_MAPA_CLICK));
    // The parameter holds the bits of a float, so it is read with bit_cast; a plain conversion
    // would give a meaningless number. Screen x 348 is the right edge, world 1000.
    EXPECT_NEAR(std::bit_cast<float>(m_pOwner->m_Msgs[0].Param(1)), 1000.0f, 0.01f);

    // The order of the rows matters, because the map remembers between them whether the pointer is
    // inside. The right click passes after the enter and is dropped in the last row, after the
    // leave. A second value of 0 means that nothing may be sent.
    const std::pair<uint32_t, uint32_t> kInputs[] = {{MSG_MOUSE_ENTER, MSG_MOUSE_ENTER},
                                                     {MSG_MOUSE_MOVE, 0},
                                                     {MSG_MOUSE_L_CLICK, MSG_MINI_MAPA_CLICK},
                                                     {MSG_MOUSE_L_RELEASE, 0},
                                                     {MSG_MOUSE_R_CLICK, MSG_MINI_MAPA_RIGHT_CLICK},
                                                     {MSG_MOUSE_R_DBLCLICK, MSG_MINI_MAPA_RIGHT_DBLCLICK},
                                                     {MSG_MOUSE_LEAVE, MSG_MOUSE_LEAVE},
                                                     {MSG_MOUSE_R_CLICK, 0}};
    for (const auto& [uIn, uOut] : kInputs)
    {
        // The record is emptied for each row, so the count of one belongs to that input alone.
        m_pOwner->m_Msgs.clear();
        sUIMsg msg = Input(uIn, 228, 114);
        pMap->OnChildMessage(msg);
        if (uOut == 0)
        {
            EXPECT_TRUE(m_pOwner->m_Msgs.empty()) << uIn;
            continue;
        }
        ASSERT_EQ(m_pOwner->m_Msgs.size(), 1u) << uIn;
        EXPECT_EQ(m_pOwner->m_Msgs[0].uMsg, uOut);
        EXPECT_EQ(m_pOwner->m_Msgs[0].uSender, FourCC("MMAP"));
    }
}

TEST_F(MinimapFixture, UnitsInCombatBlinkEveryTwentyStepsWithSixteenAtTheWrap)
{
    CTestMinMap* pMap = MakeMinimap({1, 2});
    ASSERT_TRUE(pMap->BuildForSides(1, 2, nullptr));
    pMap->SetActive(true);
    Unit(pMap, 1)->SetState(2);
    // Unit 2 is hidden before it goes into combat, so neither the state change nor the blinking
    // may bring it back.
    pMap->HideEfectivo(2);
    Unit(pMap, 2)->SetState(2);
    std::vector<uint32_t> changes;
    bool bShown = Shown(Unit(pMap, 1)->GetStateGraphic(2));
    // The step counter is a byte and the picture changes when it is a multiple of 20. After 240 it
    // reaches 0 at step 256, which counts too, so that change comes after 16 steps; the next comes
    // at 276, when the byte is 20 again. 280 steps take in both.
    for (uint32_t uStep = 1; uStep <= 280; ++uStep)
    {
        pMap->Update();
        if (Shown(Unit(pMap, 1)->GetStateGraphic(2)) != bShown)
        {
            bShown = !bShown;
            changes.push_back(uStep);
        }
        EXPECT_FALSE(Shown(Unit(pMap, 2)->GetStateGraphic(2))) << "a hidden icon stays hidden";
    }
    // Shown at 20 (already visible), hidden at 40, shown at 60 ... the byte wraps at 256.
    const std::vector<uint32_t> expected = {40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 256, 276};
    // Only real changes are recorded, so the list starts at 40: at step 20 the picture is told to
    // show while it is already visible.
    EXPECT_EQ(changes, expected);
}

TEST_F(MinimapFixture, RemovingTheMiddleIconKeepsTheOthersInOrder)
{
    CTestMinMap* pMap = MakeMinimap({1, 2, 3});
    pMap->SetActive(true);
    EXPECT_TRUE(pMap->GetCtrls().vecEfectivos.empty()) << "activating before a build makes no children";
    ASSERT_TRUE(pMap->BuildForSides(1, 2, nullptr));
    // The icon to be removed is also the selected one, so the removal has to cope with a selection
    // that points at it.
    pMap->SelectEfectivo(2);
    // The pointer is fetched beforehand because the icon can no longer be found by its id once it
    // is removed.
    CTestMinMapUnit* pMiddle = Unit(pMap, 2);
    pMap->RemoveEfectivo(2);
    // An id without an icon is ignored and the list stays as it is.
    pMap->RemoveEfectivo(99);
    const auto& icons = pMap->GetCtrls().vecEfectivos;
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->GetIDEfectivo(), 1u);
    EXPECT_EQ(icons[1]->GetIDEfectivo(), 3u);
    // Read straight after the removal, with no update between: the icon is marked dead at once.
    EXPECT_TRUE(pMiddle->IsDead());
}

TEST_F(MinimapFixture, BuildNeedsAnEntryACameraAndAnExtent)
{
    CTestMinMap* pMap = MakeMinimap();
    const StrHandle hOtro("OTRO");
    ASSERT_TRUE(pMap->BuildForSides(1, 2, &hOtro));
    EXPECT_EQ(pMap->GetCtrls().pImgMinMap->GetWidth(), 64) << "the scenario's own entry";
    const StrHandle hNinguno("NINGUNO");
    // The same map is built again under a name without an entry. The width of 256 shows both that
    // DEFAULT is used and that the old picture of 64 was replaced.
    ASSERT_TRUE(pMap->BuildForSides(1, 2, &hNinguno));
    EXPECT_EQ(pMap->GetCtrls().pImgMinMap->GetWidth(), 256) << "the DEFAULT entry";
    EXPECT_TRUE(pMap->IsBuilt());

    std::ofstream(m_Dir.Path() / "minimapa.sb")
        << ".ESCENARIOS [ [ .NAME \"DEFAULT\" .IMG [ .FILE \"pic.png\" .SX 256 .SY 128 ] ] ]";
    // The file was rewritten under the same name, so the cache has to be emptied or the next map
    // could be built from the old text, which still has a .CAMARA block.
    SBFileCacheClear();
    CTestMinMap* pSinCamara = MakeMinimap();
    // Without .CAMARA the build stops at the camera, after the picture has already been made, and
    // the map must still not count as built.
    EXPECT_FALSE(pSinCamara->BuildForSides(1, 2, nullptr));
    EXPECT_FALSE(pSinCamara->IsBuilt());
}
} // namespace
