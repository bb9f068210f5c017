// IGameMode: the interface of a mode's root proc, found by every proc of the mode's subtree.
#pragma once

#include <cstdint>

class CProc;

class IGameMode
{
public:
    /// The root proc that carries the interface.
    virtual CProc* GetProc() = 0;
    /// The mode's four-character code.
    virtual uint32_t GetModeCode() const = 0;
    /// Asks the mode manager to stop this mode.
    virtual void StopOwnMode() = 0;

protected:
    ~IGameMode() = default;
};
