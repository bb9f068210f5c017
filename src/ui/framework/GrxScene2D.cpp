// The interface's sprites and texts as graphic objects of the scene manager.
#include "ui/framework/GrxScene2D.h"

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
// Puts the interface's sprites and texts on top of the scene manager's graphic objects. A create
// call asks the running scene for an object, wraps it in an item kept in the scene's list and
// returns the item's interface pointer, by which ReleaseObject and GetGrxObject find the item
// again. The item passes calls on to its graphic object and keeps the values that object is not
// asked for, such as position and size. Videos go to a separate null scene, and fonts are indices
// into the graphics font list.
float Channel(uint32_t uArgb, int iShift)
{
    // For 0x80FF0000, shift 24 gives 128 / 255, about 0.502, and shift 16 gives 1.
    return static_cast<float>((uArgb >> iShift) & 0xFFu) / 255.0f;
}
} // namespace

// The common base that lets one list own sprites and texts. It does not own the graphic object:
// destroying an item releases nothing in the scene manager, so CGrxScene2D has to do that before
// it drops the item.
class CGrxScene2D::CItem
{
public:
    explicit CItem(game::CGrxObject* pGrx) : m_pGrx(pGrx) {}
    virtual ~CItem() = default;
    // The interface part of an item can lie at another address than its CItem part, so lookups
    // compare this pointer and not the item's own.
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
    IGrxObject2D* AsPort() override { return this; }
    void SetActive(bool bActive) override { m_pGrx->SetVisible(bActive); }
    bool IsActive() const override { return m_pGrx->IsVisible(); }
    void SetColour(uint32_t uArgb) override
    {
        m_pGrx->SetColourNow(Channel(uArgb, 16), Channel(uArgb, 8), Channel(uArgb, 0));
        // The top byte replaces whatever alpha was set before, so a colour written without it,
        // such as 0x00FFFFFF, makes the object fully transparent.
        m_pGrx->SetAlpha(Channel(uArgb, 24));
    }
    void SetAlpha(float fAlpha) override { m_pGrx->SetAlpha(std::clamp(fAlpha, 0.0f, 1.0f)); }
    void FadeAlpha(float fTarget, uint32_t uMs) override
    {
        // The target is held to 0 to 1 as in SetAlpha, while FadeColour passes its channels on
        // unchanged.
        m_pGrx->FadeAlpha(std::clamp(fTarget, 0.0f, 1.0f), static_cast<float>(uMs));
    }
    void FadeColour(float fRed, float fGreen, float fBlue, uint32_t uMs) override
    {
        m_pGrx->FadeColour(fRed, fGreen, fBlue, static_cast<float>(uMs));
    }
};

class CSpriteItem final : public CItemOf<IGrxSprite2D>
{
public:
    explicit CSpriteItem(game::CGrxSprite* pSprite) : CItemOf(pSprite), m_pSprite(pSprite) {}

    void SetLayer(int32_t iLayer) override { m_pSprite->SetLayer(iLayer); }
    bool InitFromFile(const StrHandle& hFile, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                      int32_t iLayer) override
    {
        // The place is recorded before the load, so the getters answer with the requested
        // rectangle even when the file fails.
        Place(iX, iY, iWidth, iHeight);
        m_iLoadX = iX;
        m_iLoadY = iY;
        return m_pSprite->LoadFromFile(hFile, iX, iY, iWidth, iHeight, iLayer);
    }
    // A quad without a texture has nothing to draw with yet: only its place is kept.
    bool InitPlain(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight, int32_t iLayer) override
    {
        // Drops what an earlier InitFromFile loaded, so a reused sprite does not keep its old
        // picture.
        m_pSprite->ReleaseResources();
        Place(iX, iY, iWidth, iHeight);
        m_pSprite->SetLayer(iLayer);
        return true;
    }
    void SetUVRect(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom) override
    {
        m_pSprite->SetSourceRect(static_cast<float>(iLeft), static_cast<float>(iTop),
                                 static_cast<float>(iRight), static_cast<float>(iBottom));
    }
    void SetAlphaEnable(bool bEnable) override { m_pSprite->SetForceBlend(bEnable); }
    void SetBlend(uint32_t uSource, uint32_t uDestination) override
    {
        m_pSprite->SetBlend(uSource, uDestination);
    }
    // Priority is only stored for the getter; the graphic sprite is not told.
    void SetPriority(uint8_t uPriority) override { m_uPriority = uPriority; }
    uint8_t GetPriority() const override { return m_uPriority; }
    void SetPosition(int32_t iX, int32_t iY) override
    {
        // The item keeps its own copy because there may be no quad to move. The load origin is
        // left alone on purpose, since GetTexelColour depends on it.
        m_iX = iX;
        m_iY = iY;
        if (CGrxScreenSprite* pQuad = m_pSprite->GetQuad())
            pQuad->SetPosition(static_cast<float>(iX), static_cast<float>(iY));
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
    // Takes coordinates relative to the sprite. Loaded at (100, 50) and since moved to (300, 50),
    // a request for (3, 4) still asks for (103, 54). Without a loaded picture the answer is 0.
    uint32_t GetTexelColour(int32_t iX, int32_t iY) const override
    {
        // The sprite measures from where it was loaded, whatever moved its quad since.
        return m_pSprite->IsLoaded() ? m_pSprite->GetTexelAt(m_iLoadX + iX, m_iLoadY + iY) : 0;
    }
    void SetRotation(float fRadians) override { m_pSprite->SetRotation(fRadians); }
    void SetRotationCentre(float fX, float fY) override { m_pSprite->SetPivot(fX, fY); }

private:
    void Place(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight)
    {
        m_iX = iX;
        m_iY = iY;
        m_iWidth = iWidth;
        m_iHeight = iHeight;
    }

    // The same object as the base's m_pGrx, kept under its own type for the calls only a sprite
    // has.
    game::CGrxSprite* m_pSprite;
    uint8_t m_uPriority = 0;
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
    int32_t m_iLoadX = 0;
    int32_t m_iLoadY = 0;
};

class CTextItem final : public CItemOf<IGrxText2D>
{
public:
    explicit CTextItem(game::CGrxText* pText) : CItemOf(pText), m_pText(pText) {}

    void SetLayer(int32_t iLayer) override
    {
        m_iLayer = iLayer;
        m_pText->SetLayer(iLayer);
    }
    bool Init(const SGrxTextParams& params, int32_t iLayer) override
    {
        // Kept even if the creation fails, because the parameters given to Reinit carry no layer
        // and it uses this one.
        m_iLayer = iLayer;
        if (!m_pText->Create(params.iFont, params.iX, params.iY, params.hText, params.uColour, params.fScale,
                             iLayer))
            return false;
        // The alpha in the colour's top byte is applied as a separate step, and only once the text
        // exists. Reinit does the same.
        m_pText->SetAlpha(Channel(params.uColour, 24));
        return true;
    }
    bool Reinit(const SGrxTextParams& params) override
    {
        if (!m_pText->Reconfigure(params.iFont, params.iX, params.iY, params.hText, params.uColour,
                                  params.fScale, m_iLayer))
            return false;
        m_pText->SetAlpha(Channel(params.uColour, 24));
        return true;
    }
    float GetWidth() const override { return m_pText->GetTextWidth(); }
    float GetHeight() const override { return m_pText->GetTextHeight(); }

private:
    game::CGrxText* m_pText;
    int32_t m_iLayer = 0;
};

const CFont* FontOf(int32_t iFont)
{
    // A negative index is what LoadFont returns on failure. It ends here as null, so measuring
    // with it gives 0 and releasing it does nothing.
    return iFont >= 0 ? game::GetFontByIndex(iFont) : nullptr;
}
} // namespace

CGrxScene2D::CGrxScene2D(IUITextureSource* pTextures, IUIFontSource* pFonts, std::function<int32_t()> clock)
    : m_Videos(pTextures, pFonts, std::move(clock))
{
}

CGrxScene2D::~CGrxScene2D()
{
    // The scene manager may already be gone; the items are then freed without touching their
    // graphic objects.
    game::CGrxScene* pScene = game::GetScene();
    for (const std::unique_ptr<CItem>& pItem : m_Objects)
        if (pScene != nullptr)
            pScene->ReleaseObject(pItem->GetGrx());
}

IGrxSprite2D* CGrxScene2D::CreateSprite()
{
    game::CGrxScene* pScene = game::GetScene();
    auto* pSprite =
        pScene != nullptr ? dynamic_cast<game::CGrxSprite*>(pScene->CreateObject(game::kGrxSprite)) : nullptr;
    if (pSprite == nullptr)
        return nullptr;
    auto pItem = std::make_unique<CSpriteItem>(pSprite);
    // The plain pointer is taken before the move, which leaves pItem empty. It stays valid when
    // the list grows, since the list moves only the owning pointers.
    CSpriteItem* pPort = pItem.get();
    m_Objects.push_back(std::move(pItem));
    return pPort;
}

IGrxText2D* CGrxScene2D::CreateText()
{
    game::CGrxScene* pScene = game::GetScene();
    // A missing scene, a failed creation and an object of another type all end as null here.
    auto* pText =
        pScene != nullptr ? dynamic_cast<game::CGrxText*>(pScene->CreateObject(game::kGrxText)) : nullptr;
    if (pText == nullptr)
        return nullptr;
    auto pItem = std::make_unique<CTextItem>(pText);
    CTextItem* pPort = pItem.get();
    m_Objects.push_back(std::move(pItem));
    return pPort;
}

IGrxVideo2D* CGrxScene2D::CreateVideo()
{
    // Videos never enter m_Objects, so GetLiveCount leaves them out and GetGrxObject answers null
    // for them.
    return m_Videos.CreateVideo();
}

void CGrxScene2D::ReleaseObject(IGrxObject2D* pObject)
{
    if (pObject == nullptr)
        return;
    const auto it =
        std::find_if(m_Objects.begin(), m_Objects.end(),
                     [pObject](const std::unique_ptr<CItem>& pItem) { return pItem->AsPort() == pObject; });
    if (it == m_Objects.end())
    {
        // A pointer that matches no sprite or text is left to the video scene.
        m_Videos.ReleaseObject(pObject);
        return;
    }
    // The graphic object is released first because its pointer is read from the item, which the
    // erase destroys. The caller's pointer is dead afterwards.
    if (game::CGrxScene* pScene = game::GetScene())
        pScene->ReleaseObject((*it)->GetGrx());
    m_Objects.erase(it);
}

game::CGrxObject* CGrxScene2D::GetGrxObject(const IGrxObject2D* pObject) const
{
    for (const std::unique_ptr<CItem>& pItem : m_Objects)
        if (pItem->AsPort() == pObject)
            return pItem->GetGrx();
    return nullptr;
}

int32_t CGrxScene2D::LoadFont(const StrHandle& hFile)
{
    const int32_t iFont = game::LoadFont(hFile);
    // The list answers a file it cannot read with the default font, which the interface must not take.
    if (iFont == 0 && game::FindFontIndex(hFile) != 0)
        return -1;
    return game::GetFontByIndex(iFont) != nullptr ? iFont : -1;
}

void CGrxScene2D::ReleaseFont(int32_t iFont)
{
    if (FontOf(iFont) != nullptr)
        game::ReleaseFont(iFont);
}

float CGrxScene2D::GetTextWidth(int32_t iFont, std::u16string_view text, float fScale)
{
    const CFont* pFont = FontOf(iFont);
    // A string view need not end in a zero, so the text is copied into a string that does before
    // its pointer is passed.
    return pFont != nullptr ? pFont->GetTextWidthW(std::u16string(text).c_str(), fScale) : 0.0f;
}

float CGrxScene2D::GetTextHeight(int32_t iFont, std::u16string_view text, float fScale)
{
    const CFont* pFont = FontOf(iFont);
    return pFont != nullptr ? pFont->GetTextHeight(StrHandle(text), fScale) : 0.0f;
}

float CGrxScene2D::MeasureWidth(int32_t iFont, std::u16string_view text, float fScale)
{
    return GetTextWidth(iFont, text, fScale);
}
