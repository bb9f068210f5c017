// The movement engines' lookups of soldier and troop records through the battle's managers.
#include "battle/movement/engines/MotorDirectory.h"

#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"

namespace game
{
// A null manager answers like a missing soldier, so a directory built from two null managers can
// still be asked and simply finds nothing. The record is a member of the soldier object itself, so
// the returned pointer is good only while that object lives; FindTropa works the same way for
// troops.
svcDatosUnidad* CGestoresDirectory::FindUnidad(uint32_t idUnidad) const
{
    CUnidadBase* unit = m_pGestorUnidades != nullptr ? m_pGestorUnidades->FindUnidad(idUnidad) : nullptr;
    return unit != nullptr ? &unit->m_svcDatosUnidad : nullptr;
}

svcDatosTropa* CGestoresDirectory::FindTropa(uint32_t idTropa) const
{
    CTropaBase* troop = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(idTropa) : nullptr;
    return troop != nullptr ? &troop->m_svcDatosTropa : nullptr;
}

CMotor* CGestoresDirectory::FindMotorUnidad(uint32_t idUnidad) const
{
    CUnidadBase* unit = m_pGestorUnidades != nullptr ? m_pGestorUnidades->FindUnidad(idUnidad) : nullptr;
    return unit != nullptr ? unit->m_motor : nullptr;
}

float FormationMarchSpeed(const svcDatosTropa& troop)
{
    // The three line kinds share one speed. A kind without a case here, including one added later,
    // marches at column speed.
    switch (troop.m_FormacionAct.m_Tipo)
    {
    case kFormacionLinea1:
    case kFormacionLinea2:
    case kFormacionLinea3:
        return troop.m_fVelForLinea;
    case kFormacionCuadro:
        return troop.m_fVelForCuadro;
    default:
        return troop.m_fVelForColumna;
    }
}
} // namespace game

#include "platform/Safeguards.h"
