// The shader assembler: one line per instruction, each operand checked against the register limits.
#include "platform/d3d9/ShaderAssembler.h"

#include "platform/d3d9/D3DX9.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// Bounds the stored instructions; blank lines, comments and the version line don't count.
constexpr size_t kMaxInstructions = 4096;

// One mnemonic and the operands it takes. Two names may share an opcode with different operand
// counts, as tex and texld do with 66.
struct SOpcode
{
    const char* name;
    uint16_t opcode;
    // Source counts leave out the destination: sincos, with 1 to 3 sources and a destination,
    // takes 2 to 4 operands in the text.
    uint8_t minSources;
    uint8_t maxSources;
    // Whether the first operand goes through Dest and is encoded as a destination token. It is set
    // for texkill too, whose single register travels in that place.
    bool bDest;
};

// Opcode numbers are Direct3D 9's.
constexpr SOpcode kOpcodes[] = {
    {"nop", 0, 0, 0, false},         {"mov", 1, 1, 1, true},           {"add", 2, 2, 2, true},
    {"sub", 3, 2, 2, true},          {"mad", 4, 3, 3, true},           {"mul", 5, 2, 2, true},
    {"rcp", 6, 1, 1, true},          {"rsq", 7, 1, 1, true},           {"dp3", 8, 2, 2, true},
    {"dp4", 9, 2, 2, true},          {"min", 10, 2, 2, true},          {"max", 11, 2, 2, true},
    {"slt", 12, 2, 2, true},         {"sge", 13, 2, 2, true},          {"exp", 14, 1, 1, true},
    {"log", 15, 1, 1, true},         {"lit", 16, 1, 1, true},          {"dst", 17, 2, 2, true},
    {"lrp", 18, 3, 3, true},         {"frc", 19, 1, 1, true},          {"m4x4", 20, 2, 2, true},
    {"m4x3", 21, 2, 2, true},        {"m3x4", 22, 2, 2, true},         {"m3x3", 23, 2, 2, true},
    {"m3x2", 24, 2, 2, true},        {"pow", 32, 2, 2, true},          {"crs", 33, 2, 2, true},
    {"sgn", 34, 3, 3, true},         {"abs", 35, 1, 1, true},          {"nrm", 36, 1, 1, true},
    {"sincos", 37, 1, 3, true},      {"mova", 46, 1, 1, true},         {"texcoord", 64, 0, 1, true},
    {"texcrd", 64, 1, 1, true},      {"texkill", 65, 0, 0, true},      {"tex", 66, 0, 0, true},
    {"texld", 66, 1, 2, true},       {"texbem", 67, 1, 1, true},       {"texbeml", 68, 1, 1, true},
    {"texreg2ar", 69, 1, 1, true},   {"texreg2gb", 70, 1, 1, true},    {"texm3x2pad", 71, 1, 1, true},
    {"texm3x2tex", 72, 1, 1, true},  {"texm3x3pad", 73, 1, 1, true},   {"texm3x3tex", 74, 1, 1, true},
    {"texm3x3spec", 76, 2, 2, true}, {"texm3x3vspec", 77, 1, 1, true}, {"expp", 78, 1, 1, true},
    {"logp", 79, 1, 1, true},        {"cnd", 80, 3, 3, true},          {"texreg2rgb", 82, 1, 1, true},
    {"texdp3tex", 83, 1, 1, true},   {"texm3x2depth", 84, 1, 1, true}, {"texdp3", 85, 1, 1, true},
    {"texm3x3", 86, 1, 1, true},     {"texdepth", 87, 0, 0, true},     {"cmp", 88, 3, 3, true},
    {"bem", 89, 2, 2, true},         {"dp2add", 90, 3, 3, true},       {"phase", kOpPhase, 0, 0, false},
};

// A usage name as written after "dcl_", without its trailing index.
struct SUsage
{
    const char* name;
    // Goes unchanged into the low bits of the declaration token.
    uint8_t usage;
};
constexpr SUsage kUsages[] = {{"position", 0},   {"blendweight", 1}, {"blendindices", 2}, {"normal", 3},
                              {"psize", 4},      {"texcoord", 5},    {"tangent", 6},      {"binormal", 7},
                              {"tessfactor", 8}, {"positiont", 9},   {"color", 10},       {"fog", 11},
                              {"depth", 12},     {"sample", 13}};

// The cast to unsigned char matters: tolower is undefined for negative values, which a plain char
// can hold for bytes above 127.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Narrows the view without copying, so the result lives only as long as the caller's text.
// Carriage returns count as space, which is how lines ending in CR LF come out right.
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Accepts decimal digits only, with no sign or spaces. Five digits at most keep the sum at 99999
// or below, so it can't overflow. On failure *pValue is left as it was.
bool ParseUnsigned(std::string_view text, uint32_t* pValue)
{
    if (text.empty() || text.size() > 5)
        return false;
    uint32_t value = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    *pValue = value;
    return true;
}

// Turns lines into instructions of the program it was given. Line must be called in text order, as
// the first line with content fixes the shader kind and version that later register checks depend
// on, and Finish comes last. An instruction is stored only once every part of it has passed; a bad
// one adds an error and assembly goes on, so one run can report several mistakes.
class CAssembler
{
public:
    CAssembler(SShaderProgram* pProgram, std::string* pErrors) : m_program(*pProgram), m_errors(*pErrors) {}

    // Takes one line without its newline; the number is kept for error messages and for the
    // instruction itself.
    void Line(std::string_view line, uint32_t number)
    {
        m_uLine = number;
        // Both markers are cut in turn, so whichever comes first in the line ends it: "mov r0, c0
        // ; a // b" loses "// b" first and then "; a".
        for (const char* marker : {"//", ";"})
        {
            const size_t cut = line.find(marker);
            if (cut != std::string_view::npos)
                line = line.substr(0, cut);
        }
        line = Trim(line);
        if (line.empty())
            return;
        // The version is the first line with any content, so comments and blank lines may stand
        // before it.
        if (!m_bVersion)
        {
            Version(Lower(line));
            return;
        }
        // Tested before parsing, so the list can't grow past the limit however long the text is.
        if (m_program.instructions.size() >= kMaxInstructions)
        {
            Error("too many instructions");
            return;
        }
        Instruction(line);
    }

    void Finish()
    {
        if (!m_bVersion && m_errors.empty())
            Error("no shader version");
    }

private:
    // Appends rather than replaces. AssembleShaderText judges success by this string being empty,
    // so a failure that doesn't call Error would go unnoticed.
    void Error(const std::string& message)
    {
        m_errors += "line " + std::to_string(m_uLine) + ": " + message + "\n";
    }

    // Expects exactly six characters: the kind, a separator, the major digit, the same separator
    // again and the minor. "vs_1.1" is refused because the separators differ.
    void Version(const std::string& text)
    {
        // vs_1_1, vs.1.1, ps_2_x ...
        if (text.size() != 6 || (text.compare(0, 2, "vs") != 0 && text.compare(0, 2, "ps") != 0) ||
            (text[2] != '_' && text[2] != '.') || text[4] != text[2] ||
            !std::isdigit(static_cast<unsigned char>(text[3])))
        {
            Error("expected a shader version such as vs_1_1, found '" + text + "'");
            m_bVersion = true; // one error is enough; the rest is checked against 1.1
            m_program.major = 1;
            m_program.minor = 1;
            return;
        }
        m_bVersion = true;
        m_program.bPixel = text[0] == 'p';
        m_program.major = static_cast<uint32_t>(text[3] - '0');
        // An 'x' profile is stored as minor 1, so ps_2_x becomes 2.1. Any other character is
        // converted as it stands and is checked only further down.
        m_program.minor = text[5] == 'x' ? 1 : static_cast<uint32_t>(text[5] - '0');
        // One number per version makes the ranges easy to compare: 1.4 becomes 14 and 3.0 becomes
        // 30.
        const uint32_t version = m_program.major * 10 + m_program.minor;
        const bool bKnown =
            m_program.bPixel
                ? (version >= 11 && version <= 14) || version == 20 || version == 21 || version == 30
                : version == 11 || version == 20 || version == 21 || version == 30;
        // The digit test is needed besides bKnown. In "vs_1_:" the colon converts to 10, and 1 *
        // 10 + 10 = 20 would pass as version 2.0.
        if (!bKnown || (text[5] != 'x' && !std::isdigit(static_cast<unsigned char>(text[5]))))
            Error("shader version '" + text + "' is not supported");
    }

    // Splits a line into mnemonic, mnemonic parts and operands, then hands them to the parser for
    // that group. The operands are views into the line, so they must be used before Line returns.
    // The line must not be empty, as its first character is read at once.
    void Instruction(std::string_view line)
    {
        SShaderInstruction instruction;
        instruction.line = m_uLine;
        // A leading '+' pairs the instruction with the one before it; spaces may follow the sign.
        // EncodeShader turns the flag into a bit of the instruction token.
        if (line.front() == '+')
        {
            instruction.bCoissue = true;
            line = Trim(line.substr(1));
        }
        // Only a space or tab ends the mnemonic. With neither, the whole line is the mnemonic and
        // there are no operands.
        const size_t space = line.find_first_of(" \t");
        const std::string mnemonic = Lower(line.substr(0, space));
        const std::string_view operandText =
            space == std::string_view::npos ? std::string_view() : line.substr(space);
        std::vector<std::string_view> operands;
        // Without this test an instruction with no operands, such as nop, would get one empty
        // operand and fail the count check.
        if (!Trim(operandText).empty())
        {
            std::string_view rest = operandText;
            while (true)
            {
                const size_t comma = rest.find(',');
                // An empty operand, as between two commas, is kept in the list so that the count
                // stays true and the operand parser can reject it.
                operands.push_back(Trim(rest.substr(0, comma)));
                if (comma == std::string_view::npos)
                    break;
                rest = rest.substr(comma + 1);
            }
        }
        // "mad_x2_sat" becomes mad, x2 and sat. At least one part is always added, so parts[0]
        // exists even for an empty mnemonic.
        std::vector<std::string> parts;
        size_t start = 0;
        while (true)
        {
            const size_t underscore = mnemonic.find('_', start);
            parts.push_back(mnemonic.substr(start, underscore - start));
            if (underscore == std::string::npos)
                break;
            start = underscore + 1;
        }
        // Declarations and definitions go their own way because what follows their register is a
        // usage or literal values, not source registers.
        const std::string& op = parts[0];
        if (op == "dcl")
            Declaration(instruction, parts, operands);
        else if (op == "def" || op == "defi" || op == "defb")
            Definition(instruction, op, operands);
        else
            Arithmetic(instruction, parts, operands);
    }

    // Handles "dcl_texcoord1 v3", "dcl_2d s0" and a bare "dcl v0". The bare form leaves usage,
    // index and sampler type at the instruction's initial values.
    void Declaration(SShaderInstruction& instruction, const std::vector<std::string>& parts,
                     const std::vector<std::string_view>& operands)
    {
        instruction.opcode = kOpDcl;
        if (parts.size() > 2 || operands.size() != 1)
        {
            Error("dcl takes one usage and one register");
            return;
        }
        if (parts.size() == 2)
        {
            const std::string& usage = parts[1];
            // Texture kinds are stored as 2, 3 and 4 for 2d, cube and volume, which EncodeShader
            // places from bit 27 up.
            if (usage == "2d" || usage == "cube" || usage == "volume")
                instruction.samplerType = usage == "2d" ? 2 : usage == "cube" ? 3 : 4;
            else
            {
                // Walks back over the trailing digits to part the name from its index: for
                // "texcoord12" it stops at 8, leaving "texcoord" and "12".
                size_t digits = usage.size();
                while (digits > 0 && std::isdigit(static_cast<unsigned char>(usage[digits - 1])))
                    --digits;
                bool bFound = false;
                for (const SUsage& known : kUsages)
                {
                    if (usage.compare(0, digits, known.name) == 0 && std::strlen(known.name) == digits)
                    {
                        instruction.declUsage = known.usage;
                        bFound = true;
                    }
                }
                // A usage without a number means index 0. An index above 15 is refused, so it fits
                // in four bits of the token.
                uint32_t index = 0;
                if (!bFound ||
                    (digits < usage.size() && (!ParseUnsigned(usage.substr(digits), &index) || index > 15)))
                {
                    Error("unknown declaration usage '" + usage + "'");
                    return;
                }
                instruction.declUsageIndex = static_cast<uint8_t>(index);
            }
        }
        instruction.bHasDest = true;
        // The last argument lifts the ban on writing: a vertex shader's v registers are read-only
        // in ordinary instructions but are what dcl has to name.
        if (!Dest(operands[0], &instruction.dest, true))
            return;
        Push(instruction);
    }

    // Handles def, defi and defb. Values are kept as raw 32-bit patterns in literal, whatever
    // their type, so that EncodeShader can copy them out without knowing what they mean.
    void Definition(SShaderInstruction& instruction, const std::string& op,
                    const std::vector<std::string_view>& operands)
    {
        instruction.opcode = op == "def" ? kOpDef : op == "defi" ? kOpDefI : kOpDefB;
        const size_t values = op == "defb" ? 1 : 4;
        if (operands.size() != values + 1)
        {
            Error(op + " takes a register and " + std::to_string(values) + " value(s)");
            return;
        }
        instruction.bHasDest = true;
        // Definitions name constant registers, which Dest would refuse without the last argument.
        if (!Dest(operands[0], &instruction.dest, true))
            return;
        const uint8_t wanted = op == "def"    ? SHADER_REG_CONST
                               : op == "defi" ? SHADER_REG_CONSTINT
                                              : SHADER_REG_CONSTBOOL;
        // Dest accepts any register in a definition, so the kind is compared here: "def i0, 1, 0,
        // 0, 0" gets past Dest and fails at this point.
        if (instruction.dest.type != wanted)
        {
            Error(op + " defines the wrong kind of register");
            return;
        }
        for (size_t i = 0; i < values; ++i)
        {
            // The operand is a view into the line with no terminating zero, which strtol and
            // strtof need, so it is copied first.
            const std::string text(operands[i + 1]);
            char* end = nullptr;
            if (op == "defb")
            {
                const std::string lower = Lower(text);
                if (lower != "true" && lower != "false")
                {
                    Error("defb takes true or false, found '" + text + "'");
                    return;
                }
                instruction.literal[0] = lower == "true" ? 1 : 0;
                continue;
            }
            if (op == "defi")
            {
                const long value = std::strtol(text.c_str(), &end, 10);
                // An empty text needs its own test, because strtol then stops at the terminator as
                // it does after a good number. The test on *end refuses trailing characters, as in
                // "12abc".
                if (text.empty() || *end != '\0' || value < -128 || value > 255)
                {
                    Error("bad integer '" + text + "'");
                    return;
                }
                // Going through int32_t keeps a negative value in two's complement: -1 is stored
                // as 0xFFFFFFFF.
                instruction.literal[i] = static_cast<uint32_t>(static_cast<int32_t>(value));
                continue;
            }
            const float value = std::strtof(text.c_str(), &end);
            // One trailing 'f' is allowed, so "0.5f" copied from C code is accepted while "0.5ff"
            // is not.
            if (text.empty() || (*end != '\0' && !(end[0] == 'f' && end[1] == '\0')))
            {
                Error("bad number '" + text + "'");
                return;
            }
            // Copies the bits instead of converting the value: 1.0 is stored as 0x3F800000, not as
            // 1.
            std::memcpy(&instruction.literal[i], &value, sizeof(float));
        }
        Push(instruction);
    }

    // Handles everything that takes ordinary registers. The order is opcode, mnemonic modifiers,
    // operand count, destination, sources; the first failure reports its error and drops the
    // instruction.
    void Arithmetic(SShaderInstruction& instruction, const std::vector<std::string>& parts,
                    const std::vector<std::string_view>& operands)
    {
        const SOpcode* opcode = nullptr;
        for (const SOpcode& known : kOpcodes)
        {
            if (parts[0] == known.name)
                opcode = &known;
        }
        if (opcode == nullptr)
        {
            Error("unknown instruction '" + parts[0] + "'");
            return;
        }
        instruction.opcode = opcode->opcode;
        // Modifiers may come in any order. The shift is a signed power of two, so _x4 stores 2 and
        // _d8 stores -3; if several shifts are given, the last one counts.
        for (size_t i = 1; i < parts.size(); ++i)
        {
            const std::string& modifier = parts[i];
            if (modifier == "sat")
                instruction.dest.bSaturate = true;
            else if (modifier == "pp")
                instruction.dest.bPartialPrecision = true;
            else if (modifier == "x2" || modifier == "x4" || modifier == "x8")
                instruction.dest.shift = static_cast<int8_t>(modifier == "x2" ? 1 : modifier == "x4" ? 2 : 3);
            else if (modifier == "d2" || modifier == "d4" || modifier == "d8")
                instruction.dest.shift = static_cast<int8_t>(modifier == "d2"   ? -1
                                                             : modifier == "d4" ? -2
                                                                                : -3);
            else
            {
                Error("unknown instruction modifier '_" + modifier + "'");
                return;
            }
        }
        // The destination is counted apart from the table's source counts: mad needs 1 + 3 = 4
        // operands, nop none.
        const size_t wanted = opcode->bDest ? 1 : 0;
        if (operands.size() < wanted + opcode->minSources || operands.size() > wanted + opcode->maxSources)
        {
            Error(std::string(opcode->name) + " takes " + std::to_string(wanted + opcode->minSources) +
                  (opcode->maxSources != opcode->minSources
                       ? " to " + std::to_string(wanted + opcode->maxSources)
                       : std::string()) +
                  " operand(s), found " + std::to_string(operands.size()));
            return;
        }
        // Saturation, partial precision and shift come from the mnemonic, while register and mask
        // come from the operand. Putting the copy back after Dest keeps the first group whatever
        // Dest fills in.
        const SShaderDest keep = instruction.dest;
        if (opcode->bDest)
        {
            instruction.bHasDest = true;
            if (!Dest(operands[0], &instruction.dest, false))
                return;
            instruction.dest.bSaturate = keep.bSaturate;
            instruction.dest.bPartialPrecision = keep.bPartialPrecision;
            instruction.dest.shift = keep.shift;
        }
        // Starts after the destination if there is one; sources keep the order of the text, which
        // is also their order in the tokens.
        for (size_t i = wanted; i < operands.size(); ++i)
        {
            SShaderSource source;
            if (!Source(operands[i], &source))
                return;
            instruction.sources.push_back(source);
        }
        Push(instruction);
    }

    // Reached only after all checks of an instruction, so the program never holds a half-parsed
    // one.
    void Push(const SShaderInstruction& instruction) { m_program.instructions.push_back(instruction); }

    /// A register name and index ("r3", "oPos", "c[a0.x + 4]" handled by Source).
    bool Register(std::string_view text, uint8_t* pType, uint16_t* pIndex)
    {
        // Matching ignores case, while error messages quote the text as it was written. Both
        // outputs are left alone on failure.
        const std::string name = Lower(text);
        struct SNamed
        {
            const char* name;
            uint8_t type;
            uint16_t index;
        };
        static constexpr SNamed kNamed[] = {
            {"opos", SHADER_REG_RASTOUT, 0}, {"ofog", SHADER_REG_RASTOUT, 1},
            {"opts", SHADER_REG_RASTOUT, 2}, {"odepth", SHADER_REG_DEPTHOUT, 0},
            {"al", SHADER_REG_LOOP, 0},      {"p0", SHADER_REG_PREDICATE, 0}};
        // Whole names are tried first, since most of them carry no number that the prefix table
        // could parse.
        for (const SNamed& named : kNamed)
        {
            if (name == named.name)
            {
                *pType = named.type;
                *pIndex = named.index;
                return true;
            }
        }
        struct SPrefix
        {
            // A register family. Each limit is one past the highest index, and 0 means the family
            // doesn't exist in that kind of shader, so "t0" fails in a vertex shader and "a0" in a
            // pixel shader. Those two share a type code, which is why the kind of shader must be
            // known before a register is read.
            const char* prefix;
            uint8_t type;
            uint32_t vsLimit;
            uint32_t psLimit;
        };
        static constexpr SPrefix kPrefixes[] = {
            {"od", SHADER_REG_ATTROUT, 2, 0},   {"ot", SHADER_REG_TEXCRDOUT, 8, 0},
            {"oc", SHADER_REG_COLOROUT, 0, 4},  {"o", SHADER_REG_TEXCRDOUT, 12, 0},
            {"r", SHADER_REG_TEMP, 32, 32},     {"v", SHADER_REG_INPUT, 16, 10},
            {"c", SHADER_REG_CONST, 256, 32},   {"a", SHADER_REG_ADDR, 1, 0},
            {"t", SHADER_REG_ADDR, 0, 8},       {"s", SHADER_REG_SAMPLER, 4, 16},
            {"i", SHADER_REG_CONSTINT, 16, 16}, {"b", SHADER_REG_CONSTBOOL, 16, 16},
        };
        for (const SPrefix& prefix : kPrefixes)
        {
            const size_t length = std::strlen(prefix.prefix);
            if (name.compare(0, length, prefix.prefix) != 0)
                continue;
            uint32_t index = 0;
            // A prefix whose remainder isn't a number is passed over, not refused: "oD0" matches
            // "od" at once, while "oT3" skips it and matches "ot".
            if (!ParseUnsigned(std::string_view(name).substr(length), &index))
                continue;
            // Only the kind of shader picks the limit, not its version. c255 is the last constant
            // of a vertex shader, c31 that of a pixel shader.
            const uint32_t limit = m_program.bPixel ? prefix.psLimit : prefix.vsLimit;
            if (index >= limit)
            {
                Error("register '" + std::string(text) + "' is out of range or not available here");
                return false;
            }
            *pType = prefix.type;
            *pIndex = static_cast<uint16_t>(index);
            return true;
        }
        Error("unknown register '" + std::string(text) + "'");
        return false;
    }

    // Maps either naming, xyzw or rgba, to 0 to 3 and anything else to -1. It knows lower case
    // only, so callers pass lowered text.
    static int Component(char c)
    {
        switch (c)
        {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            return -1;
        }
    }

    // Parses a register with an optional write mask. bDefinition is true for dcl and def, which
    // may name registers that ordinary instructions can't write.
    bool Dest(std::string_view text, SShaderDest* pDest, bool bDefinition)
    {
        const size_t dot = text.find('.');
        if (!Register(Trim(text.substr(0, dot)), &pDest->type, &pDest->index))
            return false;
        if (!bDefinition &&
            (pDest->type == SHADER_REG_CONST || pDest->type == SHADER_REG_CONSTINT ||
             pDest->type == SHADER_REG_CONSTBOOL || (pDest->type == SHADER_REG_INPUT && !m_program.bPixel)))
        {
            Error("register '" + std::string(text) + "' cannot be written");
            return false;
        }
        // Without a mask the caller's writeMask stays as it was initialised.
        if (dot == std::string_view::npos)
            return true;
        const std::string mask = Lower(text.substr(dot + 1));
        uint8_t bits = 0;
        int last = -1;
        for (char c : mask)
        {
            const int component = Component(c);
            // One comparison catches three mistakes. An unknown letter gives -1, which is never
            // above last; a repeated letter is equal to it; a letter out of order is below it. So
            // "xz" passes with bits 0b0101, and "zx" fails at x.
            if (component <= last)
            {
                Error("bad write mask '." + mask + "'");
                return false;
            }
            bits = static_cast<uint8_t>(bits | (1u << component));
            last = component;
        }
        // Left for a dot with nothing after it, as in "r0.", where the loop never runs.
        if (bits == 0)
        {
            Error("empty write mask");
            return false;
        }
        pDest->writeMask = bits;
        return true;
    }

    // Peels the operand from the outside in: sign, "1-", swizzle, suffix modifier, and at last the
    // register or relative address. Sign and modifier are merged into one code at the end, since
    // the token has a single field for both.
    bool Source(std::string_view text, SShaderSource* pSource)
    {
        bool bNegate = false, bComplement = false;
        if (!text.empty() && text.front() == '-')
        {
            bNegate = true;
            text = Trim(text.substr(1));
        }
        // The '1' and '-' must stand together, and something must follow them; spaces are allowed
        // only after the '-'.
        if (text.size() > 2 && text[0] == '1' && text[1] == '-')
        {
            bComplement = true;
            text = Trim(text.substr(2));
        }
        std::string_view swizzleText;
        std::string modifier;
        // Swizzle after the last dot outside brackets; a suffix modifier may stand before or after it.
        const size_t close = text.rfind(']');
        // The search starts at the closing bracket so that the dot of an address isn't taken for
        // the swizzle: in "c[a0.x + 4].xyz" it finds the one before "xyz".
        const size_t dot = text.find('.', close == std::string_view::npos ? 0 : close);
        std::string_view base = text.substr(0, dot);
        if (dot != std::string_view::npos)
            swizzleText = text.substr(dot + 1);
        // Lets a suffix stand on either side of the swizzle, so "r0_bx2.xyz" and "r0.xyz_bx2" mean
        // the same. It is cut off here so that neither the register nor the swizzle parser meets
        // it. If both sides have one, the one after the swizzle is used.
        for (std::string_view* part : {&base, &swizzleText})
        {
            const size_t underscore =
                part->find('_', close == std::string_view::npos || part == &swizzleText ? 0 : close);
            if (underscore != std::string_view::npos)
            {
                modifier = Lower(part->substr(underscore + 1));
                *part = part->substr(0, underscore);
            }
        }
        const size_t bracket = base.find('[');
        if (bracket != std::string_view::npos)
        {
            // A missing or misplaced ']' is refused, and so is anything but spaces between it and
            // the dot or the end of the operand. The test on close must come first, as the lengths
            // below are computed from it.
            if (close == std::string_view::npos || close < bracket ||
                Trim(text.substr(close + 1, dot - close - 1)) != "")
            {
                Error("bad relative address in '" + std::string(text) + "'");
                return false;
            }
            if (!Relative(Trim(base.substr(0, bracket)), text.substr(bracket + 1, close - bracket - 1),
                          pSource))
                return false;
        }
        else if (!Register(Trim(base), &pSource->type, &pSource->index))
            return false;

        if (!swizzleText.empty())
        {
            const std::string swizzle = Lower(swizzleText);
            if (swizzle.size() > 4)
            {
                Error("bad swizzle '." + swizzle + "'");
                return false;
            }
            uint8_t bits = 0;
            int component = 0;
            // A short swizzle repeats its last letter, two bits per component from the lowest up.
            // ".xy" reads as x, y, y, y and gives 0x54; ".w" gives 0xFF; the full ".xyzw" gives
            // 0xE4.
            for (size_t i = 0; i < 4; ++i)
            {
                if (i < swizzle.size())
                    component = Component(swizzle[i]);
                // Checked before the shift, since -1 would set bits of the other components too.
                if (component < 0)
                {
                    Error("bad swizzle '." + swizzle + "'");
                    return false;
                }
                bits = static_cast<uint8_t>(bits | (component << (2 * i)));
            }
            pSource->swizzle = bits;
        }
        // Each suffix has a plain and a negated code, except the divisions dz and dw (also written
        // db and da). A minus sign before those matches no branch and ends in the error below.
        uint8_t mod = SHADER_SRC_NONE;
        if (modifier.empty())
            mod = bNegate ? SHADER_SRC_NEG : SHADER_SRC_NONE;
        else if (modifier == "bx2")
            mod = bNegate ? SHADER_SRC_SIGNNEG : SHADER_SRC_SIGN;
        else if (modifier == "bias")
            mod = bNegate ? SHADER_SRC_BIASNEG : SHADER_SRC_BIAS;
        else if (modifier == "x2")
            mod = bNegate ? SHADER_SRC_X2NEG : SHADER_SRC_X2;
        else if (modifier == "abs")
            mod = bNegate ? SHADER_SRC_ABSNEG : SHADER_SRC_ABS;
        else if ((modifier == "dz" || modifier == "db") && !bNegate)
            mod = SHADER_SRC_DZ;
        else if ((modifier == "dw" || modifier == "da") && !bNegate)
            mod = SHADER_SRC_DW;
        else
        {
            Error("unknown source modifier '_" + modifier + "'");
            return false;
        }
        // The complement has a code of its own, so it can't join a minus sign or suffix:
        // "1-r0_bx2" and "-1-r0" are both refused.
        if (bComplement)
        {
            if (mod != SHADER_SRC_NONE)
            {
                Error("1- cannot be combined with another source modifier");
                return false;
            }
            mod = SHADER_SRC_COMP;
        }
        pSource->modifier = mod;
        return true;
    }

    /// "c[a0.x + 4]", "c[4 + a0.x]", "c[a0.x]" and "c[4]".
    bool Relative(std::string_view name, std::string_view inside, SShaderSource* pSource)
    {
        // Number terms are summed and the address term may appear once, in any position: "c[4 +
        // a0.x + 2]" gives offset 6 with component x.
        uint32_t offset = 0;
        bool bAddress = false;
        std::string_view rest = inside;
        while (!Trim(rest).empty())
        {
            const size_t plus = rest.find('+');
            const std::string term = Lower(Trim(rest.substr(0, plus)));
            rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
            uint32_t value = 0;
            // Numbers are tried first; what remains must be "a0." and one component letter. A
            // second address term fails here because bAddress is already set.
            if (ParseUnsigned(term, &value))
                offset += value;
            else if (!bAddress && term.size() == 4 && term.compare(0, 3, "a0.") == 0 &&
                     Component(term[3]) >= 0)
            {
                bAddress = true;
                pSource->relativeComponent = static_cast<uint8_t>(Component(term[3]));
            }
            else
            {
                Error("bad relative address '[" + std::string(inside) + "]'");
                return false;
            }
        }
        uint16_t index = 0;
        // Gluing the name and the summed offset into an ordinary register name, such as "c" and 6
        // into "c6", reuses Register's range check. Only the fixed offset is checked; the value of
        // a0 is known only when the shader runs.
        if (!Register(std::string(name) + std::to_string(offset), &pSource->type, &index))
            return false;
        // A pixel shader may write "c[4]", which is just c4, but not an address register inside
        // the brackets.
        if (pSource->type != SHADER_REG_CONST || (bAddress && m_program.bPixel))
        {
            Error("only constants can be addressed relatively");
            return false;
        }
        pSource->index = index;
        pSource->bRelative = bAddress;
        return true;
    }

    // Bound to the caller's objects, which must outlive the assembler.
    SShaderProgram& m_program;
    std::string& m_errors;
    uint32_t m_uLine = 0;
    // Set by the first line with content even if that line was no valid version, so the version is
    // looked for only once.
    bool m_bVersion = false;
};

// The token format splits the register type: its low three bits go to bits 28 to 30 and the next
// two to bits 11 and 12. Type 10 gives 2 << 28 and 1 << 11, or 0x20000800.
uint32_t TypeBits(uint8_t type)
{
    return (static_cast<uint32_t>(type & 7) << 28) | (static_cast<uint32_t>(type >> 3) << 11);
}
} // namespace

// Feeds the text to CAssembler line by line. *pProgram is replaced only on success, so a caller's
// earlier program survives a failure; *pErrors, if wanted, is written either way and is empty on
// success.
bool AssembleShaderText(const char* pText, size_t length, SShaderProgram* pProgram, std::string* pErrors)
{
    SShaderProgram program;
    std::string errors;
    CAssembler assembler(&program, &errors);
    // A null text is treated as an empty one whatever its length, and so ends in the
    // missing-version error.
    std::string_view text(pText != nullptr ? pText : "", pText != nullptr ? length : 0);
    // Text may end at a terminating zero before the given length.
    const size_t zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    uint32_t line = 1;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        assembler.Line(text.substr(0, end), line++);
        // The last line needs no newline. Leaving here also keeps end + 1 from wrapping to 0,
        // which would loop forever.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    assembler.Finish();
    if (pErrors != nullptr)
        *pErrors = errors;
    // A single error rejects the whole text, even though the good instructions around it were
    // parsed.
    if (!errors.empty())
        return false;
    *pProgram = std::move(program);
    return true;
}

// Writes the Direct3D 9 token stream: version, then for each instruction its opcode token followed
// by its parameters, then the end token. It checks nothing itself and relies on the limits the
// assembler has enforced, as an oversized field would spill into its neighbours.
std::vector<uint32_t> EncodeShader(const SShaderProgram& program)
{
    std::vector<uint32_t> tokens;
    // The high word tells pixel from vertex shaders, the low word holds major and minor: vs_1_1 is
    // 0xFFFE0101 and ps_2_x, stored as 2.1, is 0xFFFF0201.
    tokens.push_back((program.bPixel ? 0xFFFF0000u : 0xFFFE0000u) | (program.major << 8) | program.minor);
    for (const SShaderInstruction& instruction : program.instructions)
    {
        // Remembers where the opcode token is, since its length field can be filled in only after
        // the parameters are written.
        const size_t at = tokens.size();
        tokens.push_back(instruction.opcode | (instruction.bCoissue ? 0x40000000u : 0u));
        // A declaration's usage token comes before its register token, so this must stay ahead of
        // the destination.
        if (instruction.opcode == kOpDcl)
            tokens.push_back(0x80000000u | instruction.declUsage |
                             (static_cast<uint32_t>(instruction.declUsageIndex) << 16) |
                             (static_cast<uint32_t>(instruction.samplerType) << 27));
        if (instruction.bHasDest)
        {
            const SShaderDest& d = instruction.dest;
            // Bit 31 marks a parameter token. The mask keeps the shift's low four bits as two's
            // complement: _d2 is -1 and becomes 0xF, _x4 becomes 2.
            tokens.push_back(0x80000000u | d.index | TypeBits(d.type) |
                             (static_cast<uint32_t>(d.writeMask) << 16) | (d.bSaturate ? 1u << 20 : 0u) |
                             (d.bPartialPrecision ? 1u << 21 : 0u) |
                             ((static_cast<uint32_t>(d.shift) & 0xF) << 24));
        }
        // Literals follow the destination as raw values, without the parameter bit. def and defi
        // write four, defb only one.
        if (instruction.opcode == kOpDef || instruction.opcode == kOpDefI)
            tokens.insert(tokens.end(), instruction.literal, instruction.literal + 4);
        else if (instruction.opcode == kOpDefB)
            tokens.push_back(instruction.literal[0]);
        for (const SShaderSource& s : instruction.sources)
        {
            tokens.push_back(0x80000000u | s.index | TypeBits(s.type) |
                             (static_cast<uint32_t>(s.swizzle) << 16) |
                             (static_cast<uint32_t>(s.modifier) << 24) | (s.bRelative ? 1u << 13 : 0u));
            // Relative addressing adds a token for a0 right behind its source. Multiplying by 0x55
            // copies the two-bit component into all four swizzle places: y is 1 and gives 0x55, w
            // is 3 and gives 0xFF.
            if (s.bRelative)
                tokens.push_back(0x80000000u | TypeBits(SHADER_REG_ADDR) |
                                 (static_cast<uint32_t>(s.relativeComponent) * 0x55u << 16));
        }
        // Stores the number of tokens after the opcode token in bits 24 to 27. A mad with plain
        // sources has one destination and three sources, so its token becomes 0x04000004. Even
        // with three relative sources the count is 7, which fits the four bits.
        tokens[at] |= static_cast<uint32_t>(((tokens.size() - at - 1) & 0xF) << 24);
    }
    tokens.push_back(0x0000FFFFu);
    return tokens;
}
} // namespace platform::d3d9

// The D3DX entry point: assembles the text and returns the tokens in a new buffer that the caller
// must release. The flags are ignored, and ppErrors may be null.
HRESULT D3DXAssembleShader(const char* pText, UINT length, const void* pDefines, void* pInclude,
                           DWORD /*flags*/, ID3DXBuffer** ppCode, ID3DXBuffer** ppErrors)
{
    // Both outputs are cleared before the arguments are checked, so a caller never finds an old
    // pointer after an early return.
    if (ppCode != nullptr)
        *ppCode = nullptr;
    if (ppErrors != nullptr)
        *ppErrors = nullptr;
    // Defines and an include handler are refused instead of being dropped silently, as the
    // assembler has no preprocessor.
    if (pText == nullptr || pDefines != nullptr || pInclude != nullptr || ppCode == nullptr)
        return D3DERR_INVALIDCALL;
    platform::d3d9::SShaderProgram program;
    std::string errors;
    if (!platform::d3d9::AssembleShaderText(pText, length, &program, &errors))
    {
        // The extra byte holds the terminating zero, so the buffer can be read as a C string.
        // Failing to create it doesn't change the result; the caller then just gets no message.
        if (ppErrors != nullptr &&
            SUCCEEDED(D3DXCreateBuffer(static_cast<DWORD>(errors.size() + 1), ppErrors)))
            std::memcpy((*ppErrors)->GetBufferPointer(), errors.c_str(), errors.size() + 1);
        return D3DXERR_INVALIDDATA;
    }
    const std::vector<uint32_t> tokens = platform::d3d9::EncodeShader(program);
    // Buffer sizes are in bytes, hence four for each token.
    if (FAILED(D3DXCreateBuffer(static_cast<DWORD>(tokens.size() * sizeof(uint32_t)), ppCode)))
        return E_OUTOFMEMORY;
    std::memcpy((*ppCode)->GetBufferPointer(), tokens.data(), tokens.size() * sizeof(uint32_t));
    return D3D_OK;
}
