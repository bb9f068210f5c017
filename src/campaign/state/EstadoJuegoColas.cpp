// CEstadoJuego: the conflict queue, the units' battle states and the queue of battle results.
#include "campaign/state/EstadoJuego.h"

#include <algorithm>

// The queue stays in two runs, provinces without a capital and then those with one, and each
// newcomer goes to the head of its own run. Pushing A (no capital), X (capital), Y (capital), B
// (no capital) gives B, A, Y, X.
void CEstadoJuego::PushConflicto(const TInfoConflicto& conflicto)
{
    auto& cola = m_EndTurnsReport.provConflictoStack;
    // A province the map data does not know counts as having no capital, so its conflict goes to
    // the very front.
    const auto TieneCapital = [this](const TInfoConflicto& c)
    {
        const sProvincia* pProvincia = m_DatosMapaGestion.GetProvincia(c.uIDProvincia);
        return pProvincia != nullptr && m_DatosMapaGestion.GetCapital(pProvincia->uIDCapital) != nullptr;
    };
    // When no capital conflict is queued the search returns the end, so the first one is appended.
    if (!TieneCapital(conflicto))
        cola.push_front(conflicto);
    else
        cola.insert(std::find_if(cola.begin(), cola.end(), TieneCapital), conflicto);
}

TInfoConflicto& CEstadoJuego::PopConflicto(TInfoConflicto& out)
{
    auto& cola = m_EndTurnsReport.provConflictoStack;
    if (!cola.empty())
    {
        // The move must come before the pop, which destroys the front element.
        out = std::move(cola.front());
        cola.pop_front();
    }
    return out;
}

// Looking the unit up first keeps at most one entry per unit; clearing a unit that has no entry
// does nothing.
void CEstadoJuego::SetEfectivoBatallaState(uint32_t uIDEfectivo, uint32_t uStateFlags)
{
    auto& estados = m_EscenarioBatalla.infoEscenarioBatalla.efecBatallaState;
    const auto it =
        std::find_if(estados.begin(), estados.end(),
                     [uIDEfectivo](const TEfectivoBatallaState& e) { return e.uIDEfectivo == uIDEfectivo; });
    if (it == estados.end())
    {
        if (uStateFlags != 0)
            estados.push_back({uIDEfectivo, uStateFlags});
    }
    else if (uStateFlags != 0)
        it->uStateFlags = uStateFlags;
    else
        estados.erase(it);
}

// The side comes from the current scenario, but the groups and battle states come from the
// argument, so both must describe the same battle. A player not among the attackers is treated as
// a defender. Matches are added to what out already holds.
void CEstadoJuego::GetEfectivosConEstado(CIdSet& out, const TInfoConflicto& conflicto, uint32_t uIDJugador,
                                         uint32_t uMask) const
{
    const bool bAtacante = m_EscenarioBatalla.infoEscenarioBatalla.setJugAtacantes.Contains(uIDJugador);
    CIdSet efectivos;
    GetEfectivosDeAgrupaciones(conflicto.ubicacion,
                               bAtacante ? conflicto.setAgrupAtacantes : conflicto.setAgrupDefensoras,
                               efectivos);
    // One shared bit is enough: flags 6 pass mask 2 (6 & 2 = 2) but not mask 1.
    for (const TEfectivoBatallaState& estado : conflicto.efecBatallaState)
        if ((estado.uStateFlags & uMask) != 0 && efectivos.Contains(estado.uIDEfectivo))
            out.Insert(estado.uIDEfectivo);
}

// The scenario is copied, not moved, so it remains readable after the push.
void CEstadoJuego::PushResultadoBatalla()
{
    TInfoResultadoBatalla& resultado = m_ResultBatallaStack.emplace_back();
    resultado.infoConflicto = m_EscenarioBatalla.infoEscenarioBatalla;
    resultado.resultado = m_EscenarioBatalla.resultadoBatalla;
    resultado.bPlayerWin = m_EscenarioBatalla.bPlayerWin;
}

uint32_t CEstadoJuego::PopResultadoBatalla(TInfoResultadoBatalla& out, uint32_t uIDProvincia)
{
    const auto it = std::find_if(m_ResultBatallaStack.begin(), m_ResultBatallaStack.end(),
                                 [uIDProvincia](const TInfoResultadoBatalla& r) {
                                     return uIDProvincia == 0 || r.infoConflicto.uIDProvincia == uIDProvincia;
                                 });
    // A stored outcome of 0 returns the same value as no match.
    if (it == m_ResultBatallaStack.end())
        return 0;
    out = std::move(*it);
    m_ResultBatallaStack.erase(it);

    // Groups disbanded or destroyed since the battle are no longer the result's to apply.
    TInfoConflicto& info = out.infoConflicto;
    // Conflicts located neither on land nor at sea keep all their groups.
    const auto Existe = [this, &info](uint32_t uID)
    {
        if (info.ubicacion == TInfoConflicto::kTierra)
            return GetEjercito(uID) != nullptr;
        if (info.ubicacion == TInfoConflicto::kMar)
            return GetFlota(uID) != nullptr;
        return true;
    };
    // Survivors are gathered in a new set, so the one being iterated is not modified until the
    // loop over it ends.
    for (CIdSet* pSet : {&info.setAgrupAtacantes, &info.setAgrupDefensoras})
    {
        CIdSet vivas;
        for (uint32_t uID : *pSet)
            if (Existe(uID))
                vivas.Insert(uID);
        *pSet = std::move(vivas);
    }
    return out.resultado;
}

#include "platform/Safeguards.h"
