// The campaign logic proc: its initialisations in order behind the loading bar, a start that runs once, and
// failed starts that release what they set up.
#include "campaign/turn/logic/LogicaGestionBaseProc.h"

#include "CampaignProcFixture.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorJugadores.h"
#include "rules/RulesTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Runs the real proc and its services over small files written here, with the engine and the
// loading bar replaced by recorders. A test calls Make, then Start with the text from Params,
// often with one name altered, and reads the services back through the typed accessors.
class LogicaGestionBaseProcTest : public CampaignProcFixture
{
protected:
    LogicaGestionBaseProcTest()
    {
        // The files are numbered in the order of ReglasMinimas, and Params assigns r0 to r6 to its
        // keys by that number, so the two orders have to agree.
        const auto textos = ReglasMinimas();
        for (size_t i = 0; i < textos.size(); ++i)
            m_Dir.Write("r" + std::to_string(i) + ".sb", textos[i]);
        // The camera file has no key in Params: the proc looks for it under this fixed name.
        m_Dir.Write(CLogicaGestionBaseProc::kCamaraFile, ".VELOCIDAD 1.0");
        // The 0.1 is read back from the conflict evaluator, which proves that this file was the
        // one loaded.
        m_Dir.Write("combate.sb", ".NAVAL [ .PRECISION_MINIMA 0.1 ]");
        m_Dir.Write("avisos.sb", "[ .ID \"NG_TEC_INVESTIGADA\" .TEXT \"LTEXT_NG_TEC_INVESTIGADA\" ]");
        m_Dir.Write("quests.sb", ".QUEST_ALIANZA_SAJONA [ .REQUISITOS [ ] .RECOMPENSAS [ ] ]");
        // Every player of the state waits for its heirs; one phase is enough.
        std::string herederos = ".JUGADORES [ ";
        // Builds one block per player, keyed by the player's definition ID, so the file follows
        // whatever players the sample state contains.
        for (const SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p))
            herederos += std::string(".") + m_Estado.GetIDDefJugador(p->uIDJugador).Text() +
                         " [ .TURNOS_ESPERA_NACIMIENTO 1 .MAX_NOMBRES_HEREDEROS_MASCULINOS 1"
                         " .MAX_NOMBRES_HEREDEROS_FEMENINOS 1 ] ";
        m_Dir.Write("herederos.sb", herederos + "] .FASES [ .ADULTO [ .DURACION 0 .SIG_FASE \"MUERTE\" ] ]"
                                                " .GOBIERNOS_INCOMPATIBLES [ ] .GOBIERNOS_REQUERIDOS_CASAMIENTO [ ]"
                                                " .MISC [ ]");
        // Comes before any Start, which creates the player procs that the tests count as
        // JUGADOR_GESTION.
        RegisterCampaignWorldCreators();
    }

    // Tests break a start by searching this text for a file name and replacing it, so each name
    // must appear once. Passing false leaves out START_PROCS, which makes the start fail late,
    // when much is already set up.
    static std::string Params(bool bStartProcs = true)
    {
        return std::string(R"(
            .REGLAS_GENERALES_FILE "r0.sb" .REGLAS_RES_BATALLA_FILE "r1.sb" .REGLAS_TECNOLOGIAS_FILE "r2.sb"
            .REGLAS_EDIFICIOS_FILE "r3.sb" .REGLAS_PUNTUACIONES_FILE "r4.sb" .REGLAS_COMERCIO_FILE "r5.sb"
            .AFINIDAD_REGIMENES_POLITICOS "r6.sb" .NOTIFICACIONESGESTION_FILE "avisos.sb"
            .DEFS_HEREDEROS "herederos.sb" .REGLAS_COMBATE_AUTOMATICO_FILE "combate.sb"
            .QUEST_FILE "quests.sb"
        )") + (bStartProcs ? ".START_PROCS [ [ .NAME \"AI_GESTION_CONTROL_BASE_PROC\" ] ]" : "");
    }
    void Make()
    {
        // The proc is created by name under the root, as the campaign does it, and the cast relies
        // on that name giving this class.
        m_pProc =
            static_cast<CLogicaGestionBaseProc*>(CObjectFactory::Create("LOGICA_GESTION_BASE_PROC", m_pRaiz));
        ASSERT_NE(m_pProc, nullptr);
    }
    // This accessor and those below use an unchecked cast, so the type must match the service
    // asked for. They also work after Stop or a failed Start, because the proc keeps the service
    // objects and just uninitialises them.
    CEvaluadorReglas* Evaluador() const
    {
        return static_cast<CEvaluadorReglas*>(m_pProc->GetServicio(ELogicaServicio::EvaluadorReglas));
    }
    CAplicadorReglas* Aplicador() const
    {
        return static_cast<CAplicadorReglas*>(m_pProc->GetServicio(ELogicaServicio::AplicadorReglas));
    }
    svcGestorTecnologias* Tecnologias() const
    {
        return static_cast<svcGestorTecnologias*>(m_pProc->GetServicio(ELogicaServicio::GestorTecnologias));
    }
    svcGeneradorTecnologias* Investigacion() const
    {
        return static_cast<svcGeneradorTecnologias*>(
            m_pProc->GetServicio(ELogicaServicio::GeneradorTecnologias));
    }
    svcGestorHerederos* Herederos() const
    {
        return static_cast<svcGestorHerederos*>(m_pProc->GetServicio(ELogicaServicio::GestorHerederos));
    }
    svcGestorJugadores* Jugadores() const
    {
        return static_cast<svcGestorJugadores*>(m_pProc->GetServicio(ELogicaServicio::GestorJugadores));
    }
    /// The procs below the root with the player procs counted apart.
    std::vector<std::string> ProcsSinJugadores(size_t& uJugadores) const
    {
        std::vector<std::string> procs = Procs();
        // Counted before the erase. The number of players depends on the sample state, so
        // separating them lets the other procs be compared with a fixed list.
        uJugadores = Count(procs, "JUGADOR_GESTION");
        std::erase(procs, std::string("JUGADOR_GESTION"));
        return procs;
    }

    CLogicaGestionBaseProc* m_pProc = nullptr;
};

TEST_F(LogicaGestionBaseProcTest, InitialisesInOrderBehindTheBarAndOnlyOnce)
{
    Make();
    ASSERT_TRUE(m_pProc->Start(ParseSbText(Params())));
    EXPECT_TRUE(Evaluador()->IsInit());
    // The order is part of the contract: the registries come first, since later steps can fail and
    // must then release them, and the camera speed is set last.
    EXPECT_EQ(m_Engine.m_Calls,
              (std::vector<std::string>{"InitObjectRegistries 128", "ReadCameraDefinition",
                                        "SetDistanciasEntorno 225 100000", "SetTooltipsEnabled 1", "SetCameraSpeed"}));
    // The start procs' own stage runs inside 63 to 97.
    EXPECT_EQ(m_Bar.m_Calls,
              (std::vector<std::string>{"bar 1",  "bar 3",     "bar 5",    "bar 7",   "bar 10", "bar 12",
                                        "bar 14", "bar 16",    "bar 18",   "bar 20",  "bar 22", "bar 24",
                                        "bar 25", "bar 26",    "stage 55", "end",     "bar 55", "bar 57",
                                        "bar 59", "bar 60",    "bar 61",   "bar 62",  "bar 63", "stage 97",
                                        "bar 0",  "stage 100", "end",      "bar 100", "end",    "bar 99"}));
    // One player proc for each of the state's players, found through the service the proc attached.
    size_t uJugadores = 0;
    // "prueba" appears once the start procs have run. A start that fails earlier leaves the first
    // two names.
    EXPECT_EQ(ProcsSinJugadores(uJugadores),
              (std::vector<std::string>{"raiz", "LOGICA_GESTION_BASE_PROC", "prueba"}));
    EXPECT_EQ(uJugadores, m_Estado.GetNumJugadores());
    ASSERT_TRUE(Jugadores()->IsInitd());
    EXPECT_EQ(Jugadores()->GetNumJugadores(), m_Estado.GetNumJugadores());
    EXPECT_TRUE(Tecnologias()->IsInit());
    EXPECT_TRUE(Investigacion()->IsIniciado());
    ASSERT_NE(Herederos(), nullptr);
    EXPECT_TRUE(Herederos()->IsInitHerederos());
    EXPECT_EQ(Herederos()->GetInfoJugadores().size(), m_Estado.GetNumJugadores());
    // With the map service started beside the others, the applier acts.
    EXPECT_TRUE(Aplicador()->IsInit());
    EXPECT_TRUE(Aplicador()->IsActivo());

    // Cleared so that the second Start can be seen to do nothing: it reports success, makes no
    // engine call and adds no proc.
    m_Engine.m_Calls.clear();
    EXPECT_TRUE(m_pProc->Start(ParseSbText(Params())));
    EXPECT_TRUE(m_Engine.m_Calls.empty());
    EXPECT_EQ(Procs().size(), 3u + m_Estado.GetNumJugadores());

    // The log is still empty at this point, so the single entry expected next also shows that Stop
    // releases the registries exactly once.
    m_pProc->Stop();
    EXPECT_EQ(m_Engine.m_Calls, (std::vector<std::string>{"ReleaseObjectRegistries"}));
    EXPECT_FALSE(Evaluador()->IsInit());
    EXPECT_FALSE(Jugadores()->IsInitd());
    EXPECT_FALSE(Tecnologias()->IsInit());
    EXPECT_FALSE(Investigacion()->IsIniciado());
    EXPECT_FALSE(Herederos()->IsInitHerederos());
    EXPECT_FALSE(Aplicador()->IsInit());
}

TEST_F(LogicaGestionBaseProcTest, FailedStartReleasesWhatItSetUp)
{
    Make();
    LogCapture log;
    EXPECT_FALSE(m_pProc->Start(ParseSbText(Params(false))));
    EXPECT_TRUE(log.Contains("no \"START_PROCS\""));
    // The failure comes after the distances and before the tooltips. The release at the end
    // happens inside Start itself, as the test does not call Stop.
    EXPECT_EQ(m_Engine.m_Calls, (std::vector<std::string>{"InitObjectRegistries 128", "ReadCameraDefinition",
                                                          "SetDistanciasEntorno 225 100000",
                                                          "ReleaseObjectRegistries"}));
    EXPECT_FALSE(Evaluador()->IsInit());
    // The bar ends at the same value as in a successful start, so a failure does not leave it
    // midway.
    EXPECT_EQ(m_Bar.m_Calls.back(), "bar 99");

    EXPECT_FALSE(Jugadores()->IsInitd());

    // The next Start sets everything up once again, the player procs too, and only once.
    m_Engine.m_Calls.clear();
    // A failed start does not count as started, so the same proc can try again. Player procs left
    // over from the first attempt would make the count below too high.
    EXPECT_TRUE(m_pProc->Start(ParseSbText(Params())));
    EXPECT_EQ(Count(m_Engine.m_Calls, "InitObjectRegistries 128"), 1u);
    size_t uJugadores = 0;
    ProcsSinJugadores(uJugadores);
    EXPECT_EQ(uJugadores, m_Estado.GetNumJugadores());
}

TEST_F(LogicaGestionBaseProcTest, NoticesThatDoNotLoadFailTheStart)
{
    Make();
    LogCapture log;
    std::string params = Params();
    // The 9 is the length of "avisos.sb", and the new name belongs to no file.
    params.replace(params.find("avisos.sb"), 9, "nada.sb");
    EXPECT_FALSE(m_pProc->Start(ParseSbText(params)));
    EXPECT_TRUE(log.Contains("the players service did not start (notices \"nada.sb\")"));
    EXPECT_FALSE(Jugadores()->IsInitd());
    size_t uJugadores = 0;
    // Neither player procs nor start procs remain, just the root and the proc itself.
    EXPECT_EQ(ProcsSinJugadores(uJugadores), (std::vector<std::string>{"raiz", "LOGICA_GESTION_BASE_PROC"}));
    EXPECT_EQ(uJugadores, 0u);
}

TEST_F(LogicaGestionBaseProcTest, AutomaticCombatRulesThatAreMissingFailTheStart)
{
    struct SCaso
    {
        const char* pszQuita;
        const char* pszPone;
        const char* pszLog;
    };
    // Two ways to lack the rules: the first row names a file that does not exist, the second
    // removes the key together with its value. Each has its own log text.
    for (const SCaso caso : {SCaso{"combate.sb", "ninguno.sb", "\"ninguno.sb\" did not load"},
                             SCaso{".REGLAS_COMBATE_AUTOMATICO_FILE \"combate.sb\"", "",
                                   "no \"REGLAS_COMBATE_AUTOMATICO_FILE\""}})
    {
        Make();
        LogCapture log;
        std::string params = Params();
        params.replace(params.find(caso.pszQuita), std::string(caso.pszQuita).size(), caso.pszPone);
        EXPECT_FALSE(m_pProc->Start(ParseSbText(params))) << caso.pszLog;
        EXPECT_TRUE(log.Contains(caso.pszLog)) << caso.pszLog;
        auto* pConflictos =
            static_cast<CEvaluadorConflictos*>(m_pProc->GetServicio(ELogicaServicio::EvaluadorConflictos));
        // The service object exists even though the start failed, so its state can be examined.
        ASSERT_NE(pConflictos, nullptr);
        EXPECT_FALSE(pConflictos->IsInit());
        // Make overwrites the pointer on the next pass, so this proc has to be destroyed first.
        delete m_pProc;
    }
    // Read, the rules are the strength model's.
    Make();
    ASSERT_TRUE(m_pProc->Start(ParseSbText(Params())));
    const auto* pConflictos =
        static_cast<CEvaluadorConflictos*>(m_pProc->GetServicio(ELogicaServicio::EvaluadorConflictos));
    EXPECT_TRUE(pConflictos->IsInit());
    EXPECT_FLOAT_EQ(0.1f, pConflictos->GetReglasCombateAutomatico().naval.fPrecisionMinima);
}

TEST_F(LogicaGestionBaseProcTest, HeirsFileThatDoesNotLoadFailsTheStart)
{
    Make();
    LogCapture log;
    std::string params = Params();
    // The 12 is the length of "herederos.sb".
    params.replace(params.find("herederos.sb"), 12, "nadie.sb");
    EXPECT_FALSE(m_pProc->Start(ParseSbText(params)));
    EXPECT_TRUE(log.Contains("\"nadie.sb\" could not be read"));
    EXPECT_FALSE(Herederos()->IsInitHerederos());
    // The players service must be down as well, so a bad heirs file does not leave a half-started
    // campaign.
    EXPECT_FALSE(Jugadores()->IsInitd());
}

TEST_F(LogicaGestionBaseProcTest, QuestFileThatDoesNotLoadFailsTheStart)
{
    Make();
    LogCapture log;
    std::string params = Params();
    params.replace(params.find("quests.sb"), 9, "nadie.sb");
    EXPECT_FALSE(m_pProc->Start(ParseSbText(params)));
    EXPECT_TRUE(log.Contains("the quest file \"nadie.sb\" could not be read"));
    EXPECT_FALSE(Jugadores()->IsInitd());
}

TEST_F(LogicaGestionBaseProcTest, MissingCameraFailsBeforeMapPositions)
{
    std::filesystem::remove(m_Dir.Path() / CLogicaGestionBaseProc::kCamaraFile);
    // The folder is mounted again after the removal, so that lookups see it without the camera
    // file.
    UnmountAll();
    AddSearchPath(m_Dir.Path().string());
    Make();
    LogCapture log;
    EXPECT_FALSE(m_pProc->Start(ParseSbText(Params())));
    EXPECT_TRUE(log.Contains("Camara.sb\" could not be read"));
    EXPECT_FALSE(log.Contains("map positions"));
    // The camera is read right after the registries, so the release of the registries is all there
    // is to undo.
    EXPECT_EQ(m_Engine.m_Calls,
              (std::vector<std::string>{"InitObjectRegistries 128", "ReleaseObjectRegistries"}));
}

TEST_F(LogicaGestionBaseProcTest, NoEngineFailsTheStartBeforeTheCamera)
{
    // Taken away before the proc starts, so the start has no engine to call and must stop with a
    // log line instead.
    Plugins().pCampaignEngine = nullptr;
    Make();
    LogCapture log;
    EXPECT_FALSE(m_pProc->Start(ParseSbText(Params())));
    EXPECT_TRUE(log.Contains("campaign logic: no campaign engine is registered"));
    EXPECT_FALSE(log.Contains("map positions"));
    EXPECT_FALSE(m_pProc->IsStarted());
}

// The speed is level / 6 + 0.25: level 0 gives 0.25 and level 9 gives 1.5 + 0.25 = 1.75. Level 10
// is out of range and is read as 4, which gives about 0.917.
TEST_F(LogicaGestionBaseProcTest, ScrollSpeedSetsCameraSpeed)
{
    struct SCaso
    {
        uint32_t uNivel;
        float fVelocidad;
    };
    // A level above 9 comes from a damaged registry value: it is read as the default level.
    for (const SCaso caso : {SCaso{0, 0.25f}, SCaso{9, 1.75f}, SCaso{10, 4 * 0.16666667f + 0.25f}})
    {
        m_pOpciones->GetOpcionesJuego().m_uVelocidadScroll = caso.uNivel;
        Make();
        LogCapture log;
        EXPECT_TRUE(m_pProc->Start(ParseSbText(Params()))) << caso.uNivel;
        EXPECT_FLOAT_EQ(m_Engine.m_fCameraSpeed, caso.fVelocidad) << caso.uNivel;
        // Comparing the two booleans checks both directions: the warning appears for level 10 and
        // stays away for the valid levels.
        EXPECT_EQ(log.Contains("scroll speed 10 is read as 4"), caso.uNivel == 10);
        delete m_pProc;
    }
}
} // namespace
