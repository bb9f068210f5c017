// Feeds arbitrary bytes to the DDS reader and to D3DX texture loading on the null device; levels it finds
// must lie inside the data.
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/DdsReader.h"
#include "platform/d3d9/NullD3D9.h"

#include <cstdlib>

namespace
{
// The device is made once, on the first call, and every later input shares it. The backend is
// selected before Direct3DCreate9, so that the creation calls run on the null one.
IDirect3DDevice9* Device()
{
    static IDirect3DDevice9* device = []
    {
        platform::d3d9::SelectBackend("null");
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params{};
        params.BackBufferWidth = 4;
        params.BackBufferHeight = 4;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.Windowed = 1;
        IDirect3DDevice9* created = nullptr;
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &created);
        d3d->Release();
        return created;
    }();
    return device;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::d3d9::SDdsImage image;
    if (platform::d3d9::ReadDds(data, size, &image, nullptr))
    {
        for (size_t i = 0; i < image.vOffsets.size(); ++i)
        {
            // The offset is tested first so that size - offset cannot wrap below zero. With 100
            // bytes of data, offset 90 and level size 20 abort, since 20 > 10.
            if (image.vOffsets[i] > size || image.vSizes[i] > size - image.vOffsets[i])
                std::abort();
        }
    }
    IDirect3DTexture9* texture = nullptr;
    // Loading is tried even when ReadDds refused the bytes; a failed load is an accepted outcome
    // and leaves nothing to release.
    if (SUCCEEDED(D3DXCreateTextureFromFileInMemory(Device(), data, static_cast<UINT>(size), &texture)))
        texture->Release();
    IDirect3DCubeTexture9* cube = nullptr;
    if (SUCCEEDED(D3DXCreateCubeTextureFromFileInMemory(Device(), data, static_cast<UINT>(size), &cube)))
        cube->Release();
    return 0;
}
