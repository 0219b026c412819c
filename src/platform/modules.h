#pragma once

#include <string>
#include <string_view>

namespace qd::platform {

inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kModuleSuffix = ".so";

// A module as it lies in memory, and a reference to one that keeps it loaded.
using HINSTANCE = const struct ModuleImage*;
using HMODULE = struct LoadedModule*;

// The module whose code or data holds `address`.
HINSTANCE GetModuleHandleOf(const void* address);
// The module's full path, or empty.
std::string GetModuleFileNameA(HINSTANCE module);

// Null when the module cannot be loaded. The other two accept null.
HMODULE LoadLibraryA(const std::string& path);
void* GetProcAddress(HMODULE module, const char* name);
void FreeLibrary(HMODULE module);

}  // namespace qd::platform
