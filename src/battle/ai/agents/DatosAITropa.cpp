// The comparison routines of troop AI events, one pair per data type.
#include "battle/ai/agents/DatosAITropa.h"

#include <cstring>

namespace
{
bool LessByPriorityThenType(const SEvent& a, const SEvent& b)
{
    if (a.Priority != b.Priority)
        return a.Priority < b.Priority;
    return a.Type < b.Type;
}

bool EqualKindAndPriority(const SEvent& a, const SEvent& b)
{
    return a.Type == b.Type && a.Priority == b.Priority;
}

// The payload is read by its bytes: which member of the union is in use depends on the kind, and the
// comparison looks at the same place for every kind.
bool EqualLeadingPosition(const SEvent& a, const SEvent& b)
{
    float posA[2];
    float posB[2];
    std::memcpy(posA, &a.EnemigoDetectado, sizeof posA);
    std::memcpy(posB, &b.EnemigoDetectado, sizeof posB);
    return EqualKindAndPriority(a, b) && posA[0] == posB[0] && posA[1] == posB[1];
}

bool EqualLeadingTroop(const SEvent& a, const SEvent& b)
{
    uint32_t uTroopA = 0;
    uint32_t uTroopB = 0;
    std::memcpy(&uTroopA, &a.EnemigoDetectado, sizeof uTroopA);
    std::memcpy(&uTroopB, &b.EnemigoDetectado, sizeof uTroopB);
    return EqualKindAndPriority(a, b) && uTroopA == uTroopB;
}

const SEventCompare kEventCompare[3] = {
    {EqualKindAndPriority, LessByPriorityThenType},
    {EqualLeadingPosition, LessByPriorityThenType},
    {EqualLeadingTroop, LessByPriorityThenType},
};
} // namespace

const SEventCompare& EventCompareFor(int32_t dataType)
{
    return dataType >= 1 && dataType <= 2 ? kEventCompare[dataType] : kEventCompare[0];
}

#include "platform/Safeguards.h"
