// The production dialogs' shared part: icons from one pool in two grids, the order and cancellation
// protocol, the information texts, the tab bitmaps and the stepping over the provinces.
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"

#include "campaign/state/DatosMapaGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/dialogs/HabilitarControl.h"
#include "campaign_screens/panels/ReadColorRGB.h"
#include "core/containers/KeyedPoolList.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/framework/windows/UIC_WrapText.h"
#include "ui/widgets/UIChildCreation.h"

#include <algorithm>
#include <set>

#include "platform/Safeguards.h"

namespace
{
// Message codes compared with sUIMsg::uMsg. The four grid codes must stay consecutive, because
// MensajeVisor accepts them with one range test from kVisorSelect to kVisorLRelease.
constexpr uint32_t kBotonSoltado = 25;
constexpr uint32_t kVisorSelect = 58;
constexpr uint32_t kVisorUnselect = 59;
constexpr uint32_t kVisorLClick = 60;
constexpr uint32_t kVisorLRelease = 61;

// The order matches the array of texts built in MostrarInfo, which pairs the two by index; a
// change to one needs the same change to the other.
constexpr uint32_t kTextosInfo[] = {FourCC("WTNS"), FourCC("WPIN"), FourCC("WTCD"), FourCC("WTCC"),
                                    FourCC("WTCR"), FourCC("WTCP"), FourCC("WTIT")};
} // namespace

CUIC_DlgProduccion::CUIC_DlgProduccion(CProc* pParent) : CUIC_Dialogo(pParent) {}

CUIC_DlgProduccion::~CUIC_DlgProduccion()
{
    // Hands the icons back while the pool member still exists. After a Stop the lists are already
    // empty and this does nothing.
    ReleaseIconos(false);
}

bool CUIC_DlgProduccion::Start(const CSBNode& params)
{
    // A source set before Start is kept; the live one is created only when there is none.
    if (m_pFuente == nullptr)
        m_pFuente = CrearFuenteProduccion(GetTree());
    if (!CUIC_Dialogo::Start(params))
        return false;
    // The block and all three of its colours are required. From here on each failure has to stop
    // the base dialog, which is already running; m_bStarted is still false, so this class's own
    // Stop would add nothing.
    const CSBNode colores = params.GetChild("INFO_COLOR");
    if (colores.IsEmpty() || !ReadColorRGB(colores, "DESC", m_ClrInfoDesc) ||
        !ReadColorRGB(colores, "RIQUEZAS", m_ClrInfoRiquezas) ||
        !ReadColorRGB(colores, "RIQUEZAS_NEC", m_ClrInfoRiquezasNec))
    {
        CUIC_Dialogo::Stop();
        return false;
    }
    // The pool is not torn down in Stop, so a second Start finds it initialised and skips this
    // step.
    if (!m_IconsPool.IsInitialised() && !m_IconsPool.Init(16, 4))
    {
        CUIC_Dialogo::Stop();
        return false;
    }
    // ReadEnlaces can fail halfway, so the bitmaps created before the bad entry are killed here
    // and the list is emptied.
    if (!ReadEnlaces(params.GetChild("ENLACES")))
    {
        for (sEnlace& enlace : m_Enlaces)
            KillChild(enlace.pBitmap);
        m_Enlaces.clear();
        CUIC_Dialogo::Stop();
        return false;
    }
    // Player 0 stands for nothing open, which is what Vaciar tests. The started flag comes last,
    // so child messages are ignored until everything above has succeeded.
    m_uIDJugador = 0;
    m_bStarted = true;
    return true;
}

bool CUIC_DlgProduccion::ReadEnlaces(const CSBNode& lista)
{
    const uint32_t uCount = lista.IsEmpty() ? 0 : lista.GetCount();
    // Runs from the last entry to the first: three entries give 2, 1, 0, and a count of zero never
    // enters the loop. m_Enlaces therefore holds the reverse of the configured order. An empty
    // list counts as success.
    for (uint32_t i = uCount; i-- > 0;)
    {
        const CSBNode entrada = lista.GetChildAt(i);
        const auto uCodigo = static_cast<uint32_t>(entrada.GetChild("ID").GetInt(0));
        CUIC_Bitmap::sUICBitmapInitParams bmp;
        if (uCodigo == 0 || !ReadBitmapParams(entrada.GetChild("BMAP"), bmp))
            return false;
        // Positions are configured relative to the dialog: with the dialog at x 200, an entry at
        // 15 is created at 215.
        bmp.iXPos += GetX();
        bmp.iYPos += GetY();
        CUIC_Bitmap* pBitmap = CreateChildBitmap("UIC_BITMAP", this, bmp, m_uFliID);
        if (pBitmap == nullptr)
            return false;
        if (m_pVentana != nullptr)
            pBitmap->SetLayer(m_pVentana->GetLayer());
        // Hidden at first; MostrarEnlace or SetActive brings up the one wanted.
        pBitmap->SetActive(false);
        m_Enlaces.push_back({uCodigo, pBitmap});
    }
    return true;
}

// The flag keeps the dialog's own clean-up to one run per Start, and it comes before the base
// Stop. The base is stopped in either case.
void CUIC_DlgProduccion::Stop()
{
    if (m_bStarted)
    {
        ReleaseIconos(false);
        m_uIDJugador = 0;
        m_Enlaces.clear();
        m_bStarted = false;
    }
    CUIC_Dialogo::Stop();
}

// Empties both lists without telling the grids, unlike RemoveIcono, so it suits the shutdown of
// the dialog and not a change of contents while it is open.
void CUIC_DlgProduccion::ReleaseIconos(bool bKill)
{
    for (std::vector<sInfoIcon>* pLista : {&m_InfoProducibles, &m_InfoColaProduccion})
    {
        for (sInfoIcon& info : *pLista)
        {
            info.pIcon->Release(bKill);
            m_IconsPool.Free(info.pIcon);
        }
        pLista->clear();
    }
}

void CUIC_DlgProduccion::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    // Of the tab bitmaps only the current one follows the dialog; the others must stay hidden when
    // it is shown again.
    for (const sEnlace& enlace : m_Enlaces)
        if (enlace.uCodigo == m_uEnlaceActual)
            enlace.pBitmap->SetActive(bActive);
    if (!bActive)
        return;
    // The list is rebuilt at each activation and is what Paso and ActualizarBotonesPaso work on.
    // Without a map it stays empty, so there is nowhere to step to.
    m_vecProv.clear();
    if (svcMapaGestion* pMapa = Mapa())
    {
        CKeyedPoolList provincias(true);
        pMapa->GetProvinciasDeTipo(0, provincias);
        for (const CKeyedPoolList::SNode* pNodo = provincias.GetFirst(); pNodo != nullptr;
             pNodo = pNodo->m_pNext)
            m_vecProv.push_back(pNodo->m_data);
    }
}

void CUIC_DlgProduccion::Cerrar()
{
    // Comes first because it takes the icons out of the grids and sets the player to 0, so the
    // hidden dialog keeps no contents.
    Vaciar();
    SetActive(false);
    Sonido("S_FXUI_CERRAR_VENTANA");
}

void CUIC_DlgProduccion::Abrir(uint32_t uIDProductor, uint32_t uIDJugador)
{
    // The order matters: SetActive rebuilds the province list, and ActualizarBotonesPaso then
    // reads that list together with both identifiers. The grids are not filled here; Paso, for
    // one, does so after this call.
    m_uIDProductor = uIDProductor;
    m_uIDJugador = uIDJugador;
    SetActive(true);
    ActualizarBotonesPaso();
    Sonido("S_FXUI_ABRIR_VENTANA");
    LimpiarInfo();
}

void CUIC_DlgProduccion::Vaciar()
{
    // Nothing is open when either identifier is 0. Only the player is reset at the end, which
    // makes a second call return here while the producer stays known.
    if (m_uIDJugador == 0 || m_uIDProductor == 0)
        return;
    RemoveIconos(VISOR_PRODUCIBLES);
    RemoveIconos(VISOR_COLA);
    m_uIDJugador = 0;
}

void CUIC_DlgProduccion::ActualizarBotonesPaso()
{
    // The province on show does not count: with 4, 7 and 9 listed and 7 open, the buttons need 4
    // or 9 to be able to produce.
    const bool bOtra = std::any_of(m_vecProv.begin(), m_vecProv.end(),
                                   [this](uint32_t uProv)
                                   { return uProv != m_uIDProductor && PuedeProducir(uProv, m_uIDJugador); });
    HabilitarControl(*this, FourCC("NEXT"), bOtra);
    HabilitarControl(*this, FourCC("PREV"), bOtra);
}

void CUIC_DlgProduccion::Siguiente()
{
    Paso(1);
}

void CUIC_DlgProduccion::Anterior()
{
    Paso(-1);
}

void CUIC_DlgProduccion::Paso(int32_t iSentido)
{
    const auto n = static_cast<int64_t>(m_vecProv.size());
    if (n == 0)
        return;
    const auto it = std::find(m_vecProv.begin(), m_vecProv.end(), m_uIDProductor);
    const int64_t iPos = it - m_vecProv.begin(); // n when absent: the step from the end wraps round
    const uint32_t uJugador = m_uIDJugador;
    for (int64_t k = 1; k <= n; ++k)
    {
        // Adding n before the second modulo is needed because % keeps the sign: from position 0 of
        // 3 a step back gives -1, then 2. With k equal to n the search is back at its start, so a
        // province that is the only one able to produce is opened again.
        const int64_t j = ((iPos + iSentido * k) % n + n) % n;
        const uint32_t uProv = m_vecProv[static_cast<size_t>(j)];
        if (PuedeProducir(uProv, uJugador))
        {
            // Abrir sets the producer and player first, so the two refills work for the new
            // province.
            Abrir(uProv, uJugador);
            RellenarCola();
            RellenarProducibles();
            return;
        }
    }
}

// The default lets every icon react. A false answer makes MensajeVisor drop the message before any
// state changes.
bool CUIC_DlgProduccion::EsSeleccionable(int32_t, uint32_t, uint32_t, uint32_t) const
{
    return true;
}

// uExtra is the icon's index in its list when the call comes from MensajeVisor. Texts that come
// back empty leave their control blank, since everything was cleared first.
void CUIC_DlgProduccion::MostrarInfo(int32_t visor, uint32_t uIDObj, uint32_t uExtra)
{
    LimpiarInfo();
    if (visor == VISOR_PRODUCIBLES || visor == VISOR_COLA)
    {
        const std::string textos[] = {GetTextoNombre(visor, uIDObj),
                                      GetTextoDescripcion(visor, uIDObj, uExtra),
                                      GetTextoDinero(visor, uIDObj, uExtra),
                                      GetTextoComida(visor, uIDObj, uExtra),
                                      GetTextoMatPrimas(visor, uIDObj, uExtra),
                                      GetTextoPoblacion(visor, uIDObj, uExtra),
                                      GetTextoTurnos(visor, uIDObj, uExtra)};
        for (size_t i = 0; i < std::size(kTextosInfo); ++i)
            if (!textos[i].empty())
                SetTexto(kTextosInfo[i], textos[i]);
    }
    // Has to follow LimpiarInfo, which sets the remembered object to 0.
    m_LastObjSelect = {uIDObj, visor};
}

void CUIC_DlgProduccion::LimpiarInfo()
{
    for (uint32_t uId : kTextosInfo)
        SetTexto(uId, "");
    // Only the object is forgotten; the grid it belonged to stays recorded.
    m_LastObjSelect.uIDObj = 0;
}

void CUIC_DlgProduccion::SetTexto(uint32_t uId, const std::string& texto)
{
    ShowTextIn(GetControl(uId), StrHandle(texto.c_str()));
}

// Uses m_uIDProductor as a province identifier. If the campaign data yields no identifier, the
// text already on show is left as it was.
void CUIC_DlgProduccion::SetTextoProvincia()
{
    const svcEstadoJuego* pEstado = Estado();
    const CDatosMapaGestion* pDatos = pEstado != nullptr ? pEstado->GetDatosMapaGestion() : nullptr;
    const StrHandle hID = pDatos != nullptr ? pDatos->GetIDDefProvincia(m_uIDProductor) : StrHandle();
    if (hID && hID.Text()[0] != '\0')
        SetTexto(FourCC("WTIN"), std::string("LTEXT_PROVINCIA_") + hID.Text());
}

void CUIC_DlgProduccion::SetCabeceras(const std::string& cola, const std::string& producibles)
{
    // Both headings are cleared first, so an empty argument leaves its heading blank instead of
    // showing the previous one.
    SetTexto(FourCC("WTTP"), "");
    SetTexto(FourCC("WTTI"), "");
    if (!cola.empty())
        SetTexto(FourCC("WTTP"), cola);
    if (!producibles.empty())
        SetTexto(FourCC("WTTI"), producibles);
}

// Showing another code first hides the current bitmap. m_uEnlaceActual is only read here, so the
// caller has to keep it up to date; SetActive relies on it to know which bitmap to show.
void CUIC_DlgProduccion::MostrarEnlace(uint32_t uCodigo, bool bActivo)
{
    for (const sEnlace& enlace : m_Enlaces)
    {
        if (uCodigo != m_uEnlaceActual && enlace.uCodigo == m_uEnlaceActual)
            enlace.pBitmap->SetActive(false);
        if (enlace.uCodigo == uCodigo)
            enlace.pBitmap->SetActive(bActivo);
    }
}

CUIC_Bitmap* CUIC_DlgProduccion::GetBitmapEnlace(uint32_t uCodigo) const
{
    for (const sEnlace& enlace : m_Enlaces)
        if (enlace.uCodigo == uCodigo)
            return enlace.pBitmap;
    return nullptr;
}

void CUIC_DlgProduccion::Sonido(const char* pszNombre)
{
    if (IUISound* pSound = GetUIPorts().pSound; pSound != nullptr)
        pSound->Play(StrHandle(pszNombre), 1.0f);
}

// Orders and cancellations share this layout. The producer comes from GetIDProductor, not from the
// m_uIDProductor field. The position is 0 for an order and counts from 1 for a cancellation.
void CUIC_DlgProduccion::EnviarMensaje(uint32_t uMsg, uint32_t uIDObj, uint32_t uPosicion)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = m_uFliID;
    msg.Param(1) = m_uIDJugador;
    msg.Param(2) = GetIDProductor();
    msg.Param(3) = uIDObj;
    msg.Param(4) = uPosicion;
    SendMessage(msg);
}

CUIC_BarraPorcentaje*
CUIC_DlgProduccion::CrearBarraProgreso(CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams params, int32_t iX,
                                       int32_t iY, float fProgreso)
{
    params.uMaxValue = 100;
    params.iXPos = GetX() + iX;
    params.iYPos = GetY() + iY;
    CUIC_BarraPorcentaje* pBarra = CreateChildBarraPorcentaje("UIC_BARRAPORCENTAJE", this, params, m_uFliID);
    if (pBarra == nullptr)
        return nullptr;
    const float fPorcentaje = fProgreso * 100.0f;
    // The fraction becomes a whole percentage with the decimals cut off: 0.375 gives 37. Testing
    // for above zero first keeps a negative value from being converted to an unsigned one.
    pBarra->SetValue(fPorcentaje > 0.0f ? static_cast<uint32_t>(fPorcentaje) : 0);
    if (m_pVentana != nullptr)
        pBarra->SetLayer(m_pVentana->GetLayer());
    // One step above the dialog's own priority.
    pBarra->SetPriority(GetPriority() + 1);
    return pBarra;
}

// Accepts null, so callers need not know whether a bar was ever created.
void CUIC_DlgProduccion::QuitarBarra(CUIC_BarraPorcentaje*& pBarra)
{
    if (pBarra == nullptr)
        return;
    pBarra->SetActive(false);
    KillChild(pBarra);
}

void CUIC_DlgProduccion::SetToolTipZona(const StrHandle& hTexto)
{
    if (auto* pZona = dynamic_cast<CUIC_ZonaSensible*>(GetControl(FourCC("ZSIE"))))
        pZona->SetToolTipText(hTexto);
}

bool CUIC_DlgProduccion::RatonEnZona() const
{
    const auto* pZona = dynamic_cast<const CUIC_ZonaSensible*>(GetControl(FourCC("ZSIE")));
    IUIInput* pInput = GetUIPorts().pInput;
    int32_t iX = 0;
    int32_t iY = 0;
    if (pZona == nullptr || pInput == nullptr || !pInput->GetMousePosition(iX, iY))
        return false;
    const SUIRect& r = pZona->GetRect();
    // All four edges belong to the zone: with left 10 and right 20, both 10 and 20 count as
    // inside. A missing zone, input port or mouse position counts as outside.
    return iX >= r.left && iX <= r.right && iY >= r.top && iY <= r.bottom;
}

void CUIC_DlgProduccion::SetControlActivo(uint32_t uId, bool bActivo)
{
    if (CUIC* pCtrl = GetControl(uId))
        pCtrl->SetActive(bActivo);
}

// Any value other than VISOR_COLA means the producibles. Visor follows the same rule, so a list
// and its grid stay paired.
std::vector<CUIC_DlgProduccion::sInfoIcon>& CUIC_DlgProduccion::Lista(int32_t visor)
{
    return visor == VISOR_COLA ? m_InfoColaProduccion : m_InfoProducibles;
}

CUIC_VisorMatrizCtrls* CUIC_DlgProduccion::Visor(int32_t visor) const
{
    return dynamic_cast<CUIC_VisorMatrizCtrls*>(
        GetControl(visor == VISOR_COLA ? FourCC("VCPR") : FourCC("VPRO")));
}

bool CUIC_DlgProduccion::AddIcono(uint32_t uIDObj, int32_t visor, const std::string& base, uint32_t uFila,
                                  uint32_t uColumna, ETamIcono tam)
{
    CUIC_VisorMatrizCtrls* pVisor = Visor(visor);
    // The slot is taken only when the grid exists, so this early return cannot lose one from the
    // pool.
    CIconVisorMatrizObj* pIcon = pVisor != nullptr ? m_IconsPool.Alloc() : nullptr;
    if (pIcon == nullptr)
        return false;
    // Small textures exist as a choice for the producibles alone; a queue icon uses the normal
    // names whatever tam says.
    const bool bPeq = tam == ICONO_PEQUENYO && visor == VISOR_PRODUCIBLES;
    const StrHandle hNormal((base + (bPeq ? "_BTN_SMALL_NORMAL" : "_BTN_NORMAL")).c_str());
    const StrHandle hSelect((base + (bPeq ? "_BTN_SMALL_SELECCIONADO" : "_BTN_SELECCIONADO")).c_str());
    const StrHandle hPulsada((base + (bPeq ? "_BTN_SMALL_PULSADO" : "_BTN_PULSADO")).c_str());
    const StrHandle hTip;
    if (!pIcon->InitWithState(this, &hNormal, &hSelect, &hPulsada, nullptr, &hTip,
                              CIconVisorMatrizObj::STATE_NONE))
    {
        // A failed icon must go back to the pool, or its slot would stay taken with no list entry
        // to free it later.
        pIcon->Release(true);
        m_IconsPool.Free(pIcon);
        return false;
    }
    // Rows and columns count from 1. A 0 in either one means no fixed place, and the icon is
    // appended; queue icons are always appended.
    const uint32_t uKey = visor == VISOR_PRODUCIBLES && uFila != 0 && uColumna != 0
                              ? pVisor->InsertObj(pIcon, uFila, uColumna)
                              : pVisor->AddObj(pIcon);
    pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
    // The key returned by the grid is what later messages carry, and MensajeVisor finds the entry
    // by it.
    Lista(visor).push_back({uKey, pIcon, uIDObj});
    pVisor->ResetHover();
    return true;
}

void CUIC_DlgProduccion::RemoveIcono(uint32_t uIDObj, int32_t visor)
{
    std::vector<sInfoIcon>& lista = Lista(visor);
    // Takes the first match only. A queue can hold the same object several times, and each call
    // removes one of them.
    const auto it = std::find_if(lista.begin(), lista.end(),
                                 [uIDObj](const sInfoIcon& info) { return info.uIDObjIcon == uIDObj; });
    if (it == lista.end())
        return;
    CUIC_VisorMatrizCtrls* pVisor = Visor(visor);
    if (pVisor != nullptr)
        pVisor->RemoveObj(it->uKey, true);
    // Done even without a grid, so the slot still returns to the pool. The entry is erased last
    // because its key and icon are needed until then.
    it->pIcon->Release(true);
    m_IconsPool.Free(it->pIcon);
    lista.erase(it);
    if (pVisor != nullptr)
        pVisor->ResetHover();
}

void CUIC_DlgProduccion::RemoveIconos(int32_t visor)
{
    std::vector<sInfoIcon>& lista = Lista(visor);
    while (!lista.empty())
    {
        const size_t uAntes = lista.size();
        RemoveIcono(lista.front().uIDObjIcon, visor);
        if (lista.size() == uAntes) // cannot happen: the first entry is always found
            break;
    }
}

// Updates by difference, so icons that remain keep their state: with 1, 2, 3 shown and 2, 3, 5
// wanted, 1 is removed and 5 is added at the end. The display order can thus differ from that of
// nuevos, and tam affects only the icons added now.
void CUIC_DlgProduccion::ActualizarProducibles(const std::vector<std::pair<uint32_t, std::string>>& nuevos,
                                               ETamIcono tam)
{
    std::set<uint32_t> setNuevos;
    for (const auto& nuevo : nuevos)
        setNuevos.insert(nuevo.first);
    std::set<uint32_t> mostrados;
    for (const sInfoIcon& info : m_InfoProducibles)
        mostrados.insert(info.uIDObjIcon);
    // Walks the copied set and not the list itself, because RemoveIcono erases from that list.
    for (uint32_t uIDObj : mostrados)
        if (setNuevos.count(uIDObj) == 0)
            RemoveIcono(uIDObj, VISOR_PRODUCIBLES);
    for (const auto& [uIDObj, base] : nuevos)
        if (mostrados.count(uIDObj) == 0)
            AddIcono(uIDObj, VISOR_PRODUCIBLES, base, 0, 0, tam);
}

void CUIC_DlgProduccion::OnChildMessage(sUIMsg& msg)
{
    if (!m_bStarted)
        return;
    if (msg.uSender == FourCC("EXIT") || msg.uSender == FourCC("NEXT") || msg.uSender == FourCC("PREV"))
    {
        // Other messages from these three buttons end here and do not reach the base dialog.
        if (msg.uMsg != kBotonSoltado)
            return;
        if (msg.uSender == FourCC("EXIT"))
            Cerrar();
        else if (msg.uSender == FourCC("NEXT"))
            Siguiente();
        else
            Anterior();
        return;
    }
    if (msg.uSender == FourCC("VPRO"))
        MensajeVisor(VISOR_PRODUCIBLES, msg);
    else if (msg.uSender == FourCC("VCPR"))
        MensajeVisor(VISOR_COLA, msg);
    else
        CUIC_Dialogo::OnChildMessage(msg);
}

void CUIC_DlgProduccion::MensajeVisor(int32_t visor, const sUIMsg& msg)
{
    if (msg.uMsg < kVisorSelect || msg.uMsg > kVisorLRelease)
        return;
    const std::vector<sInfoIcon>& lista = Lista(visor);
    const auto it = std::find_if(lista.begin(), lista.end(),
                                 [&msg](const sInfoIcon& info) { return info.uKey == msg.Param(1); });
    // An unknown key, such as that of an icon already removed, is ignored.
    if (it == lista.end() || !EsSeleccionable(visor, it->uIDObjIcon, m_uIDJugador, GetIDProductor()))
        return;
    const auto uIndice = static_cast<uint32_t>(it - lista.begin());
    const uint32_t uIDObj = it->uIDObjIcon;
    CIconVisorMatrizObj* pIcon = it->pIcon;
    switch (msg.uMsg)
    {
    case kVisorSelect:
        pIcon->SetState(CIconVisorMatrizObj::STATE_SELECT);
        MostrarInfo(visor, uIDObj, uIndice);
        break;
    case kVisorUnselect:
        pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
        break;
    case kVisorLClick:
        pIcon->SetState(CIconVisorMatrizObj::STATE_PULSADA);
        break;
    default:
        // The release counts only while the icon is still pressed. Leaving it in between sets
        // STATE_NORMAL, so pressing, moving off and releasing orders nothing.
        if (pIcon->GetState() != CIconVisorMatrizObj::STATE_PULSADA)
            break;
        // The state is set before sending, while the icon is sure to exist. For a cancellation the
        // position sent is the index plus one: the third order, index 2, goes out as 3.
        pIcon->SetState(CIconVisorMatrizObj::STATE_SELECT);
        // The receiver may refill the lists at once: nothing of the icon is used after this.
        if (visor == VISOR_PRODUCIBLES)
            EnviarMensaje(GetMsgProducir(), uIDObj, 0);
        else
            EnviarMensaje(GetMsgCancelar(), uIDObj, uIndice + 1);
        break;
    }
}
