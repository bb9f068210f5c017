// The military service's questions of place: where a group's figure goes in a province, which provinces an
// attacker's armies are bound for, and where the map screen may drop a battalion or a ship.
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
/// The province's neighbours, then the province itself.
void Entorno(const CProvincia& provincia, uint32_t uIDProvincia, CKeyedPoolList& entorno)
{
    provincia.GetProvinciasAdyacentes(entorno);
    // The own province has to be in the list because the destination queries also use it as the
    // area in which a receiving group must be.
    entorno.Insert(uIDProvincia);
}

// Checks before inserting, so a province already supplied by the caller or found twice appears
// once.
void Anyadir(CKeyedPoolList& provincias, uint32_t uIDProvincia)
{
    if (!provincias.Contains(uIDProvincia))
        provincias.Insert(uIDProvincia);
}
} // namespace

// Starts the movement animation of a group's figure and gives back the point it is heading for.
// The group's province is not set here. An unknown group, kind or province yields a default vector
// and starts no animation.
TVector3 svcGestorMilitar::AnimarHaciaProvincia(uint32_t uTipo, uint32_t uID, uint32_t uIDProvincia,
                                                uint32_t uIDProvinciaAlternativa)
{
    CAgrupacionMilitar* pGrupo = uTipo <= 1 ? const_cast<CAgrupacionMilitar*>(GetAgrupacion(uTipo, uID)) : nullptr;
    const CProvincia* pProvincia = m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetProvincia(uIDProvincia) : nullptr;
    if (pGrupo == nullptr || pProvincia == nullptr)
        return TVector3{};
    // The position is taken from the target province, with the alternative identifier passed as
    // the reference for it. Zero means no alternative, and the province then serves as its own
    // reference.
    const TVector3 v =
        pProvincia->GetPosicionAgrupacion(uIDProvinciaAlternativa != 0 ? uIDProvinciaAlternativa : uIDProvincia);
    pGrupo->AnimarMovimiento(v);
    return v;
}

// Intersects two lists: the provinces that belong to the player, directly or through controlled
// countries, and the destinations of the attacker's armies. With own provinces 3, 4 and 9 and
// destinations 4 and 7, province 4 is added.
void svcGestorMilitar::GetProvinciasInvadidas(uint32_t uIDJugadorAtacante, uint32_t uIDJugador,
                                              CKeyedPoolList& provincias) const
{
    const svcMapaGestion* pMapa = m_Servicios.pMapa;
    if (pMapa == nullptr)
        return;
    CKeyedPoolList propias(true);
    pMapa->GetProvinciasJugador(uIDJugador, propias);
    // Without the players service or the player, the controlled countries are skipped and the
    // comparison goes on with the directly held provinces.
    if (const CJugador* pJugador =
            m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador) : nullptr)
    {
        CKeyedPoolList paises(true);
        pJugador->GetPaisesControlados(paises);
        for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
            pMapa->GetProvinciasDePais(p->m_data, propias, true);
    }
    CKeyedPoolList destinos(true);
    pMapa->GetDestinosEjercitos(uIDJugadorAtacante, 0, destinos);
    for (const CKeyedPoolList::SNode* p = destinos.GetFirst(); p != nullptr; p = p->m_pNext)
        if (propias.Contains(p->m_data))
            Anyadir(provincias, p->m_data);
}

// Offers the battalion's province and its neighbours wherever an army of its owner has a free
// place. The battalion's own province also qualifies through a military building of that owner, so
// it can return to quarters without an army there.
void svcGestorMilitar::GetDestinosBatallon(uint32_t uIDBatallon, CKeyedPoolList& provincias) const
{
    const svcMapaGestion* pMapa = m_Servicios.pMapa;
    const uint32_t uIDProvincia = GetIDProvinciaEfectivo(uIDBatallon, 0);
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return;
    const uint32_t uIDJugador = GetIDJugadorDeAgrupacion(0, uIDBatallon);
    CKeyedPoolList entorno(true);
    Entorno(*pProvincia, uIDProvincia, entorno);
    for (const CKeyedPoolList::SNode* p = entorno.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const CProvincia* pVecina = pMapa->GetProvincia(p->m_data);
        // Provinces of a kind other than 0 are ruled out even when they list an army with room.
        if (pVecina == nullptr || pVecina->GetTipoProvincia() != 0)
            continue;
        CKeyedPoolList ejercitos(true);
        pVecina->GetAgrupacionesJugador(uIDJugador, ejercitos);
        bool bEjercito = false;
        for (const CKeyedPoolList::SNode* q = ejercitos.GetFirst(); q != nullptr && !bEjercito; q = q->m_pNext)
        {
            const CAgrupacionMilitar* pEjercito = GetAgrupacion(0, q->m_data);
            // Being listed by the neighbour is not enough: the army's own province must also lie
            // in the surroundings, and it must have a free place. The first army that meets this
            // ends the search.
            bEjercito = pEjercito != nullptr && entorno.Contains(pEjercito->GetIDProvincia()) &&
                        pEjercito->HayPlazaLibre();
        }
        if (bEjercito || (p->m_data == uIDProvincia && pProvincia->GetIDEdificioMilitar(uIDJugador) != 0))
            Anyadir(provincias, p->m_data);
    }
}

// Offers the provinces around the ship's origin that can take a group of its owner. With
// bIncluirFlotas, those where one of the owner's fleets has a free place are added.
void svcGestorMilitar::GetDestinosBarco(uint32_t uIDBarco, CKeyedPoolList& provincias, bool bIncluirFlotas) const
{
    const svcMapaGestion* pMapa = m_Servicios.pMapa;
    if (pMapa == nullptr)
        return;
    uint32_t uIDOrigen = 0;
    // A pending transfer takes precedence over the fleet, so the surroundings are measured from
    // the province recorded in the transfer. A ship with neither has no origin and gets no
    // destinations.
    if (const TInfoTrasladoEfectivo* pEntrada = GetMovimientoPendiente(uIDBarco, 1))
        uIDOrigen = pEntrada->uIDProvincia;
    else if (const CAgrupacionMilitar* pFlota = GetAgrupacion(1, BuscarAgrupacionDeEfectivo(1, uIDBarco)))
        uIDOrigen = pFlota->GetIDProvincia();
    const CProvincia* pOrigen = uIDOrigen != 0 ? pMapa->GetProvincia(uIDOrigen) : nullptr;
    if (pOrigen == nullptr)
        return;
    // For a ship of no known player this gives the owner of the coast, so the checks below are
    // made on that player's behalf.
    const uint32_t uIDJugador = GetIDJugadorDeAgrupacion(1, uIDBarco);
    CKeyedPoolList entorno(true);
    Entorno(*pOrigen, uIDOrigen, entorno);
    for (const CKeyedPoolList::SNode* p = entorno.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const CProvincia* pVecina = pMapa->GetProvincia(p->m_data);
        if (pVecina == nullptr)
            continue;
        bool bDestino = pVecina->PuedeAlojarAgrupacion(uIDJugador);
        // Fleets are examined only if the province could not take the group by itself, since one
        // reason is enough to accept it.
        if (!bDestino && bIncluirFlotas)
        {
            CKeyedPoolList flotas(true);
            pVecina->GetAgrupacionesJugador(uIDJugador, flotas);
            for (const CKeyedPoolList::SNode* q = flotas.GetFirst(); q != nullptr && !bDestino; q = q->m_pNext)
            {
                const CAgrupacionMilitar* pFlota = GetAgrupacion(1, q->m_data);
                bDestino = pFlota != nullptr && entorno.Contains(pFlota->GetIDProvincia()) && pFlota->HayPlazaLibre();
            }
        }
        if (bDestino)
            Anyadir(provincias, p->m_data);
    }
}

#include "platform/Safeguards.h"
