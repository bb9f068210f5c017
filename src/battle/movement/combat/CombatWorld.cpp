// The empty combat world and the building's side test.
#include "battle/movement/combat/CombatWorld.h"

#include "battle/map/Construccion.h"
#include "battle/troops/data/DatosTropa.h"

#include <cmath>
#include <numbers>

namespace game
{
namespace
{
// Its answers steer the rules down their plain paths. The first troop id is 0, so every walk ends
// at once; side 2 leaves the defence alone; action 0 skips the melee and posted branches; and a
// null module means no cover and no extra range. With no navigation map, FindFreeSpot accepts no
// place.
class CNoCombatWorld final : public ICombatWorld
{
public:
    svcDatosUnidad* FindUnidad(uint32_t) const override { return nullptr; }
    svcDatosTropa* FindTropa(uint32_t) const override { return nullptr; }
    CMotor* FindMotorUnidad(uint32_t) const override { return nullptr; }
    uint32_t GetFirstTropaId() const override { return 0; }
    uint32_t GetNextTropaId(uint32_t) const override { return 0; }
    uint32_t GetStateAction(const svcDatosTropa&) const override { return kAccionParada; }
    const SMeleeStateView* GetMeleeState(const svcDatosTropa&) const override { return nullptr; }
    const SPostedStateView* GetPostedState(const svcDatosTropa&) const override { return nullptr; }
    int32_t GetUnitAction(const svcDatosUnidad&) const override { return 0; }
    int32_t GetEngineState(const svcDatosTropa&) const override { return 0; }
    uint32_t SideOf(const svcDatosTropa&, const TVector2&) const override { return 2; }
    bool IsFatigued(const svcDatosTropa&) const override { return false; }
    float GetGroundHeight(const TPosMundo&) const override { return 0.0f; }
    const TModulo* FindModulo(uint32_t, uint32_t) const override { return nullptr; }
    CNavMap* GetNavMap() const override { return nullptr; }
    const CBattleMapData* GetBattleMapData() const override { return nullptr; }
};
} // namespace

const ICombatWorld& NoCombatWorld()
{
    // One shared instance, built on first use. It holds no data, so any number of callers may use
    // it together.
    static const CNoCombatWorld s_World;
    return s_World;
}

uint32_t BuildingSideOf(const TModulo& modulo, const TVector2& point)
{
    // Passing x before z makes bearing 0 point along +z and grow toward +x. For a point due +x of
    // the centre, a facing of 90 gives side 2, 0 gives 1, 180 gives 0 and 270 gives 3.
    const float dx = point.x - modulo.m_CenterX;
    const float dz = point.y - modulo.m_CenterZ;
    float diff = std::atan2(dx, dz) * 180.0f / std::numbers::pi_v<float> - modulo.m_Angulo;
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90.
    diff = std::fmod(diff, 360.0f);
    if (diff > 180.0f)
        diff -= 360.0f;
    else if (diff < -180.0f)
        diff += 360.0f;
    if (std::fabs(diff) <= 45.0f)
        return 2;
    // Both limits are inclusive: exactly 45 is front and exactly 135 is rear.
    if (std::fabs(diff) >= 135.0f)
        return 3;
    return diff > 0.0f ? 1 : 0;
}

bool IsGarrisoned(const svcDatosTropa& troop)
{
    return troop.m_idEdificio != kNingunId;
}
} // namespace game

#include "platform/Safeguards.h"
