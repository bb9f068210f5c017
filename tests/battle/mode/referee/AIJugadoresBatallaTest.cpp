// The referee of a land battle: its players and battle AI, the victory check with its confirmation and time
// limit, the cheers, the write-back into the campaign state and the switch to the next mode; and the computer
// and network players.
#include "battle/mode/players/AIJugadoresBatalla.h"
#include "app/services/GestorEstadisticas.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/mode/players/GestorGruposBase.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "battle/mode/referee/EsperaColocacionRed.h"
#include "net/NetLockstep.h"
#include "support/NetGameFixture.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeTroops.h"
#include "support/RecordingProc.h"
#include "support/SbText.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using game::sSubCondicion;
// Steps the land battle's referee by hand against a fake campaign state, fake troops and recording
// hooks. SetUp fills the state with an attacker and a defender, StartReferee builds the referee
// under the root, and Steps stands for the passing of time, ten updates to a second. A test sets
// the players before StartReferee, then changes troops, objectives or the timer and reads the
// outcome from m_Estado, from the fakes' static lists and from what the hooks recorded. The last
// test, outside the fixture, runs two networked machines through the placement wait that precedes
// a battle.
constexpr uint32_t kAtacante = 1;
constexpr uint32_t kDefensor = 2;

/// A local human as the referee sees it: it only hears of the end.
class CFakeHumano final : public CAIJugadorBase
{
public:
    explicit CFakeHumano(CProc* pParent) : CAIJugadorBase(pParent) {}
    int32_t GetKind() const override { return kHumano; }
    void OnBattleEnd(uint32_t uIDGanador) override { s_Ends.push_back(uIDGanador); }
    // Static so that tests can read it without reaching the players the factory makes. SetUp
    // clears it, as it outlives each test.
    static inline std::vector<uint32_t> s_Ends;
};

/// A battle AI that records how it was set up.
class CFakeAI final : public game::CAI_Player
{
public:
    explicit CFakeAI(CProc* pParent) : CAI_Player(pParent) {}
    bool Init(int32_t iBando, uint32_t uIDJugador, int32_t iExtra) override
    {
        // Each row is the side, the player id and the extra argument, in that order; side 1
        // attacks and side 0 defends.
        s_Inits.push_back({iBando, static_cast<int32_t>(uIDJugador), iExtra});
        // The referee is under test, not the AI: no script, graph or managers.
        m_atacante = iBando == 1;
        m_id = uIDJugador;
        return true;
    }
    static inline std::vector<std::vector<int32_t>> s_Inits;
};

struct SSwitch
{
    uint32_t uLeave;
    uint32_t uEnter;
    bool bAtOnce;
};

class RefereeTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(CreateMsgRegistry());
        CFakeHumano::s_Ends.clear();
        CFakeAI::s_Inits.clear();
        RegisterBattleRefereeCreators();
        // The referee asks the factory for its procs by name, so a fake registered under that name
        // is what it gets. The player's key is its kind with the land suffix, JUGADOR_LOCAL_HUMANO
        // plus _BATALLA.
        CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_BATALLA", &CreateProcOf<CFakeHumano>);
        CObjectFactory::RegisterCreator("AI_PLAYER", &CreateProcOf<CFakeAI>);

        m_pRoot = Make("root");
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService<svcModeloCombate>(&m_Modelo);
        m_pTree->AddService<game::CBattleMapData>(&m_Map);
        m_pTree->AddService<CBattlePause>(&m_Pausa);
        m_pStats = std::make_unique<svcGestorEstadisticas>();
        // The referee is never handed m_Troops itself. This link through the combat model service
        // is how the troops made by AddTroop come into its view, so without it no side would have
        // soldiers.
        m_Modelo.SetWorld(&m_Troops);

        m_Estado.m_Bandos[10] = MakeBando(10, 1);
        m_Estado.m_Bandos[20] = MakeBando(20, 0);
        m_Estado.m_ClavesDef[7] = "JUG_FRANCIA";
        m_Estado.m_ClavesDef[8] = "JUG_ESPANYA";
        m_Estado.m_Escenario.infoEscenarioBatalla.uIDJugAtacante = kAtacante;
        m_Estado.m_Escenario.infoEscenarioBatalla.uIDJugDefensor = kDefensor;
        m_Estado.m_Escenario.infoEscenarioBatalla.setJugAtacantes.Insert(kAtacante);
        m_Estado.m_Escenario.infoEscenarioBatalla.setJugDefensores.Insert(kDefensor);
        SetPlayers("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR");
    }
    void TearDown() override
    {
        m_pStats.reset();
        ProcTreeFixture::TearDown();
        CObjectFactory::ClearCreators();
        DestroyMsgRegistry();
    }

    void SetPlayers(const char* atacante, const char* defensor)
    {
        // The 7 and 8 are keys into m_ClavesDef, which make the attacker JUG_FRANCIA and the
        // defender JUG_ESPANYA for the cheers; 10 and 20 are the keys of their entries in
        // m_Bandos. The referee creates its players at its start, so a change of kind must come
        // before StartReferee.
        m_Estado.m_Jugadores[kAtacante] = MakeJugador(kAtacante, StrHandle(atacante), 7, 10);
        m_Estado.m_Jugadores[kDefensor] = MakeJugador(kDefensor, StrHandle(defensor), 8, 20);
    }

    /// The referee started under the root with the hooks recording; null when its start failed.
    CAIJugadoresBatallaBaseProc* StartReferee(bool bActivarIA = true, const char* params = nullptr)
    {
        auto* pReferee = new CAIJugadoresBatallaBaseProc(m_pRoot);
        CAIJugadoresBatallaBaseProc::SHooks hooks;
        hooks.celebrate = [this](uint32_t side) { m_Celebrations.push_back(side); };
        hooks.stopArtilleryFire = [this] { ++m_ArtilleryStops; };
        hooks.playSound = [this](const StrHandle& h) { m_Sounds.emplace_back(h.Text()); };
        hooks.stopSounds = [this] { ++m_SoundStops; };
        hooks.switchMode = [this](uint32_t l, uint32_t e, bool now) { m_Switches.push_back({l, e, now}); };
        pReferee->SetHooks(hooks);
        // A params text replaces the default one whole, and bActivarIA then has no effect. The
        // default names the interface, which the start requires, and adds .ACTIVAR_IA only when
        // asked for.
        const std::string text =
            params != nullptr ? params
                              : std::string(R"(.NOMBRE_UI_BATALLA "UI_MODELO_BATALLA" .JUGADORES [ ] )") +
                                    (bActivarIA ? ".ACTIVAR_IA TRUE" : "");
        if (!pReferee->Start(ParseSbText(text)))
        {
            // A proc whose start failed is still in the tree, so it is removed through the tree
            // rather than deleted.
            m_pTree->KillProc(pReferee);
            return nullptr;
        }
        return pReferee;
    }

    // Side 1 attacks and side 0 defends. The living count goes into both m_Unidades and
    // m_UnidadesVivas because the referee uses them for different things: the victory check reacts
    // to m_Unidades running empty, while the cheer is sized by m_UnidadesVivas. A test that wipes
    // out a troop for good therefore changes both. References returned earlier are still used
    // after later calls, so the fake must not move its troops.
    game::svcDatosTropa& AddTroop(uint32_t side, int32_t living, uint32_t uBatallon = 0, int32_t life = 100)
    {
        game::svcDatosTropa& troop = m_Troops.AddTropa(m_uNextTroop++, 0);
        troop.m_TipoBando = side;
        troop.m_uIDBatallon = uBatallon;
        troop.m_VidaTotal = 1000;
        troop.m_VidaActual = life;
        troop.m_Unidades.assign(static_cast<size_t>(living), 1);
        troop.m_UnidadesVivas = living;
        return troop;
    }

    void Steps(CAIJugadoresBatallaBaseProc& referee, int n)
    {
        for (int i = 0; i < n; ++i)
            referee.Update();
    }
    /// Starts the battle as the human's start button does and runs past the start's wait.
    void StartAsHuman(CAIJugadoresBatallaBaseProc& referee)
    {
        // The timer flag is set before StartBattle, as the button does it. After the 12 steps the
        // wait is over but no winner has been looked for yet; the next Update is the first to do
        // so.
        referee.GetCondicionesVictoria().m_bTimerEnabled = true;
        referee.StartBattle();
        Steps(referee, 12);
    }

    SStringTableScope m_Strings;
    CRecordingProc* m_pRoot = nullptr;
    CFakeEstadoJuego m_Estado;
    svcModeloCombate m_Modelo;
    game::CBattleMapData m_Map{nullptr, nullptr, nullptr};
    CBattlePause m_Pausa;
    std::unique_ptr<svcGestorEstadisticas> m_pStats;
    CFakeTroops m_Troops;
    uint32_t m_uNextTroop = 1;
    std::vector<uint32_t> m_Celebrations;
    int m_ArtilleryStops = 0;
    int m_SoundStops = 0;
    std::vector<std::string> m_Sounds;
    std::vector<SSwitch> m_Switches;
};

TEST_F(RefereeTest, CreatesOnePlayerPerSideAndTheComputersAI)
{
    CAIJugadoresBatallaBaseProc* referee = StartReferee();
    ASSERT_NE(referee, nullptr);
    ASSERT_NE(referee->GetAtacante(), nullptr);
    ASSERT_NE(referee->GetDefensor(), nullptr);
    EXPECT_EQ(referee->GetAtacante()->GetKind(), CAIJugadorBase::kHumano);
    EXPECT_EQ(referee->GetDefensor()->GetKind(), CAIJugadorBase::kOrdenador);
    EXPECT_EQ(referee->GetDefensor()->GetIDJugador(), kDefensor);
    EXPECT_EQ(referee->GetDatosComunes().hNombreUIBatalla, StrHandle("UI_MODELO_BATALLA"));
    EXPECT_EQ(referee->GetDatosComunes().pDefensorOrdenador, referee->GetDefensor());
    EXPECT_EQ(referee->GetDatosComunes().pAtacanteOrdenador, nullptr);
    EXPECT_EQ(referee->GetAIAtacante(), nullptr);
    ASSERT_NE(referee->GetAIDefensor(), nullptr);
    EXPECT_EQ(game::GetSidePlayer(false), referee->GetAIDefensor());
    const std::vector<std::vector<int32_t>> inits{{0, static_cast<int32_t>(kDefensor), -1}};
    EXPECT_EQ(CFakeAI::s_Inits, inits);
    EXPECT_TRUE(referee->GetAIDefensor()->IsStopped()) << "waits for the start of the battle";
    referee->StartBattle();
    EXPECT_FALSE(referee->GetAIDefensor()->IsStopped());
    EXPECT_TRUE(referee->GetCondicionesVictoria().m_bBattleStarted);
    referee->StopAI();
    EXPECT_TRUE(referee->GetAIDefensor()->IsStopped());
}

TEST_F(RefereeTest, NoAIForTwoHumansNorInANetworkBattle)
{
    SetPlayers("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_HUMANO");
    CAIJugadoresBatallaBaseProc* referee = StartReferee();
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(referee->GetAIAtacante(), nullptr);
    EXPECT_EQ(referee->GetAIDefensor(), nullptr);
    m_pTree->KillProc(referee);

    SetPlayers("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR");
    m_Estado.m_Escenario.infoEscenarioBatalla.bEnRed = true;
    referee = StartReferee();
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(referee->GetAIDefensor(), nullptr);
    // The list covers both referees, so its being empty shows that neither battle set up an AI,
    // even with a computer defending in the second.
    EXPECT_TRUE(CFakeAI::s_Inits.empty());
}

TEST_F(RefereeTest, StartFailsWithoutTheInterfaceNameOrAPlayerKind)
{
    EXPECT_EQ(StartReferee(true, ".JUGADORES [ ]"), nullptr);
    SetPlayers("JUGADOR_LOCAL_HUMANO", "JUGADOR_DESCONOCIDO");
    EXPECT_EQ(StartReferee(), nullptr);
}

TEST_F(RefereeTest, BothSidesWinningGivesTheDefenderTheVictoryAfterTheConfirmation)
{
    // Neither side has a living soldier, so each has beaten the other in the same step and the tie
    // goes to the defender.
    AddTroop(1, 0);
    AddTroop(0, 0);
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    StartAsHuman(*referee);
    EXPECT_EQ(referee->GetTicksToVictoryCheck(), 0u);
    referee->Update();
    EXPECT_EQ(referee->GetTicksToVictoryCheck(), 30u) << "three seconds of confirmation";
    // The update that finds a winner sets 30 and the following 30 count it down: after 29 of them
    // nobody has been told, and the next one ends the battle.
    Steps(*referee, 29);
    EXPECT_TRUE(CFakeHumano::s_Ends.empty());
    referee->Update();
    const std::vector<uint32_t> ends{kDefensor};
    EXPECT_EQ(CFakeHumano::s_Ends, ends);
    // The results seen in these tests are 1 for the attackers' victory, 2 for the defenders'
    // victory, 3 for the attackers' retreat and 4 for the defenders' retreat; 0 means undecided.
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 2u);
    EXPECT_FALSE(m_Estado.m_Escenario.bPlayerWin) << "the computer won";
    EXPECT_TRUE(m_Modelo.m_bInvulnerability);
    EXPECT_TRUE(m_pStats->m_abVictoria[0]);
    EXPECT_EQ(m_Celebrations, std::vector<uint32_t>{0});
    // No soldier is left alive, which takes the smallest crowd, and JUG_ESPANYA has no cheer of
    // its own, so the one of JUG_GRAN_BRETANYA is played.
    EXPECT_EQ(m_Sounds, std::vector<std::string>{"S_CROWD_VICTORY_10_JUG_GRAN_BRETANYA"})
        << "nation fallback";
    EXPECT_EQ(m_ArtilleryStops, 1);
    EXPECT_EQ(referee->GetCheckState(), CAIJugadoresBatallaBaseProc::kInactivo);
    EXPECT_TRUE(m_Switches.empty()) << "the human's result window ends the battle";
}

TEST_F(RefereeTest, ACandidateLostDuringTheConfirmationDoesNotWinButTheNextWinsAtOnce)
{
    game::svcDatosTropa& defender = AddTroop(0, 5);
    game::svcDatosTropa& attacker = AddTroop(1, 5);
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    StartAsHuman(*referee);
    defender.m_Unidades.clear();
    referee->Update();
    EXPECT_EQ(referee->GetTicksToVictoryCheck(), 30u);
    defender.m_Unidades.assign(5, 1);
    // The countdown started for the attackers goes on after the defenders are back: 30 falls to 1
    // in 29 steps and stays there while no side is winning. That is why the next candidate has
    // nothing left to wait for and wins in a single update.
    Steps(*referee, 40);
    EXPECT_EQ(referee->GetTicksToVictoryCheck(), 1u);
    EXPECT_TRUE(CFakeHumano::s_Ends.empty());
    attacker.m_Unidades.clear();
    attacker.m_UnidadesVivas = 0;
    defender.m_UnidadesVivas = 30;
    referee->Update();
    EXPECT_EQ(CFakeHumano::s_Ends, std::vector<uint32_t>{kDefensor});
    EXPECT_EQ(m_Sounds, std::vector<std::string>{"S_CROWD_VICTORY_30_JUG_GRAN_BRETANYA"});
}

TEST_F(RefereeTest, TheTimeLimitMakesTheLoserRetreatOrHandsTheDefenderTheBattle)
{
    AddTroop(1, 5);
    AddTroop(0, 5);
    m_Map.m_Objetivos1 = {{sSubCondicion(3)}};
    // The time is in minutes of 600 steps each, so 0.05 is 30 steps, and the 40 steps below run
    // past it.
    m_Map.m_VictoryTime = 0.05f; // three seconds
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    StartAsHuman(*referee);
    Steps(*referee, 40);
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 4u) << "the defender retreats from the winner";
    EXPECT_EQ(CFakeHumano::s_Ends, std::vector<uint32_t>{kAtacante});
    EXPECT_TRUE(m_Estado.m_Escenario.bPlayerWin);
    EXPECT_TRUE(m_Celebrations.empty()) << "a retreat is no victory to cheer";

    // Nobody meets a condition when the time runs out: the defender wins, by the attacker's retreat.
    CFakeHumano::s_Ends.clear();
    m_Map.m_Objetivos1.clear();
    game::svcCondicionesVictoria& victoria = referee->GetCondicionesVictoria();
    victoria.m_bTimerEnabled = false; // the countdown stays where the test puts it
    victoria.StartTimer();
    // Elapsed equal to total is an expired countdown, and with the timer disabled no step moves it
    // on.
    victoria.m_uTicsElapsed = victoria.m_uTicsTotal;
    m_Estado.m_Escenario.resultadoBatalla = 0;
    referee->StartBattle();
    Steps(*referee, 12);
    // A retreat takes two updates: the first writes the result, and the next one announces the end
    // to the players.
    referee->Update();
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 3u);
    referee->Update();
    EXPECT_EQ(CFakeHumano::s_Ends, std::vector<uint32_t>{kDefensor});
}

TEST_F(RefereeTest, AnOverwhelmedComputerRetreatsOnceTheCountdownIsUnderWay)
{
    SetPlayers("JUGADOR_LOCAL_ORDENADOR", "JUGADOR_LOCAL_HUMANO");
    AddTroop(1, 10);
    AddTroop(0, 100);
    m_Map.m_Objetivos0 = {{sSubCondicion(4)}};
    m_Map.m_VictoryTime = 1.0f; // 600 steps
    // Ten attackers face a hundred defenders. The 12 + 150 steps stay well inside the 600 of the
    // limit, so the countdown is running and this flag is what holds the computer back; once it is
    // set to true, the retreat falls in the very next update.
    m_Estado.m_Escenario.infoEscenarioBatalla.bRetiradaAtacantePosible = false;
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    StartAsHuman(*referee);
    Steps(*referee, 150);
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 0u) << "the campaign forbids its retreat";
    m_Estado.m_Escenario.infoEscenarioBatalla.bRetiradaAtacantePosible = true;
    referee->Update();
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 3u);
    referee->Update();
    EXPECT_EQ(CFakeHumano::s_Ends, std::vector<uint32_t>{kDefensor});
    EXPECT_TRUE(m_Estado.m_Escenario.bPlayerWin);
}

TEST_F(RefereeTest, MissingBattleAIIsCreatedOneSideAtATimeAndStarted)
{
    SetPlayers("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_HUMANO");
    CAIJugadoresBatallaBaseProc* referee = StartReferee();
    ASSERT_NE(referee, nullptr);
    // Each call adds one missing AI, the attackers' first, and starts it at once, unlike the AI
    // made by the referee's own start, which waits for StartBattle. The kind of player does not
    // matter here: both are human.
    referee->CreateMissingAI();
    ASSERT_NE(referee->GetAIAtacante(), nullptr);
    EXPECT_EQ(referee->GetAIDefensor(), nullptr);
    EXPECT_FALSE(referee->GetAIAtacante()->IsStopped());
    EXPECT_EQ(game::GetSidePlayer(true), referee->GetAIAtacante());
    referee->CreateMissingAI();
    ASSERT_NE(referee->GetAIDefensor(), nullptr);
    const std::vector<std::vector<int32_t>> inits{{1, static_cast<int32_t>(kAtacante), -1},
                                                  {0, static_cast<int32_t>(kDefensor), -1}};
    EXPECT_EQ(CFakeAI::s_Inits, inits);
    m_pTree->KillProc(referee);
    EXPECT_EQ(game::GetSidePlayer(true), nullptr) << "forgotten when the referee stops";
}

TEST_F(RefereeTest, CheersFollowTheWinnersLivingSoldiersAndNation)
{
    const StrHandle kFrancia("JUG_FRANCIA");
    // A count takes the smallest crowd that holds it, out of 10, 30, 100, 200, 400, 600 and 800:
    // 30 still fits the crowd of 30, 31 goes to 100 and 601 to 800.
    const std::vector<std::pair<int32_t, const char*>> cases{
        {10, "S_CROWD_VICTORY_10_JUG_FRANCIA"},   {30, "S_CROWD_VICTORY_30_JUG_FRANCIA"},
        {31, "S_CROWD_VICTORY_100_JUG_FRANCIA"},  {200, "S_CROWD_VICTORY_200_JUG_FRANCIA"},
        {400, "S_CROWD_VICTORY_400_JUG_FRANCIA"}, {401, "S_CROWD_VICTORY_600_JUG_FRANCIA"},
        {600, "S_CROWD_VICTORY_600_JUG_FRANCIA"}, {601, "S_CROWD_VICTORY_800_JUG_FRANCIA"},
    };
    for (const auto& [soldados, sound] : cases)
        EXPECT_EQ(CAIJugadoresBatallaBaseProc::CheerSound(soldados, kFrancia), StrHandle(sound)) << soldados;
    EXPECT_EQ(CAIJugadoresBatallaBaseProc::CheerSound(5, StrHandle("JUG_ESPANYA")),
              StrHandle("S_CROWD_VICTORY_10_JUG_GRAN_BRETANYA"));
    EXPECT_EQ(CAIJugadoresBatallaBaseProc::CheerSound(5, StrHandle("JUG_AUSTRIA")),
              StrHandle("S_CROWD_VICTORY_10_JUG_AUSTRIA"));
}

TEST_F(RefereeTest, ABattleWithoutAHumanStartsAndEndsByItself)
{
    SetPlayers("JUGADOR_LOCAL_ORDENADOR", "JUGADOR_LOCAL_ORDENADOR");
    AddTroop(1, 20, 0);
    game::svcDatosTropa& defender = AddTroop(0, 3, 0);
    CAIJugadoresBatallaBaseProc* referee = StartReferee();
    ASSERT_NE(referee, nullptr);
    referee->Update();
    EXPECT_EQ(referee->GetCheckState(), CAIJugadoresBatallaBaseProc::kComprobandoVictoria);
    EXPECT_TRUE(referee->GetCondicionesVictoria().m_bTimerEnabled);
    EXPECT_FALSE(referee->GetAIAtacante()->IsStopped());
    defender.m_Unidades.clear();
    defender.m_UnidadesVivas = 0;
    // Twelve steps of the start's wait, one that finds the attackers winning and thirty of
    // confirmation.
    Steps(*referee, 12 + 1 + 30);
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 1u);
    EXPECT_EQ(m_Sounds, std::vector<std::string>{"S_CROWD_VICTORY_30_JUG_FRANCIA"});
    // With a human the referee goes idle and leaves the exit to the result window; without one it
    // starts to leave by itself, and within three more steps it asks for the campaign mode.
    EXPECT_EQ(referee->GetCheckState(), CAIJugadoresBatallaBaseProc::kSaliendo);
    EXPECT_EQ(m_SoundStops, 1);
    EXPECT_TRUE(referee->GetAtacante()->IsSuspended());
    Steps(*referee, 3);
    ASSERT_EQ(m_Switches.size(), 1u);
    EXPECT_EQ(m_Switches[0].uEnter, FourCC("GEST"));
    EXPECT_FALSE(m_Switches[0].bAtOnce);
}

TEST_F(RefereeTest, WriteBackRecordsDestroyedAndDamagedBattalionsAndArmies)
{
    SBatallon batallon;
    batallon.uIDJugador = kDefensor;
    batallon.uIDEjercito = 50;
    batallon.Atributos.m_uUnidades = 40;
    for (uint32_t id : {101u, 102u, 103u, 104u})
    {
        batallon.uIDBatallon = id;
        m_Estado.m_Batallones[id] = batallon;
    }
    m_Estado.m_Batallones[104].uIDEjercito = 60;
    m_Estado.m_Batallones[104].uIDJugador = kAtacante;
    SEjercito ejercito;
    ejercito.uIDEjercito = 50;
    ejercito.setBatallones = {101, 102};
    m_Estado.m_Ejercitos[50] = ejercito;
    ejercito.uIDEjercito = 60;
    ejercito.setBatallones = {103, 104};
    m_Estado.m_Ejercitos[60] = ejercito;
    TInfoConflicto info = m_Estado.m_Escenario.infoEscenarioBatalla;
    info.ubicacion = TInfoConflicto::kTierra;
    info.setAgrupDefensoras = {50};
    info.setAgrupAtacantes = {60};
    m_Estado.SetEscenarioBatalla(info);

    AddTroop(0, 0, 101, 0);   // destroyed
    AddTroop(0, 0, 102, 250); // no soldiers but life left: destroyed all the same
    AddTroop(0, 25, 103, 2500);
    AddTroop(1, 12, 104, 1200);
    AddTroop(1, 7, 105, 0); // soldiers but no life: nothing
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    referee->EndBattle();
    Steps(*referee, 2);
    EXPECT_TRUE(m_Switches.empty()) << "two steps pass first";
    referee->Update();
    const TInfoConflicto& out = m_Estado.m_Escenario.infoEscenarioBatalla;
    EXPECT_EQ(out.setEfecDefensoresDestruidos, (CIdSet{101, 102}));
    // An army counts as destroyed only when all its battalions are: 50 has lost both 101 and 102,
    // while 60 still has 103 and 104.
    EXPECT_EQ(out.setAgrupDefensorasDestruidas, (CIdSet{50}));
    EXPECT_TRUE(out.setAgrupAtacantesDestruidas.IsEmpty());
    // A damaged battalion is recorded with its losses, the campaign's 40 soldiers less the living
    // ones: 40 - 25 = 15 for 103 and 40 - 12 = 28 for 104.
    const std::map<uint32_t, uint32_t> defenders{{103, 15}};
    const std::map<uint32_t, uint32_t> attackers{{104, 28}};
    EXPECT_EQ(out.mapEfecDefensoresDanados, defenders);
    EXPECT_EQ(out.mapEfecAtacantesDanados, attackers);
    ASSERT_EQ(m_Switches.size(), 1u);
    EXPECT_EQ(m_Switches[0].uEnter, FourCC("GEST"));
}

TEST_F(RefereeTest, ANetworkOrQuickBattleGoesToTheStatisticsAtOnce)
{
    m_Estado.m_Escenario.infoEscenarioBatalla.bEnRed = true;
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    // With the network flag set, the exit goes to the mode EBAT immediately, where the battles of
    // the other tests go to GEST by a deferred switch.
    referee->EndBattle();
    Steps(*referee, 3);
    ASSERT_EQ(m_Switches.size(), 1u);
    EXPECT_EQ(m_Switches[0].uEnter, FourCC("EBAT"));
    EXPECT_TRUE(m_Switches[0].bAtOnce);
}

TEST_F(RefereeTest, ARetreatEndsForTheOtherSideAndSwapsNothingElse)
{
    AddTroop(1, 5);
    AddTroop(0, 5);
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    // Retreat takes the id of the player who gives up and writes the result at once; the end, with
    // the other player as winner, is announced by the next update.
    referee->Retreat(kAtacante);
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 3u);
    referee->Update();
    EXPECT_EQ(CFakeHumano::s_Ends, std::vector<uint32_t>{kDefensor});
    EXPECT_EQ(referee->GetCheckState(), CAIJugadoresBatallaBaseProc::kInactivo);
    referee->SwapSides();
    EXPECT_EQ(referee->GetAtacante()->GetIDJugador(), kDefensor);
    EXPECT_EQ(referee->GetDefensor()->GetIDJugador(), kAtacante);
}

TEST_F(RefereeTest, NothingAdvancesWhilePaused)
{
    AddTroop(1, 5);
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    referee->GetCondicionesVictoria().m_bTimerEnabled = true;
    referee->StartBattle();
    ASSERT_TRUE(m_Pausa.SetPaused(true));
    Steps(*referee, 100);
    EXPECT_TRUE(CFakeHumano::s_Ends.empty());
    EXPECT_EQ(referee->GetCondicionesVictoria().m_uBattleTicsElapsed, 0u);
    ASSERT_TRUE(m_Pausa.SetPaused(false));
}

TEST_F(RefereeTest, TheComputerPlayerAnswersSelectionMessages)
{
    SetPlayers("JUGADOR_LOCAL_RED", "JUGADOR_LOCAL_ORDENADOR");
    CAIJugadoresBatallaBaseProc* referee = StartReferee(false);
    ASSERT_NE(referee, nullptr);
    EXPECT_EQ(referee->GetAtacante()->GetKind(), CAIJugadorBase::kRed);
    auto* computer = dynamic_cast<CAIJugadorBatallaLocalOrdenador*>(referee->GetDefensor());
    ASSERT_NE(computer, nullptr);
    EXPECT_TRUE(computer->IsActive());
    const StrHandle name(CAIJugadorBatallaLocalOrdenador::kNombreReceptor);
    constexpr uint32_t kSel = CGestorGruposBase::kGrupoSeleccion;
    // Message 15 carries a troop id and a mode: 0 adds the troop to the selection, 1 empties the
    // selection and then adds it, 2 takes it out. Message 14 empties the selection. So troops 7
    // and 8 make two, mode 1 leaves only 8, and mode 2 leaves none.
    const auto send = [&](uint32_t uMsg, uint32_t troop, uint32_t mode)
    {
        const sMsg msg = sMsg::Make(uMsg, troop, mode);
        SendMsg(name, &msg);
    };
    send(15, 7, 0);
    send(15, 8, 0);
    EXPECT_EQ(computer->GetGestorGrupos().GetGroupSize(kSel), 2u);
    send(15, 8, 1);
    EXPECT_EQ(computer->GetGestorGrupos().GetGroupSize(kSel), 1u) << "cleared and added again";
    EXPECT_TRUE(computer->GetGestorGrupos().FindTroopInGroup(8, kSel, nullptr));
    send(15, 8, 2);
    EXPECT_TRUE(computer->GetGestorGrupos().IsGroupEmpty(kSel));
    send(15, 9, 0);
    send(14, 0, 0);
    EXPECT_TRUE(computer->GetGestorGrupos().IsGroupEmpty(kSel));
    computer->Stop();
    EXPECT_FALSE(computer->IsActive());
}
} // namespace

// The placement handshake of a network battle nobody plays here: each machine's start waits for the host's
// "all done", which comes only once every machine has placed its side, and falls on one step everywhere.
TEST(EsperaColocacionRedTest, TheStartWaitsForEveryMachineAndFallsOnOneStep)
{
    auto pGame = std::make_unique<CNetGameFixture>(2);
    ASSERT_TRUE(pGame->IsRunning());
    // The waits go before the peers they listen to.
    auto pEsperas = std::make_unique<CEsperaColocacionRed[]>(2);
    CEsperaColocacionRed* esperas = pEsperas.get();
    uint32_t auDueAt[2] = {0, 0};
    const auto frames = [&](int n)
    {
        for (int f = 0; f < n; ++f)
        {
            pGame->BeginFrame();
            pGame->RunLogic(
                [&](uint32_t i)
                {
                    // A finished wait no longer counts as begun, so each machine's tick is taken
                    // once, in the step when its wait falls due.
                    if (esperas[i].HasBegun() && esperas[i].IsDue())
                        auDueAt[i] = GetNetLockstep().GetTickCount();
                });
        }
    };
    // Begin acts for the machine that is current. Machine 1 goes first and alone, and six frames
    // pass to show that its own placement does not start the battle while the host, machine 0, is
    // still placing.
    pGame->MakeCurrent(1);
    ASSERT_TRUE(esperas[1].Begin());
    frames(6);
    EXPECT_EQ(auDueAt[1], 0u) << "the host's side is not placed yet";
    pGame->MakeCurrent(0);
    ASSERT_TRUE(esperas[0].Begin());
    frames(12);
    ASSERT_NE(auDueAt[0], 0u);
    // Both machines must fall due at the same lockstep tick; otherwise they would start the battle
    // on different steps and their simulations would drift apart.
    EXPECT_EQ(auDueAt[0], auDueAt[1]);
    EXPECT_FALSE(esperas[0].HasBegun()) << "the wait is over and listens no more";
    pGame->ClearCurrent();
    // The waits are released before the game whose peers they listen to, and the lockstep after
    // both.
    pEsperas.reset();
    pGame.reset();
    DestroyNetLockstep();
}
