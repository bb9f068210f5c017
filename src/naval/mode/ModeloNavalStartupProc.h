// CModeloNavalStartupProc: the naval battle mode's resources (cursors, sound banks, interface styles and
// definitions, the battle's texts) and the procs the mode lists after them.
#pragma once

#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

class CModeloNavalStartupProc final : public CProc
{
public:
    using CProc::CProc;

    /// False when the cursors, the styles or the interface definitions fail to load, or without
    /// "UI_DEFS"; the loading progress completes its stages in any case.
    bool Start(const CSBNode& params) override;
    void Stop() override;

    const StrHandle& GetCursors() const { return m_cursors; }
    const StrHandle& GetUIDefs() const { return m_UIDefs; }

private:
    StrHandle m_cursors;
    StrHandle m_UIDefs;
};
