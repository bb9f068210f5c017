// The D3DX helpers of the stand-in: textures from image files, surface copies, screenshots and the shader
// assembler, written over the Direct3D interfaces so that they serve every backend.
#pragma once

#include "platform/d3d9/D3D9.h"

/// Bytes handed out by D3DX (assembled code, error texts).
class ID3DXBuffer : public IUnknown9
{
public:
    virtual void* GetBufferPointer() = 0;
    virtual DWORD GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};

inline constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
inline constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;

// Filters: the low byte chooses the kind; other bits are accepted and ignored.
enum : DWORD
{
    D3DX_FILTER_NONE = 1,
    D3DX_FILTER_POINT = 2,
    D3DX_FILTER_LINEAR = 3,
    D3DX_FILTER_TRIANGLE = 4,
    D3DX_FILTER_BOX = 5,
};

enum D3DXIMAGE_FILEFORMAT : uint32_t
{
    D3DXIFF_BMP = 0,
    D3DXIFF_JPG = 1,
    D3DXIFF_TGA = 2,
    D3DXIFF_PNG = 3,
    D3DXIFF_DDS = 4,
};

/// Largest width or height of an image file D3DX decodes.
inline constexpr uint32_t kD3DXMaxImageSize = 8192;

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** ppTexture);

/// Decodes a TGA, BMP, PNG, JPG or DDS file held in memory. Width, height and levels of D3DX_DEFAULT (or 0)
/// take the file's size and a full mip chain (a DDS file's own chain); format D3DFMT_UNKNOWN takes the
/// file's (A8R8G8B8 when it has alpha or a colour key is given, else X8R8G8B8; a DDS file's own format).
/// Pixels equal to a non-zero colour key become transparent black. Compressed DDS data is kept compressed.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, const void* pData, UINT size,
                                            UINT width, UINT height, UINT levels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, void* pSrcInfo, void* pPalette,
                                            IDirect3DTexture9** ppTexture);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, const void* pData, UINT size,
                                          IDirect3DTexture9** ppTexture);
/// A cube map from a DDS file with all six faces.
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* pDevice, const void* pData, UINT size,
                                              IDirect3DCubeTexture9** ppTexture);

/// Copies (and scales, with the filter) one surface onto another; rectangles and palettes must be null.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDst, const void* pDstPalette,
                                   const platform::RECT* pDstRect, IDirect3DSurface9* pSrc,
                                   const void* pSrcPalette, const platform::RECT* pSrcRect, DWORD filter,
                                   D3DCOLOR colorKey);

/// Writes a surface as an uncompressed 24-bit BMP or an 8-bit RGB PNG file (the formats supported); the file
/// name is a game path.
HRESULT D3DXSaveSurfaceToFileA(const char* pszFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* pSurface,
                               const void* pPalette, const platform::RECT* pRect);

/// Assembles vertex or pixel shader text into a token stream. Defines and include handlers must be null.
/// Errors go to *ppErrors, one "line N: message" per line.
HRESULT D3DXAssembleShader(const char* pText, UINT length, const void* pDefines, void* pInclude, DWORD flags,
                           ID3DXBuffer** ppCode, ID3DXBuffer** ppErrors);
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** ppBuffer);
