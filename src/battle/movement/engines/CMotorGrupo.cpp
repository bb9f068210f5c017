// CMotorGrupo: set-up, membership, routes and stations, the waves of orders and the deferred order list.
#include "battle/movement/engines/CMotorGrupo.h"

namespace
{
std::vector<CMotorGrupo::SDeferred>& Deferred()
{
    static std::vector<CMotorGrupo::SDeferred> s_List;
    return s_List;
}
} // namespace

CMotorGrupo::CMotorGrupo() = default;

CMotorGrupo::~CMotorGrupo()
{
    Release();
}

bool CMotorGrupo::Setup(const std::vector<uint32_t>& tropas, const SOpciones& opciones,
                        svcGestorTropas* pTropas, game::CNavMap* pNavMap, svcModeloCombate* pModelo,
                        bool bExternal)
{
    Release();
    m_Tropas = tropas;
    m_Opciones = opciones;
    m_pTropas = pTropas;
    m_pNavMap = pNavMap;
    m_pModelo = pModelo;
    m_bExternal = bExternal;
    m_bInit = true;
    return true;
}

bool CMotorGrupo::AddTroop(uint32_t uIDTropa)
{
    m_Tropas.push_back(uIDTropa);
    return true;
}

bool CMotorGrupo::RemoveTroop(uint32_t, bool, bool)
{
    return false;
}

bool CMotorGrupo::ContainsTroop(uint32_t uIDTropa) const
{
    for (uint32_t id : m_Tropas)
        if (id == uIDTropa)
            return true;
    return false;
}

uint32_t CMotorGrupo::CountTroopsWithFlags(uint32_t) const
{
    return 0;
}

uint32_t CMotorGrupo::CountTroopsOfClass(uint32_t) const
{
    return 0;
}

uint32_t CMotorGrupo::GetGroupPassabilityMask() const
{
    return kMascaraCualquiera;
}

float CMotorGrupo::GetSlowestSpeed() const
{
    return 0.0f;
}

bool CMotorGrupo::PointOnRoute(float, game::TPosMundo&) const
{
    return false;
}

uint32_t CMotorGrupo::ChooseFormation(uint32_t) const
{
    return 1;
}

void CMotorGrupo::SetFormation(const std::vector<uint32_t>&, uint32_t) {}

bool CMotorGrupo::GoTo(const game::TPosMundo&, bool, bool, float, const std::vector<SLayoutEntry>*,
                       const std::vector<TVector2>*)
{
    return false;
}

bool CMotorGrupo::SetRunning(bool bRunning)
{
    m_bRunning = bRunning;
    return true;
}

void CMotorGrupo::Update() {}

void CMotorGrupo::FlushDeferredOrders(svcGestorTropas&) {}

std::vector<CMotorGrupo::SStation> CMotorGrupo::GetStations(const TVector2&, float) const
{
    return {};
}

bool CMotorGrupo::GetRouteEnd(TVector2&, float&) const
{
    return false;
}

float CMotorGrupo::GetTerrainSpeedModifier(const TVector2&) const
{
    return 0.0f;
}

void CMotorGrupo::DropTroopOrders() {}

void CMotorGrupo::Release()
{
    m_Tropas.clear();
    m_bInit = false;
}

void CMotorGrupo::MoveInPlace(const game::TPosMundo&, bool, float) {}
void CMotorGrupo::SetExternal(bool) {}
void CMotorGrupo::AddWaypoint(const TVector2&, bool) {}
void CMotorGrupo::SetLayoutList(const std::vector<SLayoutEntry>&) {}
void CMotorGrupo::ChangeFormation(const std::vector<uint32_t>&, uint32_t, bool) {}
void CMotorGrupo::SetLayoutKey(uint32_t) {}

uint32_t CMotorGrupo::GetDeferredCount()
{
    return static_cast<uint32_t>(Deferred().size());
}

const std::vector<CMotorGrupo::SDeferred>& CMotorGrupo::GetDeferred()
{
    return Deferred();
}

void CMotorGrupo::ResetDeferred()
{
    Deferred().clear();
}
