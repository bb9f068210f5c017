// The conflict dialogs: a land conflict ('DG_1': armies, reinforcements, the garrison) and a conflict at
// sea ('DG_2': fleets), each summing up both sides before the player fights, settles or retreats.
#pragma once

#include "campaign_screens/cells/InfoEjercitoVisorMatrizObj.h"
#include "campaign_screens/conflicts/DlgConflictoBase.h"

class CIdSet;

class CUIC_DlgResolucionConflictos final : public CDlgConflictoBase
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGRESOLUCIONCONFLICTOS";
    /// Battalions a garrison cell shows at most.
    static constexpr uint32_t kBatallonesPorCeldaAcuartelada = 6;

    explicit CUIC_DlgResolucionConflictos(CProc* pParent) : CDlgConflictoBase(pParent) {}

    void Stop() override
    {
        CDlgConflictoBase::Stop();
        m_pMatrizRefuerzos = nullptr;
    }
    CUIC_VisorMatrizCtrls* GetMatrizRefuerzos() const { return m_pMatrizRefuerzos; }

private:
    void FillTamanos() override;
    void FillMatrices() override;
    bool StartMatricesPropias(const CSBNode& params) override;
    void ClearMatricesPropias() override;
    void AddEjercitos(CUIC_VisorMatrizCtrls* pMatriz, const CIdSet& setEjercitos);
    void AddAcuartelados(CUIC_VisorMatrizCtrls* pMatriz);
    /// A cell from the definition's block of that key joins the grid; one that cannot start is dropped.
    void AddCeldaEjercito(CUIC_VisorMatrizCtrls* pMatriz, const char* pszParams,
                          const CInfoEjercitoVisorMatrizObj::TInitInfoEjercito& info);

    CUIC_VisorMatrizCtrls* m_pMatrizRefuerzos = nullptr;
};

class CUIC_DlgResolucionConflictosBarcos final : public CDlgConflictoBase
{
public:
    static constexpr const char* kFactoryKey = "UIC_DLGRESOLUCIONCONFLICTOSBARCOS";

    explicit CUIC_DlgResolucionConflictosBarcos(CProc* pParent) : CDlgConflictoBase(pParent) {}

private:
    void FillTamanos() override;
    void FillMatrices() override;
    void AddFlotas(CUIC_VisorMatrizCtrls* pMatriz, const CIdSet& setFlotas);
};
