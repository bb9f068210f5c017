// The combat manager's melees: gathering both sides, pairing soldiers into fights at their spots, the flags,
// and re-pairing as soldiers fall and troops leave.
#include "battle/movement/combat/GestorCombate.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/MeleeWorld.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/TTramoMotor.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "core/messaging/Msg.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// FindOpponent's ceilings on the fights one soldier or one gun may hold. They equal the pass
// limits below, so the first pairing and the later joins fill an opponent to the same level.
constexpr int32_t kMaxLuchas = 5;
constexpr int32_t kMaxLuchasCanon = 40;
constexpr uint32_t kPasadasLinea = 5;
constexpr uint32_t kPasadasCanon = 40;
constexpr uint32_t kMeleeClaseCaballeria = 1;
constexpr uint32_t kMeleeClaseArtilleria = 2;
constexpr uint32_t kMaskObstaculo = 0x80000u;
constexpr float kRadioCaballeria = 150.0f;
constexpr float kRadioInfanteria = 70.0f;

bool IsGun(const game::svcDatosUnidad& soldier)
{
    return soldier.m_ClaseTropa == static_cast<int32_t>(kMeleeClaseArtilleria);
}

bool IsCavalry(const game::svcDatosUnidad& soldier)
{
    return soldier.m_ClaseTropa == static_cast<int32_t>(kMeleeClaseCaballeria);
}

/// A right turn by degrees, as headings grow.
TVector2 Rotate(const TVector2& v, float degrees)
{
    // This matches headings whose forward vector is (-sin, -cos), as PairGuns builds it. Heading 0
    // is (0, -1), and turning that by 90 degrees gives (-1, 0), which is the forward vector of
    // heading 90.
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c + v.y * s, v.y * c - v.x * s};
}

TVector2 Add(const TVector2& a, const TVector2& b, float scale)
{
    return {a.x + b.x * scale, a.y + b.y * scale};
}

/// A unit vector from two draws; (1, 0) when both are 0.
TVector2 RandomDirection()
{
    const float x = static_cast<float>(RandomRange(-100, 100));
    const float z = static_cast<float>(RandomRange(-100, 100));
    const float length = std::sqrt(x * x + z * z);
    return length > 0.0f ? TVector2{x / length, z / length} : TVector2{1.0f, 0.0f};
}

bool Contains(const std::vector<uint32_t>& list, uint32_t id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

/// The rules of one melee over the battle's worlds.
class CMeleeRules
{
public:
    // Only references are kept, so an instance is cheap and is made anew for each call or melee.
    // m_Falling is the one piece of state of its own and starts empty each time.
    CMeleeRules(game::ICombatWorld& world, game::IMeleeWorld& melee, SMeleeCombat& combat)
        : m_World(world), m_Melee(melee), m_Combat(combat)
    {
    }

    void Init(game::svcDatosTropa& a, game::svcDatosTropa& b);
    void AddTroop(game::svcDatosTropa& troop);
    /// The fallen and the troops leaving.
    void Step();
    /// Passes the soldier's flag on (or drops it) and takes the soldier out.
    void RemoveFallen(uint32_t idUnidad);
    void PairWaiting();
    void MakeEffects();
    bool HasArtillery() const;
    void Release();

private:
    std::list<std::unique_ptr<SMeleeUnidad>>& Side(bool atacante)
    {
        return atacante ? m_Combat.m_UnidadesAtacantes : m_Combat.m_UnidadesDefensores;
    }
    const std::list<std::unique_ptr<SMeleeUnidad>>& Side(bool atacante) const
    {
        return atacante ? m_Combat.m_UnidadesAtacantes : m_Combat.m_UnidadesDefensores;
    }
    game::svcDatosUnidad* Soldier(const SMeleeUnidad& unit) const
    {
        return m_World.FindUnidad(unit.m_UnidadID);
    }
    bool InMelee(const game::svcDatosUnidad& soldier) const
    {
        return m_World.GetUnitAction(soldier) == static_cast<int32_t>(game::kAccionMelee);
    }

    void BuildSide(const std::vector<uint32_t>& troops, bool atacante);
    SMeleeUnidad& AddUnit(bool atacante, uint32_t idUnidad);
    void PairLine();
    void PairGuns();
    SMeleeUnidad* FindOpponent(const SMeleeUnidad& unit) const;
    void PutToWait(SMeleeUnidad& unit);
    void StopWaiting(SMeleeUnidad& unit);
    void CreateFight(SMeleeUnidad& a, SMeleeUnidad& b);
    void Place(SMeleeLuchaUnidades& fight);
    void PlaceBeside(SMeleeLuchaUnidades& fight, SMeleeUnidad& mover, SMeleeUnidad& anchor, float spacing);
    void PlaceNewSpot(SMeleeLuchaUnidades& fight, float spacing);
    void PlaceByGun(SMeleeLuchaUnidades& fight);
    TVector2 Snap(const TVector2& point, const SMeleeLuchaUnidades& fight) const;
    void Order(game::svcDatosUnidad& soldier, const TVector2& where, uint32_t idEnemigo,
               SMeleeLuchaUnidades& fight, bool change);
    void RemoveSoldier(uint32_t idUnidad);
    void RemoveTroop(uint32_t idTropa);
    game::svcDatosUnidad* ChooseBearer(const game::svcDatosTropa& troop, bool fromCentre) const;
    int32_t OtherFights(const SMeleeUnidad& unit) const { return unit.m_NumLuchas - 1; }

    game::ICombatWorld& m_World;
    game::IMeleeWorld& m_Melee;
    SMeleeCombat& m_Combat;
    std::vector<uint32_t> m_Falling; ///< the fallen being taken out: no flag passes to them
};

// Only a's m_TipoBando is read and b simply gets the opposite list. AddTroop, RemoveTroop and
// ChooseBearer go by each troop's own value, so the two troops must belong to opposing sides.
void CMeleeRules::Init(game::svcDatosTropa& a, game::svcDatosTropa& b)
{
    const bool aAtaca = a.m_TipoBando != 0;
    (aAtaca ? m_Combat.m_TropaIDAtacantes : m_Combat.m_TropaIDDefensores).push_back(a.m_uIDTropa);
    (aAtaca ? m_Combat.m_TropaIDDefensores : m_Combat.m_TropaIDAtacantes).push_back(b.m_uIDTropa);
    // Both sides must be complete before pairing, since the pairing methods compare and walk the
    // two unit lists.
    BuildSide(m_Combat.m_TropaIDAtacantes, true);
    BuildSide(m_Combat.m_TropaIDDefensores, false);
    if (HasArtillery())
        PairGuns();
    else
        PairLine();

    // The melee's position is the midpoint of the two troops. It has to be set before the flags
    // are handed out, because ChooseBearer measures from it when there is no other bearer.
    const TVector2 middle{(a.m_Pos.pos.x + b.m_Pos.pos.x) * 0.5f, (a.m_Pos.pos.y + b.m_Pos.pos.y) * 0.5f};
    game::CNavMap* map = m_World.GetNavMap();
    m_Combat.m_Pos =
        map != nullptr ? map->Locate(middle, a.m_uFlagsTipoTerreno) : game::TPosMundo{middle, nullptr};

    // A sound still held is stopped first, since its id is about to be overwritten and could not
    // be stopped afterwards.
    if (m_Combat.m_IDSonido != 0)
        m_Melee.StopSound(m_Combat.m_IDSonido);
    m_Combat.m_IDSonido = m_Melee.PlaySound("S_MELEE", {m_Combat.m_Pos.pos.x, 0.0f, m_Combat.m_Pos.pos.y});

    m_Combat.m_PosBanderas.clear();
    // The order matters: the attackers' bearer is chosen by its distance from the centre, and the
    // defenders' one, chosen next, already finds that bearer in m_PosBanderas and keeps away from
    // it. A troop gets its entry even when no bearer qualifies.
    for (const bool atacante : {true, false})
    {
        const auto& ids = atacante ? m_Combat.m_TropaIDAtacantes : m_Combat.m_TropaIDDefensores;
        if (game::svcDatosTropa* troop = m_World.FindTropa(ids.front()))
        {
            game::svcDatosUnidad* bearer = ChooseBearer(*troop, atacante);
            m_Combat.m_PosBanderas.push_back({troop, bearer, bearer != nullptr ? bearer->m_uIDUnidad : 0});
        }
    }
}

void CMeleeRules::BuildSide(const std::vector<uint32_t>& troops, bool atacante)
{
    for (uint32_t idTropa : troops)
        if (const game::svcDatosTropa* troop = m_World.FindTropa(idTropa))
            for (uint32_t idUnidad : troop->m_Unidades)
                if (m_World.FindUnidad(idUnidad) != nullptr)
                    AddUnit(atacante, idUnidad);
}

SMeleeUnidad& CMeleeRules::AddUnit(bool atacante, uint32_t idUnidad)
{
    // The side's list owns the unit, while fights and the waiting queue hold raw pointers to it.
    // Growing the list does not move the unit, but it must leave the fights and the queue before
    // it is erased here.
    auto unit = std::make_unique<SMeleeUnidad>();
    unit->m_UnidadID = idUnidad;
    unit->m_Atacante = atacante;
    Side(atacante).push_back(std::move(unit));
    return *Side(atacante).back();
}

bool CMeleeRules::HasArtillery() const
{
    for (const auto* ids : {&m_Combat.m_TropaIDAtacantes, &m_Combat.m_TropaIDDefensores})
        for (uint32_t id : *ids)
            if (const game::svcDatosTropa* troop = m_World.FindTropa(id);
                troop != nullptr && troop->m_ClaseTropa == kMeleeClaseArtilleria)
                return true;
    return false;
}

void CMeleeRules::PairLine()
{
    // On equal numbers the comparison is false, so the defenders are handed out to the attackers.
    // The longer side is walked once and the shorter one is dealt out in rounds.
    const bool manyAttack = m_Combat.m_UnidadesAtacantes.size() > m_Combat.m_UnidadesDefensores.size();
    auto& many = Side(manyAttack);
    auto& few = Side(!manyAttack);
    auto next = few.begin();
    // With nobody on the shorter side the limit counts as reached from the start, so the end
    // iterator is never dereferenced and the whole longer side waits.
    uint32_t passes = few.empty() ? kPasadasLinea : 0;
    for (auto& unit : many)
    {
        if (passes >= kPasadasLinea)
        {
            PutToWait(*unit);
            continue;
        }
        CreateFight(*unit, **next);
        // Seven against three gives the first of the three 3 fights and the others 2 each. Three
        // opponents take 15 in five rounds, and a sixteenth soldier waits.
        if (++next == few.end())
        {
            next = few.begin();
            ++passes;
        }
    }
}

void CMeleeRules::PairGuns()
{
    // The first attacking troop alone decides which side counts as the guns. The front calls need
    // both id lists filled, which Init ensures before it gets here.
    const uint32_t firstAttacker = m_Combat.m_TropaIDAtacantes.front();
    const game::svcDatosTropa* attacker = m_World.FindTropa(firstAttacker);
    const bool gunsAttack = attacker != nullptr && attacker->m_ClaseTropa == kMeleeClaseArtilleria;
    const auto& crewTroops = gunsAttack ? m_Combat.m_TropaIDDefensores : m_Combat.m_TropaIDAtacantes;
    // The forward direction of the first troop that comes against the guns. It must be set before
    // the first CreateFight, because PlaceByGun fans the fighters out around it.
    if (const game::svcDatosTropa* crew = m_World.FindTropa(crewTroops.front()))
        m_Combat.m_VectorAtaque = {-std::sin(crew->m_Ang), -std::cos(crew->m_Ang)};
    auto& guns = Side(gunsAttack);
    auto next = guns.begin();
    // The same dealing as in PairLine with a higher limit: two guns take 80 fighters and the next
    // one waits.
    uint32_t passes = guns.empty() ? kPasadasCanon : 0;
    for (auto& unit : Side(!gunsAttack))
    {
        if (passes >= kPasadasCanon)
        {
            PutToWait(*unit);
            continue;
        }
        CreateFight(*unit, **next);
        if (++next == guns.end())
        {
            next = guns.begin();
            ++passes;
        }
    }
}

void CMeleeRules::AddTroop(game::svcDatosTropa& troop)
{
    // The id is appended without looking for a duplicate, so the troop must not be in this melee
    // yet. StartMelee checks this before it calls.
    const bool atacante = troop.m_TipoBando != 0;
    (atacante ? m_Combat.m_TropaIDAtacantes : m_Combat.m_TropaIDDefensores).push_back(troop.m_uIDTropa);
    for (uint32_t idUnidad : troop.m_Unidades)
    {
        if (m_World.FindUnidad(idUnidad) == nullptr)
            continue;
        SMeleeUnidad& unit = AddUnit(atacante, idUnidad);
        // Each newcomer is paired before the next one is added, so the fight counts FindOpponent
        // reads are up to date. An opponent with no fights can thus take five newcomers in a row,
        // and the sixth goes to the next one.
        if (SMeleeUnidad* opponent = FindOpponent(unit))
        {
            StopWaiting(*opponent);
            CreateFight(unit, *opponent);
        }
        else
            PutToWait(unit);
    }
    // The bearer is chosen after the pairing because ChooseBearer looks only at soldiers in a
    // fight. If all the newcomers wait, the entry is stored without a bearer.
    game::svcDatosUnidad* bearer = ChooseBearer(troop, false);
    m_Combat.m_PosBanderas.push_back({&troop, bearer, bearer != nullptr ? bearer->m_uIDUnidad : 0});
}

SMeleeUnidad* CMeleeRules::FindOpponent(const SMeleeUnidad& unit) const
{
    // The first suitable opponent in list order is taken, not the nearest or the least engaged. It
    // may be waiting or already fighting, so callers pass it to StopWaiting before they create the
    // fight.
    for (const auto& other : Side(!unit.m_Atacante))
    {
        const game::svcDatosUnidad* soldier = Soldier(*other);
        if (soldier == nullptr || other->m_NumLuchas >= (IsGun(*soldier) ? kMaxLuchasCanon : kMaxLuchas) ||
            !InMelee(*soldier))
            continue;
        // A soldier already marked to die would leave its new enemy without a fight again soon, so
        // it is passed over. Guns are not asked for this state.
        game::SUnidadMeleeView view;
        if (!IsGun(*soldier) && m_Melee.GetUnitMeleeState(*soldier, view) &&
            (view.m_MarcadaParaMorir || view.m_MarcadaParaAsesinar))
            continue;
        return other.get();
    }
    return nullptr;
}

void CMeleeRules::PutToWait(SMeleeUnidad& unit)
{
    if (game::svcDatosUnidad* soldier = Soldier(unit))
    {
        // The soldier has to be in the melee action before it can be told to wait. The order used
        // to enter it names only the melee, with no destination, enemy or fight.
        if (!InMelee(*soldier))
        {
            game::SMeleeOrder empty;
            empty.m_Combat = &m_Combat;
            m_Melee.ChangeToMelee(*soldier, empty);
        }
        m_Melee.Wait(*soldier);
    }
    // The flag mirrors membership of the queue and keeps a unit from being queued twice. Change
    // both together, here and in StopWaiting.
    if (!unit.m_Esperando)
    {
        unit.m_Esperando = true;
        m_Combat.m_UnidadesEsperando.push_back(&unit);
    }
}

void CMeleeRules::StopWaiting(SMeleeUnidad& unit)
{
    // Being a no-op for a unit that is not queued lets callers use it on any opponent without
    // asking first.
    if (!unit.m_Esperando)
        return;
    unit.m_Esperando = false;
    m_Combat.m_UnidadesEsperando.remove(&unit);
}

void CMeleeRules::CreateFight(SMeleeUnidad& a, SMeleeUnidad& b)
{
    auto fight = std::make_unique<SMeleeLuchaUnidades>();
    // The gun stands and its crew-fighters come round it, whichever of them came last.
    const game::svcDatosUnidad* first = Soldier(a);
    // PlaceByGun relies on the gun being m_UnidadB. PairGuns passes the gun second, but AddTroop
    // passes the newcomer first, and that may be the gun.
    const bool swap = first != nullptr && IsGun(*first);
    fight->m_UnidadA = swap ? &b : &a;
    fight->m_UnidadB = swap ? &a : &b;
    // The counts go up before Place, which is why OtherFights subtracts one: during placement it
    // tells how many fights the unit had before this one.
    ++a.m_NumLuchas;
    ++b.m_NumLuchas;
    Place(*fight);
    // The fight joins the list only after it is placed, so the searches in PlaceBeside and
    // PlaceNewSpot see earlier fights alone. The orders already hold its address, which stays
    // valid because only the owning pointer moves.
    m_Combat.m_MeleeLuchas.push_back(std::move(fight));
}

void CMeleeRules::Place(SMeleeLuchaUnidades& fight)
{
    game::svcDatosUnidad* a = Soldier(*fight.m_UnidadA);
    game::svcDatosUnidad* b = Soldier(*fight.m_UnidadB);
    // The Place methods dereference both soldiers without a check and rely on this one. A fight
    // with a missing soldier is still recorded and counted, but nobody gets an order.
    if (a == nullptr || b == nullptr)
        return;
    if (IsGun(*a) || IsGun(*b))
    {
        PlaceByGun(fight);
        return;
    }
    const int cavalry = (IsCavalry(*a) ? 1 : 0) + (IsCavalry(*b) ? 1 : 0);
    // Two riders use 75, a mixed pair 100 and two on foot 87.5.
    const float spacing = cavalry == 2 ? 75.0f : cavalry == 1 ? 100.0f : 87.5f;
    fight.m_Radius = cavalry > 0 ? kRadioCaballeria : kRadioInfanteria;
    // Whoever already has a fight stays as the anchor and the other walks up. If both have one, A
    // is the anchor and B moves. Only when neither has one is a new spot opened.
    if (OtherFights(*fight.m_UnidadA) > 0)
        PlaceBeside(fight, *fight.m_UnidadB, *fight.m_UnidadA, spacing);
    else if (OtherFights(*fight.m_UnidadB) > 0)
        PlaceBeside(fight, *fight.m_UnidadA, *fight.m_UnidadB, spacing);
    else
        PlaceNewSpot(fight, spacing);
}

void CMeleeRules::PlaceBeside(SMeleeLuchaUnidades& fight, SMeleeUnidad& mover, SMeleeUnidad& anchor,
                              float spacing)
{
    static constexpr float kTurns[] = {30.0f, -30.0f, 60.0f, -60.0f, -80.0f};
    game::svcDatosUnidad& anchorSoldier = *Soldier(anchor);
    game::svcDatosUnidad& moverSoldier = *Soldier(mover);
    // The anchor may still be walking to its place, so the point it is heading for is preferred to
    // where it stands now.
    TVector2 from = anchorSoldier.m_Pos.pos;
    game::SUnidadMeleeView view;
    if (m_Melee.GetUnitMeleeState(anchorSoldier, view))
        from = view.m_PosDestino;

    // Toward the anchor's first other fight: its spot, or where its other fighter stands when it opened none.
    TVector2 toward = from;
    for (const auto& other : m_Combat.m_MeleeLuchas)
    {
        if (other->m_UnidadA != &anchor && other->m_UnidadB != &anchor)
            continue;
        if (other->m_bPos)
            toward = other->m_Pos;
        else if (const game::svcDatosUnidad* partner =
                     Soldier(other->m_UnidadA == &anchor ? *other->m_UnidadB : *other->m_UnidadA))
            toward = partner->m_Pos.pos;
        break;
    }
    TVector2 d{toward.x - from.x, toward.y - from.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Without an earlier fight in the list, or with one at the same point, there is no direction
    // to take and (1, 0) stands in.
    d = length > 0.0f ? TVector2{d.x / length, d.y / length} : TVector2{1.0f, 0.0f};
    const int32_t n = OtherFights(anchor);
    // The turn depends on how many fights the anchor had: the second opponent comes in at +30
    // degrees, the third at -30, and the sixth at -80. Successive arrivals thus stand apart
    // instead of on one another.
    const float turn = n >= 1 && n <= 5 ? kTurns[n - 1] : 0.0f;
    // For two on foot the distance is 87.5 x 1.5 = 131.25. With the anchor at (0, 0) and its first
    // fight toward (0, -1), the second opponent goes to about (-65.6, -113.7) before snapping.
    const TVector2 spot = Snap(Add(from, Rotate(d, turn), spacing * 1.5f), fight);
    // Only the mover is ordered. m_bPos stays false, so this fight does not count as an occupied
    // spot in PlaceNewSpot.
    Order(moverSoldier, spot, anchor.m_UnidadID, fight, false);
}

void CMeleeRules::PlaceNewSpot(SMeleeLuchaUnidades& fight, float spacing)
{
    game::svcDatosUnidad& a = *Soldier(*fight.m_UnidadA);
    game::svcDatosUnidad& b = *Soldier(*fight.m_UnidadB);
    TVector2 spot{(a.m_Pos.pos.x + b.m_Pos.pos.x) * 0.5f, (a.m_Pos.pos.y + b.m_Pos.pos.y) * 0.5f};
    // Two spots keep two radii between them: 140 for a pair on foot and 300 as soon as a rider is
    // in it. The radius is that of the new fight, whatever the neighbour's is.
    const float room = 2.0f * fight.m_Radius;
    // In a crowded melee every move may land by another fight: after one move per fight the spot stays.
    size_t moves = 0;
    while (moves < m_Combat.m_MeleeLuchas.size())
    {
        const SMeleeLuchaUnidades* near = nullptr;
        for (const auto& other : m_Combat.m_MeleeLuchas)
        {
            const float dx = other->m_Pos.x - spot.x;
            const float dz = other->m_Pos.y - spot.y;
            // Fights placed beside an anchor or a gun never set m_Pos, so they must be left out or
            // their default (0, 0) would block that point of the map.
            if (other->m_bPos && dx * dx + dz * dz < room * room)
            {
                near = other.get();
                break;
            }
        }
        if (near == nullptr)
            break;
        // The new candidate lies one room away from the fight it collided with, in a random
        // direction. It may fall near a third fight, so the whole list is scanned again.
        spot = Add(near->m_Pos, RandomDirection(), room);
        ++moves;
    }
    fight.m_Pos = Snap(spot, fight);
    fight.m_bPos = true;
    // The two fighters face each other across the spot along one random line. On foot each stands
    // 87.5 from it, so 175 separate them before snapping.
    const TVector2 v = RandomDirection();
    const TVector2 spotA = Snap(Add(fight.m_Pos, v, spacing), fight);
    const TVector2 spotB = Snap(Add(fight.m_Pos, v, -spacing), fight);
    // Both are sent through ChangeToMelee even if they are already in the melee action, unlike the
    // movers that join an anchor or a gun.
    Order(a, spotA, b.m_uIDUnidad, fight, true);
    Order(b, spotB, a.m_uIDUnidad, fight, true);
}

void CMeleeRules::PlaceByGun(SMeleeLuchaUnidades& fight)
{
    game::svcDatosUnidad& fighter = *Soldier(*fight.m_UnidadA);
    const game::svcDatosUnidad& gun = *Soldier(*fight.m_UnidadB);
    // The number of fighters the gun already had is this one's place in the fan. Ten share a ring,
    // and odd rings use a wider step than even ones.
    const int32_t k = OtherFights(*fight.m_UnidadB);
    const int32_t ring = k / 10;
    const float step = ring % 2 == 1 ? 27.0f : 18.0f;
    const int32_t place = k % 10;
    // Places alternate from side to side outward from the attack direction: 0, +18, -18, +36, -36
    // and so on to +90 for k = 9. The next ring starts again at 0, so k = 13 is place 3 of ring 1
    // and gives 2 x 27 = 54.
    const float angle =
        k % 2 == 1 ? static_cast<float>((place + 1) / 2) * step : -static_cast<float>(place / 2) * step;
    // After the factor 1.5 the first ring lies around 300 from the gun and each further ring 60
    // more. The random part shifts a fighter by up to 30 either way, so a ring is not a perfect
    // arc.
    const float r = static_cast<float>(RandomRange(-20, 20) + ring * 40 + 200);
    const TVector2 spot = Snap(Add(gun.m_Pos.pos, Rotate(m_Combat.m_VectorAtaque, angle), r * 1.5f), fight);
    Order(fighter, spot, gun.m_uIDUnidad, fight, false);
}

TVector2 CMeleeRules::Snap(const TVector2& point, const SMeleeLuchaUnidades& fight) const
{
    game::CNavMap* map = m_World.GetNavMap();
    const game::svcDatosUnidad* first = Soldier(*fight.m_UnidadA);
    const game::svcDatosTropa* troop = first != nullptr ? m_World.FindTropa(first->m_uIDTropa) : nullptr;
    // Without a map or a troop to take terrain flags from, the point is used as it is.
    if (map == nullptr || troop == nullptr)
        return point;
    game::TPosMundo position{point, nullptr};
    // Fighter A's position and terrain flags serve for every point of the fight, B's spot
    // included. The obstacle bit is masked out of the flags for this lookup only; the troop's own
    // flags are untouched.
    game::SnapToMap(position, first->m_Pos, troop->m_uFlagsTipoTerreno & ~kMaskObstaculo, *map);
    return position.pos;
}

void CMeleeRules::Order(game::svcDatosUnidad& soldier, const TVector2& where, uint32_t idEnemigo,
                        SMeleeLuchaUnidades& fight, bool change)
{
    game::SMeleeOrder order;
    order.m_Destino = where;
    order.m_bDestino = true;
    order.m_EnemigoID = idEnemigo;
    order.m_Lucha = &fight;
    order.m_Combat = &m_Combat;
    // A soldier already in the melee action is just given the new order. One coming from another
    // action must be changed to it, and a new spot forces that change for both.
    if (!change && InMelee(soldier))
        m_Melee.TakeOrder(soldier, order);
    else
        m_Melee.ChangeToMelee(soldier, order);
}

game::svcDatosUnidad* CMeleeRules::ChooseBearer(const game::svcDatosTropa& troop, bool fromCentre) const
{
    const bool atacante = troop.m_TipoBando != 0;
    std::vector<TVector2> bearers;
    if (!fromCentre)
        for (const SPosBandera& flag : m_Combat.m_PosBanderas)
            if (flag.m_UnidadID != 0)
                if (const game::svcDatosUnidad* bearer = m_World.FindUnidad(flag.m_UnidadID))
                    bearers.push_back(bearer->m_Pos.pos);
    // With no bearer to keep away from, the first flag's rule: away from the centre.
    if (bearers.empty())
        bearers.push_back(m_Combat.m_Pos.pos);

    game::svcDatosUnidad* best = nullptr;
    // The comparison below is strict, so a fight whose value is 0 is never chosen and on a tie the
    // earlier fight in the list wins. The result is null when no soldier qualifies.
    float bestValue = 0.0f;
    for (const auto& fight : m_Combat.m_MeleeLuchas)
    {
        const SMeleeUnidad& unit =
            fight->m_UnidadA->m_Atacante == atacante ? *fight->m_UnidadA : *fight->m_UnidadB;
        // Both those being taken out now and those reported for the next step are refused, or the
        // flag would pass to a soldier about to leave.
        if (unit.m_Atacante != atacante || Contains(m_Falling, unit.m_UnidadID) ||
            Contains(m_Combat.m_UnidadesMuertas, unit.m_UnidadID))
            continue;
        // Only a soldier of the troop carries its flag.
        game::svcDatosUnidad* soldier = Soldier(unit);
        if (soldier == nullptr || soldier->m_uIDTropa != troop.m_uIDTropa)
            continue;
        // A soldier carries at most one flag. The check is not needed when measuring from the
        // centre, as Init does that just after clearing the flags.
        if (!fromCentre &&
            std::any_of(m_Combat.m_PosBanderas.begin(), m_Combat.m_PosBanderas.end(),
                        [&](const SPosBandera& flag) { return flag.m_UnidadID == unit.m_UnidadID; }))
            continue;
        // A fight that opened no spot of its own is where its fighter stands.
        const TVector2 at = fight->m_bPos ? fight->m_Pos : soldier->m_Pos.pos;
        float value = 0.0f;
        for (const TVector2& from : bearers)
            value += std::fabs((at.x - from.x) + (at.y - from.y));
        if (value > bestValue)
        {
            bestValue = value;
            best = soldier;
        }
    }
    return best;
}

void CMeleeRules::Step()
{
    // Soldiers reported while the fallen are taken out wait for the next step.
    m_Falling.swap(m_Combat.m_UnidadesMuertas);
    for (uint32_t id : m_Falling)
        RemoveFallen(id);
    m_Falling.clear();
    std::vector<uint32_t> leaving;
    // Requests are taken over by a swap, so one that arrives while a troop is being removed goes
    // to the next step. The fallen are handled first, while the leaving troops' units are still
    // listed.
    leaving.swap(m_Combat.m_TropasAExtraer);
    for (uint32_t id : leaving)
        RemoveTroop(id);
}

void CMeleeRules::RemoveFallen(uint32_t id)
{
    // In Step the id is already listed, so the vector Step is walking does not grow under its
    // loop. When called through RemoveSoldierNow it is not, and adding it keeps ChooseBearer from
    // picking the fallen soldier, whose fights are still listed.
    if (!Contains(m_Falling, id))
        m_Falling.push_back(id);
    auto flag = std::find_if(m_Combat.m_PosBanderas.begin(), m_Combat.m_PosBanderas.end(),
                             [id](const SPosBandera& f) { return f.m_UnidadID == id; });
    if (flag != m_Combat.m_PosBanderas.end())
    {
        // The entry is cleared before the search, so the new bearer is not chosen by its distance
        // from the fallen one.
        flag->m_Unidad = nullptr;
        flag->m_UnidadID = 0;
        game::svcDatosUnidad* bearer =
            flag->m_Tropa != nullptr ? ChooseBearer(*flag->m_Tropa, false) : nullptr;
        if (bearer != nullptr)
        {
            flag->m_Unidad = bearer;
            flag->m_UnidadID = bearer->m_uIDUnidad;
        }
        else
            m_Combat.m_PosBanderas.erase(flag);
    }
    RemoveSoldier(id);
}

void CMeleeRules::RemoveSoldier(uint32_t idUnidad)
{
    SMeleeUnidad* unit = nullptr;
    bool atacante = false;
    for (const bool side : {true, false})
        for (const auto& candidate : Side(side))
            if (candidate->m_UnidadID == idUnidad)
            {
                unit = candidate.get();
                atacante = side;
            }
    if (unit == nullptr)
        return;
    // The queue holds a raw pointer to the unit, so it has to be taken out before the unit is
    // destroyed below.
    StopWaiting(*unit);
    // Partners are only collected during this walk. Pairing them at once would add to the list
    // being walked and could hand them the soldier that is leaving.
    std::vector<SMeleeUnidad*> partners;
    auto& fights = m_Combat.m_MeleeLuchas;
    for (auto it = fights.begin(); it != fights.end();)
    {
        SMeleeLuchaUnidades& fight = **it;
        if (fight.m_UnidadA != unit && fight.m_UnidadB != unit)
        {
            ++it;
            continue;
        }
        SMeleeUnidad* partner = fight.m_UnidadA == unit ? fight.m_UnidadB : fight.m_UnidadA;
        // The freed place counts at once: a partner that drops from 5 fights to 4 can be found by
        // FindOpponent again.
        --partner->m_NumLuchas;
        --unit->m_NumLuchas;
        partners.push_back(partner);
        it = fights.erase(it);
    }
    // This destroys the unit. From here on the pointer is dead, but no fight or queue entry refers
    // to it any more.
    Side(atacante).remove_if([unit](const std::unique_ptr<SMeleeUnidad>& u) { return u.get() == unit; });

    for (SMeleeUnidad* partner : partners)
    {
        game::svcDatosUnidad* soldier = Soldier(*partner);
        // A gun stays where it is whoever leaves it, so it needs no new pairing. A partner that
        // has left the melee action is not pulled back in.
        if (soldier == nullptr || IsGun(*soldier) || !InMelee(*soldier))
            continue;
        game::SUnidadMeleeView view;
        const bool hasView = m_Melee.GetUnitMeleeState(*soldier, view);
        // A partner already marked to die is killed here instead of being given another fight.
        if (hasView && view.m_MarcadaParaMorir)
        {
            if (game::svcDatosTropa* troop = m_World.FindTropa(soldier->m_uIDTropa))
                m_Melee.KillSoldier(*troop, *soldier);
        }
        else if (partner->m_NumLuchas > 0)
        {
            // The partner still has other enemies and turns to the one in its earliest remaining
            // fight, without opening a new one.
            for (const auto& fight : fights)
                if (fight->m_UnidadA == partner || fight->m_UnidadB == partner)
                {
                    const SMeleeUnidad& enemy =
                        fight->m_UnidadA == partner ? *fight->m_UnidadB : *fight->m_UnidadA;
                    m_Melee.ContinueFight(*soldier, enemy.m_UnidadID, fight.get());
                    break;
                }
        }
        else if (SMeleeUnidad* opponent = FindOpponent(*partner))
        {
            StopWaiting(*opponent);
            CreateFight(*partner, *opponent);
        }
        else
            PutToWait(*partner);
    }
}

void CMeleeRules::RemoveTroop(uint32_t idTropa)
{
    game::svcDatosTropa* troop = m_World.FindTropa(idTropa);
    if (troop == nullptr)
        return;
    const bool atacante = troop->m_TipoBando != 0;
    if (m_World.GetStateAction(*troop) == game::kAccionMelee)
        if (const game::SMeleeStateView* state = m_World.GetMeleeState(*troop);
            state != nullptr && state->m_Combat == &m_Combat)
            m_Melee.ClearMelee(*troop);
    for (uint32_t id : troop->m_Unidades)
    {
        game::svcDatosUnidad* soldier = m_World.FindUnidad(id);
        game::SUnidadMeleeView view;
        if (soldier != nullptr && InMelee(*soldier) && m_Melee.GetUnitMeleeState(*soldier, view) &&
            view.m_Combat == &m_Combat)
            m_Melee.ClearMelee(*soldier);
    }
    auto& ids = atacante ? m_Combat.m_TropaIDAtacantes : m_Combat.m_TropaIDDefensores;
    // The id goes first, so the replacement taken from this list further down cannot be the troop
    // that is leaving.
    ids.erase(std::remove(ids.begin(), ids.end(), idTropa), ids.end());

    std::vector<uint32_t> soldiers = troop->m_Unidades;
    // Sorted once because the test below does a binary search for every fight, queue entry and
    // unit. It is a copy, so the troop's own order of soldiers is kept.
    std::sort(soldiers.begin(), soldiers.end());
    const auto ofTroop = [&](const SMeleeUnidad* unit)
    {
        return unit->m_Atacante == atacante &&
               std::binary_search(soldiers.begin(), soldiers.end(), unit->m_UnidadID);
    };
    // The fights are removed first and the units last, because the test reads through the unit
    // pointers that fights and queue hold. A fighter that stays behind has its count lowered, or
    // it would seem engaged for good.
    m_Combat.m_MeleeLuchas.remove_if(
        [&](const std::unique_ptr<SMeleeLuchaUnidades>& fight)
        {
            const bool a = ofTroop(fight->m_UnidadA);
            const bool b = ofTroop(fight->m_UnidadB);
            if (!a && !b)
                return false;
            if (!a)
                --fight->m_UnidadA->m_NumLuchas;
            if (!b)
                --fight->m_UnidadB->m_NumLuchas;
            return true;
        });
    m_Combat.m_UnidadesEsperando.remove_if(ofTroop);
    Side(atacante).remove_if([&](const std::unique_ptr<SMeleeUnidad>& unit) { return ofTroop(unit.get()); });

    // The id offered to the opponents as their next enemy troop, or 0 when the leaving troop was
    // the last on its side.
    const uint32_t replacement = ids.empty() ? 0 : ids.front();
    // A copy is walked, so a change to the melee's list during the calls below cannot upset the
    // loop.
    const std::vector<uint32_t> others =
        atacante ? m_Combat.m_TropaIDDefensores : m_Combat.m_TropaIDAtacantes;
    for (uint32_t id : others)
    {
        game::svcDatosTropa* other = m_World.FindTropa(id);
        if (other == nullptr)
            continue;
        const uint32_t action = m_World.GetStateAction(*other);
        // Opponents in the melee are told who left and who replaces it. A gun troop that is firing
        // at range instead has that attack stopped.
        if (action == game::kAccionMelee)
            m_Melee.OnOpponentLeft(*other, idTropa, replacement);
        else if (other->m_ClaseTropa == kMeleeClaseArtilleria && action == game::kAccionAtaqueDistancia)
            m_Melee.StopRangedAttack(*other);
    }
    std::erase_if(m_Combat.m_PosBanderas, [troop](const SPosBandera& flag) { return flag.m_Tropa == troop; });
}

void CMeleeRules::PairWaiting()
{
    bool waiting[2] = {false, false};
    for (const SMeleeUnidad* unit : m_Combat.m_UnidadesEsperando)
        waiting[unit->m_Atacante ? 1 : 0] = true;
    if (waiting[0] && waiting[1])
        return;
    // StopWaiting takes entries out of the queue, so the walk goes over a copy. At this point only
    // one side has soldiers waiting, so any opponent found is one that is not queued and still has
    // room for another fight.
    const std::vector<SMeleeUnidad*> queue(m_Combat.m_UnidadesEsperando.begin(),
                                           m_Combat.m_UnidadesEsperando.end());
    for (SMeleeUnidad* unit : queue)
    {
        if (!unit->m_Esperando)
            continue;
        if (SMeleeUnidad* opponent = FindOpponent(*unit))
        {
            StopWaiting(*unit);
            StopWaiting(*opponent);
            CreateFight(*unit, *opponent);
        }
    }
}

void CMeleeRules::MakeEffects()
{
    ++m_Combat.m_EfectosTicksCounter;
    // Everyone listed who is not waiting. With 12 attackers, 8 defenders and 3 waiting, 17 count
    // as fighting and effects come every 12 steps; one more fighter makes it every 3.
    const size_t fighting = m_Combat.m_UnidadesAtacantes.size() + m_Combat.m_UnidadesDefensores.size() -
                            m_Combat.m_UnidadesEsperando.size();
    if (m_Combat.m_EfectosTicksCounter < (fighting >= 18 ? 3u : 12u))
        return;
    // The counter restarts before an effect is made, so a turn that produces none is not retried
    // in the next step.
    m_Combat.m_EfectosTicksCounter = 0;
    for (int i = 0; i < 2; ++i)
    {
        const auto& side = Side(RandomFloat() > 0.5f);
        // Besides ending the turn, this keeps the index range below valid, since an empty side
        // would give an upper bound of -1.
        if (side.empty())
            break;
        auto unit = side.begin();
        std::advance(unit, RandomRange(0, static_cast<int>(side.size()) - 1));
        const game::svcDatosUnidad* soldier = Soldier(**unit);
        // Drawing a waiting or unknown soldier ends the turn altogether: a miss on the first draw
        // means no effect, one on the second leaves a single effect.
        if (soldier == nullptr || (*unit)->m_Esperando)
            break;
        const float height = m_World.GetGroundHeight(soldier->m_Pos);
        const float degrees = static_cast<float>(RandomRange(0, 360));
        m_Melee.SpawnMeleeEffect({soldier->m_Pos.pos.x, height, soldier->m_Pos.pos.y}, degrees);
    }
}

void CMeleeRules::Release()
{
    if (m_Combat.m_IDSonido != 0)
        m_Melee.StopSound(m_Combat.m_IDSonido);
    // Zeroed so that a second call does not stop the same id again.
    m_Combat.m_IDSonido = 0;
    // The queue and the fights hold pointers to the units, so they are emptied before the lists
    // that own them.
    m_Combat.m_UnidadesEsperando.clear();
    m_Combat.m_MeleeLuchas.clear();
    m_Combat.m_UnidadesAtacantes.clear();
    m_Combat.m_UnidadesDefensores.clear();
    m_Combat.m_TropaIDAtacantes.clear();
    m_Combat.m_TropaIDDefensores.clear();
    m_Combat.m_PosBanderas.clear();
}
} // namespace

void svcGestorCombate::Update()
{
    if (m_pWorld == nullptr || m_pMelee == nullptr)
        return;
    // While this is set, RemoveSoldierNow only notes the soldier for the next step. Otherwise a
    // call made from inside the step would erase units and fights that the step is still walking.
    m_bStepping = true;
    for (auto it = m_MeleeCombats.begin(); it != m_MeleeCombats.end();)
    {
        SMeleeCombat& combat = **it;
        CMeleeRules rules(*m_pWorld, *m_pMelee, combat);
        rules.Step();
        // A melee ends only when both sides have lost their last troop. With one side gone it is
        // still stepped until the other leaves too.
        if (combat.m_TropaIDAtacantes.empty() && combat.m_TropaIDDefensores.empty())
        {
            rules.Release();
            it = m_MeleeCombats.erase(it);
            continue;
        }
        // Pairing follows Step so that neither the fallen nor the troops just taken out are
        // matched.
        rules.PairWaiting();
        if (!rules.HasArtillery())
            rules.MakeEffects();
        ++it;
    }
    m_bStepping = false;
}

void svcGestorCombate::ReleaseMelees()
{
    // Release has to come before the list is cleared, because the sound's id is lost with the
    // record. Without both worlds no rules object can be built and the records are just deleted.
    for (const auto& melee : m_MeleeCombats)
        if (m_pWorld != nullptr && m_pMelee != nullptr)
            CMeleeRules(*m_pWorld, *m_pMelee, *melee).Release();
    m_MeleeCombats.clear();
}

SMeleeCombat* svcGestorCombate::StartMelee(uint32_t idTropaA, uint32_t idTropaB)
{
    if (m_pWorld == nullptr || m_pMelee == nullptr)
        return nullptr;
    for (const auto& melee : m_MeleeCombats)
    {
        const bool holdsA =
            Contains(melee->m_TropaIDAtacantes, idTropaA) || Contains(melee->m_TropaIDDefensores, idTropaA);
        const bool holdsB =
            Contains(melee->m_TropaIDAtacantes, idTropaB) || Contains(melee->m_TropaIDDefensores, idTropaB);
        // Starting the same fight again changes nothing, so both troops may call this for one
        // encounter.
        if (holdsA && holdsB)
            return melee.get();
        if (holdsA || holdsB)
        {
            AddTroopToMelee(*melee, holdsA ? idTropaB : idTropaA);
            return melee.get();
        }
    }
    game::svcDatosTropa* a = m_pWorld->FindTropa(idTropaA);
    game::svcDatosTropa* b = m_pWorld->FindTropa(idTropaB);
    if (a == nullptr || b == nullptr)
        return nullptr;
    auto melee = std::make_unique<SMeleeCombat>();
    melee->m_id = m_currMeleeId++;
    // The melee is listed before Init runs, so a lookup made while the soldiers receive their
    // orders can already find it.
    m_MeleeCombats.push_back(std::move(melee));
    SMeleeCombat& combat = *m_MeleeCombats.back();
    CMeleeRules(*m_pWorld, *m_pMelee, combat).Init(*a, *b);
    return &combat;
}

void svcGestorCombate::AddTroopToMelee(SMeleeCombat& melee, uint32_t idTropa)
{
    if (m_pWorld == nullptr || m_pMelee == nullptr)
        return;
    if (game::svcDatosTropa* troop = m_pWorld->FindTropa(idTropa))
        CMeleeRules(*m_pWorld, *m_pMelee, melee).AddTroop(*troop);
}

uint32_t svcGestorCombate::GetMeleeInterval(const SMeleeCombat* melee) const
{
    constexpr uint32_t kLargo = 60;
    constexpr uint32_t kCorto = 10;
    if (melee == nullptr || m_pWorld == nullptr)
        return kLargo;
    // One gun troop on either side settles it, before the numbers are compared.
    for (const auto* ids : {&melee->m_TropaIDAtacantes, &melee->m_TropaIDDefensores})
        for (uint32_t id : *ids)
            if (const game::svcDatosTropa* troop = m_pWorld->FindTropa(id);
                troop != nullptr && troop->m_ClaseTropa == kMeleeClaseArtilleria)
                return kLargo;
    const size_t attackers = melee->m_UnidadesAtacantes.size();
    const size_t defenders = melee->m_UnidadesDefensores.size();
    // Integer division sets the limit: 29 against 10 gives 9 < 10 and the long interval, while 30
    // against 10 gives 10 < 10, which fails, and the short one applies. Two empty sides also get
    // the short one.
    return attackers / 3 < defenders && defenders / 3 < attackers ? kLargo : kCorto;
}

void svcGestorCombate::ReportDeadSoldier(SMeleeCombat* melee, uint32_t idUnidad)
{
    if (melee != nullptr)
        melee->m_UnidadesMuertas.push_back(idUnidad);
}

void svcGestorCombate::RemoveSoldierNow(SMeleeCombat* melee, uint32_t idUnidad)
{
    if (melee == nullptr)
        return;
    // During a step, or without the worlds that re-pairing needs, the id is only queued, as in
    // ReportDeadSoldier.
    if (m_bStepping || m_pWorld == nullptr || m_pMelee == nullptr)
    {
        melee->m_UnidadesMuertas.push_back(idUnidad);
        return;
    }
    CMeleeRules(*m_pWorld, *m_pMelee, *melee).RemoveFallen(idUnidad);
}

void svcGestorCombate::RequestExtraction(SMeleeCombat* melee, uint32_t idTropa)
{
    if (melee != nullptr)
        melee->m_TropasAExtraer.push_back(idTropa);
}

void svcGestorCombate::SplitCollisions(const SMeleeCombat* melee, uint32_t idUnidad,
                                       std::vector<game::svcDatosUnidad*>& sameTroop,
                                       std::vector<game::svcDatosUnidad*>& others) const
{
    if (melee == nullptr)
        return;
    // The outputs are appended to and not cleared, so the caller starts with empty vectors if it
    // wants this soldier's alone. A soldier that collides with it in two pairs is added twice.
    for (const SMeleeCombat::sCollision& pair : melee->m_Collisions)
    {
        game::svcDatosUnidad* a = pair.m_Unidad[0];
        game::svcDatosUnidad* b = pair.m_Unidad[1];
        if (a == nullptr || b == nullptr)
            continue;
        // The soldier may stand on either side of a pair. Pairs that do not contain it, or that
        // have an empty half, add nothing.
        game::svcDatosUnidad* self = a->m_uIDUnidad == idUnidad   ? a
                                     : b->m_uIDUnidad == idUnidad ? b
                                                                  : nullptr;
        if (self == nullptr)
            continue;
        game::svcDatosUnidad* other = self == a ? b : a;
        (other->m_uIDTropa == self->m_uIDTropa ? sameTroop : others).push_back(other);
    }
}

#include "platform/Safeguards.h"
