// CEjercitosRed: the players of a network game as the readiness page keeps them: each player's empire and
// readiness, and the two sides (defenders, attackers) of at most two players each, in joining order. Only the
// host's relays change them, so every peer that applies the same relays holds the same sides.
#pragma once

#include <cstdint>
#include <vector>

class CEjercitosRed
{
public:
    static constexpr uint32_t kImperios = 5;
    static constexpr uint32_t kImperioInicial = 2;
    static constexpr size_t kMaxPorBando = 2;

    struct SJugador
    {
        uint32_t uId = 0;
        uint32_t uImperio = kImperioInicial;
        bool bListo = false;
        bool bAtacante = false;
    };

    /// The player gets an entry on no side unless he has one.
    void Asegurar(uint32_t uId);
    /// The player's entry and sides go.
    void Quitar(uint32_t uId);
    void Vaciar();
    /// The player leaves the other side and joins the chosen one when it takes him: an empty side refuses an
    /// empire that either side's first player plays; a side of two refuses anybody. A joining player takes
    /// the side's empire and is not ready. True when he joined.
    bool Bando(uint32_t uId, bool bAtacante, uint32_t uImperio);
    /// Every player of the side with another empire takes this one and is no longer ready; nothing when either
    /// side's first player plays it. True when something changed.
    bool Imperio(bool bAtacante, uint32_t uImperio);
    /// A player on a side is ready; false for one on no side.
    bool Listo(uint32_t uId);
    /// More than one player, the first as many players of the session as there are entries all ready, and
    /// both sides manned among them.
    bool TodosListos(const std::vector<uint32_t>& sesion) const;

    const SJugador* Jugador(uint32_t uId) const;
    const std::vector<uint32_t>& Lado(bool bAtacante) const { return bAtacante ? m_Atacantes : m_Defensores; }
    size_t Cuantos() const { return m_Jugadores.size(); }

private:
    SJugador* Entrada(uint32_t uId);
    std::vector<uint32_t>& LadoDe(bool bAtacante) { return bAtacante ? m_Atacantes : m_Defensores; }
    /// True when the player was on the side; he is then no longer ready.
    bool Salir(uint32_t uId, bool bAtacante);
    bool ImperioDeUnPrimero(uint32_t uImperio) const;

    std::vector<SJugador> m_Jugadores;
    std::vector<uint32_t> m_Defensores;
    std::vector<uint32_t> m_Atacantes;
};
