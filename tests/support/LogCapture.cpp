// Log capture for tests.
#include "support/LogCapture.h"

LogCapture::LogCapture()
{
    // The sink holds this object's address, so the object must stay in place while installed.
    m_previous = platform::LogSetSink([this](std::string_view line) { m_lines.emplace_back(line); });
}

LogCapture::~LogCapture()
{
    // Nested captures must end in reverse order.
    platform::LogSetSink(std::move(m_previous));
}

bool LogCapture::Contains(std::string_view text) const
{
    for (const auto& line : m_lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}
