// Making a composite control's children: a control of a factory key under the parent, reporting to it with
// the given id, initialised from a record or started from a block; nothing is left behind when that fails.
#pragma once

#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <cstdint>

class CSBNode;

/// Null when the key makes no picture or its Init fails (the child is killed).
CUIC_Bitmap* CreateChildBitmap(const char* key, CUIC* pParent,
                               const CUIC_Bitmap::sUICBitmapInitParams& params, uint32_t uId);
/// Null when the key makes no bar or its Init fails (the child is killed).
CUIC_BarraPorcentaje*
CreateChildBarraPorcentaje(const char* key, CUIC* pParent,
                           const CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams& params, uint32_t uId);
/// Null when the key makes no control or its Start on the block fails (the child is killed).
CUIC* CreateChildControl(const char* key, CUIC* pParent, const CSBNode& node, uint32_t uId);

/// An opaque colour from a "COLOR" block of "R", "G", "B" (a missing component is 0, each kept within 0 to
/// 255); `uAbsent` when there is no block.
uint32_t ReadChildColour(const CSBNode& colour, uint32_t uAbsent);
