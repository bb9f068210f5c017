// CAIGestion_EconomicReport: the economic minister's report: resource values, income and expenses, the
// player's countries and their buildings, and its trade routes.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/reports/EconomicRecords.h"
#include "campaign_ai/reports/Report.h"
#include "core/sb/ScriptBlockManager.h"

#include <map>
#include <set>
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
class svcGestorMilitar;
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
    /// Reads the definitions file; true exactly when it names at least one evaluation turn.
    bool LoadDefs(const StrHandle& hFichero);
    /// Recomputes the record for the minister's player; an eliminated player's record keeps its content.
    bool Update(bool bCompleto) override;
    /// Recomputes the records of the other players' presidents, in the players' order, so that what this
    /// player reads of them is of the campaign as it stands now, in a game loaded as in one never saved.
    void ActualizarAjenos();
    /// The resource values with the amounts added: absolute, or relative to the other players' values.
    sPorcentajeRiquezas EvaluarVRs(bool bAbsoluto, const sRiquezas& ingresoExtra, const sRiquezas& gastoExtra,
                                   const sRiquezas& cambioIngreso, bool bForzar);
    /// How much of a resource (0 money .. 3 population) moves its value by the delta; 0 for another kind.
    int32_t EvaluarCambioVR(uint32_t uTipo, float fDelta) const;

    /// One resource value: expenses over income (0.1 at least, 10 at most), blended with 1 by the share m
    /// of the evaluation window already played.
    static float ValorVR(int32_t iGasto, int32_t iIngreso, float fMezcla);
    /// The importance of one country before the shares are taken: its seniority, influence ring,
    /// development and wealth, each weighed.
    struct TImportanciaPais
    {
        bool bInicial = false;
        uint32_t uTurnoAnexion = 1; ///< the turn it joined; at least 1
        uint32_t uAnillo = 0;       ///< influence ring 0..3
        float fDesarrollo = 0.0f;
        float fRiqueza = 0.0f;
    };
    static float Importancia(const TPesosImportanciaPais& pesos, const TImportanciaPais& pais, uint32_t t0,
                             float t1, float t2);
    /// Stores the routes under both orders of their ends, with their ends as destinations, and counts the
    /// live ones once.
    static void GuardarRutas(const std::map<TAIGestionExtremosRuta, uint32_t>& rutas,
                             std::map<TAIGestionExtremosRuta, uint32_t>& destino, std::set<uint32_t>& destinos,
                             uint32_t& uNumRutas);
    TPaises::const_iterator GetPaisReport(uint32_t uIDPais) const override;
    const TAIGestionEconomicReport* GetData() const override { return &m_Data; }
    const TAIGestionEconomicReport* GetDataJugador(uint32_t uIDJugador) const override;
    const TAIDefs& GetAIDefs() const { return m_AIDefs; }
    bool IsInitialised() const { return m_bInit; }

private:
    friend class CAIGestionReportTestAccess; ///< tests fill the record that Update computes

    uint32_t GetIDJugador() const;
    sPorcentajeRiquezas CalcularVRs(bool bAbsoluto, const sRiquezas& ingresoExtra, const sRiquezas& gastoExtra,
                                    const sRiquezas& cambioIngreso, bool bForzar, sRiquezas& ingresos,
                                    sRiquezas& gastos);
    /// Income and expenses over the window: recorded, current, projected, less what is paid already.
    void CalcularTotales(const sRiquezas& cambioIngreso, sRiquezas& ingresos, sRiquezas& gastos);
    /// The income of the next N turns: constructions and the research finishing in each turn are assumed
    /// in place from that turn on, the income taken again whenever one of them improves production.
    sRiquezas IngresosProyectados(uint32_t N, const sRiquezas& cambioIngreso);
    sRiquezas ProduccionPagada() const;
    sRiquezas ConsumoMejoras() const;
    sRiquezas Reservado() const;
    void AnadirConstrucciones(uint32_t uIDPais, bool bPropio);
    void CalcularImportancia();
    void CalcularDesarrollo();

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
    TServiceHandle<svcGestorMilitar> m_svcGestorMilitar;
    bool m_bInit = false;
    TAIDefs m_AIDefs;
    TAIGestionEconomicReport m_Data;
    CAIGestion_Minister* m_pMinistro = nullptr;
    CScriptBlockManager m_sbDefs;
};
