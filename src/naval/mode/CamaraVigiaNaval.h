// CCamaraVigiaNaval: the camera of a naval battle that nobody here plays (two computer fleets watched in a
// window): now and then it travels to where the closest enemy ships fight, as a watched land battle's camera
// does, so that the watcher sees broadsides rather than the empty middle of the sea.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <optional>

class svcGestorBarcos;

namespace game
{
class ICamera;
}

class CCamaraVigiaNaval final
{
public:
    /// Logic steps between two looks at the sea: five seconds at ten steps a second.
    static constexpr uint32_t kPasosEntreMiradas = 50;
    /// Ships farther apart than this (world units, about the guns' longest reach) are not fighting yet.
    static constexpr float kDistanciaContacto = 16000.0f;

    /// Null services make every step do nothing.
    CCamaraVigiaNaval(game::ICamera* pCamara, const svcGestorBarcos* pBarcos) : m_pCamara(pCamara), m_pBarcos(pBarcos)
    {
    }

    /// One logic step: now and then the camera travels to the closest pair of enemy ships in the battle.
    void Paso();
    /// The midpoint of the two closest ships of different sides (captured ones counting for their captors)
    /// still in the battle and within kDistanciaContacto of each other.
    std::optional<TVector2> CentroDelCombate() const;

private:
    game::ICamera* m_pCamara;
    const svcGestorBarcos* m_pBarcos;
    uint32_t m_uPasos = 0;
};
