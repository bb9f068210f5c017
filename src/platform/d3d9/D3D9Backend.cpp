// The backend registry behind Direct3DCreate9 and the storage facts of the pixel formats.
#include "platform/d3d9/D3D9.h"

#include "platform/Log.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/gl/GlD3D9.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// Keeps a table of named Direct3D 9 implementations, creates the chosen one on request, and
// answers size questions about pixel formats. Table and selection share one object behind
// Registry(). SelectBackend must store a registered name before Direct3DCreate9 can succeed, since
// the latter looks that name up again and calls the entry's create function. The format functions
// touch none of this state; pitch and row count build on the block and pixel sizes.
struct SBackend
{
    std::string sName;
    BackendCreate pfnCreate;
};

struct SRegistry
{
    std::vector<SBackend> vBackends{{"null", &CreateNullDirect3D9}, {"opengl", &CreateGlDirect3D9}};
    std::string sSelected;
};

// The function-local static is built on the first call, so a registration made during another
// file's static initialization already finds the built-in entries.
SRegistry& Registry()
{
    static SRegistry registry;
    return registry;
}

// The result points into the vector, so a later RegisterBackend that appends can leave it
// dangling; use it at once.
const SBackend* FindBackend(const std::string& name)
{
    for (const SBackend& backend : Registry().vBackends)
        if (backend.sName == name)
            return &backend;
    return nullptr;
}
} // namespace

void RegisterBackend(const char* pszName, BackendCreate pfnCreate)
{
    if (pszName == nullptr || pfnCreate == nullptr)
        return;
    for (SBackend& backend : Registry().vBackends)
    {
        if (backend.sName == pszName)
        {
            // Replacing in place keeps names unique. A selection is stored by name, so it picks up
            // the new function too.
            backend.pfnCreate = pfnCreate;
            return;
        }
    }
    Registry().vBackends.push_back({pszName, pfnCreate});
}

bool SelectBackend(const char* pszName)
{
    // A std::string must not be built from a null pointer, hence the substitution.
    const std::string name = pszName != nullptr ? pszName : "";
    if (FindBackend(name) == nullptr)
    {
        LogLine("Direct3D: no backend named \"" + name + "\"");
        return false;
    }
    Registry().sSelected = name;
    return true;
}

const char* SelectedBackend()
{
    // The pointer stays valid only until the selection changes; Direct3DCreate9 copies the text.
    return Registry().sSelected.c_str();
}

void ResetBackend()
{
    Registry().sSelected.clear();
}

uint32_t FormatBytesPerPixel(D3DFORMAT format)
{
    // This format is not an enumerator of D3DFORMAT, so it is tested ahead of the switch.
    if (format == D3DFMT_Q8W8V8U8)
        return 4;
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_G16R16:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_D32:
    case D3DFMT_D24S8:
    case D3DFMT_D24X8:
    case D3DFMT_D24X4S4:
    case D3DFMT_INDEX32:
        return 4;
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D15S1:
    case D3DFMT_D16:
    case D3DFMT_INDEX16:
        return 2;
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
        return 1;
    default:
        return 0;
    }
}

uint32_t FormatBlockBytes(D3DFORMAT format)
{
    switch (format)
    {
    case D3DFMT_DXT1:
        return 8;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return 16;
    default:
        return 0;
    }
}

uint32_t FormatPitch(D3DFORMAT format, uint32_t width)
{
    if (const uint32_t block = FormatBlockBytes(format))
        return ((width + 3) / 4) * block;
    return FormatBytesPerPixel(format) * width;
}

uint32_t FormatRows(D3DFORMAT format, uint32_t height)
{
    return FormatBlockBytes(format) != 0 ? (height + 3) / 4 : height;
}
} // namespace platform::d3d9

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION)
        return nullptr;
    const std::string selected = platform::d3d9::SelectedBackend();
    if (selected.empty())
    {
        platform::LogLine("Direct3D: no backend was selected");
        return nullptr;
    }
    const platform::d3d9::SBackend* backend = platform::d3d9::FindBackend(selected);
    return backend != nullptr ? backend->pfnCreate() : nullptr;
}
