// CGestorGruposBatalla: the land-battle group manager of one battle player, human or computer. It turns an
// order for a group into group movements, formation changes, messages to the battalions or a queued order,
// plays the order's acknowledgement voice, tells the battle HUD, and answers questions about the groups.
#pragma once

#include "battle/mode/players/GestorGruposBase.h"
#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

class CMotorGrupo;
class CTropaBase;
class IGroupPlacementServices;
class svcGestorTropas;
class svcGestorUnidades;
class svcModeloCombate;
namespace game
{
class CNavMap;
class ICamera;
} // namespace game

class CGestorGruposBatalla final : public CGestorGruposBase
{
public:
    /// The battle HUD's receiver of the group notifications.
    static constexpr const char* kNombreHud = "UIGameBattleMain";

    /// One queued order: an attack or a garrison order waiting for a group movement to arrive.
    struct SOrdenCola
    {
        enum ETipo : uint32_t
        {
            kAtacarDist = 0,
            kAtacarCarga = 1,
            kAtacarEdificio = 2,
            kApostar = 3,
        };
        std::vector<uint32_t> m_tropas;
        struct
        {
            uint32_t m_uIDEnemigo = 0;
        } m_AtacarDist;
        struct
        {
            uint32_t m_uIDEnemigo = 0;
        } m_AtacarCarga;
        struct
        {
            uint32_t m_uIDEdificio = 0;
            uint32_t m_uIDModulo = 0;
            TVector3 m_punto{};
            bool m_bCaC = false;
        } m_AtacarEdificio;
        struct
        {
            uint32_t m_uIDEdificio = 0;
            uint32_t m_uIDModulo = 0;
            uint32_t m_uIdxUbicSet = 0;
        } m_Apostar;
        uint32_t m_tipo = kAtacarDist;
    };

    /// The battle services; any left null is looked up in the process tree when the manager is built.
    struct SServicios
    {
        svcGestorTropas* m_pTropas = nullptr;
        svcGestorUnidades* m_pUnidades = nullptr;
        game::CNavMap* m_pNavMap = nullptr;
        svcModeloCombate* m_pModelo = nullptr;
        IGroupPlacementServices* m_pColocacion = nullptr;
        /// The battle's camera, for the drag box's projection.
        game::ICamera* m_pCamara = nullptr;
    };

    /// Plays an acknowledgement voice at a battalion; the default plays it in the owner's nation.
    using VoicePlayer = std::function<void(const StrHandle& hVoice, CTropaBase& tropa)>;
    /// A world point in back-buffer pixels; the default asks the battle's camera found when the manager was
    /// built.
    using ScreenProjector = std::function<TVector2(const TVector3& point)>;

    /// The services and the network command store found in the process tree.
    CGestorGruposBatalla();
    CGestorGruposBatalla(CNetCommandStore* pStore, const SServicios& servicios);
    ~CGestorGruposBatalla() override;

    /// Destroys every group movement, then releases the base.
    void Release() override;
    /// Group movements, the deferred troop messages, then the order queue; once per logic step.
    void Update() override;
    void SendToMember(uint32_t uID, const sMsg& msg) override;
    void BuildSelectMessage(sMsg& msg, bool bSeleccion) override;
    void BuildDeselectMessage(sMsg& msg, bool bSeleccion) override;
    /// Distributes an order to the troops of a group (0 to 12; a higher index is ignored).
    void SendToGroup(const sMsg& msg, uint32_t uGroup) override;

    /// Takes the battalion out of every group movement that holds it.
    void RemoveTroopFromGroupMoves(uint32_t uIDTropa);
    void SetNotifyGoGroup(bool bNotify) { m_NotifyGoGrupo = bNotify; }
    bool GetNotifyGoGroup() const { return m_NotifyGoGrupo; }

    // Group movements: made only here, owned by the manager.
    /// Null when the movement cannot be set up.
    CMotorGrupo* CreateGroupMotor(const std::vector<uint32_t>& tropas);
    /// The first movement whose troop set equals the list (order ignored).
    CMotorGrupo* FindMotorOfTroops(const std::vector<uint32_t>& tropas) const;
    CMotorGrupo* FindMotorWithTroop(uint32_t uIDTropa) const;
    void DestroyGroupMotor(CMotorGrupo* pMotor);
    uint32_t GetGroupMotorCount() const { return static_cast<uint32_t>(m_Motores.size()); }
    /// Null past the end.
    CMotorGrupo* GetGroupMotor(uint32_t uIndex) const;

    // The order queue.
    const std::list<SOrdenCola>& GetOrderQueue() const { return m_ColaOrden; }
    /// Takes the battalions out of every queued order; an order left without troops is deleted.
    void DropQueuedOrdersOf(const std::vector<uint32_t>& tropas);

    // Selection helpers.
    using CGestorGruposBase::AssignSelectionToGroup;
    /// The selection's battalions leave the numbered groups and join group g (not the selection itself).
    void AssignSelectionToGroup(uint32_t uGroup);
    /// The selection becomes group g's battalions when g holds any (not the selection itself).
    void SelectGroup(uint32_t uGroup);
    /// The first numbered group (0 to 9) that holds the battalion; 0 when none does.
    uint32_t NumberedGroupOf(uint32_t uIDTropa) const;

    // Queries on a group.
    bool GroupHasSeveral(uint32_t uGroup) const;
    bool GroupHasTroops(uint32_t uGroup) const;
    bool GroupAllArtillery(uint32_t uGroup) const;
    bool GroupHasArtillery(uint32_t uGroup) const;
    bool GroupArtilleryFiring(uint32_t uGroup) const;
    bool GroupArtilleryIdle(uint32_t uGroup) const;
    bool GroupAllArtilleryReady(uint32_t uGroup) const;
    bool GroupAllArtilleryReady() const { return GroupAllArtilleryReady(kGrupoSeleccion); }
    bool GroupArtilleryAllFiring(uint32_t uGroup) const;
    bool GroupCanFire(uint32_t uGroup, bool bIgnoreArtillery) const;
    bool GroupAllInMelee1(uint32_t uGroup) const;
    bool GroupAllInMelee2(uint32_t uGroup) const;
    bool GroupAllInMelee3(uint32_t uGroup) const;
    /// Some battalion in defensive mode.
    bool GroupHasMoveFlag1(uint32_t uGroup) const;
    /// Some battalion in running mode.
    bool GroupHasMoveFlag2(uint32_t uGroup) const;
    uint32_t GroupTypeFlags(uint32_t uGroup) const;
    uint32_t GroupActionFlags(uint32_t uGroup, bool bAvailable, bool bAll) const;
    TVector2 GroupCentre(uint32_t uGroup, bool bBySoldiers) const;
    /// The drag box: the player's battalions outside the selection with a soldier seen inside the box
    /// (virtual-screen corners, the first the smaller). True when any was found.
    bool TroopsInRect(const TVector2& c1, const TVector2& c2, uint32_t uPlayerID,
                      std::vector<uint32_t>& out) const;
    /// The mean position of the largest cluster of the group's battalions (closer than 7500 to its first).
    TVector2 LargestClusterCentre(uint32_t uGroup) const;

    void SetVoicePlayer(VoicePlayer player) { m_VoicePlayer = std::move(player); }
    void SetScreenProjector(ScreenProjector projector) { m_Projector = std::move(projector); }

private:
    struct SMotor;

    CTropaBase* Tropa(uint32_t uIDTropa) const;
    /// The group's members that name a battalion.
    std::vector<uint32_t> Troops(uint32_t uGroup) const;
    template <typename F> bool AnyTroop(uint32_t uGroup, F test) const;
    template <typename F> bool EveryTroop(uint32_t uGroup, F test) const;
    void SendMsgToTroops(const std::vector<uint32_t>& tropas, const sMsg& msg);
    void NotifyHud(uint32_t uMsg, MsgParam p1, MsgParam p2);
    void PlayOrderAck(const sMsg& msg, const std::vector<uint32_t>& tropas);
    /// Whether the order must still go to each battalion.
    bool DispatchGroupOrder(const sMsg& msg, uint32_t uGroup, const std::vector<uint32_t>& tropas);
    void DistributeAttack(const sMsg& msg, const std::vector<uint32_t>& tropas);
    void ApplySingleFormation(const sMsg& msg, const std::vector<uint32_t>& tropas);
    void ApplySquare(const sMsg& msg, const std::vector<uint32_t>& tropas);
    /// Stops the battalion's own engine and sends it to where it stands, then to a corrected place if any.
    void SendToOwnPlace(CTropaBase& tropa);
    void QueueOrder(const sMsg& msg, const std::vector<uint32_t>& tropas);
    CMotorGrupo* MotorOrCreate(const std::vector<uint32_t>& tropas, bool* pExisted);
    game::TPosMundo Locate(const TVector2& point, uint32_t uMask) const;
    void ReleaseRunners(CMotorGrupo& motor, const std::vector<uint32_t>& tropas, bool bReleaseFlag);
    void SetGroupFormationKind(const std::vector<uint32_t>& tropas, uint32_t uKind, bool bFlag);
    void StopGroupMotor(const std::vector<uint32_t>& tropas);
    void MoveGroup(const TVector2& target, bool bHeading, float fHeading, bool bFlag3, bool bEndMarch,
                   const std::vector<uint32_t>& tropas, bool bReleaseFlag);
    void RetargetGroup(const std::vector<uint32_t>& tropas, const TVector2& target);
    void DistributeGroup(uint32_t uGroup, const std::vector<uint32_t>& tropas, const TVector2& target);
    void FormGroupFormation(const std::vector<uint32_t>& tropas, uint32_t uKind, bool bAtDestination);
    void UpdateMotors();
    void UpdateQueue();
    void CarryOut(const SOrdenCola& orden);
    void DestroyAllMotors();

    bool m_NotifyGoGrupo = false;
    std::list<SOrdenCola> m_ColaOrden;
    svcGestorTropas* m_pTropas = nullptr;
    svcGestorUnidades* m_pUnidades = nullptr;
    game::CNavMap* m_pNavMap = nullptr;
    svcModeloCombate* m_pModelo = nullptr;
    IGroupPlacementServices* m_pColocacion = nullptr;
    std::vector<std::unique_ptr<SMotor>> m_Motores;
    VoicePlayer m_VoicePlayer;
    ScreenProjector m_Projector;
};
