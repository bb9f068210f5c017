// The interned-text table for the life of a test fixture: declare it before every member that holds texts.
#pragma once

#include "core/strings/StrHandle.h"

struct SStringTableScope
{
    SStringTableScope() { StrHandleTableInit(); }
    ~SStringTableScope() { StrHandleTableShutdown(); }
    SStringTableScope(const SStringTableScope&) = delete;
    SStringTableScope& operator=(const SStringTableScope&) = delete;
};
