// The economic minister's own production each turn: the budget shared out among the player's countries by
// their importance, then what is left shared by all; in each country the buildings, battalions and ships it
// may start, ranked by the profile's preference against the effort relative to the cheapest alternative.
#include "campaign_ai/ministers/economic/Economic.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/DefStream.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/JugadorConjuntos.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/Action.h"
#include "campaign_ai/IntroSort.h"
#include "campaign_ai/Perfil.h"
#include "campaign_ai/President.h"
#include "campaign_ai/reports/MilitarReport.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace
{
// Runs the turn's planning from CheckNewTurn, which hands each controlled country a budget through
// PlanCountry. Candidates come up from below: ProvinceCandidates gathers, prices and scores them
// for one province, and CountryCandidates merges and sorts them for the country. PlanCountry then
// walks that ranking, passing each candidate through CheckAction and, if accepted, BuildAction.
// The president holds the shared state: BuildAction adds spending, upkeep and locks there, so a
// candidate must be checked just before it is built, not when it is ranked. Without the services
// or definitions they need, the steps give empty lists, zeros or a refusal instead of an error.
constexpr uint32_t kAccionBatallones = 0x01;
constexpr uint32_t kAccionBarcos = 0x02;
// sRiquezas holds six values and the planning works on the first four. The position matters too:
// Esfuerzo pairs the cost at index k with the report's weight at the same index.
constexpr uint32_t kRecursos = 4; // money, raw materials, food, population
// Troop kinds of commanders, never formed as battalions by the planning.
constexpr uint32_t kTiposMando = 0x3C0000;

/// The country flag that enables buildings of that kind: by its cost class; 0 for any other kind.
uint32_t FlagEdificio(uint32_t uTipo)
{
    // The cost classes are not in bit order, so the mapping has to be spelled out. A class 3
    // building gives 0x20 and passes a country whose flags are 0x21, while a class 1 building
    // gives 0x40 and does not. The default of 0 can never match, so such a building stays out even
    // with all flags set.
    switch (svcDefJugadores::TipoToClaseCoeficiente(uTipo))
    {
    case 2:
        return 0x08;
    case 0:
        return 0x10;
    case 3:
        return 0x20;
    case 1:
        return 0x40;
    default:
        return 0;
    }
}

bool AlgunoPositivo(const sRiquezas& r)
{
    // One positive resource is enough: PlanCountry keeps going with no money left as long as, say,
    // food remains.
    for (uint32_t k = 0; k < kRecursos; ++k)
        if (r.Get(k) > 0)
            return true;
    return false;
}

/// The share of the profile's map for a definition key; 0 when the key is missing or the maximum is 0.
float Cuota(const std::map<std::string, float>& mapa, float fMaximo, const StrHandle& hClave)
{
    // Checked first because the maximum is the divisor below.
    if (fMaximo <= 0.0f || !hClave)
        return 0.0f;
    // The share is relative to the profile's maximum, not to a total: an entry of 20 with a
    // maximum of 40 gives 0.5, and an entry equal to the maximum gives 1.
    const auto it = mapa.find(hClave.Text());
    return it != mapa.end() ? it->second / fMaximo : 0.0f;
}

/// The same shares without a maximum of 0, at the research branches.
float CuotaRama(const TPreferenciaInvestigacion& p, uint32_t uRama)
{
    if (p.fPorcentajeMaximo <= 0.0f)
        return 0.0f;
    // The array order is the meaning of a technology's branch number: 0 commercial, 1 political, 2
    // military, 3 resources. Reordering it would silently give buildings another branch's
    // preference; a number of 4 or more gets 0.
    const float fRamas[] = {p.fPorcentajeRamaComercial, p.fPorcentajeRamaPolitica, p.fPorcentajeRamaMilitar,
                            p.fPorcentajeRamaRecursos};
    return uRama < 4 ? fRamas[uRama] / p.fPorcentajeMaximo : 0.0f;
}
} // namespace

bool CAIGestion_Economic::CheckNewTurn()
{
    // The result says whether a new turn began, not whether anything was planned, which is why the
    // early exit below returns true once the base class has accepted the turn.
    if (!CAIGestion_Minister::CheckNewTurn())
        return false;
    IAIGestion_President* pPresident = GetPresident();
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(GetIDJugador()) : nullptr;
    if (pPresident == nullptr || pJugador == nullptr)
        return true;
    sRiquezas disponible = pPresident->GetPresupuesto(TH_NULL, false);

    struct TPeso
    {
        uint32_t uIDPais;
        float fPeso;
    };
    CKeyedPoolList controlados(true);
    pJugador->GetPaisesControlados(controlados);
    std::vector<TPeso> paises;
    for (uint32_t uPais : DefSetMembers(controlados))
    {
        // A country without a report gets weight 0. Its share in the first pass is then zero and
        // PlanCountry starts nothing there, but the second pass can still reach it.
        const auto it = m_Report.GetPaisReport(uPais);
        const bool bHay = it != m_Report.GetData()->reportPaises.end();
        paises.push_back({uPais, bHay ? it->fPorcentajeImportancia : 0.0f});
    }
    // A single country takes the whole budget in the first pass, whatever importance its report
    // gives it, even none.
    if (paises.size() == 1)
        paises[0].fPeso = 1.0f;
    // The order decides the second pass, where each country takes from what the ones before it
    // left. In the first pass it does not change the size of the shares.
    IntroSort(paises.begin(), paises.end(), [](const TPeso& a, const TPeso& b) { return a.fPeso > b.fPeso; });

    sRiquezas gastado;
    // All shares are cut from the same starting amount, so spending is summed apart and taken off
    // only after the loop. With 1000 money and weights 0.6 and 0.4 the shares are 600 and 400;
    // subtracting inside the loop would shrink the second one.
    for (const TPeso& p : paises)
    {
        // Starting from a copy keeps the two values beyond the four planned resources unscaled;
        // AlgunoPositivo does not look at them.
        sRiquezas parte = disponible;
        for (uint32_t k = 0; k < kRecursos; ++k)
            parte.Set(k, sRiquezas::TruncateToAmount(static_cast<float>(disponible.Get(k)) * p.fPeso));
        gastado += PlanCountry(p.uIDPais, parte);
    }
    disponible -= gastado;
    // Here the remainder goes down country by country. If 400 is left and the first country spends
    // 250, the next is offered 150. PlanCountry builds its candidates anew, so the second pass
    // sees the state the first one left.
    for (const TPeso& p : paises)
        disponible -= PlanCountry(p.uIDPais, disponible);
    return true;
}

sRiquezas CAIGestion_Economic::PlanCountry(uint32_t uIDPais, const sRiquezas& presupuesto)
{
    // Indexed by the candidate's kind, so the order must stay building, battalion, ship. Kinds
    // above 2 are taken as ships, as the default branches of CosteCandidato and
    // PreferenciaCandidato do.
    static constexpr ETipoAccion kAcciones[] = {TA_CONSTRUIR_EDIFICIO, TA_FORMAR_BATALLON,
                                                TA_FORMAR_BARCO_MILITAR};
    sRiquezas resto = presupuesto;
    for (const TCandidato& c : CountryCandidates(uIDPais))
    {
        // The share is a stopping rule, not a limit per candidate: the loop ends once none of the
        // four resources is positive, and whether one action can be paid for is left to
        // CheckAction.
        if (!AlgunoPositivo(resto))
            break;
        TAIGestionAction action(kAcciones[std::min(c.uTipo, 2u)], GetIDJugador(), MINISTER_ECONOMIC);
        action.construye.uIDDonde = c.uDonde;
        action.construye.uIdxConstruible = c.uIdx;
        // The ranking was made before anything was started, and each BuildAction since then has
        // changed the turn's spending and locks. A refused candidate is skipped rather than ending
        // the loop, so a lower ranked one can still be taken.
        if (CheckAction(action) != kStatusOk)
            continue;
        BuildAction(action);
        sRiquezas coste;
        sRiquezas mantenimiento;
        uint32_t uTurnos = 0;
        CosteCandidato(c, coste, mantenimiento, uTurnos);
        resto -= coste;
    }
    // What comes back is the sum of the costs subtracted above, which CheckNewTurn takes off the
    // common budget. Starting at 500 and ending at 180 returns 320; with no candidate taken it is
    // zero.
    return presupuesto - resto;
}

uint32_t CAIGestion_Economic::CheckAction(const TAIGestionAction& action)
{
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    const uint32_t uJugador = GetIDJugador();
    const uint32_t uDonde = action.construye.uIDDonde;
    const uint32_t uIdx = action.construye.uIdxConstruible;
    // Refusal is the starting point, so every path that leaves early, including an unknown action
    // or a barracks whose province cannot be found, ends as a no.
    uint32_t uStatus = kStatusNo;
    if (pReglas == nullptr)
        return uStatus;
    switch (action.tipo)
    {
    case TA_CONSTRUIR_EDIFICIO:
        uStatus = CheckEmplazamiento(uDonde);
        // The cost is looked at only once the site is accepted. Buildings carry no upkeep in this
        // planning, so there is no upkeep check, unlike for ships.
        if (uStatus == kStatusOk)
            CheckCoste(uStatus, pReglas->GetCosteConstruccionJugador(uJugador, uIdx), TH_NULL, false);
        break;
    case TA_FORMAR_BATALLON:
    {
        const CEdificio* pCuartel =
            m_svcMapaGestion.Get() != nullptr ? m_svcMapaGestion->GetEdificio(uDonde) : nullptr;
        const CProvincia* pProvincia = pCuartel != nullptr ? Provincia(pCuartel->GetIDProvincia()) : nullptr;
        if (pProvincia == nullptr)
            break;
        TAIGestionOrder orden;
        orden.tipo = TO_FORMAR_BATALLON;
        orden.origen = -1; // no box: the whole budget
        orden.formarBatallon.uIdxTropa = uIdx;
        orden.formarBatallon.uIDPais = pProvincia->GetIDPaisActual();
        orden.formarBatallon.bMantenimiento = true;
        EvaluateOrder(uStatus, orden);
        if (uStatus != kStatusOk)
            break;
        const sDefTropa* pTropa = m_svcDefTropas.Get() != nullptr ? m_svcDefTropas->GetDef(uIdx) : nullptr;
        IAIGestion_President* pPresident = GetPresident();
        const IAIGestion_MilitarReport* pMilitar =
            pPresident != nullptr ? pPresident->GetMilitarReport() : nullptr;
        // Passing the economic checks is not enough for a battalion: the military report must also
        // want that troop type at this barracks. Without a report or a troop definition the
        // preference is 0, which refuses it.
        const float fPreferencia = pMilitar != nullptr && pTropa != nullptr
                                       ? pMilitar->GetPreferenciaBatallon(pTropa->tipo, uDonde)
                                       : 0.0f;
        uStatus = MakeStatus(fPreferencia > 0.0f);
        break;
    }
    case TA_FORMAR_BARCO_MILITAR:
    case TA_CONSTRUIR_BARCO_COMERCIAL:
        uStatus = CheckPuerto(uDonde, action.tipo == TA_CONSTRUIR_BARCO_COMERCIAL);
        if (uStatus != kStatusOk)
            break;
        CheckCoste(uStatus, pReglas->GetCosteBarco(uJugador, uIdx), TH_NULL, false);
        // Cost and upkeep have separate status bits, 1 and 2, and both checks work on the same
        // status, so this one runs even when the cost check has objected.
        CheckMantenimiento(uStatus, pReglas->GetMantenimientoBaseBarco(uJugador, uIdx));
        break;
    default:
        break;
    }
    return uStatus;
}

void CAIGestion_Economic::BuildAction(const TAIGestionAction& action)
{
    IAIGestion_President* pPresident = GetPresident();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pPresident == nullptr || pReglas == nullptr)
        return;
    const uint32_t uJugador = GetIDJugador();
    const uint32_t uIdx = action.construye.uIdxConstruible;
    // A fresh action is queued under this minister with the place and definition copied over,
    // because the battalion branch has to change the place and the parameter is const.
    TAIGestionAction nueva(static_cast<ETipoAccion>(action.tipo), uJugador, MINISTER_ECONOMIC);
    nueva.construye = action.construye;
    switch (action.tipo)
    {
    case TA_CONSTRUIR_EDIFICIO:
        QueueAction(nueva);
        pPresident->AddGastoTurno(pReglas->GetCosteConstruccionJugador(uJugador, uIdx));
        pPresident->Lock(TA_CONSTRUIR_EDIFICIO, action.construye.uIDDonde);
        break;
    case TA_FORMAR_BATALLON:
    {
        const CEdificio* pCuartel = m_svcMapaGestion.Get() != nullptr
                                        ? m_svcMapaGestion->GetEdificio(action.construye.uIDDonde)
                                        : nullptr;
        const CProvincia* pProvincia = pCuartel != nullptr ? Provincia(pCuartel->GetIDProvincia()) : nullptr;
        // The battalion is queued at the barracks of the country's capital province, which may
        // differ from the one the candidate came from. When there is none, the return comes before
        // anything is queued, charged or locked.
        const uint32_t uCuartel = pProvincia != nullptr ? CuartelDePais(pProvincia->GetIDPaisActual()) : 0;
        if (uCuartel == 0)
            return;
        nueva.construye.uIDDonde = uCuartel;
        QueueAction(nueva);
        pPresident->AddGastoTurno(pReglas->GetCosteTropa(uJugador, uIdx));
        pPresident->AddMantenimientoTurno(pReglas->GetMantenimientoTropa(uJugador, uIdx));
        // The lock goes on the barracks that received the action, not on the candidate's.
        pPresident->Lock(TA_FORMAR_BATALLON, uCuartel);
        break;
    }
    case TA_FORMAR_BARCO_MILITAR:
    case TA_CONSTRUIR_BARCO_COMERCIAL:
        // A planned ship is built like a battalion: an action on its port, paid and locked for the turn.
        QueueAction(nueva);
        pPresident->AddGastoTurno(pReglas->GetCosteBarco(uJugador, uIdx));
        pPresident->AddMantenimientoTurno(pReglas->GetMantenimientoBaseBarco(uJugador, uIdx));
        pPresident->Lock(action.tipo, action.construye.uIDDonde);
        break;
    default:
        break;
    }
}

std::vector<CAIGestion_Economic::TCandidato> CAIGestion_Economic::CountryCandidates(uint32_t uIDPais)
{
    std::vector<TCandidato> candidatos;
    const TDatosIAEconomica* pDatos = DatosEconomicos();
    uint32_t uFlags = 0;
    // Only the first entry for the country counts. With no entry, or no data at all, the flags
    // stay 0 and the country has no candidates.
    for (size_t i = 0; pDatos != nullptr && i < pDatos->vecDatosPaises.size(); ++i)
        if (pDatos->vecDatosPaises[i].uIDPais == uIDPais)
        {
            uFlags = pDatos->vecDatosPaises[i].dwFlagsAccionesHabilitadas;
            break;
        }
    if (uFlags == 0 || m_svcMapaGestion.Get() == nullptr)
        return candidatos;
    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDePais(uIDPais, provincias, false);
    for (uint32_t uProvincia : DefSetMembers(provincias))
        ProvinceCandidates(uProvincia, uFlags, candidatos);
    // Buildings, battalions and ships of all the provinces compete in one list, which works
    // because their scores are built from shares and relative efforts instead of raw costs.
    IntroSort(candidatos.begin(), candidatos.end(),
              [](const TCandidato& a, const TCandidato& b) { return a.fScore > b.fScore; });
    return candidatos;
}

uint32_t CAIGestion_Economic::IDDef(uint32_t uIdx, int32_t iContexto) const
{
    return m_svcIdxDefsConverter.Get() != nullptr ? m_svcIdxDefsConverter->GetIDFromIdx(uIdx, iContexto).Id() : 0;
}

void CAIGestion_Economic::ProduccionHabilitada(const CProvincia& provincia, std::set<uint32_t>& tropas,
                                               std::set<uint32_t>& barcos) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(GetIDJugador()) : nullptr;
    const svcDefConstrucciones* pDefs = m_svcDefConstrucciones.Get();
    if (pJugador == nullptr || pDefs == nullptr)
        return;
    // Every kind and branch of building.
    CKeyedPoolList edificios(true);
    provincia.GetEdificiosTerminadosJugador(GetIDJugador(), edificios, 3, 4, false);
    for (uint32_t uIdx : DefSetMembers(edificios))
    {
        const sDefConstruccion* pDef = pDefs->GetDef(uIdx);
        // A building that no technology permits gives 0 here and enables its production without a
        // research check.
        const uint32_t uTecnologia = m_svcDefTecnologias.Get() != nullptr
                                         ? m_svcDefTecnologias->FindTecnologiaPorConstruccion(uIdx)
                                         : 0;
        // A building taken from another player enables nothing before its technology is known.
        if (pDef == nullptr || (uTecnologia != 0 && !pJugador->HaInvestigadoTecnologia(uTecnologia)))
            continue;
        // The sets hold identifiers, not indexes, so ProvinceCandidates must convert its
        // definitions with the same context before looking them up.
        for (uint32_t uTropa : DefSetMembers(pDef->setTropasHabilitadas))
            tropas.insert(IDDef(uTropa, DEFCTX_TROPAS));
        if (m_svcDefBarcos.Get() == nullptr)
            continue;
        CKeyedPoolList militares(true);
        AddBarcosHabilitados(*pDefs, *m_svcDefBarcos.Get(), uIdx, true, militares);
        for (uint32_t uBarco : DefSetMembers(militares))
            barcos.insert(IDDef(uBarco, DEFCTX_BARCOS));
    }
    // IDDef gives 0 for anything it cannot convert. Left in the set, that 0 would match every
    // other definition that also fails to convert, and ProvinceCandidates would take them as
    // enabled.
    tropas.erase(0);
    barcos.erase(0);
}

void CAIGestion_Economic::ProvinceCandidates(uint32_t uIDProvincia, uint32_t uFlags,
                                             std::vector<TCandidato>& out)
{
    const CProvincia* pProvincia = Provincia(uIDProvincia);
    if (pProvincia == nullptr || m_CEvaluadorReglas.Get() == nullptr)
        return;
    const uint32_t uJugador = GetIDJugador();
    std::vector<TCandidato> propios;
    // This check gates buildings only. Barracks and port have their own below, so a province that
    // cannot take a construction may still form troops or ships.
    if (CheckEmplazamiento(uIDProvincia) == kStatusOk && m_svcDefConstrucciones.Get() != nullptr)
    {
        CKeyedPoolList posibles(true);
        m_CEvaluadorReglas->GetConstruccionesPosibles(uJugador, uIDProvincia, posibles, 0);
        for (uint32_t uIdx : DefSetMembers(posibles))
        {
            const sDefConstruccion* pDef = m_svcDefConstrucciones->GetDef(uIdx);
            if (pDef != nullptr && (FlagEdificio(pDef->tipo) & uFlags) != 0)
                propios.push_back({0, uIDProvincia, uIdx});
        }
    }
    // What barracks and ports can produce: the troops and ships the player's buildings there enable and
    // the player may produce now.
    std::set<uint32_t> tropas;
    std::set<uint32_t> barcos;
    ProduccionHabilitada(*pProvincia, tropas, barcos);
    // Each kind has a variant per country: the player forms its own country's.
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uJugador) : nullptr;
    const uint32_t uIdxPais = pJugador != nullptr ? pJugador->GetIdxIDDefPais() : 0;
    const uint32_t uCuartel = pProvincia->GetIDEdificioDeTipo(0, 0);
    // The barracks is checked once for all troops. A troop then has to pass four filters: not a
    // commander, of the player's own country, enabled by a building here, and producible now. The
    // scan ends at the first null definition.
    if ((uFlags & kAccionBatallones) != 0 && uCuartel != 0 && CheckCuartel(uCuartel) == kStatusOk &&
        m_svcDefTropas.Get() != nullptr && m_svcGeneradorTropas.Get() != nullptr)
        for (uint32_t i = 0; const sDefTropa* pDef = m_svcDefTropas->GetAt(i); ++i)
            if ((pDef->tipo & kTiposMando) == 0 && pDef->uIdxPais == uIdxPais &&
                tropas.count(IDDef(pDef->uIdxIDThis, DEFCTX_TROPAS)) != 0 &&
                m_svcGeneradorTropas->PuedeProducir(uJugador, pDef->uIdxIDThis))
                propios.push_back({1, uCuartel, pDef->uIdxIDThis});
    const uint32_t uPuerto = pProvincia->GetIDEdificioDeTipo(3, 0);
    // The second argument asks for the check of a warship, not a trade ship; PlanCountry starts
    // only the former.
    if ((uFlags & kAccionBarcos) != 0 && uPuerto != 0 && CheckPuerto(uPuerto, false) == kStatusOk &&
        m_svcGeneradorBarcos.Get() != nullptr && m_svcDefBarcos.Get() != nullptr)
        for (uint32_t i = 0; const sDefBarco* pDef = m_svcDefBarcos->GetAt(i); ++i)
            if (pDef->uIdxPais == uIdxPais && barcos.count(IDDef(pDef->uIdxIDThis, DEFCTX_BARCOS)) != 0 &&
                m_svcGeneradorBarcos->PuedeProducir(uJugador, pDef->uIdxIDThis))
                propios.push_back({2, uPuerto, pDef->uIdxIDThis});

    // The minimums are kept per kind and per province, so a ship is never measured against a
    // battalion. The kind is used as an index without clamping and must stay between 0 and 2.
    TMinimos minimos[3];
    for (const TCandidato& c : propios)
    {
        sRiquezas coste;
        sRiquezas mantenimiento;
        uint32_t uTurnos = 0;
        CosteCandidato(c, coste, mantenimiento, uTurnos);
        TMinimos& m = minimos[c.uTipo];
        for (uint32_t k = 0; k < kRecursos; ++k)
        {
            // Each resource is minimised on its own, so the result may match no real candidate:
            // costs of 100 money and 50 food against 80 and 70 give a minimum of 80 and 50.
            m.coste.Set(k, std::min(m.coste.Get(k), coste.Get(k)));
            m.mantenimiento.Set(k, std::min(m.mantenimiento.Get(k), mantenimiento.Get(k)));
        }
        m.uTurnos = std::min(m.uTurnos, uTurnos);
    }
    // A second loop is needed because the effort of the first candidate already depends on the
    // minimums over all of them.
    for (TCandidato& c : propios)
    {
        sRiquezas coste;
        sRiquezas mantenimiento;
        uint32_t uTurnos = 0;
        CosteCandidato(c, coste, mantenimiento, uTurnos);
        c.fPreferencia = PreferenciaCandidato(c);
        c.fEsfuerzo = Esfuerzo(coste, mantenimiento, uTurnos, minimos[c.uTipo]);
        // Negative sums are raised to 0 but the candidate is kept: it ranks last and PlanCountry
        // may still reach it when budget remains.
        c.fScore = std::max(0.0f, c.fPreferencia + c.fEsfuerzo);
        out.push_back(c);
    }
}

void CAIGestion_Economic::CosteCandidato(const TCandidato& c, sRiquezas& coste, sRiquezas& mantenimiento,
                                         uint32_t& uTurnos) const
{
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    const uint32_t uJugador = GetIDJugador();
    // The outputs are cleared first, so a caller's old values never survive. Buildings rely on
    // this for their zero upkeep, and without the rules everything stays zero.
    coste = sRiquezas();
    mantenimiento = sRiquezas();
    uTurnos = 0;
    if (pReglas == nullptr)
        return;
    switch (c.uTipo)
    {
    case 0:
        coste = pReglas->GetCosteConstruccionJugador(uJugador, c.uIdx);
        uTurnos = pReglas->GetTurnosConstruccion(uJugador, c.uIdx);
        break;
    case 1:
        coste = pReglas->GetCosteTropa(uJugador, c.uIdx);
        mantenimiento = pReglas->GetMantenimientoTropa(uJugador, c.uIdx);
        uTurnos = pReglas->GetTurnosTropa(uJugador, c.uIdx);
        break;
    default:
        coste = pReglas->GetCosteBarco(uJugador, c.uIdx);
        mantenimiento = pReglas->GetMantenimientoBaseBarco(uJugador, c.uIdx);
        uTurnos = pReglas->GetTurnosBarco(uJugador, c.uIdx);
        break;
    }
}

float CAIGestion_Economic::PreferenciaCandidato(const TCandidato& c) const
{
    const IAIGestion_President* pPresident = GetPresident();
    if (pPresident == nullptr)
        return 0.0f;
    const float fBase = m_AIDefs.pesosBeneficioAccion.fPreferencia;
    const TAIGestPerfilSecundario& perfil = pPresident->GetPerfil().perfilSecundario;
    const svcIdxDefsConverter* pConversor = m_svcIdxDefsConverter.Get();
    switch (c.uTipo)
    {
    case 0:
    {
        const uint32_t uTecnologia = m_svcDefTecnologias.Get() != nullptr
                                         ? m_svcDefTecnologias->FindTecnologiaPorConstruccion(c.uIdx)
                                         : 0;
        const sDefTecnologia* pDef = uTecnologia != 0 ? m_svcDefTecnologias->GetDef(uTecnologia) : nullptr;
        // A building is not in the profile by itself: it takes the preference of its technology's
        // branch. One without a technology scores 0 here and depends on effort alone.
        return pDef != nullptr ? fBase * CuotaRama(perfil.preferenciaInvestigacion, pDef->rama) : 0.0f;
    }
    case 1:
        return pConversor != nullptr ? fBase * Cuota(perfil.preferenciaBatallones.mapBatallones,
                                                     perfil.preferenciaBatallones.fPorcentajeMaximo,
                                                     pConversor->GetIDFromIdx(c.uIdx, DEFCTX_TROPAS))
                                     : 0.0f;
    default:
        return pConversor != nullptr ? fBase * Cuota(perfil.preferenciaBarcos.mapBarcos,
                                                     perfil.preferenciaBarcos.fPorcentajeMaximo,
                                                     pConversor->GetIDFromIdx(c.uIdx, DEFCTX_BARCOS))
                                     : 0.0f;
    }
}

float CAIGestion_Economic::Esfuerzo(const sRiquezas& coste, const sRiquezas& mantenimiento, uint32_t uTurnos,
                                    const TMinimos& m)
{
    const sPorcentajeRiquezas& vr = m_Report.GetData()->VRs;
    auto E = [&vr](const sRiquezas& x, const sRiquezas& bajo)
    {
        float fSuma = 0.0f;
        // Each resource adds its report weight times the part of the price above the minimum. With
        // weight 0.4, a cost of 200 against a minimum of 100 adds 0.4 * (1 - 0.5) = 0.2; a cost
        // equal to the minimum adds nothing. If some alternative does not need the resource, the
        // minimum is 0 and the full weight counts. Resources the candidate does not use are
        // skipped, which also avoids dividing by zero.
        for (uint32_t k = 0; k < kRecursos; ++k)
            if (x.Get(k) > 0)
                fSuma +=
                    vr.vRiqueza[k] * (1.0f - static_cast<float>(bajo.Get(k)) / static_cast<float>(x.Get(k)));
        return std::min(fSuma, 1.0f);
    };
    const TPesosEsfuerzoAccion& w = m_AIDefs.pesosEsfuerzoAccion;
    const float fEsfuerzo = m_AIDefs.pesosBeneficioAccion.fEsfuerzo;
    // The divisor is raised to at least 1 because CosteCandidato can report zero turns.
    const float fTiempo = static_cast<float>(m.uTurnos) / static_cast<float>(std::max(uTurnos, 1u));
    return fEsfuerzo -
           fEsfuerzo * (w.fCoste * E(coste, m.coste) + w.fMantenimiento * E(mantenimiento, m.mantenimiento) +
                        w.fTurnos * fTiempo);
}

#include "platform/Safeguards.h"
