#include <gtest/gtest.h>

// qd::test::Export reports a leak, a fault or an unsound file as a test failure, which must stop the fuzzer.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    GTEST_FLAG_SET(throw_on_failure, true);
    return 0;
}
