// CUIC_VentanaObjetivosBatalla: the two texts found after the dialog starts.
#include "battle/hud/windows/UIC_VentanaObjetivosBatalla.h"

#include "core/runtime/FourCC.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include "platform/Safeguards.h"

// Finds two wrapped texts by their codes once the base dialog has started and passes the
// objectives on to them; until then the setters do nothing.
CUIC_VentanaObjetivosBatalla::CUIC_VentanaObjetivosBatalla(CProc* pParent) : CUIC_Dialogo(pParent) {}

bool CUIC_VentanaObjetivosBatalla::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    // The cast gives null for a control of another type, and Start still succeeds: that side's
    // setter simply has no effect.
    m_TextAta = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("VOOA")));
    m_TextDef = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("VOOD")));
    return true;
}

void CUIC_VentanaObjetivosBatalla::SetAttackerText(const StrHandle& hTexto)
{
    if (m_TextAta != nullptr)
        m_TextAta->SetText(hTexto);
}

void CUIC_VentanaObjetivosBatalla::SetDefenderText(const StrHandle& hTexto)
{
    if (m_TextDef != nullptr)
        m_TextDef->SetText(hTexto);
}
