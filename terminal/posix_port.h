#pragma once

namespace meldrok::posix {

// Waits until `fd` is ready for `events` (poll's) or `waitMs` (>= 0) has
// passed, the run's signals let in meanwhile: true when ready. A signal that
// ends the run throws, as at a prompt.
bool waitFor(int fd, short events, int waitMs);
// A write that reported EPIPE has raised SIGPIPE too: it is no second end.
void dropBrokenPipeSignal();
// A terminal at `fd` opened anew, without blocking, for this process alone:
// a write to a screen paused by Ctrl+S then waits where signals come in.
// `fd` itself where it is no terminal or cannot be opened so.
int unblockedTerminal(int fd);

}  // namespace meldrok::posix
