// menurun's pointer and key lines, played as a hand plays them: every press, motion and release is a window
// event at a point of the window, the pointer moving there first, so that what lies under it hears the
// motion before the press. A point is two words: "X Y" of the 1024 by 768 virtual screen, or where the
// campaign map shows something: "army ID", "fleet ID" (the group's icon), "province ID" (a point of the
// province that no icon covers), each ID a number or a name (the army's or fleet's name as the game shows it,
// in quotes when it holds spaces; the province's definition identifier).
//
//   move P                 the pointer moves to P (along the way from where it was, the buttons held)
//   press P [BUTTON]       left, middle or right (left when not named)
//   release P [BUTTON]
//   drag P P [BUTTON]      press at the first point, held a moment, moved to the second, released there
//   wheel P N              N notches at P: positive away from the hand
//   hold KEY FRAMES        a key held down for that many frames
//   expect hover KIND ID   the map shows that army or fleet under the pointer: its tooltip, its highlight
//   expect at KIND ID PROV that army or fleet stands in the province ("expect at army Davout BRETANYA")
//   expect camera WORD     moved or still: since the last camera line; inside: it stands within the map's
//                          bounds
//   expect mapmode N       the map shows mode N: 0 political-military, 1 commercial, 2 statistics
#pragma once

#include <functional>
#include <string>
#include <vector>

/// Plays the line when it is one of these; `bMio` comes back false when it is not. `frame` runs one of the
/// script's frames. False with the reason in `sError`.
bool JugarRaton(const std::string& sVerbo, const std::vector<std::string>& args,
                const std::function<void()>& frame, bool& bMio, std::string& sError);
