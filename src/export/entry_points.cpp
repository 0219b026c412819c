/*
 * Gives the host its C entry points and passes the library's loading and unloading on to DllMain.
 * Export and filter information run inside Guarded, which turns what is thrown into a result code;
 * GetFilterInfo has no way to return it and drops it.
 */
#include <cstring>

#include "export/exporter.h"
#include "export/module_state.h"
#include "platform/faults.h"
#include "qd/filter.h"
#include "support/errors.h"
#include "support/host_memory.h"

namespace qd {
namespace {

// Runs as the library is loaded. The address of a function inside the library finds its module
// handle.
[[gnu::constructor]] void Attach() {
    DllMain(platform::GetModuleHandleOf(&GetModuleState()), ModuleEvent::ProcessAttach);
}

[[gnu::destructor]] void Detach() {
    DllMain(nullptr, ModuleEvent::ProcessDetach);
}

// Throwing turns a fault into something that the handlers in Guarded can catch.
[[noreturn]] void TranslateStructuredException(platform::FaultCode code, void* address) {
    throw vk::structured_exception(static_cast<uint32_t>(code), address);
}

std::unique_ptr<PDFExporter> CreateExporter(const HostArguments& host) {
    return std::make_unique<PDFExporter>(host);
}

// Nothing may escape into the host: a fault or an exception of any kind becomes a result code.
template <typename Work>
Result Guarded(Work work) {
    try {
        // Lives inside the `try`, so it is gone before a handler runs.
        const platform::ScopedFaultTranslator translator(TranslateStructuredException);
        work();
        return Result::Ok;
    } catch (const vk::exception& error) {
        return error.result;
    } catch (const std::bad_alloc&) {
        return Result::OutOfMemory;
    } catch (...) {
        return Result::Failure;
    }
}

void FillFilterInfo(FilterInfo* info) {
    FilterInfo description = {0, {1800, 1800, 1, 0x01000004, 0x03B0008C}, 600, {}};
    // Only the size field is probed at first, since the host's structure may be shorter than this
    // one.
    if (IsBadReadPointer(info, sizeof description.size)) {
        return;
    }
    const uint32_t room = info->size;
    description.size = std::min<uint32_t>(room, sizeof description);
    // A host that gives 8 gets the first 8 bytes, with 8 as their size; one without room for the
    // size field gets nothing.
    if (description.size >= sizeof description.size && !IsBadWritePointer(info, description.size)) {
        std::memcpy(info, &description, description.size);
    }
}

}  // namespace
}  // namespace qd

uint16_t QD_Export(void* /*unused*/, HANDLE file, HGLOBAL* memory, const HostExportSettings* settings,
                   uint32_t* byteCount) {
    return static_cast<uint16_t>(qd::Guarded([&] { qd::CreateExporter({file, memory, settings, byteCount})->Run(); }));
}

void GetFilterInfo(FilterInfo* info) {
    qd::Guarded([&] { qd::FillFilterInfo(info); });
}

uint16_t QD_Import(void* /*unused1*/, void* /*unused2*/, void* /*unused3*/, void* /*unused4*/, void* /*unused5*/,
                   void* /*unused6*/) {
    return QD_NOT_SUPPORTED;
}
