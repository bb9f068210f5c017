// The rules evaluator of a campaign benchmark: the definitions' services, the sample's seven rule files, and
// a fake world answering for every game service the rules ask.
#pragma once

#include "campaign/defs/CampaignDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "support/FakeCampaignWorld.h"

#include <memory>
#include <string>

namespace bench
{
/// The evaluator, started; bOk tells whether its Init succeeded.
inline std::unique_ptr<CEvaluadorReglas> CrearReglas(const CCampaignDefs& defs, CFakeCampaignWorld& world, bool& bOk)
{
    CEvaluadorReglas::SServicios servicios;
    servicios.pDefTropas = &defs.GetDefTropas();
    servicios.pDefBarcos = &defs.GetDefBarcos();
    servicios.pDefProvincias = &defs.GetDefProvincias();
    servicios.pDefConstrucciones = &defs.GetDefConstrucciones();
    servicios.pDefTecnologias = &defs.GetDefTecnologias();
    servicios.pDefCapitales = &defs.GetDefCapitales();
    servicios.pDefPuertos = &defs.GetDefPuertos();
    servicios.pDefPaises = &defs.GetDefPaises();
    servicios.pIdxDefsConverter = &defs.GetIdxDefsConverter();
    servicios.pEstadoJuego = &world.GetEstado();
    auto pReglas = std::make_unique<CEvaluadorReglas>(servicios);
    const auto Fichero = [](const char* pszNombre)
    { return StrHandle(("Game/GameModes/Gestion/Reglas/" + std::string(pszNombre)).c_str()); };
    bOk = pReglas->Init(Fichero("ReglasGenerales.sb"), Fichero("ReglasResolucionBatalla.sb"),
                        Fichero("DefReglasTecnologias.sb"), Fichero("DefReglasEdificios.sb"),
                        Fichero("ReglasPuntuaciones.sb"), Fichero("ReglasComercio.sb"),
                        Fichero("AfinidadRegimenes.sb"), &world, &world, &world, nullptr, &world, &world, &world,
                        &world, nullptr);
    return pReglas;
}
} // namespace bench
