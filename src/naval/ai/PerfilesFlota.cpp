// The two sides' profiles from the global generator, which network peers compare.
#include "naval/ai/PerfilesFlota.h"

#include "core/runtime/Random.h"

#include <algorithm>

void svcGestorPerfiles::Init()
{
    if (m_bInicializado)
        return;
    for (Informe_Perfil& perfil : m_tInforme)
    {
        perfil.m_fAgresivo = 0.3f + 0.6f * RandomFloat();
        perfil.m_fCapturador = 0.3f + 0.6f * RandomFloat();
        perfil.m_fDefensivo = RandomFloat() * std::max(perfil.m_fAgresivo, perfil.m_fCapturador);
    }
}
