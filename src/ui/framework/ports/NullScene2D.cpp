// The null 2-D scene: object states, the call log, fades on the clock and fonts of fixed metrics.
#include "ui/framework/ports/NullScene2D.h"

#include "core/files/FileSystem.h"
#include "core/files/Stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

// Keeps a 2-D scene in memory without drawing: calls that change a sprite, video or text are
// logged and recorded in that object's state, which can be read back or printed. The scene owns
// the objects and hands out interface pointers; calls on those pointers pass through the shared
// helpers of CObject, or the methods of the concrete kind, into m_State. Fades and video playback
// have no tick, so their progress is worked out from the scene clock when asked for. Fonts are
// counted slots, and a text needs a loaded one before Init succeeds. Releasing an object only
// marks it, and ForgetReleased destroys it. The two file sources at the top supply video timing
// and texture sizes.
bool CFileVideoSource::Probe(const StrHandle& hFile, uint32_t& uFrames, float& fFramesPerSecond)
{
    // An installed probe decides alone: when it fails, the file on disk is not tried.
    if (m_Probe)
        return m_Probe(hFile, uFrames, fFramesPerSecond);
    if (!hFile)
        return false;
    CStream* pStream = FileOpen(hFile.Text(), FILE_MODE_READ);
    if (pStream == nullptr)
        return false;
    // Reading one byte tells a file with content from an empty one. The stream is released before
    // the result is looked at, so both outcomes let it go.
    unsigned char byte = 0;
    const int32_t iRead = pStream->Read(&byte, 1);
    pStream->Release();
    if (iRead != 1)
        return false;
    // The content is not parsed, so every file that passes reports the same assumed length and
    // rate. The outputs are written only on success.
    uFrames = kAssumedFrames;
    fFramesPerSecond = kAssumedFrameRate;
    return true;
}

// Reads just the header and returns the pixel size, trying PNG by its signature first and Targa by
// its name second. The outputs stay untouched on failure, and a side of 0 or above 16384 is
// refused in both formats.
bool CPngHeaderTextureSource::GetSize(const StrHandle& hFile, int32_t& iWidth, int32_t& iHeight)
{
    if (!hFile)
        return false;
    CStream* pStream = FileOpen(hFile.Text(), FILE_MODE_READ);
    if (pStream == nullptr)
        return false;
    // Signature (8 bytes), chunk length (4), "IHDR", then width and height big-endian.
    unsigned char header[24] = {};
    const int32_t iRead = pStream->Read(header, sizeof(header));
    pStream->Release();
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 18 bytes are the whole Targa header, the shorter of the two. The PNG branch asks for the
    // full 24 bytes later, so a tiny Targa file is not turned away here.
    if (iRead < 18)
        return false;
    if (!std::equal(kSignature, kSignature + 8, header))
    {
        // A Targa file: no signature, an 18-byte header with a true-colour or grey image type and the size
        // little-endian at bytes 12 and 14.
        const std::string_view name = hFile.Text();
        // Targa has no signature at its start, so the name has to vouch for it. The suffix must be
        // all lower or all upper case: "a.tga" and "a.TGA" pass, "a.Tga" does not.
        const bool bTargaName = name.size() > 4 && (name.substr(name.size() - 4) == ".tga" ||
                                                    name.substr(name.size() - 4) == ".TGA");
        const unsigned char uType = header[2];
        // Byte 1 must be 0, meaning no colour map. Types 10 and 11 are the run-length coded forms
        // of 2 and 3; the header fields read below are the same for them.
        if (!bTargaName || header[1] != 0 || (uType != 2 && uType != 3 && uType != 10 && uType != 11))
            return false;
        // The low byte comes first: bytes 0x80 0x02 give 0x80 + 0x200 = 640.
        const int32_t iTgaWidth = header[12] | (header[13] << 8);
        const int32_t iTgaHeight = header[14] | (header[15] << 8);
        if (iTgaWidth == 0 || iTgaHeight == 0 || iTgaWidth > 16384 || iTgaHeight > 16384)
            return false;
        iWidth = iTgaWidth;
        iHeight = iTgaHeight;
        return true;
    }
    if (iRead != static_cast<int32_t>(sizeof(header)) || header[12] != 'I' || header[13] != 'H' ||
        header[14] != 'D' || header[15] != 'R')
        return false;
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot run
    // into a sign bit. Bytes 00 00 01 40 give 256 + 64 = 320.
    const auto big = [&](int at)
    {
        return (static_cast<uint32_t>(header[at]) << 24) | (static_cast<uint32_t>(header[at + 1]) << 16) |
               (static_cast<uint32_t>(header[at + 2]) << 8) | header[at + 3];
    };
    const uint32_t uWidth = big(16);
    const uint32_t uHeight = big(20);
    if (uWidth == 0 || uHeight == 0 || uWidth > 16384 || uHeight > 16384)
        return false;
    // The limit of 16384 checked above makes the conversion to a signed value lossless.
    iWidth = static_cast<int32_t>(uWidth);
    iHeight = static_cast<int32_t>(uHeight);
    return true;
}

namespace
{
const char* KindName(ENullObjectKind eKind)
{
    switch (eKind)
    {
    case ENullObjectKind::Sprite:
        return "sprite";
    case ENullObjectKind::Video:
        return "video";
    default:
        return "text";
    }
}
} // namespace

// Common base of the scene's objects: it holds the state and the logging, and the Do... helpers
// carry the work that sprites, videos and texts share. The scene owns the objects, so the plain
// back pointer m_pScene stays valid as long as they exist.
class CNullScene2D::CObject
{
public:
    CObject(CNullScene2D* pScene, ENullObjectKind eKind, uint32_t uId) : m_pScene(pScene)
    {
        m_State.uId = uId;
        m_State.eKind = eKind;
    }
    virtual ~CObject() = default;
    // The interface pointer that callers hold for this object. The scene compares against it
    // because the interface is a separate base class and its address may differ from that of the
    // CObject.
    virtual IGrxObject2D* AsObject() = 0;

    // Public because the scene reads it for queries and writes the release flags directly.
    // GetObjects, GetLiveObjects and Find hand out pointers to this very record.
    SNullObjectState m_State;

protected:
    std::string Tag() const
    {
        return std::string(KindName(m_State.eKind)) + " " + std::to_string(m_State.uId);
    }
    void Log(const std::string& call) { m_pScene->Log(Tag() + " " + call); }
    int32_t Now() const { return m_pScene->Now(); }

    void DoSetActive(bool bActive)
    {
        Log(bActive ? "Show" : "Hide");
        m_State.bActive = bActive;
    }
    // Splits 0xAARRGGBB into fractions of 255 and ends a running fade, since the colour brings its
    // own alpha. 0x80FF0000 gives red 1, green and blue 0, and alpha 128/255, about 0.502.
    void DoSetColour(uint32_t uArgb)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "SetColour %08X", uArgb);
        Log(buffer);
        m_State.afColour[0] = static_cast<float>((uArgb >> 16) & 0xFF) / 255.0f;
        m_State.afColour[1] = static_cast<float>((uArgb >> 8) & 0xFF) / 255.0f;
        m_State.afColour[2] = static_cast<float>(uArgb & 0xFF) / 255.0f;
        StopFade(static_cast<float>(uArgb >> 24) / 255.0f);
    }
    void DoSetAlpha(float fAlpha)
    {
        Log("SetAlpha " + Format(fAlpha));
        StopFade(fAlpha);
    }
    void DoFadeAlpha(float fTarget, uint32_t uMs)
    {
        Log("FadeAlpha " + Format(fTarget) + " " + std::to_string(uMs) + "ms");
        // The present alpha must be taken before the other fade fields change, because GetAlpha
        // computes it from them. A fade from 0 to 1 over 1000 ms that is redirected after 250 ms
        // therefore starts at 0.25 and does not jump.
        m_State.fAlphaFrom = m_pScene->GetAlpha(m_State);
        m_State.fAlphaTo = fTarget;
        m_State.iFadeStart = Now();
        // A duration of 0 makes GetAlpha return the target at once.
        m_State.uFadeMs = uMs;
    }
    void DoFadeColour(float fRed, float fGreen, float fBlue, uint32_t uMs)
    {
        // The null scene has no frames to fade through: the colour takes its target at once.
        Log("FadeColour " + Format(fRed) + " " + Format(fGreen) + " " + Format(fBlue) + " " +
            std::to_string(uMs) + "ms");
        // Alpha is left alone here, so an alpha fade already under way carries on.
        m_State.afColour[0] = fRed;
        m_State.afColour[1] = fGreen;
        m_State.afColour[2] = fBlue;
    }
    void DoSetLayer(int32_t iLayer)
    {
        Log("SetLayer " + std::to_string(iLayer));
        m_State.iLayer = iLayer;
    }
    // Three significant digits keep the log lines short and steady: 128/255 prints as 0.502.
    static std::string Format(float f)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.3g", static_cast<double>(f));
        return buffer;
    }

private:
    // Sets both ends of the fade to one value with no duration, which is how a constant alpha is
    // stored.
    void StopFade(float fAlpha)
    {
        m_State.fAlphaFrom = fAlpha;
        m_State.fAlphaTo = fAlpha;
        m_State.uFadeMs = 0;
    }

    CNullScene2D* m_pScene;
};

namespace
{
/// The operations every kind of object shares, over the interface of the kind.
template <class TInterface> class CNullObjectOf : public CNullScene2D::CObject, public TInterface
{
public:
    using CObject::CObject;
    IGrxObject2D* AsObject() override { return this; }

    void SetActive(bool bActive) override { DoSetActive(bActive); }
    bool IsActive() const override { return m_State.bActive; }
    void SetColour(uint32_t uArgb) override { DoSetColour(uArgb); }
    void SetAlpha(float fAlpha) override { DoSetAlpha(fAlpha); }
    void FadeAlpha(float fTarget, uint32_t uMs) override { DoFadeAlpha(fTarget, uMs); }
    void FadeColour(float r, float g, float b, uint32_t uMs) override { DoFadeColour(r, g, b, uMs); }
    void SetLayer(int32_t iLayer) override { DoSetLayer(iLayer); }
};

/// A sprite; made as a video, it also plays on the clock with the frame count and rate of its file.
class CNullSprite final : public CNullObjectOf<IGrxVideo2D>
{
public:
    CNullSprite(CNullScene2D* pScene, uint32_t uId, IUITextureSource* pTextures, ENullObjectKind eKind,
                IUIVideoSource* pVideos)
        : CNullObjectOf(pScene, eKind, uId), m_pTextures(pTextures), m_pVideos(pVideos)
    {
    }

    bool OpenVideo(const StrHandle& hFile, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                   uint32_t uFlags, uint32_t uFrameRate, int32_t iLayer) override
    {
        Log("OpenVideo \"" + std::string(hFile.Text()) + "\" " + Box(iX, iY, iWidth, iHeight) + " flags " +
            std::to_string(uFlags) + " rate " + std::to_string(uFrameRate) + " layer " +
            std::to_string(iLayer));
        uint32_t uFrames = 0;
        float fRate = 0.0f;
        // An object made as a plain sprite refuses videos even though it has the method. On
        // refusal both the attempt and the reason are in the log, and the state is as it was
        // before.
        if (m_State.eKind != ENullObjectKind::Video || m_pVideos == nullptr ||
            !m_pVideos->Probe(hFile, uFrames, fRate))
        {
            Log("video \"" + std::string(hFile.Text()) + "\" cannot be opened");
            return false;
        }
        m_State.hTexture = hFile;
        m_State.uFrames = uFrames;
        // The caller's rate counts only with its flag set; otherwise the rate found by the probe
        // is used.
        m_State.fFrameRate = (uFlags & UI_VIDEO_FRAME_RATE) != 0 ? static_cast<float>(uFrameRate) : fRate;
        m_State.bLoop = (uFlags & UI_VIDEO_LOOP) != 0;
        m_State.bPlaying = false;
        m_State.iPlayedMs = 0;
        // Place marks the object active, so the flag is cleared after it: an opened video stays
        // hidden until SetActive shows it. Swapping the two steps would show it at once.
        Place(iX, iY, iWidth, iHeight, iLayer);
        m_State.bActive = false;
        return true;
    }
    void SetPlaying(bool bPlay) override
    {
        Log(bPlay ? "Play" : "Stop");
        // Playing again while already playing keeps the first start time, so repeated calls do not
        // rewind the video. Stopping drops the progress, and the next start begins at zero.
        if (bPlay && !m_State.bPlaying)
        {
            m_State.bPlaying = true;
            m_State.iPlayStart = Now();
        }
        else if (!bPlay)
        {
            m_State.bPlaying = false;
            m_State.iPlayedMs = 0;
        }
    }
    void SetSound(bool bOn, float fVolume) override
    {
        Log(bOn ? "SoundOn " + Format(fVolume) : std::string("SoundOff"));
        m_State.bSound = bOn;
    }
    void SkipToEnd() override
    {
        Log("SkipToEnd");
        m_State.bSkipped = true;
    }
    // Derives the position from the clock. A skip, or a video of at most one frame, counts as
    // finished before looping is considered, so a skipped looping video also reports its end.
    bool IsLastFrameReached() const override
    {
        if (m_State.eKind != ENullObjectKind::Video || !m_State.bInit)
            return false;
        if (m_State.bSkipped || m_State.uFrames <= 1)
            return true;
        // A looping video starts again instead of stopping on its last frame.
        if (m_State.bLoop || !(m_State.fFrameRate > 0.0f))
            return false;
        // Frames count from 0, so the last of 30 is number 29. At 30 frames a second, 966 ms gives
        // 28.98 and is too early, while 967 ms gives 29.01 and is enough.
        const int64_t iMs = m_State.iPlayedMs + (m_State.bPlaying ? Now() - m_State.iPlayStart : 0);
        return static_cast<double>(iMs) * static_cast<double>(m_State.fFrameRate) / 1000.0 >=
               static_cast<double>(m_State.uFrames - 1);
    }

    bool InitFromFile(const StrHandle& hFile, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                      int32_t iLayer) override
    {
        Log("InitFromFile \"" + std::string(hFile.Text()) + "\" " + Box(iX, iY, iWidth, iHeight) + " layer " +
            std::to_string(iLayer));
        int32_t iTexWidth = 0;
        int32_t iTexHeight = 0;
        if (m_pTextures == nullptr || !m_pTextures->GetSize(hFile, iTexWidth, iTexHeight))
        {
            Log("texture \"" + std::string(hFile.Text()) + "\" cannot be used");
            return false;
        }
        // The texture and its size must be stored before Place, which sets the UV rectangle to the
        // whole texture from them.
        m_State.hTexture = hFile;
        m_State.iTexWidth = iTexWidth;
        m_State.iTexHeight = iTexHeight;
        return Place(iX, iY, iWidth, iHeight, iLayer);
    }
    bool InitPlain(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight, int32_t iLayer) override
    {
        Log("InitPlain " + Box(iX, iY, iWidth, iHeight) + " layer " + std::to_string(iLayer));
        return Place(iX, iY, iWidth, iHeight, iLayer);
    }
    void SetRotation(float fRadians) override
    {
        Log("SetRotation " + std::to_string(fRadians));
        m_State.fRotation = fRadians;
    }
    void SetRotationCentre(float fX, float fY) override
    {
        Log("SetRotationCentre " + std::to_string(fX) + " " + std::to_string(fY));
        m_State.afRotationCentre[0] = fX;
        m_State.afRotationCentre[1] = fY;
    }
    void SetUVRect(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom) override
    {
        Log("SetUVRect " + std::to_string(iLeft) + " " + std::to_string(iTop) + " " + std::to_string(iRight) +
            " " + std::to_string(iBottom));
        // The call is logged either way, but without a texture there is nothing to cut a rectangle
        // from and the state keeps its old one.
        if (!m_State.hTexture)
            return;
        m_State.uv = {iLeft, iTop, iRight, iBottom};
    }
    void SetAlphaEnable(bool bEnable) override
    {
        Log(bEnable ? "SetAlphaEnable on" : "SetAlphaEnable off");
        m_State.bAlphaEnable = bEnable;
    }
    void SetBlend(uint32_t uSource, uint32_t uDestination) override
    {
        Log("SetBlend " + std::to_string(uSource) + " " + std::to_string(uDestination));
        m_State.uBlendSource = uSource;
        m_State.uBlendDestination = uDestination;
    }
    void SetPriority(uint8_t uPriority) override
    {
        Log("SetPriority " + std::to_string(uPriority));
        m_State.uPriority = uPriority;
    }
    uint8_t GetPriority() const override { return m_State.uPriority; }
    void SetPosition(int32_t iX, int32_t iY) override
    {
        Log("SetPosition " + std::to_string(iX) + " " + std::to_string(iY));
        m_State.iX = iX;
        m_State.iY = iY;
    }
    void SetSize(int32_t iWidth, int32_t iHeight) override
    {
        Log("SetSize " + std::to_string(iWidth) + " " + std::to_string(iHeight));
        m_State.iWidth = iWidth;
        m_State.iHeight = iHeight;
    }
    int32_t GetX() const override { return m_State.iX; }
    int32_t GetY() const override { return m_State.iY; }
    int32_t GetWidth() const override { return m_State.iWidth; }
    int32_t GetHeight() const override { return m_State.iHeight; }
    uint32_t GetTexelColour(int32_t iX, int32_t iY) const override
    {
        if (!m_State.hTexture || m_pTextures == nullptr)
            return 0;
        // Coordinates are relative to the UV rectangle: with its corner at 32,16, asking for 3,4
        // reads texel 35,20.
        return m_pTextures->GetTexel(m_State.hTexture, iX + m_State.uv.left, iY + m_State.uv.top);
    }

private:
    static std::string Box(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight)
    {
        return std::to_string(iX) + " " + std::to_string(iY) + " " + std::to_string(iWidth) + "x" +
               std::to_string(iHeight);
    }
    // Shared last step of the ways to initialise: it takes over position, size and layer, resets
    // the UV rectangle if there is a texture, and shows the object. It returns true so that
    // callers can pass the result on.
    bool Place(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight, int32_t iLayer)
    {
        m_State.bInit = true;
        m_State.iX = iX;
        m_State.iY = iY;
        m_State.iWidth = iWidth;
        m_State.iHeight = iHeight;
        m_State.iLayer = iLayer;
        if (m_State.hTexture)
            m_State.uv = {0, 0, m_State.iTexWidth, m_State.iTexHeight};
        m_State.bActive = true;
        return true;
    }

    IUITextureSource* m_pTextures;
    IUIVideoSource* m_pVideos;
};

// A text whose size comes from the scene's font metrics. It keeps its own scene pointer because
// the one in CObject is private to that class.
class CNullText final : public CNullObjectOf<IGrxText2D>
{
public:
    CNullText(CNullScene2D* pScene, uint32_t uId)
        : CNullObjectOf(pScene, ENullObjectKind::Text, uId), m_pOwner(pScene)
    {
        m_State.uPriority = 255;
    }

    bool Init(const SGrxTextParams& params, int32_t iLayer) override
    {
        Log("Init " + Describe(params) + " layer " + std::to_string(iLayer));
        // A font with no references is not loaded, or has been freed. The check comes before the
        // state changes, so a failed Init leaves the text as it was.
        if (m_pOwner->GetFontRefs(params.iFont) == 0)
        {
            Log("font " + std::to_string(params.iFont) + " is not loaded");
            return false;
        }
        m_State.bInit = true;
        m_State.iLayer = iLayer;
        m_State.bActive = true;
        Apply(params);
        return true;
    }
    bool Reinit(const SGrxTextParams& params) override
    {
        Log("Reinit " + Describe(params));
        // Needs an earlier successful Init, because layer and visibility are set there and not
        // here. A hidden text stays hidden.
        if (!m_State.bInit || m_pOwner->GetFontRefs(params.iFont) == 0)
            return false;
        Apply(params);
        return true;
    }
    void SetPriority(uint8_t uPriority) override
    {
        Log("SetPriority " + std::to_string(uPriority));
        m_State.uPriority = uPriority;
    }
    // Measured afresh on each call, unlike the size stored in the state. Once the font is freed
    // this returns 0, while the stored width remains as Apply left it.
    float GetWidth() const override
    {
        return m_pOwner->GetTextWidth(m_State.text.iFont, StrHandleGetWString(m_State.text.hText.Id()),
                                      m_State.text.fScale);
    }
    float GetHeight() const override
    {
        return m_pOwner->GetTextHeight(m_State.text.iFont, StrHandleGetWString(m_State.text.hText.Id()),
                                       m_State.text.fScale);
    }

private:
    static std::string Describe(const SGrxTextParams& params)
    {
        // Holds only numbers of limited length; the text itself can be long and is joined as a
        // string below.
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), " %d %d colour %08X scale %.3g", params.iX, params.iY,
                      params.uColour, static_cast<double>(params.fScale));
        return "\"" + std::string(params.hText.Text()) + "\" font " + std::to_string(params.iFont) + buffer +
               (params.bShadow ? " shadow" : "");
    }
    void Apply(const SGrxTextParams& params)
    {
        // The parameters must be stored first, since GetWidth and GetHeight at the end read the
        // font, string and scale from them.
        m_State.text = params;
        m_State.iX = params.iX;
        m_State.iY = params.iY;
        m_State.afColour[0] = static_cast<float>((params.uColour >> 16) & 0xFF) / 255.0f;
        m_State.afColour[1] = static_cast<float>((params.uColour >> 8) & 0xFF) / 255.0f;
        m_State.afColour[2] = static_cast<float>(params.uColour & 0xFF) / 255.0f;
        const float fAlpha = static_cast<float>(params.uColour >> 24) / 255.0f;
        // A new set of parameters also ends a running fade, as its colour carries an alpha.
        m_State.fAlphaFrom = fAlpha;
        m_State.fAlphaTo = fAlpha;
        m_State.uFadeMs = 0;
        // Fractions are cut off, so a measured width of 41.8 is stored as 41.
        m_State.iWidth = static_cast<int32_t>(GetWidth());
        m_State.iHeight = static_cast<int32_t>(GetHeight());
    }

    CNullScene2D* m_pOwner;
};
} // namespace

// The sources are held as plain pointers and are not owned here. Null is allowed: without textures
// InitFromFile fails, without fonts LoadFont fails.
CNullScene2D::CNullScene2D(IUITextureSource* pTextures, IUIFontSource* pFonts, std::function<int32_t()> clock)
    : m_pTextures(pTextures), m_pFonts(pFonts), m_Clock(std::move(clock))
{
}

// Defined here, where CObject is complete, because destroying the owned objects needs its full
// definition.
CNullScene2D::~CNullScene2D() = default;

IGrxSprite2D* CNullScene2D::CreateSprite()
{
    // The sprite copies the source pointers at creation, so a later change of the scene's pointers
    // does not reach it. Numbers come from one counter shared with videos and texts, so an id is
    // not reused for another kind.
    auto pSprite =
        std::make_unique<CNullSprite>(this, ++m_uNextId, m_pTextures, ENullObjectKind::Sprite, m_pVideos);
    CNullSprite* pRaw = pSprite.get();
    m_Objects.push_back(std::move(pSprite));
    Log("sprite " + std::to_string(m_uNextId) + " created");
    return pRaw;
}

IGrxVideo2D* CNullScene2D::CreateVideo()
{
    // Same class as a sprite; the kind passed here is what lets OpenVideo succeed.
    auto pVideo =
        std::make_unique<CNullSprite>(this, ++m_uNextId, m_pTextures, ENullObjectKind::Video, m_pVideos);
    CNullSprite* pRaw = pVideo.get();
    m_Objects.push_back(std::move(pVideo));
    Log("video " + std::to_string(m_uNextId) + " created");
    return pRaw;
}

IGrxText2D* CNullScene2D::CreateText()
{
    auto pText = std::make_unique<CNullText>(this, ++m_uNextId);
    CNullText* pRaw = pText.get();
    m_Objects.push_back(std::move(pText));
    Log("text " + std::to_string(m_uNextId) + " created");
    return pRaw;
}

// Marks the object as released and hides it but keeps it in the list, so its last state can still
// be inspected and the pointer stays valid until ForgetReleased. A second release, a null pointer
// or a foreign object matches nothing and ends in the log line at the bottom.
void CNullScene2D::ReleaseObject(IGrxObject2D* pObject)
{
    for (const auto& pEntry : m_Objects)
    {
        if (pEntry->AsObject() == pObject && !pEntry->m_State.bReleased)
        {
            pEntry->m_State.bReleased = true;
            pEntry->m_State.bActive = false;
            Log(std::string(KindName(pEntry->m_State.eKind)) + " " + std::to_string(pEntry->m_State.uId) +
                " released");
            return;
        }
    }
    Log("release of an object this scene does not hold");
}

// Returns the slot index as the font number, or -1 on failure. A file that is already loaded gets
// one more reference and the same number, so each successful load needs its own ReleaseFont.
int32_t CNullScene2D::LoadFont(const StrHandle& hFile)
{
    for (size_t i = 0; i < m_Fonts.size(); ++i)
    {
        if (m_Fonts[i].uRefs > 0 && m_Fonts[i].hFile == hFile)
        {
            ++m_Fonts[i].uRefs;
            return static_cast<int32_t>(i);
        }
    }
    if (m_pFonts == nullptr || !m_pFonts->Open(hFile))
    {
        Log("font \"" + std::string(hFile.Text()) + "\" cannot be used");
        return -1;
    }
    Log("font \"" + std::string(hFile.Text()) + "\" loaded as " + std::to_string(m_Fonts.size()));
    // Freed slots are not filled again, so an old number cannot come to mean another font. Loading
    // A and B gives 0 and 1; after A is freed, loading it again gives 2.
    m_Fonts.push_back({hFile, 1});
    return static_cast<int32_t>(m_Fonts.size() - 1);
}

void CNullScene2D::ReleaseFont(int32_t iFont)
{
    if (iFont < 0 || static_cast<size_t>(iFont) >= m_Fonts.size() || m_Fonts[iFont].uRefs == 0)
        return;
    if (--m_Fonts[iFont].uRefs == 0)
    {
        Log("font " + std::to_string(iFont) + " freed");
        // The slot stays in the list with an empty name, because removing it would shift the
        // numbers of the fonts behind it.
        m_Fonts[iFont].hFile = StrHandle();
    }
}

// Turns a font number into its slot. Negative, too large and freed numbers give null, which the
// measuring methods answer with 0.
const CNullScene2D::SFont* CNullScene2D::GetFont(int32_t iFont) const
{
    if (iFont < 0 || static_cast<size_t>(iFont) >= m_Fonts.size() || m_Fonts[iFont].uRefs == 0)
        return nullptr;
    return &m_Fonts[iFont];
}

float CNullScene2D::MeasureWidth(int32_t iFont, std::u16string_view text, float fScale)
{
    const SFont* pFont = GetFont(iFont);
    if (pFont == nullptr || m_pFonts == nullptr)
        return 0.0f;
    float fWidth = 0.0f;
    for (const char16_t c : text)
        if (c > 19)
            fWidth += m_pFonts->GetAdvance(pFont->hFile, c);
    return fWidth * fScale;
}

float CNullScene2D::GetTextWidth(int32_t iFont, std::u16string_view text, float fScale)
{
    return MeasureWidth(iFont, text, fScale);
}

// The height of one line whatever the text holds, even when it is empty.
float CNullScene2D::GetTextHeight(int32_t iFont, std::u16string_view, float fScale)
{
    const SFont* pFont = GetFont(iFont);
    if (pFont == nullptr || m_pFonts == nullptr)
        return 0.0f;
    return m_pFonts->GetLineHeight(pFont->hFile) * fScale;
}

// Destroys the objects marked by ReleaseObject. Interface pointers and state pointers to them are
// invalid afterwards, while those to the remaining objects stay good because each object has its
// own allocation.
void CNullScene2D::ForgetReleased()
{
    std::erase_if(
        m_Objects, [](const std::unique_ptr<CObject>& pEntry) { return pEntry->m_State.bReleased; });
}

// Lists objects in the order of creation, released ones included until they are forgotten. The
// pointers refer to the live records, so later calls on an object show through them.
std::vector<const SNullObjectState*> CNullScene2D::GetObjects() const
{
    std::vector<const SNullObjectState*> states;
    for (const auto& pEntry : m_Objects)
        states.push_back(&pEntry->m_State);
    return states;
}

std::vector<const SNullObjectState*> CNullScene2D::GetLiveObjects() const
{
    std::vector<const SNullObjectState*> states;
    for (const auto& pEntry : m_Objects)
        if (!pEntry->m_State.bReleased)
            states.push_back(&pEntry->m_State);
    return states;
}

// Also finds released objects that have not been forgotten, so a caller can check how one ended.
const SNullObjectState* CNullScene2D::Find(const IGrxObject2D* pObject) const
{
    for (const auto& pEntry : m_Objects)
        if (pEntry->AsObject() == pObject)
            return &pEntry->m_State;
    return nullptr;
}

// Computes the alpha for the present moment and stores nothing, so the fade needs no update call
// and asking twice has no side effect.
float CNullScene2D::GetAlpha(const SNullObjectState& state) const
{
    if (state.uFadeMs == 0)
        return state.fAlphaTo;
    // Elapsed time wraps with the clock, so it is taken as an unsigned difference.
    const uint32_t uElapsed = static_cast<uint32_t>(Now()) - static_cast<uint32_t>(state.iFadeStart);
    if (uElapsed >= state.uFadeMs)
        return state.fAlphaTo;
    // Linear between the two ends: from 1 to 0.2 over 400 ms, after 100 ms the share is 0.25 and
    // the result 0.8.
    const float fT = static_cast<float>(uElapsed) / static_cast<float>(state.uFadeMs);
    return state.fAlphaFrom + (state.fAlphaTo - state.fAlphaFrom) * fT;
}

uint32_t CNullScene2D::GetColourArgb(const SNullObjectState& state) const
{
    // Clamping keeps an alpha or colour outside 0 to 1 from spilling into the neighbouring byte.
    // Rounding to nearest returns the byte that SetColour split: 128/255 becomes 128 again.
    const auto byte = [](float f)
    { return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    return (byte(GetAlpha(state)) << 24) | (byte(state.afColour[0]) << 16) | (byte(state.afColour[1]) << 8) |
           byte(state.afColour[2]);
}

// Returns 0 for an unknown or freed number, which is how CNullText tests whether a font can be
// used.
uint32_t CNullScene2D::GetFontRefs(int32_t iFont) const
{
    const SFont* pFont = GetFont(iFont);
    return pFont != nullptr ? pFont->uRefs : 0;
}

// Builds one line from the state as it is now, with a running fade included in the colour. A plain
// sprite may read "sprite 3 shown layer 2 priority 0 at 10,20 size 64x32 colour FFFFFFFF plain
// opaque".
std::string CNullScene2D::Describe(const SNullObjectState& state) const
{
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), "%s %u %s layer %d priority %u at %d,%d size %dx%d colour %08X",
                  KindName(state.eKind), state.uId, state.bActive ? "shown" : "hidden", state.iLayer,
                  state.uPriority, state.iX, state.iY, state.iWidth, state.iHeight, GetColourArgb(state));
    // File names and texts have no fixed length, so they are added to the string and kept out of
    // the buffer.
    std::string line = buffer;
    if (state.eKind != ENullObjectKind::Text)
    {
        if (state.hTexture)
        {
            line += " texture \"" + std::string(state.hTexture.Text()) + "\" uv " +
                    std::to_string(state.uv.left) + "," + std::to_string(state.uv.top) + "-" +
                    std::to_string(state.uv.right) + "," + std::to_string(state.uv.bottom);
        }
        else
        {
            line += " plain";
        }
        line += state.bAlphaEnable ? " blend " + std::to_string(state.uBlendSource) + "/" +
                                         std::to_string(state.uBlendDestination)
                                   : " opaque";
    }
    else
    {
        line += " \"" + std::string(state.text.hText.Text()) + "\" font " + std::to_string(state.text.iFont);
        if (state.text.bShadow)
            line += " shadow";
    }
    return line;
}

#include "platform/Safeguards.h"
