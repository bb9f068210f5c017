// A battle world for the HUD and widget tests: troops with their figures, action flags and states, the
// control groups and the selection, and the battlefield the HUD reads (the navigation grid, the area lists
// and victory areas, the ground heights cached per troop; a flat ground at height 0 whose navigation map is
// a rectangle of sectors, troops and soldiers picked as spheres, buildings with modules, the countdown, the
// players of the sides), offered through the troop, selection-group and battlefield seams by a holder proc
// under which the tests build their controls.
#pragma once

#include "battle/hud/adapters/HudBattlefield.h"
#include "battle/hud/adapters/HudGroups.h"
#include "battle/hud/adapters/HudTroops.h"
#include "core/math/Ray.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

/// One troop of the fake world.
struct SFakeTroop
{
    // Holds the ID that Find matches, plus position, class and action. GetTropa hands out a copy
    // whose centre is overwritten from pos, so a centre set here doesn't reach the reader.
    STroopView view;
    STroopFigures figures;
    uint32_t uIDBatallon = 0;
    uint32_t uFlags = 0;     ///< available actions now
    uint32_t uFlagsOrig = 0; ///< available actions as first given
    bool bModoDefensivo = false;
    bool bModoCorrer = false;
    uint32_t uFaseMelee = 0; ///< with action 5
    bool bEnganchada = false;
    float fAnimSeconds = 0.0f; ///< what an animation played on it lasts
    bool bKeepsAction = false; ///< ChangeState leaves its action
    uint32_t uIDJugador = 0;
    bool bCuadro = false;         ///< in square formation
    bool bAceptaEnCuadro = true;  ///< accepts an attack while in square
    bool bArtilleriaLista = true; ///< an artillery troop ready to fire in its ranged attack
    float fAlcanceMin = 0.0f;     ///< artillery: nearer points are too close
    float fAlcanceMax = 1.0e30f;  ///< artillery: farther points are too far
    bool bVisible = true;
    float fRadioPick = 0.0f;        ///< 0: not in the pick list
    // These are world points, not offsets from the troop, and PlaceAt leaves them where they are.
    std::vector<TVector3> soldados; ///< picked with the troop's radius / 4
    std::vector<SHudPunto> waypoints;
    uint32_t uFormacion = 0;        ///< formation kind
    float fEspaciado = 2.0f;        ///< between soldiers in formation
    // The default lies outside any box whose left and top are 0 or more, so a troop has to be
    // given a screen point before a box can catch it.
    int32_t pantalla[2] = {-1, -1}; ///< where the box selection sees it on the screen
    float fAncho = 40.0f;           ///< formation frontage
    float fFondo = 10.0f;           ///< formation depth
    bool bColocada = true;          ///< the placed flag
    std::vector<uint32_t> solapa;   ///< troops it overlaps wherever it stands
};

// Declared ahead because the mover keeps a pointer to the world, while the world owns movers. The
// two mover methods that call Find are defined below the world, where its type is complete.
class CFakeBattleWorld;

/// A group mover of the fake world: its troops, their mask by class, a heading from their centre, targets
/// side by side across the heading 40 units apart, and its waypoints.
class CFakeGroupMover final : public IHudGroupMover
{
public:
    // Keeps the world's address, so the mover must not outlive the world. The troop IDs are not
    // checked here; those without a troop are skipped when the mask and heading are worked out.
    CFakeGroupMover(const CFakeBattleWorld& world, std::vector<uint32_t> tropas)
        : m_pWorld(&world), m_Tropas(std::move(tropas))
    {
    }
    uint32_t GetAvailableOrderMask() const override;
    float GetHeadingTo(float fX, float fZ) const override;
    // Replaces the targets with one per troop, in list order, centred on the point. Three troops
    // at heading 0 get x offsets -40, 0 and 40 with the same z; at a quarter turn the same offsets
    // run along z instead, as +40, 0 and -40.
    void BuildTargets(float fX, float fZ, float fAng, std::vector<SHudMoveTarget>& targets) override
    {
        ++m_uBuildTargetsCalls;
        targets.clear();
        const float fPaso = 40.0f;
        // Half the number of gaps, which centres the line: two troops give 0.5 and so offsets of
        // -20 and 20. The size is unsigned, so the empty case is split off before subtracting 1
        // could wrap.
        const float fMitad = 0.5f * static_cast<float>(m_Tropas.empty() ? 0 : m_Tropas.size() - 1);
        for (size_t i = 0; i < m_Tropas.size(); ++i)
        {
            const float fLado = (static_cast<float>(i) - fMitad) * fPaso;
            targets.push_back({fX + fLado * std::cos(fAng), fZ - fLado * std::sin(fAng), fAng, 30.0f, 10.0f});
        }
    }
    void CopyFrom(const IHudGroupMover& other) override
    {
        // A mover of another type makes the cast yield null and leaves this one unchanged, with
        // m_bCopia still false. The position, the world and the call count are not taken over.
        if (const auto* pOther = dynamic_cast<const CFakeGroupMover*>(&other))
        {
            m_Tropas = pOther->m_Tropas;
            m_Waypoints = pOther->m_Waypoints;
            m_bCopia = true;
        }
    }
    void GetWaypoints(std::vector<SHudPunto>& puntos) const override { puntos = m_Waypoints; }
    SHudPunto GetPosition() const override { return m_Pos; }
    // The position is stored apart from the troops: setting it moves none of them, and
    // GetHeadingTo keeps working from their own centre. The flag lets a test tell a position that
    // was set from the initial one.
    void SetPosition(float fX, float fZ) override
    {
        m_Pos = {fX, fZ};
        m_bPosicionFijada = true;
    }

    const CFakeBattleWorld* m_pWorld;
    SHudPunto m_Pos;
    bool m_bPosicionFijada = false;
    std::vector<uint32_t> m_Tropas;
    std::vector<SHudPunto> m_Waypoints;
    uint32_t m_uBuildTargetsCalls = 0;
    bool m_bCopia = false; ///< made as a copy of another mover
};

/// One building of the fake world with its modules.
struct SFakeHudBuilding
{
    // The module count in here is ignored on reading, since GetEdificio replaces it with the size
    // of the module list.
    IHudBattlefield::SEdificioHud edificio;
    std::vector<IHudBattlefield::SModuloHud> modulos;
};

/// One sector of the fake navigation map: an axis-aligned rectangle on the ground.
struct SFakeSector
{
    // Edges belong to the sector. Where two sectors share an edge or overlap, the one listed first
    // in m_Sectors answers.
    float fMinX, fMinZ, fMaxX, fMaxZ;
    IHudBattlefield::SSectorHud sector;
};

// The state is public so that tests can set it and read it back directly. Troops are found by a
// linear search on their ID, and many of the orders are logged as text in m_Orders, in the order
// they arrive, for tests to compare.
class CFakeBattleWorld final : public IHudTroops, public IHudGroups, public IHudBattlefield
{
public:
    /// A troop of `uUnidades` soldiers at full life, in list order.
    SFakeTroop& AddTroop(uint32_t uID, uint32_t uUnidades, uint32_t uClase = 0)
    {
        SFakeTroop troop;
        troop.view.uIDTropa = uID;
        troop.view.uUnidades = uUnidades;
        // Full life is 100 points a soldier, so 30 soldiers start with 3000.
        troop.view.iVidaTotal = static_cast<int32_t>(uUnidades) * 100;
        troop.view.uClase = uClase;
        // Offset from the troop ID so that a mix-up of the two shows in a test: troop 7 is in
        // battalion 1007.
        troop.uIDBatallon = uID + 1000;
        m_Troops.push_back(troop);
        // The reference points into a vector, so a later AddTroop or Remove can invalidate it.
        // Finish setting the troop's fields before adding another, or fetch it again with Find.
        return m_Troops.back();
    }
    // Returns the first troop with the ID, or null. IDs are not checked for duplicates, so a
    // second troop with the same ID is never reached this way. The pointer holds until m_Troops
    // changes.
    SFakeTroop* Find(uint32_t uID)
    {
        const auto found = std::find_if(m_Troops.begin(), m_Troops.end(),
                                        [uID](const SFakeTroop& t) { return t.view.uIDTropa == uID; });
        return found == m_Troops.end() ? nullptr : &*found;
    }
    // Reuses the search above, which changes nothing, and hands the result back as a pointer to
    // const.
    const SFakeTroop* Find(uint32_t uID) const { return const_cast<CFakeBattleWorld*>(this)->Find(uID); }
    // Takes the troop out of m_Troops alone. Its ID stays in groups and movers: Members then skips
    // it, while GetNumTropas and FindTroopInGroup still see it.
    void Remove(uint32_t uID)
    {
        std::erase_if(m_Troops, [uID](const SFakeTroop& t) { return t.view.uIDTropa == uID; });
    }
    // Replaces the whole selection, keeping the order given, which is the order GetTropaEnGrupo
    // indexes. IDs are neither checked against the troops nor freed of duplicates.
    void Select(std::vector<uint32_t> ids) { m_Groups[kGrupoSeleccion] = std::move(ids); }

    // ITroopSource
    uint32_t GetFirstTropaId() const override
    {
        // 0 also ends the walk over the troops, so a troop needs a nonzero ID to be visited by a
        // caller that stops at 0.
        return m_Troops.empty() ? 0 : m_Troops.front().view.uIDTropa;
    }
    uint32_t GetNextTropaId(uint32_t uID) const override
    {
        // Stops one short of the end, so the last troop and an unknown ID both fall through to 0.
        // Adding 1 to the index, rather than taking 1 from the size, keeps an empty list from
        // wrapping.
        for (size_t i = 0; i + 1 < m_Troops.size(); ++i)
            if (m_Troops[i].view.uIDTropa == uID)
                return m_Troops[i + 1].view.uIDTropa;
        return 0;
    }
    bool GetTropa(uint32_t uID, STroopView& view) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        if (pTroop == nullptr)
            return false;
        view = pTroop->view;
        // A fake troop's soldiers stand round its position.
        view.centro[0] = view.pos[0];
        // The centre has two ground values, so its second one is the z in pos[2], not the height
        // in pos[1].
        view.centro[1] = view.pos[2];
        return true;
    }

    // IHudTroops
    bool GetInfoFigures(uint32_t uID, STroopFigures& figures) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        if (pTroop == nullptr)
            return false;
        // For an unknown troop this is not reached, and the caller's figures stay as they were.
        figures = pTroop->figures;
        return true;
    }
    uint32_t GetIDBatallon(uint32_t uID) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr ? pTroop->uIDBatallon : 0;
    }
    uint32_t GetIDJugador(uint32_t uID) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr ? pTroop->uIDJugador : 0;
    }
    bool IsInSquare(uint32_t uID) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr && pTroop->bCuadro;
    }
    // An unknown troop accepts, unlike most queries here, which answer false or 0 for one. The
    // formation itself is not looked at, so callers pair this with IsInSquare; the second argument
    // has no effect.
    bool AcceptsAttackInSquare(uint32_t uID, uint32_t) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop == nullptr || pTroop->bAceptaEnCuadro;
    }
    // The limits themselves are in range, here and in IsTargetTooClose: with a minimum of 50 and a
    // maximum of 200, distances of 50 and 200 are accepted and 201 is too far. The default limits
    // reject no ordinary distance.
    bool IsTargetTooFar(uint32_t uID, float fX, float fZ) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr && Distance(*pTroop, fX, fZ) > pTroop->fAlcanceMax;
    }
    bool IsTargetTooClose(uint32_t uID, float fX, float fZ) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr && Distance(*pTroop, fX, fZ) < pTroop->fAlcanceMin;
    }
    void SetVisible(uint32_t uID, bool bVisible) override
    {
        if (SFakeTroop* pTroop = Find(uID))
            pTroop->bVisible = bVisible;
    }
    bool GetWaypoints(uint32_t uID, std::vector<SHudPunto>& puntos) const override
    {
        // Cleared before the search, so an unknown troop leaves an empty list and not the caller's
        // old points.
        puntos.clear();
        const SFakeTroop* pTroop = Find(uID);
        if (pTroop == nullptr)
            return false;
        puntos = pTroop->waypoints;
        return true;
    }
    uint32_t GetFormationKind(uint32_t uID) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr ? pTroop->uFormacion : 0;
    }
    float GetSpacing(uint32_t uID) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr ? pTroop->fEspaciado : 0.0f;
    }
    /// Recorded as "place ID x z heading H"; the troop stands there.
    void PlaceAt(uint32_t uID, float fX, float fZ, float fAng) override
    {
        // The order is logged before the troop is looked up, so placing an unknown ID still leaves
        // a line.
        if (m_bRecordPlaces)
            m_Orders.push_back("place " + std::to_string(uID) + " " + Num(fX) + " " + Num(fZ) + " heading " +
                               Num(fAng));
        if (SFakeTroop* pTroop = Find(uID))
        {
            // Moves the troop on the ground alone; the height in pos[1] keeps its value.
            pTroop->view.pos[0] = fX;
            pTroop->view.pos[2] = fZ;
            pTroop->view.fAng = fAng;
        }
    }
    /// Rows of ten soldiers behind the point, `fEspaciado` apart, turned to the heading; the kinds asked
    /// for are kept.
    void BuildFormation(const SHudFormacion& formacion, std::vector<SHudPunto>& slots) const override
    {
        // The counter and the list of kinds are mutable, because this method is const and still
        // has to leave a trace for tests.
        ++m_uBuildFormationCalls;
        m_FormationKinds.push_back(formacion.uTipo);
        slots.clear();
        const float fSin = std::sin(formacion.fAng);
        const float fCos = std::cos(formacion.fAng);
        for (uint32_t i = 0; i < formacion.uSoldados; ++i)
        {
            // Ten columns lie evenly about the point: with a spacing of 2 they run from -9 to 9. A
            // last row that isn't full keeps these columns and is not centred again.
            const float fAcross = (static_cast<float>(i % 10) - 4.5f) * formacion.fEspaciado;
            // The integer division gives the row, so soldiers 0 to 9 stand level with the point
            // and soldier 10 is one spacing behind. The cast comes before the minus sign because
            // negating the unsigned row would wrap.
            const float fBack = -static_cast<float>(i / 10) * formacion.fEspaciado;
            // Turns the offsets to the heading, where 0 faces +z and a quarter turn faces +x. With
            // spacing 2, heading 0 and the point at the origin, soldier 13 has -3 across and -2
            // back and lands at x -3, z -2.
            slots.push_back(
                {formacion.x + fAcross * fCos + fBack * fSin, formacion.z - fAcross * fSin + fBack * fCos});
        }
    }

    /// Recorded as "active 0|1" and "deploying 0|1".
    void SetAllTroopsActive(bool bActive) override
    {
        m_Orders.push_back(std::string("active ") + (bActive ? "1" : "0"));
    }
    void SetAllTroopsDeploying(bool bDeploying) override
    {
        m_Orders.push_back(std::string("deploying ") + (bDeploying ? "1" : "0"));
    }
    bool GetFormationSize(uint32_t uID, float& fAncho, float& fFondo) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        if (pTroop == nullptr)
            return false;
        // Both sizes are written together or, for an unknown troop, not at all.
        fAncho = pTroop->fAncho;
        fFondo = pTroop->fFondo;
        return true;
    }
    float GetFormationDepth(uint32_t uID) const override
    {
        const SFakeTroop* pTroop = Find(uID);
        return pTroop != nullptr ? pTroop->fFondo : 0.0f;
    }
    /// The troop overlaps the troops it lists, wherever it stands, unless they are in the list given.
    bool TroopPlacementOverlaps(float, float, float, uint32_t uID,
                                const std::vector<uint32_t>& tropas) const override
    {
        ++m_uOverlapCalls;
        const SFakeTroop* pTroop = Find(uID);
        // The position and heading are ignored. A troop that overlaps 5 and 6 still overlaps when
        // the list holds just 5, because of 6, and no longer does when it holds both. One with
        // nothing listed overlaps nothing.
        return pTroop != nullptr &&
               std::any_of(pTroop->solapa.begin(), pTroop->solapa.end(),
                           [&tropas](uint32_t uOtra)
                           { return std::find(tropas.begin(), tropas.end(), uOtra) == tropas.end(); });
    }
    void SetPlaced(uint32_t uID, bool bPlaced) override
    {
        if (SFakeTroop* pTroop = Find(uID))
            pTroop->bColocada = bPlaced;
    }

    // ISelectionGroups
    bool FindTroopInGroup(uint32_t uID, uint32_t uGrupo, int32_t* pPos) const override
    {
        // Set first, so that both ways of failing below leave -1 and not an old position. The
        // pointer may be null when the caller wants just the answer.
        if (pPos != nullptr)
            *pPos = -1;
        if (uGrupo >= m_Groups.size())
            return false;
        const std::vector<uint32_t>& group = m_Groups[uGrupo];
        const auto found = std::find(group.begin(), group.end(), uID);
        if (found == group.end())
            return false;
        if (pPos != nullptr)
            *pPos = static_cast<int32_t>(found - group.begin());
        return true;
    }
    uint32_t GetNumTropas(uint32_t uGrupo) const override
    {
        // Counts the IDs stored, including any whose troop is gone; a group number out of range
        // counts as empty.
        return uGrupo < m_Groups.size() ? static_cast<uint32_t>(m_Groups[uGrupo].size()) : 0;
    }

    // IHudGroups
    uint32_t GetActionFlags(uint32_t uGrupo, bool bActuales, bool bAnd) const override
    {
        std::vector<uint32_t> flags;
        // Takes one flag word for each troop that still exists, either the present flags or the
        // first ones, and leaves the merging to CombineActionFlags. An empty group passes a count
        // of 0, and the data pointer may then be null.
        for (const SFakeTroop* pTroop : Members(uGrupo))
            flags.push_back(bActuales ? pTroop->uFlags : pTroop->uFlagsOrig);
        return CombineActionFlags(flags.data(), flags.size(), bAnd);
    }
    bool AllArtillery(uint32_t uGrupo) const override
    {
        // Class 2 is what this world treats as artillery throughout. An empty group answers false,
        // as All requires at least one troop.
        return All(uGrupo, [](const SFakeTroop& t) { return t.view.uClase == 2; });
    }
    bool AllInMeleePhase1Engaged(uint32_t uGrupo) const override
    {
        // The phase and the engaged flag must hold for the same troop, and for each troop of the
        // group.
        return All(uGrupo, [](const SFakeTroop& t) { return Melee(t, 1) && t.bEnganchada; });
    }
    bool AllInMeleePhase3(uint32_t uGrupo) const override
    {
        return All(uGrupo, [](const SFakeTroop& t) { return Melee(t, 3); });
    }
    bool AllInMeleePhase4(uint32_t uGrupo) const override
    {
        return All(uGrupo, [](const SFakeTroop& t) { return Melee(t, 4); });
    }
    bool AnyArtillery(uint32_t uGrupo) const override
    {
        return Any(uGrupo, [](const SFakeTroop& t) { return t.view.uClase == 2; });
    }
    bool AnyArtilleryInRangedAttack(uint32_t uGrupo) const override
    {
        return Any(uGrupo, [](const SFakeTroop& t) { return t.view.uClase == 2 && t.view.uAccion == 3; });
    }
    // Not the opposite of the query above: a group with one artillery troop in action 3 and
    // another in action 1 answers true to both. A group without artillery answers false to both.
    bool AnyArtilleryNotInRangedAttack(uint32_t uGrupo) const override
    {
        return Any(uGrupo, [](const SFakeTroop& t) { return t.view.uClase == 2 && t.view.uAccion != 3; });
    }
    bool AnyDefensiveMode(uint32_t uGrupo) const override
    {
        return Any(uGrupo, [](const SFakeTroop& t) { return t.bModoDefensivo; });
    }
    bool AnyRunMode(uint32_t uGrupo) const override
    {
        return Any(uGrupo, [](const SFakeTroop& t) { return t.bModoCorrer; });
    }
    // Goes by the stored IDs, so an ID whose troop was removed still counts towards the two.
    bool HasSeveralTroops(uint32_t uGrupo) const override { return GetNumTropas(uGrupo) >= 2; }
    uint32_t GetTypeBits(uint32_t uGrupo) const override
    {
        uint32_t uBits = 0;
        for (const SFakeTroop* pTroop : Members(uGrupo))
            uBits |= pTroop->view.uTipo;
        return uBits;
    }
    bool AllArtilleryReady(uint32_t uGrupo) const override
    {
        // One troop of another class makes this false, even when the artillery beside it is ready.
        return All(uGrupo, [](const SFakeTroop& t)
                   { return t.view.uClase == 2 && t.view.uAccion == 3 && t.bArtilleriaLista; });
    }
    uint32_t GetTropaEnGrupo(uint32_t uGrupo, uint32_t uIndex) const override
    {
        // The group number is tested before the index, so the second test never reads a group that
        // isn't there. Either one out of range gives 0.
        return uGrupo < m_Groups.size() && uIndex < m_Groups[uGrupo].size() ? m_Groups[uGrupo][uIndex] : 0;
    }
    void ClearGroup(uint32_t uGrupo) override
    {
        if (uGrupo < m_Groups.size())
            m_Groups[uGrupo].clear();
    }
    void SelectTroop(uint32_t uID, uint32_t uModo) override
    {
        // Mode 1 selects the troop alone, mode 2 takes it out, and other modes add it at the end
        // unless it is already there. From 4 and 7: troop 9 with mode 1 leaves 9, troop 7 with
        // mode 2 leaves 4, and troop 9 with mode 0 gives 4, 7, 9.
        std::vector<uint32_t>& sel = m_Groups[kGrupoSeleccion];
        if (uModo == 1)
            sel.clear();
        if (uModo == 2)
            std::erase(sel, uID);
        else if (std::find(sel.begin(), sel.end(), uID) == sel.end())
            sel.push_back(uID);
    }
    /// Recorded as "ungroup ID".
    void RemoveTroopFromGroupMoves(uint32_t uID) override
    {
        m_Orders.push_back("ungroup " + std::to_string(uID));
        // A mover that loses its last troop stays in m_GroupMoves with an empty list.
        for (auto& pMover : m_GroupMoves)
            std::erase(pMover->m_Tropas, uID);
    }
    // Returns the first mover that lists the troop. It remains owned by m_GroupMoves, so the
    // caller must not delete it.
    IHudGroupMover* FindGroupMovementOf(uint32_t uID) override
    {
        for (auto& pMover : m_GroupMoves)
            if (std::find(pMover->m_Tropas.begin(), pMover->m_Tropas.end(), uID) != pMover->m_Tropas.end())
                return pMover.get();
        return nullptr;
    }
    IHudGroupMover* FindGroupMovementExact(const std::vector<uint32_t>& tropas) override
    {
        // Order does not matter: 3, 1, 2 finds a mover of 1, 2, 3. The sizes are compared first
        // because this form of is_permutation reads as many IDs from the mover as the caller's
        // list holds.
        for (auto& pMover : m_GroupMoves)
            if (pMover->m_Tropas.size() == tropas.size() &&
                std::is_permutation(tropas.begin(), tropas.end(), pMover->m_Tropas.begin()))
                return pMover.get();
        return nullptr;
    }
    // The new mover belongs to the caller and is not entered in m_GroupMoves, so the two searches
    // above don't find it; AddGroupMove is the way to set up one they do find.
    std::unique_ptr<IHudGroupMover> CreateGroupMover(const std::vector<uint32_t>& tropas,
                                                     const IHudGroupMover* pCopia) override
    {
        ++m_uMoversCreated;
        auto pMover = std::make_unique<CFakeGroupMover>(*this, tropas);
        // Copying replaces the troop list as well, so with a fake mover to copy from, the result
        // has that mover's troops and not the ones passed in.
        if (pCopia != nullptr)
            pMover->CopyFrom(*pCopia);
        return pMover;
    }
    /// A group movement of the manager made of these troops.
    CFakeGroupMover& AddGroupMove(std::vector<uint32_t> tropas)
    {
        m_GroupMoves.push_back(std::make_unique<CFakeGroupMover>(*this, std::move(tropas)));
        // Each mover is allocated separately, so this reference stays good when more movers are
        // added and the vector grows.
        return *m_GroupMoves.back();
    }
    void SetMultiTroopMove(bool bMulti) override
    {
        // Keeps the latest value and counts the calls, so a test can also notice the same value
        // being set twice.
        m_bMultiTroopMove = bMulti;
        ++m_uMultiTroopMoveCalls;
    }
    void BeginBox(int32_t x, int32_t y) override
    {
        // The box starts with both corners on the same point; SetBoxCorner then moves the right
        // and bottom alone.
        m_Box = {x, y, x, y};
        m_bBox = true;
        m_Orders.push_back("box-begin " + std::to_string(x) + " " + std::to_string(y));
    }
    void SetBoxCorner(int32_t x, int32_t y) override
    {
        // Stored as given, without sorting the corners, and not logged. GetTroopsInBox needs left
        // at or below right and top at or below bottom to match a troop.
        m_Box.right = x;
        m_Box.bottom = y;
    }
    void EndBox() override
    {
        // Logged just when a box is open, so a second call leaves no second line. The rectangle
        // itself is kept.
        if (m_bBox)
            m_Orders.push_back("box-end");
        m_bBox = false;
    }
    bool GetBox(SHudRect& box) const override
    {
        // Answers with the last rectangle whether or not a box is open; m_bBox is what tells the
        // two apart.
        box = m_Box;
        return true;
    }
    /// The player's troops whose screen point lies in the box, in list order.
    void GetTroopsInBox(const SHudRect& box, uint32_t uIDJugador,
                        std::vector<uint32_t>& tropas) const override
    {
        // The box edges count as inside. Visibility and life are not considered, just the owner
        // and the screen point.
        tropas.clear();
        for (const SFakeTroop& t : m_Troops)
            if (t.uIDJugador == uIDJugador && t.pantalla[0] >= box.left && t.pantalla[0] <= box.right &&
                t.pantalla[1] >= box.top && t.pantalla[1] <= box.bottom)
                tropas.push_back(t.view.uIDTropa);
    }

    // The scripts' orders, recorded as "ai 12 ID x z run [heading]", "state ID action", "anim ID name speed",
    // "stop-anim ID" and "goto ID x z [sender] heading H" or "... no-heading"; ChangeState sets the troop's
    // action.
    void SendTropaAIMessage(uint32_t uID, const sMsg& msg) override
    {
        // The first two parameters carry floats packed as message parameters and are unpacked for
        // the log, while the third is written as the integer it is.
        std::string line = "ai " + std::to_string(msg.m_uMsg) + " " + std::to_string(uID) + " " +
                           Num(MsgParamToFloat(msg.m_P1)) + " " + Num(MsgParamToFloat(msg.m_P2)) + " " +
                           std::to_string(msg.m_P3);
        // Message 13 has a heading as a fourth parameter. For troop 5 with values 100, 200, 1 and
        // 1.5 the line reads "ai 13 5 100 200 1 1.5".
        if (msg.m_uMsg == 13)
            line += " " + Num(MsgParamToFloat(msg.m_P4));
        m_Orders.push_back(line);
    }
    void ChangeState(uint32_t uID, uint32_t uAccion) override
    {
        m_Orders.push_back("state " + std::to_string(uID) + " " + std::to_string(uAccion));
        // The line above is logged in any case; bKeepsAction lets a test act out a troop that is
        // told to change and doesn't.
        if (SFakeTroop* pTroop = Find(uID); pTroop != nullptr && !pTroop->bKeepsAction)
            pTroop->view.uAccion = uAccion;
    }
    float PlayAnimation(uint32_t uID, const StrHandle& hAnim, int32_t iSpeed) override
    {
        m_Orders.push_back("anim " + std::to_string(uID) + " " + hAnim.Text() + " " + std::to_string(iSpeed));
        const SFakeTroop* pTroop = Find(uID);
        // The length comes from the troop's own setting, whatever the animation's name or speed;
        // an unknown troop gives 0.
        return pTroop != nullptr ? pTroop->fAnimSeconds : 0.0f;
    }
    void StopAnimation(uint32_t uID) override { m_Orders.push_back("stop-anim " + std::to_string(uID)); }
    void SendGoToMsg(uint32_t uID, float fX, float fZ, const StrHandle& hSender, bool bHeading,
                     float fHeading) override
    {
        // The space goes with the sender, so a message without one has no double gap: "goto 5 100
        // 200 heading 0.5".
        const std::string sender = hSender ? std::string(hSender.Text()) + " " : std::string();
        m_Orders.push_back("goto " + std::to_string(uID) + " " + Num(fX) + " " + Num(fZ) + " " + sender +
                           (bHeading ? "heading " + Num(fHeading) : std::string("no-heading")));
    }
    /// Up to four decimals, without trailing zeros.
    static std::string Num(float fValue)
    {
        // to_string writes six decimals, so 2.5 becomes "2.500000" and is cut to "2.5". The
        // decimal point stops the erasing, which keeps the zero of 10: "10.000000" becomes "10."
        // and then "10".
        std::string text = std::to_string(std::round(static_cast<double>(fValue) * 10000.0) / 10000.0);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        // A tiny negative such as -0.00001 rounds to minus zero and would otherwise be logged as
        // "-0", failing a text comparison with "0".
        return text == "-0" ? "0" : text;
    }

    // IHudBattlefield
    /// The side's zones with at least three points.
    void GetDeploymentZones(uint32_t uBando, std::vector<std::vector<SHudPunto>>& zonas) const override
    {
        zonas.clear();
        for (const auto& [uDueno, zona] : m_Zonas)
            if (uDueno == uBando && zona.size() >= 3)
                zonas.push_back(zona);
    }
    bool GetNavGrid(SNavGrid& grid) const override
    {
        // The grid is filled in even when there is no navigation map, so the return value has to
        // be checked.
        grid = m_NavGrid;
        return m_bNavMap;
    }
    void GetAreasEscenario(bool bAtacante, std::vector<SAreaEscenario>& areas) const override
    {
        areas = bAtacante ? m_AreasAtacante : m_AreasDefensor;
    }
    void GetAreasVictoria(std::vector<SAreaState>& areas) const override { areas = m_AreasVictoria; }
    /// The victory conditions list no building objectives.
    void GetObjetivosEdificio(std::vector<SObjetivoEdificio>& objetivos) const override { objetivos.clear(); }
    void CacheGroundHeight(uint32_t uIDTropa) override
    {
        if (m_Heights.count(uIDTropa) == 0)
            m_Heights[uIDTropa] = 0.0f;
        // Counts repeated requests too, so comparing it with the size of m_Heights shows whether a
        // height was asked for more than once.
        ++m_uHeightQueries;
    }

    bool NavIntersectRay(const CRay& ray, TVector3& point) const override
    {
        // Meets the ground first and then looks for a sector under that point. In a gap between
        // sectors this fails where CastTerrainRay still hits, and the caller's point is left
        // alone.
        TVector3 ground{};
        if (!Ground(ray, ground))
            return false;
        for (const SFakeSector& s : m_Sectors)
            if (Inside(s, ground.x, ground.z))
            {
                point = ground;
                return true;
            }
        return false;
    }
    bool FindSectorAt(float fX, float fZ, SSectorHud& sector) const override
    {
        // The first sector in list order wins, so where rectangles overlap, the order of m_Sectors
        // decides.
        for (const SFakeSector& s : m_Sectors)
            if (Inside(s, fX, fZ))
            {
                sector = s.sector;
                return true;
            }
        return false;
    }
    bool CastTerrainRay(const CRay& ray, TVector3& point) const override
    {
        return m_bTerreno && Ground(ray, point);
    }
    void PickTroops(const CRay& ray, std::vector<SEntradaPick>& entries) const override
    {
        // Entries come in troop order, each troop's soldiers before the troop itself, and are not
        // sorted by distance along the ray.
        entries.clear();
        for (const SFakeTroop& t : m_Troops)
        {
            if (t.fRadioPick <= 0.0f)
                continue;
            const TVector3 pos{t.view.pos[0], t.view.pos[1], t.view.pos[2]};
            // Squared distances avoid a square root, and a quarter of the radius squared is the
            // square over 16. With a radius of 40 a soldier is hit within 10: 1600 / 16 is 100.
            for (const TVector3& soldado : t.soldados)
                if (ray.DistanceSquaredToPoint(soldado) <= t.fRadioPick * t.fRadioPick / 16.0f)
                    entries.push_back({true, t.view.uIDTropa, soldado, t.fRadioPick / 4.0f});
            if (ray.DistanceSquaredToPoint(pos) <= t.fRadioPick * t.fRadioPick)
                entries.push_back({false, t.view.uIDTropa, pos, t.fRadioPick});
        }
    }
    bool GetEdificio(uint32_t uEdificio, SEdificioHud& edificio) const override
    {
        if (uEdificio >= m_Buildings.size())
            return false;
        edificio = m_Buildings[uEdificio].edificio;
        // Derived from the list on reading, so tests can add modules without keeping a count in
        // step.
        edificio.uNumModulos = static_cast<uint32_t>(m_Buildings[uEdificio].modulos.size());
        return true;
    }
    bool GetModulo(uint32_t uEdificio, uint32_t uModulo, SModuloHud& modulo) const override
    {
        // The building is checked first, since its module list can't be read when the building
        // number is out of range.
        if (uEdificio >= m_Buildings.size() || uModulo >= m_Buildings[uEdificio].modulos.size())
            return false;
        modulo = m_Buildings[uEdificio].modulos[uModulo];
        return true;
    }
    const THudBuildingList& GetBuildingList() const override { return m_BuildingList; }
    uint32_t ChooseBuildingSide(uint32_t uIDTropa, uint32_t uEdificio) const override
    {
        // A fixed rule, so a test can pick the side by the parity of the IDs: troop 7 and building
        // 2 give side 1, troop 8 and building 2 give side 0.
        return (uIDTropa + uEdificio) % 2;
    }
    bool GetCuentaAtras(SCuentaAtras& cuenta) const override
    {
        // Written even when no countdown runs; the return value tells whether it counts.
        cuenta = m_CuentaAtras;
        return m_bCuentaAtras;
    }
    bool CuentaAtrasParaBando(uint32_t uBando) const override { return uBando == m_uBandoCuentaAtras; }
    uint32_t GetJugadorBando(uint32_t uLista) const override { return uLista < 2 ? m_uJugadores[uLista] : 0; }
    StrHandle GetClaveNacionJugador(uint32_t uIDJugador) const override
    {
        const auto found = m_Naciones.find(uIDJugador);
        // A player without an entry in m_Naciones gets an empty handle.
        return found == m_Naciones.end() ? StrHandle() : StrHandle(found->second.c_str());
    }
    uint32_t GetBandoJugador(uint32_t uIDJugador) const override
    {
        // The first attacker is on side 1, and any other ID, known or not, is on side 0.
        return uIDJugador == m_uJugadores[0] ? 1u : 0u;
    }
    bool HasReinforcementsFor(uint32_t uIDJugador) const override { return uIDJugador == m_uRefuerzosPara; }
    bool IsPaused() const override { return m_bPausa; }
    /// Clamped into `m_Limites` less 30 units; the sector there must share a bit with the mask.
    bool Locate(float fX, float fZ, uint32_t uMascara, TVector3& point) const override
    {
        ++m_uLocateCalls;
        // With limits from 0 to 1000, an x of 990 becomes 970 and -5 becomes 30. The range must be
        // at least 60 wide on both axes, as std::clamp needs its low bound not above its high one.
        // The point is written even when the result is false.
        point = {std::clamp(fX, m_Limites[0] + 30.0f, m_Limites[2] - 30.0f), 0.0f,
                 std::clamp(fZ, m_Limites[1] + 30.0f, m_Limites[3] - 30.0f)};
        SSectorHud sector;
        return FindSectorAt(point.x, point.z, sector) && (sector.uFlags & uMascara) != 0;
    }
    float GetGroundHeight(float fX, float fZ) const override
    {
        // An empty std::function throws when called, so it is tested first.
        return m_fnAltura ? m_fnAltura(fX, fZ) : 0.0f;
    }
    /// The ground's height at a point for GetGroundHeight; null: flat at 0.
    std::function<float(float, float)> m_fnAltura;
    /// A straight path.
    float PlanPath(float fX0, float fZ0, float fX1, float fZ1, uint32_t) override
    {
        ++m_uPathsPlanned;
        // Just the two ends are kept, and a new plan replaces the old one, so
        // GetPathPointAtDistance answers for the latest call. The last argument has no effect.
        m_Path[0] = fX0;
        m_Path[1] = fZ0;
        m_Path[2] = fX1;
        m_Path[3] = fZ1;
        return std::hypot(fX1 - fX0, fZ1 - fZ0);
    }
    bool GetPathPointAtDistance(float fDist, TVector3& point, float& fAng) const override
    {
        const float fLargo = std::hypot(m_Path[2] - m_Path[0], m_Path[3] - m_Path[1]);
        // True before any PlanPath, when the four values are still 0, and for a path that ends
        // where it starts. It also keeps the division below from dividing by 0.
        if (fLargo <= 0.0f)
            return false;
        // Distances past either end give that end. On a path from 0, 0 to 30, 40 the length is 50,
        // so a distance of 25 gives 0.5 and the point x 15, z 20.
        const float t = std::clamp(fDist / fLargo, 0.0f, 1.0f);
        point = {m_Path[0] + t * (m_Path[2] - m_Path[0]), 0.0f, m_Path[1] + t * (m_Path[3] - m_Path[1])};
        // x comes first, so the heading is 0 towards +z and grows towards +x, as in BuildFormation
        // and GetHeadingTo.
        fAng = std::atan2(m_Path[2] - m_Path[0], m_Path[3] - m_Path[1]);
        return true;
    }
    /// Recorded as "marker-show B M side" and "marker-hide B M".
    void ShowModuleMarker(uint32_t uEdificio, uint32_t uModulo, uint32_t uLado) override
    {
        m_Orders.push_back("marker-show " + std::to_string(uEdificio) + " " + std::to_string(uModulo) + " " +
                           std::to_string(uLado));
    }
    void HideModuleMarker(uint32_t uEdificio, uint32_t uModulo) override
    {
        m_Orders.push_back("marker-hide " + std::to_string(uEdificio) + " " + std::to_string(uModulo));
    }

    // The order here is the order of the GetFirstTropaId and GetNextTropaId walk, of the picks and
    // of the box selection.
    std::vector<SFakeTroop> m_Troops;
    // One log shared by troop orders, group removals, box calls and module markers, so a test can
    // check their order across kinds.
    std::vector<std::string> m_Orders;
    // The last entry is the selection, and the numbers below it are the other groups.
    std::array<std::vector<uint32_t>, kGrupoSeleccion + 1> m_Groups;
    bool m_bNavMap = true;
    SNavGrid m_NavGrid{16, 8, 4096.0f, 4096.0f}; ///< 65,536 by 32,768 world units
    std::vector<SAreaEscenario> m_AreasAtacante;
    std::vector<SAreaEscenario> m_AreasDefensor;
    std::vector<SAreaState> m_AreasVictoria;
    std::map<uint32_t, float> m_Heights; ///< the troops whose ground height was cached
    uint32_t m_uHeightQueries = 0;
    // One sector covers the whole range by default. Clear it before adding smaller ones: sectors
    // pushed behind it are never reached inside its bounds.
    std::vector<SFakeSector> m_Sectors{{-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f, {true, 0xFFFFF}}};
    bool m_bTerreno = true;
    std::vector<SFakeHudBuilding> m_Buildings;
    THudBuildingList m_BuildingList;
    bool m_bCuentaAtras = false;
    SCuentaAtras m_CuentaAtras;
    uint32_t m_uBandoCuentaAtras = 1;
    uint32_t m_uJugadores[2] = {1, 2}; ///< the first attacker and the first defender
    std::map<uint32_t, std::string> m_Naciones;
    uint32_t m_uRefuerzosPara = 0;
    bool m_bPausa = false;
    /// Ground points under rays are rounded to multiples of this (0: not rounded), so that tests can
    /// reach exact distances with whole pixels.
    float m_fPasoSuelo = 0.0f;
    float m_Limites[4] = {-1.0e6f, -1.0e6f, 1.0e6f, 1.0e6f}; ///< the map's x and z range for Locate
    std::vector<std::unique_ptr<CFakeGroupMover>> m_GroupMoves;
    uint32_t m_uMoversCreated = 0;
    bool m_bMultiTroopMove = false;
    uint32_t m_uMultiTroopMoveCalls = 0;
    SHudRect m_Box;
    bool m_bBox = false;
    mutable uint32_t m_uBuildFormationCalls = 0;
    mutable std::vector<uint32_t> m_FormationKinds;
    uint32_t m_uPathsPlanned = 0;
    float m_Path[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    /// Deployment zones: the owning side and the outline.
    std::vector<std::pair<uint32_t, std::vector<SHudPunto>>> m_Zonas;
    bool m_bRecordPlaces = true; ///< false: PlaceAt only moves the troop (benchmarks)
    mutable uint32_t m_uLocateCalls = 0;
    mutable uint32_t m_uOverlapCalls = 0;

private:
    static float Distance(const SFakeTroop& t, float fX, float fZ)
    {
        // Measured on the ground, leaving the height out.
        return std::hypot(t.view.pos[0] - fX, t.view.pos[2] - fZ);
    }
    /// Where the ray meets the plane y = 0 in front of its origin, rounded to the ground step when one is
    /// set.
    bool Ground(const CRay& ray, TVector3& point) const
    {
        // A ray almost level with the ground would divide by nearly 0 and meet the plane absurdly
        // far away, if at all.
        if (std::fabs(ray.m_vDirection.y) < 1e-6f)
            return false;
        // From a height of 100 with a downward direction of -0.5, t is 200. A negative t means the
        // plane lies behind the origin, as when looking up from above the ground.
        const float t = -ray.m_vOrigin.y / ray.m_vDirection.y;
        if (t < 0.0f)
            return false;
        point = ray.PointAt(t);
        // With a step of 10, an x of 123 becomes 120. Sector tests and picks on the ground then
        // use the rounded point.
        if (m_fPasoSuelo > 0.0f)
            point = {std::round(point.x / m_fPasoSuelo) * m_fPasoSuelo, 0.0f,
                     std::round(point.z / m_fPasoSuelo) * m_fPasoSuelo};
        return true;
    }
    static bool Inside(const SFakeSector& s, float fX, float fZ)
    {
        return fX >= s.fMinX && fX <= s.fMaxX && fZ >= s.fMinZ && fZ <= s.fMaxZ;
    }

    static bool Melee(const SFakeTroop& t, uint32_t uFase)
    {
        // The phase counts just during action 5, so a value left over from an earlier melee has no
        // effect.
        return t.view.uAccion == 5 && t.uFaseMelee == uFase;
    }
    // Follows the group's order and leaves out IDs without a troop. The pointers lead into
    // m_Troops, so use them before troops are added or removed.
    std::vector<const SFakeTroop*> Members(uint32_t uGrupo) const
    {
        std::vector<const SFakeTroop*> members;
        if (uGrupo < m_Groups.size())
            for (uint32_t uID : m_Groups[uGrupo])
                if (const SFakeTroop* pTroop = Find(uID))
                    members.push_back(pTroop);
        return members;
    }
    template <class F> bool All(uint32_t uGrupo, F test) const
    {
        const auto members = Members(uGrupo);
        // std::all_of is true for an empty range, so the emptiness test is what makes an empty
        // group answer false.
        return !members.empty() &&
               std::all_of(members.begin(), members.end(), [&](const auto* p) { return test(*p); });
    }
    template <class F> bool Any(uint32_t uGrupo, F test) const
    {
        const auto members = Members(uGrupo);
        return std::any_of(members.begin(), members.end(), [&](const auto* p) { return test(*p); });
    }
};

inline uint32_t CFakeGroupMover::GetAvailableOrderMask() const
{
    // Starts with the low 20 bits set and narrows by AND, so an order survives when each troop
    // found allows it. The two masks differ in bit 0x400, so a single class 2 troop takes that bit
    // from the whole mover. With no troop found the mask stays full.
    uint32_t uMascara = 0xFFFFF;
    for (uint32_t uID : m_Tropas)
        if (const SFakeTroop* pTroop = m_pWorld->Find(uID))
            uMascara &= pTroop->view.uClase == 2 ? 0xDE3FFu : 0xDE7FFu;
    return uMascara;
}

inline float CFakeGroupMover::GetHeadingTo(float fX, float fZ) const
{
    float fCx = 0.0f;
    float fCz = 0.0f;
    float fN = 0.0f;
    for (uint32_t uID : m_Tropas)
        if (const SFakeTroop* pTroop = m_pWorld->Find(uID))
        {
            fCx += pTroop->view.pos[0];
            fCz += pTroop->view.pos[2];
            fN += 1.0f;
        }
    // Without a troop the centre stays at the origin, and dividing by 0 is avoided. For troops at
    // x 0 and x 20, both at z 0, the centre is 10, 0, and a point at 10, 50 gives heading 0.
    if (fN > 0.0f)
    {
        fCx /= fN;
        fCz /= fN;
    }
    return std::atan2(fX - fCx, fZ - fCz);
}

/// Offers the world (and, when given, the services of the other kinds) to the controls built under it.
class CFakeBattleWorldHolder final : public CProc
{
public:
    // Offers the same world object under five interfaces. Create the holder before the controls
    // that look these up, and keep the world alive as long as they use it, since the holder does
    // not manage its lifetime.
    CFakeBattleWorldHolder(CProc* pParent, CFakeBattleWorld* pWorld) : CProc(pParent)
    {
        GetTree()->AddService<ITroopSource>(pWorld);
        GetTree()->AddService<IHudTroops>(pWorld);
        GetTree()->AddService<ISelectionGroups>(pWorld);
        GetTree()->AddService<IHudGroups>(pWorld);
        GetTree()->AddService<IHudBattlefield>(pWorld);
    }
    /// Another service of the holder, for the controls built after this call.
    template <class T> void Offer(T* pService) { GetTree()->AddService<T>(pService); }
    // Needs nothing from the node, so starting succeeds with any content.
    bool Start(const CSBNode&) override { return true; }
};
