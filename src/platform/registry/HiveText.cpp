// Reading and writing the escaped line format of hive files.
#include "platform/registry/HiveText.h"

#include "platform/registry/Hive.h"
#include "platform/registry/Registry.h"

#include <charconv>
#include <optional>
#include <vector>

namespace platform
{
namespace
{
// Turns a hive tree into lines of text and back. ParseHiveText cuts the text into lines, lets
// ParseKeyLine choose the current key and hands value lines to ParseValueLine, which stores what
// ParseData decodes. WriteHiveText goes the other way through WriteKey, which descends the tree
// depth first. Both directions share IsPlain: AppendEscaped encodes exactly the bytes that
// Unescape refuses to see unescaped, so quotes and line breaks inside names or data cannot disturb
// the line structure.
constexpr std::string_view kHeader = "# Corvessa registry hive\n";
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsPlain(unsigned char c)
{
    // The percent sign starts an escape and the quote ends a value name, so neither may stand for
    // itself.
    return c > ' ' && c < 0x7F && c != '%' && c != '"';
}

void AppendEscaped(std::string& out, std::string_view bytes)
{
    for (const char ch : bytes)
    {
        // Where char is signed, a byte from 0x80 up would be negative and its shifted value would
        // index outside the digit table.
        const auto c = static_cast<unsigned char>(ch);
        if (IsPlain(c))
        {
            out += ch;
            continue;
        }
        // A space, 0x20, becomes "%20": the high four bits give 2 and the low four give 0.
        out += '%';
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Unescape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '%')
        {
            // Both digits must lie inside the text. For "%4" the size is 2 and i + 2 is 2, so it
            // is refused; "%41" passes and gives "A".
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
        else if (IsPlain(c))
            out += static_cast<char>(c);
        else
            return std::nullopt;
    }
    return out;
}

std::optional<std::vector<std::string>> ParseKeyLine(std::string_view line)
{
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    std::vector<std::string> path;
    std::string_view rest = line.substr(1, line.size() - 2);
    // "[]" leaves nothing to split and yields the empty path, which stands for the root.
    while (!rest.empty())
    {
        const size_t cut = rest.find('\\');
        auto name = Unescape(rest.substr(0, cut));
        // The split comes before unescaping, so "%5C" does not separate levels; it decodes to a
        // backslash, which IsValidKeyName refuses. An empty level, as in "A\\B", fails there too.
        if (!name || !IsValidKeyName(*name) || path.size() >= kMaxKeyDepth)
            return std::nullopt;
        path.push_back(std::move(*name));
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + 1);
        if (rest.empty())
            return std::nullopt; // a trailing separator
    }
    return path;
}

std::optional<uint32_t> ParseNumber(std::string_view text, int base)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The end check refuses trailing characters, as in "12x", and the error covers numbers beyond
    // 32 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<HiveValue> ParseData(std::string_view typed)
{
    HiveValue value;
    std::string_view data;
    if (typed.starts_with("dword:"))
    {
        data = typed.substr(6);
        if (data.size() > 8)
            return std::nullopt;
        const auto number = ParseNumber(data, 16);
        if (!number)
            return std::nullopt;
        value.uType = REG_DWORD;
        // The number is stored lowest byte first whatever the machine's byte order:
        // "dword:0000001F" gives 1F 00 00 00.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<uint8_t>(*number >> (8 * i)));
        return value;
    }
    if (typed.starts_with("sz:"))
    {
        value.uType = REG_SZ;
        data = typed.substr(3);
    }
    else if (typed.starts_with("bin("))
    {
        const size_t close = typed.find("):");
        if (close == std::string_view::npos)
            return std::nullopt;
        const auto type = ParseNumber(typed.substr(4, close - 4), 10);
        if (!type)
            return std::nullopt;
        value.uType = *type;
        data = typed.substr(close + 2);
    }
    else
        return std::nullopt;
    const auto bytes = Unescape(data);
    if (!bytes || bytes->size() > kMaxValueSize)
        return std::nullopt;
    value.data.assign(bytes->begin(), bytes->end());
    // A hand-written "sz:abc" lacks the final zero that string values carry in memory, so it is
    // added; text from WriteKey ending in "%00" stays unchanged.
    if (value.uType == REG_SZ && (value.data.empty() || value.data.back() != 0))
        value.data.push_back(0);
    return value;
}

bool ParseValueLine(std::string_view line, HiveKey& key)
{
    if (line.empty() || line.front() != '"')
        return false;
    // A quote within a name is written as "%22", so the next quote is the closing one. A name may
    // be empty, as in a line starting with two quotes.
    const size_t close = line.find('"', 1);
    if (close == std::string_view::npos || close + 1 >= line.size() || line[close + 1] != '=')
        return false;
    const auto name = Unescape(line.substr(1, close - 1));
    if (!name || name->size() > kMaxValueNameLength)
        return false;
    auto value = ParseData(line.substr(close + 2));
    if (!value)
        return false;
    // When a name occurs twice under one key, the later line wins.
    key.SetValue(*name, std::move(*value));
    return true;
}

void WriteKey(std::string& out, const HiveKey& key, std::string& path)
{
    // A key with children but no values needs no line, because reading "[A\B]" creates A on the
    // way. A key without either gets its line here, or it would be lost.
    if (!key.values.empty() || key.children.empty())
    {
        out += '[';
        out += path;
        out += "]\n";
    }
    for (const auto& [name, value] : key.values)
    {
        out += '"';
        AppendEscaped(out, name);
        out += "\"=";
        // A value of this type with another size falls to the "bin(4):" form, which keeps its
        // exact bytes.
        if (value.uType == REG_DWORD && value.data.size() == 4)
        {
            const uint32_t number = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                    static_cast<uint32_t>(value.data[3]) << 24;
            out += "dword:";
            // Eight digits come out, highest first, with leading zeros: 31 becomes "0000001F".
            for (int shift = 28; shift >= 0; shift -= 4)
                out += kHexDigits[(number >> shift) & 15];
        }
        else
        {
            out += value.uType == REG_SZ ? "sz:" : "bin(" + std::to_string(value.uType) + "):";
            AppendEscaped(
                out, std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
        }
        out += '\n';
    }
    const size_t length = path.size();
    for (const auto& [name, child] : key.children)
    {
        // The root has an empty path, so its children start without a separator.
        if (length != 0)
            path += '\\';
        AppendEscaped(path, name);
        WriteKey(out, *child, path);
        // All levels share one path buffer; cutting it back to this key's length removes the
        // child's name before the next sibling is added.
        path.resize(length);
    }
}
} // namespace

void ParseHiveText(std::string_view text, HiveKey& root)
{
    HiveKey* current = nullptr;
    while (true)
    {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break; // no newline: the line was cut short
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        // Files edited with CRLF line ends read the same as those with plain newlines.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[')
        {
            const auto path = ParseKeyLine(line);
            // After a malformed key line, values are skipped until the next good one; otherwise
            // they would land in the previous key.
            current = nullptr;
            if (path)
            {
                current = &root;
                for (const std::string& name : *path)
                    current = &current->Child(name);
            }
        }
        else if (current)
            ParseValueLine(line, *current);
    }
}

std::string WriteHiveText(const HiveKey& root)
{
    std::string out(kHeader);
    std::string path;
    // WriteKey would give an empty root a "[]" line, so an empty hive ends after the header.
    if (root.values.empty() && root.children.empty())
        return out;
    WriteKey(out, root, path);
    return out;
}
} // namespace platform

#include "platform/Safeguards.h"
