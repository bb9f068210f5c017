// The unit information dialogs: what they show of a battalion, a commander or a ship, and the dismissal and
// healing requests they send after the player's confirmation.
#include "campaign_screens/dialogs/info/UIC_DlgInfoEfectivo.h"

#include "campaign_screens/dialogs/HabilitarControl.h"
#include "campaign_screens/dialogs/info/ImagenEfectivo.h"
#include "campaign_screens/dialogs/production/PestanyasProduccion.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Fills the unit dialogs and turns their buttons into requests. Open leads to the Show of the
// concrete dialog, which reads the unit through Fuente(), loads the picture, writes the texts and
// only then calls the base Open. Button messages arrive in OnChildMessage, where healing is sent
// at once and dismissal waits for a Yes in the message box. Enviar only sends a message to the
// receiver; the campaign is not changed here. UpdateButtons asks the concrete dialog what is
// allowed.
constexpr uint32_t kBLIN = FourCC("BLIN");
constexpr uint32_t kBCUR = FourCC("BCUR");
// Defence, melee, ranged and range texts, in the order in which the source fills indices and
// porcentajes.
constexpr uint32_t kTextosCombateInfo[] = {FourCC("WTDE"), FourCC("WTCA"), FourCC("WTPU"), FourCC("WTRA")};
constexpr uint32_t kTipoBatallon = 0;
/// The Yes/No buttons of the common message box.
constexpr uint32_t kBotonesSiNoLicencia = 4;
} // namespace

CUIC_DlgInfoEfectivo::CUIC_DlgInfoEfectivo(CProc* pParent) : CUIC_DlgInfoObjGestion(pParent) {}

CUIC_DlgInfoEfectivo::~CUIC_DlgInfoEfectivo() = default;

bool CUIC_DlgInfoEfectivo::Start(const CSBNode& params)
{
    // A source given through SetFuente before Start is kept. Fuente() dereferences the pointer
    // unchecked, so one must be set before any Show.
    if (m_pFuente == nullptr)
        m_pFuente = CrearFuenteInfoEfectivos(GetTree());
    return CUIC_DlgInfoObjGestion::Start(params);
}

void CUIC_DlgInfoEfectivo::SetActive(bool bActive)
{
    CUIC_DlgInfoObjGestion::SetActive(bActive);
    if (bActive)
        UpdateButtons();
}

void CUIC_DlgInfoEfectivo::RefreshIfShowing(uint32_t uID)
{
    if (IsActive() && m_uIDObj == uID)
        UpdateButtons();
}

void CUIC_DlgInfoEfectivo::UpdateButtons()
{
    HabilitarControl(*this, kBLIN, PuedeLicenciar());
    // A dialog without a healing request, such as the commander's, leaves the control untouched.
    if (GetMsgCurar() != 0)
        HabilitarControl(*this, kBCUR, PuedeCurar());
}

void CUIC_DlgInfoEfectivo::Enviar(uint32_t uMsg)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = m_uFliID;
    // The ship dialog gives its described ship here, not the fleet id it was opened with.
    msg.Param(1) = GetIDUnidad();
    msg.Param(2) = m_uIDJugador;
    SendMessageIfAlive(msg);
}

void CUIC_DlgInfoEfectivo::OnChildMessage(sUIMsg& msg)
{
    if (!m_bInit)
        return;
    if (msg.uSender == kBLIN)
    {
        if (msg.uMsg != MSG_GAME_BUTTON_RELEASE)
            return;
        // Releasing the button only opens the confirmation; the dismissal request goes out when
        // the box answers. The release itself is still forwarded to the receiver below.
        if (svcCommonMB* pCajas = m_CommonMB.Get())
            pCajas->ShowMessageBoxSmall(this, kMBCO, StrHandle("LTEXT_UI_GESTION_MSGBOXCONF_TITLE"),
                                        StrHandle("LTEXT_UI_GESTION_MSGBOXCONF_LICENCIAR"),
                                        svcCommonMB::MB_NORMAL, kBotonesSiNoLicencia, {},
                                        CUIC_Bitmap::sUICBitmapInitParams());
        SendMessageIfAlive(msg);
        return;
    }
    if (msg.uSender == kMBCO)
    {
        // The box reports the pressed button in Param(1). No, or any other message of the box,
        // ends here without a request.
        if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.Param(1) == kBotonSi)
            Enviar(GetMsgLicenciar());
        return;
    }
    // When GetMsgCurar is 0 the button's messages fall through to the base class.
    if (msg.uSender == kBCUR && GetMsgCurar() != 0)
    {
        if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
            Enviar(GetMsgCurar());
        return;
    }
    CUIC_DlgInfoObjGestion::OnChildMessage(msg);
}

void CUIC_DlgInfoEfectivo::SetTexto(uint32_t uId, const StrHandle& hTexto)
{
    // A control that is missing or of another type gives null and is skipped, so a layout may omit
    // texts. An empty handle is written as a space, which replaces the previous unit's text.
    if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(GetControl(uId)))
        pTexto->SetText(hTexto ? hTexto : StrHandle(" "));
}

void CUIC_DlgInfoEfectivo::SetDescripcion(const StrHandle& hTexto)
{
    SetTexto(FourCC("WTIN"), hTexto);
    if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(GetControl(FourCC("WTIN"))))
        pTexto->ScrollToTop();
}

void CUIC_DlgInfoEfectivo::MostrarExperiencia(uint32_t uExperiencia, uint32_t uUmbral, float fProgreso,
                                              int32_t iPasos)
{
    SetTexto(FourCC("WTNB"), std::to_string(uExperiencia));
    SetTexto(FourCC("WTXP"), std::to_string(info_efectivo::ExperienciaRestante(uUmbral, uExperiencia)));
    if (auto* pBarra = dynamic_cast<CUIC_BarraPorcentaje*>(GetControl(FourCC("BPXP"))))
    {
        // Scales the 0 to 1 progress to the bar and drops the fraction: 0.5 of a maximum of 25 is
        // 12.5 and shows 12. The test below also turns a negative or NaN value into 0 before the
        // unsigned cast.
        const float fValor = std::trunc(fProgreso * static_cast<float>(pBarra->GetMaxValue()));
        pBarra->SetValue(fValor > 0.0f ? static_cast<uint32_t>(fValor) : 0);
    }
    // A negative step count means the dialog has no level to show, and 'BDXP' is left as it is.
    if (iPasos >= 0)
        if (auto* pNivel = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(FourCC("BDXP"))))
            pNivel->SetValue(static_cast<uint32_t>(iPasos));
}

void CUIC_DlgInfoEfectivo::MostrarCombate(const uint32_t* pValores, const char* pszSufijoAlcance)
{
    for (size_t i = 0; i < std::size(kTextosCombateInfo); ++i)
    {
        if (pValores == nullptr)
        {
            SetTexto(kTextosCombateInfo[i], " ");
            continue;
        }
        std::string texto = std::to_string(pValores[i]);
        // Only the last value is a distance: 30, 12, 0, 80 with "m" gives "30", "12", "0", "80m".
        if (i == 3)
            texto += pszSufijoAlcance;
        SetTexto(kTextosCombateInfo[i], texto);
    }
}

std::string CUIC_DlgInfoEfectivo::NombreImagenTropa(const StrHandle& hPais, const StrHandle& hTropa) const
{
    const std::string ruta = m_hRutaImgs ? m_hRutaImgs.Text() : "";
    // The result is a name without folder or extension; the folder is passed only to test whether
    // the country's file exists.
    return info_efectivo::NombreImagenTropa(ruta, hPais ? hPais.Text() : "", hTropa ? hTropa.Text() : "",
                                            [this](const std::string& archivo)
                                            { return Fuente().ExisteArchivo(archivo); });
}

bool CUIC_DlgInfoEfectivo::EsLocalHumano(uint32_t uIDJugador) const
{
    // 0 is rejected first because the source also answers 0 when it has no players service, and
    // the two would match.
    return uIDJugador != 0 && uIDJugador == Fuente().GetIDJugadorLocalHumano();
}

// Battalions.

void CUIC_DlgInfoTropa::Show(uint32_t uIDJugador, uint32_t uID)
{
    const IFuenteInfoEfectivos::STropa tropa = Fuente().GetTropa(uID);
    // Tested before any text is written, so a failed picture neither mixes two units' data nor
    // reaches the base Open.
    if (!LoadImage(GetNombreImagen(uID)))
        return;
    SetDescripcion(tropa.hDesc);
    SetTexto(FourCC("WTNA"), tropa.hNombre);
    // Ranks count from 0 and the level bar from 1: rank 0 lights one step, rank 2 three.
    MostrarExperiencia(
        tropa.uExperiencia,
        Fuente().GetExperienciaSiguiente(IFuenteInfoEfectivos::ESCALA_BATALLON, tropa.uRango),
        Fuente().GetProgreso(IFuenteInfoEfectivos::ESCALA_BATALLON, tropa.uExperiencia, tropa.uRango),
        static_cast<int32_t>(tropa.uRango + 1));
    MostrarCombate(tropa.bExiste && tropa.bIndices ? tropa.indices : nullptr, "m");
    if (tropa.bExiste)
        SetTexto(FourCC("WTCO"), std::to_string(Fuente().GetMantenimientoBatallon(uIDJugador, uID).iComida));
    else
        SetTexto(FourCC("WTCO"), " ");
    // The qualified call is needed: this class's own Open calls Show again and would recurse
    // without end.
    CUIC_DlgInfoObjGestion::Open(uIDJugador, uID);
}

sRiquezas CUIC_DlgInfoTropa::GetCosteCuracion(uint32_t uID) const
{
    return Fuente().GetCosteCuracionBatallon(uID, m_uIDJugador);
}

StrHandle CUIC_DlgInfoTropa::GetDescripcion(uint32_t uID) const
{
    return Fuente().GetTropa(uID).hDesc;
}

std::string CUIC_DlgInfoTropa::GetNombreImagen(uint32_t uID) const
{
    const IFuenteInfoEfectivos::STropa tropa = Fuente().GetTropa(uID);
    return NombreImagenTropa(tropa.hIDPais, tropa.hIDTropa);
}

StrHandle CUIC_DlgInfoTropa::GetNombre(uint32_t uID) const
{
    return Fuente().GetTropa(uID).hNombre;
}

bool CUIC_DlgInfoTropa::PuedeLicenciar() const
{
    const IFuenteInfoEfectivos::STropa tropa = Fuente().GetTropa(m_uIDObj);
    // The unit must exist and belong to the local human before the rules are asked, whichever
    // player the dialog was opened for.
    return tropa.bExiste && EsLocalHumano(tropa.uIDPropietario) &&
           Fuente().PuedeLicenciar(kTipoBatallon, m_uIDObj);
}

bool CUIC_DlgInfoTropa::PuedeCurar() const
{
    // Unlike dismissal, this tests the player the dialog was opened for; the battalion's owner is
    // left to the rules.
    if (!EsLocalHumano(m_uIDJugador))
        return false;
    return Fuente().PuedeCurarBatallon(m_uIDObj, m_uIDJugador, Fuente().GetTropa(m_uIDObj).uIDProvincia);
}

// Commanders.

void CUIC_DlgInfoMando::Show(uint32_t uIDJugador, uint32_t uID)
{
    const IFuenteInfoEfectivos::STropa tropa = Fuente().GetTropa(uID);
    if (!LoadImage(GetNombreImagen(uID)))
        return;
    SetDescripcion(tropa.hDesc);
    SetTexto(FourCC("WTNA"), tropa.hNombre);
    // The rank is the type's commander flag.
    const uint32_t uRango = tropa.uTipo & produccion::kTiposMando;
    // The commander ladder is indexed by the masked type bits, not by uRango, and -1 leaves the
    // level bar alone.
    MostrarExperiencia(
        tropa.uExperiencia, Fuente().GetExperienciaSiguiente(IFuenteInfoEfectivos::ESCALA_MANDO, uRango),
        Fuente().GetProgreso(IFuenteInfoEfectivos::ESCALA_MANDO, tropa.uExperiencia, uRango), -1);
    if (!tropa.bExiste)
        SetTexto(FourCC("WTCO"), " ");
    else if (tropa.uIDEjercito == 0)
        SetTexto(FourCC("WTCO"), std::to_string(Fuente().GetMantenimientoBatallon(uIDJugador, uID).iComida));
    else if (uint32_t uIDMando = 0; Fuente().GetMandoEjercito(tropa.uIDEjercito, uIDMando))
    {
        const sRiquezas propio = Fuente().GetMantenimientoBatallon(uIDJugador, uIDMando);
        const sRiquezas ejercito = Fuente().GetMantenimientoEjercito(uIDJugador, tropa.uIDEjercito);
        // Shows the commander's own food and the rest of the army's, so the parts add up to the
        // army total: 8 of 50 reads "8 + 42". The subtraction is done in 64 bits so that it cannot
        // overflow.
        SetTexto(FourCC("WTCO"), std::to_string(propio.iComida) + " + " +
                                     std::to_string(static_cast<int64_t>(ejercito.iComida) - propio.iComida));
    }
    CUIC_DlgInfoObjGestion::Open(uIDJugador, uID);
}

bool CUIC_DlgInfoMando::PuedeLicenciar() const
{
    const IFuenteInfoEfectivos::STropa tropa = Fuente().GetTropa(m_uIDObj);
    // Existence and ownership are enough here; the dismissal rule asked for battalions is not
    // consulted.
    return tropa.bExiste && EsLocalHumano(tropa.uIDPropietario);
}

void RegisterInfoEfectivoCreators()
{
    // Each dialog can be created by its key only after this has run.
    CObjectFactory::RegisterCreator(CUIC_DlgInfoTropa::kFactoryKey, &CreateProcOf<CUIC_DlgInfoTropa>);
    CObjectFactory::RegisterCreator(CUIC_DlgInfoMando::kFactoryKey, &CreateProcOf<CUIC_DlgInfoMando>);
    CObjectFactory::RegisterCreator(CUIC_DlgInfoBarco::kFactoryKey, &CreateProcOf<CUIC_DlgInfoBarco>);
}
