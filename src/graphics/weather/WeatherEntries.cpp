// Reading the rain and sand entries of a weather file: every key with its default, clamps, textures.
#include "graphics/weather/WeatherEntries.h"

#include "core/files/PackName.h"
#include "core/sb/SBNode.h"
#include "graphics/weather/WeatherDefs.h"
#include "platform/Log.h"
#include "render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
float Float(const CSBNode& node, float fDefault)
{
    return ReadWeatherFloat(node, fDefault);
}

// The default also covers a missing parent block, as long as the lookup in it yields an empty
// node; callers therefore read keys without testing the block first.
float Float(const CSBNode& block, const char* key, float fDefault)
{
    return Float(block.GetChild(key), fDefault);
}

int32_t Int(const CSBNode& block, const char* key, int32_t iDefault)
{
    return ReadWeatherInt(block.GetChild(key), iDefault);
}

/// Two numbers ("WH", "VDIR", ...); each one that is missing or of another type keeps its default.
void Pair(const CSBNode& block, const char* key, float (&out)[2])
{
    // The array is both input and output: it holds the defaults on entry, and each number found
    // replaces its own slot. A lone first number changes out[0] and leaves out[1] alone.
    const CSBNode node = block.GetChild(key);
    out[0] = Float(node.GetChildAt(0), out[0]);
    out[1] = Float(node.GetChildAt(1), out[1]);
}

/// A noise's amplitude and frequency, the frequency written per second and kept per millisecond.
void PairPerSecond(const CSBNode& block, const char* key, float (&out)[2])
{
    // The default is turned into the file's unit first, so that a missing frequency survives the
    // scaling below: 0.002 per ms becomes 2, then 0.002 again. A written 5 is kept as 0.005.
    float inFile[2] = {out[0], out[1] * 1000.0f};
    Pair(block, key, inFile);
    out[0] = inFile[0];
    out[1] = inFile[1] * 0.001f;
}

float Clamp01(float f)
{
    return std::clamp(f, 0.0f, 1.0f);
}

/// Loads the texture a "TEX" key names into the entry's slot, giving back the one held before when it
/// differs. Names that would leave the data tree load nothing.
void ReadTexture(const CSBNode& block, const char* key, uint32_t& uTexture)
{
    // A key that is absent or not a text leaves the slot and its texture untouched, unlike a
    // refused name, which empties the slot.
    const CSBNode node = block.GetChild(key);
    if (!IsWeatherText(node))
        return;
    const char* pszName = node.GetText("");
    // Stays 0 for an empty or refused name; the slot then ends up at 0, which draws untextured.
    uint32_t uLoaded = 0;
    if (pszName[0] != '\0' && IsInsideDataTree(pszName))
        uLoaded = GetTextureCache().Load(pszName);
    else
        platform::LogLine(std::string("weather: texture name refused: ") + pszName);
    // Runs after the load because the comparison needs the new index. A slot at 0 holds nothing to
    // give back.
    if (uTexture != 0 && uTexture != uLoaded)
        GetTextureCache().Release(uTexture);
    uTexture = uLoaded;
}
// Accepts both number kinds, bare and keyed. The empty test must come first, since the kind is
// read through the node's data pointer.
bool IsNumberNode(const CSBNode& node)
{
    return !node.IsEmpty() &&
           (node.GetData()->uKind == SB_KIND_NUMBER || node.GetData()->uKind == SB_KIND_KEYED_NUMBER);
}
} // namespace

float ReadWeatherFloat(const CSBNode& node, float fDefault)
{
    if (!IsNumberNode(node))
        return fDefault;
    const float f = node.GetFloat(fDefault);
    // An infinity or NaN would pass through the later scaling, and a NaN through std::clamp as
    // well, so it is replaced here, before any caller computes with it.
    return std::isfinite(f) ? f : fDefault;
}

int32_t ReadWeatherInt(const CSBNode& node, int32_t iDefault)
{
    return IsNumberNode(node) ? node.GetInt(iDefault) : iDefault;
}

bool IsWeatherText(const CSBNode& node)
{
    return !node.IsEmpty() && SBIsTextKind(node.GetData()->uKind);
}

bool IsWeatherBlock(const CSBNode& node)
{
    return !node.IsEmpty() && node.GetData()->uKind == SB_KIND_BLOCK;
}

void ReadCommonKeys(const CSBNode& block, TDefClima& entry)
{
    entry.m_fProb = Clamp01(Float(block, "PROB", entry.m_fProb));
    // Seconds in the file, milliseconds in the entry. The default goes through the same scaling:
    // 60000 is offered as 60 and comes back as 60000, while a written 45 gives 45000.
    entry.m_fDuration = Float(block, "DURAC", entry.m_fDuration * 0.001f) * 1000.0f;
    const CSBNode sound = block.GetChild("SOUND");
    if (IsWeatherText(sound))
    {
        // "OFF" is stored as the name too, so m_bSound must be tested before m_Sound is used as a
        // sound. The match is exact, including case.
        entry.m_Sound = sound.GetText("");
        entry.m_bSound = entry.m_Sound != "OFF";
    }
}

// The values already in the entry serve as defaults, so a freshly built entry takes the struct's
// defaults, and one read before keeps its old values for keys that are absent.
void ReadRainEntry(const CSBNode& block, TDefLluvia& entry)
{
    ReadCommonKeys(block, entry);
    entry.m_fInterp = Float(block, "INTERP", entry.m_fInterp * 0.001f) * 1000.0f;
    ReadTexture(block, "TEX", entry.m_uTexture);
    entry.m_fDown = Float(block, "DOWN", entry.m_fDown);
    entry.m_fUp = Float(block, "UP", entry.m_fUp);
    entry.m_fFar = Float(block, "FAR", entry.m_fFar);
    entry.m_fNear = Float(block, "NEAR", entry.m_fNear);
    entry.m_fDens = Clamp01(Float(block, "DENS", entry.m_fDens));

    const CSBNode fall = block.GetChild("FALL");
    entry.m_fFallSpeed = Float(fall, "SPEED", entry.m_fFallSpeed);
    entry.m_fFallSpeedVar = Float(fall, "VSPEED", entry.m_fFallSpeedVar);
    entry.m_fAngMax = Float(fall, "ANGMAX", entry.m_fAngMax);

    const CSBNode size = block.GetChild("SIZE");
    // Read through GetBool directly, so the number check of the helpers above does not apply to
    // this key.
    entry.m_bIncl = size.GetChild("INCL").GetBool(entry.m_bIncl);
    Pair(size, "WH", entry.m_vSize);
    Pair(size, "VWH", entry.m_vSizeVar);

    const CSBNode wind = block.GetChild("WIND");
    entry.m_fWindSpeed = Float(wind, "SPEED", entry.m_fWindSpeed);
    entry.m_fWindDir = Float(wind, "DIR", entry.m_fWindDir);
    // Both wind noises go through the per-second conversion, as the entry keeps their frequencies
    // per millisecond.
    PairPerSecond(wind, "VDIR", entry.m_vWindDirNoise);
    PairPerSecond(wind, "VSPEED", entry.m_vWindSpeedNoise);

    const CSBNode splash = block.GetChild("SPLASH");
    // The presence of the block is itself the switch. Without it the flag is cleared, but the
    // splash texture, size and life keep what they held.
    entry.m_bSplash = IsWeatherBlock(splash);
    if (entry.m_bSplash)
    {
        ReadTexture(splash, "TEX", entry.m_uSplashTexture);
        Pair(splash, "SIZE", entry.m_vSplashSize);
        entry.m_fSplashLife = Float(splash, "LIFE", entry.m_fSplashLife);
    }

    const CSBNode thunder = block.GetChild("THUNDER");
    entry.m_bThunder = IsWeatherBlock(thunder);
    if (entry.m_bThunder)
    {
        entry.m_fThunderAmp = Float(thunder, "AMP", entry.m_fThunderAmp);
        // Taken as written, with no conversion from seconds, unlike the wind noise frequencies
        // above.
        entry.m_fThunderFreq = Float(thunder, "FREC", entry.m_fThunderFreq);
        entry.m_fThunderDuration = Float(thunder, "DUR", entry.m_fThunderDuration);
        entry.m_fThunderFade = Float(thunder, "FADE", entry.m_fThunderFade);
        // Clamped like the other fractions: 1.5 becomes 1 and -0.2 becomes 0.
        entry.m_fThunderProb = Clamp01(Float(thunder, "PROB", entry.m_fThunderProb));
        const CSBNode sound = thunder.GetChild("SOUND");
        if (IsWeatherText(sound))
            entry.m_ThunderSound = sound.GetText("");
    }
}

void ReadSandEntry(const CSBNode& block, TDefArena& entry)
{
    ReadCommonKeys(block, entry);
    entry.m_fInterp = Float(block, "INTERP", entry.m_fInterp * 0.001f) * 1000.0f;
    ReadTexture(block, "TEX", entry.m_uTexture);
    entry.m_iGridSize = Int(block, "GRID_SIZE", entry.m_iGridSize);
    entry.m_fDens = Clamp01(Float(block, "DENS", entry.m_fDens));
    entry.m_fRotMax = Float(block, "ROT_MAX", entry.m_fRotMax);
    entry.m_fInclCam = Float(block, "INCL_CAM", entry.m_fInclCam);
    entry.m_fOffCam = Float(block, "OFF_CAM", entry.m_fOffCam);

    const CSBNode winds = block.GetChild("WIND");
    // Layers come only from this block: reading into a used entry replaces its layers instead of
    // appending, and a block without children leaves none.
    entry.m_Winds.clear();
    for (uint32_t i = 0, n = winds.GetCount(); i < n; ++i)
    {
        const CSBNode wind = winds.GetChildAt(i);
        TDefArenaViento layer;
        // The default grows with the position of the layer, 0 for the first, 400 for the second
        // and 800 for the third; the other fields start from the defaults of TDefArenaViento.
        layer.m_fOffset = Float(wind, "OFFS", 400.0f * static_cast<float>(i));
        layer.m_fSpeed = Float(wind, "SPEED", layer.m_fSpeed);
        layer.m_fDir = Float(wind, "DIR", layer.m_fDir);
        // The sand frequencies are stored as written, without the per-millisecond scaling of the
        // rain's wind.
        Pair(wind, "VDIR", layer.m_vDirNoise);
        Pair(wind, "VSPEED", layer.m_vSpeedNoise);
        entry.m_Winds.push_back(layer);
    }
}

void ReleaseEntryTextures(TDefClima& entry)
{
    CTextureCache& cache = GetTextureCache();
    // The cast looks at the real type of the entry, not at m_iKind. A plain clear entry matches
    // neither branch and has no texture slot.
    if (auto* pRain = dynamic_cast<TDefLluvia*>(&entry))
    {
        // Index 0 stands for no texture, so it is what each slot is swapped with.
        cache.Swap(pRain->m_uTexture, 0);
        cache.Swap(pRain->m_uSplashTexture, 0);
    }
    else if (auto* pSand = dynamic_cast<TDefArena*>(&entry))
    {
        cache.Swap(pSand->m_uTexture, 0);
    }
}
} // namespace game
