// Armies and fleets in the influence graph's buckets: land and sea-route influence with embark entries,
// landings and port fleet tables, naval memory, and battalions taken out of an army's count and back.
#include "GridGraphFixture.h"

#include "campaign/turn/EvaluadorConflictos.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
/// A set of battalions is worth the sum of their IDs, one unit each.
class CValorPorID final : public CEvaluadorConflictos
{
public:
    void GetValorCombateBatallones(const CKeyedPoolList& batallones, TPresenciaMilitar& presencia) const override
    {
        presencia.Reset();
        for (const CKeyedPoolList::SNode* p = batallones.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            presencia.fValorBando += static_cast<float>(p->m_data);
            ++presencia.uNumUnidades;
        }
    }
};

class InfluenciaUnidadesTest : public DistanciasGridTest
{
protected:
    bool En(const TCubetas& cubetas, size_t h, uint32_t uJugador, uint32_t uID) const
    {
        const auto it = cubetas[h].find(uJugador);
        return it != cubetas[h].end() && it->second.count(uID) != 0;
    }
    /// Every bucket entry of every node, for comparing before and after.
    std::vector<size_t> Foto() const
    {
        std::vector<size_t> v;
        for (const TGraphNode& n : m_pGrafo->GetNodes())
        {
            for (const TCubetas* c : {&n.data.vEjercitos, &n.data.vEjercitosPorMar, &n.data.vFlotas})
                for (const auto& cubeta : *c)
                    for (const auto& [uJugador, ids] : cubeta)
                        v.push_back(uJugador * 1000 + ids.size());
            for (const auto& cubeta : n.data.vDesembarcos)
                for (const auto& [uJugador, ids] : cubeta)
                    v.push_back(uJugador * 1000 + ids.size());
        }
        return v;
    }
};
} // namespace

TEST_F(InfluenciaUnidadesTest, ArmiesGoBySeaOnlyWhereTheRouteIsShorterAndKeepTheirFirstEmbarkEntry)
{
    Duenos("1122/1122/1122");
    Construye();
    CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    const uint32_t a = Nodo(2, 0);
    const uint32_t puerto = Nodo(3, 0);
    t.SetDistancia(a, a, 0, 2);
    t.SetDistancia(a, puerto, 1, 2);
    t.SetDistancia(a, Nodo(3, 1), 2, 2);
    t.SetDistancia(a, Nodo(3, 2), 4, 2);
    t.SetDistancia(Nodo(3, 2), Nodo(3, 2), 0, 2);
    t.SetDistancia(Nodo(3, 2), Nodo(2, 2), 1, 2);
    // By sea: 3 hops to (3,2) against 4 over land; (2,2) 4 by sea, never reached by land; (3,1) ties at 2.
    t.SetRutaMaritima(a, Nodo(3, 2), 3, puerto, Nodo(3, 2), 2);
    t.SetRutaMaritima(a, Nodo(2, 2), 4, puerto, Nodo(3, 2), 2);
    t.SetRutaMaritima(a, Nodo(3, 1), 2, puerto, Nodo(3, 1), 2);
    // A route computed for another empire is not this army's.
    t.SetRutaMaritima(a, Nodo(1, 0), 1, puerto, Nodo(1, 0), 1);

    const std::vector<size_t> vacio = Foto();
    m_pGrafo->PropagarEjercito(7, 2, a, true);
    const auto& n = m_pGrafo->GetNodes();
    EXPECT_TRUE(En(n[a].data.vEjercitos, 0, 2, 7));
    EXPECT_TRUE(En(n[Nodo(3, 2)].data.vEjercitos, 4, 2, 7));
    EXPECT_TRUE(En(n[Nodo(3, 2)].data.vEjercitosPorMar, 3, 2, 7));
    EXPECT_TRUE(En(n[Nodo(2, 2)].data.vEjercitosPorMar, 4, 2, 7));
    EXPECT_TRUE(En(n[Nodo(3, 1)].data.vEjercitos, 2, 2, 7));
    for (size_t h = 0; h < kNumCubetas; ++h)
    {
        EXPECT_FALSE(En(n[Nodo(3, 1)].data.vEjercitosPorMar, h, 2, 7)) << "a tie stays on land, " << h;
        EXPECT_TRUE(n[Nodo(1, 0)].data.vEjercitosPorMar[h].empty()) << h;
    }
    // (2,2) comes first in the land order: its entry is the one kept, {1, 4 - 1 - 1, 1, -1}.
    const auto& embarques = m_pGrafo->GetTablaPuertos().Find(2).Find(puerto).mapEmbarques;
    ASSERT_EQ(embarques.size(), 1u);
    const TInfoEmbarque& e = embarques.at(7);
    EXPECT_EQ(e.iHopsHastaPuerto, 1);
    EXPECT_EQ(e.iHopsMar, 2);
    EXPECT_EQ(e.iHopsDesdeDesembarco, 1);
    EXPECT_EQ(e.iHopsTierra, -1);
    EXPECT_EQ(e.uNodoDesembarque, Nodo(3, 2));

    // Taking out an army never put in changes nothing; taking this one out empties everything.
    const std::vector<size_t> conEjercito = Foto();
    m_pGrafo->PropagarEjercito(8, 2, a, false);
    EXPECT_EQ(Foto(), conEjercito);
    m_pGrafo->PropagarEjercito(7, 2, a, false);
    EXPECT_EQ(Foto(), vacio);
    EXPECT_TRUE(m_pGrafo->GetTablaPuertos().Find(2).Find(puerto).mapEmbarques.empty());
}

TEST_F(InfluenciaUnidadesTest, FleetsReachSeasLandingsPortTablesBeyondTheBucketsAndTheNavalMemory)
{
    Duenos("1122/1122/1122");
    Construye();
    CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    const uint32_t lejos = Nodo(4, 0);
    const uint32_t cerca = Nodo(4, 2);
    const uint32_t puerto = Nodo(3, 2);
    m_pGrafo->GetTablaPuertos().Get(2).Get(puerto).uNodoMar = cerca;
    auto& nodos = m_pGrafo->GetNodes();
    nodos[puerto].data.bPuerto = true;
    t.SetDistancia(lejos, cerca, 6, CAIGestion_TablaDistancias::kMar);
    t.SetDistancia(cerca, cerca, 0, CAIGestion_TablaDistancias::kMar);
    t.SetDistancia(lejos, lejos, 0, CAIGestion_TablaDistancias::kMar);
    t.SetDistancia(puerto, puerto, 0, 2);
    t.SetDistancia(puerto, Nodo(3, 1), 1, 2);
    TDatosIANaval::TInfoFlotasIANaval memoria;
    nodos[cerca].data.pMemoriaNaval = &memoria;
    TInfoFlota& r = m_pGrafo->GetTablaFlotas().Get(41);
    r.presenciaFlota.fValorBando = 9.0f;
    r.presenciaEjercito.fValorBando = 4.0f;

    m_pGrafo->PropagarFlota(40, 2, lejos, true);
    m_pGrafo->PropagarFlota(41, 2, cerca, true);
    // The far fleet lands in 7 hops: in no bucket, but in the port's table at 7.
    for (size_t h = 0; h < kNumCubetas; ++h)
        for (uint32_t q : {puerto, Nodo(3, 1)})
        {
            const auto& cubeta = nodos[q].data.vDesembarcos[h];
            EXPECT_TRUE(cubeta.count(2) == 0 || cubeta.at(2).count(40) == 0) << h;
        }
    const auto& porDistancia = m_pGrafo->GetTablaPuertos().Find(2).Find(puerto).mapFlotasPorDistancia;
    EXPECT_EQ(porDistancia.at(7), std::set<uint32_t>{40});
    EXPECT_EQ(porDistancia.at(1), std::set<uint32_t>{41});
    EXPECT_TRUE(En(nodos[cerca].data.vFlotas, 0, 2, 41));
    EXPECT_TRUE(En(nodos[lejos].data.vFlotas, 0, 2, 40));
    EXPECT_TRUE(nodos[cerca].data.vFlotas[0].at(2).count(40) == 0) << "6 sea hops stay out";
    // The near one lands at (3,1) in 2: no sea hop, then the landing and one march.
    const TInfoDesembarco& d = nodos[Nodo(3, 1)].data.vDesembarcos[2].at(2).at(41);
    EXPECT_EQ(d.iHopsMar, 0);
    EXPECT_EQ(d.iHopsTierra, 2);
    EXPECT_EQ(d.uNodoFlota, cerca);
    EXPECT_EQ(d.uNodoPuerto, puerto);
    ASSERT_EQ(memoria.mapFlotas.count(41), 1u);
    EXPECT_EQ(memoria.mapFlotas.at(41).m_uIDJugador, 2u);
    EXPECT_EQ(memoria.mapFlotas.at(41).m_PresenciaFlota.fValorBando, 9.0f);
    EXPECT_EQ(memoria.mapFlotas.at(41).m_PresenciaEjercito.fValorBando, 4.0f);

    m_pGrafo->PropagarFlota(41, 2, cerca, false);
    EXPECT_TRUE(memoria.mapFlotas.empty());
    EXPECT_TRUE(nodos[Nodo(3, 1)].data.vDesembarcos[2].empty());
    EXPECT_TRUE(nodos[cerca].data.vFlotas[0].empty());
    EXPECT_TRUE(porDistancia.at(1).empty());
}

TEST_F(InfluenciaUnidadesTest, BattalionsTakenOutOfAnArmyAndBackChangeItsPresenceButNotItsBuckets)
{
    Duenos("1122/1122/1122");
    Construye();
    CValorPorID evaluador;
    m_pGrafo->SetEvaluadorConflictos(&evaluador);
    TInfoEjercito& r = m_pGrafo->GetTablaEjercitos().Get(7);
    r.uMaxTropasMando = 4;
    r.uIDJugador = 1;
    m_pGrafo->SetBatallonesEjercito(7, {10, 20});
    EXPECT_EQ(r.presencia.fValorBando, 30.0f);
    m_pGrafo->AnadirAUnidad(7, 5, 0);
    EXPECT_EQ(r.presencia.fValorBando, 35.0f);
    EXPECT_EQ(m_pGrafo->GetCapacidadLibre(7, 0), 1u);
    m_pGrafo->GetTablaGuarniciones().Get(90).uMaxTropas = 3;
    m_pGrafo->AnadirAUnidad(90, 6, 1);
    EXPECT_EQ(m_pGrafo->GetCapacidadLibre(90, 1), 2u);

    m_pGrafo->SacarBatallones({20, 99, 5});
    EXPECT_EQ(r.presencia.fValorBando, 10.0f);
    EXPECT_EQ(r.setBatallonesFuera, (std::set<uint32_t>{5, 20}));
    EXPECT_EQ(m_pGrafo->BuscarEjercitoDeBatallon(20, true), 7u);
    EXPECT_EQ(m_pGrafo->BuscarEjercitoDeBatallon(20, false), 0u);
    m_pGrafo->DevolverBatallones({20, 5});
    EXPECT_EQ(r.presencia.fValorBando, 35.0f);
    EXPECT_TRUE(r.setBatallonesFuera.empty());
    // Units without a record: nothing is made for them by the counting operations.
    m_pGrafo->SetBatallonesEjercito(8, {1});
    m_pGrafo->AnadirAUnidad(8, 1, 0);
    m_pGrafo->AnadirAUnidad(91, 1, 1);
    EXPECT_FALSE(m_pGrafo->ExisteEjercito(8));
    EXPECT_FALSE(m_pGrafo->ExisteGuarnicion(91));
    EXPECT_EQ(m_pGrafo->GetCapacidadLibre(8, 2), 0u);
}
