// The key manager: its key controls, the pending repeats of held keys, and the key messages passed on.
#include "ui/widgets/keyboard/UIC_GestorTeclas.h"

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/keyboard/ManagedControls.h"

// Passes on key-downs from its key controls and repeats them while a key stays held.
// OnChildMessage enters a key-down that has a time-out in the pending list, Update counts the
// entry down once per call and then sends the stored message on each further call, and the key-up
// removes it. Suspending, deactivating and stopping empty the list.
CUIC_GestorTeclas::CUIC_GestorTeclas(CProc* pParent) : CUIC(pParent) {}

CUIC_GestorTeclas::~CUIC_GestorTeclas()
{
    CUIC_GestorTeclas::Stop();
}

bool CUIC_GestorTeclas::Start(const CSBNode& params)
{
    bool bOk = CUIC::Start(params);
    for (uint32_t i = 0; bOk && i < params.GetCount(); ++i)
    {
        const CSBNode entry = params.GetChildAt(i);
        const CSBNode block = entry.GetChild("PARAMS");
        CUIC_Tecla* pKey =
            StartKeyControl(this, static_cast<uint32_t>(entry.GetChild("ID").GetInt(0)), block);
        bOk = pKey != nullptr;
        if (bOk)
            m_VecKeys.push_back({pKey, static_cast<uint32_t>(block.GetChild("TIMEOUT").GetInt(0))});
    }
    if (!bOk)
    {
        // Stop empties m_VecKeys, so the keys made so far are killed first.
        for (sKeyInfo& info : m_VecKeys)
            KillChild(info.pKey);
        Stop();
    }
    return bOk;
}

void CUIC_GestorTeclas::Stop()
{
    m_VecKeys.clear();
    m_VecTimeOutKeysDown.clear();
    CUIC::Stop();
}

void CUIC_GestorTeclas::Update()
{
    if (!m_bInit || !m_bIsActive || GetNode() == nullptr || IsSuspended())
        return;
    const CControlGuard guard(*this);
    // The receiver may drop the pending repeats, or the manager itself, while a repeat is sent.
    for (size_t i = 0; i < m_VecTimeOutKeysDown.size(); ++i)
    {
        sKeyDownChecking& pending = m_VecTimeOutKeysDown[i];
        if (pending.uTimeOutCounter != 0)
        {
            // With a time-out of 3, three updates bring the counter to 0 and the fourth sends the
            // first repeat.
            --pending.uTimeOutCounter;
            continue;
        }
        // A copy is sent because pending may dangle once the receiver clears the list; the loop
        // then ends on the new size.
        sUIMsg repeat = pending.pMsg;
        SendMessage(repeat);
        if (!guard.Alive())
            return;
    }
}

void CUIC_GestorTeclas::Resume()
{
    CUIC::Resume();
    for (const sKeyInfo& info : m_VecKeys)
        info.pKey->Resume();
}

void CUIC_GestorTeclas::Suspend()
{
    CUIC::Suspend();
    for (const sKeyInfo& info : m_VecKeys)
        info.pKey->Suspend();
    m_VecTimeOutKeysDown.clear();
}

void CUIC_GestorTeclas::SetActive(bool bActive)
{
    for (const sKeyInfo& info : m_VecKeys)
        info.pKey->SetActive(bActive);
    if (!bActive)
        m_VecTimeOutKeysDown.clear();
    CUIC::SetActive(bActive);
}

void CUIC_GestorTeclas::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_KEY_DOWN)
    {
        for (const sKeyInfo& info : m_VecKeys)
        {
            if (info.pKey->m_uFliID != msg.uSender)
                continue;
            if (info.uTimeOut != 0)
                m_VecTimeOutKeysDown.push_back({info.uTimeOut, msg});
            break;
        }
    }
    else if (msg.uMsg == MSG_KEY_UP)
    {
        // The entry is found even if its time-out has not run out yet, so a quick tap of such a
        // key gives no key-up either. A key without a pending entry has its key-up passed on.
        for (auto it = m_VecTimeOutKeysDown.begin(); it != m_VecTimeOutKeysDown.end(); ++it)
        {
            if (it->pMsg.uSender == msg.uSender)
            {
                // A repeating key ends silently.
                m_VecTimeOutKeysDown.erase(it);
                return;
            }
        }
    }
    else
    {
        // Messages other than key-down and key-up go no further.
        return;
    }
    sUIMsg copy = msg;
    SendMessage(copy);
}

#include "platform/Safeguards.h"
