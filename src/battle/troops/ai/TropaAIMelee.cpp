// What the troop AI asks of the combat services for melee: the melee record, the bout interval and result,
// the shock of a charge and its reach, and the effects a fight shows.
#include "battle/troops/ai/TropaAI.h"

#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/math/Matrix4.h"
#include "core/procs/ProcTree.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxParticles.h"

namespace
{
/// Steps between bouts when there is no combat manager to ask.
constexpr uint32_t kIntervaloSinGestor = 60;
/// Cache flags of the fight's effects, as the soldiers' own effects are made.
constexpr uint32_t kMeleeModoCacheEfecto = 2;

} // namespace

svcGestorCombate* CTropaAI::GetGestorCombate() const
{
    if (m_pGestorCombate != nullptr)
        return m_pGestorCombate;
    CProcTree* tree = GetTree();
    return tree != nullptr ? tree->FindService<svcGestorCombate>() : nullptr;
}

SMeleeCombat* CTropaAI::JoinMelee(uint32_t enemy)
{
    svcGestorCombate* gestor = GetGestorCombate();
    return gestor != nullptr ? gestor->StartMelee(Datos().m_uIDTropa, enemy) : nullptr;
}

void CTropaAI::LeaveMelee(SMeleeCombat* melee)
{
    if (svcGestorCombate* gestor = GetGestorCombate())
        gestor->RequestExtraction(melee, Datos().m_uIDTropa);
}

uint32_t CTropaAI::MeleeBoutInterval(const SMeleeCombat* melee) const
{
    const svcGestorCombate* gestor = GetGestorCombate();
    return gestor != nullptr ? gestor->GetMeleeInterval(melee) : kIntervaloSinGestor;
}

int32_t CTropaAI::ResolveMeleeBout(CTropaBase& enemy, int32_t& accumulator, const SMeleeCombat* melee)
{
    if (m_pModeloCombate == nullptr)
        return 0;
    return m_pModeloCombate->MeleeCasualties(Datos(), enemy.m_svcDatosTropa, accumulator, melee);
}

int32_t CTropaAI::ChargeDamage(CTropaBase& target, CTropaBase& attacker)
{
    if (m_pModeloCombate == nullptr)
        return 0;
    return m_pModeloCombate->ChargeDamage(target.m_svcDatosTropa, attacker.m_svcDatosTropa);
}

bool CTropaAI::ChargeBreaksSquare(CTropaBase& square)
{
    return m_pModeloCombate != nullptr && m_pModeloCombate->CanBreakSquare(square.m_svcDatosTropa, Datos());
}

float CTropaAI::ChargeRange() const
{
    const game::svcDatosTropa& datos = Datos();
    return m_pModeloCombate != nullptr ? m_pModeloCombate->GetChargeDistMin(datos.m_ClaseTropa, datos.m_Rango)
                                       : 0.0f;
}

float CTropaAI::RunDistance() const
{
    const game::svcDatosTropa& datos = Datos();
    return m_pModeloCombate != nullptr ? m_pModeloCombate->GetChargeDistMax(datos.m_ClaseTropa, datos.m_Rango)
                                       : 0.0f;
}

void CTropaAI::PlaceEffect(uint32_t effect, const TVector3& where)
{
    // Without a scene (a battle run without graphics) nothing is made.
    if (game::CGrxParticles* efecto =
            game::CreateObjectFromDefinition(game::GetEffectTable(), effect, kMeleeModoCacheEfecto))
    {
        TMatrix4 mundo;
        MatrixTranslation(mundo, where.x, where.y, where.z);
        efecto->SetTransform(mundo);
    }
}

#include "platform/Safeguards.h"
