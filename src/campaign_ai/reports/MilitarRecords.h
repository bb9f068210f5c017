// The records of the military report: per own barracks and port the preference of each unit kind, what the
// player can form, its defensive level and strength, and how long it has left each player unattacked.
#pragma once

#include "campaign/state/PresenciaMilitar.h"
#include "campaign_ai/reports/TiposBatallon.h"

#include <cstdint>
#include <map>

struct TPreferenciaBatallones
{
    float vBatallones[kNumTiposBatallon] = {}; ///< by kTiposBatallon index
};

struct TPreferenciaBarcos
{
    float vBarcos[kNumTiposBarco] = {}; ///< by ship kind
};

struct TDatosBatallones
{
    float preferenciaCuartel = 0.0f;
    TPreferenciaBatallones mejoraEstadoMilitar;
    bool esProducible[kNumTiposBatallon] = {};
};

struct TDatosBarcos
{
    float preferenciaPuerto = 0.0f;
    TPreferenciaBarcos mejoraEstadoMilitar;
    bool esProducible[kNumTiposBarco] = {};
};

struct TAIGestionMilitarReport
{
    std::map<uint32_t, TDatosBatallones> datosBatallones; ///< by own barracks building
    std::map<uint32_t, TDatosBarcos> datosBarcos;         ///< by own port
    std::map<uint32_t, float> datosCuarteles;             ///< value of each barracks
    std::map<uint32_t, float> datosPuertos;               ///< value of each port
    bool puedoConstruirBatallon[kNumTiposBatallon] = {};
    float nivelDefensivo = 0.0f;
    TPresenciaMilitar potenciaMilitar;
    std::map<uint32_t, float> num_turnos_sin_atacar; ///< by player, relative to a configured number
    float fComplementoFrontera = 0.0f;               ///< 1 minus the border proportion
    std::map<uint32_t, float> mejoraBatallones;      ///< by own battalion: its kind's preference nearby
    std::map<uint32_t, float> mejoraBarcos;          ///< by own ship: its kind's preference nearby
};
