// The video options: the offered modes, the record under "\VIDEO", the filter correction and Apply.
#include "app/options/DatosOpcionesVideo.h"

#include "app/input/DeviceLinks.h"
#include "app/options/OptionRecord.h"

#include <array>
#include <string>

namespace
{
// Carries the video options from the registry to the renderer and the graphic objects. For a game,
// Init lists the device's modes, ReadRegistry fills the options and picks a mode through FindMode,
// CorrectFilter replaces an unsupported filter, WriteRegistry stores the result and Apply sends it
// out. At start-up only the reading takes place, and the stored or default mode becomes the single
// one offered. The chosen mode is a pair of indexes into m_PosiblesRes, m_ResolutionId and
// m_BppId, which the size getters look up and SetMode checks.
constexpr uint32_t kDefaultWidth = 1024;
constexpr uint32_t kDefaultHeight = 768;
constexpr uint32_t kDefaultBpp = 32;
/// The renderer offers at most three resolutions.
constexpr size_t kMaxOfferedResolutions = 3;
/// Client coordinates travel in 16 bits, and no colour format is deeper than 32 bits: larger stored numbers
/// would make a window of negative size.
constexpr uint32_t kMaxStoredSize = 32767;
constexpr uint32_t kMaxStoredBpp = 32;

// The record is read into this struct first, so that values refused by IsValid never reach the
// members.
struct SStoredVideo
{
    uint32_t uResX = 0;
    uint32_t uResY = 0;
    uint32_t uBpp = 0;
    uint32_t uAniQual = 0;
    uint32_t uInterpAni = 0;
    uint32_t uPartQual = 0;
    uint32_t uGraphFil = 0;
    uint32_t uShadows = 0;
    uint32_t uMetheo = 0;
    uint32_t uAlpha = 0;
    uint32_t uVSync = 0;
};

/// The record's values in the order they are written.
std::array<SOptionValue, 11> Describe(SStoredVideo& stored)
{
    return {{
        {"ResX", &stored.uResX},
        {"ResY", &stored.uResY},
        {"Bpp", &stored.uBpp},
        {"AniQual", &stored.uAniQual},
        {"InterpAni", &stored.uInterpAni},
        {"PartQual", &stored.uPartQual},
        {"GraphFil", &stored.uGraphFil},
        {"Shadows", &stored.uShadows},
        {"Metheo", &stored.uMetheo},
        {"Alpha", &stored.uAlpha},
        {"VSync", &stored.uVSync},
    }};
}

// One bad number refuses the whole record: a width of 40000 also discards the stored qualities and
// filter. The switches need no test, since any non-zero number is read as on.
bool IsValid(const SStoredVideo& stored)
{
    return stored.uResX != 0 && stored.uResX <= kMaxStoredSize && stored.uResY != 0 &&
           stored.uResY <= kMaxStoredSize && stored.uBpp != 0 && stored.uBpp <= kMaxStoredBpp &&
           stored.uAniQual < 5 && stored.uPartQual < 5 && stored.uGraphFil < 4;
}

IVideoRenderer* Renderer()
{
    return GetInputOptionsLinks().pVideoRenderer;
}
} // namespace

void CDatosOpcionesVideo::sBpp::Set(uint32_t uDepth)
{
    uBpp = uDepth;
    hBpp = StrHandle(std::to_string(uDepth));
}

void CDatosOpcionesVideo::sResolution::Set(uint32_t uNewWidth, uint32_t uNewHeight)
{
    uWidth = uNewWidth;
    uHeight = uNewHeight;
    // 1024 and 768 give "1024X768", with a capital X.
    hRes = StrHandle(std::to_string(uNewWidth) + "X" + std::to_string(uNewHeight));
}

uint32_t ModelLoadLevelForQuality(uint32_t uQuality)
{
    if (uQuality == 0)
        return 2;
    // The two scales run against each other: the default quality of 3 gives level 0, the lowest
    // quality gives 2.
    return uQuality <= 2 ? 1 : 0;
}

bool CDatosOpcionesVideo::Init(bool bStartupMode)
{
    if (m_bInitd)
        return true;
    // Has to come before ReadRegistry, which takes an empty list to mean that the device offers
    // nothing and puts the stored mode there instead.
    if (!bStartupMode)
        OfferDeviceModes();
    m_bInitd = true;
    ReadRegistry("", bStartupMode);
    // Start-up ends with the record as it was found: no corrected filter, nothing written, nothing
    // applied. The object counts as initialised from here on, so the options of a game need an
    // object of their own.
    if (bStartupMode)
        return true;
    // Comes before writing and applying, so that both get the corrected filter.
    CorrectFilter();
    WriteRegistry("");
    Apply();
    return true;
}

void CDatosOpcionesVideo::OfferDeviceModes()
{
    IVideoRenderer* pRenderer = Renderer();
    if (pRenderer == nullptr)
        return;
    const std::vector<SDisplayResolution> modes = pRenderer->GetResolutionList();
    // The limit counts the entries looked at, including those skipped below: if one of the first
    // three has neither depth, at most two resolutions are offered.
    for (size_t i = 0; i < modes.size() && i < kMaxOfferedResolutions; ++i)
    {
        const SDisplayResolution& mode = modes[i];
        if (!mode.b16Bit && !mode.b32Bit)
            continue;
        sResolution& resolution = m_PosiblesRes.emplace_back();
        resolution.Set(mode.uWidth, mode.uHeight);
        // A depth index has meaning only within its resolution: with both depths offered, index 1
        // is 32 bits; with 32 bits alone, index 0 is.
        if (mode.b16Bit)
            resolution.m_PosiblesBpp.emplace_back().Set(16);
        if (mode.b32Bit)
            resolution.m_PosiblesBpp.emplace_back().Set(32);
    }
}

// Leaves the resolution and depth alone; ReadRegistry starts from its own default mode of 1024 by
// 768 at 32 bits.
void CDatosOpcionesVideo::SetDefaults()
{
    m_CalidadAnimacion = 3;
    m_bInterpolarAnimacion = true;
    m_CalidadParticulas = 3;
    m_FiltroGrafico = 2;
    m_Sombras = true;
    m_Meteorologia = true;
    m_InterpolacionAnimaciones = true;
    m_AlphaBlend = true;
    m_VSync = false;
}

void CDatosOpcionesVideo::ReadRegistry(const char* pszPath, bool bStartupMode)
{
    SStoredVideo stored;
    const std::array<SOptionValue, 11> values = Describe(stored);
    uint32_t uWidth = kDefaultWidth;
    uint32_t uHeight = kDefaultHeight;
    uint32_t uBpp = kDefaultBpp;
    if (ReadOptionRecord(OptionRecordPath(pszPath, CDatosOpcionesVideo::kRegistryKey), values.data(),
                         values.size()) &&
        IsValid(stored))
    {
        uWidth = stored.uResX;
        uHeight = stored.uResY;
        uBpp = stored.uBpp;
        m_CalidadAnimacion = stored.uAniQual;
        m_InterpolacionAnimaciones = stored.uInterpAni != 0;
        m_CalidadParticulas = stored.uPartQual;
        m_FiltroGrafico = stored.uGraphFil;
        m_Sombras = stored.uShadows != 0;
        m_Meteorologia = stored.uMetheo != 0;
        m_AlphaBlend = stored.uAlpha != 0;
        m_VSync = stored.uVSync != 0;
    }
    else
        SetDefaults();

    IVideoRenderer* pRenderer = Renderer();
    if (bStartupMode || pRenderer == nullptr || m_PosiblesRes.empty())
    {
        // Without a device, or without a mode it offers, the one mode there is to offer is the stored one,
        // so that writing the record back never loses it.
        m_PosiblesRes.clear();
        sResolution& resolution = m_PosiblesRes.emplace_back();
        resolution.Set(uWidth, uHeight);
        resolution.m_PosiblesBpp.emplace_back().Set(uBpp);
    }
    else
    {
        // In a game the mode is the one the device runs, whatever was stored.
        const SDisplayMode current = pRenderer->GetDisplayMode();
        uWidth = current.uWidth;
        uHeight = current.uHeight;
        uBpp = current.uBpp;
    }
    // Three attempts: the wanted mode, the default mode, then the first entry. A device running
    // 1280 by 1024 without listing it gets 1024 by 768 at 32 bits if that is offered, otherwise
    // entry 0 with its first depth. That entry has a depth, because OfferDeviceModes skips modes
    // without one and the single stored mode is given one.
    if (!FindMode(uWidth, uHeight, uBpp) && !FindMode(kDefaultWidth, kDefaultHeight, kDefaultBpp))
        m_ResolutionId = m_BppId = 0;
}

bool CDatosOpcionesVideo::FindMode(uint32_t uWidth, uint32_t uHeight, uint32_t uBpp)
{
    m_ResolutionId = m_BppId = kNone;
    for (uint32_t i = 0; i < m_PosiblesRes.size(); ++i)
    {
        const sResolution& resolution = m_PosiblesRes[i];
        if (resolution.uWidth != uWidth || resolution.uHeight != uHeight)
            continue;
        for (uint32_t j = 0; j < resolution.m_PosiblesBpp.size(); ++j)
        {
            if (resolution.m_PosiblesBpp[j].uBpp != uBpp)
                continue;
            // Both indexes are set together and only on a full match. A resolution of the right
            // size without the wanted depth leaves both at kNone, which is why the return can test
            // one of them alone.
            m_ResolutionId = i;
            m_BppId = j;
        }
    }
    return m_ResolutionId != kNone;
}

void CDatosOpcionesVideo::CorrectFilter()
{
    IVideoRenderer* pRenderer = Renderer();
    // Without a renderer there is nothing to ask, and the filter stays as it was read.
    if (pRenderer == nullptr || pRenderer->SupportsTextureFilter(m_FiltroGrafico))
        return;
    m_FiltroGrafico = 0;
    // Goes from the highest filter down and takes the first one supported, which may lie above the
    // stored one: a stored 2 on a device with only 3 and 1 becomes 3. If none is supported, 0
    // stays, without the device being asked about it.
    for (uint32_t uFilter : {3u, 2u, 1u})
    {
        if (pRenderer->SupportsTextureFilter(uFilter))
        {
            m_FiltroGrafico = uFilter;
            break;
        }
    }
}

bool CDatosOpcionesVideo::WriteRegistry(const char* pszPath)
{
    SStoredVideo stored;
    // Needs a chosen mode. Before ReadRegistry has picked one the getters return 0, and a record
    // with those sizes would be refused by IsValid at the next reading.
    stored.uResX = GetWidth();
    stored.uResY = GetHeight();
    stored.uBpp = GetBpp();
    stored.uAniQual = m_CalidadAnimacion;
    stored.uInterpAni = OptionBool(m_InterpolacionAnimaciones);
    stored.uPartQual = m_CalidadParticulas;
    stored.uGraphFil = m_FiltroGrafico;
    stored.uShadows = OptionBool(m_Sombras);
    stored.uMetheo = OptionBool(m_Meteorologia);
    stored.uAlpha = OptionBool(m_AlphaBlend);
    stored.uVSync = OptionBool(m_VSync);
    const std::array<SOptionValue, 11> values = Describe(stored);
    return WriteOptionRecord(OptionRecordPath(pszPath, CDatosOpcionesVideo::kRegistryKey), values.data(),
                             values.size());
}

// The renderer and the graphic objects are tested separately, so either can be absent without
// holding back the other's options. The mode, particle quality, alpha blending and vertical sync
// are not passed on here.
void CDatosOpcionesVideo::Apply()
{
    const SInputOptionsLinks& links = GetInputOptionsLinks();
    if (links.pVideoRenderer != nullptr)
    {
        links.pVideoRenderer->SetModelLoadLevel(ModelLoadLevelForQuality(m_CalidadAnimacion));
        links.pVideoRenderer->SetTextureFilter(m_FiltroGrafico);
    }
    if (links.pVideoGraphics != nullptr)
    {
        links.pVideoGraphics->SetAnimationInterpolation(m_InterpolacionAnimaciones);
        links.pVideoGraphics->SetShadows(m_Sombras);
        links.pVideoGraphics->SetWeatherEnabled(m_Meteorologia);
    }
}

bool CDatosOpcionesVideo::SupportsTextureFilter(uint32_t uFilter) const
{
    IVideoRenderer* pRenderer = Renderer();
    return pRenderer != nullptr && pRenderer->SupportsTextureFilter(uFilter);
}

uint32_t CDatosOpcionesVideo::GetWidth() const
{
    // The comparison also covers kNone, which as the largest 32-bit number fails it like any other
    // index past the list.
    return m_ResolutionId < m_PosiblesRes.size() ? m_PosiblesRes[m_ResolutionId].uWidth : 0;
}

uint32_t CDatosOpcionesVideo::GetHeight() const
{
    return m_ResolutionId < m_PosiblesRes.size() ? m_PosiblesRes[m_ResolutionId].uHeight : 0;
}

uint32_t CDatosOpcionesVideo::GetBpp() const
{
    // The resolution has to be checked before its depth list is looked up; the depth index is then
    // checked against that list.
    if (m_ResolutionId >= m_PosiblesRes.size())
        return 0;
    const std::vector<sBpp>& depths = m_PosiblesRes[m_ResolutionId].m_PosiblesBpp;
    return m_BppId < depths.size() ? depths[m_BppId].uBpp : 0;
}

CDatosOpcionesVideo::sResolution CDatosOpcionesVideo::GetResolution(uint32_t uIndex) const
{
    return uIndex < m_PosiblesRes.size() ? m_PosiblesRes[uIndex] : sResolution();
}

bool CDatosOpcionesVideo::SetMode(uint32_t uResolutionId, uint32_t uBppId)
{
    // The order of the two tests matters, since the second uses the resolution index to reach the
    // depth list. On a refusal the earlier choice stays.
    if (uResolutionId >= m_PosiblesRes.size() || uBppId >= m_PosiblesRes[uResolutionId].m_PosiblesBpp.size())
        return false;
    // Only the choice changes here; it reaches the registry with the next WriteRegistry.
    m_ResolutionId = uResolutionId;
    m_BppId = uBppId;
    return true;
}

#include "platform/Safeguards.h"
