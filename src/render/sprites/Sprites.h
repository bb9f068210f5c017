// Billboards (camera-facing quads in the world) and screen sprites (quads on the virtual screen), and the
// passes that draw their bins in batches of one texture.
#pragma once

#include "core/math/Matrix4.h"
#include "core/runtime/RefCounted.h"

#include <cstdint>
#include <memory>

class CGrxVideo;

class CGrxBillboard final : public CRefCounted
{
public:
    CGrxBillboard() = default;
    uint32_t* GetColour() { return &m_uColour; }
    void SetColour(uint32_t uColour) { m_uColour = uColour; }
    void SetScale(float fX, float fY);
    void RecomputeAxes();
    /// Into the current billboard bins: the second vector when blended.
    void Submit();

    /// Holds one texture-cache reference of its own.
    void SetTexture(uint32_t uTexture);
    uint32_t GetTexture() const { return m_uTexture; }

    // Set directly by owners; RecomputeAxes after changing angle, size or scale.
    uint32_t m_uColour = 0xFFFFFFFFu;
    TVector3 m_position{0.0f, 0.0f, 0.0f};
    TVector2 m_scale{1.0f, 1.0f};
    TVector2 m_size{1.0f, 1.0f};
    TVector2 m_pivot{0.5f, 0.5f};
    float m_fAngle = 0.0f;
    float m_aUV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    TVector2 m_widthAxis{1.0f, 0.0f};
    TVector2 m_heightAxis{0.0f, 1.0f};
    uint32_t m_uSrcBlend = 5;
    uint32_t m_uDestBlend = 6;
    bool m_bBlended = false;

private:
    ~CGrxBillboard() override;
    uint32_t m_uTexture = 0;
};

/// A new billboard with a reference to the texture (0: none).
CGrxBillboard* CreateBillboard(uint32_t uTexture);
/// Loads the texture through the cache; the billboard keeps the only reference.
CGrxBillboard* CreateBillboardFromFile(const char* pszFile);

struct SGrxSpriteVertex
{
    float fX, fY, fZ, fRhw;
    uint32_t uColour;
    float fU, fV;
};

class CGrxScreenSprite final : public CRefCounted
{
public:
    CGrxScreenSprite();
    void SetTexture(uint32_t uTexture);
    void SetLayer(uint8_t uLayer);
    void SetPosition(float fX, float fY);
    void SetSize(float fWidth, float fHeight);
    void SetScale(float fX, float fY);
    void SetPivot(float fX, float fY);
    void SetAngle(float fRadians);
    void SetColour(uint32_t uColour);
    void SetUV(float fLeft, float fTop, float fRight, float fBottom);
    void RebuildVertices();
    /// Into the current sprite bins: the second vector for the second kind.
    void Submit();

    /// Replaces the sprite's video by a new one opened from the file (first sound track); whether it opened.
    bool AttachVideo(const char* pszFile, uint8_t uFlags, uint32_t uFrameRate);
    /// The video's Play, when it has an open one.
    void PlayVideo(bool bOn);
    /// The video runs out its remaining frames at the next draw.
    void SkipVideo();
    /// Decodes the video's due frames into the first level of the texture, for a playing video sprite.
    void UpdateVideo();
    CGrxVideo* GetVideo() const { return m_pVideo.get(); }

    uint32_t GetTexture() const { return m_uTexture; }
    uint32_t GetSortKey() const { return m_uSortKey; }
    uint8_t GetPriority() const { return m_uLayer; }
    const SGrxSpriteVertex* GetVertices() const { return m_aVertices; }

    uint32_t m_uSrcBlend = 5;
    uint32_t m_uDestBlend = 6;
    bool m_bSecondKind = false;

private:
    ~CGrxScreenSprite() override;

    uint32_t m_uTexture = 0;
    SGrxSpriteVertex m_aVertices[4];
    TVector2 m_position{0.0f, 0.0f};
    TVector2 m_scale{1.0f, 1.0f};
    TVector2 m_size{1.0f, 1.0f};
    TVector2 m_pivot{0.0f, 0.0f};
    float m_fAngle = 0.0f;
    float m_aUV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t m_uColour = 0xFFFFFFFFu;
    uint32_t m_uSortKey = 0;
    uint8_t m_uLayer = 0;

public:
    bool m_bVideoTexture = false;

private:
    std::unique_ptr<CGrxVideo> m_pVideo;
};

/// A new sprite with a reference to the texture (0: none).
CGrxScreenSprite* CreateSprite(uint32_t uTexture);
/// Loads the texture through the cache (one level, managed); the sprite keeps the only reference.
CGrxScreenSprite* CreateSpriteFromFile(const char* pszFile);
/// A video sprite: the video opened from the file, shown in a new texture whose sides are the powers of two
/// at or above the video's (size 0 when the video does not open); the sprite keeps the only reference.
CGrxScreenSprite* CreateVideoSprite(const char* pszFile, uint8_t uFlags, uint32_t uFrameRate);

/// The camera's world matrix, whose first two rows give billboards their right and up axes (identity until
/// a camera sets it).
void SetBillboardCameraWorld(const TMatrix4& world);
/// The camera's world matrix that billboards and particles face.
const TMatrix4& GetBillboardCameraWorld();
/// Installs the billboard and sprite passes and the layer questions in the frame hooks.
void RegisterSpriteDrawing();
