// State entries, state blocks and the preset tables of the renderer.
#include "render/StateBlock.h"

#include "platform/Log.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxDevice.h"

#include <new>
#include <string>

#include "platform/Safeguards.h"

// Sets, saves and restores device states, one at a time or in blocks. An entry is a key (kind,
// unit, state) with a value and a stack of values read from the device; a block owns entries with
// distinct keys and passes Apply, Push and Pop on to them. The preset tables are turned into
// blocks by BlockFromRows and held by CGrxStatePresets, which keeps the default block pushed until
// Destroy. Device access runs through Read and Write, which fetch the current device at each call.
// Pushes that overlap have to be popped in reverse order.
CGrxStateEntryBase::CGrxStateEntryBase(uint32_t uKind, uint32_t uUnit, uint32_t uState, uint32_t uValue)
    : m_uKind(uKind), m_uUnit(uUnit), m_uState(uState), m_uValue(uValue)
{
    // Room for one saved value, so the first Push need not allocate; nested pushes grow the
    // vector.
    m_vSaved.reserve(1);
}

// The value is not part of the key: D3DRS_ZENABLE with 0 and with 1 have the same key, which is
// how a block's Set finds the entry to overwrite.
bool CGrxStateEntryBase::SameKey(const IGrxStateEntry& other) const
{
    if (other.GetKind() != m_uKind)
        return false;
    // The kind check above carries this downcast, since the three kinds come from classes derived
    // from CGrxStateEntryBase. Another implementation of the interface must not reuse their
    // numbers.
    const auto& entry = static_cast<const CGrxStateEntryBase&>(other);
    return entry.m_uUnit == m_uUnit && entry.m_uState == m_uState;
}

// Neither the device nor the saved values are touched, so a later Pop still restores what stood
// there before the Push. Those saved values belong to the old key; CGrxStateBlock::Set keeps this
// sound by copying only between entries with the same key.
void CGrxStateEntryBase::CopyValue(const IGrxStateEntry& other)
{
    if (other.GetKind() != m_uKind)
        return;
    const auto& entry = static_cast<const CGrxStateEntryBase&>(other);
    m_uUnit = entry.m_uUnit;
    m_uState = entry.m_uState;
    m_uValue = entry.m_uValue;
}

bool CGrxStateEntryBase::Equals(const IGrxStateEntry& other) const
{
    // SameKey has to come first: it proves the kind, and with it the cast on the right.
    return SameKey(other) && static_cast<const CGrxStateEntryBase&>(other).m_uValue == m_uValue;
}

void CGrxStateEntryBase::Push()
{
    // Reading comes before writing, or the entry would save its own value. With 1 on the device
    // and 0 in the entry, Push saves 1 and writes 0, and Pop writes 1 again.
    m_vSaved.push_back(Read());
    Write(m_uValue);
}

void CGrxStateEntryBase::Pop()
{
    // A pop without a push has nothing to restore.
    if (m_vSaved.empty())
        return;
    const uint32_t uValue = m_vSaved.back();
    // The saved value leaves the stack even when there is no device to write it to, so pushes and
    // pops stay paired.
    m_vSaved.pop_back();
    Write(uValue);
}

// Leaves the saved values alone, so it can be repeated between a Push and its Pop.
void CGrxStateEntryBase::Apply()
{
    Write(m_uValue);
}

uint32_t CGrxStateEntryBase::Read() const
{
    IGrxDevice* device = GetGrxDevice();
    // Without a device the answer is 0, which a caller cannot tell from a state that really is 0.
    if (device == nullptr)
        return 0;
    switch (m_uKind)
    {
    case kStateKindRender:
        return device->GetRenderState(m_uState);
    case kStateKindTextureStage:
        return device->GetTextureStageState(m_uUnit, m_uState);
    // Samplers are the one kind left: the constructor is protected and the derived classes pass
    // only the three known kinds.
    default:
        return device->GetSamplerState(m_uUnit, m_uState);
    }
}

void CGrxStateEntryBase::Write(uint32_t uValue) const
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // Has to branch exactly as Read does; a new kind added to just one of them would be saved from
    // one place and restored to another.
    switch (m_uKind)
    {
    case kStateKindRender:
        device->SetRenderState(m_uState, uValue);
        break;
    case kStateKindTextureStage:
        device->SetTextureStageState(m_uUnit, m_uState, uValue);
        break;
    default:
        device->SetSamplerState(m_uUnit, m_uState, uValue);
        break;
    }
}

CGrxStateBlock::CGrxStateBlock(size_t uCapacityHint)
{
    m_vEntries.reserve(uCapacityHint);
}

// Deletes the entries with their saved values but does not pop them. Whoever pushed the block must
// pop it before the last reference goes, or the device keeps the pushed states.
CGrxStateBlock::~CGrxStateBlock()
{
    for (IGrxStateEntry* entry : m_vEntries)
        delete entry;
}

int32_t CGrxStateBlock::Find(const IGrxStateEntry& entry) const
{
    for (size_t i = 0; i < m_vEntries.size(); ++i)
        if (m_vEntries[i]->SameKey(entry))
            return static_cast<int32_t>(i);
    return -1;
}

// Keeps the keys in a block distinct and their positions stable. Setting the same render state
// twice in an empty block returns 0 both times and leaves one entry with the second value.
int32_t CGrxStateBlock::Set(const IGrxStateEntry& entry)
{
    const int32_t iFound = Find(entry);
    if (iFound >= 0)
    {
        m_vEntries[static_cast<size_t>(iFound)]->CopyValue(entry);
        return iFound;
    }
    // The block needs a copy of its own because the caller's entry may be a temporary, as in
    // SetRender. The clone starts without saved values.
    IGrxStateEntry* copy = entry.Clone();
    if (copy == nullptr)
        return -1;
    m_vEntries.push_back(copy);
    return static_cast<int32_t>(m_vEntries.size() - 1);
}

int32_t CGrxStateBlock::SetRender(uint32_t uState, uint32_t uValue)
{
    return Set(CGrxRenderStateEntry(uState, uValue));
}

int32_t CGrxStateBlock::SetTextureStage(uint32_t uStage, uint32_t uState, uint32_t uValue)
{
    return Set(CGrxTextureStageStateEntry(uStage, uState, uValue));
}

int32_t CGrxStateBlock::SetSampler(uint32_t uSampler, uint32_t uState, uint32_t uValue)
{
    return Set(CGrxSamplerStateEntry(uSampler, uState, uValue));
}

// Order counts because entries are compared by position: a block with A then B differs from one
// with B then A, even if both leave the device in the same state. Saved values are not compared.
bool CGrxStateBlock::Equals(const CGrxStateBlock& other) const
{
    if (m_vEntries.size() != other.m_vEntries.size())
        return false;
    for (size_t i = 0; i < m_vEntries.size(); ++i)
        if (!m_vEntries[i]->Equals(*other.m_vEntries[i]))
            return false;
    return true;
}

CGrxStateBlock* CGrxStateBlock::Clone() const
{
    if (m_vEntries.empty())
        return nullptr;
    auto* block = new CGrxStateBlock(m_vEntries.size());
    // The keys are already distinct, so each Set appends and the order is kept. The copies have
    // nothing saved; popping the clone cannot undo a push of the original.
    for (const IGrxStateEntry* entry : m_vEntries)
        block->Set(*entry);
    return block;
}

void CGrxStateBlock::Apply()
{
    for (IGrxStateEntry* entry : m_vEntries)
        entry->Apply();
}

void CGrxStateBlock::Push()
{
    for (IGrxStateEntry* entry : m_vEntries)
        entry->Push();
}

// Within a block the order of pops is free, since no two entries touch the same state. Between
// blocks it is not: with a state at 1, push A (value 0) and then B (value 1). Popping B then A
// gives back 1, while A then B ends at 0.
void CGrxStateBlock::Pop()
{
    for (IGrxStateEntry* entry : m_vEntries)
        entry->Pop();
}

namespace
{
/// One row of a preset table: a texture-stage entry (stage 0-3), a sampler entry (kSampler + sampler) or a
/// render-state entry (kRender).
struct SPresetRow
{
    uint32_t uUnit;
    uint32_t uState;
    uint32_t uValue;
};

// The unit of a row also tells its type: numbers below 0x100 are texture stages, kSampler + 2 =
// 0x102 is sampler 2, and 0x200 marks a render state.
constexpr uint32_t kSampler = 0x100;
constexpr uint32_t kRender = 0x200;

constexpr uint32_t COLOROP = D3DTSS_COLOROP, COLORARG1 = D3DTSS_COLORARG1, COLORARG2 = D3DTSS_COLORARG2;
constexpr uint32_t ALPHAOP = D3DTSS_ALPHAOP, ALPHAARG1 = D3DTSS_ALPHAARG1, ALPHAARG2 = D3DTSS_ALPHAARG2;
constexpr uint32_t TEXCOORDINDEX = D3DTSS_TEXCOORDINDEX;
constexpr uint32_t DIFFUSE = D3DTA_DIFFUSE, CURRENT = D3DTA_CURRENT, TEXTURE = D3DTA_TEXTURE;
constexpr uint32_t TFACTOR = D3DTA_TFACTOR, SPECULAR = D3DTA_SPECULAR;
constexpr uint32_t DISABLE = D3DTOP_DISABLE, SELECTARG1 = D3DTOP_SELECTARG1, SELECTARG2 = D3DTOP_SELECTARG2;
constexpr uint32_t MODULATE = D3DTOP_MODULATE, MODULATE2X = D3DTOP_MODULATE2X, ADD = D3DTOP_ADD;
constexpr uint32_t BLENDDIFFUSEALPHA = D3DTOP_BLENDDIFFUSEALPHA, BLENDTEXTUREALPHA = D3DTOP_BLENDTEXTUREALPHA;

// The position in the table is the index given to GetTexturePreset, so rows may change but presets
// must not move. A preset sets only what it lists. Preset 0 takes the texture in stage 0 and
// multiplies it by the texture factor in stage 1: 0.5 times 0.5 gives 0.25. A disabled COLOROP
// ends the chain of stages. Preset 2 has no rows and becomes a block that changes nothing, not a
// null one.
const std::vector<SPresetRow> kTexturePresets[kTexturePresetCount] = {
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE},
     {1, COLORARG1, CURRENT},
     {1, COLORARG2, TFACTOR},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG1, CURRENT},
     {1, ALPHAARG2, TFACTOR},
     {2, COLOROP, DISABLE},
     {2, ALPHAOP, DISABLE}},
    {{0, COLOROP, MODULATE},
     {0, COLORARG1, TEXTURE},
     {0, COLORARG2, TFACTOR},
     {0, ALPHAOP, MODULATE},
     {0, ALPHAARG1, TEXTURE},
     {0, ALPHAARG2, TFACTOR},
     {1, COLOROP, MODULATE},
     {1, COLORARG1, CURRENT},
     {1, COLORARG2, TEXTURE},
     {2, COLOROP, DISABLE},
     {1, ALPHAOP, DISABLE}},
    {},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, BLENDDIFFUSEALPHA},
     {1, COLORARG1, TEXTURE},
     {1, COLORARG2, CURRENT},
     {1, ALPHAOP, SELECTARG2},
     {1, ALPHAARG2, DIFFUSE},
     {2, COLOROP, MODULATE},
     {2, COLORARG1, TEXTURE},
     {2, COLORARG2, CURRENT},
     {2, ALPHAOP, DISABLE},
     {3, COLOROP, DISABLE},
     {1, TEXCOORDINDEX, 0},
     {2, TEXCOORDINDEX, 1},
     {kSampler + 2, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
     {kSampler + 2, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE},
     {1, COLORARG1, TEXTURE},
     {1, COLORARG2, CURRENT},
     {1, ALPHAOP, DISABLE},
     {2, COLOROP, DISABLE},
     {kSampler + 1, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
     {kSampler + 1, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP}},
    {{0, COLOROP, MODULATE},
     {0, COLORARG1, TEXTURE},
     {0, COLORARG2, TFACTOR},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE2X},
     {1, COLORARG1, CURRENT},
     {1, COLORARG2, DIFFUSE},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG1, CURRENT},
     {1, ALPHAARG2, TFACTOR},
     {2, COLOROP, DISABLE},
     {2, ALPHAOP, DISABLE}},
    {{0, COLOROP, MODULATE},
     {0, COLORARG1, TEXTURE},
     {0, COLORARG2, TFACTOR},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE2X},
     {1, COLORARG1, CURRENT},
     {1, COLORARG2, TEXTURE},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG1, CURRENT},
     {1, ALPHAARG2, TFACTOR},
     {2, COLOROP, DISABLE},
     {2, ALPHAOP, DISABLE}},
    {{0, COLOROP, MODULATE},
     {0, COLORARG1, TEXTURE},
     {0, COLORARG2, DIFFUSE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TFACTOR},
     {1, COLOROP, DISABLE},
     {1, ALPHAOP, DISABLE}},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE},
     {1, COLORARG1, CURRENT},
     {1, COLORARG2, TEXTURE},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG1, CURRENT},
     {1, ALPHAARG2, TFACTOR},
     {2, COLOROP, MODULATE},
     {2, COLORARG1, CURRENT},
     {2, COLORARG2, TFACTOR},
     {2, ALPHAOP, DISABLE},
     {3, COLOROP, DISABLE}},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE},
     {1, COLORARG1, TEXTURE},
     {1, COLORARG2, CURRENT},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG1, CURRENT},
     {1, ALPHAARG2, TFACTOR},
     {2, COLOROP, MODULATE2X},
     {2, COLORARG1, CURRENT},
     {2, COLORARG2, TFACTOR},
     {3, COLOROP, DISABLE},
     {2, ALPHAOP, DISABLE}},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE},
     {1, COLORARG1, TEXTURE},
     {1, COLORARG2, CURRENT},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG1, CURRENT},
     {1, ALPHAARG2, TFACTOR},
     {2, COLOROP, ADD},
     {2, COLORARG1, CURRENT},
     {2, COLORARG2, TFACTOR},
     {3, COLOROP, DISABLE},
     {2, ALPHAOP, DISABLE}},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {1, COLORARG1, CURRENT},
     {1, COLOROP, BLENDDIFFUSEALPHA},
     {1, COLORARG2, TEXTURE},
     {1, ALPHAOP, SELECTARG1},
     {1, ALPHAARG1, DIFFUSE},
     {2, COLORARG1, CURRENT},
     {2, COLOROP, MODULATE},
     {2, COLORARG2, TEXTURE},
     {2, ALPHAARG1, SPECULAR},
     {2, ALPHAOP, MODULATE},
     {2, ALPHAARG2, TEXTURE},
     {3, COLOROP, DISABLE},
     {3, ALPHAOP, DISABLE}},
    {{0, COLOROP, SELECTARG1}, {0, COLORARG1, TEXTURE}, {1, COLOROP, DISABLE}, {1, ALPHAOP, DISABLE}},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, DIFFUSE},
     {1, COLORARG1, CURRENT},
     {1, COLOROP, MODULATE},
     {1, COLORARG2, TEXTURE},
     {1, ALPHAARG1, CURRENT},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG2, TEXTURE},
     {2, COLOROP, DISABLE},
     {2, ALPHAOP, DISABLE}},
    {{0, COLOROP, SELECTARG2},
     {0, COLORARG2, TEXTURE},
     {0, ALPHAARG1, DIFFUSE},
     {0, ALPHAOP, SELECTARG1},
     {1, COLORARG2, CURRENT},
     {1, COLOROP, BLENDTEXTUREALPHA},
     {1, COLORARG1, TEXTURE},
     {2, COLOROP, DISABLE},
     {1, ALPHAOP, DISABLE}},
    {{0, COLOROP, SELECTARG1},
     {0, COLORARG1, TEXTURE},
     {0, ALPHAOP, SELECTARG1},
     {0, ALPHAARG1, TEXTURE},
     {1, ALPHAOP, MODULATE},
     {1, ALPHAARG2, CURRENT},
     {1, ALPHAARG1, TEXTURE},
     {1, COLOROP, MODULATE},
     {1, COLORARG2, CURRENT},
     {1, COLORARG1, TEXTURE},
     {2, COLOROP, DISABLE},
     {2, ALPHAOP, DISABLE}},
};

// Indexed by GetRenderPreset: solid fill, wireframe, depth test on, depth test off, alpha
// blending. Each leaves the other states as they are, so wireframe lasts until solid is set or the
// block is popped. Blending a source of 1.0 with alpha 0.25 over 0.4 gives 0.25 + 0.75 * 0.4 =
// 0.55.
const std::vector<SPresetRow> kRenderPresets[kRenderPresetCount] = {
    {{kRender, D3DRS_FILLMODE, D3DFILL_SOLID}},
    {{kRender, D3DRS_FILLMODE, D3DFILL_WIREFRAME}},
    {{kRender, D3DRS_ZENABLE, 1}, {kRender, D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {kRender, D3DRS_ZWRITEENABLE, 1}},
    {{kRender, D3DRS_ZENABLE, 0}, {kRender, D3DRS_ZFUNC, D3DCMP_ALWAYS}, {kRender, D3DRS_ZWRITEENABLE, 0}},
    {{kRender, D3DRS_ALPHABLENDENABLE, 1},
     {kRender, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
     {kRender, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA}},
};

// Yields 32 rows with distinct keys: stage 0 multiplies texture by diffuse, the later stages are
// off, and sampler and render states follow.
std::vector<SPresetRow> DefaultRows()
{
    std::vector<SPresetRow> rows = {{0, COLOROP, MODULATE}, {0, COLORARG1, TEXTURE}, {0, COLORARG2, DIFFUSE},
                                    {0, ALPHAOP, MODULATE}, {0, ALPHAARG1, TEXTURE}, {0, ALPHAARG2, DIFFUSE},
                                    {1, COLOROP, DISABLE},  {1, ALPHAOP, DISABLE},   {2, COLOROP, DISABLE},
                                    {2, ALPHAOP, DISABLE},  {3, COLOROP, DISABLE},   {3, ALPHAOP, DISABLE}};
    // Covers samplers 0 to 2; sampler 3 keeps whatever the device has. An anisotropy of 1 means
    // none.
    for (uint32_t s = 0; s < 3; ++s)
        rows.push_back({kSampler + s, D3DSAMP_MAXANISOTROPY, 1});
    for (uint32_t s = 0; s < 3; ++s)
    {
        rows.push_back({kSampler + s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR});
        rows.push_back({kSampler + s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR});
        // Point filtering between mip levels takes a single level instead of blending two.
        rows.push_back({kSampler + s, D3DSAMP_MIPFILTER, D3DTEXF_POINT});
    }
    // Only sampler 0 gets its addressing from the defaults. Presets 3 and 4 clamp samplers 2 and
    // 1, and applying the default block does not undo that.
    rows.push_back({kSampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP});
    rows.push_back({kSampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP});
    rows.push_back({kRender, D3DRS_CULLMODE, D3DCULL_CCW});
    rows.push_back({kRender, D3DRS_ZENABLE, 1});
    rows.push_back({kRender, D3DRS_SHADEMODE, D3DSHADE_GOURAUD});
    rows.push_back({kRender, D3DRS_FILLMODE, D3DFILL_SOLID});
    rows.push_back({kRender, D3DRS_LIGHTING, 1});
    // A grey with 0x9B = 155 of 255 in red, green and blue, about 61 percent.
    rows.push_back({kRender, D3DRS_AMBIENT, CGrxStatePresets::kAmbientColour});
    return rows;
}

CGrxStateBlock* BlockFromRows(const std::vector<SPresetRow>& rows)
{
    // The nothrow form turns a failed allocation of the block object into null, which BuildPresets
    // checks for.
    auto* block = new (std::nothrow) CGrxStateBlock(rows.size());
    if (block == nullptr)
        return nullptr;
    // kRender is tested first because 0x200 also passes the test for samplers. A row with 0x102
    // ends up at sampler 0x102 - 0x100 = 2.
    for (const SPresetRow& row : rows)
        if (row.uUnit == kRender)
            block->SetRender(row.uState, row.uValue);
        else if (row.uUnit >= kSampler)
            block->SetSampler(row.uUnit - kSampler, row.uState, row.uValue);
        else
            block->SetTextureStage(row.uUnit, row.uState, row.uValue);
    return block;
}

// Takes the pointer by reference to null the slot, so a second Destroy finds nothing and
// BuildPresets knows to fill it again.
void ReleaseBlock(CGrxStateBlock*& pBlock)
{
    if (pBlock != nullptr)
        pBlock->Release();
    pBlock = nullptr;
}
} // namespace

CGrxStatePresets::~CGrxStatePresets()
{
    Destroy();
}

// Can be called again: only empty slots are filled. A fixed preset that could not be made stays
// null without failing the call, and the next call tries it anew.
bool CGrxStatePresets::BuildPresets()
{
    if (!m_bRegistered)
    {
        // The flag keeps this object from entering the reset list twice when BuildPresets is
        // repeated.
        ResetListAdd(this);
        m_bRegistered = true;
    }
    for (uint32_t i = 0; i < kTexturePresetCount; ++i)
        if (m_apTexture[i] == nullptr)
            m_apTexture[i] = BlockFromRows(kTexturePresets[i]);
    if (m_pDefault == nullptr)
    {
        m_pDefault = BlockFromRows(DefaultRows());
        if (m_pDefault == nullptr)
            return false;
        // Pushed only when newly made, because Destroy pops once. After a second push that pop
        // would write the defaults back instead of the states from before.
        m_pDefault->Push();
    }
    for (uint32_t i = 0; i < kRenderPresetCount; ++i)
        if (m_apRender[i] == nullptr)
            m_apRender[i] = BlockFromRows(kRenderPresets[i]);
    return true;
}

// The block still belongs to the presets: no reference is added for the caller, and Destroy
// releases it. The result can also be null for a valid index whose block was not built.
CGrxStateBlock* CGrxStatePresets::GetTexturePreset(uint32_t uIndex) const
{
    if (uIndex >= kTexturePresetCount)
    {
        platform::LogLine("renderer: no texture preset " + std::to_string(uIndex));
        return nullptr;
    }
    return m_apTexture[uIndex];
}

CGrxStateBlock* CGrxStatePresets::GetRenderPreset(uint32_t uIndex) const
{
    if (uIndex >= kRenderPresetCount)
    {
        platform::LogLine("renderer: no render-state preset " + std::to_string(uIndex));
        return nullptr;
    }
    return m_apRender[uIndex];
}

void CGrxStatePresets::SetDefaultState(const IGrxStateEntry& entry)
{
    if (m_pDefault == nullptr)
        return;
    // Set returns an index whether it replaced or appended, so the size before the call is what
    // tells the two apart.
    const size_t uBefore = m_pDefault->Size();
    const int32_t iIndex = m_pDefault->Set(entry);
    if (iIndex < 0)
        return;
    IGrxStateEntry& stored = m_pDefault->Entry(static_cast<size_t>(iIndex));
    // A new key has nothing saved yet and is pushed, so that Destroy can restore it. A known key
    // was pushed before and only needs its new value written. D3DRS_LIGHTING is among the
    // defaults, so setting it to 0 keeps the size and applies; a state not listed there grows the
    // block and is pushed.
    if (m_pDefault->Size() > uBefore)
        stored.Push();
    else
        stored.Apply();
}

// A Direct3D 9 reset puts states back to the device's own defaults, so these are written again.
// Apply rather than Push keeps the values saved at the start for Destroy. Other blocks in use are
// not written again here.
void CGrxStatePresets::OnResetDevice()
{
    if (m_pDefault != nullptr)
        m_pDefault->Apply();
}

void CGrxStatePresets::Destroy()
{
    for (CGrxStateBlock*& block : m_apTexture)
        ReleaseBlock(block);
    for (CGrxStateBlock*& block : m_apRender)
        ReleaseBlock(block);
    // The pop must precede the release, which may delete the entries along with the values they
    // saved.
    if (m_pDefault != nullptr)
        m_pDefault->Pop();
    ReleaseBlock(m_pDefault);
    if (m_bRegistered)
    {
        // Leaving the list stops reset calls from reaching this object once it is gone.
        ResetListRemove(this);
        m_bRegistered = false;
    }
}
