// The address object's implementation helpers: reading and building the "hostname" and "port" components
// that the transports understand.
#pragma once

#include "platform/dplay/DPlay8.h"

#include <cstdint>
#include <string>

namespace platform::dplay
{
/// The "hostname" component as UTF-8 text; empty when missing or not text.
std::string AddressHostName(IDirectPlay8Address* pAddress);
/// The "port" component; 0 when missing or not a DWORD in range.
uint16_t AddressPort(IDirectPlay8Address* pAddress);
/// A new TCP/IP address with the host name (when not empty) and the port (when not 0); null on failure.
IDirectPlay8Address* MakeAddress(const std::string& hostName, uint16_t port);
} // namespace platform::dplay
