// The casualty and hull-damage spreads.
#include "campaign/conflicts/RepartoBajas.h"

#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>

// Spreads a side's losses over its units by weighted random draws. The living units are laid out
// as consecutive intervals, Elegir turns a random number into one of them, and Perder adds losses
// to it and lays the intervals out again when a unit dies. Destroyed units and groups enter the
// result at once, while Terminar adds the damaged survivors and so must come last. An entry number
// is valid only until Perder destroys a unit, since the rebuild renumbers them.
CRepartoBajas::CRepartoBajas(std::vector<TGrupoBajas> grupos, TResultadoBajas& resultado)
    : m_Grupos(std::move(grupos)), m_Resultado(resultado)
{
    // With groups and units ordered by identifier, the same random sequence gives the same losses
    // whatever order distinct identifiers arrive in.
    std::stable_sort(m_Grupos.begin(), m_Grupos.end(),
                     [](const TGrupoBajas& a, const TGrupoBajas& b) { return a.uID < b.uID; });
    m_Vivas.resize(m_Grupos.size());
    m_Perdidas.resize(m_Grupos.size());
    for (size_t i = 0; i < m_Grupos.size(); ++i)
    {
        TGrupoBajas& grupo = m_Grupos[i];
        std::stable_sort(grupo.unidades.begin(), grupo.unidades.end(),
                         [](const TUnidadBajas& a, const TUnidadBajas& b) { return a.uID < b.uID; });
        // A unit with nothing to lose cannot be hit.
        std::erase_if(grupo.unidades, [](const TUnidadBajas& u) { return u.uCapacidad == 0; });
        m_Vivas[i] = static_cast<uint32_t>(grupo.unidades.size());
        m_Perdidas[i].assign(grupo.unidades.size(), 0);
        // A group that starts with no unit able to lose anything is reported as destroyed at once;
        // identifier 0 is never reported.
        if (m_Vivas[i] == 0 && grupo.uID != 0)
            m_Resultado.setAgrupDestruidas.Insert(grupo.uID);
    }
    Reconstruir();
}

uint32_t CRepartoBajas::GetPerdidas(uint32_t uEntrada) const
{
    const TEntrada& e = m_Entradas[uEntrada];
    return m_Perdidas[e.uGrupo][e.uUnidad];
}

uint32_t CRepartoBajas::GetCapacidad(uint32_t uEntrada) const
{
    return Unidad(m_Entradas[uEntrada]).uCapacidad;
}

void CRepartoBajas::Reconstruir()
{
    m_Entradas.clear();
    m_Inicios.clear();
    float fSumaGrupos = 0.0f;
    for (size_t i = 0; i < m_Grupos.size(); ++i)
        if (m_Vivas[i] > 0)
            fSumaGrupos += m_Grupos[i].fPeso;
    float fInicioGrupo = 0.0f;
    for (size_t i = 0; i < m_Grupos.size(); ++i)
    {
        if (m_Vivas[i] == 0)
            continue;
        const TGrupoBajas& grupo = m_Grupos[i];
        const std::vector<uint32_t>& perdidas = m_Perdidas[i];
        // A group's share depends on its own weight, not on its number of units. Weights 3 and 1
        // give 0.75 and 0.25, so the second group starts at 0.75, and two equally weighted units
        // in it start at 0.75 and 0.875.
        const float fCuota = fSumaGrupos > 0.0f ? grupo.fPeso / fSumaGrupos : 0.0f;
        m_Pesos.clear();
        float fSuma = 0.0f;
        for (size_t u = 0; u < grupo.unidades.size(); ++u)
        {
            if (perdidas[u] >= grupo.unidades[u].uCapacidad)
            {
                // The negative mark keeps m_Pesos in step with the unit indexes, so the second
                // pass can skip dead units.
                m_Pesos.push_back(-1.0f);
                continue;
            }
            const float fPeso = 1.0f + 2.0f * RandomFloat() + grupo.unidades[u].fPesoFijo;
            m_Pesos.push_back(fPeso);
            fSuma += fPeso;
        }
        float fInicio = 0.0f;
        for (size_t u = 0; u < grupo.unidades.size(); ++u)
        {
            if (m_Pesos[u] < 0.0f)
                continue;
            m_Entradas.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(u)});
            m_Inicios.push_back(fInicioGrupo + fCuota * fInicio);
            fInicio += fSuma > 0.0f ? m_Pesos[u] / fSuma : 0.0f;
        }
        fInicioGrupo += fCuota;
    }
}

uint32_t CRepartoBajas::Elegir(float x) const
{
    // Finds the first start above x and steps back one. With starts 0, 0.75 and 0.875, x = 0.8
    // gives entry 1; anything past the last start falls to the last entry, so rounding loses no
    // draw.
    const auto it = std::upper_bound(m_Inicios.begin(), m_Inicios.end(), x);
    return it == m_Inicios.begin() ? 0 : static_cast<uint32_t>(it - m_Inicios.begin() - 1);
}

void CRepartoBajas::Perder(uint32_t uEntrada, uint32_t uPerdidas)
{
    const TEntrada entrada = m_Entradas[uEntrada];
    const TUnidadBajas& unidad = Unidad(entrada);
    uint32_t& uTotal = Perdidas(entrada);
    // Losses beyond the capacity are dropped: capacity 10 with 8 already lost and 5 more stops at
    // 10.
    uTotal = std::min(unidad.uCapacidad, uTotal + uPerdidas);
    if (uTotal < unidad.uCapacidad)
        return;
    m_Resultado.setDestruidos.Insert(unidad.uID);
    const TGrupoBajas& grupo = m_Grupos[entrada.uGrupo];
    if (--m_Vivas[entrada.uGrupo] == 0 && grupo.uID != 0)
        m_Resultado.setAgrupDestruidas.Insert(grupo.uID);
    // The dead unit's share passes to the living, whose random weights are drawn afresh; a hit
    // that kills nobody leaves the layout alone.
    Reconstruir();
}

void CRepartoBajas::Terminar()
{
    for (size_t i = 0; i < m_Grupos.size(); ++i)
        for (size_t u = 0; u < m_Grupos[i].unidades.size(); ++u)
        {
            const uint32_t uPerdidas = m_Perdidas[i][u];
            // Destroyed units are already in setDestruidos, so only partial losses go into the
            // map.
            if (uPerdidas > 0 && uPerdidas < m_Grupos[i].unidades[u].uCapacidad)
                m_Resultado.mapDanados[m_Grupos[i].unidades[u].uID] = uPerdidas;
        }
}

void RepartirBajasTerrestres(std::vector<TGrupoBajas> grupos, uint32_t uPerdidas, TResultadoBajas& resultado)
{
    CRepartoBajas reparto(std::move(grupos), resultado);
    // Each single loss gets its own draw, and losses left over when no unit remains are dropped.
    for (uint32_t i = 0; i < uPerdidas && reparto.HayUnidades(); ++i)
        reparto.Perder(reparto.Elegir(RandomFloat()), 1);
    reparto.Terminar();
}

void RepartirDanosNavales(std::vector<TGrupoBajas> grupos, uint32_t uDanos, float fCascoImpacto,
                          TResultadoBajas& resultado)
{
    CRepartoBajas reparto(std::move(grupos), resultado);
    uint32_t uQuedan = uDanos;
    while (uQuedan >= 1 && reparto.HayUnidades())
    {
        const uint32_t uEntrada = reparto.Elegir(RandomFloat());
        // A hit takes between 20% and 80% of fCascoImpacto, rounded up: with 100 and a draw of 0.5
        // it is 50.
        const float fImpacto = std::ceil((0.2f + 0.6f * RandomFloat()) * fCascoImpacto);
        const uint32_t uImpacto = fImpacto > 0.0f ? static_cast<uint32_t>(fImpacto) : 0;
        const uint32_t uAntes = reparto.GetPerdidas(uEntrada);
        // The cap is the side's whole damage as first computed, not what is left of it.
        const uint32_t uDespues = std::min({uAntes + uImpacto, reparto.GetCapacidad(uEntrada), uDanos});
        // Only what the unit really takes counts. With uDanos 60, capacity 100, 50 already lost
        // and a hit of 30, the total stops at 60 and the increment is 10.
        const uint32_t uIncremento = uDespues > uAntes ? uDespues - uAntes : 0;
        if (uIncremento == 0)
            break; // a hit that does nothing would repeat for ever
        uQuedan = uIncremento >= uQuedan ? 0 : uQuedan - uIncremento;
        reparto.Perder(uEntrada, uIncremento);
    }
    reparto.Terminar();
}

#include "platform/Safeguards.h"
