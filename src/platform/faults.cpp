/*
 * Turns hardware faults, which arrive as signals, into calls of a translator chosen for each
 * thread. The first live ScopedFaultTranslator installs one handler for four signals and saves the
 * host's actions; the last one puts them back. In between, the handler calls the thread's
 * translator, which leaves by throwing, or passes the signal on to the host's action.
 */
#include "platform/faults.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <mutex>
#include <new>

#include "platform/testing.h"

namespace qd::platform {
namespace {

struct Fault {
    int signal;
    FaultCode code;
    // What the process had set before; filled in by InstallHandlers.
    struct sigaction hostAction;
};

std::array<Fault, 4> faults = {{
    {SIGSEGV, FaultCode::AccessViolation, {}},
    {SIGBUS, FaultCode::InPageError, {}},
    {SIGILL, FaultCode::IllegalInstruction, {}},
    {SIGFPE, FaultCode::IntegerDivideByZero, {}},
}};
// Guards the count of users together with the installing and restoring that depend on it.
std::mutex handlersMutex;
int handlerUsers = 0;

// The model matters: the first use of a lazily allocated variable would call malloc inside the signal handler.
[[gnu::tls_model("initial-exec")]] thread_local FaultTranslator threadTranslator = nullptr;

constexpr size_t kSignalStackSize = size_t{128} * 1024;

// The kernel gives positive codes to real faults; kill, raise and sigqueue give zero or less.
bool WasSentByProcess(const siginfo_t& info) {
    return info.si_code <= 0;
}

void PassToHost(const Fault& fault, siginfo_t* info, void* context) {
    const struct sigaction& action = fault.hostAction;
    // An ignored signal may be dropped only if a process sent it. After a real fault, returning
    // would run the same instruction again.
    if (action.sa_handler == SIG_IGN && WasSentByProcess(*info)) {
        return;
    }
    const bool hasHandler = action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
    if (!hasHandler || (action.sa_flags & SA_RESETHAND) != 0) {
        // The host's SA_RESETHAND has to be imitated, since the system sees only the handler
        // installed here. Without a host handler, the default action set here takes effect at the
        // raise below.
        static_cast<void>(std::signal(fault.signal, SIG_DFL));
    }
    if (!hasHandler) {
        static_cast<void>(std::raise(fault.signal));
    } else if ((action.sa_flags & SA_SIGINFO) != 0) {
        action.sa_sigaction(fault.signal, info, context);
    } else {
        action.sa_handler(fault.signal);
    }
}

void HandleFault(int signal, siginfo_t* info, void* context) {
    const Fault& fault = *std::ranges::find(faults, signal, &Fault::signal);
    if (threadTranslator != nullptr && !WasSentByProcess(*info)) {
        ++testing::Hooks().faultsTranslated;
        threadTranslator(fault.code, info->si_addr);
    }
    PassToHost(fault, info, context);
}

void InstallHandlers() {
    struct sigaction action {};
    action.sa_sigaction = HandleFault;
    // The handler leaves by an exception, so nothing would unblock the signal again.
    action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    for (Fault& fault : faults) {
        sigaction(fault.signal, &action, &fault.hostAction);
    }
}

void RestoreHostHandlers() {
    for (const Fault& fault : faults) {
        struct sigaction current {};
        sigaction(fault.signal, nullptr, &current);
        // The two handler members may share storage, so this comparison also works for a plain
        // handler or SIG_DFL.
        if (current.sa_sigaction == HandleFault) {  // Otherwise the host has set a newer one meanwhile.
            sigaction(fault.signal, &fault.hostAction, nullptr);
        }
    }
}

// Null when the thread has a signal stack of its own.
std::unique_ptr<char[]> InstallSignalStack() {
    stack_t stack{};
    // A stack that is already enabled is left alone, so a nested object neither replaces nor later
    // disables the outer one's.
    if (sigaltstack(nullptr, &stack) != 0 || (stack.ss_flags & SS_DISABLE) == 0) {
        return nullptr;
    }
    auto memory = std::make_unique_for_overwrite<char[]>(kSignalStackSize);
    stack = {.ss_sp = memory.get(), .ss_flags = 0, .ss_size = kSignalStackSize};
    sigaltstack(&stack, nullptr);
    return memory;
}

}  // namespace

ScopedFaultTranslator::ScopedFaultTranslator(FaultTranslator translator)
    : previous_(threadTranslator), signalStack_(InstallSignalStack()) {
    const std::scoped_lock lock(handlersMutex);
    if (handlerUsers++ == 0) {
        InstallHandlers();
    }
    threadTranslator = translator;
}

ScopedFaultTranslator::~ScopedFaultTranslator() {
    // Objects nest on one thread: when an inner one ends, the outer translator is in force again.
    // Both ends must run on the same thread, because the translator and the signal stack belong to
    // it.
    threadTranslator = previous_;
    if (signalStack_) {
        const stack_t none = {.ss_sp = nullptr, .ss_flags = SS_DISABLE, .ss_size = 0};
        // The system must let go of the stack before the member that owns its memory is destroyed,
        // after this body.
        sigaltstack(&none, nullptr);
    }
    const std::scoped_lock lock(handlersMutex);
    if (--handlerUsers == 0) {
        RestoreHostHandlers();
    }
}

}  // namespace qd::platform
