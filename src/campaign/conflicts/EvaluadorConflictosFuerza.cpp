// CEvaluadorConflictos: the strength queries, the duels, the difficulty indicators and the evasion test.
#include "campaign/conflicts/EvaluadorConflictos.h"

#include "app/services/CombatModelTables.h"
#include "campaign/conflicts/FuerzaMilitar.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "core/containers/KeyedPoolList.h"
#include "platform/Log.h"

#include <string>

// Turns battalions, armies, ships and fleets into TPresenciaMilitar values and passes them to the
// formulas of namespace fuerza for duels and difficulty. Queries work bottom-up: a group resets
// its output, computes one member into a local presence and adds it, so an unknown id contributes
// nothing. Battalions come from the game state and the combat tables, ships from the state and the
// automatic combat rules. A service pointer in m_Servicios may be null, which yields an empty
// presence or a neutral value instead of a failure. CalcularProbabilidades writes its two
// indicators into the conflict; the evasion test reads ships directly instead of presences.
void CEvaluadorConflictos::GetValorCombateTipoTropa(TPresenciaMilitar& presencia, uint32_t uTipoTropa,
                                                    uint32_t uRango) const
{
    presencia.Reset();
    if (m_Servicios.pModelo == nullptr)
        return;
    const TDescTropa desc = m_Servicios.pModelo->GetTroopDesc(uTipoTropa, uRango);
    fuerza::CalcularPresencia(presencia, uTipoTropa, uRango, desc, *m_Servicios.pModelo);
}

// Uses the battalion's own Atributos, so its present life and modifiers count, unlike the query by
// troop type, which takes the descriptor from the tables.
void CEvaluadorConflictos::GetValorCombateBatallon(TPresenciaMilitar& presencia, uint32_t uIDBatallon) const
{
    // Reset before the lookups, so an unknown id or a missing service leaves an empty presence and
    // not the caller's previous values.
    presencia.Reset();
    const SBatallon* pBatallon =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBatallon(uIDBatallon) : nullptr;
    if (pBatallon == nullptr || m_Servicios.pModelo == nullptr)
        return;
    fuerza::CalcularPresencia(presencia, pBatallon->TipoTropa, pBatallon->rango, pBatallon->Atributos,
                              *m_Servicios.pModelo);
}

void CEvaluadorConflictos::GetValorCombateBatallones(const CKeyedPoolList& batallones,
                                                     TPresenciaMilitar& presencia) const
{
    presencia.Reset();
    // One scratch presence serves the whole loop, because the battalion query resets it before
    // filling it. Without that reset, an unknown battalion would add its predecessor's strength
    // again.
    TPresenciaMilitar una;
    for (const CKeyedPoolList::SNode* p = batallones.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        GetValorCombateBatallon(una, p->m_data);
        presencia.Add(una);
    }
}

void CEvaluadorConflictos::GetValorCombateBatallones(const CIdSet& batallones,
                                                     TPresenciaMilitar& presencia) const
{
    presencia.Reset();
    TPresenciaMilitar una;
    for (uint32_t uID : batallones)
    {
        GetValorCombateBatallon(una, uID);
        presencia.Add(una);
    }
}

void CEvaluadorConflictos::GetValorCombateAgrupacion(TPresenciaMilitar& presencia, uint32_t uIDEjercito) const
{
    presencia.Reset();
    const SEjercito* pEjercito =
        m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetEjercito(uIDEjercito) : nullptr;
    // An army's strength is the sum over its setBatallones; an unknown army keeps the empty
    // presence set above.
    if (pEjercito != nullptr)
        GetValorCombateBatallones(pEjercito->setBatallones, presencia);
}

void CEvaluadorConflictos::GetValorCombateEjercito(TPresenciaMilitar& estadisticas,
                                                   const CKeyedPoolList& ejercitos) const
{
    estadisticas.Reset();
    TPresenciaMilitar una;
    for (const CKeyedPoolList::SNode* p = ejercitos.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        // The list holds army ids in m_data, and each is expanded into its battalions before being
        // added.
        GetValorCombateAgrupacion(una, p->m_data);
        estadisticas.Add(una);
    }
}

void CEvaluadorConflictos::GetValorCombateEjercito(TPresenciaMilitar& estadisticas,
                                                   const CIdSet& ejercitos) const
{
    estadisticas.Reset();
    TPresenciaMilitar una;
    for (uint32_t uID : ejercitos)
    {
        GetValorCombateAgrupacion(una, uID);
        estadisticas.Add(una);
    }
}

void CEvaluadorConflictos::CalcularPresenciaBarco(TPresenciaMilitar& presencia, int32_t tipoBarco,
                                                  int32_t tipoTripulacion, float fCasco) const
{
    // The order of the && matters: a pair is inserted into m_BarcosSinReglas only after the
    // calculation has refused it, and insert reports true only for a new pair. Ten ships with the
    // same unknown type and crew therefore log one line, while still counting nothing each.
    if (!fuerza::CalcularPresenciaBarco(presencia, tipoBarco, tipoTripulacion, fCasco,
                                        m_ReglasCombateAutomatico.naval) &&
        m_BarcosSinReglas.insert({tipoBarco, tipoTripulacion}).second)
        platform::LogLine("strength model: a ship of type " + std::to_string(tipoBarco) + " with crew " +
                          std::to_string(tipoTripulacion) + " has no rules and counts nothing");
}

void CEvaluadorConflictos::GetValorCombateBarcos(const CKeyedPoolList& barcos,
                                                 TPresenciaMilitar& presencia) const
{
    presencia.Reset();
    TPresenciaMilitar una;
    for (const CKeyedPoolList::SNode* p = barcos.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        // The 1 selects the ship branch of GetValorCombateUnidad; a 0 here would look the id up
        // among the battalions.
        GetValorCombateUnidad(p->m_data, 1, una);
        presencia.Add(una);
    }
}

void CEvaluadorConflictos::GetValorCombateFlota(TPresenciaMilitar& presencia, uint32_t uIDFlota) const
{
    presencia.Reset();
    const TFlota* pFlota = m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetFlota(uIDFlota) : nullptr;
    if (pFlota == nullptr)
        return;
    TPresenciaMilitar una;
    // Ships are summed one by one, so a fleet whose ships are all unknown to the state ends up as
    // empty as an unknown fleet.
    for (uint32_t uID : pFlota->setBarcos)
    {
        GetValorCombateUnidad(uID, 1, una);
        presencia.Add(una);
    }
}

void CEvaluadorConflictos::GetValorCombateFlotas(TPresenciaMilitar& presencia, const CIdSet& flotas) const
{
    presencia.Reset();
    TPresenciaMilitar una;
    for (uint32_t uID : flotas)
    {
        GetValorCombateFlota(una, uID);
        presencia.Add(una);
    }
}

// The kind decides which table the id belongs to: 0 is a battalion and 1 a ship. Another kind
// leaves the presence empty.
void CEvaluadorConflictos::GetValorCombateUnidad(uint32_t uIDEfectivo, uint32_t uTipo,
                                                 TPresenciaMilitar& presencia) const
{
    presencia.Reset();
    if (uTipo == 0)
    {
        GetValorCombateBatallon(presencia, uIDEfectivo);
        return;
    }
    // The condition covers both tests, so the state is asked for a ship only when the kind is 1
    // and the state exists.
    const TBarco* pBarco =
        uTipo == 1 && m_Servicios.pEstado != nullptr ? m_Servicios.pEstado->GetBarco(uIDEfectivo) : nullptr;
    if (pBarco != nullptr)
        CalcularPresenciaBarco(presencia, pBarco->tipo, pBarco->tipoTripulacion, pBarco->fCasco);
}

void CEvaluadorConflictos::CalcularProbabilidades(TInfoConflicto& conflicto) const
{
    TPresenciaMilitar a;
    TPresenciaMilitar b;
    // At sea only the two sets of fleets count. On land both sides add their reinforcements, and
    // the defender also adds the battalions quartered at the place.
    if (conflicto.ubicacion == TInfoConflicto::kMar)
    {
        GetValorCombateFlotas(a, conflicto.setAgrupAtacantes);
        GetValorCombateFlotas(b, conflicto.setAgrupDefensoras);
    }
    else
    {
        // Reused for three different groups; this works because each query resets it first, so it
        // must be added to a side before the next query overwrites it.
        TPresenciaMilitar extra;
        GetValorCombateEjercito(a, conflicto.setAgrupAtacantes);
        GetValorCombateEjercito(extra, conflicto.setRefuerzosAtacantes);
        a.Add(extra);
        GetValorCombateEjercito(b, conflicto.setAgrupDefensoras);
        GetValorCombateBatallones(conflicto.setEfectivosAcuartelados, extra);
        b.Add(extra);
        GetValorCombateEjercito(extra, conflicto.setRefuerzosDefensores);
        b.Add(extra);
    }
    // The half-width of the band in which the sides count as even. Without rules it is 0, and then
    // practically only equal values give an even fight.
    const float fRango = m_Servicios.pReglas != nullptr
                             ? m_Servicios.pReglas->GetReglasResBatalla().rangoDificultad.fRango
                             : 0.0f;
    // Each side is rated from its own point of view, hence the swapped arguments. With values 120
    // against 100 and a range of 0.1, the attacker's ratio 1.2 gives 0 (easy) and the defender's
    // 0.83 gives 2 (hard).
    conflicto.dificultadJugAtacante = fuerza::IndicadorDificultad(a.fValorBando, b.fValorBando, fRango);
    conflicto.dificultadJugDefensor = fuerza::IndicadorDificultad(b.fValorBando, a.fValorBando, fRango);
}

void CEvaluadorConflictos::SimularDuelo(const TPresenciaMilitar& a, const TPresenciaMilitar& b, float& rA,
                                        float& rB) const
{
    // Empty extras and factors of 1 leave both presences unscaled, so this is the plain land duel.
    DueloTerrestre(a, b, TPresenciaMilitar(), TPresenciaMilitar(), rA, rB, 1.0f, 1.0f);
}

void CEvaluadorConflictos::DueloTerrestre(const TPresenciaMilitar& a, const TPresenciaMilitar& b,
                                          const TPresenciaMilitar& extraA, const TPresenciaMilitar& extraB,
                                          float& rA, float& rB, float fFactorA, float fFactorB) const
{
    const fuerza::TResultadoDuelo r = fuerza::DueloTerrestre(a, b, extraA, extraB, fFactorA, fFactorB);
    rA = r.rA;
    rB = r.rB;
}

void CEvaluadorConflictos::CalcularOddsTerrestre(const TPresenciaMilitar& a, const TPresenciaMilitar& b,
                                                 const TPresenciaMilitar& extraA,
                                                 const TPresenciaMilitar& extraB, float& rA, float& rB,
                                                 float fFactorA, float fFactorB) const
{
    // The values returned are the duel's results between 1 and 2, that is one plus the surviving
    // share, and not probabilities that add up to 1.
    DueloTerrestre(a, b, extraA, extraB, rA, rB, fFactorA, fFactorB);
}

void CEvaluadorConflictos::ResolverConflicto(const TInfoConflicto& conflicto, float rAtacante,
                                             float rDefensor, TInfoResultadoBatalla& out) const
{
    out.infoConflicto = conflicto;
    // The comparison is strict, so equal results go to the defender, for example 1.0 against 1.0
    // when neither side has anything left.
    out.resultado = rAtacante > rDefensor ? sEscenarioBatalla::RESULTADO_GANA_ATACANTE
                                          : sEscenarioBatalla::RESULTADO_GANA_DEFENSOR;
    // Set to false whichever side wins; it does not follow from resultado.
    out.bPlayerWin = false;
}

void CEvaluadorConflictos::DueloNaval(const TPresenciaMilitar& a, const TPresenciaMilitar& b, float& rA,
                                      float& rB) const
{
    // Nearly equal fleets make this draw random numbers, so repeating the call with the same
    // presences can give another result and also advances the random sequence.
    const fuerza::TResultadoDuelo r = fuerza::DueloNaval(a, b, m_ReglasCombateAutomatico.naval);
    rA = r.rA;
    rB = r.rB;
}

bool CEvaluadorConflictos::EvaluarManiobraEvasiva(const TInfoConflicto& conflicto) const
{
    // Flattens a set of fleets into the few ship values the evasion test needs. Fleets and ships
    // the state does not know are skipped, and without a state the list is empty.
    auto barcos = [this](const CIdSet& flotas)
    {
        std::vector<fuerza::TBarcoEvasion> out;
        if (m_Servicios.pEstado == nullptr)
            return out;
        for (uint32_t uIDFlota : flotas)
            if (const TFlota* pFlota = m_Servicios.pEstado->GetFlota(uIDFlota))
                for (uint32_t uID : pFlota->setBarcos)
                    if (const TBarco* pBarco = m_Servicios.pEstado->GetBarco(uID))
                        out.push_back({pBarco->tipo, pBarco->tipoTripulacion, pBarco->fTripulacion});
        return out;
    };
    // An empty list on either side makes the test return true, so a conflict without known ships
    // counts as evaded.
    return fuerza::ManiobraEvasiva(barcos(conflicto.setAgrupAtacantes), barcos(conflicto.setAgrupDefensoras),
                                   m_ReglasManiobrasNavalesEvasion);
}

#include "platform/Safeguards.h"
