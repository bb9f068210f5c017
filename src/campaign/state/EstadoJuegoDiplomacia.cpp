// CEstadoJuego: copies and snapshots of the relation matrix, relation queries, pacts, held-back war
// declarations and the message queue.
#include "campaign/state/EstadoJuego.h"

#include <algorithm>

// Rebuilds destino as a full square with a newly allocated cell in every position, so the two
// matrices share no cell and later changes to one do not reach the other. They must be different
// objects, because destino is emptied before origen is read.
void CEstadoJuego::CopiarRelaciones(TMatrizRelaciones& destino, const TMatrizRelaciones& origen) const
{
    const uint32_t n = GetDimensionRelaciones();
    destino.clear();
    destino.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = 0; j < n; ++j)
        {
            auto pCelda = std::make_unique<TCeldaRelacion>();
            // A source that is smaller, or has an empty slot, leaves a default cell instead of a
            // hole.
            const TCeldaRelacion* pOrigen =
                i < origen.size() && j < origen[i].size() ? origen[i][j].get() : nullptr;
            if (pOrigen != nullptr)
            {
                pCelda->estadoDiplomatico = pOrigen->estadoDiplomatico;
                pCelda->fGradoHostilidad = pOrigen->fGradoHostilidad;
                pCelda->turnos = pOrigen->turnos;
                pCelda->vEnemigosComunes = pOrigen->vEnemigosComunes;
            }
            destino[i].push_back(std::move(pCelda));
        }
}

// Saves relations and pacts together, since PopEstadoDiplomatico restores both. Returns true when
// this is the outermost snapshot; with nested calls the first gives true and the second false.
bool CEstadoJuego::PushEstadoDiplomatico()
{
    const bool bPrimero = m_PilaEstadosDiplomaticos.empty();
    TEstadoDiplomatico& estado = m_PilaEstadosDiplomaticos.emplace_back();
    CopiarRelaciones(estado.relaciones, m_Relaciones);
    estado.protecciones = m_InfoProteccionMutua;
    return bPrimero;
}

bool CEstadoJuego::PopEstadoDiplomatico()
{
    // Nothing to restore counts as being back at the outermost level, so the result is true here
    // and also after the last snapshot has been taken off.
    if (m_PilaEstadosDiplomaticos.empty())
        return true;
    TEstadoDiplomatico& estado = m_PilaEstadosDiplomaticos.back();
    CopiarRelaciones(m_Relaciones, estado.relaciones);
    // The pacts can be moved because the snapshot is discarded next. Both restores must come
    // before pop_back, which destroys what estado refers to.
    m_InfoProteccionMutua = std::move(estado.protecciones);
    m_PilaEstadosDiplomaticos.pop_back();
    return m_PilaEstadosDiplomaticos.empty();
}

void CEstadoJuego::GetJugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado, CIdSet& out) const
{
    std::vector<uint32_t> lista;
    GetListaJugadoresEnEstado(uIDJugador, uEstado, lista);
    // Results are added to whatever out already holds, so one set can gather several states over
    // successive calls.
    for (uint32_t uID : lista)
        out.Insert(uID);
}

void CEstadoJuego::GetListaJugadoresEnEstado(uint32_t uIDJugador, uint32_t uEstado,
                                             std::vector<uint32_t>& out) const
{
    for (const SJugador* p = FirstJugador(); p != nullptr; p = NextJugador(p))
    {
        if (p->uIDJugador == uIDJugador)
            continue;
        // The state is read from the row of uIDJugador, that is, from that player's side of the
        // relation. Players without a cell are left out, and the player itself was skipped above.
        const TCeldaRelacion* pCelda = GetCeldaRelacion(uIDJugador, p->uIDJugador);
        if (pCelda != nullptr && pCelda->estadoDiplomatico == uEstado)
            out.push_back(p->uIDJugador);
    }
}

// A pact matches whether the player founded it or joined it. One call erases at most one pact, the
// first found.
void CEstadoJuego::RemoveProteccionMutua(uint32_t uIDJugador)
{
    const auto it = std::find_if(m_InfoProteccionMutua.begin(), m_InfoProteccionMutua.end(),
                                 [uIDJugador](const TInfoProteccionMutua& p)
                                 { return p.uIDJugFundador == uIDJugador || p.uIDJugSocio == uIDJugador; });
    if (it != m_InfoProteccionMutua.end())
        m_InfoProteccionMutua.erase(it);
}

void CEstadoJuego::AddDeclaracionGuerraPendiente(uint32_t uIDDeclarante, uint32_t uIDObjetivo)
{
    // The first declarer is kept until it is reset to 0, while targets accumulate in the set.
    // Declarations by 4 against 7 and then by 5 against 8 leave 4 as the first player and both 7
    // and 8 pending.
    if (m_InfoDeclaracionesGuerra.uIDJugadorPrimero == 0)
        m_InfoDeclaracionesGuerra.uIDJugadorPrimero = uIDDeclarante;
    m_InfoDeclaracionesGuerra.setJugadoresPendientes.Insert(uIDObjetivo);
}

bool CEstadoJuego::PopMensajeDiplomatico(uint32_t uIDJugador, TMensajeDiplomatico& out)
{
    const auto it =
        std::find_if(m_vColaMensajes.begin(), m_vColaMensajes.end(),
                     [uIDJugador](const TMensajeDiplomatico& m)
                     {
                         // Messages in contexts 1 and 2 go back to the player who sent them; in
                         // other contexts they go to the receiver. The oldest match in the queue
                         // is taken, and messages for other players keep their order.
                         const bool bDelEmisor = m.contexto == 1 || m.contexto == 2;
                         return (bDelEmisor ? m.uIDJugadorEmisor : m.uIDJugadorReceptor) == uIDJugador;
                     });
    if (it == m_vColaMensajes.end())
    {
        // Only tipo is set when nothing is waiting; the other fields of out keep their previous
        // contents.
        out.tipo = -1;
        return false;
    }
    out = std::move(*it);
    m_vColaMensajes.erase(it);
    return true;
}

#include "platform/Safeguards.h"
