// CAIGestion_OrderQueue: sorting, eligibility and the ministers' preferences.
#include "campaign_ai/OrderQueue.h"

#include "campaign_ai/IntroSort.h"
#include "campaign_ai/Minister.h"
#include "campaign_ai/Perfil.h"
#include "campaign_ai/President.h"

#include <utility>

namespace
{
// Holds the orders of a phase and hands them out best first. Add only appends; Sort refreshes the
// flagged preferences through the ministers, orders the list and rewinds the cursor, after which
// HasPending and PopNext search forward from that cursor. An order added after Sort therefore
// waits unsorted at the back until the next Sort. The president's incidence table is read anew at
// each comparison and eligibility test, so a change there affects orders already queued.
bool EsAbsoluta(float f)
{
    return f >= 1.0f || f <= -1.0f;
}
} // namespace

bool CAIGestion_OrderQueue::Init(IAIGestion_President* pPresident)
{
    m_pPresident = pPresident;
    m_bInit = true;
    Clear();
    return m_bInit;
}

void CAIGestion_OrderQueue::Clear()
{
    m_Ordenes.clear();
    m_uCursor = 0;
}

void CAIGestion_OrderQueue::Add(const TAIGestionOrder& orden)
{
    m_Ordenes.push_back(orden);
}

TAIGestionIncidencia CAIGestion_OrderQueue::GetIncidencia(int32_t origen) const
{
    // The sign is tested before the cast, since a negative origin would turn into a huge index.
    if (m_pPresident == nullptr || origen < 0 || static_cast<uint32_t>(origen) >= kNumIncidencias)
        return {};
    return m_pPresident->GetIncidencias()[static_cast<uint32_t>(origen)];
}

bool CAIGestion_OrderQueue::IsEligible(const TAIGestionOrder& orden) const
{
    // The comparison is strict: a preference exactly on the threshold is refused.
    return GetIncidencia(orden.origen).IsActiva() && orden.fPreferencia > UMBRAL_PRIORIDAD_RECHAZO;
}

bool CAIGestion_OrderQueue::OrderBefore(const TAIGestionOrder& a, const TAIGestionOrder& b) const
{
    if (a.fPreferencia > b.fPreferencia)
        return true;
    if (a.fPreferencia < b.fPreferencia)
        return false;
    const float fPesoA = GetIncidencia(a.origen).fPeso;
    const float fPesoB = GetIncidencia(b.origen).fPeso;
    if (fPesoA > fPesoB)
        return true;
    if (fPesoA < fPesoB)
        return false;
    // Orders equal on all three keys give false both ways, as the sort needs from a strict
    // ordering.
    return a.fPrioridad > b.fPrioridad;
}

void CAIGestion_OrderQueue::Sort()
{
    // Must run before the sort, because OrderBefore compares the stored preferences.
    for (TAIGestionOrder& orden : m_Ordenes)
        RecalculatePreference(orden);
    IntroSort(m_Ordenes.begin(), m_Ordenes.end(),
              [this](const TAIGestionOrder& a, const TAIGestionOrder& b) { return OrderBefore(a, b); });
    m_uCursor = 0;
}

bool CAIGestion_OrderQueue::HasPending() const
{
    for (size_t i = m_uCursor; i < m_Ordenes.size(); ++i)
        if (IsEligible(m_Ordenes[i]))
            return true;
    return false;
}

bool CAIGestion_OrderQueue::PopNext(TAIGestionOrder& out)
{
    // Orders skipped here stay in the list behind the cursor and are not looked at again until
    // Sort rewinds it, even if their origin becomes active meanwhile.
    while (m_uCursor < m_Ordenes.size() && !IsEligible(m_Ordenes[m_uCursor]))
        ++m_uCursor;
    if (m_uCursor >= m_Ordenes.size())
        return false;
    out = std::move(m_Ordenes[m_uCursor]);
    // Erasing shifts the next order into the cursor's place, so the cursor must not advance.
    m_Ordenes.erase(m_Ordenes.begin() + static_cast<std::ptrdiff_t>(m_uCursor));
    return true;
}

void CAIGestion_OrderQueue::RecalculatePreference(TAIGestionOrder& orden) const
{
    if (!orden.bRecalcularPreferencia)
        return;
    // A minister that is absent, or not asked because of an earlier absolute verdict, keeps 0 and
    // adds nothing to the sum.
    float v[MINISTER_COUNT] = {};
    for (int32_t i = MINISTER_COUNT - 1; i >= 0; --i)
    {
        CAIGestion_Minister* pMinistro = m_pPresident != nullptr ? m_pPresident->GetMinister(i) : nullptr;
        if (pMinistro == nullptr)
            continue;
        v[i] = pMinistro->EvaluatePreference(orden);
        if (EsAbsoluta(v[i]))
            break;
    }
    orden.fPreferencia = CombinePreferences(v);
}

float CAIGestion_OrderQueue::CombinePreferences(const float v[MINISTER_COUNT]) const
{
    TAIGestPerfilPrimario pesos;
    if (m_pPresident != nullptr)
        pesos = m_pPresident->GetPerfil().perfilPrimario;
    // Indexed like v, with diplomatic before economic, which is not the field order of the profile
    // struct.
    const float w[MINISTER_COUNT] = {pesos.fPorcentajeFacetaMilitar, pesos.fPorcentajeFacetaDiplomatica,
                                     pesos.fPorcentajeFacetaEconomica, pesos.fPorcentajeFacetaTecnologica};
    float fSuma = 0.0f;
    for (int32_t i = MINISTER_COUNT - 1; i >= 0; --i)
    {
        // An absolute value discards what was summed so far: with v[3] = 0.5 and v[2] = -1 the
        // result is -1. Without one, weights of 0.25 and v = {0.4, 0, -0.2, 0.6} give 0.1 - 0.05 +
        // 0.15 = 0.2.
        if (EsAbsoluta(v[i]))
            return v[i];
        if (v[i] != 0.0f)
            fSuma += w[i] * v[i];
    }
    return fSuma;
}

#include "platform/Safeguards.h"
