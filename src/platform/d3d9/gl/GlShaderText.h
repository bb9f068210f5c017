// Translation of shader token streams into ARB vertex and fragment program text for the OpenGL backend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::d3d9
{
/// Generic vertex attributes a vertex shader's inputs are read from, by declaration usage and usage index;
/// the backend points the same attributes at the declaration's elements.
constexpr uint32_t kGlShaderAttributes = 16;

/// The generic attribute of a usage (Direct3D's D3DDECLUSAGE numbers), or -1 when shaders cannot read it.
int32_t GlShaderAttribute(uint32_t usage, uint32_t usageIndex);

/// Translates a vs_1_1 / vs_2_0 token stream (version token to end token, `tokenCount` at most) into an
/// ARB vertex program; constants c# become program environment parameters 0..constantCount-1. oPos is
/// turned into OpenGL's clip position (depth [-w, w]) shifted by program.local[0].xy times w, which the
/// device sets to its pixel-centre shift. False with
/// one line naming the reason in `pError` for anything the translation cannot express.
bool TranslateVertexShader(const uint32_t* pTokens, size_t tokenCount, uint32_t constantCount,
                           std::string* pProgram, std::string* pError);

/// The fog a fragment program applies to its colour, as Direct3D fogs what a pixel shader returns: OpenGL's
/// fog equation over the fog coordinate (the vertex pipeline's or the vertex shader's oFog).
enum class EGlProgramFog : uint8_t
{
    None,
    Linear,
    Exp,
    Exp2,
};

/// Translates a ps_1_1 - ps_1_4 / ps_2_0 token stream into an ARB fragment program: c# become program
/// environment parameters 0..constantCount-1, texture stage n is texture[n] (2-D, or a cube map where ps_2_0
/// declares one or, for shader model 1, which declares nothing, where bit n of `cubeStages` says a cube map
/// is bound), v0/v1 the primary and secondary colours, t# the texture coordinates. Shader model 1 returns r0
/// and reads its constants clamped to [-1, 1]. False with one line naming the reason in `pError` for anything
/// the translation cannot express.
bool TranslatePixelShader(const uint32_t* pTokens, size_t tokenCount, uint32_t constantCount,
                          EGlProgramFog fog, uint32_t cubeStages, std::string* pProgram, std::string* pError);
} // namespace platform::d3d9
