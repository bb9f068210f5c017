// CEstadoJuego: heirs, quest states, each player's notifications and the provinces and countries of a
// player.
#include "campaign/state/EstadoJuego.h"

#include "campaign/defs/QuestDefs.h"

uint32_t CEstadoJuego::AddHeredero(const StrHandle& hNombre, uint32_t uIDJugador, int32_t sexo)
{
    const uint32_t uID = NuevoID(m_Herederos);
    THeredero* pHeredero = uID != 0 ? m_Herederos.Insert(uID) : nullptr;
    // Covers both ways to fail, no free identifier and a refused insertion, and 0 tells the caller
    // that no heir was created.
    if (pHeredero == nullptr)
        return 0;
    pHeredero->hNombre = hNombre;
    pHeredero->uIDJugador = uIDJugador;
    pHeredero->sexo = sexo;
    // The heir is registered in two places, the common store and the player's list of available
    // heirs. An unknown player does not undo the creation: the identifier is still returned, but
    // no list mentions it.
    if (SJugador* pJugador = GetJugador(uIDJugador))
        pJugador->infoHerederos.vecHerederosDisp.push_back(uID);
    return uID;
}

// Creates one record per quest definition, with 0 as winner to mark it as not yet won. Existing
// records are not cleared, so a second call would add another full set.
bool CEstadoJuego::InitQuests()
{
    if (m_Servicios.pDefQuests == nullptr)
        return true;
    for (const auto& pDef : m_Servicios.pDefQuests->GetDefs())
    {
        const uint32_t uID = NuevoID(m_Quest);
        if (TInfoQuest* pQuest = uID != 0 ? m_Quest.Insert(uID) : nullptr)
        {
            pQuest->uIdxThis = pDef->uIdxIDThis;
            pQuest->uIDJugGanador = 0;
        }
    }
    return true;
}

void CEstadoJuego::AddNotificacion(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t prioridad,
                                   const StrHandle& hText, int32_t tipo, int32_t tipoMsgBox,
                                   const std::vector<StrHandle>& hStrParams, const std::vector<uint32_t>& params,
                                   const SPictureParams* pIconParams)
{
    SJugador* pJugador = GetJugador(uIDJugadorDest);
    if (pJugador == nullptr)
        return;
    sNotificacion notificacion;
    notificacion.prioridad = prioridad;
    notificacion.uIDJugadorSrc = uIDJugadorSrc;
    notificacion.uIDJugadorDest = uIDJugadorDest;
    notificacion.hText = hText;
    notificacion.tipo = tipo;
    notificacion.tipoMsgBox = tipoMsgBox;
    notificacion.hStrParams = hStrParams;
    notificacion.params = params;
    // Without icon parameters the notification keeps its default ones. They are copied, so the
    // caller's object need not live on.
    if (pIconParams != nullptr)
        notificacion.iconParams = *pIconParams;
    auto& lista = pJugador->notificaciones;
    auto it = lista.begin();
    // Keeps the list in descending priority, with equal priorities in order of arrival. Adding 3
    // to 5, 3, 1 places it between the old 3 and the 1. PopNotificacion relies on this order when
    // it takes the front.
    while (it != lista.end() && it->prioridad >= prioridad)
        ++it;
    lista.insert(it, std::move(notificacion));
}

void CEstadoJuego::RemoveNotificaciones(uint32_t uIDJugador, int32_t tipo, const std::vector<uint32_t>& params)
{
    if (SJugador* pJugador = GetJugador(uIDJugador))
        pJugador->notificaciones.remove_if([&](const sNotificacion& n)
                                           { return n.tipo == tipo && n.params == params; });
}

bool CEstadoJuego::PopNotificacion(uint32_t uIDJugador, sNotificacion& out)
{
    SJugador* pJugador = GetJugador(uIDJugador);
    if (pJugador == nullptr || pJugador->notificaciones.empty())
        return false;
    // The contents are moved out before the entry is removed. On failure out is left untouched, so
    // the caller has to look at the result.
    out = std::move(pJugador->notificaciones.front());
    pJugador->notificaciones.pop_front();
    return true;
}

void CEstadoJuego::GetProvinciasDeJugador(uint32_t uIDJugador, CIdSet& out) const
{
    const SJugador* pJugador = GetJugador(uIDJugador);
    if (pJugador == nullptr)
        return;
    // Works on a copy, since merging the invaded empires into the player's own set would change
    // what it owns. A country in both sets is visited once.
    CIdSet paises = pJugador->setPaises;
    paises.InsertAll(pJugador->setImperiosInvadidos);
    for (uint32_t uIDPais : paises)
    {
        const sPais* pPais = m_DatosMapaGestion.GetPais(uIDPais);
        if (pPais == nullptr)
            continue;
        // The provinces held are the initial, invaded and added ones, less the lost ones. With
        // initial 1, 2 and 3, invaded 7, added 8 and lost 2, the result is 1, 3, 7 and 8.
        CIdSet provincias = pPais->setProvIniciales;
        for (const TInfoProvInvadida& invadida : pPais->listProvInvadidas)
            provincias.Insert(invadida.uIDProvincia);
        provincias.InsertAll(pPais->setProvAmpliadas);
        for (uint32_t uIDProvincia : provincias)
            if (!pPais->setProvPerdidas.Contains(uIDProvincia))
                out.Insert(uIDProvincia);
    }
}

void CEstadoJuego::GetPaisesPorIdxDef(uint32_t uTipo, const CIdSet& setIdx, CIdSet& out) const
{
    // Only type 1 is answered; for other types out stays as it was. Indexes without a country are
    // skipped, and found ones are added to what out already holds.
    if (uTipo != 1)
        return;
    for (uint32_t uIdx : setIdx)
        if (const sPais* pPais = m_DatosMapaGestion.GetPaisPorIdxDef(uIdx))
            out.Insert(pPais->uIDThis);
}

#include "platform/Safeguards.h"
