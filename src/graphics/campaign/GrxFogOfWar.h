// Kind 26: the campaign map's fog of war, an animated model whose fog texture is painted on the CPU from the
// reference points of its viewers, once after loading and again after a viewer is hidden or shown.
#pragma once

#include "graphics/campaign/FogPaint.h"
#include "graphics/campaign/FogViewer.h"
#include "graphics/scene/GrxModelObjects.h"

#include <cstdint>
#include <vector>

namespace game
{
/// The fog file the campaign map loads.
inline constexpr const char* kFogDefinitionFile = "Game/GameModes/Gestion/Mapa/Niebla/Niebla.sb";

class CGrxFogOfWar final : public CGrxAnimatedModel, public IFogListener
{
public:
    /// The layer mode the fog plane draws with.
    static constexpr uint32_t kFogLayerMode = 15;

    ~CGrxFogOfWar() override;

    void Update() override;
    void ReleaseResources() override;
    /// Whether the model had a fog plane: a vertex-animated mesh whose first material has a second stage
    /// with a texture. D1, D2 and SAT are read either way.
    bool LoadDefinition(const StrHandle& hFile);
    void AddViewer(IFogViewer* pViewer);
    void Invalidate() override { m_bPainted = false; }

    bool IsLoaded() const { return m_bLoaded; }
    bool IsPainted() const { return m_bPainted; }
    uint32_t GetFogTexture() const { return m_uTexture; }
    uint32_t GetTextureWidth() const { return m_uWidth; }
    uint32_t GetTextureHeight() const { return m_uHeight; }
    const SFogRule& GetRule() const { return m_rule; }
    const std::vector<IFogViewer*>& GetViewers() const { return m_vViewers; }
    const StrHandle& GetDefinitionFile() const { return m_hFile; }
    /// Repaints done since loading (each a full pass over the texture).
    uint32_t GetPaintCount() const { return m_uPaints; }

private:
    /// Finds the fog plane and its texture; false when the model has none.
    bool TakeFogPlane();
    void Paint();

    bool m_bLoaded = false;
    bool m_bPainted = false;
    std::vector<IFogViewer*> m_vViewers;
    uint32_t m_uTexture = 0; ///< held by the plane's material
    uint32_t m_uWidth = 0;
    uint32_t m_uHeight = 0;
    SFogRule m_rule;
    StrHandle m_hFile;
    uint32_t m_uPaints = 0;
};
} // namespace game
