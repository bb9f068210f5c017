// A stand-in for what the ambient animals ask of the battle: battalions with their centres and actions and
// fallen soldiers as the test sets them, and models that record their animations and placements.
#pragma once

#include "battle/mode/scenario/CriaturaEntorno.h"

#include <cstdint>
#include <map>
#include <vector>

class CFakeCriaturaEntorno final : public game::ICriaturaEntorno
{
public:
    struct SModel
    {
        std::vector<uint32_t> animations;
        TVector3 position{};
        float heading = 0.0f;
    };

    void GetTroops(std::vector<game::STropaVista>& out) const override { out = m_Troops; }
    void GetFallenSoldiers(std::vector<game::TPosMundo>& out) const override { out = m_Fallen; }
    game::CGrxObject* CreateModel(const CSBNode&) override
    {
        const uintptr_t token = 0x10 + m_Models.size();
        m_Models[token];
        return reinterpret_cast<game::CGrxObject*>(token);
    }
    void ReleaseModel(game::CGrxObject* pModel) override
    {
        m_Models.erase(reinterpret_cast<uintptr_t>(pModel));
    }
    void PlayAnimation(game::CGrxObject* pModel, uint32_t animation, float, uint32_t blend) override
    {
        m_Models[reinterpret_cast<uintptr_t>(pModel)].animations.push_back(animation);
        m_LastBlend = blend;
    }
    void PlaceModel(game::CGrxObject* pModel, const TVector3& position, float heading) override
    {
        SModel& model = m_Models[reinterpret_cast<uintptr_t>(pModel)];
        model.position = position;
        model.heading = heading;
    }

    std::vector<game::STropaVista> m_Troops;
    std::vector<game::TPosMundo> m_Fallen;
    std::map<uintptr_t, SModel> m_Models;
    uint32_t m_LastBlend = 0;
};
