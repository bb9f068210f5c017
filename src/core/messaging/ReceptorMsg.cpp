// The receiver registry, delivery by name and the receiver base.
#include "core/messaging/ReceptorMsg.h"

#include "core/containers/IdTrie.h"

#include <new>

namespace
{
// The registry keeps no reference to the names: each registered receiver's own reference keeps its
// handle identifier alive while it is a key.
bool g_bRegistryCreated = false;
CIdTrie* g_pRegistry = nullptr;

CReceptorMsg* FindReceiver(StrHandleId id)
{
    if (g_pRegistry == nullptr || id == 0)
        return nullptr;
    return static_cast<CReceptorMsg*>(g_pRegistry->Find(id));
}
} // namespace

bool CreateMsgRegistry()
{
    if (g_bRegistryCreated)
        return false;
    g_bRegistryCreated = true;
    g_pRegistry = new (std::nothrow) CIdTrie();
    if (g_pRegistry != nullptr && !g_pRegistry->Init())
    {
        delete g_pRegistry;
        g_pRegistry = nullptr;
    }
    return g_pRegistry != nullptr;
}

void DestroyMsgRegistry()
{
    if (!g_bRegistryCreated)
        return;
    delete g_pRegistry;
    g_pRegistry = nullptr;
    g_bRegistryCreated = false;
}

bool MsgRegistryExists()
{
    return g_pRegistry != nullptr;
}

void SendMsg(const StrHandle& target, const sMsg* pMsg)
{
    CReceptorMsg* pReceiver = FindReceiver(target.Id());
    if (pReceiver == nullptr || pMsg == nullptr)
        return;
    // Nothing of the registry or the receiver is touched after this: the receiver may unregister or
    // destroy itself, or others, while it handles the message.
    pReceiver->OnMessage(pMsg);
}

CReceptorMsg::~CReceptorMsg()
{
    CReceptorMsg::Unregister();
}

bool CReceptorMsg::Register(const StrHandle& name)
{
    if (!g_bRegistryCreated)
        return false;
    if (m_Name)
    {
        if (FindReceiver(m_Name.Id()) == this)
            return true;
        // A name left over from a registry destroyed since then: it no longer counts.
        StrHandleClear(m_Name);
    }
    if (g_pRegistry == nullptr || !name)
        return false;
    m_Name = name;
    if (!g_pRegistry->Insert(m_Name.Id(), this, false))
    {
        // The first registration of a name wins.
        StrHandleClear(m_Name);
        return false;
    }
    return true;
}

void CReceptorMsg::Unregister()
{
    if (!m_Name)
        return;
    // Only our own entry goes: after the registry was destroyed and made anew, another receiver may hold
    // the same name.
    if (FindReceiver(m_Name.Id()) == this)
        g_pRegistry->Remove(m_Name.Id());
    StrHandleClear(m_Name);
}

void CReceptorMsg::SendMsgFrom(const StrHandle& target, uint32_t uMsg, MsgParam p1, MsgParam p2, MsgParam p3,
                               MsgParam p4, MsgParam p5)
{
    // The record holds its own reference to our name, so this object may be destroyed during delivery.
    const sMsg msg{m_Name, uMsg, p1, p2, p3, p4, p5};
    SendMsg(target, &msg);
}

#include "platform/Safeguards.h"
