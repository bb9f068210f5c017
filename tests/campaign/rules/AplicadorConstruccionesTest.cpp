// The rule applier with the real building queue over the sample campaign's state: a new level's government
// building is enabled and raised at once in the capital, and a resistance cell that rises cancels the cells
// other players still build in that province, giving back what they paid.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "support/FakeReglasWorld.h"
#include "turn/ProductionStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
// Runs CAplicadorReglas against the queue held in m_pConstrucciones and the map in m_MapaColas,
// while diplomacy, troops, relations, technologies and heirs are recording doubles declared here.
// Tests therefore check the outcome in money, pending orders and notices rather than log lines.
class AplicadorConstruccionesTest : public ProductionStage
{
protected:
    void SetUp() override
    {
        // The base must finish first, because the pointers taken below from m_pJugadores and
        // m_pConstrucciones come from it. A fatal failure inside a called function only leaves
        // that function, so the wrapper is what stops this one too.
        ASSERT_NO_FATAL_FAILURE(ProductionStage::SetUp());
        ASSERT_TRUE(m_bReglas);
        const CCampaignDefs& defs = m_Sample.m_Defs;
        // The capitals come from the state.
        svcMapaGestion::SServicios mapa;
        mapa.pEstado = &m_Estado;
        mapa.pDefProvincias = &defs.GetDefProvincias();
        mapa.pDefPaises = &defs.GetDefPaises();
        m_MapaColas.SetServicios(mapa);
        CAplicadorReglas::SDefiniciones definiciones;
        definiciones.pConverter = &defs.GetIdxDefsConverter();
        definiciones.pDefConstrucciones = &defs.GetDefConstrucciones();
        definiciones.pDefNiveles = &defs.GetDefNivelesTecnologias();
        definiciones.pDefTecnologias = &defs.GetDefTecnologias();
        definiciones.pDefTropas = &defs.GetDefTropas();
        definiciones.pEstado = &m_Estado;
        m_pAplicador = std::make_unique<CAplicadorReglas>(definiciones);
        // The three null services are trade, quests and conflicts, going by the argument order in
        // AplicadorEfectosTest::Iniciar. The applier must still report itself active without them.
        ASSERT_TRUE(m_pAplicador->Init(m_pJugadores.get(), &m_MapaColas, &m_Diplomacia, &m_Militar, nullptr,
                                       &m_Notificador, &m_Relaciones, &m_Tecnologias, m_pConstrucciones.get(),
                                       &m_Reglas, nullptr, &m_Herederos, nullptr));
        ASSERT_TRUE(m_pAplicador->IsActivo());
    }
    void TearDown() override
    {
        // The applier was given raw pointers to the queue and the players, so it goes before the
        // base takes its stage down.
        m_pAplicador.reset();
        ProductionStage::TearDown();
    }
    // Looks for the notice's type among those the player received. It proves presence only, not
    // how often, in what order or with what arguments.
    bool Tiene(uint32_t uIDJugador, const char* pszAviso)
    {
        const std::vector<int32_t> tipos = Tipos(uIDJugador);
        return std::find(tipos.begin(), tipos.end(), Tipo(pszAviso)) != tipos.end();
    }

    TRegistroReglas m_Log;
    CReglasDiplomacia m_Diplomacia{m_Log};
    CReglasMilitar m_Militar{m_Log};
    CReglasRelaciones m_Relaciones{m_Log};
    CReglasTecnologias m_Tecnologias{m_Log};
    CReglasHerederos m_Herederos{m_Log};
    svcNotificadorTurnos m_Notificador{nullptr};
    std::unique_ptr<CAplicadorReglas> m_pAplicador;
};

TEST_F(AplicadorConstruccionesTest, ALevelsGovernmentBuildingIsEnabledAndRaisedAtOnceInTheCapital)
{
    const uint32_t uCapital = m_MapaColas.GetProvinciaCapitalDePais(Pais("FRANCIA"));
    ASSERT_EQ(uCapital, Provincia("ILE_DE_FRANCE"));
    // The bare subscript is there for its side effect of creating the province's entry, so the
    // building has somewhere to be raised.
    m_MapaColas.m_Provincias[uCapital];
    const uint32_t uPalacio = Idx("PALACIO", DEFCTX_CONSTRUCCIONES);

    // OnCambioNivel receives no level name, so the technologies double has to hold it before the
    // call.
    m_Tecnologias.m_sNivel = "LTEXT_RAMA_I";
    m_pAplicador->OnCambioNivel(m_uFrancia, 0);
    EXPECT_TRUE(m_pConstrucciones->EstaHabilitado(m_uFrancia, uPalacio));
    EXPECT_EQ(m_MapaColas.m_Creados, (std::vector<uint32_t>{uPalacio}));
    EXPECT_FALSE(m_pConstrucciones->IsConstruccionPendiente(m_uFrancia, uCapital, uPalacio)) << "raised, not queued";
    EXPECT_EQ(Dinero(m_uFrancia), 1000) << "a gift of the rules";
    EXPECT_TRUE(Tiene(m_uFrancia, "NG_EDIFICIO_GOBIERNO_MONARQUIA_ABSOLUTA"));

    // A level the definitions do not know grants nothing.
    m_Tecnologias.m_sNivel = "NO_HAY_TAL_NIVEL";
    m_pAplicador->OnCambioNivel(m_uFrancia, 1);
    // The list is not cleared between the two calls, so a size of 1 means the palace from the
    // first call and nothing new.
    EXPECT_EQ(m_MapaColas.m_Creados.size(), 1u);
}

TEST_F(AplicadorConstruccionesTest, ARisingCellCancelsTheCellsOthersBuildThereAndRefundsThem)
{
    const uint32_t uProvincia = Provincia("BRANDEBURGO");
    m_MapaColas.m_Provincias[uProvincia];
    const uint32_t uCelula = Idx("CELULA_RESISTENCIA", DEFCTX_CONSTRUCCIONES);
    m_pConstrucciones->Habilitar(m_uFrancia, uCelula);
    ASSERT_TRUE(m_pConstrucciones->Encargar(m_uFrancia, uProvincia, uCelula, false));
    // Starting the turn charges the first instalment, 1000 - 100 = 900. That 100 is exactly what
    // the cancellation must give back.
    m_pConstrucciones->OnInicioTurnoJugador(m_uFrancia);
    ASSERT_EQ(Dinero(m_uFrancia), 900) << "the first turn paid";

    // Prussia's own cell rises there: France's is given up and paid back, and France is told whose rose.
    m_pAplicador->ActivarCelulaResistencia(m_uPrusia, uProvincia);
    EXPECT_FALSE(m_pConstrucciones->IsConstruccionPendiente(m_uFrancia, uProvincia, uCelula));
    EXPECT_EQ(Dinero(m_uFrancia), 1000);
    EXPECT_TRUE(Tiene(m_uFrancia, "NG_RESISTENCIA_FINALIZACION"));
    EXPECT_TRUE(Tiene(m_uPrusia, "NG_RESISTENCIA_FINALIZACION"));
}
} // namespace
