// The unit rules on the sample campaign's start state, with the sample's own rule files: troop prices for
// players without discount technologies, the located upkeep of every starting battalion summed by the
// military service, and the capacities the rules give the sample's barracks.
#include "campaign/world/military/GestorMilitar.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "MilitarPruebas.h"
#include "rules/SampleRulesTest.h"

#include <memory>
#include <vector>

namespace
{
// A constructor cannot hold an ASSERT that stops the test, so each setup step is folded into
// m_bCreado and the tests assert it before they read the state. Rules, definitions and world come
// from the base fixture.
class GestorMilitarMuestraTest : public SampleRulesTest
{
protected:
    GestorMilitarMuestraTest()
    {
        // The position in this list is the file's index in m_Nombres, so reordering the names
        // would hand the evaluator the wrong file for a slot. Seven names are given, and the loop
        // below reads NUM_FICHEROS of them.
        const char* const ficheros[] = {"ReglasGenerales.sb",    "ReglasResolucionBatalla.sb",
                                        "DefReglasTecnologias.sb", "DefReglasEdificios.sb",
                                        "ReglasPuntuaciones.sb", "ReglasComercio.sb",
                                        "AfinidadRegimenes.sb"};
        for (uint32_t i = 0; i < CEvaluadorReglas::NUM_FICHEROS; ++i)
        {
            m_Nombres[i] = std::string("Game/GameModes/Gestion/Reglas/") + ficheros[i];
            m_Escribir[i] = false;
        }
        m_bCreado = Crear();
        for (const SJugador* p = Estado().FirstJugador(); p != nullptr; p = Estado().NextJugador(p))
        {
            // The && chain stops creating forces after the first failure, yet m_Jugadores still
            // receives every player.
            m_bCreado = m_bCreado && Estado().CrearEjercitosIniciales(p->uIDJugador) &&
                        Estado().CrearFlotasIniciales(p->uIDJugador);
            m_Jugadores.push_back(p->uIDJugador);
        }
        // Life comes from the battle model's troop descriptions, which this fixture lacks: the starting
        // battalions are whole.
        for (SBatallon* b = Estado().FirstBatallon(); b != nullptr; b = Estado().NextBatallon(b))
            b->Atributos.m_VidaActual = b->Atributos.m_VidaTotal = 1000;
        // The real rules evaluator goes in here, which lets the service's upkeep sum be compared
        // with the evaluator's own answers.
        svcGestorMilitar::SServicios servicios =
            ServiciosMilitaresMuestra(m_Sample, Estado(), m_pEvaluador.get());
        servicios.pMapa = &m_World;
        m_pMilitar = std::make_unique<svcGestorMilitar>(servicios);
        // The service's armies and fleets are group objects under a proc that offers the state.
        m_pArbol = std::make_unique<CArbolMilitar>(Estado());
        // The tree gets a raw pointer, and ownership stays with m_pMilitar. Registration comes
        // before Init, which builds the group objects under this root.
        m_pArbol->m_pTree->AddService<svcGestorMilitar>(m_pMilitar.get());
        m_bCreado = m_bCreado && m_pMilitar->Init(m_pArbol->m_pRaiz, nullptr, nullptr);
    }
    // The service goes before the tree it is registered in, whatever order the members are
    // declared in.
    ~GestorMilitarMuestraTest() override { m_pMilitar.reset(); }
    CEstadoJuego& Estado() { return m_World.GetEstado(); }
    // Turns a player into the definition index of the starting country, the key troop definitions
    // carry in uIdxPais. An unknown country gives 0; an unknown player id must not be passed, as
    // the record is dereferenced.
    uint32_t IdxPais(uint32_t uIDJugador)
    {
        const sPais* pPais = Estado().GetDatosMapa().GetPais(Estado().GetJugador(uIDJugador)->uIDPaisInicial);
        return pPais != nullptr ? pPais->uIdxIDDefThis : 0;
    }

    std::unique_ptr<CArbolMilitar> m_pArbol;
    bool m_bCreado = false;
    std::vector<uint32_t> m_Jugadores;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
};
} // namespace

TEST_F(GestorMilitarMuestraTest, APlayerWithoutDiscountTechnologiesPaysEveryTroopsDefinitionCost)
{
    ASSERT_TRUE(m_bCreado);
    uint32_t uVistas = 0;
    for (const uint32_t uIDJugador : m_Jugadores)
        for (const auto& pDef : m_Sample.m_Defs.GetDefTropas().GetDefs())
            if (pDef->uIdxPais == IdxPais(uIDJugador))
            {
                EXPECT_EQ(m_pEvaluador->GetCosteTropa(uIDJugador, pDef->uIdxIDThis), pDef->coste)
                    << pDef->hName.Text();
                ++uVistas;
            }
    // Guards against an empty pass: if no definition matched a player's country, the loop above
    // would compare nothing and still succeed.
    EXPECT_GT(uVistas, 20u) << "the great powers' troop variants";
}

TEST_F(GestorMilitarMuestraTest, EveryStartingBattalionHasItsLocatedUpkeep)
{
    ASSERT_TRUE(m_bCreado);
    uint32_t uEnEjercito = 0;
    for (const uint32_t uIDJugador : m_Jugadores)
    {
        SCOPED_TRACE(uIDJugador);
        std::vector<uint32_t> batallones;
        m_pMilitar->GetBatallonesJugador(uIDJugador, batallones);
        sRiquezas total;
        for (const uint32_t uID : batallones)
        {
            const SBatallon& b = *Estado().GetBatallon(uID);
            const sDefTropa& def = *m_Sample.m_Defs.GetDefTropas().GetDef(b.uIdxIDDef);
            const sRiquezas upkeep = m_pEvaluador->GetMantenimientoBatallonUbicacion(uIDJugador, uID);
            // An army id of 0 means a garrisoned battalion. Its expected upkeep is then asked of
            // the evaluator by troop definition, not taken from the definition's own figures.
            if (b.uIDEjercito != 0)
            {
                // Armies start whole in their own provinces, where the full upkeep is paid.
                EXPECT_EQ(upkeep, sRiquezas(static_cast<int32_t>(def.uGastoDinero), 0,
                                            static_cast<int32_t>(def.uGastoComida), 0, 0, 0))
                    << def.hName.Text();
                ++uEnEjercito;
            }
            else
                EXPECT_EQ(upkeep, m_pEvaluador->GetMantenimientoTropaUbicacion(uIDJugador, b.uIdxIDDef, 0))
                    << def.hName.Text() << " garrisoned";
            // Two zero upkeeps would satisfy the comparisons above, so a non-zero amount is
            // demanded as well.
            EXPECT_NE(upkeep, sRiquezas()) << def.hName.Text();
            total += upkeep;
        }
        // The service must reach the same sum on its own path, garrisons and armies together.
        EXPECT_EQ(m_pMilitar->GetMantenimientoBatallones(uIDJugador), total);
    }
    EXPECT_GT(uEnEjercito, 10u) << "every power starts with an army";
}

TEST_F(GestorMilitarMuestraTest, TheSamplesBarracksHaveTheirRuleCapacities)
{
    ASSERT_TRUE(m_bCreado);
    const struct
    {
        const char* pszClave;
        uint32_t uPlazas;
    } cuarteles[] = {{"CUARTEL_BASICO", 4}, {"CUARTEL_AVANZADO", 8}, {"CUARTEL_ELITE", 12}};
    for (const auto& c : cuarteles)
        EXPECT_EQ(m_pEvaluador->GetCapacidadCuartel(m_Sample.Idx(c.pszClave, DEFCTX_CONSTRUCCIONES)), c.uPlazas)
            << c.pszClave;
    // A shipyard is a valid construction but no barracks, and its capacity is 0.
    EXPECT_EQ(m_pEvaluador->GetCapacidadCuartel(m_Sample.Idx("ASTILLERO", DEFCTX_CONSTRUCCIONES)), 0u);
}
