// What the start-up proc asks of the mode manager, found through the process tree under this type's key.
#pragma once

#include <cstdint>

class IModeStarter
{
public:
    /// Creates the procs of a mode by its four-character code; false when it cannot.
    virtual bool StartMode(uint32_t uModeCode, bool bForce) = 0;

protected:
    ~IModeStarter() = default;
};
