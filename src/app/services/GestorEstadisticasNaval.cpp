// svcGestorEstadisticasNaval: the naval figures, their defaults and the winner of a battle's final state.
#include "app/services/GestorEstadisticasNaval.h"

#include "app/services/GestorEstadisticas.h"

// Keeps the ship counts, sides and names of a naval battle for display. Count tallies one ship at
// a time into a record, and the four setters copy finished records into arrays indexed by side.
// The constructor and Init share Reset, so anything stored between the two is lost at Init. The
// duration text comes from the land service's formatter and is touched by neither Reset nor
// Release.
void TNaves::Count(uint32_t uClase)
{
    switch (uClase)
    {
    case CLASE_NAVIO:
        ++m_uNavios;
        break;
    case CLASE_FRAGATA:
        ++m_uFragatas;
        break;
    case CLASE_CORBETA:
        ++m_uCorbetas;
        break;
    default:
        break;
    }
}

uint32_t svcGestorEstadisticasNaval::WinnerFromFinalState(uint32_t uFinalState)
{
    // States such as 0 or 5 give SIDE_NONE, whose value 3 must not be used as an index into the
    // two-entry arrays.
    switch (uFinalState)
    {
    case 1:
    case 4:
        return SIDE_1;
    case 2:
    case 3:
        return SIDE_0;
    default:
        return SIDE_NONE;
    }
}

svcGestorEstadisticasNaval::svcGestorEstadisticasNaval()
{
    Reset();
    m_Tree.Attach(this);
}

svcGestorEstadisticasNaval::~svcGestorEstadisticasNaval()
{
    Release();
}

void svcGestorEstadisticasNaval::Reset()
{
    // With side 0 as the default winner, WinnerIsNotSideOne is true until another winner is
    // stored.
    m_BandoGanador = SIDE_0;
    m_BandoJugador = SIDE_0;
    m_aTotal = {};
    m_aHundidos = {};
    m_aCapturados = {};
    m_aHuidos = {};
    m_hAtacante = StrHandle("Atacante");
    m_hDefensor = StrHandle("Defensor");
}

bool svcGestorEstadisticasNaval::Init()
{
    m_bInit = true;
    Reset();
    return true;
}

namespace
{
void SetSides(std::array<TNaves, 2>& sides, const TNaves& side1, const TNaves& side0)
{
    // Arguments come side 1 first but land by index: SetSunk(a, b) puts a in m_aHundidos[1] and b
    // in m_aHundidos[0]. Both have the same type, so the compiler does not notice a swap.
    sides[1].Copy(side1);
    sides[0].Copy(side0);
}
} // namespace

void svcGestorEstadisticasNaval::SetTotals(const TNaves& side1, const TNaves& side0)
{
    SetSides(m_aTotal, side1, side0);
}

void svcGestorEstadisticasNaval::SetSunk(const TNaves& side1, const TNaves& side0)
{
    SetSides(m_aHundidos, side1, side0);
}

void svcGestorEstadisticasNaval::SetCaptured(const TNaves& side1, const TNaves& side0)
{
    SetSides(m_aCapturados, side1, side0);
}

void svcGestorEstadisticasNaval::SetFled(const TNaves& side1, const TNaves& side0)
{
    SetSides(m_aHuidos, side1, side0);
}

void svcGestorEstadisticasNaval::SetElapsedTime(int32_t iHours, int32_t iMinutes, int32_t iSeconds)
{
    m_hElapsedTime = MakeElapsedTimeText(iHours, iMinutes, iSeconds);
}

void svcGestorEstadisticasNaval::Release()
{
    // Only the names and the flag go; the counts, sides and duration can still be read afterwards.
    if (!m_bInit)
        return;
    StrHandleClear(m_hAtacante);
    StrHandleClear(m_hDefensor);
    m_bInit = false;
}

#include "platform/Safeguards.h"
