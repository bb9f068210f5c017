// Registration of the multiplayer lobby pages.
#include "frontend/lobby/LobbyControls.h"

#include "core/procs/ObjectFactory.h"
#include "frontend/lobby/DlgMultiConfig.h"
#include "frontend/lobby/DlgMultijugadorCrear.h"
#include "frontend/lobby/DlgMultiplayerConfigGame.h"
#include "frontend/lobby/DlgMultiplayerJoinCreate.h"
#include "frontend/lobby/DlgMultiplayerSelectArmy.h"
#include "frontend/lobby/DlgMultiplayerSelectNavy.h"
#include "frontend/lobby/DlgMultiplayerSelectBando.h"
#include "frontend/lobby/DlgSeleccionEjercitosMultiplayer.h"
#include "frontend/lobby/DlgSeleccionEscenario.h"
#include "frontend/lobby/DlgSeleccionPartidaLAN.h"

// Binds ten names to functions that create the lobby pages, so that the object factory can make a
// page from its name alone. The strings are the lookup keys, so changing one means changing it
// wherever the factory is asked for that page. This has to run before the first of these pages is
// requested.
void RegisterLobbyControls()
{
    // The one name that does not follow its class: the others are the class name in capitals
    // without the leading C, while this one ends in "PARTIDA", which CUIC_DlgMultiConfig lacks.
    CObjectFactory::RegisterCreator("UIC_DLGMULTICONFIGPARTIDA", &CreateProcOf<CUIC_DlgMultiConfig>);
    CObjectFactory::RegisterCreator("UIC_DLGMULTIJUGADORCREAR", &CreateProcOf<CUIC_DlgMultijugadorCrear>);
    CObjectFactory::RegisterCreator("UIC_DLGMULTIPLAYERCONFIGGAME",
                                    &CreateProcOf<CUIC_DlgMultiplayerConfigGame>);
    CObjectFactory::RegisterCreator("UIC_DLGMULTIPLAYERJOINCREATE", &CreateProcOf<CUIC_DlgMultiplayerJoinCreate>);
    CObjectFactory::RegisterCreator("UIC_DLGMULTIPLAYERSELECTARMY", &CreateProcOf<CUIC_DlgMultiplayerSelectArmy>);
    CObjectFactory::RegisterCreator("UIC_DLGMULTIPLAYERSELECTNAVY", &CreateProcOf<CUIC_DlgMultiplayerSelectNavy>);
    CObjectFactory::RegisterCreator("UIC_DLGMULTIPLAYERSELECTBANDO",
                                    &CreateProcOf<CUIC_DlgMultiplayerSelectBando>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECCIONEJERCITOSMULTIPLAYER",
                                    &CreateProcOf<CUIC_DlgSeleccionEjercitosMultiplayer>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECCIONESCENARIO", &CreateProcOf<CUIC_DlgSeleccionEscenario>);
    CObjectFactory::RegisterCreator("UIC_DLGSELECCIONPARTIDALAN", &CreateProcOf<CUIC_DlgSeleccionPartidaLAN>);
}
