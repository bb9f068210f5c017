// CProvincia: who may enter a province, by the relations between the player, the holder and the owners of
// the groups standing there, and the places the rules leave.
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/world/Provincia.h"

// Decides whether a player may enter a province and how many more groups it may bring. The
// relations test admits the holder at once, then takes one of two paths, depending on whether
// RellenarConflicto reports a conflict. GetPlazasLibres applies that test before subtracting the
// player's groups from the rules' limit. Nothing is cached, so each call lists the groups afresh.
bool CProvincia::PermiteEntradaPorRelaciones(uint32_t uIDJugador) const
{
    const uint32_t uTitular = GetIDJugador();
    if (uIDJugador == uTitular)
        return true;
    CKeyedPoolList agrupaciones(true);
    GetTodasAgrupaciones(agrupaciones);
    CIdSet presentes;
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
        presentes.Insert(GetIDJugadorDeAgrupacion(p->m_data));
    const bool bPresente = presentes.Contains(uIDJugador);

    TInfoConflicto conflicto;
    if (!RellenarConflicto(conflicto, 0))
    {
        if (presentes.IsEmpty())
            return true;
        // Those here at war with the player must all stand together for it to come in.
        CIdSet enemigos;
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
        // A lone enemy never bars entry, as there is no second one to pair it with. With enemies 4
        // and 7, IsProteccionMutua must hold for both (4, 7) and (7, 4); without the relations
        // service, two enemies are enough to refuse.
        for (uint32_t uA : enemigos)
            for (uint32_t uB : enemigos)
                if (uA != uB && (pRelaciones == nullptr || !pRelaciones->IsProteccionMutua(uA, uB)))
                    return false;
        return true;
    }
    if (bPresente)
        return true;
    const auto EnGuerraConAlguno = [&](const CIdSet& jugadores)
    {
        for (uint32_t uOtro : jugadores)
            if (IsEnGuerra(uIDJugador, uOtro))
                return true;
        return false;
    };
    // A player at war with somebody on each side has no side to join, so it is kept out.
    if (EnGuerraConAlguno(conflicto.setJugAtacantes) && EnGuerraConAlguno(conflicto.setJugDefensores))
        return false;
    for (const CIdSet* pBando : {&conflicto.setJugAtacantes, &conflicto.setJugDefensores})
        for (uint32_t uOtro : *pBando)
            presentes.Remove(uOtro);
    return EnGuerraConAlguno(presentes);
}

uint32_t CProvincia::GetNumAgrupacionesDeJugador(uint32_t uIDJugador) const
{
    CKeyedPoolList agrupaciones(true);
    GetTodasAgrupaciones(agrupaciones);
    uint32_t uCuenta = 0;
    for (const CKeyedPoolList::SNode* p = agrupaciones.GetFirst(); p != nullptr; p = p->m_pNext)
        uCuenta += GetIDJugadorDeAgrupacion(p->m_data) == uIDJugador ? 1 : 0;
    return uCuenta;
}

uint32_t CProvincia::GetPlazasLibres(uint32_t uIDJugador) const
{
    // Without the rules service there is no limit to read, so the answer is 0 and
    // PuedeEntrarJugador refuses even the holder.
    const CEvaluadorReglas* pReglas = Servicios().pReglas;
    if (pReglas == nullptr || !PermiteEntradaPorRelaciones(uIDJugador))
        return 0;
    const TReglasCapacidadProvincia& reglas = pReglas->GetReglasGenerales().reglasCapacidadProvincia;
    const uint32_t uMax = GetTipoProvincia() == 0 ? reglas.uMaxEjercitos : reglas.uMaxFlotas;
    const uint32_t uPropias = GetNumAgrupacionesDeJugador(uIDJugador);
    // With a limit of 3 and 1 own group, 2 places remain. With 4 own groups the result is 0, where
    // the bare unsigned subtraction would wrap to a huge number.
    return uPropias < uMax ? uMax - uPropias : 0;
}

bool CProvincia::PuedeEntrarJugador(uint32_t uIDJugador) const
{
    return PermiteEntradaPorRelaciones(uIDJugador) && GetPlazasLibres(uIDJugador) > 0;
}

#include "platform/Safeguards.h"
