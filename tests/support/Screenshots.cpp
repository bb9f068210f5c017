// Screenshot checks shared by the OpenGL tests: the display question, the driver libraries kept loaded, and
// the comparison of a saved picture with its checked-in reference.
#include "Screenshots.h"
#include "ImageWriter.h"
#include "ScreenshotRegions.h"

#include "platform/d3d9/gl/GlD3D9.h"
#include "platform/system/Headless.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "platform/Safeguards.h"

namespace
{
// Decodes a saved picture and its reference to RGB bytes and looks for the largest channel
// difference outside the ignored rectangles. When the environment variable is set and the caller
// allows it, the reference is replaced instead and nothing is compared. CheckScreenshot hands an
// empty list of rectangles to CheckScreenshotIgnoring, which does the work for both. Writing and
// comparing share one rectangle test, so the pixels blacked out in a reference are those skipped
// later, as long as both runs pass the same rectangles.
std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Owns the pixels stb_image allocated and returns them through stbi_image_free. A null pointer is
// the sign of failure, so test it before using width and height.
struct SPicture
{
    std::unique_ptr<unsigned char, void (*)(void*)> pPixels{nullptr, stbi_image_free};
    int width = 0;
    int height = 0;
};

/// The picture as RGB bytes; no pixels when the file is missing or unreadable.
SPicture LoadPicture(const std::filesystem::path& path)
{
    SPicture picture;
    const std::string bytes = ReadWholeFile(path);
    int channels = 0;
    // A file that cannot be opened also reads as an empty string, so both cases end here without
    // pixels. The last argument makes the decoder deliver three channels even when the file has
    // alpha, which is why callers step by 3.
    if (!bytes.empty())
        picture.pPixels.reset(stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                    static_cast<int>(bytes.size()), &picture.width,
                                                    &picture.height, &channels, 3));
    return picture;
}

// Rectangles are half-open on both axes: x 10 with width 5 covers columns 10 to 14, and a width or
// height of 0 covers nothing.
bool Ignored(std::span<const SScreenshotRect> ignored, int x, int y)
{
    return std::any_of(ignored.begin(), ignored.end(), [x, y](const SScreenshotRect& r)
                       { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; });
}

/// The shot written with every ignored pixel black, as a PNG file when the reference is named so (a saved frame
/// is a large BMP) and as a BMP file otherwise; false when it cannot be read or written.
bool WriteBlanked(const std::filesystem::path& shot, const std::filesystem::path& reference,
                  std::span<const SScreenshotRect> ignored)
{
    const SPicture picture = LoadPicture(shot);
    if (!picture.pPixels)
        return false;
    TestImage image;
    image.uWidth = static_cast<uint32_t>(picture.width);
    image.uHeight = static_cast<uint32_t>(picture.height);
    image.vPixels.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            // Rows follow each other without padding: in a picture 100 wide, pixel (5, 2) has
            // index 205 and its bytes start at 615.
            const size_t uAt = static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x);
            const unsigned char* p = picture.pPixels.get() + uAt * 3;
            const uint32_t rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            // Red goes into bits 16 to 23, green into 8 to 15 and blue into the lowest byte. Alpha
            // stays 0xFF for ignored pixels too, so they come out opaque black.
            image.vPixels[uAt] = 0xFF000000u | (Ignored(ignored, x, y) ? 0u : rgb);
        }
    std::ofstream out(reference, std::ios::binary | std::ios::trunc);
    out << (reference.extension() == ".png" ? EncodePng(image, false) : EncodeBmp(image));
    // A file that did not open leaves the stream failed, so that case also returns false here.
    return static_cast<bool>(out);
}
} // namespace

bool ScreenshotDisplayMissing()
{
    // A static local is initialised on the first call only, so later calls reuse the answer and do
    // not print again.
    static const bool s_bMissing = []
    {
        const bool bMissing = !platform::IsDisplayAvailable();
        if (bMissing)
            std::fprintf(stderr, "OpenGL screenshot tests skipped: no display (run them under xvfb-run)\n");
        return bMissing;
    }();
    return s_bMissing;
}

void PinDriverLibraries()
{
    platform::d3d9::PinGlDriverLibraries();
}

SScreenshotCheck CheckScreenshot(const std::filesystem::path& shot, const std::filesystem::path& reference,
                                 bool bMayWrite)
{
    return CheckScreenshotIgnoring(shot, reference, bMayWrite, {});
}

SScreenshotCheck CheckScreenshotIgnoring(const std::filesystem::path& shot, const std::filesystem::path& reference,
                                         bool bMayWrite, std::span<const SScreenshotRect> ignored)
{
    SScreenshotCheck check;
    // Only the presence of the variable is tested, so even an empty value turns writing on.
    if (bMayWrite && std::getenv("CORVESSA_WRITE_SCREENSHOTS") != nullptr)
    {
        std::error_code error;
        // A plain copy keeps the shot's own format, so it serves only when nothing is blanked and
        // the reference is not named .png.
        if (!ignored.empty() || reference.extension() == ".png")
        {
            // What is never compared is written black, so that the reference keeps only what counts (and
            // stays small where a 3-D view would not compress).
            if (!WriteBlanked(shot, reference, ignored))
                error = std::make_error_code(std::errc::io_error);
        }
        else
            std::filesystem::copy_file(shot, reference, std::filesystem::copy_options::overwrite_existing, error);
        check.eResult = error ? EScreenshotCheck::Differs : EScreenshotCheck::Written;
        check.message = (error ? "cannot write " : "reference written: ") + reference.string();
        return check;
    }
    const SPicture actual = LoadPicture(shot);
    const SPicture expected = LoadPicture(reference);
    // The result starts as Differs, so the early returns from here on only fill in the message.
    // When neither picture can be read, the shot is the one named.
    if (!actual.pPixels || !expected.pPixels)
    {
        check.message = "cannot read " + (!actual.pPixels ? shot : reference).string();
        return check;
    }
    if (actual.width != expected.width || actual.height != expected.height)
    {
        check.message = "size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                        ", reference " + std::to_string(expected.width) + "x" +
                        std::to_string(expected.height);
        return check;
    }
    int worst = 0, worstIndex = 0;
    const int count = actual.width * actual.height * 3;
    for (int i = 0; i < count; ++i)
    {
        // The index counts channels, not pixels: at width 100, i = 616 is pixel 205, which is (5,
        // 2), channel 1.
        if (!ignored.empty() && Ignored(ignored, (i / 3) % actual.width, (i / 3) / actual.width))
            continue;
        const int difference =
            std::abs(static_cast<int>(actual.pPixels.get()[i]) - static_cast<int>(expected.pPixels.get()[i]));
        // The strict comparison keeps the first of several equally bad channels, so the message
        // names the topmost one.
        if (difference > worst)
        {
            worst = difference;
            worstIndex = i;
        }
    }
    // The tolerance is inclusive: with 8, a worst difference of 8 still matches and 9 does not.
    if (worst <= kScreenshotTolerance)
    {
        check.eResult = EScreenshotCheck::Matches;
        return check;
    }
    check.message = "pixel (" + std::to_string((worstIndex / 3) % actual.width) + ", " +
                    std::to_string((worstIndex / 3) / actual.width) + ") channel " +
                    std::to_string(worstIndex % 3) + ": got " +
                    std::to_string(actual.pPixels.get()[worstIndex]) + ", reference " +
                    std::to_string(expected.pPixels.get()[worstIndex]) + " (" + reference.string() + ")";
    return check;
}
