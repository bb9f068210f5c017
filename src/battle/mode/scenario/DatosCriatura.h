// game::svcDatosCriatura: an ambient animal's record: identity, needs, behaviour read from its species'
// definition, what frightens it, and where it stands.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class CSBNode;

namespace game
{
class CCriatura;
class CMotorCriatura;
class ICriaturaState;

/// Four-character codes as the definition files spell them, first character in the high byte.
constexpr uint32_t FourCC(const char (&code)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 8 | static_cast<uint8_t>(code[3]);
}

inline constexpr uint32_t kEspecieCarnivoro = FourCC("CARN");
inline constexpr uint32_t kEspecieHerbivoro = FourCC("HERB");
inline constexpr uint32_t kEspecieAve = FourCC("AVES");
inline constexpr uint32_t kEspecieSoba = FourCC("SOBA");
inline constexpr uint32_t kEspecieSuba = FourCC("SUBA");

class svcDatosCriatura
{
public:
    /// Reads the species block's behaviour; missing keys keep their defaults. Then hunger, thirst and
    /// tiredness start at random values.
    void ReadDefinition(const CSBNode& species);

    StrHandle m_Name;
    uint32_t m_uIDCriatura = 0;
    float m_Height = 0.0f;
    bool m_bAjustarAlSuelo = true;
    uint32_t m_uFlagsTipoTerreno = 0xDE7FF;
    ICriaturaState* m_State = nullptr;
    CMotorCriatura* m_Motor = nullptr;
    float m_PosReservada[2] = {0.0f, 0.0f};
    uint32_t m_uTickCount = 0;
    uint32_t m_uEspecie = kEspecieCarnivoro;
    int32_t m_iHambre = 0;
    int32_t m_iIncHambre = 3;
    int32_t m_iDecHambre = 5;
    int32_t m_iSed = 0;
    int32_t m_iIncSed = 2;
    int32_t m_iDecSed = 5;
    int32_t m_iCansancio = 0;
    int32_t m_iIncCansancio = 15;
    int32_t m_iDecCansancio = 10;
    int32_t m_iActividad = 50;
    float m_fVelocidadAndar = 10.0f;
    float m_fVelocidadCorrer = 20.0f;
    float m_fDistVista = 2500.0f;
    float m_fDistMiedo = 2000.0f;
    float m_fDistHuir = 4000.0f;
    bool m_bManada = true;
    bool m_bCarronero = false;
    int32_t m_iTerrenosPreferidos = 2;
    bool m_bComiendo = false;
    bool m_bBebiendo = false;
    uint32_t m_tropaCercana = 0; ///< the nearest frightening battalion's identifier, 0 = none
    CCriatura* m_carnCercano = nullptr;
    float m_distCercano = 0.0f;
    TSector* m_pUltimoSector = nullptr;
    bool m_EnZonaDeBombardeo = false;
    float m_PosBombardeo[2] = {0.0f, 0.0f};
    TPosMundo m_Pos{};
    float m_Angle = 0.0f;
};
} // namespace game
