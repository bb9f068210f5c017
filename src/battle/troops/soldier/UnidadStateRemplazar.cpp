#include "battle/troops/soldier/UnidadStateRemplazar.h"

void UnidadState_Remplazar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* pParams)
{
    m_SubCase = kInicio;
    if (const auto* datos = dynamic_cast<const sDatosInit*>(pParams))
        m_bAtacar = datos->m_bAtacar;
}

void UnidadState_Remplazar::Update() {}

#include "platform/Safeguards.h"
