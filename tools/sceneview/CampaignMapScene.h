// sceneview's campaign map: every province of the sample definitions as a shape in its first owner's colour,
// under the fog of war that they clear, with what stands on it: a capital on every capital's province, an
// army on every other held province, a merchant fleet on every sea, a bar chart on every land province, and
// the trade routes.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
class CGrxBarChart;
class CGrxFogOfWar;
class CGrxMapBuilding;
class CGrxMapFigure;
class CGrxObject;
class CGrxProvinceShape;
class CGrxScene;
class CGrxTradeRoutes;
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
    /// What stands on a province: a capital at its place on the map (null: none), anything else at the
    /// province's first reference point.
    void AddFigures(game::CGrxScene& scene, game::CGrxProvinceShape& shape, uint32_t uIndex, bool bSea,
                    const TVector3* pCapital, uint32_t uOwnerColour);

    std::vector<game::CGrxProvinceShape*> m_vShapes;
    std::vector<game::CGrxMapFigure*> m_vFigures;
    std::vector<game::CGrxMapBuilding*> m_vBuildings;
    std::vector<game::CGrxBarChart*> m_vCharts;
    game::CGrxTradeRoutes* m_pRoutes = nullptr;
    game::CGrxFogOfWar* m_pFog = nullptr;
};

/// Where the campaign's definitions lie in the data folder.
inline constexpr const char* kCampaignDefinitionsFile = "campaign/definitions.dat";
/// The sample figures and buildings.
inline constexpr const char* kSampleArmyModel = "Game/GameModes/Gestion/Models3D/Ejercito.V3D";
inline constexpr const char* kSampleMerchantModel = "Game/GameModes/Gestion/Models3D/Mercante.V3D";
inline constexpr const char* kSampleCapitalModel = "Game/GameModes/Gestion/Models3D/Capital.V3D";
