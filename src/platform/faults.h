#pragma once

#include <cstdint>
#include <memory>

namespace qd::platform {

enum class FaultCode : uint32_t {
    AccessViolation = 0xC0000005,
    InPageError = 0xC0000006,
    IllegalInstruction = 0xC000001D,
    IntegerDivideByZero = 0xC0000094,
};

// Called at the point of a fault, and leaves by throwing.
using FaultTranslator = void (*)(FaultCode code, void* address);

// Sends the faults of the calling thread to a translator for as long as it lives. Faults of other threads go to the
// handlers that the process had before, which are put back when the last of these objects ends.
//
// An exception can only leave code compiled with -fnon-call-exceptions, and only where the compiler expects one. A
// fault inside the C library, or a stack overflow as a function begins, may still end the process. So this is a net:
// memory that may be bad is probed first, and every recursion has a limit.
class ScopedFaultTranslator {
public:
    explicit ScopedFaultTranslator(FaultTranslator translator);
    ~ScopedFaultTranslator();
    ScopedFaultTranslator(const ScopedFaultTranslator&) = delete;
    ScopedFaultTranslator& operator=(const ScopedFaultTranslator&) = delete;

private:
    FaultTranslator previous_;
    std::unique_ptr<char[]> signalStack_;  // Lets the translator run when the thread's own stack has overflowed.
};

}  // namespace qd::platform
