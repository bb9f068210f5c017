// A 2-D scene that draws nothing: it keeps each object's state and logs every call, for tests, tools and
// the program until the graphic objects exist.
#pragma once

#include "ui/framework/ports/UIPorts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/// Texture sizes and texels, as the render device will give them.
class IUITextureSource
{
public:
    /// False when the file cannot be used as a texture.
    virtual bool GetSize(const StrHandle& hFile, int32_t& iWidth, int32_t& iHeight) = 0;
    /// The texel at (x, y) of the whole texture; 0 outside it.
    virtual uint32_t GetTexel(const StrHandle& hFile, int32_t iX, int32_t iY) = 0;

protected:
    ~IUITextureSource() = default;
};

/// Font files and their metrics, as the font code will give them.
class IUIFontSource
{
public:
    /// False when the font file cannot be used.
    virtual bool Open(const StrHandle& hFile) = 0;
    virtual float GetAdvance(const StrHandle& hFile, char16_t c) = 0;
    virtual float GetLineHeight(const StrHandle& hFile) = 0;

protected:
    ~IUIFontSource() = default;
};

/// Every character advances the same width; every font file is accepted.
class CFixedFontSource final : public IUIFontSource
{
public:
    explicit CFixedFontSource(float fAdvance = 8.0f, float fLineHeight = 16.0f)
        : m_fAdvance(fAdvance), m_fLineHeight(fLineHeight)
    {
    }
    bool Open(const StrHandle& hFile) override { return hFile && *hFile.Text() != 0; }
    float GetAdvance(const StrHandle&, char16_t) override { return m_fAdvance; }
    float GetLineHeight(const StrHandle&) override { return m_fLineHeight; }

private:
    float m_fAdvance;
    float m_fLineHeight;
};

/// Reads the width and height from the header of a PNG or Targa file found through the file system; no
/// texels.
class CPngHeaderTextureSource final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle& hFile, int32_t& iWidth, int32_t& iHeight) override;
    uint32_t GetTexel(const StrHandle&, int32_t, int32_t) override { return 0; }
};

/// The frame count and rate of video files, as the video decoder will give them.
class IUIVideoSource
{
public:
    /// False when the file cannot be opened as a video.
    virtual bool Probe(const StrHandle& hFile, uint32_t& uFrames, float& fFramesPerSecond) = 0;

protected:
    ~IUIVideoSource() = default;
};

/// Asks the probe it is given (the video decoder's); without one, any non-empty file found through the file
/// system counts as a video of kAssumedFrames frames at kAssumedFrameRate.
class CFileVideoSource final : public IUIVideoSource
{
public:
    using Probe_t = std::function<bool(const StrHandle& hFile, uint32_t& uFrames, float& fFramesPerSecond)>;
    static constexpr uint32_t kAssumedFrames = 20;
    static constexpr float kAssumedFrameRate = 10.0f;

    void SetProbe(Probe_t probe) { m_Probe = std::move(probe); }
    bool Probe(const StrHandle& hFile, uint32_t& uFrames, float& fFramesPerSecond) override;

private:
    Probe_t m_Probe;
};

enum class ENullObjectKind
{
    Sprite,
    Text,
    Video,
};

/// Everything the null scene knows of one object.
struct SNullObjectState
{
    uint32_t uId = 0; ///< 1, 2, ... in creation order
    ENullObjectKind eKind = ENullObjectKind::Sprite;
    bool bInit = false;
    bool bReleased = false;
    bool bActive = false;
    int32_t iLayer = 0;
    uint8_t uPriority = 0;
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    StrHandle hTexture;    ///< none for a plain quad and for texts
    int32_t iTexWidth = 0; ///< 0 without a texture
    int32_t iTexHeight = 0;
    SUIRect uv;                               ///< texels
    float fRotation = 0.0f;                   ///< radians
    float afRotationCentre[2] = {0.5f, 0.5f}; ///< fractions of the width and height
    bool bAlphaEnable = false;
    uint32_t uBlendSource = UI_BLEND_SRCALPHA;
    uint32_t uBlendDestination = UI_BLEND_INVSRCALPHA;
    float afColour[3] = {1.0f, 1.0f, 1.0f};
    // An alpha fade: the value is fFrom at uFadeStart and fTo uFadeMs later; fFrom == fTo when none runs.
    float fAlphaFrom = 1.0f;
    float fAlphaTo = 1.0f;
    int32_t iFadeStart = 0;
    uint32_t uFadeMs = 0;
    SGrxTextParams text; ///< texts only
    // Videos only: the file's frames, the rate played, and the time played before the current run.
    uint32_t uFrames = 0;
    float fFrameRate = 0.0f;
    bool bLoop = false;
    bool bPlaying = false;
    bool bSound = false;
    bool bSkipped = false;
    int32_t iPlayStart = 0;
    int32_t iPlayedMs = 0;
};

class CNullScene2D final : public IUIScene2D
{
public:
    /// The clock gives the game time in milliseconds (fades); the sources are not owned.
    CNullScene2D(IUITextureSource* pTextures, IUIFontSource* pFonts, std::function<int32_t()> clock);
    ~CNullScene2D();
    CNullScene2D(const CNullScene2D&) = delete;
    CNullScene2D& operator=(const CNullScene2D&) = delete;

    IGrxSprite2D* CreateSprite() override;
    IGrxText2D* CreateText() override;
    IGrxVideo2D* CreateVideo() override;
    /// Where videos get their frame count and rate; none opens no video. Not owned.
    void SetVideoSource(IUIVideoSource* pVideos) { m_pVideos = pVideos; }
    void ReleaseObject(IGrxObject2D* pObject) override;
    int32_t LoadFont(const StrHandle& hFile) override;
    void ReleaseFont(int32_t iFont) override;
    float GetTextWidth(int32_t iFont, std::u16string_view text, float fScale) override;
    float GetTextHeight(int32_t iFont, std::u16string_view text, float fScale) override;
    float MeasureWidth(int32_t iFont, std::u16string_view text, float fScale) override;

    /// One line per call, such as "sprite 3 SetPosition 110 50".
    const std::vector<std::string>& GetLog() const { return m_Log; }
    void ClearLog() { m_Log.clear(); }
    /// Drops the states of released objects (long runs such as fuzzing).
    void ForgetReleased();
    /// Every object ever created, released ones included, by id.
    std::vector<const SNullObjectState*> GetObjects() const;
    /// The live objects; released ones are gone.
    std::vector<const SNullObjectState*> GetLiveObjects() const;
    /// The state of a sprite or text this scene created; null for anything else.
    const SNullObjectState* Find(const IGrxObject2D* pObject) const;
    /// The alpha now, on the clock.
    float GetAlpha(const SNullObjectState& state) const;
    /// ARGB of the colour and the alpha now.
    uint32_t GetColourArgb(const SNullObjectState& state) const;
    /// References held on a font index, 0 for a free slot.
    uint32_t GetFontRefs(int32_t iFont) const;
    /// One line describing the object's state, for tools and failures.
    std::string Describe(const SNullObjectState& state) const;

    class CObject;

private:
    friend class CObject;
    struct SFont
    {
        StrHandle hFile;
        uint32_t uRefs = 0;
    };
    void Log(std::string line) { m_Log.push_back(std::move(line)); }
    int32_t Now() const { return m_Clock ? m_Clock() : 0; }
    const SFont* GetFont(int32_t iFont) const;

    IUITextureSource* m_pTextures;
    IUIFontSource* m_pFonts;
    IUIVideoSource* m_pVideos = nullptr;
    std::function<int32_t()> m_Clock;
    std::vector<std::unique_ptr<CObject>> m_Objects;
    uint32_t m_uNextId = 0;
    std::vector<SFont> m_Fonts;
    std::vector<std::string> m_Log;
};
