// CAIGestion_MilitarReport: the military minister's report over its barracks, ports and forces.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/reports/MilitarRecords.h"
#include "campaign_ai/reports/Report.h"

class CEvaluadorConflictos;
class CEvaluadorReglas;
class svcAIGestion_DatosConfiguracion;
class svcDefBarcos;
class svcDefTropas;
class svcEstadoJuego;
class svcGestorJugadores;
class svcGestorMilitar;
class svcGestorRelaciones;
class svcMapaGestion;

class IAIGestion_MilitarReport : public IAIGestion_Report
{
public:
    int32_t GetTipo() const override { return 0; }
    virtual const TAIGestionMilitarReport* GetData() const = 0;
    /// The preference of a battalion kind (its flag) at a barracks; 0.0 for an unknown barracks or flag.
    virtual float GetPreferenciaBatallon(uint32_t dwTipo, uint32_t uIDEdificio) const = 0;
    /// The preference of a ship kind 0..2 at a port; 0.0 for another kind or an unknown port.
    virtual float GetPreferenciaBarco(uint32_t uTipo, uint32_t uIDEdificio) const = 0;
    virtual float GetValorCuartel(uint32_t uID) const = 0;
    virtual float GetValorPuerto(uint32_t uID) const = 0;
    virtual float GetMejoraBatallon(uint32_t uID) const = 0;
    virtual float GetMejoraBarco(uint32_t uID) const = 0;
};

class CAIGestion_MilitarReport final : public IAIGestion_MilitarReport
{
public:
    bool Init(CAIGestion_Minister* pMinistro);
    void Release() { m_bInit = false; }
    bool Update(bool bCompleto) override;
    const TAIGestionMilitarReport* GetData() const override { return &m_Data; }
    float GetPreferenciaBatallon(uint32_t dwTipo, uint32_t uIDEdificio) const override;
    float GetPreferenciaBarco(uint32_t uTipo, uint32_t uIDEdificio) const override;
    float GetValorCuartel(uint32_t uID) const override;
    float GetValorPuerto(uint32_t uID) const override;
    float GetMejoraBatallon(uint32_t uID) const override;
    float GetMejoraBarco(uint32_t uID) const override;
    bool IsInitialised() const { return m_bInit; }

private:
    friend class CAIGestionReportTestAccess; ///< tests fill the record that Update computes

    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    TServiceHandle<CEvaluadorConflictos> m_CEvaluadorConflictos;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcDefTropas> m_svcDefTropas;
    TServiceHandle<svcGestorRelaciones> m_svcGestorRelaciones;
    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    TServiceHandle<svcAIGestion_DatosConfiguracion> m_svcAIGestion_DatosConfiguracion;
    TServiceHandle<CEvaluadorConflictos> m_CEvaluadorConflictos2; ///< a second handle to the same service
    TServiceHandle<svcDefBarcos> m_svcDefBarcos;
    bool m_bInit = false;
    TAIGestionMilitarReport m_Data;
    CAIGestion_Minister* m_pMinistro = nullptr;
};
