// Translation of vertex shader token streams into ARB vertex program text for the OpenGL backend.
#include "platform/d3d9/gl/GlShaderText.h"

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/ShaderAssembler.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// Opcodes are the low sixteen bits of an instruction token. Those named here steer the translation
// directly. The rest are looked up by number in the form tables.
constexpr uint16_t kOpNop = 0;
constexpr uint16_t kOpMov = 1;
constexpr uint16_t kOpMova = 46;
constexpr uint16_t kOpComment = 0xFFFE;
constexpr uint16_t kOpEnd = 0xFFFF;
/// ARB vertex programs take relative offsets in [-64, 63].
constexpr int32_t kMaxRelativeOffset = 63;
// Indexed by a two-bit swizzle field or by the bit position in a write mask, so 0 is x and 3 is w.
constexpr const char* kComponents = "xyzw";

/// How an opcode translates: one ARB instruction over vector or scalar sources, or a matrix product
/// (rows of DP3/DP4), or something written out by hand.
enum class EForm : uint8_t
{
    // The sources go out with their full swizzles and the result with its write mask, one
    // instruction for one.
    Vector,
    // The ARB instruction wants a single component of its source, so the source text is built
    // without a swizzle and one component letter is appended.
    Scalar,
    Matrix,
    Special,
};

// One row of the vertex table. The source count is checked against the tokens before the form is
// used, so the code behind each form may index its sources without looking again.
struct SOpForm
{
    uint16_t opcode;
    const char* pArb;
    uint8_t sources;
    EForm form;
    uint8_t rows; ///< matrix products: rows written; the row length is in pArb (DP3 or DP4)
};

// An opcode without a row here is refused with an error. For Special rows the ARB name is not used
// when emitting: the instructions are spelled out in Instruction or Address, and the row supplies
// the source count and the form.
constexpr SOpForm kForms[] = {
    {1, "MOV", 1, EForm::Vector, 0},   {2, "ADD", 2, EForm::Vector, 0},  {3, "SUB", 2, EForm::Vector, 0},
    {4, "MAD", 3, EForm::Vector, 0},   {5, "MUL", 2, EForm::Vector, 0},  {6, "RCP", 1, EForm::Scalar, 0},
    {7, "RSQ", 1, EForm::Scalar, 0},   {8, "DP3", 2, EForm::Vector, 0},  {9, "DP4", 2, EForm::Vector, 0},
    {10, "MIN", 2, EForm::Vector, 0},  {11, "MAX", 2, EForm::Vector, 0}, {12, "SLT", 2, EForm::Vector, 0},
    {13, "SGE", 2, EForm::Vector, 0},  {14, "EX2", 1, EForm::Scalar, 0}, {15, "LG2", 1, EForm::Special, 0},
    {16, "LIT", 1, EForm::Vector, 0},  {17, "DST", 2, EForm::Vector, 0}, {19, "FRC", 1, EForm::Vector, 0},
    {20, "DP4", 2, EForm::Matrix, 4},  {21, "DP4", 2, EForm::Matrix, 3}, {22, "DP3", 2, EForm::Matrix, 4},
    {23, "DP3", 2, EForm::Matrix, 3},  {24, "DP3", 2, EForm::Matrix, 2}, {32, "POW", 2, EForm::Special, 0},
    {33, "XPD", 2, EForm::Vector, 0},  {35, "ABS", 1, EForm::Vector, 0}, {36, "NRM", 1, EForm::Special, 0},
    {46, "ARL", 1, EForm::Special, 0}, {78, "EXP", 1, EForm::Scalar, 0}, {79, "LOG", 1, EForm::Scalar, 0},
};

// Returns nullptr for an opcode without a row, which the caller reports as not translated. A
// linear scan is enough for a table this short.
const SOpForm* FindForm(uint16_t opcode)
{
    for (const SOpForm& form : kForms)
        if (form.opcode == opcode)
            return &form;
    return nullptr;
}

// The register type is five bits split over the token: its low three bits are bits 28 to 30 and
// its high two are bits 11 and 12. Type 10, for example, is stored as 2 in the upper field and 1
// in the lower one, and 2 | (1 << 3) gives 10 again.
uint8_t RegisterType(uint32_t token)
{
    return static_cast<uint8_t>(((token >> 28) & 7u) | (((token >> 11) & 3u) << 3));
}

/// A write mask as ARB text ("" for all four components).
std::string Mask(uint8_t mask)
{
    // ARB text writes a full mask by leaving it out, and a mask of zero gets the same text. Any
    // other mask lists its set bits in xyzw order, so 0b1011 becomes ".xyw".
    if (mask == 0xF || mask == 0)
        return {};
    std::string text = ".";
    for (int i = 0; i < 4; ++i)
        if ((mask >> i) & 1)
            text += kComponents[i];
    return text;
}

/// A swizzle as ARB text ("" for .xyzw).
std::string Swizzle(uint8_t swizzle)
{
    // 0xE4 is the identity: its two-bit fields from the bottom up are 0, 1, 2, 3. Others are
    // spelled out with all four letters, so 0x00 becomes ".xxxx" and 0xFF ".wwww".
    if (swizzle == 0xE4)
        return {};
    std::string text = ".";
    for (int i = 0; i < 4; ++i)
        text += kComponents[(swizzle >> (2 * i)) & 3];
    return text;
}

// Nine significant digits are enough for a finite float to come back as the same value when the
// text is parsed.
std::string Number(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

/// A def's four values as an ARB literal parameter named d#; clamped to [-1, 1] for pixel shader model 1,
/// whose constant registers hold nothing outside that range.
std::string DefineText(const uint32_t* p, bool bClamp = false)
{
    // The first token names the register and the next four are its values, so the caller must have
    // checked that five tokens are there. The name d# keeps a defined constant apart from the c
    // array, which is filled from the program environment.
    std::string text = "PARAM d" + std::to_string(p[0] & 0x7FF) + " = {";
    for (int i = 0; i < 4; ++i)
    {
        // The token holds the bits of a float, not an integer value, so it is reinterpreted and
        // not converted.
        float value = std::bit_cast<float>(p[1 + i]);
        if (bClamp)
            value = std::clamp(value, -1.0f, 1.0f);
        text += (i != 0 ? ", " : "") + Number(value);
    }
    return text + "};\n";
}

// One decoded source parameter. It holds raw token fields; whether the register exists and the
// modifier is supported is decided later by the translator that turns it into text.
struct SSource
{
    uint8_t type = 0;
    uint32_t index = 0;
    uint8_t swizzle = 0xE4;
    uint8_t modifier = 0;
    bool bRelative = false;
    uint8_t relativeComponent = 0;
};

// One decoded result parameter. The shift is an exponent of two applied to the result: 1 doubles
// it, -1 halves it.
struct SDest
{
    uint8_t type = 0;
    uint32_t index = 0;
    uint8_t mask = 0xF;
    bool bSaturate = false;
    int32_t shift = 0;
};

/// The result and source registers of an instruction's parameter tokens; false without a result.
bool ReadOperands(const uint32_t* p, size_t length, SDest* pDest, std::vector<SSource>* pSources)
{
    size_t at = 0;
    // An instruction without parameter tokens has no result register. Both translators turn this
    // false into their own error message.
    if (at >= length)
        return false;
    const uint32_t d = p[at++];
    pDest->type = RegisterType(d);
    pDest->index = d & 0x7FF;
    pDest->mask = static_cast<uint8_t>((d >> 16) & 0xF);
    pDest->bSaturate = ((d >> 20) & 1) != 0;
    const int32_t shift = static_cast<int32_t>((d >> 24) & 0xF);
    pDest->shift = shift >= 8 ? shift - 16 : shift; // four bits, signed: _d2 is -1
    while (at < length)
    {
        const uint32_t s = p[at++];
        SSource source;
        source.type = RegisterType(s);
        source.index = s & 0x7FF;
        source.swizzle = static_cast<uint8_t>((s >> 16) & 0xFF);
        source.modifier = static_cast<uint8_t>((s >> 24) & 0xF);
        source.bRelative = ((s >> 13) & 1) != 0;
        // A relative source can be followed by a token of its own that names the address register.
        // It is consumed here as part of this source; left in place it would be counted as one
        // source more and the instruction would be refused.
        if (source.bRelative && at < length && RegisterType(p[at]) == SHADER_REG_ADDR)
            source.relativeComponent = static_cast<uint8_t>((p[at++] >> 16) & 3);
        pSources->push_back(source);
    }
    return true;
}

/// Walks the instructions between the version token and the end token, comments skipped; `instruction`
/// gets each opcode token with its parameter tokens and returns false (having set the error) to stop.
template <typename Handler>
bool WalkTokens(const uint32_t* pTokens, size_t count, std::string* pError, Handler instruction)
{
    // Token 0 is the version, which the callers have already checked, so the walk starts behind
    // it.
    size_t at = 1;
    uint32_t number = 0;
    while (at < count)
    {
        const uint32_t token = pTokens[at];
        const uint16_t opcode = static_cast<uint16_t>(token & 0xFFFF);
        if (opcode == kOpEnd)
            return true;
        // A comment keeps its length in fifteen bits from bit 16, an instruction in four bits from
        // bit 24. The length counts the tokens after this one: 0x02000001 is followed by two
        // parameter tokens and 0x0005FFFE by five comment tokens.
        const size_t length = opcode == kOpComment ? (token >> 16) & 0x7FFF : (token >> 24) & 0xF;
        // Because at < count here, the subtraction cannot wrap, and an overlong length is caught
        // before the handler is given a pointer to tokens that do not exist.
        if (length > count - at - 1)
        {
            *pError = "instruction " + std::to_string(number) + " runs past the end";
            return false;
        }
        // When the handler refuses an instruction its own message is already in place, so no other
        // is written over it.
        if (opcode != kOpComment && !instruction(token, pTokens + at + 1, length))
            return false;
        at += length + 1;
        // Comments are counted as well, so the number in the error message is a position among all
        // token groups and not among the executed instructions alone.
        ++number;
    }
    *pError = "no end token";
    // The tokens ran out first. Without this failure a truncated shader would be accepted as a
    // shorter one.
    return false;
}

// Translates one vertex shader in a single pass. Instructions are appended to m_body while the
// sets and flags note which registers, constants and scratch names they mention; Header then
// declares exactly what was noted and is placed in front, since ARB text must declare a name
// before using it. Nothing is reset between runs, so each shader needs a new object.
class CTranslator
{
public:
    // The error string is held by reference: it must not be null and must outlive the translator.
    CTranslator(uint32_t constantCount, std::string* pError) : m_uConstants(constantCount), m_error(*pError)
    {
    }

    // Checks the version, walks the instructions, then appends the conversion of the position and
    // joins header and body. The caller's program string is written only on success. The depth
    // line computes 2z - w: with w = 1, a depth of 0 becomes -1 and a depth of 1 stays 1, which
    // are the two ends of OpenGL's range.
    bool Run(const uint32_t* pTokens, size_t count, std::string* pProgram)
    {
        if (pTokens == nullptr || count == 0)
            return Fail("no tokens");
        const uint32_t version = pTokens[0];
        // The upper half of the version token tells the kind of shader; the lower half is major
        // and minor version, one byte each.
        if ((version & 0xFFFF0000u) != 0xFFFE0000u)
            return Fail("not a vertex shader");
        const uint32_t major = (version >> 8) & 0xFF;
        if (major < 1 || major > 2)
            return Fail("vertex shader version " + std::to_string(major) + "." +
                        std::to_string(version & 0xFF) + " is not translated");
        if (!WalkTokens(pTokens, count, &m_error,
                        [this](uint32_t token, const uint32_t* p, size_t length)
                        { return Instruction(static_cast<uint16_t>(token & 0xFFFF), p, length); }))
            return false;
        // Checked after the walk, so a dcl counts wherever it stands in the stream. An input
        // without a slot would get no ATTRIB line in Header, and the text would use an undeclared
        // name.
        for (uint32_t input : m_inputsUsed)
            if (m_aInputSlot[input] < 0)
                return Fail("v" + std::to_string(input) + " is read without a dcl");
        // Direct3D's clip depth runs over [0, w], OpenGL's over [-w, w]; its pixel centres sit beside
        // OpenGL's by the shift the device puts in program.local[0].xy (clip units per w).
        m_body += "MAD result.position.xy, opos.w, program.local[0], opos;\n"
                  "MAD result.position.z, opos.z, 2.0, -opos.w;\n"
                  "MOV result.position.w, opos.w;\n";
        *pProgram = Header() + m_body + "END\n";
        return true;
    }

private:
    // Always returns false, so that a check can store its message and leave in one statement. A
    // caller that gets false must pass it on without writing another message.
    bool Fail(const std::string& why)
    {
        m_error = why;
        return false;
    }

    // Handles the declarations first, then looks up the form, decodes and checks the operands, and
    // emits by form. Address register writes leave early, because Destination knows no such
    // result.
    bool Instruction(uint16_t opcode, const uint32_t* p, size_t length)
    {
        if (opcode == kOpNop)
            return true;
        if (opcode == kOpDcl)
            return Declare(p, length);
        if (opcode == kOpDef)
            return Define(p, length);
        if (opcode == kOpDefI || opcode == kOpDefB)
            return true; // integer and boolean constants only steer flow control, which is refused below
        const SOpForm* pForm = FindForm(opcode);
        if (pForm == nullptr)
            return Fail("opcode " + std::to_string(opcode) + " is not translated");
        SDest dest;
        std::vector<SSource> sources;
        if (!Operands(p, length, pForm->sources, &dest, &sources))
            return false;
        // No ARB text is produced here for either modifier, so a shader that asks for one is
        // refused and does not lose it silently.
        if (dest.bSaturate || dest.shift != 0)
            return Fail("a vertex shader result cannot be saturated or shifted");
        if (dest.type == SHADER_REG_ADDR)
        {
            if (opcode != kOpMov && opcode != kOpMova)
                return Fail("a0 is written by mov or mova only");
            // sources[0] exists: both opcodes let through have a row with one source, and Operands
            // has compared the count.
            return Address(opcode, sources[0]);
        }
        std::string destText;
        if (!Destination(dest, &destText))
            return false;
        std::vector<std::string> texts;
        for (const SSource& source : sources)
        {
            std::string text;
            // Bare text has no swizzle, because ScalarOf adds a component to it and ARB accepts
            // only one suffix. Opcode 36, the normalisation, is the Special form that works on the
            // whole vector and so keeps its swizzle.
            const bool bBare =
                pForm->form == EForm::Scalar || (pForm->form == EForm::Special && opcode != 36);
            if (!Source(source, bBare, &text))
                return false;
            texts.push_back(text);
        }
        switch (pForm->form)
        {
        // An example: mov r0.xy, c3.wzyx becomes "MOV r0.xy, c[3].wzyx;".
        case EForm::Vector:
            Emit(pForm->pArb, destText + Mask(dest.mask), texts);
            return true;
        case EForm::Scalar:
            Emit(pForm->pArb, destText + Mask(dest.mask), {ScalarOf(sources[0], texts[0])});
            return true;
        case EForm::Matrix:
            // Matrix builds its source texts again, one per row, and the ones made above are not
            // used. The loop above has still noted the registers they name.
            return Matrix(*pForm, dest, destText, sources);
        case EForm::Special:
            break;
        }
        if (opcode == 15) // log: the logarithm of the magnitude
        {
            // The absolute value goes through s0 because an ARB vertex program source can carry a
            // sign but no magnitude.
            Emit("ABS", "s0.x", {ScalarOf(sources[0], texts[0])});
            Emit("LG2", destText + Mask(dest.mask), {"s0.x"});
        }
        else if (opcode == 32) // pow: of the magnitude, as Direct3D does
        {
            Emit("ABS", "s0.x", {ScalarOf(sources[0], texts[0])});
            Emit("POW", destText + Mask(dest.mask), {"s0.x", ScalarOf(sources[1], texts[1])});
        }
        else // nrm
        {
            // The squared length, its inverse root, then the product: (3, 4, 0) gives 25, then
            // 0.2, then (0.6, 0.8, 0). The result register is written in the last step alone, so
            // it may be the same register as the source.
            Emit("DP3", "s0.w", {texts[0], texts[0]});
            Emit("RSQ", "s0.w", {"s0.w"});
            Emit("MUL", destText + Mask(dest.mask), {texts[0], "s0.w"});
        }
        // The three forms above all use s0, and this flag makes Header declare it.
        m_bScratch = true;
        return true;
    }

    // Ties input register v# to the generic attribute that GlShaderAttribute assigns to its usage.
    // A dcl of texture coordinate 1 on v3, for example, stores slot 9 in entry 3. A second dcl of
    // the same register replaces the first.
    bool Declare(const uint32_t* p, size_t length)
    {
        if (length != 2)
            return Fail("dcl has " + std::to_string(length) + " tokens");
        const uint32_t usage = p[0] & 0x1F;
        const uint32_t usageIndex = (p[0] >> 16) & 0xF;
        if (RegisterType(p[1]) != SHADER_REG_INPUT)
            return Fail("dcl of an output register is not translated");
        const uint32_t index = p[1] & 0x7FF;
        // The register number has eleven bits but the slot table sixteen entries, so this test
        // guards the store below.
        if (index >= 16)
            return Fail("dcl of v" + std::to_string(index));
        const int32_t slot = GlShaderAttribute(usage, usageIndex);
        if (slot < 0)
            return Fail("input usage " + std::to_string(usage) + " index " + std::to_string(usageIndex) +
                        " has no attribute");
        m_aInputSlot[index] = slot;
        return true;
    }

    // Records the literal and its number. SourceBase looks the number up at the moment a source is
    // read, so a def has to come before the instructions that use it.
    bool Define(const uint32_t* p, size_t length)
    {
        if (length != 5 || RegisterType(p[0]) != SHADER_REG_CONST)
            return Fail("def is malformed");
        m_defines += DefineText(p);
        m_defined.insert(p[0] & 0x7FF);
        return true;
    }

    bool Operands(const uint32_t* p, size_t length, uint32_t wanted, SDest* pDest,
                  std::vector<SSource>* pSources)
    {
        if (!ReadOperands(p, length, pDest, pSources))
            return Fail("an instruction lacks its result register");
        // The count is taken after decoding, so the address token of a relative source does not
        // add to it.
        if (pSources->size() != wanted)
            return Fail("an instruction has " + std::to_string(pSources->size()) + " sources, " +
                        std::to_string(wanted) + " wanted");
        return true;
    }

    // Names the ARB register for a result and notes temporaries for Header. Cases that break out
    // share the failure at the end, which reports the type and index.
    bool Destination(const SDest& dest, std::string* pText)
    {
        switch (dest.type)
        {
        case SHADER_REG_TEMP:
            if (dest.index >= 32)
                return Fail("r" + std::to_string(dest.index) + " does not exist");
            m_temps.insert(dest.index);
            *pText = "r" + std::to_string(dest.index);
            return true;
        // Index 0, the position, goes to the temporary opos and not to the result register: an ARB
        // vertex program cannot read a result back, and the lines that Run appends need the whole
        // position. Fog and point size need no change and are written straight to their results.
        case SHADER_REG_RASTOUT:
            if (dest.index > 2)
                break;
            *pText = dest.index == 0 ? "opos" : dest.index == 1 ? "result.fogcoord" : "result.pointsize";
            return true;
        case SHADER_REG_ATTROUT:
            if (dest.index > 1)
                break;
            *pText = dest.index == 0 ? "result.color.primary" : "result.color.secondary";
            return true;
        case SHADER_REG_TEXCRDOUT:
            if (dest.index > 7)
                break;
            *pText = "result.texcoord[" + std::to_string(dest.index) + "]";
            return true;
        default:
            break;
        }
        return Fail("result register type " + std::to_string(dest.type) + " index " +
                    std::to_string(dest.index) + " is not translated");
    }

    /// The register text with its swizzle and sign; scalar uses take a component later.
    bool Source(const SSource& source, bool bBare, std::string* pText)
    {
        std::string base;
        // Row 0 is the register itself; Matrix is the caller that asks for later rows.
        if (!SourceBase(source, 0, &base))
            return false;
        // Negation is the one modifier a vertex source can carry here. The others are refused and
        // not dropped.
        if (source.modifier != SHADER_SRC_NONE && source.modifier != SHADER_SRC_NEG)
            return Fail("source modifier " + std::to_string(source.modifier) + " is not translated");
        *pText =
            (source.modifier == SHADER_SRC_NEG ? "-" : "") + base + (bBare ? "" : Swizzle(source.swizzle));
        return true;
    }

    /// Direct3D's scalar instructions read the component the swizzle puts in w (the replicated one).
    static std::string ScalarOf(const SSource& source, const std::string& text)
    {
        // Bits 6 and 7 of the swizzle are its w field. A replicated .y is 0x55, whose top field is
        // 1, so the text gets ".y".
        return text + "." + kComponents[(source.swizzle >> 6) & 3];
    }

    // Names the register `row` places after the source's own and records the use: temporaries and
    // inputs for their declarations, constants for the size of the c array. Matrix products pass a
    // row above 0 and get the same range checks for each row they read.
    bool SourceBase(const SSource& source, uint32_t row, std::string* pText)
    {
        const uint32_t index = source.index + row;
        switch (source.type)
        {
        case SHADER_REG_TEMP:
            if (index >= 32)
                return Fail("r" + std::to_string(index) + " does not exist");
            m_temps.insert(index);
            *pText = "r" + std::to_string(index);
            return true;
        case SHADER_REG_INPUT:
            if (index >= 16)
                return Fail("v" + std::to_string(index) + " does not exist");
            // Noted here and checked against the dcls at the end of Run; Header uses the same set
            // to leave out inputs that are declared but not read.
            m_inputsUsed.insert(index);
            *pText = "v" + std::to_string(index);
            return true;
        case SHADER_REG_CONST:
            if (source.bRelative)
            {
                // The index is an unsigned field plus a row and so cannot be negative, which
                // leaves the upper limit to test. The row counts: a product of four rows starting
                // at offset 60 ends at 63 and passes, while one starting at 61 fails on its last
                // row.
                if (static_cast<int32_t>(index) > kMaxRelativeOffset)
                    return Fail("relative offset " + std::to_string(index) + " is past 63");
                // The register reached depends on a0 at run time, so Header must declare the whole
                // constant array and not just the part up to the highest index seen.
                m_bRelative = true;
                m_bAddress = true;
                *pText = "c[a0.x + " + std::to_string(index) + "]";
                return true;
            }
            // Looked up before the range test, so a constant the shader defines itself may lie
            // past the constants of the device. It also does not enlarge the c array.
            if (m_defined.count(index) != 0)
            {
                *pText = "d" + std::to_string(index);
                return true;
            }
            if (index >= m_uConstants)
                return Fail("c" + std::to_string(index) + " is past the " + std::to_string(m_uConstants) +
                            " constants");
            // One past the highest index, so it serves directly as the array size: reading c6
            // makes it 7.
            m_uHighestConstant = std::max(m_uHighestConstant, index + 1);
            *pText = "c[" + std::to_string(index) + "]";
            return true;
        default:
            return Fail("source register type " + std::to_string(source.type) + " is not translated");
        }
    }

    // Writes a0.x. The source is fetched bare, as a single component is appended to it.
    bool Address(uint16_t opcode, const SSource& source)
    {
        std::string text;
        if (!Source(source, true, &text))
            return false;
        // The component comes from the x field of the swizzle, unlike ScalarOf, which takes the w
        // field: the component written is a0.x, and a move pairs x with x.
        const std::string scalar = text + "." + kComponents[source.swizzle & 3];
        m_bAddress = true;
        // Adding 0.5 before the floor gives the rounding: 1.7 becomes 2.2 and then 2, where a
        // plain mov of 1.7 gives 1.
        if (opcode == kOpMova) // mova rounds to the nearest; ARL takes the floor
        {
            Emit("ADD", "s0.x", {scalar, "0.5"});
            Emit("ARL", "a0.x", {"s0.x"});
            m_bScratch = true;
        }
        else
            Emit("ARL", "a0.x", {scalar});
        return true;
    }

    // Writes a matrix product as one dot product per result component, each against the next
    // constant. With three rows of DP4 and c4 as the matrix, x, y and z of the result come from
    // c[4], c[5] and c[6].
    bool Matrix(const SOpForm& form, const SDest& dest, const std::string& destText,
                const std::vector<SSource>& sources)
    {
        std::string vector;
        if (!Source(sources[0], false, &vector))
            return false;
        for (uint32_t row = 0; row < form.rows; ++row)
        {
            // A masked row is skipped but still counted, so a component keeps its own matrix row:
            // with mask .xz the z component still reads the third one.
            if (((dest.mask >> row) & 1) == 0)
                continue;
            std::string base;
            if (!SourceBase(sources[1], row, &base))
                return false;
            if (sources[1].modifier != SHADER_SRC_NONE)
                return Fail("a matrix cannot be negated");
            Emit(form.pArb, destText + "." + kComponents[row], {vector, base});
        }
        return true;
    }

    // Appends one line, such as "ADD r0, v0, c[1];". Masks, swizzles and signs must already be
    // part of the texts passed in.
    void Emit(const char* pOp, const std::string& dest, const std::vector<std::string>& sources)
    {
        m_body += pOp;
        m_body += " " + dest;
        for (const std::string& source : sources)
            m_body += ", " + source;
        m_body += ";\n";
    }

    // Reads what the walk has collected, so it gives the right declarations only once the last
    // instruction has been translated. The version string must be the first thing in the text.
    std::string Header() const
    {
        std::string text = "!!ARBvp1.0\n";
        const uint32_t constants = m_bRelative ? m_uConstants : m_uHighestConstant;
        // With no constant in use the line is left out, as the range would otherwise run from 0 to
        // one below 0. For seven constants it reads "PARAM c[7] = { program.env[0..6] };".
        if (constants != 0)
            text += "PARAM c[" + std::to_string(constants) + "] = { program.env[0.." +
                    std::to_string(constants - 1) + "] };\n";
        text += m_defines;
        // An input needs both a slot and a reader to be declared. Run has already refused inputs
        // that are read without a slot.
        for (uint32_t input = 0; input < 16; ++input)
            if (m_aInputSlot[input] >= 0 && m_inputsUsed.count(input) != 0)
                text += "ATTRIB v" + std::to_string(input) + " = vertex.attrib[" +
                        std::to_string(m_aInputSlot[input]) + "];\n";
        for (uint32_t temp : m_temps)
            text += "TEMP r" + std::to_string(temp) + ";\n";
        // Declared without a condition, since the closing lines of Run read it whatever the shader
        // does.
        text += "TEMP opos;\n";
        if (m_bScratch)
            text += "TEMP s0;\n";
        if (m_bAddress)
            text += "ADDRESS a0;\n";
        return text;
    }

    // The number of constant registers available: the upper bound for direct reads, and the array
    // size when relative reads occur.
    uint32_t m_uConstants;
    std::string& m_error;
    // The generic attribute of each v#, with -1 for one that no dcl has named.
    int32_t m_aInputSlot[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::set<uint32_t> m_inputsUsed;
    std::set<uint32_t> m_temps;
    // Constants with a def so far; reads of them use d# in place of the c array.
    std::set<uint32_t> m_defined;
    // PARAM lines are gathered apart from the body because they belong in front of it.
    std::string m_defines;
    std::string m_body;
    // One past the highest constant read directly, 0 when there is none.
    uint32_t m_uHighestConstant = 0;
    // A relative read occurred, so Header declares all constants.
    bool m_bRelative = false;
    bool m_bAddress = false;
    bool m_bScratch = false;
};
/// How pixel shader opcodes translate: one ARB instruction over the sources in the order given, a scalar
/// instruction, or something written out by hand.
struct SPixelForm
{
    uint16_t opcode;
    const char* pArb;
    // The number of sources expected, except for opcode 37, whose count depends on the shader
    // version; see Arithmetic.
    uint8_t sources;
    EForm form;
};

// Opcodes 80 and 88 share the ARB instruction CMP but choose in different ways, which Special
// sorts out. Rows with names that ARB fragment programs lack, such as NRM and DP2, are Special
// too: their name is not emitted, and the instructions are written out there.
constexpr SPixelForm kPixelForms[] = {
    {1, "MOV", 1, EForm::Vector},   {2, "ADD", 2, EForm::Vector},   {3, "SUB", 2, EForm::Vector},
    {4, "MAD", 3, EForm::Vector},   {5, "MUL", 2, EForm::Vector},   {6, "RCP", 1, EForm::Scalar},
    {7, "RSQ", 1, EForm::Scalar},   {8, "DP3", 2, EForm::Vector},   {9, "DP4", 2, EForm::Vector},
    {10, "MIN", 2, EForm::Vector},  {11, "MAX", 2, EForm::Vector},  {12, "SLT", 2, EForm::Vector},
    {13, "SGE", 2, EForm::Vector},  {14, "EX2", 1, EForm::Scalar},  {15, "LG2", 1, EForm::Special},
    {18, "LRP", 3, EForm::Vector},  {19, "FRC", 1, EForm::Vector},  {32, "POW", 2, EForm::Special},
    {33, "XPD", 2, EForm::Vector},  {35, "ABS", 1, EForm::Vector},  {36, "NRM", 1, EForm::Special},
    {37, "SCS", 3, EForm::Special}, {80, "CMP", 3, EForm::Special}, {88, "CMP", 3, EForm::Special},
    {90, "DP2", 3, EForm::Special},
};

constexpr uint16_t kOpTexCoord = 64;
constexpr uint16_t kOpTexKill = 65;
constexpr uint16_t kOpTex = 66;
constexpr uint16_t kOpCnd = 80;
// Set in the opcode token of an instruction that runs together with the one before it.
constexpr uint32_t kCoissueBit = 0x40000000u;
/// Pixel shaders sample the device's texture stages.
constexpr uint32_t kPixelSamplers = kD3DMaxTextureStages;

// Translates one pixel shader in the same way, body first and declarations afterwards. Two things
// differ. A register enters m_temps when it is written, so reading one too early is found during
// the walk. And text may be inserted into the finished part of the body, when a co-issued
// instruction needs a value its partner has overwritten. One object serves one shader.
class CPixelTranslator
{
public:
    // Bit n of cubeStages says that texture stage n holds a cube map. It matters to shader model 1
    // alone, as later shaders declare their sampler kinds.
    CPixelTranslator(uint32_t constantCount, uint32_t cubeStages, std::string* pError)
        : m_uConstants(constantCount), m_uCubeStages(cubeStages), m_error(*pError)
    {
    }

    bool Run(const uint32_t* pTokens, size_t count, EGlProgramFog fog, std::string* pProgram)
    {
        if (pTokens == nullptr || count == 0)
            return Fail("no tokens");
        const uint32_t version = pTokens[0];
        if ((version & 0xFFFF0000u) != 0xFFFF0000u)
            return Fail("not a pixel shader");
        m_uMajor = (version >> 8) & 0xFF;
        m_uMinor = version & 0xFF;
        // Versions 1.1 to 1.4, 2.0 and 2.1 pass. The later code relies on this and tells the
        // dialects apart by the major version and by Legacy.
        if (!(m_uMajor == 1 && m_uMinor >= 1 && m_uMinor <= 4) && !(m_uMajor == 2 && m_uMinor <= 1))
            return Fail("pixel shader version " + std::to_string(m_uMajor) + "." + std::to_string(m_uMinor) +
                        " is not translated");
        if (!WalkTokens(pTokens, count, &m_error,
                        [this](uint32_t token, const uint32_t* p, size_t length)
                        { return Instruction(token, p, length); }))
            return false;
        if (m_uMajor == 1)
        {
            // Shader model 1 leaves its colour in r0.
            if (m_temps.count("r0") == 0)
                return Fail("r0 is never written");
            // The copy is needed because r0 is an ordinary temporary in the ARB text and the
            // colour has to end up in result.color.
            m_body += "MOV result.color, r0;\n";
        }
        else if (!m_bColourWritten)
            return Fail("oC0 is never written");
        *pProgram = Header(fog) + m_body + "END\n";
        return true;
    }

private:
    bool Fail(const std::string& why)
    {
        m_error = why;
        return false;
    }

    // In versions 1.1 to 1.3 a t register is a real register that tex or texcoord fills. From 1.4
    // on it stands for the interpolated texture coordinates and cannot be written. Naming,
    // sampling and texkill all depend on this difference.
    bool Legacy() const { return m_uMajor == 1 && m_uMinor <= 3; }

    bool Instruction(uint32_t token, const uint32_t* p, size_t length)
    {
        const uint16_t opcode = static_cast<uint16_t>(token & 0xFFFF);
        if (opcode == kOpNop || opcode == kOpPhase || opcode == kOpDefI || opcode == kOpDefB)
            return true; // the phase marker only orders ps 1.4's texture reads, which run in order here
        if (opcode == kOpDcl)
            return Declare(p, length);
        if (opcode == kOpDef)
        {
            if (length != 5 || RegisterType(p[0]) != SHADER_REG_CONST)
                return Fail("def is malformed");
            // The clamp applies to shader model 1; a 2.x shader gets its values unchanged.
            m_defines += DefineText(p, m_uMajor == 1);
            m_defined.insert(p[0] & 0x7FF);
            return true;
        }
        SDest dest;
        std::vector<SSource> sources;
        if (!ReadOperands(p, length, &dest, &sources))
            return Fail("an instruction lacks its result register");
        // Takes the previous arithmetic result and clears it in one step. Texture instructions
        // return below without setting a new one, so an instruction after them has no partner to
        // be co-issued with; Arithmetic stores a new one.
        const std::string partner = std::exchange(m_lastDest, std::string());
        if (opcode == kOpTex)
            return Sample(token, dest, sources);
        if (opcode == kOpTexCoord)
            return Coordinates(dest, sources);
        if (opcode == kOpTexKill)
            return Kill(dest, sources);
        // A co-issued instruction reads its sources before its partner (the instruction before it) writes.
        const size_t start = m_body.size();
        // Stays empty for an ordinary instruction, and CoissueAlias then leaves its sources alone.
        m_coissueAlias = (token & kCoissueBit) != 0 ? partner : std::string();
        // The copy has to go in front of the partner's first line, since behind it the old value
        // is already gone.
        m_coissueInsert = m_lastStart;
        m_uCoissueShift = 0;
        if (!Arithmetic(opcode, dest, sources))
            return false;
        // Texture instructions fetch sources too but do not set the alias, so one left standing
        // would make them read cs by mistake.
        m_coissueAlias.clear();
        // A copy inserted in front of the partner pushes this instruction's text back by its
        // length. If it began at offset 60 and the copy "MOV cs, r0;" with its line break takes 12
        // characters, it now begins at 72. The offset was taken before the sources were read, so
        // it also covers their modifier lines.
        m_lastStart = start + m_uCoissueShift;
        return true;
    }

    // Reads the sources, names the result, emits the instruction and, if needed, a second one that
    // shifts or saturates. The order matters: Source may append modifier lines, and these must
    // stand before the instruction that uses them.
    bool Arithmetic(uint16_t opcode, const SDest& dest, const std::vector<SSource>& sources)
    {
        const SPixelForm* pForm = nullptr;
        for (const SPixelForm& form : kPixelForms)
            if (form.opcode == opcode)
                pForm = &form;
        if (pForm == nullptr)
            return Fail("opcode " + std::to_string(opcode) + " is not translated");
        // sincos takes two constant sources in shader model 2 that OpenGL does not need.
        const size_t wanted = opcode == 37 ? (m_uMajor == 2 ? 3 : 1) : pForm->sources;
        if (sources.size() != wanted)
            return Fail("an instruction has " + std::to_string(sources.size()) + " sources, " +
                        std::to_string(wanted) + " wanted");
        // Sources read as scalars take their component later (see Component).
        const uint32_t scalars = pForm->form == EForm::Scalar || opcode == 15 || opcode == 37 ? 1u
                                 : opcode == 32                                               ? 3u
                                 : opcode == 90                                               ? 4u
                                                                                              : 0u;
        // The mask `scalars` has bit i set when source i is read as a scalar: 3 marks both sources
        // of a power, 4 the third source of opcode 90.
        std::vector<std::string> texts;
        // For opcode 37 the loop stops after the first source. The two constants of shader model 2
        // are counted above but not fetched, so they are neither range-checked nor declared.
        for (size_t i = 0; i < sources.size() && (opcode != 37 || i == 0); ++i)
        {
            std::string text;
            if (!Source(sources[i], static_cast<uint32_t>(i), (scalars >> i & 1u) != 0, &text))
                return false;
            texts.push_back(text);
        }
        std::string destText;
        // Must follow the sources. Destination marks the register as written, so calling it first
        // would let add r0, r0, c0 read an r0 that nothing has filled.
        if (!Destination(dest, &destText))
            return false;
        m_lastDest = destText;
        // Shifted results and saturated ones of the hand-written forms are computed into a scratch register
        // first.
        const bool bPost = dest.shift != 0 || (dest.bSaturate && pForm->form == EForm::Special);
        // The scratch register takes the same mask as the result, so the components written in the
        // first step are the ones the second step copies on.
        const std::string target = (bPost ? std::string("sd") : destText) + Mask(dest.mask);
        // With a second step the saturation moves there, as it has to come after the shift. A
        // result of 1.5 to be halved and saturated gives 0.75; clamped first it would give 0.5.
        const std::string op = pForm->pArb + std::string(dest.bSaturate && !bPost ? "_SAT" : "");
        switch (pForm->form)
        {
        case EForm::Vector:
            Emit(op, target, texts);
            break;
        case EForm::Scalar:
            Emit(op, target, {texts[0] + Component(sources[0])});
            break;
        // Reached by the Special rows alone, as the pixel table has no Matrix row.
        default:
            Special(opcode, op, target, sources, texts);
            break;
        }
        if (bPost)
        {
            m_bResultScratch = true;
            const std::string post = dest.bSaturate ? "_SAT" : "";
            // The factor is a power of two: shift 1 multiplies by 2, shift -1 by 0.5. Without a
            // shift, a saturating MOV finishes a hand-written form.
            if (dest.shift != 0)
                Emit("MUL" + post, destText + Mask(dest.mask),
                     {"sd", Number(dest.shift > 0 ? static_cast<float>(1 << dest.shift)
                                                  : 1.0f / static_cast<float>(1 << -dest.shift))});
            else
                Emit("MOV" + post, destText + Mask(dest.mask), {"sd"});
        }
        return true;
    }

    // Writes out the forms that have no single matching instruction. It cannot fail: Arithmetic
    // has checked the opcode and the source count. `op` carries no _SAT here, because a saturated
    // Special form is finished by the second step in Arithmetic.
    void Special(uint16_t opcode, const std::string& op, const std::string& target,
                 const std::vector<SSource>& sources, const std::vector<std::string>& texts)
    {
        // Set for every form handled here, including the ones that do not touch s0; for these the
        // declaration is merely unused.
        m_bScratch = true;
        switch (opcode)
        {
        case 15: // log of the magnitude
            Emit("ABS", "s0.x", {texts[0] + Component(sources[0])});
            Emit(op, target, {"s0.x"});
            break;
        case 32: // pow of the magnitude
            Emit("ABS", "s0.x", {texts[0] + Component(sources[0])});
            Emit(op, target, {"s0.x", texts[1] + Component(sources[1])});
            break;
        // The length is worked out in s0.w and the target is written last, so normalising a
        // register into itself works.
        case 36: // nrm
            Emit("DP3", "s0.w", {texts[0], texts[0]});
            Emit("RSQ", "s0.w", {"s0.w"});
            Emit("MUL", target, {texts[0], "s0.w"});
            break;
        case 37: // sincos: cosine in x, sine in y
            Emit(op, target, {texts[0] + Component(sources[0])});
            break;
        // ARB's CMP takes its second operand when the first is below zero. A src0 of 0.75 gives
        // -0.25 and selects src1; exactly 0.5 gives 0 and selects src2, as the strict comparison
        // demands.
        case kOpCnd: // src0 > 0.5 ? src1 : src2, as (0.5 - src0) < 0
            Emit("SUB", "s0", {"0.5", texts[0]});
            Emit("CMP", target, {"s0", texts[1], texts[2]});
            break;
        // The two choices are swapped because CMP tests for below zero and this opcode for zero or
        // more. A src0 of 0 is not below zero, so CMP takes its last operand, which is src1.
        case 88: // cmp: src0 >= 0 ? src1 : src2
            Emit(op, target, {texts[0], texts[2], texts[1]});
            break;
        // The product is formed per component, then x and y are added. For (1, 2), (3, 4) and 5
        // the steps give 3 and 8, then 11, then 16, and the sum goes to every component in the
        // mask.
        default: // dp2add: src0.x * src1.x + src0.y * src1.y + the scalar src2
            Emit("MUL", "s0", {texts[0], texts[1]});
            Emit("ADD", "s0.x", {"s0.x", "s0.y"});
            Emit("ADD", target, {"s0.x", texts[2] + Component(sources[2])});
            break;
        }
    }

    bool Declare(const uint32_t* p, size_t length)
    {
        if (length != 2)
            return Fail("dcl has " + std::to_string(length) + " tokens");
        const uint32_t index = p[1] & 0x7FF;
        switch (RegisterType(p[1]))
        {
        case SHADER_REG_SAMPLER:
        {
            // Later code uses the number as a texture stage, so a sampler past the stages of the
            // device is refused at its declaration.
            if (index >= kPixelSamplers)
                return Fail("sampler s" + std::to_string(index) + " is past the " +
                            std::to_string(kPixelSamplers) + " texture stages");
            const uint32_t type = (p[0] >> 27) & 0xF;
            if (type != 2 && type != 3)
                return Fail("sampler type " + std::to_string(type) + " is not translated");
            // Sample looks the target up here, so the dcl must come before the first texld that
            // uses the sampler.
            m_samplers[index] = type == 3 ? "CUBE" : "2D";
            return true;
        }
        case SHADER_REG_INPUT:
        case SHADER_REG_ADDR: // colours and texture coordinates: OpenGL's fragment attributes
            return true;
        default:
            return Fail("dcl of register type " + std::to_string(RegisterType(p[1])) + " is not translated");
        }
    }

    /// tex t# (1.1-1.3), texld r#, src (1.4, stage by r#), texld r#, src, s# (2.0); texldp / texldb by the
    /// opcode token's control bits.
    bool Sample(uint32_t token, const SDest& dest, const std::vector<SSource>& sources)
    {
        std::string coordinates;
        // The default for shader model 1, where the result register also chooses the stage: tex t2
        // samples stage 2. A 2.x shader replaces it below by the sampler it names.
        uint32_t stage = dest.index;
        const char* target = "2D";
        if (Legacy())
        {
            // The coordinates are implied by the register number, so any source token means a
            // different instruction.
            if (!sources.empty() || dest.type != SHADER_REG_ADDR)
                return Fail("tex writes a t register and reads nothing");
            coordinates = "fragment.texcoord[" + std::to_string(dest.index) + "]";
        }
        else
        {
            // Version 1.4 gives the coordinates alone, 2.x the coordinates and a sampler.
            const size_t wanted = m_uMajor == 1 ? 1 : 2;
            if (sources.size() != wanted)
                return Fail("texld has " + std::to_string(sources.size()) + " sources, " +
                            std::to_string(wanted) + " wanted");
            if (!Source(sources[0], 0, false, &coordinates))
                return false;
            if (wanted == 2)
            {
                if (sources[1].type != SHADER_REG_SAMPLER)
                    return Fail("texld samples a register that is not a sampler");
                stage = sources[1].index;
                const auto found = m_samplers.find(stage);
                if (found == m_samplers.end())
                    return Fail("s" + std::to_string(stage) + " is sampled without a dcl");
                target = found->second;
            }
        }
        // This has to precede the cube test, which shifts by the stage number. In shader model 1
        // that number comes straight from a register index and has had no check against the stages
        // yet.
        if (stage >= kPixelSamplers)
            return Fail("texture stage " + std::to_string(stage) + " is past the " +
                        std::to_string(kPixelSamplers) + " texture stages");
        // Shader model 1 declares no sampler kinds: it samples whatever kind of texture the stage holds.
        if (m_uMajor == 1 && (m_uCubeStages >> stage & 1u) != 0)
            target = "CUBE";
        // As in Arithmetic, the result is named after the coordinates are read, so texld r0, r0
        // still requires an earlier write of r0.
        std::string destText;
        if (!Destination(dest, &destText))
            return false;
        // The control bits select the kind of lookup: 0 is plain, 1 divides the coordinates by
        // their w, 2 takes w as a level-of-detail bias. ARB has one instruction for each, and
        // other values are refused.
        const uint32_t control = (token >> 16) & 0xFF;
        const char* pOp = control == 0 ? "TEX" : control == 1 ? "TXP" : control == 2 ? "TXB" : nullptr;
        if (pOp == nullptr)
            return Fail("texld control " + std::to_string(control) + " is not translated");
        // A typical line is "TEX r0, fragment.texcoord[0], texture[0], 2D;".
        Emit(std::string(pOp) + (dest.bSaturate ? "_SAT" : ""), destText + Mask(dest.mask),
             {coordinates, "texture[" + std::to_string(stage) + "]", target});
        return true;
    }

    /// texcoord t# (1.1-1.3: the coordinates clamped to [0, 1]) and texcrd r#, t# (1.4).
    bool Coordinates(const SDest& dest, const std::vector<SSource>& sources)
    {
        std::string destText;
        if (Legacy())
        {
            // Destination also enters t# among the written registers, which is what lets later
            // arithmetic read it.
            if (!sources.empty() || dest.type != SHADER_REG_ADDR || !Destination(dest, &destText))
                return Fail("texcoord writes a t register and reads nothing");
            Emit("MOV_SAT", destText + Mask(dest.mask),
                 {"fragment.texcoord[" + std::to_string(dest.index) + "]"});
            return true;
        }
        std::string source;
        if (sources.size() != 1 || sources[0].type != SHADER_REG_ADDR)
            return Fail("texcrd reads one t register");
        // The source comes first here too, followed by any modifier line it needs, and then the
        // MOV that uses it.
        if (!Source(sources[0], 0, false, &source) || !Destination(dest, &destText))
            return false;
        Emit(dest.bSaturate ? "MOV_SAT" : "MOV", destText + Mask(dest.mask), {source});
        return true;
    }

    /// texkill: the pixel is dropped when x, y or z of the register (in 1.1-1.3 the texture coordinates of
    /// t#) is below zero.
    bool Kill(const SDest& dest, const std::vector<SSource>& sources)
    {
        // ReadOperands always decodes the first parameter token as a result, so here `dest` holds
        // the register that is tested, and nothing is written to it.
        if (!sources.empty())
            return Fail("texkill reads its one register");
        std::string text;
        if (dest.type == SHADER_REG_ADDR && dest.index < kPixelSamplers)
            text = "fragment.texcoord[" + std::to_string(dest.index) + "]";
        else if (dest.type == SHADER_REG_TEMP && dest.index < 32)
        {
            text = "r" + std::to_string(dest.index);
            // Entered so that Header declares the name.
            m_temps.insert(text);
        }
        else
            return Fail("texkill of register type " + std::to_string(dest.type) + " is not translated");
        // KIL drops the fragment when any of its four components is below zero. Repeating z keeps
        // w out of the test: (0.5, 0.5, 0.5, -1) stays.
        Emit("KIL", text + ".xyzz", {});
        return true;
    }

    // Names the result and records it as written, which later reads and the final check in Run
    // rely on. It must therefore be called after the sources of the same instruction have been
    // read.
    bool Destination(const SDest& dest, std::string* pText)
    {
        switch (dest.type)
        {
        case SHADER_REG_TEMP:
            if (dest.index >= 32)
                break;
            *pText = "r" + std::to_string(dest.index);
            m_temps.insert(*pText);
            return true;
        case SHADER_REG_ADDR: // t#: registers of their own only in 1.1-1.3
            if (!Legacy() || dest.index >= kPixelSamplers)
                break;
            *pText = "t" + std::to_string(dest.index);
            m_temps.insert(*pText);
            return true;
        case SHADER_REG_COLOROUT:
            // One colour output is translated; a write to a further one ends in the failure below.
            if (dest.index != 0)
                break;
            m_bColourWritten = true;
            *pText = "result.color";
            return true;
        default:
            break;
        }
        return Fail("result register type " + std::to_string(dest.type) + " index " +
                    std::to_string(dest.index) + " is not translated");
    }

    /// The register of a source, its modifier applied through scratch register m<slot>, then its swizzle.
    bool Source(const SSource& source, uint32_t slot, bool bScalar, std::string* pText)
    {
        std::string base;
        // The base may already be the co-issue copy cs, so a modifier then works on the old value
        // as well.
        if (!SourceBase(source, &base))
            return false;
        // The modifiers act on each component alike, so applying them to the whole register and
        // the swizzle afterwards gives the same values.
        const std::string swizzle = bScalar ? std::string() : Swizzle(source.swizzle);
        // The slot is the position of the source in its instruction. Three modified sources use
        // m0, m1 and m2 and do not overwrite one another before the instruction runs.
        const std::string scratch = "m" + std::to_string(slot);
        bool bNegate = false;
        switch (source.modifier)
        {
        case SHADER_SRC_NONE:
            *pText = base + swizzle;
            return true;
        case SHADER_SRC_NEG:
            *pText = "-" + base + swizzle;
            return true;
        // Subtracts a half, so 0.75 becomes 0.25. The negated variant below computes 0.5 minus the
        // value, which saves a separate sign.
        case SHADER_SRC_BIAS:
            Emit("ADD", scratch, {base, "-0.5"});
            break;
        case SHADER_SRC_BIASNEG:
            Emit("SUB", scratch, {"0.5", base});
            break;
        // Expands [0, 1] to [-1, 1]: 0.75 becomes 0.5 and 0.25 becomes -0.5. The negated variant
        // uses the factors -2 and 1.
        case SHADER_SRC_SIGN:
            Emit("MAD", scratch, {base, "2.0", "-1.0"});
            break;
        case SHADER_SRC_SIGNNEG:
            Emit("MAD", scratch, {base, "-2.0", "1.0"});
            break;
        case SHADER_SRC_COMP:
            Emit("SUB", scratch, {"1.0", base});
            break;
        case SHADER_SRC_X2:
            Emit("ADD", scratch, {base, base});
            break;
        case SHADER_SRC_X2NEG:
            Emit("MUL", scratch, {base, "-2.0"});
            break;
        // Both variants share the ABS line; the negated one puts its sign in front of the scratch
        // register when it is used.
        case SHADER_SRC_ABS:
        case SHADER_SRC_ABSNEG:
            Emit("ABS", scratch, {base});
            bNegate = source.modifier == SHADER_SRC_ABSNEG;
            break;
        default:
            return Fail("source modifier " + std::to_string(source.modifier) + " is not translated");
        }
        // Reached only when a line was emitted into the scratch register; plain and negated
        // sources return earlier and need none.
        m_modifierScratch.insert(scratch);
        *pText = (bNegate ? "-" : "") + scratch + swizzle;
        return true;
    }

    // Names the register and enforces that temporaries were written first. Every case that breaks
    // out ends in the shared failure at the end.
    bool SourceBase(const SSource& source, std::string* pText)
    {
        if (source.bRelative)
            return Fail("a pixel shader cannot address constants relatively");
        const uint32_t index = source.index;
        switch (source.type)
        {
        case SHADER_REG_TEMP:
            if (index >= 32)
                break;
            *pText = "r" + std::to_string(index);
            // A name not yet in m_temps has had no value assigned, and the set is also what Header
            // declares from.
            if (m_temps.count(*pText) == 0)
                return Fail(*pText + " is read before it is written");
            CoissueAlias(pText);
            return true;
        case SHADER_REG_INPUT:
            if (index > 1)
                break;
            *pText = index == 0 ? "fragment.color.primary" : "fragment.color.secondary";
            return true;
        case SHADER_REG_ADDR:
            if (index >= kPixelSamplers)
                break;
            // From version 1.4 on the coordinates are an input, so there is no earlier write to
            // check and no partner that could have changed them.
            if (!Legacy())
            {
                *pText = "fragment.texcoord[" + std::to_string(index) + "]";
                return true;
            }
            *pText = "t" + std::to_string(index);
            if (m_temps.count(*pText) == 0)
                return Fail(*pText + " is read before tex or texcoord writes it");
            CoissueAlias(pText);
            return true;
        case SHADER_REG_CONST:
            // A defined constant was clamped when its literal was written, so it needs no k# copy,
            // and its number is not held against the constant count.
            if (m_defined.count(index) != 0)
            {
                *pText = "d" + std::to_string(index);
                return true;
            }
            if (index >= m_uConstants)
                return Fail("c" + std::to_string(index) + " is past the " + std::to_string(m_uConstants) +
                            " constants");
            // Also needed for constants read through k#, because the clamping lines in Header read
            // them from the c array.
            m_uHighestConstant = std::max(m_uHighestConstant, index + 1);
            if (m_uMajor == 1)
            {
                // Shader model 1 reads its constants clamped to [-1, 1]: a copy clamped once at the start.
                m_clampedConstants.insert(index);
                *pText = "k" + std::to_string(index);
                return true;
            }
            *pText = "c[" + std::to_string(index) + "]";
            return true;
        default:
            break;
        }
        return Fail("source register type " + std::to_string(source.type) + " index " +
                    std::to_string(index) + " is not translated");
    }

    /// The partner's result register, read by a co-issued instruction, is read from a copy made before the
    /// partner ran.
    void CoissueAlias(std::string* pText)
    {
        // Registers other than the partner's result keep their names, since the partner leaves
        // them unchanged.
        if (m_coissueAlias.empty() || *pText != m_coissueAlias)
            return;
        // The first source that reads the partner's result inserts the copy; further ones in the
        // same instruction reuse cs. For add r0.xyz, r0, c0 paired with mov r0.w, r0.x the text
        // becomes MOV cs, r0, then the ADD into r0.xyz, then MOV r0.w, cs.x.
        if (m_uCoissueShift == 0)
        {
            const std::string copy = "MOV cs, " + m_coissueAlias + ";\n";
            m_body.insert(m_coissueInsert, copy);
            // Doubles as the mark that the copy exists and as the distance by which Instruction
            // corrects its start offset.
            m_uCoissueShift = copy.size();
            m_bCoissueCopy = true;
        }
        *pText = "cs";
    }

    /// Scalar instructions read the component the swizzle puts in w (the replicated one).
    static std::string Component(const SSource& source)
    {
        return std::string(".") + kComponents[(source.swizzle >> 6) & 3];
    }

    // Appends one line to the body. With no sources it ends after the first operand, which is the
    // shape KIL needs.
    void Emit(const std::string& op, const std::string& dest, const std::vector<std::string>& sources)
    {
        m_body += op + " " + dest;
        for (const std::string& source : sources)
            m_body += ", " + source;
        m_body += ";\n";
    }

    // Valid once the walk is over. The order is fixed: version string, options, declarations, and
    // last the clamping instructions, which use names declared above them.
    std::string Header(EGlProgramFog fog) const
    {
        std::string text = "!!ARBfp1.0\n";
        // The option makes OpenGL blend the fog into the colour after the program. Options must
        // stand before any declaration or instruction.
        switch (fog)
        {
        case EGlProgramFog::Linear:
            text += "OPTION ARB_fog_linear;\n";
            break;
        case EGlProgramFog::Exp:
            text += "OPTION ARB_fog_exp;\n";
            break;
        case EGlProgramFog::Exp2:
            text += "OPTION ARB_fog_exp2;\n";
            break;
        case EGlProgramFog::None:
            break;
        }
        // Only the part up to the highest constant read is declared. That is enough, as pixel
        // shaders cannot address constants relatively.
        if (m_uHighestConstant != 0)
            text += "PARAM c[" + std::to_string(m_uHighestConstant) + "] = { program.env[0.." +
                    std::to_string(m_uHighestConstant - 1) + "] };\n";
        text += m_defines;
        for (const std::string& temp : m_temps)
            text += "TEMP " + temp + ";\n";
        for (const std::string& temp : m_modifierScratch)
            text += "TEMP " + temp + ";\n";
        if (m_bScratch)
            text += "TEMP s0;\n";
        if (m_bResultScratch)
            text += "TEMP sd;\n";
        if (m_bCoissueCopy)
            text += "TEMP cs;\n";
        for (uint32_t index : m_clampedConstants)
            text += "TEMP k" + std::to_string(index) + ";\n";
        // These are instructions, not declarations, so they stand after the last TEMP line and run
        // before the body. A constant of 3 reaches the shader as 1, one of -2 as -1.
        for (uint32_t index : m_clampedConstants)
        {
            const std::string name = "k" + std::to_string(index);
            text += "MAX " + name + ", c[" + std::to_string(index) + "], -1.0;\nMIN " + name + ", " + name +
                    ", 1.0;\n";
        }
        return text;
    }

    uint32_t m_uConstants;
    // One bit per texture stage, set where the stage holds a cube map; consulted for shader model
    // 1.
    uint32_t m_uCubeStages;
    std::string& m_error;
    uint32_t m_uMajor = 0;
    uint32_t m_uMinor = 0;
    std::set<std::string> m_temps; ///< r# and (1.1-1.3) t# written so far
    // The names m0 and up that modifiers have used, to be declared.
    std::set<std::string> m_modifierScratch;
    // Constants with a def so far; they are read as d# and not from the c array.
    std::set<uint32_t> m_defined;
    std::set<uint32_t> m_clampedConstants; ///< shader model 1: c# read through its clamped copy k#
    std::string m_lastDest;                ///< the result register of the last arithmetic instruction, if any
    size_t m_lastStart = 0;                ///< where that instruction's text starts in the body
    std::string m_coissueAlias; ///< while a co-issued instruction is read: its partner's result register
    size_t m_coissueInsert = 0; ///< where the copy of that register goes
    size_t m_uCoissueShift = 0; ///< the length of the copy inserted for this instruction, 0 for none
    // Makes Header declare cs. It stays set once any instruction has needed the copy, while the
    // shift is reset for each one.
    bool m_bCoissueCopy = false;
    std::map<uint32_t, const char*> m_samplers; ///< declared samplers and their texture targets
    std::string m_defines;
    std::string m_body;
    // One past the highest constant read from the environment, 0 when there is none.
    uint32_t m_uHighestConstant = 0;
    bool m_bColourWritten = false;
    // A Special form was used, so s0 is declared.
    bool m_bScratch = false;
    // A result went through sd for a shift or a late saturation, so sd is declared.
    bool m_bResultScratch = false;
};
} // namespace

// Gives each supported usage a slot of its own among the generic attributes 0 to 15, so two
// different usages cannot collide. A usage or index without a slot yields -1, which Declare turns
// into an error. Vertex data meant for these programs has to be bound by the same numbering.
int32_t GlShaderAttribute(uint32_t usage, uint32_t usageIndex)
{
    switch (usage)
    {
    case D3DDECLUSAGE_POSITION:
        // The second position takes slot 6, away from the first one, because slots 1 to 5 belong
        // to other usages.
        return usageIndex == 0 ? 0 : usageIndex == 1 ? 6 : -1;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return usageIndex == 0 ? 1 : -1;
    case D3DDECLUSAGE_NORMAL:
        return usageIndex == 0 ? 2 : -1;
    case D3DDECLUSAGE_COLOR:
        return usageIndex < 2 ? 3 + static_cast<int32_t>(usageIndex) : -1;
    case D3DDECLUSAGE_PSIZE:
        return usageIndex == 0 ? 5 : -1;
    case D3DDECLUSAGE_BLENDINDICES:
        return usageIndex == 0 ? 7 : -1;
    case D3DDECLUSAGE_TEXCOORD:
        // Eight sets fill slots 8 to 15, so index 7 takes the last slot and a ninth set has none.
        return usageIndex < 8 ? 8 + static_cast<int32_t>(usageIndex) : -1;
    default:
        return -1;
    }
}

// Runs a fresh translator and hands over its text. On failure the program string is left as it was
// and the reason goes to pError, which may be null; pProgram must not be null.
bool TranslateVertexShader(const uint32_t* pTokens, size_t tokenCount, uint32_t constantCount,
                           std::string* pProgram, std::string* pError)
{
    // The message is collected in a local string because the translator needs a valid one even
    // when the caller wants none.
    std::string error;
    CTranslator translator(constantCount, &error);
    std::string program;
    if (!translator.Run(pTokens, tokenCount, &program))
    {
        if (pError != nullptr)
            *pError = error;
        return false;
    }
    *pProgram = std::move(program);
    return true;
}

// The fog mode and, for shader model 1, the cube stages become part of the text. The same tokens
// therefore need a separate program for each combination in use. Failure is reported as for vertex
// shaders, with the program string left untouched.
bool TranslatePixelShader(const uint32_t* pTokens, size_t tokenCount, uint32_t constantCount,
                          EGlProgramFog fog, uint32_t cubeStages, std::string* pProgram, std::string* pError)
{
    std::string error;
    CPixelTranslator translator(constantCount, cubeStages, &error);
    std::string program;
    if (!translator.Run(pTokens, tokenCount, fog, &program))
    {
        if (pError != nullptr)
            *pError = error;
        return false;
    }
    *pProgram = std::move(program);
    return true;
}
} // namespace platform::d3d9
