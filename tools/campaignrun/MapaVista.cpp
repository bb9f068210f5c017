/*
 * Polls the campaign map screen and prints a line whenever something it displays has changed since
 * the previous poll. Four independent parts run in order: the information dialog, the chosen
 * statistic, the organisation window and the contents dialog. Each works out what is shown now,
 * compares it with the member remembered from the last poll, prints on a difference and then
 * stores the new state. The tree and its controls are only read. The helpers ahead of it turn
 * chart labels, province charts and dialog texts into printable form.
 */
#include "MapaVista.h"

#include "ProcSearch.h"

#include "app/plugins/Plugins.h"
#include "campaign/turn/logic/LogicaGestionBaseProc.h"
#include "campaign/world/players/BarraComparativas.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_screens/dialogs/UIC_DlgInfoObjGestion.h"
#include "campaign_screens/dialogs/UIC_VentanaOrganizacionEjercitos.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "campaign_screens/map/UIGameGestMapa.h"
#include "campaign_screens/panels/UIC_DlgContenidoPoliticoMilitar.h"
#include "campaign_screens/panels/UIC_DlgVisorEdificios.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "graphics/campaign/GrxBarChart.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <cstdio>

namespace
{
// Codes of the map's controls checked in this order for an active information dialog. The scan
// does not stop at a match, so if two were active the later one would be reported.
constexpr uint32_t kDialogosInfo[] = {FourCC("DLIP"), FourCC("DLPM"), FourCC("DLIE"),
                                      FourCC("DLIT"), FourCC("DLIM"), FourCC("DLIB")};

/// The chart's labels as they read, each a word of printable ASCII.
std::string Etiqueta(const std::u16string& texto)
{
    std::string s;
    // Codes 33 to 126 pass through and each other UTF-16 unit, the space included, becomes an
    // underscore: "A 1" gives "A_1". The labels are printed separated by spaces, so a space inside
    // one would split it in two.
    for (const char16_t c : texto)
        s += c > 32 && c < 127 ? static_cast<char>(c) : '_';
    // An empty label still yields one word, keeping the labels after it in their positions.
    return s.empty() ? "_" : s;
}

// Follows the province's state bar to its object number and looks that number up in the campaign
// engine. Null when there is no bar, the number is 0, the engine is of another type or the object
// is not a bar chart, so callers must test the result.
const game::CGrxBarChart* Grafico(const CProvincia& provincia)
{
    const CGestorBarraComparativas* pBarras = provincia.GetBarraEstado();
    const auto* pEngine = dynamic_cast<const CCampaignEngine*>(Plugins().pCampaignEngine);
    if (pBarras == nullptr || pEngine == nullptr || pBarras->GetObjeto() == 0)
        return nullptr;
    return dynamic_cast<const game::CGrxBarChart*>(pEngine->GetObjetoMapa(pBarras->GetObjeto()));
}
} // namespace

// Tries the two text control types in turn. "-" means that the control is absent or of another
// type, while an empty string means that it exists but holds no text handle.
std::string TextoDe(const CUIC_Dialogo& dialogo, uint32_t uId)
{
    const CUIC* pControl = dialogo.GetControl(uId);
    StrHandle hTexto;
    if (const auto* pTexto = dynamic_cast<const CUIC_Text*>(pControl))
        hTexto = pTexto->GetTextInfo().hText;
    else if (const auto* pAjustado = dynamic_cast<const CUIC_WrapText*>(pControl))
        hTexto = pAjustado->GetRawText();
    else
        return "-";
    return hTexto ? hTexto.Text() : "";
}

void CMapaVista::Ver(const CProcTree& arbol, uint32_t uTurno)
{
    // Without a map screen the remembered state stays untouched, so a window last seen open is
    // compared again only once a screen exists.
    const auto* pMapa = FindLiveProc<CUIGameGestMapa>(&arbol.GetRoot());
    if (pMapa == nullptr)
        return;
    // The information dialog open, printed once per object it shows.
    const CUIC_DlgInfoObjGestion* pAbierto = nullptr;
    uint32_t uAbierto = 0;
    for (const uint32_t uId : kDialogosInfo)
        if (const auto* pDlg = dynamic_cast<const CUIC_DlgInfoObjGestion*>(pMapa->GetControl(uId));
            pDlg != nullptr && pDlg->IsActive())
        {
            pAbierto = pDlg;
            uAbierto = uId;
        }
    if (pAbierto != nullptr && (uAbierto != m_uDialogo || pAbierto->GetIDObj() != m_uObjeto))
    {
        // The control holding the name has a different code in these two dialogs than in the other
        // four.
        const bool bProvincia = uAbierto == FourCC("DLIP") || uAbierto == FourCC("DLPM");
        std::string sLinea = "info " + std::to_string(uTurno) + " " + FourCCToString(uAbierto) + " " +
                             std::to_string(pAbierto->GetIDObj()) + " \"" +
                             TextoDe(*pAbierto, FourCC(bProvincia ? "WTNP" : "WTNA")) + "\"";
        if (uAbierto == FourCC("DLIP"))
            sLinea += " money " + TextoDe(*pAbierto, FourCC("WTOR"));
        else if (uAbierto == FourCC("DLIE"))
            sLinea += " upgrade \"" + TextoDe(*pAbierto, FourCC("WTNU")) + "\"";
        std::printf("%s\n", sLinea.c_str());
    }
    // With no dialog open both become 0, so opening the same dialog on the same object again
    // prints a new line.
    m_uDialogo = uAbierto;
    m_uObjeto = pAbierto != nullptr ? pAbierto->GetIDObj() : 0;

    // The statistic shown, printed as it is chosen.
    const auto* pLogica = FindLiveProc<CLogicaGestionBaseProc>(&arbol.GetRoot());
    const auto* pServicio =
        pLogica != nullptr
            ? static_cast<const svcMapaGestion*>(pLogica->GetServicio(ELogicaServicio::MapaGestion))
            : nullptr;
    // Zero outside map mode 2, so leaving that mode and coming back prints the same statistic
    // again. A nonzero value also implies that pServicio is not null, which the block below relies
    // on.
    const uint32_t uEstadistica =
        pServicio != nullptr && pServicio->GetMapMode() == 2 ? pMapa->GetEstadisticaActual() : 0;
    if (uEstadistica != 0 && uEstadistica != m_uEstadistica)
    {
        uint32_t uConBarras = 0;
        for (const CProvincia* pProvincia : pServicio->GetProvincias())
            if (const game::CGrxBarChart* pGrafico = pProvincia != nullptr ? Grafico(*pProvincia) : nullptr;
                pGrafico != nullptr && pGrafico->IsVisible())
                ++uConBarras;
        const uint32_t uReferencia = pMapa->GetUltimaProvinciaSel();
        const char* pszReferencia = uReferencia != 0 ? StrHandleGetText(uReferencia) : nullptr;
        std::string sEtiquetas;
        // The last selected province serves as the sample for the labels. The variant index is
        // inclusive: a current variant of 2 prints labels 0, 1 and 2. Each label brings its own
        // leading space, so the format below needs none before them.
        if (const CProvincia* pProvincia = uReferencia != 0 ? pServicio->GetProvincia(uReferencia) : nullptr)
            if (const game::CGrxBarChart* pGrafico = Grafico(*pProvincia);
                pGrafico != nullptr && pGrafico->IsVisible())
                for (int32_t i = 0; i <= pGrafico->GetCurrentVariant(); ++i)
                    sEtiquetas += " " + Etiqueta(pGrafico->LabelText(static_cast<uint32_t>(i)));
        std::printf("stats %u %s bars %u %s%s\n", uTurno, FourCCToString(uEstadistica).c_str(), uConBarras,
                    pszReferencia != nullptr ? pszReferencia : "-", sEtiquetas.c_str());
    }
    m_uEstadistica = uEstadistica;

    // The organisation window, printed as it opens, as a battalion passes or changes place, and as it closes.
    const auto* pOrganizacion =
        dynamic_cast<const CUIC_VentanaOrganizacionEjercitos*>(pMapa->GetControl(FourCC("VOEJ")));
    std::string sOrganizacion;
    // The armies are read only once the window reports them set; until then it counts as closed
    // and the text stays empty.
    if (pOrganizacion != nullptr && pOrganizacion->IsActive() && pOrganizacion->IsSetEjercitos())
    {
        sOrganizacion = "organisation " + std::to_string(uTurno);
        for (const auto& [pEjercito, uTexto] : {std::pair{&pOrganizacion->GetEjerDrag(), FourCC("TORG")},
                                                std::pair{&pOrganizacion->GetEjerDest(), FourCC("TDST")}})
        {
            sOrganizacion += " \"" + TextoDe(*pOrganizacion, uTexto) + "\" [";
            // Comparing addresses with the first element puts spaces only between numbers: 3 and 7
            // give "[3 7]". An empty army never enters the loop, so front() is not called on an
            // empty list.
            for (const auto& batallon : pEjercito->batallones)
                sOrganizacion += (&batallon == &pEjercito->batallones.front() ? "" : " ") +
                                 std::to_string(batallon.uIDBatallon);
            sOrganizacion += "]";
        }
    }
    // The whole line is compared, turn number included, so a window left open into the next turn
    // prints again. An empty text that differs from the stored one means that it has just closed.
    if (sOrganizacion != m_sOrganizacion)
        std::printf("%s\n", !sOrganizacion.empty()
                                ? sOrganizacion.c_str()
                                : ("organisation " + std::to_string(uTurno) + " closed").c_str());
    m_sOrganizacion = sOrganizacion;

    // The contents dialog, printed as what it shows changes.
    const auto* pContenido =
        dynamic_cast<const CUIC_DlgContenidoPoliticoMilitar*>(pMapa->GetControl(FourCC("DCPM")));
    std::string sContenido;
    // A content type of 0 counts as nothing shown.
    if (pContenido != nullptr && pContenido->GetContextInfo().tipoContenido != 0)
    {
        const auto& contexto = pContenido->GetContextInfo();
        const char* pszNombre =
            contexto.uIDObjContext != 0 ? StrHandleGetText(contexto.uIDObjContext) : nullptr;
        sContenido =
            "contents " + std::to_string(uTurno) + " " + std::to_string(contexto.tipoContenido) + " ";
        if (contexto.tipoContenido == CUIC_DlgContenidoPoliticoMilitar::CONTENIDO_EDIFICIOS_PROVINCIA)
        {
            const auto* pVisor =
                dynamic_cast<const CUIC_DlgVisorEdificios*>(pContenido->GetControl(FourCC("DLED")));
            size_t uHechos = 0, uListados = 0;
            // Walks the groups by consecutive number, so the first and last constants must keep
            // enclosing the others. Without the viewer the loop does not run and the count reads
            // 0/0.
            for (uint32_t uGrupo = CUIC_DlgVisorEdificios::GRUPO_ERA1;
                 pVisor != nullptr && uGrupo <= CUIC_DlgVisorEdificios::GRUPO_NEUT; ++uGrupo)
                for (const auto& edificio : pVisor->GetGrupo(uGrupo))
                {
                    ++uListados;
                    uHechos += edificio.bConstruido ? 1 : 0;
                }
            sContenido += std::string(pszNombre != nullptr ? pszNombre : "?") + " buildings " +
                          std::to_string(uHechos) + "/" + std::to_string(uListados);
        }
        else
        {
            sContenido += std::to_string(contexto.uIDObjContext) + " [";
            for (const auto& info : pContenido->GetInfo())
                sContenido +=
                    (&info == &pContenido->GetInfo().front() ? "" : " ") + std::to_string(info.uIDIcon);
            sContenido += "]";
        }
    }
    // Closing prints nothing here, unlike the organisation window, but the stored text is still
    // cleared so that reopening the same contents prints them again.
    if (!sContenido.empty() && sContenido != m_sContenido)
        std::printf("%s\n", sContenido.c_str());
    m_sContenido = sContenido;
}
