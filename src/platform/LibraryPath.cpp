/*
 * Finds the file behind a library name by testing folders for a regular file of that name, and
 * only when none has it by letting dlopen search and asking which file it mapped. A file found in
 * a folder is not loaded, so its presence alone decides.
 */
#include "platform/LibraryPath.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

std::string ProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

// The program folder comes first, then the entries in their order: "/a::/b" adds "/a", "." and
// "/b". The loop runs while start equals the size too, so that "/a:" still yields its last empty
// entry; for an empty or unset variable that same pass adds a ".", which the pop_back takes off
// again.
std::vector<std::string> SearchFolders() {
    std::vector<std::string> folders{ProgramFolder()};
    const char* variable = std::getenv("LD_LIBRARY_PATH");
    const std::string list = variable != nullptr ? variable : "";
    size_t start = 0;
    while (start <= list.size()) {
        size_t colon = list.find(':', start);
        if (colon == std::string::npos) colon = list.size();
        // An empty entry means the current folder, to the loader as here.
        folders.push_back(colon == start ? "." : list.substr(start, colon - start));
        start = colon + 1;
    }
    if (list.empty()) folders.pop_back();
    return folders;
}

// What the dynamic loader itself finds (its cache and the system folders).
std::string LoaderSearch(const std::string& name) {
    void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return {};
    std::string path;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
        // Copied before dlclose, which may free the link map and its name.
        path = map->l_name;
    }
    dlclose(handle);
    return path;
}

}  // namespace

std::string FindLibrary(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) {
        std::error_code error;
        return std::filesystem::is_regular_file(name, error) ? std::filesystem::absolute(name, error).string()
                                                             : std::string();
    }
    for (const std::string& folder : SearchFolders()) {
        if (folder.empty()) continue;
        std::error_code error;
        const std::filesystem::path candidate = std::filesystem::path(folder) / name;
        if (std::filesystem::is_regular_file(candidate, error)) {
            return std::filesystem::absolute(candidate, error).string();
        }
    }
    return LoaderSearch(name);
}
