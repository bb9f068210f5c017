// The campaign's own interfaces through the interface service (the turn driver's campaign interface and
// in-game menu), the flag icons of their grid viewers, and the camera paths of the campaign map.
#include "app/VirtualScreen.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "campaign/state/records/HistoryRecords.h"
#include "campaign_screens/conflicts/UIC_DlgEstadisticasBatallaAtuomatica.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "graphics/camera/Camera.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/IconVisorMatrizObj.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"

#include <iterator>
#include <string>
#include <vector>

/// Hands an interface's messages to the campaign's receiver as code, message and first parameter.
class CCampaignEngine::CReceptorInterfaz final : public IUIOwner
{
public:
    // Keeps the bare pointer and owns nothing, so the campaign's receiver must live as long as
    // messages can arrive.
    explicit CReceptorInterfaz(ICampaignUIReceptor* pReceptor) : m_pReceptor(pReceptor) {}
    void OnUIMessage(sUIMsg& msg) override
    {
        // An interface may be made without a receiver; its messages are then dropped.
        if (m_pReceptor != nullptr)
            m_pReceptor->OnMensajeUI(msg.uSender, msg.uMsg, msg.Param(1));
    }

private:
    ICampaignUIReceptor* m_pReceptor;
};

// An icon made for one grid viewer. It holds the interface and viewer as numbers, not pointers, so
// each use looks the viewer up again and notices when it has gone. An interface number of 0 marks
// an icon whose pictures were released with the interface; its entry stays in m_Iconos until
// LiberarIconoVisor.
struct CCampaignEngine::SIconoVisor
{
    CIconVisorMatrizObj icono;
    uint32_t uInterfaz = 0;
    uint32_t uVisor = 0;
    uint32_t uKey = 0; ///< its key in the viewer while placed
};

// False without a camera, with an empty name, or when the camera does not take the path.
bool CCampaignEngine::ReproducirCaminoCamara(const StrHandle& hFichero)
{
    game::ICamera* pCamara = Camera();
    return pCamara != nullptr && hFichero && pCamara->PlayPath(hFichero.Text(), 0, false);
}

bool CCampaignEngine::IsCamaraEnMovimiento() const
{
    // Camera() is not const, so the cast lets this query use the same lookup as the calls that
    // move the camera.
    const game::ICamera* pCamara = const_cast<CCampaignEngine*>(this)->Camera();
    // Two kinds of movement count: a camera path, told by the node flag, and a journey begun by
    // ViajarCamara.
    return pCamara != nullptr && (pCamara->IsNodeFlagSet() || pCamara->IsGoTo());
}

void CCampaignEngine::AcabarCaminoCamara()
{
    game::ICamera* pCamara = Camera();
    // Only a path is ended here; a journey begun by ViajarCamara goes on.
    if (pCamara != nullptr && pCamara->IsNodeFlagSet())
        pCamara->FinishPath();
}

// Makes the interface with a receiver of its own that passes messages on to pReceptor. 0 means
// failure. Each call first drops the receivers of interfaces that no longer exist, so the map does
// not grow with interfaces destroyed by their owners.
uint32_t CCampaignEngine::CrearInterfaz(const StrHandle& hNombre, ICampaignUIReceptor* pReceptor, CProc* pDueno)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr)
        return 0;
    // Interfaces that died with their owner leave their receivers behind.
    for (auto it = m_Receptores.begin(); it != m_Receptores.end();)
        it = pInterfaces->FindInterface(it->first) == nullptr ? m_Receptores.erase(it) : std::next(it);
    auto pOyente = std::make_shared<CReceptorInterfaz>(pReceptor);
    // The service gets a bare pointer to the receiver, so the shared pointer must go into
    // m_Receptores for as long as the interface lives. When creation fails it is not stored and
    // the receiver dies on return.
    const uint32_t uId = pInterfaces->CreateInterface(hNombre, pOyente.get(), pDueno);
    if (uId != 0)
        m_Receptores[uId] = std::move(pOyente);
    return uId;
}

void CCampaignEngine::ActivarInterfaz(uint32_t uInterfaz, bool bExclusiva)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    // The name stays empty: the interface is chosen by its number.
    StrHandle hNombre;
    if (pInterfaces != nullptr && uInterfaz != 0)
        pInterfaces->ActivateInterface(hNombre, uInterfaz, bExclusiva);
}

void CCampaignEngine::SuspenderInterfaz(uint32_t uInterfaz)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces != nullptr && uInterfaz != 0)
        pInterfaces->SuspendInterface(uInterfaz);
}

// Order matters here: the icons let go of their pictures while the viewer still exists, then the
// interface goes, and its receiver last, because the interface was given a bare pointer to it. The
// icons' numbers stay valid for LiberarIconoVisor, but AddIconoVisor refuses them from then on.
void CCampaignEngine::DestruirInterfaz(uint32_t uInterfaz)
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    if (pInterfaces == nullptr || uInterfaz == 0)
        return;
    // Its icons' pictures go with its viewer.
    for (auto& [uIcono, pIcono] : m_Iconos)
        if (pIcono->uInterfaz == uInterfaz)
        {
            pIcono->icono.Release(false);
            pIcono->uInterfaz = 0;
            pIcono->uKey = 0;
        }
    pInterfaces->DestroyInterface(uInterfaz);
    m_Receptores.erase(uInterfaz);
}

// Looks the control up afresh on each call, so no pointer outlives an interface destroyed with its
// owner. Null without the service, for interface 0, for an interface that has gone or for an
// unknown code; the callers treat that as nothing to do.
CUIC* CCampaignEngine::Control(uint32_t uInterfaz, uint32_t uCodigo) const
{
    CControlInterfaces* pInterfaces = GetControlInterfaces();
    const CUI* pUI = pInterfaces != nullptr && uInterfaz != 0 ? pInterfaces->FindInterface(uInterfaz) : nullptr;
    return pUI != nullptr ? pUI->GetControl(uCodigo) : nullptr;
}

CUIC_VisorMatrizCtrls* CCampaignEngine::Visor(uint32_t uInterfaz, uint32_t uVisor) const
{
    // A control of another kind gives null, just as a missing one does.
    return dynamic_cast<CUIC_VisorMatrizCtrls*>(Control(uInterfaz, uVisor));
}

bool CCampaignEngine::ExisteControl(uint32_t uInterfaz, uint32_t uCodigo) const
{
    return Control(uInterfaz, uCodigo) != nullptr;
}

void CCampaignEngine::SetControlActivo(uint32_t uInterfaz, uint32_t uCodigo, bool bActivo)
{
    if (CUIC* pControl = Control(uInterfaz, uCodigo))
        pControl->SetActive(bActivo);
}

void CCampaignEngine::SetControlEnMarcha(uint32_t uInterfaz, uint32_t uCodigo, bool bEnMarcha)
{
    CUIC* pControl = Control(uInterfaz, uCodigo);
    if (pControl == nullptr)
        return;
    if (bEnMarcha)
        pControl->Resume();
    else
        pControl->Suspend();
}

void CCampaignEngine::SetTextoControl(uint32_t uInterfaz, uint32_t uCodigo, const char* pszTexto)
{
    // A null text clears the control; a control that is no text control is left alone.
    if (auto* pTexto = dynamic_cast<CUIC_Text*>(Control(uInterfaz, uCodigo)))
        pTexto->SetText(StrHandle(pszTexto != nullptr ? pszTexto : ""));
}

void CCampaignEngine::PreguntarControl(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                       const StrHandle& hTexto, uint32_t uFlags)
{
    if (auto* pCaja = dynamic_cast<CUIC_MessageBox*>(Control(uInterfaz, uCodigo)))
        pCaja->Show(hTitulo, hTexto, uFlags, {}, {});
}

void CCampaignEngine::PreguntarControlConBotones(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                                 const StrHandle& hTexto, const std::vector<StrHandle>& botones)
{
    // The flags are 0 because the given buttons take their place; PreguntarControl does the
    // reverse, with flags and no button list.
    if (auto* pCaja = dynamic_cast<CUIC_MessageBox*>(Control(uInterfaz, uCodigo)))
        pCaja->Show(hTitulo, hTexto, 0, botones, {});
}

// Replaces the window's contents: sets the caption, empties the list, then leaves the adding of
// lines and the active state to AnadirLineasVentanaDepuracion.
void CCampaignEngine::RellenarVentanaDepuracion(uint32_t uInterfaz, uint32_t uVentana, const std::string& sTitulo,
                                                const std::vector<std::string>& lineas, bool bActiva)
{
    auto* pVentana = dynamic_cast<CUIC_Dialogo*>(Control(uInterfaz, uVentana));
    if (pVentana == nullptr)
        return;
    const CUIC_Ventana* pMarco = pVentana->GetVentana();
    // SetCaption takes the title's position along with the text, so the present one is read back
    // and passed on; without a frame it is 0.
    pVentana->SetCaption(StrHandle(sTitulo), pMarco != nullptr ? pMarco->GetCaption().titlePos : 0);
    if (auto* pLista = dynamic_cast<CUIC_ListBoxText*>(pVentana->GetControl(FourCC("DLBG"))))
        pLista->RemoveAll();
    AnadirLineasVentanaDepuracion(uInterfaz, uVentana, lineas, bActiva);
}

void CCampaignEngine::AnadirLineasVentanaDepuracion(uint32_t uInterfaz, uint32_t uVentana,
                                                    const std::vector<std::string>& lineas, bool bActiva)
{
    auto* pVentana = dynamic_cast<CUIC_Dialogo*>(Control(uInterfaz, uVentana));
    if (pVentana == nullptr)
        return;
    if (auto* pLista = dynamic_cast<CUIC_ListBoxText*>(pVentana->GetControl(FourCC("DLBG"))))
        for (const std::string& sLinea : lineas)
            pLista->AddText(StrHandle(sLinea), false);
    // Runs even with no lines or no list, so a call with an empty vector just switches the window
    // on or off.
    pVentana->SetActive(bActiva);
}

void CCampaignEngine::SetPosicionControl(uint32_t uInterfaz, uint32_t uCodigo, int32_t iX, int32_t iY)
{
    if (CUIC* pControl = Control(uInterfaz, uCodigo))
        pControl->SetPosition(iX, iY);
}

void CCampaignEngine::SetTituloDialogo(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                       const StrHandle& hNombre)
{
    auto* pDialogo = dynamic_cast<CUIC_Dialogo*>(Control(uInterfaz, uCodigo));
    if (pDialogo == nullptr)
        return;
    std::u16string sTitulo = StrHandleGetWString(GetLocalizedText(hTitulo).Id());
    // Without a name the title stands alone, with no blank after it.
    if (hNombre)
        sTitulo += u" " + StrHandleGetWString(GetLocalizedText(hNombre).Id());
    const CUIC_Ventana* pVentana = pDialogo->GetVentana();
    pDialogo->SetCaption(StrHandle(std::u16string_view(sTitulo)),
                         pVentana != nullptr ? pVentana->GetCaption().titlePos : 0);
}

void CCampaignEngine::MostrarEstadisticasBatalla(uint32_t uInterfaz, uint32_t uCodigo, const THistBatalla& batalla)
{
    if (auto* pDialogo = dynamic_cast<CUIC_DlgEstadisticasBatallaAtuomatica*>(Control(uInterfaz, uCodigo)))
        pDialogo->Fill(batalla);
}

// Builds the finished text first and then asks through PreguntarControl, so the box receives plain
// text with no arguments left to fill.
void CCampaignEngine::PreguntarControlConTextos(uint32_t uInterfaz, uint32_t uCodigo, const StrHandle& hTitulo,
                                                const StrHandle& hTexto, uint32_t uFlags,
                                                const std::vector<StrHandle>& textos)
{
    // The names are kept apart: the arguments only view them.
    std::vector<std::u16string> nombres;
    nombres.reserve(textos.size());
    for (const StrHandle& h : textos)
        nombres.push_back(h ? StrHandleGetWString(GetLocalizedText(h).Id()) : std::u16string());
    std::vector<CFmtArg> args;
    args.reserve(nombres.size());
    // Views are taken only once every name is in place; adding names afterwards could move the
    // strings and leave the views dangling.
    for (const std::u16string& s : nombres)
        args.emplace_back(std::u16string_view(s));
    const std::u16string sTexto = FormatTextV(StrHandleGetWString(GetLocalizedText(hTexto).Id()), args);
    PreguntarControl(uInterfaz, uCodigo, hTitulo, StrHandle(std::u16string_view(sTexto)), uFlags);
}

// Makes an icon for a viewer without placing it there; AddIconoVisor does that. Returns 0 when the
// viewer is missing or the styles give no icon.
uint32_t CCampaignEngine::CrearIconoVisor(uint32_t uInterfaz, uint32_t uVisor, const StrHandle& hNormal,
                                          const StrHandle& hResaltado)
{
    CUIC_VisorMatrizCtrls* pVisor = Visor(uInterfaz, uVisor);
    if (pVisor == nullptr)
        return 0;
    auto pIcono = std::make_shared<SIconoVisor>();
    const StrHandle hTip;
    if (!pIcono->icono.InitWithState(pVisor, &hNormal, &hResaltado, nullptr, nullptr, &hTip,
                                     CIconVisorMatrizObj::STATE_NORMAL))
    {
        platform::LogLine(std::string("campaign engine: no icon of the styles \"") + (hNormal ? hNormal.Text() : "") +
                          "\"");
        return 0;
    }
    pIcono->uInterfaz = uInterfaz;
    pIcono->uVisor = uVisor;
    // The icon lives behind a shared pointer so its address never changes: AddIconoVisor hands
    // that address to the viewer. Numbers start at 1, which leaves 0 to mean failure.
    m_Iconos[m_uSiguienteIcono] = std::move(pIcono);
    return m_uSiguienteIcono++;
}

void CCampaignEngine::LiberarIconoVisor(uint32_t uIcono)
{
    const auto it = m_Iconos.find(uIcono);
    if (it == m_Iconos.end())
        return;
    // A placed icon must leave the viewer before it is destroyed, since the viewer was given its
    // address. If the viewer has already gone there is nothing to remove it from.
    if (it->second->uKey != 0)
        if (CUIC_VisorMatrizCtrls* pVisor = Visor(it->second->uInterfaz, it->second->uVisor))
            pVisor->RemoveObj(it->second->uKey, true);
    it->second->icono.Release(false);
    m_Iconos.erase(it);
}

// Takes every icon out of the viewer but keeps the icons themselves, hidden and ready to be placed
// again with AddIconoVisor.
void CCampaignEngine::VaciarVisor(uint32_t uInterfaz, uint32_t uVisor)
{
    CUIC_VisorMatrizCtrls* pVisor = Visor(uInterfaz, uVisor);
    if (pVisor != nullptr)
        pVisor->Clear();
    for (auto& [uIcono, pIcono] : m_Iconos)
        if (pIcono->uInterfaz == uInterfaz && pIcono->uVisor == uVisor)
        {
            // A key other than 0 means placed, and AddIconoVisor would refuse the icon if this
            // were not cleared.
            pIcono->uKey = 0;
            if (pVisor != nullptr)
                pIcono->icono.SetVisible(false);
            else
            {
                // The interface went with its owner's branch and took the icons' pictures along.
                pIcono->icono.Release(false);
                pIcono->uInterfaz = 0;
            }
        }
}

uint32_t CCampaignEngine::AddIconoVisor(uint32_t uInterfaz, uint32_t uVisor, uint32_t uIcono)
{
    const auto it = m_Iconos.find(uIcono);
    CUIC_VisorMatrizCtrls* pVisor = Visor(uInterfaz, uVisor);
    // The interface test also turns away icons whose pictures went with an earlier interface, as
    // their number is 0. An icon already placed is refused too, so it cannot be in the viewer
    // twice.
    if (it == m_Iconos.end() || pVisor == nullptr || it->second->uInterfaz != uInterfaz || it->second->uKey != 0)
        return 0;
    it->second->uKey = pVisor->AddObj(&it->second->icono);
    if (it->second->uKey != 0)
    {
        it->second->icono.SetVisible(true);
        // Each placing starts in the plain style, whatever highlight the icon had before the
        // viewer was emptied.
        it->second->icono.SetState(CIconVisorMatrizObj::STATE_NORMAL);
    }
    return it->second->uKey;
}

void CCampaignEngine::ResaltarIconoVisor(uint32_t uIcono, bool bResaltado)
{
    const auto it = m_Iconos.find(uIcono);
    // The viewer is looked up only to learn that it still exists, because the icon's pictures do
    // not outlive it.
    if (it != m_Iconos.end() && Visor(it->second->uInterfaz, it->second->uVisor) != nullptr)
        it->second->icono.SetState(bResaltado ? CIconVisorMatrizObj::STATE_SELECT : CIconVisorMatrizObj::STATE_NORMAL);
}

void CCampaignEngine::CentrarVisor(uint32_t uInterfaz, uint32_t uVisor)
{
    CUIC_VisorMatrizCtrls* pVisor = Visor(uInterfaz, uVisor);
    if (pVisor == nullptr)
        return;
    const CUIC_VisorMatrizCtrls::sDrawParams& d = pVisor->GetDrawParams();
    // Takes the icons as one row and counts a gap after each, the last included: 10 icons 40 wide
    // with gaps of 6 make 460, so the left edge goes 230 left of the screen's middle. The sum is
    // signed, so a row wider than the screen starts at a negative x. The height is kept.
    const int32_t iAncho = static_cast<int32_t>(pVisor->GetCount() * (d.uObjWidth + d.uCellXSpace));
    pVisor->SetPosition((static_cast<int32_t>(kVirtualScreenWidth) - iAncho) / 2, pVisor->GetY());
}

#include "platform/Safeguards.h"
