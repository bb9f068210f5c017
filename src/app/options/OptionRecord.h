// Option records in the registry: named 32-bit values read as a whole or not at all, and written back in
// order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// One value of a record and where it lives in memory.
struct SOptionValue
{
    const char* pszName;
    uint32_t* pValue;
};

/// The key of an option record: the path given, or with an empty one the program's registry key, "\Config\"
/// and the record's own key, joined as they are.
std::string OptionRecordPath(const char* pszPath, const char* pszRecordKey);

/// Reads every value, each from the current user's hive, else the local machine's. Only a value stored as a
/// 32-bit number counts. True when all were found; then, and only then, the destinations are written.
bool ReadOptionRecord(const std::string& path, const SOptionValue* pValues, size_t count);
/// Creates the key if needed and writes the values in order as 32-bit numbers, stopping at the first that
/// fails. True when all were written.
bool WriteOptionRecord(const std::string& path, const SOptionValue* pValues, size_t count);

inline uint32_t OptionBool(bool b)
{
    return b ? 1u : 0u;
}
