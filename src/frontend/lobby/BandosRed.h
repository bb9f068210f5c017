// CBandosRed: the sides of a custom network battle as the side selection page keeps them: the players of each
// side in joining order, each side's nation and the players who are ready. Only the host's announcements
// change them, so every peer that applies the same announcements holds the same sides.
#pragma once

#include <cstdint>
#include <vector>

class CBandosRed
{
public:
    static constexpr uint32_t kNaciones = 5;
    static constexpr uint8_t kDefensor = 0;
    static constexpr uint8_t kAtacante = 1;

    CBandosRed() { Reset(); }

    /// Nobody on a side and nobody ready; the attackers play nation 0, the defenders nation 4.
    void Reset();

    /// A player joins a side, leaving the other and losing readiness; false when already on that side.
    bool Unirse(uint32_t uJugador, uint8_t uBando);
    /// A side's nation; false (and no change) when the other side plays it. Every player of the side loses
    /// readiness, also when the nation stays.
    bool CambiarNacion(uint8_t uBando, uint32_t uNacion);
    /// A player of the side is ready for the side's current nation; false for a nation that has changed
    /// since, a player not on that side or one already ready.
    bool Listo(uint32_t uJugador, uint8_t uBando, uint32_t uNacion);
    /// A player leaves both sides and the ready list; false when on neither.
    bool Salir(uint32_t uJugador);

    const std::vector<uint32_t>& Jugadores(uint8_t uBando) const
    {
        return uBando == kAtacante ? m_Atacantes : m_Defensores;
    }
    const std::vector<uint32_t>& Listos() const { return m_Listos; }
    bool EstaListo(uint32_t uJugador) const;
    uint32_t Nacion(uint8_t uBando) const
    {
        return uBando == kAtacante ? m_uNacionAtacante : m_uNacionDefensora;
    }
    /// The side the player is on: kAtacante, kDefensor or -1 for none.
    int32_t BandoDe(uint32_t uJugador) const;
    /// Everybody of the session ready and both sides manned.
    bool PuedeEmpezar(uint32_t uJugadoresSesion) const;

private:
    std::vector<uint32_t>& Lista(uint8_t uBando) { return uBando == kAtacante ? m_Atacantes : m_Defensores; }
    static bool Quitar(std::vector<uint32_t>& lista, uint32_t uJugador);

    std::vector<uint32_t> m_Atacantes;
    std::vector<uint32_t> m_Defensores;
    std::vector<uint32_t> m_Listos;
    uint32_t m_uNacionAtacante = 0;
    uint32_t m_uNacionDefensora = 4;
};
