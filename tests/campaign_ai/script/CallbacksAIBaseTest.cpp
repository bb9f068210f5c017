// The campaign AI script service over the real script host: starting, binding a president, the constants,
// the order constructors and the data functions as a script sees them.
#include "campaign_ai/script/CallbacksAIBase.h"

#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/state/DatosMapaGestion.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "campaign_ai/reports/ReportTestAccess.h"
#include "core/sb/SBNode.h"
#include "core/text/TextTables.h"
#include "support/AICampaignFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
// Run over the sample's AI script once the service started: counts the entry calls and runs a probe chosen
// by the test.
constexpr const char* kScriptServicio = R"(
generadas = 0
function generar_incidencias() generadas = generadas + 1 end
function update_incidencias(primera) end
function generate_incidencias() end
function update_iniciativas(primera) end
function generate_iniciativas() end
function probar() if sonda then sonda() end end
)";

// Each test drives the service through Lua: it writes a script into m_Dir, runs it through the
// script host and reads the answers back as Lua globals with Global, GlobalNil or Texto. A probe
// must therefore store what the test checks in globals, because its locals are gone once it
// returns. France and Austria both have a ready president, but neither is bound at the start.
class CallbacksAIBaseTest : public CAICampaignFixture
{
protected:
    // Leaves the service constructed but not started and both presidents initialised but not
    // bound, so a test chooses when to call Arrancar and BindPresident. A failed ASSERT in here
    // keeps the test body from running.
    void SetUp() override
    {
        // The base set-up goes first because m_Dir and the player ids used below belong to the
        // base fixture.
        CAICampaignFixture::SetUp();
        m_Dir.Write("prueba.lua", kScriptServicio);
        // These weights and the 0.75 reappear as expected numbers in
        // DataFunctionsAnswerForTheBoundPresident, through get_prioridad_ponderada and get_perfil.
        // Changing one here means recomputing those expectations.
        m_Dir.Write("pres.sb",
                    ".PERFIL [ .PERFIL_PRIMARIO [ .PORCENTAJE_MILITAR 0.5 .PORCENTAJE_ECONOMICO 0.2 "
                    ".PORCENTAJE_DIPLOMATICO 0.3 ] .PERFIL_SECUNDARIO [ .TEMERIDAD 0.75 ] ]");
        // One file serves all the ministers named in defs.sb, so it carries the diplomatic,
        // military and general sections together. It also names itself as the report definitions,
        // which spares a further file.
        m_Dir.Write("min.sb",
                    std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias +
                        ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
                        ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]");
        m_Dir.Write("defs.sb",
                    ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                    ".DEFS_MINISTRO_DIPLOMATICO \"min.sb\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                    ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
        // The presidents are initialised from m_Defs below, so it has to be loaded before their
        // Init calls.
        ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs.sb")));
        m_pServicio = Construir<svcCallbacksAIBase>();
        // Receives the raw pointer; ownership stays with m_pServicio. Tests that need one more
        // service found register it first and then construct another svcCallbacksAIBase.
        Servicio<svcCallbacksAIBase>(m_pServicio.get());
        m_pFrancia = Construir<CAIGestion_President>();
        m_pAustria = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
        ASSERT_TRUE(m_pAustria->Init(m_uAustria, m_Defs));
    }
    void TearDown() override
    {
        // The service goes before the base fixture takes down the services it works with. The
        // presidents are not reset here: as members they last until the fixture object itself is
        // destroyed.
        m_pServicio.reset();
        CAICampaignFixture::TearDown();
    }
    /// Runs Lua text as the probe of the bound president's script.
    void Sonda(const std::string& sCuerpo)
    {
        // The wrapping function makes a `local` in the body last for one call, while plain
        // assignments become globals the test can read. Every call overwrites sonda.lua, so a
        // later probe replaces the earlier one.
        m_Dir.Write("sonda.lua", "function sonda() " + sCuerpo + " end");
        // Running the file defines sonda without calling it. The body runs below through probar,
        // so it executes inside an entry call of the service, as the real script's code does.
        ASSERT_TRUE(CScriptHost::Get()->ExecuteFile("sonda.lua", false, true));
        m_pServicio->CallEntryPoint("probar", nullptr);
    }
    /// Starts the service and puts the test's entry points in place of the sample script's.
    bool Arrancar()
    {
        // The order matters: Start runs the sample's AI script, and prueba.lua then redefines the
        // entry functions of the same names. The other way round, the sample's versions would win.
        // If Start fails, the second file is not run.
        return m_pServicio->Start() && CScriptHost::Get()->ExecuteFile("prueba.lua", false, true);
    }
    // Gives an empty string for a global without text, so a missing value and an empty one look
    // alike. Probes that must tell nil from false turn the value into text with tostring first.
    std::string Texto(const char* szNombre) const
    {
        const char* sz = CScriptHost::Get()->GetGlobalString(szNombre);
        return sz != nullptr ? sz : "";
    }
    // A reference to the live queue of France's president, not a copy. Orders made while Austria
    // is bound would not be looked for here.
    const std::vector<TAIGestionOrder>& Ordenes() const { return m_pFrancia->GetColaOrdenes().GetOrders(); }

    // Declared before the presidents, so it is destroyed after them.
    CSBNode m_Defs;
    std::unique_ptr<svcCallbacksAIBase> m_pServicio;
    std::unique_ptr<CAIGestion_President> m_pFrancia;
    std::unique_ptr<CAIGestion_President> m_pAustria;
};
} // namespace

// Follows one service through its whole life: not started, started, bound, unbound, bound to
// another president and shut down. Around each refused call the values that a successful call
// would change are read again.
TEST_F(CallbacksAIBaseTest, StartsOnceAndRefusedBindsChangeNothing)
{
    EXPECT_FALSE(m_pServicio->BindPresident(m_pFrancia.get())) << "not started";
    ASSERT_TRUE(Arrancar());
    // A second Start is refused, and the running service goes on working for the binds below.
    EXPECT_FALSE(m_pServicio->Start());
    // The player's id is published by binding, not by starting, so it is still nil here.
    EXPECT_TRUE(GlobalNil("MY_PLAYER_ID"));

    EXPECT_FALSE(m_pServicio->BindPresident(nullptr));
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    EXPECT_EQ(Global("MY_PLAYER_ID"), m_uFrancia);
    // Binding calls the script's generar_incidencias once: prueba.lua sets the counter to 0 and
    // the function adds one. The same value after the refused bind below shows that the entry
    // point was not called again.
    EXPECT_EQ(Global("generadas"), 1.0);
    // While France is bound another president is refused, not swapped in. The script's id, the
    // counter, the predicates and the queries must all still belong to France.
    EXPECT_FALSE(m_pServicio->BindPresident(m_pAustria.get()));
    EXPECT_EQ(Global("MY_PLAYER_ID"), m_uFrancia);
    EXPECT_EQ(Global("generadas"), 1.0);
    // Predicates and queries live in separate sets that each keep the president, so both are
    // checked.
    EXPECT_EQ(m_pServicio->GetPredicateSet().GetPresident(), m_pFrancia.get());
    EXPECT_EQ(m_pServicio->GetQuerySet().GetPresident(), m_pFrancia.get());

    EXPECT_TRUE(m_pServicio->UnbindPresident());
    // The second unbind finds nothing bound and says so with false.
    EXPECT_FALSE(m_pServicio->UnbindPresident());
    EXPECT_EQ(m_pServicio->GetQuerySet().GetPresident(), nullptr);
    // With no president get_my_id returns nothing, so the assignment leaves mi_id nil. The same
    // probe after the next bind yields Austria's id, which shows that the native asks for the
    // president at call time.
    Sonda("mi_id = get_my_id()");
    EXPECT_TRUE(GlobalNil("mi_id")) << "no president bound";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pAustria.get()));
    EXPECT_EQ(Global("MY_PLAYER_ID"), m_uAustria);
    Sonda("mi_id = get_my_id()");
    EXPECT_EQ(Global("mi_id"), m_uAustria);

    // Shut down: the natives the interpreter still holds return nothing.
    m_pServicio->Shutdown();
    // Shutdown also lets go of the president, and a service that was shut down takes no new one.
    EXPECT_EQ(m_pServicio->GetPresident(), nullptr);
    EXPECT_FALSE(m_pServicio->BindPresident(m_pFrancia.get()));
    ASSERT_TRUE(CScriptHost::Get()->ExecuteFile("sonda.lua", false, true));
    // The native is called from the top level of a file, because the service no longer runs entry
    // points for the test. The argument count is the right one, three, so the nil comes from the
    // closed service and not from the host's count check. The file itself must still run without
    // an error.
    m_Dir.Write("sonda2.lua", "despues = get_presupuesto_riqueza(0, 0, false)");
    EXPECT_TRUE(CScriptHost::Get()->ExecuteFile("sonda2.lua", false, true));
    EXPECT_TRUE(GlobalNil("despues"));
}

// The interpreter outlives the service, so it keeps native functions whose service is gone. They
// have to answer nothing, and a new service has to work in the same interpreter.
TEST_F(CallbacksAIBaseTest, ASecondCampaignStartsLikeTheFirstAndADeadServiceAnswersNothing)
{
    ASSERT_TRUE(Arrancar());
    // Destroyed without an explicit Shutdown, unlike the end of the test above.
    m_pServicio.reset();
    // Besides calling a native of the dead service, the script wipes generate_incidencias. Only
    // then does finding it again below prove that the new Start ran the AI script.
    m_Dir.Write("sonda2.lua", "despues = get_my_id() generate_incidencias = nil");
    EXPECT_TRUE(CScriptHost::Get()->ExecuteFile("sonda2.lua", false, true));
    EXPECT_TRUE(GlobalNil("despues"));
    // The next campaign's service runs the AI script again: its entry points are back.
    m_pServicio = Construir<svcCallbacksAIBase>();
    // Start is called directly and not through Arrancar, because prueba.lua defines
    // generate_incidencias as well and would hide whether the AI script brought it back.
    ASSERT_TRUE(m_pServicio->Start());
    m_Dir.Write("sonda3.lua", "tipo = type(generate_incidencias)");
    EXPECT_TRUE(CScriptHost::Get()->ExecuteFile("sonda3.lua", false, true));
    EXPECT_EQ(Texto("tipo"), "function");
    // The new service accepts a president of the same campaign fixture, so nothing of the first
    // service's binding stands in the way.
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
}

// No president is bound in this test: the constants are there as soon as the service has started.
TEST_F(CallbacksAIBaseTest, TheConstantsAndTheQuestsOfInitiatives)
{
    ASSERT_TRUE(Arrancar());
    // The pairs are what the script sees, so a changed enum value in the C++ code shows up here.
    // The MEJORA constants are single bits, from 1 up to 268435456, which is 2 to the power 28;
    // union_mejoras relies on that to combine them.
    struct SCaso
    {
        const char* szNombre;
        double dValor;
    } const casos[] = {{"NIVEL_MUY_ALTO", 4},
                       {"GRADO_RELACION_MAXIMO", 100},
                       {"MEJORA_CREAR_MANDO", 1},
                       {"MEJORA_SABOTAJE", 268435456},
                       {"MD_NINGUNO", -1},
                       {"MD_INDEX_INTERCAMBIO_PROVINCIAS", 19},
                       {"RC_INDEX_POBLACION", 5},
                       {"PF_NIVELVRPROBLEMATICO", 13},
                       {"TINI_MEJORA_MILITAR", 23},
                       {"TINI_QUEST_SENYOR_MARES", 43},
                       {"TO_NULL", 14},
                       {"TR_ENLACE_RUTA_MARITIMA", 10},
                       {"MINISTER_COUNT", 4},
                       {"TR_CIENCIA", 4},
                       {"UMBRAL_PRIORIDAD_RECHAZO", -0.5},
                       {"TH_NULL", 3},
                       {"TGR_ENEMISTAD", 2}};
    for (const SCaso& c : casos)
        EXPECT_EQ(Global(c.szNombre), c.dValor) << c.szNombre;
    const svcIdxDefsConverter& conv = m_Sample.m_Defs.GetIdxDefsConverter();
    // Definition indices depend on the loaded sample, so the expected value comes from the
    // converter and not from a literal.
    EXPECT_EQ(Global("IDX_ALMACEN_VIVERES"),
              conv.GetIdxFromID(StrHandle("ALMACEN_VIVERES"), DEFCTX_CONSTRUCCIONES));
    // Keeps the comparison above from passing because both sides are 0.
    EXPECT_NE(Global("IDX_ALMACEN_VIVERES"), 0.0);
    // Key 0 is the answer for an initiative that has no quest. The highest quest initiative in the
    // table above is 43, so 44 lies just past it.
    EXPECT_EQ(m_pServicio->GetQuestKeyByInitiative(27), 0u);
    EXPECT_EQ(m_pServicio->GetQuestKeyByInitiative(44), 0u);
}

// Checks how positional Lua arguments land in the order's fields. The first three are the origin,
// the preference and the priority; after the fourth come the arguments of each kind of order.
TEST_F(CallbacksAIBaseTest, ConstructorsBuildTheirOrdersFromTheirArguments)
{
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    m_Tecnologias.m_Hacia = {{9, 4}};
    // The two buildings differ in origin, in the fourth argument and in the last, and the checks
    // below expect opposite bForce and deuda_maxima values from them. The last call feeds a
    // fraction, 0/0, 1/0, a negative number and 2^40 into fields that cannot hold them.
    Sonda("CONSTRUIR_EDIFICIO(2, 0.5, 0.25, true, 7, 3, 11, true) "
          "CONSTRUIR_EDIFICIO(12, 0.5, 0.25, false, 7, 3, 11, false) "
          "CURAR_EFECTIVO(1, 0.1, 0.2, false, 44, TAM_FLOTA, true) "
          "ATACAR_JUGADOR(3, 0.9, 0.1, false, 5) "
          "HOSTIGAR_JUGADOR(3, 0.9, 0.1, false, 5, 6) "
          "INVESTIGAR_TECNOLOGIA(16, 0.3, 0.0, true, 9, true) "
          "INVESTIGAR_TECNOLOGIA(16, 0.3, 0.0, true, 8, true) "
          "ahorrar_recursos(13, 0.1, 0.1, false, 0, 100, 200, 300, 400, 500) "
          "FORMAR_BATALLON(11.9, 0/0, 1/0, false, -3, 2^40, true, false)");
    const auto& o = Ordenes();
    // Nine calls leave eight orders, because HOSTIGAR_JUGADOR queues nothing. That is why index 4
    // is already the first technology order.
    ASSERT_EQ(o.size(), 8u);
    EXPECT_EQ(o[0].tipo, TO_CONSTRUIR_EDIFICIO);
    // The constructor also chooses the minister the order goes to; the script does not name one.
    EXPECT_EQ(o[0].destinatario, MINISTER_ECONOMIC);
    EXPECT_FALSE(o[0].construirEdificio.bForce);
    EXPECT_TRUE(o[0].deuda_maxima) << "an incidence";
    // The province is the seventh argument, 11, after the 7 and the 3.
    EXPECT_EQ(o[0].construirEdificio.uIDProvincia, 11u);
    EXPECT_TRUE(o[1].construirEdificio.bForce);
    EXPECT_FALSE(o[1].deuda_maxima);
    EXPECT_EQ(o[2].curarEfectivo.tipoAgrupacion, static_cast<uint32_t>(TAM_FLOTA));
    EXPECT_TRUE(o[2].deuda_maxima) << "from the seventh argument";
    EXPECT_EQ(o[3].atacarJugador.uIDJugador, 5u);
    EXPECT_FALSE(o[3].deuda_maxima);
    EXPECT_EQ(o[4].investigaTecnologia.uIdxTecnologia, 4u) << "the way towards 9";
    // An order is queued even when there is no way to the technology; its index is then 0.
    EXPECT_EQ(o[5].investigaTecnologia.uIdxTecnologia, 0u) << "nothing leads to 8";
    // The five amounts from the sixth argument on fill the first five kinds of riches in order.
    // The constructor takes no sixth amount, so that one stays 0.
    EXPECT_EQ(o[6].ahorrarRecursos.recursos, sRiquezas(100, 200, 300, 400, 500, 0));
    // Numbers out of their field's range, not finite or negative for an unsigned field, become 0.
    EXPECT_EQ(o[7].origen, 11);
    // 11.9 became 11 just above: a fraction is cut off, not rounded. The preference came in as
    // 0/0, which is not a number, and the priority as 1/0, which is infinite; both end as 0 and
    // the order is still queued.
    EXPECT_EQ(o[7].fPreferencia, 0.0f);
    EXPECT_EQ(o[7].fPrioridad, 0.0f);
    // The unsigned fields were given -3 and 2^40. The first is negative and the second is past 32
    // bits, and neither is wrapped round into some other valid-looking index.
    EXPECT_EQ(o[7].formarBatallon.uIdxTropa, 0u);
    EXPECT_EQ(o[7].formarBatallon.uIDPais, 0u);
}

// A diplomatic message is a Lua table read by position: the kind first, the sender third, the
// receiver fourth, then the flags, six amounts of riches from the eighth place and six sets of ids
// at the end.
TEST_F(CallbacksAIBaseTest, MessagesSetsAndScriptMistakes)
{
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // In m the amounts 10, 20 and 30 stand at places eight to ten, and food is the third kind,
    // hence 30 below. {5, 6, 5} is the first set, the offer's battalions, and {7} the last, the
    // exchanged provinces.
    Sonda("local m = {MD_ENVIO_EFECTIVOS, 0, 1, 2, 0, true, 1, 10, 20, 30, 0, 0, 0, {5, 6, 5}, {}, {}, {}, "
          "{}, {7}} "
          "local n = {MD_MEJORARELACIONES, 0, 1, 3, 0, false, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}, {}, {}, {}} "
          "ENVIAR_MENSAJE_DIPLOMATICO(22, 0.5, 0.5, false, m) "
          "ENVIAR_MENSAJE_DIPLOMATICO(22, 0.5, 0.5, false, {n, m}) "
          "cobrar_quest(31, 0.5, 0.5, false, {4, 4, 8}, {}) "
          "ENVIAR_MENSAJE_DIPLOMATICO(22, 0.5, 0.5, false, 7) "
          "cobrar_quest(31, 0.5, 0.5, false, 4) "
          "ahorrar_recursos(13, 0.1, 0.1, false, 0, 100) "
          "ahorrar_recursos(13, 0.1, 0.1, false, 0, 1, 2, 3, {}, 5)");
    const auto& o = Ordenes();
    // The valid calls come first in the probe, so their orders are in the queue before the first
    // mistake and must stay there. The mistakes are a number in place of a table, twice, too few
    // arguments, and a table in place of an amount.
    ASSERT_EQ(o.size(), 3u) << "the last four are script mistakes";
    // A single message table is accepted as it stands and becomes a list of one.
    ASSERT_EQ(o[0].enviarMensaje.mensajes.size(), 1u);
    const TMensajeDiplomatico& m = o[0].enviarMensaje.mensajes[0];
    EXPECT_TRUE(m.bExigencia);
    EXPECT_TRUE(m.bUltimatum);
    EXPECT_EQ(m.oferta.recursos.iComida, 30);
    EXPECT_EQ(m.oferta.setBatallones.GetCount(), 2u) << "5 listed twice";
    EXPECT_TRUE(m.intercambio.setProvincias.Contains(7));
    // With a list of messages the same constructor keeps them together in one order, in the order
    // given: n, of kind 1, comes before m.
    ASSERT_EQ(o[1].enviarMensaje.mensajes.size(), 2u);
    EXPECT_EQ(o[1].enviarMensaje.mensajes[0].tipo, 1);
    EXPECT_FALSE(o[1].enviarMensaje.mensajes[0].bExigencia);
    EXPECT_EQ(o[1].enviarMensaje.mensajes[1].uIDJugadorReceptor, 2u);
    // {4, 4, 8} becomes a set of two, as with the battalions of the message.
    EXPECT_EQ(o[2].cobrarQuest.setBatallones.GetCount(), 2u);
}

// The number of turns is no argument of the script's message table; it is filled in from the rules
// while the order is built.
TEST_F(CallbacksAIBaseTest, APassagePermitAndAProtectionLastAsTheRulesSay)
{
    // The durations come from the sample's rules, so they have to be loaded before the script
    // builds the order.
    ASSERT_TRUE(IniciarReglasMuestra(m_Reglas));
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // The three messages are alike except for their kind, so a difference in turns can come from
    // nothing else.
    Sonda("ENVIAR_MENSAJE_DIPLOMATICO(22, 0.5, 0.5, false, {{MD_PERMISOPASO, 0, 1, 2, 0, false, 0, 0, 0, 0, "
          "0, 0, "
          "0, {}, {}, {}, {}, {}, {}}, {MD_PROTECCIONMUTUA, 0, 1, 2, 0, false, 0, 0, 0, 0, 0, 0, 0, {}, {}, "
          "{}, "
          "{}, {}, {}}, {MD_MEJORARELACIONES, 0, 1, 2, 0, false, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}, {}, {}, "
          "{}}})");
    const auto& o = Ordenes();
    ASSERT_EQ(o.size(), 1u);
    const auto& mensajes = o[0].enviarMensaje.mensajes;
    ASSERT_EQ(mensajes.size(), 3u);
    // The sample's rules: a permit for 6 turns, a protection for 12; other messages run for none.
    EXPECT_EQ(mensajes[0].uTurnos, 6u);
    EXPECT_EQ(mensajes[1].uTurnos, 12u);
    EXPECT_EQ(mensajes[2].uTurnos, 0u);
    // Undoes the initialisation at the top of the test, since m_Reglas belongs to the fixture.
    m_Reglas.Reset();
}

// get_preferencia_orden takes an order kind and a minister, followed by the arguments that the
// kind's constructor would take. It answers what preference such an order would get, without
// giving the order.
TEST_F(CallbacksAIBaseTest, OrderPreferencesAskTheNamedMinisterOrThePresident)
{
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // -1 asks the president, who returns the 0.625 passed in. 4 equals MINISTER_COUNT and is one
    // past the last minister, so it yields nil. The fifth call stops after the preference, so the
    // arguments of the attack are missing.
    Sonda("a = get_preferencia_orden(TO_ATACAR_JUGADOR, -1, 3, 0.625, 0.1, false, 5) "
          "b = get_preferencia_orden(TO_ATACAR_JUGADOR, MINISTER_MILITAR, 3, 0.625, 0.1, false, 5) "
          "c = get_preferencia_orden(TO_ATACAR_JUGADOR, 4, 3, 0.625, 0.1, false, 5) "
          "d = get_preferencia_orden(TO_NULL, -1) "
          "e = get_preferencia_orden(TO_ATACAR_JUGADOR, -1, 3, 0.625) "
          "HOSTIGAR_JUGADOR(3, 0.9, 0.1, false, 5, 6)");
    EXPECT_EQ(Global("a"), 0.625);
    EXPECT_EQ(Global("b"), 0.0) << "the military minister gives no preference";
    EXPECT_TRUE(GlobalNil("c"));
    // The null order kind needs no further arguments and is worth 0.0, an answer and not an error.
    EXPECT_EQ(Global("d"), 0.0);
    EXPECT_TRUE(GlobalNil("e"));
    // Asking for preferences has queued nothing, and neither has the HOSTIGAR_JUGADOR at the end
    // of the probe.
    EXPECT_TRUE(Ordenes().empty());
}

// One long probe asks many natives at once, and each answer gets its own global. A call with a bad
// argument gives nil and the probe goes on, so the calls after union_mejoras(3) still count.
TEST_F(CallbacksAIBaseTest, DataFunctionsAnswerForTheBoundPresident)
{
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // France holds 300 money while the initiatives have 500 saved, more than there is. The budget
    // asked for the incidences must then be 0.0 and not a negative amount.
    Record(m_uFrancia).riquezas = sRiquezas(300, 0, 0, 0, 0, 0);
    m_Estado.GetDatosIAGestion()->GetIAEconomica(m_uFrancia).datosAhorro.ahorroIniciativas =
        sRiquezas(500, 0, 0, 0, 0, 0);
    // Hostility is kept on a scale to 100 and reaches the script divided by it: 80 becomes 0.8.
    m_Relaciones.m_Hostilidad[{m_uFrancia, m_uAustria}] = 80.0f;
    Sonda(
        "p = get_presupuesto_riqueza(TR_DINERO, TH_INCIDENCIAS, true) "
        "local perfil = get_perfil() n = #perfil t = perfil[PF_TEMERIDAD] nvr = #get_vr() "
        "u = union_mejoras({MEJORA_CREAR_MANDO, MEJORA_CIENCIA, MEJORA_CREAR_MANDO}) v = union_mejoras({}) "
        "w = union_mejoras(3) "
        "g = get_grado_relacion(MY_PLAYER_ID, " +
        std::to_string(m_uAustria) +
        ") "
        "h = get_grado_hostilidad(MY_PLAYER_ID, " +
        std::to_string(m_uAustria) +
        ") "
        "z = get_grado_relacion(0, 1) "
        "k = get_prioridad_ponderada(0.5, 0.25, 0.5) "
        "x = get_prioridad_ponderada(0.5, 1.5, 0.5) "
        "local vivos, muertos = get_jugadores() nv = #vivos nm = #muertos "
        "notify_incidencia(43, true, 0.5) notify_incidencia(44, true, 0.5) notify_incidencia(-1, true, 0.5) "
        "push_state_virtual() push_state_virtual() pop_state_virtual() push_state_virtual()");
    EXPECT_EQ(Global("p"), 0.0) << "the other box's reserve is not the incidences'";
    // The host refuses a wrong count before the function runs.
    LogCapture log;
    // One argument short. The error has to name both counts, which also tells the host's refusal
    // apart from a native that ran and had no answer.
    Sonda("q = get_presupuesto_riqueza(TR_DINERO, TH_INCIDENCIAS)");
    EXPECT_TRUE(GlobalNil("q"));
    EXPECT_TRUE(log.Contains("call required 3 arguments, but 2 were provided"));
    // The profile table has 13 entries, and its last index is PF_NIVELVRPROBLEMATICO, 13.
    EXPECT_EQ(Global("n"), 13.0);
    EXPECT_EQ(Global("nvr"), 5.0);
    EXPECT_EQ(Global("t"), 0.75);
    // MEJORA_CREAR_MANDO is bit 0 and MEJORA_CIENCIA bit 24. The list names the first one twice,
    // and a union counts it once where a sum would give 2 + 2^24.
    EXPECT_EQ(Global("u"), 1.0 + (1 << 24));
    // An empty list is a valid, empty union and gives 0, while the plain number 3 on the next line
    // is no list and gives nil.
    EXPECT_EQ(Global("v"), 0.0);
    EXPECT_TRUE(GlobalNil("w"));
    EXPECT_EQ(Global("g"), 2.0);
    EXPECT_NEAR(Global("h"), 0.8, 1e-6);
    // Player 0 does not exist, so there is no degree of relation to report.
    EXPECT_TRUE(GlobalNil("z"));
    // With the weights from pres.sb this is 0.25 + 0.05 + 0.15 = 0.45. The arguments come in the
    // order military, economic, diplomatic.
    EXPECT_NEAR(Global("k"), 0.5 * 0.5 + 0.25 * 0.2 + 0.5 * 0.3, 1e-6) << "military, economic, diplomatic";
    // Weighted, these three would give 0.25 + 0.3 + 0.15 = 0.7. The 1.5 lies beyond the ordinary
    // range and is returned as it is.
    EXPECT_EQ(Global("x"), 1.5) << "an absolute verdict decides alone";
    // Living and eliminated players come back as two separate lists; together they make the
    // sample's four players.
    EXPECT_EQ(Global("nv") + Global("nm"), 4.0);
    EXPECT_TRUE(m_pFrancia->GetIncidencias()[43].IsActiva());
    EXPECT_FLOAT_EQ(m_pFrancia->GetIncidencias()[43].fPeso, 0.5f);
    // The probe pushes three times and pops once, which leaves two virtual states open. The count
    // must be back at 0 after the call, or later code would go on working on a virtual state.
    EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0) << "what the script left pushed is popped after the call";
}

// get_all_paises joins the map's two classes of countries, and the influence levels are rule
// levels moved into the script's NIVEL scale.
TEST_F(CallbacksAIBaseTest, AllCountriesByClassAndTheInfluenceLevels)
{
    const std::string dir = "Game/GameModes/Gestion/Reglas/";
    const auto f = [&dir](const char* pszName) { return StrHandle((dir + pszName).c_str()); };
    // These rules are initialised with the fixture's players, map, military, commerce and quest
    // objects, since the levels asked for below are worked out from the state of the game.
    ASSERT_TRUE(m_Reglas.Init(f("ReglasGenerales.sb"), f("ReglasResolucionBatalla.sb"),
                              f("DefReglasTecnologias.sb"), f("DefReglasEdificios.sb"),
                              f("ReglasPuntuaciones.sb"), f("ReglasComercio.sb"), f("AfinidadRegimenes.sb"),
                              m_pJugadores.get(), &m_Mapa, &m_Militar, nullptr, nullptr, &m_Comercio,
                              &m_Quests, nullptr, nullptr));
    // The map needs the state and the country definitions to sort the countries into classes.
    svcMapaGestion::SServicios mapa;
    mapa.pEstado = &m_Estado;
    mapa.pDefPaises = &m_Sample.m_Defs.GetDefPaises();
    m_Mapa.SetServicios(mapa);
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    Sonda("local t = get_all_paises() n = #t primero = t[1] ultimo = t[#t] "
          "m = get_nivel_influencia_militar() g = get_nivel_influencia_geografica() "
          "e = get_nivel_influencia_expansionista()");
    // The expected lists come from the map itself, so the test does not depend on how many
    // countries the sample has.
    std::vector<uint32_t> potencias;
    std::vector<uint32_t> menores;
    m_Mapa.GetPaisesClase0(potencias);
    m_Mapa.GetPaisesClase1(menores);
    // Neither list may be empty, because front and back are read from them below.
    ASSERT_FALSE(potencias.empty());
    ASSERT_FALSE(menores.empty());
    EXPECT_EQ(Global("n"), static_cast<double>(potencias.size() + menores.size()));
    EXPECT_EQ(Global("primero"), potencias.front()) << "the great powers first, in map order";
    EXPECT_EQ(Global("ultimo"), menores.back());
    // Without espionage buildings: rule levels 0, 0 and 2.
    EXPECT_EQ(Global("m"), 1.0) << "NIVEL_BAJO";
    // The script's value is the rule's level plus one: 0 becomes 1 and 2 becomes 3. That leaves 0
    // free for an eliminated player.
    EXPECT_EQ(Global("g"), 1.0);
    EXPECT_EQ(Global("e"), 3.0) << "NIVEL_ALTO";
    // A player without countries counts as eliminated.
    Record(m_uFrancia).setPaises = CIdSet();
    Sonda("m = get_nivel_influencia_militar() z = get_nivel_influencia_militar(1)");
    EXPECT_EQ(Global("m"), 0.0) << "an eliminated player: NIVEL_MUY_BAJO";
    // The function takes no argument, so one too many gives nil and not a level.
    EXPECT_TRUE(GlobalNil("z"));
    m_Reglas.Reset();
}

namespace
{
// One row for each native: the name the script calls it by and the argument count it must be
// registered with.
struct SNativaEsperada
{
    const char* szNombre;
    // -1 marks a native registered without a fixed count, which has to judge its arguments itself.
    // For those the test checks no more than that the function exists.
    int iArgs;
};

// The query functions and the second half of the data functions, as the script knows them.
const SNativaEsperada kNativasEsperadas[] = {
    {"get_rutas_terrestres", 0},
    {"get_rutas_maritimas", 1},
    {"get_flotas_comerciales", 0},
    {"get_provincias_con_puerto", 1},
    {"get_flotas_construibles_en_puerto", 1},
    {"get_rutas_maritimas_construibles", 2},
    {"get_cuarteles", 0},
    {"get_puertos_militares", 0},
    {"get_paises_sin_cuartel", 0},
    {"get_provincias_sin_puerto", 0},
    {"get_efectivos_danados", 0},
    {"get_barcos_danados", 0},
    {"get_necesidad_mejorar_visibilidad_militar", 0},
    {"get_jugadores_peticion_ayuda", 0},
    {"get_batallones_para_envio", 1},
    {"get_prioridad_quest_por_recompensa", 1},
    {"tiene_quest_habilitado", 2},
    {"get_jugador_ganador_quest", 1},
    {"puede_cobrar_recompensa_quest", 2},
    {"cumple_requerimientos_quest", -1},
    {"get_numero_requerimientos_quest", 1},
    {"get_tipo_requerimiento_quest", 2},
    {"get_requerimiento_quest", 2},
    {"pop_mensaje_diplomatico", 0},
    {"puede_enviar_mensaje_diplomatico_por_tipo", -1},
    {"puede_enviar_mensaje_diplomatico", -1},
    {"puede_activar_mensaje_diplomatico_por_tipo", -1},
    {"get_precio_of_tratado", -1},
    {"get_valor_of_tratado", 1},
    {"get_name", 1},
    {"get_pais_name", 1},
    {"get_tecnologia_name", 1},
    {"get_edificio_name", 1},
    {"get_tropa_name", 1},
    {"get_efectivo_idx", 1},
    {"get_nivel_atacante", -1},
    {"get_nivel_defensivo", -1},
    {"get_nivel_defensivo_attack", -1},
    {"get_distancia_pais", 1},
    {"get_distancia_paises", 2},
    {"get_distancia_jugador", 1},
    {"get_distancia_jugadores", 2},
    {"get_importancia_economica", 1},
    {"get_distancia_tecnologia", 1},
    {"get_preferencia_tropa", 2},
    {"get_preferencia_barco", 2},
    {"get_preferencia_danado", 1},
    {"get_preferencia_barco_danado", 1},
    {"get_preferencia_pais_sin_cuartel", 1},
    {"get_potencia_militar_relativa", 1},
    {"get_afinidad_politica_receptor", 1},
    {"get_afinidad_politica_emisor", 1},
    {"get_valor_real_edificio", 1},
    {"get_valor_ruta_terrestre", 2},
    {"get_valor_ruta_maritima", 2},
    {"get_valor_ruta_maritima_construible", 2},
    {"get_pais_of_capital_idx", 1},
    {"get_puerto_comercial_of_provincia", 1},
    {"get_preferencia_cuartel", 1},
    {"get_pais_of_cuartel", 1},
    {"get_pais_of_provincia", 1},
    {"get_provincia_of_puerto", 1},
    {"get_porcentaje_turnos_sin_atacar", 1},
    {"get_jugador_asediando", 1},
    {"get_valor_minimo_conversion_ciencia", 1},
    {"set_valor_minimo_conversion_ciencia", 2},
    {"get_valor_actual_conversion_ciencia", 1},
    {"get_idx_tecnologia_requerida_por_mensaje", -1},
    {"get_idx_tecnologia_requerida_por_edificio", 1},
    {"get_idx_edificio_of_tecnologia", 1},
    {"get_capital_idx_of_pais", 1},
    {"get_numero_efectivos_terrestres_of_tipo", 3},
    {"get_numero_efectivos_maritimos_of_tipo", 3},
    {"get_numero_rutas_terrestres", 1},
    {"get_numero_rutas_maritimas", 1},
    {"get_preferencia_provincia_sin_puerto", 1},
};
} // namespace

// Guards the registration: a native that is missing, misspelt or registered with another count
// would otherwise show up only when some script calls it.
TEST_F(CallbacksAIBaseTest, QueryAndLaterDataFunctionsAreRegisteredWithTheirCounts)
{
    // 29 query functions and 47 data functions. A row added to the table or dropped from it has to
    // be reflected here.
    ASSERT_EQ(std::size(kNativasEsperadas), 29u + 47u);
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // Each called with one value too many: the host's error names the count it was registered with.
    std::string sCuerpo = "funciones = 0 errores = '' ";
    for (const SNativaEsperada& n : kNativasEsperadas)
    {
        sCuerpo +=
            std::string("if type(") + n.szNombre + ") == 'function' then funciones = funciones + 1 end ";
        // A native with an open count would accept the surplus argument, so there is no count
        // error to provoke.
        if (n.iArgs < 0)
            continue;
        // pcall catches the error so that one refused call does not end the probe, and select(2,
        // ...) takes the message that follows the status. Each message is stored behind its
        // function's name.
        sCuerpo +=
            std::string("errores = errores .. '") + n.szNombre + ": ' .. select(2, pcall(" + n.szNombre;
        // The loop runs from 0 up to and including iArgs and so adds iArgs + 1 ones. For
        // get_distancia_paises, registered with 2, the call has three.
        for (int i = 0; i <= n.iArgs; ++i)
            sCuerpo += ", 1";
        // The doubled backslash leaves the escape for Lua to read, so the line break ends up in
        // the collected text and closes this function's entry.
        sCuerpo += ")) .. '\\n' ";
    }
    Sonda(sCuerpo);
    EXPECT_EQ(Global("funciones"), static_cast<double>(std::size(kNativasEsperadas)));
    const std::string sErrores = Texto("errores");
    for (const SNativaEsperada& n : kNativasEsperadas)
        if (n.iArgs >= 0)
        {
            const std::string sLinea = std::string(n.szNombre) + ": ";
            // The colon and blank after the name keep get_rutas_maritimas from matching the entry
            // of get_rutas_maritimas_construibles.
            const size_t uPos = sErrores.find(sLinea);
            ASSERT_NE(uPos, std::string::npos) << n.szNombre;
            // Cuts out this function's own line, so the count of another function cannot satisfy
            // the check.
            const std::string sError = sErrores.substr(uPos, sErrores.find('\n', uPos) - uPos);
            EXPECT_NE(sError.find("call required " + std::to_string(n.iArgs) + " arguments, but " +
                                  std::to_string(n.iArgs + 1) + " were provided"),
                      std::string::npos)
                << sError;
        }
}

// A president is bound, but what the natives ask about is not there. They must return nothing, and
// the log must not fill up when a script asks again and again.
TEST_F(CallbacksAIBaseTest, NativesWithoutTheirSubjectAnswerNothingAndSayItOnce)
{
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    LogCapture log;
    // The war question is put twice, about different players, so that the log would show two lines
    // if the notice were given for each call.
    Sonda("b = esta_jugador_en_guerra_diplomatica(1) c = esta_jugador_en_guerra_diplomatica(2) "
          "d = pop_mensaje_diplomatico() e = set_valor_minimo_conversion_ciencia(1, 2)");
    for (const char* szNombre : {"b", "c", "d", "e"})
        EXPECT_TRUE(GlobalNil(szNombre)) << szNombre;
    EXPECT_TRUE(log.Contains(
        "campaign AI script: \"esta_jugador_en_guerra_diplomatica\" has no record to answer from"));
    EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(),
                            [](const std::string& s)
                            { return s.find("esta_jugador_en_guerra_diplomatica") != std::string::npos; }),
              1)
        << "said once";
}

// The report is filled by hand and each query must return the matching field. The names do not
// always match: get_cuarteles lists the keys of datosBatallones, and
// get_preferencia_pais_sin_cuartel reads datosCuarteles.
TEST_F(CallbacksAIBaseTest, QueriesReadTheMilitaryReportAndTheHelpRequests)
{
    auto* pMilitar = static_cast<CAIGestion_Militar*>(m_pFrancia->GetMinister(MINISTER_MILITAR));
    // Gives write access to the minister's own report, which the bound president's queries read.
    TAIGestionMilitarReport& datos = CAIGestionReportTestAccess::Data(pMilitar->GetReportData());
    // Indexing a missing key creates an entry with default contents; the key is all this test
    // needs. 30 goes in before 12 to show that the answer is sorted by key.
    datos.datosBatallones[30];
    datos.datosBatallones[12];
    datos.datosCuarteles[7] = 0.25f;
    datos.mejoraBatallones[40] = 0.5f;
    datos.num_turnos_sin_atacar[m_uAustria] = 0.75f;
    datos.fComplementoFrontera = 0.125f;
    // Three requests for help: Austria, Saxony and Prussia. Saxony's is marked as refused and
    // stands in the middle, so leaving it out must close the gap in the list.
    auto& ayuda = m_Estado.GetDatosIAGestion()->GetIADiplomatica(m_uFrancia).lPeticionesAyuda;
    ayuda.resize(3);
    ayuda.front().uIDJugadorEmisor = m_uAustria;
    std::next(ayuda.begin())->uIDJugadorEmisor = m_uSajonia;
    std::next(ayuda.begin())->bRechazada = true;
    ayuda.back().uIDJugadorEmisor = m_uPrusia;

    ASSERT_TRUE(Arrancar());
    // get_preferencia_cuartel returns a flag and then a number. Without a president the flag comes
    // alone, so the second variable stays nil. The flag is kept in a local and published as text.
    Sonda("local b b, sin2 = get_preferencia_cuartel(5) sin1 = tostring(b)");
    EXPECT_EQ(Texto("sin1"), "true");
    EXPECT_TRUE(GlobalNil("sin2")) << "no president: the flag alone";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    Sonda("local c = get_cuarteles() nc = #c c1 = c[1] c2 = c[2] "
          "v = get_necesidad_mejorar_visibilidad_militar() vc = get_preferencia_pais_sin_cuartel(7) "
          "vd = get_preferencia_danado(40) vx = get_preferencia_danado(41) "
          "t = get_porcentaje_turnos_sin_atacar(" +
          std::to_string(m_uAustria) +
          ") tx = get_porcentaje_turnos_sin_atacar(99) "
          "local a = get_jugadores_peticion_ayuda() na = #a a1 = a[1] a2 = a[2] "
          "np = #get_puertos_militares() ne = #get_batallones_para_envio(" +
          std::to_string(m_uAustria) +
          ") "
          "local b b, con2 = get_preferencia_cuartel(5) con1 = tostring(b)");
    EXPECT_EQ(Global("nc"), 2.0);
    EXPECT_EQ(Global("c1"), 12.0) << "in key order";
    EXPECT_EQ(Global("c2"), 30.0);
    EXPECT_EQ(Global("v"), 0.125);
    EXPECT_EQ(Global("vc"), 0.25);
    EXPECT_EQ(Global("vd"), 0.5);
    // A battalion without an entry gives 0.0 and not nil, and so does the unknown player 99 below.
    EXPECT_EQ(Global("vx"), 0.0);
    EXPECT_EQ(Global("t"), 0.75);
    EXPECT_EQ(Global("tx"), 0.0);
    EXPECT_EQ(Global("na"), 2.0) << "the refused request left out";
    EXPECT_EQ(Global("a1"), m_uAustria);
    EXPECT_EQ(Global("a2"), m_uPrusia);
    EXPECT_EQ(Global("np"), 0.0) << "an empty table, not nil";
    EXPECT_EQ(Global("ne"), 0.0) << "no barracks in the receiver's capital: nothing to send";
    EXPECT_EQ(Texto("con1"), "true");
    EXPECT_EQ(Global("con2"), 0.0);
}

// Distances are stored for ordered pairs, so the way from A to B says nothing about the way back.
// -1 stands for an unknown pair and must be told apart from nil, which means that the question
// could not be answered.
TEST_F(CallbacksAIBaseTest, DistancesComeFromTheMilitaryMinistersTablesOneWayAndMissingPairsAreMinusOne)
{
    auto* pMilitar = static_cast<CAIGestion_Militar*>(m_pFrancia->GetMinister(MINISTER_MILITAR));
    CAIGestion_TablaDistancias& tabla = pMilitar->GetGrafo().GetTablaDistancias();
    // Both tables are emptied first, so every pair not set below is a missing one.
    tabla.ResetDistanciasJugadores();
    tabla.ClearDistanciasEntrePaises();
    const uint32_t uPaisFrancia = m_pJugadores->GetJugador(m_uFrancia)->GetIDPais();
    const uint32_t uPaisAustria = m_pJugadores->GetJugador(m_uAustria)->GetIDPais();
    // The first id is where the distance starts. Get_distancia_jugador(Austria) must look up
    // Austria to France, 3, and not the other direction, which has no entry.
    tabla.SetDistanciaEntreJugadores(m_uAustria, m_uFrancia, 3);
    tabla.SetDistanciaEntreJugadores(m_uSajonia, m_uAustria, 5);
    tabla.SetDistanciaEntrePaises(uPaisAustria, uPaisFrancia, 2);
    const std::string A = std::to_string(m_uAustria);
    const std::string F = std::to_string(m_uFrancia);
    const std::string S = std::to_string(m_uSajonia);
    const std::string PA = std::to_string(uPaisAustria);
    const std::string PF = std::to_string(uPaisFrancia);
    ASSERT_TRUE(Arrancar());
    Sonda("sin = get_distancia_jugador(" + A + ")");
    EXPECT_TRUE(GlobalNil("sin")) << "no president";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    Sonda("j = get_distancia_jugador(" + A + ") js = get_distancia_jugador(" + S +
          ") jj = get_distancia_jugadores(" + S + ", " + A + ") jv = get_distancia_jugadores(" + F + ", " +
          A + ") p = get_distancia_pais(" + PA + ") pp = get_distancia_paises(" + PA + ", " + PF +
          ") pv = get_distancia_paises(" + PF + ", " + PA + ") px = get_distancia_paises(" + PA + ")");
    EXPECT_EQ(Global("j"), 3.0) << "from the player to mine";
    // Saxony has an entry towards Austria but none towards France.
    EXPECT_EQ(Global("js"), -1.0);
    EXPECT_EQ(Global("jj"), 5.0);
    EXPECT_EQ(Global("jv"), -1.0) << "the tables are one way";
    EXPECT_EQ(Global("p"), 2.0) << "to my home country";
    EXPECT_EQ(Global("pp"), 2.0);
    EXPECT_EQ(Global("pv"), -1.0);
    // With one country missing the call itself is wrong, so the answer is nil and not -1.
    EXPECT_TRUE(GlobalNil("px")) << "a wrong count";
}

// The expected strengths come from the report's own what-if functions. What is tested is that the
// right player and the right set reach them, not the figures themselves.
TEST_F(CallbacksAIBaseTest, StrengthQueriesPassTheListedPlayersToTheMinistersWhatIfs)
{
    auto* pMilitar = static_cast<CAIGestion_Militar*>(m_pFrancia->GetMinister(MINISTER_MILITAR));
    const IAIGestion_MilitarReport& informe = pMilitar->GetReportData();
    const std::string A = std::to_string(m_uAustria);
    const std::string F = std::to_string(m_uFrancia);
    const std::string S = std::to_string(m_uSajonia);
    ASSERT_TRUE(Arrancar());
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // The list of other players is optional. The three calls with x, y and z in their names are
    // wrong on purpose: a string inside the list, a surplus number after it, and no player at all.
    Sonda("a = get_nivel_atacante(" + F + ", {" + A + ", " + S + "}) a0 = get_nivel_atacante(" + F +
          ") d = get_nivel_defensivo(" + F + ", {" + A + "}) da = get_nivel_defensivo_attack(" + A +
          ") da2 = get_nivel_defensivo_attack(" + F + ", {" + A + "}) ex = get_nivel_atacante(" + F +
          ", {'x'}) ey = get_nivel_atacante(" + F + ", {" + A + "}, 1) ez = get_nivel_defensivo()");
    // Lua hands back a double made from a float, so the value is narrowed again before it is
    // compared.
    EXPECT_FLOAT_EQ(static_cast<float>(Global("a")),
                    informe.GetNivelAtacante(m_uFrancia, {m_uAustria, m_uSajonia}));
    // Leaving the list out means the same as an empty set.
    EXPECT_FLOAT_EQ(static_cast<float>(Global("a0")), informe.GetNivelAtacante(m_uFrancia, {}));
    EXPECT_FLOAT_EQ(static_cast<float>(Global("d")), informe.GetNivelDefensivo(m_uFrancia, {m_uAustria}));
    // Only Austria is named and no list is given, yet the set passed on holds Austria.
    // Get_nivel_defensivo_attack adds the player asked about, which the other two functions do not
    // do.
    EXPECT_FLOAT_EQ(static_cast<float>(Global("da")),
                    informe.GetNivelDefensivoAtaque(m_uAustria, {m_uAustria}))
        << "the player joins its own set";
    EXPECT_FLOAT_EQ(static_cast<float>(Global("da2")),
                    informe.GetNivelDefensivoAtaque(m_uFrancia, {m_uFrancia, m_uAustria}));
    for (const char* szNombre : {"ex", "ey", "ez"})
        EXPECT_TRUE(GlobalNil(szNombre)) << szNombre;
    // With nobody joined in, the what-if must equal the level already stored in the report.
    EXPECT_FLOAT_EQ(informe.GetNivelDefensivo(m_uFrancia, {}), informe.GetData()->nivelDefensivo)
        << "the report forwards to the minister's what-ifs";
}

TEST_F(CallbacksAIBaseTest, PowerAffinitySiegesCapitalsAndUnitCounts)
{
    // A service that finds the conflict evaluator too.
    Servicio<CEvaluadorConflictos>(&m_Conflictos);
    // A service finds the others while it is constructed, so the evaluator has to be registered
    // before this line. The assignment builds the new service before it destroys the old one.
    m_pServicio = Construir<svcCallbacksAIBase>();
    const CJugador* pFrancia = m_pJugadores->GetJugador(m_uFrancia);
    const CJugador* pAustria = m_pJugadores->GetJugador(m_uAustria);
    const uint32_t uPais = pFrancia->GetIDPais();
    const sCapital* pCapital = m_Estado.GetDatosMapa().GetCapitalDePais(uPais);
    ASSERT_NE(pCapital, nullptr);
    const std::string A = std::to_string(m_uAustria);
    const std::string F = std::to_string(m_uFrancia);
    ASSERT_TRUE(Arrancar());
    Sonda("r0 = get_afinidad_politica_receptor(" + A + ")");
    EXPECT_EQ(Global("r0"), 0.0) << "no president: 0.0 rather than nothing";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // Kept as one text because it runs twice: first with two empty reports, then after France has
    // been given a force.
    const std::string sConsultas =
        "p = get_potencia_militar_relativa(" + A +
        ") px = get_potencia_militar_relativa(99) r = " + "get_afinidad_politica_receptor(" + A +
        ") e = get_afinidad_politica_emisor(" + A +
        ") rx = get_afinidad_politica_receptor(99) s = get_jugador_asediando(" + A +
        ") sx = get_jugador_asediando(99) c = get_capital_idx_of_pais(" + std::to_string(uPais) +
        ") cx = get_capital_idx_of_pais(0) n = get_numero_efectivos_terrestres_of_tipo(1, " + F +
        ", false) nb = get_numero_efectivos_maritimos_of_tipo(1, " + F +
        ", true) nx = " + "get_numero_efectivos_terrestres_of_tipo(1, " + F + ")";
    Sonda(sConsultas);
    EXPECT_EQ(Global("p"), 0.0) << "neither side has a force";
    EXPECT_TRUE(GlobalNil("px"));
    const CEvaluadorReglas& reglas = m_Reglas;
    const StrHandle hF = pFrancia->GetNivelHistorial(pFrancia->GetRamaNivel());
    const StrHandle hA = pAustria->GetNivelHistorial(pAustria->GetRamaNivel());
    EXPECT_FLOAT_EQ(static_cast<float>(Global("r")), reglas.GetAfinidadRegimenes(hF, hA))
        << "mine towards theirs";
    // The affinity is directed, so the receiver's and the sender's versions pass the same two
    // regimes in opposite order.
    EXPECT_FLOAT_EQ(static_cast<float>(Global("e")), reglas.GetAfinidadRegimenes(hA, hF));
    EXPECT_EQ(Global("rx"), 0.0);
    EXPECT_EQ(Global("s"), 0.0) << "not besieged";
    EXPECT_TRUE(GlobalNil("sx"));
    EXPECT_EQ(Global("c"), pCapital->uIdxIDDefThis);
    EXPECT_TRUE(GlobalNil("cx")) << "no country, no capital";
    EXPECT_EQ(Global("n"), 0.0) << "a player without battalions";
    EXPECT_EQ(Global("nb"), 0.0);
    EXPECT_TRUE(GlobalNil("nx")) << "the flag is needed";

    // My report strong, theirs empty: my sure win against their sure loss, 1 - 2/1.
    auto* pMilitar = static_cast<CAIGestion_Militar*>(m_pFrancia->GetMinister(MINISTER_MILITAR));
    // Fills just enough of a force for the evaluator: five units, all of them melee, with damage,
    // life and speed. Austria's side stays empty.
    TPresenciaMilitar& mia = CAIGestionReportTestAccess::Data(pMilitar->GetReportData()).potenciaMilitar;
    mia.fValorBando = 500.0f;
    mia.uNumUnidades = mia.uNumUnidadesMelee = 5;
    mia.fDanoMelee = mia.fVidaMelee = mia.fVidaDistancia = 100.0f;
    mia.fMediaVelocidadNormal = 1.0f;
    Sonda(sConsultas);
    // Two empty sides gave 0.0 before; now France is sure to win and the value is -1. A negative
    // number therefore means that the asking player is the stronger one.
    EXPECT_EQ(Global("p"), -1.0);
}

// Puts the test's own rules in front of the service, because the price of a building for a player
// needs the player definitions and the state of the game.
TEST_F(CallbacksAIBaseTest, RouteValuesBuildingWorthAndTheTechnologyEachMessageKindNeeds)
{
    // Rules that price buildings for players.
    CEvaluadorReglas::SServicios servicios;
    servicios.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
    servicios.pEstadoJuego = &m_Estado;
    CEvaluadorReglas reglas(servicios);
    Servicio<CEvaluadorReglas>(&reglas);
    m_pServicio = Construir<svcCallbacksAIBase>();
    m_Comercio.m_iValorRuta = 7;
    const svcIdxDefsConverter& conversor = m_Sample.m_Defs.GetIdxDefsConverter();
    const auto Tecnologia = [&](const char* szClave)
    { return conversor.GetIdxFromID(StrHandle(szClave), DEFCTX_TECNOLOGIAS); };
    // An unknown key would give 0, and the comparisons below could then pass with 0 on both sides.
    ASSERT_NE(Tecnologia("MERCADO_DOMESTICO"), 0u);
    ASSERT_TRUE(Arrancar());
    Sonda("sin = get_valor_ruta_terrestre(1, 2) sinf = get_flotas_comerciales()");
    EXPECT_TRUE(GlobalNil("sin"));
    EXPECT_TRUE(GlobalNil("sinf"));
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // The argument of get_idx_tecnologia_requerida_por_mensaje is a message kind: 0 is a passage
    // permit and 2 a declaration of war. A second argument, as with 6, is accepted.
    Sonda(
        "rt = get_valor_ruta_terrestre(1, 2) rm = get_valor_ruta_maritima(3, 4) "
        "t0 = get_idx_tecnologia_requerida_por_mensaje(0) t6 = get_idx_tecnologia_requerida_por_mensaje(6, "
        "9) "
        "t10 = get_idx_tecnologia_requerida_por_mensaje(10) t2 = get_idx_tecnologia_requerida_por_mensaje(2) "
        "tx = get_idx_tecnologia_requerida_por_mensaje('x') v0 = get_valor_real_edificio(0) "
        "nf = #get_flotas_comerciales() nd = #get_rutas_maritimas(12345) nt = #get_rutas_terrestres() "
        "nr = #get_rutas_maritimas_construibles(12345, 1) fp = get_flotas_construibles_en_puerto(12345)");
    EXPECT_EQ(Global("rt"), 7.0);
    EXPECT_EQ(Global("rm"), 7.0);
    EXPECT_EQ(Global("t0"), Tecnologia("MERCADO_DOMESTICO"));
    EXPECT_EQ(Global("t6"), Tecnologia("ANEXION_PACIFICA"));
    EXPECT_EQ(Global("t10"), Tecnologia("INFLUENCIA_CULTURAL"));
    EXPECT_EQ(Global("t2"), 0.0) << "a declaration of war needs no technology";
    EXPECT_TRUE(GlobalNil("tx"));
    EXPECT_EQ(Global("v0"), 0.0) << "no building costs nothing";
    EXPECT_EQ(Global("nf"), 0.0) << "no merchant fleet: an empty table";
    EXPECT_EQ(Global("nd"), 0.0) << "no such merchant ship: an empty table";
    EXPECT_EQ(Global("nt"), 0.0) << "no land destination: an empty table";
    EXPECT_EQ(Global("nr"), 0.0) << "a province without a port opens no sea route";
    // An unknown province gives nil, whereas the lists above are empty tables. A script may take
    // the length of those but not of this.
    EXPECT_TRUE(GlobalNil("fp")) << "no such province: nothing";

    // A building's cost in my resource values: each counted amount times its value over my production.
    auto* pEconomico = static_cast<CAIGestion_Economic*>(m_pFrancia->GetMinister(MINISTER_ECONOMIC));
    // Points into the report's own array, so the writes below change what the native reads.
    float* vr = CAIGestionReportTestAccess::Data(pEconomico->GetReportData()).VRs.vRiqueza;
    vr[sRiquezas::KIND_DINERO] = 0.5f;
    vr[sRiquezas::KIND_MATPRIMAS] = 0.25f;
    vr[sRiquezas::KIND_COMIDA] = 2.0f;
    vr[sRiquezas::KIND_POBLACION] = 1.0f;
    // Science gets the highest value although it is not part of the expected sum, so counting a
    // science cost by mistake would shift the result.
    vr[sRiquezas::KIND_CIENCIA] = 8.0f;
    // Population and the kinds after it are not produced, which tests that a kind without
    // production is left out and not divided by zero.
    m_Estado.GetJugador(m_uFrancia)->produccionEnTurnoActual = sRiquezas(200, 40, 100, 0, 0, 0);
    sRiquezas produccion;
    // The divisor is the net production, so it is read back from the player and not assumed to
    // equal the amounts above.
    m_pJugadores->GetJugador(m_uFrancia)->GetProduccionNeta(produccion);
    uint32_t uEdificio = 0;
    sRiquezas coste;
    // Takes the first building that costs money, so the sum below has at least one term.
    for (const auto& pDef : m_Sample.m_Defs.GetDefConstrucciones().GetDefs())
    {
        coste = reglas.GetCosteConstruccionJugador(m_uFrancia, pDef->uIdxIDThis);
        if (coste.iDinero > 0 && produccion.iDinero != 0)
        {
            uEdificio = pDef->uIdxIDThis;
            break;
        }
    }
    ASSERT_NE(uEdificio, 0u) << "a building that costs money, and money produced";
    float fEsperado = 0.0f;
    // Repeats the native's sum. A cost of 100 money at value 0.5 over a production of 200 adds 100
    // * 0.5 / 200 = 0.25. Raw materials count whenever their cost is not zero, the other kinds
    // only when it is positive.
    for (const uint32_t k : {sRiquezas::KIND_COMIDA, sRiquezas::KIND_DINERO, sRiquezas::KIND_MATPRIMAS,
                             sRiquezas::KIND_POBLACION})
        if ((k == sRiquezas::KIND_MATPRIMAS ? coste.Get(k) != 0 : coste.Get(k) > 0) && produccion.Get(k) != 0)
            fEsperado += static_cast<float>(coste.Get(k)) * vr[k] / static_cast<float>(produccion.Get(k));
    Sonda("v = get_valor_real_edificio(" + std::to_string(uEdificio) + ")");
    EXPECT_FLOAT_EQ(static_cast<float>(Global("v")), fEsperado);
    // Without this, a sum of 0 on both sides would pass for a match.
    EXPECT_NE(fEsperado, 0.0f);
    m_pServicio.reset(); // before the rules it found go
}

// The answers are compared with what France's diplomatic minister says when asked directly, so the
// test holds whatever the sample's rules decide.
TEST_F(CallbacksAIBaseTest, MessageQuestionsGoToMyDiplomaticMinisterForTheFirstMessage)
{
    const auto* pDiplomatico =
        dynamic_cast<const CAIGestion_Diplomatic*>(m_pFrancia->GetMinister(MINISTER_DIPLOMATIC));
    ASSERT_NE(pDiplomatico, nullptr);
    // The C++ twin of sMensaje: the same kind, sender and receiver, and defaults for the rest. The
    // Lua table stops after four places, which is enough for these questions.
    TMensajeDiplomatico m;
    m.tipo = CEvaluadorReglas::MD_PERMISOPASO;
    m.uIDJugadorEmisor = m_uFrancia;
    m.uIDJugadorReceptor = m_uAustria;
    const std::string sMensaje =
        "{0, 0, " + std::to_string(m_uFrancia) + ", " + std::to_string(m_uAustria) + "}";
    // Kind 3 is the truce proposal. The rule by kind refuses it, while kind 99, which has no rule,
    // is allowed.
    const std::string sTregua =
        "{3, 0, " + std::to_string(m_uFrancia) + ", " + std::to_string(m_uAustria) + "}";
    ASSERT_TRUE(Arrancar());
    Sonda("sin = get_valor_of_tratado(" + sMensaje + ")");
    EXPECT_TRUE(GlobalNil("sin")) << "no president";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // The native that asks about activation gets a list with the truce first and the permit
    // second; the expected answer is the one for the truce. The price question also takes a list,
    // with an optional flag at the end.
    Sonda("tr = tostring(puede_enviar_mensaje_diplomatico_por_tipo(" + sTregua +
          ")) ot = tostring(puede_enviar_mensaje_diplomatico_por_tipo({99, 0, 1, 2})) "
          "ac = tostring(puede_activar_mensaje_diplomatico_por_tipo({" +
          sTregua + ", " + sMensaje + "})) env = tostring(puede_enviar_mensaje_diplomatico(" + sMensaje +
          ", 23)) "
          "envx = puede_enviar_mensaje_diplomatico(" +
          sMensaje + ") p = get_precio_of_tratado(" + sMensaje + ") pf = get_precio_of_tratado({" + sMensaje +
          "}, true) v = get_valor_of_tratado(" + sMensaje +
          ") vx = get_valor_of_tratado({}) px = get_precio_of_tratado(" + sMensaje + ", 1)");
    EXPECT_EQ(Texto("tr"), "false") << "a truce is never allowed";
    EXPECT_EQ(Texto("ot"), "true") << "a kind without a rule";
    EXPECT_EQ(Texto("ac"), pDiplomatico->CanActivateKind(m_uFrancia, CEvaluadorReglas::MD_PROPOSICIONTREGUA)
                               ? "true"
                               : "false")
        << "the first message of the list";
    EXPECT_EQ(Texto("env"), pDiplomatico->CanSendMessage(m) ? "true" : "false");
    EXPECT_TRUE(GlobalNil("envx")) << "the trailing kind is required";
    EXPECT_EQ(Global("p"), pDiplomatico->GetTreatyPrice(m, false));
    EXPECT_EQ(Global("pf"), pDiplomatico->GetTreatyPrice(m, true));
    EXPECT_EQ(Global("v"), pDiplomatico->GetTreatyValue(m));
    EXPECT_TRUE(GlobalNil("vx")) << "no message";
    // The last argument must be a boolean. The 1 is not taken for true, although a number counts
    // as true in a Lua condition.
    EXPECT_TRUE(GlobalNil("px")) << "a number where the flag goes";
}

TEST_F(CallbacksAIBaseTest, QueriesNameDefinitionsFindPlacesAndCountOtherPlayersRoutes)
{
    // A service that finds the building definitions too.
    const CCampaignDefs& defs = m_Sample.m_Defs;
    // The sample hands out its definitions as const and the registration wants a plain pointer,
    // hence the cast. The new service in the next line then finds them.
    Servicio<svcDefConstrucciones>(const_cast<svcDefConstrucciones*>(&defs.GetDefConstrucciones()));
    m_pServicio = Construir<svcCallbacksAIBase>();
    ASSERT_TRUE(Arrancar());
    const svcDefTecnologias& tecnologias = defs.GetDefTecnologias();
    // Looks for the first technology that allows a building, so the test does not depend on
    // particular indices in the sample.
    uint32_t uTecnologia = 0;
    for (const auto& pDef : tecnologias.GetDefs())
        if (uTecnologia == 0 && tecnologias.GetConstruccionPermitida(pDef->uIdxIDThis) != 0)
            uTecnologia = pDef->uIdxIDThis;
    ASSERT_NE(uTecnologia, 0u) << "a technology that enables a building";
    const uint32_t uEdificio = tecnologias.GetConstruccionPermitida(uTecnologia);
    const sProvincia* pProvincia = m_Estado.GetDatosMapa().FirstProvincia();
    ASSERT_NE(pProvincia, nullptr);
    auto* pEconomico = static_cast<CAIGestion_Economic*>(m_pAustria->GetMinister(MINISTER_ECONOMIC));
    CAIGestionReportTestAccess::Data(pEconomico->GetReportData()).uNumRutasTerrestres = 4;
    // Counts for another player go through the control service, which maps a player id to its
    // president. Without this entry Austria would be as unknown as player 99 below.
    m_Control.m_Presidentes[m_uAustria] = m_pAustria.get();
    const std::string sAustria = std::to_string(m_uAustria);

    // Asked before any president is bound: the route count answers all the same, while the name of
    // a technology does not.
    Sonda("r = get_numero_rutas_terrestres(" + sAustria + ") n = get_tecnologia_name(1)");
    EXPECT_EQ(Global("r"), 4.0) << "another player's count needs no president of one's own";
    EXPECT_TRUE(GlobalNil("n"));
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    Sonda("n = get_tecnologia_name(" + std::to_string(uTecnologia) + ") e = get_idx_edificio_of_tecnologia(" +
          std::to_string(uTecnologia) + ") t = get_idx_tecnologia_requerida_por_edificio(" +
          std::to_string(uEdificio) + ") p = get_pais_of_provincia(" + std::to_string(pProvincia->uIDThis) +
          ") px = get_pais_of_provincia(0) nx = get_edificio_name(0) rm = get_numero_rutas_maritimas(" +
          sAustria + ") rx = get_numero_rutas_terrestres(99)");
    EXPECT_EQ(Texto("n"), GetLocalizedText(tecnologias.GetDef(uTecnologia)->hName).Text());
    EXPECT_EQ(Global("e"), uEdificio);
    // The expected value is looked up by building and is not simply uTecnologia, since several
    // technologies may allow the same building.
    EXPECT_EQ(Global("t"), tecnologias.FindTecnologiaPorConstruccion(uEdificio));
    EXPECT_EQ(Global("p"), pProvincia->uIDActPais);
    EXPECT_TRUE(GlobalNil("px"));
    EXPECT_TRUE(GlobalNil("nx"));
    EXPECT_EQ(Global("rm"), 0.0);
    EXPECT_TRUE(GlobalNil("rx")) << "no president for that player";
    // The map holds a raw pointer to Austria's president, which is destroyed with this class's
    // members, before the base fixture that owns the map.
    m_Control.m_Presidentes.clear();
}

// Each predicate has two forms, one over all of my records and one for a given country. The
// records below are laid out so that the two forms give different answers.
TEST_F(CallbacksAIBaseTest, PredicatesReadMyConstructionRecordsAndNeedMyPresident)
{
    ASSERT_TRUE(Arrancar());
    auto* pEconomico = static_cast<CAIGestion_Economic*>(m_pFrancia->GetMinister(MINISTER_ECONOMIC));
    TAIGestionEconomicReport& datos = CAIGestionReportTestAccess::Data(pEconomico->GetReportData());
    // Sized once, before the reference to the first record is taken, because a later resize could
    // move the records.
    datos.reportConstruccionesPaises.resize(3);
    TAIGestEconomicConstruction& a = datos.reportConstruccionesPaises[0];
    a.uIDPais = 10;
    a.edificiosConstruibles = CIdSet{5};
    a.edificiosConstruidos = CIdSet{6};
    // The building under construction is the key, 7, which is what the predicates ask for; the 8
    // is the value stored with it.
    a.edificiosConstruyendose[7] = 8;
    a.batallonesHabilitados = CIdSet{9};
    datos.reportConstruccionesPaises[1].uIDPais = 11;
    datos.reportConstruccionesPaises[1].edificiosConstruibles = CIdSet{12};
    datos.reportConstruccionesPaises[2].uIDPais = 10; // a second record of a country is never read
    datos.reportConstruccionesPaises[2].edificiosConstruibles = CIdSet{13};
    // The helper t turns nil, true and false into text, so thirteen answers fit into one string
    // and an absent answer is not confused with false.
    const std::string sProbe =
        "function t(v) if v == nil then return 'nil' end return tostring(v) end "
        "r = t(es_edificio_construible(12)) .. t(es_edificio_construible(13)) .. t(es_edificio_construible(99)) "
        ".. t(es_edificio_construible_en_pais(5, 10)) .. t(es_edificio_construible_en_pais(12, 10)) "
        ".. t(es_edificio_construible_en_pais(13, 10)) .. t(es_edificio_construible_en_pais(5, 99)) "
        ".. t(esta_edificio_construido(6)) .. t(esta_edificio_construido_en_pais(6, 11)) "
        ".. t(esta_edificio_construyendose(7)) .. t(esta_edificio_construyendose_en_pais(7, 10)) "
        ".. t(es_tropa_construible(9)) .. t(es_tropa_construible_en_pais(9, 11))";
    Sonda(sProbe);
    std::string sNada;
    for (int i = 0; i < 13; ++i)
        sNada += "nil";
    EXPECT_EQ(Texto("r"), sNada) << "without a bound president: nothing";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    Sonda(sProbe);
    // Building 13 is in the second record of country 10. The form without a country looks through
    // all records and finds it, hence the second true. The form for a country stops at that
    // country's first record, hence the false for 13 in country 10.
    EXPECT_EQ(Texto("r"), "truetruefalsetruefalsefalsefalsetruefalsetruetruetruefalse");
}

// Collects predicates whose answer may be true, false or nothing, where nothing means that the
// subject is unknown or that the question cannot be answered.
TEST_F(CallbacksAIBaseTest, PredicatesAboutPlayersCountriesTroopsAndProvinces)
{
    // A service that finds the troop definitions too, and a map service that reads the countries' states.
    Servicio<svcDefTropas>(const_cast<svcDefTropas*>(&m_Sample.m_Defs.GetDefTropas()));
    m_pServicio = Construir<svcCallbacksAIBase>();
    // The country predicates go through the map service, so it has to be linked to the state
    // before they are called.
    m_Mapa.Enlazar(m_pTree);
    ASSERT_TRUE(Arrancar());
    const uint32_t uPaisFrancia = m_pJugadores->GetJugador(m_uFrancia)->GetIDPaisInicial();
    sPais* pPais = m_Estado.GetDatosMapa().GetPais(uPaisFrancia);
    ASSERT_NE(pPais, nullptr);
    const svcDefTropas& tropas = m_Sample.m_Defs.GetDefTropas();
    uint32_t uLinea = 0;
    uint32_t uMando = 0;
    // GetAt gives null past the last definition, which ends the loop. The mask covers bits 18 to
    // 21: a kind with one of them set is a commander, and a kind with none of them is a plain
    // unit.
    for (uint32_t i = 0; const sDefTropa* pDef = tropas.GetAt(i); ++i)
    {
        if (uLinea == 0 && (pDef->tipo & 0x3C0000) == 0 && pDef->tipo != 0)
            uLinea = pDef->uIdxIDThis;
        if (uMando == 0 && (pDef->tipo & 0x3C0000) != 0)
            uMando = pDef->uIdxIDThis;
    }
    ASSERT_NE(uLinea, 0u);
    const std::string sF = std::to_string(m_uFrancia);
    const std::string sP = std::to_string(uPaisFrancia);
    // Sets the country's state and then runs the whole probe. The answers are strung together
    // without separators, so their order in the text is the order of the calls.
    auto Probar = [&](uint32_t uEstado) {
        pPais->state.state = uEstado;
        Sonda("function t(v) if v == nil then return 'nil' end return tostring(v) end "
              "r = t(es_jugador_aliado(" + sF + ")) .. t(es_jugador_enemigo(" + sF + ")) .. t(es_pais_aliado(" + sP +
              ")) .. t(es_pais_enemigo(" + sP + ")) .. t(es_mando(" + std::to_string(uLinea) +
              ")) .. t(es_provincia_invadida(1)) .. t(es_provincia_anexionada('x')) .. t(es_jugador_imperial(" + sF +
              ")) .. t(esta_jugador_eliminado(987654)) .. t(esta_pais_anexionado(" + sP +
              ")) .. t(tiene_ruta_terrestre(987654, 1))");
        return Texto("r");
    };
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // Myself is neither ally nor enemy; a plain battalion kind is no commander; the province predicates,
    // an unknown player and the routes of a player without a president answer nothing.
    EXPECT_EQ(Probar(0), "falsefalsefalsefalsefalsenilniltruenilfalsenil");
    // The last seven characters hold the annexation answer and the final nil of the route
    // question. In "lnilnil" the first l is the end of the nil given for the unknown player.
    const auto Final = [](const std::string& s) { return s.substr(s.size() - std::min<size_t>(s.size(), 7)); };
    EXPECT_EQ(Final(Probar(4)), "truenil") << "state 4: annexed";
    EXPECT_EQ(Final(Probar(5)), "lnilnil") << "state 5: nothing at all";
    // The sample need not contain a commander, so this check is skipped when the search found
    // none.
    if (uMando != 0)
    {
        Sonda("m = tostring(es_mando(" + std::to_string(uMando) + "))");
        EXPECT_EQ(Texto("m"), "true");
    }
    pPais->state.state = 0;
}

// France asks about a peace that the history holds under Austria as the proposer. A lookup from
// France's side alone would miss it.
TEST_F(CallbacksAIBaseTest, AnArmisticeIsRecentForBothSidesUntilItIsConsolidated)
{
    // The sample's rules consolidate an armistice after 8 turns; the peace is recorded by its proposer only.
    svcGestorHistorial historial(&m_Estado);
    // The history has to be ready before turns are played and a diplomatic state is recorded in
    // it.
    historial.Init(nullptr);
    CEvaluadorReglas::SServicios servicios;
    servicios.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
    servicios.pEstadoJuego = &m_Estado;
    servicios.pGestorHistorial = &historial;
    CEvaluadorReglas reglas(servicios);
    m_Reglas.CReceptorMsg::Unregister(); // its message name passes to these rules
    ASSERT_TRUE(IniciarReglasMuestra(reglas));
    Servicio<CEvaluadorReglas>(&reglas);
    m_pServicio = Construir<svcCallbacksAIBase>();
    CDatosMapaGestion& datos = m_Estado.GetDatosMapa();
    // Plays the turns one by one, because the history moves on with each OnInicioTurno and cannot
    // be set to a turn directly. It goes forwards only, so the turns below must rise.
    const auto Turno = [&](uint32_t uTurno)
    {
        while (datos.GetNumHistorialTurn() < uTurno)
        {
            datos.m_uActTurn = datos.GetNumHistorialTurn() + 1;
            historial.OnInicioTurno();
        }
    };
    Turno(5);
    // Recorded at turn 5, so the age of the armistice in the checks below counts from there.
    historial.RegistrarEstadoDiplomatico(m_uAustria, m_uFrancia, 2);
    ASSERT_TRUE(Arrancar());
    Sonda("sin = es_armisticio_reciente(" + std::to_string(m_uAustria) + ")");
    EXPECT_TRUE(GlobalNil("sin")) << "no president bound";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    const std::string sConsulta = "a = tostring(es_armisticio_reciente(" + std::to_string(m_uAustria) +
                                  ")) p = tostring(es_armisticio_reciente(" + std::to_string(m_uPrusia) + "))";
    // With 8 turns to consolidate, turn 13 is 5 + 8 and still recent; turn 14 is the first that is
    // not. The three cases pin down both sides of that limit.
    for (const auto& [uTurno, pszEsperado] :
         {std::pair<uint32_t, const char*>{5, "true"}, {13, "true"}, {14, "false"}})
    {
        Turno(uTurno);
        Sonda(sConsulta);
        EXPECT_EQ(Texto("a"), pszEsperado) << "turn " << uTurno << ": accepted from Austria at turn 5";
        EXPECT_EQ(Texto("p"), "false") << "no armistice with Prussia";
    }
}

// The script names a quest by its initiative, and the service goes from the initiative to a key
// and from the key to the quest's id. Requirements are numbered from 0 over the entries actually
// present, not over all possible kinds.
TEST_F(CallbacksAIBaseTest, QuestFunctionsReadTheQuestOfTheInitiativeAndNumberItsRequirements)
{
    const svcIdxDefsConverter& conv = m_Sample.m_Defs.GetIdxDefsConverter();
    const uint32_t uInfanteria = conv.GetIdxFromID(StrHandle("INFANTERIA"), DEFCTX_TROPAS);
    const uint32_t uCuartel = conv.GetIdxFromID(StrHandle("CUARTEL_BASICO"), DEFCTX_CONSTRUCCIONES);
    // Initiative 30 names the quest of the third key.
    m_Quests.m_Claves["PIEDRA_ROSETA"] = 7;
    // The state keeps who may take part and who has won, while the requirements sit in the quest
    // object registered below. Both carry the id 7.
    TInfoQuest* pInfo = m_Estado.GetListaQuests().Insert(7);
    ASSERT_NE(pInfo, nullptr);
    // France alone is enabled, so the same question about Austria must give false and not nil.
    pInfo->setJugHabilitados.Insert(m_uFrancia);
    CStageQuest quest;
    quest.m_uIDQuest = 7;
    CQuest::SServicios servicios;
    servicios.pEstado = &m_Estado;
    servicios.pJugadores = m_pJugadores.get();
    servicios.pConverter = &conv;
    quest.SetServicios(servicios);
    // 500 money and 20 food. The other kinds are 0 and so take up no number in the list of
    // requirements.
    quest.m_Requerimientos.riquezas = sRiquezas(500, 0, 20, 0, 0, 0);
    quest.m_Requerimientos.setIdxEdificios.Insert(uCuartel);
    quest.m_Requerimientos.setBatallones.emplace_back();
    quest.m_Requerimientos.setBatallones.back().hIdxEfectivo = StrHandle("INFANTERIA");
    quest.m_Requerimientos.setBatallones.back().uCantidad = 3;
    // Stores a copy, so later changes have to be made to the element in m_Quests and not to the
    // local object.
    m_Quests.m_Quests.push_back(quest);

    ASSERT_TRUE(Arrancar());
    const std::string F = std::to_string(m_uFrancia);
    const std::string A = std::to_string(m_uAustria);
    const std::string T = "function t(v) if v == nil then return 'nil' end return tostring(v) end ";
    Sonda(T + "h = t(tiene_quest_habilitado(" + F + ", 30)) ha = t(tiene_quest_habilitado(" + A + ", 30))");
    EXPECT_EQ(Texto("h"), "nil") << "no president bound: nothing";
    ASSERT_TRUE(m_pServicio->BindPresident(m_pFrancia.get()));
    // Walks through the four requirements: food, money, the building, the troop. Numbers 4 and -1
    // lie outside and must give nil, so a script that counts from 0 can stop at the first nil.
    Sonda(T + "h = t(tiene_quest_habilitado(" + F + ", 30)) ha = t(tiene_quest_habilitado(" + A +
          ", 30)) n = get_numero_requerimientos_quest(30) nx = t(get_numero_requerimientos_quest(27)) "
          "t0 = get_tipo_requerimiento_quest(30, 0) t1 = get_tipo_requerimiento_quest(30, 1) "
          "t2 = get_tipo_requerimiento_quest(30, 2) t3 = get_tipo_requerimiento_quest(30, 3) "
          "tn = t(get_tipo_requerimiento_quest(30, 4)) tneg = t(get_tipo_requerimiento_quest(30, -1)) "
          "v0 = get_requerimiento_quest(30, 0) v1 = get_requerimiento_quest(30, 1) "
          "v2 = get_requerimiento_quest(30, 2) local e = get_requerimiento_quest(30, 3) ne = #e e1 = e[1] e2 "
          "= e[2] "
          "g = get_jugador_ganador_quest(30) gx = t(get_jugador_ganador_quest(27)) "
          "c = t(puede_cobrar_recompensa_quest(" +
          F +
          ", 30)) "
          "cu = t(cumple_requerimientos_quest(" +
          F + ", 30, {}, {}))");
    EXPECT_EQ(Texto("h"), "true");
    EXPECT_EQ(Texto("ha"), "false");
    EXPECT_EQ(Global("n"), 4.0);
    EXPECT_EQ(Texto("nx"), "nil") << "an initiative that names no quest";
    EXPECT_EQ(Global("t0"), 0.0) << "food first";
    EXPECT_EQ(Global("t1"), 3.0) << "then money";
    EXPECT_EQ(Global("t2"), 4.0);
    EXPECT_EQ(Global("t3"), 5.0);
    EXPECT_EQ(Texto("tn"), "nil") << "the count is past the end";
    EXPECT_EQ(Texto("tneg"), "nil") << "a negative number is past the end";
    EXPECT_EQ(Global("v0"), 20.0);
    // Food has kind 0 and money kind 3, so the order of the entries follows the kinds and not the
    // order in which sRiquezas takes its amounts.
    EXPECT_EQ(Global("v1"), 500.0);
    EXPECT_EQ(Global("v2"), uCuartel);
    // Unlike the other requirements this one needs two numbers, the amount and the troop's index,
    // and comes as a table in that order.
    EXPECT_EQ(Global("ne"), 2.0) << "a troop entry is a pair";
    EXPECT_EQ(Global("e1"), 3.0);
    EXPECT_EQ(Global("e2"), uInfanteria);
    // 0 means that the quest exists and nobody has won it yet; an initiative without a quest gives
    // nil instead.
    EXPECT_EQ(Global("g"), 0.0);
    EXPECT_EQ(Texto("gx"), "nil");
    // Being able to claim depends on being enabled and on there being no other winner. It is true
    // here although the requirements, checked next, are not met.
    EXPECT_EQ(Texto("c"), "true");
    EXPECT_EQ(Texto("cu"), "false") << "buildings and battalions missing";

    // Money alone, which France holds, is met; a won quest is claimed by nobody else.
    CQuest& q = m_Quests.m_Quests.back();
    // Clears the building and the troop as well, so the money set next becomes requirement number
    // 0.
    q.m_Requerimientos = TRequerimientoQuest();
    q.m_Requerimientos.riquezas.iDinero = 500;
    // 600 held against 500 asked: the riches are taken from the player's record, while the
    // buildings and battalions offered are the two tables in the call, empty here.
    Record(m_uFrancia).riquezas = sRiquezas(600, 0, 0, 0, 0, 0);
    Sonda(T +
          "n = get_numero_requerimientos_quest(30) t0 = get_tipo_requerimiento_quest(30, 0) "
          "cu = t(cumple_requerimientos_quest(" +
          F + ", 30, {}, {}))");
    EXPECT_EQ(Global("n"), 1.0);
    EXPECT_EQ(Global("t0"), 3.0);
    EXPECT_EQ(Texto("cu"), "true");
    // The winner is written to the state's entry for quest 7. France still has the money, so the
    // two false answers below come from Austria's win alone.
    m_Estado.GetListaQuests().Get(7)->uIDJugGanador = m_uAustria;
    Sonda(T + "g = get_jugador_ganador_quest(30) c = t(puede_cobrar_recompensa_quest(" + F +
          ", 30)) "
          "cu = t(cumple_requerimientos_quest(" +
          F + ", 30, {}, {}))");
    EXPECT_EQ(Global("g"), m_uAustria);
    EXPECT_EQ(Texto("c"), "false");
    EXPECT_EQ(Texto("cu"), "false");
}
