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
constexpr uint32_t kConstants = 96;

/// Assembles vs_1_1 text and translates it; the error text on failure.
bool Translate(const std::string& text, std::string* pProgram, std::string* pError)
{
    SShaderProgram program;
    std::string errors;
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
    std::string body;
    size_t at = 0;
    while (at < program.size())
    {
        const size_t end = program.find('\n', at);
        const std::string line = program.substr(at, end - at);
        at = end == std::string::npos ? program.size() : end + 1;
        if (line.rfind("!!", 0) == 0 || line.rfind("PARAM", 0) == 0 || line.rfind("ATTRIB", 0) == 0 ||
            line.rfind("TEMP", 0) == 0 || line.rfind("ADDRESS", 0) == 0 || line == "END" ||
            line.find("result.position") != std::string::npos)
            continue;
        body += line + "\n";
    }
    return body;
}

struct SOpcodeCase
{
    const char* pName;
    const char* pAssembly; ///< after "vs_1_1", dcl_position0 v0 and dcl_normal0 v1
    const char* pArb;      ///< the instructions expected
};

void PrintTo(const SOpcodeCase& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class VertexShaderOpcodes : public ::testing::TestWithParam<SOpcodeCase>
{
};

TEST_P(VertexShaderOpcodes, TranslateToTheirArbInstructions)
{
    const SOpcodeCase& c = GetParam();
    std::string program;
    std::string error;
    ASSERT_TRUE(
        Translate(std::string("vs_1_1\ndcl_position0 v0\ndcl_normal0 v1\n") + c.pAssembly, &program, &error))
        << error;
    EXPECT_EQ(Body(program), c.pArb) << program;
}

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

INSTANTIATE_TEST_SUITE_P(Table, VertexShaderOpcodes, ::testing::ValuesIn(kOpcodeCases), SCaseNameFromPrint());

TEST(VertexShaderProgram, DeclaresInputsConstantsAndTheDirect3DClipFix)
{
    std::string program;
    std::string error;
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
    EXPECT_TRUE(
        Translate("vs_1_1\ndcl_position0 v0\ndcl_normal0 v1\ndcl_texcoord0 v2\ndcl_blendindices0 v3\n"
                  "mul r0.x, v3.x, c7.x\nmov a0.x, r0.x\nm4x4 r1, v0, c[a0.x + 8]\nm4x4 oPos, r1, c0\n"
                  "dp3 r2.x, v1, c4\nmax r2.x, r2.x, c6.w\nmad oD0, c5, r2.x, c6\nmov oT0.xy, v2\n",
                  &program, &error))
        << error;
    EXPECT_NE(program.find("ATTRIB v3 = vertex.attrib[7];"), std::string::npos) << program;
}

struct SRefusedCase
{
    const char* pName;
    std::string tokens; ///< vs_1_1 assembly; empty for the raw token cases below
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
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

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
    for (int32_t i = 0; i < static_cast<int32_t>(kGlShaderAttributes); ++i)
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    EXPECT_EQ(GlShaderAttribute(D3DDECLUSAGE_POSITION, 0), 0); // aliases OpenGL's vertex position
    EXPECT_EQ(GlShaderAttribute(D3DDECLUSAGE_TANGENT, 0), -1);
    EXPECT_EQ(GlShaderAttribute(D3DDECLUSAGE_TEXCOORD, 8), -1);
}
} // namespace
