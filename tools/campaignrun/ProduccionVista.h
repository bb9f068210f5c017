// campaignrun's view of the production dialogs while the human plays (--human): an event whose sender is a
// control of an open production dialog goes to that dialog, an icon named by its definition's identifier
// ("INFANTERIA") standing for its grid key, and the dialog's opening, its queue (the item in production
// first, then the experience level it will have) and its closing print as "production TURN open DIALOG
// PROVINCE", "production TURN queue NAME... [level N]" and "production TURN closed"; the battalions
// garrisoned in the province a dialog was last opened on print as "garrison TURN PROVINCE TROOP..." whenever
// they change.
#pragma once

#include <cstdint>
#include <string>

class CEstadoJuego;
class CProcTree;
class CUIC_DlgProduccion;

/// The open production dialog that holds the control; null when none does.
CUIC_DlgProduccion* DialogoProduccionCon(const CProcTree& arbol, uint32_t uEmisor);
/// The key of the icon of the sender's grid ('VPRO' or 'VCPR') whose definition has that identifier; 0 when
/// none has.
uint32_t ClaveIconoProduccion(const CUIC_DlgProduccion& dlg, const CEstadoJuego& estado, uint32_t uEmisor,
                              const std::string& sNombre);

class CProduccionVista
{
public:
    /// Prints what changed since the last look.
    void Ver(const CProcTree& arbol, const CEstadoJuego& estado, uint32_t uTurno);

private:
    bool m_bAbierta = false;
    std::string m_sCola;
    uint32_t m_uProvincia = 0; ///< where a dialog was last opened
    std::string m_sGuarnicion;
};
