// The registrations of the services built above the shell.
#include "app/SubsystemServices.h"

namespace
{
SSubsystemServices g_services;
} // namespace

void SetSubsystemServices(const SSubsystemServices& services)
{
    g_services = services;
}

const SSubsystemServices& GetSubsystemServices()
{
    return g_services;
}

#include "platform/Safeguards.h"
