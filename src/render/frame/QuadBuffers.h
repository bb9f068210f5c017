// The shared quad buffers (world-space and screen-space), the cursor through which the passes stream vertices
// into a dynamic buffer, and the scale from the 1024 by 768 virtual screen to the back buffer.
#pragma once

#include "app/VirtualScreen.h"
#include "render/device/GrxResources.h"

#include <cstdint>

inline constexpr uint32_t kQuadVertexCount = 16384;
inline constexpr uint32_t kQuadIndexCount = 24576;
inline constexpr uint32_t kWorldQuadVertexSize = 24;
inline constexpr uint32_t kScreenQuadVertexSize = 28;
inline constexpr uint32_t kWorldQuadFvf = 0x142;  ///< position, diffuse, one texture pair
inline constexpr uint32_t kScreenQuadFvf = 0x144; ///< pre-transformed position, diffuse, one texture pair

/// Both return true when the pair exists afterwards.
bool CreateWorldQuadBuffers();
void ReleaseWorldQuadBuffers();
bool CreateScreenQuadBuffers();
void ReleaseScreenQuadBuffers();
CGrxVertexBuffer* GetWorldQuadVertices();
CGrxIndexBuffer* GetWorldQuadIndices();
CGrxVertexBuffer* GetScreenQuadVertices();
CGrxIndexBuffer* GetScreenQuadIndices();

/// Appends the vertices of the passes of one frame one after another in a dynamic buffer.
class CGrxDynamicCursor
{
public:
    void Init(CGrxVertexBuffer* pBuffer);
    /// Locks room for n vertices (0: all that is free) and returns it; null when n exceeds the buffer or the
    /// lock fails. The caller writes, calls Unlock, then Written with the count it wrote.
    void* Reserve(uint32_t uCount);
    void Unlock();
    /// Vertices written since Reserve; more than were reserved counts as what was reserved.
    void Written(uint32_t uCount);
    /// The next batch starts on a quad boundary.
    void Align4();
    /// One indexed triangle list over the quads written since Reserve.
    bool DrawQuads();

    uint32_t Capacity() const { return m_uCapacity; }
    uint32_t Start() const { return m_uStart; }
    uint32_t WrittenCount() const { return m_uWritten; }

private:
    CGrxVertexBuffer* m_pBuffer = nullptr;
    uint32_t m_uCapacity = 0;
    uint32_t m_uStart = 0;
    uint32_t m_uWritten = 0;
    uint32_t m_uReserved = 0;
};

/// The factors that the sprite, text and debug-line drawing apply to x and y; each keeps its own copy.
struct SScreenScale
{
    float fX = 1.0f;
    float fY = 1.0f;
};

enum class EScreenScaleUser : uint32_t
{
    Sprites,
    Texts,
    DebugLines,
    Count
};

/// The back buffer's size was set: every user's factors become width / 1024 and height / 768.
void SetScreenScale(uint32_t uBackBufferWidth, uint32_t uBackBufferHeight);
SScreenScale GetScreenScale(EScreenScaleUser user);
void ResetScreenScale();
