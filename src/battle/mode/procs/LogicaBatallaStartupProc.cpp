// CLogicaBatallaStartupProc: the battle's statistics set up for a new battle.
#include "battle/mode/procs/LogicaBatallaStartupProc.h"

#include "campaign/state/EstadoJuegoService.h"
#include "app/services/GestorEstadisticas.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

// Readies the statistics for a new battle, then hands over to the procs named in its parameters.
// Both services come from the tree and may be null; Start then skips that part and goes on.
// Clearing comes before the two names are written, so it cannot wipe them.
CLogicaBatallaStartupProc::CLogicaBatallaStartupProc(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pEstadisticas = pTree->FindService<svcGestorEstadisticas>();
    }
}

bool CLogicaBatallaStartupProc::Start(const CSBNode& params)
{
    if (m_pEstadisticas != nullptr)
    {
        m_pEstadisticas->Clear();
        if (m_pEstadoJuego != nullptr)
        {
            m_pEstadisticas->m_hAtacante = m_pEstadoJuego->GetNombreAtacante();
            m_pEstadisticas->m_hDefensor = m_pEstadoJuego->GetNombreDefensor();
        }
    }
    if (!params.HasKey("START_PROCS"))
    {
        platform::LogLine("battle logic start-up: no \"START_PROCS\"");
        return false;
    }
    // The new procs hang from this proc's parent, which makes them siblings. A null result from
    // the factory turns into a failed start.
    CProcTree* pTree = GetTree();
    return CObjectFactory::CreateStartProcs(params, pTree != nullptr ? pTree->GetParentProc(this)
                                                                     : nullptr) != nullptr;
}

#include "platform/Safeguards.h"
