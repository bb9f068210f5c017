// CDatosOpcionesVideo: the player's video options (resolution and colour depth among the offered modes,
// animation and particle quality, texture filter, shadows, weather, alpha blending, vertical sync), kept in
// the registry and applied to the renderer and the graphic objects.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CDatosOpcionesVideo final
{
public:
    /// One colour depth offered for a resolution.
    struct sBpp
    {
        uint32_t uBpp = 0;
        StrHandle hBpp; ///< "%u" of the depth

        void Set(uint32_t uDepth);
    };

    /// One resolution offered.
    struct sResolution
    {
        uint32_t uWidth = 0;
        uint32_t uHeight = 0;
        StrHandle hRes;                  ///< "%uX%u" of width and height
        std::vector<sBpp> m_PosiblesBpp; ///< 16 before 32

        void Set(uint32_t uNewWidth, uint32_t uNewHeight);
    };

    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr const char* kRegistryKey = "\\VIDEO";

    /// Start-up mode reads the stored options alone, before any renderer exists; game mode also offers the
    /// device's modes, corrects the filter to what the device can do, stores the options back and applies
    /// them. True; a second call does nothing.
    bool Init(bool bStartupMode);
    /// An empty path: the default key. An incomplete or invalid record gives every option its default.
    void ReadRegistry(const char* pszPath, bool bStartupMode);
    bool WriteRegistry(const char* pszPath);
    /// Pushes animation quality, texture filter, interpolation, shadows and weather to their owners.
    void Apply();
    /// The device's test for texture filter 0-3; false without a renderer.
    bool SupportsTextureFilter(uint32_t uFilter) const;

    /// The chosen mode; 0 while none is chosen.
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    uint32_t GetBpp() const;

    bool IsInitialised() const { return m_bInitd; }
    const std::vector<sResolution>& GetPosiblesRes() const { return m_PosiblesRes; }
    /// A copy of the offered resolution; an empty one for an index past the list.
    sResolution GetResolution(uint32_t uIndex) const;
    uint32_t GetResolutionId() const { return m_ResolutionId; }
    uint32_t GetBppId() const { return m_BppId; }
    /// False when the indexes name no offered mode.
    bool SetMode(uint32_t uResolutionId, uint32_t uBppId);

    uint32_t m_CalidadAnimacion = 0; ///< 0-4
    bool m_bInterpolarAnimacion = false;
    uint32_t m_CalidadParticulas = 0; ///< 0-4
    uint32_t m_FiltroGrafico = 0;     ///< 0 point, 1 bilinear, 2 trilinear, 3 anisotropic
    bool m_Sombras = false;
    bool m_Meteorologia = false;
    bool m_InterpolacionAnimaciones = false;
    bool m_AlphaBlend = false;
    bool m_VSync = false;

private:
    void SetDefaults();
    void OfferDeviceModes();
    /// The last offered mode of that size and depth; false, with both indexes kNone, when none is offered.
    bool FindMode(uint32_t uWidth, uint32_t uHeight, uint32_t uBpp);
    void CorrectFilter();

    bool m_bInitd = false;
    std::vector<sResolution> m_PosiblesRes;
    uint32_t m_ResolutionId = 0;
    uint32_t m_BppId = 0;
};

/// The model reader's animation decimation level for an animation quality: 0 gives 2, 1 and 2 give 1,
/// 3 and 4 give 0.
uint32_t ModelLoadLevelForQuality(uint32_t uQuality);
