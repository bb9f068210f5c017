// CAIGestion_MilitarRelaciones: recording and asking the relations, and the rebuild from the campaign.
#include "campaign_ai/graph/MilitarRelaciones.h"

#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/world/players/GestorJugadores.h"

#include <vector>

namespace
{
// Stores who is at war, protected or permitted to pass as sets keyed by player, and answers yes or
// no from them. War and protection are written under both players; a permit goes one way, with a
// reverse index beside it. ActualizarRelaciones empties the tables and refills them pair by pair,
// so wars added by hand do not outlive a rebuild. A lookup with 0 turns still finds its partner,
// because entries compare by partner alone.
bool Contiene(const CAIGestion_MilitarRelaciones::TJugadoresTurno& mapa, uint32_t uA, uint32_t uB)
{
    const auto found = mapa.find(uA);
    return found != mapa.end() && found->second.count({uB, 0}) != 0;
}
} // namespace

void CAIGestion_MilitarRelaciones::Clear()
{
    m_enemigos.clear();
    m_proteccion.clear();
    m_permiso_paso.clear();
    m_permiso_paso_inverso.clear();
}

void CAIGestion_MilitarRelaciones::AddEnemigos(uint32_t uA, uint32_t uB)
{
    if (uA == uB)
        return;
    m_enemigos[uA].insert(uB);
    m_enemigos[uB].insert(uA);
}

void CAIGestion_MilitarRelaciones::AddEnemigosDe(uint32_t uA, const std::set<uint32_t>& jugadores)
{
    for (const uint32_t uB : jugadores)
        AddEnemigos(uA, uB);
}

// The rebuild visits both (A, B) and (B, A); the second insert finds the partner already there and
// changes nothing, so the turns of the first visit stay.
void CAIGestion_MilitarRelaciones::AddProteccion(uint32_t uA, uint32_t uB, uint32_t uTurnos)
{
    m_proteccion[uA].insert({uB, uTurnos});
    m_proteccion[uB].insert({uA, uTurnos});
}

void CAIGestion_MilitarRelaciones::AddPermisoPaso(uint32_t uA, uint32_t uB, uint32_t uTurnos)
{
    m_permiso_paso[uA].insert({uB, uTurnos});
    m_permiso_paso_inverso[uB].insert({uA, uTurnos});
}

// Uses find rather than the index operator, so asking about an unknown player adds no empty set.
bool CAIGestion_MilitarRelaciones::SonEnemigos(uint32_t uA, uint32_t uB) const
{
    const auto found = m_enemigos.find(uA);
    return found != m_enemigos.end() && found->second.count(uB) != 0;
}

bool CAIGestion_MilitarRelaciones::TieneProteccion(uint32_t uA, uint32_t uB) const
{
    return Contiene(m_proteccion, uA, uB);
}

bool CAIGestion_MilitarRelaciones::TienePermisoPaso(uint32_t uA, uint32_t uB) const
{
    return Contiene(m_permiso_paso, uA, uB);
}

void ActualizarRelacionPar(CAIGestion_MilitarRelaciones& relaciones, const svcGestorRelaciones& gestorRelaciones,
                           uint32_t uA, uint32_t uB)
{
    if (gestorRelaciones.IsEnGuerra(uA, uB))
        relaciones.AddEnemigos(uA, uB);
    if (gestorRelaciones.IsProteccionMutua(uA, uB))
        relaciones.AddProteccion(uA, uB, gestorRelaciones.GetTurnosProteccionMutua(uA, uB));
    // Asked per direction: the permit of B towards A is read when the pair comes round reversed.
    if (gestorRelaciones.TienePermisoPaso(uA, uB))
        relaciones.AddPermisoPaso(uA, uB, gestorRelaciones.GetTurnosPermisoPaso(uA, uB));
}

void ActualizarRelaciones(CAIGestion_MilitarRelaciones& relaciones, const svcGestorJugadores& jugadores,
                          const svcGestorRelaciones& gestorRelaciones)
{
    relaciones.Clear();
    std::vector<uint32_t> ids;
    jugadores.GetIDsJugadores(ids);
    for (const uint32_t uA : ids)
        for (const uint32_t uB : ids)
            ActualizarRelacionPar(relaciones, gestorRelaciones, uA, uB);
}
