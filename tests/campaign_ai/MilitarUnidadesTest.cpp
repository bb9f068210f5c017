// The military minister's reorganisation of its units before the attacks, on a hand-built graph over real
// battalions: merges within a province of its own, armies emptied and refilled strongest into largest, and
// commanders taken out of the capital's garrison while the province holds another army.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_ai/AIGestionConstants.h"
#include "campaign_ai/AIPresident.h"
#include "core/sb/SBNode.h"
#include "support/AICampaignFixture.h"
#include "support/FakeCombatModelTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace militar_unidades
{
constexpr const char* kDefsRestantes =
    ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
    ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]";

/// The military service over the stage's battalions, with the live armies the test names.
class CMilitarConVivos final : public svcGestorMilitar
{
public:
    using svcGestorMilitar::svcGestorMilitar;
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        return m_Vivos.count(uID) != 0 ? &m_Ejercito : nullptr;
    }
    std::set<uint32_t> m_Vivos;
    CEjercito m_Ejercito;
};

/// France's minister over a graph the test builds, real battalions in Paris valued by their soldiers.
class MilitarUnidadesTest : public CAICampaignFixture
{
protected:
    void SetUp() override
    {
        CAICampaignFixture::SetUp();
        svcMapaGestion::SServicios mapa;
        mapa.pEstado = &m_Estado;
        m_Mapa.SetServicios(mapa);
        m_uParis = m_Mapa.GetIDProvinciaCapitalJugador(m_uFrancia);
        ASSERT_NE(m_uParis, 0u);
        DefinicionesUnMinistro(kDefsRestantes);
        ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs.sb")));
        Servicio<svcDefTropas>(const_cast<svcDefTropas*>(&m_Sample.m_Defs.GetDefTropas()));
        m_Modelo.FilasDeTiradores();
        CEvaluadorConflictos::SServicios conflictos;
        conflictos.pEstado = &m_Estado;
        conflictos.pModelo = &m_Modelo;
        m_pValorador = std::make_unique<CEvaluadorConflictos>(conflictos);
        m_Control.m_pEvaluadorConflictos = m_pValorador.get();
    }
    void TearDown() override
    {
        m_pFrancia.reset(); // before the services it holds go
        m_Control.m_pEvaluadorConflictos = &m_Conflictos;
        CAICampaignFixture::TearDown();
    }
    /// The military service (over those rules when given) and France's president built over it.
    void Iniciar(const CEvaluadorReglas* pReglas = nullptr)
    {
        svcGestorMilitar::SServicios servicios;
        servicios.pEstado = &m_Estado;
        servicios.pMapa = &m_Mapa;
        servicios.pEvaluadorReglas = pReglas;
        m_pMilitar = std::make_unique<CMilitarConVivos>(servicios);
        Servicio<svcGestorMilitar>(m_pMilitar.get());
        m_pFrancia = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
        ASSERT_TRUE(Grafo().GetNodes().empty()) << "a map of provinces the test makes";
    }
    CAIGestion_Militar& Militar()
    {
        return *static_cast<CAIGestion_Militar*>(m_pFrancia->GetMinister(MINISTER_MILITAR));
    }
    CAIGestion_InfluenceGraph& Grafo() { return Militar().GetGrafo(); }
    /// A land node of France standing for Paris, among its own provinces.
    uint32_t NodoParis(bool bPropio = true)
    {
        CAIGestion_InfluenceGraph& g = Grafo();
        const auto n = static_cast<uint32_t>(g.GetNodes().size());
        g.GetNodes().emplace_back();
        TGraphNode& nodo = g.GetNodes().back();
        nodo.uIndice = n;
        nodo.data.iTipo = NODO_TIERRA;
        nodo.data.uIDProvincia = m_uParis;
        nodo.data.uIDJugador = nodo.data.uIDJugadorImperio = m_uFrancia;
        nodo.data.bPropia = bPropio;
        g.GetTerrestre().push_back(n);
        if (bPropio)
            g.GetTerrestrePropios().push_back(n);
        return n;
    }
    /// A battalion of France in Paris with that many soldiers.
    uint32_t Batallon(const char* pszTropa, uint32_t uSoldados)
    {
        const uint32_t b =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa(pszTropa, "FRANCIA"), m_uParis, m_uFrancia);
        EXPECT_NE(m_Estado.GetBatallon(b), nullptr);
        Soldados(b, uSoldados);
        return b;
    }
    void Soldados(uint32_t uIDBatallon, uint32_t uSoldados)
    {
        if (SBatallon* p = m_Estado.GetBatallon(uIDBatallon))
        {
            DescriptorTiradores(p->Atributos, uSoldados);
            p->Atributos.m_VidaTotal = 100 * 100; // room for a full battalion
        }
    }
    /// A French army at the node holding those battalions, with room for that many under its commander.
    void Ejercito(uint32_t uID, uint32_t uNodo, std::set<uint32_t> batallones, uint32_t uPlazas = 0)
    {
        TInfoEjercito& r = Grafo().GetTablaEjercitos().Get(uID);
        r.uIDEjercito = uID;
        r.uIDJugador = m_uFrancia;
        r.uNodo = r.uNodoOrigen = uNodo;
        r.setBatallones = std::move(batallones);
        r.uMaxTropasMando = uPlazas;
        Grafo().GetNodes()[uNodo].data.vEjercitos[0][m_uFrancia].insert(uID);
    }
    std::vector<TAIGestionAction> AccionesDesde(size_t uDesde) const
    {
        const auto& cola = const_cast<MilitarUnidadesTest*>(this)->Militar().GetAccionesPendientes();
        return {cola.begin() + static_cast<std::ptrdiff_t>(uDesde), cola.end()};
    }

    uint32_t m_uParis = 0;
    CSBNode m_Defs;
    CFakeCombatModelTables m_Modelo;
    std::unique_ptr<CEvaluadorConflictos> m_pValorador;
    std::unique_ptr<CMilitarConVivos> m_pMilitar;
    std::unique_ptr<CAIGestion_President> m_pFrancia;
};

TEST_F(MilitarUnidadesTest, BattalionsMergeIntoTheFirstOfTheirKindInTheProvincesOwnArmies)
{
    constexpr uint32_t kLleno = 100;
    m_Modelo.desc.m_uUnidades = kLleno; // every battalion's maximum
    const std::unique_ptr<CEvaluadorReglas> pReglas = ReglasConDefiniciones(&m_Modelo);
    ASSERT_NE(pReglas, nullptr);
    Iniciar(pReglas.get());

    // Three infantry battalions in Paris, in the order the walk takes them: a small one, a full one and
    // one with room for exactly the first; cavalry; and infantry of a node the minister does not count
    // as its own.
    std::vector<uint32_t> i = {Batallon("INFANTERIA", 1), Batallon("INFANTERIA", 1),
                               Batallon("INFANTERIA", 1)};
    std::sort(i.begin(), i.end());
    const uint32_t uSoldados[] = {30, kLleno, 70};
    for (size_t k = 0; k < i.size(); ++k)
        Soldados(i[k], uSoldados[k]);
    const uint32_t uCaballeria = Batallon("CABALLERIA", 20);
    const uint32_t uAjeno = Batallon("INFANTERIA", 5);
    const uint32_t p = NodoParis();
    Ejercito(9001, p, {i[0], i[1], uCaballeria});
    Ejercito(9002, p, {i[2]});
    Ejercito(9003, NodoParis(false), {uAjeno});

    Militar().FusionarBatallones();
    const auto Hombres = [&](uint32_t b)
    {
        const SBatallon* pBatallon = m_Estado.GetBatallon(b);
        return pBatallon != nullptr ? static_cast<int>(pBatallon->Atributos.m_uUnidades) : -1;
    };
    EXPECT_EQ(Hombres(i[0]), -1) << "emptied into the first with room, past the full one, it is gone";
    EXPECT_EQ(Hombres(i[1]), 100);
    EXPECT_EQ(Hombres(i[2]), 100) << "across the province's armies";
    EXPECT_EQ(Hombres(uCaballeria), 20) << "no other of its kind";
    EXPECT_EQ(Hombres(uAjeno), 5) << "outside the own provinces";
    EXPECT_EQ(Militar().GetNumAccionesPendientes(), 0u) << "merges are carried out, not queued";
}

TEST_F(MilitarUnidadesTest, DefenceEmptiesEveryArmyAndRefillsTheLiveOnesStrongestIntoLargest)
{
    Iniciar();
    // Six battalions of 10 to 60 soldiers over three armies, one of which no longer exists in the campaign;
    // the two live ones hold five between them.
    std::map<uint32_t, uint32_t> b;
    for (const uint32_t s : {10u, 20u, 30u, 40u, 50u, 60u})
        b[s] = Batallon("INFANTERIA", s);
    const uint32_t p = NodoParis();
    Ejercito(9001, p, {b[10], b[40]}, 2);
    Ejercito(9002, p, {b[20]}, 3);
    Ejercito(9003, p, {b[30], b[50], b[60]}, 5);
    m_pMilitar->m_Vivos = {9001, 9002};
    TPresenciaMilitar antes;
    for (const auto& [s, uID] : b)
    {
        TPresenciaMilitar valor;
        m_pValorador->GetValorCombateBatallon(valor, uID);
        ASSERT_GT(valor.fValorBando, antes.fValorBando)
            << s << ": the battalions are valued by their soldiers";
        antes = valor;
    }

    Militar().PlanificarDefensa();
    struct
    {
        ETipoAccion eTipo;
        uint32_t uEjercito;
        uint32_t uBatallon;
    } const kEsperadas[] = {
        {TA_EXTRAER_EFECTIVOS, 9001, 0},     {TA_EXTRAER_EFECTIVOS, 9002, 0},
        {TA_EXTRAER_EFECTIVOS, 9003, 0},     {TA_INSERTAR_EFECTIVO, 9002, b[60]},
        {TA_INSERTAR_EFECTIVO, 9002, b[50]}, {TA_INSERTAR_EFECTIVO, 9002, b[40]},
        {TA_INSERTAR_EFECTIVO, 9001, b[30]}, {TA_INSERTAR_EFECTIVO, 9001, b[20]},
    };
    const std::vector<TAIGestionAction> acciones = AccionesDesde(0);
    ASSERT_EQ(acciones.size(), std::size(kEsperadas)) << "the weakest finds no place";
    for (size_t i = 0; i < acciones.size(); ++i)
    {
        const auto& e = kEsperadas[i];
        EXPECT_EQ(acciones[i].tipo, e.eTipo) << i;
        EXPECT_EQ(acciones[i].uIDJugador, m_uFrancia) << i;
        if (e.eTipo == TA_EXTRAER_EFECTIVOS)
            EXPECT_EQ(acciones[i].extraerEfectivos.uIDAgrupacion, e.uEjercito) << i;
        else
        {
            EXPECT_EQ(acciones[i].insertarEfectivo.uIDAgrupacion, e.uEjercito) << i;
            EXPECT_EQ(acciones[i].insertarEfectivo.uIDEfectivo, e.uBatallon) << i;
        }
    }
    const auto& tabla = Grafo().GetTablaEjercitos();
    EXPECT_EQ(tabla.Find(9002).setBatallones, (std::set<uint32_t>{b[40], b[50], b[60]}));
    EXPECT_EQ(tabla.Find(9001).setBatallones, (std::set<uint32_t>{b[20], b[30]}));
    EXPECT_TRUE(tabla.Find(9003).setBatallones.empty());
    EXPECT_GT(tabla.Find(9002).presencia.fValorBando, tabla.Find(9001).presencia.fValorBando)
        << "the graph values the armies as refilled";
}

TEST_F(MilitarUnidadesTest, CommandersLeaveTheCapitalsGarrisonWhileTheProvinceHoldsAnotherArmy)
{
    Iniciar();
    const uint32_t uMax = m_Reglas.GetReglasGenerales().reglasCapacidadProvincia.uMaxEjercitos;
    ASSERT_GE(uMax, 2u) << "the sample's rules let a province hold armies";
    // Two generals, first and second in the garrison's order, and infantry.
    const auto [uGeneral1, uGeneral2] = std::minmax({Batallon("GENERAL", 1), Batallon("GENERAL", 1)});
    const uint32_t uInfanteria = Batallon("INFANTERIA", 50);
    CAIGestion_InfluenceGraph& g = Grafo();
    const uint32_t c = NodoParis();
    g.GetNodes()[c].data.bCapital = true;
    g.GetNodes()[c].data.uIDEdificioMilitar = 7777;
    g.GetTablaCapitales().Get(m_uFrancia).uNodoCapital = c;
    g.GetTablaCapitales().Get(m_uFrancia).setNodosCapital = {c};

    struct
    {
        uint32_t uEjercitos; ///< already in Paris
        bool bUsado;         ///< the first general's garrison already given a task
        std::vector<uint32_t> salen;
    } const kCasos[] = {
        {uMax - 2, false, {uGeneral1, uGeneral2}},
        // The first general out takes the last army's place.
        {uMax - 1, false, {uGeneral1}},
        // A general already given a task counts as an army of the province.
        {uMax - 2, true, {uGeneral2}},
        {uMax, false, {}},
    };
    for (const auto& k : kCasos)
    {
        g.GetNodes()[c].data.vEjercitos = TCubetas();
        for (uint32_t i = 0; i < k.uEjercitos; ++i)
            Ejercito(9001 + i, c, {});
        for (const uint32_t b : {uGeneral1, uInfanteria, uGeneral2})
        {
            TInfoGuarnicion& q = g.GetTablaGuarniciones().Get(b);
            q.uIDBatallon = b;
            q.uIDJugador = q.uIDJugadorCubetas = m_uFrancia;
            q.uNodo = c;
            q.bEnGuarnicion = !(k.bUsado && b == uGeneral1);
            q.uMaxTropas = b == uInfanteria ? 0 : 10;
            g.GetNodes()[c].data.vGuarniciones[0][m_uFrancia].insert(b);
        }
        const size_t uAntes = Militar().GetNumAccionesPendientes();
        Militar().PlanificarDesacuartelar();
        std::vector<uint32_t> salen;
        for (const TAIGestionAction& a : AccionesDesde(uAntes))
        {
            EXPECT_EQ(a.tipo, TA_DESACUARTELAR);
            EXPECT_EQ(a.desacuartelar.uIDProvincia, m_uParis);
            EXPECT_FALSE(g.GetTablaGuarniciones().Find(a.desacuartelar.uIDMando).bEnGuarnicion)
                << "flagged as used";
            salen.push_back(a.desacuartelar.uIDMando);
        }
        EXPECT_EQ(salen, k.salen) << k.uEjercitos << " armies in Paris, used " << k.bUsado;
    }
}
} // namespace militar_unidades
