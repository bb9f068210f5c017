// CAIGestion_EconomicReport: life cycle, definitions, update and the country and other players' getters.
#include "campaign_ai/reports/EconomicReport.h"

#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign_ai/President.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>
#include <vector>

// Loads the settings of the economic report and gives access to its own and other players'
// results. Init stores the minister first, since Update takes the player from it, and updates only
// once LoadDefs has accepted the file. Other players are reached through the control service,
// their president and that president's report, and a gap in that chain means there is no data. The
// relative resource values depend on this path, so they are as fresh as the other reports were
// when read.
bool CAIGestion_EconomicReport::Init(CAIGestion_Minister* pMinistro, const StrHandle& hFichero)
{
    m_pMinistro = pMinistro;
    m_bInit = LoadDefs(hFichero);
    if (m_bInit)
        Update(true);
    return m_bInit;
}

bool CAIGestion_EconomicReport::LoadDefs(const StrHandle& hFichero)
{
    const std::string sFichero = hFichero ? hFichero.Text() : "";
    if (!m_sbDefs.SetFile(hFichero))
        return false;
    // Remembers whether this call does the loading, so that a block already loaded by someone else
    // is not unloaded at the end.
    const bool bCargar = !m_sbDefs.IsLoad();
    if (bCargar && !m_sbDefs.Load())
    {
        platform::LogLine("economic report: \"" + sFichero + "\" did not load");
        return false;
    }
    const CSBNode& raiz = m_sbDefs.GetRoot();
    bool bOk = raiz.HasKey("NUM_TURNOS_EVALUACION_VR");
    if (!bOk)
        platform::LogLine("economic report: \"" + sFichero + "\" lacks \"NUM_TURNOS_EVALUACION_VR\"");
    else
    {
        const int32_t iTurnos = raiz.GetChild("NUM_TURNOS_EVALUACION_VR").GetInt(1);
        // The values blend over that many turns: fewer than one leaves the blending undefined.
        bOk = iTurnos >= 1;
        if (!bOk)
            platform::LogLine("economic report: \"" + sFichero + "\" gives \"NUM_TURNOS_EVALUACION_VR\" below 1");
        // A rejected count is stored as 0; the calculations raise it to 1 before dividing by it.
        m_AIDefs.uNumTurnosEvaluacionVR = bOk ? static_cast<uint32_t>(iTurnos) : 0;
    }
    if (bOk)
    {
        // Scripts get the same window length as the report, and only after it has passed the
        // check.
        if (CScriptHost* pHost = CScriptHost::Get())
            pHost->SetGlobalInt(static_cast<int32_t>(m_AIDefs.uNumTurnosEvaluacionVR), "NUM_TURNOS_VR");
        const CSBNode pesos = raiz.GetChild("PESOS_IMPORTANCIA_PAIS");
        TPesosImportanciaPais& p = m_AIDefs.pesosImportanciaPais;
        // A weight missing from the file is 0, which drops that factor from the importance instead
        // of failing the load.
        p.fAntiguedad = pesos.GetChild("ANTIGUEDAD_PAIS").GetFloat(0.0f);
        p.fZonaInfluencia = pesos.GetChild("ZONA_INFLUENCIA").GetFloat(0.0f);
        p.fNivelDesarrollo = pesos.GetChild("NIVEL_DESARROLLO").GetFloat(0.0f);
        p.fProduccionRiqueza = pesos.GetChild("PRODUCCION_RIQUEZA").GetFloat(0.0f);
        p.fPresenciaEnemiga = pesos.GetChild("PRESENCIA_ENEMIGA").GetFloat(0.0f);
    }
    if (bCargar)
        m_sbDefs.Unload();
    return bOk;
}

IAIGestion_EconomicReport::TPaises::const_iterator
CAIGestion_EconomicReport::GetPaisReport(uint32_t uIDPais) const
{
    return std::find_if(
        m_Data.reportPaises.begin(), m_Data.reportPaises.end(),
        [uIDPais](const TAIGestionEconomicPaisReport& pais) { return pais.uIDPais == uIDPais; });
}

void CAIGestion_EconomicReport::ActualizarAjenos()
{
    IAIGestionControl* pControl = m_IAIGestionControl.Get();
    if (pControl == nullptr || m_svcGestorJugadores.Get() == nullptr)
        return;
    std::vector<uint32_t> jugadores;
    m_svcGestorJugadores->GetIDsJugadores(jugadores);
    for (const uint32_t uOtro : jugadores)
    {
        // The own report is left out, and a president of another kind fails the cast and is
        // skipped.
        auto* pAI = uOtro != GetIDJugador()
                        ? dynamic_cast<IAIGestion_President*>(pControl->GetPresidente(uOtro))
                        : nullptr;
        // The order does not affect the absolute values, which use nothing of other players. The
        // relative values of a report updated early still rest on the old values of those after
        // it.
        if (IAIGestion_EconomicReport* pReport = pAI != nullptr ? pAI->GetEconomicReport() : nullptr)
            pReport->Update(true);
    }
}

const TAIGestionEconomicReport* CAIGestion_EconomicReport::GetDataJugador(uint32_t uIDJugador) const
{
    IAIGestionControl* pControl = m_IAIGestionControl.Get();
    ICampaignAIPresident* pPresidente = pControl != nullptr ? pControl->GetPresidente(uIDJugador) : nullptr;
    // Casting a null president gives null, so a missing control service and an unknown player end
    // the same way.
    auto* pAI = dynamic_cast<IAIGestion_President*>(pPresidente);
    IAIGestion_EconomicReport* pReport = pAI != nullptr ? pAI->GetEconomicReport() : nullptr;
    return pReport != nullptr ? pReport->GetData() : nullptr;
}

#include "platform/Safeguards.h"
