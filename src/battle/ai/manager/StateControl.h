// CStateControl: runs an AI component's work as a fixed cycle of named stages, one stage's work per call, so
// that long work spreads over several logic steps.
#pragma once

#include <cstdint>

/// One stage of a runner's table: its index, the owner's operation and its diagnostic name.
template <class Owner> struct TNodoFlujoEstado
{
    /// Called with true once when the runner has just moved to the stage (the result is ignored), and with
    /// false to do the stage's work: true when the stage is done.
    using TOperation = bool (Owner::*)(bool bEntering);

    int32_t id = -1; ///< equal to the stage's position in the table
    TOperation operation = nullptr;
    const char* name = nullptr; ///< "SCT_run_" followed by the stage's name
};

/// The stage's name without the "SCT_run_" prefix; "UNKNOWN" for no name.
const char* StateControlPlainName(const char* pszEntryName);

template <class Owner, uint32_t N> class CStateControl final
{
    static_assert(N > 0, "a runner needs at least one stage");

public:
    using TEntry = TNodoFlujoEstado<Owner>;

    /// Fills the table for the owner and notifies stage 0 of its entry. The ids are the table positions,
    /// whatever the entries say. All-in-one mode goes off; time control is left as it is.
    void Setup(Owner* pOwner, const TEntry (&entries)[N])
    {
        m_pOwner = pOwner;
        m_currentState = 0;
        for (uint32_t k = 0; k < N; ++k)
        {
            m_arrayStates[k] = entries[k];
            m_arrayStates[k].id = static_cast<int32_t>(k);
        }
        m_allInOneTick = false;
        m_bForcedState = false;
        Call(0, true);
        m_pszCurrentStateName = "UNKNOWN";
    }

    /// One call per logic step. True when the runner stands at stage 0 afterwards: a cycle has just ended,
    /// or, under time control, the runner waits for the next one.
    bool Run()
    {
        m_bForcedState = false;
        if (m_allInOneTick)
            return RunWholeCycle();
        if (m_timeControl)
        {
            if (m_currentState != 0)
                m_ticksToNextExecution = m_ticksBetweenExecutions;
            else if (m_ticksToNextExecution != 0 && --m_ticksToNextExecution != 0)
                return true;
        }
        if (Call(m_currentState, false) && !m_bForcedState)
            Advance();
        return m_currentState == 0;
    }

    /// For a stage operation that chooses the next stage itself; the runner does not advance for this call.
    /// An index outside the table is ignored. A stage that wants its entry notification makes the call.
    void ForceState(uint32_t k)
    {
        if (k >= N)
            return;
        m_currentState = k;
        m_bForcedState = true;
    }

    /// While on, a new cycle starts only every uTicksBetweenExecutions calls; the countdown starts at
    /// uTicksToNextExecution.
    void SetTimeControl(bool bOn, uint32_t uTicksBetweenExecutions, uint32_t uTicksToNextExecution)
    {
        m_timeControl = bOn;
        m_ticksBetweenExecutions = uTicksBetweenExecutions;
        m_ticksToNextExecution = uTicksToNextExecution;
    }
    /// While on, one call runs stages until the cycle ends or a stage is not done.
    void SetAllInOneTick(bool bOn) { m_allInOneTick = bOn; }

    uint32_t GetCurrentState() const { return m_currentState; }
    bool IsForcedState() const { return m_bForcedState; }
    /// The plain name of stage k ("ST_BEGIN_AI_TICK"), "UNKNOWN" outside the table.
    const char* GetStateName(uint32_t k) const
    {
        return k < N ? StateControlPlainName(m_arrayStates[k].name) : "UNKNOWN";
    }
    const char* GetCurrentStateName() const { return GetStateName(m_currentState); }
    /// The diagnostic name field; it stays "UNKNOWN" after Setup.
    const char* GetDiagnosticName() const { return m_pszCurrentStateName; }

private:
    bool Call(uint32_t k, bool bEntering) { return (m_pOwner->*m_arrayStates[k].operation)(bEntering); }

    void Advance()
    {
        m_currentState = m_currentState + 1 < N ? m_currentState + 1 : 0;
        Call(m_currentState, true);
    }

    bool RunWholeCycle()
    {
        for (;;)
        {
            if (!Call(m_currentState, false))
                return m_currentState == 0;
            Advance();
            if (m_currentState == 0)
                return true;
        }
    }

    Owner* m_pOwner = nullptr;
    uint32_t m_currentState = 0;
    TEntry m_arrayStates[N] = {};
    bool m_timeControl = false;
    uint32_t m_ticksBetweenExecutions = 0; ///< calls between the starts of two cycles
    uint32_t m_ticksToNextExecution = 0;   ///< countdown to the next cycle's start
    bool m_allInOneTick = false;
    bool m_bForcedState = false; ///< a stage operation chose the next stage during this call
    const char* m_pszCurrentStateName = "UNKNOWN";
};
