// The local human played at the campaign map by campaignrun --human: timed UI events read from a file
// ("TURN STEP MESSAGE SENDER VALUES...", the step counted from the opening of the human's turn in that
// campaign turn; a value written as a name is the army or fleet of that name, the technology of that key,
// else the name's handle, as provinces are known; the map's mode and statistics buttons, sent by 'GBMO' and
// 'GBME', are named by their four-letter codes) are handed to the map screen, or to the controller while
// no screen exists, each printed as "ui TURN MESSAGE SENDER P1 P2 P3 P4"; every box the screen shows prints
// as "box TURN KIND". While the technology tree is open, events go to it (or to its conversion dialog while
// that is up), and its opening and closing print as "tree TURN open" and "tree TURN closed". While the news
// window is open, an event whose sender is a control of the window or of its shown page goes to that
// dialog (a check box group's event names its box by code and checks it first); the window's opening and
// closing print as "news TURN open" and "news TURN closed"; the armies window's as "armies TURN open A B"
// (the cells of its upper and lower grids) and "armies TURN closed"; the end-of-campaign window's as
// "end-window TURN open won|lost|standings" (the human's result, or a campaign's standings on its way),
// then "end-window TURN scores" with each power's definition and score as the window shows them, and
// "end-window TURN closed". The conflict
// questions the turn driver puts to the human print as "box TURN CODE" as they open; an event sent by such a
// question ('DG_1', 'DG_2', 'DEBT', 'DEBN') or by one of their buttons ('BTDC', 'BTOK', 'BTAJ', 'BTDE')
// waits, whatever its step, until that question is open in its turn, and goes to the question's dialog (to
// the driver where no dialog is shown), a button hidden or suspended there being an error; questions no event
// answers are answered by campaignrun. The lines
// "TURN STEP mapclick NAME [right]" and "TURN STEP mapdrag GROUP PROVINCE [held]" play the pointer on the map
// screen (RatonMapa.h); what the screen forwards to the controller then prints as a "ui" line, its own mouse
// moves, presses and drags aside. As the conflict dialog opens, what it shows prints as "conflict TURN
// ATTACKERS DEFENDERS cells A R D retreat yes|no" (both sides' sizes, the cells of its three grids and
// whether the retreat button answers); as the statistics open, "statistics TURN CASUALTIES1 CASUALTIES2
// "TITLE"" (the local side's column first). "TURN battle STEP MESSAGE SENDER VALUES..." is an event of the
// battle that the human fights in that turn, its step counted from the battle player's first step: it goes
// to that player and prints as "battle-ui TURN MESSAGE SENDER P1 P2 P3 P4"; an answer to the deployment box
// ('MBDT'), the retreat box ('MBRE') or the result window ('VRES') waits, whatever its step, until that box
// is open. In a naval battle the answers to the start window ('VINI') and the verdict ('VRES') go to the
// naval player, once open, and the other events to its screen; "TURN battle STEP computer" gives the
// human's fleet to the computer's fleet director from that step, printed as "battle-computer TURN ok". Events
// to the production dialogs and what they show: ProduccionVista.h; what the map's information dialogs and
// statistics show: MapaVista.h.
#pragma once

#include "MapaVista.h"
#include "ProduccionVista.h"
#include "ui/framework/service/UIMsg.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SEventoHumano
{
    uint32_t uTurno = 0;
    uint32_t uPaso = 0;
    sUIMsg msg;
    uint32_t uLinea = 0;
    std::vector<std::pair<uint32_t, std::string>> nombres; ///< values given by name, by parameter number
    /// A pointer event on the map ("mapclick", "mapdrag", "orgdrag"; RatonMapa.h) instead of a message; empty
    /// for none.
    std::string sRaton;
    std::string sObjeto;   ///< the group or province pressed; for "orgdrag" the battalion's place
    std::string sDestino;  ///< the province a drag ends on; for "orgdrag" the other army's battalion's place
    bool bDerecho = false; ///< the right button
    bool bSostenido = false; ///< a drag whose button is not released
    bool bBatalla = false;   ///< an event of the battle fought in the turn, its step counted from its start
    bool bOrdenador = false; ///< "battle STEP computer": the computer takes the human's fleet
};

class CEstadoJuego;
class CAIGestionControlBaseProc;

/// False with a "file:line: message" complaint; events must not go back in time.
bool LeerEventosHumano(const std::string& sFichero, std::vector<SEventoHumano>& eventos, std::string& sError);

class CHumanoMapaRun
{
public:
    explicit CHumanoMapaRun(std::vector<SEventoHumano> eventos) : m_Eventos(std::move(eventos)) {}

    /// After each logic step of the campaign turn given.
    void Paso(const CEstadoJuego& estado);
    /// Hands the next event when it answers the conflict question open (0: none); false when none does.
    bool Conflicto(const CEstadoJuego& estado, CAIGestionControlBaseProc& control, uint32_t uPregunta);
    /// The first event never handed; null when all were.
    const SEventoHumano* Pendiente() const
    {
        return m_uSiguiente < m_Eventos.size() ? &m_Eventos[m_uSiguiente] : nullptr;
    }
    /// ":LINE: reason" for the first pointer event that could not be played; empty when none failed.
    const std::string& Error() const { return m_sError; }
    /// Steps since the human's turn of that campaign turn opened; -1 while it is not open.
    int64_t PasosEnTurno(uint32_t uTurno) const
    {
        return uTurno != 0 && m_uTurnoAbierto == uTurno ? static_cast<int64_t>(m_uPasos) : -1;
    }

private:
    /// Hands the battle's events due to the human's battle player, land or naval, while a battle is fought.
    void Batalla(const CEstadoJuego& estado, uint32_t uTurno);

    std::vector<SEventoHumano> m_Eventos;
    size_t m_uSiguiente = 0;
    uint32_t m_uTurnoAbierto = 0; ///< the campaign turn whose human turn is open; 0 when none
    uint32_t m_uPasos = 0;        ///< steps since it opened
    bool m_bCajaVista = false;
    bool m_bArbolVisto = false;
    bool m_bNoticiasVistas = false;
    bool m_bQuestsVistas = false;
    bool m_bFinVisto = false; ///< the end-of-campaign window
    bool m_bEjercitosVistos = false;
    uint32_t m_uQuestVista = 0;
    bool m_bDiplomaciaVista = false;
    uint32_t m_uPropuestaVista = 0;
    const void* m_pCajaDiplomaciaVista = nullptr;
    uint32_t m_uPreguntaVista = 0; ///< the conflict question last printed
    int64_t m_iPasoBatalla = -1;   ///< steps since the human's battle began; -1 while none is fought
    CProduccionVista m_Produccion;
    CMapaVista m_Mapa;
    std::string m_sError;
};
