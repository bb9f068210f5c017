/*
 * Compares each quest's reward flag with the one kept from the previous call and prints the
 * periods that went from running to ended.
 */
#include "QuestsVistas.h"

#include "campaign/defs/QuestDefs.h"
#include "campaign/state/EstadoJuego.h"

#include <cstdio>

void CQuestsVistas::Tomar(const CEstadoJuego& estado, const uint32_t* pTurno)
{
    const svcDefQuests* pDefs = estado.GetServicios().pDefQuests;
    for (const TInfoQuest* p = estado.FirstQuest(); p != nullptr; p = estado.NextQuest(p))
    {
        const bool bActivo = p->uIDJugGanador != 0 && p->bActivo;
        const auto visto = m_Activos.find(p->uIDThis);
        const bool bAntes = visto != m_Activos.end() && visto->second;
        m_Activos[p->uIDThis] = bActivo;
        // Without a turn the call just records the flags. Otherwise a line needs a period seen
        // running before, not running now, and a winner to name.
        if (pTurno == nullptr || !bAntes || bActivo || p->uIDJugGanador == 0)
            continue;
        const sDefQuest* pDef = pDefs != nullptr ? pDefs->GetDef(p->uIdxThis) : nullptr;
        std::printf("quest-end %u %s %s\n", *pTurno, pDef != nullptr && pDef->hName ? pDef->hName.Text() : "?",
                    estado.GetIDDefJugador(p->uIDJugGanador).Text());
    }
}
