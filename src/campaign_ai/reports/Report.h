// IAIGestion_Report: a minister's situation report, a record of numbers recomputed from the campaign state
// for the owning player whenever the president asks; the ministers and the script read it between updates.
#pragma once

#include <cstdint>

class CAIGestion_Minister;

class IAIGestion_Report
{
public:
    virtual ~IAIGestion_Report() = default;

    virtual void Serialize() {}
    /// Empties the record and recomputes it; the flag is true at the start of a turn.
    virtual bool Update(bool bCompleto) = 0;
    /// The owning minister's EMinistro index.
    virtual int32_t GetTipo() const = 0;
};
