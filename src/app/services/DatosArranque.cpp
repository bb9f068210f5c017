// svcDatosArranque: the defaults are the members' initialisers; building it attaches it to its proc.
#include "app/services/DatosArranque.h"

svcDatosArranque::svcDatosArranque()
{
    m_Tree.Attach(this);
}

#include "platform/Safeguards.h"
