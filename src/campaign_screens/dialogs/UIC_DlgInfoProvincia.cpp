// The province information dialogs: what each shows of a land or sea province, and the great powers'
// relations with a land province's sovereign.
#include "campaign_screens/dialogs/UIC_DlgInfoProvincia.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Open fills in what belongs to one province, namely name, description, production and pictures,
// while SetActive refreshes the relation bars and power buttons whenever the dialog becomes
// active. Both dialogs keep the province's id and ask the map service for the object, so a failed
// lookup is handled as a null province. In the land dialog m_bMaritima is settled early in Open,
// and production, flag and relations all branch on it. Hostility figures pass through the
// info_provincia helpers before they reach a bar or a text.
constexpr uint32_t kBMPE = FourCC("BMPE");
constexpr uint32_t kBMCI = FourCC("BMCI");
constexpr uint32_t kWTNP = FourCC("WTNP");
constexpr uint32_t kWTINProvincia = FourCC("WTIN");

/// A great power's controls in the province dialog.
struct SFilaPotencia
{
    // The definition key finds the player at run time, and the three ids find that player's bar,
    // button and text among the dialog's controls.
    const char* pszDef;
    uint32_t uBarra, uBoton, uTexto;
};
// ShowRelaciones and SeleccionarBotonesJugador both walk this table, so a row added here takes
// part in bars, texts and buttons at once.
constexpr SFilaPotencia kPotencias[] = {
    {"JUG_AUSTRIA", FourCC("BPAU"), FourCC("BTAU"), FourCC("WTAU")},
    {"JUG_PRUSIA", FourCC("BPPR"), FourCC("BTPR"), FourCC("WTPR")},
    {"JUG_FRANCIA", FourCC("BPFR"), FourCC("BTFR"), FourCC("WTFR")},
    {"JUG_RUSIA", FourCC("BPRU"), FourCC("BTRU"), FourCC("WTRU")},
    {"JUG_GRAN_BRETANYA", FourCC("BPGB"), FourCC("BTGB"), FourCC("WTGB")},
};

// The array reference fixes the size at two, X then Y. A coordinate without a value falls back to
// 0, which is the dialog's own edge.
void LeerPuntoInfo(const CSBNode& params, const char* pszClave, int32_t (&punto)[2])
{
    const CSBNode nodo = params.GetChild(pszClave);
    punto[0] = nodo.GetChild("X").GetInt(0);
    punto[1] = nodo.GetChild("Y").GetInt(0);
}

// Relation is the reverse of hostility: 30 gives 70, 130 gives -30 and is clamped to 0, and -20
// gives 120 and is clamped to 100. NaN and infinities give 0, which also keeps the callers' casts
// to unsigned in range.
float RelacionDe(float fHostilidad)
{
    const float f = 100.0f - fHostilidad;
    return std::isfinite(f) ? std::clamp(f, 0.0f, 100.0f) : 0.0f;
}

/// The scenario picture of the province's definition, "ESCENARIO_" and its identifier, when that style
/// exists.
StrHandle EstiloEscenario(const svcIdxDefsConverter* pConverter, const CProvincia& provincia)
{
    if (pConverter == nullptr)
        return StrHandle();
    const StrHandle& hID = pConverter->GetIDFromIdx(provincia.GetIdxIDDef(), DEFCTX_PROVINCIAS);
    // Without an identifier the name would be the bare prefix, so no style is looked for.
    if (!hID || hID.Text()[0] == '\0')
        return StrHandle();
    const StrHandle hEstilo(std::string("ESCENARIO_") + hID.Text());
    // An empty handle tells both Open methods to add no picture at all, so there is no default
    // scenario.
    return UIStyleExists(UI_STYLE_BITMAP, hEstilo) ? hEstilo : StrHandle();
}
} // namespace

namespace info_provincia
{
// A real amount of 12 against a recorded 15 reads "12/15", and a loss of 3 against 10 reads
// "-3/10".
std::string Produccion(int32_t iReal, int32_t iBase)
{
    return std::to_string(iReal) + "/" + std::to_string(iBase);
}

// The cast truncates while TextoRelacion rounds up, so the two can differ by one: a hostility of
// 37.5 leaves 62.5, which sets the bar to 62 and the text to "63%".
uint32_t ValorBarra(float fHostilidad)
{
    return static_cast<uint32_t>(RelacionDe(fHostilidad));
}

// The value is clamped before it is rounded up, so the result cannot exceed "100%", and even a
// relation of 0.2 reads "1%" instead of "0%".
std::string TextoRelacion(float fHostilidad)
{
    return std::to_string(static_cast<uint32_t>(std::ceil(RelacionDe(fHostilidad)))) + "%";
}
} // namespace info_provincia

// The land province.

CUIC_DlgInfoProvincia::CUIC_DlgInfoProvincia(CProc* pParent) : CUIC_DlgInfoObjGestion(pParent) {}

// Only the places of the scenario and flag are read here. The pictures depend on the province and
// its owner, so Open makes them.
bool CUIC_DlgInfoProvincia::Start(const CSBNode& params)
{
    if (!CUIC_DlgInfoObjGestion::Start(params))
        return false;
    LeerPuntoInfo(params, "POS_BMPESCENARIO", m_posBmpEscenario);
    LeerPuntoInfo(params, "POS_BMPBANDERA", m_posBmpBandera);
    return true;
}

void CUIC_DlgInfoProvincia::Stop()
{
    // The pointers are only forgotten here, not killed through QuitarControl, and this comes
    // before the base stops so that none outlives the dialog's controls.
    if (m_bInit)
        m_pBmpEscenario = m_pBmpBandera = nullptr;
    CUIC_DlgInfoObjGestion::Stop();
}

// The lookup is repeated on each call, so callers must accept null when the map service or the
// province is not there.
const CProvincia* CUIC_DlgInfoProvincia::Provincia() const
{
    const svcMapaGestion* pMapa = m_Mapa.Get();
    return pMapa != nullptr ? pMapa->GetProvincia(m_uIDProvincia) : nullptr;
}

void CUIC_DlgInfoProvincia::SetTexto(uint32_t uId, const std::string& texto, bool bArriba)
{
    CUIC* pControl = GetControl(uId);
    if (!ShowTextIn(pControl, StrHandle(texto)))
        return;
    // A wrapped text keeps its scroll position unless told otherwise, so bArriba returns a new
    // description to its first line. Other kinds of control fail the cast and are left alone.
    if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(pControl); pTexto != nullptr && bArriba)
        pTexto->ScrollToTop();
}

void CUIC_DlgInfoProvincia::Open(uint32_t uIDJug, uint32_t uIDProvincia)
{
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    // This must be known before the flag and production steps below, and SetActive reads it later.
    // A province that was not found counts as not maritime.
    m_bMaritima = pProvincia != nullptr && pProvincia->GetTipoProvincia() == 1;

    // The old scenario goes first even when the new province has none, so the previous province's
    // picture cannot remain. QuitarControl also nulls the pointer.
    QuitarControl(m_pBmpEscenario);
    if (const StrHandle hEstilo =
            pProvincia != nullptr ? EstiloEscenario(m_Converter.Get(), *pProvincia) : StrHandle())
        m_pBmpEscenario = AddBitmapEstilo(hEstilo, kBMPE, m_posBmpEscenario[0], m_posBmpEscenario[1]);

    // A sea province leaves the last flag in place; SetActive hides it, and the next land province
    // replaces it.
    if (!m_bMaritima)
    {
        QuitarControl(m_pBmpBandera);
        const svcGestorJugadores* pJugadores = m_Jugadores.Get();
        const CJugador* pDueno = pProvincia != nullptr && pJugadores != nullptr
                                     ? pJugadores->GetJugador(pProvincia->GetIDJugador())
                                     : nullptr;
        if (pDueno != nullptr)
        {
            StrHandle hEstilo = pDueno->GetDefJugador();
            // An owner without a flag style of its own gets "JUG_DEFAULT", while a province
            // without an owner gets no flag.
            if (!hEstilo || !UIStyleExists(UI_STYLE_BITMAP, hEstilo))
                hEstilo = StrHandle("JUG_DEFAULT");
            m_pBmpBandera = AddBitmapEstilo(hEstilo, m_uFliID, m_posBmpBandera[0], m_posBmpBandera[1]);
        }
    }

    // Called even with a null province, because that is how the five production texts are blanked.
    ShowProduccion(pProvincia);
    if (pProvincia != nullptr)
    {
        const StrHandle hEscenario = pProvincia->GetEscenario();
        const StrHandle hGrx = pProvincia->GetGrxObj();
        // The file name is the scenario's text followed directly by the object's, with an absent
        // part counting as empty. LoadImage turns to the folder's default picture when no such
        // file exists.
        LoadImage(std::string(hEscenario ? hEscenario.Text() : "") + (hGrx ? hGrx.Text() : ""));
        const StrHandle hNombre = pProvincia->GetNombre();
        const StrHandle hDesc = pProvincia->GetDesc();
        SetTexto(kWTNP, hNombre ? hNombre.Text() : "");
        SetTexto(kWTINProvincia, hDesc ? hDesc.Text() : "", true);
    }
    // The ids are stored before the base shows the dialog, because SetActive finds the province
    // through m_uIDProvincia and would otherwise work on the previous one.
    m_uIDProvincia = uIDProvincia;
    m_uIDJug = uIDJug;
    CUIC_DlgInfoObjGestion::Open(uIDJug, uIDProvincia);
}

void CUIC_DlgInfoProvincia::ShowProduccion(const CProvincia* pProvincia)
{
    constexpr uint32_t kTextos[] = {FourCC("WTOR"), FourCC("WTPO"), FourCC("WTCO"), FourCC("WTCI"),
                                    FourCC("WTMP")};
    if (pProvincia == nullptr || m_bMaritima)
    {
        // A single space replaces the figures, so the texts of the last land province do not stay
        // on screen.
        for (uint32_t uId : kTextos)
            SetTexto(uId, " ");
        return;
    }
    const sRiquezas r = pProvincia->GetProduccionReal();
    const sRiquezas b = pProvincia->GetProduccion();
    SetTexto(FourCC("WTOR"), info_provincia::Produccion(r.iDinero, b.iDinero));
    SetTexto(FourCC("WTPO"), info_provincia::Produccion(r.iPoblacion, b.iPoblacion));
    SetTexto(FourCC("WTMP"), info_provincia::Produccion(r.iMatPrimas, b.iMatPrimas));
    SetTexto(FourCC("WTCO"), info_provincia::Produccion(r.iComida, b.iComida));
    // Only a province with a capital shows this figure; the others get a blank in the same text.
    SetTexto(FourCC("WTCI"), pProvincia->GetCapital() != nullptr
                                 ? info_provincia::Produccion(r.iCiencia, b.iCiencia)
                                 : std::string(" "));
}

// Each active power's bar and text is set against one reference player, whose id is returned so
// that the buttons can be set from the same choice. Powers that are not active are skipped and
// their controls keep their state.
uint32_t CUIC_DlgInfoProvincia::ShowRelaciones()
{
    std::vector<uint32_t> activos;
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    if (pJugadores == nullptr)
        return 0;
    pJugadores->GetIDsJugadoresActivos(activos);
    const CProvincia* pProvincia = Provincia();
    const bool bTierra = pProvincia != nullptr && !m_bMaritima;
    uint32_t uReferencia = 0;
    if (bTierra)
    {
        uReferencia = pProvincia->GetIDJugadorPaisDeImperio();
        // The empire's player takes precedence, and the province's initial country stands in only
        // when there is none, an id of 0.
        if (uReferencia == 0)
            uReferencia = pProvincia->GetIDJugadorPaisInicial();
    }
    const svcGestorRelaciones* pRelaciones = m_Relaciones.Get();
    for (const SFilaPotencia& fila : kPotencias)
    {
        const uint32_t uJugador = pJugadores->GetIDJugadorPorDef(StrHandle(fila.pszDef));
        if (uJugador == 0 || std::find(activos.begin(), activos.end(), uJugador) == activos.end())
            continue;
        auto* pBarra = dynamic_cast<CUIC_BarraPorcentaje*>(GetControl(fila.uBarra));
        // At sea there is nothing to compare, and a power has no relation with itself, so in both
        // cases the bar is turned off and the text blanked.
        if (!bTierra || uJugador == uReferencia)
        {
            if (pBarra != nullptr)
            {
                if (bTierra)
                    pBarra->SetValue(0);
                pBarra->SetActive(false);
            }
            SetTexto(fila.uTexto, " ");
            continue;
        }
        // With no relations service hostility counts as 0, which reads as a full bar and "100%".
        const float fHostilidad =
            pRelaciones != nullptr ? pRelaciones->GetHostilidad(uReferencia, uJugador) : 0.0f;
        if (pBarra != nullptr)
        {
            pBarra->SetValue(info_provincia::ValorBarra(fHostilidad));
            pBarra->SetActive(true);
        }
        SetTexto(fila.uTexto, info_provincia::TextoRelacion(fHostilidad));
    }
    return uReferencia;
}

// The reference must come from ShowRelaciones, so that the power whose bar is off is also the one
// whose button is unselected.
void CUIC_DlgInfoProvincia::SeleccionarBotonesJugador(uint32_t uIDReferencia)
{
    std::vector<uint32_t> activos;
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    if (pJugadores == nullptr)
        return;
    pJugadores->GetIDsJugadoresActivos(activos);
    const bool bTierra = Provincia() != nullptr && !m_bMaritima;
    for (const SFilaPotencia& fila : kPotencias)
    {
        const uint32_t uJugador = pJugadores->GetIDJugadorPorDef(StrHandle(fila.pszDef));
        auto* pBoton = dynamic_cast<CUIC_Boton*>(GetControl(fila.uBoton));
        if (uJugador == 0 || pBoton == nullptr ||
            std::find(activos.begin(), activos.end(), uJugador) == activos.end())
            continue;
        // On land every active power but the reference has its button selected; at sea all of them
        // are unselected.
        if (!bTierra || uJugador == uIDReferencia)
            pBoton->Unselect();
        else
            pBoton->Select(false);
    }
}

void CUIC_DlgInfoProvincia::SetActive(bool bActive)
{
    CUIC_DlgInfoObjGestion::SetActive(bActive);
    // The base has already taken the new state. The controls are refreshed only when showing, and
    // only once the dialog has been initialised.
    if (!bActive || !m_bInit)
        return;
    // The inner call runs first, updating the bars and handing its reference player to the
    // buttons.
    SeleccionarBotonesJugador(ShowRelaciones());
    // The capital's mark follows the province shown, so that it comes back after one with a capital.
    const CProvincia* pProvincia = Provincia();
    if (CUIC* pCapital = GetControl(kBMCI); pCapital != nullptr)
        pCapital->SetActive(pProvincia == nullptr || pProvincia->GetCapital() == nullptr);
    if (m_pBmpBandera != nullptr)
        m_pBmpBandera->SetActive(!m_bMaritima);
}

void CUIC_DlgInfoProvincia::Close()
{
    SetTexto(kWTINProvincia, "");
    CUIC_DlgInfoObjGestion::Close();
}

// The sea province.

CUIC_DlgInfoProvinciaMaritima::CUIC_DlgInfoProvinciaMaritima(CProc* pParent) : CUIC_DlgInfoObjGestion(pParent)
{
}

// The intermediate base's Start is passed over on purpose, since it fails without the "IMG" and
// "RUTA" records that this dialog does not need. Stop goes straight to CUIC_Dialogo in the same
// way.
bool CUIC_DlgInfoProvinciaMaritima::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    LeerPuntoInfo(params, "POS_BMPESCENARIO", m_posBmpEscenario);
    return true;
}

void CUIC_DlgInfoProvinciaMaritima::Stop()
{
    if (m_bInit)
        m_pBmpEscenario = nullptr;
    CUIC_Dialogo::Stop();
}

void CUIC_DlgInfoProvinciaMaritima::Open(uint32_t uIDJug, uint32_t uIDProvincia)
{
    const svcMapaGestion* pMapa = m_Mapa.Get();
    const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(uIDProvincia) : nullptr;
    // Reopening on the same province keeps the scenario picture already made. It is rebuilt for
    // another province, or when there is none yet.
    if (uIDProvincia != m_uIDProvincia || m_pBmpEscenario == nullptr)
    {
        QuitarControl(m_pBmpEscenario);
        if (const StrHandle hEstilo =
                pProvincia != nullptr ? EstiloEscenario(m_Converter.Get(), *pProvincia) : StrHandle())
            m_pBmpEscenario = AddBitmapEstilo(hEstilo, kBMPE, m_posBmpEscenario[0], m_posBmpEscenario[1]);
    }
    ShowTextIn(GetControl(kWTNP), pProvincia != nullptr ? pProvincia->GetNombre() : StrHandle(""));
    if (auto* pDesc = dynamic_cast<CUIC_WrapText*>(GetControl(kWTINProvincia)); pDesc != nullptr)
    {
        pDesc->SetText(pProvincia != nullptr ? pProvincia->GetDesc() : StrHandle(""));
        // The description may have been scrolled during the last opening, so it is returned to the
        // top.
        pDesc->ScrollToTop();
    }
    // The comparison above needs the previous province, so the id is replaced only after the
    // picture has been dealt with.
    m_uIDJug = uIDJug;
    m_uIDProvincia = uIDProvincia;
    CUIC_DlgInfoObjGestion::Open(uIDJug, uIDProvincia);
}

void CUIC_DlgInfoProvinciaMaritima::Close()
{
    // The description is emptied before the base closes, so its text does not linger in the hidden
    // dialog.
    if (auto* pDesc = dynamic_cast<CUIC_WrapText*>(GetControl(kWTINProvincia)); pDesc != nullptr)
        pDesc->SetText(StrHandle(""));
    CUIC_DlgInfoObjGestion::Close();
}
