// The font list: reference-counted fonts addressed by index (0 the default font), and the free functions that
// print formatted text with them on the screen or at a world point.
#pragma once

#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"
#include "core/text/TextFormat.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CFont;
struct SPlugins;

namespace game
{
inline constexpr const char* kDefaultFontName = "FONTS/DEFAULT.FNT";
/// Formatted texts are cut to this many characters.
inline constexpr size_t kPrintBufferLength = 1023;

/// Loads the default font as index 0; false when it cannot be read (index 0 then holds no font).
bool InitFonts(const char* pszDefaultFile = kDefaultFontName);
void ShutdownFonts();
bool AreFontsInitialised();

/// An already listed name gains a reference and keeps its index; a file that cannot be read gives 0.
int32_t LoadFont(const StrHandle& hName);
/// Null for an index outside the list or an entry whose font is gone.
CFont* GetFontByIndex(int32_t index);
/// -1 when not listed.
int32_t FindFontIndex(const StrHandle& hName);
/// Drops one reference; the font, or null when it is gone (its entry keeps its place) or for a bad index.
CFont* ReleaseFont(int32_t index);
void UnloadAllFonts();
uint32_t GetFontCount();

/// Flags bit 0: a shadow under the text. A font index without a font draws nothing.
void DrawTextWithFont(int32_t x, int32_t y, std::u16string_view text, int32_t font, uint32_t colour,
                      float scale, uint32_t flags);
/// The formatted text cut to kPrintBufferLength; the template is the program's, never data.
std::u16string FormatPrintText(std::u16string_view templ, std::span<const CFmtArg> args);

template <typename... A>
void PrintText(int32_t font, int32_t x, int32_t y, uint32_t colour, float scale, uint32_t flags,
               std::u16string_view templ, const A&... args)
{
    const std::array<CFmtArg, sizeof...(A)> list{CFmtArg(args)...};
    DrawTextWithFont(x, y, FormatPrintText(templ, list), font, colour, scale, flags);
}

/// Font 0 in white at scale 1.
template <typename... A> void DebugText(int32_t x, int32_t y, std::u16string_view templ, const A&... args)
{
    PrintText(0, x, y, 0xFFFFFFFFu, 1.0f, 0, templ, args...);
}

/// Draws at the projection of a world point; nothing for a point nearer than the current camera's near plane
/// (behind it included) or without a camera.
void DrawTextAtWorld(int32_t font, const TVector3& point, std::u16string_view text, uint32_t colour,
                     float scale, uint32_t flags);
template <typename... A>
void PrintTextAtWorld(int32_t font, const TVector3& point, uint32_t colour, float scale, uint32_t flags,
                      std::u16string_view templ, const A&... args)
{
    const std::array<CFmtArg, sizeof...(A)> list{CFmtArg(args)...};
    DrawTextAtWorld(font, point, FormatPrintText(templ, list), colour, scale, flags);
}

/// Queues the text as a text block of the 3-D pass; empty texts are not queued.
void DrawTextInWorld(int32_t font, const TVector3& point, std::u16string_view text, uint32_t colour,
                     float scale, uint32_t flags);
template <typename... A>
void PrintTextInWorld(int32_t font, const TVector3& point, uint32_t colour, float scale, uint32_t flags,
                      std::u16string_view templ, const A&... args)
{
    const std::array<CFmtArg, sizeof...(A)> list{CFmtArg(args)...};
    DrawTextInWorld(font, point, FormatPrintText(templ, list), colour, scale, flags);
}

/// The graphics option unit models read.
void SetAnimationInterpolation(bool bOn);
bool GetAnimationInterpolation();

/// Registers the font service (the default font at start-up, every font at shutdown).
void RegisterFonts(SPlugins& plugins);
} // namespace game
