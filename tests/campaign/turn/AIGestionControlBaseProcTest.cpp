// The turn driver over the sample campaign's players: new and resumed starts, the hook orders of a
// campaign turn, eliminated players, a pending conflict, the turn counter, the music and the exchange of
// two players' controllers.
#include "campaign/turn/driver/AIGestionControlBaseProc.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTropas.h"

#include "CampaignProcFixture.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/rules/AplicadorReglas.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign/turn/driver/AIGestionJugadorHumanoAutomatico.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/driver/EvaluadorVictoriaDerrota.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/state/ObservadorTurnos.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorHistorial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/runtime/FourCC.h"
#include "support/FakeMundoConflictos.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
/// A player that is eliminated while the test's set holds it.
class CTurnoJugador final : public CJugador
{
public:
    // Keeps a reference to the set, not a copy, so a player can be eliminated in the middle of a
    // turn. The set has to outlive the player.
    CTurnoJugador(const std::set<uint32_t>& eliminados, uint32_t uID)
        : CJugador(nullptr), m_Eliminados(eliminados), m_uID(uID)
    {
    }
    bool IsEliminado() const override { return m_Eliminados.count(m_uID) != 0; }

private:
    const std::set<uint32_t>& m_Eliminados;
    uint32_t m_uID;
};

// A player service over the test's state. Identifiers are looked up in the state, while
// elimination and scopes come from the public members that a test fills in.
class CTurnoJugadores final : public svcGestorJugadores
{
public:
    explicit CTurnoJugadores(const CEstadoJuego& estado) : m_Estado(estado) {}
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        // Players are made at the first request and kept, so repeated calls give the same pointer.
        // An identifier that the state does not know gets a player too; the result is never null.
        auto& pJugador = m_Jugadores[uIDJugador];
        if (pJugador == nullptr)
            pJugador = std::make_unique<CTurnoJugador>(m_Eliminados, uIDJugador);
        return pJugador.get();
    }
    uint32_t GetIDJugadorPorIdxDef(uint32_t uIdxDef) const override
    {
        // Index 0 stands for no definition and gives player 0 without asking the state. Player 0
        // likewise means that none was found.
        const SJugador* p = uIdxDef != 0 ? m_Estado.GetJugadorPorIdxDef(uIdxDef) : nullptr;
        return p != nullptr ? p->uIDJugador : 0;
    }
    uint32_t GetIDJugadorLocalHumano() const override
    {
        const SJugador* p = m_Estado.FindJugadorLocalHumano();
        return p != nullptr ? p->uIDJugador : 0;
    }

    void GetAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const override
    {
        // operator[] adds an empty list for a pair that no test has set, so an unset scope is
        // simply empty. That insertion is why the maps are mutable.
        for (const uint32_t uID : m_Ambitos[{uIDJugador, uTipo}])
            out.Insert(uID);
    }
    void GetProvinciasEnAmbitoJugador(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& out) const override
    {
        for (const uint32_t uID : m_ProvinciasAmbito[{uIDJugador, uTipo}])
            out.Insert(uID);
    }

    // Shared by reference with every player made here: a change takes effect at the next
    // IsEliminado call.
    std::set<uint32_t> m_Eliminados;
    /// Countries and provinces of a player's scope of a kind.
    mutable std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> m_Ambitos;
    mutable std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> m_ProvinciasAmbito;

private:
    const CEstadoJuego& m_Estado;
    mutable std::map<uint32_t, std::unique_ptr<CTurnoJugador>> m_Jugadores;
};

/// One per slot: logs "HOOK SLOT [PLAYER]" and runs the test's action.
class CTurnoObservador final : public IObservadorTurnos
{
public:
    CTurnoObservador(std::string sNombre, std::vector<std::string>* pLog) : m_sNombre(std::move(sNombre)), m_pLog(pLog)
    {
    }
    // Hooks without a player log the number 0, which the fixture's name table does not hold, so
    // Tramos prints the hook alone.
    void OnInicioTurno() override { Anota("OnInicioTurno", 0); }
    void OnInicioTurnoJugador(uint32_t u) override { Anota("OnInicioTurnoJugador", u); }
    void OnFinTurnoJugador(uint32_t u) override { Anota("OnFinTurnoJugador", u); }
    void OnFinTurno() override { Anota("OnFinTurno", 0); }
    void OnPreparaTurnoJugador(uint32_t u) override { Anota("OnPreparaTurnoJugador", u); }

    // Runs after the call is logged. Tests use it to read or change the state at an exact point
    // among the hooks.
    std::function<void(const std::string&, uint32_t)> m_Accion;

private:
    void Anota(const char* pszHook, uint32_t uJugador)
    {
        // The player is the last word and the hook the first; Tramos and Orden cut the line at
        // those spaces, so neither name may contain one.
        m_pLog->push_back(std::string(pszHook) + " " + m_sNombre + " " + std::to_string(uJugador));
        if (m_Accion)
            m_Accion(pszHook, uJugador);
    }
    std::string m_sNombre;
    std::vector<std::string>* m_pLog;
};

// Position i names the observer that Start puts in slot i, so the list has to follow the values of
// EObservadorTurno. Tests rely on it by number: 0 is Historial, 12 Notificador and 13 Reglas.
const char* const kSlots[kNumObservadoresTurno] = {
    "Historial", "Construcciones", "Tropas",    "Barcos",  "Jugadores",   "Militar",       "Mapa",
    "Diplomacia", "Herederos",     "Comercial", "Quests",  "Tecnologias", "Notificador",   "Reglas"};

// Sets up three players, France as the local human with Austria and Russia, and writes the small
// definition files that the driver reads. A test changes files or state first, then calls Start,
// and moves the campaign on with Pasos or HastaTurno. What happened is read from m_Log.
class AIGestionControlBaseProcTest : public CampaignProcFixture
{
protected:
    AIGestionControlBaseProcTest() : m_Jugadores(m_Estado)
    {
        CreaMapa();
        m_uF = Jugador("JUG_FRANCIA", "JUGADOR_LOCAL_HUMANO");
        m_uA = Jugador("JUG_AUSTRIA");
        m_uR = Jugador("JUG_RUSIA");
        // One-letter names for the folded log, so that expected sequences do not depend on the
        // identifiers the state hands out.
        m_Nombres = {{m_uF, "F"}, {m_uA, "A"}, {m_uR, "R"}};
        m_pTree->AddService<svcGestorJugadores>(&m_Jugadores);
        m_pTree->AddService<svcIdxDefsConverter>(const_cast<svcIdxDefsConverter*>(&m_Sample.m_Defs.GetIdxDefsConverter()));
        // Registers the driver under the name by which Start asks the factory for it.
        CObjectFactory::RegisterCreator("AI_GESTION_CONTROL_BASE_PROC", &CreateProcOf<CAIGestionControlBaseProc>);
        m_Dir.Write("ia.sb", ".CON_IA 1 .CAMARA_INICIAL 0 .IACONSTANTS \"iac.sb\"");
        m_Dir.Write("iac.sb", ".X 1");
        // Only France names others, Austria before Russia. The tests see this as the playing order
        // F, A, R.
        m_Dir.Write("orden.sb", ".JUG_FRANCIA [ \"JUG_AUSTRIA\" \"JUG_RUSIA\" ] .JUG_AUSTRIA [ ] .JUG_PRUSIA [ ] "
                                ".JUG_RUSIA [ ] .JUG_GRAN_BRETANYA [ ]");
        Musica("\"M0\" \"M1\" \"M2\"", 60);
        // All observers are added here, before Start takes their addresses; adding more later
        // could move them and leave the driver with dangling pointers.
        for (uint32_t i = 0; i < kNumObservadoresTurno; ++i)
            m_Observadores.emplace_back(kSlots[i], &m_Log);
        // Marks the campaign as new. Tests of a resumed one set the flag to true before Start.
        m_Estado.GetDatosMapa().m_bFirstInitDone = false;
    }

    // Overwrites the music file, which matters only to a driver started afterwards.
    void Musica(const std::string& musicas, int iSegundos)
    {
        m_Dir.Write("mus.sb", ".MUSICAS [ " + musicas + " ] .MUSIC_MAX_TIME " + std::to_string(iSegundos));
    }
    // Builds the driver's parameters, leaving out the one key named in `sin`. With the default
    // empty text nothing matches and all four are present.
    static std::string Params(const std::string& sin = "")
    {
        std::string texto;
        const char* const claves[][2] = {{"IADEFS", "\"ia.sb\""},
                                         {"INFO_MUSIC", "\"mus.sb\""},
                                         {"ORDEN_TURNOS", "\"orden.sb\""},
                                         {"DEFS_AUTOSAVE", "[ .MAX_AUTOSAVE_FILES 2 ]"}};
        for (const auto& clave : claves)
            if (sin != clave[0])
                texto += std::string(" .") + clave[0] + " " + clave[1];
        return texto;
    }
    // The pointer stays in m_pProc even when the driver's own Start fails, so a test can still
    // question and kill it.
    bool Start(const std::string& params = Params())
    {
        m_pProc = static_cast<CAIGestionControlBaseProc*>(
            CObjectFactory::Create("AI_GESTION_CONTROL_BASE_PROC", m_pRaiz));
        if (m_pProc == nullptr)
            return false;
        // Each slot is filled before Start, so that no hook of the opening goes unrecorded.
        for (uint32_t i = 0; i < kNumObservadoresTurno; ++i)
            m_pProc->SetObservador(static_cast<EObservadorTurno>(i), &m_Observadores[i]);
        return m_pProc->Start(ParseSbText(params));
    }
    // One step is one update of the whole process tree.
    void Pasos(int n)
    {
        for (int i = 0; i < n; ++i)
            m_pTree->UpdateAll();
    }
    /// Steps until the turn counter reaches the turn (at most 200 steps).
    void HastaTurno(uint32_t uTurno)
    {
        for (int i = 0; i < 200 && m_Estado.GetDatosMapa().m_uActTurn < uTurno; ++i)
            m_pTree->UpdateAll();
        // A driver that stops moving ends here as a failed check after the 200 steps and does not
        // hang the test run.
        ASSERT_EQ(m_Estado.GetDatosMapa().m_uActTurn, uTurno);
    }
    /// The log with runs of one hook for one player folded into "HOOK PLAYER".
    std::vector<std::string> Tramos() const
    {
        std::vector<std::string> tramos;
        for (const std::string& linea : m_Log)
        {
            const std::string hook = linea.substr(0, linea.find(' '));
            // The number after the last space is the player, or 0 for the hooks of the whole
            // campaign turn.
            const uint32_t uJugador = static_cast<uint32_t>(std::stoul(linea.substr(linea.rfind(' ') + 1)));
            const auto it = m_Nombres.find(uJugador);
            const std::string tramo = hook + (it != m_Nombres.end() ? " " + it->second : "");
            // Fourteen lines of one hook, one per slot, become a single entry. Only neighbours are
            // folded, so the same hook in a later turn appears again.
            if (tramos.empty() || tramos.back() != tramo)
                tramos.push_back(tramo);
        }
        return tramos;
    }
    /// The slots called for the hook and player, in call order.
    std::vector<std::string> Orden(const std::string& hook, uint32_t uJugador) const
    {
        std::vector<std::string> slots;
        // The space after the hook keeps OnInicioTurno from matching OnInicioTurnoJugador. In
        // "OnFinTurno Mapa 0" the slot starts at 11 and the last space is at 15, so 15 - 10 - 1 =
        // 4 characters give Mapa. Repeated turns are not folded.
        for (const std::string& linea : m_Log)
            if (linea.rfind(hook + " ", 0) == 0 && linea.substr(linea.rfind(' ') + 1) == std::to_string(uJugador))
                slots.push_back(linea.substr(hook.size() + 1, linea.rfind(' ') - hook.size() - 1));
        return slots;
    }
    // Null for a player whose type has no controller, as the Prussian case below shows.
    CAIGestionJugadorBase* Ctrl(uint32_t uID) const { return m_pProc->GetControlador(uID); }

    CTurnoJugadores m_Jugadores;
    uint32_t m_uF = 0, m_uA = 0, m_uR = 0;
    std::map<uint32_t, std::string> m_Nombres;
    std::vector<std::string> m_Log;
    std::vector<CTurnoObservador> m_Observadores;
    CAIGestionControlBaseProc* m_pProc = nullptr;
};

TEST_F(AIGestionControlBaseProcTest, ANewCampaignOpensThenPlaysEachCampaignTurnInItsHookOrders)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(m_pProc->IsInicializado());
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kArranque);
    ASSERT_EQ(m_pProc->GetControladores().size(), 3u);
    EXPECT_TRUE(m_pProc->IsConIA());
    EXPECT_FALSE(m_pProc->IsConCamaraInicial());
    // The counter grows only after the services' end of turn and the state's own end-of-turn step.
    m_Estado.m_ModoJuego = CEstadoJuego::kModoVictoriaPuntos;
    const uint32_t uRestantes = m_Estado.m_uTurnoRestantes;
    std::vector<std::string> vistos;
    // The last slot comes last in each hook order, so it sees the counters after the other
    // services have run. "1 0" reads: turn 1 still stands and no remaining turn has been taken; "2
    // 1" is the same point one turn later.
    m_Observadores.back().m_Accion = [&](const std::string& hook, uint32_t)
    {
        if (hook == "OnFinTurno")
            vistos.push_back(std::to_string(m_Estado.GetDatosMapa().m_uActTurn) + " " +
                             std::to_string(uRestantes - m_Estado.m_uTurnoRestantes));
    };
    // Stops in the step that raises the counter to 3, before the third turn's start hooks. The log
    // therefore holds exactly two campaign turns.
    HastaTurno(3);
    EXPECT_EQ(vistos, (std::vector<std::string>{"1 0", "2 1"}));
    EXPECT_EQ(m_Estado.m_uTurnoRestantes, uRestantes - 2);

    const std::vector<std::string> turno = {
        "OnInicioTurno",           "OnPreparaTurnoJugador F", "OnInicioTurnoJugador F", "OnFinTurnoJugador F",
        "OnPreparaTurnoJugador A", "OnInicioTurnoJugador A",  "OnFinTurnoJugador A",    "OnPreparaTurnoJugador R",
        "OnInicioTurnoJugador R",  "OnFinTurnoJugador R",     "OnFinTurno"};
    std::vector<std::string> dos = turno;
    dos.insert(dos.end(), turno.begin(), turno.end());
    EXPECT_EQ(Tramos(), dos);

    // The four orders differ from each other and are written out in full. At a player's start the
    // slots run in their own order; at its end Militar goes before Jugadores and Notificador
    // before Tecnologias.
    const std::vector<std::string> inicioJugador = {"Historial", "Construcciones", "Tropas", "Barcos", "Jugadores",
                                                    "Militar", "Mapa", "Diplomacia", "Herederos", "Comercial",
                                                    "Quests", "Tecnologias", "Notificador", "Reglas"};
    const std::vector<std::string> finJugador = {"Historial", "Construcciones", "Tropas", "Barcos", "Militar",
                                                 "Jugadores", "Mapa", "Diplomacia", "Herederos", "Comercial",
                                                 "Quests", "Notificador", "Tecnologias", "Reglas"};
    // For the whole campaign turn Comercial moves up behind Barcos and Militar goes before
    // Jugadores.
    const std::vector<std::string> inicioTurno = {"Historial", "Construcciones", "Tropas", "Barcos", "Comercial",
                                                  "Militar", "Jugadores", "Mapa", "Diplomacia", "Herederos",
                                                  "Quests", "Tecnologias", "Notificador", "Reglas"};
    std::vector<std::string> finTurno = inicioTurno;
    // Positions 11 and 12 are Tecnologias and Notificador; the end of the turn runs them the other
    // way round.
    std::swap(finTurno[11], finTurno[12]);
    // Two turns were played, so each slot list must appear twice in a row.
    auto doble = [](std::vector<std::string> v)
    {
        std::vector<std::string> d = v;
        d.insert(d.end(), v.begin(), v.end());
        return d;
    };
    EXPECT_EQ(Orden("OnPreparaTurnoJugador", m_uA), doble(inicioJugador));
    EXPECT_EQ(Orden("OnInicioTurnoJugador", m_uA), doble(inicioJugador));
    EXPECT_EQ(Orden("OnFinTurnoJugador", m_uR), doble(finJugador));
    EXPECT_EQ(Orden("OnInicioTurno", 0), doble(inicioTurno));
    EXPECT_EQ(Orden("OnFinTurno", 0), doble(finTurno));
}

TEST_F(AIGestionControlBaseProcTest, AResumedCampaignStartsTheActingPlayersControllerOnceItStandsWhole)
{
    // With the flag set, Start skips the opening and enters the turn state directly, with France
    // as the acting player.
    m_Estado.GetDatosMapa().m_bFirstInitDone = true;
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kTurnos);
    EXPECT_EQ(m_pProc->GetOrganizadorTurnos().GetJugadorActual(), m_uF);
    // Not in the step that starts the campaign, where later procs have not started: at the next.
    Pasos(1);
    EXPECT_TRUE(Ctrl(m_uF)->IsSuspended());
    Pasos(1);
    EXPECT_FALSE(Ctrl(m_uF)->IsSuspended());
    EXPECT_TRUE(Ctrl(m_uA)->IsSuspended());
    // France's turn had begun before the save, so its preparation and start hooks must not run a
    // second time.
    EXPECT_TRUE(m_Log.empty());
    // France's turn ends at its first step; the next step ends it and starts Austria.
    Pasos(1);
    // One step holds the whole handover: France's end hooks, then Austria's preparation and start.
    EXPECT_EQ(Tramos(), (std::vector<std::string>{"OnFinTurnoJugador F", "OnPreparaTurnoJugador A",
                                                  "OnInicioTurnoJugador A"}));
    EXPECT_EQ(m_pProc->GetOrganizadorTurnos().GetJugadorActual(), m_uA);
}

TEST_F(AIGestionControlBaseProcTest, AResumedCampaignWhoseActingPlayerHasNoControllerPlaysOn)
{
    // Saved in the turn of a player that nobody controls: no end of turn will come from a controller.
    const uint32_t uP = Jugador("JUG_PRUSIA", "SIN_CONTROLADOR");
    CDatosMapaGestion& datos = m_Estado.GetDatosMapa();
    datos.m_bFirstInitDone = true;
    // Rebuilds the saved position by hand: one block holding only Prussia, with both indices at 0
    // so that Prussia is the player acting.
    TInfoBloqueTurno bloque;
    bloque.setJugadores.Insert(uP);
    datos.AddBloqueTurno(bloque);
    datos.m_InfoActBloqueTurno.iIdxActBloque = 0;
    datos.m_InfoActBloqueTurno.iIdxActJugador = 0;
    datos.m_InfoActBloqueTurno.listOrdenActuacion = {uP};
    const uint32_t uTurno = datos.m_uActTurn;
    ASSERT_TRUE(Start());
    // The type SIN_CONTROLADOR yields no controller, which is the condition under test.
    ASSERT_EQ(Ctrl(uP), nullptr);
    // Reaching the next turn is the point of the test: a driver that waited for a controller's end
    // of turn would use up the 200 steps.
    HastaTurno(uTurno + 1);
    // Prussia was the last in the order, so the campaign turn closes at once. No hook for the
    // player itself is run.
    EXPECT_EQ(Tramos(), (std::vector<std::string>{"OnFinTurno"}));
}

TEST_F(AIGestionControlBaseProcTest, EliminatedComputerPlayersAreSkippedAndAnEliminatedHumanPlays)
{
    // Austria is a computer player and France the human, both eliminated from the start. They show
    // the two treatments side by side.
    m_Jugadores.m_Eliminados = {m_uA, m_uF};
    // Russia is eliminated by the start hooks before the rule applier's.
    m_Observadores[12].m_Accion = [this](const std::string& hook, uint32_t u)
    {
        if (hook == "OnInicioTurnoJugador" && u == m_uR)
            m_Jugadores.m_Eliminados.insert(m_uR);
    };
    ASSERT_TRUE(Start());
    HastaTurno(2);
    // Austria is prepared and then passed over. Russia falls during its own start hooks and gets
    // no end. France, although eliminated, has its start hooks run, but no end hooks.
    EXPECT_EQ(Tramos(), (std::vector<std::string>{"OnInicioTurno", "OnPreparaTurnoJugador F",
                                                  "OnInicioTurnoJugador F", "OnPreparaTurnoJugador A",
                                                  "OnPreparaTurnoJugador R", "OnInicioTurnoJugador R",
                                                  "OnFinTurno"}));
    EXPECT_EQ(Orden("OnInicioTurnoJugador", m_uF).size(), kNumObservadoresTurno);
    // Slot 12 removes Russia during its call and slot 13 is then not called, which leaves 13 of
    // the 14 calls.
    EXPECT_EQ(Orden("OnInicioTurnoJugador", m_uR).size(), kNumObservadoresTurno - 1);
    // Breaking off Russia's start hooks must not leave its start marked as still to be done.
    EXPECT_FALSE(m_pProc->IsStartTurnOfJugPending());
}

TEST_F(AIGestionControlBaseProcTest, APendingConflictIsSettledBeforeTheTurnOrderMoves)
{
    ASSERT_TRUE(Start());
    Pasos(3); // start-up, then France's turn begins
    ASSERT_EQ(m_pProc->GetOrganizadorTurnos().GetJugadorActual(), m_uF);
    // Queued while France is acting, so the driver meets it between the end of France's turn and
    // the next player.
    m_Estado.PushConflicto(TInfoConflicto(TInfoConflicto::kTierra, 5, m_uF, m_uA));
    LogCapture log;
    Pasos(1); // France's controller ended its turn in the step before
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kConflictos);
    // The conflict state comes in first and the acting player stays the same; Austria becomes the
    // acting player only after the queue is empty.
    EXPECT_EQ(m_pProc->GetOrganizadorTurnos().GetJugadorActual(), m_uF);
    Pasos(1);
    EXPECT_EQ(m_Estado.GetNumConflictos(), 0u);
    // The conflict leaves the queue with a message in the log, so a conflict that is not fought
    // does not block the campaign.
    EXPECT_TRUE(log.Contains("conflict in province 5 is dropped"));
    Pasos(1);
    EXPECT_EQ(m_pProc->GetOrganizadorTurnos().GetJugadorActual(), m_uA);
    // France's end was run once.
    EXPECT_EQ(Orden("OnFinTurnoJugador", m_uF).size(), kNumObservadoresTurno);
}

TEST_F(AIGestionControlBaseProcTest, TheMusicRotatesOnItsOwnGenerator)
{
    struct SCaso
    {
        const char* pszMusicas;
        int iSegundos;
        uint32_t uGuardada;
    };
    // A limit of 0 seconds changes the track at each step. The cases are a saved index that fits,
    // one beyond the list (7 of 3), a single track and an empty list.
    const SCaso casos[] = {{"\"M0\" \"M1\" \"M2\"", 0, 1}, {"\"M0\" \"M1\" \"M2\"", 0, 7}, {"\"M0\"", 0, 0},
                           {"", 0, 0}};
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(std::string(caso.pszMusicas) + " " + std::to_string(caso.uGuardada));
        Musica(caso.pszMusicas, caso.iSegundos);
        m_Estado.m_uIdxActMusic = caso.uGuardada;
        // Remembered because choosing tracks must not advance the game's own random sequence; the
        // seed is compared again after all the changes.
        const uint32_t uSemillaJuego = RandomGetSeed();
        ASSERT_TRUE(Start());
        // A reference into the driver, so the values read below are the current ones after each
        // step. It must not be used once the driver is killed.
        const auto& musica = m_pProc->GetPlayMusicInfo();
        const size_t uNum = musica.vecMusicas.size();
        if (uNum == 0)
        {
            Pasos(3);
            // Without tracks nothing resets the time: it just counts the steps.
            EXPECT_EQ(musica.uActMusicTime, 3u);
        }
        else if (caso.uGuardada >= uNum)
            EXPECT_LT(musica.uIdxMainMusic, uNum);
        else
            EXPECT_EQ(musica.uIdxMainMusic, caso.uGuardada);
        for (int i = 0; i < 5 && uNum > 0; ++i)
        {
            const uint32_t uAntes = musica.uIdxMainMusic;
            Pasos(1);
            EXPECT_EQ(musica.uActMusicTime, 0u);
            // Another track each time; the one track again.
            if (uNum > 1)
                EXPECT_NE(musica.uIdxMainMusic, uAntes);
            else
                EXPECT_EQ(musica.uIdxMainMusic, 0u);
        }
        EXPECT_EQ(RandomGetSeed(), uSemillaJuego);
        // The kill takes one update to be carried out; after that the next case starts a fresh
        // driver.
        m_pProc->Kill();
        Pasos(1);
    }
}

TEST_F(AIGestionControlBaseProcTest, AMissingDefinitionFailsTheStart)
{
    // Leaves out each of the four top-level definitions in turn. The log has to name the missing
    // key, so that a broken script can be put right.
    for (const char* pszClave : {"IADEFS", "INFO_MUSIC", "ORDEN_TURNOS", "DEFS_AUTOSAVE"})
    {
        SCOPED_TRACE(pszClave);
        LogCapture log;
        EXPECT_FALSE(Start(Params(pszClave)));
        EXPECT_FALSE(m_pProc->IsInicializado());
        EXPECT_TRUE(log.Contains(pszClave));
        m_pProc->Kill();
        Pasos(1);
    }
    // The last case has all four keys, but the file behind IADEFS lacks its own entry for the
    // constants.
    m_Dir.Write("ia.sb", ".CON_IA 1");
    LogCapture log;
    EXPECT_FALSE(Start());
    EXPECT_TRUE(log.Contains("IACONSTANTS"));
}

TEST_F(AIGestionControlBaseProcTest, TwoPlayersExchangeTheirControllers)
{
    // The controllers stay the same objects throughout; what changes is the player each one serves
    // and the type recorded for that player.
    ASSERT_TRUE(Start());
    Pasos(3);
    CAIGestionJugadorBase* pCtrlF = Ctrl(m_uF);
    CAIGestionJugadorBase* pCtrlA = Ctrl(m_uA);
    // CambiarPaisJugador wants the index of the country's definition, not the player or the
    // country, so it is looked up through the player's initial country.
    const uint32_t uIdxAustria = m_Estado.GetDatosMapa().GetPais(m_Estado.GetJugador(m_uA)->uIDPaisInicial)->uIdxIDDefThis;
    m_pProc->CambiarPaisJugador(uIdxAustria, m_uF);
    // France's controller, the human one, now serves Austria, and Austria's serves France. The
    // types in the state below must agree with this.
    EXPECT_EQ(pCtrlF->GetIDJugador(), m_uA);
    EXPECT_EQ(pCtrlA->GetIDJugador(), m_uF);
    EXPECT_STREQ(m_Estado.GetJugador(m_uA)->hTipo.Text(), "JUGADOR_LOCAL_HUMANO");
    EXPECT_STREQ(m_Estado.GetJugador(m_uF)->hTipo.Text(), "JUGADOR_LOCAL_ORDENADOR");
    // The exchange leaves the turn sequence at its "next" step.
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, CAIGestionControlBaseProc::kSubSiguiente);
    EXPECT_TRUE(m_pProc->IsInicializado());
    // The same player, or an eliminated one, exchanges nothing.
    m_Jugadores.m_Eliminados = {m_uR};
    const uint32_t uIdxRusia = m_Estado.GetDatosMapa().GetPais(m_Estado.GetJugador(m_uR)->uIDPaisInicial)->uIdxIDDefThis;
    // Austria is the human's player by now and asks for eliminated Russia: controllers and types
    // stay as they were.
    m_pProc->CambiarPaisJugador(uIdxRusia, m_uA);
    EXPECT_EQ(pCtrlF->GetIDJugador(), m_uA);
    EXPECT_STREQ(m_Estado.GetJugador(m_uR)->hTipo.Text(), "JUGADOR_LOCAL_ORDENADOR");
}
TEST_F(AIGestionControlBaseProcTest, TheCampaignTutorialsQueuesTakeOneOrderAtATime)
{
    svcGeneradorTropas tropas{svcGeneradorEfectivos::SServicios{}};
    svcGeneradorBarcos barcos{svcGeneradorEfectivos::SServicios{}};
    svcGeneradorConstrucciones construcciones{svcGeneradorConstrucciones::SServicios{}};
    // The generators are set up and registered before the driver starts, because it is the start
    // that sets their queue limits.
    tropas.Iniciar();
    barcos.Iniciar();
    construcciones.Iniciar();
    m_pTree->AddService<svcGeneradorTropas>(&tropas);
    m_pTree->AddService<svcGeneradorBarcos>(&barcos);
    m_pTree->AddService<svcGeneradorConstrucciones>(&construcciones);
    // The same generators serve both rounds, so the second start must bring the limits down from
    // the campaign's values to 1.
    for (const bool bTutorial : {false, true})
    {
        SCOPED_TRACE(bTutorial ? "the tutorial" : "a campaign");
        m_Arranque.m_uFlagTutoriales = bTutorial ? CAIGestionControlBaseProc::kBitTutorialCampana : 0;
        ASSERT_TRUE(Start());
        // In a campaign troops and ships queue up to 7 and buildings up to 6.
        EXPECT_EQ(tropas.GetMaxEnCola(), bTutorial ? 1u : 7u);
        EXPECT_EQ(barcos.GetMaxEnCola(), bTutorial ? 1u : 7u);
        EXPECT_EQ(construcciones.GetMaxEnCola(), bTutorial ? 1u : 6u);
        m_pProc->Kill();
        m_pTree->UpdateAll();
    }
}

/// Records the outcome steps asked of it and answers as told.
class CTrasBatallaEvaluador final : public CEvaluadorConflictos
{
public:
    // Returns what the test chose: in the cases below 0 makes the driver ask about a pursuit,
    // while 1 and 2 go straight to the statistics.
    uint32_t TrasBatalla(uint32_t uModo) override
    {
        m_Llamadas.push_back("TrasBatalla " + std::to_string(uModo));
        return m_uRespuesta;
    }
    void ConcluirConflicto(bool bPerseguir) override
    {
        m_Llamadas.push_back(std::string("ConcluirConflicto ") + (bPerseguir ? "1" : "0"));
    }
    uint32_t m_uRespuesta = 1;
    std::vector<std::string> m_Llamadas;
};

TEST_F(AIGestionControlBaseProcTest, AFinishedBattleIsTakenIntoTheCampaignBeforeTheTurnGoesOn)
{
    struct SCaso
    {
        uint32_t uResultado;
        uint32_t uRespuesta;
        std::vector<std::string> llamadas;
    };
    // A battle won by either side is passed on as mode 0 and a retreat by either side as mode 2.
    // The evaluator's answer then decides whether ConcluirConflicto follows.
    const SCaso casos[] = {
        {sEscenarioBatalla::RESULTADO_GANA_ATACANTE, 1, {"TrasBatalla 0"}},
        {sEscenarioBatalla::RESULTADO_GANA_DEFENSOR, 2, {"TrasBatalla 0"}},
        {sEscenarioBatalla::RESULTADO_RETIRADA_ATACANTE, 1, {"TrasBatalla 2"}},
        {sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR, 1, {"TrasBatalla 2"}},
        // The human is asked whether to pursue; the answer No ends the conflict without it.
        {sEscenarioBatalla::RESULTADO_GANA_ATACANTE, 0, {"TrasBatalla 0", "ConcluirConflicto 0"}},
    };
    // A battle is taken back into a campaign already under way, so each start here is a resumed
    // one.
    m_Estado.GetDatosMapa().m_bFirstInitDone = true;
    // The tree keeps every one registered; the newest is found.
    CTrasBatallaEvaluador evaluadores[std::size(casos)];
    for (size_t i = 0; i < std::size(casos); ++i)
    {
        const SCaso& caso = casos[i];
        SCOPED_TRACE(i);
        CTrasBatallaEvaluador& evaluador = evaluadores[i];
        evaluador.m_uRespuesta = caso.uRespuesta;
        m_pTree->AddServiceTo<CEvaluadorConflictos>(m_pRaiz, &evaluador);
        // The stored scenario together with a result is what makes Start enter the conflict state
        // at once.
        m_Estado.SetEscenarioBatalla(TInfoConflicto(TInfoConflicto::kTierra, 0, m_uA, m_uF));
        m_Estado.SetResultadoBatalla(caso.uResultado);
        ASSERT_TRUE(Start());
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kConflictos);
        if (caso.uRespuesta == 0)
        {
            // The question is already open when Start returns; no step is needed to reach it.
            EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, CAIGestionControlBaseProc::kSubConflictoRespuesta);
            EXPECT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("DGPP"));
            // 131 is the answer No. It leads to the conclusion without pursuit and then to the
            // same statistics as the other cases.
            m_pProc->OnMensajeUI(FourCC("DGPP"), CAIGestionControlBaseProc::kMsgCloseDialogo, 131);
        }
        EXPECT_EQ(evaluador.m_Llamadas, caso.llamadas);
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("DEBT"));
        // The statistics wait for their OK, then the conflict state hands back to the turn sequence.
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, CAIGestionControlBaseProc::kSubConflictoEspera);
        // A step changes nothing while the statistics are open; only their OK button moves the
        // conflict on.
        Pasos(1);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kConflictos);
        m_pProc->OnMensajeUI(FourCC("BTOK"), CAIGestionControlBaseProc::kMsgButtonRelease, 0);
        // The OK only resets the substate. Leaving the conflict state takes the next step.
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, 0u);
        Pasos(1);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kTurnos);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, CAIGestionControlBaseProc::kSubSiguiente);
        m_pProc->Kill();
        Pasos(1);
        // Without this the next use of the state would still find a finished battle waiting.
        m_Estado.LimpiarEscenarioBatalla();
    }
}

TEST_F(AIGestionControlBaseProcTest, TheVictoryEvaluatorIsItsServiceAndStartsWithIt)
{
    ASSERT_TRUE(Start());
    // The driver owns the evaluator and registers it itself, so both ways of reaching it must lead
    // to the same object.
    EXPECT_EQ(m_pTree->FindService<CEvaluadorVictoriaDerrota>(), &m_pProc->GetEvaluadorVictoriaDerrota());
    EXPECT_TRUE(m_pProc->GetEvaluadorVictoriaDerrota().IsInit());
    // The sample's players all still hold their countries: nobody has won, nothing is shown.
    EXPECT_FALSE(m_pProc->GetEvaluadorVictoriaDerrota().MostrarResultadoPartida());
}
/// The driver's interface through the recording engine: a map service that plays camera paths on it.
class AIGestionControlInterfazTest : public AIGestionControlBaseProcTest
{
protected:
    // The map service goes into the tree before a test calls Start, because the driver looks for
    // it when it is built.
    AIGestionControlInterfazTest()
    {
        svcMapaGestion::SServicios servicios;
        servicios.pEstado = &m_Estado;
        servicios.pEngine = &m_Engine;
        m_Mapa.SetServicios(servicios);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pRaiz, &m_Mapa);
        m_Engine.m_bInterfaces = true;
        // Austria has only one of its two pictures: it takes the default flag.
        for (const char* pszEstilo : {"BANDERA_FRANCIA_IMG_DISABLE", "BANDERA_FRANCIA_IMG_NORMAL",
                                      "BANDERA_RUSIA_IMG_DISABLE", "BANDERA_RUSIA_IMG_NORMAL",
                                      "BANDERA_AUSTRIA_IMG_NORMAL"})
            m_Engine.m_Estilos[pszEstilo] = SPictureParams();
    }
    // The sender is an array of five characters, so a code that is not exactly four letters long
    // does not compile.
    void Mensaje(const char (&emisor)[5], uint32_t uMensaje, uint32_t uParam = 0)
    {
        m_pProc->OnMensajeUI(FourCC(emisor), uMensaje, uParam);
    }
    size_t Llamadas(const std::string& llamada) const { return Count(m_Engine.m_UICalls, llamada); }

    svcMapaGestion m_Mapa;
};

TEST_F(AIGestionControlInterfazTest, TheTurnViewerShowsWhoHasPlayedAndWhoActs)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_Mapa.GetMapMode(), 0) << "the map found when the driver was built shows the owners";
    const auto& banderas = m_pProc->GetInfoBanderas();
    ASSERT_EQ(banderas.size(), 3u);
    // Each flag uses its DISABLE picture as the normal look and its NORMAL picture as the
    // highlighted one, so lighting a flag means highlighting it.
    EXPECT_EQ(m_Engine.m_Iconos.at(banderas[0].uIcono).sNormal, "BANDERA_FRANCIA_IMG_DISABLE");
    EXPECT_EQ(m_Engine.m_Iconos.at(banderas[0].uIcono).sResaltado, "BANDERA_FRANCIA_IMG_NORMAL");
    // Austria has one picture only, and a flag needs both: the default takes the place of both
    // looks, not just of the missing one.
    EXPECT_EQ(m_Engine.m_Iconos.at(banderas[1].uIcono).sNormal, "BANDERA_DEFAULT_IMG_DISABLE");
    EXPECT_EQ(m_Engine.m_UICalls.front(), "CrearInterfaz UI_GESTOR_AI_GESTION 1");
    EXPECT_EQ(Llamadas("ActivarInterfaz 1"), 1u);
    // The viewer and its text start hidden; they belong to the time in which others play.
    EXPECT_EQ(Llamadas("Activo VTUR 0"), 1u);
    EXPECT_EQ(Llamadas("Activo WTVT 0"), 1u);
    // A new campaign: the start-up control takes keys until the camera has arrived.
    EXPECT_EQ(Llamadas("Activo GESC 1"), 1u);
    EXPECT_EQ(Llamadas("EnMarcha GESC 1"), 1u);

    // The campaign turn is France (the human), Austria, Russia; the viewer shows the two after France. What
    // each player's turn showed is read when its end hooks run.
    std::vector<std::string> visores;
    // Slot 0 runs first among the end hooks, so it records what the viewer showed while that
    // player was acting.
    m_Observadores[0].m_Accion = [this, &visores](const std::string& hook, uint32_t uJugador)
    {
        if (hook == "OnFinTurnoJugador")
            visores.push_back(m_Nombres[uJugador] + ": " + m_Engine.Visor());
    };
    const uint32_t uTurno = m_Estado.GetDatosMapa().m_uActTurn;
    HastaTurno(uTurno + 1);
    EXPECT_EQ(Llamadas("Activo GESC 0"), 1u);
    // The start-up control is put away exactly once, when the opening is over.
    EXPECT_EQ(Llamadas("EnMarcha GESC 0"), 1u);
    // The human's end fills the viewer unlit; then each acting player and those before it are lit.
    EXPECT_EQ(visores, (std::vector<std::string>{
                           "F: BANDERA_DEFAULT_IMG_DISABLE BANDERA_RUSIA_IMG_DISABLE",
                           "A: BANDERA_DEFAULT_IMG_DISABLE* BANDERA_RUSIA_IMG_DISABLE",
                           "R: BANDERA_DEFAULT_IMG_DISABLE* BANDERA_RUSIA_IMG_DISABLE*"}));
    // The lambda refers to a local list and is taken off so that later turns do not add to it.
    m_Observadores[0].m_Accion = nullptr;
    EXPECT_EQ(Llamadas("Texto WTVT ' '"), 1u);
    // Filled three times with both flags: at France's end and at the starts of Austria and Russia.
    EXPECT_EQ(Llamadas("CentrarVisor VTUR 2"), 3u);
    // The end of the campaign turn empties the viewer and puts both controls away.
    EXPECT_EQ(m_Engine.Visor(), "");
    EXPECT_GE(Llamadas("Activo VTUR 0"), 2u);

    // An eliminated player's flag is left out; without a turn text the viewer is never switched on.
    m_Jugadores.m_Eliminados = {m_uR};
    // Cleared so that the counts below cover the second campaign turn alone.
    m_Engine.m_UICalls.clear();
    HastaTurno(uTurno + 2);
    EXPECT_EQ(Llamadas("CentrarVisor VTUR 1"), 2u) << "Austria's start and France's end";
    m_pProc->Stop();
    EXPECT_TRUE(m_Engine.m_Iconos.empty()) << "the flags are released";
}

TEST_F(AIGestionControlInterfazTest, TheOpeningCameraPathPlaysForTheHumansPowerAndCanBeCutShort)
{
    // The British power uses a camera file named after England, so the path cannot be built from
    // the player's identifier alone. A power without a path, or no power at all, gives null.
    EXPECT_STREQ(CAIGestionControlBaseProc::GetCaminoCamaraInicial("JUG_GRAN_BRETANYA"),
                 "Game/GameModes/Gestion/Camaras/CamaraInglaterra.V3D");
    EXPECT_STREQ(CAIGestionControlBaseProc::GetCaminoCamaraInicial("JUG_RUSIA"),
                 "Game/GameModes/Gestion/Camaras/CamaraRusia.V3D");
    EXPECT_EQ(CAIGestionControlBaseProc::GetCaminoCamaraInicial("JUG_SAJONIA"), nullptr);
    EXPECT_EQ(CAIGestionControlBaseProc::GetCaminoCamaraInicial(nullptr), nullptr);

    // Replaces the fixture's file, which switches the opening camera off. It must be written
    // before Start reads it.
    m_Dir.Write("ia.sb", ".CON_IA 1 .CAMARA_INICIAL 1 .IACONSTANTS \"iac.sb\"");
    ASSERT_TRUE(Start());
    Pasos(1);
    EXPECT_EQ(Llamadas("Camino Game/GameModes/Gestion/Camaras/CamaraFrancia.V3D"), 1u);
    // The start-up waits while the camera moves; a key on the start-up control ends the path.
    m_Engine.m_uConsultasEnMovimiento = 3;
    Pasos(2);
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kArranque);
    Mensaje("GESC", CAIGestionControlBaseProc::kMsgKeyUp);
    EXPECT_EQ(Llamadas("AcabarCamino"), 1u);
    // The camera now stands still, which a second key must notice: it may not end a path that is
    // already over.
    m_Engine.m_uConsultasEnMovimiento = 0;
    Mensaje("GESC", CAIGestionControlBaseProc::kMsgKeyUp);
    EXPECT_EQ(Llamadas("AcabarCamino"), 1u) << "nothing to end once the camera stands";
    Pasos(1);
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kTurnos);
}

TEST_F(AIGestionControlInterfazTest, TheInGameMenuClosesOrQuitsAfterTheQuitBox)
{
    ASSERT_TRUE(Start());
    // Not yet saved in this turn, which is what makes leaving the game ask first.
    m_Estado.GetDatosMapa().m_bSaveInActTurn = false;
    m_pProc->AbrirMenuEsc();
    EXPECT_EQ(Llamadas("CrearInterfaz UI_ESC_MENU_MODELO_GESTION 2"), 1u);
    EXPECT_EQ(Llamadas("ActivarInterfaz 2 exclusiva"), 1u);
    // The campaign's own interface took number 1 at the start, so the menu is 2, and the menu
    // opened again later is 3.
    EXPECT_EQ(m_pProc->GetUIInfo().uIdUIEscGameMenu, 2u);
    EXPECT_EQ(m_pProc->GetUIInfo().uiState, CAIGestionControlBaseProc::kUIMenuEsc);
    m_pProc->AbrirMenuEsc();
    // The second call creates nothing: the engine would still give out 3 next.
    EXPECT_EQ(m_Engine.m_uSiguienteInterfaz, 3u) << "one menu at a time";
    // Saving and the options are not the driver's: their buttons leave the menu as it is.
    const size_t uLlamadas = m_Engine.m_UICalls.size();
    Mensaje("EMOG", CAIGestionControlBaseProc::kMsgButtonRelease);
    Mensaje("EMOO", CAIGestionControlBaseProc::kMsgButtonRelease);
    // The count of calls must not change at all, so neither button may touch the interface in
    // passing.
    EXPECT_EQ(m_Engine.m_UICalls.size(), uLlamadas);
    EXPECT_EQ(m_pProc->GetUIInfo().uIdUIEscGameMenu, 2u);

    // Escape released on the menu destroys it and returns the interface to the map state, ready to
    // be opened anew.
    Mensaje("MESC", CAIGestionControlBaseProc::kMsgKeyUp);
    EXPECT_EQ(Llamadas("DestruirInterfaz 2"), 1u);
    EXPECT_EQ(m_pProc->GetUIInfo().uIdUIEscGameMenu, 0u);
    EXPECT_EQ(m_pProc->GetUIInfo().uiState, CAIGestionControlBaseProc::kUIMapa);

    // Not saved this turn: quitting asks first; "no" keeps the menu.
    m_pProc->AbrirMenuEsc();
    Mensaje("EMOX", CAIGestionControlBaseProc::kMsgButtonRelease);
    // The number is 0xC0000004: the 4 that the other yes-or-no questions of these tests pass, with
    // the two top bits added for centred and modal.
    EXPECT_EQ(Llamadas("Pregunta MBCS LTEXT_UI_GESTION_MB_SALIR_PARTIDA_TITLE LTEXT_UI_GESTION_MB_SALIR_PARTIDA_BODY "
                       "3221225476"),
              1u)
        << "yes and no, centred and modal";
    EXPECT_EQ(Llamadas("Activo MBCS 1"), 1u);
    Mensaje("MBCS", CAIGestionControlBaseProc::kMsgCloseDialogo, 131);
    EXPECT_EQ(Llamadas("Activo MBCS 0"), 1u);
    // The No closes only the box. The menu stays open, so the Yes that follows answers the same
    // box code.
    EXPECT_NE(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kMenuPrincipal);
    Mensaje("MBCS", CAIGestionControlBaseProc::kMsgCloseDialogo, CAIGestionControlBaseProc::kRespuestaSi);
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kMenuPrincipal);
    // Quitting puts away both the menu, number 3, and the campaign interface, number 1, and
    // releases the controllers.
    EXPECT_EQ(Llamadas("SuspenderInterfaz 3"), 1u);
    EXPECT_EQ(Llamadas("SuspenderInterfaz 1"), 1u);
    EXPECT_EQ(m_pProc->GetUIInfo().uIdUICtrl, 0u);
    EXPECT_TRUE(m_pProc->GetControladores().empty());
}

/// The local human's controller, recording the answers to diplomatic messages it is handed.
class CHumanoRespuestas final : public CAIGestionJugadorBase
{
public:
    using CAIGestionJugadorBase::CAIGestionJugadorBase;
    bool EsOrdenador() const override { return false; }
    uint32_t RecibirMensajeDiplomatico(const TMensajeDiplomatico&) override { return 0; }
    void EnviarAviso(uint32_t) override {}
    void OnRespuestaMensajeDiplomatico(uint32_t uRespuesta) override { s_Respuestas.push_back(uRespuesta); }
    // Static because the factory builds the controller and the test never holds the object. It
    // outlives a single test, so it is cleared before use.
    static inline std::vector<uint32_t> s_Respuestas;
};

TEST_F(AIGestionControlInterfazTest, TheDiplomaticBoxHandsTheHumansAnswerOnAndGivesTheTurnItsStepBack)
{
    // Takes the place of the usual human controller for this one start.
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_GESTION", &CreateProcOf<CHumanoRespuestas>);
    const bool bStart = Start();
    // Puts the usual creator back before the result of Start is asserted, so that a failure here
    // cannot leave the replacement behind for other tests.
    RegisterHumanoAutomaticoCreator();
    ASSERT_TRUE(bStart);
    CHumanoRespuestas::s_Respuestas.clear();
    Pasos(3);
    // A copy, since the driver's own record changes while the box is open. Both state and substate
    // must return to these values after each answer.
    const CAIGestionControlBaseProc::sCtrlStateInfo antes = m_pProc->GetCtrlStateInfo();
    ASSERT_EQ(antes.actState, CAIGestionControlBaseProc::kTurnos);
    const uint32_t kBotones[] = {256, 257, 258};
    for (const uint32_t uBoton : kBotones)
    {
        m_pProc->ResponderMensajeDiplomatico(StrHandle("TIT"), StrHandle("TEXTO"));
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, CAIGestionControlBaseProc::kSubConflictoRespuesta);
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("DRMD"));
        // 128 belongs to none of the three buttons, so the box stays open and the turn stays held.
        Mensaje("DRMD", CAIGestionControlBaseProc::kMsgCloseDialogo, 128);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, CAIGestionControlBaseProc::kSubConflictoRespuesta)
            << "not one of the box's buttons";
        Mensaje("DRMD", CAIGestionControlBaseProc::kMsgCloseDialogo, uBoton);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, antes.actState);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actSubState, antes.actSubState) << "the turn goes on";
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), 0u);
    }
    // The buttons 256, 257 and 258 are translated into the answers 0, 1 and 5 before the
    // controller gets them.
    EXPECT_EQ(CHumanoRespuestas::s_Respuestas, (std::vector<uint32_t>{0, 1, 5})) << "accept, reject, counter-offer";
    EXPECT_EQ(Llamadas("Pregunta DRMD TIT TEXTO 0 LTEXT_NG_ACEPTAR_MENSAJE_DIPLOMATICO "
                       "LTEXT_NG_RECHAZAR_MENSAJE_DIPLOMATICO LTEXT_NG_CONTRAOFERTAR_MENSAJE_DIPLOMATICO"),
              3u);
    EXPECT_EQ(Llamadas("Activo DRMD 0"), 3u);
    // A button's message that arrives after the box has closed must not reach the controller as a
    // fourth answer.
    Mensaje("DRMD", CAIGestionControlBaseProc::kMsgCloseDialogo, 256);
    EXPECT_EQ(CHumanoRespuestas::s_Respuestas.size(), 3u) << "no box is open";
}

TEST_F(AIGestionControlInterfazTest, EveryStepWritesTheComparisonChartsLabels)
{
    ASSERT_TRUE(Start());
    // The start may refresh the charts as well, so only the growth over the three steps is
    // compared.
    const uint32_t uAntes = m_Engine.m_uRefrescosBarras;
    Pasos(3);
    EXPECT_EQ(m_Engine.m_uRefrescosBarras, uAntes + 3) << "once a step, whoever acts";
}

TEST_F(AIGestionControlInterfazTest, TheBlocksWindowListsEachBlocksPlayersAndMarksTheActingOne)
{
    ASSERT_TRUE(Start());
    Pasos(3);
    const uint32_t uActual = m_pProc->GetOrganizadorTurnos().GetJugadorActual();
    ASSERT_NE(uActual, 0u);
    // Marks where the window's calls begin, so that those of the start and the steps are left out.
    const size_t uAntes = m_Engine.m_UICalls.size();
    m_pProc->MostrarBloquesTurno(true);
    // Copied, since the closing call below adds to the engine's list and may move its contents.
    const std::vector<std::string> llamadas(m_Engine.m_UICalls.begin() + static_cast<std::ptrdiff_t>(uAntes),
                                            m_Engine.m_UICalls.end());
    ASSERT_FALSE(llamadas.empty());
    EXPECT_EQ(llamadas[0].rfind("Depuracion DIJT ", 0), 0u) << llamadas[0];
    EXPECT_NE(llamadas[0].find(" / Turno(1) 1"), std::string::npos) << "the acting player and the turn";
    size_t uBloques = 0;
    size_t uJugadores = 0;
    size_t uMarcados = 0;
    // Entry 0 is the window itself. The count so far is also the number expected in the next
    // block's heading, so the blocks must come in order from 0. Lines with the player prefix count
    // as players, and one of them carries the (*) mark. Anything else is reported as a failure.
    for (size_t i = 1; i < llamadas.size(); ++i)
        if (llamadas[i] == "  \\CFFCC00-[Bloque " + std::to_string(uBloques) + "]-\\C")
            ++uBloques;
        else if (llamadas[i].rfind("  \\S12\\S", 0) == 0)
        {
            ++uJugadores;
            uMarcados += llamadas[i].find("\\CFFAA00(*)\\C") != std::string::npos ? 1 : 0;
        }
        else
            ADD_FAILURE() << llamadas[i];
    EXPECT_EQ(uBloques, m_pProc->GetOrganizadorTurnos().GetNumBloques());
    EXPECT_EQ(uJugadores, 3u) << "every player in one block";
    EXPECT_EQ(uMarcados, 1u) << "the acting player";
    m_pProc->MostrarBloquesTurno(false);
    ASSERT_GT(m_Engine.m_UICalls.size(), uAntes + llamadas.size());
    // The first call after the earlier ones is the window again, now with its last word 0 for
    // closed.
    const std::string& sCierre = m_Engine.m_UICalls[uAntes + llamadas.size()];
    EXPECT_EQ(sCierre.substr(sCierre.size() - 2), " 0") << sCierre;
}

TEST_F(AIGestionControlInterfazTest, ThePrisonersWindowListsAPlayersPrisonersByTheirCountry)
{
    ASSERT_TRUE(Start());
    // Two entries with different captors' victims and numbers, so that a line paired with the
    // wrong country would show.
    m_Estado.GetJugador(m_uA)->carceles = {TInfoCarcel(m_uF, 40), TInfoCarcel(m_uR, 7)};
    // Gives the identifier of a player's initial country, the name under which its captured men
    // are listed.
    auto pais = [this](uint32_t uIDJugador)
    { return std::string(m_Estado.GetDatosMapa().GetIDDefPais(m_Estado.GetJugador(uIDJugador)->uIDPaisInicial).Text()); };
    // Closing the window still lists its lines; only the flag at the end of the first call
    // differs. Russia holds nobody and gets the heading alone.
    const struct
    {
        uint32_t uJugador;
        bool bActiva;
        std::vector<std::string> esperado;
    } casos[] = {
        {m_uA, true,
         {"Depuracion DIPR Info de Prisioneros 1", "  \\CFFBB00\\C Prisioneros de " + pais(m_uF),
          "  \\S3 Num. Prisioneros: 40", "  \\CFFBB00\\C Prisioneros de " + pais(m_uR), "  \\S3 Num. Prisioneros: 7"}},
        {m_uR, true, {"Depuracion DIPR Info de Prisioneros 1"}},
        {m_uA, false,
         {"Depuracion DIPR Info de Prisioneros 0", "  \\CFFBB00\\C Prisioneros de " + pais(m_uF),
          "  \\S3 Num. Prisioneros: 40", "  \\CFFBB00\\C Prisioneros de " + pais(m_uR), "  \\S3 Num. Prisioneros: 7"}},
        {0, true, {"Depuracion DIPR Info de Prisioneros 1"}}, // no such player: an empty window
    };
    for (const auto& caso : casos)
    {
        const size_t uAntes = m_Engine.m_UICalls.size();
        m_pProc->MostrarPrisioneros(caso.uJugador, caso.bActiva);
        EXPECT_EQ(std::vector<std::string>(m_Engine.m_UICalls.begin() + static_cast<std::ptrdiff_t>(uAntes),
                                           m_Engine.m_UICalls.end()),
                  caso.esperado);
    }
    // An empty name would let the expected lines match a list without countries.
    EXPECT_FALSE(pais(m_uF).empty());
}

/// The calls a debug operation made of the engine.
std::vector<std::string> Desde(const std::vector<std::string>& llamadas, size_t uAntes)
{
    // Returns a copy of the calls recorded since the count was taken.
    return std::vector<std::string>(llamadas.begin() + static_cast<std::ptrdiff_t>(uAntes), llamadas.end());
}

TEST_F(AIGestionControlInterfazTest, TheQueueWindowsAddADefinitionAndListAPlayersEntriesWithTheirProgress)
{
    const CCampaignDefs& defs = m_Sample.m_Defs;
    // The tree takes pointers to non-const services while the sample hands its definitions out as
    // const, hence the casts.
    m_pTree->AddService<svcDefTropas>(const_cast<svcDefTropas*>(&defs.GetDefTropas()));
    m_pTree->AddService<svcDefTecnologias>(const_cast<svcDefTecnologias*>(&defs.GetDefTecnologias()));
    m_pTree->AddService<svcDefConstrucciones>(
        const_cast<svcDefConstrucciones*>(&defs.GetDefConstrucciones()));
    svcGeneradorTecnologias::SServicios servicios;
    servicios.pEstado = &m_Estado;
    servicios.pDefTecnologias = &defs.GetDefTecnologias();
    servicios.pDefJugadores = &defs.GetDefJugadores();
    svcGeneradorTecnologias investigacion(servicios);
    m_pTree->AddService<svcGeneradorTecnologias>(&investigacion);
    ASSERT_TRUE(Start());

    const uint32_t uInfanteria = m_Sample.Tropa("INFANTERIA", "FRANCIA");
    const uint32_t uComercio = Idx("TEC_COMERCIO", DEFCTX_TECNOLOGIAS);
    const uint32_t uCuartel = Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES);
    const sDefTropa& tropa = *defs.GetDefTropas().GetDef(uInfanteria);
    const sDefTecnologia& tecnologia = *defs.GetDefTecnologias().GetDef(uComercio);
    const sDefConstruccion& cuartel = *defs.GetDefConstrucciones().GetDef(uCuartel);
    // More than one turn is needed: the entry below has uTurnos - 1 turns left, which must differ
    // both from a finished one and from one not begun.
    ASSERT_GT(tropa.uTurnos, 1u);
    ASSERT_GT(cuartel.uTurnos, 1u);
    // Builds the progress line as done out of total. The callers give the work done, whereas the
    // entries store what is left.
    auto progreso = [](const char* pszCodigo, int64_t iHecho, int64_t iTotal)
    {
        return std::string("  \\S3\\CFFBB00") + pszCodigo + "\\C (" + std::to_string(iHecho) + " / " +
               std::to_string(iTotal) + ")";
    };
    CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    const uint32_t uEdificio = mapa.CreateConstruccion(uCuartel, m_uF, Provincia("ILE_DE_FRANCE"));
    ASSERT_NE(uEdificio, 0u);
    // The same record serves troops, buildings and research and is refilled for each. Its uTurnos
    // holds what remains, so tropa.uTurnos - 1 shows as 1 done.
    sProduccion entrada;
    entrada.uIDJugador = m_uF;
    entrada.uIdxConstruible = uInfanteria;
    entrada.uTurnos = tropa.uTurnos - 1;
    // A copy that belongs to Austria and sits in the same queues, so France's lists are right only
    // if entries are chosen by player.
    sProduccion ajena = entrada;
    ajena.uIDJugador = m_uA;
    mapa.GetConstruccion(uEdificio)->tropasFormandose = {entrada, ajena};
    entrada.uIdxConstruible = uCuartel;
    entrada.uTurnos = cuartel.uTurnos;
    // Here the foreign entry comes first, so a list that just took the first one would fail.
    Prov("BRETANYA").construccionesConstruyendose = {ajena, entrada};
    const int64_t iCoste = investigacion.GetCosteCiencia(m_uF, uComercio);
    // Keeps the subtraction below from going under zero, as the remainder is stored unsigned.
    ASSERT_GT(iCoste, 10);
    entrada.uIdxConstruible = uComercio;
    // Research counts science points, not turns: with iCoste - 10 left the window has to show 10
    // done.
    entrada.uTurnos = static_cast<uint32_t>(iCoste - 10);
    m_Estado.GetJugador(m_uF)->tecnologiasInvestigandose = {entrada};

    const std::string sTropa(tropa.hName.Text());
    const std::string sTecnologia(tecnologia.hName.Text());
    const std::string sCuartel(cuartel.hName.Text());
    // Run in this order on one driver. The order counts for research, where only the first showing
    // places the window and Austria's showing later does not.
    const struct
    {
        std::function<void()> operacion;
        std::vector<std::string> esperado;
    } casos[] = {
        {[&] { m_pProc->AnadirTropaDepuracion(uInfanteria, true); },
         {"Anadir DIGB 1", "  " + sTropa, progreso("T", 0, tropa.uTurnos)}},
        {[&] { m_pProc->MostrarTropasFormandose(m_uF, false); },
         {"Depuracion DIGB Tropas Formandose 0", "  " + sTropa, progreso("T", 1, tropa.uTurnos)}},
        {[&] { m_pProc->AnadirTecnologiaDepuracion(uComercio, true); },
         {"Anadir DIGT 1", "  " + sTecnologia, progreso("Inv", 0, tecnologia.uTurnos)}},
        // Research counts science: put in so far against the cost, and the window goes to its corner once.
        {[&] { m_pProc->MostrarTecnologiasInvestigandose(m_uF, true); },
         {"Depuracion DIGT Tecnologias Investigandose 1", "  " + sTecnologia, progreso("Inv", 10, iCoste),
          "Posicion DIGT 720 50"}},
        {[&] { m_pProc->MostrarTecnologiasInvestigandose(m_uA, true); },
         {"Depuracion DIGT Tecnologias Investigandose 1"}},
        {[&] { m_pProc->AnadirConstruccionDepuracion(uCuartel, true); },
         {"Anadir DIGC 1", "  " + sCuartel, progreso("T", 0, cuartel.uTurnos)}},
        {[&] { m_pProc->MostrarConstruccionesEdificandose(m_uF, true); },
         {"Depuracion DIGC Construcciones Edificandose 1", "  " + sCuartel,
          progreso("T", 0, cuartel.uTurnos)}},
        {[&] { m_pProc->MostrarConstruccionesEdificandose(m_uR, true); },
         {"Depuracion DIGC Construcciones Edificandose 1"}},
        // Unknown definitions add nothing.
        {[&] { m_pProc->AnadirTropaDepuracion(0xFFFFFFu, true); }, {}},
        {[&] { m_pProc->AnadirTecnologiaDepuracion(0xFFFFFFu, true); }, {}},
    };
    for (const auto& caso : casos)
    {
        // Taken anew for each case, so that a case is compared only with its own calls.
        const size_t uAntes = m_Engine.m_UICalls.size();
        caso.operacion();
        EXPECT_EQ(Desde(m_Engine.m_UICalls, uAntes), caso.esperado);
    }
}

TEST_F(AIGestionControlInterfazTest, TheWorldWindowsListAPlayersProvincesCountriesVisibilityAndInfluence)
{
    ASSERT_TRUE(Start());
    CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    SJugador& francia = *m_Estado.GetJugador(m_uF);
    sPais& inicial = *mapa.GetPais(francia.uIDPaisInicial);
    // The sample's own provinces are replaced by two known ones. Brittany is also entered as lost,
    // so each of the two must land under its own heading.
    inicial.setProvIniciales.Clear();
    inicial.setProvIniciales.Insert(Provincia("ILE_DE_FRANCE"));
    inicial.setProvIniciales.Insert(Provincia("BRETANYA"));
    inicial.setProvPerdidas.Insert(Provincia("BRETANYA"));
    inicial.listProvInvadidas = {TInfoProvInvadida(Provincia("SUIZA"), 2)};
    auto nombre = [&](uint32_t uID) { return "  \\S5 " + std::string(mapa.GetIDDefPais(uID).Text()) + " "; };
    const uint32_t uSajonia = mapa.GetPaisPorIDDef(StrHandle("SAJONIA"))->uIDThis;
    const uint32_t uAustria = m_Estado.GetJugador(m_uA)->uIDPaisInicial;
    const uint32_t uRusia = m_Estado.GetJugador(m_uR)->uIDPaisInicial;
    // The country's state decides the heading: 4 puts Saxony among the annexed, 2 puts Russia
    // among the pre-annexed and 5 puts Austria among the occupied empires.
    mapa.GetPais(uSajonia)->state.state = 4;
    mapa.GetPais(uAustria)->state.state = 5;
    mapa.GetPais(uRusia)->state.state = 2;
    francia.setPaises.Insert(uSajonia);
    francia.setPaises.Insert(uAustria);
    francia.setPaises.Insert(uRusia);
    // Land and sea provinces are mixed on purpose. The window has to sort the Channel into the sea
    // section and keep the order of the other two.
    m_Jugadores.m_ProvinciasAmbito[{m_uF, 0}] = {Provincia("ILE_DE_FRANCE"), Provincia("CANAL_DE_LA_MANCHA"),
                                                 Provincia("BRETANYA")};
    m_Jugadores.m_Ambitos[{m_uF, 0}] = {francia.uIDPaisInicial};
    // Kinds 0 and 2 feed the military and the diplomatic sections. Kind 1 is left unset, so the
    // geographic heading stands with nothing below it.
    m_Jugadores.m_Ambitos[{m_uF, 2}] = {uRusia, uSajonia};

    // The headings appear even when their sections are empty, as the last case shows for player 0.
    const struct
    {
        std::function<void()> operacion;
        std::vector<std::string> esperado;
    } casos[] = {
        {[&] { m_pProc->MostrarProvinciasYPaises(m_uF, true); },
         {"Depuracion DIPP Provincias y Paises de  1", "  \\CFFAA00Provincias Iniciales no perdidas\\C",
          "  \\S5 ILE_DE_FRANCE ", "  \\CFFAA00Provincias Iniciales perdidas\\C", "  \\S5 BRETANYA ",
          "  \\CFFAA00Provincias Invadidas\\C", "  \\S5 SUIZA ", "  \\CFFAA00Paises Anexionados\\C",
          nombre(uSajonia), "  \\CFFAA00Paises Pre - Anexionados\\C", nombre(uRusia),
          "  \\CFFAA00Imperios Ocupados\\C", nombre(uAustria)}},
        {[&] { m_pProc->MostrarVisibilidadMilitar(m_uF, false); },
         {"Depuracion DIVM Visibilidad Militar 0", "  \\CFFAA00Visibilidad Terrestre\\C",
          "  \\S5 ILE_DE_FRANCE ", "  \\S5 BRETANYA ", "  \\CFFAA00Visibilidad Maritima\\C",
          "  \\S5 CANAL_DE_LA_MANCHA "}},
        {[&] { m_pProc->MostrarPaisesEnInfluencia(m_uF, true); },
         {"Depuracion DIIN Paises en influencia 1", "  \\CFFAA00Paises en influencia militar\\C",
          nombre(francia.uIDPaisInicial), "  \\CFFAA00Paises en influencia geográfica\\C",
          "  \\CFFAA00Paises en influencia diplomatica\\C", nombre(uRusia), nombre(uSajonia)}},
        // A player without a record shows the sections empty.
        {[&] { m_pProc->MostrarProvinciasYPaises(0, true); },
         {"Depuracion DIPP Provincias y Paises de  1", "  \\CFFAA00Provincias Iniciales no perdidas\\C",
          "  \\CFFAA00Provincias Iniciales perdidas\\C", "  \\CFFAA00Provincias Invadidas\\C",
          "  \\CFFAA00Paises Anexionados\\C", "  \\CFFAA00Paises Pre - Anexionados\\C",
          "  \\CFFAA00Imperios Ocupados\\C"}},
    };
    for (const auto& caso : casos)
    {
        const size_t uAntes = m_Engine.m_UICalls.size();
        caso.operacion();
        EXPECT_EQ(Desde(m_Engine.m_UICalls, uAntes), caso.esperado);
    }
}

TEST_F(AIGestionControlInterfazTest, SavedThisTurnTheMenuQuitsAtOnce)
{
    ASSERT_TRUE(Start());
    // The campaign counts as saved in this turn, so leaving loses nothing and no question is
    // needed.
    m_Estado.GetDatosMapa().m_bSaveInActTurn = true;
    m_pProc->AbrirMenuEsc();
    Mensaje("EMOG", CAIGestionControlBaseProc::kMsgButtonRelease);
    // A key released on the quit button must not quit; only the button's own release does.
    Mensaje("EMOX", CAIGestionControlBaseProc::kMsgKeyUp);
    EXPECT_NE(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kMenuPrincipal);
    Mensaje("EMOX", CAIGestionControlBaseProc::kMsgButtonRelease);
    // The confirmation box is never shown, and the single release has already led to the main
    // menu.
    EXPECT_EQ(Llamadas("Activo MBCS 1"), 0u);
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kMenuPrincipal);
}
} // namespace

namespace
{
/// The conflict state over a real evaluator of the test's state: France, the local human, meets Austria.
class ConflictStateTest : public AIGestionControlBaseProcTest
{
protected:
    // The evaluator works on the same state and players as the driver, while its effects on the
    // world go to the fake, where a test can read them. It is registered before Start.
    ConflictStateTest()
    {
        CEvaluadorConflictos::SServicios s;
        s.pEstado = &m_Estado;
        s.pJugadores = &m_Jugadores;
        s.pMundo = &m_Mundo;
        m_pEvaluador = std::make_unique<CEvaluadorConflictos>(s);
        m_pTree->AddServiceTo<CEvaluadorConflictos>(m_pRaiz, m_pEvaluador.get());
        m_Engine.m_bInterfaces = true;
    }
    // Builds an army out of a general, who commands it, and one infantry battalion of 300 men. The
    // general must exist before AddEjercito, which takes his identifier. The army always stands in
    // Bohemia.
    uint32_t Ejercito(uint32_t uJugador, const char* pszPais)
    {
        const uint32_t uProvincia = Provincia("BOHEMIA");
        const uint32_t uMando =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", pszPais), uProvincia, uJugador);
        const uint32_t uEjercito = m_Estado.AddEjercito(uJugador, StrHandle("E"), uMando, uProvincia);
        const uint32_t uID =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", pszPais), uProvincia, uJugador);
        m_Estado.GetBatallon(uID)->Atributos.m_uUnidades = 300;
        m_Estado.AddBatallonAEjercito(uEjercito, uID, false);
        return uEjercito;
    }
    /// France's turn ends with the conflict queued; the driver takes it up.
    void Conflicto(int32_t ubicacion, const char* pszProvincia)
    {
        ASSERT_TRUE(Start());
        // After these steps France's controller has ended its turn, so a conflict queued now is
        // what the next step finds.
        Pasos(3);
        TInfoConflicto c(ubicacion, Provincia(pszProvincia), m_uF, m_uA);
        c.setJugAtacantes = {m_uF};
        c.setJugDefensores = {m_uA};
        // Only a land conflict gets armies. One at sea has no fleets, which is what lets the
        // defender slip away in the naval tests.
        if (ubicacion == TInfoConflicto::kTierra)
        {
            c.setAgrupAtacantes = {Ejercito(m_uF, "FRANCIA")};
            c.setAgrupDefensoras = {Ejercito(m_uA, "AUSTRIA")};
        }
        m_Estado.PushConflicto(c);
        // Leaves only the calls made for the conflict, which Llamado then searches.
        m_Engine.m_UICalls.clear();
        Pasos(1);
        ASSERT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kConflictos);
    }
    uint32_t Sub() const { return m_pProc->GetCtrlStateInfo().actSubState; }
    // True when exactly this call was recorded, wherever it stands in the list.
    bool Llamado(const std::string& llamada) const
    {
        return std::find(m_Engine.m_UICalls.begin(), m_Engine.m_UICalls.end(), llamada) != m_Engine.m_UICalls.end();
    }
    void Responder(const char (&codigo)[5], uint32_t uMensaje, uint32_t uParam)
    {
        m_pProc->OnMensajeUI(FourCC(codigo), uMensaje, uParam);
    }

    CFakeMundoConflictos m_Mundo;
    std::unique_ptr<CEvaluadorConflictos> m_pEvaluador;
};

/// A map that knows every province as Bohemia, by its name.
class CMapaBohemia final : public svcMapaGestion
{
public:
    class CBohemia final : public CProvincia
    {
    public:
        StrHandle GetNombre() const override { return StrHandle("PROV_BOHEMIA"); }
    };
    using svcMapaGestion::GetProvincia;
    // Overrides only the const lookup; the using-declaration above keeps the base's other
    // overloads from being hidden. Any identifier gives the same province.
    const CProvincia* GetProvincia(uint32_t /*uIDProvincia*/) const override { return &m_Bohemia; }
    CBohemia m_Bohemia;
};

TEST_F(ConflictStateTest, TheHumansLandConflictOpensTheDialogAndIsFoughtOrResolved)
{
    CMapaBohemia mapa;
    m_pTree->AddServiceTo<svcMapaGestion>(m_pRaiz, &mapa);
    // 129 asks for the battle to be resolved and 128 for it to be fought. The fought case comes
    // last, because it leaves the campaign for the battle and is not brought back.
    for (const uint32_t uRespuesta : {129u, 128u})
    {
        SCOPED_TRACE(uRespuesta);
        Conflicto(TInfoConflicto::kTierra, "BOHEMIA");
        Pasos(1); // handed over: the camera travels to the province
        EXPECT_EQ(Sub(), CAIGestionControlBaseProc::kSubCamaraConflicto);
        Pasos(1);
        // The dialog opens only in the step after the camera has set off, not together with it.
        EXPECT_TRUE(Llamado("Activo DG_1 1"));
        // Titled with the province's name.
        EXPECT_TRUE(Llamado("Titulo DG_1 LTEXT_UI_GESTIONMAPA_DLG_CONFLICTO_TITLE PROV_BOHEMIA"))
            << testing::PrintToString(m_Engine.m_UICalls);
        EXPECT_EQ(m_pProc->GetUIInfo().uiState, CAIGestionControlBaseProc::kUIDialogoConflicto);
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("DG_1"));
        // One answer settles the branch at once: the checks that follow need no further step.
        Responder("DG_1", CAIGestionControlBaseProc::kMsgCloseDialogo, uRespuesta);
        if (uRespuesta == 128)
        {
            EXPECT_EQ(m_pProc->GetPreguntaAbierta(), 0u);
            // Fought: the campaign interface and the controllers go, the land battle comes.
            EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kBatallaTerrestre);
            EXPECT_TRUE(m_pProc->GetControladores().empty());
            EXPECT_EQ(m_pProc->GetUIInfo().uIdUICtrl, 0u);
            continue;
        }
        // Resolved on request: the statistics show the battle until their OK.
        EXPECT_TRUE(Llamado("Activo DEBT 1"));
        {
            // Filled once shown (this state keeps no history, so with an empty record).
            const auto& llamadas = m_Engine.m_UICalls;
            const auto activo = std::find(llamadas.begin(), llamadas.end(), "Activo DEBT 1");
            // The search begins at the call that showed the window, so filling it before that
            // would not be found.
            EXPECT_NE(std::find(activo, llamadas.end(), "Estadisticas DEBT 0 0"), llamadas.end());
        }
        EXPECT_TRUE(m_pProc->IsEstadisticasAbiertas());
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("DEBT"));
        // The evaluator has already worked on the world while the statistics are still open; their
        // OK only lets the turn go on.
        EXPECT_FALSE(m_Mundo.codigos.empty()) << "the result was applied";
        Responder("BTOK", CAIGestionControlBaseProc::kMsgButtonRelease, 0);
        EXPECT_FALSE(m_pProc->IsEstadisticasAbiertas());
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), 0u);
        Pasos(1);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kTurnos);
        m_pProc->Kill();
        Pasos(1);
    }
}

TEST_F(ConflictStateTest, ANavalEncounterAsksTheHumanAttackerAndTellsTheManoeuvre)
{
    struct SCaso
    {
        uint32_t uAcude;
        const char* pszTexto; ///< the outcome box's text; null when none opens
    };
    // Without ships the defender always slips away: the human attacker is told, and no battle follows.
    for (const SCaso caso : {SCaso{131, nullptr}, SCaso{130, "LTEXT_RESULTADO_MANIOBRA_NAVAL_EVASIVA_EXITO_AJENO"}})
    {
        SCOPED_TRACE(caso.uAcude);
        Conflicto(TInfoConflicto::kMar, "CANAL_DE_LA_MANCHA");
        Pasos(2); // at sea: the encounter's start, then the attacker's question
        EXPECT_EQ(Sub(), CAIGestionControlBaseProc::kSubConflictoRespuestaEncuentro);
        // The last number, 4, makes this a yes-or-no question; the outcome box below passes 1 and
        // is closed with 128.
        EXPECT_TRUE(Llamado("Pregunta PAEN LTEXT_PREGUNTA_ACUDIR_ENCUENTRO_NAVAL_TITLE "
                            "LTEXT_PREGUNTA_ACUDIR_ENCUENTRO_NAVAL 4"));
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("PAEN"));
        Responder("PAEN", CAIGestionControlBaseProc::kMsgCloseDialogo, caso.uAcude);
        if (caso.pszTexto != nullptr)
        {
            // The evasion told to the attacker names the defender's country.
            EXPECT_TRUE(Llamado(std::string("Pregunta IRMN LTEXT_RESULTADO_MANIOBRA_NAVAL_TITLE ") + caso.pszTexto +
                                " 1 " + m_Estado.GetDatosMapa().GetIDDefPais(m_Estado.GetJugador(m_uA)->uIDPaisInicial).Text()));
            // The outcome box waits in the same substate as the question did, so only the code of
            // the open question tells the two apart.
            EXPECT_EQ(Sub(), CAIGestionControlBaseProc::kSubConflictoRespuestaEncuentro);
            EXPECT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("IRMN"));
            Responder("IRMN", CAIGestionControlBaseProc::kMsgCloseDialogo, 128);
        }
        // Both ways end in the same substate, from which the next step discards the conflict.
        EXPECT_EQ(Sub(), CAIGestionControlBaseProc::kSubEncuentroFin);
        EXPECT_EQ(m_pProc->GetPreguntaAbierta(), 0u) << "answered";
        Pasos(1);
        EXPECT_EQ(m_Estado.GetNumConflictos(), 0u) << "the conflict is discarded";
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kTurnos);
        // Nothing was applied to the world, since no battle took place.
        EXPECT_TRUE(m_Mundo.codigos.empty());
        m_pProc->Kill();
        Pasos(1);
    }
}

TEST_F(ConflictStateTest, AnInterceptionGoesToTheEncounterWithoutAsking)
{
    // A meeting of two fleets recorded for the same province turns the conflict into an
    // interception. It has to be in the state before the conflict is taken up.
    m_Estado.GetDatosMapa().AddEncuentroFlotas(1, 2, Provincia("CANAL_DE_LA_MANCHA"));
    Conflicto(TInfoConflicto::kMar, "CANAL_DE_LA_MANCHA");
    Pasos(2);
    // The attacker has no choice here, so the question of the previous test must not appear.
    EXPECT_FALSE(Llamado("Pregunta PAEN LTEXT_PREGUNTA_ACUDIR_ENCUENTRO_NAVAL_TITLE "
                         "LTEXT_PREGUNTA_ACUDIR_ENCUENTRO_NAVAL 4"));
    // Straight to the manoeuvre, whose outcome the human attacker is told.
    EXPECT_TRUE(Llamado(std::string("Pregunta IRMN LTEXT_RESULTADO_MANIOBRA_NAVAL_TITLE "
                                    "LTEXT_RESULTADO_MANIOBRA_NAVAL_EVASIVA_EXITO_AJENO 1 ") +
                        m_Estado.GetDatosMapa().GetIDDefPais(m_Estado.GetJugador(m_uA)->uIDPaisInicial).Text()));
    EXPECT_EQ(m_pProc->GetCtrlStateInfo().params, (std::vector<uint32_t>{1, 0}));
}
/// The rule applier's three outcomes of a liberation, recorded.
class CAplicadorLiberaciones final : public CAplicadorReglas
{
public:
    // Built with empty definitions, which is enough because the three outcomes are overridden and
    // only recorded.
    CAplicadorLiberaciones() : CAplicadorReglas(SDefiniciones{}) {}
    void LiberarPaisConTraicion(uint32_t uIDJugador, uint32_t uIDOtro) override
    {
        llamadas.push_back("traicion " + std::to_string(uIDJugador) + " " + std::to_string(uIDOtro));
    }
    void LiberarPaisNeutral(uint32_t uIDJugador, uint32_t uIDOtro) override
    {
        llamadas.push_back("neutral " + std::to_string(uIDJugador) + " " + std::to_string(uIDOtro));
    }
    // Takes the country where the other two take the freed player, so the expected texts of the
    // married cases end in a country's identifier.
    bool AceptarLiberacion(uint32_t uIDJugador, uint32_t uIDPais) override
    {
        llamadas.push_back("acepta " + std::to_string(uIDJugador) + " " + std::to_string(uIDPais));
        return true;
    }
    std::vector<std::string> llamadas;
};

class CHerederosCasados final : public svcGestorHerederos
{
public:
    // Gives one answer for any pair of players; each case sets it before its battle.
    bool EstanCasados(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const override { return bCasados; }
    bool bCasados = false;
};

TEST_F(ConflictStateTest, ABattleThatFreesAnotherPlayersCountryAsksItsHumanWinnerOrLetsTheComputerKeepFaith)
{
    // The services are registered before the first conflict starts the driver. The history is the
    // one the test later writes the battle into.
    svcGestorHistorial historial(&m_Estado);
    CAplicadorLiberaciones aplicador;
    CHerederosCasados herederos;
    m_pTree->AddServiceTo<svcGestorHistorial>(m_pRaiz, &historial);
    m_pTree->AddServiceTo<CAplicadorReglas>(m_pRaiz, &aplicador);
    m_pTree->AddServiceTo<svcGestorHerederos>(m_pRaiz, &herederos);
    // Moscovia is a home province of Russia, so a battle won there can free Russia, a country that
    // neither fighter owns.
    const uint32_t uPaisRusia = Prov("MOSCOVIA").uIDInitPais;
    ASSERT_EQ(m_Estado.GetJugadorPorPaisInicial(uPaisRusia)->uIDJugador, m_uR);
    const std::string sF = std::to_string(m_uF);
    const std::string sA = std::to_string(m_uA);
    const std::string sR = std::to_string(m_uR);
    const std::string sPais = m_Estado.GetDatosMapa().GetIDDefPais(uPaisRusia).Text();
    ASSERT_EQ(sPais, "RUSIA") << "without the map, the country's identifier";
    struct SCaso
    {
        bool bHumanoGana;
        bool bCasados;
        const char* pszPregunta; ///< what the human is asked; null when nobody is
        uint32_t uRespuesta;
        std::string sAplicado;
    };
    // Without a marriage the human chooses: 130 betrays and 131 frees the country as a neutral.
    // With one he is only told, and the country is accepted. A computer winner is asked nothing
    // and takes the same outcomes, but not the betrayal.
    const SCaso casos[] = {
        {true, false, "Pregunta PLCT LTEXT_PREGUNTA_LIBERACION_CON_TRAICION_TITLE "
                      "LTEXT_PREGUNTA_LIBERACION_CON_TRAICION_TEXT 4 ", 130, "traicion " + sF + " " + sR},
        {true, false, "Pregunta PLCT", 131, "neutral " + sF + " " + sR},
        {true, true, "Pregunta ILCM LTEXT_INFO_LIBERACION_CON_MATRIMONIO_TITLE "
                     "LTEXT_INFO_LIBERACION_CON_MATRIMONIO_TEXT 1 ", 128, "acepta " + sF + " " + std::to_string(uPaisRusia)},
        {false, false, nullptr, 0, "neutral " + sA + " " + sR},
        {false, true, nullptr, 0, "acepta " + sA + " " + std::to_string(uPaisRusia)},
    };
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(caso.sAplicado);
        aplicador.llamadas.clear();
        herederos.bCasados = caso.bCasados;
        Conflicto(TInfoConflicto::kTierra, "BOHEMIA");
        Pasos(2);
        // The real conflict in Bohemia is only the way to reach the statistics; the battle that
        // frees the country is put into the history afterwards.
        Responder("DG_1", CAIGestionControlBaseProc::kMsgCloseDialogo, 129);
        ASSERT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("DEBT"));
        // The battle won in a province of Russia's home country frees it.
        THistBatalla batalla;
        // In the history 1 means that the attacker won and 2 that the defender did. The winner and
        // loser below have to agree with it, as France always attacks.
        batalla.resultado = caso.bHumanoGana ? 1 : 2;
        batalla.tipoUbic = TInfoConflicto::kTierra;
        batalla.uIDProv = Provincia("MOSCOVIA");
        batalla.bLiberacionPais = true;
        batalla.uIDJugAtacante = m_uF;
        batalla.uIDJugDefensor = m_uA;
        batalla.uIDJugGanador = caso.bHumanoGana ? m_uF : m_uA;
        batalla.uIDJugPerdedor = caso.bHumanoGana ? m_uA : m_uF;
        CDatosMapaGestion& datos = m_Estado.GetDatosMapa();
        // A record for the turn is added only if it is missing, so that later cases reuse it.
        if (datos.GetNumHistorialTurn() < datos.m_uActTurn)
            datos.AddHistorialTurn();
        // The list is replaced, not extended, so the prepared battle is the only one and is taken
        // as the latest.
        datos.GetHistorialTurn(datos.m_uActTurn)->histBatalla = {batalla};
        m_Engine.m_UICalls.clear();
        // Closing the statistics is what brings up the liberation, so the calls are cleared just
        // before it.
        Responder("BTOK", CAIGestionControlBaseProc::kMsgButtonRelease, 0);
        if (caso.pszPregunta != nullptr)
        {
            const auto it = std::find_if(m_Engine.m_UICalls.begin(), m_Engine.m_UICalls.end(),
                                         [](const std::string& s) { return s.rfind("Pregunta", 0) == 0; });
            ASSERT_NE(it, m_Engine.m_UICalls.end()) << testing::PrintToString(m_Engine.m_UICalls);
            EXPECT_EQ(it->rfind(caso.pszPregunta, 0), 0u) << *it;
            EXPECT_NE(it->find(" " + sPais), std::string::npos) << "the country fills the text: " << *it;
            EXPECT_EQ(Sub(), CAIGestionControlBaseProc::kSubConflictoRespuesta);
            EXPECT_TRUE(aplicador.llamadas.empty()) << "nothing before the answer";
            const uint32_t uCodigo = caso.bCasados ? FourCC("ILCM") : FourCC("PLCT");
            // A wrong answer must leave the box open and apply nothing; only the valid one after
            // it closes it.
            m_pProc->OnMensajeUI(uCodigo, CAIGestionControlBaseProc::kMsgCloseDialogo, 129); // no such answer
            EXPECT_EQ(m_pProc->GetPreguntaAbierta(), uCodigo);
            m_pProc->OnMensajeUI(uCodigo, CAIGestionControlBaseProc::kMsgCloseDialogo, caso.uRespuesta);
            EXPECT_EQ(m_pProc->GetPreguntaAbierta(), 0u);
        }
        else
            EXPECT_EQ(m_pProc->GetPreguntaAbierta(), 0u);
        // Exactly one outcome may be applied, whichever way it was reached.
        EXPECT_EQ(aplicador.llamadas, std::vector<std::string>{caso.sAplicado});
        EXPECT_EQ(Sub(), CAIGestionControlBaseProc::kSubConflictoInicio);
        // Once the outcome is applied the conflict is over, and a single step returns to the turn
        // sequence.
        Pasos(1);
        EXPECT_EQ(m_pProc->GetCtrlStateInfo().actState, CAIGestionControlBaseProc::kTurnos);
        m_pProc->Kill();
        Pasos(1);
    }
}

TEST_F(ConflictStateTest, TheStatisticsShowTheHumansLatestBattleOfTheTurn)
{
    svcGestorHistorial historial(&m_Estado);
    m_pTree->AddServiceTo<svcGestorHistorial>(m_pRaiz, &historial);
    Conflicto(TInfoConflicto::kTierra, "BOHEMIA");
    // The dialog is open after these steps, so the history can still be prepared before the answer
    // brings up the statistics.
    Pasos(2);
    // An earlier battle of the human's this turn, elsewhere, and then this conflict's.
    CDatosMapaGestion& datos = m_Estado.GetDatosMapa();
    if (datos.GetNumHistorialTurn() < datos.m_uActTurn)
        datos.AddHistorialTurn();
    THistBatalla anterior;
    anterior.resultado = 4;
    anterior.uIDProv = Provincia("MOSCOVIA");
    anterior.uIDJugAtacante = m_uF;
    anterior.uIDJugDefensor = m_uA;
    // Both battles have the same attacker and defender; only the result, the province and the
    // place in the list tell them apart.
    THistBatalla esta = anterior;
    esta.resultado = 2;
    esta.uIDProv = Provincia("BOHEMIA");
    // The later battle stands last, and it is the one the window must choose.
    datos.GetHistorialTurn(datos.m_uActTurn)->histBatalla = {anterior, esta};
    m_Engine.m_UICalls.clear();
    Responder("DG_1", CAIGestionControlBaseProc::kMsgCloseDialogo, 129);
    ASSERT_EQ(m_pProc->GetPreguntaAbierta(), FourCC("DEBT"));
    const auto it = std::find_if(m_Engine.m_UICalls.begin(), m_Engine.m_UICalls.end(),
                                 [](const std::string& s) { return s.rfind("Estadisticas DEBT", 0) == 0; });
    ASSERT_NE(it, m_Engine.m_UICalls.end());
    // The last word of the call is the province's identifier. Taking the first battle that fits
    // the human would give Moscovia here.
    EXPECT_EQ(it->substr(it->rfind(' ') + 1), std::to_string(Provincia("BOHEMIA"))) << *it;
    m_pProc->Kill();
    Pasos(1);
}
} // namespace
