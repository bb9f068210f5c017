// The narrow ports through which controls reach what other subsystems own: the 2-D scene with its fonts,
// input registration, the mouse cursor, the sounds and the music channel. Each is absent until a backend is
// installed.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string_view>

/// A rectangle of the 1024 by 768 virtual screen, edges included.
struct SUIRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

/// Blend factors with the Direct3D 9 numbers.
enum EUIBlend : uint32_t
{
    UI_BLEND_ONE = 2,
    UI_BLEND_SRCALPHA = 5,
    UI_BLEND_INVSRCALPHA = 6,
};

/// What every 2-D object shares. Fades run on the game clock.
class IGrxObject2D
{
public:
    /// Showing a shown object or hiding a hidden one changes nothing.
    virtual void SetActive(bool bActive) = 0;
    virtual bool IsActive() const = 0;
    /// Red, green, blue and alpha at once from an ARGB word; ends a running fade.
    virtual void SetColour(uint32_t uArgb) = 0;
    /// Alpha 0 to 1 at once, ending a running alpha fade.
    virtual void SetAlpha(float fAlpha) = 0;
    virtual void FadeAlpha(float fTarget, uint32_t uMs) = 0;
    virtual void FadeColour(float fRed, float fGreen, float fBlue, uint32_t uMs) = 0;
    /// A shown object is hidden, moved to the layer and shown again.
    virtual void SetLayer(int32_t iLayer) = 0;

protected:
    ~IGrxObject2D() = default;
};

/// A textured quad of the 2-D interface.
class IGrxSprite2D : public IGrxObject2D
{
public:
    /// Creates the quad with the texture file and shows it; false when the texture cannot be used.
    virtual bool InitFromFile(const StrHandle& hFile, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                              int32_t iLayer) = 0;
    /// The same without a texture.
    virtual bool InitPlain(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight, int32_t iLayer) = 0;
    /// The texture region in texels; nothing without a texture.
    virtual void SetUVRect(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom) = 0;
    virtual void SetAlphaEnable(bool bEnable) = 0;
    virtual void SetBlend(uint32_t uSource, uint32_t uDestination) = 0;
    virtual void SetPriority(uint8_t uPriority) = 0;
    virtual uint8_t GetPriority() const = 0;
    virtual void SetPosition(int32_t iX, int32_t iY) = 0;
    virtual void SetSize(int32_t iWidth, int32_t iHeight) = 0;
    virtual int32_t GetX() const = 0;
    virtual int32_t GetY() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    /// The texel at (x, y) from the region's top-left corner; 0 without a texture.
    virtual uint32_t GetTexelColour(int32_t iX, int32_t iY) const = 0;
    /// The angle in radians the quad turns about its rotation centre; the quad is rebuilt.
    virtual void SetRotation(float fRadians) = 0;
    /// The rotation centre as fractions of the width and height; the quad is rebuilt.
    virtual void SetRotationCentre(float fX, float fY) = 0;

protected:
    ~IGrxSprite2D() = default;
};

/// Flags of a video: loop, no sound, the frame rate given is used.
enum EUIVideoFlags : uint32_t
{
    UI_VIDEO_LOOP = 1,
    UI_VIDEO_NO_SOUND = 2,
    UI_VIDEO_FRAME_RATE = 4,
};

/// A video drawn as a textured quad (the scene's object type 5); its texture shows the current frame.
class IGrxVideo2D : public IGrxSprite2D
{
public:
    /// Opens the file and places the quad, hidden and stopped at the first frame; false when the file cannot
    /// be opened as a video.
    virtual bool OpenVideo(const StrHandle& hFile, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight,
                           uint32_t uFlags, uint32_t uFrameRate, int32_t iLayer) = 0;
    /// Plays from where it stands, or stops and goes back to the first frame.
    virtual void SetPlaying(bool bPlay) = 0;
    /// Sound on at the volume (0 to 1), or off.
    virtual void SetSound(bool bOn, float fVolume) = 0;
    /// Jumps to the last frame at once.
    virtual void SkipToEnd() = 0;
    virtual bool IsLastFrameReached() const = 0;

protected:
    ~IGrxVideo2D() = default;
};

/// The drawing parameters of one on-screen text.
struct SGrxTextParams
{
    int32_t iFont = -1;
    int32_t iX = 0;
    int32_t iY = 0;
    StrHandle hText;
    uint32_t uColour = 0xFFFFFFFF;
    float fScale = 1.0f;
    bool bShadow = false;
    uint32_t uShadowColour = 0x80000000;
    int32_t iShadowDist = 2;
};

/// One line of text drawn with a font.
class IGrxText2D : public IGrxObject2D
{
public:
    /// Builds the text in the layer and shows it; false when it cannot be built.
    virtual bool Init(const SGrxTextParams& params, int32_t iLayer) = 0;
    /// Rebuilds with new parameters in the same layer; only the colour changes when nothing else did.
    virtual bool Reinit(const SGrxTextParams& params) = 0;
    /// Order among the sprites of its layer: drawn over those of this priority and below (255 at first).
    virtual void SetPriority(uint8_t uPriority) = 0;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;

protected:
    ~IGrxText2D() = default;
};

/// The scene manager's 2-D side and the fonts. Objects belong to the scene; controls give them back.
class IUIScene2D
{
public:
    virtual IGrxSprite2D* CreateSprite() = 0;
    virtual IGrxText2D* CreateText() = 0;
    virtual IGrxVideo2D* CreateVideo() = 0;
    /// The only way a control gives an object back.
    virtual void ReleaseObject(IGrxObject2D* pObject) = 0;

    /// The font's index, -1 when the file cannot be used; a loaded font gains a reference.
    virtual int32_t LoadFont(const StrHandle& hFile) = 0;
    /// -1 or an index outside the list does nothing.
    virtual void ReleaseFont(int32_t iFont) = 0;
    /// Width and height in pixels of a text drawn with the font at the scale.
    virtual float GetTextWidth(int32_t iFont, std::u16string_view text, float fScale) = 0;
    virtual float GetTextHeight(int32_t iFont, std::u16string_view text, float fScale) = 0;
    /// The advances of every character above 19, times the scale; codes are measured as characters.
    virtual float MeasureWidth(int32_t iFont, std::u16string_view text, float fScale) = 0;

protected:
    ~IUIScene2D() = default;
};

/// What the input service hands a receiver: the event number (the UI message numbers 1 to 19) and three
/// words.
struct SUIInputEvent
{
    uint32_t uType = 0;
    uint32_t aWords[3] = {};
};

class CInputReceiver;

/// Registration of input receivers with the input service.
class IUIInput
{
public:
    /// Registers in front of every receiver registered before it, enabled; an area of null means none.
    virtual void Register(CInputReceiver* pReceiver, uint32_t uMask, const SUIRect* pArea) = 0;
    virtual void Unregister(CInputReceiver* pReceiver) = 0;
    virtual void SetEnabled(CInputReceiver* pReceiver, bool bEnabled) = 0;
    virtual bool IsEnabled(CInputReceiver* pReceiver) = 0;
    /// False when the receiver has no area.
    virtual bool GetArea(CInputReceiver* pReceiver, SUIRect& area) = 0;
    /// Re-runs hover detection at the current mouse position.
    virtual void UpdateHover() = 0;
    /// Replaces a registered receiver's mask; nothing for one not registered.
    virtual void SetMask(CInputReceiver* pReceiver, uint32_t uMask) = 0;
    /// Replaces a registered receiver's area; null means none.
    virtual void SetArea(CInputReceiver* pReceiver, const SUIRect* pArea) = 0;
    /// The pointer in the 1024 by 768 virtual screen; false while input is off.
    virtual bool GetMousePosition(int32_t& iX, int32_t& iY) = 0;
    /// Shows or hides the hardware cursor object, if there is one (a dragged picture stands in for it).
    virtual void SetHardwareCursorVisible(bool) {}

protected:
    ~IUIInput() = default;
};

class IUICursor
{
public:
    virtual void SetCursor(const StrHandle& hName) = 0;
    virtual void SetVisible(bool bVisible) = 0;

protected:
    ~IUICursor() = default;
};

class IUIMusic
{
public:
    virtual void Play(const StrHandle& hName) = 0;
    virtual void Stop() = 0;

protected:
    ~IUIMusic() = default;
};

/// The sound manager's named sounds. Instance handles are never 0; 0 means no instance.
class IUISound
{
public:
    /// Plays a named sound at the default position with the volume factor; 0 when no sound has that name.
    virtual uint32_t Play(const StrHandle& hName, float fVolume) = 0;
    /// True while the instance has neither ended nor been stopped.
    virtual bool IsPlaying(uint32_t uInstance) = 0;
    /// Stops the instance; 0 or an ended instance does nothing.
    virtual void StopSound(uint32_t uInstance) = 0;
    /// Milliseconds of the sound's first file; 0 for an unknown name.
    virtual uint32_t GetSoundLength(const StrHandle& hName) = 0;

protected:
    ~IUISound() = default;
};

struct SUIPorts
{
    IUIScene2D* pScene = nullptr;
    IUIInput* pInput = nullptr;
    IUICursor* pCursor = nullptr;
    IUIMusic* pMusic = nullptr;
    IUISound* pSound = nullptr;
};

/// Replaces every port at once; the backends must outlive every control.
void SetUIPorts(const SUIPorts& ports);
const SUIPorts& GetUIPorts();

/// Fade seconds as milliseconds; negative or not-a-number gives 0, and the result never overflows.
inline uint32_t FadeSecondsToMs(float fSeconds)
{
    if (!(fSeconds > 0.0f))
        return 0;
    const float fMs = fSeconds * 1000.0f;
    return fMs >= 4.0e9f ? 4000000000u : static_cast<uint32_t>(fMs);
}
