// The game-wide services every mode holds: the common message box, the tutorial window and the graphic
// marks the tutorials draw over the game.
#pragma once

#include "app/services/GestorVentanaTutorial.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Bitmap.h"

#include <list>
#include <vector>

class CSBNode;
class CUI;
class CUIC;
class CUIC_MessageBox;
struct SPlugins;

/// Opens the common message box in one of three sizes from the message-box definitions, one at a time.
class svcCommonMB
{
public:
    enum EKind : uint32_t
    {
        MB_NORMAL = 0,
        MB_GRANDE = 1,
        MB_GIGANTE = 2,
    };

    svcCommonMB();
    ~svcCommonMB();
    svcCommonMB(const svcCommonMB&) = delete;
    svcCommonMB& operator=(const svcCommonMB&) = delete;

    bool Init(const StrHandle& hFile);
    void Release() { m_bInitd = false; }
    /// Every live service forgets the box (a box that stops; it may outlive the mode that opened it).
    static void ForgetEverywhere(const CUIC* pControl);

    /// A box owned by a screen, which hears its messages; false, with no box open, when none could be made.
    bool ShowMessageBox(CUI* pOwner, uint32_t uId, const StrHandle& hTitle, const StrHandle& hBody,
                        uint32_t uKind, uint32_t uFlags, const std::vector<StrHandle>& customTexts,
                        const CUIC_Bitmap::sUICBitmapInitParams& icon);
    /// The same under a parent control; only kinds 0 and 1.
    bool ShowMessageBoxSmall(CUIC* pParent, uint32_t uId, const StrHandle& hTitle, const StrHandle& hBody,
                             uint32_t uKind, uint32_t uFlags, const std::vector<StrHandle>& customTexts,
                             const CUIC_Bitmap::sUICBitmapInitParams& icon);
    /// Forgets the box when it is the open one.
    void Forget(const CUIC* pControl);

    CUIC_MessageBox* GetOpenBox() const { return m_pMessageBox; }

private:
    bool Show(CProc* pParent, CUI* pScreen, uint32_t uId, const StrHandle& hTitle, const StrHandle& hBody,
              uint32_t uKind, uint32_t uFlags, const std::vector<StrHandle>& customTexts,
              const CUIC_Bitmap::sUICBitmapInitParams& icon);
    void CloseOpenBox();

    CUIC_MessageBox* m_pMessageBox = nullptr;
    uint32_t m_uBoxSerial = 0;
    StrHandle m_hFileDefsMB;
    bool m_bInitd = false;
};

/// The tutorials' 2-D marks: sprites (pictures or videos) kept under an identifier, removed at once or after
/// an alpha fade.
class CGestorMarcasGraficas
{
public:
    struct sVideoID
    {
        uint32_t uIDVideo = 0;
        IGrxSprite2D* pObject = nullptr;
        CUIC_Bitmap::sUICBitmapInitParams paramVideo;
        int32_t iFadeEndMs = 0; ///< fading marks: when the fade ends on the clock
    };

    /// The clock gives the game time in milliseconds.
    explicit CGestorMarcasGraficas(int32_t (*pfnNowMs)() = nullptr) : m_pfnNowMs(pfnNowMs) {}
    ~CGestorMarcasGraficas() { Clear(); }
    CGestorMarcasGraficas(const CGestorMarcasGraficas&) = delete;
    CGestorMarcasGraficas& operator=(const CGestorMarcasGraficas&) = delete;

    /// Reads the node's "PARAMS" as picture parameters; a video file gives a video sprite, a picture a
    /// plain sprite. False, with nothing kept, when the parameters or the sprite fail.
    bool Add(const CSBNode& node, uint32_t uId, int32_t iX, int32_t iY, float fScale);
    void Remove(uint32_t uId, float fSeconds);
    void RemoveAll(float fSeconds);
    /// Releases the fading marks whose fade has ended, or all with bForce.
    void Update(bool bForce);
    void Clear();
    void SetClock(int32_t (*pfnNowMs)()) { m_pfnNowMs = pfnNowMs; }

    const std::list<sVideoID>& GetMarks() const { return m_lVideos; }
    const std::list<sVideoID>& GetFadingMarks() const { return m_lVideosFadeOut; }

private:
    int32_t Now() const { return m_pfnNowMs != nullptr ? m_pfnNowMs() : 0; }
    template <class Pred> void RemoveIf(Pred pred, float fSeconds);

    std::list<sVideoID> m_lVideos;
    std::list<sVideoID> m_lVideosFadeOut;
    int32_t (*m_pfnNowMs)();
};

/// The tutorial window service with the operations the interface library gives it; attached under the
/// shell's type too, so the buttons find their tutorial sequence.
class CVentanaTutorialService final : public svcGestorVentanaTutorial
{
public:
    enum EShape : uint32_t
    {
        VT_NORMAL = 0,
        VT_GRANDE = 1,
        VT_ALARGADA = 2,
    };

    bool Init(const StrHandle& hFile);
    void Release() { m_bInitd = false; }

    /// Opens the tutorial window of the shape under a parent control or a screen and shows it; false when the
    /// window cannot be made or started, and for a shape outside 0 to 2 or a definitions file that cannot be used.
    bool OpenWindow(CProc* pParent, uint32_t uId, uint32_t uShape, int32_t iX, int32_t iY,
                    const StrHandle& hTitle, const StrHandle& hText, const StrHandle& hShortText,
                    bool bButton);
    /// Deactivates the open window; it is kept until the next open.
    void CloseWindow();
    /// Forgets the window and removes every mark at once.
    void Reset();
    /// Adds a mark from the definitions file's block of that name; nothing when there is none.
    void AddMarker(const StrHandle& hName, uint32_t uId, int32_t iX, int32_t iY, float fScale);
    void Forget(const CUIC* pControl);

    CGestorMarcasGraficas& GetMarks() { return m_Marks; }
    CUIC* GetOpenWindow() const { return m_pVentanaTutorial; }

private:
    CUIC* m_pVentanaTutorial = nullptr;
    uint32_t m_uWindowSerial = 0;
    StrHandle m_hFileDefs;
    bool m_bInitd = false;
    CGestorMarcasGraficas m_Marks;
};

/// Fills the game-mode base proc's slots of the common message box and the tutorial window.
void RegisterGameServices(SPlugins& plugins);
