// TAIGestPerfil: a computer player's character: the weight of each minister's field, its daring and its
// construction, research, unit and government preferences.
#pragma once

#include <map>
#include <string>
#include <vector>

/// The weights of the four ministers' fields, by which the order queue combines their preferences.
struct TAIGestPerfilPrimario
{
    float fPorcentajeFacetaMilitar = 0.0f;
    float fPorcentajeFacetaEconomica = 0.0f;
    float fPorcentajeFacetaDiplomatica = 0.0f;
    float fPorcentajeFacetaTecnologica = 0.0f;
};

struct TPreferenciaConstruccion
{
    float fPorcentajeEdificios = 0.0f;
    float fPorcentajeBatallones = 0.0f;
    float fPorcentajeBarcos = 0.0f;
};

struct TPreferenciaInvestigacion
{
    float fPorcentajeRamaComercial = 0.0f;
    float fPorcentajeRamaPolitica = 0.0f;
    float fPorcentajeRamaMilitar = 0.0f;
    float fPorcentajeRamaRecursos = 0.0f;
    float fPorcentajeMaximo = 0.0f; ///< the largest of the four
};

struct TPreferenciaConsBatallones
{
    std::map<std::string, float> mapBatallones; ///< battalion-type key to its share
    float fPorcentajeMaximo = 0.0f;
};

struct TPreferenciaConsBarcos
{
    std::map<std::string, float> mapBarcos; ///< ship-type key to its share
    float fPorcentajeMaximo = 0.0f;
};

struct TPreferenciaGobiernos
{
    struct TPesosFormulaPreferenciaGobiernos
    {
        float fDiversidad = 0.0f;
        float fAleatoriedad = 0.0f;
        float fAfinidad = 0.0f;
    };

    TPesosFormulaPreferenciaGobiernos pesosFormulaPreferencia;
    std::vector<std::string> gobPreferentesEra2;
    std::vector<std::string> gobPreferentesEra3;
};

struct TAIGestPerfilSecundario
{
    float fTemeridad = 0.0f;
    TPreferenciaConstruccion preferenciaConstruccion;
    TPreferenciaInvestigacion preferenciaInvestigacion;
    TPreferenciaConsBatallones preferenciaBatallones;
    TPreferenciaConsBarcos preferenciaBarcos;
    TPreferenciaGobiernos preferenciaGobiernos;
    float nivelVRProblematico = 0.0f;
};

struct TAIGestPerfil
{
    TAIGestPerfilPrimario perfilPrimario;
    TAIGestPerfilSecundario perfilSecundario;
};
