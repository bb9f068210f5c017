// Armies and fleets in the influence graph's buckets: land and sea-route influence with embark entries,
// landings and port fleet tables, naval memory, battalions taken out of an army's count and back, and the
// unit events and battle outcomes with their undo.
#include "GridGraphFixture.h"

#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/state/records/ConflictRecords.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
/// A set of battalions is worth the sum of their IDs, one unit each.
class CValorPorID final : public CEvaluadorConflictos
{
public:
    void GetValorCombateBatallones(const CKeyedPoolList& batallones, TPresenciaMilitar& presencia) const override
    {
        // The result is cleared first, so it depends on this list alone and not on what the
        // caller's presence held before: battalions 10 and 20 give a value of 30 and 2 units.
        presencia.Reset();
        for (const CKeyedPoolList::SNode* p = batallones.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            presencia.fValorBando += static_cast<float>(p->m_data);
            ++presencia.uNumUnidades;
        }
    }
};

// Adds bucket queries to the grid fixture. The tests call Duenos and then Construye themselves, in
// that order, because Construye copies each province's owner into its node.
class InfluenciaUnidadesTest : public DistanciasGridTest
{
protected:
    // Tells whether a unit stands under its player in bucket h, the one for nodes h hops away. A
    // player without an entry counts as absent; h must be below kNumCubetas.
    bool En(const TCubetas& cubetas, size_t h, uint32_t uJugador, uint32_t uID) const
    {
        const auto it = cubetas[h].find(uJugador);
        return it != cubetas[h].end() && it->second.count(uID) != 0;
    }
    /// Every bucket entry of every node, for comparing before and after.
    std::vector<size_t> Foto() const
    {
        // Each player entry becomes one number, player * 1000 + units, so player 2 with one army
        // in a bucket gives 2001. An entry left behind with no units would still add 2000, so two
        // snapshots match only if emptied entries are removed too. The numbers carry neither unit
        // IDs nor hops; tests that need those ask En.
        std::vector<size_t> v;
        for (const TGraphNode& n : m_pGrafo->GetNodes())
        {
            for (const TCubetas* c : {&n.data.vEjercitos, &n.data.vEjercitosPorMar, &n.data.vFlotas})
                for (const auto& cubeta : *c)
                    for (const auto& [uJugador, ids] : cubeta)
                        v.push_back(uJugador * 1000 + ids.size());
            // Landings need a loop of their own because their buckets map each unit ID to a
            // landing record instead of holding a plain set of IDs.
            for (const auto& cubeta : n.data.vDesembarcos)
                for (const auto& [uJugador, ids] : cubeta)
                    v.push_back(uJugador * 1000 + ids.size());
        }
        return v;
    }
};
} // namespace

// Distances and sea routes are written by hand here instead of being computed, so each destination
// exercises one case: sea shorter, sea only, a tie, and a route of another empire. The army is
// then put in, checked and taken out again.
TEST_F(InfluenciaUnidadesTest, ArmiesGoBySeaOnlyWhereTheRouteIsShorterAndKeepTheirFirstEmbarkEntry)
{
    Duenos("1122/1122/1122");
    Construye();
    CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    const uint32_t a = Nodo(2, 0);
    const uint32_t puerto = Nodo(3, 0);
    // The last argument is the empire whose table is written. The army belongs to player 2, so its
    // land influence comes from these entries, starting with bucket 0 at its own node.
    t.SetDistancia(a, a, 0, 2);
    t.SetDistancia(a, puerto, 1, 2);
    t.SetDistancia(a, Nodo(3, 1), 2, 2);
    t.SetDistancia(a, Nodo(3, 2), 4, 2);
    t.SetDistancia(Nodo(3, 2), Nodo(3, 2), 0, 2);
    // This is the march from the landing node to (2,2). It is subtracted from the route's total to
    // find the sea hops, and there is no direct land entry from the army's node to (2,2).
    t.SetDistancia(Nodo(3, 2), Nodo(2, 2), 1, 2);
    // By sea: 3 hops to (3,2) against 4 over land; (2,2) 4 by sea, never reached by land; (3,1) ties at 2.
    t.SetRutaMaritima(a, Nodo(3, 2), 3, puerto, Nodo(3, 2), 2);
    t.SetRutaMaritima(a, Nodo(2, 2), 4, puerto, Nodo(3, 2), 2);
    t.SetRutaMaritima(a, Nodo(3, 1), 2, puerto, Nodo(3, 1), 2);
    // A route computed for another empire is not this army's.
    t.SetRutaMaritima(a, Nodo(1, 0), 1, puerto, Nodo(1, 0), 1);

    // Taken before any propagation, this is the state that the removal at the end has to bring
    // back exactly.
    const std::vector<size_t> vacio = Foto();
    m_pGrafo->PropagarEjercito(7, 2, a, true);
    const auto& n = m_pGrafo->GetNodes();
    EXPECT_TRUE(En(n[a].data.vEjercitos, 0, 2, 7));
    // A shorter sea route does not replace the land entry: (3,2) holds the army twice, at 4 hops
    // by land and at 3 by sea.
    EXPECT_TRUE(En(n[Nodo(3, 2)].data.vEjercitos, 4, 2, 7));
    EXPECT_TRUE(En(n[Nodo(3, 2)].data.vEjercitosPorMar, 3, 2, 7));
    EXPECT_TRUE(En(n[Nodo(2, 2)].data.vEjercitosPorMar, 4, 2, 7));
    EXPECT_TRUE(En(n[Nodo(3, 1)].data.vEjercitos, 2, 2, 7));
    // Every bucket is searched, since a wrongly added entry could sit at any hop count and not
    // just at the route's own.
    for (size_t h = 0; h < kNumCubetas; ++h)
    {
        EXPECT_FALSE(En(n[Nodo(3, 1)].data.vEjercitosPorMar, h, 2, 7)) << "a tie stays on land, " << h;
        EXPECT_TRUE(n[Nodo(1, 0)].data.vEjercitosPorMar[h].empty()) << h;
    }
    // (2,2) comes first in the land order: its entry is the one kept, {1, 4 - 1 - 1, 1, -1}.
    const auto& embarques = m_pGrafo->GetTablaPuertos().Find(2).Find(puerto).mapEmbarques;
    // The army reaches two provinces through this port yet leaves one embark entry, keyed by its
    // ID. The assertion stops the test before at(7) could throw on an empty map.
    ASSERT_EQ(embarques.size(), 1u);
    const TInfoEmbarque& e = embarques.at(7);
    EXPECT_EQ(e.iHopsHastaPuerto, 1);
    EXPECT_EQ(e.iHopsMar, 2);
    EXPECT_EQ(e.iHopsDesdeDesembarco, 1);
    // -1 marks a destination with no land route. Had the entry for (3,2) been kept instead, the
    // march after landing would be 0 hops.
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

// Two fleets of player 2 share one port: 41 lies in the port's own sea node and 40 is 6 sea hops
// away. The hop from sea to port counts as 1, so they reach the port at 0 + 1 = 1 and 6 + 1 = 7.
TEST_F(InfluenciaUnidadesTest, FleetsReachSeasLandingsPortTablesBeyondTheBucketsAndTheNavalMemory)
{
    Duenos("1122/1122/1122");
    Construye();
    CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    const uint32_t lejos = Nodo(4, 0);
    const uint32_t cerca = Nodo(4, 2);
    const uint32_t puerto = Nodo(3, 2);
    // The port's sea node links the two distance tables: sea hops are counted up to it, and land
    // hops from the port onwards.
    m_pGrafo->GetTablaPuertos().Get(2).Get(puerto).uNodoMar = cerca;
    auto& nodos = m_pGrafo->GetNodes();
    nodos[puerto].data.bPuerto = true;
    // Sea distances are stored under kMar instead of a player's ID, while the marches from the
    // port below are stored under empire 2.
    t.SetDistancia(lejos, cerca, 6, CAIGestion_TablaDistancias::kMar);
    t.SetDistancia(cerca, cerca, 0, CAIGestion_TablaDistancias::kMar);
    t.SetDistancia(lejos, lejos, 0, CAIGestion_TablaDistancias::kMar);
    t.SetDistancia(puerto, puerto, 0, 2);
    t.SetDistancia(puerto, Nodo(3, 1), 1, 2);
    TDatosIANaval::TInfoFlotasIANaval memoria;
    // The node keeps only a pointer to this local object, so the object has to exist through every
    // propagation that touches the node.
    nodos[cerca].data.pMemoriaNaval = &memoria;
    // Both presences are filled before the fleet is propagated, because propagation is what
    // carries them into the naval memory checked below.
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
    // Held by reference, so the checks after the removal see the live table and not a copy.
    const auto& porDistancia = m_pGrafo->GetTablaPuertos().Find(2).Find(puerto).mapFlotasPorDistancia;
    EXPECT_EQ(porDistancia.at(7), std::set<uint32_t>{40});
    EXPECT_EQ(porDistancia.at(1), std::set<uint32_t>{41});
    EXPECT_TRUE(En(nodos[cerca].data.vFlotas, 0, 2, 41));
    EXPECT_TRUE(En(nodos[lejos].data.vFlotas, 0, 2, 40));
    // The at(2) relies on fleet 41 having created player 2's entry in this bucket, which the check
    // two lines above establishes.
    EXPECT_TRUE(nodos[cerca].data.vFlotas[0].at(2).count(40) == 0) << "6 sea hops stay out";
    // The near one lands at (3,1) in 2: no sea hop, then the landing and one march.
    const TInfoDesembarco& d = nodos[Nodo(3, 1)].data.vDesembarcos[2].at(2).at(41);
    EXPECT_EQ(d.iHopsMar, 0);
    // The landing is counted within the land hops: 1 to enter the port plus 1 march to (3,1) makes
    // 2, which is also the bucket the record sits in.
    EXPECT_EQ(d.iHopsTierra, 2);
    EXPECT_EQ(d.uNodoFlota, cerca);
    EXPECT_EQ(d.uNodoPuerto, puerto);
    ASSERT_EQ(memoria.mapFlotas.count(41), 1u);
    EXPECT_EQ(memoria.mapFlotas.at(41).m_uIDJugador, 2u);
    EXPECT_EQ(memoria.mapFlotas.at(41).m_PresenciaFlota.fValorBando, 9.0f);
    EXPECT_EQ(memoria.mapFlotas.at(41).m_PresenciaEjercito.fValorBando, 4.0f);

    m_pGrafo->PropagarFlota(41, 2, cerca, false);
    EXPECT_TRUE(memoria.mapFlotas.empty());
    // In the node buckets the player's entry goes away with its last fleet, whereas the port's
    // table keeps the key for distance 1 with an empty set, which is why at(1) can still be called
    // below.
    EXPECT_TRUE(nodos[Nodo(3, 1)].data.vDesembarcos[2].empty());
    EXPECT_TRUE(nodos[cerca].data.vFlotas[0].empty());
    EXPECT_TRUE(porDistancia.at(1).empty());
}

TEST_F(InfluenciaUnidadesTest, BattalionsTakenOutOfAnArmyAndBackChangeItsPresenceButNotItsBuckets)
{
    Duenos("1122/1122/1122");
    Construye();
    CValorPorID evaluador;
    // The evaluator must be set before any battalions are, as the army's presence is worked out
    // through it. With IDs as values, each expected number shows exactly which battalions were
    // counted.
    m_pGrafo->SetEvaluadorConflictos(&evaluador);
    TInfoEjercito& r = m_pGrafo->GetTablaEjercitos().Get(7);
    r.uMaxTropasMando = 4;
    r.uIDJugador = 1;
    m_pGrafo->SetBatallonesEjercito(7, {10, 20});
    EXPECT_EQ(r.presencia.fValorBando, 30.0f);
    // The last argument selects the kind of unit, 0 for an army and 1 for a garrison. Battalions
    // 10, 20 and 5 fill three of the four places, leaving 1 free.
    m_pGrafo->AnadirAUnidad(7, 5, 0);
    EXPECT_EQ(r.presencia.fValorBando, 35.0f);
    EXPECT_EQ(m_pGrafo->GetCapacidadLibre(7, 0), 1u);
    m_pGrafo->GetTablaGuarniciones().Get(90).uMaxTropas = 3;
    m_pGrafo->AnadirAUnidad(90, 6, 1);
    EXPECT_EQ(m_pGrafo->GetCapacidadLibre(90, 1), 2u);

    // Battalion 99 belongs to no army and is skipped without disturbing the others. Taking out 20
    // and 5 leaves 35 - 25 = 10.
    m_pGrafo->SacarBatallones({20, 99, 5});
    EXPECT_EQ(r.presencia.fValorBando, 10.0f);
    EXPECT_EQ(r.setBatallonesFuera, (std::set<uint32_t>{5, 20}));
    // With true the search also covers battalions that are out, so 20 still leads to army 7; with
    // false it finds none and returns 0.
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

namespace
{
/// Player 2's army 7 at (2,0) and its fleet 40 in the sea beside (3,0), both listed, over real hop tables.
class EventosUnidadesTest : public InfluenciaUnidadesTest
{
protected:
    // The order matters: owners are set before the nodes copy them, the port needs a built graph,
    // and the derived tables need the distances and the port. The units come last, since
    // propagating them reads all of these.
    void SetUp() override
    {
        Duenos("1122/1122/1122");
        Construye();
        m_pGrafo->CalcularDistanciasMar();
        m_pGrafo->CalcularDistanciasJugadores();
        Puerto(2, 3, 0);
        m_pGrafo->GetNodes()[Nodo(3, 0)].data.bPuerto = true;
        m_pGrafo->CalcularTablasDerivadas();
        Ejercito(7, 2, Nodo(2, 0));
        TInfoFlota& q = m_pGrafo->GetTablaFlotas().Get(40);
        // Current and origin node start out equal, so the fleet counts as not moved until an event
        // changes its node.
        q.uNodo = q.uNodoOrigen = Nodo(4, 0);
        q.uIDJugador = 2;
        q.uTurno = 1;
        m_pGrafo->PropagarFlota(40, 2, q.uNodo, true);
    }
    // Fills the record and then propagates it, as the graph's loading would leave an army. The
    // presence equals the ID, so a copied presence shows whose it is: army 7 is worth 7. The
    // returned reference lets a test add battalions.
    TInfoEjercito& Ejercito(uint32_t uID, uint32_t uJugador, uint32_t uNodo)
    {
        TInfoEjercito& r = m_pGrafo->GetTablaEjercitos().Get(uID);
        r.uIDJugador = uJugador;
        r.uNodo = r.uNodoOrigen = uNodo;
        r.presencia.fValorBando = static_cast<float>(uID);
        m_pGrafo->PropagarEjercito(uID, uJugador, uNodo, true);
        return r;
    }
    /// A value no recomputation of the derived tables leaves behind.
    void Marca() { m_pGrafo->GetTablaDistancias().m_mapDistanciaEnemigo[999] = 7; }
    // The mark disappears when the table is rebuilt, so a test must call Marca again before
    // checking the next event.
    bool Recalculado() const { return m_pGrafo->GetTablaDistancias().m_mapDistanciaEnemigo.count(999) == 0; }
};
} // namespace

TEST_F(EventosUnidadesTest, EmbarkingAndLandingBackRestoresTheArmysBucketsAndNode)
{
    const std::vector<size_t> antes = Foto();
    m_pGrafo->Embarcar(40, 7, 2);
    // A reference to the live record: the checks after the landing read the same q and see the
    // transport cleared.
    const TInfoFlota& q = m_pGrafo->GetTablaFlotas().Find(40);
    EXPECT_EQ(q.uIDEjercitoTransportado, 7u);
    EXPECT_EQ(q.presenciaEjercito.fValorBando, 7.0f);
    // The carried army takes the fleet's sea node and leaves the land buckets, so its influence no
    // longer starts from (2,0).
    EXPECT_EQ(m_pGrafo->GetTablaEjercitos().Find(7).uNodo, Nodo(4, 0));
    EXPECT_EQ(m_pGrafo->GetFlotaTransporte(7), 40u);
    EXPECT_EQ(m_pGrafo->GetTablaPuertos().Find(2).Find(Nodo(3, 0)).uNumFlotas, 0u) << "a carrying fleet is not free";
    EXPECT_TRUE(m_pGrafo->GetNodes()[Nodo(2, 0)].data.vEjercitos[0].empty());
    m_pGrafo->Desembarcar(40, 7, Nodo(2, 0), 2);
    EXPECT_EQ(Foto(), antes);
    EXPECT_EQ(m_pGrafo->GetTablaEjercitos().Find(7).uNodo, Nodo(2, 0));
    EXPECT_EQ(q.uIDEjercitoTransportado, 0u);
    EXPECT_EQ(q.presenciaEjercito, TPresenciaMilitar());
    EXPECT_EQ(m_pGrafo->GetTablaPuertos().Find(2).Find(Nodo(3, 0)).uNumFlotas, 1u);
    // The fleet is free again in the port's own sea node (4,0), hence distance 0. Moving it down
    // the sea column to (4,2) later makes this 2.
    EXPECT_EQ(m_pGrafo->GetTablaPuertos().Find(2).Find(Nodo(3, 0)).iDistanciaFlota, 0);

    // Unknown units: the events that test for a record change nothing; a fleet's leaves an empty record.
    m_pGrafo->Embarcar(41, 7, 2);
    m_pGrafo->MoverEjercito(8, Nodo(0, 0), 2);
    m_pGrafo->MoverFlota(41, Nodo(4, 1), 2);
    EXPECT_EQ(Foto(), antes);
    EXPECT_TRUE(m_pGrafo->ExisteFlota(41));
    EXPECT_FALSE(m_pGrafo->ExisteEjercito(8));
    EXPECT_TRUE(m_pGrafo->FlotaMovida(41));
    EXPECT_TRUE(m_pGrafo->FlotaMovida(42)) << "no record at all";
    // Carrying an army and landing it is not a move of the fleet; only the MoverFlota that follows
    // makes it one.
    EXPECT_FALSE(m_pGrafo->FlotaMovida(40));
    m_pGrafo->MoverFlota(40, Nodo(4, 2), 2);
    EXPECT_TRUE(m_pGrafo->FlotaMovida(40));
    EXPECT_TRUE(En(m_pGrafo->GetNodes()[Nodo(4, 2)].data.vFlotas, 0, 2, 40));
    EXPECT_EQ(m_pGrafo->GetTablaPuertos().Find(2).Find(Nodo(3, 0)).iDistanciaFlota, 2);
}

// The mark shows whether a move rebuilt the derived tables. Columns 0 and 1 belong to player 1 and
// columns 2 and 3 to player 2, so (2,0) to (3,1) stays at home, while going to (1,1) and coming
// back both touch the other empire.
TEST_F(EventosUnidadesTest, MovesRecomputeTheDerivedTablesOnlyAcrossAnotherEmpire)
{
    Marca();
    m_pGrafo->MoverEjercito(7, Nodo(3, 1), 2);
    EXPECT_FALSE(Recalculado()) << "both nodes in the mover's empire";
    EXPECT_TRUE(m_pGrafo->EjercitoMovido(7));
    EXPECT_TRUE(En(m_pGrafo->GetNodes()[Nodo(3, 1)].data.vEjercitos, 0, 2, 7));
    EXPECT_FALSE(En(m_pGrafo->GetNodes()[Nodo(2, 0)].data.vEjercitos, 0, 2, 7));
    m_pGrafo->MoverEjercito(7, Nodo(1, 1), 2);
    EXPECT_TRUE(Recalculado());
    Marca();
    m_pGrafo->MoverEjercito(7, Nodo(3, 1), 2);
    EXPECT_TRUE(Recalculado()) << "leaving another empire";
}

TEST_F(EventosUnidadesTest, BattleOutcomesTakeOutTheLosersAndTheDestroyedAndUndoExactly)
{
    // Attackers 1 (battalions 31, 32) and 3; defenders 7 (41, 42) and 4; 3 and 4 destroyed, 31 and 41 lost.
    TInfoEjercito& a1 = Ejercito(1, 1, Nodo(1, 0));
    Ejercito(3, 1, Nodo(1, 1));
    // Army 7 was already listed and propagated by SetUp, so its record is only fetched here. The
    // reference a1 is used after more armies are added, which requires that adding records does
    // not move existing ones.
    TInfoEjercito& d7 = m_pGrafo->GetTablaEjercitos().Get(7);
    Ejercito(4, 2, Nodo(2, 1));
    a1.setBatallones = {31, 32};
    d7.setBatallones = {41, 42};
    TInfoResultadoBatalla r;
    r.infoConflicto.setAgrupAtacantes = {1, 3};
    r.infoConflicto.setAgrupDefensoras = {7, 4};
    r.infoConflicto.setAgrupAtacantesDestruidas = {3};
    r.infoConflicto.setAgrupDefensorasDestruidas = {4};
    r.infoConflicto.setEfecAtacantesDestruidos = {31};
    r.infoConflicto.setEfecDefensoresDestruidos = {41};
    // Taken once, before the loop: every case starts from the state the previous undo restored, so
    // each undo must be complete for the next case to hold.
    const std::vector<size_t> antes = Foto();
    struct Caso
    {
        uint32_t uResultado;
        std::set<uint32_t> retirados;
        std::set<uint32_t> fuera;
        bool bRecalcula;
    };
    // Lost battalions are taken out only from armies that remain. When the attackers win, army 7
    // leaves as a whole and 41 is not listed separately, so only 31 is out; when the defenders
    // win, army 1 leaves and only 41 is out.
    const Caso casos[] = {
        {1, {3, 4, 7}, {31}, true},  // the attackers won: every defender is out
        {2, {1, 3, 4}, {41}, false}, // the defenders won: every attacker is out
        {0, {3, 4}, {31, 41}, false}, // neither: only what was destroyed
    };
    for (const Caso& c : casos)
    {
        r.resultado = c.uResultado;
        // Marked anew for each case, since a rebuild in an earlier one removes the mark.
        Marca();
        m_pGrafo->AplicarResultadoBatalla(r);
        std::set<uint32_t> retirados;
        std::set<uint32_t> fuera;
        for (const auto& [uID, e] : m_pGrafo->GetTablaEjercitos().GetMapa())
        {
            if (e.bRetirado)
                retirados.insert(uID);
            fuera.insert(e.setBatallonesFuera.begin(), e.setBatallonesFuera.end());
        }
        EXPECT_EQ(retirados, c.retirados) << c.uResultado;
        EXPECT_EQ(fuera, c.fuera) << c.uResultado;
        EXPECT_EQ(Recalculado(), c.bRecalcula) << c.uResultado;
        for (uint32_t uID : c.retirados)
        {
            // A withdrawn army keeps its record and its node, so the node can still be used to
            // check that its bucket 0 no longer holds the army.
            const TInfoEjercito& e = m_pGrafo->GetTablaEjercitos().Find(uID);
            EXPECT_FALSE(En(m_pGrafo->GetNodes()[e.uNodo].data.vEjercitos, 0, e.uIDJugador, uID))
                << c.uResultado << " army " << uID;
        }
        // The undo receives the same result that was applied, and has to bring back the withdrawn
        // armies as well as the battalions taken out.
        m_pGrafo->DeshacerResultadoBatalla(r);
        EXPECT_EQ(Foto(), antes) << c.uResultado;
        for (const auto& [uID, e] : m_pGrafo->GetTablaEjercitos().GetMapa())
        {
            EXPECT_FALSE(e.bRetirado) << c.uResultado << " army " << uID;
            EXPECT_TRUE(e.setBatallonesFuera.empty()) << c.uResultado << " army " << uID;
        }
    }
}
