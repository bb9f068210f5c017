// Anchor of the application library while it has no other sources.
#include "platform/Safeguards.h"
