// The action manager against recording services: each kind's calls, war before entering, shown moves over
// three calls, attacks army by army, message delivery on both paths, the queue's order and the pause.
#include "campaign_ai/ActionManager.h"

#include "campaign/state/DatosIAGestion.h"
#include "campaign_ai/AIPresident.h"
#include "core/sb/SBNode.h"
#include "support/AICampaignFixture.h"
#include "support/FakeAIActionServices.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Drives CAIGestion_ActionManager through ExecuteAction and Update, with fake services that write
// each call as text into one shared journal, m_J, which the tests compare with the expected lines.
// ExecuteAction returns true while an action still has work, so shown moves, attacks by several
// armies and messages to a human must be called again with the same action until it returns false.
// Between calls the manager itself keeps the progress: the move state, the attack index, the pause
// and a pending answer. The journal grows through a test, so it is cleared before each step whose
// calls are compared as a whole.
constexpr uint32_t kProvPropia = 900;
constexpr uint32_t kProvEnemiga = 901;
constexpr uint32_t kProvMar = 902;
// Army and fleet numbers are separate key spaces in the fake: groups are stored under {0, id} for
// armies and {1, id} for fleets.
constexpr uint32_t kEjercito = 40;
constexpr uint32_t kFlota = 50;

// Gives each test a fresh manager, a fresh journal and a small world: one province of France, one
// of Austria and one at sea without an owner.
class ActionManagerTest : public CAICampaignFixture
{
protected:
    // The base comes first because it builds the tree and the root node used here. All services
    // are registered before the manager is created and Init runs, so a lookup at any later moment
    // finds them.
    void SetUp() override
    {
        CAICampaignFixture::SetUp();
        m_pAcciones = new CRecordingProc(m_pRaiz, "acciones");
        Servicio2<svcGestorMilitar>(&m_Mil);
        Servicio2<svcMapaGestion>(&m_Map);
        Servicio2<svcGestorDiplomacia>(&m_Dip);
        Servicio2<svcGestorRelaciones>(&m_Rel);
        Servicio2<svcGestorComercial>(&m_Com);
        Servicio2<svcGestorQuests>(&m_Que);
        Servicio2<svcGeneradorConstrucciones>(&m_Con);
        Servicio2<svcGeneradorTropas>(&m_Tro);
        Servicio2<svcGeneradorBarcos>(&m_Bar);
        Servicio2<IAIGestionControl>(&m_Ctl);
        m_Map.Provincia(kProvPropia, 0, m_uFrancia);
        m_Map.Provincia(kProvEnemiga, 0, m_uAustria);
        m_Map.Provincia(kProvMar, 1, 0);
        m_Mil.m_Grupos[{0, kEjercito}].m_uProvincia = kProvPropia;
        // The landing calls name a single ship, and the tests expect 61, the first member of this
        // fleet.
        m_Mil.m_Grupos[{1, kFlota}].m_Efectivos = {61, 62};
        // Adds the AI data for France that TurnosSinAtacar later reads through GetIAMilitar.
        m_Estado.GetDatosIAGestion()->AddIA(m_uFrancia);
        // The turn number shows up twice in the expectations: as T6 in the log line and as the 6
        // recorded against a player when war is declared.
        m_Estado.GetDatosMapa().m_uActTurn = 6;
        m_pManager = std::make_unique<CAIGestion_ActionManager>();
        m_pManager->Init();
    }
    // The manager goes before the base tears down the tree, so it never outlives the nodes and
    // services it works with.
    void TearDown() override
    {
        m_pManager.reset();
        CAICampaignFixture::TearDown();
    }
    // T is the interface under which the service is registered and U the fake that implements it;
    // the service hangs on the node m_pAcciones.
    template <class T, class U> void Servicio2(U* p) { m_pTree->AddServiceTo<T>(m_pAcciones, p); }

    // The player and minister given here also appear in the log line as JUG_FRANCIA and
    // MINISTER_MILITAR.
    TAIGestionAction Accion(ETipoAccion eTipo) const { return TAIGestionAction(eTipo, m_uFrancia, MINISTER_MILITAR); }
    // The record takes origin, destination, group and reference province in that order, unlike
    // this helper, which takes the group first. A reference of 0 stands for none.
    TAIGestionAction Mover(ETipoAccion eTipo, uint32_t uGrupo, uint32_t uOrig, uint32_t uDest, uint32_t uRef = 0) const
    {
        TAIGestionAction a = Accion(eTipo);
        a.moverAgrupacion = TAIGestActionMoverAgrupacion{uOrig, uDest, uGrupo, uRef};
        return a;
    }
    /// Runs the action to its end; the number of calls.
    int Ejecutar(TAIGestionAction a)
    {
        // Counting starts at 1 because the loop condition already makes the first call: an action
        // that ends at once gives 1, one that returns true twice gives 3. The action is a copy, so
        // the caller's own stays as it was.
        int n = 1;
        // The limit keeps an action that never ends from hanging the test; it must stay above 256,
        // the calls a full attack list needs.
        while (m_pManager->ExecuteAction(a) && n < 1000)
            ++n;
        return n;
    }
    uint32_t TurnosSinAtacar(uint32_t uOtro)
    {
        // Uses find so that asking does not create an entry. A player without an entry and one
        // with a stored 0 both give 0, so only a value other than 0 proves that something was
        // recorded.
        auto& mapa = m_Estado.GetDatosIAGestion()->GetIAMilitar(m_uFrancia).m_mapInfoJugadores;
        const auto it = mapa.find(uOtro);
        return it != mapa.end() ? it->second.uNumTurnosSinAtacar : 0;
    }
    TMensajeDiplomatico Mensaje(int32_t iTipo, uint32_t uReceptor) const
    {
        TMensajeDiplomatico m;
        m.tipo = iTipo;
        m.uIDJugadorEmisor = m_uFrancia;
        m.uIDJugadorReceptor = uReceptor;
        return m;
    }

    CRecordingProc* m_pAcciones = nullptr;
    // Must stay declared before the fakes, which hold a reference to it: members are built in this
    // order and destroyed in reverse.
    AIJournal m_J;
    CFakeAIMilitar m_Mil{m_J};
    CFakeAIMapa m_Map{m_J};
    CFakeAIDiplomacia m_Dip{m_J};
    // This fake and m_Ctl take no journal; they only supply wars and controllers, so consulting
    // them adds no line to the expected calls.
    CFakeAIRelaciones m_Rel;
    CFakeAIComercio m_Com{m_J};
    CFakeAIQuests m_Que{m_J};
    CFakeAIConstrucciones m_Con{m_J};
    CFakeAITropas m_Tro{m_J};
    CFakeAIBarcos m_Bar{m_J};
    CFakeAIControl m_Ctl;
    std::unique_ptr<CAIGestion_ActionManager> m_pManager;
};
} // namespace

TEST_F(ActionManagerTest, EveryOneStepKindReachesItsServiceAndFinishesAtOnce)
{
    const uint32_t f = m_uFrancia;
    CFakeAICuartel cuartel(m_J);
    // Garrison actions reach a barracks through the province: the province names building 77, and
    // the map returns this fake for it.
    m_Map.m_Provincias[kProvPropia]->m_uCuartel = 77;
    m_Map.m_Edificios[77] = &cuartel;
    // Lets the manager go from battalion 31 to army 40, which the insertion that starts from a
    // battalion needs.
    m_Mil.m_EjercitoDe[31] = kEjercito;
    m_Mil.m_Grupos[{0, kEjercito}].m_Efectivos = {31, 32};

    struct SCaso
    {
        TAIGestionAction accion;
        std::vector<std::string> llamadas;
    };
    // Fills the action's raw words in order, which serves kinds with a named record too: {13, 0}
    // here works like curarEfectivo = {13, 0}.
    auto Con = [&](ETipoAccion e, std::initializer_list<uint32_t> palabras) {
        TAIGestionAction a = Accion(e);
        uint32_t i = 0;
        for (uint32_t w : palabras)
            a.uPalabras[i++] = w;
        return a;
    };
    TAIGestionAction porEjercito = Accion(TA_INSERTAR_CUARTEL);
    // The last field says what the first one is. With false it is army 40 itself; with true, in
    // the next case, it is battalion 31, whose army is looked up as 40. Both insertions therefore
    // name army 40.
    porEjercito.insertarCuartel = {kEjercito, 31, false};
    TAIGestionAction porBatallon = Accion(TA_INSERTAR_CUARTEL);
    porBatallon.insertarCuartel = {31, 33, true};
    TAIGestionAction quest = Accion(TA_COBRAR_QUEST);
    quest.cobrarQuest.uIDQuest = 5;
    quest.cobrarQuest.setBatallones = CIdSet{1, 2};
    // Where a kind serves both land and sea, a second word of 0 picks the battalion call and 1 the
    // naval one. An empty list means no service call: a group 999 that does not exist, a province
    // that is foreign or unknown, or a kind with nothing to carry out, including the raw numbers 3
    // and 99. Even these must finish at once and write their log line.
    const SCaso casos[] = {
        {Con(TA_LICENCIAR_EFECTIVO, {11, 0}), {"LicenciarBatallon 11"}},
        {Con(TA_LICENCIAR_EFECTIVO, {12, 1}), {"LicenciarFlota 12"}},
        {porEjercito, {AIJ("InsertarEfectivo", {0, kEjercito, 31})}},
        {porBatallon, {AIJ("InsertarEfectivo", {0, kEjercito, 33})}},
        {Con(TA_EXTRAER_EFECTIVOS, {kEjercito}),
         {AIJ("ExtraerEfectivo", {0, kEjercito, 31}), AIJ("ExtraerEfectivo", {0, kEjercito, 32})}},
        {Con(TA_EXTRAER_EFECTIVOS, {999}), {}},
        {Con(TA_INSERTAR_EFECTIVO, {kEjercito, 34}), {AIJ("InsertarEfectivo", {0, kEjercito, 34})}},
        {Con(TA_CONSTRUIR_EDIFICIO, {3, 4}), {AIJ("Construir", {f, 3, 4, 0})}},
        {Con(TA_FORMAR_BATALLON, {5, 6}), {AIJ("EncargarTropa", {f, 5, 6, 0})}},
        {Con(TA_FORMAR_BARCO_MILITAR, {7, 8}), {AIJ("EncargarBarco", {f, 7, 8, 0})}},
        {Con(TA_CONSTRUIR_BARCO_COMERCIAL, {9, 10}), {AIJ("EncargarBarco", {f, 9, 10, 0})}},
        {Con(TA_DESACUARTELAR, {35, kProvPropia}), {"Desacuartelar 35"}},
        {Con(TA_DESACUARTELAR, {35, kProvEnemiga}), {}},
        {Con(TA_DESACUARTELAR, {35, 12345}), {}},
        {Con(TA_GENERAR_RUTA_MARITIMA, {kFlota, 3}), {AIJ("GenerarRutaMaritima", {f, kFlota, 3})}},
        {Con(TA_EMBARCAR_EJERCITO, {kEjercito, kFlota}), {AIJ("EmbarcarEjercito", {kEjercito, kFlota})}},
        {Con(TA_DESEMBARCAR_EJERCITO, {kEjercito, kFlota, kProvPropia}),
         {AIJ("DesembarcarEjercito", {kFlota, 61, kEjercito, kProvPropia, 0})}},
        {Con(TA_DESEMBARCAR_EJERCITO, {kEjercito, 999, kProvPropia}), {}},
        {quest, {AIJ("CobrarQuest", {f, 5, 2, 0})}},
        {Con(TA_CURAR_EFECTIVO, {13, 0}), {"CurarBatallon 13"}},
        {Con(TA_CURAR_EFECTIVO, {14, 1}), {"CurarBarco 14"}},
        {Con(TA_AHORRAR_RECURSOS, {}), {}},
        {Con(TA_ATACAR_JUGADOR, {m_uAustria}), {}},
        {Con(TA_NULL, {}), {}},
        {Con(static_cast<ETipoAccion>(3), {}), {}},
        {Con(static_cast<ETipoAccion>(99), {}), {}},
    };
    for (const SCaso& c : casos)
    {
        m_J.clear();
        // Created anew for each case, so a log line written by an earlier one cannot satisfy the
        // check.
        LogCapture log;
        // ExecuteAction may change the action it is given, and the table is const, so each case
        // runs on a copy.
        TAIGestionAction a = c.accion;
        EXPECT_FALSE(m_pManager->ExecuteAction(a)) << a.tipo;
        EXPECT_EQ(m_J, c.llamadas) << a.tipo;
        EXPECT_TRUE(log.Contains("ai T6 JUG_FRANCIA MINISTER_MILITAR ")) << a.tipo << " writes its log line";
    }
}

TEST_F(ActionManagerTest, ArmyMovesDeclareWarThenRecordAndLandingsRecordThenDeclare)
{
    // Marks the province as one that cannot be entered without war; without this mark a move into
    // it declares nothing, as the test of shown moves relies on.
    m_Dip.m_Hostiles.insert(kProvEnemiga);
    EXPECT_EQ(Ejecutar(Mover(TA_MOVER_EJERCITO, kEjercito, kProvPropia, kProvEnemiga, kProvPropia)), 1);
    // In the final move the fifth value is the reference province, the sixth tells that war was
    // declared for this move and the last that it was shown.
    const AIJournal esperado = {AIJ("DeclararGuerra", {m_uFrancia, m_uAustria, 1}),
                                AIJ("PuedeMoverAgrupacion", {kEjercito, 0, kProvPropia, kProvEnemiga}),
                                AIJ("MoverAgrupacion", {kEjercito, 0, kProvPropia, kProvEnemiga, kProvPropia, 1, 0})};
    EXPECT_EQ(m_J, esperado) << "immediate move, arriving on the reference side, war declared";
    EXPECT_EQ(TurnosSinAtacar(m_uAustria), 6u);

    // Already at war: no declaration, no war flag.
    m_J.clear();
    // The province stays marked as hostile, so the missing declaration comes from the war alone.
    // Two lines remain: the check and the move.
    m_Rel.m_Guerras.insert({m_uFrancia, m_uAustria});
    Ejecutar(Mover(TA_MOVER_EJERCITO, kEjercito, kProvPropia, kProvEnemiga));
    EXPECT_EQ(m_J.back(), AIJ("MoverAgrupacion", {kEjercito, 0, kProvPropia, kProvEnemiga, 0, 0, 0}));
    EXPECT_EQ(m_J.size(), 2u);

    // A refused check ends the move at once.
    m_J.clear();
    m_Map.m_bPuedeMover = false;
    EXPECT_EQ(Ejecutar(Mover(TA_MOVER_EJERCITO, kEjercito, kProvPropia, kProvEnemiga)), 1);
    // The single line is the check itself; no move follows it.
    EXPECT_EQ(m_J.size(), 1u);
    EXPECT_EQ(m_pManager->GetCurrentState(), -1);

    // The landing declares on a province not yet at war.
    m_J.clear();
    m_Rel.m_Guerras.clear();
    // Clearing the recorded turn together with the war makes the 6 at the end proof that the
    // landing wrote it, not the first move. The movement check still refuses here, yet the landing
    // goes ahead, since it does not ask it.
    m_Estado.GetDatosIAGestion()->GetIAMilitar(m_uFrancia).m_mapInfoJugadores.clear();
    TAIGestionAction desembarco = Accion(TA_DESEMBARCAR_EJERCITO);
    desembarco.uPalabras[0] = kEjercito;
    desembarco.uPalabras[1] = kFlota;
    desembarco.uPalabras[2] = kProvEnemiga;
    EXPECT_EQ(Ejecutar(desembarco), 1);
    EXPECT_EQ(m_J, (AIJournal{AIJ("DeclararGuerra", {m_uFrancia, m_uAustria, 1}),
                              AIJ("DesembarcarEjercito", {kFlota, 61, kEjercito, kProvEnemiga, 1})}));
    EXPECT_EQ(TurnosSinAtacar(m_uAustria), 6u);
}

TEST_F(ActionManagerTest, ShownMovesTravelTheCameraThenTheFigureThenMove)
{
    // Military visibility of the destination is what makes the move a shown one.
    m_Map.m_Provincias[kProvEnemiga]->SetVisibilidadMilitar(true);
    for (const ETipoAccion eTipo : {TA_MOVER_EJERCITO, TA_MOVER_FLOTA})
    {
        SCOPED_TRACE(eTipo);
        m_J.clear();
        const uint32_t uGrupo = eTipo == TA_MOVER_EJERCITO ? kEjercito : kFlota;
        TAIGestionAction a = Mover(eTipo, uGrupo, kProvPropia, kProvEnemiga, kProvPropia);
        // Both flags are reset because the first pass of the loop leaves them true, which would
        // let the fleet skip its waits.
        m_Map.m_bCamaraLibre = false;
        m_Mil.m_bFiguraParada = false;
        // The state goes from -1 to 0 when the camera starts, to 1 when the camera is free and the
        // figure starts, and back to -1 at the end. The two extra calls here are waits; with
        // nothing to wait for, three calls are enough.
        EXPECT_TRUE(m_pManager->ExecuteAction(a));
        EXPECT_EQ(m_pManager->GetCurrentState(), 0) << "camera travelling";
        EXPECT_TRUE(m_pManager->ExecuteAction(a));
        EXPECT_EQ(m_pManager->GetCurrentState(), 0) << "the camera is not free yet";
        m_Map.m_bCamaraLibre = true;
        EXPECT_TRUE(m_pManager->ExecuteAction(a));
        EXPECT_EQ(m_pManager->GetCurrentState(), 1);
        EXPECT_TRUE(m_pManager->ExecuteAction(a)) << "the figure still travels";
        m_Mil.m_bFiguraParada = true;
        EXPECT_FALSE(m_pManager->ExecuteAction(a));
        EXPECT_EQ(m_pManager->GetCurrentState(), -1);
        const uint32_t uTipo = eTipo == TA_MOVER_EJERCITO ? 0 : 1;
        // Both kinds are given a reference province, but only the army's figure receives it; the
        // fleet's gets 0.
        const uint32_t uRef = eTipo == TA_MOVER_EJERCITO ? kProvPropia : 0;
        EXPECT_EQ(m_J.back(), AIJ("MoverAgrupacion", {uGrupo, 0, kProvPropia, kProvEnemiga, 7, 0, 1}));
        const std::string sFigura = AIJ("IniciarMovimientoFigura", {uTipo, uGrupo, kProvEnemiga, uRef});
        EXPECT_NE(std::find(m_J.begin(), m_J.end(), sFigura), m_J.end());
    }
    // The map's mode 1 shows nothing: the move is immediate.
    m_J.clear();
    m_Map.SetMapMode(1);
    EXPECT_EQ(Ejecutar(Mover(TA_MOVER_FLOTA, kFlota, kProvPropia, kProvEnemiga)), 1);
    EXPECT_EQ(m_J, AIJournal{AIJ("MoverAgrupacion", {kFlota, 0, kProvPropia, kProvEnemiga, 0, 0, 0})});
}

TEST_F(ActionManagerTest, AttacksSendArmyByArmyAndLeaveTheIndexAtZero)
{
    m_Mil.m_Grupos[{0, 41}].m_uProvincia = kProvPropia;
    // Army 42 is aboard the fleet, so its part of the attack is a landing and not a march.
    m_Mil.m_Grupos[{0, 42}].m_uFlota = kFlota;
    TAIGestionAction a = Accion(TA_ATACAR);
    a.atacarProvincia.idProvDest = kProvEnemiga;
    a.atacarProvincia.Agrups[0] = kEjercito;
    a.atacarProvincia.Agrups[1] = 41;
    a.atacarProvincia.Agrups[2] = 999; // gone since the attack was planned
    a.atacarProvincia.Agrups[3] = 42;
    EXPECT_TRUE(m_pManager->ExecuteAction(a));
    EXPECT_EQ(m_pManager->GetCurrentAttackEjercito(), 1u);
    // The index lives in the manager, so a copy of the action continues at entry 1. The three
    // calls handle 41, the missing 999, which uses up a call without any order, and 42. The zero
    // after 42 ends the attack within that same call.
    EXPECT_EQ(Ejecutar(a), 3);
    EXPECT_EQ(m_pManager->GetCurrentAttackEjercito(), 0u);
    int n = 0;
    for (const std::string& s : m_J)
        n += s.rfind("MoverAgrupacion", 0) == 0 ? 1 : 0;
    // The two moves are those of armies 40 and 41.
    EXPECT_EQ(n, 2);
    EXPECT_EQ(m_J.back(), AIJ("DesembarcarEjercito", {kFlota, 61, 42, kProvEnemiga, 0}));
    EXPECT_EQ(m_J.front(), AIJ("DeclararGuerra", {m_uFrancia, m_uAustria, 1}));

    // An empty list ends at once; a full one after its 256th army.
    TAIGestionAction vacio = Accion(TA_ATACAR);
    vacio.atacarProvincia.idProvDest = kProvEnemiga;
    EXPECT_EQ(Ejecutar(vacio), 1);
    m_Rel.m_Guerras.insert({m_uFrancia, m_uAustria});
    // With all 256 entries filled there is no closing zero, so the size of the list has to stop
    // the attack.
    TAIGestionAction lleno = vacio;
    for (uint32_t& u : lleno.atacarProvincia.Agrups)
        u = kEjercito;
    EXPECT_EQ(Ejecutar(lleno), 256);
    EXPECT_EQ(m_pManager->GetCurrentAttackEjercito(), 0u);
}

TEST_F(ActionManagerTest, ComputerMessagesSettleInOneCallAndTroopSendingPreparesOrDrops)
{
    CFakeAIReceptor austria(m_pAcciones, m_J, false);
    // Only the first message to Austria takes this 5. With the list used up the fake answers 0,
    // which accepts, so the truce goes through.
    austria.m_Respuestas = {5};
    m_Ctl.m_Controladores[m_uAustria] = &austria;
    TAIGestionAction a = TAIGestionAction(TA_ENVIAR_MENSAJES_DIPLOMATICOS, m_uFrancia, MINISTER_DIPLOMATIC);
    a.mensajesDiplomaticos = {Mensaje(2, m_uAustria), Mensaje(1, m_uSajonia), Mensaje(3, m_uAustria)};
    LogCapture log;
    EXPECT_FALSE(m_pManager->ExecuteAction(a));
    EXPECT_TRUE(a.mensajesDiplomaticos.empty());
    EXPECT_EQ(TurnosSinAtacar(m_uAustria), 6u) << "a declaration of war is an attack";
    // The third value of the applied message is the outcome, 1 accepted and 2 refused, and differs
    // from the receiver's answer: 0 becomes 1, while 1 and 5 become 2.
    const AIJournal esperado = {
        AIJ("RecibirMensajeDiplomatico", {m_uAustria, 0}), AIJ("AplicarMensajeDiplomatico", {2, m_uAustria, 2, 0}),
        AIJ("AplicarMensajeDiplomatico", {1, m_uSajonia, 2, 0}), // no controller: refused
        AIJ("RecibirMensajeDiplomatico", {m_uAustria, 0}), AIJ("AplicarMensajeDiplomatico", {3, m_uAustria, 1, 0})};
    EXPECT_EQ(m_J, esperado) << "code 5 without a better offer is final";
    EXPECT_TRUE(log.Contains(" MD_DECLARACIONGUERRA JUG_AUSTRIA answer 5 MD_MEJORARELACIONES JUG_SAJONIA answer 1"
                             " MD_PROPOSICIONTREGUA JUG_AUSTRIA answer 0"))
        << "kinds and receivers by their keys";

    // Troop sending: garrisoned when the sender's barracks takes the battalion, dropped otherwise.
    CFakeAICuartel cuartel(m_J);
    cuartel.m_Permitidos = {31};
    m_Map.m_Provincias[kProvPropia]->m_uCuartel = 77;
    m_Map.m_Edificios[77] = &cuartel;
    m_Mil.m_ProvinciaDe[{0, 31}] = kProvPropia;
    // Battalion 32 stands in a province without barracks, so its message is dropped before the
    // receiver sees it. Battalion 33 is loose and needs no garrisoning, though the barracks does
    // not list it. The dropped message comes first to show that the next is still sent.
    m_Mil.m_ProvinciaDe[{0, 32}] = kProvMar;
    m_Mil.m_Sueltos.insert({0, 33});
    TMensajeDiplomatico bien = Mensaje(9, m_uAustria);
    bien.oferta.setBatallones = CIdSet{33, 31};
    TMensajeDiplomatico mar = Mensaje(9, m_uAustria);
    mar.oferta.setBatallones = CIdSet{32};
    a.mensajesDiplomaticos = {mar, bien};
    m_J.clear();
    EXPECT_FALSE(m_pManager->ExecuteAction(a));
    EXPECT_EQ(m_J, (AIJournal{"AcuartelarBatallon 31", AIJ("RecibirMensajeDiplomatico", {m_uAustria, 0}),
                              AIJ("AplicarMensajeDiplomatico", {9, m_uAustria, 1, 0})}));
}

TEST_F(ActionManagerTest, HumanMessagesPauseUntilTheAnswerAndMayBeRenegotiated)
{
    CFakeAIReceptor prusia(m_pAcciones, m_J, true);
    prusia.m_Respuestas = {1, 1};
    m_Ctl.m_Controladores[m_uPrusia] = &prusia;
    CFakeAIReceptor austria(m_pAcciones, m_J, false);
    m_Ctl.m_Controladores[m_uAustria] = &austria;
    TAIGestionAction a = TAIGestionAction(TA_ENVIAR_MENSAJES_DIPLOMATICOS, m_uFrancia, MINISTER_DIPLOMATIC);
    a.mensajesDiplomaticos = {Mensaje(1, m_uAustria), Mensaje(3, m_uPrusia), Mensaje(4, m_uAustria)};
    // Austria's first message settles and leaves the list; Prussia's answer of 1 means that the
    // human still has to decide, so the call stops there and keeps the rest in the action.
    EXPECT_TRUE(m_pManager->ExecuteAction(a));
    EXPECT_EQ(a.mensajesDiplomaticos.size(), 2u) << "the first settled, the second waits, the third stays";
    EXPECT_TRUE(m_pManager->IsPausedExecuteAction());

    // Paused: every kind reports running and the queue stays.
    m_J.clear();
    m_pManager->AddAction(Accion(TA_NULL));
    for (int i = 0; i < 3; ++i)
    {
        TAIGestionAction b = Accion(TA_LICENCIAR_EFECTIVO);
        EXPECT_TRUE(m_pManager->ExecuteAction(b));
        EXPECT_TRUE(m_pManager->Update());
    }
    EXPECT_EQ(m_pManager->GetActionStack().size(), 1u);
    EXPECT_TRUE(m_J.empty());

    // The human refuses with room for a better offer; the minister has none: refused and applied.
    m_pManager->SetRespuestaMensajeDiplomatico(5);
    EXPECT_TRUE(m_pManager->IsPausedExecuteAction()) << "the human controller clears the pause";
    m_pManager->SetPausedExecuteAction(false);
    EXPECT_FALSE(m_pManager->ExecuteAction(a));
    // The answer is used up by the message it belongs to, so it cannot settle a later one.
    EXPECT_FALSE(m_pManager->HayRespuestaMensajeDiplomatico());
    EXPECT_EQ(m_J, (AIJournal{AIJ("AplicarMensajeDiplomatico", {3, m_uPrusia, 2, 0}),
                              AIJ("RecibirMensajeDiplomatico", {m_uAustria, 0}),
                              AIJ("AplicarMensajeDiplomatico", {4, m_uAustria, 1, 0})}));

    // A human controller that needs no answer settles the message as accepted at once.
    prusia.m_Respuestas = {0};
    a.mensajesDiplomaticos = {Mensaje(3, m_uPrusia)};
    m_J.clear();
    EXPECT_FALSE(m_pManager->ExecuteAction(a));
    EXPECT_FALSE(m_pManager->IsPausedExecuteAction());
    EXPECT_EQ(m_J.back(), AIJ("AplicarMensajeDiplomatico", {3, m_uPrusia, 1, 0}));

    // With the cheat bit the AI plays the human too: the computer path.
    m_Estado.m_dwCheats |= CAIGestion_President::kCheatIAJuegaHumano;
    // The same answer of 1 from the same controller paused the manager above; now it counts as a
    // plain refusal and the action ends in one call.
    prusia.m_Respuestas = {1};
    a.mensajesDiplomaticos = {Mensaje(3, m_uPrusia)};
    EXPECT_FALSE(m_pManager->ExecuteAction(a));
    EXPECT_FALSE(m_pManager->IsPausedExecuteAction());
}

TEST_F(ActionManagerTest, TheQueueRunsFirstInFirstOut)
{
    EXPECT_FALSE(m_pManager->Update()) << "empty";
    TAIGestionAction uno = Accion(TA_CURAR_EFECTIVO);
    uno.curarEfectivo = {1, 0};
    TAIGestionAction dos = Accion(TA_CURAR_EFECTIVO);
    dos.curarEfectivo = {2, 1};
    m_pManager->AddAction(uno);
    m_pManager->AddAction(dos);
    // Update returns true here because the second action is still queued, and false once the last
    // has run.
    EXPECT_TRUE(m_pManager->Update());
    EXPECT_FALSE(m_pManager->Update());
    EXPECT_EQ(m_J, (AIJournal{"CurarBatallon 1", "CurarBarco 2"}));
    m_pManager->AddAction(uno);
    // The action added just before has not run; Shutdown drops it.
    m_pManager->Shutdown();
    EXPECT_TRUE(m_pManager->GetActionStack().empty());
}
