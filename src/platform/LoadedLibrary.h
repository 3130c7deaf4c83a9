#pragma once
// A shared library loaded by name exactly as the program's loader finds it: the copy already in
// the process when there is one (by file name or soname), otherwise the first in the loader's own
// search order: the calling executable's DT_RPATH (when it has no RUNPATH), LD_LIBRARY_PATH as
// the process started with it, the executable's DT_RUNPATH ($ORIGIN, the program folder), the
// loader's cache, then the system folders. A name holding "/" is that file. The library stays
// loaded while the object lives.

#include <string>

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& name);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    // The full path of the file the loader mapped; empty when not loaded or not reported.
    const std::string& Path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::string path_;
};
