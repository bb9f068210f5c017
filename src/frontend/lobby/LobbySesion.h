// What the lobby's set-up pages share about the network session: its name, size and address on the page,
// the error box of a lost connection, listening while shown, and leaving the game.
#pragma once

#include <cstdint>

class CNetListener;
class CNetPeer;
class CUIC;
class CUIC_Chat;
class CUIC_Dialogo;
class svcCommonMB;

/// 'LGNA', 'LNPL' and 'L_IP' show the session's name, maximum players (with a line feed) and address.
void ShowSessionInfo(CUIC_Dialogo& page, const CNetPeer& peer);
/// The small error box 'DIOS' that says the connection was lost; the page hears its close.
void ShowConnectionLost(svcCommonMB* pCommonMB, CUIC* pPage);
/// Closes an open session; true when the program was launched by a lobby, whose quit has then been asked.
bool CloseSessionAndQuitIfLobby(CNetPeer* pPeer);
/// The page's chat 'CHAT', directly in it or in its focus manager 'GF_C'; null when it has none.
CUIC_Chat* LobbyChat(const CUIC_Dialogo& page);
/// The peer the listener subscribed with, else the game's own.
CNetPeer* PeerOf(const CNetListener& listener);
/// A page coming into view listens to channels 0 and 1 and its chat talks to the other machines, input and
/// history emptied; going out of view, neither.
void ListenWhileActive(CNetListener& listener, const CUIC_Dialogo& page, bool bActive);
