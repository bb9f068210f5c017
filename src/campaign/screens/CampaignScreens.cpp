// Registration of the campaign screens' controls with the object factory.
#include "campaign/screens/CampaignScreens.h"

#include "campaign/screens/UIC_DlgSeleccionRefuerzo.h"
#include "core/procs/ObjectFactory.h"

#include "platform/Safeguards.h"

void RegisterCampaignScreenCreators()
{
    CObjectFactory::RegisterCreator(CUIC_DlgSeleccionRefuerzo::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgSeleccionRefuerzo>);
}
