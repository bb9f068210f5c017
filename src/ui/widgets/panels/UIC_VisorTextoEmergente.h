// CUIC_VisorTextoEmergente: a short stack of transient text lines at an anchor point (notices, narration,
// captions, chat), each line fading in, living and fading out; and the record through which the battle
// screen keeps its viewers.
#pragma once

#include "core/strings/StrHandle.h"
#include "ui/framework/scripting/UIC_VideoSecuencia.h"
#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_Text;

class CUIC_VisorTextoEmergente final : public CUIC, public IVisorTextoEmergente
{
public:
    enum EAlign : int32_t
    {
        ALIGN_CENTER = 0,
        ALIGN_LEFT = 1,
        ALIGN_RIGHT = 2,
        ALIGN_TOP = 3,
        ALIGN_BOTTOM = 4,
    };

    /// One line; its text control hangs under the viewer's parent.
    struct SText
    {
        CUIC_Text* m_pText = nullptr;
        uint32_t m_uSerial = 0; ///< tells the control from a later proc at the same address
        uint32_t m_uTotalLife = 0;
        uint32_t m_uLife = 0;
        uint32_t m_uFadeOutTime = 0;
        uint32_t m_uFadeInTime = 0;
        bool m_bPushOldText = false;
        bool m_bKeepTogether = false;
        bool m_bVisible = false;
        int32_t m_DesY = -1;
        int32_t m_CurY = -1;
        // The control's size, measured once: a line's text, font and scale never change.
        int32_t m_iHeight = -1;
        int32_t m_iWidth = -1;
    };

    /// One laid-out line, for callers that want the layout without moving the controls.
    struct SLineState
    {
        StrHandle m_text;
        uint32_t m_dwColor = 0;
        int32_t m_x = 0;
        int32_t m_y = 0;
    };

    explicit CUIC_VisorTextoEmergente(CProc* pParent);
    ~CUIC_VisorTextoEmergente() override;

    bool Start(const CSBNode& params) override;
    /// Kills the lines: they live under the parent and nothing would age them once the viewer is gone.
    void Stop() override;
    void Update() override;
    /// Shows or hides every line; the viewer's own flag stays as it was.
    void SetActive(bool bActive) override;

    /// A null font takes the default font, scale 0 the default scale, life 0 6000 ms, fade-out 0 1500 ms.
    /// False, with no line added, when the text control cannot be made.
    bool AddText(const StrHandle& hText, uint32_t uColour, const StrHandle& hFont, float fScale,
                 uint32_t uLifeMs, uint32_t uFadeOutMs, uint32_t uFadeInMs, bool bPushOldText,
                 bool bKeepTogether);
    bool AddTextDefault(const StrHandle& hText);
    /// The colour of the player key ("JUG_GRAN_BRETANYA" reads as England); neutral for any other key.
    bool AddTextForPlayer(const StrHandle& hText, const StrHandle& hPlayer);
    void ClearLines() override;

    // The sequences' captions: flag A pushes old lines, flag B keeps a wrapped line together.
    void AddText(const StrHandle& hText, uint32_t uColour, const StrHandle* phFont, uint32_t uShowMs,
                 uint32_t uFadeInMs, uint32_t uFadeOutMs, uint32_t uFlagA, uint32_t uFlagB) override;

    /// The layout pass; with a list, the lines are described there instead of being moved.
    void Layout(std::vector<SLineState>* pStates);
    /// The line's alpha, 0 to 255.
    static uint8_t LineAlpha(const SText& line);
    /// The player key's colour.
    uint32_t PlayerColour(const StrHandle& hPlayer) const;

    const std::vector<SText>& GetLines() const { return m_text; }

    StrHandle m_DefFont;
    uint32_t m_DefCol = 0xFFFFFFFF;
    float m_fDefScale = 1.0f;
    int32_t m_nMaxLines = 0;
    int32_t m_nMaxHeight = 0;
    int32_t m_nMaxWidth = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    uint32_t m_colorFrancia = 0xFFFFFFFF;
    uint32_t m_colorInglaterra = 0xFFFFFFFF;
    uint32_t m_colorAustria = 0xFFFFFFFF;
    uint32_t m_colorPrusia = 0xFFFFFFFF;
    uint32_t m_colorRusia = 0xFFFFFFFF;
    uint32_t m_colorNeutro = 0xFFFFFFFF;
    int32_t m_halign = ALIGN_LEFT;
    int32_t m_valign = ALIGN_TOP;
    std::vector<SText> m_text;
    std::vector<SLineState> m_curState; ///< kept for the archive; nothing fills it
    int32_t m_CurVCenter = -1;
    int32_t m_DesVCenter = -1;

private:
    /// The line's control while the tree still holds it, else null.
    CUIC_Text* LiveControl(const SText& line) const;
    void RemoveLine(size_t uIndex);
    /// A text control under the viewer's parent; null when it cannot be made.
    CUIC_Text* MakeText(const StrHandle& hText, const StrHandle& hFont, uint32_t uColour, float fScale);
    /// Replaces the line at the index by its pieces cut at the wrap width; false when no piece was made.
    bool Wrap(size_t uIndex);
    /// Lines before the end were checked by the pass that places them.
    void Place(size_t uEnd, int32_t iUsed, std::vector<SLineState>* pStates);
    static void Measure(SText& line);
};

/// Through this record the battle screen keeps each of its viewers.
struct svcTextoEmergente
{
    CUIC_VisorTextoEmergente* m_pText = nullptr;
};
