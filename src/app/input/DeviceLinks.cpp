// The registered links of the input service, the cursors and the options.
#include "app/input/DeviceLinks.h"

namespace
{
SInputOptionsLinks g_links;
} // namespace

void SetInputOptionsLinks(const SInputOptionsLinks& links)
{
    g_links = links;
}

const SInputOptionsLinks& GetInputOptionsLinks()
{
    return g_links;
}

#include "platform/Safeguards.h"
