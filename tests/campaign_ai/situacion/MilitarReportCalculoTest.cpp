// The military report from a situation on the generated grid: capitals without a barracks valued by their
// closeness to the most pressing province, idle and producing barracks, ports without a building, and the
// barracks and port extremes with their floors and ceilings.
#include "campaign_ai/reports/MilitarReport.h"

#include "../graph/GridGraphFixture.h"
#include "ItemsSituacion.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/records/AIMemoryRecords.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/reports/ReportTestAccess.h"
#include "campaign_ai/situacion/EvaluadorSituacionMilitar.h"
#include "campaign_ai/situacion/ListaSituacionMilitar.h"
#include "support/FakeEdificioDe.h"
#include "support/FakeMapaRelaciones.h"
#include "support/SampleCampaign.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Holds a grid graph, a situation of player 1 and a context of raw pointers to both. Tests add
// capitals, buildings and items, run Calcular on the context and read the report's data. Whatever
// a test links into the context must outlive its Calcular calls.
class MilitarReportCalculoTest : public DistanciasGridTest
{
protected:
    void SetUp() override
    {
        // Three rows of four provinces, set before Construye builds the graph. The context takes
        // the graph's address only afterwards.
        Duenos("1122/1122/1122");
        Construye();
        m_Contexto.pGrafo = m_pGrafo.get();
        m_Contexto.pSituacion = &m_Situacion;
        m_Contexto.uIDJugador = 1;
    }
    /// A capital of player 1 in its own initial country.
    void Capital(uint32_t uNodo, uint32_t uPais, bool bPrincipal)
    {
        TGraphNodeData& d = m_pGrafo->GetNodes()[uNodo].data;
        d.bCapital = true;
        // The initial country is the key under which the report lists the capital, as 101 and 102
        // below show.
        d.uIDPaisInicial = uPais;
        TInfoCapitales& c = m_pGrafo->GetTablaCapitales().Get(1);
        if (bPrincipal)
            c.uNodoCapital = uNodo;
        else
            c.setNodosCapital.insert(uNodo);
    }
    // Fills only the building table, not the node's uIDEdificioMilitar, so a capital at the same
    // node still counts as having no barracks. A troop index of 0 means idle, any other index
    // producing.
    void Cuartel(uint32_t uID, uint32_t uNodo, uint32_t uIdxDefTropa)
    {
        TInfoEdificio& e = m_pGrafo->GetTablaEdificios().Get(uID);
        e.uIDEdificio = uID;
        e.uNodo = uNodo;
        e.uIDJugador = 1;
        e.uIdxDefTropa = uIdxDefTropa;
    }

    /// An idle barracks of player 1 in the province it defends, valuing France's troops of the sample.
    void CuartelFrances(uint32_t uID, uint32_t uNodo, const CSampleCampaign& muestra,
                        const CEvaluadorConflictos& conflictos)
    {
        Cuartel(uID, uNodo, 0);
        // The barracks stands in the province it defends, so the way there is 0 hops in player 1's
        // matrix.
        m_pGrafo->GetTablaDistancias().SetDistancia(uNodo, uNodo, 0, 1);
        // The context keeps addresses of the sample and the evaluator, so both must be declared in
        // the calling test and live through Calcular.
        m_Contexto.pDefTropas = &muestra.m_Defs.GetDefTropas();
        m_Contexto.uIdxDefPais = muestra.Idx("FRANCIA", DEFCTX_PAISES);
        m_Contexto.pConflictos = &conflictos;
    }

    /// Player 1's port building at the land node, opening into the sea node.
    void Puerto1(uint32_t uNodo, uint32_t uIDEdificio, uint32_t uNodoMar, uint32_t uMarca)
    {
        TInfoPuerto& puerto = m_pGrafo->GetTablaPuertos().Get(1).Get(uNodo);
        puerto.uIDEdificio = uIDEdificio;
        puerto.uNodoMar = uNodoMar;
        puerto.uMarca = uMarca;
    }
    /// An own province at the node that a stronger foe outweighs, its balance from the evaluator.
    static TValoracionProvincia* ProvinciaEnApuros(uint32_t uNodo, const CEvaluadorConflictos& conflictos)
    {
        // Kind 32 is an own province. The empire must be 1, the player of the situation and the
        // context, and not the helper's default of 7.
        TValoracionProvincia* p = NuevaProvincia(32, 0.0f, uNodo, 5, 1);
        p->presenciaPropia = NuevaFuerza(10.0f, 1.0f);
        p->presenciaAjena = NuevaFuerza(50.0f, 5.0f);
        // The balance is computed from the same two forces the report later adds a battalion to,
        // so the values before and after the addition are comparable.
        p->fBalance = CalcularBalanceFuerzas(0, p->presenciaPropia, p->presenciaAjena, p->bInvertido,
                                             &conflictos, nullptr);
        return p;
    }

    CAIGestion_ListaSituacionMilitar m_Situacion{1, 8};
    CAIGestion_MilitarReport m_Informe;
    CAIGestion_MilitarReport::SContexto m_Contexto;
};
} // namespace

TEST_F(MilitarReportCalculoTest, WithoutAProvinceItemOnlyTheBuildingsEntriesExistAllZero)
{
    // This capital would be listed if there were a province to measure its closeness to. With an
    // empty situation, datosCuarteles stays empty.
    Capital(Nodo(0, 0), 101, true);
    Cuartel(70, Nodo(0, 0), 0);
    Cuartel(71, Nodo(1, 1), 0);
    // A port with a building identifier belongs to datosBarcos under that identifier. Only ports
    // with identifier 0 go to datosPuertos.
    m_pGrafo->GetTablaPuertos().Get(1).Get(Nodo(1, 0)).uIDEdificio = 80;
    m_Informe.Calcular(m_Contexto);
    const TAIGestionMilitarReport& d = *m_Informe.GetData();
    EXPECT_TRUE(d.datosCuarteles.empty());
    EXPECT_TRUE(d.datosPuertos.empty());
    ASSERT_EQ(d.datosBatallones.size(), 2u);
    for (const auto& [uID, datos] : d.datosBatallones)
        for (size_t h = 0; h < kNumTiposBatallon; ++h)
        {
            EXPECT_EQ(datos.mejoraEstadoMilitar.vBatallones[h], 0.0f) << uID << " " << h;
            EXPECT_FALSE(datos.esProducible[h]) << uID << " " << h;
        }
    EXPECT_EQ(d.datosBarcos.count(80), 1u);
    EXPECT_FLOAT_EQ(d.nivelDefensivo, 1.0f) << "no second-group item";
}

TEST_F(MilitarReportCalculoTest, CapitalsAndPortsWithoutABuildingAreWorthTheirClosenessScaledToNineTenths)
{
    const uint32_t uObjetivo = Nodo(1, 1);
    // Balance -0.5 of an own province gives value 0.5, so the item is unmet and becomes the
    // province every closeness is measured to.
    m_Situacion.Add(NuevaProvincia(32, -0.5f, uObjetivo, 5, 1));
    CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    // Closeness is 1 / (1 + hops) over the shorter of the land and sea ways, here 1 / (1 + 1).
    Capital(Nodo(0, 0), 101, true); // 1 hop by land, 3 by sea: 1/2
    t.SetDistancia(Nodo(0, 0), uObjetivo, 1, 1);
    t.SetRutaMaritima(Nodo(0, 0), uObjetivo, 3, Nodo(1, 0), uObjetivo, 1);
    Capital(Nodo(0, 2), 102, false); // 3 hops by sea only: 1/4
    t.SetRutaMaritima(Nodo(0, 2), uObjetivo, 3, Nodo(1, 2), uObjetivo, 1);
    Capital(Nodo(1, 2), 103, false); // no way there: no value
    Capital(Nodo(1, 0), 104, false); // has a barracks
    t.SetDistancia(Nodo(1, 0), uObjetivo, 1, 1);
    // Without this mark the capital would tie for the best value: it too is 1 hop away. The
    // building on the node keeps it out of the result.
    m_pGrafo->GetNodes()[Nodo(1, 0)].data.uIDEdificioMilitar = 90;
    // A producing barracks stays all zero.
    Cuartel(70, uObjetivo, 5);
    // Ports without a building: by their sea route to the province.
    m_pGrafo->GetTablaPuertos().Get(1).Get(Nodo(0, 1)).uIDEdificio = 0;
    t.SetRutaMaritima(Nodo(0, 1), uObjetivo, 2, Nodo(0, 1), uObjetivo, 1);
    m_pGrafo->GetTablaPuertos().Get(1).Get(Nodo(0, 2)).uIDEdificio = 0;
    // Unlike capital 103, which gets no entry when it has no way, a port without a route is listed
    // with 0.
    m_pGrafo->GetTablaPuertos().Get(1).Get(Nodo(1, 2)).uIDEdificio = 0; // no route

    m_Informe.Calcular(m_Contexto);
    const TAIGestionMilitarReport& d = *m_Informe.GetData();
    // The best closeness, 1/2, is scaled to 0.9, and the other follows: 0.25 / 0.5 * 0.9 = 0.45.
    EXPECT_EQ(d.datosCuarteles, (std::map<uint32_t, float>{{101, 0.9f}, {102, 0.45f}}));
    // Keyed by province identifier, not by node. Two hops give 1/3 and become 0.9; three give 1/4,
    // and 0.25 * 3 * 0.9 = 0.675.
    const std::map<uint32_t, float> puertos = {
        {m_Mundo.Id(0, 1), 0.9f}, {m_Mundo.Id(0, 2), 0.675f}, {m_Mundo.Id(1, 2), 0.0f}};
    ASSERT_EQ(d.datosPuertos.size(), puertos.size());
    for (const auto& [uID, f] : puertos)
        EXPECT_FLOAT_EQ(d.datosPuertos.at(uID), f) << uID;
    for (size_t h = 0; h < kNumTiposBatallon; ++h)
        EXPECT_EQ(d.datosBatallones.at(70).mejoraEstadoMilitar.vBatallones[h], 0.0f) << h;

    // The largest value here is 0, so there is nothing to divide by. The map must come back
    // untouched, its negative entry included.
    std::map<uint32_t, float> ceros = {{1, 0.0f}, {2, -1.0f}};
    CAIGestion_MilitarReport::NormalizarValores(ceros);
    EXPECT_EQ(ceros, (std::map<uint32_t, float>{{1, 0.0f}, {2, -1.0f}})) << "nothing positive: left as it is";
}

namespace
{
/// Every battalion kind is worth a strong battalion.
class CBatallonFuerte final : public CEvaluadorConflictos
{
public:
    void GetValorCombateTipoTropa(TPresenciaMilitar& presencia, uint32_t /*uTipoTropa*/,
                                  uint32_t /*uRango*/) const override
    {
        // Kind and rank are ignored, so every battalion is worth the same and a difference between
        // kinds can come only from the report's own rules.
        presencia = NuevaFuerza(100.0f, 10.0f);
    }
};
} // namespace

TEST_F(MilitarReportCalculoTest, AnIdleBarracksValuesEachKindByHowMuchOfTheGapOneBattalionCloses)
{
    // Declared before the sample and therefore destroyed after it, as locals go in reverse order.
    SStringTableScope cadenas;
    CSampleCampaign muestra;
    CBatallonFuerte conflictos;
    const uint32_t uObjetivo = Nodo(1, 1);
    TValoracionProvincia* p = ProvinciaEnApuros(uObjetivo, conflictos);
    ASSERT_LT(p->fBalance, 0.0f) << "the province needs help";
    // The satisfaction before any help, from 0 to 1. The province is unmet, so the second branch
    // applies: a value of 0.6, for instance, gives 0.4.
    const float fHueco = p->GetValue() < 0.0f ? -p->GetValue() : 1.0f - p->GetValue();
    m_Situacion.Add(p);
    CuartelFrances(71, uObjetivo, muestra, conflictos);
    m_Informe.Calcular(m_Contexto);

    const TDatosBatallones& d = m_Informe.GetData()->datosBatallones.at(71);
    uint32_t uValorados = 0;
    for (size_t h = 0; h < kNumTiposBatallon; ++h)
    {
        const uint32_t J = kTiposBatallon[h];
        // Index 0 means that the country has no variant of this kind, and such a kind must keep
        // the value 0.
        const bool bConVariante =
            muestra.m_Defs.GetDefTropas().GetIdxDefPaisPorTipo(J, m_Contexto.uIdxDefPais) != 0;
        const float f = d.mejoraEstadoMilitar.vBatallones[h];
        // Value and permission are separate: kinds are valued below although none is marked
        // producible.
        EXPECT_FALSE(d.esProducible[h]) << "nothing the player may form, " << h;
        if (!bConVariante || (J & 0x3C0000) != 0)
        {
            EXPECT_EQ(f, 0.0f) << "no variant of the country, or a leader with nothing to lead, " << h;
            continue;
        }
        ++uValorados;
        // The flag and the force are copied, so that the trial below leaves the item the report
        // was computed from unchanged.
        bool bInvertido = p->bInvertido;
        TPresenciaMilitar propia = p->presenciaPropia;
        propia.Add(NuevaFuerza(100.0f, 10.0f));
        // The value of an own province is its balance negated, so this repeats the calculation of
        // fHueco with one battalion added.
        const float s0 =
            -CalcularBalanceFuerzas(0, propia, p->presenciaAjena, bInvertido, &conflictos, nullptr);
        const float s = s0 < 0.0f ? -s0 : 1.0f - s0;
        // The share of the remaining room that is closed. If satisfaction rises from 0.4 to 0.7,
        // the result is (0.7 - 0.4) / (1 - 0.4) = 0.5.
        EXPECT_FLOAT_EQ(f, (s - fHueco) / (1.0f - fHueco)) << h;
        EXPECT_GT(f, 0.0f) << h;
    }
    // Guards the loop: if every kind were skipped, the checks above would pass without testing
    // anything.
    EXPECT_GT(uValorados, 0u);
}

TEST(MilitarReportGettersTest, BarracksAndPortExtremesNeverLeaveTheUnitRange)
{
    CAIGestion_MilitarReport informe;
    // Gives write access to the report's data, so the getters are tested on chosen numbers without
    // running Calcular.
    TAIGestionMilitarReport& d = CAIGestionReportTestAccess::Data(informe);
    // The starting points of the search: a maximum begins at 0 and a minimum at 1, and they are
    // returned unchanged when no barracks or kind qualifies.
    EXPECT_FLOAT_EQ(informe.GetMaxMejoraCuartel(1, true, ~0u), 0.0f);
    EXPECT_FLOAT_EQ(informe.GetMinMejoraCuartel(1, true, ~0u), 1.0f);
    EXPECT_FLOAT_EQ(informe.GetMinMejoraPuertos(true), 1.0f) << "no ports";
    TDatosBatallones& a = d.datosBatallones[1];
    for (size_t h = 0; h < kNumTiposBatallon; ++h)
        a.mejoraEstadoMilitar.vBatallones[h] = -0.5f;
    a.mejoraEstadoMilitar.vBatallones[0] = 0.25f;
    a.mejoraEstadoMilitar.vBatallones[1] = 0.75f;
    a.esProducible[0] = true;
    a.esProducible[1] = true;
    TDatosBatallones& b = d.datosBatallones[2];
    // Above 1 and not producible. It is absent from the producible results, and with the filter
    // off it comes back as 2.0, since the maximum has no upper cap.
    b.mejoraEstadoMilitar.vBatallones[1] = 2.0f; // not producible
    struct
    {
        uint32_t uID;
        bool bProducible;
        // Selects battalion kinds by their bits; ~0u admits them all.
        uint32_t dwMascara;
        float fMax;
        float fMin;
    } const kCasos[] = {
        {1, true, ~0u, 0.75f, 0.25f},
        {1, true, kTiposBatallon[0], 0.25f, 0.25f},
        {1, false, ~0u, 0.0f, -0.5f}, // every other kind is negative: the maximum floors at 0
        {2, false, kTiposBatallon[1], 2.0f, 1.0f},
        {3, true, ~0u, 0.0f, 1.0f},
    };
    for (const auto& c : kCasos)
    {
        EXPECT_FLOAT_EQ(informe.GetMaxMejoraCuartel(c.uID, c.bProducible, c.dwMascara), c.fMax) << c.uID;
        EXPECT_FLOAT_EQ(informe.GetMinMejoraCuartel(c.uID, c.bProducible, c.dwMascara), c.fMin) << c.uID;
    }
    // Over all barracks, producible kinds only: barracks 2 adds nothing, so the 2.0 is ignored and
    // the 0.75 of barracks 1 wins.
    EXPECT_FLOAT_EQ(informe.GetMaxMejoraCuarteles(true, ~0u), 0.75f);
    EXPECT_FLOAT_EQ(informe.GetMinMejoraCuarteles(false, ~0u), -0.5f);
    TDatosBarcos& p = d.datosBarcos[5];
    p.mejoraEstadoMilitar.vBarcos[2] = 0.5f;
    p.esProducible[2] = true;
    EXPECT_FLOAT_EQ(informe.GetMaxMejoraPuerto(5, true), 0.5f);
    // With the filter off, the ship kinds left at 0 take part, so the minimum falls from 0.5 to 0.
    EXPECT_FLOAT_EQ(informe.GetMinMejoraPuerto(5, false), 0.0f);
    EXPECT_FLOAT_EQ(informe.GetMinMejoraPuertos(true), 0.5f);
}

TEST_F(MilitarReportCalculoTest, ALeaderIsTriedInProductionOnlyWithoutGarrisonCapacityOrArmyPlacesAndPutBack)
{
    SStringTableScope cadenas;
    CSampleCampaign muestra;
    CBatallonFuerte conflictos;
    // Set ahead of the loop because Construye runs again in each case.
    m_Servicios.pDefTropas = &muestra.m_Defs.GetDefTropas();
    const uint32_t uObjetivo = Nodo(1, 1);
    struct
    {
        const char* szCaso;
        uint32_t uCapacidadGuarnicion; ///< battalions a garrison leader already takes
        uint32_t uPlazasEjercito;      ///< free places of an army in the province
        bool bValorado;
    } const kCasos[] = {
        {"two battalions without a leader", 0, 0, true},
        {"a leader in the garrison already", 3, 0, false},
        {"an army with free places", 0, 2, false},
    };
    for (const auto& caso : kCasos)
    {
        // Rebuilds the graph for each case, so that garrisons and the army of the previous case do
        // not carry over. The context must then be given the new graph's address.
        Construye();
        m_Contexto.pGrafo = m_pGrafo.get();
        CAIGestion_ListaSituacionMilitar situacion(1, 8);
        m_Contexto.pSituacion = &situacion;
        situacion.Add(ProvinciaEnApuros(uObjetivo, conflictos));
        CuartelFrances(71, uObjetivo, muestra, conflictos);
        TGraphNodeData& n = m_pGrafo->GetNodes()[uObjetivo].data;
        // Here the node names its barracks as well, in addition to the entry in the building
        // table.
        n.uIDEdificioMilitar = 71;
        // Each battalion is recorded twice, in the garrison table with its force and in the node's
        // set of identifiers.
        for (uint32_t uID : {501u, 502u})
        {
            TInfoGuarnicion& g = m_pGrafo->GetTablaGuarniciones().Get(uID);
            g.uIDBatallon = uID;
            g.uNodo = uObjetivo;
            g.bEnGuarnicion = true;
            g.uIDJugador = 1;
            g.presencia = NuevaFuerza(20.0f, 2.0f);
            n.vGuarniciones[0][1].insert(uID);
        }
        // Battalion 501 doubles as the garrison's leader when its capacity is not 0. A capacity of
        // 3 already covers both battalions, so another leader adds nothing.
        m_pGrafo->GetTablaGuarniciones().Get(501).uMaxTropas = caso.uCapacidadGuarnicion;
        if (caso.uPlazasEjercito != 0)
        {
            m_pGrafo->GetTablaEjercitos().Get(601).uMaxTropasMando = caso.uPlazasEjercito;
            n.vEjercitos[0][1].insert(601);
        }
        m_Informe.Calcular(m_Contexto);

        const TDatosBatallones& d = m_Informe.GetData()->datosBatallones.at(71);
        uint32_t uMandos = 0;
        for (size_t h = 0; h < kNumTiposBatallon; ++h)
        {
            const uint32_t J = kTiposBatallon[h];
            // Leaves only the leader kinds that the country has a variant of; the line battalions
            // are covered by the tests around this one.
            if ((J & sDefTropa::kTiposMando) == 0 ||
                muestra.m_Defs.GetDefTropas().GetIdxDefPaisPorTipo(J, m_Contexto.uIdxDefPais) == 0)
                continue;
            ++uMandos;
            const float f = d.mejoraEstadoMilitar.vBatallones[h];
            if (caso.bValorado)
                EXPECT_GT(f, 0.0f) << caso.szCaso << ", " << h << ": the leader makes the garrison count";
            else
                EXPECT_EQ(f, 0.0f) << caso.szCaso << ", " << h;
        }
        EXPECT_GT(uMandos, 0u) << caso.szCaso;
        const TInfoEdificio& e = m_pGrafo->GetTablaEdificios().Find(71);
        // The report enters the leader as the barracks' production to measure its effect. A troop
        // index left behind would make the barracks count as producing, which values it at 0.
        EXPECT_EQ(e.uIdxDefTropa, 0u) << caso.szCaso << ": the trial production is undone";
        EXPECT_EQ(e.presencia.fValorBando, 0.0f) << caso.szCaso;
    }
}

namespace
{
class CJugadorVivo final : public CJugador
{
public:
    CJugadorVivo(uint32_t uID, bool bEliminado) : m_uID(uID), m_bEliminado(bEliminado) {}
    uint32_t GetID() const override { return m_uID; }
    bool IsEliminado() const override { return m_bEliminado; }

private:
    uint32_t m_uID;
    bool m_bEliminado;
};

/// Players 1 to 5; 5 is eliminated.
class CCincoJugadores final : public svcGestorJugadores
{
public:
    CCincoJugadores()
    {
        // Player u is stored at position u - 1, and GetJugador depends on this order.
        for (uint32_t u = 1; u <= 5; ++u)
            m_Jugadores.push_back(std::make_unique<CJugadorVivo>(u, u == 5));
    }
    const CJugador* GetJugador(uint32_t uID) const override
    {
        return uID >= 1 && uID <= m_Jugadores.size() ? m_Jugadores[uID - 1].get() : nullptr;
    }
    void GetIDsJugadores(std::vector<uint32_t>& out) const override
    {
        out.clear();
        for (const auto& p : m_Jugadores)
            out.push_back(p->GetID());
    }

private:
    std::vector<std::unique_ptr<CJugadorVivo>> m_Jugadores;
};
} // namespace

TEST_F(MilitarReportCalculoTest, TurnsWithoutAttackCountFromTheLastDeclarationOverTheConfiguredWait)
{
    CCincoJugadores jugadores;
    CMapaRelaciones relaciones;
    // Player 5 is at war too but eliminated, so its count must stay 0, as must that of player 4,
    // who is at peace.
    for (uint32_t Q : {2u, 3u, 5u})
        relaciones.m_Guerra[{1, Q}] = true;
    TDatosIAMilitar memoria;
    // The field holds the turn of the last declaration, not a number of turns. At turn 10 with a
    // wait of 4, player 2 gets (10 - 6) / 4 = 1.0.
    memoria.m_mapInfoJugadores[2].uNumTurnosSinAtacar = 6;
    memoria.m_mapInfoJugadores[4].uNumTurnosSinAtacar = 2; // at peace: not counted
    m_Contexto.uTurno = 10;
    m_Contexto.pJugadores = &jugadores;
    m_Contexto.pRelaciones = &relaciones;
    m_Contexto.pConfiguracion = &m_Configuracion;
    m_Contexto.pMemoria = &memoria;
    // Player 3 was never declared war on: its entry is made with 0 and the whole turn count runs.
    const std::pair<uint32_t, std::map<uint32_t, float>> kCasos[] = {
        {4, {{1, 0.0f}, {2, 1.0f}, {3, 2.5f}, {4, 0.0f}, {5, 0.0f}}},
        {0, {{1, 0.0f}, {2, 4.0f}, {3, 10.0f}, {4, 0.0f}, {5, 0.0f}}}, // a wait of 0 counts as 1
    };
    for (const auto& [uEspera, esperado] : kCasos)
    {
        // The context points at this configuration, so the next Calcular sees the new wait without
        // further setup.
        m_Configuracion.m_turnosEsperaGuerraBloqueada = uEspera;
        m_Informe.Calcular(m_Contexto);
        EXPECT_EQ(m_Informe.GetData()->num_turnos_sin_atacar, esperado) << uEspera;
        // Calcular writes to the memory it is given: reading player 3 leaves an entry behind.
        EXPECT_EQ(memoria.m_mapInfoJugadores.count(3), 1u) << uEspera;
    }
    // A null relations pointer is accepted and means peace with everyone, so the counts of the
    // earlier runs must drop to 0.
    m_Contexto.pRelaciones = nullptr;
    m_Informe.Calcular(m_Contexto);
    for (const auto& [Q, f] : m_Informe.GetData()->num_turnos_sin_atacar)
        EXPECT_EQ(f, 0.0f) << Q << ": without relations nobody is at war";
}

namespace
{
/// Units where set, battalions of the kind set.
class CUnidadesEn final : public svcGestorMilitar
{
public:
    uint32_t GetIDProvinciaEfectivo(uint32_t uID, uint32_t /*uTipo*/) const override
    {
        // An identifier that was not set gives province 0; the kind lookup below works the same
        // way.
        const auto it = m_Provincias.find(uID);
        return it != m_Provincias.end() ? it->second : 0;
    }
    uint32_t GetTipoTropaBatallon(uint32_t uID) const override
    {
        const auto it = m_Tipos.find(uID);
        return it != m_Tipos.end() ? it->second : 0;
    }
    std::map<uint32_t, uint32_t> m_Provincias;
    std::map<uint32_t, uint32_t> m_Tipos;
};

} // namespace

TEST_F(MilitarReportCalculoTest, HealingTakesTheBattalionKindsValueAtTheNearestBarracksTheLowerOnATie)
{
    Cuartel(70, Nodo(0, 0), 0);
    Cuartel(71, Nodo(0, 2), 0);
    TAIGestionMilitarReport& datos = CAIGestionReportTestAccess::Data(m_Informe);
    // Values are stored by position in the table of kinds, so the kind's bit must first be turned
    // into its index.
    datos.datosBatallones[70].mejoraEstadoMilitar.vBatallones[GetIndiceTipoBatallon(0x1)] = 0.2f;
    datos.datosBatallones[71].mejoraEstadoMilitar.vBatallones[GetIndiceTipoBatallon(0x1)] = 0.6f;
    datos.datosBatallones[71].mejoraEstadoMilitar.vBatallones[GetIndiceTipoBatallon(0x10)] = 0.9f;
    CUnidadesEn unidades;
    m_Contexto.pGestorMilitar = &unidades;
    CAIGestion_TablaDistancias& tabla = m_pGrafo->GetTablaDistancias();
    constexpr int32_t N = -1; // no way
    struct
    {
        uint32_t uBatallon;
        uint32_t x, y;  // where it stands
        uint32_t dwTipo;
        int32_t d70, d71; // hops from each barracks
        float fEsperado;
    } const kCasos[] = {
        {801, 1, 0, 0x1, 2, 1, 0.6f},
        {802, 1, 1, 0x1, 1, 1, 0.2f}, // a tie: the lower identifier
        {803, 1, 2, 0x1, N, 3, 0.6f}, // a barracks out of reach loses to any way
        {804, 2, 0, 0x1, 0, 4, 0.2f},
        {805, 2, 1, 0x10, 5, 2, 0.9f}, // the battalion's own kind
        {806, 2, 2, 0x1, N, N, 0.0f},  // no barracks reaches it
        {807, 3, 0, 0x40, 1, 1, 0.0f}, // a kind outside the table
    };
    CIdSet batallones;
    for (const auto& c : kCasos)
    {
        // Every battalion stands in a province of its own, so the distances set for one case do
        // not overwrite those of another.
        unidades.m_Provincias[c.uBatallon] = m_Mundo.Id(c.x, c.y);
        unidades.m_Tipos[c.uBatallon] = c.dwTipo;
        tabla.SetDistancia(Nodo(0, 0), Nodo(c.x, c.y), c.d70, 1);
        tabla.SetDistancia(Nodo(0, 2), Nodo(c.x, c.y), c.d71, 1);
        batallones.Insert(c.uBatallon);
    }
    CAIGestionReportTestAccess::MejoraBatallones(m_Informe, m_Contexto, batallones);
    // Battalions that no barracks reaches, or whose kind is unknown, still get an entry, with the
    // value 0.
    ASSERT_EQ(m_Informe.GetData()->mejoraBatallones.size(), std::size(kCasos));
    for (const auto& c : kCasos)
        EXPECT_FLOAT_EQ(m_Informe.GetMejoraBatallon(c.uBatallon), c.fEsperado) << c.uBatallon;
}

TEST_F(MilitarReportCalculoTest, RepairGoesToThePortWhoseSeaIsNearestTheShipAndAShipKindIsWorthNothingYet)
{
    // Player 1's ports at the east coast, each opening into the sea beside it.
    Puerto1(Nodo(3, 0), 90, Nodo(4, 0), 0);
    Puerto1(Nodo(3, 2), 91, Nodo(4, 2), 0);
    TAIGestionMilitarReport& datos = CAIGestionReportTestAccess::Data(m_Informe);
    // The bare index expression creates an empty entry for the port; no values are needed, since
    // distance alone decides.
    datos.datosBarcos[90];
    datos.datosBarcos[91];
    CUnidadesEn unidades;
    m_Contexto.pGestorMilitar = &unidades;
    CAIGestion_TablaDistancias& tabla = m_pGrafo->GetTablaDistancias();
    struct
    {
        uint32_t uBarco;
        uint32_t y; // the sea row it sails
        int32_t d90, d91;
        uint32_t uPuerto;
    } const kCasos[] = {{901, 1, 2, 1, 91}, {902, 1, 1, 1, 90}, {903, 2, -1, 0, 91}, {904, 0, -1, -1, 0}};
    CIdSet barcos;
    for (const auto& c : kCasos)
    {
        // Only the sea's matrix counts; the player's own says otherwise.
        tabla.ResetDistanciasMar();
        // Ships 901 and 902 sail the same row with different distances, so both matrices are
        // emptied before each case.
        tabla.ResetDistanciasJugadores();
        unidades.m_Provincias[c.uBarco] = m_Mundo.Id(4, c.y);
        // The last argument 0 selects the sea's matrix. Distances start at the sea node each port
        // opens into, not at the port's land node.
        tabla.SetDistancia(Nodo(4, 0), Nodo(4, c.y), c.d90, 0);
        tabla.SetDistancia(Nodo(4, 2), Nodo(4, c.y), c.d91, 0);
        // A decoy in player 1's matrix: 0 hops from port 90. Reading that matrix would wrongly
        // choose 90 for ships 901, 903 and 904.
        tabla.SetDistancia(Nodo(4, 0), Nodo(4, c.y), 0, 1);
        EXPECT_EQ(CAIGestionReportTestAccess::PuertoMasCercano(m_Informe, m_Contexto, c.uBarco), c.uPuerto)
            << c.uBarco;
        barcos.Insert(c.uBarco);
    }
    // Runs once, after the loop. Every ship gets an entry, 904 without a port included, and all
    // values are 0.
    CAIGestionReportTestAccess::MejoraBarcos(m_Informe, m_Contexto, barcos);
    EXPECT_EQ(m_Informe.GetData()->mejoraBarcos.size(), std::size(kCasos));
    for (const auto& [uBarco, f] : m_Informe.GetData()->mejoraBarcos)
        EXPECT_EQ(f, 0.0f) << uBarco;
}

TEST_F(MilitarReportCalculoTest, BarracksAndPortsMarkWhatTheirOwnBuildingFormsOrBuilds)
{
    SStringTableScope cadenas;
    CSampleCampaign muestra;
    CBatallonFuerte conflictos;
    const CCampaignDefs& defs = muestra.m_Defs;
    const uint32_t uObjetivo = Nodo(3, 1);
    m_Situacion.Add(ProvinciaEnApuros(uObjetivo, conflictos));
    CuartelFrances(71, uObjetivo, muestra, conflictos);
    // The map and the definitions of constructions and ships are what lets the report mark
    // producible kinds; the earlier tests leave them out.
    m_Contexto.pMapa = &m_Mundo;
    m_Contexto.pDefConstrucciones = &defs.GetDefConstrucciones();
    m_Contexto.pDefBarcos = &defs.GetDefBarcos();
    CEdificioDe cuartel(muestra.Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES));
    // The key must equal the identifier in the building table, 71, for the report's barracks and
    // the building on the map to be the same one.
    m_Mundo.At(3, 1).m_Edificios[71] = &cuartel;

    const svcDefTropas& tropas = defs.GetDefTropas();
    std::set<std::string> marcadas;
    m_Informe.Calcular(m_Contexto);
    const TDatosBatallones& d = m_Informe.GetData()->datosBatallones.at(71);
    for (size_t h = 0; h < kNumTiposBatallon; ++h)
        if (d.esProducible[h])
            marcadas.insert(
                tropas.GetIDFromIdx(tropas.GetIdxDefPaisPorTipo(kTiposBatallon[h], m_Contexto.uIdxDefPais)).Text());
    EXPECT_EQ(marcadas, (std::set<std::string>{"INFANTERIA", "GENERAL"})) << "the basic barracks' troops";

    // Ports reached by sea no later than by land mark the warship kinds their building builds.
    const uint32_t t = Nodo(3, 0);
    CEdificioDe astillero(muestra.Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES));
    CEdificioDe comercial(muestra.Idx("PUERTO_COMERCIAL", DEFCTX_CONSTRUCCIONES));
    constexpr int32_t N = -1;
    struct
    {
        const CEdificio* pEdificio;
        uint32_t uMarca;
        int32_t iTierra, iMar; // hops to the province
        bool bProducible[kNumTiposBarco];
    } const kCasos[] = {
        {&astillero, 0, 2, 1, {true, true, false}}, // ships of the line and frigates, no corvettes
        {&astillero, 0, 1, 1, {true, true, false}},
        {&astillero, 0, N, 3, {true, true, false}}, // no way by land
        {&astillero, 0, 1, 2, {false, false, false}}, // nearer by land
        {&astillero, 0, 2, N, {false, false, false}}, // no way by sea
        {&astillero, 1, 2, 1, {false, false, false}}, // under trial
        {&comercial, 0, 2, 1, {false, false, false}}, // merchant ships only
        {nullptr, 0, 2, 1, {false, false, false}},
    };
    for (const auto& c : kCasos)
    {
        m_Mundo.At(3, 0).m_Edificios.clear();
        if (c.pEdificio != nullptr)
            m_Mundo.At(3, 0).m_Edificios[95] = c.pEdificio;
        Puerto1(t, 95, Nodo(4, 0), c.uMarca);
        // All cases use the same two nodes. Clearing the land distances and sea routes keeps the
        // previous case's ways from remaining.
        m_pGrafo->GetTablaDistancias().ResetDistanciasJugadores();
        m_pGrafo->GetTablaDistancias().ClearRutasMaritimas();
        m_pGrafo->GetTablaDistancias().SetDistancia(t, uObjetivo, c.iTierra, 1);
        // The rule under test is sea hops no greater than land hops: 1 against 1 passes, 2 against
        // 1 does not. No way by land counts as longer than any sea route.
        m_pGrafo->GetTablaDistancias().SetRutaMaritima(t, uObjetivo, c.iMar, Nodo(4, 0), Nodo(4, 1), 1);
        m_Informe.Calcular(m_Contexto);
        // The entry exists even in the case without a building on the map, because the port's own
        // record already carries identifier 95.
        const TDatosBarcos& b = m_Informe.GetData()->datosBarcos.at(95);
        for (uint32_t q = 0; q < kNumTiposBarco; ++q)
            EXPECT_EQ(b.esProducible[q], c.bProducible[q])
                << "land " << c.iTierra << ", sea " << c.iMar << ", mark " << c.uMarca << ", kind " << q;
        // Being producible gives a ship kind no value: the first kind stays at 0 even where it is
        // marked.
        EXPECT_EQ(m_Informe.GetData()->datosBarcos.at(95).mejoraEstadoMilitar.vBarcos[0], 0.0f);
    }
}

TEST_F(MilitarReportCalculoTest, AFullBarracksOrAProvinceWithNothingToGainValuesNoLineBattalion)
{
    SStringTableScope cadenas;
    CSampleCampaign muestra;
    CBatallonFuerte conflictos;
    const uint32_t uObjetivo = Nodo(1, 1);
    struct
    {
        const char* szCaso;
        uint32_t uCapacidad; // of the barracks; 1 with nobody in it is full
        bool bSinHueco;      // the province's value is exactly 0: a gap of 1.0
        bool bValorado;
    } const kCasos[] = {
        {"room, a province in need", 0, false, true},
        {"full", 1, false, false},
        {"nothing to gain", 0, true, false},
    };
    for (const auto& c : kCasos)
    {
        CAIGestion_ListaSituacionMilitar situacion(1, 8);
        m_Contexto.pSituacion = &situacion;
        TValoracionProvincia* p = ProvinciaEnApuros(uObjetivo, conflictos);
        // Only the balance is overwritten; the unequal forces stay. A value of 0 is not negative,
        // so satisfaction is 1 - 0 = 1 and the room to improve, 1 - 1, is 0, which leaves nothing
        // to divide by.
        if (c.bSinHueco)
            p->fBalance = 0.0f;
        situacion.Add(p);
        CuartelFrances(71, uObjetivo, muestra, conflictos);
        // Written in every case, also when it is 0: the graph is not rebuilt in this loop, so the
        // full barracks of the second case would otherwise last into the third.
        m_pGrafo->GetTablaEdificios().Get(71).uCapacidadCuartel = c.uCapacidad;
        m_Informe.Calcular(m_Contexto);
        const TDatosBatallones& d = m_Informe.GetData()->datosBatallones.at(71);
        uint32_t uValorados = 0;
        for (size_t h = 0; h < kNumTiposBatallon; ++h)
            if ((kTiposBatallon[h] & sDefTropa::kTiposMando) == 0 && d.mejoraEstadoMilitar.vBatallones[h] != 0.0f)
                ++uValorados;
        // Only whether any line battalion has a value is compared; the amounts are checked in the
        // idle barracks test.
        EXPECT_EQ(uValorados != 0, c.bValorado) << c.szCaso;
    }
}
