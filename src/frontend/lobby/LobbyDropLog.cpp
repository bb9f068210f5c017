// The log line of a lobby message dropped as out of order.
#include "frontend/lobby/LobbyDropLog.h"

#include "frontend/setup/SeleccionRed.h"
#include "net/NetMessage.h"
#include "platform/Log.h"

#include <string>

// Filters lobby messages that come out of order and logs them sparingly. DropOnStartPage uses
// IsForcesMessage to find messages to refuse and hands them to Drop, which writes a line only
// while the sender and subtype pair is absent from m_Said.
void CLobbyDropLog::Drop(const SNetMessage& msg, std::string_view why)
{
    // One call both tests and records the pair: emplace gives false in second when the pair was
    // already there.
    if (!m_Said.emplace(msg.m_uSender, msg.m_uSubtype).second)
        return;
    platform::LogLine(std::string("lobby: ") + m_pszPage + " dropped a message " + std::to_string(msg.m_uType) +
                      "/" + std::to_string(msg.m_uSubtype) + " from player " + std::to_string(msg.m_uSender) +
                      ": " + std::string(why) + " (further ones like it from this player are dropped silently)");
}

bool CLobbyDropLog::DropOnStartPage(uint8_t uChannel, const SNetMessage& msg, bool bStarted, uint8_t uStart)
{
    if (uChannel == 1 && IsForcesMessage(msg))
    {
        Drop(msg, "forces before the configuration");
        return true;
    }
    // After the start the page only waits to be left.
    if (bStarted && uChannel == 1 && msg.m_uSubtype == uStart)
        Drop(msg, "a second start");
    return bStarted;
}

bool IsForcesMessage(const SNetMessage& msg)
{
    // The range is inclusive at both ends.
    return msg.m_uType == 1 && msg.m_uSubtype >= seleccion_red::SUB_COMPRA &&
           msg.m_uSubtype <= seleccion_red::SUB_TODOS_LISTOS + seleccion_red::DESPLAZAMIENTO_PETICION;
}
