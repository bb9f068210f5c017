// game::CAI_Objective_PasoEstrecho, objective kind 2: takes its troops to a narrow pass of the navigation map
// and holds the end of the pass away from the enemy in a fan, fighting whoever comes through.
#pragma once

#include "battle/ai/manager/StateControl.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace game
{
/// Direction and half length of a pass from its sector's first four corners: the pass runs from the corner
/// of the second smallest distance from c0 (equal distances counted once) towards c0; with every distance
/// equal, from the one corner left.
struct SPassGeometry
{
    TVector2 dir{}; ///< unit vector towards c0; zero for corners that coincide
    float radius = 0.0f;
};
SPassGeometry PassGeometryFromOutline(std::span<const TVector2> corners);

/// The end held after the route lengths from end 0 and end 1 to each enemy group (only groups whose two
/// routes were planned): every group nearer end 0 gives end 1, every group nearer end 1 gives end 0, and
/// anything else keeps the current end.
int32_t ChooseHeldEnd(std::span<const std::pair<float, float>> routeLengths, int32_t current);

/// Where one troop of the fan goes.
struct SFanPlace
{
    bool placed = false;
    TVector2 target{};
    float heading = 0.0f;
    bool formLine = false; ///< takes formation 1 facing the heading before it moves
};
/// A troop as the fan placement reads it.
struct SFanTroop
{
    uint32_t clase = 0;
    bool mayFire = false;
    float longestRange = 0.0f;
};
/// The fan around the held end E with the outward direction d: guns straight out, the first foot or horse
/// on the 45 degree diagonal and the others on the 315 degree one, all facing back towards the pass.
std::vector<SFanPlace> FanPlacement(const TVector2& end, const TVector2& outward, float radius,
                                    std::span<const SFanTroop> troops);

class CAI_Objective_PasoEstrecho final : public CAI_Objective
{
public:
    static constexpr uint32_t ST_IDLE = 0;
    static constexpr uint32_t ST_ACERCANDOSE = 1;
    static constexpr uint32_t ST_ESPERANDO = 2;
    static constexpr uint32_t ST_DEFENDIENDOSE = 3;
    /// Mostly there: this share of the group within this distance of the pass point.
    static constexpr float kGatheredShare = 0.6f;
    static constexpr float kGatheredDistance = 5000.0f;
    /// A detected enemy this close to the pass point starts the fight while waiting (distance included).
    static constexpr float kFightDistance = 7500.0f;

    CAI_Objective_PasoEstrecho();
    ~CAI_Objective_PasoEstrecho() override;

    bool Init(int32_t id, CAI_Interes* pInterest) override;
    void Run() override;
    bool MatchesInterest(const CAI_Interes* pInterest) const override;
    int32_t GetKind() const override { return OBJ_PASO_ESTRECHO; }
    void ForgetResource(SAI_Resource* pResource) override;
    int32_t GetState() const override;
    void DrawDebug() override;
    void Reset() override;

    /// At least 60 % of the group within 5000 units of the pass point; false for an empty group.
    bool MostlyThere() const;
    /// The end the troops hold: end 0 while none has been chosen.
    const TPosMundo& HeldEnd() const;
    /// Chooses the end from the enemy groups' routes, then sends every troop to its place in the fan.
    void PlaceFan();

    // The runner's states, public for its table.
    bool StateIdle(bool bEntering);
    bool StateApproach(bool bEntering);
    bool StateWait(bool bEntering);
    bool StateDefend(bool bEntering);

    int32_t m_secID = -1;
    float m_fRadius = 0.0f;
    int32_t m_uSelected = -1;
    TPosMundo m_Pos2Go;
    TPosMundo m_Extremes[2];
    TVector2 m_vDir{};
    CStateControl<CAI_Objective_PasoEstrecho, 4> m_SCT_state;

private:
    void ChangeState(uint32_t state);
    bool CombatHasSomething() const;
    uint32_t GroupMask() const;
    void ChooseEnd(uint32_t mask);
};
} // namespace game
