// A movement configuration: 25 optional settings of a movement engine, each counted only while its bit is
// set, and the merge that layers one record over another.
#pragma once

#include <cstdint>

namespace game
{
/// The bits of `CConfigMotor::m_check`: bit k belongs to the k-th member after it.
enum EConfigMotorBit : uint32_t
{
    CFG_VALID = 0,
    CFG_TIPO_ACCION = 1,
    CFG_VELOCIDAD_BASE = 2,
    CFG_ACELERACION_BASE = 3,
    CFG_PASABILIDAD = 4,
    CFG_SEPARACION_PARED = 5,
    CFG_CORRIENDO = 6,
    CFG_VELOCIDAD_ANGULAR = 7,
    CFG_PAUSA_ANTES_DE_GIRO = 8,
    CFG_PAUSA_DESPUES_DE_GIRO = 9,
    CFG_INDICE_COSTE_TERRENO = 10,
    CFG_ENCARADO_CONFIGURABLE = 11,
    CFG_EPSILON_FIN_ORIENTACION = 12,
    CFG_COMIENZO_RAPIDO = 13,
    CFG_CONTROL_EXTERNO = 14,
    CFG_EJECUTA_RUN_TRAS_GO = 15,
    CFG_MOVIMIENTO_HACIA_ATRAS = 16,
    CFG_CALCULAR_NUEVA_POS = 17,
    CFG_REFORM_BEFORE_GO = 18,
    CFG_EVITA_CERCA_INTRANSITABLES = 19,
    CFG_WAIT_FOR_UNITS = 20,
    CFG_EMPANAR_AL_COMIENZO = 21,
    CFG_PAUSA_AL_COMIENZO = 22,
    CFG_HACER_CURVA_INICIAL = 23,
    CFG_TURBO_ACCELERATION_ENABLED = 24,
    CFG_FORCE_TURBO_ACCELERATION = 25,
};

inline constexpr uint32_t kConfigMotorLastBit = CFG_FORCE_TURBO_ACCELERATION;
} // namespace game

class CConfigMotor
{
public:
    /// Empty mask, not valid, the values of a fresh record.
    void Init() { *this = CConfigMotor{}; }
    /// Drops every setting (mask cleared, not valid); the values stay, meaningless.
    void Invalidate()
    {
        m_check = 0;
        m_bValid = false;
    }

    /// False, and no write, for a bit past the last setting. Setting a bit of a setting marks the record
    /// valid.
    bool SetBit(uint32_t bit);
    bool ClearBit(uint32_t bit);
    /// False for a bit past the last setting.
    bool TestBit(uint32_t bit) const
    {
        return bit <= game::kConfigMotorLastBit && (m_check >> bit & 1u) != 0;
    }

    /// Copies every setting whose bit is set in the source, setting the same bit here.
    void Merge(const CConfigMotor& source);

    uint32_t m_check = 0;
    bool m_bValid = false;
    int32_t m_TIPO_ACCION = 6;
    float m_VELOCIDAD_BASE = 0.0f;
    float m_ACELERACION_BASE = 0.0f;
    uint32_t m_PASABILIDAD = 0;
    float m_SEPARACION_PARED = 0.0f;
    bool m_CORRIENDO = false;
    float m_VELOCIDAD_ANGULAR = 0.0f;
    bool m_PAUSA_ANTES_DE_GIRO = false;
    bool m_PAUSA_DESPUES_DE_GIRO = false;
    uint32_t m_INDICE_COSTE_TERRENO = 0;
    float m_ENCARADO_CONFIGURABLE = 0.0f;
    float m_EPSILON_FIN_ORIENTACION = 0.0f;
    bool m_COMIENZO_RAPIDO = false;
    bool m_CONTROL_EXTERNO = false;
    bool m_EJECUTA_RUN_TRAS_GO = false;
    bool m_MOVIMIENTO_HACIA_ATRAS = false;
    bool m_CALCULAR_NUEVA_POS = false;
    bool m_REFORM_BEFORE_GO = true;
    bool m_EVITA_CERCA_INTRANSITABLES = false;
    bool m_WAIT_FOR_UNITS = false;
    bool m_EMPANAR_AL_COMIENZO = false;
    bool m_PAUSA_AL_COMIENZO = false;
    bool m_HACER_CURVA_INICIAL = false;
    bool m_TURBO_ACCELERATION_ENABLED = true;
    bool m_FORCE_TURBO_ACCELERATION = false;

private:
    /// Copies one setting's value from the source.
    void CopySetting(uint32_t bit, const CConfigMotor& source);
};
