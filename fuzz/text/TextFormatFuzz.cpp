// Fuzzes the template formatter with any template and a short typed argument list chosen by the input.
#include "core/text/TextFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The first byte sets the argument count, one byte per argument picks its type and value, and the
// rest is the template.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t argCount = data[0] % 8;
    size_t pos = 1;
    std::vector<CFmtArg> args;
    for (size_t i = 0; i < argCount && pos < size; ++i, ++pos)
    {
        switch (data[pos] % 6)
        {
        case 0:
            // Byte 6 gives -7407402; even 255 times 1234567 stays inside 32 bits.
            args.emplace_back(-static_cast<int32_t>(data[pos]) * 1234567);
            break;
        case 1:
            // Widened before the shift, which would overflow a 32-bit value.
            args.emplace_back(static_cast<uint64_t>(data[pos]) << 40);
            break;
        case 2:
            args.emplace_back(data[pos] * -1.0e300);
            break;
        case 3:
            args.emplace_back("narrow \xE9");
            break;
        case 4:
            args.emplace_back(u"wide \x4E2D");
            break;
        default:
            // The cast makes this a null narrow text rather than a bare nullptr.
            args.emplace_back(static_cast<const char*>(nullptr));
            break;
        }
    }
    std::u16string templ;
    // Pairs are read low byte first, so 41 00 in hex is 'A'; an odd last byte is dropped.
    for (; pos + 1 < size; pos += 2)
        templ.push_back(static_cast<char16_t>(data[pos] | (data[pos + 1] << 8)));
    const std::u16string out = FormatTextV(templ, args);
    return out.size() > 1u << 24 ? 1 : 0;
}
