// The video control: reading its block, opening the video, playing and rewinding it with the activation,
// and the end message.
#include "ui/framework/controls/UIC_Video.h"

#include "core/sb/SBNode.h"

// Reads a video block into a record, opens it as a video object of the interface's scene and keeps
// that object both as the bitmap's sprite and as m_pVideo. Start and Init differ only in where the
// record comes from; both end in InitVideo and then OpenVideo, which leaves the video stopped.
// SetActive then starts or stops picture and sound, and Update polls for the last frame to send
// one MSG_VIDEO_END per activation.
bool ReadVideoParams(const CSBNode& node, CUIC_Video::sUICVideoInitParams& params)
{
    ReadBaseParams(node, params);
    if (!node.HasKey("FILE"))
        return false;
    params.hFileName = node.GetChild("FILE").GetValueHandle();
    params.iXPos = node.GetChild("X").GetInt(0);
    params.iYPos = node.GetChild("Y").GetInt(0);
    if (node.HasKey("SCALETOX") || node.HasKey("SCALETOY"))
        params.bScale = true;
    params.iAnchoDest = node.GetChild("SCALETOX").GetInt(0);
    params.iAltoDest = node.GetChild("SCALETOY").GetInt(0);
    params.iUPos = node.GetChild("U").GetInt(0);
    params.iVPos = node.GetChild("V").GetInt(0);
    params.iAncho = node.GetChild("SX").GetInt(0);
    params.iAlto = node.GetChild("SY").GetInt(0);
    params.bAlpha = node.GetChild("ALPHA").GetBool(false);
    params.bAditivo = node.GetChild("ALPHA_ADITIVO").GetBool(false);
    // Only the low byte is kept, so 256 reads as 0.
    params.priority = static_cast<uint8_t>(node.GetChild("PRIORITY").GetInt(0));
    if (node.GetChild("LOOP").GetBool(false))
        params.uFlags |= UI_VIDEO_LOOP;
    if (node.GetChild("NOSOUND").GetBool(false))
        params.uFlags |= UI_VIDEO_NO_SOUND;
    if (node.HasKey("FRAMERATE"))
    {
        // A rate of zero or less becomes 1, and the flag is set whenever the key is present.
        const int32_t iRate = node.GetChild("FRAMERATE").GetInt(1);
        params.uFrameRate = iRate > 0 ? static_cast<uint32_t>(iRate) : 1;
        params.uFlags |= UI_VIDEO_FRAME_RATE;
    }
    return true;
}

CUIC_Video::CUIC_Video(CProc* pParent) : CUIC_Bitmap(pParent) {}

CUIC_Video::~CUIC_Video()
{
    m_pVideo = nullptr;
}

bool CUIC_Video::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    sUICVideoInitParams record;
    if (!ReadVideoParams(params, record) || !InitVideo(record))
    {
        // Stop is inherited and does not know m_pVideo, so the second pointer to the sprite is
        // cleared by hand.
        Stop();
        m_pVideo = nullptr;
        return false;
    }
    return true;
}

bool CUIC_Video::Init(const sUICVideoInitParams& params)
{
    if (!CUIC::Init(params) || !InitVideo(params))
    {
        Stop();
        m_pVideo = nullptr;
        return false;
    }
    return true;
}

bool CUIC_Video::InitVideo(const sUICVideoInitParams& params)
{
    if (!OpenVideo(params))
        return false;
    m_videoParams = params;
    m_uOriginalAlto = static_cast<uint32_t>(params.iAlto);
    m_uOriginalAncho = static_cast<uint32_t>(params.iAncho);
    m_iU = params.iUPos;
    m_iV = params.iVPos;
    m_iLayer = 0;
    m_bEnded = false;
    // Passes on visibility only; playback and sound are started by SetActive.
    m_pVideo->SetActive(m_bIsActive);
    return true;
}

bool CUIC_Video::OpenVideo(const sUICVideoInitParams& params)
{
    // The old video goes first, so a failed reopening leaves the control without one.
    ReleaseSprite();
    m_pVideo = nullptr;
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return false;
    const int32_t iWidth = params.bScale ? params.iAnchoDest : params.iAncho;
    const int32_t iHeight = params.bScale ? params.iAltoDest : params.iAlto;
    if (iWidth < 0 || iHeight < 0 || iWidth > kMaxPictureSize || iHeight > kMaxPictureSize)
        return false;
    IGrxVideo2D* pVideo = pScene->CreateVideo();
    if (pVideo == nullptr)
        return false;
    if (!pVideo->OpenVideo(params.hFileName, params.iXPos, params.iYPos, iWidth, iHeight, params.uFlags,
                           params.uFrameRate, 0))
    {
        // Nothing else holds the new object yet, so it has to go back to the scene here.
        pScene->ReleaseObject(pVideo);
        return false;
    }
    // Takes edges, not sizes, and always in source pixels: U 16 with SX 64 gives a right edge of
    // 80, even when the picture is scaled.
    pVideo->SetUVRect(params.iUPos, params.iVPos, params.iUPos + params.iAncho, params.iVPos + params.iAlto);
    pVideo->SetBlend(UI_BLEND_SRCALPHA, UI_BLEND_INVSRCALPHA);
    pVideo->SetAlphaEnable(params.bAlpha);
    if (params.bAlpha && params.bAditivo)
        pVideo->SetBlend(UI_BLEND_SRCALPHA, UI_BLEND_ONE);
    pVideo->SetPriority(params.priority);
    m_pSprite = pVideo;
    m_pVideo = pVideo;
    return true;
}

void CUIC_Video::SetActive(bool bActive)
{
    if (m_pVideo != nullptr)
    {
        m_pVideo->SetActive(bActive);
        if (bActive)
        {
            // Sound is set before playback because the video applies its stored volume at the
            // moment it starts.
            m_pVideo->SetSound((m_videoParams.uFlags & UI_VIDEO_NO_SOUND) == 0, 1.0f);
            m_pVideo->SetPlaying(true);
        }
        else
        {
            m_pVideo->SetSound(false, 0.0f);
            m_pVideo->SetPlaying(false);
        }
    }
    // Lets each new activation report its end again.
    m_bEnded = false;
    CUIC::SetActive(bActive);
}

void CUIC_Video::SkipToEnd()
{
    if (m_pVideo != nullptr)
        m_pVideo->SkipToEnd();
}

void CUIC_Video::Update()
{
    if (m_pVideo == nullptr || !m_bIsActive || m_bEnded || !m_pVideo->IsLastFrameReached())
        return;
    // Set before sending, since a receiver that reactivates the control resets the flag and a
    // later write would undo that.
    m_bEnded = true;
    sUIMsg msg;
    msg.uMsg = MSG_VIDEO_END;
    msg.uSender = m_uFliID;
    SendMessage(msg);
}

#include "platform/Safeguards.h"
