#pragma once
// A shared library loaded by name as the program's loader finds it: the copy already in the
// process when there is one (by file name or soname); otherwise the first file of that name in
// the search list the loader keeps for the executable, in its order (DT_RPATH, LD_LIBRARY_PATH
// as the process started with it, DT_RUNPATH with $ORIGIN the program folder, the system
// folders), and last the loader's cache. A name holding "/" is that file. The library stays
// loaded while the object lives.

#include <memory>
#include <string>
#include <utility>

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& name);
    // The file at `path`, an absolute path, with every symbol bound at load (RTLD_NOW) and none
    // offered to other libraries (RTLD_LOCAL); nullptr when it does not load. A relative path or
    // a bare name loads nothing: dlopen would search the system's library folders for it and
    // could load another library.
    static std::unique_ptr<LoadedLibrary> OpenFile(const std::string& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    // The full path of the file the loader mapped; empty when not loaded or not reported.
    const std::string& Path() const { return path_; }
    // The address exported under exactly `name` (letter case included); nullptr when there is none.
    void* Symbol(const std::string& name) const;

private:
    LoadedLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

    void* handle_ = nullptr;
    std::string path_;
};
