// Texture stages as fragment programs: which setups need one, the program of a setup, and what is refused.
#include "platform/d3d9/gl/GlStageProgram.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

using namespace platform::d3d9;

namespace
{
/// A stage with colour `op` (ARG1, ARG2, ARG0 given) and the alpha selecting the first argument's alpha.
SGlStage StageOf(DWORD op, DWORD arg1, DWORD arg2, DWORD arg0 = D3DTA_CURRENT)
{
    // The array index is the argument number, so ARG0, the third operand that LERP and MULTIPLYADD
    // read, sits at index 0 although it comes last in the parameters.
    SGlStage stage;
    stage.colorOp = op;
    stage.aColorArgs[0] = arg0;
    stage.aColorArgs[1] = arg1;
    stage.aColorArgs[2] = arg2;
    // SELECTARG1 reads index 1 only, so the alpha is the diffuse alpha whatever `arg1` the colour
    // takes.
    stage.alphaOp = D3DTOP_SELECTARG1;
    stage.aAlphaArgs[1] = D3DTA_DIFFUSE;
    return stage;
}

struct SNeedCase
{
    const char* pName;
    std::vector<SGlStage> stages;
    bool bNeeded;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SNeedCase; without it a failing case would print as raw bytes.
void PrintTo(const SNeedCase& c, std::ostream* pOut)
{
    *pOut << c.pName;
}

class StageProgramNeed : public ::testing::TestWithParam<SNeedCase>
{
};

TEST_P(StageProgramNeed, OnlyWhenTheCombinersCannotDrawTheStages)
{
    const SNeedCase& c = GetParam();
    EXPECT_EQ(GlStagesNeedProgram(c.stages.data(), static_cast<uint32_t>(c.stages.size())), c.bNeeded);
}

SGlStage WithResult(SGlStage stage, DWORD result)
{
    stage.resultArg = result;
    return stage;
}

// Only ARG1 of the alpha is replaced; its other arguments stay as the given stage has them. The
// stage is a copy, so these helpers can be nested.
SGlStage WithAlpha(SGlStage stage, DWORD op, DWORD arg1)
{
    stage.alphaOp = op;
    stage.aAlphaArgs[1] = arg1;
    return stage;
}

// Most rows vary one thing against the plain modulate. The last two hold a feature that would need
// a program if it were read: SELECTARG1 never looks at ARG2, and a disabled stage ends the chain
// before the ADDSMOOTH behind it.
const SNeedCase kNeedCases[] = {
    {"modulate", {StageOf(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE)}, false},
    {"lerp", {StageOf(D3DTOP_LERP, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTA_TFACTOR)}, false},
    {"add smooth", {StageOf(D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE)}, true},
    {"multiply add", {StageOf(D3DTOP_MULTIPLYADD, D3DTA_TEXTURE, D3DTA_DIFFUSE)}, true},
    {"specular argument", {StageOf(D3DTOP_ADD, D3DTA_SPECULAR, D3DTA_DIFFUSE)}, true},
    {"specular alpha",
     {StageOf(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE),
      WithAlpha(StageOf(D3DTOP_SELECTARG1, D3DTA_CURRENT, D3DTA_DIFFUSE), D3DTOP_MODULATE, D3DTA_SPECULAR)},
     true},
    {"temporary result",
     {WithResult(StageOf(D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE), D3DTA_TEMP)},
     true},
    {"unused specular argument", {StageOf(D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_SPECULAR)}, false},
    {"past the first disabled stage",
     {StageOf(D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE),
      StageOf(D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE)},
     false},
};

INSTANTIATE_TEST_SUITE_P(Table, StageProgramNeed, ::testing::ValuesIn(kNeedCases), SCaseNameFromPrint());

TEST(StageProgram, ChainsTheStagesThroughCurrentAndTemporaryWithClampedResults)
{
    // Stage 0 writes the temporary, so the current colour is still the diffuse one when stage 1
    // reads both. Stage 2 is disabled and adds no instructions, though it is counted in the 3
    // passed below.
    SGlStage stages[3] = {WithResult(StageOf(D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR), D3DTA_TEMP),
                          StageOf(D3DTOP_ADDSMOOTH, D3DTA_CURRENT, D3DTA_TEMP | D3DTA_COMPLEMENT),
                          StageOf(D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_DIFFUSE)};
    stages[0].bCube = true;
    // A disabled alpha passes the current alpha on, which is the `MOV res.w, cur.w` below.
    stages[1].alphaOp = D3DTOP_DISABLE;
    std::string program;
    std::string error;
    ASSERT_TRUE(TranslateTextureStages(stages, 3, true, EGlProgramFog::Exp, &program, &error)) << error;
    // The text is compared exactly, register names and order included. Add smooth is a1 + a2 - a1
    // * a2, computed as (1 - a1) * a2 + a1: with cur 0.5 and tmp 0.25, a2 is 0.75, s is 0.5 and
    // the result 0.875. The specular colour is added last, to xyz only, leaving alpha alone.
    EXPECT_EQ(program, "!!ARBfp1.0\n"
                       "OPTION ARB_fog_exp;\n"
                       "TEMP cur, tmp, tex, res, a0, a1, a2, s, u;\n"
                       "MOV cur, fragment.color.primary;\n"
                       "MOV tmp, 0.0;\n"
                       "TEX tex, fragment.texcoord[0], texture[0], CUBE;\n"
                       "MOV a1, tex;\n"
                       "MOV a2, state.texenv[0].color;\n"
                       "MUL_SAT res.xyz, a1, a2;\n"
                       "MOV a1, fragment.color.primary;\n"
                       "MOV_SAT res.w, a1;\n"
                       "MOV tmp, res;\n"
                       "MOV a1, cur;\n"
                       "SUB a2, 1.0, tmp;\n"
                       "SUB s, 1.0, a1;\n"
                       "MAD_SAT res.xyz, s, a2, a1;\n"
                       "MOV res.w, cur.w;\n"
                       "MOV cur, res;\n"
                       "ADD_SAT cur.xyz, cur, fragment.color.secondary;\n"
                       "MOV result.color, cur;\n"
                       "END\n");
}

TEST(StageProgram, RefusesWhatItCannotExpressWithOneLine)
{
    // Refused in turn for the colour operation, for a colour argument and for the alpha operation.
    // The last two keep ADDSMOOTH, which the test above translates, so the refusal comes from the
    // other part.
    for (const SGlStage& stage : {StageOf(D3DTOP_BUMPENVMAP, D3DTA_TEXTURE, D3DTA_DIFFUSE),
                                  StageOf(D3DTOP_ADDSMOOTH, D3DTA_CONSTANT, D3DTA_DIFFUSE),
                                  WithAlpha(StageOf(D3DTOP_ADDSMOOTH, D3DTA_TEXTURE, D3DTA_DIFFUSE),
                                            D3DTOP_MODULATEALPHA_ADDCOLOR, D3DTA_TEXTURE)})
    {
        // A marker value, so that a partly written program would show up after a refusal.
        std::string program = "untouched";
        std::string error;
        EXPECT_FALSE(TranslateTextureStages(&stage, 1, false, EGlProgramFog::None, &program, &error));
        EXPECT_EQ(program, "untouched");
        // Each stage is passed as an array of one, hence index 0 in the message.
        EXPECT_NE(error.find("stage 0"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}
} // namespace
