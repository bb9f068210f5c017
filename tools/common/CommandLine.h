// The numbers of a run tool's command line.
#pragma once

#include <cstdint>

/// A whole number from 1 to 100,000,000 written in decimal digits alone; false leaves uValor as it was.
bool NumeroArgumento(const char* pszTexto, uint32_t& uValor);
