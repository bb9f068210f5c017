// Group formation templates: rows of slot rules saying which battalions stand where in a group that moves as
// one body, and the six built-in templates made from the group's troop mix.
#pragma once

#include <cstdint>
#include <vector>

class IGroupTroopSource;

/// A class choice of none: as the first choice, a spacer slot that never takes a battalion.
inline constexpr uint32_t kGroupClassNone = 4;
/// Every troop type (the row filter's "any").
inline constexpr uint32_t kGroupAnyType = 0xFFFFBF;
/// Template kinds 0 to 5.
inline constexpr uint32_t kGroupTemplateKinds = 6;

/// One slot rule.
struct SGroupTemplateSlot
{
    uint32_t m_Class[3] = {kGroupClassNone, kGroupClassNone, kGroupClassNone}; ///< in order of preference
    uint32_t m_TypeMask[3] = {kGroupAnyType, kGroupAnyType, kGroupAnyType};    ///< one per class choice
    uint32_t m_Formation = 0; ///< 7: the best line formation; 0 keeps the current one
    float m_SpacerWidth = 0.0f;
    float m_LeftMargin = 0.0f;
    float m_RightMargin = 0.0f;
};

struct SGroupTemplateRow
{
    std::vector<SGroupTemplateSlot> m_Slots;
    float m_GapBefore = 0.0f;
    float m_GapAfter = 0.0f;
    uint32_t m_RowClass = kGroupClassNone; ///< with m_RowMask: used only while an unplaced battalion matches
    uint32_t m_RowMask = kGroupAnyType;

    /// Whether the row is used only while some unplaced battalion matches its class and mask.
    bool IsFiltered() const { return m_RowClass != kGroupClassNone && m_RowMask != kGroupAnyType; }
};

struct SGroupTemplate
{
    std::vector<SGroupTemplateRow> m_Rows;
};

/// Builds the template of the kind (0 to 5) for the group's battalions; false (and an empty template) for
/// another kind. A group without battalions gets an empty template.
bool BuildGroupTemplate(uint32_t kind, const std::vector<uint32_t>& troops, const IGroupTroopSource& source,
                        SGroupTemplate& out);
