// Registration of the front end's mode procs.
#include "app/frontend/FrontEndProcs.h"

#include "app/frontend/DefaultGameModeBaseProc.h"
#include "app/frontend/ModeloGestionLoadingMainProc.h"
#include "core/procs/ObjectFactory.h"

// Ties the keys of the mode procs to creators in the object factory. The mode roots share one
// class and differ by the ID and STARTUP parameters it reads, while the loading main proc has a
// class of its own.
void RegisterFrontEndProcCreators()
{
    static constexpr const char* kModeRootKeys[] = {
        "PRESENTACION_BASE_PROC",
        "MAIN_MENU_BASE_PROC",
        "DEMO_BASE_PROC",
        "MODELO_GESTION_BASE_PROC_LOADING",
        "MODELO_GESTION_BASE_PROC",
        "MODELO_BATALLA_BASE_PROC",
        "NAVAL_BATTLE_MODEL_BASE_PROC",
        "MODELO_BATALLA_RED_BASE_PROC",
        "MODELO_BATALLA_RED_NAVAL_BASE_PROC",
        "MODELO_ESTADISTICA_BATALLA_BASE_PROC",
        "MODELO_ESTADISTICA_NAVAL_BASE_PROC",
    };
    // Another mode root with the same behaviour needs just its key in the list above.
    for (const char* key : kModeRootKeys)
        CObjectFactory::RegisterCreator(key, &CreateProcOf<CDefaultGameModeBaseProc>);
    CObjectFactory::RegisterCreator("MODELO_GESTION_MAIN_PROC_LOADING",
                                    &CreateProcOf<CModeloGestionLoadingMainProc>);
}

#include "platform/Safeguards.h"
