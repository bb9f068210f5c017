// The five economy charts of the news pages, filled from the history's balance records.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CUIC_Dialogo;
class CUIC_FuncionGrafica;
#include "campaign/state/records/HistoryRecords.h"

class CGraficasEconomia final
{
public:
    /// 'MAPR', 'GOLD', 'POBL', 'FOOD', 'CIEN', the order they are filled in.
    static constexpr size_t kGraficas = 5;

    /// Looks the five charts up in the dialog; false when one is missing.
    bool Buscar(const CUIC_Dialogo& dialogo);
    /// A point per balance and chart at the x that `x` gives, sorted by x.
    template <class FX> void Rellenar(const std::vector<THistBalance>& balances, FX x) const;
    /// Every chart's horizontal offset moves by the amount.
    void Desplazar(int32_t iDelta) const;
    bool Completas() const;
    CUIC_FuncionGrafica* Get(size_t i) const { return m_Graficas[i]; }

private:
    void Rellenar(const std::vector<THistBalance>& balances, const std::vector<int32_t>& xs) const;

    std::array<CUIC_FuncionGrafica*, kGraficas> m_Graficas{};
};

template <class FX> void CGraficasEconomia::Rellenar(const std::vector<THistBalance>& balances, FX x) const
{
    std::vector<int32_t> xs;
    xs.reserve(balances.size());
    for (const THistBalance& balance : balances)
        xs.push_back(x(balance));
    Rellenar(balances, xs);
}
