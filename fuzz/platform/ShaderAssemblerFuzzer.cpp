// Feeds arbitrary text to the shader assembler; what it accepts must encode to a token stream whose
// instruction lengths walk exactly to the end token.
#include "platform/d3d9/ShaderAssembler.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::d3d9::SShaderProgram program;
    std::string errors;
    if (!platform::d3d9::AssembleShaderText(reinterpret_cast<const char*>(data), size, &program, &errors))
    {
        if (errors.empty())
            std::abort();
        return 0;
    }
    const std::vector<uint32_t> tokens = platform::d3d9::EncodeShader(program);
    size_t at = 1;
    while (at < tokens.size() - 1)
        at += 1 + ((tokens[at] >> 24) & 0xF);
    if (at != tokens.size() - 1 || tokens.back() != 0x0000FFFFu)
        std::abort();
    return 0;
}
