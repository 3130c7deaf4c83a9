#pragma once
// Whether a library loads, from which file, and the file version in its version block.

#include <QString>
#include <cstdint>

namespace GetDLLVer {

// Finds and loads the library as the program loads it. True only when it loaded and its version
// block was read. The four numbers are the block's, or -1 each when the result is false.
// FullPath is set whenever the library loaded, and left as passed when it did not.
bool GetDLLVersion(const QString& DLLName, QString& FullPath, int32_t& Major, int32_t& Minor,
                   int32_t& Revision, int32_t& Build);

}  // namespace GetDLLVer
