// The forced-recruitment period of the rule applier through the turn notifier, on the sample campaign's
// definitions: the notices follow the phases and the evaluator's answer follows the period.
#include "SampleRulesTest.h"

#include "campaign/rules/applier/AplicadorReglas.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "support/FakeReglasWorld.h"

#include <memory>

namespace
{
// Joins a real evaluator, notifier and applier, while the other services record their calls in
// m_Log. The tests move a period on through the notifier's turn starts, so each change shows up as
// a notice in the log.
class AplicadorReclutamientoTest : public SampleRulesTest
{
protected:
    // The rule text is set before Crear, and Crear runs before Init because Init takes the
    // evaluator held in m_pEvaluador. The checks are EXPECT because GoogleTest's ASSERT macros
    // return from the function, which a constructor does not allow.
    AplicadorReclutamientoTest()
    {
        // Two active turns and three waiting turns make a cycle of five, so five turn starts are
        // enough to see one exit and one new entry.
        m_Textos[CEvaluadorReglas::FICHERO_TECNOLOGIAS] =
            ".RECLUTAMIENTO_FORZOSO [ .TURNOS_ESPERA 3 .TURNOS_ACTIVO 2 .PORCENTAJE_AHORRO 50.0 ]\n.ALTO_MANDO [ ]\n";
        EXPECT_TRUE(Crear());
        m_Jugadores.Nuevo(m_uFrancia);
        CAplicadorReglas::SDefiniciones defs;
        defs.pConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        m_pAplicador = std::make_unique<CAplicadorReglas>(defs);
        EXPECT_TRUE(m_Notificador.Init());
        EXPECT_TRUE(m_pAplicador->Init(&m_Jugadores, &m_Mapa, &m_Diplomacia, &m_Militar, &m_Comercio,
                                       &m_Notificador, &m_Relaciones, &m_Tecnologias, &m_Construcciones,
                                       m_pEvaluador.get(), &m_Quests, &m_Herederos, nullptr));
    }

    // Declared ahead of the services built from it, since members are constructed in declaration
    // order.
    TRegistroReglas m_Log;
    CReglasJugadores m_Jugadores{m_Log};
    CReglasMapa m_Mapa{m_Log};
    CReglasMilitar m_Militar{m_Log};
    CReglasQuests m_Quests{m_Log};
    CReglasDiplomacia m_Diplomacia{m_Log};
    CReglasComercio m_Comercio{m_Log};
    CReglasRelaciones m_Relaciones{m_Log};
    CReglasTecnologias m_Tecnologias{m_Log};
    CReglasConstrucciones m_Construcciones{m_Log};
    CReglasHerederos m_Herederos{m_Log};
    svcNotificadorTurnos m_Notificador{&m_World.GetEstado()};
    // Last member, so it is destroyed before the services and the notifier whose pointers it was
    // given.
    std::unique_ptr<CAplicadorReglas> m_pAplicador;
};

TEST_F(AplicadorReclutamientoTest, PeriodsAlternateWithTheirNotices)
{
    const uint32_t uTecnologia = m_Sample.Idx("RECLUTAMIENTO_FORZOSO", DEFCTX_TECNOLOGIAS);
    ASSERT_NE(uTecnologia, 0u);
    const std::string sJugador = std::to_string(m_uFrancia);
    const std::string sEntrada = "aviso " + sJugador + " " + sJugador;
    m_pAplicador->OnTecnologiaInvestigada(m_uFrancia, uTecnologia);
    EXPECT_EQ(m_Log, (TRegistroReglas{sEntrada + " 0 NG_ENTRADA_PERIODO_RECLUTAMIENTO_FORZOSO []"}));
    EXPECT_TRUE(m_pEvaluador->IsPeriodoReclutamientoForzosoActivo(m_uFrancia, uTecnologia));

    // One entry per turn start: the first line logged, or "-" when the turn passes without a
    // notice.
    std::vector<std::string> porTurno;
    for (int iTurno = 1; iTurno <= 5; ++iTurno)
    {
        m_Log.clear();
        m_Notificador.OnInicioTurnoJugador(m_uFrancia);
        porTurno.push_back(m_Log.empty() ? "-" : m_Log.front());
        if (iTurno == 2)
            EXPECT_FALSE(m_pEvaluador->IsPeriodoReclutamientoForzosoActivo(m_uFrancia, uTecnologia));
    }
    const std::string sSalida = sEntrada + " 2 NG_SALIDA_PERIODO_RECLUTAMIENTO_FORZOSO []";
    // The 2 active turns end at the second start, and the 3 waiting turns that follow end at the
    // fifth (2 + 3).
    EXPECT_EQ(porTurno, (std::vector<std::string>{"-", sSalida, "-", "-",
                                                  sEntrada + " 2 NG_ENTRADA_PERIODO_RECLUTAMIENTO_FORZOSO []"}));
    EXPECT_TRUE(m_pEvaluador->IsPeriodoReclutamientoForzosoActivo(m_uFrancia, uTecnologia));
}

TEST_F(AplicadorReclutamientoTest, OtherMessagesAndLostEntriesAreIgnored)
{
    const uint32_t uTecnologia = m_Sample.Idx("RECLUTAMIENTO_FORZOSO", DEFCTX_TECNOLOGIAS);
    const sMsg otro = sMsg::Make(0, m_uFrancia, 2, uTecnologia, 0);
    const sMsg sinEntrada = sMsg::Make(0, m_uFrancia, 3, uTecnologia, 0);
    // Handed over directly, bypassing the notifier. OnTecnologiaInvestigada was not called first,
    // so there is no period for either message to change.
    m_pAplicador->OnMessage(&otro);
    m_pAplicador->OnMessage(&sinEntrada);
    EXPECT_TRUE(m_Log.empty());
}
} // namespace
