// svcCondicionesVictoria: objectives, areas and the sudden-death countdown.
#include "battle/mode/referee/CondicionesVictoria.h"

#include "app/StartupConfig.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/strings/TextCompare.h"

#include <cmath>
#include <cstring>
#include <string>

namespace game
{
namespace
{
/// The longest victory time a map may ask for, in minutes; longer ones are cut to it.
constexpr float kMaxVictoryMinutes = 100000.0f;

// A configured rate of zero becomes 10 steps a second, so no duration computed from it shrinks to
// nothing.
uint32_t LogicFpsVictoria()
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps != 0 ? uFps : 10u;
}

void SendToHud(uint32_t uMsg, MsgParam p1 = 0, MsgParam p2 = 0)
{
    const sMsg msg = sMsg::Make(uMsg, p1, p2);
    SendMsg(StrHandle("UIGameBattleMain"), &msg);
}

int32_t LivingSoldiers(const svcDatosTropa& troop)
{
    return static_cast<int32_t>(troop.m_Unidades.size());
}

// Life counts 100 points a soldier and the division drops the remainder: 6050 points give 60
// soldiers.
int32_t FullStrength(const svcDatosTropa& troop)
{
    return troop.m_VidaTotal / 100;
}

// Objectives() returns a reference, so the empty list has to outlive the call.
const TListaObjetivos& NoObjectives()
{
    static const TListaObjetivos kNone;
    return kNone;
}
} // namespace

// The tree is needed only for the lookups, and its registry entry is released once they are done.
// Without a tree nothing is looked up and nothing is released.
svcCondicionesVictoria::svcCondicionesVictoria()
{
    auto* pTree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (pTree == nullptr)
        return;
    m_pMapa = pTree->FindService<CBattleMapData>();
    m_pModelo = pTree->FindService<svcModeloCombate>();
    m_pPausa = pTree->FindService<CBattlePause>();
    SystemRegistryRelease(kSystemRegistryCode);
}

// The pointers are kept, not owned, so whatever they point to must outlive this object.
svcCondicionesVictoria::svcCondicionesVictoria(const CBattleMapData* pMapa, const ICombatWorld* pTropas,
                                               const CBattlePause* pPausa)
    : m_pMapa(pMapa), m_pTropas(pTropas), m_pPausa(pPausa)
{
}

// Looks the world up on each call instead of caching it. A world given directly wins over the
// combat model's, and with neither the callers still get a world to walk.
const ICombatWorld& svcCondicionesVictoria::Troops() const
{
    if (m_pTropas != nullptr)
        return *m_pTropas;
    // The battle's world is set on the combat model once the troops exist, after this service was built.
    if (m_pModelo != nullptr && m_pModelo->GetWorld() != nullptr)
        return *m_pModelo->GetWorld();
    return NoCombatWorld();
}

const TListaObjetivos& svcCondicionesVictoria::Objectives(uint32_t side) const
{
    return m_pMapa != nullptr ? m_pMapa->GetObjectives(side) : NoObjectives();
}

// Rebuilds the area list and resets the clocks, the leader and both possibility flags. The
// position of an area in m_AreaState matters later, since CheckAreas sends it to the HUD as the
// area's number.
bool svcCondicionesVictoria::Start()
{
    m_AreaState.clear();
    if (m_pMapa != nullptr)
        for (const SZone& zone : m_pMapa->m_Zones)
        {
            if (zone.kind != 1 || zone.polygon.size() < 2)
                continue;
            SAreaState area;
            area.m_Nombre = zone.name;
            for (const auto& point : zone.polygon)
            {
                area.m_pos.x += point[0];
                area.m_pos.y += point[1];
            }
            const auto count = static_cast<float>(zone.polygon.size());
            // The mean of the corners, not the true centroid: (0,0), (10,0), (10,10) and (0,10)
            // give (5,5). The size test above keeps the count from being zero.
            area.m_pos = {area.m_pos.x / count, area.m_pos.y / count};
            m_AreaState.push_back(area);
        }
    m_bTimerCounting = false;
    m_bTimerEnabled = false;
    m_bBattleStarted = false;
    m_uTicsTotal = 0;
    m_uTicsElapsed = 0;
    m_uBattleTicsElapsed = 0;
    m_uStepAreaCheck = 3 * LogicFpsVictoria();
    m_GanadorActual = kNadie;
    m_bPosibilidadAtacante = true;
    m_bPosibilidadDefensor = true;
    return true;
}

// Areas are looked at before sudden death, so a zone taken in this step already counts for the
// leader chosen in it. A pause freezes both clocks.
void svcCondicionesVictoria::Update()
{
    if (m_pPausa != nullptr && m_pPausa->IsPaused())
        return;
    if (m_bBattleStarted)
    {
        // The value before the decrement decides, so a counter of 0 checks at once and never wraps
        // below zero. At 10 steps a second it is reloaded with 30: thirty steps count down and the
        // next one checks.
        const uint32_t uTaken = m_uStepAreaCheck;
        m_uStepAreaCheck = uTaken != 0 ? uTaken - 1 : 0;
        if (uTaken == 0)
        {
            m_uStepAreaCheck = 3 * LogicFpsVictoria();
            CheckAreas();
        }
        ++m_uBattleTicsElapsed;
    }
    UpdateSuddenDeath();
}

// An area changes hands only when living troops of a single side stand in it. Empty or contested,
// it stays with its last holder, so a side may take a zone and march on.
void svcCondicionesVictoria::CheckAreas()
{
    for (size_t i = 0; i < m_AreaState.size(); ++i)
    {
        SAreaState& area = m_AreaState[i];
        const SZone* zone = m_pMapa != nullptr ? m_pMapa->FindZone(area.m_Nombre) : nullptr;
        if (zone == nullptr)
            continue;
        std::vector<TVector2> polygon;
        polygon.reserve(zone->polygon.size());
        for (const auto& point : zone->polygon)
            polygon.push_back({point[0], point[1]});
        uint32_t candidate = kNadie;
        uint32_t batallon = 0;
        bool contested = false;
        ForEachTroop(Troops(),
                     [&](const svcDatosTropa& troop)
                     {
                         // Once two sides are found inside, the remaining troops are skipped, as
                         // nothing can undo the contest.
                         if (contested || troop.m_Unidades.empty() ||
                             !PointInPolygon2D(polygon, troop.m_Center))
                             return;
                         if (candidate == kNadie)
                         {
                             // The first troop found inside gives both the side and the battalion
                             // recorded for the area.
                             candidate = troop.m_TipoBando;
                             batallon = troop.m_uIDBatallon;
                         }
                         else if (troop.m_TipoBando != candidate)
                             contested = true;
                     });
        if (candidate == kNadie || contested || candidate == area.m_Bando)
            continue;
        // Saved before the overwrite because the HUD message carries the former holder.
        const uint32_t previous = area.m_Bando;
        area.m_Bando = candidate;
        area.m_uIDBatallon = batallon;
        SendToHud(kMsgZonaOcupada, i, previous);
    }
    // The flag drops once and only Start raises it again, so the HUD is told a single time that a
    // side has run out of reachable objectives.
    if (m_bPosibilidadAtacante && !CanStillWin(1))
    {
        m_bPosibilidadAtacante = false;
        SendToHud(kMsgAtacanteSinObjetivos);
    }
    if (m_bPosibilidadDefensor && !CanStillWin(0))
    {
        m_bPosibilidadDefensor = false;
        SendToHud(kMsgDefensorSinObjetivos);
    }
}

// Keeps the countdown tied to whichever side is winning at the moment. It restarts when the lead
// passes to the other side and stops when neither side is winning. It only marks the leader;
// HasWon decides the victory.
void svcCondicionesVictoria::UpdateSuddenDeath()
{
    if (!m_bTimerEnabled)
        return;
    // The count stops at the total, so IsTimeUp stays true until the timer is restarted or
    // stopped.
    if (m_bTimerCounting && m_uTicsElapsed != m_uTicsTotal)
        ++m_uTicsElapsed;
    if (m_GanadorActual == kNadie)
    {
        if (IsWinning(1))
            ChangeLeader(1, kMsgMuerteSubitaAtacante);
        else if (IsWinning(0))
            ChangeLeader(0, kMsgMuerteSubitaDefensor);
        return;
    }
    // When both sides are winning, the lead settles on the defender: a leading attacker loses it,
    // while a leading defender keeps it.
    const bool w1 = IsWinning(1);
    const bool w0 = IsWinning(0);
    if (m_GanadorActual == 1 && w0)
        ChangeLeader(0, kMsgMuerteSubitaDefensor);
    else if (m_GanadorActual == 0 && w1 && !w0)
        ChangeLeader(1, kMsgMuerteSubitaAtacante);
    else if (!w1 && !w0)
    {
        // The message depends on who was leading, so it must go out before the leader is cleared.
        if (m_GanadorActual == 1)
            SendToHud(kMsgFinMuerteSubitaAtacante);
        else if (m_GanadorActual == 0)
            SendToHud(kMsgFinMuerteSubitaDefensor);
        StopTimer();
        m_GanadorActual = kNadie;
        m_uStepAreaCheck = 0;
    }
}

// Each new leader gets the full time. The area counter drops to 0, so in a started battle the next
// unpaused step looks at the areas without waiting.
void svcCondicionesVictoria::ChangeLeader(uint32_t side, uint32_t uMsg)
{
    StartTimer();
    m_GanadorActual = side;
    m_uStepAreaCheck = 0;
    SendToHud(uMsg);
}

// Turns the map's minutes into logic steps: 2.5 minutes are 120 + 30 = 150 seconds, or 1500 steps
// at 10 a second. A result of 0 means no time limit, since IsTimeUp refuses a zero total. The
// negated comparison also sends NaN to 0.
uint32_t svcCondicionesVictoria::ComputeTicsTotal() const
{
    float minutes = m_pMapa != nullptr ? m_pMapa->m_VictoryTime : 0.0f;
    // The time comes from the map file: nothing below zero, and nothing that overflows the step count.
    if (!(minutes > 0.0f))
        return 0;
    if (minutes > kMaxVictoryMinutes)
        minutes = kMaxVictoryMinutes;
    const float whole = std::floor(minutes);
    const auto seconds =
        static_cast<uint32_t>(whole) * 60u + static_cast<uint32_t>((minutes - whole) * 60.0f);
    return seconds * LogicFpsVictoria();
}

void svcCondicionesVictoria::StartTimer()
{
    m_bTimerCounting = true;
    m_uTicsElapsed = 0;
    m_uTicsTotal = ComputeTicsTotal();
}

void svcCondicionesVictoria::StopTimer()
{
    m_bTimerCounting = false;
    m_uTicsElapsed = 0;
    m_uTicsTotal = ComputeTicsTotal();
}

bool svcCondicionesVictoria::IsTimeUp() const
{
    return m_bTimerCounting && m_uTicsTotal != 0 && m_uTicsElapsed >= m_uTicsTotal;
}

// Wiping out the enemy wins at once, without any countdown. Objectives win only when the time is
// up, and one that is met is enough. In a world without troops this holds for both sides.
bool svcCondicionesVictoria::HasWon(uint32_t side) const
{
    if (IsTimeUp() && CountMetObjectives(side) > 0)
        return true;
    return CountLivingTroops(OtherSide(side)) == 0;
}

// The same tests as HasWon without the clock; this is what starts and keeps the sudden death.
bool svcCondicionesVictoria::IsWinning(uint32_t side) const
{
    return CountMetObjectives(side) > 0 || CountLivingTroops(OtherSide(side)) == 0;
}

int32_t svcCondicionesVictoria::CountObjectives(uint32_t side) const
{
    return side <= 1 ? static_cast<int32_t>(Objectives(side).size()) : 0;
}

// Every condition of an objective must hold for it to count, while the objectives are alternatives
// to each other. An objective without conditions counts as met.
int32_t svcCondicionesVictoria::CountMetObjectives(uint32_t side) const
{
    if (side > 1)
        return 0;
    int32_t met = 0;
    for (const TObjetivo& objective : Objectives(side))
    {
        bool holds = true;
        for (const sSubCondicion& sub : objective)
            if (!EvaluateSubCondition(sub, side))
            {
                holds = false;
                break;
            }
        met += holds ? 1 : 0;
    }
    return met;
}

// The sums are 64-bit so that the callers can multiply by 100 before dividing. Troops without
// soldiers left still add to the full strength and to the fallen.
void svcCondicionesVictoria::SumStrength(uint32_t side, int64_t& full, int64_t& fallen, int64_t& living) const
{
    full = fallen = living = 0;
    ForEachTroop(Troops(),
                 [&](const svcDatosTropa& troop)
                 {
                     if (troop.m_TipoBando != side)
                         return;
                     full += FullStrength(troop);
                     living += LivingSoldiers(troop);
                     fallen += FullStrength(troop) - LivingSoldiers(troop);
                 });
}

bool svcCondicionesVictoria::EvaluateSubCondition(const sSubCondicion& sub, uint32_t side) const
{
    int64_t full = 0;
    int64_t fallen = 0;
    int64_t living = 0;
    const int64_t percent = sub.FirstWord();
    switch (sub.m_Tipo)
    {
    // Percentages are cut to whole numbers: with 200 enemies, 150 fallen give 75 and meet a demand
    // of 75, but 149 give 74 and do not.
    case kAniquilacion:
        SumStrength(OtherSide(side), full, fallen, living);
        // An enemy that never had any strength has nothing left to annihilate.
        return full == 0 || fallen * 100 / full >= percent;
    case kProteccionZona:
        return HoldsZone(sub, side);
    case kDestruccionEdif:
    case kProteccionEdif:
        return true;
    // The soldier count matters when the demanded percentage is 0, which a wiped-out side would
    // otherwise meet.
    case kMantenerTropas:
        return KeepsTroops(sub, side) && CountSoldiers(side, kTodasClases) > 0;
    default:
        return false;
    }
}

// Conditions of other kinds pass, so CanStillWin can run it over a whole objective and only lost
// troops rule it out.
bool svcCondicionesVictoria::KeepsTroops(const sSubCondicion& sub, uint32_t side) const
{
    if (sub.m_Tipo != kMantenerTropas)
        return true;
    int64_t full = 0;
    int64_t fallen = 0;
    int64_t living = 0;
    SumStrength(side, full, fallen, living);
    // A side that never had any strength keeps none of it.
    return full != 0 && living * 100 / full >= static_cast<int64_t>(sub.FirstWord());
}

// Compares names without regard to case. A name that matches no area tracked by Start counts as
// not held.
bool svcCondicionesVictoria::HoldsZone(const sSubCondicion& sub, uint32_t side) const
{
    const std::string name = sub.ZoneName();
    for (const SAreaState& area : m_AreaState)
        if (StrCmpNoCase(area.m_Nombre.Text(), name.c_str()) == 0)
            return area.m_Bando == side;
    return false;
}

// Tells whether an objective is still within reach, not whether it is met. Zones don't rule one
// out, as they can change hands; a broken keep-troops demand does.
bool svcCondicionesVictoria::CanStillWin(uint32_t side) const
{
    if (side > 1)
        return false;
    const TListaObjetivos& objectives = Objectives(side);
    const auto loneAnnihilation = [](const TObjetivo& objective)
    { return objective.size() == 1 && objective[0].m_Tipo == kAniquilacion; };
    for (const TObjetivo& objective : objectives)
    {
        if (loneAnnihilation(objective))
            continue;
        bool possible = true;
        for (const sSubCondicion& sub : objective)
            possible = possible && KeepsTroops(sub, side);
        if (possible)
            return true;
    }
    // A lone annihilation was skipped above, so it keeps the side in play only as its single
    // objective. Next to a keep-troops objective that is lost, the answer is false.
    return objectives.empty() || (objectives.size() == 1 && loneAnnihilation(objectives[0]));
}

// Counts battalions, not soldiers: one survivor is enough for a battalion to count.
int32_t svcCondicionesVictoria::CountLivingTroops(uint32_t side) const
{
    int32_t count = 0;
    ForEachTroop(Troops(), [&](const svcDatosTropa& troop)
                 { count += troop.m_TipoBando == side && !troop.m_Unidades.empty() ? 1 : 0; });
    return count;
}

int32_t svcCondicionesVictoria::CountSoldiers(uint32_t side, uint32_t clase) const
{
    int32_t count = 0;
    ForEachTroop(Troops(),
                 [&](const svcDatosTropa& troop)
                 {
                     if (troop.m_TipoBando == side && (clase == kTodasClases || troop.m_ClaseTropa == clase))
                         count += LivingSoldiers(troop);
                 });
    return count;
}

// Rounds down per troop before adding: two troops of 150 life give 1 + 1 = 2, not 3.
int32_t svcCondicionesVictoria::GetFullStrength(uint32_t side) const
{
    int32_t full = 0;
    ForEachTroop(Troops(), [&](const svcDatosTropa& troop)
                 { full += troop.m_TipoBando == side ? FullStrength(troop) : 0; });
    return full;
}

// Classes 0, 1 and 2 weigh 1, 2 and 3 a soldier and other classes add nothing: 100, 50 and 20
// soldiers give 100 + 100 + 60 = 260.
int32_t svcCondicionesVictoria::GetWeightedStrength(uint32_t side) const
{
    return CountSoldiers(side, 0) + 2 * CountSoldiers(side, 1) + 3 * CountSoldiers(side, 2);
}

int32_t svcCondicionesVictoria::CountAreasHeld(uint32_t side) const
{
    int32_t count = 0;
    for (const SAreaState& area : m_AreaState)
        count += area.m_Bando == side ? 1 : 0;
    return count;
}

// With a weighted strength of 100 against 30 the ratio is 0.3 and the side is overwhelming. If the
// attacker's objectives ask for more than annihilation, a single area in enemy hands prevents it.
bool svcCondicionesVictoria::IsOverwhelming(uint32_t side) const
{
    if (!ObjectivesAreAnnihilationOnly() && CountAreasHeld(OtherSide(side)) >= 1)
        return false;
    const int32_t own = GetWeightedStrength(side);
    if (own == 0)
        return false;
    return static_cast<float>(GetWeightedStrength(OtherSide(side))) / static_cast<float>(own) < 0.35f;
}

// The band just above the overwhelming limit, such as 38 against 100. Areas play no part here.
bool svcCondicionesVictoria::IsAlmostOverwhelming(uint32_t side) const
{
    const int32_t own = GetWeightedStrength(side);
    if (own == 0)
        return false;
    const float ratio = static_cast<float>(GetWeightedStrength(OtherSide(side))) / static_cast<float>(own);
    return ratio > 0.35f && ratio <= 0.4f;
}

// Only the attacker's list is read, whichever side the caller asks about; an empty list gives
// true.
bool svcCondicionesVictoria::ObjectivesAreAnnihilationOnly() const
{
    for (const TObjetivo& objective : Objectives(1))
        for (const sSubCondicion& sub : objective)
            if (sub.m_Tipo != kAniquilacion)
                return false;
    return true;
}

// True once more than 15 percent of the time has run: of 1500 steps, 300 elapsed leave 0.8, which
// is below 0.85. The zero test also guards the division.
bool svcCondicionesVictoria::IsCountdownPastFirstPart() const
{
    if (!m_bTimerCounting || m_uTicsTotal == 0)
        return false;
    const float left = static_cast<float>(m_uTicsTotal) - static_cast<float>(m_uTicsElapsed);
    return left / static_cast<float>(m_uTicsTotal) < 0.85f;
}
} // namespace game

#include "platform/Safeguards.h"
