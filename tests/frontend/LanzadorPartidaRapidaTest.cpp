// The quick-battle launcher over the sample campaign: the built-in land battle, naval and network set-ups,
// the technology bonuses, and set-ups naming definitions that do not exist.
#include "frontend/LanzadorPartidaRapida.h"
#include "campaign/state/EstadoJuego.h"
#include "core/runtime/FourCC.h"
#include "core/runtime/Random.h"
#include "core/sb/SBParser.h"
#include "support/FakeDescTropaSource.h"
#include "support/LogCapture.h"
#include "support/SampleCampaign.h"
#include "support/StringTableScope.h"

#include "platform/CrtRand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace
{
// Fixture that owns the launcher and everything it works on. A test fills m_Arranque, directly or
// through SetDefaultArmies and SetDefaultBattle, calls Launch, then reads the built battle from
// m_Estado and the requested switch from m_Peticiones. No mode is really entered: the request is
// only recorded.
class LanzadorTest : public ::testing::Test
{
protected:
    // Servicios() runs inside the initialiser list, so it may only use members already built at
    // that point. That holds because m_Lanzador is declared after the members whose addresses it
    // takes.
    LanzadorTest() : m_Estado(m_Sample.Servicios(&m_Descs, &m_Arranque)), m_Lanzador(Servicios())
    {
        // Every test starts with the rules file loaded, which is why the technology test can
        // compare percentages without loading anything first.
        m_Lanzador.Init();
    }

    /// The sample's definitions, a mode manager that records the requests and a peer whose session the
    /// test opens.
    svcLanzadorPartidaRapida::SServicios Servicios()
    {
        svcLanzadorPartidaRapida::SServicios servicios;
        servicios.pEstadoJuego = &m_Estado;
        servicios.pDatosArranque = &m_Arranque;
        // These are the same definitions that Idx and Tropa search, so an index written into a
        // set-up by a test names the same record for the launcher.
        servicios.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
        servicios.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
        servicios.pDefProvincias = &m_Sample.m_Defs.GetDefProvincias();
        servicios.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        servicios.pModeloCombate = &m_Descs;
        // Stands in for the mode manager. Returning true reports the request as accepted; the pair
        // keeps the mode left first and the mode entered second, the order the expectations rely
        // on.
        servicios.requestModeChange = [this](uint32_t uLeave, uint32_t uEnter)
        {
            m_Peticiones.emplace_back(uLeave, uEnter);
            return true;
        };
        // This and the next callback read the fixture's flags when they are called, so a test can
        // open the session or mark a switch as pending after the launcher has been built.
        servicios.isInSession = [this] { return m_bEnSesion; };
        servicios.isModeChangePending = [this] { return m_bCambioPendiente; };
        return servicios;
    }

    uint32_t Idx(const char* pszID, int32_t iContext) const { return m_Sample.Idx(pszID, iContext); }
    // Gives the handle id of the prefixed name: "GALICIA" becomes "PROV_GALICIA". The map and
    // GetIDProvincia use this id. It is neither the definition index that Idx returns nor the
    // unprefixed handle that GetIDDefProvinciaBatalla returns.
    static uint32_t Provincia(const char* pszID) { return StrHandle(std::string("PROV_") + pszID).Id(); }
    // Experience runs parallel to the troop kinds and may be left empty, as it is for most armies
    // here. The player index and the attacker mark are not set, so a test that writes the network
    // block itself has to add them.
    svcDatosArranque::TConfigArmy Ejercito(const char* pszPais, std::vector<const char*> kinds,
                                           std::vector<uint32_t> experiencia = {})
    {
        svcDatosArranque::TConfigArmy config;
        for (const char* pszKind : kinds)
            config.batallones.push_back(m_Sample.Tropa(pszKind, pszPais));
        config.experiencia = std::move(experiencia);
        return config;
    }
    /// The battalions of the army, in order.
    std::vector<const SBatallon*> Batallones(uint32_t uEjercito) const
    {
        std::vector<const SBatallon*> batallones;
        // uEjercito must be the id of an army held by m_Estado, because the result is dereferenced
        // directly. The tests take it from the conflict's attacking and defending sets.
        for (uint32_t uID : m_Estado.GetEjercito(uEjercito)->setBatallones)
            batallones.push_back(m_Estado.GetBatallon(uID));
        return batallones;
    }
    // Looks the scenario up on each call, so after a second Launch it shows the newest battle.
    const TInfoConflicto& Conflicto() const { return m_Estado.GetEscenarioBatalla()->infoEscenarioBatalla; }

    // Declared first, so the string table scope is in place before the other members are built and
    // goes away after them.
    SStringTableScope m_Strings;
    CSampleCampaign m_Sample;
    CFakeDescTropaSource m_Descs;
    svcDatosArranque m_Arranque;
    CEstadoJuego m_Estado;
    bool m_bEnSesion = false;
    bool m_bCambioPendiente = false;
    std::vector<std::pair<uint32_t, uint32_t>> m_Peticiones;
    // Has to stay the last member: its services point at the members above and its callbacks use
    // this fixture, so it must be built after them and destroyed before them.
    svcLanzadorPartidaRapida m_Lanzador;
};

TEST_F(LanzadorTest, TheBuiltInLandBattleSetsRussiaAttackingAustriaInGalicia)
{
    // The experience values pair up by position: 3 belongs to the infantry and 7 to the cavalry.
    // Austria gets none. One value is accepted and the other is not, so both outcomes show in one
    // army.
    m_Lanzador.SetDefaultArmies(Ejercito("RUSIA", {"INFANTERIA", "CABALLERIA"}, {3, 7}),
                                Ejercito("AUSTRIA", {"INFANTERIA"}));
    m_Lanzador.SetFlagsTutoriales(0x5);
    m_Lanzador.ApplyBattleFlags();
    m_Lanzador.SetDefaultBattle(0);
    // Checked before Launch, so the flags and the game mode must come from the set-up calls above
    // and not from building the battle.
    EXPECT_EQ(m_Arranque.m_uFlagTutoriales, 0x5u);
    EXPECT_EQ(m_Estado.m_ModoJuego, 1u);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("MENU")));
    EXPECT_EQ(m_Peticiones, (std::vector<std::pair<uint32_t, uint32_t>>{{FourCC("MENU"), FourCC("BATL")}}));
    EXPECT_EQ(m_Lanzador.GetContexto(), svcLanzadorPartidaRapida::CONTEXTO_PARTIDA_RAPIDA);

    // Every province, the battle's last.
    uint32_t uProvincias = 0;
    // The walk covers the whole map and leaves pUltima on the last province visited, while the
    // counter shows that each definition gave one province and not just the one fought over.
    const sProvincia* pUltima = nullptr;
    for (const sProvincia* p = m_Estado.GetDatosMapa().FirstProvincia(); p != nullptr;
         p = m_Estado.GetDatosMapa().NextProvincia(p), ++uProvincias)
        pUltima = p;
    EXPECT_EQ(uProvincias, m_Sample.m_Defs.GetDefProvincias().GetCount());
    EXPECT_EQ(pUltima->uIDThis, Provincia("GALICIA"));
    EXPECT_EQ(m_Lanzador.GetIDProvincia(), Provincia("GALICIA"));

    // The launcher returns run-time player ids. They lead to the records in the game state, and
    // the definition index is then compared through uIdxIDDef.
    const SJugador* pRusia = m_Estado.GetJugador(m_Lanzador.GetIDJugadorAtacante());
    const SJugador* pAustria = m_Estado.GetJugador(m_Lanzador.GetIDJugadorDefensor());
    ASSERT_NE(pRusia, nullptr);
    ASSERT_NE(pAustria, nullptr);
    EXPECT_EQ(pRusia->uIdxIDDef, Idx("JUG_RUSIA", DEFCTX_JUGADORES));
    EXPECT_STREQ(pRusia->hTipo.Text(), "JUGADOR_LOCAL_HUMANO");
    EXPECT_STREQ(pAustria->hTipo.Text(), "JUGADOR_LOCAL_ORDENADOR");
    EXPECT_STREQ(m_Estado.GetBando(pRusia->uIDBando)->hNombre.Text(), "Atacante");
    EXPECT_EQ(m_Estado.GetBando(pRusia->uIDBando)->Tipo, 1u);
    EXPECT_STREQ(m_Estado.GetBando(pAustria->uIDBando)->hNombre.Text(), "Defensor");

    // The scenario: the conflict in Galicia with one army a side, loaded with the province's scene.
    EXPECT_TRUE(m_Estado.GetEscenarioBatalla()->bEscenarioSet);
    EXPECT_EQ(m_Estado.GetEscenarioProvinciaBatalla(), StrHandle("Muestra"));
    EXPECT_EQ(m_Estado.GetIDDefProvinciaBatalla(), StrHandle("GALICIA"));
    EXPECT_EQ(Conflicto().ubicacion, TInfoConflicto::kTierra);
    EXPECT_FALSE(Conflicto().bEnRed);
    ASSERT_EQ(Conflicto().setAgrupAtacantes.GetCount(), 1u);
    ASSERT_EQ(Conflicto().setAgrupDefensoras.GetCount(), 1u);
    // Two attackers are expected, one for each troop kind given, although the army also has a
    // marshal as its commander.
    EXPECT_EQ(m_Estado.GetEscenarioBatalla()->setEfecAtacantes.GetCount(), 2u)
        << "the marshal does not fight";
    EXPECT_EQ(m_Estado.GetEscenarioBatalla()->setEfecDefensores.GetCount(), 1u);

    const SEjercito* pEjercito = m_Estado.GetEjercito(Conflicto().setAgrupAtacantes.GetAt(0));
    EXPECT_STREQ(pEjercito->hName.Text(), " ");
    // The commander is a battalion reached through uIDMando. It is not listed in setBatallones, so
    // the list below holds just the infantry and the cavalry.
    EXPECT_EQ(m_Estado.GetBatallon(pEjercito->uIDMando)->uIdxIDDef, m_Sample.Tropa("MARISCAL_RED", "RUSIA"));
    const auto batallones = Batallones(pEjercito->uIDEjercito);
    ASSERT_EQ(batallones.size(), 2u);
    // An accepted experience is one above the rank it gives: 3 becomes rank 2, just as experience
    // 2 becomes crew type 1 in the naval test.
    EXPECT_EQ(batallones[0]->rango, 2u) << "experience 3";
    EXPECT_EQ(batallones[1]->rango, m_Sample.m_Defs.GetDefTropas().GetDef(batallones[1]->uIdxIDDef)->rango)
        << "experience 7 keeps the rank of creation";
    // Changing the rank alone is not enough. The attributes must be taken again for the new rank,
    // or the unit count would still be the one from creation.
    EXPECT_EQ(batallones[0]->Atributos.m_uUnidades, 1u + 200u) << "the descriptor of the new rank";
}

TEST_F(LanzadorTest, InTheDemonstrationBothSidesAreComputerPlayers)
{
    // Has to be set before Launch, since the player types are decided while the battle is built.
    m_Arranque.m_bDemo = true;
    LogCapture log;
    m_Lanzador.SetDefaultArmies(Ejercito("RUSIA", {"INFANTERIA"}), Ejercito("AUSTRIA", {"INFANTERIA"}));
    m_Lanzador.SetDefaultBattle(0);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("DEMO")));
    EXPECT_STREQ(m_Estado.GetJugador(m_Lanzador.GetIDJugadorAtacante())->hTipo.Text(),
                 "JUGADOR_LOCAL_ORDENADOR");
    EXPECT_STREQ(m_Estado.GetJugador(m_Lanzador.GetIDJugadorDefensor())->hTipo.Text(),
                 "JUGADOR_LOCAL_ORDENADOR");
    // Zero means that no local human exists, which follows from both sides being computer players.
    EXPECT_EQ(m_Estado.GetJugadorLocalHumano(), 0u);
    // The logged seed is compared with the generator's current one, so this also shows that
    // nothing sets another seed between the log line and the end of Launch.
    EXPECT_TRUE(log.Contains("quick battle: seed " + std::to_string(RandomGetSeed()) + ", mode BATL"));
}

TEST_F(LanzadorTest, ASecondLaunchInOneRunBuildsTheSameBattleAgain)
{
    m_Lanzador.SetDefaultArmies(Ejercito("RUSIA", {"INFANTERIA"}), Ejercito("AUSTRIA", {"INFANTERIA"}));
    m_Lanzador.SetDefaultBattle(0);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("MENU")));
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("ESTA")));
    // Two players and two sides, not four: a launch clears what the previous one built before
    // adding its own.
    EXPECT_EQ(m_Estado.GetNumJugadores(), 2u);
    EXPECT_EQ(m_Estado.GetNumBandos(), 2u);
    EXPECT_EQ(m_Peticiones.back(), std::make_pair(FourCC("ESTA"), FourCC("BATL")));
    // GetActualMode gives the mode handed to the latest Launch, the one being left, and not the
    // battle mode that was requested.
    EXPECT_EQ(m_Lanzador.GetActualMode(), FourCC("ESTA"));
}

TEST_F(LanzadorTest, ALaunchWhileTheSwitchIsPendingBuildsNothingAndAsksNothing)
{
    m_Lanzador.SetDefaultArmies(Ejercito("RUSIA", {"INFANTERIA"}), Ejercito("AUSTRIA", {"INFANTERIA"}));
    m_Lanzador.SetDefaultBattle(0);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("MENU")));
    m_bCambioPendiente = true;
    // Switches the set-up to the naval battle so that an unwanted rebuild would be visible: the
    // province would no longer be Galicia.
    m_Lanzador.SetDefaultBattle(1);
    // The ignored launch still returns true, so a caller cannot tell it from a launch that built
    // something. The unchanged request count and province are what show it.
    EXPECT_TRUE(m_Lanzador.Launch(FourCC("MENU")));
    EXPECT_EQ(m_Peticiones.size(), 1u);
    EXPECT_EQ(m_Lanzador.GetIDProvincia(), Provincia("GALICIA"));
    m_bCambioPendiente = false;
    // Once the switch is over, the set-up chosen in the meantime is used: the naval battle is
    // built and NBAT requested.
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("ESTA")));
    EXPECT_EQ(m_Peticiones.back(), std::make_pair(FourCC("ESTA"), FourCC("NBAT")));
}

TEST_F(LanzadorTest, ANavalSideWithoutShipsGetsNoFleetAndUnknownShipsAreSkipped)
{
    LogCapture log;
    svcDatosArranque::SPartidaRapida& pr = m_Arranque.m_SPartidaRapida;
    // Type 2 selects the naval battle, so the launcher reads localNavy and CPUNavy instead of the
    // two armies.
    pr.TipoBatalla = 2;
    pr.uIdxProvincia = Idx("MAR_BALTICO", DEFCTX_PROVINCIAS);
    pr.localNavy.uIdxJugador = Idx("JUG_RUSIA", DEFCTX_JUGADORES);
    pr.localNavy.bAtacante = true;
    // Ships and experience match by position, also across a skipped ship. 999 is dropped together
    // with its experience 1, so the frigate takes 2 and ends with crew type 1. Counting only the
    // ships built would hand it the 1 instead.
    pr.localNavy.flotas = {999, m_Sample.Barco("FRAGATA", "RUSIA"), m_Sample.Barco("NAVIO", "RUSIA")};
    pr.localNavy.experiencia = {1, 2, 9};
    // The computer's side names a player but no ships. The launch still succeeds, and the
    // defending set stays empty instead of holding an empty fleet.
    pr.CPUNavy.uIdxJugador = Idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("MENU")));
    EXPECT_EQ(m_Peticiones.back().second, FourCC("NBAT"));
    EXPECT_TRUE(log.Contains("the ship definition 999 cannot be built; skipped"));
    EXPECT_EQ(Conflicto().ubicacion, TInfoConflicto::kMar);
    EXPECT_TRUE(Conflicto().setAgrupDefensoras.IsEmpty());
    ASSERT_EQ(Conflicto().setAgrupAtacantes.GetCount(), 1u);
    const TFlota* pFlota = m_Estado.GetFlota(Conflicto().setAgrupAtacantes.GetAt(0));
    EXPECT_STREQ(pFlota->hNombre.Text(), "FLOTA, FLOTA MI PELOTA");
    ASSERT_EQ(pFlota->setBarcos.GetCount(), 2u);
    EXPECT_EQ(m_Estado.GetBarco(pFlota->setBarcos.GetAt(0))->tipoTripulacion, 1) << "experience 2";
    // Experience 9 is out of range, so the ship must keep the crew type of its definition. The
    // expected value is read from there instead of being written as a number.
    const int32_t iTripulacionDef = static_cast<int32_t>(
        m_Sample.m_Defs.GetDefBarcos().GetDef(m_Sample.Barco("NAVIO", "RUSIA"))->tipoTripulacion);
    EXPECT_EQ(m_Estado.GetBarco(pFlota->setBarcos.GetAt(1))->tipoTripulacion, iTripulacionDef)
        << "experience 9";
}

TEST_F(LanzadorTest, ANetworkBattleReadsTheBlockAndSeedsEveryLaunchAlike)
{
    // Marks the game as a network one; the next line also opens the session. The launcher then
    // reads m_SPartidaRed instead of the quick-battle block.
    m_Arranque.m_bPartidaRed = true;
    m_bEnSesion = true;
    svcDatosArranque::SPartidaRed& red = m_Arranque.m_SPartidaRed;
    red.uTipoBatalla = 1;
    red.uIdxProvincia = Idx("BOHEMIA", DEFCTX_PROVINCIAS);
    red.ejercitoPropio = Ejercito("PRUSIA", {"CABALLERIA"});
    red.ejercitoPropio.uIdxJugador = Idx("JUG_PRUSIA", DEFCTX_JUGADORES);
    red.ejercitoRival = Ejercito("AUSTRIA", {"INFANTERIA"});
    red.ejercitoRival.uIdxJugador = Idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
    // The attacker mark goes on the rival's army, so the local player defends. A launcher that
    // treated its own army as the attacker would swap the sides and fail below.
    red.ejercitoRival.bAtacante = true;
    // A decoy: the quick-battle block names a different province, so the Bohemia expected below
    // can only come from the network block.
    m_Arranque.m_SPartidaRapida.uIdxProvincia = Idx("GALICIA", DEFCTX_PROVINCIAS);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("LOBY")));
    const uint32_t uSemilla = RandomGetSeed();
    EXPECT_EQ(m_Lanzador.GetContexto(), svcLanzadorPartidaRapida::CONTEXTO_RED);
    EXPECT_EQ(m_Peticiones.back().second, FourCC("BATN"));
    EXPECT_EQ(m_Lanzador.GetIDProvincia(), Provincia("BOHEMIA")) << "the block's province in a session";
    EXPECT_TRUE(Conflicto().bEnRed);
    // The first army is the local player's, here defending; the attacker takes the configuration marked so.
    EXPECT_STREQ(m_Estado.GetJugador(m_Lanzador.GetIDJugadorDefensor())->hTipo.Text(),
                 "JUGADOR_LOCAL_HUMANO");
    EXPECT_EQ(m_Estado.GetJugador(m_Lanzador.GetIDJugadorAtacante())->uIdxIDDef,
              Idx("JUG_AUSTRIA", DEFCTX_JUGADORES));
    EXPECT_STREQ(m_Estado.GetJugador(m_Lanzador.GetIDJugadorAtacante())->hTipo.Text(), "JUGADOR_RED")
        << "the other machine's player, not this one's computer";
    const auto atacantes = Batallones(Conflicto().setAgrupAtacantes.GetAt(0));
    ASSERT_EQ(atacantes.size(), 1u);
    EXPECT_EQ(atacantes[0]->uIdxIDDef, m_Sample.Tropa("INFANTERIA", "AUSTRIA"));

    // Disturbs the seed between the launches. If Launch did not set it itself, the comparison
    // below would find 1.
    RandomSetSeed(1);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("LOBY")));
    EXPECT_EQ(RandomGetSeed(), uSemilla) << "the same seed on every machine and every launch";
}

TEST_F(LanzadorTest, BothMachinesOfANetworkBattleBuildTheSameRecordsFromOneSetUp)
{
    m_Arranque.m_bPartidaRed = true;
    m_bEnSesion = true;
    svcDatosArranque::SPartidaRed& red = m_Arranque.m_SPartidaRed;
    red.uTipoBatalla = 1;
    red.uIdxProvincia = Idx("BOHEMIA", DEFCTX_PROVINCIAS);
    svcDatosArranque::TConfigArmy prusia = Ejercito("PRUSIA", {"CABALLERIA", "INFANTERIA"});
    prusia.uIdxJugador = Idx("JUG_PRUSIA", DEFCTX_JUGADORES);
    svcDatosArranque::TConfigArmy austria = Ejercito("AUSTRIA", {"INFANTERIA"});
    austria.uIdxJugador = Idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
    austria.bAtacante = true;
    // Each machine lists its own army first; whatever this process drew before must not matter either.
    struct SBuilt
    {
        // Run-time ids are kept, not definitions: both launches must hand out the same numbers in
        // the same order, whichever army was listed first.
        uint32_t uAtacante, uDefensor, uAgrupAtacante, uAgrupDefensora, uSemilla;
        std::vector<uint32_t> batallones;
    };
    auto build = [&](const svcDatosArranque::TConfigArmy& propio, const svcDatosArranque::TConfigArmy& otro)
    {
        red.ejercitoPropio = propio;
        red.ejercitoRival = otro;
        // Seven draws before each launch move the C generator on, so the two builds begin at
        // different points of its sequence. Equal results then show that they do not depend on it.
        for (int i = 0; i < 7; ++i)
            platform::CrtRand();
        EXPECT_TRUE(m_Lanzador.Launch(FourCC("LOBY")));
        SBuilt built{m_Lanzador.GetIDJugadorAtacante(), m_Lanzador.GetIDJugadorDefensor(),
                     Conflicto().setAgrupAtacantes.GetAt(0), Conflicto().setAgrupDefensoras.GetAt(0),
                     RandomGetSeed(), {}};
        // The attacker's battalions are collected first in both builds, so the lists can be
        // compared element by element.
        for (uint32_t uAgrup : {built.uAgrupAtacante, built.uAgrupDefensora})
            for (const SBatallon* pBatallon : Batallones(uAgrup))
                built.batallones.push_back(pBatallon->uIDBatallon);
        return built;
    };
    // The host lists Prussia as its own army and the joiner lists Austria. Austria attacks in
    // both, because the attacker mark travels with the configuration and not with its place in the
    // block.
    const SBuilt host = build(prusia, austria);
    const SBuilt joiner = build(austria, prusia);
    EXPECT_EQ(host.uAtacante, joiner.uAtacante);
    EXPECT_EQ(host.uDefensor, joiner.uDefensor);
    EXPECT_EQ(host.uAgrupAtacante, joiner.uAgrupAtacante);
    EXPECT_EQ(host.uAgrupDefensora, joiner.uAgrupDefensora);
    EXPECT_EQ(host.uSemilla, joiner.uSemilla);
    EXPECT_EQ(host.batallones, joiner.batallones);
    // Two Prussian battalions and one Austrian. Without this check two empty lists would also
    // compare equal.
    EXPECT_GE(host.batallones.size(), 3u) << "the three battalions at least";
}

TEST_F(LanzadorTest, SetUpsNamingNoDefinitionFailOrSkipAsTheyShould)
{
    LogCapture log;
    m_Lanzador.SetDefaultArmies(Ejercito("RUSIA", {"INFANTERIA"}), Ejercito("AUSTRIA", {"INFANTERIA"}));
    m_Lanzador.SetDefaultBattle(1);
    // Written after SetDefaultBattle, which fills in the province itself; the other way round the
    // zero would be lost.
    m_Arranque.m_SPartidaRapida.uIdxProvincia = 0;
    EXPECT_FALSE(m_Lanzador.Launch(FourCC("MENU")));
    EXPECT_TRUE(log.Contains("the battle province 0 has no definition; no battle"));

    m_Lanzador.SetDefaultBattle(0);
    // The call above restored a valid province, so this launch gets as far as the player check and
    // fails there.
    m_Arranque.m_SPartidaRapida.CPUArmy.uIdxJugador = 77;
    EXPECT_FALSE(m_Lanzador.Launch(FourCC("MENU")));
    EXPECT_TRUE(log.Contains("the player definition 77 names no country to add; no battle"));
    // The index is valid by itself. What makes the launch fail is that the attacker and the
    // defender are the same player.
    m_Arranque.m_SPartidaRapida.CPUArmy.uIdxJugador = m_Arranque.m_SPartidaRapida.localArmy.uIdxJugador;
    EXPECT_FALSE(m_Lanzador.Launch(FourCC("MENU"))) << "one player on both sides";
    // Three launches have failed by now, and none of them may have asked for a mode switch.
    EXPECT_TRUE(m_Peticiones.empty());

    // Fills the block again from the default armies, which removes the duplicated player; the
    // unknown troop must therefore be added after this call.
    m_Lanzador.SetDefaultBattle(0);
    m_Arranque.m_SPartidaRapida.localArmy.batallones.push_back(555);
    ASSERT_TRUE(m_Lanzador.Launch(FourCC("MENU")));
    EXPECT_TRUE(log.Contains("the troop definition 555 is unknown; skipped"));
    // One infantry battalion is left: an unknown troop costs only itself, while an unknown
    // province or player stops the whole battle.
    EXPECT_EQ(Batallones(Conflicto().setAgrupAtacantes.GetAt(0)).size(), 1u)
        << "never built from definition 0";
}

TEST_F(LanzadorTest, TechnologyBonusesGoByTroopKindAndNeverBelowZero)
{
    // The sample's rules file, read by Init.
    const svcLanzadorPartidaRapida::SDatosTecnologias& datos = m_Lanzador.GetDatosTecnologias();
    EXPECT_FLOAT_EQ(datos.fPorcentajeMejoraDanyoCarga, 10.0f);
    EXPECT_FLOAT_EQ(datos.fPorcentajeMejoraDanyoCargaAltoMando, 25.0f);

    struct SCaso
    {
        const char* pszNombre;
        uint32_t uTipo;
        svcDatosArranque::STecnologiasDisponibles tecnologias;
        // A pointer to member lets each row name the one descriptor figure it checks, so a single
        // loop serves charge, melee and resistance cases alike.
        uint32_t TDescTropa::*pCampo;
        uint32_t uEsperado;
    };
    using T = svcDatosArranque::STecnologiasDisponibles;
    // Each figure starts at 50 and a percentage is added to it as points: 25.0 gives 75, not 62.
    // Fractions are cut off. Troop kinds are bits: 0x1 infantry, 0x80 cavalry, 0x1000 artillery.
    const SCaso casos[] = {
        {"cavalry under Alto Mando charges harder", 0x80, T{false, false, false, false, true},
         &TDescTropa::m_uModDanCar, 50 + 25},
        {"infantry under Alto Mando fights harder, truncated", 0x1, T{false, false, false, false, true},
         &TDescTropa::m_uModDanCue, 50 + 12},
        {"infantry under Alto Mando gets no charge bonus", 0x1, T{false, false, false, false, true},
         &TDescTropa::m_uModDanCar, 50},
        {"cavalry with officers' training", 0x80, T{true, false, false, false, false},
         &TDescTropa::m_uModDanCar, 50 + 10},
        {"infantry manoeuvres resist melee", 0x1, T{false, false, true, false, false}, &TDescTropa::m_uResCue,
         50 + 15},
        {"artillery takes no infantry manoeuvres", 0x1000, T{false, false, true, false, false},
         &TDescTropa::m_uResCue, 50},
        {"artillery national manoeuvres resist fire", 0x1000, T{false, false, false, true, false},
         &TDescTropa::m_uResDis, 50 + 20},
    };
    for (const SCaso& caso : casos)
    {
        SCOPED_TRACE(caso.pszNombre);
        // A fresh descriptor for each case, because AplicarTecnologias changes it in place and
        // bonuses would otherwise pile up from row to row.
        TDescTropa atributos = m_Descs.GetTroopDesc(caso.uTipo, 0);
        svcLanzadorPartidaRapida::AplicarTecnologias(datos, caso.tecnologias, caso.uTipo, atributos);
        EXPECT_EQ(atributos.*caso.pCampo, caso.uEsperado);
    }

    TDescTropa artilleria = m_Descs.GetTroopDesc(0x1000, 0);
    svcLanzadorPartidaRapida::AplicarTecnologias(datos, T{false, false, false, true, false}, 0x1000,
                                                 artilleria);
    EXPECT_EQ(artilleria.m_uPrecDis[2], 55u) << "every range's precision";
    // Three action bits are cleared from 0xFF, which leaves 0xE9. National manoeuvres are the one
    // technology given here, so they do not bring those actions back.
    EXPECT_EQ(artilleria.m_uFlagsAccionesDisponibles, 0xFFu & ~0x4u & ~0x2u & ~0x10u)
        << "without officers' training or advanced infantry their actions go";

    // A negative percentage takes a figure down to 0, never round to a huge one; a missing block leaves its
    // percentages as they were.
    CSBNode reglas;
    // Only the one block, with a single key, so the checks can tell a missing key from a missing
    // block.
    const char kTexto[] = ".ALTO_MANDO [ .MEJORA_DANYO_CARGA -80.0 ]";
    ASSERT_TRUE(CSBParser().Parse(reglas, kTexto, std::strlen(kTexto), nullptr));
    m_Lanzador.LoadReglas(reglas);
    // datos is a reference to the launcher's own data, so it shows the new percentages without
    // being fetched again.
    EXPECT_FLOAT_EQ(datos.fPorcentajeMejoraDanyoCargaAltoMando, -80.0f);
    EXPECT_FLOAT_EQ(datos.fPorcentajeMejoraDanyoCarga, 10.0f);
    EXPECT_FLOAT_EQ(datos.fPorcentajeMejoraDanyoCuerpoCuerpo, 0.0f)
        << "the block's key that is missing counts 0";
    // 50 - 80 is -30, and the field is unsigned, so the sum has to be limited to 0 before it is
    // stored.
    TDescTropa caballeria = m_Descs.GetTroopDesc(0x80, 0);
    svcLanzadorPartidaRapida::AplicarTecnologias(datos, T{false, false, false, false, true}, 0x80,
                                                 caballeria);
    EXPECT_EQ(caballeria.m_uModDanCar, 0u);
}
} // namespace
