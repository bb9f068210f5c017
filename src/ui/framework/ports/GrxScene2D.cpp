// The interface's sprites, videos and texts as graphic objects of the scene manager.
#include "ui/framework/ports/GrxScene2D.h"

#include "app/SoundHooks.h"
#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "render/sprites/Sprites.h"
#include "render/text/Font.h"

#include <algorithm>
#include <string>

#include "platform/Safeguards.h"

namespace
{
float Channel(uint32_t uArgb, int iShift)
{
    // Shifts of 24, 16, 8 and 0 pick alpha, red, green and blue; 0x80FF0000 with shift 24 gives
    // 128 / 255, about 0.5.
    return static_cast<float>((uArgb >> iShift) & 0xFFu) / 255.0f;
}
} // namespace

// Ties one graphic object of the scene manager to the interface that the controls see. The item
// belongs to the list in CGrxScene2D, but its graphic object does not belong to the item:
// destroying the item leaves the object alone, so the scene has to release it separately.
class CGrxScene2D::CItem
{
public:
    explicit CItem(game::CGrxObject* pGrx) : m_pGrx(pGrx) {}
    virtual ~CItem() = default;
    virtual IGrxObject2D* AsPort() = 0;
    game::CGrxObject* GetGrx() const { return m_pGrx; }

protected:
    game::CGrxObject* m_pGrx;
};

namespace
{
/// What sprites and texts share: visibility, colour, alpha and their fades through the object's controller.
template <class TInterface> class CItemOf : public CGrxScene2D::CItem, public TInterface
{
public:
    using CGrxScene2D::CItem::CItem;
    // The conversion yields the address of the interface part, which can differ from the item's
    // own address; lookups therefore compare AsPort() and not the item pointer.
    IGrxObject2D* AsPort() override { return this; }
    void SetActive(bool bActive) override { m_pGrx->SetVisible(bActive); }
    bool IsActive() const override { return m_pGrx->IsVisible(); }
    void SetColour(uint32_t uArgb) override
    {
        m_pGrx->SetColourNow(Channel(uArgb, 16), Channel(uArgb, 8), Channel(uArgb, 0));
        // The alpha byte goes through its own call, because the colour call takes only red, green
        // and blue.
        m_pGrx->SetAlpha(Channel(uArgb, 24));
    }
    void SetAlpha(float fAlpha) override { m_pGrx->SetAlpha(std::clamp(fAlpha, 0.0f, 1.0f)); }
    void FadeAlpha(float fTarget, uint32_t uMs) override
    {
        // The target is held between 0 and 1; the duration stays in milliseconds.
        m_pGrx->FadeAlpha(std::clamp(fTarget, 0.0f, 1.0f), static_cast<float>(uMs));
    }
    void FadeColour(float fRed, float fGreen, float fBlue, uint32_t uMs) override
    {
        m_pGrx->FadeColour(fRed, fGreen, fBlue, static_cast<float>(uMs));
    }
};

/// A screen sprite (kind 2) or, under the video interface, a video sprite (kind 5).
template <class TInterface> class CSpriteItemOf : public CItemOf<TInterface>
{
public:
    explicit CSpriteItemOf(game::CGrxSprite* pSprite) : CItemOf<TInterface>(pSprite), m_pSprite(pSprite) {}

    void SetLayer(int32_t iLayer) override { m_pSprite->SetLayer(iLayer); }
    bool InitFromFile(const StrHandle& hFile, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                      int32_t iLayer) override
    {
        Place(iX, iY, iWidth, iHeight);
        // The qualified name selects the plain sprite loader even when the object behind m_pSprite
        // is a movie sprite, whose own loader is reached through OpenVideo.
        return m_pSprite->game::CGrxSprite::LoadFromFile(hFile, iX, iY, iWidth, iHeight, iLayer);
    }
    bool InitPlain(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight, int32_t iLayer) override
    {
        Place(iX, iY, iWidth, iHeight);
        return m_pSprite->LoadPlain(iX, iY, iWidth, iHeight, iLayer);
    }
    void SetUVRect(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom) override
    {
        // The four values are edges in the source picture, not a position and a size.
        m_pSprite->SetSourceRect(static_cast<float>(iLeft), static_cast<float>(iTop),
                                 static_cast<float>(iRight), static_cast<float>(iBottom));
    }
    void SetAlphaEnable(bool bEnable) override { m_pSprite->SetForceBlend(bEnable); }
    void SetBlend(uint32_t uSource, uint32_t uDestination) override
    {
        m_pSprite->SetBlend(uSource, uDestination);
    }
    void SetPriority(uint8_t uPriority) override { m_pSprite->SetPriority(uPriority); }
    uint8_t GetPriority() const override { return m_pSprite->GetPriority(); }
    void SetPosition(int32_t iX, int32_t iY) override
    {
        // The getters answer from these copies, so they have to change together with the sprite.
        m_iX = iX;
        m_iY = iY;
        m_pSprite->SetPosition(iX, iY);
    }
    void SetSize(int32_t iWidth, int32_t iHeight) override
    {
        m_iWidth = iWidth;
        m_iHeight = iHeight;
        m_pSprite->SetSize(iWidth, iHeight);
    }
    int32_t GetX() const override { return m_iX; }
    int32_t GetY() const override { return m_iY; }
    int32_t GetWidth() const override { return m_iWidth; }
    int32_t GetHeight() const override { return m_iHeight; }
    uint32_t GetTexelColour(int32_t iX, int32_t iY) const override
    {
        // The point is relative to the sprite's corner while the lookup wants an absolute one:
        // with the sprite at x 100, an iX of 5 asks for 105. A sprite with nothing loaded answers
        // 0.
        return m_pSprite->IsLoaded() ? m_pSprite->GetTexelAt(m_pSprite->GetX() + iX, m_pSprite->GetY() + iY)
                                     : 0;
    }
    void SetRotation(float fRadians) override { m_pSprite->SetRotation(fRadians); }
    void SetRotationCentre(float fX, float fY) override { m_pSprite->SetPivot(fX, fY); }

protected:
    /// The place is kept even when nothing can be loaded, so that the control's getters still answer.
    void Place(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight)
    {
        m_iX = iX;
        m_iY = iY;
        m_iWidth = iWidth;
        m_iHeight = iHeight;
    }

    // The same object as m_pGrx, kept under its sprite type for the calls that the base type does
    // not offer.
    game::CGrxSprite* m_pSprite;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};

using CSpriteItem = CSpriteItemOf<IGrxSprite2D>;

/// A video on a video sprite: it decodes while it is drawn, on the video's own clock.
class CVideoItem final : public CSpriteItemOf<IGrxVideo2D>
{
public:
    explicit CVideoItem(game::CGrxMovieSprite* pMovie) : CSpriteItemOf(pMovie), m_pMovie(pMovie) {}

    bool OpenVideo(const StrHandle& hFile, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                   uint32_t uFlags, uint32_t uFrameRate, int32_t iLayer) override
    {
        // The place is stored before loading, so the getters answer even when the file cannot be
        // opened.
        Place(iX, iY, iWidth, iHeight);
        m_bLoop = (uFlags & UI_VIDEO_LOOP) != 0;
        m_bSkipped = false;
        // Only these three flags are handed on, and they have to fit in eight bits.
        const auto uVideoFlags =
            static_cast<uint8_t>(uFlags & (UI_VIDEO_LOOP | UI_VIDEO_NO_SOUND | UI_VIDEO_FRAME_RATE));
        // A failure leaves the item in the scene's list; the caller has to release it, as
        // CUIC_Video::OpenVideo does.
        if (!m_pMovie->LoadFromFile(hFile, iX, iY, iWidth, iHeight, iLayer, uVideoFlags, uFrameRate))
            return false;
        // The video opens playing; the interface wants it hidden at its first frame until it is shown.
        m_pMovie->SetVisible(false);
        m_pMovie->PlayVideo(false);
        return true;
    }
    void SetPlaying(bool bPlay) override
    {
        if (!bPlay)
        {
            m_pMovie->PlayVideo(false);
            return;
        }
        // Starting a video that already plays changes nothing, neither its position nor its
        // volume.
        if (m_pMovie->IsVideoPlaying())
            return;
        m_pMovie->PlayVideo(true);
        // A volume set while the video was stopped was only stored, so it is applied once playback
        // begins.
        ApplyVolume();
    }
    void SetSound(bool bOn, float fVolume) override
    {
        m_bSound = bOn;
        m_fVolume = std::clamp(fVolume, 0.0f, 1.0f);
        // While stopped, the new setting just waits for SetPlaying(true).
        if (m_pMovie->IsVideoPlaying())
            ApplyVolume();
    }
    void SkipToEnd() override
    {
        // Remembered so that a looping video, which otherwise never reports a last frame, also
        // counts as finished once skipped.
        m_bSkipped = true;
        m_pMovie->SkipVideo();
    }
    bool IsLastFrameReached() const override
    {
        // Without a loaded video there is no end to report, even after a skip.
        if (!m_pMovie->IsLoaded())
            return false;
        // A looping video starts again instead of stopping on its last frame.
        return m_bSkipped || (!m_bLoop && m_pMovie->IsLastFrameShown());
    }

private:
    void ApplyVolume()
    {
        // The video's share is taken from the general video volume and truncated: 75 at 0.5 gives
        // 37. With sound off the volume is 0, whatever share is stored.
        m_pMovie->SetVideoVolume(
            m_bSound ? static_cast<int32_t>(static_cast<float>(GetVideoSoundVolume()) * m_fVolume) : 0);
    }

    // The same object as m_pSprite, under the type that has the playback calls.
    game::CGrxMovieSprite* m_pMovie;
    bool m_bLoop = false;
    bool m_bSkipped = false;
    bool m_bSound = true;
    float m_fVolume = 1.0f;
};

game::SGrxTextShadow ShadowOf(const SGrxTextParams& params)
{
    return {params.bShadow, params.uShadowColour, params.iShadowDist};
}

class CTextItem final : public CItemOf<IGrxText2D>
{
public:
    explicit CTextItem(game::CGrxText* pText) : CItemOf(pText), m_pText(pText) {}

    void SetLayer(int32_t iLayer) override
    {
        // Kept because Reinit receives no layer in its parameters and has to pass the current one
        // again.
        m_iLayer = iLayer;
        m_pText->SetLayer(iLayer);
    }
    bool Init(const SGrxTextParams& params, int32_t iLayer) override
    {
        m_iLayer = iLayer;
        if (!m_pText->Create(params.iFont, params.iX, params.iY, params.hText, params.uColour, params.fScale,
                             iLayer, ShadowOf(params)))
            return false;
        // The opacity of the object is set apart from the colour, from the colour's top byte;
        // 0x80FFFFFF gives about half.
        m_pText->SetAlpha(Channel(params.uColour, 24));
        return true;
    }
    bool Reinit(const SGrxTextParams& params) override
    {
        // Changes the existing graphic object, so pointers that callers hold to this item stay
        // good. On failure the alpha is left as it was.
        if (!m_pText->Reconfigure(params.iFont, params.iX, params.iY, params.hText, params.uColour,
                                  params.fScale, m_iLayer, ShadowOf(params)))
            return false;
        m_pText->SetAlpha(Channel(params.uColour, 24));
        return true;
    }
    void SetPriority(uint8_t uPriority) override { m_pText->SetPriority(uPriority); }
    float GetWidth() const override { return m_pText->GetTextWidth(); }
    float GetHeight() const override { return m_pText->GetTextHeight(); }

private:
    game::CGrxText* m_pText;
    int32_t m_iLayer = 0;
};

/// A new graphic object of the kind in its item, kept in the list; null while the scene manager is not
/// running.
template <class TItem, class TGrx>
TItem* CreateItem(int32_t iKind, std::vector<std::unique_ptr<CGrxScene2D::CItem>>& objects)
{
    game::CGrxScene* pScene = game::GetScene();
    // The cast gives null when there is no scene, when no object was made or when the object is of
    // another class; each case ends in a null result for the caller.
    auto* pGrx = pScene != nullptr ? dynamic_cast<TGrx*>(pScene->CreateObject(iKind)) : nullptr;
    if (pGrx == nullptr)
        return nullptr;
    auto pItem = std::make_unique<TItem>(pGrx);
    // Taken before the move; the item itself stays in place when the list grows, since only the
    // owning pointers are moved.
    TItem* pPort = pItem.get();
    objects.push_back(std::move(pItem));
    return pPort;
}

const CFont* FontOf(int32_t iFont)
{
    // Negative indices mean no font, as in the -1 that LoadFont returns, and are not passed to the
    // font list.
    return iFont >= 0 ? game::GetFontByIndex(iFont) : nullptr;
}
} // namespace

CGrxScene2D::CGrxScene2D() = default;

CGrxScene2D::~CGrxScene2D()
{
    // The scene manager may already be gone at this point; then only the items are freed and their
    // graphic objects are not touched.
    game::CGrxScene* pScene = game::GetScene();
    for (const std::unique_ptr<CItem>& pItem : m_Objects)
        if (pScene != nullptr)
            pScene->ReleaseObject(pItem->GetGrx());
}

IGrxSprite2D* CGrxScene2D::CreateSprite()
{
    return CreateItem<CSpriteItem, game::CGrxSprite>(game::kGrxSprite, m_Objects);
}

IGrxText2D* CGrxScene2D::CreateText()
{
    return CreateItem<CTextItem, game::CGrxText>(game::kGrxText, m_Objects);
}

IGrxVideo2D* CGrxScene2D::CreateVideo()
{
    return CreateItem<CVideoItem, game::CGrxMovieSprite>(game::kGrxMovieSprite, m_Objects);
}

void CGrxScene2D::ReleaseObject(IGrxObject2D* pObject)
{
    // Null, or a pointer that is not in the list, is ignored.
    if (pObject == nullptr)
        return;
    const auto it =
        std::find_if(m_Objects.begin(), m_Objects.end(),
                     [pObject](const std::unique_ptr<CItem>& pItem) { return pItem->AsPort() == pObject; });
    if (it == m_Objects.end())
        return;
    // The graphic object is released first, because erasing the item destroys the only pointer to
    // it kept here. After the erase the caller's pointer is dangling.
    if (game::CGrxScene* pScene = game::GetScene())
        pScene->ReleaseObject((*it)->GetGrx());
    m_Objects.erase(it);
}

game::CGrxObject* CGrxScene2D::GetGrxObject(const IGrxObject2D* pObject) const
{
    // Searches by interface address and gives null for an object that this scene does not hold.
    for (const std::unique_ptr<CItem>& pItem : m_Objects)
        if (pItem->AsPort() == pObject)
            return pItem->GetGrx();
    return nullptr;
}

int32_t CGrxScene2D::LoadFont(const StrHandle& hFile)
{
    // Index 0 is ambiguous: it is the right answer for the default font's own file and the
    // fallback for an unreadable one. Looking the file up tells them apart, since only the default
    // font's file is found at 0; the fallback becomes -1.
    const int32_t iFont = game::LoadFont(hFile);
    // The list answers a file it cannot read with the default font, which the interface must not take.
    if (iFont == 0 && game::FindFontIndex(hFile) != 0)
        return -1;
    return game::GetFontByIndex(iFont) != nullptr ? iFont : -1;
}

void CGrxScene2D::ReleaseFont(int32_t iFont)
{
    // An index without a font behind it, such as the -1 of a failed load, is ignored.
    if (FontOf(iFont) != nullptr)
        game::ReleaseFont(iFont);
}

float CGrxScene2D::GetTextWidth(int32_t iFont, std::u16string_view text, float fScale)
{
    const CFont* pFont = FontOf(iFont);
    // The view need not end in a zero, so it is copied into a string that does. Without a font the
    // width is 0.
    return pFont != nullptr ? pFont->GetTextWidthW(std::u16string(text).c_str(), fScale) : 0.0f;
}

float CGrxScene2D::GetTextHeight(int32_t iFont, std::u16string_view text, float fScale)
{
    const CFont* pFont = FontOf(iFont);
    // The height call takes a handle, so one is made from the view; without a font the height is
    // 0.
    return pFont != nullptr ? pFont->GetTextHeight(StrHandle(text), fScale) : 0.0f;
}

float CGrxScene2D::MeasureWidth(int32_t iFont, std::u16string_view text, float fScale)
{
    return GetTextWidth(iFont, text, fScale);
}
