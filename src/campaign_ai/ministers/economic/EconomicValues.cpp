// The economic minister's values of what cannot be read off a cost alone: a building with the trade routes
// it opens, a merchant ship, a diplomatic message with the wars and provinces it moves, and a quest's reward.
#include "campaign_ai/ministers/economic/Economic.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/President.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <limits>
#include <set>

namespace
{
// A building's upgrade chain is followed at most this far, so that a looping definition ends.
constexpr uint32_t kMaxCadenaMejoras = 32;

// The clamp happens in 64 bits, before the narrowing: 3 * 1,000,000,000 = 3,000,000,000 comes back
// as 2,147,483,647 instead of wrapping to a negative amount. Callers must widen one operand first,
// as in int64_t{a} * b, or the product would overflow before it gets here.
int32_t Saturar(int64_t iValor)
{
    return static_cast<int32_t>(std::clamp<int64_t>(iValor, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

// 0 stands for every way of having no port: no campaign state, no map, an unknown province or a
// province without one. GuerraContra skips that 0, while the ship valuations hand it on to the
// trade service as it is.
uint32_t CAIGestion_Economic::IdxPuertoDeProvincia(uint32_t uIDProvincia) const
{
    const CDatosMapaGestion* pMapa =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosMapaGestion() : nullptr;
    const sProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    // The province holds the port's own id, but trade routes are keyed by the port's definition
    // index, so the id is translated here before anything compares it with a route's ends.
    return pProvincia != nullptr && pProvincia->uIDPuerto != 0 ? pMapa->GetIdxDefPuerto(pProvincia->uIDPuerto)
                                                               : 0;
}

// The rules and the trade service take a building by its index, whereas a province's tentative
// constructions take the definition's id. Passing an index straight to AddConstruccionTentativa
// would name the wrong building.
uint32_t CAIGestion_Economic::IDEdificio(uint32_t uIdxEdificio) const
{
    return m_svcDefConstrucciones.Get() != nullptr ? m_svcDefConstrucciones->GetIDFromIdx(uIdxEdificio).Id() : 0;
}

// Works like IdxPuertoDeProvincia, with 0 for any missing link from the game state down to the
// capital. The result is a definition index, comparable with the ends of the land routes in the
// report.
uint32_t CAIGestion_Economic::IdxCapitalDeProvincia(uint32_t uIDProvincia) const
{
    const CDatosMapaGestion* pMapa =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosMapaGestion() : nullptr;
    const sProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    const sCapital* pCapital =
        pProvincia != nullptr && pProvincia->uIDCapital != 0 ? pMapa->GetCapital(pProvincia->uIDCapital) : nullptr;
    return pCapital != nullptr ? pCapital->uIdxIDDefThis : 0;
}

// Takes one of three paths. A land trade building is worth the capital's routes and needs no site;
// a maritime one is valued together with a ship at the chosen site's port; any other is placed
// tentatively so that the evaluation itself sees its effect. Without the rules, or without a site
// on the last two paths, the value is 0.0.
float CAIGestion_Economic::ValorEdificio(uint32_t uIdxEdificio, uint32_t uIDPais)
{
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pReglas == nullptr)
        return 0.0f;
    const uint32_t uJugador = GetIDJugador();
    sRiquezas coste = pReglas->GetCosteConstruccionJugador(uJugador, uIdxEdificio);
    sRiquezas cambio;
    const svcGestorComercial* pComercio = m_svcGestorComercial.Get();
    if (pComercio != nullptr && pComercio->EsEdificioComercialTerrestre(uIdxEdificio))
    {
        // The land routes start at the country's capital, so the capital of its capital province
        // is looked up; without the map service the trade service is asked about index 0.
        const uint32_t uIdxCapital =
            m_svcMapaGestion.Get() != nullptr
                ? IdxCapitalDeProvincia(m_svcMapaGestion->GetProvinciaCapitalDePais(uIDPais))
                : 0;
        cambio.iDinero = pComercio->GetValorRutasCapital(uJugador, uIdxCapital, uIdxEdificio);
        return EvaluarImpactoEconomico(sRiquezas(), coste, cambio);
    }
    // The land case has already returned, so a country with no free site can still value a land
    // trade building; from here on a site is required.
    const uint32_t uSitio = ElegirEmplazamiento(uIDPais, uIdxEdificio, false);
    if (uSitio == 0)
        return 0.0f;
    if (pComercio != nullptr && pComercio->EsEdificioComercialMaritimo(uIdxEdificio))
    {
        const sDefConstruccion* pDef =
            m_svcDefConstrucciones.Get() != nullptr ? m_svcDefConstrucciones->GetDef(uIdxEdificio) : nullptr;
        // Only the first ship the building enables is considered. A definition that enables none
        // leaves the change at zero, and the building is then judged on its cost alone.
        const CKeyedPoolList::SNode* pBarco = pDef != nullptr ? pDef->setBarcosHabilitados.GetFirst() : nullptr;
        if (pBarco != nullptr)
        {
            const uint32_t uIdxBarco = pBarco->m_data;
            // The port building earns through its ship, so both are paid for together. With a
            // building of 500, a ship of 200, an upkeep of 10 and routes worth 40, all in money,
            // the cost is 700 and the change is -10 + 40 = +30.
            coste += pReglas->GetCosteBarco(uJugador, uIdxBarco);
            cambio -= pReglas->GetMantenimientoBaseBarco(uJugador, uIdxBarco);
            // A negative route value counts as 0, so a ship without good routes still weighs on
            // the result through its upkeep but is not charged twice.
            cambio.iDinero += std::max(
                0, pComercio->GetValorRutasPuertoBarco(uJugador, IdxPuertoDeProvincia(uSitio), uIdxBarco));
        }
        return EvaluarImpactoEconomico(sRiquezas(), coste, cambio);
    }
    CProvincia* pSitio = m_svcMapaGestion->GetProvincia(uSitio);
    // The tentative building must be in place during EvaluarImpactoEconomico and gone afterwards,
    // so nothing may return between these lines. The change passed is empty because the building's
    // effect comes from the province, not from an explicit figure.
    pSitio->AddConstruccionTentativa(IDEdificio(uIdxEdificio));
    const float fValor = EvaluarImpactoEconomico(sRiquezas(), coste, sRiquezas());
    pSitio->QuitarConstruccionTentativa();
    return fValor;
}

// The same sum as the maritime branch of ValorEdificio, without the building's cost, for a port
// that already exists. When the port or the trade service cannot be found, the ship is still
// valued, on its cost and upkeep alone.
float CAIGestion_Economic::ValorBarcoComercial(uint32_t uIDPuerto, uint32_t uIdxBarco)
{
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pReglas == nullptr)
        return 0.0f;
    const uint32_t uJugador = GetIDJugador();
    const sRiquezas coste = pReglas->GetCosteBarco(uJugador, uIdxBarco);
    // Subtracting from an empty record turns the upkeep into a negative change: an upkeep of 10
    // gives -10, and routes worth 40 then raise the money to +30.
    sRiquezas cambio = sRiquezas() - pReglas->GetMantenimientoBaseBarco(uJugador, uIdxBarco);
    const CEdificio* pPuerto =
        m_svcMapaGestion.Get() != nullptr ? m_svcMapaGestion->GetEdificio(uIDPuerto) : nullptr;
    if (pPuerto != nullptr && m_svcGestorComercial.Get() != nullptr)
        cambio.iDinero += std::max(0, m_svcGestorComercial->GetValorRutasPuertoBarco(
                                          uJugador, IdxPuertoDeProvincia(pPuerto->GetIDProvincia()), uIdxBarco));
    return EvaluarImpactoEconomico(sRiquezas(), coste, cambio);
}

// Places at most one reward building tentatively in each province the player controls, and lists
// in provincias just the provinces it touched. The placements stay when it returns: the caller
// must empty them, or later evaluations would count buildings nobody has. False means that nothing
// was placed, which includes a reward without buildings and a missing map or rules service.
bool CAIGestion_Economic::ColocarEdificiosQuest(const TRecompensaQuest& recompensa,
                                                std::vector<CProvincia*>& provincias)
{
    provincias.clear();
    if (recompensa.setIdxEdificios.IsEmpty() || m_svcMapaGestion.Get() == nullptr ||
        m_CEvaluadorReglas.Get() == nullptr)
        return false;
    const uint32_t uJugador = GetIDJugador();
    CKeyedPoolList propias(true);
    m_svcMapaGestion->GetProvinciasControladasJugador(uJugador, propias);
    for (uint32_t uProvincia : DefSetMembers(propias))
    {
        CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uProvincia);
        if (pProvincia == nullptr)
            continue;
        CKeyedPoolList posibles(true);
        // What the province can take is asked once, before anything is placed in it, so the
        // candidates below are all tested against the same list.
        m_CEvaluadorReglas->GetConstruccionesPosibles(uJugador, uProvincia, posibles, 0);
        bool bColocado = false;
        for (uint32_t uEdificio : recompensa.setIdxEdificios)
        {
            // The reward building, or the one it upgrades into, whichever the province can take.
            uint32_t uIdx = uEdificio;
            // Walks from the reward building up its upgrades until one fits. With a reward of A
            // and B, where A upgrades into A2 and the province can take only A2 and B, A fails, A2
            // is placed, and bColocado then keeps the loop from starting for B. An index of 0 ends
            // the chain.
            for (uint32_t n = 0; uIdx != 0 && n < kMaxCadenaMejoras && !bColocado; ++n)
            {
                if (posibles.Contains(uIdx))
                {
                    pProvincia->AddConstruccionTentativa(IDEdificio(uIdx));
                    bColocado = true;
                }
                const sDefConstruccion* pDef =
                    m_svcDefConstrucciones.Get() != nullptr ? m_svcDefConstrucciones->GetDef(uIdx) : nullptr;
                uIdx = pDef != nullptr ? pDef->uIdxUpgrade : 0;
            }
        }
        // Pushed once per province, after all reward buildings were tried, so that the caller
        // undoes each province a single time.
        if (bColocado)
            provincias.push_back(pProvincia);
    }
    return !provincias.empty();
}

// Works as a veto, not as a measure: 0.0 leaves the decision open, and also answers an unknown
// quest or a reward without buildings. How much the reward is worth is left to GetQuestPreference.
float CAIGestion_Economic::ValorCobrarQuest(uint32_t uIDQuest)
{
    const CQuest* pQuest = m_svcGestorQuests.Get() != nullptr ? m_svcGestorQuests->GetQuest(uIDQuest) : nullptr;
    if (pQuest == nullptr || pQuest->m_Recompensas.setIdxEdificios.IsEmpty())
        return 0.0f;
    std::vector<CProvincia*> provincias;
    const bool bSitio = ColocarEdificiosQuest(pQuest->m_Recompensas, provincias);
    // The placement served only to learn whether a site exists, so it is undone before the answer
    // is given.
    for (CProvincia* pProvincia : provincias)
        pProvincia->VaciarConstruccionesTentativas();
    // A reward building the player could put nowhere is refused outright.
    return bSitio ? 0.0f : -1.0f;
}

// Turns the reward into one economic impact: its riches are the immediate gain, nothing is paid,
// and the production bonuses, food savings and annexed country form the lasting change. Reward
// buildings enter through tentative placement while the impact is evaluated.
float CAIGestion_Economic::GetQuestPreference(uint32_t uIDQuest)
{
    const CQuest* pQuest = m_svcGestorQuests.Get() != nullptr ? m_svcGestorQuests->GetQuest(uIDQuest) : nullptr;
    if (pQuest == nullptr)
        return 0.0f;
    const TRecompensaQuest& r = pQuest->m_Recompensas;
    const sRiquezas& produccion = m_Report.GetData()->produccion;
    const uint32_t uJugador = GetIDJugador();
    const TRecompensaQuest::TIncrementoProduccion& inc = r.incrementoProduccion;
    sRiquezas cambio;
    // Each bonus is the multiplier times the current production from the report: a multiplier of 2
    // on a production of 150 adds 300, and a multiplier of 0 adds nothing.
    cambio.iDinero = Saturar(int64_t{inc.uMultiplicadorDinero} * produccion.iDinero);
    cambio.iMatPrimas = Saturar(int64_t{inc.uMultiplicadorMatPrimas} * produccion.iMatPrimas);
    cambio.iPoblacion = Saturar(int64_t{inc.uMultiplicadorPoblacion} * produccion.iPoblacion);
    cambio.iComida = Saturar(int64_t{inc.uMultiplicadorComida} * produccion.iComida);
    // Extra science is not kept as science but counted as money through the government factor: a
    // factor of 0.5, a multiplier of 2 and a science production of 40 add 40 to the money.
    if (m_CEvaluadorReglas.Get() != nullptr)
        cambio.iDinero = Saturar(int64_t{cambio.iDinero} +
                                 static_cast<int64_t>(m_CEvaluadorReglas->GetFactorGobierno(uJugador, 0) *
                                                      static_cast<float>(inc.uMultiplicadorCiencia) *
                                                      static_cast<float>(produccion.iCiencia)));
    if (m_svcGestorMilitar.Get() != nullptr)
    {
        const sRiquezas mantenimiento = m_svcGestorMilitar->GetMantenimientoBatallones(uJugador) +
                                        m_svcGestorMilitar->GetMantenimientoBarcos(uJugador);
        // The percentage is what the troops still eat. At 75 the saving is 1 - 0.75 = 0.25, so an
        // upkeep of 200 food for battalions and ships together adds 50; at 100 nothing is saved.
        const float fAhorro = 1.0f - static_cast<float>(r.consumoComidaTropas.uPorcentaje) * 0.01f;
        cambio.iComida = Saturar(int64_t{cambio.iComida} +
                                 static_cast<int64_t>(fAhorro * static_cast<float>(mantenimiento.iComida)));
    }
    // The quest itself picks the country this player would annex, and that country's whole
    // production joins the change; 0 means that there is none to take.
    if (r.flagsAcciones.bAnexionPais && m_svcMapaGestion.Get() != nullptr)
        if (const uint32_t uPais = pQuest->ElegirPaisAnexion(uJugador); uPais != 0)
        {
            sRiquezas pais;
            m_svcMapaGestion->GetProduccionPais(pais, uPais);
            cambio += pais;
        }
    std::vector<CProvincia*> provincias;
    // The returned flag is ignored on purpose of the sum: a building that fits nowhere merely adds
    // nothing here, whereas ValorCobrarQuest refuses the quest for it. The placements have to
    // outlive the evaluation and are emptied right after it.
    ColocarEdificiosQuest(r, provincias);
    const float fValor = EvaluarImpactoEconomico(r.riquezas, sRiquezas(), cambio);
    for (CProvincia* pProvincia : provincias)
        pProvincia->VaciarConstruccionesTentativas();
    return fValor;
}

// Prices a war against the third player and everyone bound to protect it. The cost side comes from
// what each would ask for an armistice, the change side from the active trade routes that touch
// their countries.
void CAIGestion_Economic::GuerraContra(uint32_t uIDTercero, sRiquezas& coste, sRiquezas& cambio) const
{
    const uint32_t uJugador = GetIDJugador();
    std::vector<uint32_t> bando;
    if (m_svcGestorRelaciones.Get() != nullptr)
        m_svcGestorRelaciones->GetListaProtectoresMutuos(uIDTercero, bando);
    // The target belongs to its own side, so a player without protectors, or a missing relations
    // service, still leaves one opponent to price.
    bando.push_back(uIDTercero);

    // What each of them would ask to make peace again.
    TMensajeDiplomatico armisticio;
    // One message serves for the whole side; only its receiver is changed for each member in the
    // loop.
    armisticio.uIDJugadorEmisor = uJugador;
    armisticio.tipo = svcGestorDiplomacia::MD_PROPOSICIONARMISTICIO;
    armisticio.contexto = svcGestorDiplomacia::CT_DIPLOMACIA_OFRECER;
    int64_t iPrecio = 0;
    IAIGestionControl* pControl = m_IAIGestionControl.Get();
    for (uint32_t uOtro : bando)
    {
        // A cast of a null pointer gives null, so a missing control, a player without an AI
        // president and a president without this diplomatic minister all end in the same place:
        // that member adds no price, and the others are still counted.
        auto* pAI = dynamic_cast<IAIGestion_President*>(pControl != nullptr ? pControl->GetPresidente(uOtro)
                                                                            : nullptr);
        const auto* pDiplomatico = pAI != nullptr ? dynamic_cast<const CAIGestion_Diplomatic*>(
                                                        pAI->GetMinister(MINISTER_DIPLOMATIC))
                                                  : nullptr;
        armisticio.uIDJugadorReceptor = uOtro;
        if (pDiplomatico != nullptr)
            iPrecio += pDiplomatico->GetTreatyPrice(armisticio, false);
    }
    coste.iDinero = Saturar(2 * iPrecio);

    // The trade with them is lost: the routes that reach their capitals or ports.
    std::set<uint32_t> capitales;
    // Sets, because the route loops below only ask whether an end belongs to the side, and several
    // provinces or countries may lead to the same index.
    std::set<uint32_t> puertos;
    for (uint32_t uOtro : bando)
    {
        CKeyedPoolList paises(true);
        if (m_svcGestorJugadores.Get() != nullptr && m_svcGestorJugadores->GetJugador(uOtro) != nullptr)
            m_svcGestorJugadores->GetPaisesControladosJugador(uOtro, paises);
        for (uint32_t uPais : DefSetMembers(paises))
        {
            if (m_svcMapaGestion.Get() == nullptr)
                break;
            capitales.insert(IdxCapitalDeProvincia(m_svcMapaGestion->GetProvinciaCapitalDePais(uPais)));
            CKeyedPoolList provincias(true);
            m_svcMapaGestion->GetProvinciasDePais(uPais, provincias, false);
            for (uint32_t uProvincia : DefSetMembers(provincias))
                if (const uint32_t uPuerto = IdxPuertoDeProvincia(uProvincia); uPuerto != 0)
                    puertos.insert(uPuerto);
        }
    }
    // A country whose capital was not found has inserted 0, which must not match a route end. The
    // ports need no such step, as their 0 is filtered before insertion.
    capitales.erase(0);
    const TAIGestionEconomicReport& datos = *m_Report.GetData();
    const svcGestorComercial* pComercio = m_svcGestorComercial.Get();
    if (pComercio == nullptr)
        return;
    // Each route is stored under both orders of its ends: the order with the lower end first counts it.
    constexpr uint32_t kRutaActiva = 1;
    // Summed in 64 bits over both kinds of route. A route stored as (3, 7) and (7, 3) is counted
    // at (3, 7) only, and one with both ends on the enemy side also counts once, since either end
    // is enough.
    int64_t iPerdida = 0;
    for (const auto& [extremos, uEstado] : datos.rutasTerrestres)
        if (uEstado == kRutaActiva && extremos.first <= extremos.second &&
            (capitales.count(extremos.first) != 0 || capitales.count(extremos.second) != 0))
            iPerdida += pComercio->GetValorRutaTerrestre(uJugador, extremos.first, extremos.second, 0);
    for (const auto& [extremos, uEstado] : datos.rutasMaritimas)
        if (uEstado == kRutaActiva && extremos.first <= extremos.second &&
            (puertos.count(extremos.first) != 0 || puertos.count(extremos.second) != 0))
            iPerdida += pComercio->GetValorRutaMaritima(uJugador, extremos.first, extremos.second, 0);
    // The loss is taken from what earlier messages left in the change: from 10, lost routes worth
    // 40 and 25 leave -55.
    cambio.iDinero = Saturar(cambio.iDinero - iPerdida);
}

// The whole batch is gathered first and evaluated once, so the messages are judged by their joint
// effect on the economy. What is offered is paid and what is exchanged is received, seen from the
// player as sender.
float CAIGestion_Economic::ValorMensajes(const std::vector<TMensajeDiplomatico>& mensajes)
{
    sRiquezas ganancia;
    sRiquezas coste;
    sRiquezas cambio;
    const uint32_t uJugador = GetIDJugador();
    for (const TMensajeDiplomatico& m : mensajes)
    {
        coste += m.oferta.recursos;
        ganancia += m.intercambio.recursos;
        switch (m.tipo)
        {
        case svcGestorDiplomacia::MD_DECLARACIONGUERRA:
            GuerraContra(m.uIDJugadorReceptor, coste, cambio);
            break;
        case svcGestorDiplomacia::MD_ALIANZACONTRATERCEROS:
            // In an alliance against a third player the war is with that third player; the
            // receiver is the ally and must not be priced as the enemy.
            GuerraContra(m.uIDJugadorTercero, coste, cambio);
            break;
        case svcGestorDiplomacia::MD_PROPOSICIONARMISTICIO:
            CambioArmisticio(m, uJugador, cambio);
            break;
        default:
            break;
        }
    }
    return EvaluarImpactoEconomico(ganancia, coste, cambio);
}

// Works out only the change in production that peace brings; the resources in the message are
// already handled by ValorMensajes. It expects a message sent by uJugador: were he the receiver
// too, the two home-country sums would be the same and cancel out.
void CAIGestion_Economic::CambioArmisticio(const TMensajeDiplomatico& m, uint32_t uJugador,
                                           sRiquezas& cambio) const
{
    if (m_svcMapaGestion.Get() == nullptr)
        return;
    // Provinces offered with the armistice take their production away; an id that resolves to no
    // province is skipped.
    for (uint32_t uProvincia : m.oferta.setProvincias)
        if (const CProvincia* p = Provincia(uProvincia))
            cambio -= p->GetProduccion();
    // The provinces each side holds in the other's home country change hands back.
    const auto ProduccionEnCasaDe = [&](uint32_t uDueno, uint32_t uImperio)
    {
        // Sums the production of the provinces in uDueno's initial country that uImperio holds at
        // present. An unknown owner gives an empty sum.
        sRiquezas total;
        const CJugador* pDueno =
            m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uDueno) : nullptr;
        if (pDueno == nullptr)
            return total;
        CKeyedPoolList provincias(true);
        m_svcMapaGestion->GetProvinciasDePais(pDueno->GetIDPaisInicial(), provincias, true);
        for (uint32_t uProvincia : DefSetMembers(provincias))
            if (const CProvincia* p = Provincia(uProvincia); p != nullptr && p->GetIDJugadorImperio() == uImperio)
                total += p->GetProduccion();
        return total;
    };
    // If the player holds provinces in the receiver's home yielding 30 money, and the receiver
    // holds some in the player's home yielding 50, peace changes the money by -30 + 50 = +20.
    cambio -= ProduccionEnCasaDe(m.uIDJugadorReceptor, uJugador);
    cambio += ProduccionEnCasaDe(uJugador, m.uIDJugadorReceptor);
}

#include "platform/Safeguards.h"
