// CLobbyDropLog: what a lobby page says of a message that came out of order (a readiness before the player
// took a side, forces before the configuration, a second start): each sender's first such message of a
// subtype, on a visit of the page, gets one log line; the rest are dropped silently, so that a flood from a
// hostile peer cannot flood the log.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <utility>

struct SNetMessage;

class CLobbyDropLog
{
public:
    /// pszPage names the page in the lines ("the side page"); a literal, kept as a pointer.
    explicit CLobbyDropLog(const char* pszPage) : m_pszPage(pszPage) {}

    void Drop(const SNetMessage& msg, std::string_view why);
    /// For a page before the forces that the host's start (subtype uStart) ends: true when the message is
    /// dropped, forces always, and after the start anything (a second start said as such).
    bool DropOnStartPage(uint8_t uChannel, const SNetMessage& msg, bool bStarted, uint8_t uStart);
    /// A new visit of the page: every sender gets its lines again.
    void Clear() { m_Said.clear(); }

private:
    const char* m_pszPage;
    std::set<std::pair<uint32_t, uint8_t>> m_Said;
};

/// A message of channel 1 that belongs to the army and fleet pages (their relays and their requests).
bool IsForcesMessage(const SNetMessage& msg);
