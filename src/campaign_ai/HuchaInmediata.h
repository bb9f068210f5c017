// CAIGestion_HuchaInmediata: the savings box of one phase of the AI turn. It keeps the orders refused for
// lack of resources, puts a share of their cost aside at the end of the turn, weighted by how much the AI
// values their origin, and releases it as later orders of its phase are carried out.
#pragma once

#include "campaign_ai/Hucha.h"
#include "campaign_ai/Order.h"

#include <map>
#include <vector>

class svcGestorJugadores;

class CAIGestion_HuchaInmediata final : public IAIGestion_Hucha
{
public:
    CAIGestion_HuchaInmediata() = default;
    ~CAIGestion_HuchaInmediata() override;

    using IAIGestion_Hucha::Init;
    /// The base Init; then unblocked and empty, with the players service kept.
    bool Init(IAIGestion_President* pPresident, int32_t iTipoHucha, svcEstadoJuego* pEstado,
              svcGestorJugadores* pGestorJugadores);

    void Shutdown() override;
    /// Unblocked, every kept order dropped.
    void BeginTurn() override;
    /// Reserves a cost-weighted share of the kept orders, origin by origin, within what is available.
    void EndTurn() override;
    /// Zero while blocked.
    sRiquezas GetActiveReserve() const override;
    sRiquezas GetExtraReserve() const override { return sRiquezas(); }
    /// Releases what the order costs, up to the reserve, for an order of this box while not blocked.
    void OrderExecuted(const TAIGestionOrder& orden) override;
    /// With bit 0 of the status (cost not covered): keeps a copy under its origin and blocks the box.
    void KeepOrder(const TAIGestionOrder& orden, uint32_t uStatus) override;
    bool IsActive() const override { return !m_bBloqueada; }

    const std::map<int32_t, std::vector<TAIGestionOrder>>& GetOrdenesNoEjecutadas() const
    {
        return m_OrdenesNoEjecutadas;
    }

private:
    /// The cost that the order's minister gives; zero when there is no such minister.
    sRiquezas GetCoste(const TAIGestionOrder& orden) const;

    svcGestorJugadores* m_svcGestorJugadores = nullptr;
    bool m_bBloqueada = false;                                             ///< an order was kept this turn
    std::map<int32_t, std::vector<TAIGestionOrder>> m_OrdenesNoEjecutadas; ///< by origin, in arrival order
};
