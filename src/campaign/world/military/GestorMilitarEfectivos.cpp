// The military service's changes to single units: experience and levels, promotions, attributes, changes of
// troop, desertion, merging, repair and reinforcement.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"

#include <algorithm>
#include <cmath>

namespace
{
// Covers four adjacent type bits, 0x40000, 0x80000, 0x100000 and 0x200000. A troop type that
// shares any bit with it is treated as a commander, which bars it from merging.
constexpr uint32_t kEfectivosMascaraMando = 0x3C0000;
constexpr uint32_t kEfectivosMariscal = 0x200000;
constexpr uint32_t kVidaPorHombre = 100;

// Takes the type reached by the promotion, not the one left behind. A type without a code here,
// such as 0x40000, gives null, and Ascender then sends no notification.
const char* CodigoAscenso(uint32_t uTipo)
{
    switch (uTipo)
    {
    case 0x80000:
        return "NG_TENIENTE2CAPITAN";
    case 0x100000:
        return "NG_CAPITAN2GENERAL";
    case kEfectivosMariscal:
        return "NG_GENERAL2MARISCAL";
    default:
        return nullptr;
    }
}
/// The player object to charge; null when none.
CJugador* Jugador(const svcGestorJugadores* pJugadores, uint32_t uIDJugador)
{
    for (size_t i = 0; pJugadores != nullptr && pJugadores->GetJugadorAt(i) != nullptr; ++i)
        if (CJugador* p = pJugadores->GetJugadorAt(i); p->GetIDJugador() == uIDJugador)
            return p;
    return nullptr;
}
} // namespace

// Looks the full-strength values up by owner, troop type and level, so a caller that has just
// changed any of these must write the change to the battalion first. On false, desc is left as it
// was.
bool svcGestorMilitar::DescTropa(const SBatallon& batallon, TDescTropa& desc) const
{
    if (m_Servicios.pEvaluadorReglas == nullptr)
        return false;
    desc = m_Servicios.pEvaluadorReglas->GetDescTropaJugador(batallon.uIDJugador, batallon.TipoTropa,
                                                             batallon.rango);
    return true;
}

// Follows the upgrade index of the current definition to its text ID, then finds the version of
// that ID for the owner's country. The battalion is written only once that version is found, so a
// missing definition or service leaves it untouched. Level, experience and Atributos are not
// altered here.
void svcGestorMilitar::Ascender(uint32_t uIDBatallon, bool bNotificar)
{
    SBatallon* pBatallon = Batallon(uIDBatallon);
    const sDefTropa* pActual = pBatallon != nullptr && m_Servicios.pDefTropas != nullptr
                                   ? m_Servicios.pDefTropas->GetDef(pBatallon->uIdxIDDef)
                                   : nullptr;
    if (pActual == nullptr || m_Servicios.pConverter == nullptr)
        return;
    const StrHandle& hID = m_Servicios.pConverter->GetIDFromIdx(pActual->uIdxDefTropaUpgrade, DEFCTX_TROPAS);
    const sDefTropa* pNueva =
        m_Servicios.pDefTropas->FindDefPais(hID, GetIdxPaisJugador(pBatallon->uIDJugador));
    if (pNueva == nullptr)
        return;
    pBatallon->uIdxIDDef = pNueva->uIdxIDThis;
    pBatallon->TipoTropa = pNueva->tipo;
    pBatallon->uMaxTropas = pNueva->uMaxTropas;
    // An army led by this battalion must take in the new definition, so its commander is refreshed
    // after the type has been written. Other members of the army need no such step.
    if (CEjercito* pEjercito = GetEjercito(pBatallon->uIDEjercito);
        pEjercito != nullptr && pEjercito->GetIDMando() == uIDBatallon)
        pEjercito->RefrescarMando();
    if (m_Servicios.pHistorial != nullptr)
        m_Servicios.pHistorial->RegistrarMandoAscendido(pBatallon->uIDJugador, uIDBatallon,
                                                        pBatallon->uIdxIDDef);
    // The type is already the new one here: a battalion that has just become 0x100000 sends
    // NG_CAPITAN2GENERAL. The owner is given as both players of the notification.
    const char* pszCodigo = CodigoAscenso(pBatallon->TipoTropa);
    if (bNotificar && pszCodigo != nullptr && m_Servicios.pJugadores != nullptr)
        m_Servicios.pJugadores->AddNotificacion(pBatallon->uIDJugador, pBatallon->uIDJugador, 0,
                                                StrHandle(pszCodigo), {uIDBatallon}, {}, StrHandle());
}

// Promotes without notification each commander of the given type that the rules accept.
// kEfectivosMariscal is turned away at once, since there is no step above it. IDs are gathered
// first and visited once, so a battalion climbs at most one step per call.
void svcGestorMilitar::AscenderMandos(uint32_t uIDJugador, uint32_t uTipoMando)
{
    if (uTipoMando == kEfectivosMariscal || m_Servicios.pEvaluadorReglas == nullptr)
        return;
    CIdSet batallones;
    GetBatallonesJugador(uIDJugador, batallones);
    for (const uint32_t uID : batallones)
        if (const SBatallon* p = Batallon(uID); p != nullptr && p->TipoTropa == uTipoMando &&
                                                m_Servicios.pEvaluadorReglas->CanMejorarBatallon(uID, false))
            Ascender(uID, false);
}

// Adds the gains of one battle result to a commander. True means that the rules allowed a
// promotion and Ascender was called with notification; false covers both a missing unit or service
// and a commander that only gained experience.
bool svcGestorMilitar::GanarExperienciaMando(uint32_t uIDBatallon, uint32_t uResultado)
{
    SBatallon* pBatallon = Batallon(uIDBatallon);
    const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
    if (pBatallon == nullptr || pReglas == nullptr)
        return false;
    // Experience and morale are added before CanMejorarBatallon is asked, because that call
    // receives only the ID and the gain has to be in the record by then.
    pBatallon->uExperiencia += pReglas->GetIncExpBatallon(uResultado, false);
    pBatallon->uBonusMoral += pReglas->GetReglasResBatalla().incMoralMandos.uIncMoral;
    if (!pReglas->CanMejorarBatallon(uIDBatallon, true))
        return false;
    Ascender(uIDBatallon, true);
    return true;
}

// uTipo 1 selects a ship and 0 a battalion; other values, and IDs that are not found, change
// nothing. Unlike GanarExperienciaMando, this raises the level inside the same definition and
// never changes the troop type.
void svcGestorMilitar::GanarExperiencia(uint32_t uTipo, uint32_t uIDEfectivo, uint32_t uResultado)
{
    const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
    if (pReglas == nullptr)
        return;
    if (TBarco* pBarco = uTipo == 1 ? Barco(uIDEfectivo) : nullptr)
    {
        const uint32_t uGanancia = pReglas->GetIncExpBarco(uResultado, false);
        // The old experience and the gain go in as separate arguments, so the gain is added to the
        // record only afterwards; adding it earlier would count it twice. A negative crew level is
        // raised to 0 first, because -1 converted to unsigned would become 4294967295.
        pBarco->tipoTripulacion = static_cast<int32_t>(pReglas->SubirRangoBarco(
            static_cast<uint32_t>(std::max(pBarco->tipoTripulacion, 0)), pBarco->uExperiencia, uGanancia));
        pBarco->uExperiencia += uGanancia;
        return;
    }
    SBatallon* pBatallon = uTipo == 0 ? Batallon(uIDEfectivo) : nullptr;
    if (pBatallon == nullptr)
        return;
    const uint32_t uGanancia = pReglas->GetIncExpBatallon(uResultado, false);
    // As with ships, the new level is worked out from the experience before the gain. The gain is
    // then stored even when the level stays the same.
    const uint32_t uNivel = pReglas->SubirRangoBatallon(pBatallon->rango, pBatallon->uExperiencia, uGanancia);
    pBatallon->uExperiencia += uGanancia;
    if (uNivel == pBatallon->rango)
        return;
    // The level must be stored before DescTropa runs, since the lookup reads it from the
    // battalion.
    pBatallon->rango = uNivel;
    // The lookup overwrites the whole block with full-strength values, so the present men and life
    // are saved and put back. A battalion of 40 men that rises a level still has 40 men, with the
    // new level's other attributes.
    const TDescTropa antes = pBatallon->Atributos;
    if (DescTropa(*pBatallon, pBatallon->Atributos))
    {
        pBatallon->Atributos.m_uUnidades = antes.m_uUnidades;
        pBatallon->Atributos.m_VidaActual = antes.m_VidaActual;
    }
}

// Moves the player's battalions at exactly uNivel up one level. Those already above or below are
// left alone, and one raised here is not met again in the same call. Atributos are not rebuilt;
// RecalcularAtributos does that.
void svcGestorMilitar::SubirNivelTropas(uint32_t uIDJugador, uint32_t uNivel)
{
    // The top level has no successor and is returned unchanged, which ends the call here.
    const uint32_t uSiguiente = CEvaluadorReglas::GetRangoSiguiente(uNivel);
    if (uSiguiente == uNivel || m_Servicios.pEvaluadorReglas == nullptr)
        return;
    CIdSet batallones;
    GetBatallonesJugador(uIDJugador, batallones);
    for (const uint32_t uID : batallones)
        if (SBatallon* p = Batallon(uID); p != nullptr && p->rango == uNivel)
        {
            p->rango = uSiguiente;
            p->uExperiencia += m_Servicios.pEvaluadorReglas->GetExpRangoBatallon(uSiguiente);
        }
}

// The counterpart of SubirNivelTropas for ships: the level compared and raised is the crew's, held
// as a signed number, hence the casts.
void svcGestorMilitar::SubirNivelTripulaciones(uint32_t uIDJugador, uint32_t uNivel)
{
    const uint32_t uSiguiente = CEvaluadorReglas::GetRangoSiguiente(uNivel);
    if (uSiguiente == uNivel || m_Servicios.pEvaluadorReglas == nullptr)
        return;
    CIdSet barcos;
    GetBarcosJugador(uIDJugador, barcos);
    for (const uint32_t uID : barcos)
        if (TBarco* p = Barco(uID); p != nullptr && p->tipoTripulacion == static_cast<int32_t>(uNivel))
        {
            p->tipoTripulacion = static_cast<int32_t>(uSiguiente);
            p->uExperiencia += m_Servicios.pEvaluadorReglas->GetExpRangoBarco(uSiguiente);
        }
}

void svcGestorMilitar::SubirRangoBatallones(uint32_t uIDJugador, uint32_t uRango)
{
    SubirNivelTropas(uIDJugador, uRango);
}

void svcGestorMilitar::SubirRangoBarcos(uint32_t uIDJugador, uint32_t uRango)
{
    SubirNivelTripulaciones(uIDJugador, uRango);
}

// Rebuilds the attributes of the player's battalions from the rules, for use after something that
// feeds DescTropa has changed. Present men and life are carried over, so a recalculation neither
// heals nor reinforces.
void svcGestorMilitar::RecalcularAtributos(uint32_t uIDJugador)
{
    CIdSet batallones;
    GetBatallonesJugador(uIDJugador, batallones);
    for (const uint32_t uID : batallones)
        if (SBatallon* p = Batallon(uID))
        {
            const TDescTropa antes = p->Atributos;
            if (DescTropa(*p, p->Atributos))
            {
                p->Atributos.m_uUnidades = antes.m_uUnidades;
                p->Atributos.m_VidaActual = antes.m_VidaActual;
            }
        }
}

// Writes the available actions for each of the player's battalions, given its type and level. An
// answer of 0 keeps the flags already stored instead of clearing them.
void svcGestorMilitar::ActualizarAcciones(uint32_t uIDJugador)
{
    if (m_Servicios.pEvaluadorReglas == nullptr)
        return;
    CIdSet batallones;
    GetBatallonesJugador(uIDJugador, batallones);
    for (const uint32_t uID : batallones)
        if (SBatallon* p = Batallon(uID))
            if (const uint32_t uAcciones =
                    m_Servicios.pEvaluadorReglas->GetAccionesDisponibles(p->TipoTropa, p->rango, uIDJugador);
                uAcciones != 0)
                p->Atributos.m_uFlagsAccionesDisponibles = uAcciones;
}

void svcGestorMilitar::ActualizarAccionesBatallones(uint32_t uIDJugador)
{
    ActualizarAcciones(uIDJugador);
}

void svcGestorMilitar::ActualizarAccionesTodos()
{
    if (m_Servicios.pEstado == nullptr)
        return;
    for (const SJugador* p = m_Servicios.pEstado->FirstJugador(); p != nullptr;
         p = m_Servicios.pEstado->NextJugador(p))
        ActualizarAcciones(p->uIDJugador);
}

// Turns a battalion into another troop, given by key and resolved for the owner's country. An
// unknown key, or one that leads to the definition it already has, returns before anything is
// written, so the unit is not renamed for nothing.
void svcGestorMilitar::CambiarDefinicionBatallon(uint32_t uIDBatallon, const StrHandle& hClaveTropa)
{
    SBatallon* pBatallon = Batallon(uIDBatallon);
    if (pBatallon == nullptr || m_Servicios.pDefTropas == nullptr)
        return;
    const uint32_t uIdxDef =
        m_Servicios.pDefTropas->GetIdxDefPais(hClaveTropa, GetIdxPaisJugador(pBatallon->uIDJugador));
    const sDefTropa* pDef = m_Servicios.pDefTropas->GetDef(uIdxDef);
    if (pDef == nullptr || uIdxDef == pBatallon->uIdxIDDef)
        return;
    const TDescTropa antes = pBatallon->Atributos;
    pBatallon->uIdxIDDef = uIdxDef;
    pBatallon->TipoTropa = pDef->tipo;
    // These are the attributes of the new definition's own starting level, taken from pDef and not
    // from the battalion.
    if (m_Servicios.pEvaluadorReglas != nullptr)
        pBatallon->Atributos =
            m_Servicios.pEvaluadorReglas->GetDescTropaJugador(pBatallon->uIDJugador, pDef->tipo, pDef->rango);
    // The change may lower strength but never raise it. With a full strength of 100, a battalion
    // of 60 men stays at 60, and one of 120 drops to 100; life follows the same rule.
    pBatallon->Atributos.m_VidaActual = std::min(pBatallon->Atributos.m_VidaActual, antes.m_VidaActual);
    pBatallon->Atributos.m_uUnidades = std::min(pBatallon->Atributos.m_uUnidades, antes.m_uUnidades);
    m_Servicios.pEstado->NombrarBatallon(uIdxDef, pBatallon->uIDJugador, *pBatallon);
}

bool svcGestorMilitar::AplicarDesercion(uint32_t uIDBatallon, float fFactor)
{
    SBatallon* p = Batallon(uIDBatallon);
    if (p == nullptr || (p->TipoTropa & kEfectivosMascaraMando) == 0)
        return false;
    // fFactor is the share that stays, not the share that leaves: 0.5 of 7 men is 3.5, cut to 3.
    // At least one man is kept, so desertion alone never empties a battalion.
    const auto n =
        std::max<uint32_t>(1, static_cast<uint32_t>(fFactor * static_cast<float>(p->Atributos.m_uUnidades)));
    // Nothing is lost when rounding or the floor of one gives back the same number, as for a
    // single man at 0.5, and the caller is told so with false.
    if (n == p->Atributos.m_uUnidades)
        return false;
    // Life shrinks by the same factor and also keeps at least 1.
    p->Atributos.m_VidaActual =
        std::max<int32_t>(1, static_cast<int32_t>(fFactor * static_cast<float>(p->Atributos.m_VidaActual)));
    p->Atributos.m_uUnidades = n;
    return true;
}

// Adds or removes men and returns the number left, 0 also when there is no such battalion. Life is
// rewritten from the head count at 100 per man rather than scaled, so earlier wounds do not
// survive the call. An emptied battalion is not deleted here; FusionarBatallones does that itself.
uint32_t svcGestorMilitar::ModificarUnidades(uint32_t uIDBatallon, int32_t iDelta)
{
    SBatallon* p = Batallon(uIDBatallon);
    if (p == nullptr)
        return 0;
    // The sum is made in 64 bits, so that 3 men with a change of -5 give -2 and then 0, where
    // unsigned arithmetic would wrap to a huge number.
    const int64_t iHombres = std::max<int64_t>(0, static_cast<int64_t>(p->Atributos.m_uUnidades) + iDelta);
    // Caps the men at 21474836, the largest count whose life at 100 each still fits a signed
    // 32-bit value.
    auto uHombres = static_cast<uint32_t>(std::min<int64_t>(iHombres, INT32_MAX / kVidaPorHombre));
    p->Atributos.m_VidaActual = static_cast<int32_t>(uHombres * kVidaPorHombre);
    // Life may not exceed the battalion's total, and the men are then recounted from it. With a
    // total of 5000, 48 men plus 5 would need 5300, so life stops at 5000 and the count at 50.
    if (p->Atributos.m_VidaActual > p->Atributos.m_VidaTotal)
    {
        p->Atributos.m_VidaActual = p->Atributos.m_VidaTotal;
        uHombres = static_cast<uint32_t>(std::max(p->Atributos.m_VidaTotal, 0)) / kVidaPorHombre;
    }
    p->Atributos.m_uUnidades = uHombres;
    return uHombres;
}

// Both battalions must have the same owner, troop type and pair of country indices, neither may be
// a commander, have a pending move or be named in a diplomatic message, and they must stand in one
// province. The destination must also be below full strength.
bool svcGestorMilitar::PuedeFusionarBatallones(uint32_t uIDBatallon, uint32_t uIDBatallonDestino) const
{
    const SBatallon* a = Batallon(uIDBatallon);
    const SBatallon* b = Batallon(uIDBatallonDestino);
    if (a == nullptr || b == nullptr || a == b || a->uIDJugador != b->uIDJugador)
        return false;
    if (((a->TipoTropa | b->TipoTropa) & kEfectivosMascaraMando) != 0 || a->TipoTropa != b->TipoTropa ||
        a->uIdxIDDefPais != b->uIdxIDDefPais || a->uIdxIDDefPaisDonde != b->uIdxIDDefPaisDonde)
        return false;
    if (HayMovimientoPendiente(uIDBatallon, 0) || HayMovimientoPendiente(uIDBatallonDestino, 0))
        return false;
    if (m_svcGestorDiplomacia != nullptr &&
        (m_svcGestorDiplomacia->IsEfectivoEnMensaje(uIDBatallon, 0) ||
         m_svcGestorDiplomacia->IsEfectivoEnMensaje(uIDBatallonDestino, 0)))
        return false;
    if (GetIDProvinciaEfectivo(uIDBatallon, 0) != GetIDProvinciaEfectivo(uIDBatallonDestino, 0))
        return false;
    // Either both belong to the same army or neither belongs to one; merging cannot carry men in
    // or out of an army.
    if ((a->uIDEjercito != 0 || b->uIDEjercito != 0) && a->uIDEjercito != b->uIDEjercito)
        return false;
    // The limit is that of the destination at its own level. The source need not fit whole, since
    // the merge moves only as many as there is room for.
    TDescTropa maximo;
    return a->Atributos.m_uUnidades > 0 && b->Atributos.m_uUnidades > 0 && DescTropa(*b, maximo) &&
           b->Atributos.m_uUnidades < maximo.m_uUnidades;
}

// Fills the destination from the source. With a limit of 100, a destination of 80 and a source of
// 45, 20 men move and 25 stay behind in the source, which lives on. A source of 15 moves whole and
// is deleted.
bool svcGestorMilitar::FusionarBatallones(uint32_t uIDBatallon, uint32_t uIDBatallonDestino)
{
    if (!PuedeFusionarBatallones(uIDBatallon, uIDBatallonDestino))
        return false;
    SBatallon* a = Batallon(uIDBatallon);
    SBatallon* b = Batallon(uIDBatallonDestino);
    TDescTropa desc;
    DescTropa(*b, desc);
    const uint32_t uMax = desc.m_uUnidades;
    // The subtraction cannot wrap, because PuedeFusionarBatallones has required the destination to
    // be below this same limit.
    const uint32_t uMovidos = std::min(a->Atributos.m_uUnidades, uMax - b->Atributos.m_uUnidades);
    ModificarUnidades(uIDBatallon, -static_cast<int32_t>(uMovidos));
    ModificarUnidades(uIDBatallonDestino, static_cast<int32_t>(uMovidos));
    // Weighs experience by the share of a full battalion that the unit holds: 25 men of 100 with
    // 200 experience count as 50. Fractions are dropped.
    auto aporte = [uMax](const SBatallon& s)
    {
        const double fParte =
            static_cast<double>(s.Atributos.m_uUnidades) * 100.0 / static_cast<double>(uMax) * 0.01;
        return static_cast<uint32_t>(std::trunc(fParte * static_cast<double>(s.uExperiencia)));
    };
    const uint32_t uExperiencia = (aporte(*a) + aporte(*b)) / 2;
    const uint32_t uNivel = m_Servicios.pEvaluadorReglas->GetRangoBatallonFusion(uExperiencia);
    // Merging can raise the destination's level but never lower it.
    if (uNivel > b->rango)
        b->rango = uNivel;
    if (a->Atributos.m_uUnidades == 0)
        BorrarBatallon(uIDBatallon);
    return true;
}

// The three condition values of a ship are fractions with 1.0 as whole, so one below that is
// enough. A battalion is compared with the full values for its type and level, and either missing
// men or missing life counts.
bool svcGestorMilitar::NecesitaReparacion(uint32_t uTipo, uint32_t uIDEfectivo) const
{
    if (const TBarco* p = uTipo == 1 ? Barco(uIDEfectivo) : nullptr)
        return p->fCasco < 1.0f || p->fTripulacion < 1.0f || p->fVelamen < 1.0f;
    const SBatallon* p = uTipo == 0 ? Batallon(uIDEfectivo) : nullptr;
    TDescTropa completo;
    return p != nullptr && DescTropa(*p, completo) &&
           (p->Atributos.m_VidaActual < completo.m_VidaActual ||
            p->Atributos.m_uUnidades < completo.m_uUnidades);
}

bool svcGestorMilitar::RepararBarco(uint32_t uIDBarco)
{
    TBarco* p = Barco(uIDBarco);
    const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
    if (p == nullptr || pReglas == nullptr)
        return false;
    const uint32_t uIDProvincia = GetIDProvinciaEfectivo(uIDBarco, 1);
    if (!pReglas->PuedeRepararBarco(uIDBarco, p->uIDJugador, uIDProvincia))
        return false;
    // The cost is worked out while the damage is still there; once the three values are back at
    // 1.0 there would be nothing left to price.
    const sRiquezas coste = pReglas->GetCosteReparacionBarco(uIDBarco, p->uIDJugador, uIDProvincia);
    p->fCasco = 1.0f;
    p->fVelamen = 1.0f;
    p->fTripulacion = 1.0f;
    // The repair stands even when no player object is found; in that case no expense is recorded.
    if (CJugador* pJugador = Jugador(m_Servicios.pJugadores, p->uIDJugador))
        pJugador->AddGasto(coste, 4);
    return true;
}

// Restores a battalion to full men and life for its type and level, if the rules allow it in the
// province where it stands. Other attributes are left alone.
bool svcGestorMilitar::ReforzarBatallon(uint32_t uIDBatallon)
{
    SBatallon* p = Batallon(uIDBatallon);
    const CEvaluadorReglas* pReglas = m_Servicios.pEvaluadorReglas;
    if (p == nullptr || pReglas == nullptr)
        return false;
    const uint32_t uIDProvincia = GetIDProvinciaEfectivo(uIDBatallon, 0);
    if (!pReglas->CanCurarBatallon(uIDBatallon, p->uIDJugador, uIDProvincia))
        return false;
    // Priced before the men are restored, for the same reason as a ship's repair.
    const sRiquezas coste = pReglas->GetCosteRegeneracionBatallon(uIDBatallon, p->uIDJugador);
    TDescTropa completo;
    DescTropa(*p, completo);
    p->Atributos.m_VidaActual = completo.m_VidaActual;
    p->Atributos.m_uUnidades = completo.m_uUnidades;
    if (CJugador* pJugador = Jugador(m_Servicios.pJugadores, p->uIDJugador))
        pJugador->AddGasto(coste, 5);
    return true;
}

// The pointer leads into the unit's own record, so counting through it changes the unit directly,
// and it must not be kept after the unit is deleted. Null stands for an unknown type or ID.
TInfoBatallas* svcGestorMilitar::InfoBatallas(uint32_t uIDEfectivo, uint32_t uTipo)
{
    if (SBatallon* p = uTipo == 0 ? Batallon(uIDEfectivo) : nullptr)
        return &p->infoBatallas;
    if (TBarco* pBarco = uTipo == 1 ? Barco(uIDEfectivo) : nullptr)
        return &pBarco->infoBatallas;
    return nullptr;
}

// Returns the updated record so that the caller can read the new total at once, or null when there
// was no unit to credit.
const TInfoBatallas* svcGestorMilitar::AnyadirVictorias(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t n)
{
    TInfoBatallas* pInfo = InfoBatallas(uIDEfectivo, uTipo);
    if (pInfo != nullptr)
        pInfo->uNumGanadas += n;
    return pInfo;
}

const TInfoBatallas* svcGestorMilitar::AnyadirHuidas(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t n)
{
    TInfoBatallas* pInfo = InfoBatallas(uIDEfectivo, uTipo);
    if (pInfo != nullptr)
        pInfo->uNumHuidas += n;
    return pInfo;
}

#include "platform/Safeguards.h"
