// The AI president's turn machine over the real script host: the script hooks it calls, one accepted order
// per call and any number of refusals, the cap of 50 executed orders, the turn without AI and the actions
// made from orders.
#include "campaign_ai/AIPresident.h"

#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/sb/SBNode.h"
#include "support/AICampaignFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace
{
// Each hook appends its mark to "traza"; the generators run the Lua text in the globals "incidencias" and
// "iniciativas", so each test says which orders its script makes.
constexpr const char* kScriptTurno = R"(
traza = ""
function marca(s) traza = traza .. s .. " " end
function generar_incidencias() marca("G") end
function update_incidencias(primera) if primera then marca("U1") else marca("U0") end end
function generate_incidencias() marca("g") if incidencias then incidencias() end end
function update_iniciativas(primera) if primera then marca("I1") else marca("I0") end end
function generate_iniciativas() marca("i") if iniciativas then iniciativas() end end
)";

// Runs a real president for France against a Lua script whose hooks leave a trace, so a test can
// check both which orders were taken and when each hook ran. Generador supplies the orders, Jugar
// plays the turn to its end and Traza reads the marks back.
class TurnTest : public CAICampaignFixture
{
protected:
    void SetUp() override
    {
        CAICampaignFixture::SetUp();
        m_Dir.Write("turno.lua", kScriptTurno);
        // Both profile bodies are empty, so the president runs on its defaults.
        m_Dir.Write("pres.sb", ".PERFIL [ .PERFIL_PRIMARIO [ ] .PERFIL_SECUNDARIO [ ] ]");
        // The building modifier of 10.0 is a percentage: the tests see it as 0.1 for each refused
        // building.
        m_Dir.Write("min.sb",
                    std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias +
                        ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
                        ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ] "
                        ".VALOR_MAXIMO_CONVERSION_CIENCIA 50.0 "
                        ".MODIFICADOR_CONVERSION_CIENCIA_POR_EDIFICIO_NO_CONSTRUIDO 10.0");
        m_Dir.Write("defs.sb",
                    ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                    ".DEFS_MINISTRO_DIPLOMATICO \"min.sb\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                    ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
        // The definitions stay in a member so that a test can initialise a second president from
        // them.
        ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs.sb")));
        m_pServicio = Construir<svcCallbacksAIBase>();
        Servicio<svcCallbacksAIBase>(m_pServicio.get());
        // The callbacks service is registered and running before the script is executed and before
        // the president is initialised, because the turn reaches the script through it.
        ASSERT_TRUE(m_pServicio->Start());
        ASSERT_TRUE(CScriptHost::Get()->ExecuteFile("turno.lua", false, true));
        m_pFrancia = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
        // This is the turn number that shows up as "T2" in the log lines the tests look for.
        m_Estado.GetDatosMapa().m_uActTurn = 2;
    }
    void TearDown() override
    {
        // The president goes first, then the service it binds to during a turn, and only then the
        // base fixture that supports both.
        m_pFrancia.reset();
        m_pServicio.reset();
        CAICampaignFixture::TearDown();
    }
    /// The Lua body of a generator.
    void Generador(const char* szNombre, const std::string& sCuerpo)
    {
        // Defines a global function that the hooks look up when they run, so it may be set after
        // turno.lua was loaded, and a later call with the same name replaces the body. Everything
        // ends up on one Lua line, so a "--" comment in the body would swallow the closing "end".
        m_Dir.Write("gen.lua", std::string("function ") + szNombre + "() " + sCuerpo + " end");
        ASSERT_TRUE(CScriptHost::Get()->ExecuteFile("gen.lua", false, true));
    }
    std::string Traza() const
    {
        const char* sz = CScriptHost::Get()->GetGlobalString("traza");
        // A missing global reads as an empty trace, since a std::string must not be built from a
        // null pointer.
        return sz != nullptr ? sz : "";
    }
    /// Calls until the turn answers false; the answers in order.
    std::vector<bool> Jugar(CAIGestion_President& p)
    {
        std::vector<bool> v;
        p.BeginTurn();
        // The bound keeps a turn that never answers false from hanging the run. The longest turn
        // played here takes 52 calls, so 200 leaves ample room.
        while (v.size() < 200)
        {
            // The final false is stored as well, so the size is the number of calls made, not the
            // number of orders executed.
            v.push_back(p.UpdateTurn());
            if (!v.back())
                break;
        }
        return v;
    }
    static int Cuenta(const std::string& s, const std::string& sParte)
    {
        int n = 0;
        // The search is case sensitive, which the marks rely on: "i " finds the initiative
        // generator but not "I1 ", and "U0" does not find "U1".
        for (size_t i = s.find(sParte); i != std::string::npos; i = s.find(sParte, i + 1))
            ++n;
        return n;
    }

    CSBNode m_Defs;
    std::unique_ptr<svcCallbacksAIBase> m_pServicio;
    std::unique_ptr<CAIGestion_President> m_pFrancia;
};

// An incidence of kind 2 is active; set_min_barra_ciencia is accepted by the technologic minister, a building
// refused by the economic one (it has no money to judge by).
constexpr const char* kIncidencia = "notify_incidencia(2, true, 1.0) ";
} // namespace

TEST_F(TurnTest, ATurnWithoutOrdersEndsInItsFirstCallAndStaysEnded)
{
    EXPECT_FALSE(m_pFrancia->UpdateTurn()) << "before BeginTurn the machine is idle";
    LogCapture log;
    // With nothing to execute, no state has a reason to stop, so a single call runs the whole
    // turn.
    EXPECT_EQ(Jugar(*m_pFrancia), std::vector<bool>{false});
    // G comes from the binding, then each phase runs its update hook with true followed by its
    // generator: U1 g for incidences, I1 i for initiatives.
    EXPECT_EQ(Traza(), "G U1 g I1 i ");
    EXPECT_EQ(m_pFrancia->GetEstadoTurno(), 0);
    EXPECT_FALSE(m_pFrancia->HasTurnPending());
    // A finished turn can be polled again without starting over; only BeginTurn opens a new one.
    EXPECT_FALSE(m_pFrancia->UpdateTurn());
    EXPECT_EQ(m_pServicio->GetPresident(), nullptr) << "unbound at the end";
    EXPECT_TRUE(log.Contains("ai T2 JUG_FRANCIA end executed 0 refused 0 provinces"));
}

TEST_F(TurnTest, WithoutAITheStatesPassWithNoScriptHookAndNoOrder)
{
    // A second president built from the same definitions, for a player without AI.
    CAIGestion_President prusia;
    ASSERT_TRUE(prusia.Init(m_uPrusia, m_Defs));
    // The same order is accepted when France plays it, so the count of zero below means that the
    // generator was not run, not that the order was refused.
    Generador("incidencias", std::string(kIncidencia) + "set_min_barra_ciencia(2, 0.9, 0, false, 0.3)");
    EXPECT_EQ(Jugar(prusia), std::vector<bool>{false});
    EXPECT_EQ(Traza(), "G ") << "only the binding's own call";
    EXPECT_EQ(prusia.GetOrdenesEjecutadas(), 0u);
    EXPECT_FALSE(prusia.HasTurnPending());
}

TEST_F(TurnTest, OneAcceptedOrderPerCallAndAnyNumberOfRefusals)
{
    // The second argument falls from 0.9 to 0.6 in the order in which the orders are expected to
    // be taken: accepted, refused, refused, accepted, refused.
    Generador("incidencias", std::string(kIncidencia) +
                                 "set_min_barra_ciencia(2, 0.9, 0, false, 0.3) CONSTRUIR_EDIFICIO(2, 0.8, 0, false, 1, 1, 0, true) "
                                 "CONSTRUIR_EDIFICIO(2, 0.75, 0, false, 1, 1, 0, true) "
                                 "set_min_barra_ciencia(2, 0.7, 0, false, 0.2) "
                                 "CONSTRUIR_EDIFICIO(2, 0.6, 0, false, 1, 1, 0, true)");
    // The cast is unchecked and is right only because the minister asked for is the technologic
    // one.
    const CAIGestion_Technologic& tecnologico =
        *static_cast<const CAIGestion_Technologic*>(m_pFrancia->GetMinister(MINISTER_TECHNOLOGIC));
    LogCapture log;
    m_pFrancia->BeginTurn();
    // The first call executes the 0.9 order and stops there, leaving the other four in the queue.
    EXPECT_TRUE(m_pFrancia->UpdateTurn());
    EXPECT_EQ(m_pFrancia->GetOrdenesEjecutadas(), 1u);
    EXPECT_FLOAT_EQ(tecnologico.GetMinimoConversion(), 0.3f) << "the action reached the technologic minister";
    // The second call passes over the buildings at 0.8 and 0.75 and stops at the accepted order at
    // 0.7, so refusals do not use up the call.
    EXPECT_TRUE(m_pFrancia->UpdateTurn());
    EXPECT_EQ(m_pFrancia->GetOrdenesEjecutadas(), 2u);
    EXPECT_EQ(m_pFrancia->GetOrdenesRechazadas(), 2u) << "both buildings, in the same call";
    // The base is still the 0.3 of the first order, although the second one asked for 0.2:
    // starting from 0.2 the two refusals would give only 0.4.
    EXPECT_FLOAT_EQ(tecnologico.GetValorConversion(), 0.5f) << "0.3, and 0.1 for each refused building";
    // The last call refuses the building at 0.6, finds the queue empty, goes through the
    // initiatives and ends the turn.
    EXPECT_FALSE(m_pFrancia->UpdateTurn());
    EXPECT_EQ(m_pFrancia->GetOrdenesRechazadas(), 3u);
    // Each of the two executed orders is followed by one U0 refresh; refusals cause none.
    EXPECT_EQ(Traza(), "G U1 g U0 U0 I1 i ");
    EXPECT_TRUE(m_pFrancia->GetColaOrdenes().GetOrders().empty());
    // The text starts after the turn prefix, and lines are matched by containing it.
    const std::string sRechazo = " JUG_FRANCIA MINISTER_ECONOMIC refused TO_CONSTRUIR_EDIFICIO status 4";
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [&](const std::string& l) { return l.find(sRechazo) != std::string::npos; }),
              3)
        << "each refusal says what was asked and which minister would not";
}

TEST_F(TurnTest, FiftyExecutedOrdersEndTheIncidencesAndOneMoreInitiativeIsTaken)
{
    // Sixty orders that would all be accepted, ten more than the cap allows, so that the cap and
    // not an empty queue ends the phase.
    Generador("incidencias", std::string(kIncidencia) +
                                 "for k = 1, 60 do set_min_barra_ciencia(2, 0.9, 0, false, 0.1) end");
    // The generator first reports the incidence its own orders refer to, then offers five, of
    // which only one may be taken.
    Generador("iniciativas", "notify_incidencia(13, true, 1.0) "
                             "for k = 1, 5 do set_min_barra_ciencia(13, 0.9, 0, false, 0.1) end");
    const std::vector<bool> v = Jugar(*m_pFrancia);
    // 50 calls for incidences, 1 for the initiative and 1 that answers false make 52, and the
    // executed orders are 50 + 1 = 51.
    EXPECT_EQ(v.size(), 52u) << "one call per executed order, and the last";
    EXPECT_EQ(m_pFrancia->GetOrdenesEjecutadas(), 51u);
    const std::string t = Traza();
    // A refresh follows each of the orders 1 to 49; the 50th reaches the cap and goes straight on
    // to the initiatives.
    EXPECT_EQ(Cuenta(t, "U0"), 49) << "no refresh after the 50th";
    EXPECT_EQ(Cuenta(t, "i "), 1) << "the initiative phase ends after its first order";
    EXPECT_EQ(Cuenta(t, "I0"), 0);
}

TEST_F(TurnTest, OrdersBecomeActionsByTheirKind)
{
    // The orders are built by hand and converted directly, with no turn begun and no minister
    // judging them. Each payload uses different numbers, so a field copied to the wrong place
    // shows up.
    TAIGestionOrder investiga(TO_INVESTIGA_TECNOLOGIA, 2, MINISTER_TECHNOLOGIC, 0, 0, false, false);
    investiga.investigaTecnologia = {7, false};
    TAIGestionOrder ataca(TO_ATACAR_JUGADOR, 2, MINISTER_MILITAR, 0, 0, false, false);
    ataca.atacarJugador.uIDJugador = m_uAustria;
    // This kind has no matching action, so it has to convert to TA_NULL, just like a default
    // order.
    TAIGestionOrder hostiga(TO_HOSTIGAR_MILITARMENTE, 2, MINISTER_MILITAR, 0, 0, false, false);
    TAIGestionOrder edificio(TO_CONSTRUIR_EDIFICIO, 2, MINISTER_ECONOMIC, 0, 0, false, false);
    // Only the first value, 4, is expected to arrive; neither the 1 nor the 99 may appear as the
    // place to build.
    edificio.construirEdificio = {4, 1, 99, true};
    TAIGestionOrder cura(TO_CURAR_EFECTIVO, 2, MINISTER_MILITAR, 0, 0, false, false);
    cura.curarEfectivo = {12, TAM_FLOTA};
    TAIGestionOrder ruta(TO_GENERAR_RUTA_MARITIMA, 2, MINISTER_ECONOMIC, 0, 0, false, false);
    ruta.generarRutaMaritima = {8, 3};
    TAIGestionOrder comercial(TO_CONSTRUIR_BARCO_COMERCIAL, 2, MINISTER_ECONOMIC, 0, 0, false, false);
    comercial.construirBarcoComercial = {2, 44};
    TAIGestionOrder militar(TO_FORMAR_BARCO_MILITAR, 2, MINISTER_MILITAR, 0, 0, false, false);
    militar.formarBarcoMilitar = {3, 45, false};
    TAIGestionOrder barra(TO_SET_MIN_BARRA_CIENCIA, 2, MINISTER_TECHNOLOGIC, 0, 0, false, false);
    barra.fMinBarraCiencia = 0.25f;
    TAIGestionOrder ahorra(TO_AHORRAR_RECURSOS, 2, MINISTER_ECONOMIC, 0, 0, false, false);
    ahorra.ahorrarRecursos.recursos = sRiquezas(5, 6, 7, 8, 0, 0);
    TAIGestionOrder quest(TO_COBRAR_QUEST, 30, MINISTER_MILITAR, 0, 0, false, false);
    quest.cobrarQuest.uIDQuest = 9;
    quest.cobrarQuest.setBarcos = CIdSet{1, 2};
    TAIGestionOrder mensajes(TO_ENVIAR_MENSAJE_DIPLOMATICO, 2, MINISTER_DIPLOMATIC, 0, 0, false, false);
    // Two messages with only the second one marked, so the check covers their number and their
    // order.
    mensajes.enviarMensaje.mensajes.resize(2);
    mensajes.enviarMensaje.mensajes[1].tipo = 3;

    CAIGestion_President& p = *m_pFrancia;
    TAIGestionAction a = p.ConvertOrderToAction(investiga);
    EXPECT_EQ(a.tipo, TA_INVESTIGAR_TECNOLOGIA);
    // The player comes from the president doing the conversion, since the order was never given
    // one, while the origin is the minister named in the order.
    EXPECT_EQ(a.uIDJugador, m_uFrancia);
    EXPECT_EQ(a.origen, MINISTER_TECHNOLOGIC);
    EXPECT_EQ(a.investigaTecnologia.uIdxTecnologia, 7u);
    a = p.ConvertOrderToAction(ataca);
    EXPECT_EQ(a.tipo, TA_ATACAR_JUGADOR);
    // Read through the raw words of the action: the attacked player has to be in the first of
    // them.
    EXPECT_EQ(a.uPalabras[0], m_uAustria);
    EXPECT_EQ(p.ConvertOrderToAction(hostiga).tipo, TA_NULL);
    EXPECT_EQ(p.ConvertOrderToAction(TAIGestionOrder()).tipo, TA_NULL);
    a = p.ConvertOrderToAction(edificio);
    EXPECT_EQ(a.tipo, TA_CONSTRUIR_EDIFICIO);
    EXPECT_EQ(a.construye.uIDDonde, 0u) << "the economic minister's site, not the order's province";
    EXPECT_EQ(a.construye.uIdxConstruible, 4u);
    a = p.ConvertOrderToAction(cura);
    EXPECT_EQ(a.tipo, TA_CURAR_EFECTIVO);
    EXPECT_EQ(a.curarEfectivo.uIDEfectivo, 12u);
    // The fleet size given in the order arrives as the plain number 1.
    EXPECT_EQ(a.curarEfectivo.tipoAgruapcion, 1u);
    a = p.ConvertOrderToAction(ruta);
    EXPECT_EQ(a.generarRutaMaritima.uIDFlota, 8u);
    EXPECT_EQ(a.generarRutaMaritima.uIdxPuerto, 3u);
    a = p.ConvertOrderToAction(comercial);
    EXPECT_EQ(a.tipo, TA_CONSTRUIR_BARCO_COMERCIAL);
    // Unlike the building above, a ship takes its place from the order itself: {2, 44} gives
    // construct 2 at 44.
    EXPECT_EQ(a.construye.uIDDonde, 44u);
    EXPECT_EQ(a.construye.uIdxConstruible, 2u);
    a = p.ConvertOrderToAction(militar);
    EXPECT_EQ(a.tipo, TA_FORMAR_BARCO_MILITAR);
    EXPECT_EQ(a.construye.uIDDonde, 45u);
    EXPECT_FLOAT_EQ(p.ConvertOrderToAction(barra).modificarCiencia.fValorMinimo, 0.25f);
    EXPECT_EQ(p.ConvertOrderToAction(ahorra).recursosAhorro, sRiquezas(5, 6, 7, 8, 0, 0));
    a = p.ConvertOrderToAction(quest);
    EXPECT_EQ(a.cobrarQuest.uIDQuest, 9u);
    EXPECT_EQ(a.cobrarQuest.setBarcos.GetCount(), 2u);
    a = p.ConvertOrderToAction(mensajes);
    EXPECT_EQ(a.tipo, TA_ENVIAR_MENSAJES_DIPLOMATICOS);
    ASSERT_EQ(a.mensajesDiplomaticos.size(), 2u);
    EXPECT_EQ(a.mensajesDiplomaticos[1].tipo, 3);
}

TEST_F(TurnTest,
       AnAcceptedMessageOrderJoinsTheTurnsMessagesAndARefusedOneCountsItsCostAsMissingUntilTheTurnEnds)
{
    // A message of a kind without a rule is sent; a truce offering 40 money is never allowed.
    const std::string sAustria = std::to_string(m_uAustria);
    // Builds the Lua table of a message by position. The kind is pasted in as it stands, so it may
    // be a number or the name of a script constant; the receiver is the fourth field and the money
    // the eighth, so adding or moving a field changes the meaning of the rest.
    const auto Mensaje = [&](const char* szTipo, int iDinero)
    {
        return std::string("{") + szTipo + ", 0, MY_PLAYER_ID, " + sAustria + ", 0, false, 0, " +
               std::to_string(iDinero) + ", 0, 0, 0, 0, 0, {}, {}, {}, {}, {}, {}}";
    };
    // An accepted order after the refused one holds the turn open with the cost counted.
    Generador("incidencias", std::string(kIncidencia) + "ENVIAR_MENSAJE_DIPLOMATICO(2, 0.9, 0, false, " +
                                 Mensaje("-1", 0) + ") ENVIAR_MENSAJE_DIPLOMATICO(2, 0.8, 0, false, " +
                                 Mensaje("MD_PROPOSICIONTREGUA", 40) +
                                 ") set_min_barra_ciencia(2, 0.7, 0, false, 0.2)");
    // The missing resources as each call of the turn returns: others read them while the turn goes on, and
    // after it only what the campaign holds, as in a game loaded between two turns.
    std::vector<int32_t> faltantes;
    // The turn is played by hand instead of through Jugar, because the missing resources have to
    // be read after every call.
    m_pFrancia->BeginTurn();
    for (bool bSigue = true; bSigue && faltantes.size() < 200;)
    {
        bSigue = m_pFrancia->UpdateTurn();
        faltantes.push_back(m_pFrancia->GetRecursosFaltantes().iDinero);
    }
    TAIGestionMensajesTurno::const_iterator it;
    TAIGestionMensajesTurno::const_iterator fin;
    // Read after the turn has ended: the accepted message is still listed then, unlike the missing
    // cost, and the refused truce never joined it.
    m_pFrancia->GetMensajesDiplomaticosTurnoBegin(it);
    m_pFrancia->GetMensajesDiplomaticosTurnoEnd(fin);
    ASSERT_EQ(std::distance(it, fin), 1);
    EXPECT_EQ(it->tipo, -1);
    EXPECT_EQ(it->uIDJugadorReceptor, m_uAustria);
    // The search below leaves out the last sample, so at least one reading from the middle of the
    // turn is required.
    ASSERT_GE(faltantes.size(), 2u);
    // The search stops before the last element, so "not found" is end() - 1 and not end().
    EXPECT_NE(std::find(faltantes.begin(), faltantes.end() - 1, 40), faltantes.end() - 1)
        << "the refused truce's offer, while the turn goes on";
    EXPECT_EQ(faltantes.back(), 0) << "forgotten as the turn ends";
}
