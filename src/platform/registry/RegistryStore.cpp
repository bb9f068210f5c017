// Handles, access rights and result codes of the registry over its two hive files.
#include "platform/registry/RegistryStore.h"

#include "platform/registry/HiveFile.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform
{
namespace
{
enum HiveIndex
{
    kUserHive,
    kMachineHive,
};

struct OpenKeyRecord
{
    int iHive = kUserHive;
    std::vector<std::string> path;
    REGSAM access = 0;
};

// Shared by every store, so that a handle of a replaced store never names a key of its successor.
std::atomic<uintptr_t> g_nextHandle{1};

bool IsRoot(uintptr_t handle)
{
    return handle == static_cast<uintptr_t>(HKEY_CURRENT_USER) ||
           handle == static_cast<uintptr_t>(HKEY_LOCAL_MACHINE);
}

std::string HivePath(const std::string& folder, const char* fileName)
{
    if (folder.empty())
        return {};
    return folder.back() == '/' ? folder + fileName : folder + '/' + fileName;
}

/// A hive's write lock held for one change, from the re-read to the rename.
class ScopedHiveWrite
{
public:
    explicit ScopedHiveWrite(HiveFile& hive) : m_fd(hive.AcquireWriteLock()) {}
    ~ScopedHiveWrite() { HiveFile::ReleaseWriteLock(m_fd); }
    ScopedHiveWrite(const ScopedHiveWrite&) = delete;
    ScopedHiveWrite& operator=(const ScopedHiveWrite&) = delete;

private:
    int m_fd;
};

/// Appends the levels of a sub-key text to path; false for an empty or overlong level.
bool AppendSubKey(const char* subKey, std::vector<std::string>& path)
{
    if (!subKey || !*subKey)
        return true;
    std::string_view rest(subKey);
    while (true)
    {
        const size_t cut = rest.find('\\');
        const std::string_view name = rest.substr(0, cut);
        if (!IsValidKeyName(name) || path.size() >= kMaxKeyDepth)
            return false;
        path.emplace_back(name);
        if (cut == std::string_view::npos)
            return true;
        rest.remove_prefix(cut + 1);
    }
}
} // namespace

struct RegistryStore::Impl
{
    Impl(const std::string& userFolder, const std::string& machineFolder)
        : hives{HiveFile(HivePath(userFolder, kUserHiveFileName), false),
                HiveFile(HivePath(machineFolder, kMachineHiveFileName), true)}
    {
    }

    /// The record of a handle, or null for one that is not open; roots resolve to a temporary record.
    const OpenKeyRecord* Resolve(HKEY key, OpenKeyRecord& root) const
    {
        const auto handle = static_cast<uintptr_t>(key);
        if (IsRoot(handle))
        {
            root.iHive = key == HKEY_CURRENT_USER ? kUserHive : kMachineHive;
            root.access = KEY_ALL_ACCESS;
            return &root;
        }
        const auto it = keys.find(handle);
        return it == keys.end() ? nullptr : &it->second;
    }

    /// The hive and key of a handle that was opened with the needed right; the caller holds the mutex. For
    /// a write, the hive's write lock is taken into writeLock before the hive is read.
    LONG Target(HKEY key, REGSAM needed, HiveFile** hive, HiveKey** target,
                std::optional<ScopedHiveWrite>* writeLock = nullptr)
    {
        OpenKeyRecord root;
        const OpenKeyRecord* record = Resolve(key, root);
        if (!record)
            return ERROR_INVALID_HANDLE;
        *hive = &hives[record->iHive];
        if ((record->access & needed) != needed || (needed == KEY_SET_VALUE && (*hive)->IsReadOnly()))
            return ERROR_ACCESS_DENIED;
        if (writeLock)
            writeLock->emplace(**hive);
        *target = (*hive)->Current().Find(record->path);
        return *target ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    }

    HKEY Add(OpenKeyRecord record)
    {
        uintptr_t handle = g_nextHandle.fetch_add(1);
        while (IsRoot(handle) || handle == 0)
            handle = g_nextHandle.fetch_add(1);
        keys.emplace(handle, std::move(record));
        return HKEY(handle);
    }

    /// Writes the hive; after a failure the hive is read again from its unchanged file.
    LONG Save(HiveFile& hive)
    {
        if (hive.Save())
            return ERROR_SUCCESS;
        hive.Invalidate();
        return ERROR_REGISTRY_IO_FAILED;
    }

    LONG OpenOrCreate(HKEY key, const char* subKey, REGSAM access, bool bCreate, HKEY* result,
                      DWORD* disposition)
    {
        if (!result)
            return ERROR_INVALID_PARAMETER;
        *result = HKEY{};
        std::lock_guard lock(mutex);
        OpenKeyRecord root;
        const OpenKeyRecord* parent = Resolve(key, root);
        if (!parent)
            return ERROR_INVALID_HANDLE;
        OpenKeyRecord record{parent->iHive, parent->path, access};
        if (!AppendSubKey(subKey, record.path))
            return ERROR_INVALID_PARAMETER;
        HiveFile& hive = hives[record.iHive];
        std::optional<ScopedHiveWrite> writeLock;
        // Options create their keys at every start: a key the file already holds is opened without the
        // write lock and the re-read it brings.
        if (bCreate && !hive.IsReadOnly() && (parent->access & KEY_CREATE_SUB_KEY) &&
            hive.Current().Find(record.path) == nullptr)
            writeLock.emplace(hive);
        HiveKey* current = hive.Current().Find(parent->path);
        if (!current)
            return ERROR_KEY_DELETED;
        bool bCreated = false;
        for (size_t i = parent->path.size(); i < record.path.size(); ++i)
        {
            if (!bCreated && current->children.find(record.path[i]) == current->children.end())
            {
                if (!bCreate)
                    return ERROR_FILE_NOT_FOUND;
                if (hive.IsReadOnly() || !(parent->access & KEY_CREATE_SUB_KEY))
                    return ERROR_ACCESS_DENIED;
                bCreated = true;
            }
            current = &current->Child(record.path[i]);
        }
        if (bCreated)
        {
            const LONG saved = Save(hive);
            if (saved != ERROR_SUCCESS)
                return saved;
        }
        if (disposition)
            *disposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *result = Add(std::move(record));
        return ERROR_SUCCESS;
    }

    mutable std::mutex mutex;
    HiveFile hives[2];
    std::unordered_map<uintptr_t, OpenKeyRecord> keys;
};

RegistryStore::RegistryStore(const std::string& userFolder, const std::string& machineFolder)
    : m_pImpl(std::make_unique<Impl>(userFolder, machineFolder))
{
}

RegistryStore::~RegistryStore() = default;

LONG RegistryStore::OpenKey(HKEY key, const char* subKey, REGSAM access, HKEY* result)
{
    return m_pImpl->OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LONG RegistryStore::CreateKey(HKEY key, const char* subKey, REGSAM access, HKEY* result, DWORD* disposition)
{
    return m_pImpl->OpenOrCreate(key, subKey, access, true, result, disposition);
}

LONG RegistryStore::SetValue(HKEY key, const char* valueName, DWORD type, const uint8_t* data, DWORD size)
{
    const std::string_view name = valueName ? valueName : "";
    if (name.size() > kMaxValueNameLength || size > kMaxValueSize || (!data && size != 0) ||
        (type == REG_DWORD && size != 4))
        return ERROR_INVALID_PARAMETER;
    HiveValue value{type, std::vector<uint8_t>(data, data + size)};
    if (type == REG_SZ && (value.data.empty() || value.data.back() != 0))
        value.data.push_back(0);
    std::lock_guard lock(m_pImpl->mutex);
    HiveFile* hive = nullptr;
    HiveKey* target = nullptr;
    // Options are written back at every start: a value the file already holds costs no rewrite and no lock.
    if (m_pImpl->Target(key, KEY_SET_VALUE, &hive, &target) == ERROR_SUCCESS && target->Holds(name, value))
        return ERROR_SUCCESS;
    std::optional<ScopedHiveWrite> writeLock;
    if (const LONG found = m_pImpl->Target(key, KEY_SET_VALUE, &hive, &target, &writeLock);
        found != ERROR_SUCCESS)
        return found;
    target->SetValue(name, std::move(value));
    return m_pImpl->Save(*hive);
}

LONG RegistryStore::QueryValue(HKEY key, const char* valueName, DWORD* type, uint8_t* data, DWORD* size)
{
    if (data && !size)
        return ERROR_INVALID_PARAMETER;
    std::lock_guard lock(m_pImpl->mutex);
    HiveFile* hive = nullptr;
    HiveKey* target = nullptr;
    if (const LONG found = m_pImpl->Target(key, KEY_QUERY_VALUE, &hive, &target); found != ERROR_SUCCESS)
        return found;
    const auto it = target->values.find(std::string_view(valueName ? valueName : ""));
    if (it == target->values.end())
        return ERROR_FILE_NOT_FOUND;
    const HiveValue& value = it->second;
    if (type)
        *type = value.uType;
    const auto needed = static_cast<DWORD>(value.data.size());
    if (data && *size < needed)
    {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data && needed != 0)
        std::memcpy(data, value.data.data(), needed);
    if (size)
        *size = needed;
    return ERROR_SUCCESS;
}

LONG RegistryStore::CloseKey(HKEY key)
{
    std::lock_guard lock(m_pImpl->mutex);
    if (IsRoot(static_cast<uintptr_t>(key)))
        return ERROR_SUCCESS;
    return m_pImpl->keys.erase(static_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

size_t RegistryStore::GetOpenKeyCount() const
{
    std::lock_guard lock(m_pImpl->mutex);
    return m_pImpl->keys.size();
}

void RegistryStore::InjectWriteFailure(bool bFail)
{
    std::lock_guard lock(m_pImpl->mutex);
    for (HiveFile& hive : m_pImpl->hives)
        hive.InjectWriteFailure(bFail);
}
} // namespace platform

#include "platform/Safeguards.h"
