// The in-memory hive tree and its case-insensitive names.
#include "platform/registry/Hive.h"

#include <algorithm>

namespace platform
{
namespace
{
// Keeps a hive as nested maps ordered without regard to ASCII case, so that looking up "video"
// finds an entry stored as "Video". NoCaseLess folds both sides through FoldAscii before comparing
// bytes, and bytes outside a to z count as they are. Find walks down without adding keys, while
// Child and SetValue add what is missing.
unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
} // namespace

bool NoCaseLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y)
        { return FoldAscii(static_cast<unsigned char>(x)) < FoldAscii(static_cast<unsigned char>(y)); });
}

HiveKey* HiveKey::Find(const std::vector<std::string>& path)
{
    // An empty path skips the loop and gives this key itself.
    HiveKey* key = this;
    for (const std::string& name : path)
    {
        const auto it = key->children.find(name);
        if (it == key->children.end())
            return nullptr;
        key = it->second.get();
    }
    return key;
}

HiveKey& HiveKey::Child(std::string_view name)
{
    auto it = children.find(name);
    if (it == children.end())
        it = children.emplace(std::string(name), std::make_unique<HiveKey>()).first;
    return *it->second;
}

void HiveKey::SetValue(std::string_view name, HiveValue value)
{
    const auto it = values.find(name);
    // Only the data is replaced here, so the name keeps its first spelling.
    if (it != values.end())
        it->second = std::move(value);
    else
        values.emplace(std::string(name), std::move(value));
}

bool HiveKey::Holds(std::string_view name, const HiveValue& value) const
{
    const auto it = values.find(name);
    return it != values.end() && it->second.uType == value.uType && it->second.data == value.data;
}

bool IsValidKeyName(std::string_view name)
{
    // A backslash separates levels in a path, so a name holding one would read back as two keys.
    return !name.empty() && name.size() <= kMaxKeyNameLength && name.find('\\') == std::string_view::npos;
}
} // namespace platform

#include "platform/Safeguards.h"
