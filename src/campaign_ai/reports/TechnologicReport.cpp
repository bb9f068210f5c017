// CAIGestion_TechnologicReport: the technologies the player may start researching now.
#include "campaign_ai/reports/TechnologicReport.h"

#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/state/records/MapRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/Minister.h"

// Rebuilds from scratch the set of technologies the minister's player can start and notes the
// first one already under way. Init stores the minister before it runs the first Update, which
// takes the player ID from it, or 0 without a minister. Update returns true even when the player
// or a service is missing, so its result does not tell whether the set was filled.
bool CAIGestion_TechnologicReport::Init(CAIGestion_Minister* pMinistro)
{
    m_pMinistro = pMinistro;
    m_bInit = true;
    Update(true);
    return m_bInit;
}

void CAIGestion_TechnologicReport::Release()
{
    if (m_bInit)
        m_Data.m_TecnologiasInvestigables.clear();
    m_bInit = false;
}

bool CAIGestion_TechnologicReport::Update(bool /*bCompleto*/)
{
    // Reset before the early return below, so a missing player leaves an empty report and not the
    // previous one.
    m_Data = TAIGestionTechnologicReport();
    m_uTecnologiaEnCurso = 0;
    const uint32_t uJugador = m_pMinistro != nullptr ? m_pMinistro->GetIDJugador() : 0;
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uJugador) : nullptr;
    if (pJugador == nullptr)
        return true;
    if (m_svcDefTecnologias.Get() != nullptr && m_svcGestorTecnologias.Get() != nullptr)
        for (const auto& pDef : m_svcDefTecnologias->GetDefs())
        {
            const uint32_t uIdx = pDef->uIdxIDThis;
            const StrHandle hNivel = m_svcGestorTecnologias->GetNivelDeTecnologia(uJugador, uIdx);
            // All three tests must pass: a technology whose level is reached but discarded stays
            // out.
            if (!pJugador->HaInvestigadoTecnologia(uIdx) && !pJugador->IsNivelDescartado(hNivel) &&
                pJugador->HaAlcanzadoNivel(hNivel))
                m_Data.m_TecnologiasInvestigables.insert(uIdx);
        }
    const std::list<sProduccion>* pEnCurso = pJugador->GetTecnologiasInvestigandose();
    if (pEnCurso != nullptr && !pEnCurso->empty())
        m_uTecnologiaEnCurso = pEnCurso->front().uIdxConstruible;
    return true;
}

#include "platform/Safeguards.h"
