// The ministers' judgement of one order on the generated campaign of the AI turn benchmark: per order kind,
// the four ministers' preference and the named minister's check of the order, as a share of one second per
// order; the economic report's update for the president's player; the military preference of a building
// order against one evaluation of the situation; the diplomatic preference and check of a message order
// against the bare what-if of its messages; and one player's resource trading, as a share of one second.
#include "CampanaIABench.h"
#include "GoalReport.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign_ai/Minister.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "campaign_ai/ministers/economic/Economic.h"
#include "campaign_ai/ministers/militar/Militar.h"
#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/reports/ReportTestAccess.h"
#include "core/messaging/ReceptorMsg.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <string_view>

namespace
{
/// An order of the kind for the president's player, named to the minister the script names for it, with
/// definitions and places of the campaign.
TAIGestionOrder Orden(const SCampanaIA& c, ETipoOrden eTipo)
{
    const auto Minister = [eTipo]
    {
        switch (eTipo)
        {
        case TO_INVESTIGA_TECNOLOGIA:
            return MINISTER_TECHNOLOGIC;
        case TO_ENVIAR_MENSAJE_DIPLOMATICO:
            return MINISTER_DIPLOMATIC;
        case TO_ATACAR_JUGADOR:
            return MINISTER_MILITAR;
        default:
            return MINISTER_ECONOMIC;
        }
    };
    TAIGestionOrder orden(eTipo, 2, Minister(), 0.5f, 0.5f, false, false);
    const uint32_t uJugador = c.potencias[0];
    const CJugador* pJugador = c.pMundo->GetJugador(uJugador);
    const uint32_t uPais = pJugador != nullptr ? pJugador->GetIDPaisInicial() : 0;
    const CCampaignDefs& defs = c.defs;
    switch (eTipo)
    {
    case TO_INVESTIGA_TECNOLOGIA:
        // A technology that permits a building: every country of the player is weighed.
        for (uint32_t i = 0; const sDefTecnologia* pDef = defs.GetDefTecnologias().GetAt(i); ++i)
            if (pDef->uIDConstruccionPermitida != 0)
            {
                orden.investigaTecnologia = {pDef->uIdxIDThis, false};
                break;
            }
        break;
    case TO_CONSTRUIR_EDIFICIO:
        orden.construirEdificio = {defs.GetDefConstrucciones().GetAt(0)->uIdxIDThis, uPais, 0, true};
        break;
    case TO_FORMAR_BATALLON:
        orden.formarBatallon = {defs.GetDefTropas().GetAt(0)->uIdxIDThis, uPais, true};
        break;
    case TO_CURAR_EFECTIVO:
        orden.curarEfectivo = {1, TAM_EJERCITO};
        break;
    case TO_ENVIAR_MENSAJE_DIPLOMATICO:
    {
        // A war: the peace prices of the enemy's side and the routes to it.
        TMensajeDiplomatico m;
        m.uIDJugadorEmisor = uJugador;
        m.uIDJugadorReceptor = c.potencias[1];
        m.tipo = svcGestorDiplomacia::MD_DECLARACIONGUERRA;
        m.oferta.recursos.iDinero = 100;
        orden.enviarMensaje.mensajes = {m};
        break;
    }
    case TO_GENERAR_RUTA_MARITIMA:
        orden.generarRutaMaritima = {1, 1};
        break;
    case TO_CONSTRUIR_BARCO_COMERCIAL:
        orden.construirBarcoComercial = {defs.GetDefBarcos().GetAt(0)->uIdxIDThis, 1};
        break;
    case TO_COBRAR_QUEST:
        orden.cobrarQuest.uIDQuest = 1;
        break;
    case TO_FORMAR_BARCO_MILITAR:
        orden.formarBarcoMilitar = {defs.GetDefBarcos().GetAt(0)->uIdxIDThis, 1, true};
        break;
    case TO_ATACAR_JUGADOR:
        orden.atacarJugador = {c.potencias[1]};
        break;
    default:
        break;
    }
    return orden;
}

/// Runs the body over the campaign of the AI turn benchmark, its log kept quiet.
template <class F> void ConCampana(benchmark::State& state, F&& cuerpo)
{
    platform::LogSink anterior = platform::LogSetSink([](std::string_view) {});
    StrHandleTableInit();
    CreateMsgRegistry();
    {
        SCampanaIA c;
        if (!c.bReglas || !c.bDefs || !c.bServicio || !c.bPresidente || c.potencias.size() < 2)
            state.SkipWithError("the sample's rules, AI definitions, script or president did not start");
        else
        {
            // The reports as a turn leaves them.
            c.Turno();
            cuerpo(c);
            state.counters["share_of_1s"] = benchmark::Counter(
                1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        }
    }
    DestroyMsgRegistry();
    StrHandleTableShutdown();
    platform::LogSetSink(anterior);
}

void BM_JuicioOrden(benchmark::State& state)
{
    ConCampana(state,
               [&state](SCampanaIA& c)
               {
                   const TAIGestionOrder orden = Orden(c, static_cast<ETipoOrden>(state.range(0)));
                   CAIGestion_Minister* ministros[MINISTER_COUNT] = {};
                   for (int32_t i = 0; i < MINISTER_COUNT; ++i)
                       ministros[i] = c.pPresidente->GetMinister(i);
                   CAIGestion_Minister* pNombrado = ministros[orden.destinatario];
                   for (auto _ : state)
                   {
                       float fSuma = 0.0f;
                       for (CAIGestion_Minister* pMinistro : ministros)
                           fSuma += pMinistro->EvaluatePreference(orden);
                       uint32_t uStatus = 0;
                       pNombrado->EvaluateOrder(uStatus, orden);
                       benchmark::DoNotOptimize(fSuma);
                       benchmark::DoNotOptimize(uStatus);
                   }
               });
}

/// Case 0: one evaluation of the military minister's situation with every aspect; case 1: a building
/// order's military preference, the what-if of the first building in a province of the player. The goal is
/// case 1 at most twice case 0.
void BM_MilitarConstruccion(benchmark::State& state)
{
    ConCampana(state,
               [&state](SCampanaIA& c)
               {
                   auto* pMilitar = dynamic_cast<CAIGestion_Militar*>(c.pPresidente->GetMinister(MINISTER_MILITAR));
                   if (pMilitar == nullptr || !pMilitar->IsInitialised())
                   {
                       state.SkipWithError("the military minister did not start");
                       return;
                   }
                   const uint32_t uProvincia = c.pMundo->GetIDProvinciaCapitalJugador(c.potencias[0]);
                   const uint32_t uEdificio = c.defs.GetDefConstrucciones().GetAt(0)->uIdxIDThis;
                   for (auto _ : state)
                   {
                       if (state.range(0) == 1)
                           benchmark::DoNotOptimize(pMilitar->EvaluarConstruccion(uEdificio, 0, uProvincia));
                       else
                           pMilitar->GetEvaluador().Evaluar(pMilitar->GetSituacionActual(),
                                                            CAIGestion_EvaluadorSituacionMilitar::kTodo);
                   }
                   state.counters["items"] = static_cast<double>(pMilitar->GetSituacionActual().GetItems().size());
                   state.counters["nodes"] = static_cast<double>(pMilitar->GetGrafo().GetNodes().size());
               });
}

/// Case 0: the bare what-if of a message order, the diplomacy's virtual state pushed, the same messages
/// applied and the state popped; case 1: the diplomatic minister's preference for the order; case 2: its
/// check of the order. The goal is cases 1 and 2 at most twice case 0.
void BM_DiplomaticoMensaje(benchmark::State& state)
{
    ConCampana(
        state,
        [&state](SCampanaIA& c)
        {
            auto* pDiplomatico =
                dynamic_cast<CAIGestion_Diplomatic*>(c.pPresidente->GetMinister(MINISTER_DIPLOMATIC));
            if (pDiplomatico == nullptr || c.pDiplomacia == nullptr)
            {
                state.SkipWithError("the diplomatic minister or the diplomacy service did not start");
                return;
            }
            // A war on a player the president's is at peace with: every check runs to its end.
            TAIGestionOrder orden = Orden(c, TO_ENVIAR_MENSAJE_DIPLOMATICO);
            orden.enviarMensaje.mensajes[0].uIDJugadorReceptor = c.potencias.size() > 2 ? c.potencias[2] : 0;
            svcGestorDiplomacia& dip = *c.pDiplomacia;
            uint32_t uStatus = 0;
            for (auto _ : state)
            {
                switch (state.range(0))
                {
                case 0:
                    dip.PushEstadoVirtual();
                    for (TMensajeDiplomatico m : orden.enviarMensaje.mensajes)
                        if (m.tipo == svcGestorDiplomacia::MD_DECLARACIONGUERRA)
                            dip.DeclararGuerra(m.uIDJugadorEmisor, m.uIDJugadorReceptor, true, true, false,
                                               false);
                        else
                            dip.AplicarMensajeDiplomatico(m);
                    dip.PopEstadoVirtual();
                    break;
                case 1:
                    benchmark::DoNotOptimize(pDiplomatico->EvaluatePreference(orden));
                    break;
                default:
                    pDiplomatico->EvaluateOrder(uStatus, orden);
                    benchmark::DoNotOptimize(uStatus);
                    break;
                }
            }
            // The check's answer, so that a check that stops at its first rule shows.
            state.counters["status"] = static_cast<double>(uStatus);
        });
}

/// The diplomatic minister's buying and selling of resources for the president's player, each pass on a
/// new turn of its president (the turn's spending and messages cleared outside the timing). The other
/// players have no computer president here, so no partner has prices to sell at: the pass weighs its
/// candidates and quantities and sends nothing (the proposals counter says so).
void BM_DiplomaticoComercio(benchmark::State& state)
{
    ConCampana(
        state,
        [&state](SCampanaIA& c)
        {
            auto* pDiplomatico =
                dynamic_cast<CAIGestion_Diplomatic*>(c.pPresidente->GetMinister(MINISTER_DIPLOMATIC));
            if (pDiplomatico == nullptr)
            {
                state.SkipWithError("the diplomatic minister did not start");
                return;
            }
            // Trade treaties want peaceful annexation researched. The economy is set by hand: money worth
            // half what it should, raw materials and food twice, so that the player buys both.
            c.pMundo->GetEstado()
                .GetJugador(c.potencias[0])
                ->tecnologiasInvestigadas.Insert(c.defs.GetIdxDefsConverter().GetIdxFromID(
                    StrHandle("ANEXION_PACIFICA"), DEFCTX_TECNOLOGIAS));
            auto* pEconomico =
                static_cast<CAIGestion_Economic*>(c.pPresidente->GetMinister(MINISTER_ECONOMIC));
            TAIGestionEconomicReport& informe = CAIGestionReportTestAccess::Data(pEconomico->GetReportData());
            informe.VRs.vRiqueza[0] = 0.5f;
            informe.VRs.vRiqueza[1] = 2.0f;
            informe.VRs.vRiqueza[2] = 2.0f;
            for (auto _ : state)
            {
                state.PauseTiming();
                c.pPresidente->BeginTurn();
                state.ResumeTiming();
                pDiplomatico->TradeResources();
            }
            // The proposals of the last pass, so that a pass that finds nobody to trade with shows.
            TAIGestionMensajesTurno::const_iterator it;
            TAIGestionMensajesTurno::const_iterator fin;
            c.pPresidente->GetMensajesDiplomaticosTurnoBegin(it);
            c.pPresidente->GetMensajesDiplomaticosTurnoEnd(fin);
            state.counters["proposals"] = static_cast<double>(std::distance(it, fin));
        });
}

void BM_InformeEconomico(benchmark::State& state)
{
    ConCampana(state,
               [&state](SCampanaIA& c)
               {
                   auto* pInforme = static_cast<IAIGestion_EconomicReport*>(
                       c.pPresidente->GetMinister(MINISTER_ECONOMIC)->GetReport());
                   for (auto _ : state)
                       benchmark::DoNotOptimize(pInforme->Update(true));
                   // What the update covered, so that a report that skips its work shows.
                   state.counters["countries"] = static_cast<double>(pInforme->GetData()->reportPaises.size());
                   state.counters["records"] =
                       static_cast<double>(pInforme->GetData()->reportConstruccionesPaises.size());
               });
}
} // namespace

BENCHMARK(BM_JuicioOrden)
    ->ArgName("kind")
    ->Arg(TO_INVESTIGA_TECNOLOGIA)
    ->Arg(TO_ATACAR_JUGADOR)
    ->Arg(TO_CONSTRUIR_EDIFICIO)
    ->Arg(TO_FORMAR_BATALLON)
    ->Arg(TO_CURAR_EFECTIVO)
    ->Arg(TO_ENVIAR_MENSAJE_DIPLOMATICO)
    ->Arg(TO_GENERAR_RUTA_MARITIMA)
    ->Arg(TO_CONSTRUIR_BARCO_COMERCIAL)
    ->Arg(TO_AHORRAR_RECURSOS)
    ->Arg(TO_COBRAR_QUEST)
    ->Arg(TO_FORMAR_BARCO_MILITAR)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InformeEconomico)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MilitarConstruccion)->ArgName("building")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DiplomaticoMensaje)->ArgName("minister")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
// A fixed count: the turn's reset between passes is paused, and a pass that finds little to do would
// otherwise be repeated for a long time.
BENCHMARK(BM_DiplomaticoComercio)->Iterations(2000)->Unit(benchmark::kMicrosecond);

namespace
{
const bool g_bGoals =
    bench::AddRatioGoal("BM_MilitarConstruccion/building:1", "BM_MilitarConstruccion/building:0", 2.0) &&
    bench::AddRatioGoal("BM_DiplomaticoMensaje/minister:1", "BM_DiplomaticoMensaje/minister:0", 2.0) &&
    bench::AddRatioGoal("BM_DiplomaticoMensaje/minister:2", "BM_DiplomaticoMensaje/minister:0", 2.0);
} // namespace
