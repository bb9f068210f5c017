// UI messages: the record controls send to their receivers, the names of the message numbers and the
// input-event names that definitions list under "EVENTOS".
#pragma once

#include "app/input/InputEvents.h"

#include <cstdint>

class CSBNode;

/// Words after the number and the sender; parameter 1 is the first of them.
inline constexpr uint32_t kUIMsgParamCount = 66;

/// 68 words, copied whole by whoever forwards it.
struct sUIMsg
{
    uint32_t uMsg = 0;
    uint32_t uSender = 0; ///< the sending control's four-character identifier
    uint32_t aParams[kUIMsgParamCount] = {};

    /// Parameter 1 to 66; any other number reads a scratch word that nobody keeps.
    uint32_t& Param(uint32_t uIndex);
    uint32_t Param(uint32_t uIndex) const;
};
static_assert(sizeof(sUIMsg) == 68 * sizeof(uint32_t));

/// Numbers 1 to 19 are the input events' own (EInputEvent).
enum EUIMsg : uint32_t
{
    MSG_NULO = 0,
    MSG_MESSAGEBOX_ACCEPT = 20,
    MSG_GAME_BUTTON_SELECT = 21,
    MSG_GAME_BUTTON_NO_SELECT = 22,
    MSG_GAME_BUTTON_DBCLICK = 23,
    MSG_GAME_BUTTON_DOWN = 24,
    MSG_GAME_BUTTON_RELEASE = 25,
    MSG_GAME_BUTTON_RELEASE_OUT = 26,
    MSG_GAME_AUX_BUTTON_DBCLICK = 27,
    MSG_GAME_AUX_BUTTON_DOWN = 28,
    MSG_GAME_AUX_BUTTON_RELEASE = 29,
    MSG_GAME_BUTTON_DRAG = 31,
    MSG_GAME_OPTION_SELECT = 32,
    MSG_GAME_OPTION_NO_SELECT = 33,
    MSG_GAME_OPTION_CLICK = 34,
    MSG_GAME_OPTION_PRECLICK = 35,
    MSG_GAME_SLIDER_UP = 36,
    MSG_GAME_SLIDER_DOWN = 37,
    MSG_GAME_SLIDER_DRAG = 38,
    MSG_GAME_SPIN_UP = 39,
    MSG_GAME_SPIN_DOWN = 40,
    MSG_GAME_SPIN_VALUE_CHANGED = 41,
    MSG_GAME_CONTROL_FOCUS_NEXT = 44,
    MSG_GAME_CONTROL_FOCUS_PREVIOUS = 45,
    MSG_GAME_CONTROL_FOCUS_ACQUIRE = 46,
    MSG_GAME_CONTROL_FOCUS_CHANGE_STATE = 47,
    MSG_GAME_CLOSE_DIALOGO = 48,
    MSG_GAME_TABPANEL_PANEL_SELECT = 49,
    MSG_GAME_TABPANEL_SUBPANEL_SELECT = 50,
    MSG_GAME_VISOR_MATRIZ_ONVISORENTER = 56,
    MSG_GAME_VISOR_MATRIZ_ONVISORLEAVE = 57,
    MSG_GAME_VISOR_MATRIZ_SELECT = 58,
    MSG_GAME_VISOR_MATRIZ_UNSELECT = 59,
    MSG_GAME_VISOR_MATRIZ_LCLICK = 60,
    MSG_GAME_VISOR_MATRIZ_LRELEASE = 61,
    MSG_GAME_VISOR_MATRIZ_RCLICK = 62,
    MSG_GAME_VISOR_MATRIZ_RRELEASE = 63,
    MSG_GAME_VISOR_MATRIZ_BEGINLDRAG = 64,
    MSG_GAME_VISOR_MATRIZ_ENDLDRAG = 65,
    MSG_GAME_CHECKBOX_PUSHED = 95,
    MSG_GESTOR_MENUS_NEW_MENU = 96,
    MSG_GESTOR_MENUS_EXIT_MENU = 97,
    MSG_SLIDER_CHANGED = 102,
    MSG_EDITBOX_GAIN_FOCUS = 103,
    MSG_EDITBOX_LOSE_FOCUS = 104,
    MSG_EDITBOX_TEXT_CHANGED = 105,
    MSG_EDITBOX_TEXT_CHANGED_CHAR = 106,
    MSG_VIDEO_END = 107,
    MSG_GAME_FIN_DESPLIEGUE_INICIAL_TROPAS = 123,
    MSG_DLG_MODAL_STARTED = 124,
};

/// The name of a message number, or "Unknown".
const char* GetUIMsgName(uint32_t uMsg);

/// One name of the "EVENTOS" table with the input-event bits it stands for.
struct SUIEventName
{
    const char* pszName;
    uint32_t uMask;
};
inline constexpr uint32_t kUIEventNameCount = 31;
/// The table in its fixed order; the first equal name decides.
const SUIEventName* GetUIEventNames();

/// The OR of the masks of the names listed under the node's "EVENTOS"; names outside the table add nothing.
uint32_t ReadEventMask(const CSBNode& node);
