// The troop AI's record and its events: a fresh record, and how events compare by data type.
#include "battle/ai/agents/DatosAITropa.h"

#include <gtest/gtest.h>

namespace
{
// Checks the starting values of a troop AI record and how events compare. Four helpers build
// events of different kinds, each filling its own member of a payload that the kinds share in
// memory. The data type decides how much of that payload counts for equality: nothing for 0, the
// first two words for 1, the first word for 2. Ordering looks at priority and then kind, never at
// the payload.
TEST(DatosAITropa, AFreshRecordHasNoStateNoEventsAndNoPathNode)
{
    // Default-initialised as the game does it: a const record would need {}, which zeroes every member first.
    game::svcDatosAITropa record;
    EXPECT_EQ(record.m_State, nullptr);
    EXPECT_TRUE(record.m_EventList.empty());
    EXPECT_EQ(record.m_LastTopEvent.Type, 0);
    EXPECT_EQ(record.m_LastTopEvent.DataType, 0);
    EXPECT_EQ(record.m_LastTopEvent.Priority, 0u);
    // Compares addresses: a fresh event must use the very comparer object that is handed out for
    // data type 0.
    EXPECT_EQ(&record.m_LastTopEvent.GetCompare(), &EventCompareFor(0));
    EXPECT_EQ(record.m_CurEventType, 0);
    EXPECT_EQ(record.m_CurEventPriority, 0u);
    EXPECT_EQ(record.m_LocDestino.pos.x, 0.0f);
    EXPECT_EQ(record.m_LocDestino.pos.y, 0.0f);
    EXPECT_EQ(record.m_LocDestino.sec, nullptr);
    EXPECT_EQ(record.m_CurrentPathNode, -1);
    EXPECT_FALSE(record.m_Seleccionada);
    EXPECT_EQ(record.m_TropaBase, nullptr);
}

SEvent Detected(int32_t dataType, uint32_t priority, uint32_t troop, float x, float z)
{
    SEvent event(SEvent::EV_ENEMIGO_DETECTADO, dataType, priority);
    // The troop id comes first and the position after it, so a comparison of leading words meets
    // the id before x and z.
    event.EnemigoDetectado = {troop, {x, z}};
    return event;
}

SEvent Attacked(int32_t dataType, uint32_t priority, uint32_t attacker)
{
    SEvent event(SEvent::EV_SIENDO_ATACADO, dataType, priority);
    event.SiendoAtacado.AtacanteID = attacker;
    return event;
}

SEvent Attack(int32_t dataType, uint32_t priority, uint32_t troop, float x, float z)
{
    SEvent event(SEvent::EV_ATACAR, dataType, priority);
    event.Atacar = {troop, {x, z}};
    return event;
}

SEvent Go(int32_t dataType, uint32_t priority, float x, float z)
{
    SEvent event(SEvent::EV_IR, dataType, priority);
    // No id here: the position itself starts the payload, so x is the first word and z the second.
    event.Ir = {{x, z}};
    return event;
}

struct SCompareCase
{
    // Used as the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    SEvent a;
    SEvent b;
    // Kept apart from the order flags, because two events can be unequal while neither orders
    // before the other, as with two goals that differ only in z.
    bool bEqual;
    bool bALess; ///< a orders before b
    bool bBLess; ///< b orders before a
};

class EventCompare : public ::testing::TestWithParam<SCompareCase>
{
};

TEST_P(EventCompare, EqualityFollowsTheDataTypeAndOrderingIsPriorityThenKind)
{
    const SCompareCase& test = GetParam();
    // Asked both ways round, so that a comparison favouring the left event would show.
    EXPECT_EQ(test.a.IsEqual(test.b), test.bEqual);
    EXPECT_EQ(test.b.IsEqual(test.a), test.bEqual);
    EXPECT_EQ(test.a.IsLess(test.b), test.bALess);
    EXPECT_EQ(test.b.IsLess(test.a), test.bBLess);
}

// Three rows need working out. 0x80000000 would be negative if signed and order first; unsigned,
// it orders after 1. Detected events of type 1 compare troop and x, so z 5 against 6 is still
// equal while troop 8 against 9 is not. Data types 7 and -1 fall back to type 0, so attackers 1
// and 2 do not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventCompare,
    ::testing::Values(
        SCompareCase{"Type0IgnoresThePayload", Detected(0, 5, 1, 10, 20), Detected(0, 5, 2, 30, 40), true,
                     false, false},
        SCompareCase{"Type0DifferentKinds", Attacked(0, 5, 7), Attack(0, 5, 7, 0, 0), false, true, false},
        SCompareCase{"PriorityBeforeKind", Go(0, 1, 0, 0), Detected(0, 2, 0, 0, 0), false, true, false},
        SCompareCase{"PriorityIsUnsigned", Go(0, 0x80000000u, 0, 0), Go(0, 1, 0, 0), false, false, true},
        SCompareCase{"Type1SamePosition", Go(1, 3, 1.5f, -2), Go(1, 3, 1.5f, -2), true, false, false},
        SCompareCase{"Type1OtherZ", Go(1, 3, 1.5f, -2), Go(1, 3, 1.5f, 2), false, false, false},
        SCompareCase{"Type1OtherPriority", Go(1, 3, 1, 1), Go(1, 4, 1, 1), false, true, false},
        SCompareCase{"Type1ReadsTheLeadingWords", Detected(1, 3, 8, 4, 5), Detected(1, 3, 8, 4, 6), true,
                     false, false},
        SCompareCase{"Type1OtherLeadingTroop", Detected(1, 3, 8, 4, 5), Detected(1, 3, 9, 4, 5), false, false,
                     false},
        SCompareCase{"Type2SameAttacker", Attacked(2, 1, 42), Attacked(2, 1, 42), true, false, false},
        SCompareCase{"Type2OtherAttacker", Attacked(2, 1, 42), Attacked(2, 1, 43), false, false, false},
        SCompareCase{"Type2TroopNotPosition", Attack(2, 1, 42, 0, 0), Attack(2, 1, 42, 9, 9), true, false,
                     false},
        SCompareCase{"UnknownDataTypeComparesAsType0", Attacked(7, 1, 1), Attacked(-1, 1, 2), true, false,
                     false}),
    [](const ::testing::TestParamInfo<SCompareCase>& testCase) { return testCase.param.name; });

TEST(DatosAITropa, AGoEventKeepsItsPositionAtTheStartOfThePayload)
{
    const SEvent event = Go(1, 0, 3.0f, 4.0f);
    // Both members must begin at the same address; reading the position as leading words depends
    // on it.
    EXPECT_EQ(static_cast<const void*>(event.Ir.Pos),
              static_cast<const void*>(&event.SiendoAtacado.AtacanteID));
    EXPECT_TRUE(event.IsEqual(Go(1, 0, 3.0f, 4.0f)));
    // Data type 2 reads the same leading word as the battalion of the other kinds.
    EXPECT_FALSE(Go(2, 0, 3.0f, 4.0f).IsEqual(Go(2, 0, 3.5f, 4.0f)));
    // Only x is compared under type 2: 3.0 against 3.5 differs above, while z 4 against 9 is
    // ignored here.
    EXPECT_TRUE(Go(2, 0, 3.0f, 4.0f).IsEqual(Go(2, 0, 3.0f, 9.0f)));
}
} // namespace
