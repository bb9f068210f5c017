/*
 * Watches the production dialogs in the process tree and prints what changed since the last look,
 * and also translates between the dialogs' icons and definition identifiers. DialogoAbierto
 * decides which dialog counts as open, both for the printed view and for routing an event to a
 * control. Ver is meant to be called again and again: it builds the current garrison and queue as
 * text, compares them with the texts kept from the previous call and prints just the differences.
 * Identificador names the items for both directions, so the names printed are the ones an event
 * can use.
 */
#include "ProduccionVista.h"

#include "ProcSearch.h"

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccionEdificios.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccionEfectivos.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include <cstdio>

namespace
{
CUIC_DlgProduccion* DialogoAbierto(const CProcTree& arbol)
{
    // Both dialogs are cast to their common base so that they fit in one list. A dialog may exist
    // in the tree without being active, hence the second test; if both were active, the troops and
    // ships one would win.
    for (CUIC_DlgProduccion* pDlg :
         {static_cast<CUIC_DlgProduccion*>(FindLiveProc<CUIC_DlgProduccionEfectivos>(&arbol.GetRoot())),
          static_cast<CUIC_DlgProduccion*>(FindLiveProc<CUIC_DlgProduccionEdificios>(&arbol.GetRoot()))})
        if (pDlg != nullptr && pDlg->IsActive())
            return pDlg;
    return nullptr;
}

/// The identifier of what an icon of the dialog stands for.
std::string Identificador(const CUIC_DlgProduccion& dlg, const CEstadoJuego& estado, uint32_t uIdx)
{
    const CEstadoJuego::SServicios& s = estado.GetServicios();
    StrHandle hID;
    if (const auto* pUnidades = dynamic_cast<const CUIC_DlgProduccionEfectivos*>(&dlg))
    {
        // One dialog class serves both troops and ships, and its produce message tells which: with
        // 80 the index belongs to the ship definitions, otherwise to the troop ones. Reading it
        // from the wrong table would give another unit's name.
        const bool bBarco = pUnidades->GetMsgProducir() == 80;
        hID = bBarco ? (s.pDefBarcos != nullptr ? s.pDefBarcos->GetIDFromIdx(uIdx) : StrHandle())
                     : (s.pDefTropas != nullptr ? s.pDefTropas->GetIDFromIdx(uIdx) : StrHandle());
    }
    else if (s.mapa.pDefConstrucciones != nullptr)
        hID = s.mapa.pDefConstrucciones->GetIDFromIdx(uIdx);
    // A missing definition service or an unknown index ends here as an empty handle and prints as
    // "?".
    return hID ? hID.Text() : "?";
}

uint32_t EnProduccion(const CUIC_DlgProduccion& dlg)
{
    // Each dialog class keeps the item being made under its own accessor. Ver takes 0 to mean that
    // nothing is in production.
    if (const auto* p = dynamic_cast<const CUIC_DlgProduccionEfectivos*>(&dlg))
        return p->GetIdxEfectivoActual();
    if (const auto* p = dynamic_cast<const CUIC_DlgProduccionEdificios*>(&dlg))
        return p->GetIdxEdificioActual();
    return 0;
}
} // namespace

CUIC_DlgProduccion* DialogoProduccionCon(const CProcTree& arbol, uint32_t uEmisor)
{
    CUIC_DlgProduccion* pDlg = DialogoAbierto(arbol);
    return pDlg != nullptr && pDlg->GetControl(uEmisor) != nullptr ? pDlg : nullptr;
}

uint32_t ClaveIconoProduccion(const CUIC_DlgProduccion& dlg, const CEstadoJuego& estado, uint32_t uEmisor,
                              const std::string& sNombre)
{
    // 'VCPR' is the grid of the queue; other senders are looked up among the items that can be
    // produced. If an item is queued twice, the key of its first icon is returned.
    const auto& lista = uEmisor == FourCC("VCPR") ? dlg.GetInfoCola() : dlg.GetInfoProducibles();
    for (const CUIC_DlgProduccion::sInfoIcon& info : lista)
        if (Identificador(dlg, estado, info.uIDObjIcon) == sNombre)
            return info.uKey;
    return 0;
}

void CProduccionVista::Ver(const CProcTree& arbol, const CEstadoJuego& estado, uint32_t uTurno)
{
    const CUIC_DlgProduccion* pDlg = DialogoAbierto(arbol);
    // The province is kept after the dialog closes, so its garrison goes on being watched and a
    // unit that arrives later is still printed.
    if (pDlg != nullptr)
        m_uProvincia = pDlg->GetIDProductorAbierto();
    // What the province's garrison holds, once a dialog was opened on it.
    if (const sProvincia* pProvincia =
            m_uProvincia != 0 ? estado.GetDatosMapa().GetProvincia(m_uProvincia) : nullptr)
    {
        // The text is rebuilt on each look, leaving out elements for which no battalion is found.
        // It starts empty, so a province first seen without battalions prints no line.
        std::string sGuarnicion;
        for (const uint32_t uID : pProvincia->efectivoMilitar.setElementos)
            if (const SBatallon* pBatallon = estado.GetBatallon(uID))
                sGuarnicion +=
                    " " +
                    std::string(
                        estado.GetServicios().pDefTropas != nullptr
                            ? estado.GetServicios().pDefTropas->GetIDFromIdx(pBatallon->uIdxIDDef).Text()
                            : "?");
        if (sGuarnicion != m_sGuarnicion)
            std::printf("garrison %u %s%s\n", uTurno, StrHandleGetText(m_uProvincia), sGuarnicion.c_str());
        m_sGuarnicion = sGuarnicion;
    }
    // True just when the dialog has opened or closed since the last look, so a dialog that stays
    // open prints its opening once.
    if ((pDlg != nullptr) != m_bAbierta)
    {
        if (pDlg != nullptr)
        {
            // Provinces are known by the handles of their names.
            const uint32_t uProvincia = pDlg->GetIDProductorAbierto();
            const char* pszProvincia = uProvincia != 0 ? StrHandleGetText(uProvincia) : nullptr;
            std::printf("production %u open %s %s\n", uTurno, FourCCToString(pDlg->m_uFliID).c_str(),
                        pszProvincia != nullptr ? pszProvincia : "?");
        }
        else
            std::printf("production %u closed\n", uTurno);
        m_bAbierta = pDlg != nullptr;
        // Forgetting the old queue makes a reopened dialog print its queue again, even if it is
        // the same as before closing.
        m_sCola.clear();
    }
    if (pDlg == nullptr)
        return;
    std::string sCola;
    // The item being made is not taken from the queue's icons, so it is added apart and ahead of
    // those waiting.
    if (const uint32_t uActual = EnProduccion(*pDlg); uActual != 0)
        sCola += " " + Identificador(*pDlg, estado, uActual);
    for (const CUIC_DlgProduccion::sInfoIcon& info : pDlg->GetInfoCola())
        sCola += " " + Identificador(*pDlg, estado, info.uIDObjIcon);
    // The experience the item in production will have, as its bar shows it.
    if (const auto* pNivel =
            dynamic_cast<const CUIC_BarraProgresoDiscreta*>(pDlg->GetControl(FourCC("BDXP")));
        pNivel != nullptr && pNivel->GetCount() != 0)
        sCola += " level " + std::to_string(pNivel->GetCount());
    // With one INFANTERIA in production, another waiting and two marks on the bar, the text is "
    // INFANTERIA INFANTERIA level 2". A change in the level alone is enough to print the line
    // again.
    if (sCola != m_sCola)
        std::printf("production %u queue%s\n", uTurno, sCola.c_str());
    m_sCola = sCola;
}
