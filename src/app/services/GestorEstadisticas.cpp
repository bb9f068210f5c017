// svcGestorEstadisticas: clearing the land-battle figures and turning the duration into its text.
#include "app/services/GestorEstadisticas.h"

#include "app/plugins/Plugins.h"

#include <cstdio>

namespace
{

/// The start-up configuration's rate before any file is read.
constexpr uint32_t kBuiltInLogicFps = 10;
} // namespace

// Two digits are a minimum width, so 100 hours come out as "100:00:00" and are not cut.
StrHandle MakeElapsedTimeText(int32_t iHours, int32_t iMinutes, int32_t iSeconds)
{
    // Three int32_t values of up to 11 characters each, two colons and the terminator need 36
    // bytes at most, so the text is never truncated.
    char szText[40];
    std::snprintf(szText, sizeof(szText), "%02d:%02d:%02d", iHours, iMinutes, iSeconds);
    return StrHandle(szText);
}

svcGestorEstadisticas::svcGestorEstadisticas()
{
    m_Tree.Attach(this);
}

svcGestorEstadisticas::~svcGestorEstadisticas()
{
    Release();
}

bool svcGestorEstadisticas::Init()
{
    m_numBandos = kNumBandos;
    m_bInit = true;
    // Clear leaves m_numBandos and m_bInit alone, which is why Init and Release set those two
    // themselves.
    Clear();
    return true;
}

void svcGestorEstadisticas::Clear()
{
    m_abVictoria = {};
    m_aiTotalUnidades = {};
    m_aiBajasPropias = {};
    m_aiBajasEnemigas = {};
    m_aiBanderasObtenidas = {};
    m_aiBanderasPerdidas = {};
    m_aiArtilleriaCapturada = {};
    m_aiArtilleriaPerdida = {};
    m_aiEnemigosCapturados = {};
    m_aiHombresCapturados = {};
    m_abCombateExitoso = {};
    StrHandleClear(m_hAtacante);
    StrHandleClear(m_hDefensor);
    StrHandleClear(m_hElapsedTime);
    m_iElapsedTicks = 0;
}

void svcGestorEstadisticas::SetElapsedTicks(int32_t iTicks)
{
    // The count is stored as given, sign included; only the text below treats a negative one as 0.
    m_iElapsedTicks = iTicks;
    const auto pfnLogicFps = Plugins().pfnLogicFps;
    // Without a plug-in function for the rate, the built-in 10 steps per second applies.
    const uint32_t uFps = pfnLogicFps != nullptr ? pfnLogicFps() : kBuiltInLogicFps;
    if (uFps == 0)
    {
        // A configuration without a step rate has no duration to show.
        StrHandleClear(m_hElapsedTime);
        return;
    }
    // Whole seconds only, the remainder is dropped: 36619 steps at 10 per second give 3661
    // seconds, shown as "01:01:01".
    const int64_t iSeconds = iTicks > 0 ? iTicks / static_cast<int64_t>(uFps) : 0;
    m_hElapsedTime = MakeElapsedTimeText(static_cast<int32_t>(iSeconds / 3600),
                                         static_cast<int32_t>((iSeconds % 3600) / 60),
                                         static_cast<int32_t>(iSeconds % 60));
}

StrHandle svcGestorEstadisticas::GetElapsedTimeText() const
{
    // The stand-by text is built for the caller and not stored, so m_hElapsedTime stays empty
    // after Clear or a zero rate.
    return m_hElapsedTime ? m_hElapsedTime : StrHandle("00:00:00");
}

void svcGestorEstadisticas::Release()
{
    // Makes a second call harmless, such as the destructor's after an explicit Release.
    if (!m_bInit)
        return;
    Clear();
    m_numBandos = 0;
    m_bInit = false;
}

#include "platform/Safeguards.h"
