// Kind 20: the crew figure.
#include "graphics/objects/GrxCrewModel.h"

#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxModel.h"

#include "platform/Safeguards.h"

namespace game
{
// Draws a figure inside its parent's space, tinted by the product of its own and its parent's
// colour and alpha. The own and parent setters each store their half and then go through
// PassColour or PassAlpha, so either side can change alone. Load has to supply a model before
// FollowParent can draw; after that the parent hands in its world matrix, and that one call
// interpolates, places, animates and renders the figure.
void CGrxCrewModel::ApplyColour(const SGrxColour& colour)
{
    m_own.r = colour.r;
    m_own.g = colour.g;
    m_own.b = colour.b;
    PassColour();
}

void CGrxCrewModel::ApplyAlpha(float alpha, bool /*bChanged*/, bool /*bTranslucent*/)
{
    m_own.a = alpha;
    PassAlpha();
}

void CGrxCrewModel::SetParentColour(const SGrxColour& colour)
{
    m_parent.r = colour.r;
    m_parent.g = colour.g;
    m_parent.b = colour.b;
    PassColour();
}

void CGrxCrewModel::SetParentAlpha(float alpha)
{
    m_parent.a = alpha;
    PassAlpha();
}

void CGrxCrewModel::PassColour()
{
    ApplyModelColour(m_pModel, {m_own.r * m_parent.r, m_own.g * m_parent.g, m_own.b * m_parent.b, 1.0f});
}

void CGrxCrewModel::PassAlpha()
{
    const float a = m_parent.a * m_own.a;
    float alpha = 0.0f;
    bool bTranslucent = false;
    // A product under 0.00001 is drawn as 0 and one over 0.9999 as exactly 1; an own alpha of 0.5
    // under a parent's 0.5 gives 0.25.
    if (a >= 0.00001f)
    {
        alpha = a > 0.9999f ? 1.0f : a;
        bTranslucent = true;
    }
    // The change flag compares with the previous pass, so m_bTranslucent may only be overwritten
    // after this call.
    ApplyModelAlpha(m_pModel, alpha, bTranslucent != m_bTranslucent, bTranslucent);
    m_bTranslucent = bTranslucent;
    m_fDrawnAlpha = alpha;
}

bool CGrxCrewModel::Load(const char* pszModel, const char* pszAnimationSet, CGrxObject* pParent)
{
    m_pParent = nullptr;
    if (pszModel == nullptr)
        return false;
    m_pModel = GetModelCache().LoadSkinnedModel(pszModel, kCacheFreeWhenUnused);
    m_Name = StrHandle(pszModel);
    SetVisible(true);
    if (m_pModel == nullptr)
        return false;
    m_pModel->SetName(pszModel);
    if (!LoadShipAnimationSet(pszAnimationSet))
        return false;
    m_pParent = pParent;
    return m_pParent != nullptr;
}

void CGrxCrewModel::FollowParent(const TMatrix4& parentWorld)
{
    Interpolate(GetFrameTiming().fFraction);
    if (m_pModel == nullptr)
        return;
    TMatrix4 world;
    BuildDrawMatrix(world, GetDrawnPosition(), GetDrawnAngles().y, nullptr);
    // The figure's matrix is relative to the parent, so the parent's world matrix is multiplied in
    // last.
    MatrixMultiplyInPlace(world, parentWorld);
    m_pModel->SetLocalMatrix(world);
    AdvanceAnimation(m_pModel);
    ApplyColourChanges();
    CAnimController* pController = m_pModel->GetController();
    if (IsAfterKill() && pController != nullptr && pController->IsFinished())
    {
        // Once handled: a finished one-shot wait would otherwise restart, and the fade with it, every frame.
        ClearAfterKill();
        const CAnimationSet* pSet = GetShipAnimationSet();
        const SAnimationEntry* pWait = pSet != nullptr ? pSet->GetEntry(kTripEspera) : nullptr;
        // Without a wait animation to return to, the figure fades out instead.
        if (pWait == nullptr || !PlaySetEntry(pController, pWait, 0.0f, pWait->uWeight))
            FadeAlpha(0.0f, kKillFadeMs);
    }
    if (IsVisible())
        m_pModel->Render(true, true);
}
} // namespace game
