// The infantry and cavalry agents' debug drawing over their battalion: the state's name, and lines and
// circles to what the state is about. Nothing is drawn while debug drawing is off.
#include "battle/ai/agents/AITroop.h"

#include "battle/ai/agents/AgentShared.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "graphics/scene/GrxFonts.h"
#include "render/debug/DebugDraw.h"

#include <string_view>

namespace game
{
namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTargetColour = 0xFFFF1040u;
constexpr uint32_t kEscortColour = 0xFFA88044u;
constexpr uint32_t kMoveColour = 0xFFE0A030u;
constexpr float kLabelHeight = 200.0f;
constexpr float kLineHeight = 50.0f;
constexpr uint32_t kSegments = 16;

// DrawDebug indexes this table with m_state itself, so the entries must stay in the order of the
// IST_ values: state 3 picks IST_SEARCHING_POSITION. A new state needs its name here and a wider
// range check there.
constexpr std::u16string_view kInfantryNames[] = {u"IST_IDLE",      u"IST_IDLE_FIGHTING",
                                                  u"IST_FIGHTING",  u"IST_SEARCHING_POSITION",
                                                  u"IST_DEFENDING", u"IST_POST_ON_BUILDING"};
// Same indexing as the infantry table, but the numbers mean different things per kind: 2 is
// defending here and fighting there, so the tables can't be swapped.
constexpr std::u16string_view kCavalryNames[] = {u"CST_IDLE", u"CST_IDLE_FIGHTING", u"CST_DEFENDING",
                                                 u"CST_MOVING", u"CST_ATTACKING"};

/// Points over the battalion's ground.
class CDebugPen
{
public:
    // Keeps a reference, not a copy, so a pen must not outlive its battalion; both DrawDebug
    // methods build one on the stack per call.
    explicit CDebugPen(const CTropaBase& tropa) : m_tropa(tropa) {}

    // Map points are flat, so their y becomes the world's z and the height goes in between. The
    // ground is sampled at the given point, not at the battalion, so each end of a line follows
    // its own terrain: ground 120 with 50 above gives a height of 170.
    TVector3 At(const TVector2& point, float above) const
    {
        return {point.x, GetGroundHeightAt(m_tropa.GetGround(), m_tropa.GetNavMap(), point) + above, point.y};
    }
    void Label(std::u16string_view name) const
    {
        DrawTextAtWorld(0, At(m_tropa.m_svcDatosTropa.m_Pos.pos, kLabelHeight), name, kWhite, 1.0f, 0);
    }
    void LineTo(const TVector2& to, uint32_t colour) const
    {
        DebugDrawLine(At(m_tropa.m_svcDatosTropa.m_Pos.pos, kLineHeight), At(to, kLineHeight), colour);
    }
    void ArrowTo(const TVector2& to, uint32_t colour) const
    {
        DebugDrawArrow(At(m_tropa.m_svcDatosTropa.m_Pos.pos, kLineHeight), At(to, kLineHeight), 50.0f, 100.0f,
                       colour);
    }
    void Circle(const TVector2& centre, float radius, uint32_t colour) const
    {
        DebugDrawCircle(At(centre, kLineHeight), radius, kSegments, colour);
    }
    // Each entry is dereferenced untested, so the list must hold no nulls. An empty list draws
    // nothing.
    void Escorts(const std::vector<SAI_Resource*>& defended, float radius, uint32_t colour) const
    {
        for (const SAI_Resource* troop : defended)
        {
            LineTo(troop->m_pos, colour);
            Circle(troop->m_pos, radius, colour);
        }
    }

private:
    const CTropaBase& m_tropa;
};

// Walks from context to building to module and gives up at the first link that is null; on false
// the centre is left as the caller had it.
bool HeldModuleCentre(uint32_t building, uint32_t module, TVector2& centre)
{
    const SAI_Context* context = GetCurrentAIContext();
    const CConstruccion* construccion = context != nullptr && context->mapObjects != nullptr
                                            ? context->mapObjects->GetConstruccion(building)
                                            : nullptr;
    const TModulo* modulo = construccion != nullptr ? construccion->GetModulo(module) : nullptr;
    if (modulo == nullptr)
        return false;
    centre = {modulo->m_CenterX, modulo->m_CenterZ};
    return true;
}
} // namespace

void CAI_Infantry::DrawDebug()
{
    const CTropaBase* tropa = Tropa();
    // The range test has to come before the label, because m_state is the index into the name
    // table.
    if (!GetDebugRecording() || tropa == nullptr || m_state < IST_IDLE || m_state > IST_POST_ON_BUILDING)
        return;
    const CDebugPen pen(*tropa);
    pen.Label(kInfantryNames[m_state]);
    switch (m_state)
    {
    case IST_FIGHTING:
        if (m_pEnemy != nullptr)
            pen.ArrowTo(m_pEnemy->m_pos, kTargetColour);
        break;
    case IST_SEARCHING_POSITION:
        pen.LineTo(m_posToGo, kEscortColour);
        pen.Circle(m_posToGo, 500.0f, kEscortColour);
        break;
    case IST_POST_ON_BUILDING:
    {
        TVector2 centre;
        if (HeldModuleCentre(m_uBuildingId, m_uModuleId, centre))
            pen.Circle(centre, 500.0f, kEscortColour);
        break;
    }
    // Idle, idle fighting and defending share this case; the first two show escorts only while the
    // defended list still has entries.
    default:
        pen.Escorts(m_defendedTroops, 500.0f, kEscortColour);
        break;
    }
}

void CAI_Cavalry::DrawDebug()
{
    const CTropaBase* tropa = Tropa();
    if (!GetDebugRecording() || tropa == nullptr || m_state < CST_IDLE || m_state > CST_ATTACKING)
        return;
    const CDebugPen pen(*tropa);
    pen.Label(kCavalryNames[m_state]);
    switch (m_state)
    {
    case CST_MOVING:
        pen.LineTo(m_posToGo, kMoveColour);
        pen.Circle(m_posToGo, 100.0f, kMoveColour);
        break;
    case CST_ATTACKING:
        if (m_pEnemy != nullptr)
            pen.LineTo(m_pEnemy->m_pos, kTargetColour);
        // m_posToGo is drawn only when flagged valid and for a close attack; a fire attack shows
        // just the line to its target.
        if (m_bValidPos && m_attackType == kCloseAttack)
        {
            pen.LineTo(m_posToGo, kMoveColour);
            pen.Circle(m_posToGo, 25.0f, kMoveColour);
        }
        break;
    default:
        pen.Escorts(m_defendedTroops, 500.0f, kEscortColour);
        break;
    }
}
} // namespace game
