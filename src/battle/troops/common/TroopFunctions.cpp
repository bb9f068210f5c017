// Free functions over battalions: message senders, ground, ranges, sides of attack, buildings, the operations
// over every battalion of the battle, banner icons and table interpolation.
#include "battle/troops/common/TroopFunctions.h"

#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopHelpers.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "battle/troops/states/TropaStateParada.h"
#include "core/math/Angles.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/objects/GrxBattleMarkers.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>
#include <cmath>

namespace
{
// Answers questions about battalions and gives them orders through free functions that keep no
// state of their own. Orders travel as messages addressed to a battalion's name, while geometry
// and range questions are worked out from the position, heading, formation and ranges in its
// record. Battle-wide operations walk the current troop manager; without one they visit nothing,
// so counts come out 0 and searches come back empty. Distances are mostly compared squared, which
// spares the root.
constexpr uint32_t kTiposLargoAlcance[] = {8192u, 0x8000u, 0x20000u};
// Cosine of 45 degrees, the limit between front or rear and flank in SideOfAttack.
constexpr float kCos45 = 0.70710678f;

void Send(const CTropaBase& tropa, sMsg& msg)
{
    SendMsg(tropa.m_svcDatosTropa.m_Nombre, &msg);
}

bool IsLongRangeType(uint32_t tipo)
{
    return std::find(std::begin(kTiposLargoAlcance), std::end(kTiposLargoAlcance), tipo) !=
           std::end(kTiposLargoAlcance);
}

// Heading 0 points along +y of the plane and grows towards +x: a quarter turn gives (1, 0).
// Bearings here use atan2(x, y), x first, to match.
TVector2 ForwardTroop(float heading)
{
    return {std::sin(heading), std::cos(heading)};
}

// Perpendicular to ForwardTroop: (1, 0) at heading 0, so a positive projection on it means side 0
// and a negative one side 1.
TVector2 Lateral(float heading)
{
    return {std::cos(heading), -std::sin(heading)};
}

/// Calls f on every battalion of the current troop manager, in creation order.
template <class F> void ForEachTropa(F&& f)
{
    svcGestorTropas* tropas = svcGestorTropas::GetCurrent();
    if (tropas == nullptr)
        return;
    // Identifier 0 ends the walk. There is no early exit, so a callback that wants the first match
    // must ignore the later battalions itself.
    for (uint32_t id = tropas->GetFirstTropaId(); id != 0; id = tropas->GetNextTropaId(id))
        if (CTropaBase* tropa = tropas->FindTropa(id))
            f(*tropa);
}

CTropaBase* FindTropaById(uint32_t id)
{
    svcGestorTropas* tropas = svcGestorTropas::GetCurrent();
    return tropas != nullptr ? tropas->FindTropa(id) : nullptr;
}

/// Where a garrisoned battalion stands: its module's centre.
bool ModuleCentre(const CTropaBase& tropa, TVector2& centre, float* radius = nullptr)
{
    // On failure neither output is touched, so callers load them beforehand with the fallback
    // position and radius.
    const game::TModulo* modulo = GetBuildingModule(tropa, nullptr);
    if (modulo == nullptr)
        return false;
    centre = {modulo->m_CenterX, modulo->m_CenterZ};
    if (radius != nullptr)
        *radius = modulo->m_RangoExtra;
    return true;
}

} // namespace

// Message senders.

void SendGoToMsg(const CTropaBase& tropa, const TVector2& point, const StrHandle& sender, bool hasHeading,
                 float heading)
{
    sMsg msg;
    msg.m_Sender = sender;
    msg.m_uMsg = kMsgIrA;
    msg.m_P1 = MsgParamFromFloat(point.x);
    msg.m_P2 = MsgParamFromFloat(point.y);
    // P3 tells whether P4 carries a heading; without one P4 is 0 whatever heading was passed.
    msg.m_P3 = hasHeading ? 1 : 0;
    msg.m_P4 = hasHeading ? MsgParamFromFloat(heading) : 0;
    Send(tropa, msg);
}

void SendMoveFaceMsg(const CTropaBase& tropa, const TVector2& point, float heading, bool run,
                     const StrHandle& sender)
{
    sMsg msg;
    msg.m_Sender = sender;
    msg.m_uMsg = kMsgMoverYEncarar;
    msg.m_P1 = MsgParamFromFloat(point.x);
    msg.m_P2 = MsgParamFromFloat(point.y);
    // The run flag travels as a float here, unlike the integer flags of the other senders, so the
    // receiver must decode it as one.
    msg.m_P3 = MsgParamFromFloat(run ? 1.0f : 0.0f);
    msg.m_P4 = MsgParamFromFloat(heading);
    Send(tropa, msg);
}

void SendAttackBuildingMsg(const CTropaBase& tropa, uint32_t building, uint32_t module,
                           const game::TPosMundo& modulePosition, const StrHandle& sender, bool assault)
{
    sMsg msg;
    msg.m_Sender = sender;
    msg.m_uMsg = kMsgAtacarEdificio;
    // The building takes the high 16 bits and the module the low 16: building 3, module 2 gives
    // 0x30002. The mask keeps a larger module number from spilling into the building's half.
    msg.m_P1 = (building << 16) + (module & 0xFFFFu);
    msg.m_P2 = MsgParamFromFloat(modulePosition.pos.x);
    msg.m_P3 = MsgParamFromFloat(modulePosition.pos.y);
    msg.m_P4 = modulePosition.sec != nullptr ? modulePosition.sec->id : 0;
    msg.m_P5 = assault ? 1 : 0;
    Send(tropa, msg);
}

// Ground and distance.

float GetGroundHeight(const game::IGroundSource* ground, const game::TPosMundo& position)
{
    float altura = GetTerrainHeight(ground, position.pos);
    // The floor can raise the height but not lower it: over terrain at 5, a floor at 12 gives 12
    // and one at 3 leaves 5.
    if (position.sec != nullptr && position.sec->ownFloor)
        altura = std::max(altura, position.sec->SurfaceHeightAt(position.pos.x, position.pos.y));
    return altura;
}

float GetGroundHeightAt(const game::IGroundSource* ground, const game::CNavMap* navMap, const TVector2& point)
{
    // Without a navigation map the sector stays null and the result is the terrain alone.
    game::TPosMundo posicion{point, navMap != nullptr ? navMap->FindSectorAt(point) : nullptr};
    return GetGroundHeight(ground, posicion);
}

TVector3 TroopGroundPosition(CTropaBase& tropa)
{
    game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    // The stored height is returned as long as the flag is set, so code that moves m_Pos must
    // clear the flag or the height of the old spot comes back.
    if (!datos.m_bHeightValid)
    {
        datos.m_Height = GetGroundHeight(tropa.GetGround(), datos.m_Pos);
        datos.m_bHeightValid = true;
    }
    return {datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y};
}

float GetTerrainHeight(const game::IGroundSource* ground, const TVector2& point)
{
    if (ground == nullptr)
        return 0.0f;
    if (const CGrxTerrain* terreno = ground->GetTerrain())
        return terreno->GetHeight(point.x, point.y);
    return ground->GetGroundHeightAt(point.x, point.y);
}

float SquaredDistance(const TVector2& a, const TVector2& b)
{
    const TVector2 d{a.x - b.x, a.y - b.y};
    return Dot(d, d);
}

float SquaredDistanceTo(const CTropaBase& tropa, const TVector2& point)
{
    return SquaredDistance(tropa.m_svcDatosTropa.m_Pos.pos, point);
}

bool IsWithinDistance(const CTropaBase& tropa, const TVector2& point, float r)
{
    // The test is strict: a point exactly r away is outside, and r = 0 accepts nothing.
    return SquaredDistanceTo(tropa, point) < r * r;
}

bool IsBehindVertex(const TVector2& p, const TVector2& vertex, const TVector2& q)
{
    // With the vertex at (0, 0) and q at (10, 0), p = (-1, 5) gives -10 and counts as behind,
    // while (1, 5) gives 10 and does not. A p on the vertex gives 0 and counts.
    return Dot(TVector2{p.x - vertex.x, p.y - vertex.y}, TVector2{q.x - vertex.x, q.y - vertex.y}) <= 0.0f;
}

int32_t LifeToSoldiers(int32_t life)
{
    // Rounding up keeps a barely living soldier in the count: 1 gives 1, 250 gives 3 and 0 gives
    // 0.
    return static_cast<int32_t>(std::ceil(static_cast<float>(life) * 0.01f));
}

// Ranges.

std::pair<int32_t, float> RangeBand(float r1, float r2, float r3, float d)
{
    // A band of no width (a first range of 0 met at distance 0) is entered at its start.
    const auto fraccion = [](float from, float to, float value)
    { return to > from ? (value - from) / (to - from) : 0.0f; };
    // The tests run outwards, so the ranges must ascend; a second range no larger than the first
    // makes band 1 unreachable. With ranges 100, 200 and 400, distance 300 falls in band 2 at (300
    // - 200) / (400 - 200) = 0.5. A limit belongs to the nearer band: 200 gives band 1 with
    // fraction 1.
    if (d <= r1)
        return {0, fraccion(0.0f, r1, d)};
    if (d <= r2)
        return {1, fraccion(r1, r2, d)};
    if (d <= r3)
        return {2, fraccion(r2, r3, d)};
    return {-1, 1.0f};
}

std::pair<int32_t, float> RangeBandOf(const CTropaBase& tropa, float squaredDistance)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    // The clamp keeps a negative input from turning into a NaN root, which would fail the three
    // comparisons and read as out of range.
    return RangeBand(datos.m_fRngDis1, datos.m_fRngDis2, datos.m_fRngDis3,
                     std::sqrt(std::max(squaredDistance, 0.0f)));
}

int32_t RangeBandOfSquared(const CTropaBase& tropa, float d2)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    // Squares are compared to avoid the root. The bands agree with RangeBand as long as the ranges
    // are not negative, since squaring drops the sign.
    if (d2 <= datos.m_fRngDis1 * datos.m_fRngDis1)
        return 0;
    if (d2 <= datos.m_fRngDis2 * datos.m_fRngDis2)
        return 1;
    if (d2 <= datos.m_fRngDis3 * datos.m_fRngDis3)
        return 2;
    return -1;
}

int32_t RangeBandTo(const CTropaBase& tropa, const TVector2& point)
{
    return RangeBandOfSquared(tropa, SquaredDistanceTo(tropa, point));
}

float EffectiveMaxRange(const CTropaBase& tropa, const TVector2& target)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    const float r = datos.m_fRngDis3;
    if (!IsLongRangeType(datos.m_TipoTropa))
        return r;
    const game::IGroundSource* ground = tropa.GetGround();
    // The bare terrain is used at both ends, so a bridge or building floor adds no advantage. A
    // target higher than the battalion gives 0 rather than a shorter range.
    const float h =
        std::max(GetTerrainHeight(ground, datos.m_Pos.pos) - GetTerrainHeight(ground, target), 0.0f);
    // The height bonus is capped at half the range before the 1.25 factor. With r = 1000, standing
    // 300 higher gives 1300 * 1.25 = 1625; standing 800 higher counts as 500 and gives 1875; level
    // ground gives 1250.
    return (r + std::min(h, r * 0.5f)) * 1.25f;
}

bool IsInEffectiveRange(const CTropaBase& tropa, const TVector2& point)
{
    // The range depends on the height of this very point, so a value worked out for one target
    // must not be reused for another.
    const float r = EffectiveMaxRange(tropa, point);
    return SquaredDistanceTo(tropa, point) <= r * r;
}

float BaseMaxRange(const CTropaBase& tropa)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    // Built on m_fRngDis3Orig, so changes to the current m_fRngDis3 do not show here. Long-range
    // types get the 1.25 factor but no height bonus.
    return IsLongRangeType(datos.m_TipoTropa) ? datos.m_fRngDis3Orig * 1.25f : datos.m_fRngDis3Orig;
}

bool IsNear1750(const CTropaBase& tropa, const TVector2& point)
{
    // 3062500 is 1750 squared; a point at exactly 1750 is not near.
    return SquaredDistanceTo(tropa, point) < 3062500.0f;
}

bool IsBeyondMaxRange(const CTropaBase& tropa, const TVector2& point)
{
    const float r = tropa.m_svcDatosTropa.m_fRngDis3;
    // Ignores the long-range bonus, so this and IsInEffectiveRange can both be true: a long-range
    // type with range 1000 reaches 1250 on level ground, and a point 1200 away satisfies both.
    return SquaredDistanceTo(tropa, point) > r * r;
}

bool IsInFiringArc(const CTropaBase& tropa, const TVector2& point, float halfAngle, bool useDefault)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    // 0.785 radians is just under 45 degrees to each side, so the default arc spans about 90
    // degrees.
    const float h = useDefault ? 0.785f : halfAngle;
    const float bearing = std::atan2(point.x - datos.m_Pos.pos.x, point.y - datos.m_Pos.pos.y);
    // The limits and the bearing are wrapped alike because the arc may cross zero: heading 0.1
    // with the default half angle runs from about 5.60 through 0 to 0.885.
    return IsAngleBetween(AngleWrap2Pi(datos.m_Ang - h), AngleWrap2Pi(datos.m_Ang + h),
                          AngleWrap2Pi(bearing));
}

bool IsTroopInFiringArc(const CTropaBase& tropa, const CTropaBase& other, float halfAngle, bool useDefault)
{
    return IsInFiringArc(tropa, other.m_svcDatosTropa.m_Pos.pos, halfAngle, useDefault);
}

// Sides of attack.

int32_t SideOfAttack(const CTropaBase& tropa, const TVector2& point)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    const TVector2 forward = ForwardTroop(datos.m_Ang);
    const TVector2 lateral = Lateral(datos.m_Ang);
    const TVector2 d{point.x - datos.m_Center.x, point.y - datos.m_Center.y};
    const float f = Dot(d, forward);
    const float l = Dot(d, lateral);
    const CFormacion& formacion = datos.m_FormacionAct;
    // Half the width of the front: 10 columns with a separation of 3 give (3 - 1) * 10 * 0.5 = 10
    // to each side of the centre.
    const float w = (formacion.m_SeparacionX - 1.0f) * static_cast<float>(formacion.m_Columnas) * 0.5f;
    const int32_t frenteOEspalda = f >= 0.0f ? 2 : 3;
    // Within the strip straight ahead of or behind the formation the sign of f decides alone; a
    // point level with the centre counts as front.
    if (l >= -w && l <= w)
        return frenteOEspalda;
    const float lado = l >= 0.0f ? w : -w;
    // Outside the strip the direction is taken from the nearer end of the front rather than from
    // the centre, so the 45-degree limit starts at the formation's corner. At heading 0 with w =
    // 10, the point (20, 30) leaves (10, 30), whose forward share of 0.95 means front; (30, 10)
    // leaves (20, 10), whose share of 0.45 means flank 0.
    TVector2 u{d.x - lateral.x * lado, d.y - lateral.y * lado};
    const float len = std::sqrt(Dot(u, u));
    if (len > 0.0f)
        u = {u.x / len, u.y / len};
    // For points behind, the sign is turned so that one 45-degree test serves both front and rear.
    const float along = f >= 0.0f ? Dot(u, forward) : -Dot(u, forward);
    if (along < kCos45)
        return l >= 0.0f ? 0 : 1;
    return frenteOEspalda;
}

int32_t SideOfAttackFrom(const CTropaBase& tropa, const CTropaBase& attacker)
{
    TVector2 punto = attacker.m_svcDatosTropa.m_Center;
    // A garrisoned attacker strikes from its module's centre; when the lookup fails, punto keeps
    // the battalion's own centre.
    ModuleCentre(attacker, punto);
    return SideOfAttack(tropa, punto);
}

int32_t SideOfAttackOnBuilding(const CTropaBase& tropa, const CTropaBase& attacker)
{
    const game::TModulo* modulo = GetBuildingModule(tropa, nullptr);
    // A battalion outside any building is judged by its formation instead.
    if (modulo == nullptr)
        return SideOfAttackFrom(tropa, attacker);
    const TVector2& c = attacker.m_svcDatosTropa.m_Center;
    const float bearing = std::atan2(c.x - modulo->m_CenterX, c.y - modulo->m_CenterZ) * 180.0f / kPi;
    // The module's angle is in degrees. fmod keeps the sign of its input and leaves less than a
    // full turn, so one correction of 360 is enough to reach -180 to 180. A bearing of -170
    // against an angle of 30 gives -200, then 160, which ends as rear.
    float rel = std::fmod(bearing - modulo->m_Angulo, 360.0f);
    if (rel > 180.0f)
        rel -= 360.0f;
    else if (rel <= -180.0f)
        rel += 360.0f;
    // Four quarters of 90 degrees around the module's own facing; exactly 45 still counts as front
    // and exactly 135 as flank.
    if (std::fabs(rel) <= 45.0f)
        return 2;
    if (rel > 45.0f && rel <= 135.0f)
        return 0;
    if (rel < -45.0f && rel >= -135.0f)
        return 1;
    return 3;
}

// Buildings.

const game::TModulo* GetBuildingModule(const CTropaBase& tropa, const game::CConstruccion** building)
{
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    const game::svcObjetosMapa* objetos = tropa.GetObjetosMapa();
    if (datos.m_idEdificio == kNingunId || objetos == nullptr)
        return nullptr;
    const game::CConstruccion* edificio = objetos->GetConstruccion(datos.m_idEdificio);
    if (edificio == nullptr)
        return nullptr;
    // The building is written only once it has been found. The null returns above leave the
    // caller's pointer untouched, so it must be initialised before the call.
    if (building != nullptr)
        *building = edificio;
    return edificio->GetModulo(datos.m_idModulo);
}

float GapToModule(const CTropaBase& tropa, const game::TModulo& module)
{
    TVector2 desde = tropa.m_svcDatosTropa.m_Pos.pos;
    float radio = 0.0f;
    // A battalion outside any building counts as a point with radius 0.
    ModuleCentre(tropa, desde, &radio);
    const float gap =
        std::sqrt(SquaredDistance(desde, {module.m_CenterX, module.m_CenterZ})) - radio - module.m_RangoExtra;
    // Clamped before squaring, since an overlap of -5 would otherwise pass for a gap of 5. Centres
    // 50 apart with radii 10 and 15 leave 25 and return 625, to be compared with squared ranges.
    return gap > 0.0f ? gap * gap : 0.0f;
}

// Lookups and tests.

CUnidadBase* FindUnidad(uint32_t id)
{
    svcGestorUnidades* unidades = svcGestorUnidades::GetCurrent();
    return unidades != nullptr ? unidades->FindUnidad(id) : nullptr;
}

bool IsTroopDeadOrEmpty(const CTropaBase& tropa)
{
    // Either sign is enough: a battalion without life counts as dead even while its state still
    // reports another action.
    return tropa.m_svcDatosTropa.m_VidaActual == 0 || tropa.GetStateAction() == kTropaMuerta;
}

bool IsTroopBusyFiring(const CTropaBase& tropa)
{
    const CTropaAI* ai = tropa.m_svcDatosTropa.m_pTropaAI;
    if (ai == nullptr)
        return false;
    // In the ranged-attack state the answer is that state's own, and a battalion there that is not
    // firing returns false without a look at the sub-state.
    if (const auto* distancia = dynamic_cast<const TropaState_AtacandoADistancia*>(ai->GetState()))
        return distancia->IsFiring();
    const ITropaState* sub = ai->GetSubState();
    return ai->GetCurrentAction() == kTropaApostar && sub != nullptr &&
           sub->GetAction() == kTropaAtacandoApostado;
}

int32_t SoldierSlotClass(const game::svcDatosUnidad& soldier)
{
    const CTropaBase* tropa = soldier.m_pTropa;
    // Class 2 is also the answer for a soldier with no battalion or no slot index.
    if (tropa == nullptr || soldier.m_RefUbicIndex < 0)
        return 2;
    const std::vector<sFormUbic>& slots = tropa->m_svcDatosTropa.m_FormacionAct.m_Ubics;
    // The index lives in the soldier and the slots in the battalion's current formation, so they
    // are checked against each other: index 40 with 40 slots is past the end.
    if (static_cast<size_t>(soldier.m_RefUbicIndex) >= slots.size())
        return 2;
    const uint32_t flags = slots[static_cast<size_t>(soldier.m_RefUbicIndex)].m_FlagDeBorde;
    // The front is tested first, so a slot carrying both edge flags counts as front.
    if ((flags & kBordeFrente) != 0)
        return 0;
    if ((flags & kBordeRetaguardia) != 0)
        return 1;
    return 2;
}

void ApplyAutomatismDefaults(game::svcDatosTropa& datos)
{
    if (datos.m_bModoDespliegue)
        return;
    // The defensive set is a subset of the full one, 4 bits against 12. The hold flag is
    // overwritten either way, so an earlier hold does not outlast this call on a battalion that is
    // not defensive.
    datos.m_uFlagsAutomatismos = datos.m_bModoDefensivo ? 0x1121u : 0x1FFDu;
    datos.m_bHoldPosition = datos.m_bModoDefensivo;
}

// Every battalion.

CTropaBase* FindOverlappingTroop(const TVector2& point, float heading, const CTropaBase& tropa,
                                 std::span<const uint32_t> skip)
{
    CTropaBase* encontrada = nullptr;
    ForEachTropa(
        [&](CTropaBase& otra)
        {
            const game::svcDatosTropa& suyo = otra.m_svcDatosTropa;
            // Once a battalion is found the remaining calls return here, which keeps the first
            // match in walk order.
            if (encontrada != nullptr || &otra == &tropa ||
                std::find(skip.begin(), skip.end(), suyo.m_uIDTropa) != skip.end())
                return;
            const uint32_t accion = otra.GetStateAction();
            if (accion == kTropaMuerta || accion == kTropaApostar)
                return;
            // A battalion whose motor is executing does not count as an obstacle; one without a
            // motor is still tested.
            if (otra.m_motor != nullptr && otra.m_motor->GetState() == game::MOTOR_EJECUTANDO)
                return;
            if (game::FootprintOverlapsTroop(tropa.m_svcDatosTropa, point, heading, suyo,
                                             game::kFootprintShrink))
                encontrada = &otra;
        });
    return encontrada;
}

CTropaBase* FindTroopOverlapping(const CTropaBase& tropa)
{
    return FindOverlappingTroop(tropa.m_svcDatosTropa.m_Pos.pos, tropa.m_svcDatosTropa.m_Ang, tropa, {});
}

void CelebrateSide(uint32_t side)
{
    ForEachTropa(
        [side](CTropaBase& tropa)
        {
            const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
            CTropaAI* ai = datos.m_pTropaAI;
            const uint32_t accion = tropa.GetStateAction();
            // Artillery, and battalions in kTropaApostar or kTropaMuerta, keep their present
            // state.
            if (ai == nullptr || datos.m_TipoBando != side ||
                datos.m_ClaseTropa == CTropaBase::kClaseArtilleria || accion == kTropaApostar ||
                accion == kTropaMuerta)
                return;
            ai->ChangeState(kTropaParada, nullptr, StrHandle(), true);
            // The state is fetched again after the change because PlayExternal belongs to
            // TropaState_Parada; the cast skips any other state. Both ends of the random range are
            // included, so each battalion draws 79 or 80 for itself.
            if (auto* parada = dynamic_cast<TropaState_Parada*>(ai->GetState()))
                parada->PlayExternal(LocalRandomRange(79, 80), 10);
        });
}

int32_t CountSoldiersOfSide(uint32_t side)
{
    int32_t total = 0;
    ForEachTropa(
        [&](CTropaBase& tropa)
        {
            if (tropa.m_svcDatosTropa.m_TipoBando == side)
                total += tropa.m_svcDatosTropa.m_UnidadesVivas;
        });
    return total;
}

void StopArtilleryFire()
{
    ForEachTropa(
        [](CTropaBase& tropa)
        {
            if (tropa.m_svcDatosTropa.m_ClaseTropa != CTropaBase::kClaseArtilleria ||
                tropa.GetStateAction() != kTropaAtacandoADistancia)
                return;
            sMsg msg;
            msg.m_uMsg = kMsgAltoFuegoArtilleria;
            Send(tropa, msg);
        });
}

void SetAutomatismsEnabled(bool on)
{
    ForEachTropa(
        [on](CTropaBase& tropa)
        {
            // Switching on does not bring back the flags held before: it sets the defaults and
            // passes over battalions in deployment mode. Switching off clears the flags in either
            // mode and leaves m_bHoldPosition alone.
            if (on)
                ApplyAutomatismDefaults(tropa.m_svcDatosTropa);
            else
                tropa.m_svcDatosTropa.m_uFlagsAutomatismos = 0;
        });
}

void SetDeploymentMode(bool on)
{
    // Automatism defaults are refused while this flag is set, so deployment has to end before
    // SetAutomatismsEnabled(true) can take effect.
    ForEachTropa([on](CTropaBase& tropa) { tropa.m_svcDatosTropa.m_bModoDespliegue = on; });
}

uint32_t FindTutorialTroop(uint32_t kind)
{
    constexpr uint32_t kTiposBando1[] = {1u, 2u, 256u, 0x4000u, 16u};
    uint32_t tipo = 0;
    bool soloBando1 = true;
    // Kinds 0 to 4 index the table and accept side 1 alone; 10 and 11 accept either side. Kind 2
    // looks for type 256 on side 1, kind 11 for the same type on any side, and kind 7 returns 0.
    if (kind < std::size(kTiposBando1))
        tipo = kTiposBando1[kind];
    else if (kind == 10 || kind == 11)
    {
        tipo = kind == 10 ? 1u : 256u;
        soloBando1 = false;
    }
    else
        return 0;
    uint32_t encontrada = 0;
    ForEachTropa(
        [&](CTropaBase& tropa)
        {
            const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
            if (encontrada == 0 && datos.m_TipoTropa == tipo && (!soloBando1 || datos.m_TipoBando == 1))
                encontrada = datos.m_uIDTropa;
        });
    return encontrada;
}

TVector2 ComputeTroopsCentroid(std::span<const uint32_t> troops)
{
    TVector2 suma{0.0f, 0.0f};
    uint32_t n = 0;
    // Identifiers that are not found stay out of n too. Battalions weigh the same whatever their
    // strength, and one listed twice counts twice.
    for (const uint32_t id : troops)
        if (const CTropaBase* tropa = FindTropaById(id))
        {
            suma.x += tropa->m_svcDatosTropa.m_Center.x;
            suma.y += tropa->m_svcDatosTropa.m_Center.y;
            ++n;
        }
    if (n == 0)
        return {0.0f, 0.0f};
    return {suma.x / static_cast<float>(n), suma.y / static_cast<float>(n)};
}

float MeanHeading(std::span<const uint32_t> troops)
{
    float senos = 0.0f;
    float cosenos = 0.0f;
    uint32_t n = 0;
    for (const uint32_t id : troops)
        if (const CTropaBase* tropa = FindTropaById(id))
        {
            // Directions are averaged as vectors because angles wrap: 350 and 10 degrees average
            // to 180 as plain numbers, but to 0 through their sines and cosines.
            senos += std::sin(tropa->m_svcDatosTropa.m_Ang);
            cosenos += std::cos(tropa->m_svcDatosTropa.m_Ang);
            ++n;
        }
    if (n == 0)
        return 0.0f;
    // The result lies between -pi and pi, so a mean pointing towards -x is negative. Opposite
    // headings cancel out and leave no meaningful direction.
    return std::atan2(senos / static_cast<float>(n), cosenos / static_cast<float>(n));
}

// Banner.

void RefreshBannerIcons(const CTropaBase& tropa, game::CGrxTroopFlag* banner)
{
    if (banner == nullptr)
        return;
    const game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    const CTropaAI* ai = datos.m_pTropaAI;
    if (ai != nullptr && ai->IsInMeleeCombat())
    {
        // Melee hides the whole set, so icons lit by an earlier refresh do not linger.
        for (int i = 0; i < game::CGrxTroopFlag::kIconCount; ++i)
            banner->ShowStatusIcon(i, false);
        return;
    }
    const bool ocupada = tropa.IsGarrisonBusy();
    const bool defensa = datos.m_uResDis > datos.m_uResDisOrig || ocupada;
    banner->ShowStatusIcon(0, defensa);
    banner->ShowStatusIcon(3, defensa);
    // Icons 1 and 2 exclude each other, and each branch sets both so that a refresh clears the
    // previous choice. Special ground is tested before the negative speed modifier and wins over
    // it; a busy garrison shows neither.
    if (!ocupada && ai != nullptr && ai->IsSpecialGround(datos.m_Pos.sec))
    {
        banner->ShowStatusIcon(2, true);
        banner->ShowStatusIcon(1, false);
    }
    else if (!ocupada && datos.m_fModifVel < 0.0f)
    {
        banner->ShowStatusIcon(1, ai != nullptr && ai->IsTerrainBlocking());
        banner->ShowStatusIcon(2, false);
    }
    else
    {
        banner->ShowStatusIcon(1, false);
        banner->ShowStatusIcon(2, false);
    }
}

// Tables.

float InterpolateTable(std::span<const TVector2> table, float value)
{
    if (table.empty())
        return 0.0f;
    if (value <= table.front().x)
        return table.front().y;
    if (value >= table.back().x)
        return table.back().y;
    // The clamps above leave a value strictly inside the table, so the first entry not below it
    // closes its segment. In (0, 0), (10, 100), (20, 120), the value 15 gives 100 + 20 * 5 / 10 =
    // 110.
    for (size_t i = 1; i < table.size(); ++i)
        if (value <= table[i].x)
        {
            const TVector2& a = table[i - 1];
            const TVector2& b = table[i];
            return b.x > a.x ? a.y + (b.y - a.y) * (value - a.x) / (b.x - a.x) : b.y;
        }
    // A NaN value fails the comparisons above and ends here with the last y.
    return table.back().y;
}

#include "platform/Safeguards.h"
