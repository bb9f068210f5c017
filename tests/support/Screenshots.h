// Screenshot checks shared by the OpenGL tests: the display question, the driver libraries kept loaded, and
// the comparison of a saved picture with its checked-in reference.
#pragma once

#include <filesystem>
#include <string>

/// Largest difference allowed in any channel of any pixel: rasterisers may round blends and fog differently.
inline constexpr int kScreenshotTolerance = 8;

/// True when no display is present; the reason is printed once per run.
bool ScreenshotDisplayMissing();

/// Keeps the software rasteriser's libraries loaded after SDL unloads OpenGL, so that the leak checker can
/// still name them (their allocations live until exit).
void PinDriverLibraries();

enum class EScreenshotCheck
{
    Matches,
    Differs,
    Written, ///< CORVESSA_WRITE_SCREENSHOTS is set: the reference was replaced by the picture
};

struct SScreenshotCheck
{
    EScreenshotCheck eResult = EScreenshotCheck::Differs;
    std::string message; ///< what differs (the worst pixel), or which file was written
};

/// Compares the saved picture `shot` with `reference`, every channel of every pixel within
/// kScreenshotTolerance. With CORVESSA_WRITE_SCREENSHOTS set and `bMayWrite` the reference is replaced
/// instead.
SScreenshotCheck CheckScreenshot(const std::filesystem::path& shot, const std::filesystem::path& reference,
                                 bool bMayWrite);
