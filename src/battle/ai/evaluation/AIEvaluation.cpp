// The battle AI's evaluation factors and searches.
#include "battle/ai/evaluation/AIEvaluation.h"

#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/math/Lines2D.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Rates one record against another as separate factors, most of them capped at 1, and searches
// records by distance or along a path. The own and enemy lists come from the current AI context,
// and battalion data through Datos; where either is needed but absent, the factors give 0 and the
// searches null. The factors keep no state, except that the target value is scaled by a divisor
// fixed at the first call that finds enemies and held until ResetTargetValueDivisor.
constexpr float kEscalaDano = 1500.0f;
constexpr float kEscalaVida = 0.00025f;
constexpr float kRangoCerca = 0.2f;
constexpr float kRangoLejos = 1.25f;
constexpr float kEscalaApoyo = 0.25f;
constexpr float kEscalaAgrupacion = 0.1f;
constexpr float kRadioAgrupacion = 0.7f;
// Marks the absence of an enemy in m_EnemigoID and also of a building in m_idEdificio.
constexpr uint32_t kSinEnemigo = 0xFFFFFFFFu;

float s_fDivisor = 0.0f;
bool s_bDivisorFijado = false;

const std::vector<std::unique_ptr<SAI_Resource>>* OwnResources()
{
    const SAI_Context* pContext = GetCurrentAIContext();
    return pContext != nullptr && pContext->resourceManager != nullptr
               ? &pContext->resourceManager->m_resources
               : nullptr;
}

const std::vector<std::unique_ptr<SAI_Resource>>* EnemyResources()
{
    const SAI_Context* pContext = GetCurrentAIContext();
    return pContext != nullptr && pContext->resourceManager != nullptr
               ? &pContext->resourceManager->m_enemyResources
               : nullptr;
}

// Null for a record without a battalion, so callers check first. The record being const does not
// make the battalion's data const.
svcDatosTropa* Datos(const SAI_Resource& r)
{
    return r.m_ptrTropa != nullptr ? &r.m_ptrTropa->m_svcDatosTropa : nullptr;
}

bool IsArtillery(const SAI_Resource& r)
{
    const svcDatosTropa* pDatos = Datos(r);
    return pDatos != nullptr && pDatos->m_ClaseTropa == CTropaBase::kClaseArtilleria;
}

// A true result also proves that Datos is not null, which AIFactorSupport relies on.
bool HasSoldiers(const SAI_Resource& r)
{
    const svcDatosTropa* pDatos = Datos(r);
    return pDatos != nullptr && pDatos->m_UnidadesVivas > 0;
}

/// Fighting while garrisoned, or against a garrison.
bool IsInGarrisonMelee(const svcDatosTropa& datos)
{
    return datos.m_EnemigoID != kSinEnemigo && datos.m_idEdificio != kSinEnemigo;
}

// Caps the top only; a negative value passes through.
float Clamp01(float v)
{
    return std::min(v, 1.0f);
}

float Distance(const TVector2& a, const TVector2& b)
{
    const TVector2 d = b - a;
    return std::sqrt(Dot(d, d));
}
} // namespace

int32_t AIExpectedDamage(const SAI_Resource& self, const SAI_Resource& target, int32_t kind)
{
    const SAI_Context* pContext = GetCurrentAIContext();
    svcDatosTropa* pSelf = Datos(self);
    svcDatosTropa* pTarget = Datos(target);
    if (pContext == nullptr || pContext->combatModel == nullptr || pSelf == nullptr || pTarget == nullptr)
        return 0;
    const svcModeloCombate& modelo = *pContext->combatModel;
    // Artillery damage depends on the distance alone here, so kind and coverage play no part, and
    // the test for living units below is not reached.
    if (pSelf->m_ClaseTropa == CTropaBase::kClaseArtilleria)
        return static_cast<int32_t>(
            modelo.GetArtilleryDamageAt(*pSelf, Distance(pSelf->m_Pos.pos, pTarget->m_Pos.pos)));
    if (pSelf->m_UnidadesVivas <= 0)
        return 0;
    TListaCobertura coverage;
    const TResultadoAtaque result =
        modelo.ResolveAttack(*pSelf, *pTarget, kind, pSelf->m_UnidadesVivas, &coverage);
    int32_t damage = result.m_Dano;
    // The target is skipped because its damage is already counted, and troops of the attacker's
    // own side are ignored. With 400 on the target and 100 on one other enemy covered, the result
    // is 500.
    for (const SCobertura& c : coverage)
        if (c.m_pTropa != nullptr && c.m_pTropa != pTarget && c.m_pTropa->m_TipoBando != pSelf->m_TipoBando)
            damage += modelo.ResolveAttack(*pSelf, *c.m_pTropa, kind, pSelf->m_UnidadesVivas).m_Dano;
    return damage;
}

float AIFactorDamage(const SAI_Resource& self, const SAI_Resource& target, uint32_t mode)
{
    // An artillery target gets the full score without any damage being worked out.
    if (IsArtillery(target))
        return 1.0f;
    // Mode 2 asks for attack kind 0, any other mode for kind 2. A damage of 600 gives 0.4, and
    // 1500 or more gives 1.
    return Clamp01(static_cast<float>(AIExpectedDamage(self, target, mode == 2 ? 0 : 2)) / kEscalaDano);
}

float AIFactorTargetValue(const SAI_Resource& target)
{
    if (!s_bDivisorFijado)
    {
        const auto* pEnemies = EnemyResources();
        const size_t n = pEnemies != nullptr ? pEnemies->size() : 0;
        // Fixed only once there are enemies: a divisor of 0 would make every target worthless for good.
        if (n == 0)
            return 0.0f;
        // Grows with the number of enemies and then levels off: 3 give 4.5, 4 give 6, and 5 or
        // more give 7.5. Later changes in that number have no effect until a reset.
        s_fDivisor = n > 4 ? 7.5f : 1.5f * static_cast<float>(n);
        s_bDivisorFijado = true;
    }
    // With 3 records in range, a global power of 0.5 and a divisor of 6, the value is 0.25.
    return Clamp01(static_cast<float>(target.m_enemiesInRange.size()) * target.m_fightPower.m_global /
                   s_fDivisor);
}

// The divisor outlives the enemy list it was taken from, so this must run before a new set of
// enemies is rated.
void ResetTargetValueDivisor()
{
    s_fDivisor = 0.0f;
    s_bDivisorFijado = false;
}

// Gives 0 while no divisor has been fixed.
float GetTargetValueDivisor()
{
    return s_fDivisor;
}

float AIFactorStrength(const SAI_Resource& target)
{
    const svcDatosTropa* pDatos = Datos(target);
    // 1000 points of life give 0.25, and 4000 or more give 1.
    return pDatos != nullptr ? Clamp01(static_cast<float>(pDatos->m_VidaActual) * kEscalaVida) : 0.0f;
}

// Falls from 1 to 0 with distance, measured against the detection range of the second record, so
// swapping the arguments can change the result. With a range of 1000, it is 1 below 200, 0 beyond
// 1250, and (1250 - 725) / 1050 = 0.5 at 725.
float AIFactorRange(const SAI_Resource& first, const SAI_Resource& second)
{
    const svcDatosTropa* pDatos = Datos(second);
    if (pDatos == nullptr)
        return 0.0f;
    const float r = pDatos->m_fRngDet;
    const float d = Distance(first.m_pos, second.m_pos);
    if (d < kRangoCerca * r)
        return 1.0f;
    if (d > kRangoLejos * r)
        return 0.0f;
    const float span = kRangoLejos * r - kRangoCerca * r;
    // The span is 0 when the range is 0 and both records stand on the same spot; the test avoids
    // dividing 0 by 0.
    return span > 0.0f ? (kRangoLejos * r - d) / span : 1.0f;
}

float AIFactorEngagement(const SAI_Resource& self, const SAI_Resource& target)
{
    const svcDatosTropa* pDatos = Datos(target);
    if (pDatos == nullptr || pDatos->m_EnemigoID == kSinEnemigo)
        return 0.0f;
    // Tested before the garrison case, so a target already fighting this record scores 0.4 even
    // when a building is involved.
    if (pDatos->m_EnemigoID == self.m_idTropa)
        return 0.4f;
    return IsInGarrisonMelee(*pDatos) ? 0.25f : 1.0f;
}

float AIFactorSupport(const SAI_Resource& self, const SAI_Resource& target)
{
    const auto* pOwn = OwnResources();
    if (pOwn == nullptr || self.m_pCombat == nullptr)
        return 0.0f;
    float sum = 0.0f;
    for (const auto& pRecord : *pOwn)
    {
        // Only other living battalions in the same combat as self count as support.
        if (pRecord.get() == &self || pRecord->m_pCombat != self.m_pCombat || !HasSoldiers(*pRecord))
            continue;
        // Datos needs no null check because HasSoldiers has just passed.
        if (Datos(*pRecord)->m_EnemigoID != target.m_idTropa)
            continue;
        // The action flag decides which power a helper adds: the one at a distance when set,
        // otherwise melee. Powers of 1.5 and 0.5 sum to 2 and give 0.5; a sum of 4 reaches the
        // cap.
        sum += (pRecord->m_actions & kAIFlagApoyoDistancia) != 0 ? pRecord->m_fightPower.m_distance
                                                                 : pRecord->m_fightPower.m_melee;
    }
    return Clamp01(sum * kEscalaApoyo);
}

float AIFactorCrowding(const SAI_Resource& self, const SAI_Resource& target)
{
    const auto* pOwn = OwnResources();
    const svcDatosTropa* pTarget = Datos(target);
    if (pOwn == nullptr || pTarget == nullptr)
        return 0.0f;
    // A target with power at a distance sets the radius by m_fRngDis3, any other by 0.7 of its
    // detection range, so 1000 gives 700. The radius is then applied around self, not around the
    // target.
    const float radius =
        target.m_fightPower.m_distance > 0.0f ? pTarget->m_fRngDis3 : kRadioAgrupacion * pTarget->m_fRngDet;
    float sum = 0.0f;
    for (const auto& pRecord : *pOwn)
        if (pRecord.get() != &self && pRecord->m_ptrTropa != nullptr && !IsArtillery(*pRecord) &&
            Distance(pRecord->m_pos, self.m_pos) <= radius)
            sum += self.m_fightPower.m_global;
    return Clamp01(sum * kEscalaAgrupacion);
}

// Null entries are skipped, and the result is null when nothing remains. Squared distances suffice
// because only their order matters, and a tie keeps the earlier record.
const SAI_Resource* FindNearestRecord(const TVector2& position,
                                      const std::vector<const SAI_Resource*>& records)
{
    const SAI_Resource* pBest = nullptr;
    float best = 0.0f;
    for (const SAI_Resource* pRecord : records)
    {
        if (pRecord == nullptr)
            continue;
        const TVector2 d = pRecord->m_pos - position;
        const float dist = Dot(d, d);
        if (pBest == nullptr || dist < best)
        {
            pBest = pRecord;
            best = dist;
        }
    }
    return pBest;
}

const SAI_Resource* FindBlockingEnemy(const SAI_Resource& from, const TVector2& to, float margin)
{
    const auto* pEnemies = EnemyResources();
    if (pEnemies == nullptr)
        return nullptr;
    // A segment is built from a start and an offset, not from two end points, hence the
    // subtraction here and for the sides below.
    const Segment2D path{from.m_pos, to - from.m_pos};
    const SAI_Resource* pBest = nullptr;
    float best = 0.0f;
    for (const auto& pEnemy : *pEnemies)
    {
        const svcDatosTropa* pDatos = Datos(*pEnemy);
        if (pDatos == nullptr)
            continue;
        const CFormacion& f = pDatos->m_FormacionAct;
        // Estimates the formation's larger dimension from gaps and counts. A gap of 3 over 4 rows
        // gives 8 and over 10 columns gives 20, so 20 is used.
        const float extent = std::max((f.m_SeparacionZ - 1.0f) * static_cast<float>(f.m_Filas),
                                      (f.m_SeparacionX - 1.0f) * static_cast<float>(f.m_Columnas));
        const float reach = margin + extent;
        // Drops enemies too far from the path before their footprint is built. The root is needed
        // because the distance comes back squared.
        if (std::sqrt(path.DistanceToPoint(pDatos->m_Center)) >= reach)
            continue;
        TFootprint footprint;
        TroopFootprint(*pDatos, footprint, true);
        for (size_t i = 0; i < footprint.size(); ++i)
        {
            // The modulo closes the outline: with four corners, the last side runs from corner 3
            // back to corner 0.
            const Segment2D side{footprint[i], footprint[(i + 1) % footprint.size()] - footprint[i]};
            float first = 0.0f;
            float second = 0.0f;
            if (path.Intersect(side, first, second) == 0)
                continue;
            // The position along the path decides, so the enemy whose outline is crossed soonest
            // after the start wins, whatever its place in the list.
            if (pBest == nullptr || first < best)
            {
                pBest = pEnemy.get();
                best = first;
            }
        }
    }
    return pBest;
}
} // namespace game
