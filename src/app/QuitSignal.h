// Ctrl+C and SIGTERM as a quit request: the handler only raises a flag, which the frame loop takes.
#pragma once

/// Installs the handlers for its lifetime and puts the previous ones back afterwards.
class CQuitSignalScope
{
public:
    CQuitSignalScope();
    ~CQuitSignalScope();
    CQuitSignalScope(const CQuitSignalScope&) = delete;
    CQuitSignalScope& operator=(const CQuitSignalScope&) = delete;

private:
    void (*m_pfnPreviousInterrupt)(int);
    void (*m_pfnPreviousTerminate)(int);
};

/// True once after a signal arrived.
bool TakeQuitSignal();
