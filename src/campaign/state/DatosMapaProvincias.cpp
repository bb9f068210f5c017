// CDatosMapaGestion: buildings with their history, and the groups, units and merchant ships in provinces.
#include "campaign/state/DatosMapaGestion.h"

#include "campaign/defs/ConstruccionDefs.h"

#include <algorithm>

// Provinces hold identifiers, while the building records live in m_Construcciones, so creating,
// redefining or removing a building updates the record, the province's set and the province's
// history together. Groups, units and merchant ships move by finding the province that holds the
// identifier now, inserting it at the destination and then removing it from the former holder. A
// missing destination, or one that is already the holder, changes nothing. Groups also have a list
// of arrival order that has to agree with their set.
uint32_t CDatosMapaGestion::CreateConstruccion(uint32_t uIdxDef, uint32_t uIDJugador, uint32_t uIDProvincia)
{
    sProvincia* pProvincia = GetProvincia(uIDProvincia);
    const uint32_t uID = pProvincia != nullptr ? NuevoID(m_Construcciones) : 0;
    sConstruccion* pConstruccion = uID != 0 ? m_Construcciones.Insert(uID) : nullptr;
    if (pConstruccion == nullptr)
        return 0;
    pConstruccion->uIdxIDDefThis = uIdxDef;
    pConstruccion->uIDJugador = uIDJugador;
    pConstruccion->uIDJugInicial = uIDJugador;
    pProvincia->setConstrucciones.Insert(uID);
    pProvincia->historial.construcciones.emplace_back(uID, uIdxDef, uIDJugador, m_uActTurn, 0);
    return uID;
}

// Callers should keep the returned identifier, which InsertarConID reports, instead of assuming
// uIDWanted. Unlike CreateConstruccion, no province set or history is touched here.
uint32_t CDatosMapaGestion::AddConstruccionConID(uint32_t uIDWanted, sConstruccion** ppConstruccion)
{
    uint32_t uUsado = 0;
    sConstruccion* pConstruccion = InsertarConID(m_Construcciones, uIDWanted, uUsado);
    if (ppConstruccion != nullptr)
        *ppConstruccion = pConstruccion;
    return uUsado;
}

bool CDatosMapaGestion::CambiarDefConstruccion(uint32_t uIDConstruccion, uint32_t uIdxNueva)
{
    constexpr uint32_t kTipoSinMejora = 5; // changes its definition though it names no upgrade
    sConstruccion* pConstruccion = GetConstruccion(uIDConstruccion);
    // A missing building and a missing definition service both end as a null pDef, so the single
    // test below covers them.
    const sDefConstruccion* pDef = pConstruccion != nullptr && m_Servicios.pDefConstrucciones != nullptr
                                       ? m_Servicios.pDefConstrucciones->GetDef(pConstruccion->uIdxIDDefThis)
                                       : nullptr;
    // The current definition decides whether a change is allowed; uIdxNueva is stored as given.
    if (pDef == nullptr || (pDef->uIdxUpgrade == 0 && pDef->tipo != kTipoSinMejora))
        return false;
    pConstruccion->uIdxIDDefThis = uIdxNueva;
    // The change is appended as a further entry, so one building can have several entries under
    // the same identifier.
    if (sProvincia* pProvincia = GetProvinciaDeConstruccion(uIDConstruccion))
        pProvincia->historial.construcciones.emplace_back(uIDConstruccion, uIdxNueva,
                                                          pConstruccion->uIDJugador, m_uActTurn, 0);
    return true;
}

void CDatosMapaGestion::RemoveConstruccion(uint32_t uIDConstruccion)
{
    // The province is looked up while it still lists the building, and the record itself goes
    // last.
    if (sProvincia* pProvincia = GetProvinciaDeConstruccion(uIDConstruccion))
    {
        pProvincia->setConstrucciones.Remove(uIDConstruccion);
        // The loop does not stop at the first match, because a redefined building has several
        // entries. One built in turn 3, changed in turn 7 and removed in turn 9 gets uTurnoFin 9
        // in both.
        for (THistorial& entrada : pProvincia->historial.construcciones)
            if (entrada.uIDObj == uIDConstruccion)
                entrada.uTurnoFin = m_uActTurn;
    }
    m_Construcciones.Remove(uIDConstruccion);
}

void CDatosMapaGestion::MoveAgrupacion(uint32_t uIDAgrupacion, uint32_t uIDDestino, uint32_t uTipo)
{
    sProvincia* pAntes = GetProvinciaDeAgrupacion(uIDAgrupacion, uTipo);
    sProvincia* pDestino = GetProvincia(uIDDestino);
    // A null pAntes is accepted: the group is then simply placed for the first time.
    if (pDestino == nullptr || pAntes == pDestino)
        return;
    // The order list grows only when the set took the identifier, so a group is not queued twice.
    // Newcomers go to the back.
    if (pDestino->efectivoMilitar.setAgrupaciones.Insert(uIDAgrupacion))
        pDestino->efectivoMilitar.listOrdenAgrupaciones.push_back(uIDAgrupacion);
    // Out of the former order list too: a group coming back would count as first arrived.
    if (pAntes != nullptr)
        RemoveAgrupacionDeProvincia(uIDAgrupacion, pAntes->uIDThis);
}

namespace
{
/// The identifier joins the destination's set and leaves the former holder's.
void MoverEnConjuntos(uint32_t uID, CIdSet* pAntes, CIdSet* pDestino)
{
    if (pDestino == nullptr || pAntes == pDestino)
        return;
    pDestino->Insert(uID);
    if (pAntes != nullptr)
        pAntes->Remove(uID);
}
} // namespace

void CDatosMapaGestion::MoveElemento(uint32_t uIDElemento, uint32_t uIDDestino, uint32_t uTipo)
{
    sProvincia* pAntes = GetProvinciaDeElemento(uIDElemento, uTipo);
    sProvincia* pDestino = GetProvincia(uIDDestino);
    // The address of a set is taken only after its province is known to exist; null tells the
    // helper there is none.
    MoverEnConjuntos(uIDElemento, pAntes != nullptr ? &pAntes->efectivoMilitar.setElementos : nullptr,
                     pDestino != nullptr ? &pDestino->efectivoMilitar.setElementos : nullptr);
}

void CDatosMapaGestion::MoveElementoComercial(uint32_t uIDBarco, uint32_t uIDDestino, uint32_t uTipo)
{
    sProvincia* pAntes = GetProvinciaDeElementoComercial(uIDBarco, uTipo);
    sProvincia* pDestino = GetProvincia(uIDDestino);
    MoverEnConjuntos(uIDBarco, pAntes != nullptr ? &pAntes->efectivoComecial.setElementos : nullptr,
                     pDestino != nullptr ? &pDestino->efectivoComecial.setElementos : nullptr);
}

void CDatosMapaGestion::MoveElementoMaritimo(uint32_t uID, uint32_t uIDDestino, bool bMilitar)
{
    if (bMilitar)
        MoveElemento(uID, uIDDestino, PROVINCIA_MAR);
    else
        MoveElementoComercial(uID, uIDDestino, PROVINCIA_MAR);
}

void CDatosMapaGestion::RemoveAgrupacionDeProvincia(uint32_t uIDAgrupacion, uint32_t uIDProvincia, bool)
{
    sProvincia* pProvincia = GetProvincia(uIDProvincia);
    // If the set did not hold the group, the order list is left alone.
    if (pProvincia == nullptr || !pProvincia->efectivoMilitar.setAgrupaciones.Remove(uIDAgrupacion))
        return;
    auto& orden = pProvincia->efectivoMilitar.listOrdenAgrupaciones;
    const auto it = std::find(orden.begin(), orden.end(), uIDAgrupacion);
    if (it != orden.end())
        orden.erase(it);
}

void CDatosMapaGestion::RemoveElementoDeProvincia(uint32_t uIDElemento, uint32_t uIDProvincia)
{
    RemoveElemento(uIDElemento, uIDProvincia, true);
}

void CDatosMapaGestion::RemoveElemento(uint32_t uID, uint32_t uIDProvincia, bool bMilitar)
{
    if (sProvincia* pProvincia = GetProvincia(uIDProvincia))
        (bMilitar ? pProvincia->efectivoMilitar.setElementos : pProvincia->efectivoComecial.setElementos)
            .Remove(uID);
}

#include "platform/Safeguards.h"
