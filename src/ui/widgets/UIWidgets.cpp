// Registration of the game widgets with the object factory.
#include "ui/widgets/UIWidgets.h"

#include "core/procs/ObjectFactory.h"
#include "ui/widgets/UIC_BarraProgresoDiscreta.h"
#include "ui/widgets/UIC_BitmapTecnologias.h"
#include "ui/widgets/UIC_Brujula.h"
#include "ui/widgets/UIC_CargadorBitmaps.h"
#include "ui/widgets/UIC_ControlTiempo.h"
#include "ui/widgets/UIC_Dial.h"
#include "ui/widgets/UIC_FuncionGrafica.h"
#include "ui/widgets/UIC_MapaPaises.h"
#include "ui/widgets/UIC_StaticReference.h"
#include "ui/widgets/UIC_Tabla.h"
#include "ui/widgets/UIC_VentanaTutorial.h"
#include "ui/widgets/UIC_VisorTextoEmergente.h"

void RegisterUIWidgetCreators()
{
    CObjectFactory::RegisterCreator("UIC_VENTANA_TUTORIAL", &CreateProcOf<CUIC_VentanaTutorial>);
    CObjectFactory::RegisterCreator("UI_VISOR_TEXTO_EMERGENTE", &CreateProcOf<CUIC_VisorTextoEmergente>);
    CObjectFactory::RegisterCreator("UIC_CARGADORBITMAPS", &CreateProcOf<CUIC_CargadorBitmaps>);
    CObjectFactory::RegisterCreator("UIC_CONTROLTIEMPO", &CreateProcOf<CUIC_ControlTiempo>);
    CObjectFactory::RegisterCreator("UIC_MAPAPAISES", &CreateProcOf<CUIC_MapaPaises>);
    CObjectFactory::RegisterCreator("UIC_BITMAPTECNOLOGIAS", &CreateProcOf<CUIC_BitmapTecnologias>);
    CObjectFactory::RegisterCreator("UIC_TABLA", &CreateProcOf<CUIC_Tabla>);
    CObjectFactory::RegisterCreator("UIC_FUNCIONGRAFICA", &CreateProcOf<CUIC_FuncionGrafica>);
    CObjectFactory::RegisterCreator("UIC_DIAL", &CreateProcOf<CUIC_Dial>);
    CObjectFactory::RegisterCreator("UIC_BRUJULA", &CreateProcOf<CUIC_Brujula>);
    CObjectFactory::RegisterCreator("UIC_BARRAPROGRESODISCRETA", &CreateProcOf<CUIC_BarraProgresoDiscreta>);
    CObjectFactory::RegisterCreator("UIC_STATICREFERENCE", &CreateProcOf<CUIC_StaticReference>);
}

#include "platform/Safeguards.h"
