/*
 * Deletes a soldier's remaining state with his record, without calling its OnExit.
 */
#include "battle/troops/soldier/DatosUnidad.h"

#include "battle/troops/soldier/UnidadState.h"

game::svcDatosUnidad::~svcDatosUnidad()
{
    delete m_State;
}

#include "platform/Safeguards.h"
