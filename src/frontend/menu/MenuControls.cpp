/*
 * Gives the object factory the names under which the main menu screen and its dialogs can be
 * created, so that they can be built from a name instead of a type. One call registers them,
 * together with the lobby's controls. Each name is tied to a creator function made from a template
 * for its class, which is why the full class headers are included here.
 */
#include "frontend/menu/MenuControls.h"

#include "core/procs/ObjectFactory.h"
#include "frontend/lobby/LobbyControls.h"
#include "frontend/menu/CreditsRoller.h"
#include "frontend/menu/DlgCargaPartida.h"
#include "frontend/menu/DlgConfiguraCampana.h"
#include "frontend/menu/DlgOpciones.h"
#include "frontend/menu/DlgPartidaRapida.h"
#include "frontend/menu/DlgSalvarPartida.h"
#include "frontend/menu/DlgSeleccionImperios.h"
#include "frontend/menu/DlgSelectEmpire.h"
#include "frontend/menu/DlgTutoriales.h"
#include "frontend/menu/UIMainMenu.h"
#include "frontend/setup/DlgSeleccionBandoHistorica.h"
#include "frontend/setup/DlgSelectArmy.h"
#include "frontend/setup/DlgSelectArmyMultiplayer.h"
#include "frontend/setup/DlgSelectEscenario.h"
#include "frontend/setup/DlgSelectNavy.h"
#include "frontend/setup/DlgSelectNavyMultiplayer.h"

// Must run before the factory is asked for one of these names. A new dialog needs its header above
// and a line here.
void RegisterMainMenuControls()
{
    CObjectFactory::RegisterCreator("UI_MAIN_MENU", &CreateProcOf<CUIMainMenu>);
    CObjectFactory::RegisterCreator("UIC_DLGPARTIDARAPIDA", &CreateProcOf<CUIC_DlgPartidaRapida>);
    CObjectFactory::RegisterCreator("UIC_CREDITSROLLER", &CreateProcOf<CUIC_CreditsRoller>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECCIONIMPERIOS", &CreateProcOf<CUIC_DlgSeleccionImperios>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECTEMPIRE", &CreateProcOf<CUIC_DlgSelectEmpire>);
    CObjectFactory::RegisterCreator("UIC_DLGTUTORIALES", &CreateProcOf<CUIC_DlgTutoriales>);
    CObjectFactory::RegisterCreator("UIC_DLGOPCIONES", &CreateProcOf<CUIC_DlgOpciones>);
    CObjectFactory::RegisterCreator("UIC_DLGCONFIGURACAMPANA", &CreateProcOf<CUIC_DlgConfiguraCampana>);
    // The key is matched as text and need not spell the class name: here it has CARGAR where the
    // class has Carga. Changing a key would part it from whatever asks for it by that name.
    CObjectFactory::RegisterCreator("UIC_DLGCARGARPARTIDA", &CreateProcOf<CUIC_DlgCargaPartida>);
    CObjectFactory::RegisterCreator("UIC_DLGSALVARPARTIDA", &CreateProcOf<CUIC_DlgSalvarPartida>);
    // The lobby's names are registered by their own function, so they are not listed here.
    RegisterLobbyControls();
    CObjectFactory::RegisterCreator("UIC_DLGSELECTARMY", &CreateProcOf<CUIC_DlgSelectArmy>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECTARMYMULTIPLAYER", &CreateProcOf<CUIC_DlgSelectArmyMultiplayer>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECTNAVY", &CreateProcOf<CUIC_DlgSelectNavy>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECTNAVYMULTIPLAYER", &CreateProcOf<CUIC_DlgSelectNavyMultiplayer>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECTESCENARIO", &CreateProcOf<CUIC_DlgSelectEscenario>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECCIONBANDOHISTORICA",
                                    &CreateProcOf<CUIC_DlgSeleccionBandoHistorica>);
}

#include "platform/Safeguards.h"
