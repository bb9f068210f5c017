// One hive in memory: a tree of keys with named values, names compared without regard to ASCII case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
/// Orders texts as equal when they differ only in ASCII case, like the registry's names.
struct NoCaseLess
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;
inline constexpr size_t kMaxValueSize = 1u << 20;
inline constexpr size_t kMaxKeyDepth = 512;

struct HiveValue
{
    uint32_t uType = 0;
    std::vector<uint8_t> data;
};

struct HiveKey
{
    // The map keys keep the case in which each name was first stored.
    std::map<std::string, std::unique_ptr<HiveKey>, NoCaseLess> children;
    std::map<std::string, HiveValue, NoCaseLess> values;

    /// The key at this path below this one, or null.
    HiveKey* Find(const std::vector<std::string>& path);
    /// The child of that name, made when missing.
    HiveKey& Child(std::string_view name);
    void SetValue(std::string_view name, HiveValue value);
    /// True when the value of that name has this type and these bytes.
    bool Holds(std::string_view name, const HiveValue& value) const;
};

/// True for a usable key name: 1 to 255 bytes, no '\'.
bool IsValidKeyName(std::string_view name);
} // namespace platform
