// Compiling the technology tree's text source (groups, branches of nodes, destinations, relations) into the
// tree file the game reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// Reads the source file and gives the tree file's bytes. False with one "file:line: message" per fault
/// found, and no bytes, when the source is not sound.
bool CompileTechTreeSource(const std::filesystem::path& file, std::vector<uint8_t>& out,
                           std::vector<std::string>& errors);
