// The computer and network naval player.
#include "naval/mode/AIJugadorNavalOrdenador.h"

#include "core/messaging/Msg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"

// Publishes its own group manager as a tree service on construction, takes a message name and
// hands the manager its side in Init, and after that each Update only steps the manager. Init and
// Stop are paired through m_bInit, so the destructor can call Stop whether or not the player was
// initialised or has been stopped already.
CAIJugadorNavalOrdenador::CAIJugadorNavalOrdenador(CProc* pParent) : CAIJugadorNavalBase(pParent)
{
    if (CProcTree* pTree = GetTree())
        pTree->AddService<CGestorGruposNaval>(&m_GestorGruposNaval);
}

CAIJugadorNavalOrdenador::~CAIJugadorNavalOrdenador()
{
    Stop();
    Unregister();
}

bool CAIJugadorNavalOrdenador::Init(uint32_t uIDJugador, const CSBNode& params)
{
    if (m_bInit || !CAIJugadorNavalBase::Init(uIDJugador, params))
        return false;
    // Two computer players share one machine in a battle without a human: the first keeps the name.
    if (!Register(StrHandle(kNombreReceptor)) && !MsgRegistryExists())
        return false;
    m_GestorGruposNaval.Init(TipoBando(m_uIDJugador) == 1 ? 1u : 0u);
    // Set last, so an Init that failed above leaves Stop with nothing to release.
    m_bInit = true;
    return true;
}

void CAIJugadorNavalOrdenador::Stop()
{
    if (!m_bInit)
        return;
    m_GestorGruposNaval.Release();
    m_bInit = false;
}

void CAIJugadorNavalOrdenador::Update()
{
    m_GestorGruposNaval.Update();
}

void RegisterJugadorNavalOrdenadorCreators()
{
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_ORDENADOR_NAVAL", &CreateProcOf<CAIJugadorNavalOrdenador>);
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_RED_NAVAL", &CreateProcOf<CAIJugadorNavalOrdenador>);
}

#include "platform/Safeguards.h"
