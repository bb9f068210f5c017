// The formation generator: layout tables, grid layouts of ranks and squares, and fitting slots onto the map.
#include "battle/troops/formations/GestorFormaciones.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "core/math/Angles.h"
#include "core/math/Polygon2D.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/Random.h"
#include "graphics/environment/GroundSource.h"
#include "render/terrain/GrxTerrain.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr SFormationLayoutRow kLineaUna[] = {
    {1, 1, 1},   {2, 2, 1},   {3, 3, 1},   {4, 4, 1},   {5, 5, 1},   {6, 6, 1},    {10, 10, 1},
    {20, 20, 1}, {30, 15, 2}, {40, 20, 2}, {60, 20, 3}, {80, 20, 4}, {200, 40, 5}, {0, 0, 0},
};
constexpr SFormationLayoutRow kLineaDos[] = {
    {1, 1, 1},   {2, 2, 1},   {3, 3, 1},   {4, 4, 1},   {5, 5, 1},   {6, 3, 2},    {10, 5, 2},
    {20, 10, 2}, {30, 15, 2}, {40, 20, 2}, {60, 20, 3}, {80, 20, 4}, {200, 40, 5}, {0, 0, 0},
};
constexpr SFormationLayoutRow kLineaTres[] = {
    {1, 1, 1},  {2, 2, 1},   {3, 3, 1},   {4, 4, 1},   {5, 5, 1},   {6, 6, 1},    {10, 5, 2},
    {18, 6, 3}, {30, 10, 3}, {45, 15, 3}, {60, 20, 3}, {90, 30, 3}, {200, 40, 5}, {0, 0, 0},
};
constexpr SFormationLayoutRow kColumna[] = {
    {1, 1, 1},   {2, 1, 2},   {3, 1, 3},   {4, 1, 4},    {5, 1, 5},  {6, 1, 6},
    {10, 2, 5},  {15, 3, 5},  {18, 3, 6},  {24, 4, 6},   {36, 4, 9}, {40, 5, 8},
    {50, 5, 10}, {60, 5, 12}, {80, 4, 20}, {200, 5, 40}, {0, 0, 0},
};
constexpr SFormationLayoutRow kCuadro[] = {
    {1, 1, 1},  {4, 2, 2},  {9, 3, 3},  {12, 4, 3}, {16, 4, 4}, {20, 5, 4}, {25, 5, 5},    {30, 6, 5},
    {36, 6, 6}, {42, 7, 6}, {49, 7, 7}, {56, 8, 7}, {64, 8, 8}, {81, 9, 9}, {100, 10, 10}, {0, 0, 0},
};

constexpr uint32_t kObstacleTerrain = 0x80000;

/// a / b, 0 when b is 0: a spacing over no gaps is no spacing.
float SafeDivide(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}
} // namespace

struct CGestorFormaciones::SLayout
{
    enum class EOffsets
    {
        None,
        Inherited,
        Drawn,
    };

    const CFormacion* prev = nullptr;
    CFormacion* target = nullptr;
    uint32_t soldiers = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t usedColumns = 0; ///< the square may narrow its grid by one file
    float sx = 0.0f;
    float sz = 0.0f;
    float slotHeading = 0.0f;   ///< H0: every slot's heading
    float layoutHeading = 0.0f; ///< H: the heading the grid is turned to
    float cosH = 1.0f;
    float sinH = 0.0f;
    float x0 = 0.0f;
    float z0 = 0.0f;
    float amplitudeX = 0.0f;
    float amplitudeZ = 0.0f;
    TVector2 positionSum{0.0f, 0.0f}; ///< the square's fitted slots of soldiers, for its centre
    bool newOffsets = false;
    EOffsets offsets = EOffsets::None; ///< the same for every slot of a layout
};

CGestorFormaciones::CGestorFormaciones(CProc* parent) : CProc(parent)
{
    if (CProcTree* tree = GetTree())
    {
        m_pDatosBatalla = tree->FindService<svcDatosBatalla>();
        m_pNavMap = tree->FindService<game::CNavMap>();
        m_pGround = tree->FindService<game::IGroundSource>();
    }
}

const SFormationLayoutRow* CGestorFormaciones::GetLayoutTable(uint32_t kind)
{
    switch (kind)
    {
    case kFormacionLinea1:
        return kLineaUna;
    case kFormacionLinea2:
        return kLineaDos;
    case kFormacionLinea3:
        return kLineaTres;
    case kFormacionColumna:
        return kColumna;
    case kFormacionCuadro:
        return kCuadro;
    default:
        return nullptr;
    }
}

void CGestorFormaciones::LookupLayout(const SFormationLayoutRow* table, uint32_t soldiers, uint32_t& columns,
                                      uint32_t& rows)
{
    if (table == nullptr)
        return;
    for (const SFormationLayoutRow* row = table; row->m_uSoldados != 0; ++row)
        if (row->m_uSoldados >= soldiers)
        {
            columns = row->m_uColumnas;
            rows = row->m_uFilas;
            return;
        }
}

bool CGestorFormaciones::SameLayout(uint32_t kind, uint32_t countA, uint32_t countB)
{
    const SFormationLayoutRow* table = GetLayoutTable(kind);
    if (table == nullptr)
        return true;
    uint32_t columnsA = 0, rowsA = 0, columnsB = 0, rowsB = 0;
    LookupLayout(table, countA, columnsA, rowsA);
    LookupLayout(table, countB, columnsB, rowsB);
    return columnsA == columnsB && rowsA == rowsB;
}

void CGestorFormaciones::SetupFormation(FormationLayoutParams& request, uint32_t rows, uint32_t columns)
{
    CFormacion* target = request.m_pFormacion;
    if (target == nullptr)
        return;
    // Read before resizing: the previous formation may be the target itself.
    const CFormacion* prev = request.m_pFormacionPrevia;
    const bool firstRankFront = prev != nullptr ? prev->m_FirstFilaFront : true;
    if (request.m_SeparacionX == 0.0f && request.m_SeparacionZ == 0.0f && prev != nullptr)
    {
        request.m_SeparacionX = prev->m_SeparacionX;
        request.m_SeparacionZ = prev->m_SeparacionZ;
    }
    target->Resize(rows, columns);
    target->m_Tipo = request.m_Tipo;
    target->m_Expandida = request.m_Expandida;
    target->m_FirstFilaFront = firstRankFront;
    target->m_SeparacionX = request.m_SeparacionX;
    target->m_SeparacionZ = request.m_SeparacionZ;
}

void CGestorFormaciones::ComputeHeading(const FormationLayoutParams& request, float& heading,
                                        float& turnedHeading)
{
    // Without a previous formation there is no direction of travel: the request's heading stands.
    const CFormacion* prev = request.m_pFormacionPrevia;
    if (request.m_AngFijo || prev == nullptr)
    {
        heading = turnedHeading = request.m_Ang;
        return;
    }
    heading = std::atan2(request.m_Pos.x - prev->m_Pos.x, request.m_Pos.y - prev->m_Pos.y);
    turnedHeading = prev->m_FirstFilaFront ? heading : heading - kPi;
    if (turnedHeading < 0.0f)
        turnedHeading += kTwoPi;
}

void CGestorFormaciones::ComputeOffsets(const FormationLayoutParams& request, uint32_t rows, uint32_t columns,
                                        float& lateral, float& depth)
{
    const float sx = request.m_SeparacionX;
    const float sz = request.m_SeparacionZ;
    const CFormacion* prev = request.m_pFormacionPrevia;
    lateral = sx * 0.5f - static_cast<float>(columns) * sx * 0.5f;
    // Rows are counted in float: with no row the depth is simply negative and lays nothing.
    const float ranksBehind = static_cast<float>(rows) - 1.0f;
    if (request.m_Centrada)
        depth = ranksBehind * sz * 0.5f;
    else if (prev != nullptr && !prev->m_FirstFilaFront)
        depth = ranksBehind * sz;
    else
        depth = 0.0f;
}

void CGestorFormaciones::BuildFormation(FormationLayoutParams& request)
{
    if (const SFormationLayoutRow* table = GetLayoutTable(request.m_Tipo))
        BuildFromTable(request, table);
}

void CGestorFormaciones::BuildFromTable(FormationLayoutParams& request, const SFormationLayoutRow* table)
{
    CFormacion* target = request.m_pFormacion;
    const CFormacion* prev = request.m_pFormacionPrevia;
    if (target == nullptr || request.m_NumUnidades == 0 || table == nullptr ||
        request.m_pDatosTropa == nullptr)
    {
        if (target != nullptr && prev != nullptr)
            target->Assign(*prev);
        return;
    }
    // Re-forming a formation over itself: its old slots are read while the new ones are laid.
    CFormacion prevCopy;
    if (prev == target)
    {
        prevCopy.Assign(*prev);
        prev = &prevCopy;
    }

    SLayout layout;
    layout.prev = prev;
    layout.target = target;
    layout.soldiers = request.m_NumUnidades;
    LookupLayout(table, layout.soldiers, layout.columns, layout.rows);
    SetupFormation(request, layout.rows, layout.columns);
    layout.sx = request.m_SeparacionX;
    layout.sz = request.m_SeparacionZ;
    ComputeHeading(request, layout.slotHeading, layout.layoutHeading);
    layout.cosH = std::cos(layout.layoutHeading);
    layout.sinH = std::sin(layout.layoutHeading);
    ComputeOffsets(request, layout.rows, layout.columns, layout.x0, layout.z0);
    layout.usedColumns = layout.columns;

    if (request.m_Tipo == kFormacionCuadro)
        LayoutSquare(request, layout);
    else
        LayoutRanks(request, layout);

    target->m_Pos = request.m_Pos;
    target->m_Height = AnchorHeight(request.m_Pos);
    target->m_AngDir = layout.slotHeading;
    target->SetBorderFlags(layout.rows, layout.usedColumns, layout.soldiers);
    if (request.m_Tipo == kFormacionCuadro)
        FaceSquareOutward(*target, layout.soldiers, layout.positionSum);
}

void CGestorFormaciones::ChooseOffsets(const FormationLayoutParams& request, SLayout& layout)
{
    using EOffsets = SLayout::EOffsets;
    if (!request.m_Offsets || (layout.rows == 1 && layout.usedColumns == 1))
        layout.offsets = EOffsets::None;
    else if (layout.prev != nullptr && layout.prev->m_Ubics.size() >= layout.target->m_Ubics.size() &&
             !layout.newOffsets)
        layout.offsets = EOffsets::Inherited;
    else
        layout.offsets = EOffsets::Drawn;
}

void CGestorFormaciones::SetSlotOffset(const SLayout& layout, uint32_t index, sFormUbic& slot)
{
    switch (layout.offsets)
    {
    case SLayout::EOffsets::None:
        slot.m_Offset = {0.0f, 0.0f};
        break;
    case SLayout::EOffsets::Inherited:
        slot.m_Offset = layout.prev->m_Ubics[index].m_Offset;
        break;
    case SLayout::EOffsets::Drawn:
    {
        const float u = RandomFloat();
        const float v = RandomFloat();
        slot.m_Offset = {u * layout.amplitudeX * 2.0f - layout.amplitudeX,
                         v * layout.amplitudeZ * 2.0f - layout.amplitudeZ};
        break;
    }
    }
}

void CGestorFormaciones::LayoutRanks(FormationLayoutParams& request, SLayout& layout)
{
    game::svcDatosTropa& troop = *request.m_pDatosTropa;
    layout.amplitudeX = troop.m_CaosFormacionX;
    layout.amplitudeZ = troop.m_CaosFormacionY;
    layout.newOffsets = troop.m_NuevoCaos;
    troop.m_NuevoCaos = false;
    ChooseOffsets(request, layout);
    SFit fit = MakeFit(request, nullptr);
    CFormacion& target = *layout.target;
    target.m_SobreCurva = false;
    // A route without segments has nowhere to put a rank: the ranks then stand behind the anchor.
    const bool onRoute = request.m_pRuta != nullptr && request.m_pPosRuta != nullptr &&
                         m_pNavMap != nullptr && !request.m_pRuta->m_tramosExpandidos.empty();
    const uint32_t routeMask = troop.m_uFlagsTipoTerreno & ~kObstacleTerrain;
    for (uint32_t i = 0; i < layout.rows; ++i)
    {
        // Without a route every rank stands behind the anchor; on one, each rank stands across the route at
        // its own point, one rank spacing further back along it.
        TVector2 origin = request.m_Pos;
        float z = layout.z0 - static_cast<float>(i) * layout.sz;
        float cosH = layout.cosH, sinH = layout.sinH, heading = layout.slotHeading;
        if (onRoute)
        {
            game::TPosMundo rankPoint;
            game::TPosTramo reached;
            request.m_pRuta->MoveAlong(*request.m_pPosRuta, -static_cast<float>(i) * layout.sz, rankPoint,
                                       &heading, routeMask, *m_pNavMap, &reached);
            if (reached.pTramo != nullptr && reached.pTramo->tipoTramo == game::TRAMO_ARCO)
                target.m_SobreCurva = true;
            if (i == 0)
                target.m_lastTramo = static_cast<int32_t>(reached.idx);
            if (i + 1 == layout.rows)
                target.m_firstTramo = static_cast<int32_t>(reached.idx);
            origin = rankPoint.pos;
            fit.SetReference(rankPoint);
            z = 0.0f;
            cosH = std::cos(heading);
            sinH = std::sin(heading);
        }
        // Grid point (x, z) turned to the heading, z along the facing and x to its right; the rank's share
        // is taken once (products are never fused, so the sums are the same).
        const float zs = z * sinH, zc = z * cosH;
        for (uint32_t j = 0; j < layout.columns; ++j)
        {
            const uint32_t k = i * layout.columns + j;
            sFormUbic& slot = target.m_Ubics[k];
            SetSlotOffset(layout, k, slot);
            const float x = layout.x0 + static_cast<float>(j) * layout.sx;
            slot.m_Pos = origin + TVector2{x * cosH + zs, -x * sinH + zc};
            slot.m_Ang = heading;
            slot.m_PosIdeal = slot.m_Pos;
            FitSlot(fit, slot);
        }
    }
}

void CGestorFormaciones::LayoutSquare(FormationLayoutParams& request, SLayout& layout)
{
    layout.amplitudeX = m_pDatosBatalla != nullptr ? m_pDatosBatalla->m_CaosFormacionCuadroX : 0.0f;
    layout.amplitudeZ = m_pDatosBatalla != nullptr ? m_pDatosBatalla->m_CaosFormacionCuadroY : 0.0f;
    game::svcDatosTropa& troop = *request.m_pDatosTropa;
    layout.newOffsets = troop.m_NuevoCaos;
    troop.m_NuevoCaos = false;
    if (layout.rows == 0)
        return;

    const auto n = static_cast<int64_t>(layout.soldiers);
    const auto rows = static_cast<int64_t>(layout.rows);
    const auto columns = static_cast<int64_t>(layout.columns);
    // A last rank short by nearly a whole rank is dropped by one file and stretched; a single file keeps its
    // one slot.
    const int64_t shortBy = std::llabs(n - rows * columns);
    const bool wide = columns > 1 && columns - shortBy >= 0 && columns - shortBy <= 3;
    if (wide)
    {
        layout.usedColumns = layout.columns - 1;
        layout.x0 = layout.sx / 2.0f - static_cast<float>(columns - 1) * layout.sx / 2.0f;
    }
    ChooseOffsets(request, layout);
    const SFit fit = MakeFit(request, nullptr);
    const auto used = static_cast<int64_t>(layout.usedColumns);
    const int64_t extra = std::llabs(n - rows * used);

    CFormacion& target = *layout.target;
    const float width = static_cast<float>(used - 1) * target.m_SeparacionX;
    const float rankDistance = SafeDivide(width, static_cast<float>(rows - 1));
    const auto slotCount = static_cast<uint32_t>(target.m_Ubics.size());
    uint32_t k = 0;
    TVector2 sum{0.0f, 0.0f};
    for (int64_t i = 0; i < rows; ++i)
    {
        const float z = layout.z0 - static_cast<float>(i) * rankDistance;
        // Turned as the ranks are, the rank's share taken once.
        const float zs = z * layout.sinH, zc = z * layout.cosH;
        const bool last = i == rows - 1;
        int64_t count = used;
        float spacing = layout.sx;
        float x = layout.x0;
        if (last)
        {
            count = wide ? used + extra : used;
            const int64_t left = n - (rows - 1) * used;
            spacing = SafeDivide(width, static_cast<float>(wide ? count - 1 : left - 1));
            x = -width / 2.0f;
        }
        for (int64_t j = 0; j < count && k < slotCount; ++j, ++k)
        {
            sFormUbic& slot = target.m_Ubics[k];
            SetSlotOffset(layout, k, slot);
            const float across = x + static_cast<float>(j) * spacing;
            slot.m_Pos = request.m_Pos + TVector2{across * layout.cosH + zs, -across * layout.sinH + zc};
            slot.m_Ang = layout.slotHeading;
            slot.m_PosIdeal = slot.m_Pos;
            FitSlot(fit, slot);
            // Unlaid slots stand at the origin and would add nothing; the sum is never -0.
            if (k < layout.soldiers)
                sum = sum + slot.m_Pos;
        }
    }
    layout.positionSum = sum;
}

void CGestorFormaciones::FaceSquareOutward(CFormacion& formation, uint32_t soldiers, TVector2 positionSum)
{
    const size_t count = formation.m_Ubics.size() < soldiers ? formation.m_Ubics.size() : soldiers;
    if (count == 0)
        return;
    const TVector2 centre = positionSum * (1.0f / static_cast<float>(count));

    // Each slot faces the side of the square it stands on: the quarter, centred on the facing and its three
    // turns, that holds its direction from the centre. Tested in the square's own frame (z along the facing,
    // x to its right), where a quarter's bounds are the diagonals; a slot on a diagonal takes the first of
    // the two quarters in the order front, right, rear, left.
    const float m = formation.m_AngDir;
    const float c = std::cos(m), s = std::sin(m);
    const float quarters[4] = {AngleWrap2Pi(m), AngleWrap2Pi(m + kHalfPi), AngleWrap2Pi(m + kPi),
                               AngleWrap2Pi(m + 3.0f * kHalfPi)};
    for (sFormUbic& slot : formation.m_Ubics)
    {
        const float dx = slot.m_Pos.x - centre.x, dz = slot.m_Pos.y - centre.y;
        const float x = dx * c - dz * s, z = dx * s + dz * c;
        const float ax = std::fabs(x), az = std::fabs(z);
        // Counted rather than branched: the quarter changes from slot to slot around the square, and a
        // mispredicted branch costs more than the three tests. A slot on the centre faces the front.
        const unsigned pastFront = !(z >= ax);
        const unsigned pastRight = pastFront & static_cast<unsigned>(!(x >= az));
        const unsigned pastRear = pastRight & static_cast<unsigned>(!(-z >= ax));
        slot.m_Ang = quarters[pastFront + pastRight + pastRear];
    }
}

CGestorFormaciones::SFit CGestorFormaciones::MakeFit(const FormationLayoutParams& request,
                                                     const game::TPosMundo* rankPoint)
{
    SFit fit;
    fit.SetReference(rankPoint != nullptr ? *rankPoint : game::TPosMundo{request.m_Pos, request.m_PosSec});
    fit.mask = request.m_pDatosTropa->m_uFlagsTipoTerreno;
    fit.heading = request.m_pDatosTropa->m_Ang;
    return fit;
}

void CGestorFormaciones::SFit::SetReference(const game::TPosMundo& point)
{
    const bool sameSector = sectorSet && point.sec == reference.sec;
    reference = point;
    if (sameSector)
        return;
    referenceSector.Set(point.sec != nullptr ? point.sec->points : std::span<TVector2>{});
    sectorSet = true;
}

void CGestorFormaciones::PlaceSlotOnMap(const FormationLayoutParams& request, sFormUbic& slot,
                                        const game::TPosMundo* rankPoint) const
{
    FitSlot(MakeFit(request, rankPoint), slot);
}

void CGestorFormaciones::FitSlot(const SFit& fit, sFormUbic& slot) const
{
    const game::TPosMundo& reference = fit.reference;
    if (reference.sec == nullptr || m_pNavMap == nullptr)
    {
        slot.m_Pos = {0.0f, 0.0f};
        slot.m_PosSec = nullptr;
        slot.m_Offset = {0.0f, 0.0f};
        return;
    }
    const uint32_t mask = fit.mask;
    const uint32_t pushMask = mask & ~kObstacleTerrain;
    game::TPosMundo target{slot.m_Pos + slot.m_Offset, nullptr};
    if (fit.referenceSector.Contains(target.pos))
        target.sec = reference.sec;
    const TVector2 direction = target.pos - reference.pos;

    // A walk towards an unknown sector ends in the sector that holds the target, which spares a search; a
    // walk within the reference sector is walkable without a step.
    game::TPosMundo stop;
    game::TSector* end = nullptr;
    if (target.sec == reference.sec || m_pNavMap->IsLineWalkable(reference, target, mask, &stop, &end))
    {
        if (target.sec == nullptr)
            target.sec = end != nullptr ? end : m_pNavMap->FindSectorAt(target.pos);
        slot.m_PosSec = target.sec;
        if (target.sec != nullptr && target.sec->terrain == kObstacleTerrain)
        {
            SnapToUsableSector(target, direction, pushMask, fit.heading);
            slot.m_Pos = target.pos;
            slot.m_PosSec = target.sec;
            slot.m_Offset = {0.0f, 0.0f};
        }
        return;
    }
    if (stop.sec == nullptr)
        return;
    stop.sec->NudgeToCentre(stop.pos);
    if (stop.sec->terrain == kObstacleTerrain)
        SnapToUsableSector(stop, direction, pushMask, fit.heading);
    slot.m_Pos = stop.pos;
    slot.m_PosSec = stop.sec;
    slot.m_Offset = {0.0f, 0.0f};
}

void CGestorFormaciones::SnapToUsableSector(game::TPosMundo& point, TVector2 direction, uint32_t mask,
                                            float heading) const
{
    if (m_pNavMap == nullptr)
        return;
    if (Dot(direction, direction) < 30.0f)
    {
        const float a = AngleWrap2Pi(heading + kHalfPi);
        direction = {std::sin(a), std::cos(a)};
    }
    game::TPosMundo ahead = point, behind = point;
    m_pNavMap->SnapAlongDirection(ahead, direction, mask);
    m_pNavMap->SnapAlongDirection(behind, direction * -1.0f, mask);
    const TVector2 toAhead = ahead.pos - point.pos, toBehind = behind.pos - point.pos;
    point = Dot(toBehind, toBehind) <= Dot(toAhead, toAhead) ? behind : ahead;
}

float CGestorFormaciones::AnchorHeight(const TVector2& anchor) const
{
    const CGrxTerrain* terrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    return terrain != nullptr ? terrain->GetHeight(anchor.x, anchor.y) : 0.0f;
}

void RegisterFormationCreators()
{
    CObjectFactory::RegisterCreator("GF_TROPA_GENERICO", &CreateProcOf<CGestorFormaciones>);
}

#include "platform/Safeguards.h"
