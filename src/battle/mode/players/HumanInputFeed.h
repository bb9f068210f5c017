// Playing a battle's local human without a screen: the side's campaign players become the local human, and
// a script of timed UI events is handed to that player's input listener step by step.
#pragma once

#include "ui/framework/service/UIMsg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CAIJugadorBatallaLocalHumano;
struct SJugador;
struct TInfoConflicto;

/// The campaign type of the conflict's players of that side (1 attacker, 0 defender) becomes
/// "JUGADOR_LOCAL_HUMANO", so the players proc creates the local human for them. False when the side has
/// no player the lookup knows.
bool MakeSideLocalHuman(const TInfoConflicto& conflicto, uint32_t uBando,
                        const std::function<SJugador*(uint32_t)>& jugador);

/// Timed UI events. One a line: the logic step, the message number, the sender's four characters ("-" for
/// none) and up to 66 parameters, each an unsigned or signed integer or a number with a point (its float's
/// bits). Empty lines and lines from '#' are skipped.
class CHumanInputFeed
{
public:
    struct SEvento
    {
        uint32_t uPaso;
        sUIMsg msg;
    };

    /// Replaces the events; false, with the first bad line in pError, when a line does not read.
    bool Load(const std::string& text, std::string* pError);
    /// Hands every event due by that step, in file order, to the player's input; the number handed.
    uint32_t Step(uint32_t uPaso, CAIJugadorBatallaLocalHumano& jugador);
    /// The same, each event handed to `entregar` (a player whose screen translates its input first).
    uint32_t Step(uint32_t uPaso, const std::function<void(sUIMsg&)>& entregar);

    bool IsDone() const { return m_uSiguiente >= m_Eventos.size(); }
    const std::vector<SEvento>& GetEventos() const { return m_Eventos; }

private:
    std::vector<SEvento> m_Eventos;
    size_t m_uSiguiente = 0;
};
