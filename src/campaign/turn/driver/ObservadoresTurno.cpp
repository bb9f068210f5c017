// The turn observers' slots and call orders.
#include "campaign/turn/driver/ObservadoresTurno.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/procs/ProcTree.h"

using EObs = EObservadorTurno;

// Sets the order in which the campaign's turn observers are called, with one list each for the
// start and end of a player's turn and the start and end of a whole turn, and finds the service
// behind a slot. Each list names the same fourteen slots once, so the lists differ in order alone.
// The history slot opens all four and the rules applier closes them. A new slot has to be added to
// every list and to the lookup: a list with too few entries still compiles, its tail filled with
// the slot of value 0.
const EObservadorTurno kOrdenInicioJugador[kNumObservadoresTurno] = {
    EObs::GestorHistorial,   EObs::GeneradorConstrucciones, EObs::GeneradorTropas, EObs::GeneradorBarcos,
    EObs::GestorJugadores,   EObs::GestorMilitar,           EObs::MapaGestion,     EObs::GestorDiplomacia,
    EObs::GestorHerederos,   EObs::GestorComercial,         EObs::GestorQuests,    EObs::GeneradorTecnologias,
    EObs::NotificadorTurnos, EObs::AplicadorReglas};

// Differs from the player's start in two swaps: the military slot now comes before the players
// slot, and the notifier before the technologies.
const EObservadorTurno kOrdenFinJugador[kNumObservadoresTurno] = {
    EObs::GestorHistorial,      EObs::GeneradorConstrucciones, EObs::GeneradorTropas, EObs::GeneradorBarcos,
    EObs::GestorMilitar,        EObs::GestorJugadores,         EObs::MapaGestion,     EObs::GestorDiplomacia,
    EObs::GestorHerederos,      EObs::GestorComercial,         EObs::GestorQuests,    EObs::NotificadorTurnos,
    EObs::GeneradorTecnologias, EObs::AplicadorReglas};

// Here trade moves up from tenth place to fifth, ahead of the military, players and map slots, and
// the military slot precedes the players one.
const EObservadorTurno kOrdenInicioTurno[kNumObservadoresTurno] = {
    EObs::GestorHistorial,   EObs::GeneradorConstrucciones, EObs::GeneradorTropas, EObs::GeneradorBarcos,
    EObs::GestorComercial,   EObs::GestorMilitar,           EObs::GestorJugadores, EObs::MapaGestion,
    EObs::GestorDiplomacia,  EObs::GestorHerederos,         EObs::GestorQuests,    EObs::GeneradorTecnologias,
    EObs::NotificadorTurnos, EObs::AplicadorReglas};

// The same as the start of the turn except that the notifier comes before the technologies, so its
// spent records are already gone when the technologies slot is called.
const EObservadorTurno kOrdenFinTurno[kNumObservadoresTurno] = {
    EObs::GestorHistorial,      EObs::GeneradorConstrucciones, EObs::GeneradorTropas, EObs::GeneradorBarcos,
    EObs::GestorComercial,      EObs::GestorMilitar,           EObs::GestorJugadores, EObs::MapaGestion,
    EObs::GestorDiplomacia,     EObs::GestorHerederos,         EObs::GestorQuests,    EObs::NotificadorTurnos,
    EObs::GeneradorTecnologias, EObs::AplicadorReglas};

// Each service is looked up by its own concrete type and returned as the common interface. That
// conversion needs the full class definition, which is why every service's header is included
// above.
IObservadorTurnos* BuscarObservadorTurno(const CProcTree& tree, EObservadorTurno eSlot)
{
    switch (eSlot)
    {
    case EObs::GestorHistorial:
        return tree.FindService<svcGestorHistorial>();
    case EObs::GestorJugadores:
        return tree.FindService<svcGestorJugadores>();
    case EObs::GestorMilitar:
        return tree.FindService<svcGestorMilitar>();
    case EObs::MapaGestion:
        return tree.FindService<svcMapaGestion>();
    case EObs::GeneradorTecnologias:
        return tree.FindService<svcGeneradorTecnologias>();
    case EObs::GeneradorTropas:
        return tree.FindService<svcGeneradorTropas>();
    case EObs::GeneradorBarcos:
        return tree.FindService<svcGeneradorBarcos>();
    case EObs::GeneradorConstrucciones:
        return tree.FindService<svcGeneradorConstrucciones>();
    case EObs::NotificadorTurnos:
        return tree.FindService<svcNotificadorTurnos>();
    case EObs::AplicadorReglas:
        return tree.FindService<CAplicadorReglas>();
    case EObs::GestorDiplomacia:
        return tree.FindService<svcGestorDiplomacia>();
    case EObs::GestorHerederos:
        return tree.FindService<svcGestorHerederos>();
    case EObs::GestorComercial:
        return tree.FindService<svcGestorComercial>();
    // GestorQuests has a place in all four lists but no case here, so it ends up with null, as
    // would a new slot added without a case. Whoever walks the lists has to skip a null observer.
    default:
        return nullptr;
    }
}

#include "platform/Safeguards.h"
