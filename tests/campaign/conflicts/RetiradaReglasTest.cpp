// Withdrawal, pursuit and ambush of a defeated army under the rule evaluator over the sample campaign: where
// the loser may go, whether the pursuer catches it, and what an ambush costs the pursuer.
#include "campaign/conflicts/EvaluadorConflictos.h"

#include "campaign/state/records/HistoryRecords.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/runtime/Random.h"
#include "rules/DiplomaciaRulesTest.h"
#include "support/FakeMundoConflictos.h"

#include <algorithm>
#include <memory>
#include <string>

namespace
{
class RetiradaReglasTest : public DiplomaciaRulesTest
{
protected:
    /// Infantry withdraws at the escape factor and is pursued at the pursuit one, the provinces add nothing,
    /// and an ambush happens at that percentage costing 20 to 40 percent.
    void Reglas(float fHuida, float fPersecucion, float fEmboscada)
    {
        m_Textos[CEvaluadorReglas::FICHERO_RES_BATALLA] =
            ".CAPTURAS_POR_HUIDA [ .FACTOR_EXITO_HUIDA [ .INFANTERIA " + std::to_string(fHuida) +
            " ] .FACTOR_EXITO_PERSECUCION [ .INFANTERIA " + std::to_string(fPersecucion) +
            " ] .MODIFICADORES_PROBABILIDAD_EXITO_HUIDA_EJERCITO [ ] .EMBOSCADA [ .PROBABILIDAD " +
            std::to_string(fEmboscada) + " .BAJAS_MINIMAS_UNIDADES 20.0 .BAJAS_MAXIMAS_UNIDADES 40.0 ] ]";
        Preparar();
        CEvaluadorConflictos::SServicios s;
        s.pEstado = &m_World.GetEstado();
        s.pReglas = m_pEvaluador.get();
        s.pMilitar = &m_Militar;
        s.pMundo = &m_Mundo;
        m_pConflictos = std::make_unique<CEvaluadorConflictos>(s);
        m_pConflictos->SetAvisoBatalla([](void* p, const THistBatalla& b, bool)
                                       { static_cast<RetiradaReglasTest*>(p)->m_Batallas.push_back(b); },
                                       this);
        m_Mundo.provinciasRefugio = {m_World.Provincia("BAJA_AUSTRIA")};
    }
    /// An infantry army of the player in Bohemia, one battalion of 600.
    uint32_t Infanteria(uint32_t uIDJugador)
    {
        const uint32_t uEjercito = Ejercito(uIDJugador, "BOHEMIA");
        CEstadoJuego& estado = m_World.GetEstado();
        const uint32_t uID = estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"),
                                                           m_World.Provincia("BOHEMIA"), uIDJugador);
        EXPECT_TRUE(estado.AddBatallonAEjercito(uEjercito, uID, false));
        estado.GetBatallon(uID)->TipoTropa = 0x20;
        SBatallon& batallon = *estado.GetBatallon(uID);
        batallon.Atributos.m_uUnidades = 600;
        batallon.Atributos.m_VidaTotal = batallon.Atributos.m_VidaActual = 600 * 100;
        return uEjercito;
    }
    uint32_t Soldados(uint32_t uEjercito) const
    {
        const CEstadoJuego& estado = m_World.GetEstado();
        return estado.GetBatallon(estado.GetEjercito(uEjercito)->setBatallones.GetAt(0))->Atributos.m_uUnidades;
    }
    /// France beats Austria in Bohemia; the record of the battle.
    THistBatalla Vence(uint32_t uFrances, uint32_t uAustriaco, bool bPerseguir)
    {
        TInfoResultadoBatalla r;
        r.infoConflicto = TInfoConflicto(TInfoConflicto::kTierra, m_World.Provincia("BOHEMIA"), m_uFrancia, m_uAustria);
        r.infoConflicto.setJugAtacantes = {m_uFrancia};
        r.infoConflicto.setJugDefensores = {m_uAustria};
        r.infoConflicto.setAgrupAtacantes = {uFrances};
        r.infoConflicto.setAgrupDefensoras = {uAustriaco};
        r.resultado = sEscenarioBatalla::RESULTADO_GANA_ATACANTE;
        m_Mundo.llamadas.clear();
        EXPECT_EQ(m_pConflictos->AplicarResultado(r, bPerseguir), 1u);
        return m_Batallas.empty() ? THistBatalla() : m_Batallas.back();
    }
    bool Llamado(const std::string& llamada) const
    {
        return std::find(m_Mundo.llamadas.begin(), m_Mundo.llamadas.end(), llamada) != m_Mundo.llamadas.end();
    }

    svcGestorMilitar m_Militar{[this] {
        svcGestorMilitar::SServicios s;
        s.pEstado = &m_World.GetEstado();
        return s;
    }()};
    CFakeMundoConflictos m_Mundo;
    std::unique_ptr<CEvaluadorConflictos> m_pConflictos;
    std::vector<THistBatalla> m_Batallas;
};

TEST_F(RetiradaReglasTest, AnArmyTooFastToCatchWithdrawsAndItsPursuerMayBeAmbushed)
{
    // Twice the escape factor less the pursuit one is 120: no draw of 0 to 100 catches it.
    struct SCaso
    {
        bool bPerseguir;
        float fEmboscada;
        uint32_t uQuedanPerseguidor;
    };
    for (const SCaso caso : {SCaso{false, 100.0f, 600}, SCaso{true, -1.0f, 600}, SCaso{true, 100.0f, 420}})
    {
        SCOPED_TRACE(std::to_string(caso.bPerseguir) + " " + std::to_string(caso.fEmboscada));
        Reglas(60.0f, 0.0f, caso.fEmboscada);
        RandomSetSeed(7);
        const uint32_t uFrances = Infanteria(m_uFrancia);
        const uint32_t uAustriaco = Infanteria(m_uAustria);
        const THistBatalla batalla = Vence(uFrances, uAustriaco, caso.bPerseguir);
        EXPECT_TRUE(Llamado("acoger " + std::to_string(uAustriaco) + " en " +
                            std::to_string(m_World.Provincia("BAJA_AUSTRIA"))));
        EXPECT_FALSE(Llamado("capturar " + std::to_string(uAustriaco) + " por " + std::to_string(m_uFrancia)));
        // The ambushed keep 100 less the mean of 20 and 40 percent; the loser's record counts it.
        EXPECT_EQ(Soldados(uFrances), caso.uQuedanPerseguidor);
        EXPECT_EQ(batalla.bajasJugDefensor.setEjercitosEmboscada.Contains(uFrances), caso.uQuedanPerseguidor < 600);
    }
}

TEST_F(RetiradaReglasTest, AnArmyThatCannotOutrunItsPursuerOrFindsNoRefugeIsTaken)
{
    for (const bool bRefugio : {true, false})
    {
        SCOPED_TRACE(bRefugio);
        // The chance to escape is half a point: only a draw of 0 would let it go.
        Reglas(0.25f, 0.0f, -1.0f);
        RandomSetSeed(7);
        if (!bRefugio)
            m_Mundo.provinciasRefugio.clear();
        const uint32_t uFrances = Infanteria(m_uFrancia);
        const uint32_t uAustriaco = Infanteria(m_uAustria);
        const THistBatalla batalla = Vence(uFrances, uAustriaco, bRefugio);
        EXPECT_FALSE(Llamado("acoger " + std::to_string(uAustriaco) + " en " +
                             std::to_string(m_World.Provincia("BAJA_AUSTRIA"))));
        EXPECT_TRUE(Llamado("capturar " + std::to_string(uAustriaco) + " por " + std::to_string(m_uFrancia)));
        EXPECT_EQ(batalla.capturasJugAtacante.uNumUnidades, 100u) << "as the fake world counts a taken army";
        EXPECT_EQ(Soldados(uFrances), 600u);
    }
}
} // namespace
