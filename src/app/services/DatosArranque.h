// svcDatosArranque: what the front end leaves for the next game mode: the chosen action, the player, the
// campaign settings, the battle set-ups and the loading request.
#pragma once

#include "app/services/TreeAttachment.h"
#include "core/runtime/FourCC.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class svcDatosArranque final
{
public:
    /// Values of m_uAccion.
    enum EAction : uint32_t
    {
        ACTION_NONE = 0,
        ACTION_NEW_SINGLE = 1,
        ACTION_LOAD_SINGLE = 2,
        ACTION_HOST_NETWORK = 3,
        ACTION_JOIN_NETWORK = 4,
        ACTION_JOIN_LAN = 5,
    };

    struct SCreaSingle
    {
        StrHandle hszFicheroSbPartida;
        uint32_t uLocalPlayerEmpire = 0;
    };
    struct SCargaSingle
    {
        StrHandle hszFicheroBinPartida;
    };
    struct SCreaRed
    {
        StrHandle hszNombrePartida;
        StrHandle hszPasswordPartida; ///< as the host typed it; kept only in memory
        uint32_t uIP = 0;
        uint32_t uPuerto = 0;
    };
    struct SUnirseRed
    {
        StrHandle hszNombreJugador;
        uint32_t uServidorIP = 0;
        uint32_t uServidorPuerto = 0;
    };
    struct SUnirseLAN
    {
        StrHandle hszNombreSesionLAN;
        int32_t iNumSesion = 0;
    };
    /// The parameters of each action. The records do not share storage: each owns its texts, and a word that
    /// is a text in one record and a number in another could not be released safely.
    struct SActionRecords
    {
        SCreaSingle m_SCreaSingle;
        SCargaSingle m_SCargaSingle;
        SCreaRed m_SCreaRed;
        SUnirseRed m_SUnirseRed;
        SUnirseLAN m_SUnirseLAN;
    };

    struct SConfigCampana
    {
        uint32_t Victoria = 1;
        uint32_t Dif = 1;
        bool bAyudaTooltip = true;
        bool bAyudaAsistente = true;
    };

    struct STecnologiasDisponibles
    {
        bool bInstruccionOficiales = false;
        bool bInfanteriaAvanzada = false;
        bool bManiobrasMilitares = false;
        bool bManiobrasNacionales = false;
        bool bAltoMando = false;
    };

    struct TConfigArmy
    {
        std::vector<uint32_t> batallones;
        std::vector<uint32_t> experiencia;
        uint32_t uIdxJugador = 0;
        bool bAtacante = false;
        STecnologiasDisponibles tecnologias;
    };

    struct TConfigNavy
    {
        std::vector<uint32_t> flotas;
        std::vector<uint32_t> experiencia;
        uint32_t uIdxJugador = 0;
        bool bAtacante = false;
        STecnologiasDisponibles tecnologias;
    };

    struct SPartidaRapida
    {
        uint32_t TipoBatalla = 0;
        bool bSeleccionLocal = false;
        TConfigArmy CPUArmy;
        TConfigArmy localArmy;
        TConfigNavy CPUNavy;
        TConfigNavy localNavy;
        uint32_t uIdxProvincia = 0;
        bool bBatallaHistorica = false;
        std::vector<uint32_t> paisesAtacantes;
        std::vector<uint32_t> paisesDefensores;
    };

    /// The set-up of a network battle, filled by the lobby dialogs; not saved.
    struct SPartidaRed
    {
        uint32_t uCreditosAtacante = 10000;
        uint32_t uCreditosDefensor = 10000;
        uint32_t uTiempoBatalla = 3600; ///< seconds
        uint32_t uTipoVictoria = 1;     ///< 1 total, 2 by objectives; 0 conquer capitals on one page
        uint32_t uPalabra = 0;          ///< not used by the lobby and never sent
        uint32_t uTipoBatalla = 1;      ///< 1 land, 2 naval
        uint32_t uIdxPais = 0;          ///< the battlefield province's owner
        uint32_t uIdxProvincia = 0;     ///< the battlefield province
        TConfigArmy ejercitoPropio;
        TConfigArmy ejercitoRival;
        TConfigNavy flotaPropia;
        TConfigNavy flotaRival;
        bool bBatallaHistoricaRed = false;
    };

    struct TGameLoading
    {
        bool bLoading = false;
        StrHandle hFile; ///< the saved game to load, none for a mode change only
        uint32_t uIDGameModeToChange = FourCC("PRES");
        /// The mode whose dialog asked for hFile: a load that fails goes back there, and bFallida tells it
        /// to say so (the mode clears it once it has).
        uint32_t uIDModoOrigen = 0;
        bool bFallida = false;
        /// The picture the loading screen chose, for screens that show the same one; kept apart from hFile,
        /// which names a saved game.
        StrHandle hLoadingPicture;
    };

    /// Every field at its default; attaches itself to the proc being built.
    svcDatosArranque();
    svcDatosArranque(const svcDatosArranque&) = delete;
    svcDatosArranque& operator=(const svcDatosArranque&) = delete;

    uint32_t m_uAccion = ACTION_NONE;
    StrHandle hNombreJugador;
    StrHandle hPasswdJugador; ///< typed by the player for a network game; kept only in memory
    /// Copied by the quick-battle launcher into the battle scenario; set for a network game.
    bool m_bPartidaRed = false;
    /// The program runs the demonstration.
    bool m_bDemo = false;
    uint32_t m_uFlagTutoriales = 0;
    SActionRecords un;
    SConfigCampana m_SConfigCampana;
    SPartidaRapida m_SPartidaRapida;
    SPartidaRed m_SPartidaRed;
    StrHandle hIntroDefensor;
    StrHandle hIntroAtacante;
    TGameLoading m_SGameLoading;
    /// The multiplayer pages' choices; kept only in memory.
    StrHandle hNombreJugadorRed;
    StrHandle hNombrePartidaRed;
    uint32_t uMaxJugadoresRed = 0;
    StrHandle hPasswordPartidaRed;
    /// The picture the waiting-for-players dialog of a network battle shows.
    StrHandle hImagenEsperaRed;

private:
    CTreeAttachment m_Tree;
};
