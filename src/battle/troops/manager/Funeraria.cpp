/*
 * Retires dead soldiers in two stages, holding ids rather than pointers so that each stage looks
 * the soldier up again. Bodies wait in a queue bounded by the maximum given to Init; overflow, an
 * explicit forget or an immediate death condemns the soldier, which starts the model's fade and a
 * countdown. Update runs the countdowns and kills the soldier once its own has run out.
 */
#include "battle/troops/manager/Funeraria.h"

#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "graphics/scene/GrxTroopGroup.h"

namespace
{
svcFuneraria* s_pActual = nullptr;

constexpr float kSegundosOlvido = 2.0f;
constexpr float kSegundosAlInstante = 1.0f;

uint32_t SecondsToSteps(float seconds)
{
    // The fraction is cut off: at a rate of 25, 1.5 seconds gives 37 steps.
    return static_cast<uint32_t>(seconds * static_cast<float>(GetGameTimer().GetRate()));
}
} // namespace

svcFuneraria::svcFuneraria(CProc* pOwner)
{
    if (pOwner != nullptr && pOwner->GetTree() != nullptr)
        m_pGestorUnidades = pOwner->GetTree()->FindService<svcGestorUnidades>();
}

svcFuneraria::svcFuneraria(svcGestorUnidades* pUnidades) : m_pGestorUnidades(pUnidades) {}

svcFuneraria::~svcFuneraria()
{
    Stop();
    m_Muertos.clear();
    m_ListaDeCondenados.clear();
}

bool svcFuneraria::Init(uint32_t maximum)
{
    // A repeated call keeps the first maximum until Stop is called.
    if (m_bInit)
        return true;
    m_MaxMuertos = maximum;
    s_pActual = this;
    m_bInit = true;
    return true;
}

void svcFuneraria::Stop()
{
    if (!m_bInit)
        return;
    // A later Init of another instance may have taken the pointer over; that one stays current.
    if (s_pActual == this)
        s_pActual = nullptr;
    m_bInit = false;
    m_Muertos = {};
    m_ListaDeCondenados = {};
}

CUnidadBase* svcFuneraria::Find(uint32_t idUnidad) const
{
    svcGestorUnidades* unidades =
        m_pGestorUnidades != nullptr ? m_pGestorUnidades : svcGestorUnidades::GetCurrent();
    return unidades != nullptr ? unidades->FindUnidad(idUnidad) : nullptr;
}

void svcFuneraria::AddDead(uint32_t idUnidad, bool atOnce, int32_t timeToStay)
{
    if (atOnce)
    {
        if (CUnidadBase* unidad = Find(idUnidad))
            Condemn(*unidad, kSegundosAlInstante);
        return;
    }
    m_Muertos.push_back({idUnidad, timeToStay, 0});
    // With a maximum of 0 the body just queued is also the oldest, so it is condemned immediately.
    if (m_Muertos.size() <= m_MaxMuertos)
        return;
    if (CUnidadBase* viejo = Find(m_Muertos.front().m_IDUnidad))
        Condemn(*viejo, kSegundosOlvido);
    m_Muertos.erase(m_Muertos.begin());
}

void svcFuneraria::ForgetDead(uint32_t idUnidad)
{
    for (auto it = m_Muertos.begin(); it != m_Muertos.end(); ++it)
    {
        if (it->m_IDUnidad != idUnidad)
            continue;
        if (CUnidadBase* unidad = Find(idUnidad))
            Condemn(*unidad, kSegundosOlvido);
        m_Muertos.erase(it);
        return;
    }
}

void svcFuneraria::Condemn(CUnidadBase& soldier, float seconds)
{
    // The fade and the countdown below are given the same duration, so the model is transparent by
    // about the time the soldier is killed.
    if (game::CGrxUnitModel* modelo = soldier.m_svcDatosUnidad.m_pGrx)
        modelo->FadeAlpha(0.0f, seconds * 1000.0f);
    m_ListaDeCondenados.push_back({soldier.m_svcDatosUnidad.m_uIDUnidad, SecondsToSteps(seconds)});
}

void svcFuneraria::Update()
{
    for (auto it = m_ListaDeCondenados.begin(); it != m_ListaDeCondenados.end(); ++it)
    {
        if (it->m_TicksPermanencia != 0)
        {
            --it->m_TicksPermanencia;
            continue;
        }
        // A soldier the battle freed meanwhile is only dropped.
        if (CUnidadBase* unidad = Find(it->m_IDUnidad))
            unidad->Kill();
        // Erasing invalidates the iterator, so the pass ends here: at most one entry expires per
        // call, and those behind it are not counted down this time.
        m_ListaDeCondenados.erase(it);
        return;
    }
}

svcFuneraria* svcFuneraria::GetCurrent()
{
    return s_pActual;
}

#include "platform/Safeguards.h"
