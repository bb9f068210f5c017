// The passage granted when a country changes player.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/diplomacy/GestorRelaciones.h"

#include <algorithm>

uint32_t CEvaluadorReglas::GetTurnosPPasoPorCambioJug(uint32_t uIDJugador, uint32_t uIDOtro) const
{
    const uint32_t uProteccion = m_svcGestorRelaciones != nullptr
                                     ? m_svcGestorRelaciones->GetTurnosProteccionMutua(uIDJugador, uIDOtro)
                                     : 0;
    // The longest of the three wins, so the result is at least 2: a rule of 1 without protection
    // gives 2, and a protection of 5 gives 5.
    return std::max({m_ReglasGen.valoresGenerales.uTurnosPPasoPorCambioJugOfPais, uProteccion, 2u});
}

#include "platform/Safeguards.h"
