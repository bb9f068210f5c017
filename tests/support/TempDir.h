// A fresh folder under the system's temporary folder, removed with everything in it at the end of the test.
#pragma once

#include <filesystem>
#include <string_view>

class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Writes a file below the folder (creating its parent folders) and returns its full path.
    std::filesystem::path Write(std::string_view relative, std::string_view contents) const;

private:
    std::filesystem::path m_path;
};
