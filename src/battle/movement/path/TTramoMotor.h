// Route segments that the movement engines walk: points, straights, arcs and stops, their geometry, the
// turning-arc builders, the split at sector borders and the stepping of a position along a segment list.
#pragma once

#include "battle/movement/navigation/TSector.h"

#include <cstdint>
#include <vector>

namespace game
{
class CNavMap;
class CPath;

enum ETipoTramo : int
{
    TRAMO_PUNTO = 0,
    TRAMO_RECTA = 1,
    TRAMO_ARCO = 2,
    TRAMO_PARADA = 3,
};

/// Result codes of the arc builders.
enum ECodigoArco : int
{
    ARCO_DESPRECIABLE = 0, ///< the turn is negligible
    ARCO_IMPOSIBLE = 1,    ///< too sharp, or the turn runs the wrong way
    ARCO_NO_CABE = 2,      ///< the fillet does not fit its straights
    ARCO_DENTRO = 3,       ///< the target lies inside the turning circle
    ARCO_PARALELAS = 5,    ///< the moved lines do not meet in one point
    ARCO_SIN_MEMORIA = 6,
    ARCO_OK = 7,
};

/// One segment. Every kind's members are present; those of the other kinds are meaningless.
struct TTramoMotor
{
    int tipoTramo = TRAMO_PUNTO;
    bool estaExpandido = false;
    // Point.
    TPosMundo pos{};
    // Straight.
    TPosMundo posInicio{};
    TPosMundo posFin{};
    TVector2 vecDir{};
    TVector2 vecDirNorm{};
    float len = 0.0f;
    float invLen = 0.0f; ///< 0 for a straight of length 0, which a step passes over at once
    float angulo = 0.0f;
    // Arc.
    TVector2 centro{};
    float radio = 0.0f;
    float anguloInicio = 0.0f;
    float anguloFin = 0.0f;
    TPosMundo inicioCurva{};
    TPosMundo finCurva{};
    float varAngulo = 0.0f;
    float absVarAngulo = 0.0f;
    float invRadByAbsVarAngle = 0.0f; ///< 0 for an arc of length 0
    bool giroDerecha = false;

    /// True for the kinds with a shape to move along: straights and arcs.
    bool IsLineOrCurve() const { return tipoTramo == TRAMO_RECTA || tipoTramo == TRAMO_ARCO; }
    /// The sector of the segment's first position; none for a stop, which has no position.
    TSector* GetStartSector() const;
};

/// A position on a segment list.
struct TPosTramo
{
    uint32_t idx = 0;
    TTramoMotor* pTramo = nullptr;
    float lambda = 0.0f;
};

TTramoMotor* MakePoint(const TPosMundo& position, TTramoMotor* reuse = nullptr);
TTramoMotor* MakeStraight(const TPosMundo& start, const TPosMundo& end);
TTramoMotor* MakeArc(const TVector2& centre, float radius, float startAngle, float endAngle,
                     TSector* startSector, TSector* endSector);
TTramoMotor* MakeStop(TTramoMotor* reuse = nullptr);
TTramoMotor* Clone(const TTramoMotor& segment);
void RecomputeStraight(TTramoMotor& segment);
/// Recomputes an arc's ends, sweep and inverse length from its centre, radius and angles.
void RecomputeArc(TTramoMotor& segment);

bool IsMovement(const TTramoMotor& segment);
TPosMundo EndPosition(const TTramoMotor& segment);
TSector* EndSector(const TTramoMotor& segment);
float EndHeading(const TTramoMotor& segment);
float SegmentLength(const TTramoMotor& segment);
float LengthAt(const TTramoMotor& segment, float lambda);
TPosMundo PositionAt(const TPosTramo& position);
float HeadingAt(const TPosTramo& position);
void Truncate(TTramoMotor& segment, float fraction);
void JoinToArcs(TTramoMotor& straight, const TTramoMotor* before, const TTramoMotor* after);
float WheelAllowance(const TVector2& a, const TVector2& b, const TVector2& c, float halfWidth);

TTramoMotor* BuildStartArc(const TPosMundo& start, float heading, float radius, const TVector2& target,
                           int& code, const CNavMap& map);
TTramoMotor* BuildCornerArc(const TPosMundo& previous, const TPosMundo& corner, const TPosMundo& next,
                            float radius, int& code, TPosMundo* tangentIn = nullptr,
                            TPosMundo* tangentOut = nullptr);

/// Appends new segments that the caller owns.
bool SplitBySectors(const TTramoMotor& segment, uint32_t mask, CNavMap& map, std::vector<TTramoMotor*>& out);
float AdvanceOnSegment(TPosTramo& position, float distance, float& excess, TPosMundo* point = nullptr,
                       float* heading = nullptr);
float AdvanceOnSegmentChecked(TPosTramo& position, const TPosMundo& previous, const TArista* edge,
                              float distance, float& excess, const CNavMap& map, TPosMundo* point = nullptr,
                              float* heading = nullptr);
void CarryOver(TPosTramo& position, float excess, const std::vector<TTramoMotor*>& expanded,
               TPosMundo* point = nullptr, float* heading = nullptr);
bool EdgeCrossingTest(const TArista& edge, const TVector2& from, const TVector2& to, float& distance);
bool SnapToMap(TPosMundo& position, const TPosMundo& fallback, uint32_t mask, CNavMap& map);
float RemainingDistance(const TPosTramo& position, const CPath& path);
} // namespace game
