// The options dialog: its option blocks, activation, the slider and button messages, accept and cancel.
#include "frontend/menu/DlgOpciones.h"

#include "app/options/OpcionesJuego.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/service/GameServices.h"

namespace
{
// Edits video, audio and game options in working copies (m_Video, m_Audio, m_Juego) and keeps a
// second set, the Inicial copies, as they were on activation. Slider, check box and button
// messages change the working set and redraw the pages; the reset buttons copy the Inicial set
// back, and accept applies the working set. Activation must build the resolutions, load the
// options and then build the colour depths, as the depths depend on the chosen resolution. If an
// accepted change calls for a restart notice, the accept message is held back until that box is
// closed.
constexpr uint32_t kOwnId = FourCC("OPCS");
constexpr uint32_t kMigas = FourCC("BMIG");
constexpr uint32_t kVideoDefault = FourCC("VDFO");
constexpr uint32_t kResolucion = FourCC("SRES");
constexpr uint32_t kResetVideo = FourCC("BRVI");
constexpr uint32_t kResetSonido = FourCC("BRSO");
constexpr uint32_t kResetJuego = FourCC("BRJU");
constexpr uint32_t kAceptar = FourCC("SBHK");
constexpr uint32_t kCancelar = FourCC("SBHX");
constexpr uint32_t kCajaReinicio = FourCC("MBOK");
constexpr uint32_t kCajaFlags = 0x80000001;

// The order matters: OnSliderStep maps positions 0 to 4 to video options and 5 to 8 to audio
// options 0 to 3. An id added or moved here needs the same change there.
constexpr std::array<uint32_t, 9> kSliders = {FourCC("SRES"), FourCC("SCOL"), FourCC("SCAN"),
                                              FourCC("SNPA"), FourCC("SFGR"), FourCC("SVOG"),
                                              FourCC("SVOE"), FourCC("SVOM"), FourCC("SVOV")};
// Position i here is option i of m_Juego.
constexpr std::array<uint32_t, 3> kSlidersJuego = {FourCC("SSCR"), FourCC("SCAM"), FourCC("SFIC")};

std::u16string Localised(const char* pszKey)
{
    const StrHandle hText = GetLocalizedText(StrHandle(pszKey));
    return StrHandleGetWString(hText.Id());
}

// Each entry's value is its position in keys, and the first entry becomes the current one.
void InitList(CUIC_DlgOpciones::sOpcion& opcion, const std::vector<const char*>& keys)
{
    opcion.vEntradas.clear();
    for (size_t i = 0; i < keys.size(); ++i)
        opcion.vEntradas.push_back({2, Localised(keys[i]), static_cast<int32_t>(i)});
    opcion.iActual = 0;
}

const std::vector<const char*> kCalidadF = {"LTEXT_UI_OPCIONES_MUY_BAJA", "LTEXT_UI_OPCIONES_BAJA",
                                            "LTEXT_UI_OPCIONES_MEDIA", "LTEXT_UI_OPCIONES_ALTA",
                                            "LTEXT_UI_OPCIONES_MUY_ALTA"};
// The same five levels as kCalidadF in the same order, with the other word ending, so an index
// means the same level in both lists.
const std::vector<const char*> kCalidadM = {"LTEXT_UI_OPCIONES_MUY_BAJO", "LTEXT_UI_OPCIONES_BAJO",
                                            "LTEXT_UI_OPCIONES_MEDIO", "LTEXT_UI_OPCIONES_ALTO",
                                            "LTEXT_UI_OPCIONES_MUY_ALTO"};
constexpr std::array<const char*, 4> kFiltros = {"LTEXT_UI_OPCIONES_PUNTO", "LTEXT_UI_OPCIONES_BILINEAL",
                                                 "LTEXT_UI_OPCIONES_TRILINEAL",
                                                 "LTEXT_UI_OPCIONES_ANISOTROPICO"};
} // namespace

// Builds the options whose choices stay fixed while the dialog lives, with their labels resolved
// here. Resolutions and colour depths are left to SetActive, which rebuilds them at each
// activation.
CUIC_DlgOpciones::CUIC_DlgOpciones(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (CProcTree* pTree = GetTree())
    {
        m_pOpcionesJuego = pTree->FindService<svcOpcionesJuego>();
        m_pCommonMB = pTree->FindService<svcCommonMB>();
    }
    const std::u16string no = Localised("LTEXT_UI_NO");
    const std::u16string si = Localised("LTEXT_UI_SI");
    auto& v = m_Video.opciones;
    for (const EVideo e : {VIDEO_SOMBRAS, VIDEO_METEOROLOGIA, VIDEO_INTERPOLACION, VIDEO_ALPHA_BLEND, VIDEO_VSYNC})
        v[e].InitYesNo(no, si);
    InitList(v[VIDEO_CALIDAD_ANIMACION], kCalidadF);
    InitList(v[VIDEO_PARTICULAS], kCalidadM);
    v[VIDEO_FILTRO].vEntradas.clear();
    // Unsupported filters are skipped but the entry keeps the filter's own number: with 0, 1 and 3
    // supported, the third entry has value 3. Position and value can therefore differ in this
    // list.
    for (uint32_t i = 0; i < kFiltros.size(); ++i)
        if (m_pOpcionesJuego != nullptr && m_pOpcionesJuego->GetOpcionesVideo().SupportsTextureFilter(i))
            v[VIDEO_FILTRO].vEntradas.push_back({2, Localised(kFiltros[i]), static_cast<int32_t>(i)});
    for (const EAudio e : {AUDIO_MASTER, AUDIO_EFECTOS, AUDIO_MUSICA, AUDIO_ACKS})
        m_Audio.opciones[e].InitRange(0, 9);
    m_Audio.opciones[AUDIO_SIN_SONIDO].InitPair();
    auto& j = m_Juego.opciones;
    InitList(j[JUEGO_SCROLL], kCalidadF);
    InitList(j[JUEGO_CAMARA], kCalidadF);
    InitList(j[JUEGO_FICHAS], kCalidadM);
    j[JUEGO_AUTOGUARDAR].InitYesNo(no, si);
    j[JUEGO_PERGAMINOS].InitYesNo(no, si);
    // Gives the Inicial copies the same lists as the working ones from the start; SetActive
    // replaces them with the loaded values.
    m_VideoInicial = m_Video;
    m_AudioInicial = m_Audio;
    m_JuegoInicial = m_Juego;
}

bool CUIC_DlgOpciones::Start(const CSBNode& params)
{
    return CUIC_Dialogo::Start(params);
}

void CUIC_DlgOpciones::BuildResolutions()
{
    sOpcion& opcion = m_Video.opciones[VIDEO_RESOLUCION];
    opcion.vEntradas.clear();
    if (m_pOpcionesJuego == nullptr)
        return;
    const auto& resoluciones = m_pOpcionesJuego->GetOpcionesVideo().GetPosiblesRes();
    for (size_t i = 0; i < resoluciones.size(); ++i)
        opcion.vEntradas.push_back(
            {2, StrHandleGetWString(resoluciones[i].hRes.Id()), static_cast<int32_t>(i)});
}

// Lists the depths of the current resolution and selects the one with uBits. If the resolution
// lacks it, the last entry is taken: with 16 and 24 on offer and 32 wanted, index 1 is chosen. An
// empty list leaves iActual alone, so readers must check it against the list.
void CUIC_DlgOpciones::BuildColourDepths(uint32_t uBits)
{
    sOpcion& opcion = m_Video.opciones[VIDEO_COLOR];
    opcion.vEntradas.clear();
    if (m_pOpcionesJuego == nullptr || m_Video.opciones[VIDEO_RESOLUCION].iActual < 0)
        return;
    const CDatosOpcionesVideo::sResolution resolucion = m_pOpcionesJuego->GetOpcionesVideo().GetResolution(
        static_cast<uint32_t>(m_Video.opciones[VIDEO_RESOLUCION].iActual));
    int32_t iElegida = -1;
    for (size_t i = 0; i < resolucion.m_PosiblesBpp.size(); ++i)
    {
        const CDatosOpcionesVideo::sBpp& bpp = resolucion.m_PosiblesBpp[i];
        opcion.vEntradas.push_back({2, StrHandleGetWString(bpp.hBpp.Id()), static_cast<int32_t>(i)});
        if (bpp.uBpp == uBits)
            iElegida = static_cast<int32_t>(i);
    }
    if (!opcion.vEntradas.empty())
        opcion.iActual = iElegida >= 0 ? iElegida : static_cast<int32_t>(opcion.vEntradas.size()) - 1;
}

// Returns the bit count rather than the index, because the same index can mean another depth under
// another resolution. 0 means there is no valid choice.
uint32_t CUIC_DlgOpciones::ChosenBits() const
{
    if (m_pOpcionesJuego == nullptr || m_Video.opciones[VIDEO_RESOLUCION].iActual < 0 ||
        m_Video.opciones[VIDEO_COLOR].iActual < 0)
        return 0;
    const CDatosOpcionesVideo::sResolution resolucion = m_pOpcionesJuego->GetOpcionesVideo().GetResolution(
        static_cast<uint32_t>(m_Video.opciones[VIDEO_RESOLUCION].iActual));
    const auto uBpp = static_cast<size_t>(m_Video.opciones[VIDEO_COLOR].iActual);
    return uBpp < resolucion.m_PosiblesBpp.size() ? resolucion.m_PosiblesBpp[uBpp].uBpp : 0;
}

void CUIC_DlgOpciones::ShowAll()
{
    ShowVideoPage(nullptr, false);
    ShowAudioPage();
    ShowGamePage();
}

void CUIC_DlgOpciones::ReadAll()
{
    ReadVideoPage(nullptr);
    ReadAudioPage(nullptr);
    ReadGamePage(nullptr);
}

void CUIC_DlgOpciones::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
        return;
    BuildResolutions();
    LoadOptions();
    // LoadOptions comes first, since the resolution's iActual decides which depths are listed.
    BuildColourDepths(m_pOpcionesJuego != nullptr ? m_pOpcionesJuego->GetOpcionesVideo().GetBpp() : 0);
    ShowAll();
    // Taken after loading and after the depth is chosen, so these copies are what the resets
    // return to and what accept compares against.
    m_VideoInicial = m_Video;
    m_AudioInicial = m_Audio;
    m_JuegoInicial = m_Juego;
    // One of two controls is hidden, depending on the id this dialog was given: kMigas under
    // kOwnId, kVideoDefault under any other.
    if (CUIC* pHidden = GetControl(m_uFliID == kOwnId ? kMigas : kVideoDefault))
        pHidden->SetActive(false);
}

void CUIC_DlgOpciones::OnSliderStep(const sUIMsg& msg)
{
    // Read before anything changes: once the resolution moves, the old depth index would be looked
    // up in the new resolution's list.
    const uint32_t uBits = ChosenBits();
    CUIC* pSlider = GetControl(msg.uSender);
    sOpcion* pOpcion = nullptr;
    // The inner array turns slider positions 0 to 4 into video option indices, so position 2 edits
    // option 4. The audio options follow on directly, so position 5 edits option 0.
    for (size_t i = 0; i < kSliders.size() && pOpcion == nullptr; ++i)
        if (kSliders[i] == msg.uSender)
            pOpcion = i < 5 ? &m_Video.opciones[std::array<size_t, 5>{0, 1, 4, 6, 7}[i]]
                            : &m_Audio.opciones[i - 5];
    for (size_t i = 0; i < kSlidersJuego.size() && pOpcion == nullptr; ++i)
        if (kSlidersJuego[i] == msg.uSender)
            pOpcion = &m_Juego.opciones[i];
    if (pOpcion == nullptr)
        return;
    if (msg.uMsg == MSG_GAME_SLIDER_DRAG)
        ReadAll();
    else if (pOpcion->IsRange())
    {
        // UP lowers the value and DOWN raises it, one step at a time within the range. A volume of
        // 9 in the range 0 to 9 stays at 9 on DOWN.
        if (msg.uMsg == MSG_GAME_SLIDER_UP && pOpcion->iActual > pOpcion->RangeMinimum())
            --pOpcion->iActual;
        else if (msg.uMsg == MSG_GAME_SLIDER_DOWN && pOpcion->iActual < pOpcion->RangeMaximum())
            ++pOpcion->iActual;
    }
    else
        ReadSliderOption(pSlider, *pOpcion);
    if (msg.uSender == kResolucion)
    {
        // Keeps the previous bit count if the new resolution offers it.
        BuildColourDepths(uBits);
        ShowVideoPage(nullptr, false);
    }
    else
        ShowAll();
}

void CUIC_DlgOpciones::SendClose()
{
    sUIMsg close;
    close.uMsg = MSG_GAME_CLOSE_DIALOGO;
    close.uSender = m_uFliID;
    SendMessage(close);
}

bool CUIC_DlgOpciones::OnButtonRelease(const sUIMsg& msg)
{
    switch (msg.uSender)
    {
    case kResetVideo:
        // The whole block is copied, choice lists included, so the colour depths match the
        // restored resolution again.
        m_Video = m_VideoInicial;
        ShowVideoPage(nullptr, false);
        return true;
    case kResetSonido:
        m_Audio = m_AudioInicial;
        ShowAudioPage();
        return true;
    case kResetJuego:
        m_Juego = m_JuegoInicial;
        ShowGamePage();
        return true;
    case kAceptar:
    {
        // The options are applied and the close message is sent before the restart check. The
        // check compares with the values from activation, so a setting changed and then put back
        // brings up no notice.
        Apply();
        ApplyNow();
        SendClose();
        const auto& v = m_Video.opciones;
        const auto& v0 = m_VideoInicial.opciones;
        const char* pszText = nullptr;
        // Resolution, colour depth and vertical sync take precedence: if the animation quality
        // changed as well, only the first text is shown.
        if (v[VIDEO_RESOLUCION].iActual != v0[VIDEO_RESOLUCION].iActual ||
            v[VIDEO_COLOR].iActual != v0[VIDEO_COLOR].iActual || v[VIDEO_VSYNC].iActual != v0[VIDEO_VSYNC].iActual)
            pszText = "LTEXT_UI_REINICIO_POR_CAMBIOS";
        else if (v[VIDEO_CALIDAD_ANIMACION].iActual != v0[VIDEO_CALIDAD_ANIMACION].iActual)
            pszText = "LTEXT_UI_REINICIO_MODELO_POR_CAMBIOS";
        if (pszText == nullptr || m_pCommonMB == nullptr)
            return true;
        // The menu leaves the page when the box is closed, once the player has read it.
        return !m_pCommonMB->ShowMessageBoxSmall(this, kCajaReinicio, StrHandle("LTEXT_UI_MAINMENU_OPCIONES_TITLE"),
                                                 StrHandle(pszText), svcCommonMB::MB_NORMAL, kCajaFlags, {},
                                                 CUIC_Bitmap::sUICBitmapInitParams());
    }
    case kCancelar:
        // Apply is not called here, so the edits stay in the working copies, and the next
        // activation runs LoadOptions again.
        SendClose();
        return true;
    default:
        ReadAll();
        ShowAll();
        return true;
    }
}

void CUIC_DlgOpciones::OnChildMessage(sUIMsg& msg)
{
    // A handled message still goes on to the receiver at the end. The exceptions are a release for
    // which OnButtonRelease returns false, because the restart box is now open, and the closing of
    // that box.
    if (msg.uMsg == MSG_GAME_SLIDER_UP || msg.uMsg == MSG_GAME_SLIDER_DOWN || msg.uMsg == MSG_GAME_SLIDER_DRAG)
        OnSliderStep(msg);
    else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && !OnButtonRelease(msg))
        return;
    else if (msg.uMsg == MSG_GAME_CHECKBOX_PUSHED)
    {
        // A check box reports its click on its own: it is read back like any other button.
        ReadAll();
        ShowAll();
    }
    else if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO && msg.uSender == kCajaReinicio)
    {
        // Stands in for the accept release held back earlier. It goes straight to the receiver and
        // not through OnButtonRelease, so the options are not applied twice and the box does not
        // open again.
        sUIMsg release;
        release.uMsg = MSG_GAME_BUTTON_RELEASE;
        release.uSender = kAceptar;
        SendMessage(release);
        return;
    }
    SendMessage(msg);
}
