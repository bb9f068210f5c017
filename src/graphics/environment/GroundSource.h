// IGroundSource: the ground a camera, the weather and their like stand on, as the battlefield gives it: the
// terrain height field and the walkable height, which also knows bridges and building floors.
#pragma once

class CGrxTerrain;

namespace game
{
class IGroundSource
{
public:
    /// The battlefield's terrain; null while none is loaded.
    virtual CGrxTerrain* GetTerrain() const = 0;
    /// The height a figure stands at over (x, z): the terrain raised by bridges and building floors.
    virtual float GetGroundHeightAt(float x, float z) const = 0;

protected:
    ~IGroundSource() = default;
};
} // namespace game
