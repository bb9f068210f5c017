// The campaign state's unit operations over a scripted sequence, the cross-references checked after every
// step: joining and leaving armies, captures, removals, fleets, merchant ships and the initial forces.
#include "campaign/defs/BarcoDefs.h"
#include "support/CampaignStateFaults.h"
#include "support/LogCapture.h"
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

namespace
{
class UnitSequenceTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override
    {
        CreaMapa();
        m_uRusia = Jugador("JUG_RUSIA");
        m_uFrancia = Jugador("JUG_FRANCIA");
    }
    uint32_t Tropa(const char* pszKind) const { return m_Sample.Tropa(pszKind, "RUSIA"); }
    uint32_t EnMoscovia(const char* pszKind)
    {
        return m_Estado.AddBatallonEnProvincia(Tropa(pszKind), Provincia("MOSCOVIA"), m_uRusia);
    }
    /// Every cross-reference holds after the step.
    void Check(const char* pszStep) const { EXPECT_EQ(CampaignStateFaults(m_Estado), "") << "after " << pszStep; }
    const CIdSet& Elementos(const char* pszProvincia) { return Prov(pszProvincia).efectivoMilitar.setElementos; }

    uint32_t m_uRusia = 0;
    uint32_t m_uFrancia = 0;
};

TEST_F(UnitSequenceTest, ArmiesJoinLeaveAreCapturedAndRemovedKeepingEveryReference)
{
    // Create: a general and two battalions raised in Moscovia form an army there.
    const uint32_t uMando = EnMoscovia("GENERAL");
    const uint32_t uA = EnMoscovia("INFANTERIA");
    const uint32_t uB = EnMoscovia("CABALLERIA");
    Check("raising");
    EXPECT_EQ(Elementos("MOSCOVIA"), (CIdSet{uMando, uA, uB}));
    const uint32_t uEjercito = m_Estado.AddEjercito(m_uRusia, StrHandle("E"), uMando, Provincia("MOSCOVIA"));
    ASSERT_NE(uEjercito, 0u);
    Check("forming the army");
    EXPECT_FALSE(m_Estado.AddBatallonAEjercito(uEjercito, uMando, false)) << "a commander never joins";
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uA, false));
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uB, true));
    Check("joining");
    EXPECT_EQ(Elementos("MOSCOVIA"), CIdSet{});

    // Join with and without the check: the commander leads three.
    m_Estado.GetBatallon(uMando)->uMaxTropas = 3;
    const uint32_t uC = EnMoscovia("ARTILLERIA");
    const uint32_t uD = EnMoscovia("ARTILLERIA");
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uC, true));
    EXPECT_FALSE(m_Estado.AddBatallonAEjercito(uEjercito, uD, true));
    EXPECT_EQ(Elementos("MOSCOVIA"), CIdSet{uD}) << "refused, it stays in the province";
    Check("a refused join");
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uD, false));
    Check("a join past the limit");

    // Joining another army leaves the first one.
    const uint32_t uMando2 = EnMoscovia("GENERAL");
    const uint32_t uSegundo = m_Estado.AddEjercito(m_uRusia, StrHandle("S"), uMando2, Provincia("MOSCOVIA"));
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uSegundo, uD, false));
    EXPECT_FALSE(m_Estado.GetEjercito(uEjercito)->setBatallones.Contains(uD));
    Check("changing armies");
    m_Estado.RemoveEjercito(uSegundo, true);
    m_Estado.RetirarBatallon(uMando2, false);
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uD, false));
    Check("back to the first army");

    // Leave: the battalion stands in the army's province again.
    EXPECT_TRUE(m_Estado.QuitarBatallonDeEjercito(uEjercito, uD));
    EXPECT_FALSE(m_Estado.QuitarBatallonDeEjercito(uEjercito, uD));
    EXPECT_EQ(m_Estado.GetBatallon(uD)->uIDEjercito, 0u);
    EXPECT_EQ(Elementos("MOSCOVIA"), CIdSet{uD});
    Check("leaving");

    // Capture: one from the army and one from the province; the captor holds their soldiers.
    const uint32_t uSoldadosC = m_Estado.GetBatallon(uC)->Atributos.m_uUnidades;
    const uint32_t uSoldadosD = m_Estado.GetBatallon(uD)->Atributos.m_uUnidades;
    EXPECT_EQ(m_Estado.CapturarBatallon(m_uFrancia, uC), uSoldadosC);
    EXPECT_EQ(m_Estado.CapturarBatallon(m_uFrancia, uD), uSoldadosD);
    EXPECT_EQ(m_Estado.CapturarBatallon(m_uFrancia, uD), 0u) << "already gone";
    EXPECT_EQ(m_Estado.GetBatallon(uC), nullptr);
    const auto& carceles = m_Estado.GetJugador(m_uFrancia)->carceles;
    ASSERT_EQ(carceles.size(), 1u);
    EXPECT_EQ(carceles.front().uIDJugador, m_uRusia);
    EXPECT_EQ(carceles.front().uNumPrisioneros, uSoldadosC + uSoldadosD);
    Check("captures");

    // A battalion retired and kept stands nowhere; one not kept is gone.
    const uint32_t uE = EnMoscovia("INFANTERIA");
    m_Estado.RetirarBatallon(uE, true);
    ASSERT_NE(m_Estado.GetBatallon(uE), nullptr);
    EXPECT_FALSE(Elementos("MOSCOVIA").Contains(uE));
    m_Estado.RetirarBatallon(uA, false);
    EXPECT_EQ(m_Estado.GetBatallon(uA), nullptr);
    Check("retiring");

    // Taking the commander out leaves the army without one: the check then refuses every battalion.
    m_Estado.SacarBatallonDeEjercito(uMando);
    EXPECT_EQ(m_Estado.GetEjercito(uEjercito)->uIDMando, 0u);
    EXPECT_FALSE(m_Estado.AddBatallonAEjercito(uEjercito, uE, true));
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uE, false));
    ASSERT_TRUE(m_Estado.GetDatosMapa().GetProvinciaDeElemento(uMando, 0) == nullptr);
    m_Estado.GetEjercito(uEjercito)->uIDMando = uMando;
    m_Estado.GetBatallon(uMando)->uIDEjercito = uEjercito;
    Check("commander back");

    // Removing with keep leaves every member, the commander included, in the province.
    const CIdSet miembros{uMando, uB, uE};
    m_Estado.RemoveEjercito(uEjercito, true);
    EXPECT_EQ(m_Estado.GetEjercito(uEjercito), nullptr);
    EXPECT_EQ(Elementos("MOSCOVIA"), miembros);
    for (uint32_t uID : miembros)
        EXPECT_EQ(m_Estado.GetBatallon(uID)->uIDEjercito, 0u);
    EXPECT_TRUE(m_Estado.GetJugador(m_uRusia)->setEjercitos.IsEmpty());
    Check("removing and keeping");

    // Removing without keep takes the members with it.
    const uint32_t uOtro = m_Estado.AddEjercito(m_uRusia, StrHandle("F"), uMando, Provincia("MOSCOVIA"));
    ASSERT_TRUE(m_Estado.AddBatallonAEjercito(uOtro, uB, false));
    m_Estado.RemoveEjercito(uOtro, false);
    EXPECT_EQ(m_Estado.GetBatallon(uMando), nullptr);
    EXPECT_EQ(m_Estado.GetBatallon(uB), nullptr);
    EXPECT_EQ(Elementos("MOSCOVIA"), CIdSet{uE});
    m_Estado.RemoveEjercito(uOtro, false);
    Check("removing with the battalions");
}

TEST_F(UnitSequenceTest, FleetsAndMerchantShipsKeepEveryReference)
{
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "RUSIA");
    const uint32_t uPrimero = m_Estado.AddBarco(m_uRusia, uFragata, Provincia("MAR_BALTICO"));
    const uint32_t uFlota = m_Estado.AddFlota(m_uRusia, uPrimero, StrHandle("F"), Provincia("MAR_BALTICO"));
    uint32_t uSegundo = m_Estado.AddBarcoEnFlota(uFlota, uFragata);
    ASSERT_NE(uSegundo, 0u);
    Check("a fleet of two");

    // A ship joining another fleet leaves the first one.
    const uint32_t uTercero = m_Estado.AddBarco(m_uRusia, uFragata, Provincia("MAR_BALTICO"));
    const uint32_t uOtraFlota = m_Estado.AddFlota(m_uRusia, uTercero, StrHandle("O"), Provincia("MAR_BALTICO"));
    EXPECT_TRUE(m_Estado.AddBarcoAFlota(uOtraFlota, uSegundo));
    EXPECT_FALSE(m_Estado.GetFlota(uFlota)->setBarcos.Contains(uSegundo));
    Check("changing fleets");
    m_Estado.RemoveFlota(uOtraFlota, false);
    EXPECT_EQ(m_Estado.GetBarco(uSegundo), nullptr);
    uSegundo = m_Estado.AddBarcoEnFlota(uFlota, uFragata);
    Check("a fleet of two again");

    // A ship leaves for the sea; an emptied fleet stays unless asked to go.
    EXPECT_TRUE(m_Estado.QuitarBarcoDeFlota(uFlota, uSegundo, false));
    EXPECT_FALSE(m_Estado.QuitarBarcoDeFlota(uFlota, uSegundo, false));
    EXPECT_EQ(Elementos("MAR_BALTICO"), CIdSet{uSegundo});
    EXPECT_TRUE(m_Estado.QuitarBarcoDeFlota(uFlota, uPrimero, false));
    ASSERT_NE(m_Estado.GetFlota(uFlota), nullptr) << "an empty fleet stays";
    Check("ships leaving");

    // Removing the last ship of a fleet removes the fleet, and the ship stands nowhere.
    ASSERT_TRUE(m_Estado.AddBarcoAFlota(uFlota, uPrimero));
    m_Estado.RemoveBarco(uPrimero);
    EXPECT_EQ(m_Estado.GetBarco(uPrimero), nullptr);
    EXPECT_EQ(m_Estado.GetFlota(uFlota), nullptr);
    EXPECT_TRUE(m_Estado.GetJugador(m_uRusia)->setFlotas.IsEmpty());
    EXPECT_EQ(Elementos("MAR_BALTICO"), CIdSet{uSegundo});
    Check("removing the last ship");
    m_Estado.RemoveBarco(uSegundo);
    EXPECT_EQ(Elementos("MAR_BALTICO"), CIdSet{});
    Check("removing a ship at sea");

    // Removing a fleet with keep leaves its ships at sea; without, they go.
    for (bool bMantener : {true, false})
    {
        const uint32_t uInsignia = m_Estado.AddBarco(m_uRusia, uFragata, Provincia("MAR_BALTICO"));
        const uint32_t uOtra = m_Estado.AddFlota(m_uRusia, uInsignia, StrHandle("G"), Provincia("MAR_BALTICO"));
        const uint32_t uEscolta = m_Estado.AddBarcoEnFlota(uOtra, uFragata);
        m_Estado.RemoveFlota(uOtra, bMantener);
        EXPECT_EQ(m_Estado.GetFlota(uOtra), nullptr);
        EXPECT_EQ(m_Estado.GetBarco(uEscolta) != nullptr, bMantener);
        EXPECT_EQ(Elementos("MAR_BALTICO").Contains(uEscolta), bMantener);
        EXPECT_EQ(Elementos("MAR_BALTICO").Contains(uInsignia), bMantener);
        Check(bMantener ? "removing a fleet and keeping" : "removing a fleet with its ships");
    }

    // Merchant ships are named and counted as warships are, and stand among the merchants of the sea.
    const uint32_t uMercante = m_Sample.Barco("MERCANTE", "RUSIA");
    const uint32_t uComercial = m_Estado.AddBarcoComercial(m_uRusia, uMercante, Provincia("MAR_BALTICO"));
    const uint32_t uOtroComercial = m_Estado.AddBarcoComercial(m_uRusia, uMercante, Provincia("MAR_BALTICO"));
    ASSERT_NE(uComercial, 0u);
    EXPECT_EQ(m_Estado.AddBarcoComercial(m_uRusia, 0, Provincia("MAR_BALTICO")), 0u) << "no definition 0";
    const std::string nombre = m_Sample.m_Defs.GetDefBarcos().GetDef(uMercante)->hName.Text();
    EXPECT_EQ(std::string(m_Estado.GetBarcoComercial(uOtroComercial)->hNombre.Text()), nombre + " 2");
    EXPECT_EQ(m_Estado.GetBarcoIdxDef(uComercial), uMercante);
    EXPECT_EQ(Prov("MAR_BALTICO").efectivoComecial.setElementos, (CIdSet{uComercial, uOtroComercial}));
    Check("merchant ships");
    m_Estado.BorrarBarcoComercial(uComercial);
    EXPECT_EQ(m_Estado.GetBarcoComercial(uComercial), nullptr);
    // A merchant ship that no province holds still goes.
    Prov("MAR_BALTICO").efectivoComecial.setElementos.Remove(uOtroComercial);
    m_Estado.BorrarBarcoComercial(uOtroComercial);
    EXPECT_EQ(m_Estado.GetBarcoComercial(uOtroComercial), nullptr);
    Check("merchant ships gone");
}

TEST_F(UnitSequenceTest, InitialArmiesAndFleetsFollowTheDefinitionAndSkipWhatIsMissing)
{
    ASSERT_TRUE(m_Estado.CrearEjercitosIniciales(m_uFrancia));
    ASSERT_TRUE(m_Estado.CrearFlotasIniciales(m_uFrancia));
    Check("the initial forces");
    const SJugador& francia = *m_Estado.GetJugador(m_uFrancia);
    ASSERT_EQ(francia.setEjercitos.GetCount(), 2u);
    const SEjercito& ejercito = *m_Estado.GetEjercito(francia.setEjercitos.GetAt(0));
    EXPECT_EQ(m_Estado.GetEjercito(francia.setEjercitos.GetAt(1))->actProv.uIDProvincia,
              Provincia("PROVENZA"))
        << "the second, in Provence";
    EXPECT_EQ(ejercito.actProv.uIDProvincia, Provincia("ILE_DE_FRANCE"));
    EXPECT_EQ(ejercito.setBatallones.GetCount(), 4u);
    // The commander takes its instance and the entry's name; so does the guard battalion its values.
    const SBatallon& mando = *m_Estado.GetBatallon(ejercito.uIDMando);
    EXPECT_STREQ(mando.hNombre.Text(), "GENERAL_FRANCIA");
    EXPECT_EQ(ejercito.hName, mando.hNombre);
    EXPECT_EQ(mando.rango, 3u);
    const SBatallon& guardia = *m_Estado.GetBatallon(ejercito.setBatallones.GetAt(0));
    EXPECT_EQ(guardia.rango, 4u);
    EXPECT_EQ(guardia.uExperiencia, 900u);
    EXPECT_STRNE(guardia.hNombre.Text(), "INFANTERIA_FRANCIA_1") << "only commanders take the entry's name";
    ASSERT_EQ(francia.setFlotas.GetCount(), 1u);
    const TFlota& flota = *m_Estado.GetFlota(francia.setFlotas.GetAt(0));
    EXPECT_STREQ(flota.hNombre.Text(), "FLOTA_FRANCIA_1");
    EXPECT_EQ(flota.setBarcos.GetCount(), 3u);
    for (uint32_t uID : flota.setBarcos)
        EXPECT_EQ(m_Sample.m_Defs.GetDefBarcos().GetDef(m_Estado.GetBarco(uID)->uIdxIDDef)->uIdxPais,
                  Idx("FRANCIA", DEFCTX_PAISES))
            << "French variants";

    // An entry whose province is missing from the map builds no unit and logs one line.
    CEstadoJuego sinMoscovia(m_Sample.Servicios(&m_Descs, &m_Arranque));
    for (const auto& pDef : m_Sample.m_Defs.GetDefProvincias().GetDefs())
        if (pDef->uIdxIDThis != Idx("MOSCOVIA", DEFCTX_PROVINCIAS))
            sinMoscovia.GetDatosMapa().CreateProvincia(pDef->uIdxIDThis);
    for (const auto& pDef : m_Sample.m_Defs.GetDefPaises().GetDefs())
        sinMoscovia.GetDatosMapa().CreatePais(pDef->uIdxIDThis);
    const uint32_t uRusia = sinMoscovia.AddJugador(Idx("JUG_RUSIA", DEFCTX_JUGADORES), StrHandle("X"));
    LogCapture log;
    EXPECT_TRUE(sinMoscovia.CrearEjercitosIniciales(uRusia));
    EXPECT_EQ(sinMoscovia.FirstBatallon(), nullptr);
    EXPECT_EQ(sinMoscovia.FirstEjercito(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("EJERCITO_RUSIA_1"));
}
} // namespace
