// The military service's transfers: units between groups, fleet merges and interceptions, changes of owner
// and the lodging of given units.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/DefsNombres.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// Troop types with any of these bits are commanders. On a change of owner they switch to another
// country's definition, while ordinary battalions keep theirs and are renamed.
constexpr uint32_t kTrasladosMascaraMando = 0x3C0000;
constexpr uint32_t kMascaraEjercitos = 31; ///< the province and its neighbouring land, of any country
constexpr uint32_t kMascaraFlotas = 47;    ///< the province and its neighbouring seas, of any country
} // namespace

// Decides whether a unit may join a group: both must exist and have the same owner, and the unit
// must be able to reach the group's province. The check for a free place is optional, because in a
// swap each group gives up a place as it takes one.
bool svcGestorMilitar::PuedeTransferir(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo,
                                       bool bComprobarPlaza) const
{
    const CAgrupacionMilitar* pAgrupacion = GetAgrupacion(uTipo, uIDAgrupacion);
    if (pAgrupacion == nullptr || !ExisteEfectivo(uIDEfectivo, uTipo))
        return false;
    if (GetIDJugadorDeAgrupacion(uTipo, uIDEfectivo) != pAgrupacion->GetIDJugador())
        return false;
    if (bComprobarPlaza && !pAgrupacion->HayPlazaLibre())
        return false;
    // The pending entry remembers where the unit stood before its first recorded move. It is null
    // for a unit that has no such move.
    const TInfoTrasladoEfectivo* pEntrada = GetMovimientoPendiente(uIDEfectivo, uTipo);
    // A unit that left a building this turn joins only a group standing where it left it.
    if (pEntrada != nullptr && pEntrada->uIDPrevAgrupacion == 0 &&
        pAgrupacion->GetIDProvincia() != pEntrada->uIDProvincia)
        return false;
    // Reach is measured from where the unit started, not from where earlier moves have brought it.
    // A battalion that went from province 12 to 13 may join an army in 14 only if 12 borders 14,
    // so moves cannot be chained across the map.
    const uint32_t uIDProvincia =
        pEntrada != nullptr ? pEntrada->uIDProvincia : GetIDProvinciaEfectivo(uIDEfectivo, uTipo);
    if (uIDProvincia == pAgrupacion->GetIDProvincia())
        return true;
    // A unit in no group may only join one in its own province; reaching a neighbouring province
    // takes a unit that is already in a group.
    if (GetIDAgrupacionDeEfectivo(uTipo, uIDEfectivo) == 0)
        return false;
    // The map's province for the group comes first, and the group's own is used when the map gives
    // 0. The two can differ, which is why the province is compared a second time below.
    uint32_t uIDDestino =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetIDProvinciaAgrupacion(uTipo, uIDAgrupacion) : 0;
    if (uIDDestino == 0)
        uIDDestino = pAgrupacion->GetIDProvincia();
    if (uIDProvincia == uIDDestino)
        return true;
    if (m_Servicios.pMapa == nullptr)
        return false;
    // The neighbours are taken around the destination and the unit's province is looked up among
    // them. Battalions search over land and ships over sea.
    CKeyedPoolList permitidas(true);
    m_Servicios.pMapa->GetProvinciasVecinas(uIDDestino, uTipo == 0 ? kMascaraEjercitos : kMascaraFlotas, 1,
                                            permitidas);
    return permitidas.Contains(uIDProvincia);
}

// Puts a unit into a group without taking it out of another; InsertarEfectivo comes here for units
// that are in none. Ships only join, while battalions also need their move recorded and the map
// refreshed.
bool svcGestorMilitar::TransferirEfectivo(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo)
{
    if (!PuedeTransferirConPlaza(uTipo, uIDAgrupacion, uIDEfectivo))
        return false;
    CAgrupacionMilitar* pAgrupacion = GetAgrupacion(uTipo, uIDAgrupacion);
    if (uTipo == 1)
        return pAgrupacion->AnyadirEfectivo(uIDEfectivo);
    const uint32_t uIDProvincia = pAgrupacion->GetIDProvincia();
    if (GetIDEdificioDeProvincia(uIDProvincia, 0) != 0)
    {
        // Sent from the building: a battalion that was in no army when the turn began has moved.
        const bool bAgrupado = IsEfectivoAgrupadoInicioTurno(uIDEfectivo, 0);
        if (!pAgrupacion->AnyadirEfectivo(uIDEfectivo))
            return false;
        // The entry is stored with previous group 0. PuedeTransferir reads that 0 as a departure
        // from a building, and from then on holds the unit to groups in this province. It is
        // written only after the army has accepted the battalion, so a refusal leaves no trace.
        if (!bAgrupado && m_Servicios.pEstado != nullptr)
            m_Servicios.pEstado->GetDatosMapa().AddTrasladoEfectivo(uIDEfectivo, 0, false, uIDProvincia);
        ActualizarIconosAgrupaciones(0);
        return true;
    }
    if (!pAgrupacion->AnyadirEfectivo(uIDEfectivo))
        return false;
    if (m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->ParaTodasProvinciasTerrestres(5);
    return true;
}

// Takes a unit out of one group and puts it into another, including a group in a neighbouring
// province if PuedeTransferir allows it. The unit must really be in uIDOrigen, and the two groups
// must differ.
bool svcGestorMilitar::MoverEfectivoAAgrupacion(uint32_t uTipo, uint32_t uIDOrigen, uint32_t uIDEfectivo,
                                                uint32_t uIDDestino)
{
    if (!PuedeTransferir(uTipo, uIDDestino, uIDEfectivo, true))
        return false;
    CAgrupacionMilitar* pOrigen = GetAgrupacion(uTipo, uIDOrigen);
    CAgrupacionMilitar* pDestino = GetAgrupacion(uTipo, uIDDestino);
    if (pOrigen == nullptr || pOrigen == pDestino || !pOrigen->ContieneEfectivo(uIDEfectivo))
        return false;
    // Read now because the origin may be a fleet that is deleted further down, after which pOrigen
    // can no longer be used, while RegistrarMovimiento still needs the province.
    const uint32_t uIDProvinciaOrigen = pOrigen->GetIDProvincia();
    // Only fleets get this treatment; an army that gives up its last battalion is not removed
    // here.
    const bool bUltimoBarco = uTipo == 1 && pOrigen->GetNumEfectivos() == 1;
    if (!bUltimoBarco)
        pOrigen->QuitarEfectivo(uIDEfectivo, true);
    // The last ship of a fleet joins first, and its empty fleet goes only once it has: a refused unit is
    // never left outside every group.
    if (!pDestino->AnyadirEfectivo(uIDEfectivo))
    {
        // The unit was already taken out, so it is returned to its origin. The last ship never
        // left its fleet and needs no return.
        if (!bUltimoBarco)
            pOrigen->AnyadirEfectivo(uIDEfectivo);
        return false;
    }
    if (bUltimoBarco)
        EliminarFlota(uIDOrigen, false, true);
    // Recorded only once the move has succeeded. It uses the IDs and the saved province, since the
    // origin may be gone by now.
    RegistrarMovimiento(uIDEfectivo, uIDOrigen, uIDDestino, uIDProvinciaOrigen, uTipo);
    if (uTipo == 0 && m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->ParaTodasProvinciasTerrestres(5);
    return true;
}

// Chooses the route for a unit: TransferirEfectivo when it is in no group,
// MoverEfectivoAAgrupacion when it is in another. A unit already in the target group gives false
// and nothing changes.
bool svcGestorMilitar::InsertarEfectivo(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo)
{
    const CAgrupacionMilitar* pAgrupacion = GetAgrupacion(uTipo, uIDAgrupacion);
    if (pAgrupacion == nullptr || pAgrupacion->ContieneEfectivo(uIDEfectivo))
        return false;
    const uint32_t uIDOrigen = GetIDAgrupacionDeEfectivo(uTipo, uIDEfectivo);
    if (uIDOrigen == 0)
        return TransferirEfectivo(uTipo, uIDAgrupacion, uIDEfectivo);
    // Out of another group only where both stand: a move does not reach the neighbours from here.
    const CAgrupacionMilitar* pOrigen = GetAgrupacion(uTipo, uIDOrigen);
    return pOrigen != nullptr && pOrigen->GetIDProvincia() == pAgrupacion->GetIDProvincia() &&
           MoverEfectivoAAgrupacion(uTipo, uIDOrigen, uIDEfectivo, uIDAgrupacion);
}

// Sends a unit from its group into a building: a battalion to the military building of the army's
// province, a ship to the port on the coast beside the fleet's sea. It fails if the unit is not in
// that group or there is no such building, and otherwise returns what the building answers.
bool svcGestorMilitar::ExtraerEfectivo(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo)
{
    const CAgrupacionMilitar* pAgrupacion = GetAgrupacion(uTipo, uIDAgrupacion);
    if (pAgrupacion == nullptr || m_Servicios.pMapa == nullptr ||
        GetIDAgrupacionDeEfectivo(uTipo, uIDEfectivo) != uIDAgrupacion)
        return false;
    if (uTipo == 0)
    {
        // An army's commander cannot be taken out this way, since that would leave the army
        // without the battalion that leads it.
        if (GetEjercito(uIDAgrupacion)->GetIDMando() == uIDEfectivo)
            return false;
        // The cast gives null both for a missing building and for one of another kind, so a single
        // test covers both.
        auto* pCuartel = dynamic_cast<CEdificioMilitar*>(
            m_Servicios.pMapa->GetEdificio(GetIDEdificioDeProvincia(pAgrupacion->GetIDProvincia(), 0)));
        return pCuartel != nullptr && pCuartel->Acuartelar(uIDEfectivo, true, true);
    }
    const CProvincia* pMar = m_Servicios.pMapa->GetProvincia(pAgrupacion->GetIDProvincia());
    // A fleet stands in a sea province, which has no port of its own. The search goes from the sea
    // to its coastal province, and from there to that province's building of kind 3.
    auto* pPuerto = pMar != nullptr ? dynamic_cast<CEdificioPuerto*>(m_Servicios.pMapa->GetEdificio(
                                          GetIDEdificioDeProvincia(pMar->GetIDProvinciaCostera(), 3)))
                                    : nullptr;
    return pPuerto != nullptr && pPuerto->Amarrar(uIDEfectivo, true);
}

// Asks PuedeTransferir in both directions without the check for a free place, so two full groups
// can still swap. Each unit must be in the group named for it, and the groups must be different
// ones of the same owner.
bool svcGestorMilitar::PuedeIntercambiar(uint32_t uTipo, uint32_t uIDAgrupacion1, uint32_t uIDEfectivo1,
                                         uint32_t uIDAgrupacion2, uint32_t uIDEfectivo2) const
{
    const CAgrupacionMilitar* p1 = GetAgrupacion(uTipo, uIDAgrupacion1);
    const CAgrupacionMilitar* p2 = GetAgrupacion(uTipo, uIDAgrupacion2);
    if (p1 == nullptr || p2 == nullptr || p1 == p2 || p1->GetIDJugador() != p2->GetIDJugador())
        return false;
    return p1->ContieneEfectivo(uIDEfectivo1) && p2->ContieneEfectivo(uIDEfectivo2) &&
           PuedeTransferir(uTipo, uIDAgrupacion1, uIDEfectivo2, false) &&
           PuedeTransferir(uTipo, uIDAgrupacion2, uIDEfectivo1, false);
}

// Swaps two units between groups as one operation: either both end up in the other group, or both
// are put back and the result is false.
bool svcGestorMilitar::IntercambiarEfectivos(uint32_t uTipo, uint32_t uIDAgrupacion1, uint32_t uIDEfectivo1,
                                             uint32_t uIDAgrupacion2, uint32_t uIDEfectivo2)
{
    if (!PuedeIntercambiar(uTipo, uIDAgrupacion1, uIDEfectivo1, uIDAgrupacion2, uIDEfectivo2))
        return false;
    CAgrupacionMilitar* p1 = GetAgrupacion(uTipo, uIDAgrupacion1);
    CAgrupacionMilitar* p2 = GetAgrupacion(uTipo, uIDAgrupacion2);
    // Both provinces are read before the units move, because each is the starting point of one of
    // the two moves recorded at the end.
    const uint32_t uIDProvincia1 = p1->GetIDProvincia();
    const uint32_t uIDProvincia2 = p2->GetIDProvincia();
    // Both units leave before either joins. With two full groups, adding the first unit while the
    // second still held its place would be refused.
    p2->QuitarEfectivo(uIDEfectivo2, false);
    p1->QuitarEfectivo(uIDEfectivo1, false);
    const bool bEn2 = p2->AnyadirEfectivo(uIDEfectivo1);
    // If the second group refuses its new unit, the first is not even asked. bEn2 then tells the
    // rollback whether there is a unit to take out again before both go home.
    if (!bEn2 || !p1->AnyadirEfectivo(uIDEfectivo2))
    {
        // Refused: each unit goes back to the group it came from.
        if (bEn2)
            p2->QuitarEfectivo(uIDEfectivo1, false);
        p1->AnyadirEfectivo(uIDEfectivo1);
        p2->AnyadirEfectivo(uIDEfectivo2);
        return false;
    }
    // The entries are crossed: each unit is recorded with its own old group and province and with
    // the other's group as its destination.
    RegistrarMovimiento(uIDEfectivo1, uIDAgrupacion1, uIDAgrupacion2, uIDProvincia1, uTipo);
    RegistrarMovimiento(uIDEfectivo2, uIDAgrupacion2, uIDAgrupacion1, uIDProvincia2, uTipo);
    if (m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->ParaTodasProvinciasTerrestres(5);
    return true;
}

// Keeps at most one entry per unit, holding where it first left from. A unit that goes from
// province 5 to 6 and on to 7 still shows 5, and its entry is dropped when it returns to 5. The
// unit must already be in its new group.
void svcGestorMilitar::RegistrarMovimiento(uint32_t uIDEfectivo, uint32_t uIDOrigen, uint32_t uIDDestino,
                                           uint32_t uIDProvinciaOrigen, uint32_t uTipo)
{
    const CAgrupacionMilitar* pDestino = GetAgrupacion(uTipo, uIDDestino);
    if (pDestino == nullptr || m_Servicios.pEstado == nullptr)
        return;
    CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    const uint32_t uIDProvinciaDestino = pDestino->GetIDProvincia();
    if (const TInfoTrasladoEfectivo* pEntrada = datos.GetTrasladoEfectivo(uIDEfectivo, uTipo == 1))
    {
        // Back where it was when the turn began.
        if (uIDProvinciaDestino == pEntrada->uIDProvincia && pEntrada->uIDPrevAgrupacion != 0)
            datos.RemoveTrasladoEfectivo(uIDEfectivo, uTipo == 1);
        // An existing entry is not overwritten, since that would move the starting point and let
        // the unit travel further than one step.
        return;
    }
    // A change of group inside one province is not a journey and leaves no entry.
    if (uIDProvinciaDestino != uIDProvinciaOrigen)
        datos.AddTrasladoEfectivo(uIDEfectivo, uIDOrigen, uTipo == 1, uIDProvinciaOrigen);
}

// Fleets.

bool svcGestorMilitar::PuedenUnirseFlotas(uint32_t uIDFlota, uint32_t uIDFlotaDestino) const
{
    const CFlota* pA = GetFlota(uIDFlota);
    const CFlota* pB = GetFlota(uIDFlotaDestino);
    return pA != nullptr && pB != nullptr && pA != pB && pA->GetIDProvincia() == pB->GetIDProvincia() &&
           pA->GetIDJugador() == pB->GetIDJugador() && pB->GetPlazasLibres() >= pA->GetNumEfectivos();
}

// Joins the records of two fleets and deletes the first. The tests of province and free places are
// in PuedenUnirseFlotas and are not repeated here. A fleet of another owner is accepted and handed
// over first.
void svcGestorMilitar::FusionarFlotas(uint32_t uIDFlota, uint32_t uIDFlotaDestino)
{
    CFlota* pA = GetFlota(uIDFlota);
    const CFlota* pB = GetFlota(uIDFlotaDestino);
    if (pA == nullptr || pB == nullptr || pA == pB || m_Servicios.pEstado == nullptr)
        return;
    // Ownership is settled before the ships change fleet, so that the destination does not receive
    // ships of a different owner.
    if (pA->GetIDJugador() != pB->GetIDJugador())
        pA->CambiarPropietario(pB->GetIDJugador(), false);
    TFlota* pRegistroA = m_Servicios.pEstado->GetFlota(uIDFlota);
    TFlota* pRegistroB = m_Servicios.pEstado->GetFlota(uIDFlotaDestino);
    if (pRegistroA == nullptr || pRegistroB == nullptr)
        return;
    // Membership is held on both sides, in the ship's uIDFlota and in the fleet's setBarcos, and
    // the two must be changed together.
    for (const uint32_t uIDBarco : pRegistroA->setBarcos)
    {
        if (TBarco* pBarco = Barco(uIDBarco))
            pBarco->uIDFlota = uIDFlotaDestino;
        pRegistroB->setBarcos.Insert(uIDBarco);
    }
    // The set is emptied before the fleet is deleted, so the deletion no longer finds ships that
    // now belong to the destination.
    pRegistroA->setBarcos.Clear();
    EliminarFlota(uIDFlota, false, true);
}

// Interception.

bool svcGestorMilitar::PuedeInterceptar(uint32_t uIDFlota, uint32_t uIDFlotaObjetivo) const
{
    const CFlota* pA = GetFlota(uIDFlota);
    const CFlota* pB = GetFlota(uIDFlotaObjetivo);
    if (pA == nullptr || pB == nullptr || pA == pB || m_Servicios.pEstado == nullptr ||
        m_Servicios.pEvaluadorReglas == nullptr)
        return false;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    for (const uint32_t uID : {uIDFlota, uIDFlotaObjetivo})
        if (datos.GetEncuentroPorFlota1(uID) != nullptr || datos.GetEncuentroPorFlota2(uID) != nullptr)
            return false;
    return m_Servicios.pEvaluadorReglas->CanDeclararGuerra(pA->GetIDJugador(), pB->GetIDJugador(), true);
}

// Records the encounter and declares war between the owners. It does not repeat the tests of
// PuedeInterceptar, which has to be asked beforehand.
void svcGestorMilitar::InterceptarFlota(uint32_t uIDFlota, uint32_t uIDFlotaObjetivo)
{
    const CFlota* pA = GetFlota(uIDFlota);
    const CFlota* pB = GetFlota(uIDFlotaObjetivo);
    if (pA == nullptr || pB == nullptr || m_Servicios.pEstado == nullptr)
        return;
    // The encounter takes place where the map puts the intercepting fleet, or in the fleet's own
    // province if the map is absent or gives 0.
    uint32_t uIDProvincia =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetIDProvinciaAgrupacion(1, uIDFlota) : 0;
    if (uIDProvincia == 0)
        uIDProvincia = pA->GetIDProvincia();
    m_Servicios.pEstado->GetDatosMapa().AddEncuentroFlotas(uIDFlota, uIDFlotaObjetivo, uIDProvincia);
    if (m_svcGestorDiplomacia != nullptr)
        m_svcGestorDiplomacia->DeclararGuerra(pA->GetIDJugador(), pB->GetIDJugador(), false, true, true,
                                              false);
}

// Adds to flotas the fleets in the same province that this one may intercept. The list is not
// emptied first.
void svcGestorMilitar::GetFlotasInterceptables(uint32_t uIDFlota, CKeyedPoolList& flotas) const
{
    const CFlota* pA = GetFlota(uIDFlota);
    if (pA == nullptr || m_Servicios.pEstado == nullptr)
        return;
    const CDatosMapaGestion& datos = m_Servicios.pEstado->GetDatosMapa();
    // A fleet already in an encounter can intercept nobody, so the search through the other fleets
    // is skipped.
    if (datos.GetEncuentroPorFlota1(uIDFlota) != nullptr || datos.GetEncuentroPorFlota2(uIDFlota) != nullptr)
        return;
    for (const CFlota* pOtra : m_Flotas)
        if (pOtra->GetIDProvincia() == pA->GetIDProvincia() &&
            PuedeInterceptar(uIDFlota, pOtra->GetIDAgrupacion()))
            flotas.Insert(pOtra->GetIDAgrupacion());
}

// Builds the same list as GetFlotasInterceptables and looks the target up in it. This adds the
// condition of a shared province, which PuedeInterceptar alone does not check.
bool svcGestorMilitar::PuedeInterceptarFlota(uint32_t uIDFlota, uint32_t uIDFlotaObjetivo) const
{
    CKeyedPoolList flotas(true);
    GetFlotasInterceptables(uIDFlota, flotas);
    return flotas.Contains(uIDFlotaObjetivo);
}

// Changes of owner.

bool svcGestorMilitar::CambiarPropietarioBatallon(uint32_t uIDBatallon, uint32_t uIDJugador, bool bCeder)
{
    SBatallon* pBatallon = Batallon(uIDBatallon);
    if (pBatallon == nullptr)
        return bCeder;
    pBatallon->uIDJugador = uIDJugador;
    if ((pBatallon->TipoTropa & kTrasladosMascaraMando) != 0)
    {
        // The new owner's country's version of the commander, else its own country's; with neither it
        // keeps the definition it has.
        const sDefTropa* pDef = nullptr;
        if (m_Servicios.pConverter != nullptr && m_Servicios.pDefTropas != nullptr)
        {
            // The text ID is the link between the countries' versions of one commander, so it is
            // read from the current definition before that is replaced.
            const StrHandle& hID = m_Servicios.pConverter->GetIDFromIdx(pBatallon->uIdxIDDef, DEFCTX_TROPAS);
            pDef = m_Servicios.pDefTropas->FindDefPais(hID, GetIdxPaisJugador(uIDJugador));
            if (pDef == nullptr)
                pDef = m_Servicios.pDefTropas->FindDefPais(hID, pBatallon->uIdxIDDefPais);
        }
        if (pDef != nullptr)
        {
            pBatallon->uIdxIDDef = pDef->uIdxIDThis;
            pBatallon->uIdxIDDefPais = pDef->uIdxPais;
            pBatallon->TipoTropa = pDef->tipo;
        }
    }
    else
    {
        // An ordinary battalion keeps its definition and gets a new name under the new owner. Its
        // actions are worked out again too, because they depend on the player, and an answer of 0
        // leaves the old ones in place.
        m_Servicios.pEstado->NombrarBatallon(pBatallon->uIdxIDDef, uIDJugador, *pBatallon);
        if (m_Servicios.pEvaluadorReglas != nullptr)
            if (const uint32_t uAcciones = m_Servicios.pEvaluadorReglas->GetAccionesDisponibles(
                    pBatallon->TipoTropa, pBatallon->rango, uIDJugador);
                uAcciones != 0)
                pBatallon->Atributos.m_uFlagsAccionesDisponibles = uAcciones;
    }
    if (bCeder)
        pBatallon->uIDJugadorCede = uIDJugador;
    return bCeder;
}

// Hands a ship over: owner first, then the army linked to it, its definition, its name and, if
// asked, uIDJugadorCede. An unknown ship is ignored.
void svcGestorMilitar::CambiarPropietarioBarco(uint32_t uIDBarco, uint32_t uIDJugador, bool bCeder)
{
    TBarco* pBarco = Barco(uIDBarco);
    if (pBarco == nullptr)
        return;
    pBarco->uIDJugador = uIDJugador;
    // The first army linked to the ship is removed unless it already belongs to the new owner.
    // Handing that army over beforehand therefore preserves it.
    if (!pBarco->setEjercitos.empty())
    {
        const uint32_t uIDEjercito = pBarco->setEjercitos.front();
        const SEjercito* pEjercito = m_Servicios.pEstado->GetEjercito(uIDEjercito);
        if (pEjercito != nullptr && pEjercito->uIDJugador != uIDJugador)
            EliminarEjercito(uIDEjercito, false);
    }
    if (m_Servicios.pConverter != nullptr && m_Servicios.pDefBarcos != nullptr)
    {
        const StrHandle& hID = m_Servicios.pConverter->GetIDFromIdx(pBarco->uIdxIDDef, DEFCTX_BARCOS);
        // The new owner's country's version of the same ship is looked up. If there is none, the
        // ship keeps its definition, country and type together, so the three stay consistent.
        if (const sDefBarco* pDef = m_Servicios.pDefBarcos->FindDefPais(hID, GetIdxPaisJugador(uIDJugador)))
        {
            pBarco->uIdxIDDef = pDef->uIdxIDThis;
            pBarco->uIdxIDDefPais = pDef->uIdxPais;
            pBarco->tipo = static_cast<int32_t>(pDef->tipo);
        }
    }
    // The name is replaced even when the definition was kept, because it depends only on the
    // owner.
    if (m_Servicios.pNombres != nullptr)
        pBarco->hNombre = m_Servicios.pNombres->NombreBarco(uIDJugador);
    if (bCeder)
        pBarco->uIDJugadorCede = uIDJugador;
}

// A uTipo other than 0 or 1 changes nothing.
void svcGestorMilitar::CambiarPropietarioEfectivo(uint32_t uTipo, uint32_t uIDEfectivo, uint32_t uIDJugador,
                                                  bool bCeder)
{
    if (uTipo == 0)
        CambiarPropietarioBatallon(uIDEfectivo, uIDJugador, bCeder);
    else if (uTipo == 1)
        CambiarPropietarioBarco(uIDEfectivo, uIDJugador, bCeder);
}

// Despite sharing its name with the three-argument form, this changes the unit's owner and moves
// it to no group. Its third argument is a player, not a unit.
void svcGestorMilitar::TransferirEfectivo(uint32_t uTipo, uint32_t uIDEfectivo, uint32_t uIDJugador,
                                          bool bFlag)
{
    CambiarPropietarioEfectivo(uTipo, uIDEfectivo, uIDJugador, bFlag);
}

// Gives battalions to a player and lodges them in that player's buildings. Battalions that find no
// place are discharged by ReubicarEfectivos, so not all of the set need survive the call.
void svcGestorMilitar::CederBatallones(uint32_t /*uIDJugadorAnterior*/, uint32_t uIDJugador,
                                       const CIdSet& batallones, bool bCeder)
{
    if (batallones.IsEmpty())
        return;
    // Owners change before the relocation, so that the units are already the new player's when
    // buildings take them in.
    for (const uint32_t uID : batallones)
        CambiarPropietarioBatallon(uID, uIDJugador, bCeder);
    CIdSet edificios;
    GetEdificiosJugador(uIDJugador, 0, edificios);
    std::list<uint32_t> lista;
    OrdenarEdificiosPorAmbito(edificios, uIDJugador, lista);
    ReubicarEfectivos(batallones, 0, lista);
    if (m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->ParaTodasProvinciasTerrestres(0);
}

// Does for ships what CederBatallones does for battalions, using buildings of kind 3. Because
// owners change first, a refund for a ship that finds no berth goes to the new owner.
void svcGestorMilitar::CederBarcos(uint32_t /*uIDJugadorAnterior*/, uint32_t uIDJugador, const CIdSet& barcos,
                                   bool bCeder)
{
    if (barcos.IsEmpty())
        return;
    for (const uint32_t uID : barcos)
        CambiarPropietarioBarco(uID, uIDJugador, bCeder);
    CIdSet edificios;
    GetEdificiosJugador(uIDJugador, 3, edificios);
    std::list<uint32_t> lista;
    OrdenarEdificiosPorAmbito(edificios, uIDJugador, lista);
    ReubicarEfectivos(barcos, 1, lista);
    if (m_Servicios.pMapa != nullptr)
        m_Servicios.pMapa->ParaTodasProvinciasTerrestres(3);
}

// Fills lista with the buildings in ascending order of a key taken from the player's level for the
// province's original country. ReubicarEfectivos tries them in that order, so the front of the
// list fills first.
void svcGestorMilitar::OrdenarEdificiosPorAmbito(const CIdSet& edificios, uint32_t uIDJugador,
                                                 std::list<uint32_t>& lista) const
{
    const CJugador* pJugador =
        m_Servicios.pJugadores != nullptr ? m_Servicios.pJugadores->GetJugador(uIDJugador) : nullptr;
    // Runs parallel to lista: the key at each position belongs to the building at the same
    // position, so every insertion must be made in both.
    std::list<uint32_t> claves;
    for (const uint32_t uIDEdificio : edificios)
    {
        // A building whose province, or whose player, cannot be found keeps key 0 and goes to the
        // front.
        uint32_t uClave = 0;
        const CEdificio* pEdificio =
            m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetEdificio(uIDEdificio) : nullptr;
        const sProvincia* pProvincia =
            pEdificio != nullptr && m_Servicios.pEstado != nullptr
                ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(pEdificio->GetIDProvincia())
                : nullptr;
        if (pJugador != nullptr && pProvincia != nullptr)
        {
            const uint32_t uNivel = pJugador->GetNivelAmbitoPais(pProvincia->uIDInitPais, 1);
            // Levels 0, 1 and 2 become keys 1, 2 and 3, while 3 and above become 0 and so come
            // first.
            uClave = uNivel >= 3 ? 0 : uNivel + 1;
        }
        auto itClave = claves.begin();
        auto it = lista.begin();
        // Passing equal keys keeps buildings with the same key in the order they arrived. Keys 2,
        // 0, 2 give the second building, then the first, then the third.
        while (itClave != claves.end() && *itClave <= uClave)
        {
            ++itClave;
            ++it;
        }
        claves.insert(itClave, uClave);
        lista.insert(it, uIDEdificio);
    }
}

// Lodges each unit in the first listed building with a free place, then discharges those left
// over. The work is done on a copy, so the caller's set is unchanged and deleting units does not
// disturb the loops.
void svcGestorMilitar::ReubicarEfectivos(const CIdSet& efectivos, uint32_t uTipo,
                                         const std::list<uint32_t>& edificios)
{
    if (uTipo > 1)
        return;
    CIdSet pendientes = efectivos;
    while (!pendientes.IsEmpty() && m_Servicios.pMapa != nullptr)
    {
        // The first pending unit is always the one taken; each pass either lodges and removes it
        // or leaves the loop, so the loop must end.
        const uint32_t uID = pendientes.GetAt(0);
        bool bAlojado = false;
        for (const uint32_t uIDEdificio : edificios)
        {
            CEdificio* pEdificio = m_Servicios.pMapa->GetEdificio(uIDEdificio);
            // Free places are asked for again for each unit, as the one before may have taken the
            // last. A building that is full or no longer found is passed over.
            if (pEdificio == nullptr || !pEdificio->HayPlazasLibres())
                continue;
            if (uTipo == 0)
                pEdificio->AcuartelarBatallon(uID);
            else
                pEdificio->AmarrarBarco(uID);
            bAlojado = true;
            break;
        }
        // If no building had room for this unit, none has room for the rest either, so the search
        // stops and they all stay pending.
        if (!bAlojado)
            break;
        pendientes.Remove(uID);
    }
    for (const uint32_t uID : pendientes)
    {
        if (uTipo == 0)
        {
            LicenciarBatallon(uID);
            continue;
        }
        const TBarco* pBarco = Barco(uID);
        const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
        // A ship is deleted only if the rules allow its discharge. Otherwise it stays in the game
        // under its new owner, without a berth from this call.
        if (pBarco == nullptr || pReglas == nullptr || !pReglas->PuedeLicenciarEfectivo(1, uID))
            continue;
        // The refund is worked out and paid before BorrarBarco, since both the owner and the
        // amount come from the ship's record.
        if (m_Servicios.pJugadores != nullptr)
            m_Servicios.pJugadores->AddIngresoJugador(pBarco->uIDJugador,
                                                      pReglas->GetDevolucionLicenciaBarco(uID), 1);
        BorrarBarco(uID);
    }
}

// A capital's forces.

void svcGestorMilitar::TraspasarFuerzasCapital(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior)
{
    TraspasarPuertoCapital(uIDJugadorNuevo, uIDJugadorAnterior);
    TraspasarCuartelCapital(uIDJugadorNuevo, uIDJugadorAnterior);
    TraspasarEjercitos(uIDJugadorNuevo, uIDJugadorAnterior);
    TraspasarFlotas(uIDJugadorNuevo, uIDJugadorAnterior);
}

void svcGestorMilitar::TraspasarPuertoCapital(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior)
{
    if (m_Servicios.pMapa == nullptr)
        return;
    // The capital is looked up through the former owner, so this has to run while the map still
    // gives that player's capital.
    const uint32_t uIDProvincia = m_Servicios.pMapa->GetIDProvinciaCapitalJugador(uIDJugadorAnterior);
    CIdSet barcos;
    // The lodged ships are gathered into a set of their own before the first one changes owner.
    GetEfectivosAlojados(GetIDEdificioDeProvincia(uIDProvincia, 3), 1, barcos);
    for (const uint32_t uID : barcos)
        CambiarPropietarioBarco(uID, uIDJugadorNuevo, false);
}

// As for the port, but with the capital's building of kind 0. The battalions stay lodged where
// they are and only their owner changes.
void svcGestorMilitar::TraspasarCuartelCapital(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior)
{
    if (m_Servicios.pMapa == nullptr)
        return;
    const uint32_t uIDProvincia = m_Servicios.pMapa->GetIDProvinciaCapitalJugador(uIDJugadorAnterior);
    CIdSet batallones;
    GetEfectivosAlojados(GetIDEdificioDeProvincia(uIDProvincia, 0), 0, batallones);
    for (const uint32_t uID : batallones)
        CambiarPropietarioBatallon(uID, uIDJugadorNuevo, false);
}

void svcGestorMilitar::TraspasarEjercitos(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior)
{
    const SJugador* pAnterior =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugadorAnterior) : nullptr;
    if (pAnterior == nullptr)
        return;
    // Copied on purpose: handing an army over may alter the former owner's set, and the loop must
    // not run over a set that changes beneath it.
    const CIdSet ejercitos = pAnterior->setEjercitos;
    for (const uint32_t uID : ejercitos)
        if (CEjercito* pEjercito = GetEjercito(uID))
            pEjercito->CambiarPropietario(uIDJugadorNuevo, false);
}

void svcGestorMilitar::TraspasarFlotas(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior)
{
    const SJugador* pAnterior =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugadorAnterior) : nullptr;
    if (pAnterior == nullptr)
        return;
    // A copy for the same reason as with the armies.
    const CIdSet flotas = pAnterior->setFlotas;
    for (const uint32_t uID : flotas)
        if (CFlota* pFlota = GetFlota(uID))
            pFlota->CambiarPropietario(uIDJugadorNuevo, false);
}

// Goes through all battalions or all ships in the game and adds those whose owner and
// uIDJugadorCede both match. The set is not emptied first, and a type other than 0 or 1 adds
// nothing.
void svcGestorMilitar::GetEfectivosCedidos(uint32_t uIDJugadorCedente, uint32_t uIDJugador, uint32_t uTipo,
                                           CIdSet& out) const
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return;
    if (uTipo == 0)
    {
        for (const SBatallon* p = pEstado->FirstBatallon(); p != nullptr; p = pEstado->NextBatallon(p))
            if (p->uIDJugador == uIDJugador && p->uIDJugadorCede == uIDJugadorCedente)
                out.Insert(p->uIDBatallon);
    }
    else if (uTipo == 1)
    {
        for (const TBarco* p = pEstado->FirstBarco(); p != nullptr; p = pEstado->NextBarco(p))
            if (p->uIDJugador == uIDJugador && p->uIDJugadorCede == uIDJugadorCedente)
                out.Insert(p->uIDBarco);
    }
}

#include "platform/Safeguards.h"
