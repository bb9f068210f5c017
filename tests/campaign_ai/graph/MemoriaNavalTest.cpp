// The influence graph's rebuild from the campaign: military buildings with their garrisons, an army's record
// from its live object, and the memory of
// fleets out of sight: own fleets kept, lost ones guessed at the best sea near or forgotten, unseen seas kept,
// and a sea's memory forgotten once it has gone unseen for longer than its lifetime.
#include "GridGraphFixture.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/containers/KeyedPoolList.h"

#include <map>

namespace
{
// One fixed army plays two parts: CMilitarPrueba returns it as army 7 and as fleet 51. Its
// commander 700 is a battalion CEstadoPrueba knows, so the capacity is found there; 701 and 702
// are not, and serve as bare ids.
class CEjercitoPrueba final : public CEjercito
{
public:
    uint32_t GetIDJugador() const override { return 2; }
    uint32_t GetIDMando() const override { return 700; }
    uint32_t GetTipoTropaMando() const override { return 0x40000; }
    void GetBatallones(CKeyedPoolList& out) const override
    {
        out.Insert(701);
        out.Insert(702);
    }
};

/// Army 7 and fleet 51 exist; nothing else does.
class CMilitarPrueba final : public svcGestorMilitar
{
public:
    const CEjercito* GetEjercito(uint32_t uID) const override { return uID == 7 ? &m_Ejercito : nullptr; }
    // Type 0 goes through GetEjercito, so 7 is found there; with another type just 51 is found. A
    // non-null answer is what makes a lost fleet count as still afloat, which is why 51 is guessed
    // somewhere while 52 is forgotten.
    const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        return uTipo == 0 ? GetEjercito(uID) : uID == 51 ? &m_Ejercito : nullptr;
    }
    // For a building other than 77 the output is left as it came, so the caller has to hand in an
    // empty list.
    void GetEfectivosEdificio(uint32_t uIDEdificio, std::vector<uint32_t>& out) const override
    {
        if (uIDEdificio == 77)
            out = {800, 801};
    }
    CEjercitoPrueba m_Ejercito;
};

class CEstadoPrueba final : public svcEstadoJuego
{
public:
    using svcEstadoJuego::GetBarco;
    // Declaring this one overload hides the others of the base class, hence the using line above
    // it.
    const TBarco* GetBarco(uint32_t /*uShipId*/) const override { return nullptr; }
    // The fixed turn makes ages easy to work out: a sea with fLastTurno 6 has gone unseen for 10 -
    // 6 = 4 turns.
    uint32_t GetActTurn() const override { return 10; }
    const SBatallon* GetBatallon(uint32_t uID) const override
    {
        // Just the commander and the garrison of building 77 have records; other ids, 701 and 702
        // among them, give null.
        return uID == 700 ? &m_Mando : uID == 800 ? &m_Lider : uID == 801 ? &m_Soldado : nullptr;
    }
    SBatallon m_Mando;
    SBatallon m_Lider;
    SBatallon m_Soldado;
};

class MemoriaNavalTest : public DistanciasGridTest
{
protected:
    void SetUp() override
    {
        // The commander's capacity of 4, less the two battalions of the army, gives the 2 free
        // places expected in the army test.
        m_Estado.m_Mando.uMaxTropas = 4;
        // Leader and soldier differ in type and capacity, so the garrison test can tell a capacity
        // kept (6) from one dropped (900 recorded as 0).
        m_Estado.m_Lider = Batallon(0x40000, 6);
        m_Estado.m_Soldado = Batallon(0x1, 900);
        m_Servicios.grafo.pEstadoJuego = &m_Estado;
        m_Servicios.pMilitar = &m_Militar;
        // A sea's memory lasts while its age is at most 4 turns; the fleet test tries ages 1, 2
        // and 4, and then 5.
        m_Configuracion.m_tiempoVidaMemoriaNaval = 4;
        m_Configuracion.m_ModificadoresPuerto = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        Duenos("1111/1122/1111");
        Construye();
        // The three seas of column 4 get a memory each. operator[] creates the entries, and a
        // std::map keeps its elements where they are, so the raw pointers in the nodes stay valid
        // as long as no entry is erased.
        for (uint32_t y = 0; y < 3; ++y)
            m_pGrafo->GetNodes()[Nodo(4, y)].data.pMemoriaNaval = &m_Memorias[y];
        // The third sea is the one out of sight: its memory must be kept as it stands, while the
        // two above it are brought up to the current turn.
        m_pGrafo->GetNodes()[Nodo(4, 2)].data.bPropia = false;
        m_pGrafo->CalcularDistanciasMar();
        m_pGrafo->CalcularDistanciasJugadores();
        Puerto(1, 3, 0);
        Puerto(2, 3, 1);
        m_pGrafo->CalcularTablasDerivadas();
    }
    /// A battalion of player 1 of that troop type and capacity.
    static SBatallon Batallon(uint32_t uTipo, uint32_t uMaxTropas)
    {
        SBatallon b;
        b.uIDJugador = 1;
        b.TipoTropa = uTipo;
        b.uMaxTropas = uMaxTropas;
        return b;
    }
    // Sets the player and the value and nothing else; the fleet test relies on this when it
    // expects an upkeep of 0 for a remembered fleet.
    static TDatosIANaval::TFlotaIANaval Recuerdo(uint32_t uJugador, float fValor)
    {
        TDatosIANaval::TFlotaIANaval r;
        r.m_uIDJugador = uJugador;
        r.m_PresenciaFlota.fValorBando = fValor;
        return r;
    }
    // The ids alone, so that a test can compare which fleets a sea remembers without caring about
    // their values.
    static std::set<uint32_t> Claves(const TDatosIANaval::TInfoFlotasIANaval& m)
    {
        std::set<uint32_t> s;
        for (const auto& [uID, r] : m.mapFlotas)
            s.insert(uID);
        return s;
    }

    CEstadoPrueba m_Estado;
    CMilitarPrueba m_Militar;
    // The graph's nodes point into this map, so tests change the entries in place and never erase
    // them.
    std::map<uint32_t, TDatosIANaval::TInfoFlotasIANaval> m_Memorias;
};
} // namespace

TEST_F(MemoriaNavalTest, BuildingsAndTheirGarrisonsAreRecordedAndListedAgainTheSameAtEveryRebuild)
{
    // The barracks is set in the campaign province, not in the node: ActualizarNodosTierra has to
    // carry it over before ActualizarEdificios can list it.
    m_Mundo.At(0, 0).m_uCuartel = 77;
    m_pGrafo->ActualizarNodosTierra();
    m_pGrafo->CalcularDistanciasJugadores();
    m_pGrafo->ActualizarEdificios();
    const auto& nodos = m_pGrafo->GetNodes();
    const uint32_t aqui = Nodo(0, 0);
    EXPECT_EQ(nodos[aqui].data.uIDEdificioMilitar, 77u);
    const TInfoEdificio& e = m_pGrafo->GetTablaEdificios().Find(77);
    EXPECT_EQ(e.uNodo, aqui);
    EXPECT_EQ(e.uIDJugador, 1u);
    EXPECT_EQ(e.uIdxDefTropa, 0u) << "idle without a troop generator";
    // Buckets are indexed by hops, and each maps a player to a set of ids: the barracks is in
    // bucket 0 of its own node and, two steps along the row, in bucket 2 of (2, 0).
    EXPECT_EQ(nodos[aqui].data.vEdificios[0].at(1), std::set<uint32_t>{77});
    EXPECT_EQ(nodos[Nodo(2, 0)].data.vEdificios[2].at(1), std::set<uint32_t>{77});
    // Garrisons: only a leading type keeps its capacity; both listed at their hops under the empire player.
    EXPECT_EQ(m_pGrafo->GetTablaGuarniciones().Find(800).uMaxTropas, 6u);
    // The battalion itself holds 900, but its type 0x1 is not a leading one.
    EXPECT_EQ(m_pGrafo->GetTablaGuarniciones().Find(801).uMaxTropas, 0u);
    EXPECT_TRUE(m_pGrafo->GetTablaGuarniciones().Find(801).bEnGuarnicion);
    EXPECT_EQ(nodos[aqui].data.vGuarniciones[0].at(1), (std::set<uint32_t>{800, 801}));
    EXPECT_EQ(nodos[Nodo(0, 2)].data.vGuarniciones[2].at(1), (std::set<uint32_t>{800, 801}));
    // Takes one number per bucket, the count of players listed in it, so an entry left in a wrong
    // bucket under a new player key would show as a difference.
    std::vector<size_t> antes;
    for (const TGraphNode& n : nodos)
        for (const TCubetas* c : {&n.data.vEdificios, &n.data.vGuarniciones})
            for (const auto& cubeta : *c)
                antes.push_back(cubeta.size());
    // Both ways of updating run over a graph already filled: the whole pass and the single node.
    // Each must take the old entries out before listing them again, or stale ones would pile up.
    m_pGrafo->ActualizarEdificios();
    m_pGrafo->ActualizarEdificioNodo(aqui);
    std::vector<size_t> despues;
    for (const TGraphNode& n : nodos)
        for (const TCubetas* c : {&n.data.vEdificios, &n.data.vGuarniciones})
            for (const auto& cubeta : *c)
                despues.push_back(cubeta.size());
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(m_pGrafo->GetTablaEdificios().GetMapa().size(), 1u);
}

TEST_F(MemoriaNavalTest, AnArmyIsRecordedFromItsLiveObjectWithItsCommandersCapacity)
{
    m_pGrafo->RegistrarEjercito(7, Nodo(1, 1));
    const TInfoEjercito& r = m_pGrafo->GetTablaEjercitos().Find(7);
    EXPECT_EQ(r.pEjercito, &m_Militar.m_Ejercito);
    EXPECT_EQ(r.uIDJugador, 2u);
    EXPECT_EQ(r.uTipoTropaMando, 0x40000u);
    // Comes from battalion 700, the commander, looked up in the campaign state; the army object
    // itself gives no capacity.
    EXPECT_EQ(r.uMaxTropasMando, 4u);
    EXPECT_EQ(r.setBatallones, (std::set<uint32_t>{701, 702}));
    EXPECT_EQ(r.uNodo, Nodo(1, 1));
    // Origin and present node start out equal, and that is why EjercitoMovido answers false just
    // below.
    EXPECT_EQ(r.uNodoOrigen, Nodo(1, 1));
    EXPECT_FALSE(m_pGrafo->EjercitoMovido(7));
    // Capacity 4 less battalions 701 and 702 leaves 2.
    EXPECT_EQ(m_pGrafo->GetCapacidadLibre(7, 0), 2u);
}

TEST_F(MemoriaNavalTest, OwnFleetsStayLostOnesMoveToTheBestSeaNearOrAreForgottenUnseenSeasKeepTheirs)
{
    // Seen one turn ago: the graph's own 50; 2's 51, lost but afloat; 52, sunk; 53, seen elsewhere now.
    m_Memorias[0].fLastTurno = 9.0f;
    m_Memorias[0].mapFlotas = {{50, Recuerdo(1, 1.0f)}, {51, Recuerdo(2, 6.0f)}, {52, Recuerdo(2, 1.0f)},
                               {53, Recuerdo(2, 1.0f)}};
    // A record stamped with the current turn marks 53 as already seen at (4, 1), so the first sea
    // must drop its memory instead of guessing a new place.
    TInfoFlota& ahora = m_pGrafo->GetTablaFlotas().Get(53);
    ahora.uNodo = ahora.uNodoOrigen = Nodo(4, 1);
    ahora.uIDJugador = 2;
    ahora.uTurno = 10;
    // Unseen for 4 turns: the most valuable sea next to the first; out of sight: 3's 54 stays.
    m_Memorias[1].fLastTurno = 6.0f;
    m_Memorias[2].fLastTurno = 8.0f;
    m_Memorias[2].mapFlotas = {{54, Recuerdo(3, 2.0f)}};
    // Asked before the update pass, which stamps seen seas with turn 10 and so changes the ages.
    // Within one hop of (4, 0) the choice is between a sea unseen for 1 turn and one unseen for 4;
    // the longer unseen wins.
    EXPECT_EQ(m_pGrafo->MejorNodoMar(Nodo(4, 0), 1), Nodo(4, 1));
    EXPECT_EQ(m_pGrafo->MejorNodoMar(Nodo(4, 0), 0), Nodo(4, 0)) << "nothing else within 0 hops";

    for (uint32_t s : m_pGrafo->GetMaritimo())
        m_pGrafo->ActualizarMemoriaNaval(s);
    // Of the four remembered here, 50 stays as the graph's own, 51 moves to the next sea, and 52
    // and 53 go: one no longer exists, the other is known to be elsewhere.
    EXPECT_EQ(Claves(m_Memorias[0]), std::set<uint32_t>{50});
    EXPECT_EQ(m_Memorias[0].fLastTurno, 10.0f);
    EXPECT_EQ(Claves(m_Memorias[1]), std::set<uint32_t>{51});
    const TInfoFlota& adivinada = m_pGrafo->GetTablaFlotas().Find(51);
    EXPECT_EQ(adivinada.uNodo, Nodo(4, 1));
    EXPECT_EQ(adivinada.uIDJugador, 2u);
    // The value travels with the memory: the 6 remembered in the first sea is now the presence
    // recorded in the second.
    EXPECT_EQ(adivinada.presenciaFlota.fValorBando, 6.0f);
    EXPECT_EQ(adivinada.iComida, 0) << "a remembered fleet has no upkeep";
    // The guessed fleet is also listed in the sea's buckets, at 0 hops under player 2, just as one
    // in sight would be.
    EXPECT_EQ(m_pGrafo->GetNodes()[Nodo(4, 1)].data.vFlotas[0].at(2), (std::set<uint32_t>{51}));
    EXPECT_EQ(Claves(m_Memorias[2]), std::set<uint32_t>{54});
    EXPECT_EQ(m_Memorias[2].fLastTurno, 8.0f) << "a sea out of sight keeps its last turn";
    EXPECT_EQ(m_pGrafo->GetTablaFlotas().Find(54).uNodo, Nodo(4, 2));
    EXPECT_EQ(m_pGrafo->GetTablaFlotas().Find(54).uIDJugador, 3u);

    // Five turns unseen against a lifetime of four: the sea's memory goes, own fleets too.
    m_Memorias[2].fLastTurno = 5.0f;
    m_Memorias[2].mapFlotas[50] = Recuerdo(1, 1.0f);
    // In the pass above this sea's age was 10 - 8 = 2, within the lifetime of 4; now it is 10 - 5
    // = 5, one past it.
    m_pGrafo->ActualizarMemoriaNaval(Nodo(4, 2));
    EXPECT_TRUE(m_Memorias[2].mapFlotas.empty());
    // Forgetting the fleets does not count as seeing the sea, so its last turn is left alone.
    EXPECT_EQ(m_Memorias[2].fLastTurno, 5.0f);
}
