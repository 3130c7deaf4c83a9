#include "platform/LoadedLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <system_error>

LoadedLibrary::LoadedLibrary(const std::string& name) {
    if (name.empty()) return;  // dlopen would hand back the program itself
    handle_ = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle_ == nullptr) return;
    link_map* map = nullptr;
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
        *map->l_name == '\0') {
        return;
    }
    // A relative entry of the search path gives a name relative to the current folder.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(map->l_name, error);
    if (!error) path_ = file.string();
}

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}
