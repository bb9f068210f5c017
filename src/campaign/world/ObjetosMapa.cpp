// The campaign map's live objects under their factory keys.
#include "campaign/world/ObjetosMapa.h"

#include "campaign/world/Capital.h"
#include "campaign/world/Edificio.h"
#include "campaign/world/Ejercito.h"
#include "campaign/world/Flota.h"
#include "campaign/world/FlotaComercial.h"
#include "campaign/world/ProvinciaMaritima.h"
#include "campaign/world/ProvinciaTerrestre.h"
#include "core/procs/ObjectFactory.h"

// Ties each text key to the CreateProcOf function for one concrete class, so that CObjectFactory
// can build the map's provinces, buildings, capitals, armies and fleets from a key alone. It must
// run before the factory is asked for one of these keys. The building classes have separate keys,
// so the key chosen decides the class built; the capital building and the capital object are
// registered apart.
void RegisterCampaignMapCreators()
{
    CObjectFactory::RegisterCreator("PROVINCIA_TERRESTRE", &CreateProcOf<CProvinciaTerrestre>);
    CObjectFactory::RegisterCreator("PROVINCIA_MARITIMA", &CreateProcOf<CProvinciaMaritima>);
    CObjectFactory::RegisterCreator("EDIFICIO_MAPA_GESTION", &CreateProcOf<CEdificio>);
    CObjectFactory::RegisterCreator("EDIFICIO_MILITAR", &CreateProcOf<CEdificioMilitar>);
    CObjectFactory::RegisterCreator("EDIFICIO_PUERTO", &CreateProcOf<CEdificioPuerto>);
    CObjectFactory::RegisterCreator("EDIFICIO_CAPITAL", &CreateProcOf<CEdificioCapital>);
    CObjectFactory::RegisterCreator("CAPITAL_MAPA_GESTION", &CreateProcOf<CCapital>);
    CObjectFactory::RegisterCreator("FLOTA_COMERCIAL", &CreateProcOf<CFlotaComercial>);
    CObjectFactory::RegisterCreator("EJERCITO_MAPA_GESTION", &CreateProcOf<CEjercito>);
    CObjectFactory::RegisterCreator("FLOTA_MAPA_GESTION", &CreateProcOf<CFlota>);
}
