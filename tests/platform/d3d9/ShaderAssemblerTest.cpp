// The shader assembler: instructions with their operands, and errors that name their line.
#include "platform/d3d9/ShaderAssembler.h"
#include "platform/d3d9/D3DX9.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
using namespace platform::d3d9;

// Feeds shader source text to the assembler and checks what comes out: the parsed instruction
// list, the error text, or the encoded token stream. The parsing tests call AssembleShaderText
// directly, the encoding test goes through D3DXAssembleShader, and the error table runs each bad
// text through both and compares the messages. This sample serves parsing and encoding alike, so
// adding or moving a line in it shifts the indexes, line numbers and counts expected below.
constexpr const char* kTween = "vs_1_1\n"
                               "; two positions blended by a constant\n"
                               "dcl_position0 v0\n"
                               "dcl_position1 v1\n"
                               "dcl_texcoord0 v2\n"
                               "def c95, 1.0, 0.5, -2, 0\n"
                               "mov r0, v0          // first position\n"
                               "mad r0.xyz, v1, c[a0.x + 8].w, -r0\n"
                               "m4x4 oPos, r0, c0\n"
                               "mov oT0.xy, v2\n";

TEST(ShaderAssembler, ParsesDeclarationsDefinitionsAndOperands)
{
    SShaderProgram program;
    std::string errors;
    ASSERT_TRUE(AssembleShaderText(kTween, std::strlen(kTween), &program, &errors)) << errors;
    EXPECT_FALSE(program.bPixel);
    EXPECT_EQ(program.major, 1u);
    // Three dcl lines, the def, two mov, the mad and the m4x4 make eight; the version line and the
    // comment line add none.
    ASSERT_EQ(program.instructions.size(), 8u);

    const SShaderInstruction& dcl = program.instructions[1];
    EXPECT_EQ(dcl.opcode, 31);
    EXPECT_EQ(dcl.declUsage, 0);
    EXPECT_EQ(dcl.declUsageIndex, 1);
    EXPECT_EQ(dcl.dest.type, SHADER_REG_INPUT);
    EXPECT_EQ(dcl.dest.index, 1);

    const SShaderInstruction& def = program.instructions[3];
    float values[4];
    // Copies the raw bits, so the stored words are read as floats instead of being converted to
    // them.
    std::memcpy(values, def.literal, sizeof(values));
    EXPECT_EQ(def.dest.index, 95);
    EXPECT_FLOAT_EQ(values[2], -2.0f);

    const SShaderInstruction& mad = program.instructions[5];
    EXPECT_EQ(mad.opcode, 4);
    EXPECT_EQ(mad.line, 8u);
    // One bit per component from x upwards: x, y and z give 1 + 2 + 4 = 7.
    EXPECT_EQ(mad.dest.writeMask, 0x7);
    ASSERT_EQ(mad.sources.size(), 3u);
    EXPECT_TRUE(mad.sources[1].bRelative);
    EXPECT_EQ(mad.sources[1].index, 8);
    // Two bits select each component and w is 3, so four times w sets all eight bits.
    EXPECT_EQ(mad.sources[1].swizzle, 0xFF) << ".w replicates";
    EXPECT_EQ(mad.sources[2].modifier, SHADER_SRC_NEG);

    const SShaderInstruction& m4x4 = program.instructions[6];
    EXPECT_EQ(m4x4.dest.type, SHADER_REG_RASTOUT);
    EXPECT_EQ(program.instructions[7].dest.type, SHADER_REG_TEXCRDOUT);
}

TEST(ShaderAssembler, PixelShaderModifiers)
{
    // Packs the pixel shader syntax into three instructions: the dotted version form, a leading +
    // for pairing with the previous instruction, a result scale, _bx2 and 1- on sources, and _sat.
    const char* text = "ps.1.1\ntex t0\n+mul_x2 r0.rgb, t0_bx2, 1-v0\ncnd_sat r0, r0.a, t0, v0\n";
    SShaderProgram program;
    std::string errors;
    ASSERT_TRUE(AssembleShaderText(text, std::strlen(text), &program, &errors)) << errors;
    ASSERT_EQ(program.instructions.size(), 3u);
    const SShaderInstruction& mul = program.instructions[1];
    EXPECT_TRUE(mul.bCoissue);
    // The shift is a power of two, so _x2 is stored as 1.
    EXPECT_EQ(mul.dest.shift, 1);
    EXPECT_EQ(mul.sources[0].modifier, SHADER_SRC_SIGN);
    EXPECT_EQ(mul.sources[1].modifier, SHADER_SRC_COMP);
    EXPECT_TRUE(program.instructions[2].dest.bSaturate);
}

// One bad source text. The name becomes part of the test's name, so it must be unique and hold
// only characters GoogleTest accepts there.
struct ErrorCase
{
    const char* name;
    const char* text;
    const char* expected; ///< the start of the first error line
};

class ShaderAssemblerErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ShaderAssemblerErrors, NameTheirLine)
{
    const ErrorCase& c = GetParam();
    SShaderProgram program;
    std::string errors;
    EXPECT_FALSE(AssembleShaderText(c.text, std::strlen(c.text), &program, &errors));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; the rest of the message stays free to change.
    EXPECT_EQ(errors.rfind(c.expected, 0), 0u) << errors;

    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* buffer = nullptr;
    // The D3DX entry point must refuse the same text, leave the code pointer null and hand back
    // the identical messages in a buffer that the caller releases.
    EXPECT_EQ(D3DXAssembleShader(c.text, static_cast<UINT>(std::strlen(c.text)), nullptr, nullptr, 0, &code,
                                 &buffer),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(code, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer->GetBufferPointer())), errors);
    buffer->Release();
}

// Each text breaks one rule, and the expected line number counts blank and comment lines too. In
// TooFewOperands the count of 4 is the destination plus three sources, while the text gives three
// operands.
INSTANTIATE_TEST_SUITE_P(
    Text, ShaderAssemblerErrors,
    ::testing::Values(
        ErrorCase{"NoVersion", "mov r0, v0\n", "line 1: expected a shader version"},
        ErrorCase{"Empty", "\n// nothing\n", "line 2: no shader version"},
        ErrorCase{"UnknownInstruction", "vs_1_1\n\nfoo r0, v0\n", "line 3: unknown instruction 'foo'"},
        ErrorCase{"TooFewOperands", "vs_1_1\nmad r0, v0, v1\n", "line 2: mad takes 4 operand(s)"},
        ErrorCase{"RegisterOutOfRange", "vs_1_1\nmov r0, c256\n", "line 2: register 'c256' is out"},
        ErrorCase{"PixelOutputInVertexShader", "vs_1_1\nmov oC0, v0\n", "line 2: register 'oC0'"},
        ErrorCase{"WriteToConstant", "vs_1_1\nmov c0, v0\n", "line 2: register 'c0' cannot be written"},
        ErrorCase{"MaskOutOfOrder", "vs_1_1\nmov r0.yx, v0\n", "line 2: bad write mask"},
        ErrorCase{"BadSwizzle", "vs_1_1\nmov r0, v0.xyzq\n", "line 2: bad swizzle"},
        ErrorCase{"BadNumber", "vs_1_1\ndef c0, 1, two, 3, 4\n", "line 2: bad number 'two'"},
        ErrorCase{"BadRelative", "vs_1_1\nmov r0, c[r0.x]\n", "line 2: bad relative address"},
        ErrorCase{"UnknownUsage", "vs_1_1\ndcl_elbow v0\n", "line 2: unknown declaration usage"}),
    [](const ::testing::TestParamInfo<ErrorCase>& param) { return std::string(param.param.name); });

TEST(ShaderAssembler, EncodesTokensTheNullDeviceAccepts)
{
    ID3DXBuffer* code = nullptr;
    ASSERT_EQ(D3DXAssembleShader(kTween, static_cast<UINT>(std::strlen(kTween)), nullptr, nullptr, 0, &code,
                                 nullptr),
              D3D_OK);
    const auto* tokens = static_cast<const uint32_t*>(code->GetBufferPointer());
    const size_t count = code->GetBufferSize() / 4;
    // The high word 0xFFFE marks a vertex shader and the low bytes hold version 1.1; the stream
    // closes with the end token 0x0000FFFF.
    EXPECT_EQ(tokens[0], 0xFFFE0101u);
    EXPECT_EQ(tokens[count - 1], 0x0000FFFFu);
    // Walking by each instruction's length lands exactly on the end token.
    size_t at = 1;
    uint32_t instructions = 0;
    while (at < count - 1)
    {
        // Bits 24 to 27 hold how many tokens follow the instruction token, so a value of 3
        // advances by 4. A wrong length would step past the end token and fail the check after the
        // loop.
        at += 1 + ((tokens[at] >> 24) & 0xF);
        ++instructions;
    }
    EXPECT_EQ(at, count - 1);
    EXPECT_EQ(instructions, 8u);
    code->Release();
}
} // namespace
