// CEstadoJuego: units leaving their armies and fleets, captures, removals and merchant ships, keeping each
// unit's group field, the group's members, the owner's groups and the province's holdings consistent.
#include "campaign/state/EstadoJuego.h"

#include "campaign/defs/BarcoDefs.h"

#include <vector>

namespace
{
constexpr uint32_t kTierra = CDatosMapaGestion::PROVINCIA_TIERRA;
constexpr uint32_t kMar = CDatosMapaGestion::PROVINCIA_MAR;
} // namespace

// Removal from the set doubles as the membership test, so a battalion of another army gives false
// and nothing changes. So does the army's own commander, who is not in setBatallones.
bool CEstadoJuego::QuitarBatallonDeEjercito(uint32_t uIDEjercito, uint32_t uIDBatallon)
{
    SEjercito* pEjercito = GetEjercito(uIDEjercito);
    if (pEjercito == nullptr || !pEjercito->setBatallones.Remove(uIDBatallon))
        return false;
    if (SBatallon* pBatallon = GetBatallon(uIDBatallon))
        pBatallon->uIDEjercito = 0;
    // The battalion becomes a loose land unit where the army stands now; without this it would be
    // in neither an army nor a province.
    m_DatosMapaGestion.MoveElemento(uIDBatallon, pEjercito->actProv.uIDProvincia, kTierra);
    return true;
}

// A battalion is either in an army or loose in a province, so one branch is enough. Afterwards
// nothing lists it, and the caller must delete it or place it again.
void CEstadoJuego::SacarBatallonDeSuSitio(uint32_t uIDBatallon)
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    if (pBatallon != nullptr && pBatallon->uIDEjercito != 0)
        SacarBatallonDeEjercito(uIDBatallon);
    else if (const sProvincia* pDonde = m_DatosMapaGestion.GetProvinciaDeElemento(uIDBatallon, kTierra))
        m_DatosMapaGestion.RemoveElementoDeProvincia(uIDBatallon, pDonde->uIDThis);
}

// The battalion is deleted and its soldiers become prisoners of the captor. With an unknown captor
// it is still deleted and the count returned, but no prison records it.
uint32_t CEstadoJuego::CapturarBatallon(uint32_t uIDJugador, uint32_t uIDBatallon)
{
    const SBatallon* pBatallon = GetBatallon(uIDBatallon);
    if (pBatallon == nullptr)
        return 0;
    // Copied now because the record is gone by the time the count is returned.
    const uint32_t uPrisioneros = pBatallon->Atributos.m_uUnidades;
    if (SJugador* pCaptor = GetJugador(uIDJugador))
    {
        // Prisoners are kept in one entry per former owner. If the captor holds 40 of player 3,
        // taking 25 more makes that entry 65, while 25 of player 5 open a new entry at the end.
        auto it = pCaptor->carceles.begin();
        while (it != pCaptor->carceles.end() && it->uIDJugador != pBatallon->uIDJugador)
            ++it;
        // The iterator is replaced by the one insert returns, since inserting may invalidate the
        // old one.
        if (it == pCaptor->carceles.end())
            it = pCaptor->carceles.insert(it, TInfoCarcel{pBatallon->uIDJugador, 0});
        it->uNumPrisioneros += uPrisioneros;
    }
    SacarBatallonDeSuSitio(uIDBatallon);
    m_Batallones.Remove(uIDBatallon);
    return uPrisioneros;
}

// With bMantener the record survives but is in no army or province, ready for the caller to place.
void CEstadoJuego::RetirarBatallon(uint32_t uIDBatallon, bool bMantener)
{
    if (GetBatallon(uIDBatallon) == nullptr)
        return;
    SacarBatallonDeSuSitio(uIDBatallon);
    if (!bMantener)
        m_Batallones.Remove(uIDBatallon);
}

// Members are dealt with first, then the army's place, then its owner's list. The record goes last
// because each of those steps still reads it.
void CEstadoJuego::RemoveEjercito(uint32_t uIDEjercito, bool bMantenerBatallones)
{
    SEjercito* pEjercito = GetEjercito(uIDEjercito);
    if (pEjercito == nullptr)
        return;
    // A copy is needed: RetirarBatallon takes each battalion out of setBatallones while the loop
    // runs, which would upset a walk over the set itself.
    std::vector<uint32_t> miembros;
    if (pEjercito->uIDMando != 0)
        miembros.push_back(pEjercito->uIDMando);
    miembros.insert(miembros.end(), pEjercito->setBatallones.begin(), pEjercito->setBatallones.end());
    const uint32_t uProvincia = pEjercito->actProv.uIDProvincia;
    for (uint32_t uID : miembros)
    {
        if (bMantenerBatallones)
        {
            if (SBatallon* pBatallon = GetBatallon(uID))
                pBatallon->uIDEjercito = 0;
            m_DatosMapaGestion.MoveElemento(uID, uProvincia, kTierra);
        }
        else
            RetirarBatallon(uID, false);
    }
    // Matters when battalions are kept, as that branch clears their own field but leaves the
    // army's lists alone.
    pEjercito->uIDMando = 0;
    pEjercito->setBatallones.Clear();
    // An army aboard a ship is listed by the ship and otherwise by a province, so only one of the
    // two has to forget it.
    if (TBarco* pBarco = GetBarco(GetBarcoDeEjercito(uIDEjercito)))
        std::erase(pBarco->setEjercitos, uIDEjercito);
    else if (const sProvincia* pDonde = m_DatosMapaGestion.GetProvinciaDeAgrupacion(uIDEjercito, kTierra))
        m_DatosMapaGestion.RemoveAgrupacionDeProvincia(uIDEjercito, pDonde->uIDThis);
    if (SJugador* pJugador = GetJugador(pEjercito->uIDJugador))
        pJugador->setEjercitos.Remove(uIDEjercito);
    m_Ejercitos.Remove(uIDEjercito);
}

bool CEstadoJuego::QuitarBarcoDeFlota(uint32_t uIDFlota, uint32_t uIDBarco, bool bBorrarVacia)
{
    TFlota* pFlota = GetFlota(uIDFlota);
    if (pFlota == nullptr || !pFlota->setBarcos.Remove(uIDBarco))
        return false;
    if (TBarco* pBarco = GetBarco(uIDBarco))
        pBarco->uIDFlota = 0;
    m_DatosMapaGestion.MoveElemento(uIDBarco, pFlota->actProv.uIDProvincia, kMar);
    // Comes after the move, which still reads the fleet's province. The set is empty, so the false
    // deletes no ship, and pFlota must not be used after this call.
    if (pFlota->setBarcos.IsEmpty() && bBorrarVacia)
        RemoveFlota(uIDFlota, false);
    return true;
}

// With bMantenerBarcos the ships stay as loose sea units in the fleet's current province;
// otherwise they are deleted with it.
void CEstadoJuego::RemoveFlota(uint32_t uIDFlota, bool bMantenerBarcos)
{
    TFlota* pFlota = GetFlota(uIDFlota);
    if (pFlota == nullptr)
        return;
    // The set can be walked directly because the body leaves it alone: ships go straight from
    // m_Barcos, not through RemoveBarco, which would take them out of this set.
    for (uint32_t uID : pFlota->setBarcos)
    {
        if (!bMantenerBarcos)
        {
            m_Barcos.Remove(uID);
            continue;
        }
        if (TBarco* pBarco = GetBarco(uID))
            pBarco->uIDFlota = 0;
        m_DatosMapaGestion.MoveElemento(uID, pFlota->actProv.uIDProvincia, kMar);
    }
    pFlota->setBarcos.Clear();
    if (const sProvincia* pDonde = m_DatosMapaGestion.GetProvinciaDeAgrupacion(uIDFlota, kMar))
        m_DatosMapaGestion.RemoveAgrupacionDeProvincia(uIDFlota, pDonde->uIDThis);
    if (SJugador* pJugador = GetJugador(pFlota->uIDJugador))
        pJugador->setFlotas.Remove(uIDFlota);
    m_Flotas.Remove(uIDFlota);
}

void CEstadoJuego::RemoveBarco(uint32_t uIDBarco)
{
    const TBarco* pBarco = GetBarco(uIDBarco);
    if (pBarco == nullptr)
        return;
    // The true makes a fleet disappear together with its last ship.
    if (pBarco->uIDFlota != 0)
        QuitarBarcoDeFlota(pBarco->uIDFlota, uIDBarco, true);
    // Leaving its fleet put the ship among the sea units: a removed ship stays in no province.
    if (const sProvincia* pDonde = m_DatosMapaGestion.GetProvinciaDeElemento(uIDBarco, kMar))
        m_DatosMapaGestion.RemoveElementoDeProvincia(uIDBarco, pDonde->uIDThis);
    m_Barcos.Remove(uIDBarco);
}

// Goes by the provinces' merchant holdings, not the ship's own prov field, and searches province
// after province until one lists it.
sProvincia* CEstadoJuego::GetProvinciaDeBarcoComercial(uint32_t uIDBarco) const
{
    for (sProvincia* p = m_DatosMapaGestion.FirstProvincia(); p != nullptr; p = m_DatosMapaGestion.NextProvincia(p))
        if (p->efectivoComecial.setElementos.Contains(uIDBarco))
            return p;
    return nullptr;
}

// An unknown province does not stop the creation: the ship keeps that identifier in prov, but no
// province lists it.
uint32_t CEstadoJuego::AddBarcoComercial(uint32_t uIDJugador, uint32_t uIdxDef, uint32_t uIDProvincia)
{
    const sDefBarco* pDef =
        uIdxDef != 0 && m_Servicios.pDefBarcos ? m_Servicios.pDefBarcos->GetDef(uIdxDef) : nullptr;
    const uint32_t uID = pDef != nullptr ? NuevoID(m_BarcosComerciales) : 0;
    TBarcoComercial* pBarco = uID != 0 ? m_BarcosComerciales.Insert(uID) : nullptr;
    if (pBarco == nullptr)
        return 0;
    pBarco->uIdxIDDef = uIdxDef;
    pBarco->uIdxIDDefPais = pDef->uIdxPais;
    pBarco->uIDJugador = uIDJugador;
    pBarco->tipo = static_cast<int32_t>(pDef->tipo);
    // Named as a warship of its definition would be, which also counts it.
    TBarco nombre;
    // NombrarBarco fills in a warship record, so a local one carries the name across; it never
    // enters m_Barcos.
    NombrarBarco(uIdxDef, uIDJugador, nombre);
    pBarco->hNombre = nombre.hNombre;
    pBarco->prov.uIDProvincia = uIDProvincia;
    if (sProvincia* pDestino = m_DatosMapaGestion.GetProvincia(uIDProvincia))
        pDestino->efectivoComecial.setElementos.Insert(uID);
    return uID;
}

void CEstadoJuego::BorrarBarcoComercial(uint32_t uIDBarco)
{
    // Goes first so that no province keeps the identifier of a deleted ship.
    if (sProvincia* pDonde = GetProvinciaDeBarcoComercial(uIDBarco))
        pDonde->efectivoComecial.setElementos.Remove(uIDBarco);
    m_BarcosComerciales.Remove(uIDBarco);
}

#include "platform/Safeguards.h"
