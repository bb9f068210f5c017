// The computer battle player's event queue.
#include "battle/ai/player/AIInterface.h"

#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"

#include <algorithm>

namespace game
{
namespace
{
// Queues building events for one computer player and hands them on in batches. Outside a run
// PostEvent fills the main list; between BeginAIRun and EndAIRun it fills the second one, so
// events posted by a handler do not disturb the list being dispatched. Dispatching drops
// occupations not made by known enemies, removes opposite pairs and passes the rest to the graph
// and interests of the current context, which therefore has to be set first.
bool IsOccupation(const TEventParam& event)
{
    return event.type == TEventParam::EV_MODULE_OCCUPIED || event.type == TEventParam::EV_MODULE_VACATED;
}

/// Only occupations by battalions known as enemies matter to the side.
bool ByKnownEnemy(const TEventParam& event, const CAI_ResourceManager* resources)
{
    const SAI_Resource* occupant =
        resources != nullptr ? resources->FindResource(event.edificio.idOcupante) : nullptr;
    return occupant != nullptr && (occupant->m_flg & SAI_Resource::kEnemy) != 0;
}

// The types must differ but their order is free, so vacating and then occupying cancels just as
// the reverse does.
bool Cancels(const TEventParam& a, const TEventParam& b)
{
    return IsOccupation(a) && IsOccupation(b) && a.type != b.type &&
           a.edificio.idEdificio == b.edificio.idEdificio && a.edificio.idModulo == b.edificio.idModulo &&
           a.edificio.idOcupante == b.edificio.idOcupante;
}
} // namespace

void IAI_Interface::PostEvent(const TEventParam& event)
{
    (m_inAIRun ? m_listaEventosTmp : m_listaEventos).push_back(event);
}

void IAI_Interface::EndAIRun()
{
    // The assignment discards whatever is still in the main list, so DispatchEvents has to run
    // before this.
    m_listaEventos = std::move(m_listaEventosTmp);
    // A moved-from vector has no guaranteed contents, hence the explicit clear.
    m_listaEventosTmp.clear();
    m_inAIRun = false;
}

void IAI_Interface::DispatchEvents()
{
    if (m_listaEventos.empty())
        return;
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_ResourceManager* resources = context != nullptr ? context->resourceManager : nullptr;
    // Without a resource manager no occupant can be recognised, so every occupation is dropped
    // while the other kinds pass.
    std::erase_if(m_listaEventos, [resources](const TEventParam& event)
                  { return IsOccupation(event) && !ByKnownEnemy(event, resources); });
    // Occupied, vacated, occupied for the same building, module and occupant leaves only the last
    // event. After a cancelled pair i stays put, because the next event has moved into its place.
    for (size_t i = 0; i < m_listaEventos.size();)
    {
        const auto partner = std::find_if(m_listaEventos.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                          m_listaEventos.end(),
                                          [&](const TEventParam& other) { return Cancels(m_listaEventos[i], other); });
        if (partner == m_listaEventos.end())
        {
            ++i;
            continue;
        }
        // The later element goes first; erasing position i beforehand would invalidate the partner
        // iterator.
        m_listaEventos.erase(partner);
        m_listaEventos.erase(m_listaEventos.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const TEventParam& event : m_listaEventos)
    {
        if (context != nullptr && context->graph != nullptr)
            context->graph->OnAIEvent(event);
        if (context != nullptr && context->interestManager != nullptr)
            context->interestManager->PushEvent(event);
    }
    m_listaEventos.clear();
}
} // namespace game
