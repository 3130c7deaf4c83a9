/*
 * Loads a library, then reads the version numbers from the file the loader actually used.
 */
#include "app/GetDLLVer.h"

#include "platform/LoadedLibrary.h"
#include "platform/VersionBlock.h"

#include <QFile>

namespace GetDLLVer {

bool GetDLLVersion(const QString& DLLName, QString& FullPath, int32_t& Major, int32_t& Minor,
                   int32_t& Revision, int32_t& Build) {
    // Set before anything can fail, so both early returns leave -1 in all four.
    Major = Minor = Revision = Build = -1;
    const LoadedLibrary library(QFile::encodeName(DLLName).toStdString());
    if (!library || library.Path().empty()) return false;
    // Assigned before the version block is read, so it stays set when that fails.
    FullPath = QFile::decodeName(library.Path().c_str());
    const std::optional<VersionBlock> block = ReadVersionBlock(library.Path());
    if (!block) return false;
    Major = block->fileVersion[0];
    Minor = block->fileVersion[1];
    Revision = block->fileVersion[2];
    Build = block->fileVersion[3];
    return true;
}

}  // namespace GetDLLVer
