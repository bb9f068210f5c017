// The campaign mode's start-up proc over the sample campaign: a new campaign built once, its initial
// relations, and the starts that fail.
#include "campaign/turn/logic/ModeloGestionStartupProc.h"

#include "CampaignProcFixture.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Runs the start-up proc over a small campaign written to a temporary folder and checks three
// results: the relations and name counters in the state, the calls recorded by the engine double,
// and the list of procs. The constructor writes the balance, name and relation files and fills the
// start data for a new single-player game as France. Start then creates the proc under the root
// and hands it the parameter text. Tests change the state, the engine or the start data before
// calling Start, since the proc reads them there. The parameterised fixture below reuses all this
// and breaks one step per case.
class ModeloGestionStartupProcTest : public CampaignProcFixture
{
protected:
    ModeloGestionStartupProcTest()
    {
        m_Dir.Write("bal.sb", ".COSTES [ .DEFAULT [ ] ]");
        m_Dir.Write("nombres.sb", ".NOMBRES [ ]");
        // Austria declares the war and Russia grants the permit, each from one side only, so the
        // tests can tell a relation that is mirrored from one that stays one way.
        m_Dir.Write("general.sb",
                    ".JUG_AUSTRIA [ .JUG_PRUSIA [ .HOSTILIDAD 80.0 .ESTADO_DIPLOMATICO [ .ESTADO "
                    "\"GUERRA\" ] ] ]\n"
                    ".JUG_RUSIA [ .JUG_PRUSIA [ .ESTADO_DIPLOMATICO [ .ESTADO \"PERMISO_PASO\" "
                    ".TURNOS 3 ] ] ]");
        // France names Britain and Russia for its pacts; the state's order takes Russia first, and Britain
        // joins France's pact with Russia.
        m_Dir.Write(
            "local.sb",
            ".JUG_FRANCIA [\n"
            "  .JUG_GRAN_BRETANYA [ .ESTADO_DIPLOMATICO [ .ESTADO \"PROTECCION_MUTUA\" .TURNOS 5 ] ]\n"
            "  .JUG_RUSIA [ .HOSTILIDAD 20.0 .ESTADO_DIPLOMATICO [ .ESTADO \"PROTECCION_MUTUA\" "
            ".TURNOS 7 ] ]\n"
            "]");
        // With the flag clear the start builds the campaign. Once a start has set it, the next
        // start leaves players and relations as they are.
        m_Estado.GetDatosMapa().m_bFirstInitDone = false;
        m_Arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
        m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire = Idx("FRANCIA", DEFCTX_PAISES);
        // Difficulty 1 selects the MEDIUM entry of the parameters, the only one of the three that
        // points to local.sb. The other two name nada.sb, which this constructor does not write,
        // so a wrong choice would lose France's pacts.
        m_Arranque.m_SConfigCampana.Dif = 1;
    }

    // The cursor entry is an argument of its own so that a test can drop it with an empty string
    // and keep all the other parameters.
    static std::string Params(const std::string& cursores = ".CURSORES \"cur.sb\"")
    {
        return cursores + R"(
            .COMBATE_AUTOMATICO [ .MODELO_COMBATE "mc.bin" .MODELO_COMBATE_AUTOMATICO "mca.sb" ]
            .AUDIODEF [ [ .FILE "bancos.sb" ] ]
            .UICPARAMS_FILE "estilos.sb"
            .UI_DEFS "ui.sb"
            .DEFS_BALANCEO "bal.sb"
            .DEFS_NOMBRES "nombres.sb"
            .DEFS_INICIALES_JUGADORES "general.sb"
            .DEFS_INICIALES_LOCAL_EASY "nada.sb"
            .DEFS_INICIALES_LOCAL_MEDIUM "local.sb"
            .DEFS_INICIALES_LOCAL_HARD "nada.sb"
            .START_PROCS [ [ .NAME "AI_GESTION_CONTROL_BASE_PROC" ] ]
        )";
    }
    // Each call creates a new proc and points m_pProc at it, so a second call in one test stands
    // for the mode being built again over the same state.
    bool Start(const std::string& params = Params())
    {
        m_pProc = static_cast<CModeloGestionStartupProc*>(
            CObjectFactory::Create("MODELO_GESTION_STARTUP_PROC", m_pRaiz));
        return m_pProc->Start(ParseSbText(params));
    }
    // Goes from identifier to definition index to player id. The result is dereferenced unchecked,
    // so the state must already hold that player, which here means after a start that succeeded.
    uint32_t J(const char* pszDef)
    {
        return m_Estado.GetJugadorPorIdxDef(Idx(pszDef, DEFCTX_JUGADORES))->uIDJugador;
    }
    // The order of the arguments matters: the cell holds the relation of a towards b, and the
    // reverse cell can differ, as the permit of 3 turns against 0 shows.
    const TCeldaRelacion& Celda(const char* a, const char* b)
    {
        return *m_Estado.GetCeldaRelacion(J(a), J(b));
    }

    // The first two values are the sizes of the list and the last two its progress. A new campaign
    // clears only the progress, so {20, 3, 2, 7} becomes {20, 3, 0, 0}.
    static TInfo_Nombre Lista(uint32_t uNombres, uint32_t uTitulos, uint32_t uVuelta, uint32_t uActual)
    {
        TInfo_Nombre lista;
        lista.uNumNombres = uNombres;
        lista.uNumTitulos = uTitulos;
        lista.uNumVuelta = uVuelta;
        lista.uNombreActual = uActual;
        return lista;
    }
    // Puts the counters in the same order as the arguments of Lista, so that one comparison covers
    // all four.
    static std::array<uint32_t, 4> Contadores(const TInfo_Nombre& lista)
    {
        return {lista.uNumNombres, lista.uNumTitulos, lista.uNumVuelta, lista.uNombreActual};
    }

    // The proc of the latest Start, null before the first one.
    CModeloGestionStartupProc* m_pProc = nullptr;
};

TEST_F(ModeloGestionStartupProcTest, NewCampaignIsBuiltOnceWithItsRelations)
{
    // Counters left by an earlier campaign: a new one names from the first again, sizes kept.
    auto& nombres = m_Estado.GetDatosMapa().m_infoNombres;
    // Both lists of every entry get progress other than 0, so the loop after the start catches any
    // list that was not reset.
    for (TInfo_Nombres_Jugador& info : nombres)
        info.barcos = info.mandos = Lista(20, 3, 2, 7);
    ASSERT_TRUE(Start());
    for (const TInfo_Nombres_Jugador& info : nombres)
        for (const TInfo_Nombre* pLista : {&info.mandos, &info.barcos})
            EXPECT_EQ(Contadores(*pLista), (std::array<uint32_t, 4>{20, 3, 0, 0}));
    EXPECT_TRUE(m_Estado.GetDatosMapa().m_bFirstInitDone);
    // The third entry is the proc made from .START_PROCS. The failing starts further down end with
    // the first two entries only.
    EXPECT_EQ(Procs(), (std::vector<std::string>{"raiz", "MODELO_GESTION_STARTUP_PROC", "prueba"}));
    // The comparison covers order as well as content: styles are cleared before they are loaded,
    // old interface definitions go before the new ones come, and the environment settings are
    // applied last.
    EXPECT_EQ(m_Engine.m_Calls,
              (std::vector<std::string>{"InitModeloCombateAutomatico mca.sb mc.bin", "LoadSoundBanks",
                                        "ClearUIStyles", "LoadUIStyles estilos.sb", "UnloadInterfaceDefs",
                                        "LoadInterfaceDefs ui.sb", "ApplyEnvironmentSettings"}));
    EXPECT_EQ(m_Estado.GetTipoJugador(m_Estado.GetJugador(J("JUG_FRANCIA"))->hTipo), 1);

    // War both ways, with the hostility of the pair.
    EXPECT_EQ(Celda("JUG_AUSTRIA", "JUG_PRUSIA").estadoDiplomatico, ED_GUERRA);
    // Only Austria's entry states the war, so this cell proves that the start also writes the
    // opposite direction.
    EXPECT_EQ(Celda("JUG_PRUSIA", "JUG_AUSTRIA").estadoDiplomatico, ED_GUERRA);
    EXPECT_FLOAT_EQ(Celda("JUG_PRUSIA", "JUG_AUSTRIA").fGradoHostilidad, 80.0f);
    // A permit one way only.
    EXPECT_EQ(Celda("JUG_RUSIA", "JUG_PRUSIA").turnos.uPermisoPaso, 3u);
    EXPECT_EQ(Celda("JUG_PRUSIA", "JUG_RUSIA").turnos.uPermisoPaso, 0u);
    EXPECT_EQ(Celda("JUG_FRANCIA", "JUG_RUSIA").estadoDiplomatico, ED_ALIANZA);
    EXPECT_FLOAT_EQ(Celda("JUG_RUSIA", "JUG_FRANCIA").fGradoHostilidad, 20.0f);
    // No file names this pair. The alliance comes from Britain being added to the pact that France
    // already has with Russia.
    EXPECT_EQ(Celda("JUG_RUSIA", "JUG_GRAN_BRETANYA").estadoDiplomatico, ED_ALIANZA);
    EXPECT_EQ(Celda("JUG_GRAN_BRETANYA", "JUG_FRANCIA").estadoDiplomatico, ED_ALIANZA);
    // Britain's 5 turns come from its entry under France and apply towards Russia too, while
    // France and Russia keep their own 7.
    EXPECT_EQ(Celda("JUG_GRAN_BRETANYA", "JUG_RUSIA").turnos.uProteccionMutua, 5u);
    EXPECT_EQ(Celda("JUG_RUSIA", "JUG_FRANCIA").turnos.uProteccionMutua, 7u);
    // France lists two pacts but one record results: Russia is taken first and becomes the
    // partner, and Britain joins that record instead of opening a second.
    ASSERT_EQ(m_Estado.GetProteccionesMutuas().size(), 1u);
    EXPECT_EQ(m_Estado.GetProteccionesMutuas()[0].uIDJugFundador, J("JUG_FRANCIA"));
    EXPECT_EQ(m_Estado.GetProteccionesMutuas()[0].uIDJugSocio, J("JUG_RUSIA"));

    // The mode built again after a battle: no second state, no relations read again.
    const uint32_t uJugadores = m_Estado.GetNumJugadores();
    // The files say war for this pair, so peace survives the second start only if the relations
    // are not read again.
    m_Estado.GetCeldaRelacion(J("JUG_AUSTRIA"), J("JUG_PRUSIA"))->estadoDiplomatico = ED_PAZ;
    // The two lists get different values in different entries, so a reset or a mix-up between
    // mandos and barcos would show.
    nombres[15].mandos = Lista(20, 3, 1, 4);
    nombres[0].barcos = Lista(8, 2, 0, 5);
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_Estado.GetNumJugadores(), uJugadores);
    EXPECT_EQ(Celda("JUG_AUSTRIA", "JUG_PRUSIA").estadoDiplomatico, ED_PAZ);
    // A resumed campaign goes on naming where it stopped.
    EXPECT_EQ(Contadores(nombres[15].mandos), (std::array<uint32_t, 4>{20, 3, 1, 4}));
    EXPECT_EQ(Contadores(nombres[0].barcos), (std::array<uint32_t, 4>{8, 2, 0, 5}));
}

TEST_F(ModeloGestionStartupProcTest, WithoutCursorsOnlyTheirDependantsAreSkipped)
{
    ASSERT_TRUE(Start(Params("")));
    // Against the full start, the combat model, the sound banks and the loading of styles are
    // gone. The old styles are still cleared and the interface definitions still replaced.
    EXPECT_EQ(m_Engine.m_Calls,
              (std::vector<std::string>{"ClearUIStyles", "UnloadInterfaceDefs", "LoadInterfaceDefs ui.sb",
                                        "ApplyEnvironmentSettings"}));
    EXPECT_TRUE(m_Estado.GetDatosMapa().m_bFirstInitDone);
    EXPECT_GT(m_Estado.GetNumJugadores(), 0u);
}

TEST_F(ModeloGestionStartupProcTest, NoEngineFailsTheStartAndBuildsNothing)
{
    Plugins().pCampaignEngine = nullptr;
    // The capture must exist before Start, because the line is logged during that call.
    LogCapture log;
    EXPECT_FALSE(Start());
    EXPECT_TRUE(log.Contains("campaign start-up: no campaign engine is registered"));
    EXPECT_FALSE(m_Estado.GetDatosMapa().m_bFirstInitDone);
    // The proc itself is listed because the factory had put it there before Start ran; what must
    // be absent is any start proc after it.
    EXPECT_EQ(Procs(), (std::vector<std::string>{"raiz", "MODELO_GESTION_STARTUP_PROC"}));
}

// One failing step per case. The other values stay at those of a good start (1, true, true), so
// the failure can come only from the step under test.
struct SFalloCase
{
    const char* name;
    uint32_t uDif;
    bool bModelo;
    bool bInterfaz;
    const char* linea;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of SFalloCase.
void PrintTo(const SFalloCase& c, std::ostream* os)
{
    *os << c.name;
}

class ModeloGestionStartupFalloTest : public ModeloGestionStartupProcTest,
                                      public ::testing::WithParamInterface<SFalloCase>
{
};

// A failed step fails the start even though the start procs would be made: nothing is created and the
// half-built campaign is not marked as initialised.
TEST_P(ModeloGestionStartupFalloTest, FailedStepCreatesNoProcsAndLeavesFlagClear)
{
    // The fixture's constructor has already set up a start that would succeed; these three lines
    // replace its values with those of the case.
    m_Arranque.m_SConfigCampana.Dif = GetParam().uDif;
    m_Engine.m_bModelo = GetParam().bModelo;
    m_Engine.m_bInterfaceDefs = GetParam().bInterfaz;
    LogCapture log;
    EXPECT_FALSE(Start());
    EXPECT_TRUE(log.Contains(GetParam().linea));
    EXPECT_FALSE(m_Estado.GetDatosMapa().m_bFirstInitDone);
    EXPECT_EQ(Procs(), (std::vector<std::string>{"raiz", "MODELO_GESTION_STARTUP_PROC"}));
    // The return value alone would not show this: the proc must not count itself as started after
    // a failed step.
    EXPECT_FALSE(m_pProc->IsStarted());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ModeloGestionStartupFalloTest,
    ::testing::Values(SFalloCase{"difficulty out of range", 3, true, true, "difficulty 3"},
                      SFalloCase{"combat model", 1, false, true, "automatic combat model"},
                      SFalloCase{"interface definitions", 1, true, false, "\"ui.sb\""}),
    SCaseNameFromPrint());
} // namespace
