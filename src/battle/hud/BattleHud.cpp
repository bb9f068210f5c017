// Registration of the battle HUD's controls with the object factory.
#include "battle/hud/BattleHud.h"

#include "battle/hud/UIC_BarraControlTropa.h"
#include "battle/hud/UIC_BotonInfoOficial.h"
#include "battle/hud/UIC_PanelOrdenesCombate.h"
#include "battle/hud/UIC_VentanaInfoCursorBatallaEdificio.h"
#include "battle/hud/UIC_VentanaInfoCursorBatallaGrupos.h"
#include "battle/hud/UIC_VentanaInfoCursorBatallaTropa.h"
#include "battle/hud/UIC_VentanaInfoTropa.h"
#include "core/procs/ObjectFactory.h"

void RegisterBattleHudCreators()
{
    CObjectFactory::RegisterCreator("UIC_BARRACONTROLTROPA", &CreateProcOf<CUIC_BarraControlTropa>);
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
}

#include "platform/Safeguards.h"
