// CAIGestion_EconomicReport: the income of the coming turns, with the player's constructions and research
// assumed finished from the turn they finish.
#include "campaign_ai/reports/EconomicReport.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"

#include <algorithm>
#include <vector>

namespace
{
// The production improvements: wealth, money, food, raw materials, population and science.
constexpr uint32_t kProyeccionMejorasProduccion = 0x1f00800;

/// A construction under way and when it finishes.
struct SConstruccionPendiente
{
    // From 1 to N for a listed entry, counted from the coming turn.
    uint32_t uTurnos = 0;
    // Not null for a listed entry; the projection calls it without another check.
    CProvincia* pProvincia = nullptr;
    uint32_t uIDDef = 0;
    // Improvement flags of the technology that permits the building; 0 when there is none to ask.
    uint32_t uFlags = 0;
};
} // namespace

// Plays the next N turns forward on the live player and provinces, then takes every assumption
// back before returning. An early exit between the first assumption and the undoing at the end
// would leave buildings or a technology in the campaign that do not exist. It needs the production
// and construction records of m_Data, so Update must have filled them first.
sRiquezas CAIGestion_EconomicReport::IngresosProyectados(uint32_t N, const sRiquezas& cambioIngreso)
{
    const uint32_t uJugador = GetIDJugador();
    CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugadorMutable(uJugador) : nullptr;
    const svcDefTecnologias* pTecnologias = m_svcDefTecnologias.Get();
    // Index 0 stands for no technology and gives no flags.
    const auto flagsTecnologia = [pTecnologias](uint32_t uIdx)
    { return pTecnologias != nullptr && uIdx != 0 ? pTecnologias->GetFlagsMejora(uIdx) : 0u; };

    std::vector<SConstruccionPendiente> construcciones;
    if (m_svcGeneradorConstrucciones.Get() != nullptr && m_svcMapaGestion.Get() != nullptr &&
        m_svcDefConstrucciones.Get() != nullptr)
        for (const TAIGestEconomicConstruction& registro : m_Data.reportConstruccionesPaises)
            for (const auto& [uProvincia, uIdx] : registro.edificiosConstruyendose)
            {
                SConstruccionPendiente c;
                c.uTurnos = m_svcGeneradorConstrucciones->GetProduccionActual(uJugador, uProvincia).second;
                c.pProvincia = m_svcMapaGestion->GetProvincia(uProvincia);
                c.uIDDef = m_svcDefConstrucciones->GetIDFromIdx(uIdx).Id();
                // A building improves what the technology that permits it improves.
                if (pTecnologias != nullptr)
                    c.uFlags = flagsTecnologia(pTecnologias->FindTecnologiaPorConstruccion(uIdx));
                // The turn loop moves on only when the front entry finishes in the current turn.
                // An entry with 0 turns would never match and would hold back all those behind it;
                // one beyond N would have no effect.
                if (c.uTurnos >= 1 && c.uTurnos <= N && c.pProvincia != nullptr && c.uIDDef != 0)
                    construcciones.push_back(c);
            }
    // The single cursor of the turn loop needs ascending turns. Entries of the same turn keep
    // their record order.
    std::stable_sort(construcciones.begin(), construcciones.end(),
                     [](const SConstruccionPendiente& a, const SConstruccionPendiente& b)
                     { return a.uTurnos < b.uTurnos; });

    uint32_t uTurnosInvestigacion = 0;
    StrHandle hInvestigacion;
    uint32_t uFlagsInvestigacion = 0;
    if (m_svcGeneradorTecnologias.Get() != nullptr && pTecnologias != nullptr && pJugador != nullptr)
    {
        const auto [uIdx, uTurnos] = m_svcGeneradorTecnologias->GetProduccionActual(uJugador, 0);
        // Research finishing after the window changes nothing in it. When this block is passed
        // over, the handle stays empty and the turn loop assumes no technology.
        if (uIdx != 0 && uTurnos >= 1 && uTurnos <= N)
        {
            uTurnosInvestigacion = uTurnos;
            hInvestigacion = pTecnologias->GetIDFromIdx(uIdx);
            uFlagsInvestigacion = flagsTecnologia(uIdx);
        }
    }

    sRiquezas total;
    // Income per turn as it stands today, with the change asked about. It holds until an
    // improvement finishes.
    sRiquezas porTurno = m_Data.produccion + cambioIngreso;
    size_t uSiguiente = 0;
    bool bInvestigada = false;
    for (uint32_t k = 1; k <= N; ++k)
    {
        bool bMejora = false;
        // Applies what finishes in turn k and leaves the cursor behind the last one applied, so
        // that it also counts how many must be undone.
        for (; uSiguiente < construcciones.size() && construcciones[uSiguiente].uTurnos == k; ++uSiguiente)
        {
            construcciones[uSiguiente].pProvincia->AddConstruccionTentativa(
                construcciones[uSiguiente].uIDDef);
            // Each construction is assumed, but only a production improvement makes the costlier
            // income calculation necessary.
            bMejora = bMejora || (construcciones[uSiguiente].uFlags & kProyeccionMejorasProduccion) != 0;
        }
        if (hInvestigacion && k == uTurnosInvestigacion)
        {
            // The player is known here: the handle is set only when pJugador was found.
            pJugador->SuponerTecnologia(hInvestigacion);
            bInvestigada = true;
            bMejora = bMejora || (uFlagsInvestigacion & kProyeccionMejorasProduccion) != 0;
        }
        // The change asked about still applies once the income is taken again.
        if (bMejora && pJugador != nullptr)
        {
            pJugador->CalcularIngresos(porTurno);
            porTurno += cambioIngreso;
        }
        // Added after the assumptions, so an improvement counts from the very turn it finishes.
        // With N of 3, an income of 100 and a building that raises it to 130 in turn 2, the total
        // is 100 + 130 + 130 = 360.
        total += porTurno;
    }
    // Newest first, so that assumptions made by whoever asked stay as they were.
    for (size_t i = uSiguiente; i-- > 0;)
        construcciones[i].pProvincia->QuitarConstruccionTentativa();
    // Only an assumption made here is withdrawn; research that was never reached must not remove
    // one made by a caller.
    if (bInvestigada)
        pJugador->RetirarTecnologiaSupuesta();
    return total;
}

#include "platform/Safeguards.h"
