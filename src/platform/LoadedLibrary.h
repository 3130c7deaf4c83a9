#pragma once
// A shared library loaded by name as the program's loader finds it: the copy already in the
// process when there is one (by file name or soname); otherwise the first file of that name in
// the search list the loader keeps for the executable, in its order (DT_RPATH, LD_LIBRARY_PATH
// as the process started with it, DT_RUNPATH with $ORIGIN the program folder, the system
// folders), and last the loader's cache. A name holding "/" is that file. The library stays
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
