// The bar chart's variants: upright boxes of one size, a bar's width apart, centred on the chart's place.
#include "ChartModels.h"

#include "core/math/Matrix4.h"

#include <array>
#include <cstring>

namespace
{
// Bars stand far enough apart for the labels above them (a percentage of three figures and its sign, or a
// number of four or five figures) not to overlap at any distance: a label's size shrinks with the camera's
// distance as the gap between the bars does.
constexpr float kBarWidth = 12.0f;
constexpr float kBarGap = 130.0f;
constexpr float kBarHeight = 80.0f;

void PutFloat(std::vector<uint8_t>& bytes, float f)
{
    uint8_t raw[4];
    std::memcpy(raw, &f, sizeof(f));
    bytes.insert(bytes.end(), raw, raw + 4);
}

/// A box from (-w/2, 0, -w/2) to (w/2, h, w/2): four sides and the top, each its own quad.
SV3dGeometry BarBox(const std::string& name, float x)
{
    SV3dGeometry node;
    node.header.name = name;
    MatrixTranslation(node.local, x, 0.0f, 0.0f);
    const float w = kBarWidth * 0.5f;
    const float h = kBarHeight;
    using Corner = std::array<float, 3>;
    const std::array<std::array<Corner, 4>, 5> faces = {{
        {{{-w, 0, -w}, {w, 0, -w}, {-w, h, -w}, {w, h, -w}}},
        {{{w, 0, -w}, {w, 0, w}, {w, h, -w}, {w, h, w}}},
        {{{w, 0, w}, {-w, 0, w}, {w, h, w}, {-w, h, w}}},
        {{{-w, 0, w}, {-w, 0, -w}, {-w, h, w}, {-w, h, -w}}},
        {{{-w, h, -w}, {w, h, -w}, {-w, h, w}, {w, h, w}}},
    }};
    node.mesh.vertices.uFvf = 0x102;
    node.mesh.vertices.uStride = 20;
    node.mesh.vertices.uCount = static_cast<uint32_t>(faces.size() * 4);
    node.mesh.indices.uIndexSize = 2;
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    uint16_t uFirst = 0;
    for (const auto& face : faces)
    {
        for (size_t k = 0; k < 4; ++k)
        {
            for (const float f : face[k])
                PutFloat(node.mesh.vertices.vBytes, f);
            PutFloat(node.mesh.vertices.vBytes, uv[k][0]);
            PutFloat(node.mesh.vertices.vBytes, uv[k][1]);
        }
        for (const uint16_t k : {0, 1, 2, 1, 3, 2})
        {
            const auto index = static_cast<uint16_t>(uFirst + k);
            node.mesh.indices.vBytes.push_back(static_cast<uint8_t>(index & 0xFF));
            node.mesh.indices.vBytes.push_back(static_cast<uint8_t>(index >> 8));
        }
        node.mesh.indices.uCount += 6;
        uFirst = static_cast<uint16_t>(uFirst + 4);
    }
    const float box[6] = {-w, 0.0f, -w, w, h, w};
    std::memcpy(node.aBox, box, sizeof(box));
    const float sphere[4] = {0.0f, h * 0.5f, 0.0f, h};
    std::memcpy(node.aSphere, sphere, sizeof(sphere));
    node.mesh.uMaterialSet = 0;
    node.mesh.vSubsets = {{0, node.mesh.vertices.uCount, 0, static_cast<uint32_t>(faces.size() * 2), 0}};
    return node;
}

SV3dMaterial BarMaterial()
{
    SV3dMaterial material;
    material.name = "barra";
    material.bTwoSided = true;
    SV3dLayer layer;
    layer.uKind = 1;
    SV3dTexture texture;
    texture.nameA = texture.nameB = kChartTexture;
    layer.vTextures = {texture};
    material.vLayers = {layer};
    return material;
}
} // namespace

void BuildChartModels(std::map<std::string, SV3dFile>& models)
{
    for (uint32_t n = 1; n <= kChartVariants; ++n)
    {
        SV3dFile file;
        const float span = static_cast<float>(n) * kBarWidth + static_cast<float>(n - 1) * kBarGap;
        const float aMin[3] = {-span * 0.5f, 0.0f, -kBarWidth * 0.5f};
        const float aMax[3] = {span * 0.5f, kBarHeight, kBarWidth * 0.5f};
        std::memcpy(file.header.aBoxMin, aMin, sizeof(aMin));
        std::memcpy(file.header.aBoxMax, aMax, sizeof(aMax));
        file.vChunks.emplace_back(SV3dMaterialSets{{{BarMaterial()}}});
        for (uint32_t k = 1; k <= n; ++k)
        {
            const float x = -span * 0.5f + kBarWidth * 0.5f + static_cast<float>(k - 1) * (kBarWidth + kBarGap);
            file.vChunks.emplace_back(BarBox("BarraEstado" + std::to_string(k), x));
        }
        models.emplace(std::string(kChartFolder) + "BarraEstado" + std::to_string(n) + ".V3D", std::move(file));
    }
}
