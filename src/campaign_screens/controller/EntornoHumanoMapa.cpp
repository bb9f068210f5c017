// The human player's map controller's live screens: the interface service, the map screen it created and
// the campaign engine's camera and sounds.
#include "campaign_screens/controller/EntornoHumanoMapa.h"

#include "app/plugins/Plugins.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign_screens/dialogs/UIC_VentanaInformacionEjercitos.h"
#include "campaign_screens/diplomacy/UIC_VentanaDiplomacia.h"
#include "campaign_screens/end/UIC_VentanaFinJuegoGestion.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "campaign_screens/news/UIC_DlgEconomia.h"
#include "campaign_screens/quests/UIC_VentanaQuest.h"
#include "campaign_screens/techtree/UIC_VentanaTecnologias.h"
#include "core/containers/KeyedPoolList.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/script/SVariant.h"
#include "graphics/camera/Camera.h"
#include "platform/Log.h"
#include "ui/framework/scripting/UIC_VideoSecuencia.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/windows/UIC_MessageBox.h"

#include "platform/Safeguards.h"

namespace
{
// Carries the map controller's requests to the live screens, camera and sounds. Screens are held
// by number, not by pointer: a request looks the interface up in the service, then finds the
// control by its four-letter code and casts it to the expected class. When a link of that chain is
// missing, the request is dropped or answered with zero, false or an empty selection, so callers
// need no checks of their own. Requests to the map itself work only after SetInterfazMapa has
// stored its number. Camera and sound requests go through the campaign engine plugin and do not
// depend on the map.
class CEntornoHumanoMapa final : public IEntornoHumanoMapa
{
public:
    explicit CEntornoHumanoMapa(CProc* pDueno) : m_pDueno(pDueno) {}

    uint32_t CrearInterfaz(const char* pszNombre, IUIOwner* pOyente) override
    {
        // Without the service the result is 0, the number the other methods take as "no
        // interface", so a failed creation can be passed on to them without harm.
        CControlInterfaces* p = GetControlInterfaces();
        return p != nullptr ? p->CreateInterface(StrHandle(pszNombre), pOyente, m_pDueno) : 0;
    }
    void ActivarInterfaz(uint32_t uInterfaz, bool bExclusiva) override
    {
        StrHandle hNombre;
        if (CControlInterfaces* p = GetControlInterfaces(); p != nullptr && uInterfaz != 0)
            p->ActivateInterface(hNombre, uInterfaz, bExclusiva);
    }
    void SetInterfazActiva(uint32_t uInterfaz, bool bActiva) override
    {
        // The map is enabled or disabled where another interface is shown or hidden. With the map
        // stored as 7, a call with 7 and false disables it, while a call with 9 and false hides
        // interface 9. A number that matches the map never falls through to Show, even if the map
        // cannot be found.
        if (uInterfaz != 0 && uInterfaz == m_uMapa)
        {
            if (CUIGameGestMapa* pMapa = Mapa())
                pMapa->SetEnabled(bActiva);
        }
        else if (CUI* pUI = Interfaz(uInterfaz))
            pUI->Show(bActiva);
    }
    void SetInterfazEnMarcha(uint32_t uInterfaz, bool bEnMarcha) override
    {
        // Suspending and resuming goes through the service and is separate from SetInterfazActiva,
        // which acts on the interface itself: a caller that needs both must make both calls.
        CControlInterfaces* p = GetControlInterfaces();
        if (p == nullptr || uInterfaz == 0)
            return;
        if (bEnMarcha)
            p->ResumeInterface(uInterfaz);
        else
            p->SuspendInterface(uInterfaz);
    }
    void DestruirInterfaz(uint32_t uInterfaz) override
    {
        if (CControlInterfaces* p = GetControlInterfaces(); p != nullptr && uInterfaz != 0)
            p->DestroyInterface(uInterfaz);
    }
    void MostrarControl(uint32_t uInterfaz, uint32_t uControl, bool bMostrar) override
    {
        if (CUI* pUI = Interfaz(uInterfaz))
            if (CUIC* pControl = pUI->GetControl(uControl))
                pControl->SetActive(bMostrar);
    }
    void PrepararVentana(uint32_t uInterfaz, uint32_t uControl, uint32_t uIDJugador) override
    {
        // One entry serves several kinds of window: the casts below find out which one the control
        // is, and only the matching step runs. A control of another class is simply activated.
        CUI* pUI = Interfaz(uInterfaz);
        CUIC* pControl = pUI != nullptr ? pUI->GetControl(uControl) : nullptr;
        if (pControl == nullptr)
            return;
        // The report is read before the dialog shows.
        if (auto* pEconomia = dynamic_cast<CUIC_DlgEconomia*>(pControl))
            pEconomia->Fill(uIDJugador);
        if (auto* pQuests = dynamic_cast<CUIC_VentanaQuest*>(pControl))
            pQuests->MostrarQuestsJugador(uIDJugador);
        // Kept in a variable because this window needs a step on each side of the activation: its
        // player before, the end of its wait after.
        auto* pDiplomacia = dynamic_cast<CUIC_VentanaDiplomacia*>(pControl);
        if (pDiplomacia != nullptr)
            pDiplomacia->SetJugador(uIDJugador);
        // The window's dialog starts hidden in its definition: showing the interface leaves it so.
        pControl->SetActive(true);
        // Shown again after the troop selector, the diplomacy window has restored its offer: it waits no
        // more.
        if (pDiplomacia != nullptr)
            pDiplomacia->SetEsperaTropas(false);
        // This window receives its player after the activation, unlike the ones handled above,
        // which get theirs while still inactive.
        if (auto* pArbol = dynamic_cast<CUIC_VentanaTecnologias*>(pControl))
            pArbol->SetJugador(uIDJugador);
    }

    void MostrarFinJuego(uint32_t uInterfaz, uint32_t uTipo) override
    {
        CUI* pUI = Interfaz(uInterfaz);
        auto* pVentana = pUI != nullptr
                             ? dynamic_cast<CUIC_VentanaFinJuegoGestion*>(pUI->GetControl(FourCC("V_FJ")))
                             : nullptr;
        if (pVentana == nullptr)
            return;
        // The type is set before Mostrar, so the window already knows which ending it stands for
        // when it is told to present itself.
        pVentana->SetActive(true);
        pVentana->SetTipoDialogo(static_cast<int32_t>(uTipo));
        pVentana->Mostrar();
    }

    void MostrarInformacionEjercitos(uint32_t uInterfaz, uint32_t uIDJugador, uint32_t uModo,
                                     const SSeleccion& preseleccion) override
    {
        CUIC_VentanaInformacionEjercitos* pVentana = VentanaEjercitos(uInterfaz);
        if (pVentana == nullptr)
            return;
        // The window takes a single list, so battalions and ships are merged by identifier:
        // battalions 4 and 9 with ship 12 give 4, 9 and 12. The required types travel apart from
        // it, as the last argument of Show.
        CKeyedPoolList elegidos(true);
        for (uint32_t u : preseleccion.batallones)
            elegidos.Insert(u);
        for (uint32_t u : preseleccion.barcos)
            elegidos.Insert(u);
        pVentana->Show(uIDJugador, uModo, elegidos, preseleccion.tipos);
        pVentana->SetActive(true);
    }
    // Reads back what was chosen in the window that MostrarInformacionEjercitos opened. The types
    // stay unfilled, and an empty result can mean either that nothing was chosen or that the
    // window was not found.
    SSeleccion GetSeleccionEjercitos(uint32_t uInterfaz) const override
    {
        SSeleccion seleccion;
        if (const CUIC_VentanaInformacionEjercitos* pVentana = VentanaEjercitos(uInterfaz))
        {
            pVentana->GetBatallonesSeleccionados(seleccion.batallones);
            pVentana->GetBarcosSeleccionados(seleccion.barcos);
        }
        return seleccion;
    }
    SSeleccion GetSeleccionQuest(uint32_t uInterfaz) const override
    {
        SSeleccion seleccion;
        const CUIC_VentanaQuest* pVentana = VentanaQuest(uInterfaz);
        if (pVentana == nullptr)
            return seleccion;
        // Troops already assigned and the types the quest asks for are returned together, which is
        // the shape MostrarInformacionEjercitos takes as its preselection. The choice made there
        // can come back through SetSeleccionQuest.
        seleccion.batallones = pVentana->GetEfectivos().setBatallones;
        seleccion.barcos = pVentana->GetEfectivos().setBarcos;
        pVentana->GetTiposEfectivosRequeridos(seleccion.tipos);
        return seleccion;
    }
    void SetSeleccionQuest(uint32_t uInterfaz, const SSeleccion& seleccion) override
    {
        // Only battalions and ships are handed over; the types in the selection are ignored, since
        // the quest window is itself the source of them.
        if (CUIC_VentanaQuest* pVentana = VentanaQuest(uInterfaz))
            pVentana->SetEfectivosSeleccionados(seleccion.batallones, seleccion.barcos);
    }
    void QuestCobrada(uint32_t uInterfaz, uint32_t uIDQuest) override
    {
        if (CUIC_VentanaQuest* pVentana = VentanaQuest(uInterfaz))
            pVentana->QuestCobrada(uIDQuest);
    }
    void EntregarSeleccionDiplomacia(uint32_t uInterfaz, const SSeleccion& seleccion) override
    {
        CUI* pUI = Interfaz(uInterfaz);
        auto* pVentana =
            pUI != nullptr ? dynamic_cast<CUIC_VentanaDiplomacia*>(pUI->GetControl(FourCC("V_DP"))) : nullptr;
        if (pVentana == nullptr)
            return;
        // The wait for troops ends before the chosen ones are added to the offer. It ends even
        // when the selection is empty, so a selector closed without a choice does not leave the
        // window waiting.
        pVentana->SetEsperaTropas(false);
        pVentana->AnyadirBatallonesOferta(seleccion.batallones);
        pVentana->AnyadirBarcosOferta(seleccion.barcos);
    }

    void SetInterfazMapa(uint32_t uInterfaz) override { m_uMapa = uInterfaz; }
    // Lets a caller ask first, because PushMsgBox drops the box without notice when there is no
    // map to take it.
    bool PuedeTomarMsgBox() const override { return Mapa() != nullptr; }
    void PushMsgBox(const CUIGameGestMapa::sMsgBoxStackInfo& info) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->PushMsgBox(info);
    }
    bool HayMsgBoxVisible() const override
    {
        const CUIGameGestMapa* pMapa = Mapa();
        return pMapa != nullptr && pMapa->HayMsgBoxVisible();
    }
    void ActualizarBajoRaton() override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->ActualizarBajoRaton();
    }
    void SetJugador(uint32_t uIDJugador) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->SetJugador(uIDJugador);
    }
    void SetEnabled(bool bEnabled) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->SetEnabled(bEnabled);
    }
    bool IniciarTurno() override
    {
        CUIGameGestMapa* pMapa = Mapa();
        // False covers both a missing map and a map that answered false; the caller cannot tell
        // them apart.
        return pMapa != nullptr && pMapa->IniciarTurno();
    }
    void FinTurno() override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->FinTurno();
    }
    void MostrarMensajeFPAR(const StrHandle& hTitulo, const StrHandle& hTexto) override
    {
        CUIGameGestMapa* pMapa = Mapa();
        if (pMapa == nullptr)
            return;
        constexpr uint32_t kOK = 1;
        // The map's own result box is preferred and shown directly, bypassing the queue. Both
        // routes use the same title, text and flag.
        if (auto* pCaja = dynamic_cast<CUIC_MessageBox*>(pMapa->GetControl(FourCC("FPAR"))))
        {
            pCaja->Show(hTitulo, hTexto, kOK, {}, CUIC_Bitmap::sUICBitmapInitParams());
            return;
        }
        // Until the screen's definition has its own 'FPAR', the result comes in the queue of boxes.
        CUIGameGestMapa::sMsgBoxStackInfo info;
        info.hTitulo = hTitulo;
        info.hText = hTexto;
        info.uFlags = kOK;
        pMapa->PushMsgBox(info);
    }
    void Refrescar() override
    {
        // Brings only the relations up to date; riches and panel contents belong to
        // RefrescarPaneles.
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->ActualizarRelaciones();
    }
    void RefrescarPaneles() override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
        {
            pMapa->ActualizarRiquezas(false);
            pMapa->RefrescarContenido(false);
        }
    }
    void SetMapMode(uint32_t uModo) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->SetMapMode(uModo);
    }
    void PrepararMenu() override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->CancelAgrupDrag();
    }
    void OnBatallonLicenciado(uint32_t uIDBatallon, uint32_t uTipoTropa) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->OnBatallonLicenciado(uIDBatallon, uTipoTropa);
    }
    void OnBarcoLicenciado(uint32_t uIDBarco) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->OnBarcoLicenciado(uIDBarco);
    }
    void OnBatallonCurado(uint32_t uIDBatallon) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->OnBatallonCurado(uIDBatallon);
    }
    void OnBarcoCurado(uint32_t uIDBarco) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->OnBarcoCurado(uIDBarco);
    }
    void OnEdificioDestruido(uint32_t uIDEdificio) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->OnEdificioDestruido(uIDEdificio);
    }
    void OnEfectivosIntercambiados(uint32_t uIDEjercito1, uint32_t uIDBatallon1, uint32_t uIDEjercito2,
                                   uint32_t uIDBatallon2) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->OnEfectivosIntercambiados(uIDEjercito1, uIDBatallon1, uIDEjercito2, uIDBatallon2);
        // The map handles the change first and the panels are refreshed afterwards, so they are
        // redrawn from the state the map has already updated. The notices of dismissal and healing
        // above do not ask for this refresh.
        RefrescarPaneles();
    }
    void OnEfectivoMovido(uint32_t uIDOrigen, uint32_t uIDBatallon, uint32_t uIDDestino) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->OnEfectivoMovido(uIDOrigen, uIDBatallon, uIDDestino);
        RefrescarPaneles();
    }
    void AvisarEjercitoDesacuartelado(uint32_t uIDEjercito) override
    {
        // The tutorial is reached through the owner's process tree, and each link may be absent:
        // no owner, no tree, no service or no sequence manager.
        CProcTree* pTree = m_pDueno != nullptr ? m_pDueno->GetTree() : nullptr;
        const svcGestorVentanaTutorial* pTutorial =
            pTree != nullptr ? pTree->FindService<svcGestorVentanaTutorial>() : nullptr;
        ITutorialSequence* pSecuencia = pTutorial != nullptr ? pTutorial->m_pLuaManagerTutorial : nullptr;
        // Outside a running sequence neither the global nor the message is sent, so an ordinary
        // game leaves the tutorial script untouched.
        if (pSecuencia == nullptr || !pSecuencia->IsSequencing())
            return;
        // The global is written before the message goes out, so a script reacting to the event
        // finds the identifier of this army and not of an earlier one. A double holds every 32-bit
        // identifier exactly: army 42 becomes 42.0.
        pSecuencia->SetScriptGlobal(SVariant(static_cast<double>(uIDEjercito)),
                                    "ultimo_id_ejercito_desacuartelado");
        constexpr uint32_t kEventoDesacuartelamiento = 2;
        const sMsg evento = sMsg::Make(1, kEventoDesacuartelamiento);
        SendMsg(StrHandle("LUAManagerTutorial"), &evento);
    }
    void OnProduccion(uint32_t uCola) override
    {
        if (CUIGameGestMapa* pMapa = Mapa())
        {
            // Only queue 2 means buildings; any other value, 0 included, is treated as troops.
            if (uCola == 2)
                pMapa->OnProduccionEdificios();
            else
                pMapa->OnProduccionEfectivos();
        }
    }
    void AlternarControles() override
    {
        // The current state is read from the map on each call, so no copy is kept here that could
        // drift from what is on screen.
        if (CUIGameGestMapa* pMapa = Mapa())
            pMapa->MostrarControles(!pMapa->ControlesVisibles());
    }
    void MostrarSecuenciaFinal(const std::vector<std::pair<std::string, std::string>>& variables) override
    {
        // The script reads its variables when the sequence starts, that is when its control is shown.
        CUI* pUI = Interfaz(m_uMapa);
        if (auto* pSecuencia = pUI != nullptr
                                   ? dynamic_cast<CUIC_VideoSecuencia*>(pUI->GetControl(FourCC("VSFJ")))
                                   : nullptr)
            for (const auto& [sNombre, sValor] : variables)
            {
                // Only a non-empty text made wholly of digits counts as a number: "120" is passed
                // as 120.0 and "007" as 7.0, while "-3", "1.5" and an empty text stay strings. A
                // name made only of digits would therefore reach the script as a number.
                const bool bNumero =
                    !sValor.empty() && sValor.find_first_not_of("0123456789") == std::string::npos;
                pSecuencia->SetScriptGlobal(bNumero ? SVariant(std::stod(sValor)) : SVariant(sValor.c_str()),
                                            sNombre.c_str());
            }
        else
            platform::LogLine("campaign map controller: the end sequence has no script control");
        // Must stay after the loop, so the variables are in place before the sequence starts. It
        // also runs when the cast failed, and then does nothing unless some control has that code.
        MostrarControl(m_uMapa, FourCC("VSFJ"), true);
    }

    void SetMoveKeyFlag(uint32_t uBits, bool bOn) override
    {
        if (game::ICamera* pCamara = Camara())
            pCamara->SetMoveKeyFlag(uBits, bOn);
    }
    void SetRotateKeyFlag(uint32_t uBits, bool bOn) override
    {
        if (game::ICamera* pCamara = Camara())
            pCamara->SetRotateKeyFlag(uBits, bOn);
    }
    void SetMoveDirection(const TVector3& direccion) override
    {
        if (game::ICamera* pCamara = Camara())
            pCamara->SetMoveDirection(direccion);
    }
    void ZoomIn(float fCantidad) override
    {
        if (game::ICamera* pCamara = Camara())
            pCamara->ZoomIn(fCantidad);
    }
    void ZoomOut(float fCantidad) override
    {
        if (game::ICamera* pCamara = Camara())
            pCamara->ZoomOut(fCantidad);
    }
    TVector3 GetPosicionCamara() const override
    {
        // The point the camera looks at: a travel there brings back the same view, where one to the eye
        // would move the view a look-at distance on at every turn.
        const game::ICamera* pCamara = Camara();
        // Without a camera the origin is returned, which looks the same as a camera aimed at the
        // origin.
        return pCamara != nullptr ? pCamara->GetLookAtPoint() : TVector3{0.0f, 0.0f, 0.0f};
    }
    void ViajarCamara(const TVector3& destino, uint32_t uTiempo) override
    {
        // The camera travels over the ground plane, so x and z are kept and the height is dropped:
        // a destination of (10, 5, 30) becomes (10, 30). A point from GetPosicionCamara can be
        // passed here to return to that view.
        if (game::ICamera* pCamara = Camara())
            pCamara->GoTo(TVector2{destino.x, destino.z}, uTiempo);
    }
    void CentrarCamara(const TVector3& destino) override
    {
        // Same reduction to x and z as in ViajarCamara, but with no travel time.
        if (game::ICamera* pCamara = Camara())
            pCamara->CenterOn(TVector2{destino.x, destino.z});
    }
    bool IsCamaraEnMovimiento() const override
    {
        const game::ICamera* pCamara = Camara();
        // Either condition is enough: a travel under way or the camera's node flag. With no camera
        // the answer is false, so a caller waiting for the movement to end is not held up.
        return pCamara != nullptr && (pCamara->IsGoTo() || pCamara->IsNodeFlagSet());
    }
    void SetLimitesCamara(const std::array<float, 6>& limites) override
    {
        if (game::ICamera* pCamara = Camara())
        {
            // Both switches are set before the six values arrive. Nothing in this class turns the
            // limits off again, so a later call only replaces the values.
            pCamara->SetUseLimits(true);
            pCamara->SetLimitsHoldView(true);
            pCamara->SetLimits(limites);
        }
    }
    void SetMovimientoPermitido(uint32_t uBits, bool bOn) override
    {
        if (game::ICamera* pCamara = Camara())
            pCamara->SetAllowedMovement(uBits, bOn);
    }
    void PlaySound(const char* pszSonido) override
    {
        // Sound needs only the engine's interface, so it works with any engine plugged in, whereas
        // Camara requires the concrete class.
        if (ICampaignEngine* pEngine = Plugins().pCampaignEngine)
            pEngine->PlaySound(StrHandle(pszSonido));
    }

private:
    // Common lookup for the screens. Number 0 is never sent to the service. The pointer is meant
    // for immediate use and is not stored, because an interface can be destroyed between two
    // calls.
    CUI* Interfaz(uint32_t uInterfaz) const
    {
        CControlInterfaces* p = GetControlInterfaces();
        return p != nullptr && uInterfaz != 0 ? p->FindInterface(uInterfaz) : nullptr;
    }
    // Casting a null pointer gives null, so one test by the caller covers a missing service, a
    // number not yet set, an interface that is gone and one of another class.
    CUIGameGestMapa* Mapa() const { return dynamic_cast<CUIGameGestMapa*>(Interfaz(m_uMapa)); }
    CUIC_VentanaInformacionEjercitos* VentanaEjercitos(uint32_t uInterfaz) const
    {
        CUI* pUI = Interfaz(uInterfaz);
        return pUI != nullptr
                   ? dynamic_cast<CUIC_VentanaInformacionEjercitos*>(pUI->GetControl(FourCC("V_IE")))
                   : nullptr;
    }
    CUIC_VentanaQuest* VentanaQuest(uint32_t uInterfaz) const
    {
        CUI* pUI = Interfaz(uInterfaz);
        return pUI != nullptr ? dynamic_cast<CUIC_VentanaQuest*>(pUI->GetControl(FourCC("V_QS"))) : nullptr;
    }
    game::ICamera* Camara() const
    {
        // The camera is available only from the concrete campaign engine, hence the cast. It is
        // asked for again on every call, so a change of engine or camera leaves no stale pointer
        // here.
        auto* pEngine = dynamic_cast<CCampaignEngine*>(Plugins().pCampaignEngine);
        return pEngine != nullptr ? pEngine->GetCamara() : nullptr;
    }

    // Not owned, and must outlive this object: it is handed to the service as the owner of each
    // interface created and gives access to the process tree.
    CProc* m_pDueno;
    // Zero until SetInterfazMapa is called. SetInterfazActiva also compares against it to tell the
    // map from the other screens.
    uint32_t m_uMapa = 0;
};
} // namespace

// The class is local to this file, so this is how other code obtains one. The caller owns the
// result but keeps responsibility for pDueno.
std::unique_ptr<IEntornoHumanoMapa> CrearEntornoHumanoMapa(CProc* pDueno)
{
    return std::make_unique<CEntornoHumanoMapa>(pDueno);
}
