// CGrxArena: the blowing sand of the weather, a textured mesh over the terrain drawn once per wind layer,
// each layer scrolled by its noisy wind, the sheet tilted towards a camera that looks at the horizon.
#pragma once

#include "core/math/Matrix4.h"
#include "core/math/Noise.h"
#include "core/procs/UpdateRegistry.h"
#include "graphics/weather/WeatherFade.h"

#include <cstdint>
#include <vector>

class CGrxCameraNode;
class CGrxIndexBuffer;
class CGrxStateBlock;
class CGrxVertexBuffer;

namespace game
{
class IGroundSource;
struct TDefArena;

class CGrxArena final : public IUpdatable
{
public:
    /// One wind layer as it runs.
    struct SLayer
    {
        TMatrix4 texture{};
        float fScroll = 0.0f;
        Noise1D dirNoise;
        Noise1D speedNoise;
    };

    /// One wind layer as the entry gives it.
    struct SLayerDef
    {
        float fOffset = 0.0f;
        float fSpeed = 0.0f;
        float fDir = 0.0f;
        float afDirNoise[2] = {0.0f, 0.0f};
        float afSpeedNoise[2] = {0.0f, 0.0f};
    };

    /// Without a ground source (the naval battle) no mesh is built and nothing is drawn.
    explicit CGrxArena(IGroundSource* pGround);
    ~CGrxArena() override;
    CGrxArena(const CGrxArena&) = delete;
    CGrxArena& operator=(const CGrxArena&) = delete;

    /// Takes the entry's layers and values, starts a fade to its opacity and builds the mesh if needed.
    void SetParams(const TDefArena& def);
    /// Fades to the opacity over the entry's fade time; at once without one.
    void FadeTo(float fOpacity);
    bool IsFaded() const { return m_fade.bDone; }
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return m_bEnabled; }
    /// A mesh exists and the entry's values were taken.
    bool IsReady() const { return m_bReady; }
    bool HasMesh() const { return m_bMeshBuilt; }

    void Update(float frameMs) override;
    void Draw();

    float GetOpacity() const { return m_fOpacity; }
    size_t GetLayerCount() const { return m_vLayers.size(); }
    const SLayer& GetLayer(size_t uIndex) const { return m_vLayers[uIndex]; }
    /// The world transform each layer was drawn with in the last Draw.
    const std::vector<TMatrix4>& GetDrawnTransforms() const { return m_vDrawn; }
    uint32_t GetVertexCount() const { return m_uVertexCount; }
    uint32_t GetIndexCount() const { return m_uIndexCount; }
    CGrxVertexBuffer* GetVertexBuffer() const { return m_pVertices; }

    /// The tilt of the sheet towards the camera at a camera pitch (positive looking down).
    static float Tilt(float fPitch, float fRotMax, float fInclCam);
    /// The sheet's world transform for a camera world matrix (rows right, up, forward, position).
    TMatrix4 SheetTransform(const TMatrix4& camera) const;

private:
    bool BuildMesh();
    void ReleaseMesh();
    void UpdateLayer(SLayer& layer, const SLayerDef& def, float frameMs);

    bool m_bEnabled = false;
    bool m_bMeshBuilt = false;
    bool m_bReady = false;
    CGrxVertexBuffer* m_pVertices = nullptr;
    CGrxIndexBuffer* m_pIndices = nullptr;
    CGrxStateBlock* m_pStates = nullptr;
    uint32_t m_uVertexCount = 0;
    uint32_t m_uIndexCount = 0;
    uint32_t m_uTriangleCount = 0;
    float m_afTexScale[2] = {0.0f, 0.0f};
    std::vector<SLayer> m_vLayers;
    float m_fElapsed = 0.0f; ///< seconds
    float m_fOpacity = 0.0f;
    SWeatherFade m_fade;
    int32_t m_iGridSize = 0;
    uint32_t m_uTexture = 0;
    float m_fDens = 0.0f;
    float m_fInterp = 0.0f;
    float m_fRotMax = 0.0f;
    float m_fInclCam = 0.0f;
    float m_fOffCam = 0.0f;
    std::vector<SLayerDef> m_vLayerDefs;
    IGroundSource* m_pGround;
    std::vector<TMatrix4> m_vDrawn;
};
} // namespace game
