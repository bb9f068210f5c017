// The wire form of one SNetMessage: a 14-byte little-endian header (type, subtype, sender, parameter,
// length) and the payload, one message per datagram.
#pragma once

#include "net/NetMessage.h"

#include <cstdint>
#include <memory>

/// The longest message on the wire: a header and the longest payload the writer can build.
inline constexpr uint32_t kNetMaxWireBytes = kNetHeaderBytes + 16383;
/// The longest payload a message may carry.
inline constexpr uint32_t kNetMaxPayloadBytes = kNetMaxWireBytes - kNetHeaderBytes;

/// Writes the message's wire form into `pOut`; 0 (nothing usable written) when the payload is longer than
/// kNetMaxPayloadBytes or `uCapacity` is too small.
uint32_t NetWireEncode(const SNetMessage& msg, uint8_t* pOut, uint32_t uCapacity);

/// Rebuilds a received datagram as a message from `uSender`, the id the transport reports (the header's
/// sender word is ignored). Null for a datagram that is no message of ours: shorter than the header, a
/// length field other than the bytes that follow or beyond kNetMaxPayloadBytes, a type above 3, or one of
/// the channel-0 session events that only the local transport makes.
std::unique_ptr<SNetMessage> NetWireDecode(const uint8_t* pData, uint32_t uSize, uint32_t uSender);
