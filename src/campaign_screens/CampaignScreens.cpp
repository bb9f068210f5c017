// Registration of the campaign screens' controls with the object factory, of the battle's
// reinforcement-list and troop-bar readers and of the campaign's engine.
#include "campaign_screens/CampaignScreens.h"

#include "app/plugins/Plugins.h"
#include "campaign_screens/UIC_DlgSeleccionRefuerzo.h"
#include "campaign_screens/battle/UIC_SelectorTropas.h"
#include "campaign_screens/cells/UIC_VisorIconosSeleccion.h"
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"
#include "campaign_screens/conflicts/UIC_DlgResolucionConflictos.h"
#include "campaign_screens/controller/AIGestionJugadorHumanoMapa.h"
#include "campaign_screens/dialogs/UIC_DlgInfoEdificio.h"
#include "campaign_screens/dialogs/UIC_DlgInfoProvincia.h"
#include "campaign_screens/dialogs/UIC_VentanaInformacionEjercitos.h"
#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"
#include "campaign_screens/dialogs/info/UIC_DlgInfoEfectivo.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"
#include "campaign_screens/diplomacy/UIC_VentanaDiplomacia.h"
#include "campaign_screens/diplomacy/UIC_VisorRelaciones.h"
#include "campaign_screens/end/UIC_DlgPuntuaciones.h"
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "campaign_screens/news/NoticiasCreators.h"
#include "campaign_screens/panels/UIC_BtnNextTurn.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "campaign_screens/panels/UIC_DlgVisorEdificios.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "campaign_screens/panels/UIC_PanelConstrucciones.h"
#include "campaign_screens/panels/UIC_VentanaInfoGeneralGestion.h"
#include "campaign_screens/panels/UIC_PanelRiquezas.h"
#include "campaign_screens/quests/UIC_VentanaQuest.h"
#include "campaign_screens/techtree/ControlArbolTecnologias.h"
#include "campaign_screens/techtree/UIC_DlgConvertirCiencia.h"
#include "campaign_screens/techtree/UIC_FondoTecnologia.h"
#include "campaign_screens/techtree/UIC_InfoTecnologia.h"
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"
#include "campaign_screens/techtree/UIC_VentanaTecnologias.h"
#include "core/procs/ObjectFactory.h"

#include "platform/Safeguards.h"

// Ties the factory keys of the campaign controls to the functions that build them, and hands the
// battle and the campaign engine their entry points through the plug-in table. The direct entries
// pair a class's own kFactoryKey with CreateProcOf instantiated for that same class, while four
// groups go through registration helpers of their own. RegisterCampaignScreens runs this function
// first, then stores two readers that turn a plain control into a battle interface, and finally
// registers the engine. No objects are built here; what is left behind is the factory's entries
// and the filled plug-in fields.
void RegisterCampaignScreenCreators()
{
    // Key and template argument must name the same class. A mismatch would still compile, and the
    // factory would then build the wrong control for that key. Adding a control takes its header
    // among the includes, since the key and the template need the class, and one more call of this
    // form.
    CObjectFactory::RegisterCreator(CUIC_DlgSeleccionRefuerzo::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgSeleccionRefuerzo>);
    CObjectFactory::RegisterCreator(CUIGameGestMapa::kFactoryKey, &CreateProcOf<CUIGameGestMapa>);
    CObjectFactory::RegisterCreator(CUIC_BtnNextTurn::kFactoryKey, &CreateProcOf<CUIC_BtnNextTurn>);
    CObjectFactory::RegisterCreator(CUIC_DlgContenidoPoliticoMilitar::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgContenidoPoliticoMilitar>);
    CObjectFactory::RegisterCreator(CUIC_DlgVisorEdificios::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgVisorEdificios>);
    CObjectFactory::RegisterCreator(CUIC_DlgInfoProvincia::kFactoryKey, &CreateProcOf<CUIC_DlgInfoProvincia>);
    // The maritime province dialog has its own key beside the land one, so the two are created
    // independently although one header supplies both.
    CObjectFactory::RegisterCreator(CUIC_DlgInfoProvinciaMaritima::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgInfoProvinciaMaritima>);
    CObjectFactory::RegisterCreator(CUIC_DlgInfoEdificio::kFactoryKey, &CreateProcOf<CUIC_DlgInfoEdificio>);
    CObjectFactory::RegisterCreator(CUIC_VentanaOrganizacionEjercitos::kFactoryKey,
                                    &CreateProcOf<CUIC_VentanaOrganizacionEjercitos>);
    CObjectFactory::RegisterCreator(CUIC_GestorToolTipDinamico::kFactoryKey,
                                    &CreateProcOf<CUIC_GestorToolTipDinamico>);
    CObjectFactory::RegisterCreator(CUIC_PanelConstrucciones::kFactoryKey,
                                    &CreateProcOf<CUIC_PanelConstrucciones>);
    CObjectFactory::RegisterCreator(CUIC_PanelRiquezas::kFactoryKey, &CreateProcOf<CUIC_PanelRiquezas>);
    CObjectFactory::RegisterCreator(CUIC_VentanaInfoGeneralGestion::kFactoryKey,
                                    &CreateProcOf<CUIC_VentanaInfoGeneralGestion>);
    // This control goes through a helper instead of CreateProcOf, so its key and creation function
    // are not visible at this point. Search for the helper when changing them.
    RegisterHumanoMapaCreator();
    CObjectFactory::RegisterCreator(CUIC_VisorIconosSeleccion::kFactoryKey,
                                    &CreateProcOf<CUIC_VisorIconosSeleccion>);
    CObjectFactory::RegisterCreator(CUIC_DlgResolucionConflictos::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgResolucionConflictos>);
    // The ship variant of the conflict dialog is a separate class with a separate key, so
    // registering the land dialog above does not cover it.
    CObjectFactory::RegisterCreator(CUIC_DlgResolucionConflictosBarcos::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgResolucionConflictosBarcos>);
    CObjectFactory::RegisterCreator(CUIC_DlgEstadisticasBatallaAtuomatica::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgEstadisticasBatallaAtuomatica>);
    CObjectFactory::RegisterCreator(CUIC_VentanaInformacionEjercitos::kFactoryKey,
                                    &CreateProcOf<CUIC_VentanaInformacionEjercitos>);
    CObjectFactory::RegisterCreator(CUIC_FondoTecnologia::kFactoryKey, &CreateProcOf<CUIC_FondoTecnologia>);
    CObjectFactory::RegisterCreator(CUIC_NodoTecnologia::kFactoryKey, &CreateProcOf<CUIC_NodoTecnologia>);
    CObjectFactory::RegisterCreator(CUIC_InfoTecnologia::kFactoryKey, &CreateProcOf<CUIC_InfoTecnologia>);
    CObjectFactory::RegisterCreator(CUIC_VentanaTecnologias::kFactoryKey,
                                    &CreateProcOf<CUIC_VentanaTecnologias>);
    CObjectFactory::RegisterCreator(CControlArbolTecnologias::kFactoryKey,
                                    &CreateProcOf<CControlArbolTecnologias>);
    CObjectFactory::RegisterCreator(CUIC_VentanaQuest::kFactoryKey, &CreateProcOf<CUIC_VentanaQuest>);
    CObjectFactory::RegisterCreator(CUIC_VisorRelaciones::kFactoryKey, &CreateProcOf<CUIC_VisorRelaciones>);
    CObjectFactory::RegisterCreator(CUIC_SelectorTropas::kFactoryKey, &CreateProcOf<CUIC_SelectorTropas>);
    CObjectFactory::RegisterCreator(CUIC_VentanaFinJuegoGestion::kFactoryKey,
                                    &CreateProcOf<CUIC_VentanaFinJuegoGestion>);
    CObjectFactory::RegisterCreator(CUIC_DlgPuntuaciones::kFactoryKey, &CreateProcOf<CUIC_DlgPuntuaciones>);
    // The final score dialog is registered apart from CUIC_DlgPuntuaciones above, under its own
    // key; both entries are needed for both to be created by key.
    CObjectFactory::RegisterCreator(CUIC_DlgPuntuacionesFinal::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgPuntuacionesFinal>);
    CObjectFactory::RegisterCreator(CUIC_VentanaDiplomacia::kFactoryKey,
                                    &CreateProcOf<CUIC_VentanaDiplomacia>);
    CObjectFactory::RegisterCreator(CUIC_DlgConvertirCiencia::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgConvertirCiencia>);
    // The last three calls register groups of controls through their own modules. A new control of
    // one of these groups belongs in its helper, which keeps this list from having to know the
    // classes inside.
    RegisterNoticiasCreators();
    RegisterProduccionCreators();
    RegisterInfoEfectivoCreators();
}

// Fills the caller's table in place, so the plug-ins passed in must be the same object the battle
// later reads. Both reader fields are overwritten without looking at earlier values, which means
// that whatever is assigned last wins.
void RegisterCampaignScreens(SPlugins& plugins)
{
    RegisterCampaignScreenCreators();
    // The battle holds only a CUIC pointer and asks for the interface through this function, so it
    // need not include the dialog's header. The dynamic_cast gives null for a control of another
    // class and for a null pointer, so the caller has to test the result.
    plugins.pfnReinforcementList = [](CUIC* pControl) -> IReinforcementList*
    { return dynamic_cast<CUIC_DlgSeleccionRefuerzo*>(pControl); };
    // Works the same way for the troop bar: the cast goes to the concrete class and then converts
    // to ITroopSelector. It creates nothing and passes on no ownership; the result is the same
    // control seen through another type.
    plugins.pfnTroopSelector = [](CUIC* pControl) -> ITroopSelector*
    { return dynamic_cast<CUIC_SelectorTropas*>(pControl); };
    // The engine receives the same table, after the creators and the two readers are already in
    // place.
    RegisterCampaignEngine(plugins);
}
