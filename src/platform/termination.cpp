/*
 * Removes one registered file when a signal ends the process. The path sits in an atomic that the
 * handler can read, and the handlers are installed with the first path that is not null. Blocking
 * and unblocking act on the same set of signals.
 */
#include "platform/termination.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>

namespace qd::platform {
namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

std::atomic<const char*> fileToRemove{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free, "the handler may read only a lock-free value");

// Only what is safe in a signal handler: the removal, then the signal again, which with SA_RESETHAND now takes its
// default action once the handler returns.
void RemoveAndEnd(int signal) {
    // Taking the path out means that a second signal, handled on another thread, finds null and
    // does not remove the file again.
    if (const char* path = fileToRemove.exchange(nullptr)) {
        unlink(path);
    }
    raise(signal);
}

sigset_t EndingSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : kEndingSignals) {
        sigaddset(&signals, signal);
    }
    return signals;
}

void InstallHandlers() {
    struct sigaction action = {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    // While one of these signals is handled, the others wait on that thread.
    action.sa_mask = EndingSignals();
    for (const int signal : kEndingSignals) {
        struct sigaction previous = {};
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

}  // namespace

void RemoveOnTermination(const char* path) {
    static std::once_flag installed;
    if (path != nullptr) {
        // Forgetting a path needs no handlers, so null does not install them.
        std::call_once(installed, InstallHandlers);
    }
    fileToRemove.store(path);
}

void HoldTerminations() {
    const sigset_t signals = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void ReleaseTerminations() {
    const sigset_t signals = EndingSignals();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

}  // namespace qd::platform
