// CAIGestion_Minister: the base behaviour of the ministers' slots.
#include "campaign_ai/Minister.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign_ai/President.h"

// Carries a minister from LoadDefs, which ties it to a president, through the turn steps to
// Shutdown, which cuts the tie. Update leaves it to the virtual CheckNewTurn to compare the
// campaign turn with the last one seen. Actions and the player id go through the president
// pointer, and both cases allow for its being null.
CAIGestion_Minister::CAIGestion_Minister() = default;

CAIGestion_Minister::~CAIGestion_Minister()
{
    // Not the virtual one: a derived minister is gone by now and shuts down in its own destructor.
    CAIGestion_Minister::Shutdown();
}

void CAIGestion_Minister::AddPresidentOrder(const TAIGestionOrder& orden)
{
    m_PresidentOrders.push_back(orden);
}

void CAIGestion_Minister::Update()
{
    if (!IsPaused())
        CheckNewTurn();
}

uint32_t CAIGestion_Minister::GetIDJugador() const
{
    const IAIGestion_President* pPresident = GetPresident();
    return pPresident != nullptr ? pPresident->GetIDJugador() : 0;
}

bool CAIGestion_Minister::CheckNewTurn()
{
    const uint32_t uTurno = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    // After LoadDefs the last turn is 0, so turn 0 or a lack of game state never counts as new;
    // turn 1 does, once. A turn lower than the last one seen is not new either.
    if (m_uLastTurn >= uTurno)
        return false;
    m_uLastTurn = uTurno;
    return true;
}

bool CAIGestion_Minister::LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero)
{
    if (pPresident == nullptr)
    {
        m_bInit = false;
        return false;
    }
    m_pPresident = pPresident;
    m_bPause = false;
    m_uLastTurn = 0;
    m_Configuration = hFichero;
    m_bInit = true;
    return true;
}

void CAIGestion_Minister::Shutdown()
{
    if (!m_bInit)
        return;
    // Orders already handed over stay in m_PresidentOrders; ClearOrders is what drops them.
    m_pPresident = nullptr;
    m_bInit = false;
}

void CAIGestion_Minister::QueueAction(const TAIGestionAction& action)
{
    if (m_pPresident != nullptr)
        m_pPresident->AddAction(action);
}

#include "platform/Safeguards.h"
