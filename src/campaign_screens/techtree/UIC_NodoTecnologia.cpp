// The technology node: its parts made from the visual definitions, its state, and the mouse turned into
// node messages.
#include "campaign_screens/techtree/UIC_NodoTecnologia.h"

#include "app/input/InputEvents.h"
#include "campaign/diplomacy/ArbolTecnologias.h"
#include "campaign_screens/techtree/RepresentacionVisual.h"
#include "campaign_screens/techtree/UIC_FondoTecnologia.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/panels/UIC_BitmapTecnologias.h"

#include "platform/Safeguards.h"

namespace
{
// Assembles a node from the visual definition of its name and keeps two looks for it: the
// background picture, and a progress bar that takes its place while the technology is being
// researched. The owner calls Init, then gives the index and the state, and then SetActive, which
// picks the look from m_state. A sensitive zone over the background delivers the mouse to
// OnChildMessage, which highlights the background and passes the event on with the technology's
// index. The node's state and the background's state are separate values; SetEstado and
// SetInvestigando translate one into the other.
constexpr int32_t kPrioridadBarra = 125;
constexpr uint32_t kMaximoBarra = 100;
} // namespace

CUIC_NodoTecnologia::CUIC_NodoTecnologia(CProc* pParent) : CUIC(pParent) {}

CUIC_NodoTecnologia::~CUIC_NodoTecnologia() = default;

bool CUIC_NodoTecnologia::Init(const CNodoArbol& nodo, int32_t iOrigenX, int32_t iOrigenY,
                               const CUIC_ToolTip::sUICToolTipInitParams& toolTip, const CSBNode* pDefinicion)
{
    // Hidden until its owner has given it a state and shows it.
    CUIC::Init(sUICInitParams(false));
    CSBNode cargada;
    // A caller making many nodes can load the definitions once and pass them in; without them the
    // file is loaded for this node alone. The local copy lives until Init returns, so the pointer
    // must not be kept.
    if (pDefinicion == nullptr)
    {
        cargada.LoadFile(StrHandle(kRutaRepresentacionVisual));
        pDefinicion = &cargada;
    }
    // The label is kept as written for the sounds, while the background and bar use a substitute
    // name when it is blank.
    m_hTecnologia = nodo.strEtiqueta;
    const StrHandle hNombre = ArbolTextoVacio(nodo.strEtiqueta) ? StrHandle(kNodoSinNombre) : nodo.strEtiqueta;
    // The node's coordinates are relative to the origin given: an origin of 40 and a node at 120
    // put it at 160.
    const int32_t iX = iOrigenX + nodo.iX;
    const int32_t iY = iOrigenY + nodo.iY;
    CrearFondo(*pDefinicion, hNombre, iX, iY);
    CrearBarra(*pDefinicion, hNombre, iX, iY);
    CrearSonidos(*pDefinicion);
    // The zone needs the box that CrearFondo has just stored, so it comes after it and is not made
    // without a background.
    if (m_pFondoTecnologia != nullptr)
    {
        m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
        CUIC_ZonaSensible::sUICZonaSensibleInitParams zona;
        // The rectangle is given by its edges, not by its size: x 160 with a width of 50 gives 160
        // and 210.
        zona.rZona = {m_iPosX, m_iPosY, m_iPosX + m_iAncho, m_iPosY + m_iAlto};
        zona.uEventos = CUIC_ZonaSensible::kMouseEvents;
        zona.bUseToolTip = true;
        zona.toolTipParams = toolTip;
        if (m_pZonaSensible != nullptr && !m_pZonaSensible->Init(zona))
            KillChild(m_pZonaSensible);
    }
    // Only the background and the zone are required. A node whose bar or sounds are missing still
    // counts as made.
    return m_pZonaSensible != nullptr && m_pFondoTecnologia != nullptr;
}

bool CUIC_NodoTecnologia::CrearFondo(const CSBNode& definicion, const StrHandle& hNombre, int32_t iX, int32_t iY)
{
    const CSBNode entrada = BuscarEntradaNodo(definicion, hNombre);
    m_pFondoTecnologia = entrada.IsEmpty() ? nullptr
                                           : CreateChildControl<CUIC_FondoTecnologia>(
                                                 CUIC_FondoTecnologia::kFactoryKey, this);
    // KillChild is expected to leave the pointer null; the lines below and the result rely on
    // that.
    if (m_pFondoTecnologia != nullptr && !m_pFondoTecnologia->Init(entrada, iX, iY))
        KillChild(m_pFondoTecnologia);
    const CUIC_FondoTecnologia::TRect rect =
        m_pFondoTecnologia != nullptr ? m_pFondoTecnologia->GetRect() : CUIC_FondoTecnologia::TRect();
    // Position and size are read back from the picture, not taken from iX and iY, so the mouse
    // zone covers what is drawn. Without a background they are all zero.
    m_iPosX = rect.iX;
    m_iPosY = rect.iY;
    m_iAncho = rect.iAncho;
    m_iAlto = rect.iAlto;
    return m_pFondoTecnologia != nullptr;
}

void CUIC_NodoTecnologia::CrearBarra(const CSBNode& definicion, const StrHandle& hNombre, int32_t iX, int32_t iY)
{
    const CSBNode entrada = BuscarEntradaNodo(definicion, hNombre);
    if (entrada.IsEmpty())
        return;
    // The bar is made of two pictures of the same entry: PULSADO is its upper part and
    // INVESTIGANDOSE its background.
    const CSBNode pulsado = entrada.GetChild("PARAMS").GetChild("PULSADO");
    const CSBNode investigandose = entrada.GetChild("PARAMS").GetChild("INVESTIGANDOSE");
    CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barra;
    barra.formatoBarra = CUIC_BarraPorcentaje::FORMATO_HORIZONTAL;
    barra.hBarraSup = ArchivoImagen(pulsado);
    // The definition counts in cells, and the bar wants positions in the sheet, so CellU and CellV
    // convert them.
    barra.iUBarraSup = CUIC_BitmapTecnologias::CellU(pulsado.GetChild("COORDX").GetInt(0));
    barra.iVBarraSup = CUIC_BitmapTecnologias::CellV(pulsado.GetChild("COORDY").GetInt(0));
    barra.hBarraFondo = ArchivoImagen(investigandose);
    barra.iUBarraFondo = CUIC_BitmapTecnologias::CellU(investigandose.GetChild("COORDX").GetInt(0));
    barra.iVBarraFondo = CUIC_BitmapTecnologias::CellV(investigandose.GetChild("COORDY").GetInt(0));
    barra.iXPos = iX;
    barra.iYPos = iY;
    barra.iAncho = CUIC_BitmapTecnologias::kIconWidth;
    barra.iAlto = CUIC_BitmapTecnologias::kIconHeight;
    barra.priority = static_cast<uint8_t>(pulsado.GetChild("PRIORITY").GetInt(kPrioridadBarra));
    barra.bAlphaFondo = barra.bAlphaSup = true;
    // With a maximum of 100, SetValue takes the research percentage directly.
    barra.uMaxValue = kMaximoBarra;
    m_pBarraPorcentaje = CreateChildControl<CUIC_BarraPorcentaje>("UIC_BARRAPORCENTAJE", this);
    if (m_pBarraPorcentaje != nullptr && !m_pBarraPorcentaje->Init(barra))
        KillChild(m_pBarraPorcentaje);
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetValue(0);
}

void CUIC_NodoTecnologia::CrearSonidos(const CSBNode& definicion)
{
    // The sounds follow the visual name as written: a node without one has none.
    const CSBNode params = BuscarEntradaNodo(definicion, m_hTecnologia).GetChild("PARAMS");
    // An empty handle means that the entry names no sound, and the pointer then stays null.
    if (const StrHandle hSonido = params.GetChild("IDSELECTSOUND").GetValueHandle(); hSonido)
        m_pSonidoPulsacion = CreateChildSound(this, hSonido, false);
    if (const StrHandle hSonido = params.GetChild("IDHIGHLIGHTSOUND").GetValueHandle(); hSonido)
        m_pSonidoSeleccion = CreateChildSound(this, hSonido, false);
}

void CUIC_NodoTecnologia::Stop()
{
    if (IsInit())
    {
        // The children belong to the proc tree, so they are only forgotten here and not killed.
        m_pZonaSensible = nullptr;
        m_pFondoTecnologia = nullptr;
        m_pBarraPorcentaje = nullptr;
        m_pSonidoPulsacion = m_pSonidoSeleccion = nullptr;
    }
    CUIC::Stop();
}

void CUIC_NodoTecnologia::Resume()
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->Resume();
    if (m_pFondoTecnologia != nullptr)
        m_pFondoTecnologia->Resume();
    CUIC::Resume();
}

void CUIC_NodoTecnologia::Suspend()
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->Suspend();
    if (m_pFondoTecnologia != nullptr)
        m_pFondoTecnologia->Suspend();
    CUIC::Suspend();
}

void CUIC_NodoTecnologia::SetActive(bool bActive)
{
    // The bar and the background exclude each other: under research the bar is shown, otherwise
    // the background. The zone follows bActive alone, so a node under research still gets the
    // mouse.
    const bool bInvestigando = m_state == ESTADO_INVESTIGANDOSE;
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetActive(bActive && bInvestigando);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(bActive);
    if (m_pFondoTecnologia != nullptr)
        m_pFondoTecnologia->SetActive(bActive && !bInvestigando);
    CUIC::SetActive(bActive);
}

void CUIC_NodoTecnologia::SetPosition(int32_t iX, int32_t iY)
{
    // Takes a final screen position, unlike Init, which adds an origin. The size is left as it
    // was.
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetPosition(iX, iY);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iX, iY);
    if (m_pFondoTecnologia != nullptr)
        m_pFondoTecnologia->SetPosition(iX, iY);
    m_iPosX = iX;
    m_iPosY = iY;
}

void CUIC_NodoTecnologia::SetPriority(int32_t iPriority)
{
    // The background and the bar end up with the same priority, replacing those of the definition.
    if (m_pFondoTecnologia != nullptr)
        m_pFondoTecnologia->SetPriority(iPriority);
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetPriority(iPriority);
}

void CUIC_NodoTecnologia::SetLayer(int32_t iLayer)
{
    if (m_pFondoTecnologia != nullptr)
        m_pFondoTecnologia->SetLayer(iLayer);
    if (m_pBarraPorcentaje != nullptr)
        m_pBarraPorcentaje->SetLayer(iLayer);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetLayer(iLayer);
}

void CUIC_NodoTecnologia::SetIdxTecnologia(uint32_t uIdx)
{
    m_uIdxTecnologia = uIdx;
    // The background carries the index too, so the two must be changed together through this
    // method.
    if (m_pFondoTecnologia != nullptr)
        m_pFondoTecnologia->m_uFliID = uIdx;
}

void CUIC_NodoTecnologia::SetEstado(int32_t iEstado, const uint32_t* pPorcentaje)
{
    // The state is recorded even without a background. Nothing changes on screen yet: the
    // background shows its new picture at the next SetActive.
    m_state = iEstado;
    if (m_pFondoTecnologia == nullptr)
        return;
    // The two classes use some of the same state names for their own values, so each state is
    // translated by name and not copied as a number. An unknown state leaves the background as it
    // was.
    switch (iEstado)
    {
    case ESTADO_INVESTIGADO:
        m_pFondoTecnologia->SetEstado(CUIC_FondoTecnologia::ESTADO_INVESTIGADO);
        break;
    case ESTADO_INVESTIGABLE:
        // Normal is the one background state that the mouse can highlight, so this is what makes a
        // node react to the pointer.
        m_pFondoTecnologia->SetEstado(CUIC_FondoTecnologia::ESTADO_NORMAL);
        break;
    case ESTADO_NO_DISPONIBLE:
        m_pFondoTecnologia->SetEstado(CUIC_FondoTecnologia::ESTADO_DESHABILITADO);
        break;
    case ESTADO_INVESTIGANDOSE:
        m_pFondoTecnologia->SetEstado(CUIC_FondoTecnologia::ESTADO_PULSADO);
        // The percentage is optional: with a null pointer the bar keeps its last value.
        if (m_pBarraPorcentaje != nullptr && pPorcentaje != nullptr)
            m_pBarraPorcentaje->SetValue(*pPorcentaje);
        break;
    default:
        break;
    }
}

void CUIC_NodoTecnologia::SetInvestigando(bool bInvestigando)
{
    if (m_pFondoTecnologia != nullptr)
    {
        // Unlike SetEstado, this switches the look at once. Ending the research returns the node
        // to the researchable state, whatever it was before.
        m_pFondoTecnologia->SetEstado(bInvestigando ? CUIC_FondoTecnologia::ESTADO_PULSADO
                                                    : CUIC_FondoTecnologia::ESTADO_NORMAL);
        // Uses the parameter and not MostrarFondo, because m_state still holds the old state until
        // the last line.
        m_pFondoTecnologia->SetActive(IsActive() && !bInvestigando);
    }
    if (m_pBarraPorcentaje != nullptr)
    {
        // Progress is cleared when research ends, so that a later start does not show the old
        // percentage.
        if (!bInvestigando)
            m_pBarraPorcentaje->SetValue(0);
        m_pBarraPorcentaje->SetActive(bInvestigando);
    }
    m_state = bInvestigando ? ESTADO_INVESTIGANDOSE : ESTADO_INVESTIGABLE;
}

void CUIC_NodoTecnologia::MostrarFondo()
{
    // Repeats SetActive so that a state just set on the background becomes visible; under research
    // it stays hidden behind the bar's turn. The pointer is not tested: the caller must have
    // checked it, as OnChildMessage does.
    m_pFondoTecnologia->SetActive(IsActive() && m_state != ESTADO_INVESTIGANDOSE);
}

void CUIC_NodoTecnologia::Enviar(uint32_t uMsg, uint32_t uSender, const sUIMsg& raton)
{
    // A fresh message is built so the mouse message stays untouched. Its first two parameters are
    // copied over and the third tells the listener which technology is meant.
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    msg.Param(1) = raton.Param(1);
    msg.Param(2) = raton.Param(2);
    msg.Param(3) = m_uIdxTecnologia;
    SendMessage(msg);
}

void CUIC_NodoTecnologia::OnChildMessage(sUIMsg& msg)
{
    if (!IsInit() || !IsActive() || m_pFondoTecnologia == nullptr)
        return;
    // Read once, before the cases change it, so each case decides on the state in which the event
    // arrived.
    const int32_t iFondo = m_pFondoTecnologia->GetEstado();
    switch (msg.uMsg)
    {
    case MSG_MOUSE_ENTER:
        // Disabled, researched and pressed backgrounds keep their picture under the mouse.
        if (iFondo == CUIC_FondoTecnologia::ESTADO_NORMAL)
        {
            m_pFondoTecnologia->SetEstado(CUIC_FondoTecnologia::ESTADO_ILUMINADO);
            MostrarFondo();
        }
        // The sound depends on the node's state and not on the highlight, so only a researchable
        // technology makes it. The enter message below is sent for every state.
        if (m_state == ESTADO_INVESTIGABLE)
            if (IUISound* pSound = GetUIPorts().pSound; pSound != nullptr)
                pSound->Play(StrHandle("S_FXTECNOLOGIA_RESALTA_ICONO"), 1.0f);
        Enviar(MSG_GAME_NODO_TECNOLOGIA_ENTER, 0, msg);
        break;
    case MSG_MOUSE_LEAVE:
        // Undoes only the highlight. If the state changed while the mouse was over the node, the
        // new picture stays.
        if (iFondo == CUIC_FondoTecnologia::ESTADO_ILUMINADO)
        {
            m_pFondoTecnologia->SetEstado(CUIC_FondoTecnologia::ESTADO_NORMAL);
            MostrarFondo();
        }
        Enviar(MSG_GAME_NODO_TECNOLOGIA_LEAVE, 0, msg);
        break;
    case MSG_MOUSE_L_CLICK:
        // A click counts on a highlighted node or on one under research; disabled and researched
        // ones ignore it. A researchable node gets there in steps: normal, highlighted by the
        // enter event, then clickable. This message alone carries the index as its sender too,
        // where the others send 0.
        if (iFondo == CUIC_FondoTecnologia::ESTADO_ILUMINADO || iFondo == CUIC_FondoTecnologia::ESTADO_PULSADO)
            Enviar(MSG_GAME_NODO_TECNOLOGIA_L_CLICK, m_uIdxTecnologia, msg);
        break;
    case MSG_MOUSE_R_CLICK:
        // The right click is passed on in every state, with no test of the background.
        Enviar(MSG_GAME_NODO_TECNOLOGIA_R_CLICK, 0, msg);
        break;
    case MSG_MOUSE_WHEEL:
        // The wheel is not about this technology, so the original message goes on unchanged,
        // without the index.
        SendMessage(msg);
        break;
    default:
        break;
    }
}

#include "platform/Safeguards.h"
