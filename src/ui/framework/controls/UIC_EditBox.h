// CUIC_EditBox: the single-line text entry: a text control with a mouse zone, an optional background, a
// blinking caret and, in battle mode, a hot key; while it has the focus it takes the keyboard, filters
// characters by its mode and repeats held keys.
#pragma once

#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <string>

class CUIC_EditBox : public CUIC_Text
{
public:
    enum EMode : uint32_t
    {
        MODE_ANY = 1,
        MODE_FILENAME = 2,
        MODE_NUMERIC = 4,
        MODE_PASSWORD = 8,
        MODE_SIMPLE_FILENAME = 16,
        MODE_SIMPLE = 32,
        MODE_BATALLA = 64,
    };

    struct sUICEditBoxInitParams : CUIC_Text::sUICTextInitParams
    {
        sUICEditBoxInitParams();
        uint32_t GetKind() const override { return 8; }

        SUIRect rAreaZona;
        CUIC_Bitmap::sUICBitmapInitParams bitmapInitParams;
        CUIC_Bitmap::sUICBitmapInitParams cursorInitParams;
        CUIC_Tecla::sUICTeclaInitParams teclaInitParams; ///< the battle-mode focus key
        int32_t iMaxText = 20;
        uint8_t priority = 0;
        uint32_t uFlagsTipo = 0;
        uint32_t uTicksToBeginRepeat = 5;
        uint32_t uTicksToRepeat = 0;
    };

    /// The buffers' capacity in characters.
    static constexpr int32_t kMaxBuffer = 255;
    /// Key codes the box acts on.
    static constexpr uint32_t kKeyBackspace = 8;
    static constexpr uint32_t kKeyEnter = 13;
    static constexpr uint32_t kKeyEscape = 27;
    static constexpr uint32_t kKeyLeft = 37;
    static constexpr uint32_t kKeyRight = 39;

    explicit CUIC_EditBox(CProc* pParent);
    ~CUIC_EditBox() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Update() override;
    void Resume() override;
    void Suspend() override;
    /// With bFull the text part is initialised from the record too; without, it is left as it is.
    bool Init(const sUICEditBoxInitParams& params, bool bFull = true);

    void SetActive(bool bActive) override;
    /// The zone and background go to the point; the text and caret follow inside.
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// Both buffers take the handle's text (at most 255 characters).
    void SetTextHandle(const StrHandle& hText);
    void SetNumber(int32_t iNumber);
    void ClearText();
    void Refresh();
    /// Starts (registers the keyboard) or ends editing; ending sends 105 when the text changed or bForce.
    void SetFocus(bool bFocus, bool bForce);
    /// Adds mode bits (the spin makes its box numeric) and chooses the character set again.
    void AddModeFlags(uint32_t uFlags);

    /// Whether the mode accepts the character.
    static bool IsValidChar(uint32_t uFlags, uint32_t uChar);

    const std::u16string& GetEditText() const { return m_wszText; }
    const std::u16string& GetCommittedText() const { return m_wszOrgText; }
    bool IsEditing() const { return m_bActual; }
    bool HasTextChanged() const { return m_bTextChanged; }
    int32_t GetMaxText() const { return m_iMaxText; }
    uint32_t GetModeFlags() const { return m_uFlagsTipo; }
    CUIC_Bitmap* GetCursor() const { return m_pCursor; }
    CUIC_Bitmap* GetBackground() const { return m_pFondo; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }
    CUIC_Tecla* GetFocusKey() const { return m_pTecla; }

protected:
    bool OnInputEvent(const SUIInputEvent& event) override;

private:
    /// Its focus changes start and end editing.
    class CEditFocusKeys final : public CFocusKeys
    {
    public:
        explicit CEditFocusKeys(CUIC_EditBox& box) : m_Box(box) {}
        void SetHaveFocus(bool bHave) override { m_Box.OnHaveFocus(bHave); }
        /// The plain behaviour: the flag, only inside a focus manager.
        void StoreHaveFocus(bool bHave) { CFocusKeys::SetHaveFocus(bHave); }

    private:
        CUIC_EditBox& m_Box;
    };

    void OnHaveFocus(bool bHave);
    /// Ends the editing of the box that edits, when another does.
    void TakeKeyboardFromOther();
    /// A key-down; true when the box consumes it whatever its mode.
    bool HandleKeyDown(uint32_t uKey);
    void AddChar(uint32_t uChar);
    void Redraw();
    /// The text control shows the form of the text given.
    void ShowText(const std::u16string& text);
    void PlaceText();
    void PlaceCaret();
    void Send(uint32_t uNumber, uint32_t uParam1);
    void SetInputEnabled(bool bEnabled);
    void KillEditChildren();

    CEditFocusKeys m_EditFocusKeys{*this};
    bool m_bActual = false;
    bool m_bTextChanged = false;
    std::u16string m_wszText;
    std::u16string m_wszOrgText;
    int32_t m_iMaxText = 20;
    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_Bitmap* m_pCursor = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC_Tecla* m_pTecla = nullptr;
    int32_t m_iTicksCursor = 0;
    uint32_t m_uFlagsTipo = MODE_ANY;
    uint32_t m_uKeyPressed = 0;
    uint32_t m_uTicksToBeginRepeat = 5;
    uint32_t m_uCounter = 0;
    uint32_t m_uTicksToRepeat = 0;
    uint8_t m_Priority = 0;
};

/// The text keys, "X", "Y", "SX", "SY", "PRIORITY", "FONDO", "CURSOR", "MAX", the mode names,
/// "TECLA_FOCO", "TICKS_TO_BEGIN", "TICKS_TO_REPEAT"; false when a "CURSOR" or "TECLA_FOCO" block fails.
bool ReadEditBoxParams(const CSBNode& node, CUIC_EditBox::sUICEditBoxInitParams& params);
