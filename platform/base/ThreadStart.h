#pragma once
// Every thread the program makes is started here. The system may have none
// to give (the user's limit of processes reached, no memory for a stack):
// the caller is told and goes on without it, saying so, instead of the
// program ending on an exception nobody catches.

#include <functional>
#include <thread>

namespace tarvel {

// Starts `body` on a new thread held in `thread`; false, with `thread`
// untouched, when the system gives none.
bool StartThread(std::thread& thread, std::function<void()> body);
// The same for a thread nobody waits for.
bool StartDetachedThread(std::function<void()> body);

// For tests: the next `allowed` starts succeed and the later ones fail as on
// a system with no thread left to give; a negative count lifts the limit.
void LimitThreadStarts(int allowed);

}  // namespace tarvel
