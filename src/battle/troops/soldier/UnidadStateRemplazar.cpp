/*
 * Moves a living soldier into a fallen one's place. OnEnter takes over the formation index and
 * fixes the target once; Update walks there through a substate, marks the state finished and, if
 * asked, switches to firing.
 */
#include "battle/troops/soldier/UnidadStateRemplazar.h"

#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/soldier/UnidadStateDisparar.h"
#include "battle/troops/soldier/UnidadStateIrADestino.h"

namespace
{
constexpr int32_t kMovimientoRemplazo = 1;
}

void UnidadState_Remplazar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    m_SubCase = kInicio;
    const auto* datos = dynamic_cast<const sDatosInit*>(pParams);
    if (m_UnidadAI == nullptr || datos == nullptr || datos->m_pCaido == nullptr)
        return;
    game::svcDatosUnidad& soldado = m_UnidadAI->m_svcDatosUnidad;
    const game::svcDatosUnidad& caido = datos->m_pCaido->m_svcDatosUnidad;
    soldado.m_RefUbicIndex = caido.m_RefUbicIndex;
    // His own position and heading are the fallback target, kept when there is no battalion or the
    // index lies outside the formation's places.
    m_Pos = soldado.m_Pos.pos;
    m_Ang = soldado.m_Ang;
    if (const CTropaBase* tropa = soldado.m_pTropa; tropa != nullptr && caido.m_RefUbicIndex >= 0)
    {
        const std::vector<sFormUbic>& plazas = tropa->m_svcDatosTropa.m_FormacionAct.m_Ubics;
        if (static_cast<size_t>(caido.m_RefUbicIndex) < plazas.size())
        {
            const sFormUbic& plaza = plazas[static_cast<size_t>(caido.m_RefUbicIndex)];
            // The place's offset is added to its base point: (100, 40) with offset (-5, 2) gives
            // (95, 42).
            m_Pos = {plaza.m_Pos.x + plaza.m_Offset.x, plaza.m_Pos.y + plaza.m_Offset.y};
            m_Ang = plaza.m_Ang;
        }
    }
    m_ModoAtaque = caido.m_ModoAtaque;
    m_bAtacar = datos->m_bAtacar;
    if (m_bAtacar)
        soldado.m_ModoAtaque = m_ModoAtaque;
}

void UnidadState_Remplazar::Update()
{
    if (m_Finished != 0 || m_UnidadAI == nullptr)
        return;
    switch (m_SubCase)
    {
    case kInicio:
    {
        SIrADestinoParams ir;
        ir.m_X = m_Pos.x;
        ir.m_Z = m_Pos.y;
        ir.m_Angulo = m_Ang;
        ir.m_Motivo = kMovimientoRemplazo;
        ChangeSubState(kAccionIrADestino, &ir, StrHandle());
        m_SubCase = kAndando;
        break;
    }
    case kAndando:
        // With no substate to wait for, the walk counts as done and the next step goes on to the
        // arrival.
        if (m_SubState != nullptr)
        {
            m_SubState->Update();
            if (m_SubState->GetFinished() == 0)
                break;
            ClearSubState(true);
        }
        m_SubCase = kLlegado;
        break;
    case kLlegado:
    {
        // Finishing comes first because the change to firing destroys this object, after which no
        // member may be touched.
        SetFinished(kFinHecho);
        if (!m_bAtacar)
            break;
        // Fired out of step with the battalion's volley, so that his shots are heard on their own.
        SDispararParams fuego;
        fuego.m_Modo = m_ModoAtaque;
        fuego.m_Desincronizada = true;
        m_UnidadAI->ChangeState(kAccionDisparar, &fuego, StrHandle(), true);
        return; // this state is gone
    }
    default:
        break;
    }
}

#include "platform/Safeguards.h"
