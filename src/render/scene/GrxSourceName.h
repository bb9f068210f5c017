// The name of the file a model root or an animation was read from, and how many copies took it.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

/// The file an object was read from, and how many copies took that name from it.
class CGrxSourceName
{
public:
    virtual ~CGrxSourceName() = default;
    const StrHandle& GetSourceName() const { return m_SourceName; }
    void SetSourceName(const StrHandle& name) { m_SourceName = name; }
    /// Takes the other's name and counts the copy on the other.
    void CopySourceNameFrom(CGrxSourceName& other)
    {
        m_SourceName = other.m_SourceName;
        ++other.m_uCopyCount;
    }
    uint32_t GetCopyCount() const { return m_uCopyCount; }

private:
    StrHandle m_SourceName;
    uint32_t m_uCopyCount = 0;
};
