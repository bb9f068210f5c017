// CAIGestion_MilitarRelaciones: which players are at war, under mutual protection or linked by a passage
// permit, as the military AI last read them from the campaign's relations; plans copy it and add wars.
#pragma once

#include <cstdint>
#include <map>
#include <set>

class svcGestorJugadores;
class svcGestorRelaciones;

class CAIGestion_MilitarRelaciones final
{
public:
    struct TInfoJugadorTurno
    {
        uint32_t id_jugador = 0;
        uint32_t num_turnos = 0;

        /// Ordered by the partner alone, so a set keeps the first entry inserted for it.
        bool operator<(const TInfoJugadorTurno& other) const { return id_jugador < other.id_jugador; }
    };
    using TJugadoresTurno = std::map<uint32_t, std::set<TInfoJugadorTurno>>;

    CAIGestion_MilitarRelaciones() = default;
    CAIGestion_MilitarRelaciones(const CAIGestion_MilitarRelaciones& other) = default;
    CAIGestion_MilitarRelaciones& operator=(const CAIGestion_MilitarRelaciones& other) = default;

    void Assign(const CAIGestion_MilitarRelaciones& other) { *this = other; }
    void Clear();

    /// Both ways; a player is never its own enemy.
    void AddEnemigos(uint32_t uA, uint32_t uB);
    void AddEnemigosDe(uint32_t uA, const std::set<uint32_t>& jugadores);
    void AddProteccion(uint32_t uA, uint32_t uB, uint32_t uTurnos);
    /// A's cell towards B; the reverse index learns A under B.
    void AddPermisoPaso(uint32_t uA, uint32_t uB, uint32_t uTurnos);

    bool SonEnemigos(uint32_t uA, uint32_t uB) const;
    bool TieneProteccion(uint32_t uA, uint32_t uB) const;
    bool TienePermisoPaso(uint32_t uA, uint32_t uB) const;

    std::map<uint32_t, std::set<uint32_t>> m_enemigos;
    TJugadoresTurno m_proteccion;
    TJugadoresTurno m_permiso_paso;
    TJugadoresTurno m_permiso_paso_inverso;
};

/// The military minister's per-turn rebuild: cleared, then every ordered pair of the players service's
/// players (a player with itself included) read from the relations service.
void ActualizarRelaciones(CAIGestion_MilitarRelaciones& relaciones, const svcGestorJugadores& jugadores,
                          const svcGestorRelaciones& gestorRelaciones);
/// One ordered pair of that rebuild.
void ActualizarRelacionPar(CAIGestion_MilitarRelaciones& relaciones, const svcGestorRelaciones& gestorRelaciones,
                           uint32_t uA, uint32_t uB);
