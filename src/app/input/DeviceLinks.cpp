// The registered links of the input service, the cursors and the options.
#include "app/input/DeviceLinks.h"

#include "app/plugins/Plugins.h"

const SInputOptionsLinks& GetInputOptionsLinks()
{
    return Plugins().inputLinks;
}

#include "platform/Safeguards.h"
