// The combatant information button.
#include "ui/widgets/units/UIC_BotonInfoCombatiente.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

// Builds a text button that carries one activity indicator and forwards the button's state changes
// to it. Start reads a record from the node and hands it to Init, which sets up the text button
// first and the indicator second. The button then counts as dead, with id 0, until SetCombatiente
// binds an id, and SetActividad reaches the indicator only after that. The indicator pointer may
// be null, so the forwarding methods test it.
bool ReadBotonInfoCombatienteParams(const CSBNode& node,
                                    CUIC_BotonInfoCombatiente::sUICBotonInfoCombatienteInitParams& params)
{
    if (!ReadBotonTextoParams(node, params))
        return false;
    const CSBNode indicadores = node.GetChild("INDICADORES_ACTIVIDAD");
    return !indicadores.IsEmpty() && ReadIndicadorActividadParams(indicadores, params.actividadParams);
}

CUIC_BotonInfoCombatiente::CUIC_BotonInfoCombatiente(CProc* pParent) : CUIC_BotonTexto(pParent) {}

CUIC_BotonInfoCombatiente::~CUIC_BotonInfoCombatiente()
{
    // Only the pointer is dropped; the indicator is not killed here.
    m_pIndicadorActividad = nullptr;
}

bool CUIC_BotonInfoCombatiente::Start(const CSBNode& params)
{
    sUICBotonInfoCombatienteInitParams record;
    return ReadBotonInfoCombatienteParams(params, record) && Init(record);
}

bool CUIC_BotonInfoCombatiente::Init(const sUICBotonInfoCombatienteInitParams& params)
{
    if (!CUIC_BotonTexto::Init(params) || !CreateIndicador(params))
    {
        // Stop nulls the pointer, so the indicator has to be killed before it; the other way round
        // KillChild would have nothing to kill. Stop is virtual, so a derived button's override
        // runs here.
        KillChild(m_pIndicadorActividad);
        Stop();
        return false;
    }
    SetDBClickAsRelease(false);
    return true;
}

bool CUIC_BotonInfoCombatiente::CreateIndicador(const sUICBotonInfoCombatienteInitParams& params)
{
    KillChild(m_pIndicadorActividad);
    auto* pIndicador =
        CreateChildControl<CUIC_IndicadorActividadCombatiente>("UIC_INDICADORACTIVIDADCOMBATIENTE", this);
    if (pIndicador == nullptr)
        return false;
    if (!pIndicador->Init(params.actividadParams))
    {
        pIndicador->Kill();
        return false;
    }
    // Stored only once Init has succeeded, so the member is not left pointing at the control
    // killed above.
    m_pIndicadorActividad = pIndicador;
    m_uIDCombatiente = 0;
    m_bIsDead = true;
    return true;
}

void CUIC_BotonInfoCombatiente::SetCombatiente(uint32_t uID)
{
    m_uIDCombatiente = uID;
    m_bIsDead = false;
}

void CUIC_BotonInfoCombatiente::SetActividad(uint32_t uAccion)
{
    if (!m_bIsDead && m_pIndicadorActividad != nullptr)
        m_pIndicadorActividad->SetActividad(uAccion);
}

void CUIC_BotonInfoCombatiente::Stop()
{
    m_pIndicadorActividad = nullptr;
    m_uIDCombatiente = 0;
    CUIC_BotonTexto::Stop();
}

void CUIC_BotonInfoCombatiente::Resume()
{
    CUIC_BotonTexto::Resume();
    if (m_pIndicadorActividad != nullptr)
        m_pIndicadorActividad->Resume();
}

void CUIC_BotonInfoCombatiente::Suspend()
{
    CUIC_BotonTexto::Suspend();
    if (m_pIndicadorActividad != nullptr)
        m_pIndicadorActividad->Suspend();
}

void CUIC_BotonInfoCombatiente::SetActive(bool bActive)
{
    if (m_pIndicadorActividad != nullptr)
        m_pIndicadorActividad->SetActive(bActive);
    CUIC_BotonTexto::SetActive(bActive);
}

void CUIC_BotonInfoCombatiente::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pIndicadorActividad != nullptr)
        m_pIndicadorActividad->SetPosition(iX, iY);
    CUIC_BotonTexto::SetPosition(iX, iY);
}

void CUIC_BotonInfoCombatiente::SetPriority(int32_t iPriority)
{
    // The indicator's priority stays 3 above the button's: 10 for the button gives 13 here.
    if (m_pIndicadorActividad != nullptr)
        m_pIndicadorActividad->SetPriority(iPriority + 3);
    CUIC_BotonTexto::SetPriority(iPriority);
}

#include "platform/Safeguards.h"
