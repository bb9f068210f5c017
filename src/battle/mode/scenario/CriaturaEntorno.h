// What the ambient animals ask of the battle around them: the battalions that frighten them, the fallen
// soldiers carrion eaters feed on, and their animated models. The battle mode fills it from the troop
// manager, the dead-soldier service and the scene manager; tests and tools from their own.
#pragma once

#include "battle/movement/navigation/TSector.h"

#include <cstdint>
#include <vector>

class CSBNode;

namespace game
{
class CGrxObject;

/// A battalion as an animal sees it.
struct STropaVista
{
    uint32_t uIDTropa = 0;
    TVector2 centre{};
    int32_t accion = 0; ///< 4: dead
};

class ICriaturaEntorno
{
public:
    virtual ~ICriaturaEntorno() = default;
    virtual void GetTroops(std::vector<STropaVista>& out) const = 0;
    /// Where fallen soldiers lie.
    virtual void GetFallenSoldiers(std::vector<TPosMundo>& out) const = 0;
    /// The animal's animated model from its species node, or null.
    virtual CGrxObject* CreateModel(const CSBNode& species) = 0;
    virtual void ReleaseModel(CGrxObject* pModel) = 0;
    /// Starts an animation at a phase from 0 to 1 with the blend value.
    virtual void PlayAnimation(CGrxObject* pModel, uint32_t animation, float phase, uint32_t blend) = 0;
    virtual void PlaceModel(CGrxObject* pModel, const TVector3& position, float heading) = 0;
};
} // namespace game
