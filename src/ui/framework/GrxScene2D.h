// The interface's 2-D scene over the graphic objects: sprites and texts are the scene manager's screen
// sprites and texts in the render world's 2-D layers, and fonts are the graphics font list.
#pragma once

#include "ui/framework/NullScene2D.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace game
{
class CGrxObject;
}

class CGrxScene2D final : public IUIScene2D
{
public:
    /// Videos are not drawn yet: they keep their state in a null scene made from the sources and clock, which
    /// are not owned.
    CGrxScene2D(IUITextureSource* pTextures, IUIFontSource* pFonts, std::function<int32_t()> clock);
    ~CGrxScene2D();
    CGrxScene2D(const CGrxScene2D&) = delete;
    CGrxScene2D& operator=(const CGrxScene2D&) = delete;

    /// Null while the scene manager is not running.
    IGrxSprite2D* CreateSprite() override;
    IGrxText2D* CreateText() override;
    IGrxVideo2D* CreateVideo() override;
    void SetVideoSource(IUIVideoSource* pVideos) { m_Videos.SetVideoSource(pVideos); }
    void ReleaseObject(IGrxObject2D* pObject) override;
    int32_t LoadFont(const StrHandle& hFile) override;
    void ReleaseFont(int32_t iFont) override;
    float GetTextWidth(int32_t iFont, std::u16string_view text, float fScale) override;
    float GetTextHeight(int32_t iFont, std::u16string_view text, float fScale) override;
    float MeasureWidth(int32_t iFont, std::u16string_view text, float fScale) override;

    /// The graphic object behind a sprite or text of this scene; null for anything else.
    game::CGrxObject* GetGrxObject(const IGrxObject2D* pObject) const;
    size_t GetLiveCount() const { return m_Objects.size(); }
    CNullScene2D& GetVideoScene() { return m_Videos; }

    class CItem;

private:
    CNullScene2D m_Videos;
    std::vector<std::unique_ptr<CItem>> m_Objects;
};
