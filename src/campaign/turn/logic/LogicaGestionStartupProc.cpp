// The campaign logic's start-up proc, and the factory keys of the campaign mode's procs.
#include "campaign/turn/logic/LogicaGestionStartupProc.h"

#include "campaign/diplomacy/Quest.h"
#include "campaign/turn/driver/AIGestionControlBaseProc.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign/turn/logic/ModeloGestionStartupProc.h"
#include "campaign/turn/driver/AIGestionJugadorHumanoAutomatico.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"

// Creates the procs of a start list beside this proc rather than below it, and registers the
// campaign mode's proc creators with the object factory. A repeated Start creates no second set
// until Stop has cleared the flag. Without a tree the new procs are given a null parent.
bool CLogicaGestionStartupProc::Start(const CSBNode& params)
{
    if (!m_bStarted && params.HasKey("START_PROCS"))
    {
        CProcTree* pTree = GetTree();
        CObjectFactory::CreateStartProcs(params, pTree != nullptr ? pTree->GetParentProc(this) : nullptr);
    }
    m_bStarted = true;
    return true;
}

// Has to run before the factory is asked for any of these keys; the last three calls let other
// modules add their own.
void RegisterCampaignTurnProcCreators()
{
    CObjectFactory::RegisterCreator("MODELO_GESTION_STARTUP_PROC", &CreateProcOf<CModeloGestionStartupProc>);
    CObjectFactory::RegisterCreator("LOGICA_GESTION_STARTUP_PROC", &CreateProcOf<CLogicaGestionStartupProc>);
    CObjectFactory::RegisterCreator("LOGICA_GESTION_BASE_PROC", &CreateProcOf<CLogicaGestionBaseProc>);
    RegisterCampaignTurnDriverCreator();
    RegisterCampaignControllerCreators();
    RegisterQuestCreator();
}

#include "platform/Safeguards.h"
