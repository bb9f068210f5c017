// The computer and network battle players.
#include "battle/mode/players/AIJugadoresBatalla.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"

#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"

namespace
{
// Ties a battle side to its group manager. The computer player publishes its manager in the
// process tree and turns selection messages into changes of the selection group, while the network
// player keeps its manager to itself. In both, Init prepares the manager and raises the active
// flag; Stop releases it and lowers the flag, so the call from the destructor does nothing after
// an earlier Stop.
constexpr uint32_t kMsgJugadoresDeseleccionar = 14;
constexpr uint32_t kMsgJugadoresSeleccion = 15;
} // namespace

CAIJugadorBatallaLocalOrdenador::CAIJugadorBatallaLocalOrdenador(CProc* pParent) : CAIJugadorBase(pParent)
{
    // The manager becomes a service at construction, so a lookup can find it before Init has run.
    // A player without a tree offers no service.
    if (CProcTree* pTree = GetTree())
        pTree->AddService<CGestorGruposBatalla>(&m_svcGestorGrupos);
}

CAIJugadorBatallaLocalOrdenador::~CAIJugadorBatallaLocalOrdenador()
{
    Stop();
    Unregister();
}

bool CAIJugadorBatallaLocalOrdenador::Init(uint32_t uIDJugador, const CSBNode& params)
{
    CAIJugadorBase::Init(uIDJugador, params);
    // Side 1 is passed on as 1; a side of any other value becomes 0.
    m_svcGestorGrupos.Init(GetBando() == 1 ? 1u : 0u);
    // Two computer players share one machine in a battle without a human: the first keeps the name, and
    // only a missing registry fails.
    const bool bRegistrado = Register(StrHandle(kNombreReceptor)) || MsgRegistryExists();
    // Raised even when registration failed, so that Stop still releases the manager after Init
    // returned false.
    m_bActivo = true;
    return bRegistrado;
}

void CAIJugadorBatallaLocalOrdenador::Stop()
{
    if (!m_bActivo)
        return;
    m_svcGestorGrupos.Release();
    m_bActivo = false;
}

void CAIJugadorBatallaLocalOrdenador::Update()
{
    m_svcGestorGrupos.Update();
}

void CAIJugadorBatallaLocalOrdenador::OnMessage(const sMsg* pMsg)
{
    if (pMsg == nullptr)
        return;
    constexpr uint32_t kGrupoSeleccionado = CGestorGruposBase::kGrupoSeleccion;
    const auto uTropa = static_cast<uint32_t>(pMsg->m_P1);
    if (pMsg->m_uMsg == kMsgJugadoresDeseleccionar)
        m_svcGestorGrupos.ClearGroup(kGrupoSeleccionado);
    else if (pMsg->m_uMsg == kMsgJugadoresSeleccion)
        switch (pMsg->m_P2)
        {
        case 0:
            m_svcGestorGrupos.AddToGroup(uTropa, kGrupoSeleccionado);
            break;
        case 1:
            // Clearing before adding makes the troop the whole selection: {4, 7} with troop 9
            // becomes {9}.
            m_svcGestorGrupos.ClearGroup(kGrupoSeleccionado);
            m_svcGestorGrupos.AddToGroup(uTropa, kGrupoSeleccionado);
            break;
        case 2:
            m_svcGestorGrupos.RemoveFromGroup(uTropa, kGrupoSeleccionado);
            break;
        default:
            break;
        }
}

CAIJugadorBatallaRed::~CAIJugadorBatallaRed()
{
    Stop();
}

bool CAIJugadorBatallaRed::Init(uint32_t uIDJugador, const CSBNode& params)
{
    CAIJugadorBase::Init(uIDJugador, params);
    m_GestorGrupos.Init(GetBando() == 1 ? 1u : 0u);
    m_bActivo = true;
    return true;
}

void CAIJugadorBatallaRed::Stop()
{
    if (!m_bActivo)
        return;
    m_GestorGrupos.Release();
    m_bActivo = false;
}

void CAIJugadorBatallaRed::Update()
{
    // Before Init and after Stop the manager holds nothing to update.
    if (m_bActivo)
        m_GestorGrupos.Update();
}

void RegisterBattlePlayerCreators()
{
    CObjectFactory::RegisterCreator(CAIJugadorBatallaLocalOrdenador::kFactoryKey,
                                    &CreateProcOf<CAIJugadorBatallaLocalOrdenador>);
    CObjectFactory::RegisterCreator(CAIJugadorBatallaRed::kFactoryKey, &CreateProcOf<CAIJugadorBatallaRed>);
    CObjectFactory::RegisterCreator(CAIJugadorBatallaLocalHumano::kFactoryKey,
                                    &CreateProcOf<CAIJugadorBatallaLocalHumano>);
}

#include "platform/Safeguards.h"
