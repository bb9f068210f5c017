// The campaign state's players, heirs, quests and notifications, and the provinces and countries of a
// player.
#include "campaign/defs/QuestDefs.h"
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// France is the single player here. The two helpers keep the notification tests short: Notifica
// adds one with a kind of 3 unless told otherwise, and Notificaciones reads the list back as pairs
// of priority and first number.
class StatePlayersTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        CreaMapa();
        m_uFrancia = Jugador("JUG_FRANCIA");
    }
    /// The priorities of the player's notifications, in list order, each with its first parameter.
    std::vector<std::pair<int32_t, uint32_t>> Notificaciones() const
    {
        std::vector<std::pair<int32_t, uint32_t>> out;
        // A notification without numbers is shown as 0, so the tests use numbers above 0 to keep
        // the two cases apart.
        for (const sNotificacion& n : m_Estado.GetJugador(m_uFrancia)->notificaciones)
            out.emplace_back(n.prioridad, n.params.empty() ? 0u : n.params[0]);
        return out;
    }
    void Notifica(int32_t prioridad, std::vector<uint32_t> params, int32_t tipo = 3)
    {
        // The null pointer at the end asks for the default icon. A call that passes an icon gets a
        // copy of its values in the notification.
        m_Estado.AddNotificacion(m_uFrancia, 0, prioridad, StrHandle("NG_X"), tipo, 1, {}, params, nullptr);
    }

    uint32_t m_uFrancia = 0;
};

TEST_F(StatePlayersTest, ANewPlayerTakesItsDefinitionsWealthWithoutScienceAndFreshStates)
{
    const SJugador& jugador = *m_Estado.GetJugador(m_uFrancia);
    const sDefJugador& def = *m_Sample.m_Defs.GetDefJugadores().GetDef(Idx("JUG_FRANCIA", DEFCTX_JUGADORES));
    sRiquezas esperadas = def.recursos;
    // The definition must have some science, or setting the expected value to 0 below would prove
    // nothing.
    ASSERT_NE(esperadas.iCiencia, 0);
    esperadas.iCiencia = 0;
    EXPECT_EQ(jugador.riquezas, esperadas);
    EXPECT_FLOAT_EQ(jugador.invCienciaRiquezas.vRiqueza[4], 1.0f);
    EXPECT_FLOAT_EQ(jugador.invCienciaRiquezas.vRiqueza[0], 0.0f);
    // The four states are compared through their sum: 1 + 1 + 1 + 1 gives the expected 4.
    EXPECT_EQ(jugador.estadoRiquezas.dinero + jugador.estadoRiquezas.comida + jugador.estadoRiquezas.matPrimas +
                  jugador.estadoRiquezas.poblacion,
              4u);
    EXPECT_EQ(jugador.uIDBando, 0u);
    EXPECT_EQ(jugador.contadorBarcosProducidos.size(), m_Sample.m_Defs.GetDefBarcos().GetCount());
    CIdSet construcciones;
    for (const sDefJugador::sConstruccion& c : def.listConstrucciones)
        construcciones.Insert(c.uIdxConstruccion);
    // The buildings a player may use at the start are exactly those listed in its definition,
    // gathered here into a set for the comparison.
    EXPECT_EQ(jugador.habilitados.construcciones, construcciones);
    CIdSet provincias;
    m_Estado.GetProvinciasDeJugador(m_uFrancia, provincias);
    EXPECT_EQ(provincias, (CIdSet{Provincia("ILE_DE_FRANCE"), Provincia("BRETANYA"), Provincia("PROVENZA")}));
    // The way back is checked as well: each of these provinces must lead to the very same player
    // record, not to an equal copy.
    for (uint32_t uID : provincias)
        EXPECT_EQ(m_Estado.GetJugadorDeProvincia(uID), &jugador);
}

TEST_F(StatePlayersTest, SidesAndHeirsJoinTheirPlayers)
{
    const uint32_t uBando = m_Estado.AddBando(StrHandle("Coalicion"));
    // Joining writes both ends of the link, the side's set of players and the player's own side
    // id, which was 0 before. Code that moves a player has to keep the two in step.
    m_Estado.AddJugadorABando(uBando, m_uFrancia);
    EXPECT_EQ(m_Estado.GetBando(uBando)->setJugadores, CIdSet{m_uFrancia});
    EXPECT_EQ(m_Estado.GetJugador(m_uFrancia)->uIDBando, uBando);

    const uint32_t uLuis = m_Estado.AddHeredero(StrHandle("LUIS"), m_uFrancia, 0);
    const uint32_t uMaria = m_Estado.AddHeredero(StrHandle("MARIA"), m_uFrancia, 1);
    // The ids must be usable and distinct, since 0 is the answer for no record elsewhere in the
    // state.
    ASSERT_NE(uLuis, 0u);
    ASSERT_NE(uMaria, uLuis);
    const THeredero& luis = *m_Estado.GetHeredero(uLuis);
    EXPECT_EQ(luis.uIDJugador, m_uFrancia);
    EXPECT_EQ(luis.sexo, 0);
    EXPECT_EQ(luis.state.state, 10) << "the record's default state";
    EXPECT_EQ(m_Estado.GetJugador(m_uFrancia)->infoHerederos.vecHerederosDisp,
              (std::vector<uint32_t>{uLuis, uMaria}));
}

TEST_F(StatePlayersTest, QuestStatesFollowTheDefinitionOrder)
{
    ASSERT_TRUE(m_Estado.InitQuests());
    std::vector<uint32_t> indices;
    // The walk goes from record to record by pointer and ends on null. Each record must also be
    // found under its own id as the same object.
    for (const TInfoQuest* p = m_Estado.FirstQuest(); p != nullptr; p = m_Estado.NextQuest(p))
    {
        EXPECT_EQ(m_Estado.GetQuest(p->uIDThis), p);
        EXPECT_EQ(p->uIDJugGanador, 0u);
        indices.push_back(p->uIdxThis);
    }
    std::vector<uint32_t> esperados;
    for (const auto& pDef : m_Sample.m_Defs.GetDefQuests().GetDefs())
        esperados.push_back(pDef->uIdxIDThis);
    // Without this check two empty lists would be equal and the test would pass on no quests at
    // all.
    ASSERT_FALSE(esperados.empty());
    EXPECT_EQ(indices, esperados);
}

// Insertion looks for the place behind the entries of the same or a higher priority. The last one
// added, with priority 3, therefore lands after the earlier 3 and before -1, although it came
// after all of them.
TEST_F(StatePlayersTest, NotificationsGoByFallingPriorityThenArrivalAndLeaveByKindAndNumbers)
{
    Notifica(3, {1});
    Notifica(5, {2});
    Notifica(5, {3});
    Notifica(-1, {4});
    Notifica(-5, {}, 7);
    Notifica(3, {}, 7);
    using P = std::pair<int32_t, uint32_t>;
    EXPECT_EQ(Notificaciones(), (std::vector<P>{{5, 2}, {5, 3}, {3, 1}, {3, 0}, {-1, 4}, {-5, 0}}));
    // This reference points into the player's list, so it is read before the removals below change
    // that list.
    const sNotificacion& primera = m_Estado.GetJugador(m_uFrancia)->notificaciones.front();
    EXPECT_EQ(primera.iconParams.transparency, 255) << "a default icon";
    EXPECT_EQ(primera.iconParams.m_color, 0xFFFFFFFFu);

    // Only the kind with equal numbers goes: an empty vector matches empty numbers only.
    m_Estado.RemoveNotificaciones(m_uFrancia, 7, {});
    // The numbers have to match in length as well: {2, 0} is not {2}, so the entry with 2 stays.
    // The call above took both notifications of kind 7 at once, and the next one takes the entry
    // with 3.
    m_Estado.RemoveNotificaciones(m_uFrancia, 3, {2, 0});
    m_Estado.RemoveNotificaciones(m_uFrancia, 3, {3});
    EXPECT_EQ(Notificaciones(), (std::vector<P>{{5, 2}, {3, 1}, {-1, 4}}));

    SPictureParams icono;
    icono.hFileName = StrHandle("icono.tga");
    // Priority 9 is above all the others, so this notification goes to the front and is the first
    // one popped.
    m_Estado.AddNotificacion(m_uFrancia, m_uFrancia, 9, StrHandle("NG_Y"), 2, 0, {StrHandle("A")}, {}, &icono);
    sNotificacion sacada;
    ASSERT_TRUE(m_Estado.PopNotificacion(m_uFrancia, sacada));
    EXPECT_EQ(sacada.iconParams.hFileName, StrHandle("icono.tga"));
    EXPECT_EQ(sacada.hStrParams, std::vector<StrHandle>{StrHandle("A")});
    // The loop ends with a pop that fails and leaves the object alone, so it still holds the last
    // notification taken, the one of priority -1 with the number 4.
    while (m_Estado.PopNotificacion(m_uFrancia, sacada))
    {
    }
    EXPECT_EQ(sacada.params, std::vector<uint32_t>{4});
    EXPECT_FALSE(m_Estado.PopNotificacion(m_uFrancia, sacada));
    EXPECT_FALSE(m_Estado.PopNotificacion(12345, sacada));
}

// A player's provinces come from its own country and from the countries it has invaded. In each
// country they are the initial, the added and the invaded ones, less those marked as lost.
TEST_F(StatePlayersTest, ProvincesOfAPlayerLeaveOutLostOnesAndCountriesComeByDefinitionIndex)
{
    sPais& francia = *m_Estado.GetDatosMapa().GetPais(Pais("FRANCIA"));
    sPais& austria = *m_Estado.GetDatosMapa().GetPais(Pais("AUSTRIA"));
    // Provenza lost to Austria, which France has invaded: it stays France's through Austria.
    francia.setProvPerdidas.Insert(Provincia("PROVENZA"));
    francia.setProvAmpliadas.Insert(Provincia("GALICIA"));
    austria.setProvIniciales = {Provincia("BOHEMIA")};
    austria.listProvInvadidas.push_back({Provincia("PROVENZA"), 2});
    m_Estado.GetJugador(m_uFrancia)->setImperiosInvadidos.Insert(Pais("AUSTRIA"));
    CIdSet provincias;
    m_Estado.GetProvinciasDeJugador(m_uFrancia, provincias);
    // France gives Ile de France, Bretanya and the added Galicia, while Provenza drops out as
    // lost. Austria then gives its initial Bohemia and Provenza, which it had invaded.
    EXPECT_EQ(provincias, (CIdSet{Provincia("ILE_DE_FRANCE"), Provincia("BRETANYA"), Provincia("GALICIA"),
                                  Provincia("BOHEMIA"), Provincia("PROVENZA")}));
    // Provenza is still on Austria's list of invaded provinces, but the mark as lost outweighs
    // that, so no path to France is left.
    austria.setProvPerdidas.Insert(Provincia("PROVENZA"));
    provincias.Clear();
    m_Estado.GetProvinciasDeJugador(m_uFrancia, provincias);
    EXPECT_FALSE(provincias.Contains(Provincia("PROVENZA")));
    // An invaded country answers with the player who invaded it.
    EXPECT_EQ(m_Estado.GetJugadorDePais(Pais("AUSTRIA")), m_Estado.GetJugador(m_uFrancia));

    // The index 999 has no country and is skipped, and naming Russia twice still gives one
    // country.
    const CIdSet indices{Idx("RUSIA", DEFCTX_PAISES), Idx("FRANCIA", DEFCTX_PAISES), 999,
                         Idx("RUSIA", DEFCTX_PAISES)};
    CIdSet paises;
    m_Estado.GetPaisesPorIdxDef(0, indices, paises);
    EXPECT_TRUE(paises.IsEmpty()) << "only kind 1 names countries";
    m_Estado.GetPaisesPorIdxDef(1, indices, paises);
    EXPECT_EQ(paises, (CIdSet{Pais("RUSIA"), Pais("FRANCIA")}));
}
} // namespace
