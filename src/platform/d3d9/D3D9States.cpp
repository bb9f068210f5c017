// Default state values of Direct3D 9, one switch per state family.
#include "platform/d3d9/D3D9States.h"

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// Supplies the values that Direct3D 9 states hold before anything sets them, with one function per
// state family. Each function picks the value into a local and writes it through pValue only once
// the state number is recognised, so an unknown number returns false and leaves the caller's
// variable untouched. pValue is written without a null check, so it must point to a DWORD. Float
// states travel as the bit pattern of the float inside a DWORD, which is why this constant is
// written in hexadecimal.
constexpr DWORD kOne = 0x3F800000u;       // 1.0f
// 64 is 2 to the 6th, so the biased exponent is 127 + 6 = 133, and 133 shifted left by 23 bits
// gives 0x42800000.
constexpr DWORD kSixtyFour = 0x42800000u; // 64.0f
} // namespace

bool DefaultRenderState(uint32_t state, bool bAutoDepthStencil, DWORD* pValue)
{
    DWORD value = 0;
    // The enum names just the two ends of each wrap group, so a range test is needed to accept the
    // numbers between them, such as 130. The groups are tested apart because 136 to 197 hold
    // unrelated states.
    if (state >= D3DRS_WRAP0 && state <= D3DRS_WRAP7)
        value = 0;
    else if (state >= D3DRS_WRAP8 && state <= D3DRS_WRAP15)
        value = 0;
    else
    {
        switch (state)
        {
        case D3DRS_ZENABLE:
            // With an automatic depth buffer the depth test starts enabled; without one there may
            // be nothing to test against, so it starts off.
            value = bAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
            break;
        case D3DRS_FILLMODE:
            value = D3DFILL_SOLID;
            break;
        case D3DRS_SHADEMODE:
            value = D3DSHADE_GOURAUD;
            break;
        case D3DRS_ZWRITEENABLE:
        case D3DRS_LASTPIXEL:
        case D3DRS_CLIPPING:
        case D3DRS_LIGHTING:
        case D3DRS_COLORVERTEX:
        case D3DRS_LOCALVIEWER:
        case D3DRS_MULTISAMPLEANTIALIAS:
            // For these states 1 means TRUE. Lighting is among them, so a device that sets nothing
            // starts with lighting on.
            value = 1;
            break;
        case D3DRS_SRCBLEND:
        case D3DRS_SRCBLENDALPHA:
            value = D3DBLEND_ONE;
            break;
        case D3DRS_DESTBLEND:
        case D3DRS_DESTBLENDALPHA:
            value = D3DBLEND_ZERO;
            break;
        case D3DRS_CULLMODE:
            value = D3DCULL_CCW;
            break;
        case D3DRS_ZFUNC:
            value = D3DCMP_LESSEQUAL;
            break;
        case D3DRS_ALPHAFUNC:
        case D3DRS_STENCILFUNC:
        case D3DRS_CCW_STENCILFUNC:
            value = D3DCMP_ALWAYS;
            break;
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
        case D3DRS_CCW_STENCILFAIL:
        case D3DRS_CCW_STENCILZFAIL:
        case D3DRS_CCW_STENCILPASS:
            value = D3DSTENCILOP_KEEP;
            break;
        case D3DRS_STENCILMASK:
        case D3DRS_STENCILWRITEMASK:
        case D3DRS_TEXTUREFACTOR:
        case D3DRS_MULTISAMPLEMASK:
        case D3DRS_BLENDFACTOR:
            // All bits set: the masks let every bit through, and the two colours read as opaque
            // white.
            value = 0xFFFFFFFFu;
            break;
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        case D3DRS_POINTSIZE:
        case D3DRS_POINTSIZE_MIN:
        case D3DRS_POINTSCALE_A:
        case D3DRS_MINTESSELLATIONLEVEL:
        case D3DRS_MAXTESSELLATIONLEVEL:
        case D3DRS_ADAPTIVETESS_Z:
            // These states are floats, so the integer 1 would be wrong here: its bits read as a
            // float are a tiny number close to zero.
            value = kOne;
            break;
        case D3DRS_POINTSIZE_MAX:
            value = kSixtyFour;
            break;
        case D3DRS_DIFFUSEMATERIALSOURCE:
            value = D3DMCS_COLOR1;
            break;
        case D3DRS_SPECULARMATERIALSOURCE:
            value = D3DMCS_COLOR2;
            break;
        case D3DRS_COLORWRITEENABLE:
        case D3DRS_COLORWRITEENABLE1:
        case D3DRS_COLORWRITEENABLE2:
        case D3DRS_COLORWRITEENABLE3:
            // One bit each for red, green, blue and alpha, so all four channels are written.
            value = 0xF;
            break;
        case D3DRS_BLENDOP:
        case D3DRS_BLENDOPALPHA:
            value = D3DBLENDOP_ADD;
            break;
        case D3DRS_POSITIONDEGREE:
            value = D3DDEGREE_CUBIC;
            break;
        case D3DRS_NORMALDEGREE:
            value = D3DDEGREE_LINEAR;
            break;
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_ALPHAREF:
        case D3DRS_DITHERENABLE:
        case D3DRS_ALPHABLENDENABLE:
        case D3DRS_FOGENABLE:
        case D3DRS_SPECULARENABLE:
        case D3DRS_FOGCOLOR:
        case D3DRS_FOGTABLEMODE:
        case D3DRS_FOGSTART:
        case D3DRS_RANGEFOGENABLE:
        case D3DRS_STENCILENABLE:
        case D3DRS_STENCILREF:
        case D3DRS_AMBIENT:
        case D3DRS_FOGVERTEXMODE:
        case D3DRS_NORMALIZENORMALS:
        case D3DRS_AMBIENTMATERIALSOURCE:
        case D3DRS_EMISSIVEMATERIALSOURCE:
        case D3DRS_VERTEXBLEND:
        case D3DRS_CLIPPLANEENABLE:
        case D3DRS_POINTSPRITEENABLE:
        case D3DRS_POINTSCALEENABLE:
        case D3DRS_POINTSCALE_B:
        case D3DRS_POINTSCALE_C:
        case D3DRS_PATCHEDGESTYLE:
        case D3DRS_DEBUGMONITORTOKEN:
        case D3DRS_INDEXEDVERTEXBLENDENABLE:
        case D3DRS_TWEENFACTOR:
        case D3DRS_SCISSORTESTENABLE:
        case D3DRS_SLOPESCALEDEPTHBIAS:
        case D3DRS_ANTIALIASEDLINEENABLE:
        case D3DRS_ADAPTIVETESS_X:
        case D3DRS_ADAPTIVETESS_Y:
        case D3DRS_ADAPTIVETESS_W:
        case D3DRS_ENABLEADAPTIVETESSELLATION:
        case D3DRS_TWOSIDEDSTENCILMODE:
        case D3DRS_SRGBWRITEENABLE:
        case D3DRS_DEPTHBIAS:
        case D3DRS_SEPARATEALPHABLENDENABLE:
            // One zero serves integers, flags and floats alike, because 0.0f has all bits clear.
            // The states are still listed one by one so that the default branch can reject numbers
            // that name nothing.
            value = 0;
            break;
        default:
            return false;
        }
    }
    *pValue = value;
    return true;
}

bool DefaultTextureStageState(uint32_t stage, uint32_t state, DWORD* pValue)
{
    DWORD value = 0;
    switch (state)
    {
    case D3DTSS_COLOROP:
        // Stage 0 modulates and the later stages are disabled, so the texture cascade ends after
        // the first stage until the caller enables more.
        value = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        break;
    case D3DTSS_ALPHAOP:
        value = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        break;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1:
        value = D3DTA_TEXTURE;
        break;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_COLORARG0:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_RESULTARG:
        value = D3DTA_CURRENT;
        break;
    case D3DTSS_TEXCOORDINDEX:
        // Each stage starts with the coordinate set of its own number, so stage 3 yields 3. The
        // stage is not range-checked here.
        value = stage;
        break;
    case D3DTSS_BUMPENVMAT00:
    case D3DTSS_BUMPENVMAT01:
    case D3DTSS_BUMPENVMAT10:
    case D3DTSS_BUMPENVMAT11:
    case D3DTSS_BUMPENVLSCALE:
    case D3DTSS_BUMPENVLOFFSET:
    case D3DTSS_TEXTURETRANSFORMFLAGS:
    case D3DTSS_CONSTANT:
        value = 0;
        break;
    default:
        return false;
    }
    *pValue = value;
    return true;
}

bool DefaultSamplerState(uint32_t state, DWORD* pValue)
{
    DWORD value = 0;
    switch (state)
    {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW:
        value = D3DTADDRESS_WRAP;
        break;
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
        // Point filtering applies to magnification and minification; the mip filter below gets 0,
        // which is D3DTEXF_NONE and turns mipmapping off.
        value = D3DTEXF_POINT;
        break;
    case D3DSAMP_MAXANISOTROPY:
        value = 1;
        break;
    case D3DSAMP_BORDERCOLOR:
    case D3DSAMP_MIPFILTER:
    case D3DSAMP_MIPMAPLODBIAS:
    case D3DSAMP_MAXMIPLEVEL:
    case D3DSAMP_SRGBTEXTURE:
    case D3DSAMP_ELEMENTINDEX:
    case D3DSAMP_DMAPOFFSET:
        value = 0;
        break;
    default:
        return false;
    }
    *pValue = value;
    return true;
}
} // namespace platform::d3d9
