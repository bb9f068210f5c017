// CUIC_ListaJugRed: filling the list from the session and following its player notifications.
#include "ui/widgets/network/UIC_ListaJugRed.h"

#include "core/runtime/FourCC.h"
#include "core/strings/StrHandle.h"
#include "net/NetMessage.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Keeps m_Users and the lines of the list box in step with the session's players. SetActive(true)
// subscribes to channel 0 and fills both from the players present; later notifications add or
// remove one player and are announced to the dialog's receiver. Each user stores the key of its
// line, which leads from a selected line back to the player. m_pKillTarget points into m_Users, so
// whatever changes that vector must also reset it.
constexpr uint32_t kIdUser = FourCC("USER");
constexpr uint32_t kIdKill = FourCC("KILL");
/// Longest name shown; names come from other peers.
constexpr size_t kMaxNameChars = 64;
/// Players a session can hold, and more.
constexpr size_t kMaxUsers = 256;
} // namespace

CUIC_ListaJugRed::CUIC_ListaJugRed(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_ListaJugRed::~CUIC_ListaJugRed() = default;

bool CUIC_ListaJugRed::Start(const CSBNode& params)
{
    return CUIC_Dialogo::Start(params);
}

void CUIC_ListaJugRed::Stop()
{
    // The forwarder refers to this dialog, so it goes before the state its notifications would
    // change.
    m_pForwarder.reset();
    m_Users.clear();
    m_pKillTarget = nullptr;
    CUIC_Dialogo::Stop();
}

CUIC_ListBoxText* CUIC_ListaJugRed::GetList() const
{
    // Null when the control is missing or is of another type; the callers then keep m_Users going
    // without a visible list.
    return dynamic_cast<CUIC_ListBoxText*>(GetControl(kIdUser));
}

void CUIC_ListaJugRed::EnableKill(bool bEnable)
{
    if (CUIC* pKill = GetControl(kIdKill); pKill != nullptr)
        pKill->Enable(bEnable);
}

const CUIC_ListaJugRed::sUser* CUIC_ListaJugRed::GetPlayerAt(uint32_t uIndex) const
{
    // The pointer is good only until the next change to m_Users.
    return uIndex < m_Users.size() ? &m_Users[uIndex] : nullptr;
}

void CUIC_ListaJugRed::Announce(uint32_t uPlayer, uint32_t uAdded)
{
    sUIMsg msg;
    msg.uMsg = MSG_NET_GAME_LISTA_USUARIOS_CHANGED;
    msg.uSender = m_uFliID;
    msg.Param(1) = uPlayer;
    msg.Param(2) = uAdded;
    SendMessage(msg);
}

bool CUIC_ListaJugRed::AddUser(CNetPeer& peer, uint32_t uPlayer)
{
    const auto id = static_cast<int32_t>(uPlayer);
    // Duplicates are expected: SetActive subscribes before it lists the players, so someone
    // joining in between can be found both ways. A full list is refused with the same false.
    if (m_Users.size() >= kMaxUsers ||
        std::any_of(m_Users.begin(), m_Users.end(), [&](const sUser& u) { return u.m_iClave == id; }))
        return false;
    const StrHandle name = peer.GetPlayerName(uPlayer);
    sUser user;
    user.m_Name = name ? StrHandleGetWString(name.Id()).substr(0, kMaxNameChars) : std::u16string();
    user.m_iClave = id;
    if (CUIC_ListBoxText* pList = GetList(); pList != nullptr)
        user.m_User = static_cast<uint32_t>(
            pList->AddText(user.m_Name.empty() ? StrHandle(" ") : StrHandle(std::u16string_view(user.m_Name)), false));
    // push_back may move the vector's elements, which would leave the old pointer dangling.
    m_pKillTarget = nullptr;
    m_Users.push_back(std::move(user));
    return true;
}

void CUIC_ListaJugRed::Rebuild()
{
    CUIC_ListBoxText* pList = GetList();
    if (pList == nullptr)
        return;
    // Removing the lines makes the stored keys stale, so every user takes the key of its new line.
    pList->RemoveAll();
    for (sUser& user : m_Users)
        user.m_User = static_cast<uint32_t>(
            pList->AddText(user.m_Name.empty() ? StrHandle(" ") : StrHandle(std::u16string_view(user.m_Name)), false));
}

void CUIC_ListaJugRed::RemoveUser(uint32_t uPlayer)
{
    m_pKillTarget = nullptr;
    // The id is cast just as in AddUser, so an id above 2147483647 still matches its negative
    // stored form.
    std::erase_if(m_Users, [&](const sUser& u) { return u.m_iClave == static_cast<int32_t>(uPlayer); });
    Rebuild();
    if (m_Users.empty())
        EnableKill(false);
}

void CUIC_ListaJugRed::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    CNetPeer* pPeer = GetNetPeer();
    if (!bActive)
    {
        // Only the notifications stop; the users stay readable until the next activation or Stop.
        m_pForwarder.reset();
        return;
    }
    if (pPeer == nullptr || !pPeer->IsInSession())
        return;
    EnableKill(false);
    m_pForwarder = std::make_unique<CForwarder>(*this);
    // Subscribing comes before listing, so that a player who joins meanwhile is not missed.
    m_pForwarder->Subscribe(0);
    m_Users.clear();
    m_pKillTarget = nullptr;
    if (CUIC_ListBoxText* pList = GetList(); pList != nullptr)
        pList->RemoveAll();
    // Tells the receiver that the list was emptied. The players added below are not announced one
    // by one.
    Announce(0, 0);
    const uint32_t uCount = pPeer->EnumPlayers();
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < uCount; ++i)
        ids.push_back(pPeer->GetPlayerIdAt(i));
    for (const uint32_t uId : ids)
        AddUser(*pPeer, uId);
}

void CUIC_ListaJugRed::OnControlMessages()
{
    CNetPeer* pPeer = m_pForwarder != nullptr ? m_pForwarder->GetPeer() : nullptr;
    if (pPeer == nullptr)
        return;
    for (uint32_t i = 0; i < pPeer->GetMessageCount(0); ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(0, i);
        // Subtype 2 adds a player and 3 removes one. Both need four bytes of data, checked before
        // the id is read from them.
        if (pMsg == nullptr || (pMsg->m_uSubtype != 2 && pMsg->m_uSubtype != 3) || pMsg->m_uLength < 4)
            continue;
        const uint32_t uPlayer = NetLoadU32(pMsg->m_pData);
        if (pMsg->m_uSubtype == 2)
        {
            AddUser(*pPeer, uPlayer);
            Announce(uPlayer, 1);
        }
        else
        {
            RemoveUser(uPlayer);
            // Sent after the removal, so a receiver that asks GetPlayerCount gets the new number.
            Announce(uPlayer, 0);
        }
    }
}

void CUIC_ListaJugRed::OnChildMessage(sUIMsg& msg)
{
    if (msg.uSender == kIdUser && msg.uMsg == CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT)
    {
        CNetPeer* pPeer = GetNetPeer();
        // Selecting a line enables the button only on the host; on other machines the selection
        // changes nothing here.
        if (pPeer != nullptr && pPeer->IsHost())
            EnableKill(true);
    }
    else if (msg.uSender == kIdKill && msg.uMsg == MSG_GAME_BUTTON_RELEASE)
    {
        // The session offers no way to remove a player: the button only finds whom it would act on.
        m_pKillTarget = nullptr;
        if (CUIC_ListBoxText* pList = GetList(); pList != nullptr && pList->GetSelected() >= 0)
        {
            // The selection is a line position, so it is turned into the line's key before it is
            // compared with the users' stored keys.
            const int32_t iKey = pList->GetKeyOfLine(pList->GetSelected());
            for (const sUser& user : m_Users)
                if (static_cast<int32_t>(user.m_User) == iKey)
                    m_pKillTarget = &user;
        }
    }
    CUIC_Dialogo::OnChildMessage(msg);
}
