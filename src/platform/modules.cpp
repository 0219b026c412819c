#include "platform/modules.h"

#include <dlfcn.h>
#include <link.h>

#include <array>
#include <climits>

namespace qd::platform {

HINSTANCE GetModuleHandleOf(const void* address) {
    Dl_info info{};
    void* linkMap = nullptr;
    return dladdr1(address, &info, &linkMap, RTLD_DL_LINKMAP) != 0 ? static_cast<HINSTANCE>(linkMap) : nullptr;
}

std::string GetModuleFileNameA(HINSTANCE module) {
    if (module == nullptr) {
        return {};
    }
    // The loader's own name for the module may be relative to a working directory that the host has since left.
    const auto* linkMap = reinterpret_cast<const link_map*>(module);
    std::array<char, PATH_MAX> folder{};
    if (dlinfo(const_cast<link_map*>(linkMap), RTLD_DI_ORIGIN, folder.data()) != 0) {
        return {};
    }
    const std::string_view name = linkMap->l_name;
    return std::string(folder.data()) + kPathSeparator + std::string(name.substr(name.rfind(kPathSeparator) + 1));
}

HMODULE LoadLibraryA(const std::string& path) {
    return static_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* GetProcAddress(HMODULE module, const char* name) {
    return module != nullptr ? dlsym(module, name) : nullptr;
}

void FreeLibrary(HMODULE module) {
    if (module != nullptr) {
        dlclose(module);
    }
}

}  // namespace qd::platform
