// The Direct3D object: adapters, display modes and device combinations, and the choice of display settings.
#pragma once

#include "platform/d3d9/D3D9.h"

#include <cstdint>
#include <vector>

/// The identifier the render device compares before it trusts a Direct3D object.
inline constexpr uint64_t kGrxDirect3DTypeId = 0x43525644'33443901ull;

// Owns the Direct3D 9 interface, the tree of what each adapter supports, and the settings chosen
// from it. The calls have an order: SetEnumSettings if the defaults do not suit, Init to
// enumerate, ChooseSettings to pick, then FillPresentParameters. Lifetime is by reference count,
// starting at one for the creator, and the last Release deletes the object. The getters return
// pointers or references to its own members, so what they return must not outlive it.
class CGrxDirect3D
{
public:
    using ConfirmDeviceFn = bool (*)(const D3DCAPS9* pCaps, uint32_t uVertexProcessing,
                                     D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat);

    // Filters read while Init enumerates; changing them afterwards does not alter the tree already
    // built.
    struct SEnumSettings
    {
        ConfirmDeviceFn pfnConfirmDevice = nullptr;
        uint32_t uMinFullscreenWidth = 800;
        uint32_t uMinFullscreenHeight = 600;
        uint32_t uMinColourBits = 5;
        uint32_t uMinAlphaBits = 0;
        // A minimum of 15 is just low enough to admit D3DFMT_D15S1, the last depth format tried.
        uint32_t uMinDepthBits = 15;
        uint32_t uMinStencilBits = 0;
        bool bUsesDepthBuffer = true;
        bool bUsesMixedVertexProcessing = true;
        bool bRequiresWindowed = false;
        bool bRequiresFullscreen = false;
    };

    // One pairing of adapter format, back buffer format and window mode that Direct3D accepts,
    // with every option usable on it.
    struct SDeviceCombo
    {
        uint32_t uAdapter = 0;
        D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
        D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
        D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
        bool bWindowed = false;
        std::vector<D3DFORMAT> vDepthFormats;
        std::vector<D3DMULTISAMPLE_TYPE> vMultiSampleTypes;
        std::vector<DWORD> vMultiSampleQualities;
        // Depth format and multisample type pairs that do not work together, although each is on
        // its own list.
        std::vector<std::pair<D3DFORMAT, D3DMULTISAMPLE_TYPE>> vConflicts;
        std::vector<uint32_t> vVertexProcessing;
        std::vector<uint32_t> vPresentIntervals;
    };

    struct SDeviceInfo
    {
        uint32_t uAdapter = 0;
        D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
        D3DCAPS9 caps{};
        std::vector<SDeviceCombo> vCombos;
    };

    struct SAdapterInfo
    {
        // The Direct3D ordinal, which can differ from the position in the adapter list.
        uint32_t uAdapter = 0;
        D3DADAPTER_IDENTIFIER9 identifier{};
        D3DDISPLAYMODE desktop{};
        std::vector<D3DDISPLAYMODE> vModes;
        std::vector<SDeviceInfo> vDevices;
    };

    // Holds the request and, after a match, the outcome: ChooseSettings fills in the depth format
    // as it goes, and FindMatch writes back the adapter format.
    struct SSearch
    {
        D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
        uint32_t uWidth = 0;
        uint32_t uHeight = 0;
        D3DFORMAT adapterFormat = D3DFMT_UNKNOWN; ///< result
        uint32_t uBpp = 0;
        bool bVSync = false;
        D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
        bool bUsesDepthBuffer = true;
        uint32_t uVertexProcessing = 1;
        bool bWindowed = false;
    };

    // The flags tell whether a fullscreen match exists at 16 and at 32 bits per pixel; both can be
    // false, as the size is listed either way.
    struct SResolution
    {
        uint32_t uWidth;
        uint32_t uHeight;
        bool b16Works;
        bool b32Works;
    };

    struct SDisplayMode
    {
        uint32_t uWidth = 0;
        uint32_t uHeight = 0;
        uint32_t uBpp = 0;
    };

    CGrxDirect3D() = default;
    CGrxDirect3D(const CGrxDirect3D&) = delete;
    CGrxDirect3D& operator=(const CGrxDirect3D&) = delete;

    virtual int32_t AddRef() { return ++m_iRefCount; }
    virtual int32_t Release();
    virtual ~CGrxDirect3D();
    virtual const uint64_t* GetTypeId() const;
    /// Enumerates; false when already initialised or Direct3D cannot be created.
    virtual bool Init();
    // Takes effect only if called before Init.
    virtual void SetEnumSettings(const SEnumSettings& settings) { m_settings = settings; }
    virtual const SEnumSettings* GetEnumSettings() const { return &m_settings; }
    virtual bool ChooseSettings(bool bFullscreen, uint32_t uWidth, uint32_t uHeight, uint32_t uBpp,
                                bool bVSync);
    virtual const std::vector<SResolution>* GetResolutionList() const { return &m_vResolutions; }
    virtual const SDisplayMode* GetDisplayMode() const { return &m_displayMode; }

    /// The presentation parameters of the choice for a window.
    void FillPresentParameters(platform::HWND hWnd, D3DPRESENT_PARAMETERS* pParams) const;

    IDirect3D9* GetD3D() const { return m_pD3D; }
    const std::vector<SAdapterInfo>& GetAdapters() const { return m_vAdapters; }
    const SSearch& GetSearch() const { return m_search; }
    const SAdapterInfo* GetChosenAdapter() const { return m_pAdapter; }
    const SDeviceInfo* GetChosenDevice() const { return m_pDevice; }
    const SDeviceCombo* GetChosenCombo() const { return m_pCombo; }

private:
    // A device type that fails is left out and does not make the result false.
    bool EnumerateDevices(SAdapterInfo& adapter, const std::vector<D3DFORMAT>& adapterFormats);
    void EnumerateCombos(SDeviceInfo& device, const std::vector<D3DFORMAT>& adapterFormats);
    /// Searches with m_search; records the match and returns true.
    bool FindMatch();
    bool MatchAdapterFormat(const SAdapterInfo& adapter, D3DFORMAT format);
    void BuildResolutionList();

    // Starts at 1, so the creator releases without a prior AddRef.
    int32_t m_iRefCount = 1;
    // Null until Init succeeds in creating it; Init also uses it to detect a second call. Released
    // by the destructor.
    IDirect3D9* m_pD3D = nullptr;
    std::vector<SAdapterInfo> m_vAdapters;
    SEnumSettings m_settings;
    SSearch m_search;
    // This and the next two point into m_vAdapters and are null until ChooseSettings finds a
    // match. Adding or removing adapters after that would leave them dangling.
    const SAdapterInfo* m_pAdapter = nullptr;
    const SDeviceInfo* m_pDevice = nullptr;
    const SDeviceCombo* m_pCombo = nullptr;
    std::vector<SResolution> m_vResolutions;
    SDisplayMode m_displayMode;
};

/// A new Direct3D object (one reference) for kind 1; null for any other kind.
CGrxDirect3D* CreateDirect3D(uint32_t uKind);
