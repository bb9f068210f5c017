// Kind 27: a 3-D bar chart standing on the campaign map. Variant k of the model shows k bars; each bar is
// scaled upward by its value in percent, painted with one of nine colour textures and labelled above.
#pragma once

#include "core/math/Matrix4.h"
#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGrxModel;

namespace game
{
/// The comparison bars' base model name; its variants carry the bar count before the extension.
inline constexpr const char* kBarChartBaseModel = "Game\\GameModes\\Gestion\\Iconos3D\\BarrasdeEstado\\BarraEstado.V3D";

class CGrxBarChart final : public CGrxModelObject
{
public:
    static constexpr uint32_t kMaxVariants = 9;
    static constexpr uint32_t kColourCount = 9;
    static constexpr float kMaxValue = 300.0f;

    struct SBar
    {
        CGrxModel* pModel = nullptr; ///< variant (index + 1)
        uint32_t uBarCount = 0;
        float value = 100.0f;
        TMatrix4 initial{};
        std::u16string label;
    };

    ~CGrxBarChart() override;

    int32_t GetType() const override { return kGrxBarChart; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override;

    /// Always true; the variants are the files found from 1 on, up to the first missing one.
    bool Load(const char* pszBaseModel);
    /// Nothing unless exactly nine names are given.
    void LoadColourTextures(const std::vector<std::string>& textures);
    /// Shows variant n (1 to the number loaded); other counts change nothing.
    void SelectVariant(int32_t n);
    void SetBarValue(uint32_t uBar, float value);
    void SetBarColour(uint32_t uBar, uint32_t uColour);
    /// Drawn as it stands, never read as a format.
    void SetBarLabel(uint32_t uBar, std::u16string_view text);
    void DrawBarLabels();

    const std::vector<SBar>& GetBars() const { return m_vBars; }
    int32_t GetCurrentVariant() const { return m_iCurrent; }
    uint32_t GetColourTexture(uint32_t i) const { return i < kColourCount ? m_auColours[i] : 0; }
    /// The text a bar's label shows: its own, or its value as a whole percentage.
    std::u16string LabelText(uint32_t uBar) const;
    /// Bar node n (from 1) of a variant's model, when it is a mesh.
    static CGrxNode* FindBarNode(CGrxNode* pModel, uint32_t n);

private:
    void DrawBarLabel(uint32_t uBar);
    void ReleaseColours();

    std::vector<SBar> m_vBars;
    int32_t m_iCurrent = -1;
    std::array<uint32_t, kColourCount> m_auColours{};
};
} // namespace game
