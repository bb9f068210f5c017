// Controls of the "loopback" backend, for tests: every session of the process runs through it.
#pragma once

#include "platform/dplay/DPlay8.h"

#include <cstdint>

namespace platform
{
/// Frames sent from now on reach their endpoint after this many pumps (0: at once, the default).
void DirectPlay8LoopbackSetDelay(uint32_t pumps);
/// Whether sends without DPNSEND_GUARANTEED are lost from now on (default: not).
void DirectPlay8LoopbackSetDropUnguaranteed(bool drop);
/// One step of a delayed network: frames whose delay has passed are handed on, in send order.
void DirectPlay8LoopbackPump();
/// Cuts the player off the session hosted on `port`, as if its machine had died. False when not found.
bool DirectPlay8LoopbackKillPlayer(uint16_t port, DPNID player);
/// Back to delivery at once without losses.
void DirectPlay8LoopbackReset();
} // namespace platform
