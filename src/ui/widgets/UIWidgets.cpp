// Registration of the game widgets with the object factory.
#include "ui/widgets/UIWidgets.h"

#include "core/procs/ObjectFactory.h"
#include "ui/widgets/UIC_CargadorBitmaps.h"
#include "ui/widgets/UIC_ControlTiempo.h"
#include "ui/widgets/UIC_VentanaTutorial.h"
#include "ui/widgets/UIC_VisorTextoEmergente.h"

void RegisterUIWidgetCreators()
{
    CObjectFactory::RegisterCreator("UIC_VENTANA_TUTORIAL", &CreateProcOf<CUIC_VentanaTutorial>);
    CObjectFactory::RegisterCreator("UI_VISOR_TEXTO_EMERGENTE", &CreateProcOf<CUIC_VisorTextoEmergente>);
    CObjectFactory::RegisterCreator("UIC_CARGADORBITMAPS", &CreateProcOf<CUIC_CargadorBitmaps>);
    CObjectFactory::RegisterCreator("UIC_CONTROLTIEMPO", &CreateProcOf<CUIC_ControlTiempo>);
}

#include "platform/Safeguards.h"
