// What follows when a province or a whole country changes hands: buildings, garrisons, relocated units,
// relations, wealth, desertion and the liberation reward.
#include "campaign/rules/applier/AplicadorReglas.h"

#include "campaign/defs/JugadorDefs.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/Random.h"

#include <algorithm>

namespace
{
// Removed and cancelled for all living players when a country is annexed.
constexpr const char* kEdificiosInfluencia[] = {"CONSULADO", "CTO_CULTURAL", "PERIODICO", "INFRAESTRUCTURAS",
                                                "BOLETIN_ARMADA"};
// Unlike the influence buildings, these stay standing: annexation makes them unusable and
// liberation makes them usable again.
constexpr const char* kEdificiosDiplomaticos[] = {"MINISTERIO_ASUNTOS_EXTERIORES", "DPTO_INFORMACION"};

// Copies the ids in list order into a plain vector, which can be returned or walked without the
// pool list.
std::vector<uint32_t> Lista(const CKeyedPoolList& lista)
{
    std::vector<uint32_t> out;
    for (const CKeyedPoolList::SNode* p = lista.GetFirst(); p != nullptr; p = p->m_pNext)
        out.push_back(p->m_data);
    return out;
}
} // namespace

// Covers the land provinces of the whole map, not those of one country; callers narrow the result
// down by the owner of the buildings.
std::vector<uint32_t> CAplicadorReglas::ProvinciasTerrestres() const
{
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDeTipo(0, provincias);
    return Lista(provincias);
}

std::vector<uint32_t> CAplicadorReglas::ProvinciasInicialesYAmpliadas(uint32_t uIDPais) const
{
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasIniciales(uIDPais, provincias);
    m_svcMapaGestion->GetProvinciasAmpliadas(uIDPais, provincias);
    return Lista(provincias);
}

// Handles one province. With bGuarniciones the units change sides and buildings are judged one by
// one; without it only building types 1 and 5 survive, and their units are not transferred here.
void CAplicadorReglas::OnCambioProvincia(uint32_t uIDNuevo, uint32_t uIDAnterior, uint32_t uIDProvincia,
                                         bool bGuarniciones)
{
    if (!Activo())
        return;
    if (bGuarniciones)
    {
        // Garrisons go first because they are found through the barracks and port of the previous
        // owner. After the next call those buildings have a new owner or are gone, and the search
        // would miss them.
        TransferirGuarniciones(uIDAnterior, uIDNuevo, {uIDProvincia});
        TransferirEdificios(uIDAnterior, uIDNuevo, {uIDProvincia}, false);
    }
    else
        TransferirEdificiosProvincia(uIDAnterior, uIDNuevo, uIDProvincia);
    // Refreshed last, once the buildings have their final owners.
    m_svcMapaGestion->ActualizarVisibilidad();
}

// Takes over a country by force: its buildings of types 1 and 5 pass to the conqueror and its
// others are destroyed, across all land provinces. No unit is transferred or relocated here, in
// contrast to the diplomatic way.
void CAplicadorReglas::AplicarAnexionMilitar(uint32_t uIDJugador, uint32_t uIDPais)
{
    if (!Activo())
        return;
    const uint32_t uIDPropio = JugadorPaisInicial(uIDPais);
    // Has to precede the removal, because it looks for players who still have buildings there.
    // Afterwards, those who owned only influence buildings would not be told.
    NotificarDestruccionEdificios(uIDJugador, uIDPais);
    EliminarEdificiosExtranjeros(uIDJugador, uIDPais);
    for (const uint32_t uIDProvincia : ProvinciasTerrestres())
        TransferirEdificiosProvincia(uIDPropio, uIDJugador, uIDProvincia);
    ActualizarRelacionesPais(uIDPais, uIDJugador);
    // The reset concerns the player whose initial country this is, not the one who annexes it.
    m_svcGestorRelaciones->ResetRelacionesJugador(uIDPropio);
    TransferirRiquezas(uIDJugador, uIDPropio, false);
    m_svcMapaGestion->ActualizarVisibilidad();
}

// Takes over a country by agreement, keeping garrisons and those buildings the new owner may keep.
// uIDAnterior is the holder whose property is transferred; relations and wealth concern the
// country's own player, who may be someone else.
void CAplicadorReglas::AplicarAnexionDiplomatica(uint32_t uIDJugador, uint32_t uIDAnterior, uint32_t uIDPais,
                                                 const std::vector<uint32_t>& ejercitos,
                                                 const std::vector<uint32_t>& flotas)
{
    if (!Activo())
        return;
    const uint32_t uIDPropio = JugadorPaisInicial(uIDPais);
    EliminarEdificiosExtranjeros(uIDJugador, uIDPais);
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDePais(uIDPais, provincias, false);
    // Fetched once so that garrisons and buildings are moved over the same provinces.
    const std::vector<uint32_t> q = Lista(provincias);
    // As in OnCambioProvincia, units have to move while their barracks and port still belong to
    // the previous holder.
    TransferirGuarniciones(uIDAnterior, uIDJugador, q);
    TransferirEdificios(uIDAnterior, uIDJugador, q, false);
    ActivarEdificiosCapital(uIDPais, false);
    // Comes after the buildings have changed hands, so barracks and ports just gained can be among
    // those searched for the new owner.
    ReubicarEfectivos(uIDJugador, uIDPais, ejercitos, flotas);
    ActualizarRelacionesPais(uIDPais, uIDJugador);
    m_svcGestorRelaciones->ResetRelacionesJugador(uIDPropio);
    TransferirRiquezas(uIDJugador, uIDPropio, true);
    m_svcMapaGestion->ActualizarVisibilidad();
}

// Gives the country back to its own player, then informs the others, applies desertion and pays
// the reward. Buildings are taken from uIDCaptor, while desertion strikes the battalions of
// uIDAnterior.
void CAplicadorReglas::AplicarLiberacionPais(uint32_t uIDAnterior, uint32_t uIDCaptor, uint32_t uIDPais)
{
    if (!Activo())
        return;
    ActivarEdificiosCapital(uIDPais, true);
    const uint32_t uIDPropio = JugadorPaisInicial(uIDPais);
    // Two passes with different reach: over all land provinces with bPorConstructor set, then over
    // the initial provinces of the country with it cleared. What the first pass has handed over no
    // longer belongs to the captor in the second.
    TransferirEdificios(uIDCaptor, uIDPropio, ProvinciasTerrestres(), true);
    CKeyedPoolList iniciales(true);
    m_svcMapaGestion->GetProvinciasIniciales(uIDPais, iniciales);
    TransferirEdificios(uIDCaptor, uIDPropio, Lista(iniciales), false);
    const uint32_t uCapital = m_svcMapaGestion->GetProvinciaCapitalDePais(uIDPais);
    const CProvincia* pCapital = m_svcMapaGestion->GetProvincia(uCapital);
    // Without a capital province the index is 0, and the notices below still go out.
    const uint32_t uIdxCapital = pCapital != nullptr ? pCapital->GetIdxIDDef() : 0;
    const uint32_t uCelula = IdxDeID("CELULA_RESISTENCIA");
    const std::vector<uint32_t> vivos = JugadoresVivos();
    for (const uint32_t uIDOtro : vivos)
    {
        // A resistance cell still under construction in the capital is called off, since the
        // country is now free.
        if (m_svcGenConstrucciones != nullptr &&
            m_svcGenConstrucciones->IsConstruccionPendiente(uIDOtro, uCapital, uCelula))
            m_svcGenConstrucciones->CancelarConstruccion(uIDOtro, uCapital, uCelula);
        // Sent to each living player, whether or not a construction of theirs was cancelled.
        Notificar(uIDOtro, uIDOtro, 3, "NG_RESISTENCIA_LIBERACION", {uIdxCapital});
    }
    // Undoes what ActualizarRelacionesPais set on annexation: no living player keeps a possible
    // uprising for this country.
    ActualizarJugadoresPorPais(uIDPais, vivos, false);
    AplicarDesercionPorLiberacion(uIDPais, uIDAnterior);
    RecompensarLiberacion(uIDPropio);
}

// Tells each living player except the annexing one who has at least one building in the country's
// initial or extended provinces. A player gets one notice however many buildings are affected.
void CAplicadorReglas::NotificarDestruccionEdificios(uint32_t uIDJugador, uint32_t uIDPais)
{
    const std::vector<uint32_t> provincias = ProvinciasInicialesYAmpliadas(uIDPais);
    const std::vector<uint32_t> params = {IdxJugador(uIDJugador), m_svcMapaGestion->GetIdxIDDefPais(uIDPais)};
    for (const uint32_t uIDOtro : JugadoresVivos())
    {
        if (uIDOtro == uIDJugador)
            continue;
        // Stops at the first province with a building, and takes buildings of any definition, not
        // only the influence ones that are about to go.
        const bool bTiene = std::any_of(provincias.begin(), provincias.end(), [&](uint32_t uIDProvincia) {
            const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
            if (pProvincia == nullptr)
                return false;
            CKeyedPoolList edificios(true);
            pProvincia->GetEdificiosDeJugador(uIDOtro, edificios, 4, false);
            return edificios.GetCount() > 0;
        });
        if (bTiene)
            Notificar(uIDOtro, uIDOtro, 3, "NG_DESTRUCCION_EDIFICIOS", params);
    }
}

// Clears two groups from the country's initial and extended provinces: influence buildings of
// every living player, and the trade department of the annexing player alone.
void CAplicadorReglas::EliminarEdificiosExtranjeros(uint32_t uIDJugador, uint32_t uIDPais)
{
    const std::vector<uint32_t> provincias = ProvinciasInicialesYAmpliadas(uIDPais);
    std::vector<uint32_t> influencia;
    for (const char* szID : kEdificiosInfluencia)
        influencia.push_back(IdxDeID(szID));
    // The annexing player is normally in this list too, so its own influence buildings also
    // disappear from the country it now holds.
    const std::vector<uint32_t> vivos = JugadoresVivos();
    EliminarEdificiosDeJugadores(vivos, provincias, influencia);
    // Standing and pending buildings are separate. Without this call a construction already
    // ordered would still finish after the clearance.
    CancelarConstrucciones(vivos, provincias, influencia);
    const std::vector<uint32_t> comercial = {IdxDeID("DPTO_COMERCIAL")};
    EliminarEdificiosDeJugadores({uIDJugador}, provincias, comercial);
    CancelarConstrucciones({uIDJugador}, provincias, comercial);
}

void CAplicadorReglas::EliminarEdificiosDeJugadores(const std::vector<uint32_t>& jugadores,
                                                    const std::vector<uint32_t>& provincias,
                                                    const std::vector<uint32_t>& defs)
{
    for (const uint32_t uIDProvincia : provincias)
    {
        CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
        if (pProvincia == nullptr)
            continue;
        for (const uint32_t uIDJugador : jugadores)
        {
            CKeyedPoolList edificios(true);
            pProvincia->GetEdificiosDeJugador(uIDJugador, edificios, 4, false);
            // The ids are copied before the loop, so removing a building does not disturb the
            // walk.
            for (const uint32_t uIDEdificio : Lista(edificios))
            {
                const CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(uIDEdificio);
                // Buildings are matched by definition index, so others of the same player in the
                // province stay.
                if (pEdificio != nullptr &&
                    std::find(defs.begin(), defs.end(), pEdificio->GetIdxIDDef()) != defs.end())
                    pProvincia->EliminarEdificio(uIDJugador, uIDEdificio);
            }
        }
    }
}

void CAplicadorReglas::CancelarConstrucciones(const std::vector<uint32_t>& jugadores,
                                              const std::vector<uint32_t>& provincias,
                                              const std::vector<uint32_t>& defs)
{
    // Without a generator there is no queue to consult, so nothing is done.
    if (m_svcGenConstrucciones == nullptr)
        return;
    for (const uint32_t uIDJugador : jugadores)
        for (const uint32_t uIDProvincia : provincias)
            for (const uint32_t uDef : defs)
                if (m_svcGenConstrucciones->IsConstruccionPendiente(uIDJugador, uIDProvincia, uDef))
                    m_svcGenConstrucciones->CancelarConstruccion(uIDJugador, uIDProvincia, uDef);
}

// Decides by building type alone, without asking the rules whether the new owner may keep the
// building. The units inside are not transferred here.
void CAplicadorReglas::TransferirEdificiosProvincia(uint32_t uIDAnterior, uint32_t uIDNuevo, uint32_t uIDProvincia)
{
    CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return;
    CKeyedPoolList edificios(true);
    pProvincia->GetEdificiosDeJugador(uIDAnterior, edificios, 4, false);
    for (const uint32_t uIDEdificio : Lista(edificios))
    {
        CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(uIDEdificio);
        if (pEdificio == nullptr)
            continue;
        const uint32_t uTipo = pEdificio->GetTipo();
        // Types 1 and 5 change owner; every other type is destroyed, including barracks (0) and
        // ports (3).
        if (uTipo == 1 || uTipo == 5)
            pEdificio->SetPropietario(uIDNuevo);
        else
            pProvincia->EliminarEdificio(uIDAnterior, uIDEdificio);
    }
}

// For each building of the previous owner, asks whether the new one may keep it, then either
// removes it or hands it over with its units. bPorConstructor is passed on to the query that
// selects the buildings.
void CAplicadorReglas::TransferirEdificios(uint32_t uIDAnterior, uint32_t uIDNuevo,
                                           const std::vector<uint32_t>& provincias, bool bPorConstructor)
{
    for (const uint32_t uIDProvincia : provincias)
    {
        CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
        if (pProvincia == nullptr)
            continue;
        CKeyedPoolList edificios(true);
        pProvincia->GetEdificiosDeJugador(uIDAnterior, edificios, 4, bPorConstructor);
        for (const uint32_t uIDEdificio : Lista(edificios))
        {
            CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(uIDEdificio);
            if (pEdificio == nullptr)
                continue;
            // Asked with the future owner while the building still belongs to the previous one,
            // whose id is therefore the one used for the removal.
            if (!m_svcEvaluadorReglas->PuedeConservarEdificio(uIDNuevo, uIDProvincia, uIDEdificio))
            {
                pProvincia->EliminarEdificio(uIDAnterior, uIDEdificio);
                continue;
            }
            const uint32_t uTipo = pEdificio->GetTipo();
            // Types 0 and 3 are the ones that house units, as barracks and port.
            if (uTipo == 0 || uTipo == 3)
            {
                std::vector<uint32_t> efectivos;
                m_svcGestorMilitar->GetEfectivosEdificio(uIDEdificio, efectivos);
                // The units follow the building to its new owner, with kind 0 for those in
                // barracks and 1 for those in a port. Units already moved by
                // TransferirGuarniciones are passed through here again if they are still in the
                // building.
                for (const uint32_t uID : efectivos)
                    m_svcGestorMilitar->TransferirEfectivo(uTipo == 0 ? 0 : 1, uID, uIDNuevo, false);
            }
            pEdificio->SetPropietario(uIDNuevo);
        }
    }
}

// Moves only units and leaves the ownership of the buildings alone. It must therefore run before
// TransferirEdificios, which ends the previous owner's hold on the barracks and ports it searches
// for.
void CAplicadorReglas::TransferirGuarniciones(uint32_t uIDAnterior, uint32_t uIDNuevo,
                                              const std::vector<uint32_t>& provincias)
{
    for (const uint32_t uIDProvincia : provincias)
    {
        const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uIDProvincia);
        if (pProvincia == nullptr)
            continue;
        std::vector<uint32_t> efectivos;
        // An id of 0 means the previous owner has no barracks in the province, and the step is
        // skipped.
        if (const uint32_t uCuartel = pProvincia->GetIDEdificioDeTipo(0, uIDAnterior))
        {
            m_svcGestorMilitar->GetEfectivosEdificio(uCuartel, efectivos);
            m_svcGestorMilitar->TransferirGuarnicion(uIDAnterior, uIDNuevo, efectivos, false);
        }
        if (const uint32_t uPuerto = pProvincia->GetIDEdificioDeTipo(3, uIDAnterior))
        {
            // The vector is shared by both steps and has to be emptied, so that no barracks unit
            // is passed on as a moored ship.
            efectivos.clear();
            m_svcGestorMilitar->GetEfectivosEdificio(uPuerto, efectivos);
            m_svcGestorMilitar->TransferirAmarrados(uIDAnterior, uIDNuevo, efectivos, false);
        }
    }
}

// Switches the two diplomatic buildings in the country's capital on or off for all living players,
// whoever holds the capital.
void CAplicadorReglas::ActivarEdificiosCapital(uint32_t uIDPais, bool bActivar)
{
    const CProvincia* pCapital = m_svcMapaGestion->GetProvincia(m_svcMapaGestion->GetProvinciaCapitalDePais(uIDPais));
    if (pCapital == nullptr)
        return;
    std::vector<uint32_t> defs;
    for (const char* szID : kEdificiosDiplomaticos)
        defs.push_back(IdxDeID(szID));
    // One list collects the buildings of every living player, so the filter by definition runs
    // once over all of them.
    CKeyedPoolList edificios(true);
    for (const uint32_t uIDJugador : JugadoresVivos())
        pCapital->GetEdificiosDeJugador(uIDJugador, edificios, 4, false);
    for (const uint32_t uIDEdificio : Lista(edificios))
    {
        CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(uIDEdificio);
        if (pEdificio != nullptr && std::find(defs.begin(), defs.end(), pEdificio->GetIdxIDDef()) != defs.end())
            pEdificio->SetUsable(bActivar);
    }
}

void CAplicadorReglas::ActualizarJugadoresPorPais(uint32_t uIDPais, const std::vector<uint32_t>& jugadores,
                                                  bool bAnyadir)
{
    // Ids without a player are passed over.
    for (const uint32_t uIDJugador : jugadores)
        if (CJugador* pJugador = Jugador(uIDJugador))
            pJugador->SetSublevacionPosible(uIDPais, bAnyadir);
}

void CAplicadorReglas::ActualizarRelacionesPais(uint32_t uIDPais, uint32_t uIDJugador)
{
    // The order matters: all living players are marked first and the new holder is then unmarked.
    // The other way round, the holder would be marked again and could stir an uprising in its own
    // land.
    ActualizarJugadoresPorPais(uIDPais, JugadoresVivos(), true);
    ActualizarJugadoresPorPais(uIDPais, {uIDJugador}, false);
}

void CAplicadorReglas::ReubicarEfectivos(uint32_t uIDJugador, uint32_t uIDPais, const std::vector<uint32_t>& ejercitos,
                                         const std::vector<uint32_t>& flotas)
{
    std::vector<uint32_t> provincias;
    // The provinces come from the map once, and both kinds of unit search them in that order.
    m_svcMapaGestion->GetProvinciasReubicacion(uIDJugador, uIDPais, provincias);
    if (!ejercitos.empty())
        AcuartelarBatallones(uIDJugador, provincias, ejercitos);
    if (!flotas.empty())
        AmarrarBarcos(uIDJugador, provincias, flotas);
}

// Puts each battalion into the first barracks with a free place and dismisses those for which none
// is left. The order from OrdenarBatallones thus decides who is kept.
void CAplicadorReglas::AcuartelarBatallones(uint32_t uIDJugador, const std::vector<uint32_t>& provincias,
                                            const std::vector<uint32_t>& ejercitos)
{
    std::vector<uint32_t> cuarteles;
    m_svcMapaGestion->GetEdificiosDeTipo(0, uIDJugador, provincias, cuarteles);
    bool bLleno = false;
    for (const uint32_t uIDBatallon : OrdenarBatallones(ejercitos))
    {
        CEdificio* pDestino = nullptr;
        // The search starts again at the first barracks for each battalion, so earlier ones fill
        // up first. If each battalion takes one place, free places of 2 and 1 house the first
        // three of five battalions, and the last two are dismissed.
        for (size_t i = 0; !bLleno && i < cuarteles.size() && pDestino == nullptr; ++i)
        {
            CEdificio* pCuartel = m_svcMapaGestion->GetEdificio(cuarteles[i]);
            if (pCuartel != nullptr && pCuartel->HayPlazasLibres())
                pDestino = pCuartel;
        }
        // Once one battalion finds no place, none after it is looked for one.
        bLleno = bLleno || pDestino == nullptr;
        // When bLleno is false pDestino cannot be null, because a failed search has just set the
        // flag.
        if (bLleno)
            m_svcGestorMilitar->LicenciarBatallon(uIDBatallon);
        else
            pDestino->AcuartelarBatallon(uIDBatallon);
    }
}

// Works for ships as AcuartelarBatallones does for battalions, using buildings of type 3. The
// order from OrdenarBarcos decides who gets a berth.
void CAplicadorReglas::AmarrarBarcos(uint32_t uIDJugador, const std::vector<uint32_t>& provincias,
                                     const std::vector<uint32_t>& flotas)
{
    std::vector<uint32_t> puertos;
    m_svcMapaGestion->GetEdificiosDeTipo(3, uIDJugador, provincias, puertos);
    bool bLleno = false;
    for (const uint32_t uIDBarco : OrdenarBarcos(flotas))
    {
        CEdificio* pDestino = nullptr;
        for (size_t i = 0; !bLleno && i < puertos.size() && pDestino == nullptr; ++i)
        {
            CEdificio* pPuerto = m_svcMapaGestion->GetEdificio(puertos[i]);
            if (pPuerto != nullptr && pPuerto->HayPlazasLibres())
                pDestino = pPuerto;
        }
        // With no port at all the very first ship sets the flag, and the whole list is dismissed.
        bLleno = bLleno || pDestino == nullptr;
        if (bLleno)
            m_svcGestorMilitar->LicenciarBarco(uIDBarco);
        else
            pDestino->AmarrarBarco(uIDBarco);
    }
}

// Merges the battalions of all the armies into one order, so places are not given out army by
// army. Armies that no longer exist are left out.
std::vector<uint32_t> CAplicadorReglas::OrdenarBatallones(const std::vector<uint32_t>& ejercitos) const
{
    std::vector<uint32_t> batallones;
    std::vector<uint32_t> mandos;
    for (const uint32_t uIDEjercito : ejercitos)
    {
        const CEjercito* pEjercito = m_svcGestorMilitar->GetEjercito(uIDEjercito);
        if (pEjercito == nullptr)
            continue;
        CKeyedPoolList lista(true);
        pEjercito->GetBatallones(lista);
        for (const uint32_t uID : Lista(lista))
            batallones.push_back(uID);
        // Commanders are kept apart because they are ranked by a different rule from the
        // battalions.
        mandos.push_back(pEjercito->GetIDMando());
    }
    std::vector<uint32_t> ordenados;
    m_svcGestorMilitar->OrdenarPorValorCombate(batallones, ordenados);
    std::vector<uint32_t> mandosOrdenados;
    m_svcGestorMilitar->OrdenarMandos(mandos, mandosOrdenados);
    // Placed behind all battalions, so commanders are the first to go without a place when
    // barracks run short.
    ordenados.insert(ordenados.end(), mandosOrdenados.begin(), mandosOrdenados.end());
    return ordenados;
}

// Builds the order by insertion: higher crew type first, and among equals higher experience first.
// Ships given as crew and experience (2, 10), (2, 30), (1, 90) end up as (2, 30), (2, 10), (1,
// 90).
std::vector<uint32_t> CAplicadorReglas::OrdenarBarcos(const std::vector<uint32_t>& flotas) const
{
    std::vector<uint32_t> ordenados;
    for (const uint32_t uIDFlota : flotas)
    {
        std::vector<uint32_t> barcos;
        m_svcGestorMilitar->GetBarcosFlota(uIDFlota, barcos);
        for (const uint32_t uIDBarco : barcos)
        {
            const int32_t iTripulacion = m_svcGestorMilitar->GetTipoTripulacionBarco(uIDBarco);
            const uint32_t uExperiencia = m_svcGestorMilitar->GetExperienciaEfectivo(uIDBarco, 1);
            // Looks for the first ship that is strictly worse. Full equals are passed over, so
            // they keep the order in which they came, and a ship worse than none goes to the end.
            auto it = std::find_if(ordenados.begin(), ordenados.end(), [&](uint32_t uOtro) {
                const int32_t iOtra = m_svcGestorMilitar->GetTipoTripulacionBarco(uOtro);
                return iTripulacion > iOtra ||
                       (iTripulacion == iOtra && uExperiencia > m_svcGestorMilitar->GetExperienciaEfectivo(uOtro, 1));
            });
            ordenados.insert(it, uIDBarco);
        }
    }
    return ordenados;
}

// Battalions of the given player that are outside the player's own country each lose a random
// share, and notices follow if any was affected. Player 0 or an unknown one ends it at once.
void CAplicadorReglas::AplicarDesercionPorLiberacion(uint32_t uIDPais, uint32_t uIDJugador)
{
    const CJugador* pJugador = uIDJugador != 0 ? Jugador(uIDJugador) : nullptr;
    if (pJugador == nullptr)
        return;
    const uint32_t h = m_svcMapaGestion->GetIdxIDDefPais(pJugador->GetIDPais());
    const auto& reglas = m_svcEvaluadorReglas->GetReglasGenerales().reglasDesercionPorLiberacion;
    // The cast drops decimals, so a minimum of 12.9 is drawn as 12.
    int iMin = static_cast<int>(reglas.fPorcentajeMinimo);
    int iMax = static_cast<int>(reglas.fPorcentajeMaximo);
    // A range written backwards is drawn in rising order.
    if (iMax < iMin)
        std::swap(iMin, iMax);
    std::vector<uint32_t> batallones;
    m_svcGestorMilitar->GetBatallonesJugador(uIDJugador, batallones);
    uint32_t uCambiados = 0;
    for (const uint32_t uIDBatallon : batallones)
    {
        const SBatallon* pBatallon = m_Defs.pEstado != nullptr ? m_Defs.pEstado->GetBatallon(uIDBatallon) : nullptr;
        // Battalions located in the player's own country are spared, as h is that country's
        // definition index.
        if (pBatallon == nullptr || pBatallon->uIdxIDDefPaisDonde == h)
            continue;
        // Drawn anew for each battalion, so losses differ within one army. A draw of 15 passes on
        // (100 - 15) * 0.01 = 0.85.
        const int c = RandomRange(iMin, iMax);
        if (m_svcGestorMilitar->AplicarDesercion(uIDBatallon, static_cast<float>(100 - c) * 0.01f))
            ++uCambiados;
    }
    // If no battalion changed, nobody is notified.
    if (uCambiados == 0)
        return;
    const uint32_t uIdxPais = m_svcMapaGestion->GetIdxIDDefPais(uIDPais);
    std::vector<uint32_t> jugadores;
    // Takes its recipients from the manager's full id list, not from JugadoresVivos as the other
    // notices here do.
    m_svcGestorJugadores->GetIDsJugadores(jugadores);
    for (const uint32_t uIDOtro : jugadores)
        if (uIDOtro != uIDJugador)
            Notificar(uIDOtro, uIDOtro, 1, "NG_DESERCION_AJENA", {uIdxPais, h});
    // The affected player gets a different message that names only the liberated country, while
    // the others are also told whose battalions deserted.
    Notificar(uIDJugador, uIDJugador, 2, "NG_DESERCION_PROPIA", {uIdxPais});
}

// Pays the freed country's player a share of the resources in its definition, scaled by a factor
// for its government. Nothing is paid when CheckPaisInicial holds for the player.
void CAplicadorReglas::RecompensarLiberacion(uint32_t uIDJugador)
{
    CJugador* pJugador = Jugador(uIDJugador);
    if (pJugador == nullptr || pJugador->CheckPaisInicial() || m_Defs.pDefJugadores == nullptr)
        return;
    const StrHandle hGobierno = pJugador->GetNivelHistorial(pJugador->GetRamaNivel());
    const auto& factores = m_svcEvaluadorReglas->GetReglasGenerales().reglasRiquezaAnexionLiberacion.liberacion.factorPorGobierno;
    // The map is searched only with a valid handle. No government level and a level without a
    // factor both end at factores.end() and give no reward.
    const auto it = hGobierno ? factores.find(StrHandleGetText(hGobierno.Id())) : factores.end();
    const sDefJugador* pDef = m_Defs.pDefJugadores->GetDef(pJugador->GetIdxIDDef());
    if (it == factores.end() || pDef == nullptr)
        return;
    // A factor of 0.5 adds half of the definition's resources as income.
    pJugador->AddIngreso(pDef->recursos * it->second, 0);
}
