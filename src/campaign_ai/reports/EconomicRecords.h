// The records of the economic report: resource values, development, needs, and per country its importance
// and what stands, is being built and can be built there.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

struct TNivelDesarrolloRama
{
    float fMilitar = 0.0f;
    float fPolitico = 0.0f;
    float fRecursos = 0.0f;
    float fComercial = 0.0f;
    float fDesarrolloContrastado = 0.0f;
};

struct TNecesidadRamaRecursos
{
    float fMejoraProduccionDinero = 0.0f;
    float fMejoraProduccionComida = 0.0f;
    float fMejoraProduccionMatPrimas = 0.0f;
    float fMejoraProduccionPoblacion = 0.0f;
    float fMejoraProduccionCiencia = 0.0f;
};

struct TNecesidadRamaComercial
{
    float fMejoraProdRiquezas = 0.0f;
    float fCreacionBarcoComercial = 0.0f;
};

struct TNecesidadades
{
    TNecesidadRamaRecursos ramaRecursos;
    TNecesidadRamaComercial ramaComercial;
};

struct TAIGestEdificiosInteresRComercial
{
    float fPesoMejoraProduccionRiquezas = 0.0f;
    float fPesoMejoraVisibilidadMaritima = 0.0f;
    float fPesoCreacionBarcoComercial = 0.0f;
};

struct TAIGestEdificiosInteresRRecursos
{
    float fPesoMejoraProduccionDinero = 0.0f;
    float fPesoMejoraProduccionComida = 0.0f;
    float fPesoMejoraProduccionMatPrimas = 0.0f;
    float fPesoMejoraProduccionPoblacion = 0.0f;
    float fPesoMejoraProduccionCiencia = 0.0f;
    float fPesoHabilitaIntercambioRiquezas = 0.0f;
};

struct TAIGestionEconomicPaisReport
{
    uint32_t uIDPais = 0;
    TNivelDesarrolloRama nivelDesarrollo;
    float fNivelRiquezaContrastado = 0.0f; ///< weighed against the player's other countries
    TAIGestEdificiosInteresRComercial interesEdificiosRComercial;
    TAIGestEdificiosInteresRRecursos interesEdificiosRRecursos;
    float fPorcentajeImportancia = 0.0f; ///< share among the player's countries
};

struct TAIGestEconomicConstruction
{
    uint32_t uIDPais = 0;
    CIdSet edificiosConstruidos;
    std::map<uint32_t, uint32_t> edificiosConstruyendose;
    CIdSet edificiosConstruibles;
    CIdSet barcosHabilitados;
    std::map<uint32_t, uint32_t> barcosConstruyendose;
    CIdSet batallonesHabilitados;
    std::map<uint32_t, uint32_t> batallonesConstruyendose;
    uint32_t dwFlagsTipoBatallonesHabilitados = 0;
    uint32_t dwFlagsMejorasEdificios = 0; ///< the MEJORA_ flags of the buildings there
};

/// A trade route's two ends, stored under both orders.
using TAIGestionExtremosRuta = std::pair<uint32_t, uint32_t>;

struct TAIGestionEconomicReport
{
    sPorcentajeRiquezas VRs;          ///< resource values
    sPorcentajeRiquezas VRsRelativos; ///< the same relative to one another
    sRiquezas ingresosVR;             ///< income over the evaluation turns
    sRiquezas gastosVR;               ///< expenses over the evaluation turns
    float fPorcentajeAhorro = 0.0f;
    TNivelDesarrolloRama nivelDesarrollo;
    TNecesidadades necesidades;
    std::vector<TAIGestionEconomicPaisReport> reportPaises;
    std::vector<TAIGestEconomicConstruction> reportConstruccionesPaises;
    sRiquezas produccion;
    std::map<TAIGestionExtremosRuta, uint32_t> rutasTerrestres; ///< ends to the route's status bits
    std::map<TAIGestionExtremosRuta, uint32_t> rutasMaritimas;
    std::set<uint32_t> destinosTerrestres;
    std::set<uint32_t> destinosMaritimos;
    uint32_t uNumRutasTerrestres = 0;
    uint32_t uNumRutasMaritimas = 0;
};
