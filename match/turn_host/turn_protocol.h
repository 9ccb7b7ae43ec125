#pragma once

// What tavmatch and the turn host inside a player's sandbox say to each other. One sandbox
// serves all of a player's turns in a game, so that a turn costs one process start, as it does
// without a sandbox.
//
// To the host, on its standard input:
//   "<key>\n"                          first, once: a secret of this sandbox
//   "turn <key> <cpu seconds>\n"       run the player once, its CPU time capped (0: no cap)
// From the host, on its standard output:
//   "ready\n"                          once, when it can take turns
//   "out <n>\n" + n bytes              what the player printed, output and error merged
//   "end <key> exit <code>\n"          the turn is over: the player exited, nothing of it is
//   "end <key> signal <number>\n"      left; or a signal ended it ("... signal 9 cpu" when
//                                      it was the CPU limit's SIGKILL);
//   "end <key> nostart <errno>\n"      or it could not be started.
// The end of its standard input tells the host to end everything and exit.
//
// The player runs as the same user as the host and the sandbox's init, whose descriptors it
// can reopen through /proc: it may write to either pipe. The key, which it never sees, tells a
// real end of turn from a forged one, and a real turn from a forged request; anything else
// from the host ends the sandbox and the turn with it.

namespace tav::turnhost {

constexpr char readyLine[] = "ready";
constexpr char turnWord[] = "turn";
constexpr char outWord[] = "out";
constexpr char endWord[] = "end";
constexpr char exitWord[] = "exit";
constexpr char signalWord[] = "signal";
constexpr char noStartWord[] = "nostart";
constexpr char cpuLimitWord[] = "cpu";

} // namespace tav::turnhost
