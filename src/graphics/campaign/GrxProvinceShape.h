// Kind 22: a province's shape on the campaign map, taken from a shared model of all provinces, drawn in the
// province's colour; its reference points clear the fog of war while it is not hidden.
#pragma once

#include "graphics/campaign/FogViewer.h"
#include "graphics/scene/GrxObject.h"

#include <cstdint>
#include <vector>

class CGrxModel;

namespace game
{
class CGrxProvinceShape final : public CGrxModelObject, public IFogViewer
{
public:
    /// The layer mode the shape draws with once loaded.
    static constexpr uint32_t kLoadedLayerMode = 10;

    CGrxProvinceShape();
    ~CGrxProvinceShape() override;

    int32_t GetType() const override { return kGrxProvinceShape; }
    CGrxNode* GetNode() override { return m_pNode; }
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float, bool, bool) override {}

    CGrxNode* GetSecondNode() const { return m_pSecondNode; }
    CGrxModel* GetShapesModel() const { return m_pShapes; }
    CGrxModel* GetSecondModel() const { return m_pSecond; }
    /// False when either model lacks a mesh of that name (a wildcard pattern, case ignored, in the shapes
    /// model; the exact name in the second); what was found is kept and drawn all the same.
    bool Load(const char* pszNode, const char* pszShapesModel, const char* pszSecondModel);

    void SetLayerMode(uint32_t uMode);
    uint32_t GetLayerMode() const { return m_uLayerMode; }
    void SetHidden(bool bHidden);
    /// 0xAARRGGBB; the alpha byte is not used.
    void SetColourBytes(uint32_t uColour);

    void SetFogListener(IFogListener* pListener) override { m_pFogListener = pListener; }
    const std::vector<TVector3>& GetViewerPoints() const override { return m_vPoints; }
    bool IsViewerHidden() const override { return m_bHidden; }

private:
    CGrxModel* m_pShapes = nullptr;
    CGrxNode* m_pNode = nullptr; ///< in the shapes model, not a counted reference
    CGrxModel* m_pSecond = nullptr;
    CGrxNode* m_pSecondNode = nullptr; ///< in the second model, not a counted reference
    uint32_t m_uLayerMode = 0;
    std::vector<TVector3> m_vPoints;
    IFogListener* m_pFogListener = nullptr;
    bool m_bHidden = false;
};
} // namespace game
