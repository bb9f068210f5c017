// CGestorGruposBase: groups, the drag box, orders to the selection and the network commands; CBattlePause.
#include "battle/mode/players/GestorGruposBase.h"

#include "app/MainWindow.h"
#include "audio/SoundManager.h"
#include "battle/mode/players/NetCommandStore.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "graphics/scene/GrxScene.h"
#include "net/NetLockstep.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/StateBlock.h"
#include "render/debug/DebugDraw.h"

#include <algorithm>

namespace
{
// Keeps troop groups as lists of ids and carries orders from the selection to the troops. Outside
// a network session an order goes straight to the selected troops; inside one it is packed, sent
// to the host and run by RunNetCommands when the command store offers it for the current tick.
// Changes to a group raise its modified flag, which UpdateBase uses in larger network battles to
// share the selection. Init creates the drag box's blend state and Release drops it.
constexpr uint32_t kColorRelleno = 0xFF5050AAu;
constexpr uint32_t kColorBorde = 0xFF282896u;

bool IsNetworkBattle()
{
    const CNetPeer* pPeer = GetNetPeer();
    return pPeer != nullptr && pPeer->IsInSession();
}

const std::vector<uint32_t>& EmptyGroup()
{
    static const std::vector<uint32_t> s_Empty;
    return s_Empty;
}

// A successful registry lookup is paired with a release before returning. The store is only
// borrowed: the manager never deletes it.
CNetCommandStore* FindStore()
{
    auto* pTree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (pTree == nullptr)
        return nullptr;
    CNetCommandStore* pStore = pTree->FindService<CNetCommandStore>();
    SystemRegistryRelease(kSystemRegistryCode);
    return pStore;
}

} // namespace

float CGestorGruposBase::ScaleX()
{
    const float f = GetScreenScaleX();
    // GetSelectionRect divides by this value, so a zero scale is replaced by 1.
    return f != 0.0f ? f : 1.0f;
}

float CGestorGruposBase::ScaleY()
{
    const float f = GetScreenScaleY();
    return f != 0.0f ? f : 1.0f;
}

CGestorGruposBase::CGestorGruposBase(CNetCommandStore* pStore)
    : m_pStore(pStore != nullptr ? pStore : FindStore())
{
}

CGestorGruposBase::~CGestorGruposBase()
{
    // Covers a manager destroyed without Release, which nulls the pointer and so prevents a second
    // release here.
    if (m_pSelectionBox != nullptr)
        m_pSelectionBox->Release();
}

bool CGestorGruposBase::Init(uint32_t uPlayerID)
{
    // A repeated Init would otherwise lose the previous blend state without releasing it.
    Release();
    m_bInit = true;
    m_uPlayerID = uPlayerID;
    const CNetPeer* pPeer = GetNetPeer();
    // IsNetworkBattle is tested first because it proves the peer is not null. Two players leave
    // the mode off; three or more turn it on.
    m_bTeamMeleMode = IsNetworkBattle() && pPeer->GetMaxPlayers() > 2;
    m_uNetPlayerID = pPeer != nullptr ? pPeer->GetLocalPlayerId() : 0;
    m_Name = StrHandle("GESTORGRUPOS");
    m_pSelectionBox = new CGrxStateBlock;
    m_pSelectionBox->SetRender(D3DRS_ALPHABLENDENABLE, 1);
    // Each channel is weighted by itself and the scene by the remainder: 0x50, about 0.31, adds
    // about 0.10 and keeps 69 percent of what lies behind.
    m_pSelectionBox->SetRender(D3DRS_SRCBLEND, D3DBLEND_SRCCOLOR);
    m_pSelectionBox->SetRender(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
    return true;
}

void CGestorGruposBase::Release()
{
    if (!m_bInit)
        return;
    if (m_pSelectionBox != nullptr)
        m_pSelectionBox->Release();
    m_pSelectionBox = nullptr;
    m_bInit = false;
}

void CGestorGruposBase::StartSelection(float x, float y)
{
    // Both corners start at the same point, so the box is empty until the pointer moves.
    m_StartSel = m_EndSel = TVector2{x * ScaleX(), y * ScaleY()};
    m_bModifyingSel = true;
}

void CGestorGruposBase::UpdateSelection(float x, float y)
{
    m_EndSel = TVector2{x * ScaleX(), y * ScaleY()};
}

void CGestorGruposBase::EndSelection()
{
    m_bModifyingSel = false;
}

void CGestorGruposBase::GetSelectionRect(TVector2& min, TVector2& max) const
{
    // Sorts the corners, since a drag may run in any direction, and undoes the scaling. At scale 2
    // a drag from (300, 40) to (100, 90) is stored as (600, 80) and (200, 180), and gives (100,
    // 40) and (300, 90).
    min = TVector2{std::min(m_StartSel.x, m_EndSel.x) / ScaleX(),
                   std::min(m_StartSel.y, m_EndSel.y) / ScaleY()};
    max = TVector2{std::max(m_StartSel.x, m_EndSel.x) / ScaleX(),
                   std::max(m_StartSel.y, m_EndSel.y) / ScaleY()};
}

bool CGestorGruposBase::FindTroopInGroup(uint32_t uID, uint32_t uGroup, int32_t* pPos) const
{
    // Set before the search so that the caller reads -1 when the troop is not found.
    if (pPos != nullptr)
        *pPos = -1;
    const std::vector<uint32_t>& list = GetGroup(uGroup);
    const auto it = std::find(list.begin(), list.end(), uID);
    if (it == list.end())
        return false;
    if (pPos != nullptr)
        *pPos = static_cast<int32_t>(it - list.begin());
    return true;
}

bool CGestorGruposBase::IsGroupEmpty(uint32_t uGroup) const
{
    return GetGroup(uGroup).empty();
}

uint32_t CGestorGruposBase::GetGroupSize(uint32_t uGroup) const
{
    return static_cast<uint32_t>(GetGroup(uGroup).size());
}

const std::vector<uint32_t>& CGestorGruposBase::GetGroup(uint32_t uGroup) const
{
    // A group number out of range yields a shared empty list, so the queries built on this need no
    // check of their own. The reference is to the live list and changes with the group.
    return uGroup < kNumGrupos ? m_GroupList[uGroup].unitList : EmptyGroup();
}

bool CGestorGruposBase::TakeModified(uint32_t uGroup)
{
    if (uGroup >= kNumGrupos)
        return false;
    const bool bModified = m_GroupList[uGroup].modified;
    // Reading consumes the flag: a second call returns false until the group changes again.
    m_GroupList[uGroup].modified = false;
    return bModified;
}

void CGestorGruposBase::AddToGroup(uint32_t uID, uint32_t uGroup)
{
    if (uGroup >= kNumGrupos)
        return;
    // Only the selection and the allied group tell their troops about joining or leaving; the flag
    // passed on says which of the two it is.
    if (uGroup == kGrupoSeleccion || uGroup == kGrupoAliado)
    {
        sMsg msg;
        BuildSelectMessage(msg, uGroup == kGrupoSeleccion);
        SendToMember(uID, msg);
    }
    // There is no search for an existing entry: an id added twice stands twice and takes two
    // removals.
    m_GroupList[uGroup].unitList.push_back(uID);
    m_GroupList[uGroup].modified = true;
}

bool CGestorGruposBase::RemoveFromGroup(uint32_t uID, uint32_t uGroup)
{
    int32_t iPos = -1;
    // This also rejects a group number out of range, which keeps the indexing below valid.
    if (!FindTroopInGroup(uID, uGroup, &iPos))
        return false;
    if (uGroup == kGrupoSeleccion || uGroup == kGrupoAliado)
    {
        sMsg msg;
        BuildDeselectMessage(msg, uGroup == kGrupoSeleccion);
        SendToMember(uID, msg);
    }
    std::vector<uint32_t>& list = m_GroupList[uGroup].unitList;
    list.erase(list.begin() + iPos);
    m_GroupList[uGroup].modified = true;
    return true;
}

void CGestorGruposBase::RemoveFromAllGroups(uint32_t uID, bool bIncluirSeleccion)
{
    for (uint32_t uGroup = 0; uGroup < kNumGrupos; ++uGroup)
        if (uGroup != kGrupoSeleccion || bIncluirSeleccion)
            RemoveFromGroup(uID, uGroup);
}

void CGestorGruposBase::ClearGroup(uint32_t uGroup)
{
    if (uGroup >= kNumGrupos)
        return;
    if (uGroup == kGrupoSeleccion || uGroup == kGrupoAliado)
    {
        sMsg msg;
        BuildDeselectMessage(msg, uGroup == kGrupoSeleccion);
        // Must precede the clearing, as the message goes to the members still in the list.
        SendToGroup(msg, uGroup);
    }
    m_GroupList[uGroup].unitList.clear();
    m_GroupList[uGroup].modified = true;
}

void CGestorGruposBase::CopyGroup(uint32_t uSource, uint32_t uTarget, bool bClear, bool bExclusive)
{
    if (uSource >= kNumGrupos || uTarget >= kNumGrupos)
        return;
    // A copy: the source may be emptied on the way when it is the target or a control group.
    const std::vector<uint32_t> members = m_GroupList[uSource].unitList;
    if (bClear)
        ClearGroup(uTarget);
    for (uint32_t uID : members)
    {
        if (bExclusive)
            for (uint32_t uGroup = kPrimerGrupoControl; uGroup < kNumGruposControl; ++uGroup)
                RemoveFromGroup(uID, uGroup);
        // Added after the removals; the other way round, a target among the groups just searched
        // would lose the troop again.
        AddToGroup(uID, uTarget);
    }
}

void CGestorGruposBase::AssignSelectionToGroup(uint32_t uTarget, bool bClear, bool bExclusive)
{
    CopyGroup(kGrupoSeleccion, uTarget, bClear, bExclusive);
}

bool CGestorGruposBase::IsSelectionEqualToGroup(uint32_t uGroup) const
{
    if (uGroup == kGrupoSeleccion)
        return true;
    const std::vector<uint32_t>& group = GetGroup(uGroup);
    const std::vector<uint32_t>& selection = GetGroup(kGrupoSeleccion);
    // An empty group never matches, even when the selection is empty too. With equal sizes and no
    // repeated ids, one search direction is enough, and order does not matter: {3, 5} equals {5,
    // 3}.
    if (group.empty() || group.size() != selection.size())
        return false;
    for (uint32_t uID : group)
        if (std::find(selection.begin(), selection.end(), uID) == selection.end())
            return false;
    return true;
}

void CGestorGruposBase::PackMessage(const sMsg& msg, uint8_t out[28])
{
    // A sender name means nothing on another machine: the receiving manager signs the order.
    NetStoreU32(out, 0);
    NetStoreU32(out + 4, msg.m_uMsg);
    const MsgParam params[5] = {msg.m_P1, msg.m_P2, msg.m_P3, msg.m_P4, msg.m_P5};
    // The layout is four zero bytes, the message number at 4 and five parameters from 8, so the
    // third lies at 16. Only the low 32 bits of a parameter travel.
    for (uint32_t i = 0; i < 5; ++i)
        NetStoreU32(out + 8 + i * 4, static_cast<uint32_t>(params[i]));
}

void CGestorGruposBase::UnpackMessage(const uint8_t in[28], sMsg& msg)
{
    // Resets the fields that do not travel, the sender among them; the first four bytes are not
    // read.
    msg = sMsg();
    msg.m_uMsg = NetLoadU32(in + 4);
    MsgParam* params[5] = {&msg.m_P1, &msg.m_P2, &msg.m_P3, &msg.m_P4, &msg.m_P5};
    for (uint32_t i = 0; i < 5; ++i)
        *params[i] = NetLoadU32(in + 8 + i * 4);
}

void CGestorGruposBase::SendOrderToSelection(const sMsg& msg)
{
    // These two message kinds are delivered on this machine alone, even during a session.
    if (msg.m_uMsg == kMsgLocal || msg.m_uMsg == kMsgRefuerzos || !IsNetworkBattle())
    {
        SendToGroup(msg, kGrupoSeleccion);
        return;
    }
    // Nothing is done here: the order runs when the host's batch brings it back, on every machine alike.
    uint8_t packed[SGroupCommand::kMsgBytes];
    PackMessage(msg, packed);
    SendCommand(CNetCommandStore::kSubtipoOrden, packed);
}

void CGestorGruposBase::SendSelection()
{
    SendCommand(CNetCommandStore::kSubtipoSeleccion, nullptr);
}

void CGestorGruposBase::SendCommand(uint8_t uSubtype, const uint8_t* pPacked)
{
    // Needs a live session: the peer is used without a test, and SendOrderToSelection and
    // UpdateBase check for one beforehand.
    CNetPeer* pPeer = GetNetPeer();
    const std::vector<uint32_t>& selection = m_GroupList[kGrupoSeleccion].unitList;
    const auto uCount = static_cast<uint32_t>(selection.size());
    NetWriter::Begin();
    // The ids travel as one block: its length, then each id.
    bool bWhole = uCount <= NetWriter::kMaxBytes / 4 && NetWriter::WriteU32(m_uPlayerID) &&
                  NetWriter::WriteU32(pPeer->GetLocalPlayerId()) && NetWriter::WriteU32(uCount) &&
                  NetWriter::WriteU32(uCount * 4);
    for (uint32_t uID : selection)
        bWhole = bWhole && NetWriter::WriteU32(uID);
    if (pPacked != nullptr)
        bWhole = bWhole && NetWriter::WriteBlock(pPacked, SGroupCommand::kMsgBytes);
    // A command that did not fit is dropped whole, so the host never receives part of a troop
    // list.
    if (bWhole)
    {
        SNetMessage command;
        if (command.Set(CNetLockstep::kCanalOrdenes, uSubtype, NetWriter::GetData(), NetWriter::GetLength(),
                        0))
            pPeer->Send(command, pPeer->GetHostPlayerId(), true);
    }
    // Closes the writer on failure as well, to match Begin.
    NetWriter::End();
}

void CGestorGruposBase::RunNetCommands()
{
    if (m_pStore == nullptr)
        return;
    const CNetPeer* pPeer = GetNetPeer();
    while (m_pStore->HasCommandForTick(m_uPlayerID))
    {
        const SNetMessage* pCommand = m_pStore->GetCommandForTick(m_uPlayerID);
        SGroupCommand cmd;
        // Only a network player who commands this battle player's side may order its troops; the host
        // stamped who sent each command.
        if (ReadGroupCommand(*pCommand, cmd) && GetNetLockstep().GetPlayerSide(cmd.m_uNetPlayer) == m_uPlayerID)
        {
            if (cmd.m_uSubtype == CNetCommandStore::kSubtipoOrden)
            {
                // The order's troops replace those of the previous order in a group of their own,
                // so the player's selection stays as it is. Orders given on this machine come back
                // through here too.
                std::vector<uint32_t>& group = m_GroupList[kGrupoRed].unitList;
                group.clear();
                for (uint32_t i = 0; i < cmd.m_uCount; ++i)
                    group.push_back(cmd.GetId(i));
                m_GroupList[kGrupoRed].modified = true;
                sMsg msg;
                UnpackMessage(cmd.m_pMsg, msg);
                SendToGroup(msg, kGrupoRed);
            }
            else if (cmd.m_uNetPlayer != pPeer->GetLocalPlayerId())
            {
                ClearGroup(kGrupoAliado);
                for (uint32_t i = 0; i < cmd.m_uCount; ++i)
                    AddToGroup(cmd.GetId(i), kGrupoAliado);
            }
        }
        // Rejected commands are popped too; otherwise the loop would meet the same one again and
        // never end.
        m_pStore->PopCommand(m_uPlayerID);
    }
}

void CGestorGruposBase::DrawSelectionBox()
{
    TVector2 min;
    TVector2 max;
    GetSelectionRect(min, max);
    const bool bScope = m_pSelectionBox != nullptr && BeginDebugScope(m_pSelectionBox);
    DebugFillRect2D(min, max, kColorRelleno);
    DebugDrawRect2D(min, max, kColorBorde);
    if (bScope)
        EndDebugScope();
}

bool CGestorGruposBase::UpdateBase()
{
    if (IsNetworkBattle())
    {
        // The flag is lowered after sending, so an unchanged selection is not sent on each update.
        // Outside this mode it stays raised for TakeModified.
        if (m_bTeamMeleMode && m_GroupList[kGrupoSeleccion].modified)
        {
            SendSelection();
            m_GroupList[kGrupoSeleccion].modified = false;
        }
        RunNetCommands();
    }
    if (m_bModifyingSel)
        DrawSelectionBox();
    return true;
}

bool CBattlePause::SetPaused(bool bPaused)
{
    // Refused while the lockstep runs, since one machine halting by itself would no longer advance
    // with the others.
    const CNetPeer* pPeer = GetNetPeer();
    if (pPeer != nullptr && pPeer->IsInSession() && GetNetLockstep().IsRunning())
        return false;
    // The scene and the sound are told only of a change; asking for the present state still
    // returns true.
    if (bPaused != m_bPaused)
    {
        m_bPaused = bPaused;
        if (game::CGrxScene* pScene = game::GetScene())
            pScene->SetPaused(bPaused);
        GetSoundManager().SetPaused(bPaused);
    }
    return true;
}
