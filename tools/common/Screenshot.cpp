// The frame on screen as a PNG or a BMP file.
#include "Screenshot.h"

#include "platform/d3d9/D3DX9.h"
#include "render/device/GrxDevice.h"

#include <algorithm>
#include <cctype>

// The name must be strictly longer than the extension, so ".png" alone gives false. The comparison
// runs backwards from the last character of both.
bool TieneExtension(const std::string& sFichero, const char* pszExtension)
{
    const std::string sExtension = pszExtension;
    return sFichero.size() > sExtension.size() &&
           std::equal(sExtension.rbegin(), sExtension.rend(), sFichero.rbegin(),
                      [](char a, char b) {
                          // The cast is needed because tolower is undefined for negative char
                          // values.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

bool GuardarFoto(IGrxDevice& device, const std::string& sFichero)
{
    if (!TieneExtension(sFichero, ".png"))
        return device.SaveScreenshot(sFichero.c_str());
    IDirect3DDevice9* pD3D = device.GetD3DDevice();
    IDirect3DSurface9* pFondo = nullptr;
    if (pD3D == nullptr || FAILED(pD3D->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pFondo)))
        return false;
    const HRESULT hr = D3DXSaveSurfaceToFileA(sFichero.c_str(), D3DXIFF_PNG, pFondo, nullptr, nullptr);
    // GetBackBuffer adds a reference to the surface, so it is released whether or not the save
    // succeeded; hr keeps the result until then.
    pFondo->Release();
    return SUCCEEDED(hr);
}
