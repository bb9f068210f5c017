// LaunchProgram through posix_spawn: the child inherits the environment and nothing else is run first.
#include "platform/system/ProgramLaunch.h"

#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace platform
{
namespace
{
LaunchRecorder* s_pRecorder = nullptr;
}

// Recorders nest: each keeps the one it displaced and its destructor puts that one back, so they
// must be destroyed in the reverse order of their creation.
LaunchRecorder::LaunchRecorder(bool bResult) : m_bResult(bResult), m_pPrevious(s_pRecorder)
{
    s_pRecorder = this;
}

LaunchRecorder::~LaunchRecorder()
{
    s_pRecorder = m_pPrevious;
}

bool LaunchProgram(const std::vector<std::string>& argv)
{
    if (argv.empty() || argv[0].empty())
        return false;
    if (s_pRecorder != nullptr)
        return s_pRecorder->Record(argv);
    std::vector<char*> words;
    words.reserve(argv.size() + 1);
    // The words are borrowed from argv, not copied; posix_spawn takes non-const pointers but does
    // not change the strings.
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    // The null pointer marks the end of the argument vector.
    words.push_back(nullptr);
    pid_t child = 0;
    return posix_spawn(&child, argv[0].c_str(), nullptr, nullptr, words.data(), environ) == 0;
}
} // namespace platform

#include "platform/Safeguards.h"
