// Compiling the campaign's text sources (".sb" files, records naming each other by identifier) into the
// binary campaign definitions file that the game reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SCampaignSourceOptions
{
    /// Where a kind's file is read when the folder lacks it; empty: nowhere.
    std::filesystem::path shared;
    /// The map source the sources are checked against (see MapChecks.h); empty: no map checks.
    std::filesystem::path map;
    /// A folder of language folders of text files (".ENTRADAS [ [ .KEY "text" ] ... ]"): every country's,
    /// province's, capital's, port's and player's NAME and DESC must be a key of each language; empty: no
    /// text checks.
    std::filesystem::path texts;
};

/// Reads every kind's source file from the folder and gives the definitions file's bytes. False with one
/// "file:line: record "ID": message" per fault found, and no bytes, when the sources are not sound.
bool CompileCampaignSources(const std::filesystem::path& folder, std::vector<uint8_t>& out,
                            std::vector<std::string>& errors, const SCampaignSourceOptions& options = {});

/// The source file names, one per kind, in the order the kinds are written.
std::vector<std::string> CampaignSourceFiles();
