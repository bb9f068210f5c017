// The history service over a bare campaign state: what the mask keeps, battles, recordings before the first
// entry, the turn lookups and the sums over the last turns.
#include "campaign/world/players/GestorHistorial.h"

#include "campaign/state/EstadoJuego.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives the history service over a state of its own. Each test opens turns with Turno, records
// through the service or straight into the map data, and reads back through the service. The
// member order matters: the service is given the address of m_Estado, so the state must be
// declared before it and outlive it.
class GestorHistorialTest : public ::testing::Test
{
protected:
    GestorHistorialTest() { m_Historial.Init(nullptr); }

    /// Opens the entry of the turn.
    void Turno(uint32_t uTurno)
    {
        // The turn number is set first, so that the entry opened next belongs to uTurno and not to
        // the turn before.
        m_Estado.GetDatosMapa().m_uActTurn = uTurno;
        m_Historial.OnInicioTurno();
    }
    // Returns the kinds of the kept events in the order the service gives them. Player 0 and the
    // full mask filter nothing: Tipos(1) finds events of players 1 and 2 alike.
    std::vector<int32_t> Tipos(uint32_t uTurno, uint32_t uJugador = 0, uint32_t uMascara = 0xFFFFFFFF) const
    {
        std::vector<THistEventos> eventos;
        m_Historial.GetEventos(uTurno, uJugador, uMascara, eventos);
        std::vector<int32_t> tipos;
        for (const THistEventos& e : eventos)
            tipos.push_back(e.tipo);
        return tipos;
    }
    static THistBatalla Batalla(uint32_t uAtacante, uint32_t uDefensor, int32_t resultado)
    {
        THistBatalla b;
        b.uIDJugAtacante = uAtacante;
        b.uIDJugDefensor = uDefensor;
        b.resultado = resultado;
        return b;
    }

    SStringTableScope m_Strings;
    CEstadoJuego m_Estado{CEstadoJuego::SServicios{}};
    svcGestorHistorial m_Historial{&m_Estado};
};

TEST_F(GestorHistorialTest, TheDefaultMaskKeepsEveryKindButTheMoves)
{
    // Before the first entry nothing is kept.
    m_Historial.RegistrarBatallonCreado(1, 10, 3);
    m_Historial.RegistrarBatalla(Batalla(1, 2, 1));
    EXPECT_EQ(m_Estado.GetDatosMapa().GetNumHistorialTurn(), 0u);
    Turno(1);
    // 0x3FFFCF is the low 22 bits without 0x10 and 0x20, the two values missing between 0x8 and
    // 0x40 in the list below.
    EXPECT_EQ(m_Historial.GetFlagsAccionesSave(), 0x3FFFCFu);
    m_Historial.RegistrarBatallonCreado(1, 10, 3);
    m_Historial.RegistrarBarcoCreado(1, 11, 4);
    m_Historial.RegistrarEdificioCreado(2, 12, 5);
    m_Historial.RegistrarEdificioMejorado(2, 12, 6, 5);
    m_Historial.RegistrarAgrupacionMovida(0, 1, 10, 11);
    m_Historial.RegistrarAgrupacionMovida(1, 1, 10, 11);
    m_Historial.RegistrarAgrupacionMovida(7, 1, 10, 11);
    m_Historial.RegistrarMandoAscendido(1, 99, 2);
    m_Historial.RegistrarCambioGobierno(1, StrHandle("Republica"));
    m_Historial.RegistrarEstadoDiplomatico(1, 2, 0);
    m_Historial.RegistrarInvasionProvincia(1, 10);
    m_Historial.RegistrarLiberacionProvincia(2, 10);
    m_Historial.RegistrarAsimilacionMilitar(1, 7);
    m_Historial.RegistrarAsimilacionPacifica(2, 8);
    m_Historial.RegistrarTecnologiaDescubierta(1, 4);
    EXPECT_EQ(Tipos(1), (std::vector<int32_t>{0x1, 0x2, 0x4, 0x8, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000,
                                              0x2000}));
    // The diplomatic change between 1 and 2 is filed under player 1, its first argument, so 0x100
    // is absent here.
    EXPECT_EQ(Tipos(1, 2), (std::vector<int32_t>{0x4, 0x8, 0x400, 0x1000}));
    EXPECT_EQ(Tipos(1, 0, 0x40), (std::vector<int32_t>{0x40}));
    std::vector<THistEventos> eventos;
    m_Historial.GetEventos(1, 1, 0x80, eventos);
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(std::u16string(eventos[0].cambioGobierno.szName), u"Republica");
    // Battles are kept whatever the mask.
    m_Historial.RegistrarBatalla(Batalla(1, 2, 1));
    // The argument is a player, not a turn: 2 defended in the battle just recorded, 3 took no
    // part.
    EXPECT_TRUE(m_Historial.HayBatallasEnTurno(2));
    EXPECT_FALSE(m_Historial.HayBatallasEnTurno(3));
}

TEST_F(GestorHistorialTest, BattlesOfTheCurrentTurnAndLookupsBeyondTheLastTurn)
{
    Turno(1);
    m_Historial.RegistrarBatalla(Batalla(1, 2, 1));
    Turno(2);
    m_Historial.RegistrarBatalla(Batalla(3, 1, 4));
    m_Historial.RegistrarBatalla(Batalla(1, 3, 2));
    // Player 1 is in both battles of turn 2. The first recorded is returned, the one he defends,
    // with result 4.
    EXPECT_EQ(m_Historial.GetBatallaTurnoActual(1).resultado, 4);
    EXPECT_EQ(m_Historial.GetBatallaTurnoActual(2).resultado, 0); // no battle of the player this turn
    EXPECT_EQ(m_Historial.GetBatallaTurnoActual(2).uIDJugAtacante, 0u);
    std::vector<THistBatalla> batallas;
    m_Historial.GetBatallas(9, 0, batallas); // beyond the last: the newest entry
    EXPECT_EQ(batallas.size(), 2u);
    batallas.clear();
    m_Historial.GetBatallas(1, 2, batallas);
    ASSERT_EQ(batallas.size(), 1u);
    EXPECT_EQ(batallas[0].resultado, 1);
}

TEST_F(GestorHistorialTest, TheLastAssimilationIsLookedForBeforeTheCurrentTurn)
{
    Turno(1);
    // When no earlier turn holds the assimilation, the answer is the current turn's number: 1
    // here, and 3 in the last two checks for the same reason.
    EXPECT_EQ(m_Historial.GetTurnoUltimaAsimilacion(1, 7), 1u);
    m_Historial.RegistrarAsimilacionPacifica(1, 7);
    Turno(2);
    Turno(3);
    m_Historial.RegistrarAsimilacionMilitar(1, 7); // the current turn is never looked at
    EXPECT_EQ(m_Historial.GetTurnoUltimaAsimilacion(1, 7), 1u);
    EXPECT_EQ(m_Historial.GetTurnoUltimaAsimilacion(1, 8), 3u);
    EXPECT_EQ(m_Historial.GetTurnoUltimaAsimilacion(2, 7), 3u);
}

TEST_F(GestorHistorialTest, SumsTakeThePlayersFirstBalanceOfTheLastTurns)
{
    for (uint32_t uTurno = 1; uTurno <= 3; ++uTurno)
    {
        Turno(uTurno);
        THistBalance balance;
        balance.uIDJugador = 5;
        balance.ingresoTurno.iDinero = static_cast<int32_t>(uTurno * 10);
        balance.consumoTurno.iComida = static_cast<int32_t>(uTurno);
        if (uTurno != 2)
            m_Estado.GetDatosMapa().AddBalanceHistorialTurnoActual(balance);
        // The same object is added again with other money, so its consumption is still uTurno.
        balance.ingresoTurno.iDinero = 1000; // a second balance of the player is not counted
        m_Estado.GetDatosMapa().AddBalanceHistorialTurnoActual(balance);
    }
    // Turn 2's first balance is the 1000 one.
    EXPECT_EQ(m_Historial.GetIngresosUltimosTurnos(5, 2).iDinero, 30 + 1000);
    EXPECT_EQ(m_Historial.GetIngresosUltimosTurnos(5, 9).iDinero, 30 + 1000 + 10);
    // Turn 2's food comes from its 1000 balance, which still carries iComida 2: 1 + 2 + 3 = 6.
    EXPECT_EQ(m_Historial.GetConsumosUltimosTurnos(5, 3).iComida, 6);
    EXPECT_EQ(m_Historial.GetIngresosUltimosTurnos(6, 3).iDinero, 0);
    std::vector<THistBalance> balances;
    // Unlike the sums, this lookup returns both balances of turn 3.
    m_Historial.GetBalances(3, 0, balances);
    EXPECT_EQ(balances.size(), 2u);
}
} // namespace
