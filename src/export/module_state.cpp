/*
 * Keeps one state for the whole module, which DllMain clears on either event and fills again on
 * attach, with a heap of its own or else the process heap.
 */
#include "export/module_state.h"

namespace qd {
namespace {

constinit ModuleState state;

}  // namespace

const ModuleState& GetModuleState() {
    return state;
}

bool DllMain(platform::HINSTANCE module, ModuleEvent event) {
    // The process heap is only borrowed, so it must not be destroyed.
    if (state.ownsHeap) {
        platform::HeapDestroy(state.heap);
    }
    state = {};
    if (event == ModuleEvent::ProcessDetach) {
        return true;
    }
    state.module = module;
    state.heap = platform::HeapCreate();
    state.ownsHeap = state.heap != nullptr;
    if (!state.ownsHeap) {
        state.heap = platform::GetProcessHeap();
    }
    return state.heap != nullptr;
}

}  // namespace qd
