// battlerun's network battles: the session hosted or joined, the logic steps the lockstep grants, and the
// forged messages a hostile player sends.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <string>
#include <vector>

struct SSesionRed
{
    bool bHost = false;
    std::string sDireccion; ///< joining: the host's address
    uint32_t uPuerto = 0;
};

/// "ADDRESS:PORT" with a port from 1 to 65535; false leaves the session as it was.
bool LeerDireccionRed(const std::string& sTexto, SSesionRed& sesion);

/// Makes the game's peer anew on the session's port, then hosts a game of two and waits for the other
/// player, or joins, trying again for 30 s. False with a complaint.
bool AbrirSesionRed(const SSesionRed& sesion, std::string& sError);

/// The steps of a network battle: each frame both clocks move one step length, the peer hands over what
/// arrived and the lockstep grants; a step runs only once granted.
class CPasosRed
{
public:
    /// The clock the game and the lockstep run on.
    platform::IClock* Reloj() { return &m_Reloj; }
    /// 1 once a logic step has run; 0 when the session was lost, the other player left before the battle's
    /// end, or no step came within a minute.
    uint32_t Paso();
    /// The host lost the other player: after the last step granted while it was there.
    bool OtroPerdido() const { return m_bOtroPerdido; }
    /// The host keeps granting until the other player has left, so that it can run every step it asked
    /// for; a joiner leaves. Bounded by a minute.
    void Terminar();

private:
    void Marco();

    platform::FakeClock m_Reloj{1000};
    uint32_t m_uPendientes = 0;
    bool m_bOtroPerdido = false;
    bool m_bOtroFuera = false;
    /// The lockstep's send tick when the host found the other player gone: it cannot have run further.
    uint32_t m_uUltimoConcedido = 0;
};

class CPasosJuego;

/// One logic step of a battle run: framed (a paused battle runs frames without steps, and the step whose
/// orders were given waits with it), or in a network battle once the lockstep grants it. 0 when the session
/// is lost or nothing is granted for too long.
uint32_t PasoDeBatalla(bool bRed, CPasosJuego& pasos, CPasosRed& pasosRed);

/// One message a hostile player sends at a step, read from a --forge file.
struct SMensajeForjado
{
    uint32_t uPaso = 0;
    uint8_t uCanal = 0;
    uint8_t uSubtipo = 0;
    uint32_t uParam = 0;
    bool bATodos = false; ///< to every player, else to the host
    std::vector<uint8_t> bytes;
    /// Where the payload takes a troop's id: the byte offset, the side and the battalion's position.
    struct STropa
    {
        size_t uOffset;
        uint32_t uBando;
        uint32_t uPos;
    };
    std::vector<STropa> tropas;
};

/// The file's lines "STEP CHANNEL SUBTYPE PARAM host|all ITEM...", each ITEM u32:N, f32:X, u8:N,
/// zeros:N or troop:SIDE:POS; '#' starts a comment. False with a "file:line: message" complaint.
bool LeerForja(const std::string& sFichero, std::vector<SMensajeForjado>& mensajes, std::string& sError);

/// Sends the message as it stands, the troops' ids given by `tropaDe(side, position)`.
template <class F> bool EnviarForjado(const SMensajeForjado& mensaje, F&& tropaDe);
bool EnviarForjadoBytes(const SMensajeForjado& mensaje, const std::vector<uint8_t>& bytes);

template <class F> bool EnviarForjado(const SMensajeForjado& mensaje, F&& tropaDe)
{
    std::vector<uint8_t> bytes = mensaje.bytes;
    for (const SMensajeForjado::STropa& tropa : mensaje.tropas)
    {
        const uint32_t uId = tropaDe(tropa.uBando, tropa.uPos);
        for (size_t i = 0; i < 4; ++i)
            bytes[tropa.uOffset + i] = static_cast<uint8_t>(uId >> (8 * i));
    }
    return EnviarForjadoBytes(mensaje, bytes);
}
