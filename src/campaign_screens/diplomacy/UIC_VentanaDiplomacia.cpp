// The diplomacy window: its controls and definition, the proposal kinds with their panels of amounts, the
// composition, the sending with the answers' boxes, and its messages.
#include "campaign_screens/diplomacy/UIC_VentanaDiplomacia.h"

#include "app/input/InputEvents.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign_screens/panels/UIC_GestorToolTipDinamico.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Spin.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/keyboard/UIC_GestorFocus.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"
#include "ui/widgets/maps/UIC_MapaPaises.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// These codes serve both to find the window's controls and to recognise the sender of a message,
// so a change here has to go together with the identifiers in the window's definition.
constexpr uint32_t kGF_P = FourCC("GF_P");
constexpr uint32_t kGCPR = FourCC("GCPR");
constexpr uint32_t kCBCN = FourCC("CBCN");
constexpr uint32_t kBTEN = FourCC("BTEN");
constexpr uint32_t kBTBO = FourCC("BTBO");
constexpr uint32_t kBTET = FourCC("BTET");
constexpr uint32_t kBMHO = FourCC("BMHO");
constexpr uint32_t kGPAN = FourCC("GPAN");
constexpr uint32_t kBFCO = FourCC("BFCO");
constexpr uint32_t kTXCM = FourCC("TXCM");
constexpr uint32_t kWTOF = FourCC("WTOF");
constexpr uint32_t kLBID = FourCC("LBID");
constexpr uint32_t kLBDS = FourCC("LBDS");
constexpr uint32_t kMAPP = FourCC("MAPP");
constexpr uint32_t kGTTP = FourCC("GTTP");
constexpr uint32_t kCONF = FourCC("CONF");
constexpr uint32_t kDRMD = FourCC("DRMD");
constexpr uint32_t kINFO = FourCC("INFO");

// The panels of amounts and their controls.
constexpr uint32_t kEORO = FourCC("EORO");
constexpr uint32_t kEORT = FourCC("EORT");
constexpr uint32_t kEOTU = FourCC("EOTU");
constexpr uint32_t kESOU = FourCC("ESOU");
constexpr uint32_t kEOBT = FourCC("EOBT");
constexpr uint32_t kEOBE = FourCC("EOBE");
constexpr uint32_t kECOM = FourCC("ECOM");
// The same spin code can stand in several panels, kSPOR above all, so a spin is found by panel and
// control together and its code alone does not say which amount it is.
constexpr uint32_t kSPOR = FourCC("SPOR");
constexpr uint32_t kSPOD = FourCC("SPOD");
constexpr uint32_t kSPMP = FourCC("SPMP");
constexpr uint32_t kSPMD = FourCC("SPMD");
constexpr uint32_t kSPCO = FourCC("SPCO");
constexpr uint32_t kSPCD = FourCC("SPCD");
constexpr uint32_t kLBNT = FourCC("LBNT");
constexpr uint32_t kCBUL = FourCC("CBUL");
constexpr uint32_t kCBPT = FourCC("CBPT");
constexpr uint32_t kCBCT = FourCC("CBCT");

// The proposal kinds.
constexpr uint32_t kCBPP = FourCC("CBPP");
constexpr uint32_t kCBMR = FourCC("CBMR");
constexpr uint32_t kCBDG = FourCC("CBDG");
constexpr uint32_t kCBTR = FourCC("CBTR");
constexpr uint32_t kCBAR = FourCC("CBAR");
constexpr uint32_t kCBPR = FourCC("CBPR");
constexpr uint32_t kCBTC = FourCC("CBTC");
constexpr uint32_t kCBMT = FourCC("CBMT");
constexpr uint32_t kCBAL = FourCC("CBAL");
constexpr uint32_t kCBPE = FourCC("CBPE");
constexpr uint32_t kCBAM = FourCC("CBAM");

// This has to equal the kind in the kCBDG row of the proposal table, since EnviarPropuesta, Enviar
// and Responder recognise a war by it.
constexpr int32_t kMdDeclaracionGuerra = 2;
// The context tells the campaign what to do with the message: Enviar sets it to an offer for the
// evaluation, and it becomes accepted or rejected just before AplicarMensaje.
constexpr uint32_t kCtOfrecer = 0;
constexpr uint32_t kCtAceptar = 1;
constexpr uint32_t kCtRechazar = 2;
constexpr uint32_t kKeyEscape = 27;
constexpr uint32_t kBotonesOK = 1;
constexpr uint32_t kBotonesSiNo = 4;
// With this value the box takes its buttons from the list of texts passed along, as for the answer
// that invites a counter-offer.
constexpr uint32_t kBotonesAnyadidos = 0x80000000u;

/// The friendship colours in the order of their indices.
constexpr const char* kColores[5] = {"COLOR_AMISTAD_MUY_ALTA", "COLOR_AMISTAD_ALTA", "COLOR_AMISTAD_NEUTRA",
                                     "COLOR_AMISTAD_BAJA", "COLOR_AMISTAD_MUY_BAJA"};
constexpr const char* kMontones[5] = {"PARAMS_MONTON_MONEDAS_MUY_BAJO", "PARAMS_MONTON_MONEDAS_BAJO",
                                      "PARAMS_MONTON_MONEDAS_NORMAL", "PARAMS_MONTON_MONEDAS_ALTO",
                                      "PARAMS_MONTON_MONEDAS_MUY_ALTO"};
// There are four limits for five piles, because the largest pile has no upper limit.
constexpr const char* kLimites[4] = {"LIMITE_SUPERIOR_MONTON_MUY_BAJO", "LIMITE_SUPERIOR_MONTON_BAJO",
                                     "LIMITE_SUPERIOR_MONTON_NORMAL", "LIMITE_SUPERIOR_MONTON_ALTO"};
/// The order in which the options' rules are asked.
constexpr uint32_t kOrdenReglas[10] = {kCBDG, kCBPR, kCBMR, kCBPP, kCBAR, kCBTC, kCBAL, kCBMT, kCBPE, kCBAM};

bool EsSpin(uint32_t uId)
{
    // The window receives spin messages with various senders; only these six carry amounts of a
    // proposal and lead to ReglaSpin.
    return uId == kSPOR || uId == kSPOD || uId == kSPMP || uId == kSPMD || uId == kSPCO || uId == kSPCD;
}

StrHandle Texto(std::u16string_view texto)
{
    return StrHandle(texto);
}

/// The key's localised template filled with typed arguments: a name cannot turn into a format.
template <typename... A> StrHandle Formatear(const char* pszClave, const A&... args)
{
    return Texto(FormatText(GetLocalizedText(StrHandle(pszClave)), args...));
}

StrHandle Unir(std::initializer_list<StrHandle> partes)
{
    std::u16string texto;
    // Each piece is an argument of a fixed %s template and not a template itself, so a percent
    // sign in a player's name stays plain text.
    for (const StrHandle& h : partes)
        texto += FormatText(std::u16string_view(u"%s"), GetLocalizedText(h));
    return Texto(texto);
}

bool Vacio(const StrHandle& h)
{
    // A null handle and a handle to an empty text count alike. The handle is tested first, before
    // its text is read.
    return !h || h.Text()[0] == '\0';
}
} // namespace

// One row of the proposal table: it ties an option's control to the message kind it sends, the
// texts of its information box, its panel of amounts and whether it is compared with a valuation.
struct CUIC_VentanaDiplomacia::SPropuesta
{
    uint32_t uId;
    int32_t tipo;
    const char* pszTitulo;
    const char* pszDescripcion;
    uint32_t uPanel; ///< 0 none
    bool bComparativa;
};

const CUIC_VentanaDiplomacia::SPropuesta* CUIC_VentanaDiplomacia::BuscarPropuesta(uint32_t uPropuestaID)
{
    // The table is static, so the returned pointers stay valid after the call. An unknown
    // identifier, 0 included, gives null, which SeleccionarPropuesta takes as no proposal.
    static const SPropuesta kPropuestas[] = {
        {kCBPP, 0, "LTEXT_DIPLOMACIA_PERMISO_PASO", "LTEXT_DIPLOMACIA_DESC_PERMISO_PASO", kEOTU, true},
        {kCBMR, 1, "LTEXT_DIPLOMACIA_MEJORA_RELACIONES", "LTEXT_DIPLOMACIA_DESC_MEJORA_RELACIONES", kEORO,
         false},
        {kCBDG, 2, "LTEXT_DIPLOMACIA_DECLARACION_GUERRA", "LTEXT_DIPLOMACIA_DESC_DECLARACION_GUERRA", 0,
         false},
        {kCBTR, 3, "LTEXT_DIPLOMACIA_TREGUA", "LTEXT_DIPLOMACIA_DESC_TREGUA", 0, false},
        {kCBAR, 4, "LTEXT_DIPLOMACIA_ARMISTICIO", "LTEXT_DIPLOMACIA_DESC_ARMISTICIO", kEOBE, true},
        {kCBPR, 5, "LTEXT_DIPLOMACIA_PACTO_PROTECCION", "LTEXT_DIPLOMACIA_DESC_PACTO_PROTECCION", kEORT,
         true},
        {kCBTC, 6, "LTEXT_DIPLOMACIA_TRATADO_COMERCIAL", "LTEXT_DIPLOMACIA_DESC_TRATADO_COMERCIAL", kECOM,
         true},
        {kCBMT, 7, "LTEXT_DIPLOMACIA_MATRIMONIO", "LTEXT_DIPLOMACIA_DESC_MATRIMONIO", kEORO, true},
        {kCBAL, 8, "LTEXT_DIPLOMACIA_ALIANZA", "LTEXT_DIPLOMACIA_DESC_ALIANZA", kESOU, true},
        {kCBPE, 9, "LTEXT_DIPLOMACIA_PRESTAMO_EJERCITOS", "LTEXT_DIPLOMACIA_DESC_PRESTAMO_EJERCITOS", kEOBT,
         false},
        {kCBAM, 10, "LTEXT_DIPLOMACIA_AYUDA_MILITAR", "LTEXT_DIPLOMACIA_DESC_AYUDA_MILITAR", 0, false},
    };
    for (const SPropuesta& p : kPropuestas)
        if (p.uId == uPropuestaID)
            return &p;
    return nullptr;
}

CUIC_VentanaDiplomacia::CUIC_VentanaDiplomacia(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_VentanaDiplomacia::~CUIC_VentanaDiplomacia() = default;

// Start, stop and activation.

bool CUIC_VentanaDiplomacia::Start(const CSBNode& params)
{
    // The base goes first, because the controls sought below are reached through the started
    // dialog.
    if (!CUIC_Dialogo::Start(params))
        return false;
    m_bStarted = true;
    // A source put in beforehand is kept, which lets a test supply its own; the live one is made
    // only when there is none.
    if (m_pFuente == nullptr)
        m_pFuente = CrearFuenteDiplomacia(GetTree());
    if (!BuscarControles())
    {
        // A failed start is undone completely: the pointers are dropped, the dialog's parts
        // removed and the base stopped. With m_bStarted false again, a later Stop returns at once.
        OlvidarControles();
        KillDialogParts();
        CUIC_Dialogo::Stop();
        m_bStarted = false;
        return false;
    }
    m_pMapaPaises->SetLayer(GetLayer());
    ReiniciarMapa();
    // The indicator's place is recorded before ActualizarBarraHostilidad runs for it below, while
    // it still stands where the definition put it.
    m_posBarraHostilidad = {m_pBitmapBarraHostilidad->GetX(), m_pBitmapBarraHostilidad->GetY()};
    ActualizarBarraHostilidad();
    LeerDefinicion(params);
    return true;
}

bool CUIC_VentanaDiplomacia::BuscarControles()
{
    // The controls lie on two levels: part of them belong to the focus manager and the rest to the
    // dialog itself. The manager has to be found first, since the next lookups go through it.
    m_pGestorFocus = dynamic_cast<CUIC_GestorFocus*>(GetControl(kGF_P));
    if (m_pGestorFocus == nullptr)
        return false;
    m_pGestorPropuesta = dynamic_cast<CUIC_GestorOpciones*>(m_pGestorFocus->GetControl(kGCPR));
    m_pChkContra = dynamic_cast<CUIC_CheckBox*>(m_pGestorFocus->GetControl(kCBCN));
    m_pBotonEnviar = m_pGestorFocus->GetControl(kBTEN);
    m_pBotonBorrar = m_pGestorFocus->GetControl(kBTBO);
    m_pBitmapBarraHostilidad = dynamic_cast<CUIC_Bitmap*>(m_pGestorFocus->GetControl(kBMHO));
    m_pGestorPaneles = dynamic_cast<CUIC_GestorToolTipDinamico*>(m_pGestorFocus->GetControl(kGPAN));
    m_pBitmapFondoComparativa = dynamic_cast<CUIC_Bitmap*>(GetControl(kBFCO));
    m_pTextComposicion = dynamic_cast<CUIC_WrapText*>(GetControl(kTXCM));
    m_pTextComparativa = dynamic_cast<CUIC_WrapText*>(GetControl(kWTOF));
    m_pTextValoracion = GetControl(kLBID);
    m_pMapaPaises = dynamic_cast<CUIC_MapaPaises*>(GetControl(kMAPP));
    m_pTooltip = GetControl(kGTTP);
    // A control of the wrong class fails its dynamic_cast and counts as missing. The other methods
    // use these pointers without testing them, so a newly required control belongs in this
    // condition; the clear button is the one that may be absent.
    return m_pGestorPropuesta != nullptr && m_pChkContra != nullptr && m_pBotonEnviar != nullptr &&
           m_pTextComposicion != nullptr && m_pGestorPaneles != nullptr &&
           m_pBitmapFondoComparativa != nullptr && m_pTextComparativa != nullptr &&
           m_pTextValoracion != nullptr && m_pMapaPaises != nullptr && m_pBitmapBarraHostilidad != nullptr &&
           m_pTooltip != nullptr;
}

void CUIC_VentanaDiplomacia::LeerDefinicion(const CSBNode& params)
{
    for (uint32_t i = 0; i < 5; ++i)
    {
        // A colour missing from the definition stays opaque black.
        uint32_t uColor = 0xFF000000u;
        if (params.HasKey(kColores[i]))
        {
            const CSBNode c = params.GetChild(kColores[i]);
            const auto Byte = [&c](const char* pszClave)
            { return static_cast<uint32_t>(c.GetChild(pszClave).GetInt(0)) & 0xFFu; };
            // Each component is cut to a byte, so an excessive value cannot spill into its
            // neighbour. R 255, G 128, B 0 give 0xFFFF8000.
            uColor |= Byte("R") << 16 | Byte("G") << 8 | Byte("B");
        }
        m_vColoresAmistad[i] = uColor;
    }
    const auto Punto = [&params](const char* pszClave)
    {
        const CSBNode p = params.GetChild(pszClave);
        return SPunto{p.GetChild("X").GetInt(0), p.GetChild("Y").GetInt(0)};
    };
    m_posicionBanderaLocal = Punto("POS_BANDERA_LOCAL");
    m_posicionBanderaDestino = Punto("POS_BANDERA_DESTINO");
    m_posicionMonedasLocal = Punto("POS_MONEDAS_LOCAL");
    m_posicionMonedasDestino = Punto("POS_MONEDAS_DESTINO");

    // The piles are read all together or not at all, because a pile's size is its position in the
    // vector and a gap would shift the larger ones.
    bool bMontones = true;
    for (const char* pszClave : kMontones)
        bMontones = bMontones && params.HasKey(pszClave);
    if (bMontones)
    {
        m_vParamsBmpMonedas.clear();
        for (const char* pszClave : kMontones)
        {
            CUIC_Bitmap::sUICBitmapInitParams bitmap;
            if (!ReadBitmapParams(params.GetChild(pszClave), bitmap))
            {
                // A pile that cannot be read shows no piles at all rather than the wrong size.
                m_vParamsBmpMonedas.clear();
                break;
            }
            m_vParamsBmpMonedas.push_back(bitmap);
        }
    }
    for (const char* pszClave : kLimites)
        if (params.HasKey(pszClave))
            m_vRangosMontonesMonedas.push_back(params.GetChild(pszClave).GetInt(0));
    if (params.HasKey("TEXTOS_COMPARATIVA"))
    {
        const CSBNode textos = params.GetChild("TEXTOS_COMPARATIVA");
        m_vRangosComparativa.reserve(textos.GetCount());
        for (uint32_t i = 0; i < textos.GetCount(); ++i)
        {
            const CSBNode t = textos.GetChildAt(i);
            // An entry without both its range and its text is skipped. A negative range is raised
            // to 0 before the conversion, as -1 would otherwise become 4294967295.
            if (t.HasKey("RANGO") && t.HasKey("TEXTO"))
                m_vRangosComparativa.push_back(
                    {static_cast<uint32_t>(std::max(0, t.GetChild("RANGO").GetInt(0))),
                     t.GetChild("TEXTO").GetValueHandle()});
        }
    }
}

// This only forgets the pointers and destroys nothing. It serves both Stop and a failed Start.
void CUIC_VentanaDiplomacia::OlvidarControles()
{
    m_pMapaPaises = nullptr;
    m_pGestorFocus = nullptr;
    m_pGestorPropuesta = nullptr;
    m_pChkContra = nullptr;
    m_pTextComposicion = nullptr;
    m_pBotonEnviar = m_pBotonBorrar = nullptr;
    m_pBitmapBarraHostilidad = m_pBitmapFondoComparativa = nullptr;
    m_pGestorPaneles = nullptr;
    m_pTextComparativa = nullptr;
    m_pTextValoracion = nullptr;
    m_pTooltip = nullptr;
    m_pBitmapBanderaJugador = m_pBitmapBanderaDestinatario = nullptr;
    m_pBitmapMontonMonedasLocal = m_pBitmapMontonMonedasDestino = nullptr;
}

void CUIC_VentanaDiplomacia::Stop()
{
    // This makes a second Stop, or one after a failed Start, harmless.
    if (!m_bStarted)
        return;
    CUIC_Dialogo::Stop();
    m_bStarted = false;
    // The dialog's window owned the controls and the comparison's bitmaps.
    OlvidarControles();
    // The choices go back to nobody and nothing, so that a later Start does not begin with a
    // receiver or proposal from the previous use.
    m_uIDJugador = m_uIdDestinatario = m_uIdContraDest = m_uIdProvincia = 0;
    m_uPropuestaID = 0;
    m_estadoMapa = MAPA_NADA;
    m_bIgnoraMensajes = m_bShowPanelComparativa = m_bComercioOfreciendo = false;
}

void CUIC_VentanaDiplomacia::Update()
{
    // The dialog's own step runs its delayed fade-in and its closing after the fade-out.
    CUIC_Dialogo::Update();
}

void CUIC_VentanaDiplomacia::Resume()
{
    CUIC_Dialogo::Resume();
}

void CUIC_VentanaDiplomacia::Suspend()
{
    CUIC_Dialogo::Suspend();
}

void CUIC_VentanaDiplomacia::SetJugador(uint32_t uIDJugador)
{
    m_uIDJugador = uIDJugador;
    // The message being made is updated as well, as it may already exist; SeleccionarPropuesta
    // later takes the sender of each new message from m_uIDJugador.
    m_MensajeActual.uIDJugadorEmisor = uIDJugador;
}

void CUIC_VentanaDiplomacia::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // The base is told in either case, but what follows touches controls, which exist only between
    // Start and Stop.
    if (!bActive || !m_bStarted)
        return;
    // The map's tooltip shows only while the pointer is over a country.
    m_pTooltip->SetActive(false);
    // On an ordinary opening nothing is to be restored, and the options are asked anew from the
    // rules.
    if (!m_bEsperaTropas)
    {
        ReconstruirOpciones();
        return;
    }
    // Back from the troop selector: the proposal being made comes back as it was.
    const uint32_t uReceptor = m_uIdDestinatario;
    // The choices are copied before ReconstruirOpciones, which passes through SeleccionarPropuesta
    // and there replaces the message and clears the receiver.
    const uint32_t uPropuesta = m_uPropuestaID;
    const int32_t iDinero = m_MensajeActual.intercambio.recursos.iDinero;
    const CIdSet batallones = m_MensajeActual.oferta.setBatallones;
    const CIdSet barcos = m_MensajeActual.oferta.setBarcos;
    ReconstruirOpciones();
    // The order matters: selecting the proposal clears the receiver and lists the possible ones on
    // the map, and only then can the former receiver's group be pressed again.
    m_pGestorPropuesta->SelectOption(uPropuesta, false);
    SeleccionarPropuesta(uPropuesta);
    SeleccionarGrupo(uReceptor);
    if (CUIC_Spin* pSpin = GetSpin(kEOBT, kSPOR))
    {
        // The value is read back after being set, so the message carries what the spin really
        // holds should it have limited the amount.
        pSpin->SetValue(iDinero);
        m_MensajeActual.intercambio.recursos.iDinero = pSpin->GetValue();
    }
    // The units come last, since the new selection started with an empty offer. Picking a receiver
    // for this proposal leaves the send button off, so it is turned on here when there are units.
    m_MensajeActual.oferta.setBatallones = batallones;
    m_MensajeActual.oferta.setBarcos = barcos;
    if (!batallones.IsEmpty() || !barcos.IsEmpty())
        SetBotonEnviar(true);
    RecomponerMensaje();
}

// Proposals.

void CUIC_VentanaDiplomacia::ReconstruirOpciones()
{
    if (!m_bStarted)
        return;
    // Brings the window back to no proposal, with the options the rules allow now. It runs on
    // opening and after an answer that ends the proposal.
    m_uPropuestaID = 0;
    m_pGestorPropuesta->UncheckAllOptions();
    // All options are enabled before any is disabled; otherwise one refused earlier would stay off
    // after the rules had come to allow it.
    m_pGestorPropuesta->EnableAllOptions();
    // The table row is used without a null test, so each identifier in kOrdenReglas must also
    // stand in the proposal table. The truce is not in that list, and its option is not disabled
    // here.
    for (const uint32_t uId : kOrdenReglas)
        if (!m_pFuente->PuedeOfrecer(m_uIDJugador, BuscarPropuesta(uId)->tipo))
            m_pGestorPropuesta->DisableOption(uId);
    const CUIC_Boton* pMarcada = m_pGestorPropuesta->GetCheckedOption();
    // With nothing checked the identifier is 0, which matches no row and leaves the window
    // cleared, with -1 as the message kind.
    SeleccionarPropuesta(pMarcada != nullptr ? pMarcada->m_uFliID : 0);
}

// The window's common reset: it starts a new message and empties panels, map and label even when
// the proposal stays the same. That is why the clear button just calls it with the current
// identifier.
void CUIC_VentanaDiplomacia::SeleccionarPropuesta(uint32_t uPropuestaID)
{
    if (!m_bStarted)
        return;
    m_uPropuestaID = uPropuestaID;
    m_uIdDestinatario = m_uIdContraDest = m_uIdProvincia = 0;
    m_MensajeActual = TMensajeDiplomatico();
    m_MensajeActual.uIDJugadorEmisor = m_uIDJugador;
    m_bComercioOfreciendo = false;

    // The amounts and their limits are renewed before the panel manager is reset and a panel is
    // shown, so a panel appears with fresh values.
    ReiniciarPaneles();
    m_pGestorPaneles->Reset();
    OcultarComparativa();
    ReiniciarMapa();
    SetTexto(kLBDS, StrHandle(""));
    SetBotonEnviar(false);
    m_pChkContra->Suspend();
    ActualizarBarraHostilidad();

    const SPropuesta* pPropuesta = BuscarPropuesta(uPropuestaID);
    if (pPropuesta != nullptr)
    {
        // Marriage shows its comparison before its panel of amounts, the other compared kinds
        // after it. The two conditions exclude each other, so MostrarComparativa runs at most
        // once.
        if (pPropuesta->bComparativa && uPropuestaID == kCBMT)
            MostrarComparativa();
        if (pPropuesta->uPanel != 0)
            m_pGestorPaneles->MostrarEstilo(pPropuesta->uPanel);
        if (pPropuesta->bComparativa && uPropuestaID != kCBMT)
            MostrarComparativa();
        // War and the protection pact are addressed to blocs, the other kinds to single players;
        // for the truce nobody is listed.
        if (uPropuestaID == kCBDG || uPropuestaID == kCBPR)
            ListarBloques(uPropuestaID);
        else if (uPropuestaID != kCBTR)
            ListarDestinatarios(uPropuestaID);
        // The panel is shown but held until there is somebody to address: ElegirReceptor resumes
        // it.
        ReanudarPanel(false);
    }
    m_MensajeActual.tipo = pPropuesta != nullptr ? pPropuesta->tipo : -1;
    m_MensajeActual.uIDJugadorEmisor = m_uIDJugador;
    // Of the proposals only kCBPE goes out as a demand; its money is accordingly kept on the asked
    // side of the message.
    m_MensajeActual.bExigencia = uPropuestaID == kCBPE;
    // The message is composed even without a receiver; if no text results, the field is simply
    // blank.
    RecomponerMensaje();
}

void CUIC_VentanaDiplomacia::ReiniciarPaneles()
{
    // What the player offers is limited by its own stock, what it asks for by the treaty maximum.
    // In kEOBT the spin kSPOR holds money that is asked, hence iMaximo in its row.
    const sRiquezas riquezas = m_pFuente->GetRiquezas(m_uIDJugador);
    const int32_t iMaximo = m_pFuente->GetValorMaximoTratadosComerciales();
    const struct
    {
        uint32_t uPanel;
        uint32_t uSpin;
        int32_t iMax;
    } kSpins[] = {{kEORO, kSPOR, riquezas.iDinero},
                  {kEORT, kSPOR, riquezas.iDinero},
                  {kEOTU, kSPOR, riquezas.iDinero},
                  {kESOU, kSPOR, riquezas.iDinero},
                  {kEOBT, kSPOR, iMaximo},
                  {kEOBE, kSPOR, riquezas.iDinero},
                  {kECOM, kSPOR, riquezas.iDinero},
                  {kECOM, kSPOD, iMaximo},
                  {kECOM, kSPMP, riquezas.iMatPrimas},
                  {kECOM, kSPMD, iMaximo},
                  {kECOM, kSPCO, riquezas.iComida},
                  {kECOM, kSPCD, iMaximo}};
    for (const auto& s : kSpins)
        if (CUIC_Spin* pSpin = GetSpin(s.uPanel, s.uSpin))
        {
            // The maximum is kept from falling below the minimum, as it would with a stock smaller
            // than that. It is set before the value, so the value meets the new limits.
            pSpin->SetMax(std::max(pSpin->GetMin(), s.iMax));
            pSpin->SetValue(0);
        }
    // The number of turns depends on the receiver, so both labels show 0 until one is picked.
    for (const uint32_t uPanel : {kEORT, kEOTU})
        if (auto* pTexto = dynamic_cast<CUIC_Text*>(GetControlPanel(uPanel, kLBNT)))
            pTexto->SetText(StrHandle("0"));
}

void CUIC_VentanaDiplomacia::RecomponerMensaje()
{
    if (!m_bStarted)
        return;
    // The composition comes first in the condition because it is what fills hTexto. A failed
    // composition and an empty text are both shown as a blank field.
    const bool bCompuesto = m_pFuente->ComponerTexto(m_MensajeActual) && !Vacio(m_MensajeActual.hTexto);
    m_pTextComposicion->SetText(bCompuesto ? m_MensajeActual.hTexto : StrHandle(""));
    // The comparison depends on the same message, so it is renewed together with the text; a
    // method that changes the message therefore ends with RecomponerMensaje.
    ActualizarComparativa();
}

// Picks on the map.

void CUIC_VentanaDiplomacia::ElegirReceptor(uint32_t uIDJugador, bool bBloque)
{
    m_uIdDestinatario = uIDJugador;
    if (m_pFuente->ExisteJugador(uIDJugador))
        SetTexto(kLBDS,
                 Unir({StrHandle("LTEXT_DIPLOMACIA_DESTINATARIO"), StrHandle(" "),
                       bBloque ? NombreReceptor(uIDJugador) : m_pFuente->GetNombreJugador(uIDJugador)}));
    // A bloc as receiver completes a war or a pact. An alliance still needs its third player, so
    // its check box is released instead. Armistice, better relations, kCBPE and trade wait for an
    // amount, a province or units; the remaining kinds can be sent at once.
    if (bBloque)
        SetBotonEnviar(true);
    else if (m_uPropuestaID == kCBAL)
    {
        SetBotonEnviar(false);
        m_pChkContra->Resume();
    }
    else
        SetBotonEnviar(!(m_uPropuestaID == kCBAR || m_uPropuestaID == kCBMR || m_uPropuestaID == kCBPE ||
                         m_uPropuestaID == kCBTC));
    ReanudarPanel(true);
    // The receiver has to be in the message before it is recomposed below, since both text and
    // valuation depend on it.
    m_MensajeActual.uIDJugadorReceptor = uIDJugador;
    if (bBloque)
    {
        // Of the two bloc proposals only the pact has a duration; a declaration of war carries 0
        // turns.
        m_MensajeActual.uTurnos =
            m_uPropuestaID == kCBPR ? m_pFuente->GetTurnosProteccionMutua(m_uIDJugador, uIDJugador) : 0;
        if (auto* pTexto = dynamic_cast<CUIC_Text*>(GetControlPanel(kEORT, kLBNT)))
            pTexto->SetText(StrHandle(std::to_string(m_MensajeActual.uTurnos).c_str()));
    }
    else
    {
        // Among the proposals to single players only the passage permission, kCBPP, takes its
        // number of turns from the rules; the others carry 0.
        m_MensajeActual.uTurnos =
            m_uPropuestaID == kCBPP ? m_pFuente->GetTurnosPermisoPaso(m_uIDJugador, uIDJugador) : 0;
        if (auto* pTexto = dynamic_cast<CUIC_Text*>(GetControlPanel(kEOTU, kLBNT)))
            pTexto->SetText(StrHandle(std::to_string(m_MensajeActual.uTurnos).c_str()));
    }
    RecomponerMensaje();
}

void CUIC_VentanaDiplomacia::ElegirTercero(uint32_t uIDJugador)
{
    m_uIdContraDest = uIDJugador;
    // The label names both players, so it is left alone unless both exist.
    if (m_pFuente->ExisteJugador(m_uIdDestinatario) && m_pFuente->ExisteJugador(uIDJugador))
        SetTexto(kLBDS, Unir({StrHandle("LTEXT_DIPLOMACIA_DESTINATARIO"), StrHandle(" "),
                              m_pFuente->GetNombreJugador(m_uIdDestinatario), StrHandle(" "),
                              StrHandle("LTEXT_DIPLOMACIA_CONTRA"), StrHandle(" "),
                              m_pFuente->GetNombreJugador(uIDJugador)}));
    // The third player is the last thing an alliance lacks, so the proposal can be sent from here
    // on.
    SetBotonEnviar(true);
    ReanudarPanel(true);
    m_MensajeActual.uIDJugadorTercero = uIDJugador;
    RecomponerMensaje();
}

void CUIC_VentanaDiplomacia::SoltarProvincia()
{
    // The receiver is remembered because the map goes back from provinces to receivers: the field
    // is cleared, the list shown again and the same group pressed, which picks it anew.
    const uint32_t uReceptor = m_uIdDestinatario;
    m_uIdDestinatario = 0;
    // War and the pact list blocs, as in SeleccionarPropuesta, so that the remembered receiver is
    // sought in the same kind of list.
    if (m_uPropuestaID == kCBDG || m_uPropuestaID == kCBPR)
        ListarBloques(m_uPropuestaID);
    else
        ListarDestinatarios(m_uPropuestaID);
    SeleccionarGrupo(uReceptor);
    m_uIdProvincia = 0;
    // Both sides are emptied, because in a trade the province may have been either offered or
    // asked.
    m_MensajeActual.oferta.setProvincias.Clear();
    m_MensajeActual.intercambio.setProvincias.Clear();
}

void CUIC_VentanaDiplomacia::SeleccionarGrupo(uint32_t uGrupo)
{
    // The map reports the pressed group back, which picks it as a click would.
    if (uGrupo != 0)
        m_pMapaPaises->PressGroupByIdx(uGrupo);
}

// Check boxes and spins.

void CUIC_VentanaDiplomacia::OnCheck(uint32_t uSender)
{
    if (uSender == kCBCN)
    {
        // Either way the box is turned, the former third player no longer holds, and the proposal
        // cannot be sent until it is complete again.
        m_uIdContraDest = 0;
        SetBotonEnviar(false);
        if (m_pChkContra->IsChecked())
            ListarTerceros(m_uPropuestaID);
        else
        {
            // Unchecking starts the alliance over, which clears the receiver and the amounts; the
            // receiver alone is saved and picked again.
            const uint32_t uReceptor = m_uIdDestinatario;
            SeleccionarPropuesta(m_uPropuestaID);
            SeleccionarGrupo(uReceptor);
        }
    }
    else if (uSender == kCBCT)
    {
        if (Marcado(kECOM, kCBCT))
        {
            // This box asks for one of the receiver's provinces, so the map lists those. The box
            // for an own province is unchecked, since a trade has a province on one side only.
            ListarProvincias(m_uPropuestaID, m_uIdDestinatario);
            if (CUIC_CheckBox* p = GetCheck(kECOM, kCBPT); p != nullptr && !p->IsSuspended())
                p->Unselect();
        }
        else
            SoltarProvincia();
        // The call stands for a touch of the offered money, so the trade is set up as buying:
        // money for the province.
        ReglaSpin(kSPOR);
    }
    else if (uSender == kCBPT)
    {
        // The box for an own province exists in the armistice panel and in the trade panel, and
        // the proposal tells which of the two is meant.
        const uint32_t uPanel = m_uPropuestaID == kCBAR ? kEOBE : kECOM;
        if (Marcado(uPanel, kCBPT))
        {
            ListarProvincias(m_uPropuestaID, m_uIDJugador);
            if (CUIC_CheckBox* p = uPanel == kECOM ? GetCheck(kECOM, kCBCT) : nullptr;
                p != nullptr && !p->IsSuspended())
                p->Unselect();
        }
        else
            SoltarProvincia();
        // In a trade, giving a province counts as selling, so the rule is run as if the asked
        // money had been touched.
        if (m_uPropuestaID == kCBTC)
            ReglaSpin(kSPOD);
    }
    else if (uSender == kCBUL)
    {
        // The ultimatum box also exists in two panels: that of the alliance and that of the
        // passage permission.
        m_MensajeActual.bUltimatum = Marcado(m_uPropuestaID == kCBAL ? kESOU : kEOTU, kCBUL);
        RecomponerMensaje();
    }
    else if (uSender == kGCPR)
    {
        // If the click unchecked the current option, nothing is checked any more; the option is
        // then marked again, so the window does not remain without a proposal. In both cases the
        // proposal starts over.
        const CUIC_Boton* pMarcada = m_pGestorPropuesta->GetCheckedOption();
        uint32_t uPropuesta = m_uPropuestaID;
        if (pMarcada != nullptr)
            uPropuesta = pMarcada->m_uFliID;
        else
            m_pGestorPropuesta->SelectOption(uPropuesta, false);
        SeleccionarPropuesta(uPropuesta);
    }
}

// Carries the amounts of the current panel into the message. The values are read from the spins
// and not from the notification, so OnCheck can also call this without any spin having moved.
void CUIC_VentanaDiplomacia::ReglaSpin(uint32_t uSpin)
{
    sRiquezas& oferta = m_MensajeActual.oferta.recursos;
    switch (m_uPropuestaID)
    {
    case kCBAL:
        oferta.iDinero = Valor(kESOU, kSPOR);
        break;
    case kCBPP:
        oferta.iDinero = Valor(kEOTU, kSPOR);
        break;
    case kCBPR:
        oferta.iDinero = Valor(kEORT, kSPOR);
        break;
    case kCBMR:
        oferta.iDinero = Valor(kEORO, kSPOR);
        // Better relations are bought with money alone, so an amount of 0 leaves nothing to send.
        SetBotonEnviar(oferta.iDinero > 0);
        break;
    case kCBMT:
        oferta.iDinero = Valor(kEORO, kSPOR);
        break;
    case kCBAR:
        oferta.iDinero = Valor(kEOBE, kSPOR);
        ActualizarBotonEnviar();
        break;
    case kCBPE:
        // Here the money is what the player asks for, so it goes to the exchange and not to the
        // offer.
        m_MensajeActual.intercambio.recursos.iDinero = Valor(kEOBT, kSPOR);
        break;
    case kCBTC:
        // Only the trade needs to know which spin was touched, because that decides between buying
        // and selling.
        ReglaComercio(uSpin);
        break;
    default:
        break;
    }
    RecomponerMensaje();
}

void CUIC_VentanaDiplomacia::ReglaComercio(uint32_t uSpin)
{
    TRecursosIntercambio& oferta = m_MensajeActual.oferta;
    TRecursosIntercambio& intercambio = m_MensajeActual.intercambio;
    // The touched spin gives the direction: offered raw materials, offered food or asked money
    // mean selling, the other three buying. The two directions exclude each other, and the code
    // below suspends the other one's controls.
    if (uSpin == kSPCO || uSpin == kSPMP || uSpin == kSPOD)
    {
        // Selling: goods offered for money.
        if (m_bComercioOfreciendo)
        {
            // On a change from buying to selling, the province that was asked for is dropped, as
            // it belongs to the other direction.
            m_bComercioOfreciendo = false;
            m_uIdProvincia = 0;
            intercambio.setProvincias.Clear();
        }
        // Without a marked province the map has to show receivers and not provinces, and
        // SoltarProvincia brings it back to them.
        if (!Marcado(kECOM, kCBPT))
            SoltarProvincia();
        EnMarcha(kECOM, kCBPT, true);
        EnMarcha(kECOM, kCBCT, false);
        // The amounts of the other direction return to their minimum, so that the trade does not
        // carry money both ways.
        ResetSpin(kECOM, kSPOR);
        for (const uint32_t u : {kSPMD, kSPCD})
        {
            EnMarcha(kECOM, u, false);
            ResetSpin(kECOM, u);
        }
        EnMarcha(kECOM, kSPMP, true);
        EnMarcha(kECOM, kSPCO, true);
    }
    else
    {
        // Buying: money offered for goods.
        if (!m_bComercioOfreciendo)
        {
            m_bComercioOfreciendo = true;
            m_uIdProvincia = 0;
            // This mirrors the selling branch: the province offered until now is dropped.
            oferta.setProvincias.Clear();
        }
        if (!Marcado(kECOM, kCBCT))
            SoltarProvincia();
        EnMarcha(kECOM, kCBCT, true);
        EnMarcha(kECOM, kCBPT, false);
        ResetSpin(kECOM, kSPOD);
        for (const uint32_t u : {kSPMP, kSPCO})
        {
            EnMarcha(kECOM, u, false);
            ResetSpin(kECOM, u);
        }
        EnMarcha(kECOM, kSPMD, true);
        EnMarcha(kECOM, kSPCD, true);
    }
    // All six amounts are read after the resets, so the message agrees with the panel. Selling 20
    // raw materials for 100 gives 20 in the offer and 100 in the exchange, with the other
    // direction at its spins' minimum.
    oferta.recursos.iDinero = Valor(kECOM, kSPOR);
    oferta.recursos.iMatPrimas = Valor(kECOM, kSPMP);
    oferta.recursos.iComida = Valor(kECOM, kSPCO);
    intercambio.recursos.iDinero = Valor(kECOM, kSPOD);
    intercambio.recursos.iMatPrimas = Valor(kECOM, kSPMD);
    intercambio.recursos.iComida = Valor(kECOM, kSPCD);
    ActualizarBotonEnviar();
}

void CUIC_VentanaDiplomacia::ActualizarBotonEnviar()
{
    const TRecursosIntercambio& oferta = m_MensajeActual.oferta;
    // An armistice may be one-sided: it is enough to offer money or a province, and nothing needs
    // to be asked in return.
    if (m_uPropuestaID == kCBAR)
    {
        SetBotonEnviar(oferta.recursos.iDinero > 0 || !oferta.setProvincias.IsEmpty());
        return;
    }
    const auto Algo = [](const TRecursosIntercambio& r)
    {
        return r.recursos.iDinero > 0 || r.recursos.iMatPrimas > 0 || r.recursos.iComida > 0 ||
               !r.setProvincias.IsEmpty();
    };
    // A trade needs something on both sides: 100 money offered with nothing asked keeps the button
    // off, while one asked province is enough to turn it on.
    SetBotonEnviar(Algo(m_MensajeActual.intercambio) && Algo(oferta));
}

// Sending and the answers.

void CUIC_VentanaDiplomacia::EnviarPropuesta()
{
    if (!m_bStarted)
        return;
    // Only a declaration of war asks for confirmation; other proposals go out directly.
    if (m_MensajeActual.tipo != kMdDeclaracionGuerra)
    {
        Enviar();
        return;
    }
    const bool bTemprana = m_pFuente->IsDeclaracionTemprana(m_uIDJugador, m_uIdDestinatario);
    // The name is the bloc's when the receiver has one, because the war is declared on the whole
    // bloc chosen on the map.
    const StrHandle hNombre = GetLocalizedText(NombreReceptor(m_uIdDestinatario));
    const StrHandle hTexto =
        bTemprana ? Formatear("LTEXT_DIPLOMACIA_DECLARACION_GUERRA_CONFIRMACION_TEMPRANA", hNombre,
                              m_pFuente->GetTurnosDeclaracionTemprana(m_uIDJugador, m_uIdDestinatario))
                  : Formatear("LTEXT_DIPLOMACIA_DECLARACION_GUERRA_CONFIRMACION", hNombre);
    // Nothing has been sent yet at this point: OnCierreCaja calls Enviar when this box is closed
    // with yes. Until then the message and the receiver have to stay as they are.
    Caja(kCONF, "LTEXT_DIPLOMACIA_DECLARACION_GUERRA", hTexto, kBotonesSiNo);
}

void CUIC_VentanaDiplomacia::Enviar()
{
    // This is asked before anything is applied and before a bloc's receiver is replaced, so the
    // answer concerns the same receiver as the confirmation did.
    const bool bTemprana = m_MensajeActual.tipo == kMdDeclaracionGuerra &&
                           m_pFuente->IsDeclaracionTemprana(m_uIDJugador, m_uIdDestinatario);
    m_MensajeActual.contexto = kCtOfrecer;
    m_MensajeActual.uNumOfertas = 1;
    // The message counts as received in the next turn: sent in turn 12, it carries 13.
    m_MensajeActual.uTurnoRecepcion = m_pFuente->GetTurnoActual() + 1;
    if (m_uPropuestaID == kCBPR || m_uPropuestaID == kCBDG)
    {
        // The pick on the map stood for a bloc, but a message has one receiver. The member chosen
        // here replaces it both in the window and in the message, so that Responder names the
        // player who was really addressed.
        m_uIdDestinatario = ElegirReceptorBloque(m_uIdDestinatario, m_uPropuestaID);
        m_MensajeActual.uIDJugadorReceptor = m_uIdDestinatario;
    }
    if (m_pFuente->IsConIA())
        Responder(m_pFuente->EvaluarMensaje(m_MensajeActual), bTemprana, false);
    else
    {
        // Without computer players every proposal is accepted at once, and applied once.
        m_MensajeActual.contexto = kCtAceptar;
        // The message is applied here, and the last argument of Responder tells it not to do so a
        // second time.
        m_pFuente->AplicarMensaje(m_MensajeActual);
        Responder(0, bTemprana, true);
    }
}

void CUIC_VentanaDiplomacia::Responder(uint32_t uRespuesta, bool bTemprana, bool bAplicado)
{
    // The names are fetched before the message is applied and the options rebuilt, as the
    // rebuilding clears the receiver.
    const StrHandle hNombre = GetLocalizedText(NombreJugador(m_uIdDestinatario));
    const StrHandle hBloque = m_pFuente->GetNombreBloque(m_uIdDestinatario);
    const auto Rechazo = [&](const char* pszTexto)
    { Caja(kDRMD, "LTEXT_MENSAJE_RECHAZADO", Formatear(pszTexto, hNombre), kBotonesOK); };
    // Codes 0 and 1 settle the proposal, 2 to 4 call it impossible, 5 invites a counter-offer and
    // 6 puts it under study. Any other code, such as the 7 of a receiver without a controller,
    // opens no box.
    switch (uRespuesta)
    {
    case 0:
    {
        const bool bGuerra = m_MensajeActual.tipo == kMdDeclaracionGuerra;
        StrHandle hTexto;
        // A war names the enemy's bloc if there is one, while other proposals name the player who
        // accepted.
        if (bGuerra)
            hTexto = Formatear(bTemprana ? "LTEXT_NG_ACEPTAR_DECLARACIONGUERRA_TEMPRANA"
                                         : "LTEXT_NG_GUERRA_DECLARACION_PROPIA",
                               Vacio(hBloque) ? hNombre : GetLocalizedText(hBloque));
        else
            hTexto = Formatear("LTEXT_NG_LTEXT_NG_ACEPTAR_OFERTADIPLOMATICA", hNombre);
        // A war is not a proposal the enemy accepts: its box is titled as the declaration it is.
        Caja(kDRMD, bGuerra ? "LTEXT_DIPLOMACIA_DECLARACION_GUERRA" : "LTEXT_MENSAJE_ACEPTADO", hTexto, kBotonesOK);
        if (!bAplicado)
        {
            m_MensajeActual.contexto = kCtAceptar;
            // The order matters: the application needs the message intact, and ReconstruirOpciones
            // then replaces it and asks the rules about the state after the agreement.
            m_pFuente->AplicarMensaje(m_MensajeActual);
        }
        ReconstruirOpciones();
        Sonido("S_FXUI_DIPLOMATICO_OK");
        break;
    }
    case 1:
        Rechazo("LTEXT_NG_LTEXT_NG_RECHAZAR_OFERTADIPLOMATICA");
        // A rejection carries its hostility effects.
        m_MensajeActual.contexto = kCtRechazar;
        // As with an acceptance, this precedes ReconstruirOpciones, which would leave an empty
        // message to apply.
        m_pFuente->AplicarMensaje(m_MensajeActual);
        ReconstruirOpciones();
        Sonido("S_FXUI_DIPLOMATICO_NO");
        break;
    // For codes 2 to 4 nothing is applied and the options are not rebuilt, so the proposal stays
    // in the window and can be changed and sent again.
    case 2:
        Rechazo("LTEXT_NG_OFERTA_IMPOSIBLE_EJERCITOS");
        Sonido("S_FXUI_DIPLOMATICO_NO");
        break;
    case 3:
        Rechazo("LTEXT_NG_OFERTA_IMPOSIBLE_PROVINCIA");
        Sonido("S_FXUI_DIPLOMATICO_NO");
        break;
    case 4:
        Rechazo("LTEXT_NG_OFERTA_IMPOSIBLE_SINRECURSO");
        Sonido("S_FXUI_DIPLOMATICO_NO");
        break;
    case 5:
        // This box brings its own two buttons. The first rejects and makes OnCierreCaja rebuild
        // the options; the second leaves the proposal standing, to be altered into a
        // counter-offer.
        Caja(kDRMD, "LTEXT_MENSAJE_RECHAZADO",
             Formatear("LTEXT_NG_LTEXT_NG_RECHAZAR_OFERTADIPLOMATICA", hNombre), kBotonesAnyadidos,
             {StrHandle("LTEXT_NG_RECHAZAR_MENSAJE_DIPLOMATICO"),
              StrHandle("LTEXT_NG_CONTRAOFERTAR_MENSAJE_DIPLOMATICO")});
        Sonido("S_FXUI_DIPLOMATICO_NO");
        break;
    case 6:
        Rechazo("LTEXT_NG_AYUDAMILITAR_ESTUDIO");
        break;
    default:
        break;
    }
    // Sent after each answer, since an applied message may have moved money or goods; after the
    // others it merely repeats the same figures.
    EnviarAlReceptor(MSG_UPDATE_PANEL_RIQUEZAS);
}

void CUIC_VentanaDiplomacia::OnCierreCaja(const sUIMsg& msg)
{
    Sonido("S_FXSELECCION_CERRAR_INFORMACION");
    // The sender is the identifier the box was opened with. Closing the information box, or
    // answering no to the war, matches neither case and has no effect beyond the sound.
    if (msg.uSender == kCONF && msg.Param(1) == BUTTON_YES)
        Enviar();
    else if (msg.uSender == kDRMD && msg.Param(1) == BUTTON_ADDED_FIRST)
        ReconstruirOpciones();
}

// Messages.

void CUIC_VentanaDiplomacia::OnChildMessage(sUIMsg& msg)
{
    // Before Start and after Stop the control pointers are null, so messages go straight to the
    // base.
    if (!m_bStarted)
    {
        CUIC_Dialogo::OnChildMessage(msg);
        return;
    }
    // While a tutorial sequence runs, its script sees each message first. A message it blocks ends
    // here and does not reach the base dialog either.
    if (const svcGestorVentanaTutorial* pTutorial = m_Tutorial.Get();
        pTutorial != nullptr && pTutorial->m_pLuaManagerTutorial != nullptr &&
        pTutorial->m_pLuaManagerTutorial->IsSequencing())
    {
        pTutorial->m_pLuaManagerTutorial->OnUIMessage(msg);
        if (pTutorial->m_pLuaManagerTutorial->IsUIMessageBlocked(msg))
            return;
    }
    switch (msg.uMsg)
    {
    case MSG_MOUSE_MOVE:
        m_pTooltip->SetPosition(static_cast<int32_t>(msg.Param(1)), static_cast<int32_t>(msg.Param(2)));
        break;
    case MSG_MOUSE_R_RELEASE:
        // The right button on an option explains the proposal without selecting it; the option's
        // identifier comes in the first parameter.
        if (const SPropuesta* p = msg.uSender == kGCPR ? BuscarPropuesta(msg.Param(1)) : nullptr)
        {
            Caja(kINFO, p->pszTitulo, StrHandle(p->pszDescripcion), kBotonesOK);
            Sonido("S_FXSELECCION_DESPLEGAR_INFORMACION");
        }
        break;
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
        if (msg.Param(1) == kKeyEscape)
            if (CUIC* pCancelar = GetButton(BUTTON_CANCELAR))
            {
                // Escape is passed to the cancel button, both the press and the release. A copy is
                // altered, because the original still goes to the base with its own sender.
                sUIMsg copia = msg;
                copia.uSender = BUTTON_CANCELAR;
                pCancelar->OnChildMessage(copia);
            }
        break;
    case MSG_GAME_BUTTON_RELEASE:
        // Clearing means selecting the same proposal again, which empties the receiver and the
        // amounts.
        if (msg.uSender == kBTBO)
            SeleccionarPropuesta(m_uPropuestaID);
        else if (msg.uSender == kBTEN)
            EnviarPropuesta();
        else if (msg.uSender == kBTET)
        {
            // The flag is what makes SetActive restore this proposal when the window comes back
            // from the troop selector.
            m_bEsperaTropas = true;
            sUIMsg cierre;
            cierre.uMsg = MSG_GAME_CLOSE_DIALOGO;
            cierre.uSender = m_uFliID;
            // The reason for closing travels in the first parameter, so that this closing can be
            // told from an ordinary one. The message goes straight to the base, hence the case for
            // closings below does not handle it here.
            cierre.Param(1) = kBTET;
            CUIC_Dialogo::OnChildMessage(cierre);
            return;
        }
        break;
    case MSG_GAME_SPIN_UP:
    case MSG_GAME_SPIN_DOWN:
    case MSG_GAME_SPIN_VALUE_CHANGED:
        if (EsSpin(msg.uSender))
            ReglaSpin(msg.uSender);
        break;
    case MSG_GAME_CLOSE_DIALOGO:
        // The closings of the window's own boxes are dealt with here and not passed on to the base
        // dialog.
        if (msg.uSender == kCONF || msg.uSender == kDRMD || msg.uSender == kINFO)
        {
            OnCierreCaja(msg);
            return;
        }
        // Closed otherwise than for the troop selector: nothing waits for units.
        if (msg.uSender == m_uFliID && msg.Param(1) != kBTET)
            m_bEsperaTropas = false;
        break;
    case MSG_GAME_CHECKBOX_PUSHED:
        OnCheck(msg.uSender);
        break;
    case CUIC_MapaPaises::MSG_MAPA_PAISES_SELECCION:
    case CUIC_MapaPaises::MSG_MAPA_PAISES_PULSACION:
        if (msg.uSender == kMAPP)
            OnMapa(msg);
        break;
    default:
        break;
    }
    // Messages that did not return above also go to the base, including those this window has
    // already acted upon.
    CUIC_Dialogo::OnChildMessage(msg);
}

// Replaces the battalions on offer by the given ones. Each is checked against the rules for the
// current receiver, and refused ones are left out without notice; without a receiver none is
// accepted.
void CUIC_VentanaDiplomacia::AnyadirBatallonesOferta(const std::vector<uint32_t>& batallones)
{
    m_MensajeActual.oferta.setBatallones.Clear();
    for (const uint32_t uID : batallones)
        if (m_uIdDestinatario != 0 && m_pFuente != nullptr &&
            m_pFuente->PuedeOfrecerEfectivo(uID, 0, m_uIdDestinatario))
            m_MensajeActual.oferta.setBatallones.Insert(uID);
    // Ships count as well, because the two lists are handed over separately and an empty one must
    // not disable an offer the other one fills.
    SetBotonEnviar(!m_MensajeActual.oferta.setBatallones.IsEmpty() ||
                   !m_MensajeActual.oferta.setBarcos.IsEmpty());
    RecomponerMensaje();
}

void CUIC_VentanaDiplomacia::AnyadirBarcosOferta(const std::vector<uint32_t>& barcos)
{
    m_MensajeActual.oferta.setBarcos.Clear();
    // The counterpart for ships differs in the unit kind it asks the rules about: 1 instead of 0.
    for (const uint32_t uID : barcos)
        if (m_uIdDestinatario != 0 && m_pFuente != nullptr &&
            m_pFuente->PuedeOfrecerEfectivo(uID, 1, m_uIdDestinatario))
            m_MensajeActual.oferta.setBarcos.Insert(uID);
    SetBotonEnviar(!m_MensajeActual.oferta.setBatallones.IsEmpty() ||
                   !m_MensajeActual.oferta.setBarcos.IsEmpty());
    RecomponerMensaje();
}

// Helpers.

CUIC_MessageBox* CUIC_VentanaDiplomacia::GetCajaAbierta() const
{
    return m_CommonMB.Get() != nullptr ? m_CommonMB.Get()->GetOpenBox() : nullptr;
}

CUIC* CUIC_VentanaDiplomacia::GetControlPanel(uint32_t uPanel, uint32_t uControl) const
{
    // Null when there is no panel manager. GetSpin and GetCheck pass a null on through their
    // dynamic_cast, so a panel lacking a control is tolerated by the helpers that read or set it.
    return m_pGestorPaneles != nullptr ? m_pGestorPaneles->GetControlEstilo(uPanel, uControl) : nullptr;
}

CUIC_Spin* CUIC_VentanaDiplomacia::GetSpin(uint32_t uPanel, uint32_t uControl) const
{
    return dynamic_cast<CUIC_Spin*>(GetControlPanel(uPanel, uControl));
}

CUIC_CheckBox* CUIC_VentanaDiplomacia::GetCheck(uint32_t uPanel, uint32_t uControl) const
{
    return dynamic_cast<CUIC_CheckBox*>(GetControlPanel(uPanel, uControl));
}

int32_t CUIC_VentanaDiplomacia::Valor(uint32_t uPanel, uint32_t uSpin) const
{
    const CUIC_Spin* pSpin = GetSpin(uPanel, uSpin);
    // A missing spin counts as 0, the same as an amount nobody entered.
    return pSpin != nullptr ? pSpin->GetValue() : 0;
}

bool CUIC_VentanaDiplomacia::Marcado(uint32_t uPanel, uint32_t uCheck) const
{
    const CUIC_CheckBox* pCheck = GetCheck(uPanel, uCheck);
    return pCheck != nullptr && pCheck->IsChecked();
}

void CUIC_VentanaDiplomacia::ResetSpin(uint32_t uPanel, uint32_t uSpin)
{
    if (CUIC_Spin* pSpin = GetSpin(uPanel, uSpin))
        pSpin->SetValue(pSpin->GetMin());
}

void CUIC_VentanaDiplomacia::EnMarcha(uint32_t uPanel, uint32_t uControl, bool bEnMarcha)
{
    CUIC* pControl = GetControlPanel(uPanel, uControl);
    if (pControl == nullptr)
        return;
    // An active control is resumed and an inactive one suspended; OnCheck relies on this when it
    // leaves a suspended check box alone.
    if (bEnMarcha)
        pControl->Resume();
    else
        pControl->Suspend();
}

void CUIC_VentanaDiplomacia::ReanudarPanel(bool bReanudar)
{
    m_pGestorPaneles->ReanudarEstilo(bReanudar);
}

void CUIC_VentanaDiplomacia::SetBotonEnviar(bool bActivo)
{
    if (bActivo)
        m_pBotonEnviar->Resume();
    else
        m_pBotonEnviar->Suspend();
}

void CUIC_VentanaDiplomacia::SetTexto(uint32_t uId, const StrHandle& hTexto)
{
    CUIC* pControl = GetControl(uId);
    // A label may be of either text class, and the cast finds out which. A control that is missing
    // or of another class is passed over.
    if (auto* pWrap = dynamic_cast<CUIC_WrapText*>(pControl))
        pWrap->SetText(hTexto);
    else if (auto* pTexto = dynamic_cast<CUIC_Text*>(pControl))
        pTexto->SetText(hTexto);
}

StrHandle CUIC_VentanaDiplomacia::NombreJugador(uint32_t uIDJugador) const
{
    // The result may be a localisation key, as for an unknown player, so callers localise it
    // before showing it.
    return m_pFuente->ExisteJugador(uIDJugador) ? m_pFuente->GetNombreJugador(uIDJugador)
                                                : StrHandle("LTEXT_JUGADOR_DESCONOCIDO");
}

StrHandle CUIC_VentanaDiplomacia::NombreReceptor(uint32_t uIDJugador) const
{
    const StrHandle hBloque = m_pFuente->GetNombreBloque(uIDJugador);
    // A player without a bloc is named by its own name, so the result can be used for a receiver
    // of either sort.
    return Vacio(hBloque) ? NombreJugador(uIDJugador) : hBloque;
}

void CUIC_VentanaDiplomacia::Caja(uint32_t uId, const char* pszTitulo, const StrHandle& hTexto,
                                  uint32_t uBotones, const std::vector<StrHandle>& anyadidos)
{
    // The window passes itself and uId, and the closing comes back with uId as sender. Without the
    // box service nothing opens, so a war waiting for its confirmation is not sent.
    if (svcCommonMB* pCajas = m_CommonMB.Get())
        pCajas->ShowMessageBoxSmall(this, uId, StrHandle(pszTitulo), hTexto, svcCommonMB::MB_NORMAL, uBotones,
                                    anyadidos, CUIC_Bitmap::sUICBitmapInitParams());
}

void CUIC_VentanaDiplomacia::Sonido(const char* pszNombre)
{
    // The sound port is optional; without it the window works silently.
    if (IUISound* pSonido = GetUIPorts().pSound)
        pSonido->Play(StrHandle(pszNombre), 1.0f);
}

void CUIC_VentanaDiplomacia::EnviarAlReceptor(uint32_t uMsg)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    // The window's own identifier is the sender, so the recipient can tell which dialog the
    // message comes from.
    msg.uSender = m_uFliID;
    SendMessage(msg);
}
