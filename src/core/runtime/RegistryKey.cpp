// Registry key chains and the two-hive value reads.
#include "core/runtime/RegistryKey.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

namespace
{
bool IsKeySeparator(char c)
{
    return c == '\\' || c == '/';
}

/// The non-empty components of a path.
std::vector<std::string_view> SplitPath(std::string_view path)
{
    // The views point into the caller's text and are valid only as long as it is.
    std::vector<std::string_view> components;
    size_t i = 0;
    while (i < path.size())
    {
        while (i < path.size() && IsKeySeparator(path[i]))
            ++i;
        const size_t start = i;
        while (i < path.size() && !IsKeySeparator(path[i]))
            ++i;
        // Trailing separators leave an empty stretch, which is skipped: "/a//b/" gives "a" and
        // "b".
        if (i > start)
            components.push_back(path.substr(start, i - start));
    }
    return components;
}

// Tries the user's hive first, so a value there hides the machine's. A hive is passed over when
// its path does not open or the value cannot be read.
bool ReadFromEitherHive(const char* path, const char* valueName, void* destination, uint32_t size)
{
    if (!valueName || !destination)
        return false;
    CRegistryKey key;
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    {
        bool bRead = false;
        if (key.Open(root, path))
        {
            // Set afresh for each hive, because the query overwrites it with the value's size.
            DWORD capacity = size;
            // The type is not asked for, so any value that fits is accepted; a shorter one leaves
            // the remaining bytes of destination as they were.
            bRead = RegQueryValueEx(key.GetInnermost(), valueName, nullptr, nullptr,
                                    static_cast<uint8_t*>(destination), &capacity) == ERROR_SUCCESS;
        }
        key.CloseAll();
        if (bRead)
            return true;
    }
    return false;
}
} // namespace

// m_bOpen starts at 1 before any key is held and only Close clears it; GetCount tells whether keys
// are held.
CRegistryKey::CRegistryKey() : m_bOpen(1), m_iCount(0), m_hKeys{} {}

CRegistryKey::~CRegistryKey()
{
    CloseAll();
}

// Each key opened becomes the parent of the next, and any failure leaves the chain empty. A path
// without components succeeds but holds no key, so GetInnermost returns the null handle and writes
// are refused.
bool CRegistryKey::OpenPath(HKEY root, const char* path, bool bCreate)
{
    CloseAll();
    if (!path)
        return false;
    const std::vector<std::string_view> components = SplitPath(path);
    if (components.size() > kMaxKeys)
        return false;
    for (const std::string_view component : components)
    {
        // A component is not zero-terminated within the path, so the call needs its own copy.
        const std::string name(component);
        const HKEY parent = m_iCount == 0 ? root : m_hKeys[m_iCount - 1];
        HKEY opened{};
        const LONG result = bCreate
                                ? RegCreateKeyEx(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                                 KEY_ALL_ACCESS, nullptr, &opened, nullptr)
                                : RegOpenKeyEx(parent, name.c_str(), 0, KEY_ALL_ACCESS, &opened);
        if (result != ERROR_SUCCESS)
        {
            // Closes the outer keys already opened; keys that Create has made by then stay in the
            // registry.
            CloseAll();
            return false;
        }
        m_hKeys[m_iCount++] = opened;
    }
    return true;
}

bool CRegistryKey::Create(HKEY root, const char* path)
{
    return OpenPath(root, path, true);
}

bool CRegistryKey::Open(HKEY root, const char* path)
{
    return OpenPath(root, path, false);
}

bool CRegistryKey::OpenUserOrMachine(const char* path)
{
    // The second Open runs only if the first failed and left nothing held, so later writes go to
    // whichever hive opened.
    return Open(HKEY_CURRENT_USER, path) || Open(HKEY_LOCAL_MACHINE, path);
}

HKEY CRegistryKey::GetInnermost() const
{
    return m_iCount > 0 ? m_hKeys[m_iCount - 1] : HKEY{};
}

bool CRegistryKey::WriteValue(const char* valueName, DWORD type, const uint8_t* data, DWORD size)
{
    if (!valueName || m_iCount == 0)
        return false;
    return RegSetValueEx(GetInnermost(), valueName, 0, type, data, size) == ERROR_SUCCESS;
}

bool CRegistryKey::WriteDword(const char* valueName, uint32_t value)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    return WriteValue(valueName, REG_DWORD, bytes, sizeof bytes);
}

bool CRegistryKey::WriteString(const char* valueName, const char* text, uint32_t byteCount)
{
    if (!text)
        return false;
    // The terminator is looked for only within byteCount bytes, so a text without one is never overrun.
    const size_t length = strnlen(text, byteCount);
    // Counts the terminator only when it lies within byteCount: "abc" stores 4 bytes for a
    // byteCount of 10 or 4, but 3 bytes without a terminator for 3.
    const auto size = static_cast<DWORD>(length < byteCount ? length + 1 : length);
    return WriteValue(valueName, REG_SZ, reinterpret_cast<const uint8_t*>(text), size);
}

// Slots from m_iCount upwards hold the null handle afterwards, so a repeated call closes nothing
// twice.
bool CRegistryKey::CloseAll()
{
    while (m_iCount > 0)
    {
        --m_iCount;
        RegCloseKey(m_hKeys[m_iCount]);
        m_hKeys[m_iCount] = HKEY{};
    }
    return true;
}

void CRegistryKey::Close()
{
    CloseAll();
    m_bOpen = 0;
}

bool RegistryReadDword(const char* path, const char* valueName, uint32_t* destination)
{
    // sizeof does not evaluate the pointer, so a null destination reaches the check in
    // ReadFromEitherHive and gives false.
    return ReadFromEitherHive(path, valueName, destination, sizeof *destination);
}

bool RegistryReadValue(const char* path, const char* valueName, void* destination, uint32_t size)
{
    return ReadFromEitherHive(path, valueName, destination, size);
}

#include "platform/Safeguards.h"
