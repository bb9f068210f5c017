// The definition-file holder that loads its tree on demand.
#include "core/sb/ScriptBlockManager.h"

bool CScriptBlockManager::SetFile(const StrHandle& hFileName)
{
    Clear();
    if (!hFileName)
        return false;
    m_hSBFileName = hFileName;
    m_bHasFile = true;
    m_bIsLoad = false;
    return true;
}

bool CScriptBlockManager::Load()
{
    if (m_bIsLoad)
        return false;
    m_bIsLoad = m_sbRoot.LoadFile(m_hSBFileName);
    // A file that did not parse is not half-served: the tree stays empty.
    if (!m_bIsLoad)
        m_sbRoot = CSBNode();
    return m_bIsLoad;
}

void CScriptBlockManager::Unload()
{
    if (!m_bIsLoad)
        return;
    m_sbRoot = CSBNode();
    m_bIsLoad = false;
}

void CScriptBlockManager::Reload()
{
    if (!m_bIsLoad)
        return;
    Unload();
    Load();
}

void CScriptBlockManager::Clear()
{
    if (!m_bHasFile)
        return;
    Unload();
    m_hSBFileName = StrHandle();
    m_bHasFile = false;
}

#include "platform/Safeguards.h"
