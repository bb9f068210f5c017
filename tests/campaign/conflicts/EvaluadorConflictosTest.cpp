// The conflict evaluator over a sample campaign state: the queue worked through, conflicts dropped,
// provinces falling without a battle, automatic land resolution, battles handed over and brought back, and
// what a result does to the campaign.
#include "campaign/conflicts/EvaluadorConflictos.h"

#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/runtime/Random.h"
#include "support/FakeCombatModelTables.h"
#include "support/FakeMundoConflictos.h"
#include "support/LogCapture.h"
#include "support/SampleCampaignState.h"
#include "support/SbText.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace
{
// Each test drives one real evaluator over the sample campaign state, with the combat tables and
// the world replaced by fakes. A test builds armies or fleets, queues a conflict or hands in a
// finished result, then reads three places: the campaign state, the calls and codes the fake world
// kept, and the battles the callback stored.
class EvaluadorConflictosTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        CreaMapa();
        m_uRusia = Jugador("JUG_RUSIA");
        m_uAustria = Jugador("JUG_AUSTRIA");
        modelo.FilasDeTiradores();
        // The services are raw pointers into the fixture, so everything they name must outlive the
        // evaluator. Members are destroyed in reverse order of declaration, and m_pEvaluador is
        // declared after the manager, the tables and the world, so it goes first.
        CEvaluadorConflictos::SServicios s;
        s.pEstado = &m_Estado;
        s.pMilitar = &m_Militar;
        s.pModelo = &modelo;
        s.pMundo = &mundo;
        m_pEvaluador = std::make_unique<CEvaluadorConflictos>(s);
        // The notice is a lambda without captures plus a context pointer, so the fixture travels
        // as that second argument and the lambda reaches the vectors through it.
        m_pEvaluador->SetAvisoBatalla(
            [](void* pContexto, const THistBatalla& batalla, bool bLibrada)
            {
                // The cast must name the same type that was passed as context. Here this is an
                // EvaluadorConflictosTest pointer even in a TEST_F subclass, because SetUp belongs
                // to the fixture, so the round trip through void* is exact.
                auto* pTest = static_cast<EvaluadorConflictosTest*>(pContexto);
                pTest->batallas.push_back(batalla);
                pTest->librada.push_back(bLibrada);
            },
            this);
    }

    /// A battalion of s soldiers that fires and fights in melee.
    uint32_t Batallon(uint32_t uJugador, const char* pszPais, const char* pszProvincia, uint32_t s)
    {
        const uint32_t uID =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", pszPais), Provincia(pszProvincia), uJugador);
        // The descriptor that came with the troop type is overwritten after the battalion is
        // added, so the test's figures decide strength and head count and the sample data does
        // not.
        DescriptorTiradores(m_Estado.GetBatallon(uID)->Atributos, s);
        return uID;
    }
    /// An army of the player in the province with battalions of those soldiers.
    uint32_t Ejercito(uint32_t uJugador, const char* pszPais, const char* pszProvincia,
                      std::initializer_list<uint32_t> soldados)
    {
        // The commander has to exist before the army, since AddEjercito takes its ID. Its men do
        // not enter the counts the tests make: three battalions of 600 are expected to give
        // exactly 1800.
        const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", pszPais),
                                                                Provincia(pszProvincia), uJugador);
        const uint32_t uEjercito = m_Estado.AddEjercito(uJugador, StrHandle("E"), uMando, Provincia(pszProvincia));
        // An empty list leaves an army with a commander and no battalions, which is how the tests
        // build an undefended side. EXPECT_TRUE inside a helper records a failure without
        // stopping, so the army ID is returned even then.
        for (uint32_t s : soldados)
            EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, Batallon(uJugador, pszPais, pszProvincia, s), false));
        return uEjercito;
    }
    // A land conflict in Bohemia with Russia attacking Austria. Every call adds two new armies to
    // the campaign state, so calling it again in a loop gives fresh IDs and full battalions, while
    // armies from earlier passes may still be there.
    TInfoConflicto Conflicto(std::initializer_list<uint32_t> atacantes, std::initializer_list<uint32_t> defensores)
    {
        TInfoConflicto c(TInfoConflicto::kTierra, Provincia("BOHEMIA"), m_uRusia, m_uAustria);
        c.setJugAtacantes = {m_uRusia};
        c.setJugDefensores = {m_uAustria};
        c.setAgrupAtacantes = {Ejercito(m_uRusia, "RUSIA", "BOHEMIA", atacantes)};
        c.setAgrupDefensoras = {Ejercito(m_uAustria, "AUSTRIA", "BOHEMIA", defensores)};
        return c;
    }
    uint32_t Soldados(uint32_t uEjercito) const
    {
        uint32_t u = 0;
        // An army that no longer exists counts 0, so the sum can be taken after a battle that may
        // have destroyed it. The battalions themselves are read without a check: each ID in the
        // set must still resolve.
        if (const SEjercito* p = m_Estado.GetEjercito(uEjercito))
            for (uint32_t uID : p->setBatallones)
                u += m_Estado.GetBatallon(uID)->Atributos.m_uUnidades;
        return u;
    }

    // The manager takes its services at construction, so a lambda called on the spot fills them
    // in. m_Estado comes from the base class and is already constructed when this initializer
    // runs.
    svcGestorMilitar m_Militar{[this] {
        svcGestorMilitar::SServicios s;
        s.pEstado = &m_Estado;
        return s;
    }()};
    CFakeCombatModelTables modelo;
    CFakeMundoConflictos mundo;
    std::unique_ptr<CEvaluadorConflictos> m_pEvaluador;
    // Filled in step with librada, so the same index means the same battle in both. Tests that
    // clear this vector between passes break that pairing and therefore do not read librada.
    std::vector<THistBatalla> batallas;
    std::vector<bool> librada;
    uint32_t m_uRusia = 0;
    uint32_t m_uAustria = 0;
};

// The pair of ship type and crew is what the evaluator remembers: three calls with crew 0 give one
// log line, and crew 1 with the same type gives a second one.
TEST_F(EvaluadorConflictosTest, AShipTypeWithoutRulesCountsNothingAndIsLoggedOncePerPairOfTypes)
{
    LogCapture log;
    TPresenciaMilitar p;
    for (int i = 0; i < 3; ++i)
        m_pEvaluador->CalcularPresenciaBarco(p, 6, 0, 1.0f);
    m_pEvaluador->CalcularPresenciaBarco(p, 6, 1, 1.0f);
    // One presence is passed to all four calls, so equality with a default one shows that none of
    // them added anything to it.
    EXPECT_EQ(TPresenciaMilitar(), p);
    // Counts matching lines instead of asking whether one exists, because a repeated warning would
    // pass a plain search.
    const auto veces = [&log](const std::string& texto)
    {
        return std::count_if(log.Lines().begin(), log.Lines().end(),
                             [&texto](const std::string& linea)
                             { return linea.find(texto) != std::string::npos; });
    };
    EXPECT_EQ(veces("a ship of type 6 with crew 0 has no rules"), 1);
    EXPECT_EQ(veces("a ship of type 6 with crew 1 has no rules"), 1);
}

TEST_F(EvaluadorConflictosTest, ConflictsOfEliminatedOrAlliedPlayersAreDropped)
{
    m_Estado.PushConflicto(Conflicto({600}, {300}));
    // Both sides have troops and would fight, so the elimination of Austria is the one thing that
    // can stop this conflict.
    mundo.eliminados = {m_uAustria};
    // A dropped conflict does not count as resolved. The call goes on to the end of the queue and
    // reports it empty, with no battle announced and no result code set for either player.
    EXPECT_EQ(CEvaluadorConflictos::kSinConflictos, m_pEvaluador->ProcesarConflictos());
    EXPECT_TRUE(batallas.empty());
    EXPECT_TRUE(mundo.codigos.empty());
    EXPECT_EQ(0u, m_Estado.GetNumConflictos());
}

// The defending army exists but has no battalions. Without forces of its own the province is
// conquered and a battle record is issued; with them the conflict is used up with no record and no
// call to the world. Both passes report the conflict as resolved.
TEST_F(EvaluadorConflictosTest, AnUndefendedProvinceFallsUnlessItsOwnForcesHoldIt)
{
    for (const bool bFuerzas : {false, true})
    {
        mundo.llamadas.clear();
        batallas.clear();
        mundo.provinciasConFuerzas.clear();
        if (bFuerzas)
            mundo.provinciasConFuerzas.insert(Provincia("BOHEMIA"));
        m_Estado.PushConflicto(Conflicto({600}, {}));
        EXPECT_EQ(CEvaluadorConflictos::kConflictoResuelto, m_pEvaluador->ProcesarConflictos());
        if (bFuerzas)
        {
            EXPECT_TRUE(mundo.llamadas.empty());
            EXPECT_TRUE(batallas.empty());
            continue;
        }
        // ASSERT and not EXPECT, because the lines below index the first element and an empty
        // vector would make that undefined behaviour.
        ASSERT_EQ(1u, batallas.size());
        EXPECT_EQ(1, batallas[0].resultado);
        EXPECT_EQ(m_uRusia, batallas[0].uIDJugGanador);
        EXPECT_TRUE(batallas[0].datosMandosAtacante.empty()) << "the header and nothing else";
        // The fake world writes each call down as text, so comparing the whole vector checks the
        // province, the conqueror and that no other call was made.
        EXPECT_EQ(std::vector<std::string>{"conquistar " + std::to_string(Provincia("BOHEMIA")) + " por " +
                                           std::to_string(m_uRusia)},
                  mundo.llamadas);
    }
    // Each pass took its conflict off the queue, including the one where the province held, so
    // nothing is left to process.
    EXPECT_EQ(CEvaluadorConflictos::kSinConflictos, m_pEvaluador->ProcesarConflictos());
}

TEST_F(EvaluadorConflictosTest, AnAutomaticLandBattleSpreadsTheLossesAndIsApplied)
{
    // The conflict is kept in a local because the queue entry is gone after processing, and the
    // army IDs are needed to compare the record with the state.
    const TInfoConflicto c = Conflicto({600, 600, 600}, {300});
    const uint32_t uAtacante = c.setAgrupAtacantes.GetAt(0);
    const uint32_t uDefensor = c.setAgrupDefensoras.GetAt(0);
    m_Estado.PushConflicto(c);
    // Automatic resolution may draw random numbers; a fixed seed makes the outcome repeatable.
    // With 1800 men against 300 the attacker is expected to win.
    RandomSetSeed(21);
    EXPECT_EQ(CEvaluadorConflictos::kConflictoResuelto, m_pEvaluador->ProcesarConflictos());
    ASSERT_EQ(1u, batallas.size());
    const THistBatalla& b = batallas[0];
    EXPECT_EQ(1, b.resultado);
    EXPECT_FALSE(librada[0]);
    EXPECT_EQ(IMundoConflictos::kVictoria, mundo.codigos[m_uRusia]);
    EXPECT_EQ(IMundoConflictos::kDerrota, mundo.codigos[m_uAustria]);
    // The attacker's losses came off its battalions; the record counts them.
    EXPECT_EQ(1800u - Soldados(uAtacante), b.bajasJugAtacante.uNumUnidades);
    EXPECT_GT(b.bajasJugDefensor.uNumUnidades, 0u);
    ASSERT_EQ(1u, b.datosMandosAtacante.size());
    // The starting figure is 3 x 600, taken before losses, while the final one must equal what the
    // surviving battalions hold now. Record and state are thus checked against each other and not
    // against fixed loss numbers.
    EXPECT_EQ(1800u, b.datosMandosAtacante[0].uNumUnidadesInicial);
    EXPECT_EQ(Soldados(uAtacante), b.datosMandosAtacante[0].uNumUnidadesFinal);
    ASSERT_EQ(1u, b.datosMandosDefensor.size());
    EXPECT_EQ(300u, b.datosMandosDefensor[0].uNumUnidadesInicial);
    // Without a rule evaluator the loser has nowhere to go: its army, destroyed or taken, shows as lost.
    EXPECT_EQ(0u, b.datosMandosDefensor[0].uNumBatallonesFinal);
    EXPECT_EQ(0u, b.datosMandosDefensor[0].uNumUnidadesFinal);
    (void)uDefensor;
    // The scenario is for battles that are handed over to be fought. An automatic one must leave
    // it absent or unset, and either form is accepted.
    EXPECT_TRUE(m_Estado.GetEscenarioBatalla() == nullptr || !m_Estado.GetEscenarioBatalla()->bEscenarioSet);
    EXPECT_EQ(CEvaluadorConflictos::kSinConflictos, m_pEvaluador->ProcesarConflictos());
}

TEST_F(EvaluadorConflictosTest, TheSameSeedResolvesTheSameWay)
{
    std::vector<uint32_t> perdidas;
    for (int i = 0; i < 2; ++i)
    {
        m_Estado.PushConflicto(Conflicto({500, 400}, {450, 200}));
        // Seeded after the conflict is built and right before it is processed, so that draws made
        // while creating the armies, if there are any, cannot shift the sequence the battle sees.
        RandomSetSeed(99);
        m_pEvaluador->ProcesarConflictos();
        perdidas.push_back(batallas.back().bajasJugAtacante.uNumUnidades);
        perdidas.push_back(batallas.back().bajasJugDefensor.uNumUnidades);
    }
    // The losses lie in the order attacker, defender for each pass, so 0 pairs with 2 and 1 with
    // 3. The second pass uses new armies with other IDs, which must not influence the result.
    EXPECT_EQ(perdidas[0], perdidas[2]);
    EXPECT_EQ(perdidas[1], perdidas[3]);
}

// Handing over splits a battle in two calls. ProcesarConflictos prepares the scenario and returns
// without recording anything; TrasBatalla then finishes it, with 0 to apply the result left in the
// scenario or 1 to resolve it automatically.
TEST_F(EvaluadorConflictosTest, AHumansBattleIsHandedOverAndComesBackFoughtOrAutomatic)
{
    m_pEvaluador->SetBatallasLibradas(true);
    m_Estado.PushConflicto(Conflicto({600}, {600}));
    EXPECT_EQ(CEvaluadorConflictos::kBatallaTerrestre, m_pEvaluador->ProcesarConflictos());
    EXPECT_TRUE(m_Estado.GetEscenarioBatalla()->bEscenarioSet);
    EXPECT_TRUE(batallas.empty());
    // The battle mode leaves its result in the scenario.
    m_Estado.SetResultadoBatalla(sEscenarioBatalla::RESULTADO_GANA_DEFENSOR);
    // Argument 0 reads the result just stored in the scenario. A win for the defender becomes
    // result 2 in the record, and the battle is marked as fought.
    EXPECT_EQ(1u, m_pEvaluador->TrasBatalla(0));
    ASSERT_EQ(1u, batallas.size());
    EXPECT_EQ(2, batallas[0].resultado);
    EXPECT_TRUE(librada[0]);

    m_Estado.PushConflicto(Conflicto({600}, {600}));
    EXPECT_EQ(CEvaluadorConflictos::kBatallaTerrestre, m_pEvaluador->ProcesarConflictos());
    // No result was stored this time, so argument 1 makes the evaluator compute one. The record is
    // issued as usual, but marked as not fought.
    EXPECT_EQ(1u, m_pEvaluador->TrasBatalla(1));
    ASSERT_EQ(2u, batallas.size());
    EXPECT_FALSE(librada[1]);

    // The automatic-play cheat resolves it at once.
    m_Estado.SetCheats(0x100);
    m_Estado.PushConflicto(Conflicto({600}, {600}));
    // Handing battles over is still switched on and the conflict has the same sizes as before, so
    // the cheat flag alone accounts for the different return value.
    EXPECT_EQ(CEvaluadorConflictos::kConflictoResuelto, m_pEvaluador->ProcesarConflictos());
}

TEST_F(EvaluadorConflictosTest, ConflictsAtSeaOrNowhere)
{
    // Neither players nor fleets are filled in, so this conflict has a location and two player IDs
    // and nothing else.
    TInfoConflicto mar(TInfoConflicto::kMar, Provincia("BOHEMIA"), m_uRusia, m_uAustria);
    m_pEvaluador->SetBatallasLibradas(true);
    m_Estado.PushConflicto(mar);
    // Nobody human: at sea it is resolved automatically, even with no ships.
    EXPECT_EQ(CEvaluadorConflictos::kConflictoResuelto, m_pEvaluador->ProcesarConflictos());
    // With ships on both sides it is handed over to be fought.
    const uint32_t uBaltico = Provincia("MAR_BALTICO");
    TInfoConflicto flotas(TInfoConflicto::kMar, uBaltico, m_uRusia, m_uAustria);
    flotas.setJugAtacantes = {m_uRusia};
    flotas.setJugDefensores = {m_uAustria};
    // The third element points at the conflict's own sets, so Insert fills flotas itself and not a
    // copy in the tuple. Each side gets a fleet built around a single corvette in the Baltic.
    for (const auto& [uJugador, pszPais, pSet] :
         {std::tuple{m_uRusia, "RUSIA", &flotas.setAgrupAtacantes},
          std::tuple{m_uAustria, "AUSTRIA", &flotas.setAgrupDefensoras}})
        pSet->Insert(m_Estado.AddFlota(
            uJugador, m_Estado.AddBarco(uJugador, m_Sample.Barco("CORBETA", pszPais), uBaltico),
            StrHandle("F"), uBaltico));
    m_Estado.PushConflicto(flotas);
    EXPECT_EQ(CEvaluadorConflictos::kBatallaNaval, m_pEvaluador->ProcesarConflictos());
    // This test does not bring the naval battle back with TrasBatalla, so the scenario it set is
    // cleared by hand before the next conflict is processed.
    m_Estado.LimpiarEscenarioBatalla();
    // The location is neither land nor sea. Such a conflict gets its own return value instead of
    // being treated as one of the known kinds.
    TInfoConflicto ninguna(7, Provincia("BOHEMIA"), m_uRusia, m_uAustria);
    m_Estado.PushConflicto(ninguna);
    EXPECT_EQ(CEvaluadorConflictos::kUbicacionDesconocida, m_pEvaluador->ProcesarConflictos());
}

// These cases skip the queue and call AplicarResultado directly, so each result value can be
// forced and its effects on the campaign examined without a battle deciding it.
TEST_F(EvaluadorConflictosTest, ResultsSetCountersSiegesReinforcementsAndPrisoners)
{
    struct Caso
    {
        uint32_t resultado;
        uint32_t uCodigoRusia;
        uint32_t uCodigoAustria;
    };
    // Result 1 is a win for the attacker and 2 for the defender; 3 is a withdrawal of the attacker
    // and 4 of the defender. The side that prevails gets code 0, a beaten one 1 and a withdrawing
    // one 2, so Caso{3, 2, 0} reads as Russia fleeing from Austria.
    for (const Caso caso : {Caso{1, 0, 1}, Caso{2, 1, 0}, Caso{3, 2, 0}, Caso{4, 0, 2}})
    {
        TInfoResultadoBatalla r;
        r.infoConflicto = Conflicto({100}, {100});
        r.resultado = caso.resultado;
        mundo.llamadas.clear();
        mundo.uAsediador = m_uRusia;
        EXPECT_EQ(1u, m_pEvaluador->AplicarResultado(r, false));
        EXPECT_EQ(caso.uCodigoRusia, mundo.codigos[m_uRusia]) << caso.resultado;
        EXPECT_EQ(caso.uCodigoAustria, mundo.codigos[m_uAustria]) << caso.resultado;
        const bool bLevanta = std::find(mundo.llamadas.begin(), mundo.llamadas.end(),
                                        "levantar asedio " + std::to_string(Provincia("BOHEMIA"))) != mundo.llamadas.end();
        // Russia is both attacker and besieger here. Its siege ends when it is beaten (2) or
        // withdraws (3), and continues when it wins or when the defender is the one to leave.
        EXPECT_EQ(caso.resultado == 2 || caso.resultado == 3, bLevanta) << caso.resultado;
    }
    TInfoResultadoBatalla ninguno;
    // A default result decides nothing, and the return value 2 tells it apart from the 1 of an
    // applied result.
    EXPECT_EQ(2u, m_pEvaluador->AplicarResultado(ninguno, false));

    // Another player's siege stays.
    TInfoResultadoBatalla r;
    r.infoConflicto = Conflicto({100}, {100});
    r.resultado = 2;
    mundo.llamadas.clear();
    mundo.uAsediador = 77;
    m_pEvaluador->AplicarResultado(r, false);
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test
    // and catches a lifted siege of any province.
    EXPECT_EQ(std::count_if(mundo.llamadas.begin(), mundo.llamadas.end(),
                            [](const std::string& s) { return s.rfind("levantar", 0) == 0; }),
              0);

    // A computer winner exiles the prisoners it took; the record holds the units that go home.
    mundo.uPrisionerosPorEjercito = 8;
    TInfoResultadoBatalla presos;
    presos.infoConflicto = Conflicto({100}, {100});
    presos.resultado = 1;
    m_pEvaluador->AplicarResultado(presos, false);
    EXPECT_EQ(8u, batallas.back().capturasJugAtacante.uNumPrisioneros);
    // Of the 8 prisoners recorded, 4 return from exile, so the record carries half of those taken.
    EXPECT_EQ(4u, batallas.back().uNumUnidadesRetornoDestierro);
    // A human winner decides later.
    mundo.humanos = {m_uRusia};
    TInfoResultadoBatalla humano;
    humano.infoConflicto = Conflicto({100}, {100});
    humano.resultado = 1;
    m_pEvaluador->AplicarResultado(humano, false);
    // The fake still yields prisoners, so the 0 comes from Russia now being human: no exile is
    // carried out while the result is applied.
    EXPECT_EQ(0u, batallas.back().uNumUnidadesRetornoDestierro);
}

// Both passes apply the same attacker's victory. They differ in whether every main attacking army
// is also listed as destroyed, and that decides if the reinforcement is sent back to the province
// it came from.
TEST_F(EvaluadorConflictosTest, ReinforcementsGoBackOnlyWhileAMainArmySurvives)
{
    for (const bool bPrincipalDestruida : {false, true})
    {
        TInfoResultadoBatalla r;
        r.infoConflicto = Conflicto({100}, {100});
        const uint32_t uRefuerzo = Ejercito(m_uRusia, "RUSIA", "BOHEMIA", {100});
        // A return needs a previous province. Galicia differs from the battle's Bohemia, so the
        // expected call cannot be confused with the army staying where it is.
        m_Estado.GetEjercito(uRefuerzo)->prevProv.uIDProvincia = Provincia("GALICIA");
        r.infoConflicto.setRefuerzosAtacantes = {uRefuerzo};
        if (bPrincipalDestruida)
            r.infoConflicto.setAgrupAtacantesDestruidas = r.infoConflicto.setAgrupAtacantes;
        r.resultado = 1;
        mundo.llamadas.clear();
        m_pEvaluador->AplicarResultado(r, false);
        const bool bVuelve =
            std::find(mundo.llamadas.begin(), mundo.llamadas.end(),
                      "devolver " + std::to_string(uRefuerzo) + " a " + std::to_string(Provincia("GALICIA"))) !=
            mundo.llamadas.end();
        EXPECT_EQ(!bPrincipalDestruida, bVuelve);
    }
}
} // namespace

namespace
{
// Damage is listed by battalion ID, and an ID alone does not prove whose it is. Entries outside
// the armies of the side they are listed for must be ignored, both in the state and in the record.
TEST_F(EvaluadorConflictosTest, AResultTouchesOnlyTheUnitsOfTheSideItListsThemFor)
{
    TInfoResultadoBatalla r;
    r.infoConflicto = Conflicto({100}, {100});
    // A third player's army stands elsewhere; the battle's data lists its battalion among the attacker's.
    const uint32_t uPrusia = Jugador("JUG_PRUSIA");
    const uint32_t uAjeno = Ejercito(uPrusia, "PRUSIA", "GALICIA", {200});
    const uint32_t uBatallonAjeno = m_Estado.GetEjercito(uAjeno)->setBatallones.GetAt(0);
    const uint32_t uPropio = m_Estado.GetEjercito(r.infoConflicto.setAgrupAtacantes.GetAt(0))->setBatallones.GetAt(0);
    // The mapped number is the loss. Applied blindly, the foreign battalion would drop from 200 to
    // 50 and the attacker's recorded losses would be 180 instead of 30.
    r.infoConflicto.mapEfecAtacantesDanados = {{uBatallonAjeno, 150}, {uPropio, 30}};
    r.resultado = 2;
    EXPECT_EQ(1u, m_pEvaluador->AplicarResultado(r, false));
    EXPECT_EQ(200u, m_Estado.GetBatallon(uBatallonAjeno)->Atributos.m_uUnidades);
    EXPECT_EQ(30u, batallas.back().bajasJugAtacante.uNumUnidades);
}
TEST_F(EvaluadorConflictosTest, AFleetWithNothingToFightWithWithdrawsFromTheSeaItLosesIn)
{
    // Frigates and corvettes fight; a merchant transport has no fighting rules, so it neither fights nor
    // takes damage.
    m_pEvaluador->LeerReglas(ParseSbText(R"(
.NAVAL [
    .MIN_DANYO_POR_ESTADO_CASCO 0.25 .PRECISION_MINIMA 0.2 .PRECISION_MAXIMA 0.9
    .DANYO_BOMBA [ .QUEMARROPA 3.0 .MEDIO 2.0 .LARGO 1.0 ]
    .EFECTIVIDAD_SEGUN_DISTANCIA [ .QUEMARROPA 0.9 .MEDIO 0.6 .LARGO 0.3 ]
    .TIPOS_DE_TRIPULACION [
        [ .EFECTIVIDAD_DISTANCIA 0.6 .CADENCIA_DISTANCIA 3.0 ] [ .EFECTIVIDAD_DISTANCIA 0.7 .CADENCIA_DISTANCIA 2.5 ]
        [ .EFECTIVIDAD_DISTANCIA 0.8 .CADENCIA_DISTANCIA 2.0 ] [ .EFECTIVIDAD_DISTANCIA 0.9 .CADENCIA_DISTANCIA 1.5 ]
        [ .EFECTIVIDAD_DISTANCIA 1.0 .CADENCIA_DISTANCIA 1.0 ]
    ]
    .TIPOS_DE_BARCOS [
        [ .CASCO 120.0 .NUM_CANYONES_LADO 37 .RANGO_QUEMARROPA 10.0 .RANGO_MEDIO 30.0 .RANGO_LARGO 60.0 .VELOCIDAD 3.0 ]
        [ .CASCO 80.0 .NUM_CANYONES_LADO 20 .RANGO_QUEMARROPA 10.0 .RANGO_MEDIO 30.0 .RANGO_LARGO 60.0 .VELOCIDAD 4.0 ]
        [ .CASCO 50.0 .NUM_CANYONES_LADO 12 .RANGO_QUEMARROPA 10.0 .RANGO_MEDIO 30.0 .RANGO_LARGO 60.0 .VELOCIDAD 5.0 ]
    ]
]
)"));
    const uint32_t uBaltico = Provincia("MAR_BALTICO");
    const uint32_t uNorte = Provincia("MAR_DEL_NORTE");
    // The North Sea is made both a neighbour of the battle's sea and an accepted refuge, so a
    // fleet that has to withdraw has a place to go.
    mundo.adyacentes = {uNorte};
    mundo.provinciasRefugio = {uNorte};
    // Returns 0 when the ship could not be created. The assertions on both fleet IDs then stop the
    // test before a conflict with an invalid fleet is queued.
    const auto flota = [&](uint32_t uJugador, const char* pszPais, const char* pszBarco)
    {
        const uint32_t uBarco = m_Estado.AddBarco(uJugador, m_Sample.Barco(pszBarco, pszPais), uBaltico);
        return uBarco != 0 ? m_Estado.AddFlota(uJugador, uBarco, StrHandle("F"), uBaltico) : 0;
    };
    // When neither fleet can fight, the attacker is the one to give way, as the first row shows.
    // With one fighting fleet the other side withdraws, whichever role it has.
    const struct
    {
        const char* pszAtacante;
        const char* pszDefensor;
        int resultado; ///< 0: a battle either side may win, nobody withdrawing
        bool bRetiraAtacante;
    } casos[] = {
        {"MERCANTE", "MERCANTE", 3, true},
        {"MERCANTE", "CORBETA", 3, true},
        {"FRAGATA", "MERCANTE", 4, false},
        {"FRAGATA", "CORBETA", 0, false},
    };
    for (const auto& caso : casos)
    {
        SCOPED_TRACE(std::string(caso.pszAtacante) + " against " + caso.pszDefensor);
        TInfoConflicto c(TInfoConflicto::kMar, uBaltico, m_uRusia, m_uAustria);
        c.setJugAtacantes = {m_uRusia};
        c.setJugDefensores = {m_uAustria};
        const uint32_t uAtacante = flota(m_uRusia, "RUSIA", caso.pszAtacante);
        const uint32_t uDefensor = flota(m_uAustria, "AUSTRIA", caso.pszDefensor);
        ASSERT_NE(0u, uAtacante);
        ASSERT_NE(0u, uDefensor);
        c.setAgrupAtacantes = {uAtacante};
        c.setAgrupDefensoras = {uDefensor};
        batallas.clear();
        mundo.llamadas.clear();
        m_Estado.PushConflicto(c);
        RandomSetSeed(5);
        EXPECT_EQ(CEvaluadorConflictos::kConflictoResuelto, m_pEvaluador->ProcesarConflictos());
        ASSERT_EQ(1u, batallas.size());
        // Copied before the outcomes branch, so both branches examine the same list of calls made
        // for this conflict.
        const std::vector<std::string> retiradas = mundo.llamadas;
        if (caso.resultado == 0)
        {
            // Two fighting fleets must produce a winner and not a withdrawal. Which one wins is
            // left open, so the test does not depend on the balance of the rules.
            EXPECT_TRUE(batallas[0].resultado == 1 || batallas[0].resultado == 2) << batallas[0].resultado;
            EXPECT_TRUE(retiradas.empty());
            continue;
        }
        EXPECT_EQ(caso.resultado, batallas[0].resultado);
        // The loser's fleet leaves for the neighbouring sea; nothing is taken from either side.
        const uint32_t uPerdedor = caso.bRetiraAtacante ? uAtacante : uDefensor;
        EXPECT_EQ((std::vector<std::string>{"acoger " + std::to_string(uPerdedor) + " en " +
                                            std::to_string(uNorte)}),
                  retiradas);
        // Withdrawing costs no fleet: both are still in the state, which also rules out that the
        // winner took the loser's ships.
        EXPECT_NE(nullptr, m_Estado.GetFlota(uAtacante));
        EXPECT_NE(nullptr, m_Estado.GetFlota(uDefensor));
        EXPECT_EQ(IMundoConflictos::kHuida, mundo.codigos[caso.bRetiraAtacante ? m_uRusia : m_uAustria]);
    }
}

TEST_F(EvaluadorConflictosTest, ShipsTakenAtSeaAreTheLossesOfTheirSideAndTheKeptOnesTheTakersCaptures)
{
    const uint32_t uBaltico = Provincia("MAR_BALTICO");
    // A withdrawing fleet finds a refuge in the North Sea.
    mundo.adyacentes = {Provincia("MAR_DEL_NORTE")};
    mundo.provinciasRefugio = {Provincia("MAR_DEL_NORTE")};
    const auto flota = [&](uint32_t uJugador, const char* pszPais, uint32_t uBarcos)
    {
        const uint32_t uIdx = m_Sample.Barco("CORBETA", pszPais);
        const uint32_t uFlota = m_Estado.AddFlota(uJugador, m_Estado.AddBarco(uJugador, uIdx, uBaltico),
                                                  StrHandle("F"), uBaltico);
        // The fleet is created around its first ship, so counting starts at 1: a request for 3
        // adds two more.
        for (uint32_t i = 1; i < uBarcos; ++i)
            m_Estado.AddBarcoEnFlota(uFlota, uIdx);
        return uFlota;
    };
    // In the first row two defending ships are taken and the limit is 1, so the defender loses 2
    // and the attacker captures 1. In the second the limit of 5 is not reached, so losses and
    // captures match: 2 taken from the defender, 1 from the attacker.
    const struct
    {
        uint32_t resultado;
        uint32_t uTomadosAtacante; ///< the attacker's ships the battle left to be taken
        uint32_t uTomadosDefensor;
        uint32_t uRetenidos; ///< the most a taker keeps
        uint32_t uPerdidosAtacante, uPerdidosDefensor, uCapturadosAtacante, uCapturadosDefensor;
    } casos[] = {
        // The winner takes the loser's ships and keeps one of the two.
        {1, 0, 2, 1, 0, 2, 1, 0},
        // A withdrawal: each side takes what the battle left of the other's.
        {4, 1, 2, 5, 1, 2, 2, 1},
    };
    for (const auto& caso : casos)
    {
        SCOPED_TRACE("result " + std::to_string(caso.resultado));
        TInfoResultadoBatalla r;
        TInfoConflicto& c = r.infoConflicto;
        c = TInfoConflicto(TInfoConflicto::kMar, uBaltico, m_uRusia, m_uAustria);
        c.setJugAtacantes = {m_uRusia};
        c.setJugDefensores = {m_uAustria};
        c.setAgrupAtacantes = {flota(m_uRusia, "RUSIA", 3)};
        c.setAgrupDefensoras = {flota(m_uAustria, "AUSTRIA", 3)};
        ASSERT_NE(nullptr, m_Estado.GetFlota(c.setAgrupDefensoras.GetAt(0)));
        // Lists the first n ships of a fleet with state 1, the mark for ships left to be taken. It
        // writes through c into r, and n must not exceed the fleet's size because GetAt is called
        // for each position.
        const auto marcar = [&c, this](uint32_t uFlota, uint32_t n)
        {
            for (uint32_t i = 0; i < n; ++i)
                c.efecBatallaState.push_back({m_Estado.GetFlota(uFlota)->setBarcos.GetAt(i), 1u});
        };
        marcar(c.setAgrupAtacantes.GetAt(0), caso.uTomadosAtacante);
        marcar(c.setAgrupDefensoras.GetAt(0), caso.uTomadosDefensor);
        r.resultado = caso.resultado;
        mundo.uBarcosRetenidos = caso.uRetenidos;
        batallas.clear();
        EXPECT_EQ(1u, m_pEvaluador->AplicarResultado(r, false));
        ASSERT_EQ(1u, batallas.size());
        const THistBatalla& h = batallas[0];
        // A ship that was taken is a loss to its owner even if the taker does not keep it, so
        // these figures do not depend on the limit.
        EXPECT_EQ(caso.uPerdidosAtacante, h.bajasJugAtacante.uNumBarcos);
        EXPECT_EQ(caso.uPerdidosDefensor, h.bajasJugDefensor.uNumBarcos);
        EXPECT_EQ(caso.uCapturadosAtacante, h.capturasJugAtacante.uNumBarcos);
        EXPECT_EQ(caso.uCapturadosDefensor, h.capturasJugDefensor.uNumBarcos);
        // The set of captured units holds every ship taken, while uNumBarcos counts those kept. In
        // the first row that is 2 against 1.
        EXPECT_EQ(caso.uTomadosDefensor, h.capturasJugAtacante.setEfecCapturados.GetCount());
        EXPECT_EQ(caso.uTomadosAtacante, h.capturasJugDefensor.setEfecCapturados.GetCount());
    }
}

} // namespace
