// CAIGestion_TechnologicReport: the technologic minister's report: the technologies the player can research.
#pragma once

#include "campaign_ai/ServiceHandle.h"
#include "campaign_ai/reports/Report.h"

#include <cstdint>
#include <set>

class svcDefJugadores;
class svcDefTecnologias;
class svcGestorJugadores;
class svcGestorTecnologias;

struct TAIGestionTechnologicReport
{
    std::set<uint32_t> m_TecnologiasInvestigables; ///< technology IDs the player can research now
};

class IAIGestion_TechnologicReport : public IAIGestion_Report
{
public:
    int32_t GetTipo() const override { return 3; }
    virtual const TAIGestionTechnologicReport* GetData() const = 0;
};

class CAIGestion_TechnologicReport final : public IAIGestion_TechnologicReport
{
public:
    bool Init(CAIGestion_Minister* pMinistro);
    /// Uninitialised; an initialised report also forgets its technologies.
    void Release();
    bool Update(bool bCompleto) override;
    const TAIGestionTechnologicReport* GetData() const override { return &m_Data; }
    bool IsInitialised() const { return m_bInit; }
    /// The first technology the player is researching; 0 when none.
    uint32_t GetTecnologiaEnCurso() const { return m_uTecnologiaEnCurso; }

private:
    TServiceHandle<svcGestorJugadores> m_svcGestorJugadores;
    TServiceHandle<svcGestorTecnologias> m_svcGestorTecnologias;
    TServiceHandle<svcDefTecnologias> m_svcDefTecnologias;
    TServiceHandle<svcDefJugadores> m_svcDefJugadores;
    bool m_bInit = false;
    TAIGestionTechnologicReport m_Data;
    uint32_t m_uTecnologiaEnCurso = 0;
    CAIGestion_Minister* m_pMinistro = nullptr;
};
