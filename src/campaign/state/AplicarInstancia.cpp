// svcDefInstTropas::ApplyInstance: a unit-instance definition given to a battalion of the campaign state.
#include "campaign/state/records/TurnRecords.h"
#include "campaign/state/records/UnitRecords.h"
#include "campaign/defs/TropaDefs.h"

// Copies experience, rank, troop maximum and morale bonus from the instance definition into the
// battalion, and leaves it untouched when the index is unknown. Only troop types with a
// kTiposMando bit take the given name.
void svcDefInstTropas::ApplyInstance(uint32_t uIdxInst, const StrHandle& hName, SBatallon& batallon) const
{
    const sDefInstTropa* pInst = GetDef(uIdxInst);
    if (pInst == nullptr)
        return;
    if ((batallon.TipoTropa & sDefTropa::kTiposMando) != 0)
        batallon.hNombre = hName;
    batallon.uExperiencia = pInst->uExperiencia;
    batallon.rango = pInst->rango;
    batallon.uMaxTropas = pInst->uMaxTropas;
    batallon.uBonusMoral = pInst->uBonusMoral;
}

#include "platform/Safeguards.h"
