// A chat line on the game session: channel 1, subtype 1, a to-all byte and the line as UTF-16 with its
// terminating zero in a block. Lines come from other peers, so a received one is checked whole.
#pragma once

#include "net/NetMessage.h"

#include <cstdint>
#include <string>

inline constexpr uint8_t kChatLineSubtype = 1;
/// The longest line, and the longest shown text, in characters.
inline constexpr uint32_t kChatMaxChars = 2047;

/// Builds the message; false for an empty line or one longer than kChatMaxChars.
bool BuildChatLine(const std::u16string& line, bool bToAll, SNetMessage& out);
/// False for a message that is not whole: no to-all byte, a block cut short or followed by more bytes, an
/// odd byte count, no terminating zero, a zero before the end, or more than kChatMaxChars characters.
bool ReadChatLine(const SNetMessage& msg, bool& bToAll, std::u16string& line);
