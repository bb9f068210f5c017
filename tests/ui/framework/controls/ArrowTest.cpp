// Arrows: body length, head place and angle for a table of ends, moving the ends, and the blocks that make
// no arrow.
#include "../../UIFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Flecha.h"

#include <numbers>

namespace
{
/// A head 20 pixels wide and a body of one stretched picture, from (ox, oy) to (dx, dy).
std::string ArrowBlock(int32_t iOX, int32_t iOY, int32_t iDX, int32_t iDY)
{
    return ".ORIGEN [ .X " + std::to_string(iOX) + " .Y " + std::to_string(iOY) + " ] .DESTINO [ .X " +
           std::to_string(iDX) + " .Y " + std::to_string(iDY) +
           " ] .PUNTA [ .FILE \"pic.png\" .SX 20 .SY 12 ] "
           ".CUERPO [ .MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"pic.png\" .SX 8 .SY 6 ] ]";
}
} // namespace

// One pair of ends and the layout expected from it. The body is as long as the distance between
// the ends less the 20 pixels of the head, and the head starts where the body stops.
struct SArrowCase
{
    const char* pszCase;
    int32_t aEnds[4];
    int32_t iBody;
    int32_t iHeadX;
    int32_t iHeadY;
    // In radians. Y grows downwards on the screen, so a quarter turn with a positive sign points
    // down.
    float fAngle;
};

class ArrowLayout : public UIFixture, public ::testing::WithParamInterface<SArrowCase>
{
};

TEST_P(ArrowLayout, LaysOutBodyAndHead)
{
    const int32_t* e = GetParam().aEnds;
    bool bStarted = false;
    auto* pArrow = Make<CUIC_Flecha>("UIC_FLECHA", ArrowBlock(e[0], e[1], e[2], e[3]), &bStarted);
    ASSERT_NE(pArrow, nullptr);
    ASSERT_TRUE(bStarted);
    CUIC_ImagenTileable* pBody = pArrow->GetBody();
    EXPECT_EQ(pBody->GetWidth(), GetParam().iBody);
    EXPECT_EQ(pBody->GetX(), e[0]);
    EXPECT_EQ(pBody->GetY(), e[1]);
    const SNullObjectState* pHead = State(pArrow->GetHead()->GetSprite());
    EXPECT_EQ(pHead->iX, GetParam().iHeadX);
    EXPECT_EQ(pHead->iY, GetParam().iHeadY);
    EXPECT_FLOAT_EQ(pHead->fRotation, GetParam().fAngle);
    // The head turns about its left edge, not its middle. That is why the Backwards case places it
    // at x 120: turned by pi, its 20 pixels reach back to the end at x 100.
    EXPECT_FLOAT_EQ(pHead->afRotationCentre[0], 0.0f);
    EXPECT_FLOAT_EQ(pHead->afRotationCentre[1], 0.5f);
    const SNullObjectState* pBodySprite =
        State(pBody->GetImage(CUIC_ImagenTileable::IMG_CENTRE)->GetSprite());
    EXPECT_FLOAT_EQ(pBodySprite->fRotation, GetParam().fAngle);
}

// Horizontal: the ends are 100 apart, 100 - 20 leaves a body of 80, and the head sits at 100 + 80
// = 180. With ends only 10 apart the body stops at 0 instead of going negative and the head starts
// at the origin. Equal ends have no direction and give angle 0.
INSTANTIATE_TEST_SUITE_P(
    Arrow, ArrowLayout,
    ::testing::Values(SArrowCase{"Horizontal", {100, 100, 200, 100}, 80, 180, 100, 0.0f},
                      SArrowCase{
                          "Downwards", {100, 100, 100, 200}, 80, 100, 180, std::numbers::pi_v<float> / 2},
                      SArrowCase{"ShorterThanItsHead", {100, 100, 110, 100}, 0, 100, 100, 0.0f},
                      SArrowCase{"EqualEnds", {100, 100, 100, 100}, 0, 100, 100, 0.0f},
                      SArrowCase{"Backwards", {200, 100, 100, 100}, 80, 120, 100, std::numbers::pi_v<float>}),
    SCaseNameFromPsz());

using ArrowTest = UIFixture;

TEST_F(ArrowTest, EndsMoveAndBadBlocksFail)
{
    bool bStarted = false;
    auto* pArrow = Make<CUIC_Flecha>("UIC_FLECHA", ArrowBlock(0, 0, 50, 0), &bStarted);
    ASSERT_TRUE(bStarted);
    // The new ends are 50 apart going down: 50 - 20 gives a body of 30, and the head starts at y
    // 10 + 30 = 40.
    pArrow->SetEnds({10.0f, 10.0f}, {10.0f, 60.0f});
    EXPECT_EQ(pArrow->GetBody()->GetWidth(), 30);
    EXPECT_EQ(State(pArrow->GetHead()->GetSprite())->iY, 40);
    // In turn: no origin, no head, no body, and a head whose texture is unknown. Empty origin and
    // destination blocks are used in the last three so that only the named part is at fault.
    for (const char* pszBlock :
         {".DESTINO [ .X 1 ] .PUNTA [ .FILE \"pic.png\" ] .CUERPO [ .MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ "
          ".FILE "
          "\"pic.png\" ] ]",
          ".ORIGEN [ ] .DESTINO [ ] .CUERPO [ .MODO_TILEADO \"CENTRAL\" .IMG_CENTRAL [ .FILE \"pic.png\" ] ]",
          ".ORIGEN [ ] .DESTINO [ ] .PUNTA [ .FILE \"pic.png\" ]",
          ".ORIGEN [ ] .DESTINO [ ] .PUNTA [ .FILE \"none.png\" ] .CUERPO [ .MODO_TILEADO \"CENTRAL\" "
          ".IMG_CENTRAL [ .FILE \"pic.png\" ] ]"})
    {
        Make<CUIC_Flecha>("UIC_FLECHA", pszBlock, &bStarted);
        EXPECT_FALSE(bStarted) << pszBlock;
    }
}
