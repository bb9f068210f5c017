// The group layout.
#include "battle/ai/groups/GroupLayout.h"

#include "battle/movement/navigation/TSector.h"
#include "battle/troops/formations/GestorFormaciones.h"

// Wraps the troop manager in a source held by the layout itself, then hands the other Init a
// pointer to that member. m_pSource therefore points into this object, which must stay at its
// address while the source is in use.
void CGroupLayout::Init(const std::vector<uint32_t>& troops, svcGestorTropas* troopManager,
                        game::CNavMap* navMap, svcEscenario* scenario)
{
    m_GestorSource = CGestorTropasGroupSource(troopManager);
    Init(troops, &m_GestorSource, navMap, scenario);
}

// Can be called again to reuse a layout. The troop list is copied, but the source, map and
// scenario are kept as plain pointers that the layout does not own.
void CGroupLayout::Init(const std::vector<uint32_t>& troops, const IGroupTroopSource* source,
                        game::CNavMap* navMap, svcEscenario* scenario)
{
    m_Troops = troops;
    m_pSource = source;
    m_pNavMap = navMap;
    m_pEscenario = scenario;
    m_Template.m_Rows.clear();
    m_Rows.clear();
    // Assignments refer to rows and slots by index, so they are dropped together with the rows.
    m_Assignments.clear();
    m_Width = m_Depth = 0.0f;
    // Set without testing the arguments: an empty troop list or a null service still gives a valid
    // layout.
    m_bValid = true;
}

void CGroupLayout::BuildFromTemplate(const SGroupTemplate& groupTemplate,
                                     const FormationLayoutParams& formationParams)
{
    m_Template = groupTemplate;
    (void)formationParams;
}

void CGroupLayout::AssignTroops() {}

void CGroupLayout::ComputeGeometry(const FormationLayoutParams& formationParams)
{
    (void)formationParams;
}

void CGroupLayout::Reassign(const FormationLayoutParams& formationParams)
{
    AssignTroops();
    ComputeGeometry(formationParams);
}

void CGroupLayout::AdoptRows(const std::vector<SGroupLayoutRow>& rows)
{
    // Replaces the rows alone; assignments, width and depth keep their earlier values, which right
    // after Init means none and 0.
    m_Rows = rows;
}

bool CGroupLayout::RemoveTroop(uint32_t troopId)
{
    (void)troopId;
    return false;
}

SGroupLayoutSlot* CGroupLayout::FindSlot(uint32_t troopId)
{
    (void)troopId;
    return nullptr;
}

const SGroupLayoutSlot* CGroupLayout::FindSlot(uint32_t troopId) const
{
    (void)troopId;
    return nullptr;
}

void CGroupLayout::SetTroopFormation(uint32_t troopId, uint32_t formation)
{
    (void)troopId;
    (void)formation;
}

uint32_t CGroupLayout::SlotFormation(uint32_t troopId) const
{
    (void)troopId;
    return 0;
}

bool CGroupLayout::SlotDepth(uint32_t troopId, bool atCentre, float& out) const
{
    (void)troopId;
    (void)atCentre;
    // Written even though the result is false, so the caller's variable never stays uninitialised.
    out = 0.0f;
    return false;
}

bool CGroupLayout::SlotFrontPosition(uint32_t troopId, const TVector2& pivot, uint32_t heading,
                                     game::TPosMundo& out) const
{
    (void)troopId;
    (void)pivot;
    (void)heading;
    (void)out;
    return false;
}

void CGroupLayout::Centre() {}

void CGroupLayout::ResolveOverlaps() {}

#include "platform/Safeguards.h"
