// The formation slots around a ship standing at the origin heading along z.
#include "naval/ai/Formacion.h"

#include <gtest/gtest.h>

// Row 1 is an astern column: slot n lies at z = -8000 * (n + 1) and x alternates between +4000 and
// -4000, so slot 5 gives (-4000, -48000). Row 2 is two lines of three, 13000 behind and 13000
// ahead. Rows 0 and 7 have no slots and yield the origin.
TEST(FormacionTest, SlotsLieInTheShipsFrameEscortsAsternAndTheRingAround)
{
    struct SCaso
    {
        uint32_t uFila;
        uint32_t uHueco;
        TVector2 pos;
    };
    for (const SCaso& caso :
         {SCaso{1, 0, {4000.0f, -8000.0f}}, SCaso{1, 1, {-4000.0f, -16000.0f}}, SCaso{1, 5, {-4000.0f, -48000.0f}},
          SCaso{2, 0, {-13000.0f, -13000.0f}}, SCaso{2, 1, {0.0f, -13000.0f}}, SCaso{2, 2, {13000.0f, -13000.0f}},
          SCaso{2, 3, {-13000.0f, 13000.0f}}, SCaso{2, 4, {0.0f, 13000.0f}}, SCaso{2, 5, {13000.0f, 13000.0f}},
          SCaso{0, 3, {0.0f, 0.0f}}, SCaso{7, 0, {0.0f, 0.0f}}})
    {
        const TVector2 p = svcFormacion::GetLocal(caso.uFila, caso.uHueco);
        EXPECT_EQ(p.x, caso.pos.x) << caso.uFila << " " << caso.uHueco;
        EXPECT_EQ(p.y, caso.pos.y) << caso.uFila << " " << caso.uHueco;
    }
}

TEST(FormacionTest, ReleasingCompactsTheRowAndAFullRowTakesNoMore)
{
    svcFormacion f(nullptr, nullptr, nullptr);
    // Slots 0, 2 and 5 taken.
    f.AssignNearest(10, {-13000.0f, -13000.0f}, 2);
    // The point is 1000 off slot 2 at (13000, -13000), so nearest-slot matching is tested, not
    // equality.
    f.AssignNearest(12, {13000.0f, -12000.0f}, 2);
    f.AssignNearest(15, {14000.0f, 14000.0f}, 2);
    EXPECT_EQ(f.GetHueco(2, 2).m_uBarcoId, 12u);
    EXPECT_EQ(f.GetHueco(2, 5).m_uBarcoId, 15u);
    // Ships behind the gap move down in order: 12 goes from slot 2 to 0 and 15 from slot 5 to 1.
    // Id 0 marks a free slot.
    f.Release(10, 2);
    EXPECT_EQ(f.GetHueco(2, 0).m_uBarcoId, 12u);
    EXPECT_EQ(f.GetHueco(2, 1).m_uBarcoId, 15u);
    for (uint32_t h = 2; h < svcFormacion::kHuecos; ++h)
        EXPECT_EQ(f.GetHueco(2, h).m_uBarcoId, 0u);

    for (uint32_t uBarco = 1; uBarco <= 7; ++uBarco)
        f.Reserve(uBarco, 1);
    EXPECT_EQ(f.GetHueco(1, 5).m_uBarcoId, 6u);
    // Starts non-zero so the zeros expected for ship 7, which found no slot, prove that
    // GetPosition wrote them.
    TVector2 pos{1.0f, 1.0f};
    f.GetPosition(pos, 7, 1);
    EXPECT_EQ(pos.x, 0.0f);
    EXPECT_EQ(pos.y, 0.0f);
    f.GetPosition(pos, 6, 1);
    EXPECT_EQ(pos.y, -48000.0f);
    EXPECT_EQ(f.GetNextRecalc(), svcFormacion::kPeriodoRecalculo);
}
