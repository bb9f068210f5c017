#include "battle/troops/soldier/UnidadStateMuerta.h"

void UnidadState_Muerta::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    if (const auto* datos = dynamic_cast<const sDatosInit*>(pParams))
    {
        m_Datos.m_Motivo = datos->m_Motivo;
        m_Datos.m_bApostada = datos->m_bApostada;
        m_Datos.m_bAnclada = datos->m_bAnclada;
        m_Datos.m_uIDEdificio = datos->m_uIDEdificio;
        m_Datos.m_uIDModulo = datos->m_uIDModulo;
    }
    m_SubCase = kInicio;
}

void UnidadState_Muerta::Update() {}

bool UnidadState_Muerta::HandleMessage(const sMsg& /*msg*/)
{
    return true;
}

#include "platform/Safeguards.h"
