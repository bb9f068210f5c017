// svcGestorPerfiles: the character of each side's fleet command, drawn once at the director's start: how
// aggressive, how eager to capture, how defensive.
#pragma once

#include <array>
#include <cstdint>

struct Informe_Perfil
{
    float m_fAgresivo = 0.0f;
    float m_fCapturador = 0.0f;
    float m_fDefensivo = 0.0f;
};

class svcGestorPerfiles
{
public:
    /// Six draws of the global generator, side 0 first; nothing for a restored service.
    void Init();
    /// The profile of side 0 or 1; another index reads side 0's.
    const Informe_Perfil& GetInforme(uint32_t uBando) const { return m_tInforme[uBando < 2 ? uBando : 0]; }

private:
    bool m_bInicializado = false;
    std::array<Informe_Perfil, 2> m_tInforme{};
};
