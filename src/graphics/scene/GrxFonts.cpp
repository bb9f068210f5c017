// The font list and the text printing functions.
#include "graphics/scene/GrxFonts.h"

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "core/math/Matrix4.h"
#include "graphics/scene/GrxSprites.h"
#include "platform/CodePage.h"
#include "render/scene/GrxCamera.h"
#include "render/text/Font.h"

#include <vector>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Keeps one process-wide list of fonts in which a font's position is the index callers print with.
// InitFonts should run before other fonts are loaded, because the default font gets index 0 by
// being first in the list. LoadFont and ReleaseFont count references per entry, and a released
// entry stays as a blank so the other indices hold. The drawing functions look up the index,
// convert the text from UTF-16 to the ANSI code page and leave the drawing to CFont;
// DrawTextAtWorld first projects its point and then continues through DrawTextWithFont.
struct SFontEntry
{
    CFont* pFont = nullptr;
    StrHandle hName;
};

struct SFontState
{
    std::vector<SFontEntry> vFonts;
    bool bInitialised = false;
    bool bAnimationInterpolation = false;
};

SFontState& FontState()
{
    // Built on first use, so the list is ready for whichever function is called first.
    static SFontState s_state;
    return s_state;
}

bool IsBlank(const StrHandle& hName)
{
    return !hName || hName.Text() == nullptr || hName.Text()[0] == '\0';
}

bool IsShadowed(uint32_t flags)
{
    return (flags & 1u) != 0;
}

class CFontListService final : public IFontService
{
public:
    bool LoadDefaultFont(const char* pszFile) override { return InitFonts(pszFile); }
    void ReleaseDefaultFont() override { ShutdownFonts(); }
};
} // namespace

bool InitFonts(const char* pszDefaultFile)
{
    SFontState& state = FontState();
    // A repeated start changes nothing, even when it names another file.
    if (state.bInitialised)
        return true;
    LoadFont(StrHandle(pszDefaultFile != nullptr ? pszDefaultFile : kDefaultFontName));
    // A missing default font leaves index 0 without a font rather than handing it to the next font loaded.
    if (state.vFonts.empty())
        state.vFonts.emplace_back();
    // LoadFont returns 0 for a failure as well as for the first font, so success is judged by
    // whether slot 0 holds a font.
    state.bInitialised = state.vFonts[0].pFont != nullptr;
    return state.bInitialised;
}

void ShutdownFonts()
{
    // The list is emptied even after a failed start, so that no half-made entry outlives it.
    UnloadAllFonts();
    FontState().bInitialised = false;
}

bool AreFontsInitialised()
{
    return FontState().bInitialised;
}

int32_t LoadFont(const StrHandle& hName)
{
    SFontState& state = FontState();
    const int32_t existing = FindFontIndex(hName);
    if (existing >= 0)
    {
        // FindFontIndex passes over entries without a font, so this pointer is not null.
        state.vFonts[static_cast<size_t>(existing)].pFont->AddRef();
        return existing;
    }
    CFont* pFont = IsBlank(hName) ? nullptr : CFont::Load(hName.Text());
    // Index 0 as the failure result makes callers print in the default font; they cannot tell it
    // from a request for that font.
    if (pFont == nullptr)
        return 0;
    // New fonts go at the end and blank entries are not refilled, so an index kept after its font
    // was released does not come to mean another font.
    state.vFonts.push_back({pFont, hName});
    return static_cast<int32_t>(state.vFonts.size() - 1);
}

CFont* GetFontByIndex(int32_t index)
{
    const SFontState& state = FontState();
    if (index < 0 || static_cast<size_t>(index) >= state.vFonts.size())
        return nullptr;
    return state.vFonts[static_cast<size_t>(index)].pFont;
}

int32_t FindFontIndex(const StrHandle& hName)
{
    const SFontState& state = FontState();
    if (IsBlank(hName))
        return -1;
    for (size_t i = 0; i < state.vFonts.size(); ++i)
        if (state.vFonts[i].pFont != nullptr && state.vFonts[i].hName == hName)
            return static_cast<int32_t>(i);
    return -1;
}

CFont* ReleaseFont(int32_t index)
{
    CFont* pFont = GetFontByIndex(index);
    if (pFont == nullptr)
        return nullptr;
    if (pFont->Release() > 0)
        return pFont;
    // The entry is blanked and not erased: erasing index 1 of three would move the font at index 2
    // and break the indices callers hold.
    FontState().vFonts[static_cast<size_t>(index)] = SFontEntry();
    return nullptr;
}

// Releases each font until its count reaches 0, including references other users took, so font
// pointers obtained earlier must not be used afterwards. Indices start again from 0.
void UnloadAllFonts()
{
    SFontState& state = FontState();
    for (SFontEntry& entry : state.vFonts)
        if (entry.pFont != nullptr)
            while (entry.pFont->Release() > 0)
            {
            }
    state.vFonts.clear();
}

uint32_t GetFontCount()
{
    return static_cast<uint32_t>(FontState().vFonts.size());
}

void DrawTextWithFont(int32_t x, int32_t y, std::u16string_view text, int32_t font, uint32_t colour,
                      float scale, uint32_t flags)
{
    if (const CFont* pFont = GetFontByIndex(font))
        pFont->DrawText(x, y, platform::WideToAnsi(text).c_str(), colour, scale, IsShadowed(flags));
}

std::u16string FormatPrintText(std::u16string_view templ, std::span<const CFmtArg> args)
{
    std::u16string text = FormatTextV(templ, args);
    // The limit counts UTF-16 units, before the conversion to ANSI: a text of 1500 units keeps its
    // first 1023.
    if (text.size() > kPrintBufferLength)
        text.resize(kPrintBufferLength);
    return text;
}

void DrawTextAtWorld(int32_t font, const TVector3& point, std::u16string_view text, uint32_t colour,
                     float scale, uint32_t flags)
{
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pCamera == nullptr)
        return;
    const TVector3 view = TransformPoint(point, *pCamera->GetView());
    // The test uses depth in view space, so it has to come after the transform and before the
    // projection.
    if (view.z < pCamera->GetNear())
        return;
    const TVector2 screen = pCamera->Project(view, 1);
    DrawTextWithFont(static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y), text, font, colour,
                     scale, flags);
}

void DrawTextInWorld(int32_t font, const TVector3& point, std::u16string_view text, uint32_t colour,
                     float scale, uint32_t flags)
{
    const CFont* pFont = GetFontByIndex(font);
    if (pFont == nullptr || text.empty())
        return;
    // The world point goes to the font unprojected, unlike in DrawTextAtWorld, so no current
    // camera is needed here.
    pFont->DrawText3D(point, platform::WideToAnsi(text).c_str(), colour, scale, IsShadowed(flags));
}

void SetAnimationInterpolation(bool bOn)
{
    // The option shares the font state but has no effect on fonts here, and ShutdownFonts leaves
    // it unchanged.
    FontState().bAnimationInterpolation = bOn;
}

bool GetAnimationInterpolation()
{
    return FontState().bAnimationInterpolation;
}

void RegisterFonts(SPlugins& plugins)
{
    // Static because the plugin table keeps its address after this function returns.
    static CFontListService s_service;
    plugins.pFont = &s_service;
    RegisterSpriteKinds();
}
} // namespace game
