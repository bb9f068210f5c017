// Registration of the land battle mode's procs.
#include "battle/mode/procs/BattleModeProcs.h"

#include "battle/mode/procs/ElementosBatallaBase.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/procs/LogicaBatallaStartupProc.h"
#include "battle/mode/procs/ModeloBatallaStartupProc.h"
#include "core/procs/ObjectFactory.h"

// Ties four string keys to the creator functions of the land battle's proc classes, so that the
// object factory can build each one from its key alone; this must run before the factory is asked
// for any of these keys.
void RegisterBattleModeProcCreators()
{
    CObjectFactory::RegisterCreator("MODELO_BATALLA_STARTUP_PROC", &CreateProcOf<CModeloBatallaStartupProc>);
    CObjectFactory::RegisterCreator("LOGICA_BATALLA_BASE_PROC", &CreateProcOf<CLogicaBatallaBaseProc>);
    CObjectFactory::RegisterCreator("LOGICA_BATALLA_STARTUP_PROC", &CreateProcOf<CLogicaBatallaStartupProc>);
    CObjectFactory::RegisterCreator("ELEMENTOS_BATALLA_BASE_PROC", &CreateProcOf<CElementosBatallaBase>);
}

#include "platform/Safeguards.h"
