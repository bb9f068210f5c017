// Battlefield buildings: the building record and the garrison bookkeeping.
#include "battle/map/Construccion.h"

#include "battle/map/GarrisonServices.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/files/ByteCursor.h"

namespace game
{
CConstruccion::CConstruccion(svcObjetosMapa* pService, IGarrisonServices* pServices)
    : CMapObject(pService), m_pServices(pServices)
{
    m_Kind = kMapObjetoConstruccion;
}

CConstruccion::~CConstruccion() = default;

const SUbic& CConstruccion::EmptyUbic()
{
    static const SUbic kEmpty;
    return kEmpty;
}

bool CConstruccion::Load(CByteCursor&, uint32_t)
{
    return false;
}

void CConstruccion::Release()
{
    CMapObject::Release();
}

bool CConstruccion::CanGarrison(const svcDatosTropa&, uint32_t, uint32_t) const
{
    return false;
}

bool CConstruccion::IsModuleSlotFree(uint32_t, uint32_t, uint32_t) const
{
    return false;
}

bool CConstruccion::OccupyModule(svcDatosTropa&, uint32_t, uint32_t)
{
    return false;
}

void CConstruccion::LeaveModule(svcDatosTropa&, uint32_t) {}

bool CConstruccion::MoveSlot(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return false;
}

int32_t CConstruccion::FindFreePosition(uint32_t, int32_t, uint32_t, uint32_t) const
{
    return kSinUbic;
}

bool CConstruccion::IsPositionFree(uint32_t, int32_t, uint32_t, uint32_t) const
{
    return false;
}

void CConstruccion::AssignPosition(uint32_t, uint32_t, int32_t, uint32_t, uint32_t) {}

void CConstruccion::ReleasePosition(uint32_t, uint32_t, int32_t, uint32_t, uint32_t) {}

bool CConstruccion::FindUnitPosition(uint32_t, SUbicacionUnidad&) const
{
    return false;
}

const SUbic& CConstruccion::GetPosition(uint32_t, int32_t, uint32_t, uint32_t, uint32_t) const
{
    return EmptyUbic();
}

uint32_t CConstruccion::GetWaitingPositionCount(uint32_t, uint32_t, uint32_t) const
{
    return 0;
}

const SUbic& CConstruccion::ChooseAccessPosition(uint32_t, float, float, uint32_t, CNavMap*) const
{
    return EmptyUbic();
}

int32_t CConstruccion::GetTotalLife() const
{
    int32_t total = 0;
    for (const TModulo& modulo : m_DatosConstruccion.m_Modulos)
        total += modulo.m_Vida;
    return total;
}

void CConstruccion::SetHighlightedModule(int32_t) {}

void CConstruccion::ShowModuleIndicator(uint32_t, bool, float) {}

void CConstruccion::HideModuleIndicator(uint32_t) {}

bool CConstruccion::ShowFlag(svcDatosTropa&)
{
    return false;
}

uint32_t CConstruccion::NearestUbicList(const svcDatosTropa&) const
{
    return 0;
}

bool CConstruccion::IsModuleDestroyed(uint32_t) const
{
    return false;
}

int32_t CConstruccion::TestCollision(const float*, const float*) const
{
    return -1;
}

bool CConstruccion::ReadModule(CByteCursor&, uint32_t, TModulo&)
{
    return false;
}

void CConstruccion::UnlinkVolumes() {}

uint32_t NearestUbicList(const svcDatosTropa& tropa, uint32_t uBuildingIndex)
{
    svcObjetosMapa* pService = svcObjetosMapa::GetCurrent();
    CConstruccion* pBuilding = pService != nullptr ? pService->GetConstruccion(uBuildingIndex) : nullptr;
    return pBuilding != nullptr ? pBuilding->NearestUbicList(tropa) : 0;
}
} // namespace game
