// CEsperaColocacionRed: the placement handshake of a network battle that no human plays on this machine. It
// tells the host that this machine's side is placed and holds the start until the host's "all done" comes
// due, so every machine starts the battle at the same step, as the placement dialog makes a human's do.
#pragma once

#include "net/NetPeer.h"

#include <cstdint>
#include <deque>

class CEsperaColocacionRed final : public CNetListener
{
public:
    static constexpr uint8_t kCanal = 0;

    ~CEsperaColocacionRed() override;

    /// Sends "done" once and listens for the answer; false when there is no session to send it on.
    bool Begin();
    /// The host's answer has come and its step is reached; the wait is over and the listener gone.
    bool IsDue();
    bool HasBegun() const { return m_bEmpezada; }
    /// Back to before Begin, unsubscribed.
    void Reset();

    void OnNetMessages(uint8_t uChannel) override;

private:
    std::deque<uint32_t> m_Respuestas; ///< the steps the host's answers are stamped with, in order
    bool m_bEmpezada = false;
};
