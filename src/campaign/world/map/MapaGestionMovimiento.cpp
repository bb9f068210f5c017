// svcMapaGestion: armies and fleets moving between provinces: the checks, the pending move of the turn, the
// figure's place, completion at the end of the owner's turn, undoing, boarding and landing, and direct
// placement.
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
bool EsCeroMovimiento(const TVector3& v)
{
    // The comparison is exact. A zero vector serves as "no position found" when a refused group is
    // sent home, so even a tiny non-zero result counts as a real place.
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

bool svcMapaGestion::HayEfectivosEnTraslado(uint32_t uIDAgrupacion, uint32_t uTipo) const
{
    if (m_Servicios.pEstado == nullptr)
        return false;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    if (uTipo == 0)
    {
        const SEjercito* p = m_Servicios.pEstado->GetEjercito(uIDAgrupacion);
        if (p == nullptr)
            return false;
        // One unit in transfer is enough to hold the whole army, and the commander counts like a
        // battalion. The false flag marks land units, where the ships below pass true.
        if (mapa.IsEfectivoEnTraslado(p->uIDMando, false))
            return true;
        for (uint32_t uBatallon : p->setBatallones)
            if (mapa.IsEfectivoEnTraslado(uBatallon, false))
                return true;
        return false;
    }
    // A type other than 0 is treated as a fleet. An unknown group reports no transfer, so its
    // existence has to be checked elsewhere.
    const TFlota* p = m_Servicios.pEstado->GetFlota(uIDAgrupacion);
    if (p == nullptr)
        return false;
    for (uint32_t uBarco : p->setBarcos)
        if (mapa.IsEfectivoEnTraslado(uBarco, true))
            return true;
    return false;
}

bool svcMapaGestion::PermisoMovimiento(uint32_t uIDAgrupacion, uint32_t uTipo, uint32_t uIDProvincia) const
{
    // Sea provinces are open before the owner is even looked up, so an obligatory peace does not
    // restrict movement at sea.
    if (GetTipoProvincia(uIDProvincia) == 1)
        return true;
    const uint32_t uDueno = GetDuenoAgrupacion(uTipo, uIDAgrupacion);
    const CJugador* pDueno = ObjetoJugador(uDueno);
    if (pDueno != nullptr && pDueno->HasProvincia(uIDProvincia))
        return true;
    // While some players hold a quest's obligatory peace, only they may cross into other players' land.
    if (m_Servicios.pReglas == nullptr)
        return true;
    CKeyedPoolList permitidos(true);
    m_Servicios.pReglas->GetJugadoresConPazObligatoria(permitidos);
    // An empty list means that no such peace is in force and everybody may pass. If the list holds
    // just player 3, then player 3 may enter and player 5 may not.
    return permitidos.GetCount() == 0 || permitidos.Contains(uDueno);
}

bool svcMapaGestion::PuedeMoverAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo, const CProvincia* pOrigen,
                                          const CProvincia* pDestino, bool bDesembarco, bool bEmbarque) const
{
    if (pOrigen == nullptr || pDestino == nullptr || m_Servicios.pEstado == nullptr)
        return false;
    const TMovAgrupacionTurnInfo* pMov = m_Servicios.pEstado->GetDatosMapa().GetMovAgrupacion(uIDAgrupacion);
    // These refusals hold for land moves, boarding and landing alike: a first invasion already
    // under way, a move to the same province, and units still in transfer.
    if ((pMov != nullptr && pMov->bMovPrimeraInvasion) || pOrigen == pDestino ||
        HayEfectivosEnTraslado(uIDAgrupacion, uTipo))
        return false;
    // A boarding army goes onto a ship and takes no place of its own in the sea province, so the
    // entry check is skipped. MoverAgrupacion skips the placement for the same reason.
    if (!bEmbarque && !pDestino->PuedeEntrarAgrupacion(uIDAgrupacion))
        return false;
    const uint32_t uDueno = GetDuenoAgrupacion(uTipo, uIDAgrupacion);
    if (bDesembarco)
    {
        // With a pending move PermiteDesembarco is not asked. An army that boarded from province
        // 12 into sea 40 this turn may land on 12 but not on 13.
        if (pMov != nullptr)
        {
            // An army embarked from land this turn can only land back where it came from.
            if (GetTipoProvincia(pMov->uIDProvOrigen) == 0 && GetTipoProvincia(pMov->uIDProvDeseada) == 1 &&
                pMov->uIDProvOrigen != pDestino->GetID())
                return false;
        }
        else if (!pDestino->PermiteDesembarco(uDueno))
            return false;
    }
    if (!PermisoMovimiento(uIDAgrupacion, uTipo, pDestino->GetID()))
        return false;
    if (pDestino->GetTipoProvincia() == 1)
        return true;
    const uint32_t uImperio = pDestino->GetIDJugadorImperio();
    // Under mutual protection the right of passage alone decides. Without that relation, or
    // without the relations service, the earlier checks are enough.
    if (m_svcGestorRelaciones != nullptr && m_svcGestorRelaciones->IsProteccionMutua(uDueno, uImperio))
        return m_svcGestorRelaciones->TienePermisoPaso(uDueno, uImperio);
    return true;
}

bool svcMapaGestion::MoverAgrupacion(uint32_t uIDAgrupacion, uint32_t uIDFlota, uint32_t uIDOrigen,
                                     uint32_t uIDDestino, const TVector3& punto, bool bGuerraDeclarada,
                                     bool bMostrado)
{
    CProvincia* pOrigen = BuscarProvincia(uIDOrigen);
    CProvincia* pDestino = BuscarProvincia(uIDDestino);
    if (pOrigen == nullptr || pDestino == nullptr || m_Servicios.pEstado == nullptr)
        return false;
    const bool bDesembarco = pOrigen->GetTipoProvincia() == 1 && pDestino->GetTipoProvincia() == 0;
    const bool bEmbarque = pOrigen->GetTipoProvincia() == 0 && pDestino->GetTipoProvincia() == 1;
    // The group's type normally equals the type of its origin: 0 for armies on land, 1 for fleets
    // at sea. A landing army starts from a sea province and would be taken for a fleet, hence the
    // forced 0.
    const uint32_t uTipo = bDesembarco ? 0 : pOrigen->GetTipoProvincia();
    if (!PuedeMoverAgrupacion(uIDAgrupacion, uTipo, pOrigen, pDestino, bDesembarco, bEmbarque))
    {
        // A refused move records nothing; the figure of a group that was not landing goes back home.
        if (!bDesembarco && m_svcGestorMilitar != nullptr)
            if (CAgrupacionMilitar* pGrupo = m_svcGestorMilitar->GetAgrupacion(uTipo, uIDAgrupacion))
            {
                const TVector3 vVuelta = pOrigen->CalcularPosicion(punto, pGrupo);
                if (!EsCeroMovimiento(vVuelta))
                    pGrupo->SetPosicion(vVuelta, true);
            }
        return false;
    }
    // The recorded place is read before the group is taken out of the origin. It is needed to put
    // the group back if placement fails, and it is stored with the move.
    TVector3 vAnterior{0.0f, 0.0f, 0.0f};
    uint32_t uRegistrada = 0;
    if (uTipo == 0)
    {
        if (const SEjercito* p = m_Servicios.pEstado->GetEjercito(uIDAgrupacion))
        {
            vAnterior = p->actProv.vecPos;
            uRegistrada = p->actProv.uIDProvincia;
        }
    }
    else if (const TFlota* p = m_Servicios.pEstado->GetFlota(uIDAgrupacion))
    {
        vAnterior = p->actProv.vecPos;
        uRegistrada = p->actProv.uIDProvincia;
    }
    // An army that is landing stands on a ship and not in the sea province, so there is nothing to
    // take out. The flag also limits the put-back below to groups that were really removed.
    const bool bEnOrigen = !bDesembarco && pOrigen->HayAgrupacion(uIDAgrupacion);
    if (bEnOrigen)
        pOrigen->QuitarAgrupacion(uIDAgrupacion);
    // A destination that finds no place for the group (a placement grid without a usable cell) refuses the
    // move: taken out of the origin and placed nowhere, the group would be lost between two provinces.
    if (!bEmbarque && !pDestino->ColocarAgrupacion(uIDAgrupacion, punto, uIDOrigen, bMostrado))
    {
        if (bEnOrigen)
            pOrigen->ColocarAgrupacion(uIDAgrupacion, vAnterior, 0, true);
        return false;
    }
    // A landing records the fleet it came from with destination kind 1, and other moves record
    // group 0 with kind 2. Here the group's own record still waits for CompletarMovimientos to
    // take the new province.
    m_Servicios.pEstado->GetDatosMapa().SetMovAgrupacion(
        uIDAgrupacion, static_cast<int32_t>(uTipo), bDesembarco ? uIDFlota : 0, bDesembarco ? 1 : 2,
        uIDOrigen, uIDDestino, punto, vAnterior, bGuerraDeclarada);
    if (uTipo == 1)
        RefrescarEdificiosTodas(4);
    // If the army's record still names a land province, it boarded this turn and has just returned
    // there, so the entry is dropped. An army recorded at sea keeps its entry until the moves are
    // completed.
    if (bDesembarco && GetTipoProvincia(uRegistrada) == 0)
        m_Servicios.pEstado->GetDatosMapa().RemoveMovAgrupacion(uIDAgrupacion);
    if (uTipo == 0 && m_svcGestorJugadores != nullptr &&
        m_svcGestorJugadores->IsLocalHumano(GetDuenoAgrupacion(uTipo, uIDAgrupacion)))
        RefrescarEdificiosTodas(5);
    return true;
}

void svcMapaGestion::CompletarMovimientos(uint32_t uIDJugador)
{
    if (m_Servicios.pEstado == nullptr)
        return;
    CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    if (mapa.FirstMovAgrupacion() == nullptr)
        return;
    const bool bLocal = m_svcGestorJugadores != nullptr && m_svcGestorJugadores->IsLocalHumano(uIDJugador);
    // Each pending entry is processed, whatever its owner. The player given decides just whether
    // visibility is updated, so the table should hold no moves that must wait for another turn.
    for (const TMovAgrupacionTurnInfo* pMov = mapa.FirstMovAgrupacion(); pMov != nullptr;
         pMov = mapa.NextMovAgrupacion(pMov))
    {
        sProvPosInfo* pActual = nullptr;
        sProvPosInfo* pPrevio = nullptr;
        uint32_t uDueno = 0;
        if (pMov->tipo == 0)
        {
            if (SEjercito* p = m_Servicios.pEstado->GetEjercito(pMov->uIDAgrupacion))
            {
                pActual = &p->actProv;
                pPrevio = &p->prevProv;
                uDueno = p->uIDJugador;
            }
        }
        else if (TFlota* p = m_Servicios.pEstado->GetFlota(pMov->uIDAgrupacion))
        {
            pActual = &p->actProv;
            pPrevio = &p->prevProv;
            uDueno = p->uIDJugador;
        }
        // Entries whose group no longer exists are passed over, as are groups already recorded at
        // their destination. The latter keep their previous place and leave no line in the
        // history.
        if (pActual == nullptr || pActual->uIDProvincia == pMov->uIDProvDeseada)
            continue;
        // The old province is saved first because the history needs it after the record is
        // overwritten. The previous place must likewise be filled before the current one changes.
        const uint32_t uAnterior = pActual->uIDProvincia;
        *pPrevio = *pActual;
        *pActual = sProvPosInfo(pMov->uIDProvDeseada, pMov->vecPosDeseada);
        if (m_Servicios.pHistorial != nullptr)
            m_Servicios.pHistorial->RegistrarAgrupacionMovida(static_cast<uint32_t>(pMov->tipo), uDueno,
                                                              uAnterior, pMov->uIDProvDeseada);
        if (bLocal)
            ActualizarVisibilidadMilitarJugador(uIDJugador);
    }
    // Clearing waits until the walk is over, since the loop steps from entry to entry. Skipped
    // entries go too, so nothing carries over into the next turn.
    mapa.ClearMovAgrupaciones();
}

bool svcMapaGestion::DeshacerMovimiento(uint32_t uIDAgrupacion, bool bSoloBorrar)
{
    if (m_Servicios.pEstado == nullptr)
        return false;
    CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const TMovAgrupacionTurnInfo* pMov = mapa.GetMovAgrupacion(uIDAgrupacion);
    if (pMov == nullptr)
        return false;
    // This path drops the entry and leaves the group's figure and province as they are, for
    // callers that do not want it moved back.
    if (bSoloBorrar)
        return mapa.RemoveMovAgrupacion(uIDAgrupacion);
    // A copy: the move back records over the entry.
    const TMovAgrupacionTurnInfo mov = *pMov;
    // Undoing is an ordinary move with the ends swapped, so it passes the same checks and can be
    // refused. In that case the entry stays and the result is false.
    const bool bMovido = MoverAgrupacion(uIDAgrupacion, 0, mov.uIDProvDeseada, mov.uIDProvOrigen,
                                         mov.vecPosOrigen, false, false);
    // Back where it started, the group has no move this turn.
    if (bMovido)
        mapa.RemoveMovAgrupacion(uIDAgrupacion);
    return bMovido;
}

bool svcMapaGestion::CambiarProvinciaAgrupacion(uint32_t uIDAgrupacion, uint32_t uTipo, uint32_t uIDProvincia)
{
    CProvincia* pDestino = BuscarProvincia(uIDProvincia);
    const uint32_t uDueno = GetDuenoAgrupacion(uTipo, uIDAgrupacion);
    if (pDestino == nullptr || uDueno == 0 || m_Servicios.pEstado == nullptr)
        return false;
    // The pending move is undone first, so that the group stands in its recorded province when it
    // is taken out below. The result is not needed, because having no move is a normal case.
    DeshacerMovimiento(uIDAgrupacion, false);
    sProvPosInfo* pActual = nullptr;
    sProvPosInfo* pPrevio = nullptr;
    if (uTipo == 0)
    {
        SEjercito* p = m_Servicios.pEstado->GetEjercito(uIDAgrupacion);
        pActual = p != nullptr ? &p->actProv : nullptr;
        pPrevio = p != nullptr ? &p->prevProv : nullptr;
    }
    else if (TFlota* p = m_Servicios.pEstado->GetFlota(uIDAgrupacion))
    {
        pActual = &p->actProv;
        pPrevio = &p->prevProv;
    }
    // A group already recorded in the target province is not moved, yet the call still runs
    // ComprobarLiberaciones and returns true.
    if (pActual != nullptr && pActual->uIDProvincia != uIDProvincia)
    {
        if (CProvincia* pOrigen = BuscarProvincia(pActual->uIDProvincia))
            pOrigen->QuitarAgrupacion(uIDAgrupacion);
        // This placement bypasses the movement checks and records no pending move. The group's
        // record is therefore updated at once, in the same order as in CompletarMovimientos.
        pDestino->ColocarAgrupacion(uIDAgrupacion, TVector3{0.0f, 0.0f, 0.0f}, 0, false);
        *pPrevio = *pActual;
        *pActual = sProvPosInfo(uIDProvincia, TVector3{0.0f, 0.0f, 0.0f});
        if (m_svcGestorJugadores != nullptr && m_svcGestorJugadores->IsLocalHumano(uDueno))
            ActualizarVisibilidadMilitar();
    }
    ComprobarLiberaciones(uDueno);
    return true;
}

bool svcMapaGestion::EmbarcarEjercito(uint32_t uIDEjercito, uint32_t uIDFlota)
{
    CFlota* pFlota = m_svcGestorMilitar != nullptr ? m_svcGestorMilitar->GetFlota(uIDFlota) : nullptr;
    const SEjercito* pEjercito = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetEjercito(uIDEjercito)
                                                                 : nullptr;
    if (pFlota == nullptr || pEjercito == nullptr)
        return false;
    CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    const TMovAgrupacionTurnInfo* pMov = mapa.GetMovAgrupacion(uIDEjercito);
    const bool bHaciaFlota = pMov != nullptr && pMov->uIDAgrupacionDest != 0;
    // An army already bound for another fleet must have that move undone before it can change.
    // Asking for the same fleet again is allowed if the fleet can take it.
    if ((bHaciaFlota && pMov->uIDAgrupacionDest != uIDFlota) || !pFlota->PuedeEmbarcar(uIDEjercito))
        return false;
    // The origin depends on the pending move. A resting army uses its recorded province, say 12;
    // one that moved from 12 to 15 this turn boards from 15; one already bound for this fleet
    // keeps the origin of that entry.
    uint32_t uOrigen = pEjercito->actProv.uIDProvincia;
    if (bHaciaFlota)
    {
        // The origin must be read before the undo, which can remove the entry that pMov points to.
        uOrigen = pMov->uIDProvOrigen;
        DeshacerMovimiento(uIDEjercito, false);
    }
    else if (pMov != nullptr)
        uOrigen = pMov->uIDProvDeseada;
    const TVector3 vAnterior = pEjercito->actProv.vecPos;
    // A boarding that no ship took records no move.
    if (pFlota->EmbarcarEjercito(uIDEjercito) == 0)
        return false;
    // The zero point stands for an army without a place of its own on the map. Kind 1 with the
    // fleet's identifier is what GetFlotaDeMovimiento later reads to find the fleet.
    mapa.SetMovAgrupacion(uIDEjercito, 0, uIDFlota, 1, uOrigen, pFlota->GetIDProvincia(),
                          TVector3{0.0f, 0.0f, 0.0f}, vAnterior, false);
    return true;
}

bool svcMapaGestion::PuedeDesembarcar(uint32_t uIDFlota, uint32_t uIDBarco, uint32_t uIDEjercito,
                                      uint32_t uIDProvincia) const
{
    const CFlota* pFlota = m_svcGestorMilitar != nullptr ? m_svcGestorMilitar->GetFlota(uIDFlota) : nullptr;
    // The army must be aboard the very ship named. Ship 0 is refused first, since it could
    // otherwise equal the answer for an army that is on no ship.
    if (pFlota == nullptr || uIDBarco == 0 || pFlota->GetIDBarcoConEjercito(uIDEjercito) != uIDBarco)
        return false;
    const uint32_t uMar = pFlota->GetIDProvincia();
    // A fleet can land troops just in the land province tied to its sea province through the port.
    // If sea 40 leads to province 12, a landing on 13 is refused even if it is also on the coast.
    if (GetTipoProvincia(uIDProvincia) != 0 || uIDProvincia == uMar || GetIDProvinciaCosteraDe(uMar) != uIDProvincia)
        return false;
    // The type is 0 because the army moves, not the fleet, and the landing flag brings in the
    // rules on returning to the province of departure.
    return PuedeMoverAgrupacion(uIDEjercito, 0, BuscarProvincia(uMar), BuscarProvincia(uIDProvincia), true, false);
}
