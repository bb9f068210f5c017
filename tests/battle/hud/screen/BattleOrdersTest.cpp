// The battle screen's orders over the fake world: the right-button capture and its dragged facing, the seven
// order records byte for byte, the left orders of the bar's buttons, the HUD's own move issue, and the move
// commands of a network battle in a network game of two peers.
#include "../BattleScreenFixture.h"
#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"
#include "net/NetLockstep.h"
#include "support/LogCapture.h"
#include "support/NetGameFixture.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_Sound.h"

#include <limits>

namespace
{
// Copies the four bytes with memcpy instead of casting the pointer, so a field at any offset can
// be read without breaking alignment or aliasing rules. There is no bounds check: the caller must
// keep uByte + 4 within the size of sUIMsg. The order records checked here start their own fields
// at byte 8, behind uMsg and uSender.
uint32_t U32At(const sUIMsg& msg, size_t uByte)
{
    uint32_t uValue = 0;
    std::memcpy(&uValue, reinterpret_cast<const uint8_t*>(&msg) + uByte, sizeof(uValue));
    return uValue;
}

// For the one-byte flags of the records. Reading a single byte lets a test check a flag and its
// neighbour apart, as with bytes 36 and 37 of the move record, where U32At would mix them.
uint8_t ByteAt(const sUIMsg& msg, size_t uByte)
{
    return reinterpret_cast<const uint8_t*>(&msg)[uByte];
}

// The UI source for two key controls. KSMU, on the left shift key, is the add key of the selection
// tests; KSCD, on left control, is the queue key of the move record. A test that calls Press or
// KeyPressed has to open the screen with this text, or the lookup by id finds no control.
std::string Keys()
{
    return "[ .TIPO \"UIC_TECLA\" .ID 'KSMU' .PARAMS [ .TECLA \"KEY_LSHIFT\" .EVENTOS [ \"KEYS\" ] ] ] "
           "[ .TIPO \"UIC_TECLA\" .ID 'KSCD' .PARAMS [ .TECLA \"KEY_LCONTROL\" .EVENTOS [ \"KEYS\" ] ] ] ";
}

// The id doubles as the button's label. It must have four letters, since the tests look the button
// up again by the FourCC of the same text.
std::string BarButton(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId + "' .PARAMS [ .TEXT \"" + pszId +
           "\" .COMPORTAMIENTO \"FIJO\" ] ] ";
}

/// The troop control bar with the move and attack buttons.
std::string Bar()
{
    // The tests press two of these buttons: BIRA, which lets a left release give a move, and BADI,
    // which lets it give a ranged attack. The others fill the remaining places of the panel's two
    // blocks, actions and tactics, the latter split into troops and groups.
    return "[ .TIPO \"UIC_BARRACONTROLTROPA\" .ID 'BARC' .PARAMS [ .PANEL_ORDENES_TROPA [ .ACCIONES [ " +
           BarButton("BADI") + BarButton("BACC") + BarButton("BIRA") + "] .TACTICAS [ .TROPAS [ " +
           BarButton("TAGR") + "] .GRUPOS [ " + BarButton("TATR") + "] ] ] ] ]";
}

// Builds a move command whose payload is the troop id in bytes 0 to 3, x in bytes 4 to 7 and z in
// bytes 8 to 11, so 12 is the right length. The buffer holds 16 zeroed bytes, which lets a test
// ask for 11 or 16 bytes without reading past its end; uLength must not go above 16. The command
// is stamped with the lockstep step uTick on which it is due.
SNetMessage MoveCommand(uint32_t uTropa, float fX, float fZ, uint32_t uTick, uint32_t uLength = 12)
{
    uint8_t data[16] = {};
    NetStoreU32(data, uTropa);
    std::memcpy(data + 4, &fX, 4);
    std::memcpy(data + 8, &fZ, 4);
    SNetMessage msg;
    msg.Set(1, 29, data, uLength, uTick);
    return msg;
}
} // namespace

class BattleOrdersTest : public BattleScreenTest
{
protected:
    /// The right button pressed at a pixel, as the screen gets it and the human player hands it back.
    void RightClick(uint32_t x, uint32_t y)
    {
        // Message 12 is the right press, 15 the right drag and 14 the right release. The press
        // goes to the screen, which forwards it to its owner where the state allows; the capture
        // is made when the owner hands it back.
        sUIMsg click = UIMsg("BXGA", 12, x, y);
        m_pScreen->OnUIMessage(click);
    }
    /// A right drag from the press to a pixel, handed back by the human player.
    void RightDrag(uint32_t x, uint32_t y)
    {
        // A drag message repeats the pixel of the press in its first two parameters and puts the
        // current pixel in the third and fourth. The press pixel is read from the screen's own
        // capture, so RightClick has to come first. Unlike the press, the drag is given straight
        // to the owner.
        const S::sOrdenMovInfo& info = m_pScreen->GetOrdenMovInfo();
        sUIMsg drag = UIMsg("BXGA", 15, info.startX, info.startY);
        drag.Param(3) = x;
        drag.Param(4) = y;
        m_Owner.OnUIMessage(drag);
    }
    /// The records forwarded by a right release at a pixel with the mouse message's modifier bits.
    sUIMsg RightRelease(uint32_t x, uint32_t y, uint32_t uModifiers = 0)
    {
        // Emptied first so that the last message afterwards belongs to this release and not to an
        // earlier press. When nothing was forwarded the result is a blank message, and the tests
        // recognise a refused order by its sender 0.
        m_Owner.m_Msgs.clear();
        sUIMsg release = UIMsg("BXGA", 14, x, y);
        // The attack and occupy records take their queue flag from these bits, whereas the move
        // record ignores them and asks the key control.
        release.Param(3) = uModifiers;
        m_pScreen->OnUIMessage(release);
        return m_Owner.m_Msgs.empty() ? sUIMsg{} : m_Owner.m_Msgs.back();
    }
    /// The fake ground point under a pixel.
    TVector3 GroundAt(uint32_t x, uint32_t y)
    {
        // Takes the same path as a pick: pixel to ray, then ray to the navigation ground. A ray
        // that misses marks the test as failed but does not stop it, and the returned point is
        // then only the zero vector.
        const auto screen = m_Camera.UnprojectScreen(static_cast<float>(x), static_cast<float>(y));
        TVector3 point{};
        EXPECT_TRUE(World().NavIntersectRay(CRay(screen.origin, screen.direction), point));
        return point;
    }
    /// A pixel right of and near the row of (x0, y0) whose ground point is exactly the target.
    bool PixelFor(const TVector3& target, uint32_t x0, uint32_t y0, uint32_t& x, uint32_t& y)
    {
        // Scans 80 rows by 400 columns and leaves x and y on the first match. The coordinates are
        // unsigned, so y0 must be at least 40 or the start of the loop wraps round. Every pixel
        // tried must meet the ground, because GroundAt reports a failure for each miss.
        for (y = y0 - 40; y < y0 + 40; ++y)
            for (x = x0; x < x0 + 400; ++x)
            {
                // The comparison is exact, which can only succeed where ground points fall on
                // round values; the caller arranges that through m_fPasoSuelo before it searches.
                const TVector3 p = GroundAt(x, y);
                if (p.x == target.x && p.z == target.z)
                    return true;
            }
        return false;
    }
    // Taking the text as an array of five characters makes the compiler accept four-letter ids
    // only, the fifth being the terminator.
    void Press(const char (&pszKey)[5], bool bDown)
    {
        // The assertion leaves this helper, not the test that called it, so a missing key shows up
        // as a failure here while the test runs on.
        auto* pTecla = dynamic_cast<CUIC_Tecla*>(m_pScreen->GetControl(FourCC(pszKey)));
        ASSERT_NE(pTecla, nullptr) << pszKey;
        pTecla->NotifyKey(bDown);
    }
    void PressBarButton(uint32_t uId, bool bDown)
    {
        auto* pBar = dynamic_cast<CUIC_BarraControlTropa*>(m_pScreen->GetControl(FourCC("BARC")));
        ASSERT_NE(pBar, nullptr);
        CUIC_Boton* pBoton = pBar->GetPanel()->FindButton(uId);
        ASSERT_NE(pBoton, nullptr);
        // A button found suspended is resumed first, so that the flag goes to a running control.
        // The flag then stays as set until the test changes it, which lets one press cover several
        // orders.
        if (pBoton->IsSuspended())
            pBoton->Resume();
        pBoton->SetPressedFlag(bDown);
    }
    /// The troops selected with those classes, in the order given, standing 1000 units off.
    void SelectClasses(std::vector<uint32_t> clases)
    {
        std::vector<uint32_t> ids;
        for (size_t i = 0; i < clases.size(); ++i)
        {
            // The ids run from 40 in the order of the classes: {0, 2, 1} gives troops 40, 41 and
            // 42, and troop 41 has class 2. The expected order texts of the tests rely on these
            // ids.
            SFakeTroop& troop = Troop(40 + static_cast<uint32_t>(i), 1, 1, 1000.0f, 1000.0f);
            troop.view.uClase = clases[i];
            // Each troop gets its own heading, 0.25, 0.5, 0.75 and so on, so an order text shows
            // whose heading was used. Multiples of a quarter are exact in binary and print without
            // rounding digits.
            troop.view.fAng = 0.25f * static_cast<float>(i + 1);
            troop.uFlags = 0x20000;
            ids.push_back(troop.view.uIDTropa);
        }
        World().Select(ids);
    }
};

// ---------------------------------------------------------------------------------------------------------
// Capture and facing

TEST_F(BattleOrdersTest, ARightClickCapturesOnlyWhereAMoveOrArtilleryFireMayStart)
{
    // Each row sets up one selected troop and, where bEnemigo is set, an enemy under the cursor.
    // Order flag 0x20000 permits a move and 0x200 a ranged attack; class 2 with type 0x1000 and
    // action 3 is artillery ready to fire. The two rows that capture are the valid move and the
    // fire at the ground.
    const struct
    {
        const char* pszCase;
        uint32_t uFlags, uClase, uTipo, uAccion;
        bool bEnemigo;
        int32_t iState;
        bool bCaptura;
    } kCases[] = {
        {"move", 0x20000, 0, 1, 0, false, S::kMovValido, true},
        {"ranged attack", 0x200, 0, 1, 0, true, S::kAtaqueDist, false},
        {"no move", 0x200, 0, 1, 0, false, S::kMovNoValido, false},
        {"artillery at the ground", 0, 2, 0x1000, 3, false, S::kArtilleriaSuelo, true},
    };
    Open();
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        SFakeTroop& sel = Selected(c.uFlags, c.uClase, c.uTipo);
        sel.view.uAccion = c.uAccion;
        // The pick radius is what puts the troop under the mouse: the pick ray through the centre
        // of the screen passes within 30 units of it.
        if (c.bEnemigo)
            Troop(30, 2, 0).fRadioPick = 30.0f;
        Hover();
        // The state is asserted before the click, since the capture depends on it. A wrong hover
        // result would otherwise look like a fault of the capture.
        ASSERT_EQ(State(), c.iState);
        RightClick(kCentroX, kCentroY);
        EXPECT_EQ(m_pScreen->GetOrdenMovInfo().captured, c.bCaptura);
        if (c.bCaptura)
        {
            EXPECT_EQ(m_pScreen->GetOrdenMovInfo().startX, kCentroX);
            EXPECT_NEAR(m_pScreen->GetOrdenMovInfo().startPos.z, 0.0f, 0.01f) << "the ground under the press";
        }
        // A move's release, handed back by the human player, ends the capture.
        RightRelease(kCentroX, kCentroY);
        if (c.iState == S::kMovValido)
        {
            EXPECT_FALSE(m_pScreen->GetOrdenMovInfo().captured);
        }
        // Each row must start from an empty field. Troop 20 is the one Selected made; troop 30
        // exists only in the row with an enemy, and removing it in the other rows has no effect.
        World().Remove(20);
        World().Remove(30);
    }
}

TEST_F(BattleOrdersTest, ADragSetsAFacingOnlyBeyond50UnitsOnTheGroundAndOnlyForAMove)
{
    PlaceCamera({0.0f, 300.0f, -300.0f}); // under one unit of ground per pixel
    // Puts the ground points on whole units, which the exact match of PixelFor needs. As a pixel
    // covers less than a unit, a whole-unit target can be hit by some pixel.
    World().m_fPasoSuelo = 1.0f;
    Open();
    Selected(0x20000);
    Hover();
    ASSERT_EQ(State(), S::kMovValido);
    RightClick(kCentroX, kCentroY);
    // A copy, because the targets below are measured from the press while the capture data changes
    // with each drag.
    const TVector3 start = m_pScreen->GetOrdenMovInfo().startPos;
    uint32_t x50 = 0, y50 = 0, xMas = 0, yMas = 0;
    ASSERT_TRUE(PixelFor({start.x + 50.0f, 0.0f, start.z}, kCentroX, kCentroY, x50, y50));
    // The next ground step beyond the limit. Squared, the two drags measure 2500 and 2501, so the
    // pair shows that the limit itself still counts as no facing.
    ASSERT_TRUE(PixelFor({start.x + 50.0f, 0.0f, start.z + 1.0f}, kCentroX, kCentroY, xMas, yMas));

    RightDrag(x50, y50);
    EXPECT_FALSE(m_pScreen->GetOrdenMovInfo().orientar) << "exactly 50 units";
    RightDrag(xMas, yMas);
    EXPECT_TRUE(m_pScreen->GetOrdenMovInfo().orientar) << "sqrt(50 * 50 + 1) units";
    // The facing is atan2 of dx and dz, so 0 looks along +z and a quarter turn towards +x is about
    // 1.571. Here dx = 50 and dz = 1 give about 1.551.
    EXPECT_NEAR(m_pScreen->GetOrdenMovInfo().orientacion, std::atan2(50.0f, 1.0f), 1e-5f);
    // Back on the press pixel dx and dz are both 0, and atan2(0, 0) is 0. The 50 unit limit
    // therefore guards the start of turning, not its continuation.
    RightDrag(kCentroX, kCentroY);
    EXPECT_TRUE(m_pScreen->GetOrdenMovInfo().orientar) << "once set, a shorter drag keeps turning it";
    EXPECT_EQ(m_pScreen->GetOrdenMovInfo().orientacion, 0.0f);
    RightRelease(kCentroX, kCentroY);
    EXPECT_FALSE(m_pScreen->GetOrdenMovInfo().orientar) << "the release in state 0 clears the facing";

    // Artillery fire at the ground captures the point but never takes a facing.
    World().Remove(20);
    Selected(0, 2, 0x1000).view.uAccion = 3;
    Hover();
    ASSERT_EQ(State(), S::kArtilleriaSuelo);
    RightClick(kCentroX, kCentroY);
    ASSERT_TRUE(m_pScreen->GetOrdenMovInfo().captured);
    RightDrag(kCentroX + 300, kCentroY);
    EXPECT_FALSE(m_pScreen->GetOrdenMovInfo().orientar);
}

TEST_F(BattleOrdersTest, ARightReleaseOverAControlClearsTheFacingAndOrdersNothing)
{
    Open();
    Selected(0x20000);
    Hover();
    RightClick(kCentroX, kCentroY);
    RightDrag(kCentroX + 300, kCentroY);
    ASSERT_TRUE(m_pScreen->GetOrdenMovInfo().orientar);
    // Message 2 tells that the mouse has entered a control. It goes through the owner, and the
    // screen then counts the mouse as being in the control zone.
    sUIMsg enter = UIMsg("BARC", 2);
    m_Owner.OnUIMessage(enter);
    ASSERT_TRUE(m_pScreen->IsInControlZone());
    sUIMsg out;
    sUIMsg release = UIMsg("BXGA", 14, kCentroX, kCentroY);
    // Called directly to see both results: no order is built, and the facing is cleared all the
    // same. Without that clearing, the facing of an abandoned drag would be carried into the next
    // move.
    EXPECT_FALSE(m_pScreen->BuildRightOrder(release, out));
    EXPECT_FALSE(m_pScreen->GetOrdenMovInfo().orientar);
    EXPECT_EQ(m_pScreen->GetOrdenMovInfo().orientacion, 0.0f);
}

// ---------------------------------------------------------------------------------------------------------
// Order records

TEST_F(BattleOrdersTest, TheMoveRecordCarriesTheCaptureTheFacingAndTheQueueKey)
{
    Open(Keys());
    Selected(0x20000);
    Hover(600, 300);
    RightClick(600, 300);
    const TVector3 start = m_pScreen->GetOrdenMovInfo().startPos;
    RightDrag(900, 300);
    const float fFacing = m_pScreen->GetOrdenMovInfo().orientacion;
    // The key goes down after the press and the drag, so the queue flag of the record must come
    // from the state of the key at the release.
    Press("KSCD", true);
    // Layout of the move record, as checked below: press pixel at bytes 8 and 12, facing flag at
    // 16, angle at 20, ground point at 24, 28 and 32, queue flag at 36. A change to the record's
    // fields has to keep these offsets.
    const sUIMsg rec = RightRelease(900, 300);
    EXPECT_EQ(rec.uMsg, 14u);
    EXPECT_EQ(rec.uSender, FourCC("BXGA"));
    // The button is released at x = 900, but the record keeps the 600 of the press. The troops go
    // to where the button went down, and the drag adds nothing but the facing.
    EXPECT_EQ(U32At(rec, 8), 600u);
    EXPECT_EQ(U32At(rec, 12), 300u);
    EXPECT_EQ(ByteAt(rec, 16), 1u);
    EXPECT_EQ(FloatAt(rec, 20), fFacing);
    EXPECT_GT(fFacing, 1.0f) << "dragged to the right: towards +x";
    EXPECT_EQ(FloatAt(rec, 24), start.x);
    EXPECT_EQ(FloatAt(rec, 28), start.y);
    EXPECT_EQ(FloatAt(rec, 32), start.z);
    EXPECT_EQ(ByteAt(rec, 36), 1u) << "the queue key held";
    EXPECT_EQ(ByteAt(rec, 37), 0u);
    EXPECT_EQ(World().m_uMultiTroopMoveCalls, 0u) << "a faced move is no multi-troop move";

    // Without a facing, with two troops and no key: the multi-troop flag, no queue.
    Press("KSCD", false);
    // The second troop stands far from the cursor, so it changes the size of the selection and not
    // what lies under the mouse.
    Troop(21, 1, 1, 4000.0f, 4000.0f).uFlags = 0x20000;
    World().Select({20, 21});
    RightClick(600, 300);
    const sUIMsg plain = RightRelease(600, 300, 4);
    EXPECT_EQ(plain.uSender, FourCC("BXGA"));
    EXPECT_EQ(ByteAt(plain, 16), 0u);
    EXPECT_EQ(ByteAt(plain, 36), 0u) << "the move's queue comes from the keys, not the mouse";
    EXPECT_TRUE(World().m_bMultiTroopMove);

    // An empty selection gives no move record.
    World().Select({});
    EXPECT_EQ(RightRelease(600, 300).uSender, 0u);
}

// One attack order and where to look for it in the record. The offsets are part of the case
// because the two records differ: CTRO, against a troop, has its mode at byte 12 and its queue
// flag at 17, while COBJ, against a building, has them at 36 and 33.
struct SAttackCase
{
    const char* pszCase;
    uint32_t uFlags;
    bool bEdificio;      ///< a garrisoned enemy building under the cursor, else an enemy troop
    uint32_t uModifiers; ///< of the mouse message
    uint32_t uSender;
    size_t uModeByte;
    uint32_t uMode;
    size_t uQueueByte;
};

class BattleOrdersAttackTest : public BattleOrdersTest, public ::testing::WithParamInterface<SAttackCase>
{
};

TEST_P(BattleOrdersAttackTest, AttackRecordsNameTheTargetTheModeAndTheMouseQueueBit)
{
    // The order flags of the selected troop decide the mode and the object under the cursor
    // decides the kind of record. No right press comes before the release, since an attack needs
    // no captured point.
    const SAttackCase& c = GetParam();
    Open();
    Selected(c.uFlags);
    if (c.bEdificio)
    {
        // The building is hit 10 units before the ground, so it is the nearer of the two. The
        // other arguments are the building index 3 and the module index 1, which come back at
        // bytes 8 and 12.
        BuildingAt(kDistSuelo - 10.0f, 3, 1);
        SFakeHudBuilding edificio;
        edificio.edificio = {2, 0, true, 0, 0};
        // Module 0 is left blank and module 1 holds a garrison of 9, so a record that named the
        // wrong module would not match.
        edificio.modulos = {{}, {0, 2, 9, false}};
        // The pick names building 3, so the list needs four entries. The first three stay blank,
        // which would expose an index that fell back to 0.
        World().m_Buildings.assign(4, SFakeHudBuilding{});
        World().m_Buildings[3] = edificio;
    }
    else
    {
        Troop(30, 2, 0).fRadioPick = 30.0f;
    }
    Hover();
    const sUIMsg rec = RightRelease(kCentroX, kCentroY, c.uModifiers);
    EXPECT_EQ(rec.uMsg, 14u);
    EXPECT_EQ(rec.uSender, c.uSender);
    EXPECT_EQ(U32At(rec, 8), c.bEdificio ? 3u : 30u);
    EXPECT_EQ(U32At(rec, c.uModeByte), c.uMode);
    // Both modifier values used, 4 and 8, must come out as 1: the record carries a plain flag and
    // not the mouse bits.
    EXPECT_EQ(ByteAt(rec, c.uQueueByte), c.uModifiers != 0 ? 1u : 0u);
    EXPECT_EQ(ByteAt(rec, c.uQueueByte - 1), 0u);
    if (c.bEdificio)
    {
        EXPECT_EQ(U32At(rec, 12), 1u) << "the module";
        EXPECT_NEAR(FloatAt(rec, 28), (kCamara + kDir * (kDistSuelo - 10.0f)).z, 0.1f) << "the picked point";
    }
}

// The numbers for the mode differ by record. Against a troop ranged is 0 and melee 1; against a
// building ranged is 1 and melee 2. With 0xC0 the troop may do both, and without the second attack
// key the ranged attack is chosen, mode 0.
INSTANTIATE_TEST_SUITE_P(
    , BattleOrdersAttackTest,
    ::testing::Values(SAttackCase{"TroopRanged", 0x200, false, 8, FourCC("CTRO"), 12, 0, 17},
                      SAttackCase{"TroopMelee", 0x80, false, 0, FourCC("CTRO"), 12, 1, 17},
                      SAttackCase{"TroopBothRangedFirst", 0xC0, false, 4, FourCC("CTRO"), 12, 0, 17},
                      SAttackCase{"BuildingRanged", 0x200, true, 4, FourCC("COBJ"), 36, 1, 33},
                      SAttackCase{"BuildingMelee", 0x400, true, 0, FourCC("COBJ"), 36, 2, 33}),
    SCaseNameFromPsz());

TEST_F(BattleOrdersTest, OccupyLeaveArtilleryAndSelectRecords)
{
    Open(Keys());
    // Occupy: an own free occupiable module; no candidate shown gives place flag 0.
    BuildingAt(kDistSuelo - 10.0f, 0, 1);
    SFakeHudBuilding edificio;
    edificio.edificio = {2, 8, false, 0, 0};
    // Module 1 has two places, no garrison and is free, which together with building flag 8 and
    // the troop's order flag 0x800 gives the occupy state.
    edificio.modulos = {{}, {0, 2, 0, true}};
    World().m_Buildings.push_back(edificio);
    Selected(0x800);
    Hover();
    ASSERT_EQ(State(), S::kOcupar);
    sUIMsg rec = RightRelease(kCentroX, kCentroY, 8);
    EXPECT_EQ(rec.uSender, FourCC("OEDI"));
    EXPECT_EQ(U32At(rec, 8), 0u);
    EXPECT_EQ(U32At(rec, 12), 1u);
    // The side comes from the occupation candidate the screen holds. UINT32_MAX stands for no
    // candidate, and the field is then 0.
    EXPECT_EQ(U32At(rec, 16),
              m_pScreen->GetOccupationBuilding() != UINT32_MAX ? m_pScreen->GetOccupationSide() : 0u);
    EXPECT_EQ(ByteAt(rec, 32), 0u);
    EXPECT_EQ(ByteAt(rec, 33), 1u);
    EXPECT_EQ(U32At(rec, 36), 0u);
    // The building and the troop of this part are taken away before the next one, so that the
    // leave order is not evaluated against them.
    World().m_Buildings.clear();
    World().Remove(20);

    // Leave: the pick ray under the release, on the right click too.
    Selected(0x1000);
    Hover();
    ASSERT_EQ(State(), S::kDesocupar);
    // The leave record is a ray: its origin starts at byte 8, its direction at byte 20, and the
    // queue flag is at 32. No capture comes before it.
    rec = RightRelease(kCentroX, kCentroY);
    EXPECT_EQ(rec.uSender, FourCC("DEDI"));
    EXPECT_NEAR(FloatAt(rec, 8), 0.0f, 0.01f);
    EXPECT_NEAR(FloatAt(rec, 20), 0.0f, 0.01f);
    EXPECT_LT(FloatAt(rec, 24), 0.0f);
    // The tolerance is scaled by the z component, since the direction need not have unit length;
    // an absolute limit would depend on how long the ray is.
    EXPECT_NEAR(FloatAt(rec, 24) + FloatAt(rec, 28), 0.0f, 0.01f * FloatAt(rec, 28))
        << "looking down 45 degrees";
    EXPECT_EQ(ByteAt(rec, 32), 0u);
    m_Owner.m_Msgs.clear();
    RightClick(kCentroX, kCentroY);
    ASSERT_EQ(m_Owner.m_Msgs.size(), 1u);
    EXPECT_EQ(m_Owner.m_Msgs[0].uSender, FourCC("DEDI"));
    World().Remove(20);

    // Artillery: the captured point.
    Selected(0, 2, 0x1000).view.uAccion = 3;
    Hover(600, 300);
    RightClick(600, 300);
    const TVector3 start = m_pScreen->GetOrdenMovInfo().startPos;
    rec = RightRelease(600, 300);
    EXPECT_EQ(rec.uSender, FourCC("ANCA"));
    // The artillery record is shorter: a flag byte at 8, then the captured ground point at 12, 16
    // and 20. There is no facing in it.
    EXPECT_EQ(ByteAt(rec, 8), 0u);
    EXPECT_EQ(FloatAt(rec, 12), start.x);
    EXPECT_EQ(FloatAt(rec, 16), start.y);
    EXPECT_EQ(FloatAt(rec, 20), start.z);

    // Select: a left release over an own troop.
    Troop(31, 1, 1).fRadioPick = 30.0f;
    Hover();
    ASSERT_EQ(State(), S::kSeleccionarPropia);
    m_Owner.m_Msgs.clear();
    sUIMsg left = UIMsg("BXGA", 6, kCentroX, kCentroY);
    m_pScreen->OnUIMessage(left);
    ASSERT_FALSE(m_Owner.m_Msgs.empty());
    // The first message is the record built from the release. The last one is not used here,
    // because handing the record back makes the screen act on it and may add further messages.
    rec = m_Owner.m_Msgs.front();
    EXPECT_EQ(rec.uMsg, 6u);
    EXPECT_EQ(rec.uSender, FourCC("TSEL"));
    EXPECT_EQ(U32At(rec, 8), 31u);
    EXPECT_EQ(U32At(rec, 12), 1u) << "select only it";
    EXPECT_EQ(World().m_Groups[ISelectionGroups::kGrupoSeleccion], std::vector<uint32_t>{31})
        << "handed back, the record selects the troop";
}

TEST_F(BattleOrdersTest, LeftReleasesOrderOnlyWithTheBarsMoveOrAttackButtonDown)
{
    Open(Bar());
    // One troop with both orders serves the two halves of the test: over open ground its state is
    // a move, over the enemy a ranged attack. What changes between the halves is the target and
    // the button.
    Selected(0x20000 | 0x200);
    Hover(600, 300);
    ASSERT_EQ(State(), S::kMovValido);
    sUIMsg left = UIMsg("BXGA", 6, 600, 300);
    sUIMsg out;
    EXPECT_FALSE(m_pScreen->BuildLeftOrder(left, out)) << "no button down";
    PressBarButton(FourCC("BIRA"), true);
    ASSERT_TRUE(m_pScreen->BuildLeftOrder(left, out));
    EXPECT_EQ(out.uSender, FourCC("BXGA"));
    EXPECT_EQ(U32At(out, 8), 600u) << "the move record of the clicked point";
    // No right press came before, so there is no capture to take the point from. The record must
    // hold the ground under the released pixel itself.
    const TVector3 ground = GroundAt(600, 300);
    EXPECT_EQ(FloatAt(out, 24), ground.x);
    EXPECT_EQ(FloatAt(out, 32), ground.z);
    PressBarButton(FourCC("BIRA"), false);

    Troop(30, 2, 0).fRadioPick = 30.0f;
    Hover();
    ASSERT_EQ(State(), S::kAtaqueDist);
    sUIMsg atLeft = UIMsg("BXGA", 6, kCentroX, kCentroY);
    // The move button is up again, so even a valid attack state gives no order until the attack
    // button goes down.
    EXPECT_FALSE(m_pScreen->BuildLeftOrder(atLeft, out));
    PressBarButton(FourCC("BADI"), true);
    ASSERT_TRUE(m_pScreen->BuildLeftOrder(atLeft, out));
    EXPECT_EQ(out.uSender, FourCC("CTRO"));
    EXPECT_EQ(U32At(out, 8), 30u);
    EXPECT_EQ(U32At(out, 12), 0u);
}

// ---------------------------------------------------------------------------------------------------------
// The HUD's own moves

TEST_F(BattleOrdersTest, IssuedMovesLocateEachTroopWithItsClassMaskThenPlaceOrSendIt)
{
    Open();
    SelectClasses({0, 2, 1});
    // Sector flags that only the infantry and cavalry mask shares (0x400): the gun gets no order.
    World().m_Sectors = {{-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f, {true, 0x400}}};
    World().m_Limites[2] = 500.0f; // the map ends at x = 500
    const std::vector<SHudMoveTarget> targets = {{100.0f, 10.0f, 0.0f, 30.0f, 10.0f},
                                                 {200.0f, 20.0f, 0.0f, 30.0f, 10.0f},
                                                 {900.0f, 30.0f, 0.0f, 30.0f, 10.0f}};

    World().m_Orders.clear();
    // Targets are matched to the selected troops by position, so the counts must agree; otherwise
    // nothing is ordered at all, not even for the first troop.
    m_pScreen->IssueMoveOrders({targets[0]}, true);
    EXPECT_TRUE(World().m_Orders.empty()) << "one target for three troops";

    // With false the troops are placed at once and keep their own headings. Troop 41 is skipped
    // but still uses up its target, so troop 42 takes the third one. Its x of 900 is limited to
    // 500 - 30 = 470, while its z of 30 stays.
    m_pScreen->IssueMoveOrders(targets, false);
    EXPECT_EQ(World().m_Orders,
              (std::vector<std::string>{"place 40 100 10 heading 0.25", "place 42 470 30 heading 0.75"}))
        << "the gun finds no sector; the third is clamped 30 units inside the map";
    World().m_Orders.clear();
    // With true the troops are sent on foot of an order instead of being placed: each is taken out
    // of its group first and then gets its goto, without a heading. The positions are the same as
    // above.
    m_pScreen->IssueMoveOrders(targets, true);
    EXPECT_EQ(World().m_Orders,
              (std::vector<std::string>{"ungroup 40", "goto 40 100 10 MOTORGRUPO no-heading", "ungroup 42",
                                        "goto 42 470 30 MOTORGRUPO no-heading"}));
}

// ---------------------------------------------------------------------------------------------------------
// Network move commands

class BattleOrdersNetTest : public BattleOrdersTest
{
protected:
    // The order matters. The screen must be killed while the client's session is current, and the
    // tree updated so that the kill takes effect, before the session is cleared and destroyed. The
    // base class cleans up last, and finds m_pScreen already null.
    void TearDown() override
    {
        if (m_pHost != nullptr)
        {
            m_pHost->MakeCurrent(1);
            if (m_pScreen != nullptr)
                m_pScreen->Kill();
            m_pScreen = nullptr;
            m_pTree->UpdateAll();
            m_pHost->ClearCurrent();
            m_pHost.reset();
        }
        BattleOrdersTest::TearDown();
    }
    /// A session of two machines; the screen is the client's (peer 1).
    void OpenOnClient()
    {
        // The session must exist and the client be current before Open, so that the screen comes
        // up inside a network battle. Sessions are counted from 0 here, so 1 is the second
        // machine.
        m_pHost = std::make_unique<CNetGameFixture>(2);
        ASSERT_TRUE(m_pHost->IsReady());
        m_pHost->MakeCurrent(1);
        Open();
    }
    /// One frame: dispatch and lockstep, then the screen's step on the client.
    void Frame()
    {
        m_pHost->BeginFrame();
        // The callback runs for each machine, but the one screen belongs to machine 1 and must be
        // stepped just there.
        m_pHost->RunLogic(
            [&](uint32_t i)
            {
                if (i == 1)
                    m_pScreen->Update();
            });
        // Running the logic moves through both machines, so the client is made current again for
        // the checks in the test body.
        m_pHost->MakeCurrent(1);
    }
    uint32_t Tick() { return m_pHost->GetLockstep(1).GetTickCount(); }
    std::vector<std::string> GoTos() const
    {
        std::vector<std::string> gotos;
        // Keeps the orders whose text begins with goto. The ungroup entries written along with
        // them would otherwise upset the counts.
        for (const std::string& order : m_Scene.world.m_Orders)
            if (order.rfind("goto", 0) == 0)
                gotos.push_back(order);
        return gotos;
    }

    std::unique_ptr<CNetGameFixture> m_pHost;
};

TEST_F(BattleOrdersNetTest, AMoveGoesThroughTheHostAndRunsOnTheStampedStep)
{
    OpenOnClient();
    SelectClasses({0});
    World().m_Orders.clear();
    m_pScreen->IssueMoveOrders({{120.0f, -40.0f, 0.0f, 30.0f, 10.0f}}, true);
    EXPECT_TRUE(World().m_Orders.empty()) << "in a network battle the move waits for the host";
    // The command needs some frames to reach the host and come back with its step. The limit of 20
    // turns a lost command into a failed check instead of an endless loop.
    for (int i = 0; i < 20 && GoTos().empty(); ++i)
        Frame();
    EXPECT_EQ(GoTos(), std::vector<std::string>{"goto 40 120 -40 MOTORGRUPO no-heading"});
    EXPECT_EQ(m_pScreen->GetPendingNetOrderCount(), 0u);
    // Extra frames after the order has run, to show that it left the queue and is not carried out
    // again.
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(GoTos().size(), 1u) << "run once";
}

TEST_F(BattleOrdersNetTest, PendingCommandsRunInOrderWhenDueAndTheHeadHoldsTheRest)
{
    OpenOnClient();
    Troop(50, 1, 1);
    Troop(51, 1, 1);
    // The steps lie ahead of the present one, so the four commands are waiting together before the
    // first falls due.
    const uint32_t t = Tick() + 3;
    // The third command is due at t but arrives behind one due at t + 1. The queue is worked from
    // its head and not sorted by step, so it runs at t + 1. The fourth names a troop that does not
    // exist.
    for (const SNetMessage& msg : {MoveCommand(50, 1.0f, 2.0f, t), MoveCommand(51, 3.0f, 4.0f, t + 1),
                                   MoveCommand(50, 5.0f, 6.0f, t), MoveCommand(99, 7.0f, 8.0f, t + 1)})
        ASSERT_TRUE(m_pHost->Deliver(msg, 1, 2));
    World().m_Orders.clear();
    std::vector<size_t> counts;
    // Runs until step t + 1 is done, and notes after each frame how many gotos there have been.
    while (Tick() <= t + 1)
    {
        Frame();
        counts.push_back(GoTos().size());
    }
    EXPECT_EQ(GoTos(), (std::vector<std::string>{"goto 50 1 2 MOTORGRUPO no-heading",
                                                 "goto 51 3 4 MOTORGRUPO no-heading",
                                                 "goto 50 5 6 MOTORGRUPO no-heading"}))
        << "the third waits behind the second; troop 99 is gone and gets nothing";
    ASSERT_GE(counts.size(), 2u);
    // The last entry belongs to step t + 1 and the one before it to step t. By then just the first
    // command has run, although the third was due as well.
    EXPECT_EQ(counts[counts.size() - 2], 1u) << "on the first command's step only the head of the line runs";
    EXPECT_EQ(m_pScreen->GetPendingNetOrderCount(), 0u);
}

TEST_F(BattleOrdersNetTest, BadMoveCommandsAreDroppedWithOneLineEach)
{
    OpenOnClient();
    Troop(50, 1, 1);
    const uint32_t t = Tick();
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // One byte short of the 12 byte payload, then four bytes too long, then a value that is not a
    // number and an infinite one. Each must be refused before it reaches the troop.
    ASSERT_TRUE(m_pHost->Deliver(MoveCommand(50, 1.0f, 1.0f, t, 11), 1, 2));
    ASSERT_TRUE(m_pHost->Deliver(MoveCommand(50, 1.0f, 1.0f, t, 16), 1, 2));
    ASSERT_TRUE(m_pHost->Deliver(MoveCommand(50, fNaN, 1.0f, t), 1, 2));
    ASSERT_TRUE(m_pHost->Deliver(MoveCommand(50, 1.0f, fInf, t), 1, 2));
    // Here 1 stands for the host as sender and 2 for the client. A command is accepted from the
    // host alone, so this one is dropped although its content is in order.
    ASSERT_TRUE(m_pHost->Deliver(MoveCommand(50, 1.0f, 1.0f, t), 2, 2)) << "from the client itself";
    // The one good command comes last, with its own coordinates, to show that the dropped ones
    // before it do not block the queue.
    ASSERT_TRUE(m_pHost->Deliver(MoveCommand(50, 9.0f, 9.0f, t), 1, 2));
    World().m_Orders.clear();
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(GoTos(), std::vector<std::string>{"goto 50 9 9 MOTORGRUPO no-heading"});
    size_t uDropped = 0;
    for (const std::string& line : log.Lines())
        uDropped += line.find("move command") != std::string::npos ? 1 : 0;
    // One line for each of the five bad commands, which also means that the good one writes no
    // such line.
    EXPECT_EQ(uDropped, 5u);
}

// ---------------------------------------------------------------------------------------------------------
// Selection, the drag box and the dispatch

class BattleSelectionTest : public BattleOrdersTest
{
protected:
    /// A left drag from (x0, y0) to (x, y) as the human player hands it back.
    void LeftDrag(uint32_t x0, uint32_t y0, uint32_t x, uint32_t y)
    {
        // Message 7 is the left drag. Its parameters are laid out like those of the right drag:
        // press pixel first, current pixel after it.
        sUIMsg drag = UIMsg("BXGA", 7, x0, y0);
        drag.Param(3) = x;
        drag.Param(4) = y;
        m_Owner.OnUIMessage(drag);
    }
    /// Own troops 61 to 63 inside the box (100, 100)-(300, 200), an own troop and an enemy outside or
    /// inside it, and own troop 60 already selected.
    void BoxScene()
    {
        const int32_t kPantalla[][2] = {{150, 120}, {250, 180}, {120, 190}};
        for (uint32_t i = 0; i < 3; ++i)
        {
            // These troops share one world position far from the cursor. What sets them apart is
            // the screen position written into pantalla, which is what the box is compared with.
            SFakeTroop& troop = Troop(61 + i, 1, 1, 3000.0f, 3000.0f);
            troop.pantalla[0] = kPantalla[i][0];
            troop.pantalla[1] = kPantalla[i][1];
        }
        SFakeTroop& fuera = Troop(64, 1, 1, 3000.0f, 3000.0f);
        fuera.pantalla[0] = 400;
        fuera.pantalla[1] = 150;
        // The enemy lies inside the box at (200, 150), so a box that did not look at the owner
        // would pick it up.
        SFakeTroop& enemigo = Troop(65, 2, 0, 3000.0f, 3000.0f);
        enemigo.pantalla[0] = 200;
        enemigo.pantalla[1] = 150;
        Troop(60, 1, 1, 3000.0f, 3000.0f);
        World().Select({60});
    }
    /// The box dragged from the bottom right to the top left, then the left release that ends it.
    void DragBox()
    {
        // The first drag spans 10 x 10 pixels, half of which is 50, and opens no box. The second
        // spans 200 x 100 and does. Dragging towards the top left checks that the corners are put
        // in order before troops are compared with them.
        LeftDrag(300, 200, 290, 190);
        LeftDrag(300, 200, 100, 100);
        ASSERT_TRUE(m_pScreen->GetDragInfo().bDragEnProceso);
        sUIMsg release = UIMsg("BXGA", 6, 100, 100);
        m_pScreen->OnUIMessage(release);
    }
    bool KeyPressed(const char (&pszKey)[5]) const
    {
        const auto* pTecla = dynamic_cast<const CUIC_Tecla*>(m_pScreen->GetControl(FourCC(pszKey)));
        return pTecla != nullptr && pTecla->IsPressed();
    }
    // A reference to the live group, so it shows later changes too.
    const std::vector<uint32_t>& Selection() { return World().m_Groups[ISelectionGroups::kGrupoSeleccion]; }
};

TEST_F(BattleSelectionTest, ValidateSelectionReplacesAddsOrRemovesByTheAddKey)
{
    // The mode written into the record says what happens to the selection: 1 replaces it with the
    // troop, 0 adds the troop and 2 removes it. Removing the only selected troop is refused, since
    // it would leave nothing selected.
    const struct
    {
        const char* pszCase;
        uint32_t uTropa;
        bool bTecla;
        std::vector<uint32_t> seleccion;
        bool bValida;
        uint32_t uModo;
    } kCases[] = {
        {"no troop", 0, false, {}, false, 0},
        {"without the key", 70, false, {71, 70}, true, 1},
        {"add", 70, true, {71}, true, 0},
        {"remove", 70, true, {71, 70}, true, 2},
        {"the only selected troop", 70, true, {70}, false, 0},
    };
    Open(Keys());
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszCase);
        Press("KSMU", c.bTecla);
        World().Select(c.seleccion);
        sUIMsg record = UIMsg("TSEL", 6, c.uTropa);
        EXPECT_EQ(m_pScreen->ValidateSelection(record), c.bValida);
        if (c.bValida)
        {
            EXPECT_EQ(record.Param(2), c.uModo);
        }
    }
}

TEST_F(BattleSelectionTest, ABoxOpensOnlyOnceHalfTheDraggedAreaReaches120Pixels)
{
    Open();
    // Half of 5 x 5 is well below 120, so the drag is noted as begun but no box is open. Once the
    // box opens, bDragActive gives way to bDragEnProceso.
    LeftDrag(100, 100, 105, 105);
    EXPECT_TRUE(m_pScreen->GetDragInfo().bDragActive);
    LeftDrag(100, 100, 110, 123);
    EXPECT_FALSE(m_pScreen->GetDragInfo().bDragEnProceso) << "10 x 23 halved is 115";
    World().m_Orders.clear();
    LeftDrag(100, 100, 110, 124);
    EXPECT_TRUE(m_pScreen->GetDragInfo().bDragEnProceso) << "10 x 24 halved is 120";
    EXPECT_FALSE(m_pScreen->GetDragInfo().bDragActive);
    EXPECT_EQ(World().m_Orders, std::vector<std::string>{"box-begin 100 100"});
    EXPECT_EQ(World().m_Box.right, 110);
    EXPECT_EQ(World().m_Box.bottom, 124);
    EXPECT_EQ(Cursor(), "cursor CUR_DEFAULT");
    m_pScreen->CancelDrag();
    EXPECT_FALSE(m_pScreen->GetDragInfo().bDragEnProceso);
    EXPECT_FALSE(World().m_bBox);
}

TEST_F(BattleSelectionTest, ABoxSelectsTheLocalPlayersTroopsInsideItAndLeavesTheAddKeyUp)
{
    Open(Keys());
    BoxScene();
    m_Log.clear();
    DragBox();
    EXPECT_FALSE(m_pScreen->GetDragInfo().bDragEnProceso);
    // Without the add key a single selection replaces the one before, yet the three troops of the
    // box end up selected together and troop 60 is gone. The key must read as up again afterwards,
    // or the next click would add instead of replace.
    EXPECT_EQ(Selection(), (std::vector<uint32_t>{61, 62, 63}));
    EXPECT_FALSE(KeyPressed("KSMU"));
    EXPECT_NE(std::find(m_Log.begin(), m_Log.end(), "AIJugadorBatallaLocalHumano 14 0 0 0 0 0"), m_Log.end())
        << "the human player was told to empty the selection when the box opened";

    // Holding the add key adds the troops in the box to the selection, and the key stays down.
    World().Select({60});
    Press("KSMU", true);
    DragBox();
    EXPECT_EQ(Selection(), (std::vector<uint32_t>{60, 61, 62, 63}));
    EXPECT_TRUE(KeyPressed("KSMU"));

    // An empty box with the key up still leaves it up.
    Press("KSMU", false);
    World().Select({60});
    // Moves the three troops to x = 900, right of the box, so that the same drag finds none of
    // them.
    for (uint32_t uID : {61u, 62u, 63u})
        World().Find(uID)->pantalla[0] = 900;
    DragBox();
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(KeyPressed("KSMU"));
}

TEST_F(BattleSelectionTest, TheRightReleaseOfADoubleClickOrdersNothingMore)
{
    Open();
    Selected(0x20000);
    Hover();
    RightClick(kCentroX, kCentroY);
    m_Owner.m_Msgs.clear();
    // Message 13 is the double-click. It gives its order itself, and its button release still
    // follows, so the screen marks that one release to be ignored.
    sUIMsg dbl = UIMsg("BXGA", 13, kCentroX, kCentroY);
    m_pScreen->OnUIMessage(dbl);
    ASSERT_EQ(m_Owner.m_Msgs.size(), 1u);
    EXPECT_EQ(m_Owner.m_Msgs[0].uMsg, 13u);
    EXPECT_EQ(m_Owner.m_Msgs[0].uSender, FourCC("BXGA"));
    EXPECT_EQ(RightRelease(kCentroX, kCentroY).uSender, 0u) << "the double-click's own release";
    EXPECT_FALSE(m_pScreen->GetDblClickInfo().m_IgnoreRRelease);
    EXPECT_FALSE(m_pScreen->GetOrdenMovInfo().captured);
    // The mark lasts for one release, so this one gives an ordinary move again.
    EXPECT_EQ(RightRelease(kCentroX, kCentroY).uSender, FourCC("BXGA")) << "the next release orders again";
}

TEST_F(BattleSelectionTest, HotKeysUnselectToggleTheControlsAndSelectOnlyWhileRunning)
{
    Open();
    World().Select({7, 8});
    sUIMsg un = UIMsg("K_UN", 17);
    // The return value tells whether the screen has dealt with the message; the unknown sender at
    // the end of the test gets false.
    EXPECT_TRUE(m_pScreen->HandleUIEvent(un));
    EXPECT_TRUE(Selection().empty());

    sUIMsg doc = UIMsg("KDOC", 17);
    m_pScreen->HandleUIEvent(doc);
    EXPECT_FALSE(m_pScreen->IsBarraCtrlTropaVisible());
    m_pScreen->HandleUIEvent(doc);
    EXPECT_TRUE(m_pScreen->IsBarraCtrlTropaVisible());

    sUIMsg tsel = UIMsg("TSEL", 6, 7, 1);
    // The selection record is the same in both calls, so the pause is the one thing that decides
    // whether it is carried out.
    World().m_bPausa = true;
    m_pScreen->HandleUIEvent(tsel);
    EXPECT_TRUE(Selection().empty()) << "paused";
    World().m_bPausa = false;
    m_pScreen->HandleUIEvent(tsel);
    EXPECT_EQ(Selection(), std::vector<uint32_t>{7});
    EXPECT_EQ(Cursor(), "cursor CUR_MB_SELECT_TROPA_AMIGA");

    sUIMsg other = UIMsg("XXXX", 17);
    EXPECT_FALSE(m_pScreen->HandleUIEvent(other));
}
