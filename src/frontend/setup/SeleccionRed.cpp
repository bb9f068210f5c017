// The network side of the selection pages: requests, the host's relay and the checks of what comes back.
#include "frontend/setup/SeleccionRed.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "net/NetLockstep.h"
#include "net/NetMessage.h"
#include "net/NetPeer.h"

#include <algorithm>
#include <vector>

namespace seleccion_red
{
// Most sizes come straight from the page's table; only a final force has to be measured from the
// message itself. A result of 0 has two meanings, a refusal and the true size of SUB_TODOS_LISTOS,
// and HasSize tells them apart.
uint32_t TamanoDe(const STamanos& tamanos, const SNetMessage& msg, uint8_t uSubtipo)
{
    switch (uSubtipo)
    {
    case SUB_COMPRA:
        return tamanos.uCompra;
    case SUB_VACIAR:
        return tamanos.uVaciar;
    case SUB_QUITAR:
        return tamanos.uQuitar;
    case SUB_EXPERIENCIA:
        return tamanos.uExperiencia;
    case SUB_TECNOLOGIA:
        return tamanos.uTecnologia;
    case SUB_LISTO:
        return kTamListo;
    case SUB_TODOS_LISTOS:
        return 0;
    case SUB_FINAL:
    {
        // The count occupies bytes 5 to 8, so the nine header bytes must be present before it is
        // loaded.
        if (msg.m_pData == nullptr || msg.m_uLength < kCabeceraFinal)
            return 0;
        const uint32_t uCount = NetLoadU32(msg.m_pData + 5);
        // The limit comes before the multiplication: a count of 0x20000000 would make 8 * uCount
        // wrap to 0 in 32 bits, and a short message would match.
        if (uCount > tamanos.uMaxFinal)
            return 0;
        // With 3 pairs and a 5-byte tail this gives 9 + 24 + 5 = 38 bytes.
        return kCabeceraFinal + 8 * uCount + tamanos.uColaFinal;
    }
    default:
        return 0;
    }
}

namespace
{
bool HasSize(const STamanos& tamanos, const SNetMessage& msg, uint8_t uSubtipo)
{
    const uint32_t uTam = TamanoDe(tamanos, msg, uSubtipo);
    // Here an expected size of 0 is a real one, so the empty message is right; for the other
    // subtypes 0 means refused. Past this check the callers index the payload without testing its
    // length again.
    if (uSubtipo == SUB_TODOS_LISTOS)
        return msg.m_uLength == 0;
    return uTam != 0 && msg.m_uLength == uTam && msg.m_pData != nullptr;
}
} // namespace

bool RelayRequest(CNetPeer& peer, const SNetMessage& msg, const STamanos& tamanos, SEstado& estado,
                  const FFinalValido& bValido)
{
    // The range is 12 + 8 = 20 to 18 + 8 = 26. The announcement would be 27 and falls outside it,
    // so no player can request it.
    if (msg.m_uSubtype < SUB_COMPRA + DESPLAZAMIENTO_PETICION ||
        msg.m_uSubtype > SUB_LISTO + DESPLAZAMIENTO_PETICION)
        return false;
    const auto uRelevo = static_cast<uint8_t>(msg.m_uSubtype - DESPLAZAMIENTO_PETICION);
    // The size is settled before any payload byte is read below. A peer that is not the host still
    // answers true, so the caller treats the message as handled.
    if (!peer.IsHost() || !HasSize(tamanos, msg, uRelevo))
        return true;
    // Each player acts for himself on his own side only.
    const bool bListo = uRelevo == SUB_LISTO;
    // Readiness starts with the four-byte player id and the ready flag, which puts its side at
    // byte 5; the other requests begin with the side.
    const uint8_t uLado = msg.m_pData[bListo ? 5 : 0];
    if (uLado > 1 || GetNetLockstep().GetPlayerSide(msg.m_uSender) != uLado)
        return true;
    // The id in the payload must be the sender's own, or one player could mark another as ready.
    if (bListo && (NetLoadU32(msg.m_pData) != msg.m_uSender || msg.m_pData[4] > 1))
        return true;
    if (uRelevo == SUB_FINAL)
    {
        // The tests run from left to right: `bValido` is checked for being set before it is
        // called, because calling an empty std::function throws.
        if (!estado.bTodosListosEnviado || IsIn(estado.finalesRelevados, msg.m_uSender) || !bValido ||
            !bValido(msg))
            return true;
        // The sender is noted only after his force was accepted, which is what keeps a refused one
        // from using up his turn.
        estado.finalesRelevados.push_back(msg.m_uSender);
    }
    SNetMessage relevo;
    // The payload travels on unchanged; only the subtype differs, so a final force arriving as 23
    // leaves as 15.
    if (!relevo.Set(1, uRelevo, msg.m_pData, msg.m_uLength, 0))
        return true;
    // An action's echo goes back to its requester alone, or an ally of the same side would apply it too.
    const bool bTodos = bListo || uRelevo == SUB_FINAL;
    peer.Send(relevo, bTodos ? CNetPeer::kTodos : msg.m_uSender, true);
    return true;
}

// Callers pass the relay's subtype and the offset is added here, so SUB_COMPRA goes out as 20. The
// host's own requests take the same road, addressed to the host's id.
bool SendRequest(CNetPeer& peer, uint8_t uSubtipoRelevo, const uint8_t* pData, uint32_t uLength)
{
    if (!peer.IsInSession())
        return false;
    SNetMessage msg;
    if (!msg.Set(1, static_cast<uint8_t>(uSubtipoRelevo + DESPLAZAMIENTO_PETICION), pData, uLength, 0))
        return false;
    return peer.Send(msg, peer.GetHostPlayerId(), true);
}

// The layout is id in bytes 0 to 3, ready flag in 4, side in 5 and player definition in 6 to 9,
// ten bytes in all. RelayRequest and ApplyReady read these same offsets.
bool SendReady(CNetPeer& peer, bool bListo, bool bAtacante, uint32_t uIdxJugador)
{
    uint8_t payload[kTamListo] = {};
    NetStoreU32(payload, peer.GetLocalPlayerId());
    payload[4] = bListo ? 1 : 0;
    payload[5] = bAtacante ? 1 : 0;
    NetStoreU32(payload + 6, uIdxJugador);
    return SendRequest(peer, SUB_LISTO, payload, kTamListo);
}

bool IsValidRelay(const CNetPeer& peer, const SNetMessage& msg, const STamanos& tamanos)
{
    // Only relays, 12 to 19, pass; a request starts at 20 and is left to RelayRequest.
    if (msg.m_uType != 1 || msg.m_uSubtype < SUB_COMPRA || msg.m_uSubtype > SUB_TODOS_LISTOS)
        return false;
    return msg.m_uSender == peer.GetHostPlayerId() && HasSize(tamanos, msg, msg.m_uSubtype);
}

// Adding an id already present or removing an absent one changes nothing, so repeated messages do
// no harm and the list's length stays a count of distinct players.
void SetReady(std::vector<uint32_t>& lista, uint32_t uId, bool bListo)
{
    const auto it = std::find(lista.begin(), lista.end(), uId);
    if (bListo && it == lista.end())
        lista.push_back(uId);
    else if (!bListo && it != lista.end())
        lista.erase(it);
}

bool IsIn(const std::vector<uint32_t>& lista, uint32_t uId)
{
    return std::find(lista.begin(), lista.end(), uId) != lista.end();
}
// The message must have passed IsValidRelay, since bytes 0 to 4 are read unchecked. A flag other
// than 0 or 1 is ignored.
void ApplyReady(SEstado& estado, const SNetMessage& msg)
{
    if (!estado.bFuerzaEnviada && msg.m_pData[4] <= 1)
        SetReady(estado.listos, NetLoadU32(msg.m_pData), msg.m_pData[4] == 1);
}

void SayAllReady(CNetPeer& peer, SEstado& estado)
{
    // Comparing sizes is enough because SetReady keeps ids unique. The test for an empty list
    // stops an announcement when the player count is 0 too.
    if (!peer.IsHost() || estado.bTodosListosEnviado || estado.listos.empty() ||
        estado.listos.size() != peer.EnumPlayers())
        return;
    // This flag also opens the gate in RelayRequest: until it is set, final forces are dropped.
    estado.bTodosListosEnviado = true;
    SNetMessage msg;
    if (msg.Set(1, SUB_TODOS_LISTOS, nullptr, 0, 0))
        peer.Send(msg, CNetPeer::kTodos, true);
}

bool ShouldLaunch(SEstado& estado)
{
    // The latch is set on the first success, so a page may ask repeatedly and still launch once.
    if (!estado.bFuerzaPropia || !estado.bFuerzaRival || estado.bLanzada)
        return false;
    estado.bLanzada = true;
    return true;
}
// A null peer counts as a lost session. The flag is never cleared here, so a later reconnection is
// not reported as a new loss.
bool IsNewlyLost(const CNetPeer* pPeer, SEstado& estado)
{
    if (estado.bConexionPerdida || (pPeer != nullptr && pPeer->IsInSession()))
        return false;
    estado.bConexionPerdida = true;
    return true;
}

bool SendSideRequest(CNetPeer* pPeer, uint8_t uSubtipoRelevo, bool bAtacante,
                     std::initializer_list<uint32_t> valores)
{
    if (pPeer == nullptr)
        return false;
    // Two values give 1 + 4 * 2 = 9 bytes. The total must equal the size STamanos holds for the
    // subtype, or the host drops the request.
    std::vector<uint8_t> payload(1 + 4 * valores.size());
    payload[0] = bAtacante ? 1 : 0;
    uint8_t* p = payload.data() + 1;
    for (uint32_t uValor : valores)
    {
        NetStoreU32(p, uValor);
        p += 4;
    }
    return SendRequest(*pPeer, uSubtipoRelevo, payload.data(), static_cast<uint32_t>(payload.size()));
}

namespace
{
constexpr uint32_t kMaxNivel = 5;

// One body serves troops and ships, as both definition tables offer GetDef and a country index.
// The message's size must have been checked already, and on false `out` may be partly filled.
template <class TDefs>
bool ReadFinalOf(const SNetMessage& msg, const svcDefJugadores& jugadores, const TDefs& defs, SFinal& out)
{
    const uint8_t* pData = msg.m_pData;
    out.uLado = pData[0];
    out.uIdxJugador = NetLoadU32(pData + 1);
    const uint32_t uCount = NetLoadU32(pData + 5);
    const sDefJugador* pJugador = jugadores.GetDef(out.uIdxJugador);
    if (out.uLado > 1 || pJugador == nullptr)
        return false;
    out.unidades.clear();
    out.niveles.clear();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        // Pair i starts at 9 + 8 * i: pair 2 has its unit at byte 25 and its level at byte 29.
        const uint32_t uUnidad = NetLoadU32(pData + kCabeceraFinal + 8 * i);
        const uint32_t uNivel = NetLoadU32(pData + kCabeceraFinal + 8 * i + 4);
        const auto* pDef = defs.GetDef(uUnidad);
        if (pDef == nullptr || pDef->uIdxPais != pJugador->uIdxIDPaisGobernado || uNivel < 1 ||
            uNivel > kMaxNivel)
            return false;
        out.unidades.push_back(uUnidad);
        out.niveles.push_back(uNivel);
    }
    // This points into the message, so the tail must be used before the message's data goes away.
    out.pCola = pData + kCabeceraFinal + 8 * uCount;
    return true;
}
} // namespace

bool ReadFinal(const SNetMessage& msg, const svcDefJugadores& jugadores, const svcDefTropas& tropas,
               SFinal& out)
{
    return ReadFinalOf(msg, jugadores, tropas, out);
}

bool ReadFinal(const SNetMessage& msg, const svcDefJugadores& jugadores, const svcDefBarcos& barcos,
               SFinal& out)
{
    return ReadFinalOf(msg, jugadores, barcos, out);
}

bool TakeFinal(SEstado& estado, bool bPropio)
{
    if (!bPropio)
    {
        estado.bFuerzaRival = true;
        return true;
    }
    // A repeated own force is refused so that the page does not apply it twice.
    if (estado.bFuerzaPropia)
        return false;
    estado.bFuerzaPropia = true;
    return true;
}

// The tail must be `uColaFinal` bytes long and the pairs at most `uMaxFinal`, or the host's size
// check refuses the request.
bool SendFinal(CNetPeer* pPeer, bool bAtacante, uint32_t uIdxJugador,
               const std::vector<std::pair<uint32_t, uint32_t>>& pares, const std::vector<uint8_t>& cola)
{
    if (pPeer == nullptr)
        return false;
    std::vector<uint8_t> payload(kCabeceraFinal + 8 * pares.size() + cola.size());
    payload[0] = bAtacante ? 1 : 0;
    NetStoreU32(payload.data() + 1, uIdxJugador);
    NetStoreU32(payload.data() + 5, static_cast<uint32_t>(pares.size()));
    uint8_t* p = payload.data() + kCabeceraFinal;
    for (const auto& [uUnidad, uNivel] : pares)
    {
        NetStoreU32(p, uUnidad);
        NetStoreU32(p + 4, uNivel);
        p += 8;
    }
    // After the loop `p` stands just past the last pair, where ReadFinal places `pCola`.
    std::copy(cola.begin(), cola.end(), p);
    return SendRequest(*pPeer, SUB_FINAL, payload.data(), static_cast<uint32_t>(payload.size()));
}
} // namespace seleccion_red
