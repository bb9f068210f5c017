// The shell's hold on the member serialiser's archive context: installed at start, cleared at the end.
#pragma once

struct SPlugins;

void RegisterArchiveContext(SPlugins& plugins);
