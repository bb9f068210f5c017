// Reading a menurun script.
#include "MenuScript.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
// Turns a script file into lines whose form has been checked. LeerGuion reads the file a line at a
// time and Palabras splits each into words: the first is the frame, the next one or two the verb,
// and the rest the arguments, whose number is compared with the verb table. What the arguments
// mean is not checked here. CodigoDe stands apart and packs a four-character identifier into a
// number.
struct SVerbo
{
    const char* pszNombre;
    size_t uMin; ///< arguments
    size_t uMax;
};

// A verb is accepted only if it is listed here. The counts leave out the verb's own words, and a
// two-word verb is spelt with one space, as LeerGuion joins it.
constexpr SVerbo kVerbos[] = {
    {"click", 1, 2},          {"rclick", 2, 2},      {"dblclick", 1, 1},    {"key", 1, 1},
    {"type", 1, 1},
    {"line", 2, 2},           {"ui", 2, 6},          {"shot", 1, 1},        {"wait page", 1, 1},
    {"wait mode", 1, 1},      {"expect page", 1, 1}, {"expect text", 2, 2}, {"expect value", 2, 2},
    {"expect checked", 2, 2}, {"slide", 2, 2},       {"wait players", 1, 1},
    {"wait enabled", 1, 1},   {"wait text", 2, 2},   {"expect enabled", 2, 2},
    {"wait seconds", 1, 1},   {"wait frames", 1, 1},   {"wait peers", 1, 1},
    {"wait turn", 1, 1},      {"wait box", 1, 1},
    {"window", 2, 2},         {"expect window", 2, 2},
    {"loop", 1, 2},           {"check", 1, 1},
    {"steps", 1, 1},
    {"move", 2, 2},           {"press", 2, 3},       {"release", 2, 3},     {"drag", 4, 5},
    {"wheel", 3, 3},          {"hold", 2, 2},        {"expect hover", 2, 2}, {"expect at", 3, 3},
    {"expect camera", 1, 1},  {"expect mapmode", 1, 1},
};

/// Words of a line; a word in double quotes keeps its spaces. False for an unclosed quote.
bool Palabras(const std::string& sLinea, std::vector<std::string>& palabras)
{
    size_t i = 0;
    while (i < sLinea.size())
    {
        // The file is read in binary, so the '\r' of a CRLF line end arrives here and is skipped
        // as a blank.
        if (sLinea[i] == ' ' || sLinea[i] == '\t' || sLinea[i] == '\r')
        {
            ++i;
            continue;
        }
        if (sLinea[i] == '"')
        {
            // There is no escape for a quote inside the text, and "" gives an empty word. In `12
            // type "a b"` the quotes are at 8 and 12, so three characters are taken from 9.
            const size_t uFin = sLinea.find('"', i + 1);
            if (uFin == std::string::npos)
                return false;
            palabras.push_back(sLinea.substr(i + 1, uFin - i - 1));
            i = uFin + 1;
            continue;
        }
        // A bare word runs to the next blank, so a quote in its middle is an ordinary character.
        const size_t uFin = sLinea.find_first_of(" \t\r", i);
        palabras.push_back(sLinea.substr(i, uFin == std::string::npos ? std::string::npos : uFin - i));
        i = uFin == std::string::npos ? sLinea.size() : uFin;
    }
    return true;
}
} // namespace

bool CodigoDe(const std::string& sTexto, uint32_t& uCodigo)
{
    std::string s = sTexto;
    if (s.size() == 6 && s.front() == '\'' && s.back() == '\'')
        s = s.substr(1, 4);
    if (s.size() != 4)
        return false;
    uCodigo = 0;
    for (const char c : s)
        uCodigo = (uCodigo << 8) | static_cast<unsigned char>(c);
    return true;
}

// Lines are added to lineas without clearing it, and after a failure it keeps those read before
// the bad one.
bool LeerGuion(const std::string& sFichero, std::vector<SLineaGuion>& lineas, std::string& sError)
{
    std::ifstream fichero(sFichero, std::ios::binary);
    if (!fichero)
    {
        sError = sFichero + ":1: cannot be read";
        return false;
    }
    std::string sLinea;
    uint32_t uNumero = 0;
    while (std::getline(fichero, sLinea))
    {
        ++uNumero;
        // Always returns false, so a failing check can set the message and leave in one statement.
        const auto fallo = [&](const std::string& sMotivo)
        {
            sError = sFichero + ":" + std::to_string(uNumero) + ": " + sMotivo;
            return false;
        };
        std::vector<std::string> palabras;
        if (!Palabras(sLinea, palabras))
            return fallo("a quoted text is not closed");
        if (palabras.empty() || palabras[0][0] == '#')
            continue;
        char* pFin = nullptr;
        const unsigned long long uFrame = std::strtoull(palabras[0].c_str(), &pFin, 10);
        // strtoull accepts a minus sign and wraps the value, hence the test for '-'. A number too
        // long for it comes back as its maximum, which the UINT32_MAX test refuses; "12a" stops at
        // the letter.
        if (pFin == palabras[0].c_str() || *pFin != '\0' || palabras[0][0] == '-' || uFrame > UINT32_MAX)
            return fallo("a line starts with its frame number");
        if (palabras.size() < 2)
            return fallo("no verb after the frame");
        SLineaGuion linea;
        linea.uLinea = uNumero;
        linea.uFrame = static_cast<uint32_t>(uFrame);
        size_t uArgs = 2;
        linea.sVerbo = palabras[1];
        // `30 expect page X` gives the verb "expect page" and arguments from word 3. A lone "wait"
        // or "expect" stays as it is and fails as an unknown verb, since the table has no such
        // entry.
        if ((linea.sVerbo == "wait" || linea.sVerbo == "expect") && palabras.size() > 2)
        {
            linea.sVerbo += " " + palabras[2];
            uArgs = 3;
        }
        const SVerbo* pVerbo = nullptr;
        for (const SVerbo& verbo : kVerbos)
            if (linea.sVerbo == verbo.pszNombre)
                pVerbo = &verbo;
        if (pVerbo == nullptr)
            return fallo("unknown verb \"" + linea.sVerbo + "\"");
        linea.args.assign(palabras.begin() + static_cast<std::ptrdiff_t>(uArgs), palabras.end());
        if (linea.args.size() < pVerbo->uMin || linea.args.size() > pVerbo->uMax)
            return fallo(
                "\"" + linea.sVerbo + "\" takes " + std::to_string(pVerbo->uMin) +
                (pVerbo->uMax != pVerbo->uMin ? " to " + std::to_string(pVerbo->uMax) : std::string()) +
                " arguments");
        // Lines keep the file's order, whatever their frame numbers.
        lineas.push_back(std::move(linea));
    }
    return true;
}
