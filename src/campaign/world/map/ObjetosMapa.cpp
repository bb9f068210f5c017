// The campaign map's live objects under their factory keys.
#include "campaign/world/map/ObjetosMapa.h"

#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/provinces/ProvinciaMaritima.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "core/procs/ObjectFactory.h"

// Ties ten text keys to functions that create the campaign map's live objects, so that the object
// factory can build the right class from a key alone. It has to run before the factory is asked
// for one of these keys. A new kind of object needs its own pair here. EDIFICIO_CAPITAL and
// CAPITAL_MAPA_GESTION are separate keys for separate classes and cannot stand in for each other.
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
