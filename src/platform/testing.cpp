/*
 * Gives each thread its own hooks, created on first use.
 */
#include "platform/testing.h"

namespace qd::platform::testing {

ThreadHooks& Hooks() {
    thread_local ThreadHooks hooks;
    return hooks;
}

}  // namespace qd::platform::testing
