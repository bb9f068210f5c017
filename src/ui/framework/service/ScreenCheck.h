// The screen check: reads what the screens on show draw once they are filled, and finds what a player would
// see as wrong: a text that is a key or an id with no text, a control leaving the screen, a text over
// another control's text or box, and a text that runs out of its control.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CUI;

/// True for a text that shows a key or an identifier in place of words: one holding "LTEXT_", a word of
/// capitals and digits joined by underscores ("TROPA_MILICIA", "BARCO_NAVIO_LINEA 1"), or the whole text a
/// single word of four or more capitals ("GALICIA").
bool LooksLikeKey(std::string_view text);

/// The faults of one screen, each a line naming the screen, the control (by its id, or its nearest
/// ancestor's with the part) and what is wrong. Controls are compared within their own window: a dialog's
/// controls with each other, not with what it covers.
std::vector<std::string> CheckScreen(const CUI& screen);

/// The faults of every screen on show, bottom to top.
std::vector<std::string> CheckScreensOnShow();
