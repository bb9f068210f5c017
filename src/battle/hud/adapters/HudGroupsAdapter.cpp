// The battle HUD's selection-group seam over the land battle's group manager and its group movements.
#include "battle/hud/adapters/HudGroupsAdapter.h"

#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/hud/adapters/HudTroopsAdapter.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"

#include <algorithm>
#include <cmath>

/// A group movement as the HUD sees it: one of the manager's (checked alive on every use, since the manager
/// frees finished ones), or a temporary one of its own for a preview.
class CHudGroupsAdapter::CMover final : public IHudGroupMover
{
public:
    // A view of a manager's movement leaves m_pOwned empty, so Motor() and Troops() ask the
    // manager for live data on every use.
    CMover(CHudGroupsAdapter& owner, CMotorGrupo* pMotor) : m_Owner(owner), m_pMotor(pMotor) {}
    // A preview mover keeps its own copy of the troop list and builds its motor at once; m_pMotor
    // stays null and is not consulted, since m_pOwned is set from here on.
    CMover(CHudGroupsAdapter& owner, std::vector<uint32_t> tropas) : m_Owner(owner), m_Tropas(std::move(tropas))
    {
        SetUp();
    }

    uint32_t GetAvailableOrderMask() const override
    {
        // Starts with the widest mask and narrows it by AND, so a group mixing artillery (class 2)
        // with other troops keeps just the bits both masks share. A troop that is not found
        // changes nothing, and a mover without troops returns the full mask.
        uint32_t uMascara = CMotorGrupo::kMascaraCualquiera;
        for (uint32_t uID : Troops())
            if (const CTropaBase* pTropa = Tropa(uID))
                uMascara &= pTropa->m_svcDatosTropa.m_ClaseTropa == 2 ? CMotorGrupo::kMascaraArtilleria
                                                                      : CMotorGrupo::kMascaraInfCab;
        return uMascara;
    }
    float GetHeadingTo(float fX, float fZ) const override
    {
        const TVector2 centro = Centre();
        // The x difference comes first, so heading 0 looks along +z and turns towards +x: from a
        // centre of (10, 10), the point (20, 10) gives atan2(10, 0), about 1.57.
        return std::atan2(fX - centro.x, fZ - centro.y);
    }
    void BuildTargets(float fX, float fZ, float fAng, std::vector<SHudMoveTarget>& targets) override
    {
        targets.clear();
        const std::vector<uint32_t>& tropas = Troops();
        if (const CMotorGrupo* pMotor = Motor())
        {
            const std::vector<CMotorGrupo::SStation> estaciones = pMotor->GetStations({fX, fZ}, fAng);
            // The layout is used just when it has one station per troop, because record i has to
            // belong to troop i. Three troops with two stations fall through to the loop below.
            if (estaciones.size() == tropas.size())
            {
                for (const CMotorGrupo::SStation& e : estaciones)
                    targets.push_back({e.x, e.z, e.heading, e.width, e.depth});
                return;
            }
        }
        // No layout places every troop there: each stands on the point itself, as a single troop would.
        for (uint32_t uID : tropas)
        {
            float fAncho = 0.0f;
            float fFondo = 0.0f;
            // A troop that is not found still gets a record, with a zero footprint, so the records
            // stay in step with the troop list.
            if (const CTropaBase* pTropa = Tropa(uID))
                CHudTroopsAdapter::FormationSize(pTropa->m_svcDatosTropa.m_FormacionAct, fAncho, fFondo);
            targets.push_back({fX, fZ, fAng, fAncho, fFondo});
        }
    }
    void CopyFrom(const IHudGroupMover& other) override
    {
        // A view of a manager's movement is left unchanged: only a mover with its own motor can be
        // rebuilt from another one's troops.
        const auto* pOther = dynamic_cast<const CMover*>(&other);
        if (pOther == nullptr || !m_pOwned)
            return;
        // The list is copied, not referenced, so this mover no longer depends on the other's
        // motor, which the manager may free. SetUp reads m_Tropas and so has to come after this.
        m_Tropas = pOther->Troops();
        m_Pos = pOther->GetPosition();
        m_bPos = true;
        SetUp();
    }
    void GetWaypoints(std::vector<SHudPunto>& puntos) const override
    {
        // When the manager no longer has the movement, Motor() is null and the result is an empty
        // list, not the caller's old points.
        puntos.clear();
        if (const CMotorGrupo* pMotor = Motor())
            for (const game::TPosMundo& punto : pMotor->GetRoute().m_puntosRuta)
                puntos.push_back({punto.pos.x, punto.pos.y});
    }
    SHudPunto GetPosition() const override
    {
        // Three sources in order of preference: a position set or copied here, then the motor's
        // current point once it is initialised, then the mean position of the troops.
        if (m_bPos)
            return m_Pos;
        if (const CMotorGrupo* pMotor = Motor(); pMotor != nullptr && pMotor->IsInitialised())
            return {pMotor->GetCurrentPoint().pos.x, pMotor->GetCurrentPoint().pos.y};
        const TVector2 centro = Centre();
        return {centro.x, centro.y};
    }
    void SetPosition(float fX, float fZ) override
    {
        m_Pos = {fX, fZ};
        m_bPos = true;
    }

    CMotorGrupo* Motor() const
    {
        // A preview uses its own motor. For a view, the stored pointer is compared with the
        // manager's current motors and not dereferenced, so a movement that has been freed gives
        // null and callers have to test for it.
        if (m_pOwned)
            return m_pOwned.get();
        for (uint32_t i = 0; i < m_Owner.m_Grupos.GetGroupMotorCount(); ++i)
            if (m_Owner.m_Grupos.GetGroupMotor(i) == m_pMotor)
                return m_pMotor;
        return nullptr;
    }

private:
    // Builds a new private motor from m_Tropas, replacing any earlier one; the list has to be
    // filled before the call.
    void SetUp()
    {
        m_pOwned = std::make_unique<CMotorGrupo>();
        CMotorGrupo::SOpciones opciones;
        opciones.m_bMantenerVivo = true;
        // Without a troop service Setup is not called at all. When it is missing or Setup fails, a
        // blank motor takes the place of the half-prepared one, so m_pOwned stays non-null and the
        // mover still counts as a preview with its own list.
        if (m_Owner.m_pTropas == nullptr ||
            !m_pOwned->Setup(m_Tropas, opciones, m_Owner.m_pTropas, m_Owner.m_pNavMap, m_Owner.m_pModelo, true))
            m_pOwned = std::make_unique<CMotorGrupo>();
    }
    const std::vector<uint32_t>& Troops() const
    {
        // The method returns a reference, so a movement that has gone needs an empty list that
        // outlives the call.
        static const std::vector<uint32_t> kNinguna;
        if (m_pOwned)
            return m_Tropas;
        const CMotorGrupo* pMotor = Motor();
        return pMotor != nullptr ? pMotor->GetTroops() : kNinguna;
    }
    const CTropaBase* Tropa(uint32_t uID) const
    {
        // A missing service and an unknown id both give null, so callers handle one case: the
        // troop is skipped or gets default values.
        return m_Owner.m_pTropas != nullptr ? m_Owner.m_pTropas->FindTropa(uID) : nullptr;
    }
    TVector2 Centre() const
    {
        // The y of these vectors holds the ground z. Troops not found are left out of both the sum
        // and the count: (0, 0) and (10, 20) give (5, 10). With none found the result is (0, 0)
        // and nothing is divided by zero.
        TVector2 suma{0.0f, 0.0f};
        float fN = 0.0f;
        for (uint32_t uID : Troops())
            if (const CTropaBase* pTropa = Tropa(uID))
            {
                suma.x += pTropa->m_svcDatosTropa.m_Pos.pos.x;
                suma.y += pTropa->m_svcDatosTropa.m_Pos.pos.y;
                fN += 1.0f;
            }
        return fN > 0.0f ? TVector2{suma.x / fN, suma.y / fN} : suma;
    }

    // The manager and the services are reached through the adapter, so it has to outlive the
    // movers that CreateGroupMover hands out.
    CHudGroupsAdapter& m_Owner;
    // Not owned, and possibly already freed by the manager: go through Motor() to use it.
    CMotorGrupo* m_pMotor = nullptr;
    // Set for previews and null for views; the other methods use this to tell the two kinds apart.
    std::unique_ptr<CMotorGrupo> m_pOwned;
    // Filled for previews; a view leaves it empty and takes the list from its motor.
    std::vector<uint32_t> m_Tropas;
    SHudPunto m_Pos;
    // Whether m_Pos holds a position; once true, it hides the motor's own point.
    bool m_bPos = false;
};

CHudGroupsAdapter::CHudGroupsAdapter(CGestorGruposBatalla& grupos, svcGestorTropas* pTropas,
                                     game::CNavMap* pNavMap, svcModeloCombate* pModelo)
    : m_Grupos(grupos), m_pTropas(pTropas), m_pNavMap(pNavMap), m_pModelo(pModelo)
{
}

// Defined here, where CMover is complete, because destroying m_Vistas has to delete the movers in
// it.
CHudGroupsAdapter::~CHudGroupsAdapter() = default;

bool CHudGroupsAdapter::FindTroopInGroup(uint32_t uIDTropa, uint32_t uGrupo, int32_t* pPos) const
{
    return m_Grupos.FindTroopInGroup(uIDTropa, uGrupo, pPos);
}

uint32_t CHudGroupsAdapter::GetNumTropas(uint32_t uGrupo) const
{
    return m_Grupos.GetGroupSize(uGrupo);
}

uint32_t CHudGroupsAdapter::GetActionFlags(uint32_t uGrupo, bool bActuales, bool bAnd) const
{
    // Troops not found are left out, so the count passed on is that of the troops found. With two
    // or more, the final mask drops bit 0x4000: two troops with 0x4001 give 0x0001, one alone
    // gives 0x4001. Without a troop service the list stays empty and the result is 0.
    std::vector<uint32_t> flags;
    if (m_pTropas != nullptr)
        for (uint32_t uID : m_Grupos.GetGroup(uGrupo))
            if (const CTropaBase* pTropa = m_pTropas->FindTropa(uID))
                flags.push_back(bActuales ? pTropa->m_svcDatosTropa.m_uFlagsAccionesDisponibles
                                          : pTropa->m_svcDatosTropa.m_uFlagsAccionesDisponiblesOrig);
    return CombineActionFlags(flags.data(), flags.size(), bAnd);
}

bool CHudGroupsAdapter::AllArtillery(uint32_t uGrupo) const
{
    return m_Grupos.GroupAllArtillery(uGrupo);
}

bool CHudGroupsAdapter::AllInMeleePhase1Engaged(uint32_t uGrupo) const
{
    // The manager's numbers are not the phase numbers: phase 1 maps to Melee2, phase 3 to Melee1
    // and phase 4 to Melee3.
    return m_Grupos.GroupAllInMelee2(uGrupo);
}

bool CHudGroupsAdapter::AllInMeleePhase3(uint32_t uGrupo) const
{
    return m_Grupos.GroupAllInMelee1(uGrupo);
}

bool CHudGroupsAdapter::AllInMeleePhase4(uint32_t uGrupo) const
{
    return m_Grupos.GroupAllInMelee3(uGrupo);
}

bool CHudGroupsAdapter::AnyArtillery(uint32_t uGrupo) const
{
    return m_Grupos.GroupHasArtillery(uGrupo);
}

bool CHudGroupsAdapter::AnyArtilleryInRangedAttack(uint32_t uGrupo) const
{
    return m_Grupos.GroupArtilleryFiring(uGrupo);
}

bool CHudGroupsAdapter::AnyArtilleryNotInRangedAttack(uint32_t uGrupo) const
{
    return m_Grupos.GroupArtilleryIdle(uGrupo);
}

bool CHudGroupsAdapter::AnyDefensiveMode(uint32_t uGrupo) const
{
    return m_Grupos.GroupHasMoveFlag1(uGrupo);
}

bool CHudGroupsAdapter::AnyRunMode(uint32_t uGrupo) const
{
    return m_Grupos.GroupHasMoveFlag2(uGrupo);
}

bool CHudGroupsAdapter::HasSeveralTroops(uint32_t uGrupo) const
{
    return m_Grupos.GroupHasSeveral(uGrupo);
}

uint32_t CHudGroupsAdapter::GetTypeBits(uint32_t uGrupo) const
{
    return m_Grupos.GroupTypeFlags(uGrupo);
}

bool CHudGroupsAdapter::AllArtilleryReady(uint32_t uGrupo) const
{
    return m_Grupos.GroupAllArtilleryReady(uGrupo);
}

uint32_t CHudGroupsAdapter::GetTropaEnGrupo(uint32_t uGrupo, uint32_t uIndex) const
{
    // The selection is the highest group number accepted here; anything above it returns 0 before
    // the manager is asked for the group.
    if (uGrupo > kGrupoSeleccion)
        return 0;
    const std::vector<uint32_t>& grupo = m_Grupos.GetGroup(uGrupo);
    return uIndex < grupo.size() ? grupo[uIndex] : 0;
}

void CHudGroupsAdapter::ClearGroup(uint32_t uGrupo)
{
    m_Grupos.ClearGroup(uGrupo);
}

void CHudGroupsAdapter::SelectTroop(uint32_t uIDTropa, uint32_t uModo)
{
    switch (uModo)
    {
    case 0:
        // The test keeps a troop that is already selected from being added a second time.
        if (!m_Grupos.FindTroopInGroup(uIDTropa, kGrupoSeleccion, nullptr))
            m_Grupos.AddToGroup(uIDTropa, kGrupoSeleccion);
        break;
    case 1:
        // Clearing comes first, so the troop ends up alone even if it was already part of the
        // selection.
        m_Grupos.ClearGroup(kGrupoSeleccion);
        m_Grupos.AddToGroup(uIDTropa, kGrupoSeleccion);
        break;
    case 2:
        m_Grupos.RemoveFromGroup(uIDTropa, kGrupoSeleccion);
        break;
    // An unknown mode leaves the selection as it was.
    default:
        break;
    }
}

void CHudGroupsAdapter::RemoveTroopFromGroupMoves(uint32_t uIDTropa)
{
    m_Grupos.RemoveTroopFromGroupMoves(uIDTropa);
}

IHudGroupMover* CHudGroupsAdapter::ViewOf(CMotorGrupo* pMotor)
{
    // The searches give null when no movement fits; returning here keeps a null key out of the
    // map.
    if (pMotor == nullptr)
        return nullptr;
    // The first request for a motor inserts an empty entry, which is filled just below; later
    // requests return the same view. Entries stay until the adapter is destroyed, so the pointer
    // outlives the movement itself.
    std::unique_ptr<CMover>& pVista = m_Vistas[pMotor];
    if (!pVista)
        pVista = std::make_unique<CMover>(*this, pMotor);
    return pVista.get();
}

IHudGroupMover* CHudGroupsAdapter::FindGroupMovementOf(uint32_t uIDTropa)
{
    return ViewOf(m_Grupos.FindMotorWithTroop(uIDTropa));
}

IHudGroupMover* CHudGroupsAdapter::FindGroupMovementExact(const std::vector<uint32_t>& tropas)
{
    return ViewOf(m_Grupos.FindMotorOfTroops(tropas));
}

std::unique_ptr<IHudGroupMover> CHudGroupsAdapter::CreateGroupMover(const std::vector<uint32_t>& tropas,
                                                                    const IHudGroupMover* pCopia)
{
    // The mover is first set up from the given troops; a copy then replaces its list and position
    // with those of pCopia and sets it up again. The caller owns the result.
    auto pMover = std::make_unique<CMover>(*this, tropas);
    if (pCopia != nullptr)
        pMover->CopyFrom(*pCopia);
    return pMover;
}

void CHudGroupsAdapter::BeginBox(int32_t x, int32_t y)
{
    // Both corners start at the same point, and a drag moves just right and bottom. Opening at
    // (100, 80) and dragging to (40, 20) leaves {100, 80, 40, 20}, with right less than left.
    m_Box = {x, y, x, y};
    m_bBox = true;
    m_Grupos.StartSelection(static_cast<float>(x), static_cast<float>(y));
}

void CHudGroupsAdapter::SetBoxCorner(int32_t x, int32_t y)
{
    m_Box.right = x;
    m_Box.bottom = y;
    m_Grupos.UpdateSelection(static_cast<float>(x), static_cast<float>(y));
}

void CHudGroupsAdapter::EndBox()
{
    // m_Box and m_bBox are left alone, which is what lets GetBox answer after the drag has ended.
    m_Grupos.EndSelection();
}

bool CHudGroupsAdapter::GetBox(SHudRect& box) const
{
    // The output is written even when no box was opened, so the return value decides whether it
    // means anything.
    box = m_Box;
    return m_bBox;
}

void CHudGroupsAdapter::GetTroopsInBox(const SHudRect& box, uint32_t uIDJugador,
                                       std::vector<uint32_t>& tropas) const
{
    // The corners are passed on as they come, so a box taken from GetBox has to be normalised by
    // the caller first.
    m_Grupos.TroopsInRect(TVector2{static_cast<float>(box.left), static_cast<float>(box.top)},
                          TVector2{static_cast<float>(box.right), static_cast<float>(box.bottom)}, uIDJugador,
                          tropas);
}
