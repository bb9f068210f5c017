// The naval battle's players proc over the duel fixture (Alfa attacks, Beta defends): who begins the battle,
// the end check's timing, the winner both players hear, the player-won flag, withdrawal, closing with the
// write-back and statistics, and the pause.
#include "naval/ai/DirectorFlota.h"
#include "naval/ai/NavalDueloFixture.h"
#include "naval/mode/AIJugadorNavalBase.h"
#include "naval/mode/AIJugadorNavalOrdenador.h"
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"
#include "naval/mode/CamaraVigiaNaval.h"
#include "naval/ai/BarcoStateMuerto.h"
#include "naval/mode/GestorGruposNaval.h"
#include "naval/mode/NavalHumanoFixture.h"

#include "app/procs/GameMode.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "core/runtime/FourCC.h"
#include "net/NetOrderCheck.h"

#include <cstdio>

namespace
{
using Proc = CAIJugadoresLogicaNavalBaseProc;

/// A naval player of a fixed kind that keeps the winner it is told.
template <int32_t kKind> class CJugadorNavalPrueba final : public CAIJugadorNavalBase
{
public:
    using CAIJugadorNavalBase::CAIJugadorNavalBase;
    // The kind comes from the template parameter, so one class serves as both the human and the
    // computer player.
    int32_t GetKind() const override { return kKind; }
    void EndBattle(uint32_t uIDGanador) override
    {
        // Kept before the call goes on to the base class, so the recording does not change what
        // the player does at the end of a battle.
        m_uGanador = uIDGanador;
        ++m_uFinales;
        CAIJugadorNavalBase::EndBattle(uIDGanador);
    }
    uint32_t m_uGanador = 0;
    // Counts the calls, because a second announcement of the same winner would not show in
    // m_uGanador.
    uint32_t m_uFinales = 0;
};
using CHumano = CJugadorNavalPrueba<CAIJugadorNavalBase::kHumano>;
using COrdenador = CJugadorNavalPrueba<CAIJugadorNavalBase::kOrdenador>;

class AIJugadoresNavalTest : public NavalDueloFixture
{
protected:
    // These are campaign player numbers, not side numbers: in the battle the attacker's side is 1
    // and the defender's is 0. Using 3 and 5 makes any mix-up of the two show.
    static constexpr uint32_t kAtacante = 3;
    static constexpr uint32_t kDefensor = 5;

    void SetUp() override
    {
        // Has to come first: the tree and the logic proc used by the lines below belong to the
        // base fixture.
        NavalDueloFixture::SetUp();
        // The creators are registered with the _NAVAL ending, while the tests give the campaign
        // players their types without it.
        CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_NAVAL", &CreateProcOf<CHumano>);
        CObjectFactory::RegisterCreator("JUGADOR_LOCAL_ORDENADOR_NAVAL", &CreateProcOf<COrdenador>);
        m_pTree->AddServiceTo<svcGestorEstadisticasNaval>(m_pLogica, &m_Estadisticas);
        m_pDirector = new CDirectorFlota(m_pLogica);
        ASSERT_TRUE(m_pDirector->Start(ParseSbText(".SIN_DEFINICION 0")));
        EscenarioDuelo(kAtacante, kDefensor);
    }

    /// The players proc started over campaign players of those kinds; null when its Start fails.
    Proc* Jugadores(const char* pszAtacante, const char* pszDefensor)
    {
        // Written before the proc exists, because Start makes the two naval players from these
        // types.
        TiposDuelo(kAtacante, pszAtacante, kDefensor, pszDefensor);
        auto* pProc = new Proc(m_pLogica);
        return pProc->Start(ParseSbText(".SIN_PARAMETROS 0")) ? pProc : nullptr;
    }
    // T must be the class that the registered creator builds, since the result of the cast is
    // dereferenced without a check.
    template <class T> static T& Jugador(CAIJugadorNavalBase* p) { return *dynamic_cast<T*>(p); }

    svcGestorEstadisticasNaval m_Estadisticas;
    CDirectorFlota* m_pDirector = nullptr;
};

// The full timetable of a battle: one step to begin, 51 to the check that finds the loser, 161
// until it is settled, and five after CloseBattle until the results are written. Each wait is
// stopped one step short and then completed, so a shift of a single step fails.
TEST_F(AIJugadoresNavalTest, TwoComputerPlayersFightToTheEndAndTheModeCloses)
{
    Proc* pProc = Jugadores("JUGADOR_LOCAL_ORDENADOR", "JUGADOR_LOCAL_ORDENADOR");
    ASSERT_NE(pProc, nullptr);
    EXPECT_EQ(pProc->GetAttackerID(), kAtacante);
    EXPECT_EQ(pProc->GetDefenderID(), kDefensor);

    // Nobody presses a start button: the first step begins the battle, and the director takes both fleets.
    EXPECT_EQ(pProc->GetState().state, Proc::kIdle);
    Pasos(1);
    EXPECT_EQ(pProc->GetState().state, Proc::kRunning);
    // The countdown to the next end check starts full on the step that begins the battle, and goes
    // down by one with each step after it.
    EXPECT_EQ(pProc->GetState().uRunCount, Proc::kPasosComprobacion);
    EXPECT_TRUE(m_pDirector->IsActive(0));
    EXPECT_TRUE(m_pDirector->IsActive(1));
    EXPECT_TRUE(m_pA->GetDatos().m_bIsIAControled);
    EXPECT_TRUE(m_pB->GetDatos().m_bIsIAControled);

    // Beta adrift: the check 51 steps after the start finds it, 160 steps later the battle is settled.
    m_pB->GetDatos().m_bDeriva = true;
    Pasos(50);
    EXPECT_EQ(pProc->GetState().state, Proc::kRunning);
    Pasos(1);
    EXPECT_EQ(pProc->GetState().state, Proc::kDecided);
    // The result is in the scenario as soon as the check decides, 161 steps before the players
    // hear of it. A value of 1 is the attacker's victory.
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 1u);
    Pasos(160);
    EXPECT_EQ(pProc->GetState().state, Proc::kDecided);
    Pasos(1);
    EXPECT_EQ(pProc->GetState().state, Proc::kWaiting);
    // Settling the battle turns the loser's drifting ship into a captured one; a withdrawal,
    // tested further down, does not.
    EXPECT_TRUE(m_pB->GetDatos().m_bCapturado);
    EXPECT_TRUE(m_Estado.m_Escenario.bPlayerWin);
    for (CAIJugadorNavalBase* p : {pProc->GetAtacante(), pProc->GetDefensor()})
    {
        EXPECT_EQ(Jugador<COrdenador>(p).m_uGanador, kAtacante);
        // Exactly once each, although the proc went on stepping between the decision and the
        // announcement.
        EXPECT_EQ(Jugador<COrdenador>(p).m_uFinales, 1u);
        EXPECT_TRUE(p->IsSuspended());
    }

    // Closed: four steps later the fates and the statistics are written.
    pProc->CloseBattle();
    Pasos(4);
    EXPECT_EQ(pProc->GetState().state, Proc::kClosing);
    // Nothing is written back while the proc is still closing; the entry appears together with the
    // return to kIdle one step later.
    EXPECT_EQ(m_Estado.m_EstadosBatalla.count(9), 0u);
    Pasos(1);
    EXPECT_EQ(pProc->GetState().state, Proc::kIdle);
    EXPECT_EQ(m_Estado.m_EstadosBatalla.at(9), 3u);
    EXPECT_EQ(m_Estadisticas.m_BandoGanador, svcGestorEstadisticasNaval::SIDE_1);
    // The captured Beta is counted by its class, as one frigate.
    EXPECT_EQ(m_Estadisticas.m_aCapturados[0].m_uFragatas, 1u);
    EXPECT_STREQ(m_Estadisticas.m_hAtacante.Text(), "FRANCIA");
    EXPECT_STREQ(m_Estadisticas.m_hDefensor.Text(), "RUSIA");
    uint32_t h = 0, m = 0, s = 0;
    m_pLogica->GetCombateNaval().GetTiempo(h, m, s);
    char szTiempo[16];
    std::snprintf(szTiempo, sizeof szTiempo, "%02u:%02u:%02u", h, m, s);
    // By now 218 steps have run. Without this check, a clock that had stood still would match a
    // statistics text of 00:00:00.
    EXPECT_GT(s, 0u);
    EXPECT_STREQ(m_Estadisticas.GetElapsedTimeText().Text(), szTiempo);
}

// Sinks one ship before the battle begins and lets the proc find it. The flag must tell whether
// the human won, which differs from whether the attacker won when the human defends.
TEST_F(AIJugadoresNavalTest, TheHumanBeginsTheBattleAndThePlayerWonFlagFollowsTheLoser)
{
    struct SCaso
    {
        const char* pszCaso;
        const char* pszAtacante;
        const char* pszDefensor;
        bool bHundirAtacante;
        // A side number: 1 when the human attacks, 0 when the human defends.
        int iBandoHumano;
        bool bPlayerWin;
    };
    const SCaso casos[] = {
        {"human attacker wins", "JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR", false, 1, true},
        {"human attacker loses", "JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR", true, 1, false},
        {"human defender loses", "JUGADOR_LOCAL_ORDENADOR", "JUGADOR_LOCAL_HUMANO", false, 0, false},
    };
    for (const SCaso& c : casos)
    {
        m_Estado.m_Escenario.resultadoBatalla = 0;
        // Starts as the opposite of what is expected, so a proc that left the flag alone would
        // fail the case.
        m_Estado.m_Escenario.bPlayerWin = !c.bPlayerWin;
        // The ships and the scenario are shared by the cases, so the ship sunk in the last one has
        // to be afloat again.
        m_pA->GetDatos().m_bHundido = false;
        m_pB->GetDatos().m_bHundido = false;
        Proc* pProc = Jugadores(c.pszAtacante, c.pszDefensor);
        ASSERT_NE(pProc, nullptr) << c.pszCaso;
        (c.bHundirAtacante ? m_pA : m_pB)->GetDatos().m_bHundido = true;
        // Until the human begins, no check is made.
        Pasos(60);
        // Sixty steps are more than the 51 that a begun battle needs for its first check, and a
        // ship is already sunk, so only the wait for the human can keep the proc idle.
        EXPECT_EQ(pProc->GetState().state, Proc::kIdle) << c.pszCaso;
        pProc->BeginBattle();
        // The director is active under the human's side number and not under the other: with a
        // human attacker, side 1, IsActive(1) holds and IsActive(0) does not.
        EXPECT_TRUE(m_pDirector->IsActive(c.iBandoHumano)) << c.pszCaso;
        EXPECT_FALSE(m_pDirector->IsActive(1 - c.iBandoHumano)) << c.pszCaso;
        // The two waits of the previous test in one go, 212 steps in all: 51 up to the check and
        // 161 up to the settlement.
        Pasos(51 + 161);
        EXPECT_EQ(pProc->GetState().state, Proc::kWaiting) << c.pszCaso;
        EXPECT_EQ(m_Estado.m_Escenario.bPlayerWin, c.bPlayerWin) << c.pszCaso;
        m_pTree->KillProc(pProc);
        // The director belongs to the fixture and outlives the proc. Left active, it would make
        // the next case's check of the other side fail.
        m_pDirector->SetActive(0, false);
        m_pDirector->SetActive(1, false);
    }
}

TEST_F(AIJugadoresNavalTest, AWithdrawalGivesTheOtherSideTheBattleWithoutCaptures)
{
    Proc* pProc = Jugadores("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR");
    ASSERT_NE(pProc, nullptr);
    pProc->BeginBattle();
    m_pA->GetDatos().m_bDeriva = true;
    // The argument is the player who leaves, so the other one wins. The result is written within
    // the call, before any step runs.
    pProc->Withdraw(kAtacante);
    EXPECT_EQ(m_Estado.m_Escenario.resultadoBatalla, 3u);
    // A withdrawal skips both waits: one step settles it, against the 212 of a battle fought to
    // its end.
    Pasos(1);
    EXPECT_EQ(pProc->GetState().state, Proc::kWaiting);
    EXPECT_EQ(Jugador<CHumano>(pProc->GetAtacante()).m_uGanador, kDefensor);
    EXPECT_EQ(Jugador<COrdenador>(pProc->GetDefensor()).m_uGanador, kDefensor);
    // Alfa was adrift on the losing side, the condition that gets Beta captured in the first test,
    // so it is the withdrawal that spares it.
    EXPECT_FALSE(m_pA->GetDatos().m_bCapturado);
}

TEST_F(AIJugadoresNavalTest, PauseHoldsTheChecksSwapExchangesPlayersAndAnUnknownKindFailsStart)
{
    Proc* pProc = Jugadores("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR");
    ASSERT_NE(pProc, nullptr);
    pProc->BeginBattle();
    Pasos(10);
    ASSERT_TRUE(m_pLogica->GetPause().SetPaused(true));
    Pasos(100);
    // The 10 steps before the pause were counted and the 100 during it were not. After the pause
    // one more step brings the count to 11, so it goes on from where it stopped instead of
    // starting again.
    EXPECT_EQ(pProc->GetState().uRunCount, Proc::kPasosComprobacion - 10);
    ASSERT_TRUE(m_pLogica->GetPause().SetPaused(false));
    Pasos(1);
    EXPECT_EQ(pProc->GetState().uRunCount, Proc::kPasosComprobacion - 11);

    EXPECT_EQ(pProc->GetAttackerSide(), 1);
    // Both the campaign numbers and the attacker's side number change places, the latter from 1 to
    // 0.
    pProc->SwapPlayers();
    EXPECT_EQ(pProc->GetAttackerID(), kDefensor);
    EXPECT_EQ(pProc->GetDefenderID(), kAtacante);

    EXPECT_EQ(pProc->GetAttackerSide(), 0);

    // The fixture registers no naval creator for this type, so the defending player cannot be made
    // and the whole Start fails.
    EXPECT_EQ(Jugadores("JUGADOR_LOCAL_HUMANO", "JUGADOR_DESCONOCIDO"), nullptr);
}

// Played once as each of the two machines: with the human defending and with the human attacking.
// In both, the two fleets belong to people, so the director must stay out even though the other
// campaign player is a computer here.
TEST_F(AIJugadoresNavalTest, InANetworkBattleNoShipIsLeftToTheDirector)
{
    // Each machine's human holds the side of its own campaign player: the defender's when the defending
    // campaign player is this machine's human, else the attacker's.
    struct SCaso
    {
        const char* pszDefensor;
        bool bAlfaJugador;
    };
    for (const SCaso& c : {SCaso{"JUGADOR_LOCAL_HUMANO", false}, SCaso{"JUGADOR_LOCAL_ORDENADOR", true}})
    {
        m_Estado.m_Escenario.infoEscenarioBatalla.bEnRed = true;
        // Set beforehand, so that the check after BeginBattle proves that the battle clears the
        // flags and not merely that nothing set them.
        m_pA->GetDatos().m_bIsIAControled = true;
        m_pB->GetDatos().m_bIsIAControled = true;
        Proc* pProc = Jugadores(std::string(c.pszDefensor) == "JUGADOR_LOCAL_HUMANO" ? "JUGADOR_LOCAL_ORDENADOR"
                                                                                   : "JUGADOR_LOCAL_HUMANO",
                                c.pszDefensor);
        ASSERT_NE(pProc, nullptr) << c.pszDefensor;
        pProc->BeginBattle();
        EXPECT_FALSE(m_pDirector->IsActive(0) || m_pDirector->IsActive(1)) << c.pszDefensor;
        EXPECT_FALSE(m_pA->GetDatos().m_bIsIAControled || m_pB->GetDatos().m_bIsIAControled) << c.pszDefensor;
        // The human's side decides whose ships are the player's: with a human defender Beta is and
        // Alfa is not, and with a human attacker it is the other way round.
        EXPECT_EQ(m_pA->GetDatos().m_bIsPlayer, c.bAlfaJugador) << c.pszDefensor;
        EXPECT_EQ(m_pB->GetDatos().m_bIsPlayer, !c.bAlfaJugador) << c.pszDefensor;
        // One machine alone may not give its human the other fleet.
        pProc->SwapPlayers();
        // The swap is refused without an error; the attacker simply keeps its number.
        EXPECT_EQ(pProc->GetAttackerID(), kAtacante) << c.pszDefensor;
        m_pTree->KillProc(pProc);
    }
}
} // namespace

namespace
{
// Each case ends the battle by the short way, a withdrawal and a close, and then looks at which
// mode is running: ENAV after a network or quick battle, still NBAT after a campaign one.
TEST_F(AIJugadoresNavalTest, ANetworkOrQuickBattleLeavesForTheStatisticsAtOnceACampaignBattleDoesNot)
{
    // Any proc will do as a mode's root.
    CObjectFactory::RegisterCreator("NAVAL_MODEL_MAIN_UI", &CreateProcOf<CRecordingProc>);
    m_Dir.Write("modos_prueba_naval.sb", R"(.MODES [ [ .MODO 'NBAT' .START_PROCS [ [ .NAME "NAVAL_MODEL_MAIN_UI" ] ] ]
                                        [ .MODO 'ENAV' .START_PROCS [ [ .NAME "NAVAL_MODEL_MAIN_UI" ] ] ] ])");
    svcGestorModos modos(nullptr);
    CModoNaval modo;
    svcDatosArranque arranque;
    m_pTree->AddServiceTo<svcGestorModos>(m_pLogica, &modos);
    m_pTree->AddServiceTo<IGameMode>(m_pLogica, &modo);
    m_pTree->AddServiceTo<svcDatosArranque>(m_pLogica, &arranque);
    ASSERT_TRUE(modos.Init(StrHandle("modos_prueba_naval.sb"), m_pRoot));
    struct SCaso
    {
        const char* pszCaso;
        bool bEnRed;
        bool bRapida;
    };
    for (const SCaso& c : {SCaso{"campaign", false, false}, SCaso{"network", true, false},
                           SCaso{"quick", false, true}})
    {
        // After the campaign case NBAT is still running and is kept. After the network case ENAV
        // has taken its place, so it is stopped and NBAT started again for the quick battle.
        if (!modos.IsModeRunning(FourCC("NBAT")))
        {
            modos.StopMode(FourCC("ENAV"));
            ASSERT_TRUE(modos.StartMode(FourCC("NBAT"), false));
        }
        m_Estado.m_Escenario.infoEscenarioBatalla.bEnRed = c.bEnRed;
        arranque.m_SPartidaRapida.bSeleccionLocal = c.bRapida;
        // The scenario is shared by the cases, so the last withdrawal's result must not be there
        // when the next battle starts.
        m_Estado.m_Escenario.resultadoBatalla = 0;
        Proc* pProc = Jugadores("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR");
        ASSERT_NE(pProc, nullptr);
        // Works without BeginBattle: the proc is still idle here, and the next step settles the
        // battle all the same.
        pProc->Withdraw(kDefensor);
        Pasos(1);
        pProc->CloseBattle();
        // The five steps of closing; the change of mode has to happen within them.
        Pasos(5);
        EXPECT_EQ(pProc->GetState().state, Proc::kIdle) << c.pszCaso;
        // Without a game-mode base proc the deferred switch to the campaign is refused; the mode stays.
        const bool bEstadisticas = c.bEnRed || c.bRapida;
        EXPECT_EQ(modos.IsModeRunning(FourCC("ENAV")), bEstadisticas) << c.pszCaso;
        EXPECT_EQ(modos.IsModeRunning(FourCC("NBAT")), !bEstadisticas) << c.pszCaso;
        m_pTree->KillProc(pProc);
    }
    // The procs go first, then the modes, while the manager and the services, which are locals of
    // this test, still exist.
    m_pTree->KillAll();
    modos.Clear();
}
} // namespace

namespace
{
// Uses the game's own computer player in place of the recording one. Its group manager must take
// the side number, 1 or 0, and not the campaign number, 3 or 5.
TEST_F(AIJugadoresNavalTest, TheComputerPlayerTakesItsSidesNumberOnceAndIsSuspendedAtTheEnd)
{
    // Called after SetUp so that it replaces the recording class registered there under the same
    // name; the casts below depend on it.
    RegisterJugadorNavalOrdenadorCreators();
    // The defender's network type also gets a computer player, as its cast below requires.
    Proc* pProc = Jugadores("JUGADOR_LOCAL_ORDENADOR", "JUGADOR_RED");
    ASSERT_NE(pProc, nullptr);
    auto& atacante = Jugador<CAIJugadorNavalOrdenador>(pProc->GetAtacante());
    auto& defensor = Jugador<CAIJugadorNavalOrdenador>(pProc->GetDefensor());
    EXPECT_EQ(atacante.GetKind(), CAIJugadorNavalBase::kOrdenador);
    EXPECT_EQ(atacante.GetGestorGrupos().GetPlayerID(), 1u);
    EXPECT_EQ(defensor.GetGestorGrupos().GetPlayerID(), 0u);
    // The player was initialised when the proc started, so this second call must be refused and
    // must leave its campaign number unchanged, even though it offers a different one.
    EXPECT_FALSE(atacante.Init(kDefensor, ParseSbText(".SIN_PARAMETROS 0")));
    EXPECT_EQ(atacante.GetIDJugador(), kAtacante);

    pProc->Withdraw(kDefensor);
    Pasos(1);
    EXPECT_TRUE(atacante.IsSuspended());
    EXPECT_TRUE(defensor.IsSuspended());
}
} // namespace

namespace
{
/// Keeps what reaches its name.
class CBuzon final : public CReceptorMsg
{
public:
    explicit CBuzon(const char* pszNombre) { Register(StrHandle(pszNombre)); }
    // Takes the name back before the object is gone, so that no message is delivered to a
    // destroyed receiver.
    ~CBuzon() override { Unregister(); }
    // Stores a copy of the message, because the pointer is only known to be good during the call.
    void OnMessage(const sMsg* pMsg) override { m_Msgs.push_back(*pMsg); }
    std::vector<sMsg> m_Msgs;
};

// The manager filters twice. By order number, it passes 17 of the 25 tried and drops 14 to 17 and
// 21 to 24. By side, an order to the network group reaches just the ships that the manager's
// player commands at that moment.
TEST_F(AIJugadoresNavalTest, TheGroupsPassOnOnlyPlayersOrdersAndANetworkOrderOnlyToShipsOfTheirSide)
{
    // Beta (side 0) answers to a recorder's name: what its manager sends it is seen there.
    CBuzon buzon("BUZON_BETA");
    // The manager addresses a ship by its name, so renaming Beta diverts its orders to the
    // recorder. The real name is put back at the end.
    const StrHandle hNombre = m_pB->GetDatos().m_Nombre;
    m_pB->GetDatos().m_Nombre = StrHandle("BUZON_BETA");
    CGestorGruposNaval grupos(&m_pLogica->GetGestorBarcos());
    ASSERT_TRUE(grupos.Init(0));
    grupos.AddToGroup(kB, CGestorGruposBase::kGrupoSeleccion);
    // Joining the selection may itself send the ship an order, which must not be counted among
    // those below.
    buzon.m_Msgs.clear();
    for (uint32_t uOrden = 0; uOrden <= 24; ++uOrden)
        grupos.SendToGroup(sMsg::Make(uOrden, 1), CGestorGruposBase::kGrupoSeleccion);
    std::vector<uint32_t> recibidas;
    for (const sMsg& msg : buzon.m_Msgs)
    {
        recibidas.push_back(msg.m_uMsg);
        // The messages were made without a sender; the manager puts its own name on what it passes
        // on.
        EXPECT_STREQ(msg.m_Sender.Text(), "GESTORGRUPOS");
    }
    EXPECT_EQ(recibidas, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20}))
        << "impacts (16) and damage copies (17) come from the battle, never from a player";

    // A network order names Alfa (side 1) and Beta: only ships of the manager's side obey it, a captured
    // ship counting for its captor.
    struct SCaso
    {
        uint32_t uNumero;
        bool bCapturada;
        bool bObedece;
    };
    // Beta obeys when the number equals its present side, 0 while free and 1 once captured. The
    // four cases cover each pairing, for example number 1 with a captured Beta, which obeys.
    for (const SCaso& c :
         {SCaso{0, false, true}, SCaso{1, false, false}, SCaso{1, true, true}, SCaso{0, true, false}})
    {
        m_pB->GetDatos().m_bCapturado = c.bCapturada;
        ASSERT_TRUE(grupos.Init(c.uNumero));
        grupos.ClearGroup(CGestorGruposBase::kGrupoRed);
        grupos.AddToGroup(kA, CGestorGruposBase::kGrupoRed);
        grupos.AddToGroup(kB, CGestorGruposBase::kGrupoRed);
        // An id that belongs to no ship: the order has to pass over it and still reach the others.
        grupos.AddToGroup(0x42000063u, CGestorGruposBase::kGrupoRed);
        buzon.m_Msgs.clear();
        grupos.SendToGroup(sMsg::Make(CBarcoAI::kOrdenVerConos, 1), CGestorGruposBase::kGrupoRed);
        EXPECT_EQ(buzon.m_Msgs.size(), c.bObedece ? 1u : 0u) << c.uNumero << " " << c.bCapturada;
        // Alfa keeps its own name, so its order is seen on the ship itself and not in the
        // recorder. It is on side 1 and not captured, which makes the number alone decide.
        EXPECT_EQ(m_pA->GetVerConos(), c.uNumero == 1) << c.uNumero << " " << c.bCapturada;
        // Switched off again directly, so that the next case does not find the flag left on by
        // this one.
        Orden(m_pA, CBarcoAI::kOrdenVerConos, 0);
    }
    m_pB->GetDatos().m_Nombre = hNombre;
}

/// Every ship of every side, as the check a battle that is not running would leave.
struct SOtraComprobacion final : INetOrderCheck
{
    // Agrees to everything, so any refusal seen in the test below must come from the battle's own
    // check.
    bool IsTroopOfSide(uint32_t, uint32_t) const override { return true; }
};

// The proc puts its own check in place when it starts and gives back the one it found when it
// goes. Ownership is by present side, so a captured ship answers to its captor, and unknown ids
// and 0 belong to nobody.
TEST_F(AIJugadoresNavalTest, WhileTheBattleRunsTheHostAsksItWhetherAShipIsOfTheSendersSide)
{
    SOtraComprobacion otra;
    SetNetOrderCheck(&otra);
    Proc* pProc = Jugadores("JUGADOR_LOCAL_HUMANO", "JUGADOR_LOCAL_ORDENADOR");
    ASSERT_NE(pProc, nullptr);
    const INetOrderCheck* pCheck = GetNetOrderCheck();
    // Already replaced after Start, without waiting for BeginBattle.
    ASSERT_NE(pCheck, &otra);
    EXPECT_TRUE(pCheck->IsTroopOfSide(kA, 1));
    EXPECT_FALSE(pCheck->IsTroopOfSide(kA, 0));
    EXPECT_TRUE(pCheck->IsTroopOfSide(kB, 0));
    EXPECT_FALSE(pCheck->IsTroopOfSide(0x42000063u, 0)) << "an unknown ship";
    EXPECT_FALSE(pCheck->IsTroopOfSide(0, 0));
    m_pB->GetDatos().m_bCapturado = true;
    EXPECT_TRUE(pCheck->IsTroopOfSide(kB, 1)) << "a captured ship is its captor's";
    m_pTree->KillProc(pProc);
    Pasos(1);
    EXPECT_EQ(GetNetOrderCheck(), &otra);
    // The global still points to a local of this test, so it has to be cleared before the function
    // returns.
    SetNetOrderCheck(nullptr);
}
} // namespace

namespace
{
// A centre exists only while two enemies are within reach of each other. Beta is put out of the
// fight in three ways, by distance, by capture and by death, and the first two are undone so that
// each is tested alone.
TEST_F(AIJugadoresNavalTest, TheWatchedBattlesCameraLooksBetweenTheClosestEnemiesStillFighting)
{
    CCamaraVigiaNaval vigia(nullptr, &m_pLogica->GetGestorBarcos());
    // Alfa and Beta lie 3000 apart: the camera looks between them.
    std::optional<TVector2> centro = vigia.CentroDelCombate();
    ASSERT_TRUE(centro.has_value());
    // Halfway between Alfa at 30000 and Beta at 27000 in x; both lie at 30000 in y.
    EXPECT_FLOAT_EQ(centro->x, 28500.0f);
    EXPECT_FLOAT_EQ(centro->y, 30000.0f);
    // Beyond the guns' reach they are not fighting; nor is a ship taken by the other side its enemy any more.
    Colocar(m_pB, {27000.0f, 30000.0f + CCamaraVigiaNaval::kDistanciaContacto + 1.0f});
    // Beta is one unit past the contact distance in y alone, and the 3000 between them in x add to
    // that, so the pair is out of reach.
    EXPECT_FALSE(vigia.CentroDelCombate().has_value());
    // Back in range first, so that the missing centre below is due to the capture and not to the
    // distance.
    Colocar(m_pB, {27000.0f, 30000.0f});
    m_pB->GetDatos().m_bCapturado = true;
    EXPECT_FALSE(vigia.CentroDelCombate().has_value());
    // Beta is an enemy again, so the last check depends on its death alone.
    m_pB->GetDatos().m_bCapturado = false;
    // A ship out of the battle is no fight to look at.
    AI(m_pB).ChangeState(CBarcoAI::kAccionMuerto, TParamsEstado(BarcoState_Muerto::TDatosMuerte{false}), StrHandle(),
                         true);
    EXPECT_FALSE(vigia.CentroDelCombate().has_value());
}
} // namespace
