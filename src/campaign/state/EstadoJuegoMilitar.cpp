// CEstadoJuego: armies, battalions, fleets and warships, keeping each unit's group field, the group's
// members, the owner's groups and the province's holdings consistent.
#include "campaign/state/EstadoJuego.h"

#include "app/services/DescTropaSource.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"

namespace
{
// A troop type is a set of bits, and a single bit shared with kTiposMando is enough. The answer
// decides where an army keeps the unit: a commander in uIDMando, any other battalion in
// setBatallones.
bool EsMando(uint32_t uTipoTropa)
{
    return (uTipoTropa & sDefTropa::kTiposMando) != 0;
}
} // namespace

// Each step runs only if the one before it succeeded, so the single null check covers a missing
// definition source, an unknown definition, no new identifier and a failed insertion. The new
// battalion is in no army or province yet; the caller has to place it, as AddBatallonEnProvincia
// does.
SBatallon* CEstadoJuego::AddBatallon(uint32_t uIdxDef, uint32_t uIDJugador, uint32_t uIdxPaisOrigen)
{
    const sDefTropa* pDef = m_Servicios.pDefTropas ? m_Servicios.pDefTropas->GetDef(uIdxDef) : nullptr;
    const uint32_t uID = pDef != nullptr ? NuevoID(m_Batallones) : 0;
    SBatallon* pBatallon = uID != 0 ? m_Batallones.Insert(uID) : nullptr;
    if (pBatallon == nullptr)
        return nullptr;
    pBatallon->uIDJugador = uIDJugador;
    pBatallon->uIdxIDDef = uIdxDef;
    pBatallon->uIdxIDDefPais = pDef->uIdxPais;
    // Unlike the field above, which comes from the definition, this is the country the caller
    // names, so the two can differ.
    pBatallon->uIdxIDDefPaisDonde = uIdxPaisOrigen;
    pBatallon->TipoTropa = pDef->tipo;
    pBatallon->uExperiencia = pDef->uExperiencia;
    pBatallon->rango = pDef->rango;
    pBatallon->uMaxTropas = pDef->uMaxTropas;
    pBatallon->uTurnoCreacion = m_DatosMapaGestion.m_uActTurn;
    // A commander takes the name fixed in its definition; other battalions are named by
    // NombrarBatallon, which gets the record with its owner, type and rank already filled in.
    if (EsMando(pDef->tipo))
        pBatallon->hNombre = pDef->hName;
    else
        NombrarBatallon(uIdxDef, uIDJugador, *pBatallon);
    // Looked up by the type and rank copied above, so it must follow them. CapturarBatallon later
    // takes its prisoner count from these attributes.
    if (m_Servicios.pDescTropas != nullptr)
        pBatallon->Atributos = m_Servicios.pDescTropas->GetTroopDesc(pBatallon->TipoTropa, pBatallon->rango);
    return pBatallon;
}

// The country of origin is the province's initial one, not the player's, and is passed on as a
// definition index rather than an identifier. An unknown province or country gives index 0.
uint32_t CEstadoJuego::AddBatallonEnProvincia(uint32_t uIdxDef, uint32_t uIDProvincia, uint32_t uIDJugador)
{
    const sProvincia* pProvincia = m_DatosMapaGestion.GetProvincia(uIDProvincia);
    const sPais* pOrigen =
        pProvincia != nullptr ? m_DatosMapaGestion.GetPais(pProvincia->uIDInitPais) : nullptr;
    SBatallon* pBatallon = AddBatallon(uIdxDef, uIDJugador, pOrigen != nullptr ? pOrigen->uIdxIDDefThis : 0);
    if (pBatallon == nullptr)
        return 0;
    pBatallon->uIDEjercito = 0;
    m_DatosMapaGestion.MoveElemento(pBatallon->uIDBatallon, uIDProvincia,
                                    CDatosMapaGestion::PROVINCIA_TIERRA);
    return pBatallon->uIDBatallon;
}

// All refusals come before the first change, so false leaves both the battalion and its former
// army as they were. Commanders are refused because setBatallones holds only ordinary battalions.
bool CEstadoJuego::AddBatallonAEjercito(uint32_t uIDEjercito, uint32_t uIDBatallon, bool bCheckLimite)
{
    SEjercito* pEjercito = GetEjercito(uIDEjercito);
    SBatallon* pBatallon = GetBatallon(uIDBatallon);
    if (pEjercito == nullptr || pBatallon == nullptr || EsMando(pBatallon->TipoTropa))
        return false;
    if (bCheckLimite && !EjercitoTieneHueco(uIDEjercito))
        return false;
    // A battalion of another army leaves it first, so that no two armies list it.
    if (pBatallon->uIDEjercito != 0 && pBatallon->uIDEjercito != uIDEjercito)
        SacarBatallonDeEjercito(uIDBatallon);
    pEjercito->setBatallones.Insert(uIDBatallon);
    pBatallon->uIDEjercito = uIDEjercito;
    // Once in an army, the battalion is found through it. Left among the province's land units, it
    // would count both as loose and as a member.
    if (const sProvincia* pDonde =
            m_DatosMapaGestion.GetProvinciaDeElemento(uIDBatallon, CDatosMapaGestion::PROVINCIA_TIERRA))
        m_DatosMapaGestion.RemoveElementoDeProvincia(uIDBatallon, pDonde->uIDThis);
    return true;
}

// Clears both ends of the link but puts the battalion in no province; QuitarBatallonDeEjercito is
// the one that also sets it down where the army stands.
void CEstadoJuego::SacarBatallonDeEjercito(uint32_t uIDBatallon)
{
    SBatallon* pBatallon = GetBatallon(uIDBatallon);
    if (pBatallon == nullptr || pBatallon->uIDEjercito == 0)
        return;
    if (SEjercito* pEjercito = GetEjercito(pBatallon->uIDEjercito))
    {
        if (EsMando(pBatallon->TipoTropa))
            pEjercito->uIDMando = 0;
        else
            pEjercito->setBatallones.Remove(uIDBatallon);
    }
    // Cleared even when the army is not found, so no battalion keeps pointing to an army that is
    // gone.
    pBatallon->uIDEjercito = 0;
}

// Links the new army to its owner, its province and its commander. Only a failed creation returns
// 0: with an unknown player or commander the army is still made and that link is skipped.
uint32_t CEstadoJuego::AddEjercito(uint32_t uIDJugador, const StrHandle& hName, uint32_t uIDMando,
                                   uint32_t uIDProvincia)
{
    const uint32_t uID = NuevoID(m_Ejercitos);
    SEjercito* pEjercito = uID != 0 ? m_Ejercitos.Insert(uID) : nullptr;
    if (pEjercito == nullptr)
        return 0;
    pEjercito->uIDJugador = uIDJugador;
    pEjercito->hName = hName;
    pEjercito->uIDMando = uIDMando;
    pEjercito->actProv.uIDProvincia = uIDProvincia;
    // Previous and current province start out equal, so comparing them shows no move for a new
    // army.
    pEjercito->prevProv.uIDProvincia = uIDProvincia;
    AddEjercitoAJugador(uIDJugador, uID);
    m_DatosMapaGestion.MoveAgrupacion(uID, uIDProvincia, CDatosMapaGestion::PROVINCIA_TIERRA);
    if (SBatallon* pMando = GetBatallon(uIDMando))
    {
        pMando->uIDEjercito = uID;
        // The commander now stands with the army, so he leaves the province's loose land units, as
        // in AddBatallonAEjercito.
        if (const sProvincia* pDonde =
                m_DatosMapaGestion.GetProvinciaDeElemento(uIDMando, CDatosMapaGestion::PROVINCIA_TIERRA))
            m_DatosMapaGestion.RemoveElementoDeProvincia(uIDMando, pDonde->uIDThis);
    }
    return uID;
}

void CEstadoJuego::AddEjercitoAJugador(uint32_t uIDJugador, uint32_t uIDEjercito)
{
    if (SJugador* pJugador = GetJugador(uIDJugador))
        pJugador->setEjercitos.Insert(uIDEjercito);
}

// Shared by AddBarco and AddBarcoEnFlota. The ship comes back with neither fleet nor province, and
// the caller must give it one of them.
TBarco* CEstadoJuego::NewBarco(uint32_t uIDJugador, uint32_t uIdxDef)
{
    const sDefBarco* pDef = m_Servicios.pDefBarcos ? m_Servicios.pDefBarcos->GetDef(uIdxDef) : nullptr;
    const uint32_t uID = pDef != nullptr ? NuevoID(m_Barcos) : 0;
    TBarco* pBarco = uID != 0 ? m_Barcos.Insert(uID) : nullptr;
    if (pBarco == nullptr)
        return nullptr;
    pBarco->uIDJugador = uIDJugador;
    pBarco->uIdxIDDef = uIdxDef;
    pBarco->uIdxIDDefPais = pDef->uIdxPais;
    pBarco->tipo = static_cast<int32_t>(pDef->tipo);
    pBarco->tipoTripulacion = static_cast<int32_t>(pDef->tipoTripulacion);
    pBarco->uExperiencia = pDef->uExperiencia;
    pBarco->uTurnoCreacion = m_DatosMapaGestion.m_uActTurn;
    NombrarBarco(uIdxDef, uIDJugador, *pBarco);
    return pBarco;
}

uint32_t CEstadoJuego::AddBarco(uint32_t uIDJugador, uint32_t uIdxDef, uint32_t uIDProvincia)
{
    TBarco* pBarco = NewBarco(uIDJugador, uIdxDef);
    if (pBarco == nullptr)
        return 0;
    m_DatosMapaGestion.MoveElemento(pBarco->uIDBarco, uIDProvincia, CDatosMapaGestion::PROVINCIA_MAR);
    return pBarco->uIDBarco;
}

// The ship's outcome does not affect the result: if AddBarcoAFlota refuses it, the fleet exists
// without it and its identifier is still returned.
uint32_t CEstadoJuego::AddFlota(uint32_t uIDJugador, uint32_t uIDBarco, const StrHandle& hNombre,
                                uint32_t uIDProvincia)
{
    const uint32_t uID = NuevoID(m_Flotas);
    TFlota* pFlota = uID != 0 ? m_Flotas.Insert(uID) : nullptr;
    if (pFlota == nullptr)
        return 0;
    pFlota->uIDJugador = uIDJugador;
    pFlota->hNombre = hNombre;
    pFlota->actProv.uIDProvincia = uIDProvincia;
    pFlota->prevProv.uIDProvincia = uIDProvincia;
    m_DatosMapaGestion.MoveAgrupacion(uID, uIDProvincia, CDatosMapaGestion::PROVINCIA_MAR);
    if (SJugador* pJugador = GetJugador(uIDJugador))
        pJugador->setFlotas.Insert(uID);
    // Goes last because AddBarcoAFlota finds the fleet by its identifier; it also takes the ship
    // out of its former province or fleet.
    AddBarcoAFlota(uID, uIDBarco);
    return uID;
}

// The limit always applies here, while for armies the caller chooses. With uMaxBarcos at 5, a
// fleet of 4 takes one more and a fleet of 5 refuses.
bool CEstadoJuego::AddBarcoAFlota(uint32_t uIDFlota, uint32_t uIDBarco)
{
    TFlota* pFlota = GetFlota(uIDFlota);
    TBarco* pBarco = GetBarco(uIDBarco);
    if (pFlota == nullptr || pBarco == nullptr || pFlota->setBarcos.GetCount() >= pFlota->uMaxBarcos)
        return false;
    if (const sProvincia* pDonde =
            m_DatosMapaGestion.GetProvinciaDeElemento(uIDBarco, CDatosMapaGestion::PROVINCIA_MAR))
        m_DatosMapaGestion.RemoveElementoDeProvincia(uIDBarco, pDonde->uIDThis);
    // A ship of another fleet leaves it first, so that no two fleets list it.
    if (TFlota* pAntes = pBarco->uIDFlota != uIDFlota ? GetFlota(pBarco->uIDFlota) : nullptr)
        pAntes->setBarcos.Remove(uIDBarco);
    // Overwritten only now, because the former fleet was found through the old value.
    pBarco->uIDFlota = uIDFlota;
    pFlota->setBarcos.Insert(uIDBarco);
    return true;
}

// The ship is built straight into the fleet and belongs to the fleet's player. It never enters a
// province, so there is nothing to take it out of.
uint32_t CEstadoJuego::AddBarcoEnFlota(uint32_t uIDFlota, uint32_t uIdxDef)
{
    TFlota* pFlota = GetFlota(uIDFlota);
    // Tested before NewBarco, since a ship created for a full fleet would stay in m_Barcos without
    // a place.
    if (pFlota == nullptr || pFlota->setBarcos.GetCount() >= pFlota->uMaxBarcos)
        return 0;
    TBarco* pBarco = NewBarco(pFlota->uIDJugador, uIdxDef);
    if (pBarco == nullptr)
        return 0;
    pBarco->uIDFlota = uIDFlota;
    pFlota->setBarcos.Insert(pBarco->uIDBarco);
    return pBarco->uIDBarco;
}

#include "platform/Safeguards.h"
