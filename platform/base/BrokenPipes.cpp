/*
 * Sets SIGPIPE to ignored, once per process and only while it still has its default action.
 */
#include "platform/base/BrokenPipes.h"

#include <signal.h>

#include <mutex>

namespace tarvel {

void IgnoreBrokenPipes() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction old {};
        if (sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
    });
}

}  // namespace tarvel
