// CUIC_Chat: its children, sending the typed lines and showing the received ones.
#include "ui/widgets/network/UIC_Chat.h"

#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "core/text/TextFormat.h"
#include "ui/framework/service/UIChildControl.h"
#include "net/NetLockstep.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/widgets/UIChildCreation.h"
#include "ui/widgets/network/ChatLine.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include <algorithm>
#include <vector>

#include "platform/Safeguards.h"

// Ties the chat's child controls to channel 1 of the session. Start reads the parameters and
// creates the children, which report back through OnChildMessage; a typed line then goes through
// SendBox and SendLine to the peer, while a received one goes from OnNetMessages to ShowLine.
// Start does not subscribe to the channel: lines arrive only after SetNetActive(true, ...).
// Children can be absent, so the shared code tests each pointer before using it.
static_assert(CUIC_Chat::kIdInput == FourCC("CHED") && CUIC_Chat::kIdInputBando == FourCC("EBBA") &&
              CUIC_Chat::kIdOutput == FourCC("CHLB") && CUIC_Chat::kIdOutputEmergente == FourCC("OUTE"));

bool ReadChatParams(const CSBNode& node, CUIC_Chat::sUICChatInitParams& params)
{
    const CSBNode input = node.GetChild("INPUT");
    if (input.IsEmpty() || !ReadEditBoxParams(input, params.editBoxParams))
        return false;
    const CSBNode bando = node.GetChild("INPUT_BANDO");
    // For the two optional blocks, being present is the switch itself. An absent block is not an
    // error, but one that is present and cannot be read fails the whole chat.
    params.bUseInputBando = !bando.IsEmpty();
    if (params.bUseInputBando && !ReadEditBoxParams(bando, params.editBoxParamsBando))
        return false;
    const CSBNode output = node.GetChild("OUTPUT");
    params.bUseListBox = !output.IsEmpty();
    if (params.bUseListBox && !ReadListBoxParams(output, params.listBoxParams))
        return false;
    const StrHandle format = node.GetChild("FORMAT").GetValueHandle();
    params.strFormat = format ? StrHandleGetWString(format.Id()) : std::u16string();
    // Negative times become 0 before the cast; -1 would otherwise turn into 4294967295.
    params.uLifeTime = static_cast<uint32_t>(std::max(0, node.GetChild("LIFE_TIME").GetInt(10000)));
    params.uFadeTime = static_cast<uint32_t>(std::max(0, node.GetChild("FADE_TIME").GetInt(10000)));
    // Clamped before narrowing to a byte: 300 becomes 255, where a bare cast would give 44.
    params.priority = static_cast<uint8_t>(std::clamp(node.GetChild("PRIORITY").GetInt(200), 0, 255));
    return true;
}

CUIC_Chat::CUIC_Chat(CProc* pParent) : CUIC(pParent) {}

CUIC_Chat::~CUIC_Chat() = default;

bool CUIC_Chat::Start(const CSBNode& params)
{
    // Makes a second Start begin without the old subscription and child pointers.
    Stop();
    sUICChatInitParams record;
    if (!CUIC::Start(params) || !ReadBaseParams(params, record) || !ReadChatParams(params, record))
        return false;
    auto make = [this](const char* key, uint32_t uId) -> CUIC*
    {
        CUIC* pChild = dynamic_cast<CUIC*>(CObjectFactory::Create(key, this));
        if (pChild != nullptr)
        {
            // The id and the receiver are set before the caller runs Init, because OnChildMessage
            // recognises a box by this id.
            pChild->m_uFliID = uId;
            pChild->SetReceiverControl(this);
        }
        return pChild;
    };
    m_pInput = dynamic_cast<CUIC_EditBox*>(make("UIC_EDITBOX", kIdInput));
    // The main edit box is the one child the chat cannot do without, so its failure ends Start. A
    // side box or list that fails to initialise costs only that child.
    if (m_pInput == nullptr || !m_pInput->Init(record.editBoxParams, true))
    {
        KillChild(m_pInput);
        Stop();
        return false;
    }
    if (record.bUseInputBando)
    {
        m_pInputBando = dynamic_cast<CUIC_EditBox*>(make("UIC_EDITBOX", kIdInputBando));
        if (m_pInputBando != nullptr && !m_pInputBando->Init(record.editBoxParamsBando, true))
            KillChild(m_pInputBando);
    }
    if (record.bUseListBox)
    {
        m_pOutput = dynamic_cast<CUIC_ListBoxText*>(make("UIC_LISTBOXTEXT", kIdOutput));
        if (m_pOutput != nullptr && !m_pOutput->Init(record.listBoxParams))
            KillChild(m_pOutput);
    }
    m_strFormat = record.strFormat;
    m_uLifeTime = record.uLifeTime;
    m_uFadeTime = record.uFadeTime;
    m_Priority = record.priority;
    SetPriority(m_Priority);
    const CSBNode emergente = params.GetChild("OUTPUT_EMERGENTE");
    if (!emergente.IsEmpty())
        m_pOutputEmergente = dynamic_cast<CUIC_VisorTextoEmergente*>(
            CreateChildControl("UI_VISOR_TEXTO_EMERGENTE", this, emergente, kIdOutputEmergente));
    // Comes after all the children are created, so that each takes the chat's initial state.
    SetActive(record.bIsActive);
    return true;
}

void CUIC_Chat::Stop()
{
    if (m_bIsReceiving)
        Unsubscribe(1);
    m_bIsReceiving = false;
    // The pointers are dropped before the base class stops, so an override called from there finds
    // no child to touch.
    m_pInput = nullptr;
    m_pInputBando = nullptr;
    m_pOutput = nullptr;
    m_pOutputEmergente = nullptr;
    CUIC::Stop();
}

void CUIC_Chat::SetActive(bool bActive)
{
    CUIC::SetActive(bActive);
    // The casts give the four pointers one common type, which the braced list needs. Null entries
    // are normal here, before Start has made the children as well as for absent ones.
    for (CUIC* pChild : {static_cast<CUIC*>(m_pInput), static_cast<CUIC*>(m_pInputBando),
                         static_cast<CUIC*>(m_pOutput), static_cast<CUIC*>(m_pOutputEmergente)})
        if (pChild != nullptr)
            pChild->SetActive(bActive);
}

void CUIC_Chat::SetPriority(int32_t iPriority)
{
    // The stored priority is a byte, so the children get the clamped value and not the caller's:
    // 400 reaches them as 255.
    m_Priority = static_cast<uint8_t>(std::clamp(iPriority, 0, 255));
    for (CUIC* pChild : {static_cast<CUIC*>(m_pInput), static_cast<CUIC*>(m_pInputBando),
                         static_cast<CUIC*>(m_pOutput), static_cast<CUIC*>(m_pOutputEmergente)})
        if (pChild != nullptr)
            pChild->SetPriority(m_Priority);
}

void CUIC_Chat::SetLayer(int32_t iLayer)
{
    for (CUIC* pChild : {static_cast<CUIC*>(m_pInput), static_cast<CUIC*>(m_pInputBando),
                         static_cast<CUIC*>(m_pOutput), static_cast<CUIC*>(m_pOutputEmergente)})
        if (pChild != nullptr)
            pChild->SetLayer(iLayer);
}

void CUIC_Chat::SetFocus(bool bFocus)
{
    // Only the main box is handled; the side box keeps whatever focus state it has.
    if (m_pInput != nullptr)
        m_pInput->SetFocus(bFocus, false);
}

void CUIC_Chat::SetNetActive(bool bActive, bool bClear)
{
    if (bActive)
    {
        const bool bOk = Subscribe(1);
        // Clearing waits for the subscription to succeed, so a failed attempt leaves the shown
        // lines alone. When listening is turned off, bClear has no effect.
        if (bOk && bClear)
        {
            if (m_pOutput != nullptr)
                m_pOutput->RemoveAll();
            if (m_pOutputEmergente != nullptr)
                m_pOutputEmergente->ClearLines();
        }
        if (bOk)
            m_bIsReceiving = true;
        return;
    }
    // If unsubscribing fails the flag stays set, and Stop will try again.
    if (Unsubscribe(1))
        m_bIsReceiving = false;
}

void CUIC_Chat::OnChildMessage(sUIMsg& msg)
{
    // The pointer tests matter for the dereference below: when bFromInput is false there,
    // bFromBando is true and the side box exists.
    const bool bFromInput = m_pInput != nullptr && msg.uSender == kIdInput;
    const bool bFromBando = m_pInputBando != nullptr && msg.uSender == kIdInputBando;
    // A line is sent by a text change whose first parameter is not zero, and also when the box
    // loses focus with text in it. These messages end here; all others are passed on to the chat's
    // own receiver.
    if ((bFromInput || bFromBando) &&
        (msg.uMsg == MSG_EDITBOX_LOSE_FOCUS || (msg.uMsg == MSG_EDITBOX_TEXT_CHANGED && msg.Param(1) != 0)))
    {
        SendBox(bFromInput ? *m_pInput : *m_pInputBando, bFromInput);
        return;
    }
    SendMessage(msg);
}

void CUIC_Chat::SendBox(CUIC_EditBox& box, bool bToAll)
{
    const std::u16string line = box.GetEditText();
    // An empty box sends nothing, so losing focus just after a line was sent and cleared does not
    // send it twice.
    if (line.empty())
        return;
    SendLine(line, bToAll);
    // Runs whether or not a message went out, so the typed text is also dropped when there is no
    // peer or the line is too long.
    box.ClearText();
}

void CUIC_Chat::SendLine(const std::u16string& line, bool bToAll)
{
    CNetPeer* pPeer = GetNetPeer();
    SNetMessage msg;
    // Without a session, or with a line BuildChatLine refuses, the call ends silently.
    if (pPeer == nullptr || !BuildChatLine(line, bToAll, msg))
        return;
    if (bToAll)
    {
        pPeer->Send(msg, CNetPeer::kTodos, true);
        return;
    }
    // Every player whose data block starts with one's own side byte, oneself included when it does.
    const uint8_t uSide = GetNetLockstep().GetReadyData();
    const uint32_t uPlayers = pPeer->EnumPlayers();
    // The ids are copied before anything is sent, so the sending loop does not depend on the
    // peer's player indices staying the same.
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < uPlayers; ++i)
        ids.push_back(pPeer->GetPlayerIdAt(i));
    for (const uint32_t uId : ids)
    {
        std::vector<uint8_t> data;
        // Players without data belong to no side and are skipped. With uSide 2, a block starting
        // 2, 7 gets the line; one starting 1, 7 or an empty one does not.
        if (pPeer->GetPlayerData(uId, data) && !data.empty() && data[0] == uSide)
            pPeer->Send(msg, uId, true);
    }
}

void CUIC_Chat::ShowLine(uint32_t uSender, const std::u16string& line, bool bToAll)
{
    // ShowLine is public and may be called when this listener has no peer; the current session's
    // peer then supplies the name.
    CNetPeer* pPeer = GetPeer() != nullptr ? GetPeer() : GetNetPeer();
    const StrHandle name = pPeer != nullptr ? pPeer->GetPlayerName(uSender) : StrHandle();
    // A sender without a known name still has the line shown, with an empty name.
    const std::u16string wideName = name ? StrHandleGetWString(name.Id()) : std::u16string();
    // Names and lines are arguments, never part of the template.
    std::u16string text = FormatText(std::u16string_view(m_strFormat), wideName, line);
    // The template and name add to a line that may already be at the limit. If they add 5
    // characters to 2047, the 2052 are cut back to 2047, losing the last 5.
    if (text.size() > kChatMaxChars)
        text.resize(kChatMaxChars);
    if (text.empty())
        return;
    const StrHandle hText{std::u16string_view(text)};
    // Only the floating text tells a side line from a line to everyone, by its colour; the list
    // gets the same text without that mark.
    if (m_pOutputEmergente != nullptr)
        m_pOutputEmergente->AddText(hText, bToAll ? kColourToAll : kColourSide, StrHandle(), 0.0f, m_uLifeTime,
                                    m_uFadeTime, 0, true, false);
    if (m_pOutput != nullptr)
        m_pOutput->AddText(hText, true);
}

void CUIC_Chat::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || uChannel != 1)
        return;
    for (uint32_t i = 0; i < pPeer->GetMessageCount(uChannel); ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        bool bToAll = true;
        std::u16string line;
        // Other subtypes and malformed lines are skipped without stopping the loop, so one bad
        // message does not hide those after it.
        if (pMsg != nullptr && pMsg->m_uSubtype == kChatLineSubtype && ReadChatLine(*pMsg, bToAll, line))
            ShowLine(pMsg->m_uSender, line, bToAll);
    }
}
