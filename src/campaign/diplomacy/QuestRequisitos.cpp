// What a player must hold to claim a quest, one requirement at a time for the quest window, and what the
// claim consumes.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>

namespace
{
/// The units of the selection that belong to the player: another player's units count for nothing and are
/// not taken.
CIdSet UnidadesDe(const CEstadoJuego* pEstado, uint32_t uIDJugador, const CIdSet& unidades, bool bBarcos)
{
    CIdSet propias;
    // Without the game state no owner can be established, so no unit counts.
    if (pEstado == nullptr)
        return propias;
    for (const uint32_t uID : unidades)
    {
        // Battalions and ships are looked up separately, so bBarcos must match the kind of IDs in
        // the set. A unit with no owner is dropped.
        const SJugador* pDueno = bBarcos ? pEstado->GetJugadorDeBarco(uID) : pEstado->GetJugadorDeBatallon(uID);
        if (pDueno != nullptr && pDueno->uIDJugador == uIDJugador)
            propias.Insert(uID);
    }
    return propias;
}

/// The definition indexes of the player's buildings in the province, any state.
void EdificiosEnProvincia(const svcMapaGestion& mapa, uint32_t uIDJugador, uint32_t uIDProvincia,
                          std::vector<uint32_t>& out)
{
    // Appends to out without clearing it, so a caller can gather several provinces in one list.
    // Two buildings with the same definition appear twice.
    const CProvincia* pProvincia = mapa.GetProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return;
    CKeyedPoolList edificios(true);
    pProvincia->GetEdificiosDeJugador(uIDJugador, edificios, 4, false);
    for (const CKeyedPoolList::SNode* p = edificios.GetFirst(); p != nullptr; p = p->m_pNext)
        if (const CEdificio* pEdificio = mapa.GetEdificio(p->m_data))
            out.push_back(pEdificio->GetIdxIDDef());
}

// Returns a pointer into r, valid only as long as r lives. Never null, so callers dereference it
// directly.
const int32_t* Cantidad(const sRiquezas& r, uint32_t uTipo)
{
    switch (uTipo)
    {
    case CQuest::TR_RIQUEZA_COMIDA:
        return &r.iComida;
    case CQuest::TR_RIQUEZA_POBLACION:
        return &r.iPoblacion;
    case CQuest::TR_RIQUEZA_MAT_PRIMAS:
        return &r.iMatPrimas;
    // Money, and also any type not listed above.
    default:
        return &r.iDinero;
    }
}
} // namespace

// An unknown player gives an empty list, which callers treat like a player without provinces.
std::vector<uint32_t> CQuest::ProvinciasJugador(uint32_t uIDJugador) const
{
    std::vector<uint32_t> provincias;
    const CJugador* pJugador =
        m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return provincias;
    CKeyedPoolList lista(true);
    pJugador->GetProvincias(lista);
    return IdsDe(lista);
}

// Copies the IDs in list order. BuscarProvinciasAgrupaciones builds its preferences on that order,
// and the copy lets a caller keep working after the pool list is gone.
std::vector<uint32_t> CQuest::IdsDe(const CKeyedPoolList& lista)
{
    std::vector<uint32_t> ids;
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        ids.push_back(p->m_data);
    return ids;
}

// The full check behind a claim: first whether the player may compete at all, then wealth,
// buildings, units and routes. It stops at the first failure and consumes nothing;
// PagarRequerimientos does that.
uint32_t CQuest::CumpleRequerimientos(uint32_t uIDJugador, const SSeleccionQuest& seleccion) const
{
    const TInfoQuest* pInfo = Info();
    const SJugador* pRecord = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    // A quest that already has a winner is closed to everybody, the winner included.
    if (pInfo == nullptr || pRecord == nullptr || pInfo->uIDJugGanador != 0)
        return kNoCumple;
    if (m_Servicios.pJugadores == nullptr || !m_Servicios.pJugadores->CheckPaisInicialJugador(uIDJugador))
        return kNoCumple;
    if (!pInfo->setJugHabilitados.Contains(uIDJugador))
        return kNoCumple;
    // Placed after the tests on winner, initial country and enabled players, so the cheat waives
    // what must be held but not the right to compete.
    if ((m_Servicios.pEstado->GetCheats() & kCheatQuests) != 0)
        return kCumple;
    for (const uint32_t uTipo : {TR_RIQUEZA_DINERO, TR_RIQUEZA_COMIDA, TR_RIQUEZA_MAT_PRIMAS, TR_RIQUEZA_POBLACION})
    {
        // Zero or less means nothing is asked of this resource, so a player in debt still passes
        // it.
        const int32_t iRequerido = *Cantidad(m_Requerimientos.riquezas, uTipo);
        if (iRequerido > 0 && *Cantidad(pRecord->riquezas, uTipo) < iRequerido)
            return kNoCumple;
    }
    if (!m_Requerimientos.setIdxEdificios.IsEmpty())
    {
        // A working copy from which the owned buildings are struck off; what remains is missing.
        // The buildings may be spread over several provinces, and one of each is enough. Without a
        // map nothing is struck off and the check fails.
        CIdSet faltan = m_Requerimientos.setIdxEdificios;
        if (m_Servicios.pMapa != nullptr)
        {
            std::vector<uint32_t> propios;
            for (const uint32_t uIDProvincia : ProvinciasJugador(uIDJugador))
                EdificiosEnProvincia(*m_Servicios.pMapa, uIDJugador, uIDProvincia, propios);
            for (const uint32_t uIdx : propios)
                faltan.Remove(uIdx);
        }
        if (!faltan.IsEmpty())
            return kNoCumple;
    }
    // Foreign units are filtered out before counting, with the same filter that the payment uses.
    if (!CumpleEfectivos(uIDJugador, 0, UnidadesDe(m_Servicios.pEstado, uIDJugador, seleccion.batallones, false)) ||
        !CumpleEfectivos(uIDJugador, 1, UnidadesDe(m_Servicios.pEstado, uIDJugador, seleccion.barcos, true)))
        return kNoCumple;
    if (!CumpleRutas(uIDJugador, false) || !CumpleRutas(uIDJugador, true))
        return kNoCumple;
    return kCumple;
}

// uTipo 0 checks battalions and 1 checks ships; the IDs in unidades must be of that kind. An empty
// set does not mean zero units: the player's units in buildings are counted instead.
bool CQuest::CumpleEfectivos(uint32_t uIDJugador, uint32_t uTipo, const CIdSet& unidades) const
{
    const std::vector<TRequerimientoQuest::TReqEfectivos>& requeridos =
        uTipo == 0 ? m_Requerimientos.setBatallones : m_Requerimientos.setBarcos;
    if (requeridos.empty())
        return true;
    if (m_Servicios.pMilitar == nullptr || m_Servicios.pJugadores == nullptr)
        return false;
    // One entry per unit, repeats kept, because the quantities are counted from it.
    std::vector<uint32_t> idxs;
    if (unidades.IsEmpty())
        m_Servicios.pMilitar->GetIdxDefsEfectivosEnEdificios(uIDJugador, idxs, uTipo);
    else
        for (const uint32_t uID : unidades)
            idxs.push_back(m_Servicios.pMilitar->GetIdxIDDefEfectivo(uID, uTipo));
    // Requirements name a unit in general, while real units carry their country's variant, so each
    // requirement is translated to the player's country before counting.
    const uint32_t uIdxPais = m_Servicios.pJugadores->GetIdxIDDefPaisJugador(uIDJugador);
    for (const TRequerimientoQuest::TReqEfectivos& req : requeridos)
    {
        uint32_t uIdxDef = 0;
        if (uTipo == 0 && m_Servicios.pDefTropas != nullptr)
            uIdxDef = m_Servicios.pDefTropas->GetIdxDefPais(req.hIdxEfectivo, uIdxPais);
        else if (uTipo == 1 && m_Servicios.pDefBarcos != nullptr)
            uIdxDef = m_Servicios.pDefBarcos->GetIdxDefPais(req.hIdxEfectivo, uIdxPais);
        // Needing 3 with only 2 matching entries fails. Every requirement counts over the whole
        // list and uses nothing up.
        if (static_cast<uint32_t>(std::count(idxs.begin(), idxs.end(), uIdxDef)) < req.uCantidad)
            return false;
    }
    return true;
}

// A requirement is either a number of routes or a set of links. When a number is set it alone
// decides, and the links are not looked at.
bool CQuest::CumpleRutas(uint32_t uIDJugador, bool bMaritimas) const
{
    const TRequerimientoQuest::TRutasComerciales& rutas =
        bMaritimas ? m_Requerimientos.rutasMaritimas : m_Requerimientos.rutasTerrestres;
    const svcGestorComercial* pComercial = m_Servicios.pComercial;
    if (rutas.uCantidad != 0)
    {
        // Without the trade manager the player has 0 routes, so any required number fails.
        const uint32_t uRutas = pComercial == nullptr ? 0
                                : bMaritimas         ? pComercial->GetNumRutasMaritimas(uIDJugador, kMascaraRutas)
                                                     : pComercial->GetNumRutasTerrestres(uIDJugador, kMascaraRutas);
        return uRutas >= rutas.uCantidad;
    }
    // All the links are needed; an empty set passes.
    for (const uint32_t uIdx : rutas.setEnlaces)
    {
        const bool bEnlace = pComercial != nullptr &&
                             (bMaritimas ? pComercial->TieneRutaMaritimaEn(uIDJugador, uIdx, kMascaraRutas)
                                         : pComercial->TieneRutaTerrestreEn(uIDJugador, uIdx, kMascaraRutas));
        if (!bEnlace)
            return false;
    }
    return true;
}

// Searches only the capital province of the player's initial country; a building elsewhere does
// not count here.
bool CQuest::TieneEdificio(uint32_t uIDJugador, uint32_t uIdxEdificio) const
{
    if (m_Servicios.pMapa == nullptr || m_Servicios.pJugadores == nullptr)
        return false;
    const uint32_t uIDProvincia =
        m_Servicios.pMapa->GetProvinciaCapitalDePais(m_Servicios.pJugadores->GetIDPaisInicial(uIDJugador));
    std::vector<uint32_t> propios;
    EdificiosEnProvincia(*m_Servicios.pMapa, uIDJugador, uIDProvincia, propios);
    return std::find(propios.begin(), propios.end(), uIdxEdificio) != propios.end();
}

// Answers for a single row of the quest window. A row whose requirement the quest does not have
// counts as met, while a quest already won, or not open to the player, fails every row.
bool CQuest::CumpleRequerimiento(uint32_t uIDJugador, const TInfoRequerimiento& fila) const
{
    const TInfoQuest* pInfo = Info();
    if (pInfo == nullptr || pInfo->uIDJugGanador != 0 || !pInfo->setJugHabilitados.Contains(uIDJugador))
        return false;
    const SJugador* pRecord = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    const TRequerimientoQuest& req = m_Requerimientos;
    const svcGestorComercial* pComercial = m_Servicios.pComercial;
    switch (fila.tipo)
    {
    case TR_RIQUEZA_COMIDA:
    case TR_RIQUEZA_POBLACION:
    case TR_RIQUEZA_MAT_PRIMAS:
    case TR_RIQUEZA_DINERO:
    {
        const int32_t iRequerido = *Cantidad(req.riquezas, fila.tipo);
        // The player's record matters only when something is really asked, so a missing one does
        // not fail an empty requirement.
        return iRequerido <= 0 || (pRecord != nullptr && *Cantidad(pRecord->riquezas, fila.tipo) >= iRequerido);
    }
    case TR_EDIFICIO:
        return !req.setIdxEdificios.Contains(fila.uIdxObj) || TieneEdificio(uIDJugador, fila.uIdxObj);
    case TR_EFECTIVO_TERRESTRE:
    case TR_EFECTIVO_MARITIMO:
    {
        const auto& requeridos = fila.tipo == TR_EFECTIVO_TERRESTRE ? req.setBatallones : req.setBarcos;
        const auto it = std::find_if(requeridos.begin(), requeridos.end(),
                                     [&fila](const auto& r) { return r.hIdxEfectivo == fila.hIdxObj; });
        // The row's first parameter is the number of units offered. With 3 required, 4 passes, 2
        // fails, and a row without parameters fails.
        return it == requeridos.end() || (!fila.params.empty() && fila.params.front() >= it->uCantidad);
    }
    case TR_CANTIDAD_RUTAS_TERRESTRES:
    case TR_CANTIDAD_RUTAS_MARITIMAS:
    {
        const bool bMar = fila.tipo == TR_CANTIDAD_RUTAS_MARITIMAS;
        const uint32_t uCantidad = bMar ? req.rutasMaritimas.uCantidad : req.rutasTerrestres.uCantidad;
        // Tested before the trade manager, so a missing manager cannot fail a requirement that
        // asks for nothing.
        if (uCantidad == 0)
            return true;
        const uint32_t uRutas = pComercial == nullptr ? 0
                                : bMar               ? pComercial->GetNumRutasMaritimas(uIDJugador, kMascaraRutas)
                                                     : pComercial->GetNumRutasTerrestres(uIDJugador, kMascaraRutas);
        return uRutas >= uCantidad;
    }
    case TR_ENLACE_RUTA_TERRESTRE:
    case TR_ENLACE_RUTA_MARITIMA:
    {
        const bool bMar = fila.tipo == TR_ENLACE_RUTA_MARITIMA;
        // A link that is not among the quest's own is no obstacle.
        if (!(bMar ? req.rutasMaritimas : req.rutasTerrestres).setEnlaces.Contains(fila.uIdxObj))
            return true;
        return pComercial != nullptr &&
               (bMar ? pComercial->TieneRutaMaritimaEn(uIDJugador, fila.uIdxObj, kMascaraRutas)
                     : pComercial->TieneRutaTerrestreEn(uIDJugador, fila.uIdxObj, kMascaraRutas));
    }
    // Row kinds with no test of their own are taken as met.
    default:
        return true;
    }
}

// Takes the cost without testing whether the player can afford it, so CumpleRequerimientos must
// have accepted the same selection beforehand.
void CQuest::PagarRequerimientos(uint32_t uIDJugador, const SSeleccionQuest& seleccion)
{
    if (m_Servicios.pJugadores != nullptr)
        if (CJugador* pJugador = m_Servicios.pJugadores->GetJugadorMutable(uIDJugador))
            pJugador->AddGasto(m_Requerimientos.riquezas, 7);
    if (m_Servicios.pMilitar == nullptr)
        return;
    // Only the claimer's own units were counted, so only they are taken.
    for (const uint32_t uID : UnidadesDe(m_Servicios.pEstado, uIDJugador, seleccion.batallones, false))
        m_Servicios.pMilitar->BorrarBatallon(uID);
    // The filtered set is built in full before the first deletion, so ownership is settled while
    // all the ships still exist.
    for (const uint32_t uID : UnidadesDe(m_Servicios.pEstado, uIDJugador, seleccion.barcos, true))
        m_Servicios.pMilitar->BorrarBarco(uID);
}

#include "platform/Safeguards.h"
