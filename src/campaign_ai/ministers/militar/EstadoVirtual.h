// The diplomatic state made virtual for the lifetime of an object, so that every path of a what-if restores it.
#pragma once

#include "campaign/diplomacy/GestorDiplomacia.h"

/// The diplomatic state made virtual for the lifetime of the object, so that every path restores it.
class CEstadoVirtual final
{
public:
    explicit CEstadoVirtual(svcGestorDiplomacia* pDiplomacia) : m_pDiplomacia(pDiplomacia)
    {
        if (m_pDiplomacia != nullptr)
            m_pDiplomacia->PushEstadoVirtual();
    }
    ~CEstadoVirtual()
    {
        if (m_pDiplomacia != nullptr)
            m_pDiplomacia->PopEstadoVirtual();
    }
    CEstadoVirtual(const CEstadoVirtual&) = delete;
    CEstadoVirtual& operator=(const CEstadoVirtual&) = delete;

private:
    svcGestorDiplomacia* m_pDiplomacia;
};
