// The province map: the hit test through the pictures' transparency, hover and press in the three modes and
// their messages, groups, presses by index, enabling, activation, and blocks that fail.
#include "../WidgetFixture.h"
#include "support/CaseNames.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <string>
#include <vector>

namespace
{
using Map = CUIC_MapaPaises;

/// "ring.png" is opaque but for a transparent square [10, 30) at its centre; "full.png" is opaque
/// everywhere, past its edges too, as a sheet of pictures would be.
class CShapeTextures final : public IUITextureSource
{
public:
    // Only these three names have a size. Any other name reports failure, which is how
    // "missing.png" later makes a map's start fail.
    bool GetSize(const StrHandle& hFile, int32_t& iWidth, int32_t& iHeight) override
    {
        const std::string name = hFile.Text();
        if (name != "ring.png" && name != "full.png" && name != "back.png")
            return false;
        iWidth = 256;
        iHeight = 256;
        return true;
    }
    uint32_t GetTexel(const StrHandle& hFile, int32_t iX, int32_t iY) override
    {
        // The hole is half open: texels 10 to 29 on both axes are transparent, while 9 and 30 are
        // already opaque. The file name decides, so the other pictures have no hole at the same
        // texels.
        const bool bHole =
            std::string(hFile.Text()) == "ring.png" && iX >= 10 && iX < 30 && iY >= 10 && iY < 30;
        // The two results differ only in the alpha byte and the colour stays white, so a hit test
        // that looked at colour instead of alpha could not tell them apart.
        return bHole ? 0x00FFFFFFu : 0xFFFFFFFFu;
    }
};

/// A parent control that keeps the messages it hears.
class CMapOwner final : public CUIC
{
public:
    explicit CMapOwner(CProc* pParent) : CUIC(pParent) {}
    void OnChildMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

// A heard message cut down to its id and first two parameters, so that whole sequences can be
// compared in one expectation, count and order included.
struct SSeen
{
    uint32_t uMsg;
    uint32_t p1;
    uint32_t p2;
    bool operator==(const SSeen&) const = default;
};

std::string Picture(const char* pszFile, int32_t iX, int32_t iY)
{
    return std::string("[ .FILE \"") + pszFile + "\" .X " + std::to_string(iX) + " .Y " + std::to_string(iY) +
           " .SX 40 .SY 40 ]";
}

// All three pictures share one rectangle, but only the normal one uses pszNormal. A ring province
// therefore has its hole in the normal picture alone; its pressed and selected pictures are
// opaque.
std::string Province(uint32_t uIdx, const char* pszNormal, int32_t iX, int32_t iY)
{
    return "[ .PROVINCIA [ .IDX " + std::to_string(uIdx) + " .BMP_SOLTADO " + Picture(pszNormal, iX, iY) +
           " .BMP_PULSADO " + Picture("full.png", iX, iY) + " .BMP_SELECT " + Picture("full.png", iX, iY) +
           " ] ]";
}

/// At (100, 50): province 1 a ring at (0, 0), province 2 overlapping it at (20, 20), province 3 apart at
/// (100, 0); group 7 listed twice (1 and 2, then 3), group 8 holds 2.
std::string MapBlock(const std::string& extra)
{
    // The extra keys go in front, so a test can add flags without repeating the block. The entries
    // .OTRA and .SIN_GRUPO and the member index 0 are there to be passed over: the tests count
    // three provinces, two groups and two members in group 7.
    return extra + " .X 100 .Y 50 .FONDO [ .FILE \"back.png\" .SX 200 .SY 100 ]" +
           " .ZONA_SENSIBLE [ .RECT [ 0 0 200 100 ] ] .PROVINCIAS [ " + Province(1, "ring.png", 0, 0) +
           Province(2, "full.png", 20, 20) + Province(3, "full.png", 100, 0) +
           " [ .OTRA 1 ] ] .GRUPOS [ [ .GRUPO [ .IDX 7 .PROVINCIAS [ [ .IDX_PROVINCIA 1 ] [ .IDX_PROVINCIA 0 "
           "] "
           "[ .IDX_PROVINCIA 2 ] ] ] ] [ .GRUPO [ .IDX 7 .PROVINCIAS [ [ .IDX_PROVINCIA 3 ] ] ] ] [ .GRUPO [ "
           ".IDX 8 "
           ".PROVINCIAS [ [ .IDX_PROVINCIA 2 ] ] ] ] [ .SIN_GRUPO 1 ] ]";
}

// Screen points: P2 through P1's hole, P1 over P2, P1's hole alone, P3.
constexpr int32_t kThroughHole[2] = {125, 75};
// Less the map's offset this is (35, 35): past the ring's hole, which ends at 30, and inside
// province 2, which covers 20 to 59. Both provinces are opaque here, so only their order decides.
constexpr int32_t kOverlap[2] = {135, 85};
// In map coordinates (12, 12): inside the hole, and short of 20 where province 2 begins.
constexpr int32_t kHoleAlone[2] = {112, 62};
// In map coordinates (110, 10), inside province 3, which covers 100 to 139 across and 0 to 39
// down.
constexpr int32_t kApart[2] = {210, 60};

// Replaces the scene of the base fixture with one that reads CShapeTextures, then drives maps by
// handing them messages. Results are read from two sides: what the owner heard and which sprites
// the scene holds as active.
class ProvinceMapFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_pScene = std::make_unique<CNullScene2D>(&m_Shapes, &m_Fonts, [this] { return m_iNow; });
        // The ports are copied, changed in one field and set again, so the other ports stay as the
        // base set them. This has to come before a map is made, or its sprites would not be in the
        // scene that Shown() searches.
        SUIPorts ports = GetUIPorts();
        ports.pScene = m_pScene.get();
        SetUIPorts(ports);
        m_pOwner = new CMapOwner(nullptr);
    }

    // Returns null both when the factory gives no map and when the start fails, so callers assert
    // on the pointer before using it. The extra keys are passed on to MapBlock().
    Map* MakeMap(const std::string& extra = "", bool bActivate = true)
    {
        auto* pMap = dynamic_cast<Map*>(CObjectFactory::Create("UIC_MAPAPAISES", m_pOwner));
        if (pMap == nullptr)
            return nullptr;
        pMap->m_uFliID = 0x4D415041; // 'MAPA'
        pMap->SetReceiverControl(m_pOwner);
        if (!pMap->Start(ParseSbText(MapBlock(extra))))
            return nullptr;
        // SetActive() is called in either case, with false as well as true. A test that wants the
        // state left by Start() alone has to create its map without this helper.
        pMap->SetActive(bActivate);
        return pMap;
    }

    // Plays the part of the hot zone: the message goes straight into the map with the hot zone's
    // id as sender and the screen point in parameters 1 and 2. No pointer is moved, so each test
    // decides exactly which events the map gets.
    static void Send(Map* pMap, uint32_t uMsg, const int32_t (&point)[2])
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = Map::kHotZoneId;
        msg.Param(1) = static_cast<uint32_t>(point[0]);
        msg.Param(2) = static_cast<uint32_t>(point[1]);
        pMap->OnChildMessage(msg);
    }

    /// The messages heard since the last call.
    std::vector<SSeen> Seen()
    {
        std::vector<SSeen> seen;
        for (const sUIMsg& msg : m_pOwner->m_Msgs)
            seen.push_back({msg.uMsg, msg.Param(1), msg.Param(2)});
        // Emptying the list ties each expectation to the step just before it. A bare Seen() call
        // is used to throw away messages that a test does not care about.
        m_pOwner->m_Msgs.clear();
        return seen;
    }

    // The index must belong to a province of the map, since the result of the search is used
    // without a check.
    static uint32_t StateOf(const Map* pMap, uint32_t uIdx) { return pMap->FindProvince(uIdx)->state; }

    /// Which of the province's three pictures are shown: "normal", "pressed", "selected" or "".
    std::string Shown(const Map* pMap, uint32_t uIdx) const
    {
        // Asks the scene about each sprite instead of trusting the province's state. Lit pictures
        // are joined with a space, for example "normal pressed", so a match with a single name
        // also proves the other two are off.
        const Map::SProvincia* p = pMap->FindProvince(uIdx);
        std::string shown;
        const std::pair<CUIC_Bitmap*, const char*> pictures[3] = {
            {p->pBmpSoltado, "normal"}, {p->pBmpPulsado, "pressed"}, {p->pBmpSelect, "selected"}};
        for (const auto& [pPicture, pszName] : pictures)
            if (m_pScene->Find(pPicture->GetSprite())->bActive)
                shown += shown.empty() ? pszName : std::string(" ") + pszName;
        return shown;
    }

    CShapeTextures m_Shapes;
    CMapOwner* m_pOwner = nullptr;
};

constexpr uint32_t kSel = Map::MSG_MAPA_PAISES_SELECCION;
constexpr uint32_t kPress = Map::MSG_MAPA_PAISES_PULSACION;

struct SHitCase
{
    const char* pszCase;
    int32_t iX;
    int32_t iY;
    uint32_t uProvince; ///< 0: none
};

class ProvinceMapHitTest : public ProvinceMapFixture, public ::testing::WithParamInterface<SHitCase>
{
};

TEST_P(ProvinceMapHitTest, FindsTheFirstOpaqueProvince)
{
    const SHitCase& c = GetParam();
    Map* pMap = MakeMap();
    ASSERT_NE(pMap, nullptr);
    const Map::SProvincia* pHit = pMap->HitTest(c.iX, c.iY);
    // No hit is turned into 0, which cannot be mistaken for a province because the block numbers
    // them 1 to 3.
    EXPECT_EQ(pHit != nullptr ? pHit->uIdx : 0u, c.uProvince);
}

// The edge cases pin down half-open rectangles. Less the offset, (139, 89) is (39, 39), the last
// texel of province 1, while x 140 and y 90 give 40, one past it. The other coordinate of those
// two points is 5, short of province 2, so nothing else can be hit there.
INSTANTIATE_TEST_SUITE_P(
    Points, ProvinceMapHitTest,
    ::testing::Values(SHitCase{"TransparentPixelPassesToTheNextProvince", kThroughHole[0], kThroughHole[1],
                               2},
                      SHitCase{"FirstDefinedWinsWhereTheyOverlap", kOverlap[0], kOverlap[1], 1},
                      SHitCase{"TransparentEverywhereIsNoProvince", kHoleAlone[0], kHoleAlone[1], 0},
                      SHitCase{"LastTexelInside", 139, 89, 1}, SHitCase{"RightEdgeLiesOutside", 140, 55, 0},
                      SHitCase{"BottomEdgeLiesOutside", 105, 90, 0},
                      SHitCase{"ProvinceApart", kApart[0], kApart[1], 3},
                      SHitCase{"OutsideEveryProvince", 300, 300, 0}),
    SCaseNameFromPsz());

struct SPressCase
{
    const char* pszCase;
    const char* pszFlags;
    std::vector<SSeen> expected; ///< after two clicks on province 1 and one on nothing
};

class ProvinceMapPressTest : public ProvinceMapFixture, public ::testing::WithParamInterface<SPressCase>
{
};

// The flags are judged from the whole sequence: a first press, a repeat on the same province and a
// click in the hole. As the full list is compared, an extra message from starting or activating
// the map would fail it too.
TEST_P(ProvinceMapPressTest, RepeatsAndEmptyClicksFollowTheFlags)
{
    const SPressCase& c = GetParam();
    Map* pMap = MakeMap(c.pszFlags);
    ASSERT_NE(pMap, nullptr);
    Send(pMap, MSG_MOUSE_L_CLICK, kOverlap);
    Send(pMap, MSG_MOUSE_L_CLICK, kOverlap);
    Send(pMap, MSG_MOUSE_L_CLICK, kHoleAlone);
    EXPECT_EQ(Seen(), c.expected);
}

// Each flag adds exactly one message to the plain case. The first lets the repeat through but not
// the empty click; the second lets the empty click through, as province 0, but not the repeat.
INSTANTIATE_TEST_SUITE_P(Flags, ProvinceMapPressTest,
                         ::testing::Values(SPressCase{"Plain", "", {{kPress, 1, 0}}},
                                           SPressCase{"AllwaysSendPulsacion",
                                                      ".ALLWAYS_SEND_PULSACION TRUE",
                                                      {{kPress, 1, 0}, {kPress, 1, 0}}},
                                           SPressCase{"PermitePulsacionVacia",
                                                      ".PERMITE_PULSACION_VACIA TRUE",
                                                      {{kPress, 1, 0}, {kPress, 0, 0}}}),
                         SCaseNameFromPsz());

struct SModeCase
{
    const char* pszCase;
    uint32_t uMode;
    SSeen hover;
    SSeen press;
    const char* pszShownOfOne; ///< province 1 after the press on province 2
};

class ProvinceMapModeTest : public ProvinceMapFixture, public ::testing::WithParamInterface<SModeCase>
{
};

// Follows one pointer over province 2: hover, click, leave. The messages and the pictures are
// checked after each step, because a press has to outlast the hover that came before it.
TEST_P(ProvinceMapModeTest, HoverAndPressSendTheModesIndices)
{
    const SModeCase& c = GetParam();
    Map* pMap = MakeMap(".MODO_SELECCION " + std::to_string(c.uMode));
    ASSERT_NE(pMap, nullptr);
    Send(pMap, MSG_MOUSE_MOVE, kThroughHole);
    const std::vector<SSeen> hover = Seen();
    // Fatal on purpose, as the next lines index both entries.
    ASSERT_EQ(hover.size(), 2u);
    EXPECT_EQ(hover[0], c.hover);
    // The move reaches the owner after the map's own message.
    EXPECT_EQ(hover[1], (SSeen{MSG_MOUSE_MOVE, static_cast<uint32_t>(kThroughHole[0]),
                               static_cast<uint32_t>(kThroughHole[1])}));
    EXPECT_EQ(Shown(pMap, 2), "selected");
    Send(pMap, MSG_MOUSE_L_CLICK, kThroughHole);
    // The list holds the press alone, so a click neither repeats the hover message nor is passed
    // on as the move was.
    EXPECT_EQ(Seen(), std::vector<SSeen>{c.press});
    EXPECT_EQ(Shown(pMap, 2), "pressed");
    // Province 1 was not clicked. It shows as pressed only in the two modes that work with groups,
    // through group 7, which it shares with province 2.
    EXPECT_EQ(Shown(pMap, 1), c.pszShownOfOne);
    // Leaving clears the hover only; neither it nor the click reaches the owner.
    Send(pMap, MSG_MOUSE_LEAVE, kThroughHole);
    EXPECT_EQ(Seen(), std::vector<SSeen>{(SSeen{kSel, 0, 0})});
    EXPECT_EQ(Shown(pMap, 2), "pressed");
}

// The first parameter carries the province and the second the group; a mode that leaves one out
// sends 0 for it. Province 2 is also in group 8, but 7 is reported because it is listed first.
INSTANTIATE_TEST_SUITE_P(
    Modes, ProvinceMapModeTest,
    ::testing::Values(SModeCase{"Provinces", 0, {kSel, 2, 0}, {kPress, 2, 0}, "normal"},
                      SModeCase{"Groups", 1, {kSel, 0, 7}, {kPress, 0, 7}, "pressed"},
                      SModeCase{"ProvinceAndGroup", 2, {kSel, 2, 7}, {kPress, 2, 7}, "pressed"}),
    SCaseNameFromPsz());

using ProvinceMapTest = ProvinceMapFixture;

// The second listing of group 7 is dropped, not merged, so province 3 ends up in no group. Mode 1
// has nothing to report for such a province and disables it: no picture and no hit.
TEST_F(ProvinceMapTest, GroupsKeepTheirFirstListingAndModeOneDisablesTheUngrouped)
{
    Map* pMap = MakeMap(".MODO_SELECCION 1");
    ASSERT_NE(pMap, nullptr);
    ASSERT_EQ(pMap->GetGroups().size(), 2u);
    EXPECT_EQ(pMap->FindGroup(7)->Provincias.size(), 2u);
    EXPECT_EQ(StateOf(pMap, 3), Map::STATE_DISABLED);
    EXPECT_EQ(Shown(pMap, 3), "");
    EXPECT_EQ(pMap->HitTest(kApart[0], kApart[1]), nullptr);
    Send(pMap, MSG_MOUSE_MOVE, kOverlap);
    EXPECT_EQ(Seen()[0], (SSeen{kSel, 0, 7}));
    EXPECT_EQ(Shown(pMap, 1), "selected");
    EXPECT_EQ(Shown(pMap, 2), "selected");
    // Province 3 lies under this point but is disabled, so the move counts as leaving group 7 and
    // reports group 0.
    Send(pMap, MSG_MOUSE_MOVE, kApart);
    EXPECT_EQ(Seen()[0], (SSeen{kSel, 0, 0}));
    EXPECT_EQ(Shown(pMap, 1), "normal");
}

TEST_F(ProvinceMapTest, PressesByIndex)
{
    Map* pMap = MakeMap(".MODO_SELECCION 2 .PERMITE_PULSACION_VACIA TRUE");
    ASSERT_NE(pMap, nullptr);
    // An unknown index is refused with false, whereas index 0 means "nothing" and is accepted
    // below.
    EXPECT_FALSE(pMap->PressProvinceByIdx(9));
    EXPECT_FALSE(pMap->PressGroupByIdx(9));
    // Nothing pressed: pressing nothing says nothing.
    EXPECT_TRUE(pMap->PressProvinceByIdx(0));
    EXPECT_TRUE(Seen().empty());
    // Group 8 presses through province 2, whose group is 7, listed earlier.
    EXPECT_TRUE(pMap->PressGroupByIdx(8));
    EXPECT_EQ(Seen(), std::vector<SSeen>{(SSeen{kPress, 2, 7})});
    EXPECT_EQ(pMap->GetPressedGroup(), pMap->FindGroup(7));
    // Now something is pressed, so pressing nothing is a change: it is sent as 0 and 0, and both
    // provinces of group 7 go back to normal.
    EXPECT_TRUE(pMap->PressProvinceByIdx(0));
    EXPECT_EQ(Seen(), std::vector<SSeen>{(SSeen{kPress, 0, 0})});
    EXPECT_EQ(Shown(pMap, 1), "normal");
    EXPECT_EQ(Shown(pMap, 2), "normal");
    EXPECT_TRUE(pMap->PressProvinceByIdx(3));
    EXPECT_EQ(Seen(), std::vector<SSeen>{(SSeen{kPress, 3, 0})});
    EXPECT_EQ(Shown(pMap, 3), "pressed");
}

// The counterpart of the silent case in PressesByIndex: the same call with nothing pressed is sent
// here, because repeats are always sent.
TEST_F(ProvinceMapTest, PressingNothingAgainSpeaksOnlyWhenAlwaysSending)
{
    Map* pMap = MakeMap(".PERMITE_PULSACION_VACIA TRUE .ALLWAYS_SEND_PULSACION TRUE");
    ASSERT_NE(pMap, nullptr);
    EXPECT_TRUE(pMap->PressProvinceByIdx(0));
    EXPECT_EQ(Seen(), std::vector<SSeen>{(SSeen{kPress, 0, 0})});
}

TEST_F(ProvinceMapTest, AStartedMapShowsItsPartsAsItsOwnActivitySays)
{
    Map* pMap = MakeMap(".ACTIVO FALSE", false);
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(Shown(pMap, 1), "");
    // Made without MakeMap(), so that no SetActive() call hides what Start() itself leaves: the
    // normal pictures and the background are shown.
    auto* pShown = dynamic_cast<Map*>(CObjectFactory::Create("UIC_MAPAPAISES", m_pOwner));
    ASSERT_TRUE(pShown->Start(ParseSbText(MapBlock(""))));
    EXPECT_EQ(Shown(pShown, 2), "normal");
    EXPECT_TRUE(m_pScene->Find(pShown->GetBackground()->GetSprite())->bActive);
}

TEST_F(ProvinceMapTest, EnablingShowsTheNormalPictureEvenWhileInactive)
{
    Map* pMap = MakeMap("", false);
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(Shown(pMap, 1), "");
    EXPECT_TRUE(pMap->EnableProvince(1, false));
    EXPECT_EQ(StateOf(pMap, 1), Map::STATE_DISABLED);
    EXPECT_TRUE(pMap->EnableProvince(1, true));
    EXPECT_EQ(Shown(pMap, 1), "normal");
    EXPECT_FALSE(pMap->EnableProvince(4, true));
    // A disabled province is never hit: the click falls through to the next one.
    pMap->SetActive(true);
    // The overlap point normally finds province 1, so finding province 2 shows that the disabled
    // one is skipped.
    pMap->EnableProvince(1, false);
    EXPECT_EQ(pMap->HitTest(kOverlap[0], kOverlap[1]), pMap->FindProvince(2));
}

TEST_F(ProvinceMapTest, ReactivatingShowsEveryEnabledProvinceNormalAndForgetsQuietly)
{
    Map* pMap = MakeMap();
    ASSERT_NE(pMap, nullptr);
    // Province 3 is disabled beforehand to show that reactivating the map does not enable it
    // again. The next two steps leave a hover on province 2 and a press on province 1 to be
    // forgotten.
    pMap->EnableProvince(3, false);
    Send(pMap, MSG_MOUSE_MOVE, kThroughHole);
    Send(pMap, MSG_MOUSE_L_CLICK, kOverlap);
    Seen();
    pMap->SetActive(false);
    EXPECT_EQ(Shown(pMap, 1), "");
    pMap->SetActive(true);
    // Covers both calls: neither switching the map off nor switching it on reports the lost hover
    // and press.
    EXPECT_TRUE(Seen().empty());
    EXPECT_EQ(Shown(pMap, 1), "normal");
    EXPECT_EQ(Shown(pMap, 2), "normal");
    EXPECT_EQ(Shown(pMap, 3), "");
    EXPECT_EQ(pMap->GetPressedProvince(), nullptr);
    EXPECT_EQ(pMap->GetHoveredProvince(), nullptr);
    // The press is forgotten: the same province presses again.
    Send(pMap, MSG_MOUSE_L_CLICK, kOverlap);
    EXPECT_EQ(Seen(), std::vector<SSeen>{(SSeen{kPress, 1, 0})});
}

TEST_F(ProvinceMapTest, RedefinedGroupsAndRemovingTheLitOnes)
{
    Map* pMap = MakeMap(".MODO_SELECCION 1");
    ASSERT_NE(pMap, nullptr);
    EXPECT_FALSE(pMap->AddGroup(7));
    EXPECT_TRUE(pMap->AddGroup(9));
    // The first call succeeds; the three refusals after it are a member listed already, a group
    // that does not exist and a province that does not exist.
    EXPECT_TRUE(pMap->AddProvinceToGroup(9, 3));
    EXPECT_FALSE(pMap->AddProvinceToGroup(9, 3));
    EXPECT_FALSE(pMap->AddProvinceToGroup(5, 3));
    EXPECT_FALSE(pMap->AddProvinceToGroup(9, 4));
    // The mode is set again after the groups have changed. Province 3, disabled at the start for
    // want of a group, is now in group 9 and comes back as normal.
    pMap->SetSelectionMode(1);
    EXPECT_EQ(StateOf(pMap, 3), Map::STATE_NORMAL);
    // Leaves group 7 hovered and group 9 pressed, so that removing them has to reset both pointers
    // and put the lit pictures back.
    Send(pMap, MSG_MOUSE_MOVE, kOverlap);
    Send(pMap, MSG_MOUSE_L_CLICK, kApart);
    Seen();
    EXPECT_TRUE(pMap->RemoveGroup(7));
    EXPECT_TRUE(pMap->RemoveGroup(9));
    EXPECT_FALSE(pMap->RemoveGroup(9));
    EXPECT_EQ(pMap->GetHoveredGroup(), nullptr);
    EXPECT_EQ(pMap->GetPressedGroup(), nullptr);
    EXPECT_EQ(Shown(pMap, 1), "normal");
    EXPECT_EQ(Shown(pMap, 3), "normal");
    // A mode outside the three is ignored; the map keeps working in its own.
    pMap->SetSelectionMode(5);
    EXPECT_EQ(pMap->GetParams().modoSeleccion, 1u);
    // Empties the groups but keeps the three provinces.
    pMap->Clear();
    EXPECT_TRUE(pMap->GetGroups().empty());
    EXPECT_EQ(pMap->GetProvinces().size(), 3u);
}

TEST_F(ProvinceMapTest, ColourReachesTheThreePictures)
{
    Map* pMap = MakeMap();
    ASSERT_NE(pMap, nullptr);
    EXPECT_TRUE(pMap->SetProvinceColor(2, 0x80FF0000u));
    const Map::SProvincia* p = pMap->FindProvince(2);
    // The colour is checked on all three sprites, shown or not, so it is already there when the
    // province changes its picture.
    for (const CUIC_Bitmap* pPicture : {p->pBmpSoltado, p->pBmpPulsado, p->pBmpSelect})
        EXPECT_EQ(m_pScene->GetColourArgb(*m_pScene->Find(pPicture->GetSprite())), 0x80FF0000u);
    EXPECT_FALSE(pMap->SetProvinceColor(4, 0));
}

// Positions in the block are relative to the map. With the offset (100, 50), the sensitive area's
// bottom is 50 + 100 = 150, and province 2 has its left edge at 100 + 20 = 120 and its bottom at
// 50 + 20 + 40 = 110.
TEST_F(ProvinceMapTest, PlacesEverythingByTheOffsetAndLayer)
{
    Map* pMap = MakeMap(".LAYER 5");
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(pMap->GetHotZone()->GetRect().left, 100);
    EXPECT_EQ(pMap->GetHotZone()->GetRect().bottom, 150);
    EXPECT_EQ(pMap->GetBackground()->GetX(), 100);
    const Map::SProvincia* p = pMap->FindProvince(2);
    EXPECT_EQ(p->hotZone.left, 120);
    EXPECT_EQ(p->hotZone.bottom, 110);
    EXPECT_EQ(m_pScene->Find(p->pBmpSelect->GetSprite())->iLayer, 5);
}

TEST_F(ProvinceMapTest, AnUnreadableBackgroundFailsAndLeavesNothing)
{
    // Counted before the map exists, so the comparison at the end covers whatever the two failed
    // starts created.
    const size_t uBefore = m_pScene->GetLiveObjects().size();
    auto* pMap = dynamic_cast<Map*>(CObjectFactory::Create("UIC_MAPAPAISES", nullptr));
    ASSERT_NE(pMap, nullptr);
    // Two ways to fail on the same map: a background without a file, then one whose file has no
    // size. The province in each block is well formed, so the background alone is to blame.
    EXPECT_FALSE(
        pMap->Start(ParseSbText(".FONDO [ .SX 10 ] .PROVINCIAS [ " + Province(1, "ring.png", 0, 0) + " ]")));
    EXPECT_FALSE(pMap->Start(ParseSbText(".FONDO [ .FILE \"missing.png\" .SX 10 ] .PROVINCIAS [ " +
                                         Province(1, "ring.png", 0, 0) + " ]")));
    // The tree is updated once between the kill and the count, so the count is taken after the
    // tree has had its turn.
    pMap->Kill();
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), uBefore);
}
} // namespace
