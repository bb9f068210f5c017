// The technology tree's layout controller: pages of nodes and arrows per level, the research states of a
// player, scrolling, and research orders from clicks.
#include "campaign_screens/techtree/ControlArbolTecnologias.h"

#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/ArbolTecnologias.h"
#include "campaign/diplomacy/GestorTecnologias.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_screens/techtree/RepresentacionVisual.h"
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/ports/UIPorts.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
constexpr int32_t kAnchoNodo = CNodoArbol::kAncho;
constexpr int32_t kAltoNodo = CNodoArbol::kAlto;
constexpr uint8_t kPrioridadFlecha = 120;

// The third and fourth values of a graph are its horizontal and vertical offsets from the dialog's
// corner. They are added to the node positions, which are relative to the graph.
int32_t OffsetX(const CRamaArbol& grafo)
{
    return static_cast<int32_t>(grafo.Valores[2]);
}

int32_t OffsetY(const CRamaArbol& grafo)
{
    return static_cast<int32_t>(grafo.Valores[3]);
}

/// Two nodes a link element of the graph already joins, either way: they get no second arrow.
bool Enlazados(const CRamaArbol& grafo, const CNodoArbol& a, const CNodoArbol& b)
{
    // Nodes are compared by address, so both must come from the same loaded definitions.
    for (const std::unique_ptr<CEnlaceArbol>& pEnlace : grafo.Enlaces)
        if ((pEnlace->pNodoA == &a && pEnlace->pNodoB == &b) || (pEnlace->pNodoA == &b && pEnlace->pNodoB == &a))
            return true;
    return false;
}

/// The fixed scroll limit of a level once a player's states are shown.
int32_t LimiteNivel(const StrHandle& hFase)
{
    // Limits are negative because a page scrolls by moving up: at -115 it may rise at most 115
    // units from its starting place. A level not named here gets -110.
    if (hFase == StrHandle("LTEXT_RAMA_I"))
        return -115;
    if (hFase == StrHandle("LTEXT_RAMA_IIA") || hFase == StrHandle("LTEXT_RAMA_IIB"))
        return -175;
    return -110;
}
} // namespace

// Picks where an arrow touches a node: the middle of the top, right, bottom or left side,
// whichever is nearest to the given point. For a node at 100, 100 and a target at 100, 0, the top
// point 142, 100 has squared distance 11764 and the left point 100, 117 has 13689, so the top
// wins. On a tie the earlier point stays.
CUIC_Flecha::SPoint PuntoConexionNodo(int32_t iX, int32_t iY, float fX, float fY)
{
    const CUIC_Flecha::SPoint puntos[4] = {{static_cast<float>(iX + 42), static_cast<float>(iY)},
                                           {static_cast<float>(iX + kAnchoNodo), static_cast<float>(iY + 17)},
                                           {static_cast<float>(iX + 42), static_cast<float>(iY + kAltoNodo)},
                                           {static_cast<float>(iX), static_cast<float>(iY + 17)}};
    CUIC_Flecha::SPoint mejor = puntos[0];
    // A squared distance cannot be negative, so -1 marks that nothing has been measured yet and
    // the first point is taken.
    float fMejor = -1.0f;
    for (const CUIC_Flecha::SPoint& punto : puntos)
    {
        const float fDistancia = (punto.x - fX) * (punto.x - fX) + (punto.y - fY) * (punto.y - fY);
        if (fMejor < 0.0f || fDistancia < fMejor)
        {
            fMejor = fDistancia;
            mejor = punto;
        }
    }
    return mejor;
}

CControlArbolTecnologias::CControlArbolTecnologias(CProc* pParent) : CProc(pParent) {}

CControlArbolTecnologias::~CControlArbolTecnologias() = default;

void CControlArbolTecnologias::Stop()
{
    // The nodes and arrows are procs under this one: the tree frees them.
    m_vRamas.clear();
    m_pNodoActual = nullptr;
    m_hFaseActual = StrHandle();
    m_pDialogo = nullptr;
    CProc::Stop();
}

// Unlike Stop, this runs while the controller lives on, so it has to kill the nodes and arrows
// itself before forgetting them. It also drops the dialog, which Init must set again afterwards.
void CControlArbolTecnologias::LimpiarRamas()
{
    for (const std::unique_ptr<SRama>& pRama : m_vRamas)
    {
        for (CUIC_NodoTecnologia* pNodo : pRama->vNodosTecnologias)
            pNodo->Kill();
        for (CUIC_Flecha* pFlecha : pRama->vLinks)
            pFlecha->Kill();
    }
    m_vRamas.clear();
    m_pNodoActual = nullptr;
    m_hFaseActual = StrHandle();
    m_pDialogo = nullptr;
}

// Finds the page by the current level's name. Null means that no level is set or that its page has
// not been built. Pages are held by unique_ptr, so the pointer stays good when more pages are
// added.
CControlArbolTecnologias::SRama* CControlArbolTecnologias::RamaActual()
{
    for (const std::unique_ptr<SRama>& pRama : m_vRamas)
        if (m_hFaseActual && pRama->hNombre == m_hFaseActual)
            return pRama.get();
    return nullptr;
}

const CControlArbolTecnologias::SRama* CControlArbolTecnologias::GetRamaActual() const
{
    return const_cast<CControlArbolTecnologias*>(this)->RamaActual();
}

// Reaches the controls of the current page only; pages of other levels are left as they are.
void CControlArbolTecnologias::Resume()
{
    if (SRama* pRama = RamaActual())
    {
        for (CUIC_NodoTecnologia* pNodo : pRama->vNodosTecnologias)
            pNodo->Resume();
        for (CUIC_Flecha* pFlecha : pRama->vLinks)
            pFlecha->Resume();
    }
    CProc::Resume();
}

void CControlArbolTecnologias::Suspend()
{
    if (SRama* pRama = RamaActual())
    {
        for (CUIC_NodoTecnologia* pNodo : pRama->vNodosTecnologias)
            pNodo->Suspend();
        for (CUIC_Flecha* pFlecha : pRama->vLinks)
            pFlecha->Suspend();
    }
    CProc::Suspend();
}

bool CControlArbolTecnologias::Init(const CSBNode& ventana, CUIC* pDialogo,
                                    const CUIC_Flecha::sUICFlechaInitParams& flecha,
                                    const CUIC_ToolTip::sUICToolTipInitParams& toolTip, const CSBNode* pDefinicion)
{
    // Must come before the fields below are set, because it clears m_pDialogo and the current
    // level. With the level cleared, SetFase further down builds the page anew.
    LimpiarRamas();
    m_initParamsTooltip = toolTip;
    m_initParamsFlecha = flecha;
    m_initParamsFlecha.imagenTileableParams.images[CUIC_ImagenTileable::IMG_CENTRE].priority = kPrioridadFlecha;
    m_initParamsFlecha.bitmapInitParams.priority = kPrioridadFlecha;
    m_pDialogo = pDialogo;
    // A definition passed in takes the place of the file. A file that fails to load leaves an
    // empty definition, and Init then fails.
    if (pDefinicion != nullptr)
        m_Definicion = *pDefinicion;
    else if (!m_Definicion.LoadFile(StrHandle(kRutaRepresentacionVisual)))
        m_Definicion = CSBNode();
    if (m_Definicion.IsEmpty())
    {
        LimpiarRamas();
        return false;
    }
    // The player is reset before SetFase so that the first page is built without asking for
    // research states; SetJugador brings them in later.
    m_uIDJugador = m_uIDXJugador = kSinJugador;
    SetFase(ventana.GetChild("FASE").GetValueHandle());
    m_iDeplazamientoY = 0;
    return true;
}

void CControlArbolTecnologias::MostrarRama(SRama& rama, bool bMostrar)
{
    for (CUIC_NodoTecnologia* pNodo : rama.vNodosTecnologias)
        pNodo->SetActive(bMostrar);
    for (CUIC_Flecha* pFlecha : rama.vLinks)
        pFlecha->SetActive(bMostrar);
}

// Pages are built on the first visit and kept, so returning to a level only refreshes its research
// states. Asking for the level already shown does nothing.
void CControlArbolTecnologias::SetFase(const StrHandle& hFase)
{
    if (hFase == m_hFaseActual && RamaActual() != nullptr)
        return;
    // The old page has to be hidden while m_hFaseActual still names it.
    if (SRama* pActual = RamaActual())
        MostrarRama(*pActual, false);
    // Set before building, since ConstruirRama reaches code that looks up nodes and the page by
    // the current level.
    m_hFaseActual = hFase;
    if (RamaActual() != nullptr)
        ActualizarEstados(m_uIDJugador);
    else
        ConstruirRama(hFase);
    if (SRama* pActual = RamaActual())
        MostrarRama(*pActual, true);
}

void CControlArbolTecnologias::OrigenGrafo(const CRamaArbol& /*grafo*/, int32_t& iX, int32_t& iY) const
{
    iX = m_pDialogo != nullptr ? m_pDialogo->GetX() : 0;
    iY = m_pDialogo != nullptr ? m_pDialogo->GetY() : 0;
}

// Builds the page of a level from its graphs: nodes and their link arrows first, then the arrows
// from preceding technologies. Without a technology manager or tree definition the page exists but
// is empty, which still keeps SetFase from building it again.
void CControlArbolTecnologias::ConstruirRama(const StrHandle& hFase)
{
    const int32_t iAltoDialogo = m_pDialogo != nullptr ? m_pDialogo->GetHeight() : 0;
    auto pRama = std::make_unique<SRama>();
    pRama->hNombre = hFase;
    // The reference stays valid after the move, as the page itself lives on the heap. It joins the
    // list before it is filled so that ActualizarEstados can find it at the end.
    SRama& rama = *pRama;
    m_vRamas.push_back(std::move(pRama));
    m_vGrafosNivel.clear();
    if (m_GestorTecnologias.Get() != nullptr)
        m_GestorTecnologias.Get()->GetRamasDeNivel(hFase, m_vGrafosNivel);
    const svcDefArbolTecnologias* pArbol = m_DefArbol.Get();
    // Names the definition does not know are dropped here, so the loops below need no null test.
    std::vector<const CRamaArbol*> grafos;
    for (const StrHandle& hGrafo : m_vGrafosNivel)
        if (const CRamaArbol* pGrafo = pArbol != nullptr ? pArbol->FindRama(hGrafo) : nullptr)
            grafos.push_back(pGrafo);
    int32_t iFondo = 0;
    for (const CRamaArbol* pGrafo : grafos)
    {
        CrearNodos(rama, *pGrafo);
        int32_t iX = 0;
        int32_t iY = 0;
        OrigenGrafo(*pGrafo, iX, iY);
        int32_t iMaxY = 0;
        for (const std::unique_ptr<CNodoArbol>& pNodo : pGrafo->Nodos)
            iMaxY = std::max(iMaxY, pNodo->iY);
        // Keeps the lowest bottom edge among the graphs, from the dialog's position, the graph's
        // offset and its lowest node.
        iFondo = std::max(iFondo, iY + OffsetY(*pGrafo) + iMaxY + kAltoNodo);
    }
    // A dialog 600 high with its lowest edge at 1000 gives 600 + 290 - 1000 = -110. With the edge
    // at 1200 the result is -310, which is below -200 and is halved to -155. This limit lasts
    // until ActualizarEstados puts the level's fixed one in its place.
    rama.iMaxScroll = iAltoDialogo + 290 - iFondo;
    if (rama.iMaxScroll < -200)
        rama.iMaxScroll /= 2;
    for (const CRamaArbol* pGrafo : grafos)
        CrearFlechas(rama, *pGrafo);
    if (m_uIDJugador != kSinJugador)
        ActualizarEstados(m_uIDJugador);
}

void CControlArbolTecnologias::CrearNodos(SRama& rama, const CRamaArbol& grafo)
{
    int32_t iOrigenX = 0;
    int32_t iOrigenY = 0;
    OrigenGrafo(grafo, iOrigenX, iOrigenY);
    iOrigenX += OffsetX(grafo);
    iOrigenY += OffsetY(grafo);
    const svcDefTecnologias* pDefs = m_DefTecnologias.Get();
    for (const std::unique_ptr<CNodoArbol>& pNodoArbol : grafo.Nodos)
    {
        auto* pNodo =
            dynamic_cast<CUIC_NodoTecnologia*>(CObjectFactory::Create(CUIC_NodoTecnologia::kFactoryKey, this));
        if (pNodo == nullptr)
            return;
        // Index 0 stands for a technology that could not be looked up; such a node is still
        // created, with "UNKNOWN" as its tooltip. The index also becomes the control's identifier.
        const uint32_t uIdx =
            m_GestorTecnologias.Get() != nullptr ? m_GestorTecnologias.Get()->GetIdxTecnologia(pNodoArbol->strClave) : 0;
        pNodo->SetReceiverControl(m_pDialogo);
        pNodo->m_uFliID = uIdx;
        const sDefTecnologia* pDef = pDefs != nullptr && uIdx != 0 ? pDefs->GetDef(uIdx) : nullptr;
        CUIC_ToolTip::sUICToolTipInitParams toolTip = m_initParamsTooltip;
        toolTip.hText = pDef != nullptr && pDef->hName ? pDef->hName : StrHandle("UNKNOWN");
        // A node that cannot be set up is killed and left out, and the others go on. The link
        // arrows below are drawn from the definitions, so they do not depend on it.
        if (!pNodo->Init(*pNodoArbol, iOrigenX, iOrigenY, toolTip, &m_Definicion))
        {
            pNodo->Kill();
            continue;
        }
        pNodo->SetIdxTecnologia(uIdx);
        pNodo->SetLayer(m_iLayer);
        rama.vNodosTecnologias.push_back(pNodo);
    }
    for (const std::unique_ptr<CEnlaceArbol>& pEnlace : grafo.Enlaces)
    {
        const CNodoArbol* pA = pEnlace->pNodoA;
        const CNodoArbol* pB = pEnlace->pNodoB;
        if (pA == nullptr || pB == nullptr)
            continue;
        // Each end is chosen by its nearness to the other node's corner. The points are worked out
        // in the graph's own coordinates and moved to the screen afterwards, with an origin that
        // already includes the graph's offset.
        CUIC_Flecha::SPoint origen =
            PuntoConexionNodo(pA->iX, pA->iY, static_cast<float>(pB->iX), static_cast<float>(pB->iY));
        CUIC_Flecha::SPoint destino =
            PuntoConexionNodo(pB->iX, pB->iY, static_cast<float>(pA->iX), static_cast<float>(pA->iY));
        for (CUIC_Flecha::SPoint* pPunto : {&origen, &destino})
        {
            pPunto->x += static_cast<float>(iOrigenX);
            pPunto->y += static_cast<float>(iOrigenY);
        }
        if (CUIC_Flecha* pFlecha = CrearFlecha(origen, destino))
            rama.vLinks.push_back(pFlecha);
    }
}

void CControlArbolTecnologias::CrearFlechas(SRama& rama, const CRamaArbol& grafo)
{
    const svcDefArbolTecnologias* pArbol = m_DefArbol.Get();
    if (pArbol == nullptr)
        return;
    int32_t iOrigenX = 0;
    int32_t iOrigenY = 0;
    OrigenGrafo(grafo, iOrigenX, iOrigenY);
    std::vector<StrHandle> claves;
    for (const std::unique_ptr<CNodoArbol>& pNodo : grafo.Nodos)
    {
        // An arrow comes into a node from each node it follows on this level; one on another level has none.
        pNodo->GetClavesAnteriores(claves);
        // The offset is added per node here, unlike in CrearNodos, because the preceding node may
        // belong to another graph with an offset of its own. Only the dialog's position is added
        // at the end.
        const int32_t iX = pNodo->iX + OffsetX(grafo);
        const int32_t iY = pNodo->iY + OffsetY(grafo);
        for (const StrHandle& hClave : claves)
        {
            const CNodoArbol* pOtro = pArbol->FindNodo(hClave, m_hFaseActual);
            // A node absent from this level gets no arrow, and neither does a pair already joined
            // by a link, whose arrow CrearNodos has made.
            if (pOtro == nullptr || Enlazados(grafo, *pOtro, *pNodo))
                continue;
            const int32_t iOffX = pOtro->pRama != nullptr ? OffsetX(*pOtro->pRama) : 0;
            const int32_t iOffY = pOtro->pRama != nullptr ? OffsetY(*pOtro->pRama) : 0;
            CUIC_Flecha::SPoint origen = PuntoConexionNodo(pOtro->iX + iOffX, pOtro->iY + iOffY,
                                                           static_cast<float>(iX), static_cast<float>(iY));
            // The arriving end is chosen towards the point where the arrow leaves, not towards the
            // other node's corner, so the start must be worked out first.
            CUIC_Flecha::SPoint destino = PuntoConexionNodo(iX, iY, origen.x, origen.y);
            for (CUIC_Flecha::SPoint* pPunto : {&origen, &destino})
            {
                pPunto->x += static_cast<float>(iOrigenX);
                pPunto->y += static_cast<float>(iOrigenY);
            }
            if (CUIC_Flecha* pFlecha = CrearFlecha(origen, destino))
                rama.vLinks.push_back(pFlecha);
        }
    }
}

// Returns a ready arrow, or null if it cannot be created or set up; a failed one is killed here.
// The settings are copied first, so the ends of one arrow do not stay in the shared parameters.
CUIC_Flecha* CControlArbolTecnologias::CrearFlecha(CUIC_Flecha::SPoint origen, CUIC_Flecha::SPoint destino)
{
    auto* pFlecha = dynamic_cast<CUIC_Flecha*>(CObjectFactory::Create("UIC_FLECHA", this));
    if (pFlecha == nullptr)
        return nullptr;
    pFlecha->SetReceiverControl(m_pDialogo);
    pFlecha->m_uFliID = m_pDialogo != nullptr ? m_pDialogo->m_uFliID : 0;
    CUIC_Flecha::sUICFlechaInitParams params = m_initParamsFlecha;
    params.vOrigen = origen;
    params.vDestino = destino;
    params.bIsActive = true;
    if (!pFlecha->Init(params))
    {
        pFlecha->Kill();
        return nullptr;
    }
    pFlecha->SetEnds(origen, destino);
    pFlecha->SetLayer(m_iLayer);
    return pFlecha;
}

void CControlArbolTecnologias::SetJugador(uint32_t uIDJugador)
{
    const CJugador* pJugador = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetJugador(uIDJugador) : nullptr;
    // For an unknown player the identifiers become 0 and the nodes keep the states they were
    // showing.
    if (pJugador == nullptr)
    {
        m_uIDJugador = m_uIDXJugador = 0;
        return;
    }
    m_uIDJugador = uIDJugador;
    m_uIDXJugador = pJugador->GetIdxIDDef();
    ActualizarEstados(uIDJugador);
}

// Gives each node of the current page one state. The first test that holds decides: a level the
// player has not reached makes all its nodes unavailable, then come researched, in progress and
// open to research, and what is left is unavailable.
void CControlArbolTecnologias::ActualizarEstados(uint32_t uIDJugador)
{
    SRama* pRama = RamaActual();
    if (pRama == nullptr)
        return;
    const CJugador* pJugador = m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetJugador(uIDJugador) : nullptr;
    const bool bAlcanzado = pJugador != nullptr && pJugador->HaAlcanzadoNivel(m_hFaseActual);
    const svcGestorTecnologias* pGestor = m_GestorTecnologias.Get();
    for (CUIC_NodoTecnologia* pNodo : pRama->vNodosTecnologias)
    {
        const uint32_t uIdx = pNodo->GetIdxTecnologia();
        if (!bAlcanzado || pGestor == nullptr)
            pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_NO_DISPONIBLE, nullptr);
        else if (pGestor->HaInvestigado(uIDJugador, uIdx))
            pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_INVESTIGADO, nullptr);
        else if (pGestor->IsTecnologiaInvestigandose(uIDJugador, uIdx))
        {
            const uint32_t uPorcentaje =
                m_Generador.Get() != nullptr ? m_Generador.Get()->GetPorcentajeInvestigacion(uIDJugador, uIdx) : 0;
            pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_INVESTIGANDOSE, &uPorcentaje);
            // Remembers the research in progress so that OnNodoClick can cancel it when another
            // node is chosen.
            m_pNodoActual = pNodo;
        }
        else if (pGestor->IsTecnologiaInvestigable(uIDJugador, uIdx))
            pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_INVESTIGABLE, nullptr);
        else
            pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_NO_DISPONIBLE, nullptr);
    }
    pRama->iMaxScroll = LimiteNivel(m_hFaseActual);
    // A zero move brings the page within the new limit. A page at -150 with the limit now -115
    // moves down by 35 and stops at -115.
    Scroll(0);
}

// The page's position runs from 0 at the top down to the negative limit m. The requested move is
// first cut to what fits, and the controls are then shifted by that difference. The result is true
// when the target lies strictly between the two ends, and false when the move was cut or refused.
bool CControlArbolTecnologias::Scroll(int32_t iDelta)
{
    SRama* pRama = RamaActual();
    if (pRama == nullptr)
        return false;
    const int32_t y = pRama->iPosPantallaY;
    const int32_t m = pRama->iMaxScroll;
    const int32_t t = y + iDelta;
    bool bMovido = false;
    if (t < 0 && t > m)
    {
        // With m at -115, a page at -40 asked to move -30 goes to -70 and its controls shift by
        // the full -30.
        pRama->iPosPantallaY = t;
        m_iDeplazamientoY = iDelta;
        bMovido = true;
    }
    else if (t >= 0 && y != 0)
    {
        // Past the top, the move is cut to reach 0: a page at -20 asked for +50 shifts by 20.
        m_iDeplazamientoY = -y;
        pRama->iPosPantallaY = 0;
    }
    else if (t > m || y == m)
        m_iDeplazamientoY = 0;
    else
    {
        // Past the bottom, it is cut to reach the limit: with m at -115, a page at -100 asked for
        // -40 shifts by -15.
        m_iDeplazamientoY = m - y;
        pRama->iPosPantallaY = m;
    }
    // Only the page's own controls move: the tree definitions are shared, read-only data.
    for (CUIC_NodoTecnologia* pNodo : pRama->vNodosTecnologias)
    {
        // Controls move by the difference and not to an absolute place, so iPosPantallaY and the
        // nodes' positions must change together. A node whose top rises above kLimiteEntrada is
        // suspended, and resumed when it comes back.
        const int32_t iNuevaY = pNodo->GetY() + m_iDeplazamientoY;
        pNodo->SetPosition(pNodo->GetX() + pRama->iPosPantallaX, iNuevaY);
        if (iNuevaY >= kLimiteEntrada)
            pNodo->Resume();
        else
            pNodo->Suspend();
    }
    for (CUIC_Flecha* pFlecha : pRama->vLinks)
    {
        CUIC_Flecha::SPoint origen = pFlecha->GetOrigin();
        CUIC_Flecha::SPoint destino = pFlecha->GetDestination();
        for (CUIC_Flecha::SPoint* pPunto : {&origen, &destino})
        {
            pPunto->x += static_cast<float>(pRama->iPosPantallaX);
            pPunto->y += static_cast<float>(m_iDeplazamientoY);
        }
        pFlecha->SetEnds(origen, destino);
    }
    if (pRama->iPosPantallaY == 0)
        pRama->bShowScrollUp = false;
    else if (pRama->iPosPantallaY == m)
        pRama->bShowScrollDown = false;
    else
        pRama->bShowScrollUp = pRama->bShowScrollDown = true;
    return bMovido;
}

void CControlArbolTecnologias::SetActive(bool bActive)
{
    if (SRama* pRama = RamaActual())
        MostrarRama(*pRama, bActive);
}

// Searches the current page only, so a technology of another level gives null even if its page has
// been built.
CUIC_NodoTecnologia* CControlArbolTecnologias::GetNodo(uint32_t uIdxTecnologia) const
{
    if (const SRama* pRama = GetRamaActual())
        for (CUIC_NodoTecnologia* pNodo : pRama->vNodosTecnologias)
            if (pNodo->GetIdxTecnologia() == uIdxTecnologia)
                return pNodo;
    return nullptr;
}

void CControlArbolTecnologias::Sonido(const char* pszNombre) const
{
    if (IUISound* pSound = GetUIPorts().pSound; pSound != nullptr)
        pSound->Play(StrHandle(pszNombre), 1.0f);
}

// A click on a node being researched cancels it; on another node it orders its research, first
// stopping the one under way. Both go out as messages to the dialog, and the nodes change their
// look at once without waiting for an answer.
void CControlArbolTecnologias::OnNodoClick(CUIC_NodoTecnologia* pNodo)
{
    if (pNodo == nullptr)
        return;
    const int32_t iEstado = pNodo->GetEstado();
    if (iEstado == CUIC_NodoTecnologia::ESTADO_NO_DISPONIBLE || iEstado == 4)
        return;
    if (iEstado == CUIC_NodoTecnologia::ESTADO_INVESTIGANDOSE)
    {
        pNodo->SetInvestigando(false);
        EnviarCancelar(*pNodo);
        Sonido("S_FXTECNOLOGIA_DETENER_INVESTIGACION");
    }
    else
    {
        // One research runs at a time, so the previous node is cancelled. If the local human
        // player has already finished it there is nothing to cancel, and it keeps its researched
        // look.
        if (m_pNodoActual != nullptr && m_pNodoActual != pNodo)
        {
            const uint32_t uHumano =
                m_Jugadores.Get() != nullptr ? m_Jugadores.Get()->GetIDJugadorLocalHumano() : 0;
            const bool bInvestigada = m_GestorTecnologias.Get() != nullptr &&
                                      m_GestorTecnologias.Get()->HaInvestigado(uHumano,
                                                                               m_pNodoActual->GetIdxTecnologia());
            if (!bInvestigada)
            {
                m_pNodoActual->SetInvestigando(false);
                EnviarCancelar(*m_pNodoActual);
            }
        }
        pNodo->SetInvestigando(true);
        EnviarInvestigar(*pNodo);
        const uint32_t uPorcentaje =
            m_Generador.Get() != nullptr
                ? m_Generador.Get()->GetPorcentajeInvestigacion(m_uIDJugador, pNodo->GetIdxTecnologia())
                : 0;
        pNodo->SetEstado(CUIC_NodoTecnologia::ESTADO_INVESTIGANDOSE, &uPorcentaje);
        Sonido("S_FXTECNOLOGIA_CLICK_ICONO");
    }
    // Cancelling the current node leaves none current, while starting a different one makes that
    // the current node.
    m_pNodoActual = m_pNodoActual == pNodo ? nullptr : pNodo;
}

// The message carries the player first and the technology's index second. Without a dialog there
// is nobody to receive the order and it is dropped.
void CControlArbolTecnologias::Enviar(uint32_t uMsg, const CUIC_NodoTecnologia& nodo)
{
    if (m_pDialogo == nullptr)
        return;
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = FourCC("V_AT");
    msg.Param(1) = m_uIDJugador;
    msg.Param(2) = nodo.GetIdxTecnologia();
    m_pDialogo->SendMessage(msg);
}

void CControlArbolTecnologias::EnviarInvestigar(const CUIC_NodoTecnologia& nodo)
{
    Enviar(MSG_INVESTIGAR_TECNOLOGIA, nodo);
}

void CControlArbolTecnologias::EnviarCancelar(const CUIC_NodoTecnologia& nodo)
{
    Enviar(MSG_CANCELAR_INVESTIGACION_TECNOLOGIA, nodo);
}

#include "platform/Safeguards.h"
