// Registration of the naval battle mode's procs with the object factory.
#pragma once

void RegisterNavalModeProcCreators();
