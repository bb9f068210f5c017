// The formation record: edge flags either way round, the front centre, resizing and copying.
#include "battle/troops/formations/Formacion.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Collects the flags in slot order, row after row, so that a whole grid can be compared in one
// expectation.
std::vector<uint32_t> Flags(const CFormacion& formation)
{
    std::vector<uint32_t> flags;
    for (const sFormUbic& slot : formation.m_Ubics)
        flags.push_back(slot.m_FlagDeBorde);
    return flags;
}
} // namespace

TEST(FormacionTest, NewFormationAndItsRecords)
{
    const CFormacion formation;
    EXPECT_TRUE(formation.m_Ubics.empty());
    EXPECT_EQ(formation.m_Tipo, 0u);
    EXPECT_TRUE(formation.m_FirstFilaFront);
    EXPECT_FALSE(formation.m_Expandida || formation.m_NecesitaReformar || formation.m_SobreCurva);
    EXPECT_FALSE(formation.IsLineKind());
    EXPECT_EQ(game::sGoParams{}.m_Accion, 6u);
    EXPECT_TRUE(game::sChangeFormationParams{}.m_FormacionPerfecta);

    // Reset empties the slots and the progress values but leaves the formation's kind, and waiting
    // for the units becomes true again, not false.
    game::sChangeFormationData data;
    data.m_Formacion.Resize(2, 3);
    data.m_Formacion.m_Tipo = 4;
    data.m_NumUnidadesVivas = 6;
    data.m_EsperarUnidades = false;
    data.m_FinishedPath = true;
    data.Reset();
    EXPECT_TRUE(data.m_Formacion.m_Ubics.empty());
    EXPECT_EQ(data.m_Formacion.m_Tipo, 4u);
    EXPECT_EQ(data.m_NumUnidadesVivas, 0);
    EXPECT_TRUE(data.m_EsperarUnidades);
    EXPECT_FALSE(data.m_FinishedPath);
}

// Kinds are single bits; 1, 2 and 4 are the lines, while 8, the column, and 16, the square, are
// not.
TEST(FormacionTest, LineKindsAreTheFirstThreeBits)
{
    CFormacion formation;
    for (const uint32_t kind : {1u, 2u, 4u, 8u, 16u})
    {
        formation.m_Tipo = kind;
        EXPECT_EQ(formation.IsLineKind(), kind <= 4) << kind;
    }
}

// The flags add up: 1 front, 2 rear, 4 left, 8 right, and 16 for a slot on no edge. Ten soldiers
// leave two in the last row, so slot 8 is 2 + 4 = 6, slot 9 is 2 + 8 = 10, and the unused slots 10
// and 11 get 16.
TEST(FormacionTest, BorderFlagsOfTenSoldiersInThreeRanksOfFour)
{
    CFormacion formation;
    formation.Resize(3, 4);
    // Neighbour links point into the slot array itself. Setting the flags clears them, so links
    // must be made after this call and not before.
    formation.m_Ubics[5].m_VecinoDelante = &formation.m_Ubics[1];
    formation.SetBorderFlags(3, 4, 10);
    EXPECT_EQ(Flags(formation), (std::vector<uint32_t>{5, 1, 1, 9, 4, 16, 16, 8, 6, 10, 16, 16}));
    EXPECT_EQ(formation.m_Ubics[5].m_VecinoDelante, nullptr);

    // Turned about, row 0 is the rear and column 0 the right flank.
    formation.m_FirstFilaFront = false;
    formation.SetBorderFlags(3, 4, 10);
    EXPECT_EQ(Flags(formation), (std::vector<uint32_t>{10, 2, 2, 6, 8, 16, 16, 4, 9, 5, 16, 16}));
}

// Front, rear, left and right together make 1 + 2 + 4 + 8 = 15. With zero columns and no slots the
// call does nothing and answers 0.
TEST(FormacionTest, SingleSlotCarriesEveryEdge)
{
    CFormacion formation;
    formation.Resize(1, 1);
    formation.SetBorderFlags(1, 1, 1);
    EXPECT_EQ(formation.m_Ubics[0].m_FlagDeBorde, 15u);
    CFormacion empty;
    EXPECT_EQ(empty.SetBorderFlags(3, 0, 10), 0u);
}

TEST(FormacionTest, FrontCentreEitherWayRound)
{
    CFormacion formation;
    formation.Resize(2, 3);
    // Column k % 3 and row k / 3 give x of 0, 10 and 20, with row 0 at y = 0 and row 1 at y = -5.
    // The front centre is the middle of row 0, or of row 1 once the formation is turned about.
    for (size_t k = 0; k < formation.m_Ubics.size(); ++k)
        formation.m_Ubics[k].m_Pos = {static_cast<float>(k % 3) * 10.0f, static_cast<float>(k / 3) * -5.0f};
    TVector2 centre = formation.GetFrontCentre();
    EXPECT_FLOAT_EQ(centre.x, 10.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    formation.m_FirstFilaFront = false;
    centre = formation.GetFrontCentre();
    EXPECT_FLOAT_EQ(centre.x, 10.0f);
    EXPECT_FLOAT_EQ(centre.y, -5.0f);
}

// After a resize with a zero count the stored rows and columns no longer match the slots, so test
// the slot array for emptiness and not the counts. A real resize also clears the spacings and the
// expanded flag, so a caller that needs them has to save them first.
TEST(FormacionTest, ResizeWithAZeroCountOnlyEmpties)
{
    CFormacion formation;
    formation.Resize(3, 4);
    formation.m_SeparacionX = 2.0f;
    formation.m_Expandida = true;
    formation.Resize(0, 5);
    EXPECT_TRUE(formation.m_Ubics.empty());
    EXPECT_EQ(formation.m_Filas, 3u);
    EXPECT_EQ(formation.m_Columnas, 4u);
    EXPECT_FLOAT_EQ(formation.m_SeparacionX, 2.0f);
    EXPECT_TRUE(formation.m_Expandida);

    formation.Resize(2, 5);
    EXPECT_EQ(formation.m_Ubics.size(), 10u);
    EXPECT_FLOAT_EQ(formation.m_SeparacionX, 0.0f);
    EXPECT_FALSE(formation.m_Expandida);
}

TEST(FormacionTest, AssignCopiesEverythingAndToItselfChangesNothing)
{
    CFormacion source;
    source.Resize(2, 2);
    source.m_Ubics[3].m_Pos = {4.0f, 5.0f};
    source.m_Tipo = 16;
    source.m_AngDir = 1.0f;
    source.m_FirstFilaFront = false;
    source.m_firstTramo = 3;
    source.m_lastTramo = 7;
    CFormacion copy;
    copy.Assign(source);
    EXPECT_EQ(copy.m_Ubics.size(), 4u);
    EXPECT_FLOAT_EQ(copy.m_Ubics[3].m_Pos.y, 5.0f);
    EXPECT_EQ(copy.m_Tipo, 16u);
    EXPECT_FALSE(copy.m_FirstFilaFront);
    EXPECT_EQ(copy.m_firstTramo, 3);
    EXPECT_EQ(copy.m_lastTramo, 7);

    // Copying onto itself must not empty the slots before they are read.
    copy.Assign(copy);
    EXPECT_EQ(copy.m_Ubics.size(), 4u);
    EXPECT_FLOAT_EQ(copy.m_Ubics[3].m_Pos.x, 4.0f);
}
