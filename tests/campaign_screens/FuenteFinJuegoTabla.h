// A table standing for the end-of-campaign dialogs' live source: four of the five powers with their
// scores and figures, one victory type, the local player's win and name, and the calls on the campaign.
#pragma once

#include "campaign_screens/end/FuenteFinJuego.h"

#include <map>
#include <string>
#include <vector>

namespace pruebas_fin_juego
{
/// Scores and figures by player; the calls on the campaign written down.
class CFuenteFinTabla final : public IFuenteFinJuego
{
public:
    std::map<std::string, uint32_t> m_Jugadores{
        {"JUG_FRANCIA", 1}, {"JUG_GRAN_BRETANYA", 2}, {"JUG_AUSTRIA", 3}, {"JUG_PRUSIA", 5}};
    std::map<uint32_t, uint32_t> m_Puntos{{1, 1234}, {2, 700}, {3, 90}, {5, 450}};
    uint32_t m_uLocal = 1;
    bool m_bGanado = true;
    StrHandle m_hNombre{"Napoleon"};
    std::vector<std::string> m_Llamadas;

    void ActualizarRanking() override { m_Llamadas.push_back("ranking"); }
    uint32_t GetJugadorDeDef(const char* psz) const override
    {
        const auto it = m_Jugadores.find(psz);
        return it != m_Jugadores.end() ? it->second : 0;
    }
    uint32_t GetJugadorLocal() const override { return m_uLocal; }
    uint32_t GetPuntuacion(uint32_t u) const override
    {
        const auto it = m_Puntos.find(u);
        return it != m_Puntos.end() ? it->second : 0;
    }
    SFiguras GetFiguras(uint32_t u) const override
    {
        return {u * 10, u * 10 + 1, u * 10 + 2, u * 10 + 3, u * 10 + 4, u * 10 + 5};
    }
    STextosVictoria GetTextosVictoria(uint32_t uPuntos) const override
    {
        return uPuntos >= 1000 ? STextosVictoria{"VICTORIA_TOTAL", "VICTORIA_TOTAL_DESC"} : STextosVictoria{};
    }
    bool HaGanado(uint32_t u) const override { return m_bGanado && u == m_uLocal; }
    StrHandle GetNombre(uint32_t) const override { return m_hNombre; }
    void ReanudarTurnos() override { m_Llamadas.push_back("reanudar"); }
    void SalirAlMenu() override { m_Llamadas.push_back("menu"); }
};
} // namespace pruebas_fin_juego
