// CGestorGruposBase: a battle player's selections of battalions (the current selection, ten control groups,
// an allied player's selection and the members of a network order) and the sending of orders to the
// selection, directly or through the network lockstep; and the battle's pause switch.
#pragma once

#include "core/math/Vector.h"
#include "core/messaging/Msg.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CGrxStateBlock;
class CNetCommandStore;

class CGestorGruposBase
{
public:
    static constexpr uint32_t kNumGrupos = 13;
    static constexpr uint32_t kPrimerGrupoControl = 0;
    static constexpr uint32_t kNumGruposControl = 10;
    static constexpr uint32_t kGrupoSeleccion = 10;
    static constexpr uint32_t kGrupoAliado = 11;
    static constexpr uint32_t kGrupoRed = 12;
    /// The order that is always carried out locally, never sent over the network.
    static constexpr uint32_t kMsgLocal = 46;
    /// The reinforcement order carries addresses of this machine's memory: it is never sent either.
    static constexpr uint32_t kMsgRefuerzos = 44;

    struct TGroup
    {
        std::vector<uint32_t> unitList;
        bool modified = false;
    };

    /// The store is the battle's network command store; null finds it as a service of the process tree.
    explicit CGestorGruposBase(CNetCommandStore* pStore = nullptr);
    virtual ~CGestorGruposBase();
    CGestorGruposBase(const CGestorGruposBase&) = delete;
    CGestorGruposBase& operator=(const CGestorGruposBase&) = delete;

    virtual bool Init(uint32_t uPlayerID);
    virtual void Release();
    virtual void Update() = 0;
    virtual void Serialize() {}
    virtual void SendToMember(uint32_t uID, const sMsg& msg) = 0;
    virtual void BuildSelectMessage(sMsg& msg, bool bSeleccion) = 0;
    virtual void BuildDeselectMessage(sMsg& msg, bool bSeleccion) = 0;
    virtual void SendToGroup(const sMsg& msg, uint32_t uGroup) = 0;

    // The drag box, in virtual-screen units.
    void StartSelection(float x, float y);
    void UpdateSelection(float x, float y);
    void EndSelection();
    void GetSelectionRect(TVector2& min, TVector2& max) const;
    bool IsModifyingSelection() const { return m_bModifyingSel; }

    bool FindTroopInGroup(uint32_t uID, uint32_t uGroup, int32_t* pPos) const;
    bool IsGroupEmpty(uint32_t uGroup) const;
    uint32_t GetGroupSize(uint32_t uGroup) const;
    /// The members in the order added; empty for an index out of range.
    const std::vector<uint32_t>& GetGroup(uint32_t uGroup) const;
    /// The group's modified flag, cleared by reading it.
    bool TakeModified(uint32_t uGroup);
    void AddToGroup(uint32_t uID, uint32_t uGroup);
    bool RemoveFromGroup(uint32_t uID, uint32_t uGroup);
    void RemoveFromAllGroups(uint32_t uID, bool bIncluirSeleccion);
    void ClearGroup(uint32_t uGroup);
    void CopyGroup(uint32_t uSource, uint32_t uTarget, bool bClear, bool bExclusive);
    void AssignSelectionToGroup(uint32_t uTarget, bool bClear, bool bExclusive);
    bool IsSelectionEqualToGroup(uint32_t uGroup) const;
    /// At once to the selection (messages 44 and 46, or outside a network battle), else as a network command
    /// that is carried out when its batch comes back.
    void SendOrderToSelection(const sMsg& msg);
    /// Once per update of the derived manager: the team-play selection, the due network commands, the drag
    /// box.
    bool UpdateBase();

    uint32_t GetPlayerID() const { return m_uPlayerID; }
    bool IsInitialised() const { return m_bInit; }
    bool IsTeamMeleMode() const { return m_bTeamMeleMode; }
    /// The network player who commands this battle player: only that player's commands run on its troops.
    /// Init binds the local machine's player.
    void SetNetPlayerID(uint32_t uNetPlayer) { m_uNetPlayerID = uNetPlayer; }
    uint32_t GetNetPlayerID() const { return m_uNetPlayerID; }

    /// The 28 bytes of a troop message on the wire: sender name, number, five parameter words (low 32 bits).
    static void PackMessage(const sMsg& msg, uint8_t out[28]);
    static void UnpackMessage(const uint8_t in[28], sMsg& msg);

protected:
    /// The display's size over the virtual screen's; 1 before the window knows its size.
    static float ScaleX();
    static float ScaleY();
    /// Sends the group 10 composition to the allied player (team play).
    void SendSelection();
    /// A group command of the selection to the host: the order's 28 bytes, or none for a composition.
    void SendCommand(uint8_t uSubtype, const uint8_t* pPacked);
    void RunNetCommands();
    void DrawSelectionBox();

    StrHandle m_Name;
    CNetCommandStore* m_pStore = nullptr;
    TVector2 m_StartSel{};
    TVector2 m_EndSel{};
    bool m_bModifyingSel = false;
    TGroup m_GroupList[kNumGrupos];
    CGrxStateBlock* m_pSelectionBox = nullptr;
    uint32_t m_uPlayerID = 0;
    bool m_bInit = false;
    bool m_bTeamMeleMode = false;
    uint32_t m_uNetPlayerID = 0;
};

/// The battle's pause switch, kept beside the group managers.
class CBattlePause final
{
public:
    /// Refused while a network battle runs its lockstep; a change reaches the scene's and the sound
    /// manager's pause flags.
    bool SetPaused(bool bPaused);
    bool IsPaused() const { return m_bPaused; }

private:
    bool m_bPaused = false;
};
