// CProvincia: who may enter a province, by the relations between the player, the holder and the owners of
// the groups standing there, and the places the rules leave.
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign/world/provinces/ProvinciaMaritima.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
/// Peace, alliance or universal peace; a player stands at peace with itself.
bool EnPaz(const svcGestorRelaciones* pRelaciones, uint32_t uA, uint32_t uB)
{
    // Comparing the two players first makes the answer true for one player even without a
    // relations service; two different players without that service are not at peace.
    return uA == uB || (pRelaciones != nullptr && pRelaciones->IsRelacionPacifica(uA, uB));
}
} // namespace

bool CProvincia::PermiteEntradaPorRelaciones(uint32_t uIDJugador) const
{
    const uint32_t uTitular = GetIDJugador();
    // The holder is let in before any group is gathered or any conflict worked out.
    if (uIDJugador == uTitular)
        return true;
    // Owners go into a set, so a player with several groups here is weighed once.
    CKeyedPoolList agrupaciones(true);
    GetTodasAgrupaciones(agrupaciones);
    CIdSet presentes;
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
        presentes.Insert(GetIDJugadorDeAgrupacion(p->m_data));
    const bool bPresente = presentes.Contains(uIDJugador);

    TInfoConflicto conflicto;
    // The 0 names no preferred player: the sea version then picks the sides by arrival alone, and
    // the land version ignores the argument. A true answer also fills the two sides that the tests
    // further down read.
    if (!RellenarConflicto(conflicto, 0))
    {
        // With no group standing here entry is free, even when the holder is at war with the
        // player; relations count only once somebody is present.
        if (presentes.IsEmpty())
            return true;
        // Those here at war with the player must all stand together for it to come in.
        CIdSet enemigos;
        // The holder counts as an enemy even with no group of its own here, as long as some group
        // stands in the province.
        if (uTitular != 0 && IsEnGuerra(uIDJugador, uTitular))
            enemigos.Insert(uTitular);
        for (uint32_t uOtro : presentes)
        {
            if (uOtro == uIDJugador)
                break;
            if (IsEnGuerra(uIDJugador, uOtro))
                enemigos.Insert(uOtro);
        }
        const svcGestorRelaciones* pRelaciones = Servicios().pRelaciones;
        // Every pair of different enemies must be under mutual protection. With enemies 3 and 7
        // the pair decides the answer; with a single enemy no pair differs and entry is allowed.
        // Without a relations service two different enemies are enough to refuse.
        for (uint32_t uA : enemigos)
            for (uint32_t uB : enemigos)
                if (uA != uB && (pRelaciones == nullptr || !pRelaciones->IsProteccionMutua(uA, uB)))
                    return false;
        return true;
    }
    // A player who already has groups in the province may bring more during a conflict, whichever
    // side they are on; the number of places is checked by the callers.
    if (bPresente)
        return true;
    // An empty set gives false, so a side without players never counts as hostile.
    const auto EnGuerraConAlguno = [&](const CIdSet& jugadores)
    {
        for (uint32_t uOtro : jugadores)
            if (IsEnGuerra(uIDJugador, uOtro))
                return true;
        return false;
    };
    // A newcomer at war with somebody on each side could join neither of them.
    if (EnGuerraConAlguno(conflicto.setJugAtacantes) && EnGuerraConAlguno(conflicto.setJugDefensores))
        return false;
    for (const CIdSet* pBando : {&conflicto.setJugAtacantes, &conflicto.setJugDefensores})
        for (uint32_t uOtro : *pBando)
            presentes.Remove(uOtro);
    return EnGuerraConAlguno(presentes);
}

// Counts whatever kind of group the province holds, armies on land and fleets at sea, so the
// result can be compared directly with GetMaxAgrupaciones.
uint32_t CProvincia::GetNumAgrupacionesDeJugador(uint32_t uIDJugador) const
{
    CKeyedPoolList agrupaciones(true);
    GetTodasAgrupaciones(agrupaciones);
    uint32_t uCuenta = 0;
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
        uCuenta += GetIDJugadorDeAgrupacion(p->m_data) == uIDJugador ? 1 : 0;
    return uCuenta;
}

void CProvincia::GetEjercitosDeJugador(uint32_t uIDJugador, CKeyedPoolList& ejercitos) const
{
    // Only land provinces hold armies; a sea province's groups are fleets.
    if (GetTipoProvincia() == 0)
        AnyadirAgrupacionesDe(uIDJugador, ejercitos);
}

// There is no check of the province type here, so in a sea province this gives the player's
// fleets, where GetEjercitosDeJugador gives nothing.
void CProvincia::GetAgrupacionesJugador(uint32_t uIDJugador, CKeyedPoolList& agrupaciones) const
{
    AnyadirAgrupacionesDe(uIDJugador, agrupaciones);
}

// The groups are added to the caller's list, which is not emptied first, so entries already in it
// stay.
void CProvincia::AnyadirAgrupacionesDe(uint32_t uIDJugador, CKeyedPoolList& agrupaciones) const
{
    CKeyedPoolList todas(true);
    GetTodasAgrupaciones(todas);
    for (const CKeyedPoolList::SNode* p = todas.GetFirst(); p != nullptr; p = p->m_pNext)
        if (GetIDJugadorDeAgrupacion(p->m_data) == uIDJugador)
            agrupaciones.Insert(p->m_data);
}

// The answer depends on the player alone, by relations and ordinary places. The reinforcement
// margin that PuedeEntrarAgrupacion grants to an invader is not considered.
bool CProvincia::PuedeAlojarAgrupacion(uint32_t uIDJugador) const
{
    return PuedeEntrarJugador(uIDJugador);
}

uint32_t CProvincia::GetNumEjercitosDeJugador(uint32_t uIDJugador) const
{
    return GetTipoProvincia() == 0 ? GetNumAgrupacionesDeJugador(uIDJugador) : 0;
}

// Zero means either that relations bar the player or that its places are used up; callers cannot
// tell which from the result.
uint32_t CProvincia::GetPlazasLibres(uint32_t uIDJugador) const
{
    if (!PermiteEntradaPorRelaciones(uIDJugador))
        return 0;
    const uint32_t uMax = GetMaxAgrupaciones();
    const uint32_t uPropias = GetNumAgrupacionesDeJugador(uIDJugador);
    // Reinforcements can take a player over the limit, and the subtraction is unsigned. With a
    // limit of 3 and 4 groups present the result is 0 instead of wrapping round to a huge number.
    return uPropias < uMax ? uMax - uPropias : 0;
}

bool CProvincia::PuedeEntrarJugador(uint32_t uIDJugador) const
{
    return PermiteEntradaPorRelaciones(uIDJugador) && GetPlazasLibres(uIDJugador) > 0;
}

// Decides for one particular group, so unlike PuedeEntrarJugador it can weigh the group's
// category, its units and how it arrives.
bool CProvincia::PuedeEntrarAgrupacion(uint32_t uIDAgrupacion) const
{
    const uint32_t uDueno = GetIDJugadorDeAgrupacion(uIDAgrupacion);
    // An owner of 0 means that the group belongs to nobody known, and such a group is refused
    // before relations are asked.
    if (uDueno == 0 || !PermiteEntradaPorRelaciones(uDueno))
        return false;
    // Sea provinces class every group as neutral, so the invader rules below apply to land
    // provinces only.
    const uint32_t uCategoria = ClasificarAgrupacion(uIDAgrupacion);
    const uint32_t uPropias = GetNumAgrupacionesDeJugador(uDueno);
    const uint32_t uMax = GetMaxAgrupaciones();
    if (uCategoria != CAT_ENEMIGOS)
        return uPropias < uMax;
    // An invader brings units, and may come over the limit as a reinforcement by land.
    if (Servicios().pGestorMilitar == nullptr ||
        Servicios().pGestorMilitar->GetNumEfectivos(GetTipoProvincia(), uIDAgrupacion) == 0)
        return false;
    if (uPropias < uMax)
        return true;
    // Without the rules both the limit and this margin are 0, and no group gets in.
    const CEvaluadorReglas* pReglas = Servicios().pReglas;
    const uint32_t uRefuerzo =
        pReglas != nullptr ? pReglas->GetReglasGenerales().reglasCapacidadProvincia.uMaxEjercitosRefuerzo : 0;
    const auto* pEjercito = dynamic_cast<const CEjercito*>(Agrupacion(uIDAgrupacion));
    // With a limit of 3 and a margin of 1, a fourth army may enter but a fifth may not. An army
    // with a ship recorded as its transport gets no margin. A group that cannot be read as an army
    // passes this last test.
    return uPropias < uMax + uRefuerzo && (pEjercito == nullptr || pEjercito->GetIDBarcoEmbarque() == 0);
}

// The limit is for each player, not for the whole province, since callers hold it against one
// player's count. Without the rules it is 0, which closes the province to everybody who is counted
// against it.
uint32_t CProvincia::GetMaxAgrupaciones() const
{
    const CEvaluadorReglas* pReglas = Servicios().pReglas;
    if (pReglas == nullptr)
        return 0;
    const TReglasCapacidadProvincia& reglas = pReglas->GetReglasGenerales().reglasCapacidadProvincia;
    return GetTipoProvincia() == 0 ? reglas.uMaxEjercitos : reglas.uMaxFlotas;
}

// Anyone but the holder needs both peace and a passage permit; peace alone is not enough. The
// ordinary limit applies, without the reinforcement margin.
bool CProvinciaTerrestre::PuedeEntrarConEjercito(uint32_t uIDJugador) const
{
    const uint32_t uTitular = GetIDJugador();
    const svcGestorRelaciones* pRelaciones = Servicios().pRelaciones;
    const bool bRelacion = uIDJugador == uTitular ||
                           (EnPaz(pRelaciones, uIDJugador, uTitular) && pRelaciones != nullptr &&
                            pRelaciones->TienePermisoPaso(uIDJugador, uTitular));
    return bRelacion && GetNumAgrupacionesDeJugador(uIDJugador) < GetMaxAgrupaciones();
}

bool CProvinciaTerrestre::IsPuertoDefendido() const
{
    const sProvincia* p = Record();
    // With no port to enter by, or no map service, the port is reported as defended, which keeps
    // it closed to a landing.
    if (p == nullptr || p->uIDPuerto == 0 || Servicios().pMapa == nullptr)
        return true;
    const sProvincia* pMar = Servicios().pEstado->GetDatosMapa().GetProvincia(GetIDMarDelPuerto());
    if (pMar == nullptr)
        return false;
    const uint32_t uImperio = GetIDJugadorImperio();
    // One fleet of the imperial holder in the port's sea is enough. Fleets of its allies do not
    // count.
    for (uint32_t uFlota : pMar->efectivoMilitar.setAgrupaciones)
        if (GetIDJugadorDeGrupo(1, uFlota) == uImperio)
            return true;
    return false;
}

bool CProvinciaTerrestre::PermiteDesembarco(uint32_t uIDJugador) const
{
    const sProvincia* p = Record();
    if (p == nullptr || p->uIDPuerto == 0)
        return false;
    const uint32_t uImperio = GetIDJugadorImperio();
    const svcGestorRelaciones* pRelaciones = Servicios().pRelaciones;
    // This must come before the defence test: the holder and those with a passage permit may land
    // even while the holder's fleet guards the port.
    if (uIDJugador == uImperio || (pRelaciones != nullptr && pRelaciones->TienePermisoPaso(uIDJugador, uImperio)))
        return true;
    if (IsPuertoDefendido())
        return false;
    // Reached only without a permit and with the port unguarded. A partner in mutual protection is
    // still refused here, since it needs the permit to land.
    return pRelaciones == nullptr || !pRelaciones->IsProteccionMutua(uIDJugador, uImperio);
}

bool CProvinciaMaritima::PuedeEntrarConEjercito(uint32_t uIDJugador) const
{
    CKeyedPoolList agrupaciones(true);
    GetTodasAgrupaciones(agrupaciones);
    // One hostile group closes the sea to the player, whatever the other groups present are.
    for (const CKeyedPoolList::SNode* n = agrupaciones.GetFirst(); n != nullptr; n = n->m_pNext)
        if (IsEnGuerra(uIDJugador, GetIDJugadorDeAgrupacion(n->m_data)))
            return false;
    const uint32_t uCostera = GetIDProvinciaCostera();
    const SJugador* pCosta = uCostera != 0 ? Servicios().pEstado->GetJugadorDeProvincia(uCostera) : nullptr;
    if (uCostera != 0 && !EnPaz(Servicios().pRelaciones, pCosta != nullptr ? pCosta->uIDJugador : 0, uIDJugador))
        return false;
    return GetNumAgrupacionesDeJugador(uIDJugador) < GetMaxAgrupaciones();
}

#include "platform/Safeguards.h"
