#pragma once

#include "platform/testing.h"

namespace qd::test {

// Makes the calling thread's operator new fail.
platform::testing::FaultInjector& HeapFaults();

}  // namespace qd::test
