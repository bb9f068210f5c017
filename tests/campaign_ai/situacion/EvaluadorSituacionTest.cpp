// The military situation evaluator: the force balance and its memo, and the land provinces' items on the
// generated grid: forces counted from the horizon they arrive at, enemies next to the player's own land at
// once, and a global pass that leaves the province items as they were; eliminated players, passage permits,
// food, and armies by sea.
#include "campaign_ai/situacion/EvaluadorSituacionMilitar.h"

#include "../graph/GridGraphFixture.h"
#include "ItemsSituacion.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "support/CampaignWorldStage.h"

#include <gtest/gtest.h>

// Covers CalcularBalanceFuerzas on its own, without the grid: the result is positive when the
// first force is the stronger and negative when the second is, and bInvertido is both read and
// written by the call.
TEST(BalanceFuerzasTest, SureSidesTheStrongerSideAndTheMemoPerProvince)
{
    const CEvaluadorConflictos conflictos;
    const TPresenciaMilitar fuerte = NuevaFuerza(100.0f, 10.0f);
    const TPresenciaMilitar debil = NuevaFuerza(10.0f, 1.0f);
    bool bInvertido = true;
    // An empty opponent makes the result certain, so the balance reaches its end value of 1 or -1.
    // The flag goes in true here and must come back false, which shows that the call writes it
    // even when there is nothing to fight.
    EXPECT_FLOAT_EQ(CalcularBalanceFuerzas(1, fuerte, TPresenciaMilitar(), bInvertido, &conflictos, nullptr),
                    1.0f);
    EXPECT_FALSE(bInvertido);
    EXPECT_FLOAT_EQ(CalcularBalanceFuerzas(1, TPresenciaMilitar(), fuerte, bInvertido, &conflictos, nullptr),
                    -1.0f);
    EXPECT_TRUE(bInvertido);

    // The previous call left the flag true. It is put back because its incoming value is part of
    // the question, as the memo cases below show.
    bInvertido = false;
    EXPECT_GT(CalcularBalanceFuerzas(1, fuerte, debil, bInvertido, &conflictos, nullptr), 0.0f);
    EXPECT_FALSE(bInvertido);
    EXPECT_LT(CalcularBalanceFuerzas(1, debil, fuerte, bInvertido, &conflictos, nullptr), 0.0f);
    EXPECT_TRUE(bInvertido) << "the other side is the stronger: it defends at the next horizon";

    // The memo answers the same question about the same province only; its answers are those without it.
    TMemoBalance memo;
    // The two counters are running totals of one memo, so the rows depend on their order. Row 1
    // computes (1, 0), row 2 repeats it and hits (1, 1), row 3 changes the province and computes
    // (2, 1), row 4 changes only the flag and computes again (3, 1), and row 5 hits (3, 2).
    // Province and incoming flag therefore both belong to the key.
    struct
    {
        uint32_t uProvincia;
        bool bInvertido;
        uint32_t uLlamadas;
        uint32_t uAciertos;
    } const kPreguntas[] = {
        {1, false, 1, 0}, {1, false, 1, 1}, {2, false, 2, 1}, {2, true, 3, 1}, {2, true, 3, 2}};
    for (const auto& c : kPreguntas)
    {
        // Each call overwrites its flag, so the two calls need separate copies. With a shared one,
        // the second call would start from the first one's answer.
        bool bConMemo = c.bInvertido;
        bool bSinMemo = c.bInvertido;
        const float fConMemo =
            CalcularBalanceFuerzas(c.uProvincia, debil, fuerte, bConMemo, &conflictos, nullptr, &memo);
        const float fSinMemo =
            CalcularBalanceFuerzas(c.uProvincia, debil, fuerte, bSinMemo, &conflictos, nullptr);
        // Compared exactly, not within a float tolerance: a remembered answer has to be the same
        // value that a fresh calculation gives, and the flag has to come back the same too.
        EXPECT_EQ(fConMemo, fSinMemo) << c.uProvincia << (c.bInvertido ? " inverted" : "");
        EXPECT_EQ(bConMemo, bSinMemo);
        EXPECT_EQ(memo.uLlamadas, c.uLlamadas) << c.uProvincia << (c.bInvertido ? " inverted" : "");
        EXPECT_EQ(memo.uAciertos, c.uAciertos) << c.uProvincia << (c.bInvertido ? " inverted" : "");
    }
}

namespace
{
class EvaluadorSituacionTest : public DistanciasGridTest
{
protected:
    // Columns 0 and 1 of the three rows belong to player 1, columns 2 and 3 to player 2, and the
    // two are enemies. The evaluator is made last because it is handed the raw pointer of the
    // graph.
    void SetUp() override
    {
        Duenos("1122/1122/1122");
        Construye();
        m_Configuracion.m_ModificadoresValorMilitar[CR_ENEMISTAD] = 1.0f;
        m_Relaciones.AddEnemigos(1, 2);
        Evaluador(nullptr, nullptr);
    }
    /// A new evaluator with the players' and the control's services given.
    void Evaluador(const svcGestorJugadores* pJugadores, IAIGestionControl* pControl)
    {
        // These are all borrowed pointers. A player or control service passed in by a test has to
        // live as long as the evaluator is used, and changes made to it afterwards are seen by the
        // next Evaluar.
        CAIGestion_EvaluadorSituacionMilitar::SServicios s;
        s.pGrafo = m_pGrafo.get();
        s.pRelaciones = &m_Relaciones;
        s.pConflictos = &m_Conflictos;
        s.pConfiguracion = &m_Configuracion;
        s.pJugadores = pJugadores;
        s.pControl = pControl;
        m_pEvaluador = std::make_unique<CAIGestion_EvaluadorSituacionMilitar>(s);
    }
    /// An army of the player at that hop count from the node.
    void Ejercito(uint32_t uID, uint32_t uJugador, uint32_t uNodo, uint32_t uHops, float fValor)
    {
        // An army is entered in two places under the same ID: its owner and strength in the army
        // table, and its ID in the node's set for that hop count and player. A value of 50 gives a
        // force of 50 and 5.
        TInfoEjercito& e = m_pGrafo->GetTablaEjercitos().Get(uID);
        e.uIDEjercito = uID;
        e.uIDJugador = uJugador;
        e.presencia = NuevaFuerza(fValor, fValor / 10.0f);
        m_pGrafo->GetNodes()[uNodo].data.vEjercitos[uHops][uJugador].insert(uID);
    }
    /// Player 1 holds the north-east coast (its port opening into the sea beside it); the player's army in
    /// the south-east can sail there in two hops from its own port, where an empty fleet of the player waits.
    /// The coast's node.
    uint32_t EjercitoPorMar(uint32_t uJugador, uint32_t uEjercito)
    {
        // This province starts as player 2's, so its owner and its empire's owner are both changed
        // to player 1 below. The army is not yet listed as arriving by sea and no fleet is put off
        // the coast; each test adds those itself.
        const uint32_t uCosta = Nodo(3, 0);
        const uint32_t uOrigen = Nodo(3, 2);
        TGraphNodeData& costa = m_pGrafo->GetNodes()[uCosta].data;
        costa.uIDJugador = 1;
        costa.uIDJugadorImperio = 1;
        m_pGrafo->GetTablaPuertos().Get(1).Get(uCosta).uNodoMar = Nodo(4, 0);
        m_pGrafo->GetTablaPuertos().Get(uJugador).Get(uOrigen).mapFlotasPorDistancia[0].insert(60);
        m_pGrafo->GetTablaFlotas().Get(60).uIDJugador = uJugador;
        CAIGestion_TablaDistancias& tabla = m_pGrafo->GetTablaDistancias();
        // The army already stands at the port it sails from and lands at the coast itself, so the
        // route's ports are its two ends. The zero distances that follow leave the two sea hops as
        // the whole journey.
        tabla.SetRutaMaritima(uOrigen, uCosta, 2, uOrigen, uCosta, uJugador);
        tabla.SetDistancia(uOrigen, uOrigen, 0, uJugador);
        tabla.SetDistancia(uCosta, uCosta, 0, uJugador);
        TInfoEjercito& e = m_pGrafo->GetTablaEjercitos().Get(uEjercito);
        e.uIDEjercito = uEjercito;
        e.uIDJugador = uJugador;
        e.uNodo = uOrigen;
        e.presencia = NuevaFuerza(50.0f, 5.0f);
        return uCosta;
    }
    /// A fleet of the player holding the sea off the coast.
    void FlotaFrenteCosta(uint32_t uJugador)
    {
        // Fleet 61 is separate from the empty fleet 60 waiting at the port of departure. It is put
        // at hop 0 of the sea node that the coast's port opens into, so it is there from the first
        // horizon.
        TInfoFlota& f = m_pGrafo->GetTablaFlotas().Get(61);
        f.uIDJugador = uJugador;
        f.presenciaFlota = NuevaFuerza(40.0f, 4.0f);
        m_pGrafo->GetNodes()[Nodo(4, 0)].data.vFlotas[0][uJugador].insert(61);
    }
    // Gives the balances of one node and one item type ordered by horizon, 0 to 5, whatever the
    // order in the list. Comparing with six values also checks the number of items: a missing
    // horizon shortens the vector, a duplicate lengthens it, and a node without such items gives
    // an empty one. The type is tested before the cast because other items are of other classes.
    std::vector<float> Balances(const CAIGestion_ListaSituacionMilitar& lista, uint32_t uNodo,
                                uint32_t uTipo) const
    {
        std::vector<float> v;
        for (uint32_t t = 0; t < 6; ++t)
            for (const CRefValoracion& r : lista.GetItems())
                if (r->GetTipo() == uTipo && static_cast<const TValoracionProvincia&>(*r).uNodo == uNodo &&
                    static_cast<const TValoracionProvincia&>(*r).uTurno == t)
                    v.push_back(static_cast<const TValoracionProvincia&>(*r).fBalance);
        return v;
    }

    // Declared before the evaluator, which is handed its address, so it is destroyed after it.
    CEvaluadorConflictos m_Conflictos;
    std::unique_ptr<CAIGestion_EvaluadorSituacionMilitar> m_pEvaluador;
};
} // namespace

TEST_F(EvaluadorSituacionTest, ForcesCountFromTheirArrivalAndEnemiesNextToOwnLandAtOnce)
{
    const uint32_t uJunto = Nodo(1, 0); // an enemy army one turn away
    const uint32_t uLejos = Nodo(0, 1); // an enemy army three turns away
    const uint32_t uAjena = Nodo(2, 2); // the enemy's own, nobody near
    Ejercito(7, 2, uJunto, 1, 50.0f);
    Ejercito(8, 2, uLejos, 3, 50.0f);
    CAIGestion_ListaSituacionMilitar lista(1, 500);
    m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kTodo);

    // The index is the horizon. The army three hops from uLejos turns the balance at index 3, its
    // arrival. The one a single hop from uJunto would arrive at index 1 but already counts at
    // index 0, because it threatens from beside the player's own land.
    const std::vector<float> siempre(6, -1.0f);
    const std::vector<float> desde3 = {1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f};
    const std::vector<float> nunca(6, 1.0f);
    EXPECT_EQ(Balances(lista, uJunto, TV_PROVINCIA_PROPIA), siempre);
    EXPECT_EQ(Balances(lista, uJunto, TV_PROVINCIA_PROPIA_ALIADOS), siempre);
    EXPECT_EQ(Balances(lista, uLejos, TV_PROVINCIA_PROPIA), desde3);
    EXPECT_EQ(Balances(lista, uAjena, TV_PROVINCIA_AJENA), nunca);
    EXPECT_EQ(Balances(lista, uAjena, TV_PROVINCIA_AJENA_ALIADOS), nunca);
    // Items are typed by whose province it is, so asking for the player's own type on an enemy
    // node finds nothing.
    EXPECT_EQ(Balances(lista, uAjena, TV_PROVINCIA_PROPIA), std::vector<float>());

    // A pass over the global needs replaces those and leaves the province items as they were.
    std::vector<const IAIGestion_ValoracionMilitar*> provincias;
    // The addresses of the items are kept, not their values, so the later comparison fails even if
    // the global pass were to rebuild identical province items.
    for (const CRefValoracion& r : lista.GetItems())
        if ((r->GetTipo() & kTiposProvincia) != 0)
            provincias.push_back(r.Get());
    m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kGlobal);
    std::vector<const IAIGestion_ValoracionMilitar*> despues;
    uint32_t uGlobales = 0;
    for (const CRefValoracion& r : lista.GetItems())
        if ((r->GetTipo() & kTiposProvincia) != 0)
            despues.push_back(r.Get());
        else if ((r->GetTipo() & (TV_REFUERZOS | TV_CAPITALES_TOMADAS | TV_AMENAZA_NAVAL)) != 0)
            ++uGlobales;
    // Sorted because only the set of items matters here, not their place in the list.
    std::sort(provincias.begin(), provincias.end());
    std::sort(despues.begin(), despues.end());
    EXPECT_EQ(despues, provincias);
    // The first pass, over everything, comes before this one on the same list. A total of three
    // after both shows that the global items are replaced and do not pile up.
    EXPECT_EQ(uGlobales, 3u) << "reinforcements, captured capitals and the naval threat, once each";
    for (const CRefValoracion& r : lista.GetItems())
        if (r->GetTipo() == TV_CAPITALES_TOMADAS)
            EXPECT_FLOAT_EQ(r->GetValue(), 1.0f) << "nothing captured";
}

TEST_F(EvaluadorSituacionTest, AnAllyCountsAgainstOnceItsProtectionRunsOutAndSeasWithinFiveStepsGetItems)
{
    m_Relaciones.AddProteccion(1, 3, 3);
    const uint32_t uAliado = Nodo(0, 2); // an ally's army two turns away, protection for three more
    Ejercito(9, 3, uAliado, 2, 50.0f);
    CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    // One sea node is put within the limit of five steps and one just beyond it. The map compared
    // at the end counts items per sea node, so the near one must have six, one per horizon, and no
    // other node may appear.
    t.SetDistanciaAJugador(Nodo(4, 0), 1, 2);
    t.SetDistanciaAJugador(Nodo(4, 1), 1, 6);
    CAIGestion_ListaSituacionMilitar lista(1, 500);
    m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kTodo);

    EXPECT_EQ(Balances(lista, uAliado, TV_PROVINCIA_PROPIA), std::vector<float>(6, 1.0f))
        << "the first group's view weighs enemies only";
    // The army could arrive at horizon 2, but the protection lasts three turns, so the first -1 is
    // at index 3. By land the later of the two decides; they are not added, which would give 5.
    EXPECT_EQ(Balances(lista, uAliado, TV_PROVINCIA_PROPIA_ALIADOS),
              (std::vector<float>{1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f}));
    std::map<uint32_t, uint32_t> mares;
    for (const CRefValoracion& r : lista.GetItems())
        if (r->GetTipo() == TV_MAR)
            ++mares[static_cast<const TValoracionMar&>(*r).uNodo];
    EXPECT_EQ(mares, (std::map<uint32_t, uint32_t>{{Nodo(4, 0), 6u}}))
        << "six steps away, or unreachable: none";
}

TEST_F(EvaluadorSituacionTest, APortsOddsAreAskedAgainOnlyWhenASideChanges)
{
    const uint32_t uPuerto = Nodo(3, 0); // player 2's port on the sea column
    const uint32_t uMar = Nodo(4, 0);
    // This link makes the port's balance depend on the fleets at that sea node, where both fleets
    // are placed below.
    m_pGrafo->GetTablaPuertos().Get(2).Get(uPuerto).uNodoMar = uMar;
    const auto Flota = [this, uMar](uint32_t uID, uint32_t uJugador, uint32_t uHops)
    {
        TInfoFlota& f = m_pGrafo->GetTablaFlotas().Get(uID);
        f.uIDJugador = uJugador;
        f.presenciaFlota = NuevaFuerza(40.0f, 4.0f);
        m_pGrafo->GetNodes()[uMar].data.vFlotas[uHops][uJugador].insert(uID);
    };
    Flota(50, 2, 0); // the port's own fleet, there now
    Flota(51, 1, 2); // an enemy's, two turns away
    CAIGestion_ListaSituacionMilitar lista(1, 500);
    m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kPuertos);

    const std::vector<TParOdds>& v = m_pEvaluador->GetBalancePuertos(uPuerto);
    ASSERT_EQ(v.size(), 6u);
    // The enemy fleet is two hops away, so at horizons 0 and 1 the port's own fleet is alone and
    // the result is certain without asking for odds.
    for (uint32_t i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].fEnemigo, 0.0f) << i;
        EXPECT_FLOAT_EQ(v[i].fPropio, 1.0f) << "nobody against the port yet, " << i;
    }
    for (uint32_t i = 3; i < 6; ++i)
    {
        EXPECT_EQ(v[i].fEnemigo, v[2].fEnemigo) << i;
        EXPECT_EQ(v[i].fPropio, v[2].fPropio) << i;
    }
    // One calculation serves the whole pass: horizons 0 and 1 have an empty side, horizon 2 asks,
    // and 3 to 5 reuse its pair. The wider table is filled as well without adding a call.
    EXPECT_EQ(m_pEvaluador->GetLlamadasOddsNaval(), 1u) << "the sides stay the same from horizon 2 on";
    EXPECT_EQ(m_pEvaluador->GetBalancePuertosAmplio(uPuerto).size(), 6u) << "both tables hold every port";
}

namespace
{
/// The grid's players, those set eliminated.
class CJugadoresEliminados final : public svcGestorJugadores
{
public:
    explicit CJugadoresEliminados(const svcGestorJugadores& mundo) : m_Mundo(mundo) {}
    const CJugador* GetJugador(uint32_t uID) const override { return m_Mundo.GetJugador(uID); }
    bool IsJugadorEliminado(uint32_t uID) const override { return m_Eliminados.count(uID) != 0; }
    // Looked up on every query, so a test can change who is eliminated between two evaluations
    // without making a new evaluator. GetJugador still returns an eliminated player.
    std::set<uint32_t> m_Eliminados;

private:
    const svcGestorJugadores& m_Mundo;
};

// The type is compared whole and not as a mask, so it takes a single type; several joined together
// would not count the items of each.
uint32_t Contar(const CAIGestion_ListaSituacionMilitar& lista, uint32_t uTipo)
{
    uint32_t n = 0;
    for (const CRefValoracion& r : lista.GetItems())
        n += r->GetTipo() == uTipo ? 1 : 0;
    return n;
}
} // namespace

TEST_F(EvaluadorSituacionTest, AnEliminatedPlayersForcesAndProvincesCountNowhere)
{
    const uint32_t uJunto = Nodo(1, 0);
    const uint32_t uAjena = Nodo(2, 2);
    Ejercito(7, 2, uJunto, 1, 50.0f);
    CJugadoresEliminados jugadores(m_Mundo);
    Evaluador(&jugadores, nullptr);
    // The same army, graph and evaluator serve both rounds and only the eliminated set changes, so
    // the difference in results comes from that alone. Army 7 turns uJunto to -1 while player 2 is
    // alive, and uAjena loses all six items once player 2 is out.
    for (const bool bEliminado : {false, true})
    {
        jugadores.m_Eliminados = bEliminado ? std::set<uint32_t>{2} : std::set<uint32_t>{};
        CAIGestion_ListaSituacionMilitar lista(1, 500);
        m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kProvincias);
        EXPECT_EQ(Balances(lista, uJunto, TV_PROVINCIA_PROPIA), std::vector<float>(6, bEliminado ? 1.0f : -1.0f))
            << (bEliminado ? "eliminated" : "alive");
        EXPECT_EQ(Balances(lista, uAjena, TV_PROVINCIA_AJENA).size(), bEliminado ? 0u : 6u)
            << (bEliminado ? "eliminated" : "alive");
    }
}

TEST_F(EvaluadorSituacionTest, APermitGivesAnItemForEachProvinceOfTheGrantorWithTheArmiesThere)
{
    // Player 3 (one province) lets player 1 pass for two more turns; two of player 1's armies stand there.
    const uint32_t uPaso = Nodo(0, 0);
    // The province changes hands in the world and in the graph's node alike, so that both agree
    // that player 3 owns it.
    m_Mundo.At(0, 0).m_uIDJugador = 3;
    m_pGrafo->GetNodes()[uPaso].data.uIDJugador = 3;
    m_pGrafo->GetNodes()[uPaso].data.uIDJugadorImperio = 3;
    m_Relaciones.AddPermisoPaso(1, 3, 2);
    m_pGrafo->GetTablaDistancias().SetDistanciaAJugador(uPaso, 1, 4);
    Ejercito(11, 1, uPaso, 0, 10.0f);
    Ejercito(12, 1, uPaso, 0, 10.0f);
    CAIGestion_ListaSituacionMilitar lista(1, 500);
    m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kProvincias);

    std::vector<const TValoracionPermisoPaso*> permisos;
    for (const CRefValoracion& r : lista.GetItems())
        if (r->GetTipo() == TV_PERMISO_PASO)
            permisos.push_back(static_cast<const TValoracionPermisoPaso*>(r.Get()));
    ASSERT_EQ(permisos.size(), 1u) << "only the grantor's province";
    EXPECT_EQ(permisos[0]->uNumEjercitos, 2u);
    EXPECT_EQ(permisos[0]->uTurnosPermiso, 2u);
    EXPECT_EQ(permisos[0]->uDistancia, 4u);
    EXPECT_FLOAT_EQ(permisos[0]->GetValue(), 6.0f) << "four hops home against two turns left, for two armies";
    // Getting home takes four hops and the permit has two turns left, so the two armies would
    // still be abroad when it ends.
    EXPECT_FALSE(permisos[0]->IsSatisfied());

    // With the armies gone the item is still made, but it counts as satisfied. A new list keeps
    // the first evaluation's item out of the count.
    m_pGrafo->GetNodes()[uPaso].data.vEjercitos[0].clear();
    CAIGestion_ListaSituacionMilitar vacia(1, 500);
    m_pEvaluador->Evaluar(vacia, CAIGestion_EvaluadorSituacionMilitar::kProvincias);
    ASSERT_EQ(Contar(vacia, TV_PERMISO_PASO), 1u);
    for (const CRefValoracion& r : vacia.GetItems())
        if (r->GetTipo() == TV_PERMISO_PASO)
            EXPECT_TRUE(r->IsSatisfied()) << "no army abroad";
}

TEST_F(EvaluadorSituacionTest, FoodIsWeighedOnlyWhileTheControlIsReady)
{
    // Player 1's army eats 30 a turn; the player holds no stock and has no president.
    TInfoEjercito& e = m_pGrafo->GetTablaEjercitos().Get(21);
    e.uIDEjercito = 21;
    e.uIDJugador = 1;
    e.iComida = 30;
    CStageControl control;
    struct
    {
        // A missing control and one that is not ready both give no food item; only the last case,
        // present and ready, gives one.
        bool bControl;
        bool bListo;
        uint32_t uItems;
    } const kCasos[] = {{false, false, 0}, {true, false, 0}, {true, true, 1}};
    for (const auto& c : kCasos)
    {
        control.m_bListo = c.bListo;
        // Nobody is eliminated here. The wrapper is used to give the evaluator a player service,
        // which the fixture's default evaluator goes without.
        CJugadoresEliminados jugadores(m_Mundo);
        Evaluador(&jugadores, c.bControl ? &control : nullptr);
        CAIGestion_ListaSituacionMilitar lista(1, 500);
        m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kGlobal);
        ASSERT_EQ(Contar(lista, TV_COMIDA), c.uItems) << c.bControl << c.bListo;
        for (const CRefValoracion& r : lista.GetItems())
            if (r->GetTipo() == TV_COMIDA)
            {
                const auto& comida = static_cast<const TValoracionComida&>(*r);
                // The need is the 30 the single army eats, and nothing is available to cover it,
                // so the item stays unsatisfied.
                EXPECT_FLOAT_EQ(comida.fNecesario, 30.0f);
                EXPECT_FLOAT_EQ(comida.fDisponible, 0.0f);
                EXPECT_FALSE(comida.IsSatisfied());
            }
    }
}

TEST_F(EvaluadorSituacionTest, AnArmyBySeaCountsFromItsLandingWhileItsSideHoldsTheLandingPortsSea)
{
    const uint32_t uCosta = EjercitoPorMar(2, 30); // an enemy's
    TGraphNodeData& costa = m_pGrafo->GetNodes()[uCosta].data;
    struct
    {
        // Each of the last two cases takes away one condition of the first, showing that the army
        // needs both the listing and the sea off its landing port. When it does count, it does so
        // from horizon 0 although it is listed at hop 1, like the army one hop away by land.
        const char* szCaso;
        bool bPorMar;     // the army is listed as reaching the coast by sea
        bool bFlotaRival; // an enemy fleet holds the sea off the landing port
        float fBalance;
    } const kCasos[] = {
        {"listed, the sea held by its side", true, true, -1.0f},
        {"listed, nobody at sea", true, false, 1.0f},
        {"not listed", false, true, 1.0f},
    };
    for (const auto& c : kCasos)
    {
        // The graph is shared by all the cases, so the listing and the fleet of the case before
        // are removed first; otherwise the later cases would inherit them.
        costa.vEjercitosPorMar[1].clear();
        if (c.bPorMar)
            costa.vEjercitosPorMar[1][2].insert(30);
        m_pGrafo->GetNodes()[Nodo(4, 0)].data.vFlotas[0].clear();
        if (c.bFlotaRival)
            FlotaFrenteCosta(2);
        CAIGestion_ListaSituacionMilitar lista(1, 500);
        m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kTodo);
        EXPECT_EQ(Balances(lista, uCosta, TV_PROVINCIA_PROPIA), std::vector<float>(6, c.fBalance)) << c.szCaso;
    }
}

TEST_F(EvaluadorSituacionTest, AnAllysArmyBySeaCountsAgainstOnlyFromItsLandingAfterTheProtectionRunsOut)
{
    // Player 3 protects player 1 for three more turns; its army is listed one hop from sailing.
    m_Relaciones.AddProteccion(1, 3, 3);
    const uint32_t uCosta = EjercitoPorMar(3, 31);
    m_pGrafo->GetNodes()[uCosta].data.vEjercitosPorMar[1][3].insert(31);
    FlotaFrenteCosta(3);
    CAIGestion_ListaSituacionMilitar lista(1, 500);
    m_pEvaluador->Evaluar(lista, CAIGestion_EvaluadorSituacionMilitar::kTodo);
    EXPECT_EQ(Balances(lista, uCosta, TV_PROVINCIA_PROPIA), std::vector<float>(6, 1.0f));
    // By sea the two waits add up: listed at hop 1 plus three turns of protection puts the first
    // -1 at index 4. The view without allies, checked just before, stays at 1 throughout because
    // player 3 is not an enemy.
    EXPECT_EQ(Balances(lista, uCosta, TV_PROVINCIA_PROPIA_ALIADOS),
              (std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f}))
        << "from the listed hop plus the protection's turns";
}
