// The shader assembler: vertex and pixel shader assembly text to an instruction list and a token stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d9
{
/// The opcodes that both the assembler and the shader translators treat apart.
inline constexpr uint16_t kOpDcl = 31;
inline constexpr uint16_t kOpDefB = 47;
inline constexpr uint16_t kOpDefI = 48;
inline constexpr uint16_t kOpDef = 81;
inline constexpr uint16_t kOpPhase = 0xFFFD;

/// Register types with Direct3D 9's numbers.
enum EShaderRegister : uint8_t
{
    SHADER_REG_TEMP = 0,      ///< r#
    SHADER_REG_INPUT = 1,     ///< v#
    SHADER_REG_CONST = 2,     ///< c#
    SHADER_REG_ADDR = 3,      ///< a0 in vertex shaders, t# in pixel shaders
    SHADER_REG_RASTOUT = 4,   ///< oPos (0), oFog (1), oPts (2)
    SHADER_REG_ATTROUT = 5,   ///< oD#
    SHADER_REG_TEXCRDOUT = 6, ///< oT#, o# in 3.0
    SHADER_REG_CONSTINT = 7,  ///< i#
    SHADER_REG_COLOROUT = 8,  ///< oC#
    SHADER_REG_DEPTHOUT = 9,  ///< oDepth
    SHADER_REG_SAMPLER = 10,  ///< s#
    SHADER_REG_CONSTBOOL = 14,
    SHADER_REG_LOOP = 15,
    SHADER_REG_PREDICATE = 19,
};

/// Source modifiers with Direct3D 9's numbers.
enum EShaderSourceModifier : uint8_t
{
    SHADER_SRC_NONE = 0,
    SHADER_SRC_NEG = 1,
    SHADER_SRC_BIAS = 2,
    SHADER_SRC_BIASNEG = 3,
    SHADER_SRC_SIGN = 4, ///< _bx2
    SHADER_SRC_SIGNNEG = 5,
    SHADER_SRC_COMP = 6, ///< 1 - r
    SHADER_SRC_X2 = 7,
    SHADER_SRC_X2NEG = 8,
    SHADER_SRC_DZ = 9,
    SHADER_SRC_DW = 10,
    SHADER_SRC_ABS = 11,
    SHADER_SRC_ABSNEG = 12,
};

struct SShaderDest
{
    uint8_t type = 0;
    uint16_t index = 0;
    uint8_t writeMask = 0xF; ///< bit 0 x ... bit 3 w
    bool bSaturate = false;
    bool bPartialPrecision = false;
    int8_t shift = 0; ///< _x2 1, _x4 2, _x8 3, _d2 -1, _d4 -2, _d8 -3
};

struct SShaderSource
{
    uint8_t type = 0;
    uint16_t index = 0;
    uint8_t swizzle = 0xE4; ///< two bits per output component; 0xE4 is .xyzw
    uint8_t modifier = SHADER_SRC_NONE;
    bool bRelative = false; ///< indexed by the address register (c[a0.x + n])
    uint8_t relativeComponent = 0;
};

struct SShaderInstruction
{
    uint16_t opcode = 0; ///< Direct3D 9's opcode numbers
    uint32_t line = 0;
    bool bCoissue = false;
    bool bHasDest = false;
    SShaderDest dest;
    std::vector<SShaderSource> sources;
    uint8_t declUsage = 0; ///< dcl in vertex shaders: usage and index
    uint8_t declUsageIndex = 0;
    uint8_t samplerType = 0;  ///< dcl of a sampler: 2 (2-D), 3 (cube), 4 (volume)
    uint32_t literal[4] = {}; ///< def (float bits), defi, defb
};

struct SShaderProgram
{
    bool bPixel = false;
    uint32_t major = 0;
    uint32_t minor = 0;
    std::vector<SShaderInstruction> instructions;
};

/// Parses shader text (vs_1_1 to vs_3_0, ps_1_1 to ps_3_0; comments with // or ;). False with every error
/// as "line N: message" lines when the text has any.
bool AssembleShaderText(const char* pText, size_t length, SShaderProgram* pProgram, std::string* pErrors);

/// The token stream: version token, each instruction as its opcode token (with its length in tokens in bits
/// 24-27 and the co-issue bit 30) followed by its parameter tokens, then the end token 0x0000FFFF.
std::vector<uint32_t> EncodeShader(const SShaderProgram& program);
} // namespace platform::d3d9
