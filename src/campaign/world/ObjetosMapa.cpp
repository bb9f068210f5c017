// The campaign map's live objects under their factory keys.
#include "campaign/world/ObjetosMapa.h"

#include "campaign/world/Capital.h"
#include "campaign/world/Edificio.h"
#include "campaign/world/Ejercito.h"
#include "campaign/world/Flota.h"
#include "campaign/world/FlotaComercial.h"
#include "campaign/world/ProcMapa.h"
#include "campaign/world/ProvinciaMaritima.h"
#include "campaign/world/ProvinciaTerrestre.h"
#include "core/procs/ObjectFactory.h"

void RegisterCampaignMapCreators()
{
    CObjectFactory::RegisterCreator("PROVINCIA_TERRESTRE", &CreateProcOf<CProcMapa<CProvinciaTerrestre>>);
    CObjectFactory::RegisterCreator("PROVINCIA_MARITIMA", &CreateProcOf<CProcMapa<CProvinciaMaritima>>);
    CObjectFactory::RegisterCreator("EDIFICIO_MAPA_GESTION", &CreateProcOf<CProcMapa<CEdificio>>);
    CObjectFactory::RegisterCreator("EDIFICIO_MILITAR", &CreateProcOf<CProcMapa<CEdificioMilitar>>);
    CObjectFactory::RegisterCreator("EDIFICIO_PUERTO", &CreateProcOf<CProcMapa<CEdificioPuerto>>);
    CObjectFactory::RegisterCreator("EDIFICIO_CAPITAL", &CreateProcOf<CProcMapa<CEdificioCapital>>);
    CObjectFactory::RegisterCreator("CAPITAL_MAPA_GESTION", &CreateProcOf<CProcMapa<CCapital>>);
    CObjectFactory::RegisterCreator("FLOTA_COMERCIAL", &CreateProcOf<CProcMapa<CFlotaComercial>>);
    CObjectFactory::RegisterCreator("EJERCITO_MAPA_GESTION", &CreateProcOf<CProcMapa<CEjercito>>);
    CObjectFactory::RegisterCreator("FLOTA_MAPA_GESTION", &CreateProcOf<CProcMapa<CFlota>>);
}
