// CAIGestion_EconomicReport: the economic minister's report: resource values, income and expenses, the
// player's countries and their buildings, and its trade routes.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/reports/EconomicRecords.h"
#include "campaign_ai/reports/Report.h"
#include "core/sb/ScriptBlockManager.h"

#include <vector>

class CEvaluadorReglas;
class IAIGestionControl;
class svcDefConstrucciones;
class svcDefPaises;
class svcDefTecnologias;
class svcDefTropas;
class svcEstadoJuego;
class svcGeneradorBarcos;
class svcGeneradorConstrucciones;
class svcGeneradorTecnologias;
class svcGeneradorTropas;
class svcGestorComercial;
class svcGestorHistorial;
class svcGestorJugadores;
class svcIdxDefsConverter;
class svcMapaGestion;

class IAIGestion_EconomicReport : public IAIGestion_Report
{
public:
    using TPaises = std::vector<TAIGestionEconomicPaisReport>;

    int32_t GetTipo() const override { return 2; }
    /// The first country record with that ID, or the end of reportPaises.
    virtual TPaises::const_iterator GetPaisReport(uint32_t uIDPais) const = 0;
    virtual const TAIGestionEconomicReport* GetData() const = 0;
    /// The economic data of another player's president; null when there is none.
    virtual const TAIGestionEconomicReport* GetDataJugador(uint32_t uIDJugador) const = 0;
};

class CAIGestion_EconomicReport final : public IAIGestion_EconomicReport
{
public:
    struct TPesosImportanciaPais
    {
        float fAntiguedad = 0.0f;
        float fZonaInfluencia = 0.0f;
        float fNivelDesarrollo = 0.0f;
        float fProduccionRiqueza = 0.0f;
        float fPresenciaEnemiga = 0.0f;
    };
    struct TAIDefs
    {
        TPesosImportanciaPais pesosImportanciaPais;
        uint32_t uNumTurnosEvaluacionVR = 0; ///< turns over which resource values are evaluated
    };

    /// Stores the minister and loads the definitions; initialised, and updated, only when they load.
    bool Init(CAIGestion_Minister* pMinistro, const StrHandle& hFichero);
    void Release() { m_bInit = false; }
    /// Reads the definitions file; true exactly when it names the number of evaluation turns.
    bool LoadDefs(const StrHandle& hFichero);
    bool Update(bool bCompleto) override;
    TPaises::const_iterator GetPaisReport(uint32_t uIDPais) const override;
    const TAIGestionEconomicReport* GetData() const override { return &m_Data; }
    const TAIGestionEconomicReport* GetDataJugador(uint32_t uIDJugador) const override;
    const TAIDefs& GetAIDefs() const { return m_AIDefs; }
    bool IsInitialised() const { return m_bInit; }

private:
    friend class CAIGestionReportTestAccess; ///< tests fill the record that Update computes

    TServiceHandle<svcDefPaises> m_svcDefPaises;
    TServiceHandle<svcDefTropas> m_svcDefTropas;
    TServiceHandle<svcDefConstrucciones> m_svcDefConstrucciones;
    TServiceHandle<svcDefTecnologias> m_svcDefTecnologias;
    TServiceHandle<svcGestorHistorial> m_svcGestorHistorial;
    TServiceHandle<svcGeneradorBarcos> m_svcGeneradorBarcos;
    TServiceHandle<svcGeneradorTropas> m_svcGeneradorTropas;
    TServiceHandle<svcGeneradorConstrucciones> m_svcGeneradorConstrucciones;
    TServiceHandle<svcGeneradorTecnologias> m_svcGeneradorTecnologias;
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcIdxDefsConverter> m_svcIdxDefsConverter;
    TServiceHandle<svcGestorComercial> m_svcGestorComercial;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcMapaGestion> m_svcMapaGestion;
    TServiceHandle<svcEstadoJuego> m_svcEstadoJuego;
    TServiceHandle<IAIGestionControl> m_IAIGestionControl;
    bool m_bInit = false;
    TAIDefs m_AIDefs;
    TAIGestionEconomicReport m_Data;
    CAIGestion_Minister* m_pMinistro = nullptr;
    CScriptBlockManager m_sbDefs;
};
