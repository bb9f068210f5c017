// The common message box, the tutorial window service and the graphic marks, and their places among the
// game-mode base proc's services.
#include "ui/framework/service/GameServices.h"

#include "app/plugins/Plugins.h"
#include "app/services/TreeAttachment.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "core/sb/SBNode.h"
#include "platform/Log.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/windows/UIC_MessageBox.h"
#include "ui/widgets/panels/UIC_VentanaTutorial.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace
{
// Opens one message box and one tutorial window at a time and draws sprite marks over the game.
// Both services keep a definitions file name at Init and read the file again on each request, then
// create a proc through the object factory, start it from the matching block and remember its
// pointer with its serial. The pointer is checked against the process tree before reuse, since a
// box or window can die with its parent. Marks move from a live list to a fading list, which
// Update drains. RegisterGameServices hands the create, start, clear and destroy steps to the
// plugin table.
constexpr const char* kBoxKeys[3] = {"MB_NORMAL", "MB_GRANDE", "MB_GIGANTE"};
constexpr const char* kShapeKeys[3] = {"VT_NORMAL", "VT_GRANDE", "VT_ALARGADA"};
constexpr int32_t kTutorialWindowLayer = 8;
constexpr int32_t kTutorialWindowPriority = 250;

// Compares the lower-cased end of the name, so "INTRO.BIK" counts as a video. A null handle
// becomes an empty name and gives false.
bool IsVideoFile(const StrHandle& hFile)
{
    std::string name = hFile ? hFile.Text() : "";
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* ext : {".avi", ".bik", ".mp4", ".webm", ".ogv", ".mkv"})
    {
        const std::string suffix = ext;
        // The length test comes first: without it, a name shorter than the suffix would make the
        // unsigned subtraction wrap.
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// A free function, because the marks keep their clock as a plain function pointer and the timer's
// method needs an object.
int32_t GameNowMs()
{
    return GetGameTimer().GetTimeMs();
}

/// Whether a control kept by pointer is still in the tree; a box or window may die with its owner.
bool StillThere(const CUIC* pControl, uint32_t uSerial)
{
    if (pControl == nullptr)
        return false;
    // The tree is asked by pointer and serial before IsDead touches the control, so the order of
    // the two tests must stay.
    CTreeAttachment tree;
    return IsControlAlive(tree.GetTree(), pControl, uSerial) && !pControl->IsDead();
}
} // namespace

// The list that ForgetEverywhere walks. The constructor and destructor keep it exact, which is why
// the service cannot be copied.
static std::vector<svcCommonMB*>& LiveBoxServices()
{
    static std::vector<svcCommonMB*> s_Live;
    return s_Live;
}

svcCommonMB::svcCommonMB()
{
    LiveBoxServices().push_back(this);
}

svcCommonMB::~svcCommonMB()
{
    auto& live = LiveBoxServices();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void svcCommonMB::ForgetEverywhere(const CUIC* pControl)
{
    for (svcCommonMB* pService : LiveBoxServices())
        pService->Forget(pControl);
}

// Returns true even for a missing or empty name; m_bInitd holds whether the name is usable, and
// Show refuses while it is false.
bool svcCommonMB::Init(const StrHandle& hFile)
{
    m_hFileDefsMB = hFile;
    m_bInitd = static_cast<bool>(hFile) && *hFile.Text() != '\0';
    return true;
}

void svcCommonMB::Forget(const CUIC* pControl)
{
    if (pControl != nullptr && pControl == m_pMessageBox)
        m_pMessageBox = nullptr;
}

void svcCommonMB::CloseOpenBox()
{
    if (m_pMessageBox == nullptr)
        return;
    CUIC_MessageBox* pBox = m_pMessageBox;
    // The member is cleared before the box is touched, so a Forget that arrives while the box is
    // being killed finds nothing to do.
    m_pMessageBox = nullptr;
    if (!StillThere(pBox, m_uBoxSerial))
        return;
    // The whole box goes inactive at once, so nothing of it takes input before the tree frees it.
    pBox->SetActive(false);
    pBox->Kill();
}

bool svcCommonMB::Show(CProc* pParent, CUI* pScreen, uint32_t uId, const StrHandle& hTitle,
                       const StrHandle& hBody, uint32_t uKind, uint32_t uFlags,
                       const std::vector<StrHandle>& customTexts,
                       const CUIC_Bitmap::sUICBitmapInitParams& icon)
{
    // The old box is closed before any check, so every false return below leaves no box open.
    CloseOpenBox();
    if (!m_bInitd || pParent == nullptr)
        return false;
    CSBNode defs;
    if (!defs.LoadFile(m_hFileDefsMB))
    {
        platform::LogLine(std::string("message boxes: \"") + m_hFileDefsMB.Text() + "\" cannot be read");
        return false;
    }
    // Keeps the index inside kBoxKeys, which has entries 0 to 2.
    if (uKind > MB_GIGANTE)
        return false;
    const CSBNode block = defs.GetChild(kBoxKeys[uKind]);
    if (block.IsEmpty())
    {
        platform::LogLine(std::string("message boxes: \"") + m_hFileDefsMB.Text() + "\" has no " +
                          kBoxKeys[uKind]);
        return false;
    }
    auto* pBox = dynamic_cast<CUIC_MessageBox*>(CObjectFactory::Create("UIC_MESSAGEBOX", pParent));
    if (pBox == nullptr)
        return false;
    pBox->m_uFliID = uId;
    // Without a screen the parent must be a CUIC, as the cast is unchecked. ShowMessageBoxSmall,
    // the caller that passes a null screen, guarantees it by its parameter type.
    if (pScreen != nullptr)
        pBox->SetReceiverScreen(pScreen);
    else
        pBox->SetReceiverControl(static_cast<CUIC*>(pParent));
    if (!pBox->Start(block))
    {
        // The box is not recorded yet, so killing it here leaves m_pMessageBox null.
        pBox->Kill();
        return false;
    }
    // Pointer and serial are stored together, as StillThere needs both to recognise this very box
    // later.
    m_pMessageBox = pBox;
    m_uBoxSerial = pBox->GetSerial();
    pBox->SetPriority(9);
    pBox->SetLayer(9);
    pBox->Show(hTitle, hBody, uFlags, customTexts, icon);
    return true;
}

bool svcCommonMB::ShowMessageBox(CUI* pOwner, uint32_t uId, const StrHandle& hTitle, const StrHandle& hBody,
                                 uint32_t uKind, uint32_t uFlags, const std::vector<StrHandle>& customTexts,
                                 const CUIC_Bitmap::sUICBitmapInitParams& icon)
{
    return Show(pOwner, pOwner, uId, hTitle, hBody, uKind, uFlags, customTexts, icon);
}

bool svcCommonMB::ShowMessageBoxSmall(CUIC* pParent, uint32_t uId, const StrHandle& hTitle,
                                      const StrHandle& hBody, uint32_t uKind, uint32_t uFlags,
                                      const std::vector<StrHandle>& customTexts,
                                      const CUIC_Bitmap::sUICBitmapInitParams& icon)
{
    if (uKind > MB_GRANDE)
    {
        // A refused size still closes the open box, so false means the same as it does for Show.
        CloseOpenBox();
        return false;
    }
    return Show(pParent, nullptr, uId, hTitle, hBody, uKind, uFlags, customTexts, icon);
}

bool CGestorMarcasGraficas::Add(const CSBNode& node, uint32_t uId, int32_t iX, int32_t iY, float fScale)
{
    CUIC_Bitmap::sUICBitmapInitParams params;
    if (!ReadBitmapParams(node.GetChild("PARAMS"), params))
        return false;
    IUIScene2D* pScene = GetUIPorts().pScene;
    if (pScene == nullptr)
        return false;
    int32_t iWidth = params.iAncho;
    int32_t iHeight = params.iAlto;
    if (fScale != 1.0f)
    {
        const double fWidth = static_cast<double>(params.iAncho) * static_cast<double>(fScale);
        const double fHeight = static_cast<double>(params.iAlto) * static_cast<double>(fScale);
        // Written as a negated range test so that a NaN scale fails too. It also keeps the casts
        // below in range. At scale 1.5 a 200 by 100 picture becomes 300 by 150; fractions are cut
        // off, so 33 at 0.5 gives 16.
        if (!(fWidth >= 0.0 && fWidth <= kMaxPictureSize && fHeight >= 0.0 && fHeight <= kMaxPictureSize))
            return false;
        iWidth = static_cast<int32_t>(fWidth);
        iHeight = static_cast<int32_t>(fHeight);
    }
    IGrxSprite2D* pSprite = nullptr;
    bool bMade = false;
    if (IsVideoFile(params.hFileName))
    {
        IGrxVideo2D* pVideo = pScene->CreateVideo();
        pSprite = pVideo;
        bMade = pVideo != nullptr &&
                pVideo->OpenVideo(params.hFileName, iX, iY, iWidth, iHeight, UI_VIDEO_LOOP, 0, 8);
        if (bMade)
            pVideo->SetPlaying(true);
    }
    else
    {
        pSprite = pScene->CreateSprite();
        bMade = pSprite != nullptr && pSprite->InitFromFile(params.hFileName, iX, iY, iWidth, iHeight, 8);
    }
    if (!bMade)
    {
        // A sprite that was created but could not be opened is in no list yet, so it must be
        // released here.
        if (pSprite != nullptr)
            pScene->ReleaseObject(pSprite);
        return false;
    }
    // The source rectangle uses the unscaled size, so scaling stretches the same part of the
    // picture. With iUPos 10 and iAncho 64 it runs from 10 to 74.
    pSprite->SetUVRect(params.iUPos, params.iVPos, params.iUPos + params.iAncho, params.iVPos + params.iAlto);
    pSprite->SetBlend(UI_BLEND_SRCALPHA, UI_BLEND_INVSRCALPHA);
    pSprite->SetAlphaEnable(params.bAlpha);
    if (params.bAlpha)
        pSprite->SetBlend(UI_BLEND_SRCALPHA, params.bAditivo ? UI_BLEND_ONE : UI_BLEND_INVSRCALPHA);
    // Transparency replaces the top byte of the colour: 0x80 with 0xFF102030 gives 0x80102030.
    pSprite->SetColour((static_cast<uint32_t>(params.transparency) << 24) | (params.m_color & 0x00FFFFFF));
    pSprite->SetActive(true);
    if (fScale != 1.0f)
    {
        // The kept parameters carry the size as drawn, not the size read from the definitions.
        params.iAncho = iWidth;
        params.iAlto = iHeight;
    }
    // Identifiers are not checked for duplicates; Remove takes every live mark that shares one.
    m_lVideos.push_back({uId, pSprite, params, 0});
    return true;
}

// Walks the live list only. With a positive time a matching mark starts its fade and moves to the
// fading list; otherwise its sprite is released and the entry erased at once.
template <class Pred> void CGestorMarcasGraficas::RemoveIf(Pred pred, float fSeconds)
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    for (auto it = m_lVideos.begin(); it != m_lVideos.end();)
    {
        if (!pred(*it))
        {
            ++it;
            continue;
        }
        if (fSeconds > 0.0f)
        {
            const uint32_t uMs = FadeSecondsToMs(fSeconds);
            it->pObject->FadeAlpha(0.0f, uMs);
            // The cap keeps the cast positive. A 1500 ms fade begun at 10000 ends at 11500.
            it->iFadeEndMs = Now() + static_cast<int32_t>(std::min<uint32_t>(uMs, 0x3FFFFFFF));
            // The iterator steps on before the splice moves its node; otherwise the loop would
            // continue in the fading list.
            m_lVideosFadeOut.splice(m_lVideosFadeOut.end(), m_lVideos, it++);
        }
        else
        {
            if (pScene != nullptr)
                pScene->ReleaseObject(it->pObject);
            it = m_lVideos.erase(it);
        }
    }
}

void CGestorMarcasGraficas::Remove(uint32_t uId, float fSeconds)
{
    RemoveIf([uId](const sVideoID& mark) { return mark.uIDVideo == uId; }, fSeconds);
}

void CGestorMarcasGraficas::RemoveAll(float fSeconds)
{
    RemoveIf([](const sVideoID&) { return true; }, fSeconds);
}

// Fading sprites are freed only here, so this must be called regularly. Without a clock Now stays
// 0, and a mark with a fade time above 0 goes only when bForce is set.
void CGestorMarcasGraficas::Update(bool bForce)
{
    IUIScene2D* pScene = GetUIPorts().pScene;
    const int32_t iNow = Now();
    for (auto it = m_lVideosFadeOut.begin(); it != m_lVideosFadeOut.end();)
    {
        if (bForce || iNow >= it->iFadeEndMs)
        {
            if (pScene != nullptr)
                pScene->ReleaseObject(it->pObject);
            it = m_lVideosFadeOut.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// Both steps are needed: RemoveAll does not reach marks that are already fading, and the forced
// Update releases those.
void CGestorMarcasGraficas::Clear()
{
    RemoveAll(0.0f);
    Update(true);
}

bool CVentanaTutorialService::Init(const StrHandle& hFile)
{
    m_hFileDefs = hFile;
    m_bInitd = static_cast<bool>(hFile) && *hFile.Text() != '\0';
    m_Marks.SetClock(&GameNowMs);
    return true;
}

void CVentanaTutorialService::Forget(const CUIC* pControl)
{
    if (pControl != nullptr && pControl == m_pVentanaTutorial)
        m_pVentanaTutorial = nullptr;
}

bool CVentanaTutorialService::OpenWindow(CProc* pParent, uint32_t uId, uint32_t uShape, int32_t iX,
                                         int32_t iY, const StrHandle& hTitle, const StrHandle& hText,
                                         const StrHandle& hShortText, bool bButton)
{
    // Also reached by a window that CloseWindow only deactivated; it is killed here, before the
    // checks, so a refused request still removes it.
    if (StillThere(m_pVentanaTutorial, m_uWindowSerial))
    {
        m_pVentanaTutorial->SetActive(false);
        m_pVentanaTutorial->Kill();
    }
    m_pVentanaTutorial = nullptr;
    if (!m_bInitd || pParent == nullptr || uShape > VT_ALARGADA)
        return false;
    CSBNode defs;
    if (!defs.LoadFile(m_hFileDefs) || defs.GetChild(kShapeKeys[uShape]).IsEmpty())
        return false;
    // The uncast pointer is kept so that a proc of another class can still be killed.
    CProc* pProc = CObjectFactory::Create("UIC_VENTANA_TUTORIAL", pParent);
    auto* pWindow = dynamic_cast<CUIC_VentanaTutorial*>(pProc);
    if (pWindow == nullptr)
    {
        if (pProc != nullptr)
            pProc->Kill();
        platform::LogLine("tutorial: no class is registered for \"UIC_VENTANA_TUTORIAL\"");
        return false;
    }
    pWindow->m_uFliID = uId;
    // Messages go to the parent, whether control or screen; a parent of neither type leaves the
    // window without a receiver.
    if (auto* pControl = dynamic_cast<CUIC*>(pParent))
        pWindow->SetReceiverControl(pControl);
    else if (auto* pScreen = dynamic_cast<CUI*>(pParent))
        pWindow->SetReceiverScreen(pScreen);
    if (!pWindow->Start(defs.GetChild(kShapeKeys[uShape])))
    {
        pWindow->Kill();
        return false;
    }
    m_pVentanaTutorial = pWindow;
    m_uWindowSerial = pWindow->GetSerial();
    pWindow->SetLayer(kTutorialWindowLayer);
    pWindow->SetPriority(kTutorialWindowPriority);
    // The window is already recorded, so it stays the open one whatever Show returns.
    return pWindow->Show(iX, iY, hTitle, hText, hShortText, bButton);
}

void CVentanaTutorialService::CloseWindow()
{
    if (StillThere(m_pVentanaTutorial, m_uWindowSerial))
        m_pVentanaTutorial->SetActive(false);
}

// Drops the window pointer without killing the window, while the marks, fading ones included, are
// released.
void CVentanaTutorialService::Reset()
{
    m_pVentanaTutorial = nullptr;
    m_Marks.Clear();
}

void CVentanaTutorialService::AddMarker(const StrHandle& hName, uint32_t uId, int32_t iX, int32_t iY,
                                        float fScale)
{
    if (!m_bInitd || !hName)
        return;
    CSBNode defs;
    if (!defs.LoadFile(m_hFileDefs))
        return;
    const CSBNode block = defs.GetChild(hName);
    if (!block.IsEmpty())
        m_Marks.Add(block, uId, iX, iY, fScale);
}

void RegisterGameServices(SPlugins& plugins)
{
    SModeServiceHooks box;
    box.pfnCreate = []() -> void*
    {
        auto* pService = new svcCommonMB();
        CTreeAttachment tree;
        tree.Attach(pService);
        return pService;
    };
    box.pfnStart = [](void* pService, const StrHandle& hFile)
    { return static_cast<svcCommonMB*>(pService)->Init(hFile); };
    // Clearing only lowers the flag: no new box opens until Init runs again, and an open one
    // stays.
    box.pfnClear = [](void* pService) { static_cast<svcCommonMB*>(pService)->Release(); };
    box.pfnDestroy = [](void* pService) { delete static_cast<svcCommonMB*>(pService); };
    plugins.ModeService(EModeService::CommonMessageBox) = box;

    SModeServiceHooks tutorial;
    tutorial.pfnCreate = []() -> void*
    {
        auto* pService = new CVentanaTutorialService();
        CTreeAttachment tree;
        tree.Attach(pService);
        // Attached a second time under the base type, so a lookup by either type finds the same
        // object. The hooks must receive the derived pointer returned below, since they cast the
        // void pointer straight back to that type.
        tree.Attach(static_cast<svcGestorVentanaTutorial*>(pService));
        return pService;
    };
    tutorial.pfnStart = [](void* pService, const StrHandle& hFile)
    { return static_cast<CVentanaTutorialService*>(pService)->Init(hFile); };
    tutorial.pfnClear = [](void* pService)
    {
        auto* pTutorial = static_cast<CVentanaTutorialService*>(pService);
        pTutorial->Reset();
        pTutorial->Release();
    };
    tutorial.pfnDestroy = [](void* pService) { delete static_cast<CVentanaTutorialService*>(pService); };
    plugins.ModeService(EModeService::TutorialWindow) = tutorial;
}

#include "platform/Safeguards.h"
