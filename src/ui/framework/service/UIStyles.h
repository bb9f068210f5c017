// Named UI styles: ready-made control records in twelve tables, one per style kind, loaded from the style
// file a game mode names and looked up by name.
#pragma once

#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <memory>

class CSBNode;
class StrHandle;

enum EUIStyleKind : uint32_t
{
    UI_STYLE_BITMAP = 0,
    UI_STYLE_TEXT = 1,
    UI_STYLE_BTNTEXTO = 2,
    UI_STYLE_BTNGRAFICO = 3,
    UI_STYLE_BTNTROPA = 4,
    UI_STYLE_BTNBARCO = 5,
    UI_STYLE_SLIDER = 6,
    UI_STYLE_MESSAGEBOX = 7,
    UI_STYLE_VENTANA = 8,
    UI_STYLE_DIALOGO = 9,
    UI_STYLE_TOOLTIP = 10,
    UI_STYLE_WRAP_TEXT = 11,
    UI_STYLE_KIND_COUNT = 12,
};

/// A new record of the kind with its defaults.
using UIStyleRecordCreator = std::unique_ptr<CUIC::sUICInitParams> (*)();
/// Reads a "PARAMS" block into a record the creator made.
using UIStyleRecordReader = bool (*)(const CSBNode& node, CUIC::sUICInitParams& params);

/// Each control library registers the record and the reader of its style kind; a kind without a
/// registration is skipped when a file has it.
void RegisterUIStyleReader(uint32_t uKind, UIStyleRecordCreator create, UIStyleRecordReader read);
/// Forgets every registration (tests).
void ClearUIStyleReaders();
/// The key of a style kind in the style file ("BITMAP_PARAMS"); null outside 0 to 11.
const char* GetUIStyleKey(uint32_t uKind);

/// Loads a style file into the tables, keys in the fixed order; stops at the first table that fails.
bool LoadUIStyles(const StrHandle& hFile, bool bClearFirst);
/// Loads one key's list; false at the first block without "KEY" or "PARAMS" or that its reader rejects.
bool LoadStyleTable(const CSBNode& list, uint32_t uKind);
/// The table's record of that name, or null; owned by the table until the next ClearUIStyles.
const CUIC::sUICInitParams* GetUIStyle(uint32_t uKind, const StrHandle& hName);
bool UIStyleExists(uint32_t uKind, const StrHandle& hName);
void ClearUIStyles();
/// Styles held by one table.
uint32_t GetUIStyleCount(uint32_t uKind);

/// The style of the kind, when found, copied over a record of that kind's type; false when absent.
template <class TRecord> bool CopyUIStyle(uint32_t uKind, const StrHandle& hName, TRecord& record)
{
    const auto* pStyle = dynamic_cast<const TRecord*>(GetUIStyle(uKind, hName));
    if (pStyle == nullptr)
        return false;
    record = *pStyle;
    return true;
}
