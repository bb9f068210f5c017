// Texture stages as an ARB fragment program, for stage setups texture_env_combine cannot express.
#pragma once

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/gl/GlShaderText.h"

#include <cstdint>
#include <string>

namespace platform::d3d9
{
/// What the program reads of one texture stage.
struct SGlStage
{
    DWORD colorOp = D3DTOP_DISABLE;
    DWORD aColorArgs[3] = {}; ///< ARG0, ARG1, ARG2
    DWORD alphaOp = D3DTOP_DISABLE;
    DWORD aAlphaArgs[3] = {};
    DWORD resultArg = D3DTA_CURRENT;
    bool bCube = false; ///< the stage's texture is a cube map
};

/// True when a stage before the first disabled one uses an operation, an argument or a result register that
/// texture_env_combine has no form for (specular, temporary register, ADDSMOOTH, MULTIPLYADD ...).
bool GlStagesNeedProgram(const SGlStage* pStages, uint32_t count);

/// The stages up to the first disabled one as an ARB fragment program: stage n samples texture[n] with
/// texture coordinates n, the texture factor is state.texenv[0].color, each stage's result is clamped to
/// [0, 1] as Direct3D does, the specular colour is added at the end when `bSpecular`. False with one line in
/// `pError` for what it cannot express (bump mapping, premodulation, per-stage constants).
bool TranslateTextureStages(const SGlStage* pStages, uint32_t count, bool bSpecular, EGlProgramFog fog,
                            std::string* pProgram, std::string* pError);
} // namespace platform::d3d9
