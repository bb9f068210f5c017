// The ship controllers' factory keys: one class for every ship class until the controller comes.
#include "naval/ships/BarcoAI.h"

#include "core/procs/ObjectFactory.h"

#include "platform/Safeguards.h"

void RegisterBarcoAICreators()
{
    for (const char* pszClave : {"AI_BARCO_NAVIO", "AI_BARCO_FRAGATA", "AI_BARCO_CORBETA"})
        CObjectFactory::RegisterCreator(pszClave, &CreateProcOf<CBarcoAI>);
}
