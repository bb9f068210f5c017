// Screen sprites (kind 2), world sprites (kind 3), on-screen texts (kind 4) and video sprites (kind 5): one
// renderer quad or text mesh each, shown by putting it into one of the render world's numbered 2-D layers.
#pragma once

#include "core/math/Matrix4.h"
#include "graphics/scene/GrxObject.h"
#include "render/frame/GrxWorld.h"

#include <cstdint>

class CGrxBillboard;
class CGrxScreenSprite;
class CGrxTextMesh;

namespace game
{
class CGrxSprite : public CGrxObject
{
public:
    CGrxSprite();
    ~CGrxSprite() override;

    int32_t GetType() const override { return kGrxSprite; }
    const StrHandle& GetName() const override { return m_hName; }
    /// Puts the quad into its layer or takes it out; nothing when unchanged.
    void SetVisible(bool bVisible) override;
    bool IsVisible() const override { return m_bVisible; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;

    /// A picture at its own size; false, the sprite empty and hidden, when it cannot be loaded.
    bool LoadFromFile(const StrHandle& hFile, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t layer);
    /// The same from a loaded texture (the sprite takes a reference of its own).
    bool LoadFromTexture(uint32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                         int32_t layer);
    /// An untextured quad: the plain white texture, so that the quad shows its colour alone.
    bool LoadPlain(int32_t x, int32_t y, int32_t width, int32_t height, int32_t layer);
    /// A hidden sprite stays hidden.
    void SetLayer(int32_t layer);
    int32_t GetLayer() const { return m_iLayer; }
    void SetPosition(int32_t x, int32_t y);
    int32_t GetX() const { return m_iX; }
    int32_t GetY() const { return m_iY; }
    void SetSize(int32_t width, int32_t height);
    /// Order inside the layer: a higher priority is drawn later, over a lower one. Kept across reloads.
    void SetPriority(uint8_t priority);
    uint8_t GetPriority() const { return m_uPriority; }
    /// Texel coordinates of the picture's part to show; nothing without a readable texture.
    void SetSourceRect(float x0, float y0, float x1, float y1);
    void SetRotation(float radians);
    void SetPivot(float px, float py);
    /// The packed colour of the texel under a screen point of the sprite; 0 when the texture cannot be read.
    uint32_t GetTexelAt(int32_t x, int32_t y);
    void SetBlend(uint32_t source, uint32_t destination);
    void SetAlphaByte(uint32_t alpha);
    void SetForceBlend(bool bForce) { m_bForceBlend = bForce; }
    /// The colour from its red, green and blue bytes and the alpha from its alpha byte.
    void SetColourARGB(uint32_t colour);
    bool IsLoaded() const { return m_bLoaded; }
    uint32_t GetPackedColour() const { return m_uColour; }
    bool IsBlended() const { return m_bBlended; }
    CGrxScreenSprite* GetQuad() const { return m_pQuad; }

protected:
    /// Takes the quad and one texture reference; opaque white when asked.
    bool Make(CGrxScreenSprite* pQuad, uint32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
              int32_t layer, bool bWhite);

    StrHandle m_hName;
    CGrxScreenSprite* m_pQuad = nullptr;
    uint32_t m_uTexture = 0;
    CGrxRenderLayer::TSpriteHandle m_entry{};
    bool m_bInLayer = false;
    int32_t m_iLayer = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    uint8_t m_uPriority = 0;
    uint32_t m_uColour = 0xFFFFFFFFu;
    float m_aSource[4] = {0.0f, 0.0f, 1.0f, 1.0f}; ///< the shown part of the texture, as fractions
    bool m_bForceBlend = false;
    bool m_bBlended = false;
    bool m_bVisible = false;
    bool m_bLoaded = false;
};

/// A picture or a video on the screen.
class CGrxMovieSprite final : public CGrxSprite
{
public:
    int32_t GetType() const override { return kGrxMovieSprite; }
    /// A video quad whose texture has the video's sides rounded up to powers of two; the colour is kept.
    /// False, the sprite empty and hidden, when the video does not open.
    bool LoadFromFile(const StrHandle& hFile, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t layer, uint8_t flags = 0, uint32_t frameRate = 0);
    /// On: plays, with its sound unless opened without; off: silent, back at frame 1, stopped.
    void PlayVideo(bool bOn);
    /// The video runs to its end at its next update.
    void SkipVideo();
    /// Percent of the full volume for the video's sound tracks.
    void SetVideoVolume(int32_t percent);
    /// True once the video shows its last frame; false without a video.
    bool IsLastFrameShown() const;
    bool IsVideoPlaying() const;
};

/// A picture on a quad placed at a point of the world.
class CGrxWorldSprite final : public CGrxObject
{
public:
    CGrxWorldSprite();
    ~CGrxWorldSprite() override;

    int32_t GetType() const override { return kGrxWorldSprite; }
    const StrHandle& GetName() const override { return m_hName; }
    void SetVisible(bool bVisible) override;
    bool IsVisible() const override { return m_bVisible; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;

    /// A picture loaded with the texture cache's defaults; false, the sprite empty and hidden, when it cannot
    /// be loaded.
    bool LoadFromFile(const StrHandle& hFile, const TVector3& position, int32_t width, int32_t height,
                      int32_t layer);
    bool LoadFromTexture(uint32_t texture, const TVector3& position, int32_t width, int32_t height,
                         int32_t layer);
    void SetLayer(int32_t layer);
    int32_t GetLayer() const { return m_iLayer; }
    void SetPosition(const TVector3& position);
    void SetSize(int32_t width, int32_t height);
    void SetSourceRect(float x0, float y0, float x1, float y1);
    void SetRotation(float radians);
    void SetPivot(float px, float py);
    void SetBlend(uint32_t source, uint32_t destination);
    void SetAlphaByte(uint32_t alpha);
    void SetForceBlend(bool bForce) { m_bForceBlend = bForce; }
    void SetColourARGB(uint32_t colour);
    bool IsLoaded() const { return m_bLoaded; }
    uint32_t GetPackedColour() const { return m_uColour; }
    CGrxBillboard* GetQuad() const { return m_pQuad; }

private:
    bool Make(uint32_t texture, const TVector3& position, int32_t width, int32_t height, int32_t layer);

    StrHandle m_hName;
    CGrxBillboard* m_pQuad = nullptr;
    uint32_t m_uTexture = 0;
    CGrxRenderLayer::TBillboardHandle m_entry{};
    bool m_bInLayer = false;
    int32_t m_iLayer = 0;
    TVector3 m_position{0.0f, 0.0f, 0.0f};
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    uint32_t m_uColour = 0xFFFFFFFFu;
    bool m_bForceBlend = false;
    bool m_bVisible = false;
    bool m_bLoaded = false;
};

/// A text's drop shadow: off, or drawn under every glyph in its colour (ARGB), moved right and down by the
/// distance.
struct SGrxTextShadow
{
    bool bOn = false;
    uint32_t uColour = 0x80000000u;
    int32_t iDistance = 2;
    bool operator==(const SGrxTextShadow&) const = default;
};

class CGrxText final : public CGrxObject
{
public:
    CGrxText();
    ~CGrxText() override;

    int32_t GetType() const override { return kGrxText; }
    const StrHandle& GetName() const override { return m_hText; }
    void SetVisible(bool bVisible) override;
    bool IsVisible() const override { return m_bVisible; }
    void Update() override;
    void ReleaseResources() override;
    /// The packed colour (alpha included) to the text mesh when it differs from the last one or is forced.
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;

    /// Colour bytes in memory order blue, green, red (the packed value's bytes 0, 1, 2). The text is narrow
    /// or wide as its handle holds it. False when the font index has no font or the mesh cannot be built.
    bool Create(int32_t font, int32_t x, int32_t y, const StrHandle& hText, uint32_t colourBytes, float scale,
                int32_t layer, const SGrxTextShadow& shadow = {});
    /// Nothing when every value is the present one; only a new colour is applied at once; anything else
    /// rebuilds the text, which keeps its visibility.
    bool Reconfigure(int32_t font, int32_t x, int32_t y, const StrHandle& hText, uint32_t colourBytes,
                     float scale, int32_t layer, const SGrxTextShadow& shadow = {});
    /// Rebuilds at the new position, keeping colour and visibility.
    void MoveTo(int32_t x, int32_t y);
    void SetLayer(int32_t layer);
    /// Order among the sprites of its layer (255, the default, over all of them); kept across rebuilds.
    void SetPriority(uint8_t priority);
    uint8_t GetPriority() const { return m_uPriority; }
    float GetTextWidth() const;
    float GetTextHeight() const;
    /// Another text's width in this text's font and scale.
    float MeasureText(const StrHandle& hText) const;
    uint32_t GetPackedColour() const { return m_uPacked; }
    bool IsLoaded() const { return m_pMesh != nullptr; }
    const SGrxTextShadow& GetShadow() const { return m_shadow; }
    CGrxTextMesh* GetMesh() const { return m_pMesh; }

private:
    bool Build();

    int32_t m_iFont = -1; ///< holds a reference while the text is built
    CGrxTextMesh* m_pMesh = nullptr;
    CGrxRenderLayer::TTextMeshHandle m_entry{};
    bool m_bInLayer = false;
    StrHandle m_hText;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    float m_fScale = 1.0f;
    int32_t m_iLayer = 0;
    bool m_bVisible = false;
    uint32_t m_uPacked = 0xFFFFFFFFu;
    bool m_bForceColour = false;
    uint32_t m_uColourBytes = 0;
    SGrxTextShadow m_shadow;
    uint8_t m_uPriority = 255;
};

/// The one plain white texture of the graphic objects (untextured sprites), made at its first use; 0 when
/// no texture can be made.
uint32_t GetPlainTexture();
/// Gives the plain texture back (scene manager shutdown); the next use makes a new one.
void ReleasePlainTexture();

/// Registers kinds 2, 4 and 5 with the scene manager (world sprites are made directly).
void RegisterSpriteKinds();
} // namespace game
