// The objective kind of each interest kind.
#include "battle/ai/manager/AICharacter.h"

#include "battle/ai/interests/AIInteres.h"

#include <array>

namespace game
{
namespace
{
/// One list of possible objective kinds per interest kind, each holding a single kind.
constexpr std::array<int32_t, TI_NUM> kFirstObjectiveKind = {1, 1, 0, 0, 1, 2, 1, 2, 3, 1, 1, 4};
} // namespace

int32_t SAI_Character::GetFirstObjectiveKind(const CAI_Interes& interest)
{
    if (interest.m_type < 0 || interest.m_type >= TI_NUM)
        return -1;
    return kFirstObjectiveKind[static_cast<size_t>(interest.m_type)];
}
} // namespace game
