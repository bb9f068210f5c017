// The campaignstate tool's save-game commands: writing a new campaign's save, printing a save's header and
// chunks, and copying a save through a load, with files that must fail to load.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class CEstadoJuego;

/// The header's time: day, month, year, hour, minute, second; empty for the local time.
using SaveDate = std::vector<int32_t>;

/// Writes the state's save to the file; faults go to err as "FILE: message".
bool WriteSaveFile(const CEstadoJuego& estado, const std::string& file, const SaveDate& date, std::ostream& err);
/// The header, then one line per chunk: identifier, size and record count ("-" for chunks without one).
bool DumpSaveFile(const std::string& file, std::ostream& out, std::ostream& err);
/// The header alone.
bool PrintSaveHeader(const std::string& file, std::ostream& out, std::ostream& err);
/// Loads the input, checks that each file to try fails to load and leaves the state as it was, then writes
/// the state to the output.
bool CopySaveFile(const std::string& input, const std::string& output, const std::vector<std::string>& tries,
                  const SaveDate& date, std::ostream& err);
