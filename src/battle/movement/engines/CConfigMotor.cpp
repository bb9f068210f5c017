// The movement configuration record: bits, reset and merge.
#include "battle/movement/engines/CConfigMotor.h"

// Keeps the mask of a configuration record in step with its values. A value counts only while its
// bit in m_check is set, so code that writes a member directly must call SetBit as well. Merge
// lays one record over another by walking the setting bits of the source; for each one found,
// CopySetting carries the value over and SetBit marks it. Bits past kConfigMotorLastBit are
// refused without a write.
bool CConfigMotor::SetBit(uint32_t bit)
{
    if (bit > game::kConfigMotorLastBit)
        return false;
    m_check |= 1u << bit;
    // CFG_VALID enters the mask like any other bit but leaves m_bValid alone; it takes a real
    // setting to make the record valid.
    if (bit != game::CFG_VALID)
        m_bValid = true;
    return true;
}

// Takes one setting out of force: a mask of 6 without bit 1 becomes 4. The value member and
// m_bValid stay as they are.
bool CConfigMotor::ClearBit(uint32_t bit)
{
    if (bit > game::kConfigMotorLastBit)
        return false;
    m_check &= ~(1u << bit);
    return true;
}

void CConfigMotor::Merge(const CConfigMotor& source)
{
    // Starting at bit 1 keeps CFG_VALID from being carried over; m_bValid follows from SetBit
    // instead. Where both records hold a setting the source wins, and settings the source lacks
    // keep their value and bit here.
    for (uint32_t bit = game::CFG_TIPO_ACCION; bit <= game::kConfigMotorLastBit; ++bit)
        if (source.TestBit(bit))
        {
            CopySetting(bit, source);
            SetBit(bit);
        }
}

// Each setting needs its own case. A bit without one would end in the default branch, and Merge
// would then mark the setting as set while the old value stayed in place.
void CConfigMotor::CopySetting(uint32_t bit, const CConfigMotor& source)
{
    switch (bit)
    {
    case game::CFG_TIPO_ACCION:
        m_TIPO_ACCION = source.m_TIPO_ACCION;
        break;
    case game::CFG_VELOCIDAD_BASE:
        m_VELOCIDAD_BASE = source.m_VELOCIDAD_BASE;
        break;
    case game::CFG_ACELERACION_BASE:
        m_ACELERACION_BASE = source.m_ACELERACION_BASE;
        break;
    case game::CFG_PASABILIDAD:
        m_PASABILIDAD = source.m_PASABILIDAD;
        break;
    case game::CFG_SEPARACION_PARED:
        m_SEPARACION_PARED = source.m_SEPARACION_PARED;
        break;
    case game::CFG_CORRIENDO:
        m_CORRIENDO = source.m_CORRIENDO;
        break;
    case game::CFG_VELOCIDAD_ANGULAR:
        m_VELOCIDAD_ANGULAR = source.m_VELOCIDAD_ANGULAR;
        break;
    case game::CFG_PAUSA_ANTES_DE_GIRO:
        m_PAUSA_ANTES_DE_GIRO = source.m_PAUSA_ANTES_DE_GIRO;
        break;
    case game::CFG_PAUSA_DESPUES_DE_GIRO:
        m_PAUSA_DESPUES_DE_GIRO = source.m_PAUSA_DESPUES_DE_GIRO;
        break;
    case game::CFG_INDICE_COSTE_TERRENO:
        m_INDICE_COSTE_TERRENO = source.m_INDICE_COSTE_TERRENO;
        break;
    case game::CFG_ENCARADO_CONFIGURABLE:
        m_ENCARADO_CONFIGURABLE = source.m_ENCARADO_CONFIGURABLE;
        break;
    case game::CFG_EPSILON_FIN_ORIENTACION:
        m_EPSILON_FIN_ORIENTACION = source.m_EPSILON_FIN_ORIENTACION;
        break;
    case game::CFG_COMIENZO_RAPIDO:
        m_COMIENZO_RAPIDO = source.m_COMIENZO_RAPIDO;
        break;
    case game::CFG_CONTROL_EXTERNO:
        m_CONTROL_EXTERNO = source.m_CONTROL_EXTERNO;
        break;
    case game::CFG_EJECUTA_RUN_TRAS_GO:
        m_EJECUTA_RUN_TRAS_GO = source.m_EJECUTA_RUN_TRAS_GO;
        break;
    case game::CFG_MOVIMIENTO_HACIA_ATRAS:
        m_MOVIMIENTO_HACIA_ATRAS = source.m_MOVIMIENTO_HACIA_ATRAS;
        break;
    case game::CFG_CALCULAR_NUEVA_POS:
        m_CALCULAR_NUEVA_POS = source.m_CALCULAR_NUEVA_POS;
        break;
    case game::CFG_REFORM_BEFORE_GO:
        m_REFORM_BEFORE_GO = source.m_REFORM_BEFORE_GO;
        break;
    case game::CFG_EVITA_CERCA_INTRANSITABLES:
        m_EVITA_CERCA_INTRANSITABLES = source.m_EVITA_CERCA_INTRANSITABLES;
        break;
    case game::CFG_WAIT_FOR_UNITS:
        m_WAIT_FOR_UNITS = source.m_WAIT_FOR_UNITS;
        break;
    case game::CFG_EMPANAR_AL_COMIENZO:
        m_EMPANAR_AL_COMIENZO = source.m_EMPANAR_AL_COMIENZO;
        break;
    case game::CFG_PAUSA_AL_COMIENZO:
        m_PAUSA_AL_COMIENZO = source.m_PAUSA_AL_COMIENZO;
        break;
    case game::CFG_HACER_CURVA_INICIAL:
        m_HACER_CURVA_INICIAL = source.m_HACER_CURVA_INICIAL;
        break;
    case game::CFG_TURBO_ACCELERATION_ENABLED:
        m_TURBO_ACCELERATION_ENABLED = source.m_TURBO_ACCELERATION_ENABLED;
        break;
    case game::CFG_FORCE_TURBO_ACCELERATION:
        m_FORCE_TURBO_ACCELERATION = source.m_FORCE_TURBO_ACCELERATION;
        break;
    default:
        break;
    }
}

#include "platform/Safeguards.h"
