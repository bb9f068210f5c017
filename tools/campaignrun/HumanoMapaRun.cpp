#include "HumanoMapaRun.h"

#include "BatallaNavalRun.h"

#include "MapaVista.h"

#include "ProcSearch.h"
#include "ProduccionVista.h"
#include "RatonMapa.h"
#include "ViajeCamara.h"

#include "app/FrameLoop.h"
#include "app/plugins/Plugins.h"
#include "battle/mode/players/AIJugadorBatallaLocalHumano.h"
#include "battle/mode/players/HumanInputFeed.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/AIGestionControlBaseProc.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"
#include "campaign_screens/conflicts/UIC_DlgResolucionConflictos.h"
#include "campaign_screens/controller/AIGestionJugadorHumanoMapa.h"
#include "campaign_screens/dialogs/UIC_VentanaInformacionEjercitos.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"
#include "campaign_screens/diplomacy/UIC_VentanaDiplomacia.h"
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "campaign_screens/news/UIC_DlgNoticias.h"
#include "campaign_screens/news/UIC_DlgNoticiasDiplomacia.h"
#include "campaign_screens/news/UIC_DlgNoticiasEconomia.h"
#include "campaign_screens/news/UIC_DlgNoticiasJuego.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "campaign_screens/quests/UIC_VentanaQuest.h"
#include "campaign_screens/techtree/UIC_DlgConvertirCiencia.h"
#include "campaign_screens/techtree/UIC_VentanaTecnologias.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/mode/NavalModelMainUI.h"
#include "ui/framework/controls/UIC_Spin.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
/// Whether the event comes before the last one of its kind: the battle's steps run on their own clock.
bool AntesDeAnterior(const std::vector<SEventoHumano>& eventos, const SEventoHumano& evento)
{
    for (auto it = eventos.rbegin(); it != eventos.rend(); ++it)
        if (it->bBatalla == evento.bBatalla)
            return evento.uTurno < it->uTurno || (evento.uTurno == it->uTurno && evento.uPaso < it->uPaso);
    return false;
}

/// A place in a grid: a whole number from 1.
bool PosicionValida(const std::string& s)
{
    char* pFin = nullptr;
    const long long i = std::strtoll(s.c_str(), &pFin, 10);
    return !s.empty() && *pFin == '\0' && i >= 1 && i <= 1000;
}
} // namespace

bool LeerEventosHumano(const std::string& sFichero, std::vector<SEventoHumano>& eventos, std::string& sError)
{
    std::ifstream fichero(sFichero, std::ios::binary);
    if (!fichero)
    {
        sError = sFichero + ":1: cannot be read";
        return false;
    }
    std::string sLinea;
    for (uint32_t uLinea = 1; std::getline(fichero, sLinea); ++uLinea)
    {
        std::istringstream in(sLinea);
        std::string sTurno;
        if (!(in >> sTurno) || sTurno[0] == '#')
            continue;
        char* pFin = nullptr;
        const long long iTurno = std::strtoll(sTurno.c_str(), &pFin, 10);
        if (*pFin != '\0' || iTurno < 1 || iTurno > INT32_MAX)
        {
            sError = sFichero + ":" + std::to_string(uLinea) + ": a turn from 1 comes first";
            return false;
        }
        // A pointer event: the step, then what it presses (and where a drag ends).
        const std::streampos inicio = in.tellg();
        std::string sPaso, sRaton;
        if (in >> sPaso >> sRaton && (sRaton == "mapclick" || sRaton == "mapdrag" || sRaton == "orgdrag"))
        {
            SEventoHumano evento;
            evento.uTurno = static_cast<uint32_t>(iTurno);
            evento.uLinea = uLinea;
            evento.sRaton = sRaton;
            const long long iPaso = std::strtoll(sPaso.c_str(), &pFin, 10);
            std::vector<std::string> palabras;
            for (std::string sPalabra; in >> sPalabra;)
                palabras.push_back(sPalabra);
            const bool bArrastre = sRaton == "mapdrag";
            const bool bOrganizacion = sRaton == "orgdrag";
            if (!palabras.empty())
                evento.sObjeto = palabras[0];
            if ((bArrastre || bOrganizacion) && palabras.size() >= 2)
                evento.sDestino = palabras[1];
            evento.bDerecho = !bArrastre && !bOrganizacion && palabras.size() == 2 && palabras[1] == "right";
            evento.bSostenido = bArrastre && palabras.size() == 3 && palabras[2] == "held";
            const size_t uEsperadas = evento.bSostenido ? 3 : bArrastre || evento.bDerecho ? 2 : 1;
            const bool bBien = bOrganizacion ? (palabras.size() == 1 || palabras.size() == 2) &&
                                                   PosicionValida(evento.sObjeto) &&
                                                   (palabras.size() == 1 || PosicionValida(evento.sDestino))
                                             : palabras.size() == uEsperadas;
            if (*pFin != '\0' || iPaso < 0 || iPaso > INT32_MAX || !bBien)
            {
                sError =
                    sFichero + ":" + std::to_string(uLinea) + ": " +
                    (bArrastre       ? "mapdrag wants a step, a group, a province and maybe \"held\""
                     : bOrganizacion ? "orgdrag wants a step, a battalion's place from 1 and maybe another"
                                     : "mapclick wants a step, a name and maybe \"right\"");
                return false;
            }
            evento.uPaso = static_cast<uint32_t>(iPaso);
            if (AntesDeAnterior(eventos, evento))
            {
                sError = sFichero + ":" + std::to_string(uLinea) + ": the event comes before the one above it";
                return false;
            }
            eventos.push_back(std::move(evento));
            continue;
        }
        in.clear();
        in.seekg(inicio);
        // A battle's event: the battle's own timed events follow the word.
        std::string sBatalla;
        const bool bBatalla = in >> sBatalla && sBatalla == "battle";
        if (!bBatalla)
        {
            in.clear();
            in.seekg(inicio);
        }
        // "battle STEP computer": the computer takes the human's fleet from that step on.
        if (bBatalla)
        {
            const std::streampos resto = in.tellg();
            std::string sPasoOrdenador, sOrdenador, sMas;
            if (in >> sPasoOrdenador >> sOrdenador && sOrdenador == "computer")
            {
                const long long iPaso = std::strtoll(sPasoOrdenador.c_str(), &pFin, 10);
                SEventoHumano evento;
                evento.uTurno = static_cast<uint32_t>(iTurno);
                evento.uPaso = static_cast<uint32_t>(iPaso);
                evento.uLinea = uLinea;
                evento.bBatalla = true;
                evento.bOrdenador = true;
                if (*pFin != '\0' || iPaso < 0 || iPaso > INT32_MAX || in >> sMas)
                {
                    sError = sFichero + ":" + std::to_string(uLinea) + ": battle computer wants a step alone";
                    return false;
                }
                if (AntesDeAnterior(eventos, evento))
                {
                    sError =
                        sFichero + ":" + std::to_string(uLinea) + ": the event comes before the one above it";
                    return false;
                }
                eventos.push_back(evento);
                continue;
            }
            in.clear();
            in.seekg(resto);
        }
        // The rest of the line reads as the battle's timed events do, names standing as 0 until they are
        // looked up when the event is handed.
        std::string sResto;
        std::vector<std::pair<uint32_t, std::string>> nombres;
        for (std::string sPalabra; in >> sPalabra;)
        {
            const size_t uPalabra = static_cast<size_t>(std::count(sResto.begin(), sResto.end(), ' '));
            if (!bBatalla && uPalabra >= 3 &&
                (std::isalpha(static_cast<unsigned char>(sPalabra[0])) != 0 || sPalabra[0] == '_'))
            {
                nombres.emplace_back(static_cast<uint32_t>(uPalabra - 2), sPalabra);
                sPalabra = "0";
            }
            sResto += sPalabra + " ";
        }
        CHumanInputFeed feed;
        std::string sMotivo;
        if (!feed.Load(sResto, &sMotivo) || feed.GetEventos().size() != 1)
        {
            const size_t uDos = sMotivo.find(": ");
            sError = sFichero + ":" + std::to_string(uLinea) + ": " +
                     (uDos != std::string::npos ? sMotivo.substr(uDos + 2)
                                                : "a step, a message and a sender follow the turn");
            return false;
        }
        SEventoHumano evento;
        evento.uTurno = static_cast<uint32_t>(iTurno);
        evento.uPaso = feed.GetEventos()[0].uPaso;
        evento.msg = feed.GetEventos()[0].msg;
        evento.uLinea = uLinea;
        evento.nombres = std::move(nombres);
        evento.bBatalla = bBatalla;
        if (AntesDeAnterior(eventos, evento))
        {
            sError = sFichero + ":" + std::to_string(uLinea) + ": the event comes before the one above it";
            return false;
        }
        eventos.push_back(evento);
    }
    return true;
}

namespace
{
/// An army's or fleet's identifier by its name (blanks that end it aside), a technology's index by its key,
/// else the name's handle.
uint32_t Resolver(const CEstadoJuego& estado, const svcGestorTecnologias* pTecnologias,
                  const std::string& sNombre)
{
    const auto mismo = [&sNombre](const StrHandle& h)
    {
        const std::string s = h ? h.Text() : "";
        return s.substr(0, s.find_last_not_of(' ') + 1) == sNombre;
    };
    for (const SEjercito* p = estado.FirstEjercito(); p != nullptr; p = estado.NextEjercito(p))
        if (mismo(p->hName))
            return p->uIDEjercito;
    for (const TFlota* p = estado.FirstFlota(); p != nullptr; p = estado.NextFlota(p))
        if (mismo(p->hNombre))
            return p->uIDFlota;
    const StrHandle hNombre(sNombre.c_str());
    if (const SJugador* pJugador = estado.GetJugadorPorDef(hNombre))
        return pJugador->uIDJugador;
    // Definition indices start at 1: 0 names none.
    if (const uint32_t uIdx = pTecnologias != nullptr ? pTecnologias->GetIdxTecnologia(hNombre) : 0;
        uIdx != 0)
        return uIdx;
    return hNombre.Id();
}

/// The open window an event goes to, as the pointer's clicks would: the tree's conversion dialog while it
/// is up, else the tree; null while neither is open.
CUIC_Dialogo* VentanaAbierta(const CProcTree& arbol)
{
    auto* pVentana = FindLiveProc<CUIC_VentanaTecnologias>(&arbol.GetRoot());
    if (pVentana == nullptr || !pVentana->IsActive())
        return nullptr;
    if (auto* pConversion = dynamic_cast<CUIC_DlgConvertirCiencia*>(pVentana->GetControl(FourCC("DLCC")));
        pConversion != nullptr && pConversion->IsActive())
        return pConversion;
    return pVentana;
}
uint32_t CodigoCaja(const std::string& sNombre)
{
    const char codigo[5] = {sNombre[0], sNombre[1], sNombre[2], sNombre[3], '\0'};
    return FourCC(codigo);
}

/// The open news window, or its shown page, that holds the control sending the event, as the pointer's
/// click reaches it; null while the window is closed or none of them holds that control.
CUIC_Dialogo* DialogoNoticias(const CProcTree& arbol, uint32_t uEmisor)
{
    auto* pVentana = FindLiveProc<CUIC_DlgNoticias>(&arbol.GetRoot());
    if (pVentana == nullptr || !pVentana->IsActive())
        return nullptr;
    if (pVentana->GetControl(uEmisor) != nullptr)
        return pVentana;
    // The window keeps its pages apart from its controls.
    for (CUIC_Dialogo* pPagina : {static_cast<CUIC_Dialogo*>(pVentana->GetPaginaNoticias()),
                                  static_cast<CUIC_Dialogo*>(pVentana->GetPaginaEconomia()),
                                  static_cast<CUIC_Dialogo*>(pVentana->GetPaginaDiplomacia())})
        if (pPagina != nullptr && pPagina->IsActive() && pPagina->GetControl(uEmisor) != nullptr)
            return pPagina;
    return nullptr;
}

/// Whether an event sent by this control answers the question open: the question's own code does, and so do
/// the conflict dialogs' retreat button and the statistics' buttons while theirs is open.
bool AnswersQuestion(uint32_t uEmisor, uint32_t uPregunta)
{
    if (uEmisor == FourCC("DG_1") || uEmisor == FourCC("DG_2") || uEmisor == FourCC("DEBT") ||
        uEmisor == FourCC("DEBN"))
        return uEmisor == uPregunta;
    if (uEmisor == FourCC("BTDC"))
        return uPregunta == FourCC("DG_1") || uPregunta == FourCC("DG_2");
    if (uEmisor == FourCC("BTOK") || uEmisor == FourCC("BTAJ") || uEmisor == FourCC("BTDE"))
        return uPregunta == FourCC("DEBT") || uPregunta == FourCC("DEBN");
    return false;
}

void ImprimirUI(uint32_t uTurno, const sUIMsg& msg)
{
    std::printf("ui %u %u %s %u %u %u %u\n", uTurno, msg.uMsg, FourCCToString(msg.uSender).c_str(), msg.Param(1),
                msg.Param(2), msg.Param(3), msg.Param(4));
}

/// Prints what the map screen forwards to the controller while the pointer is played, as the scripted
/// events print; the pointer's moves and drags on the map are left out.
class CTestigoReenvios final : public IUIOwner
{
public:
    explicit CTestigoReenvios(uint32_t uTurno) : m_uTurno(uTurno) {}
    void OnUIMessage(sUIMsg& msg) override
    {
        if (msg.uSender == FourCC("ZMAP") && (msg.uMsg == MSG_MOUSE_MOVE || msg.uMsg == MSG_MOUSE_L_DRAG ||
                                              msg.uMsg == MSG_MOUSE_R_DRAG))
            return;
        ImprimirUI(m_uTurno, msg);
    }

private:
    uint32_t m_uTurno;
};

bool IsConflictSender(uint32_t uEmisor)
{
    return AnswersQuestion(uEmisor, FourCC("DG_1")) || AnswersQuestion(uEmisor, FourCC("DEBT")) ||
           uEmisor == FourCC("DG_2") || uEmisor == FourCC("DEBN");
}
} // namespace

namespace
{
/// The open quest window when it holds the control sending the event, as the pointer's click reaches it.
CUIC_VentanaQuest* VentanaQuestCon(const CProcTree& arbol, uint32_t uEmisor)
{
    auto* pVentana = FindLiveProc<CUIC_VentanaQuest>(&arbol.GetRoot());
    if (pVentana == nullptr || !pVentana->IsActive())
        return nullptr;
    for (const uint32_t uId : {FourCC("MTQS"), FourCC("BTCB"), FourCC("BTSE"), FourCC("MSNO"), FourCC("MSNG")})
        if (uEmisor == uId)
            return pVentana;
    return nullptr;
}
} // namespace

namespace
{
/// The text a control of the dialog shows; "-" when the dialog has no such text control.
/// What the conflict dialog or the statistics show as they open.
void ImprimirDialogo(uint32_t uTurno, const CUIC_Dialogo& dialogo)
{
    if (const auto* pConflicto = dynamic_cast<const CDlgConflictoBase*>(&dialogo))
    {
        const auto* pTierra = dynamic_cast<const CUIC_DlgResolucionConflictos*>(pConflicto);
        const auto celdas = [](const CUIC_VisorMatrizCtrls* pMatriz)
        { return pMatriz != nullptr ? pMatriz->GetCount() : 0u; };
        const CUIC* pRetirada = dialogo.GetControl(FourCC("BTDC"));
        std::printf("conflict %u %s %s cells %u %u %u retreat %s\n", uTurno,
                    TextoDe(dialogo, FourCC("UATX")).c_str(), TextoDe(dialogo, FourCC("UDTX")).c_str(),
                    celdas(pConflicto->GetMatrizAtacantes()),
                    celdas(pTierra != nullptr ? pTierra->GetMatrizRefuerzos() : nullptr),
                    celdas(pConflicto->GetMatrizDefensores()),
                    pRetirada != nullptr && !pRetirada->IsSuspended() ? "yes" : "no");
    }
    else if (dynamic_cast<const CUIC_DlgEstadisticasBatallaAtuomatica*>(&dialogo) != nullptr)
        std::printf("statistics %u %s %s \"%s\"\n", uTurno, TextoDe(dialogo, FourCC("WCA1")).c_str(),
                    TextoDe(dialogo, FourCC("WCA2")).c_str(), TextoDe(dialogo, FourCC("WRES")).c_str());
}
/// The open diplomacy window when the event comes from one of its controls or its answer boxes.
CUIC_VentanaDiplomacia* VentanaDiplomaciaCon(const CProcTree& arbol, uint32_t uEmisor)
{
    auto* pVentana = FindLiveProc<CUIC_VentanaDiplomacia>(&arbol.GetRoot());
    if (pVentana == nullptr || !pVentana->IsActive())
        return nullptr;
    for (const char* psz : {"GCPR", "MAPP", "BTEN", "BTBO", "CBCN", "CBPT", "CBCT", "CBUL", "SPOR", "SPOD",
                            "SPMP", "SPMD", "SPCO", "SPCD", "CONF", "DRMD", "INFO"})
    {
        const char codigo[5] = {psz[0], psz[1], psz[2], psz[3], '\0'};
        if (uEmisor == FourCC(codigo))
            return pVentana;
    }
    return nullptr;
}

/// Gives the diplomacy window an event as the pointer would: a click checks its option or box, presses the
/// receiver's country on the map, types the amount into the shown panel's spin, or answers the box.
void EventoDiplomacia(CUIC_VentanaDiplomacia& ventana, sUIMsg& msg)
{
    if (msg.uSender == FourCC("GCPR") && msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
        ventana.GetOpciones()->SelectOption(msg.Param(1), false);
    if (msg.uSender == FourCC("MAPP") && msg.uMsg == CUIC_MapaPaises::MSG_MAPA_PAISES_PULSACION)
    {
        ventana.GetMapa()->PressGroupByIdx(msg.Param(1));
        return;
    }
    if (msg.uMsg == MSG_GAME_SPIN_VALUE_CHANGED)
        if (CUIC_Spin* pSpin = ventana.GetSpin(ventana.GetPaneles()->GetEstiloActual(), msg.uSender))
            pSpin->SetValue(static_cast<int32_t>(msg.Param(1)));
    if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
        if (CUIC_MessageBox* pCaja = ventana.GetCajaAbierta();
            pCaja != nullptr && pCaja->m_uFliID == msg.uSender)
            pCaja->Close();
    ventana.OnChildMessage(msg);
}
} // namespace

bool CHumanoMapaRun::Conflicto(const CEstadoJuego& estado, CAIGestionControlBaseProc& control, uint32_t uPregunta)
{
    const uint32_t uTurno = estado.GetDatosMapa().m_uActTurn;
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    const CUI* pUI =
        pInterfaces != nullptr ? pInterfaces->FindInterface(control.GetUIInfo().uIdUICtrl) : nullptr;
    auto* pDialogo = pUI != nullptr ? dynamic_cast<CUIC_Dialogo*>(pUI->GetControl(uPregunta)) : nullptr;
    if (uPregunta != 0 && uPregunta != m_uPreguntaVista)
    {
        std::printf("box %u %s\n", uTurno, FourCCToString(uPregunta).c_str());
        if (pDialogo != nullptr && pDialogo->IsActive())
            ImprimirDialogo(uTurno, *pDialogo);
    }
    m_uPreguntaVista = uPregunta;
    if (uPregunta == 0 || m_uSiguiente >= m_Eventos.size() || m_Eventos[m_uSiguiente].uTurno != uTurno ||
        m_Eventos[m_uSiguiente].bBatalla || !AnswersQuestion(m_Eventos[m_uSiguiente].msg.uSender, uPregunta))
        return false;
    const uint32_t uLinea = m_Eventos[m_uSiguiente].uLinea;
    sUIMsg msg = m_Eventos[m_uSiguiente++].msg;
    ImprimirUI(uTurno, msg);
    // A button's click goes to the dialog shown, as the pointer would give it; the dialog's own message (its
    // close with an answer) goes to the driver, as the dialog sends it. With no dialog shown, the driver
    // takes both.
    if (msg.uSender != uPregunta && pDialogo != nullptr && pDialogo->IsActive())
    {
        // The pointer cannot press a button that is hidden or suspended.
        if (const CUIC* pBoton = pDialogo->GetControl(msg.uSender);
            pBoton == nullptr || !pBoton->IsActive() || pBoton->IsSuspended())
        {
            if (m_sError.empty())
                m_sError = ":" + std::to_string(uLinea) + ": " + FourCCToString(msg.uSender) + " of " +
                           FourCCToString(uPregunta) + " cannot be pressed";
            return true;
        }
        pDialogo->OnChildMessage(msg);
    }
    else
        control.OnMensajeUI(msg.uSender, msg.uMsg, msg.Param(1));
    return true;
}

void CHumanoMapaRun::Batalla(const CEstadoJuego& estado, uint32_t uTurno)
{
    CProcTree* pArbol = GetGameRoot();
    auto* pJugador =
        pArbol != nullptr ? FindLiveProc<CAIJugadorBatallaLocalHumano>(&pArbol->GetRoot()) : nullptr;
    CAIJugadorNavalHumano* pNaval =
        pArbol != nullptr && pJugador == nullptr ? JugadorNavalHumano(*pArbol) : nullptr;
    if (pJugador == nullptr && pNaval == nullptr)
    {
        m_iPasoBatalla = -1;
        return;
    }
    ++m_iPasoBatalla;
    // An answer to one of the battle's boxes waits until that box is open, as the pointer would.
    const auto abierta = [pJugador, pNaval](uint32_t uEmisor)
    {
        if (pNaval != nullptr)
        {
            if (uEmisor == FourCC("VINI"))
                return pNaval->GetIdUIStartDlg() != 0;
            if (uEmisor == FourCC("VRES"))
                return pNaval->GetIdUIResulBtl() != 0;
            return true;
        }
        if (uEmisor == FourCC("MBDT"))
            return pJugador->GetIdUIMBoxDespl() != 0;
        if (uEmisor == FourCC("MBRE"))
            return pJugador->GetIdMBoxRetirada() != 0;
        if (uEmisor == FourCC("VRES"))
            return pJugador->GetIdUIResulBtl() != 0;
        return true;
    };
    while (m_uSiguiente < m_Eventos.size() && m_Eventos[m_uSiguiente].bBatalla &&
           m_Eventos[m_uSiguiente].uTurno == uTurno && m_Eventos[m_uSiguiente].uPaso <= m_iPasoBatalla &&
           abierta(m_Eventos[m_uSiguiente].msg.uSender))
    {
        const SEventoHumano& evento = m_Eventos[m_uSiguiente++];
        if (evento.bOrdenador)
        {
            std::printf("battle-computer %u %s\n", uTurno,
                        pNaval != nullptr && CederFlotaHumana(*pArbol, estado) ? "ok" : "refused");
            continue;
        }
        sUIMsg msg = evento.msg;
        std::printf("battle-ui %u %u %s %u %u %u %u\n", uTurno, msg.uMsg, FourCCToString(msg.uSender).c_str(),
                    msg.Param(1), msg.Param(2), msg.Param(3), msg.Param(4));
        if (pJugador != nullptr)
            pJugador->OnUIMessage(msg);
        // The battle's windows answer their owner; the rest is the naval screen's, as the pointer's would be.
        else if (CNavalModelMainUI* pHud = pNaval->GetHud();
                 pHud != nullptr && msg.uSender != FourCC("VINI") && msg.uSender != FourCC("VRES"))
            pHud->OnUIMessage(msg);
        else
            pNaval->OnUIMessage(msg);
    }
}

void CHumanoMapaRun::Paso(const CEstadoJuego& estado)
{
    const uint32_t uTurno = estado.GetDatosMapa().m_uActTurn;
    Batalla(estado, uTurno);
    CProcTree* pArbol = GetGameRoot();
    auto* pHumano =
        pArbol != nullptr ? FindLiveProc<CAIGestionJugadorHumanoMapa>(&pArbol->GetRoot()) : nullptr;
    if (pHumano == nullptr || pHumano->GetInfoState().stateMode != 1)
    {
        m_uTurnoAbierto = 0;
        return;
    }
    auto* pMapa = FindLiveProc<CUIGameGestMapa>(&pArbol->GetRoot());
    if (m_uTurnoAbierto != uTurno)
    {
        m_uTurnoAbierto = uTurno;
        m_uPasos = 0;
    }
    else
        ++m_uPasos;
    // Headless steps do not move the camera on: its travel to where the last turn ended ends at once.
    if (pHumano->GetInfoState().subStateMode == 1)
        if (auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine))
            if (game::ICamera* pCamara = pEngine->GetCamara())
                AcabarViajeCamara(*pCamara);
    // Each box prints as it opens: one answered within a step may open the next at once.
    auto verCaja = [this, pMapa, uTurno]()
    {
        const bool bCaja = pMapa != nullptr && pMapa->GetMsgBoxState().actMsgBox.bMsgBoxActive;
        if (bCaja && !m_bCajaVista)
            std::printf("box %u %u\n", uTurno, pMapa->GetMsgBoxState().actMsgBox.uParams[0]);
        m_bCajaVista = bCaja;
    };
    // The tree prints as it opens and closes.
    auto verArbol = [this, pArbol, uTurno]()
    {
        const bool bAbierto = VentanaAbierta(*pArbol) != nullptr;
        if (bAbierto != m_bArbolVisto)
            std::printf("tree %u %s\n", uTurno, bAbierto ? "open" : "closed");
        m_bArbolVisto = bAbierto;
    };
    // So does the news window.
    auto verNoticias = [this, pArbol, uTurno]()
    {
        const auto* pNoticias = FindLiveProc<CUIC_DlgNoticias>(&pArbol->GetRoot());
        const bool bAbierto = pNoticias != nullptr && pNoticias->IsActive();
        if (bAbierto != m_bNoticiasVistas)
            std::printf("news %u %s\n", uTurno, bAbierto ? "open" : "closed");
        m_bNoticiasVistas = bAbierto;
    };
    // The quest window prints as it opens and closes, and the quest it shows.
    auto verQuests = [this, pArbol, uTurno]()
    {
        const auto* pQuests = FindLiveProc<CUIC_VentanaQuest>(&pArbol->GetRoot());
        const bool bAbierto = pQuests != nullptr && pQuests->IsActive();
        if (bAbierto != m_bQuestsVistas)
            std::printf("quests %u %s\n", uTurno, bAbierto ? "open" : "closed");
        m_bQuestsVistas = bAbierto;
        const uint32_t uMostrada = pQuests != nullptr && pQuests->GetQuestSelected() != nullptr
                                       ? pQuests->GetQuestSelected()->uIDQuest
                                       : 0;
        if (uMostrada != 0 && uMostrada != m_uQuestVista)
            std::printf("quest %u shown %s\n", uTurno, pQuests->GetNombreQuest()->GetRawText().Text());
        m_uQuestVista = uMostrada;
    };
    // The diplomacy window prints as it opens and closes, and each answer's box as it opens.
    auto verDiplomacia = [this, pArbol, uTurno]()
    {
        const auto* pVentana = FindLiveProc<CUIC_VentanaDiplomacia>(&pArbol->GetRoot());
        const bool bAbierto = pVentana != nullptr && pVentana->IsActive();
        if (bAbierto != m_bDiplomaciaVista)
            std::printf("diplomacy %u %s\n", uTurno, bAbierto ? "open" : "closed");
        m_bDiplomaciaVista = bAbierto;
        const uint32_t uPropuesta = bAbierto ? pVentana->GetPropuesta() : 0;
        if (uPropuesta != m_uPropuestaVista && uPropuesta != 0)
        {
            std::string sReceptores;
            for (const auto& pGrupo : pVentana->GetMapa()->GetGroups())
                sReceptores += " " + std::to_string(pGrupo->uIdx);
            std::printf("diplomacy %u proposal %s receivers%s\n", uTurno, FourCCToString(uPropuesta).c_str(),
                        sReceptores.c_str());
        }
        m_uPropuestaVista = uPropuesta;
        const CUIC_MessageBox* pCaja = bAbierto ? pVentana->GetCajaAbierta() : nullptr;
        if (pCaja != nullptr && pCaja->IsActive() && pCaja != m_pCajaDiplomaciaVista &&
            pCaja->GetInfoText().pWrapText != nullptr)
            std::printf("diplomacy %u box %s \"%s\"\n", uTurno, FourCCToString(pCaja->m_uFliID).c_str(),
                        pCaja->GetInfoText().pWrapText->GetRawText().Text());
        m_pCajaDiplomaciaVista = pCaja != nullptr && pCaja->IsActive() ? pCaja : nullptr;
    };
    // The armies window prints as it opens, with the cells of its two grids, and as it closes.
    auto verEjercitos = [this, pArbol, uTurno]()
    {
        const auto* pVentana = FindLiveProc<CUIC_VentanaInformacionEjercitos>(&pArbol->GetRoot());
        const bool bAbierta = pVentana != nullptr && pVentana->IsActive();
        if (bAbierta && !m_bEjercitosVistos)
            std::printf("armies %u open %zu %zu\n", uTurno, pVentana->GetCeldas().size(),
                        pVentana->GetCeldasAcuarteladas().size());
        else if (!bAbierta && m_bEjercitosVistos)
            std::printf("armies %u closed\n", uTurno);
        m_bEjercitosVistos = bAbierta;
    };
    // The end-of-campaign window prints as it opens and closes.
    auto verFin = [this, pArbol, uTurno]()
    {
        const auto* pFin = FindLiveProc<CUIC_VentanaFinJuegoGestion>(&pArbol->GetRoot());
        const bool bAbierto = pFin != nullptr && pFin->IsActive();
        // Opened with the human's result: won, lost, or the standings of a campaign still running.
        static constexpr const char* kResultados[] = {"won", "lost", "standings"};
        const int32_t iTipo = bAbierto ? pFin->GetTipoDialogo() : -1;
        if (bAbierto && !m_bFinVisto)
        {
            std::printf("end-window %u open %s\n", uTurno,
                        iTipo >= 0 && iTipo <= 2 ? kResultados[iTipo] : "?");
            // The scores it shows, the powers in the window's order.
            if (const IFuenteFinJuego* pFuente = pFin->GetFuente())
            {
                std::printf("end-window %u scores", uTurno);
                for (const char* pszPotencia :
                     {"JUG_FRANCIA", "JUG_GRAN_BRETANYA", "JUG_AUSTRIA", "JUG_RUSIA", "JUG_PRUSIA"})
                    std::printf(" %s %u", pszPotencia,
                                pFuente->GetPuntuacion(pFuente->GetJugadorDeDef(pszPotencia)));
                std::printf("\n");
            }
        }
        else if (!bAbierto && m_bFinVisto)
            std::printf("end-window %u closed\n", uTurno);
        m_bFinVisto = bAbierto;
    };
    verCaja();
    verArbol();
    verNoticias();
    verQuests();
    verDiplomacia();
    verEjercitos();
    verFin();
    m_Produccion.Ver(*pArbol, estado, uTurno);
    m_Mapa.Ver(*pArbol, uTurno);
    while (m_uSiguiente < m_Eventos.size() && m_Eventos[m_uSiguiente].uTurno == uTurno &&
           m_Eventos[m_uSiguiente].uPaso <= m_uPasos && !m_Eventos[m_uSiguiente].bBatalla &&
           !IsConflictSender(m_Eventos[m_uSiguiente].msg.uSender))
    {
        const SEventoHumano& evento = m_Eventos[m_uSiguiente++];
        if (!evento.sRaton.empty())
        {
            std::string sError = "the map screen is not shown";
            CTestigoReenvios testigo(uTurno);
            if (pMapa != nullptr)
                pMapa->SetTestigoReenvios(&testigo);
            const bool bJugado = pMapa != nullptr && JugarRatonMapa(evento, estado, *pMapa, sError);
            if (pMapa != nullptr)
                pMapa->SetTestigoReenvios(nullptr);
            if (!bJugado && m_sError.empty())
                m_sError = ":" + std::to_string(evento.uLinea) + ": " + sError;
            verCaja();
            verArbol();
            verNoticias();
            m_Mapa.Ver(*pArbol, uTurno);
            continue;
        }
        const auto* pLogica = FindLiveProc<CLogicaGestionBaseProc>(&pArbol->GetRoot());
        const auto* pTecnologias =
            pLogica != nullptr
                ? static_cast<svcGestorTecnologias*>(pLogica->GetServicio(ELogicaServicio::GestorTecnologias))
                : nullptr;
        sUIMsg msg = evento.msg;
        CUIC_Dialogo* pNoticias = DialogoNoticias(*pArbol, msg.uSender);
        CUIC_DlgProduccion* pProduccion = DialogoProduccionCon(*pArbol, msg.uSender);
        CUIC_Dialogo* pConCasillas = pNoticias != nullptr ? pNoticias : pProduccion;
        auto* pGrupo = pConCasillas != nullptr
                           ? dynamic_cast<CUIC_GestorCheckBox*>(pConCasillas->GetControl(msg.uSender))
                           : nullptr;
        const bool bIcono = pProduccion != nullptr && msg.uMsg >= MSG_GAME_VISOR_MATRIZ_SELECT &&
                            msg.uMsg <= MSG_GAME_VISOR_MATRIZ_LRELEASE;
        // A check box group's event names the box by its four-letter code (the map's mode and statistics
        // buttons too), and so does the construction panel's request the dialog it opens; a production grid's
        // event names its icon by what it stands for.
        for (const auto& [uParam, sNombre] : evento.nombres)
            msg.Param(uParam) =
                bIcono && uParam == 1 ? ClaveIconoProduccion(*pProduccion, estado, msg.uSender, sNombre)
                : (pGrupo != nullptr || msg.uSender == FourCC("GCPR") || msg.uSender == FourCC("GBMO") ||
                   msg.uSender == FourCC("GBME") || (msg.uSender == FourCC("PCON") && uParam == 1)) &&
                        sNombre.size() == 4
                    ? CodigoCaja(sNombre)
                    : Resolver(estado, pTecnologias, sNombre);
        ImprimirUI(uTurno, msg);
        // An answer closes the box shown; the one it opens next is new.
        const bool bRespuesta =
            msg.uMsg == MSG_GAME_CLOSE_DIALOGO &&
            (msg.uSender == FourCC("CMBX") || msg.uSender == FourCC("CMBG") || msg.uSender == FourCC("CMSB"));
        // A box answered as a click on its button answers it: the box closes itself.
        if (bRespuesta && pMapa != nullptr)
            if (auto* pCaja = dynamic_cast<CUIC_Dialogo*>(pMapa->GetControl(msg.uSender)))
                pCaja->Close();
        if (CUIC_Dialogo* pVentana = VentanaAbierta(*pArbol))
            pVentana->OnChildMessage(msg);
        else if (CUIC_VentanaQuest* pQuests = VentanaQuestCon(*pArbol, msg.uSender))
            pQuests->OnChildMessage(msg);
        else if (CUIC_VentanaDiplomacia* pDiplomacia = VentanaDiplomaciaCon(*pArbol, msg.uSender))
            EventoDiplomacia(*pDiplomacia, msg);
        else if (pConCasillas != nullptr)
        {
            // A click on a box checks it before the group tells its window.
            if (pGrupo != nullptr && msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
                pGrupo->Check(msg.Param(1), false);
            pConCasillas->OnChildMessage(msg);
        }
        else if (pMapa != nullptr)
            pMapa->OnUIMessage(msg);
        else
            pHumano->OnEventoUI(msg);
        if (bRespuesta)
            m_bCajaVista = false;
        verCaja();
        verArbol();
        verNoticias();
        verQuests();
        verDiplomacia();
        verEjercitos();
        verFin();
        m_Produccion.Ver(*pArbol, estado, uTurno);
        m_Mapa.Ver(*pArbol, uTurno);
    }
}
