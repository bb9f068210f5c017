// Compiling the campaign's text sources (".sb" files, records naming each other by identifier) into the
// binary campaign definitions file that the game reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// Reads every kind's source file from the folder and gives the definitions file's bytes. False with one
/// "file:line: record "ID": message" per fault found, and no bytes, when the sources are not sound.
bool CompileCampaignSources(const std::filesystem::path& folder, std::vector<uint8_t>& out,
                            std::vector<std::string>& errors);

/// The source file names, one per kind, in the order the kinds are written.
std::vector<std::string> CampaignSourceFiles();
