// Two computer players of the sample's campaign, France and Austria, each with its president, a diplomatic
// minister read from a small definitions file, and economies whose resource values a test sets.
#pragma once

#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/ministers/diplomatic/Diplomatic.h"
#include "campaign_ai/ministers/economic/Economic.h"
#include "support/AICampaignFixture.h"

#include "campaign_ai/reports/ReportTestAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

/// Every price at a round value, so that the formulas can be followed by hand. Percents are written as
/// floats (25.0 for a quarter), whole numbers as integers: numbers in these files carry no type.
inline constexpr const char* kDefsDiplomatico = R"(
.CANTIDAD_MINIMA_INTERCAMBIABLE 50
.PROBABILIDAD_BASE_RENEGOCIACION_INICIATIVA_PROPIA 0.5
.PROBABILIDAD_BASE_RENEGOCIACION_INICIATIVA_AJENA 0.5
.MAXIMO_TURNOS_PARA_RESPUESTA_A_PETICION_AYUDA 3
.PRECIO_BASE_TRATADOS [ .PERMISO_DE_PASO 25.0 .MATRIMONIO 10.0 .TRATADO_COMERCIAL 10.0 .CESION_EJERCITOS 50.0 .PAZ 20.0 ]
.PRECIO_MINIMO_TRATADOS [ .PERMISO_DE_PASO 40 .MATRIMONIO 500 .CESION_EJERCITOS 0 ]
.MODIFICADOR_POR_RELACION 100.0
.MODIFICADOR_POR_AFINIDAD_POLITICA 50.0
.PRECIOS_ESPECIFICOS [ .MEJORA_RELACIONES [ .IMPORTANCIA_AMISTAD 50.0 ] ]
.PROBABILIDADES_RECHAZO [ ]
.PRECIOS_RECURSOS [
    .MODIFICADORES_EXPERIENCIA_BATALLONES [ 0.5 1.0 1.5 2.0 2.5 ]
    .MODIFICADORES_EXPERIENCIA_BARCOS [ 0.25 0.75 1.25 ]
]
.MEMORIA [ ]
)";

class CDiplomaticFixture : public CAICampaignFixture
{
protected:
    void SetUp() override
    {
        CAICampaignFixture::SetUp();
        m_Dir.Write("pres.sb", ".PERFIL [ .PERFIL_PRIMARIO [ ] .PERFIL_SECUNDARIO [ ] ]");
        m_Dir.Write("min.sb",
                    std::string(kDefsDiplomaticoVacias) + kDefsMilitarVacias +
                        ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
                        ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]");
        CargarDefs("dip.sb", kDefsDiplomatico);
        m_Estado.GetDatosMapa().m_uActTurn = 10;
        m_pFrancia = Presidente(m_uFrancia);
        m_pAustria = Presidente(m_uAustria);
        ASSERT_TRUE(m_pFrancia && m_pAustria);
    }
    void TearDown() override
    {
        m_Control.m_Presidentes.clear();
        m_pFrancia.reset();
        m_pAustria.reset();
        CAICampaignFixture::TearDown();
    }

    /// The players' definitions with the diplomatic minister's written to a file of that name.
    void CargarDefs(const std::string& sFichero, const std::string& sDiplomatico)
    {
        m_Dir.Write(sFichero, sDiplomatico);
        m_Dir.Write("defs_" + sFichero,
                    ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                    ".DEFS_MINISTRO_DIPLOMATICO \"" +
                        sFichero +
                        "\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                        ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
        ASSERT_TRUE(m_Defs.LoadFile(StrHandle("defs_" + sFichero)));
    }
    std::unique_ptr<CAIGestion_President> Presidente(uint32_t uJugador)
    {
        auto p = Construir<CAIGestion_President>();
        if (!p->Init(uJugador, m_Defs))
            return nullptr;
        m_Control.m_Presidentes[uJugador] = p.get();
        return p;
    }
    static CAIGestion_Diplomatic& Dip(CAIGestion_President& p)
    {
        return *static_cast<CAIGestion_Diplomatic*>(p.GetMinister(MINISTER_DIPLOMATIC));
    }
    CAIGestion_Diplomatic& Francia() { return Dip(*m_pFrancia); }
    CAIGestion_Diplomatic& Austria() { return Dip(*m_pAustria); }
    static TAIGestionEconomicReport& Economia(CAIGestion_President& p)
    {
        auto& eco = *static_cast<CAIGestion_Economic*>(p.GetMinister(MINISTER_ECONOMIC));
        return CAIGestionReportTestAccess::Data(eco.GetReportData());
    }
    /// Resource values of money, raw materials and food, and the money produced per turn.
    static void SetEconomia(CAIGestion_President& p, float v0, float v1, float v2, int32_t iProduccion)
    {
        TAIGestionEconomicReport& e = Economia(p);
        e.VRs.vRiqueza[0] = v0;
        e.VRs.vRiqueza[1] = v1;
        e.VRs.vRiqueza[2] = v2;
        e.produccion.iDinero = iProduccion;
    }
    TDatosAIDiplomatica& Memoria(uint32_t uJugador)
    {
        return m_Estado.GetDatosIAGestion()->GetIADiplomatica(uJugador);
    }
    /// A message of the kind from France to Austria.
    TMensajeDiplomatico Mensaje(int32_t iTipo) const
    {
        TMensajeDiplomatico m;
        m.tipo = iTipo;
        m.uIDJugadorEmisor = m_uFrancia;
        m.uIDJugadorReceptor = m_uAustria;
        return m;
    }

    CSBNode m_Defs;
    std::unique_ptr<CAIGestion_President> m_pFrancia;
    std::unique_ptr<CAIGestion_President> m_pAustria;
};
