// Folder lists.
#include "core/files/FolderList.h"

#include "core/files/FileSystem.h"

// Finds a file by putting each folder, in the order added, in front of the name and asking
// FileExists about the result.
void CFolderList::AddFolder(std::string_view folder)
{
    if (folder.empty())
        return;
    std::string path(folder);
    if (path.back() != '\\' && path.back() != '/')
        path += '\\';
    m_vFolders.push_back(std::move(path));
}

bool CFolderList::Find(std::string_view name)
{
    // Overwritten at every try, so the name must not be a view of this string.
    m_sFoundPath = name;
    if (FileExists(m_sFoundPath))
        return true;
    for (const std::string& folder : m_vFolders)
    {
        m_sFoundPath = folder + std::string(name);
        if (FileExists(m_sFoundPath))
            return true;
    }
    m_sFoundPath.clear();
    return false;
}

#include "platform/Safeguards.h"
