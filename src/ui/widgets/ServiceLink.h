// The widgets' service link is the one every factory-built object uses.
#pragma once

#include "app/services/ServiceLink.h"
