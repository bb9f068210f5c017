// Temporary folders for tests.
#include "support/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

// Makes a uniquely named folder, writes test files below it and deletes the whole tree on
// destruction.
TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "corvessa-test-XXXXXX").string();
    // mkdtemp replaces the X's in this buffer, so the path is taken from it only afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::Write(std::string_view relative, std::string_view contents) const
{
    const auto full = m_path / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    return full;
}
