// Garrisons of barracks and moorings of ports: which units they may take, taking them in, and the indicators
// that show them.
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "core/containers/KeyedPoolList.h"

#include <vector>

namespace
{
// Each intake pairs a const test that changes nothing with an action that runs that test first.
// The action then takes the unit out of its army or fleet, moves it in the map data, drops its
// transfer entry and refreshes the indicator and the group icons. Whole armies and fleets go
// through the single-unit action one member at a time. A group is changed through the military
// service when that has an object for it, otherwise directly in the state. The indicators are
// worked out afresh from the province records, so they must be updated after the move.
constexpr uint32_t kEjercito = 0;
constexpr uint32_t kFlota = 1;

/// The player holding the province now; 0 when none.
uint32_t Titular(const CEstadoJuego& estado, uint32_t uIDProvincia)
{
    // The 0 for an unheld province differs from every real owner ID, so the holder checks below
    // refuse there.
    const SJugador* p = estado.GetJugadorDeProvincia(uIDProvincia);
    return p != nullptr ? p->uIDJugador : 0;
}

/// The fleet that holds the ship; null when it stands loose.
TFlota* FlotaDeBarco(const CEstadoJuego& estado, uint32_t uIDBarco)
{
    // A battalion's record carries its army's ID, but a ship's fleet is found here by searching
    // the fleets in turn.
    for (TFlota* p = estado.FirstFlota(); p != nullptr; p = estado.NextFlota(p))
        if (p->setBarcos.Contains(uIDBarco))
            return p;
    return nullptr;
}
} // namespace

// Garrison.

bool CEdificioMilitar::PuedeAcuartelar(uint32_t uIDBatallon, bool bComprobarProvincia,
                                       bool bComprobarOperativo) const
{
    CEstadoJuego* pEstado = Servicios().pEstado;
    const SBatallon* pBatallon = pEstado != nullptr ? pEstado->GetBatallon(uIDBatallon) : nullptr;
    // A full barracks refuses before anything else is looked at: with capacity 4 and 4 garrisoned,
    // GetPlazasLibres gives 0.
    if (pBatallon == nullptr || GetPlazasLibres() == 0)
        return false;
    const uint32_t uProvincia = GetIDProvincia();
    const TInfoTrasladoEfectivo* pTraslado = pEstado->GetDatosMapa().GetTrasladoEfectivo(uIDBatallon, false);
    // No pending transfer is fine, and so is one leading to this province; a battalion bound for
    // another province is refused.
    if (pTraslado != nullptr && pTraslado->uIDProvincia != uProvincia)
        return false;
    if (bComprobarProvincia)
    {
        // Without the military service the location reads as 0, which matches no real province, so
        // a checked call fails.
        const uint32_t uDonde = Servicios().pGestorMilitar != nullptr
                                    ? Servicios().pGestorMilitar->GetIDProvinciaEfectivo(uIDBatallon, kEjercito)
                                    : 0;
        if (uDonde != uProvincia || Titular(*pEstado, uProvincia) != pBatallon->uIDJugador)
            return false;
    }
    return !bComprobarOperativo || EsOperativo();
}

bool CEdificioMilitar::Acuartelar(uint32_t uIDBatallon, bool bComprobarProvincia, bool bComprobarOperativo)
{
    // Passing this test also proves that the state and the battalion's record exist, which the
    // dereferences below rely on.
    if (!PuedeAcuartelar(uIDBatallon, bComprobarProvincia, bComprobarOperativo))
        return false;
    CEstadoJuego& estado = *Servicios().pEstado;
    svcGestorMilitar* pMilitar = Servicios().pGestorMilitar;
    const uint32_t uProvincia = GetIDProvincia();
    const uint32_t uEjercito = estado.GetBatallon(uIDBatallon)->uIDEjercito;
    const SEjercito* pEjercito = uEjercito != 0 ? estado.GetEjercito(uEjercito) : nullptr;
    // The military service removes what it has an object for; a bare record changes through the state.
    CAgrupacionMilitar* pGrupo = pMilitar != nullptr ? pMilitar->GetAgrupacion(kEjercito, uEjercito) : nullptr;
    // The commander is held in uIDMando, apart from setBatallones, so its departure is handled
    // before that of an ordinary member.
    if (pEjercito != nullptr && pEjercito->uIDMando == uIDBatallon)
    {
        // An army without its commander cannot stand: it goes, its battalions stay where it stood.
        if (pGrupo != nullptr)
            pMilitar->EliminarEjercito(uEjercito, true);
        else
            estado.RemoveEjercito(uEjercito, true);
    }
    else if (pEjercito != nullptr)
    {
        if (pGrupo != nullptr)
            pGrupo->QuitarEfectivo(uIDBatallon, true);
        else
            estado.QuitarBatallonDeEjercito(uEjercito, uIDBatallon);
    }
    CDatosMapaGestion& mapa = estado.GetDatosMapa();
    // There is no separate garrison list: a battalion in the province and outside an army is
    // garrisoned. Leaving the army and this move together are what bring it in.
    mapa.MoveElementoTerrestre(uIDBatallon, uProvincia);
    // The transfer ends on arrival; a leftover entry would make PuedeAcuartelarEjercito refuse any
    // army this battalion later joined.
    mapa.RemoveTrasladoEfectivo(uIDBatallon, false);
    ActualizarIndicadores();
    if (pMilitar != nullptr)
        pMilitar->ActualizarIconosAgrupaciones(kEjercito);
    return true;
}

bool CEdificioMilitar::PuedeAcuartelarEjercito(uint32_t uIDEjercito, bool bComprobarProvincia) const
{
    const CEstadoJuego* pEstado = Servicios().pEstado;
    const SEjercito* pEjercito = pEstado != nullptr ? pEstado->GetEjercito(uIDEjercito) : nullptr;
    if (pEjercito == nullptr || pEjercito->uIDJugador != GetIDJugador())
        return false;
    if (bComprobarProvincia && (pEjercito->actProv.uIDProvincia != GetIDProvincia() ||
                                Titular(*pEstado, GetIDProvincia()) != pEjercito->uIDJugador))
        return false;
    // The extra place is for the commander, who is not in setBatallones: an army of 3 battalions
    // needs 4 free places, and 3 are refused.
    if (GetPlazasLibres() < pEjercito->setBatallones.GetCount() + 1)
        return false;
    const CDatosMapaGestion& mapa = pEstado->GetDatosMapa();
    if (mapa.IsEfectivoEnTraslado(pEjercito->uIDMando, false))
        return false;
    for (uint32_t uID : pEjercito->setBatallones)
        if (mapa.IsEfectivoEnTraslado(uID, false))
            return false;
    return EsOperativo();
}

bool CEdificioMilitar::AcuartelarEjercito(uint32_t uIDEjercito, bool bComprobarProvincia)
{
    if (!PuedeAcuartelarEjercito(uIDEjercito, bComprobarProvincia))
        return false;
    const SEjercito* pEjercito = Servicios().pEstado->GetEjercito(uIDEjercito);
    // The IDs are copied because Acuartelar takes battalions out of the army, changing the set
    // during the loop.
    const std::vector<uint32_t> batallones(pEjercito->setBatallones.begin(), pEjercito->setBatallones.end());
    const uint32_t uMando = pEjercito->uIDMando;
    for (uint32_t uID : batallones)
        if (!Acuartelar(uID, true, true))
            return false;
    // The commander goes last because garrisoning it removes the army; by then its battalions are
    // already in. A refusal before this point leaves the earlier ones garrisoned.
    return Acuartelar(uMando, true, true);
}

// Mooring.

bool CEdificioPuerto::PuedeAmarrar(uint32_t uIDBarco, bool bComprobar) const
{
    CEstadoJuego* pEstado = Servicios().pEstado;
    const TBarco* pBarco = pEstado != nullptr ? pEstado->GetBarco(uIDBarco) : nullptr;
    // Any transfer rules a ship out, even one leading here, unlike a battalion's.
    if (pBarco == nullptr || GetPlazasLibres() == 0 || !pBarco->setEjercitos.empty() ||
        pEstado->GetDatosMapa().IsEfectivoEnTraslado(uIDBarco, true))
        return false;
    if (bComprobar)
    {
        const uint32_t uDonde = Servicios().pGestorMilitar != nullptr
                                    ? Servicios().pGestorMilitar->GetIDProvinciaEfectivo(uIDBarco, kFlota)
                                    : 0;
        // Two provinces are involved: the ship must stand in the port's sea province, while its
        // owner must hold the land province of the building.
        if (uDonde != GetIDProvinciaMaritima() || Titular(*pEstado, GetIDProvincia()) != pBarco->uIDJugador)
            return false;
    }
    // The operative test does not depend on bComprobar, so AmarrarBarco is also refused while the
    // province is besieged.
    return EsOperativo();
}

bool CEdificioPuerto::Amarrar(uint32_t uIDBarco, bool bComprobar)
{
    if (!PuedeAmarrar(uIDBarco, bComprobar))
        return false;
    CEstadoJuego& estado = *Servicios().pEstado;
    svcGestorMilitar* pMilitar = Servicios().pGestorMilitar;
    if (const TFlota* pFlota = FlotaDeBarco(estado, uIDBarco))
    {
        // The ID is copied first, since the fleet's record may be gone after the removal below.
        const uint32_t uFlota = pFlota->uIDFlota;
        CAgrupacionMilitar* pGrupo = pMilitar != nullptr ? pMilitar->GetAgrupacion(kFlota, uFlota) : nullptr;
        // The fleet was found by this ship, so a count of 1 means the ship is alone and the fleet
        // would be left empty.
        if (pFlota->setBarcos.GetCount() == 1)
        {
            if (pGrupo != nullptr)
                pMilitar->EliminarFlota(uFlota, true, false);
            else
                estado.RemoveFlota(uFlota, true);
        }
        else if (pGrupo != nullptr)
            pGrupo->QuitarEfectivo(uIDBarco, true);
        else
            estado.QuitarBarcoDeFlota(uFlota, uIDBarco, false);
    }
    CDatosMapaGestion& mapa = estado.GetDatosMapa();
    mapa.MoveElementoMaritimo(uIDBarco, GetIDProvinciaMaritima(), true);
    mapa.RemoveTrasladoEfectivo(uIDBarco, true);
    ActualizarIndicadores();
    if (pMilitar != nullptr)
        pMilitar->ActualizarIconosAgrupaciones(kFlota);
    return true;
}

bool CEdificioPuerto::PuedeAmarrarFlota(uint32_t uIDFlota, bool bComprobar) const
{
    const CEstadoJuego* pEstado = Servicios().pEstado;
    const TFlota* pFlota = pEstado != nullptr ? pEstado->GetFlota(uIDFlota) : nullptr;
    if (pFlota == nullptr || pFlota->uIDJugador != GetIDJugador() || !pFlota->listEmbarcos.empty())
        return false;
    if (bComprobar && (pFlota->actProv.uIDProvincia != GetIDProvinciaMaritima() ||
                       Titular(*pEstado, GetIDProvincia()) != pFlota->uIDJugador))
        return false;
    // A fleet has no separate commander to house, so 3 ships need just 3 places.
    if (GetPlazasLibres() < pFlota->setBarcos.GetCount())
        return false;
    for (uint32_t uID : pFlota->setBarcos)
    {
        const TBarco* pBarco = pEstado->GetBarco(uID);
        if (pEstado->GetDatosMapa().IsEfectivoEnTraslado(uID, true) || (pBarco != nullptr && !pBarco->setEjercitos.empty()))
            return false;
    }
    return EsOperativo();
}

bool CEdificioPuerto::AmarrarFlota(uint32_t uIDFlota, bool bComprobar)
{
    if (!PuedeAmarrarFlota(uIDFlota, bComprobar))
        return false;
    const TFlota* pFlota = Servicios().pEstado->GetFlota(uIDFlota);
    // Amarrar takes ships out of the fleet and removes the fleet with its last ship, so the loop
    // runs on a copy and pFlota must not be read after it.
    const std::vector<uint32_t> barcos(pFlota->setBarcos.begin(), pFlota->setBarcos.end());
    for (uint32_t uID : barcos)
        if (!Amarrar(uID, true))
            return false;
    return true;
}

void CEdificioMilitar::ActualizarIndicadores()
{
    const SServicios& servicios = Servicios();
    const sProvincia* pProvincia = Provincia();
    if (!GetFigura().Existe() || pProvincia == nullptr || servicios.pGestorJugadores == nullptr)
        return;
    const uint32_t uLocal = servicios.pGestorJugadores->GetIDJugadorLocalHumano();
    const SJugador* pTitular = servicios.pEstado->GetJugadorDeProvincia(pProvincia->uIDThis);
    // Holding the province is enough; the local player's military scope is gathered only when this
    // fails.
    bool bVisto = uLocal != 0 && pTitular != nullptr && pTitular->uIDJugador == uLocal;
    if (!bVisto && uLocal != 0)
        if (const CJugador* pLocal = servicios.pGestorJugadores->GetJugador(uLocal))
        {
            CKeyedPoolList ambito(true);
            pLocal->GetProvinciasEnAmbito(0, ambito);
            bVisto = ambito.Contains(pProvincia->uIDThis);
        }
    // The indicator is written in both cases, so it goes out when the last battalion leaves or the
    // province drops out of view.
    GetFigura().SetIndicador(kIndicadorGuarnicion,
                             bVisto && pProvincia->efectivoMilitar.setElementos.GetCount() != 0);
}

void CEdificioPuerto::ActualizarIndicadores()
{
    if (!GetFigura().Existe())
        return;
    // Both flags start false and both are written at the end, so a port of another kind, or one
    // lacking the trade service, has them switched off.
    bool bAmarre = false;
    bool bComercio = false;
    const uint32_t uTipo = GetTipo();
    if (uTipo == 3)
    {
        const sProvincia* pMar = Servicios().pEstado->GetDatosMapa().GetProvincia(GetIDProvinciaMaritima());
        bAmarre = pMar != nullptr && pMar->efectivoMilitar.setElementos.GetCount() != 0;
    }
    else if ((uTipo == 1 || uTipo == 4) && Servicios().pComercial != nullptr && Servicios().pGestorJugadores != nullptr)
        bComercio = Servicios().pComercial->GetIndicadorPuerto(Servicios().pGestorJugadores->GetIDJugadorLocalHumano(),
                                                               GetIdxIDDefPuerto());
    GetFigura().SetIndicador(kIndicadorComercio, bComercio);
    GetFigura().SetIndicador(kIndicadorAmarre, bAmarre);
}
