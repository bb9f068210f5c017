// CAIGestion_Technologic: the technologic minister of an AI president. At the start of each of its player's
// turns it sets the science conversion bar and, when nothing is being researched, picks the next technology
// by a weighted score and queues its research; it judges the script's research and science-bar orders.
#pragma once

#include "campaign_ai/Minister.h"
#include "campaign_ai/reports/TechnologicReport.h"
#include "core/sb/ScriptBlockManager.h"

class svcDefTecnologias;
class svcGeneradorTecnologias;
class svcGestorJugadores;
class svcGestorTecnologias;
struct sDefTecnologia;

class CAIGestion_Technologic final : public CAIGestion_Minister
{
public:
    /// The weights of the technology score.
    struct TPesosCoeficiente
    {
        float fInteresRama = 0.0f;
        float fIncidenciaProduccion = 0.0f;
        float fDistTechOrdenada = 0.0f;
        float fNumTurnos = 0.0f;
        float fNumTechHabilitadas = 0.0f;
        float fNumTechAyudaHabilitar = 0.0f;
        float fDistTechRaiz = 0.0f;
        float fNumJugConocenTech = 0.0f;
        float fTechConEdificio = 0.0f;
    };
    /// Shares of the science bar, from percentages in the file.
    struct TValoresConversionCiencia
    {
        float fValorMaximo = 0.0f;
        float fModificadorEdificio = 0.0f;
        float fModificadorTecnologia = 0.0f;
    };
    struct TAIDefs
    {
        TPesosCoeficiente pesosCoeficiente;
        TValoresConversionCiencia valoresConversionCiencia;
    };
    /// What the score of one candidate reads besides its definition.
    struct TContexto
    {
        uint32_t uMinTurnos = 1;     ///< T: the fewest turns of any candidate, at least 1
        uint32_t uMaxHabilitadas = 0; ///< E
        uint32_t uMaxAyuda = 0;       ///< A
        float fEscasez = 0.0f;        ///< S: 0.25 per scarce resource
        float VR[4] = {};            ///< money, raw materials, food, population
        uint32_t uIngresoCiencia = 0; ///< the player's science per turn, for the turns' estimates
    };

    CAIGestion_Technologic() = default;
    ~CAIGestion_Technologic() override;

    int32_t GetTipoMinistro() const override { return MINISTER_TECHNOLOGIC; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_TechnologicReport& GetReportData() { return m_Report; }
    void UpdateReport(bool bCompleto) override { m_Report.Update(bCompleto); }
    bool CheckNewTurn() override;
    float EvaluatePreference(const TAIGestionOrder& orden) override { return orden.fPrioridad; }
    void EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden) override;
    void GetOrderCost(sRiquezas& coste, const TAIGestionOrder& /*orden*/) override { coste = sRiquezas(); }
    bool LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero) override;
    void Shutdown() override;
    void ClearOrders() override;

    float GetMinimoConversion() const { return fMinimoConversion; }
    void SetMinimoConversion(float fValor);
    /// A refused research or building order moves the bar by its modifier, within the turn's bounds.
    void AdjustConversion(const TAIGestionOrder& orden);
    void UpdateScienceConversion();
    /// The best-scoring enabled technology, the first of equal scores; 0 when none scores above 0.
    uint32_t ChooseTechnology();
    float Score(uint32_t uIdx, const TContexto& contexto) const;

    const TAIDefs& GetAIDefs() const { return m_AIDefs; }
    float GetValorConversion() const { return fValorConversion; }
    float GetMaximoConversion() const { return fMaximoConversion; }

    /// The turns the technology's research needs at that science income: its cost over the income,
    /// rounded up; 0 for a technology that costs nothing.
    uint32_t EstimarTurnos(uint32_t uIdx, uint32_t uIngresoCiencia) const;

private:
    bool ReadDefs(const StrHandle& hFichero);
    bool Investigando() const;

    TServiceHandle<svcDefTecnologias> m_svcDefTecnologias;
    TServiceHandle<svcGeneradorTecnologias> m_svcGeneradorTecnologias;
    TServiceHandle<svcGestorTecnologias> m_svcGestorTecnologias;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    CAIGestion_TechnologicReport m_Report;
    CScriptBlockManager m_sbDefs;
    TAIDefs m_AIDefs;
    float fValorConversion = 0.0f;
    float fMinimoConversion = 0.0f;
    float fMaximoConversion = 0.0f;
};
