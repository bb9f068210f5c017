// CAIGestion_DiplomaticReport: the player's diplomatic needs, at most one of them 1.
#include "campaign_ai/reports/DiplomaticReport.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign_ai/Minister.h"

bool CAIGestion_DiplomaticReport::Init(CAIGestion_Minister* pMinistro)
{
    m_pMinistro = pMinistro;
    m_bInit = true;
    Update(true);
    return m_bInit;
}

bool CAIGestion_DiplomaticReport::Update(bool /*bCompleto*/)
{
    m_Data = TAIGestionDiplomaticReport();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pReglas == nullptr || m_pMinistro == nullptr)
        return true;
    const uint32_t uJugador = m_pMinistro->GetIDJugador();
    if (!pReglas->EsJugadorNoEliminado(uJugador))
    {
        m_Data.fHabilitaDiplomacia = 1.0f;
        return true;
    }
    // Peaceful annexation of itself: the technology, and the player still in the game.
    if (pReglas->TieneAnexionPacifica(uJugador))
        m_Data.fMejoraInfluenciaGeografica = 1.0f;
    else
        m_Data.fHabilitaTrueque = 1.0f;
    return true;
}

#include "platform/Safeguards.h"
