// IReinforcementList: what the local human battle player asks of the reinforcement list 'VREF' in its
// reinforcement window: to list the commanders of its side's reinforcement armies, and which one was chosen.
// The campaign's screens implement it and register, through the plug-ins, how a control is read as one.
#pragma once

#include <cstdint>

class IReinforcementList
{
public:
    /// Lists the commanders of the player's side's reinforcement armies and shows the first page.
    virtual void Show(uint32_t uIDJugador) = 0;
    /// The commander chosen on accept; 0 while none is.
    virtual uint32_t GetCurOficial() const = 0;

protected:
    ~IReinforcementList() = default;
};
