#pragma once
// Where a shared library is found when the program loads it by name.

#include <string>

// The full path of the library: a name holding "/" is taken as it stands; otherwise the
// program folder (the executable's $ORIGIN run path), then each folder of LD_LIBRARY_PATH,
// then the dynamic loader's own search of the system folders. Empty when it is nowhere.
std::string FindLibrary(const std::string& name);
