// Screen, world and video sprites and on-screen texts.
#include "graphics/scene/GrxSprites.h"

#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"
#include "render/sprites/Sprites.h"
#include "render/text/Font.h"
#include "render/video/GrxVideo.h"

#include <algorithm>
#include <cstring>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Null when there is no render world, so callers must test the result before using it.
CGrxRenderLayer* Layer(int32_t index)
{
    CGrxWorld* pWorld = GetGrxWorld();
    return pWorld != nullptr ? pWorld->GetLayer(index) : nullptr;
}

/// Puts an item into its layer (keeping its entry) or takes it out by that entry.
template <typename T, typename THandle>
void PlaceInLayer(bool bShow, int32_t layer, T* pItem, THandle& entry, bool& bInLayer,
                  THandle (CGrxRenderLayer::*pfnAdd)(T*), void (CGrxRenderLayer::*pfnRemove)(THandle))
{
    // The layer is looked up by number on each call and no pointer to it is kept, so the world may
    // come and go between showing and hiding. The number must be the one used when the item was
    // added.
    CGrxRenderLayer* pLayer = Layer(layer);
    if (bShow)
    {
        if (pLayer != nullptr && pItem != nullptr)
        {
            // The entry is meaningful only while bInLayer is true; both are set together here, and
            // removal relies on that pairing.
            entry = (pLayer->*pfnAdd)(pItem);
            bInLayer = true;
        }
        return;
    }
    if (bInLayer && pLayer != nullptr)
        (pLayer->*pfnRemove)(entry);
    // Cleared even when the layer is gone, so an old entry is not handed to a later world's layer.
    bInLayer = false;
}

/// A shown object is hidden, moved and shown again; a hidden one only changes its layer.
template <typename TObject> void ChangeLayer(TObject& object, int32_t& current, int32_t layer)
{
    if (layer == current)
        return;
    // Hiding must happen while current still holds the old number, because SetVisible removes the
    // item from the layer that number names. Changing it first would hand the entry to the wrong
    // layer.
    const bool bVisible = object.IsVisible();
    if (bVisible)
        object.SetVisible(false);
    current = layer;
    if (bVisible)
        object.SetVisible(true);
}

// Maps 0 to 1 onto 0 to 255, cutting off the fraction: 0.5 gives 127.5 and so 127. The clamp keeps
// the result within eight bits, as a larger value would spill into the neighbouring channel when
// shifted.
uint32_t Byte(float value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f);
}

/// Red, green and blue into a packed colour, its alpha byte kept.
uint32_t WithColour(uint32_t packed, const SGrxColour& colour)
{
    // For example, 0x80FFFFFF with red 1, green 0 and blue 0 becomes 0x80FF0000.
    return (packed & 0xFF000000u) | (Byte(colour.r) << 16) | (Byte(colour.g) << 8) | Byte(colour.b);
}

// Replaces the top byte alone: 0xFFFF0000 with alpha 0.5 becomes 0x7FFF0000.
uint32_t WithAlpha(uint32_t packed, float alpha)
{
    return (packed & 0x00FFFFFFu) | (Byte(alpha) << 24);
}

/// Blending after an alpha pass: always with force blend, else as the pass says when it changed.
void UpdateBlend(bool& bBlended, bool bForce, bool bChanged, bool bTranslucent)
{
    // When neither forced nor changed, the flag keeps its value. Switching force off therefore
    // does not end blending by itself; the next pass that reports a change decides.
    if (bForce)
        bBlended = true;
    else if (bChanged)
        bBlended = bTranslucent;
}

// Splits a packed ARGB value and sends it through the object's own colour and alpha setters
// instead of writing to its quad. 0x80FF0000 gives red 1, green and blue 0, and alpha 128/255,
// about 0.502.
void SetObjectColourARGB(CGrxObject& object, uint32_t colour)
{
    object.SetColourNow(static_cast<float>((colour >> 16) & 0xFFu) / 255.0f,
                        static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
                        static_cast<float>(colour & 0xFFu) / 255.0f);
    object.SetAlpha(static_cast<float>(colour >> 24) / 255.0f);
}

/// Gives back the quad and the sprite's texture reference.
template <typename TQuad> void ReleaseQuad(TQuad*& pQuad, uint32_t& texture)
{
    // The quad goes first, while the sprite's own reference still holds the texture. Both
    // variables are then reset, so a second call does nothing.
    if (pQuad != nullptr)
        pQuad->Release();
    pQuad = nullptr;
    if (texture != 0)
        GetTextureCache().Release(texture);
    texture = 0;
}

/// The texture with a reference for the sprite; 0 when the cache has no such texture.
uint32_t ReferenceTexture(uint32_t texture)
{
    // The returned id doubles as the success flag. The reference added here is the one ReleaseQuad
    // later gives back, so a caller that gets an id must store it in the sprite.
    if (texture == 0 || GetTextureCache().GetTexture(texture) == nullptr)
        return 0;
    GetTextureCache().AddRef(texture);
    return texture;
}

/// Texel coordinates as fractions of the texture's size; false without a readable texture.
bool TexelsToFractions(uint32_t texture, const float (&texels)[4], float (&fractions)[4])
{
    CGrxBaseTexture* pTexture = texture != 0 ? GetTextureCache().GetTexture(texture) : nullptr;
    SGrxSurfaceDesc desc{};
    // The size test also guards the divisions below. On false the fractions stay untouched, so
    // callers keep their previous rectangle.
    if (pTexture == nullptr || !pTexture->GetLevelDesc(0, &desc) || desc.uWidth == 0 || desc.uHeight == 0)
        return false;
    // Even entries are horizontal and odd ones vertical. On a 64 by 32 texture, texels 16, 8, 48,
    // 24 become 0.25, 0.25, 0.75, 0.75.
    for (int i = 0; i < 4; i += 2)
    {
        fractions[i] = texels[i] / static_cast<float>(desc.uWidth);
        fractions[i + 1] = texels[i + 1] / static_cast<float>(desc.uHeight);
    }
    return true;
}

/// The plain texture and the texture behind its id, so that an id the cache has since given to another
/// texture is never released as ours.
struct SPlainTexture
{
    uint32_t uId = 0;
    CGrxBaseTexture* pTexture = nullptr;
};

// The single record shared by GetPlainTexture and ReleasePlainTexture, made when first asked for.
SPlainTexture& PlainTexture()
{
    static SPlainTexture s_plain;
    return s_plain;
}

constexpr uint32_t kPlainTextureSide = 4;

/// A small texture of opaque white texels.
uint32_t MakePlainTexture()
{
    // One mip level is enough to lock and fill by hand. The new reference passes to the caller on
    // success; each failure path below gives it back once the id is non-zero.
    const uint32_t texture =
        GetTextureCache().Create(kPlainTextureSide, kPlainTextureSide, 1, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    CGrxBaseTexture* pTexture = texture != 0 ? GetTextureCache().GetTexture(texture) : nullptr;
    D3DLOCKED_RECT locked{};
    if (pTexture == nullptr || !pTexture->LockRect(0, nullptr, &locked, 0))
    {
        if (texture != 0)
            GetTextureCache().Release(texture);
        return 0;
    }
    // A row takes 4 texels of 4 bytes, so the pitch must be at least 16. This also rejects a
    // negative pitch, which would break the unsigned offset used for the rows.
    const bool bWritable =
        locked.pBits != nullptr && locked.Pitch >= static_cast<int32_t>(kPlainTextureSide * sizeof(uint32_t));
    // Rows are stepped by the pitch, which may be larger than 16 bytes. Filling with 0xFF makes
    // each texel 0xFFFFFFFF, opaque white.
    if (bWritable)
        for (uint32_t row = 0; row < kPlainTextureSide; ++row)
            std::memset(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch, 0xFF,
                        kPlainTextureSide * sizeof(uint32_t));
    // The lock was taken, so it is ended whether or not the texels could be written, and before
    // the texture may be released.
    pTexture->UnlockRect(0);
    if (!bWritable)
    {
        GetTextureCache().Release(texture);
        return 0;
    }
    return texture;
}
} // namespace

uint32_t GetPlainTexture()
{
    SPlainTexture& plain = PlainTexture();
    // The id alone is not enough: it must still lead to the remembered texture. Otherwise a new
    // one is made, and after a failure the stored 0 makes the next call try again.
    if (plain.uId != 0 && GetTextureCache().GetTexture(plain.uId) == plain.pTexture)
        return plain.uId;
    plain.uId = MakePlainTexture();
    plain.pTexture = plain.uId != 0 ? GetTextureCache().GetTexture(plain.uId) : nullptr;
    return plain.uId;
}

void ReleasePlainTexture()
{
    SPlainTexture& plain = PlainTexture();
    // Gives back only the reference held by this record. Sprites made by LoadPlain hold their own
    // and release it themselves.
    if (plain.uId != 0 && GetTextureCache().GetTexture(plain.uId) == plain.pTexture)
        GetTextureCache().Release(plain.uId);
    plain = {};
}

CGrxSprite::CGrxSprite()
{
    SetAlphaMode(1);
}

CGrxSprite::~CGrxSprite()
{
    // A virtual call in a destructor runs this class's version, so the quad is hidden and released
    // here while the members still exist.
    ReleaseResources();
}

void CGrxSprite::SetVisible(bool bVisible)
{
    if (bVisible == m_bVisible)
        return;
    // Records the wish to be shown, separately from m_bInLayer, which tells whether the quad
    // really got into a layer. Without a render world the two differ.
    m_bVisible = bVisible;
    PlaceInLayer(bVisible, m_iLayer, m_pQuad, m_entry, m_bInLayer, &CGrxRenderLayer::AddSprite,
                 &CGrxRenderLayer::RemoveSprite);
}

void CGrxSprite::Update()
{
    if (m_pQuad != nullptr)
        ApplyColourChanges();
}

void CGrxSprite::ReleaseResources()
{
    if (m_bLoaded)
    {
        // The quad must leave its layer before it is released, or the layer would be left with a
        // released quad. Position, size, priority and packed colour stay for the next load.
        SetVisible(false);
        ReleaseQuad(m_pQuad, m_uTexture);
        m_bLoaded = false;
    }
    StrHandleClear(m_hName);
}

void CGrxSprite::ApplyColour(const SGrxColour& colour)
{
    // The packed colour is updated even without a quad, so that Make can give it to a later one.
    m_uColour = WithColour(m_uColour, colour);
    if (m_pQuad != nullptr)
        m_pQuad->SetColour(m_uColour);
}

void CGrxSprite::ApplyAlpha(float alpha, bool bChanged, bool bTranslucent)
{
    m_uColour = WithAlpha(m_uColour, alpha);
    // The blend state is kept in the sprite as well as in the quad, because a new quad made after
    // a reload takes it over in Make.
    UpdateBlend(m_bBlended, m_bForceBlend, bChanged, bTranslucent);
    if (m_pQuad == nullptr)
        return;
    // Blended quads are the renderer's second kind, drawn in the blending pass.
    m_pQuad->m_bSecondKind = m_bBlended;
    m_pQuad->SetColour(m_uColour);
}

bool CGrxSprite::Make(CGrxScreenSprite* pQuad, uint32_t texture, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t layer, bool bWhite)
{
    // The old quad must already be released, as the pointer is simply overwritten; the loaders
    // call ReleaseResources first. From here on the sprite owns the quad and the texture reference
    // it was given.
    m_pQuad = pQuad;
    m_uTexture = texture;
    m_iX = x;
    m_iY = y;
    m_iWidth = width;
    m_iHeight = height;
    m_iLayer = layer;
    // Priority and blending belong to the sprite and outlive its quads, so they are copied into
    // each new one.
    m_pQuad->SetLayer(m_uPriority);
    m_pQuad->m_bSecondKind = m_bBlended;
    m_pQuad->SetSize(static_cast<float>(width), static_cast<float>(height));
    m_pQuad->SetPosition(static_cast<float>(x), static_cast<float>(y));
    m_bLoaded = true;
    // Comes after the layer number and the quad are set, since SetVisible reads both to add the
    // quad.
    SetVisible(true);
    if (bWhite)
    {
        SetColourNow(1.0f, 1.0f, 1.0f);
        SetAlpha(1.0f);
    }
    else
    {
        // The quad starts white: give it the colour the sprite already has.
        m_pQuad->SetColour(m_uColour);
    }
    return true;
}

bool CGrxSprite::LoadFromFile(const StrHandle& hFile, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t layer)
{
    ReleaseResources();
    // Load already yields the reference that Make takes over, so none is added here, unlike in
    // LoadFromTexture.
    const uint32_t texture = hFile ? GetTextureCache().Load(hFile.Text()) : 0;
    if (texture == 0)
        return false;
    m_hName = hFile;
    return Make(CreateSprite(texture), texture, x, y, width, height, layer, true);
}

bool CGrxSprite::LoadFromTexture(uint32_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t layer)
{
    // The old contents go before the id is looked up. A caller passing the texture this sprite
    // already shows needs a reference of its own to keep it alive.
    ReleaseResources();
    if (ReferenceTexture(texture) == 0)
        return false;
    m_hName = StrHandle("SPR: initFromTexture");
    return Make(CreateSprite(texture), texture, x, y, width, height, layer, true);
}

bool CGrxSprite::LoadPlain(int32_t x, int32_t y, int32_t width, int32_t height, int32_t layer)
{
    ReleaseResources();
    // The sprite adds its own reference to the shared texture, so releasing the sprite leaves the
    // shared one in place. If no plain texture could be made, the 0 passes through and the load
    // fails.
    const uint32_t texture = ReferenceTexture(GetPlainTexture());
    if (texture == 0)
        return false;
    m_hName = StrHandle("SPR: plain");
    return Make(CreateSprite(texture), texture, x, y, width, height, layer, true);
}

void CGrxSprite::SetLayer(int32_t layer)
{
    ChangeLayer(*this, m_iLayer, layer);
}

void CGrxSprite::SetPosition(int32_t x, int32_t y)
{
    m_iX = x;
    m_iY = y;
    if (m_pQuad != nullptr)
        m_pQuad->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void CGrxSprite::SetPriority(uint8_t priority)
{
    m_uPriority = priority;
    // The quad's layer means the order inside a render layer, not the layer number in m_iLayer.
    if (m_pQuad != nullptr)
        m_pQuad->SetLayer(priority);
}

void CGrxSprite::SetSize(int32_t width, int32_t height)
{
    m_iWidth = width;
    m_iHeight = height;
    if (m_pQuad != nullptr)
        m_pQuad->SetSize(static_cast<float>(width), static_cast<float>(height));
}

void CGrxSprite::SetSourceRect(float x0, float y0, float x1, float y1)
{
    // The fractions are kept in m_aSource, where GetTexelAt uses them to find the texel. On
    // failure both they and the quad's coordinates stay as they were.
    if (m_pQuad == nullptr || !TexelsToFractions(m_uTexture, {x0, y0, x1, y1}, m_aSource))
        return;
    m_pQuad->SetUV(m_aSource[0], m_aSource[1], m_aSource[2], m_aSource[3]);
}

// Maps the screen point through position, size and source rectangle only; rotation and pivot play
// no part. Points outside the sprite are clamped to its nearest edge.
uint32_t CGrxSprite::GetTexelAt(int32_t x, int32_t y)
{
    CGrxBaseTexture* pTexture = m_uTexture != 0 ? GetTextureCache().GetTexture(m_uTexture) : nullptr;
    SGrxSurfaceDesc desc{};
    // Positive sizes are needed for the divisions below. Only the two 32-bit formats are accepted,
    // because the texel is copied out as a packed colour without conversion.
    if (pTexture == nullptr || m_iWidth <= 0 || m_iHeight <= 0 || !pTexture->GetLevelDesc(0, &desc) ||
        desc.uWidth == 0 || desc.uHeight == 0 ||
        (desc.uFormat != D3DFMT_A8R8G8B8 && desc.uFormat != D3DFMT_X8R8G8B8))
        return 0;
    // The source rectangle in texels, its far edge the last texel.
    const float fx = std::clamp(static_cast<float>(x - m_iX) / static_cast<float>(m_iWidth), 0.0f, 1.0f);
    const float fy = std::clamp(static_cast<float>(y - m_iY) / static_cast<float>(m_iHeight), 0.0f, 1.0f);
    const float lastX = static_cast<float>(desc.uWidth - 1);
    const float lastY = static_cast<float>(desc.uHeight - 1);
    const float u = (m_aSource[0] + (m_aSource[2] - m_aSource[0]) * fx) * lastX;
    const float v = (m_aSource[1] + (m_aSource[3] - m_aSource[1]) * fy) * lastY;
    // Clamped before the conversion, since a source rectangle may reach beyond the texture and a
    // negative float has no defined unsigned value.
    const auto column = static_cast<uint32_t>(std::clamp(u, 0.0f, lastX));
    const auto row = static_cast<uint32_t>(std::clamp(v, 0.0f, lastY));
    D3DLOCKED_RECT locked{};
    if (!pTexture->LockRect(0, nullptr, &locked, D3DLOCK_READONLY))
        return 0;
    uint32_t texel = 0;
    // A row must hold the full width at 4 bytes per texel, or the offset could leave it. If not,
    // the result stays 0 and the texture is still unlocked below.
    if (locked.pBits != nullptr && locked.Pitch >= static_cast<int32_t>(desc.uWidth * 4))
        std::memcpy(&texel,
                    static_cast<const uint8_t*>(locked.pBits) +
                        static_cast<size_t>(row) * static_cast<size_t>(locked.Pitch) +
                        static_cast<size_t>(column) * 4,
                    sizeof texel);
    pTexture->UnlockRect(0);
    return texel;
}

void CGrxSprite::SetRotation(float radians)
{
    // Passed to the quad without a copy in the sprite, so it has no effect before loading and must
    // be set again after a reload. Pivot and blend factors work the same way.
    if (m_pQuad != nullptr)
        m_pQuad->SetAngle(radians);
}

void CGrxSprite::SetPivot(float px, float py)
{
    if (m_pQuad != nullptr)
        m_pQuad->SetPivot(px, py);
}

void CGrxSprite::SetBlend(uint32_t source, uint32_t destination)
{
    if (m_pQuad == nullptr)
        return;
    m_pQuad->m_uSrcBlend = source;
    m_pQuad->m_uDestBlend = destination;
}

void CGrxSprite::SetAlphaByte(uint32_t alpha)
{
    // Values above 255 count as 255, so 300 gives full alpha.
    SetAlpha(static_cast<float>(std::min(alpha, 255u)) / 255.0f);
}

void CGrxSprite::SetColourARGB(uint32_t colour)
{
    SetObjectColourARGB(*this, colour);
}

bool CGrxMovieSprite::LoadFromFile(const StrHandle& hFile, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t layer, uint8_t flags, uint32_t frameRate)
{
    ReleaseResources();
    if (!hFile)
        return false;
    CGrxScreenSprite* pQuad = CreateVideoSprite(hFile.Text(), flags, frameRate);
    // A failed opening is read from the quad itself: no video, a video not opened, or no texture.
    // The quad is not yet in m_pQuad, so it is released directly.
    if (pQuad->GetVideo() == nullptr || !pQuad->GetVideo()->IsOpened() || pQuad->GetTexture() == 0)
    {
        pQuad->Release();
        return false;
    }
    const uint32_t texture = pQuad->GetTexture();
    // The quad's texture gets a second reference for the sprite, matching the one ReleaseQuad
    // gives back.
    GetTextureCache().AddRef(texture);
    m_hName = hFile;
    return Make(pQuad, texture, x, y, width, height, layer, false);
}

void CGrxMovieSprite::PlayVideo(bool bOn)
{
    if (m_pQuad != nullptr)
        m_pQuad->PlayVideo(bOn);
}

void CGrxMovieSprite::SkipVideo()
{
    if (m_pQuad != nullptr)
        m_pQuad->SkipVideo();
}

void CGrxMovieSprite::SetVideoVolume(int32_t percent)
{
    if (m_pQuad != nullptr && m_pQuad->GetVideo() != nullptr)
        m_pQuad->GetVideo()->SetVolume(percent);
}

bool CGrxMovieSprite::IsLastFrameShown() const
{
    const CGrxVideo* pVideo = m_pQuad != nullptr ? m_pQuad->GetVideo() : nullptr;
    // Frames count from 1, so a video of 100 frames is at its end when the current frame is 100.
    // The test for a positive count keeps an empty video from matching 0 with 0.
    return pVideo != nullptr && pVideo->GetFrameCount() > 0 &&
           pVideo->GetCurrentFrame() == pVideo->GetFrameCount();
}

bool CGrxMovieSprite::IsVideoPlaying() const
{
    return m_pQuad != nullptr && m_pQuad->GetVideo() != nullptr && m_pQuad->GetVideo()->IsPlaying();
}

CGrxWorldSprite::CGrxWorldSprite()
{
    SetAlphaMode(1);
}

CGrxWorldSprite::~CGrxWorldSprite()
{
    ReleaseResources();
}

void CGrxWorldSprite::SetVisible(bool bVisible)
{
    if (bVisible == m_bVisible)
        return;
    m_bVisible = bVisible;
    PlaceInLayer(bVisible, m_iLayer, m_pQuad, m_entry, m_bInLayer, &CGrxRenderLayer::AddBillboard,
                 &CGrxRenderLayer::RemoveBillboard);
}

void CGrxWorldSprite::Update()
{
    if (m_pQuad != nullptr)
        ApplyColourChanges();
}

void CGrxWorldSprite::ReleaseResources()
{
    if (m_bLoaded)
    {
        // As with screen sprites, the quad leaves its layer before it is released.
        SetVisible(false);
        ReleaseQuad(m_pQuad, m_uTexture);
        m_bLoaded = false;
    }
    StrHandleClear(m_hName);
}

void CGrxWorldSprite::ApplyColour(const SGrxColour& colour)
{
    m_uColour = WithColour(m_uColour, colour);
    if (m_pQuad != nullptr)
        m_pQuad->SetColour(m_uColour);
}

void CGrxWorldSprite::ApplyAlpha(float alpha, bool bChanged, bool bTranslucent)
{
    m_uColour = WithAlpha(m_uColour, alpha);
    if (m_pQuad == nullptr)
        return;
    // Here the blend flag lives in the quad alone, so without a quad only the packed colour is
    // remembered.
    UpdateBlend(m_pQuad->m_bBlended, m_bForceBlend, bChanged, bTranslucent);
    m_pQuad->SetColour(m_uColour);
}

bool CGrxWorldSprite::Make(uint32_t texture, const TVector3& position, int32_t width, int32_t height,
                           int32_t layer)
{
    // The quad is stored first because SetSize and SetPosition write to it only when it exists.
    // The texture reference comes from the caller, and a former quad must already be released.
    m_pQuad = CreateBillboard(texture);
    m_uTexture = texture;
    m_iLayer = layer;
    m_bLoaded = true;
    SetSize(width, height);
    SetPosition(position);
    SetVisible(true);
    SetColourNow(1.0f, 1.0f, 1.0f);
    SetAlpha(1.0f);
    return true;
}

bool CGrxWorldSprite::LoadFromFile(const StrHandle& hFile, const TVector3& position, int32_t width,
                                   int32_t height, int32_t layer)
{
    ReleaseResources();
    const uint32_t texture = hFile ? GetTextureCache().Load(hFile.Text()) : 0;
    if (texture == 0)
        return false;
    m_hName = hFile;
    return Make(texture, position, width, height, layer);
}

bool CGrxWorldSprite::LoadFromTexture(uint32_t texture, const TVector3& position, int32_t width,
                                      int32_t height, int32_t layer)
{
    ReleaseResources();
    if (ReferenceTexture(texture) == 0)
        return false;
    m_hName = StrHandle("SPR: initFromTexture");
    return Make(texture, position, width, height, layer);
}

void CGrxWorldSprite::SetLayer(int32_t layer)
{
    ChangeLayer(*this, m_iLayer, layer);
}

void CGrxWorldSprite::SetPosition(const TVector3& position)
{
    m_position = position;
    if (m_pQuad != nullptr)
        m_pQuad->m_position = position;
}

void CGrxWorldSprite::SetSize(int32_t width, int32_t height)
{
    m_iWidth = width;
    m_iHeight = height;
    if (m_pQuad == nullptr)
        return;
    // The billboard's axes depend on size and angle, so a change to either must be followed by
    // RecomputeAxes. A change of position needs none.
    m_pQuad->m_size = {static_cast<float>(width), static_cast<float>(height)};
    m_pQuad->RecomputeAxes();
}

void CGrxWorldSprite::SetSourceRect(float x0, float y0, float x1, float y1)
{
    if (m_pQuad != nullptr)
        TexelsToFractions(m_uTexture, {x0, y0, x1, y1}, m_pQuad->m_aUV);
}

void CGrxWorldSprite::SetRotation(float radians)
{
    if (m_pQuad == nullptr)
        return;
    m_pQuad->m_fAngle = radians;
    m_pQuad->RecomputeAxes();
}

void CGrxWorldSprite::SetPivot(float px, float py)
{
    if (m_pQuad != nullptr)
        m_pQuad->m_pivot = {px, py};
}

void CGrxWorldSprite::SetBlend(uint32_t source, uint32_t destination)
{
    if (m_pQuad == nullptr)
        return;
    m_pQuad->m_uSrcBlend = source;
    m_pQuad->m_uDestBlend = destination;
}

void CGrxWorldSprite::SetAlphaByte(uint32_t alpha)
{
    SetAlpha(static_cast<float>(std::min(alpha, 255u)) / 255.0f);
}

void CGrxWorldSprite::SetColourARGB(uint32_t colour)
{
    SetObjectColourARGB(*this, colour);
}

CGrxText::CGrxText()
{
    SetAlphaMode(2);
}

CGrxText::~CGrxText()
{
    ReleaseResources();
}

void CGrxText::SetVisible(bool bVisible)
{
    if (bVisible == m_bVisible)
        return;
    m_bVisible = bVisible;
    PlaceInLayer(bVisible, m_iLayer, m_pMesh, m_entry, m_bInLayer, &CGrxRenderLayer::AddTextMesh,
                 &CGrxRenderLayer::RemoveTextMesh);
}

void CGrxText::Update()
{
    if (m_pMesh != nullptr)
        ApplyColourChanges();
}

void CGrxText::ReleaseResources()
{
    // A text may hold a font without a mesh, so both are tested before concluding that there is
    // nothing to release.
    if (m_pMesh == nullptr && m_iFont < 0)
        return;
    // The mesh must leave its layer before it is released. Text, position, scale and colour are
    // kept.
    SetVisible(false);
    if (m_pMesh != nullptr)
        m_pMesh->Release();
    m_pMesh = nullptr;
    if (m_iFont >= 0)
        ReleaseFont(m_iFont);
    // Marks the font reference as given back, so a second call cannot release it again.
    m_iFont = -1;
}

void CGrxText::ApplyColour(const SGrxColour& colour)
{
    // Alpha is packed along with the colour, which is why ApplyAlpha has nothing to do. Red 1,
    // green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
    const uint32_t packed =
        (Byte(colour.a) << 24) | (Byte(colour.r) << 16) | (Byte(colour.g) << 8) | Byte(colour.b);
    if (packed == m_uPacked && !m_bForceColour)
        return;
    // Remembered even without a mesh, because Build creates the next mesh in this colour.
    m_uPacked = packed;
    m_bForceColour = false;
    if (m_pMesh != nullptr)
        m_pMesh->SetColour(packed);
}

void CGrxText::ApplyAlpha(float alpha, bool bChanged, bool bTranslucent)
{
    (void)alpha;
    (void)bChanged;
    (void)bTranslucent;
}

bool CGrxText::Build()
{
    // Works from the members alone, so font, text, position, scale and shadow must be set
    // beforehand and the old mesh released. It neither shows the mesh nor changes the font's
    // references.
    const CFont* pFont = GetFontByIndex(m_iFont);
    if (pFont == nullptr || !m_hText)
        return false;
    m_pMesh = StrHandleIsWide(m_hText.Id())
                  ? pFont->CreateTextMeshW(m_iX, m_iY, StrHandleGetTextW(m_hText.Id()), m_uPacked, m_fScale,
                                           m_shadow.bOn, m_shadow.uColour, m_shadow.iDistance)
                  : pFont->CreateTextMesh(m_iX, m_iY, m_hText.Text(), m_uPacked, m_fScale, m_shadow.bOn,
                                          m_shadow.uColour, m_shadow.iDistance);
    if (m_pMesh != nullptr)
        m_pMesh->SetPriority(m_uPriority);
    return m_pMesh != nullptr;
}

bool CGrxText::Create(int32_t font, int32_t x, int32_t y, const StrHandle& hText, uint32_t colourBytes,
                      float scale, int32_t layer, const SGrxTextShadow& shadow)
{
    ReleaseResources();
    SetColourNow(static_cast<float>((colourBytes >> 16) & 0xFFu) / 255.0f,
                 static_cast<float>((colourBytes >> 8) & 0xFFu) / 255.0f,
                 static_cast<float>(colourBytes & 0xFFu) / 255.0f);
    // The top byte is dropped, so Reconfigure compares only red, green and blue: 0xFF3366CC is
    // kept as 0x003366CC.
    m_uColourBytes = colourBytes & 0x00FFFFFFu;
    m_iX = x;
    m_iY = y;
    m_hText = hText;
    m_fScale = scale;
    m_iLayer = layer;
    m_iFont = font;
    m_shadow = shadow;
    // Lets the next ApplyColour reach the new mesh even if the packed value is unchanged.
    m_bForceColour = true;
    if (!Build())
    {
        // No font reference has been taken yet; leaving the index set would make ReleaseResources
        // give back one the text does not hold.
        m_iFont = -1;
        return false;
    }
    // Build succeeded with this index, so the font exists. The reference is held until
    // ReleaseResources.
    GetFontByIndex(font)->AddRef();
    SetVisible(true);
    return true;
}

bool CGrxText::Reconfigure(int32_t font, int32_t x, int32_t y, const StrHandle& hText, uint32_t colourBytes,
                           float scale, int32_t layer, const SGrxTextShadow& shadow)
{
    const bool bSameColour = (colourBytes & 0x00FFFFFFu) == m_uColourBytes;
    // A missing mesh counts as a difference, so a text whose build failed is tried again even with
    // the same values.
    if (m_pMesh != nullptr && font == m_iFont && x == m_iX && y == m_iY && hText == m_hText &&
        scale == m_fScale && layer == m_iLayer && shadow == m_shadow)
    {
        if (!bSameColour)
        {
            m_uColourBytes = colourBytes & 0x00FFFFFFu;
            SetColourNow(static_cast<float>((colourBytes >> 16) & 0xFFu) / 255.0f,
                         static_cast<float>((colourBytes >> 8) & 0xFFu) / 255.0f,
                         static_cast<float>(colourBytes & 0xFFu) / 255.0f);
        }
        return true;
    }
    // Read before Create, which releases the old mesh and shows the new one. A text without a mesh
    // counts as visible; one that was hidden is hidden again afterwards.
    const bool bVisible = m_pMesh == nullptr || m_bVisible;
    const bool bBuilt = Create(font, x, y, hText, colourBytes, scale, layer, shadow);
    if (bBuilt && !bVisible)
        SetVisible(false);
    return bBuilt;
}

void CGrxText::MoveTo(int32_t x, int32_t y)
{
    if ((x == m_iX && y == m_iY) || m_pMesh == nullptr)
        return;
    // Saved because hiding clears the flag. Hiding must come before the release, while the mesh is
    // still in its layer.
    const bool bVisible = m_bVisible;
    SetVisible(false);
    m_pMesh->Release();
    m_pMesh = nullptr;
    m_iX = x;
    m_iY = y;
    // The font reference stays in place throughout, and the remembered packed colour goes into the
    // new mesh.
    Build();
    if (bVisible)
        SetVisible(true);
}

void CGrxText::SetLayer(int32_t layer)
{
    ChangeLayer(*this, m_iLayer, layer);
}

void CGrxText::SetPriority(uint8_t priority)
{
    m_uPriority = priority;
    if (m_pMesh != nullptr)
        m_pMesh->SetPriority(priority);
}

float CGrxText::GetTextWidth() const
{
    const CFont* pFont = GetFontByIndex(m_iFont);
    // The width includes the text's scale, and is 0 without a font or a text.
    return pFont != nullptr && m_hText ? pFont->GetTextWidth(m_hText, m_fScale) : 0.0f;
}

float CGrxText::GetTextHeight() const
{
    const CFont* pFont = GetFontByIndex(m_iFont);
    return pFont != nullptr && m_hText ? pFont->GetTextHeight(m_hText, m_fScale) : 0.0f;
}

float CGrxText::MeasureText(const StrHandle& hText) const
{
    const CFont* pFont = GetFontByIndex(m_iFont);
    // Needs this text's font, so it gives 0 before Create and after ReleaseResources.
    return pFont != nullptr && hText ? pFont->GetTextWidth(hText, m_fScale) : 0.0f;
}

void RegisterSpriteKinds()
{
    // Each creator returns an empty object; its content comes from a later load or Create call.
    SetKindCreator(
        kGrxSprite, []() -> CGrxObject* { return new CGrxSprite; });
    SetKindCreator(
        kGrxText, []() -> CGrxObject* { return new CGrxText; });
    SetKindCreator(kGrxMovieSprite, []() -> CGrxObject* { return new CGrxMovieSprite; });
}
} // namespace game
