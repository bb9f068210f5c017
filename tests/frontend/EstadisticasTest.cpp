// The statistics after a battle: the screen's figures, names and rows of flags over a launched sample
// battle, the ways out of the land and naval screens, the music, and the network battle procs in a
// network game of two peers.
#include "../app/procs/ModeFixture.h"
#include "app/AppState.h"
#include "app/SoundHooks.h"
#include "app/frontend/DefaultGameModeBaseProc.h"
#include "app/services/GestorEstadisticas.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "campaign/state/EstadoJuego.h"
#include "frontend/EstadisticasMainProcs.h"
#include "frontend/EstadisticasPantalla.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/ModeloBatallaRedProcs.h"
#include "net/NetLockstep.h"
#include "platform/system/Headless.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProgramLaunch.h"
#include "support/FakeDescTropaSource.h"
#include "support/NetGameFixture.h"
#include "support/SampleCampaign.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Takes a plain pointer, so mode names kept in a table of cases can be turned into codes. The
// first character lands in the top byte: "BRED" gives 0x42524544. It reads exactly four characters
// and does not look for a terminator, so a shorter name must not be passed.
uint32_t Code(const char* psz)
{
    // Each character goes through unsigned char first; otherwise one above 127 could be
    // sign-extended and set the bits of the higher bytes.
    return static_cast<uint32_t>(static_cast<unsigned char>(psz[0])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(psz[1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(psz[2])) << 8 |
           static_cast<unsigned char>(psz[3]);
}

TEST(CodigoBanderaTest, CountriesOfTheTableAndAnyOther)
{
    EXPECT_EQ(CodigoBandera("GRAN_BRETANYA"), FourCC("JGBR"));
    EXPECT_EQ(CodigoBandera("PRUSIA"), FourCC("JGPR"));
    EXPECT_EQ(CodigoBandera("RUSIA"), FourCC("JRUS"));
    EXPECT_EQ(CodigoBandera("SAJONIA"), FourCC("JSAJ"));
    // A country listed in the definitions and an empty name both get JDEF, so a caller always has
    // some flag code to show.
    EXPECT_EQ(CodigoBandera("PLIBREDUMMY"), FourCC("JDEF"));
    EXPECT_EQ(CodigoBandera(""), FourCC("JDEF"));
}

/// Records what the filling writes; every flag is 64 wide.
class CFakePantalla final : public IPantallaEstadisticas
{
public:
    // A later text for the same control replaces the earlier one, so the tests see what the screen
    // would show at the end.
    void SetTexto(uint32_t uControl, const std::string& texto) override { m_Textos[uControl] = texto; }
    int32_t MostrarEn(uint32_t uControl, int32_t iX, int32_t iY) override
    {
        // The call is kept with its position, and the returned width is what the filling moves on
        // by for the next flag of the row: a flag at x 130 puts its neighbour at 194.
        m_Banderas.emplace_back(uControl, iX, iY);
        return 64;
    }
    void SetActivo(uint32_t, bool) override {}
    std::string Texto(const char (&code)[5]) const
    {
        const auto it = m_Textos.find(FourCC(code));
        return it != m_Textos.end() ? it->second : "<none>";
    }

    std::map<uint32_t, std::string> m_Textos;
    // Kept in the order of the calls as control, x and y; some tests compare the whole list, order
    // included.
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> m_Banderas;
};

/// A sample battle launched as the demonstration or a quick battle would, and the statistics it left.
class RellenarTest : public ::testing::Test
{
protected:
    // The campaign state is given the addresses of m_Descs and m_Arranque, which is why both are
    // declared before m_Estado.
    RellenarTest() : m_Estado(m_Sample.Servicios(&m_Descs, &m_Arranque))
    {
        // The launcher works on the same state, start data and definitions as the fixture, so what
        // it launches is what Fuentes() later hands to the screen.
        svcLanzadorPartidaRapida::SServicios servicios;
        servicios.pEstadoJuego = &m_Estado;
        servicios.pDatosArranque = &m_Arranque;
        servicios.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
        servicios.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
        servicios.pDefProvincias = &m_Sample.m_Defs.GetDefProvincias();
        servicios.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        servicios.pModeloCombate = &m_Descs;
        // Every mode change is accepted without a mode tree behind it; the launch only has to
        // leave its data, not start a battle mode.
        servicios.requestModeChange = [](uint32_t, uint32_t) { return true; };
        m_pLanzador = std::make_unique<svcLanzadorPartidaRapida>(std::move(servicios));
        m_pLanzador->Init();
        m_Stats.Init();
        m_Naval.Init();
    }
    /// Prussia attacks Austria in Bohemia, the local side Prussian.
    void Launch()
    {
        svcDatosArranque::SPartidaRapida& pr = m_Arranque.m_SPartidaRapida;
        pr.TipoBatalla = 1;
        pr.uIdxProvincia = m_Sample.Idx("BOHEMIA", DEFCTX_PROVINCIAS);
        pr.localArmy.uIdxJugador = m_Sample.Idx("JUG_PRUSIA", DEFCTX_JUGADORES);
        // Only the local army is marked as the attacker, and the computer's keeps its default.
        // Prussia therefore becomes side 1 and Austria side 0, the indices used by the statistics
        // arrays in the tests.
        pr.localArmy.bAtacante = true;
        pr.localArmy.batallones = {m_Sample.Tropa("INFANTERIA", "PRUSIA")};
        pr.CPUArmy.uIdxJugador = m_Sample.Idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
        pr.CPUArmy.batallones = {m_Sample.Tropa("INFANTERIA", "AUSTRIA")};
        // A fatal failure here ends only this helper, and the calling test goes on with its next
        // line.
        ASSERT_TRUE(m_pLanzador->Launch(FourCC("DEMO")));
    }
    // Hands out pointers to the fixture's own members, so the result is valid only while the
    // fixture lives, and figures set after the call are still seen through it.
    SFuentesEstadisticas Fuentes() const
    {
        SFuentesEstadisticas f;
        f.pEstado = &m_Estado;
        f.pArranque = &m_Arranque;
        f.pTerrestres = &m_Stats;
        f.pNavales = &m_Naval;
        f.pDefPaises = &m_Sample.m_Defs.GetDefPaises();
        f.pDefProvincias = &m_Sample.m_Defs.GetDefProvincias();
        f.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
        f.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        return f;
    }

    SStringTableScope m_Strings;
    // The order of these members matters: m_Sample, m_Descs and m_Arranque are used to build
    // m_Estado, and the launcher made in the constructor's body points to all of them.
    CSampleCampaign m_Sample;
    CFakeDescTropaSource m_Descs;
    svcDatosArranque m_Arranque;
    CEstadoJuego m_Estado;
    std::unique_ptr<svcLanzadorPartidaRapida> m_pLanzador;
    svcGestorEstadisticas m_Stats;
    svcGestorEstadisticasNaval m_Naval;
    CFakePantalla m_Pantalla;
};

TEST_F(RellenarTest, TheLandScreenShowsTheOwnSideFirstAndTheFlagsOfBothCountries)
{
    Launch();
    // Side 1 (the attacker, Prussia) lost; the local human is Prussian and lost too.
    m_Stats.m_abVictoria = {true, false};
    // The arrays are indexed by side: 900 belongs to side 0 (Austria) and 1200 to side 1
    // (Prussia). The local side goes first, so LTOA must show 1200 and L_TO 900.
    m_Stats.m_aiTotalUnidades = {900, 1200};
    m_Stats.m_aiBajasEnemigas = {700, 300};
    m_Stats.m_aiBanderasObtenidas = {2, 0};
    // The duration is counted in tenths of a second: 36000 ticks are 3600 seconds, shown as
    // 01:00:00.
    m_Stats.SetElapsedTicks(36000);
    RellenarEstadisticasTerrestres(m_Pantalla, Fuentes());

    // The title is the text of the result, seen from the local side, followed by the name of the
    // province.
    EXPECT_EQ(m_Pantalla.Texto("LTIT"), "LTEXT_ESTADISBATALLA_DEFEAT PROV_BOHEMIA");
    EXPECT_EQ(m_Pantalla.Texto("LTOA"), "1200");
    EXPECT_EQ(m_Pantalla.Texto("LBED"), "300");
    EXPECT_EQ(m_Pantalla.Texto("LBOF"), "0");
    EXPECT_EQ(m_Pantalla.Texto("L_TO"), "900");
    EXPECT_EQ(m_Pantalla.Texto("L_OF"), "2");
    EXPECT_EQ(m_Pantalla.Texto("PAI1"), "PAIS_PRUSIA");
    EXPECT_EQ(m_Pantalla.Texto("PAI2"), "PAIS_AUSTRIA");
    EXPECT_EQ(m_Pantalla.Texto("TDUR"), "01:00:00");
    using Fila = std::tuple<uint32_t, int32_t, int32_t>;
    EXPECT_EQ(m_Pantalla.m_Banderas,
              (std::vector<Fila>{{FourCC("JGPR"), 130, 250}, {FourCC("JAUS"), 130, 373}}))
        << "the local human attacks: the attacker's flag on the upper row";
}

// One outcome of a battle with no human side. The winner is expected in the upper place and the
// loser in the lower, whichever of them attacked.
struct SEspectadorCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    std::array<bool, 2> abVictoria; ///< side 0 defends, side 1 (Prussia) attacks
    const char* pszTitulo;
    const char* pszTotalArriba; ///< the winner's soldiers
    const char* pszPaisArriba;
    const char* pszPaisAbajo;
    uint32_t uBanderaArriba;
};

// GoogleTest finds this function by the argument's type and prints the name in its messages
// instead of the bytes of the struct.
void PrintTo(const SEspectadorCase& c, std::ostream* os)
{
    *os << c.name;
}

class EspectadorTest : public RellenarTest, public ::testing::WithParamInterface<SEspectadorCase>
{
};

TEST_P(EspectadorTest, ABattleNobodyPlayedNamesItsWinnerFirst)
{
    const SEspectadorCase& c = GetParam();
    // Has to be set before Launch(): the launch then leaves no local human, which the next check
    // confirms before the figures mean anything.
    m_Arranque.m_bDemo = true; // both sides played by the computer
    Launch();
    ASSERT_EQ(m_Estado.GetJugadorLocalHumano(), 0u);
    m_Stats.m_abVictoria = c.abVictoria;
    // The two totals differ so that LTOA alone tells which side was put on top: 1200 for the
    // attacker, 900 for the defender.
    m_Stats.m_aiTotalUnidades = {900, 1200};
    RellenarEstadisticasTerrestres(m_Pantalla, Fuentes());

    EXPECT_EQ(m_Pantalla.Texto("LTIT"), c.pszTitulo);
    EXPECT_EQ(m_Pantalla.Texto("LTOA"), c.pszTotalArriba);
    EXPECT_EQ(m_Pantalla.Texto("PAI1"), c.pszPaisArriba);
    EXPECT_EQ(m_Pantalla.Texto("PAI2"), c.pszPaisAbajo);
    ASSERT_EQ(m_Pantalla.m_Banderas.size(), 2u);
    // The flag is looked up by its height, 250 being the upper row, so the order in which the two
    // flags are drawn is left free here.
    const auto arriba = std::find_if(m_Pantalla.m_Banderas.begin(), m_Pantalla.m_Banderas.end(),
                                     [](const auto& bandera) { return std::get<2>(bandera) == 250; });
    // Guards the dereference that follows when no flag stands on the upper row.
    ASSERT_NE(arriba, m_Pantalla.m_Banderas.end());
    EXPECT_EQ(std::get<0>(*arriba), c.uBanderaArriba) << "the winner's flag on the upper row";
    EXPECT_TRUE(Espectador(Fuentes()));
}

// Both outcomes share the same launch and totals, and only the victory pair changes. With {false,
// true} side 1 wins, so Prussia and 1200 go on top; with {true, false} it is Austria and 900.
INSTANTIATE_TEST_SUITE_P(
    Ganadores, EspectadorTest,
    ::testing::Values(SEspectadorCase{"AttackerWins",
                                      {false, true},
                                      "PAIS_PRUSIA: LTEXT_ESTADISBATALLA_GANA_ATACANTE PROV_BOHEMIA",
                                      "1200",
                                      "PAIS_PRUSIA",
                                      "PAIS_AUSTRIA",
                                      FourCC("JGPR")},
                      SEspectadorCase{"DefenderWins",
                                      {true, false},
                                      "PAIS_AUSTRIA: LTEXT_ESTADISBATALLA_GANA_DEFENSOR PROV_BOHEMIA",
                                      "900",
                                      "PAIS_AUSTRIA",
                                      "PAIS_PRUSIA",
                                      FourCC("JAUS")}),
    [](const ::testing::TestParamInfo<SEspectadorCase>& param) { return std::string(param.param.name); });

TEST_F(RellenarTest, AHistoricalBattleShowsEveryCountryInRows)
{
    m_Arranque.m_bDemo = true;
    Launch();
    // The historical lists are laid over the battle already launched. The launched defender is
    // Austria, yet JAUS is not expected below: the flags come from these lists and not from the
    // two armies.
    m_Arranque.m_SPartidaRapida.bBatallaHistorica = true;
    m_Arranque.m_SPartidaRapida.paisesAtacantes = {m_Sample.Idx("PRUSIA", DEFCTX_PAISES),
                                                   m_Sample.Idx("SAJONIA", DEFCTX_PAISES)};
    m_Arranque.m_SPartidaRapida.paisesDefensores = {m_Sample.Idx("PLIBREDUMMY", DEFCTX_PAISES)};
    RellenarEstadisticasTerrestres(m_Pantalla, Fuentes());
    using Fila = std::tuple<uint32_t, int32_t, int32_t>;
    // The attackers are drawn first, each flag starting where the one before it ends: 130, then
    // 130 + 64 = 194. The defenders' row starts again at 130. The comparison is exact, so a change
    // of drawing order fails it too.
    EXPECT_EQ(m_Pantalla.m_Banderas,
              (std::vector<Fila>{
                  {FourCC("JGPR"), 130, 373}, {FourCC("JSAJ"), 194, 373}, {FourCC("JDEF"), 130, 250}}))
        << "nobody at the controls in the demonstration: the attackers on the lower row";
}

TEST_F(RellenarTest, TheNavalScreenCountsShipsAndANeitherSideOutcomeStaysInRange)
{
    Launch();
    // Two frigates and one ship of the line make 3, and the four corvettes of the other group make
    // 4. The screen shows sums over the classes, and the different sums show which group went
    // where.
    TNaves uno;
    uno.m_uFragatas = 2;
    uno.m_uNavios = 1;
    TNaves cero;
    cero.m_uCorbetas = 4;
    // The first argument is side 1, the player's, which is why LTOA must read 3 and L_TO 4.
    m_Naval.SetTotals(uno, cero);
    // The groups are swapped on purpose. The upper LBED shows the second argument, 3, and the
    // lower L_ED the first, 4.
    m_Naval.SetSunk(cero, uno);
    // A value that names neither side 0 nor side 1. It must not be used as an index into the two
    // sides; the filling falls back to the player's side and the defeat title.
    m_Naval.m_BandoGanador = 3;
    RellenarEstadisticasNavales(m_Pantalla, Fuentes());
    EXPECT_EQ(m_Pantalla.Texto("LTIT"), "LTEXT_ESTADISNAVAL_DEFEAT PROV_BOHEMIA");
    EXPECT_EQ(m_Pantalla.Texto("LTOA"), "3") << "no winner: the player's side is side 1";
    EXPECT_EQ(m_Pantalla.Texto("L_TO"), "4");
    EXPECT_EQ(m_Pantalla.Texto("LBED"), "3");
    EXPECT_EQ(m_Pantalla.Texto("L_ED"), "4");
}

/// A silent sound manager that counts the music asked of it.
class CFakeMusica final : public ISoundManagerHooks
{
public:
    void SetGroupEnabled(uint32_t, bool) override {}
    void SetGroupVolume(uint32_t, uint32_t) override {}
    void LoadBankList(const StrHandle&) override {}
    uint32_t GetGroupVolume(uint32_t) const override { return 100; }
    bool IsGroupEnabled(uint32_t) const override { return true; }
    void SetPaused(bool) override {}
    void StopAll() override {}
    uint32_t PlayMusic(const StrHandle& hSound, bool bCrossFade) override
    {
        // A request with a cross-fade is recorded with " fade" after the sound's name, so a
        // comparison with the bare name also checks that none was asked for.
        m_Tocadas.push_back(std::string(hSound.Text()) + (bCrossFade ? " fade" : ""));
        // A non-zero value, as for a sound that did start to play.
        return 1;
    }
    uint32_t PlaySound(const StrHandle&, float) override { return 0; }
    void StopSound(uint32_t) override {}
    void SetVoiceVolume(uint32_t, float) override {}
    std::vector<std::string> m_Tocadas;
};

/// The statistics and network modes in a game-mode tree whose data tree lies one folder below the test's
/// folder, where the demonstration's other program may be.
class StatsModeTest : public modes_test::ModeFixture
{
protected:
    // The files are written before MakeBase, which is given modes.sb by name, and the two sets of
    // procs are registered before any mode can ask for them. GoogleTest skips the test's body if
    // an assertion here fails fatally.
    void SetUp() override
    {
        ModeFixture::SetUp();
        RegisterEstadisticasMainProcs();
        RegisterModeloBatallaRedProcs();
        // Drops the search paths set up so far, so that the names below are looked up in the datos
        // folder alone.
        UnmountAll();
        m_Datos = m_Dir.Path() / "datos";
        AddSearchPath(m_Datos.string() + "/");
        // Each mode names its root proc and the start-up file of that root. Seven modes are enough
        // for the tests: the menu, two battles, their two statistics screens and the two network
        // modes that lead to the battles.
        Put("modes.sb", R"(.MODES [
            [ .MODO 'MENU' .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" .PARAMS [ .ID 'MENU' .STARTUP "menu.sb" ] ] ] ]
            [ .MODO 'BATL' .START_PROCS [ [ .NAME "MODELO_BATALLA_BASE_PROC" .PARAMS [ .ID 'BATL' .STARTUP "batl.sb" ] ] ] ]
            [ .MODO 'NBAT' .START_PROCS [ [ .NAME "NAVAL_BATTLE_MODEL_BASE_PROC" .PARAMS [ .ID 'NBAT' .STARTUP "nbat.sb" ] ] ] ]
            [ .MODO 'EBAT' .START_PROCS [ [ .NAME "MODELO_ESTADISTICA_BATALLA_BASE_PROC" .PARAMS [ .ID 'EBAT' .STARTUP "ebat.sb" ] ] ] ]
            [ .MODO 'ENAV' .START_PROCS [ [ .NAME "MODELO_ESTADISTICA_NAVAL_BASE_PROC" .PARAMS [ .ID 'ENAV' .STARTUP "enav.sb" ] ] ] ]
            [ .MODO 'BRED' .START_PROCS [ [ .NAME "MODELO_BATALLA_RED_BASE_PROC" .PARAMS [ .ID 'BRED' .STARTUP "bred.sb" ] ] ] ]
            [ .MODO 'NRED' .START_PROCS [ [ .NAME "MODELO_BATALLA_RED_NAVAL_BASE_PROC" .PARAMS [ .ID 'NRED' .STARTUP "nred.sb" ] ] ] ]
        ])");
        // These five modes get a probe as their start-up list. The statistics main procs are left
        // out of the lists because Stats() creates them by hand.
        Put("menu.sb", Probe("menu"));
        Put("batl.sb", Probe("batl"));
        Put("nbat.sb", Probe("nbat"));
        Put("ebat.sb", Probe("ebat"));
        Put("enav.sb", Probe("enav"));
        // The network modes do start their real main procs from the list, as the last test needs
        // them to run by themselves.
        Put("bred.sb", R"(.START_PROCS [ [ .NAME "MODELO_BATALLA_RED_MAIN_PROC" ] ])");
        Put("nred.sb", R"(.START_PROCS [ [ .NAME "MODELO_BATALLA_RED_NAVAL_MAIN_PROC" ] ])");
        m_pBase = MakeBase(R"(.DEF_MODOS "modes.sb")");
        ASSERT_NE(m_pBase, nullptr);
        // The application state is shared by the whole process, so it is cleared lest a bQuit set
        // by one test be seen by the next.
        AppState() = SAppState{};
        Plugins().pSoundManager = &m_Musica;
    }
    void TearDown() override
    {
        // Headless is a process-wide switch that one test turns on; it is put back here, even if
        // that test stopped half-way.
        platform::ResetHeadless();
        ModeFixture::TearDown();
    }
    void Put(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(m_Datos);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the next line reads it.
        std::ofstream(m_Datos / name) << text;
    }
    /// Starts the statistics mode and builds its main proc below the mode's root, as its start-up list would;
    /// no interface library here, so it is not started (a screen-less start fails and the list drops it).
    CEstadisticasMainProcBase* Stats(const char (&mode)[5])
    {
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_pBase->GetGestorModos().StartMode(FourCC(mode), false));
        CProc* pRoot = FindRoot(&m_pTree->GetRoot(), FourCC(mode));
        EXPECT_NE(pRoot, nullptr);
        // EBAT picks the land proc and any other mode the naval one, so this must be called only
        // with the two statistics modes.
        const char* pszKey = FourCC(mode) == FourCC("EBAT") ? "MODELO_ESTADISTICA_BATALLA_MAIN_PROC"
                                                            : "MODELO_ESTADISTICA_NAVAL_MAIN_PROC";
        // The cast gives null when the created object is not a statistics proc; most callers
        // assert on that before going on.
        return dynamic_cast<CEstadisticasMainProcBase*>(CObjectFactory::Create(pszKey, pRoot));
    }
    // Depth-first search for the live root proc of a mode, null when there is none. A dead root is
    // passed over, since a stopped mode may still have its procs in the tree, but the nodes below
    // it are searched all the same.
    static CProc* FindRoot(const SProcNode* pNode, uint32_t uMode)
    {
        for (const SProcNode* pChild = pNode->FirstChild(); pChild != nullptr; pChild = pChild->NextSibling())
        {
            auto* pRoot = dynamic_cast<CDefaultGameModeBaseProc*>(pChild->pProc);
            if (pRoot != nullptr && !pRoot->IsDead() && pRoot->GetModeCode() == uMode)
                return pRoot;
            if (CProc* pFound = FindRoot(pChild, uMode))
                return pFound;
        }
        return nullptr;
    }

    std::filesystem::path m_Datos;
    CGameModeBaseProc* m_pBase = nullptr;
    CFakeMusica m_Musica;
};

TEST_F(StatsModeTest, TheMenuButtonReturnsToTheMenuOutsideADemonstration)
{
    CEstadisticasMainProcBase* pStats = Stats("EBAT");
    ASSERT_NE(pStats, nullptr);
    // Set beforehand so that the check below proves that going back to the menu clears it.
    m_pBase->GetDatosArranque().m_SPartidaRapida.bSeleccionLocal = true;
    pStats->BackToMenu();
    EXPECT_FALSE(m_pBase->GetDatosArranque().m_SPartidaRapida.bSeleccionLocal);
    // The request is read from the mode manager's own record: from the statistics mode to the
    // menu, with the program left running.
    EXPECT_EQ(m_pBase->GetStateInfo().uIDMSrc, FourCC("EBAT"));
    EXPECT_EQ(m_pBase->GetStateInfo().uIDMDst, FourCC("MENU"));
    EXPECT_FALSE(AppState().bQuit);
}

TEST_F(StatsModeTest, TheLandDemonstrationStartsTheOtherProgramByItsPathAndCloses)
{
    // An empty file is enough, because only its presence counts and the launch is recorded. It
    // stands in the parent of the data folder, and its lower-case name also checks that the
    // program is found whatever the case of its letters.
    std::ofstream(m_Dir.Path() / "democorvessa.exe") << "";
    m_pBase->GetDatosArranque().m_bDemo = true;
    platform::LaunchRecorder launches;
    platform::MessageBoxRecorder boxes;
    CEstadisticasMainProcBase* pStats = Stats("EBAT");
    ASSERT_NE(pStats, nullptr);
    pStats->BackToMenu();
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(launches.Launches().size(), 1u);
    ASSERT_EQ(launches.Launches()[0].size(), 1u) << "the program alone, no shell and no arguments";
    // Both paths are normalised, so one that goes through the data folder and back up with ".."
    // still compares equal.
    EXPECT_EQ(std::filesystem::path(launches.Launches()[0][0]).lexically_normal(),
              (m_Dir.Path() / "democorvessa.exe").lexically_normal());
    EXPECT_TRUE(m_Log.Contains("demo: end"));
    EXPECT_TRUE(AppState().bQuit);
}

TEST_F(StatsModeTest, AMissingProgramIsLoggedAndToldInABoxAndTheNavalScreenNeverStartsIt)
{
    // The program's file does not exist yet in this test's folder, which is what sends the land
    // screen to the log line and the box.
    m_pBase->GetDatosArranque().m_bDemo = true;
    platform::LaunchRecorder launches;
    platform::MessageBoxRecorder boxes;
    Stats("EBAT")->BackToMenu();
    EXPECT_TRUE(m_Log.Contains("DEMOCORVESSA.EXE\" is not there; not started"));
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the player is told before the program closes";
    EXPECT_NE(boxes.Boxes()[0].text.find("DEMOCORVESSA.EXE"), std::string::npos);
    EXPECT_TRUE(AppState().bQuit);
    m_pBase->GetGestorModos().StopMode(FourCC("EBAT"));
    // The file is there from now on, so the absence of a launch from the naval screen cannot be
    // put down to a missing program.
    std::ofstream(m_Dir.Path() / "DEMOCORVESSA.EXE") << "";
    Stats("ENAV")->BackToMenu();
    // Covers both halves of the test: nothing was started while the file was missing, nor from the
    // naval screen once it existed.
    EXPECT_TRUE(launches.Launches().empty());
}

TEST_F(StatsModeTest, AHeadlessDemonstrationLeavesOnItsSecondStepAndTheMusicPlaysOnce)
{
    platform::SetHeadless(true);
    m_pBase->GetDatosArranque().m_bDemo = true;
    platform::LaunchRecorder launches;
    CEstadisticasMainProcBase* pStats = Stats("EBAT");
    ASSERT_NE(pStats, nullptr);
    // The first step starts the music and must not leave yet. The second one ends the
    // demonstration by itself, with no call to BackToMenu().
    Step();
    EXPECT_TRUE(pStats->IsMusicLaunched());
    EXPECT_FALSE(AppState().bQuit);
    Step();
    EXPECT_TRUE(AppState().bQuit);
    EXPECT_TRUE(m_Log.Contains("demo: end"));
    EXPECT_TRUE(launches.Launches().empty()) << "headless, the other program is not started";
    // A single entry after two steps shows that the music is not asked for again on each step. The
    // bare name also means no cross-fade.
    EXPECT_EQ(m_Musica.m_Tocadas, (std::vector<std::string>{"S_MUSICA_DERROTA"}));
}

TEST_F(StatsModeTest, ALobbysGameClosesThePeerAndTheProgram)
{
    CNetGameFixture session(2, 0, false);
    ASSERT_TRUE(session.IsReady());
    // The flag and the current peer are set before the statistics proc is created, so that it
    // finds a lobby's game from its first step.
    session.GetPeer(0).SetLobbyLaunched(true);
    session.MakeCurrent(0);
    CEstadisticasMainProcBase* pStats = Stats("ENAV");
    Step();
    EXPECT_TRUE(pStats->IsLobbyLaunched());
    EXPECT_FALSE(session.GetPeer(0).IsInSession()) << "the session is left on the statistics screen";
    pStats->BackToMenu();
    EXPECT_TRUE(AppState().bQuit);
    // Leaving a lobby's game ends the program and must not ask for the menu as well.
    EXPECT_NE(m_pBase->GetStateInfo().uIDMDst, FourCC("MENU"));
    // Undone while the session is still alive, so that no current peer is left pointing into it.
    session.ClearCurrent();
}

TEST_F(StatsModeTest, TheNetworkMainProcsSwitchToTheBattleAndTellTheHostTheyAreReady)
{
    struct SCase
    {
        const char* pszModo;
        const char* pszBatalla;
        bool bNaval;
    };
    // Each pass has a session of its own, so the messages counted at the end come from that pass
    // alone.
    for (const SCase& c : {SCase{"BRED", "BATL", false}, SCase{"NRED", "NBAT", true}})
    {
        SCOPED_TRACE(c.pszModo);
        CNetGameFixture session(2, 0, false);
        ASSERT_TRUE(session.IsReady());
        svcDatosArranque& data = m_pBase->GetDatosArranque();
        data.m_bPartidaRed = true;
        // Only the flag that belongs to the kind of battle says attacker, and the other says
        // defender. A proc that read the army's flag in a naval game would put the player on side
        // 0 and fail the check below.
        data.m_SPartidaRed.ejercitoPropio.bAtacante = !c.bNaval;
        data.m_SPartidaRed.flotaPropia.bAtacante = c.bNaval;
        // Peer 1 is the client; its player id is 2, as peer 0, the host, has id 1.
        session.MakeCurrent(1);
        ASSERT_TRUE(m_pBase->GetGestorModos().StartMode(Code(c.pszModo), false));
        // One step is enough for the network mode to stop and hand over to the battle mode.
        Step();
        EXPECT_FALSE(m_pBase->GetGestorModos().IsModeRunning(Code(c.pszModo)));
        EXPECT_TRUE(m_pBase->GetGestorModos().IsModeRunning(Code(c.pszBatalla)));
        EXPECT_EQ(session.GetLockstep(1).GetReadyData(), 1u);
        EXPECT_EQ(session.GetLockstep(1).GetPlayerSide(2), 1u) << "this machine's player attacks";
        EXPECT_EQ(session.GetLockstep(1).GetPlayerSide(1), 0u) << "the other defends";
        // The client's message is looked for in the host's queue only after a new network frame
        // has begun.
        session.BeginFrame();
        CNetPeer& host = session.GetPeer(0);
        ASSERT_EQ(host.GetMessageCount(CNetLockstep::kCanalControl), 1u);
        const SNetMessage* pReady = host.GetMessage(CNetLockstep::kCanalControl, 0);
        EXPECT_EQ(pReady->m_uSubtype, CNetLockstep::kSubtipoListo);
        EXPECT_EQ(pReady->m_uSender, 2u) << "the client's player id";
        EXPECT_EQ(session.GetPeer(1).GetMessageCount(CNetLockstep::kCanalControl), 0u) << "to the host only";
        // Stops the battle and steps once more while the session is still current, so the next
        // pass starts with neither mode running.
        m_pBase->GetGestorModos().StopMode(Code(c.pszBatalla));
        Step();
        session.ClearCurrent();
    }
}
} // namespace
