// The military minister's value of an order: units to form or heal from its report, buildings and research by
// the improvements they bring, quest claims it vetoes; every other kind 0. The value of a quest's reward.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/ministers/militar/EstadoVirtual.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <cmath>

namespace
{
// The improvement flags of a building's technology pick the formula that values the building; a
// research order takes the best value of the building it enables, and quest rewards test the same
// quality bits. EvaluatePreference sends each kind of order to its valuation and rounds most
// results, while GetQuestPreference scores a reward by itself, apart from the claim order that
// ValorarCobroQuest judges. Unit values come from m_Report, so they are only as current as that
// report.
constexpr uint32_t kCrearMando = 1u << 0;
constexpr uint32_t kCrearBatallon = 1u << 1;
constexpr uint32_t kCrearBarcoMilitar = 1u << 2;
constexpr uint32_t kPermiteCurarBatallones = 1u << 10;
constexpr uint32_t kMejorasDeUnidades =
    kCrearMando | kCrearBatallon | kCrearBarcoMilitar | kPermiteCurarBatallones;
constexpr uint32_t kMejorasDeCalidad = 0xF8; // tactics, quality and experience of battalions and ships
// Bits 18 to 21. Together with kClasesBatallon, which leaves out these four bits, they make up
// kClasesTodas; bit 6 is in none of the three masks, so a change to one mask has to be matched in
// the others.
constexpr uint32_t kClasesMando = 0x3C0000;
constexpr uint32_t kClasesBatallon = 0xC3FFBF;
constexpr uint32_t kClasesTodas = 0xFFFFBF;
constexpr uint32_t kTipoPuerto = 3;
constexpr uint32_t kMascaraSimpatia = 4;
constexpr uint32_t kTiposGananciaSimpatia = 32694;
} // namespace

// Unit-forming flags come before quality flags: a technology with both is valued only by the units
// it allows. A building without a technology has no flags and is worth 0. Province 0 stands for
// the capital of uIDPais, which is how the research order calls this method.
float CAIGestion_Militar::ValorarEdificio(uint32_t uIdxEdificio, uint32_t uIDPais, uint32_t uIDProvincia)
{
    const svcDefTecnologias* pTecnologias = m_svcDefTecnologias.Get();
    const uint32_t uTecnologia =
        pTecnologias != nullptr ? pTecnologias->FindTecnologiaPorConstruccion(uIdxEdificio) : 0;
    // A non-zero technology can only have come from a present service, so the pointer needs no
    // second test here.
    const uint32_t f = uTecnologia != 0 ? pTecnologias->GetFlagsMejora(uTecnologia) : 0;
    const svcMapaGestion* pMapa = m_svcMapaGestion.Get();
    if (uIDProvincia == 0 && pMapa != nullptr)
        uIDProvincia = pMapa->GetProvinciaCapitalDePais(uIDPais);
    if ((f & kMejorasDeUnidades) == 0)
        return (f & kMejorasDeCalidad) != 0 ? EvaluarConstruccion(uIdxEdificio, uTecnologia, uIDProvincia)
                                            : 0.0f;

    const uint32_t uJugador = GetIDJugador();
    const CProvincia* pProvincia =
        pMapa != nullptr && uIDProvincia != 0 ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    // Both ids stay 0 when the province is not found or the player has no such building there.
    // Zero selects the formulas for a first barracks or port below.
    const uint32_t M = pProvincia != nullptr ? pProvincia->GetIDEdificioMilitar(uJugador) : 0;
    const uint32_t P = pProvincia != nullptr ? pProvincia->GetIDEdificioDeTipo(kTipoPuerto, uJugador) : 0;
    const CAIGestion_MilitarReport& r = m_Report;
    // The order of these tests ranks the flags: command, battalion, healing, then ship. With a
    // barracks already in the province, the value is the best improvement among the classes the
    // flag concerns. Without one, it is the country's barracks value scaled by the smallest
    // improvement over the barracks, for instance 0.5 * 0.4 = 0.2.
    if ((f & kCrearMando) != 0)
        return M != 0 ? r.GetMaxMejoraCuartel(M, false, kClasesMando)
                      : r.GetValorCuartel(uIDPais) * r.GetMinMejoraCuarteles(true, kClasesTodas);
    if ((f & kCrearBatallon) != 0)
        return M != 0 ? r.GetMaxMejoraCuartel(M, false, kClasesBatallon)
                      : r.GetValorCuartel(uIDPais) * r.GetMinMejoraCuarteles(true, kClasesTodas);
    // Healing is not tied to one barracks, so it takes the best improvement over them, whether or
    // not this province has one.
    if ((f & kPermiteCurarBatallones) != 0)
        return r.GetMaxMejoraCuarteles(true, kClasesBatallon);
    // Only kCrearBarcoMilitar can be left here, since the mask test above let through four flags
    // and three have returned. A flag added to kMejorasDeUnidades without its own branch would be
    // valued as a port.
    return P != 0 ? r.GetMaxMejoraPuerto(P, false)
                  : r.GetValorPuerto(uIDProvincia) * r.GetMinMejoraPuertos(true);
}

// Kinds without a case, and orders whose definition, province or service is not found, keep the
// initial 0. The union member read must match orden.tipo, so each case touches only its own.
float CAIGestion_Militar::EvaluatePreference(const TAIGestionOrder& orden)
{
    float v = 0.0f;
    switch (orden.tipo)
    {
    case TO_CONSTRUIR_EDIFICIO:
        v = ValorarEdificio(orden.construirEdificio.uIdxEdificio, orden.construirEdificio.uIDPais,
                            orden.construirEdificio.uIDProvincia);
        break;
    case TO_INVESTIGA_TECNOLOGIA:
    {
        // The building the technology enables, at the capital of each country of the player: the best.
        const uint32_t uEdificio =
            m_svcDefTecnologias.Get() != nullptr
                ? m_svcDefTecnologias->GetConstruccionPermitida(orden.investigaTecnologia.uIdxTecnologia)
                : 0;
        if (uEdificio == 0 || m_svcGestorJugadores.Get() == nullptr)
            break;
        CKeyedPoolList paises(true);
        m_svcGestorJugadores->GetPaisesControladosJugador(GetIDJugador(), paises);
        // Since v starts at 0, a player without countries gets 0 and a negative value cannot win.
        // Province 0 makes ValorarEdificio look up each country's capital.
        for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
            v = std::max(v, ValorarEdificio(uEdificio, p->m_data, 0));
        break;
    }
    case TO_FORMAR_BATALLON:
    {
        const sDefTropa* pDef = m_svcDefTropas.Get() != nullptr
                                    ? m_svcDefTropas->GetDef(orden.formarBatallon.uIdxTropa)
                                    : nullptr;
        const uint32_t uIDProvincia =
            m_svcMapaGestion.Get() != nullptr
                ? m_svcMapaGestion->GetProvinciaCapitalDePais(orden.formarBatallon.uIDPais)
                : 0;
        // The cast makes the call go through a const pointer, so the const form of GetProvincia is
        // used.
        const CProvincia* pProvincia =
            uIDProvincia != 0
                ? static_cast<const svcMapaGestion*>(m_svcMapaGestion.Get())->GetProvincia(uIDProvincia)
                : nullptr;
        // The order names a country, not a barracks, so the battalion is judged at the military
        // building of that country's capital.
        if (pDef != nullptr && pProvincia != nullptr)
            v = m_Report.GetPreferenciaBatallon(pDef->tipo, pProvincia->GetIDEdificioMilitar(0));
        break;
    }
    case TO_FORMAR_BARCO_MILITAR:
    {
        const sDefBarco* pDef = m_svcDefBarcos.Get() != nullptr
                                    ? m_svcDefBarcos->GetDef(orden.formarBarcoMilitar.uIdxFlota)
                                    : nullptr;
        // Unlike a battalion, the ship order carries its own port, so no capital is looked up.
        if (pDef != nullptr)
            v = m_Report.GetPreferenciaBarco(pDef->tipo, orden.formarBarcoMilitar.uIDPuerto);
        break;
    }
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
        v = ValorarMensajes(orden.enviarMensaje.mensajes);
        break;
    case TO_COBRAR_QUEST:
        v = ValorarCobroQuest(orden.cobrarQuest.uIDQuest);
        break;
    case TO_CURAR_EFECTIVO:
        // The only value not rounded.
        return orden.curarEfectivo.tipoAgrupacion != 0
                   ? m_Report.GetMejoraBarco(orden.curarEfectivo.uIDEfectivo)
                   : m_Report.GetMejoraBatallon(orden.curarEfectivo.uIDEfectivo);
    default:
        break;
    }
    // Rounds down to thousandths, so values that differ only beyond the third decimal become ties:
    // 0.1239 gives 0.123. The veto of -1 passes unchanged.
    return std::floor(v * 1000.0f) / 1000.0f;
}

// Gives only two answers: -1 to hold the claim back, 0 to leave it neutral. The checks are
// independent and the first that objects decides, so a reward with several parts must pass them
// all.
float CAIGestion_Militar::ValorarCobroQuest(uint32_t uIDQuest)
{
    const CQuest* pQuest =
        m_svcGestorQuests.Get() != nullptr ? m_svcGestorQuests->GetQuest(uIDQuest) : nullptr;
    if (pQuest == nullptr)
        return 0.0f;
    const TRecompensaQuest& R = pQuest->m_Recompensas;
    const uint32_t A = GetIDJugador();
    CKeyedPoolList enemigos(true);
    if (m_svcGestorRelaciones.Get() != nullptr)
        m_svcGestorRelaciones->GetEnemigos(A, enemigos);
    // An attack multiplier is of no use without an enemy, so the claim waits until there is one.
    if (enemigos.GetCount() == 0 && R.incrementoProduccion.uMultiplicadorAtaque != 0)
        return -1.0f;
    // Cheaper troop food matters only at war, and only if the percentage really lowers
    // consumption, hence below 100.
    if (enemigos.GetCount() != 0 && R.consumoComidaTropas.uNumTurnos != 0 &&
        R.consumoComidaTropas.uPorcentaje < 100)
    {
        const CJugador* pJugador =
            m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(A) : nullptr;
        sRiquezas mantenimiento;
        if (pJugador != nullptr)
            pJugador->GetMantenimientoMilitar(mantenimiento);
        const float fComida = static_cast<float>(ProduccionEconomica().iComida);
        // The claim waits while three quarters of the food production still exceed the army's food
        // upkeep. With production 100 and upkeep 60, 75 > 60 holds it back; with upkeep 80 it goes
        // on to the next check.
        if (0.75f * fComida > static_cast<float>(mantenimiento.iComida))
            return -1.0f;
    }
    if (!R.conversionesEfectivos.empty())
    {
        // The reward names its source units by handle while battalions store a definition index,
        // so the handles are converted first. The set also merges repeated sources.
        std::set<uint32_t> origenes;
        if (m_svcIdxDefsConverter.Get() != nullptr)
            for (const TRecompensaQuest::TConvEfectivos& c : R.conversionesEfectivos)
                origenes.insert(m_svcIdxDefsConverter->GetIdxFromID(c.hIdxEfectivoOrigen, DEFCTX_TROPAS));
        CIdSet batallones;
        if (m_svcGestorMilitar.Get() != nullptr)
            m_svcGestorMilitar->GetEfectivosJugador(0, A, batallones);
        const svcEstadoJuego* pEstado = m_svcEstadoJuego.Get();
        // One battalion of a source type is enough. A player without battalions, or a missing
        // state service, finds none and the claim is held back.
        const bool bTiene = std::any_of(batallones.begin(), batallones.end(),
                                        [&](uint32_t b)
                                        {
                                            const SBatallon* p =
                                                pEstado != nullptr ? pEstado->GetBatallon(b) : nullptr;
                                            return p != nullptr && origenes.count(p->uIdxIDDef) != 0;
                                        });
        if (!bTiene)
            return -1.0f;
    }
    return 0.0f;
}

// The mean of the terms the reward has: buildings and sympathy. A reward with neither, an unknown
// quest, or a call before m_bGrafoListo is set gives 0.
float CAIGestion_Militar::GetQuestPreference(uint32_t uIDQuest)
{
    const CQuest* pQuest =
        m_svcGestorQuests.Get() != nullptr ? m_svcGestorQuests->GetQuest(uIDQuest) : nullptr;
    if (pQuest == nullptr || !m_bGrafoListo)
        return 0.0f;
    const TRecompensaQuest& R = pQuest->m_Recompensas;
    const uint32_t A = GetIDJugador();
    float fSuma = 0.0f;
    uint32_t uTerminos = 0;
    if (!R.setIdxEdificios.IsEmpty())
    {
        float fParcial = 0.0f;
        uint32_t uCuenta = 0;
        const svcDefTecnologias* pTecnologias = m_svcDefTecnologias.Get();
        CKeyedPoolList paises(true);
        if (m_svcGestorJugadores.Get() != nullptr)
            m_svcGestorJugadores->GetPaisesControladosJugador(A, paises);
        for (const uint32_t b : R.setIdxEdificios)
        {
            const uint32_t t = pTecnologias != nullptr ? pTecnologias->FindTecnologiaPorConstruccion(b) : 0;
            // Testing t first also covers a missing service, because t is then 0 and the pointer
            // is not read.
            if (t == 0 || (pTecnologias->GetFlagsMejora(t) & kMejorasDeCalidad) == 0)
                continue;
            for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
            {
                const uint32_t uCapital = m_svcMapaGestion.Get() != nullptr
                                              ? m_svcMapaGestion->GetProvinciaCapitalDePais(p->m_data)
                                              : 0;
                fParcial += EvaluarConstruccion(b, t, uCapital);
                ++uCuenta;
            }
        }
        // Half the mean over every pair of building and country. Two buildings in two countries
        // with values adding up to 2.0 give 0.5 * 2.0 / 4 = 0.25.
        fSuma += uCuenta != 0 ? 0.5f * fParcial / static_cast<float>(uCuenta) : 0.0f;
        // The term counts even if no building passed the flag test: a sympathy gain of 0.4 is then
        // averaged with 0 to 0.2.
        ++uTerminos;
    }
    const int32_t s = R.incrementoProduccion.iSumaSimpatia;
    if (s > 0)
    {
        // L begins as the current situation and is then evaluated again under the changed
        // hostilities, so the two can be compared afterwards.
        CAIGestion_ListaSituacionMilitar L(A, 500);
        L.Assign(m_SituacionActual);
        {
            // The block sets the lifetime of estado: it is built before the first hostility change
            // and destroyed once L is evaluated. CambiarHostilidad goes to the relations service
            // itself, so keep both the changes and the evaluation inside.
            const CEstadoVirtual estado(m_svcGestorDiplomacia.Get());
            std::vector<uint32_t> jugadores;
            if (m_svcGestorJugadores.Get() != nullptr)
                m_svcGestorJugadores->GetIDsJugadores(jugadores);
            // A gain in sympathy is a drop in hostility, hence the minus sign: 10 points become
            // -10 towards each listed player.
            if (m_svcGestorRelaciones.Get() != nullptr)
                for (const uint32_t p : jugadores)
                    m_svcGestorRelaciones->CambiarHostilidad(A, p, -static_cast<float>(s), 0);
            EvaluarSituacion(L, kMascaraSimpatia);
        }
        fSuma += m_SituacionActual.RelativeGain(L, kTiposGananciaSimpatia);
        ++uTerminos;
    }
    return uTerminos != 0 ? fSuma / static_cast<float>(uTerminos) : 0.0f;
}
#include "platform/Safeguards.h"
