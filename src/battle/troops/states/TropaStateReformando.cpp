// The re-forming troop state.
#include "battle/troops/states/TropaStateReformando.h"

#include "audio/SoundManager.h"
#include "battle/movement/engines/CConfigMotor.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/runtime/GameTimer.h"

namespace
{
/// The re-form sound of the battalion's audio set.
constexpr uint32_t kSonidoReformar = 6;
/// The engine's orders that are stopped where the battalion stands.
constexpr int32_t kReformandoOrdenTipo2 = 2;
// An engine found on this order or on order 2 is set down at the battalion's centre by OnEnter
// before a new change is requested.
constexpr int32_t kOrdenCambioFormacion = 4;
// Passed to Pause while the soldiers gather; Update resumes the engine before it issues the
// change.
constexpr int32_t kPausaEstado = 2;
/// A soldier who cannot settle on his place (turning on the spot, hemmed in by another battalion) must not
/// hold the whole battalion out of the fight: past this the battalion stands as it is.
constexpr float kSegundosMaxCambio = 10.0f;
} // namespace

// Stops the engine, settles which formation is wanted and starts it. Most troops go straight to
// sub-case 1; those of type kTipoTropaReune wait in sub-case 0 until Update sees their soldiers
// ready.
void TropaState_Reformando::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    if (m_TropaAI == nullptr)
        return;
    game::svcDatosTropa& datos = m_TropaAI->Datos();
    if (const auto* pedido = dynamic_cast<const sDatosReformar*>(pParams))
        m_DatosIniciales = *pedido;
    else
    {
        // Starts from a fresh record so that nothing of an earlier request survives. Its kind 0 is
        // replaced by the current one just below.
        m_DatosIniciales = sDatosReformar{};
        m_DatosIniciales.m_Orientacion = datos.m_Ang;
    }
    if (m_DatosIniciales.m_Tipo == 0)
        m_DatosIniciales.m_Tipo = static_cast<int32_t>(datos.m_FormacionAct.m_Tipo);
    m_NumUnidadesVivasAlComienzo = datos.m_UnidadesVivas;
    m_TropaAI->StopEngine();
    // Nobody is left to form up. The state ends as failed, and Update then returns at its first
    // test without touching m_tropa.
    if (datos.m_UnidadesVivas <= 0)
    {
        SetFinished(kTropaFinFallido);
        return;
    }
    svcGestorTropas* tropas = m_TropaAI->GetGestorTropas();
    // With a manager the battalion is looked up by its id and may come back null; the AI's own
    // pointer serves only when there is no manager.
    m_tropa = tropas != nullptr ? tropas->FindTropa(datos.m_uIDTropa) : m_TropaAI->GetTropa();
    game::CMotor* motor = m_tropa != nullptr ? m_tropa->m_motor : nullptr;
    const int32_t orden = m_TropaAI->GetEngineOrder();
    if (motor != nullptr && (orden == kOrdenCambioFormacion || orden == kReformandoOrdenTipo2))
    {
        game::TPosMundo centro{datos.m_Center, nullptr};
        // Locate ties the centre to the navigation map under the battalion's terrain flags.
        // Without a map the bare coordinates are used.
        if (game::CNavMap* mapa = m_TropaAI->GetNavMap())
            centro = mapa->Locate(datos.m_Center, datos.m_uFlagsTipoTerreno);
        motor->PlaceAt(centro, datos.m_Ang, false);
    }
    datos.m_NumUnidadesBeforeReform = static_cast<uint32_t>(datos.m_Unidades.size());
    if (datos.m_TipoTropa == kTipoTropaReune)
    {
        const float ninguna[2] = {-1.0f, -1.0f};
        for (CUnidadBase* unidad : m_TropaAI->Soldiers())
            unidad->GoTo(ninguna, 0, 0, nullptr);
        if (motor != nullptr)
            motor->Pause(kPausaEstado);
        // The formation is requested later from Update, and this path starts no sound.
        m_SubCase = 0;
        return;
    }
    IssueFormationChange();
    m_IDSonido = m_TropaAI->PlaySound(kSonidoReformar, 0);
    m_PasosCambio = 0;
    m_SubCase = 1;
}

// Turns m_DatosIniciales into the engine's request. Without an engine it does nothing, and the
// next Update in sub-case 1 counts that as finished, so the state cannot hang.
void TropaState_Reformando::IssueFormationChange()
{
    game::CMotor* motor = m_tropa != nullptr ? m_tropa->m_motor : nullptr;
    if (motor == nullptr)
        return;
    CConfigMotor config;
    config.SetBit(game::CFG_TIPO_ACCION);
    config.m_TIPO_ACCION = 0;
    motor->SetConfig(config, false);
    game::sChangeFormationParams cambio;
    cambio.m_Tipo = static_cast<uint32_t>(m_DatosIniciales.m_Tipo);
    cambio.m_Orientacion = m_DatosIniciales.m_Orientacion;
    cambio.m_Expandida = m_DatosIniciales.m_Expandida;
    cambio.m_SeparacionX = m_DatosIniciales.m_SeparacionX;
    cambio.m_SeparacionZ = m_DatosIniciales.m_SeparacionZ;
    cambio.m_Causa = static_cast<uint32_t>(m_DatosIniciales.m_Causa);
    cambio.m_SoloOrientar = m_DatosIniciales.m_SoloOrientar;
    // The one value here that does not come from the request.
    cambio.m_FormacionPerfecta = true;
    motor->ChangeFormation(cambio);
}

void TropaState_Reformando::Update()
{
    if (m_Finished != kTropaFinEnCurso || m_TropaAI == nullptr)
        return;
    game::CMotor* motor = m_tropa != nullptr ? m_tropa->m_motor : nullptr;
    if (m_SubCase == 1)
    {
        const int32_t estado = motor != nullptr ? motor->GetState() : game::MOTOR_FINALIZADO;
        // A failed change ends the state as done too: the battalion stands as it is and is free
        // for other orders.
        if (estado == game::MOTOR_IDLE || estado == game::MOTOR_FINALIZADO || estado == game::MOTOR_FALLIDO)
        {
            SetFinished(kTropaFinHecho);
            return;
        }
        // At 20 steps per second the limit is 200, so step 201 stops the engine. The finish is
        // still reported as done, not as failed.
        if (++m_PasosCambio > static_cast<uint32_t>(kSegundosMaxCambio * GetGameTimer().GetRate()))
        {
            m_TropaAI->StopEngine();
            SetFinished(kTropaFinHecho);
            return;
        }
    }
    else if (m_TropaAI->SoldiersReady())
    {
        // Resumes only an engine that is really paused, and does so before the change is
        // requested.
        if (motor != nullptr && motor->GetState() == game::MOTOR_PAUSADO)
            motor->Resume();
        IssueFormationChange();
        // The time limit covers the change alone; the steps spent gathering do not count.
        m_PasosCambio = 0;
        m_SubCase = 1;
    }
    if (m_IDSonido != 0)
    {
        const game::svcDatosTropa& datos = m_TropaAI->Datos();
        // Keeps the sound on the battalion while it moves into place; the height goes in the
        // middle coordinate.
        GetSoundManager().SetVoicePosition(m_IDSonido,
                                           {datos.m_Pos.pos.x, datos.m_Height, datos.m_Pos.pos.y});
    }
}

void TropaState_Reformando::OnExit(ITropaState* /*pNext*/)
{
    if (m_IDSonido != 0)
        GetSoundManager().StopSound(m_IDSonido);
    // Zero stands for no sound, so a later Update or exit does not act on a voice already stopped.
    m_IDSonido = 0;
}

#include "platform/Safeguards.h"
