// The names service's start: its file read.
#include "campaign/world/DefsNombres.h"

#include "app/services/TreeAttachment.h"
#include "core/sb/SBNode.h"

svcDefsNombres::svcDefsNombres()
{
    CTreeAttachment tree;
    tree.Attach<svcDefsNombres>(this);
}

bool svcDefsNombres::CargarNombres(const StrHandle& hFile)
{
    CSBNode root;
    m_bInitd = root.LoadFile(hFile);
    return m_bInitd;
}

#include "platform/Safeguards.h"
