// The OpenGL backend of the Direct3D 9 stand-in: a 2.1 compatibility context in the device's SDL window.
#pragma once

#include "platform/d3d9/D3D9.h"

namespace platform::d3d9
{
/// The OpenGL backend's Direct3D object (registered as "opengl"). Adapters, modes and formats are the null
/// backend's; every resource keeps its memory copy there, so lock rules are the same on both backends.
IDirect3D9* CreateGlDirect3D9();

/// Why the last OpenGL device creation failed ("" after a success).
const char* GlLastError();

/// Loads OpenGL's calls from this file instead of the installed libepoxy (null: the installed one again), for
/// tests of a missing library; takes effect at the next device creation.
void SetGlLibraryFile(const char* file);

/// Keeps the software rasteriser's libraries loaded after SDL unloads OpenGL, so that the leak checker can
/// still name them (their allocations live until exit and are suppressed by name).
void PinGlDriverLibraries();
} // namespace platform::d3d9
