// What the networked army and navy selection pages share: the lobby subtypes of their requests and relays,
// the host's relay of a request (from a player of the side the request names; an action's echo goes back to
// its requester only, a final force and readiness to everybody), readiness, and the checks every received
// message passes before anything is read from it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class CNetPeer;
class svcDefBarcos;
class svcDefJugadores;
class svcDefTropas;
struct SNetMessage;

namespace seleccion_red
{
enum ESubtipo : uint8_t
{
    SUB_COMPRA = 12,
    SUB_VACIAR = 13,
    SUB_QUITAR = 14,
    SUB_FINAL = 15,
    SUB_EXPERIENCIA = 16,
    SUB_TECNOLOGIA = 17,
    SUB_LISTO = 18,
    SUB_TODOS_LISTOS = 19,
    /// A request is its relay's subtype plus this.
    DESPLAZAMIENTO_PETICION = 8,
};

/// Sizes of the fixed payloads; the final force is side, player, count, the count's pairs and a tail of
/// technology bytes.
struct STamanos
{
    uint32_t uCompra;
    uint32_t uVaciar;
    uint32_t uQuitar;
    uint32_t uExperiencia;
    uint32_t uTecnologia;
    uint32_t uColaFinal;
    uint32_t uMaxFinal;
};
inline constexpr uint32_t kCabeceraFinal = 9;
inline constexpr uint32_t kTamListo = 10;

/// The payload size a relay subtype must have; for the final force, that of the count it holds (0 when the
/// count is past the limit or the header is short); 0 for an unknown subtype.
uint32_t TamanoDe(const STamanos& tamanos, const SNetMessage& msg, uint8_t uSubtipo);

/// Sends a request of the relay subtype to the host; false without a session.
bool SendRequest(CNetPeer& peer, uint8_t uSubtipoRelevo, const uint8_t* pData, uint32_t uLength);
/// The ready request of the local player for its side and player definition.
bool SendReady(CNetPeer& peer, bool bListo, bool bAtacante, uint32_t uIdxJugador);

/// A relay the page may apply: from the host, of a known subtype and of its exact size.
bool IsValidRelay(const CNetPeer& peer, const SNetMessage& msg, const STamanos& tamanos);

/// The ready list: player ids in arrival order, without duplicates.
void SetReady(std::vector<uint32_t>& lista, uint32_t uId, bool bListo);
bool IsIn(const std::vector<uint32_t>& lista, uint32_t uId);

/// Where a page stands between purchase and launch.
struct SEstado
{
    std::vector<uint32_t> listos;
    bool bConexionPerdida = false;
    bool bFuerzaRival = false;
    bool bFuerzaPropia = false;
    bool bLanzada = false;
    bool bTodosListosEnviado = false;
    bool bFuerzaEnviada = false;
    std::vector<uint32_t> finalesRelevados; ///< host: the players whose final force was let through
};

/// Whether the contents of a final force request are sound, read as the pages read its relay.
using FFinalValido = std::function<bool(const SNetMessage&)>;

/// The host's part: a request of a player (subtypes 20..26) of the right size, whose side byte is the side
/// the lockstep gives its sender (and, for readiness, whose player id is its sender), goes on with the
/// relay's subtype. A final force goes on only after everybody was said ready (the host would launch with an
/// early one before the honest one arrives, and fight another battle than the others), and only the sender's
/// first one that `bValido` accepts: a malformed one is dropped and leaves the sender his turn, else a broken
/// or forged first force would shut out his honest one and the battle would never start; a second is dropped.
/// True when the message was a request (relayed or dropped).
bool RelayRequest(CNetPeer& peer, const SNetMessage& msg, const STamanos& tamanos, SEstado& estado,
                  const FFinalValido& bValido);

/// A valid relay of readiness, ignored once the own force has gone.
void ApplyReady(SEstado& estado, const SNetMessage& msg);
/// Host: says once that everybody is ready, when the ready list holds every player of the session.
void SayAllReady(CNetPeer& peer, SEstado& estado);
/// True once, when both forces are known: the page then launches the battle.
bool ShouldLaunch(SEstado& estado);
/// True once, when the session has gone: the page then freezes its input.
bool IsNewlyLost(const CNetPeer* pPeer, SEstado& estado);

/// A request of the side byte followed by 32-bit values.
bool SendSideRequest(CNetPeer* pPeer, uint8_t uSubtipoRelevo, bool bAtacante,
                     std::initializer_list<uint32_t> valores);

/// A final force as read from a valid relay.
struct SFinal
{
    uint8_t uLado = 0;
    uint32_t uIdxJugador = 0;
    std::vector<uint32_t> unidades;
    std::vector<uint32_t> niveles;
    const uint8_t* pCola = nullptr; ///< the technology bytes after the pairs
};
/// False unless the side is 0 or 1, the player is defined, and every pair is a troop (ship) kind of the
/// player's country at a level from 1 to 5.
bool ReadFinal(const SNetMessage& msg, const svcDefJugadores& jugadores, const svcDefTropas& tropas,
               SFinal& out);
bool ReadFinal(const SNetMessage& msg, const svcDefJugadores& jugadores, const svcDefBarcos& barcos,
               SFinal& out);
/// Whether a read final force is taken: the other side's always, the own side's the first time; the flags
/// follow.
bool TakeFinal(SEstado& estado, bool bPropio);
/// The request of a final force: side, player, the (definition, level) pairs and the tail bytes.
bool SendFinal(CNetPeer* pPeer, bool bAtacante, uint32_t uIdxJugador,
               const std::vector<std::pair<uint32_t, uint32_t>>& pares, const std::vector<uint8_t>& cola);
} // namespace seleccion_red
