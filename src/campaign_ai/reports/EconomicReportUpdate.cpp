// CAIGestion_EconomicReport: the per-turn update: the player's countries and the construction records of the
// map, resource values over the evaluation window, the importance of the countries and the trade routes.
#include "campaign_ai/reports/EconomicReport.h"

#include "campaign/defs/DefStream.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/Hucha.h"
#include "campaign_ai/Minister.h"
#include "campaign_ai/President.h"
#include "core/containers/KeyedPoolList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Highest resource value, absolute or relative.
constexpr float kVRMaximo = 10.0f;
// Serves twice in ValorVR, as the least expense and as the least ratio, so that spending nothing
// still gives a value others can be divided by.
constexpr float kVRMinimo = 0.1f;
// The number of a kind indexes Get, Set and vRiqueza alike, so the order must agree in all of
// them. Kinds numbered 4 or higher stay out of the loops over this count.
constexpr uint32_t kRecursosVR = 4; // money, raw materials, food, population
// Improvement flags of the production technologies, scanned newest first.
constexpr uint32_t kMejoraDinero = 0x100000;
constexpr uint32_t kMejoraMatPrimas = 0x400000;
constexpr uint32_t kMejoraPoblacion = 0x800000;
constexpr uint32_t kMejoraComida = 0x200000;

std::vector<uint32_t> Lista(const CKeyedPoolList& lista)
{
    return DefSetMembers(lista);
}

/// Each amount scaled by r / t, truncated; nothing for an item the rules give no turns.
sRiquezas Proporcion(const sRiquezas& coste, uint32_t r, uint32_t t)
{
    if (t == 0)
        return sRiquezas();
    // The product is formed in 64 bits, so a large cost cannot overflow before the division. A
    // cost of 100 with r = 1 and t = 3 gives 33.
    sRiquezas out;
    for (uint32_t k = 0; k < kRecursosVR; ++k)
        out.Set(k, static_cast<int32_t>(static_cast<int64_t>(coste.Get(k)) * r / t));
    return out;
}
} // namespace

uint32_t CAIGestion_EconomicReport::GetIDJugador() const
{
    return m_pMinistro != nullptr ? m_pMinistro->GetIDJugador() : 0;
}

bool CAIGestion_EconomicReport::Update(bool /*bCompleto*/)
{
    const uint32_t uJugador = GetIDJugador();
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uJugador) : nullptr;
    // Returns before the record is cleared, so the last one computed while the player was in the
    // game stays readable.
    if (pJugador != nullptr && pJugador->IsEliminado())
        return true;
    // The steps below append and insert without clearing, so they need an empty record; otherwise
    // the countries of the last update would appear twice.
    m_Data = TAIGestionEconomicReport();
    if (pJugador == nullptr)
        return true;
    // The projection of future income starts from this amount, so it must be set before the
    // resource values are calculated.
    pJugador->CalcularIngresos(m_Data.produccion);

    CKeyedPoolList controlados(true);
    pJugador->GetPaisesControlados(controlados);
    // These entries carry only their ID for now. CalcularImportancia later writes the shares back
    // by position, so the order must not change in between.
    for (uint32_t uPais : Lista(controlados))
    {
        TAIGestionEconomicPaisReport pais;
        pais.uIDPais = uPais;
        m_Data.reportPaises.push_back(pais);
    }

    if (m_svcMapaGestion.Get() != nullptr)
    {
        // Minor countries first, then the great powers; the free placeholder country has no buildings.
        std::vector<uint32_t> paises;
        m_svcMapaGestion->GetPaisesClase1(paises);
        m_svcMapaGestion->GetPaisesClase0(paises);
        for (uint32_t uPais : paises)
        {
            const uint32_t uIdx = m_svcMapaGestion->GetIdxIDDefPais(uPais);
            const StrHandle& hClave = m_svcIdxDefsConverter.Get() != nullptr
                                          ? m_svcIdxDefsConverter->GetIDFromIdx(uIdx, DEFCTX_PAISES)
                                          : StrHandle();
            if (hClave && std::string(hClave.Text()) == "PLIBREDUMMY")
                continue;
            // Countries the player does not control get a record too, for what stands or could be
            // built there. The flag decides only whether battalions are looked at.
            AnadirConstrucciones(uPais, controlados.Contains(uPais));
        }
    }

    sRiquezas ingresos;
    sRiquezas gastos;
    // The construction records must be complete by now, because both the production already paid
    // and the projection read them. The totals of this absolute pass are kept for later questions
    // through EvaluarVRs and EvaluarCambioVR.
    m_Data.VRs = CalcularVRs(true, sRiquezas(), sRiquezas(), sRiquezas(), true, ingresos, gastos);
    m_Data.ingresosVR = ingresos;
    m_Data.gastosVR = gastos;
    // The same locals can be reused, as their first contents are already stored. This pass also
    // reads the other players' reports as they stand at this moment.
    m_Data.VRsRelativos = CalcularVRs(false, sRiquezas(), sRiquezas(), sRiquezas(), true, ingresos, gastos);

    // Must run before CalcularDesarrollo, which overwrites the development and wealth read here
    // with shares, or with 0 when there is a single country.
    CalcularImportancia();
    CalcularDesarrollo();

    if (m_svcGestorComercial.Get() != nullptr)
    {
        std::map<TAIGestionExtremosRuta, uint32_t> rutas;
        m_svcGestorComercial->GetRutasTerrestres(uJugador, rutas);
        GuardarRutas(rutas, m_Data.rutasTerrestres, m_Data.destinosTerrestres, m_Data.uNumRutasTerrestres);
        // Without clearing, the land routes would be stored and counted as sea routes as well.
        rutas.clear();
        m_svcGestorComercial->GetRutasMaritimas(uJugador, rutas);
        GuardarRutas(rutas, m_Data.rutasMaritimas, m_Data.destinosMaritimos, m_Data.uNumRutasMaritimas);
    }
    return true;
}

// Gathers one country's buildings, then goes through its provinces for what can be built, what is
// under way and, in the player's own countries, the battalions. It uses the map service without a
// check, so it may be called only when that service exists. A record is appended even when nothing
// was found.
void CAIGestion_EconomicReport::AnadirConstrucciones(uint32_t uIDPais, bool bPropio)
{
    const uint32_t uJugador = GetIDJugador();
    TAIGestEconomicConstruction registro;
    registro.uIDPais = uIDPais;
    CKeyedPoolList edificios(true);
    m_svcMapaGestion->GetEdificiosJugadorEnPais(uJugador, uIDPais, edificios, 4);
    // The map lists the buildings themselves; the report keeps what stands as definitions.
    for (uint32_t uEdificio : Lista(edificios))
        if (const CEdificio* pEdificio = m_svcMapaGestion->GetEdificio(uEdificio))
            registro.edificiosConstruidos.Insert(pEdificio->GetIdxIDDef());

    CKeyedPoolList provincias(true);
    m_svcMapaGestion->GetProvinciasDePais(uIDPais, provincias, false);
    for (uint32_t uProvincia : Lista(provincias))
    {
        const CProvincia* pProvincia = m_svcMapaGestion->GetProvincia(uProvincia);
        if (pProvincia == nullptr)
            continue;
        if (m_CEvaluadorReglas.Get() != nullptr)
        {
            // The set joins the possibilities of all the provinces: an entry means that some
            // province of the country can take the building, not which one.
            CKeyedPoolList posibles(true);
            m_CEvaluadorReglas->GetConstruccionesPosibles(uJugador, uProvincia, posibles, 0);
            for (uint32_t uIdx : Lista(posibles))
                registro.edificiosConstruibles.Insert(uIdx);
        }
        // One construction per province is kept, the first in the list. The province is the key
        // because the generator is asked by province for the remaining turns.
        CKeyedPoolList enCurso(true);
        pProvincia->GetConstruccionesEnCurso(uJugador, enCurso);
        if (const CKeyedPoolList::SNode* pPrimera = enCurso.GetFirst())
            registro.edificiosConstruyendose.emplace(uProvincia, pPrimera->m_data);
        if (!bPropio)
            continue;
        // Battalions: the player's barracks of the province and what it is forming.
        const uint32_t uCuartel = pProvincia->GetIDEdificioDeTipo(0, uJugador);
        // Without a barracks of the player the province adds neither battalions in formation nor
        // troops to choose from.
        if (uCuartel == 0)
            continue;
        if (m_svcGeneradorTropas.Get() != nullptr)
        {
            // The key is the barracks, not the province, since ProduccionPagada later asks the
            // troop generator with it.
            const uint32_t uTropa = m_svcGeneradorTropas->GetProduccionActual(uJugador, uCuartel).first;
            if (uTropa != 0)
                registro.batallonesConstruyendose.emplace(uCuartel, uTropa);
        }
        // What the barracks can form: every troop the player may produce now.
        const svcDefTropas* pTropas = m_svcDefTropas.Get();
        // Walks the definitions until GetAt gives null. The check names the player but no
        // barracks, so a second barracks in the country yields the same troops again, and neither
        // the set nor the combined flags change.
        for (uint32_t i = 0; pTropas != nullptr && m_svcGeneradorTropas.Get() != nullptr; ++i)
        {
            const sDefTropa* pDef = pTropas->GetAt(i);
            if (pDef == nullptr)
                break;
            if (!m_svcGeneradorTropas->PuedeProducir(uJugador, pDef->uIdxIDThis))
                continue;
            registro.batallonesHabilitados.Insert(pDef->uIdxIDThis);
            // Joins the type bits of the permitted troops, so a kind can be tested for without
            // walking the set.
            registro.dwFlagsTipoBatallonesHabilitados |= pDef->tipo;
        }
    }
    m_Data.reportConstruccionesPaises.push_back(std::move(registro));
}

// Answers a what-if question with the calculation Update uses. The totals go to locals, so the
// stored record stays as it was.
sPorcentajeRiquezas CAIGestion_EconomicReport::EvaluarVRs(bool bAbsoluto, const sRiquezas& ingresoExtra,
                                                          const sRiquezas& gastoExtra,
                                                          const sRiquezas& cambioIngreso, bool bForzar)
{
    sRiquezas ingresos;
    sRiquezas gastos;
    return CalcularVRs(bAbsoluto, ingresoExtra, gastoExtra, cambioIngreso, bForzar, ingresos, gastos);
}

// Takes the totals, adds the extras, turns each kind into a value and, for the relative form,
// divides by the smallest value among the players. The totals handed back include the extras.
sPorcentajeRiquezas CAIGestion_EconomicReport::CalcularVRs(bool bAbsoluto, const sRiquezas& ingresoExtra,
                                                           const sRiquezas& gastoExtra,
                                                           const sRiquezas& cambioIngreso, bool bForzar,
                                                           sRiquezas& ingresos, sRiquezas& gastos)
{
    bool bCambio = false;
    for (uint32_t k = 0; k < kRecursosVR; ++k)
        bCambio = bCambio || cambioIngreso.Get(k) > 0;
    // Without force, and with no kind of the income change above 0, the totals of the last Update
    // are reused and the projection is spared. Those totals contain nothing of cambioIngreso.
    if (!bForzar && !bCambio)
    {
        ingresos = m_Data.ingresosVR;
        gastos = m_Data.gastosVR;
    }
    else
        CalcularTotales(cambioIngreso, ingresos, gastos);
    // An extra counts once for the whole window, while the projection adds the income change in
    // every turn. With N of 5, an extra of 100 adds 100 and a change of 100 adds 500.
    ingresos += ingresoExtra;
    gastos += gastoExtra;

    // A window of 0 turns, the state without accepted definitions, would divide by zero and so
    // counts as one turn.
    const uint32_t N = std::max(m_AIDefs.uNumTurnosEvaluacionVR, 1u);
    const uint32_t T = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    // Grows from 0 to 1 as the campaign fills the window: turn 2 of 8 gives 0.25, turn 8 and later
    // give 1. Early values therefore stay near 1 while there is little history behind them.
    const float fMezcla = static_cast<float>(std::min(T, N)) / static_cast<float>(N);
    sPorcentajeRiquezas vr;
    for (uint32_t k = 0; k < kRecursosVR; ++k)
        vr.vRiqueza[k] = ValorVR(gastos.Get(k), ingresos.Get(k), fMezcla);

    IAIGestionControl* pControl = m_IAIGestionControl.Get();
    if (!bAbsoluto && pControl != nullptr && pControl->IsListo() && m_svcEstadoJuego.Get() != nullptr)
    {
        // Starting from the player's own values means that the smallest is at most the own one. An
        // own value of 2 against 0.5 and 1 elsewhere becomes 2 / 0.5 = 4.
        float fMinimo[kRecursosVR];
        for (uint32_t k = 0; k < kRecursosVR; ++k)
            fMinimo[k] = vr.vRiqueza[k];
        const uint32_t uJugador = GetIDJugador();
        std::vector<uint32_t> jugadores;
        if (m_svcGestorJugadores.Get() != nullptr)
            m_svcGestorJugadores->GetIDsJugadores(jugadores);
        for (uint32_t uOtro : jugadores)
        {
            // Players without an economic report are passed over. The absolute values are
            // compared, so one player's relative values never feed into another's.
            const TAIGestionEconomicReport* pOtro = uOtro != uJugador ? GetDataJugador(uOtro) : nullptr;
            for (uint32_t k = 0; pOtro != nullptr && k < kRecursosVR; ++k)
                fMinimo[k] = std::min(fMinimo[k], pOtro->VRs.vRiqueza[k]);
        }
        // Every value is at least 0.1 and blends towards 1, so the smallest is never 0.
        for (uint32_t k = 0; k < kRecursosVR; ++k)
            if (fMinimo[k] > 0.0f)
                vr.vRiqueza[k] /= fMinimo[k];
    }
    // The division can lift a value past the cap again: 4 over a smallest value of 0.2 gives 20,
    // which is held at 10.
    for (uint32_t k = 0; k < kRecursosVR; ++k)
        vr.vRiqueza[k] = std::min(vr.vRiqueza[k], kVRMaximo);
    return vr;
}

// Above 1 the player spends more than comes in, below 1 there is a surplus. Expenses of 50 against
// an income of 200 give a ratio of 0.25, and with half the window played the value is 0.5 + 0.5 *
// 0.25 = 0.625.
float CAIGestion_EconomicReport::ValorVR(int32_t iGasto, int32_t iIngreso, float fMezcla)
{
    // Expenses of 0 or less count as 0.1, so the ratio stays positive.
    const float g = std::max(static_cast<float>(iGasto), kVRMinimo);
    // No income makes any expense weigh without bound; the cap below holds it.
    const float x = iIngreso > 0 ? std::max(g / static_cast<float>(iIngreso), kVRMinimo)
                                 : std::numeric_limits<float>::infinity();
    return std::min((1.0f - fMezcla) + fMezcla * x, kVRMaximo);
}

// Each total covers the past window, the current turn and the N turns to come. Past expenses are
// first freed of one-off spending and then extended at their average, while future income comes
// from the projection. The order of the steps decides what is averaged and what counts once.
void CAIGestion_EconomicReport::CalcularTotales(const sRiquezas& cambioIngreso, sRiquezas& ingresos,
                                                sRiquezas& gastos)
{
    ingresos = sRiquezas();
    gastos = sRiquezas();
    const uint32_t uJugador = GetIDJugador();
    const uint32_t N = std::max(m_AIDefs.uNumTurnosEvaluacionVR, 1u);
    const uint32_t T = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    if (m_svcGestorHistorial.Get() != nullptr)
    {
        ingresos = m_svcGestorHistorial->GetIngresosUltimosTurnos(uJugador, N);
        gastos = m_svcGestorHistorial->GetConsumosUltimosTurnos(uJugador, N);
    }
    if (const SJugador* pRegistro =
            m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetJugador(uJugador) : nullptr)
    {
        // The turn in progress is read from the player's state record and added to what the
        // history gives.
        ingresos += pRegistro->ingresoEnTurnoActual;
        gastos += pRegistro->consumoEnTurnoActual;
    }
    if (m_svcGestorMilitar.Get() != nullptr)
        gastos += m_svcGestorMilitar->GetMantenimientoMilitar(uJugador);
    const sRiquezas reservado = Reservado();
    // Production already paid and spending on improvements leave before the average is taken;
    // otherwise they would be repeated in each of the coming turns.
    gastos -= ProduccionPagada();
    gastos -= ConsumoMejoras();
    // The deductions can exceed what was recorded. A negative rest would make the average negative
    // too and lower the forecast, so each kind stops at 0.
    for (uint32_t k = 0; k < kRecursosVR; ++k)
        gastos.Set(k, std::max(gastos.Get(k), 0));

    // The next N turns spend at the window's average; a campaign at turn 0 counts one turn.
    const sRiquezas media = gastos / std::max(std::min(N, T), 1u);
    // With N of 4 at turn 2, expenses of 100 average 50, and four more turns bring them to 300. At
    // turn 10 the average is 25 and the result 200.
    for (uint32_t k = 0; k < N; ++k)
        gastos += media;
    ingresos += IngresosProyectados(N, cambioIngreso);
    // Joins after the averaging, because a reserve is needed once and not in each turn.
    gastos += reservado;
}

// Adds what the president reports as missing to the savings kept in the player's AI record. Either
// source may be absent and then counts as nothing.
sRiquezas CAIGestion_EconomicReport::Reservado() const
{
    sRiquezas total;
    const IAIGestion_President* pPresident = m_pMinistro != nullptr ? m_pMinistro->GetPresident() : nullptr;
    if (pPresident != nullptr)
        total += pPresident->GetRecursosFaltantes();
    CDatosIAGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    const uint32_t uJugador = GetIDJugador();
    for (size_t i = 0; pDatos != nullptr && i < pDatos->m_IAs.size(); ++i)
    {
        if (pDatos->m_IAs[i].uIDJugador != uJugador)
            continue;
        // An index for which ReserveEntry gives null adds nothing.
        for (int32_t iHucha = 0; iHucha < static_cast<int32_t>(kNumHuchas); ++iHucha)
            if (const sRiquezas* pReserva =
                    IAIGestion_Hucha::ReserveEntry(pDatos->m_IAs[i].IAEconomica.datosAhorro, iHucha))
                total += *pReserva;
        // Only the first record of the player counts.
        break;
    }
    return total;
}

// Prices the unfinished part of current production: the cost times the turns from the generator,
// over the full turns of the item. A cost of 300 with 2 turns out of 6 gives 100. Without the
// rules nothing can be priced and the result is zero. It reads the construction records, so it
// must run after they are filled.
sRiquezas CAIGestion_EconomicReport::ProduccionPagada() const
{
    sRiquezas pagado;
    const uint32_t uJugador = GetIDJugador();
    const CEvaluadorReglas* pReglas = m_CEvaluadorReglas.Get();
    if (pReglas == nullptr)
        return pagado;
    for (const TAIGestEconomicConstruction& registro : m_Data.reportConstruccionesPaises)
    {
        // The generator is asked by the key of the map, which is the barracks here, and the rules
        // by its value, the troop.
        for (const auto& [uLugar, uIdx] : registro.batallonesConstruyendose)
            if (m_svcGeneradorTropas.Get() != nullptr)
                pagado += Proporcion(pReglas->GetCosteTropa(uJugador, uIdx),
                                     m_svcGeneradorTropas->GetProduccionActual(uJugador, uLugar).second,
                                     pReglas->GetTurnosTropa(uJugador, uIdx));
        for (const auto& [uLugar, uIdx] : registro.barcosConstruyendose)
            if (m_svcGeneradorBarcos.Get() != nullptr)
                pagado += Proporcion(pReglas->GetCosteBarco(uJugador, uIdx),
                                     m_svcGeneradorBarcos->GetProduccionActual(uJugador, uLugar).second,
                                     pReglas->GetTurnosBarco(uJugador, uIdx));
        for (const auto& [uLugar, uIdx] : registro.edificiosConstruyendose)
            if (m_svcGeneradorConstrucciones.Get() != nullptr)
                pagado +=
                    Proporcion(pReglas->GetCosteConstruccionJugador(uJugador, uIdx),
                               m_svcGeneradorConstrucciones->GetProduccionActual(uJugador, uLugar).second,
                               pReglas->GetTurnosConstruccion(uJugador, uIdx));
    }
    return pagado;
}

// Sums what the player's AI record shows as spent on production improvements inside the window, so
// that CalcularTotales can take it out of the expenses. A player without such a record gives zero.
sRiquezas CAIGestion_EconomicReport::ConsumoMejoras() const
{
    sRiquezas consumo;
    CDatosIAGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    const uint32_t uJugador = GetIDJugador();
    const TDatosIAEconomica* pEconomica = nullptr;
    // Stops at the first record of the player; the pointer goes into the state data and is only
    // read.
    for (size_t i = 0; pDatos != nullptr && i < pDatos->m_IAs.size() && pEconomica == nullptr; ++i)
        if (pDatos->m_IAs[i].uIDJugador == uJugador)
            pEconomica = &pDatos->m_IAs[i].IAEconomica;
    if (pEconomica == nullptr)
        return consumo;
    const uint32_t N = std::max(m_AIDefs.uNumTurnosEvaluacionVR, 1u);
    // No check is needed here, as a record was found and it can only have come through this
    // service. With turn 10 and N of 4 the window starts at turn 6. At turn 3 the unsigned
    // subtraction wraps to a huge number that lies beyond the turns on record.
    const uint32_t T = m_svcEstadoJuego->GetActTurn();
    // Before N turns have passed no entry falls in the window.
    const uint32_t uDesde = T - N;
    struct
    {
        uint32_t uFlag;
        uint32_t uRecurso;
    } const kPasos[] = {{kMejoraDinero, 0}, {kMejoraMatPrimas, 1}, {kMejoraPoblacion, 3}, {kMejoraComida, 2}};
    uint32_t uFlags = 0;
    for (const auto& paso : kPasos)
    {
        // The mask keeps the flags of the earlier steps, so the order of kPasos matters: an entry
        // flagged for money alone matches in all four steps, one flagged for food alone only in
        // the last. Each step adds just the amount of its own resource.
        uFlags |= paso.uFlag;
        const auto& entradas = pEconomica->vecDatosConsumoMejoraProduccion;
        for (auto it = entradas.rbegin(); it != entradas.rend(); ++it)
            if (it->uTurno >= uDesde && (it->dwFlagsMejoras & uFlags) != 0)
                consumo.Set(paso.uRecurso, consumo.Get(paso.uRecurso) + it->consumo.Get(paso.uRecurso));
    }
    return consumo;
}

// Scores one country against the others: t0 is the earliest annexation turn, t1 and t2 are the
// highest development and wealth. The result is a plain sum of weighed parts, which the caller
// turns into a share.
float CAIGestion_EconomicReport::Importancia(const TPesosImportanciaPais& pesos, const TImportanciaPais& pais,
                                             uint32_t t0, float t1, float t2)
{
    float fAntiguedad = pesos.fAntiguedad;
    float fInfluencia = pesos.fZonaInfluencia;
    // The starting country keeps the full weight for seniority and influence.
    if (!pais.bInicial)
    {
        // The earliest annexed country gets the full weight and later ones less: with t0 of 5, a
        // country joined in turn 20 gets a quarter. The divisor is at least 1, so a recorded turn
        // of 0 cannot divide by zero.
        fAntiguedad *= static_cast<float>(t0) / static_cast<float>(std::max(pais.uTurnoAnexion, 1u));
        static constexpr float kAnillos[] = {1.0f, 0.5f, 1.0f / 3.0f, 0.25f};
        // Rings beyond 3 count as the outermost, which also keeps the index inside the table.
        fInfluencia *= kAnillos[std::min(pais.uAnillo, 3u)];
    }
    // A highest value of 0 means there is nothing to compare, so the part drops out instead of
    // dividing by zero.
    const float fDesarrollo = t1 > 0.0f ? pesos.fNivelDesarrollo * pais.fDesarrollo / t1 : 0.0f;
    const float fRiqueza = t2 > 0.0f ? pesos.fProduccionRiqueza * pais.fRiqueza / t2 : 0.0f;
    return fAntiguedad + fInfluencia + fDesarrollo + fRiqueza;
}

// Works in two passes, because a country can be scored only once the earliest turn and the highest
// values of all are known. The second pass writes the scores, which are then divided by their sum.
void CAIGestion_EconomicReport::CalcularImportancia()
{
    const uint32_t uJugador = GetIDJugador();
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uJugador) : nullptr;
    const uint32_t T = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    const uint32_t uInicial = pJugador != nullptr ? pJugador->GetIDPaisInicial() : 0;
    std::vector<TImportanciaPais> paises;
    // Starts at the current turn and falls to the earliest annexation; the starting country does
    // not lower it.
    uint32_t t0 = T;
    float t1 = 0.0f;
    float t2 = 0.0f;
    for (const TAIGestionEconomicPaisReport& registro : m_Data.reportPaises)
    {
        TImportanciaPais pais;
        pais.bInicial = registro.uIDPais == uInicial;
        pais.uTurnoAnexion = T;
        // In turn 1 the history is not asked; each country counts as joined in that turn.
        if (T == 1)
            pais.uTurnoAnexion = 1;
        else if (!pais.bInicial && m_svcGestorHistorial.Get() != nullptr)
            pais.uTurnoAnexion = m_svcGestorHistorial->GetTurnoUltimaAsimilacion(uJugador, registro.uIDPais);
        if (!pais.bInicial)
            t0 = std::min(t0, pais.uTurnoAnexion);
        // Without a player record a country is placed in the outermost ring.
        pais.uAnillo =
            pJugador != nullptr ? std::min(pJugador->GetNivelAmbitoPais(registro.uIDPais, 1), 3u) : 3;
        pais.fDesarrollo = registro.nivelDesarrollo.fDesarrolloContrastado;
        pais.fRiqueza = registro.fNivelRiquezaContrastado;
        t1 = std::max(t1, pais.fDesarrollo);
        t2 = std::max(t2, pais.fRiqueza);
        paises.push_back(pais);
    }
    float fSuma = 0.0f;
    for (size_t i = 0; i < paises.size(); ++i)
    {
        // Both lists were filled in the same order and have the same length, so one index names
        // the same country in both.
        m_Data.reportPaises[i].fPorcentajeImportancia =
            Importancia(m_AIDefs.pesosImportanciaPais, paises[i], t0, t1, t2);
        fSuma += m_Data.reportPaises[i].fPorcentajeImportancia;
    }
    // Scores of 3 and 1 become 0.75 and 0.25. When the sum is not above 0 the scores stay as they
    // are.
    if (fSuma > 0.0f)
        for (TAIGestionEconomicPaisReport& registro : m_Data.reportPaises)
            registro.fPorcentajeImportancia /= fSuma;
}

// Turns the countries' development and wealth into shares of the total, then averages the four
// branches over the countries for the player as a whole. Running it changes the values
// CalcularImportancia reads.
void CAIGestion_EconomicReport::CalcularDesarrollo()
{
    std::vector<TAIGestionEconomicPaisReport>& paises = m_Data.reportPaises;
    if (paises.size() > 1)
    {
        float fDesarrollo = 0.0f;
        float fRiqueza = 0.0f;
        for (const TAIGestionEconomicPaisReport& p : paises)
        {
            fDesarrollo += p.nivelDesarrollo.fDesarrolloContrastado;
            fRiqueza += p.fNivelRiquezaContrastado;
        }
        // Values of 2 and 6 become 0.25 and 0.75. A sum of 0 is left undivided.
        for (TAIGestionEconomicPaisReport& p : paises)
        {
            if (fDesarrollo != 0.0f)
                p.nivelDesarrollo.fDesarrolloContrastado /= fDesarrollo;
            if (fRiqueza != 0.0f)
                p.fNivelRiquezaContrastado /= fRiqueza;
        }
    }
    else
        for (TAIGestionEconomicPaisReport& p : paises)
        {
            // A single country has no others to be weighed against, so it gets 0 and not a full
            // share.
            p.nivelDesarrollo.fDesarrolloContrastado = 0.0f;
            p.fNivelRiquezaContrastado = 0.0f;
        }
    TNivelDesarrolloRama& media = m_Data.nivelDesarrollo;
    media = TNivelDesarrolloRama();
    // Without countries the averages stay at 0 and the division by their number is avoided.
    if (paises.empty())
        return;
    for (const TAIGestionEconomicPaisReport& p : paises)
    {
        media.fMilitar += p.nivelDesarrollo.fMilitar;
        media.fPolitico += p.nivelDesarrollo.fPolitico;
        media.fRecursos += p.nivelDesarrollo.fRecursos;
        media.fComercial += p.nivelDesarrollo.fComercial;
    }
    const float n = static_cast<float>(paises.size());
    media.fMilitar /= n;
    media.fPolitico /= n;
    media.fRecursos /= n;
    media.fComercial /= n;
    // For the player this field is the mean of the four branches, unlike in a country's record,
    // where it is a share among countries.
    media.fDesarrolloContrastado =
        (media.fMilitar + media.fPolitico + media.fRecursos + media.fComercial) * 0.25f;
}

// Storing both orders lets a route be looked up from either end. A route 3 to 7 whose status has a
// bit of the mask is stored as (3,7) and (7,3), is met twice by the count and so counts as one.
// The maps are added to, not cleared, and rely on Update having reset the record.
void CAIGestion_EconomicReport::GuardarRutas(const std::map<TAIGestionExtremosRuta, uint32_t>& rutas,
                                             std::map<TAIGestionExtremosRuta, uint32_t>& destino,
                                             std::set<uint32_t>& destinos, uint32_t& uNumRutas)
{
    for (const auto& [extremos, uEstado] : rutas)
    {
        // An existing key keeps its first status, so a route supplied under both orders is still
        // stored once for each.
        destino.emplace(extremos, uEstado);
        destino.emplace(TAIGestionExtremosRuta(extremos.second, extremos.first), uEstado);
    }
    uint32_t uVivas = 0;
    for (const auto& [extremos, uEstado] : destino)
    {
        // Both ends become destinations whatever the status of the route; only the count looks at
        // the status.
        destinos.insert(extremos.first);
        destinos.insert(extremos.second);
        if ((uEstado & 0x31) != 0)
            ++uVivas;
    }
    // Each route stands under both orders of its ends.
    uNumRutas = uVivas / 2;
}

// Solves value = expenses / income for the amount to add, from the totals of the last Update. With
// income 200, expenses 100 and value 0.5, a delta of 0.25 gives 0.75 * 200 - 100 = 50 more
// expenses. A delta of -0.25 gives 100 / 0.25 - 200 = 200 more income. The sign of the delta thus
// decides which side the result belongs to.
int32_t CAIGestion_EconomicReport::EvaluarCambioVR(uint32_t uTipo, float fDelta) const
{
    if (uTipo >= kRecursosVR || fDelta == 0.0f)
        return 0;
    // This value is already blended and capped, so the result matches the plain ratio exactly only
    // once the window is full and no bound applied.
    const float V = m_Data.VRs.vRiqueza[uTipo];
    const float I = static_cast<float>(m_Data.ingresosVR.Get(uTipo));
    const float G = static_cast<float>(m_Data.gastosVR.Get(uTipo));
    const float fValor = fDelta > 0.0f ? (V + fDelta) * I - G : G / (V + fDelta) - I;
    return sRiquezas::TruncateToAmount(fValor);
}

#include "platform/Safeguards.h"
