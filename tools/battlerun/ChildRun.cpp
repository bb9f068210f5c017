// Child runs through the shell.
#include "ChildRun.h"

// Single quotes keep the shell from expanding the text; a quote inside closes, escapes and reopens
// them, so it's becomes 'it'\''s'.
std::string Citado(const std::string& sTexto)
{
    std::string sCitado = "'";
    for (char c : sTexto)
        sCitado += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return sCitado + "'";
}

bool TerminarHijo(FILE* pTubo, std::string& sSalida)
{
    if (pTubo == nullptr)
        return false;
    char buffer[4096];
    size_t uLeidos = 0;
    while ((uLeidos = std::fread(buffer, 1, sizeof buffer, pTubo)) > 0)
        sSalida.append(buffer, uLeidos);
    // pclose returns the child's wait status, which is zero only for a normal exit with code 0.
    return pclose(pTubo) == 0;
}
