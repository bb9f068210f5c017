// A command line's counts and steps.
#include "CommandLine.h"

#include <cstdlib>

bool NumeroArgumento(const char* pszTexto, uint32_t& uValor)
{
    char* pszFin = nullptr;
    const unsigned long uLeido = std::strtoul(pszTexto, &pszFin, 10);
    // The first-digit test refuses the blanks and signs strtoul accepts, so "-5" fails; "12x"
    // fails on its leftover.
    if (*pszTexto < '0' || *pszTexto > '9' || *pszFin != '\0' || uLeido == 0 || uLeido > 100000000ul)
        return false;
    uValor = static_cast<uint32_t>(uLeido);
    return true;
}
