// State entries, state blocks and the renderer's presets: render, texture-stage and sampler states grouped so
// that they are applied, saved and restored together.
#pragma once

#include "render/device/GrxResources.h"

#include <cstdint>
#include <vector>

/// One state and its value; Push saves the device's value before setting it, Pop puts it back.
class IGrxStateEntry
{
public:
    virtual void Apply() = 0;
    virtual void Push() = 0;
    virtual void Pop() = 0;
    /// 1 render state, 2 texture-stage state, 3 sampler state.
    virtual uint32_t GetKind() const = 0;
    virtual bool SameKey(const IGrxStateEntry& other) const = 0;
    virtual IGrxStateEntry* Clone() const = 0;
    virtual void CopyValue(const IGrxStateEntry& other) = 0;
    virtual bool Equals(const IGrxStateEntry& other) const = 0;
    virtual ~IGrxStateEntry() = default;
};

inline constexpr uint32_t kStateKindRender = 1;
inline constexpr uint32_t kStateKindTextureStage = 2;
inline constexpr uint32_t kStateKindSampler = 3;

/// The three kinds share one layout and one way to the device: a unit (stage or sampler; 0 for render
/// states), a state, a value and the stack of saved values.
class CGrxStateEntryBase : public IGrxStateEntry
{
public:
    uint32_t GetKind() const override { return m_uKind; }
    bool SameKey(const IGrxStateEntry& other) const override;
    void CopyValue(const IGrxStateEntry& other) override;
    bool Equals(const IGrxStateEntry& other) const override;
    void Apply() override;
    void Push() override;
    void Pop() override;

    uint32_t Unit() const { return m_uUnit; }
    uint32_t State() const { return m_uState; }
    uint32_t Value() const { return m_uValue; }
    size_t SavedCount() const { return m_vSaved.size(); }

protected:
    CGrxStateEntryBase(uint32_t uKind, uint32_t uUnit, uint32_t uState, uint32_t uValue);
    /// The device's value and a new value for the entry's key, by its kind.
    uint32_t Read() const;
    void Write(uint32_t uValue) const;

    uint32_t m_uKind;
    uint32_t m_uUnit;
    uint32_t m_uState;
    uint32_t m_uValue;
    std::vector<uint32_t> m_vSaved;
};

class CGrxRenderStateEntry final : public CGrxStateEntryBase
{
public:
    CGrxRenderStateEntry(uint32_t uState, uint32_t uValue)
        : CGrxStateEntryBase(kStateKindRender, 0, uState, uValue)
    {
    }
    IGrxStateEntry* Clone() const override { return new CGrxRenderStateEntry(m_uState, m_uValue); }
};

class CGrxTextureStageStateEntry final : public CGrxStateEntryBase
{
public:
    CGrxTextureStageStateEntry(uint32_t uStage, uint32_t uState, uint32_t uValue)
        : CGrxStateEntryBase(kStateKindTextureStage, uStage, uState, uValue)
    {
    }
    IGrxStateEntry* Clone() const override
    {
        return new CGrxTextureStageStateEntry(m_uUnit, m_uState, m_uValue);
    }
};

class CGrxSamplerStateEntry final : public CGrxStateEntryBase
{
public:
    CGrxSamplerStateEntry(uint32_t uSampler, uint32_t uState, uint32_t uValue)
        : CGrxStateEntryBase(kStateKindSampler, uSampler, uState, uValue)
    {
    }
    IGrxStateEntry* Clone() const override { return new CGrxSamplerStateEntry(m_uUnit, m_uState, m_uValue); }
};

/// A reference-counted, ordered list of owned entries.
class CGrxStateBlock final : public CRefCounted
{
public:
    explicit CGrxStateBlock(size_t uCapacityHint = 0);
    ~CGrxStateBlock() override;

    int32_t Find(const IGrxStateEntry& entry) const;
    /// Replaces the value of the entry with the same key, or appends a copy; -1 when no copy could be made.
    int32_t Set(const IGrxStateEntry& entry);
    int32_t SetRender(uint32_t uState, uint32_t uValue);
    int32_t SetTextureStage(uint32_t uStage, uint32_t uState, uint32_t uValue);
    int32_t SetSampler(uint32_t uSampler, uint32_t uState, uint32_t uValue);
    /// Same entries in the same order.
    bool Equals(const CGrxStateBlock& other) const;
    /// Null for a block without entries.
    CGrxStateBlock* Clone() const;
    void Apply();
    void Push();
    void Pop();

    size_t Size() const { return m_vEntries.size(); }
    const IGrxStateEntry& Entry(size_t uIndex) const { return *m_vEntries[uIndex]; }
    IGrxStateEntry& Entry(size_t uIndex) { return *m_vEntries[uIndex]; }

private:
    std::vector<IGrxStateEntry*> m_vEntries;
};

inline constexpr uint32_t kTexturePresetCount = 16;
inline constexpr uint32_t kRenderPresetCount = 5;

/// The default state block (pushed once, applied again after a device reset) and the fixed preset blocks.
class CGrxStatePresets final : public IGrxResettable
{
public:
    CGrxStatePresets() = default;
    ~CGrxStatePresets();
    CGrxStatePresets(const CGrxStatePresets&) = delete;
    CGrxStatePresets& operator=(const CGrxStatePresets&) = delete;

    /// False only when the default block cannot be made.
    bool BuildPresets();
    /// Null (with one log line) for an index outside the table.
    CGrxStateBlock* GetTexturePreset(uint32_t uIndex) const;
    CGrxStateBlock* GetRenderPreset(uint32_t uIndex) const;
    CGrxStateBlock* GetDefaultBlock() const { return m_pDefault; }
    void SetDefaultState(const IGrxStateEntry& entry);
    /// Releases the presets, restores what the default block replaced and leaves the reset list.
    void Destroy();

    void OnLostDevice() override {}
    void OnResetDevice() override;

    static constexpr uint32_t kAmbientColour = 0x009B9B9B;

private:
    CGrxStateBlock* m_apTexture[kTexturePresetCount] = {};
    CGrxStateBlock* m_apRender[kRenderPresetCount] = {};
    CGrxStateBlock* m_pDefault = nullptr;
    bool m_bRegistered = false;
};
