// The campaign logic's service slots.
#include "campaign/turn/logic/LogicaServicios.h"

#include "app/services/TreeAttachment.h"
#include "campaign/diplomacy/CompositorMsgDiplomaticos.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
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
#include "campaign/world/map/PosicionesMapa.h"

#include <array>

namespace
{
// The slots hold void pointers, and deleting one of those would run no destructor, so the type is
// restored first. T must be exactly the type the slot's factory created.
template <class T> void Destroy(void* pService)
{
    delete static_cast<T*>(pService);
}

// The position of an entry is its ELogicaServicio value, so entries must stand in the order of the
// enumeration; a swapped pair would make Servicio cast to the wrong type. Each entry gives a name
// for the log, then the functions that create, release and destroy. The two entries with only a
// name belong to the engine: their null functions make the constructor skip them.
const std::array<SLogicaServicioSlot, static_cast<size_t>(ELogicaServicio::Count)> kSlots = {{
    {"turn notifier", []() -> void* { return new svcNotificadorTurnos(); },
     [](void* pService) { static_cast<svcNotificadorTurnos*>(pService)->Release(); },
     &Destroy<svcNotificadorTurnos>},
    {"history service", []() -> void* { return new svcGestorHistorial(); },
     [](void* pService) { static_cast<svcGestorHistorial*>(pService)->Release(); },
     &Destroy<svcGestorHistorial>},
    {"rule applier",
     []() -> void*
     {
         // The factory only makes and attaches the applier. Its peers come later through
         // Aplicador, since most of them do not exist yet at this point in the table.
         auto* pAplicador = new CAplicadorReglas();
         CTreeAttachment tree;
         tree.Attach<CAplicadorReglas>(pAplicador);
         return pAplicador;
     },
     [](void* pService) { static_cast<CAplicadorReglas*>(pService)->Unregister(); },
     &Destroy<CAplicadorReglas>},
    {"rule evaluator",
     []() -> void*
     {
         // Made empty; the rule files and peers arrive with Reglas. Its release function is Reset,
         // which leaves the object in place for another Start.
         auto* pEvaluador = new CEvaluadorReglas();
         CTreeAttachment tree;
         tree.Attach<CEvaluadorReglas>(pEvaluador);
         return pEvaluador;
     },
     [](void* pService) { static_cast<CEvaluadorReglas*>(pService)->Reset(); }, &Destroy<CEvaluadorReglas>},
    {"diplomatic message composer",
     []() -> void*
     {
         // Attached without its peers, which Compositor supplies once the map, military and
         // diplomacy services have been initialised.
         auto* pCompositor = new svcCompositorMsgDiplomaticos();
         CTreeAttachment tree;
         tree.Attach<svcCompositorMsgDiplomaticos>(pCompositor);
         return pCompositor;
     },
     [](void* pService) { static_cast<svcCompositorMsgDiplomaticos*>(pService)->Reset(); },
     &Destroy<svcCompositorMsgDiplomaticos>},
    {"map positions",
     []() -> void*
     {
         // No file is read here; the positions are loaded during Start by InitPosicionesMapa, and
         // Terminar is the counterpart on release.
         auto* pPosiciones = new svcPosicionesMapa();
         CTreeAttachment tree;
         tree.Attach<svcPosicionesMapa>(pPosiciones);
         return pPosiciones;
     },
     [](void* pService) { static_cast<svcPosicionesMapa*>(pService)->Terminar(); },
     &Destroy<svcPosicionesMapa>},
    {"graphic-object registry"},
    {"ray picker"},
    {"players service",
     []() -> void*
     {
         // Stands ahead of the map and military entries, so the players service is already made
         // when the military factory searches the tree.
         auto* pJugadores = new svcGestorJugadores();
         CTreeAttachment tree;
         tree.Attach<svcGestorJugadores>(pJugadores);
         return pJugadores;
     },
     [](void* pService) { static_cast<svcGestorJugadores*>(pService)->Terminar(); },
     &Destroy<svcGestorJugadores>},
    {"map service",
     []() -> void*
     {
         auto* pMapa = new svcMapaGestion();
         CTreeAttachment tree;
         // A first link with whatever the tree holds now, possibly a null tree. Mapa links the
         // service again, through the proc, before its Init.
         pMapa->Enlazar(tree.GetTree());
         tree.Attach<svcMapaGestion>(pMapa);
         return pMapa;
     },
     [](void* pService)
     {
         // Release takes two calls, and the provinces are destroyed before the service lets go of
         // the rest.
         auto* pMapa = static_cast<svcMapaGestion*>(pService);
         pMapa->DestruirProvincias();
         pMapa->Liberar();
     },
     &Destroy<svcMapaGestion>},
    {"military service",
     []() -> void*
     {
         // The attachment is made before the service here, unlike in most entries, because the
         // constructor needs the tree to look up its collaborators.
         CTreeAttachment tree;
         // The search sees only what is in the tree at this moment. The diplomacy service and the
         // conflict evaluator have later slots, which is why Militar passes both to Init. Without
         // a tree the service starts from an empty set of collaborators.
         auto* pMilitar = new svcGestorMilitar(tree.GetTree() != nullptr
                                                   ? svcGestorMilitar::BuscarServicios(*tree.GetTree())
                                                   : svcGestorMilitar::SServicios());
         tree.Attach<svcGestorMilitar>(pMilitar);
         return pMilitar;
     },
     [](void* pService) { static_cast<svcGestorMilitar*>(pService)->Shutdown(); }, &Destroy<svcGestorMilitar>},
    {"heirs service",
     []() -> void*
     {
         // Gets its definitions file and the diplomacy and relations services only in Herederos,
         // as both peers are made by later entries.
         auto* pHerederos = new svcGestorHerederos();
         CTreeAttachment tree;
         tree.Attach<svcGestorHerederos>(pHerederos);
         return pHerederos;
     },
     [](void* pService) { static_cast<svcGestorHerederos*>(pService)->Release(); },
     &Destroy<svcGestorHerederos>},
    {"battalion queue",
     []() -> void*
     {
         // The three production queues work alike: IniciarGenerador starts them during Start, and
         // Parar stops them on release without deleting them, so they can be started again.
         auto* pGenerador = new svcGeneradorTropas();
         CTreeAttachment tree;
         tree.Attach<svcGeneradorTropas>(pGenerador);
         return pGenerador;
     },
     [](void* pService) { static_cast<svcGeneradorTropas*>(pService)->Parar(); }, &Destroy<svcGeneradorTropas>},
    {"ship queue",
     []() -> void*
     {
         auto* pGenerador = new svcGeneradorBarcos();
         CTreeAttachment tree;
         tree.Attach<svcGeneradorBarcos>(pGenerador);
         return pGenerador;
     },
     [](void* pService) { static_cast<svcGeneradorBarcos*>(pService)->Parar(); }, &Destroy<svcGeneradorBarcos>},
    {"building queue",
     []() -> void*
     {
         auto* pGenerador = new svcGeneradorConstrucciones();
         CTreeAttachment tree;
         tree.Attach<svcGeneradorConstrucciones>(pGenerador);
         return pGenerador;
     },
     [](void* pService) { static_cast<svcGeneradorConstrucciones*>(pService)->Parar(); }, &Destroy<svcGeneradorConstrucciones>},
    {"research state",
     []() -> void*
     {
         // The research state and the research queue below are separate services with separate
         // steps: the queue starts early in Inicia, the state near its end.
         auto* pTecnologias = new svcGestorTecnologias();
         CTreeAttachment tree;
         tree.Attach<svcGestorTecnologias>(pTecnologias);
         return pTecnologias;
     },
     [](void* pService) { static_cast<svcGestorTecnologias*>(pService)->Shutdown(); },
     &Destroy<svcGestorTecnologias>},
    {"research queue",
     []() -> void*
     {
         // The quest service this queue works with comes from a later slot, so it is handed over
         // in GeneradorTecnologias and not looked up here.
         auto* pGenerador = new svcGeneradorTecnologias();
         CTreeAttachment tree;
         tree.Attach<svcGeneradorTecnologias>(pGenerador);
         return pGenerador;
     },
     [](void* pService) { static_cast<svcGeneradorTecnologias*>(pService)->Parar(); },
     &Destroy<svcGeneradorTecnologias>},
    {"relations service",
     []() -> void*
     {
         // This entry has a null release function, so the object has no clean-up between starts
         // and ends only when the proc deletes it.
         auto* pRelaciones = new svcGestorRelaciones();
         CTreeAttachment tree;
         tree.Attach<svcGestorRelaciones>(pRelaciones);
         return pRelaciones;
     },
     nullptr, &Destroy<svcGestorRelaciones>},
    {"quest service",
     []() -> void*
     {
         // Created without collaborators; Quests gathers them and calls SetServicios before Init,
         // when the definitions and the state can be found in the tree.
         auto* pQuests = new svcGestorQuests();
         CTreeAttachment tree;
         tree.Attach<svcGestorQuests>(pQuests);
         return pQuests;
     },
     [](void* pService) { static_cast<svcGestorQuests*>(pService)->Release(); }, &Destroy<svcGestorQuests>},
    {"diplomacy service",
     []() -> void*
     {
         // Its start has two parts: Init in the middle of the sequence, and CompletarInicio after
         // all the other services have been initialised.
         auto* pDiplomacia = new svcGestorDiplomacia();
         CTreeAttachment tree;
         tree.Attach<svcGestorDiplomacia>(pDiplomacia);
         return pDiplomacia;
     },
     [](void* pService) { static_cast<svcGestorDiplomacia*>(pService)->Release(); },
     &Destroy<svcGestorDiplomacia>},
    {"trade service",
     []() -> void*
     {
         // Not linked to the tree here, unlike the map service; Comercial does that just before
         // Init, when the peers it reads are available.
         auto* pComercial = new svcGestorComercial();
         CTreeAttachment tree;
         tree.Attach<svcGestorComercial>(pComercial);
         return pComercial;
     },
     [](void* pService) { static_cast<svcGestorComercial*>(pService)->Release(); },
     &Destroy<svcGestorComercial>},
    {"conflict evaluator",
     []() -> void*
     {
         // As with the military service, the tree is needed before the constructor runs.
         CTreeAttachment tree;
         // This is the last entry, so all the other factories have run by the time it searches.
         // The evaluator itself is attached only afterwards and cannot turn up in its own search.
         auto* pEvaluador = new CEvaluadorConflictos(tree.GetTree() != nullptr
                                                         ? CEvaluadorConflictos::BuscarServicios(*tree.GetTree())
                                                         : CEvaluadorConflictos::SServicios());
         tree.Attach<CEvaluadorConflictos>(pEvaluador);
         return pEvaluador;
     },
     [](void* pService) { static_cast<CEvaluadorConflictos*>(pService)->Reset(); }, &Destroy<CEvaluadorConflictos>},
}};
} // namespace

// Returns a reference into the constant table, valid for the whole run. The index is not checked,
// so Count or anything beyond it must not be passed.
const SLogicaServicioSlot& GetLogicaServicioSlot(ELogicaServicio eServicio)
{
    return kSlots[static_cast<size_t>(eServicio)];
}

#include "platform/Safeguards.h"
