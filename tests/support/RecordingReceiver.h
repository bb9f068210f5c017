// A named receiver that writes every message it gets to a shared log as "NAME msg p1 p2 p3 p4 p5", floats
// not decoded.
#pragma once

#include "core/messaging/ReceptorMsg.h"

#include <string>
#include <vector>

class CRecordingReceiver final : public CReceptorMsg
{
public:
    CRecordingReceiver(const char* pszName, std::vector<std::string>* pLog) : m_pLog(pLog)
    {
        m_bRegistered = Register(StrHandle(pszName));
    }
    ~CRecordingReceiver() override { Unregister(); }
    void OnMessage(const sMsg* pMsg) override
    {
        m_Messages.push_back(*pMsg);
        m_P1Texts.emplace_back(StrHandleGetText(static_cast<StrHandleId>(pMsg->m_P1)));
        std::string line = std::string(GetName().Text()) + " " + std::to_string(pMsg->m_uMsg);
        for (const MsgParam param : {pMsg->m_P1, pMsg->m_P2, pMsg->m_P3, pMsg->m_P4, pMsg->m_P5})
            line += " " + std::to_string(param);
        m_pLog->push_back(line);
    }

    bool m_bRegistered = false;
    std::vector<sMsg> m_Messages;
    /// The first parameter read as a text handle while the message was delivered ("" when it is none).
    std::vector<std::string> m_P1Texts;

private:
    std::vector<std::string>* m_pLog;
};
