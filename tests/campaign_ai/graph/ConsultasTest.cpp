// The influence graph's queries: combat values corrected for leaders and for the wait for transport, port
// importance, counts and capacities, a full garrison, upkeep and the graph's initialisation and reset.
#include "GridGraphFixture.h"

#include "campaign/conflicts/EvaluadorConflictos.h"

namespace
{
// Fills the graph's tables and node buckets by hand and compares its military, port and food
// queries with values that can be worked out on paper. A unit usually has to be entered twice, in
// its table for its data and in the node's bucket for queries that start from a place, and the
// tests change one of the two to isolate a rule. The last test builds its own graph instead and
// takes it through refused initialisation, a successful one and Reset.
TPresenciaMilitar Valor(float f, uint32_t n)
{
    TPresenciaMilitar p;
    p.fValorBando = f;
    p.uNumUnidades = n;
    return p;
}

// Works on a graph in which player 1 owns the two western columns and player 2 the two eastern
// ones. The tests place their units at the corner node n, inside player 1's land.
class ConsultasTest : public DistanciasGridTest
{
protected:
    void SetUp() override
    {
        // The owners go into the grid before the graph is built from it, and n can only be looked
        // up once the graph has its nodes.
        Duenos("1122/1122/1122");
        Construye();
        n = Nodo(0, 0);
    }
    /// A battalion garrisoned at n under player 1, leading that many battalions (0: a plain one).
    void Guarnicion(uint32_t uID, uint32_t uMaxTropas)
    {
        TInfoGuarnicion& g = m_pGrafo->GetTablaGuarniciones().Get(uID);
        g.uNodo = n;
        g.uIDJugador = 1;
        g.bEnGuarnicion = true;
        g.uMaxTropas = uMaxTropas;
        // Every battalion has the same value 8, leader or not, so any other result comes from the
        // correction and not from the unit.
        g.presencia = Valor(8.0f, 8);
        // Bucket 0 holds what stands at the node itself, here under player 1. Without this entry
        // the queries on the node would not see the battalion.
        m_pGrafo->GetNodes()[n].data.vGuarniciones[0][1].insert(uID);
    }
    uint32_t n = 0;
};
} // namespace

TEST_F(ConsultasTest, PlainGarrisonedBattalionsCountOnlyAsFarAsTheLeadersCanTakeThem)
{
    struct Caso
    {
        uint32_t uPlanos;
        float fValor;
    };
    // Leaders of capacity 2 and 4: eight plain battalions keep 6/8 of a value, four keep all of it.
    for (const Caso& c : {Caso{8, 6.0f}, Caso{4, 8.0f}})
    {
        // Both cases share one graph: without this, battalions 5 to 8 of the first case would
        // still be counted in the second.
        m_pGrafo->GetNodes()[n].data.vGuarniciones[0].clear();
        Guarnicion(100, 2);
        Guarnicion(101, 4);
        for (uint32_t i = 1; i <= c.uPlanos; ++i)
            Guarnicion(i, 0);
        TPresenciaMilitar p;
        // Unit 1 is a plain battalion and kind 1 means a garrison. The leaders take 2 + 4 = 6
        // battalions, so with eight plain ones the value is 8 * 6 / 8 = 6, and with four there is
        // room for all and it stays 8.
        m_pGrafo->GetPresenciaMilitar(p, 1, 1, true, false);
        EXPECT_FLOAT_EQ(p.fValorBando, c.fValor) << c.uPlanos;
        m_pGrafo->GetPresenciaMilitar(p, 1, 1, false, false);
        EXPECT_FLOAT_EQ(p.fValorBando, 8.0f) << "unadjusted, " << c.uPlanos;
    }
    // With an army of its owner there, a garrison counts nothing unless asked to.
    m_pGrafo->GetNodes()[n].data.vEjercitos[0][1].insert(9);
    TPresenciaMilitar p;
    m_pGrafo->GetPresenciaMilitar(p, 100, 1, false, false);
    EXPECT_EQ(p, TPresenciaMilitar());
    m_pGrafo->GetPresenciaMilitar(p, 100, 1, false, true);
    EXPECT_FLOAT_EQ(p.fValorBando, 8.0f);
    // p still holds the 8 of the previous call, so the empty result shows that the query
    // overwrites its output even for a kind it doesn't know.
    m_pGrafo->GetPresenciaMilitar(p, 100, 7, false, true);
    EXPECT_EQ(p, TPresenciaMilitar()) << "an unknown kind";
}

TEST_F(ConsultasTest, ArmiesWaitingForTransportLoseATurnsShareAndAMarkedPortServesTheStrongestAtOnce)
{
    const uint32_t puerto = Nodo(3, 0);
    TInfoPuerto& p = m_pGrafo->GetTablaPuertos().Get(1).Get(puerto);
    // Both armies get the same embarkation data, so only their strength, and with it their place
    // in the queue for fleets, sets them apart.
    for (const auto& [uID, fValor] : {std::pair{7u, 10.0f}, std::pair{8u, 5.0f}})
    {
        TInfoEjercito& r = m_pGrafo->GetTablaEjercitos().Get(uID);
        r.uIDJugador = 1;
        r.presencia = Valor(fValor, 1);
        p.mapEmbarques[uID] = TInfoEmbarque{1, 2, 0, -1, puerto, Nodo(3, 2)};
    }
    // Empty fleets at 2 and 4 hops; the one at 3 carries an army.
    p.mapFlotasPorDistancia = {{2, {40}}, {3, {41}}, {4, {42}}};
    // Fleet 41 is loaded and so skipped. The empty ones are 40 at 2 hops and 42 at 4.
    m_pGrafo->GetTablaFlotas().Get(41).uIDEjercitoTransportado = 9;
    const auto Con = [this, &p](uint32_t uID, uint32_t uTurnos)
    {
        TPresenciaMilitar out;
        m_pGrafo->GetPresenciaConTransporte(out, {uID, p.mapEmbarques.at(uID)}, 0, true, false, uTurnos);
        return out.fValorBando;
    };
    // The stronger army takes the fleet at 2 hops and its value is divided by 2 + 1. The weaker
    // one takes the fleet at 4 hops: 5 / (4 + 1) = 1. Had the loaded fleet counted, it would be 5
    // / 4.
    EXPECT_FLOAT_EQ(Con(7, 0), 10.0f / 3.0f);
    EXPECT_FLOAT_EQ(Con(8, 0), 1.0f) << "the second waits for the second empty fleet";
    // Four turns of waiting cover the 4 hops of the fleet, so nothing is taken off.
    EXPECT_FLOAT_EQ(Con(8, 4), 5.0f) << "it would wait anyway";
    EXPECT_EQ(m_pGrafo->GetPosicionFuerza({9, {}}, Valor(1.0f, 1), p.mapEmbarques), 2u) << "not listed";
    m_pGrafo->MarcarPuerto(puerto, 3);
    m_pGrafo->MarcarPuerto(puerto, 4);
    EXPECT_EQ(p.uMarca, 3u) << "a mark stays until cleared";
    // The mark lifts the division for the strongest army only. The second still waits for the
    // fleet at 4 hops and does not move up to the one at 2, which would give 5 / 3.
    EXPECT_FLOAT_EQ(Con(7, 0), 10.0f);
    EXPECT_FLOAT_EQ(Con(8, 0), 1.0f);
    m_pGrafo->DesmarcarPuerto(puerto);
    EXPECT_EQ(p.uMarca, 0u);
    // Only fleet 40, which goes to the stronger army, and the loaded 41 are left.
    p.mapFlotasPorDistancia.erase(4);
    EXPECT_FLOAT_EQ(Con(8, 0), 0.0f) << "no empty fleet for it at all";
    TPresenciaMilitar suma;
    // Without the adjustment the sum is the plain 10 + 5, although army 8 has no fleet to wait
    // for.
    m_pGrafo->SumarPresenciasConTransporte(suma, {{7, p.mapEmbarques.at(7)}, {8, p.mapEmbarques.at(8)}}, 0, false,
                                           false, 0);
    EXPECT_FLOAT_EQ(suma.fValorBando, 15.0f) << "unadjusted";
}

TEST_F(ConsultasTest, AFullGarrisonCountsPlacesAndABarracksWithoutCapacityIsNeverFull)
{
    TInfoEdificio& e = m_pGrafo->GetTablaEdificios().Get(70);
    e.uNodo = n;
    e.uIDJugador = 1;
    struct Caso
    {
        uint32_t uCapacidad;
        uint32_t uGuarniciones;
        bool bLlena;
    };
    // A barracks with capacity counts as full when one more battalion would reach it: with
    // capacity 3, one garrison gives 2 and leaves room, two give 3 and fill it. Capacity 1 is
    // therefore full even when empty.
    for (const Caso& c : {Caso{0, 0, false}, Caso{1, 0, true}, Caso{3, 1, false}, Caso{3, 2, true}})
    {
        e.uCapacidadCuartel = c.uCapacidad;
        m_pGrafo->GetNodes()[n].data.vGuarniciones[0].clear();
        for (uint32_t i = 1; i <= c.uGuarniciones; ++i)
            Guarnicion(i, 0);
        EXPECT_EQ(m_pGrafo->GuarnicionLlena(70), c.bLlena) << c.uCapacidad << " " << c.uGuarniciones;
    }
    // A leader garrisoned there, or an army with a free place, leaves room.
    Guarnicion(100, 2);
    // Battalions 1 and 2 of the last case still fill the barracks, so the leader alone makes the
    // difference.
    EXPECT_FALSE(m_pGrafo->GuarnicionLlena(70));
    // The leader goes out first, so that the next answer depends only on the army's free place, 3
    // - 2 = 1.
    m_pGrafo->GetNodes()[n].data.vGuarniciones[0][1].erase(100);
    TInfoEjercito& r = m_pGrafo->GetTablaEjercitos().Get(9);
    r.uIDJugador = 1;
    r.uMaxTropasMando = 3;
    r.setBatallones = {1, 2};
    m_pGrafo->GetNodes()[n].data.vEjercitos[0][1].insert(9);
    EXPECT_FALSE(m_pGrafo->GuarnicionLlena(70));
    EXPECT_EQ(m_pGrafo->GetPlazasLibres({9}), 1u);
    EXPECT_TRUE(m_pGrafo->TienePlazas(9));
    // Army 10 has no entry and adds nothing to either total.
    EXPECT_EQ(m_pGrafo->GetCapacidadTotal({9, 10}), 3u);
    EXPECT_EQ(m_pGrafo->GetNumBatallonesTotal({9, 10}), 2u);
    std::set<uint32_t> edificios;
    m_pGrafo->GetEdificiosJugador(1, edificios);
    EXPECT_EQ(edificios, std::set<uint32_t>{70});

    // Units in a province: its armies and the leaders ordered out of their garrison.
    m_pGrafo->GetTablaGuarniciones().Get(2).uMaxTropas = 4;
    m_pGrafo->MarcarGuarnicionOcupada(2);
    m_pGrafo->MarcarGuarnicionOcupada(1); // plain: not counted
    // Army 9 and battalion 2, which was given a capacity and then marked as out of its garrison.
    EXPECT_EQ(m_pGrafo->CuentaUnidadesEnNodo(n, 1), 2u);
    EXPECT_FALSE(m_pGrafo->PuedeMandarEjercito(3)) << "garrisoned";
}

TEST_F(ConsultasTest, PortImportanceByRelationFoodAndActionBookkeeping)
{
    // Five different factors, so the result tells which relation was chosen. The last slot is the
    // player's own.
    m_Configuracion.m_ModificadoresPuerto = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
    EXPECT_FLOAT_EQ(m_pGrafo->GetImportanciaPuerto(1), 5.0f) << "the graph's own player";
    // This war exists only in the military snapshot. The port query does not look there, or it
    // would answer the war factor 4.
    m_Relaciones.AddEnemigos(1, 2);
    // Without the campaign's relations every other player reads as neutral.
    EXPECT_FLOAT_EQ(m_pGrafo->GetImportanciaPuerto(2), 2.0f);

    auto& ejercitos = m_pGrafo->GetTablaEjercitos();
    ejercitos.Get(1) = TInfoEjercito{};
    ejercitos.Get(1).uIDJugador = 1;
    ejercitos.Get(1).iComida = 5;
    ejercitos.Get(2).uIDJugador = 1;
    ejercitos.Get(2).iComida = 50;
    ejercitos.Get(2).bRetirado = true;
    ejercitos.Get(3).uIDJugador = 2;
    ejercitos.Get(3).iComida = 500;
    m_pGrafo->GetTablaGuarniciones().Get(4).uIDJugador = 1;
    m_pGrafo->GetTablaGuarniciones().Get(4).iComida = 3;
    m_pGrafo->GetTablaFlotas().Get(5).uIDJugador = 1;
    m_pGrafo->GetTablaFlotas().Get(5).iComida = 2;
    // 5 + 3 + 2 from an army, a garrison and a fleet. The withdrawn army's 50 and player 2's 500
    // stay out, and their sizes would show at once which one had slipped in.
    EXPECT_EQ(m_pGrafo->GetComidaTotal(), 10);

    m_pGrafo->MarcarEjercitoConAccion(1);
    m_pGrafo->MarcarFlotaConAccion(5);
    EXPECT_TRUE(m_pGrafo->EjercitoConAccion(1));
    // Armies and fleets are marked separately: army 1 has an action, but a fleet with the same
    // number does not.
    EXPECT_FALSE(m_pGrafo->FlotaConAccion(1));
    EXPECT_TRUE(m_pGrafo->FlotaConAccion(5));
    m_pGrafo->LimpiarUnidadesConAccion();
    EXPECT_FALSE(m_pGrafo->EjercitoConAccion(1));
    EXPECT_FALSE(m_pGrafo->FlotaConAccion(5));
}

TEST(InfluenceGraphVidaTest, InitRefusesNoPlayerOrEvaluatorAndResetForgetsTheNodes)
{
    TempDir temp;
    AddSearchPath(temp.Path().string());
    CFakeProvinceGrid mundo(3, 2, true);
    mundo.AddJugador(1, true);
    mundo.At(0, 0).m_uIDJugador = 1;
    CAIGestion_MilitarRelaciones relaciones;
    auto pGrafo = NuevoGrafo(mundo, &relaciones, 0);
    CEvaluadorConflictos evaluador;
    // A refused call leaves the graph without player and nodes, so the same object can still be
    // initialised properly below.
    EXPECT_FALSE(pGrafo->InitGrafo(0, "IA", &evaluador));
    EXPECT_FALSE(pGrafo->InitGrafo(1, "IA", nullptr));
    EXPECT_EQ(pGrafo->GetIDJugador(), 0u);
    EXPECT_TRUE(pGrafo->GetNodes().empty());

    ASSERT_TRUE(pGrafo->InitGrafo(1, "IA", &evaluador));
    EXPECT_EQ(pGrafo->GetIDJugador(), 1u);
    EXPECT_EQ(pGrafo->GetEvaluadorConflictos(), &evaluador);
    // Six land provinces and one sea province for each of the two rows.
    EXPECT_EQ(pGrafo->GetNumNodes(), 8u);
    EXPECT_EQ(pGrafo->GetTerrestre().size(), 6u);
    EXPECT_EQ(pGrafo->GetTerrestrePropios().size(), 1u);
    EXPECT_EQ(pGrafo->GetMaritimo().size(), 2u);
    EXPECT_EQ(pGrafo->GetTablaDistancias().GetDistancia(pGrafo->GetMaritimo()[0], pGrafo->GetMaritimo()[1], 0), 1);
    // Initialised again, it answers that it is ready and keeps its player.
    EXPECT_TRUE(pGrafo->InitGrafo(0, "IA", &evaluador));

    // Also drops the evaluator pointer. evaluador is declared after pGrafo and is therefore
    // destroyed before it.
    pGrafo->Reset();
    EXPECT_FALSE(pGrafo->IsGraphReady());
    EXPECT_TRUE(pGrafo->GetNodes().empty());
    EXPECT_EQ(pGrafo->GetIDJugador(), 0u);
    EXPECT_EQ(pGrafo->GetEvaluadorConflictos(), nullptr);
    EXPECT_FALSE(pGrafo->GetTablaDistancias().IsInit());
    // GetNodes is already empty here, so this count must not be used as an index limit after a
    // Reset.
    EXPECT_EQ(pGrafo->GetNumNodes(), 8u) << "kept until the next initialisation";
    pGrafo->Reset(); // twice is harmless
    UnmountAll();
}
