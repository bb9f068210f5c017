// CUIC_VideoSecuencia and CUI_LUAVideoSequencer: a scripted sequence of videos with captions, modal while it
// runs, and the Lua manager that runs its script.
#pragma once

#include "ui/framework/controls/UIC_Video.h"
#include "ui/framework/scripting/UI_LUAManager.h"
#include "ui/framework/service/UIC.h"

#include <string>
#include <vector>

class CUIC_VideoSecuencia;
class CUIC_ZonaSensible;

/// The one call a sequence makes on the floating-text viewer 'VTEM' and its clearing; the viewer control
/// implements it.
class IVisorTextoEmergente
{
public:
    /// A null font keeps the viewer's own font and scale.
    virtual void AddText(const StrHandle& hText, uint32_t uColour, const StrHandle* phFont, uint32_t uShowMs,
                         uint32_t uFadeInMs, uint32_t uFadeOutMs, uint32_t uFlagA, uint32_t uFlagB) = 0;
    virtual void ClearLines() = 0;

protected:
    ~IVisorTextoEmergente() = default;
};

/// The Lua manager of one video sequence control.
class CUI_LUAVideoSequencer final : public CUI_LUAManager
{
public:
    explicit CUI_LUAVideoSequencer(CProc* pParent);
    ~CUI_LUAVideoSequencer() override = default;

    /// Ends the base sequence too: a script stopped with its sequence must not fire timers or keep voices.
    void Stop() override;
    /// Runs the script and registers the base functions and the sequence's own; false when not run.
    bool LoadScript(const char* pszName);
    void ShowText(const StrHandle& hText, float fSeconds) override;
    CUIC* GetParentControl() override;
    CUI* GetParentScreen() override { return nullptr; }
    void EndSequence() override;
    /// The script's "on_video_end" with the video's identifier.
    void OnVideoEnd(uint32_t uIdVideo);

    CUIC_VideoSecuencia* m_pVideoSecuencia = nullptr;

private:
    int LuaReproduceVideo(const VariantList& args);
    int LuaFinaliza(const VariantList& args);
    int LuaSetActiveCtrl(const VariantList& args);
    int LuaSetActiveAllCtrl(const VariantList& args);
    int LuaTextoTiempo(const VariantList& args);
    int LuaTextoCompleto(const VariantList& args);
    int LuaTextoFuente(const VariantList& args);
    int LuaTransformaTexto(const VariantList& args);
};

class CUIC_VideoSecuencia : public CUIC
{
public:
    struct sDatosVideo
    {
        uint32_t uIDVideo = 0;
        CUIC_Video::sUICVideoInitParams videoParams;
    };
    struct sUICVideoSecuenciaInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 45; }
        std::vector<sDatosVideo> vDatosVideos;
        bool bModal = false;
        bool bCaptureKeys = true;
        std::string sNombreScript;
    };
    static constexpr uint32_t kModalZoneId = 0x00545400;     // bytes 0 'T' 'T' 0
    static constexpr uint32_t kModalZone2Id = 0x54000054;    // bytes 'T' 0 0 'T'
    static constexpr uint32_t kCaptionViewerId = 0x5654454D; // 'VTEM'

    explicit CUIC_VideoSecuencia(CProc* pParent);
    ~CUIC_VideoSecuencia() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    /// Reports a video that could not play as ended.
    void Update() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void PlayVideo(uint32_t uId);
    void EndSequence();
    void SetControlActive(uint32_t uId, bool bActive);
    void SetAllControlsActive(bool bActive);
    void ShowTextForTime(const StrHandle& hText, float fSeconds);
    void ShowTextFull(const StrHandle& hText, float fSeconds, uint32_t uColour, float fFadeIn,
                      float fFadeOut);
    void ShowTextFont(const StrHandle& hText, const StrHandle& hFont, float fSeconds, uint32_t uColour,
                      float fFadeIn, float fFadeOut);
    void SetScriptGlobal(const SVariant& value, const char* pszName);

    CUIC_Video* GetCurrentVideo() const { return m_pVideoActual; }
    CUI_LUAVideoSequencer* GetSequencer() const { return m_pLuaVideoSequencer; }
    bool IsSequenceStarted() const { return m_bSecuenciaIniciada; }
    const std::vector<CUIC*>& GetControls() const { return m_vControles; }

private:
    void StartTheSequence();
    void StopScript();
    IVisorTextoEmergente* CaptionViewer() const;
    CUIC_ZonaSensible* MakeModalZone(uint32_t uId, uint32_t uEvents, bool bModal, bool bCaptureKeys);

    std::vector<sDatosVideo> m_vDatosVideos;
    CUIC_Video* m_pVideoActual = nullptr;
    std::vector<CUIC*> m_vControles;
    std::string m_sNombreScript;
    bool m_bSecuenciaIniciada = false;
    CUI_LUAVideoSequencer* m_pLuaVideoSequencer = nullptr;
    bool m_bBloquearActivacion = false;
    bool m_bUseModal = false;
    bool m_bFinSolicitado = false; ///< the close was sent for this run of the sequence
    uint32_t m_uVideoFallido = 0;  ///< a video asked for that could not play, reported in the next step
    bool m_bScriptFallido = false; ///< the script could not be loaded: the sequence ends in the next step
    CUIC_ZonaSensible* m_pZModal = nullptr;
    CUIC_ZonaSensible* m_pZModal2 = nullptr;
};
