// Printing a province graph cache file: its chunks, nodes and edges, or what is wrong with it.
#pragma once

#include <cstdio>
#include <string>

/// False, after printing the reason, when the file cannot be read or fails a check.
bool ImprimirFicheroGrafo(const std::string& sFichero, std::FILE* pSalida);
