// CUIC_Chat: the chat of the network screens. Lines typed in its edit box go to every player, those of the
// optional side box to the players of one's own side; received lines are shown in a list and, optionally,
// as floating texts that fade away.
#pragma once

#include "net/NetPeer.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/service/UIC.h"
#include "ui/framework/windows/UIC_ListBox.h"

#include <cstdint>
#include <string>

class CUIC_ListBoxText;
class CUIC_VisorTextoEmergente;

class CUIC_Chat : public CUIC, public CNetListener
{
public:
    static constexpr uint32_t kIdInput = 0x43484544;        // 'CHED'
    static constexpr uint32_t kIdInputBando = 0x45424241;   // 'EBBA'
    static constexpr uint32_t kIdOutput = 0x43484C42;       // 'CHLB'
    static constexpr uint32_t kIdOutputEmergente = 0x4F555445; // 'OUTE'
    /// Floating colours: a line to everyone, a side line.
    static constexpr uint32_t kColourToAll = 0xFFFFFF80u;
    static constexpr uint32_t kColourSide = 0xFF80FF80u;

    struct sUICChatInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 47; }

        CUIC_ListBox::sUICListBoxInitParams listBoxParams;
        CUIC_EditBox::sUICEditBoxInitParams editBoxParams;
        std::u16string strFormat;
        bool bUseListBox = false;
        uint32_t uLifeTime = 10000;
        uint32_t uFadeTime = 10000;
        CUIC_EditBox::sUICEditBoxInitParams editBoxParamsBando;
        bool bUseInputBando = false;
        uint8_t priority = 200; ///< not saved
    };

    explicit CUIC_Chat(CProc* pParent);
    ~CUIC_Chat() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void SetActive(bool bActive) override;
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    void OnChildMessage(sUIMsg& msg) override;
    void OnNetMessages(uint8_t uChannel) override;

    /// Listens to the lobby channel or stops; with `bClear` the shown lines go too.
    void SetNetActive(bool bActive, bool bClear);
    /// Gives the keyboard to the edit box or takes it.
    void SetFocus(bool bFocus);
    /// Sends the line to every player or to one's own side; nothing for an empty line.
    void SendLine(const std::u16string& line, bool bToAll);
    /// Shows a received line from the player.
    void ShowLine(uint32_t uSender, const std::u16string& line, bool bToAll);

    bool IsReceiving() const { return m_bIsReceiving; }
    const std::u16string& GetFormat() const { return m_strFormat; }
    uint32_t GetLifeTime() const { return m_uLifeTime; }
    uint32_t GetFadeTime() const { return m_uFadeTime; }
    uint8_t GetPriority() const { return m_Priority; }
    CUIC_EditBox* GetInput() const { return m_pInput; }
    CUIC_EditBox* GetInputBando() const { return m_pInputBando; }
    CUIC_ListBoxText* GetOutput() const { return m_pOutput; }
    CUIC_VisorTextoEmergente* GetOutputEmergente() const { return m_pOutputEmergente; }

private:
    void SendBox(CUIC_EditBox& box, bool bToAll);

    CUIC_EditBox* m_pInput = nullptr;
    CUIC_EditBox* m_pInputBando = nullptr;
    CUIC_ListBoxText* m_pOutput = nullptr;
    CUIC_VisorTextoEmergente* m_pOutputEmergente = nullptr;
    bool m_bIsReceiving = false;
    std::u16string m_strFormat;
    uint32_t m_uLifeTime = 10000;
    uint32_t m_uFadeTime = 10000;
    uint8_t m_Priority = 200;
};

/// The chat's keys: "INPUT" (required), "INPUT_BANDO", "OUTPUT", "FORMAT", "LIFE_TIME", "FADE_TIME",
/// "PRIORITY" (above 254 it is 255); false without "INPUT" or when a block fails to read.
bool ReadChatParams(const CSBNode& node, CUIC_Chat::sUICChatInitParams& params);
