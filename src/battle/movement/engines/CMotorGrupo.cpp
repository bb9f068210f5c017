// CMotorGrupo: set-up, membership, routes and stations, the waves of orders and the deferred order list.
#include "battle/movement/engines/CMotorGrupo.h"

#include "battle/ai/groups/GroupLayout.h"
#include "battle/ai/groups/GroupTemplate.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"
#include "core/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace
{
// Marches a set of battalions as one body: a reference point runs along a planned route and each
// battalion is sent to its own station around that point. GoTo settles the stations, the route and
// the final heading. Update advances the point, holds it back while members lag behind, and calls
// IssueOrders, which turns stations into messages. These are sent at once or put in one list
// shared by the groups, from which FlushDeferredOrders delivers them in order. Setup has to come
// first, because Update does nothing before it.
constexpr float kAvance = 3000.0f;       // how far the reference point runs per update
constexpr float kTolerancia = 200.0f;    // accepted distance of a planned route's end
constexpr float kRutaMinima = 1.5f;      // a shorter route is no route to march
constexpr float kCercaEstacion = 100.0f; // a still battalion this near its station is left alone
constexpr float kEnSitio = 500.0f;       // a member this near its station keeps the group going
constexpr float kEnSitioEstrecho = 1000.0f;
constexpr float kEsperar = 1000.0f;    // the same with the wait option
constexpr float kDispersion = 4000.0f; // members farther apart than this are not one body
constexpr float kRutaCorta = 5000.0f;  // a route this short is marched straight to its end
constexpr float kDesvioMaximo = 5.0f;  // a battalion's own route may be this many times the straight line
constexpr uint32_t kPasoEstrecho = 0x40000; // TT_PASO_ESTRECHO
constexpr uint32_t kGrupoAccionMuerta = 4;
// Compared with the length of the difference of two unit facing vectors, not with an angle. That
// length is 2·sin(a/2), so 0.25 stands for a turn of about 14.4 degrees.
constexpr float kFacingOff = 0.25f;

std::deque<CMotorGrupo::SDeferred>& Deferred()
{
    // A single list for the whole program, made on first use, so messages of different groups
    // share one queue and one delivery rate.
    static std::deque<CMotorGrupo::SDeferred> s_List;
    return s_List;
}

TVector2 ForwardGrupo(float h)
{
    // Heading 0 points along +y and pi/2 along +x, which is why headings are recovered elsewhere
    // with atan2(x, y) and not the usual atan2(y, x).
    return {std::sin(h), std::cos(h)};
}

TVector2 Right(float h)
{
    return {std::cos(h), -std::sin(h)};
}

float LenGrupo(const TVector2& v)
{
    return std::sqrt(Dot(v, v));
}

float DistanceGrupo(const TVector2& a, const TVector2& b)
{
    return LenGrupo(b - a);
}

float NormaliseAngle(float a)
{
    a = AngleWrap2Pi(a);
    // Brings the heading into the half-turn either side of zero: 3·pi/2 becomes -pi/2.
    return a > kPi ? a - kTwoPi : a;
}

uint32_t ClassMask(uint32_t clase)
{
    if (clase == 0 || clase == 1)
        return CMotorGrupo::kMascaraInfCab;
    return clase == 2 ? CMotorGrupo::kMascaraArtilleria : CMotorGrupo::kMascaraCualquiera;
}

/// Formation messages 0..3 for the kinds 1, 2, 4, 8; kind 16 (square) counts as 8.
uint32_t FormationKind(uint32_t tipo)
{
    return tipo == 16 ? 8 : tipo;
}

// The -1 for an unknown kind must be tested before the cast to an unsigned message number; both
// IssueOrders and ChangeFormation do so.
int32_t FormationMessage(uint32_t kind)
{
    switch (kind)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

bool MayAdopt(const CTropaBase& tropa, uint32_t kind, bool bGround)
{
    const CTropaAI* pAI = tropa.m_svcDatosTropa.m_pTropaAI;
    return pAI != nullptr && pAI->IsFormationAvailable(kind, bGround);
}

float TopSpeed(const game::svcDatosTropa& datos, bool bRunning)
{
    // A running speed of 0 marks a battalion that cannot run, so its normal speed is its top speed
    // even when running is asked for.
    return bRunning && datos.m_fVelCor != 0.0f ? datos.m_fVelCor : datos.m_fVelNor;
}

sMsg MakeMsg(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0, MsgParam p4 = 0,
             MsgParam p5 = 0)
{
    sMsg msg = sMsg::Make(uMsg, p1, p2, p3, p4, p5);
    msg.m_Sender = StrHandle(CMotorGrupo::kNombre);
    return msg;
}
} // namespace

// One battalion's part in a wave. IssueOrders fills these in a first pass because the common pace
// depends on all of them, and sends the moves in a second.
struct CMotorGrupo::SPlan
{
    CTropaBase* pTropa = nullptr;
    TVector2 point{};
    float heading = 0.0f;
    float distance = 0.0f;
    float terrain = 0.0f; ///< the combat model's speed modifier under the battalion
    float wanted = 0.0f;
    bool skip = false;
};

CMotorGrupo::CMotorGrupo() = default;

CMotorGrupo::~CMotorGrupo()
{
    Release();
}

CTropaBase* CMotorGrupo::Tropa(uint32_t uIDTropa) const
{
    // Null when there is no manager or the identifier is unknown. Such an identifier may stay in
    // m_Tropas, so loops over the members have to test the result.
    return m_pTropas != nullptr ? m_pTropas->FindTropa(uIDTropa) : nullptr;
}

bool CMotorGrupo::IsMoving(const CTropaBase& tropa) const
{
    return tropa.m_motor != nullptr && tropa.m_motor->GetState() == game::MOTOR_EJECUTANDO;
}

bool CMotorGrupo::Setup(const std::vector<uint32_t>& tropas, const SOpciones& opciones,
                        svcGestorTropas* pTropas, game::CNavMap* pNavMap, svcModeloCombate* pModelo,
                        bool bExternal)
{
    // Must run before the members are replaced: it clears the old battalions' pointers to this
    // group, using the old manager and the old external flag.
    Release();
    m_Tropas = tropas;
    m_Opciones = opciones;
    m_pTropas = pTropas;
    m_pNavMap = pNavMap;
    m_pModelo = pModelo;
    m_bExternal = bExternal;
    if (!bExternal)
        for (uint32_t id : m_Tropas)
            if (CTropaBase* pTropa = Tropa(id))
                pTropa->m_pMotorGrupo = this;
    m_bRepositioning = m_bLayoutGiven = m_bHeadingGiven = m_bRoutePlanned = false;
    m_bFirstWave = m_bFormationChange = m_bSpeedChange = false;
    m_bArrived = true;
    // Unless the group is to be kept alive it starts as finished, so Update returns at once until
    // GoTo has found a route.
    m_bFinished = !m_Opciones.m_bMantenerVivo;
    m_bRebuildLayout = true;
    m_Route.Clear();
    m_Planned.Clear();
    m_bInit = true;
    return true;
}

bool CMotorGrupo::AddTroop(uint32_t uIDTropa)
{
    m_Tropas.push_back(uIDTropa);
    if (CTropaBase* pTropa = Tropa(uIDTropa))
        pTropa->m_pMotorGrupo = this;
    // The newcomer has no station yet, and waves and the in-place check pass over battalions
    // without one. The next GoTo that brings no layout gives it a station.
    m_bRebuildLayout = true;
    return true;
}

bool CMotorGrupo::RemoveTroop(uint32_t uIDTropa, bool bHandOver, bool bWaypointsOnly)
{
    const auto it = std::find(m_Tropas.begin(), m_Tropas.end(), uIDTropa);
    if (it == m_Tropas.end())
        return false;
    DropDeferred(uIDTropa, true, false);
    CTropaBase* pTropa = Tropa(uIDTropa);
    // Points into m_Stations, so everything that needs it has to come before the erase further
    // down.
    const SLayoutEntry* pStation = FindStation(uIDTropa);
    if (bHandOver && !m_bFinished && pTropa != nullptr && pStation != nullptr)
    {
        // The rest of the group's route, as the battalion's own points through its station.
        const float h = m_fFinalHeading;
        const TVector2 offset = ForwardGrupo(h) * pStation->m_fAlong + Right(h) * pStation->m_fAcross;
        std::vector<TVector2> points;
        for (const TVector2& waypoint : m_Waypoints)
            points.push_back(waypoint + offset);
        // The target is added unless the last waypoint already lies exactly on it. After a plain
        // GoTo whose target was not shifted by Locate, the list therefore holds one point and not
        // the same point twice.
        if (m_Waypoints.empty() || DistanceGrupo(m_Waypoints.back(), m_Target.pos) > 0.0f)
            points.push_back(m_Target.pos + offset);
        const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
        if (points.size() == 1)
        {
            const TVector2 d = points[0] - datos.m_Pos.pos;
            // A halted battalion within 100 of its single point gets no order: at 90 it stays
            // where it is, at 110 it is sent. One that is moving is ordered in either case, since
            // its present order may lead elsewhere.
            if (IsMoving(*pTropa) || Dot(d, d) > kCercaEstacion * kCercaEstacion)
                Send(*pTropa,
                     bWaypointsOnly
                         ? MakeMsg(14, MsgParamFromFloat(points[0].x), MsgParamFromFloat(points[0].y))
                         : MakeMsg(13, MsgParamFromFloat(points[0].x), MsgParamFromFloat(points[0].y), 0,
                                   MsgParamFromFloat(h)),
                     false);
        }
        else
            for (size_t i = 0; i < points.size(); ++i)
                Send(
                    *pTropa,
                    MakeMsg(i == 0 ? 13 : 14, MsgParamFromFloat(points[i].x), MsgParamFromFloat(points[i].y)),
                    false);
    }
    // Cleared only while it still names this group, so a battalion that has meanwhile been taken
    // over by another group keeps its new pointer.
    if (pTropa != nullptr && !m_bExternal && pTropa->m_pMotorGrupo == this)
        pTropa->m_pMotorGrupo = nullptr;
    m_Tropas.erase(std::find(m_Tropas.begin(), m_Tropas.end(), uIDTropa));
    // An order's own layout keeps the others' stations; otherwise the layout is made again for those left.
    std::erase_if(m_Stations, [&](const SLayoutEntry& e) { return e.m_uIDTropa == uIDTropa; });
    if (m_pLayout)
        m_pLayout->RemoveTroop(uIDTropa);
    if (!m_bLayoutGiven)
        m_bRebuildLayout = true;
    if (m_Tropas.empty() && !m_Opciones.m_bMantenerVivo)
        m_bFinished = m_bArrived = true;
    return true;
}

bool CMotorGrupo::ContainsTroop(uint32_t uIDTropa) const
{
    return std::find(m_Tropas.begin(), m_Tropas.end(), uIDTropa) != m_Tropas.end();
}

uint32_t CMotorGrupo::CountTroopsWithFlags(uint32_t uMask) const
{
    uint32_t n = 0;
    for (uint32_t id : m_Tropas)
        if (const CTropaBase* pTropa = Tropa(id))
            n += (pTropa->m_svcDatosTropa.m_TipoTropa & uMask) != 0 ? 1 : 0;
    return n;
}

uint32_t CMotorGrupo::CountTroopsOfClass(uint32_t uClase) const
{
    uint32_t n = 0;
    for (uint32_t id : m_Tropas)
        if (const CTropaBase* pTropa = Tropa(id))
            n += pTropa->m_svcDatosTropa.m_ClaseTropa == uClase ? 1 : 0;
    return n;
}

// Intersects the masks of the members' classes, so a bit survives only if each class present has
// it. Classes above 2 set no limit, and a group without resolvable members keeps
// kMascaraCualquiera.
uint32_t CMotorGrupo::GetGroupPassabilityMask() const
{
    uint32_t mask = kMascaraCualquiera;
    for (uint32_t id : m_Tropas)
        if (const CTropaBase* pTropa = Tropa(id))
        {
            const uint32_t clase = pTropa->m_svcDatosTropa.m_ClaseTropa;
            if (clase <= 2)
                mask &= ClassMask(clase);
        }
    return mask;
}

float CMotorGrupo::GetSlowestSpeed() const
{
    float slowest = 0.0f;
    bool bAny = false;
    for (uint32_t id : m_Tropas)
        if (const CTropaBase* pTropa = Tropa(id))
        {
            const float v = TopSpeed(pTropa->m_svcDatosTropa, m_bRunning);
            // The first speed is taken as it is, because the starting 0 would win any minimum.
            // Speeds of 40 and 30 give 30; no resolvable members give 0.
            slowest = bAny ? std::min(slowest, v) : v;
            bAny = true;
        }
    return slowest;
}

bool CMotorGrupo::PointOnRoute(float fDistance, game::TPosMundo& point) const
{
    const std::vector<game::TPosMundo>& points = m_Route.m_puntosRuta;
    // Past the end, or on a route of fewer than two points, the answer is false but the last point
    // is still written if there is one. With no points at all the caller's value is left alone.
    if (points.size() < 2 || fDistance > m_Route.m_len)
    {
        if (!points.empty())
            point = points.back();
        return false;
    }
    return m_Route.GetPointAtDistance(std::max(0.0f, fDistance), point, nullptr, nullptr, 0, nullptr, true);
}

// Tries kinds 4, 2 and 1 in that order and takes the first the battalion may adopt on its present
// ground. The final 1 is returned even if it was refused, so callers still check MayAdopt before
// using it.
uint32_t CMotorGrupo::ChooseFormation(uint32_t uIDTropa) const
{
    if (const CTropaBase* pTropa = Tropa(uIDTropa))
        for (uint32_t kind : {4u, 2u, 1u})
            if (MayAdopt(*pTropa, kind, true))
                return kind;
    return 1;
}

// Changes the recorded kinds without sending anything. m_Stations feeds the next wave, while
// m_LayoutList is what SetLayoutKey later orders again, so both have to agree. An entry keeps its
// old kind when the battalion may not adopt the new one.
void CMotorGrupo::SetFormation(const std::vector<uint32_t>& tropas, uint32_t uFormacion)
{
    for (uint32_t id : tropas)
    {
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr)
            continue;
        const uint32_t kind = uFormacion == kFormacionElegir ? ChooseFormation(id) : uFormacion;
        for (SLayoutEntry& e : m_Stations)
            if (e.m_uIDTropa == id && MayAdopt(*pTropa, kind, false))
                e.m_uFormacion = kind;
        for (SLayoutEntry& e : m_LayoutList)
            if (e.m_uIDTropa == id && MayAdopt(*pTropa, kind, false))
                e.m_uFormacion = kind;
    }
}

const CMotorGrupo::SLayoutEntry* CMotorGrupo::FindStation(uint32_t uIDTropa) const
{
    for (const SLayoutEntry& e : m_Stations)
        if (e.m_uIDTropa == uIDTropa)
            return &e;
    return nullptr;
}

TVector2 CMotorGrupo::MembersCentre() const
{
    TVector2 sum{};
    uint32_t n = 0;
    for (uint32_t id : m_Tropas)
        if (const CTropaBase* pTropa = Tropa(id))
        {
            sum = sum + pTropa->m_svcDatosTropa.m_Pos.pos;
            ++n;
        }
    // With no member to measure, the last point the group was ordered to stands in, which also
    // avoids dividing by zero.
    return n != 0 ? sum * (1.0f / static_cast<float>(n)) : m_CurrentPoint.pos;
}

float CMotorGrupo::MembersHeading() const
{
    // The mean of the unit vectors: headings either side of ±pi average to pi, not to 0.
    TVector2 sum{};
    for (uint32_t id : m_Tropas)
        if (const CTropaBase* pTropa = Tropa(id))
            sum = sum + ForwardGrupo(pTropa->m_svcDatosTropa.m_Ang);
    // If the headings cancel out exactly there is no mean direction, so the last known heading of
    // the group is kept.
    return Dot(sum, sum) > 0.0f ? std::atan2(sum.x, sum.y) : m_fCurrentHeading;
}

void CMotorGrupo::RemoveDeadMembers()
{
    // A copy is walked because RemoveTroop erases from m_Tropas, which would invalidate an
    // iteration over it.
    const std::vector<uint32_t> members = m_Tropas;
    for (uint32_t id : members)
    {
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa != nullptr && pTropa->GetStateAction() == kGrupoAccionMuerta)
            RemoveTroop(id, false, false);
    }
}

// With bMovesOnly just the messages 12, 13 and 16 go, so a formation change that is still waiting
// survives a new move order. With bFirstOnly the search ends at the oldest match.
void CMotorGrupo::DropDeferred(uint32_t uIDTropa, bool bFirstOnly, bool bMovesOnly)
{
    auto& list = Deferred();
    for (auto it = list.begin(); it != list.end();)
    {
        const uint32_t uMsg = it->m_Msg.m_uMsg;
        if (it->m_uIDTropa == uIDTropa && (!bMovesOnly || uMsg == 12 || uMsg == 13 || uMsg == 16))
        {
            // The erase returns the element after the removed one, so the iterator must not be
            // advanced as well or one entry would be skipped.
            it = list.erase(it);
            if (bFirstOnly)
                return;
        }
        else
            ++it;
    }
}

bool CMotorGrupo::IsScattered() const
{
    // Joined: reachable from the first member through members less than kDispersion apart.
    std::vector<TVector2> positions;
    for (uint32_t id : m_Tropas)
        if (const CTropaBase* pTropa = Tropa(id))
            positions.push_back(pTropa->m_svcDatosTropa.m_Pos.pos);
    if (positions.size() < 2)
        return false;
    std::vector<bool> joined(positions.size(), false);
    std::vector<size_t> open{0};
    joined[0] = true;
    size_t count = 1;
    while (!open.empty())
    {
        const size_t i = open.back();
        open.pop_back();
        for (size_t j = 0; j < positions.size(); ++j)
            if (!joined[j] && DistanceGrupo(positions[i], positions[j]) < kDispersion)
            {
                joined[j] = true;
                ++count;
                open.push_back(j);
            }
    }
    // Members left unreached mean separate bodies. Battalions at 0, 3500 and 7000 along a line are
    // joined through the middle one, although the ends are 7000 apart; two at exactly 4000 are
    // scattered, because the test is strict.
    return count != positions.size();
}

void CMotorGrupo::BuildLayoutFromGround(const TVector2& centre, float fHeading)
{
    m_Stations.clear();
    std::vector<SGroupLayoutRow> rows(1);
    for (uint32_t id : m_Tropas)
    {
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr)
            continue;
        const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
        const TVector2 d = datos.m_Pos.pos - centre;
        SLayoutEntry e;
        e.m_uIDTropa = id;
        // Splits the offset from the centre into a part along the heading and a part to its right.
        // At heading 0 a battalion at (300, -200) from the centre gets along -200 and across 300,
        // so it keeps its place relative to the others.
        e.m_fAlong = Dot(d, ForwardGrupo(fHeading));
        e.m_fAcross = Dot(d, Right(fHeading));
        e.m_uFormacion = FormationKind(datos.m_FormacionAct.m_Tipo);
        m_Stations.push_back(e);
        SGroupLayoutSlot slot;
        slot.m_TroopId = id;
        slot.m_X = e.m_fAcross;
        slot.m_Z = e.m_fAlong;
        const CFormacion& f = datos.m_FormacionAct;
        // Counts the gaps between columns, not the columns: 10 columns spaced 50 give 450, and a
        // single column gives 0. The test for more than 0 keeps an empty formation from yielding a
        // negative size.
        slot.m_Width = f.m_Columnas > 0 ? static_cast<float>(f.m_Columnas - 1) * f.m_SeparacionX : 0.0f;
        slot.m_Depth = f.m_Filas > 0 ? static_cast<float>(f.m_Filas - 1) * f.m_SeparacionZ : 0.0f;
        rows[0].m_Slots.push_back(slot);
    }
    if (!m_pLayout)
        m_pLayout = std::make_unique<CGroupLayout>();
    m_pLayout->Init(m_Tropas, m_pTropas, m_pNavMap, nullptr);
    m_pLayout->AdoptRows(rows);
    UpdateLayoutSizes();
}

// All or nothing: if one existing battalion has no slot, the output is emptied and the answer is
// false. m_pLayout has been set up anew by then even when the result is refused.
bool CMotorGrupo::TemplateStations(uint32_t uKind, std::vector<SLayoutEntry>& out)
{
    if (!m_pLayout)
        m_pLayout = std::make_unique<CGroupLayout>();
    m_pLayout->Init(m_Tropas, m_pTropas, m_pNavMap, nullptr);
    CGestorTropasGroupSource source(m_pTropas);
    SGroupTemplate groupTemplate;
    if (::BuildGroupTemplate(uKind, m_Tropas, source, groupTemplate))
        m_pLayout->BuildFromTemplate(groupTemplate, FormationLayoutParams{});
    out.clear();
    for (uint32_t id : m_Tropas)
    {
        const CTropaBase* pTropa = Tropa(id);
        if (pTropa == nullptr)
            continue;
        const SGroupLayoutSlot* pSlot = m_pLayout->FindSlot(id);
        if (pSlot == nullptr)
        {
            out.clear();
            return false;
        }
        // The slot's Z is the distance along the heading and its X the distance across it, hence
        // the swapped order in the entry.
        out.push_back(
            {id, pSlot->m_Z, pSlot->m_X, FormationKind(pTropa->m_svcDatosTropa.m_FormacionAct.m_Tipo), 0});
    }
    return true;
}

void CMotorGrupo::BuildLayoutFromScratch()
{
    const bool bAll = TemplateStations(0, m_Stations);
    if (!bAll)
    {
        // A grid of three abreast, front row first, spaced by the widest and deepest formation.
        m_Stations.clear();
        float width = 0.0f;
        float depth = 0.0f;
        for (uint32_t id : m_Tropas)
            if (const CTropaBase* pTropa = Tropa(id))
            {
                const CFormacion& f = pTropa->m_svcDatosTropa.m_FormacionAct;
                width = std::max(width, static_cast<float>(f.m_Columnas) * f.m_SeparacionX);
                depth = std::max(depth, static_cast<float>(f.m_Filas) * f.m_SeparacionZ);
            }
        // Room between neighbours on top of the largest formation, so that even two of the widest
        // side by side do not touch.
        width += 200.0f;
        depth += 200.0f;
        uint32_t i = 0;
        for (uint32_t id : m_Tropas)
            if (const CTropaBase* pTropa = Tropa(id))
            {
                // With a width of 600 and a depth of 300, battalion 0 stands front left at across
                // -600, along 0, and battalion 5 gets column 1 and row 1, thus across 600, along
                // -300.
                const float column = static_cast<float>(i % 3) - 1.0f;
                const float row = static_cast<float>(i / 3);
                m_Stations.push_back({id, -row * depth, column * width,
                                      FormationKind(pTropa->m_svcDatosTropa.m_FormacionAct.m_Tipo), 0});
                // Counts only battalions that were found, so a missing one leaves no hole in the
                // grid.
                ++i;
            }
    }
    UpdateLayoutSizes();
}

void CMotorGrupo::UpdateLayoutSizes()
{
    // A width of 0 also tells GoTo and AddWaypoint to leave the route unsmoothed.
    if (m_Stations.empty())
    {
        m_fLayoutWidth = m_fLayoutDepth = 0.0f;
        return;
    }
    float minX = m_Stations[0].m_fAcross;
    float maxX = minX;
    float minZ = m_Stations[0].m_fAlong;
    float maxZ = minZ;
    for (const SLayoutEntry& e : m_Stations)
    {
        minX = std::min(minX, e.m_fAcross);
        maxX = std::max(maxX, e.m_fAcross);
        minZ = std::min(minZ, e.m_fAlong);
        maxZ = std::max(maxZ, e.m_fAlong);
    }
    // Each battalion takes room beyond its station's point.
    m_fLayoutWidth = maxX - minX + 400.0f;
    // The margin keeps the size positive for a lone battalion, whose layout measures 400 by 400.
    // Stations from -600 to 600 across give a width of 1600.
    m_fLayoutDepth = maxZ - minZ + 400.0f;
}

bool CMotorGrupo::PlanRoute(const game::TPosMundo& from, const game::TPosMundo& to, uint32_t uMask,
                            game::CPath& out) const
{
    out.Clear();
    if (m_pNavMap == nullptr)
        return false;
    game::SPathQuery query;
    query.bTroop = true;
    query.uMask = uMask;
    query.bAcceptNear = true;
    query.fNearDistance = kTolerancia;
    game::CPathPlanner planner;
    // Success requires two points, because callers go on to read the first or last leg. The
    // planned end may lie up to kTolerancia from the goal.
    return planner.Reset(m_pNavMap) && planner.Start(from, to, &out, query) && out.m_puntosRuta.size() >= 2;
}

// Replaces the group's current order. The answer is false when no living member is left or no
// route was found; in the second case the stations and target are already the new ones, but the
// group counts as arrived.
bool CMotorGrupo::GoTo(const game::TPosMundo& target, bool bRunning, bool bUseHeading, float fHeading,
                       const std::vector<SLayoutEntry>* pLayout, const std::vector<TVector2>* pRoute)
{
    if (m_Tropas.empty())
        return false;
    RemoveDeadMembers();
    if (m_Tropas.empty())
        return false;
    game::TPosMundo goal = target;
    if (!m_bExternal)
    {
        // Moves still waiting from an earlier order would otherwise be delivered after the new
        // ones and lead the battalions back.
        for (uint32_t id : m_Tropas)
            DropDeferred(id, false, true);
        m_Waypoints.assign(1, target.pos);
    }
    const uint32_t mask = GetGroupPassabilityMask();
    const TVector2 centre = MembersCentre();
    const float groupHeading = MembersHeading();
    game::TPosMundo start{centre, nullptr};
    // An external group marches nowhere by this call: the given target gives way to its members'
    // own centre.
    if (m_bExternal)
        goal = start;
    // Starting at the goal leaves no march, so the wave only puts the battalions in place around
    // the target.
    if (m_bRepositioning)
        start = goal;

    // A held template is used once, by the first GoTo that brings no layout.
    const std::vector<SLayoutEntry> pending = std::move(m_PendingLayout);
    // Emptied even when the caller brings a layout, which discards the held template. The local
    // copy has to live to the end of the call, as pLayout may point to it.
    m_PendingLayout.clear();
    if (pLayout == nullptr && !pending.empty())
        pLayout = &pending;
    m_bStopped = false;
    if (pLayout != nullptr)
    {
        m_Stations = *pLayout;
        // pLayout may be m_LayoutList itself, as when SetLayoutKey orders its own list again;
        // assigning a vector to itself leaves it unchanged.
        m_LayoutList = *pLayout;
        m_bLayoutGiven = true;
        UpdateLayoutSizes();
    }
    else
    {
        bool bMissing = m_bRebuildLayout;
        for (uint32_t id : m_Tropas)
            bMissing = bMissing || FindStation(id) == nullptr;
        // Scattered members are given new stations even if the old ones are complete, since
        // keeping such distances would not make one body. Otherwise existing stations stay unless
        // a member lacks one or a rebuild was asked for.
        if (IsScattered())
            BuildLayoutFromScratch();
        else if (bMissing)
            BuildLayoutFromGround(centre, groupHeading);
        m_bLayoutGiven = false;
    }
    m_bRebuildLayout = false;

    if (m_pNavMap != nullptr)
    {
        start = m_pNavMap->Locate(start.pos, mask);
        goal = m_pNavMap->Locate(goal.pos, mask);
    }
    m_Route.Clear();
    m_Planned.Clear();
    bool bRoute = false;
    // A ready-made route needs two points to have a direction; a shorter one is ignored and the
    // planner is asked instead.
    if (pRoute != nullptr && pRoute->size() >= 2)
    {
        for (const TVector2& p : *pRoute)
            m_Route.m_puntosRuta.push_back(m_pNavMap != nullptr ? m_pNavMap->Locate(p, mask)
                                                                : game::TPosMundo{p, nullptr});
        m_Route.ComputeLength();
        bRoute = true;
    }
    else
        bRoute = PlanRoute(start, goal, mask, m_Route);
    m_bRoutePlanned = bRoute;
    if (bRoute)
    {
        // Taken before Smooth reworks m_Route for the width of the body, so m_Planned keeps the
        // route as it was first laid.
        m_Planned.AssignRoute(m_Route);
        std::vector<bool> corners;
        if (m_pNavMap != nullptr && m_fLayoutWidth > 0.0f)
            m_Route.Smooth(corners, 500.0f, m_fLayoutWidth, 1.0f, 2.0f, *m_pNavMap, mask);
    }

    m_bHeadingGiven = bUseHeading;
    // Without a requested heading the body ends facing as its members do now on average, not along
    // the last leg.
    m_fFinalHeading = bUseHeading ? fHeading : groupHeading;
    m_Target = goal;
    m_Start = start;
    m_bRunning = bRunning;
    m_fLeaderDistance = 0.0f;
    m_fNextOrderDistance = 0.0f;
    m_bFirstWave = true;
    if (!bRoute)
    {
        m_bArrived = true;
        m_bFinished = !m_Opciones.m_bMantenerVivo;
        return false;
    }
    m_bArrived = false;
    m_bFinished = false;
    // The point starts ahead of the group so that the rear does not have to step back. With width
    // 1600 and depth 2400 it starts at 800, or at 2400 if the group faces more than 90 degrees
    // away from the first leg; a planned length of 2000 would cut that to 2000.
    m_fLeaderDistance = m_fLayoutWidth * 0.5f;
    float firstLeg = 0.0f;
    const std::vector<game::TPosMundo>& points = m_Route.m_puntosRuta;
    const TVector2 leg = points[1].pos - points[0].pos;
    if (Dot(leg, leg) > 0.0f)
        firstLeg = std::atan2(leg.x, leg.y);
    if (std::fabs(AngleDifference(groupHeading, firstLeg)) > kHalfPi)
        m_fLeaderDistance = std::max(m_fLeaderDistance, m_fLayoutDepth);
    m_fLeaderDistance = std::min(m_fLeaderDistance, m_Planned.m_len);
    // Running groups and short routes get a single wave straight to the end: 4800 at a walk is
    // marched directly, 5200 in stretches of kAvance.
    if (bRunning || m_Route.m_len <= kRutaCorta)
        m_Opciones.m_bDirectoAlFinal = true;
    if (!m_bExternal)
        Update();
    return true;
}

void CMotorGrupo::StationPoint(const SLayoutEntry& station, float fDistance, TVector2& point,
                               float& fHeading) const
{
    game::TPosMundo base = m_Target;
    float h = m_fFinalHeading;
    const float len = m_Route.m_len;
    // A station ahead of the centre is looked up farther along the route and one behind it nearer
    // the start, so the column bends with the road instead of swinging round as a rigid block.
    const float want = fDistance + station.m_fAlong;
    if (!m_bRepositioning && m_Route.m_puntosRuta.size() >= 2 && len > kRutaMinima && want < len)
        m_Route.GetPointAtDistance(std::max(0.0f, want), base, nullptr, nullptr, 0, &h, true);
    else
    {
        // Around the end the body stands in the order's frame: the target ahead of the route's last point.
        const float beyond = m_Route.m_puntosRuta.size() >= 2 && !m_bRepositioning
                                 ? want - std::max(len, fDistance)
                                 : station.m_fAlong;
        base.pos = base.pos + ForwardGrupo(h) * beyond;
    }
    fHeading = NormaliseAngle(h);
    // Offset at right angles to the heading found for this station, so the front wheels as the
    // route turns.
    point = base.pos + Right(fHeading) * station.m_fAcross;
}

// Checks the straight line first and asks the planner only when that is blocked. A detour of up to
// five times the straight distance is accepted: for 1000 a route of 4000 keeps the point, one of
// 5200 replaces it by the place where the line was stopped. Narrow passes keep their point without
// planning.
TVector2 CMotorGrupo::MakeReachable(const CTropaBase& tropa, const TVector2& point) const
{
    if (m_pNavMap == nullptr)
        return point;
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    const uint32_t mask = ClassMask(datos.m_ClaseTropa);
    const game::TPosMundo from = m_pNavMap->Locate(datos.m_Pos.pos, mask);
    game::TPosMundo to = m_pNavMap->Locate(point, mask);
    TVector2 result = point;
    game::TPosMundo stop{};
    if (!m_pNavMap->IsLineWalkable(from, to, mask, &stop))
    {
        game::CPath own;
        const float straight = DistanceGrupo(from.pos, to.pos);
        const bool bNarrow = to.sec != nullptr && (to.sec->terrain & kPasoEstrecho) != 0;
        if (!bNarrow && (!PlanRoute(from, to, mask, own) || own.m_len > kDesvioMaximo * straight))
            result = stop.pos;
    }
    // Moved onto ground for this battalion's class, because the point may still lie where it
    // cannot stand.
    return m_pNavMap->Locate(result, mask).pos;
}

// Measures against the stations for the given distance, which Update passes as it was before the
// advance. Battalions that are not under the group's order, or have no station, do not hold up the
// rest.
bool CMotorGrupo::MembersInPlace(float fDistance) const
{
    for (uint32_t id : m_Tropas)
    {
        const CTropaBase* pTropa = Tropa(id);
        const SLayoutEntry* pStation = FindStation(id);
        if (pTropa == nullptr || pStation == nullptr || !pTropa->m_svcDatosTropa.m_bOrdenUsuarioGrupos)
            continue;
        TVector2 point;
        float h = 0.0f;
        StationPoint(*pStation, fDistance, point, h);
        point = MakeReachable(*pTropa, point);
        const float d = DistanceGrupo(pTropa->m_svcDatosTropa.m_Pos.pos, point);
        float limit = kEnSitio;
        if (m_pNavMap != nullptr)
        {
            const game::TPosMundo located = m_pNavMap->Locate(point, kMascaraCualquiera);
            if (located.sec != nullptr && (located.sec->terrain & kPasoEstrecho) != 0)
                limit = kEnSitioEstrecho;
        }
        // On open ground 700 from the station is too far, while on a narrow pass it is accepted.
        // The size of the layout caps this as well: a lone battalion's 400 by 400 allows no more
        // than 800 even on a pass.
        if (d > limit || d > m_fLayoutWidth + m_fLayoutDepth || (m_Opciones.m_bEsperarTodos && d > kEsperar))
            return false;
        // Guns that are firing hold the group back even when they stand at their station.
        if (pTropa->m_svcDatosTropa.m_ClaseTropa == CTropaBase::kClaseArtilleria &&
            pTropa->IsArtilleryFiring())
            return false;
    }
    return true;
}

void CMotorGrupo::Send(const CTropaBase& tropa, const sMsg& msg, bool bDeferred) const
{
    // Waiting messages are kept by identifier and not by name, so the battalion is looked up again
    // at delivery.
    if (bDeferred)
        Defer(tropa.m_svcDatosTropa.m_uIDTropa, msg);
    else
        SendMsg(tropa.m_svcDatosTropa.m_Nombre, &msg);
}

// The first pass works out every station, distance and wish and sends formation changes; the
// second sends the moves at a common pace. The answer is false if a battalion that needed an order
// had no positive speed, which keeps Update from declaring arrival.
bool CMotorGrupo::IssueOrders(float fMarchSpeed, bool bImmediate)
{
    const bool bStraight = m_Opciones.m_bDirectoAlFinal;
    // In these cases each battalion goes at its own top speed and the evened-out pace is not
    // applied.
    const bool bOwnSpeed = m_bFormationChange || m_bSpeedChange || bStraight;
    const bool bRepositionOnly = m_bRepositioning || DistanceGrupo(m_Start.pos, m_Target.pos) == 0.0f;
    std::vector<SPlan> plans;
    float r = 1.0f;
    for (uint32_t id : m_Tropas)
    {
        CTropaBase* pTropa = Tropa(id);
        const SLayoutEntry* pStation = FindStation(id);
        if (pTropa == nullptr || pStation == nullptr)
            continue;
        const game::svcDatosTropa& datos = pTropa->m_svcDatosTropa;
        SPlan plan;
        plan.pTropa = pTropa;
        StationPoint(*pStation, m_fLeaderDistance, plan.point, plan.heading);
        plan.point = MakeReachable(*pTropa, plan.point);
        plan.distance = DistanceGrupo(datos.m_Pos.pos, plan.point);

        bool bFormation = false;
        const uint32_t current = FormationKind(datos.m_FormacionAct.m_Tipo);
        const int32_t formationMsg = FormationMessage(pStation->m_uFormacion);
        if (pStation->m_uFormacion != current && formationMsg >= 0 &&
            MayAdopt(*pTropa, pStation->m_uFormacion, true))
        {
            // Sent in this pass, ahead of the moves, so that a waiting formation change stands
            // before the same battalion's waiting move.
            Send(*pTropa, MakeMsg(static_cast<uint32_t>(formationMsg)), !bStraight && !m_bFormationChange);
            bFormation = true;
        }
        const TVector2 facing = ForwardGrupo(datos.m_Ang) - ForwardGrupo(plan.heading);
        const bool bFacingOff = LenGrupo(facing) >= kFacingOff;
        // All conditions are needed: a battalion 80 from its station still gets an order if it is
        // moving, is changing formation or faces the wrong way.
        if (plan.distance <= kCercaEstacion && !IsMoving(*pTropa) && !bFormation && !bFacingOff)
        {
            plan.skip = true;
            plans.push_back(plan);
            continue;
        }
        // Nearer stations ask for a slower march: 1200 gives 0.4, raised to 0.5; 2400 gives 0.8;
        // 6000 gives 2, cut to 1. The result scales the march speed and is then capped by the
        // battalion's own top speed.
        float p = bImmediate ? 1.0f : plan.distance / kAvance;
        if (p < 0.5f)
            p = 0.5f;
        else
            p = std::min(p, plan.distance > 2500.0f ? 1.0f : 1.5f);
        plan.wanted = std::min(p * fMarchSpeed, TopSpeed(datos, true));
        if (m_pModelo != nullptr && datos.m_Pos.sec != nullptr && datos.m_ClaseTropa <= 2)
            plan.terrain = m_pModelo->GetTerrainModifiers(datos.m_Pos.sec->terrain).m_Vel[datos.m_ClaseTropa];
        // The smallest ratio of ground speed to distance belongs to whoever needs longest. On
        // neutral terrain 3000 at 45 gives 0.015 and 1500 at 30 gives 0.02, so r becomes 0.015. A
        // distance of 0 is left out to avoid dividing by it.
        if (plan.distance > 0.0f)
            r = std::min(r, (1.0f + plan.terrain) * plan.wanted / plan.distance);
        plans.push_back(plan);
    }
    bool bAll = true;
    for (const SPlan& plan : plans)
    {
        if (plan.skip)
            continue;
        const game::svcDatosTropa& datos = plan.pTropa->m_svcDatosTropa;
        // Speeds in proportion to distance bring the battalions in together: with r at 0.015, 3000
        // is marched at 45 and 1500 at 22.5, the same time for both. The terrain factor is divided
        // out because the ground will apply it again; if it is not positive, the wished speed is
        // used.
        float speed = 1.0f + plan.terrain > 0.0f ? plan.distance * r / (1.0f + plan.terrain) : plan.wanted;
        if (bOwnSpeed)
            speed = TopSpeed(datos, m_bRunning);
        if (speed <= 0.0f)
        {
            bAll = false;
            continue;
        }
        const MsgParam x = MsgParamFromFloat(plan.point.x);
        const MsgParam z = MsgParamFromFloat(plan.point.y);
        const MsgParam heading = MsgParamFromFloat(plan.heading);
        if (bRepositionOnly)
        {
            Send(*plan.pTropa, MakeMsg(16, x, z, 1, heading), false);
            continue;
        }
        // Runs when the speed is nearer to the running one: with 40 and 100, a speed of 75 runs,
        // while 70 is a tie and walks.
        const bool bRun = datos.m_fVelCor != 0.0f &&
                          std::fabs(speed - datos.m_fVelCor) < std::fabs(speed - datos.m_fVelNor);
        // Message 13 carries the heading; without a requested one 12 is sent and that parameter
        // stays 0.
        const uint32_t uMsg = m_bHeadingGiven ? 13 : 12;
        Send(*plan.pTropa,
             MakeMsg(uMsg, x, z, MsgParamFromFloat(bRun ? 1.0f : 0.0f), uMsg == 13 ? heading : 0,
                     MsgParamFromFloat(speed)),
             !bStraight);
    }
    m_bFormationChange = m_bSpeedChange = false;
    m_uUpdatesSinceOrders = 0;
    m_bFirstWave = false;
    // The next wave is due after another kAvance. In a direct march Update sets this distance
    // itself, to the route's end.
    if (!bStraight)
        m_fNextOrderDistance = m_fLeaderDistance + kAvance;
    // The group's own position moves on only when nobody was left without an order; Update reads
    // the terrain there for the next march speed.
    if (bAll)
    {
        if (m_fLeaderDistance >= m_Route.m_len)
        {
            m_CurrentPoint = m_Target;
            m_fCurrentHeading = m_fFinalHeading;
        }
        else
        {
            PointOnRoute(m_fLeaderDistance, m_CurrentPoint);
            m_fCurrentHeading = MembersHeading();
        }
    }
    return bAll;
}

// Advances the reference point first and takes the step back if the members are not ready. An
// order ends here: with the last wave, or, with the wait option, once the members stand at their
// stations.
void CMotorGrupo::Update()
{
    if (!m_bInit || m_bFinished || m_Tropas.empty())
        return;
    ++m_uUpdates;
    ++m_uUpdatesSinceOrders;
    m_bChanged = false;
    const float len = m_Route.m_len;
    const float previous = m_fLeaderDistance;
    bool bDue = m_bFirstWave;
    if (len <= kRutaMinima || m_bRepositioning)
    {
        // There is nothing to march, so the point goes straight to its final place and a wave is
        // due at each update until the order finishes.
        m_fLeaderDistance = len <= kRutaMinima ? 0.0f : len;
        bDue = true;
    }
    else
    {
        if (m_Opciones.m_bDirectoAlFinal)
            m_fLeaderDistance = m_fNextOrderDistance = len;
        else
            m_fLeaderDistance = std::min(m_fLeaderDistance + kAvance, len);
        bDue =
            bDue || previous == 0.0f || m_fLeaderDistance >= len || m_fLeaderDistance >= m_fNextOrderDistance;
    }

    RemoveDeadMembers();
    if (m_Tropas.empty())
    {
        m_bFinished = !m_Opciones.m_bMantenerVivo;
        return;
    }
    // The first wave is exempt because the members have not yet been sent anywhere. Afterwards a
    // straggler puts the point back and holds the wave, except that one already due for a
    // formation or speed change still goes out, from the old distance.
    if (!m_bFirstWave && !MembersInPlace(previous))
    {
        m_fLeaderDistance = previous;
        if (!m_bFormationChange && !m_bSpeedChange)
            bDue = false;
    }
    if (bDue)
    {
        // The slowest member sets the pace, corrected for the ground at the group's point: 40 with
        // a modifier of -0.25 gives 30.
        const float speed = GetSlowestSpeed() * (1.0f + GetTerrainSpeedModifier(m_CurrentPoint.pos));
        const bool bAll = IssueOrders(speed, false);
        m_bChanged = true;
        if (bAll && (m_fLeaderDistance >= len || len <= kRutaMinima))
            m_bArrived = true;
    }
    if (m_bArrived && (!m_Opciones.m_bEsperarTodos || MembersInPlace(m_fLeaderDistance)))
    {
        m_bFinished = true;
        m_bRepositioning = false;
        m_Waypoints.clear();
    }
    if (m_Opciones.m_bQuitarOcupadas)
    {
        const std::vector<uint32_t> members = m_Tropas;
        for (uint32_t id : members)
        {
            const CTropaBase* pTropa = Tropa(id);
            // A battalion busy with something else and no longer under the group's order leaves
            // without receiving the rest of the route. The copied list is needed because
            // RemoveTroop changes m_Tropas.
            if (pTropa != nullptr && pTropa->GetStateAction() != 0 &&
                !pTropa->m_svcDatosTropa.m_bOrdenUsuarioGrupos)
                RemoveTroop(id, false, false);
        }
    }
}

bool CMotorGrupo::SetRunning(bool bRunning)
{
    if (m_Opciones.m_bDirectoAlFinal)
        for (uint32_t id : m_Tropas)
            if (const CTropaBase* pTropa = Tropa(id))
                Send(*pTropa, MakeMsg(24), true);
    if (bRunning != m_bRunning)
        m_bSpeedChange = true;
    m_bRunning = bRunning;
    return true;
}

void CMotorGrupo::FlushDeferredOrders(svcGestorTropas& tropas)
{
    auto& list = Deferred();
    // One message per call as long as the list is within kMaxDiferidas; beyond that the whole
    // excess goes at once. A list three over the limit sends three and is back at the limit.
    size_t n = list.size() > kMaxDiferidas ? list.size() - kMaxDiferidas : std::min<size_t>(list.size(), 1);
    while (n-- > 0 && !list.empty())
    {
        // Taken off first: delivering may make the battalion leave its group, which edits the list.
        const SDeferred entry = list.front();
        list.pop_front();
        // A message for a battalion that no longer exists is dropped, as its entry has already
        // been taken off.
        if (const CTropaBase* pTropa = tropas.FindTropa(entry.m_uIDTropa))
            SendMsg(pTropa->m_svcDatosTropa.m_Nombre, &entry.m_Msg);
    }
}

std::vector<CMotorGrupo::SStation> CMotorGrupo::GetStations(const TVector2& centre, float fHeading) const
{
    std::vector<SStation> out;
    for (uint32_t id : m_Tropas)
    {
        const SLayoutEntry* pStation = FindStation(id);
        if (pStation == nullptr)
            continue;
        const TVector2 p =
            centre + ForwardGrupo(fHeading) * pStation->m_fAlong + Right(fHeading) * pStation->m_fAcross;
        if (m_pNavMap != nullptr)
        {
            const CTropaBase* pTropa = Tropa(id);
            const uint32_t mask =
                pTropa != nullptr ? ClassMask(pTropa->m_svcDatosTropa.m_ClaseTropa) : kMascaraCualquiera;
            game::TPosMundo located{p, nullptr};
            // One unusable place voids the whole answer, so an empty result can mean that the
            // formation does not fit there. Each battalion is tested with the mask of its own
            // class.
            if (m_pNavMap->LocateSector(located) == nullptr || !located.sec->IsUsable(mask))
                return {};
        }
        out.push_back({p.x, p.y, fHeading, m_fLayoutWidth, m_fLayoutDepth});
    }
    return out;
}

bool CMotorGrupo::GetRouteEnd(TVector2& point, float& fHeading) const
{
    if (m_Route.m_puntosRuta.size() < 2 || m_bFinished)
        return false;
    // Reads the end of m_Route, whose heading comes from the last stretch and can differ from the
    // ordered final heading.
    game::TPosMundo end;
    if (!m_Route.GetPointAtDistance(m_Route.m_len, end, nullptr, nullptr, 0, &fHeading, true))
        return false;
    point = end.pos;
    return true;
}

float CMotorGrupo::GetTerrainSpeedModifier(const TVector2& point) const
{
    if (m_pNavMap == nullptr || m_pModelo == nullptr)
        return 0.0f;
    game::TPosMundo located{point, nullptr};
    if (m_pNavMap->LocateSector(located) == nullptr)
        return 0.0f;
    const TModifTerreno& modif = m_pModelo->GetTerrainModifiers(located.sec->terrain);
    // The worst of the three classes counts, whichever of them are in the group; without map,
    // model or sector the modifier is 0, meaning no change.
    return std::min({modif.m_Vel[0], modif.m_Vel[1], modif.m_Vel[2]});
}

void CMotorGrupo::DropTroopOrders()
{
    // Waiting formation changes go as well as moves. Messages already delivered are not recalled,
    // so battalions on the march carry on with them.
    for (uint32_t id : m_Tropas)
        DropDeferred(id, false, false);
    m_bFinished = true;
    m_bRoutePlanned = false;
}

void CMotorGrupo::Stop()
{
    DropTroopOrders();
    m_bStopped = true;
}

// Applied, the template becomes an order at once through SetLayoutList; otherwise it is held for a
// later GoTo. If a battalion finds no slot nothing is held and the old stations remain.
bool CMotorGrupo::BuildGroupTemplate(uint32_t uKind, bool bApply)
{
    std::vector<SLayoutEntry> stations;
    if (m_Tropas.empty() || !TemplateStations(uKind, stations))
        return false;
    if (bApply)
        SetLayoutList(stations);
    else
        m_PendingLayout = std::move(stations);
    return true;
}

void CMotorGrupo::Release()
{
    if (!m_bInit)
        return;
    if (!m_bExternal)
        for (uint32_t id : m_Tropas)
            if (CTropaBase* pTropa = Tropa(id); pTropa != nullptr && pTropa->m_pMotorGrupo == this)
                pTropa->m_pMotorGrupo = nullptr;
    m_Tropas.clear();
    m_Stations.clear();
    m_bRebuildLayout = true;
    m_Route.Clear();
    m_Planned.Clear();
    m_bInit = false;
}

void CMotorGrupo::MoveInPlace(const game::TPosMundo& target, bool bUseHeading, float fHeading)
{
    // Set before GoTo, which reads it to start the route at the goal; Update clears it when the
    // order finishes.
    m_bRepositioning = true;
    GoTo(target, m_bRunning, bUseHeading, fHeading);
}

void CMotorGrupo::SetExternal(bool bRegroup)
{
    // Set before the regrouping, so that GoTo rebuilds stations and state around the members'
    // centre without sending orders.
    m_bExternal = true;
    if (bRegroup)
        GoTo(game::TPosMundo{MembersCentre(), nullptr}, m_bRunning, false, 0.0f);
}

// Extends a running route by a leg from its last point, leaving the march so far untouched. If
// there is no such route, or the leg cannot be planned, the point becomes a fresh order.
void CMotorGrupo::AddWaypoint(const TVector2& point, bool bRemember)
{
    if (bRemember)
        m_Waypoints.push_back(point);
    const uint32_t mask = GetGroupPassabilityMask();
    if (m_Route.m_puntosRuta.size() >= 2 && !m_bFinished && m_pNavMap != nullptr)
    {
        game::CPath leg;
        const game::TPosMundo to = m_pNavMap->Locate(point, mask);
        if (PlanRoute(m_Route.m_puntosRuta.back(), to, mask, leg))
        {
            const TVector2 last =
                leg.m_puntosRuta.back().pos - leg.m_puntosRuta[leg.m_puntosRuta.size() - 2].pos;
            // The leg's first point is skipped because it is where the existing route ends; a
            // doubled point would make a stretch without direction.
            m_Route.m_puntosRuta.insert(m_Route.m_puntosRuta.end(), leg.m_puntosRuta.begin() + 1,
                                        leg.m_puntosRuta.end());
            m_Route.ComputeLength();
            m_Planned.AssignRoute(m_Route);
            std::vector<bool> corners;
            if (m_fLayoutWidth > 0.0f)
                m_Route.Smooth(corners, 500.0f, m_fLayoutWidth, 1.0f, 2.0f, *m_pNavMap, mask);
            m_Target = to;
            // The body now ends facing along the new last stretch, replacing the earlier final
            // heading; a stretch of no length leaves it as it was.
            if (Dot(last, last) > 0.0f)
                m_fFinalHeading = std::atan2(last.x, last.y);
            // The group may have reached the old end already, and Update would otherwise finish
            // the order before the new leg is marched.
            m_bArrived = false;
            return;
        }
    }
    GoTo(game::TPosMundo{point, nullptr}, m_bRunning, false, 0.0f);
}

void CMotorGrupo::SetLayoutList(const std::vector<SLayoutEntry>& layout)
{
    if (m_Tropas.empty())
        return;
    // A group with an order, even a completed one whose route was found, re-forms at its target.
    // After Stop both conditions fail, so it forms up where its members stand.
    const bool bOrdered = !m_bFinished || m_bRoutePlanned;
    const game::TPosMundo target = bOrdered ? m_Target : game::TPosMundo{MembersCentre(), nullptr};
    const float heading = bOrdered ? m_fFinalHeading : MembersHeading();
    GoTo(target, m_bRunning, true, heading, &layout);
}

void CMotorGrupo::ChangeFormation(const std::vector<uint32_t>& tropas, uint32_t uFormacion, bool bImmediate)
{
    SetFormation(tropas, uFormacion);
    const bool bIdle = m_bFinished || m_bArrived;
    if (!m_LayoutList.empty())
    {
        // Taken from the stations because RemoveTroop erases departed battalions there but not in
        // this list; SetFormation has already written the new kinds.
        m_LayoutList = m_Stations;
        if (bIdle || bImmediate)
            SetLayoutList(m_LayoutList);
        else
        {
            // Makes a wave due at the next update instead of after the rest of the current
            // stretch.
            m_fNextOrderDistance = m_fLeaderDistance;
            m_bFormationChange = true;
        }
        return;
    }
    for (uint32_t id : tropas)
        if (const CTropaBase* pTropa = Tropa(id))
        {
            // Resolved per battalion, so with kFormacionElegir members of one group can receive
            // different formations. These messages go out at once and not through the list.
            const uint32_t kind = uFormacion == kFormacionElegir ? ChooseFormation(id) : uFormacion;
            const int32_t formationMsg = FormationMessage(kind);
            if (formationMsg >= 0 && MayAdopt(*pTropa, kind, true))
                Send(*pTropa, MakeMsg(static_cast<uint32_t>(formationMsg)), false);
        }
    if (bImmediate)
        MoveInPlace(m_Target, true, m_fFinalHeading);
    else if (bIdle)
        GoTo(m_Target, m_bRunning, true, m_fFinalHeading);
    else
        m_fNextOrderDistance = m_fLeaderDistance;
}

void CMotorGrupo::SetLayoutKey(uint32_t uKey)
{
    bool bChanged = false;
    for (SLayoutEntry& e : m_LayoutList)
    {
        bChanged = bChanged || e.m_uKey != uKey;
        e.m_uKey = uKey;
    }
    // Marching again is worth it only if a key really changed; repeating the same key, or having
    // no layout, sends nothing.
    if (bChanged)
        SetLayoutList(m_LayoutList);
}

uint32_t CMotorGrupo::GetDeferredCount()
{
    return static_cast<uint32_t>(Deferred().size());
}

const std::deque<CMotorGrupo::SDeferred>& CMotorGrupo::GetDeferred()
{
    return Deferred();
}

void CMotorGrupo::Defer(uint32_t uIDTropa, const sMsg& msg)
{
    // Added at the back while delivery takes from the front, so one battalion's messages arrive in
    // the order they were given.
    Deferred().push_back({msg, uIDTropa});
}

void CMotorGrupo::ResetDeferred()
{
    // Empties the queue of all groups, not just one.
    Deferred().clear();
}
