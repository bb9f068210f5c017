// The ranged engagements of the combat manager: who fires in each formation, a square's faces, the
// engagement's geometry and the reuse of its slots.
#include "support/CaseNames.h"
#include "support/FakeTroops.h"

#include "battle/movement/combat/GestorCombate.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
// Registers ranged engagements over fake troops and reads back what the manager leaves behind: the
// attack mode of each firing soldier, the stored centres and directions, and the numbered slot.
// Troop hands out slot flags and Modes reads the modes in the same order, so an expected list
// lines up with the flags passed in. Positions, deaths and widths have to be set before AddCombat,
// because that call settles the modes. An engagement starts with one reference, and its slot is
// free again once the last is released.
class GestorCombateTest : public ::testing::Test
{
protected:
    /// A troop at the point facing +z whose soldiers stand on slots with the given flags words.
    game::svcDatosTropa& Troop(uint32_t id, const TVector2& centre, uint32_t kind,
                               const std::vector<uint32_t>& flags)
    {
        game::svcDatosTropa& troop = m_Troops.AddTropa(id, 0);
        troop.m_Center = centre;
        troop.m_Pos.pos = centre;
        troop.m_FormacionAct.m_Tipo = kind;
        troop.m_FormacionAct.m_Columnas = 4;
        troop.m_FormacionAct.m_Filas = 4;
        troop.m_FormacionAct.m_SeparacionX = 101.0f;
        troop.m_FormacionAct.m_SeparacionZ = 101.0f;
        troop.m_FormacionAct.m_Ubics.resize(flags.size());
        for (size_t i = 0; i < flags.size(); ++i)
        {
            troop.m_FormacionAct.m_Ubics[i].m_FlagDeBorde = flags[i];
            // Troop 1 numbers its soldiers from 100 and troop 2 from 200, so beyond 100 soldiers a
            // troop's ids would run into the next one's.
            const uint32_t soldier = id * 100 + static_cast<uint32_t>(i);
            game::svcDatosUnidad& unit = m_Troops.AddUnidad(soldier, id, {centre, nullptr}, 0.0f);
            unit.m_RefUbicIndex = static_cast<int32_t>(i);
            // No case expects 7, so a soldier the manager passes over can't be mistaken for one
            // set to 0.
            unit.m_ModoAtaque = 7;
            troop.m_Unidades.push_back(soldier);
        }
        return troop;
    }
    std::vector<int32_t> Modes(uint32_t id) const
    {
        std::vector<int32_t> modes;
        for (uint32_t soldier : m_Troops.FindTropa(id)->m_Unidades)
            modes.push_back(m_Troops.FindUnidad(soldier)->m_ModoAtaque);
        return modes;
    }

    CFakeTroops m_Troops;
    // Declared after m_Troops, whose address it takes, so the world is built first and destroyed
    // last.
    svcGestorCombate m_Gestor{&m_Troops};
};

struct SRanksCase
{
    const char* name;
    uint32_t kind;
    std::vector<int32_t> modes; ///< front rank, second rank, third rank, a dead front-rank soldier
};

class RanksByKindTest : public GestorCombateTest, public ::testing::WithParamInterface<SRanksCase>
{
};

TEST_P(RanksByKindTest, WhoFires)
{
    Troop(1, {0.0f, 0.0f}, GetParam().kind, {0x1, 0x2, 0x0, 0x1});
    Troop(2, {0.0f, 3000.0f}, kFormacionLinea1, {});
    // Soldier 103 has the same flag as 100, so only its death accounts for the expected 0.
    m_Troops.m_AccionesUnidad[103] = game::kAccionUnidadMuerta;
    int32_t output = -5;
    EXPECT_EQ(m_Gestor.AddCombat(1, 2, &output), 0);
    EXPECT_EQ(output, 0);
    EXPECT_EQ(Modes(1), GetParam().modes);
}

// In two ranks the slot flagged 0x2 gets mode 1 behind the front's 2. In three ranks it gets 0,
// and the slot without a flag gets the 1.
INSTANTIATE_TEST_SUITE_P(Kinds, RanksByKindTest,
                         ::testing::Values(SRanksCase{"OneRank", kFormacionLinea1, {1, 0, 0, 0}},
                                           SRanksCase{"TwoRanks", kFormacionLinea2, {2, 1, 0, 0}},
                                           SRanksCase{"ThreeRanks", kFormacionLinea3, {2, 0, 1, 0}}),
                         CaseName<SRanksCase>);

TEST_F(GestorCombateTest, AColumnFiresFromItsEdgesAheadOfItsCentre)
{
    game::svcDatosTropa& column = Troop(1, {0.0f, 0.0f}, kFormacionColumna, {0x4, 0x4, 0x10, 0x2});
    Troop(2, {0.0f, 3000.0f}, kFormacionLinea1, {});
    // Troop puts all soldiers on the centre, so the places that decide who is ahead are set one by
    // one. Only 100 and 103 are both ahead and on an edge.
    m_Troops.FindUnidad(100)->m_Pos.pos = {0.0f, 50.0f};  // ahead, on an edge
    m_Troops.FindUnidad(101)->m_Pos.pos = {0.0f, -50.0f}; // behind
    m_Troops.FindUnidad(102)->m_Pos.pos = {0.0f, 50.0f};  // ahead, inside
    m_Troops.FindUnidad(103)->m_Pos.pos = {0.0f, 80.0f};  // ahead, on the rear edge
    m_Gestor.AddCombat(1, 2);
    EXPECT_EQ(Modes(1), (std::vector<int32_t>{1, 0, 0, 1}));
    EXPECT_EQ(column.m_Unidades.size(), 4u);
}

TEST_F(GestorCombateTest, ASquareFiresFromTheFacesTheTargetStandsBefore)
{
    // Faces: 0x1 front, 0x2 rear, 0x4 and 0x8 the flanks; a corner slot belongs to two faces.
    Troop(1, {0.0f, 0.0f}, kFormacionCuadro, {0x1, 0x2, 0x4, 0x8, 0x1 | 0x4});
    Troop(2, {0.0f, 3000.0f}, kFormacionLinea1, {});
    // The target is 400 wide, so its ends at x = -200 and 200 both lie before the front. The
    // corner slot fires because one of its two bits is the front's.
    m_Gestor.AddCombat(1, 2);
    EXPECT_EQ(Modes(1), (std::vector<int32_t>{2, 0, 0, 0, 2})) << "fired upon from its front only";

    // A long target across its front and right: the right end of the line lies on the right flank.
    game::svcDatosTropa& wide = *m_Troops.FindTropa(2);
    wide.m_Center = {3000.0f, 3000.0f};
    // 80 files of 100 make 8000, so around x = 3000 the line runs from -1000 to 7000. Its right
    // end brings in the 0x4 face, while 0x8 stays at 0.
    wide.m_FormacionAct.m_Columnas = 80;
    m_Gestor.AddCombat(1, 2);
    EXPECT_EQ(Modes(1), (std::vector<int32_t>{2, 0, 2, 0, 2}));
}

TEST_F(GestorCombateTest, TheGeometryOfAnEngagement)
{
    Troop(1, {0.0f, 0.0f}, kFormacionLinea1, {});
    Troop(2, {300.0f, 400.0f}, kFormacionLinea1, {});
    Troop(3, {0.0f, 0.0f}, kFormacionLinea1, {});
    const SCombat* combat = m_Gestor.GetCombat(m_Gestor.AddCombat(1, 2));
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->m_Tropa[0], m_Troops.FindTropa(1));
    EXPECT_EQ(combat->m_Tropa[1], m_Troops.FindTropa(2));
    EXPECT_FLOAT_EQ(combat->m_CentroTropa[1].x, 300.0f);
    // The offset of 300, 400 has length 500, which gives 0.6 and 0.8; the target's direction is
    // the opposite.
    EXPECT_FLOAT_EQ(combat->m_DirAtaque[0].x, 0.6f);
    EXPECT_FLOAT_EQ(combat->m_DirAtaque[0].y, 0.8f);
    EXPECT_FLOAT_EQ(combat->m_DirAtaque[1].y, -0.8f);

    const SCombat* same = m_Gestor.GetCombat(m_Gestor.AddCombat(1, 3));
    ASSERT_NE(same, nullptr);
    // A zero offset can't be normalised, so a fixed direction along +x is used, still reversed for
    // the target.
    EXPECT_FLOAT_EQ(same->m_DirAtaque[0].x, 1.0f) << "coinciding centres";
    EXPECT_FLOAT_EQ(same->m_DirAtaque[0].y, 0.0f);
    EXPECT_FLOAT_EQ(same->m_DirAtaque[1].x, -1.0f);

    // An unknown target still takes a slot, unlike an unknown firing troop, which gets -1.
    const SCombat* lost = m_Gestor.GetCombat(m_Gestor.AddCombat(1, 99));
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->m_Tropa[1], nullptr) << "an unknown target";
}

TEST_F(GestorCombateTest, SlotsAreReusedOnceTheLastReferenceGoes)
{
    Troop(1, {0.0f, 0.0f}, kFormacionLinea1, {});
    Troop(2, {0.0f, 3000.0f}, kFormacionLinea1, {});
    EXPECT_EQ(m_Gestor.AddCombat(1, 2), 0);
    EXPECT_EQ(m_Gestor.AddCombat(2, 1), 1);
    // The same pair as in slot 0 gets a slot of its own: engagements are not merged by pair.
    EXPECT_EQ(m_Gestor.AddCombat(1, 2), 2);

    m_Gestor.ReleaseCombat(1);
    EXPECT_EQ(m_Gestor.GetCombat(1), nullptr);
    EXPECT_EQ(m_Gestor.AddCombat(2, 1), 1) << "the first empty slot";

    SCombat* held = m_Gestor.GetCombat(0);
    // Registering counted as the first reference, so it now takes two releases to empty the slot.
    EXPECT_EQ(held->AddRef(), 2);
    m_Gestor.ReleaseCombat(0);
    EXPECT_EQ(m_Gestor.GetCombat(0), held) << "another user still holds it";
    m_Gestor.ReleaseCombat(0);
    EXPECT_EQ(m_Gestor.GetCombat(0), nullptr);
    // Emptying a slot does not shorten the list, so the other indexes keep their meaning.
    EXPECT_EQ(m_Gestor.GetSlotCount(), 3u);

    // Indexes outside the list are ignored.
    m_Gestor.ReleaseCombat(-1);
    m_Gestor.ReleaseCombat(7);
    EXPECT_EQ(m_Gestor.AddCombat(99, 1), -1) << "an unknown firing troop registers nothing";
    // Slot 0 was free to take, so its staying empty shows that the refused call used nothing.
    EXPECT_EQ(m_Gestor.GetCombat(0), nullptr);
}
} // namespace
