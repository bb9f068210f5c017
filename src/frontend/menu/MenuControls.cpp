#include "frontend/menu/MenuControls.h"

#include "core/procs/ObjectFactory.h"
#include "frontend/lobby/LobbyControls.h"
#include "frontend/menu/CreditsRoller.h"
#include "frontend/menu/DlgPartidaRapida.h"
#include "frontend/menu/DlgSeleccionImperios.h"
#include "frontend/menu/DlgSelectEmpire.h"
#include "frontend/menu/DlgTutoriales.h"
#include "frontend/menu/UIMainMenu.h"

void RegisterMainMenuControls()
{
    CObjectFactory::RegisterCreator("UI_MAIN_MENU", &CreateProcOf<CUIMainMenu>);
    CObjectFactory::RegisterCreator("UIC_DLGPARTIDARAPIDA", &CreateProcOf<CUIC_DlgPartidaRapida>);
    CObjectFactory::RegisterCreator("UIC_CREDITSROLLER", &CreateProcOf<CUIC_CreditsRoller>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECCIONIMPERIOS", &CreateProcOf<CUIC_DlgSeleccionImperios>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECTEMPIRE", &CreateProcOf<CUIC_DlgSelectEmpire>);
    CObjectFactory::RegisterCreator("UIC_DLGTUTORIALES", &CreateProcOf<CUIC_DlgTutoriales>);
    RegisterLobbyControls();
}

#include "platform/Safeguards.h"
