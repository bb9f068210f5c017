// The naval battle mode's procs: the logic's time limit and its message, the difficulty and camera speed from
// the start-up data and options, a failed combat load, the pause freezing the time and the ships, and the
// elements making the scenario's ships attackers first and leaving out those the definitions lack.
#include "naval/mode/NavalModeProcs.h"
#include "naval/mode/ElementosLogicaNavalBaseProc.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"

#include "app/options/OpcionesJuego.h"
#include "app/services/DatosArranque.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "graphics/camera/Camera.h"
#include "support/FakeEstadoJuego.h"
#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/RecordingReceiver.h"
#include "support/SampleCampaign.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Fixture that gives the naval logic a proc tree with the campaign, start-up, options, camera and
// ship-definition services, and a temporary directory on the search path for its definition files.
// A test first puts its ships in the scenario with AddBarco and its files on disk with
// WriteElements, then calls StartLogic, which reads both while starting. Changes made to the state
// or the options after that come too late for the values taken at the start.
class NavalModeProcsTest : public ProcTreeFixture
{
protected:
    // The string handle table and the message registry are up before the campaign, the options and
    // the root proc are made; TearDown undoes this in the opposite sense, with the handle table
    // last.
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
        ASSERT_TRUE(CreateMsgRegistry());
        m_pCampana = std::make_unique<CSampleCampaign>();
        AddSearchPath(m_Dir.Path().string() + "/");
        // Emptying the factory first leaves just the naval mode's creators, so a .PROC name such
        // as BARCO_SIN_CLASE stays unknown whatever was registered earlier in the process.
        CObjectFactory::ClearCreators();
        RegisterNavalModeProcCreators();
        m_pOpciones = std::make_unique<svcOpcionesJuego>();
        m_pRoot = Make("root");
        m_pTree->AddService<svcEstadoJuego>(&m_Estado);
        m_pTree->AddService<svcDatosArranque>(&m_Arranque);
        m_pTree->AddService<svcOpcionesJuego>(m_pOpciones.get());
        m_pTree->AddService<game::ICamera>(&m_Camara);
        // The game attaches the definitions it owns; the test borrows the sample's.
        m_pTree->AddService<svcDefBarcos>(const_cast<svcDefBarcos*>(&m_pCampana->m_Defs.GetDefBarcos()));
    }
    // The tree holds plain addresses of the options and of the campaign's definitions, so it must
    // be torn down before those two are released. The root belongs to the tree, hence its pointer
    // is dropped and not deleted.
    void TearDown() override
    {
        m_pRoot = nullptr;
        ProcTreeFixture::TearDown();
        m_pOpciones.reset();
        m_pCampana.reset();
        CObjectFactory::ClearCreators();
        DestroyMsgRegistry();
        SBFileCacheClear();
        StrHandleTableShutdown();
    }

    // Makes the logic under m_pRoot and starts it. The proc is returned even when Start fails, so
    // that a test can look at what a failed start left behind; the result itself is reported only
    // through pResult. A test that starts several logics ends each one with KillProc.
    CLogicaNavalBaseProc* StartLogic(const std::string& params, bool* pResult = nullptr)
    {
        auto* pLogica = new CLogicaNavalBaseProc(m_pRoot);
        const bool bResult = pLogica->Start(ParseSbText(params));
        if (pResult != nullptr)
            *pResult = bResult;
        return pLogica;
    }

    /// A campaign ship of the country's variant in the scenario's side.
    void AddBarco(uint32_t uID, const char* pszTipo, const char* pszPais, bool bAtacante)
    {
        TBarco barco;
        barco.uIDBarco = uID;
        barco.uIdxIDDef = m_pCampana->Barco(pszTipo, pszPais);
        // An index of 0 means the sample campaign has no such variant. The assertion returns from
        // this helper only, so the calling test still runs on, already marked as failed.
        ASSERT_NE(barco.uIdxIDDef, 0u) << pszTipo << " " << pszPais;
        // The campaign record and the side's set are joined by the same ID. A test that wants a
        // ship without a record inserts the ID in the set alone.
        m_Estado.m_Ships[uID] = barco;
        (bAtacante ? m_Estado.m_Escenario.setEfecAtacantes : m_Estado.m_Escenario.setEfecDefensores)
            .Insert(uID);
        m_Estado.m_Escenario.bEscenarioSet = true;
    }

    /// The ships' definitions: the frigates of two countries with their controllers, a British frigate
    /// whose proc the factory does not know and a French ship of the line without a controller; and the
    /// combat rules' frigate and crew types.
    void WriteElements()
    {
        // Entry names join the country and the type given to AddBarco: ("NAVIO", "FRANCIA") is
        // looked up as FRANCIA_NAVIO, whereas ("NAVIO_LINEA", "FRANCIA") matches no entry here.
        m_Dir.Write(
            "barcos.sb",
            R"(.FRANCIA_FRAGATA [ .PROC "BARCO_FRAGATA" .AI "AI_BARCO_FRAGATA" .DEF_FISICA "fisica.sb" ]
                                     .RUSIA_FRAGATA [ .PROC "BARCO_FRAGATA" .AI "AI_BARCO_FRAGATA" .DEF_FISICA "fisica.sb" ]
                                     .FRANCIA_NAVIO [ .PROC "BARCO_NAVIO" ]
                                     .GRAN_BRETANYA_FRAGATA [ .PROC "BARCO_SIN_CLASE" .AI "AI_BARCO_FRAGATA" ])");
        // Both frigates that have a controller share this body file, so rewriting it changes the
        // physics of either.
        m_Dir.Write("fisica.sb", R"(.MASA 30000.0 .COEF_HIDRODINAMICO 9000.0 .FUERZA_CENTRIFUGA_MAX 15000.0
                                     .POLI_COLISION [ [ -3.0 -20.0 ] [ 0.0 20.0 ] [ 3.0 -20.0 ] ])");
        m_Dir.Write("combate.sb", ".REGLAS_COMBATE_NAVAL [ .FUERZA_IMPACTO_MAXIMA 3.5 ]");
        // The campaign ship's tipo picks the row by its .TIPO value, not by its position. Type 1
        // holds the full values that the ship's own shares then scale.
        m_Dir.Write("tipos.sb", R"(.TIPOS_DE_BARCOS [ [ .TIPO 1 .CASCO 800.0 .VELAS 400.0 .TRIPULACION 200.0
                                                           .NUM_CANYONES_LADO 14 ] [ .TIPO 7 .CASCO 1.0 ] ])");
        m_Dir.Write("tripulaciones.sb", ".TIPOS_DE_TRIPULACION [ [ .TIPO 2 .CADENCIA_DISTANCIA 6.5 ] ]");
    }

    // Start parameters naming the files of WriteElements and listing the elements proc under
    // .START_PROCS, so that it starts as a child of the logic. Tests put further keys in front of
    // this text.
    static constexpr const char* kElements =
        R"(.DEF_COMBAT "combate.sb" .DEF_SHIPS "tipos.sb" .DEF_CREWS "tripulaciones.sb" .START_PROCS [ [ .NAME "NAVAL_MODEL_ELEMENTS_BASE_PROC" .PARAMS [ .DEF_ELEMENTS "barcos.sb" ] ] ])";

    TempDir m_Dir;
    std::unique_ptr<CSampleCampaign> m_pCampana;
    // Lent to the tree by address. Ship records edited through m_Ships must be complete before
    // StartLogic, since the combat values are worked out when the ship is made.
    CFakeEstadoJuego m_Estado;
    svcDatosArranque m_Arranque;
    std::unique_ptr<svcOpcionesJuego> m_pOpciones;
    // One camera serves all the logics a test starts, so a speed set by one logic is still there
    // when the next begins.
    game::ICamera m_Camara;
    CProc* m_pRoot = nullptr;
};

TEST_F(NavalModeProcsTest, TheTimeLimitCountsStepsAndItsMessageCarriesTheShareGoneClampedToOne)
{
    std::vector<std::string> log;
    // Stands in for the human player, to whom the logic sends its time message; it has to be
    // registered before the first Update for no message to be missed.
    CRecordingReceiver humano(CLogicaNavalBaseProc::kJugadorHumano, &log);
    ASSERT_TRUE(humano.m_bRegistered);
    struct SCaso
    {
        const char* pszParams;
        uint32_t uMaxTime;
        std::vector<float> fracciones; ///< after steps 1, 2 and 3
    };
    // One minute at 10 steps a second is 600 steps; without a limit (or a negative one) the share is whole.
    for (const SCaso& caso :
         {SCaso{".OTRA 1", 0, {1.0f, 1.0f, 1.0f}}, SCaso{".GAME_TIME -2", 0, {1.0f, 1.0f, 1.0f}},
          SCaso{".GAME_TIME 1", 600, {1.0f / 600.0f, 2.0f / 600.0f, 3.0f / 600.0f}}})
    {
        // The receiver outlives each case, so it is emptied here for the count of three below to
        // belong to this case alone.
        humano.m_Messages.clear();
        bool bResult = false;
        CLogicaNavalBaseProc* pLogica = StartLogic(caso.pszParams, &bResult);
        EXPECT_TRUE(bResult) << caso.pszParams;
        EXPECT_EQ(pLogica->GetMaxTime(), caso.uMaxTime) << caso.pszParams;
        // Each unpaused Update counts one step and sends one time message, with the step already
        // counted: the first message of a 600-step limit carries 1/600, not 0.
        for (int i = 0; i < 3; ++i)
            pLogica->Update();
        ASSERT_EQ(humano.m_Messages.size(), 3u) << caso.pszParams;
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(humano.m_Messages[i].m_uMsg, CLogicaNavalBaseProc::kMsgTiempo);
            EXPECT_FLOAT_EQ(MsgParamToFloat(humano.m_Messages[i].m_P1), caso.fracciones[i]) << caso.pszParams;
        }
        m_pTree->KillProc(pLogica);
    }
    // Past the limit the share stays at one.
    CLogicaNavalBaseProc* pLogica = StartLogic(".GAME_TIME 1");
    // Five steps beyond the 600 of one minute: the counter goes on to 605, while the share, which
    // would be about 1.008, is held at 1.
    for (int i = 0; i < 605; ++i)
        pLogica->Update();
    EXPECT_EQ(pLogica->GetTickInicio(), 605u);
    EXPECT_FLOAT_EQ(MsgParamToFloat(humano.m_Messages.back().m_P1), 1.0f);
}

// The order of the cases matters. Speed index 6 sets 1.25, and the following case asks for index
// 10, outside the table, so it must still find 1.25 on the shared camera. Its difficulty of 4 is
// outside too and leaves the rules at 0.5, the same value that index 1 gives.
TEST_F(NavalModeProcsTest, DifficultyAndCameraSpeedComeFromTheStartUpDataAndTheOptions)
{
    struct SCaso
    {
        uint32_t uDif;
        float fDificultad;
        uint32_t uVelocidad;
        float fCamara;
    };
    // Values outside the tables change nothing: the rules keep 0.5 and the camera the speed it had.
    for (const SCaso& caso : {SCaso{0, 0.2f, 0, 0.25f}, SCaso{1, 0.5f, 3, 0.75f}, SCaso{2, 0.75f, 9, 1.75f},
                              SCaso{3, 1.0f, 6, 1.25f}, SCaso{4, 0.5f, 10, 1.25f}})
    {
        // Both values are read during Start, so they are set before the logic is made.
        m_Arranque.m_SConfigCampana.Dif = caso.uDif;
        m_pOpciones->GetOpcionesJuego().m_uVelocidadScroll = caso.uVelocidad;
        CLogicaNavalBaseProc* pLogica = StartLogic(".OTRA 1");
        EXPECT_FLOAT_EQ(pLogica->GetCombateNaval().m_fDificultad, caso.fDificultad) << caso.uDif;
        EXPECT_FLOAT_EQ(m_Camara.GetVelMovCamera().x, caso.fCamara) << caso.uVelocidad;
        EXPECT_FLOAT_EQ(m_Camara.GetVelMovCamera().z, caso.fCamara) << caso.uVelocidad;
        // At sea the option turns the camera at the same speed, pitch and yaw alike.
        EXPECT_FLOAT_EQ(m_Camara.GetVelRotCamera().x, caso.fCamara) << caso.uVelocidad;
        EXPECT_FLOAT_EQ(m_Camara.GetVelRotCamera().y, caso.fCamara) << caso.uVelocidad;
        m_pTree->KillProc(pLogica);
    }
}

TEST_F(NavalModeProcsTest, ACombatFileThatCannotBeReadFailsTheStartBeforeItsProcs)
{
    LogCapture log;
    // Starts as true so that the false expected below can only have come from Start.
    bool bResult = true;
    // The key comes twice, here and in kElements, and WriteElements is not called, so neither
    // value names a file this test has written.
    CLogicaNavalBaseProc* pLogica =
        StartLogic(std::string(R"(.DEF_COMBAT "no_existe.sb" )") + kElements, &bResult);
    EXPECT_FALSE(bResult);
    EXPECT_TRUE(log.Contains("DEF_COMBAT"));
    // No child means that the combat file is read before .START_PROCS is carried out: the elements
    // proc was never kept in the tree.
    EXPECT_EQ(m_pTree->FindNode(pLogica)->FirstChild(), nullptr);
    // Its clock and its rules' readers stayed at rest.
    EXPECT_FALSE(pLogica->GetCombateNaval().HasReglas());
    // IsStarted reads true although Start returned false, so it cannot be used to tell whether a
    // start succeeded.
    EXPECT_TRUE(pLogica->IsStarted());
}

// Of the six IDs in the two sides only 8 and 7 become ships. Ship 8 is an attacker and comes
// first, although 7 is lower and was added earlier.
TEST_F(NavalModeProcsTest, TheElementsMakeTheAttackersShipsFirstAndLeaveOutThoseTheyCannotMake)
{
    WriteElements();
    AddBarco(7, "FRAGATA", "RUSIA", false);
    AddBarco(8, "FRAGATA", "FRANCIA", true);
    AddBarco(9, "NAVIO_LINEA", "FRANCIA", true);       // no entry in the definitions
    AddBarco(10, "FRAGATA", "GRAN_BRETANYA", false);   // an entry whose proc the factory does not know
    AddBarco(11, "NAVIO", "FRANCIA", true);            // an entry without a controller
    m_Estado.m_Escenario.setEfecDefensores.Insert(99); // no campaign record
    LogCapture log;
    bool bResult = false;
    CLogicaNavalBaseProc* pLogica = StartLogic(kElements, &bResult);
    // Ships that cannot be made are skipped; they do not fail the elements or the logic.
    EXPECT_TRUE(bResult);
    EXPECT_TRUE(log.Contains("FRANCIA_NAVIO"));
    svcGestorBarcos& barcos = pLogica->GetGestorBarcos();
    const uint32_t uPrimero = barcos.GetFirstBarcoID();
    // Proc IDs run on from 0x42000001 and skipped ships use none up: attackers 9 and 11 fail
    // between the two frigates, yet ship 7 still gets 0x42000002.
    EXPECT_EQ(uPrimero, 0x42000001u);
    EXPECT_EQ(barcos.GetNextBarcoID(uPrimero), 0x42000002u);
    EXPECT_EQ(barcos.GetNextBarcoID(0x42000002u), 0u);
    // An ID that is not in the list has no successor: the answer is 0, the same as at the end of
    // the list.
    EXPECT_EQ(barcos.GetNextBarcoID(0x42000009u), 0u);
    EXPECT_EQ(barcos.GetNumBarcos(), 2u);
    ASSERT_NE(barcos.GetBarco(uPrimero), nullptr);
    // The campaign ID is kept beside the proc ID, which is how GetBarcoGestion finds a ship from
    // its campaign number.
    EXPECT_EQ(barcos.GetBarco(uPrimero)->GetDatos().m_uIDBarcoGestion, 8u);
    EXPECT_EQ(barcos.GetBarcoGestion(7), barcos.GetBarco(0x42000002u));
    EXPECT_EQ(barcos.GetBarco(0x42000003u), nullptr);
    EXPECT_EQ(barcos.GetBarcoSeleccionado(), nullptr);
    // A second file is refused.
    EXPECT_FALSE(barcos.LoadDefBarcos(StrHandle("barcos.sb")));
    // Taken off the list, the first ship is no longer found and the next one leads.
    CBarcoBase* pQuitado = barcos.GetBarco(uPrimero);
    // This only takes the ship off the list. Its proc lives on until KillProc, which is why the
    // pointer was fetched beforehand.
    barcos.RemoveBarco(uPrimero);
    EXPECT_EQ(barcos.GetFirstBarcoID(), 0x42000002u);
    EXPECT_EQ(barcos.GetBarco(uPrimero), nullptr);
    // A removed ship no longer leads to the next one, so a loop that removes ships must fetch the
    // next ID first.
    EXPECT_EQ(barcos.GetNextBarcoID(uPrimero), 0u);
    EXPECT_EQ(barcos.GetBarcoGestion(8), nullptr);
    EXPECT_EQ(barcos.GetNumBarcos(), 1u);
    // Its end removes nothing more.
    m_pTree->KillProc(pQuitado);
    EXPECT_EQ(barcos.GetFirstBarcoID(), 0x42000002u);
}

TEST_F(NavalModeProcsTest, AShipStartsWithItsTypeScaledByTheCampaignShipAndItsController)
{
    WriteElements();
    AddBarco(8, "FRAGATA", "FRANCIA", true);
    // Edits the stored record itself, after AddBarco and before the start that reads it.
    TBarco& barco = m_Estado.m_Ships[8];
    barco.tipo = 1;
    barco.tipoTripulacion = 2;
    barco.fCasco = 0.5f;
    barco.fVelamen = 0.25f;
    barco.hNombreMsj = StrHandle("Temeraire");
    CLogicaNavalBaseProc* pLogica = StartLogic(kElements);
    CBarcoBase* pBarco = pLogica->GetGestorBarcos().GetBarco(0x42000001u);
    ASSERT_NE(pBarco, nullptr);
    const game::svcDatosBarco& datos = pBarco->GetDatos();
    EXPECT_STREQ(datos.m_Nombre.Text(), "Temeraire");
    EXPECT_EQ(datos.m_TipoBarco, 1);
    // Full type values times the ship's shares: hull 800 x 0.5 = 400 and sails 400 x 0.25 = 100.
    // The crew keeps its full 200, as this test lowers no share for it. The smaller share, 0.25,
    // is also the rating expected further down.
    EXPECT_FLOAT_EQ(datos.m_tBarcoCombate.m_fCasco, 400.0f);
    EXPECT_FLOAT_EQ(datos.m_tBarcoCombate.m_fVelamen, 100.0f);
    EXPECT_FLOAT_EQ(datos.m_tBarcoCombate.m_fTripulacion, 200.0f);
    EXPECT_EQ(datos.m_tBarcoCombate.m_iNumCanyones, 14);
    EXPECT_FLOAT_EQ(datos.m_tTripulacionCombate.m_fCadenciaDistancia, 6.5f);
    EXPECT_EQ(datos.m_EstadoAncla, 0);
    EXPECT_FALSE(pBarco->GetMovimiento().GetMotor()->IsAnclado());
    EXPECT_TRUE(pBarco->GetConos().IsIniciado());
    EXPECT_FLOAT_EQ(pBarco->GetEstela().GetFactorAnchura(), 0.6f);
    // The narrator's rating is the least share left; a captured ship is out.
    EXPECT_FLOAT_EQ(pBarco->GetValoracion(), 0.25f);
    EXPECT_FALSE(pBarco->IsExcluidoNarrador());
    pBarco->GetDatos().m_bCapturado = true;
    EXPECT_TRUE(pBarco->IsExcluidoNarrador());
    // The controller was made below the ship, which it knows, and told it was placed.
    ASSERT_NE(datos.m_pBarcoAI, nullptr);
    EXPECT_EQ(datos.m_pBarcoAI->GetBarco(), pBarco);
    EXPECT_EQ(datos.m_pBarcoAI->GetUltimaNotificacion(), CBarcoAI::kNotifColocado);
    EXPECT_EQ(pBarco->GetEstado(), CBarcoAI::kAccionIdle);
}

TEST_F(NavalModeProcsTest, AShipWhosePhysicsCannotDriveItIsLeftOut)
{
    WriteElements();
    // Replaces the file just written by WriteElements, so it must come after that call. The mass
    // of 0 is what the log is expected to name.
    m_Dir.Write("fisica.sb", ".MASA 0.0 .COEF_HIDRODINAMICO 9000.0 .FUERZA_CENTRIFUGA_MAX 15000.0");
    AddBarco(8, "FRAGATA", "FRANCIA", true);
    LogCapture log;
    CLogicaNavalBaseProc* pLogica = StartLogic(kElements);
    EXPECT_EQ(pLogica->GetGestorBarcos().GetNumBarcos(), 0u);
    EXPECT_TRUE(log.Contains("MASA"));
    // The refused ship leaves no body behind in the physics manager either.
    EXPECT_EQ(pLogica->GetGestorBarcos().GetGestorFisica().GetNumCuerpos(), 0u);
}

TEST(NavalShipNamesTest, ClassAndCrewNamesReadNullOutsideTheirTables)
{
    // This test has no fixture, and the names come back as string handles, so it sets up and shuts
    // down the handle table itself.
    ASSERT_TRUE(StrHandleTableInit());
    struct SCaso
    {
        int32_t iValor;
        const char* pszClase;
        const char* pszTripulacion;
    };
    // The two tables differ in extent: 3 is a crew but gives the null class, 6 is a class but
    // gives the null crew, and -1 is outside both.
    for (const SCaso& caso : {SCaso{0, "NAVIO_LINEA", "TRIPULACION_NOVATA"}, SCaso{2, "CORBETA", "TRIPULACION_EXPERIMENTADA"},
                              SCaso{3, "NULO", "TRIPULACION_VETERANA"}, SCaso{6, "URCA", "TRIPULACION_NULA"},
                              SCaso{-1, "NULO", "TRIPULACION_NULA"}})
    {
        EXPECT_STREQ(svcGestorBarcos::GetNombreClase(caso.iValor).Text(), caso.pszClase) << caso.iValor;
        EXPECT_STREQ(svcGestorBarcos::GetNombreTripulacion(caso.iValor).Text(), caso.pszTripulacion) << caso.iValor;
    }
    StrHandleTableShutdown();
}

TEST_F(NavalModeProcsTest, TheElementsFailWithoutTheirShipDefinitions)
{
    // First the elements proc gets no .PARAMS at all, then a .DEF_ELEMENTS file that does not
    // exist.
    for (const char* pszParams : {R"(.START_PROCS [ [ .NAME "NAVAL_MODEL_ELEMENTS_BASE_PROC" ] ])",
                                  R"(.START_PROCS [ [ .NAME "NAVAL_MODEL_ELEMENTS_BASE_PROC" .PARAMS [
                                         .DEF_ELEMENTS "no_existe.sb" ] ] ])"})
    {
        CLogicaNavalBaseProc* pLogica = StartLogic(pszParams);
        // A proc whose start fails is freed.
        EXPECT_EQ(m_pTree->FindNode(pLogica)->FirstChild(), nullptr) << pszParams;
        m_pTree->KillProc(pLogica);
    }
}

TEST_F(NavalModeProcsTest, PausingFreezesTheElapsedTimeAndSuspendsTheShipsUntilItEnds)
{
    WriteElements();
    AddBarco(7, "FRAGATA", "RUSIA", false);
    AddBarco(8, "FRAGATA", "FRANCIA", true);
    std::vector<std::string> log;
    CRecordingReceiver humano(CLogicaNavalBaseProc::kJugadorHumano, &log);
    CLogicaNavalBaseProc* pLogica = StartLogic(std::string(".GAME_TIME 1 ") + kElements);
    svcGestorBarcos& barcos = pLogica->GetGestorBarcos();
    // Walks the list by ID until 0 and reads each ship's suspension, attackers first.
    const auto suspendidos = [&]
    {
        std::vector<bool> estados;
        for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
            estados.push_back(barcos.GetBarco(uID)->IsSuspended());
        return estados;
    };
    // One counted step before the pause gives a tick of 1 that the paused steps must leave alone.
    pLogica->Update();
    ASSERT_EQ(pLogica->GetPause().SetPaused(true), true);
    for (int i = 0; i < 3; ++i)
        pLogica->Update();
    EXPECT_TRUE(pLogica->IsPaused());
    EXPECT_EQ(pLogica->GetTickInicio(), 1u);
    // The combat rules keep a tick of their own, which has to stop together with the logic's.
    EXPECT_EQ(pLogica->GetCombateNaval().GetTickInicio(), 1u);
    // The ships' controllers report to the human player too; the time comes as message 21.
    const auto tiempos = [&]
    {
        std::vector<sMsg> v;
        for (const sMsg& m : humano.m_Messages)
            if (m.m_uMsg == CLogicaNavalBaseProc::kMsgTiempo)
                v.push_back(m);
        return v;
    };
    // The single message is from the step before the pause; the three paused ones sent none.
    EXPECT_EQ(tiempos().size(), 1u);
    EXPECT_EQ(suspendidos(), (std::vector<bool>{true, true}));
    pLogica->GetPause().SetPaused(false);
    pLogica->Update();
    EXPECT_FALSE(pLogica->IsPaused());
    EXPECT_EQ(suspendidos(), (std::vector<bool>{false, false}));
    // The Update after the pause counts again, so five calls in all give a tick of 2 and a share
    // of 2/600.
    EXPECT_EQ(pLogica->GetTickInicio(), 2u);
    ASSERT_EQ(tiempos().size(), 2u);
    EXPECT_FLOAT_EQ(MsgParamToFloat(tiempos().back().m_P1), 2.0f / 600.0f);
}
} // namespace
