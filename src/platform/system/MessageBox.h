// The message-box stand-in: a box with one OK button, always written to the log as well.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
inline constexpr uint32_t MB_OK = 0x00;
inline constexpr uint32_t MB_ICONERROR = 0x10;
inline constexpr uint32_t MB_ICONWARNING = 0x30;
inline constexpr uint32_t MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t MB_ICONMASK = 0xF0;
inline constexpr int IDOK = 1;

/// Writes "caption: text" to the log; also shows SDL's box when a display exists, the program is not
/// headless and no recorder is installed. Texts are Windows-1252; null counts as empty. Returns IDOK.
int MessageBox(const char* text, const char* caption, uint32_t type);

struct MessageBoxRecord
{
    std::string caption;
    std::string text;
    uint32_t uType = 0;
};

/// While it lives, boxes are recorded here instead of shown (their log line is still written).
class MessageBoxRecorder
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    const std::vector<MessageBoxRecord>& Boxes() const { return m_boxes; }
    void Add(MessageBoxRecord box) { m_boxes.push_back(std::move(box)); }

private:
    std::vector<MessageBoxRecord> m_boxes;
    MessageBoxRecorder* m_pPrevious;
};
} // namespace platform
