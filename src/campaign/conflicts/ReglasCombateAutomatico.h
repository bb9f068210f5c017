// The rules of the automatic conflict resolution: the naval values, the ship and crew types, and the
// weights of the naval evasion test, read from one rule file.
#pragma once

#include <array>
#include <cstdint>

class CSBNode;

struct TDatosTripulacion
{
    float fEfectividadDistancia = 0.0f;
    float fCadenciaDistancia = 0.0f;
};

struct TDatosBarco
{
    float fCasco = 0.0f;
    float fNumCanonesLado = 0.0f;
    float fRangoQuemarropa = 0.0f;
    float fRangoMedio = 0.0f;
    float fRangoLargo = 0.0f;
    float fVelocidad = 0.0f;
};

struct TReglasCombateAutomaticoNaval
{
    static constexpr uint32_t kNumTripulaciones = 5;
    static constexpr uint32_t kNumBarcos = 3;

    float fMinimoDanoPorEstadoCasco = 0.0f;
    float fFactorAleatorioDanoDistancia = 0.0f;
    float fPrecisionMinima = 0.0f;
    float fPrecisionMaxima = 0.0f;
    float fDanoQuemarropa = 0.0f;
    float fDanoMedio = 0.0f;
    float fDanoLargo = 0.0f;
    float fEfectividadQuemarropa = 0.0f;
    float fEfectividadMedio = 0.0f;
    float fEfectividadLargo = 0.0f;
    float fVelocidadMaxima = 0.0f;   ///< the fastest ship type
    float fEfectividadMinima = 1.0f; ///< the least effective crew type
    std::array<TDatosTripulacion, kNumTripulaciones> datosTripulacion{};
    std::array<TDatosBarco, kNumBarcos> datosBarcos{};
};

struct TReglasCombateAutomatico
{
    TReglasCombateAutomaticoNaval naval;
};

/// Fractions, each read as a percentage.
struct TValoresReglaManiobraNavalEvasion
{
    float fPesoCantidadBarcos = 0.0f;
    float fPesoExperienciaTripulacion = 0.0f;
    float fPesoEmbergaduraBarcos = 0.0f;
    float fPesoSuerte = 0.0f;
};

/// Reads the "NAVAL" node when the root has one (without it the naval rules keep their values). Missing
/// values read 0; a value that later divides and reads 0 gets a log line. Entries past the fixed counts
/// of the two lists are ignored.
void LeerReglasNavales(const CSBNode& raiz, TReglasCombateAutomaticoNaval& naval);
/// Reads "REGLAS_MANIOBRAS_NAVALES_EVASIVAS"/"PESOS".
void LeerPesosEvasion(const CSBNode& raiz, TValoresReglaManiobraNavalEvasion& pesos);
