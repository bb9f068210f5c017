// The weather entries of a map's weather file: the clear entry, the rain entry with its thunder and the sand
// entry with its wind layers, each field holding the value an absent key leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game
{
/// The weather kinds, also the index of each kind's phase handler.
enum EWeatherKind : int32_t
{
    kWeatherClear = 0,
    kWeatherRain = 1,
    kWeatherSand = 2,
};

/// One weather entry; the clear entry is a plain TDefClima.
struct TDefClima
{
    virtual ~TDefClima() = default;

    float m_fProb = 0.9f;             ///< weight in the draw of the next weather ("PROB")
    int32_t m_iKind = kWeatherClear;  ///< EWeatherKind
    bool m_bSound = true;             ///< false when "SOUND" is "OFF"
    std::string m_Sound = "S_LLUVIA"; ///< sound identifier ("SOUND")
    float m_fDuration = 60000.0f;     ///< held phase, ms ("DURAC" x 1000)
};

struct TDefLluvia : TDefClima
{
    TDefLluvia() { m_iKind = kWeatherRain; }

    float m_fInterp = 5000.0f;          ///< density fade time, ms ("INTERP" x 1000)
    uint32_t m_uTexture = 0;            ///< drop texture, texture-cache index; 0 draws untextured ("TEX")
    float m_fDown = 0.0f;               ///< drops die below this height ("DOWN")
    float m_fUp = 0.0f;                 ///< drops appear at this height ("UP")
    float m_fFar = 0.0f;                ///< far end of the rain volume ahead of the camera ("FAR")
    float m_fNear = 0.0f;               ///< near end of the rain volume ("NEAR")
    float m_fDens = 0.0f;               ///< fraction of the maximum density, [0, 1] ("DENS")
    float m_fFallSpeed = 0.0f;          ///< units per second ("FALL"/"SPEED")
    float m_fFallSpeedVar = 0.0f;       ///< plus or minus ("FALL"/"VSPEED")
    float m_fAngMax = 0.0f;             ///< largest slant from the vertical, radians ("FALL"/"ANGMAX")
    bool m_bIncl = true;                ///< drops drawn along their velocity ("SIZE"/"INCL")
    float m_vSize[2] = {0.0f, 0.0f};    ///< drop width and streak length ("SIZE"/"WH")
    float m_vSizeVar[2] = {0.0f, 0.0f}; ///< their variations, plus or minus ("SIZE"/"VWH")
    float m_fWindSpeed = 0.0f;          ///< ("WIND"/"SPEED")
    float m_fWindDir = 0.0f;            ///< radians ("WIND"/"DIR")
    float m_vWindDirNoise[2] = {0.0f, 0.0f}; ///< amplitude, frequency per ms ("WIND"/"VDIR", second x 0.001)
    float m_vWindSpeedNoise[2] = {0.0f,
                                  0.0f}; ///< amplitude, frequency per ms ("WIND"/"VSPEED", second x 0.001)

    bool m_bSplash = false;                ///< a "SPLASH" block was given
    uint32_t m_uSplashTexture = 0;         ///< ("SPLASH"/"TEX")
    float m_vSplashSize[2] = {0.0f, 0.0f}; ///< across x and z ("SPLASH"/"SIZE")
    float m_fSplashLife = 0.0f;            ///< ms ("SPLASH"/"LIFE")

    bool m_bThunder = false;           ///< a "THUNDER" block was given
    float m_fThunderAmp = 0.8f;        ///< flash brightness amplitude, half of it used ("THUNDER"/"AMP")
    float m_fThunderFreq = 0.03f;      ///< flash flicker frequency ("THUNDER"/"FREC")
    float m_fThunderDuration = 300.0f; ///< base flash duration, ms ("THUNDER"/"DUR")
    float m_fThunderFade = 300.0f;     ///< flash fade-out, ms ("THUNDER"/"FADE")
    float m_fThunderProb = 0.1f;       ///< chance per half-second tick, [0, 1] ("THUNDER"/"PROB")
    std::string m_ThunderSound = "S_TRUENO"; ///< ("THUNDER"/"SOUND")
};

/// One sand layer ("WIND" block i).
struct TDefArenaViento
{
    float m_fOffset = 0.0f;                  ///< height above the previous layer ("OFFS", default 400 x i)
    float m_fSpeed = 200.0f;                 ///< scrolling speed ("SPEED")
    float m_fDir = 0.0f;                     ///< scrolling direction, radians ("DIR")
    float m_vDirNoise[2] = {0.7f, 1.13f};    ///< amplitude, frequency ("VDIR")
    float m_vSpeedNoise[2] = {100.0f, 1.0f}; ///< amplitude, frequency ("VSPEED")
};

struct TDefArena : TDefClima
{
    TDefArena() { m_iKind = kWeatherSand; }

    float m_fInterp = 20000.0f;           ///< opacity fade time, ms ("INTERP" x 1000)
    uint32_t m_uTexture = 0;              ///< sand texture, texture-cache index; 0 draws untextured ("TEX")
    int32_t m_iGridSize = 16;             ///< vertices per side of the sand mesh ("GRID_SIZE")
    float m_fDens = 1.0f;                 ///< opacity of the layers, [0, 1] ("DENS")
    float m_fRotMax = 0.15f;              ///< largest tilt towards the camera, radians ("ROT_MAX")
    float m_fInclCam = 0.5f;              ///< camera pitch where the tilt reaches zero, radians ("INCL_CAM")
    float m_fOffCam = 500.0f;             ///< distance ahead of the camera of the tilt axis ("OFF_CAM")
    std::vector<TDefArenaViento> m_Winds; ///< one per "WIND" block, in order
};
} // namespace game
