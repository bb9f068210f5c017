// The script bridge's event-handler records: their matchers, pass verdicts and creation by kind.
#include "ui/framework/scripting/LuaEvento.h"

#include <cmath>

namespace
{
/// The dialog-close message, whose third parameter is a custom button's index.
constexpr uint32_t kCloseDialog = 48;

bool OneOf(uint32_t uMsg, std::initializer_list<uint32_t> numbers)
{
    // A plain scan is enough for the short braced lists the matchers pass.
    for (const uint32_t uNumber : numbers)
        if (uNumber == uMsg)
            return true;
    return false;
}

/// The value at the index as a word; absent or not a number gives false.
bool WordAt(const VariantList& values, size_t index, uint32_t& uWord)
{
    // The bounds test comes first, so a short list fails just as a wrong type does; on false the
    // word keeps its old value.
    return index < values.size() && ScriptNumberToWord(values[index], uWord);
}

/// Optional values: missing or not a number counts as 0.
uint32_t OptionalWordAt(const VariantList& values, size_t index)
{
    uint32_t uWord = 0;
    return WordAt(values, index, uWord) ? uWord : 0;
}

bool SameWord(MsgParam param, int32_t iValue)
{
    // Comparing as 32-bit words makes a script's -1 equal to 0xFFFFFFFF in a message.
    return static_cast<uint32_t>(param) == static_cast<uint32_t>(iValue);
}
} // namespace

bool ScriptNumberToWord(const SVariant& value, uint32_t& uWord)
{
    // Infinities are refused here, not clamped, and not-a-number must not reach the casts below.
    if (!value.IsNumber() || !std::isfinite(value.GetNumber()))
        return false;
    const double fValue = std::trunc(value.GetNumber());
    // Limits are tested before casting because converting an out-of-range double to an integer is
    // undefined. Negatives keep their two's complement bits: -1.9 is cut to -1 and gives
    // 0xFFFFFFFF, while 5000000000 is clamped to that same word.
    if (fValue <= -2147483648.0)
        uWord = 0x80000000u;
    else if (fValue >= 4294967295.0)
        uWord = 0xFFFFFFFFu;
    else if (fValue < 0.0)
        uWord = static_cast<uint32_t>(static_cast<int32_t>(fValue));
    else
        uWord = static_cast<uint32_t>(fValue);
    return true;
}

CLuaEventoGenerico::CLuaEventoGenerico(const int32_t (&aParams)[5])
{
    for (int i = 0; i < 5; ++i)
        m_aParams[i] = aParams[i];
}

bool CLuaEventoGenerico::MatchesGameMessage(const sMsg& msg) const
{
    // All five parameters must agree; those the script left out were stored as 0, so the message
    // must carry 0 there too.
    return msg.m_uMsg == LUA_EVENTO_GENERICO && SameWord(msg.m_P1, m_aParams[0]) &&
           SameWord(msg.m_P2, m_aParams[1]) && SameWord(msg.m_P3, m_aParams[2]) &&
           SameWord(msg.m_P4, m_aParams[3]) && SameWord(msg.m_P5, m_aParams[4]);
}

bool CLuaEventoUI::MatchesUIMessage(const sUIMsg& msg) const
{
    // A stored message number of 0 accepts whatever the control sends.
    return msg.uSender == m_uControl && (m_uMsg == 0 || msg.uMsg == m_uMsg);
}

bool CLuaEventoBoton::MatchesUIMessage(const sUIMsg& msg) const
{
    // Only the release half of a click or key press matches, so one press does not fire the
    // handler twice.
    return msg.uSender == m_uControl &&
           OneOf(msg.uMsg, {MSG_MOUSE_L_RELEASE, MSG_KEY_UP, MSG_GAME_BUTTON_RELEASE});
}

bool CLuaEventoBoton::PassesUIMessage(const sUIMsg& msg) const
{
    // Holds back more than the matcher accepts: the control's enter, leave and press messages also
    // stop here, while other senders' messages pass.
    return msg.uSender != m_uControl ||
           !OneOf(msg.uMsg, {MSG_MOUSE_ENTER, MSG_MOUSE_LEAVE, MSG_MOUSE_L_CLICK, MSG_MOUSE_L_RELEASE,
                             MSG_KEY_DOWN, MSG_KEY_UP, MSG_GAME_BUTTON_DOWN, MSG_GAME_BUTTON_RELEASE});
}

bool CLuaEventoCheckBox::MatchesUIMessage(const sUIMsg& msg) const
{
    return msg.uMsg == MSG_GAME_BUTTON_RELEASE ||
           (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED && msg.Param(1) == m_uControl);
}

bool CLuaEventoCheckBox::PassesUIMessage(const sUIMsg& msg) const
{
    // Tested before the sender because this message names its check box in the first parameter.
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED && msg.Param(1) == m_uControl)
        return false;
    return msg.uSender != m_uControl || !OneOf(msg.uMsg, {MSG_MOUSE_ENTER, MSG_MOUSE_LEAVE, MSG_MOUSE_L_CLICK,
                                                          MSG_MOUSE_L_RELEASE, MSG_GAME_BUTTON_RELEASE});
}

bool CLuaEventoMessageBox::MatchesUIMessage(const sUIMsg& msg) const
{
    if (msg.uMsg != kCloseDialog)
        return false;
    // With a button index the third parameter must equal it; without one, the first parameter must
    // be 1.
    return m_bHasButton ? msg.Param(3) == m_uButton : msg.Param(1) == 1;
}

bool CLuaEventoTecnologia::MatchesUIMessage(const sUIMsg& msg) const
{
    // A stored value of 0 accepts any third parameter, so a handler cannot ask for exactly 0.
    return msg.uMsg == m_uMsg && (m_uValue == 0 || msg.Param(3) == m_uValue);
}

// The list holds the kind, then that kind's arguments. The caller owns the record and must expect
// null for an unreadable or unknown kind, or when a required first argument is missing.
std::unique_ptr<CLuaEvento> CreateLuaEvento(const VariantList& values)
{
    uint32_t uKind = 0;
    if (!WordAt(values, 0, uKind))
        return nullptr;
    uint32_t uFirst = 0;
    const bool bHasFirst = WordAt(values, 1, uFirst);
    // The cast back to signed lets a negative kind, held as a two's complement word, compare as
    // negative.
    switch (static_cast<int32_t>(uKind))
    {
    case LUA_EVENTO_GENERICO:
    {
        int32_t aParams[5];
        // Gaps become 0 and the positions stay: arguments 7, a string, 9 give 7, 0, 9, 0, 0.
        for (size_t i = 0; i < 5; ++i)
            aParams[i] = static_cast<int32_t>(OptionalWordAt(values, i + 1));
        return std::make_unique<CLuaEventoGenerico>(aParams);
    }
    case LUA_EVENTO_UI:
        // A missing control number becomes 0 here, whereas the kinds below refuse to create a
        // record.
        return std::make_unique<CLuaEventoUI>(OptionalWordAt(values, 1), OptionalWordAt(values, 2));
    case LUA_EVENTO_BOTON:
        return bHasFirst ? std::make_unique<CLuaEventoBoton>(uFirst) : nullptr;
    case LUA_EVENTO_CHECKBOX:
        return bHasFirst ? std::make_unique<CLuaEventoCheckBox>(uFirst) : nullptr;
    case LUA_EVENTO_MESSAGEBOX:
    {
        if (!bHasFirst)
            return nullptr;
        uint32_t uButton = 0;
        // The flag keeps button index 0 distinct from no index at all.
        const bool bHasButton = WordAt(values, 2, uButton);
        return std::make_unique<CLuaEventoMessageBox>(uFirst, bHasButton, uButton);
    }
    case LUA_EVENTO_TECNOLOGIA:
        return bHasFirst ? std::make_unique<CLuaEventoTecnologia>(uFirst, OptionalWordAt(values, 2))
                         : nullptr;
    default:
        return nullptr;
    }
}

#include "platform/Safeguards.h"
