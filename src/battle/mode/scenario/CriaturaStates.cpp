// The animals' states: the base with its sub-state, standing, going to a point, and life on land with its
// needs, wander weights, threats and flights.
#include "battle/mode/scenario/CriaturaStates.h"

#include "battle/mode/scenario/Criatura.h"
#include "battle/mode/scenario/CriaturaEntorno.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/movement/engines/CMotorCriatura.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainCostTables.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
// Decides what an animal does, with life on land running an inner walk that drives the engine
// through the record. The walk advances at each Update, but the land state decides once per
// period, moving between resting (0), choosing a target (1), wandering (2), starting a flight (3)
// and fleeing (4). Needs kept in the record weigh the choices, and threats go before them. Finish
// results carry control upward: 0 running, 1 arrived, 2 failed, 3 replaced. States are entered
// through Replace, which fixes the order of exit, result and entry.
constexpr int32_t kHerdCap = 3;

svcDatosCriatura& Datos(CCriatura* pCriatura)
{
    return pCriatura->m_svcDatosCriatura;
}

float DistanceCriatura(const TVector2& a, const TVector2& b)
{
    const TVector2 d = b - a;
    return std::sqrt(Dot(d, d));
}

const svcGestorCriaturas* Gestor(const CCriatura& criatura)
{
    return criatura.m_pGestor;
}

/// The herbivore standing in the sector, or null.
const CCriatura* PreyIn(const CCriatura& criatura, const TSector* pSector)
{
    const svcGestorCriaturas* pGestor = Gestor(criatura);
    if (pGestor == nullptr)
        return nullptr;
    // Takes the first match in list order, not the nearest. The caller has already ruled out a
    // null sector, which would match animals that have none.
    for (const auto& node : pGestor->GetList())
        if (node.m_pCriatura != &criatura &&
            node.m_pCriatura->m_svcDatosCriatura.m_uEspecie == kEspecieHerbivoro &&
            node.m_pCriatura->m_svcDatosCriatura.m_Pos.sec == pSector)
            return node.m_pCriatura;
    return nullptr;
}

void Clamp100(int32_t& value)
{
    value = std::min(value, 100);
}
} // namespace

// Tries living prey or green ground by species, then carrion for any animal marked as a carrion
// eater, so a carnivore without prey can still feed on the fallen. `pWhere` may be null and is
// written only when food is found.
bool CriaturaFindsFood(const CCriatura& criatura, const TSector* pSector, TVector2* pWhere)
{
    if (pSector == nullptr)
        return false;
    const svcDatosCriatura& d = criatura.m_svcDatosCriatura;
    if (d.m_uEspecie == kEspecieCarnivoro)
    {
        if (const CCriatura* pPrey = PreyIn(criatura, pSector))
        {
            if (pWhere != nullptr)
                *pWhere = pPrey->m_svcDatosCriatura.m_Pos.pos;
            return true;
        }
    }
    else if (d.m_uEspecie == kEspecieHerbivoro && pSector->terrain == TT_ZONA_VERDE)
    {
        if (pWhere != nullptr)
            *pWhere = pSector->centre;
        return true;
    }
    if (!d.m_bCarronero || Gestor(criatura) == nullptr || Gestor(criatura)->GetEntorno() == nullptr)
        return false;
    std::vector<TPosMundo> fallen;
    Gestor(criatura)->GetEntorno()->GetFallenSoldiers(fallen);
    for (const TPosMundo& body : fallen)
        if (body.sec == pSector)
        {
            if (pWhere != nullptr)
                *pWhere = body.pos;
            return true;
        }
    return false;
}

bool SectorHasWater(const TSector* pSector)
{
    // The terrain must equal this kind exactly; it is not tested as a mask, unlike the passability
    // test in WanderWeights.
    return pSector != nullptr && pSector->terrain == TT_RIO_POCO_PROFUNDO;
}

// Counts the others of the same definition in the sector, stopping at three, so the herd moves a
// score by at most 30 where callers multiply by 10. Animals that do not herd get 0.
int32_t HerdCount(const CCriatura& criatura, const TSector* pSector)
{
    const svcGestorCriaturas* pGestor = Gestor(criatura);
    if (!criatura.m_svcDatosCriatura.m_bManada || pGestor == nullptr || pSector == nullptr)
        return 0;
    int32_t count = 0;
    for (const auto& node : pGestor->GetList())
        if (node.m_pCriatura != &criatura && node.m_pCriatura->m_Def == criatura.m_Def &&
            node.m_pCriatura->m_svcDatosCriatura.m_Pos.sec == pSector && count < kHerdCap)
            ++count;
    return count;
}

ICriaturaState::~ICriaturaState() = default;

bool ICriaturaState::HandleMessage(const sMsg& msg)
{
    // The base handles nothing itself and passes the message inward; false lets CCriatura give it
    // to the ordinary receiver.
    return m_SubState != nullptr && m_SubState->HandleMessage(msg);
}

void ICriaturaState::SetFinished(int32_t result)
{
    m_Finished = result;
    if (m_NotifyFinishedTo && m_Criatura != nullptr)
        m_Criatura->SendMsgFrom(m_NotifyFinishedTo, 0, GetKind(), static_cast<uint32_t>(result),
                                Datos(m_Criatura).m_uIDCriatura, 0, 0);
}

std::unique_ptr<ICriaturaState> ICriaturaState::Create(uint32_t kind, CCriatura* pCriatura)
{
    switch (kind)
    {
    case kCriaturaParada:
        return std::make_unique<CriaturaState_Parada>(pCriatura);
    case kCriaturaIrADestino:
        return std::make_unique<CriaturaState_IrADestino>(pCriatura);
    case kCriaturaTerrestre:
        return std::make_unique<CriaturaState_Terrestre>(pCriatura);
    default:
        return nullptr;
    }
}

void ICriaturaState::Replace(std::unique_ptr<ICriaturaState>& slot, uint32_t kind, CCriatura* pCriatura,
                             const SParamIrADestino* pParam, const StrHandle& notify)
{
    std::unique_ptr<ICriaturaState> next = Create(kind, pCriatura);
    // Tested before the old state is touched, so an unknown kind changes nothing.
    if (next == nullptr)
        return;
    std::unique_ptr<ICriaturaState> old = std::move(slot);
    if (old != nullptr)
    {
        old->OnExit();
        // A state that ended by itself keeps its result; only one still running is marked as
        // replaced.
        if (old->GetFinished() == 0)
            old->SetFinished(3);
    }
    next->SetNotifyName(notify);
    slot = std::move(next);
    // The old state lives until this function returns, so OnEnter may read its kind, but must not
    // keep the pointer.
    slot->OnEnter(old.get(), pParam);
}

void ICriaturaState::SetSubState(uint32_t kind, const SParamIrADestino* pParam)
{
    Replace(m_SubState, kind, m_Criatura, pParam, StrHandle());
}

// Without `bExit` the inner state is dropped silently: for a walk, the engine is not stopped and
// the last sector is not updated. Neither way sets a finish result, unlike Replace.
void ICriaturaState::EndSubState(bool bExit)
{
    if (m_SubState != nullptr && bExit)
        m_SubState->OnExit();
    m_SubState.reset();
}

void CriaturaState_Parada::OnEnter(const ICriaturaState* pPrevious, const SParamIrADestino* /*pParam*/)
{
    // Standing again after standing leaves the current animation alone.
    if (pPrevious != nullptr && pPrevious->GetKind() == kCriaturaParada)
        return;
    m_Criatura->PlayStandingAnimation();
}

void CriaturaState_IrADestino::OnEnter(const ICriaturaState* /*pPrevious*/, const SParamIrADestino* pParam)
{
    svcDatosCriatura& d = Datos(m_Criatura);
    m_SubCase = 0;
    // Without parameters the animal walks to where it already is.
    const SParamIrADestino param = pParam != nullptr ? *pParam : SParamIrADestino{d.m_Pos.pos, 0.0f, false};
    CNavMap* pNavMap = m_Criatura->m_pGestor != nullptr ? m_Criatura->m_pGestor->GetNavMap() : nullptr;
    m_PosDestino =
        pNavMap != nullptr ? pNavMap->Locate(param.target, d.m_uFlagsTipoTerreno) : TPosMundo{param.target};
    // Kept for OnExit, which may record it as the sector the animal came from.
    m_pSectorInicial = d.m_Pos.sec;
    CMotorCriatura* pMotor = d.m_Motor;
    if (param.bRun)
    {
        if (pMotor != nullptr)
        {
            CConfigMotor run;
            run.m_CORRIENDO = true;
            run.SetBit(CFG_CORRIENDO);
            pMotor->SetConfig(run, false);
        }
        m_Criatura->PlayAnimation(CCriatura::kAnimCorrer, RandomFloat());
    }
    else
        m_Criatura->PlayAnimation(CCriatura::kAnimAndar, RandomFloat());
    float heading = param.heading;
    // A heading of 0 counts as not given and is taken from the way to the located destination. The
    // angle is measured from the second axis, so a destination straight along x gives pi/2.
    if (heading == 0.0f)
    {
        const TVector2 to = m_PosDestino.pos - d.m_Pos.pos;
        heading = std::atan2(to.x, to.y);
    }
    if (pMotor != nullptr)
        pMotor->GoTo(m_PosDestino, heading);
}

void CriaturaState_IrADestino::Update()
{
    if (m_Finished != 0)
        return;
    if (m_SubState != nullptr)
        m_SubState->Update();
    const CMotorCriatura* pMotor = Datos(m_Criatura).m_Motor;
    if (pMotor == nullptr || pMotor->GetState() == MOTOR_FALLIDO)
    {
        // Without a way there the walk ends as a failure, so that a flight can tell.
        SetFinished(2);
        return;
    }
    // The engine must both have finished and have no last action; until then the walk goes on. On
    // arrival the animal picks its activity before the result is set, so whoever reads 1 finds the
    // flags up to date.
    if (pMotor->GetState() == MOTOR_FINALIZADO && pMotor->GetLastAction() == ACCION_NINGUNA)
    {
        m_Criatura->StartEatDrinkOrStand();
        SetFinished(1);
    }
}

void CriaturaState_IrADestino::OnExit()
{
    svcDatosCriatura& d = Datos(m_Criatura);
    // After a walk from sector A to B, A becomes the last sector, from which WanderWeights takes
    // 40 to discourage turning back. If the animal stands in the last sector already, the memory
    // stays.
    if (d.m_Pos.sec != d.m_pUltimoSector)
        d.m_pUltimoSector = m_pSectorInicial;
    if (d.m_Motor != nullptr)
        d.m_Motor->Stop();
}

void CriaturaState_Terrestre::OnEnter(const ICriaturaState* /*pPrevious*/, const SParamIrADestino* /*pParam*/)
{
    m_SubCase = 0;
}

// Looks for the nearest living battalion within the fear distance, and for a herbivore with none
// in range, the nearest carnivore. It also updates the remembered threat and distance, so each
// call affects the next.
bool CriaturaState_Terrestre::Threat()
{
    svcDatosCriatura& d = Datos(m_Criatura);
    const svcGestorCriaturas* pGestor = m_Criatura->m_pGestor;
    bool bThreat = false;
    bool bFound = false;
    if (pGestor != nullptr && pGestor->GetEntorno() != nullptr)
    {
        std::vector<STropaVista> troops;
        pGestor->GetEntorno()->GetTroops(troops);
        const STropaVista* pNearest = nullptr;
        float nearest = 0.0f;
        for (const STropaVista& troop : troops)
        {
            const float distance = DistanceCriatura(troop.centre, d.m_Pos.pos);
            if (troop.accion != 4 && distance < d.m_fDistMiedo && (pNearest == nullptr || distance < nearest))
            {
                pNearest = &troop;
                nearest = distance;
            }
        }
        if (pNearest != nullptr)
        {
            bFound = true;
            // A new battalion alarms at once, a known one only when it has come closer since the
            // last look. With a fear distance of 1000, a first sight at 900 alarms, 950 does not,
            // and 940 then does, because the distance is stored each time.
            bThreat = pNearest->uIDTropa != d.m_tropaCercana || nearest < d.m_distCercano;
            d.m_tropaCercana = pNearest->uIDTropa;
            d.m_distCercano = nearest;
        }
    }
    if (!bFound && d.m_uEspecie == kEspecieHerbivoro && pGestor != nullptr)
    {
        CCriatura* pNearest = nullptr;
        float nearest = 0.0f;
        for (const auto& node : pGestor->GetList())
        {
            const svcDatosCriatura& other = node.m_pCriatura->m_svcDatosCriatura;
            const float distance = DistanceCriatura(other.m_Pos.pos, d.m_Pos.pos);
            if (node.m_pCriatura != m_Criatura && other.m_uEspecie == kEspecieCarnivoro &&
                distance < d.m_fDistMiedo && (pNearest == nullptr || distance < nearest))
            {
                pNearest = node.m_pCriatura;
                nearest = distance;
            }
        }
        if (pNearest != nullptr)
        {
            bThreat = pNearest != d.m_carnCercano || nearest < d.m_distCercano;
            d.m_carnCercano = pNearest;
            d.m_distCercano = nearest;
        }
    }
    // A bombardment alarms by itself, whatever the distances say, for as long as the flag stands.
    return bThreat || d.m_EnZonaDeBombardeo;
}

SParamIrADestino CriaturaState_Terrestre::FlightTarget(const TVector2& from) const
{
    const svcDatosCriatura& d = Datos(m_Criatura);
    TVector2 dir = d.m_Pos.pos - from;
    // Standing on the threat gives no direction, and the division by the length below would fail;
    // the added 0.1 keeps the random one from being zero.
    if (std::fabs(dir.x) < 0.000001f && std::fabs(dir.y) < 0.000001f)
        dir = {RandomFloat() + 0.1f, RandomFloat() + 0.1f};
    // For a random value from 0 to 1, the course swings up to 0.3 radians, about 17 degrees, to
    // either side, and the distance below varies by 500 around m_fDistHuir: 3000 becomes 2500 to
    // 3500.
    const float turn = RandomFloat() * 0.6f - 0.3f;
    const float c = std::cos(turn), s = std::sin(turn);
    dir = {dir.x * c + dir.y * s, dir.y * c - dir.x * s};
    const float length = std::sqrt(Dot(dir, dir));
    dir = dir * (1.0f / length);
    const float distance = d.m_fDistHuir + RandomFloat() * 1000.0f - 500.0f;
    return {d.m_Pos.pos + dir * distance, std::atan2(dir.x, dir.y), true};
}

// Returns one entry per edge of the current sector, with weight 0 where there is no neighbour or
// its terrain is barred to the animal. Without a current sector the list is empty.
std::vector<SWanderChoice> CriaturaState_Terrestre::WanderWeights() const
{
    const svcDatosCriatura& d = Datos(m_Criatura);
    std::vector<SWanderChoice> choices;
    if (d.m_Pos.sec == nullptr)
        return choices;
    for (const TArista& edge : d.m_Pos.sec->edges)
    {
        TSector* pSector = edge.neighbour;
        SWanderChoice choice{pSector, 0};
        if (pSector != nullptr && (pSector->terrain & d.m_uFlagsTipoTerreno) != 0)
        {
            int32_t weight = 10;
            if (pSector == d.m_pUltimoSector)
                weight -= 40;
            if (SectorHasWater(pSector))
                weight += d.m_iSed;
            if (CriaturaFindsFood(*m_Criatura, pSector, nullptr))
                weight += d.m_iHambre;
            weight += 10 * HerdCount(*m_Criatura, pSector);
            // Terrain of cost 0 adds 50, cost 1 adds nothing and a higher cost subtracts. With
            // thirst 60, a water sector of cost 0.5 without food but with two herd mates weighs 10
            // + 60 + 20 + 25 = 115.
            weight += static_cast<int32_t>(
                (1.0f - GetTerrainCost(d.m_iTerrenosPreferidos, pSector->terrain)) * 50.0f);
            // The floor of 1 leaves a passable sector some chance: the last sector at cost 1 and
            // with nothing to offer would come to -30.
            choice.weight = std::max(weight, 1);
        }
        choices.push_back(choice);
    }
    return choices;
}

void CriaturaState_Terrestre::ChooseWanderTarget()
{
    const svcDatosCriatura& d = Datos(m_Criatura);
    const std::vector<SWanderChoice> choices = WanderWeights();
    int32_t sum = 0;
    for (const SWanderChoice& choice : choices)
        sum += choice.weight;
    TSector* pChosen = d.m_Pos.sec;
    if (sum > 0)
    {
        // Each weight takes a share of the range. With weights 10, 0 and 30, a draw of 10 passes
        // the first and becomes 0, passes the second because 0 is not below 0, and picks the
        // third; a barred sector is never drawn.
        int32_t draw = RandomRange(0, sum - 1);
        for (const SWanderChoice& choice : choices)
        {
            if (draw < choice.weight)
            {
                pChosen = choice.sector;
                break;
            }
            draw -= choice.weight;
        }
    }
    // The animal's own sector is the fallback when nothing can be drawn, so null here means it
    // stands in no sector and no walk starts.
    if (pChosen == nullptr)
        return;
    TVector2 target{};
    // A carnivore heads for the food itself; the others, and a carnivore finding none, take a
    // random point no farther from the sector's centre than its radius.
    if (!(d.m_uEspecie == kEspecieCarnivoro && CriaturaFindsFood(*m_Criatura, pChosen, &target)))
    {
        float x = 0.0f, z = 0.0f, radius = 0.0f;
        pChosen->GetCentreAndRadius(x, z, radius);
        const float angle = RandomFloat() * std::numbers::pi_v<float>;
        const float distance = RandomFloat() * radius;
        target = {x + std::cos(angle) * distance, z + std::sin(angle) * distance};
    }
    const TVector2 to = target - d.m_Pos.pos;
    const SParamIrADestino param{target, std::atan2(to.x, to.y), false};
    SetSubState(kCriaturaIrADestino, &param);
}

void CriaturaState_Terrestre::StartFlight()
{
    svcDatosCriatura& d = Datos(m_Criatura);
    // The old walk must go first, as its OnExit stops the engine, which the new walk then sets
    // going.
    EndSubState(true);
    TVector2 from{d.m_PosBombardeo[0], d.m_PosBombardeo[1]};
    bool bTroop = false;
    if (d.m_tropaCercana != 0 && m_Criatura->m_pGestor != nullptr &&
        m_Criatura->m_pGestor->GetEntorno() != nullptr)
    {
        std::vector<STropaVista> troops;
        m_Criatura->m_pGestor->GetEntorno()->GetTroops(troops);
        // The centre is read afresh, since the battalion may have moved since Threat saw it. One
        // no longer listed leaves `bTroop` false, and the flight turns to the next source.
        for (const STropaVista& troop : troops)
            if (troop.uIDTropa == d.m_tropaCercana)
            {
                from = troop.centre;
                bTroop = true;
            }
    }
    // A battalion goes before a carnivore, and a carnivore before the impact point already in
    // `from`. Fleeing the impact itself uses up the bombardment flag.
    if (!bTroop && d.m_carnCercano != nullptr)
        from = d.m_carnCercano->m_svcDatosCriatura.m_Pos.pos;
    else if (!bTroop)
        d.m_EnZonaDeBombardeo = false;
    const SParamIrADestino param = FlightTarget(from);
    SetSubState(kCriaturaIrADestino, &param);
}

bool CriaturaState_Terrestre::DecideMove() const
{
    const svcDatosCriatura& d = Datos(m_Criatura);
    // With activity 30, hunger 40, thirst 20 and tiredness 50 the score is 40; two herd mates
    // lower it to 20, and eating would add the hunger once more, making 60. A score of 0 or less
    // never moves.
    int32_t score = d.m_iActividad + d.m_iHambre + d.m_iSed - d.m_iCansancio;
    if (d.m_bComiendo)
        score += d.m_iHambre;
    if (d.m_bBebiendo)
        score += d.m_iSed;
    score -= 10 * HerdCount(*m_Criatura, d.m_Pos.sec);
    return RandomRange(0, 100) < score;
}

bool CriaturaState_Terrestre::DecideStop() const
{
    const svcDatosCriatura& d = Datos(m_Criatura);
    int32_t score = d.m_iCansancio - d.m_iActividad;
    // What the sector offers holds the animal, and what it lacks drives it on. Tiredness 50,
    // activity 30, hunger 40 with food and thirst 20 without water give 50 - 30 + 40 - 20 = 40.
    score += CriaturaFindsFood(*m_Criatura, d.m_Pos.sec, nullptr) ? d.m_iHambre : -d.m_iHambre;
    score += SectorHasWater(d.m_Pos.sec) ? d.m_iSed : -d.m_iSed;
    score -= 10 * HerdCount(*m_Criatura, d.m_Pos.sec);
    return RandomRange(0, 100) < score;
}

void CriaturaState_Terrestre::Update()
{
    if (m_Finished != 0)
        return;
    if (m_SubState != nullptr)
        m_SubState->Update();
    // A finished walk leads into the next within the same call, whatever its result, so a
    // wandering animal does not wait for the next decision.
    if (m_SubCase == 2 && m_SubState != nullptr && m_SubState->GetFinished() != 0)
        ChooseWanderTarget();
    svcDatosCriatura& d = Datos(m_Criatura);
    // The inner walk above runs on every call; everything below runs only once per kDecisionPeriod
    // calls, so the needs grow per decision and not per step.
    if (++d.m_uTickCount < kDecisionPeriod)
        return;
    d.m_uTickCount = 0;
    if (RandomRange(1, 10) == 1)
        d.m_iHambre += d.m_iIncHambre;
    switch (m_SubCase)
    {
    case 0:
        if (d.m_bComiendo)
            d.m_iHambre = std::max(0, d.m_iHambre - d.m_iDecHambre);
        if (d.m_bBebiendo)
            d.m_iSed = std::max(0, d.m_iSed - d.m_iDecSed);
        d.m_iCansancio = std::max(0, d.m_iCansancio - d.m_iDecCansancio);
        if (Threat())
        {
            // Both flags must fall on leaving rest: DecideMove counts them, and
            // StartEatDrinkOrStand would take an old one for a fresh choice.
            d.m_bComiendo = d.m_bBebiendo = false;
            m_SubCase = 3;
        }
        else if (DecideMove())
        {
            d.m_bComiendo = d.m_bBebiendo = false;
            m_SubCase = 1;
        }
        break;
    case 1:
        ChooseWanderTarget();
        m_SubCase = 2;
        break;
    case 2:
        d.m_iHambre += d.m_iIncHambre;
        d.m_iSed += d.m_iIncSed;
        d.m_iCansancio += d.m_iIncCansancio;
        Clamp100(d.m_iHambre);
        Clamp100(d.m_iSed);
        Clamp100(d.m_iCansancio);
        if (Threat())
        {
            // Ending the walk here stops the engine at once; the flight itself starts at the next
            // decision, in case 3.
            EndSubState(true);
            m_SubCase = 3;
        }
        else if (DecideStop())
        {
            EndSubState(true);
            m_Criatura->StartEatDrinkOrStand();
            m_SubCase = 0;
        }
        break;
    case 3:
        StartFlight();
        m_SubCase = 4;
        break;
    case 4:
        d.m_iHambre += d.m_iIncHambre;
        // Fleeing costs three times the thirst and tiredness of wandering, but the same hunger.
        d.m_iSed += 3 * d.m_iIncSed;
        d.m_iCansancio += 3 * d.m_iIncCansancio;
        Clamp100(d.m_iHambre);
        Clamp100(d.m_iSed);
        Clamp100(d.m_iCansancio);
        // Tested before the walk's result, so a threat that is new or closer turns the flight anew
        // even if the last one has just ended.
        if (Threat())
            m_SubCase = 3;
        else if (m_SubState == nullptr || m_SubState->GetFinished() != 0)
        {
            if (m_SubState == nullptr || m_SubState->GetFinished() != 1)
            {
                // A flight with no way out ends the whole land state, and CCriatura::Update then
                // puts the animal into standing.
                SetFinished(2);
                break;
            }
            // Forgetting the threats makes the same battalion or carnivore count as new, and so
            // alarm again, when it next comes within range.
            d.m_tropaCercana = 0;
            d.m_carnCercano = nullptr;
            EndSubState(false);
            m_SubCase = 1;
        }
        break;
    default:
        break;
    }
}
} // namespace game

#include "platform/Safeguards.h"
