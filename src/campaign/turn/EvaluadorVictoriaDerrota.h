// CEvaluadorVictoriaDerrota: the campaign's victory and defeat check, as far as the map screen asks it.
// Until the check lands, nobody has won and no result is shown.
#pragma once

#include <cstdint>

class CEvaluadorVictoriaDerrota
{
public:
    virtual ~CEvaluadorVictoriaDerrota() = default;
    /// Shows the won or lost message box when the game has ended; true when it did.
    virtual bool MostrarResultadoPartida() { return false; }
    virtual bool HaGanado(uint32_t /*uIDJugador*/) const { return false; }
};
