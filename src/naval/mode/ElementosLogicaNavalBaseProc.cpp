// The ships of both fleets of the naval battle.
#include "naval/mode/ElementosLogicaNavalBaseProc.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/Log.h"

#include <string>

// Fills the battle with ships at its start. The constructor looks the services up in the process
// tree, and Start then works in a fixed order: the ship definitions, the ships of both sides by
// their scenario IDs, and last the start procs named in the parameters. Without a process tree the
// service pointers stay null and Start fails at the definitions.
CElementosLogicaNavalBaseProc::CElementosLogicaNavalBaseProc(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pGestorBarcos = pTree->FindService<svcGestorBarcos>();
        m_pMapaNaval = pTree->FindService<svcMapaNaval>();
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
    }
}

bool CElementosLogicaNavalBaseProc::Start(const CSBNode& params)
{
    if (!params.HasKey("DEF_ELEMENTS"))
    {
        platform::LogLine("naval elements: no \"DEF_ELEMENTS\"");
        return false;
    }
    const StrHandle hFichero = params.GetChild("DEF_ELEMENTS").GetValueHandle();
    if (m_pGestorBarcos == nullptr || !m_pGestorBarcos->LoadDefBarcos(hFichero))
    {
        platform::LogLine(std::string("naval elements: the ship definitions \"") + hFichero.Text() +
                          "\" could not be loaded");
        return false;
    }
    // A missing game state or battle scenario is no failure: no ship is made here and Start still
    // goes on to return true.
    if (const svcEstadoJuego::sEscenarioBatalla* pEscenario =
            m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr)
        for (const CIdSet* pSet : {&pEscenario->setEfecAtacantes, &pEscenario->setEfecDefensores})
            for (const uint32_t uIDBarco : *pSet)
                m_pGestorBarcos->CreateBarco(uIDBarco, game::SGameLoc{}, this);
    // Last, so that these procs start when the ships of both fleets have already been asked for.
    if (params.HasKey("START_PROCS"))
        CObjectFactory::CreateStartProcs(params, this);
    return true;
}

#include "platform/Safeguards.h"
