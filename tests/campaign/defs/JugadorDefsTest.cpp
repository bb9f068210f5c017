// Player definitions: the nested lists as read (commanders, dropped battalions and ships, merged quartered
// groups, the debugging fleets after the chunk's), damaged nested counts, the great powers, and the
// balancing coefficients with the costs they scale.
#include "campaign/defs/JugadorDefs.h"
#include "core/files/FileSystem.h"
#include "defs/DefsTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>

namespace
{
using ::testing::ElementsAre;
using sBatallon = sDefJugador::sBatallon;

/// Players 1 JUG_FRANCIA, 2 JUG_SAJONIA, 3 JUG_RUSIA; provinces 1 PARIS_P, 2 MAR; ships 1 FRAGATA, 2 NAVIO;
/// buildings 1 CUARTEL (type 0), 2 PALACIO (type 5), 3 CORTE (type 5).
class PlayersTest : public DefsTest
{
protected:
    // The order matters: the later services look names up in the converter, and the debugging file
    // must be in place on the search path before a test loads players, because their load reads
    // it.
    void SetUp() override
    {
        ASSERT_TRUE(LoadConverterEntries(m_Converter, {{DEFCTX_JUGADORES, 1, "JUG_FRANCIA"},
                                                       {DEFCTX_JUGADORES, 2, "JUG_SAJONIA"},
                                                       {DEFCTX_JUGADORES, 3, "JUG_RUSIA"},
                                                       {DEFCTX_PROVINCIAS, 1, "PARIS_P"},
                                                       {DEFCTX_PROVINCIAS, 2, "MAR"},
                                                       {DEFCTX_CONSTRUCCIONES, 1, "CUARTEL"},
                                                       {DEFCTX_CONSTRUCCIONES, 2, "PALACIO"},
                                                       {DEFCTX_CONSTRUCCIONES, 3, "CORTE"},
                                                       {DEFCTX_TECNOLOGIAS, 1, "TEC_A"},
                                                       {DEFCTX_BARCOS, 1, "FRAGATA"},
                                                       {DEFCTX_BARCOS, 2, "NAVIO"}}));
        ASSERT_TRUE(
            LoadPayload(m_Construcciones,
                        [](CDefWriter& writer)
                        {
                            writer.WriteU32(3);
                            // Index, type and branch of each building. Two share type 5, so the
                            // search by type has a choice to make, and branch 7 lies beyond those
                            // that have a coefficient.
                            for (const auto& [uIdx, uTipo, uRama] :
                                 {std::tuple{1u, 0u, 0u}, std::tuple{2u, 5u, 1u}, std::tuple{3u, 5u, 7u}})
                            {
                                sDefConstruccion def;
                                def.uIdxIDThis = uIdx;
                                def.tipo = uTipo;
                                def.rama = uRama;
                                def.coste.iDinero = 10;
                                // A negative amount beside a positive one shows which way scaled
                                // costs are rounded.
                                def.coste.iCiencia = -3;
                                def.Write(writer);
                            }
                        }));
        ASSERT_TRUE(LoadPayload(m_Tecnologias,
                                [](CDefWriter& writer)
                                {
                                    sDefTecnologia def;
                                    def.uIdxIDThis = 1;
                                    def.coste.iCiencia = 10;
                                    def.rama = 0;
                                    writer.WriteU32(1);
                                    def.Write(writer);
                                }));
        // Saxony gets two fleets from the file. The first repeats its flagship's ship among the
        // others and names one unknown to the converter; the second has nothing but a name.
        WriteFleets(".JUG_SAJONIA [ [ .NOMBRE \"F_DEBUG\" .PROVINCIA \"MAR\" .BARCO_INICIAL \"NAVIO\" "
                    ".BARCOS [ \"NAVIO\" \"DESCONOCIDO\" ] ] [ .NOMBRE \"F_VACIA\" ] ]\n");
        AddSearchPath(m_Data.Path().string());
    }
    // Takes this test's folder off the search path, so that the next test finds only its own
    // files.
    void TearDown() override { UnmountAll(); }
    void WriteFleets(const std::string& text) const { m_Data.Write(svcDefJugadores::kFlotasDebugFile, text); }

    // Fills only what the tests need for a valid record; all lists stay empty. The country decides
    // whether the player counts as a great power.
    static void Player(sDefJugador& def, uint32_t uIdx, uint32_t uPais)
    {
        def.uIdxIDThis = uIdx;
        def.hName = StrHandle("J");
        def.hDesc = StrHandle("");
        def.uIdxIDPaisGobernado = uPais;
    }
    // Used for troops and ships alike. Ships are passed with an empty name and are known by their
    // index.
    static sBatallon Unit(const char* pszName, uint32_t uIdx, uint32_t uInst = 0)
    {
        sBatallon b;
        b.hName = StrHandle(pszName);
        b.uIdxBatallon = uIdx;
        b.uIdxInstBatallon = uInst;
        return b;
    }
    // Writes the players in the order given, which becomes the definition order that the
    // great-powers test relies on.
    bool Load(const std::vector<const sDefJugador*>& players)
    {
        return LoadPayload(m_Jugadores,
                           [&players](CDefWriter& writer)
                           {
                               writer.WriteU32(static_cast<uint32_t>(players.size()));
                               for (const sDefJugador* pDef : players)
                                   pDef->Write(writer);
                           });
    }
    static std::vector<std::string> Names(const std::vector<sBatallon>& units)
    {
        std::vector<std::string> names;
        // A unit without a name is shown by its index, so ship 2 reads as "2" and an unknown one
        // as "0".
        for (const sBatallon& unit : units)
            names.push_back(unit.hName ? unit.hName.Text() : std::to_string(unit.uIdxBatallon));
        return names;
    }

    TempDir m_Data;
    svcIdxDefsConverter m_Converter;
    svcDefConstrucciones m_Construcciones{&m_Converter};
    svcDefTecnologias m_Tecnologias{&m_Converter};
    // Comes last because it takes the addresses of the three services above and uses them during
    // its load.
    svcDefJugadores m_Jugadores{&m_Converter, &m_Construcciones, &m_Tecnologias};
};

TEST_F(PlayersTest, StartingForcesAreReadByTheirRules)
{
    sDefJugador sajonia;
    Player(sajonia, 2, 6);
    sajonia.recursos = sRiquezas(1, 2, 3, 4, 5, 0);
    // Building 1 carries five different numbers so that swapped fields would show. Buildings 3 and
    // 2 are both of type 5 and stand in falling order, which separates "first in the list" from
    // "lowest index".
    sajonia.listConstrucciones = {{1, 11, 12, 13, 14}, {3, 0, 0, 0, 0}, {2, 0, 0, 0, 0}};
    // Its commander is left unset, and that alone makes the reader drop the whole army, troops
    // included.
    sDefJugador::sEjercitos sinMando;
    sinMando.hName = StrHandle("SIN_MANDO");
    sinMando.idxDefBatallones = {Unit("X", 4)};
    sDefJugador::sEjercitos ejercito;
    ejercito.hName = StrHandle("EJERCITO");
    ejercito.uIdxProvincia = 1;
    ejercito.mando = Unit("GENERAL", 9, 2);
    // B has index 9 like the commander, so the reader takes it for the commander's own troop. The
    // match goes by index, since the names differ.
    ejercito.idxDefBatallones = {Unit("A", 4, 1), Unit("B", 9), Unit("C", 5)};
    sajonia.listEjercitosIniciales = {sinMando, ejercito};
    // Two groups of province 1 around one of province 2: written as three groups.
    sajonia.listBatallonesAcuartelados = {
        {1, {Unit("Q1", 4), Unit("Q2", 4)}}, {2, {Unit("Q3", 5)}}, {1, {Unit("Q4", 6)}}};
    sDefJugador::sFlotas flota;
    flota.hName = StrHandle("F_CHUNK");
    flota.uIdxProvincia = 2;
    // The flagship has an index but no name, and that is enough to keep the fleet.
    flota.mando.uIdxBatallon = 1;
    flota.idxDefBarcos = {Unit("", 2), Unit("", 1), Unit("", 2)};
    sajonia.listFlotasIniciales = {flota};
    // The rules are applied while reading. The records are written exactly as built here, so the
    // differences checked below come from the load.
    ASSERT_TRUE(Load({&sajonia}));

    // Player 2 is the only one loaded, which shows that definitions are found by their index and
    // not by their position.
    const sDefJugador& def = *m_Jugadores.GetDef(2);
    EXPECT_EQ(def.recursos, sRiquezas(1, 2, 3, 4, 5, 0));
    EXPECT_EQ(def.setTecnologias.GetCount(), 0u);
    ASSERT_EQ(def.listConstrucciones.size(), 3u);
    const sDefJugador::sConstruccion& c = def.listConstrucciones[0];
    EXPECT_EQ(std::vector<uint32_t>({c.uIdxConstruccion, c.uIdxUbicProvincia, c.uIdxUbicCapitalImp,
                                     c.uIdxUbicCapital, c.uIdxUbicCapitalAjena}),
              std::vector<uint32_t>({1, 11, 12, 13, 14}));
    EXPECT_EQ(m_Jugadores.FindConstruccionInicialTipo5(2), 3u) << "the first of type 5 in list order";
    // A player that does not exist gives 0, the same answer as one without such a building.
    EXPECT_EQ(m_Jugadores.FindConstruccionInicialTipo5(9), 0u);

    ASSERT_EQ(def.listEjercitosIniciales.size(), 1u) << "an army without commander disappears";
    const sDefJugador::sEjercitos& army = def.listEjercitosIniciales[0];
    EXPECT_STREQ(army.hName.Text(), "EJERCITO");
    EXPECT_EQ(army.mando.uIdxInstBatallon, 2u);
    EXPECT_THAT(Names(army.idxDefBatallones), ElementsAre("A", "C")) << "the commander's troop is dropped";
    EXPECT_EQ(army.idxDefBatallones[0].uIdxInstBatallon, 1u);

    // The second group of province 1 is appended to the first, although province 2 lies between
    // them. The groups keep the order in which their provinces first appear.
    ASSERT_EQ(def.listBatallonesAcuartelados.size(), 2u);
    EXPECT_EQ(def.listBatallonesAcuartelados[0].uIdxProvincia, 1u);
    EXPECT_THAT(Names(def.listBatallonesAcuartelados[0].idxDefBatallones), ElementsAre("Q1", "Q2", "Q4"));
    EXPECT_THAT(Names(def.listBatallonesAcuartelados[1].idxDefBatallones), ElementsAre("Q3"));

    ASSERT_EQ(def.listFlotasIniciales.size(), 3u) << "the chunk's fleet, then the debugging file's";
    EXPECT_STREQ(def.listFlotasIniciales[0].hName.Text(), "F_CHUNK");
    // Ship 1 matches the flagship and is removed; the two ships of kind 2 both stay, so equal
    // ships are not merged.
    EXPECT_THAT(Names(def.listFlotasIniciales[0].idxDefBarcos), ElementsAre("2", "2"))
        << "the flagship is dropped";
    const sDefJugador::sFlotas& debug = def.listFlotasIniciales[1];
    EXPECT_STREQ(debug.hName.Text(), "F_DEBUG");
    EXPECT_EQ(debug.uIdxProvincia, 2u);
    EXPECT_EQ(debug.mando.uIdxBatallon, 2u);
    // The rule for the flagship holds for the chunk's fleets only. Here ship 2 is the flagship and
    // still stays in the list, and the unknown name keeps its place as 0.
    EXPECT_THAT(Names(debug.idxDefBarcos), ElementsAre("2", "0"))
        << "kept beside the flagship; unknown gives 0";
    EXPECT_STREQ(def.listFlotasIniciales[2].hName.Text(), "F_VACIA") << "the other keys missing give 0";
    EXPECT_EQ(def.listFlotasIniciales[2].uIdxProvincia, 0u);
    EXPECT_EQ(def.listFlotasIniciales[2].mando.uIdxBatallon, 0u);
}

TEST_F(PlayersTest, AnEmptyChunkLoadsOnlyWithTheDebuggingFile)
{
    // No players is a valid payload. Fleets for a player who is not defined do no harm.
    ASSERT_TRUE(Load({}));
    EXPECT_TRUE(m_Jugadores.IsLoaded());
    EXPECT_EQ(m_Jugadores.GetCount(), 0u);

    sDefJugador francia;
    Player(francia, 1, 1);
    // A player is loaded first so that the failure below has something to remove.
    ASSERT_TRUE(Load({&francia}));
    std::filesystem::remove(m_Data.Path() / svcDefJugadores::kFlotasDebugFile);
    LogCapture log;
    // The payload is the same as the one accepted above; only the file has gone, so the file alone
    // decides.
    EXPECT_FALSE(Load({}));
    EXPECT_FALSE(m_Jugadores.IsLoaded());
    EXPECT_EQ(m_Jugadores.GetCount(), 0u) << "the players read before go too";
    EXPECT_TRUE(
        log.Contains("player definitions: \"Game/GameModes/Gestion/dbgDefFlotasIniciales.sb\" is missing"));
    // The missing file is reported once, without follow-up messages.
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PlayersTest, AnEmptyDebuggingFileHoldsNoFleetsAndABrokenOneFails)
{
    sDefJugador francia;
    Player(francia, 1, 1);
    // Three ways of holding no entries: no bytes, a bare line end, and a comment. Each must count
    // as a file that was read, not as a failure.
    for (const char* pszText : {"", "\n", "# none\n"})
    {
        WriteFleets(pszText);
        ASSERT_TRUE(Load({&francia})) << "\"" << pszText << "\"";
        EXPECT_TRUE(m_Jugadores.GetDef(1)->listFlotasIniciales.empty());
    }
    // The outer list is never closed, so the text ends inside it and the parse fails.
    WriteFleets(".JUG_FRANCIA [ [ .NOMBRE \"F\" ]");
    LogCapture log;
    // The same player loaded well three times before, so the failure comes from the broken file.
    EXPECT_FALSE(Load({&francia}));
    EXPECT_TRUE(log.Contains(
        "player definitions: \"Game/GameModes/Gestion/dbgDefFlotasIniciales.sb\" cannot be read"));
}

TEST_F(PlayersTest, TheGreatPowersInDefinitionOrder)
{
    // The indexes go 3, 2, 1 in the load, so an order by index would show. The countries are 4, 6
    // and 1, and the one with 6 is no great power.
    sDefJugador rusia;
    Player(rusia, 3, 4);
    sDefJugador sajonia;
    Player(sajonia, 2, 6);
    sDefJugador francia;
    Player(francia, 1, 1);
    ASSERT_TRUE(Load({&rusia, &sajonia, &francia}));
    std::vector<const sDefJugador*> principales;
    m_Jugadores.GetJugadoresPrincipales(principales);
    // The pointers are compared with those of GetDef: the list refers to the service's own
    // records, not to copies.
    EXPECT_THAT(principales, ElementsAre(m_Jugadores.GetDef(3), m_Jugadores.GetDef(1)));
    EXPECT_TRUE(m_Jugadores.EsJugadorPrincipal(m_Jugadores.GetDef(1)));
    EXPECT_FALSE(m_Jugadores.EsJugadorPrincipal(m_Jugadores.GetDef(2)));
}

/// A player whose nested counts promise more than the chunk holds.
struct SDamagedPlayer
{
    const char* pszName;
    std::vector<uint32_t> tail; ///< written after the index, texts, country and resources
};

// Found by the test framework through the argument's type, so a failure names the case instead of
// dumping its bytes.
void PrintTo(const SDamagedPlayer& c, std::ostream* os)
{
    *os << c.pszName;
}

class DamagedPlayers : public PlayersTest, public ::testing::WithParamInterface<SDamagedPlayer>
{
};

// Each payload is sound up to one count and then runs out, so the reader has to notice the
// shortage inside a nested list. One bad player fails the whole load and removes those read
// earlier.
TEST_P(DamagedPlayers, FailAndEmptyTheService)
{
    // Loaded beforehand so that an empty service afterwards proves that the failure cleared it.
    sDefJugador francia;
    Player(francia, 1, 1);
    ASSERT_TRUE(Load({&francia}));
    const bool bOk = LoadPayload(m_Jugadores,
                                 [](CDefWriter& writer)
                                 {
                                     // The fields are written by hand because a record's own Write
                                     // would put out counts that match its lists.
                                     writer.WriteU32(1);
                                     writer.WriteU32(2);
                                     writer.WriteText(StrHandle("J"));
                                     writer.WriteText(StrHandle(""));
                                     // Zeros for the country and the resources, which bring the
                                     // reader to the first nested count.
                                     for (int i = 0; i < 6; ++i)
                                         writer.WriteU32(0);
                                     for (const uint32_t value : GetParam().tail)
                                         writer.WriteU32(value);
                                 });
    EXPECT_FALSE(bOk);
    EXPECT_EQ(m_Jugadores.GetCount(), 0u);
    EXPECT_FALSE(m_Jugadores.IsLoaded());
}

// The nested lists follow in a fixed order: buildings, armies, quartered groups, fleets. The tail
// {0, 0x00FFFFFF, 0, 0} thus has no buildings and then promises 16777215 armies with eight bytes
// left. The battalion and ship cases lead through one army or fleet first and put the huge count
// last. MissingLists stops after the building count, so the next count cannot be read at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPlayers,
    ::testing::Values(SDamagedPlayer{"Buildings", {0x10000000, 0, 0, 0}},
                      SDamagedPlayer{"Armies", {0, 0x00FFFFFF, 0, 0}},
                      SDamagedPlayer{"BattalionsOfAnArmy", {0, 1, 1, 0x00000100, 0, 0, 0, 0x7FFFFFFF}},
                      SDamagedPlayer{"QuarteredGroups", {0, 0, 0x40000000, 0}},
                      SDamagedPlayer{"ShipsOfAFleet", {0, 0, 0, 1, 2, 0x00000100, 1, 0xFFFFFFFF}},
                      SDamagedPlayer{"MissingLists", {0}}),
    [](const ::testing::TestParamInfo<SDamagedPlayer>& param) { return std::string(param.param.pszName); });

/// Balancing files and the coefficient they give a player for a class.
struct SCoefCase
{
    const char* pszName;
    const char* pszFile;
    uint32_t uJugador;
    uint32_t uClase;
    float fExpected;
};

// Keeps the contents of the balancing file out of the failure message and shows only the case's
// name.
void PrintTo(const SCoefCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class Coefficients : public PlayersTest, public ::testing::WithParamInterface<SCoefCase>
{
};

// The balancing file is looked up through the search path, and the players must be loaded before
// it, since the coefficients are worked out for the players defined at that time.
TEST_P(Coefficients, ComeFromThePlayersBlockOrDefault)
{
    sDefJugador francia;
    Player(francia, 1, 1);
    sDefJugador sajonia;
    Player(sajonia, 2, 6);
    ASSERT_TRUE(Load({&francia, &sajonia}));
    m_Data.Write("balanceo.sb", GetParam().pszFile);
    ASSERT_TRUE(m_Jugadores.LoadCoeficientes(StrHandle("balanceo.sb")));
    // Exact comparison is possible because the fractions used, such as 0.75 and 1.25, have an
    // exact binary form.
    EXPECT_EQ(m_Jugadores.GetCoeficiente(GetParam().uJugador, GetParam().uClase), GetParam().fExpected);
}

// A block with a single key and no DEFAULT, to show that the key lands in its own class and that
// the absent ones stay at 1.0.
constexpr const char* kOnlyMilitar = ".COSTES [ .JUG_FRANCIA [ .MILITAR 1.5 ] ]";
// Leaves out the military key and adds a DEFAULT whose political value differs from the player's,
// so it is clear which block an answer came from.
constexpr const char* kWithDefault =
    ".COSTES [ .JUG_FRANCIA [ .COMERCIAL 0.5 .POLITICA 0.75 .RECURSOS 2.0 ] .DEFAULT [ .POLITICA 1.25 ] ]";

// The classes are 0 commercial, 1 political, 2 military and 3 resources; class 4 and unknown
// players give 1.0. Player 1 has his own block, so his political value is 0.75, while player 2 has
// none and takes 1.25 from DEFAULT.
INSTANTIATE_TEST_SUITE_P(Cases, Coefficients,
                         ::testing::Values(SCoefCase{"OnlyMilitarGivesItForClass2", kOnlyMilitar, 1, 2, 1.5f},
                                           SCoefCase{"OnlyMilitarLeavesCommercial", kOnlyMilitar, 1, 0, 1.0f},
                                           SCoefCase{"OnlyMilitarLeavesPolitical", kOnlyMilitar, 1, 1, 1.0f},
                                           SCoefCase{"OnlyMilitarLeavesResources", kOnlyMilitar, 1, 3, 1.0f},
                                           SCoefCase{"Class4HasNone", kWithDefault, 1, 4, 1.0f},
                                           SCoefCase{"Commercial", kWithDefault, 1, 0, 0.5f},
                                           SCoefCase{"Political", kWithDefault, 1, 1, 0.75f},
                                           SCoefCase{"Resources", kWithDefault, 1, 3, 2.0f},
                                           SCoefCase{"DefaultForAPlayerWithoutBlock", kWithDefault, 2, 1,
                                                     1.25f},
                                           SCoefCase{"NoBlockNoDefault", kOnlyMilitar, 2, 2, 1.0f},
                                           SCoefCase{"UnknownPlayer", kWithDefault, 9, 0, 1.0f}),
                         [](const ::testing::TestParamInfo<SCoefCase>& param)
                         { return std::string(param.param.pszName); });

TEST_F(PlayersTest, BalancingSucceedsWhateverThePlayersOrderAndLogsThoseWithoutABlock)
{
    sDefJugador francia;
    Player(francia, 1, 1);
    sDefJugador sajonia;
    Player(sajonia, 2, 6);
    ASSERT_TRUE(Load({&francia, &sajonia}));
    // A missing file and one without a COSTES block both fail. A player without a block does not,
    // as shown further down.
    EXPECT_FALSE(m_Jugadores.LoadCoeficientes(StrHandle("ninguno.sb")));
    m_Data.Write("sin_costes.sb", ".OTROS [ ]");
    EXPECT_FALSE(m_Jugadores.LoadCoeficientes(StrHandle("sin_costes.sb")));
    m_Data.Write("balanceo.sb", kOnlyMilitar);
    // Starts after the two failures, so their messages are not part of the count below.
    LogCapture log;
    EXPECT_TRUE(m_Jugadores.LoadCoeficientes(StrHandle("balanceo.sb"))) << "the last player has no block";
    EXPECT_TRUE(log.Contains("no block for player 2 \"JUG_SAJONIA\" and no \"DEFAULT\": it prices at 1.0"));
    // Only player 2 is named; player 1 has a block and causes no line.
    EXPECT_EQ(log.Lines().size(), 1u);
    m_Jugadores.Release();
    // The coefficients belong to the loaded players and go with them on Release.
    EXPECT_TRUE(m_Jugadores.GetCoeficientes().empty());
}

TEST_F(PlayersTest, ASecondBalancingFileReplacesTheFirstAndAFailedOneKeepsIt)
{
    sDefJugador francia;
    Player(francia, 1, 1);
    ASSERT_TRUE(Load({&francia}));
    m_Data.Write("primero.sb", kWithDefault);
    m_Data.Write("segundo.sb", kOnlyMilitar);
    ASSERT_TRUE(m_Jugadores.LoadCoeficientes(StrHandle("primero.sb")));
    // The second file is not merged into the first: what it does not mention goes back to 1.0.
    ASSERT_TRUE(m_Jugadores.LoadCoeficientes(StrHandle("segundo.sb")));
    EXPECT_EQ(m_Jugadores.GetCoeficiente(1, 2), 1.5f);
    EXPECT_EQ(m_Jugadores.GetCoeficiente(1, 0), 1.0f) << "the first file's commercial 0.5 is gone";
    // The new values take the place of the old only when the file could be read, so prices stay in
    // force after a failed attempt.
    EXPECT_FALSE(m_Jugadores.LoadCoeficientes(StrHandle("ninguno.sb")));
    EXPECT_EQ(m_Jugadores.GetCoeficiente(1, 2), 1.5f);
}

TEST_F(PlayersTest, CostsAreScaledByTheClassOfTheirBranch)
{
    sDefJugador francia;
    Player(francia, 1, 1);
    ASSERT_TRUE(Load({&francia}));
    // The factors are chosen so that each class leaves its own mark on the costs: 10 becomes 12, 9
    // or 20.
    m_Data.Write("balanceo.sb", ".COSTES [ .JUG_FRANCIA [ .COMERCIAL 1.25 .MILITAR 0.95 .POLITICA 2.0 ] ]");
    ASSERT_TRUE(m_Jugadores.LoadCoeficientes(StrHandle("balanceo.sb")));
    sRiquezas cost;
    m_Jugadores.GetCosteConstruccion(cost, 1, 1);
    // Results are cut towards zero, not rounded down: 9.5 gives 9 and -3 x 0.95 = -2.85 gives -2.
    EXPECT_EQ(cost, sRiquezas(9, 0, 0, 0, -2, 0)) << "branch 0 is military: 10 x 0.95 gives 9";
    m_Jugadores.GetCosteConstruccion(cost, 1, 2);
    // The factor applies to each amount of the cost, negative ones included: 10 becomes 20 and -3
    // becomes -6.
    EXPECT_EQ(cost, sRiquezas(20, 0, 0, 0, -6, 0)) << "branch 1 is political";
    m_Jugadores.GetCosteConstruccion(cost, 1, 3);
    EXPECT_EQ(cost, sRiquezas(10, 0, 0, 0, -3, 0)) << "a branch past 3 has no coefficient";
    // Buildings and technologies number their branches differently: 0 is military for a building
    // but commercial for a technology, so each needs its own mapping to a class.
    m_Jugadores.GetCosteTecnologia(cost, 1, 1);
    EXPECT_EQ(cost, sRiquezas(0, 0, 0, 0, 12, 0))
        << "a technology's branch 0 is commercial: 10 x 1.25 gives 12";
    // The output still holds 12 from the call before, so an empty result means that it was reset
    // and not left alone.
    m_Jugadores.GetCosteTecnologia(cost, 1, 99);
    EXPECT_EQ(cost, sRiquezas()) << "no such technology";
    // Every amount is set to 1 first, so that one left untouched by the call would be noticed.
    cost = sRiquezas(1, 1, 1, 1, 1, 1);
    m_Jugadores.GetCosteConstruccion(cost, 1, 99);
    EXPECT_EQ(cost, sRiquezas()) << "no such building";
}
} // namespace
