// DefsStyleExists: the registered style query.
#include "campaign/defs/DefsStyle.h"

#include <utility>

namespace
{
// Keeps the one registered query in a function-local static, created on first use, and forwards
// style questions to it.
DefsStyleQuery& Query()
{
    static DefsStyleQuery s_Query;
    return s_Query;
}
} // namespace

void SetDefsStyleQuery(DefsStyleQuery query)
{
    Query() = std::move(query);
}

bool DefsStyleExists(uint32_t uKind, const StrHandle& hName)
{
    return Query() ? Query()(uKind, hName) : false;
}

#include "platform/Safeguards.h"
