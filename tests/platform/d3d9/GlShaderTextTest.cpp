// Vertex shader assembly translated into ARB vertex program text: each instruction, the inputs, the
// constants and what the translation refuses.
#include "platform/d3d9/gl/GlShaderText.h"

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/ShaderAssembler.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

using namespace platform::d3d9;

namespace
{
// Limit on constant registers handed to the vertex translator. Two expectations spell it out as
// text, the refusal of c200 as past the 96 and the array c[96] = { program.env[0..95] }, so a
// change here needs both strings changed too.
constexpr uint32_t kConstants = 96;

/// Assembles vs_1_1 text and translates it; the error text on failure.
bool Translate(const std::string& text, std::string* pProgram, std::string* pError)
{
    // Text takes the long way round: assembled into a program, encoded into tokens, then
    // translated. This drives the same token entry point that the raw refusal cases call directly,
    // so both kinds of case test one function.
    SShaderProgram program;
    std::string errors;
    // The prefix set on this path tells a failed test's reader that the test's own assembly text
    // was rejected before the translator ran. The program string is left as the caller set it.
    if (!AssembleShaderText(text.data(), text.size(), &program, &errors))
    {
        *pError = "assembly: " + errors;
        return false;
    }
    const std::vector<uint32_t> tokens = EncodeShader(program);
    return TranslateVertexShader(tokens.data(), tokens.size(), kConstants, pProgram, pError);
}

/// The instructions of a program: the lines after the declarations, before the position fix.
std::string Body(const std::string& program)
{
    // Lets the opcode table list bare instructions, without repeating in each row the declarations
    // and the closing position code. Lines keep their order, and each ends in a newline even when
    // the last line of the program had none, so expected strings must end in one as well.
    std::string body;
    size_t at = 0;
    while (at < program.size())
    {
        // When no newline is left, end is npos and the count passed to substr is huge; substr cuts
        // it at the end of the string, so the rest of the text becomes the last line.
        const size_t end = program.find('\n', at);
        const std::string line = program.substr(at, end - at);
        // The npos test is what ends the loop on an unterminated last line: npos + 1 wraps to 0
        // and would start again from the top.
        at = end == std::string::npos ? program.size() : end + 1;
        // rfind with position 0 matches only at the start of the line, so a declaration word later
        // in an instruction does not drop it. The position test instead searches the whole line,
        // because result.position follows the opcode. Writes to the temporary opos do not contain
        // that text and stay, which is why the m4x4 row expects four DP4 lines.
        if (line.rfind("!!", 0) == 0 || line.rfind("PARAM", 0) == 0 || line.rfind("ATTRIB", 0) == 0 ||
            line.rfind("TEMP", 0) == 0 || line.rfind("ADDRESS", 0) == 0 || line == "END" ||
            line.find("result.position") != std::string::npos)
            continue;
        body += line + "\n";
    }
    return body;
}

// One row of the opcode table. The expected text is compared whole, so spacing, masks, swizzles
// and the final newline all count, and an instruction that expands into several must list every
// line in order.
struct SOpcodeCase
{
    const char* pName;
    const char* pAssembly; ///< after "vs_1_1", dcl_position0 v0 and dcl_normal0 v1
    const char* pArb;      ///< the instructions expected
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row would be shown as raw bytes instead of its name.
void PrintTo(const SOpcodeCase& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class VertexShaderOpcodes : public ::testing::TestWithParam<SOpcodeCase>
{
};

// Most rows never write oPos and still have to translate, so a missing position is no reason for
// refusal here. The pixel translator differs: it refuses a shader that leaves its colour output
// unwritten.
TEST_P(VertexShaderOpcodes, TranslateToTheirArbInstructions)
{
    const SOpcodeCase& c = GetParam();
    std::string program;
    std::string error;
    // ASSERT stops the row when translation fails, so the reason is reported alone and not
    // followed by a pointless comparison with an empty program.
    ASSERT_TRUE(
        Translate(std::string("vs_1_1\ndcl_position0 v0\ndcl_normal0 v1\n") + c.pAssembly, &program, &error))
        << error;
    // The whole program is printed on a mismatch because Body hides the declarations, and a wrong
    // one there may explain the difference.
    EXPECT_EQ(Body(program), c.pArb) << program;
}

// Vector instructions spell a single component out four times (c1.x becomes c[1].xxxx), while
// scalar ones such as RCP keep one letter. Matrix instructions unroll into one dot product per
// row, each reading the next constant: m4x3 with c4 reads c[4], c[5], c[6], and the relative form
// counts its offset up from 8 to 10. LG2 has no magnitude of its own, so log first puts ABS in the
// scratch s0. A def constant becomes the separate parameter d20, outside the c array.
const SOpcodeCase kOpcodeCases[] = {
    {"mov", "mov r0, v0", "MOV r0, v0;\n"},
    {"add", "add r0.xy, v0, c2", "ADD r0.xy, v0, c[2];\n"},
    {"sub", "sub r0, v0, -v1", "SUB r0, v0, -v1;\n"},
    {"mul", "mul r0, v0.zyxw, c1.x", "MUL r0, v0.zyxw, c[1].xxxx;\n"},
    {"mad", "mad r1, v0, c0, v1", "MAD r1, v0, c[0], v1;\n"},
    {"dp3", "dp3 r0.x, v1, c4", "DP3 r0.x, v1, c[4];\n"},
    {"dp4", "dp4 r0.w, v0, c3", "DP4 r0.w, v0, c[3];\n"},
    {"rcp reads w without a swizzle", "rcp r0.x, v0", "RCP r0.x, v0.w;\n"},
    {"rsq replicated", "rsq r0, v0.y", "RSQ r0, v0.y;\n"},
    {"min", "min r0, v0, v1", "MIN r0, v0, v1;\n"},
    {"max", "max r0.x, r0.x, c6.w", "MAX r0.x, r0.xxxx, c[6].wwww;\n"},
    {"slt", "slt r0, v0, v1", "SLT r0, v0, v1;\n"},
    {"sge", "sge r0, v0, v1", "SGE r0, v0, v1;\n"},
    {"exp full precision", "exp r0, v0.x", "EX2 r0, v0.x;\n"},
    {"log of the magnitude", "log r0, v0.x", "ABS s0.x, v0.x;\nLG2 r0, s0.x;\n"},
    {"expp", "expp r0, v0.z", "EXP r0, v0.z;\n"},
    {"logp", "logp r0, v0.z", "LOG r0, v0.z;\n"},
    {"lit", "lit r0, v0", "LIT r0, v0;\n"},
    {"dst", "dst r0, v0, v1", "DST r0, v0, v1;\n"},
    {"frc", "frc r0.xy, v0", "FRC r0.xy, v0;\n"},
    {"m4x4", "m4x4 oPos, v0, c0",
     "DP4 opos.x, v0, c[0];\nDP4 opos.y, v0, c[1];\nDP4 opos.z, v0, c[2];\nDP4 opos.w, v0, c[3];\n"},
    {"m4x3", "m4x3 r0.xyz, v0, c4", "DP4 r0.x, v0, c[4];\nDP4 r0.y, v0, c[5];\nDP4 r0.z, v0, c[6];\n"},
    {"m3x4", "m3x4 r0, v1, c4",
     "DP3 r0.x, v1, c[4];\nDP3 r0.y, v1, c[5];\nDP3 r0.z, v1, c[6];\nDP3 r0.w, v1, c[7];\n"},
    {"m3x3", "m3x3 r0.xyz, v1, c8", "DP3 r0.x, v1, c[8];\nDP3 r0.y, v1, c[9];\nDP3 r0.z, v1, c[10];\n"},
    {"m3x2", "m3x2 r0.xy, v1, c8", "DP3 r0.x, v1, c[8];\nDP3 r0.y, v1, c[9];\n"},
    {"relative constant", "mov a0.x, v0.y\nmov r0, c[a0.x + 8]", "ARL a0.x, v0.y;\nMOV r0, c[a0.x + 8];\n"},
    {"relative matrix rows", "mov a0.x, v0.x\nm4x3 r0.xyz, v0, c[a0.x + 8]",
     "ARL a0.x, v0.x;\nDP4 r0.x, v0, c[a0.x + 8];\nDP4 r0.y, v0, c[a0.x + 9];\nDP4 r0.z, v0, c[a0.x + "
     "10];\n"},
    {"def constant", "def c20, 0.5, 1, 2, 4\nmul r0, v0, c20", "MUL r0, v0, d20;\n"},
    {"colours and textures out", "mov oD0, v1\nmov oD1, v0\nmov oT3.xy, v0",
     "MOV result.color.primary, v1;\nMOV result.color.secondary, v0;\nMOV result.texcoord[3].xy, v0;\n"},
    {"fog and point size out", "mov oFog, v0.x\nmov oPts, v0.y",
     "MOV result.fogcoord, v0.xxxx;\nMOV result.pointsize, v0.yyyy;\n"},
};

// Each row runs as a test of its own, so one wrong instruction does not hide the results of the
// rows after it.
INSTANTIATE_TEST_SUITE_P(Table, VertexShaderOpcodes, ::testing::ValuesIn(kOpcodeCases), SCaseNameFromPrint());

// The position is built in opos because ARB result registers cannot be read back, and the fix
// needs w again. Direct3D clips z to 0..w and OpenGL to -w..w, hence z * 2 - w: with w = 4, z = 0
// gives -4 and z = 4 gives 4. The xy offset in program.local[0] is multiplied by w, so the later
// divide by w leaves it as a constant shift.
TEST(VertexShaderProgram, DeclaresInputsConstantsAndTheDirect3DClipFix)
{
    std::string program;
    std::string error;
    // The inputs are declared out of order on purpose: position0 sits in v1 and still gets
    // attribute 0, so the usage picks the attribute and not the register number. v5 is declared
    // but never read and must get no ATTRIB line. c5 is the highest constant read, which makes the
    // array six long although c4 is unused.
    ASSERT_TRUE(Translate("vs_1_1\ndcl_texcoord0 v0\ndcl_position0 v1\ndcl_position1 v2\ndcl_color1 v5\n"
                          "sub r0, v2, v1\nm4x4 oPos, r0, c0\nmov oT0, v0\nmov oD0, c5\n",
                          &program, &error))
        << error;
    // Only what the program reads is declared; the array covers the highest constant read.
    EXPECT_EQ(program, "!!ARBvp1.0\n"
                       "PARAM c[6] = { program.env[0..5] };\n"
                       "ATTRIB v0 = vertex.attrib[8];\n"
                       "ATTRIB v1 = vertex.attrib[0];\n"
                       "ATTRIB v2 = vertex.attrib[6];\n"
                       "TEMP r0;\n"
                       "TEMP opos;\n"
                       "SUB r0, v2, v1;\n"
                       "DP4 opos.x, r0, c[0];\n"
                       "DP4 opos.y, r0, c[1];\n"
                       "DP4 opos.z, r0, c[2];\n"
                       "DP4 opos.w, r0, c[3];\n"
                       "MOV result.texcoord[0], v0;\n"
                       "MOV result.color.primary, c[5];\n"
                       "MAD result.position.xy, opos.w, program.local[0], opos;\n"
                       "MAD result.position.z, opos.z, 2.0, -opos.w;\n"
                       "MOV result.position.w, opos.w;\n"
                       "END\n");
}

TEST(VertexShaderProgram, RelativeAddressingDeclaresEveryConstant)
{
    std::string program;
    std::string error;
    ASSERT_TRUE(Translate("vs_1_1\ndcl_position0 v0\nmova a0.x, v0.w\nm4x4 oPos, v0, c[a0.x + 8]\n", &program,
                          &error))
        << error;
    // The value of a0 is known only when the program runs, so the text c[a0.x + 8] does not bound
    // what is read. The array therefore covers the full limit instead of stopping at the highest
    // constant named.
    EXPECT_NE(program.find("PARAM c[96] = { program.env[0..95] };\n"), std::string::npos) << program;
    EXPECT_NE(program.find("ADDRESS a0;\n"), std::string::npos);
    // mova rounds to the nearest register, ARL takes the floor.
    EXPECT_NE(program.find("ADD s0.x, v0.w, 0.5;\nARL a0.x, s0.x;\n"), std::string::npos) << program;
}

TEST(VertexShaderProgram, TranslatesEverySampleShaderShape)
{
    // The sample's instancing and ocean shapes: relative rows, scalar chains, two texture pairs.
    std::string program;
    std::string error;
    // Only success and one attribute are checked, since the single instructions have their exact
    // text compared in the opcode table. This guards their combination: a scalar computed in r0
    // feeds a0, which then indexes four matrix rows.
    EXPECT_TRUE(
        Translate("vs_1_1\ndcl_position0 v0\ndcl_normal0 v1\ndcl_texcoord0 v2\ndcl_blendindices0 v3\n"
                  "mul r0.x, v3.x, c7.x\nmov a0.x, r0.x\nm4x4 r1, v0, c[a0.x + 8]\nm4x4 oPos, r1, c0\n"
                  "dp3 r2.x, v1, c4\nmax r2.x, r2.x, c6.w\nmad oD0, c5, r2.x, c6\nmov oT0.xy, v2\n",
                  &program, &error))
        << error;
    // blendindices0 must land on attribute 7, and it is declared at all only because the first mul
    // reads v3.
    EXPECT_NE(program.find("ATTRIB v3 = vertex.attrib[7];"), std::string::npos) << program;
}

// A row gives its shader either as assembly text or as raw tokens. Raw tokens serve for streams
// that assembling valid text would not produce, such as one cut off before its end token.
struct SRefusedCase
{
    const char* pName;
    std::string tokens; ///< vs_1_1 assembly; empty for the raw token cases below
    // Used only when the text is empty. If both are empty the translator receives size 0, perhaps
    // with a null pointer, and must answer "no tokens" without reading anything.
    std::vector<uint32_t> raw;
    const char* pError; ///< a part of the one-line reason
};

void PrintTo(const SRefusedCase& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class VertexShaderRefusals : public ::testing::TestWithParam<SRefusedCase>
{
};

TEST_P(VertexShaderRefusals, GiveOneReasonAndNoProgram)
{
    const SRefusedCase& c = GetParam();
    // A marker to prove that a refusal does not write to the output: a translator that cleared the
    // string or left half a program in it would fail the comparison below.
    std::string program = "untouched";
    std::string error;
    bool bOk = false;
    if (!c.tokens.empty())
        bOk = Translate(c.tokens, &program, &error);
    else
        bOk = TranslateVertexShader(c.raw.data(), c.raw.size(), kConstants, &program, &error);
    EXPECT_FALSE(bOk);
    EXPECT_EQ(program, "untouched");
    EXPECT_NE(error.find(c.pError), std::string::npos) << error;
    // The reason has to fit on one line, so a newline anywhere in it fails the row, even at the
    // very end.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// The limits are probed from outside: offset 70 lies beyond the 63 that a relative address may
// add, and c200 beyond the 96 constants. In the raw rows 0x0000FFFF is the end token. The
// "instruction past the end" row has an instruction token whose length field announces five more
// tokens while only three follow, so the length must be checked against the stream before the
// operands are read.
const SRefusedCase kRefusedCases[] = {
    {"input without dcl", "vs_1_1\ndcl_position0 v0\nmov r0, v3\n", {}, "v3 is read without a dcl"},
    {"tangent input", "vs_1_1\ndcl_tangent0 v0\nmov r0, v0\n", {}, "input usage 6"},
    {"constant past the limit", "vs_1_1\ndcl_position0 v0\nmov r0, c200\n", {}, "c200 is past the 96"},
    {"relative offset past 63",
     "vs_1_1\ndcl_position0 v0\nmov a0.x, v0.x\nmov r0, c[a0.x + 70]\n",
     {},
     "relative offset 70"},
    {"arithmetic on a0", "vs_1_1\ndcl_position0 v0\nadd a0.x, v0, v0\n", {}, "a0 is written by mov"},
    {"vertex shader 3.0", "vs_3_0\ndcl_position0 v0\nmov r0, v0\n", {}, "version 3.0"},
    {"pixel shader", "", {0xFFFF0101u, 0x0000FFFFu}, "not a vertex shader"},
    {"no end token", "", {0xFFFE0101u, 0x02000001u, 0x800F0000u, 0x90E40000u}, "no end token"},
    {"instruction past the end", "", {0xFFFE0101u, 0x05000001u, 0x800F0000u, 0x0000FFFFu}, "past the end"},
    {"no tokens", "", {}, "no tokens"},
};

INSTANTIATE_TEST_SUITE_P(Table, VertexShaderRefusals, ::testing::ValuesIn(kRefusedCases),
                         SCaseNameFromPrint());

// Collects the attribute of eight usage pairs and eight texture sets, then shows that together
// they fill the attribute numbers without a gap or a repeat. Two inputs sharing an attribute would
// overwrite each other's vertex data.
TEST(VertexShaderAttributes, EachUsageHasItsOwnAttribute)
{
    std::vector<int32_t> seen;
    const std::pair<uint32_t, uint32_t> kUsages[] = {
        {D3DDECLUSAGE_POSITION, 0}, {D3DDECLUSAGE_POSITION, 1},    {D3DDECLUSAGE_BLENDWEIGHT, 0},
        {D3DDECLUSAGE_NORMAL, 0},   {D3DDECLUSAGE_COLOR, 0},       {D3DDECLUSAGE_COLOR, 1},
        {D3DDECLUSAGE_PSIZE, 0},    {D3DDECLUSAGE_BLENDINDICES, 0}};
    for (const auto& [usage, index] : kUsages)
        seen.push_back(GlShaderAttribute(usage, index));
    for (uint32_t set = 0; set < 8; ++set)
        seen.push_back(GlShaderAttribute(D3DDECLUSAGE_TEXCOORD, set));
    std::vector<int32_t> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, value i must stand at index i. If two usages both gave 5, index 6 would hold
    // 5 and fail. The loop indexes up to kGlShaderAttributes without a size check, so the 16
    // values collected above must be at least that many.
    for (int32_t i = 0; i < static_cast<int32_t>(kGlShaderAttributes); ++i)
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    EXPECT_EQ(GlShaderAttribute(D3DDECLUSAGE_POSITION, 0), 0); // aliases OpenGL's vertex position
    EXPECT_EQ(GlShaderAttribute(D3DDECLUSAGE_TANGENT, 0), -1);
    // Texture sets run from 0 to 7, so 8 is the first one refused; like the tangent above, it
    // yields -1 and not some attribute that is already taken.
    EXPECT_EQ(GlShaderAttribute(D3DDECLUSAGE_TEXCOORD, 8), -1);
}
} // namespace

namespace
{
// Constant limit for pixel shaders, kept apart from the vertex limit. It is an upper bound only:
// the declared array still ends at the highest constant read.
constexpr uint32_t kPixelConstants = 32;

/// Assembles pixel shader text and translates it with the fog and the stages holding cube maps given.
bool TranslatePixel(const std::string& text, std::string* pProgram, std::string* pError,
                    EGlProgramFog fog = EGlProgramFog::None, uint32_t cubeStages = 0)
{
    SShaderProgram program;
    std::string errors;
    if (!AssembleShaderText(text.data(), text.size(), &program, &errors))
    {
        *pError = "assembly: " + errors;
        return false;
    }
    const std::vector<uint32_t> tokens = EncodeShader(program);
    // Fog and cube stages are passed beside the tokens because the shader text does not carry
    // them. The same shader can therefore translate into different programs, as the tests of the
    // fog option and of the stage textures check.
    return TranslatePixelShader(tokens.data(), tokens.size(), kPixelConstants, fog, cubeStages, pProgram,
                                pError);
}

/// The instructions of a fragment program: what follows the declarations, before END.
std::string PixelBody(const std::string& program)
{
    std::string body;
    size_t at = 0;
    while (at < program.size())
    {
        const size_t end = program.find('\n', at);
        const std::string line = program.substr(at, end - at);
        at = end == std::string::npos ? program.size() : end + 1;
        // Differs from the vertex filter in what can appear: OPTION lines are dropped, and inputs
        // need no ATTRIB since they are named in place, as in fragment.color.primary. The MAX and
        // MIN lines that clamp constants are instructions, so they stay and the rows must list
        // them. So does the final write to result.color.
        if (line.rfind("!!", 0) == 0 || line.rfind("OPTION", 0) == 0 || line.rfind("PARAM", 0) == 0 ||
            line.rfind("TEMP", 0) == 0 || line == "END")
            continue;
        body += line + "\n";
    }
    return body;
}

// The version line belongs to each row because it changes the translation. Shader model 1 rows
// read constants through clamped copies and end by copying r0 to the output; ps_2_0 rows read c[n]
// directly and write the output through oC0.
struct SPixelCase
{
    const char* pName;
    const char* pAssembly; ///< the whole shader
    // Helper registers appear here by name: k holds a clamped constant, m a source after its
    // modifier, sd a result before its shift or saturation, cs a copy for co-issued pairs, and s0
    // a scratch value. Renaming one in the translator breaks these rows.
    const char* pArb;      ///< the instructions expected
};

void PrintTo(const SPixelCase& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class PixelShaderInstructions : public ::testing::TestWithParam<SPixelCase>
{
};

TEST_P(PixelShaderInstructions, TranslateToTheirArbInstructions)
{
    const SPixelCase& c = GetParam();
    std::string program;
    std::string error;
    ASSERT_TRUE(TranslatePixel(c.pAssembly, &program, &error)) << error;
    EXPECT_EQ(PixelBody(program), c.pArb) << program;
}

const SPixelCase kPixelCases[] = {
    {"ps_1_1 texture times colour", "ps_1_1\ntex t0\nmul r0, t0, v0\n",
     "TEX t0, fragment.texcoord[0], texture[0], 2D;\nMUL r0, t0, fragment.color.primary;\n"
     "MOV result.color, r0;\n"},
    {"ps_1_1 co-issued colour and alpha", "ps_1_1\ntex t1\nmul r0.rgb, t1, v1\n+mov r0.a, c2\n",
     "MAX k2, c[2], -1.0;\nMIN k2, k2, 1.0;\n"
     "TEX t1, fragment.texcoord[1], texture[1], 2D;\nMUL r0.xyz, t1, fragment.color.secondary;\n"
     "MOV r0.w, k2;\nMOV result.color, r0;\n"},
    {"ps_1_1 co-issued reads what its partner overwrites as it was",
     "ps_1_1\nmov r0, v0\nmul r0.rgb, r0, v1\n+mov r0.a, r0.b\n",
     "MOV r0, fragment.color.primary;\nMOV cs, r0;\nMUL r0.xyz, r0, fragment.color.secondary;\n"
     "MOV r0.w, cs.zzzz;\nMOV result.color, r0;\n"},
    {"texcoord clamps", "ps_1_1\ntexcoord t2\nmov r0, t2\n",
     "MOV_SAT t2, fragment.texcoord[2];\nMOV r0, t2;\nMOV result.color, r0;\n"},
    {"signed scale", "ps_1_1\ntex t0\ndp3_sat r0, t0_bx2, v0_bx2\n",
     "TEX t0, fragment.texcoord[0], texture[0], 2D;\nMAD m0, t0, 2.0, -1.0;\n"
     "MAD m1, fragment.color.primary, 2.0, -1.0;\nDP3_SAT r0, m0, m1;\nMOV result.color, r0;\n"},
    {"bias, complement, negated bias", "ps_1_1\nadd r0, v0_bias, 1-v1\nsub r0, r0, -v0_bias\n",
     "ADD m0, fragment.color.primary, -0.5;\nSUB m1, 1.0, fragment.color.secondary;\nADD r0, m0, m1;\n"
     "SUB m1, 0.5, fragment.color.primary;\nSUB r0, r0, m1;\nMOV result.color, r0;\n"},
    {"result shifts", "ps_1_1\nmul_x2 r0, v0, v1\nadd_d2 r0.a, r0, v0\n",
     "MUL sd, fragment.color.primary, fragment.color.secondary;\nMUL r0, sd, 2;\n"
     "ADD sd.w, r0, fragment.color.primary;\nMUL r0.w, sd, 0.5;\nMOV result.color, r0;\n"},
    {"saturated shift", "ps_1_1\nmul_x4_sat r0, v0, v1\n",
     "MUL sd, fragment.color.primary, fragment.color.secondary;\nMUL_SAT r0, sd, 4;\n"
     "MOV result.color, r0;\n"},
    {"cnd on r0.a", "ps_1_1\nmov r0, v0\ncnd r0, r0.a, c0, c1\n",
     "MAX k0, c[0], -1.0;\nMIN k0, k0, 1.0;\nMAX k1, c[1], -1.0;\nMIN k1, k1, 1.0;\n"
     "MOV r0, fragment.color.primary;\nSUB s0, 0.5, r0.wwww;\nCMP r0, s0, k0, k1;\n"
     "MOV result.color, r0;\n"},
    {"lrp", "ps_1_1\nlrp r0, v0.a, c0, v1\n",
     "MAX k0, c[0], -1.0;\nMIN k0, k0, 1.0;\n"
     "LRP r0, fragment.color.primary.wwww, k0, fragment.color.secondary;\nMOV result.color, r0;\n"},
    {"ps_1_4 constants read clamped, with modifiers", "ps_1_4\nmov r0, -c7_bx2\n",
     "MAX k7, c[7], -1.0;\nMIN k7, k7, 1.0;\nMAD m0, k7, -2.0, 1.0;\nMOV r0, m0;\nMOV result.color, r0;\n"},
    {"texkill by coordinates", "ps_1_1\ntexkill t3\nmov r0, v0\n",
     "KIL fragment.texcoord[3].xyzz;\nMOV r0, fragment.color.primary;\nMOV result.color, r0;\n"},
    {"ps_1_4 texld and texcrd", "ps_1_4\ntexld r1, t0\ntexcrd r2.rgb, t3\nphase\nmul r0, r1, r2\n",
     "TEX r1, fragment.texcoord[0], texture[1], 2D;\nMOV r2.xyz, fragment.texcoord[3];\n"
     "MUL r0, r1, r2;\nMOV result.color, r0;\n"},
    {"ps_1_4 dependent read", "ps_1_4\ntexcrd r0.rgb, t0\nphase\ntexld r2, r0\nmov r0, r2\n",
     "MOV r0.xyz, fragment.texcoord[0];\nTEX r2, r0, texture[2], 2D;\nMOV r0, r2;\nMOV result.color, r0;\n"},
    {"ps_2_0 texld", "ps_2_0\ndcl t0.xy\ndcl_2d s3\ntexld r0, t0, s3\nmov oC0, r0\n",
     "TEX r0, fragment.texcoord[0], texture[3], 2D;\nMOV result.color, r0;\n"},
    {"ps_2_0 cube sampler", "ps_2_0\ndcl t0.xyz\ndcl_cube s2\ntexld r0, t0, s2\nmov oC0, r0\n",
     "TEX r0, fragment.texcoord[0], texture[2], CUBE;\nMOV result.color, r0;\n"},
    {"ps_2_0 cmp swaps its choices", "ps_2_0\ndcl v0\ncmp r0, v0, c0, c1\nmov oC0, r0\n",
     "CMP r0, fragment.color.primary, c[1], c[0];\nMOV result.color, r0;\n"},
    {"ps_2_0 scalar instructions",
     "ps_2_0\ndcl v0\nrcp r0.x, v0.y\nrsq r0.y, v0.z\nexp r0.z, v0.w\nmov oC0, r0\n",
     "RCP r0.x, fragment.color.primary.y;\nRSQ r0.y, fragment.color.primary.z;\n"
     "EX2 r0.z, fragment.color.primary.w;\nMOV result.color, r0;\n"},
    {"ps_2_0 log and pow of the magnitude",
     "ps_2_0\ndcl v0\nlog r0, v0.x\npow r0.x, r0.y, c1.z\nmov oC0, r0\n",
     "ABS s0.x, fragment.color.primary.x;\nLG2 r0, s0.x;\nABS s0.x, r0.y;\nPOW r0.x, s0.x, c[1].z;\n"
     "MOV result.color, r0;\n"},
    {"ps_2_0 nrm saturated", "ps_2_0\ndcl t1\nnrm_sat r0.xyz, t1\nmov oC0, r0\n",
     "DP3 s0.w, fragment.texcoord[1], fragment.texcoord[1];\nRSQ s0.w, s0.w;\n"
     "MUL sd.xyz, fragment.texcoord[1], s0.w;\nMOV_SAT r0.xyz, sd;\nMOV result.color, r0;\n"},
    {"ps_2_0 dp2add", "ps_2_0\ndcl t0\ndp2add r0, t0, c0, c1.w\nmov oC0, r0\n",
     "MUL s0, fragment.texcoord[0], c[0];\nADD s0.x, s0.x, s0.y;\nADD r0, s0.x, c[1].w;\n"
     "MOV result.color, r0;\n"},
    {"ps_2_0 sincos", "ps_2_0\ndcl t0\nsincos r0.xy, t0.x, c0, c1\nmov oC0, r0\n",
     "SCS r0.xy, fragment.texcoord[0].x;\nMOV result.color, r0;\n"},
    {"ps_2_0 abs modifier and def",
     "ps_2_0\ndef c4, 0.25, 0.5, 1, 2\ndcl t0\nmul r0, -t0_abs, c4\nmov oC0, r0\n",
     "ABS m0, fragment.texcoord[0];\nMUL r0, -m0, d4;\nMOV result.color, r0;\n"},
    {"ps_2_0 texkill of a register", "ps_2_0\ndcl t0\nmov r1, t0\ntexkill r1\nmov oC0, r1\n",
     "MOV r1, fragment.texcoord[0];\nKIL r1.xyzz;\nMOV result.color, r1;\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, PixelShaderInstructions, ::testing::ValuesIn(kPixelCases),
                         SCaseNameFromPrint());

// A constant set by def is clamped while translating, so 2 and -3 become 1 and -1 in d1 and need
// no instructions. c3 is known only at run time and costs a MAX and a MIN into k3. The same def
// under ps_2_0 must keep 2 and -3.
TEST(PixelShaderProgram, DeclaresConstantsTemporariesAndTheFogOption)
{
    std::string program;
    std::string error;
    // Shader model 1 constants hold values in [-1, 1] only, defined ones too.
    ASSERT_TRUE(TranslatePixel("ps_1_1\ndef c1, 2, 0.5, -3, 1\ntex t0\nmad r0, t0, c3, c1\n", &program,
                               &error, EGlProgramFog::Linear))
        << error;
    EXPECT_EQ(program, "!!ARBfp1.0\n"
                       "OPTION ARB_fog_linear;\n"
                       "PARAM c[4] = { program.env[0..3] };\n"
                       "PARAM d1 = {1, 0.5, -1, 1};\n"
                       "TEMP r0;\n"
                       "TEMP t0;\n"
                       "TEMP k3;\n"
                       "MAX k3, c[3], -1.0;\n"
                       "MIN k3, k3, 1.0;\n"
                       "TEX t0, fragment.texcoord[0], texture[0], 2D;\n"
                       "MAD r0, t0, k3, d1;\n"
                       "MOV result.color, r0;\n"
                       "END\n");
    ASSERT_TRUE(TranslatePixel("ps_2_0\ndef c1, 2, 0.5, -3, 1\nmov r0, c1\nadd r0, r0, c3\nmov oC0, r0\n",
                               &program, &error))
        << error;
    EXPECT_NE(program.find("PARAM d1 = {2, 0.5, -3, 1};"), std::string::npos) << program;
    EXPECT_NE(program.find("ADD r0, r0, c[3];"), std::string::npos)
        << "shader model 2 reads them as they are";
    // The strings include the semicolon, so the Exp search cannot be satisfied by the Exp2 option,
    // whose name begins the same way.
    for (const auto& [fog, pOption] : {std::pair{EGlProgramFog::Exp, "OPTION ARB_fog_exp;\n"},
                                       std::pair{EGlProgramFog::Exp2, "OPTION ARB_fog_exp2;\n"}})
    {
        ASSERT_TRUE(TranslatePixel("ps_1_1\nmov r0, v0\n", &program, &error, fog)) << error;
        EXPECT_NE(program.find(pOption), std::string::npos) << program;
    }
    ASSERT_TRUE(TranslatePixel("ps_1_1\nmov r0, v0\n", &program, &error));
    // The same string held a program with a fog option a moment ago, so this also relies on each
    // translation replacing the text and not adding to it.
    EXPECT_EQ(program.find("OPTION"), std::string::npos) << program;
}

TEST(PixelShaderProgram, ShaderModel1SamplesTheKindOfTextureBoundAtItsStage)
{
    std::string program;
    std::string error;
    // Bit n stands for stage n, so this mask of 2 marks stage 1 alone and stage 0 must stay 2D.
    const uint32_t cubeAtStage1 = 1u << 1;
    ASSERT_TRUE(TranslatePixel("ps_1_1\ntex t0\ntex t1\nmul r0, t0, t1\n", &program, &error,
                               EGlProgramFog::None, cubeAtStage1))
        << error;
    EXPECT_EQ(PixelBody(program), "TEX t0, fragment.texcoord[0], texture[0], 2D;\n"
                                  "TEX t1, fragment.texcoord[1], texture[1], CUBE;\n"
                                  "MUL r0, t0, t1;\nMOV result.color, r0;\n");
    // In ps_1_4 the destination register names the stage: r1 samples texture[1] although its
    // coordinates come from t0. A lookup of the mask by coordinate set would test bit 0 and
    // wrongly give 2D.
    ASSERT_TRUE(TranslatePixel("ps_1_4\ntexld r1, t0\nmov r0, r1\n", &program, &error, EGlProgramFog::None,
                               cubeAtStage1))
        << error;
    EXPECT_NE(program.find("TEX r1, fragment.texcoord[0], texture[1], CUBE;"), std::string::npos) << program;
    // Here the mask and the shader disagree: stage 1 is marked as a cube while s1 is declared 2D.
    // The declaration must win.
    ASSERT_TRUE(TranslatePixel("ps_2_0\ndcl t0.xy\ndcl_2d s1\ntexld r0, t0, s1\nmov oC0, r0\n", &program,
                               &error, EGlProgramFog::None, cubeAtStage1))
        << error;
    EXPECT_NE(program.find("texture[1], 2D;"), std::string::npos)
        << "shader model 2 samples what it declares";
}

// Pixel counterpart of the vertex refusal row, with the same choice between text and raw tokens.
// The error is matched as a part of the reason, so the rest of the wording may change freely.
struct SPixelRefusal
{
    const char* pName;
    std::string assembly; ///< empty for the raw token cases
    std::vector<uint32_t> raw;
    const char* pError;
};

void PrintTo(const SPixelRefusal& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class PixelShaderRefusals : public ::testing::TestWithParam<SPixelRefusal>
{
};

TEST_P(PixelShaderRefusals, GiveOneReasonAndNoProgram)
{
    const SPixelRefusal& c = GetParam();
    std::string program = "untouched";
    std::string error;
    // Both branches translate without fog and without cube stages, the text branch through the
    // default arguments, so a refusal depends on the shader alone.
    const bool bOk = !c.assembly.empty() ? TranslatePixel(c.assembly, &program, &error)
                                         : TranslatePixelShader(c.raw.data(), c.raw.size(), kPixelConstants,
                                                                EGlProgramFog::None, 0, &program, &error);
    EXPECT_FALSE(bOk);
    EXPECT_EQ(program, "untouched");
    EXPECT_NE(error.find(c.pError), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Several rows concern values that would be undefined when drawn: a register read before it is
// written, or an output that is never set. The output differs by version, r0 in shader model 1 and
// oC0 in ps_2_0, so each has its own row. s9 is refused for its declaration alone, since that
// shader never samples it. The rows for texbem, volume samplers, oC1 and _dw pin down features
// that must be reported and not silently dropped.
const SPixelRefusal kPixelRefusals[] = {
    {"vertex shader", "", {0xFFFE0101u, 0x0000FFFFu}, "not a pixel shader"},
    {"pixel shader 3.0", "ps_3_0\nmov oC0, c0\n", {}, "version 3.0"},
    {"r0 never written", "ps_1_1\ntex t0\n", {}, "r0 is never written"},
    {"oC0 never written", "ps_2_0\ndcl t0\nmov r0, t0\n", {}, "oC0 is never written"},
    {"t read before tex", "ps_1_1\nmov r0, t1\n", {}, "t1 is read before tex"},
    {"temporary read before written", "ps_2_0\nadd r0, r1, c0\nmov oC0, r0\n", {}, "r1 is read before"},
    {"sampler without dcl", "ps_2_0\ndcl t0\ntexld r0, t0, s1\nmov oC0, r0\n", {}, "s1 is sampled without"},
    {"volume sampler",
     "ps_2_0\ndcl_volume s0\ndcl t0\ntexld r0, t0, s0\nmov oC0, r0\n",
     {},
     "sampler type 4"},
    {"sampler past the stages", "ps_2_0\ndcl_2d s9\nmov oC0, c0\n", {}, "s9 is past the 8"},
    {"bump mapping", "ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n", {}, "opcode 67"},
    {"second colour output", "ps_2_0\nmov oC1, c0\nmov oC0, c0\n", {}, "result register type 8 index 1"},
    {"projective divide modifier", "ps_1_4\ntexld r0, t0_dw.xyw\n", {}, "source modifier 10"},
    {"no end token", "", {0xFFFF0101u, 0x02000001u, 0x800F0000u, 0x90E40000u}, "no end token"},
    {"no tokens", "", {}, "no tokens"},
};

// The prefix Table is shared with the other suites; the full test names stay distinct because the
// suite name is part of them.
INSTANTIATE_TEST_SUITE_P(Table, PixelShaderRefusals, ::testing::ValuesIn(kPixelRefusals),
                         SCaseNameFromPrint());
} // namespace
