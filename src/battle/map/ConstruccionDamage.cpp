// Building damage: the shield arithmetic, the destruction phases with their models, effects and pick volumes,
// and a destroyed module's garrison, navigation sectors and notices.
#include "battle/map/Construccion.h"

#include "battle/map/GarrisonServices.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/files/FileSystem.h"
#include "core/messaging/Msg.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/objects/GrxBattlefieldObjects.h"

#include <cstdio>

namespace game
{
namespace
{
// Applies damage to a building's modules and carries the result through to the models, effects,
// garrison and navigation map. HandleMessage passes a hit to TakeDamage, which settles shield and
// life and then calls DestroyModule or reports the remaining life. TakeDamage next derives the
// destruction phase, and SetDestructionPhase swaps the part model, spawns the effects and changes
// the pick volume. Life has to be written before SetDestructionPhase runs, because that method
// reads it when deciding whether the volume goes. A module and its sub-model share one index.
const StrHandle& HudName()
{
    // Built on the first call and kept, so later messages reuse the same handle.
    static const StrHandle kName("UIGameBattleMain");
    return kName;
}
} // namespace

// P3 carries the module index and P1 the damage, read back as signed. Once DestroyModule has
// cleared m_bIsViva, further damage messages are ignored.
void CConstruccion::HandleMessage(const sMsg& msg)
{
    if (msg.m_uMsg == kMsgDano && m_DatosConstruccion.m_bIsViva != 0)
        TakeDamage(msg.m_P3, static_cast<int32_t>(msg.m_P1));
}

// Null covers a missing service, an unknown model and a module index past the sub-models, so
// callers need a single test.
const SSubModelo* CConstruccion::GetSubModel(uint32_t modulo) const
{
    const SModeloMapa* pModel = m_pService != nullptr ? m_pService->GetModel(m_ModelIndex) : nullptr;
    return pModel != nullptr && modulo < pModel->m_SubModelos.size() ? &pModel->m_SubModelos[modulo]
                                                                     : nullptr;
}

uint32_t CConstruccion::GetPhaseCount(uint32_t modulo) const
{
    const SSubModelo* pSub = GetSubModel(modulo);
    return pSub != nullptr ? static_cast<uint32_t>(pSub->m_Fases.size()) : 0;
}

// Example with total life 1000, life 500, shield 40 and damage 100: the shield becomes 500 * 40 /
// 1000 = 20, the loss is 100 - 20 * 100 / 100 = 80, and life ends at 420.
void CConstruccion::TakeDamage(uint32_t modulo, int32_t damage)
{
    TModulo* pModulo = GetModulo(modulo);
    // A module without life to lose has no shield ratio to take, and a fallen one is not destroyed twice.
    if (pModulo == nullptr || pModulo->m_VidaTotal <= 0 || pModulo->m_Vida <= 0)
        return;
    // Life and shield are copied before either changes: the new shield uses the life from before
    // this hit, and the loss below uses the shield from before this hit.
    const auto life = static_cast<uint32_t>(pModulo->m_Vida);
    const auto shield = static_cast<uint32_t>(pModulo->m_Escudo);
    // The product is taken in 64 bits because two 32-bit factors can exceed 32 bits. The shield is
    // rescaled even when the damage turns out to be zero or negative.
    pModulo->m_Escudo =
        static_cast<int32_t>(uint64_t{life} * shield / static_cast<uint32_t>(pModulo->m_VidaTotal));
    if (damage <= 0)
        return;
    // Half the old shield, rounded down, is the percentage absorbed: shield 41 takes off 20
    // percent. From shield 200 up nothing is left to lose and the hit ends at the next test.
    const int64_t lost =
        damage - static_cast<int64_t>(uint64_t{shield / 2} * static_cast<uint32_t>(damage) / 100);
    if (lost <= 0)
        return;
    pModulo->m_Vida = static_cast<int32_t>(static_cast<int64_t>(life) - lost);
    const bool bDestroyed = pModulo->m_Vida <= 0;
    // DestroyModule sends its own message, so a fatal hit does not also send the damaged one.
    if (bDestroyed)
        DestroyModule(modulo);
    else
        NotifyModuleDamaged(modulo);
    const auto phases = static_cast<int32_t>(GetPhaseCount(modulo));
    if (phases == 0)
        return;
    // Phase -1 means that not enough life is gone for the first phase, and the model stays as it
    // is.
    int32_t phase = -1;
    const int32_t perPhase = pModulo->m_VidaTotal / phases;
    // A fallen module goes straight to the last phase, because rounding can miss it: with total 10
    // and 4 phases, perPhase is 2 and the formula would give 10 / 2 - 1 = 4, past the last index
    // 3.
    if (bDestroyed)
        phase = phases - 1;
    else if (perPhase > 0)
        phase = (pModulo->m_VidaTotal - pModulo->m_Vida) / perPhase - 1;
    if (phase >= 0 && phase < phases)
        SetDestructionPhase(modulo, phase, 0.0f);
}

void CConstruccion::NotifyModuleDamaged(uint32_t modulo)
{
    NotifyModuleLife(modulo);
}

void CConstruccion::NotifyModuleLife(uint32_t modulo)
{
    const TModulo* pModulo = GetModulo(modulo);
    if (pModulo != nullptr)
        SendMsgFrom(HudName(), kMsgModuloDanado, m_Index, modulo, static_cast<uint32_t>(pModulo->m_Vida), 0,
                    0);
}

// Setting the phase a module already has does nothing, so repeated hits within one phase do not
// restart the model or its effects. A speed of 0 means the services' destruction speed factor, or
// 1 without services.
void CConstruccion::SetDestructionPhase(uint32_t modulo, int32_t phase, float speed)
{
    TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || pModulo->m_FaseDestruccion == phase)
        return;
    pModulo->m_FaseDestruccion = phase;
    TDatosConstruccion& d = m_DatosConstruccion;
    auto* pBuilding = dynamic_cast<CGrxBattleBuilding*>(m_pGrx);
    // A module reaching its last phase loses its highlight, and the stored index is cleared even
    // when there is no building graphic to update.
    if (phase == static_cast<int32_t>(GetPhaseCount(modulo)) - 1 &&
        d.m_idModuloResaltado == static_cast<int32_t>(modulo) && d.m_TipoEdificio != kTipoSinResaltado)
    {
        if (pBuilding != nullptr)
            pBuilding->SetPartHighlightLook(modulo, false);
        d.m_idModuloResaltado = -1;
    }
    const SSubModelo* pSub = GetSubModel(modulo);
    if (pBuilding != nullptr && pSub != nullptr && phase >= 0 &&
        static_cast<size_t>(phase) < pSub->m_Fases.size())
    {
        const float factor = speed != 0.0f
                                 ? speed
                                 : (m_pServices != nullptr ? m_pServices->GetDestructionSpeedFactor() : 1.0f);
        pBuilding->QueuePartModel(modulo, pSub->m_Fases[static_cast<size_t>(phase)].Text(), 0, factor);
    }
    SpawnDestructionEffects(modulo, phase);
    // Shape 0 belongs to the intact module, so phase p uses shape p + 1: phase 1 needs at least
    // three shapes. With fewer, the current volume stays. For phase -1 the unsigned sum wraps to
    // 0, which selects the intact shape again.
    if (pSub != nullptr && pSub->m_Formas.size() > static_cast<size_t>(phase) + 1)
    {
        DetachVolume(*pModulo);
        AttachVolume(*pModulo, phase + 1);
    }
    // This comes after the attachment above, so a destroyed module that must lose its volume also
    // loses the one just attached for its last phase.
    if ((m_Flags & kFlagsDanable) != 0 && pModulo->m_Vida <= 0 && d.m_DesactivarVolAlDestruir != 0)
        DetachVolume(*pModulo);
}

// Returns whether there was a volume to detach. The pointer is cleared even when no shape manager
// is available to unregister it from.
bool CConstruccion::DetachVolume(TModulo& modulo)
{
    if (modulo.m_pVolumen == nullptr)
        return false;
    if (CPickShapeManager* pShapes = m_pService != nullptr ? m_pService->GetPickShapes() : nullptr)
        pShapes->Unregister(modulo.m_pVolumen);
    modulo.m_pVolumen = nullptr;
    return true;
}

// File numbers start at 1 while phases start at 0: folder "Efectos", module "Torre" and phase 1
// give Efectos\Batalla\DTorre02.V3D. An empty folder gets no separator, so the path stays
// relative.
std::string CConstruccion::DestructionModelPath(const std::string& folder, const char* pszModule,
                                                int32_t phase)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    char number[16];
    std::snprintf(number, sizeof number, "%02d", phase + 1);
    return path + "Batalla\\D" + (pszModule != nullptr ? pszModule : "") + number + ".V3D";
}

void CConstruccion::SpawnDestructionEffects(uint32_t modulo, int32_t phase)
{
    const TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr || m_pServices == nullptr)
        return;
    // Smoke belongs to the last phase alone, while the destruction effect below plays at each
    // phase change.
    if (pModulo->m_idEfectoHumo != 0 && phase == static_cast<int32_t>(GetPhaseCount(modulo)) - 1)
    {
        const std::array<float, 3> where{pModulo->m_UbicHumo[0], pModulo->m_UbicHumo[1] - 200.0f,
                                         pModulo->m_UbicHumo[2]};
        m_pServices->SpawnEffect(pModulo->m_idEfectoHumo, 2, where, {});
    }
    if (pModulo->m_idEfectoDestruccion != 0)
    {
        std::string model =
            DestructionModelPath(m_pServices->GetEffectModelFolder(), pModulo->m_Name.Text(), phase);
        // A phase without its own model file still gets the effect, just with no model added.
        if (!FileExists(model))
            model.clear();
        m_pServices->SpawnEffect(pModulo->m_idEfectoDestruccion, 1,
                                 {pModulo->m_CenterX, pModulo->m_Height, pModulo->m_CenterZ}, model);
    }
}

void CConstruccion::DestroyModule(uint32_t modulo)
{
    TModulo* pModulo = GetModulo(modulo);
    if (pModulo == nullptr)
        return;
    // TakeDamage can leave the life below zero, for instance 20 - 80 = -60, so it is set to 0
    // before the total life is asked for.
    pModulo->m_Vida = 0;
    if (m_pServices != nullptr)
        for (uint32_t troop : pModulo->m_TropaApostada)
            if (troop != 0)
                m_pServices->AbandonBuilding(troop);
    SendMsgFrom(HudName(), kMsgModuloDestruido, m_Index, modulo, 0, 0, 0);
    if (GetTotalLife() <= 0 || m_DatosConstruccion.m_Modulos.empty())
        m_DatosConstruccion.m_bIsViva = 0;
    // Group 1 holds the sectors whose navigation state changes when this module falls; an empty
    // list leaves the map alone.
    const TGrupoSectores& grupo = pModulo->m_gruposSectores[1];
    if (!grupo.m_listIdsSectores.empty())
    {
        // Soldiers in the sectors are dealt with before the sector state changes.
        if (m_DatosConstruccion.m_TipoEdificio == kTipoSinResaltado)
            ClearCollapseSectors(grupo);
        if (CNavMap* pNavMap = m_pServices != nullptr ? m_pServices->GetNavMap() : nullptr)
            pNavMap->SetSectorsState(grupo.m_listIdsSectores, grupo.m_bCambioTransitabilidad != 0,
                                     grupo.m_bNuevaTransitabilidad != 0, grupo.m_bCambioOclusion != 0,
                                     grupo.m_NuevaOclusion, grupo.m_bCambioUsarY != 0,
                                     grupo.m_bNuevaUsarY != 0);
        // Sent after the map has its new state, so that troops planning again work from the
        // changed sectors.
        if (m_pServices != nullptr)
            m_pServices->NotifySectorsChanged(grupo.m_listIdsSectores);
    }
    if (m_pServices != nullptr)
    {
        // Both sides' AIs are told; no troop is involved, so the last value is 0.
        m_pServices->PostAIEvent(1, {4, m_Index, modulo, 0});
        m_pServices->PostAIEvent(0, {4, m_Index, modulo, 0});
    }
}

void CConstruccion::ClearCollapseSectors(const TGrupoSectores& grupo)
{
    CNavMap* pNavMap = m_pServices != nullptr ? m_pServices->GetNavMap() : nullptr;
    if (pNavMap == nullptr)
        return;
    // Living soldiers are gathered over all the sectors and messaged afterwards, so no troop
    // receives a message while sectors are still being listed. Bodies are removed at once.
    std::vector<SSoldadoEnSector> caught;
    std::vector<SSoldadoEnSector> found;
    for (uint32_t id : grupo.m_listIdsSectores)
    {
        const TSector* pSector = pNavMap->GetSector(id);
        if (pSector == nullptr)
            continue;
        // One buffer serves all the sectors and must be emptied each time, or soldiers from the
        // previous sector would be handled again.
        found.clear();
        m_pServices->ListSoldiersInSector(pSector, found);
        for (const SSoldadoEnSector& soldier : found)
            if (soldier.bMuerto)
                m_pServices->RemoveDeadSoldier(soldier.uIDUnidad);
            else
                caught.push_back(soldier);
    }
    for (const SSoldadoEnSector& soldier : caught)
    {
        sMsg msg;
        msg.m_Sender = GetName();
        msg.m_uMsg = kMsgSoldadoEnDerrumbe;
        msg.m_P1 = soldier.uIDUnidad;
        msg.m_P2 = 1;
        msg.m_P3 = 6;
        m_pServices->SendToTroop(soldier.uIDTropa, msg);
    }
}
} // namespace game

#include "platform/Safeguards.h"
