// A sound port that records each call; an instance ends when its length has passed on the fake clock.
#pragma once

#include "ui/framework/ports/UIPorts.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CRecordingSound final : public IUISound
{
public:
    explicit CRecordingSound(std::function<int32_t()> now) : m_Now(std::move(now)) {}

    uint32_t Play(const StrHandle& hName, float) override
    {
        const std::string name = hName ? hName.Text() : "";
        m_Calls.push_back("play " + name);
        const auto length = m_Lengths.find(name);
        if (length == m_Lengths.end())
            return 0;
        m_Instances[++m_uLast] = m_Now() + static_cast<int32_t>(length->second);
        return m_uLast;
    }
    bool IsPlaying(uint32_t uInstance) override
    {
        const auto found = m_Instances.find(uInstance);
        return found != m_Instances.end() && m_Now() < found->second;
    }
    void StopSound(uint32_t uInstance) override
    {
        if (m_Instances.erase(uInstance) > 0)
            m_Calls.push_back("stop " + std::to_string(uInstance));
    }
    uint32_t GetSoundLength(const StrHandle& hName) override
    {
        const auto found = m_Lengths.find(hName ? hName.Text() : "");
        return found == m_Lengths.end() ? 0 : found->second;
    }
    /// The calls since the last look, then forgotten.
    std::vector<std::string> Take() { return std::exchange(m_Calls, {}); }

    std::map<std::string, uint32_t> m_Lengths; ///< the sounds that exist, in milliseconds
    std::vector<std::string> m_Calls;

private:
    std::function<int32_t()> m_Now;
    std::map<uint32_t, int32_t> m_Instances; ///< instance -> end time
    uint32_t m_uLast = 0;
};
