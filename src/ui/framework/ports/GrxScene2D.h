// The interface's 2-D scene over the graphic objects: sprites, videos and texts are the scene manager's
// screen sprites, video sprites and texts in the render world's 2-D layers, and fonts are the graphics font
// list.
#pragma once

#include "ui/framework/ports/UIPorts.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CGrxObject;
}

class CGrxScene2D final : public IUIScene2D
{
public:
    CGrxScene2D();
    ~CGrxScene2D();
    CGrxScene2D(const CGrxScene2D&) = delete;
    CGrxScene2D& operator=(const CGrxScene2D&) = delete;

    /// Null while the scene manager is not running.
    IGrxSprite2D* CreateSprite() override;
    IGrxText2D* CreateText() override;
    IGrxVideo2D* CreateVideo() override;
    void ReleaseObject(IGrxObject2D* pObject) override;
    int32_t LoadFont(const StrHandle& hFile) override;
    void ReleaseFont(int32_t iFont) override;
    float GetTextWidth(int32_t iFont, std::u16string_view text, float fScale) override;
    float GetTextHeight(int32_t iFont, std::u16string_view text, float fScale) override;
    float MeasureWidth(int32_t iFont, std::u16string_view text, float fScale) override;

    /// The graphic object behind a sprite, video or text of this scene; null for anything else.
    game::CGrxObject* GetGrxObject(const IGrxObject2D* pObject) const;
    size_t GetLiveCount() const { return m_Objects.size(); }

    class CItem;

private:
    std::vector<std::unique_ptr<CItem>> m_Objects;
};
