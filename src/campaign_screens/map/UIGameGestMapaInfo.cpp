// The campaign map screen's right click: the information dialog of the army, fleet, building or province
// under the mouse.
#include "campaign_screens/map/UIGameGestMapa.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/groups/Flota.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"
#include "campaign_screens/map/PickMapa.h"
#include "core/runtime/FourCC.h"

#include "platform/Safeguards.h"

// Shared last step for the dialogs below. The hover highlight and tooltip are dropped first, and
// this happens even when the dialog is not found.
void CUIGameGestMapa::AbrirInfo(uint32_t uIdDialogo, uint32_t uIDPropietario, uint32_t uIDObj)
{
    CancelInteract(true);
    if (auto* pDialogo = Control<CUIC_DlgInfoObjGestion>(uIdDialogo); pDialogo != nullptr)
        pDialogo->Open(uIDPropietario, uIDObj);
}

void CUIGameGestMapa::AbrirInfoBajoCursor(int32_t iX, int32_t iY)
{
    // Drag type 0 is an army and 1 a fleet, so nothing opens while a group is being dragged.
    if (m_ActAgrupDrag.tipo <= 1)
        return;
    const auto x = static_cast<float>(iX);
    const auto y = static_cast<float>(iY);
    // A province must lie under the cursor even when an army or building is what gets opened;
    // outside the provinces the click has no effect.
    const uint32_t uIDProvincia = PickProvincia(x, y);
    if (uIDProvincia == 0)
        return;
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    svcGestorMilitar* pMilitar = m_Militar.Get();
    svcMapaGestion* pMapa = m_Mapa.Get();
    const pick_mapa::SPick pick = PickEnPantalla(x, y, &FiltroNoProvincia);
    if (pick.Hay())
    {
        if (pick.uTipo == PICK_EJERCITO)
        {
            // The army must exist and be visible to the player under the rules. The dialog is
            // opened with its commander's identifier, not the army's own.
            const CEjercito* pEjercito = pMilitar != nullptr ? pMilitar->GetEjercito(pick.uID) : nullptr;
            if (pEjercito == nullptr || pReglas == nullptr || !pReglas->IsEjercitoVisible(m_uIDJugador, pick.uID))
                return;
            Sonido("S_FXUI_INFORMACION_TROPA");
            AbrirInfo(FourCC("DLIM"), pEjercito->GetIDJugador(), pEjercito->GetIDMando());
        }
        else if (pick.uTipo == PICK_FLOTA)
        {
            // Fleets open in map mode 0 alone, since in the other modes a fleet pick stands for a
            // trade fleet. The dialog gets the first ship.
            const CFlota* pFlota = pMilitar != nullptr ? pMilitar->GetFlota(pick.uID) : nullptr;
            if (pFlota == nullptr || pMapa == nullptr || pMapa->GetMapMode() != 0)
                return;
            Sonido("S_FXSELECCION_DESPLEGAR_INFORMACION");
            AbrirInfo(FourCC("DLIB"), pFlota->GetIDJugador(), pFlota->GetIDPrimerBarco());
        }
        else if (pick.uTipo >= PICK_EDIFICIO_1 && pick.uTipo <= PICK_EDIFICIO_OTRO)
        {
            // Information is given for the player's own buildings; another owner's building ends
            // the click.
            const CEdificio* pEdificio = pMapa != nullptr ? pMapa->GetEdificio(pick.uID) : nullptr;
            if (pEdificio == nullptr || pEdificio->GetIDJugador() != m_uIDJugador)
                return;
            Sonido("S_FXSELECCION_DESPLEGAR_INFORMACION");
            AbrirInfoEdificio(pick.uID, pEdificio->GetIdxIDDef());
        }
        // Once an object was hit the province is not tried, so a hidden army does not lead to the
        // province dialog.
        return;
    }
    if (pReglas == nullptr || !pReglas->IsProvinciaVisible(m_uIDJugador, uIDProvincia))
        return;
    Sonido("S_FXUI_INFORMACION_TERRITORIO");
    // Type 1 is sea. Without a map the land dialog is used.
    const bool bMar = pMapa != nullptr && pMapa->GetTipoProvincia(uIDProvincia) == 1;
    AbrirInfo(bMar ? FourCC("DLPM") : FourCC("DLIP"), m_uIDJugador, uIDProvincia);
}

// Open receives the building's definition index, and the building's own identifier is added
// afterwards through SetIDOrigen.
void CUIGameGestMapa::AbrirInfoEdificio(uint32_t uIDEdificio, uint32_t uIdxDef)
{
    AbrirInfo(FourCC("DLIE"), m_uIDJugador, uIdxDef);
    // The dialog shows a building kind, but a destroyed building is reported by its own identifier.
    if (auto* pDialogo = Control<CUIC_DlgInfoObjGestion>(FourCC("DLIE")); pDialogo != nullptr)
        pDialogo->SetIDOrigen(uIDEdificio);
}
