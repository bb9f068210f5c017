// Feeds arbitrary bytes to the reader of a picture record's stream form (as save games carry it); a record
// read whole must write a form that reads back to itself.
#include "core/files/Stream.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
class CBytesStream final : public CStream
{
public:
    explicit CBytesStream(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        if (count <= 0 || m_uPos >= m_Bytes.size())
            return 0;
        const size_t n = std::min(static_cast<size_t>(count), m_Bytes.size() - m_uPos);
        std::memcpy(buffer, m_Bytes.data() + m_uPos, n);
        m_uPos += n;
        return static_cast<int32_t>(n);
    }
    int32_t Write(const void* buffer, int32_t count) override
    {
        if (count <= 0)
            return 0;
        const auto* p = static_cast<const uint8_t*>(buffer);
        m_Bytes.insert(m_Bytes.end(), p, p + count);
        return count;
    }
    bool Seek(int32_t, int32_t) override { return false; }
    uint32_t Tell() override { return static_cast<uint32_t>(m_uPos); }
    uint32_t Size() override { return static_cast<uint32_t>(m_Bytes.size()); }
    CMemoryBlock* GetBlock() override { return nullptr; }
    size_t Position() const { return m_uPos; }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_uPos = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bReady = StrHandleTableInit();
    (void)s_bReady;
    auto* pIn = new CBytesStream(std::vector<uint8_t>(data, data + size));
    {
        CUIC_Bitmap::sUICBitmapInitParams record;
        if (record.Read(pIn))
        {
            // What a record writes reads back to the same record: writing it again gives the same bytes.
            auto* pFirst = new CBytesStream({});
            if (!record.Write(pFirst))
                std::abort();
            CUIC_Bitmap::sUICBitmapInitParams again;
            auto* pBack = new CBytesStream(pFirst->Bytes());
            auto* pSecond = new CBytesStream({});
            if (!again.Read(pBack) || !again.Write(pSecond) || pSecond->Bytes() != pFirst->Bytes())
                std::abort();
            pFirst->Release();
            pBack->Release();
            pSecond->Release();
        }
    }
    pIn->Release();
    return 0;
}
