// CUIC_GestorOpciones, a keyboard-driven menu over buttons it creates itself: one current entry shown
// highlighted, keys that move the highlight and click the current entry, and the pointer moving it too;
// and CUIC_GestorOpcionesGrid, the same moving in four directions through a navigation table.
#pragma once

#include "core/runtime/FourCC.h"
#include "ui/framework/service/UIC.h"

#include <array>
#include <cstdint>
#include <vector>

class CUIC_Boton;
class CUIC_Tecla;

class CUIC_GestorOpciones : public CUIC
{
public:
    struct sInfoKey
    {
        uint32_t uIDKey = 0;
        CUIC_Tecla* pTecla = nullptr;
    };

    static constexpr uint32_t kKeyUp = FourCC("K_UP");
    static constexpr uint32_t kKeyDown = FourCC("K_DN");
    static constexpr uint32_t kKeyClick = FourCC("K_RT");

    explicit CUIC_GestorOpciones(CProc* pParent);
    ~CUIC_GestorOpciones() override;

    /// Fails, with nothing left behind, without entries, with an entry that is no button or does not
    /// start, or with a key name that is no key.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Activation makes the first entry current and highlights it.
    void SetActive(bool bActive) override;
    void SetPriority(int32_t iPriority) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;
    bool HasGraphic() const override { return true; }
    void FadeIn(float fSeconds) override;
    void FadeOut(float fSeconds) override;
    void SetAlpha(uint8_t uAlpha) override;

    /// The entry with the four-character id, or null.
    CUIC_Boton* GetControl(uint32_t uId) const;
    /// The highlight moves to the next (previous) entry; past an end only in circular mode.
    void Next();
    void Previous();
    /// The target is highlighted with sound and becomes current; the old current entry is released. A
    /// manager without a current entry only makes the target current.
    void MoveTo(CUIC_Boton* pTarget);
    /// The entry becomes current; the previous one is released.
    void SetCurrent(CUIC_Boton* pEntry);
    /// The entry is highlighted again, without sound, when it is the current one.
    void ReselectIfCurrent(CUIC_Boton* pEntry);

    // With "CHECK" TRUE the entries latch one at a time: a click checks its entry and unchecks the others, a
    // click on the checked one unchecks it, and either is reported as MSG_GAME_CHECKBOX_PUSHED from the
    // manager with the entry's id; a right release on an entry is reported as MSG_MOUSE_R_RELEASE from the
    // manager with the entry's id. Moving the highlight leaves the checked entry checked.

    /// The checked entry; null when none is, or without "CHECK".
    CUIC_Boton* GetCheckedOption() const;
    /// The entry is highlighted and made current (and, with "CHECK", checked alone); no message.
    void SelectOption(uint32_t uId, bool bSound);
    /// Resumes (suspends) the entry with the id; nothing when none has it.
    void EnableOption(uint32_t uId);
    void DisableOption(uint32_t uId);
    void EnableAllOptions();
    void UncheckAllOptions();
    bool IsCheckMode() const { return m_bCheck; }

    const std::vector<CUIC_Boton*>& GetOptions() const { return m_Opciones; }
    CUIC_Boton* GetCurrent() const { return m_pActOpcion; }
    const sInfoKey& GetKeyUp() const { return m_TeclaSubir; }
    const sInfoKey& GetKeyDown() const { return m_TeclaBajar; }
    const sInfoKey& GetKeyClick() const { return m_TeclaClick; }
    bool IsCircular() const { return m_bModoCircular; }

protected:
    /// Entries and the three keys, then "GESTION_CIRCULAR"; kills what it made and stops on failure.
    bool StartEntries(const CSBNode& params);
    /// Kills every entry and key made and stops.
    void Fail();
    /// The key-down of an arrow key: true when the manager took it.
    virtual bool OnArrowKey(const sUIMsg& msg);
    /// The manager's keys that exist, the grid's two included.
    virtual std::vector<CUIC_Tecla*> GetKeys() const;
    /// Index of the entry in the list; the size when absent.
    size_t IndexOf(const CUIC_Boton* pEntry) const;
    /// Forwards a copy of the message to the receiver.
    void PassOn(const sUIMsg& msg);

    std::vector<CUIC_Boton*> m_Opciones;
    CUIC_Boton* m_pActOpcion = nullptr;
    sInfoKey m_TeclaSubir;
    sInfoKey m_TeclaBajar;
    sInfoKey m_TeclaClick;
    bool m_bModoCircular = false;
    bool m_bCheck = false;

private:
    void PressCurrent();
    /// The entry was toggled: with it checked, every other entry is unchecked; then the report.
    void OnChecked(CUIC_Boton* pEntry);
};

class CUIC_GestorOpcionesGrid : public CUIC_GestorOpciones
{
public:
    enum EDirection : uint32_t
    {
        DIR_UP = 0,
        DIR_RIGHT = 1,
        DIR_DOWN = 2,
        DIR_LEFT = 3,
    };

    static constexpr uint32_t kKeyRight = FourCC("K_RH");
    static constexpr uint32_t kKeyLeft = FourCC("K_LF");

    explicit CUIC_GestorOpcionesGrid(CProc* pParent);
    ~CUIC_GestorOpcionesGrid() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;

    /// The entry named by the table for the current entry in that direction gets the highlight.
    void Move(uint32_t uDirection);
    /// Moves the highlight to the option as MoveTo does.
    void FocusOption(CUIC_Boton* pOption);

    const sInfoKey& GetKeyRight() const { return m_TeclaDerecha; }
    const sInfoKey& GetKeyLeft() const { return m_TeclaIzquierda; }
    const std::array<std::vector<uint32_t>, 4>& GetMovMatrix() const { return m_auMovMatrix; }

protected:
    bool OnArrowKey(const sUIMsg& msg) override;
    std::vector<CUIC_Tecla*> GetKeys() const override;

private:
    sInfoKey m_TeclaDerecha;
    sInfoKey m_TeclaIzquierda;
    /// Entry ids reached from each entry: up, right, down, left; 0 for none.
    std::array<std::vector<uint32_t>, 4> m_auMovMatrix;
};
