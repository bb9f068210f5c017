// Runs of this program as children through the shell: their command lines and their output.
#pragma once

#include <cstdio>
#include <string>

/// The text quoted for the shell.
std::string Citado(const std::string& sTexto);

/// Reads a child started with popen to its end and closes it; false when it was not started or failed.
bool TerminarHijo(FILE* pTubo, std::string& sSalida);
