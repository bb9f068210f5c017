// CAIGestion_Militar: the militar minister of an AI president.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/graph/DatosConfiguracion.h"
#include "campaign_ai/graph/MilitarRelaciones.h"
#include "campaign_ai/ministers/MinisterNotBuilt.h"
#include "campaign_ai/reports/MilitarReport.h"

class svcGestorJugadores;
class svcGestorRelaciones;

class CAIGestion_Militar final : public CAIGestion_MinisterNotBuilt
{
public:
    CAIGestion_Militar() : CAIGestion_MinisterNotBuilt("military") {}

    int32_t GetTipoMinistro() const override { return MINISTER_MILITAR; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_MilitarReport& GetReportData() { return m_Report; }

    /// The military minister's own start: the definitions and its player.
    bool Init(IAIGestion_President* pPresident, const StrHandle& hFichero, uint32_t uIDJugador);
    /// The orders go, and the relations are read again: the president clears them as each turn begins.
    void ClearOrders() override;

    /// Rebuilds the relations snapshot from every ordered pair of the campaign's players; empty without the
    /// players or relations service.
    void ActualizarRelaciones();
    const CAIGestion_MilitarRelaciones& GetRelaciones() const { return m_svcMilitarRelaciones; }
    svcAIGestion_DatosConfiguracion& GetDatosConfiguracion() { return m_svcAIGestion_DatosConfiguracion; }

private:
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    svcAIGestion_DatosConfiguracion m_svcAIGestion_DatosConfiguracion;
    CAIGestion_MilitarRelaciones m_svcMilitarRelaciones;
    CAIGestion_MilitarReport m_Report;
};
