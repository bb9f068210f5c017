// The unit production dialog: the producer a province opens on, its tabs, lists and progress bar, and the
// texts and ratings of the item under the mouse.
#include "campaign_screens/dialogs/production/UIC_DlgProduccionEfectivos.h"

#include "campaign_screens/dialogs/production/UIC_DlgProduccionEdificios.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/panels/UIC_BarraProgresoDiscreta.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace
{
// The order matters: MostrarInfo writes its rating number i into the control at position i here.
// Its array holds four values, so a fifth id here needs a larger array there.
constexpr uint32_t kTextosCombateUnidad[] = {FourCC("WTDE"), FourCC("WTCA"), FourCC("WTPU"), FourCC("WTRA")};

bool ExisteEstiloUnidad(const std::string& nombre)
{
    return UIStyleExists(UI_STYLE_BITMAP, StrHandle(nombre.c_str()));
}

// A null handle reads as an empty text, which lets the callers test for a missing name or picture
// with empty() alone.
std::string TextoUnidad(const StrHandle& h)
{
    return h ? h.Text() : "";
}
} // namespace

// Start fails when the base class fails or when the progress bar's parameters are absent or
// unreadable. A missing icon position is accepted and counts as 0, 0.
bool CUIC_DlgProduccionEfectivos::Start(const CSBNode& params)
{
    if (!CUIC_DlgProduccion::Start(params))
        return false;
    m_ActProductor = produccion::PRODUCTOR_NINGUNO;
    m_uIDCuartel = 0;
    m_uIDPtoMilitar = 0;
    m_uIDPtoComercial = 0;
    const CSBNode pos = params.GetChild("ICON_POS");
    m_posIcono[0] = pos.GetChild("X").GetInt(0);
    m_posIcono[1] = pos.GetChild("Y").GetInt(0);
    const CSBNode barra = params.GetChild("BARRA_PORCENTAJE");
    // MostrarProduccion builds each bar from a copy of these parameters, so the dialog does not
    // run without them. The base class has started by this point, hence the Stop before reporting
    // failure.
    if (barra.IsEmpty() || !ReadBarraPorcentajeParams(barra, m_paramsBarra))
    {
        Stop();
        return false;
    }
    return true;
}

void CUIC_DlgProduccionEfectivos::Stop()
{
    // The bar is a child of the dialog and goes with it.
    m_pIconoEfectivo = nullptr;
    m_uIdxEfectivoActual = 0;
    CUIC_DlgProduccion::Stop();
}

void CUIC_DlgProduccionEfectivos::SetActive(bool bActive)
{
    // The base call comes first so that the producer has the last word on BMST: on an active
    // dialog that control is on only for a port.
    CUIC_DlgProduccion::SetActive(bActive);
    if (bActive)
        SetControlActivo(FourCC("BMST"), EsPuerto());
}

// Indices mean a troop or a ship depending on this value, so an index is only valid together with
// the producer it was listed for. With no producer selected the answer is the troop table.
uint32_t CUIC_DlgProduccionEfectivos::Unidad() const
{
    return EsPuerto() ? IFuenteProduccion::UNIDAD_BARCO : IFuenteProduccion::UNIDAD_TROPA;
}

bool CUIC_DlgProduccionEfectivos::EsPuerto() const
{
    return m_ActProductor == produccion::PRODUCTOR_PUERTO_MILITAR ||
           m_ActProductor == produccion::PRODUCTOR_PUERTO_COMERCIAL;
}

void CUIC_DlgProduccionEfectivos::Abrir(uint32_t uIDProvincia, uint32_t uIDJugador)
{
    // The old bar and lists go first, while the members still describe the province they were
    // filled for.
    Vaciar();
    const IFuenteProduccion& fuente = Fuente();
    const int32_t iModo = fuente.GetMapMode();
    m_uIDCuartel = fuente.GetEdificio(uIDProvincia, uIDJugador, IFuenteProduccion::EDIFICIO_CUARTEL);
    m_uIDPtoMilitar =
        fuente.GetEdificio(uIDProvincia, uIDJugador, IFuenteProduccion::EDIFICIO_PUERTO_MILITAR);
    m_uIDPtoComercial =
        fuente.GetEdificio(uIDProvincia, uIDJugador, IFuenteProduccion::EDIFICIO_PUERTO_COMERCIAL);
    m_uIDProvincia = uIDProvincia;
    // The producer of the previous opening survives Vaciar and is handed to ElegirProductor as one
    // of its inputs, together with the map mode and which of the three buildings exist here.
    const int32_t iAnterior = m_ActProductor;
    // This stays ahead of SeleccionarProductor, which reads the player's id to fetch lists and
    // queue; this class does not assign that id itself.
    CUIC_DlgProduccion::Abrir(uIDProvincia, uIDJugador);
    if (auto* pNivel = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(FourCC("BDXP"))))
        pNivel->SetValue(0);
    const produccion::EProductor productor = produccion::ElegirProductor(
        iModo, m_uIDCuartel != 0, m_uIDPtoMilitar != 0, m_uIDPtoComercial != 0, iAnterior);
    // A province without a producer for the mode sends no order to a producer left from before.
    if (productor == produccion::PRODUCTOR_NINGUNO)
        m_ActProductor = produccion::PRODUCTOR_NINGUNO;
    else
        SeleccionarProductor(productor);
    SetTextoProvincia();
}

// Only what is displayed is cleared. The building ids and the current producer stay, and Abrir
// relies on the latter.
void CUIC_DlgProduccionEfectivos::Vaciar()
{
    CUIC_DlgProduccion::Vaciar();
    QuitarProduccion();
}

// The source is asked directly instead of the stored building ids, so the question can be put for
// a province the dialog is not open on. Map mode 0 needs a barracks or a military port, mode 1 a
// trade port, and other modes allow nothing.
bool CUIC_DlgProduccionEfectivos::PuedeProducir(uint32_t uIDProvincia, uint32_t uIDJugador) const
{
    const IFuenteProduccion& fuente = Fuente();
    switch (fuente.GetMapMode())
    {
    case 0:
        return fuente.GetEdificio(uIDProvincia, uIDJugador, IFuenteProduccion::EDIFICIO_CUARTEL) != 0 ||
               fuente.GetEdificio(uIDProvincia, uIDJugador, IFuenteProduccion::EDIFICIO_PUERTO_MILITAR) != 0;
    case 1:
        return fuente.GetEdificio(uIDProvincia, uIDJugador, IFuenteProduccion::EDIFICIO_PUERTO_COMERCIAL) !=
               0;
    default:
        return false;
    }
}

// Switching replaces everything that depends on the producer: both grids, the tabs, the bar, the
// headings and the BMST control. The building ids must already be those of the open province,
// since the lists and the queue are fetched through them.
void CUIC_DlgProduccionEfectivos::SeleccionarProductor(int32_t iProductor)
{
    // Icons of the old producer must not outlive the switch: index 5 under the barracks is a
    // troop, while under a port it is a ship. The producer is none while the province text is
    // written in between.
    if (m_ActProductor >= produccion::PRODUCTOR_CUARTEL &&
        m_ActProductor <= produccion::PRODUCTOR_PUERTO_COMERCIAL)
    {
        RemoveIconos(VISOR_PRODUCIBLES);
        RemoveIconos(VISOR_COLA);
        m_ActProductor = produccion::PRODUCTOR_NINGUNO;
        SetTextoProvincia();
    }
    // Unidad, EsPuerto and GetIDProductor all derive from this member, so it is set before the
    // queue is fetched and before the tabs and icons are worked out.
    m_ActProductor = iProductor;
    const IFuenteProduccion& fuente = Fuente();
    const bool bTropas = iProductor == produccion::PRODUCTOR_CUARTEL;
    const std::vector<uint32_t> producibles =
        bTropas ? fuente.GetTropasProducibles(m_uIDCuartel)
                : fuente.GetBarcosProducibles(m_uIDJugador, m_uIDProvincia,
                                              iProductor == produccion::PRODUCTOR_PUERTO_MILITAR);
    const std::vector<uint32_t> cola = fuente.GetCola(Unidad(), m_uIDJugador, GetIDProductor());
    // The mask comes from the barracks' troops even when a port is being shown, so that the troop
    // tabs can still be offered from there. The port's own list holds ship indices and cannot be
    // used for it. Without a barracks the mask is 0.
    const uint32_t uTipos = bTropas
                                ? TiposTropas(producibles)
                                : TiposTropas(m_uIDCuartel != 0 ? fuente.GetTropasProducibles(m_uIDCuartel)
                                                                : std::vector<uint32_t>());
    // True means that the tab changed and RellenarProducibles has already filled the grid; adding
    // the units again would show each of them twice.
    if (!ActualizarPestanyas(uTipos, bTropas))
        // Each goes to the first place: the grid shows the list from its end.
        for (const uint32_t uIdx : OrdenarPorTipo(producibles))
            if (!bTropas || PasaPestanya(uIdx))
                AddUnidad(uIdx, VISOR_PRODUCIBLES, 1, 1);
    // The old bar has to go first, because MostrarProduccion creates one only when none exists.
    // Left in place, it would go on showing the previous producer's item.
    QuitarProduccion();
    MostrarProduccion(cola);
    AddCola(cola);
    SetCabeceras();
    SetTextoProvincia();
    SetControlActivo(FourCC("BMST"), !bTropas);
}

// The return value tells the caller who fills the grid: on true it was done here, on false the
// caller still has to do it. The new producer must already be set, since the refill depends on it.
bool CUIC_DlgProduccionEfectivos::ActualizarPestanyas(uint32_t uTiposCuartel, bool bTropas)
{
    produccion::SEntradaPestanyas entrada;
    entrada.bCuartel = m_uIDCuartel != 0;
    entrada.bPuertoMilitar = m_uIDPtoMilitar != 0;
    entrada.bPuertoComercial = m_uIDPtoComercial != 0;
    entrada.iMapMode = Fuente().GetMapMode();
    entrada.uTiposCuartel = uTiposCuartel;
    entrada.uActual = GetEnlaceActual();
    entrada.bTropas = bTropas;
    const produccion::SPestanyas pestanyas = produccion::ElegirPestanyas(entrada);
    // Without the check box group the buttons are left alone, but the tab is still chosen and the
    // list still filtered by it.
    if (auto* pGrupo = dynamic_cast<CUIC_GestorCheckBox*>(GetControl(FourCC("G_CB"))))
        for (const uint32_t uPestanya :
             {produccion::kINFA, produccion::kCABA, produccion::kARTI, produccion::kMAND, produccion::kBARC})
            pestanyas.Habilitada(uPestanya) ? pGrupo->EnableById(uPestanya) : pGrupo->DisableById(uPestanya);
    MostrarEnlace(pestanyas.uElegida, true);
    if (pestanyas.uElegida == GetEnlaceActual())
        return false;
    // The tab is stored before the refill because PasaPestanya filters by the stored one.
    SetEnlaceActual(pestanyas.uElegida);
    RemoveIconos(VISOR_PRODUCIBLES);
    RellenarProducibles();
    return true;
}

// Units of equal kind keep the order the source gave them. For example, indices 7, 3, 9 with kinds
// 4, 1, 4 become 3, 7, 9. The list is taken by value and overwritten in place, so its length and
// any duplicates are kept.
std::vector<uint32_t> CUIC_DlgProduccionEfectivos::OrdenarPorTipo(std::vector<uint32_t> lista) const
{
    const uint32_t uUnidad = Unidad();
    std::vector<std::pair<int32_t, uint32_t>> porTipo;
    for (const uint32_t uIdx : lista)
        porTipo.emplace_back(static_cast<int32_t>(Fuente().GetDefUnidad(uUnidad, uIdx).tipo), uIdx);
    std::stable_sort(porTipo.begin(), porTipo.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < porTipo.size(); ++i)
        lista[i] = porTipo[i].second;
    return lista;
}

// Kinds are bit flags and are merged with OR: troops of kinds 1, 4 and 1 give 5. An empty list
// gives 0.
uint32_t CUIC_DlgProduccionEfectivos::TiposTropas(const std::vector<uint32_t>& tropas) const
{
    uint32_t uTipos = 0;
    for (const uint32_t uIdx : tropas)
        uTipos |= Fuente().GetDefUnidad(IFuenteProduccion::UNIDAD_TROPA, uIdx).tipo;
    return uTipos;
}

// One shared bit is enough: kind 4 passes a tab mask of 6, but not a mask of 3. The index is
// looked up as a troop, so callers skip this test for ships.
bool CUIC_DlgProduccionEfectivos::PasaPestanya(uint32_t uIdx) const
{
    return (Fuente().GetDefUnidad(IFuenteProduccion::UNIDAD_TROPA, uIdx).tipo &
            produccion::MascaraPestanya(GetEnlaceActual())) != 0;
}

// All three button styles must exist, otherwise the default set is used whole; a unit with only
// some of them would leave a button state without a picture.
std::string CUIC_DlgProduccionEfectivos::BaseIcono(uint32_t uIdx) const
{
    const std::string base = TextoUnidad(Fuente().GetDefUnidad(Unidad(), uIdx).hImagen);
    if (!base.empty() && ExisteEstiloUnidad(base + "_BTN_NORMAL") &&
        ExisteEstiloUnidad(base + "_BTN_SELECCIONADO") && ExisteEstiloUnidad(base + "_BTN_PULSADO"))
        return base;
    return EsPuerto() ? "DEFAULT_BARCO" : "DEFAULT_TROPA";
}

// Refills the grid for the current producer and tab, in the source's order and without the sorting
// SeleccionarProductor applies. It does nothing without a player or a producer.
void CUIC_DlgProduccionEfectivos::RellenarProducibles()
{
    if (m_uIDJugador == 0 || m_ActProductor == produccion::PRODUCTOR_NINGUNO)
        return;
    const IFuenteProduccion& fuente = Fuente();
    const bool bTropas = m_ActProductor == produccion::PRODUCTOR_CUARTEL;
    const std::vector<uint32_t> producibles =
        bTropas ? fuente.GetTropasProducibles(m_uIDCuartel)
                : fuente.GetBarcosProducibles(m_uIDJugador, m_uIDProvincia,
                                              m_ActProductor == produccion::PRODUCTOR_PUERTO_MILITAR);
    // Some callers have emptied the grid already, but a call made on its own would otherwise
    // append to the old icons.
    RemoveIconos(VISOR_PRODUCIBLES);
    for (const uint32_t uIdx : producibles)
        if (!bTropas || PasaPestanya(uIdx))
            AddUnidad(uIdx, VISOR_PRODUCIBLES);
}

void CUIC_DlgProduccionEfectivos::RellenarCola()
{
    if (m_uIDJugador == 0 || m_ActProductor == produccion::PRODUCTOR_NINGUNO)
        return;
    const std::vector<uint32_t> cola = Fuente().GetCola(Unidad(), m_uIDJugador, GetIDProductor());
    // The bar is removed and built again even when the same item is still in production, because
    // MostrarProduccion takes the progress and the remaining turns only when it creates a bar.
    QuitarProduccion();
    MostrarProduccion(cola);
    RemoveIconos(VISOR_COLA);
    AddCola(cola);
}

void CUIC_DlgProduccionEfectivos::MostrarProduccion(const std::vector<uint32_t>& cola)
{
    // Index 0 means no unit, so an empty queue and a first entry of 0 both leave the display as it
    // is. Callers therefore run QuitarProduccion beforehand.
    const uint32_t uIdx = cola.empty() ? 0 : cola.front();
    if (uIdx != 0)
    {
        const IFuenteProduccion& fuente = Fuente();
        const uint32_t uUnidad = Unidad();
        const IFuenteProduccion::SDefinicion def = fuente.GetDefUnidad(uUnidad, uIdx);
        bool bCreada = false;
        if (m_pIconoEfectivo == nullptr && def.bExiste)
        {
            // Only the normal button style is required here, unlike in BaseIcono, because the bar
            // draws no selected or pressed state.
            std::string base = TextoUnidad(def.hImagen);
            if (base.empty() || !ExisteEstiloUnidad(base + "_BTN_NORMAL"))
                base = uUnidad == IFuenteProduccion::UNIDAD_BARCO ? "DEFAULT_BARCO" : "DEFAULT_TROPA";
            CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams params = m_paramsBarra;
            CUIC_Bitmap::sUICBitmapInitParams estilo;
            // The unit's picture, texture position and size replace those read in Start. If the
            // style cannot be copied, the bar keeps the parameters from Start.
            if (CopyUIStyle(UI_STYLE_BITMAP, StrHandle((base + "_BTN_NORMAL").c_str()), estilo))
            {
                params.hBarraSup = estilo.hFileName;
                params.iUBarraSup = estilo.iUPos;
                params.iVBarraSup = estilo.iVPos;
                params.bAlphaSup = estilo.bAlpha;
                params.iAncho = estilo.iAncho;
                params.iAlto = estilo.iAlto;
            }
            m_pIconoEfectivo =
                CrearBarraProgreso(params, m_posIcono[0], m_posIcono[1],
                                   fuente.GetProgreso(uUnidad, m_uIDJugador, GetIDProductor()));
            bCreada = m_pIconoEfectivo != nullptr;
        }
        if (bCreada)
        {
            SetToolTipZona(def.hName);
            SetNumero(FourCC("WTTR"), fuente.GetTurnosRestantes(uUnidad, m_uIDJugador, GetIDProductor()));
            // The level is shown one higher because 0 is the empty state set by QuitarProduccion:
            // level 0 shows as 1, level 2 as 3.
            if (auto* pNivel = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(FourCC("BDXP"))))
                pNivel->SetValue(1 + fuente.GetNivelEntrenamiento(uUnidad, m_uIDJugador, m_uIDProvincia));
        }
        // The index is recorded even when no bar could be created, so the ZSIE zone still reacts
        // to the mouse for this entry.
        m_uIdxEfectivoActual = uIdx;
        if (bCreada)
            MostrarInfo(VISOR_COLA, uIdx, 0);
    }
}

void CUIC_DlgProduccionEfectivos::AddUnidad(uint32_t uIdx, int32_t visor, uint32_t uFila, uint32_t uColumna)
{
    // An entry naming no definition gets no icon; the rest of the list is shown.
    if (Fuente().GetDefUnidad(Unidad(), uIdx).bExiste)
        AddIcono(uIdx, visor, BaseIcono(uIdx), uFila, uColumna);
}

// Counting starts at 1 because entry 0 is the item shown as the bar. A queue of 5, 8, 8 gives the
// bar for 5 and two icons for 8; an empty queue or one with a single entry adds nothing.
void CUIC_DlgProduccionEfectivos::AddCola(const std::vector<uint32_t>& cola)
{
    for (size_t i = 1; i < cola.size(); ++i)
        AddUnidad(cola[i], VISOR_COLA);
}

// Returns the production area to its idle state. With the index at 0, OnChildMessage ignores the
// mouse over the ZSIE zone.
void CUIC_DlgProduccionEfectivos::QuitarProduccion()
{
    QuitarBarra(m_pIconoEfectivo);
    m_uIdxEfectivoActual = 0;
    SetTexto(FourCC("WTTR"), " ");
    SetToolTipZona(StrHandle());
    if (auto* pNivel = dynamic_cast<CUIC_BarraProgresoDiscreta*>(GetControl(FourCC("BDXP"))))
        pNivel->SetValue(0);
}

void CUIC_DlgProduccionEfectivos::SetCabeceras()
{
    // The base version must be called with its class name: this method hides it, and an
    // unqualified call with two arguments would not compile. Having no producer selects the
    // battalion headings.
    if (EsPuerto())
        CUIC_DlgProduccion::SetCabeceras("LTEXT_UI_GESTION_PMGEST_INFOCOLAPRODBAR",
                                         "LTEXT_UI_GESTION_PMGEST_INFOICONOPRODBAR");
    else
        CUIC_DlgProduccion::SetCabeceras("LTEXT_UI_GESTION_PMGEST_INFOCOLAPRODBAT",
                                         "LTEXT_UI_GESTION_PMGEST_INFOICONOPRODBAT");
}

// Gives the building whose queue, progress and remaining turns are requested. With no producer
// selected it falls back to the base class's id.
uint32_t CUIC_DlgProduccionEfectivos::GetIDProductor() const
{
    switch (m_ActProductor)
    {
    case produccion::PRODUCTOR_CUARTEL:
        return m_uIDCuartel;
    case produccion::PRODUCTOR_PUERTO_MILITAR:
        return m_uIDPtoMilitar;
    case produccion::PRODUCTOR_PUERTO_COMERCIAL:
        return m_uIDPtoComercial;
    default:
        return m_uIDProductor;
    }
}

// Orders for battalions use 79 and those for ships 80; 0 stands for no order while no producer is
// selected.
uint32_t CUIC_DlgProduccionEfectivos::GetMsgProducir() const
{
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO)
        return 0;
    return EsPuerto() ? 80 : 79;
}

// Follows the same rule as GetMsgProducir, with 82 for battalions and 83 for ships. The ZSIE zone
// sends this message for the item in production.
uint32_t CUIC_DlgProduccionEfectivos::GetMsgCancelar() const
{
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO)
        return 0;
    return EsPuerto() ? 83 : 82;
}

std::string CUIC_DlgProduccionEfectivos::GetTextoNombre(int32_t, uint32_t uIdx) const
{
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO)
        return "";
    return TextoUnidad(Fuente().GetDefUnidad(Unidad(), uIdx).hName);
}

std::string CUIC_DlgProduccionEfectivos::GetTextoDescripcion(int32_t visor, uint32_t uIdx, uint32_t) const
{
    // Without a producer the index cannot be attributed to troops or ships, so no text is looked
    // up.
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO ||
        (visor != VISOR_PRODUCIBLES && visor != VISOR_COLA))
        return "";
    return TextoUnidad(Fuente().GetDefUnidad(Unidad(), uIdx).hDescShort);
}

std::string CUIC_DlgProduccionEfectivos::GetTextoDinero(int32_t, uint32_t uIdx, uint32_t) const
{
    // The definition is checked before the cost is requested, so an unknown index gives an empty
    // text and not a number. The other amounts follow the same pattern.
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO || !Fuente().GetDefUnidad(Unidad(), uIdx).bExiste)
        return "";
    return std::to_string(Fuente().GetCoste(Unidad(), m_uIDJugador, uIdx).iDinero);
}

std::string CUIC_DlgProduccionEfectivos::GetTextoComida(int32_t, uint32_t uIdx, uint32_t) const
{
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO || !Fuente().GetDefUnidad(Unidad(), uIdx).bExiste)
        return "";
    // Food is read from the unit's upkeep through GetGasto, whereas money, raw materials and
    // population come from GetCoste.
    return std::to_string(Fuente().GetGasto(Unidad(), m_uIDJugador, uIdx).iComida);
}

std::string CUIC_DlgProduccionEfectivos::GetTextoMatPrimas(int32_t, uint32_t uIdx, uint32_t) const
{
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO || !Fuente().GetDefUnidad(Unidad(), uIdx).bExiste)
        return "";
    return std::to_string(Fuente().GetCoste(Unidad(), m_uIDJugador, uIdx).iMatPrimas);
}

std::string CUIC_DlgProduccionEfectivos::GetTextoPoblacion(int32_t, uint32_t uIdx, uint32_t) const
{
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO || !Fuente().GetDefUnidad(Unidad(), uIdx).bExiste)
        return "";
    return std::to_string(Fuente().GetCoste(Unidad(), m_uIDJugador, uIdx).iPoblacion);
}

std::string CUIC_DlgProduccionEfectivos::GetTextoTurnos(int32_t, uint32_t uIdx, uint32_t) const
{
    // Having no producer gives "1" here, unlike the empty text of the other getters; an unknown
    // unit still gives an empty text.
    if (m_ActProductor == produccion::PRODUCTOR_NINGUNO)
        return "1";
    if (!Fuente().GetDefUnidad(Unidad(), uIdx).bExiste)
        return "";
    return std::to_string(Fuente().GetTurnos(Unidad(), m_uIDJugador, uIdx));
}

// Adds the four combat ratings to what the base class shows. They are written only when the
// barracks or the military port supplies values; under the trade port this method leaves those
// controls untouched.
void CUIC_DlgProduccionEfectivos::MostrarInfo(int32_t visor, uint32_t uIdx, uint32_t uExtra)
{
    CUIC_DlgProduccion::MostrarInfo(visor, uIdx, uExtra);
    if (visor != VISOR_PRODUCIBLES && visor != VISOR_COLA)
        return;
    const IFuenteProduccion& fuente = Fuente();
    uint32_t valores[4] = {};
    bool bValores = false;
    if (m_ActProductor == produccion::PRODUCTOR_CUARTEL)
    {
        // A troop's ratings are looked up by its kind and the province's training level, not by
        // its index, so two troops of the same kind show the same numbers.
        const IFuenteProduccion::SDefinicion def = fuente.GetDefUnidad(IFuenteProduccion::UNIDAD_TROPA, uIdx);
        // Commanders, whatever their rank, have no ratings of their own.
        if (def.bExiste && !produccion::EsMando(def.tipo))
            bValores = fuente.GetIndicesTropa(
                def.tipo,
                fuente.GetNivelEntrenamiento(IFuenteProduccion::UNIDAD_TROPA, m_uIDJugador, m_uIDProvincia),
                valores);
    }
    else if (m_ActProductor == produccion::PRODUCTOR_PUERTO_MILITAR)
    {
        // Ships carry their ratings in the definition, and the training level plays no part. The
        // definition must not hold more than the four values that fit the array. They are
        // displayed only if the ship exists.
        const IFuenteProduccion::SDefinicion def = fuente.GetDefUnidad(IFuenteProduccion::UNIDAD_BARCO, uIdx);
        bValores = def.bExiste;
        std::copy(std::begin(def.porcentajes), std::end(def.porcentajes), std::begin(valores));
    }
    if (bValores)
        for (size_t i = 0; i < std::size(kTextosCombateUnidad); ++i)
            SetNumero(kTextosCombateUnidad[i], valores[i]);
}

void CUIC_DlgProduccionEfectivos::LimpiarInfo()
{
    CUIC_DlgProduccion::LimpiarInfo();
    for (const uint32_t uId : kTextosCombateUnidad)
        SetTexto(uId, " ");
}

void CUIC_DlgProduccionEfectivos::OnChildMessage(sUIMsg& msg)
{
    if (!IsStarted())
        return;
    if (msg.uSender == FourCC("G_CB"))
    {
        if (msg.uMsg != MSG_GAME_CHECKBOX_PUSHED)
            return;
        const uint32_t uPestanya = msg.Param(1);
        // A tab can also change the producer: the ship tab leads from the barracks to the military
        // port, and a troop tab leads from either port back to the barracks. Both need the target
        // building to exist. No tab leads to the trade port.
        if (uPestanya == produccion::kBARC && m_ActProductor == produccion::PRODUCTOR_CUARTEL &&
            m_uIDPtoMilitar != 0)
            SeleccionarProductor(produccion::PRODUCTOR_PUERTO_MILITAR);
        else if (produccion::EsPestanyaTropa(uPestanya) && EsPuerto() && m_uIDCuartel != 0)
            SeleccionarProductor(produccion::PRODUCTOR_CUARTEL);
        MostrarEnlace(uPestanya, true);
        // SeleccionarProductor may have changed the current tab already, so the comparison comes
        // after it. If it settled on the pressed tab, the grid is complete; if it settled on
        // another, the pressed one takes over here and the grid is filled again.
        if (uPestanya != GetEnlaceActual())
        {
            SetEnlaceActual(uPestanya);
            RemoveIconos(VISOR_PRODUCIBLES);
            RellenarProducibles();
        }
        return;
    }
    // This zone stands for the item in production, which has no icon in the queue grid: entering
    // it shows the item's details and releasing the left button over it sends the cancel message.
    if (msg.uSender == FourCC("ZSIE"))
    {
        if (m_uIdxEfectivoActual == 0)
            return;
        if (msg.uMsg == MSG_MOUSE_ENTER)
            MostrarInfo(VISOR_COLA, m_uIdxEfectivoActual, 0);
        else if (msg.uMsg == MSG_MOUSE_L_RELEASE)
            EnviarMensaje(GetMsgCancelar(), m_uIdxEfectivoActual, 0);
        return;
    }
    CUIC_DlgProduccion::OnChildMessage(msg);
}

// Makes both production dialogs available to the object factory under their keys, so it has to run
// before either is requested by name.
void RegisterProduccionCreators()
{
    CObjectFactory::RegisterCreator(CUIC_DlgProduccionEfectivos::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgProduccionEfectivos>);
    CObjectFactory::RegisterCreator(CUIC_DlgProduccionEdificios::kFactoryKey,
                                    &CreateProcOf<CUIC_DlgProduccionEdificios>);
}
