// CJugador: the player's economy: science conversion, income and expenses, the expected income, the
// economic report, the citizens' anger and the player's part of the start and the end of its turn.
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/diplomacy/Quest.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/players/JugadorConjuntos.h"
#include "campaign/world/map/MapaGestion.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace
{
// Keeps a player's treasury and economic report in step over a turn. At its start the old report
// is closed and rebuilt, income is worked out from controlled countries, trade and quests, science
// is split among the riches, maintenance is charged and the citizens' anger follows from the
// balance. During the turn AddIngreso and AddGasto book amounts into the treasury and the matching
// report line. At its end the report totals are settled before annexations can change the map. The
// methods share the saved player record, where produccionEnTurnoActual holds income before science
// is converted.
constexpr float kEconomiaEpsilon = 0.000001f;
// Bit 3 of m_dwCheats, value 8. While it is set, AplicarEconomiaTurno charges no maintenance.
constexpr uint32_t kCheatSinMantenimiento = 1u << 3;

/// A float amount back to a whole one, truncated toward zero and held within 32 bits.
int32_t Truncar(float fValor)
{
    return sRiquezas::TruncateToAmount(fValor);
}

// The index order matches vRiqueza: money, raw materials, food, population, science. Callers in
// this file dereference the result unchecked, so kShares must not exceed these five.
int32_t* Cantidad(sRiquezas& r, uint32_t uTipo)
{
    switch (uTipo)
    {
    case 0:
        return &r.iDinero;
    case 1:
        return &r.iMatPrimas;
    case 2:
        return &r.iComida;
    case 3:
        return &r.iPoblacion;
    case 4:
        return &r.iCiencia;
    default:
        return nullptr;
    }
}
} // namespace

// Each share is cut to a whole amount, then multiplied by the government's factor and cut again:
// 101 science with a share of 0.25 and a factor of 1.5 gives 25, then 37. The fractions cut off
// are lost.
sRiquezas CJugador::ConvertirCiencia(int32_t iCiencia) const
{
    sRiquezas resultado;
    const SJugador* pJugador = Record();
    if (pJugador == nullptr || iCiencia == 0)
        return resultado;
    for (uint32_t k = 0; k < sPorcentajeRiquezas::kShares; ++k)
    {
        const float fShare = pJugador->invCienciaRiquezas.vRiqueza[k];
        if (!(fShare > 0.0f))
            continue;
        // Without the rules service only the science share survives, at factor 1; the other shares
        // yield nothing.
        const float fFactor = m_Servicios.pEvaluadorReglas != nullptr
                                  ? m_Servicios.pEvaluadorReglas->GetFactorGobierno(m_uIDJugador, k)
                                  : (k == 4 ? 1.0f : 0.0f);
        const float fParte = std::trunc(static_cast<float>(iCiencia) * fShare);
        *Cantidad(resultado, k) = Truncar(fParte * fFactor);
    }
    return resultado;
}

// Moves a share between one kind and the science left in v[4], so the sum of the five does not
// change. With 0.2 in the kind and 0.3 free, asking for 0.6 wants 0.4 more but gets 0.3, ending at
// 0.5 and 0.
void CJugador::SetInvCiencia(uint32_t uTipo, float fValor)
{
    SJugador* pJugador = Record();
    // Only the four wealth kinds take a share; the fifth is what is left as science.
    if (pJugador == nullptr || uTipo > 3)
        return;
    float* v = pJugador->invCienciaRiquezas.vRiqueza;
    float fDelta = fValor - v[uTipo];
    const float fLibre = v[4];
    // The change is held between fLibre - 1 and fLibre, which keeps the remaining science share
    // within 0 and 1.
    if (fDelta - fLibre > kEconomiaEpsilon)
        fDelta = fLibre;
    else if ((fLibre - 1.0f) - fDelta > kEconomiaEpsilon)
        fDelta = fLibre - 1.0f;
    v[uTipo] += fDelta;
    v[4] -= fDelta;
    // Snaps a rounding remainder, so science taken back in full reads exactly 1.
    if (std::fabs(v[4] - 1.0f) <= kEconomiaEpsilon)
        v[4] = 1.0f;
}

// Adds to the treasury and the turn's income, then books the amount by its type. Types 7 to 9
// lower an expense line instead of raising an income line; an unlisted type reaches no line but
// still counts as income.
void CJugador::AddIngreso(const sRiquezas& cantidad, uint32_t uTipo)
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    pJugador->riquezas += cantidad;
    pJugador->ingresoEnTurnoActual += cantidad;
    // These two types also take back consumption, which GetGastoPrevisto would otherwise go on
    // counting as spent.
    if (uTipo == 7 || uTipo == 8)
        pJugador->consumoEnTurnoActual -= cantidad;
    auto& otros = pJugador->infoReporteEconomico.otrosIngresos;
    auto& gastos = pJugador->infoReporteEconomico.gastos;
    switch (uTipo)
    {
    case 1:
    case 2:
        otros.licencia += cantidad;
        break;
    case 3:
        otros.diplomacia += cantidad;
        break;
    case 4:
        otros.rutasTerrestres += cantidad;
        break;
    case 5:
        otros.rutasMaritimas += cantidad;
        break;
    case 6:
        otros.comercioInterior += cantidad;
        break;
    case 7:
        gastos.construcciones -= cantidad;
        break;
    case 8:
        gastos.batallonesProduccion -= cantidad;
        break;
    case 9:
        gastos.barcosProduccion -= cantidad;
        break;
    default:
        break;
    }
}

// Charges the full cost even when the treasury is short. Consumption and the report line receive
// the whole amount, not just what could be paid.
void CJugador::AddGasto(const sRiquezas& coste, uint32_t uTipo)
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    pJugador->riquezas -= coste;
    // Kind 0, money, is left out on purpose: a negative balance must survive, because
    // ActualizarEnfado reads it as debt.
    for (uint32_t uKind : {1u, 2u, 3u, 4u})
        pJugador->riquezas.RaiseTo(uKind, 0);
    pJugador->consumoEnTurnoActual += coste;
    auto& g = pJugador->infoReporteEconomico.gastos;
    // The position in the table is the expense type. Type 0 and types past the end change the
    // treasury and the consumption but no report line.
    sRiquezas* lineas[] = {nullptr,           &g.construcciones,   &g.batallonesProduccion, &g.barcosProduccion,
                           &g.reparacionBarcos, &g.curaBatallones, &g.diplomacia,           &g.quests,
                           &g.mantenimientoTropas, &g.mantenimientoBarcos};
    if (uTipo < std::size(lineas) && lineas[uTipo] != nullptr)
        *lineas[uTipo] += coste;
}

// Factors of several active quests multiply one another: two quests with factor 2 on money make it
// four times as large. A factor of 0 means no change, not a loss of the income.
void CJugador::AplicarModificadoresQuests(sRiquezas& riquezas) const
{
    if (m_Servicios.pGestorQuests == nullptr)
        return;
    CKeyedPoolList quests(true);
    m_Servicios.pGestorQuests->GetQuestsDeJugador(m_uIDJugador, quests);
    for (const CKeyedPoolList::SNode* p = quests.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const CQuest* pQuest = m_Servicios.pGestorQuests->GetQuest(p->m_data);
        if (pQuest == nullptr || !pQuest->IsActivo())
            continue;
        for (uint32_t k = 0; k < sPorcentajeRiquezas::kShares; ++k)
        {
            const int32_t iFactor = pQuest->GetFactorRecompensa(k);
            if (iFactor != 0)
                *Cantidad(riquezas, k) *= iFactor;
        }
    }
}

// Only countries in state 0 or 4 pay. The result is income before maintenance and before science
// is converted, and nothing in the record changes.
void CJugador::CalcularIngresos(sRiquezas& out) const
{
    out.Clear();
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    // Sorted so that countries are visited by ascending identifier, whatever order the set gives.
    std::vector<uint32_t> paises(pJugador->setPaises.begin(), pJugador->setPaises.end());
    std::sort(paises.begin(), paises.end());
    for (const uint32_t uIDPais : paises)
    {
        const sPais* pPais = mapa.GetPais(uIDPais);
        if (pPais == nullptr || (pPais->state.state != 0 && pPais->state.state != 4))
            continue;
        if (m_Servicios.pMapaGestion != nullptr)
        {
            sRiquezas produccion;
            m_Servicios.pMapaGestion->GetProduccionPais(produccion, uIDPais);
            out += produccion;
        }
        if (m_Servicios.pGestorComercial != nullptr)
            out += m_Servicios.pGestorComercial->GetIngresoComercioInterior(m_uIDJugador, uIDPais);
    }
    if (m_Servicios.pGestorComercial != nullptr)
        out += m_Servicios.pGestorComercial->GetIngresoRutas(m_uIDJugador);
    // Comes last, so the quest factors apply to production, interior trade and routes together.
    AplicarModificadoresQuests(out);
}

// With 100 money and 50 science produced, and 20 money and 30 science out of the conversion, the
// net is 120 money and 30 science.
void CJugador::GetProduccionNeta(sRiquezas& out) const
{
    out.Clear();
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    const sRiquezas convertida = ConvertirCiencia(pJugador->produccionEnTurnoActual.iCiencia);
    out = pJugador->produccionEnTurnoActual + convertida;
    // The sum holds the raw science plus its converted part, so science is replaced by the
    // converted part alone.
    out.iCiencia = convertida.iCiencia;
}

// Maintenance is added here, so consumoEnTurnoActual must not contain it; AplicarEconomiaTurno
// takes it out for that reason.
void CJugador::GetGastoPrevisto(sRiquezas& out) const
{
    out.Clear();
    const SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    GetMantenimientoMilitar(out);
    out += pJugador->consumoEnTurnoActual;
}

// Refreshes the expected income only; the treasury is not touched.
void CJugador::RecalcularProduccion()
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    sRiquezas ingresos;
    CalcularIngresos(ingresos);
    pJugador->produccionEnTurnoActual = ingresos;
}

// Totals are assigned from their lines, not added to, so calling this again in the same turn
// counts nothing twice.
void CJugador::ActualizarReporte(bool bAcumular)
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    TInfoReporteEconomico& r = pJugador->infoReporteEconomico;
    auto& o = r.otrosIngresos;
    auto& g = r.gastos;
    o.intercambioCiencia = ConvertirCiencia(pJugador->produccionEnTurnoActual.iCiencia);
    o.total = o.comercioInterior + o.diplomacia + o.intercambioCiencia + o.licencia + o.rutasTerrestres +
              o.rutasMaritimas;
    g.total = g.construcciones + g.barcosProduccion + g.batallonesProduccion + g.reparacionBarcos + g.curaBatallones +
              g.diplomacia + g.mantenimientoBarcos + g.mantenimientoTropas + g.quests;
    r.totales.ingresosTurno = r.produccion.produccionTurno + o.total;
    r.totales.gastosTurno = g.total;
    r.totales.netoTurno = r.totales.ingresosTurno - r.totales.gastosTurno;
    // The turn joins the per-game figures once, when the next turn's report is rebuilt.
    if (bAcumular)
        r.totales.netoPartida = r.totales.ingresosPartida - r.totales.gastosPartida;
}

// Provinces, trade and maintenance are filled in here; the remaining lines start from the reset
// and grow through AddIngreso and AddGasto.
void CJugador::RehacerReporte()
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    TInfoReporteEconomico& r = pJugador->infoReporteEconomico;
    // The finished turn must be accumulated before ResetTurn, or its figures would be lost to the
    // per-game totals.
    r.AccumulateTurn();
    r.totales.netoPartida = r.totales.ingresosPartida - r.totales.gastosPartida;
    r.ResetTurn();
    CKeyedPoolList paises(true);
    GetPaisesControlados(paises);
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const sPais* pPais = mapa.GetPais(p->m_data);
        if (pPais == nullptr || m_Servicios.pMapaGestion == nullptr)
            continue;
        CIdSet provincias;
        mapa.GetProvinciasDePais(p->m_data, provincias);
        for (const uint32_t uIDProvincia : provincias)
        {
            TInfoReporteEconomico::TInfoProduccionProvincias::TInfoProvincia info;
            info.uIDProvincia = uIDProvincia;
            m_Servicios.pMapaGestion->GetProduccionProvincia(info.produccion, uIDProvincia);
            r.produccion.produccionTurno += info.produccion;
            r.produccion.provincias.push_back(info);
        }
    }
    if (m_Servicios.pGestorComercial != nullptr)
    {
        for (const CKeyedPoolList::SNode* p = paises.GetFirst(); p != nullptr; p = p->m_pNext)
            r.otrosIngresos.comercioInterior +=
                m_Servicios.pGestorComercial->GetIngresoComercioInterior(m_uIDJugador, p->m_data);
        r.otrosIngresos.rutasMaritimas = m_Servicios.pGestorComercial->GetIngresoRutasMaritimas(m_uIDJugador);
        r.otrosIngresos.rutasTerrestres = m_Servicios.pGestorComercial->GetIngresoRutasTerrestres(m_uIDJugador);
    }
    if (m_Servicios.pGestorMilitar != nullptr)
    {
        // Maintenance enters the report here, which is why AplicarEconomiaTurno charges it under
        // type 0; another booking would show it twice.
        r.gastos.mantenimientoTropas = m_Servicios.pGestorMilitar->GetMantenimientoBatallones(m_uIDJugador);
        r.gastos.mantenimientoBarcos = m_Servicios.pGestorMilitar->GetMantenimientoBarcos(m_uIDJugador);
    }
}

void CJugador::ActualizarEnfado()
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr || m_Servicios.pEvaluadorReglas == nullptr)
        return;
    const TReglasSaldoNegativo& reglas = m_Servicios.pEvaluadorReglas->GetReglasGenerales().reglasSaldoNegativo;
    uint32_t& uEnfado = pJugador->infoSaldoNegativo.uEnfadoCiudadanos;
    if (pJugador->riquezas.iDinero < 0)
    {
        if (uEnfado < reglas.uValorMaximoEnfado)
        {
            // Worked out in 64 bits because the modifier may be negative. With anger 3, increment
            // 2 and modifier -1, the new anger is 4 when net money production is positive and 5
            // otherwise.
            int64_t iNuevo = static_cast<int64_t>(uEnfado) + reglas.uIncEnfadoRiquezaNegativa;
            sRiquezas neta;
            GetProduccionNeta(neta);
            if (neta.iDinero > 0)
                iNuevo += reglas.iModIncEnfadoProduccionPostiva;
            // A negative modifier larger than the anger leaves none, never a wrapped-around value.
            uEnfado = static_cast<uint32_t>(std::clamp<int64_t>(iNuevo, 0, UINT32_MAX));
        }
        // Anger returns to 0 only if the rebellion check answers true; otherwise it stays, and the
        // check is repeated next turn while the debt lasts.
        if (uEnfado >= reglas.uValorMaximoEnfado && m_Servicios.pAplicadorReglas != nullptr &&
            m_Servicios.pAplicadorReglas->ComprobarRebelion(m_uIDJugador))
            uEnfado = 0;
    }
    else if (uEnfado > reglas.uDecEnfadoRiquezaPostiva)
        uEnfado = reglas.uDecEnfadoRiquezaPostiva;
}

uint32_t CJugador::GetTurnosRebelionDeuda() const
{
    const SJugador* pJugador = Record();
    if (pJugador == nullptr || m_Servicios.pEvaluadorReglas == nullptr)
        return 0;
    const TReglasSaldoNegativo& reglas = m_Servicios.pEvaluadorReglas->GetReglasGenerales().reglasSaldoNegativo;
    // With no anger yet the increment is the divisor below, so an increment of 0 must leave here.
    if (reglas.uIncEnfadoRiquezaNegativa == 0)
        return reglas.uValorMaximoEnfado;
    const uint32_t uEnfado = pJugador->infoSaldoNegativo.uEnfadoCiudadanos;
    return reglas.uValorMaximoEnfado / (uEnfado > 0 ? uEnfado : reglas.uIncEnfadoRiquezaNegativa);
}

void CJugador::OnInicioTurnoJugador()
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    m_bOnStartTurn = true;
    RehacerReporte();
    // Saved before any income or maintenance, so it is the balance the player ended the previous
    // turn with.
    pJugador->saldoInicioTurnoActual = pJugador->riquezas;
    if (m_Servicios.pEstado->GetDatosMapa().m_uActTurn > 1)
        AplicarEconomiaTurno();
    else
    {
        // On the first turn the starting treasury is kept: no income or maintenance is applied,
        // only the science for the turn and the expected income are set.
        sRiquezas ingresos;
        CalcularIngresos(ingresos);
        pJugador->riquezas.iCiencia =
            Truncar(static_cast<float>(ingresos.iCiencia) * pJugador->invCienciaRiquezas.vRiqueza[4]);
        pJugador->produccionEnTurnoActual = ingresos;
    }
    // Runs after the economy, so anger is judged on the balance left by maintenance and on this
    // turn's production.
    ActualizarEnfado();
    m_bOnStartTurn = false;
}

void CJugador::AplicarEconomiaTurno()
{
    SJugador* pJugador = Record();
    if (pJugador == nullptr)
        return;
    sRiquezas t;
    CalcularIngresos(t);
    // Stored before the conversion, because GetProduccionNeta and ActualizarReporte convert it
    // themselves.
    pJugador->produccionEnTurnoActual = t;
    const sRiquezas c = ConvertirCiencia(t.iCiencia);
    t += c;
    t.iCiencia = c.iCiencia;
    // Unspent science does not carry over; the stock becomes this turn's converted part.
    pJugador->riquezas.iCiencia = 0;

    sRiquezas u;
    GetMantenimientoMilitar(u);
    const sRiquezas cobrar = (m_Servicios.pEstado->m_dwCheats & kCheatSinMantenimiento) != 0 ? sRiquezas() : u;
    const bool bConservaComida = m_Servicios.pEvaluadorReglas != nullptr &&
                                 m_Servicios.pEvaluadorReglas->TieneConservacionAlimentos(m_uIDJugador);
    // Without food conservation, food income is cut to what maintenance takes: 50 produced against
    // 30 charged brings in 30.
    if (!bConservaComida && t.iComida > cobrar.iComida)
        t.iComida = cobrar.iComida;
    pJugador->riquezas += t;
    pJugador->ingresoEnTurnoActual += t;

    const sRiquezas& r = pJugador->riquezas;
    // Must be tested before AddGasto, which raises every kind but money back to 0 and would hide a
    // shortage.
    const bool bCubierto = r.iDinero >= u.iDinero && r.iMatPrimas >= u.iMatPrimas && r.iComida >= u.iComida &&
                           r.iPoblacion >= u.iPoblacion && r.iCiencia >= u.iCiencia &&
                           r.iValorComercial >= u.iValorComercial;
    AddGasto(cobrar, 0);
    // Undoes the consumption AddGasto has just booked, since GetGastoPrevisto adds maintenance
    // separately.
    pJugador->consumoEnTurnoActual -= cobrar;
    if (!bCubierto && m_Servicios.pAplicadorReglas != nullptr)
        m_Servicios.pAplicadorReglas->LicenciarPorAlarmaComida(m_uIDJugador);
}

void CJugador::OnFinTurnoJugador()
{
    // Settled first, so the closing totals do not depend on countries annexed in the next step.
    ActualizarReporte(true);
    AplicarAnexiones();
}

void CJugador::AplicarAnexiones()
{
    if (m_Servicios.pEstado == nullptr || m_Servicios.pEvaluadorReglas == nullptr ||
        m_Servicios.pMapaGestion == nullptr)
        return;
    const CDatosMapaGestion& mapa = m_Servicios.pEstado->GetDatosMapa();
    // Countries are walked by definition index, not by the map's own iteration, so an annexation
    // cannot disturb the loop. This relies on indexes running from 1 to the number of countries;
    // gaps are skipped.
    uint32_t uNumPaises = 0;
    for (const sPais* p = mapa.FirstPais(); p != nullptr; p = mapa.NextPais(p))
        ++uNumPaises;
    for (uint32_t uIdx = 1; uIdx <= uNumPaises; ++uIdx)
    {
        const sPais* pPais = mapa.GetPaisPorIdxDef(uIdx);
        if (pPais == nullptr)
            continue;
        const StrHandle hClave = mapa.GetIDDefPais(pPais->uIDThis);
        if (hClave && std::string(hClave.Text()) == "PLIBREDUMMY")
            continue;
        if (m_Servicios.pEvaluadorReglas->PuedeAnexionarPorInfluencia(m_uIDJugador, pPais->uIDThis))
            m_Servicios.pMapaGestion->AnexionMilitar(m_uIDJugador, pPais->uIDThis);
    }
}
