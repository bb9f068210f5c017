// CHudGroupsAdapter: the battle HUD's selection groups, selection box and group movements over the land
// battle's group manager.
#pragma once

#include "battle/hud/adapters/HudGroups.h"

#include <map>

// Declarations are enough here because the class holds these types just by reference or pointer.
class CGestorGruposBatalla;
class CMotorGrupo;
class svcGestorTropas;
class svcModeloCombate;
namespace game
{
class CNavMap;
}

class CHudGroupsAdapter final : public IHudGroups
{
public:
    /// The services make the temporary movers of the previews; any may be null.
    CHudGroupsAdapter(CGestorGruposBatalla& grupos, svcGestorTropas* pTropas, game::CNavMap* pNavMap,
                      svcModeloCombate* pModelo);
    // Defined in the source file, since CMover is incomplete here and m_Vistas could not delete
    // its entries.
    ~CHudGroupsAdapter();
    // The movers hold a reference to the adapter that made them, so a copy would have views
    // pointing back to the original.
    CHudGroupsAdapter(const CHudGroupsAdapter&) = delete;
    CHudGroupsAdapter& operator=(const CHudGroupsAdapter&) = delete;

    // ISelectionGroups
    bool FindTroopInGroup(uint32_t uIDTropa, uint32_t uGrupo, int32_t* pPos) const override;
    uint32_t GetNumTropas(uint32_t uGrupo) const override;

    // IHudGroups
    uint32_t GetActionFlags(uint32_t uGrupo, bool bActuales, bool bAnd) const override;
    bool AllArtillery(uint32_t uGrupo) const override;
    bool AllInMeleePhase1Engaged(uint32_t uGrupo) const override;
    bool AllInMeleePhase3(uint32_t uGrupo) const override;
    bool AllInMeleePhase4(uint32_t uGrupo) const override;
    bool AnyArtillery(uint32_t uGrupo) const override;
    bool AnyArtilleryInRangedAttack(uint32_t uGrupo) const override;
    bool AnyArtilleryNotInRangedAttack(uint32_t uGrupo) const override;
    bool AnyDefensiveMode(uint32_t uGrupo) const override;
    bool AnyRunMode(uint32_t uGrupo) const override;
    bool HasSeveralTroops(uint32_t uGrupo) const override;
    uint32_t GetTypeBits(uint32_t uGrupo) const override;
    bool AllArtilleryReady(uint32_t uGrupo) const override;
    uint32_t GetTropaEnGrupo(uint32_t uGrupo, uint32_t uIndex) const override;
    void ClearGroup(uint32_t uGrupo) override;
    void SelectTroop(uint32_t uIDTropa, uint32_t uModo) override;
    void RemoveTroopFromGroupMoves(uint32_t uIDTropa) override;
    IHudGroupMover* FindGroupMovementOf(uint32_t uIDTropa) override;
    IHudGroupMover* FindGroupMovementExact(const std::vector<uint32_t>& tropas) override;
    std::unique_ptr<IHudGroupMover> CreateGroupMover(const std::vector<uint32_t>& tropas,
                                                     const IHudGroupMover* pCopia) override;
    // The flag is just stored; no other method of this class acts on it, and IsMultiTroopMove
    // reads it back.
    void SetMultiTroopMove(bool bMulti) override { m_bMultiTroopMove = bMulti; }
    void BeginBox(int32_t x, int32_t y) override;
    void SetBoxCorner(int32_t x, int32_t y) override;
    void EndBox() override;
    bool GetBox(SHudRect& box) const override;
    void GetTroopsInBox(const SHudRect& box, uint32_t uIDJugador, std::vector<uint32_t>& tropas) const override;

    bool IsMultiTroopMove() const { return m_bMultiTroopMove; }

    // Both kinds of mover, views and previews, are of this one class.
    class CMover;

private:
    /// The HUD's view of one of the manager's movements, made once per movement.
    IHudGroupMover* ViewOf(CMotorGrupo* pMotor);

    // Not owned; the manager has to outlive the adapter.
    CGestorGruposBatalla& m_Grupos;
    // When null, action flags come out as 0 and movers find no troops.
    svcGestorTropas* m_pTropas;
    // Like m_pModelo, used just to set up the motors of preview movers.
    game::CNavMap* m_pNavMap;
    svcModeloCombate* m_pModelo;
    // Keyed by the motor's address and owning the views. An entry is not proof that its motor
    // still exists; the view checks that itself.
    std::map<const CMotorGrupo*, std::unique_ptr<CMover>> m_Vistas;
    // Right and bottom follow the pointer and may be smaller than left and top.
    SHudRect m_Box;
    // Set by the first BeginBox and not reset by EndBox.
    bool m_bBox = false;
    bool m_bMultiTroopMove = false;
};
