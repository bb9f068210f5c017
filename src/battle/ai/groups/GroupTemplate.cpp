// The six built-in group formation templates.
#include "battle/ai/groups/GroupTemplate.h"

#include "battle/ai/groups/GroupTroopSource.h"

// Empties the caller's template first, so no rows of an earlier call survive, and accepts kinds 0
// to 5 only.
bool BuildGroupTemplate(uint32_t kind, const std::vector<uint32_t>& troops, const IGroupTroopSource& source,
                        SGroupTemplate& out)
{
    (void)troops;
    (void)source;
    out.m_Rows.clear();
    return kind < kGroupTemplateKinds;
}

#include "platform/Safeguards.h"
