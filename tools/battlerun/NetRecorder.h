// battlerun --record: the messages a network battle brings from the other machine, written as the datagrams
// they arrived as, for the network fuzz target's seeds.
#pragma once

#include "net/NetPeer.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class CNetRecorder final : public CNetListener
{
public:
    /// The first few messages of each kind; more of one kind add little to a seed corpus.
    static constexpr uint32_t kPorTipo = 3;

    /// Listens on every channel of the game's peer, which must be made already.
    explicit CNetRecorder(std::string sCarpeta);
    void OnNetMessages(uint8_t uCanal) override;
    /// The datagrams written, and whether every one could be.
    uint32_t GetEscritos() const { return m_uEscritos; }
    bool IsOk() const { return m_bOk; }

private:
    std::string m_sCarpeta;
    std::map<std::pair<uint8_t, uint8_t>, uint32_t> m_PorTipo; ///< written, by channel and subtype
    uint32_t m_uEscritos = 0;
    bool m_bOk = true;
};
