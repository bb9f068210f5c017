// The interned-text table for the life of a test fixture: declare it before every member that holds texts.
#pragma once

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

struct SStringTableScope
{
    SStringTableScope() { StrHandleTableInit(); }
    // The record of the last definition file read holds handles of this table: it goes first.
    ~SStringTableScope()
    {
        SBFileCacheClear();
        StrHandleTableShutdown();
    }
    SStringTableScope(const SStringTableScope&) = delete;
    SStringTableScope& operator=(const SStringTableScope&) = delete;
};
