// The factory keys of the battalion, soldier and troop AI kinds; officers use the infantry kinds.
#include "battle/mode/units/TroopKinds.h"

#include "battle/mode/units/Tropas.h"
#include "battle/mode/units/TropasAI.h"
#include "battle/mode/units/Unidades.h"
#include "core/procs/ObjectFactory.h"

// Fills the object factory with the creators for the battle's troop kinds, so that code elsewhere
// can build them from a string key. One call covers the battalions, the soldier units and, through
// the second function, their AI. The factory has to be filled before the first object is requested
// by one of these keys.
void RegisterTroopKindCreators()
{
    // Officers share the infantry class, so an override added to CTropaInfanteria changes them
    // too; the same holds for the unit and AI keys.
    CObjectFactory::RegisterCreator("TROPA_OFICIAL", &CreateProcOf<CTropaInfanteria>);
    CObjectFactory::RegisterCreator("TROPA_INFANTERIA", &CreateProcOf<CTropaInfanteria>);
    CObjectFactory::RegisterCreator("TROPA_CABALLERIA", &CreateProcOf<CTropaCaballeria>);
    CObjectFactory::RegisterCreator("TROPA_ARTILLERIA", &CreateProcOf<CTropaArtilleria>);
    CObjectFactory::RegisterCreator("UNIDAD_OFICIAL", &CreateProcOf<CUnidadInfanteria>);
    CObjectFactory::RegisterCreator("UNIDAD_INFANTERIA", &CreateProcOf<CUnidadInfanteria>);
    CObjectFactory::RegisterCreator("UNIDAD_CABALLERIA", &CreateProcOf<CUnidadCaballeria>);
    CObjectFactory::RegisterCreator("UNIDAD_ARTILLERIA", &CreateProcOf<CUnidadArtilleria>);
    CObjectFactory::RegisterCreator("UNIDAD_ARTILLERIA_COMP", &CreateProcOf<CUnidadCompuestaArtilleria>);
    CObjectFactory::RegisterCreator("SUB_UNIDAD_ARTILLERIA", &CreateProcOf<CSubUnidadArtilleria>);
    RegisterTroopAIKindCreators();
}

// Kept separate so that the AI kinds can be registered without the battalions and units.
// RegisterTroopKindCreators already calls it.
void RegisterTroopAIKindCreators()
{
    CObjectFactory::RegisterCreator("AI_TROPA_OFICIAL", &CreateProcOf<CTropaAIInfanteria>);
    CObjectFactory::RegisterCreator("AI_TROPA_INFANTERIA", &CreateProcOf<CTropaAIInfanteria>);
    CObjectFactory::RegisterCreator("AI_TROPA_CABALLERIA", &CreateProcOf<CTropaAICaballeria>);
    CObjectFactory::RegisterCreator("AI_TROPA_ARTILLERIA", &CreateProcOf<CTropaAIArtilleria>);
}
