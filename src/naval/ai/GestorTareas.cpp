// The task lists of both sides.
#include "naval/ai/GestorTareas.h"

#include "naval/ai/AnalistasDerivados.h"
#include "naval/ai/PerfilesFlota.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/GestorBarcos.h"

#include <algorithm>

// Turns the weak points of each ship, seen from one side, and that side's profile into a sorted
// list with one task per active ship that has an AI. A request first compares the newest
// weak-point stamp with the stamp of the stored list and rebuilds the list when needed. Own ships
// yield protect or withdraw, the others attack or board, whichever weighs more. The two sides keep
// separate lists, and the returned reference shows the new content after a rebuild, so callers
// that need a stable list must copy it.
svcGestorTareas::svcGestorTareas(svcAnalistaVictoria* pVictoria, const svcGestorPerfiles* pPerfiles,
                                 const svcGestorBarcos* pGestor)
    : m_pVictoria(pVictoria), m_pPerfiles(pPerfiles), m_pGestor(pGestor)
{
}

const Informe_Tareas& svcGestorTareas::GetTareas(uint32_t uBando)
{
    uBando = uBando < 2 ? uBando : 0;
    uint32_t uMasNuevo = 0;
    if (m_pGestor != nullptr)
        for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
            uMasNuevo = std::max(uMasNuevo, m_pVictoria->GetPuntosDebilesRel(uBando, uID).m_uLastUpdate);
    // An equal stamp also rebuilds: newest weak points of 40 against a list stamped 40 count as
    // new.
    if (!m_bCalculado[uBando] || uMasNuevo >= m_tInformes[uBando].m_uLastUpdate)
        Calcular(uBando);
    return m_tInformes[uBando];
}

void svcGestorTareas::Calcular(uint32_t uBando)
{
    m_bCalculado[uBando] = true;
    Informe_Tareas& informe = m_tInformes[uBando];
    // Emptied before the manager is tested, so a missing manager gives an empty list rather than
    // an old one.
    informe.m_vTareas.clear();
    informe.m_uLastUpdate = 0;
    if (m_pGestor == nullptr)
        return;
    const Informe_Perfil& perfil = m_pPerfiles->GetInforme(uBando);
    for (uint32_t uID = m_pGestor->GetFirstBarcoID(); uID != 0; uID = m_pGestor->GetNextBarcoID(uID))
    {
        const Informe_PuntosDebiles w = m_pVictoria->GetPuntosDebilesRel(uBando, uID);
        const CBarcoBase* pBarco = m_pGestor->GetBarco(uID);
        if (!w.m_bActive || pBarco == nullptr || pBarco->GetAI() == nullptr)
            continue;
        Informe_Tareas::tTarea tarea;
        tarea.m_IdBarco = uID;
        if (pBarco->GetAI()->GetBandoEfectivo(true) == static_cast<int32_t>(uBando))
        {
            const float fProteger = (2.0f * w.m_fNecesitaProteccion + perfil.m_fDefensivo) * kPesoTareas;
            const float fHuir = (2.0f * w.m_fNecesitaHuir + perfil.m_fDefensivo) * kPesoTareas;
            // Both weights add the same defensive share, so the greater need decides, and a tie
            // goes to protecting. A need of 0.8 with a defensive value of 0.4 weighs (1.6 + 0.4) *
            // 0.33 = 0.66.
            tarea.m_eTipo = fProteger < fHuir ? Informe_Tareas::kHuir : Informe_Tareas::kProteger;
            tarea.m_fPeso = fProteger < fHuir ? fHuir : fProteger;
        }
        else
        {
            const float fAtacar = (2.0f * w.m_fPuedeDestruirse + perfil.m_fAgresivo) * kPesoTareas;
            const float fAbordar = (2.0f * w.m_fPuedeCapturarse + perfil.m_fCapturador) * kPesoTareas;
            // Here the profile can tip the choice. Destroying at 0.5 with aggression 0.4 weighs
            // 0.462, while capturing at 0.4 with eagerness 0.8 weighs 0.528, so the ship is
            // boarded. A tie goes to attacking.
            tarea.m_eTipo = fAtacar < fAbordar ? Informe_Tareas::kAbordar : Informe_Tareas::kAtacar;
            tarea.m_fPeso = fAtacar < fAbordar ? fAbordar : fAtacar;
        }
        informe.m_vTareas.push_back(tarea);
        informe.m_uLastUpdate = std::max(informe.m_uLastUpdate, w.m_uLastUpdate);
    }
    // Stable for any length, so that equal weights keep the ships' order and every peer agrees.
    std::stable_sort(informe.m_vTareas.begin(), informe.m_vTareas.end(),
                     [](const Informe_Tareas::tTarea& a, const Informe_Tareas::tTarea& b) {
                         return a.m_fPeso > b.m_fPeso;
                     });
}
