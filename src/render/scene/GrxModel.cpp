// Model roots, their source names and their clones.
#include "render/scene/GrxModel.h"

#include "render/scene/AnimController.h"

#include "platform/Safeguards.h"

// Makes model root nodes and copies them. Each Clone creates a fresh object of its own class,
// whose constructors set the type flags that the base copy leaves out, then copies the source name
// and the node fields into it. The animated classes first bring the copy's controller to the same
// rate, speed and playing segment.
CGrxModel::CGrxModel()
{
    AddFlags(kGrxNodeModelRoot);
}

void CGrxModel::CloneModelInto(CGrxModel* pCopy, bool bDeep)
{
    pCopy->CopySourceNameFrom(*this);
    CloneInto(pCopy, bDeep);
}

CGrxNode* CGrxModel::Clone(bool bDeep)
{
    auto* copy = new CGrxModel;
    CloneModelInto(copy, bDeep);
    return copy;
}

CGrxNode* CGrxStaticModel::Clone(bool bDeep)
{
    auto* copy = new CGrxStaticModel;
    CloneModelInto(copy, bDeep);
    return copy;
}

CGrxNode* CGrxWaterModel::Clone(bool bDeep)
{
    auto* copy = new CGrxWaterModel;
    CloneModelInto(copy, bDeep);
    return copy;
}

CGrxAnimatedModel::CGrxAnimatedModel(bool bWithController)
{
    AddFlags(kGrxNodeAnimated);
    if (bWithController)
        m_pController = CAnimController::Create();
}

CGrxAnimatedModel::~CGrxAnimatedModel()
{
    if (m_pController != nullptr)
        m_pController->Release();
}

CGrxNode* CGrxAnimatedModel::Clone(bool bDeep)
{
    // The controller pointer is not shared: the copy creates its own, and only when this model has
    // one.
    auto* copy = new CGrxAnimatedModel(m_pController != nullptr);
    CloneAnimatedInto(copy, bDeep);
    return copy;
}

CGrxNode* CGrxFogAnimatedModel::Clone(bool bDeep)
{
    auto* copy = new CGrxFogAnimatedModel;
    CloneAnimatedInto(copy, bDeep);
    return copy;
}

void CGrxAnimatedModel::CloneAnimatedInto(CGrxAnimatedModel* pCopy, bool bDeep)
{
    if (m_pController != nullptr && pCopy->m_pController != nullptr)
    {
        CAnimController& mine = *m_pController;
        CAnimController& theirs = *pCopy->m_pController;
        theirs.SetRateAndSpeed(mine.GetRate(), mine.GetSpeed());
        if (mine.GetAnimation() != nullptr)
            theirs.Play(mine.GetAnimation(), mine.GetStartFrame(), mine.GetEndFrame(), 0, mine.GetLoop());
    }
    // Children come last, because attaching each child copy passes it the controller of pCopy,
    // which is set up by then.
    CloneModelInto(pCopy, bDeep);
}
