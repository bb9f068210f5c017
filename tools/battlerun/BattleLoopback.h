// battlerun --loopback 2: a network battle of two runs of the program on this machine.
#pragma once

/// Runs the command line's battle as a host and a joiner, two child runs over a free local port (the
/// joiner sends --forge's messages), and prints the host's lines when the joiner printed the same ones.
/// 0 then; 1 when a run failed or the two differ.
int RunLoopback(const char* pszPrograma, int argc, char** argv);
