#include "battle/troops/manager/GestorTropas.h"

#include "app/services/EstadoJuego.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/procs/ProcTree.h"

svcGestorTropas::svcGestorTropas() = default;

svcGestorTropas::~svcGestorTropas() = default;

bool svcGestorTropas::Init(const StrHandle& /*hFileName*/)
{
    return false;
}

void svcGestorTropas::Shutdown() {}

uint32_t svcGestorTropas::CreateTropa(uint32_t /*uIDBatallon*/, const game::SGameLoc& /*locInicial*/,
                                      uint32_t /*uIdPosTropa*/, CProc* /*pParent*/, bool /*bParam*/)
{
    return 0;
}

bool svcGestorTropas::RemoveTropa(uint32_t /*uIDTropa*/)
{
    return false;
}

CTropaBase* svcGestorTropas::FindTropa(uint32_t /*uIDTropa*/) const
{
    return nullptr;
}

uint32_t svcGestorTropas::GetFirstTropaId() const
{
    return 0;
}

uint32_t svcGestorTropas::GetNextTropaId(uint32_t /*uIDTropa*/) const
{
    return 0;
}

svcGestorTropas::TDescPais* svcGestorTropas::GetCountry(const StrHandle& /*hPais*/)
{
    return nullptr;
}

uint32_t svcGestorTropas::FindTropaOfBatallon(uint32_t /*uIDBatallon*/) const
{
    return 0;
}

uint32_t svcGestorTropas::CountLivingTropasOf(uint32_t /*uIDJugador*/) const
{
    return 0;
}

void svcGestorTropas::GetTropasOf(uint32_t /*uIDJugador*/, std::vector<uint32_t>& tropas) const
{
    tropas.clear();
}

svcGestorTropas* svcGestorTropas::GetCurrent()
{
    return nullptr;
}

void svcGestorTropas::Clear() {}

#include "platform/Safeguards.h"
