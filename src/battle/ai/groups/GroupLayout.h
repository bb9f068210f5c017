// CGroupLayout: where each battalion of a group movement stands inside the moving body. Built from a group
// formation template for the group's actual battalions: troops to slots, slot sizes from the formations,
// rows stacked front to back, centred on the troops and pushed apart where they overlap.
#pragma once

#include "battle/ai/groups/GroupTemplate.h"
#include "battle/ai/groups/GroupTroopSource.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class svcEscenario;
class svcGestorTropas;
struct FormationLayoutParams;

namespace game
{
class CNavMap;
struct TPosMundo;
} // namespace game

/// A slot of the layout; offsets are relative to the group's pivot (x across the front, z forward).
struct SGroupLayoutSlot
{
    SGroupTemplateSlot m_Rule;
    uint32_t m_TroopId = 0; ///< 0: empty
    float m_X = 0.0f;
    float m_Z = 0.0f;
    float m_Width = 0.0f;
    float m_Depth = 0.0f;
};

struct SGroupLayoutRow
{
    std::vector<SGroupLayoutSlot> m_Slots;
    uint32_t m_RowClass = kGroupClassNone;
    uint32_t m_RowMask = kGroupAnyType;
    float m_GapBefore = 0.0f;
    float m_GapAfter = 0.0f;
    float m_Z = 0.0f; ///< the row's centre depth
    uint32_t m_Filled = 0;
    float m_Width = 0.0f;
    float m_Depth = 0.0f;
};

/// A battalion placed in a slot, in the order the battalions were placed.
struct SGroupLayoutAssignment
{
    uint32_t m_TroopId = 0;
    uint32_t m_Row = 0;
    uint32_t m_Slot = 0;
};

class CGroupLayout
{
public:
    CGroupLayout() = default;

    /// Stores the services and the troop list; clears rows, template and assignments; valid.
    void Init(const std::vector<uint32_t>& troops, svcGestorTropas* troopManager, game::CNavMap* navMap,
              svcEscenario* scenario);
    /// The same over another holder of the battalions' records, which must outlive the layout.
    void Init(const std::vector<uint32_t>& troops, const IGroupTroopSource* source, game::CNavMap* navMap,
              svcEscenario* scenario);

    /// Rows and slots from the template, then AssignTroops and ComputeGeometry.
    void BuildFromTemplate(const SGroupTemplate& groupTemplate, const FormationLayoutParams& formationParams);
    void AssignTroops();
    /// Slot sizes from the battalions' formations (the parameters' spacings, or each formation's own when
    /// both are 0), then the rows' depths and the slots' offsets.
    void ComputeGeometry(const FormationLayoutParams& formationParams);
    void Reassign(const FormationLayoutParams& formationParams);
    /// Takes over rows laid out elsewhere (the shape a group already has on the ground).
    void AdoptRows(const std::vector<SGroupLayoutRow>& rows);

    /// False when the battalion was not in the troop list.
    bool RemoveTroop(uint32_t troopId);
    SGroupLayoutSlot* FindSlot(uint32_t troopId);
    const SGroupLayoutSlot* FindSlot(uint32_t troopId) const;
    void SetTroopFormation(uint32_t troopId, uint32_t formation);
    /// 0 when the battalion has no slot.
    uint32_t SlotFormation(uint32_t troopId) const;
    /// The slot's z, plus half its depth unless atCentre; false when the battalion has no slot.
    bool SlotDepth(uint32_t troopId, bool atCentre, float& out) const;
    /// The pivot moved across the front by the slot's x; heading in 32-bit units, 2^31 = pi. False when the
    /// battalion has no slot.
    bool SlotFrontPosition(uint32_t troopId, const TVector2& pivot, uint32_t heading,
                           game::TPosMundo& out) const;

    /// Moves the assigned slots so that their mean lies on the pivot.
    void Centre();
    /// Pushes overlapping slots apart, the farther from the pivot moving, then centres.
    void ResolveOverlaps();

    bool IsValid() const { return m_bValid; }
    const std::vector<uint32_t>& GetTroops() const { return m_Troops; }
    const SGroupTemplate& GetTemplate() const { return m_Template; }
    const std::vector<SGroupLayoutRow>& GetRows() const { return m_Rows; }
    const std::vector<SGroupLayoutAssignment>& GetAssignments() const { return m_Assignments; }
    float GetWidth() const { return m_Width; }
    float GetDepth() const { return m_Depth; }

private:
    bool m_bValid = false;
    std::vector<uint32_t> m_Troops;
    CGestorTropasGroupSource m_GestorSource{nullptr};
    const IGroupTroopSource* m_pSource = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    svcEscenario* m_pEscenario = nullptr;
    SGroupTemplate m_Template;
    std::vector<SGroupLayoutRow> m_Rows;
    std::vector<SGroupLayoutAssignment> m_Assignments;
    float m_Width = 0.0f;
    float m_Depth = 0.0f;
    float m_SpacingX = 0.0f; ///< the last geometry's spacings, for SetTroopFormation
    float m_SpacingZ = 0.0f;
};
