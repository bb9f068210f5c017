// The pick registry as the troops use it: the objects the pointer can pick, each with a kind and an
// identifier (1 a soldier, 2 a battalion's banner).
#pragma once

#include <cstdint>

namespace game
{
class CGrxObject;
}

class CPickRegistry
{
public:
    static constexpr uint32_t kPickSoldado = 1;
    static constexpr uint32_t kPickBandera = 2;

    virtual ~CPickRegistry() = default;
    /// The entry's handle, 0 when the object cannot be registered.
    virtual uint32_t Register(game::CGrxObject* pObject, uint32_t kind, uint32_t id) = 0;
    virtual void Unregister(uint32_t handle) = 0;
};
