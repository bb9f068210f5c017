// The military service's changes to single units under real rules: experience and levels after battles,
// whole-player level raises, merging with its men and level, the condition of units, changes of troop and
// attributes recomputed for a new level, and the charges and refunds that reach the players' records.
// Every troop type and level has 100 men and 10,000 life points.
#include "campaign/world/military/GestorMilitar.h"

#include "MilitarPruebas.h"

#include "app/services/DescTropaSource.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/world/players/AIGestionJugadorBase.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "rules/SampleRulesTest.h"
#include "support/BuildFolders.h"
#include "support/ResBatallaExperiencia.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
/// 100 men and 10,000 life points for every type and level; the fire resistance tells the level.
class CDescTropasCien final : public IDescTropaSource
{
public:
    const TDescTropa& GetTroopDesc(uint32_t tipoTropa, uint32_t level) const override
    {
        TDescTropa& desc = m_Descs[{tipoTropa, level}];
        desc.m_uUnidades = 100;
        desc.m_VidaTotal = 10000;
        desc.m_VidaActual = 10000;
        desc.m_uResDis = 10 + level;
        return desc;
    }

private:
    mutable std::map<std::pair<uint32_t, uint32_t>, TDescTropa> m_Descs;
};

/// One player's barracks in one province.
class CCuartelEfectivos final : public CEdificio
{
public:
    CCuartelEfectivos(uint32_t uIDProvincia, uint32_t uIDJugador)
        : m_uIDProvincia(uIDProvincia), m_uIDJugador(uIDJugador)
    {
    }
    uint32_t GetTipo() const override { return 0; }
    uint32_t GetIDProvincia() const override { return m_uIDProvincia; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }

private:
    uint32_t m_uIDProvincia;
    uint32_t m_uIDJugador;
};

/// A map whose only building is that barracks, under the construction record's identifier.
class CMapaEfectivos final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetEdificio;
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        return uIDEdificio == m_uIDCuartel ? m_pCuartel.get() : nullptr;
    }

    uint32_t m_uIDCuartel = 0;
    std::unique_ptr<CCuartelEfectivos> m_pCuartel;
};

/// The real players service over a state, its players built under a proc of a tree that offers the state,
/// so that charges and refunds reach the players' records and economic reports.
class CJugadoresReales final
{
public:
    CJugadoresReales(CEstadoJuego& estado, const svcDefJugadores& defs, CEvaluadorReglas& reglas)
        : m_Arbol(estado)
    {
        RegisterCampaignWorldCreators();
        m_pServicio = std::make_unique<svcGestorJugadores>(svcGestorJugadores::SServicios{&estado, &defs, &reglas});
        m_bIniciado = m_pServicio->Init(m_Arbol.m_pRaiz, StrHandle("Game/GameModes/Gestion/Notificaciones.sb"));
    }

    svcGestorJugadores* Servicio() { return m_pServicio.get(); }
    bool m_bIniciado = false;

private:
    CArbolMilitar m_Arbol;
    std::unique_ptr<svcGestorJugadores> m_pServicio;
};
} // namespace

class GestorMilitarEfectivosTest : public SampleRulesTest
{
protected:
    GestorMilitarEfectivosTest()
    {
        m_Textos[CEvaluadorReglas::FICHERO_RES_BATALLA] = kResBatallaExperiencia;
        m_Servicios.pModeloCombate = &m_Descs;
        EXPECT_TRUE(Crear());
        svcGestorMilitar::SServicios servicios =
            ServiciosMilitaresMuestra(m_Sample, Estado(), m_pEvaluador.get());
        // France's barracks in Ile-de-France lodges the battalions the tests raise there.
        const uint32_t uIle = StrHandle("PROV_ILE_DE_FRANCE").Id();
        m_Mapa.m_uIDCuartel = m_World.Construir("CUARTEL_BASICO", m_uFrancia, uIle);
        EXPECT_NE(m_Mapa.m_uIDCuartel, 0u);
        m_Mapa.m_pCuartel = std::make_unique<CCuartelEfectivos>(uIle, m_uFrancia);
        servicios.pMapa = &m_Mapa;
        m_ServiciosMilitar = servicios;
        m_pMilitar = std::make_unique<svcGestorMilitar>(servicios);
    }
    /// The service again, now charging and refunding through the players service.
    void ConJugadores(svcGestorJugadores* pJugadores)
    {
        m_ServiciosMilitar.pJugadores = pJugadores;
        m_ServiciosMilitar.pEvaluadorReglas = m_pEvaluador.get();
        m_pMilitar = std::make_unique<svcGestorMilitar>(m_ServiciosMilitar);
    }
    CEstadoJuego& Estado() { return m_World.GetEstado(); }
    /// A French battalion of the kind, garrisoned in Ile-de-France, with men, life and experience.
    SBatallon& Batallon(const char* pszTropa, uint32_t uHombres, uint32_t uExperiencia = 0,
                        uint32_t uRango = 0)
    {
        const uint32_t uID = Estado().AddBatallonEnProvincia(
            m_Sample.Tropa(pszTropa, "FRANCIA"), StrHandle("PROV_ILE_DE_FRANCE").Id(), m_uFrancia);
        SBatallon& b = *Estado().GetBatallon(uID);
        b.Atributos.m_uUnidades = uHombres;
        b.Atributos.m_VidaTotal = 10000;
        b.Atributos.m_VidaActual = static_cast<int32_t>(uHombres * 100);
        b.uExperiencia = uExperiencia;
        b.rango = uRango;
        return b;
    }

    CDescTropasCien m_Descs;
    CMapaEfectivos m_Mapa;
    svcGestorMilitar::SServicios m_ServiciosMilitar;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
};

TEST_F(GestorMilitarEfectivosTest, BattlesGiveExperienceAndANewLevelItsAttributes)
{
    SBatallon& b = Batallon("INFANTERIA", 80, 8);
    m_pMilitar->GanarExperiencia(0, b.uIDBatallon, 2);
    EXPECT_EQ(b.uExperiencia, 16u);
    EXPECT_EQ(b.rango, 1u);
    EXPECT_EQ(b.Atributos.m_uResDis, 11u) << "the attributes of the new level";
    EXPECT_EQ(b.Atributos.m_uUnidades, 80u) << "men and life are kept";
    EXPECT_EQ(b.Atributos.m_VidaActual, 8000);
    // No new level: the attributes stay as they were.
    b.Atributos.m_uResDis = 77;
    m_pMilitar->GanarExperiencia(0, b.uIDBatallon, 0);
    EXPECT_EQ(b.uExperiencia, 19u);
    EXPECT_EQ(b.Atributos.m_uResDis, 77u);

    const uint32_t uBarco = Estado().AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"),
                                              StrHandle("PROV_CANAL_DE_LA_MANCHA").Id());
    TBarco& barco = *Estado().GetBarco(uBarco);
    barco.tipoTripulacion = 0;
    barco.uExperiencia = 15;
    m_pMilitar->GanarExperiencia(1, uBarco, 1);
    EXPECT_EQ(barco.uExperiencia, 21u);
    EXPECT_EQ(barco.tipoTripulacion, 1);
    // Any other kind changes nothing.
    m_pMilitar->GanarExperiencia(2, uBarco, 2);
    m_pMilitar->GanarExperiencia(2, b.uIDBatallon, 2);
    EXPECT_EQ(barco.uExperiencia, 21u);
    EXPECT_EQ(b.uExperiencia, 19u);
}

TEST_F(GestorMilitarEfectivosTest, AWholePlayerRisesOneLevelWithItsThresholdButNotPastTheLast)
{
    SBatallon& novato = Batallon("INFANTERIA", 100, 2, 0);
    SBatallon& veterano = Batallon("INFANTERIA", 100, 70, 3);
    SBatallon& elite = Batallon("INFANTERIA", 100, 120, 4);
    m_pMilitar->SubirNivelTropas(m_uFrancia, 0);
    EXPECT_EQ(novato.rango, 1u);
    EXPECT_EQ(novato.uExperiencia, 12u);
    EXPECT_EQ(veterano.rango, 3u);
    m_pMilitar->SubirNivelTropas(m_uFrancia, 4);
    EXPECT_EQ(elite.rango, 4u);
    EXPECT_EQ(elite.uExperiencia, 120u);
}

TEST_F(GestorMilitarEfectivosTest, MergingMovesMenUpToTheMaximumAndAnEmptiedBattalionGoes)
{
    // 30 men into 80 of 100: 20 move, 10 stay; the halved shares of experience give level 2.
    SBatallon& a = Batallon("INFANTERIA", 30, 100);
    SBatallon& b = Batallon("INFANTERIA", 80, 60);
    const uint32_t uA = a.uIDBatallon;
    ASSERT_TRUE(m_pMilitar->PuedeFusionarBatallones(uA, b.uIDBatallon));
    ASSERT_TRUE(m_pMilitar->FusionarBatallones(uA, b.uIDBatallon));
    EXPECT_EQ(a.Atributos.m_uUnidades, 10u);
    EXPECT_EQ(b.Atributos.m_uUnidades, 100u);
    EXPECT_EQ(b.rango, 2u);
    // A full battalion takes no one.
    EXPECT_FALSE(m_pMilitar->FusionarBatallones(uA, b.uIDBatallon));

    // 10 into 80: all move and the first battalion is deleted.
    SBatallon& c = Batallon("INFANTERIA", 80);
    ASSERT_TRUE(m_pMilitar->FusionarBatallones(uA, c.uIDBatallon));
    EXPECT_EQ(c.Atributos.m_uUnidades, 90u);
    EXPECT_EQ(Estado().GetBatallon(uA), nullptr);

    // Another type, a commander, or a battalion of another province may not merge.
    SBatallon& caballeria = Batallon("CABALLERIA", 50);
    SBatallon& mando = Batallon("GENERAL", 1);
    const uint32_t uLejos = Estado().AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"),
                                                            StrHandle("PROV_BRETANYA").Id(), m_uFrancia);
    Estado().GetBatallon(uLejos)->Atributos.m_uUnidades = 10;
    EXPECT_FALSE(m_pMilitar->PuedeFusionarBatallones(caballeria.uIDBatallon, c.uIDBatallon));
    EXPECT_FALSE(m_pMilitar->PuedeFusionarBatallones(mando.uIDBatallon, c.uIDBatallon));
    EXPECT_FALSE(m_pMilitar->PuedeFusionarBatallones(uLejos, c.uIDBatallon));
}

TEST_F(GestorMilitarEfectivosTest, ConditionOfUnitsAndAChangeOfTroopKeepsTheLowerStrength)
{
    SBatallon& b = Batallon("INFANTERIA", 60, 0, 2);
    EXPECT_TRUE(m_pMilitar->NecesitaReparacion(0, b.uIDBatallon));
    const uint32_t uBarco = Estado().AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"),
                                              StrHandle("PROV_CANAL_DE_LA_MANCHA").Id());
    TBarco& barco = *Estado().GetBarco(uBarco);
    barco.fCasco = barco.fVelamen = barco.fTripulacion = 1.0f;
    EXPECT_FALSE(m_pMilitar->NecesitaReparacion(1, uBarco));
    barco.fVelamen = 0.5f;
    EXPECT_TRUE(m_pMilitar->NecesitaReparacion(1, uBarco));
    EXPECT_FALSE(m_pMilitar->NecesitaReparacion(2, uBarco));

    // To cavalry: the new type and the definition's level, strength no higher than before.
    const sDefTropa* pCaballeria =
        m_Sample.m_Defs.GetDefTropas().GetDef(m_Sample.Tropa("CABALLERIA", "FRANCIA"));
    ASSERT_NE(pCaballeria, nullptr);
    m_pMilitar->CambiarDefinicionBatallon(b.uIDBatallon, StrHandle("CABALLERIA"));
    EXPECT_EQ(b.uIdxIDDef, pCaballeria->uIdxIDThis);
    EXPECT_EQ(b.TipoTropa, pCaballeria->tipo);
    EXPECT_EQ(b.Atributos.m_uUnidades, 60u);
    EXPECT_EQ(b.Atributos.m_VidaActual, 6000);
    EXPECT_EQ(b.Atributos.m_uResDis, 10u + pCaballeria->rango);

    // Attributes recomputed for every battalion of the player keep men and life.
    b.rango = 3;
    m_pMilitar->RecalcularAtributos(m_uFrancia);
    EXPECT_EQ(b.Atributos.m_uResDis, 13u);
    EXPECT_EQ(b.Atributos.m_uUnidades, 60u);
    // Technology bonuses are part of those attributes: applying them recomputes the same way.
    b.rango = 4;
    m_pMilitar->AplicarBonusTecnologias(m_uFrancia);
    EXPECT_EQ(b.Atributos.m_uResDis, 14u);
    EXPECT_EQ(b.Atributos.m_uUnidades, 60u);
}

TEST_F(GestorMilitarEfectivosTest, BulkPromotionRaisesEveryCommanderOfTheRankThatHasAnUpgrade)
{
    SBatallon& general = Batallon("GENERAL", 1);
    SBatallon& otro = Batallon("GENERAL", 1);
    SBatallon& mariscal = Batallon("MARISCAL", 1);
    SBatallon& infanteria = Batallon("INFANTERIA", 100);
    const uint32_t uTipoGeneral = general.TipoTropa;
    const uint32_t uIdxMariscal = mariscal.uIdxIDDef;
    const uint32_t uIdxInfanteria = infanteria.uIdxIDDef;

    // Marshals are the top rank: asking for them changes nothing.
    m_pMilitar->AscenderMandos(m_uFrancia, mariscal.TipoTropa);
    EXPECT_EQ(mariscal.uIdxIDDef, uIdxMariscal);
    m_pMilitar->AscenderMandos(m_uAustria, uTipoGeneral);
    EXPECT_EQ(general.TipoTropa, uTipoGeneral) << "another player's rank";

    m_pMilitar->AscenderMandos(m_uFrancia, uTipoGeneral);
    EXPECT_EQ(general.uIdxIDDef, uIdxMariscal);
    EXPECT_EQ(otro.uIdxIDDef, uIdxMariscal);
    EXPECT_EQ(general.TipoTropa, mariscal.TipoTropa);
    EXPECT_EQ(infanteria.uIdxIDDef, uIdxInfanteria);
}

TEST_F(GestorMilitarEfectivosTest, UpkeepSumsEachBattalionWhereItStands)
{
    EXPECT_EQ(m_pMilitar->GetMantenimientoMilitar(m_uFrancia), sRiquezas()) << "nothing garrisoned yet";
    const SBatallon& a = Batallon("INFANTERIA", 100);
    const SBatallon& b = Batallon("CABALLERIA", 60);
    sRiquezas esperado = m_pEvaluador->GetMantenimientoBatallonUbicacion(m_uFrancia, a.uIDBatallon);
    esperado += m_pEvaluador->GetMantenimientoBatallonUbicacion(m_uFrancia, b.uIDBatallon);
    EXPECT_NE(esperado, sRiquezas()) << "the sample's troops cost something";
    EXPECT_EQ(m_pMilitar->GetMantenimientoBatallones(m_uFrancia), esperado);
    EXPECT_EQ(m_pMilitar->GetMantenimientoMilitar(m_uFrancia), esperado) << "no ships";
    EXPECT_EQ(m_pMilitar->GetMantenimientoMilitar(999999), sRiquezas());
}

TEST_F(GestorMilitarEfectivosTest, RepairAndReinforcementRestoreUnitsOnlyWhereTheRulesAllow)
{
    // A battalion at 60 of 100 men, garrisoned in Paris: no field hospital yet.
    SBatallon& b = Batallon("INFANTERIA", 60);
    EXPECT_FALSE(m_pMilitar->ReforzarBatallon(b.uIDBatallon));
    EXPECT_EQ(b.Atributos.m_uUnidades, 60u);
    m_World.m_Construcciones[m_uFrancia] = {{"HOSPITAL_CAMPANA", StrHandle("PROV_ILE_DE_FRANCE").Id()}};
    ASSERT_TRUE(m_pMilitar->ReforzarBatallon(b.uIDBatallon));
    EXPECT_EQ(b.Atributos.m_uUnidades, 100u);
    EXPECT_EQ(b.Atributos.m_VidaActual, 10000);
    EXPECT_FALSE(m_pMilitar->ReforzarBatallon(b.uIDBatallon)) << "whole again";
    EXPECT_FALSE(m_pMilitar->ReforzarBatallon(999999));

    // A damaged British frigate in the Channel, whose coast is England's port.
    const uint32_t uBretanya = m_World.Jugador("JUG_GRAN_BRETANYA");
    const uint32_t uCanal = StrHandle("PROV_CANAL_DE_LA_MANCHA").Id();
    const uint32_t uBarco = Estado().AddBarco(uBretanya, m_Sample.Barco("FRAGATA", "FRANCIA"), uCanal);
    TBarco& barco = *Estado().GetBarco(uBarco);
    barco.fCasco = 0.5f;
    barco.fVelamen = 0.25f;
    EXPECT_FALSE(m_pMilitar->RepararBarco(uBarco)) << "the Channel has no coast yet";
    EXPECT_EQ(barco.fCasco, 0.5f);
    m_World.m_Costas[uCanal] = StrHandle("PROV_INGLATERRA").Id();
    barco.uIDJugador = m_uFrancia;
    EXPECT_FALSE(m_pMilitar->RepararBarco(uBarco)) << "a stranger's port";
    barco.uIDJugador = uBretanya;
    ASSERT_TRUE(m_pMilitar->RepararBarco(uBarco));
    EXPECT_EQ(barco.fCasco, 1.0f);
    EXPECT_EQ(barco.fVelamen, 1.0f);
    EXPECT_EQ(barco.fTripulacion, 1.0f);
    EXPECT_FALSE(m_pMilitar->RepararBarco(uBarco)) << "whole again";
    EXPECT_FALSE(m_pMilitar->RepararBarco(999999));
}

TEST_F(GestorMilitarEfectivosTest, RepairIsChargedToTheOwnerAndDismissalRefundsBattalionsAndShips)
{
    // The sample's general rules, whose repairs and refunds cost and give something.
    std::ifstream fichero(std::string(kSampleDataFolder) + "/Game/GameModes/Gestion/Reglas/ReglasGenerales.sb");
    std::stringstream generales;
    generales << fichero.rdbuf();
    m_Textos[CEvaluadorReglas::FICHERO_GENERALES] = generales.str();
    ASSERT_TRUE(Crear());
    CJugadoresReales jugadores(Estado(), m_Sample.m_Defs.GetDefJugadores(), *m_pEvaluador);
    ASSERT_TRUE(jugadores.m_bIniciado);
    ConJugadores(jugadores.Servicio());
    const uint32_t uBretanya = m_World.Jugador("JUG_GRAN_BRETANYA");
    SJugador& bretanya = *Estado().GetJugador(uBretanya);
    SJugador& francia = *Estado().GetJugador(m_uFrancia);
    bretanya.riquezas = sRiquezas(100000, 100000, 100000, 100000, 100000, 0);
    francia.riquezas = sRiquezas(1000, 1000, 1000, 1000, 1000, 0);

    // A damaged British frigate in the Channel, moored at England's port: its owner pays the repair.
    const uint32_t uCanal = StrHandle("PROV_CANAL_DE_LA_MANCHA").Id();
    m_World.m_Costas[uCanal] = StrHandle("PROV_INGLATERRA").Id();
    const uint32_t uBarco = Estado().AddBarco(uBretanya, m_Sample.Barco("FRAGATA", "FRANCIA"), uCanal);
    Estado().GetBarco(uBarco)->fCasco = 0.5f;
    const sRiquezas coste = m_pEvaluador->GetCosteReparacionBarco(uBarco, uBretanya, uCanal);
    ASSERT_NE(coste, sRiquezas()) << "repairs cost something in the sample";
    const sRiquezas antes = bretanya.riquezas;
    ASSERT_TRUE(m_pMilitar->RepararBarco(uBarco));
    EXPECT_EQ(bretanya.riquezas, antes - coste);
    EXPECT_EQ(bretanya.infoReporteEconomico.gastos.reparacionBarcos, coste);
    EXPECT_EQ(bretanya.consumoEnTurnoActual, coste);
    EXPECT_EQ(bretanya.infoReporteEconomico.gastos.curaBatallones, sRiquezas()) << "a ship is no battalion";
    EXPECT_EQ(francia.infoReporteEconomico.gastos.reparacionBarcos, sRiquezas()) << "only the owner pays";

    // Dismissal refunds each kind by its own rule, into the licence line of the owner's report.
    struct SCaso
    {
        const char* pszTropa;
        bool bArtilleria;
    };
    for (const SCaso& c : {SCaso{"INFANTERIA", false}, SCaso{"ARTILLERIA", true}})
    {
        SCOPED_TRACE(c.pszTropa);
        const SBatallon& b = Batallon(c.pszTropa, 100);
        const uint32_t uID = b.uIDBatallon;
        const sRiquezas reembolso = c.bArtilleria ? m_pEvaluador->GetDevolucionLicenciaArtilleria(uID)
                                                  : m_pEvaluador->GetDevolucionLicenciaBatallon(uID);
        EXPECT_NE(reembolso, sRiquezas());
        const sRiquezas riquezas = francia.riquezas;
        const sRiquezas licencia = francia.infoReporteEconomico.otrosIngresos.licencia;
        ASSERT_TRUE(m_pMilitar->Licenciar(uID));
        EXPECT_EQ(Estado().GetBatallon(uID), nullptr);
        EXPECT_EQ(francia.riquezas, riquezas + reembolso);
        EXPECT_EQ(francia.infoReporteEconomico.otrosIngresos.licencia, licencia + reembolso);
    }
    const sRiquezas reembolsoBarco = m_pEvaluador->GetDevolucionLicenciaBarco(uBarco);
    EXPECT_NE(reembolsoBarco, sRiquezas()) << "a frigate gives something back";
    Estado().AddFlota(uBretanya, uBarco, StrHandle("FLOTA_PRUEBA"), uCanal);
    const sRiquezas riquezas = bretanya.riquezas;
    m_pMilitar->LicenciarBarco(uBarco);
    EXPECT_EQ(Estado().GetBarco(uBarco), nullptr);
    EXPECT_EQ(bretanya.riquezas, riquezas + reembolsoBarco);
    EXPECT_EQ(bretanya.infoReporteEconomico.otrosIngresos.licencia, reembolsoBarco);
    EXPECT_FALSE(m_pMilitar->Licenciar(999999));
}
