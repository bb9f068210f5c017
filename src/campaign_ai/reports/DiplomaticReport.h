// CAIGestion_DiplomaticReport: the diplomatic minister's report: four needs in 0..1.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/reports/Report.h"

// Reduces the player's diplomatic standing to a small record of needs. Init stores the minister
// before it calls Update, because Update takes the player from the minister and leaves the record
// at zero without one. Update rebuilds the record in place, so a pointer obtained from GetData
// stays valid while the report lives and shows the latest values.
class CEvaluadorReglas;
class svcGestorHistorial;
class svcGestorJugadores;

struct TAIGestionDiplomaticReport
{
    float fHabilitaDiplomacia = 0.0f;
    float fHabilitaTrueque = 0.0f;
    float fMejoraInfluenciaGeografica = 0.0f;
    float fMejoraInfluenciaExpansion = 0.0f;
};

class IAIGestion_DiplomaticReport : public IAIGestion_Report
{
public:
    int32_t GetTipo() const override { return 1; }
    virtual const TAIGestionDiplomaticReport* GetData() const = 0;
};

class CAIGestion_DiplomaticReport final : public IAIGestion_DiplomaticReport
{
public:
    /// Stores the minister and updates; the initialised flag.
    bool Init(CAIGestion_Minister* pMinistro);
    // Clears only the flag; the minister and the last record stay readable.
    void Release() { m_bInit = false; }
    bool Update(bool bCompleto) override;
    const TAIGestionDiplomaticReport* GetData() const override { return &m_Data; }
    bool IsInitialised() const { return m_bInit; }

private:
    TServiceHandle<CEvaluadorReglas> m_CEvaluadorReglas;
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcGestorHistorial> m_svcGestorHistorial;
    bool m_bInit = false;
    TAIGestionDiplomaticReport m_Data;
    CAIGestion_Minister* m_pMinistro = nullptr;
};
