// The military service's queries: single units by identifier and kind, group forwarders, a player's units,
// upkeep and power, and the orderings.
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"
#include "core/text/TextTables.h"

#include <cmath>
#include <string>

namespace
{
// Bits 18 to 21 of a troop type mark a commander. A type of 0x40000 passes the test, while
// 0x20000, the highest bit of the artillery mask below, does not. GetEfectivosParaLicenciar,
// GetNombreCompletoEfectivo and OrdenarMandos apply it directly, so a change here shifts
// disbanding order, names and ranking together.
constexpr uint32_t kConsultasMascaraMando = 0x3C0000;

// The two overloads bridge the identifier sets these queries build and the pooled lists that
// groups and the conflict evaluator work with. Neither clears its destination, so results can be
// accumulated over several calls.
void Copiar(const CIdSet& origen, CKeyedPoolList& destino)
{
    for (const uint32_t uID : origen)
        destino.Insert(uID);
}

void Copiar(const CKeyedPoolList& origen, CIdSet& destino)
{
    for (const CKeyedPoolList::SNode* p = origen.GetFirst(); p != nullptr; p = p->m_pNext)
        destino.Insert(p->m_data);
}

// An unset handle becomes an empty string, which lets GetNombreCompletoEfectivo concatenate the
// pieces without testing each one.
std::string TextoConsulta(const StrHandle& h)
{
    return h ? h.Text() : "";
}
} // namespace

// Buildings.

uint32_t svcGestorMilitar::GetIDEdificioDeProvincia(uint32_t uIDProvincia, uint32_t uTipoEdificio) const
{
    const sProvincia* pProvincia = m_Servicios.pEstado != nullptr
                                       ? m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia)
                                       : nullptr;
    if (pProvincia == nullptr || m_Servicios.pMapa == nullptr)
        return 0;
    // Identifiers that the map does not resolve to a building are passed over, so a stale entry
    // does not end the search.
    for (const uint32_t uIDEdificio : pProvincia->setConstrucciones)
        if (const CEdificio* p = m_Servicios.pMapa->GetEdificio(uIDEdificio);
            p != nullptr && p->GetTipo() == uTipoEdificio)
            return uIDEdificio;
    return 0;
}

// Scans the constructions of all provinces and keeps those of the wanted kind whose own player
// matches. The owner is read from the building, not from the province. Matches are added to what
// the set already holds.
void svcGestorMilitar::GetEdificiosJugador(uint32_t uIDJugador, uint32_t uTipoEdificio,
                                           CIdSet& edificios) const
{
    const CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr || m_Servicios.pMapa == nullptr)
        return;
    const CDatosMapaGestion& datos = pEstado->GetDatosMapa();
    for (const sProvincia* pProvincia = datos.FirstProvincia(); pProvincia != nullptr;
         pProvincia = datos.NextProvincia(pProvincia))
        for (const uint32_t uIDEdificio : pProvincia->setConstrucciones)
            if (const CEdificio* p = m_Servicios.pMapa->GetEdificio(uIDEdificio);
                p != nullptr && p->GetTipo() == uTipoEdificio && p->GetIDJugador() == uIDJugador)
                edificios.Insert(uIDEdificio);
}

// Finds units through the province rather than the building: battalions (kind 0) in the building's
// province, ships (kind 1) in the port's sea province. Two buildings sharing a province therefore
// report the same units. Unknown kinds and missing data leave the set as it was.
void svcGestorMilitar::GetEfectivosAlojados(uint32_t uIDEdificio, uint32_t uTipo, CIdSet& efectivos) const
{
    const CEdificio* pEdificio =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetEdificio(uIDEdificio) : nullptr;
    if (pEdificio == nullptr || m_Servicios.pEstado == nullptr || uTipo > 1)
        return;
    const auto* pPuerto = dynamic_cast<const CEdificioPuerto*>(pEdificio);
    // Ships need a port to supply the sea province. This exit is what makes reading pPuerto below
    // valid, because kind 1 cannot get past it with a null pointer.
    if (uTipo == 1 && pPuerto == nullptr)
        return;
    // Ships are moored in the sea next to their port.
    const uint32_t uIDProvincia =
        uTipo == 0 ? pEdificio->GetIDProvincia() : pPuerto->GetIDProvinciaMaritima();
    const sProvincia* pProvincia = m_Servicios.pEstado->GetDatosMapa().GetProvincia(uIDProvincia);
    if (pProvincia == nullptr)
        return;
    // The province keeps its military units in one set, so looking each identifier up as a
    // battalion or as a ship is what separates the two kinds.
    for (const uint32_t uID : pProvincia->efectivoMilitar.setElementos)
        if (uTipo == 0 ? Batallon(uID) != nullptr : Barco(uID) != nullptr)
            efectivos.Insert(uID);
}

// Translates the building's kind into a unit kind: 0 houses battalions and 3 houses ships. Other
// buildings contribute nothing. The units are appended after whatever the vector already contains.
void svcGestorMilitar::GetEfectivosEdificio(uint32_t uIDEdificio, std::vector<uint32_t>& efectivos) const
{
    const CEdificio* pEdificio =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetEdificio(uIDEdificio) : nullptr;
    if (pEdificio == nullptr || (pEdificio->GetTipo() != 0 && pEdificio->GetTipo() != 3))
        return;
    CIdSet alojados;
    GetEfectivosAlojados(uIDEdificio, pEdificio->GetTipo() == 0 ? 0 : 1, alojados);
    efectivos.insert(efectivos.end(), alojados.begin(), alojados.end());
}

// Single units.

bool svcGestorMilitar::ExisteEfectivo(uint32_t uID, uint32_t uTipo) const
{
    return uTipo == 0 ? Batallon(uID) != nullptr : uTipo == 1 && Barco(uID) != nullptr;
}

uint32_t svcGestorMilitar::GetIDEjercitoDeBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* p = Batallon(uIDBatallon);
    return p != nullptr ? p->uIDEjercito : 0;
}

// The unit count is given when bFlag is false; with the flag set the answer is 0 even for an
// existing battalion.
uint32_t svcGestorMilitar::GetAtributoBatallon(uint32_t uIDBatallon, bool bFlag) const
{
    const SBatallon* p = Batallon(uIDBatallon);
    return p != nullptr && !bFlag ? p->Atributos.m_uUnidades : 0;
}

uint32_t svcGestorMilitar::GetTipoTropaBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* p = Batallon(uIDBatallon);
    return p != nullptr ? p->TipoTropa : 0;
}

uint32_t svcGestorMilitar::GetRangoBatallon(uint32_t uIDBatallon) const
{
    const SBatallon* p = Batallon(uIDBatallon);
    return p != nullptr ? p->rango : 0;
}

int32_t svcGestorMilitar::GetTipoBarco(uint32_t uIDBarco) const
{
    const TBarco* p = Barco(uIDBarco);
    return p != nullptr ? p->tipo : 0;
}

int32_t svcGestorMilitar::GetTipoTripulacionBarco(uint32_t uIDBarco) const
{
    const TBarco* p = Barco(uIDBarco);
    return p != nullptr ? p->tipoTripulacion : 0;
}

// Battalions answer with their troop type bits and ships with their ship type, so the result has
// meaning only together with uTipo. Zero covers a missing unit and an unknown kind.
uint32_t svcGestorMilitar::GetTipoEfectivo(uint32_t uID, uint32_t uTipo) const
{
    if (uTipo == 0)
        return GetTipoTropaBatallon(uID);
    return uTipo == 1 ? static_cast<uint32_t>(GetTipoBarco(uID)) : 0;
}

uint32_t svcGestorMilitar::GetExperienciaEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const
{
    if (uTipo == 0)
        return Batallon(uIDEfectivo) != nullptr ? Batallon(uIDEfectivo)->uExperiencia : 0;
    return uTipo == 1 && Barco(uIDEfectivo) != nullptr ? Barco(uIDEfectivo)->uExperiencia : 0;
}

// A missing unit also gives 0, so the index alone does not prove that the unit exists.
// GetClaveDefEfectivo checks existence first for that reason.
uint32_t svcGestorMilitar::GetIdxIDDefEfectivo(uint32_t uID, uint32_t uTipo) const
{
    if (uTipo == 0)
        return Batallon(uID) != nullptr ? Batallon(uID)->uIdxIDDef : 0;
    return uTipo == 1 && Barco(uID) != nullptr ? Barco(uID)->uIdxIDDef : 0;
}

// Gives the army of a battalion or the fleet of a ship, with 0 for a unit in no group. Note that
// the kind comes first here, while most of the neighbouring queries take the identifier first.
uint32_t svcGestorMilitar::GetIDAgrupacionDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const
{
    if (uTipo == 0)
        return GetIDEjercitoDeBatallon(uIDEfectivo);
    return uTipo == 1 && Barco(uIDEfectivo) != nullptr ? Barco(uIDEfectivo)->uIDFlota : 0;
}

// A unit that does not exist also counts as having no group, because its group identifier comes
// back as 0. Callers for whom that matters must test ExisteEfectivo first, as
// GetIDEdificioDeEfectivo does.
bool svcGestorMilitar::IsEfectivoSinAgrupacion(uint32_t uTipo, uint32_t uIDEfectivo) const
{
    return GetIDAgrupacionDeEfectivo(uTipo, uIDEfectivo) == 0;
}

// Reads the type stored in the battalion itself. A missing battalion has type 0, which shares no
// bit with the mask, so the answer is false.
bool svcGestorMilitar::IsMando(uint32_t uIDBatallon) const
{
    return (GetTipoTropaBatallon(uIDBatallon) & kConsultasMascaraMando) != 0;
}

namespace
{
// Reads the type from the troop definition found through the battalion's index, not from the
// battalion's own TipoTropa as IsMando does. A missing definitions service, battalion or
// definition means no match.
bool TipoDefTropa(const svcDefTropas* pDefs, const SBatallon* pBatallon, uint32_t uMascara)
{
    const sDefTropa* pDef =
        pDefs != nullptr && pBatallon != nullptr ? pDefs->GetDef(pBatallon->uIdxIDDef) : nullptr;
    return pDef != nullptr && (pDef->tipo & uMascara) != 0;
}
} // namespace

bool svcGestorMilitar::IsInfanteria(uint32_t uIDBatallon) const
{
    // The mask covers bits 0 to 5, so a definition of type 0x20 matches and one of type 0x80 does
    // not.
    return TipoDefTropa(m_Servicios.pDefTropas, Batallon(uIDBatallon), 0x3F);
}

bool svcGestorMilitar::IsCaballeria(uint32_t uIDBatallon) const
{
    // This mask has two separate ranges, bits 7 to 11 and bits 22 and 23. The gap between them
    // holds the artillery and commander bits, so the ranges cannot be merged into one.
    return TipoDefTropa(m_Servicios.pDefTropas, Batallon(uIDBatallon), 0xC00F80);
}

bool svcGestorMilitar::IsArtilleria(uint32_t uIDBatallon) const
{
    // Bits 12 to 17, directly below the commander bits. The three masks here and the commander
    // mask share no bit.
    return TipoDefTropa(m_Servicios.pDefTropas, Batallon(uIDBatallon), 0x3F000);
}

// A grouped unit is where its group is; a unit without one is searched for in the provinces' own
// lists, land for battalions and sea for ships. Zero means that the unit does not exist or no
// province holds it.
uint32_t svcGestorMilitar::GetIDProvinciaEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const
{
    if (!ExisteEfectivo(uIDEfectivo, uTipo))
        return 0;
    // The group is asked first because its position is authoritative for its members. The province
    // lookup further down serves units for which no group is found.
    if (const CAgrupacionMilitar* p = GetAgrupacion(uTipo, GetIDAgrupacionDeEfectivo(uTipo, uIDEfectivo)))
        return p->GetIDProvincia();
    const sProvincia* pProvincia = m_Servicios.pEstado->GetDatosMapa().GetProvinciaDeElemento(
        uIDEfectivo, uTipo == 0 ? CDatosMapaGestion::PROVINCIA_TIERRA : CDatosMapaGestion::PROVINCIA_MAR);
    return pProvincia != nullptr ? pProvincia->uIDThis : 0;
}

// The identifier is that of a battalion or a ship, not of a group: it is looked up directly among
// the units. The stored owner counts only if the game state knows that player; otherwise a
// battalion yields 0 and a ship falls back to the coast.
uint32_t svcGestorMilitar::GetIDJugadorDeAgrupacion(uint32_t uTipo, uint32_t uID) const
{
    if (uTipo == 0)
    {
        const SBatallon* p = Batallon(uID);
        return p != nullptr && m_Servicios.pEstado->GetJugador(p->uIDJugador) != nullptr ? p->uIDJugador : 0;
    }
    const TBarco* pBarco = uTipo == 1 ? Barco(uID) : nullptr;
    if (pBarco == nullptr)
        return 0;
    if (m_Servicios.pEstado->GetJugador(pBarco->uIDJugador) != nullptr)
        return pBarco->uIDJugador;
    // A ship of no player belongs to the owner of the coast its province refers to.
    const CProvincia* pProvincia = m_Servicios.pMapa != nullptr
                                       ? m_Servicios.pMapa->GetProvincia(GetIDProvinciaEfectivo(uID, 1))
                                       : nullptr;
    if (pProvincia == nullptr)
        return 0;
    // Two steps are needed: the ship's sea province names a coastal province, and that province's
    // player is the answer. If either cannot be found the ship has no owner and the result is 0.
    const CProvincia* pCosta = m_Servicios.pMapa->GetProvincia(pProvincia->GetIDProvinciaCostera());
    return pCosta != nullptr ? pCosta->GetIDJugador() : 0;
}

// Gives the first army in the ship's set and ignores further ones: a ship carrying armies 12 and
// 15, in that order, answers 12. A ship that belongs to no fleet answers 0 even if its set is not
// empty.
uint32_t svcGestorMilitar::GetEjercitoEmbarcadoEnBarco(uint32_t uIDBarco) const
{
    const TBarco* p = Barco(uIDBarco);
    if (p == nullptr || BuscarAgrupacionDeEfectivo(1, uIDBarco) == 0 || p->setEjercitos.empty())
        return 0;
    return p->setEjercitos.front();
}

uint32_t svcGestorMilitar::GetEjercitoTransportado(uint32_t uIDBarco) const
{
    return GetEjercitoEmbarcadoEnBarco(uIDBarco);
}

bool svcGestorMilitar::HayMovimientoPendiente(uint32_t uID, uint32_t uTipo) const
{
    return GetMovimientoPendiente(uID, uTipo) != nullptr;
}

// The pointer refers to the map data's own transfer entry, and null means that the unit has none
// pending. The kind is rejected above 1 because it is reduced to a flag that merely separates
// ships from the rest.
const TInfoTrasladoEfectivo* svcGestorMilitar::GetMovimientoPendiente(uint32_t uID, uint32_t uTipo) const
{
    if (m_Servicios.pEstado == nullptr || uTipo > 1)
        return nullptr;
    return m_Servicios.pEstado->GetDatosMapa().GetTrasladoEfectivo(uID, uTipo == 1);
}

uint32_t svcGestorMilitar::GetIDMandoDeEjercito(uint32_t uIDEjercito) const
{
    const CEjercito* p = GetEjercito(uIDEjercito);
    return p != nullptr ? p->GetIDMando() : 0;
}

// Follows the army to its commander and the commander to his definition index. A break at either
// link ends in 0.
uint32_t svcGestorMilitar::GetIdxDefMandoDeEjercito(uint32_t uIDEjercito) const
{
    const SBatallon* p = Batallon(GetIDMandoDeEjercito(uIDEjercito));
    return p != nullptr ? p->uIdxIDDef : 0;
}

void svcGestorMilitar::GetEjercitosEmbarcados(uint32_t uIDFlota, CKeyedPoolList& ejercitos) const
{
    // An unknown fleet leaves the list as it was received, so callers cannot tell it from a fleet
    // carrying no armies.
    if (const CFlota* p = GetFlota(uIDFlota))
        p->GetEjercitosEmbarcados(ejercitos);
}

StrHandle svcGestorMilitar::GetClaveDefEfectivo(uint32_t uID, uint32_t uTipo) const
{
    // Existence is checked before conversion because index 0 would otherwise be converted for a
    // missing unit and could name a real definition.
    if (m_Servicios.pConverter == nullptr || !ExisteEfectivo(uID, uTipo))
        return {};
    // The same index means different things for troops and ships, so the context has to follow the
    // unit kind.
    return m_Servicios.pConverter->GetIDFromIdx(GetIdxIDDefEfectivo(uID, uTipo),
                                                uTipo == 0 ? DEFCTX_TROPAS : DEFCTX_BARCOS);
}

// Ordinary battalions give their stored name untouched. Commanders and ships get the localized
// text of their definition, a space, and their localized name. With a definition key K and a name
// N, the result joins the texts found for LTEXT_K and N.
StrHandle svcGestorMilitar::GetNombreCompletoEfectivo(uint32_t uID, uint32_t uTipo) const
{
    const SBatallon* pBatallon = uTipo == 0 ? Batallon(uID) : nullptr;
    const TBarco* pBarco = uTipo == 1 ? Barco(uID) : nullptr;
    if (pBatallon == nullptr && pBarco == nullptr)
        return {};
    if (pBatallon != nullptr && (pBatallon->TipoTropa & kConsultasMascaraMando) == 0)
        return pBatallon->hNombre;
    // At this point a null battalion implies a valid ship, since the case where both are null has
    // already returned.
    const StrHandle hNombre = pBatallon != nullptr ? pBatallon->hNombre : pBarco->hNombre;
    return StrHandle(TextoConsulta(GetLocalizedText(
                         StrHandle("LTEXT_" + TextoConsulta(GetClaveDefEfectivo(uID, uTipo))))) +
                     " " + TextoConsulta(GetLocalizedText(hNombre)));
}

bool svcGestorMilitar::IsEfectivoDanyado(uint32_t uTipo, uint32_t uIDEfectivo) const
{
    return NecesitaReparacion(uTipo, uIDEfectivo);
}

// Group forwarders.

uint32_t svcGestorMilitar::GetAgrupacionVirtual(uint32_t uTipo, uint32_t uID) const
{
    const CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID);
    return p != nullptr ? p->GetIDJugador() : 0;
}

uint32_t svcGestorMilitar::GetNumEfectivosDe(uint32_t uTipo, uint32_t uID) const
{
    const CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID);
    return p != nullptr ? p->GetNumEfectivos() : 0;
}

// Sums the groups' sizes one by one, so an identifier listed twice is counted twice. Unknown
// groups add 0: sizes 4, unknown and 6 give 10.
uint32_t svcGestorMilitar::GetNumEfectivosEnAgrupaciones(const CKeyedPoolList& agrupaciones,
                                                         uint32_t uTipo) const
{
    uint32_t uTotal = 0;
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
        uTotal += GetNumEfectivosDe(uTipo, p->m_data);
    return uTotal;
}

uint32_t svcGestorMilitar::GetNumEfectivos(uint32_t uTipo, uint32_t uIDAgrupacion) const
{
    return GetNumEfectivosDe(uTipo, uIDAgrupacion);
}

void svcGestorMilitar::GetEfectivosDe(uint32_t uTipo, uint32_t uID, CKeyedPoolList& efectivos) const
{
    if (const CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID))
        p->GetEfectivos(efectivos);
}

void svcGestorMilitar::GetBarcosFlota(uint32_t uIDFlota, std::vector<uint32_t>& barcos) const
{
    // Groups fill pooled lists, so the ships go through a temporary one before being appended in
    // list order. Existing entries of the vector are kept.
    CKeyedPoolList set(true);
    GetEfectivosDe(1, uIDFlota, set);
    for (const CKeyedPoolList::SNode* p = set.GetFirst(); p != nullptr; p = p->m_pNext)
        barcos.push_back(p->m_data);
}

// This and the other changing forwarders below ignore an unknown group without reporting it, so
// callers get no sign that nothing happened.
void svcGestorMilitar::QuitarEfectivoDe(uint32_t uTipo, uint32_t uID, uint32_t uIDEfectivo)
{
    if (CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID))
        p->QuitarEfectivo(uIDEfectivo, true);
}

StrHandle svcGestorMilitar::GetNombreAgrupacion(uint32_t uTipo, uint32_t uID) const
{
    const CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID);
    return p != nullptr ? p->GetNombreCompleto() : StrHandle();
}

void svcGestorMilitar::ColocarEnMapa(uint32_t uTipo, uint32_t uID)
{
    if (CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID))
        p->ColocarEnProvincia();
}

void svcGestorMilitar::MoverAgrupacionA(uint32_t uTipo, uint32_t uID, const TVector3& vPosicion, bool bFlag)
{
    if (CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID))
        p->MoverA(vPosicion, bFlag);
}

void svcGestorMilitar::SetResaltado(uint32_t uTipo, uint32_t uID, bool bResaltado)
{
    if (CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID))
        p->SetResaltado(bResaltado);
}

uint32_t svcGestorMilitar::GetEstadoGrafico(uint32_t uTipo, uint32_t uID) const
{
    const CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID);
    return p != nullptr ? p->GetEstadoGrafico() : 0;
}

// A player's units.

void svcGestorMilitar::GetBatallonesJugador(uint32_t uIDJugador, CIdSet& batallones) const
{
    for (const CEjercito* pEjercito : m_Ejercitos)
    {
        if (pEjercito->GetIDJugador() != uIDJugador)
            continue;
        CKeyedPoolList set(true);
        pEjercito->GetEfectivos(set);
        Copiar(set, batallones);
        // The commander is held by the army under his own identifier, so he is inserted explicitly
        // instead of relying on the list of units to contain him.
        batallones.Insert(pEjercito->GetIDMando());
    }
    // Battalions waiting in a province belong to no army and would be missed by the loop above.
    GetEfectivosEnEdificiosJugador(uIDJugador, batallones, 0);
}

void svcGestorMilitar::GetBatallonesJugador(uint32_t uIDJugador, std::vector<uint32_t>& batallones) const
{
    CIdSet set;
    GetBatallonesJugador(uIDJugador, set);
    batallones.insert(batallones.end(), set.begin(), set.end());
}

// The counterpart for ships: the members of the player's fleets plus those moored in the sea
// provinces of the player's ports. Fleets have no separate commander to add.
void svcGestorMilitar::GetBarcosJugador(uint32_t uIDJugador, CIdSet& barcos) const
{
    for (const CFlota* pFlota : m_Flotas)
    {
        if (pFlota->GetIDJugador() != uIDJugador)
            continue;
        CKeyedPoolList set(true);
        pFlota->GetEfectivos(set);
        Copiar(set, barcos);
    }
    GetEfectivosEnEdificiosJugador(uIDJugador, barcos, 1);
}

// Builds pairs of kind and identifier in a fixed order: ships, ordinary battalions, then
// commanders. With ship 7, battalion 3 and commander 2 the list is (1,7), (0,3), (0,2). Previous
// contents are discarded.
void svcGestorMilitar::GetEfectivosParaLicenciar(uint32_t uIDJugador,
                                                 std::vector<std::pair<uint32_t, uint32_t>>& efectivos) const
{
    efectivos.clear();
    CIdSet barcos;
    GetBarcosJugador(uIDJugador, barcos);
    for (const uint32_t uID : barcos)
        efectivos.emplace_back(1, uID);
    CIdSet batallones;
    GetBatallonesJugador(uIDJugador, batallones);
    // Two passes over the same set put commanders last while keeping the set's order within both
    // groups.
    for (const bool bMandos : {false, true})
        for (const uint32_t uID : batallones)
            if (((GetTipoTropaBatallon(uID) & kConsultasMascaraMando) != 0) == bMandos)
                efectivos.emplace_back(0, uID);
}

void svcGestorMilitar::GetEfectivosJugador(uint32_t uTipo, uint32_t uIDJugador, CIdSet& efectivos) const
{
    if (uTipo == 0)
        GetBatallonesJugador(uIDJugador, efectivos);
    else if (uTipo == 1)
        GetBarcosJugador(uIDJugador, efectivos);
}

// Takes the army or fleet identifiers from the player's record in the game state instead of
// scanning the groups by owner. An unknown player or kind adds nothing.
void svcGestorMilitar::GetInfoCreacion(uint32_t uTipo, uint32_t uIDJugador, CIdSet& agrupaciones) const
{
    const SJugador* p =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetJugador(uIDJugador) : nullptr;
    if (p != nullptr && uTipo <= 1)
        agrupaciones.InsertAll(uTipo == 0 ? p->setEjercitos : p->setFlotas);
}

void svcGestorMilitar::GetEfectivosEnEdificiosJugador(uint32_t uIDJugador, CIdSet& efectivos,
                                                      uint32_t uTipo) const
{
    if (uTipo > 1)
        return;
    CIdSet edificios;
    // Battalions are looked for at buildings of kind 0 and ships at those of kind 3, the same
    // pairing that GetEfectivosEdificio uses.
    GetEdificiosJugador(uIDJugador, uTipo == 0 ? 0 : 3, edificios);
    for (const uint32_t uIDEdificio : edificios)
        GetEfectivosAlojados(uIDEdificio, uTipo, efectivos);
}

// Adds one index per unit, so three units of the same definition produce that index three times
// and callers can count them.
void svcGestorMilitar::GetIdxDefsEfectivosEnEdificios(uint32_t uIDJugador, std::vector<uint32_t>& idxs,
                                                      uint32_t uTipo) const
{
    CIdSet efectivos;
    GetEfectivosEnEdificiosJugador(uIDJugador, efectivos, uTipo);
    for (const uint32_t uID : efectivos)
        idxs.push_back(GetIdxIDDefEfectivo(uID, uTipo));
}

// Filters the player's battalions by the rule on healing at their location. Without the rules
// evaluator nothing is added, which looks the same to callers as having no battalion that
// qualifies.
void svcGestorMilitar::GetBatallonesReforzables(uint32_t uIDJugador, CIdSet& batallones) const
{
    if (m_Servicios.pEvaluadorReglas == nullptr)
        return;
    CIdSet todos;
    GetBatallonesJugador(uIDJugador, todos);
    for (const uint32_t uID : todos)
        if (m_Servicios.pEvaluadorReglas->CanCurarBatallonEnUbicacion(uID, uIDJugador))
            batallones.Insert(uID);
}

// Applies the rule on repairing within a fleet to all of the player's ships, moored ones included;
// the evaluator decides which of them qualify.
void svcGestorMilitar::GetBarcosReparables(uint32_t uIDJugador, CIdSet& barcos) const
{
    if (m_Servicios.pEvaluadorReglas == nullptr)
        return;
    CIdSet todos;
    GetBarcosJugador(uIDJugador, todos);
    for (const uint32_t uID : todos)
        if (m_Servicios.pEvaluadorReglas->PuedeRepararBarcoEnFlota(uID, uIDJugador))
            barcos.Insert(uID);
}

// Upkeep and power.

sRiquezas svcGestorMilitar::GetMantenimientoBatallones(uint32_t uIDJugador) const
{
    sRiquezas total;
    if (m_Servicios.pEvaluadorReglas == nullptr)
        return total;
    CIdSet batallones;
    GetBatallonesJugador(uIDJugador, batallones);
    for (const uint32_t uID : batallones)
        total += m_Servicios.pEvaluadorReglas->GetMantenimientoBatallonUbicacion(uIDJugador, uID);
    return total;
}

sRiquezas svcGestorMilitar::GetMantenimientoBarcos(uint32_t uIDJugador) const
{
    sRiquezas total;
    if (m_Servicios.pEvaluadorReglas == nullptr)
        return total;
    CIdSet barcos;
    GetBarcosJugador(uIDJugador, barcos);
    for (const uint32_t uID : barcos)
        total += m_Servicios.pEvaluadorReglas->GetMantenimientoBarco(uIDJugador, uID);
    return total;
}

sRiquezas svcGestorMilitar::GetMantenimientoMilitar(uint32_t uIDJugador) const
{
    sRiquezas total = GetMantenimientoBatallones(uIDJugador);
    total += GetMantenimientoBarcos(uIDJugador);
    return total;
}

// Values the player's battalions and ships separately and returns the mean of the two. Land 120
// and sea 80 give 100; land 120 with no value at sea gives 60, so a purely land power counts for
// half its value.
float svcGestorMilitar::GetPoderMilitar(uint32_t uIDJugador) const
{
    if (m_svcEvaluadorConflictos == nullptr)
        return 0.0f;
    CIdSet batallones;
    CIdSet barcos;
    GetBatallonesJugador(uIDJugador, batallones);
    GetBarcosJugador(uIDJugador, barcos);
    // The evaluator takes pooled lists, while the player queries deliver identifier sets, hence
    // the copies.
    CKeyedPoolList setBatallones(true);
    CKeyedPoolList setBarcos(true);
    Copiar(batallones, setBatallones);
    Copiar(barcos, setBarcos);
    TPresenciaMilitar tierra;
    TPresenciaMilitar mar;
    m_svcEvaluadorConflictos->GetValorCombateBatallones(setBatallones, tierra);
    m_svcEvaluadorConflictos->GetValorCombateBarcos(setBarcos, mar);
    return (tierra.fValorBando + mar.fValorBando) * 0.5f;
}

// Adds one to each unit's rank or crew type, sums, and divides by the number of units plus one.
// Battalions of ranks 1, 2 and 3 give 2 + 3 + 4 = 9, then 9 / 4 = 2.25, which rounds to 2. An
// empty or unknown group gives 0.
int32_t svcGestorMilitar::GetNivelMedioAgrupacion(uint32_t uID, uint32_t uTipo) const
{
    CKeyedPoolList efectivos(true);
    GetEfectivosDe(uTipo, uID, efectivos);
    const uint32_t n = efectivos.GetCount();
    if (n == 0)
        return 0;
    uint32_t uSuma = 0;
    // A negative crew type is raised to 0 before the conversion to unsigned, where it would
    // otherwise wrap to a huge number and ruin the sum.
    for (const CKeyedPoolList::SNode* p = efectivos.GetFirst(); p != nullptr; p = p->m_pNext)
        uSuma += (uTipo == 0 ? GetRangoBatallon(p->m_data)
                             : static_cast<uint32_t>(std::max(GetTipoTripulacionBarco(p->m_data), 0))) +
                 1;
    // The division is done in floating point so that rounding sees the fraction. Halves round away
    // from zero: a single battalion of rank 0 gives 1 / 2 and ends at 1.
    return static_cast<int32_t>(std::lround(static_cast<double>(uSuma) / static_cast<double>(n + 1)));
}

// Armies that are unknown or have no commander both answer 0 and are left out, so the result can
// be smaller than the input.
void svcGestorMilitar::GetMandosDeEjercitos(const CIdSet& ejercitos, CIdSet& mandos) const
{
    for (const uint32_t uID : ejercitos)
        if (const uint32_t uIDMando = GetIDMandoDeEjercito(uID); uIDMando != 0)
            mandos.Insert(uIDMando);
}

// Groups that no longer exist report a size of 0 and are filtered out along with the empty ones.
void svcGestorMilitar::AnyadirAgrupacionesConEfectivos(uint32_t uTipo, const CIdSet& agrupaciones,
                                                       CIdSet& out) const
{
    for (const uint32_t uID : agrupaciones)
        if (GetNumEfectivosDe(uTipo, uID) > 0)
            out.Insert(uID);
}

uint32_t svcGestorMilitar::ContarAgrupacionesConEfectivos(uint32_t uTipo, const CIdSet& agrupaciones) const
{
    CIdSet con;
    AnyadirAgrupacionesConEfectivos(uTipo, agrupaciones, con);
    return con.GetCount();
}

void svcGestorMilitar::GetProvinciasConAgrupaciones(uint32_t uTipo, uint32_t uIDJugador,
                                                    CIdSet& provincias) const
{
    // Walks the service's groups by index rather than the player's record, since both the owner
    // and the current province are read from the group itself.
    for (uint32_t i = 0; i < GetNumAgrupaciones(uTipo); ++i)
        if (const CAgrupacionMilitar* p = GetAgrupacionPorIndice(uTipo, i); p->GetIDJugador() == uIDJugador)
            provincias.Insert(p->GetIDProvincia());
}

void svcGestorMilitar::GetPropietariosAgrupaciones(uint32_t uTipo, const CIdSet& agrupaciones,
                                                   CIdSet& jugadores) const
{
    for (const uint32_t uID : agrupaciones)
        if (const CAgrupacionMilitar* p = GetAgrupacion(uTipo, uID))
            jugadores.Insert(p->GetIDJugador());
}

uint32_t svcGestorMilitar::ContarAgrupacionesEnProvincia(uint32_t uIDProvincia, uint32_t uIDJugador,
                                                         uint32_t uTipo) const
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < GetNumAgrupaciones(uTipo); ++i)
        if (const CAgrupacionMilitar* p = GetAgrupacionPorIndice(uTipo, i);
            p->GetIDJugador() == uIDJugador && p->GetIDProvincia() == uIDProvincia)
            ++n;
    return n;
}

// Orderings: an entry goes before the first it beats, so ties keep their order of arrival.

void svcGestorMilitar::OrdenarPorTurnoCreacion(const CIdSet& efectivos, uint32_t uTipo,
                                               std::list<TEfectivoTurno>& lista) const
{
    for (const uint32_t uID : efectivos)
    {
        TEfectivoTurno entrada{uID, uTipo, 0};
        if (const SBatallon* p = uTipo == 0 ? Batallon(uID) : nullptr)
            entrada.uTurnoCreacion = p->uTurnoCreacion;
        else if (const TBarco* pBarco = uTipo == 1 ? Barco(uID) : nullptr)
            entrada.uTurnoCreacion = pBarco->uTurnoCreacion;
        else
            continue;
        auto it = lista.begin();
        while (it != lista.end() && it->uTurnoCreacion >= entrada.uTurnoCreacion)
            ++it;
        lista.insert(it, entrada);
    }
}

// Both kinds go into one list, the ships being merged into the already ordered battalions.
// Battalions are inserted first, so at equal turns they come before ships. The caller must pass an
// empty or equally ordered list.
void svcGestorMilitar::GetEfectivosPorAntiguedad(uint32_t uIDJugador, bool bBatallones, bool bBarcos,
                                                 std::list<TEfectivoTurno>& lista) const
{
    if (bBatallones)
    {
        CIdSet batallones;
        GetBatallonesJugador(uIDJugador, batallones);
        OrdenarPorTurnoCreacion(batallones, 0, lista);
    }
    if (bBarcos)
    {
        CIdSet barcos;
        GetBarcosJugador(uIDJugador, barcos);
        OrdenarPorTurnoCreacion(barcos, 1, lista);
    }
}

// Keeps commanders only and ranks them by troop type value, then by experience. Type 0x80000 with
// 10 experience, 0x40000 with 90 and 0x80000 with 30 come out as third, first, second: experience
// never outweighs type.
void svcGestorMilitar::OrdenarMandos(const CIdSet& batallones, std::list<uint32_t>& lista) const
{
    for (const uint32_t uID : batallones)
    {
        const SBatallon* pMando = Batallon(uID);
        if (pMando == nullptr || (pMando->TipoTropa & kConsultasMascaraMando) == 0)
            continue;
        auto it = lista.begin();
        for (; it != lista.end(); ++it)
        {
            // Entries already in the list are read without a test, so whatever the caller passes
            // in must consist of existing battalions. Those added here have been checked above.
            const SBatallon* pOtro = Batallon(*it);
            if (pMando->TipoTropa > pOtro->TipoTropa ||
                (pMando->TipoTropa == pOtro->TipoTropa && pMando->uExperiencia > pOtro->uExperiencia))
                break;
        }
        lista.insert(it, uID);
    }
}

// The input passes through a set, so ties follow the set's order and not that of the vector. The
// ranking is appended to the output.
void svcGestorMilitar::OrdenarMandos(const std::vector<uint32_t>& batallones,
                                     std::vector<uint32_t>& ordenados) const
{
    CIdSet set;
    for (const uint32_t uID : batallones)
        set.Insert(uID);
    std::list<uint32_t> lista;
    OrdenarMandos(set, lista);
    ordenados.insert(ordenados.end(), lista.begin(), lista.end());
}

// Ranks the armies' commanders and then replaces each one by his army. Armies without a commander
// do not appear in the result.
void svcGestorMilitar::OrdenarEjercitosPorMando(const CIdSet& ejercitos, std::list<uint32_t>& lista) const
{
    CIdSet mandos;
    GetMandosDeEjercitos(ejercitos, mandos);
    OrdenarMandos(mandos, lista);
    // The whole list is rewritten in place, so it must be empty on entry: an army identifier
    // already there would be taken for a battalion.
    for (uint32_t& uID : lista)
        uID = GetIDEjercitoDeBatallon(uID);
}

void svcGestorMilitar::OrdenarPorValorCombate(const CIdSet& efectivos, std::list<uint32_t>& lista,
                                              uint32_t uTipo) const
{
    if (uTipo > 1)
        return;
    // Without the conflicts' values the units keep their order; dropping them would lose them to callers
    // that place what the list names and destroy the rest.
    if (m_svcEvaluadorConflictos == nullptr)
    {
        lista.insert(lista.end(), efectivos.begin(), efectivos.end());
        return;
    }
    // Holds the values of the units inserted so far, position by position beside the list, so that
    // a unit is valued once and not again at each comparison. Since it starts empty, entries the
    // caller left in the list end up behind the new ones.
    std::list<float> valores;
    for (const uint32_t uID : efectivos)
    {
        TPresenciaMilitar presencia;
        m_svcEvaluadorConflictos->GetValorCombateUnidad(uID, uTipo, presencia);
        auto itValor = valores.begin();
        auto it = lista.begin();
        // Both iterators must advance together to keep values and units paired. A unit moves ahead
        // only when its value is higher by more than the small margin, so near-equal values count
        // as ties. Values 10, 25 and 10 give 25, 10, 10.
        while (itValor != valores.end() && !(*itValor < presencia.fValorBando - 1e-6f))
        {
            ++itValor;
            ++it;
        }
        valores.insert(itValor, presencia.fValorBando);
        lista.insert(it, uID);
    }
}

// This overload handles battalions only, as the fixed kind 0 shows; ship identifiers passed here
// would be valued as battalions.
void svcGestorMilitar::OrdenarPorValorCombate(const std::vector<uint32_t>& batallones,
                                              std::vector<uint32_t>& ordenados) const
{
    CIdSet set;
    for (const uint32_t uID : batallones)
        set.Insert(uID);
    std::list<uint32_t> lista;
    OrdenarPorValorCombate(set, lista, 0);
    ordenados.insert(ordenados.end(), lista.begin(), lista.end());
}

// Finds the building that houses a unit outside any group, and gives 0 for grouped or missing
// units. It takes the first building of the right kind in the province and does not compare
// owners.
uint32_t svcGestorMilitar::GetIDEdificioDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const
{
    if (!ExisteEfectivo(uIDEfectivo, uTipo) || !IsEfectivoSinAgrupacion(uTipo, uIDEfectivo))
        return 0;
    const uint32_t uIDProvincia = GetIDProvinciaEfectivo(uIDEfectivo, uTipo);
    if (uTipo == 0)
        return GetIDEdificioDeProvincia(uIDProvincia, 0);
    const CProvincia* pProvincia =
        m_Servicios.pMapa != nullptr ? m_Servicios.pMapa->GetProvincia(uIDProvincia) : nullptr;
    // Reverses the path of GetEfectivosAlojados: a moored ship is in a sea province, so its port
    // has to be sought in the coastal province that one refers to.
    return pProvincia != nullptr ? GetIDEdificioDeProvincia(pProvincia->GetIDProvinciaCostera(), 3) : 0;
}

#include "platform/Safeguards.h"
