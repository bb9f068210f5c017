// The campaign map kinds' shared helpers.
#include "graphics/campaign/MapNodes.h"

#include "graphics/scene/ModelCache.h"
#include "render/scene/AnimController.h"
#include "platform/CrtRand.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
uint32_t g_uRandState = 1;
} // namespace

std::string InsertBeforeExtension(const std::string& name, const std::string& text)
{
    const size_t last = name.find_last_of("./\\");
    std::string out = name;
    if (last != std::string::npos && name[last] == '.')
        out.insert(last, text);
    else
        out += text;
    return out;
}

std::string FolderOf(const std::string& name)
{
    const size_t last = name.find_last_of("/\\");
    return last == std::string::npos ? std::string() : name.substr(0, last + 1);
}

CGrxNode* FindNodeNamed(CGrxNode* pRoot, const char* pszName)
{
    return pRoot != nullptr ? pRoot->FindByName(pszName, true) : nullptr;
}

CGrxNode* FindMeshMatching(CGrxNode* pRoot, const char* pszPattern)
{
    CGrxNode* pNode = pRoot != nullptr ? pRoot->FindByPattern(pszPattern, true) : nullptr;
    return pNode != nullptr && pNode->HasFlags(kGrxNodeGeometry) ? pNode : nullptr;
}

TVector3 WorldTranslation(CGrxNode* pNode)
{
    const TMatrix4& world = *pNode->GetWorldMatrix();
    return {world.m[12], world.m[13], world.m[14]};
}

TMatrix4 WithTranslation(const TMatrix4& matrix, const TVector3& translation)
{
    TMatrix4 out = matrix;
    out.m[12] = translation.x;
    out.m[13] = translation.y;
    out.m[14] = translation.z;
    return out;
}

float BoxHeight(const CGrxNode* pNode)
{
    if (pNode == nullptr)
        return 0.0f;
    const SGrxLocalBox& box = *pNode->GetLocalBox();
    return box.vMax.y - box.vMin.y;
}

int MapGraphicsRand()
{
    g_uRandState = platform::CrtLcgStep(g_uRandState);
    return platform::CrtLcgValue(g_uRandState);
}

void SeedMapGraphicsRand(uint32_t uSeed)
{
    g_uRandState = uSeed;
}

float TurnMapRing(float angle, float ms)
{
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    angle = std::fmod(angle + ms * 0.001f * std::numbers::pi_v<float> * 0.5f, kTwoPi);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

void AdvanceMapModel(CGrxModel* pModel, int32_t iMs)
{
    if (CAnimController* pController = pModel != nullptr ? pModel->GetController() : nullptr)
        pController->Update(static_cast<uint32_t>(std::max(iMs, 0)));
}

void GiveBackMapModel(CGrxModel*& pModel)
{
    if (pModel != nullptr)
        GetModelCache().Release(pModel);
    pModel = nullptr;
}
} // namespace game
