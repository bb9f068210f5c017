// Records, in arrival order, the messages sent to the names it listens under: battalions' names and the
// battle HUD's "UIGameBattleMain". A target a notification 9 points to is copied as it arrives, as the HUD
// does, since it lives only while the message is delivered.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/messaging/ReceptorMsg.h"

#include <memory>
#include <string>
#include <vector>

class CMessageRecorder
{
public:
    static constexpr const char* kHud = "UIGameBattleMain";

    struct SEntry
    {
        std::string m_Name; ///< the receiver's name
        sMsg m_Msg;
        game::TPosMundo m_Target{}; ///< what P2 of the HUD's message 9 pointed to
    };

    /// False when another receiver holds the name.
    bool Listen(const std::string& name)
    {
        auto pEar = std::make_unique<CEar>(this);
        if (!pEar->Register(StrHandle(name.c_str())))
            return false;
        m_Ears.push_back(std::move(pEar));
        return true;
    }

    /// Listens in place of a registered receiver (a battalion's troop AI), which stays unregistered.
    bool TakeOver(CReceptorMsg& receiver)
    {
        const std::string name = receiver.GetName().Text();
        receiver.Unregister();
        return Listen(name);
    }

    /// The messages a name received, oldest first.
    std::vector<sMsg> To(const std::string& name) const
    {
        std::vector<sMsg> out;
        for (const SEntry& e : m_Log)
            if (e.m_Name == name)
                out.push_back(e.m_Msg);
        return out;
    }

    /// The numbers of the messages a name received, oldest first.
    std::vector<uint32_t> NumbersTo(const std::string& name) const
    {
        std::vector<uint32_t> out;
        for (const SEntry& e : m_Log)
            if (e.m_Name == name)
                out.push_back(e.m_Msg.m_uMsg);
        return out;
    }

    void Clear() { m_Log.clear(); }

    std::vector<SEntry> m_Log;

private:
    class CEar final : public CReceptorMsg
    {
    public:
        explicit CEar(CMessageRecorder* pOwner) : m_pOwner(pOwner) {}
        ~CEar() override { Unregister(); }
        void OnMessage(const sMsg* pMsg) override
        {
            SEntry entry{GetName().Text(), *pMsg, {}};
            if (entry.m_Name == kHud && pMsg->m_uMsg == 9 && pMsg->m_P2 != 0)
                entry.m_Target = *MsgParamToPtr<const game::TPosMundo>(pMsg->m_P2);
            m_pOwner->m_Log.push_back(entry);
        }

    private:
        CMessageRecorder* m_pOwner;
    };

    std::vector<std::unique_ptr<CEar>> m_Ears;
};
