// CEvaluadorConflictos: the automatic resolution of the conflict held in the battle scenario, by the duels
// of the strength model and a random spread of the losses, written back into the scenario as a battle
// would leave it.
#include "campaign/conflicts/EvaluadorConflictos.h"

#include "app/services/CombatModelTables.h"
#include "campaign/conflicts/FuerzaMilitar.h"
#include "campaign/conflicts/RepartoBajas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/military/GestorMilitar.h"

#include <cmath>

namespace
{
// Turns a duel result into a loss count: the side loses (2 - result) times its total, rounded
// down. A result of 1.25 over 1000 soldiers gives 0.75 x 1000 = 750; a result of 2 or more gives
// no losses. Below 1 the count exceeds the side's total, so callers must not take it as bounded by
// that total.
uint32_t Perdidas(float fResultado, uint64_t uTotal)
{
    const double fPerdidas = std::floor((2.0 - static_cast<double>(fResultado)) * static_cast<double>(uTotal));
    // The clamp comes before the cast because converting a double beyond the range of uint32_t is
    // undefined.
    return fPerdidas <= 0.0 ? 0 : static_cast<uint32_t>(std::min(fPerdidas, 4294967295.0));
}

/// Into the battle scenario: the attacker's then the defender's losses, then their destroyed units.
void EscribirBajas(CEstadoJuego& estado, const TResultadoBajas& bajasA, const TResultadoBajas& bajasB)
{
    // The last argument tells the sides apart: true for the attacker's units, false for the
    // defender's. The destroyed units further down are marked by identifier alone.
    for (const auto& [uID, uPerdidas] : bajasA.mapDanados)
        estado.SetEfectivoDanado(uID, uPerdidas, true);
    for (const auto& [uID, uPerdidas] : bajasB.mapDanados)
        estado.SetEfectivoDanado(uID, uPerdidas, false);
    for (uint32_t uID : bajasA.setDestruidos)
        estado.MarkEfectivoDestruido(uID);
    for (uint32_t uID : bajasB.setDestruidos)
        estado.MarkEfectivoDestruido(uID);
}

// Callers pass type 0 for armies and 1 for fleets. Without the military service the level is 0, so
// the level part of the weight becomes 1 + 0.1 x 5 = 1.5 for all groups alike and their shares no
// longer depend on it.
float NivelAgrupacion(const svcGestorMilitar* pMilitar, uint32_t uID, uint32_t uTipo)
{
    return pMilitar != nullptr ? static_cast<float>(pMilitar->GetNivelMedioAgrupacion(uID, uTipo)) : 0.0f;
}
} // namespace

// Runs in a fixed sequence: the duel gives one result per side, each result becomes a number of
// lost soldiers, the spread turns that number into damaged and destroyed battalions, and those are
// written to the scenario before armies are judged destroyed and the outcome is pushed.
void CEvaluadorConflictos::ResolverAutomaticoTerrestre()
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return;
    // A copy, not a reference: the writes at the end change the scenario, while the sets read here
    // must stay as they were before the battle.
    const TInfoConflicto conflicto = pEstado->GetEscenarioBatalla()->infoEscenarioBatalla;

    TPresenciaMilitar a;
    TPresenciaMilitar b;
    TPresenciaMilitar c;
    TPresenciaMilitar d;
    TPresenciaMilitar guarnicion;
    GetValorCombateEjercito(a, conflicto.setAgrupAtacantes);
    GetValorCombateEjercito(b, conflicto.setAgrupDefensoras);
    // The arguments are the other way round from GetValorCombateEjercito: identifiers first,
    // output second. The garrison then joins the defender's main force in b, not the
    // reinforcements in d.
    GetValorCombateBatallones(conflicto.setEfectivosAcuartelados, guarnicion);
    b.Add(guarnicion);
    GetValorCombateEjercito(c, conflicto.setRefuerzosAtacantes);
    GetValorCombateEjercito(d, conflicto.setRefuerzosDefensores);
    float fFactorA = 1.0f;
    float fFactorB = 1.0f;
    if (m_Servicios.pReglas != nullptr)
        m_Servicios.pReglas->GetFactoresDefensivos(conflicto.uIDProvincia, fFactorA, fFactorB);
    float rA = 1.0f;
    float rB = 1.0f;
    // Writes rA and rB, from which both the winner and the losses of each side are derived.
    DueloTerrestre(a, b, c, d, rA, rB, 1.0f, fFactorB);

    // Sums in 64 bits and skips identifiers the state does not know, as the unit lists built below
    // do, so total and lists cover the same battalions.
    auto soldados = [pEstado](const CIdSet& batallones)
    {
        uint64_t u = 0;
        for (uint32_t uID : batallones)
            if (const SBatallon* pBatallon = pEstado->GetBatallon(uID))
                u += pBatallon->Atributos.m_uUnidades;
        return u;
    };
    auto soldadosEjercitos = [pEstado, &soldados](const CIdSet& ejercitos)
    {
        uint64_t u = 0;
        for (uint32_t uID : ejercitos)
            if (const SEjercito* pEjercito = pEstado->GetEjercito(uID))
                u += soldados(pEjercito->setBatallones);
        return u;
    };
    // Reinforcements count in full towards the totals, since grupos() also offers them to the
    // spread. The defender's total adds the garrison for the same reason.
    const uint64_t uSA = soldadosEjercitos(conflicto.setAgrupAtacantes) + soldadosEjercitos(conflicto.setRefuerzosAtacantes);
    const uint64_t uSB = soldadosEjercitos(conflicto.setAgrupDefensoras) +
                         soldadosEjercitos(conflicto.setRefuerzosDefensores) + soldados(conflicto.setEfectivosAcuartelados);
    // A tie goes to the defender: the attacker needs the strictly greater result.
    const uint32_t uResultado = rA > rB ? sEscenarioBatalla::RESULTADO_GANA_ATACANTE : sEscenarioBatalla::RESULTADO_GANA_DEFENSOR;

    const svcGestorMilitar* pMilitar = m_Servicios.pMilitar;
    const ICombatModelTables* pModelo = m_Servicios.pModelo;
    // Appends one entry per known battalion; a higher fixed weight draws more losses. With rank
    // value 1, no ranged flag and 60 soldiers out of a full 80 the weight is 0.1 x 3 + 1 + (1 -
    // 0.75) = 1.55.
    auto unidades = [pEstado, pModelo](const CIdSet& batallones, std::vector<TUnidadBajas>& out)
    {
        for (uint32_t uID : batallones)
        {
            const SBatallon* pBatallon = pEstado->GetBatallon(uID);
            if (pBatallon == nullptr)
                continue;
            TUnidadBajas unidad;
            unidad.uID = uID;
            unidad.uCapacidad = pBatallon->Atributos.m_uUnidades;
            unidad.fPesoFijo = 0.1f * (4.0f - static_cast<float>(pBatallon->rango));
            if (pModelo != nullptr)
            {
                const TDescTropa& desc = pModelo->GetTroopDesc(pBatallon->TipoTropa, pBatallon->rango);
                if ((desc.m_uFlagsAccionesDisponibles & fuerza::kFlagDistancia) == 0)
                    unidad.fPesoFijo += 1.0f;
                // A descriptor of under one soldier gives no full strength to compare with.
                const int32_t iLlenos = desc.m_VidaTotal / 100;
                // The term falls below zero when the battalion has more soldiers than the
                // descriptor's full strength: 100 against 80 gives -0.25.
                if (iLlenos > 0)
                    unidad.fPesoFijo +=
                        1.0f - static_cast<float>(unidad.uCapacidad) / static_cast<float>(iLlenos);
            }
            out.push_back(unidad);
        }
    };
    // Builds the groups of one side afresh on each call. Main armies start from a base weight of 2
    // and reinforcements from 1, so at equal level a main army draws twice the share.
    auto grupos = [&](bool bAtacante)
    {
        std::vector<TGrupoBajas> out;
        auto ejercitos = [&](const CIdSet& set, float fBase)
        {
            for (uint32_t uID : set)
            {
                TGrupoBajas& grupo = out.emplace_back();
                grupo.uID = uID;
                // Level 5 leaves the base unchanged and each level below it adds a tenth: a main
                // army of level 3 weighs 2 x 1.2 = 2.4, a reinforcement of that level 1.2.
                grupo.fPeso = fBase * (1.0f + 0.1f * (5.0f - NivelAgrupacion(pMilitar, uID, 0)));
                // An army the state does not know keeps its group but without units, and the
                // spread destroys such groups at once.
                if (const SEjercito* pEjercito = pEstado->GetEjercito(uID))
                    unidades(pEjercito->setBatallones, grupo.unidades);
            }
        };
        ejercitos(bAtacante ? conflicto.setAgrupAtacantes : conflicto.setAgrupDefensoras, 2.0f);
        ejercitos(bAtacante ? conflicto.setRefuerzosAtacantes : conflicto.setRefuerzosDefensores, 1.0f);
        if (!bAtacante && !conflicto.setEfectivosAcuartelados.IsEmpty())
        {
            TGrupoBajas& guarnicionGrupo = out.emplace_back();
            // Identifier 0 keeps the garrison out of the destroyed groups, as it is no army that
            // could be marked.
            guarnicionGrupo.uID = 0;
            guarnicionGrupo.fPeso = 1.0f;
            unidades(conflicto.setEfectivosAcuartelados, guarnicionGrupo.unidades);
        }
        return out;
    };

    TResultadoBajas bajasA;
    TResultadoBajas bajasB;
    const bool bGanaAtacante = uResultado == sEscenarioBatalla::RESULTADO_GANA_ATACANTE;
    const uint32_t uPerdidasA = Perdidas(rA, uSA);
    const uint32_t uPerdidasB = Perdidas(rB, uSB);
    // The winner's losses are spread first. Both spreads draw random numbers, so swapping the
    // calls changes which units a given random sequence hits.
    if (bGanaAtacante)
    {
        RepartirBajasTerrestres(grupos(true), uPerdidasA, bajasA);
        RepartirBajasTerrestres(grupos(false), uPerdidasB, bajasB);
    }
    else
    {
        RepartirBajasTerrestres(grupos(false), uPerdidasB, bajasB);
        RepartirBajasTerrestres(grupos(true), uPerdidasA, bajasA);
    }

    // Must precede the calls to destruidas, which look up the destroyed battalions in the
    // scenario.
    EscribirBajas(*pEstado, bajasA, bajasB);
    // Marks the groups the spread reported, then checks the main armies against the scenario
    // itself. Reinforcement armies are marked through the first loop alone.
    auto destruidas = [pEstado](const TResultadoBajas& bajas, const CIdSet& principales)
    {
        for (uint32_t uID : bajas.setAgrupDestruidas)
            pEstado->MarkAgrupacionDestruida(uID);
        // Reads the live scenario, because the copy taken at the start lacks the battalions just
        // marked as destroyed.
        const TInfoConflicto& info = pEstado->GetEscenarioBatalla()->infoEscenarioBatalla;
        for (uint32_t uID : principales)
        {
            const SEjercito* pEjercito = pEstado->GetEjercito(uID);
            bool bQueda = false;
            if (pEjercito != nullptr)
                for (uint32_t uIDBatallon : pEjercito->setBatallones)
                    bQueda = bQueda || (!info.setEfecAtacantesDestruidos.Contains(uIDBatallon) &&
                                        !info.setEfecDefensoresDestruidos.Contains(uIDBatallon));
            // One battalion outside both destroyed sets keeps the army. An unknown army, or one
            // without battalions, also ends up here.
            if (!bQueda)
                pEstado->MarkAgrupacionDestruida(uID);
        }
    };
    destruidas(bajasA, conflicto.setAgrupAtacantes);
    destruidas(bajasB, conflicto.setAgrupDefensoras);
    pEstado->SetResultadoBatalla(uResultado);
    pEstado->PushResultadoBatalla();
}

// Follows the land sequence with ships and hull points, but without reinforcements, garrison or
// defensive factors.
void CEvaluadorConflictos::ResolverAutomaticoNaval()
{
    CEstadoJuego* pEstado = m_Servicios.pEstado;
    if (pEstado == nullptr)
        return;
    const TInfoConflicto conflicto = pEstado->GetEscenarioBatalla()->infoEscenarioBatalla;
    const TReglasCombateAutomaticoNaval& naval = m_ReglasCombateAutomatico.naval;
    TPresenciaMilitar a;
    TPresenciaMilitar b;
    GetValorCombateFlotas(a, conflicto.setAgrupAtacantes);
    GetValorCombateFlotas(b, conflicto.setAgrupDefensoras);
    float rA = 1.0f;
    float rB = 1.0f;
    DueloNaval(a, b, rA, rB);
    // A side without a ship that can fight (transports only) takes no damage either, so a plain defeat would
    // leave both fleets where they are to meet again every turn: such a loser withdraws instead.
    uint32_t uResultado =
        rA > rB ? sEscenarioBatalla::RESULTADO_GANA_ATACANTE : sEscenarioBatalla::RESULTADO_GANA_DEFENSOR;
    if (uResultado == sEscenarioBatalla::RESULTADO_GANA_DEFENSOR && a.fVidaDistancia == 0.0f)
        uResultado = sEscenarioBatalla::RESULTADO_RETIRADA_ATACANTE;
    else if (uResultado == sEscenarioBatalla::RESULTADO_GANA_ATACANTE && b.fVidaDistancia == 0.0f)
        uResultado = sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR;

    // Hull points a ship has left, rounded up so that a nearly sunk ship still counts for at least
    // one: a type hull of 75 at 0.5 gives 38. A type outside the table gives 0.
    auto casco = [&naval](const TBarco& barco) -> uint32_t
    {
        if (barco.tipo < 0 || static_cast<uint32_t>(barco.tipo) >= TReglasCombateAutomaticoNaval::kNumBarcos)
            return 0;
        const float f = std::ceil(naval.datosBarcos[static_cast<uint32_t>(barco.tipo)].fCasco * barco.fCasco);
        return f > 0.0f ? static_cast<uint32_t>(f) : 0;
    };
    const svcGestorMilitar* pMilitar = m_Servicios.pMilitar;
    // Fills the groups and adds up their capacities in the same pass, so the total matches the
    // units handed to the spread. Unlike on land, an unknown fleet gets no group at all.
    auto lado = [&](const CIdSet& flotas, uint64_t& uTotal)
    {
        std::vector<TGrupoBajas> out;
        for (uint32_t uIDFlota : flotas)
        {
            const TFlota* pFlota = pEstado->GetFlota(uIDFlota);
            if (pFlota == nullptr)
                continue;
            TGrupoBajas& grupo = out.emplace_back();
            grupo.uID = uIDFlota;
            grupo.fPeso = 1.0f + 0.1f * (5.0f - NivelAgrupacion(pMilitar, uIDFlota, 1));
            for (uint32_t uID : pFlota->setBarcos)
                if (const TBarco* pBarco = pEstado->GetBarco(uID))
                {
                    TUnidadBajas unidad;
                    unidad.uID = uID;
                    unidad.uCapacidad = casco(*pBarco);
                    // Crew value 1, no armies aboard and a hull at 0.75 give 0.3 + 1 + 0.25 =
                    // 1.55. Carrying an army takes away the 1, so transports under load draw fewer
                    // hits.
                    unidad.fPesoFijo = 0.1f * (4.0f - static_cast<float>(pBarco->tipoTripulacion)) +
                                       (pBarco->setEjercitos.empty() ? 1.0f : 0.0f) + (1.0f - pBarco->fCasco);
                    uTotal += unidad.uCapacidad;
                    grupo.unidades.push_back(unidad);
                }
        }
        return out;
    };
    uint64_t uTotalA = 0;
    uint64_t uTotalB = 0;
    std::vector<TGrupoBajas> gruposA = lado(conflicto.setAgrupAtacantes, uTotalA);
    std::vector<TGrupoBajas> gruposB = lado(conflicto.setAgrupDefensoras, uTotalB);
    // Scales the hits of both sides: a value of 100 gives hits of roughly 20 to 80 points.
    const float fImpacto = naval.datosBarcos[2].fCasco;
    TResultadoBajas bajasA;
    TResultadoBajas bajasB;
    // A withdrawing defender counts as an attacker's win here, so the winner's damage is again
    // spread first.
    if (uResultado == sEscenarioBatalla::RESULTADO_GANA_ATACANTE ||
        uResultado == sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR)
    {
        // Each group list is moved exactly once, in whichever branch runs, and must not be read
        // afterwards.
        RepartirDanosNavales(std::move(gruposA), Perdidas(rA, uTotalA), fImpacto, bajasA);
        RepartirDanosNavales(std::move(gruposB), Perdidas(rB, uTotalB), fImpacto, bajasB);
    }
    else
    {
        RepartirDanosNavales(std::move(gruposB), Perdidas(rB, uTotalB), fImpacto, bajasB);
        RepartirDanosNavales(std::move(gruposA), Perdidas(rA, uTotalA), fImpacto, bajasA);
    }
    EscribirBajas(*pEstado, bajasA, bajasB);
    pEstado->SetResultadoBatalla(uResultado);
    pEstado->PushResultadoBatalla();
}

#include "platform/Safeguards.h"
