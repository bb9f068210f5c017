// The scripted video sequence: its videos, controls and modal zones, and the sequencer's script functions.
#include "ui/framework/scripting/UIC_VideoSecuencia.h"

#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"

#include <utility>

#include "platform/Safeguards.h"

namespace
{
// Event masks handed to the two modal zones in Start: the first zone takes this wide set, the
// second the narrower one below.
constexpr uint32_t kAllEvents = 0x71FFF7;
constexpr uint32_t kClicksAndReleases = 0x3330;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Fade-in and fade-out of a caption shown without explicit fades, 500 ms each. ShowTextForTime
// turns it into seconds because ShowTextFull takes seconds.
constexpr uint32_t kCaptionFadeMs = 500;

// Both ends are included, and a list shorter than last + 1 fails. After a true result the caller
// may read args[first] to args[last] as numbers without further tests.
bool AreNumbers(const VariantList& args, size_t first, size_t last)
{
    for (size_t i = first; i <= last; ++i)
        if (i >= args.size() || !args[i].IsNumber())
            return false;
    return true;
}

// Packs three consecutive numbers into bits 16-23, 8-15 and 0-7 under a fixed top byte of 0xFF, so
// 255, 128, 0 gives 0xFFFF8000. Each number keeps only its low byte: 256 becomes 0 instead of
// staying at the maximum. The caller must have checked the three arguments with AreNumbers.
uint32_t ScriptColour(const VariantList& args, size_t first)
{
    return 0xFF000000u | (ScriptNumberLowByte(args[first].GetNumber()) << 16) |
           (ScriptNumberLowByte(args[first + 1].GetNumber()) << 8) |
           ScriptNumberLowByte(args[first + 2].GetNumber());
}

StrHandle TextOfKey(const char* pszKey)
{
    return GetLocalizedText(StrHandle(pszKey));
}
} // namespace

// ---------------------------------------------------------------------------------------------------------
// The sequencer

CUI_LUAVideoSequencer::CUI_LUAVideoSequencer(CProc* pParent) : CUI_LUAManager(pParent) {}

// The base EndSequence is called by its qualified name on purpose: the override goes to the
// control, whose EndSequence sends the close message and calls back into this method. Here only
// the timer, voices, fades and camera are put back, then the base Stop drops handlers and filters.
// A second call finds the base sequence already ended and does no harm.
void CUI_LUAVideoSequencer::Stop()
{
    CUI_LUAManager::EndSequence();
    CUI_LUAManager::Stop();
}

// InitLua runs the file and registers the base functions first; the sequence's own functions
// follow. The script's top-level statements therefore run ahead of these registrations, and work
// that needs them belongs in "inicia_secuencia", which the control triggers only after this
// returns true.
bool CUI_LUAVideoSequencer::LoadScript(const char* pszName)
{
    if (!InitLua(pszName))
        return false;
    using S = CUI_LUAVideoSequencer;
    RegisterFunction<S>("reproduce_video", 1, &S::LuaReproduceVideo);
    // InitLua has already registered this name for the base handler. This later registration binds
    // it to LuaFinaliza, which ends the whole control and not just the manager's state.
    RegisterFunction<S>("finaliza_secuencia", 0, &S::LuaFinaliza);
    RegisterFunction<S>("set_active_ctrl", 2, &S::LuaSetActiveCtrl);
    RegisterFunction<S>("set_active_all_ctrl", 1, &S::LuaSetActiveAllCtrl);
    RegisterFunction<S>("reproduce_texto_tiempo", 2, &S::LuaTextoTiempo);
    RegisterFunction<S>("reproduce_texto_completo", 7, &S::LuaTextoCompleto);
    RegisterFunction<S>("reproduce_texto_fuente", 8, &S::LuaTextoFuente);
    RegisterFunction<S>("transforma_texto", 1, &S::LuaTransformaTexto);
    return true;
}

// Called by the base Update for each line queued by "reproduce_texto"; the control adds its
// default colour and fades.
void CUI_LUAVideoSequencer::ShowText(const StrHandle& hText, float fSeconds)
{
    if (m_pVideoSecuencia != nullptr)
        m_pVideoSecuencia->ShowTextForTime(hText, fSeconds);
}

// Makes the control the parent of the tutorial windows and message boxes that the base script
// functions open.
CUIC* CUI_LUAVideoSequencer::GetParentControl()
{
    return m_pVideoSecuencia;
}

// Goes through the control so that the close message is sent. The control then calls Stop on this
// manager, and that is where the base state really ends.
void CUI_LUAVideoSequencer::EndSequence()
{
    if (m_pVideoSecuencia != nullptr)
        m_pVideoSecuencia->EndSequence();
}

// The script's answer may start another video or end the sequence, and ending it can free the
// control and this manager with it. Nothing is touched after the call for that reason; results are
// discarded.
void CUI_LUAVideoSequencer::OnVideoEnd(uint32_t uIdVideo)
{
    CScriptHost* pHost = CScriptHost::Get();
    if (pHost == nullptr)
        return;
    pHost->BeginCall("on_video_end");
    pHost->PushArgUInt(uIdVideo);
    VariantList results;
    pHost->CallFunction(results);
}

// Identifier 0 is a valid request: PlayVideo then removes the current video and starts none. As in
// the other functions here, the returned int is the number of results pushed for the script, and
// unusable arguments are ignored.
int CUI_LUAVideoSequencer::LuaReproduceVideo(const VariantList& args)
{
    uint32_t uId = 0;
    if (m_pVideoSecuencia != nullptr && !args.empty() && ScriptNumberToWord(args[0], uId))
        m_pVideoSecuencia->PlayVideo(uId);
    return 0;
}

int CUI_LUAVideoSequencer::LuaFinaliza(const VariantList&)
{
    EndSequence();
    return 0;
}

// The second argument must be a real boolean; a number such as 1 is not accepted and leaves the
// control as it was.
int CUI_LUAVideoSequencer::LuaSetActiveCtrl(const VariantList& args)
{
    uint32_t uId = 0;
    if (m_pVideoSecuencia != nullptr && args.size() == 2 && ScriptNumberToWord(args[0], uId) &&
        args[1].GetType() == VARIANT_BOOL)
        m_pVideoSecuencia->SetControlActive(uId, args[1].GetBool());
    return 0;
}

int CUI_LUAVideoSequencer::LuaSetActiveAllCtrl(const VariantList& args)
{
    if (m_pVideoSecuencia != nullptr && args.size() == 1 && args[0].GetType() == VARIANT_BOOL)
        m_pVideoSecuencia->SetAllControlsActive(args[0].GetBool());
    return 0;
}

// Arguments: text key, seconds.
int CUI_LUAVideoSequencer::LuaTextoTiempo(const VariantList& args)
{
    if (m_pVideoSecuencia != nullptr && IsScriptText(args, 0) && AreNumbers(args, 1, 1))
        m_pVideoSecuencia->ShowTextForTime(TextOfKey(args[0].GetText()),
                                           ScriptNumberToFloat(args[1].GetNumber()));
    return 0;
}

// Arguments: text key, seconds, three colour numbers (2 to 4), fade-in and fade-out seconds (5 and
// 6). One wrong type drops the whole caption.
int CUI_LUAVideoSequencer::LuaTextoCompleto(const VariantList& args)
{
    if (m_pVideoSecuencia != nullptr && IsScriptText(args, 0) && AreNumbers(args, 1, 6))
        m_pVideoSecuencia->ShowTextFull(
            TextOfKey(args[0].GetText()), ScriptNumberToFloat(args[1].GetNumber()), ScriptColour(args, 2),
            ScriptNumberToFloat(args[5].GetNumber()), ScriptNumberToFloat(args[6].GetNumber()));
    return 0;
}

// As LuaTextoCompleto with a font inserted second, which shifts the numbers by one: seconds at 2,
// colour at 3 to 5, fades at 6 and 7. The font argument is looked up in the text tables too, so
// the script passes a key and not the font's own name.
int CUI_LUAVideoSequencer::LuaTextoFuente(const VariantList& args)
{
    if (m_pVideoSecuencia != nullptr && IsScriptText(args, 0) && IsScriptText(args, 1) &&
        AreNumbers(args, 2, 7))
        m_pVideoSecuencia->ShowTextFont(TextOfKey(args[0].GetText()), TextOfKey(args[1].GetText()),
                                        ScriptNumberToFloat(args[2].GetNumber()), ScriptColour(args, 3),
                                        ScriptNumberToFloat(args[6].GetNumber()),
                                        ScriptNumberToFloat(args[7].GetNumber()));
    return 0;
}

// Gives the script the localized text of a key. Without a usable key nothing is pushed and the
// result count is 0.
int CUI_LUAVideoSequencer::LuaTransformaTexto(const VariantList& args)
{
    if (!IsScriptText(args, 0))
        return 0;
    const StrHandle hText = TextOfKey(args[0].GetText());
    CScriptHost::Get()->PushReturnString(hText.Text());
    return 1;
}

// ---------------------------------------------------------------------------------------------------------
// The sequence control

CUIC_VideoSecuencia::CUIC_VideoSecuencia(CProc* pParent) : CUIC(pParent) {}

// The sequencer is a child: the tree frees it with this control, so neither touches the other here.
CUIC_VideoSecuencia::~CUIC_VideoSecuencia() = default;

// Builds a 1024 by 768 zone as a child of this control, or returns null; Start stores that null
// and SetActive tests for it. The zone reports to OnChildMessage under uId, which is how its
// messages are told apart from those of the scripted controls.
CUIC_ZonaSensible* CUIC_VideoSecuencia::MakeModalZone(uint32_t uId, uint32_t uEvents, bool bModal,
                                                      bool bCaptureKeys)
{
    auto* pZone = dynamic_cast<CUIC_ZonaSensible*>(CObjectFactory::Create("UIC_ZONASENSIBLE", this));
    if (pZone == nullptr)
        return nullptr;
    pZone->m_uFliID = uId;
    pZone->SetReceiverControl(this);
    CUIC_ZonaSensible::sUICZonaSensibleInitParams params;
    // Without MODAL the zones start off; they stay enabled so that activation lets them hear input.
    params.bIsActive = bModal;
    params.rZona = SUIRect{0, 0, 1024, 768};
    params.uEventos = uEvents;
    params.bCaptureKeys = bCaptureKeys;
    if (!pZone->Init(params))
    {
        pZone->Kill();
        return nullptr;
    }
    // Even with MODAL the zone is switched off here; SetActive turns both zones on once the
    // sequence is activated.
    pZone->SetActive(false);
    return pZone;
}

// Reads the parameters into a record, starts the base, then creates the zones, the sequencer and
// the controls. Nothing plays yet: the script is only loaded on activation. A control that fails
// does not stop the loop, but the result is false and m_bInit is cleared.
bool CUIC_VideoSecuencia::Start(const CSBNode& params)
{
    sUICVideoSecuenciaInitParams record;
    ReadBaseParams(params, record);
    record.bModal = params.GetChild("MODAL").GetBool(false);
    record.bCaptureKeys = params.GetChild("CAPTURE_KEYS").GetBool(true);
    if (params.HasKey("SCRIPT_SECUENCIA"))
        record.sNombreScript = params.GetChild("SCRIPT_SECUENCIA").GetValueHandle().Text();
    const CSBNode videos = params.GetChild("VIDEOS");
    for (uint32_t i = 0; i < videos.GetCount(); ++i)
    {
        const CSBNode entry = videos.GetChildAt(i);
        sDatosVideo datos;
        datos.uIDVideo = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
        // An entry without readable PARAMS is left out of the list, so a later request for its
        // identifier finds nothing to play.
        if (entry.HasKey("PARAMS") && ReadVideoParams(entry.GetChild("PARAMS"), datos.videoParams))
            record.vDatosVideos.push_back(std::move(datos));
    }

    CUIC::Start(params);
    m_pZModal = MakeModalZone(kModalZoneId, kAllEvents, record.bModal, record.bCaptureKeys);
    m_pZModal2 = MakeModalZone(kModalZone2Id, kClicksAndReleases, record.bModal, record.bCaptureKeys);
    // Stays false until the first StartTheSequence, so deactivating a control that has never run
    // leaves the zones alone.
    m_bUseModal = false;

    m_pLuaVideoSequencer =
        dynamic_cast<CUI_LUAVideoSequencer*>(CObjectFactory::Create("UI_GAME_VIDEO_SEQUENCER", this));
    // The back pointer is what makes the script functions work; each of them that acts on the
    // sequence tests it first.
    if (m_pLuaVideoSequencer != nullptr)
        m_pLuaVideoSequencer->m_pVideoSecuencia = this;
    m_sNombreScript = record.sNombreScript;
    m_vDatosVideos = std::move(record.vDatosVideos);

    bool bOk = true;
    const CSBNode list = params.GetChild("CONTROLES");
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CSBNode entry = list.GetChildAt(i);
        CUIC* pCtrl = CreateControlUnder(entry.GetChild("TIPO").GetValueHandle(), this,
                                         static_cast<uint32_t>(entry.GetChild("ID").GetInt(0)));
        if (pCtrl == nullptr || !pCtrl->Start(entry.GetChild("PARAMS")))
        {
            if (pCtrl != nullptr)
                pCtrl->Kill();
            // The failed control is killed and never enters m_vControles, so that list holds
            // started controls only.
            bOk = false;
            continue;
        }
        m_vControles.push_back(pCtrl);
    }
    // All controls begin switched off; the script turns on what it needs with "set_active_ctrl" or
    // "set_active_all_ctrl".
    SetAllControlsActive(false);
    if (!bOk)
        m_bInit = false;
    return bOk;
}

// Forgets the child pointers without killing anything, since the tree owns the children. They are
// cleared before the base Stop so that later calls such as StopScript or CaptionViewer find
// nothing instead of a stale pointer.
void CUIC_VideoSecuencia::Stop()
{
    m_pVideoActual = nullptr;
    m_pLuaVideoSequencer = nullptr;
    m_pZModal = nullptr;
    m_pZModal2 = nullptr;
    m_vControles.clear();
    CUIC::Stop();
}

// Leaves m_bSecuenciaIniciada set; only SetActive(false) clears it.
void CUIC_VideoSecuencia::StopScript()
{
    if (m_pLuaVideoSequencer != nullptr)
        m_pLuaVideoSequencer->Stop();
}

// The flags are set before the script is loaded because "inicia_secuencia" may act at once: a
// video it asks for plays immediately only if m_bSecuenciaIniciada is true, and an end it requests
// would be lost if m_bFinSolicitado were reset afterwards. With no script name the sequence counts
// as started and waits for calls from outside.
void CUIC_VideoSecuencia::StartTheSequence()
{
    m_bSecuenciaIniciada = true;
    m_bUseModal = true;
    m_bFinSolicitado = false;
    m_bScriptFallido = false;
    SetAllControlsActive(false);
    if (m_sNombreScript.empty() || m_pLuaVideoSequencer == nullptr)
        return;
    if (m_pLuaVideoSequencer->LoadScript(m_sNombreScript.c_str()))
    {
        // May run a script that frees this control, so it is the last thing done on this path.
        m_pLuaVideoSequencer->StartSequence();
        return;
    }
    // Without its script nothing would ever play or end the sequence: it ends in the next step.
    platform::LogLine("video sequence: the script \"" + m_sNombreScript + "\" could not be loaded");
    m_bScriptFallido = true;
}

// Activation starts the script and then the modal zones; deactivation stops the script, clears the
// captions and switches the zones off. Scripted controls go off in both directions, so each run
// begins from the same state. The script and the sent message can both free this control, hence
// the guard test after each.
void CUIC_VideoSecuencia::SetActive(bool bActive)
{
    SetAllControlsActive(false);
    const CControlGuard guard(*this);
    if (bActive)
    {
        if (!m_bBloquearActivacion)
        {
            // A video requested before activation was only prepared by PlayVideo and starts here.
            // It comes before the script, which may replace it.
            if (m_pVideoActual != nullptr)
                m_pVideoActual->SetActive(true);
            StartTheSequence();
            if (!guard.Alive())
                return;
        }
    }
    else
    {
        // The video is switched off but kept, so a later activation finds it through
        // m_pVideoActual.
        if (m_pVideoActual != nullptr)
            m_pVideoActual->SetActive(false);
        if (m_bSecuenciaIniciada)
        {
            StopScript();
            if (IVisorTextoEmergente* pViewer = CaptionViewer())
                pViewer->ClearLines();
            m_bSecuenciaIniciada = false;
        }
    }
    if (m_bUseModal)
    {
        if (bActive)
        {
            // The receiver is told of the modal state before the zones begin to take input.
            sUIMsg msg;
            msg.uMsg = MSG_DLG_MODAL_STARTED;
            SendMessage(msg);
            if (!guard.Alive())
                return;
        }
        if (m_pZModal != nullptr)
            m_pZModal->SetActive(bActive);
        if (m_pZModal2 != nullptr)
            m_pZModal2->SetActive(bActive);
    }
    CUIC::SetActive(bActive);
}

// A key release from any child ends the sequence, and a finished video is reported to the script
// under the identifier PlayVideo gave it. Either may free this control. Messages of the two modal
// zones stop here; the rest, video ends included, go on to this control's receiver.
void CUIC_VideoSecuencia::OnChildMessage(sUIMsg& msg)
{
    const CControlGuard guard(*this);
    if (msg.uMsg == MSG_KEY_UP)
        EndSequence();
    else if (msg.uMsg == MSG_VIDEO_END && m_pLuaVideoSequencer != nullptr)
        m_pLuaVideoSequencer->OnVideoEnd(msg.uSender);
    if (!guard.Alive())
        return;
    if (msg.uSender == kModalZoneId || msg.uSender == kModalZone2Id)
        return;
    SendMessage(msg);
}

// Replaces the current video; the old one is killed before the new one is looked up. With
// duplicate identifiers the first entry of the list is used.
void CUIC_VideoSecuencia::PlayVideo(uint32_t uId)
{
    // A new request cancels a failure not yet reported; otherwise the script would get
    // "on_video_end" for a video it has already replaced.
    m_uVideoFallido = 0;
    if (m_pVideoActual != nullptr)
    {
        m_pVideoActual->SetActive(false);
        m_pVideoActual->Kill();
        m_pVideoActual = nullptr;
    }
    if (uId == 0)
        return;
    for (const sDatosVideo& datos : m_vDatosVideos)
    {
        if (datos.uIDVideo != uId)
            continue;
        auto* pVideo = dynamic_cast<CUIC_Video*>(CObjectFactory::Create("UIC_VIDEO", this));
        if (pVideo == nullptr)
            return;
        // The video's messages carry this identifier as their sender, and OnChildMessage hands it
        // to the script.
        pVideo->m_uFliID = uId;
        pVideo->SetReceiverControl(this);
        if (!pVideo->Init(datos.videoParams))
        {
            // A video that cannot play counts as ended, in the next step: the script must not wait for it.
            pVideo->Kill();
            m_uVideoFallido = uId;
            return;
        }
        // Stored before activation, so anything triggered while the video starts already sees it
        // as the current one.
        m_pVideoActual = pVideo;
        // A video asked for while the sequence runs plays at once.
        if (m_bSecuenciaIniciada)
            pVideo->SetActive(true);
        return;
    }
}

// Delivers failures noted in an earlier call, outside the script call that caused them. Each note
// is cleared before it is acted on: the script may request another failing video from
// "on_video_end", and that one then waits for the next step instead of recursing. Notes are
// dropped if the sequence was deactivated meanwhile.
void CUIC_VideoSecuencia::Update()
{
    if (std::exchange(m_bScriptFallido, false) && m_bSecuenciaIniciada)
    {
        EndSequence();
        return;
    }
    const uint32_t uFailed = std::exchange(m_uVideoFallido, 0);
    if (uFailed != 0 && m_bSecuenciaIniciada && m_pLuaVideoSequencer != nullptr)
        m_pLuaVideoSequencer->OnVideoEnd(uFailed);
}

// Asks the receiver to close; it does not deactivate the control itself. The flag goes up before
// the script is stopped and the message sent, so a nested call returns at once, and it stays up
// until the next StartTheSequence. The message goes last because its receiver may free this
// control.
void CUIC_VideoSecuencia::EndSequence()
{
    // A script that ends twice, or a key released after the end, closes once.
    if (m_bFinSolicitado)
        return;
    m_bFinSolicitado = true;
    StopScript();
    sUIMsg msg;
    msg.uMsg = MSG_GAME_CLOSE_DIALOGO;
    msg.uSender = m_uFliID;
    SendMessage(msg);
}

// Acts on the first control with this identifier; an unknown one is ignored.
void CUIC_VideoSecuencia::SetControlActive(uint32_t uId, bool bActive)
{
    for (CUIC* pCtrl : m_vControles)
        if (pCtrl->m_uFliID == uId)
        {
            pCtrl->SetActive(bActive);
            return;
        }
}

void CUIC_VideoSecuencia::SetAllControlsActive(bool bActive)
{
    for (CUIC* pCtrl : m_vControles)
        pCtrl->SetActive(bActive);
}

// Searched on each use, so no pointer can outlive the control list. Null if the control with this
// identifier is absent or does not implement the viewer interface; captions are then dropped.
IVisorTextoEmergente* CUIC_VideoSecuencia::CaptionViewer() const
{
    for (CUIC* pCtrl : m_vControles)
        if (pCtrl->m_uFliID == kCaptionViewerId)
            return dynamic_cast<IVisorTextoEmergente*>(pCtrl);
    return nullptr;
}

// White text with half a second of fade at each end (500 / 1000).
void CUIC_VideoSecuencia::ShowTextForTime(const StrHandle& hText, float fSeconds)
{
    ShowTextFull(hText, fSeconds, kWhite, static_cast<float>(kCaptionFadeMs) / 1000.0f,
                 static_cast<float>(kCaptionFadeMs) / 1000.0f);
}

void CUIC_VideoSecuencia::ShowTextFull(const StrHandle& hText, float fSeconds, uint32_t uColour,
                                       float fFadeIn, float fFadeOut)
{
    if (IVisorTextoEmergente* pViewer = CaptionViewer())
        pViewer->AddText(hText, uColour, nullptr, FadeSecondsToMs(fSeconds), FadeSecondsToMs(fFadeIn),
                         FadeSecondsToMs(fFadeOut), 0, 1);
}

// Differs from ShowTextFull only in passing a font; there a null font keeps the viewer's own.
void CUIC_VideoSecuencia::ShowTextFont(const StrHandle& hText, const StrHandle& hFont, float fSeconds,
                                       uint32_t uColour, float fFadeIn, float fFadeOut)
{
    if (IVisorTextoEmergente* pViewer = CaptionViewer())
        pViewer->AddText(hText, uColour, &hFont, FadeSecondsToMs(fSeconds), FadeSecondsToMs(fFadeIn),
                         FadeSecondsToMs(fFadeOut), 0, 1);
}

void CUIC_VideoSecuencia::SetScriptGlobal(const SVariant& value, const char* pszName)
{
    if (m_pLuaVideoSequencer != nullptr)
        m_pLuaVideoSequencer->SetScriptGlobal(value, pszName);
}
