// The reference count every stand-in object of DirectPlay shares: it starts at one and deletes at zero.
#pragma once

#include "platform/ComTypes.h"

#include <atomic>

namespace platform::dplay
{
template <class Interface> class CComObject : public Interface
{
public:
    DWORD AddRef() final { return ++m_refs; }
    DWORD Release() final
    {
        const DWORD left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ~CComObject() override = default;

private:
    std::atomic<DWORD> m_refs{1};
};
} // namespace platform::dplay
