// A fixture for file-system tests: a string table, a temporary install folder and a clean unmount.
#pragma once

#include "core/files/FileSystem.h"
#include "core/files/Packs.h"
#include "core/files/Stream.h"
#include "core/strings/StrHandle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override { StrHandleTableInit(); }
    void TearDown() override
    {
        UnmountAll();
        StrHandleTableShutdown();
    }

    /// The install folder as a game path, with a trailing "\".
    std::string Root() const { return m_dir.Path().string() + "\\"; }

    /// The rest of a stream from its position; releases the stream. Empty for null.
    static std::string Slurp(CStream* stream)
    {
        std::string text;
        if (!stream)
            return text;
        char buffer[4096];
        for (int32_t got; (got = stream->Read(buffer, sizeof(buffer))) > 0;)
            text.append(buffer, static_cast<size_t>(got));
        stream->Release();
        return text;
    }

    /// Opens a data file for reading and reads all of it.
    static std::string ReadData(const std::string& name) { return Slurp(FileOpen(name, FILE_MODE_READ)); }

    TempDir m_dir;
};

/// Text that deflates well but spans several 16 KiB windows.
inline std::string LongText(size_t size, unsigned seed = 1)
{
    std::string text;
    text.reserve(size);
    unsigned state = seed;
    while (text.size() < size)
    {
        state = state * 1103515245u + 12345u;
        text += "line " + std::to_string((state >> 16) % 1000) + " of the data tree\n";
    }
    text.resize(size);
    return text;
}
