// The military minister on the sample campaign: its start and what stops it, one planning per turn with the
// actions handed over oldest first, every order allowed, the border proportion, the what-ifs that leave the
// diplomatic state and the map as they found them, and the allies' closure.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/AIGestionConstants.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "campaign_ai/ministers/economic/Economic.h"
#include "campaign_ai/reports/TiposBatallon.h"
#include "core/sb/SBNode.h"
#include "reports/ReportTestAccess.h"
#include "support/AICampaignFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
// The keys that the diplomatic and military texts do not bring. The ministers share one file,
// min.sb, and the report key names that same file, so a single text has to satisfy every reader of
// it.
constexpr const char* kOtrasDefs =
    ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
    ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]";

/// A province held by the player of its country.
class CProvinciaDe final : public CProvincia
{
public:
    // Holder, imperial holder and initial player give the same answer, so the province counts as
    // held by the player it started with.
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetIDJugadorImperio() const override { return m_uIDJugador; }
    uint32_t GetIDJugadorPaisInicial() const override { return m_uIDJugador; }
    uint32_t GetIDPaisInicial() const override { return m_uIDPais; }

    uint32_t m_uIDJugador = 0;
    uint32_t m_uIDPais = 0;
};

/// A province whose barracks, of the owner set, answers by its identifier (none when 0).
class CProvinciaConCuartel final : public CProvincia
{
public:
    // Type 0 is the barracks. Player 0 asks for a barracks of whatever owner; another number must
    // match the owner set, and a mismatch answers 0, the same as no barracks.
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        return uTipo == 0 && (uIDJugador == 0 || uIDJugador == m_uIDJugadorCuartel) ? m_uIDCuartel : 0;
    }
    uint32_t m_uIDCuartel = 0;
    uint32_t m_uIDJugadorCuartel = 0;
};

// Puts provinces with a known holder under the map for four players, writes the definitions, and
// starts France's president. The tests then question its military minister and change the graph,
// relations or reports behind it directly.
class MilitarTest : public CAICampaignFixture
{
protected:
    void SetUp() override
    {
        CAICampaignFixture::SetUp();
        svcMapaGestion::SServicios servicios;
        servicios.pEstado = &m_Estado;
        m_Mapa.SetServicios(servicios);
        for (const uint32_t uJugador : {m_uFrancia, m_uAustria, m_uSajonia, m_uPrusia})
        {
            const uint32_t uPais = m_pJugadores->GetJugador(uJugador)->GetIDPaisInicial();
            CKeyedPoolList provincias(true);
            m_Mapa.GetProvinciasDePais(uPais, provincias, true);
            for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
            {
                // The map stores raw pointers, so the provinces are allocated one by one: the
                // vector may grow and move its unique_ptrs, but the objects they own keep their
                // address.
                m_Provincias.push_back(std::make_unique<CProvinciaDe>());
                m_Provincias.back()->m_uIDJugador = uJugador;
                m_Provincias.back()->m_uIDPais = uPais;
                m_Mapa.m_Objetos[p->m_data] = m_Provincias.back().get();
            }
        }
        // Writes the definition files, so it has to come before m_Defs is loaded and before the
        // president, whose Init takes m_Defs, is built.
        DefinicionesUnMinistro(kOtrasDefs);
        ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs.sb")));
        // Services are put in place before Construir makes the president. Derived fixtures that
        // swap a service later build the president anew after the swap. The cast is needed because
        // Servicio is given a non-const pointer here.
        Servicio<svcDefTropas>(const_cast<svcDefTropas*>(&m_Sample.m_Defs.GetDefTropas()));
        m_pFrancia = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
    }
    void TearDown() override
    {
        // The president goes first, while the services and provinces still exist. The map's raw
        // pointers are dropped next, before the objects in m_Provincias are destroyed with the
        // fixture.
        m_pFrancia.reset();
        m_Mapa.m_Objetos.clear();
        CAICampaignFixture::TearDown();
    }
    // The reference lasts as long as the present president: tests that replace m_pFrancia have to
    // ask again afterwards, which is why several call Militar() at each use.
    CAIGestion_Militar& Militar()
    {
        return *static_cast<CAIGestion_Militar*>(m_pFrancia->GetMinister(MINISTER_MILITAR));
    }
    // Fills the first word alone, which is enough to recognise an action after it has been handed
    // over.
    static TAIGestionAction Accion(ETipoAccion eTipo, uint32_t uPalabra)
    {
        TAIGestionAction a(eTipo, 0, MINISTER_MILITAR);
        a.uPalabras[0] = uPalabra;
        return a;
    }

    std::vector<std::unique_ptr<CProvinciaDe>> m_Provincias;
    CSBNode m_Defs;
    std::unique_ptr<CAIGestion_President> m_pFrancia;
};
} // namespace

TEST_F(MilitarTest, InitBuildsTheGraphAndFailsWithoutItsPathConfigurationOrEvaluator)
{
    CAIGestion_Militar& m = Militar();
    EXPECT_TRUE(m.IsInitialised());
    EXPECT_TRUE(m.GetGrafo().IsGraphReady());
    EXPECT_EQ(m.GetGraphPath(), "../sin_cache");
    EXPECT_EQ(m.GetSituacionActual().GetIDJugador(), m_uFrancia);
    EXPECT_TRUE(m.GetReportData().IsInitialised());

    const std::string sCompleto = kDefsMilitarVacias;
    // Swaps one key for an unrelated one, so the text stays well formed and lacks just that key.
    // The key must occur literally in the definitions: a failed find would make replace throw
    // out_of_range.
    const auto Sin = [&](const std::string& sClave)
    {
        std::string s = sCompleto;
        const size_t i = s.find(sClave);
        s.replace(i, sClave.size(), " .OTRA 1 ");
        return s;
    };
    struct
    {
        const char* szCaso;
        std::string sDefs;
        bool bEvaluador;
        bool bOk;
    } const kCasos[] = {
        {"complete", sCompleto, true, true},
        {"no GRAPH_PATH", Sin(" .GRAPH_PATH \"../sin_cache\""), true, false},
        {"no naval memory", Sin(" .TIEMPO_VIDA_MEMORIA_NAVAL 4"), true, false},
        {"no confidence values", Sin(".VALOR_MILITAR [ ]"), true, false},
        {"no conflict evaluator", sCompleto, false, false},
    };
    // Each case writes mil.sb, a file apart from the one France's president was built from, and
    // builds a fresh minister. The log capture lives inside the loop so that a message from an
    // earlier case cannot satisfy a later one.
    for (const auto& c : kCasos)
    {
        m_Dir.Write("mil.sb", c.sDefs);
        m_Control.m_pEvaluadorConflictos = c.bEvaluador ? &m_Conflictos : nullptr;
        LogCapture log;
        auto pMinistro = Construir<CAIGestion_Militar>();
        EXPECT_EQ(pMinistro->Init(m_pFrancia.get(), StrHandle("mil.sb"), m_uFrancia), c.bOk) << c.szCaso;
        EXPECT_EQ(pMinistro->IsInitialised(), c.bOk) << c.szCaso;
        if (!c.bOk)
            EXPECT_TRUE(log.Contains("military minister")) << c.szCaso;
        // Shutdown runs after failed starts too, so it has to cope with a minister that is only
        // partly set up.
        pMinistro->Shutdown();
        EXPECT_FALSE(pMinistro->IsInitialised()) << c.szCaso;
    }
    // The last case leaves the evaluator null; it is put back before the fixture takes the rest
    // down.
    m_Control.m_pEvaluadorConflictos = &m_Conflictos;
}

TEST_F(MilitarTest, PlansOncePerTurnAndHandsTheActionsOverOldestFirst)
{
    CAIGestion_Militar& m = Militar();
    m_Estado.GetDatosMapa().m_uActTurn = 2;
    m.AddAccionPendiente(Accion(TA_EXTRAER_EFECTIVOS, 11));
    m.AddAccionPendiente(Accion(TA_INSERTAR_EFECTIVO, 12));
    m.AddAccionPendiente(Accion(TA_LICENCIAR_EFECTIVO, 13));
    // The president may already hold actions from its start, so the three are looked for from this
    // position on and not from the front.
    const size_t uAntes = m_pFrancia->GetActionManager().GetActionStack().size();
    // The graph of this test map has no nodes, so the planning finds nothing of its own to add,
    // and the stack grows by exactly the three pending actions in the order they were added.
    EXPECT_TRUE(m.CheckNewTurn());
    EXPECT_EQ(m.GetNumAccionesPendientes(), 0u);
    const auto& pila = m_pFrancia->GetActionManager().GetActionStack();
    ASSERT_EQ(pila.size(), uAntes + 3);
    EXPECT_EQ(pila[uAntes].tipo, TA_EXTRAER_EFECTIVOS);
    EXPECT_EQ(pila[uAntes + 1].tipo, TA_INSERTAR_EFECTIVO);
    EXPECT_EQ(pila[uAntes + 2].uPalabras[0], 13u);

    // Turn 2 has been planned, so a second check in it returns false and leaves the new action
    // waiting. It waits through the paused turn 3 as well, and the first unpaused Update hands it
    // over.
    m.AddAccionPendiente(Accion(TA_EXTRAER_EFECTIVOS, 14));
    EXPECT_FALSE(m.CheckNewTurn()) << "the same turn again";
    EXPECT_EQ(m.GetNumAccionesPendientes(), 1u) << "nothing handed over";
    m_Estado.GetDatosMapa().m_uActTurn = 3;
    m.SetPause(true);
    m.Update();
    EXPECT_EQ(m.GetNumAccionesPendientes(), 1u) << "paused: no planning";
    m.SetPause(false);
    m.Update();
    EXPECT_EQ(m.GetNumAccionesPendientes(), 0u);
}

TEST_F(MilitarTest, EveryOrderMayBeCarriedOutAndCostsNothing)
{
    CAIGestion_Militar& m = Militar();
    for (int32_t iTipo = TO_INVESTIGA_TECNOLOGIA; iTipo <= TO_NULL; ++iTipo)
    {
        TAIGestionOrder orden;
        orden.tipo = static_cast<ETipoOrden>(iTipo);
        // The status starts at 99 and the money at 5 so that a call that left its output untouched
        // would fail. Zero has to be written, not merely left there.
        uint32_t uStatus = 99;
        m.EvaluateOrder(uStatus, orden);
        EXPECT_EQ(uStatus, 0u) << iTipo;
        sRiquezas coste;
        coste.iDinero = 5;
        m.GetOrderCost(coste, orden);
        EXPECT_EQ(coste.iDinero, 0) << iTipo;
    }
}

TEST_F(MilitarTest, BorderProportionCountsScopeNodesAtOneHopAgainstNodesOutsideTheScope)
{
    CAIGestion_Militar& m = Militar();
    CAIGestion_InfluenceGraph& g = m.GetGrafo();
    // Four land nodes of its own.
    std::vector<uint32_t> tierra;
    for (uint32_t i = 0; i < 4; ++i)
    {
        tierra.push_back(static_cast<uint32_t>(g.GetNodes().size()));
        g.GetNodes().emplace_back();
        // A node's index has to equal its position in the vector: the distance table below is
        // indexed by the same number.
        g.GetNodes().back().uIndice = tierra.back();
        g.GetNodes().back().data.iTipo = NODO_TIERRA;
    }
    // Four land nodes only: in scope at 1 hop, in scope at 0 and 2 hops, outside the scope.
    struct
    {
        bool bPropia;
        int32_t iHops;
    } const kNodos[] = {{true, 1}, {true, 0}, {true, 2}, {false, 1}};
    std::vector<int32_t>& d = g.GetTablaDistancias().m_mapDistanciaAJugador[m_uFrancia];
    // Distances are set to -1 for the whole graph first, and then just the four nodes get a real
    // hop count.
    d.assign(g.GetNodes().size(), -1);
    g.GetTerrestre().assign(tierra.begin(), tierra.begin() + 4);
    for (size_t i = 0; i < 4; ++i)
    {
        g.GetNodes()[tierra[i]].data.bPropia = kNodos[i].bPropia;
        d[tierra[i]] = kNodos[i].iHops;
    }
    // One node in scope at 1 hop over that one plus the single node outside the scope: 1 / (1 + 1)
    // = 0.5. The scope nodes at 0 and 2 hops count on neither side.
    EXPECT_FLOAT_EQ(m.GetProporcionFrontera(), 0.5f);
    // The first two nodes remain: one now outside the scope, one in scope at 0 hops, so 0 / (0 +
    // 1) = 0.
    g.GetTerrestre().resize(2);
    g.GetNodes()[tierra[0]].data.bPropia = false;
    EXPECT_FLOAT_EQ(m.GetProporcionFrontera(), 0.0f) << "one node outside, none at the border";
    // With the nodes at 0 and 2 hops alone both counts are zero. The result is then 1 and not a
    // division by zero.
    g.GetTerrestre().assign({tierra[1], tierra[2]});
    EXPECT_FLOAT_EQ(m.GetProporcionFrontera(), 1.0f) << "nothing counted";
}

TEST_F(MilitarTest, WhatIfsLeaveTheDiplomaticStateAndThePictureAsTheyWere)
{
    CAIGestion_Militar& m = Militar();
    // The score of an unchanged situation, worked out on a list of its own. It is the yardstick
    // for the what-ifs below, and the list is gone again before the first of them runs.
    const float fSinCambio = [&]
    {
        CAIGestion_ListaSituacionMilitar lista(m_uFrancia, 500);
        m.GetEvaluador().Evaluar(lista, 6);
        return lista.ScoreFirstGroup(m_uFrancia);
    }();
    EXPECT_FLOAT_EQ(m.EvaluarGuerra(m_uFrancia, {m_uFrancia}), fSinCambio) << "no war on itself";
    // The counter of open virtual states has to be back at 0 after each question. One left open
    // would make later diplomatic reads see the imagined war.
    EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0);
    m.EvaluarGuerra(m_uFrancia, {m_uAustria, m_uSajonia});
    EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0);
    m.EvaluarProteccionMutua(m_uFrancia, {m_uAustria});
    EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0);
    m.EvaluarGuerraConAliados(m_uFrancia, {m_uAustria});
    EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0);
    EXPECT_TRUE(m.GetRelaciones().m_enemigos.empty()) << "the war with allies is the list's own";

    EXPECT_FLOAT_EQ(m.EvaluarProteccionMutua(m_uFrancia, {}), m.GetReportData().GetData()->nivelDefensivo)
        << "its own defensive level";

    // A building and a technology tried: the province and the player are left as they were.
    const uint32_t uProvincia =
        m_Mapa.GetProvinciaCapitalDePais(m_pJugadores->GetJugador(m_uFrancia)->GetIDPais());
    // The cast to const picks the read-only overload of GetProvincia.
    const CProvincia* pProvincia = static_cast<const svcMapaGestion&>(m_Mapa).GetProvincia(uProvincia);
    ASSERT_NE(pProvincia, nullptr);
    const size_t uNodos = m.GetGrafo().GetNodes().size();
    // The building is tried as a tentative construction and taken back. One left behind would be
    // counted in the next valuation, so the tentative list has to be empty and the graph as large
    // as before.
    m.EvaluarConstruccion(1, 1, uProvincia);
    EXPECT_TRUE(pProvincia->GetConstruccionesTentativas().empty());
    EXPECT_EQ(m.GetGrafo().GetNodes().size(), uNodos);
}

TEST_F(MilitarTest, TheAlliesClosureVisitsOnlyPartnersAboveTheMemberVisited)
{
    CAIGestion_Militar& m = Militar();
    // The minister reads its relations from the campaign; set its snapshot directly.
    auto& r = const_cast<CAIGestion_MilitarRelaciones&>(m.GetRelaciones());
    r.Clear();
    // The treaties used are 3 to 5, 5 to 7 and 3, and 7 to 5, so following them without a limit
    // from 7 would reach 3 as well.
    r.m_proteccion[3].insert({5, 1});
    r.m_proteccion[5].insert({7, 1});
    r.m_proteccion[7].insert({5, 1});
    r.m_proteccion[5].insert({3, 1});
    struct
    {
        std::set<uint32_t> S;
        std::set<uint32_t> esperado;
    } const kCasos[] = {
        {{3}, {3, 5, 7}},
        {{7}, {5, 7}},
        {{}, {}},
        {{9}, {9}},
    };
    // From 3 the walk adds 5, then visits 5 and adds 7. From 7 it adds 5, but 5 lies below the
    // member being visited and is not visited itself, so its partner 3 stays out. A player without
    // treaties gives itself.
    for (const auto& c : kCasos)
        EXPECT_EQ(m.CierreAliados(c.S), c.esperado) << (c.S.empty() ? 0u : *c.S.begin());
}

TEST_F(MilitarTest, EachPlayersQuestionsGoToThatPlayersMilitaryMinister)
{
    auto pAustria = Construir<CAIGestion_President>();
    ASSERT_TRUE(pAustria->Init(m_uAustria, m_Defs));
    m_Control.m_Presidentes[m_uAustria] = pAustria.get();
    CAIGestion_Militar& m = Militar();
    // France's president is not registered in the control, and yet the question about France comes
    // back to this minister: its own player needs no lookup.
    EXPECT_EQ(m.MinistroDe(m_uFrancia), &m);
    EXPECT_EQ(m.MinistroDe(m_uAustria), pAustria->GetMinister(MINISTER_MILITAR));
    EXPECT_EQ(m.MinistroDe(m_uSajonia), nullptr) << "no AI president";
    // The control holds raw pointers, and pAustria dies at the end of this test, so the entry has
    // to go first.
    m_Control.m_Presidentes.clear();
}

TEST_F(MilitarTest, OrderValuesComeFromTheReportRoundedDownToThreeDecimalsExceptHealing)
{
    CAIGestion_Militar& m = Militar();
    // Opens the report for writing, so that the values come from the test and not from an
    // evaluation of the campaign.
    TAIGestionMilitarReport& datos = CAIGestionReportTestAccess::Data(m.GetReportData());
    // A ship kind of the sample's definitions at a port of the report.
    const svcDefBarcos& barcos = m_Sample.m_Defs.GetDefBarcos();
    uint32_t uIdxBarco = 0;
    // Takes the first ship kind below 3. Index 0 serves as not found, which the assertion after
    // the loop rules out.
    for (uint32_t i = 0; i < barcos.GetCount() && uIdxBarco == 0; ++i)
        if (const sDefBarco* pDef = barcos.GetAt(i); pDef != nullptr && pDef->tipo < 3)
            uIdxBarco = pDef->uIdxIDThis;
    ASSERT_NE(uIdxBarco, 0u);
    const uint32_t uTipo = barcos.GetDef(uIdxBarco)->tipo;
    datos.mejoraBatallones[7] = 0.12345f;
    datos.mejoraBarcos[8] = -0.0004f;

    struct
    {
        float fValor;
        float fEsperado;
    } const kRedondeos[] = {{0.12345f, 0.123f}, {-0.0004f, -0.001f}, {0.5f, 0.5f}, {0.0f, 0.0f}};
    // Rounding goes towards minus infinity, not towards zero: 0.12345 x 1000 = 123.45 becomes 123,
    // hence 0.123, while -0.0004 x 1000 = -0.4 becomes -1, hence -0.001. Small losses therefore
    // stay visible as losses.
    for (const auto& c : kRedondeos)
    {
        datos.datosBarcos[45].mejoraEstadoMilitar.vBarcos[uTipo] = c.fValor;
        TAIGestionOrder barco;
        barco.tipo = TO_FORMAR_BARCO_MILITAR;
        barco.formarBarcoMilitar = {uIdxBarco, 45, false};
        EXPECT_NEAR(m.EvaluatePreference(barco), c.fEsperado, 1e-6) << c.fValor;
        barco.formarBarcoMilitar.uIDPuerto = 46;
        EXPECT_EQ(m.EvaluatePreference(barco), 0.0f) << "a port the report does not know";
    }

    TAIGestionOrder curar;
    curar.tipo = TO_CURAR_EFECTIVO;
    // The kind of group chooses the table: with an army the identifier is looked up among the
    // battalions, with a fleet among the ships. The small negative ship value comes back as it is,
    // where rounding would have made it -0.001.
    curar.curarEfectivo = {7, TAM_EJERCITO};
    EXPECT_FLOAT_EQ(m.EvaluatePreference(curar), 0.12345f) << "healing is not rounded";
    curar.curarEfectivo = {8, TAM_FLOTA};
    EXPECT_FLOAT_EQ(m.EvaluatePreference(curar), -0.0004f);

    TAIGestionOrder ataque;
    ataque.tipo = TO_ATACAR_JUGADOR;
    ataque.atacarJugador.uIDJugador = m_uAustria;
    EXPECT_EQ(m.EvaluatePreference(ataque), 0.0f);

    // A battalion is valued at the barracks, of whoever it is, of the country's capital province.
    const svcDefTropas& tropas = m_Sample.m_Defs.GetDefTropas();
    const uint32_t uInfanteria =
        m_Sample.m_Defs.GetIdxDefsConverter().GetIdxFromID(StrHandle("INFANTERIA"), DEFCTX_TROPAS);
    ASSERT_NE(tropas.GetDef(uInfanteria), nullptr);
    // The report keeps one slot per battalion kind. A negative index would mean a kind without a
    // slot, so it is checked before it is used below.
    const int32_t iIndice = GetIndiceTipoBatallon(tropas.GetDef(uInfanteria)->tipo);
    ASSERT_GE(iIndice, 0);
    const uint32_t uPais = m_pJugadores->GetJugador(m_uFrancia)->GetIDPaisInicial();
    const uint32_t uCapital = m_Mapa.GetProvinciaCapitalDePais(uPais);
    ASSERT_NE(uCapital, 0u);
    CProvinciaConCuartel capital;
    capital.m_uIDCuartel = 7700;
    // The barracks belongs to Austria while the order is for France's country, so the value is
    // found only if the lookup does not insist on the owner.
    capital.m_uIDJugadorCuartel = m_uAustria;
    // The capital is a local object put in the map by address. The former pointer is kept and put
    // back at the end, before the local one goes out of scope.
    CProvincia* pAntes = m_Mapa.m_Objetos[uCapital];
    m_Mapa.m_Objetos[uCapital] = &capital;
    datos.datosBatallones[7700].mejoraEstadoMilitar.vBatallones[iIndice] = 0.4567f;
    TAIGestionOrder batallon;
    batallon.tipo = TO_FORMAR_BATALLON;
    batallon.formarBatallon.uIdxTropa = uInfanteria;
    batallon.formarBatallon.uIDPais = uPais;
    EXPECT_NEAR(m.EvaluatePreference(batallon), 0.456f, 1e-6) << "another owner's barracks, rounded down";
    // Identifier 0 means no barracks, so the order is worth 0 although the report still holds an
    // entry for 7700.
    capital.m_uIDCuartel = 0;
    EXPECT_EQ(m.EvaluatePreference(batallon), 0.0f) << "a capital without barracks";
    m_Mapa.m_Objetos[uCapital] = pAntes;
}

TEST_F(MilitarTest, ABuildingThatNoTechnologyEnablesIsWorthNothing)
{
    CAIGestion_Militar& m = Militar();
    const svcDefConstrucciones& edificios = m_Sample.m_Defs.GetDefConstrucciones();
    const svcDefTecnologias& tecnologias = m_Sample.m_Defs.GetDefTecnologias();
    uint32_t uSinTecnologia = 0;
    // Looks for a building without an enabling technology in the sample's definitions and does not
    // name one, so the test keeps working if the sample changes, as long as one such building is
    // left.
    for (uint32_t i = 0; i < edificios.GetCount() && uSinTecnologia == 0; ++i)
        if (const auto* pDef = edificios.GetAt(i);
            pDef != nullptr && tecnologias.FindTecnologiaPorConstruccion(pDef->uIdxIDThis) == 0)
            uSinTecnologia = pDef->uIdxIDThis;
    ASSERT_NE(uSinTecnologia, 0u);
    TAIGestionOrder orden;
    orden.tipo = TO_CONSTRUIR_EDIFICIO;
    orden.construirEdificio = {uSinTecnologia, m_pJugadores->GetJugador(m_uFrancia)->GetIDPais(), 0, false};
    EXPECT_EQ(m.EvaluatePreference(orden), 0.0f);
    // The direct valuation is asked without a province, to show that the zero comes from the
    // building and not from the order around it.
    EXPECT_EQ(m.ValorarEdificio(uSinTecnologia, orden.construirEdificio.uIDPais, 0), 0.0f);
}

TEST_F(MilitarTest, MessagesAreValuedOnAVirtualStateAndAWarWithoutAWeakenedProvinceIsRefused)
{
    CAIGestion_Militar& m = Militar();
    using D = svcGestorDiplomacia;
    // Sender, receiver and third player are the same for each kind of message, so the message type
    // is the one thing that differs between the rows.
    const auto Mensaje = [&](int32_t iTipo)
    {
        TMensajeDiplomatico msg;
        msg.uIDJugadorEmisor = m_uFrancia;
        msg.uIDJugadorReceptor = m_uAustria;
        msg.uIDJugadorTercero = m_uSajonia;
        msg.tipo = iTipo;
        return msg;
    };
    m_Relaciones.m_Hostilidad[{m_uFrancia, m_uAustria}] = 90.0f;
    struct
    {
        const char* szCaso;
        std::vector<int32_t> tipos;
        float fEsperado;
    } const kCasos[] = {
        {"nothing sent", {}, 0.0f},
        {"a passage permit", {D::MD_PERMISOPASO}, 0.0f},
        {"a war", {D::MD_DECLARACIONGUERRA}, -1.0f},
        {"an alliance against a third", {D::MD_ALIANZACONTRATERCEROS}, -1.0f},
        {"a war beside a permit", {D::MD_PERMISOPASO, D::MD_DECLARACIONGUERRA}, -1.0f},
    };
    // A war, or an alliance against a third player, is refused with -1, and a harmless permit in
    // the same order does not soften that. An order with no message, or with the permit alone, is
    // worth 0.
    for (const auto& c : kCasos)
    {
        TAIGestionOrder orden;
        orden.tipo = TO_ENVIAR_MENSAJE_DIPLOMATICO;
        for (const int32_t iTipo : c.tipos)
            orden.enviarMensaje.mensajes.push_back(Mensaje(iTipo));
        EXPECT_FLOAT_EQ(m.EvaluatePreference(orden), c.fEsperado) << c.szCaso;
        // Both marks have to be clear after each case: the count of open virtual diplomatic states
        // and the virtual flag of the relations. Otherwise the next row would be valued on top of
        // this one's imagined treaties.
        EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0) << c.szCaso;
        EXPECT_FALSE(m_Relaciones.IsVirtual()) << c.szCaso;
    }
}

TEST_F(MilitarTest, AValidTargetIsAnEnemyWithoutPermitsOrProtectionTowardsThePlayer)
{
    CAIGestion_Militar& m = Militar();
    auto& r = const_cast<CAIGestion_MilitarRelaciones&>(m.GetRelaciones());
    const uint32_t A = m_uFrancia;
    const uint32_t P = m_uAustria;
    struct
    {
        const char* szCaso;
        bool bGuerra;
        bool bGuerraEnLista; ///< recorded only in the accepted situation's relations
        bool bPermisoAP;
        bool bPermisoPA;
        bool bProteccionPA;
        bool bValido;
    } const kCasos[] = {
        {"at peace", false, false, false, false, false, false},
        {"at war", true, false, false, false, false, true},
        {"at war in the situation only", false, true, false, false, false, true},
        {"at war, passage granted to it", true, false, true, false, false, false},
        {"at war, passage granted by it", true, false, false, true, false, false},
        {"at war, protecting the player", true, false, false, false, true, false},
    };
    for (const auto& c : kCasos)
    {
        // A war counts from either place, the minister's snapshot or the situation's own
        // relations, so both are emptied before each row.
        r.Clear();
        m.GetSituacionActual().GetRelaciones().Clear();
        if (c.bGuerra)
            r.AddEnemigos(A, P);
        if (c.bGuerraEnLista)
            m.GetSituacionActual().GetRelaciones().AddEnemigos(A, P);
        // The direction of a permit does not matter, as one either way rules the target out.
        // Protection is tried in one direction, from the enemy towards the player.
        if (c.bPermisoAP)
            r.AddPermisoPaso(A, P, 3);
        if (c.bPermisoPA)
            r.AddPermisoPaso(P, A, 3);
        if (c.bProteccionPA)
            r.AddProteccion(P, A, 3);
        EXPECT_EQ(m.EsObjetivoValido(P), c.bValido) << c.szCaso;
    }

    // A new turn's clearing forgets the wars recorded in the situation alone.
    m.GetSituacionActual().GetRelaciones().AddEnemigos(A, P);
    // ClearOrders empties the situation's own relations, the place that alone made the enemy a
    // target in the third row.
    m.ClearOrders();
    EXPECT_TRUE(m.GetSituacionActual().GetRelaciones().m_enemigos.empty());
    EXPECT_FALSE(m.EsObjetivoValido(P));
}

namespace
{
/// A land node of the player, in its scope, appended to the graph (whose test map has no nodes).
uint32_t NuevoNodo(CAIGestion_InfluenceGraph& g, uint32_t uJugador, bool bCapital = false)
{
    // The position becomes the index and also gives the province number: node 3 stands for
    // province 5003. Adding a node may move the vector, so references and edges into it are good
    // only while its capacity suffices.
    const uint32_t n = static_cast<uint32_t>(g.GetNodes().size());
    g.GetNodes().emplace_back();
    TGraphNode& nodo = g.GetNodes().back();
    nodo.uIndice = n;
    nodo.data.iTipo = NODO_TIERRA;
    nodo.data.uIDProvincia = 5000 + n;
    nodo.data.uIDJugador = nodo.data.uIDJugadorImperio = uJugador;
    nodo.data.bPropia = true;
    nodo.data.bCapital = bCapital;
    // The node joins the land list whatever it becomes later. A caller that turns it into sea and
    // needs clean lists has to take it out again, as Mar does.
    g.GetTerrestre().push_back(n);
    return n;
}

// Writes the army into the table and into bucket 0 of its node, without spreading it to the
// buckets of other nodes. That is enough for questions about who stands in a place, but not for
// threats from a distance.
void PonerEjercito(CAIGestion_InfluenceGraph& g, uint32_t uID, uint32_t uJugador, uint32_t uNodo)
{
    TInfoEjercito& r = g.GetTablaEjercitos().Get(uID);
    r.uIDEjercito = uID;
    r.uIDJugador = uJugador;
    r.uNodo = r.uNodoOrigen = uNodo;
    r.setBatallones = {uID + 1};
    g.GetNodes()[uNodo].data.vEjercitos[0][uJugador].insert(uID);
}

// The garrison counterpart of PonerEjercito: a table entry and bucket 0 of the node. The player in
// uIDJugadorCubetas is the one under whom the battalion is listed there.
void PonerGuarnicion(CAIGestion_InfluenceGraph& g, uint32_t uID, uint32_t uJugador, uint32_t uNodo)
{
    TInfoGuarnicion& q = g.GetTablaGuarniciones().Get(uID);
    q.uIDBatallon = uID;
    q.uIDJugador = q.uIDJugadorCubetas = uJugador;
    q.uNodo = uNodo;
    q.bEnGuarnicion = true;
    g.GetNodes()[uNodo].data.vGuarniciones[0][uJugador].insert(uID);
}
/// A port that lists the ships moored in it and records the ones that leave as fleets.
class CPuertoDe final : public CEdificioPuerto
{
public:
    uint32_t GetID() const override { return 7800; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetTipo() const override { return 3; }
    // Adds to the list it is given and does not clear it, so a caller can gather the units of
    // several buildings.
    void GetEfectivos(std::vector<uint32_t>& out) const override
    {
        out.insert(out.end(), m_Amarrados.begin(), m_Amarrados.end());
    }
    // Records the departure and answers a number other than 0 as the new fleet. The moored list is
    // not shortened, so each case sets it again.
    uint32_t DesamarrarBarco(uint32_t uIDBarco, const StrHandle& /*hNombre*/) override
    {
        m_Desamarrados.push_back(uIDBarco);
        return uIDBarco + 1;
    }

    uint32_t m_uIDJugador = 0;
    std::vector<uint32_t> m_Amarrados;
    std::vector<uint32_t> m_Desamarrados;
};

/// A land province holding that port.
class CProvinciaConPuerto final : public CProvincia
{
public:
    uint32_t GetIDJugador() const override { return m_Puerto.m_uIDJugador; }
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        // Type 3 is the port. As with the barracks, player 0 accepts whatever owner there is, and
        // another player gets 0.
        return uTipo == 3 && (uIDJugador == 0 || uIDJugador == m_Puerto.m_uIDJugador) ? m_Puerto.GetID() : 0;
    }
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        return uIDEdificio == m_Puerto.GetID() ? &m_Puerto : nullptr;
    }

    CPuertoDe m_Puerto;
};
} // namespace

TEST_F(MilitarTest, MooredShipsPutToSeaWhileTheSeaTakesMoreOfThePlayersFleets)
{
    CAIGestion_Militar& m = Militar();
    CAIGestion_InfluenceGraph& g = m.GetGrafo();
    // The limit is read from the rules in force, so the cases stay right if the rules allow
    // another number of fleets per sea.
    const uint32_t uMax = m_Reglas.GetReglasGenerales().reglasCapacidadProvincia.uMaxFlotas;
    ASSERT_GE(uMax, 1u);
    const uint32_t t = NuevoNodo(g, m_uFrancia);
    const uint32_t s = NuevoNodo(g, 0);
    g.GetNodes()[s].data.iTipo = NODO_MAR;
    // The port table leads from the player and the land node to the sea node, and CrearFlotas
    // needs both ends: the port to empty and the sea whose fleets are counted.
    g.GetTablaPuertos().Get(m_uFrancia).Get(t).uNodoMar = s;
    CProvinciaConPuerto provincia;
    provincia.m_Puerto.m_uIDJugador = m_uFrancia;
    m_Mapa.m_Objetos[g.GetNodes()[t].data.uIDProvincia] = &provincia;
    struct
    {
        const char* szCaso;
        uint32_t uFlotas;
        std::vector<uint32_t> amarrados;
        std::vector<uint32_t> desamarrados;
    } const kCasos[] = {
        {"room for one: the first moored leaves", uMax - 1, {61, 62}, {61}},
        {"the sea full", uMax, {61, 62}, {}},
        {"more room than ships", 0, {61}, {61}},
    };
    // With one place left below the limit, ship 61 leaves and 62 stays. With the limit reached
    // neither leaves, and with an empty sea the single ship goes. Just the number of fleets listed
    // matters, so 9500 and up are bare identifiers.
    for (const auto& c : kCasos)
    {
        auto& flotas = g.GetNodes()[s].data.vFlotas[0][m_uFrancia];
        flotas.clear();
        for (uint32_t i = 0; i < c.uFlotas; ++i)
            flotas.insert(9500 + i);
        provincia.m_Puerto.m_Amarrados = c.amarrados;
        provincia.m_Puerto.m_Desamarrados.clear();
        m.CrearFlotas();
        EXPECT_EQ(provincia.m_Puerto.m_Desamarrados, c.desamarrados) << c.szCaso;
    }
    // Another player's port in a province of the player's ports is not the player's to empty.
    provincia.m_Puerto.m_uIDJugador = m_uAustria;
    provincia.m_Puerto.m_Desamarrados.clear();
    m.CrearFlotas();
    EXPECT_TRUE(provincia.m_Puerto.m_Desamarrados.empty());
    // The province is a local object, so its entry has to leave the map before the test ends.
    m_Mapa.m_Objetos.erase(g.GetNodes()[t].data.uIDProvincia);
}

TEST_F(MilitarTest, TheNavalMemoryPutBackAfterARebuildIsTheCopyInPlace)
{
    // What a start on a campaign entered again does: the picture is rebuilt, and the memory it aged put back.
    CAIGestion_InfluenceGraph& g = Militar().GetGrafo();
    const uint32_t s = NuevoNodo(g, m_uFrancia);
    g.GetNodes()[s].data.iTipo = NODO_MAR;
    const uint32_t uMar = g.GetNodes()[s].data.uIDProvincia;
    // The memory lives in the campaign state, and the sea node points at its entry there. The test
    // writes the entry directly and later checks that the node still points at it.
    auto& provincias = m_Estado.GetDatosIAGestion()->GetIANaval(m_uFrancia).mapInfoProvincias;
    // A foreign fleet last seen long enough ago for a rebuild to forget it.
    provincias[uMar].fLastTurno = 1.0f;
    provincias[uMar].mapFlotas[4242].m_uIDJugador = m_uAustria;
    m_Estado.GetDatosMapa().m_uActTurn = 9;
    // A copy by value, taken before the rebuild. A reference would lose the fleet together with
    // the original.
    const TDatosIANaval copia = g.GetMemoriaNaval();
    g.Reconstruir();
    ASSERT_EQ(provincias[uMar].mapFlotas.count(4242), 0u) << "the rebuild forgot the fleet";
    const uint32_t uOtroMar = uMar + 1;
    // An entry made after the copy was taken. Putting the copy back has to reset it, not merely
    // add the remembered seas, or the memory would mix two moments.
    provincias[uOtroMar].fLastTurno = 9.0f;
    g.ReponerMemoriaNaval(copia);
    ASSERT_EQ(provincias[uMar].mapFlotas.count(4242), 1u) << "remembered again";
    EXPECT_EQ(provincias[uMar].mapFlotas[4242].m_uIDJugador, m_uAustria);
    EXPECT_EQ(provincias[uMar].fLastTurno, 1.0f);
    EXPECT_EQ(provincias[uOtroMar].fLastTurno, 0.0f) << "a sea the copy lacks is left empty";
    // The copy has to be written into the existing entries. Replacing the map itself would leave
    // the node's pointer aimed at an entry that is gone.
    EXPECT_EQ(g.GetNodes()[s].data.pMemoriaNaval, &provincias[uMar])
        << "the sea node still points at its entry";
}

TEST_F(MilitarTest, AQuestClaimIsVetoedForARewardThePlayerCannotUse)
{
    CAIGestion_Militar& m = Militar();
    auto* pEconomico = static_cast<CAIGestion_Economic*>(m_pFrancia->GetMinister(MINISTER_ECONOMIC));
    TAIGestionEconomicReport& economia = CAIGestionReportTestAccess::Data(pEconomico->GetReportData());
    m_Militar.m_Batallones = sRiquezas(0, 0, 100, 0, 0, 0); // the troops eat 100 food a turn
    m_Estado.InitRelaciones();
    // The relations need the state and the players for SetEstadoDiplomatico, which switches the
    // pair between war and peace in each case below.
    m_Relaciones.SetServiciosRelaciones({&m_Estado, m_pJugadores.get(), nullptr, nullptr});
    const svcIdxDefsConverter& conv = m_Sample.m_Defs.GetIdxDefsConverter();
    CStageQuest quest;
    quest.m_uIDQuest = 7;
    m_Quests.m_Quests.push_back(quest);
    // R points into the stage's quest list, so no further quest may be added while it is in use.
    // The reward is rewritten in place for each case.
    TRecompensaQuest& R = m_Quests.m_Quests.back().m_Recompensas;
    TAIGestionOrder orden(TO_COBRAR_QUEST, 0, MINISTER_MILITAR, 0.0f, 0.0f, false, false);
    orden.cobrarQuest.uIDQuest = 7;
    struct
    {
        const char* szCaso;
        bool bEnemigos;
        uint32_t uAtaque;
        uint32_t uPorcentajeComida;
        int32_t iComida; // produced
        const char* szConversion;
        float fValor;
    } const kCasos[] = {
        {"nothing in the reward", false, 0, 100, 1000, nullptr, 0.0f},
        {"an attack bonus with nobody to attack", false, 20, 100, 1000, nullptr, -1.0f},
        {"an attack bonus at war", true, 20, 100, 1000, nullptr, 0.0f},
        {"troops eating less where food is plenty", true, 0, 50, 1000, nullptr, -1.0f},
        {"troops eating less where food is short", true, 0, 50, 100, nullptr, 0.0f},
        {"troops eating less at peace", false, 0, 50, 1000, nullptr, 0.0f},
        {"a conversion of a troop the player lacks", false, 0, 100, 1000, "INFANTERIA", -1.0f},
    };
    // The share of food is vetoed where it helps nobody: at war, with 1000 produced against the
    // 100 eaten, 50 percent is worth -1, with 100 produced it is 0. A share of 100 changes nothing
    // and serves as the neutral value.
    for (const auto& c : kCasos)
    {
        m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uAustria, c.bEnemigos ? ED_GUERRA : ED_PAZ);
        R = TRecompensaQuest();
        R.incrementoProduccion.uMultiplicadorAtaque = c.uAtaque;
        R.consumoComidaTropas.uNumTurnos = 3;
        R.consumoComidaTropas.uPorcentaje = c.uPorcentajeComida;
        economia.produccion.iComida = c.iComida;
        if (c.szConversion != nullptr)
        {
            R.conversionesEfectivos.emplace_back();
            R.conversionesEfectivos.back().hIdxEfectivoOrigen = StrHandle(c.szConversion);
        }
        EXPECT_EQ(m.EvaluatePreference(orden), c.fValor) << c.szCaso;
    }
    // Back to peace before the plain gains are asked, since the last row sets its own state and
    // the checks below are about the reward alone.
    m_Relaciones.SetEstadoDiplomatico(m_uFrancia, m_uAustria, ED_PAZ);
    // A reward with a building that improves no unit, and no sympathy, gains nothing militarily.
    R = TRecompensaQuest();
    EXPECT_EQ(m.GetQuestPreference(7), 0.0f);
    R.setIdxEdificios.Insert(conv.GetIdxFromID(StrHandle("OFICINA_COMERCIAL"), DEFCTX_CONSTRUCCIONES));
    EXPECT_EQ(m.GetQuestPreference(7), 0.0f);
    R.incrementoProduccion.iSumaSimpatia = 10;
    EXPECT_EQ(m.GetQuestPreference(7), 0.0f);
    EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0) << "the what-if state is left";
    EXPECT_EQ(m.GetQuestPreference(8), 0.0f) << "no such quest";
}

TEST_F(MilitarTest, AnEnemyProvinceIsAttackedOnlyWhereItsOwnerHasAnArmyAndACapitalOnlyByAnImperialPlayer)
{
    CAIGestion_Militar& m = Militar();
    CAIGestion_InfluenceGraph& g = m.GetGrafo();
    auto& r = const_cast<CAIGestion_MilitarRelaciones&>(m.GetRelaciones());
    const uint32_t uProvincia = NuevoNodo(g, m_uAustria);
    const uint32_t uCapital = NuevoNodo(g, m_uAustria, true);
    r.AddEnemigos(m_uFrancia, m_uAustria);
    // The owner is an enemy but has no army there, so an attack is not the way to take the node.
    // Once army 9001 is placed, the same question gives true.
    EXPECT_FALSE(m.EsNodoAtacable(uProvincia)) << "no army of its owner: taken by a move";
    PonerEjercito(g, 9001, m_uAustria, uProvincia);
    PonerEjercito(g, 9003, m_uAustria, uCapital);
    EXPECT_TRUE(m.EsNodoAtacable(uProvincia));
    // Compared with IsImperial and not with a fixed answer, so the check holds whichever kind of
    // player France is in the sample.
    EXPECT_EQ(m.EsNodoAtacable(uCapital), m.IsImperial());
    r.Clear();
    EXPECT_FALSE(m.EsNodoAtacable(uProvincia)) << "at peace";
}

TEST_F(MilitarTest, APassThatImprovesNothingEndsThePlanningWithNothingQueued)
{
    CAIGestion_Militar& m = Militar();
    CAIGestion_InfluenceGraph& g = m.GetGrafo();
    // An army of the player that cannot move (the campaign has no live army for it), food not short.
    PonerEjercito(g, 9001, m_uFrancia, NuevoNodo(g, m_uFrancia));
    NuevoNodo(g, m_uFrancia);
    std::vector<TAIGestionAction> pase;
    EXPECT_FALSE(m.BuscarMejorAccion(pase));
    // A pass without an improvement still delivers one action, of type TA_NULL. BuscarMejorAccion
    // returns false with it, and PlanificarAcciones has to stop there without queueing the null
    // action.
    ASSERT_EQ(pase.size(), 1u);
    EXPECT_EQ(pase[0].tipo, TA_NULL);
    m.PlanificarAcciones();
    EXPECT_EQ(m.GetNumAccionesPendientes(), 0u);
}

TEST_F(MilitarTest, AnAppliedActionIsQueuedAndCarriedOutOnTheGraphAtOnce)
{
    CAIGestion_Militar& m = Militar();
    CAIGestion_InfluenceGraph& g = m.GetGrafo();
    const uint32_t a = NuevoNodo(g, m_uFrancia);
    const uint32_t b = NuevoNodo(g, m_uFrancia);
    PonerEjercito(g, 9001, m_uFrancia, a);
    // The fleet gets a table entry alone. Disbanding works by its identifier, so it needs no sea
    // node here and can share the army's node.
    TInfoFlota& f = g.GetTablaFlotas().Get(9101);
    f.uIDJugador = m_uFrancia;
    f.uNodo = f.uNodoOrigen = a;
    PonerGuarnicion(g, 9201, m_uFrancia, a);

    TAIGestionAction mover(TA_MOVER_EJERCITO, m_uFrancia, MINISTER_MILITAR);
    mover.moverAgrupacion.idProvOrig = g.GetNodes()[a].data.uIDProvincia;
    mover.moverAgrupacion.idProvDest = g.GetNodes()[b].data.uIDProvincia;
    mover.moverAgrupacion.idAgrupacion = 9001;
    // AplicarAccion queues the order and also changes the graph at once, so the rest of the
    // planning sees the army in its new place and knows that it has acted.
    m.AplicarAccion(mover);
    EXPECT_EQ(g.GetTablaEjercitos().Find(9001).uNodo, b);
    EXPECT_TRUE(g.EjercitoConAccion(9001));
    EXPECT_TRUE(g.EjercitoMovido(9001));

    TAIGestionAction flota(TA_LICENCIAR_EFECTIVO, m_uFrancia, MINISTER_MILITAR);
    // The words of a disbanding are the unit, then 1 if it is a fleet, then 1 if it is a
    // garrisoned battalion. The garrison below therefore leaves the second word at 0 and sets the
    // third.
    flota.uPalabras[0] = 9101;
    flota.uPalabras[1] = 1;
    m.AplicarAccion(flota);
    EXPECT_TRUE(g.GetTablaFlotas().Find(9101).bRetirada);
    EXPECT_TRUE(g.FlotaConAccion(9101));

    TAIGestionAction guarnicion(TA_LICENCIAR_EFECTIVO, m_uFrancia, MINISTER_MILITAR);
    guarnicion.uPalabras[0] = 9201;
    guarnicion.uPalabras[2] = 1;
    m.AplicarAccion(guarnicion);
    EXPECT_TRUE(g.GetTablaGuarniciones().Find(9201).bRetirada);

    const auto& cola = m.GetAccionesPendientes();
    ASSERT_EQ(cola.size(), 3u);
    EXPECT_EQ(cola[0].tipo, TA_MOVER_EJERCITO);
    EXPECT_EQ(cola[1].uPalabras[0], 9101u);
    EXPECT_EQ(cola[2].uPalabras[2], 1u);
}

TEST_F(MilitarTest, AFullBarracksThatPlacesNoBattalionDisbandsItsWeakestGarrison)
{
    CAIGestion_Militar& m = Militar();
    CAIGestion_InfluenceGraph& g = m.GetGrafo();
    const uint32_t c = NuevoNodo(g, m_uFrancia, true);
    g.GetTablaCapitales().Get(m_uFrancia).uNodoCapital = c;
    // The capital is entered twice, as the main capital and in the set of capitals. The planning
    // must treat it once, or a full barracks would lose two battalions in one pass.
    g.GetTablaCapitales().Get(m_uFrancia).setNodosCapital = {c};
    g.GetNodes()[c].data.uIDEdificioMilitar = 7777;
    PonerGuarnicion(g, 9301, m_uFrancia, c);
    PonerGuarnicion(g, 9302, m_uFrancia, c);
    struct
    {
        uint32_t uCapacidad;
        bool bLicencia;
    } const kCasos[] = {{2, true}, {3, false}};
    // Two battalions in a barracks of capacity 2 leave no place, so one is disbanded; capacity 3
    // leaves room and nothing happens. The counts are relative because the queue still holds the
    // first case's action.
    for (const auto& k : kCasos)
    {
        g.GetTablaEdificios().Get(7777).uCapacidadCuartel = k.uCapacidad;
        const size_t uAntes = m.GetNumAccionesPendientes();
        m.PlanificarGuarniciones();
        ASSERT_EQ(m.GetNumAccionesPendientes(), uAntes + (k.bLicencia ? 1 : 0))
            << k.uCapacidad << ": the capital is planned once though it is among the capitals too";
        if (!k.bLicencia)
            continue;
        const TAIGestionAction& a = m.GetAccionesPendientes().back();
        EXPECT_EQ(a.tipo, TA_LICENCIAR_EFECTIVO);
        EXPECT_EQ(a.uPalabras[0], 9302u) << "equal strength: the last of the garrison";
        EXPECT_EQ(a.uPalabras[1], 0u);
        EXPECT_EQ(a.uPalabras[2], 1u) << "a garrisoned battalion";
    }
}

namespace
{
/// A barracks of the player in the province, with the free places set.
class CCuartelDe final : public CEdificioMilitar
{
public:
    uint32_t GetID() const override { return m_uID; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    uint32_t GetTipo() const override { return 0; }
    uint32_t GetIDProvincia() const override { return m_uIDProvincia; }
    // The number of free places is set by the test, independently of what the province holds, so
    // the receiver's limit can be varied alone.
    uint32_t GetPlazasLibres() const override { return m_uPlazas; }

    uint32_t m_uID = 0;
    uint32_t m_uIDJugador = 0;
    uint32_t m_uIDProvincia = 0;
    uint32_t m_uPlazas = 0;
};

/// A province of the barracks' owner holding it.
class CProvinciaConCuartelDe final : public CProvincia
{
public:
    uint32_t GetIDJugador() const override { return m_Cuartel.m_uIDJugador; }
    // Answers through the barracks it contains, so changing the barracks' owner or identifier
    // changes the province's answers too.
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        return uTipo == 0 && (uIDJugador == 0 || uIDJugador == m_Cuartel.m_uIDJugador) ? m_Cuartel.m_uID : 0;
    }
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        return uIDEdificio == m_Cuartel.m_uID ? &m_Cuartel : nullptr;
    }

    CCuartelDe m_Cuartel;
};
} // namespace

namespace
{
/// France's garrison in Paris, four infantry battalions of experience 3, 0, 2 and 1 kept by the military
/// service over the stage's records, and Austria's barracks in Vienna whose free places a test sets.
class MilitarEnvioTest : public MilitarTest
{
protected:
    // Replaces the stage's military service by a real one over the same records, and then builds
    // the president again so that its ministers work with the new service.
    void SetUp() override
    {
        MilitarTest::SetUp();
        svcGestorMilitar::SServicios servicios;
        servicios.pEstado = &m_Estado;
        servicios.pMapa = &m_Mapa;
        m_pMilitar = std::make_unique<svcGestorMilitar>(servicios);
        Servicio<svcGestorMilitar>(m_pMilitar.get());
        m_pFrancia = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));

        const uint32_t uParis = m_Mapa.GetIDProvinciaCapitalJugador(m_uFrancia);
        const uint32_t uViena = m_Mapa.GetIDProvinciaCapitalJugador(m_uAustria);
        sProvincia* pParis = m_Estado.GetDatosMapa().GetProvincia(uParis);
        ASSERT_NE(pParis, nullptr);
        m_Paris.m_Cuartel.m_uID = 7901;
        m_Paris.m_Cuartel.m_uIDJugador = m_uFrancia;
        m_Paris.m_Cuartel.m_uIDProvincia = uParis;
        m_Viena.m_Cuartel.m_uID = 7902;
        m_Viena.m_Cuartel.m_uIDJugador = m_uAustria;
        m_Viena.m_Cuartel.m_uIDProvincia = uViena;
        m_Mapa.m_Objetos[uParis] = &m_Paris;
        m_Mapa.m_Objetos[uViena] = &m_Viena;
        // The building is entered in the province's record as well as in the object map, and the
        // sample's own units are cleared from the garrison, so that just the battalions added here
        // can be sent.
        pParis->setConstrucciones.Insert(7901);
        pParis->efectivoMilitar.setElementos.Clear();
        m_PorExperiencia.resize(4);
        // Created as 3, 0, 2, 1, so the order of creation differs from that of experience. The
        // values have to be exactly 0 to 3, because each one is also the slot in m_PorExperiencia.
        for (const uint32_t x : {3u, 0u, 2u, 1u})
        {
            const uint32_t b =
                m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uParis, m_uFrancia);
            ASSERT_NE(m_Estado.GetBatallon(b), nullptr);
            m_Estado.GetBatallon(b)->uExperiencia = x;
            m_PorExperiencia[x] = b;
        }
    }
    void TearDown() override
    {
        // The control keeps raw pointers to the presidents, so they are forgotten before the
        // presidents are destroyed.
        m_Control.m_Presidentes.clear();
        m_pAustria.reset();
        m_pFrancia.reset(); // before the services they hold go
        MilitarTest::TearDown();
    }
    std::vector<uint32_t> Enviados()
    {
        std::vector<uint32_t> enviados;
        Militar().GetBatallonesParaEnvio(m_uAustria, enviados);
        return enviados;
    }
    // The n least experienced battalions, the expected answer in most checks. The number may not
    // exceed the four that the vector holds.
    std::vector<uint32_t> Primeros(size_t n) const
    {
        return {m_PorExperiencia.begin(), m_PorExperiencia.begin() + static_cast<std::ptrdiff_t>(n)};
    }

    std::unique_ptr<svcGestorMilitar> m_pMilitar;
    CProvinciaConCuartelDe m_Paris;
    CProvinciaConCuartelDe m_Viena;
    std::vector<uint32_t> m_PorExperiencia; ///< by experience
    std::unique_ptr<CEvaluadorReglas> m_pReglas;
    std::unique_ptr<CAIGestion_President> m_pAustria;
};
} // namespace

TEST_F(MilitarEnvioTest, BattalionsForSendingGoLeastExperiencedFirstUpToTheReceiversFreePlaces)
{
    struct
    {
        uint32_t uPlazas;
        size_t uEnviados;
    } const kCasos[] = {{0, 0}, {2, 2}, {10, 4}};
    // The answer has the smaller of the free places and the four battalions: 2 places give the two
    // of experience 0 and 1, 10 places give the whole garrison, and 0 places give nothing.
    for (const auto& c : kCasos)
    {
        m_Viena.m_Cuartel.m_uPlazas = c.uPlazas;
        EXPECT_EQ(Enviados(), Primeros(c.uEnviados)) << c.uPlazas << " places: the least experienced first";
    }
}

TEST_F(MilitarEnvioTest, BattalionsForSendingStopAtWhatTheReceiverCanPayForThem)
{
    // Handing battalions over is priced by what they cost to raise; the receiver pays that share.
    m_Dir.Write(
        "dip_envio.sb",
        ".CANTIDAD_MINIMA_INTERCAMBIABLE 0 .PRECIO_BASE_TRATADOS [ .CESION_EJERCITOS 50.0 ]"
        " .PRECIO_MINIMO_TRATADOS [ ] .MODIFICADOR_POR_RELACION 100.0"
        " .MODIFICADOR_POR_AFINIDAD_POLITICA 50.0 .PRECIOS_ESPECIFICOS [ ] .PROBABILIDADES_RECHAZO [ ]"
        " .PRECIOS_RECURSOS [ .MODIFICADORES_EXPERIENCIA_BATALLONES [ 1.0 1.0 1.0 1.0 1.0 ]"
        " .MODIFICADOR_BATALLON_ACUARTELADO 1.0 ] .MEMORIA [ ]");
    // The presidents' definitions with the diplomat's file changed and the other ministers left on
    // min.sb. They are loaded into m_Defs, so the presidents have to be built again to use them.
    m_Dir.Write("defs_envio.sb",
                ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                ".DEFS_MINISTRO_DIPLOMATICO \"dip_envio.sb\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
    ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs_envio.sb")));
    // The price of a battalion rests on its cost, so the rules have to be ready before the
    // presidents are built and the treaty is priced.
    m_pReglas = ReglasConDefiniciones(); // the battalions' costs
    ASSERT_NE(m_pReglas, nullptr);
    m_pFrancia.reset();
    m_pFrancia = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
    m_pAustria = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pAustria->Init(m_uAustria, m_Defs));
    // Both presidents are registered, since the sender's minister has to reach the receiver's
    // budget through the control.
    m_Control.m_Presidentes[m_uFrancia] = m_pFrancia.get();
    m_Control.m_Presidentes[m_uAustria] = m_pAustria.get();
    m_Viena.m_Cuartel.m_uPlazas = 10;

    // What Austria pays for the k least experienced, as France's diplomat prices the treaty.
    const auto& dip =
        *static_cast<const CAIGestion_Diplomatic*>(m_pFrancia->GetMinister(MINISTER_DIPLOMATIC));
    TMensajeDiplomatico m;
    m.tipo = svcGestorDiplomacia::MD_ENVIO_EFECTIVOS;
    m.uIDJugadorEmisor = m_uFrancia;
    m.uIDJugadorReceptor = m_uAustria;
    m.bUltimatum = true;
    std::vector<int64_t> pago{0};
    // The battalions pile up in the same message, so pago[k] is the price of the first k together,
    // with pago[0] = 0. The sign is turned because the price is seen from France, which receives
    // the money.
    for (const uint32_t b : m_PorExperiencia)
    {
        m.oferta.setBatallones.Insert(b);
        pago.push_back(-static_cast<int64_t>(dip.GetTreatyPrice(m, false)));
    }
    ASSERT_GT(pago[1], 0) << "a battalion has a price";
    ASSERT_GT(pago[2], pago[1]);

    // The money Austria has beyond what its treasury holds is 0 in this state: its budget is its treasury.
    const int64_t iFuera =
        Record(m_uAustria).riquezas.iDinero - m_pAustria->GetPresupuestoRiqueza(TR_DINERO, TH_NULL, false);
    struct
    {
        int64_t iDinero;
        size_t uEnviados;
    } const kCasos[] = {{0, 0}, {pago[1] - 1, 0}, {pago[1], 1}, {pago[3] - 1, 2}, {pago[4], 4}};
    // The limit is inclusive: pago[1] buys one battalion, and one coin less buys none. With
    // pago[3] - 1 the third is just out of reach, so two go.
    for (const auto& c : kCasos)
    {
        Record(m_uAustria).riquezas.iDinero = static_cast<int32_t>(c.iDinero + iFuera);
        ASSERT_EQ(m_pAustria->GetPresupuestoRiqueza(TR_DINERO, TH_NULL, false), c.iDinero);
        EXPECT_EQ(Enviados(), Primeros(c.uEnviados))
            << c.iDinero << " to pay: as many of the least experienced as that buys";
    }
}

namespace
{
/// One battalion's strength in a melee-only duel (the duel's square law on equal battalions).
TPresenciaMilitar CuerpoACuerpo(float n)
{
    // The unit count is cut to a whole number, so 3.5 gives 3 units while side value, life and
    // damage keep the half. Life in melee is ten times the strength, so the melee decides the
    // duel.
    TPresenciaMilitar p;
    p.fValorBando = n;
    p.uNumUnidades = p.uNumUnidadesMelee = static_cast<uint32_t>(n);
    p.fVidaDistancia = p.fVidaCarga = n;
    p.fVidaMelee = 10.0f * n;
    p.fDanoMelee = n;
    return p;
}
} // namespace

TEST_F(MilitarEnvioTest, ABattalionIsOfferedOnlyWhenParisHoldsWithoutIt)
{
    // Paris and a French province beside it, where an Austrian army at war with France stands; Paris's four
    // battalions and their general (the most experienced, whom they need to count) as the graph sees them.
    const uint32_t uParis = m_Paris.m_Cuartel.m_uIDProvincia;
    const uint32_t uGeneral =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "FRANCIA"), uParis, m_uFrancia);
    ASSERT_NE(m_Estado.GetBatallon(uGeneral), nullptr);
    m_Estado.GetBatallon(uGeneral)->uExperiencia = 9;
    CAIGestion_InfluenceGraph& g = Militar().GetGrafo();
    const uint32_t c = NuevoNodo(g, m_uFrancia, true);
    const uint32_t v = NuevoNodo(g, m_uFrancia);
    // The edges hold addresses of nodes, so no node may be added from here on: a grown vector
    // would leave them pointing at freed memory.
    g.GetNodes()[c].vAristas.push_back({&g.GetNodes()[v], ARISTA_TIERRA});
    g.GetNodes()[v].vAristas.push_back({&g.GetNodes()[c], ARISTA_TIERRA});
    g.GetTablaCapitales().Get(m_uFrancia).uNodoCapital = c;
    g.GetTablaCapitales().Get(m_uFrancia).setNodosCapital = {c};
    const_cast<CAIGestion_MilitarRelaciones&>(Militar().GetRelaciones()).AddEnemigos(m_uFrancia, m_uAustria);
    const auto n = static_cast<uint32_t>(g.GetNodes().size());
    // The order matters: the node count sizes the distance table, the distances fill it, and the
    // derived tables follow. Units are spread through the graph only afterwards, because that
    // reads the distances.
    g.SetNumNodes(n);
    g.GetTablaDistancias().Init(n);
    g.CalcularDistanciasMar();
    g.CalcularDistanciasJugadores();
    g.CalcularTablasDerivadas();
    std::vector<uint32_t> guarnicion = m_PorExperiencia;
    guarnicion.push_back(uGeneral);
    for (const uint32_t b : guarnicion)
    {
        TInfoGuarnicion& q = g.GetTablaGuarniciones().Get(b);
        q.uIDBatallon = b;
        q.uIDJugador = m_uFrancia;
        q.uNodo = c;
        q.bEnGuarnicion = true;
        // The general alone can lead troops, up to 10, and the others lead none. Sending him away
        // would leave the remaining battalions without command, so he matters more than his single
        // point of strength.
        q.uMaxTropas = b == uGeneral ? 10 : 0;
        q.presencia = CuerpoACuerpo(1.0f);
        g.PropagarGuarnicion(b, m_uFrancia, c, true);
    }
    constexpr uint32_t kAustriacos = 9500;
    TInfoEjercito& a = g.GetTablaEjercitos().Get(kAustriacos);
    a.uIDEjercito = kAustriacos;
    a.uIDJugador = m_uAustria;
    a.uNodo = a.uNodoOrigen = v;
    a.setBatallones = {kAustriacos + 1};
    g.PropagarEjercito(kAustriacos, m_uAustria, v, true);
    // The army is also entered by hand in bucket 0 of the node it stands in, as Listo does for the
    // small maps further down.
    CAIGestion_InfluenceGraph::AnadirACubeta(g.GetNodes()[v].data.vEjercitos, 0, m_uAustria, kAustriacos);
    m_Viena.m_Cuartel.m_uPlazas = 10;
    // Who is listed where in the garrison buckets, and who is withdrawn.
    const auto Guarniciones = [&]
    {
        std::string s;
        for (const TGraphNode& nodo : g.GetNodes())
            for (uint32_t h = 0; h < kNumCubetas; ++h)
                for (const auto& [uJugador, ids] : nodo.data.vGuarniciones[h])
                    for (const uint32_t uID : ids)
                        s += std::to_string(nodo.uIndice) + "/" + std::to_string(h) + ":" +
                             std::to_string(uID) +
                             (g.GetTablaGuarniciones().Find(uID).bRetirada ? "x " : " ");
        return s;
    };

    struct
    {
        float fAustriacos;
        std::vector<uint32_t> enviados;
    } const kCasos[] = {
        // An army worth nothing: every battalion may go, the general last.
        {0.0f, guarnicion},
        // Four of the five hold against three and a half; with three left Paris would fall, and without the
        // general the rest would not count.
        {3.5f, {m_PorExperiencia[0]}},
        // Paris is already too weak: every absence makes it weaker.
        {6.0f, {}},
    };
    for (const auto& k : kCasos)
    {
        a.presencia = k.fAustriacos > 0.0f ? CuerpoACuerpo(k.fAustriacos) : TPresenciaMilitar();
        // The army's strength has just been changed in the table, so the accepted situation has to
        // be worked out again. The choice of battalions starts from it.
        Militar().EvaluarSituaciones();
        const TValoracionProvincia* pParis = Militar().GetSituacionActual().FindProvinceItem(c, 0);
        ASSERT_NE(pParis, nullptr);
        // Paris musters five battalions of strength 1, so it holds against 0 and 3.5 and not
        // against 6, which is where the limit of 5 in the check comes from.
        EXPECT_EQ(pParis->IsSatisfied(), k.fAustriacos < 5.0f) << k.fAustriacos;
        const std::string antes = Guarniciones();
        EXPECT_EQ(Enviados(), k.enviados) << k.fAustriacos << " Austrians beside Paris";
        // The trial takes battalions out of the graph to see whether Paris still holds. Those sent
        // are put back too, as the order to send them has not been carried out yet.
        EXPECT_EQ(Guarniciones(), antes) << "every battalion back in the graph";
    }
}

TEST_F(MilitarEnvioTest, BetweenEqualExperienceTheBattalionOfLowerUpkeepGoesFirst)
{
    m_pReglas = ReglasConDefiniciones(); // the battalions' upkeep
    ASSERT_NE(m_pReglas, nullptr);
    m_pFrancia.reset();
    m_pFrancia = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
    m_Viena.m_Cuartel.m_uPlazas = 10;
    const uint32_t uParis = m_Paris.m_Cuartel.m_uIDProvincia;
    // The battalions are brought to full strength so that a difference in upkeep comes from the
    // kind of troop and not from losses.
    const auto Nuevo = [&](const char* pszTropa, uint32_t uExperiencia)
    {
        const uint32_t b =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa(pszTropa, "FRANCIA"), uParis, m_uFrancia);
        SBatallon* pBatallon = m_Estado.GetBatallon(b);
        pBatallon->uExperiencia = uExperiencia;
        pBatallon->Atributos.m_VidaTotal = pBatallon->Atributos.m_VidaActual = 1000; // at full strength
        return b;
    };
    // Created dearest first, so that creation order alone would put them the other way.
    const uint32_t uCara5 = Nuevo("CABALLERIA", 5);
    const uint32_t uBarata5 = Nuevo("INFANTERIA", 5);
    const uint32_t uCara4 = Nuevo("CABALLERIA", 4);
    const sRiquezas cara = m_pReglas->GetMantenimientoBatallonUbicacion(m_uFrancia, uCara5);
    const sRiquezas barata = m_pReglas->GetMantenimientoBatallonUbicacion(m_uFrancia, uBarata5);
    // Vectors compare element by element, so money decides first, then raw materials, then food.
    // The check makes sure that the sample really gives the two kinds different upkeep before the
    // order is judged by it.
    ASSERT_LT(std::vector<int32_t>({barata.iDinero, barata.iMatPrimas, barata.iComida}),
              std::vector<int32_t>({cara.iDinero, cara.iMatPrimas, cara.iComida}))
        << "the sample's infantry costs less to keep than its cavalry";
    std::vector<uint32_t> esperados = m_PorExperiencia;
    // The dear battalion of experience 4 goes before the cheap one of experience 5, so upkeep
    // cannot overrule experience. Between the two of experience 5 the infantry goes first.
    esperados.insert(esperados.end(), {uCara4, uBarata5, uCara5});
    EXPECT_EQ(Enviados(), esperados) << "experience first, upkeep between equals";
}

TEST_F(MilitarTest, AGarrisonIsDisbandedOnlyWhenFoodIsShort)
{
    CAIGestion_Militar& m = Militar();
    CAIGestion_InfluenceGraph& g = m.GetGrafo();
    PonerGuarnicion(g, 9401, m_uFrancia, NuevoNodo(g, m_uFrancia));
    g.GetTablaGuarniciones().Get(9401).iComida = 10;
    m_Control.m_Presidentes[m_uFrancia] = m_pFrancia.get(); // the evaluator reads its economic report
    auto* pEconomico = static_cast<CAIGestion_Economic*>(m_pFrancia->GetMinister(MINISTER_ECONOMIC));
    TAIGestionEconomicReport& economia = CAIGestionReportTestAccess::Data(pEconomico->GetReportData());
    const int32_t iStock = m_pJugadores->GetJugador(m_uFrancia)->GetRiqueza(sRiquezas::KIND_COMIDA);
    const int32_t iConsumo = g.GetComidaTotal();
    for (const int32_t iBalance : {0, -1})
    {
        // Solved for production so that stock + production - consumption equals the balance
        // wanted: exactly 0 does not count as short, and -1 does.
        economia.produccion.iComida = iBalance - iStock + iConsumo;
        // The food shortage enters through the accepted situation, so that has to be evaluated
        // again after production changes and before the search.
        m.GetEvaluador().Evaluar(m.GetSituacionActual(), CAIGestion_EvaluadorSituacionMilitar::kTodo);
        std::vector<TAIGestionAction> pase;
        m.BuscarMejorAccion(pase);
        ASSERT_EQ(pase.size(), 1u);
        if (iBalance == 0)
        {
            EXPECT_EQ(pase[0].tipo, TA_NULL) << "food not short";
            continue;
        }
        EXPECT_EQ(pase[0].tipo, TA_LICENCIAR_EFECTIVO);
        EXPECT_EQ(pase[0].uPalabras[0], 9401u);
        EXPECT_EQ(pase[0].uPalabras[1], 0u);
        EXPECT_EQ(pase[0].uPalabras[2], 1u) << "a garrisoned battalion";
    }
    // The president was registered by its raw address, which would otherwise outlive it in the
    // control.
    m_Control.m_Presidentes.clear();
}

namespace
{
/// A live army standing in a province, as the planning's move checks ask for it.
class CEjercitoEn final : public CEjercito
{
public:
    uint32_t GetIDProvincia() const override { return m_uIDProvincia; }
    uint32_t m_uIDProvincia = 0;
};

/// The live armies by identifier.
class CMilitarVivo final : public svcGestorMilitar
{
public:
    // An unknown identifier gives null, which the planning takes as an army that cannot be moved.
    // The armies of a plan test therefore have to be entered here as well as in the graph.
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const auto it = m_Ejercitos.find(uID);
        return it != m_Ejercitos.end() ? it->second.get() : nullptr;
    }
    std::map<uint32_t, std::unique_ptr<CEjercitoEn>> m_Ejercitos;
};

/// Provinces by identifier; every unit may move but those refused.
class CMapaVivo final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    const CProvincia* GetProvincia(uint32_t uID) const override
    {
        const auto it = m_Provincias.find(uID);
        return it != m_Provincias.end() ? it->second.get() : nullptr;
    }
    bool PuedeMoverAgrupacion(uint32_t uIDAgrupacion, uint32_t /*uTipo*/, const CProvincia* /*pOrigen*/,
                              const CProvincia* /*pDestino*/, bool /*bDesembarco*/,
                              bool /*bEmbarque*/) const override
    {
        // Leave to move depends on the unit alone. Whether two places are joined is left to the
        // edges of the test's graph.
        return m_Inmoviles.count(uIDAgrupacion) == 0;
    }
    bool SeLiberaSinTropas(uint32_t /*uIDJugador*/, uint32_t uIDProvincia) const override
    {
        // Names the provinces that would be freed without the holder's troops. The last army in
        // one of them is therefore held back from moving.
        return m_Liberables.count(uIDProvincia) != 0;
    }
    std::map<uint32_t, std::unique_ptr<CProvinciaDe>> m_Provincias;
    std::set<uint32_t> m_Inmoviles;
    std::set<uint32_t> m_Liberables; ///< provinces freed at the turn's end unless the holder's troops stay
};

/// Fixed odds and outcomes: the attacker's odds turn once its strength reaches the threshold; every
/// conflict ends with the outcome set. Both record what they are asked.
class CConflictosFijos final : public CEvaluadorConflictos
{
public:
    void CalcularOddsTerrestre(const TPresenciaMilitar& a, const TPresenciaMilitar& /*b*/,
                               const TPresenciaMilitar& /*extraA*/, const TPresenciaMilitar& /*extraB*/,
                               float& rA, float& rB, float /*fFactorA*/, float /*fFactorB*/) const override
    {
        // The attacker's odds jump from 1 to 2 at the threshold while the defender's stay at 1.5,
        // so they overtake exactly there. The strengths asked about are kept, one entry per set of
        // armies tried.
        m_Ataques.push_back(a.fValorBando);
        rA = a.fValorBando >= m_fUmbral ? 2.0f : 1.0f;
        rB = 1.5f;
    }
    void ResolverConflicto(const TInfoConflicto& conflicto, float /*rAtacante*/, float /*rDefensor*/,
                           TInfoResultadoBatalla& out) const override
    {
        // Keeps the attackers in the order of the conflict, so the tests can check who joined and
        // also in which sequence.
        m_Atacantes.emplace_back(conflicto.setAgrupAtacantes.begin(), conflicto.setAgrupAtacantes.end());
        out.infoConflicto = conflicto;
        out.resultado = m_uResultado;
    }
    float m_fUmbral = 0.0f;
    uint32_t m_uResultado = sEscenarioBatalla::RESULTADO_GANA_ATACANTE;
    // Mutable because the evaluator's functions are const and yet have to write down what they
    // were asked.
    mutable std::vector<float> m_Ataques;
    mutable std::vector<std::vector<uint32_t>> m_Atacantes;
};

constexpr uint32_t kGana = sEscenarioBatalla::RESULTADO_GANA_ATACANTE;
constexpr uint32_t kPierde = sEscenarioBatalla::RESULTADO_GANA_DEFENSOR;

/// The minister over a small map of its own: land and sea nodes joined by edges, live armies of known
/// strength standing in them, fleets at sea, and the conflicts settled by the fixed evaluator.
class MilitarPlanTest : public MilitarTest
{
protected:
    void SetUp() override
    {
        MilitarTest::SetUp();
        // The live armies, the map and the fixed evaluator are put in place first, and the
        // president is built again over them. The graph it makes is empty, as this map has no
        // countries to read.
        Servicio<svcGestorMilitar>(&m_Vivo);
        Servicio<svcMapaGestion>(&m_MapaVivo);
        m_Control.m_pEvaluadorConflictos = &m_Fijos;
        m_pFrancia = Construir<CAIGestion_President>();
        ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
        ASSERT_TRUE(Grafo().GetNodes().empty()) << "a map of provinces the test makes";
        // Unir stores addresses of nodes while nodes are still being added. Within the 300
        // reserved the vector does not move; a larger map would need a larger reserve.
        Grafo().GetNodes().reserve(300); // edges point into the vector
    }
    void TearDown() override
    {
        m_pFrancia.reset();
        m_Control.m_pEvaluadorConflictos = &m_Conflictos;
        MilitarTest::TearDown();
    }
    CAIGestion_InfluenceGraph& Grafo() { return Militar().GetGrafo(); }
    uint32_t Tierra(uint32_t uJugador)
    {
        const uint32_t n = NuevoNodo(Grafo(), uJugador);
        // Each land province is worth the same 10, so choices between provinces turn on the armies
        // and threats and not on the land's value.
        Grafo().GetNodes()[n].data.fValorProduccion = Grafo().GetNodes()[n].data.fValorProduccionImperio =
            10.0f;
        auto pProvincia = std::make_unique<CProvinciaDe>();
        pProvincia->m_uIDJugador = uJugador;
        m_MapaVivo.m_Provincias[Prov(n)] = std::move(pProvincia);
        return n;
    }
    /// A sea zone beside the land node, which is the player's port on it.
    uint32_t Mar(uint32_t uPuerto)
    {
        CAIGestion_InfluenceGraph& g = Grafo();
        const uint32_t s = NuevoNodo(g, 0);
        // NuevoNodo has just put the sea at the end of the land list, so taking off the last entry
        // removes exactly this node. It then goes into the two sea lists.
        g.GetTerrestre().pop_back();
        m_MapaVivo.m_Provincias[Prov(s)] = std::make_unique<CProvinciaDe>();
        TGraphNodeData& d = g.GetNodes()[s].data;
        d.iTipo = NODO_MAR;
        d.bPuerto = true;
        d.uNodoPuerto = uPuerto;
        g.GetMaritimo().push_back(s);
        g.GetMaritimoPropios().push_back(s);
        g.GetNodes()[uPuerto].data.bPuerto = true;
        // The port is entered for France whoever holds the land, so a test can place a French
        // fleet off an enemy coast too.
        g.GetTablaPuertos().Get(m_uFrancia).Get(uPuerto).uNodoMar = s;
        Unir(uPuerto, s, ARISTA_COSTA);
        return s;
    }
    void Unir(uint32_t a, uint32_t b, int32_t iTipo = ARISTA_TIERRA)
    {
        // An edge is stored once in each node, so the map can be walked both ways. Leaving one out
        // would let armies pass in a single direction.
        std::vector<TGraphNode>& nodos = Grafo().GetNodes();
        nodos[a].vAristas.push_back({&nodos[b], iTipo});
        nodos[b].vAristas.push_back({&nodos[a], iTipo});
    }
    uint32_t Prov(uint32_t uNodo) { return Grafo().GetNodes()[uNodo].data.uIDProvincia; }
    /// An army of one battalion with that strength.
    void Ejercito(uint32_t uID, uint32_t uJugador, uint32_t uNodo, float fValor)
    {
        TInfoEjercito& r = Grafo().GetTablaEjercitos().Get(uID);
        r.uIDEjercito = uID;
        r.uIDJugador = uJugador;
        r.uNodo = r.uNodoOrigen = uNodo;
        r.setBatallones = {uID + 1};
        // A command of 10 lets the single battalion count without a general, so the strength given
        // is the strength the planning sees.
        r.uMaxTropasMando = 10;
        r.presencia.fValorBando = fValor;
        r.presencia.uNumUnidades = r.presencia.uNumUnidadesDistancia = 1;
        r.presencia.fVidaDistancia = r.presencia.fDanoDistancia = fValor;
        auto pVivo = std::make_unique<CEjercitoEn>();
        // The live army stays where it was created, even when the planning moves its record in the
        // graph, just as the campaign does not change until the orders are carried out.
        pVivo->m_uIDProvincia = Prov(uNodo);
        m_Vivo.m_Ejercitos[uID] = std::move(pVivo);
    }
    void Flota(uint32_t uID, uint32_t uNodo, uint32_t uEjercito = 0)
    {
        TInfoFlota& f = Grafo().GetTablaFlotas().Get(uID);
        f.uIDJugador = m_uFrancia;
        f.uNodo = f.uNodoOrigen = uNodo;
        f.presenciaFlota.fValorBando = 5.0f;
        if (uEjercito == 0)
            return;
        // Loading moves the army's record to the fleet's node and copies its strength into the
        // fleet. The army therefore has to be created, with its final strength, before the fleet
        // that carries it.
        TInfoEjercito& r = Grafo().GetTablaEjercitos().Get(uEjercito);
        r.uNodo = uNodo;
        f.uIDEjercitoTransportado = uEjercito;
        f.presenciaEjercito = r.presencia;
    }
    /// Distances and buckets once the map and its units are in place, then the accepted situation.
    void Listo()
    {
        // Call it once, after the last node, edge and unit: the tables are sized for the present
        // number of nodes, the units are spread over the distances, and the situation is then
        // evaluated from both.
        CAIGestion_InfluenceGraph& g = Grafo();
        const uint32_t n = static_cast<uint32_t>(g.GetNodes().size());
        g.SetNumNodes(n);
        g.GetTablaDistancias().Init(n);
        g.CalcularDistanciasMar();
        g.CalcularDistanciasJugadores();
        g.CalcularTablasDerivadas();
        // Carried armies are left out of the spreading, since the fleet already brings their
        // strength and they would count twice. Empty fleets add a 0 to the set, which matches no
        // army here.
        std::set<uint32_t> embarcados;
        for (const auto& [uID, f] : g.GetTablaFlotas().GetMapa())
            embarcados.insert(f.uIDEjercitoTransportado);
        for (const auto& [uID, r] : g.GetTablaEjercitos().GetMapa())
            if (embarcados.count(uID) == 0)
            {
                g.PropagarEjercito(uID, r.uIDJugador, r.uNodo, true);
                CAIGestion_InfluenceGraph::AnadirACubeta(g.GetNodes()[r.uNodo].data.vEjercitos, 0,
                                                         r.uIDJugador, uID);
            }
        for (const auto& [uID, f] : g.GetTablaFlotas().GetMapa())
        {
            g.PropagarFlota(uID, f.uIDJugador, f.uNodo, true);
            CAIGestion_InfluenceGraph::AnadirACubeta(g.GetNodes()[f.uNodo].data.vFlotas, 0, f.uIDJugador,
                                                     uID);
        }
        Militar().EvaluarSituaciones();
    }
    /// Where every unit stands and whether it is withdrawn, and who stands in every node: what a trial
    /// must leave as it found it.
    std::string Foto()
    {
        // Reads both the tables and the buckets, because a trial changes both: an army put back in
        // the table but left in another node's bucket would still distort the next evaluation.
        CAIGestion_InfluenceGraph& g = Grafo();
        std::string s;
        for (const auto& [uID, r] : g.GetTablaEjercitos().GetMapa())
            s += "a" + std::to_string(uID) + "@" + std::to_string(r.uNodo) + (r.bRetirado ? "x " : " ");
        for (const auto& [uID, f] : g.GetTablaFlotas().GetMapa())
            s += "f" + std::to_string(uID) + "@" + std::to_string(f.uNodo) + "+" +
                 std::to_string(f.uIDEjercitoTransportado) + " ";
        for (const TGraphNode& nodo : g.GetNodes())
            for (uint32_t h = 0; h < kNumCubetas; ++h)
                for (const auto* pCubetas : {&nodo.data.vEjercitos, &nodo.data.vFlotas})
                    for (const auto& [uJugador, ids] : (*pCubetas)[h])
                        for (const uint32_t uID : ids)
                            s += std::to_string(nodo.uIndice) + "/" + std::to_string(h) + ":" +
                                 std::to_string(uJugador) + "=" + std::to_string(uID) + " ";
        return s;
    }
    void Guerra()
    {
        // The war goes into the minister's snapshot and not into the campaign. The tests declare
        // it before Listo, so the first evaluation already sees Austria as an enemy.
        auto& r = const_cast<CAIGestion_MilitarRelaciones&>(Militar().GetRelaciones());
        r.AddEnemigos(m_uFrancia, m_uAustria);
    }

    CMilitarVivo m_Vivo;
    CMapaVivo m_MapaVivo;
    CConflictosFijos m_Fijos;
};
} // namespace

TEST_F(MilitarPlanTest, AnAttackTriesTheWeakestArmiesFirstUntilTheOddsTurnAndLeavesNothingOfTheTrial)
{
    // An Austrian army in t; French armies of strengths 3, 1 and 2 in two provinces beside it.
    const uint32_t t = Tierra(m_uAustria);
    const uint32_t p = Tierra(m_uFrancia);
    const uint32_t q = Tierra(m_uFrancia);
    Unir(t, p);
    Unir(t, q);
    Ejercito(9001, m_uAustria, t, 2.0f);
    Ejercito(9101, m_uFrancia, p, 3.0f);
    Ejercito(9102, m_uFrancia, q, 1.0f);
    Ejercito(9103, m_uFrancia, p, 2.0f);
    Guerra();
    Listo();
    ASSERT_TRUE(Militar().EsNodoAtacable(t));
    const std::string sAntes = Foto();
    // The armies join by rising strength, 1, 2, 3, so the totals asked about are 1, then 3, then
    // 6. The search stops at the first total that reaches the threshold and fights the battle
    // once, with those armies.
    struct
    {
        const char* szCaso;
        float fUmbral;
        uint32_t uResultado;
        std::vector<float> ataques;
        std::vector<uint32_t> atacantes;
    } const kCasos[] = {
        {"the weakest alone turns the odds", 1.0f, kGana, {1.0f}, {9102}},
        {"the two weakest", 3.0f, kGana, {1.0f, 3.0f}, {9102, 9103}},
        {"never: every army tried", 100.0f, kGana, {1.0f, 3.0f, 6.0f}, {9102, 9103, 9101}},
        {"lost: not taken", 3.0f, kPierde, {1.0f, 3.0f}, {9102, 9103}},
    };
    for (const auto& c : kCasos)
    {
        m_Fijos.m_fUmbral = c.fUmbral;
        m_Fijos.m_uResultado = c.uResultado;
        m_Fijos.m_Ataques.clear();
        m_Fijos.m_Atacantes.clear();
        // Each case starts from a fresh evaluation, so that a pass is compared with the untouched
        // map and not with what the case before it found.
        Militar().EvaluarSituaciones();
        std::vector<TAIGestionAction> pase;
        Militar().BuscarMejorAccion(pase);
        EXPECT_EQ(m_Fijos.m_Ataques, c.ataques) << c.szCaso;
        ASSERT_EQ(m_Fijos.m_Atacantes.size(), 1u) << c.szCaso;
        EXPECT_EQ(m_Fijos.m_Atacantes[0], c.atacantes) << c.szCaso;
        EXPECT_EQ(Foto(), sAntes) << c.szCaso << ": the outcome and the moves undone";
        ASSERT_EQ(pase.size(), 1u);
        // A lost battle gains nothing, so the pass ends with the null action although the odds had
        // been good enough to try it.
        if (c.uResultado == kPierde)
        {
            EXPECT_EQ(pase[0].tipo, TA_NULL) << c.szCaso;
            continue;
        }
        ASSERT_EQ(pase[0].tipo, TA_ATACAR) << c.szCaso << ": the defender beaten is the pass's best";
        EXPECT_EQ(pase[0].atacarProvincia.idProvDest, Prov(t));
        const auto& agrups = pase[0].atacarProvincia.Agrups;
        const size_t n = c.atacantes.size();
        // The action has a fixed number of places for armies: the attackers come first, in the
        // order they joined, and the rest have to be 0 so that no stale identifier is read as
        // another attacker.
        EXPECT_TRUE(std::equal(agrups, agrups + n, c.atacantes.begin())) << c.szCaso;
        EXPECT_TRUE(std::all_of(agrups + n, std::end(agrups), [](uint32_t x) { return x == 0; })) << c.szCaso;
    }
}

TEST_F(MilitarPlanTest, AnAttackCarriedOutMovesAndLandsItsArmiesAndRemovesTheLosers)
{
    // Austria's army in t; a French army beside it and one carried by a fleet in the sea off t.
    const uint32_t t = Tierra(m_uAustria);
    const uint32_t p = Tierra(m_uFrancia);
    Unir(t, p);
    const uint32_t s = Mar(t);
    Ejercito(9001, m_uAustria, t, 2.0f);
    Ejercito(9101, m_uFrancia, p, 3.0f);
    Ejercito(9102, m_uFrancia, p, 1.0f);
    Flota(9501, s, 9102);
    Guerra();
    Listo();
    // Confirms that the army is known to be aboard before the attack. That is what makes
    // AplicarAccion land it and not just march it.
    ASSERT_EQ(Grafo().GetFlotaTransporte(9102), 9501u);
    struct
    {
        const char* szCaso;
        uint32_t uResultado;
        bool bDefensorFuera;
        bool bAtacantesFuera;
    } const kCasos[] = {
        {"won", kGana, true, false},
        {"lost", kPierde, false, true},
    };
    for (const auto& c : kCasos)
    {
        m_Fijos.m_uResultado = c.uResultado;
        m_Fijos.m_Atacantes.clear();
        TAIGestionAction ataque(TA_ATACAR, m_uFrancia, MINISTER_MILITAR);
        ataque.atacarProvincia.idProvDest = Prov(t);
        // The carried army is named first although its number is higher, so a conflict sorted by
        // identifier would differ from the order of the action.
        ataque.atacarProvincia.Agrups[0] = 9102;
        ataque.atacarProvincia.Agrups[1] = 9101;
        Militar().AplicarAccion(ataque);
        CAIGestion_InfluenceGraph& g = Grafo();
        ASSERT_EQ(m_Fijos.m_Atacantes.size(), 1u) << c.szCaso;
        EXPECT_EQ(m_Fijos.m_Atacantes[0], (std::vector<uint32_t>{9102, 9101}))
            << c.szCaso << ": in the order of the action";
        // The attackers end up in the attacked node and count as having acted in both cases.
        // Defeat differs in that they are withdrawn there, while victory withdraws the defender.
        for (const uint32_t x : {9101u, 9102u})
        {
            EXPECT_EQ(g.GetTablaEjercitos().Find(x).uNodo, t) << c.szCaso << " " << x;
            EXPECT_TRUE(g.EjercitoConAccion(x)) << c.szCaso << " " << x;
            EXPECT_EQ(g.GetTablaEjercitos().Find(x).bRetirado, c.bAtacantesFuera) << c.szCaso << " " << x;
        }
        EXPECT_EQ(g.GetTablaFlotas().Find(9501).uIDEjercitoTransportado, 0u) << c.szCaso << ": landed";
        EXPECT_EQ(g.GetTablaEjercitos().Find(9001).bRetirado, c.bDefensorFuera) << c.szCaso;
        EXPECT_EQ(Militar().GetAccionesPendientes().back().tipo, TA_ATACAR) << c.szCaso;
        // The next case starts from the same map.
        CIdSet todos;
        for (const uint32_t x : {9001u, 9101u, 9102u})
            if (g.GetTablaEjercitos().Find(x).bRetirado)
                todos.Insert(x);
        // Undoes the attack step by step: the withdrawn armies come back first, then 9101 returns
        // to its province and 9102 goes aboard again, and last the marks of having acted are
        // wiped, which would bar them from the next case.
        g.ReponerEjercitos(todos);
        g.MoverEjercito(9101, p, m_uFrancia);
        g.Embarcar(9501, 9102, m_uFrancia);
        g.LimpiarUnidadesConAccion();
    }
}

TEST_F(MilitarPlanTest, AtMost256ArmiesJoinAnAttackWhateverTheRulesAllow)
{
    auto& capacidad = const_cast<CEvaluadorReglas::sReglasGenerales&>(m_Reglas.GetReglasGenerales())
                          .reglasCapacidadProvincia;
    const TReglasCapacidadProvincia antes = capacidad;
    // Raises the rule above the number tried, so that the limit of 256 met below cannot come from
    // the rule.
    capacidad.uMaxEjercitosRefuerzo = 400;
    const uint32_t t = Tierra(m_uAustria);
    const uint32_t p = Tierra(m_uFrancia);
    Unir(t, p);
    Ejercito(9001, m_uAustria, t, 2.0f);
    // The numbers go up in twos because an army's battalion takes the next one: army 10000 has
    // battalion 10001, army 10002 has 10003, and so no battalion appears twice.
    for (uint32_t i = 0; i < 300; ++i)
        Ejercito(10000 + 2 * i, m_uFrancia, p, 1.0f);
    Guerra();
    Listo();
    m_Fijos.m_fUmbral = 1e9f; // the odds never turn
    std::vector<TAIGestionAction> pase;
    Militar().BuscarMejorAccion(pase);
    // The rules are put back before the assertions, since a failing ASSERT leaves the test at
    // once.
    capacidad = antes;
    // 300 armies stand ready and the odds never turn, so the trial would take them all. It stops
    // after 256 questions, and the battle is fought with those 256.
    EXPECT_EQ(m_Fijos.m_Ataques.size(), 256u);
    ASSERT_EQ(m_Fijos.m_Atacantes.size(), 1u);
    EXPECT_EQ(m_Fijos.m_Atacantes[0].size(), 256u);
}

TEST_F(MilitarPlanTest, AnArmyMovesToTheThreatenedProvinceAndTheFirstSuccessEndsTheNodesSearch)
{
    // b holds two French armies; n, beside b, faces an Austrian army in e; m is quiet.
    const uint32_t b = Tierra(m_uFrancia);
    const uint32_t n = Tierra(m_uFrancia);
    const uint32_t m = Tierra(m_uFrancia);
    const uint32_t e = Tierra(m_uAustria);
    Unir(b, n);
    Unir(b, m);
    Unir(n, e);
    Ejercito(9201, m_uFrancia, b, 3.0f);
    Ejercito(9202, m_uFrancia, b, 3.0f);
    Ejercito(9001, m_uAustria, e, 2.0f);
    m_Fijos.m_uResultado = kPierde; // the attack on e, with nobody beside it, fails
    Guerra();
    Listo();
    // The counter runs on from earlier searches, so only the difference belongs to this pass.
    const uint64_t uPruebas = Militar().GetContadores().uPruebas;
    std::vector<TAIGestionAction> pase;
    Militar().BuscarMejorAccion(pase);
    ASSERT_EQ(pase[0].tipo, TA_MOVER_EJERCITO);
    EXPECT_EQ(pase[0].moverAgrupacion.idAgrupacion, 9201u) << "the first army, to the first neighbour";
    EXPECT_EQ(pase[0].moverAgrupacion.idProvOrig, Prov(b));
    EXPECT_EQ(pase[0].moverAgrupacion.idProvDest, Prov(n));
    EXPECT_EQ(pase[0].moverAgrupacion.idProvReferencia, Prov(n)) << "the province that decided";
    // Four pairs of army and neighbour are possible from b, two armies by two provinces. The first
    // one tried already succeeds, so the other three cost no evaluation.
    EXPECT_EQ(Militar().GetContadores().uPruebas - uPruebas, 2u)
        << "the attack on e and one move from b: no other pair of b was tried";

    // Carried out: the army stands in n, and moves no more this turn.
    Militar().AplicarAccion(pase[0]);
    EXPECT_EQ(Grafo().GetTablaEjercitos().Find(9201).uNodo, n);
    // The mark that it has acted keeps the next pass from moving the same army again.
    EXPECT_TRUE(Grafo().EjercitoConAccion(9201));
}

TEST_F(MilitarPlanTest, AFleetLandsItsArmyInAThreatenedPortAndEmbarkingAndFleetMovesAreCarriedOut)
{
    // L, a French port facing an Austrian army in e, with a fleet off it carrying an army; a second sea
    // beside the first, and a French army in L's neighbour k with an empty fleet off k.
    const uint32_t L = Tierra(m_uFrancia);
    const uint32_t e = Tierra(m_uAustria);
    const uint32_t k = Tierra(m_uFrancia);
    Unir(L, e);
    const uint32_t s = Mar(L);
    const uint32_t r = Mar(k);
    Unir(s, r, ARISTA_MAR);
    // The carried army is created at sea, in the node of its fleet, before Flota takes it aboard.
    // The army in k stays ashore, beside the empty fleet off its own port.
    Ejercito(9001, m_uAustria, e, 2.0f);
    Ejercito(9301, m_uFrancia, s, 3.0f);
    Flota(9501, s, 9301);
    Ejercito(9302, m_uFrancia, k, 1.0f);
    Flota(9502, r);
    m_Fijos.m_uResultado = kPierde;
    Guerra();
    Listo();
    const std::string sAntes = Foto();
    std::vector<TAIGestionAction> pase;
    Militar().BuscarMejorAccion(pase);
    // The pass has tried landings, embarkations and fleet moves, and has returned the best as an
    // action without carrying it out.
    EXPECT_EQ(Foto(), sAntes) << "every trial undone";
    ASSERT_EQ(pase[0].tipo, TA_DESEMBARCAR_EJERCITO);
    // The words of a landing are the army, the fleet that carries it and the province where it
    // lands.
    EXPECT_EQ(pase[0].uPalabras[0], 9301u);
    EXPECT_EQ(pase[0].uPalabras[1], 9501u);
    EXPECT_EQ(pase[0].uPalabras[2], Prov(L));

    CAIGestion_InfluenceGraph& g = Grafo();
    Militar().AplicarAccion(pase[0]);
    EXPECT_EQ(g.GetTablaEjercitos().Find(9301).uNodo, L);
    EXPECT_EQ(g.GetTablaFlotas().Find(9501).uIDEjercitoTransportado, 0u);
    EXPECT_TRUE(g.EjercitoConAccion(9301));

    // Embarking names the army and the fleet, with no province. Carrying it out links the two both
    // ways and marks both as having acted.
    TAIGestionAction embarque(TA_EMBARCAR_EJERCITO, m_uFrancia, MINISTER_MILITAR);
    embarque.uPalabras[0] = 9302;
    embarque.uPalabras[1] = 9502;
    Militar().AplicarAccion(embarque);
    EXPECT_EQ(g.GetTablaFlotas().Find(9502).uIDEjercitoTransportado, 9302u);
    EXPECT_EQ(g.GetFlotaTransporte(9302), 9502u);
    EXPECT_TRUE(g.EjercitoConAccion(9302));
    EXPECT_TRUE(g.FlotaConAccion(9502));

    // The landing has emptied fleet 9501, so it can move on to the other sea. Its move uses the
    // same fields as an army's, with the seas' province numbers.
    TAIGestionAction flota(TA_MOVER_FLOTA, m_uFrancia, MINISTER_MILITAR);
    flota.moverAgrupacion.idProvOrig = Prov(s);
    flota.moverAgrupacion.idProvDest = Prov(r);
    flota.moverAgrupacion.idAgrupacion = 9501;
    Militar().AplicarAccion(flota);
    EXPECT_EQ(g.GetTablaFlotas().Find(9501).uNodo, r);
    EXPECT_TRUE(g.FlotaConAccion(9501));
    const auto& cola = Militar().GetAccionesPendientes();
    ASSERT_EQ(cola.size(), 3u);
    EXPECT_EQ(cola[1].tipo, TA_EMBARCAR_EJERCITO);
    EXPECT_EQ(cola[2].tipo, TA_MOVER_FLOTA);
}

TEST_F(MilitarPlanTest, AQuestRewardOfSympathyIsWorthTheThreatItTakesAway)
{
    // Friends are watched one turn ahead, rivals six: France's province n has a rival's army one step away.
    std::string sDefs = std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias + kOtrasDefs;
    const std::string sDistancias = ".DISTANCIA_EXPANSION [ ]";
    // Fills in the reach at which each attitude is watched, which the fixture's text leaves empty.
    // The empty block has to occur in that text exactly as written, or replace would throw.
    sDefs.replace(sDefs.find(sDistancias), sDistancias.size(),
                  ".DISTANCIA_EXPANSION [ .AMISTAD 1 .NEUTRALIDAD 6 .ENEMISTAD 6 .GUERRA 6 .PROPIO 6 ]");
    m_Dir.Write("min.sb", sDefs);
    // min.sb is read when a president starts, so the new reaches take effect only in one built
    // after the file is written. Its graph is new too, and needs its own reserve for the edges.
    m_pFrancia = Construir<CAIGestion_President>();
    ASSERT_TRUE(m_pFrancia->Init(m_uFrancia, m_Defs));
    Grafo().GetNodes().reserve(16);
    const uint32_t n = Tierra(m_uFrancia);
    const uint32_t e = Tierra(m_uAustria);
    Unir(n, e);
    Ejercito(9001, m_uAustria, e, 2.0f);
    m_Relaciones.m_bCambiosEnTabla = true;
    // The hostility is set before Listo, so the accepted situation counts the army in e as a
    // rival's. The reward is then measured against that.
    m_Relaciones.m_Hostilidad[{m_uFrancia, m_uAustria}] = 90.0f;
    Listo();
    CStageQuest quest;
    quest.m_uIDQuest = 7;
    quest.m_Recompensas.incrementoProduccion.iSumaSimpatia = 60; // hostility 90 becomes 30: a friend
    m_Quests.m_Quests.push_back(quest);
    EXPECT_GT(Militar().GetQuestPreference(7), 0.0f);
    // The friendlier relation was tried on a virtual state, which has to be closed again however
    // good the reward looked.
    EXPECT_EQ(m_Diplomacia.m_iVirtuales, 0);
    m_Quests.m_Quests.clear();
}

namespace
{
/// Where French armies stand in b: French land, Austrian land besieged by France, or French land freed at
/// the turn's end without French troops.
struct TCasoRetencion
{
    const char* pszCaso;
    bool bAsediada;
    bool bLiberable;
    uint32_t uEjercitos;
    uint32_t uMovido; ///< the army moved out of b; 0 none
    // Makes the test framework print the case by its name and not as a dump of its bytes.
    friend void PrintTo(const TCasoRetencion& caso, std::ostream* os) { *os << caso.pszCaso; }
};

class MilitarRetencionTest : public MilitarPlanTest, public testing::WithParamInterface<TCasoRetencion>
{
};
} // namespace

TEST_P(MilitarRetencionTest, TheLastArmyHoldingASiegeOrAConquestStaysWhereItIs)
{
    // n, beside b, faces an Austrian army in e, so an army moving out of b to n pays.
    const TCasoRetencion& caso = GetParam();
    // A besieged b is Austria's land with France as the besieger; otherwise it is French. The
    // armies standing in it are French in each case.
    const uint32_t b = Tierra(caso.bAsediada ? m_uAustria : m_uFrancia);
    const uint32_t n = Tierra(m_uFrancia);
    const uint32_t e = Tierra(m_uAustria);
    Unir(b, n);
    Unir(n, e);
    if (caso.bAsediada)
        Grafo().GetNodes()[b].data.uIDJugadorAsedio = m_uFrancia;
    if (caso.bLiberable)
        m_MapaVivo.m_Liberables.insert(Prov(b));
    // The armies are numbered upwards from 9201. Where one has to stay, the first holds the place
    // and the second is free, hence 9202 in the cases with two.
    for (uint32_t i = 0; i < caso.uEjercitos; ++i)
        Ejercito(9201 + i, m_uFrancia, b, 3.0f);
    Ejercito(9001, m_uAustria, e, 2.0f);
    m_Fijos.m_uResultado = kPierde; // the attack on e, with nobody beside it, fails
    Guerra();
    Listo();
    std::vector<TAIGestionAction> pase;
    Militar().BuscarMejorAccion(pase);
    // With a single army holding the place the pass may choose something else or nothing; it just
    // may not be a move.
    if (caso.uMovido == 0)
    {
        EXPECT_NE(pase[0].tipo, TA_MOVER_EJERCITO);
        return;
    }
    ASSERT_EQ(pase[0].tipo, TA_MOVER_EJERCITO);
    EXPECT_EQ(pase[0].moverAgrupacion.idAgrupacion, caso.uMovido);
    EXPECT_EQ(pase[0].moverAgrupacion.idProvOrig, Prov(b));
}

// The names become part of the test names, so they have to be unique and keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, MilitarRetencionTest,
                         testing::Values(TCasoRetencion{"held", false, false, 2, 9201},
                                         TCasoRetencion{"besieged_by_one", true, false, 1, 0},
                                         TCasoRetencion{"besieged_by_two", true, false, 2, 9202},
                                         TCasoRetencion{"freed_without_troops_one", false, true, 1, 0},
                                         TCasoRetencion{"freed_without_troops_two", false, true, 2, 9202}),
                         [](const testing::TestParamInfo<TCasoRetencion>& info)
                         { return std::string(info.param.pszCaso); });

TEST_F(MilitarPlanTest, TheArmyHoldingASiegeJoinsNoAttack)
{
    // t holds an Austrian army; beside it France besieges b with two armies and holds p with one. The odds
    // never turn, so every candidate is tried.
    const uint32_t t = Tierra(m_uAustria);
    const uint32_t b = Tierra(m_uAustria);
    const uint32_t p = Tierra(m_uFrancia);
    Unir(t, b);
    Unir(t, p);
    Grafo().GetNodes()[b].data.uIDJugadorAsedio = m_uFrancia;
    Ejercito(9001, m_uAustria, t, 2.0f);
    Ejercito(9101, m_uFrancia, b, 1.0f);
    Ejercito(9102, m_uFrancia, b, 1.0f);
    Ejercito(9201, m_uFrancia, p, 3.0f);
    // The two candidates reach 1 + 3 = 4 at most, far below 100, so a missing army was held back
    // and not merely unneeded.
    m_Fijos.m_fUmbral = 100.0f;
    Guerra();
    Listo();
    std::vector<TAIGestionAction> pase;
    Militar().BuscarMejorAccion(pase);
    ASSERT_FALSE(m_Fijos.m_Atacantes.empty());
    // Of the two besiegers the second is free, and it comes before 9201 because it is the weaker,
    // 1 against 3.
    EXPECT_EQ(m_Fijos.m_Atacantes.front(), (std::vector<uint32_t>{9102, 9201})) << "9101 keeps up the siege";
}
