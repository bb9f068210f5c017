// The turn notifier: arming, the turn-start count with its sendings and the end-of-turn sweep.
#include "campaign/turn/driver/NotificadorTurnos.h"

#include "app/services/TreeAttachment.h"
#include "campaign/state/EstadoJuego.h"
#include "core/messaging/ReceptorMsg.h"

#include <algorithm>
#include <unordered_set>

svcNotificadorTurnos::svcNotificadorTurnos()
{
    CTreeAttachment tree;
    if (tree.GetTree() != nullptr)
        m_pEstado = tree.GetTree()->FindService<CEstadoJuego>();
    tree.Attach<svcNotificadorTurnos>(this);
}

svcNotificadorTurnos::svcNotificadorTurnos(CEstadoJuego* pEstado) : m_pEstado(pEstado) {}

svcNotificadorTurnos::~svcNotificadorTurnos()
{
    Release();
}

bool svcNotificadorTurnos::Init()
{
    m_bOnStartTurn = false;
    m_bInitd = true;
    return true;
}

void svcNotificadorTurnos::Release()
{
    m_bInitd = false;
}

void svcNotificadorTurnos::AddObservador(const StrHandle& hObservador, std::unique_ptr<TNoticiaTurnos> pNoticia,
                                         bool bDiferir)
{
    if (pNoticia == nullptr)
        return;
    if (bDiferir || m_bOnStartTurn)
    {
        m_vecObserverPending.push_back({hObservador, std::move(pNoticia)});
        return;
    }
    Armar(hObservador, std::move(pNoticia));
}

void svcNotificadorTurnos::Armar(const StrHandle& hObservador, std::unique_ptr<TNoticiaTurnos> pNoticia)
{
    if (m_pEstado == nullptr)
        return;
    pNoticia->hObservador = hObservador;
    pNoticia->iTurnosActuales = 0;
    pNoticia->iVecesActuales = 0;
    pNoticia->bActivo = true;
    m_pEstado->GetNoticiasTurnos().push_back(std::move(pNoticia));
}

TNoticiaTurnos* svcNotificadorTurnos::BuscarNoticia(uint32_t uIDJugador, uint32_t uParam1, uint32_t uParam3) const
{
    if (m_pEstado == nullptr)
        return nullptr;
    for (const auto& pNoticia : m_pEstado->GetNoticiasTurnos())
        if (pNoticia->uIDJugador == uIDJugador && pNoticia->uParam1 == uParam1 && pNoticia->uParam3 == uParam3)
            return pNoticia.get();
    return nullptr;
}

namespace
{
/// Counts the record when it is the player's; true when it falls due.
bool Contar(TNoticiaTurnos& noticia, uint32_t uIDJugador)
{
    return noticia.uIDJugador == uIDJugador && ++noticia.iTurnosActuales >= noticia.iTurnos;
}
} // namespace

void svcNotificadorTurnos::OnInicioTurnoJugador(uint32_t uIDJugador)
{
    if (m_pEstado == nullptr)
        return;
    m_bOnStartTurn = true;
    const auto& lista = m_pEstado->GetNoticiasTurnos();
    // Until a record falls due no receiver runs and the list cannot change, so the count runs in place.
    size_t uPrimero = 0;
    while (uPrimero < lista.size() && !Contar(*lista[uPrimero], uIDJugador))
        ++uPrimero;
    if (uPrimero < lista.size())
        EnviarDesde(uIDJugador, uPrimero);
    m_bOnStartTurn = false;
    ProcesarPendientes();
}

void svcNotificadorTurnos::EnviarDesde(uint32_t uIDJugador, size_t uPrimero)
{
    auto& lista = m_pEstado->GetNoticiasTurnos();
    // A receiver may remove or replace records while it handles its message: the rest of the pass walks a
    // copy of the list and, once the list has changed under it, touches only records the list still holds.
    std::vector<TNoticiaTurnos*> pendientes;
    pendientes.reserve(lista.size() - uPrimero);
    for (size_t i = uPrimero; i < lista.size(); ++i)
        pendientes.push_back(lista[i].get());
    std::unordered_set<const TNoticiaTurnos*> vivas;
    bool bCambiada = false;
    for (size_t k = 0; k < pendientes.size(); ++k)
    {
        TNoticiaTurnos* pNoticia = pendientes[k];
        if (bCambiada && vivas.count(pNoticia) == 0)
            continue;
        // The first was counted by the pass and is due.
        if (k > 0 && !Contar(*pNoticia, uIDJugador))
            continue;
        const size_t i = uPrimero + k;
        const size_t uAntes = lista.size();
        Enviar(*pNoticia);
        if (bCambiada || lista.size() != uAntes || i >= lista.size() || lista[i].get() != pNoticia)
        {
            bCambiada = true;
            vivas.clear();
            for (const auto& pViva : lista)
                vivas.insert(pViva.get());
            if (vivas.count(pNoticia) == 0)
                continue;
        }
        ContarEnvio(*pNoticia);
    }
}

void svcNotificadorTurnos::Enviar(const TNoticiaTurnos& noticia)
{
    sMsg msg = sMsg::Make(0, noticia.uIDJugador, noticia.uParam1, noticia.uParam2, noticia.uParam3, 0);
    msg.m_Sender = StrHandle(kNombre);
    // The receiver may free the record: the name is held apart.
    const StrHandle hObservador = noticia.hObservador;
    SendMsg(hObservador, &msg);
}

void svcNotificadorTurnos::ContarEnvio(TNoticiaTurnos& noticia)
{
    if (noticia.iVeces == 0)
        return;
    ++noticia.iVecesActuales;
    if (noticia.iVecesActuales >= noticia.iVeces)
        noticia.bActivo = false;
}

void svcNotificadorTurnos::ProcesarPendientes()
{
    std::vector<TAddObserverInfoPendiente> pendientes;
    pendientes.swap(m_vecObserverPending);
    for (TAddObserverInfoPendiente& entrada : pendientes)
        Armar(entrada.hObservador, std::move(entrada.pNoticia));
}

void svcNotificadorTurnos::OnFinTurno()
{
    if (m_pEstado == nullptr)
        return;
    auto& lista = m_pEstado->GetNoticiasTurnos();
    lista.erase(std::remove_if(lista.begin(), lista.end(), [](const auto& p) { return !p->bActivo; }),
                lista.end());
}

#include "platform/Safeguards.h"
