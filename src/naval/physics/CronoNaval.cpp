// The naval step's part counters: one running part at a time, the enclosing one paused.
#include "naval/physics/CronoNaval.h"

#include <chrono>

namespace naval
{
namespace
{
SCronoNaval* g_pCrono = nullptr;
int32_t g_iActual = -1;
uint64_t g_uDesde = 0;

uint64_t Ahora()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

/// Gives the running part the time since it last resumed.
void Anotar(uint64_t uAhora)
{
    if (g_iActual >= 0)
        g_pCrono->m_uNs[static_cast<std::size_t>(g_iActual)] += uAhora - g_uDesde;
    g_uDesde = uAhora;
}
} // namespace

void SetCronoNaval(SCronoNaval* pCrono)
{
    g_pCrono = pCrono;
    g_iActual = -1;
}

CMedirParte::CMedirParte(EParteNaval eParte) : m_eParte(eParte)
{
    if (g_pCrono == nullptr)
        return;
    m_bActivo = true;
    Anotar(Ahora());
    m_iExterior = g_iActual;
    g_iActual = static_cast<int32_t>(eParte);
}

CMedirParte::~CMedirParte()
{
    // Counters taken back inside the scope leave nothing to add.
    if (!m_bActivo || g_pCrono == nullptr || g_iActual != static_cast<int32_t>(m_eParte))
        return;
    Anotar(Ahora());
    g_iActual = m_iExterior;
}
} // namespace naval
