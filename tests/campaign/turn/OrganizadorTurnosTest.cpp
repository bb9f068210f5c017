// The turn order over the sample campaign's players: order lists per power, campaign turns of blocks, and
// the files it refuses or mends.
#include "campaign/turn/driver/OrganizadorTurnos.h"

#include "campaign/world/players/GestorJugadores.h"
#include "support/LogCapture.h"
#include "support/SampleCampaignState.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// The players service's two answers the turn order asks, read from the state's player records.
class COrdenJugadoresPrueba final : public svcGestorJugadores
{
public:
    // The base gets no services at all; the two overrides below answer from the state alone.
    explicit COrdenJugadoresPrueba(const CEstadoJuego& estado)
        : svcGestorJugadores(SServicios{}), m_Estado(estado)
    {
    }

    // Index 0 is never looked up, and 0 is also the answer for a definition without a player, so
    // the caller has one value for nobody.
    uint32_t GetIDJugadorPorIdxDef(uint32_t uIdxDef) const override
    {
        const SJugador* pJugador = uIdxDef != 0 ? m_Estado.GetJugadorPorIdxDef(uIdxDef) : nullptr;
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }
    uint32_t GetIDJugadorLocalHumano() const override
    {
        const SJugador* pJugador = m_Estado.FindJugadorLocalHumano();
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }

private:
    // Held by reference, so a change of human made by a test is seen at the next question without
    // building this object again.
    const CEstadoJuego& m_Estado;
};

/// Each power's list names the others; Prussia names Saxony and Austria twice.
constexpr const char* kOrden = ".JUG_GRAN_BRETANYA [ \"JUG_FRANCIA\" \"JUG_AUSTRIA\" ]\n"
                               ".JUG_FRANCIA [ \"JUG_RUSIA\" \"JUG_AUSTRIA\" \"JUG_GRAN_BRETANYA\" ]\n"
                               ".JUG_AUSTRIA [ ]\n"
                               ".JUG_PRUSIA [ \"JUG_AUSTRIA\" \"JUG_SAJONIA\" \"JUG_AUSTRIA\" ]\n"
                               ".JUG_RUSIA [ \"JUG_FRANCIA\" ]\n";

class OrganizadorTurnosTest : public SampleCampaignStateTest
{
protected:
    OrganizadorTurnosTest() : m_Jugadores(m_Estado)
    {
        // Lets Init find orden.sb by its bare name in the temporary folder.
        AddSearchPath(m_Dir.Path().string());
        for (const char* def :
             {"JUG_FRANCIA", "JUG_AUSTRIA", "JUG_PRUSIA", "JUG_RUSIA", "JUG_GRAN_BRETANYA", "JUG_SAJONIA"})
            m_Ids[def] = Jugador(def);
    }

    /// The human plays the power, or nobody with null.
    void Humano(const char* pszDef)
    {
        // Every player's type is written, so the previous human turns into a computer player and
        // at most one human remains. With null, Id gives 0, which matches no player.
        for (SJugador* p = m_Estado.FirstJugador(); p != nullptr; p = m_Estado.NextJugador(p))
            p->hTipo =
                StrHandle(p->uIDJugador == Id(pszDef) ? "JUGADOR_LOCAL_HUMANO" : "JUGADOR_LOCAL_ORDENADOR");
    }
    // Overwrites the same file each time, so one test can load several texts into the same
    // organiser.
    bool Init(const char* texto)
    {
        m_Dir.Write("orden.sb", texto);
        return m_Orden.Init(StrHandle("orden.sb"));
    }
    // Null and identifiers outside the list in the constructor both give 0.
    uint32_t Id(const char* pszDef) const
    {
        const auto it = pszDef != nullptr ? m_Ids.find(pszDef) : m_Ids.end();
        return it != m_Ids.end() ? it->second : 0;
    }
    std::vector<uint32_t> Ids(std::initializer_list<const char*> defs) const
    {
        std::vector<uint32_t> ids;
        for (const char* def : defs)
            ids.push_back(Id(def));
        return ids;
    }
    /// The players a whole campaign turn gives, up to the 0 that ends it.
    std::vector<uint32_t> Turno()
    {
        std::vector<uint32_t> ids;
        // The 0 is consumed here, so the next call begins a new campaign turn. The limit of 20
        // ends the loop, and fails the comparison, if the 0 never comes.
        for (uint32_t u = m_Orden.Avanzar(); u != 0 && ids.size() < 20; u = m_Orden.Avanzar())
            ids.push_back(u);
        return ids;
    }

    TempDir m_Dir;
    COrdenJugadoresPrueba m_Jugadores;
    // Takes the address of m_Jugadores, which is why it is declared after it.
    COrganizadorTurnos m_Orden{{&m_Sample.m_Defs.GetIdxDefsConverter(), &m_Estado, &m_Jugadores}};
    std::map<std::string, uint32_t> m_Ids;
};

TEST_F(OrganizadorTurnosTest, CampaignTurnsFollowTheHumansPowersList)
{
    Humano("JUG_FRANCIA");
    ASSERT_TRUE(Init(kOrden));
    // Loading alone starts nothing: until the first Avanzar there is no current player and no
    // start of turn.
    EXPECT_EQ(m_Orden.GetJugadorActual(), 0u);
    EXPECT_FALSE(m_Orden.IsInicioTurno());

    EXPECT_EQ(m_Orden.Avanzar(), Id("JUG_FRANCIA"));
    EXPECT_TRUE(m_Orden.IsInicioTurno());
    // France's list names three players and France itself goes in front of them, which makes four
    // blocks.
    EXPECT_EQ(m_Orden.GetNumBloques(), 4u);
    EXPECT_EQ(m_Orden.GetOrdenTurno(), Ids({"JUG_FRANCIA", "JUG_RUSIA", "JUG_AUSTRIA", "JUG_GRAN_BRETANYA"}));
    // Blocks count from 0, so block 2 is the third, and it holds a single player. Index 4 is one
    // past the last and gives an empty list instead of an error.
    EXPECT_EQ(m_Orden.GetOrdenBloque(2), Ids({"JUG_AUSTRIA"}));
    EXPECT_TRUE(m_Orden.GetOrdenBloque(4).empty());
    EXPECT_EQ(m_Orden.Avanzar(), Id("JUG_RUSIA"));
    EXPECT_FALSE(m_Orden.IsInicioTurno());
    EXPECT_EQ(m_Orden.GetJugadorActual(), Id("JUG_RUSIA"));
    EXPECT_EQ(m_Orden.Avanzar(), Id("JUG_AUSTRIA"));
    EXPECT_EQ(m_Orden.Avanzar(), Id("JUG_GRAN_BRETANYA"));
    EXPECT_EQ(m_Orden.Avanzar(), 0u);
    EXPECT_EQ(m_Orden.GetJugadorActual(), 0u);
    // The end of the turn puts the position kept in the state back to -1, from which the next call
    // starts again.
    EXPECT_EQ(m_Estado.GetDatosMapa().m_InfoActBloqueTurno.iIdxActBloque, -1);

    // The next call starts the second campaign turn afresh.
    EXPECT_EQ(Turno(), Ids({"JUG_FRANCIA", "JUG_RUSIA", "JUG_AUSTRIA", "JUG_GRAN_BRETANYA"}));
}

TEST_F(OrganizadorTurnosTest, ChoiceOfList)
{
    ASSERT_TRUE(Init(kOrden));
    // The human is set after Init and changed twice more without loading again, so the list must
    // be chosen when a campaign turn starts and not when the file is read.
    Humano("JUG_RUSIA");
    EXPECT_EQ(Turno(), Ids({"JUG_RUSIA", "JUG_FRANCIA"}));
    // A player listed twice acts once, at its first place.
    Humano("JUG_PRUSIA");
    EXPECT_EQ(Turno(), Ids({"JUG_PRUSIA", "JUG_AUSTRIA", "JUG_SAJONIA"}));
    // Without a local human: the list of the file's first power.
    Humano(nullptr);
    EXPECT_EQ(Turno(), Ids({"JUG_GRAN_BRETANYA", "JUG_FRANCIA", "JUG_AUSTRIA"}));
}

TEST_F(OrganizadorTurnosTest, ResumesFromThePositionTheStateKeeps)
{
    Humano("JUG_FRANCIA");
    ASSERT_TRUE(Init(kOrden));
    m_Orden.Avanzar();
    m_Orden.Avanzar();
    // The second organiser shares only the state with the first. It was never advanced itself, so
    // Russia as current player can come only from the position stored there.
    COrganizadorTurnos otro({&m_Sample.m_Defs.GetIdxDefsConverter(), &m_Estado, &m_Jugadores});
    ASSERT_TRUE(otro.Init(StrHandle("orden.sb")));
    EXPECT_EQ(otro.GetJugadorActual(), Id("JUG_RUSIA"));
    EXPECT_EQ(otro.Avanzar(), Id("JUG_AUSTRIA"));
}

TEST_F(OrganizadorTurnosTest, WithoutAPlayersServiceNobodyIsOrdered)
{
    Humano("JUG_RUSIA");
    m_Dir.Write("orden.sb", kOrden);
    // With no service every identifier resolves to nobody, so all five lists are dropped. Init
    // still succeeds, and the first Avanzar already gives the 0 that ends the turn.
    COrganizadorTurnos sinServicio({&m_Sample.m_Defs.GetIdxDefsConverter(), &m_Estado, nullptr});
    LogCapture log;
    ASSERT_TRUE(sinServicio.Init(StrHandle("orden.sb")));
    EXPECT_TRUE(log.Contains("\"JUG_RUSIA\" names no player; its list is left out"));
    EXPECT_EQ(sinServicio.Avanzar(), 0u);
    EXPECT_TRUE(sinServicio.GetOrdenTurno().empty());
}

TEST_F(OrganizadorTurnosTest, IdentifierOfNoPlayerIsLeftOutWithALogLine)
{
    Humano("JUG_FRANCIA");
    LogCapture log;
    // All five powers need their key even when the list is empty, because a missing key fails the
    // load while an unknown name inside a list only costs that name.
    ASSERT_TRUE(Init(".JUG_GRAN_BRETANYA [ ] .JUG_FRANCIA [ \"JUG_NADIE\" \"JUG_RUSIA\" ] .JUG_AUSTRIA [ ]\n"
                     ".JUG_PRUSIA [ ] .JUG_RUSIA [ ]"));
    EXPECT_TRUE(log.Contains("orden.sb: 1: \"JUG_NADIE\" under \"JUG_FRANCIA\" names no player"));
    EXPECT_EQ(Turno(), Ids({"JUG_FRANCIA", "JUG_RUSIA"}));
}

TEST_F(OrganizadorTurnosTest, MissingKeyOrFileFails)
{
    Humano("JUG_FRANCIA");
    // A good load comes first so that the failed one has something to discard.
    ASSERT_TRUE(Init(kOrden));
    LogCapture log;
    EXPECT_FALSE(Init(".JUG_GRAN_BRETANYA [ ] .JUG_FRANCIA [ ] .JUG_AUSTRIA [ ] .JUG_RUSIA [ ]"));
    EXPECT_TRUE(log.Contains("orden.sb: \"JUG_PRUSIA\" is missing"));
    EXPECT_FALSE(m_Orden.IsLoaded());
    // Nothing is left of the earlier lists.
    EXPECT_EQ(m_Orden.Avanzar(), 0u);
    EXPECT_FALSE(m_Orden.Init(StrHandle("nada.sb")));
    EXPECT_TRUE(log.Contains("nada.sb: cannot be read"));
}
} // namespace
