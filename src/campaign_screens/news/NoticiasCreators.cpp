// The news and economy windows' factory keys.
#include "campaign_screens/news/NoticiasCreators.h"

#include "campaign_screens/news/UIC_DlgEconomia.h"
#include "campaign_screens/news/UIC_DlgNoticias.h"
#include "campaign_screens/news/UIC_DlgNoticiasDiplomacia.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomia.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaAnual.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomiaGlobal.h"
#include "campaign_screens/news/UIC_DlgNoticiasJuego.h"
#include "core/procs/ObjectFactory.h"

#include "platform/Safeguards.h"

// Ties the factory key of each of seven window classes to a function that creates it, so that the
// object factory can build them by key. It has to run before the first of these windows is asked
// for by its key.
void RegisterNoticiasCreators()
{
    // The key is the class's own constant, so the key and the class after it must be changed
    // together.
    CObjectFactory::RegisterCreator(CUIC_DlgNoticias::kFactoryKey, &CreateProcOf<CUIC_DlgNoticias>);
    CObjectFactory::RegisterCreator(CUIC_DlgNoticiasJuego::kFactoryKey, &CreateProcOf<CUIC_DlgNoticiasJuego>);
    CObjectFactory::RegisterCreator(CUIC_DlgNoticiasEconomia::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgNoticiasEconomia>);
    CObjectFactory::RegisterCreator(CUIC_DlgNoticiasEconomiaGlobal::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgNoticiasEconomiaGlobal>);
    CObjectFactory::RegisterCreator(CUIC_DlgNoticiasEconomiaAnual::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgNoticiasEconomiaAnual>);
    CObjectFactory::RegisterCreator(CUIC_DlgNoticiasDiplomacia::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgNoticiasDiplomacia>);
    // This is the separate economy dialog, not the news window's economy page registered above,
    // and it has its own key.
    CObjectFactory::RegisterCreator(CUIC_DlgEconomia::kFactoryKey, &CreateProcOf<CUIC_DlgEconomia>);
}
