// The turn driver's interface: the campaign interface with the turn viewer of flags, the turn text and the
// start-up control, the in-game menu with its quit box, and the interface's messages.
#include "campaign/turn/driver/AIGestionControlBaseProc.h"

#include "campaign/state/EstadoJuego.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "core/runtime/FourCC.h"
#include "platform/Log.h"

#include <string>
#include <vector>

namespace
{
const uint32_t kVTUR = FourCC("VTUR");
const uint32_t kWTVT = FourCC("WTVT");
const uint32_t kGESC = FourCC("GESC");
const uint32_t kEMOV = FourCC("EMOV");
const uint32_t kMESC = FourCC("MESC");
const uint32_t kEMOX = FourCC("EMOX");
const uint32_t kMBCS = FourCC("MBCS");
// Yes and No, centred on the screen and modal: the message box's flags.
constexpr uint32_t kPreguntaSalir = 0xC0000004u;

// Builds the style name of a flag from a country key and a suffix: "DEFAULT" with "_IMG_NORMAL"
// gives "BANDERA_DEFAULT_IMG_NORMAL".
StrHandle EstiloBandera(const std::string& sClave, const char* pszSufijo)
{
    return StrHandle("BANDERA_" + sClave + pszSufijo);
}
} // namespace

// Creates the interface switched off, with the turn viewer and the turn text off as well;
// ActivarControlesTurno turns those two on later. The reset of m_UIInfo comes first, so an early
// return leaves default values there and not the ids of a previous interface.
void CAIGestionControlBaseProc::CrearInterfaz()
{
    m_UIInfo = sUIInfo();
    if (m_pEngine == nullptr)
        return;
    m_UIInfo.uIdUICtrl = m_pEngine->CrearInterfaz(StrHandle("UI_GESTOR_AI_GESTION"), this, this);
    if (m_UIInfo.uIdUICtrl == 0)
    {
        Log("the campaign interface \"UI_GESTOR_AI_GESTION\" was not made");
        return;
    }
    m_pEngine->ActivarInterfaz(m_UIInfo.uIdUICtrl, false);
    // Both flags are taken before CrearBanderas runs, because it makes no icons unless
    // m_bVisorTurnos is set.
    m_bVisorTurnos = m_pEngine->ExisteControl(m_UIInfo.uIdUICtrl, kVTUR);
    m_bTextTurnos = m_pEngine->ExisteControl(m_UIInfo.uIdUICtrl, kWTVT);
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kVTUR, false);
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kWTVT, false);
    CrearBanderas();
}

// Makes one viewer icon per player and records it in m_InfoBanderas, without putting it in the
// viewer yet; RellenarVisor does that. The records are appended, so LiberarBanderas has to come
// before a second call or each player would have two. The campaign state must already be set.
void CAIGestionControlBaseProc::CrearBanderas()
{
    if (!m_bVisorTurnos)
        return;
    const CDatosMapaGestion& mapa = m_pEstado->GetDatosMapa();
    for (const SJugador* pJugador = m_pEstado->FirstJugador(); pJugador != nullptr;
         pJugador = m_pEstado->NextJugador(pJugador))
    {
        const StrHandle hPais = mapa.GetIDDefPais(pJugador->uIDPaisInicial);
        std::string sClave = hPais ? hPais.Text() : "DEFAULT";
        StrHandle hDisable = EstiloBandera(sClave, "_IMG_DISABLE");
        StrHandle hNormal = EstiloBandera(sClave, "_IMG_NORMAL");
        // If either style is missing both are replaced, so a flag never mixes a country's image
        // with the default one.
        if (!m_pEngine->UIStyleExists(hDisable) || !m_pEngine->UIStyleExists(hNormal))
        {
            hDisable = EstiloBandera("DEFAULT", "_IMG_DISABLE");
            hNormal = EstiloBandera("DEFAULT", "_IMG_NORMAL");
        }
        TInfoBanderas bandera;
        bandera.uIcono = m_pEngine->CrearIconoVisor(m_UIInfo.uIdUICtrl, kVTUR, hDisable, hNormal);
        bandera.uIDJugador = pJugador->uIDJugador;
        m_InfoBanderas.push_back(bandera);
    }
}

// Takes the icons out of the viewer before releasing them, so that it does not go on showing icons
// already freed. The records are dropped even without an engine.
void CAIGestionControlBaseProc::LiberarBanderas()
{
    if (m_pEngine != nullptr)
    {
        m_pEngine->VaciarVisor(m_UIInfo.uIdUICtrl, kVTUR);
        for (const TInfoBanderas& bandera : m_InfoBanderas)
            m_pEngine->LiberarIconoVisor(bandera.uIcono);
    }
    m_InfoBanderas.clear();
}

// Empties the viewer but keeps the icons for the next filling. A uKey of 0 marks a flag as not in
// the viewer, and RellenarVisor relies on that mark when it highlights.
void CAIGestionControlBaseProc::VaciarVisor()
{
    if (m_pEngine != nullptr)
        m_pEngine->VaciarVisor(m_UIInfo.uIdUICtrl, kVTUR);
    for (TInfoBanderas& bandera : m_InfoBanderas)
        bandera.uKey = 0;
}

// Rebuilds the row of flags from the turn order without its first player. With order 1, 2, 3, 4
// and player 3 acting, the row is 2, 3, 4, the acting index is 1 and only flag 2 is highlighted,
// as the one that has already played.
void CAIGestionControlBaseProc::RellenarVisor()
{
    VaciarVisor();
    if (m_pEngine == nullptr || m_InfoBanderas.empty())
        return;
    std::vector<uint32_t> orden = m_OrganizadorTurnos.GetOrdenTurno();
    if (!orden.empty())
        orden.erase(orden.begin());
    const uint32_t uActual = m_OrganizadorTurnos.GetJugadorActual();
    size_t uIdxActual = 0;
    while (uIdxActual < orden.size() && orden[uIdxActual] != uActual)
        ++uIdxActual;
    // With the acting player outside this order (the first player, or nobody) none has played before it.
    if (uIdxActual == orden.size())
        uIdxActual = 0;
    for (size_t i = 0; i < orden.size(); ++i)
    {
        // An eliminated player gets no flag and its uKey stays 0, yet it keeps its place in orden,
        // so the acting index still counts correctly.
        if (IsEliminado(orden[i]))
            continue;
        for (TInfoBanderas& bandera : m_InfoBanderas)
            if (bandera.uIDJugador == orden[i])
            {
                bandera.uKey = m_pEngine->AddIconoVisor(m_UIInfo.uIdUICtrl, kVTUR, bandera.uIcono);
                m_pEngine->ResaltarIconoVisor(bandera.uIcono, false);
            }
    }
    m_pEngine->CentrarVisor(m_UIInfo.uIdUICtrl, kVTUR);
    for (size_t i = 0; i < uIdxActual; ++i)
        for (const TInfoBanderas& bandera : m_InfoBanderas)
            if (bandera.uIDJugador == orden[i] && bandera.uKey != 0)
                m_pEngine->ResaltarIconoVisor(bandera.uIcono, true);
}

// Acts only when the interface has both controls, so the viewer and the text are switched as a
// pair.
void CAIGestionControlBaseProc::ActivarControlesTurno(bool bActivos)
{
    if (m_pEngine == nullptr || !m_bVisorTurnos || !m_bTextTurnos)
        return;
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kVTUR, bActivos);
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kWTVT, bActivos);
}

void CAIGestionControlBaseProc::SetControlGESC(bool bActivo)
{
    if (m_pEngine == nullptr)
        return;
    m_pEngine->SetControlActivo(m_UIInfo.uIdUICtrl, kGESC, bActivo);
    m_pEngine->SetControlEnMarcha(m_UIInfo.uIdUICtrl, kGESC, bActivo);
}

// A menu id other than 0 means the menu is open, so a second call does nothing. The id and the
// state are set only once the menu exists; after a failed creation messages keep going to the map.
void CAIGestionControlBaseProc::AbrirMenuEsc()
{
    if (m_pEngine == nullptr || m_UIInfo.uIdUIEscGameMenu != 0)
        return;
    const uint32_t uId = m_pEngine->CrearInterfaz(StrHandle("UI_ESC_MENU_MODELO_GESTION"), this, this);
    if (uId == 0)
    {
        Log("the in-game menu \"UI_ESC_MENU_MODELO_GESTION\" was not made");
        return;
    }
    m_pEngine->ActivarInterfaz(uId, true);
    m_UIInfo.uIdUIEscGameMenu = uId;
    m_UIInfo.uiState = kUIMenuEsc;
}

// Clearing the id lets the menu be opened again, and the state sends messages back to the map;
// both happen even without an engine.
void CAIGestionControlBaseProc::CerrarMenuEsc()
{
    if (m_pEngine != nullptr)
        m_pEngine->DestruirInterfaz(m_UIInfo.uIdUIEscGameMenu);
    m_UIInfo.uIdUIEscGameMenu = 0;
    m_UIInfo.uiState = kUIMapa;
}

void CAIGestionControlBaseProc::OnMensajeMenuEsc(uint32_t uEmisor, uint32_t uMensaje, uint32_t uParam)
{
    if ((uEmisor == kEMOV && uMensaje == kMsgButtonRelease) || (uEmisor == kMESC && uMensaje == kMsgKeyUp))
        CerrarMenuEsc();
    else if (uEmisor == kEMOX && uMensaje == kMsgButtonRelease)
    {
        // With the game saved in this turn the exit is immediate. Otherwise the box asks first,
        // and its answer comes back to this method as a kMsgCloseDialogo from kMBCS.
        if (m_pEstado->GetDatosMapa().m_bSaveInActTurn)
            SalirAlMenu();
        else if (m_pEngine != nullptr)
        {
            m_pEngine->PreguntarControl(m_UIInfo.uIdUIEscGameMenu, kMBCS,
                                        StrHandle("LTEXT_UI_GESTION_MB_SALIR_PARTIDA_TITLE"),
                                        StrHandle("LTEXT_UI_GESTION_MB_SALIR_PARTIDA_BODY"), kPreguntaSalir);
            m_pEngine->SetControlActivo(m_UIInfo.uIdUIEscGameMenu, kMBCS, true);
            m_pEngine->SetControlEnMarcha(m_UIInfo.uIdUIEscGameMenu, kMBCS, true);
        }
    }
    else if (uEmisor == kMBCS && uMensaje == kMsgCloseDialogo)
    {
        // Any answer but yes hides the box and leaves the menu open.
        if (uParam == kRespuestaSi)
            SalirAlMenu();
        else if (m_pEngine != nullptr)
            m_pEngine->SetControlActivo(m_UIInfo.uIdUIEscGameMenu, kMBCS, false);
    }
}

// The state decides who hears a message: while the menu is open the conflict handler receives
// nothing. On the map, a key from kGESC with the camera at rest goes on to that handler.
void CAIGestionControlBaseProc::OnMensajeUI(uint32_t uEmisor, uint32_t uMensaje, uint32_t uParam)
{
    switch (m_UIInfo.uiState)
    {
    case kUIMenuEsc:
        OnMensajeMenuEsc(uEmisor, uMensaje, uParam);
        break;
    case kUIMapa:
        // The start-up control takes a key while the opening camera path plays and cuts it short.
        if (uEmisor == kGESC && uMensaje == kMsgKeyUp && m_pEngine != nullptr && m_pEngine->IsCamaraEnMovimiento())
            m_pEngine->AcabarCaminoCamara();
        else
            OnMensajeConflicto(uEmisor, uMensaje, uParam);
        break;
    default:
        OnMensajeConflicto(uEmisor, uMensaje, uParam);
        break;
    }
}

#include "platform/Safeguards.h"
