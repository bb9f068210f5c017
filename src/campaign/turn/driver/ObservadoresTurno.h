// The fourteen campaign services that take part in the turn, as slots the turn driver calls in its fixed
// orders; each slot is filled as its service is built, and an empty slot is passed over.
#pragma once

#include <cstdint>

class CProcTree;
class IObservadorTurnos;

enum class EObservadorTurno : uint32_t
{
    GestorHistorial,
    GeneradorConstrucciones,
    GeneradorTropas,
    GeneradorBarcos,
    GestorJugadores,
    GestorMilitar,
    MapaGestion,
    GestorDiplomacia,
    GestorHerederos,
    GestorComercial,
    GestorQuests,
    GeneradorTecnologias,
    NotificadorTurnos,
    AplicadorReglas,
    Count,
};

inline constexpr uint32_t kNumObservadoresTurno = static_cast<uint32_t>(EObservadorTurno::Count);

/// The service of the slot found from the tree's current node; null where the tree has none.
IObservadorTurnos* BuscarObservadorTurno(const CProcTree& tree, EObservadorTurno eSlot);

/// The call orders: player start (preparation and start hooks), player end, campaign-turn start and end.
extern const EObservadorTurno kOrdenInicioJugador[kNumObservadoresTurno];
extern const EObservadorTurno kOrdenFinJugador[kNumObservadoresTurno];
extern const EObservadorTurno kOrdenInicioTurno[kNumObservadoresTurno];
extern const EObservadorTurno kOrdenFinTurno[kNumObservadoresTurno];
