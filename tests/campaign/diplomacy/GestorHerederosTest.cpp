// The heirs service: its configuration, the initial heirs, births, phases, weddings with a great power and
// with a minor country, cancellations, incompatible governments and the sex a computer player chooses.
#include "DiplomacyFixture.h"

#include "campaign/diplomacy/GestorHerederos.h"
#include "core/sb/SBNode.h"
#include "platform/CrtRand.h"

namespace
{
// Runs the real heirs service against the fixture's world. A test prepares the world, initialises
// the service from a small configuration written to disk, puts the heirs in the phase it needs and
// then plays starts of turn.
class GestorHerederosTest : public DiplomacyFixture
{
protected:
    /// The configuration with every sample player waiting three turns for its heirs.
    std::string Config(const std::string& sinJugador = "") const
    {
        // The player named in sinJugador is left out of the section, which gives a configuration
        // that is complete but for one player.
        std::string jugadores;
        for (const char* pszDef :
             {"JUG_FRANCIA", "JUG_AUSTRIA", "JUG_PRUSIA", "JUG_RUSIA", "JUG_GRAN_BRETANYA", "JUG_SAJONIA"})
            if (sinJugador != pszDef)
                jugadores += std::string(".") + pszDef +
                             " [ .TURNOS_ESPERA_NACIMIENTO 3 .MAX_NOMBRES_HEREDEROS_MASCULINOS 2"
                             " .MAX_NOMBRES_HEREDEROS_FEMENINOS 2 ] ";
        // Phases form a chain through .SIG_FASE: birth, infant, youth, adult. The turn counts in
        // the tests follow from the durations given here, such as 2 for an infant and 2 for the
        // wedding preparations. .MISC has to stay last, because one test cuts the text from there
        // to its end.
        return ".JUGADORES [ " + jugadores +
               "]\n.FASES [ .NACIMIENTO [ .DURACION 0 .SIG_FASE \"INFANTE\" ]"
               " .INFANTE [ .DURACION 2 .MAX_MSG_HEREDEROS_MASCULINOS 1 .MAX_MSG_HEREDEROS_FEMENINOS 1"
               " .SIG_FASE \"JOVEN\" ]"
               " .JOVEN [ .DURACION 1 .SIG_FASE \"ADULTO\" ] .PREPARATIVOS_BODA [ .DURACION 2 .SIG_FASE \"ADULTO\" ] ]\n"
               ".GOBIERNOS_INCOMPATIBLES [ [ .GOBIERNO \"REPUBLICA\" .NOTIFICACION \"NG_PIERDE_HEREDERO\" ] ]\n"
               ".GOBIERNOS_REQUERIDOS_CASAMIENTO [ [ .GOBIERNO \"MONARQUIA\" ] ]\n.MISC [ ]\n";
    }
    // Writes the configuration, hands over the services and only then calls Init. Call it after
    // Preparar(), as it takes the campaign state from the world.
    bool Iniciar(const std::string& texto)
    {
        m_Dir.Write("herederos.sb", texto);
        m_Herederos.SetServiciosHerederos({&m_Jugadores, &m_World.GetEstado(), &m_Mapa});
        return m_Herederos.Init(StrHandle("herederos.sb"), &m_Dip, &m_Relaciones);
    }
    SJugador& Registro(uint32_t uID) { return *m_World.GetEstado().GetJugador(uID); }
    // The position in vecHerederosDisp goes with the sex here: 0 is the male heir and 1 the female
    // one. The result refers to the record in the campaign state, so a test can change the heir's
    // phase through it.
    THeredero& Heredero(uint32_t uIDJugador, size_t i)
    {
        return *m_World.GetEstado().GetHeredero(Registro(uIDJugador).infoHerederos.vecHerederosDisp.at(i));
    }
    /// The player has chosen its heir of that sex, an adult, under a monarchy.
    void Casadero(uint32_t uIDJugador, int32_t sexo)
    {
        // The adult phase is written directly, which skips birth and childhood. The government is
        // the third entry of the level history, so the two before it are only there to fill their
        // places. A second call with the other sex replaces the earlier choice.
        m_Herederos.ElegirHerederoPorSexo(uIDJugador, sexo);
        Heredero(uIDJugador, sexo == 1 ? 1 : 0).state.state = svcGestorHerederos::FASE_ADULTO;
        Registro(uIDJugador).vHistorialNiveles = {StrHandle("I"), StrHandle("II"), StrHandle("MONARQUIA")};
    }
    void Turnos(uint32_t uIDJugador, uint32_t n)
    {
        // Only this player's turns begin. That matters for weddings, where one of the two partners
        // does the counting.
        for (uint32_t i = 0; i < n; ++i)
            m_Herederos.OnInicioTurnoJugador(uIDJugador);
    }

    svcGestorHerederos m_Herederos{svcGestorHerederos::SServicios{}};
};

TEST_F(GestorHerederosTest, AMissingSectionOrPlayerFailsInit)
{
    Preparar();
    // One missing player is enough to fail, and the players read before the failure must not
    // remain.
    EXPECT_FALSE(Iniciar(Config("JUG_RUSIA")));
    EXPECT_TRUE(m_Herederos.GetInfoJugadores().empty());
    std::string sinMisc = Config();
    // Cuts the text from .MISC to its end; as that section is the last, the others stay complete.
    sinMisc.erase(sinMisc.find(".MISC"));
    EXPECT_FALSE(Iniciar(sinMisc));
    // No test writes this file, so Init meets a name it cannot open.
    EXPECT_FALSE(m_Herederos.Init(StrHandle("no_existe.sb"), &m_Dip, &m_Relaciones));
    EXPECT_FALSE(m_Herederos.IsInitHerederos());
}

TEST_F(GestorHerederosTest, InitialHeirsAreNamedFromTheScriptGeneratorAndBornTogether)
{
    Preparar();
    // Reads the first number the seed gives, then seeds again so that Init draws the same one.
    // Nothing else may draw between the second seeding and Init.
    platform::CrtSrand(7);
    const uint32_t uPrimero = static_cast<uint32_t>(platform::CrtRand());
    platform::CrtSrand(7);
    ASSERT_TRUE(Iniciar(Config()));
    // The first player's male heir takes the first draw.
    const uint32_t uPrimerJugador = m_World.GetEstado().FirstJugador()->uIDJugador;
    // The draw is scaled to the two male names configured: 2 * r / 32768 + 1 gives 1 or 2. A draw
    // of 10000 gives 0 + 1 = 1, and one of 20000 gives 1 + 1 = 2.
    const std::string esperado = std::string("LTEXT_HEREDERO_") +
                                 m_World.GetEstado().GetIDDefJugador(uPrimerJugador).Text() + "_M_" +
                                 std::to_string(2 * uPrimero / 32768 + 1);
    EXPECT_EQ(Heredero(uPrimerJugador, 0).hNombre.Text(), esperado);
    EXPECT_EQ(Heredero(m_uFrancia, 1).sexo, 1);
    EXPECT_EQ(Heredero(m_uFrancia, 0).state.state, svcGestorHerederos::FASE_NO_NACIDO);

    // The wait of three turns has to pass in full: three starts of turn leave the heirs unborn and
    // the fourth brings the birth.
    Turnos(m_uFrancia, 3);
    EXPECT_EQ(Heredero(m_uFrancia, 0).state.state, svcGestorHerederos::FASE_NO_NACIDO);
    EXPECT_TRUE(Lineas("NG_CAMBIO_FASE_HEREDERO_NACIMIENTO").empty());
    Turnos(m_uFrancia, 1);
    EXPECT_EQ(Heredero(m_uFrancia, 0).state.state, svcGestorHerederos::FASE_NACIMIENTO);
    EXPECT_EQ(Heredero(m_uFrancia, 1).state.state, svcGestorHerederos::FASE_NACIMIENTO);
    // Two heirs are born but the player gets one notice for both.
    EXPECT_EQ(Lineas("NG_CAMBIO_FASE_HEREDERO_NACIMIENTO").size(), 1u);
}

TEST_F(GestorHerederosTest, APhaseOfDurationTwoEndsAtTheThirdStartOfTurn)
{
    Preparar();
    ASSERT_TRUE(Iniciar(Config()));
    m_Herederos.ElegirHeredero(m_uFrancia, 1);
    THeredero& h = Heredero(m_uFrancia, 1);
    // The phase is set by hand, and its turn counter runs from here: with a duration of 2 the heir
    // is still an infant after two starts of turn and moves on at the third. The new phase begins
    // counting at 0.
    h.state.state = svcGestorHerederos::FASE_INFANTE;
    Turnos(m_uFrancia, 2);
    EXPECT_EQ(h.state.state, svcGestorHerederos::FASE_INFANTE);
    Turnos(m_uFrancia, 1);
    EXPECT_EQ(h.state.state, svcGestorHerederos::FASE_JOVEN);
    EXPECT_EQ(h.state.uTurnos, 0u);
    EXPECT_EQ(Lineas("NG_CAMBIO_FASE_HEREDERO"),
              std::vector<std::string>{N("NG_CAMBIO_FASE_HEREDERO", m_uFrancia, m_uFrancia, 3, {h.uIDThis})});
    // Birth has a next phase in the configuration, yet its duration of 0 keeps the heir there for
    // as long as turns alone go by.
    h.state.state = svcGestorHerederos::FASE_NACIMIENTO;
    Turnos(m_uFrancia, 5);
    EXPECT_EQ(h.state.state, svcGestorHerederos::FASE_NACIMIENTO) << "a duration of 0 never ends";
}

TEST_F(GestorHerederosTest, WhoMayMarry)
{
    Preparar();
    ASSERT_TRUE(Iniciar(Config()));
    Casadero(m_uFrancia, 0);
    Casadero(m_uAustria, 0);
    Casadero(m_uSajonia, 1);
    EXPECT_FALSE(m_Herederos.PuedenCasarse(m_uFrancia, m_uAustria)) << "same sex";
    EXPECT_TRUE(m_Herederos.PuedenCasarse(m_uFrancia, m_uSajonia));
    // Austria now puts forward its female heir instead of the male one, which removes the only
    // obstacle.
    Casadero(m_uAustria, 1);
    EXPECT_TRUE(m_Herederos.PuedenCasarse(m_uFrancia, m_uAustria));
    // Replaces the monarchy set by Casadero, the one government the configuration accepts for a
    // marriage. The heirs themselves are unchanged.
    Registro(m_uAustria).vHistorialNiveles[2] = StrHandle("REPUBLICA");
    EXPECT_FALSE(m_Herederos.PuedenCasarse(m_uFrancia, m_uAustria)) << "a government without marriages";
    m_World.m_Eliminados.insert(m_uSajonia);
    EXPECT_FALSE(m_Herederos.PuedenCasarse(m_uFrancia, m_uSajonia));
}

TEST_F(GestorHerederosTest, AWeddingWithAMinorCountryBringsItsCountryOver)
{
    Preparar();
    ASSERT_TRUE(Iniciar(Config()));
    Casadero(m_uFrancia, 0);
    Casadero(m_uSajonia, 1);
    // Saxony is named first, yet France gets the preparations and Saxony the partner's phase: with
    // a minor country the great power leads, whatever the order of the arguments.
    m_Herederos.ConcertarBoda(m_uSajonia, m_uFrancia);
    EXPECT_EQ(Heredero(m_uFrancia, 0).state.state, svcGestorHerederos::FASE_PREPARATIVOS_BODA);
    EXPECT_EQ(Heredero(m_uSajonia, 1).state.state, svcGestorHerederos::FASE_PREPARATIVOS_PAREJA);
    // The minor country does not count the preparations, so even five of its turns bring the
    // wedding no closer.
    Turnos(m_uSajonia, 5);
    EXPECT_TRUE(m_Herederos.EstanPrometidos(m_uFrancia, m_uSajonia));
    // Two turns use up the duration, and the wedding is held at the third start of turn, as with
    // any phase of duration 2.
    Turnos(m_uFrancia, 2);
    EXPECT_TRUE(m_Herederos.TieneBodaEnCurso(m_uFrancia));
    Turnos(m_uFrancia, 1);
    EXPECT_TRUE(m_Herederos.EstanCasados(m_uFrancia, m_uSajonia));
    EXPECT_EQ(Lineas("anexionar"), std::vector<std::string>{L("anexionar", {m_uFrancia, Pais(m_uSajonia)})});
}

TEST_F(GestorHerederosTest, AWeddingOfGreatPowersMakesThemFriendsAndANewOneCancelsTheOld)
{
    Preparar();
    ASSERT_TRUE(Iniciar(Config()));
    Casadero(m_uFrancia, 0);
    Casadero(m_uAustria, 1);
    Casadero(m_uPrusia, 1);
    m_Herederos.ConcertarBoda(m_uFrancia, m_uAustria);
    // France can be engaged to one partner only, so the second wedding releases Austria's heir,
    // who is an adult again. Between great powers the first argument leads, here Prussia, and its
    // turns are the ones that count.
    m_Herederos.ConcertarBoda(m_uPrusia, m_uFrancia);
    EXPECT_EQ(Heredero(m_uAustria, 1).state.state, svcGestorHerederos::FASE_ADULTO);
    EXPECT_EQ(Heredero(m_uPrusia, 1).state.state, svcGestorHerederos::FASE_PREPARATIVOS_BODA);
    Turnos(m_uPrusia, 3);
    EXPECT_TRUE(m_Herederos.EstanCasados(m_uPrusia, m_uFrancia));
    // Where a minor country would be annexed, a wedding between great powers shows in the
    // relation, which is expected at 40.
    EXPECT_FLOAT_EQ(H(m_uPrusia, m_uFrancia), 40.0f);

    // Being married does not protect the heir: it is lost when the government turns incompatible.
    // The notice sent is the one the configuration gives for that government.
    m_Herederos.GobiernoIncompatible(m_uPrusia, StrHandle("REPUBLICA"));
    EXPECT_EQ(Heredero(m_uPrusia, 1).state.state, svcGestorHerederos::FASE_PERDIDO);
    EXPECT_EQ(Lineas("NG_PIERDE_HEREDERO").size(), 1u);
}

TEST_F(GestorHerederosTest, AnAcceptedProposalArrangesTheWeddingItsPreparationsEndIn)
{
    // Has to be set before Preparar(), so that the diplomacy service under test works with this
    // heirs service and an accepted proposal reaches it.
    m_pHerederosReales = &m_Herederos;
    Preparar();
    ASSERT_TRUE(Iniciar(Config()));
    Casadero(m_uPrusia, 0);
    Casadero(m_uRusia, 1);
    TMensajeDiplomatico msg;
    msg.tipo = svcGestorDiplomacia::MD_PROPOSICIONMATRIMONIO;
    msg.uIDJugadorEmisor = m_uPrusia;
    msg.uIDJugadorReceptor = m_uRusia;
    msg.contexto = svcGestorDiplomacia::CT_DIPLOMACIA_ACEPTAR;
    // A what-if of the proposal arranges nothing.
    m_Dip.PushEstadoVirtual();
    m_Dip.AplicarMensajeDiplomatico(msg);
    m_Dip.PopEstadoVirtual();
    EXPECT_FALSE(m_Herederos.TieneBodaEnCurso(m_uPrusia));

    // Validation still passes after the what-if, which shows that both heirs were left free to
    // marry.
    ASSERT_TRUE(m_Dip.ValidarMensaje(&msg));
    m_Dip.AplicarMensajeDiplomatico(msg);
    EXPECT_TRUE(m_Herederos.EstanPrometidos(m_uPrusia, m_uRusia));
    // A cancelled wedding keeps the partner link but makes no marriage; the proposal arranges it again.
    m_Herederos.CancelarBoda(m_uPrusia);
    EXPECT_EQ(Heredero(m_uRusia, 1).state.state, svcGestorHerederos::FASE_ADULTO);
    EXPECT_FALSE(m_Herederos.EstanCasados(m_uPrusia, m_uRusia));
    m_Dip.AplicarMensajeDiplomatico(msg);
    EXPECT_EQ(Heredero(m_uPrusia, 0).state.state, svcGestorHerederos::FASE_PREPARATIVOS_BODA);
    // The second arrangement starts its preparations from the beginning, with no turns kept from
    // the cancelled one.
    EXPECT_EQ(Heredero(m_uPrusia, 0).state.uTurnos, 0u);
    // The proposer, a great power, counts the two turns of preparations; the wedding follows them.
    Turnos(m_uRusia, 3);
    Turnos(m_uPrusia, 2);
    // The counter has reached the duration, but the phase changes only at the next start of turn.
    EXPECT_EQ(Heredero(m_uPrusia, 0).state.uTurnos, 2u);
    EXPECT_TRUE(m_Herederos.TieneBodaEnCurso(m_uPrusia));
    // Engaged is not married.
    EXPECT_FALSE(m_Herederos.EstanCasados(m_uPrusia, m_uRusia));
    Turnos(m_uPrusia, 1);
    EXPECT_EQ(Heredero(m_uPrusia, 0).state.state, svcGestorHerederos::FASE_CASADO);
    EXPECT_EQ(Heredero(m_uRusia, 1).state.state, svcGestorHerederos::FASE_CASADO);
    EXPECT_TRUE(m_Herederos.EstanCasados(m_uPrusia, m_uRusia));
    EXPECT_FLOAT_EQ(H(m_uPrusia, m_uRusia), 40.0f);
    // Married players may not declare war on each other.
    EXPECT_FALSE(m_pEvaluador->CanDeclararGuerra(m_uPrusia, m_uRusia, true));
}

TEST_F(GestorHerederosTest, AComputerPlayerLeansTowardsTheRarerSex)
{
    Preparar();
    ASSERT_TRUE(Iniciar(Config()));
    // Two players choose a male heir and one a female heir, which gives the counts the formula
    // below uses.
    m_Herederos.ElegirHerederoPorSexo(m_uFrancia, 0);
    m_Herederos.ElegirHerederoPorSexo(m_uAustria, 0);
    m_Herederos.ElegirHerederoPorSexo(m_uPrusia, 1);
    // f 1, m 2: female when the draw c = 3 * r / 32768 + 1 is below 2.
    for (uint32_t uSemilla : {1u, 2u, 3u, 4u, 5u})
    {
        // The seed is set twice so that the test and the service see the same draw. As c runs from
        // 1 to 3, only c = 1 gives a female heir: a draw of 10922 makes 32766 / 32768 = 0 and c =
        // 1, while 10923 makes 32769 / 32768 = 1 and c = 2.
        platform::CrtSrand(uSemilla);
        const uint32_t c = 3u * static_cast<uint32_t>(platform::CrtRand()) / 32768u + 1u;
        platform::CrtSrand(uSemilla);
        EXPECT_EQ(m_Herederos.SexoParaElegir(m_uRusia), c < 2 ? 1u : 0u) << uSemilla;
    }
}
} // namespace
