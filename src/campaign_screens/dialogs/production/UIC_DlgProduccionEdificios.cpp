// The building production dialog: era tabs, the buildings the player may order, the constructions under way
// with the one being built as a bar, and the units a building enables.
#include "campaign_screens/dialogs/production/UIC_DlgProduccionEdificios.h"

#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <algorithm>
#include <utility>

#include "platform/Safeguards.h"

namespace
{
// The same three codes serve as check box ids in the G_CB group, as keys of the tab bitmaps and as
// the current tab, so a pushed box's code can be passed straight on.
constexpr uint32_t kPestanyaEra1 = FourCC("ERA1");
constexpr uint32_t kPestanyaEra2 = FourCC("ERA2");
constexpr uint32_t kPestanyaEra3 = FourCC("ERA3");
constexpr const char* kDefault = "DEFAULT_CONSTRUCCION";

bool ExisteEstiloEdificio(const std::string& nombre)
{
    return UIStyleExists(UI_STYLE_BITMAP, StrHandle(nombre.c_str()));
}

// A null handle reads as an empty string, so callers test only for empty().
std::string TextoDe(const StrHandle& h)
{
    return h ? h.Text() : "";
}

/// The picture, place and size of a bitmap style; false when there is none.
bool Estilo(const std::string& nombre, CUIC_Bitmap::sUICBitmapInitParams& estilo)
{
    return CopyUIStyle(UI_STYLE_BITMAP, StrHandle(nombre.c_str()), estilo);
}
} // namespace

// Covers icons still held when the dialog goes away without a Stop; after one the list is already
// empty and this does nothing.
CUIC_DlgProduccionEdificios::~CUIC_DlgProduccionEdificios()
{
    BorrarIconosEfectivos(false);
}

// Turns a tab into the level that GetNivelConstruccion is compared with: ERA2 gives 1, ERA3 gives
// 2, and ERA1 or any other code gives 0.
uint32_t CUIC_DlgProduccionEdificios::NivelDePestanya(uint32_t uPestanya)
{
    return uPestanya == kPestanyaEra2 ? 1 : uPestanya == kPestanyaEra3 ? 2 : 0;
}

bool CUIC_DlgProduccionEdificios::Start(const CSBNode& params)
{
    if (!CUIC_DlgProduccion::Start(params))
        return false;
    // Gives the era filter a valid tab before the first Abrir picks one from the player's level.
    SetEnlaceActual(kPestanyaEra1);
    // Each pointer is a two-element member array, filled in place with X then Y; a missing value
    // reads as 0. Both are offsets from the dialog's own position.
    for (const auto& [pszClave, pos] :
         {std::pair<const char*, int32_t*>{"ICON_POS", m_posIcono}, {"ICON_TROPA_POS", m_posIconoTropa}})
    {
        const CSBNode nodo = params.GetChild(pszClave);
        pos[0] = nodo.GetChild("X").GetInt(0);
        pos[1] = nodo.GetChild("Y").GetInt(0);
    }
    return true;
}

void CUIC_DlgProduccionEdificios::Stop()
{
    if (IsStarted())
    {
        BorrarIconosEfectivos(false);
        // The bar is a child of the dialog and goes with it.
        m_pIconoEdificio = nullptr;
        m_uIdxEdificioActual = 0;
    }
    CUIC_DlgProduccion::Stop();
}

// The bar is held apart from the grids, so it is switched here along with the dialog; there is
// none while nothing is being built.
void CUIC_DlgProduccionEdificios::SetActive(bool bActive)
{
    CUIC_DlgProduccion::SetActive(bActive);
    if (m_pIconoEdificio != nullptr)
        m_pIconoEdificio->SetActive(bActive);
}

// Empties the dialog, reads both lists afresh, then fills tabs, grids and bar from them.
// MostrarConstruccion must run before the queue loop because it takes the front entry off the
// list: with a queue of 7, 9, 4 the bar shows 7 and the grid gets 9 and 4.
void CUIC_DlgProduccionEdificios::Abrir(uint32_t uIDProvincia, uint32_t uIDJugador)
{
    Vaciar();
    const IFuenteProduccion& fuente = Fuente();
    m_setIdxEdificiosProducibles = fuente.GetConstruccionesPosibles(uIDJugador, uIDProvincia);
    m_listIdxEdificiosConstruyendose = fuente.GetColaConstrucciones(uIDJugador, uIDProvincia);
    CUIC_DlgProduccion::Abrir(uIDProvincia, uIDJugador);
    // Zero means the player's level could not be read; the tab in use is then kept.
    if (const uint32_t uPestanya = ActualizarPestanyas(); uPestanya != 0)
    {
        // The bitmap is switched before the current tab is changed, since MostrarEnlace needs the
        // old code to know which bitmap to hide.
        MostrarEnlace(uPestanya, true);
        SetEnlaceActual(uPestanya);
    }
    AddProduciblesEra();
    MostrarConstruccion();
    for (const uint32_t uIdx : m_listIdxEdificiosConstruyendose)
        AddEdificio(uIdx, VISOR_COLA);
    SetCabeceras("LTEXT_UI_GESTION_PMGEST_INFOCOLAPRODEDI", "LTEXT_UI_GESTION_PMGEST_INFOICONOPRODEDI");
    SetTextoProvincia();
}

void CUIC_DlgProduccionEdificios::Vaciar()
{
    CUIC_DlgProduccion::Vaciar();
    QuitarConstruccion();
}

// Enables the boxes the player's level allows and returns the tab to show: the current one if it
// is still enabled, else the highest enabled. At level 1 with ERA3 current, ERA1 and ERA2 are
// enabled and ERA2 is returned. A negative level returns 0 and leaves the boxes untouched.
uint32_t CUIC_DlgProduccionEdificios::ActualizarPestanyas()
{
    const int32_t iNivel = Fuente().GetNivelTecnologico(m_uIDJugador);
    if (iNivel < 0)
        return 0;
    const bool habilitadas[] = {true, iNivel != 0, iNivel == 2};
    const uint32_t pestanyas[] = {kPestanyaEra1, kPestanyaEra2, kPestanyaEra3};
    auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(FourCC("G_CB")));
    uint32_t uElegida = kPestanyaEra1;
    bool bActualHabilitada = false;
    for (size_t i = 0; i < std::size(pestanyas); ++i)
    {
        if (pGrupo != nullptr)
        {
            if (habilitadas[i])
                pGrupo->EnableById(pestanyas[i]);
            else
                pGrupo->DisableById(pestanyas[i]);
        }
        // Runs in ascending era order, so the last assignment is the highest enabled tab.
        if (habilitadas[i])
            uElegida = pestanyas[i];
        bActualHabilitada = bActualHabilitada || (habilitadas[i] && pestanyas[i] == GetEnlaceActual());
    }
    return bActualHabilitada ? GetEnlaceActual() : uElegida;
}

// Refills the grid from the list already read, without asking the source again. Pushing the tab in
// use changes nothing, which keeps its icons in place.
void CUIC_DlgProduccionEdificios::SeleccionarEra(uint32_t uPestanya)
{
    if (uPestanya == GetEnlaceActual())
        return;
    RemoveIconos(VISOR_PRODUCIBLES);
    SetEnlaceActual(uPestanya);
    AddProduciblesEra();
}

void CUIC_DlgProduccionEdificios::AddProduciblesEra()
{
    const uint32_t uNivel = NivelDePestanya(GetEnlaceActual());
    for (const uint32_t uIdx : m_setIdxEdificiosProducibles)
        if (Fuente().GetNivelConstruccion(uIdx) == uNivel)
            AddEdificio(uIdx, VISOR_PRODUCIBLES);
}

// A picture name is used only when its normal, selected and pressed small styles are all there; a
// partial set falls back to the default one, so an icon never mixes the two.
std::string CUIC_DlgProduccionEdificios::BaseIcono(uint32_t uIdx) const
{
    const std::string base = TextoDe(Fuente().GetDefEdificio(uIdx).hImagen);
    if (!base.empty() && ExisteEstiloEdificio(base + "_BTN_SMALL_NORMAL") &&
        ExisteEstiloEdificio(base + "_BTN_SMALL_SELECCIONADO") &&
        ExisteEstiloEdificio(base + "_BTN_SMALL_PULSADO"))
        return base;
    return kDefault;
}

void CUIC_DlgProduccionEdificios::AddEdificio(uint32_t uIdx, int32_t visor)
{
    // An entry naming no definition gets no icon; the rest of the list is shown.
    if (Fuente().GetDefEdificio(uIdx).bExiste)
        AddIcono(uIdx, visor, BaseIcono(uIdx), 0, 0, ICONO_PEQUENYO);
}

// True when the province's location is 0 and either some building can be ordered now or something
// is queued. A queue alone is enough, so its entries can still be reached and cancelled. It works
// on the ids given, not on the open province.
bool CUIC_DlgProduccionEdificios::PuedeProducir(uint32_t uIDProvincia, uint32_t uIDJugador) const
{
    const IFuenteProduccion& fuente = Fuente();
    if (fuente.GetUbicacionProvincia(uIDProvincia) != 0)
        return false;
    const std::vector<uint32_t> posibles = fuente.GetConstruccionesPosibles(uIDJugador, uIDProvincia);
    if (std::any_of(posibles.begin(), posibles.end(),
                    [&](uint32_t uIdx)
                    { return EsSeleccionable(VISOR_PRODUCIBLES, uIdx, uIDJugador, uIDProvincia); }))
        return true;
    return !fuente.GetColaConstrucciones(uIDJugador, uIDProvincia).empty();
}

// Queue entries can be picked whatever the player can afford or build, as picking one means
// cancelling it.
bool CUIC_DlgProduccionEdificios::EsSeleccionable(int32_t visor, uint32_t uIdx, uint32_t uIDJugador,
                                                  uint32_t uIDProvincia) const
{
    return visor == VISOR_COLA || Fuente().PuedeConstruirEdificio(uIDJugador, uIDProvincia, uIdx);
}

// Applies the same era and definition filters as opening does, but hands over the whole wanted set
// so that icons already shown keep their place.
void CUIC_DlgProduccionEdificios::RellenarProducibles()
{
    // Either id at 0 means no province is open, so there is nothing to read.
    if (m_uIDJugador == 0 || m_uIDProductor == 0)
        return;
    m_setIdxEdificiosProducibles = Fuente().GetConstruccionesPosibles(m_uIDJugador, m_uIDProductor);
    const uint32_t uNivel = NivelDePestanya(GetEnlaceActual());
    std::vector<std::pair<uint32_t, std::string>> nuevos;
    for (const uint32_t uIdx : m_setIdxEdificiosProducibles)
        if (Fuente().GetNivelConstruccion(uIdx) == uNivel && Fuente().GetDefEdificio(uIdx).bExiste)
            nuevos.emplace_back(uIdx, BaseIcono(uIdx));
    ActualizarProducibles(nuevos, ICONO_PEQUENYO);
}

void CUIC_DlgProduccionEdificios::RellenarCola()
{
    if (m_uIDJugador == 0 || m_uIDProductor == 0)
        return;
    m_listIdxEdificiosConstruyendose = Fuente().GetColaConstrucciones(m_uIDJugador, m_uIDProductor);
    // The old bar must go first: MostrarConstruccion makes a bar only while the pointer is null,
    // and would otherwise leave the previous building's picture and progress on show.
    QuitarConstruccion();
    MostrarConstruccion();
    RemoveIconos(VISOR_COLA);
    for (const uint32_t uIdx : m_listIdxEdificiosConstruyendose)
        AddEdificio(uIdx, VISOR_COLA);
}

// Takes the front entry off the queue list and shows it as the progress bar, leaving the rest for
// the grid. Callers must have just refilled the list, since a second call would consume the next
// entry.
void CUIC_DlgProduccionEdificios::MostrarConstruccion()
{
    if (m_listIdxEdificiosConstruyendose.empty())
        return;
    const uint32_t uIdx = m_listIdxEdificiosConstruyendose.front();
    m_listIdxEdificiosConstruyendose.erase(m_listIdxEdificiosConstruyendose.begin());
    // A front entry of 0 stands for nothing under construction. It has already been removed, so it
    // does not reach the grid: 0, 5 leaves the bar empty and 5 in the grid.
    if (uIdx == 0)
        return;
    const IFuenteProduccion& fuente = Fuente();
    const IFuenteProduccion::SDefinicion def = fuente.GetDefEdificio(uIdx);
    if (m_pIconoEdificio == nullptr && def.bExiste)
    {
        std::string base = TextoDe(def.hImagen);
        // Both pictures come from the same base; if either style is missing, both are taken from
        // the default.
        if (base.empty() || !ExisteEstiloEdificio(base + "_GRAFICO_BARRA") ||
            !ExisteEstiloEdificio(base + "_BTN_NORMAL"))
            base = kDefault;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams params;
        CUIC_Bitmap::sUICBitmapInitParams barra;
        CUIC_Bitmap::sUICBitmapInitParams fondo;
        // The bar's width and height come from this upper picture alone; the background adds only
        // its file, origin and alpha.
        if (Estilo(base + "_GRAFICO_BARRA", barra))
        {
            params.hBarraSup = barra.hFileName;
            params.iUBarraSup = barra.iUPos;
            params.iVBarraSup = barra.iVPos;
            params.bAlphaSup = barra.bAlpha;
            params.iAncho = barra.iAncho;
            params.iAlto = barra.iAlto;
        }
        if (Estilo(base + "_BTN_NORMAL", fondo))
        {
            params.hBarraFondo = fondo.hFileName;
            params.iUBarraFondo = fondo.iUPos;
            params.iVBarraFondo = fondo.iVPos;
            params.bAlphaFondo = fondo.bAlpha;
        }
        m_pIconoEdificio = CrearBarraProgreso(params, m_posIcono[0], m_posIcono[1],
                                              fuente.GetProgresoConstruccion(m_uIDJugador, m_uIDProductor));
        if (m_pIconoEdificio != nullptr)
        {
            SetToolTipZona(def.hName);
            SetNumero(FourCC("WTTR"), fuente.GetTurnosRestantesConstruccion(m_uIDJugador, m_uIDProductor));
        }
    }
    // Set even when no bar could be made, so the zone still shows the building's information and
    // can cancel it.
    m_uIdxEdificioActual = uIdx;
    // With the pointer already resting on the zone, the information is shown at once instead of
    // waiting for the next enter message.
    if (RatonEnZona())
        MostrarInfo(VISOR_COLA, uIdx, 0);
}

// Clearing the bar pointer is what lets MostrarConstruccion make a new one, and the zeroed index
// makes the zone ignore the mouse.
void CUIC_DlgProduccionEdificios::QuitarConstruccion()
{
    QuitarBarra(m_pIconoEdificio);
    m_uIdxEdificioActual = 0;
    SetTexto(FourCC("WTTR"), " ");
    SetToolTipZona(StrHandle());
}

std::string CUIC_DlgProduccionEdificios::GetTextoNombre(int32_t, uint32_t uIdx) const
{
    return TextoDe(Fuente().GetDefEdificio(uIdx).hName);
}

std::string CUIC_DlgProduccionEdificios::GetTextoDescripcion(int32_t visor, uint32_t uIdx, uint32_t) const
{
    if (visor != VISOR_PRODUCIBLES && visor != VISOR_COLA)
        return "";
    return TextoDe(Fuente().GetDefEdificio(uIdx).hDesc);
}

// An index without a definition gives an empty text rather than a misleading cost. The cost is
// asked for the player, not read from the definition.
std::string CUIC_DlgProduccionEdificios::GetTextoDinero(int32_t, uint32_t uIdx, uint32_t) const
{
    if (!Fuente().GetDefEdificio(uIdx).bExiste)
        return "";
    return std::to_string(Fuente().GetCosteConstruccion(m_uIDJugador, uIdx).iDinero);
}

std::string CUIC_DlgProduccionEdificios::GetTextoMatPrimas(int32_t, uint32_t uIdx, uint32_t) const
{
    if (!Fuente().GetDefEdificio(uIdx).bExiste)
        return "";
    return std::to_string(Fuente().GetCosteConstruccion(m_uIDJugador, uIdx).iMatPrimas);
}

std::string CUIC_DlgProduccionEdificios::GetTextoTurnos(int32_t, uint32_t uIdx, uint32_t) const
{
    if (!Fuente().GetDefEdificio(uIdx).bExiste)
        return "";
    return std::to_string(Fuente().GetTurnosConstruccion(m_uIDJugador, uIdx));
}

void CUIC_DlgProduccionEdificios::MostrarInfo(int32_t visor, uint32_t uIdx, uint32_t uExtra)
{
    CUIC_DlgProduccion::MostrarInfo(visor, uIdx, uExtra);
    if (visor != VISOR_PRODUCIBLES && visor != VISOR_COLA)
        return;
    // Written after the base has run, so a short description replaces whatever WTDC held; without
    // one that text stays.
    const std::string corta = TextoDe(Fuente().GetDefEdificio(uIdx).hDescShort);
    if (!corta.empty())
        SetTexto(FourCC("WTDC"), corta);
    MostrarUnidadesHabilitadas(uIdx);
}

// Adds one icon for each unit the building enables in this province, then moves the grid to fit
// them. The icons are owned by m_vecIconosEfectivos and live until BorrarIconosEfectivos.
void CUIC_DlgProduccionEdificios::MostrarUnidadesHabilitadas(uint32_t uIdx)
{
    auto* pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(FourCC("VMEE")));
    if (pVisor == nullptr)
        return;
    for (const IFuenteProduccion::SUnidadHabilitada& unidad :
         Fuente().GetUnidadesHabilitadas(uIdx, m_uIDProductor))
    {
        const std::string base = TextoDe(unidad.hImagen);
        std::string imagen = base + "_BTN_NORMAL_SMALL";
        // An empty or unknown picture falls back to the ship or troop default; if that style is
        // missing too, the unit is left out.
        if (base.empty() || !ExisteEstiloEdificio(imagen))
            imagen = std::string(unidad.bBarco ? "DEFAULT_BARCO" : "DEFAULT_TROPA") + "_BTN_NORMAL_SMALL";
        if (!ExisteEstiloEdificio(imagen))
            continue;
        const StrHandle hImagen(imagen.c_str());
        // A ship's tooltip is a text key built from its picture name, so a picture FOO gives
        // LTEXT_FOO; a troop uses its own name.
        const StrHandle hTexto = unidad.bBarco ? StrHandle(("LTEXT_" + base).c_str()) : unidad.hName;
        auto* pIcon = new CIconVisorMatrizObj();
        if (!pIcon->InitWithState(this, &hImagen, nullptr, nullptr, nullptr, &hTexto,
                                  CIconVisorMatrizObj::STATE_NORMAL))
        {
            // The icon has not reached the grid or the list yet, so it has to be freed here.
            pIcon->Release(true);
            delete pIcon;
            continue;
        }
        pIcon->SetState(CIconVisorMatrizObj::STATE_NORMAL);
        m_vecIconosEfectivos.push_back({pVisor->AddObj(pIcon), pIcon, unidad.uIdxDef});
    }
    // Centred under the anchor.
    const CUIC_VisorMatrizCtrls::sDrawParams& dibujo = pVisor->GetDrawParams();
    // Each icon counts with its gap, the last one included: three icons 40 wide with a gap of 5
    // make 135, and the grid starts 67 to the left of the anchor.
    const auto iAncho =
        static_cast<int32_t>(m_vecIconosEfectivos.size() * (dibujo.uObjWidth + dibujo.uCellXSpace));
    pVisor->SetPosition(GetX() + m_posIconoTropa[0] - iAncho / 2, GetY() + m_posIconoTropa[1]);
}

// The only place where the icons in the list are deleted; emptying the list afterwards makes
// repeated calls harmless.
void CUIC_DlgProduccionEdificios::BorrarIconosEfectivos(bool bKill)
{
    for (sInfoIcon& info : m_vecIconosEfectivos)
    {
        info.pIcon->Release(bKill);
        delete info.pIcon;
    }
    m_vecIconosEfectivos.clear();
}

void CUIC_DlgProduccionEdificios::LimpiarInfo()
{
    SetTexto(FourCC("WTDC"), "");
    // The grid lets go of the icons before they are deleted below, so it is not left with dangling
    // pointers. The deletion runs even when the grid control is absent.
    if (auto* pVisor = dynamic_cast<CUIC_VisorMatrizCtrls*>(GetControl(FourCC("VMEE"))))
        pVisor->Clear();
    BorrarIconosEfectivos(true);
    CUIC_DlgProduccion::LimpiarInfo();
}

// Handles the era tabs and the zone over the building in progress; what is not caught here goes to
// the base.
void CUIC_DlgProduccionEdificios::OnChildMessage(sUIMsg& msg)
{
    if (!IsStarted())
        return;
    if (msg.uMsg == MSG_MOUSE_LEAVE)
        return;
    if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED || msg.uMsg == MSG_MOUSE_ENTER ||
        msg.uMsg == MSG_MOUSE_L_RELEASE)
    {
        if (msg.uSender == FourCC("G_CB") && msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
        {
            // Must come before SeleccionarEra, which changes the current tab that MostrarEnlace
            // compares against.
            MostrarEnlace(msg.Param(1), true);
            SeleccionarEra(msg.Param(1));
        }
        else if (msg.uSender == FourCC("ZSIE") && m_uIdxEdificioActual != 0)
        {
            // Entering the zone shows the building's information; releasing the left button on it
            // sends the cancel order with position 0.
            if (msg.uMsg == MSG_MOUSE_ENTER)
                MostrarInfo(VISOR_COLA, m_uIdxEdificioActual, 0);
            else if (msg.uMsg == MSG_MOUSE_L_RELEASE)
                EnviarMensaje(GetMsgCancelar(), m_uIdxEdificioActual, 0);
        }
        // Checkbox, enter and left release messages end here whoever sent them, so the base does
        // not see them.
        return;
    }
    CUIC_DlgProduccion::OnChildMessage(msg);
}
