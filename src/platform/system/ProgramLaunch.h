// Starting another program: by argument vector, never through a shell, so no word of it is interpreted.
#pragma once

#include <string>
#include <vector>

namespace platform
{
/// Starts argv[0] with the other words as its arguments, without waiting for it. False when argv is empty
/// or the program cannot be started; a recorder, while one lives, takes the call instead.
bool LaunchProgram(const std::vector<std::string>& argv);

/// While it lives, launches are recorded here instead of run, and answer `bResult`.
class LaunchRecorder
{
public:
    explicit LaunchRecorder(bool bResult = true);
    ~LaunchRecorder();
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    const std::vector<std::vector<std::string>>& Launches() const { return m_launches; }
    bool Record(const std::vector<std::string>& argv)
    {
        m_launches.push_back(argv);
        return m_bResult;
    }

private:
    std::vector<std::vector<std::string>> m_launches;
    bool m_bResult;
    LaunchRecorder* m_pPrevious;
};
} // namespace platform
