// The reference counting every backend's stand-in objects share, and the binding helpers over it.
#pragma once

#include "platform/d3d9/D3D9.h"

namespace platform::d3d9
{
/// Implements AddRef/Release of an interface: created with one reference, deleted by the last Release.
template <typename Interface> class TD3DObject : public Interface
{
public:
    ULONG AddRef() override { return ++m_uRefs; }
    ULONG Release() override
    {
        const ULONG refs = --m_uRefs;
        if (refs == 0)
            delete this;
        return refs;
    }
    virtual ~TD3DObject() = default;

protected:
    TD3DObject() = default;

private:
    ULONG m_uRefs = 1;
};

template <typename T> void SafeRelease(T*& p)
{
    if (p != nullptr)
        p->Release();
    p = nullptr;
}

/// Holds a reference to the new value in a slot, releasing the old one.
template <typename T> void Rebind(T*& slot, T* value)
{
    if (value != nullptr)
        value->AddRef();
    SafeRelease(slot);
    slot = value;
}
} // namespace platform::d3d9
