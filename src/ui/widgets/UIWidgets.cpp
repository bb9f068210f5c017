// Registration of the game widgets with the object factory.
#include "ui/widgets/UIWidgets.h"

#include "core/procs/ObjectFactory.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/keyboard/UIC_GestorFocus.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/keyboard/UIC_GestorTeclas.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"
#include "ui/widgets/maps/UIC_MinBattleMapObjetivo.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"
#include "ui/widgets/panels/UIC_BitmapTecnologias.h"
#include "ui/widgets/panels/UIC_Brujula.h"
#include "ui/widgets/panels/UIC_CargadorBitmaps.h"
#include "ui/widgets/panels/UIC_ControlTiempo.h"
#include "ui/widgets/panels/UIC_Dial.h"
#include "ui/widgets/panels/UIC_FuncionGrafica.h"
#include "ui/widgets/panels/UIC_StaticReference.h"
#include "ui/widgets/panels/UIC_Tabla.h"
#include "ui/widgets/panels/UIC_Tabs.h"
#include "ui/widgets/panels/UIC_VentanaTutorial.h"
#include "ui/widgets/panels/UIC_VisorLag.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"
#include "ui/widgets/scripting/UI_LUAGestionManager.h"
#include "ui/widgets/scripting/UI_LUANavalManager.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"
#include "ui/widgets/units/UIC_GestorControlesBarcos.h"
#include "ui/widgets/units/UIC_IndicadorActividadCombatiente.h"

// Ties string keys to creation functions, so that a widget can be made from its key through
// CObjectFactory::Create, as the child-creation helpers do. Only the addresses of CreateProcOf
// instantiations are handed over; no widget is built here. CUIC_BotonInfoTropa and
// CUIC_BotonInfoBarco also get a style reader, a pair of callbacks of which one makes a parameter
// record and the other fills it from a block. The function has to run before the first lookup that
// relies on one of these keys or styles.
void RegisterUIWidgetCreators()
{
    // The key is a plain string with no link to the class name, so renaming the class leaves the
    // key as it is, while changing the key means changing whatever asks for it.
    CObjectFactory::RegisterCreator("UIC_VENTANA_TUTORIAL", &CreateProcOf<CUIC_VentanaTutorial>);
    CObjectFactory::RegisterCreator("UIC_CHAT", &CreateProcOf<CUIC_Chat>);
    CObjectFactory::RegisterCreator("UIC_LISTAJUGRED", &CreateProcOf<CUIC_ListaJugRed>);
    // This key starts with UI_ although its class starts with CUIC_; a lookup has to use the
    // spelling given here.
    CObjectFactory::RegisterCreator("UI_VISOR_TEXTO_EMERGENTE", &CreateProcOf<CUIC_VisorTextoEmergente>);
    CObjectFactory::RegisterCreator("UIC_CARGADORBITMAPS", &CreateProcOf<CUIC_CargadorBitmaps>);
    CObjectFactory::RegisterCreator("UIC_CONTROLTIEMPO", &CreateProcOf<CUIC_ControlTiempo>);
    CObjectFactory::RegisterCreator("UIC_GESTOROPCIONES", &CreateProcOf<CUIC_GestorOpciones>);
    // The grid class has a key of its own, so the key alone decides which of the two classes is
    // made.
    CObjectFactory::RegisterCreator("UIC_GESTOROPCIONESGRID", &CreateProcOf<CUIC_GestorOpcionesGrid>);
    CObjectFactory::RegisterCreator("UIC_GESTORCHECKBOX", &CreateProcOf<CUIC_GestorCheckBox>);
    CObjectFactory::RegisterCreator("UIC_GESTORTECLAS", &CreateProcOf<CUIC_GestorTeclas>);
    CObjectFactory::RegisterCreator("UIC_GESTORFOCUS", &CreateProcOf<CUIC_GestorFocus>);
    // CUIC_Panel has no include of its own above; its declaration arrives through another widget
    // header, so removing an include that looks unneeded can break this line.
    CObjectFactory::RegisterCreator("UIC_PANEL", &CreateProcOf<CUIC_Panel>);
    CObjectFactory::RegisterCreator("UIC_TABS", &CreateProcOf<CUIC_Tabs>);
    CObjectFactory::RegisterCreator("UIC_INDICADORACTIVIDADCOMBATIENTE",
                                    &CreateProcOf<CUIC_IndicadorActividadCombatiente>);
    CObjectFactory::RegisterCreator("UIC_BOTONINFOTROPA", &CreateProcOf<CUIC_BotonInfoTropa>);
    // The first callback spells out its return type because make_unique yields a pointer to the
    // derived record, while the style service is given one to the base.
    RegisterUIStyleReader(
        UI_STYLE_BTNTROPA,
        []() -> std::unique_ptr<CUIC::sUICInitParams>
        { return std::make_unique<CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams>(); },
        [](const CSBNode& node, CUIC::sUICInitParams& params)
        {
            // The record arrives as a base reference. Casting its address gives null for a record
            // of another type, where a reference cast would throw.
            auto* pRecord = dynamic_cast<CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams*>(&params);
            // The null test comes first, so a mismatched record answers false and the reader is
            // not called.
            return pRecord != nullptr && ReadBotonInfoTropaParams(node, *pRecord);
        });
    CObjectFactory::RegisterCreator("UIC_CELDA", &CreateProcOf<CUIC_Celda>);
    CObjectFactory::RegisterCreator("UIC_BARRASRECARGABARCO", &CreateProcOf<CUIC_BarrasRecargaBarco>);
    CObjectFactory::RegisterCreator("UIC_CONTROLINFOBARCO", &CreateProcOf<CUIC_ControlInfoBarco>);
    CObjectFactory::RegisterCreator("UIC_BOTONINFOBARCO", &CreateProcOf<CUIC_BotonInfoBarco>);
    // The same pair for the other style. The type made in the first callback and the type cast to
    // in the second must stay the same, or reading the style would fail.
    RegisterUIStyleReader(
        UI_STYLE_BTNBARCO,
        []() -> std::unique_ptr<CUIC::sUICInitParams>
        { return std::make_unique<CUIC_BotonInfoBarco::sUICBotonInfoBarcoInitParams>(); },
        [](const CSBNode& node, CUIC::sUICInitParams& params)
        {
            auto* pRecord = dynamic_cast<CUIC_BotonInfoBarco::sUICBotonInfoBarcoInitParams*>(&params);
            return pRecord != nullptr && ReadBotonInfoBarcoParams(node, *pRecord);
        });
    CObjectFactory::RegisterCreator("UIC_SELECTORBARCOS", &CreateProcOf<CUIC_SelectorBarcos>);
    CObjectFactory::RegisterCreator("UIC_PANELORDENESBARCOS", &CreateProcOf<CUIC_PanelOrdenesBarcos>);
    CObjectFactory::RegisterCreator("UIC_BARRACONTROLBARCOS", &CreateProcOf<CUIC_BarraControlBarcos>);
    CObjectFactory::RegisterCreator("UIC_GESTORCONTROLESBARCOS", &CreateProcOf<CUIC_GestorControlesBarcos>);
    CObjectFactory::RegisterCreator("UIC_VISORINFOBARCOSELECTED", &CreateProcOf<CUIC_VisorInfoBarcoSelected>);
    CObjectFactory::RegisterCreator("UIC_MAPAPAISES", &CreateProcOf<CUIC_MapaPaises>);
    CObjectFactory::RegisterCreator("UIC_BITMAPTECNOLOGIAS", &CreateProcOf<CUIC_BitmapTecnologias>);
    CObjectFactory::RegisterCreator("UIC_TABLA", &CreateProcOf<CUIC_Tabla>);
    CObjectFactory::RegisterCreator("UIC_FUNCIONGRAFICA", &CreateProcOf<CUIC_FuncionGrafica>);
    CObjectFactory::RegisterCreator("UIC_DIAL", &CreateProcOf<CUIC_Dial>);
    CObjectFactory::RegisterCreator("UIC_BRUJULA", &CreateProcOf<CUIC_Brujula>);
    CObjectFactory::RegisterCreator("UIC_BARRAPROGRESODISCRETA", &CreateProcOf<CUIC_BarraProgresoDiscreta>);
    CObjectFactory::RegisterCreator("UIC_STATICREFERENCE", &CreateProcOf<CUIC_StaticReference>);
    // The factory hands back a CProc, so registering a class says nothing about its being a CUIC;
    // MakeChild checks that with its own cast after creation.
    CObjectFactory::RegisterCreator("UI_GAME_BATTLE_SEQUENCER", &CreateProcOf<CUI_LUABattleSequencer>);
    CObjectFactory::RegisterCreator("UI_GAME_GESTION_LUA_MANAGER", &CreateProcOf<CUI_LUAGestionManager>);
    CObjectFactory::RegisterCreator("UI_GAME_NAVAL_LUA_MANAGER", &CreateProcOf<CUI_LUANavalManager>);
    CObjectFactory::RegisterCreator("UIC_VISORLAG", &CreateProcOf<CUIC_VisorLag>);
    CObjectFactory::RegisterCreator("UIC_MINMAPCAMERA", &CreateProcOf<CUIC_MinMapCamera>);
    CObjectFactory::RegisterCreator("UIC_MINBATTLEMAPOBJETIVO", &CreateProcOf<CUIC_MinBattleMapObjetivo>);
}

#include "platform/Safeguards.h"
