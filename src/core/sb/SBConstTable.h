// The constants of one definition-file load, shared with every file it includes, and the limits of that load.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// Limits of one top-level load with all its includes; data beyond them fails the load.
inline constexpr uint32_t kSBMaxIncludeDepth = 16;    ///< files open at once, the top-level one included
inline constexpr uint32_t kSBMaxIncludeLoads = 4096;  ///< included files read in one load
inline constexpr uint32_t kSBMaxNodes = 8u << 20;     ///< nodes built in one load, include trees included
inline constexpr uint64_t kSBMaxBytes = 256ull << 20; ///< bytes parsed in one load
inline constexpr uint32_t kSBMaxNesting = 256;        ///< open blocks and keys within one file

class CSBConstTable final
{
public:
    struct SConstant
    {
        uint32_t uKind = 0; ///< keyed number or keyed text
        StrHandle hName;
        uint32_t uValue = 0; ///< the number's bits, or the text's identifier (one reference held)
    };

    CSBConstTable() = default;
    ~CSBConstTable();
    CSBConstTable(const CSBConstTable&) = delete;
    CSBConstTable& operator=(const CSBConstTable&) = delete;

    const SConstant* Find(StrHandleId hName) const;
    /// The first definition of a name wins: a later one is refused (false) and its text reference released.
    bool Define(const StrHandle& hName, uint32_t kind, uint32_t value);
    size_t GetCount() const { return m_Constants.size(); }

    // The chain of files being loaded, to refuse include cycles and deep includes.
    /// False, and the load marked broken, when the file is already open in the chain or a limit is reached.
    bool EnterFile(std::string_view fileName);
    void LeaveFile();

    /// Counts nodes or bytes against the load's limits; false, and the load marked broken, past them.
    bool ChargeNodes(uint32_t count);
    bool ChargeBytes(uint64_t count);

    /// Set when a limit refused part of the load: the whole load then reports failure.
    bool IsBroken() const { return m_bBroken; }

private:
    std::unordered_map<StrHandleId, SConstant> m_Constants;
    std::vector<std::string> m_OpenFiles; ///< folded names, outermost first
    uint32_t m_uIncludeLoads = 0;
    uint32_t m_uNodes = 0;
    uint64_t m_uBytes = 0;
    bool m_bBroken = false;
};
