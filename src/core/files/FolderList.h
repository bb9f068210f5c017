// An ordered list of extra folders in which a bare file name is tried in turn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CFolderList
{
public:
    /// Appends a folder, with a "\" unless it ends in a separator; an empty path adds nothing.
    void AddFolder(std::string_view folder);
    /// Tries the name as it is, then under each folder in order (FileExists); the found path keeps the
    /// first hit, or is emptied after a miss.
    bool Find(std::string_view name);
    void Clear() { m_vFolders.clear(); }

    const std::string& GetFoundPath() const { return m_sFoundPath; }

private:
    std::vector<std::string> m_vFolders;
    std::string m_sFoundPath;
};
