// The footprint of a troop's formation and the fire-line geometry built on it.
#include "battle/movement/combat/Footprint.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/troops/data/DatosTropa.h"

namespace game
{
float FootprintWidth(const svcDatosTropa&)
{
    return 0.0f;
}

float FootprintDepth(const svcDatosTropa&)
{
    return 0.0f;
}

void FormationFootprint(const TVector2& position, float, const svcDatosTropa&, bool, TFootprint& out)
{
    out.fill(position);
}

void TroopFootprint(const svcDatosTropa& troop, TFootprint& out, bool)
{
    out.fill(troop.m_Pos.pos);
}

void FormationLongAxis(const svcDatosTropa& troop, std::array<TVector2, 3>& out)
{
    out.fill(troop.m_Center);
}

bool FootprintsOverlap(std::span<const TVector2>, std::span<const TVector2>)
{
    return false;
}

bool FootprintOverlapsTroop(const svcDatosTropa&, const TVector2&, float, const svcDatosTropa&, float)
{
    return false;
}

svcDatosTropa* FindOverlappingTroop(const ICombatWorld&, const TVector2&, float, const svcDatosTropa&,
                                    const std::vector<uint32_t>*)
{
    return nullptr;
}

bool FindFreeSpot(const ICombatWorld&, const svcDatosTropa&, TVector2&, bool, bool)
{
    return false;
}

float FireDistanceSq(const ICombatWorld&, const svcDatosTropa&, const svcDatosTropa&)
{
    return 0.0f;
}

int32_t FireRangeBand(const ICombatWorld&, const svcDatosTropa&, const svcDatosTropa&)
{
    return -1;
}

bool TroopsInLineOfFire(const ICombatWorld&, const svcDatosTropa&, const svcDatosTropa&,
                        std::vector<svcDatosTropa*>& out)
{
    out.clear();
    return true;
}

bool FiringPosition(const ICombatWorld&, const svcDatosTropa& shooter, const svcDatosTropa&,
                    TVector2& position, float& heading, bool& flag)
{
    position = shooter.m_Pos.pos;
    heading = shooter.m_Ang;
    flag = true;
    return true;
}

void FireCoverage(const ICombatWorld&, const svcDatosTropa&, const svcDatosTropa&, TListaCobertura& out,
                  uint32_t, bool)
{
    out.clear();
}
} // namespace game

#include "platform/Safeguards.h"
