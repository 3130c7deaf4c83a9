#include "platform/LoadedLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstddef>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int Mode = RTLD_LAZY | RTLD_LOCAL;

// The folders the loader searches for the executable's libraries, in its order, as it reports
// them. Asked of the loader rather than left to a dlopen by name, whose search follows the
// caller: a sanitizer's dlopen makes itself the caller, and the executable's RUNPATH drops out.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders;
    void* program = dlopen(nullptr, Mode);
    Dl_serinfo size{};
    if (program != nullptr && dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i) folders.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    if (program != nullptr) dlclose(program);
    return folders;
}

// The first file of that name in the search folders that loads.
void* LoadFromSearchFolders(const std::string& name) {
    for (const std::string& folder : SearchFolders()) {
        std::error_code error;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (!std::filesystem::is_regular_file(candidate, error)) continue;
        if (void* handle = dlopen(candidate.c_str(), Mode)) return handle;
    }
    return nullptr;
}

}  // namespace

LoadedLibrary::LoadedLibrary(const std::string& name) {
    if (name.empty()) return;  // dlopen would hand back the program itself
    handle_ = dlopen(name.c_str(), Mode | RTLD_NOLOAD);
    if (handle_ == nullptr && name.find('/') == std::string::npos) handle_ = LoadFromSearchFolders(name);
    if (handle_ == nullptr) handle_ = dlopen(name.c_str(), Mode);
    if (handle_ == nullptr) return;
    link_map* map = nullptr;
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr ||
        *map->l_name == '\0') {
        return;
    }
    // A relative folder of the search gives a name relative to the current folder.
    std::error_code error;
    const std::filesystem::path file = std::filesystem::absolute(map->l_name, error);
    if (!error) path_ = file.string();
}

std::unique_ptr<LoadedLibrary> LoadedLibrary::OpenFile(const std::string& path) {
    if (!std::filesystem::path(path).is_absolute()) return nullptr;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return nullptr;
    return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle, path));
}

void* LoadedLibrary::Symbol(const std::string& name) const {
    return handle_ != nullptr ? dlsym(handle_, name.c_str()) : nullptr;
}

LoadedLibrary::~LoadedLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
}
