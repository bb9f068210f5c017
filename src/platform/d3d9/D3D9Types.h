// The Direct3D 9 stand-in's plain types, result codes and the numbers of its states, formats and flags.
#pragma once

#include <cstdint>

// The window stand-in's handle and rectangle (platform/window/Window.h), named without pulling that header
// in.
namespace platform
{
// Declares the vocabulary that the Direct3D 9 interfaces, their backends and their callers share:
// integer aliases, result codes, state and format numbers, flag bits and plain structs. It holds
// no state, and its functions are constexpr helpers that compute a number or an end marker. State
// numbers pair with the default-value functions in D3D9States.cpp, and format numbers with the
// size functions in D3D9Backend.cpp, so a new enumerator usually needs a case there too. The count
// constants are one past the highest number of their family, which makes them fit as array sizes
// indexed by state number.
struct TWindow;
using HWND = TWindow*;
struct RECT;
} // namespace platform

using HRESULT = int32_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using BOOL = int32_t;
using ULONG = uint32_t;
using D3DCOLOR = uint32_t;

inline constexpr HRESULT D3D_OK = 0;
// A success code that is not D3D_OK, so SUCCEEDED accepts it while a comparison with D3D_OK does
// not. A query's GetData uses it for a result that is not ready yet.
inline constexpr HRESULT S_FALSE = 1;
// Failure codes have bit 31 set. The literal is therefore unsigned and cast, which makes the
// int32_t negative, and that sign is what SUCCEEDED and FAILED test.
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// Direct3D codes combine the failure bit, facility 0x876 and a number: 0x80000000 | 0x08760000 |
// 0x17C gives 0x8876017C.
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT D3DERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
inline constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
inline constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
// The device cannot be used or reset yet; once D3DERR_DEVICENOTRESET is reported instead, a reset
// may be tried.
inline constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
inline constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
inline constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

// Tests the sign alone, so S_FALSE (1) counts as success and E_FAIL, negative after its cast, does
// not.
inline constexpr bool SUCCEEDED(HRESULT hr)
{
    return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr)
{
    return hr < 0;
}

inline constexpr UINT D3D_SDK_VERSION = 32;
inline constexpr UINT D3DADAPTER_DEFAULT = 0;

inline constexpr DWORD MAKEFOURCC(char a, char b, char c, char d)
{
    // The first character lands in the lowest byte: 'D', 'X', 'T', '1' (0x44, 0x58, 0x54, 0x31)
    // give 0x31545844. The casts through uint8_t stop a negative char from sign-extending over the
    // higher bytes.
    return static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}

// The fixed 32-bit underlying type leaves room for the four-character codes beside the small
// numbers. Uncompressed names list their channels from the highest bits down, so A8R8G8B8 keeps
// alpha in the top byte of the DWORD and blue in the lowest.
enum D3DFORMAT : uint32_t
{
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_A4R4G4B4 = 26,
    D3DFMT_R3G3B2 = 27,
    D3DFMT_A8 = 28,
    D3DFMT_A8R3G3B2 = 29,
    D3DFMT_X4R4G4B4 = 30,
    D3DFMT_A2B10G10R10 = 31,
    D3DFMT_A8B8G8R8 = 32,
    D3DFMT_X8B8G8R8 = 33,
    D3DFMT_G16R16 = 34,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_A8P8 = 40,
    D3DFMT_P8 = 41,
    D3DFMT_L8 = 50,
    D3DFMT_A8L8 = 51,
    D3DFMT_A4L4 = 52,
    D3DFMT_D16_LOCKABLE = 70,
    D3DFMT_D32 = 71,
    D3DFMT_D15S1 = 73,
    D3DFMT_D24S8 = 75,
    D3DFMT_D24X8 = 77,
    D3DFMT_D24X4S4 = 79,
    D3DFMT_D16 = 80,
    D3DFMT_INDEX16 = 101,
    D3DFMT_INDEX32 = 102,
    // The DXT formats store blocks of 4x4 pixels and have no whole bytes-per-pixel size:
    // FormatBytesPerPixel gives 0 for them and FormatBlockBytes gives 8 or 16.
    D3DFMT_DXT1 = MAKEFOURCC('D', 'X', 'T', '1'),
    D3DFMT_DXT2 = MAKEFOURCC('D', 'X', 'T', '2'),
    D3DFMT_DXT3 = MAKEFOURCC('D', 'X', 'T', '3'),
    D3DFMT_DXT4 = MAKEFOURCC('D', 'X', 'T', '4'),
    D3DFMT_DXT5 = MAKEFOURCC('D', 'X', 'T', '5'),
};

enum D3DDEVTYPE : uint32_t
{
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
};

// The pool decides what a device reset costs: resources in the default pool must be released
// before it, while those in the other pools survive.
enum D3DPOOL : uint32_t
{
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
};

enum D3DRESOURCETYPE : uint32_t
{
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_VOLUMETEXTURE = 4,
    D3DRTYPE_CUBETEXTURE = 5,
    D3DRTYPE_VERTEXBUFFER = 6,
    D3DRTYPE_INDEXBUFFER = 7,
};

// From 2 upward the value is the sample count itself. Counts without a name here, such as 4, can
// still be held by a cast, because the underlying type is fixed.
enum D3DMULTISAMPLE_TYPE : uint32_t
{
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_NONMASKABLE = 1,
    D3DMULTISAMPLE_16_SAMPLES = 16,
};

enum D3DSWAPEFFECT : uint32_t
{
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
};

enum D3DBACKBUFFER_TYPE : uint32_t
{
    D3DBACKBUFFER_TYPE_MONO = 0,
};

// Faces run from 0 to 5 without gaps, positive before negative on each axis, so a face can serve
// as an array index: axis * 2, plus 1 for the negative side.
enum D3DCUBEMAP_FACES : uint32_t
{
    D3DCUBEMAP_FACE_POSITIVE_X = 0,
    D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2,
    D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4,
    D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

// For n vertices, a triangle list makes n / 3 triangles, while a strip or fan makes n - 2.
enum D3DPRIMITIVETYPE : uint32_t
{
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : uint32_t
{
    D3DTS_VIEW = 2,
    D3DTS_PROJECTION = 3,
    // Texture matrices are numbered in stage order, so stage n uses 16 + n, and 23 matches the
    // last of the kD3DMaxTextureStages stages.
    D3DTS_TEXTURE0 = 16,
    D3DTS_TEXTURE7 = 23,
    D3DTS_WORLD = 256,
};
inline constexpr D3DTRANSFORMSTATETYPE D3DTS_WORLDMATRIX(uint32_t index)
{
    // Index 0 gives 256, the same as D3DTS_WORLD; index 3 gives 259, which has no enumerator but
    // is valid because the enum's underlying type is fixed. The index is not range-checked.
    return static_cast<D3DTRANSFORMSTATETYPE>(256 + index);
}

// The numbers are sparse, so a loop up to kD3DRenderStateCount meets values that name no state;
// DefaultRenderState returns false for those.
enum D3DRENDERSTATETYPE : uint32_t
{
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    // Only the first and last state of each wrap group are named. The ones between follow by
    // addition, so the third is 128 + 2 = 130, and the second group starts at 198 instead of
    // continuing at 136.
    D3DRS_WRAP0 = 128,
    D3DRS_WRAP7 = 135,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_AMBIENT = 139,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_POINTSIZE = 154,
    D3DRS_POINTSIZE_MIN = 155,
    D3DRS_POINTSPRITEENABLE = 156,
    D3DRS_POINTSCALEENABLE = 157,
    D3DRS_POINTSCALE_A = 158,
    D3DRS_POINTSCALE_B = 159,
    D3DRS_POINTSCALE_C = 160,
    D3DRS_MULTISAMPLEANTIALIAS = 161,
    D3DRS_MULTISAMPLEMASK = 162,
    D3DRS_PATCHEDGESTYLE = 163,
    D3DRS_DEBUGMONITORTOKEN = 165,
    D3DRS_POINTSIZE_MAX = 166,
    D3DRS_INDEXEDVERTEXBLENDENABLE = 167,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_TWEENFACTOR = 170,
    D3DRS_BLENDOP = 171,
    D3DRS_POSITIONDEGREE = 172,
    D3DRS_NORMALDEGREE = 173,
    D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175,
    D3DRS_ANTIALIASEDLINEENABLE = 176,
    D3DRS_MINTESSELLATIONLEVEL = 178,
    D3DRS_MAXTESSELLATIONLEVEL = 179,
    D3DRS_ADAPTIVETESS_X = 180,
    D3DRS_ADAPTIVETESS_Y = 181,
    D3DRS_ADAPTIVETESS_Z = 182,
    D3DRS_ADAPTIVETESS_W = 183,
    D3DRS_ENABLEADAPTIVETESSELLATION = 184,
    D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186,
    D3DRS_CCW_STENCILZFAIL = 187,
    D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189,
    D3DRS_COLORWRITEENABLE1 = 190,
    D3DRS_COLORWRITEENABLE2 = 191,
    D3DRS_COLORWRITEENABLE3 = 192,
    D3DRS_BLENDFACTOR = 193,
    D3DRS_SRGBWRITEENABLE = 194,
    D3DRS_DEPTHBIAS = 195,
    D3DRS_WRAP8 = 198,
    D3DRS_WRAP15 = 205,
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208,
    // The highest number in use. A state above it needs a larger kD3DRenderStateCount, or arrays
    // sized by that constant become too short.
    D3DRS_BLENDOPALPHA = 209,
};
/// One past the highest render-state number.
inline constexpr uint32_t kD3DRenderStateCount = 210;

// Numbering starts at 1 and has gaps, for example 12 to 21, so an array indexed by it has slots
// that belong to no state.
enum D3DTEXTURESTAGESTATETYPE : uint32_t
{
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_BUMPENVMAT00 = 7,
    D3DTSS_BUMPENVMAT01 = 8,
    D3DTSS_BUMPENVMAT10 = 9,
    D3DTSS_BUMPENVMAT11 = 10,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_BUMPENVLSCALE = 22,
    D3DTSS_BUMPENVLOFFSET = 23,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
    D3DTSS_COLORARG0 = 26,
    D3DTSS_ALPHAARG0 = 27,
    D3DTSS_RESULTARG = 28,
    D3DTSS_CONSTANT = 32,
};
// One past D3DTSS_CONSTANT (32).
inline constexpr uint32_t kD3DTextureStageStateCount = 33;

enum D3DSAMPLERSTATETYPE : uint32_t
{
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8,
    D3DSAMP_MAXMIPLEVEL = 9,
    D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11,
    D3DSAMP_ELEMENTINDEX = 12,
    D3DSAMP_DMAPOFFSET = 13,
};
// One past D3DSAMP_DMAPOFFSET (13); index 0 names no sampler state.
inline constexpr uint32_t kD3DSamplerStateCount = 14;

/// Texture stages and samplers of the fixed pipeline.
inline constexpr uint32_t kD3DMaxTextureStages = 8;
inline constexpr uint32_t kD3DMaxStreams = 8;

// Values of the states above.
enum : uint32_t
{
    // The families reuse the same small numbers: 1 is D3DFILL_POINT, D3DSHADE_FLAT and
    // D3DCULL_NONE alike. A value has a meaning only together with its state, and the unnamed enum
    // lets it convert to DWORD without a cast.
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    // The name says which winding is thrown away, so D3DCULL_CCW, the default, drops
    // counter-clockwise triangles and keeps clockwise ones.
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
    D3DFOG_NONE = 0,
    D3DFOG_EXP = 1,
    D3DFOG_EXP2 = 2,
    D3DFOG_LINEAR = 3,
    D3DMCS_MATERIAL = 0,
    D3DMCS_COLOR1 = 1,
    D3DMCS_COLOR2 = 2,
    D3DPATCHEDGE_DISCRETE = 0,
    D3DDEGREE_LINEAR = 1,
    D3DDEGREE_CUBIC = 3,
    D3DBLENDOP_ADD = 1,
    D3DTTFF_DISABLE = 0,
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    // D3DTEXF_NONE makes sense for the mip filter, where it turns mipmapping off.
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_ANISOTROPIC = 3,
};

// Zero is not a blend factor here: D3DBLEND_ZERO is 1, so a zeroed variable does not mean
// "multiply by zero".
enum D3DBLEND : uint32_t
{
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};

// Value minus 1 is a bit set of less (1), equal (2) and greater (4). LESSEQUAL is 4, and 4 - 1 = 3
// = less + equal; ALWAYS is 8, and 8 - 1 = 7 holds all three.
enum D3DCMPFUNC : uint32_t
{
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};

enum D3DSTENCILOP : uint32_t
{
    D3DSTENCILOP_KEEP = 1,
};

enum D3DTEXTUREOP : uint32_t
{
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5,
    D3DTOP_MODULATE4X = 6,
    D3DTOP_ADD = 7,
    D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13,
};

// Texture filter capability bits (D3DCAPS9::TextureFilterCaps).
enum : uint32_t
{
    // Each filter has its bit at a base shifted by its D3DTEXF number: for minification 0x80 << 1
    // is point, << 2 linear and << 3 anisotropic. The mip bits start from 0x8000 and the
    // magnification bits from 0x800000.
    D3DPTFILTERCAPS_MINFPOINT = 0x100,
    D3DPTFILTERCAPS_MINFLINEAR = 0x200,
    D3DPTFILTERCAPS_MINFANISOTROPIC = 0x400,
    D3DPTFILTERCAPS_MIPFPOINT = 0x10000,
    D3DPTFILTERCAPS_MIPFLINEAR = 0x20000,
    D3DPTFILTERCAPS_MAGFPOINT = 0x1000000,
    D3DPTFILTERCAPS_MAGFLINEAR = 0x2000000,
    D3DPTFILTERCAPS_MAGFANISOTROPIC = 0x4000000,
};

// Texture arguments.
enum : uint32_t
{
    D3DTA_DIFFUSE = 0,
    // The result of the previous stage; in stage 0, which has none before it, this reads the
    // diffuse colour.
    D3DTA_CURRENT = 1,
    D3DTA_TEXTURE = 2,
    D3DTA_TFACTOR = 3,
    D3DTA_SPECULAR = 4,
    D3DTA_TEMP = 5,
    D3DTA_CONSTANT = 6,
};

// Usage, lock, clear, creation and presentation flags.
enum : uint32_t
{
    // Each prefix is a bit space of its own. 0x10 is D3DUSAGE_SOFTWAREPROCESSING, D3DLOCK_READONLY
    // and D3DCREATE_PUREDEVICE, so flags of different groups must not be mixed in one word.
    D3DUSAGE_RENDERTARGET = 0x1,
    D3DUSAGE_DEPTHSTENCIL = 0x2,
    D3DUSAGE_WRITEONLY = 0x8,
    D3DUSAGE_SOFTWAREPROCESSING = 0x10,
    D3DUSAGE_DONOTCLIP = 0x20,
    D3DUSAGE_POINTS = 0x40,
    D3DUSAGE_DYNAMIC = 0x200,
    D3DUSAGE_AUTOGENMIPMAP = 0x400,

    D3DLOCK_READONLY = 0x10,
    D3DLOCK_NOSYSLOCK = 0x800,
    // The caller promises not to touch data that earlier draws still use, so the lock need not
    // wait for them.
    D3DLOCK_NOOVERWRITE = 0x1000,
    // The old contents are given up, so everything still needed has to be written again.
    D3DLOCK_DISCARD = 0x2000,
    D3DLOCK_DONOTWAIT = 0x4000,
    D3DLOCK_NO_DIRTY_UPDATE = 0x8000,

    D3DCLEAR_TARGET = 0x1,
    D3DCLEAR_ZBUFFER = 0x2,
    D3DCLEAR_STENCIL = 0x4,

    D3DCREATE_PUREDEVICE = 0x10,
    D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
    D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,

    D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x2,

    // These are bits rather than counts, so that PresentationIntervals can hold several at once:
    // three refreshes is 0x4, not 3. The default is 0 and therefore cannot be tested as a bit.
    D3DPRESENT_INTERVAL_DEFAULT = 0x0,
    D3DPRESENT_INTERVAL_ONE = 0x1,
    D3DPRESENT_INTERVAL_TWO = 0x2,
    D3DPRESENT_INTERVAL_THREE = 0x4,
    D3DPRESENT_INTERVAL_FOUR = 0x8,
    D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u,

    D3DCURSOR_IMMEDIATE_UPDATE = 0x1,
};

// Capability bits the engine reads.
enum : uint32_t
{
    // The bits belong to different D3DCAPS9 fields: the first two to DevCaps, then
    // PrimitiveMiscCaps, DevCaps2 and CursorCaps. Two of them share the value 0x1, so each must be
    // tested against its own field.
    D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000,
    D3DDEVCAPS_PUREDEVICE = 0x100000,
    D3DPMISCCAPS_NULLREFERENCE = 0x1000,
    D3DDEVCAPS2_STREAMOFFSET = 0x1,

    D3DCURSORCAPS_COLOR = 0x1,
};

/// D3DVS_VERSION / D3DPS_VERSION.
inline constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor)
{
    // Version 1.1 becomes 0xFFFE0101 and 2.0 becomes 0xFFFE0200, so versions of one shader kind
    // compare correctly as integers. Major and minor must each fit in 8 bits, or they spill into
    // the next field.
    return 0xFFFE0000u | (major << 8) | minor;
}
inline constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor)
{
    // The top half is 0xFFFF instead of 0xFFFE, so pixel and vertex shader versions must not be
    // compared with each other.
    return 0xFFFF0000u | (major << 8) | minor;
}

// Flexible vertex format bits.
enum : uint32_t
{
    // Position kinds are codes rather than independent bits: D3DFVF_XYZB1 (0x6) contains the bits
    // of both XYZ (0x2) and XYZRHW (0x4). Mask with D3DFVF_POSITION_MASK and compare the whole
    // result.
    D3DFVF_XYZ = 0x2,
    D3DFVF_XYZRHW = 0x4,
    D3DFVF_XYZB1 = 0x6,
    D3DFVF_XYZB2 = 0x8,
    D3DFVF_XYZB3 = 0xA,
    D3DFVF_XYZB4 = 0xC,
    D3DFVF_XYZB5 = 0xE,
    D3DFVF_XYZW = 0x4002,
    D3DFVF_POSITION_MASK = 0x400E,
    D3DFVF_NORMAL = 0x10,
    D3DFVF_PSIZE = 0x20,
    D3DFVF_DIFFUSE = 0x40,
    D3DFVF_SPECULAR = 0x80,
    // This field is a count, not a set of flags: (0x200 & 0xF00) >> 8 gives 2 coordinate sets. A
    // vertex with position, diffuse colour and one set is 0x2 | 0x40 | 0x100 = 0x142.
    D3DFVF_TEXCOUNT_MASK = 0xF00,
    D3DFVF_TEXCOUNT_SHIFT = 8,
    D3DFVF_TEX1 = 0x100,
    D3DFVF_TEX2 = 0x200,
    D3DFVF_LASTBETA_UBYTE4 = 0x1000,
    D3DFVF_LASTBETA_D3DCOLOR = 0x8000,
};

// One byte wide, to fit D3DVERTEXELEMENT9::Type. The float types are numbered one below their
// component count, so FLOAT3 is 2 and takes 12 bytes.
enum D3DDECLTYPE : uint8_t
{
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLUSAGE : uint8_t
{
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    // Marks positions already transformed to screen space, the counterpart of D3DFVF_XYZRHW.
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
};

inline constexpr uint8_t D3DDECLMETHOD_DEFAULT = 0;

// Describes one vertex field in 8 bytes: Offset counts bytes from the start of the vertex in its
// stream, and UsageIndex tells apart fields of equal Usage, such as two texture coordinate sets.
struct D3DVERTEXELEMENT9
{
    uint16_t Stream; ///< 0xFF closes the list
    uint16_t Offset;
    uint8_t Type;
    uint8_t Method;
    uint8_t Usage;
    uint8_t UsageIndex;
};
inline constexpr D3DVERTEXELEMENT9 D3DDECL_END()
{
    // Readers of a declaration stop at Stream 0xFF, so this must be the last element; a list
    // without it has no end.
    return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
}
/// Elements one declaration may hold, the end element included.
inline constexpr uint32_t MAXD3DDECLLENGTH = 64;

enum D3DQUERYTYPE : uint32_t
{
    D3DQUERYTYPE_EVENT = 8,
    D3DQUERYTYPE_OCCLUSION = 9,
};
enum : uint32_t
{
    // The first two go to a query's Issue and the last to its GetData, so the shared value 1
    // causes no clash.
    D3DISSUE_END = 1,
    D3DISSUE_BEGIN = 2,
    D3DGETDATA_FLUSH = 1,
};

enum D3DLIGHTTYPE : uint32_t
{
    D3DLIGHT_POINT = 1,
    D3DLIGHT_SPOT = 2,
    D3DLIGHT_DIRECTIONAL = 3,
};

struct D3DVECTOR
{
    float x, y, z;
};

struct D3DCOLORVALUE
{
    float r, g, b, a;
};

/// Row-major, used with row vectors: m[row][column].
struct D3DMATRIX
{
    // With row vectors the translation sits in the last row, m[3][0] to m[3][2], and in a product
    // A * B the transform A applies first.
    float m[4][4];
};

struct D3DVIEWPORT9
{
    DWORD X, Y, Width, Height;
    // Depth 0 to 1 after projection is mapped onto this range.
    float MinZ, MaxZ;
};

struct D3DMATERIAL9
{
    D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
    float Power;
};

struct D3DLIGHT9
{
    D3DLIGHTTYPE Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR Position, Direction;
    // Brightness falls as 1 / (Attenuation0 + Attenuation1 * d + Attenuation2 * d * d); with 1, 0
    // and 0.25 at distance 2 that is 1 / 2. Theta and Phi are the full inner and outer cone angles
    // of a spot light, in radians.
    float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};

struct D3DDISPLAYMODE
{
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DADAPTER_IDENTIFIER9
{
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    uint64_t DriverVersion;
    DWORD VendorId;
    DWORD DeviceId;
    DWORD SubSysId;
    DWORD Revision;
    uint8_t DeviceIdentifier[16];
    DWORD WHQLLevel;
};

/// The capabilities the engine reads; a backend fills what it knows and leaves the rest 0.
struct D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps, Caps2, Caps3;
    DWORD PresentationIntervals;
    DWORD CursorCaps;
    DWORD DevCaps;
    DWORD PrimitiveMiscCaps;
    DWORD RasterCaps;
    DWORD ZCmpCaps, SrcBlendCaps, DestBlendCaps, AlphaCmpCaps;
    DWORD ShadeCaps, TextureCaps, TextureFilterCaps, CubeTextureFilterCaps;
    DWORD TextureAddressCaps;
    DWORD MaxTextureWidth, MaxTextureHeight;
    DWORD MaxTextureRepeat, MaxTextureAspectRatio, MaxAnisotropy;
    DWORD StencilCaps;
    DWORD FVFCaps;
    DWORD TextureOpCaps;
    DWORD MaxTextureBlendStages;
    DWORD MaxSimultaneousTextures;
    DWORD VertexProcessingCaps;
    DWORD MaxActiveLights;
    DWORD MaxUserClipPlanes;
    DWORD MaxVertexBlendMatrices;
    DWORD MaxVertexBlendMatrixIndex;
    float MaxPointSize;
    DWORD MaxPrimitiveCount;
    DWORD MaxVertexIndex;
    DWORD MaxStreams;
    DWORD MaxStreamStride;
    DWORD VertexShaderVersion;
    DWORD MaxVertexShaderConst;
    DWORD PixelShaderVersion;
    DWORD DevCaps2;
    DWORD NumSimultaneousRTs;
};

struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    platform::HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    // Matters only when EnableAutoDepthStencil is nonzero.
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

struct D3DVERTEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC
{
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    // Size is in bytes, so the number of indices is Size / 2 for D3DFMT_INDEX16 and Size / 4 for
    // D3DFMT_INDEX32.
    UINT Size;
};

struct D3DLOCKED_RECT
{
    // Bytes from one row to the next, which may exceed the row's own pixels, so step by Pitch and
    // not by the width. For DXT formats one step covers a row of blocks, which is four pixel rows.
    int32_t Pitch;
    void* pBits;
};
