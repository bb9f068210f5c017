// The building information dialog: the kind's texts and picture, its upgrade's icon and name, and the bonus
// the player's capital draws from it.
#include "campaign_screens/dialogs/UIC_DlgInfoEdificio.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Fills a dialog with one building kind: picture, name, description, upgrade and the bonus of the
// player's capital. Start reads the positions and icon faces from the parameters, and Open then
// uses them for each kind shown. Open loads the picture and the upgrade first, since a failed
// upgrade icon must stop it before the base class activates the dialog, and works out the bonus
// last. Icons from the previous kind are removed before new ones are made, and texts are
// overwritten even when there is nothing to say.
constexpr uint32_t kBDES = FourCC("BDES");
constexpr uint32_t kWTNA = FourCC("WTNA");
constexpr uint32_t kWTIN = FourCC("WTIN");
constexpr uint32_t kWTNU = FourCC("WTNU");
constexpr uint32_t kWTRE = FourCC("WTRE");

// The array reference fixes the size at two, so a pointer or an array of another length does not
// compile. A coordinate absent from the node falls back to 0.
void LeerUV(const CSBNode& params, const char* pszClave, int32_t (&uv)[2])
{
    const CSBNode nodo = params.GetChild(pszClave);
    uv[0] = nodo.GetChild("U").GetInt(0);
    uv[1] = nodo.GetChild("V").GetInt(0);
}
} // namespace

namespace info_edificio
{
std::string TextoBonus(const TReglaConsAumentoProduccion& bonus, const sRiquezas& neta, uint32_t& uRecurso)
{
    struct SParte
    {
        float fPorcentaje;
        int32_t iNeta;
        // The order of the rows fixes both the order of the amounts in the text and which resource
        // counts as the last.
        uint32_t uRecurso;
    } const partes[] = {
        {bonus.fCiencia, neta.iCiencia, RECURSO_CIENCIA},
        {bonus.fComida, neta.iComida, RECURSO_COMIDA},
        {bonus.fDinero, neta.iDinero, RECURSO_DINERO},
        {bonus.fMatPrimas, neta.iMatPrimas, RECURSO_MATPRIMAS},
        {bonus.fPoblacion, neta.iPoblacion, RECURSO_POBLACION},
    };
    std::string texto;
    uRecurso = RECURSO_NINGUNO;
    for (const SParte& parte : partes)
    {
        // Only the percentage is tested: a non-zero bonus on a net production of 0 still writes
        // "0" and still selects its icon.
        if (parte.fPorcentaje == 0.0f)
            continue;
        // Two amounts run together would read as one number.
        if (!texto.empty())
            texto += ' ';
        // A percentage of 25 on a net production of 50 gives 12.5, written as 12. A negative net
        // production gives a negative amount.
        const double dValor = static_cast<double>(parte.fPorcentaje) * 0.01 * parte.iNeta;
        texto += std::to_string(sRiquezas::TruncateToAmount(static_cast<float>(dValor)));
        // Overwritten by each amount written, so with science and food both present the caller
        // gets food, and a single icon stands beside two numbers.
        uRecurso = parte.uRecurso;
    }
    return texto;
}
} // namespace info_edificio

CUIC_DlgInfoEdificio::CUIC_DlgInfoEdificio(CProc* pParent) : CUIC_DlgInfoObjGestion(pParent) {}

bool CUIC_DlgInfoEdificio::Start(const CSBNode& params)
{
    if (!CUIC_DlgInfoObjGestion::Start(params))
        return false;
    const CSBNode upgrade = params.GetChild("UPGRADE_ICON_POS");
    m_upgradeIconPos[0] = upgrade.GetChild("X").GetInt(0);
    m_upgradeIconPos[1] = upgrade.GetChild("Y").GetInt(0);
    LeerUV(params, "POS_RESOURCE_ICON_CIENCIA", m_iCoordsIconoCiencia);
    LeerUV(params, "POS_RESOURCE_ICON_COMIDA", m_iCoordsIconoComida);
    LeerUV(params, "POS_RESOURCE_ICON_POBLACION", m_iCoordsIconoPoblacion);
    LeerUV(params, "POS_RESOURCE_ICON_MATPRIMAS", m_iCoordsIconoMatPrimas);
    LeerUV(params, "POS_RESOURCE_ICON_DINERO", m_iCoordsIconoDinero);
    return ReadBitmapParams(params.GetChild("RESOURCE_ICON"), m_paramsIconResource);
}

void CUIC_DlgInfoEdificio::Stop()
{
    // The pointers are only forgotten here, not stopped or killed, so a later QuitarControl finds
    // null and does nothing.
    if (m_bInit)
        m_pBmpUpgrade = m_pBmpIconResource = nullptr;
    CUIC_DlgInfoObjGestion::Stop();
}

void CUIC_DlgInfoEdificio::OnChildMessage(sUIMsg& msg)
{
    // Messages from this control end here and never reach the base class's handling.
    if (m_bInit && msg.uSender == kBDES)
        return;
    CUIC_DlgInfoObjGestion::OnChildMessage(msg);
}

void CUIC_DlgInfoEdificio::SetTexto(uint32_t uId, const StrHandle& hTexto, bool bArriba)
{
    CUIC* pControl = GetControl(uId);
    // An empty handle is shown as an empty text rather than skipped; otherwise the text of the
    // kind shown before would stay on screen.
    if (!ShowTextIn(pControl, hTexto ? hTexto : StrHandle("")))
        return;
    // Only a wrapped text can scroll. Going back to the top keeps a new description from opening
    // at the place where the last one was left.
    if (auto* pTexto = dynamic_cast<CUIC_WrapText*>(pControl); pTexto != nullptr && bArriba)
        pTexto->ScrollToTop();
}

void CUIC_DlgInfoEdificio::Open(uint32_t uIDJugador, uint32_t uIdxDef)
{
    const svcDefConstrucciones* pDefs = m_DefConstrucciones.Get();
    const sDefConstruccion* pDef = pDefs != nullptr ? pDefs->GetDef(uIdxDef) : nullptr;
    const StrHandle hID = pDefs != nullptr ? pDefs->GetIDFromIdx(uIdxDef) : StrHandle();
    // The result is not checked: without a picture the dialog still opens with its texts.
    LoadImage(hID ? hID.Text() : "");
    if (!ShowUpgrade(pDef))
        return;
    SetTexto(kWTIN, pDef != nullptr ? pDef->hDesc : StrHandle(), true);
    SetTexto(kWTNA, pDef != nullptr ? pDef->hName : StrHandle());
    // The base stores the player in m_uIDJugador, which ShowBonusProduccion reads, so the bonus
    // must come after this call.
    CUIC_DlgInfoObjGestion::Open(uIDJugador, uIdxDef);
    ShowBonusProduccion(uIdxDef);
}

bool CUIC_DlgInfoEdificio::ShowUpgrade(const sDefConstruccion* pDef)
{
    QuitarControl(m_pBmpUpgrade);
    const svcDefConstrucciones* pDefs = m_DefConstrucciones.Get();
    // Index 0 means the kind has no upgrade. That is a normal case, so the name is emptied and
    // true lets Open go on; false is kept for an icon that could not be created.
    if (pDef == nullptr || pDef->uIdxUpgrade == 0 || pDefs == nullptr)
    {
        SetTexto(kWTNU, StrHandle());
        return true;
    }
    const StrHandle& hUpgrade = pDefs->GetIDFromIdx(pDef->uIdxUpgrade);
    // The style name is the upgrade's identifier plus a suffix: an identifier "MURO" would give
    // "MURO_BTN_SMALL_NORMAL". A kind without a style of its own gets the default icon.
    StrHandle hEstilo(std::string(hUpgrade ? hUpgrade.Text() : "") + "_BTN_SMALL_NORMAL");
    if (!UIStyleExists(UI_STYLE_BITMAP, hEstilo))
        hEstilo = StrHandle("DEFAULT_CONSTRUCCION_BTN_SMALL_NORMAL");
    m_pBmpUpgrade = AddBitmapEstilo(hEstilo, m_uFliID, m_upgradeIconPos[0], m_upgradeIconPos[1]);
    if (m_pBmpUpgrade == nullptr)
        return false;
    const sDefConstruccion* pUpgrade = pDefs->GetDef(pDef->uIdxUpgrade);
    SetTexto(kWTNU, pUpgrade != nullptr ? pUpgrade->hName : StrHandle());
    return true;
}

void CUIC_DlgInfoEdificio::ShowBonusProduccion(uint32_t uIdxDef)
{
    // Removed before any test, so that the early return below leaves neither icon nor text from
    // the previous kind.
    QuitarControl(m_pBmpIconResource);
    const CEvaluadorReglas* pReglas = m_Reglas.Get();
    const TReglaConsAumentoProduccion* pBonus =
        pReglas != nullptr ? pReglas->GetBonusProduccionEdificio(uIdxDef) : nullptr;
    const svcGestorJugadores* pJugadores = m_Jugadores.Get();
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(m_uIDJugador) : nullptr;
    const svcDefConstrucciones* pDefs = m_DefConstrucciones.Get();
    const StrHandle hID = pDefs != nullptr ? pDefs->GetIDFromIdx(uIdxDef) : StrHandle();
    // The bonus is shown only when the kind has one and the player's capital holds the building.
    // The identifier is tested before it is used for that search.
    if (pBonus == nullptr || pJugador == nullptr || !hID || !pJugador->TieneEdificioEnCapital(hID))
    {
        SetTexto(kWTRE, StrHandle());
        return;
    }
    sRiquezas neta;
    pJugador->GetProduccionNeta(neta);
    uint32_t uRecurso = info_edificio::RECURSO_NINGUNO;
    const std::string texto = info_edificio::TextoBonus(*pBonus, neta, uRecurso);
    // When every percentage is zero the resource stays RECURSO_NINGUNO: no icon is made and the
    // text is empty.
    if (uRecurso != info_edificio::RECURSO_NINGUNO)
        m_pBmpIconResource = CreateIconoRecurso(uRecurso);
    SetTexto(kWTRE, StrHandle(texto));
}

CUIC_Bitmap* CUIC_DlgInfoEdificio::CreateIconoRecurso(uint32_t uRecurso)
{
    const int32_t* pUV = nullptr;
    switch (uRecurso)
    {
    case info_edificio::RECURSO_COMIDA:
        pUV = m_iCoordsIconoComida;
        break;
    case info_edificio::RECURSO_CIENCIA:
        pUV = m_iCoordsIconoCiencia;
        break;
    case info_edificio::RECURSO_POBLACION:
        pUV = m_iCoordsIconoPoblacion;
        break;
    case info_edificio::RECURSO_MATPRIMAS:
        pUV = m_iCoordsIconoMatPrimas;
        break;
    case info_edificio::RECURSO_DINERO:
        pUV = m_iCoordsIconoDinero;
        break;
    default:
        // Leaving here for an unknown kind keeps pUV from being read while null.
        return nullptr;
    }
    // All resources share one set of bitmap parameters; only the U and V of the face change
    // between calls, while the position stays as Start read it.
    m_paramsIconResource.iUPos = pUV[0];
    m_paramsIconResource.iVPos = pUV[1];
    return AddBitmap(m_paramsIconResource, m_uFliID, m_paramsIconResource.iXPos, m_paramsIconResource.iYPos);
}
