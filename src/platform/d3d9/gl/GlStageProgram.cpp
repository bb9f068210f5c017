// Texture stages as an ARB fragment program, for stage setups texture_env_combine cannot express.
#include "platform/d3d9/gl/GlStageProgram.h"

#include "platform/d3d9/gl/GlTables.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
/// The arguments an operation reads, one bit each: ARG0 1, ARG1 2, ARG2 4; 0 for operations no program
/// here expresses.
uint32_t ArgumentsRead(DWORD op)
{
    switch (op)
    {
    // Bit i of the mask stands for pArgs[i], so 2 means that only ARG1 is read. Arguments outside
    // the mask are neither checked nor loaded, so stale values in unused slots cannot make a stage
    // fail.
    case D3DTOP_SELECTARG1:
        return 2;
    case D3DTOP_SELECTARG2:
        return 4;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP:
        return 7;
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_ADDSIGNED2X:
    case D3DTOP_SUBTRACT:
    case D3DTOP_ADDSMOOTH:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
    case D3DTOP_BLENDCURRENTALPHA:
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
    case D3DTOP_MODULATECOLOR_ADDALPHA:
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
    case D3DTOP_DOTPRODUCT3:
        return 6;
    default:
        return 0;
    }
}

// Asks the combiner tables whether one half of a stage, colour or alpha, fits texture_env_combine.
// The translated values land in locals and are dropped, because only success or refusal matters
// here.
bool CombinerCanDo(DWORD op, const DWORD* pArgs, bool bAlpha, bool bFirstStage)
{
    SGlCombine combine{};
    if (!GlCombineOp(op, bAlpha, &combine))
        return false;
    const uint32_t read = ArgumentsRead(op);
    SGlCombineArg arg{};
    for (uint32_t i = 0; i < 3; ++i)
        if ((read >> i & 1u) != 0 && !GlCombineArgument(pArgs[i], bAlpha, bFirstStage, &arg))
            return false;
    return true;
}

// Builds the program text stage by stage: sample into tex, compute colour into res.xyz and alpha
// into res.w, then copy res to cur or tmp. Gathering both halves in res means the destination
// register is chosen once, at the end of the stage.
class CStageTranslator
{
public:
    // The error string is held by reference, so the pointer must not be null and the string must
    // outlive the translator.
    explicit CStageTranslator(std::string* pError) : m_error(*pError) {}

    bool Run(const SGlStage* pStages, uint32_t count, bool bSpecular, EGlProgramFog fog,
             std::string* pProgram)
    {
        // Stage 0 has no predecessor, so its current colour is the diffuse one. tmp is cleared
        // because a stage may read it before any stage has written it, and an ARB temporary has no
        // defined value until then.
        m_body = "MOV cur, fragment.color.primary;\nMOV tmp, 0.0;\n";
        for (uint32_t stage = 0; stage < count && pStages[stage].colorOp != D3DTOP_DISABLE; ++stage)
            if (!Stage(pStages[stage], stage))
                return false;
        // Only xyz is written, so the alpha the stages produced reaches the output unchanged.
        if (bSpecular) // Direct3D adds the specular colour after the stages
            m_body += "ADD_SAT cur.xyz, cur, fragment.color.secondary;\n";
        m_body += "MOV result.color, cur;\n";
        // The header must come first and options must precede declarations and instructions, so
        // the body is built separately and joined here. With a fog option OpenGL fogs the
        // program's result itself, and the body needs no fog instructions.
        std::string text = "!!ARBfp1.0\n";
        text += fog == EGlProgramFog::Linear ? "OPTION ARB_fog_linear;\n"
                : fog == EGlProgramFog::Exp  ? "OPTION ARB_fog_exp;\n"
                : fog == EGlProgramFog::Exp2 ? "OPTION ARB_fog_exp2;\n"
                                             : "";
        text += "TEMP cur, tmp, tex, res, a0, a1, a2, s, u;\n";
        *pProgram = text + m_body + "END\n";
        return true;
    }

private:
    // Returns false so a caller can record the reason and leave in one statement. Text emitted
    // before the failure stays in m_body, because Run writes *pProgram only at its end.
    bool Fail(const std::string& why)
    {
        m_error = why;
        return false;
    }

    void Emit(const std::string& line) { m_body += line + ";\n"; }

    static bool ReadsTexture(DWORD op, const DWORD* pArgs)
    {
        // These two operations take texture alpha as a factor even when no argument names the
        // texture: BLENDTEXTUREALPHA of diffuse and current still needs tex.w.
        if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM)
            return true;
        const uint32_t read = ArgumentsRead(op);
        for (uint32_t i = 0; i < 3; ++i)
            if ((read >> i & 1u) != 0 && (pArgs[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
                return true;
        return false;
    }

    bool Stage(const SGlStage& stage, uint32_t index)
    {
        // One sample serves both halves of the stage and has to be emitted before them. tex is
        // shared between stages, so each stage that reads it must refill it or it would see an
        // earlier stage's texel.
        const bool bAlphaOn = stage.alphaOp != D3DTOP_DISABLE;
        if (ReadsTexture(stage.colorOp, stage.aColorArgs) ||
            (bAlphaOn && ReadsTexture(stage.alphaOp, stage.aAlphaArgs)))
            Emit("TEX tex, fragment.texcoord[" + std::to_string(index) + "], texture[" +
                 std::to_string(index) + "], " + (stage.bCube ? "CUBE" : "2D"));
        if (!Operation(stage.colorOp, stage.aColorArgs, false, index))
            return false;
        // A dot product fills all four channels; an alpha left disabled keeps the current one.
        if (stage.colorOp != D3DTOP_DOTPRODUCT3)
        {
            if (!bAlphaOn)
                Emit("MOV res.w, cur.w");
            else if (!Operation(stage.alphaOp, stage.aAlphaArgs, true, index))
                return false;
        }
        // A stage aimed at tmp leaves cur as it was for the next stage. The final output is taken
        // from cur, so a value left in tmp shows only if a later stage reads it.
        if (stage.resultArg == D3DTA_TEMP)
            Emit("MOV tmp, res");
        else if (stage.resultArg == D3DTA_CURRENT)
            Emit("MOV cur, res");
        else
            return Fail("stage " + std::to_string(index) + " result register " +
                        std::to_string(stage.resultArg) + " is not translated");
        return true;
    }

    /// The argument in a temporary register aN (its modifiers applied), so that components can be picked.
    bool Argument(DWORD arg, uint32_t slot, uint32_t stage, std::string* pText)
    {
        std::string base;
        switch (arg & D3DTA_SELECTMASK)
        {
        case D3DTA_DIFFUSE:
            base = "fragment.color.primary";
            break;
        case D3DTA_CURRENT:
            base = "cur";
            break;
        case D3DTA_TEXTURE:
            base = "tex";
            break;
        case D3DTA_TFACTOR:
            // Whatever the stage, the texture factor comes from unit 0's environment colour, so it
            // has to be set on that unit.
            base = "state.texenv[0].color";
            break;
        case D3DTA_SPECULAR:
            base = "fragment.color.secondary";
            break;
        case D3DTA_TEMP:
            base = "tmp";
            break;
        default:
            return Fail("stage " + std::to_string(stage) + " argument " + std::to_string(arg) +
                        " is not translated");
        }
        // Unknown modifier bits are refused, since ignoring them would draw the stage with a
        // modifier silently lost.
        if ((arg & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) != 0)
            return Fail("stage " + std::to_string(stage) + " argument " + std::to_string(arg) +
                        " is not translated");
        *pText = "a" + std::to_string(slot);
        // Alpha replication applies before the complement, so both flags together give 1 - alpha
        // in each channel: an alpha of 0.25 loads 0.75.
        const std::string source = base + ((arg & D3DTA_ALPHAREPLICATE) != 0 ? ".wwww" : "");
        if ((arg & D3DTA_COMPLEMENT) != 0)
            Emit("SUB " + *pText + ", 1.0, " + source);
        else
            Emit("MOV " + *pText + ", " + source);
        return true;
    }

    // Emits one half of a stage. The alpha call reuses a0 to a2, which works because the colour
    // result is already in res.xyz. Clamping sits on the final instruction, so intermediate values
    // in s may leave [0, 1].
    bool Operation(DWORD op, const DWORD* pArgs, bool bAlpha, uint32_t stage)
    {
        const uint32_t read = ArgumentsRead(op);
        const bool bColourOnly = op == D3DTOP_MODULATEALPHA_ADDCOLOR || op == D3DTOP_MODULATECOLOR_ADDALPHA ||
                                 op == D3DTOP_MODULATEINVALPHA_ADDCOLOR ||
                                 op == D3DTOP_MODULATEINVCOLOR_ADDALPHA || op == D3DTOP_DOTPRODUCT3;
        // A zero mask stops unknown operations before they can reach the switch's LERP default.
        if (read == 0 || (bAlpha && bColourOnly))
            return Fail(std::string("stage ") + std::to_string(stage) + (bAlpha ? " alpha" : " colour") +
                        " operation " + std::to_string(op) + " is not translated");
        std::string a[3];
        for (uint32_t i = 0; i < 3; ++i)
            if ((read >> i & 1u) != 0 && !Argument(pArgs[i], i, stage, &a[i]))
                return false;
        const std::string r = bAlpha ? "res.w" : "res.xyz";
        switch (op)
        {
        case D3DTOP_SELECTARG1:
            Emit("MOV_SAT " + r + ", " + a[1]);
            break;
        case D3DTOP_SELECTARG2:
            Emit("MOV_SAT " + r + ", " + a[2]);
            break;
        case D3DTOP_MODULATE:
            Emit("MUL_SAT " + r + ", " + a[1] + ", " + a[2]);
            break;
        case D3DTOP_MODULATE2X:
        case D3DTOP_MODULATE4X:
            // Clamping follows the scale: 0.75 times 0.75 is 0.5625, doubled to 1.125 and stored
            // as 1.
            Emit("MUL s, " + a[1] + ", " + a[2]);
            Emit("MUL_SAT " + r + ", s, " + (op == D3DTOP_MODULATE2X ? "2.0" : "4.0"));
            break;
        case D3DTOP_ADD:
            Emit("ADD_SAT " + r + ", " + a[1] + ", " + a[2]);
            break;
        case D3DTOP_ADDSIGNED:
            Emit("ADD s, " + a[1] + ", " + a[2]);
            // The bias is applied before clamping: 0.75 + 0.5 gives 1.25, then 0.75. Clamping the
            // sum first would give 0.5.
            Emit("ADD_SAT " + r + ", s, -0.5");
            break;
        case D3DTOP_ADDSIGNED2X:
            Emit("ADD s, " + a[1] + ", " + a[2]);
            // 2 (s - 0.5) is written as 2 s - 1 to fit one MAD.
            Emit("MAD_SAT " + r + ", s, 2.0, -1.0");
            break;
        case D3DTOP_SUBTRACT:
            Emit("SUB_SAT " + r + ", " + a[1] + ", " + a[2]);
            break;
        case D3DTOP_ADDSMOOTH: // a1 + a2 - a1 a2
            Emit("SUB s, 1.0, " + a[1]);
            Emit("MAD_SAT " + r + ", s, " + a[2] + ", " + a[1]);
            break;
        case D3DTOP_BLENDDIFFUSEALPHA:
            // LRP weights its second operand by the first, so a factor of 1 yields a1 and 0 yields
            // a2.
            Emit("LRP_SAT " + r + ", fragment.color.primary.w, " + a[1] + ", " + a[2]);
            break;
        case D3DTOP_BLENDTEXTUREALPHA:
            Emit("LRP_SAT " + r + ", tex.w, " + a[1] + ", " + a[2]);
            break;
        case D3DTOP_BLENDFACTORALPHA:
            Emit("LRP_SAT " + r + ", state.texenv[0].color.w, " + a[1] + ", " + a[2]);
            break;
        case D3DTOP_BLENDCURRENTALPHA:
            Emit("LRP_SAT " + r + ", cur.w, " + a[1] + ", " + a[2]);
            break;
        case D3DTOP_BLENDTEXTUREALPHAPM: // a1 + a2 (1 - texture alpha)
            Emit("SUB s, 1.0, tex.w");
            Emit("MAD_SAT " + r + ", " + a[2] + ", s, " + a[1]);
            break;
        case D3DTOP_MODULATEALPHA_ADDCOLOR:
            Emit("MAD_SAT " + r + ", " + a[1] + ".w, " + a[2] + ", " + a[1]);
            break;
        case D3DTOP_MODULATECOLOR_ADDALPHA:
            Emit("MAD_SAT " + r + ", " + a[1] + ", " + a[2] + ", " + a[1] + ".w");
            break;
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
            Emit("SUB s, 1.0, " + a[1] + ".w");
            Emit("MAD_SAT " + r + ", s, " + a[2] + ", " + a[1]);
            break;
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
            Emit("SUB s, 1.0, " + a[1]);
            Emit("MAD_SAT " + r + ", s, " + a[2] + ", " + a[1] + ".w");
            break;
        case D3DTOP_DOTPRODUCT3: // 4 (a1 - 0.5) . (a2 - 0.5) in every channel
            Emit("SUB s, " + a[1] + ", 0.5");
            Emit("SUB u, " + a[2] + ", 0.5");
            Emit("DP3 s, s, u");
            // res has no write mask here, which is why Stage skips the alpha operation after a dot
            // product.
            Emit("MUL_SAT res, s, 4.0");
            break;
        case D3DTOP_MULTIPLYADD:
            Emit("MAD_SAT " + r + ", " + a[1] + ", " + a[2] + ", " + a[0]);
            break;
        // An operation added to ArgumentsRead needs its own case above, or it would be emitted as
        // LERP.
        default: // D3DTOP_LERP
            Emit("LRP_SAT " + r + ", " + a[0] + ", " + a[1] + ", " + a[2]);
            break;
        }
        return true;
    }

    std::string& m_error;
    std::string m_body;
};
} // namespace

// A single unsuitable stage is enough to answer true. That does not promise a translation: an
// operation that neither the combiner nor ArgumentsRead knows also makes TranslateTextureStages
// fail.
bool GlStagesNeedProgram(const SGlStage* pStages, uint32_t count)
{
    for (uint32_t stage = 0; stage < count && pStages[stage].colorOp != D3DTOP_DISABLE; ++stage)
    {
        const SGlStage& s = pStages[stage];
        if (s.resultArg != D3DTA_CURRENT || !CombinerCanDo(s.colorOp, s.aColorArgs, false, stage == 0) ||
            (s.alphaOp != D3DTOP_DISABLE && !CombinerCanDo(s.alphaOp, s.aAlphaArgs, true, stage == 0)))
            return true;
    }
    return false;
}

bool TranslateTextureStages(const SGlStage* pStages, uint32_t count, bool bSpecular, EGlProgramFog fog,
                            std::string* pProgram, std::string* pError)
{
    // Working on locals leaves *pProgram untouched on failure and lets pError be null; pProgram
    // must be valid.
    std::string error;
    CStageTranslator translator(&error);
    std::string program;
    if (!translator.Run(pStages, count, bSpecular, fog, &program))
    {
        if (pError != nullptr)
            *pError = error;
        return false;
    }
    *pProgram = std::move(program);
    return true;
}
} // namespace platform::d3d9
