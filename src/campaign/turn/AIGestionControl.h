// IAIGestionControl: the campaign turn driver's control interface, as far as the player controllers use it
// so far: ending the current player's turn and whether the campaign AI is enabled. The turn driver itself
// is built with the turn flow.
#pragma once

class IAIGestionControl
{
public:
    virtual ~IAIGestionControl() = default;

    /// Ends the current player's turn.
    virtual void FinTurnoJugador() {}
    /// The campaign's "CON_IA".
    virtual bool IsConIA() const { return false; }
};
