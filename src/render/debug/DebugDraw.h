// Debug drawing: lines and flat triangles in the world and on the virtual screen, recorded at any time and
// drawn by the frame's debug pass, optionally in scopes under a state block of their own.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CGrxStateBlock;

/// Creates the four dynamic buffers and the two state blocks; false when a state block cannot be made.
bool InitDebugDraw();
void ShutdownDebugDraw();
void SetDebugRecording(bool bOn);
bool GetDebugRecording();
/// Closes the implicit scope, then opens one that draws under the block (a reference is kept; null: none).
bool BeginDebugScope(CGrxStateBlock* pBlock);
/// True when the last scope was open and is now closed.
bool EndDebugScope();
void ClearDebug();
/// The debug pass.
void DrawDebug();

struct SDebugCounts
{
    uint32_t uScreenLines = 0;
    uint32_t uWorldLines = 0;
    uint32_t uWorldTriangles = 0;
    uint32_t uScreenTriangles = 0;
    uint32_t uScopes = 0;
};
SDebugCounts GetDebugCounts();

struct SDebugWorldLine
{
    TVector3 a;
    TVector3 b;
    uint32_t uColour;
};
struct SDebugWorldTriangle
{
    TVector3 a;
    TVector3 b;
    TVector3 c;
    uint32_t uColour;
};
/// The world lines and triangles recorded so far this frame.
const std::vector<SDebugWorldLine>& GetDebugWorldLines();
const std::vector<SDebugWorldTriangle>& GetDebugWorldTriangles();

void DebugDrawLine(const TVector3& a, const TVector3& b, uint32_t uColour);
void DebugDrawLine2D(const TVector2& a, const TVector2& b, uint32_t uColour);
void DebugDrawTriangle(const TVector3& a, const TVector3& b, const TVector3& c, uint32_t uColour);
void DebugDrawTriangle2D(const TVector2& a, const TVector2& b, const TVector2& c, uint32_t uColour);
void DebugDrawRect2D(const TVector2& min, const TVector2& max, uint32_t uColour);
void DebugFillRect2D(const TVector2& a, const TVector2& b, uint32_t uColour);
/// Triangles fanned from the first point (none below three points), then the closed outline if asked.
void DebugFillPolygon(const TVector3* pPoints, uint32_t uCount, uint32_t uFill, bool bOutline,
                      uint32_t uOutline);
void DebugDrawCircle(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour);
void DebugDrawCircleXY(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour);
void DebugDrawCircleYZ(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour);
void DebugDrawSphere(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour);
void DebugDrawQuad(const TVector3& a, const TVector3& b, uint32_t uColour);
void DebugDrawBox(const TVector3& a, const TVector3& b, uint32_t uColour);
void DebugDrawCross(const TVector3& c, float s, uint32_t uColour);
void DebugDrawStar(const TVector3& c, float s, uint32_t uColour);
void DebugDrawArrow(const TVector3& a, const TVector3& b, float fHeadWidth, float fHeadLength,
                    uint32_t uColour);
void DebugDrawArrow2D(const TVector2& a, const TVector2& b, float fHeadWidth, float fHeadLength,
                      uint32_t uColour);
void DebugDrawArrowSized(const TVector3& a, const TVector3& b, float fSize, uint32_t uColour);
/// Nothing for a length of 0; else an arrow from p along (sin angle, 0, cos angle).
void DebugDrawHeadingArrow(const TVector3& p, float fAngle, float fLength, float fHeadWidth,
                           float fHeadLength, uint32_t uColour);
/// World points (x, y, z) of (x, z) points at one height; records nothing.
std::vector<TVector3> DebugLiftPolygon(const TVector2* pPoints, uint32_t uCount, float fHeight);
void DebugFillDisc(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour);
void DebugFillDiscTwoSided(const TVector3& c, float r, uint32_t uSegments, uint32_t uColour);
void DebugFillLine2D(const TVector2& a, const TVector2& b, uint32_t uColour, float fWidth);
/// A band of two triangles (four when two-sided); zero side directions mean square to the segment.
void DebugFillBand(const TVector3& a, const TVector3& b, uint32_t uColour, float fWidth, bool bTwoSided,
                   const TVector3& sideA, const TVector3& sideB);
void DebugFillArrow(const TVector3& a, const TVector3& b, float fHeadWidth, float fHeadLength,
                    float fBandWidth, uint32_t uColour);
void DebugFillStar(const TVector3& c, float s, uint32_t uColour, float fWidth, bool bTwoSided);
/// Layered translucent bands along a closed polygon: levels L down to 0, each lower by the drop and spread
/// inward and outward along the corners' mitres; a negative level count draws nothing.
void DebugDrawFence(const TVector3* pPoints, uint32_t uCount, uint32_t uColour, float fBandWidth,
                    int32_t iLevels, float fSpread, float fBaseHeight, float fLevelDrop, float fSlopeDivisor,
                    uint32_t uAlpha);
