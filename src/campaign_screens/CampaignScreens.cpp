// Registration of the campaign screens' controls with the object factory, of the battle's
// reinforcement-list reader and of the campaign's engine.
#include "campaign_screens/CampaignScreens.h"

#include "app/plugins/Plugins.h"
#include "campaign_screens/UIC_DlgSeleccionRefuerzo.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/procs/ObjectFactory.h"

#include "platform/Safeguards.h"

void RegisterCampaignScreenCreators()
{
    CObjectFactory::RegisterCreator(CUIC_DlgSeleccionRefuerzo::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgSeleccionRefuerzo>);
}

void RegisterCampaignScreens(SPlugins& plugins)
{
    RegisterCampaignScreenCreators();
    plugins.pfnReinforcementList = [](CUIC* pControl) -> IReinforcementList*
    { return dynamic_cast<CUIC_DlgSeleccionRefuerzo*>(pControl); };
    RegisterCampaignEngine(plugins);
}
