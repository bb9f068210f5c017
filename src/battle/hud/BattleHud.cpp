// Registration of the battle HUD's controls with the object factory.
#include "battle/hud/BattleHud.h"

#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_BotonInfoOficial.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/panels/UIC_MinBattleMap.h"
#include "battle/hud/panels/UIC_MinNavalMap.h"
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "battle/hud/windows/UIC_DlgRed.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaEdificio.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaGrupos.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaTropa.h"
#include "battle/hud/windows/UIC_VentanaInfoTropa.h"
#include "battle/hud/windows/UIC_VentanaObjetivosBatalla.h"
#include "battle/hud/windows/UIC_VentanasBatalla.h"
#include "core/procs/ObjectFactory.h"

// Fills the object factory's table so that battle HUD controls can be created from a text key.
// Each entry pairs a key with the address of a creation function instantiated for one class;
// nothing is constructed here. The registration has to run before a control is requested by its
// key. Keys are plain strings, so the compiler does not notice a misspelt one, and renaming a
// class leaves its key unchanged.
void RegisterBattleHudCreators()
{
    RegisterNetBattleDialogs();
    // From here to the last entry but one, the key is the class name in capitals without its
    // leading C; a new control should keep to this pattern.
    CObjectFactory::RegisterCreator("UIC_BARRACONTROLTROPA", &CreateProcOf<CUIC_BarraControlTropa>);
    // Troop and command order panels are separate classes, so each needs its own key.
    CObjectFactory::RegisterCreator("UIC_PANELORDENESCOMBATETROPA",
                                    &CreateProcOf<CUIC_PanelOrdenesCombateTropa>);
    CObjectFactory::RegisterCreator("UIC_PANELORDENESCOMBATEMANDO",
                                    &CreateProcOf<CUIC_PanelOrdenesCombateMando>);
    CObjectFactory::RegisterCreator("UIC_VENTANAINFOTROPA", &CreateProcOf<CUIC_VentanaInfoTropa>);
    CObjectFactory::RegisterCreator("UIC_BOTONINFOOFICIAL", &CreateProcOf<CUIC_BotonInfoOficial>);
    CObjectFactory::RegisterCreator("UIC_VENTANAINFOCURSORBATALLATROPA",
                                    &CreateProcOf<CUIC_VentanaInfoCursorBatallaTropa>);
    CObjectFactory::RegisterCreator("UIC_VENTANAINFOCURSORBATALLAEDIFICIO",
                                    &CreateProcOf<CUIC_VentanaInfoCursorBatallaEdificio>);
    CObjectFactory::RegisterCreator("UIC_VENTANAINFOCURSORBATALLAGRUPOS",
                                    &CreateProcOf<CUIC_VentanaInfoCursorBatallaGrupos>);
    // The land and naval minimaps each come with a second class, for a troop and for a ship,
    // registered under a longer key.
    CObjectFactory::RegisterCreator("UIC_MINBATTLEMAP", &CreateProcOf<CUIC_MinBattleMap>);
    CObjectFactory::RegisterCreator("UIC_MINBATTLEMAPTROPA", &CreateProcOf<CUIC_MinBattleMapTropa>);
    CObjectFactory::RegisterCreator("UIC_MINNAVALMAP", &CreateProcOf<CUIC_MinNavalMap>);
    CObjectFactory::RegisterCreator("UIC_MINNAVALMAPBARCO", &CreateProcOf<CUIC_MinNavalMapBarco>);
    CObjectFactory::RegisterCreator("UIC_CONTADORBAJASCOMBATE", &CreateProcOf<CUIC_ContadorBajasCombate>);
    CObjectFactory::RegisterCreator("UIC_CONTADORBAJASNAVAL", &CreateProcOf<CUIC_ContadorBajasNaval>);
    CObjectFactory::RegisterCreator("UIC_VENTANAINICIOBATALLA", &CreateProcOf<CUIC_VentanaInicioBatalla>);
    CObjectFactory::RegisterCreator("UIC_VENTANARESULTADOBATALLA",
                                    &CreateProcOf<CUIC_VentanaResultadoBatalla>);
    CObjectFactory::RegisterCreator("UIC_MESSAGEBOXBATALLA", &CreateProcOf<CUIC_MessageBoxBatalla>);
    CObjectFactory::RegisterCreator("UIC_VENTANAOBJETIVOSBATALLA",
                                    &CreateProcOf<CUIC_VentanaObjetivosBatalla>);
    // The exception to the pattern: this key has underscores between its words, so it cannot be
    // derived from the class name.
    CObjectFactory::RegisterCreator("UI_GAME_BATTLE_MAIN", &CreateProcOf<CUIGameBattleMain>);
}

#include "platform/Safeguards.h"
