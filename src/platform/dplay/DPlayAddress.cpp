// IDirectPlay8Address: a service provider, a device and named components of four kinds.
#include "platform/dplay/DPlayAddress.h"

#include "platform/dplay/ComObject.h"

#include "platform/CodePage.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "platform/Safeguards.h"

namespace platform
{
namespace
{
// Holds a DirectPlay 8 address in memory and converts between it and a plain host name and port.
// An address is two optional GUIDs, the service provider and the device, plus a map from names to
// typed bytes, with one mutex per object guarding them. AddComponent checks a size against its
// type and stores a copy; GetComponentByName reads it back, typically called once for the size and
// once for the bytes. The dplay helpers at the end go through the IDirectPlay8Address interface
// alone.
struct SComponent
{
    DWORD type = 0;
    std::vector<uint8_t> bytes;
};

class CAddress final : public dplay::CComObject<IDirectPlay8Address>
{
public:
    HRESULT SetSP(const GUID* pguidSP) override
    {
        if (pguidSP == nullptr)
            return DPNERR_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_lock);
        m_sp = *pguidSP;
        m_bHasSP = true;
        return DPN_OK;
    }
    HRESULT GetSP(GUID* pguidSP) override
    {
        if (pguidSP == nullptr)
            return DPNERR_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bHasSP)
            return DPNERR_DOESNOTEXIST;
        *pguidSP = m_sp;
        return DPN_OK;
    }
    HRESULT SetDevice(const GUID* pguidDevice) override
    {
        if (pguidDevice == nullptr)
            return DPNERR_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_lock);
        m_device = *pguidDevice;
        m_bHasDevice = true;
        return DPN_OK;
    }
    HRESULT GetDevice(GUID* pguidDevice) override
    {
        if (pguidDevice == nullptr)
            return DPNERR_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bHasDevice)
            return DPNERR_DOESNOTEXIST;
        *pguidDevice = m_device;
        return DPN_OK;
    }

    // All checks come before the lock, so a rejected call leaves the stored components as they
    // were. A name already present gets the new type and bytes.
    HRESULT AddComponent(const WCHAR* pwszName, const void* lpvData, DWORD dwDataSize,
                         DWORD dwDataType) override
    {
        if (pwszName == nullptr || (lpvData == nullptr && dwDataSize != 0))
            return DPNERR_INVALIDPOINTER;
        switch (dwDataType)
        {
        case DPNA_DATATYPE_DWORD:
            if (dwDataSize != sizeof(DWORD))
                return DPNERR_INVALIDPARAM;
            break;
        case DPNA_DATATYPE_GUID:
            if (dwDataSize != sizeof(GUID))
                return DPNERR_INVALIDPARAM;
            break;
        case DPNA_DATATYPE_STRING:
            // The size is in bytes, so an odd one such as 5 would cut a UTF-16 unit in half.
            if (dwDataSize % sizeof(WCHAR) != 0)
                return DPNERR_INVALIDPARAM;
            break;
        case DPNA_DATATYPE_STRING_ANSI:
        case DPNA_DATATYPE_BINARY:
            break;
        default:
            return DPNERR_INVALIDPARAM;
        }
        SComponent component;
        component.type = dwDataType;
        const auto* p = static_cast<const uint8_t*>(lpvData);
        // A null pointer gets this far only with size 0, which gives an empty vector.
        component.bytes.assign(p, p + dwDataSize);
        // Text is kept terminated whatever the caller counted.
        if (dwDataType == DPNA_DATATYPE_STRING)
            component.bytes = TerminatedWide(component.bytes);
        else if (dwDataType == DPNA_DATATYPE_STRING_ANSI &&
                 (component.bytes.empty() || component.bytes.back() != 0))
            component.bytes.push_back(0);
        std::lock_guard<std::mutex> lock(m_lock);
        m_components[std::u16string(pwszName)] = std::move(component);
        return DPN_OK;
    }

    // The size is read as the buffer's capacity and written as the stored size, both on success
    // and on DPNERR_BUFFERTOOSMALL. An unknown name leaves size and type untouched.
    HRESULT GetComponentByName(const WCHAR* pwszName, void* pvBuffer, DWORD* pdwBufferSize,
                               DWORD* pdwDataType) override
    {
        if (pwszName == nullptr || pdwBufferSize == nullptr || pdwDataType == nullptr)
            return DPNERR_INVALIDPOINTER;
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_components.find(std::u16string(pwszName));
        if (it == m_components.end())
            return DPNERR_DOESNOTEXIST;
        const auto size = static_cast<DWORD>(it->second.bytes.size());
        *pdwDataType = it->second.type;
        // A null buffer counts as too small whatever capacity is given, which lets callers ask for
        // the size first.
        if (pvBuffer == nullptr || *pdwBufferSize < size)
        {
            *pdwBufferSize = size;
            return DPNERR_BUFFERTOOSMALL;
        }
        *pdwBufferSize = size;
        // An empty binary component may have a null data(), which memcpy must not be given even
        // for zero bytes.
        if (size != 0)
            std::memcpy(pvBuffer, it->second.bytes.data(), size);
        return DPN_OK;
    }

    // Only this object's lock is needed, since no other thread can reach the copy yet. The map is
    // copied by value, so later changes to one address do not show in the other.
    HRESULT Duplicate(IDirectPlay8Address** ppdpaNewAddress) override
    {
        if (ppdpaNewAddress == nullptr)
            return DPNERR_INVALIDPOINTER;
        auto* copy = new (std::nothrow) CAddress();
        if (copy == nullptr)
            return DPNERR_OUTOFMEMORY;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            copy->m_sp = m_sp;
            copy->m_device = m_device;
            copy->m_bHasSP = m_bHasSP;
            copy->m_bHasDevice = m_bHasDevice;
            copy->m_components = m_components;
        }
        *ppdpaNewAddress = copy;
        return DPN_OK;
    }

    HRESULT Clear() override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The GUIDs keep their old values; GetSP and GetDevice test the flags first, so these are
        // no longer returned.
        m_bHasSP = m_bHasDevice = false;
        m_components.clear();
        return DPN_OK;
    }

private:
    ~CAddress() override = default;

    /// The UTF-16 text up to its first zero, with one zero after it.
    static std::vector<uint8_t> TerminatedWide(const std::vector<uint8_t>& bytes)
    {
        std::vector<uint8_t> out;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            // Both bytes must be zero to end the text: 'A' is 41 00, and its zero belongs to the
            // letter. So 41 00 00 00 42 00 comes out as 41 00 00 00.
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                break;
            out.push_back(bytes[i]);
            out.push_back(bytes[i + 1]);
        }
        out.push_back(0);
        out.push_back(0);
        return out;
    }

    std::mutex m_lock;
    GUID m_sp{};
    GUID m_device{};
    // A separate flag tells a GUID that was never set from one that was set to all zeros.
    bool m_bHasSP = false;
    bool m_bHasDevice = false;
    // Names compare unit by unit, so "Port" and "port" are two components.
    std::map<std::u16string, SComponent> m_components;
};
} // namespace

HRESULT DirectPlay8AddressCreate(IDirectPlay8Address** ppAddress)
{
    if (ppAddress == nullptr)
        return DPNERR_INVALIDPOINTER;
    *ppAddress = new (std::nothrow) CAddress();
    return *ppAddress != nullptr ? DPN_OK : DPNERR_OUTOFMEMORY;
}

namespace dplay
{
std::string AddressHostName(IDirectPlay8Address* pAddress)
{
    if (pAddress == nullptr)
        return {};
    DWORD size = 0;
    DWORD type = 0;
    // With no buffer, a CAddress that has the component answers DPNERR_BUFFERTOOSMALL and fills in
    // size; another result means there is nothing to read.
    if (pAddress->GetComponentByName(DPNA_KEY_HOSTNAME, nullptr, &size, &type) != DPNERR_BUFFERTOOSMALL)
        return {};
    std::vector<uint8_t> bytes(size);
    // The address is not locked between the two calls. If the component is removed or replaced by
    // a longer one in between, this call fails and the name comes back empty.
    if (FAILED(pAddress->GetComponentByName(DPNA_KEY_HOSTNAME, bytes.data(), &size, &type)))
        return {};
    // The string is read up to its first zero, which AddComponent guarantees for ANSI text.
    if (type == DPNA_DATATYPE_STRING_ANSI)
        return AnsiToUtf8(std::string(reinterpret_cast<const char*>(bytes.data())));
    if (type != DPNA_DATATYPE_STRING)
        return {};
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        // The low byte comes first: 41 00 gives 0x0041.
        const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return Utf16ToUtf8(text);
}

uint16_t AddressPort(IDirectPlay8Address* pAddress)
{
    if (pAddress == nullptr)
        return 0;
    DWORD port = 0;
    DWORD size = sizeof(port);
    DWORD type = 0;
    // A value above 0xFFFF is refused because the cast below would wrap it: 70000 would become
    // 4464.
    if (FAILED(pAddress->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type)) ||
        type != DPNA_DATATYPE_DWORD || port > 0xFFFF)
        return 0;
    return static_cast<uint16_t>(port);
}

IDirectPlay8Address* MakeAddress(const std::string& hostName, uint16_t port)
{
    IDirectPlay8Address* address = nullptr;
    if (FAILED(DirectPlay8AddressCreate(&address)))
        return nullptr;
    address->SetSP(&CLSID_DP8SP_TCPIP);
    if (!hostName.empty())
    {
        const std::u16string wide = Utf8ToUtf16(hostName);
        // The size includes the terminating zero: "host" is 5 units, so 10 bytes.
        address->AddComponent(DPNA_KEY_HOSTNAME, wide.c_str(),
                              static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)), DPNA_DATATYPE_STRING);
    }
    if (port != 0)
    {
        // AddComponent accepts a DWORD only at its full size, so the 16-bit port is widened first.
        const DWORD value = port;
        address->AddComponent(DPNA_KEY_PORT, &value, sizeof(value), DPNA_DATATYPE_DWORD);
    }
    return address;
}
} // namespace dplay
} // namespace platform
