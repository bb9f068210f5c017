// The interface fixture with the game clock on a fake clock and the logic rate at its default, for the
// widgets that count time.
#pragma once

#include "../UIFixture.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/GameTimer.h"
#include "platform/Clock.h"

class WidgetFixture : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        platform::SetClock(&m_Clock);
        ResetGameTimer();
        SetLogicStepCounter(0);
    }
    void TearDown() override
    {
        UIFixture::TearDown();
        platform::SetClock(nullptr);
        ResetGameTimer();
        SetLogicStepCounter(0);
    }

    /// One logic step of the whole tree, the clock 100 ms on.
    void Step(uint32_t uSteps = 1)
    {
        for (uint32_t i = 0; i < uSteps; ++i)
        {
            SetLogicStepCounter(GetLogicStepCounter() + 1);
            m_Clock.Advance(100);
            m_pTree->UpdateAll();
        }
    }

    platform::FakeClock m_Clock{5000};
};
