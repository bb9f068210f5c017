// The players service over the sample campaign: players built through the factory, lookups, the active
// players, the rankings with their ties, the score places, the turn hooks, and a failed start.
#include "campaign/defs/JugadorDefs.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/players/GestorJugadores.h"
#include "core/files/FileSystem.h"
#include "support/CampaignWorldStage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Puts five players into the sample campaign and creates the players service over the same state,
// definitions and rules. SetUp stops short of Init, so that a test can start the service with
// Arranca or make the start fail with another file name. Tests then write to the players' records
// directly and check what the service answers.
class PlayersServiceTest : public CCampaignWorldStage
{
protected:
    void SetUp() override
    {
        // The creators must be registered before Init, which builds the players through the
        // factory.
        RegisterCampaignWorldCreators();
        m_Dir.Write("avisos.sb", "[ .ID \"NG_X\" .TEXT \"LTEXT_X\" ]");
        AddSearchPath(m_Dir.Path().string());
        // The order of these calls fixes the indices used throughout: m_Ids[3] is Saxony, the one
        // that is no great power, and Prussia comes last as the local human.
        for (const char* pszDef : {"JUG_FRANCIA", "JUG_AUSTRIA", "JUG_RUSIA", "JUG_SAJONIA"})
            m_Ids.push_back(Jugador(pszDef));
        m_Ids.push_back(Jugador("JUG_PRUSIA", "JUGADOR_LOCAL_HUMANO"));
        m_pServicio = std::make_unique<svcGestorJugadores>(
            svcGestorJugadores::SServicios{&m_Estado, &m_Sample.m_Defs.GetDefJugadores(), &m_Reglas});
    }
    bool Arranca() { return m_pServicio->Init(m_pRaiz, StrHandle("avisos.sb")); }

    TempDir m_Dir;
    std::vector<uint32_t> m_Ids; ///< France, Austria, Russia, Saxony, Prussia (the local human)
    std::unique_ptr<svcGestorJugadores> m_pServicio;
};

TEST_F(PlayersServiceTest, PlayersAreBuiltInTheStatesOrderAndFoundByEveryKey)
{
    ASSERT_TRUE(Arranca());
    svcGestorJugadores& s = *m_pServicio;
    ASSERT_EQ(s.GetNumJugadores(), 5u);
    std::vector<uint32_t> ids;
    s.GetIDsJugadores(ids);
    EXPECT_EQ(ids, m_Ids);
    // The vector still holds the five ids of the previous call. Getting exactly four back shows
    // that it is emptied before it is filled.
    s.GetIDsJugadoresActivos(ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{m_Ids[0], m_Ids[1], m_Ids[2], m_Ids[4]})) << "Saxony is no great power";
    CKeyedPoolList activos(true);
    s.GetSetJugadoresActivos(activos);
    EXPECT_EQ(s.CuentaJugadoresActivos(activos), 4u);

    ASSERT_NE(s.GetJugador(m_Ids[1]), nullptr);
    EXPECT_EQ(s.GetJugador(m_Ids[1])->GetIDJugador(), m_Ids[1]);
    EXPECT_EQ(s.GetJugador(4242), nullptr);
    const uint32_t uIdxRusia = Idx("JUG_RUSIA", DEFCTX_JUGADORES);
    EXPECT_EQ(s.GetIDJugadorPorIdxDef(uIdxRusia), m_Ids[2]);
    EXPECT_EQ(s.GetJugadorPorIdxDef(uIdxRusia), s.GetJugadorAt(2));
    // Lookups by definition also find a player who is not active. An unknown definition gives 0,
    // which therefore stands for no player.
    EXPECT_EQ(s.GetIDJugadorPorDef(StrHandle("JUG_SAJONIA")), m_Ids[3]);
    EXPECT_EQ(s.GetIDJugadorPorDef(StrHandle("JUG_NADIE")), 0u);
    EXPECT_EQ(s.GetIDJugadorLocalHumano(), m_Ids[4]);
    EXPECT_TRUE(s.IsLocalHumano(m_Ids[4]));
    EXPECT_FALSE(s.IsLocalHumano(m_Ids[0]));
    EXPECT_EQ(s.GetIDPaisInicial(m_Ids[0]), Record(m_Ids[0]).uIDPaisInicial);
    EXPECT_FALSE(s.IsJugadorEliminado(m_Ids[0]));
    EXPECT_TRUE(s.CheckPaisInicialJugador(m_Ids[0]));

    // A notice through the converter reaches its player as the converter composed it.
    s.AddNotificacion(m_Ids[0], m_Ids[1], 3, StrHandle("NG_X"), {1, 2}, {}, StrHandle(""));
    sNotificacion aviso;
    ASSERT_TRUE(s.SacarMensajeJugador(m_Ids[0], aviso));
    EXPECT_EQ(aviso.uIDJugadorSrc, m_Ids[1]);
    EXPECT_EQ(aviso.tipo, CConvNotificacionesGest::kTipoDesconocido);
    EXPECT_EQ(aviso.params, (std::vector<uint32_t>{1, 2}));
    // Taking a notice removes it from the player's queue, so the second attempt finds nothing.
    EXPECT_FALSE(s.SacarMensajeJugador(m_Ids[0], aviso));
}

TEST_F(PlayersServiceTest, GreatPowersAmongAListAndTheCapitalsBesieger)
{
    ASSERT_TRUE(Arranca());
    const svcGestorJugadores& s = *m_pServicio;
    const uint32_t uFrancia = Record(m_Ids[0]).uIDPaisInicial;
    EXPECT_FALSE(s.IsPaisEnAlcance(4242, 0, uFrancia)) << "nobody reaches anything";

    CKeyedPoolList jugadores(true);
    for (const uint32_t uID : {m_Ids[0], m_Ids[3], 4242u})
        jugadores.Insert(uID);
    EXPECT_EQ(s.CountCheckPaisInicial(jugadores), 1u) << "Saxony is no great power and 4242 nobody";

    const CJugador& francia = *s.GetJugador(m_Ids[0]);
    EXPECT_EQ(francia.GetIDAsediadorCapital(), 0u);
    const sPais* pPais = m_Estado.GetDatosMapa().GetPais(uFrancia);
    ASSERT_NE(pPais, nullptr);
    sProvincia* pCapital = m_Estado.GetDatosMapa().GetProvinciaDeCapital(pPais->uIDCapital);
    ASSERT_NE(pCapital, nullptr);
    // The siege is written on the capital's province after the player object was fetched. The same
    // object then answers with the new besieger, so the value is read from the province at each
    // question and not kept in the player.
    pCapital->infoAsedio.uIDJugador = m_Ids[1];
    pCapital->infoAsedio.uTurnos = 2;
    EXPECT_EQ(francia.GetIDAsediadorCapital(), m_Ids[1]);
    EXPECT_EQ(francia.GetAsedioCapital(), 2u);
}

TEST_F(PlayersServiceTest, WithoutANoticesFileNothingStays)
{
    EXPECT_FALSE(m_pServicio->Init(m_pRaiz, StrHandle("ninguno.sb")));
    EXPECT_FALSE(m_pServicio->IsInitd());
    // The count is 0 straight after the failed start, before the tree has been updated. Players
    // already created are only marked as killed by then, and UpdateAll below lets them go.
    EXPECT_EQ(m_pServicio->GetNumJugadores(), 0u);
    m_pTree->UpdateAll(); // the killed players are freed
    EXPECT_EQ(m_pServicio->GetJugador(m_Ids[0]), nullptr);
}

TEST_F(PlayersServiceTest, RankingsPlaceTiesByListOrderAndWealthByPoints)
{
    ASSERT_TRUE(Arranca());
    svcGestorJugadores& s = *m_pServicio;
    Record(m_Ids[0]).banderasCapturadas = 3;
    Record(m_Ids[1]).banderasCapturadas = 3;
    Record(m_Ids[2]).banderasCapturadas = 5;
    // Emptying every stock first leaves money as the only one that differs, so the places in the
    // others depend on list order alone.
    for (const uint32_t uID : m_Ids)
        Record(uID).riquezas = sRiquezas();
    Record(m_Ids[0]).riquezas.iDinero = 50;
    Record(m_Ids[1]).riquezas.iDinero = 100;
    Record(m_Ids[2]).riquezas.iDinero = 50;
    Record(m_Ids[4]).riquezas.iDinero = 10;
    // The rankings are computed here, so the records must be filled in before this call.
    s.OnInicioTurno();

    EXPECT_EQ(s.GetPosicionBanderas(m_Ids[2]), 1u);
    EXPECT_EQ(s.GetPosicionBanderas(m_Ids[1]), 2u) << "of equal flags, the later player";
    EXPECT_EQ(s.GetPosicionBanderas(m_Ids[0]), 3u);
    EXPECT_EQ(s.GetPosicionBanderas(m_Ids[4]), 0u) << "no flag captured";
    EXPECT_EQ(s.GetPosicionBanderas(m_Ids[3]), 0u) << "not an active player";

    // Money: Austria 5, Russia 4 and France 3 (of equal amounts the later first), Prussia 2; each other
    // stock is equal everywhere: Prussia 5, Russia 4, Austria 3, France 2.
    EXPECT_EQ(s.GetPosicionRiqueza(m_Ids[4]), 1u) << "Prussia 17";
    // With four active players, places 1 to 4 earn 5, 4, 3 and 2 points. The totals add the money
    // points to three equal stocks: Russia 4 + 3 x 4 = 16, Austria 5 + 3 x 3 = 14, France 3 + 3 x
    // 2 = 9. Austria has the most money and still comes third.
    EXPECT_EQ(s.GetPosicionRiqueza(m_Ids[2]), 2u) << "Russia 16";
    EXPECT_EQ(s.GetPosicionRiqueza(m_Ids[1]), 3u) << "Austria 14";
    EXPECT_EQ(s.GetPosicionRiqueza(m_Ids[0]), 4u) << "France 9";
    EXPECT_EQ(s.GetPosicionRiqueza(m_Ids[3]), 0u);

    // The score table places every active player; Saxony has no place.
    for (const uint32_t uID : {m_Ids[0], m_Ids[1], m_Ids[2], m_Ids[4]})
        EXPECT_NE(s.GetPosicionPuntuacion(uID), 0u);
    EXPECT_EQ(s.GetPosicionPuntuacion(m_Ids[3]), 0u);
    EXPECT_EQ(s.GetRanking().puntuaciones.size(), 4u);
}

TEST_F(PlayersServiceTest, AGameEnteredInsideATurnComputesItsRankingsAtTheFirstQuestion)
{
    // No turn start has run since the service started, as when a game saved during a turn is loaded.
    ASSERT_TRUE(Arranca());
    svcGestorJugadores& s = *m_pServicio;
    Record(m_Ids[2]).banderasCapturadas = 5;
    // The question itself has to trigger the computation. Flags are asked first, and the score
    // places below must be ready as well.
    EXPECT_EQ(s.GetPosicionBanderas(m_Ids[2]), 1u);
    for (const uint32_t uID : {m_Ids[0], m_Ids[1], m_Ids[2], m_Ids[4]})
        EXPECT_NE(s.GetPosicionPuntuacion(uID), 0u);
    // Computed once: later changes wait for the next turn start.
    Record(m_Ids[0]).banderasCapturadas = 9;
    // France now has 9 flags against Russia's 5, but the places were fixed by the first question.
    EXPECT_NE(s.GetPosicionBanderas(m_Ids[0]), 1u);
    s.OnInicioTurno();
    EXPECT_EQ(s.GetPosicionBanderas(m_Ids[0]), 1u);
}

TEST_F(PlayersServiceTest, TurnHooksSkipTurnZeroAndEliminatedPlayersButTheEndClearsEveryone)
{
    ASSERT_TRUE(Arranca());
    svcGestorJugadores& s = *m_pServicio;
    // A recognisable non-empty amount, so that a copied or cleared field can be told from an
    // untouched one.
    const sRiquezas marca(7, 7, 7, 7, 7, 0);
    Record(m_Ids[0]).riquezas = marca;
    m_Estado.GetDatosMapa().m_uActTurn = 0;
    s.OnInicioTurnoJugador(m_Ids[0]);
    EXPECT_EQ(Record(m_Ids[0]).saldoInicioTurnoActual, sRiquezas()) << "turn 0 runs nothing";

    m_Estado.GetDatosMapa().m_uActTurn = 1;
    Record(m_Ids[1]).riquezas = marca;
    // Losing the initial country is what eliminates a player. Nothing else in Austria's record is
    // changed for it.
    Record(m_Ids[1]).setPaises.Remove(Record(m_Ids[1]).uIDPaisInicial);
    s.OnInicioTurnoJugador(m_Ids[1]);
    EXPECT_EQ(Record(m_Ids[1]).saldoInicioTurnoActual, sRiquezas()) << "an eliminated player plays nothing";
    // For a living player in turn 1 the hook copies the current riches into the opening balance of
    // the turn.
    s.OnInicioTurnoJugador(m_Ids[0]);
    EXPECT_EQ(Record(m_Ids[0]).saldoInicioTurnoActual, marca);

    CKeyedPoolList eliminados(true);
    s.GetIDsJugadoresEliminados(eliminados);
    // Saxony is not counted: a player who is no great power is inactive, but not eliminated.
    EXPECT_EQ(eliminados.GetCount(), 1u);
    EXPECT_TRUE(eliminados.Contains(m_Ids[1]));

    Record(m_Ids[1]).ingresoEnTurnoActual = marca;
    Record(m_Ids[0]).consumoEnTurnoActual = marca;
    // One call for the whole turn, unlike the start hook, which is run for one player at a time.
    // It empties the income and consumption of the turn.
    s.OnFinTurno();
    EXPECT_EQ(Record(m_Ids[1]).ingresoEnTurnoActual, sRiquezas()) << "eliminated players too";
    EXPECT_EQ(Record(m_Ids[0]).consumoEnTurnoActual, sRiquezas());
}
} // namespace
