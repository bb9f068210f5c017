// Registration of the naval battle mode's procs.
#include "naval/mode/NavalModeProcs.h"

#include "core/procs/ObjectFactory.h"
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/mode/AIJugadorNavalOrdenador.h"
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"
#include "naval/mode/ElementosLogicaNavalBaseProc.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/mode/ModeloNavalStartupProc.h"
#include "naval/mode/NavalModelMainUI.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"

// Ties the names of the naval battle's procs to the functions that build them, so the object
// factory can make each one from its name alone. Three procs are bound here directly and the
// others through the registration functions of their own modules. It has to run before any start
// procs that use these names are created, because the factory looks a proc up by its name.
void RegisterNavalModeProcCreators()
{
    CObjectFactory::RegisterCreator("NAVAL_MODEL_STARTUP_PROC", &CreateProcOf<CModeloNavalStartupProc>);
    CObjectFactory::RegisterCreator("NAVAL_MODEL_LOGIC_BASE_PROC", &CreateProcOf<CLogicaNavalBaseProc>);
    CObjectFactory::RegisterCreator("NAVAL_MODEL_ELEMENTS_BASE_PROC",
                                    &CreateProcOf<CElementosLogicaNavalBaseProc>);
    RegisterJugadoresNavalCreator();
    RegisterJugadorNavalOrdenadorCreators();
    RegisterJugadorNavalHumanoCreator();
    RegisterNavalModelMainUICreator();
    RegisterBarcoCreators();
    RegisterBarcoAICreators();
    RegisterDirectorFlotaCreator();
}

#include "platform/Safeguards.h"
