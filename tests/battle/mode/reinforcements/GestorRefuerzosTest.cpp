// Reinforcing armies: the limit of troops per player, the army chosen, the entry point farthest from the
// enemy, and the army moved into the battle only when it put someone on the field.
#include "battle/mode/reinforcements/GestorRefuerzos.h"
#include "battle/mode/reinforcements/GroupPlacement.h"

#include "support/CaseNames.h"
#include "support/FakeEstadoJuego.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
constexpr uint32_t kJugAtacante = 1;
constexpr uint32_t kJugDefensor = 2;
constexpr uint32_t kEjercitoA = 500; ///< first in the attackers' reinforcement list
constexpr uint32_t kEjercitoB = 501;
constexpr uint32_t kEjercitoEnBatalla = 502;

/// The field as a table: troops by id with side, soldiers and position; entry points per side; every
/// creation recorded and answered with a new id unless refused.
class CTestRefuerzos final : public svcGestorRefuerzos
{
public:
    explicit CTestRefuerzos(svcEstadoJuego* estado) : svcGestorRefuerzos(nullptr, nullptr, estado, nullptr) {}

    struct STropa
    {
        uint32_t bando;
        uint32_t soldados;
        TVector2 pos;
    };
    struct SCreada
    {
        uint32_t batallon;
        float x;
        float z;
        uint32_t index;
    };

    std::map<uint32_t, STropa> m_Tropas;
    std::map<uint32_t, uint32_t> m_Vivas; ///< living troops per player
    std::vector<game::SEntryArea> m_Entradas;
    std::vector<SCreada> m_Creadas;
    bool m_bRefuse = false;

protected:
    uint32_t GetFirstTropaId() const override { return m_Tropas.empty() ? 0 : m_Tropas.begin()->first; }
    uint32_t GetNextTropaId(uint32_t id) const override
    {
        const auto next = m_Tropas.upper_bound(id);
        return next != m_Tropas.end() ? next->first : 0;
    }
    bool GetTropaInfo(uint32_t id, uint32_t& bando, uint32_t& soldados, TVector2& pos) const override
    {
        const auto found = m_Tropas.find(id);
        if (found == m_Tropas.end())
            return false;
        bando = found->second.bando;
        soldados = found->second.soldados;
        pos = found->second.pos;
        return true;
    }
    uint32_t CountLivingTropasOf(uint32_t jugador) const override
    {
        const auto found = m_Vivas.find(jugador);
        return found != m_Vivas.end() ? found->second : 0;
    }
    void GetEntryAreas(uint32_t, uint32_t, std::vector<game::SEntryArea>& out) const override
    {
        out = m_Entradas;
    }
    uint32_t CreateTropa(uint32_t batallon, const game::SEntryArea& entry, uint32_t index) override
    {
        if (m_bRefuse)
            return 0;
        m_Creadas.push_back({batallon, entry.x, entry.z, index});
        return 9000 + static_cast<uint32_t>(m_Creadas.size());
    }
};

game::SEntryArea Entrada(float x, float z, float heading = 0.0f)
{
    game::SEntryArea entry;
    entry.x = x;
    entry.z = z;
    entry.heading = game::Angle32(heading);
    return entry;
}

class GestorRefuerzosTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StrHandleTableInit());
        m_Estado.m_Jugadores[kJugAtacante] = MakeJugador(kJugAtacante, StrHandle("JUGADOR_LOCAL_HUMANO"), 0, 11);
        m_Estado.m_Jugadores[kJugDefensor] = MakeJugador(kJugDefensor, StrHandle("JUGADOR_LOCAL_ORDENADOR"), 0, 10);
        m_Estado.m_Bandos[10] = MakeBando(10, 0);
        m_Estado.m_Bandos[11] = MakeBando(11, 1);
        Ejercito(kEjercitoA, "Primero", {101, 102});
        Ejercito(kEjercitoB, "Segundo", {103});
        Ejercito(kEjercitoEnBatalla, "Vanguardia", {104});
        TInfoConflicto info;
        info.ubicacion = TInfoConflicto::kTierra;
        info.uIDJugAtacante = kJugAtacante;
        info.uIDJugDefensor = kJugDefensor;
        info.setJugAtacantes.Insert(kJugAtacante);
        info.setJugDefensores.Insert(kJugDefensor);
        info.setAgrupAtacantes.Insert(kEjercitoEnBatalla);
        info.setRefuerzosAtacantes.Insert(kEjercitoA);
        info.setRefuerzosAtacantes.Insert(kEjercitoB);
        m_Estado.SetEscenarioBatalla(info);
        // A defender on the field, and two entry points of which the second lies farther from it.
        m_Refuerzos.m_Tropas[1] = {0, 20, {0.0f, 0.0f}};
        m_Refuerzos.m_Entradas = {Entrada(1000.0f, 0.0f), Entrada(5000.0f, 0.0f, 1.5f)};
    }
    void TearDown() override { StrHandleTableShutdown(); }

    void Ejercito(uint32_t id, const char* name, std::initializer_list<uint32_t> batallones)
    {
        SEjercito& e = m_Estado.m_Ejercitos[id];
        e.uIDEjercito = id;
        e.hName = StrHandle(name);
        for (uint32_t b : batallones)
        {
            e.setBatallones.Insert(b);
            SBatallon& batallon = m_Estado.m_Batallones[b];
            batallon.uIDBatallon = b;
            batallon.uIDEjercito = id;
            batallon.uIDJugador = kJugAtacante;
            batallon.TipoTropa = 1;
        }
    }
    const TInfoConflicto& Info() const { return m_Estado.m_Escenario.infoEscenarioBatalla; }

    CFakeEstadoJuego m_Estado;
    CTestRefuerzos m_Refuerzos{&m_Estado};
};

TEST_F(GestorRefuerzosTest, AnArmyEntersAtThePointFarthestFromTheEnemyAndJoinsTheBattle)
{
    std::vector<uint32_t> tropas;
    float x = 0.0f, z = 0.0f, heading = 0.0f;
    ASSERT_TRUE(m_Refuerzos.CallReinforcement(kJugAtacante, 0, &tropas, &x, &z, &heading));
    ASSERT_EQ(m_Refuerzos.m_Creadas.size(), 2u);
    for (const auto& creada : m_Refuerzos.m_Creadas)
    {
        EXPECT_FLOAT_EQ(creada.x, 5000.0f);
        EXPECT_EQ(creada.index, 1u);
    }
    EXPECT_EQ(tropas, (std::vector<uint32_t>{9001, 9002}));
    EXPECT_FLOAT_EQ(x, 5000.0f);
    EXPECT_NEAR(heading, 1.5f, 1e-6f);
    EXPECT_FALSE(Info().setRefuerzosAtacantes.Contains(kEjercitoA));
    EXPECT_TRUE(Info().setAgrupAtacantes.Contains(kEjercitoA));
    EXPECT_TRUE(Info().setRefuerzosUsados.Contains(kEjercitoA));
    // The state rebuilt the battle's units from the changed conflict.
    EXPECT_TRUE(m_Estado.m_Escenario.setEfecAtacantes.Contains(101));
    EXPECT_STREQ(m_Refuerzos.GetNombreMando().Text(), "Primero");
}

TEST_F(GestorRefuerzosTest, OfTwoEquallyFarPointsTheFirstIsUsed)
{
    m_Refuerzos.m_Entradas = {Entrada(0.0f, 3000.0f), Entrada(3000.0f, 0.0f), Entrada(-3000.0f, 0.0f)};
    ASSERT_TRUE(m_Refuerzos.CallReinforcement(kJugAtacante, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FLOAT_EQ(m_Refuerzos.m_Creadas[0].z, 3000.0f);
    EXPECT_EQ(m_Refuerzos.m_Creadas[0].index, 0u);
}

TEST_F(GestorRefuerzosTest, ABattalionOfAnArmyOutsideTheListBringsTheFirstArmy)
{
    ASSERT_TRUE(m_Refuerzos.CallReinforcement(kJugAtacante, 104, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(Info().setRefuerzosAtacantes.Contains(kEjercitoA));
    EXPECT_TRUE(Info().setRefuerzosAtacantes.Contains(kEjercitoB));
}

struct SLimitCase
{
    const char* name;
    uint32_t vivas;    ///< the player's living troops on the field
    uint32_t batallon; ///< names the army asked for
    bool puede;        ///< CanCallReinforcement, on the first army
    bool llamada;      ///< CallReinforcement, on the chosen army
};

class LimitCaseTest : public GestorRefuerzosTest, public ::testing::WithParamInterface<SLimitCase>
{
};

TEST_P(LimitCaseTest, TheLimitOfEighteenTroopsHoldsForTheArmyThatComes)
{
    const SLimitCase& c = GetParam();
    m_Refuerzos.m_Vivas[kJugAtacante] = c.vivas;
    EXPECT_EQ(m_Refuerzos.CanCallReinforcement(kJugAtacante), c.puede);
    EXPECT_EQ(m_Refuerzos.CallReinforcement(kJugAtacante, c.batallon, nullptr, nullptr, nullptr, nullptr),
              c.llamada);
    EXPECT_EQ(m_Refuerzos.m_Creadas.empty(), !c.llamada);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitCaseTest,
    ::testing::Values(SLimitCase{"ExactlyEighteenAfterwards", 16, 0, true, true},
                      SLimitCase{"NineteenAfterwards", 17, 0, false, false},
                      // The second army has one battalion: it fits where the first (two) does not.
                      SLimitCase{"TheSmallerArmyAskedForFits", 17, 103, false, true},
                      SLimitCase{"TheLargerArmyAskedForDoesNot", 17, 101, false, false}),
    CaseName<SLimitCase>);

TEST_F(GestorRefuerzosTest, AnArmyThatPlacesNobodyStaysInTheList)
{
    // No enemy with soldiers on the field: no entry point is a candidate.
    m_Refuerzos.m_Tropas[1].soldados = 0;
    EXPECT_FALSE(m_Refuerzos.CallReinforcement(kJugAtacante, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(Info().setRefuerzosAtacantes.Contains(kEjercitoA));
    EXPECT_FALSE(Info().setRefuerzosUsados.Contains(kEjercitoA));

    m_Refuerzos.m_Tropas[1].soldados = 20;
    m_Refuerzos.m_bRefuse = true;
    EXPECT_FALSE(m_Refuerzos.CallReinforcement(kJugAtacante, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(Info().setRefuerzosAtacantes.Contains(kEjercitoA));
    EXPECT_FALSE(m_Refuerzos.GetNombreMando());
}

TEST_F(GestorRefuerzosTest, OnlyEnemiesWithSoldiersCountAndASideWithoutListHasNone)
{
    // An own troop close to the second point does not make it worse.
    m_Refuerzos.m_Tropas[2] = {1, 20, {5000.0f, 0.0f}};
    // An empty enemy close to the second point is ignored.
    m_Refuerzos.m_Tropas[3] = {0, 0, {5000.0f, 10.0f}};
    ASSERT_TRUE(m_Refuerzos.CallReinforcement(kJugAtacante, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FLOAT_EQ(m_Refuerzos.m_Creadas[0].x, 5000.0f);
    EXPECT_FALSE(m_Refuerzos.HasReinforcements(kJugDefensor));
    EXPECT_FALSE(m_Refuerzos.CanCallReinforcement(kJugDefensor));
}

TEST_F(GestorRefuerzosTest, TheTroopParentIsRegisteredOnceUntilCleared)
{
    auto* a = reinterpret_cast<CProc*>(0x10);
    auto* b = reinterpret_cast<CProc*>(0x20);
    EXPECT_EQ(m_Refuerzos.SetTroopParentProc(a), nullptr);
    EXPECT_EQ(m_Refuerzos.SetTroopParentProc(b), a);
    EXPECT_EQ(m_Refuerzos.GetTroopParentProc(), a);
    EXPECT_EQ(m_Refuerzos.SetTroopParentProc(nullptr), a);
    EXPECT_EQ(m_Refuerzos.GetTroopParentProc(), nullptr);
}

// The battle AI's group manager asks for an army by one of its battalions and takes the arrival point whole.
TEST_F(GestorRefuerzosTest, TheGroupPlacementBringsTheCommandersArmyAndWritesItsArrivalPoint)
{
    CBattleGroupPlacement placement(&m_Refuerzos, nullptr, static_cast<game::CNavMap*>(nullptr));
    std::vector<uint32_t> tropas;
    TVector2 punto{-1.0f, -1.0f};
    float heading = 0.0f;
    ASSERT_TRUE(placement.CallReinforcement(kJugAtacante, 103, &tropas, &punto, &heading));
    EXPECT_EQ(tropas, (std::vector<uint32_t>{9001}));
    EXPECT_FLOAT_EQ(punto.x, 5000.0f);
    EXPECT_FLOAT_EQ(punto.y, 0.0f);
    EXPECT_NEAR(heading, 1.5f, 1e-6f);
    EXPECT_FALSE(Info().setRefuerzosAtacantes.Contains(kEjercitoB));
    EXPECT_TRUE(Info().setRefuerzosAtacantes.Contains(kEjercitoA));

    // A full field: refused, and the point the caller held is left as it was.
    m_Refuerzos.m_Vivas[kJugAtacante] = 18;
    punto = {-1.0f, -1.0f};
    EXPECT_FALSE(placement.CallReinforcement(kJugAtacante, 0, &tropas, &punto, nullptr));
    EXPECT_FLOAT_EQ(punto.x, -1.0f);
    EXPECT_FLOAT_EQ(punto.y, -1.0f);
    EXPECT_FALSE(CBattleGroupPlacement(nullptr, nullptr, static_cast<game::CNavMap*>(nullptr))
                     .CallReinforcement(kJugAtacante, 0, nullptr, nullptr, nullptr));
}
} // namespace
