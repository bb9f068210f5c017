// The sea of a naval battle: one vertex grid built from the wave field and drawn as tiles over the sea area
// where the camera sees them, its height queries, its normal map, and its overlay strips.
#pragma once

#include "core/math/Box.h"
#include "graphics/environment/OceanParams.h"
#include "graphics/scene/GrxModelObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGrxVertexBuffer;
class CGrxIndexBuffer;
class CGrxPixelShader;
class CGrxStateBlock;
struct Frustum;

namespace game
{
class COceanStrip;
class COceanWaves;

/// A node of the tile tree: its box (y 0), its bounding sphere and four children, none for a leaf.
class COceanTile final
{
public:
    CAABB m_box{};
    Sphere m_sphere{};
    std::vector<std::unique_ptr<COceanTile>> m_vChildren;
};

/// A vertex of the sea grid (XYZ | NORMAL | TEX1).
struct SOceanVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SOceanVertex) == 32);

inline constexpr uint32_t kOceanDrawSea = 1;
inline constexpr uint32_t kOceanDrawDecals = 2;
inline constexpr uint32_t kOceanDrawReflections = 4;

class COceanSurface final : public IOceanSurface
{
public:
    static constexpr const char* kPixelShaderFile = "Engine/OceanSurface.psh";
    static constexpr const char* kReflectionTexture = "textures/refBarco.tga";
    /// Vertex-shader table entries of the two paths.
    static constexpr uint32_t kPixelPathShader = 6;
    static constexpr uint32_t kFixedPathShader = 8;

    /// Null, with one log line giving the reason, for parameters that describe no sea or when the device
    /// cannot hold it. Without `bAllowPixelShader` the fixed-function path is taken even where pixel shaders
    /// run.
    static COceanSurface* Create(const SOceanParams& params, bool bAllowPixelShader = true);
    static COceanSurface* Create();
    ~COceanSurface() override;

    void Update(float fMilliseconds) override;
    void Enable(bool bOn) override;
    void Draw() override;
    /// From the stepped field once `AdvanceStep` has run, else from the drawn one.
    float GetHeight(float x, float z) override;

    /// Moves the sea on a game's fixed step: from the first call on, the heights it answers are those at the
    /// steps' time, whatever frames were drawn meanwhile, so that machines playing in lockstep read the same
    /// sea. The drawn waves then follow that clock (`FollowStep`).
    void AdvanceStep(float fStepMs);
    /// Draws the waves a share (0 at a step, towards 1 before the next) of a step past the last step's time;
    /// nothing for a sea not on a step clock.
    void FollowStep(float fFraction);
    bool IsStepped() const { return m_pStepWaves != nullptr; }
    double GetStepTimeMs() const { return m_dStepTimeMs; }

    /// The wave displacement at world (x, z) in world units, from the last simulated field.
    TVector3 GetDisplacement(float x, float z) const;
    /// The same, and the wave normal (slope x, 64, slope z).
    TVector3 GetDisplacementAndNormal(float x, float z, TVector3& normal) const;

    /// Null when the strip cannot be made (fewer than 2 rows or columns, too many vertices, a texture name
    /// outside the data tree).
    COceanStrip* AddDecal(uint32_t uRows, uint32_t uColumns, const char* pszTexture);
    COceanStrip* AddReflection(uint32_t uRows, uint32_t uColumns, const char* pszTexture);
    /// Destroys a strip of either list; a strip the surface does not hold is left alone.
    void RemoveStrip(COceanStrip* pStrip);

    /// Writes the n x n grid of the present field; the last column and row repeat the first ones one tile
    /// further on.
    void FillGrid(SOceanVertex* pOut);
    /// The leaves of the tile tree the frustum sees, in tree order.
    void CollectVisibleTiles(const Frustum& frustum);

    uint32_t m_uFlags = kOceanDrawSea | kOceanDrawDecals | kOceanDrawReflections;
    bool m_bDebugTiles = false;

    const SOceanParams& GetParams() const { return m_params; }
    const COceanWaves& GetWaves() const { return *m_pWaves; }
    const COceanTile& GetTileRoot() const { return *m_pRoot; }
    const std::vector<const COceanTile*>& GetVisibleTiles() const { return m_vVisible; }
    const std::vector<COceanStrip*>& GetDecals() const { return m_vDecals; }
    const std::vector<COceanStrip*>& GetReflections() const { return m_vReflections; }
    bool UsesPixelShader() const { return m_bPixelShader; }
    uint32_t GetNormalMap() const { return m_uNormalMap; }
    uint32_t GetTextureOfPath() const { return m_bPixelShader ? m_uPixelTexture : m_uFixedTexture; }
    float GetTimeMs() const { return m_fTimeMs; }
    /// The constant registers 0 to 17 as last loaded (4 floats each).
    const float* GetConstants() const { return m_afConstants; }

private:
    COceanSurface() = default;
    bool Build(const SOceanParams& params, bool bAllowPixelShader);
    void BuildStates();
    void BuildTiles();
    void RebuildNormalMap();
    void StepDrawnWaves(float fTimeMs);
    void LoadConstants();
    void DrawSea();
    void DrawDecals();
    void DrawReflections();
    COceanStrip* AddStrip(uint32_t uRows, uint32_t uColumns, const char* pszTexture, bool bReflection);
    uint32_t Cell(float x, float z) const;

    SOceanParams m_params;
    std::unique_ptr<COceanWaves> m_pWaves;
    std::unique_ptr<COceanWaves> m_pStepWaves; ///< the heights the step clock answers, null until it runs
    double m_dStepTimeMs = 0.0;
    float m_fStepMs = 0.0f; ///< the length of the last step, which the drawn waves may run ahead by
    std::unique_ptr<COceanTile> m_pRoot;
    float m_fSpacing = 0.0f;
    bool m_bHardwareVertices = false;
    bool m_bPixelShader = false;
    float m_fTimeMs = 0.0f;
    CGrxVertexBuffer* m_pVertices = nullptr;
    CGrxIndexBuffer* m_pIndices = nullptr;
    CGrxVertexBuffer* m_pStripVertices = nullptr;
    uint32_t m_uIndexCount = 0;
    CGrxStateBlock* m_pPixelStates = nullptr;
    CGrxStateBlock* m_pFixedStates = nullptr;
    CGrxStateBlock* m_pDecalStates = nullptr;
    CGrxStateBlock* m_pReflectionStates = nullptr;
    CGrxPixelShader* m_pPixelShader = nullptr;
    uint32_t m_uNormalMap = 0;
    uint32_t m_uPixelTexture = 0;
    uint32_t m_uFixedTexture = 0;
    uint32_t m_uReflectionTexture = 0;
    std::vector<const COceanTile*> m_vVisible;
    std::vector<SOceanVertex> m_vSeamRow;
    std::vector<COceanStrip*> m_vDecals;
    std::vector<COceanStrip*> m_vReflections;
    float m_afConstants[18 * 4] = {};
};

/// Registers the sea with the ocean object's factory and the render world's ocean hook.
void StartOceanRendering();
void StopOceanRendering();
} // namespace game
