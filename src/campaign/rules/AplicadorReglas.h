// The rule applier lives with its effects in applier/.
#pragma once

#include "campaign/rules/applier/AplicadorReglas.h"
