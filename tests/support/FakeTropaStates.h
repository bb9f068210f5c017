// Stand-ins for the troop states that are not built yet: a state of any action that writes what happens to it
// into a journal, keeps the record it was entered with and the messages it was offered, and a receiver that
// writes the messages it gets into the same journal.
#pragma once

#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateParams.h"
#include "core/messaging/Msg.h"
#include "core/messaging/ReceptorMsg.h"

#include <string>
#include <vector>

class CFakeTropaState final : public ITropaState
{
public:
    CFakeTropaState(CTropaAI* pTropaAI, int32_t action) : ITropaState(pTropaAI), m_Action(action)
    {
        s_Last = this;
    }
    ~CFakeTropaState() override
    {
        Write("delete");
        if (s_Last == this)
            s_Last = nullptr;
    }

    int32_t GetKind() const override { return 100 + m_Action; }
    int32_t GetAction() const override { return m_Action; }
    void OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams) override
    {
        Write("enter");
        if (const auto* ir = dynamic_cast<const sDatosIrADestino*>(pParams))
        {
            m_Ir = *ir;
            m_bIr = true;
        }
        if (const auto* melee = dynamic_cast<const sDatosMelee*>(pParams))
        {
            m_Melee = *melee;
            m_bMelee = true;
        }
    }
    void OnExit(ITropaState* /*pNext*/) override { Write("exit"); }
    bool HandleMessage(const sMsg& msg) override
    {
        m_Mensajes.push_back(msg);
        return m_bConsume;
    }

    template <int32_t kAction> static ITropaState* Create(CTropaAI* pTropaAI)
    {
        return new CFakeTropaState(pTropaAI, kAction);
    }

    static inline std::vector<std::string> s_Journal;
    static inline CFakeTropaState* s_Last = nullptr; ///< the newest live fake state

    int32_t m_Action = 0;
    sDatosIrADestino m_Ir;
    bool m_bIr = false;
    sDatosMelee m_Melee;
    bool m_bMelee = false;
    std::vector<sMsg> m_Mensajes;
    bool m_bConsume = false;

private:
    void Write(const char* what) const
    {
        s_Journal.push_back(std::string(what) + " " + std::to_string(m_Action));
    }
};

/// Writes "<name> <message> <P1> <P2>" into the fake states' journal.
class CJournalReceiver final : public CReceptorMsg
{
public:
    explicit CJournalReceiver(const char* name) : m_Label(name) { Register(StrHandle(name)); }
    ~CJournalReceiver() override { Unregister(); }
    void OnMessage(const sMsg* pMsg) override
    {
        CFakeTropaState::s_Journal.push_back(m_Label + " " + std::to_string(pMsg->m_uMsg) + " " +
                                             std::to_string(pMsg->m_P1) + " " + std::to_string(pMsg->m_P2));
    }

private:
    std::string m_Label;
};
