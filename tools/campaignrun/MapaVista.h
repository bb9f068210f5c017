// campaignrun's view of the map screen's information dialogs and statistics while the human plays (--human):
// an information dialog ('DLIP', 'DLPM', 'DLIE', 'DLIT', 'DLIM', 'DLIB') prints as it opens on an object as
// "info TURN DIALOG OBJECT "NAME"" followed, for a land province, by its money production ("R/B") and for
// a building by the building it upgrades to; a statistic chosen in the statistics mode prints as "stats TURN
// BUTTON bars N PROVINCE LABEL..." (the provinces whose comparison chart shows, then the labels of the chart
// of the province the bars compare against); the army organisation window prints as it opens and as its
// armies change as "organisation TURN "COMMANDER" [BATTALION...] "COMMANDER" [BATTALION...]" (each army's
// commander as the window names him, then the battalions it shows, in order) and as it closes; the contents
// dialog prints what it shows as that changes: "contents TURN 1 PROVINCE buildings BUILT/LISTED" for a
// province's buildings (of its eras' groups), "contents TURN KIND OBJECT [UNIT...]" for the other kinds.
#pragma once

#include <cstdint>
#include <string>

class CProcTree;
class CUIC_Dialogo;

/// The text a dialog's text control shows; "-" without such a control.
std::string TextoDe(const CUIC_Dialogo& dialogo, uint32_t uId);

class CMapaVista
{
public:
    /// Prints what changed since the last look.
    void Ver(const CProcTree& arbol, uint32_t uTurno);

private:
    uint32_t m_uDialogo = 0; ///< the information dialog last printed; 0 when none is open
    uint32_t m_uObjeto = 0;
    uint32_t m_uEstadistica = 0; ///< the statistic last printed; 0 outside the statistics mode
    std::string m_sOrganizacion; ///< the organisation window's last line; empty while it is closed
    std::string m_sContenido;    ///< the contents dialog's last line; empty while it shows nothing
};
