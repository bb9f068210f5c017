// The naval physics values shared by the ships of one battle.
#include "naval/physics/FisicaNaval.h"

#include "platform/Log.h"

#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace
{
SFisicaNaval g_FisicaNaval;
}

SFisicaNaval& GetFisicaNaval()
{
    return g_FisicaNaval;
}

void ResetFisicaNaval()
{
    g_FisicaNaval = SFisicaNaval{};
}

void SetViento(float fFuerza, float fAngulo)
{
    g_FisicaNaval.m_fFuerzaViento =
        fFuerza > SFisicaNaval::kFuerzaVientoMaxima ? SFisicaNaval::kFuerzaVientoMaxima : fFuerza;
    g_FisicaNaval.m_fSenoViento = std::sin(fAngulo);
    g_FisicaNaval.m_fCosenoViento = std::cos(fAngulo);
}

void SetFuerzaImpactoMaxima(float fFuerza)
{
    // A scale of 0 (the key's default) would make every force infinite and sink both ships at the first
    // touch.
    if (!(fFuerza > 0.0f) && !g_FisicaNaval.m_bEscalaAvisada)
    {
        g_FisicaNaval.m_bEscalaAvisada = true;
        platform::LogLine("ship physics: FUERZA_IMPACTO_MAXIMA " + std::to_string(fFuerza) +
                          " is not positive; collision forces are left unscaled");
    }
    g_FisicaNaval.m_fFuerzaImpactoMaxima = fFuerza;
}

float EscalarFuerzaChoque(float fFuerzaFisica)
{
    const float fEscala = g_FisicaNaval.m_fFuerzaImpactoMaxima;
    return fEscala > 0.0f ? fFuerzaFisica / fEscala : fFuerzaFisica;
}
