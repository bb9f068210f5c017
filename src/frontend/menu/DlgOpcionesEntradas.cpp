// The options dialog's option model and the helpers that move values between the options, the controls
// and the options service.
#include "frontend/menu/DlgOpciones.h"

#include "app/options/OpcionesJuego.h"
#include "core/runtime/FourCC.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/controls/UIC_Text.h"

namespace
{
// Moves option values between three places: the records of the options service, the dialog's three
// page blocks and the controls on screen. LoadOptions fills the blocks from the service, the Show
// functions put a block on sliders, check boxes and texts, the Read functions bring the controls'
// positions back into a block, and Apply writes the blocks to the service and the registry. The
// control tables tie an option's index to its control ids, so one loop can serve a whole page.
// ApplyNow works from the service's records and not from the blocks, so a change reaches it only
// after Apply.
struct SControles
{
    uint32_t uControl; ///< the slider or check box
    uint32_t uTexto;   ///< 0 when the option has no text
    // Picks the helpers for the option: a slider gives a number or a list position, a check box
    // just 1 or 0.
    bool bSlider;
};

// The rows stand in the order of EVideo, because the row number is also the index into the page's
// options. A row moved without the same change in the enum ties a control to another option's
// value. Too many rows do not compile, but missing ones are silently filled with zeros.
constexpr std::array<SControles, CUIC_DlgOpciones::VIDEO_COUNT> kVideo = {{
    {FourCC("SRES"), FourCC("TRES"), true},
    {FourCC("SCOL"), FourCC("TCOL"), true},
    {FourCC("BSOM"), FourCC("TSOM"), false},
    {FourCC("BMET"), FourCC("TMET"), false},
    {FourCC("SCAN"), FourCC("TCAN"), true},
    {FourCC("BIAN"), FourCC("TIAN"), false},
    {FourCC("SNPA"), FourCC("TNPA"), true},
    {FourCC("SFGR"), FourCC("TFGR"), true},
    {FourCC("BABL"), FourCC("TABL"), false},
    {FourCC("BVSY"), FourCC("TVSY"), false},
}};
// In the order of EAudio. These options have no text, so ShowAudioPage passes null for it instead
// of looking up the id 0.
constexpr std::array<SControles, CUIC_DlgOpciones::AUDIO_COUNT> kAudio = {{
    {FourCC("SVOG"), 0, true},
    {FourCC("SVOE"), 0, true},
    {FourCC("SVOM"), 0, true},
    {FourCC("SVOV"), 0, true},
    {FourCC("BASI"), 0, false},
}};
// In the order of EJuego. ReadGamePage visits the rows in another order but still uses the row
// number as the option's index.
constexpr std::array<SControles, CUIC_DlgOpciones::JUEGO_COUNT> kJuego = {{
    {FourCC("SSCR"), FourCC("TSCR"), true},
    {FourCC("SCAM"), FourCC("TCAM"), true},
    {FourCC("SFIC"), FourCC("TFIC"), true},
    {FourCC("BAUT"), FourCC("TAUT"), false},
    {FourCC("BASE"), FourCC("TASE"), false},
}};

// Does nothing for null or for a control that is not a CUIC_Text, since the cast gives null in
// both cases.
void SetTextOf(CUIC* pText, const std::u16string& text)
{
    if (auto* pTexto = dynamic_cast<CUIC_Text*>(pText))
        pTexto->SetText(StrHandle(std::u16string_view(text)));
}

/// The check box rule of the page readers.
void ReadCheck(CUIC* pControl, CUIC_DlgOpciones::sOpcion& opcion)
{
    // The state is stored as 1 or 0 without looking at the entries, which fits InitYesNo and
    // InitPair, whose entries have just these values. An option without entries keeps its current
    // value.
    const auto* pBoton = dynamic_cast<const CUIC_Boton*>(pControl);
    if (pBoton != nullptr && !opcion.vEntradas.empty())
        opcion.iActual = pBoton->IsPressed() ? 1 : 0;
}

// Calls read once for each listed row, in the order of the list. An index must be below N, because
// the table access is not checked.
template <size_t N, class Read>
void ReadInOrder(const std::array<SControles, N>& table, const std::vector<uint32_t>& order, Read read)
{
    for (const uint32_t uIndex : order)
        read(table[uIndex], uIndex);
}
} // namespace

// The first text belongs to the value 0 and the second to 1, so swapped arguments would show the
// wrong word beside the check box.
void CUIC_DlgOpciones::sOpcion::InitYesNo(const std::u16string& first, const std::u16string& second)
{
    vEntradas = {{2, first, 0}, {2, second, 1}};
    iActual = 0;
}

// The same values 0 and 1 with empty texts, for an option that can be shown and read but has no
// wording of its own.
void CUIC_DlgOpciones::sOpcion::InitPair()
{
    vEntradas = {{2, {}, 0}, {2, {}, 1}};
    iActual = 0;
}

// Keeps the limits as entries of kinds 0 and 1 and starts at the minimum: InitRange(0, 100) gives
// the values 0 and 100 and a current value of 0. The limits are stored as given, without being
// compared.
void CUIC_DlgOpciones::sOpcion::InitRange(int32_t iMinimum, int32_t iMaximum)
{
    vEntradas = {{0, {}, iMinimum}, {1, {}, iMaximum}};
    iActual = iMinimum;
}

bool CUIC_DlgOpciones::sOpcion::IsRange() const
{
    // A yes/no list has two entries as well, so the count alone is not enough: its entries are
    // both of kind 2 and give false here.
    return vEntradas.size() == 2 && ((vEntradas[0].iTipo == 0 && vEntradas[1].iTipo == 1) ||
                                     (vEntradas[0].iTipo == 1 && vEntradas[1].iTipo == 0));
}

// Reads the entries without a check, so IsRange must hold before the call; an empty option would
// be read out of bounds.
int32_t CUIC_DlgOpciones::sOpcion::RangeMinimum() const
{
    return vEntradas[0].iTipo == 0 ? vEntradas[0].iValor : vEntradas[1].iValor;
}

// Needs IsRange too. The kind decides and not the position, so a range listed with its maximum
// first still gives the right limits.
int32_t CUIC_DlgOpciones::sOpcion::RangeMaximum() const
{
    return vEntradas[0].iTipo == 1 ? vEntradas[0].iValor : vEntradas[1].iValor;
}

int32_t CUIC_DlgOpciones::sOpcion::FindValue(int32_t iValue) const
{
    // The first match wins, so a later entry with the same value is not found. Among the values 0,
    // 2 and 4 a search for 4 gives 2.
    for (size_t i = 0; i < vEntradas.size(); ++i)
        if (vEntradas[i].iValor == iValue)
            return static_cast<int32_t>(i);
    return -1;
}

void CUIC_DlgOpciones::ShowCheckOption(CUIC* pCheck, CUIC* pText, const sOpcion& opcion)
{
    if (pCheck != nullptr)
    {
        auto* pBoton = dynamic_cast<CUIC_Boton*>(pCheck);
        // No entries means nothing to choose, so the control is suspended; this works for a CUIC
        // of another type than a button too.
        if (opcion.vEntradas.empty())
            pCheck->Suspend();
        else if (pBoton != nullptr && opcion.iActual != 0)
            pBoton->Press(false);
        else if (pBoton != nullptr)
            pBoton->Release();
    }
    // Only the first entry's value is compared, and a current value that differs from it shows the
    // second text. With fewer than two entries the text stays as it was.
    if (pText != nullptr && opcion.vEntradas.size() >= 2)
        SetTextOf(pText, opcion.iActual == opcion.vEntradas[0].iValor ? opcion.vEntradas[0].wsTexto
                                                                       : opcion.vEntradas[1].wsTexto);
}

void CUIC_DlgOpciones::ShowSliderOption(CUIC* pSlider, CUIC* pText, const sOpcion& opcion)
{
    // Null for a missing control or one that is not a slider. The texts-only call of ShowVideoPage
    // also arrives with null, and then just the text is updated.
    auto* pBarra = dynamic_cast<CUIC_Slider*>(pSlider);
    if (opcion.vEntradas.empty())
    {
        if (pSlider != nullptr)
            pSlider->Suspend();
        return;
    }
    // A range puts its own numbers on the slider. Its entries carry no text, so pText is left
    // alone.
    if (opcion.IsRange())
    {
        if (pBarra != nullptr)
        {
            // The limits go in before the value, so that the value meets the new range and not the
            // previous one.
            pBarra->SetRange(opcion.RangeMinimum(), opcion.RangeMaximum());
            pBarra->SetValue(opcion.iActual);
        }
        return;
    }
    // A list puts positions on the slider, not values: with the entries 0, 2 and 4 and a current
    // value of 4, the range becomes 0 to 2 and the position 2.
    const int32_t iPos = opcion.FindValue(opcion.iActual);
    // A value that no entry has leaves both slider and text untouched, so the slider may still
    // carry another range when it is read back.
    if (iPos < 0)
        return;
    if (pBarra != nullptr)
    {
        pBarra->SetRange(0, static_cast<int32_t>(opcion.vEntradas.size()) - 1);
        pBarra->SetValue(iPos);
        // A single entry leaves nothing to slide, so the slider is suspended, and with more
        // entries it is resumed. Knowing whether it runs keeps the call from being repeated on a
        // slider already in the wanted state.
        const bool bRunning = pBarra->GetNode() != nullptr && !pBarra->IsSuspended();
        if (opcion.vEntradas.size() == 1 && bRunning)
            pBarra->Suspend();
        else if (opcion.vEntradas.size() > 1 && !bRunning)
            pBarra->Resume();
    }
    if (pText != nullptr)
        SetTextOf(pText, opcion.vEntradas[static_cast<size_t>(iPos)].wsTexto);
}

void CUIC_DlgOpciones::ShowVideoPage(const sPaginaVideo* pPagina, bool bTextsOnly)
{
    const sPaginaVideo& pagina = pPagina != nullptr ? *pPagina : m_Video;
    for (size_t i = 0; i < kVideo.size(); ++i)
    {
        // With a null control both helpers skip the slider or check box and set the text alone, so
        // the control's own position is not written.
        CUIC* pControl = bTextsOnly ? nullptr : GetControl(kVideo[i].uControl);
        CUIC* pText = GetControl(kVideo[i].uTexto);
        if (kVideo[i].bSlider)
            ShowSliderOption(pControl, pText, pagina.opciones[i]);
        else
            ShowCheckOption(pControl, pText, pagina.opciones[i]);
    }
}

void CUIC_DlgOpciones::ShowAudioPage()
{
    for (size_t i = 0; i < kAudio.size(); ++i)
    {
        CUIC* pControl = GetControl(kAudio[i].uControl);
        if (kAudio[i].bSlider)
            ShowSliderOption(pControl, nullptr, m_Audio.opciones[i]);
        else
            ShowCheckOption(pControl, nullptr, m_Audio.opciones[i]);
    }
}

void CUIC_DlgOpciones::ShowGamePage()
{
    for (size_t i = 0; i < kJuego.size(); ++i)
    {
        CUIC* pControl = GetControl(kJuego[i].uControl);
        CUIC* pText = GetControl(kJuego[i].uTexto);
        if (kJuego[i].bSlider)
            ShowSliderOption(pControl, pText, m_Juego.opciones[i]);
        else
            ShowCheckOption(pControl, pText, m_Juego.opciones[i]);
    }
}

void CUIC_DlgOpciones::ReadSliderOption(CUIC* pSlider, sOpcion& opcion)
{
    const auto* pBarra = dynamic_cast<const CUIC_Slider*>(pSlider);
    if (pBarra == nullptr || opcion.vEntradas.empty())
        return;
    // The reverse of ShowSliderOption: a range takes the number itself, a list turns the position
    // back into the entry's value. Position 1 among the entries 0, 2 and 4 gives 2.
    const int32_t iValor = pBarra->GetValue();
    if (opcion.IsRange())
        opcion.iActual = iValor;
    // A slider whose range was never set to the entries (a stored value that matched none) may sit past
    // them: the value stays.
    else if (iValor >= 0 && static_cast<size_t>(iValor) < opcion.vEntradas.size())
        opcion.iActual = opcion.vEntradas[static_cast<size_t>(iValor)].iValor;
}

void CUIC_DlgOpciones::ReadVideoPage(sPaginaVideo* pPagina)
{
    sPaginaVideo& pagina = pPagina != nullptr ? *pPagina : m_Video;
    // The list has to name each row of kVideo. An option added to the table but not here would be
    // shown and never read back.
    ReadInOrder(kVideo, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                [&](const SControles& c, uint32_t i)
                {
                    if (c.bSlider)
                        ReadSliderOption(GetControl(c.uControl), pagina.opciones[i]);
                    else
                        ReadCheck(GetControl(c.uControl), pagina.opciones[i]);
                });
}

void CUIC_DlgOpciones::ReadAudioPage(sPaginaAudio* pPagina)
{
    sPaginaAudio& pagina = pPagina != nullptr ? *pPagina : m_Audio;
    // Also written out by hand, so a new row in kAudio needs its number here.
    ReadInOrder(kAudio, {0, 1, 2, 3, 4},
                [&](const SControles& c, uint32_t i)
                {
                    if (c.bSlider)
                        ReadSliderOption(GetControl(c.uControl), pagina.opciones[i]);
                    else
                        ReadCheck(GetControl(c.uControl), pagina.opciones[i]);
                });
}

void CUIC_DlgOpciones::ReadGamePage(sPaginaJuego* pPagina)
{
    sPaginaJuego& pagina = pPagina != nullptr ? *pPagina : m_Juego;
    // The enum names serve as row numbers, so each option is read from its own control whatever
    // the order of the list.
    ReadInOrder(kJuego, {JUEGO_PERGAMINOS, JUEGO_SCROLL, JUEGO_CAMARA, JUEGO_FICHAS, JUEGO_AUTOGUARDAR},
                [&](const SControles& c, uint32_t i)
                {
                    if (c.bSlider)
                        ReadSliderOption(GetControl(c.uControl), pagina.opciones[i]);
                    else
                        ReadCheck(GetControl(c.uControl), pagina.opciones[i]);
                });
}

void CUIC_DlgOpciones::LoadOptions()
{
    // Without the service the blocks keep what they hold.
    if (m_pOpcionesJuego == nullptr)
        return;
    const CDatosOpcionesVideo& video = m_pOpcionesJuego->GetOpcionesVideo();
    auto& v = m_Video.opciones;
    // Just the current values are filled in. The entries stay as they are, so a stored value may
    // match none of them.
    v[VIDEO_RESOLUCION].iActual = static_cast<int32_t>(video.GetResolutionId());
    v[VIDEO_COLOR].iActual = static_cast<int32_t>(video.GetBppId());
    v[VIDEO_SOMBRAS].iActual = video.m_Sombras ? 1 : 0;
    v[VIDEO_METEOROLOGIA].iActual = video.m_Meteorologia ? 1 : 0;
    v[VIDEO_CALIDAD_ANIMACION].iActual = static_cast<int32_t>(video.m_CalidadAnimacion);
    v[VIDEO_INTERPOLACION].iActual = video.m_InterpolacionAnimaciones ? 1 : 0;
    v[VIDEO_PARTICULAS].iActual = static_cast<int32_t>(video.m_CalidadParticulas);
    v[VIDEO_FILTRO].iActual = static_cast<int32_t>(video.m_FiltroGrafico);
    v[VIDEO_ALPHA_BLEND].iActual = video.m_AlphaBlend ? 1 : 0;
    v[VIDEO_VSYNC].iActual = video.m_VSync ? 1 : 0;

    const CDatosOpcionesAudio& audio = m_pOpcionesJuego->GetOpcionesAudio();
    auto& a = m_Audio.opciones;
    a[AUDIO_MASTER].iActual = static_cast<int32_t>(audio.m_uMaster);
    a[AUDIO_EFECTOS].iActual = static_cast<int32_t>(audio.m_uEfectos);
    a[AUDIO_MUSICA].iActual = static_cast<int32_t>(audio.m_uMusica);
    a[AUDIO_ACKS].iActual = static_cast<int32_t>(audio.m_uAcks);
    // One check box stands for four switches and is ticked as soon as one of them is off. Apply
    // writes its state to all four: with only the music off the box shows 1, and applying it turns
    // the other three off too.
    a[AUDIO_SIN_SONIDO].iActual =
        (!audio.m_bMaster || !audio.m_bMusica || !audio.m_bEfectos || !audio.m_bAcks) ? 1 : 0;

    const CDatosOpcionesJuego& juego = m_pOpcionesJuego->GetOpcionesJuego();
    auto& j = m_Juego.opciones;
    j[JUEGO_SCROLL].iActual = static_cast<int32_t>(juego.m_uVelocidadScroll);
    j[JUEGO_CAMARA].iActual = static_cast<int32_t>(juego.m_uVelocidadCamara);
    j[JUEGO_FICHAS].iActual = static_cast<int32_t>(juego.m_uMovimientoFichas);
    j[JUEGO_AUTOGUARDAR].iActual = juego.m_Autoguardar ? 1 : 0;
    j[JUEGO_PERGAMINOS].iActual = juego.m_bAnimacionPergaminos ? 1 : 0;
}

void CUIC_DlgOpciones::Apply()
{
    if (m_pOpcionesJuego == nullptr)
        return;
    // Converts without a check, so a negative current value would wrap to a very large number.
    const auto Unsigned = [](const sOpcion& o) { return static_cast<uint32_t>(o.iActual); };
    CDatosOpcionesVideo& video = m_pOpcionesJuego->GetOpcionesVideo();
    const auto& v = m_Video.opciones;
    video.SetMode(Unsigned(v[VIDEO_RESOLUCION]), Unsigned(v[VIDEO_COLOR]));
    video.m_Sombras = v[VIDEO_SOMBRAS].iActual != 0;
    video.m_Meteorologia = v[VIDEO_METEOROLOGIA].iActual != 0;
    video.m_InterpolacionAnimaciones = v[VIDEO_INTERPOLACION].iActual != 0;
    video.m_AlphaBlend = v[VIDEO_ALPHA_BLEND].iActual != 0;
    video.m_VSync = v[VIDEO_VSYNC].iActual != 0;
    video.m_CalidadAnimacion = Unsigned(v[VIDEO_CALIDAD_ANIMACION]);
    video.m_CalidadParticulas = Unsigned(v[VIDEO_PARTICULAS]);
    video.m_FiltroGrafico = Unsigned(v[VIDEO_FILTRO]);

    CDatosOpcionesAudio& audio = m_pOpcionesJuego->GetOpcionesAudio();
    const auto& a = m_Audio.opciones;
    audio.m_uMaster = Unsigned(a[AUDIO_MASTER]);
    audio.m_uEfectos = Unsigned(a[AUDIO_EFECTOS]);
    audio.m_uMusica = Unsigned(a[AUDIO_MUSICA]);
    audio.m_uAcks = Unsigned(a[AUDIO_ACKS]);
    const bool bSonido = a[AUDIO_SIN_SONIDO].iActual == 0;
    // The check box means silence while the record holds sound on, hence the comparison with 0: a
    // ticked box gives false in all four switches. The volumes are stored either way and are still
    // there when the sound comes back.
    audio.m_bMaster = audio.m_bEfectos = audio.m_bMusica = audio.m_bAcks = bSonido;

    CDatosOpcionesJuego& juego = m_pOpcionesJuego->GetOpcionesJuego();
    const auto& j = m_Juego.opciones;
    juego.m_uVelocidadScroll = Unsigned(j[JUEGO_SCROLL]);
    juego.m_uVelocidadCamara = Unsigned(j[JUEGO_CAMARA]);
    juego.m_uMovimientoFichas = Unsigned(j[JUEGO_FICHAS]);
    juego.m_bAnimacionPergaminos = j[JUEGO_PERGAMINOS].iActual != 0;
    juego.m_Autoguardar = j[JUEGO_AUTOGUARDAR].iActual != 0;

    // Failed writes are not reported: the options hold for this run either way.
    video.WriteRegistry("");
    audio.WriteRegistry("");
    juego.WriteRegistry("");
}

void CUIC_DlgOpciones::ApplyNow()
{
    if (m_pOpcionesJuego == nullptr)
        return;
    m_pOpcionesJuego->GetOpcionesAudio().Apply();
    m_pOpcionesJuego->GetOpcionesVideo().Apply();
}
