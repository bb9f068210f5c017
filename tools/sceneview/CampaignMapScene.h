// sceneview's campaign map: every province of the sample definitions as a shape in its first owner's colour,
// under the fog of war that they clear.
#pragma once

#include <cstdint>
#include <vector>

namespace game
{
class CGrxFogOfWar;
class CGrxProvinceShape;
class CGrxScene;
} // namespace game

class CCampaignMapScene
{
public:
    /// Reads the definitions the campaign reads; false (with "file:line: message" lines) when they cannot be
    /// read, a province's GRX object is no mesh of both its models, or the fog has no plane. What could be
    /// made is kept and drawn all the same.
    bool Load(game::CGrxScene& scene);
    /// "campaign map: provinces P fog-viewers V figures F buildings B routes R bars C".
    void PrintCounts() const;
    void Clear(game::CGrxScene& scene);

private:
    std::vector<game::CGrxProvinceShape*> m_vShapes;
    game::CGrxFogOfWar* m_pFog = nullptr;
};

/// Where the campaign's definitions lie in the data folder.
inline constexpr const char* kCampaignDefinitionsFile = "campaign/definitions.dat";
