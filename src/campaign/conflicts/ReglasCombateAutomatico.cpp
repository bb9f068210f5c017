// Reading the automatic combat rules.
#include "campaign/conflicts/ReglasCombateAutomatico.h"

#include "campaign/rules/ReglasLectura.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

namespace
{
// Copies the automatic combat rules from a rule tree into plain structures, one reader for the
// naval values and another for the evasion weights. The naval reader also derives the lowest crew
// effectiveness and the highest ship speed while it walks the two type lists. Zeros in values used
// as divisors are only logged; they stay in the rules, so the code that divides must handle them.
void AvisaCero(float fValor, const std::string& clave)
{
    if (fValor == 0.0f)
        platform::LogLine("automatic combat rules: " + clave + " is 0, so what it divides counts 0");
}

void LeerBandas(const CSBNode& nodo, float& fQuemarropa, float& fMedio, float& fLargo)
{
    fQuemarropa = ReadRuleFloat(nodo, "QUEMARROPA", 0.0f);
    fMedio = ReadRuleFloat(nodo, "MEDIO", 0.0f);
    fLargo = ReadRuleFloat(nodo, "LARGO", 0.0f);
}
} // namespace

void LeerReglasNavales(const CSBNode& raiz, TReglasCombateAutomaticoNaval& naval)
{
    const CSBNode nodo = RuleSection(raiz, "NAVAL");
    if (nodo.IsEmpty())
        return;
    naval.fMinimoDanoPorEstadoCasco = ReadRuleFloat(nodo, "MIN_DANYO_POR_ESTADO_CASCO", 0.0f);
    naval.fFactorAleatorioDanoDistancia = ReadRuleFloat(nodo, "FAC_ALEATORIO_DANYO_DISTANCIA", 0.0f);
    naval.fPrecisionMinima = ReadRuleFloat(nodo, "PRECISION_MINIMA", 0.0f);
    naval.fPrecisionMaxima = ReadRuleFloat(nodo, "PRECISION_MAXIMA", 0.0f);
    AvisaCero(naval.fPrecisionMinima, "PRECISION_MINIMA");
    LeerBandas(RuleSection(nodo, "DANYO_BOMBA"), naval.fDanoQuemarropa, naval.fDanoMedio, naval.fDanoLargo);
    LeerBandas(RuleSection(nodo, "EFECTIVIDAD_SEGUN_DISTANCIA"), naval.fEfectividadQuemarropa,
               naval.fEfectividadMedio, naval.fEfectividadLargo);

    // Set again on each reading, so a lower value from an earlier one cannot survive. Starting at
    // 1 also caps the result: crews of 1.2 and 1.5 alone would still give 1.
    naval.fEfectividadMinima = 1.0f;
    const CSBNode tripulaciones = RuleSection(nodo, "TIPOS_DE_TRIPULACION");
    for (uint32_t i = 0; i < TReglasCombateAutomaticoNaval::kNumTripulaciones; ++i)
    {
        // Entries are matched by position, not by name, so their order in the file decides the
        // crew type. A missing entry reads 0 and thereby pulls fEfectividadMinima down to 0.
        const CSBNode entrada = tripulaciones.IsEmpty() ? CSBNode() : tripulaciones.GetChildAt(i);
        TDatosTripulacion& datos = naval.datosTripulacion[i];
        datos.fEfectividadDistancia = ReadRuleFloat(entrada, "EFECTIVIDAD_DISTANCIA", 0.0f);
        datos.fCadenciaDistancia = ReadRuleFloat(entrada, "CADENCIA_DISTANCIA", 0.0f);
        naval.fEfectividadMinima = std::min(naval.fEfectividadMinima, datos.fEfectividadDistancia);
        AvisaCero(datos.fCadenciaDistancia, "CADENCIA_DISTANCIA of crew type " + std::to_string(i));
    }
    // Starting at 0 means a missing ship type cannot affect the maximum: speeds 8, 12 and 0 give
    // 12.
    naval.fVelocidadMaxima = 0.0f;
    const CSBNode barcos = RuleSection(nodo, "TIPOS_DE_BARCOS");
    for (uint32_t i = 0; i < TReglasCombateAutomaticoNaval::kNumBarcos; ++i)
    {
        const CSBNode entrada = barcos.IsEmpty() ? CSBNode() : barcos.GetChildAt(i);
        TDatosBarco& datos = naval.datosBarcos[i];
        datos.fCasco = ReadRuleFloat(entrada, "CASCO", 0.0f);
        datos.fNumCanonesLado = static_cast<float>(ReadRuleInt(entrada, "NUM_CANYONES_LADO", 0));
        datos.fRangoQuemarropa = ReadRuleFloat(entrada, "RANGO_QUEMARROPA", 0.0f);
        datos.fRangoMedio = ReadRuleFloat(entrada, "RANGO_MEDIO", 0.0f);
        datos.fRangoLargo = ReadRuleFloat(entrada, "RANGO_LARGO", 0.0f);
        datos.fVelocidad = ReadRuleFloat(entrada, "VELOCIDAD", 0.0f);
        naval.fVelocidadMaxima = std::max(naval.fVelocidadMaxima, datos.fVelocidad);
        AvisaCero(datos.fCasco, "CASCO of ship type " + std::to_string(i));
        AvisaCero(datos.fRangoLargo, "RANGO_LARGO of ship type " + std::to_string(i));
    }
    // This is logged only when no ship type has a speed above 0, whereas hull and long range are
    // checked for each type.
    AvisaCero(naval.fVelocidadMaxima, "the greatest VELOCIDAD");
}

void LeerPesosEvasion(const CSBNode& raiz, TValoresReglaManiobraNavalEvasion& pesos)
{
    const CSBNode nodo = RuleSection(RuleSection(raiz, "REGLAS_MANIOBRAS_NAVALES_EVASIVAS"), "PESOS");
    // The file holds percentages, so 25 becomes 0.25. The four weights are neither scaled nor
    // checked to add up to 1, and a missing section sets them to 0 instead of keeping the old
    // ones.
    pesos.fPesoCantidadBarcos = ReadRuleFloat(nodo, "CANTIDAD_BARCOS", 0.0f) * 0.01f;
    pesos.fPesoExperienciaTripulacion = ReadRuleFloat(nodo, "EXPERIENCIA_TRIPULACION", 0.0f) * 0.01f;
    pesos.fPesoEmbergaduraBarcos = ReadRuleFloat(nodo, "EMBERGADURA_BARCOS", 0.0f) * 0.01f;
    pesos.fPesoSuerte = ReadRuleFloat(nodo, "SUERTE", 0.0f) * 0.01f;
}

#include "platform/Safeguards.h"
