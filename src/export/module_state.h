#pragma once

#include "platform/memory.h"
#include "platform/modules.h"

namespace qd {

// What the filter keeps from its loading to its unloading.
struct ModuleState {
    platform::HINSTANCE module = nullptr;
    platform::HeapHandle heap = nullptr;
    bool ownsHeap = false;
};

const ModuleState& GetModuleState();

enum class ModuleEvent { ProcessAttach, ProcessDetach };

bool DllMain(platform::HINSTANCE module, ModuleEvent event);

}  // namespace qd
