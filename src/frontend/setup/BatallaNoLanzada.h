// The box that tells the player a battle chosen in the menu could not be launched: the page stays, and the
// log line before it says what was missing.
#pragma once

class CUIC;
class svcCommonMB;

/// Opens the box over the page (its OK only); nothing without the message-box service.
void ShowBattleNotLaunched(svcCommonMB* pCommonMB, CUIC* pPage);
