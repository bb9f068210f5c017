// Enumeration of adapters, modes and device combinations, and the search that turns video settings into a
// choice.
#include "render/device/GrxDirect3D.h"

#include "platform/window/Window.h"
#include "render/device/DisplayModeCompare.h"
#include "render/device/GrxFormats.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// Asks Direct3D 9 what each adapter can do and turns requested video settings into one supported
// combination. Init must run first: it filters the display modes, has EnumerateDevices and
// EnumerateCombos build a tree of adapters, devices and combos, and derives the resolution list
// from it. ChooseSettings then tries depth and adapter formats in table order, lets Match find the
// first combo that fits, and stores the request with pointers into the tree. FillPresentParameters
// reads that stored choice, so it comes last. The format tables are both the set to enumerate and
// the order of preference.
constexpr D3DFORMAT kAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_A8R8G8B8,
                                         D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A2R10G10B10};
// ChooseSettings tries these from first to last, so moving an entry changes which depth format
// wins when several are supported.
constexpr D3DFORMAT kDepthFormats[] = {D3DFMT_D32,     D3DFMT_D24X8, D3DFMT_D24S8,
                                       D3DFMT_D24X4S4, D3DFMT_D16,   D3DFMT_D15S1};
// Exact pairs, not limits: 1280x960 is dropped even though it lies between two accepted sizes.
constexpr uint32_t kAcceptedSizes[][2] = {{800, 600}, {1024, 768}, {1280, 1024}};
constexpr D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
constexpr uint32_t kPresentIntervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                          D3DPRESENT_INTERVAL_ONE,       D3DPRESENT_INTERVAL_TWO,
                                          D3DPRESENT_INTERVAL_THREE,     D3DPRESENT_INTERVAL_FOUR};
// Kept at namespace scope so that the pointer GetTypeId returns does not depend on the lifetime of
// an object.
const uint64_t g_typeId = kGrxDirect3DTypeId;

bool IsAcceptedSize(uint32_t width, uint32_t height)
{
    return std::any_of(std::begin(kAcceptedSizes), std::end(kAcceptedSizes),
                       [&](const uint32_t* size) { return size[0] == width && size[1] == height; });
}

template <typename T> bool Contains(const std::vector<T>& list, const T& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Adapts a three-way comparison to the strict less-than std::sort needs; equal modes must yield
// false in both directions, which the test against 0 ensures.
bool ModeLess(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    return DisplayModeCompare(&a, &b) < 0;
}

// The pointers refer into the adapter list given to Match, so they hold only while that list is
// unchanged.
struct SMatch
{
    const CGrxDirect3D::SAdapterInfo* pAdapter = nullptr;
    const CGrxDirect3D::SDeviceInfo* pDevice = nullptr;
    const CGrxDirect3D::SDeviceCombo* pCombo = nullptr;
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
};

/// The first combo of the adapters that fits the search with this candidate adapter format (ignored when
/// windowed).
bool Match(const std::vector<CGrxDirect3D::SAdapterInfo>& adapters, const CGrxDirect3D::SSearch& search,
           D3DFORMAT candidate, SMatch* pMatch)
{
    for (const CGrxDirect3D::SAdapterInfo& adapter : adapters)
    {
        // A window shares the desktop, so its format comes from the adapter's current mode and the
        // candidate is not used.
        const D3DFORMAT format = search.bWindowed ? adapter.desktop.Format : candidate;
        // Fullscreen needs a mode with exactly this size and format on the adapter. Windowed
        // searches skip the test, so their size need not be a display mode.
        if (!search.bWindowed && std::none_of(adapter.vModes.begin(), adapter.vModes.end(),
                                              [&](const D3DDISPLAYMODE& mode) {
                                                  return mode.Width == search.uWidth &&
                                                         mode.Height == search.uHeight &&
                                                         mode.Format == format;
                                              }))
            continue;
        for (const CGrxDirect3D::SDeviceInfo& device : adapter.vDevices)
        {
            if (device.deviceType != search.deviceType)
                continue;
            for (const CGrxDirect3D::SDeviceCombo& combo : device.vCombos)
            {
                // The back buffer must equal the adapter format, so an enumerated pair such as
                // X8R8G8B8 with A8R8G8B8 is never picked here. Depth format and vertex processing
                // must be on the combo's lists, the former only when a depth buffer is wanted.
                if (combo.bWindowed != search.bWindowed || combo.adapterFormat != format ||
                    combo.backBufferFormat != format ||
                    (search.bUsesDepthBuffer && !Contains(combo.vDepthFormats, search.depthFormat)) ||
                    !Contains(combo.vVertexProcessing, search.uVertexProcessing))
                    continue;
                *pMatch = {&adapter, &device, &combo, format};
                return true;
            }
        }
    }
    return false;
}
} // namespace

int32_t CGrxDirect3D::Release()
{
    // The count is copied to a local because the object, and its member, are gone once delete has
    // run. The decrement is not atomic, so calls from several threads need outside locking.
    const int32_t count = --m_iRefCount;
    if (count == 0)
        delete this;
    return count;
}

CGrxDirect3D::~CGrxDirect3D()
{
    if (m_pD3D != nullptr)
        m_pD3D->Release();
}

const uint64_t* CGrxDirect3D::GetTypeId() const
{
    return &g_typeId;
}

// Builds the whole tree once. A repeated call is refused, which also keeps the pointers saved by
// ChooseSettings valid, since m_vAdapters is not touched again. If Direct3DCreate9 fails, m_pD3D
// stays null and a later call can try again.
bool CGrxDirect3D::Init()
{
    if (m_pD3D != nullptr)
        return false;
    m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (m_pD3D == nullptr)
        return false;
    const UINT adapterCount = m_pD3D->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < adapterCount; ++ordinal)
    {
        SAdapterInfo adapter;
        adapter.uAdapter = ordinal;
        m_pD3D->GetAdapterIdentifier(ordinal, 0, &adapter.identifier);
        m_pD3D->GetAdapterDisplayMode(ordinal, &adapter.desktop);
        std::vector<D3DFORMAT> adapterFormats;
        for (D3DFORMAT format : kAdapterFormats)
        {
            const UINT modes = m_pD3D->GetAdapterModeCount(ordinal, format);
            for (UINT i = 0; i < modes; ++i)
            {
                D3DDISPLAYMODE mode;
                if (FAILED(m_pD3D->EnumAdapterModes(ordinal, format, i, &mode)))
                    continue;
                // The minimums come from the settings, but the accepted-size table applies as
                // well, so lowering the minimums alone admits no further size.
                if (mode.Width < m_settings.uMinFullscreenWidth ||
                    mode.Height < m_settings.uMinFullscreenHeight ||
                    FormatColourBits(mode.Format) < m_settings.uMinColourBits ||
                    !IsAcceptedSize(mode.Width, mode.Height))
                    continue;
                adapter.vModes.push_back(mode);
                // Records each format once, and only if a mode in it survived the filter. Combos
                // are built from this list, so even windowed use depends on the desktop format
                // having an accepted fullscreen mode.
                if (!Contains(adapterFormats, mode.Format))
                    adapterFormats.push_back(mode.Format);
            }
        }
        // Modes were gathered format by format; sorting merges those groups and also fixes the
        // order of the resolution list.
        std::sort(adapter.vModes.begin(), adapter.vModes.end(), ModeLess);
        if (!EnumerateDevices(adapter, adapterFormats))
            return false;
        // Adapters without a usable device are dropped, so a position in m_vAdapters can differ
        // from the Direct3D ordinal; use uAdapter for Direct3D calls.
        if (!adapter.vDevices.empty())
            m_vAdapters.push_back(std::move(adapter));
    }
    // Has to follow the loop, because it searches the finished tree across adapters.
    BuildResolutionList();
    return true;
}

bool CGrxDirect3D::EnumerateDevices(SAdapterInfo& adapter, const std::vector<D3DFORMAT>& adapterFormats)
{
    for (D3DDEVTYPE type : kDeviceTypes)
    {
        SDeviceInfo device;
        device.uAdapter = adapter.uAdapter;
        device.deviceType = type;
        // A device type that is not available fails here and is skipped without ending the
        // enumeration.
        if (FAILED(m_pD3D->GetDeviceCaps(adapter.uAdapter, type, &device.caps)))
            continue;
        EnumerateCombos(device, adapterFormats);
        if (!device.vCombos.empty())
            adapter.vDevices.push_back(std::move(device));
    }
    return true;
}

// Tries each adapter format with each back buffer format, fullscreen before windowed, and keeps a
// combo only if it has at least one multisample type, one vertex processing kind and, when
// required, one depth format. Append order matters, as Match returns the first fit.
void CGrxDirect3D::EnumerateCombos(SDeviceInfo& device, const std::vector<D3DFORMAT>& adapterFormats)
{
    const UINT ordinal = device.uAdapter;
    const D3DDEVTYPE type = device.deviceType;
    for (D3DFORMAT adapterFormat : adapterFormats)
    {
        for (D3DFORMAT backBuffer : kAdapterFormats)
        {
            if (FormatAlphaBits(backBuffer) < m_settings.uMinAlphaBits)
                continue;
            for (bool bWindowed : {false, true})
            {
                if ((bWindowed && m_settings.bRequiresFullscreen) ||
                    (!bWindowed && m_settings.bRequiresWindowed))
                    continue;
                if (FAILED(m_pD3D->CheckDeviceType(ordinal, type, adapterFormat, backBuffer, bWindowed)))
                    continue;
                SDeviceCombo combo;
                combo.uAdapter = ordinal;
                combo.deviceType = type;
                combo.adapterFormat = adapterFormat;
                combo.backBufferFormat = backBuffer;
                combo.bWindowed = bWindowed;
                if (m_settings.bUsesDepthBuffer)
                {
                    for (D3DFORMAT depth : kDepthFormats)
                    {
                        // Two separate questions: whether the format can be a depth surface in
                        // this display mode at all, and whether it can be paired with this back
                        // buffer.
                        if (FormatDepthBits(depth) >= m_settings.uMinDepthBits &&
                            FormatStencilBits(depth) >= m_settings.uMinStencilBits &&
                            SUCCEEDED(m_pD3D->CheckDeviceFormat(ordinal, type, adapterFormat,
                                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                                                depth)) &&
                            SUCCEEDED(m_pD3D->CheckDepthStencilMatch(ordinal, type, adapterFormat, backBuffer,
                                                                     depth)))
                            combo.vDepthFormats.push_back(depth);
                    }
                    if (combo.vDepthFormats.empty())
                        continue;
                }
                // The values 0 to 16 cover D3DMULTISAMPLE_NONE up to D3DMULTISAMPLE_16_SAMPLES, so
                // the loop counter converts directly to the enumeration.
                for (uint32_t samples = 0; samples <= 16; ++samples)
                {
                    DWORD quality = 0;
                    const auto type9 = static_cast<D3DMULTISAMPLE_TYPE>(samples);
                    if (SUCCEEDED(m_pD3D->CheckDeviceMultiSampleType(ordinal, type, backBuffer, bWindowed,
                                                                     type9, &quality)))
                    {
                        // Type and quality are pushed together, so equal positions in the two
                        // lists belong together.
                        combo.vMultiSampleTypes.push_back(type9);
                        combo.vMultiSampleQualities.push_back(quality);
                    }
                }
                if (combo.vMultiSampleTypes.empty())
                    continue;
                for (D3DFORMAT depth : combo.vDepthFormats)
                {
                    for (D3DMULTISAMPLE_TYPE samples : combo.vMultiSampleTypes)
                    {
                        // The types were tested against the back buffer only. A depth format that
                        // refuses one is noted as a conflicting pair while both stay on their
                        // lists, so a user of multisampling has to consult vConflicts.
                        if (FAILED(m_pD3D->CheckDeviceMultiSampleType(ordinal, type, depth, bWindowed,
                                                                      samples, nullptr)))
                            combo.vConflicts.emplace_back(depth, samples);
                    }
                }
                // Adds a vertex processing kind unless the callback rejects it; without a callback
                // every offered kind is accepted.
                auto offer = [&](uint32_t kind)
                {
                    if (m_settings.pfnConfirmDevice == nullptr ||
                        m_settings.pfnConfirmDevice(&device.caps, kind, adapterFormat, backBuffer))
                        combo.vVertexProcessing.push_back(kind);
                };
                // Kinds run from most to least hardware: 3 pure device, 2 hardware, 1 mixed, 0
                // software. A device without hardware transform and lighting gets 0 alone, and so
                // does not fit a search for kind 1.
                if (device.caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
                {
                    if (device.caps.DevCaps & D3DDEVCAPS_PUREDEVICE)
                        offer(3);
                    offer(2);
                    if (m_settings.bUsesMixedVertexProcessing)
                        offer(1);
                }
                offer(0);
                if (combo.vVertexProcessing.empty())
                    continue;
                for (uint32_t interval : kPresentIntervals)
                {
                    const bool bMulti = interval == D3DPRESENT_INTERVAL_TWO ||
                                        interval == D3DPRESENT_INTERVAL_THREE ||
                                        interval == D3DPRESENT_INTERVAL_FOUR;
                    // D3DPRESENT_INTERVAL_DEFAULT is 0, so masking it with the caps would always
                    // give 0 and reject it; hence its exemption. Intervals of two or more
                    // refreshes are left to fullscreen.
                    if ((bWindowed && bMulti) || (interval != D3DPRESENT_INTERVAL_DEFAULT &&
                                                  !(device.caps.PresentationIntervals & interval)))
                        continue;
                    combo.vPresentIntervals.push_back(interval);
                }
                device.vCombos.push_back(std::move(combo));
            }
        }
    }
}

// Depth format is the outer loop and therefore outranks colour format. For 16 bits fullscreen, D32
// is tried with R5G6B5, X1R5G5B5 and A1R5G5B5 before D24X8 is tried at all. On failure the chosen
// pointers are null and both formats unknown, while m_displayMode keeps its earlier value.
bool CGrxDirect3D::ChooseSettings(bool bFullscreen, uint32_t uWidth, uint32_t uHeight, uint32_t uBpp,
                                  bool bVSync)
{
    m_search = {};
    m_search.deviceType = D3DDEVTYPE_HAL;
    m_search.uWidth = uWidth;
    m_search.uHeight = uHeight;
    m_search.uBpp = uBpp;
    m_search.bVSync = bVSync;
    m_search.bUsesDepthBuffer = true;
    // Kind 1 is mixed processing, so a match needs a device with hardware transform and lighting
    // and enumeration settings that permit the mixed kind.
    m_search.uVertexProcessing = 1;
    m_search.bWindowed = !bFullscreen;
    m_pAdapter = nullptr;
    m_pDevice = nullptr;
    m_pCombo = nullptr;
    for (D3DFORMAT depth : kDepthFormats)
    {
        m_search.depthFormat = depth;
        // The desktop dictates the colour format of a window, so uBpp plays no part and one
        // attempt per depth format is enough.
        if (m_search.bWindowed)
        {
            if (FindMatch())
                return true;
            continue;
        }
        for (D3DFORMAT format : kAdapterFormats)
        {
            if (FormatBitsPerPixel(format) != uBpp)
                continue;
            m_search.adapterFormat = format;
            if (FindMatch())
                return true;
        }
    }
    m_search.adapterFormat = D3DFMT_UNKNOWN;
    m_search.depthFormat = D3DFMT_UNKNOWN;
    return false;
}

bool CGrxDirect3D::FindMatch()
{
    SMatch match;
    if (!Match(m_vAdapters, m_search, m_search.adapterFormat, &match))
        return false;
    // For a window this is where the desktop format enters the search record; for fullscreen it
    // equals the candidate already there.
    m_search.adapterFormat = match.adapterFormat;
    m_pAdapter = match.pAdapter;
    m_pDevice = match.pDevice;
    m_pCombo = match.pCombo;
    // Size is as requested, but the depth comes from the matched format: a window asked for at 16
    // bits on a 32-bit desktop reports 32.
    m_displayMode = {m_search.uWidth, m_search.uHeight, FormatBitsPerPixel(match.adapterFormat)};
    return true;
}

// Lists each size once and tests it with the same HAL, depth buffer and mixed processing demands
// as ChooseSettings, so the flags tell which colour depths it could satisfy.
void CGrxDirect3D::BuildResolutionList()
{
    m_vResolutions.clear();
    for (const SAdapterInfo& adapter : m_vAdapters)
    {
        for (const D3DDISPLAYMODE& mode : adapter.vModes)
        {
            // One size recurs for different formats and refresh rates; 1024x768 at 60 and 75 Hz
            // makes a single entry.
            if (std::any_of(m_vResolutions.begin(), m_vResolutions.end(),
                            [&](const SResolution& known)
                            { return known.uWidth == mode.Width && known.uHeight == mode.Height; }))
                continue;
            SResolution resolution{mode.Width, mode.Height, false, false};
            SSearch search;
            search.deviceType = D3DDEVTYPE_HAL;
            search.uWidth = mode.Width;
            search.uHeight = mode.Height;
            search.bUsesDepthBuffer = true;
            search.uVertexProcessing = 1;
            search.bWindowed = false;
            for (D3DFORMAT depth : kDepthFormats)
            {
                search.depthFormat = depth;
                for (D3DFORMAT format : kAdapterFormats)
                {
                    SMatch match;
                    // Searches all adapters, not just the one that supplied the mode, so a flag
                    // can be set by another adapter with the same size.
                    if (!Match(m_vAdapters, search, format, &match))
                        continue;
                    const uint32_t bits = FormatBitsPerPixel(match.adapterFormat);
                    resolution.b16Works = resolution.b16Works || bits == 16;
                    resolution.b32Works = resolution.b32Works || bits == 32;
                    if (resolution.b16Works && resolution.b32Works)
                        break;
                }
                // The inner break leaves the format loop only; this one ends the depth loop once
                // both answers are known.
                if (resolution.b16Works && resolution.b32Works)
                    break;
            }
            m_vResolutions.push_back(resolution);
        }
    }
}

void CGrxDirect3D::FillPresentParameters(platform::HWND hWnd, D3DPRESENT_PARAMETERS* pParams) const
{
    *pParams = {};
    pParams->BackBufferCount = 1;
    // With this swap effect the back buffer contents are undefined after Present, so each frame
    // has to be drawn in full.
    pParams->SwapEffect = D3DSWAPEFFECT_DISCARD;
    pParams->MultiSampleType = D3DMULTISAMPLE_NONE;
    pParams->hDeviceWindow = hWnd;
    pParams->Windowed = m_search.bWindowed ? 1 : 0;
    if (m_search.bUsesDepthBuffer)
    {
        pParams->EnableAutoDepthStencil = 1;
        pParams->AutoDepthStencilFormat = m_search.depthFormat;
        // Lets the driver drop depth contents at Present, so depth must be cleared before it is
        // relied on in the next frame.
        pParams->Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    }
    pParams->BackBufferWidth = m_search.uWidth;
    pParams->BackBufferHeight = m_search.uHeight;
    platform::RECT client{};
    // Without a window (a headless run) the requested size stands in for the client area.
    if (m_search.bWindowed && platform::GetClientRect(hWnd, &client))
    {
        pParams->BackBufferWidth = static_cast<UINT>(client.right - client.left);
        pParams->BackBufferHeight = static_cast<UINT>(client.bottom - client.top);
    }
    pParams->BackBufferFormat = m_pCombo != nullptr ? m_pCombo->backBufferFormat : D3DFMT_UNKNOWN;
    // 0 is required for a window and selects the default rate in fullscreen.
    pParams->FullScreen_RefreshRateInHz = 0;
    pParams->PresentationInterval = m_search.bVSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

CGrxDirect3D* CreateDirect3D(uint32_t uKind)
{
    // The new object has enumerated nothing yet; the caller still has to run Init and then
    // ChooseSettings.
    return uKind == 1 ? new CGrxDirect3D() : nullptr;
}
