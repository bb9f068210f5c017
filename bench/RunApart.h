// Runs a benchmark's game in a child process: each start of the game wants a process of its own (the
// interface service is made once a process), and a child gives every case a fresh heap. The child's outcome,
// a trivially copyable record, crosses a pipe.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>

namespace bench
{
/// The record the child's `play` returned, or false when the child died before handing it over.
template <class Wire, class Play> bool RunApart(Play play, Wire& out)
{
    static_assert(std::is_trivially_copyable_v<Wire>);
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        const Wire wire = play();
        const bool bWritten = write(fds[1], &wire, sizeof(wire)) == static_cast<ssize_t>(sizeof(wire));
        std::fflush(nullptr);
        _exit(bWritten ? 0 : 1);
    }
    close(fds[1]);
    size_t uRead = 0;
    while (pid > 0 && uRead < sizeof(out))
    {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(&out) + uRead, sizeof(out) - uRead);
        if (n <= 0)
            break;
        uRead += static_cast<size_t>(n);
    }
    close(fds[0]);
    int iStatus = 0;
    if (pid > 0)
        waitpid(pid, &iStatus, 0);
    return pid > 0 && uRead == sizeof(out);
}
} // namespace bench
