// A stand-in for the land battle's group manager: it records what the group base sends to its members,
// marking select and deselect messages with their own numbers.
#pragma once

#include "battle/mode/players/GestorGruposBase.h"

#include <vector>

class CFakeGestorGruposBatalla final : public CGestorGruposBase
{
public:
    static constexpr uint32_t kMsgSelect = 900;
    static constexpr uint32_t kMsgDeselect = 901;

    struct SDelivery
    {
        uint32_t m_uID;
        uint32_t m_uMsg;
        MsgParam m_P1;
        bool m_bSeleccion; ///< P2 of a select or deselect message
    };

    using CGestorGruposBase::CGestorGruposBase;

    void Update() override { UpdateBase(); }
    void SendToMember(uint32_t uID, const sMsg& msg) override
    {
        m_Deliveries.push_back({uID, msg.m_uMsg, msg.m_P1, msg.m_P2 != 0});
    }
    void BuildSelectMessage(sMsg& msg, bool bSeleccion) override
    {
        msg.m_uMsg = kMsgSelect;
        msg.m_P2 = bSeleccion ? 1 : 0;
    }
    void BuildDeselectMessage(sMsg& msg, bool bSeleccion) override
    {
        msg.m_uMsg = kMsgDeselect;
        msg.m_P2 = bSeleccion ? 1 : 0;
    }
    void SendToGroup(const sMsg& msg, uint32_t uGroup) override
    {
        for (uint32_t uID : GetGroup(uGroup))
            SendToMember(uID, msg);
    }

    /// The members that received message `uMsg`, in order.
    std::vector<uint32_t> Receivers(uint32_t uMsg) const
    {
        std::vector<uint32_t> out;
        for (const SDelivery& d : m_Deliveries)
            if (d.m_uMsg == uMsg)
                out.push_back(d.m_uID);
        return out;
    }

    std::vector<SDelivery> m_Deliveries;
};
