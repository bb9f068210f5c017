// The economy charts: raw materials, money, population and food from the balance at the turn's start,
// science from the turn's production.
#include "campaign_screens/news/GraficasEconomia.h"

#include "campaign/state/records/HistoryRecords.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/widgets/panels/UIC_FuncionGrafica.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Fills five charts of a dialog from the history's balance records. Buscar has to run first, as it
// stores the chart pointers that Rellenar and Desplazar work through. The position in kIds is also
// the index Valor uses to choose the figure, so the two must keep the same order.
const uint32_t kIds[CGraficasEconomia::kGraficas] = {FourCC("MAPR"), FourCC("GOLD"), FourCC("POBL"),
                                                      FourCC("FOOD"), FourCC("CIEN")};

int32_t Valor(const THistBalance& balance, size_t i)
{
    switch (i)
    {
    case 0:
        return balance.saldoInicial.iMatPrimas;
    case 1:
        return balance.saldoInicial.iDinero;
    case 2:
        return balance.saldoInicial.iPoblacion;
    case 3:
        return balance.saldoInicial.iComida;
    // Index 4, science, which is read from the turn's production and not from the opening balance.
    default:
        return balance.produccionTurno.iCiencia;
    }
}
} // namespace

bool CGraficasEconomia::Buscar(const CUIC_Dialogo& dialogo)
{
    // A control that is absent or of another type leaves null in its slot. Each call rewrites all
    // the slots; the charts are not owned here.
    for (size_t i = 0; i < kGraficas; ++i)
        m_Graficas[i] = dynamic_cast<CUIC_FuncionGrafica*>(dialogo.GetControl(kIds[i]));
    return Completas();
}

bool CGraficasEconomia::Completas() const
{
    return std::all_of(m_Graficas.begin(), m_Graficas.end(), [](const CUIC_FuncionGrafica* p) { return p; });
}

void CGraficasEconomia::Rellenar(const std::vector<THistBalance>& balances, const std::vector<int32_t>& xs) const
{
    for (size_t i = 0; i < kGraficas; ++i)
    {
        // A missing chart is skipped, so the others are filled even when Buscar returned false.
        if (m_Graficas[i] == nullptr)
            continue;
        std::vector<TValorXY> puntos;
        puntos.reserve(balances.size());
        // xs must hold one entry per balance, in the same order; the template overload builds it
        // so.
        for (size_t b = 0; b < balances.size(); ++b)
            puntos.push_back({xs[b], Valor(balances[b], i)});
        // Stable, so balances sharing an x keep their record order: 3, 1, 3 becomes 1, 3, 3 with
        // the earlier 3 first.
        std::stable_sort(puntos.begin(), puntos.end(),
                         [](const TValorXY& a, const TValorXY& c) { return a.x < c.x; });
        m_Graficas[i]->SetValues(puntos);
    }
}

void CGraficasEconomia::Desplazar(int32_t iDelta) const
{
    for (CUIC_FuncionGrafica* pGrafica : m_Graficas)
        if (pGrafica != nullptr)
            pGrafica->SetInitPosX(pGrafica->GetInitPosX() + iDelta);
}
