// An evaluator over the sample campaign's definitions and a fake world's state, for the rule queries that
// read definitions and units.
#pragma once

#include "RulesTestSupport.h"

#include "support/FakeCampaignWorld.h"
#include "support/SampleCampaign.h"

#include <memory>

class SampleRulesTest : public RulesTest
{
protected:
    /// Runs Init with the files as the test set them in m_Textos; false when it fails.
    bool Crear()
    {
        m_pEvaluador = std::make_unique<CEvaluadorReglas>(ServiciosMuestra());
        m_uFrancia = m_World.Jugador("JUG_FRANCIA");
        m_uAustria = m_World.Jugador("JUG_AUSTRIA");
        return Init(*m_pEvaluador, &m_World, &m_World, m_pConflictos, &m_World, &m_World, &m_World,
                    m_pDiplomacia, m_pHerederos, &m_World);
    }
    /// m_Servicios with the sample's definitions and the fake world's state.
    CEvaluadorReglas::SServicios ServiciosMuestra()
    {
        CEvaluadorReglas::SServicios servicios = m_Servicios;
        servicios.pDefTropas = &m_Sample.m_Defs.GetDefTropas();
        servicios.pDefBarcos = &m_Sample.m_Defs.GetDefBarcos();
        servicios.pDefConstrucciones = &m_Sample.m_Defs.GetDefConstrucciones();
        servicios.pDefTecnologias = &m_Sample.m_Defs.GetDefTecnologias();
        servicios.pDefJugadores = &m_Sample.m_Defs.GetDefJugadores();
        servicios.pDefProvincias = &m_Sample.m_Defs.GetDefProvincias();
        servicios.pIdxDefsConverter = &m_Sample.m_Defs.GetIdxDefsConverter();
        servicios.pEstadoJuego = &m_World.GetEstado();
        servicios.pDefPaises = &m_Sample.m_Defs.GetDefPaises();
        return servicios;
    }
    /// A French battalion of the kind with that life left of its whole.
    SBatallon* Batallon(const char* pszKind, int32_t iVidaActual, int32_t iVidaTotal)
    {
        SBatallon* pBatallon =
            m_World.GetEstado().AddBatallon(m_Sample.Tropa(pszKind, "FRANCIA"), m_uFrancia, 0);
        if (pBatallon != nullptr)
        {
            pBatallon->Atributos.m_VidaActual = iVidaActual;
            pBatallon->Atributos.m_VidaTotal = iVidaTotal;
        }
        return pBatallon;
    }

    CEvaluadorReglas::SServicios m_Servicios; ///< services beyond the definitions and the state
    CEvaluadorConflictos* m_pConflictos = nullptr;
    svcGestorDiplomacia* m_pDiplomacia = nullptr;
    svcGestorHerederos* m_pHerederos = nullptr;
    CSampleCampaign m_Sample;
    CFakeCampaignWorld m_World{m_Sample.m_Defs};
    std::unique_ptr<CEvaluadorReglas> m_pEvaluador;
    uint32_t m_uFrancia = 0;
    uint32_t m_uAustria = 0;
};
