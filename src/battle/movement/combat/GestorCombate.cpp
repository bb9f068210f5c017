// The combat manager's ranged engagements and melee records.
#include "battle/movement/combat/GestorCombate.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/soldier/DatosUnidad.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Rank of a slot from its flags word: 0x1 the front rank, else 0x2 the second, else the third.
uint32_t RankOf(uint32_t flags)
{
    // The lower bit wins, so a flags word of 0x3 still gives rank 0.
    return (flags & 0x1u) != 0 ? 0 : (flags & 0x2u) != 0 ? 1 : 2;
}

/// The face of a square a side of the troop belongs to.
uint32_t FaceOfSide(uint32_t side)
{
    switch (side)
    {
    case 2:
        return 0x1;
    case 3:
        return 0x2;
    case 1:
        return 0x4;
    default:
        return 0x8;
    }
}
} // namespace

int32_t SCombat::Release()
{
    // The count is kept in a local because the object no longer exists after the delete, and the
    // return value must not read it. A record must therefore come from new, as in AddCombat.
    const int32_t left = --m_RefCount;
    if (left <= 0)
    {
        delete this;
        return 0;
    }
    return left;
}

game::svcDatosUnidad* SMeleeCombat::FindFlagBearer(uint32_t idTropa) const
{
    for (const SPosBandera& flag : m_PosBanderas)
        if (flag.m_Tropa != nullptr && flag.m_Tropa->m_uIDTropa == idTropa)
            return flag.m_Unidad;
    return nullptr;
}

svcGestorCombate::svcGestorCombate(game::ICombatWorld* world, game::IMeleeWorld* melee)
    : m_pWorld(world), m_pMelee(melee)
{
}

svcGestorCombate::~svcGestorCombate()
{
    // Only the list's own reference is dropped here. A record that someone else took with AddRef
    // outlives the manager.
    for (SCombat* combat : m_CombatList)
        if (combat != nullptr)
            combat->Release();
    ReleaseMelees();
}

int32_t svcGestorCombate::AddCombat(uint32_t idTropaA, uint32_t idTropaB, int32_t* output)
{
    // The firing troop is the only one that must exist. With an unknown target the record is still
    // made: m_Tropa[1] stays null, both centres are equal and the direction falls back to (1, 0).
    game::svcDatosTropa* firing = m_pWorld != nullptr ? m_pWorld->FindTropa(idTropaA) : nullptr;
    if (firing == nullptr)
        return -1;
    auto* combat = new SCombat;
    combat->m_Tropa[0] = firing;
    combat->m_Tropa[1] = m_pWorld->FindTropa(idTropaB);
    combat->m_CentroTropa[0] = firing->m_Center;
    combat->m_CentroTropa[1] =
        combat->m_Tropa[1] != nullptr ? combat->m_Tropa[1]->m_Center : firing->m_Center;
    const TVector2 delta{combat->m_CentroTropa[1].x - combat->m_CentroTropa[0].x,
                         combat->m_CentroTropa[1].y - combat->m_CentroTropa[0].y};
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    combat->m_DirAtaque[0] =
        length > 0.0f ? TVector2{delta.x / length, delta.y / length} : TVector2{1.0f, 0.0f};
    combat->m_DirAtaque[1] = {-combat->m_DirAtaque[0].x, -combat->m_DirAtaque[0].y};
    ComputeRoles(*combat);
    if (output != nullptr)
        *output = 0;
    // An emptied slot is filled before the list grows, and entries are never shifted, so the
    // indices handed out earlier keep naming the same engagement.
    const auto freeSlot = std::find(m_CombatList.begin(), m_CombatList.end(), nullptr);
    if (freeSlot != m_CombatList.end())
    {
        *freeSlot = combat;
        return static_cast<int32_t>(freeSlot - m_CombatList.begin());
    }
    m_CombatList.push_back(combat);
    return static_cast<int32_t>(m_CombatList.size() - 1);
}

void svcGestorCombate::ReleaseCombat(int32_t slot)
{
    SCombat* combat = GetCombat(slot);
    // Release gives 0 just when the record has destroyed itself, and the slot must then be nulled
    // or it would keep a dangling pointer. With references left the slot stays occupied.
    if (combat != nullptr && combat->Release() == 0)
        m_CombatList[static_cast<size_t>(slot)] = nullptr;
}

SCombat* svcGestorCombate::GetCombat(int32_t slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < m_CombatList.size()
               ? m_CombatList[static_cast<size_t>(slot)]
               : nullptr;
}

SMeleeCombat* svcGestorCombate::FindMeleeOfTroop(uint32_t idTropa) const
{
    for (const auto& melee : m_MeleeCombats)
        if (std::find(melee->m_TropaIDAtacantes.begin(), melee->m_TropaIDAtacantes.end(), idTropa) !=
                melee->m_TropaIDAtacantes.end() ||
            std::find(melee->m_TropaIDDefensores.begin(), melee->m_TropaIDDefensores.end(), idTropa) !=
                melee->m_TropaIDDefensores.end())
            return melee.get();
    return nullptr;
}

void svcGestorCombate::ComputeRoles(SCombat& combat) const
{
    const game::svcDatosTropa& firing = *combat.m_Tropa[0];
    const CFormacion& formation = firing.m_FormacionAct;
    // Without a target, or outside the square formation, this stays 0. In a square no soldier then
    // passes the face test below.
    uint32_t faces = 0;
    if (formation.m_Tipo == kFormacionCuadro && combat.m_Tropa[1] != nullptr)
    {
        // The faces of the square that the target's long axis lies before.
        std::array<TVector2, 3> axis;
        game::FormationLongAxis(*combat.m_Tropa[1], axis);
        for (const TVector2& point : axis)
            faces |= FaceOfSide(m_pWorld->SideOf(firing, point));
    }
    for (uint32_t id : firing.m_Unidades)
    {
        game::svcDatosUnidad* soldier = m_pWorld->FindUnidad(id);
        if (soldier == nullptr)
            continue;
        soldier->m_ModoAtaque = 0;
        // A soldier without a valid slot in the formation has no rank or face to judge by and
        // keeps the 0 written just above, which also clears a role from an earlier engagement.
        const bool hasSlot = soldier->m_RefUbicIndex >= 0 &&
                             static_cast<size_t>(soldier->m_RefUbicIndex) < formation.m_Ubics.size();
        if (!hasSlot)
            continue;
        const uint32_t flags = formation.m_Ubics[static_cast<size_t>(soldier->m_RefUbicIndex)].m_FlagDeBorde;
        const bool alive = m_pWorld->GetUnitAction(*soldier) != game::kAccionUnidadMuerta;
        const uint32_t rank = RankOf(flags);
        switch (formation.m_Tipo)
        {
        case kFormacionLinea1:
            soldier->m_ModoAtaque = alive && rank == 0 ? 1 : 0;
            break;
        case kFormacionLinea2:
            // Of two ranks, the front gets 2 and the second gets 1.
            soldier->m_ModoAtaque = !alive ? 0 : rank == 0 ? 2 : rank == 1 ? 1 : 0;
            break;
        case kFormacionLinea3:
            // Of three ranks, the front gets 2, the third gets 1 and the middle one stays at 0.
            soldier->m_ModoAtaque = !alive ? 0 : rank == 0 ? 2 : rank == 2 ? 1 : 0;
            break;
        case kFormacionCuadro:
            // A corner slot may carry the bits of two faces, so one shared bit is enough: flags
            // 0x3 against faces 0x2 gives 2.
            soldier->m_ModoAtaque = alive && (flags & faces) != 0 ? 2 : 0;
            break;
        default:
        {
            // The soldier's offset from the troop's centre is projected on the attack direction.
            // With the centre at (0, 0) and direction (1, 0), a soldier at (50, 30) gives 50 and
            // takes part if its slot is on an edge, while one at (-20, 30) gives -20 and does not.
            const float ahead = (soldier->m_Pos.pos.x - combat.m_CentroTropa[0].x) * combat.m_DirAtaque[0].x +
                                (soldier->m_Pos.pos.y - combat.m_CentroTropa[0].y) * combat.m_DirAtaque[0].y;
            soldier->m_ModoAtaque = (flags & 0xFu) != 0 && ahead > 0.0f ? 1 : 0;
            break;
        }
        }
    }
}

#include "platform/Safeguards.h"
