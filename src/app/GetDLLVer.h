#pragma once
// Whether a library loads, from which file, and the file version in its version block.

#include <QString>
#include <cstdint>

namespace GetDLLVer {

// Loads the library by name as the program's loader does (the copy already loaded, if any,
// else the loader's search; see LoadedLibrary) and reads the version block of that very file.
// True only when it loaded and its version block was read. The four numbers are the block's, or
// -1 each when the result is false. FullPath is set whenever the library loaded and the loader
// reported its file, and left as passed otherwise.
bool GetDLLVersion(const QString& DLLName, QString& FullPath, int32_t& Major, int32_t& Minor,
                   int32_t& Revision, int32_t& Build);

}  // namespace GetDLLVer
