// The floating-point environment every logic step starts in.
#pragma once

/// Rounding to nearest with every exception masked and denormals kept (no flush to zero), on the SSE unit
/// that does the game's arithmetic and on the x87 unit. Returns true when something had to be changed.
/// Single precision needs no setting: SSE computes a float in single precision by its type.
bool EnsureFpuState();
