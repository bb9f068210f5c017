// svcMapaGestion: placing and removing groups, the players' provinces refreshed, buildings and the units they
// form, and the countries' buildings and production.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
/// Any balancing class.
constexpr uint32_t kCualquierClase = 4;
} // namespace

// Lookups.

const CProvincia* svcMapaGestion::GetProvinciaPorIdxDef(uint32_t uIdxProvincia) const
{
    for (const CProvincia* pProvincia : m_Provincias)
        if (pProvincia->GetIdxIDDef() == uIdxProvincia)
            return pProvincia;
    return nullptr;
}

// Goes from the map data to the live object: the data finds the record of the province that holds
// the capital, and the record's uIDThis then finds the live province. Capital 0 means none, and it
// gives null just like a missing map or an unknown capital.
const CProvincia* svcMapaGestion::GetProvinciaDeCapital(uint32_t uIDCapital) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    const sProvincia* p = pMapa != nullptr && uIDCapital != 0 ? pMapa->GetProvinciaDeCapital(uIDCapital) : nullptr;
    return p != nullptr ? BuscarProvincia(p->uIDThis) : nullptr;
}

// Groups.

bool svcMapaGestion::ColocarAgrupacionEn(uint32_t uIDAgrupacion, uint32_t uIDProvincia, const TVector3& vPosicion)
{
    CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    // False has two causes the caller can't tell apart: no live province has that ID, or the
    // province itself refused the group.
    return pProvincia != nullptr && pProvincia->ColocarAgrupacion(uIDAgrupacion, vPosicion, 0, false);
}

void svcMapaGestion::QuitarAgrupacionDe(uint32_t uIDAgrupacion, uint32_t uIDProvincia)
{
    // An unknown province is passed over in silence, so a group can be taken off without checking
    // first that its province is live.
    if (CProvincia* pProvincia = BuscarProvincia(uIDProvincia))
        pProvincia->QuitarAgrupacion(uIDAgrupacion);
}

// Same placement as ColocarAgrupacionEn for callers that hold the group object. The result is
// dropped here, so a caller that must know whether the group was placed has to use the ID form.
void svcMapaGestion::ColocarAgrupacion(CAgrupacionMilitar* pAgrupacion, uint32_t uIDProvincia,
                                       const TVector3& vPosicion)
{
    if (pAgrupacion != nullptr)
        ColocarAgrupacionEn(pAgrupacion->GetIDAgrupacion(), uIDProvincia, vPosicion);
}

void svcMapaGestion::QuitarAgrupacionDeProvincia(CAgrupacionMilitar* pAgrupacion, uint32_t uIDProvincia)
{
    if (pAgrupacion != nullptr)
        QuitarAgrupacionDe(pAgrupacion->GetIDAgrupacion(), uIDProvincia);
}

// The lookup has two steps, each of which can fail: the country may have no capital province,
// shown by ID 0, or that ID may match no live province. Both give null.
CProvincia* svcMapaGestion::GetProvinciaCapitalPais(uint32_t uIDPais) const
{
    const uint32_t uIDProvincia = GetProvinciaCapitalDePais(uIDPais);
    return uIDProvincia != 0 ? BuscarProvincia(uIDProvincia) : nullptr;
}

// Takes each group out of the player's provinces and puts it back, so that the province files it
// again under present conditions. It covers the groups of all players standing there, unlike
// ActualizarProvinciaJugador, which has one player's groups sorted again.
void svcMapaGestion::ReclasificarProvinciasJugador(uint32_t uIDJugador)
{
    CKeyedPoolList provincias(true);
    GetProvinciasJugador(uIDJugador, provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        if (CProvincia* pProvincia = BuscarProvincia(p->m_data))
        {
            // The IDs are collected in a local list first, because the loop below changes the
            // province's own groups while it walks.
            CKeyedPoolList grupos(true);
            pProvincia->GetTodasAgrupaciones(grupos);
            for (const CKeyedPoolList::SNode* g = grupos.GetFirst(); g != nullptr; g = g->m_pNext)
            {
                // The removal has to come before the addition: the other way round, the group
                // would end up out of the province.
                pProvincia->RemoveAgrupacion(g->m_data);
                pProvincia->AddAgrupacion(g->m_data);
            }
        }
}

// Only finds the fleet; the landing and its rules are the fleet's own. False covers a missing
// military manager, an unknown fleet and a landing the fleet refused.
bool svcMapaGestion::DesembarcarEjercitoDeFlota(uint32_t uIDFlota, uint32_t uIDBarco, uint32_t uIDEjercito,
                                                uint32_t uIDDestino, bool bGuerraDeclarada)
{
    CFlota* pFlota = m_svcGestorMilitar != nullptr ? m_svcGestorMilitar->GetFlota(uIDFlota) : nullptr;
    return pFlota != nullptr && pFlota->DesembarcarEjercito(uIDBarco, uIDEjercito, uIDDestino, bGuerraDeclarada);
}

void svcMapaGestion::ActualizarProvinciaJugador(uint32_t uIDJugador, uint32_t uIDProvincia)
{
    CProvincia* pProvincia = BuscarProvincia(uIDProvincia);
    // Provinces whose type is not 0 are left untouched, colour included.
    // ActualizarProvinciasJugador has no such test and recolours all the player's provinces that
    // are live.
    if (pProvincia == nullptr || pProvincia->GetTipoProvincia() != 0)
        return;
    pProvincia->ReclasificarAgrupacionesDe(uIDJugador);
    pProvincia->AplicarEscalaFiguras();
    pProvincia->RefrescarColor();
}

void svcMapaGestion::ActualizarProvinciasJugador(uint32_t uIDJugador)
{
    // The holder may have changed: every group is sorted again, not only one player's.
    ReclasificarProvinciasJugador(uIDJugador);
    // The list is asked for again because ReclasificarProvinciasJugador keeps its own to itself.
    // Two passes also mean that all groups are sorted before the first province takes its new
    // colour.
    CKeyedPoolList provincias(true);
    GetProvinciasJugador(uIDJugador, provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        if (CProvincia* pProvincia = BuscarProvincia(p->m_data))
            pProvincia->RefrescarColor();
}

// Removes player A's groups from the provinces of player B. With A = 3 and B = 5, a group of
// player 3 in a province of player 5 is taken out, while groups of player 5 or of a third player
// stay. The group is only taken off the province: nothing here gives it another place, so that is
// left to the caller.
void svcMapaGestion::ExpulsarAgrupaciones(uint32_t uIDJugadorA, uint32_t uIDJugadorB)
{
    if (m_svcGestorMilitar == nullptr)
        return;
    CKeyedPoolList provincias(true);
    GetProvinciasJugador(uIDJugadorB, provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        CProvincia* pProvincia = BuscarProvincia(p->m_data);
        if (pProvincia == nullptr)
            continue;
        CKeyedPoolList grupos(true);
        pProvincia->GetTodasAgrupaciones(grupos);
        // The owner is asked for with the province's type as well as the group's ID, as the
        // manager needs both. The walk runs over a copied list, so removing groups on the way does
        // not disturb it.
        for (const CKeyedPoolList::SNode* g = grupos.GetFirst(); g != nullptr; g = g->m_pNext)
            if (m_svcGestorMilitar->GetIDJugadorDeAgrupacion(pProvincia->GetTipoProvincia(), g->m_data) ==
                uIDJugadorA)
                pProvincia->RemoveAgrupacion(g->m_data);
    }
}

// Asks whether ExpulsarAgrupaciones would have something to remove, but reads the groups from the
// map data's province records instead of the live provinces. The two agree only while records and
// live objects are kept in step. It stops at the first group of player A, and answers false when
// the map data or the military manager is missing.
bool svcMapaGestion::HayAgrupacionesEnTerritorio(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    if (pMapa == nullptr || m_svcGestorMilitar == nullptr)
        return false;
    CKeyedPoolList provincias(true);
    GetProvinciasJugador(uIDJugadorB, provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const sProvincia* pRecord = pMapa->GetProvincia(p->m_data);
        if (pRecord == nullptr)
            continue;
        const uint32_t uTipo = pMapa->GetTipoProvincia(*pRecord);
        for (uint32_t uID : pRecord->efectivoMilitar.setAgrupaciones)
            if (m_svcGestorMilitar->GetIDJugadorDeAgrupacion(uTipo, uID) == uIDJugadorA)
                return true;
    }
    return false;
}

void svcMapaGestion::BorrarMovimientoAgrupacion(uint32_t uIDAgrupacion, bool /*bFlag*/)
{
    if (m_Servicios.pEstado != nullptr)
        m_Servicios.pEstado->GetDatosMapa().RemoveMovAgrupacion(uIDAgrupacion);
}

bool svcMapaGestion::IsAgrupacionMoviendose(uint32_t uIDAgrupacion) const
{
    const CDatosMapaGestion* pMapa = DatosMapa();
    // A group counts as moving for as long as the map data holds a movement record for it;
    // BorrarMovimientoAgrupacion ends that by removing the record.
    return pMapa != nullptr && pMapa->GetMovAgrupacion(uIDAgrupacion) != nullptr;
}

// Buildings and the units they form.

bool svcMapaGestion::CrearEdificio(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef)
{
    // Buildings belong to land provinces only, so the cast turns any other kind of province into
    // null and the call fails like one for an unknown ID. NuevoEdificio answers 0 for failure,
    // which becomes false.
    auto* pProvincia = dynamic_cast<CProvinciaTerrestre*>(BuscarProvincia(uIDProvincia));
    return pProvincia != nullptr && pProvincia->NuevoEdificio(uIDJugador, uIdxDef) != 0;
}

uint32_t svcMapaGestion::ConstruirEnProvincia(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDef)
{
    auto* pProvincia = dynamic_cast<CProvinciaTerrestre*>(BuscarProvincia(uIDProvincia));
    // Goes through Construir, where CrearEdificio goes through NuevoEdificio, and hands its number
    // back unchanged. A 0 also stands for a province that is unknown or not on land.
    return pProvincia != nullptr ? pProvincia->Construir(uIDJugador, uIdxDef) : 0;
}

void svcMapaGestion::DestruirEdificioMapa(uint32_t uArg, uint32_t uIDEdificio)
{
    // The caller knows only the building, so the map data is asked which province record holds it,
    // and that record's ID leads to the live province. If a step fails, nothing is destroyed and
    // nothing is reported.
    const sProvincia* p = DatosMapa() != nullptr ? DatosMapa()->GetProvinciaDeConstruccion(uIDEdificio) : nullptr;
    if (auto* pProvincia = p != nullptr ? dynamic_cast<CProvinciaTerrestre*>(BuscarProvincia(p->uIDThis)) : nullptr)
        pProvincia->DestruirEdificio(uArg, uIDEdificio);
}

uint32_t svcMapaGestion::CrearEfectivoEnEdificio(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uIdxDef)
{
    CEdificio* pEdificio = GetEdificio(uIDEdificio);
    return pEdificio != nullptr ? pEdificio->FormarUnidad(uIDJugador, uIdxDef, false) : 0;
}

// Tells whether the player has a usable building in the province that meets the requirement,
// either of that very construction or of one whose chain of required constructions includes it. If
// construction 9 has 4 in its chain, a usable 9 meets a requirement of 4, but a usable 4 does not
// meet a requirement of 9 unless 4's own chain holds it.
bool svcMapaGestion::CumpleRequisitoEdificio(uint32_t uIDJugador, uint32_t uIDProvincia,
                                             uint32_t uIdxConstruccion) const
{
    const auto* pProvincia = dynamic_cast<const CProvinciaTerrestre*>(BuscarProvincia(uIDProvincia));
    const svcDefConstrucciones* pDefs = m_Servicios.pDefConstrucciones;
    // Construction 0 answers false, not "nothing required", so a caller has to skip the question
    // when there is no requirement.
    if (pProvincia == nullptr || pDefs == nullptr || uIdxConstruccion == 0)
        return false;
    for (const CEdificio* pEdificio : pProvincia->GetEdificios())
    {
        if (pEdificio->GetIDJugador() != uIDJugador || !pEdificio->IsUsable())
            continue;
        const uint32_t uIdx = pEdificio->GetIdxIDDef();
        CKeyedPoolList cadena(true);
        pDefs->GetCadenaRequeridas(uIdx, cadena);
        if (uIdx == uIdxConstruccion || cadena.Contains(uIdxConstruccion))
            return true;
    }
    return false;
}

// Adds to the list the IDs of the player's usable buildings in the country that pass the
// technology and class tests. The list is not emptied first, so results from several countries can
// be gathered in one.
void svcMapaGestion::GetEdificiosJugadorEnPais(uint32_t uIDJugador, uint32_t uIDPais, CKeyedPoolList& edificios,
                                               uint32_t uClase) const
{
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    CKeyedPoolList provincias(true);
    GetProvinciasDePais(uIDPais, provincias, false);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const auto* pProvincia = dynamic_cast<const CProvinciaTerrestre*>(BuscarProvincia(p->m_data));
        if (pProvincia == nullptr)
            continue;
        for (const CEdificio* pEdificio : pProvincia->GetEdificios())
        {
            if (pEdificio->GetIDJugador() != uIDJugador || !pEdificio->IsUsable())
                continue;
            const uint32_t uIdx = pEdificio->GetIdxIDDef();
            const uint32_t uTecnologia = m_Servicios.pDefTecnologias != nullptr
                                             ? m_Servicios.pDefTecnologias->FindTecnologiaPorConstruccion(uIdx)
                                             : 0;
            // Technology 0 means that none is tied to the construction, and the building passes.
            // Otherwise the player must have researched it; an unknown player has researched
            // nothing, so such buildings are left out.
            if (uTecnologia != 0 && (pJugador == nullptr || !pJugador->HaInvestigadoTecnologia(uTecnologia)))
                continue;
            const uint32_t uRama = m_Servicios.pDefConstrucciones != nullptr
                                       ? m_Servicios.pDefConstrucciones->GetRama(uIdx)
                                       : 0;
            // Class 4 switches the filter off. With any other class, missing construction
            // definitions do not skip the test: branch 0 is converted and compared like a real
            // one.
            if (uClase != kCualquierClase && svcDefJugadores::TipoToClaseCoeficiente(uRama) != uClase)
                continue;
            edificios.Insert(pEdificio->GetID());
        }
    }
}

// Walks the countries the player controls and takes at most one building of the type from each
// province. GetEdificioDeTipo is given only the type, so a building is picked because its country
// is controlled, not because its owner was compared with the player.
void svcMapaGestion::GetEdificiosDeTipoEnPaisesJugador(uint32_t uIDJugador, uint32_t uTipo,
                                                       CKeyedPoolList& edificios) const
{
    const CJugador* pJugador = ObjetoJugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesControlados(paises);
    for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        CKeyedPoolList provincias(true);
        GetProvinciasDePais(p->m_data, provincias, false);
        for (const CKeyedPoolList::SNode* q = provincias.GetFirst(); q != nullptr; q = q->m_pNext)
        {
            const auto* pProvincia = dynamic_cast<const CProvinciaTerrestre*>(BuscarProvincia(q->m_data));
            if (const CEdificio* pEdificio = pProvincia != nullptr ? pProvincia->GetEdificioDeTipo(uTipo) : nullptr)
                edificios.Insert(pEdificio->GetID());
        }
    }
}

// Gathers what the rules allow in each of the country's provinces, so a construction is listed if
// at least one province can take it. The list does not tell which province that was, and it is
// added to without being emptied.
void svcMapaGestion::GetConstruccionesPosiblesEnPais(uint32_t uIDJugador, uint32_t uIDPais,
                                                     CKeyedPoolList& construcciones, uint32_t uClase) const
{
    if (m_Servicios.pReglas == nullptr)
        return;
    CKeyedPoolList provincias(true);
    GetProvinciasDePais(uIDPais, provincias, false);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        CKeyedPoolList posibles(true);
        m_Servicios.pReglas->GetConstruccionesPosibles(uIDJugador, p->m_data, posibles, 0);
        for (const CKeyedPoolList::SNode* q = posibles.GetFirst(); q != nullptr; q = q->m_pNext)
        {
            const uint32_t uRama =
                m_Servicios.pDefConstrucciones != nullptr ? m_Servicios.pDefConstrucciones->GetRama(q->m_data) : 0;
            if (uClase == kCualquierClase || svcDefJugadores::TipoToClaseCoeficiente(uRama) == uClase)
                construcciones.Insert(q->m_data);
        }
    }
}

void svcMapaGestion::GetProduccionPais(sRiquezas& out, uint32_t uIDPais) const
{
    // Cleared before the check, so without rules the caller gets empty riches and not the values
    // it passed in.
    out = sRiquezas();
    if (m_Servicios.pReglas == nullptr)
        return;
    CKeyedPoolList provincias(true);
    GetProvinciasActualesDePais(uIDPais, provincias);
    for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        // The holder is looked up for each province, so a country split between two players adds
        // up what each one's provinces yield under their own holder.
        const uint32_t uTitular = GetIDJugadorProvincia(p->m_data);
        out += m_Servicios.pReglas->GetProduccionProvincia(uTitular, p->m_data);
    }
}
