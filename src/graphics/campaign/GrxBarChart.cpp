// The campaign bar chart: its variants, bar values scaled from each bar's first placement, colour textures
// and the labels floated above the bars.
#include "graphics/campaign/GrxBarChart.h"

#include "core/files/FileSystem.h"
#include "graphics/campaign/MapNodes.h"
#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/TextureCache.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
constexpr float kChartLift = 5.0f;
constexpr float kLabelSize = 2600.0f;
constexpr uint32_t kLabelColour = 0xFFFFFFFFu;
} // namespace

CGrxBarChart::~CGrxBarChart()
{
    CGrxBarChart::ReleaseResources();
}

CGrxNode* CGrxBarChart::GetNode()
{
    // Null until a variant has been selected, which Update and the label drawing rely on to do
    // nothing.
    return m_iCurrent >= 0 && static_cast<size_t>(m_iCurrent) < m_vBars.size()
               ? m_vBars[static_cast<size_t>(m_iCurrent)].pModel
               : nullptr;
}

CGrxNode* CGrxBarChart::FindBarNode(CGrxNode* pModel, uint32_t n)
{
    return FindMeshMatching(pModel, ("BarraEstado" + std::to_string(n)).c_str());
}

void CGrxBarChart::ReleaseColours()
{
    for (uint32_t& uTexture : m_auColours)
    {
        if (uTexture != 0)
            GetTextureCache().Release(uTexture);
        // Zero marks an empty slot, so a second call does not release the same texture again.
        uTexture = 0;
    }
}

void CGrxBarChart::ReleaseResources()
{
    // The bars hold plain pointers, so the models must be given back before the list is cleared.
    for (SBar& bar : m_vBars)
        GiveBackMapModel(bar.pModel);
    m_vBars.clear();
    m_iCurrent = -1;
    ReleaseColours();
    m_Name = StrHandle();
}

bool CGrxBarChart::Load(const char* pszBaseModel)
{
    // Replaces the variants of an earlier load and deselects the current one, but keeps the colour
    // textures, unlike ReleaseResources.
    for (SBar& bar : m_vBars)
        GiveBackMapModel(bar.pModel);
    m_vBars.clear();
    m_iCurrent = -1;
    const std::string base = pszBaseModel != nullptr ? pszBaseModel : "";
    m_Name = StrHandle(base.c_str());
    for (uint32_t n = 1; n <= kMaxVariants; ++n)
    {
        const std::string file = InsertBeforeExtension(base, std::to_string(n));
        CGrxModel* pModel = FileExists(file) ? GetModelCache().LoadModel(file.c_str(), kCacheFreeWhenUnused) : nullptr;
        // Stopping at the first gap keeps variant n at index n - 1. If file 3 is missing, only
        // variants 1 and 2 are kept, even if file 4 exists.
        if (pModel == nullptr)
            break;
        // SetBarColour later changes the textures on this subtree, so the model gets materials of
        // its own first.
        CloneSubtreeMaterials(pModel, true);
        SBar bar;
        bar.pModel = pModel;
        bar.uBarCount = n;
        // Variant n records the placement of its last bar, bar n, so entry i of the list describes
        // both variant i + 1 and bar i. The matrix is read before Update moves the model.
        CGrxNode* pNode = FindBarNode(pModel, n);
        if (pNode != nullptr)
            bar.initial = *pNode->GetWorldMatrix();
        else
            MatrixIdentity(bar.initial);
        m_vBars.push_back(std::move(bar));
    }
    SetVisible(true);
    return true;
}

void CGrxBarChart::LoadColourTextures(const std::vector<std::string>& textures)
{
    // A wrong count returns before anything is released, so the colours already loaded stay in
    // use.
    if (textures.size() != kColourCount)
        return;
    ReleaseColours();
    for (uint32_t i = 0; i < kColourCount; ++i)
        m_auColours[i] = GetTextureCache().Load(textures[i].c_str());
}

void CGrxBarChart::SelectVariant(int32_t n)
{
    // With four variants loaded, 3 selects index 2, while 0, 5 and negative counts leave the
    // selection as it was.
    if (n >= 1 && static_cast<size_t>(n) <= m_vBars.size())
        m_iCurrent = n - 1;
}

void CGrxBarChart::SetBarValue(uint32_t uBar, float value)
{
    if (uBar >= m_vBars.size())
        return;
    SBar& record = m_vBars[uBar];
    // NaN would scale the bar into nothing drawable.
    record.value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, kMaxValue);
    TMatrix4 matrix;
    // Only the height is scaled: 150 gives a factor of 1.5, and 400 was clamped to 300 and gives
    // 3. The scaling always starts from the recorded first placement, so repeated calls do not
    // build on each other.
    MatrixScaling(matrix, 1.0f, record.value * 0.01f, 1.0f);
    MatrixMultiplyInPlace(matrix, record.initial);
    for (const SBar& variant : m_vBars)
    {
        // Bar index 2 exists only in variants with three or more bars. All of those are updated,
        // not just the one shown, so switching variants needs no refresh.
        if (variant.uBarCount <= uBar)
            continue;
        if (CGrxNode* pNode = FindBarNode(variant.pModel, uBar + 1))
        {
            const TMatrix4& local = *pNode->GetLocalMatrix();
            // Only the translation is taken from the node, because the same bar can stand at a
            // different place in each variant.
            pNode->SetLocalMatrix(WithTranslation(matrix, {local.m[12], local.m[13], local.m[14]}));
        }
    }
}

void CGrxBarChart::SetBarColour(uint32_t uBar, uint32_t uColour)
{
    const uint32_t uTexture = GetColourTexture(uColour);
    // Zero covers both a colour index out of range and a slot without a texture; the bar then
    // keeps its present look.
    if (uTexture == 0)
        return;
    for (const SBar& variant : m_vBars)
    {
        if (variant.uBarCount <= uBar)
            continue;
        if (CGrxNode* pNode = FindBarNode(variant.pModel, uBar + 1))
        {
            SetSubtreeTexture(pNode, uTexture, false);
            // The render states are rebuilt after the texture change so that they take the new
            // texture into account.
            BuildSubtreeStates(pNode, false);
        }
    }
}

void CGrxBarChart::SetBarLabel(uint32_t uBar, std::u16string_view text)
{
    if (uBar < m_vBars.size())
        m_vBars[uBar].label = text;
}

std::u16string CGrxBarChart::LabelText(uint32_t uBar) const
{
    if (uBar >= m_vBars.size())
        return {};
    const SBar& bar = m_vBars[uBar];
    if (!bar.label.empty())
        return bar.label;
    char text[32];
    // An unset label falls back to the rounded value: 87.6 reads "88%". The clamp in SetBarValue
    // keeps the text well within the buffer, and its plain ASCII characters can be widened one by
    // one.
    std::snprintf(text, sizeof(text), "%.0f%%", static_cast<double>(bar.value));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

void CGrxBarChart::DrawBarLabels()
{
    if (m_iCurrent < 0)
        return;
    // Variant index 2 shows three bars, so the loop includes the current index itself.
    for (uint32_t i = 0; i <= static_cast<uint32_t>(m_iCurrent); ++i)
        DrawBarLabel(i);
}

void CGrxBarChart::DrawBarLabel(uint32_t uBar)
{
    CGrxNode* pModel = GetNode();
    CGrxNode* pNode = uBar < m_vBars.size() ? FindBarNode(pModel, uBar + 1) : nullptr;
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pNode == nullptr || pCamera == nullptr)
        return;
    TVector3 point = WorldTranslation(pNode);
    const float h = BoxHeight(pNode);
    // Puts the label at the bar's scaled top plus a fifth of the box height: a value of 150 and a
    // height of 10 raise it by 15 + 2 = 17.
    point.y += m_vBars[uBar].value * 0.01f * h + h * 0.2f;
    const TVector3 view = TransformPoint(point, *pCamera->GetView());
    // Points nearer than the near plane are skipped, which also keeps the division below away from
    // zero and negative depths as long as that plane is in front of the camera. The size shrinks
    // with depth: at 130 it is 2600 / 130 = 20.
    if (pCamera->GetNear() <= view.z)
        DrawTextInWorld(0, point, LabelText(uBar), kLabelColour, kLabelSize / view.z, 1);
}

void CGrxBarChart::Update()
{
    // Comes before the drawn position and angles are read below. This and the colour changes run
    // even when no variant is selected.
    Interpolate(GetFrameTiming().fFraction);
    ApplyColourChanges();
    CGrxNode* pModel = GetNode();
    if (pModel == nullptr)
        return;
    TMatrix4 world;
    TVector3 at = GetDrawnPosition();
    // `at` is a local copy, so the lift does not add up from frame to frame.
    at.y += kChartLift;
    BuildDrawMatrix(world, at, GetDrawnAngles().y, nullptr);
    pModel->SetLocalMatrix(world);
    // The cast holds because GetNode returns only the CGrxModel pointers kept in the bars.
    // Animation advances even while the chart is hidden; only the rendering depends on visibility.
    AdvanceAnimation(static_cast<CGrxModel*>(pModel));
    if (IsVisible())
        pModel->Render(true, GetDrawFlag());
}
} // namespace game
