// The technology information panel: its parts from the definition, and what it shows of a technology and
// of the building it unlocks.
#include "campaign_screens/techtree/UIC_InfoTecnologia.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/techtree/UIC_FondoTecnologia.h"
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"
#include "core/sb/SBNode.h"
#include "core/text/TextFormat.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_WrapText.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Builds the panel's fixed parts once in Start and fills them again on each Show, for the
// technology of the node it is given. Show gathers the definition, cost, research state and net
// science of the local human, writes the texts, makes the large icon's bar and then hands over to
// MostrarEdificio for the unlocked building. The bar and the building's picture are new controls
// on every show, and their pointers are overwritten without killing the old ones, so Hide (or
// Clear) has to run between two shows. Most services are tested for null and replaced by zeros or
// blank texts.
StrHandle NumeroTecnologia(int64_t iValor)
{
    return StrHandle(std::u16string_view(FormatText(u"%d", iValor)));
}

/// A part of the panel started from its block; null, with nothing left, when it cannot be.
template <class T> T* CrearParte(CUIC* pPanel, const char* pszTipo, const CSBNode& bloque)
{
    // The control is chosen by the type name, while T is only the pointer type handed back. Start
    // uses CUIC for all its parts and casts them to their own classes afterwards.
    T* pParte = CreateChildControl<T>(pszTipo, pPanel);
    if (pParte != nullptr && !pParte->Start(bloque))
        KillChild(pParte);
    return pParte;
}
} // namespace

bool CUIC_InfoTecnologia::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    // The layer is read before any part is made, since every part, and later each icon, is given
    // this value. It replaces one set earlier by SetLayer.
    m_iLayer = params.GetChild("DEPTH").GetInt(0);
    TInfoTecnologia& t = m_InfoTecnologia;
    TInfoEdificio& e = m_InfoEdificio;
    // These two blocks only give parameters. They are kept as templates, and the icons themselves
    // are made at each show.
    bool bOk = ReadBarraPorcentajeParams(params.GetChild("BITMAP_TECNOLOGIA"), t.paramsIconoTecnologia) &&
               ReadBitmapParams(params.GetChild("BITMAP_EDIFICIO"), e.paramsIconoEdificio);
    struct SParte
    {
        const char* pszClave;
        const char* pszTipo;
        CUIC** ppParte;
    };
    // The table needs one common pointer type, so the parts are collected as plain CUIC pointers
    // and moved to their typed fields after the loop.
    CUIC* pDescripcion = nullptr;
    CUIC* pTitulo = nullptr;
    CUIC* pRestantes = nullptr;
    CUIC* pTotales = nullptr;
    CUIC* pTexto = nullptr;
    CUIC* pIcono = nullptr;
    CUIC* pDescEdificio = nullptr;
    CUIC* pTituloEdificio = nullptr;
    const SParte partes[] = {{"DESCRIPCION_TECNOLOGIA", "UIC_WRAPTEXT", &pDescripcion},
                             {"TITULO_TECNOLOGIA", "UIC_TEXT", &pTitulo},
                             {"P_RESTANTES", "UIC_TEXT", &pRestantes},
                             {"P_TOTALES", "UIC_TEXT", &pTotales},
                             {"TEXTO_P_RESTANTES", "UIC_TEXT", &pTexto},
                             {"ICONO_TECNOLOGIA", "UIC_BITMAP", &pIcono},
                             {"DESCRIPCION_EDIFICIO", "UIC_WRAPTEXT", &pDescEdificio},
                             {"TITULO_EDIFICIO", "UIC_TEXT", &pTituloEdificio}};
    for (const SParte& parte : partes)
    {
        // The first failure ends the work: the parts already made stay in place and the remaining
        // pointers stay null.
        if (!bOk)
            break;
        const CSBNode bloque = params.GetChild(parte.pszClave);
        *parte.ppParte = bloque.IsEmpty() ? nullptr : CrearParte<CUIC>(this, parte.pszTipo, bloque);
        bOk = *parte.ppParte != nullptr;
        if (bOk)
            (*parte.ppParte)->SetLayer(m_iLayer);
    }
    // The casts also run after a failure, so the parts made until then are known to Hide and
    // SetLayer. A null pointer simply stays null.
    t.pDescripcion = dynamic_cast<CUIC_WrapText*>(pDescripcion);
    t.pTitulo = dynamic_cast<CUIC_Text*>(pTitulo);
    t.pPuntosRestantes = dynamic_cast<CUIC_Text*>(pRestantes);
    t.pPuntosTotales = dynamic_cast<CUIC_Text*>(pTotales);
    t.pTextoPuntosCompletar = dynamic_cast<CUIC_Text*>(pTexto);
    t.pIconoCiencia = dynamic_cast<CUIC_Bitmap*>(pIcono);
    e.pDescripcion = dynamic_cast<CUIC_WrapText*>(pDescEdificio);
    e.pTitulo = dynamic_cast<CUIC_Text*>(pTituloEdificio);
    return bOk;
}

bool CUIC_InfoTecnologia::Show(const CUIC_NodoTecnologia& nodo)
{
    TInfoTecnologia& t = m_InfoTecnologia;
    const uint32_t uIdx = nodo.GetIdxTecnologia();
    const uint32_t uHumano = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetIDJugadorLocalHumano() : 0;
    const CJugador* pJugador = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetJugador(uHumano) : nullptr;
    const svcGestorTecnologias* pGestor = m_GestorTecnologias.Get();
    const svcGeneradorTecnologias* pGenerador = m_Generador.Get();
    const sDefTecnologia* pDef = m_DefTecnologias.Get() != nullptr ? m_DefTecnologias.Get()->GetDef(uIdx) : nullptr;
    // Without a definition the texts are set to a blank, so the previous technology's words do not
    // remain.
    if (t.pDescripcion != nullptr)
        t.pDescripcion->SetText(pDef != nullptr ? pDef->hDesc : StrHandle(" "));
    if (t.pTitulo != nullptr)
        t.pTitulo->SetText(pDef != nullptr ? pDef->hName : StrHandle(" "));

    const uint32_t uTotal = pGenerador != nullptr ? pGenerador->GetCosteCiencia(uHumano, uIdx) : 0;
    if (t.pPuntosTotales != nullptr)
        t.pPuntosTotales->SetText(NumeroTecnologia(uTotal));
    const bool bInvestigando = pGestor != nullptr && pGestor->IsTecnologiaInvestigandose(uHumano, uIdx);
    const bool bInvestigada = pGestor != nullptr && pGestor->HaInvestigado(uHumano, uIdx);
    // The amount still to pay has three cases: the manager's figure while research is under way, 0
    // once it is done, and the full cost when it has not begun.
    const uint32_t uRestantes = bInvestigando ? pGestor->GetTurnosInvestigacion(uHumano, uIdx)
                                : bInvestigada ? 0
                                               : uTotal;
    sRiquezas neta;
    if (pJugador != nullptr)
        pJugador->GetProduccionNeta(neta);
    // No science coming in (or less than none) gives no number of turns.
    const int64_t iCiencia = neta.iCiencia;
    // The division rounds up, as a started turn counts whole: 100 left at 30 a turn gives (100 +
    // 30 - 1) / 30 = 4, and 0 left gives 29 / 30 = 0. The test for a positive income also keeps
    // the divisor from being zero.
    if (t.pPuntosRestantes != nullptr)
        t.pPuntosRestantes->SetText(iCiencia > 0 ? NumeroTecnologia((uRestantes + iCiencia - 1) / iCiencia)
                                                 : StrHandle("--"));

    // Works on a copy, so the parameters read in Start stay unchanged for the next show. A node
    // without a background keeps the coordinates of the definition.
    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams icono = t.paramsIconoTecnologia;
    if (const CUIC_FondoTecnologia* pFondo = nodo.GetFondo())
    {
        const auto& celdas = pFondo->GetParamsIconoGrande();
        // Turns a cell into pixels, one pixel in from the cell's edge: column 2, row 3 becomes U =
        // 2 * 141 + 1 = 283 and V = 3 * 50 + 1 = 151.
        icono.iUBarraFondo = celdas.iUBarraFondo * kCeldaGrandeAncho + 1;
        icono.iVBarraFondo = celdas.iVBarraFondo * kCeldaGrandeAlto + 1;
        icono.iUBarraSup = celdas.iUBarraSup * kCeldaGrandeAncho + 1;
        icono.iVBarraSup = celdas.iVBarraSup * kCeldaGrandeAlto + 1;
    }
    auto* pBarra = CreateChildControl<CUIC_BarraPorcentaje>("UIC_BARRAPORCENTAJE", this);
    if (pBarra != nullptr && !pBarra->Init(icono))
        KillChild(pBarra);
    t.pIconoTecnologia = pBarra;
    bool bOk = pBarra != nullptr;
    if (pBarra != nullptr)
    {
        pBarra->SetLayer(m_iLayer);
        // A technology under research shows its percentage, a finished one a full bar and an
        // untouched one an empty bar. The full value is asked of the bar, since its maximum comes
        // from the definition.
        pBarra->SetValue(bInvestigando ? (pGenerador != nullptr ? pGenerador->GetPorcentajeInvestigacion(uHumano, uIdx) : 0)
                         : bInvestigada ? pBarra->GetMaxValue()
                                        : 0);
        // The building is handled only when the bar could be made. Without a technology definition
        // index 0 is passed, which blanks the building's texts.
        bOk = MostrarEdificio(pDef != nullptr ? pDef->uIDConstruccionPermitida : 0);
    }
    // Runs even when the bar failed, so the texts still appear while the result reports the
    // failure. The casts give the list a single element type.
    for (CUIC* pParte : {static_cast<CUIC*>(t.pDescripcion), static_cast<CUIC*>(t.pTitulo),
                         static_cast<CUIC*>(t.pPuntosRestantes), static_cast<CUIC*>(t.pPuntosTotales),
                         static_cast<CUIC*>(t.pTextoPuntosCompletar), t.pIconoTecnologia,
                         static_cast<CUIC*>(t.pIconoCiencia)})
        if (pParte != nullptr)
            pParte->SetActive(true);
    return bOk;
}

bool CUIC_InfoTecnologia::MostrarEdificio(uint32_t uIdxEdificio)
{
    TInfoEdificio& e = m_InfoEdificio;
    const svcDefConstrucciones* pDefs = m_DefConstrucciones.Get();
    // Index 0 means that no building is unlocked. That, or an index without a definition, takes
    // the blank branch below and still counts as success.
    const sDefConstruccion* pDef = uIdxEdificio != 0 && pDefs != nullptr ? pDefs->GetDef(uIdxEdificio) : nullptr;
    bool bOk = true;
    if (pDef != nullptr)
    {
        const std::string sNombre = pDefs->GetIDFromIdx(uIdxEdificio) ? pDefs->GetIDFromIdx(uIdxEdificio).Text() : "";
        // The picture is found by a style name built from the building's identifier: an identifier
        // X looks for X_IMG_NORMAL, and the default style takes over when that one does not exist.
        StrHandle hEstilo(sNombre + "_IMG_NORMAL");
        if (!UIStyleExists(UI_STYLE_BITMAP, hEstilo))
            hEstilo = StrHandle("DEFAULT_CONSTRUCCION_IMG_NORMAL");
        CUIC_Bitmap::sUICBitmapInitParams imagen = e.paramsIconoEdificio;
        CUIC_Bitmap::sUICBitmapInitParams estilo;
        // Only the file and the atlas position come from the style; the other parameters stay as
        // the panel's definition gave them. If the style cannot be copied, the definition's own
        // picture is used.
        if (CopyUIStyle(UI_STYLE_BITMAP, hEstilo, estilo))
        {
            imagen.hFileName = estilo.hFileName;
            imagen.iUPos = estilo.iUPos;
            imagen.iVPos = estilo.iVPos;
        }
        // The panel uses the short form of the description, named by the long one's text plus a
        // suffix: X becomes X_SHORT. The title uses the building's name as it is.
        if (e.pDescripcion != nullptr)
            e.pDescripcion->SetText(StrHandle(std::string(pDef->hDesc ? pDef->hDesc.Text() : "") + "_SHORT"));
        if (e.pTitulo != nullptr)
            e.pTitulo->SetText(pDef->hName);
        auto* pImagen = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (pImagen != nullptr && !pImagen->Init(imagen))
            KillChild(pImagen);
        if (pImagen != nullptr)
            pImagen->SetLayer(m_iLayer);
        // Stored even when null, so that Hide and SetLayer never meet a picture that was killed
        // here.
        e.pIconoEdificio = pImagen;
        bOk = pImagen != nullptr;
    }
    else
    {
        if (e.pDescripcion != nullptr)
            e.pDescripcion->SetText(StrHandle(" "));
        if (e.pTitulo != nullptr)
            e.pTitulo->SetText(StrHandle(" "));
    }
    for (CUIC* pParte :
         {static_cast<CUIC*>(e.pTitulo), static_cast<CUIC*>(e.pDescripcion), static_cast<CUIC*>(e.pIconoEdificio)})
        if (pParte != nullptr)
            pParte->SetActive(true);
    return bOk;
}

#include "platform/Safeguards.h"
