// CUIC_DlgOpciones: the options page's dialog. Every option is a list of entries shown on a slider or a
// check box with a text beside it; accepting writes them into the options service and the registry, applies
// what takes effect at once and tells the player when a change waits for a restart.
#pragma once

#include "ui/framework/windows/UIC_Dialogo.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CUIC_Slider;
class svcCommonMB;
class svcOpcionesJuego;

class CUIC_DlgOpciones final : public CUIC_Dialogo
{
public:
    /// One entry of an option: a list item (kind 2) or an end of a range (0 minimum, 1 maximum).
    struct sEntrada
    {
        int32_t iTipo = 2;
        std::u16string wsTexto;
        int32_t iValor = 0;
    };

    /// One option: its entries and its current value (an entry's value, or a number inside a range).
    struct sOpcion
    {
        std::vector<sEntrada> vEntradas;
        int32_t iActual = 0;

        void InitYesNo(const std::u16string& first, const std::u16string& second);
        void InitPair();
        void InitRange(int32_t iMinimum, int32_t iMaximum);
        /// Exactly two entries of kinds 0 and 1, in either order.
        bool IsRange() const;
        int32_t RangeMinimum() const;
        int32_t RangeMaximum() const;
        /// The position of the first entry of that value; -1 when none has it.
        int32_t FindValue(int32_t iValue) const;
    };

    enum EVideo : uint32_t
    {
        VIDEO_RESOLUCION,
        VIDEO_COLOR,
        VIDEO_SOMBRAS,
        VIDEO_METEOROLOGIA,
        VIDEO_CALIDAD_ANIMACION,
        VIDEO_INTERPOLACION,
        VIDEO_PARTICULAS,
        VIDEO_FILTRO,
        VIDEO_ALPHA_BLEND,
        VIDEO_VSYNC,
        VIDEO_COUNT
    };
    enum EAudio : uint32_t
    {
        AUDIO_MASTER,
        AUDIO_EFECTOS,
        AUDIO_MUSICA,
        AUDIO_ACKS,
        AUDIO_SIN_SONIDO,
        AUDIO_COUNT
    };
    enum EJuego : uint32_t
    {
        JUEGO_SCROLL,
        JUEGO_CAMARA,
        JUEGO_FICHAS,
        JUEGO_AUTOGUARDAR,
        JUEGO_PERGAMINOS,
        JUEGO_COUNT
    };

    struct sPaginaVideo
    {
        std::array<sOpcion, VIDEO_COUNT> opciones;
    };
    struct sPaginaAudio
    {
        std::array<sOpcion, AUDIO_COUNT> opciones;
    };
    struct sPaginaJuego
    {
        std::array<sOpcion, JUEGO_COUNT> opciones;
    };

    /// Builds the fixed entries (the texture filters the renderer supports) and finds the services.
    explicit CUIC_DlgOpciones(CProc* pParent);

    bool Start(const CSBNode& params) override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void ShowCheckOption(CUIC* pCheck, CUIC* pText, const sOpcion& opcion);
    void ShowSliderOption(CUIC* pSlider, CUIC* pText, const sOpcion& opcion);
    /// Null shows the dialog's own block; texts only leaves the sliders and check boxes alone.
    void ShowVideoPage(const sPaginaVideo* pPagina, bool bTextsOnly);
    void ShowAudioPage();
    void ShowGamePage();
    void ReadSliderOption(CUIC* pSlider, sOpcion& opcion);
    /// Null reads into the dialog's own block.
    void ReadVideoPage(sPaginaVideo* pPagina);
    void ReadAudioPage(sPaginaAudio* pPagina);
    void ReadGamePage(sPaginaJuego* pPagina);
    /// The blocks into the options service, then the three records into the registry.
    void Apply();
    /// The sound and the video records to the sound manager and the renderer.
    void ApplyNow();
    /// The options service's values into the three blocks.
    void LoadOptions();

    const sPaginaVideo& GetVideo() const { return m_Video; }
    const sPaginaAudio& GetAudio() const { return m_Audio; }
    const sPaginaJuego& GetJuego() const { return m_Juego; }
    sPaginaVideo& GetVideo() { return m_Video; }
    sPaginaAudio& GetAudio() { return m_Audio; }
    sPaginaJuego& GetJuego() { return m_Juego; }

private:
    void BuildResolutions();
    /// The colour depths of the chosen resolution; the current one is that of the bit count, else the last.
    void BuildColourDepths(uint32_t uBits);
    /// The bit count of the colour depth now chosen; 0 when it names none.
    uint32_t ChosenBits() const;
    void ShowAll();
    void ReadAll();
    void OnSliderStep(const sUIMsg& msg);
    /// True when the release is to be passed on.
    bool OnButtonRelease(const sUIMsg& msg);
    void SendClose();

    sPaginaVideo m_Video;
    sPaginaAudio m_Audio;
    sPaginaJuego m_Juego;
    sPaginaVideo m_VideoInicial;
    sPaginaAudio m_AudioInicial;
    sPaginaJuego m_JuegoInicial;
    svcOpcionesJuego* m_pOpcionesJuego = nullptr;
    svcCommonMB* m_pCommonMB = nullptr;
};
