// The battle group manager over battalions of the troop fixture: what an order to a group releases, queues,
// moves and sends, the voices that acknowledge it, the order queue and the update, and the group queries.
#include "battle/ai/groups/GestorGruposBatalla.h"

#include "../../troops/TroopFixture.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "support/FakeGroupPlacementServices.h"
#include "support/MessageRecorder.h"

#include "app/MainWindow.h"
#include "graphics/camera/Camera.h"

#include <memory>
#include <string>
#include <vector>

namespace gestor_grupos_batalla_test
{
constexpr uint32_t kSel = CGestorGruposBase::kGrupoSeleccion;
// The nineteen low bits, 0 to 18. Tests clear single bits from it, or pass a small mask instead,
// to take actions away from a battalion.
constexpr uint32_t kTodas = 0x7FFFF; ///< every action
constexpr float kPi = 3.14159265f;

// Parameters left out are zero, and for many orders a zero is itself a meaningful value, such as a
// flag that is off.
sMsg Msg(uint32_t n, MsgParam p1 = 0, MsgParam p2 = 0, MsgParam p3 = 0, MsgParam p4 = 0, MsgParam p5 = 0)
{
    return sMsg::Make(n, p1, p2, p3, p4, p5);
}

// Coordinates and angles have to be packed this way, because the receiving side unpacks them with
// MsgParamToFloat; a plain float argument would be converted as a number instead.
MsgParam F(float value)
{
    return MsgParamFromFloat(value);
}

// Joins the manager under test to a recorder that stands in for the HUD and the battalions. A test
// makes troops with Batallon, fills a group with Group, which also empties the log, sends an order
// with Order, and reads the outcome through To, NumbersTo, Hud and m_Voices. Orders that wait, in
// the queue or among the deferred messages, move on only when the test calls Update.
class GestorGruposBatallaTest : public TroopFixture
{
protected:
    /// The fixture's troops, units, map, combat model and placement, as a group manager takes them.
    CGestorGruposBatalla::SServicios Servicios()
    {
        // The manager gets plain pointers to objects the fixture owns, so those objects have to
        // outlive it; TearDown keeps that order.
        CGestorGruposBatalla::SServicios servicios;
        servicios.m_pTropas = m_pTropas.get();
        servicios.m_pUnidades = &m_Unidades;
        servicios.m_pNavMap = &m_Map;
        servicios.m_pModelo = &m_Modelo;
        servicios.m_pColocacion = &m_Colocacion;
        return servicios;
    }
    void SetUp() override
    {
        TroopFixture::SetUp();
        m_Hud.Done();
        m_pRec = std::make_unique<CMessageRecorder>();
        // Listening starts before the manager is built, so a message sent to the HUD during its
        // Init would be in the log too.
        ASSERT_TRUE(m_pRec->Listen(CMessageRecorder::kHud));
        m_pGestor = std::make_unique<CGestorGruposBatalla>(nullptr, Servicios());
        ASSERT_TRUE(m_pGestor->Init(1));
        // The name of the voice is kept in place of playing it. The speaking troop is ignored, so
        // tests can tell which line was spoken but not by whom, except through the class in its
        // name.
        m_pGestor->SetVoicePlayer([this](const StrHandle& voice, CTropaBase&)
                                  { m_Voices.emplace_back(voice.Text()); });
    }
    void TearDown() override
    {
        // The manager goes first, while the troops, map and services it points to still exist. The
        // deferred messages belong to CMotorGrupo as a class, not to one movement, so without the
        // reset they would reach into the next test.
        m_pGestor.reset();
        m_pRec.reset();
        CMotorGrupo::ResetDeferred();
        TroopFixture::TearDown();
    }

    /// A battalion of the class at the point, heading north, with those actions, whose messages are recorded;
    /// with its troop AI when asked (the recorder then listens in its place).
    uint32_t Batallon(uint32_t clase, float x, float z, uint32_t acciones = kTodas, bool bAI = false)
    {
        // Both tables are indexed by clase: 0 infantry, 1 cavalry, 2 artillery. The second holds
        // the troop definitions used when an AI is wanted; without one, definition 2 serves for
        // the three classes and only the type differs.
        static constexpr uint32_t kTipos[3] = {kInfanteria, kCaballeria, kArtilleria};
        static constexpr uint32_t kDefsAI[3] = {1, 9, 10};
        const uint32_t id = MakeTropa(bAI ? kDefsAI[clase] : 2, kTipos[clase], 600);
        Place(id, x, z, 0.0f);
        game::svcDatosTropa& datos = Datos(id);
        // The located position and the centre are given the same point, so queries that read
        // either one agree on where the battalion stands.
        datos.m_Pos = m_Map.Locate({x, z}, 0xFFFFF);
        datos.m_Center = {x, z};
        datos.m_Ang = 0.0f;
        datos.m_fVelNor = 10.0f;
        datos.m_fVelCor = 20.0f;
        datos.m_uFlagsAccionesDisponibles = acciones;
        // Obeying a group order: far from its station it holds its group movement back.
        datos.m_bOrdenUsuarioGrupos = true;
        // These are EXPECT and not ASSERT because the method returns a value, and ASSERT may only
        // be used in functions returning void.
        if (bAI)
            EXPECT_TRUE(m_pRec->TakeOver(*AI(id)));
        else
            EXPECT_TRUE(m_pRec->Listen(datos.m_Nombre.Text()));
        return id;
    }
    std::string Name(uint32_t id) const { return Datos(id).m_Nombre.Text(); }
    // Messages are matched by the troop's name, which is how the recorder tells its receivers
    // apart.
    std::vector<sMsg> To(uint32_t id) const { return m_pRec->To(Name(id)); }
    std::vector<uint32_t> NumbersTo(uint32_t id) const { return m_pRec->NumbersTo(Name(id)); }
    std::vector<uint32_t> Hud() const { return m_pRec->NumbersTo(CMessageRecorder::kHud); }

    /// Puts the battalions in the group and forgets the select messages that brings.
    void Group(uint32_t g, const std::vector<uint32_t>& ids)
    {
        // Emptying the group first makes the list its exact content, in that order. The log is
        // wiped for the HUD as well as for the troops, but m_Voices is not, so tests that check
        // voices clear them separately.
        m_pGestor->ClearGroup(g);
        for (uint32_t id : ids)
            m_pGestor->AddToGroup(id, g);
        m_pRec->Clear();
    }
    void Order(uint32_t g, const sMsg& msg) { m_pGestor->SendToGroup(msg, g); }

    std::unique_ptr<CMessageRecorder> m_pRec;
    // Takes the place of the placement service: tests load the answers it is to give and then read
    // the requests it was handed.
    CFakeGroupPlacementServices m_Colocacion;
    std::unique_ptr<CGestorGruposBatalla> m_pGestor;
    std::vector<std::string> m_Voices;
};

// --- Release from group movements and the queue
// --------------------------------------------------------------

struct SReleaseCase
{
    const char* name;
    sMsg msg;
    // With two troops the group is a and b; with one it is a alone, and b stays on the field
    // outside it.
    bool several;
    bool moving; ///< a group movement holds exactly the group
    // Expected outcome for both things at once: the queued order is gone and, where there was a
    // movement, a is no longer in one.
    bool released;
};

// Gives the group a queued attack and, if the case asks, a movement of its own, then sends the
// order in question and looks at whether both survive. The halt is the order whose answer depends
// on the group: it leaves things alone only when several troops are moving together, and releases
// when there is one troop or no common movement.
TEST_F(GestorGruposBatallaTest, AnOrderReleasesItsTroopsUnlessItLeavesTheirMovementAlone)
{
    const SReleaseCase cases[] = {
        {"select", Msg(17, 1), true, true, false},
        {"deselect", Msg(18, 1), true, true, false},
        {"defensive mode", Msg(33, 1), true, true, false},
        {"line without its flag", Msg(0, 0), true, true, false},
        {"column without its flag, one troop", Msg(3, 0), false, false, false},
        {"halt of a group moving together", Msg(9), true, true, false},
        {"halt of a group not moving together", Msg(9), true, false, true},
        {"halt of one troop in a movement", Msg(9), false, true, true},
        {"running mode of a group moving together", Msg(25, 1), true, true, true},
        {"square of a group moving together", Msg(4, 1), true, true, true},
    };
    for (const SReleaseCase& c : cases)
    {
        // Troops are made anew for each case, so flags or positions changed by one order do not
        // reach the next.
        const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
        const uint32_t b = Batallon(0, 2600.0f, 2000.0f);
        const uint32_t enemy = Batallon(0, 9000.0f, 9000.0f);
        const std::vector<uint32_t> troops =
            c.several ? std::vector<uint32_t>{a, b} : std::vector<uint32_t>{a};
        Group(1, troops);
        // Message 26 only queues an attack, which gives the case something to release. The
        // movement is then made directly through the manager, so that the order of the case is the
        // only one sent while both exist.
        Order(1, Msg(26, enemy, 0));
        ASSERT_EQ(m_pGestor->GetOrderQueue().size(), 1u) << c.name;
        if (c.moving)
        {
            ASSERT_NE(m_pGestor->CreateGroupMotor(troops), nullptr) << c.name;
        }
        Order(1, c.msg);
        EXPECT_EQ(m_pGestor->GetOrderQueue().empty(), c.released) << c.name;
        if (c.moving)
        {
            EXPECT_EQ(m_pGestor->FindMotorWithTroop(a) == nullptr, c.released) << c.name;
        }
        // Cases that release nothing leave their movement and their queued order behind.
        // Destroying from index 0 until none is left copes with the shrinking list; an order left
        // in the queue would make the size check of the next case fail.
        while (m_pGestor->GetGroupMotorCount() > 0)
            m_pGestor->DestroyGroupMotor(m_pGestor->GetGroupMotor(0));
        m_pGestor->DropQueuedOrdersOf(troops);
    }
}

// Covers how the parameters of messages 26, 27 and 28 end up in a queue entry. Update is not
// called here, so the entries stay as queued and the troops hear nothing.
TEST_F(GestorGruposBatallaTest, QueuedOrdersKeepTheirFieldsAndReachNoTroop)
{
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(1, 2600.0f, 2000.0f);
    Group(1, {a, b});
    using SOrden = CGestorGruposBatalla::SOrdenCola;
    Order(1, Msg(26, 900, 0));
    Order(1, Msg(26, 901, 1));
    // The first parameter packs two numbers: the building in the upper 16 bits and the module in
    // the lower 16, here 7 and 3. The next three are the point and the last one asks for close
    // combat.
    Order(1, Msg(27, (7u << 16) | 3u, F(10.0f), F(20.0f), F(30.0f), 1));
    Order(1, Msg(28, 5, 6, 2));
    // Each order takes its troops out of the one before, which is then empty and goes.
    ASSERT_EQ(m_pGestor->GetOrderQueue().size(), 1u);
    // The reference points into the queue itself, so its fields are read before further orders are
    // sent.
    const SOrden& apostar = m_pGestor->GetOrderQueue().back();
    EXPECT_EQ(apostar.m_tipo, SOrden::kApostar);
    EXPECT_EQ(apostar.m_tropas, (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(apostar.m_Apostar.m_uIDEdificio, 5u);
    EXPECT_EQ(apostar.m_Apostar.m_uIDModulo, 6u);
    EXPECT_EQ(apostar.m_Apostar.m_uIdxUbicSet, 2u);

    struct SCase
    {
        sMsg msg;
        uint32_t tipo;
    };
    // A third troop in a group of its own: its orders replace one another but leave the one of a
    // and b alone, which is why the queue ends with two entries and not one or four.
    const uint32_t c = Batallon(0, 4000.0f, 2000.0f);
    Group(2, {c});
    for (const SCase& k :
         {SCase{Msg(26, 900, 0), SOrden::kAtacarDist}, SCase{Msg(26, 901, 1), SOrden::kAtacarCarga},
          SCase{Msg(27, (7u << 16) | 3u, F(10.0f), F(20.0f), F(30.0f), 1), SOrden::kAtacarEdificio}})
    {
        // The second parameter of message 26 picks the type: 0 queues an attack from a distance, 1
        // a charge.
        Order(2, k.msg);
        const SOrden& o = m_pGestor->GetOrderQueue().back();
        EXPECT_EQ(o.m_tipo, k.tipo);
        EXPECT_EQ(o.m_tropas, std::vector<uint32_t>{c});
    }
    // The last pass of the loop queued the attack on the building, so that is the entry at the
    // back.
    const SOrden& edificio = m_pGestor->GetOrderQueue().back();
    EXPECT_EQ(edificio.m_AtacarEdificio.m_uIDEdificio, 7u);
    EXPECT_EQ(edificio.m_AtacarEdificio.m_uIDModulo, 3u);
    EXPECT_FLOAT_EQ(edificio.m_AtacarEdificio.m_punto.y, 20.0f);
    EXPECT_FLOAT_EQ(edificio.m_AtacarEdificio.m_punto.z, 30.0f);
    EXPECT_TRUE(edificio.m_AtacarEdificio.m_bCaC);
    EXPECT_EQ(m_pGestor->GetOrderQueue().size(), 2u);
    for (uint32_t id : {a, b, c})
        EXPECT_TRUE(To(id).empty());
}

// --- One troop --------------------------------------------------------------------------------------------

TEST_F(GestorGruposBatallaTest, OneTroopTakesTheWidestLineItMayAndIsSentToItsOwnPlace)
{
    struct SCase
    {
        uint32_t acciones;
        bool freeSpot;
        // Numbers of the messages the troop receives, in order; empty when the order is passed
        // over.
        std::vector<uint32_t> expected;
    };
    const SCase cases[] = {
        {kTodas, false, {2, 16}},
        {kTodas & ~0x4u, false, {1, 16}},
        {0x1, true, {0, 16, 16}},
        {0x0, false, {}},
    };
    for (const SCase& c : cases)
    {
        const uint32_t a = Batallon(0, 2000.0f, 3000.0f, c.acciones, true);
        // s_Campo is shared by the test AIs, so both values are set again in each case; otherwise
        // the free spot of the third case would still be on in the fourth.
        CTestTropaAI::s_Campo.m_bFreeSpot = c.freeSpot;
        CTestTropaAI::s_Campo.m_FreeSpot = {2100.0f, 3100.0f};
        Group(1, {a});
        m_Voices.clear();
        // Counted after the setup and before the order, so the difference below is due to the
        // order alone.
        const uint32_t stops = Motor(a).m_Stops;
        Order(1, Msg(1, 1));
        EXPECT_EQ(NumbersTo(a), c.expected) << std::hex << c.acciones;
        EXPECT_EQ(m_Voices, std::vector<std::string>{"S_FORM_LINEA_INF"})
            << "the voice plays even when skipped";
        // With no messages received, indexing got below would go past the end of an empty vector.
        if (c.expected.empty())
            continue;
        EXPECT_EQ(Motor(a).m_Stops, stops + 1);
        const std::vector<sMsg> got = To(a);
        EXPECT_EQ(got[0].m_Sender, StrHandle("GESTORGRUPOS"));
        // The first message 16 names the troop's own centre, 2000 and 3000, as its goal. When a
        // free spot is found a second 16 follows with that spot, so the later goal is 2100 and
        // 3100.
        EXPECT_FLOAT_EQ(MsgParamToFloat(got[1].m_P1), 2000.0f);
        EXPECT_FLOAT_EQ(MsgParamToFloat(got[1].m_P2), 3000.0f);
        EXPECT_EQ(got[1].m_P3, 0u) << "no heading";
        if (c.freeSpot)
        {
            EXPECT_FLOAT_EQ(MsgParamToFloat(got[2].m_P1), 2100.0f);
        }
    }
}

// Unlike a line order to two troops, which builds a movement, a square is sent on to both troops,
// followed by message 16, and no group movement appears.
TEST_F(GestorGruposBatallaTest, ASquareStopsEveryTroopWhereItStands)
{
    const uint32_t a = Batallon(0, 2000.0f, 3000.0f, kTodas, true);
    const uint32_t b = Batallon(0, 2600.0f, 3000.0f, kTodas, true);
    Group(1, {a, b});
    Order(1, Msg(4, 1));
    for (uint32_t id : {a, b})
    {
        EXPECT_EQ(NumbersTo(id), (std::vector<uint32_t>{4, 16}));
        EXPECT_EQ(Motor(id).m_Stops, 1u);
    }
    EXPECT_EQ(m_pGestor->GetGroupMotorCount(), 0u);
}

// --- Reinforcements and the one-troop order -------------------------------------------------------------

TEST_F(GestorGruposBatallaTest, ReinforcementsAreHandedToTheServiceAndTheSingleTroopOrderToItsTroop)
{
    const uint32_t arriving = Batallon(0, 5000.0f, 5000.0f);
    // These are the answers the fake service is to give; the order has to carry them back into the
    // variables below.
    m_Colocacion.m_ArrivingTroops = {arriving};
    m_Colocacion.m_ArrivalPoint = {5000.0f, 6000.0f};
    m_Colocacion.m_fArrivalHeading = 1.5f;
    std::vector<uint32_t> troops;
    TVector2 point{};
    float heading = 0.0f;
    // Player and commander travel as numbers in the first and last parameters, the other three are
    // addresses of locals to be filled in. They are read right after the call, so the order has to
    // be carried out before SendToGroup returns.
    Order(kSel, Msg(44, 1, MsgParamFromPtr(&troops), MsgParamFromPtr(&point), MsgParamFromPtr(&heading), 77));
    ASSERT_EQ(m_Colocacion.m_Reinforcements.size(), 1u) << "even for an empty selection";
    EXPECT_EQ(m_Colocacion.m_Reinforcements[0].m_uPlayerID, 1u);
    EXPECT_EQ(m_Colocacion.m_Reinforcements[0].m_uCommander, 77u);
    EXPECT_EQ(troops, std::vector<uint32_t>{arriving});
    EXPECT_FLOAT_EQ(point.y, 6000.0f);
    EXPECT_FLOAT_EQ(heading, 1.5f);

    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(0, 2600.0f, 2000.0f);
    Group(kSel, {a, b});
    // Message 46 names its receiver in the first parameter, so b alone hears it although a is
    // selected too.
    m_pGestor->SendOrderToSelection(Msg(46, b, 1));
    EXPECT_TRUE(To(a).empty());
    EXPECT_EQ(NumbersTo(b), std::vector<uint32_t>{46});
    EXPECT_TRUE(To(arriving).empty());
}

// --- Several troops
// -----------------------------------------------------------------------------------------

TEST_F(GestorGruposBatallaTest, GroupOrdersBecomeMovementsOrReachTheTroops)
{
    struct SCase
    {
        const char* name;
        sMsg msg;
        bool sent;       ///< the message itself reaches both troops
        uint32_t motors; ///< group movements afterwards
        // HUD messages in the order they arrive; an empty list means that none may come.
        std::vector<uint32_t> hud;
    };
    // Orders to two troops fall into two kinds. Line, column, the moves, the waypoint and forming
    // a group end in one movement and are not passed on. Halt, hold position, running at once and
    // ignoring attacks are passed on as they are and build none. Only those that set a destination
    // tell the HUD, with 10 and then 9.
    const SCase cases[] = {
        {"line", Msg(0, 1), false, 1, {}},
        {"column", Msg(3, 1), false, 1, {}},
        {"halt", Msg(9), true, 0, {}},
        {"hold position", Msg(32, 1), true, 0, {}},
        {"move", Msg(12, F(2300.0f), F(15000.0f), 0, 1), false, 1, {10, 9}},
        {"move facing", Msg(13, F(2300.0f), F(15000.0f), 0, F(1.0f)), false, 1, {10, 9}},
        {"waypoint without a movement", Msg(14, F(2300.0f), F(15000.0f)), false, 1, {10, 9}},
        {"run at once without a movement", Msg(24), true, 0, {}},
        {"form a group", Msg(42, 1, 0), false, 1, {}},
        {"ignore attacks", Msg(31, 1), true, 0, {}},
    };
    for (const SCase& c : cases)
    {
        const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
        const uint32_t b = Batallon(1, 2600.0f, 2000.0f);
        Group(1, {a, b});
        Order(1, c.msg);
        for (uint32_t id : {a, b})
        {
            bool received = false;
            // Both number and sender are compared, because a troop may receive other messages
            // besides the order itself.
            for (const sMsg& m : To(id))
                received = received || (m.m_uMsg == c.msg.m_uMsg && m.m_Sender == StrHandle("GESTORGRUPOS"));
            EXPECT_EQ(received, c.sent) << c.name;
        }
        EXPECT_EQ(m_pGestor->GetGroupMotorCount(), c.motors) << c.name;
        EXPECT_EQ(Hud(), c.hud) << c.name;
        // Without this the next case would count the movement of this one. The deferred messages
        // are dropped as well, since they are kept outside the movements and outlast them.
        while (m_pGestor->GetGroupMotorCount() > 0)
            m_pGestor->DestroyGroupMotor(m_pGestor->GetGroupMotor(0));
        CMotorGrupo::ResetDeferred();
        m_pRec->Clear();
    }
}

TEST_F(GestorGruposBatallaTest, AGroupMoveTellsTheHudOnceAskedThenStartedThenWhere)
{
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(0, 2600.0f, 2000.0f);
    Group(1, {a, b});
    // The flag puts message 29 in front of the usual 10 and 9, and is spent by the first move: the
    // second order below brings only 10 and 9.
    m_pGestor->SetNotifyGoGroup(true);
    Order(1, Msg(12, F(2300.0f), F(15000.0f), 1, 1));
    EXPECT_EQ(Hud(), (std::vector<uint32_t>{29, 10, 9}));
    EXPECT_FALSE(m_pGestor->GetNotifyGoGroup());
    // The last entry in the log is the message telling the HUD where the group goes. It carries a
    // map position with its sector, and one unit of difference from the ordered point is accepted.
    const CMessageRecorder::SEntry& where = m_pRec->m_Log.back();
    EXPECT_NEAR(where.m_Target.pos.x, 2300.0f, 1.0f);
    EXPECT_NEAR(where.m_Target.pos.y, 15000.0f, 1.0f);
    EXPECT_NE(where.m_Target.sec, nullptr);
    // The troops are named in the opposite order on purpose: a movement is found by which troops
    // it holds, not by how they are listed.
    CMotorGrupo* pMotor = m_pGestor->FindMotorOfTroops({b, a});
    ASSERT_NE(pMotor, nullptr);
    EXPECT_FALSE(pMotor->IsFinished());
    EXPECT_TRUE(pMotor->IsRunning()) << "P3 runs";

    m_pRec->Clear();
    // A new destination reuses the movement, so pMotor stays good for the last check.
    Order(1, Msg(12, F(2300.0f), F(12000.0f), 0, 1));
    EXPECT_EQ(Hud(), (std::vector<uint32_t>{10, 9}));
    EXPECT_EQ(m_pGestor->GetGroupMotorCount(), 1u) << "the group keeps its movement";

    // Troops in running mode leave the movement and go on their own.
    Datos(b).m_bModoCorrer = true;
    // With b in running mode the movement has to keep a and let b go, so its list shrinks from two
    // troops to one.
    Order(1, Msg(13, F(2300.0f), F(9000.0f), 0, F(0.5f)));
    EXPECT_EQ(pMotor->GetTroops(), std::vector<uint32_t>{a});
}

TEST_F(GestorGruposBatallaTest, MarchAndDistributionAndBuildingsReachTheRightTroops)
{
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(0, 2600.0f, 2400.0f);
    Group(1, {a, b});

    // The movement is made directly and not by an order, so the log and the deferred list hold
    // only what follows.
    CMotorGrupo* pMotor = m_pGestor->CreateGroupMotor({a, b});
    ASSERT_NE(pMotor, nullptr);
    Order(1, Msg(24));
    EXPECT_TRUE(To(a).empty()) << "the movement marches them";
    // An order to run at once leaves one deferred message for each of the two troops. They would
    // go out on Update, which is not called here, so the message counts further down are not
    // disturbed.
    EXPECT_EQ(CMotorGrupo::GetDeferredCount(), 2u);
    EXPECT_EQ(CMotorGrupo::GetDeferred()[1].m_Msg.m_uMsg, 24u);

    // One place for each troop, in group order: a should be sent to the first and b to the second.
    m_Colocacion.m_Places = {{{7000.0f, 7100.0f}, nullptr}, {{7600.0f, 7500.0f}, nullptr}};
    Order(1, Msg(16, F(7300.0f), F(7300.0f)));
    ASSERT_EQ(m_Colocacion.m_Distributions.size(), 1u);
    // The pivot handed to the service is the middle of the group: (2000 + 2600) / 2 = 2300 across
    // and (2000 + 2400) / 2 = 2200 down.
    EXPECT_FLOAT_EQ(m_Colocacion.m_Distributions[0].m_Pivot.x, 2300.0f);
    EXPECT_FLOAT_EQ(m_Colocacion.m_Distributions[0].m_Pivot.y, 2200.0f);
    EXPECT_FLOAT_EQ(m_Colocacion.m_Distributions[0].m_Target.pos.x, 7300.0f);
    // Each troop now has its own destination, so the common movement has to stop or it would pull
    // them elsewhere.
    EXPECT_TRUE(pMotor->IsStopped());
    for (uint32_t i = 0; i < 2; ++i)
    {
        const std::vector<sMsg> got = To(i == 0 ? a : b);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].m_uMsg, 16u);
        EXPECT_EQ(got[0].m_Sender, StrHandle("GESTORGRUPOS"));
        EXPECT_FLOAT_EQ(MsgParamToFloat(got[0].m_P1), m_Colocacion.m_Places[i].pos.x);
        EXPECT_FLOAT_EQ(MsgParamToFloat(got[0].m_P2), m_Colocacion.m_Places[i].pos.y);
    }

    // From here a counts as being inside building 4 and b as outside. Both orders go to the whole
    // group, and each troop should hear just the one that makes sense for it.
    Datos(a).m_idEdificio = 4;
    m_pRec->Clear();
    Order(1, Msg(22, 4, 1, 0));
    Order(1, Msg(23));
    EXPECT_EQ(NumbersTo(a), std::vector<uint32_t>{23}) << "inside: only leaves";
    EXPECT_EQ(NumbersTo(b), std::vector<uint32_t>{22}) << "outside: only occupies";
}

struct SAttackCase
{
    const char* name;
    sMsg msg;
    uint32_t flags[4];
    // Signed and wider than the flags so that -1 can mean that the troop gets no message, while 0
    // and 1 are attack modes.
    int64_t expected[4]; ///< P2 (19) or P5 (21) received, -1 for nothing
};

// Four troops with different abilities receive one attack. Against troops 0x40 allows fire and
// 0x80 melee; against a building 0x200 allows fire and 0x400 the assault. A troop with only the
// other ability gets the order with its mode changed: asked for melee, one that has just 0x40
// receives mode 0. With neither, it receives nothing.
TEST_F(GestorGruposBatallaTest, AttacksGoAsEachTroopCanAndATroopThatCannotIsPassedOver)
{
    const SAttackCase cases[] = {
        {"fire on troops", Msg(19, 0, 0, 1, 9, 9), {0x40, 0x80, 0x0, 0x40}, {0, 1, -1, 0}},
        {"melee on troops", Msg(19, 0, 1, 1, 9, 9), {0x80, 0x40, 0x0, 0x80}, {1, 0, -1, 1}},
        {"fire on a building",
         Msg(21, 0x30002, F(1.0f), F(2.0f), F(3.0f), 0),
         {0x200, 0x400, 0x0, 0x200},
         {0, 1, -1, 0}},
        {"assault on a building",
         Msg(21, 0x30002, F(1.0f), F(2.0f), F(3.0f), 1),
         {0x400, 0x200, 0x0, 0x400},
         {1, 0, -1, 1}},
    };
    for (const SAttackCase& c : cases)
    {
        const uint32_t target = Batallon(0, 9000.0f, 9000.0f);
        std::vector<uint32_t> troops;
        for (uint32_t i = 0; i < 4; ++i)
            troops.push_back(Batallon(0, 2000.0f + 600.0f * static_cast<float>(i), 2000.0f, c.flags[i]));
        Group(1, troops);
        // The table cannot know the identifier of a target made inside the loop, so it is written
        // into a copy of the order.
        sMsg msg = c.msg;
        if (msg.m_uMsg == 19)
            msg.m_P1 = target;
        Order(1, msg);
        for (uint32_t i = 0; i < 4; ++i)
        {
            const std::vector<sMsg> got = To(troops[i]);
            if (c.expected[i] < 0)
            {
                EXPECT_TRUE(got.empty()) << c.name << " troop " << i;
                continue;
            }
            ASSERT_EQ(got.size(), 1u) << c.name << " troop " << i;
            EXPECT_EQ(got[0].m_uMsg, msg.m_uMsg);
            EXPECT_EQ(got[0].m_P1, msg.m_P1);
            // The mode sits in the second parameter of message 19 and in the fifth of message 21.
            EXPECT_EQ(msg.m_uMsg == 19 ? got[0].m_P2 : got[0].m_P5, static_cast<MsgParam>(c.expected[i]))
                << c.name << " troop " << i;
            EXPECT_EQ(got[0].m_P3, msg.m_P3);
            // The cases send 9 and 9 in the last two parameters of message 19. When the mode is
            // changed those extras have to be gone, so a troop that switches from fire to melee
            // sees zeros there.
            if (msg.m_uMsg == 19 && got[0].m_P2 != msg.m_P2)
            {
                EXPECT_EQ(got[0].m_P4 + got[0].m_P5, 0u) << "a changed attack carries no more";
            }
        }
        m_pRec->Clear();
    }
}

// --- Voices ---------------------------------------------------------------------------------------------

TEST_F(GestorGruposBatallaTest, TheFirstTroopWithAVoiceForTheOrderSpeaksForTheGroup)
{
    struct SCase
    {
        sMsg msg;
        // Classes in group order, which matters: the search for a voice starts at the front.
        std::vector<uint32_t> classes;
        const char* voice; ///< null for silence
    };
    // The voice depends on the message, its parameters and the class. A group of artillery and
    // cavalry told to form a column speaks with the cavalry line, as artillery alone is silent.
    // For message 11 the sign of the angle chooses the side once whole turns are removed: 2 pi +
    // 0.5 counts as 0.5 and gives the right. Switching running or holding off is silent.
    const SCase cases[] = {
        {Msg(1, 1), {2}, "S_FORM_LINEA_INF"},
        {Msg(2, 1), {1}, "S_FORM_LINEA_CAB"},
        {Msg(3, 1), {2}, nullptr},
        {Msg(3, 1), {2, 1}, "S_FORM_COLUMNA_CAB"},
        {Msg(4, 1), {2}, "S_FORM_CUADRO"},
        {Msg(9), {2}, "S_STOP_ART"},
        {Msg(11, F(1.0f)), {0}, "S_FORM_REALIGN_RIGHT_INF"},
        {Msg(11, F(-1.0f)), {1}, "S_FORM_REALIGN_LEFT_CAB"},
        {Msg(11, F(2.0f * kPi + 0.5f)), {2}, "S_FORM_REALIGN_RIGHT_ART"},
        {Msg(12, F(2000.0f), F(2000.0f)), {1}, "S_MOVER_CAB"},
        {Msg(13, F(2000.0f), F(2000.0f)), {2}, "S_MOVER_ART"},
        {Msg(19, 0, 1), {2, 0}, "S_ATACAR_CAC_INF"},
        {Msg(19, 0, 2), {0}, nullptr},
        {Msg(20), {1}, "S_ATACAR_DISTANCIA_CAB"},
        {Msg(21, 0, 0, 0, 0, 1), {2}, "S_ATACAR_DISTANCIA_ART"},
        {Msg(22, 1, 1), {0}, "S_OCUPAR_EDIFICIO"},
        {Msg(23), {2}, "S_DESOCUPAR_EDIFICIO"},
        {Msg(25, 1), {0}, "S_MODO_CORRER_INF"},
        {Msg(25, 0), {0}, nullptr},
        {Msg(25, 1), {2}, nullptr},
        {Msg(32, 1), {2}, "S_HOLD_POSITION_ART"},
        {Msg(32, 0), {0}, nullptr},
        {Msg(33, 1), {1}, "S_MODO_DEFENSIVO_CAB"},
        {Msg(42, 0), {0}, "S_FORM_GROUP"},
        {Msg(31, 1), {0}, nullptr},
    };
    for (const SCase& c : cases)
    {
        std::vector<uint32_t> troops;
        // The current size is read before the troop is added, so the first stands at x 2000 and
        // the second at 2600.
        for (uint32_t clase : c.classes)
            troops.push_back(Batallon(clase, 2000.0f + 600.0f * static_cast<float>(troops.size()), 3000.0f));
        Group(1, troops);
        m_Voices.clear();
        Order(1, c.msg);
        // The whole list is compared, so a second voice fails the test just as a wrong one does,
        // and silence has to be an empty list.
        const std::vector<std::string> expected =
            c.voice != nullptr ? std::vector<std::string>{c.voice} : std::vector<std::string>{};
        EXPECT_EQ(m_Voices, expected) << "message " << c.msg.m_uMsg << " to class " << c.classes[0];
        while (m_pGestor->GetGroupMotorCount() > 0)
            m_pGestor->DestroyGroupMotor(m_pGestor->GetGroupMotor(0));
        m_pRec->Clear();
    }
}

// Message 19 with mode 0 may name the class of the target or use the plain line, decided by a
// random draw. The same seed is set twice, so the test knows the draw the manager is about to get
// and can predict the voice.
TEST_F(GestorGruposBatallaTest, AFireOrderNamesTheTargetsClassOnOneDrawAboveAHalf)
{
    struct SCase
    {
        uint32_t clase;
        uint32_t targetClass;
        const char* specific;
        const char* plain;
    };
    const SCase cases[] = {
        {0, 0, "S_ATACAR_DISTANCIA_INF_ON_INF", "S_ATACAR_DISTANCIA_INF"},
        {0, 2, "S_ATACAR_DISTANCIA_INF_ON_ART", "S_ATACAR_DISTANCIA_INF"},
        {1, 1, "S_ATACAR_DISTANCIA_CAB_ON_CAB", "S_ATACAR_DISTANCIA_CAB"},
        {1, 0, "S_ATACAR_DISTANCIA_CAB_ON_INF", "S_ATACAR_DISTANCIA_CAB"},
    };
    for (const SCase& c : cases)
    {
        const uint32_t target = Batallon(c.targetClass, 9000.0f, 9000.0f);
        const uint32_t a = Batallon(c.clase, 2000.0f, 2000.0f);
        Group(1, {a});
        for (uint32_t seed = 1; seed <= 6; ++seed)
        {
            RandomSetSeed(seed);
            const float draw = RandomFloat();
            const float next = RandomFloat();
            // Rewinds the generator after the peek. The order should use up the first number only,
            // so the RandomFloat that follows has to equal next; a manager drawing twice, or not
            // at all, would leave the sequence elsewhere.
            RandomSetSeed(seed);
            m_Voices.clear();
            Order(1, Msg(19, target, 0, 1));
            EXPECT_EQ(m_Voices, std::vector<std::string>{draw > 0.5f ? c.specific : c.plain}) << seed;
            EXPECT_EQ(RandomFloat(), next) << "one draw";
        }
    }
    const uint32_t art = Batallon(2, 2000.0f, 4000.0f);
    Group(2, {art});
    m_Voices.clear();
    // Artillery uses its plain line even against artillery. No seed is set because the draw should
    // make no difference here.
    Order(2, Msg(19, art, 0, 1));
    EXPECT_EQ(m_Voices, std::vector<std::string>{"S_ATACAR_DISTANCIA_ART"});
    m_Voices.clear();
    // No battalion has this identifier, so there is no class to name, and even the plain line is
    // left out.
    Order(2, Msg(19, 4242, 0, 1));
    EXPECT_TRUE(m_Voices.empty()) << "no voice for a target that does not exist";
}

// --- The order queue
// ----------------------------------------------------------------------------------------

TEST_F(GestorGruposBatallaTest, AOneTroopOrderRunsWhenItsTroopHaltsWaitsWhileItGoesAndIsDroppedOtherwise)
{
    UseFakeState<2>();
    UseFakeState<3>();
    struct SCase
    {
        int32_t action; ///< -1: the state the battalion starts in
        bool carriedOut;
        bool kept;
    };
    // The state the battalion starts in counts as halted, so the order runs and leaves the queue.
    // In state 2 it stays queued, with nothing sent. In state 3 it is dropped without being
    // carried out.
    const SCase cases[] = {{-1, true, false}, {2, false, true}, {3, false, false}};
    for (const SCase& c : cases)
    {
        const uint32_t enemy = Batallon(0, 9000.0f, 9000.0f);
        const uint32_t a = Batallon(0, 2000.0f, 2000.0f, kTodas, true);
        const uint32_t other = Batallon(0, 4000.0f, 2000.0f);
        if (c.action >= 0)
            AI(a)->ChangeState(static_cast<uint32_t>(c.action), nullptr, StrHandle(), false);
        // The selection holds an unrelated troop, to show that carrying out a queued order neither
        // changes the selection nor sends that troop a message.
        Group(kSel, {other});
        Group(1, {a});
        Order(1, Msg(26, enemy, 1));
        m_pGestor->Update();
        const std::vector<sMsg> got = To(a);
        EXPECT_EQ(!got.empty(), c.carriedOut) << c.action;
        if (c.carriedOut)
        {
            // Only the last message is examined, since others may come before the attack. The
            // queued charge arrives as message 19 with the enemy in the first parameter and mode 1
            // in the second.
            EXPECT_EQ(got.back().m_uMsg, 19u);
            EXPECT_EQ(got.back().m_P1, enemy);
            EXPECT_EQ(got.back().m_P2, 1u) << "a charge";
            EXPECT_EQ(got.back().m_P3, 1u);
        }
        EXPECT_EQ(m_pGestor->GetOrderQueue().size(), c.kept ? 1u : 0u) << c.action;
        EXPECT_EQ(m_pGestor->GetGroup(kSel), std::vector<uint32_t>{other}) << "the selection is given back";
        EXPECT_TRUE(To(other).empty()) << "nor told of it";
        // The waiting case keeps its order, which would otherwise still be counted when the next
        // case expects an empty queue.
        m_pGestor->DropQueuedOrdersOf({a});
    }
}

// Two orders are queued for {a, b} and {d, c}, and then one movement takes a, b and c. While it
// goes, Update gives both orders the troops of the movement; once it stops, the next Update
// carries out both.
TEST_F(GestorGruposBatallaTest, AGroupOrderTakesOverItsMovementAndRunsWhenItStops)
{
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(0, 2600.0f, 2000.0f);
    const uint32_t c = Batallon(0, 3200.0f, 2000.0f);
    const uint32_t d = Batallon(0, 5000.0f, 2000.0f);
    Group(1, {a, b});
    Order(1, Msg(28, 5, 6, 2));
    Group(2, {d, c});
    Order(2, Msg(26, a, 0));
    ASSERT_EQ(m_pGestor->GetOrderQueue().size(), 2u);

    CMotorGrupo* pMotor = m_pGestor->CreateGroupMotor({a, b, c});
    // The movement needs a real destination, as only a moving group makes the orders wait.
    ASSERT_TRUE(pMotor->GoTo(m_Map.Locate({2600.0f, 18000.0f}, 0xFFFFF), false, false, 0.0f));
    m_pRec->Clear();
    m_pGestor->Update();
    ASSERT_EQ(m_pGestor->GetOrderQueue().size(), 2u) << "both wait for the moving group";
    EXPECT_EQ(m_pGestor->GetOrderQueue().front().m_tropas, (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(m_pGestor->GetOrderQueue().back().m_tropas, (std::vector<uint32_t>{a, b, c}))
        << "d has no movement; c's is taken over";

    pMotor->Stop();
    m_pRec->Clear();
    m_pGestor->Update();
    EXPECT_TRUE(m_pGestor->GetOrderQueue().empty());
    for (uint32_t id : {a, b, c})
    {
        const std::vector<uint32_t> got = NumbersTo(id);
        // Queued message 28 reaches the troops as 22 and queued message 26 as 19. They are
        // searched for and not compared as a list, because the troops may hear other messages too.
        EXPECT_NE(std::find(got.begin(), got.end(), 22u), got.end());
        EXPECT_NE(std::find(got.begin(), got.end(), 19u), got.end());
    }
    EXPECT_TRUE(To(d).empty());
    // The selection was empty before the orders ran and has to be empty again afterwards.
    EXPECT_TRUE(m_pGestor->IsGroupEmpty(kSel));

    Group(1, {a, d});
    Order(1, Msg(26, c, 0));
    // An order for several troops waits on their movement. With the movements gone there is
    // nothing left to wait for, and the order is dropped, not carried out.
    while (m_pGestor->GetGroupMotorCount() > 0)
        m_pGestor->DestroyGroupMotor(m_pGestor->GetGroupMotor(0));
    m_pGestor->Update();
    EXPECT_TRUE(m_pGestor->GetOrderQueue().empty()) << "no movement holds any of its troops";
}

// --- Update ----------------------------------------------------------------------------------------------

TEST_F(GestorGruposBatallaTest, DeferredMessagesGoOneAStepOrDownToTwenty)
{
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    // Each Update sends at least one deferred message, and more when over twenty are waiting: 25
    // pending send 5 and leave 20, while 5 pending send 1 and leave 4.
    for (const auto& [pending, left] : {std::pair{25u, 20u}, std::pair{5u, 4u}})
    {
        // The list is shared by the class, so what the first pair leaves behind has to go before
        // the second is counted.
        CMotorGrupo::ResetDeferred();
        m_pRec->Clear();
        for (uint32_t i = 0; i < pending; ++i)
            CMotorGrupo::Defer(a, Msg(24, i));
        m_pGestor->Update();
        EXPECT_EQ(CMotorGrupo::GetDeferredCount(), left) << pending;
        EXPECT_EQ(To(a).size(), pending - left) << pending;
    }
}

TEST_F(GestorGruposBatallaTest, MovementsGoWhenStoppedAloneOrEmptyAndTellTheHudOfChangesAndArrival)
{
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(0, 2600.0f, 2000.0f);
    const uint32_t c = Batallon(0, 6000.0f, 2000.0f);
    // Three movements for one Update: a stopped pair, a stopped single troop and one without
    // troops that was never stopped. Only the pair should be left.
    CMotorGrupo* pPair = m_pGestor->CreateGroupMotor({a, b});
    CMotorGrupo* pAlone = m_pGestor->CreateGroupMotor({c});
    m_pGestor->CreateGroupMotor({});
    pPair->Stop();
    pAlone->Stop();
    m_pGestor->Update();
    ASSERT_EQ(m_pGestor->GetGroupMotorCount(), 1u);
    EXPECT_EQ(m_pGestor->GetGroupMotor(0), pPair) << "a stopped pair stays";
    EXPECT_TRUE(Hud().empty());

    ASSERT_TRUE(pPair->GoTo(m_Map.Locate({2300.0f, 18000.0f}, 0xFFFFF), false, false, 0.0f));
    m_pGestor->Update();
    EXPECT_TRUE(Hud().empty()) << "moving with the same troops";
    // With b taken out the movement goes on with a alone. It survives because it is still moving;
    // the single troop above lost its movement because it had stopped.
    m_pGestor->RemoveTroopFromGroupMoves(b);
    m_pGestor->Update();
    EXPECT_EQ(Hud(), std::vector<uint32_t>{18});
    EXPECT_EQ(m_pRec->m_Log.back().m_Msg.m_P1, 0u) << "the movement's place in the list";

    // At its target the movement finishes and says so once.
    m_pRec->Clear();
    // The troop is put at its destination by hand, as these tests do not walk it there. Its
    // located position and its centre are changed together so that they agree.
    Place(a, 2300.0f, 18000.0f);
    Datos(a).m_Pos = m_Map.Locate({2300.0f, 18000.0f}, 0xFFFFF);
    Datos(a).m_Center = Datos(a).m_Pos.pos;
    // Arrival may take a few steps. The limit of ten makes a movement that never finishes fail the
    // check below instead of hanging the test.
    for (uint32_t i = 0; i < 10 && !pPair->IsFinished(); ++i)
        m_pGestor->Update();
    EXPECT_TRUE(pPair->IsFinished());
    EXPECT_EQ(Hud(), std::vector<uint32_t>{19});
    // One more step after arrival must not repeat message 19, nor remove the finished movement
    // although it holds a single troop.
    m_pGestor->Update();
    EXPECT_EQ(Hud(), std::vector<uint32_t>{19});
    EXPECT_EQ(m_pGestor->GetGroupMotorCount(), 1u) << "a finished movement waits for the next order";
}

// --- Selection helpers and queries ------------------------------------------------------------------------

TEST_F(GestorGruposBatallaTest, SelectingAndAssigningTheSelectionItselfChangesNothing)
{
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(0, 2600.0f, 2000.0f);
    Group(kSel, {a, b});
    // Four kinds of call that must do nothing: selecting the selection, assigning it to itself,
    // selecting the empty group 3, and using index 13, which is no valid group.
    m_pGestor->SelectGroup(kSel);
    m_pGestor->AssignSelectionToGroup(kSel);
    m_pGestor->SelectGroup(3);
    m_pGestor->SelectGroup(13);
    m_pGestor->AssignSelectionToGroup(13);
    EXPECT_EQ(m_pGestor->GetGroup(kSel), (std::vector<uint32_t>{a, b}));
    EXPECT_TRUE(To(a).empty()) << "no deselect and select again";

    Group(4, {a});
    // Both selected troops go to group 6, and a leaves group 4 on the way, since assigning a
    // selection takes its troops out of the numbered group they were in.
    m_pGestor->AssignSelectionToGroup(6);
    EXPECT_TRUE(m_pGestor->IsGroupEmpty(4)) << "taken out of the numbered groups";
    EXPECT_EQ(m_pGestor->GetGroup(6), (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(m_pGestor->NumberedGroupOf(b), 6u);
    // Adding b directly leaves it in group 6 as well, as selecting that group below shows, yet the
    // answer is 0. A caller cannot tell that from a troop without a group.
    Group(0, {b});
    EXPECT_EQ(m_pGestor->NumberedGroupOf(b), 0u) << "group 0 and no group answer alike";

    // The selection is emptied first, so choosing group 6 really changes it and a is told once
    // with message 17.
    Group(kSel, {});
    m_pGestor->SelectGroup(6);
    EXPECT_EQ(m_pGestor->GetGroup(kSel), (std::vector<uint32_t>{a, b}));
    EXPECT_EQ(NumbersTo(a), std::vector<uint32_t>{17});
}

TEST_F(GestorGruposBatallaTest, BadGroupIndexesAndUnknownTroopsAreIgnored)
{
    const uint32_t a = Batallon(1, 2000.0f, 2000.0f);
    // An index just past the valid ones and the largest possible value: both are turned away
    // before a voice is chosen.
    m_pGestor->SendToGroup(Msg(9), 13);
    m_pGestor->SendToGroup(Msg(9), 0xFFFFFFFFu);
    EXPECT_TRUE(m_Voices.empty());
    // A network order's troops: one that names no battalion is dropped, the others still obey.
    Group(CGestorGruposBase::kGrupoRed, {4242, a});
    Order(CGestorGruposBase::kGrupoRed, Msg(9));
    EXPECT_EQ(NumbersTo(a), std::vector<uint32_t>{9});
    EXPECT_EQ(m_Voices, std::vector<std::string>{"S_STOP_CAB"});
    // With only an unknown troop in the group, neither the order naming it nor the move may fail,
    // and no movement may be built around nobody.
    Group(CGestorGruposBase::kGrupoRed, {4242});
    Order(CGestorGruposBase::kGrupoRed, Msg(46, 4242));
    Order(CGestorGruposBase::kGrupoRed, Msg(12, F(2000.0f), F(9000.0f)));
    EXPECT_EQ(m_pGestor->GetGroupMotorCount(), 0u);
}

TEST_F(GestorGruposBatallaTest, GroupQueriesCombineTheirTroops)
{
    // The masks differ so that combining them can be checked: 0x1 and 0x20 are shared by the
    // infantry and the cavalry, 0x40 and 0x4000 are the infantry's alone, and 0x80 is the
    // cavalry's.
    const uint32_t inf = Batallon(0, 2000.0f, 2000.0f, 0x40 | 0x20 | 0x4000 | 0x1);
    const uint32_t cab = Batallon(1, 4000.0f, 2000.0f, 0x80 | 0x20 | 0x1);
    // This battery has a troop AI and so a state to ask about; the one called silent has none, and
    // may not count as idle.
    const uint32_t art = Batallon(2, 6000.0f, 5000.0f, 0x40 | 0x8000, true);
    const uint32_t silent = Batallon(2, 8000.0f, 5000.0f);
    Datos(inf).m_bModoDefensivo = false;
    Datos(cab).m_bModoDefensivo = false;
    Datos(art).m_bModoDefensivo = true;
    Datos(cab).m_bModoCorrer = true;
    // Kept apart from the available actions set above, so a query for the initial flags cannot
    // pass by returning the current ones.
    Datos(inf).m_uFlagsAccionesDisponiblesOrig = 0x3;
    Group(1, {inf});
    Group(2, {inf, cab});
    Group(3, {art});
    Group(4, {cab, art});
    Group(6, {silent});

    struct SCase
    {
        const char* name;
        bool got;
        bool expected;
    };
    // The queries run while the table is being built, after the groups are filled. Group 5 is left
    // empty throughout: a question about all of its troops answers false, not true for want of a
    // counterexample.
    const SCase cases[] = {
        {"several of two", m_pGestor->GroupHasSeveral(2), true},
        {"several of one", m_pGestor->GroupHasSeveral(1), false},
        {"troops of an empty group", m_pGestor->GroupHasTroops(5), false},
        {"all artillery", m_pGestor->GroupAllArtillery(3), true},
        {"all artillery of a mix", m_pGestor->GroupAllArtillery(4), false},
        {"all artillery of nothing", m_pGestor->GroupAllArtillery(5), false},
        {"has artillery", m_pGestor->GroupHasArtillery(4), true},
        {"artillery idle", m_pGestor->GroupArtilleryIdle(4), true},
        {"artillery firing", m_pGestor->GroupArtilleryFiring(4), false},
        {"artillery without a state is not idle", m_pGestor->GroupArtilleryIdle(6), false},
        {"all ready of nothing", m_pGestor->GroupAllArtilleryReady(5), false},
        {"can fire", m_pGestor->GroupCanFire(4, false), true},
        {"can fire without artillery", m_pGestor->GroupCanFire(4, true), false},
        {"in melee of nothing", m_pGestor->GroupAllInMelee1(5), false},
        {"defensive", m_pGestor->GroupHasMoveFlag1(2), false},
        {"defensive with the battery", m_pGestor->GroupHasMoveFlag1(4), true},
        {"running", m_pGestor->GroupHasMoveFlag2(4), true},
        {"running without the cavalry", m_pGestor->GroupHasMoveFlag2(1), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;

    EXPECT_EQ(m_pGestor->GroupTypeFlags(4), kCaballeria | kArtilleria);
    EXPECT_EQ(m_pGestor->GroupActionFlags(1, true, false), 0x40u | 0x20u | 0x4000u | 0x1u)
        << "one troop: as is";
    // For two troops the masks are joined and three bits are then removed: 0x4061 with 0xA1 gives
    // 0x40, 0x80 and 0x1. With the last argument true only shared bits stay, and since 0x20 is
    // removed there too, just 0x1 is left.
    EXPECT_EQ(m_pGestor->GroupActionFlags(2, true, false), 0x40u | 0x80u | 0x1u)
        << "never 0x20, 0x4000, 0x8000";
    EXPECT_EQ(m_pGestor->GroupActionFlags(2, true, true), 0x1u);
    EXPECT_EQ(m_pGestor->GroupActionFlags(1, false, true), 0x3u) << "the initial flags";
    // An empty group must give 0; starting from a full mask and narrowing it would leave every bit
    // set.
    EXPECT_EQ(m_pGestor->GroupActionFlags(5, true, true), 0u);
    const TVector2 centre = m_pGestor->GroupCentre(4, false);
    // The mean of the cavalry and the battery: (4000 + 6000) / 2 = 5000 and (2000 + 5000) / 2 =
    // 3500.
    EXPECT_FLOAT_EQ(centre.x, 5000.0f);
    EXPECT_FLOAT_EQ(centre.y, 3500.0f);
}

// A cluster is what lies near one troop, not a chain of neighbours. In the last case the troops
// stand 6000 apart: each end reaches only the middle one, while the middle reaches both, so its
// three win with a mean of 7000. At 7500 two troops no longer join, and of equal clusters the
// first is taken.
TEST_F(GestorGruposBatallaTest, TheLargestClusterIsTheFirstOfTheBiggest)
{
    struct SCase
    {
        const char* name;
        std::vector<TVector2> places;
        TVector2 centre;
    };
    const SCase cases[] = {
        {"two equal clusters", {{1000, 1000}, {3000, 1000}, {15000, 15000}, {17000, 15000}}, {2000, 1000}},
        {"the later one bigger",
         {{1000, 1000}, {15000, 15000}, {16000, 15000}, {17000, 15000}},
         {16000, 15000}},
        {"7500 apart is apart", {{1000, 1000}, {8500, 1000}}, {1000, 1000}},
        {"the middle of a chain reaches both ends",
         {{1000, 1000}, {7000, 1000}, {13000, 1000}},
         {7000, 1000}},
    };
    for (const SCase& c : cases)
    {
        std::vector<uint32_t> troops;
        for (const TVector2& p : c.places)
            troops.push_back(Batallon(0, p.x, p.y));
        Group(1, troops);
        const TVector2 got = m_pGestor->LargestClusterCentre(1);
        EXPECT_FLOAT_EQ(got.x, c.centre.x) << c.name;
        EXPECT_FLOAT_EQ(got.y, c.centre.y) << c.name;
    }
}

TEST_F(GestorGruposBatallaTest, TheDragBoxTakesThePlayersTroopsWithASoldierInsideBoundsIncluded)
{
    // A top-down screen: one virtual pixel per ten world units, x across and z down.
    const float sx = GetScreenScaleX() > 0.0f ? GetScreenScaleX() : 1.0f;
    const float sy = GetScreenScaleY() > 0.0f ? GetScreenScaleY() : 1.0f;
    m_pGestor->SetScreenProjector(
        [=](const TVector3& p) {
            // The projector answers in real pixels, hence the scale, while the box is given in
            // virtual ones. World x 2000 becomes 200 virtual pixels.
            return TVector2{p.x / 10.0f * sx, p.z / 10.0f * sy};
        });
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    const uint32_t b = Batallon(0, 6000.0f, 2000.0f);
    const uint32_t selected = Batallon(0, 2500.0f, 2500.0f);
    // Belongs to player 2 and stands inside the large box below, so only the owner keeps it out.
    const uint32_t enemy = MakeTropa(2, kInfanteria, 600, {}, 2);
    Place(enemy, 2200.0f, 2200.0f);
    Group(kSel, {selected});
    // The box is tested against soldiers and not the centre of the battalion, so the exact place
    // of one soldier is needed for the smallest box.
    auto soldier = [&](uint32_t id)
    { return Soldado(Datos(id).m_Unidades.front())->m_svcDatosUnidad.m_Pos.pos; };
    const TVector2 s = soldier(a);

    // Starts with a value that is no result, to show that the query replaces the content of the
    // list and does not add to it.
    std::vector<uint32_t> out{99};
    EXPECT_TRUE(m_pGestor->TroopsInRect({s.x / 10.0f, s.y / 10.0f}, {s.x / 10.0f, s.y / 10.0f}, 1, out))
        << "a box of one point on a soldier";
    EXPECT_EQ(out, std::vector<uint32_t>{a});
    // This box spans 10000 by 7000 world units and so covers the four battalions; the selected one
    // and the enemy are left out by rule and not by place.
    EXPECT_TRUE(m_pGestor->TroopsInRect({0.0f, 0.0f}, {1000.0f, 700.0f}, 1, out));
    EXPECT_EQ(out, (std::vector<uint32_t>{a, b})) << "not the selected one, nor another player's";
    EXPECT_FALSE(m_pGestor->TroopsInRect({1000.0f, 700.0f}, {0.0f, 0.0f}, 1, out)) << "corners the wrong way";
    EXPECT_TRUE(out.empty());
}

TEST_F(GestorGruposBatallaTest, TheDragBoxUsesTheCameraFoundWhenTheManagerWasBuilt)
{
    // A camera offered above the manager's owner; the box is drawn later, while the tree's current node is
    // one the camera is not above (as when the HUD handles input or another proc updates). A camera never
    // started puts every point at the screen's origin.
    game::ICamera camara;
    m_pTree->AddService<game::ICamera>(&camara);
    // Built after the camera is offered, because it looks for the camera at that moment, and
    // declared after it, so the camera outlives it. No projector is set on this manager, which
    // leaves the camera to place the points.
    CGestorGruposBatalla gestor(nullptr, Servicios());
    ASSERT_TRUE(gestor.Init(1));
    const uint32_t a = Batallon(0, 2000.0f, 2000.0f);
    Make("elsewhere");

    std::vector<uint32_t> out;
    // The camera puts the soldiers at the origin, so a box of that single point holds them, given
    // that its bounds count as inside.
    EXPECT_TRUE(gestor.TroopsInRect({0.0f, 0.0f}, {0.0f, 0.0f}, 1, out));
    EXPECT_EQ(out, std::vector<uint32_t>{a});
    gestor.Release();
}
} // namespace gestor_grupos_batalla_test
