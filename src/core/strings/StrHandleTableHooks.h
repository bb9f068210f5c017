// Holders of texts that outlive a single user (caches) drop them before the table goes: a handle kept
// across a shutdown would name whatever text later takes its identifier.
#pragma once

/// Calls fn at every StrHandleTableShutdown, before the texts go; registering one function twice keeps one.
void StrHandleTableAtShutdown(void (*fn)());
