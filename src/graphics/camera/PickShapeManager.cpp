// Pick shapes registered with the ray picker.
#include "graphics/camera/PickShapeManager.h"

#include "graphics/camera/RayPicker.h"

std::unique_ptr<SPickShape> CPickShapeManager::Copy(const SPickShape& shape)
{
    return std::make_unique<SPickShape>(shape);
}

PickRecord* CPickShapeManager::Register(const SPickShape&, CGrxNode*, const SPickShapeOwner&)
{
    return nullptr;
}

bool CPickShapeManager::Unregister(PickRecord* pRecord)
{
    return m_pPicker != nullptr && m_pPicker->UnregisterPickableNode(pRecord);
}

SPickShapeOwner CPickShapeManager::OwnerOf(const SPickHit& hit)
{
    if (hit.m_pRecord == nullptr)
        return {};
    return {hit.m_pRecord->m_auUser[0], hit.m_pRecord->m_auUser[1], hit.m_pRecord->m_auUser[2]};
}
