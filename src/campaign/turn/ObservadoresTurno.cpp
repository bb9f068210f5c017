// The turn observers' slots and call orders.
#include "campaign/turn/ObservadoresTurno.h"

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/GeneradorBarcos.h"
#include "campaign/turn/GeneradorConstrucciones.h"
#include "campaign/turn/GeneradorTecnologias.h"
#include "campaign/turn/GeneradorTropas.h"
#include "campaign/turn/NotificadorTurnos.h"
#include "campaign/world/GestorComercial.h"
#include "campaign/world/GestorHistorial.h"
#include "campaign/world/GestorJugadores.h"
#include "campaign/world/GestorMilitar.h"
#include "campaign/world/MapaGestion.h"
#include "core/procs/ProcTree.h"

using E = EObservadorTurno;

// Order for the start of one player's turn. Position in the array is the call order, so moving an
// entry changes which observers have already acted when a later one runs. This is the one order of
// the four with GestorJugadores ahead of GestorMilitar. An initialiser shorter than the array
// still compiles and fills the tail with the enum's zero value, so a new slot has to be added to
// all four lists.
const EObservadorTurno kOrdenInicioJugador[kNumObservadoresTurno] = {
    E::GestorHistorial,   E::GeneradorConstrucciones, E::GeneradorTropas,  E::GeneradorBarcos, E::GestorJugadores,
    E::GestorMilitar,     E::MapaGestion,             E::GestorDiplomacia, E::GestorHerederos, E::GestorComercial,
    E::GestorQuests,      E::GeneradorTecnologias,    E::NotificadorTurnos, E::AplicadorReglas};

// Differs from the player's start order in two swaps: GestorMilitar comes before GestorJugadores,
// and NotificadorTurnos before GeneradorTecnologias.
const EObservadorTurno kOrdenFinJugador[kNumObservadoresTurno] = {
    E::GestorHistorial,  E::GeneradorConstrucciones, E::GeneradorTropas,  E::GeneradorBarcos,   E::GestorMilitar,
    E::GestorJugadores,  E::MapaGestion,             E::GestorDiplomacia, E::GestorHerederos,   E::GestorComercial,
    E::GestorQuests,     E::NotificadorTurnos,       E::GeneradorTecnologias, E::AplicadorReglas};

// For the whole turn, GestorComercial moves up to fifth, directly after the three production
// queues, where the per-player orders have it tenth.
const EObservadorTurno kOrdenInicioTurno[kNumObservadoresTurno] = {
    E::GestorHistorial,  E::GeneradorConstrucciones, E::GeneradorTropas, E::GeneradorBarcos,   E::GestorComercial,
    E::GestorMilitar,    E::GestorJugadores,         E::MapaGestion,     E::GestorDiplomacia,  E::GestorHerederos,
    E::GestorQuests,     E::GeneradorTecnologias,    E::NotificadorTurnos, E::AplicadorReglas};

// Same as the turn's start order except that NotificadorTurnos runs before GeneradorTecnologias,
// as at a player's end.
const EObservadorTurno kOrdenFinTurno[kNumObservadoresTurno] = {
    E::GestorHistorial,  E::GeneradorConstrucciones, E::GeneradorTropas,   E::GeneradorBarcos,  E::GestorComercial,
    E::GestorMilitar,    E::GestorJugadores,         E::MapaGestion,       E::GestorDiplomacia, E::GestorHerederos,
    E::GestorQuests,     E::NotificadorTurnos,       E::GeneradorTecnologias, E::AplicadorReglas};

// Maps a slot to the service found in the tree by its type. Nothing is cached here, so each call
// searches again and the tree keeps its say over which object answers.
IObservadorTurnos* BuscarObservadorTurno(const CProcTree& tree, EObservadorTurno eSlot)
{
    switch (eSlot)
    {
    case E::GestorHistorial:
        return tree.FindService<svcGestorHistorial>();
    case E::GestorJugadores:
        return tree.FindService<svcGestorJugadores>();
    case E::GestorMilitar:
        return tree.FindService<svcGestorMilitar>();
    case E::MapaGestion:
        return tree.FindService<svcMapaGestion>();
    case E::GeneradorTecnologias:
        return tree.FindService<svcGeneradorTecnologias>();
    case E::GeneradorTropas:
        return tree.FindService<svcGeneradorTropas>();
    case E::GeneradorBarcos:
        return tree.FindService<svcGeneradorBarcos>();
    case E::GeneradorConstrucciones:
        return tree.FindService<svcGeneradorConstrucciones>();
    case E::NotificadorTurnos:
        return tree.FindService<svcNotificadorTurnos>();
    case E::AplicadorReglas:
        return tree.FindService<CAplicadorReglas>();
    case E::GestorDiplomacia:
        return tree.FindService<svcGestorDiplomacia>();
    case E::GestorHerederos:
        return tree.FindService<svcGestorHerederos>();
    case E::GestorComercial:
        return tree.FindService<svcGestorComercial>();
    // GestorQuests appears in all four orders but has no case, so it ends here; a caller walking
    // an order must accept null and go on to the next slot.
    default:
        return nullptr;
    }
}

#include "platform/Safeguards.h"
