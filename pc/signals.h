// The signals that end the process, caught in every backend: before the
// process ends by one of them as its default action would (with a core dump
// where the default makes one), the handler puts the host terminal back and
// removes the new file of a write in progress, so that neither a raw terminal
// nor a stray file is left behind. Only SIGKILL, which cannot be caught,
// leaves both as they were.
#pragma once

#include <vector>

namespace pc::signals {

// Every signal whose default action ends the process, the real-time ones
// included, less SIGPIPE and SIGXFSZ (ignored: a write reports them as any
// other failed write) and SIGKILL (it cannot be caught).
const std::vector<int>& Ending();

// Catches the ending signals and ignores SIGPIPE and SIGXFSZ. A signal the
// process was started with ignored (nohup's SIGHUP, a background job's
// SIGINT) stays ignored, as it does not end the process; the crash signals
// are caught whatever they were. Once per process; later calls do nothing.
void Install();

// Gives a signal the handler has back to its default action, for a library
// that makes an event of its own of it (SDL: the window's quit, which ends
// the run as closing the window does). An ignored signal stays ignored.
void Release(int sig);

// What the handler does first: puts the host terminal back. It must be
// async-signal-safe; nullptr for nothing.
void SetRestore(void (*restore)());

}  // namespace pc::signals
