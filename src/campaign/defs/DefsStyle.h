// DefsStyleExists: whether the interface loaded a named style, asked by the definitions that build button
// names; a query registered by the interface answers it.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <functional>

/// Style kinds the definitions ask about.
enum EDefsStyleKind : uint32_t
{
    DEFS_STYLE_BITMAP = 0,      ///< the sets of "BITMAP_PARAMS"
    DEFS_STYLE_BOTON_TROPA = 4, ///< the sets of "BTNTROPA_PARAMS"
};

/// (kind 0..11, style name) -> whether a style of that kind and name was loaded.
using DefsStyleQuery = std::function<bool(uint32_t, const StrHandle&)>;

/// Registers the interface's query; an empty one unregisters it.
void SetDefsStyleQuery(DefsStyleQuery query);
/// The registered query's answer; false while none is registered, so the neutral names are chosen.
bool DefsStyleExists(uint32_t uKind, const StrHandle& hName);
