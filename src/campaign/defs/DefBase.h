// sDefBase and svcDefBase: the base of every campaign definition record, and the service template that
// loads, holds and finds the records of one kind.
#pragma once

#include "campaign/defs/DefStream.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct sDefBase
{
    explicit sDefBase(int32_t iContext) : idxContext(iContext) {}

    uint32_t uIdxIDThis = 0; ///< the index within its context; 0 until read
    int32_t idxContext;      ///< the kind of definition, set by the record type
};

/// What the definitions file reader needs of every definition service, whatever its record type.
class IDefChunkReader
{
public:
    /// Reads one chunk of the kind (the reader is bounded by the chunk); false empties the service.
    virtual bool LoadFromChunk(CDefReader& reader) = 0;
    /// Destroys every record when loaded; nothing otherwise.
    virtual void Release() = 0;
    virtual uint32_t GetCount() const = 0;

protected:
    ~IDefChunkReader() = default;
};

/// The service of one record type T. T derives from sDefBase, is default-constructible with its context,
/// declares kMinBytes (the fewest bytes a record takes in its chunk) and reads itself with
/// `bool Read(CDefReader&)`.
template <class T> class svcDefBase : public IDefChunkReader
{
public:
    /// The converter answers GetDefByID; it must outlive the service.
    explicit svcDefBase(const svcIdxDefsConverter* pConverter) : m_pIdxDefsConverter(pConverter) {}
    svcDefBase(const svcDefBase&) = delete;
    svcDefBase& operator=(const svcDefBase&) = delete;
    virtual ~svcDefBase() { ReleaseDefs(); }

    /// The loading frame: room for 16, loaded, a count, then each record appended in file order.
    bool LoadFromChunk(CDefReader& reader) override
    {
        m_Defs.reserve(m_Defs.size() + kInitialRoom);
        m_bLoaded = true;
        uint32_t uCount = 0;
        bool bOk = reader.ReadCount(uCount, T::kMinBytes);
        for (uint32_t i = 0; bOk && i < uCount; ++i)
        {
            auto pDef = std::make_unique<T>();
            bOk = pDef->Read(reader) && !reader.Failed();
            if (bOk)
                Append(std::move(pDef));
        }
        if (!bOk)
        {
            // A damaged chunk leaves nothing of the kind, earlier chunks included.
            Release();
            return false;
        }
        return true;
    }

    /// The first record loaded with the index; none when no record carries it.
    virtual const T* GetDef(uint32_t uIdx) const
    {
        const auto it = m_ByIndex.find(uIdx);
        return it != m_ByIndex.end() ? it->second : nullptr;
    }

    /// GetDef of the index of the first record, in load order, whose index the converter names with the
    /// identifier in the record's context.
    virtual const T* GetDefByID(const StrHandle& hID) const
    {
        if (!hID || m_pIdxDefsConverter == nullptr || m_Defs.empty())
            return nullptr;
        // The table depends on the converter too, so it is built again when either has changed.
        if (m_uByIDGeneration != m_pIdxDefsConverter->GetGeneration() || m_uByIDChanges != m_uChanges ||
            !m_bByIDBuilt)
        {
            m_ByID.clear();
            for (const auto& pDef : m_Defs)
            {
                const StrHandle& hDefID =
                    m_pIdxDefsConverter->GetIDFromIdx(pDef->uIdxIDThis, pDef->idxContext);
                if (hDefID)
                    m_ByID.emplace(hDefID.Id(), GetDef(pDef->uIdxIDThis));
            }
            m_uByIDGeneration = m_pIdxDefsConverter->GetGeneration();
            m_uByIDChanges = m_uChanges;
            m_bByIDBuilt = true;
        }
        const auto it = m_ByID.find(hID.Id());
        return it != m_ByID.end() ? it->second : nullptr;
    }

    void Release() override
    {
        if (!m_bLoaded)
            return;
        ReleaseDefs();
        m_bLoaded = false;
    }

    bool IsLoaded() const { return m_bLoaded; }
    uint32_t GetCount() const override { return static_cast<uint32_t>(m_Defs.size()); }
    /// The i-th record loaded; none past the end.
    const T* GetAt(uint32_t i) const { return i < m_Defs.size() ? m_Defs[i].get() : nullptr; }
    const std::vector<std::unique_ptr<T>>& GetDefs() const { return m_Defs; }
    const svcIdxDefsConverter* GetConverter() const { return m_pIdxDefsConverter; }

protected:
    /// The i-th record loaded, for services that complete their records after the frame has read them.
    T* GetMutableAt(uint32_t i) { return i < m_Defs.size() ? m_Defs[i].get() : nullptr; }
    void Append(std::unique_ptr<T> pDef)
    {
        m_ByIndex.emplace(pDef->uIdxIDThis, pDef.get());
        m_Defs.push_back(std::move(pDef));
        ++m_uChanges;
    }

private:
    static constexpr size_t kInitialRoom = 16;

    /// Frees the records first to last.
    void ReleaseDefs()
    {
        m_ByIndex.clear();
        m_ByID.clear();
        for (auto& pDef : m_Defs)
            pDef.reset();
        m_Defs.clear();
        ++m_uChanges;
    }

    const svcIdxDefsConverter* m_pIdxDefsConverter;
    bool m_bLoaded = false;
    std::vector<std::unique_ptr<T>> m_Defs;
    std::unordered_map<uint32_t, const T*> m_ByIndex; ///< the first record loaded per index
    uint32_t m_uChanges = 0;
    // Identifier lookups, built on first use after the records or the converter changed.
    mutable std::unordered_map<StrHandleId, const T*> m_ByID;
    mutable uint32_t m_uByIDGeneration = 0;
    mutable uint32_t m_uByIDChanges = 0;
    mutable bool m_bByIDBuilt = false;
};
