// Yes/no and count questions about players, countries and units: elimination, races for a country,
// visibility, treaty lengths, and whether a unit may be disbanded, handed over or repaired.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/groups/AgrupacionMilitar.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>

namespace
{
// Country states as GetEstadoPais reports them; the values must agree with the map service.
constexpr uint32_t kEstadoLibre = 0;
constexpr uint32_t kEstadoImperio = 4;
constexpr uint32_t kTipoBatallon = 0;
// Serves both as the unit kind for ships and as the group kind for fleets, since both numberings
// use 1.
constexpr uint32_t kTipoBarco = 1;
constexpr uint32_t kUbicacionMar = 1;
} // namespace

// Gives -1 when the country has no definition or the services are absent. Callers compare with 0
// and 1, so -1 matches neither and each caller's test decides what that means.
int32_t CEvaluadorReglas::GetCategoriaPais(uint32_t uIDPais) const
{
    const uint32_t uIdx = m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetIdxIDDefPais(uIDPais) : 0;
    return uIdx != 0 && m_Servicios.pDefPaises != nullptr ? m_Servicios.pDefPaises->GetCategoriaPais(uIdx)
                                                          : -1;
}

// The reach kind is handed on to the player service unchanged. The rules below use kind 1 for
// annexation and kind 3 for competing over a country.
bool CEvaluadorReglas::IsPaisEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDPais) const
{
    return m_svcGestorJugadores != nullptr &&
           m_svcGestorJugadores->IsPaisEnAlcance(uIDJugador, uTipo, uIDPais);
}

bool CEvaluadorReglas::IsProvinciaEnAlcance(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDProvincia) const
{
    return m_svcGestorJugadores != nullptr &&
           m_svcGestorJugadores->IsProvinciaEnAlcance(uIDJugador, uTipo, uIDProvincia);
}

// Without a relations service nobody counts as at war: rules that need peace pass this check,
// while an armistice proposal is refused.
bool CEvaluadorReglas::IsEnGuerra(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    return m_svcGestorRelaciones != nullptr && m_svcGestorRelaciones->IsEnGuerra(uIDJugadorA, uIDJugadorB);
}

bool CEvaluadorReglas::IsAliadoEnConflicto(uint32_t uIDJugadorA, uint32_t uIDJugadorB) const
{
    return m_svcGestorDiplomacia != nullptr &&
           m_svcGestorDiplomacia->IsAliadoEnConflicto(uIDJugadorA, uIDJugadorB);
}

// Means not in play rather than eliminated: it is also true for an unknown id and when there is no
// player service. Message rules depend on this to use a player without a null test afterwards.
bool CEvaluadorReglas::IsMuerto(uint32_t uIDJugador) const
{
    return !EsJugadorEnJuego(uIDJugador);
}

bool CEvaluadorReglas::EsJugadorNoEliminado(uint32_t uIDJugador) const
{
    return GetJugadorEnJuego(uIDJugador) != nullptr;
}

bool CEvaluadorReglas::EsJugadorEnJuego(uint32_t uIDJugador) const
{
    return m_svcGestorJugadores != nullptr && m_svcGestorJugadores->GetJugador(uIDJugador) != nullptr &&
           !m_svcGestorJugadores->IsJugadorEliminado(uIDJugador);
}

// True when both players could go for the same country: it has category 1 and is not in the empire
// state, and both are in play, pass CheckPaisInicial and have it within reach kind 3. Swapping the
// players gives the same answer, and a player never competes with itself.
bool CEvaluadorReglas::CompitenPorAnexion(uint32_t uIDJugadorA, uint32_t uIDJugadorB, uint32_t uIDPais) const
{
    if (uIDJugadorA == uIDJugadorB || GetCategoriaPais(uIDPais) != 1 || m_svcMapaGestion == nullptr ||
        m_svcMapaGestion->GetEstadoPais(uIDPais) == kEstadoImperio)
        return false;
    const CJugador* pA = GetJugadorEnJuego(uIDJugadorA);
    const CJugador* pB = GetJugadorEnJuego(uIDJugadorB);
    return pA != nullptr && pB != nullptr && pA->CheckPaisInicial() && pB->CheckPaisInicial() &&
           IsPaisEnAlcance(uIDJugadorA, 3, uIDPais) && IsPaisEnAlcance(uIDJugadorB, 3, uIDPais);
}

bool CEvaluadorReglas::EsMsjConCambioGlobal(uint32_t uTipoMensaje)
{
    return uTipoMensaje == MD_MEJORARELACIONES || uTipoMensaje == MD_DECLARACIONGUERRA ||
           uTipoMensaje == MD_PROPOSICIONARMISTICIO;
}

// A country can be influenced unless it is the player's own, has category 0 or belongs to someone
// the player is at war with. An undefined country is refused first, by its index of 0, because its
// category of -1 would get past the test against 0.
bool CEvaluadorReglas::PuedeInfluirEnPais(uint32_t uIDJugador, uint32_t uIDPais) const
{
    if (m_svcMapaGestion == nullptr || m_svcMapaGestion->GetIdxIDDefPais(uIDPais) == 0)
        return false;
    const uint32_t uIDPropietario = m_svcMapaGestion->GetIDJugadorDePais(uIDPais);
    if (uIDPropietario == uIDJugador || GetCategoriaPais(uIDPais) == 0)
        return false;
    return !IsEnGuerra(uIDJugador, uIDPropietario);
}

// Also decides diplomatic scope through IsJugadorEnAmbito, so a change to the accepted states or
// the reach kind changes who may send messages to whom.
bool CEvaluadorReglas::IsPaisAnexionable(uint32_t uIDJugador, uint32_t uIDPais) const
{
    const CJugador* pJugador = GetJugadorEnJuego(uIDJugador);
    if (pJugador == nullptr || m_svcMapaGestion == nullptr)
        return false;
    const uint32_t uEstado = m_svcMapaGestion->GetEstadoPais(uIDPais);
    // Only the free and empire states qualify, and a country the player already controls is not
    // annexable again.
    if ((uEstado != kEstadoLibre && uEstado != kEstadoImperio) || pJugador->IsPaisControlado(uIDPais))
        return false;
    return IsPaisEnAlcance(uIDJugador, 1, uIDPais);
}

bool CEvaluadorReglas::IsProvinciaVisible(uint32_t uIDJugador, uint32_t uIDProvincia) const
{
    const CProvincia* pProvincia =
        m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetProvincia(uIDProvincia) : nullptr;
    if (pProvincia == nullptr)
        return false;
    // Id 0 is kept from matching as owner. Otherwise a province whose owner is 0 would be seen as
    // belonging to player 0.
    return (uIDJugador != 0 && pProvincia->GetIDJugador() == uIDJugador) ||
           IsProvinciaEnAlcance(uIDJugador, 1, uIDProvincia);
}

// A player sees its own groups wherever they are, and those of others when the group's province is
// within reach kind 0. Seeing a province uses kind 1, so a visible province doesn't by itself make
// the armies in it visible.
bool CEvaluadorReglas::IsAgrupacionVisible(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDAgrupacion) const
{
    if (m_svcGestorMilitar == nullptr)
        return false;
    const CAgrupacionMilitar* pAgrupacion = m_svcGestorMilitar->GetAgrupacion(uTipo, uIDAgrupacion);
    if (pAgrupacion == nullptr)
        return false;
    return m_svcGestorMilitar->GetIDJugadorDeAgrupacion(uTipo, uIDAgrupacion) == uIDJugador ||
           IsProvinciaEnAlcance(uIDJugador, 0, pAgrupacion->GetIDProvincia());
}

bool CEvaluadorReglas::IsEjercitoVisible(uint32_t uIDJugador, uint32_t uIDEjercito) const
{
    return IsAgrupacionVisible(uIDJugador, 0, uIDEjercito);
}

bool CEvaluadorReglas::IsFlotaVisible(uint32_t uIDJugador, uint32_t uIDFlota) const
{
    return IsAgrupacionVisible(uIDJugador, 1, uIDFlota);
}

// States 2, 3 and 5 forbid building. With no map service the state is taken as 0, which allows it.
bool CEvaluadorReglas::EsPosibleConstruirEnPais(uint32_t uIDPais) const
{
    const uint32_t uEstado = m_svcMapaGestion != nullptr ? m_svcMapaGestion->GetEstadoPais(uIDPais) : 0;
    return uEstado != 2 && uEstado != 3 && uEstado != 5;
}

// The pass lasts the longer of the configured maximum and the turns of mutual protection between
// the two: with 10 and 25 the answer is 25, so the pass isn't shorter than the protection.
uint32_t CEvaluadorReglas::GetTurnosPermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    const uint32_t uProteccion = m_svcGestorRelaciones != nullptr
                                     ? m_svcGestorRelaciones->GetTurnosProteccionMutua(uIDJugador, uIDOtro)
                                     : 0;
    return std::max(m_ReglasGen.reglasDiplomacia.maxTurnosTratos.uPermisoPaso, uProteccion);
}

uint32_t CEvaluadorReglas::GetMaxTurnosProteccionMutua() const
{
    return m_ReglasGen.reglasDiplomacia.maxTurnosTratos.uProteccionMutua;
}

// The count of protection blocks is asked for without naming a player, so the cap is shared and
// not one per player. With a cap of 3, 2 blocks leave room and 3 don't. Without a diplomacy
// service the count is 0.
bool CEvaluadorReglas::HayProteccionesLibres(uint32_t uIDJugador) const
{
    if (GetJugadorEnJuego(uIDJugador) == nullptr)
        return false;
    const uint32_t uBloques =
        m_svcGestorDiplomacia != nullptr ? m_svcGestorDiplomacia->GetNumBloquesProteccion() : 0;
    return uBloques < m_ReglasGen.reglasDiplomacia.cfgProteccionMutua.uMaxProtecciones;
}

// The player must be in play, and its heir able to marry and not married yet. This covers one
// side; CanProponerMatrimonio adds the check of the pair.
bool CEvaluadorReglas::PuedeCasarHeredero(uint32_t uIDJugador) const
{
    return GetJugadorEnJuego(uIDJugador) != nullptr && m_svcGestorHerederos != nullptr &&
           m_svcGestorHerederos->PuedeCasarse(uIDJugador) &&
           !m_svcGestorHerederos->IsHerederoCasado(uIDJugador);
}

// A unit inside an army or fleet can be disbanded at once. One outside a group depends on its
// building, which must exist and be usable. Ownership is not checked here, so a caller that needs
// it must test it.
bool CEvaluadorReglas::PuedeLicenciarEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const
{
    if (m_svcGestorMilitar == nullptr)
        return false;
    if (!m_svcGestorMilitar->IsEfectivoSinAgrupacion(uTipo, uIDEfectivo))
        return true;
    const CEdificio* pEdificio =
        m_svcMapaGestion != nullptr
            ? m_svcMapaGestion->GetEdificio(m_svcGestorMilitar->GetIDEdificioDeEfectivo(uTipo, uIDEfectivo))
            : nullptr;
    return pEdificio != nullptr && pEdificio->IsUsable();
}

// The unit must be outside a group and in a usable building, and the two players different, both
// in play and not at war. That is enough for a ship, while a battalion must also fit the
// receiver's country or pass the tests at the end. The id comes before the kind here, the reverse
// of PuedeLicenciarEfectivo.
bool CEvaluadorReglas::PuedeCederEfectivo(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t uIDReceptor) const
{
    if (m_svcGestorMilitar == nullptr || m_svcMapaGestion == nullptr)
        return false;
    const uint32_t uIDPropietario = m_svcGestorMilitar->GetIDJugadorDeAgrupacion(uTipo, uIDEfectivo);
    const CJugador* pPropietario = GetJugadorEnJuego(uIDPropietario);
    const CJugador* pReceptor = GetJugadorEnJuego(uIDReceptor);
    if (uIDPropietario == uIDReceptor || pPropietario == nullptr || pReceptor == nullptr ||
        IsEnGuerra(uIDPropietario, uIDReceptor) ||
        !m_svcGestorMilitar->IsEfectivoSinAgrupacion(uTipo, uIDEfectivo))
        return false;
    const CEdificio* pEdificio =
        m_svcMapaGestion->GetEdificio(m_svcGestorMilitar->GetIDEdificioDeEfectivo(uTipo, uIDEfectivo));
    const bool bUsable = pEdificio != nullptr && pEdificio->IsUsable();
    // Settles two cases in one return: an unusable building refuses every kind, and a ship in a
    // usable one needs nothing more.
    if (!bUsable || uTipo == kTipoBarco)
        return bUsable;
    // A kind other than battalion leaves the pointer null, and so ends in the refusal below
    // instead of being looked up as a troop.
    const SBatallon* pBatallon = uTipo == kTipoBatallon ? BuscarBatallon(uIDEfectivo) : nullptr;
    const sDefTropa* pDef = pBatallon != nullptr ? BuscarDefTropa(pBatallon->uIdxIDDef) : nullptr;
    if (pDef == nullptr || m_Servicios.pDefTropas == nullptr)
        return false;
    const uint32_t uIdxPaisReceptor = m_svcMapaGestion->GetIdxIDDefPais(pReceptor->GetIDPaisInicial());
    const StrHandle hIDTropa =
        m_Servicios.pIdxDefsConverter != nullptr
            ? m_Servicios.pIdxDefsConverter->GetIDFromIdx(pDef->uIdxIDThis, pDef->idxContext)
            : StrHandle();
    // Either condition is enough: the receiver's country has its own definition of this troop, or
    // the owner's starting country is not of category 0.
    if (m_Servicios.pDefTropas->GetIdxDefPais(hIDTropa, uIdxPaisReceptor) != 0 ||
        GetCategoriaPais(pPropietario->GetIDPaisInicial()) != 0)
        return true;
    // Reached when the owner's country is of category 0 and the receiver's has no such troop. The
    // battalion may then be handed over if its uIdxIDDefPaisDonde is not the owner's starting
    // country.
    return pBatallon->uIdxIDDefPaisDonde !=
           m_svcMapaGestion->GetIdxIDDefPais(pPropietario->GetIDPaisInicial());
}

// A damaged ship can be repaired in a sea province whose coastal province has a harbour and
// belongs to the player or to a mutual protection partner. The province passed in must be the sea
// one, as a land province is refused.
bool CEvaluadorReglas::PuedeRepararBarco(uint32_t uIDBarco, uint32_t uIDJugador,
                                         uint32_t uIDProvinciaMar) const
{
    if (GetJugadorEnJuego(uIDJugador) == nullptr || m_svcGestorMilitar == nullptr ||
        m_svcMapaGestion == nullptr || !m_svcGestorMilitar->IsEfectivoDanyado(kTipoBarco, uIDBarco) ||
        m_svcMapaGestion->GetUbicacionProvincia(uIDProvinciaMar) != kUbicacionMar)
        return false;
    const CProvincia* pMar = m_svcMapaGestion->GetProvincia(uIDProvinciaMar);
    // The sea province names its coastal province by id. A null at either step refuses the repair.
    const CProvincia* pCosta =
        pMar != nullptr ? m_svcMapaGestion->GetProvincia(pMar->GetIDProvinciaCostera()) : nullptr;
    if (pCosta == nullptr)
        return false;
    const uint32_t uIDPropietario = pCosta->GetIDJugador();
    // The relations service is needed only for a coast owned by someone else, so a player's own
    // harbour works without it.
    if (uIDPropietario != uIDJugador &&
        (m_svcGestorRelaciones == nullptr ||
         !m_svcGestorRelaciones->IsProteccionMutua(uIDJugador, uIDPropietario)))
        return false;
    return pCosta->GetIDEdificioPuerto() != 0;
}

// A ship in no fleet is judged by its own province. For one in a fleet, the province given by the
// map service and the one stored in the fleet must both allow the repair.
bool CEvaluadorReglas::PuedeRepararBarcoEnFlota(uint32_t uIDBarco, uint32_t uIDJugador) const
{
    if (m_svcGestorMilitar == nullptr || m_svcMapaGestion == nullptr)
        return false;
    const uint32_t uIDFlota = m_svcGestorMilitar->GetIDAgrupacionDeEfectivo(kTipoBarco, uIDBarco);
    if (uIDFlota == 0)
        return PuedeRepararBarco(uIDBarco, uIDJugador,
                                 m_svcGestorMilitar->GetIDProvinciaEfectivo(uIDBarco, kTipoBarco));
    const CAgrupacionMilitar* pFlota = m_svcGestorMilitar->GetAgrupacion(kTipoBarco, uIDFlota);
    if (pFlota == nullptr)
        return false;
    const uint32_t uDestino = m_svcMapaGestion->GetIDProvinciaAgrupacion(kTipoBarco, uIDFlota);
    const uint32_t uActual = pFlota->GetIDProvincia();
    // The second check is skipped when the provinces match: with 12 from both sources one test is
    // enough, while with 12 and 15 each must pass.
    return PuedeRepararBarco(uIDBarco, uIDJugador, uDestino) &&
           (uDestino == uActual || PuedeRepararBarco(uIDBarco, uIDJugador, uActual));
}

#include "platform/Safeguards.h"
