// Units formed when a building's production completes: battalions garrisoned in a barracks, warships moored
// and merchant ships set at sea by a port, and the armies and fleets made from them.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/DefsNombres.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <vector>

namespace
{
// Tells the military service that a call concerns a fleet. CProvincia reads its group types the
// same way: 0 is an army, anything else a fleet.
constexpr uint32_t kFormacionFlota = 1;

// Both ends of the range count: types 4, 5 and 6 are merchant ships, while 3 and 7 are formed as
// warships. FormarUnidad picks its path by this test alone.
bool EsMercante(uint32_t uTipoBarco)
{
    return uTipoBarco >= 4 && uTipoBarco <= 6;
}

/// The rules' strength values of the troop at the rank; rules without a combat model give an empty
/// descriptor, and the values the battalion was made with stay.
void AplicarAtributos(const CEvaluadorReglas& reglas, uint32_t uIDJugador, SBatallon& batallon)
{
    // The lookup uses the rank the record holds at the time of the call, so a rank changed
    // afterwards needs a second call, as FormarBatallon makes.
    const TDescTropa desc = reglas.GetDescTropaJugador(uIDJugador, batallon.TipoTropa, batallon.rango);
    if (desc.m_uUnidades != 0)
        batallon.Atributos = desc;
}

/// Adds the troops the building definitions enable, in turn: each kind's variant of the province's initial
/// country, or of the owner's nation for a commander.
void AddTropasHabilitadas(const CEstadoJuego& estado, const sProvincia& provincia, uint32_t uIDJugador,
                          const std::vector<uint32_t>& construcciones, CKeyedPoolList& set)
{
    const svcDefConstrucciones* pDefs = estado.GetServicios().mapa.pDefConstrucciones;
    const svcDefTropas* pTropas = estado.GetServicios().pDefTropas;
    if (pDefs == nullptr || pTropas == nullptr)
        return;
    const CDatosMapaGestion& datos = estado.GetDatosMapa();
    const sPais* pPaisProvincia = datos.GetPais(provincia.uIDInitPais);
    const SJugador* pPropietario = estado.GetJugador(uIDJugador);
    const sPais* pNacion = pPropietario != nullptr ? datos.GetPais(pPropietario->uIDPaisInicial) : nullptr;
    const uint32_t uIdxPais = pPaisProvincia != nullptr ? pPaisProvincia->uIdxIDDefThis : 0;
    const uint32_t uIdxNacion = pNacion != nullptr ? pNacion->uIdxIDDefThis : 0;
    // An inactive set is initialised here. One already in use is left as it is, and the troops are
    // added to what it holds, so a caller can gather from several sources.
    if (!set.IsActive())
        set.Init(16);
    for (const uint32_t uIdxConstruccion : construcciones)
    {
        const sDefConstruccion* pDef = pDefs->GetDef(uIdxConstruccion);
        if (pDef == nullptr)
            continue;
        for (const CKeyedPoolList::SNode* p = pDef->setTropasHabilitadas.GetFirst(); p != nullptr;
             p = p->m_pNext)
        {
            // The definition names a troop by index, but a variant is found by key and country.
            // The index is therefore turned into its key first, then into the index of that key's
            // variant, where 0 means there is none.
            const StrHandle& hClave = pTropas->GetIDFromIdx(p->m_data);
            uint32_t uIdx = pTropas->GetIdxDefPais(hClave, uIdxPais);
            // The bits are tested on the variant of the province's country, and the second lookup
            // replaces that result. A commander without a variant for the owner's nation ends as 0
            // and is left out, even if the province's country has one.
            if (uIdx != 0 && pTropas->HasTipoBits3C0000(uIdx))
                uIdx = pTropas->GetIdxDefPais(hClave, uIdxNacion);
            if (uIdx != 0)
                set.Insert(uIdx);
        }
    }
}
} // namespace

// Passes a list of one, so a building of the base class answers for its own definition and ignores
// its neighbours; the barracks' version passes a longer list.
void CEdificio::GetTropasHabilitadas(CKeyedPoolList& set) const
{
    const sProvincia* pProvincia = Provincia();
    if (Servicios().pEstado != nullptr && pProvincia != nullptr)
        AddTropasHabilitadas(*Servicios().pEstado, *pProvincia, GetIDJugador(), {GetIdxIDDef()}, set);
}

// Barracks.

void CEdificioMilitar::GetTropasHabilitadas(CKeyedPoolList& set) const
{
    const CEstadoJuego* pEstado = Servicios().pEstado;
    const sProvincia* pProvincia = Provincia();
    if (pEstado == nullptr || pProvincia == nullptr)
        return;
    // The owner's other buildings there enable theirs as well, before its own.
    const uint32_t uIDJugador = GetIDJugador();
    std::vector<uint32_t> construcciones;
    // This building is skipped in the walk because it is appended last. With buildings 3, 5 and 8
    // in the province, this one being 5 and 8 belonging to another player, the list is the
    // definition of 3, then that of 5.
    for (const uint32_t uIDOtro : pProvincia->setConstrucciones)
        if (const sConstruccion* pOtro = pEstado->GetDatosMapa().GetConstruccion(uIDOtro);
            uIDOtro != GetID() && pOtro != nullptr && pOtro->uIDJugador == uIDJugador)
            construcciones.push_back(pOtro->uIdxIDDefThis);
    construcciones.push_back(GetIdxIDDef());
    AddTropasHabilitadas(*pEstado, *pProvincia, uIDJugador, construcciones, set);
}

// Nothing ties a battalion to one barracks: it counts as garrisoned if it is among the province's
// own units and has this building's owner. Two barracks of one player in the same province
// therefore give the same answer.
bool CEdificioMilitar::EstaAcuartelado(uint32_t uIDBatallon) const
{
    const CEstadoJuego* pEstado = Servicios().pEstado;
    const SBatallon* pBatallon = pEstado != nullptr ? pEstado->GetBatallon(uIDBatallon) : nullptr;
    const sProvincia* pProvincia = Provincia();
    return pBatallon != nullptr && pProvincia != nullptr && pBatallon->uIDJugador == GetIDJugador() &&
           pProvincia->efectivoMilitar.setElementos.Contains(uIDBatallon);
}

uint32_t CEdificioMilitar::CrearEjercitoConBatallon(uint32_t uIDBatallon, const TVector3& vPosicion)
{
    svcGestorMilitar* pMilitar = Servicios().pGestorMilitar;
    if (pMilitar == nullptr || !EstaAcuartelado(uIDBatallon))
        return 0;
    // EstaAcuartelado has just found both the state and the battalion, which is why neither is
    // tested again here. The army takes the battalion's name.
    const StrHandle hNombre = Servicios().pEstado->GetBatallon(uIDBatallon)->hNombre;
    const uint32_t uID = pMilitar->CrearEjercito(GetIDJugador(), hNombre, uIDBatallon, GetIDProvincia(), vPosicion);
    ActualizarIndicadores();
    return uID;
}

// Puts the battalion in the province first, then fills in what depends on the player: strength
// values, and either a commander's name or an ordinary battalion's starting rank. Returns the
// battalion's id, or 0 if the state, the province or the new record is not there. bCrearEjercito
// has an effect for commanders alone.
uint32_t CEdificioMilitar::FormarBatallon(uint32_t uIDJugador, uint32_t uIdxTropa, bool bCrearEjercito)
{
    CEstadoJuego* pEstado = Servicios().pEstado;
    if (pEstado == nullptr || Provincia() == nullptr)
        return 0;
    const uint32_t uIDProvincia = GetIDProvincia();
    const uint32_t uID = pEstado->AddBatallonEnProvincia(uIdxTropa, uIDProvincia, uIDJugador);
    SBatallon* pBatallon = pEstado->GetBatallon(uID);
    if (pBatallon == nullptr)
        return 0;
    const CEvaluadorReglas* pReglas = Servicios().pReglas;
    if (pReglas != nullptr)
        AplicarAtributos(*pReglas, uIDJugador, *pBatallon);
    if ((pBatallon->TipoTropa & sDefTropa::kTiposMando) != 0)
    {
        // An empty name from the service leaves the one the record was made with. This comes
        // before the army is made because CrearEjercitoConBatallon names the army after its
        // battalion.
        if (Servicios().pNombres != nullptr)
            if (const StrHandle hNombre = Servicios().pNombres->NombreMando(uIDJugador))
                pBatallon->hNombre = hNombre;
        // The army's id is dropped, so the method returns the battalion's id whether or not an
        // army was made.
        if (bCrearEjercito && EstaAcuartelado(uID))
            CrearEjercitoConBatallon(uID, TVector3{0.0f, 0.0f, 0.0f});
    }
    else if (pReglas != nullptr)
    {
        const uint32_t uRango = pReglas->GetRangoInicialBatallon(uIDJugador, uIDProvincia);
        // Experience is set even when the rank stays the same, but the strength values are read
        // again only for a new rank. A battalion made at rank 0 that starts at 2 gets the
        // experience of rank 2 and a second reading; one that starts at 0 keeps the first.
        pBatallon->uExperiencia = pReglas->GetExpRangoBatallon(uRango);
        if (uRango != pBatallon->rango)
        {
            pBatallon->rango = uRango;
            AplicarAtributos(*pReglas, uIDJugador, *pBatallon);
        }
    }
    ActualizarIndicadores();
    return uID;
}

// Ports.

uint32_t CEdificioPuerto::FormarUnidad(uint32_t uIDJugador, uint32_t uIdxDef, bool bAgrupar)
{
    const sDefBarco* pDef = Servicios().pDefBarcos != nullptr ? Servicios().pDefBarcos->GetDef(uIdxDef) : nullptr;
    if (pDef == nullptr)
        return 0;
    // bAgrupar matters for warships alone; a merchant ship goes to the commercial service whatever
    // its value.
    return EsMercante(pDef->tipo) ? FormarBarcoComercial(uIDJugador, uIdxDef)
                                  : FormarBarco(uIDJugador, uIdxDef, bAgrupar);
}

// The port stands on land but its ships are listed in the sea province it opens to, so the search
// is made there. A port that is not operational has no moored ships by this test, even if the sea
// lists ships of its owner.
bool CEdificioPuerto::EstaAmarrado(uint32_t uIDBarco) const
{
    const CEstadoJuego* pEstado = Servicios().pEstado;
    const TBarco* pBarco = pEstado != nullptr ? pEstado->GetBarco(uIDBarco) : nullptr;
    const sProvincia* pMar = pEstado != nullptr ? pEstado->GetDatosMapa().GetProvincia(GetIDProvinciaMaritima())
                                                : nullptr;
    return pBarco != nullptr && pMar != nullptr && pBarco->uIDJugador == GetIDJugador() &&
           pMar->efectivoMilitar.setElementos.Contains(uIDBarco) && EsOperativo();
}

void CEdificioPuerto::GetEfectivos(std::vector<uint32_t>& out) const
{
    const CEstadoJuego* pEstado = Servicios().pEstado;
    const sProvincia* pMar =
        pEstado != nullptr ? pEstado->GetDatosMapa().GetProvincia(GetIDProvinciaMaritima()) : nullptr;
    if (pMar == nullptr)
        return;
    // The sea holds every player's loose ships; the port's are those moored for its owner.
    for (const uint32_t uID : pMar->efectivoMilitar.setElementos)
        if (EstaAmarrado(uID))
            out.push_back(uID);
}

// Names the fleet after the ship and lets the caller choose the position, where DesamarrarBarco
// takes the name from the caller and passes a default position. Both end in FlotaConBarco, which
// makes the mooring check.
uint32_t CEdificioPuerto::CrearFlotaConBarco(uint32_t uIDBarco, const TVector3& vPosicion)
{
    const TBarco* pBarco = Servicios().pEstado != nullptr ? Servicios().pEstado->GetBarco(uIDBarco) : nullptr;
    return pBarco != nullptr ? FlotaConBarco(uIDBarco, pBarco->hNombre, vPosicion) : 0;
}

uint32_t CEdificioPuerto::DesamarrarBarco(uint32_t uIDBarco, const StrHandle& hNombre)
{
    return FlotaConBarco(uIDBarco, hNombre, TVector3());
}

uint32_t CEdificioPuerto::FlotaConBarco(uint32_t uIDBarco, const StrHandle& hNombre,
                                        const TVector3& vPosicion)
{
    svcGestorMilitar* pMilitar = Servicios().pGestorMilitar;
    if (pMilitar == nullptr || !EstaAmarrado(uIDBarco))
        return 0;
    CEstadoJuego& estado = *Servicios().pEstado;
    const uint32_t uMar = GetIDProvinciaMaritima();
    // Asked before the fleet is made but used only once it exists, so a failed creation returns
    // without recording a transfer.
    const bool bAgrupado = pMilitar->IsEfectivoAgrupadoInicioTurno(uIDBarco, kFormacionFlota);
    const uint32_t uID = pMilitar->CrearFlota(GetIDJugador(), hNombre, uIDBarco, uMar, vPosicion);
    if (uID == 0)
        return 0;
    // A ship that was already in a group when the turn started gets no transfer record here; one
    // that was loose then is recorded with the sea province.
    if (!bAgrupado)
        estado.GetDatosMapa().AddTrasladoEfectivo(uIDBarco, 0, true, uMar);
    ActualizarIndicadores();
    pMilitar->ActualizarIconosAgrupaciones(kFormacionFlota);
    return uID;
}

// The warship counterpart of FormarBatallon. It needs a sea province, so a port whose sea id is 0
// forms nothing and returns 0.
uint32_t CEdificioPuerto::FormarBarco(uint32_t uIDJugador, uint32_t uIdxBarco, bool bCrearFlota)
{
    CEstadoJuego* pEstado = Servicios().pEstado;
    const uint32_t uMar = GetIDProvinciaMaritima();
    if (pEstado == nullptr || uMar == 0)
        return 0;
    const uint32_t uID = pEstado->AddBarco(uIDJugador, uIdxBarco, uMar);
    TBarco* pBarco = pEstado->GetBarco(uID);
    if (pBarco == nullptr)
        return 0;
    if (const CEvaluadorReglas* pReglas = Servicios().pReglas)
    {
        // The starting rank is asked for the port's land province, although the ship itself is
        // placed in the sea. The experience is then taken from the same rank, so that the two
        // agree.
        const uint32_t uTripulacion = pReglas->GetRangoInicialBarco(uIDJugador, GetIDProvincia());
        pBarco->tipoTripulacion = static_cast<int32_t>(uTripulacion);
        pBarco->uExperiencia = pReglas->GetExpRangoBarco(uTripulacion);
    }
    // The name has to be set before the fleet is made, because CrearFlotaConBarco copies it from
    // the ship's record to the fleet.
    if (Servicios().pNombres != nullptr)
        if (const StrHandle hNombre = Servicios().pNombres->NombreBarco(uIDJugador))
            pBarco->hNombre = hNombre;
    if (bCrearFlota && EstaAmarrado(uID))
        CrearFlotaConBarco(uID, TVector3{0.0f, 0.0f, 0.0f});
    ActualizarIndicadores();
    return uID;
}

uint32_t CEdificioPuerto::FormarBarcoComercial(uint32_t uIDJugador, uint32_t uIdxBarco)
{
    CEstadoJuego* pEstado = Servicios().pEstado;
    const uint32_t uMar = GetIDProvinciaMaritima();
    if (pEstado == nullptr || uMar == 0)
        return 0;
    const uint32_t uID = pEstado->AddBarcoComercial(uIDJugador, uIdxBarco, uMar);
    if (uID == 0)
        return 0;
    // The commercial fleet must be made before ColocarFlotaComercial, which looks it up by the
    // ship's id. Without the commercial service the ship still exists and is placed by its id
    // alone.
    if (Servicios().pComercial != nullptr)
        Servicios().pComercial->CrearFlotaComercial(uID);
    ColocarFlotaComercial(uID);
    return uID;
}

void CEdificioPuerto::ColocarFlotaComercial(uint32_t uIDBarco)
{
    CProvincia* pMar = Servicios().pMapa != nullptr ? Servicios().pMapa->BuscarProvincia(GetIDProvinciaMaritima())
                                                    : nullptr;
    if (pMar == nullptr)
        return;
    CFlotaComercial* pFlota =
        Servicios().pComercial != nullptr ? Servicios().pComercial->GetFlotaComercial(uIDBarco) : nullptr;
    if (pFlota == nullptr)
    {
        // Without a figure the province still lists the ship, as its record does.
        pMar->AddBarcoComercial(uIDBarco);
        return;
    }
    // The ship's figure is given a position worked out by the sea province from a zero vector.
    // This branch does not list the ship in the province itself, unlike the one above.
    pFlota->MoverAProvincia(pMar->GetID(), pMar->CalcularPosicion(TVector3{0.0f, 0.0f, 0.0f}, nullptr));
}
