// A temporary data folder for a benchmark's files, searched for data while it lives and removed at the end.
#pragma once

#include "core/files/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class CBenchDataFolder
{
public:
    CBenchDataFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvessa-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return;
        m_path = pattern;
        AddSearchPath(m_path.string());
    }
    ~CBenchDataFolder()
    {
        UnmountAll();
        if (m_path.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CBenchDataFolder(const CBenchDataFolder&) = delete;
    CBenchDataFolder& operator=(const CBenchDataFolder&) = delete;

    /// Writes a file below the folder, creating its parent folders.
    void Write(const std::string& relative, const std::string& contents) const
    {
        if (m_path.empty())
            return;
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << contents;
    }

private:
    std::filesystem::path m_path;
};
